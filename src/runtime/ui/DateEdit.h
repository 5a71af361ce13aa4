#pragma once
// An edit for one date with a calendar behind its button. The empty date (0) shows as an empty
// edit. The text follows the user's short date format (its year in as many digits as YearDigits
// asks); a date set with a time of day keeps that time while the text still shows its day.

#include "runtime/ui/ComboEdit.h"

#include <QCalendarWidget>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

namespace fenrik {

// Asked with the date the user chose in the calendar; the handler may change the date or refuse it.
using TExecDateDialog = std::function<void(QObject* Sender, TDateTime& ADate, bool& Action)>;

class TDateEdit : public TCustomComboEdit {
    Q_OBJECT
public:
    explicit TDateEdit(QWidget* parent = nullptr);
    ~TDateEdit() override;

    // 0 for an empty edit and for a text that names no date.
    TDateTime Date() const;
    void SetDate(TDateTime value);
    bool IsEmptyDate() const { return Date() == 0; }

    char BlanksChar() const { return blanksChar_; }
    void SetBlanksChar(char value) { blanksChar_ = value; }
    // Hints of the calendar's buttons: previous year, previous month, next month, next year.
    // Read each time the calendar opens.
    std::vector<std::string>& CalendarHints() { return calendarHints_; }
    TCalendarStyle CalendarStyle() const { return calendarStyle_; }
    void SetCalendarStyle(TCalendarStyle value) { calendarStyle_ = value; }
    // An empty edit that is shown takes today's date.
    bool DefaultToday() const { return defaultToday_; }
    void SetDefaultToday(bool value) { defaultToday_ = value; }
    // The title of the calendar in the dialog style; empty for the stock one.
    const std::string& DialogTitle() const { return dialogTitle_; }
    void SetDialogTitle(const std::string& value) { dialogTitle_ = value; }
    TDayOfWeekName StartOfWeek() const { return startOfWeek_; }
    void SetStartOfWeek(TDayOfWeekName value) { startOfWeek_ = value; }
    TColor WeekendColor() const { return weekendColor_; }
    void SetWeekendColor(TColor value) { weekendColor_ = value; }
    TDaysOfWeek Weekends() const { return weekends_; }
    void SetWeekends(TDaysOfWeek value) { weekends_ = value & 0x7Fu; }
    TYearDigits YearDigits() const { return yearDigits_; }
    // Shows the date again in the new format.
    void SetYearDigits(TYearDigits value);

    // Raises ETarvelUserError when the text is neither empty nor a date.
    void CheckValidDate() const;
    // The input mask of the current format.
    std::string GetDateMask() const { return dateMask_; }
    // Builds the mask again from the user's format.
    void UpdateMask();
    // The format the text follows.
    std::string DateFormat() const;

    // The calendar while it is open; none otherwise.
    QCalendarWidget* Calendar() const { return calendar_; }
    // What choosing a day in the calendar does: OnAcceptDate may change or refuse the date; an
    // accepted one becomes the edit's date. The calendar closes either way.
    void AcceptDate(TDateTime date);

    TExecDateDialog OnAcceptDate;

protected:
    void PopupDropDown() override;
    void ExitCheck() override;
    QPixmap DefaultGlyph() const override;
    void showEvent(QShowEvent* event) override;

private:
    QCalendarWidget* NewCalendar(QWidget* parent) const;

    // The date last set; its time of day stays while the text shows its day.
    TDateTime date_ = 0;
    char blanksChar_ = ' ';
    std::vector<std::string> calendarHints_;
    TCalendarStyle calendarStyle_ = TCalendarStyle::csPopup;
    bool defaultToday_ = false;
    std::string dialogTitle_;
    TDayOfWeekName startOfWeek_ = TDayOfWeekName::Mon;
    TColor weekendColor_ = RGBColor(255, 0, 0);
    TDaysOfWeek weekends_ = DayBit(TDayOfWeekName::Sun);
    TYearDigits yearDigits_ = TYearDigits::dyDefault;
    std::string dateMask_;
    QPointer<QWidget> popup_;
    QPointer<QCalendarWidget> calendar_;
};

} // namespace fenrik
