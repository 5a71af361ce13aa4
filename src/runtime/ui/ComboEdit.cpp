/*
 * Implements a line edit with a button at its right end that can open a pop-up. A click or the
 * shortcut key ends in ButtonClick, which raises OnButtonClick and then calls the virtual
 * PopupDropDown if dropping down is allowed. The setters for the button's look store their value
 * and go through UpdateButton, which rebuilds the picture, the text margin and the position.
 * Derived classes supply the pop-up, their own default picture and the check made on leaving.
 */
#include "runtime/ui/ComboEdit.h"

#include "frame/LookUpCompletion.h"
#include "frame/ui/LookUpComboBox.h"
#include "platform/CodePage.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

namespace fenrik {

TCustomComboEdit::TCustomComboEdit(QWidget* parent)
    : QLineEdit(parent), button_(new QToolButton(this)), clickKey_(MakeShortCut(kVkDown, ssAlt)) {
    button_->setCursor(Qt::ArrowCursor);
    button_->setFocusPolicy(Qt::NoFocus);
    connect(button_, &QToolButton::clicked, this, [this] { ButtonClick(); });
    // textChanged also fires when the program sets the text, so OnChange is raised for that as
    // well as for typing.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
    SetHideSelection(true);
    UpdateButton();
}

TCustomComboEdit::~TCustomComboEdit() = default;

void TCustomComboEdit::SetButtonHint(const std::string& value) {
    buttonHint_ = value;
    button_->setToolTip(ToQString(value));
}

void TCustomComboEdit::SetButtonWidth(int value) {
    buttonWidth_ = value < 0 ? 0 : value;
    UpdateButton();
}

// The line edit is read-only when either flag asks for it. CanDropDown looks at readOnly_ alone,
// so with direct input off the value can still be picked from the pop-up.
void TCustomComboEdit::SetDirectInput(bool value) {
    directInput_ = value;
    QLineEdit::setReadOnly(readOnly_ || !directInput_);
}

void TCustomComboEdit::SetReadOnly(bool value) {
    readOnly_ = value;
    QLineEdit::setReadOnly(readOnly_ || !directInput_);
}

// Giving a picture switches to the custom kind; a null one goes back to the default.
void TCustomComboEdit::SetGlyph(const QPixmap& value) {
    glyph_ = value;
    glyphKind_ = glyph_.isNull() ? TGlyphKind::gkDefault : TGlyphKind::gkCustom;
    UpdateButton();
}

void TCustomComboEdit::SetGlyphKind(TGlyphKind value) {
    glyphKind_ = value;
    UpdateButton();
}

void TCustomComboEdit::SetNumGlyphs(int value) {
    numGlyphs_ = value < 1 ? 1 : value;
    UpdateButton();
}

void TCustomComboEdit::SetHideSelection(bool value) {
    hideSelection_ = value;
    // A selection that stays visible keeps its colours while the edit has no focus.
    QPalette pal = palette();
    // Colours come from the application's palette, not the edit's own, which an earlier call has
    // already changed.
    const QPalette base = QApplication::palette(this);
    // Hiding works by painting an unfocused selection in the normal background and text colours;
    // the selection itself stays.
    pal.setColor(QPalette::Inactive, QPalette::Highlight,
                 value ? base.color(QPalette::Inactive, QPalette::Base)
                       : base.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 value ? base.color(QPalette::Inactive, QPalette::Text)
                       : base.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
}

QPixmap TCustomComboEdit::DefaultGlyph() const {
    return style()->standardPixmap(QStyle::SP_ArrowDown);
}

void TCustomComboEdit::UpdateButton() {
    QIcon icon;
    QString caption;
    switch (glyphKind_) {
    case TGlyphKind::gkCustom:
        if (!glyph_.isNull()) {
            // The picture is a strip of equal parts, the first for the normal state and the second
            // for the disabled one: 32 pixels with two glyphs gives 0 to 15 and 16 to 31.
            const int w = glyph_.width() / numGlyphs_;
            icon.addPixmap(glyph_.copy(0, 0, w, glyph_.height()), QIcon::Normal);
            if (numGlyphs_ > 1)
                icon.addPixmap(glyph_.copy(w, 0, w, glyph_.height()), QIcon::Disabled);
        }
        break;
    case TGlyphKind::gkDefault:
        icon = QIcon(DefaultGlyph());
        break;
    case TGlyphKind::gkDropDown:
        icon = QIcon(style()->standardPixmap(QStyle::SP_ArrowDown));
        break;
    case TGlyphKind::gkEllipsis:
        caption = QStringLiteral("...");
        break;
    }
    button_->setIcon(icon);
    button_->setText(caption);
    button_->setVisible(buttonWidth_ > 0);
    // Keeps the text from running under the button, which lies on top of the edit.
    setTextMargins(0, 0, buttonWidth_, 0);
    button_->setGeometry(width() - buttonWidth_ - 1, 1, buttonWidth_, height() - 2);
}

bool TCustomComboEdit::CanDropDown() const {
    return !readOnly_ && isEnabled();
}

// The event comes first and is raised even when read-only; whether to drop down is asked
// afterwards, so a handler can still change that.
void TCustomComboEdit::ButtonClick() {
    if (OnButtonClick)
        OnButtonClick(this);
    if (CanDropDown())
        PopupDropDown();
}

QPoint TCustomComboEdit::PopupPosition(const QSize& size) const {
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (popupAlign_ == TPopupAlign::epaRight)
        at.setX(mapToGlobal(QPoint(width(), 0)).x() - size.width());
    // Kept on the screen: above the edit when there is no room below.
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        // For an edit at y 1000, 24 high, on a screen ending at 1039, a pop-up of 200 would reach
        // 1224, so it goes to 800 instead.
        if (at.y() + size.height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
        // The left edge wins last: a pop-up wider than the screen starts at the left and runs off
        // the right.
        at.setX(std::max(area.left(), std::min(at.x(), area.right() - size.width())));
    }
    return at;
}

void TCustomComboEdit::keyPressEvent(QKeyEvent* event) {
    // A shortcut of 0 means none, so a key that maps to 0 must not count as a match.
    if (KeyShortCut(event->key(), event->modifiers()) == clickKey_ && clickKey_ != 0) {
        ButtonClick();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TCustomComboEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // A mouse click is left out because it places the cursor itself.
    if (autoSelect_ && event->reason() != Qt::MouseFocusReason)
        selectAll();
}

void TCustomComboEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A pop-up of the edit takes the focus for a while; that is no leaving.
    if (checkOnExit_ && event->reason() != Qt::PopupFocusReason)
        ExitCheck();
}

void TCustomComboEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    // No layout manages the button, so it has to be moved to the new right edge by hand.
    UpdateButton();
}

} // namespace fenrik
