#pragma once
// The choices the calculator and date edits publish, and the date edit's text rules: the format
// its text follows, the input mask it reports and how a typed text becomes a date.

#include "platform/TextConvert.h"

#include <optional>
#include <string>
#include <string_view>

namespace fenrik {

// Each in the order of its stored identifiers.
enum class TGlyphKind { gkCustom, gkDefault, gkDropDown, gkEllipsis };
enum class TPopupAlign { epaRight, epaLeft };
enum class TCalendarStyle { csPopup, csDialog };
enum class TDayOfWeekName { Sun, Mon, Tue, Wed, Thu, Fri, Sat };
// A set of days: bit i stands for TDayOfWeekName i.
using TDaysOfWeek = unsigned;
constexpr TDaysOfWeek DayBit(TDayOfWeekName day) {
    return 1u << static_cast<unsigned>(day);
}
enum class TYearDigits { dyDefault, dyFour, dyTwo };
// A key with its modifiers: the key code plus 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt.
using TShortCut = int;

// The user's short date format with its year written in as many digits as asked.
std::string DateEditFormat(std::string_view shortDateFormat, TYearDigits digits);
// The input mask of a date format: day and month two digits each, the year two or four, the
// separators kept; the blanks character fills empty places.
std::string DateEditMask(std::string_view format, char blanksChar);
// The date a text names in the format's order of day, month and year (digits groups between any
// separators); a year of one or two digits falls in the hundred years around today. None for
// text that names no date, the empty text included.
std::optional<TDateTime> ParseEditDate(std::string_view text, std::string_view format);
// Whether the text holds nothing but blanks, the blanks character and the format's separators.
bool IsBlankDateText(std::string_view text, char blanksChar);

} // namespace fenrik
