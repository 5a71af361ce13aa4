/*
 * Derives a date edit's format and input mask from a short date format, and turns typed text into
 * a day number. The functions keep no state and read runs of d, M and y as date parts. Masking and
 * parsing agree only when both are given the same format.
 */
#include "runtime/DateEditText.h"

#include <QDate>

#include <cctype>
#include <vector>

namespace fenrik {

namespace {

bool IsDatePart(char c) {
    return c == 'd' || c == 'M' || c == 'y';
}

// The date parts of a format in their order, each once: "M/d/yyyy" gives "Mdy".
std::string PartOrder(std::string_view format) {
    std::string order;
    for (char c : format)
        if (IsDatePart(c) && order.find(c) == std::string::npos)
            order += c;
    return order;
}

} // namespace

std::string DateEditFormat(std::string_view shortDateFormat, TYearDigits digits) {
    if (digits == TYearDigits::dyDefault)
        return std::string(shortDateFormat);
    const char* year = digits == TYearDigits::dyFour ? "yyyy" : "yy";
    std::string result;
    for (std::size_t i = 0; i < shortDateFormat.size();) {
        if (shortDateFormat[i] != 'y') {
            result += shortDateFormat[i++];
            continue;
        }
        // A whole run of y is replaced at once, so "d.M.yy" with four digits becomes "d.M.yyyy".
        while (i < shortDateFormat.size() && shortDateFormat[i] == 'y')
            ++i;
        result += year;
    }
    return result;
}

// Each run of one character is handled as a unit: "M/d/yyyy" with "_" gives "!99/99/9999;1;_". A
// single M or d still gets two places.
std::string DateEditMask(std::string_view format, char blanksChar) {
    std::string body;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        std::size_t run = 0;
        while (i < format.size() && format[i] == c) {
            ++i;
            ++run;
        }
        if (c == 'y')
            body += run > 2 ? "9999" : "99";
        else if (IsDatePart(c))
            body += "99";
        else
            body.append(run, c);
    }
    return "!" + body + ";1;" + std::string(1, blanksChar);
}

std::optional<TDateTime> ParseEditDate(std::string_view text, std::string_view format) {
    const std::string order = PartOrder(format);
    // The format must name day, month and year, since each digit group takes its meaning from its
    // place in this order.
    if (order.size() != 3)
        return std::nullopt;
    std::vector<std::string> groups;
    std::string digits;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits += c;
        } else if (!digits.empty()) {
            groups.push_back(digits);
            digits.clear();
        }
    }
    if (!digits.empty())
        groups.push_back(digits);
    if (groups.size() != 3)
        return std::nullopt;
    int day = 0, month = 0, year = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        // The limit also keeps stoi within the range of int.
        if (groups[i].size() > 4)
            return std::nullopt;
        const int value = std::stoi(groups[i]);
        switch (order[i]) {
        case 'd':
            day = value;
            break;
        case 'M':
            month = value;
            break;
        default:
            year = value;
            if (groups[i].size() <= 2) {
                // The hundred years that end fifty years from now.
                const int now = QDate::currentDate().year();
                // With 2024 as the current year the limit is 2074: "74" gives 2074, while "75"
                // first gives 2075 and drops to 1975. Years of three or four digits are taken as
                // typed.
                year += (now + 50) / 100 * 100;
                if (year > now + 50)
                    year -= 100;
            }
        }
    }
    const QDate date(year, month, day);
    // Rejects days and months that do not exist, such as 31 February or month 13.
    if (!date.isValid())
        return std::nullopt;
    // Day numbers count from 30 December 1899, so 1 January 1900 is 2.
    return static_cast<TDateTime>(QDate(1899, 12, 30).daysTo(date));
}

bool IsBlankDateText(std::string_view text, char blanksChar) {
    // Any punctuation passes as a separator, since the format is not known here. With "_" as the
    // blanks character "__/__/____" is blank and "_1/__/____" is not; empty text is blank.
    for (char c : text)
        if (c != ' ' && c != blanksChar && !std::ispunct(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace fenrik
