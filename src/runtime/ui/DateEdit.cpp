/*
 * Converts between a TDateTime and the text of an edit, and lets the user choose a day from a
 * calendar. The text decides the date: Date() parses it on every call, and date_ only adds a time
 * of day while the text still names its day. Both calendar styles build their calendar in
 * NewCalendar and hand the chosen day to AcceptDate, which asks OnAcceptDate before SetDate writes
 * the text. Parsing and formatting both go through DateFormat(), so a change of format has to
 * carry the date across, as SetYearDigits does.
 */
#include "runtime/ui/DateEdit.h"

#include "codeeditor/ui/Highlighters.h"
#include "frame/ui/ErrorGuard.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "runtime/Strings.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLocale>
#include <QPainter>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace fenrik {

namespace {

// Day 0 of a TDateTime; whole days count from here and the fraction is the time of day. 2.75 is 1
// January 1900, 18:00.
const QDate kDayZero(1899, 12, 30);

QDate DayOf(TDateTime value) {
    // Rounds down rather than toward zero, so -0.25 falls on day -1, 29 December 1899, and not on
    // day 0.
    return kDayZero.addDays(static_cast<qint64>(std::floor(value)));
}

TDateTime DateOf(const QDate& date) {
    return static_cast<TDateTime>(kDayZero.daysTo(date));
}

// Qt counts the week's days from Monday (1) to Sunday (7).
Qt::DayOfWeek QtDayOf(TDayOfWeekName day) {
    const int i = static_cast<int>(day);
    // Ordinal 0 becomes Qt's 7; 1 to 6 are the same in both counts.
    return static_cast<Qt::DayOfWeek>(i == 0 ? 7 : i);
}

} // namespace

TDateEdit::TDateEdit(QWidget* parent) : TCustomComboEdit(parent) {
    UpdateMask();
    UpdateButton();
}

TDateEdit::~TDateEdit() {
    delete popup_.data();
}

std::string TDateEdit::DateFormat() const {
    return DateEditFormat(FormatSettings().ShortDateFormat, yearDigits_);
}

void TDateEdit::UpdateMask() {
    dateMask_ = DateEditMask(DateFormat(), blanksChar_);
}

TDateTime TDateEdit::Date() const {
    const std::string shown = FromQString(text());
    if (IsBlankDateText(shown, blanksChar_))
        return 0;
    const std::optional<TDateTime> day = ParseEditDate(shown, DateFormat());
    if (!day)
        return 0;
    // With date_ at 45000.5, a text that still shows day 45000 gives 45000.5; once the user types
    // the next day the result is 45001, without a time.
    return std::floor(date_) == *day ? date_ : *day;
}

void TDateEdit::SetDate(TDateTime value) {
    // NaN and infinities become the empty date, since DayOf could not cast them to a day number.
    if (!std::isfinite(value))
        value = 0;
    date_ = value;
    // Only exactly 0 is empty: 0.5 is shown as 30 December 1899. The C locale keeps the digits and
    // any month names independent of the user's language.
    setText(value == 0 ? QString() : QLocale::c().toString(DayOf(value), ToQString(DateFormat())));
}

void TDateEdit::SetYearDigits(TYearDigits value) {
    // Read before yearDigits_ changes, because Date() parses the text by the format that
    // yearDigits_ selects. A text that names no date comes back as 0, so the edit ends up empty.
    const TDateTime date = Date();
    yearDigits_ = value;
    UpdateMask();
    SetDate(date);
}

void TDateEdit::CheckValidDate() const {
    const std::string shown = FromQString(text());
    if (!IsBlankDateText(shown, blanksChar_) && !ParseEditDate(shown, DateFormat()))
        throw ETarvelUserError(Format(text::kDateEditInvalidDate, {shown}));
}

void TDateEdit::ExitCheck() {
    // When the check fails the user is brought back to the edit with the whole text selected, so
    // the next key replaces it.
    if (!RunGuarded([this] { CheckValidDate(); })) {
        setFocus();
        selectAll();
    }
}

void TDateEdit::showEvent(QShowEvent* event) {
    TCustomComboEdit::showEvent(event);
    // Checked at each showing, not just the first. A text that is not blank stays, even if it is
    // no valid date.
    if (defaultToday_ && IsBlankDateText(FromQString(text()), blanksChar_))
        SetDate(DateOf(QDate::currentDate()));
}

QPixmap TDateEdit::DefaultGlyph() const {
    // A small leaf of a calendar: a coloured top and a grid of days.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(160, 0, 0));
    // Rows 8, 10 and 12 and columns 3, 6, 9 and 12 make twelve dots below the coloured top.
    for (int y = 8; y <= 12; y += 2)
        for (int x = 3; x <= 12; x += 3)
            p.drawPoint(x, y);
    return picture;
}

