#include "runtime/DisplayText.h"

#include "platform/CodePage.h"
#include "platform/Text.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fenrik {

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

// The user's decimal separator in place of the first "." of a number text.
std::string WithUserDecimal(std::string text) {
    const std::size_t dot = text.find('.');
    if (dot != std::string::npos)
        text[dot] = FormatSettings().DecimalSeparator;
    return text;
}

// The day and the milliseconds of that day; a time that rounds to the next midnight is that day.
struct TDayAndTime {
    QDate Date;
    QTime Time;
};

TDayAndTime SplitDateTime(TDateTime value) {
    if (!std::isfinite(value))
        value = 0;
    double days = std::floor(value);
    auto ms = static_cast<std::int64_t>(std::llround((value - days) * kMsPerDay));
    if (ms >= kMsPerDay) {
        days += 1;
        ms -= kMsPerDay;
    }
    return {QDate(1899, 12, 30).addDays(static_cast<qint64>(days)),
            QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms))};
}

std::string DateFormatted(const QDate& date) {
    return FromQString(QLocale::c().toString(date, ToQString(FormatSettings().ShortDateFormat)));
}

std::string TimeFormatted(const QTime& time) {
    return FromQString(QLocale::c().toString(time, ToQString(FormatSettings().LongTimeFormat)));
}

} // namespace

std::optional<double> UserTextToFloat(std::string_view text) {
    std::string s = WithUserDecimal(std::string(text));
    const char sep = FormatSettings().DecimalSeparator;
    if (sep != '.') {
        // Only the user's separator is the decimal point; a "." that is left makes no number.
        if (s.find('.') != std::string::npos)
            return std::nullopt;
        const std::size_t at = s.find(sep);
        if (at != std::string::npos)
            s[at] = '.';
    }
    return ServerTextToFloat(s);
}

std::string FloatDisplayText(double value) {
    return FormatThousands(WithUserDecimal(FloatToGeneralText(value, kGeneralFloatDigits)), true);
}

std::string CurrencyDisplayText(double value) {
    const int decimals = std::clamp(FormatSettings().CurrencyDecimals, 0, 18);
    if (!std::isfinite(value))
        value = 0;
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string text = buf;
    if (text.find_first_not_of("-0.") == std::string::npos && text.front() == '-')
        text.erase(0, 1); // no "-0.00"
    return FormatThousands(WithUserDecimal(std::move(text)), true);
}

std::string IntegerDisplayText(double value) {
    if (!std::isfinite(value))
        value = 0;
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", std::nearbyint(value) + 0.0);
    return buf;
}

std::string DateTimeDisplayText(TDateTime value) {
    const TDayAndTime t = SplitDateTime(value);
    if (t.Time.msecsSinceStartOfDay() == 0)
        return DateFormatted(t.Date);
    return DateFormatted(t.Date) + " " + TimeFormatted(t.Time);
}

std::string DateDisplayText(TDateTime value) {
    return DateFormatted(SplitDateTime(value).Date);
}

std::string TimeDisplayText(TDateTime value) {
    return TimeFormatted(SplitDateTime(value).Time);
}

TTextCollation::TTextCollation() {
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

// Texts are folded by the code page's one case rule first: a collator without the locale data
// of the platform would otherwise still tell the cases apart.
int TTextCollation::Compare(std::string_view a, std::string_view b) const {
    return collator_.compare(ToQString(Lower(a)), ToQString(Lower(b)));
}

bool TTextCollation::StartsWith(std::string_view text, std::string_view prefix) const {
    // One byte is one character of the code page.
    return Compare(text.substr(0, prefix.size()), prefix) == 0;
}

QCollatorSortKey TTextCollation::SortKey(std::string_view text) const {
    return collator_.sortKey(ToQString(Lower(text)));
}

} // namespace fenrik
