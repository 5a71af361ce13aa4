#pragma once
// An edit box with a button at its right end that drops a pop-up (a calendar, a calculator). The
// button's picture is a glyph of the caller's or one of the stock kinds; the click key opens the
// pop-up from the keyboard. ReadOnly keeps the user from changing the value at all, DirectInput
// off only from typing it.

#include "codeeditor/ColorScheme.h"
#include "runtime/DateEditText.h"
#include "runtime/RuntimeComponent.h"

#include <QLineEdit>
#include <QPixmap>
#include <QPointer>

#include <string>

class QToolButton;

namespace fenrik {

class TCustomComboEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCustomComboEdit(QWidget* parent = nullptr);
    ~TCustomComboEdit() override;

    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool value) { autoSelect_ = value; }
    const std::string& ButtonHint() const { return buttonHint_; }
    void SetButtonHint(const std::string& value);
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int value);
    bool CheckOnExit() const { return checkOnExit_; }
    void SetCheckOnExit(bool value) { checkOnExit_ = value; }
    TShortCut ClickKey() const { return clickKey_; }
    void SetClickKey(TShortCut value) { clickKey_ = value; }
    bool DirectInput() const { return directInput_; }
    void SetDirectInput(bool value);
    // Setting a glyph makes the kind custom; an empty one goes back to the default kind.
    const QPixmap& Glyph() const { return glyph_; }
    void SetGlyph(const QPixmap& value);
    TGlyphKind GlyphKind() const { return glyphKind_; }
    void SetGlyphKind(TGlyphKind value);
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool value);
    // The glyph holds this many pictures side by side: normal, then disabled.
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int value);
    TPopupAlign PopupAlign() const { return popupAlign_; }
    void SetPopupAlign(TPopupAlign value) { popupAlign_ = value; }
    TColor PopupColor() const { return popupColor_; }
    void SetPopupColor(TColor value) { popupColor_ = value; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);

    QToolButton* Button() const { return button_; }
    // What a click on the button does: OnButtonClick, then the pop-up unless read-only.
    void ButtonClick();

    TNotifyEvent OnButtonClick;
    TNotifyEvent OnChange;

protected:
    // Opens the pop-up.
    virtual void PopupDropDown() = 0;
    // Whether the pop-up may open now: not for a read-only or disabled edit.
    bool CanDropDown() const;
    // Where a pop-up of that size goes: below the edit, at its right or left end as PopupAlign
    // says, in global coordinates.
    QPoint PopupPosition(const QSize& size) const;
    // Leaving the edit with CheckOnExit on.
    virtual void ExitCheck() {}
    // The picture of the stock kind (the default one is the derived edit's).
    virtual QPixmap DefaultGlyph() const;

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    void UpdateButton();

private:
    QToolButton* button_;
    bool autoSelect_ = true;
    std::string buttonHint_;
    int buttonWidth_ = 21;
    bool checkOnExit_ = false;
    TShortCut clickKey_;
    bool directInput_ = true;
    QPixmap glyph_;
    TGlyphKind glyphKind_ = TGlyphKind::gkDefault;
    bool hideSelection_ = true;
    int numGlyphs_ = 1;
    TPopupAlign popupAlign_ = TPopupAlign::epaRight;
    TColor popupColor_ = clSystemColor | 15;
    bool readOnly_ = false;
};

} // namespace fenrik
