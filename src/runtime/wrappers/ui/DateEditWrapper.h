#pragma once
// The wrapper of a date edit: the window-control wrapper plus the edit's own properties, its date
// in the server's $HOROLOG form ("days,seconds"), its calendar hints as a string list and its
// button's picture as a bitmap, and the accept-date event whose answer may change or refuse the
// chosen date.

#include "runtime/ui/DateEdit.h"
#include "runtime/wrappers/StringListWrappers.h"
#include "runtime/wrappers/ui/ControlWrappers.h"
#include "runtime/wrappers/ui/PictureWrappers.h"

namespace fenrik {

class TMDateEdit : public TMWinControl {
    Q_OBJECT
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)
    Q_PROPERTY(QByteArray BlanksChar READ BlanksChar WRITE SetBlanksChar)
    Q_PROPERTY(QByteArray ButtonHint READ ButtonHint WRITE SetButtonHint)
    Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE SetButtonWidth)
    Q_PROPERTY(fenrik::TMStrings* CalendarHints READ CalendarHints WRITE SetCalendarHints)
    Q_PROPERTY(QByteArray CalendarStyle READ CalendarStyle WRITE SetCalendarStyle)
    Q_PROPERTY(bool CheckOnExit READ CheckOnExit WRITE SetCheckOnExit)
    Q_PROPERTY(int ClickKey READ ClickKey WRITE SetClickKey)
    Q_PROPERTY(QByteArray Date READ Date WRITE SetDate)
    Q_PROPERTY(bool DefaultToday READ DefaultToday WRITE SetDefaultToday)
    Q_PROPERTY(QByteArray DialogTitle READ DialogTitle WRITE SetDialogTitle)
    Q_PROPERTY(bool DirectInput READ DirectInput WRITE SetDirectInput)
    Q_PROPERTY(fenrik::TMBitmap* Glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(QByteArray GlyphKind READ GlyphKind WRITE IgnoreGlyphKind)
    Q_PROPERTY(bool HideSelection READ HideSelection WRITE SetHideSelection)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(QByteArray PopupAlign READ PopupAlign WRITE SetPopupAlign)
    Q_PROPERTY(int PopupColor READ PopupColor WRITE SetPopupColor)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QByteArray StartOfWeek READ StartOfWeek WRITE SetStartOfWeek)
    Q_PROPERTY(int WeekendColor READ WeekendColor WRITE SetWeekendColor)
    Q_PROPERTY(QByteArray Weekends READ Weekends WRITE SetWeekends)
    Q_PROPERTY(QByteArray YearDigits READ YearDigits WRITE SetYearDigits)
public:
    // A new date edit, a child of the owner when the owner is a widget.
    explicit TMDateEdit(QObject* owner = nullptr);
    ~TMDateEdit() override;
    // A wrapper of the given date edit instead of a new one; constructed and hooked.
    static TMDateEdit* CreateFor(QObject* owner, TDateEdit* edit);

    // Kept for the host; never called.
    TNotifyEvent OnAcceptDate, OnButtonClick, OnChange;

    TDateEdit* Edit() const { return qobject_cast<TDateEdit*>(WrappedComponent()); }

    void SetConnection(TMConnect* value) override;
    void SetProjectName(const std::string& value) override;
    void HookEvents() override;
    void CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) override;

    TMStrings* CalendarHints() const { return calendarHints_.data(); }
    void SetCalendarHints(TMStrings* value);
    TMBitmap* Glyph() const { return glyph_.data(); }
    void SetGlyph(TMBitmap* value);

    // The edit's date as "days,seconds"; empty for the empty date.
    QByteArray Date() const;
    // "21548,0" and the empty text empty the edit; a missing seconds part is midnight.
    void SetDate(const QByteArray& value);

    TDateEdit& RequireEdit() const;

private:
    TMDateEdit(QObject* owner, TDateEdit* edit);

    // The edit's hints and glyph as the list and the bitmap the sub-wrappers drive.
    void BindHints();
    void BindGlyph();

    bool AutoSelect() const { return Edit() && Edit()->AutoSelect(); }
    void SetAutoSelect(bool v);
    QByteArray BlanksChar() const;
    void SetBlanksChar(const QByteArray& v);
    QByteArray ButtonHint() const;
    void SetButtonHint(const QByteArray& v);
    int ButtonWidth() const { return Edit() ? Edit()->ButtonWidth() : 0; }
    void SetButtonWidth(int v);
    QByteArray CalendarStyle() const;
    void SetCalendarStyle(const QByteArray& v);
    bool CheckOnExit() const { return Edit() && Edit()->CheckOnExit(); }
    void SetCheckOnExit(bool v);
    int ClickKey() const { return Edit() ? Edit()->ClickKey() : 0; }
    void SetClickKey(int v);
    bool DefaultToday() const { return Edit() && Edit()->DefaultToday(); }
    void SetDefaultToday(bool v);
    QByteArray DialogTitle() const;
    void SetDialogTitle(const QByteArray& v);
    bool DirectInput() const { return Edit() && Edit()->DirectInput(); }
    void SetDirectInput(bool v);
    QByteArray GlyphKind() const;
    void IgnoreGlyphKind(const QByteArray&) {}
    bool HideSelection() const { return Edit() && Edit()->HideSelection(); }
    void SetHideSelection(bool v);
    int NumGlyphs() const { return Edit() ? Edit()->NumGlyphs() : 0; }
    void SetNumGlyphs(int v);
    QByteArray PopupAlign() const;
    void SetPopupAlign(const QByteArray& v);
    int PopupColor() const { return Edit() ? Edit()->PopupColor() : 0; }
    void SetPopupColor(int v);
    bool ReadOnly() const { return Edit() && Edit()->ReadOnly(); }
    void SetReadOnly(bool v);
    QByteArray StartOfWeek() const;
    void SetStartOfWeek(const QByteArray& v);
    int WeekendColor() const { return Edit() ? Edit()->WeekendColor() : 0; }
    void SetWeekendColor(int v);
    QByteArray Weekends() const;
    void SetWeekends(const QByteArray& v);
    QByteArray YearDigits() const;
    void SetYearDigits(const QByteArray& v);

    QPointer<TDateEdit> own_; // the edit this wrapper made
    QPointer<TMStrings> calendarHints_;
    QPointer<TMBitmap> glyph_;
    QPointer<TLineList> hintLines_;
    QPointer<TBitmapImage> glyphImage_;
};

void RegisterDateEditWrapperClass();

} // namespace fenrik
