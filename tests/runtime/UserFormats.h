#pragma once
// The user's separators and formats for one test: a thousand blank, a decimal comma, day-first
// dates and 24-hour times, two currency decimals. The formats before come back after it.

#include "platform/TextConvert.h"

namespace fenrik::testing {

class TUserFormats {
public:
    TUserFormats() : saved_(FormatSettings()) {
        TFormatSettings s = saved_;
        s.ThousandSeparator = ' ';
        s.DecimalSeparator = ',';
        s.ShortDateFormat = "dd.MM.yyyy";
        s.LongTimeFormat = "HH:mm:ss";
        s.CurrencyDecimals = 2;
        SetFormatSettings(s);
    }
    ~TUserFormats() { SetFormatSettings(saved_); }
    TUserFormats(const TUserFormats&) = delete;
    TUserFormats& operator=(const TUserFormats&) = delete;

private:
    TFormatSettings saved_;
};

} // namespace fenrik::testing