QCalendarWidget* TDateEdit::NewCalendar(QWidget* parent) const {
    auto* calendar = new QCalendarWidget(parent);
    calendar->setFirstDayOfWeek(QtDayOf(startOfWeek_));
    calendar->setGridVisible(false);
    // Every weekday gets a format, the working days too, because QCalendarWidget by itself paints
    // Saturday and Sunday red whatever weekends_ says.
    for (int d = 0; d < 7; ++d) {
        const auto day = static_cast<TDayOfWeekName>(d);
        QTextCharFormat format;
        if (weekends_ & DayBit(day))
            format.setForeground(ToQColor(weekendColor_, Qt::red));
        else
            format.setForeground(calendar->palette().color(QPalette::Text));
        calendar->setWeekdayTextFormat(QtDayOf(day), format);
    }
    QPalette pal = calendar->palette();
    pal.setColor(QPalette::Window, ToQColor(PopupColor(), pal.color(QPalette::Window)));
    calendar->setPalette(pal);
    // The calendar pages by month; the month hints go to its buttons.
    const std::pair<const char*, std::size_t> hints[] = {{"qt_calendar_prevmonth", 1},
                                                         {"qt_calendar_nextmonth", 2}};
    // These are the object names Qt gives the calendar's own buttons. Where a button is not found
    // or the list is too short, the hint is left out.
    for (const auto& [name, index] : hints)
        if (auto* button = calendar->findChild<QToolButton*>(name); button && index < calendarHints_.size())
            button->setToolTip(ToQString(calendarHints_[index]));
    const TDateTime date = Date();
    // An empty edit opens the calendar at today.
    calendar->setSelectedDate(date == 0 ? QDate::currentDate() : DayOf(date));
    return calendar;
}

void TDateEdit::PopupDropDown() {
    // One calendar at a time. popup_ is a QPointer, so it empties itself when its window is freed.
    if (popup_)
        return;
    if (calendarStyle_ == TCalendarStyle::csDialog) {
        QDialog dialog(this);
        dialog.setWindowTitle(
            ToQString(dialogTitle_.empty() ? std::string(text::kDateEditDialogTitle) : dialogTitle_));
        auto* layout = new QVBoxLayout(&dialog);
        QCalendarWidget* calendar = NewCalendar(&dialog);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        layout->addWidget(calendar);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
        // Set before exec(), which runs its own event loop, so that Calendar() answers while the
        // dialog is open.
        calendar_ = calendar;
        popup_ = &dialog;
        if (dialog.exec() == QDialog::Accepted)
            RunGuarded([&] { AcceptDate(DateOf(calendar->selectedDate())); });
        return;
    }
    auto* frame = new QFrame(this, Qt::Popup);
    // Closing the frame also frees it, along with the calendar and the Escape action it owns.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    QCalendarWidget* calendar = NewCalendar(frame);
    layout->addWidget(calendar);
    auto* close = new QAction(frame);
    close->setShortcut(Qt::Key_Escape);
    // The focus is in the calendar inside the frame, so the shortcut has to cover the frame's
    // children.
    close->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    frame->addAction(close);
    connect(close, &QAction::triggered, frame, &QWidget::close);
    connect(calendar, &QCalendarWidget::clicked, this,
            [this](const QDate& day) { RunGuarded([&] { AcceptDate(DateOf(day)); }); });
    connect(calendar, &QCalendarWidget::activated, this,
            [this](const QDate& day) { RunGuarded([&] { AcceptDate(DateOf(day)); }); });
    calendar_ = calendar;
    popup_ = frame;
    frame->adjustSize();
    frame->move(PopupPosition(frame->sizeHint()));
    frame->show();
    calendar->setFocus();
}

void TDateEdit::AcceptDate(TDateTime date) {
    // Only the popup is closed here. A dialog has already ended its exec() when its date arrives.
    if (popup_ && popup_->windowFlags().testFlag(Qt::Popup)) {
        popup_->close();
        // close() frees the frame later, from the event loop; clearing the pointers now keeps
        // Calendar() from returning the closed calendar to the OnAcceptDate handler.
        popup_ = nullptr;
        calendar_ = nullptr;
    }
    // Without a handler the date is accepted.
    bool action = true;
    if (OnAcceptDate)
        OnAcceptDate(this, date, action);
    if (action) {
        SetDate(date);
        setFocus();
    }
}

} // namespace fenrik
