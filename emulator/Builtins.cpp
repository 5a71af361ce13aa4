// Intrinsic functions and special variables.

#include <sys/time.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <random>
#include <string_view>
#include <unordered_map>

#include "emulator/Interpreter.h"
#include "emulator/ListCodec.h"
#include "emulator/Strings.h"

namespace fenrik::emu {

namespace {

// Evaluates the intrinsic functions and special variables of ObjectScript expressions. EvalSpecial
// compares the variable's name in turn and answers from the clock or the job's own state. EvalFunc
// looks the name up in one constant table, checks the argument list where the entry asks for it,
// and hands a FuncCall to the body found there. Bodies receive unevaluated expressions, so each
// one decides which arguments are evaluated and when. The helpers in the unnamed namespaces do the
// date, list and text work on plain C++ values and report bad input through Throw.
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

// Day 0 of $HOROLOG is 1840-12-31, so adding this constant turns days since 1970 into $HOROLOG
// days and subtracting it goes back.
constexpr long long kUnixEpochDay = 47117; // $HOROLOG day of 1970-01-01

// Days since 1970-01-01 to a civil date and back (proleptic Gregorian).
void CivilFromDays(long long z, int& y, unsigned& m, unsigned& d) {
    // The shift moves day 0 to 0000-03-01. With years starting in March the leap day is the last
    // day of the year, so no later step needs a special case for it.
    z += 719468;
    // An era is 400 years, or 146097 days. C++ division truncates toward zero, so negative days
    // are first lowered by 146096 to get a floor; doe then stays within 0 to 146096.
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. For 1970-01-01, doe is 135080 and yoe
    // becomes (135080 - 92 + 3 - 0) / 365 = 369, the March-based year 1969.
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long yy = static_cast<long long>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months from March run in groups of five with 153 days, which this linear formula reproduces.
    // Day 306 gives mp = 1532 / 153 = 10, which is January, and d = 306 - 306 + 1 = 1.
    unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before, so they get one year added: 1969
    // becomes 1970 in the example.
    y = static_cast<int>(yy + (m <= 2));
}

// Inverse of CivilFromDays, on the same March-based year. It does not check its input: a day past
// the end of the month runs on into the next one, and ParseDate relies on that to detect such
// dates.
long long DaysFromCivil(int y, unsigned m, unsigned d) {
    y -= m <= 2;
    long long era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Pads to at least two digits and cuts nothing off: 7 gives "07" and 1234 gives "1234".
std::string Two(long long n) {
    char b[32];
    std::snprintf(b, sizeof b, "%02lld", n);
    return b;
}

} // namespace

// The local clock as days and seconds. The offset from UTC is looked up once a minute:
// asking the time-zone database on every $H costs more than the rest of a request.
std::string Horolog() {
    static std::mutex m;
    static long long cachedMinute = -1, offset = 0;
    std::time_t t = std::time(nullptr);
    {
        std::lock_guard lock(m);
        // Compares for inequality, so a clock that is set back also triggers a new lookup. A
        // daylight-saving change is picked up with the first call in the new minute.
        if (t / 60 != cachedMinute) {
            std::tm tm{};
            localtime_r(&t, &tm);
            offset = tm.tm_gmtoff;
            cachedMinute = t / 60;
        }
    }
    long long local = static_cast<long long>(t) + offset;
    long long days = local / 86400 + kUnixEpochDay;
    long long secs = local % 86400;
    return std::to_string(days) + "," + std::to_string(secs);
}

namespace {

// Turns a $HOROLOG day into text for format codes 1 to 12; another code or a day out of range
// raises kErrIllegalValue.
std::string FormatDate(long long h, int fmt) {
    // Day 0 is 1840-12-31 and day 2980013 is 9999-12-31, so the year has four digits in each
    // format that writes it in full.
    if (h < 0 || h > 2980013)
        Throw(kErrIllegalValue);
    int y;
    unsigned m, d;
    CivilFromDays(h - kUnixEpochDay, y, m, d);
    // C++ gives a negative remainder for days before 1970, so 7 is added before the final modulo.
    // Day 47117 gives (0 + 7 + 4) % 7 = 4, the index of "Thu".
    long long wd = ((h - kUnixEpochDay) % 7 + 7 + 4) % 7; // 1970-01-01 was a Thursday
    // Formats 1, 2, 4 and 7 shorten the years 1900 to 1999 to two digits and write other years in
    // full. Day 47117 in format 1 is "01/01/70", while a date in 2005 ends in "2005". ParseDate
    // reads two-digit years back by the same rule.
    std::string year = (y >= 1900 && y <= 1999 && (fmt == 1 || fmt == 2 || fmt == 4 || fmt == 7))
                           ? Two(y % 100)
                           : std::to_string(y);
    switch (fmt) {
    case 1:
        return Two(m) + "/" + Two(d) + "/" + year;
    case 2:
        return Two(d) + " " + kMonths[m - 1] + " " + year;
    case 3:
        return std::to_string(y) + "-" + Two(m) + "-" + Two(d);
    case 4:
        return Two(d) + "/" + Two(m) + "/" + year;
    case 5:
        return std::string(kMonths[m - 1]) + " " + std::to_string(d) + ", " + std::to_string(y);
    case 6:
        return std::string(kMonths[m - 1]) + " " + std::to_string(d) + " " + std::to_string(y);
    case 7:
        return std::string(kMonths[m - 1]) + " " + Two(d) + " " + year;
    case 8:
        return std::to_string(y) + Two(m) + Two(d);
    case 9:
        return std::string(kMonthNames[m - 1]) + " " + std::to_string(d) + ", " + std::to_string(y);
    case 10:
        return std::to_string(wd);
    case 11:
        return kDays[wd];
    case 12:
        return kDayNames[wd];
    default:
        Throw(kErrIllegalValue);
    }
}

// Formats seconds since midnight. Codes 1 and 2 use the 24-hour clock, 3 and 4 the 12-hour clock;
// 2 and 4 leave the seconds out. 86400 is already outside the day and is refused.
std::string FormatTime(long long s, int fmt) {
    if (s < 0 || s >= 86400)
        Throw(kErrIllegalValue);
    long long hh = s / 3600, mm = s / 60 % 60, ss = s % 60;
    switch (fmt) {
    case 1:
        return Two(hh) + ":" + Two(mm) + ":" + Two(ss);
    case 2:
        return Two(hh) + ":" + Two(mm);
    case 3:
    case 4: {
        std::string suffix = hh < 12 ? "AM" : "PM";
        // Hours 0 and 12 are both written as 12 on a 12-hour clock: 0 seconds gives "12:00:00AM"
        // in format 3, and 46800 gives "01:00:00PM".
        long long h12 = hh % 12 == 0 ? 12 : hh % 12;
        std::string t = Two(h12) + ":" + Two(mm);
        if (fmt == 3)
            t.append(":").append(Two(ss));
        return t + suffix;
    }
    default:
        Throw(kErrIllegalValue);
    }
}

// Reads up to maxDigits digits at i and moves i past them. It returns false, with i unmoved and
// out set to 0, when no digit is there. The limit also keeps out from overflowing and lets format
// 8 split digits that have no separator.
bool ReadInt(const std::string& s, std::size_t& i, std::size_t maxDigits, long long& out) {
    std::size_t start = i;
    out = 0;
    while (i < s.size() && i - start < maxDigits && s[i] >= '0' && s[i] <= '9')
        out = out * 10 + (s[i++] - '0');
    return i > start;
}

// Reads a date from position i and leaves i just behind it, without looking at what follows. The
// callers must check the rest: ZDateH allows nothing more, ZDateTimeH allows a time.
long long ParseDate(const std::string& s, int fmt, std::size_t& i) {
    long long y = 0, m = 0, d = 0;
    auto sep = [&](char c) {
        if (i >= s.size() || s[i] != c)
            Throw(kErrIllegalValue);
        ++i;
    };
    switch (fmt) {
    case 3:
        if (!ReadInt(s, i, 4, y))
            Throw(kErrIllegalValue);
        sep('-');
        if (!ReadInt(s, i, 2, m))
            Throw(kErrIllegalValue);
        sep('-');
        if (!ReadInt(s, i, 2, d))
            Throw(kErrIllegalValue);
        break;
    case 1:
    case 4: {
        long long a, b;
        if (!ReadInt(s, i, 2, a))
            Throw(kErrIllegalValue);
        sep('/');
        if (!ReadInt(s, i, 2, b))
            Throw(kErrIllegalValue);
        sep('/');
        // The length of the year text matters, not its value: "70" means 1970, while "0070" is the
        // year 70 and is refused further down as too early.
        std::size_t ys = i;
        if (!ReadInt(s, i, 4, y))
            Throw(kErrIllegalValue);
        if (i - ys == 2)
            y += 1900;
        // Format 1 puts the month first, format 4 the day; both share the reading code above.
        m = fmt == 1 ? a : b;
        d = fmt == 1 ? b : a;
        break;
    }
    case 8:
        if (!ReadInt(s, i, 4, y) || !ReadInt(s, i, 2, m) || !ReadInt(s, i, 2, d))
            Throw(kErrIllegalValue);
        break;
    default:
        Throw(kErrIllegalValue);
    }
    // This coarse check must come before the conversion, whose month arithmetic holds for 1 to 12
    // only. The length of the particular month is tested afterwards.
    if (m < 1 || m > 12 || d < 1 || d > 31)
        Throw(kErrIllegalValue);
    long long days = DaysFromCivil(static_cast<int>(y), static_cast<unsigned>(m), static_cast<unsigned>(d));
    int cy;
    unsigned cm, cd;
    CivilFromDays(days, cy, cm, cd);
    // Converting to days and back exposes days the month does not have. 2023-02-30 comes back as
    // March 2, and 2 differs from 30, so it is refused; 2024-02-29 comes back unchanged.
    if (static_cast<long long>(cd) != d)
        Throw(kErrIllegalValue);
    long long h = days + kUnixEpochDay;
    // Dates before 1840-12-31 have no $HOROLOG day. The upper end needs no test, because a year of
    // at most four digits stays within what FormatDate accepts.
    if (h < 0)
        Throw(kErrIllegalValue);
    return h;
}

// Reads hh, hh:mm or hh:mm:ss with an optional AM or PM suffix and returns seconds since midnight.
// Like ParseDate it moves i and leaves it to the caller to refuse text that remains.
long long ParseTime(const std::string& s, std::size_t& i) {
    long long hh, mm = 0, ss = 0;
    if (!ReadInt(s, i, 2, hh))
        Throw(kErrIllegalValue);
    if (i < s.size() && s[i] == ':') {
        ++i;
        if (!ReadInt(s, i, 2, mm))
            Throw(kErrIllegalValue);
        if (i < s.size() && s[i] == ':') {
            ++i;
            if (!ReadInt(s, i, 2, ss))
                Throw(kErrIllegalValue);
            if (i < s.size() && s[i] == '.') { // fractions of a second are dropped
                ++i;
                while (i < s.size() && s[i] >= '0' && s[i] <= '9')
                    ++i;
            }
        }
    }
    std::string rest = s.substr(i);
    // The suffix counts only when it is the whole remainder, in one case. Otherwise i stays where
    // it is and the caller sees unread text.
    if (rest == "AM" || rest == "am" || rest == "PM" || rest == "pm") {
        // 12 is hour zero of its half day, so it is cleared before the PM half is added: 12AM
        // gives 0, 12PM gives 12 and 1PM gives 13.
        if (hh == 12)
            hh = 0;
        if (rest[0] == 'P' || rest[0] == 'p')
            hh += 12;
        i = s.size();
    }
    // Tested after the suffix is applied, so 13PM becomes hour 25 and is refused here.
    if (hh > 23 || mm > 59 || ss > 59)
        Throw(kErrIllegalValue);
    return hh * 3600 + mm * 60 + ss;
}

// Decodes a $LIST string or raises kErrList. An item without a value stands for an undefined
// element, so callers must test an item before reading it.
std::vector<ListItem> DecodeOrFail(const std::string& s) {
    std::vector<ListItem> items;
    if (!ListDecode(s, items))
        Throw(kErrList);
    return items;
}

// Maps position -1 to the last element. On an empty list that gives 0, which the callers treat as
// holding no element. Other negative positions pass through unchanged for the caller to judge.
long long ListPos(long long pos, std::size_t count) {
    return pos == -1 ? static_cast<long long>(count) : pos;
}

// Tells whether a character belongs to at least one of the classes named by the letters in codes.
// Letters without a case here match nothing. The parameter is unsigned because the <cctype>
// functions are undefined for negative values.
bool CharIn(unsigned char c, const std::string& codes) {
    for (char code : codes) {
        switch (code) {
        case 'W':
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v')
                return true;
            break;
        case 'C':
            if (c < 32 || c == 127)
                return true;
            break;
        case 'P':
            if (std::ispunct(c) || c == ' ')
                return true;
            break;
        case 'A':
            if (std::isalpha(c))
                return true;
            break;
        case 'N':
            if (std::isdigit(c))
                return true;
            break;
        case 'L':
            if (std::islower(c))
                return true;
            break;
        case 'U':
            if (std::isupper(c))
                return true;
            break;
        case 'E':
            return true;
        default:
            break;
        }
    }
    return false;
}

// Applies the groups of a $ZSTRIP mask from left to right, each action working on the result of
// the one before. A character listed in keep is spared even if a class or remove names it. An
// empty mask returns the text unchanged.
std::string Strip(const std::string& s, const std::string& mask, const std::string& remove,
                  const std::string& keep) {
    // mask: actions (* all, < leading, > trailing, = collapse runs) each followed by classes
    std::string out = s;
    std::size_t i = 0;
    while (i < mask.size()) {
        std::string actions;
        while (i < mask.size() && (mask[i] == '*' || mask[i] == '<' || mask[i] == '>' || mask[i] == '='))
            actions += mask[i++];
        std::string codes;
        while (i < mask.size() && std::isalpha(static_cast<unsigned char>(mask[i])))
            codes += static_cast<char>(std::toupper(static_cast<unsigned char>(mask[i++])));
        // Each group needs at least one action. This also ends the loop on a character that is
        // neither an action nor a letter: it would be consumed by neither scan, and i would stand
        // still. Class letters may be missing only if remove supplies characters.
        if (actions.empty() || (codes.empty() && remove.empty()))
            Throw(kErrFunction);
        auto match = [&](char c) {
            unsigned char u = static_cast<unsigned char>(c);
            if (keep.find(c) != std::string::npos)
                return false;
            return CharIn(u, codes) || remove.find(c) != std::string::npos;
        };
        for (char a : actions) {
            if (a == '*') {
                std::string t;
                for (char c : out)
                    if (!match(c))
                        t += c;
                out = t;
            } else if (a == '<') {
                std::size_t k = 0;
                while (k < out.size() && match(out[k]))
                    ++k;
                out.erase(0, k);
            } else if (a == '>') {
                while (!out.empty() && match(out.back()))
                    out.pop_back();
            } else {
                // Drops a matching character only when it equals the last one kept. With "=W" two
                // spaces become one, but a space followed by a tab stays as it is.
                std::string t;
                for (char c : out)
                    if (!(match(c) && !t.empty() && t.back() == c))
                        t += c;
                out = t;
            }
        }
    }
    return out;
}

// Works byte by byte, so a character of several bytes becomes several %XX groups. The result can
// be three times as long as the input, which is why ZConvert passes it through Str.
std::string UrlEncode(const std::string& s) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || std::string("-_.!~*'()").find(static_cast<char>(c)) != std::string::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string UrlDecode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A percent sign without two hex digits after it is kept as plain text: "%41" gives "A",
        // while "%4" at the end stays "%4".
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else if (s[i] == '+') {
            out += ' ';
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string HtmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Checks the length before making a Value. It is for results that can outgrow their inputs, such
// as escaped text, joined lists and built lists.
Value Str(std::string s) {
    CheckLength(s);
    return Value(std::move(s));
}

} // namespace

// Answers from the Interp's own fields where the value depends on the job. A name that matches no
// branch ends in kErrSyntax.
Value Interp::EvalSpecial(const Expr& e) {
    const std::string& n = e.name;
    if (n == "HOROLOG")
        return Value(Horolog());
    if (n == "TEST")
        return Value::Int(test_ ? 1 : 0);
    if (n == "JOB")
        return Value::Int(job_);
    if (n == "ZNSPACE")
        return Value(ns_);
    if (n == "ZHOROLOG") {
        // The start point is set the first time $ZHOROLOG is evaluated and is then shared by the
        // whole process, so the first reading is close to zero. The steady clock keeps differences
        // right when the system time is changed.
        static const auto start = std::chrono::steady_clock::now();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        char b[64];
        std::snprintf(b, sizeof b, "%.3f", s);
        return NumValue(b);
    }
    if (n == "ZTIMESTAMP") {
        timeval tv{};
        gettimeofday(&tv, nullptr);
        // Counts from UTC without the local offset, unlike $HOROLOG, and adds milliseconds cut
        // from the microseconds.
        long long days = tv.tv_sec / 86400 + kUnixEpochDay;
        long long secs = tv.tv_sec % 86400;
        char b[64];
        std::snprintf(b, sizeof b, "%lld,%lld.%03ld", days, secs, static_cast<long>(tv.tv_usec / 1000));
        return Value(b);
    }
    if (n == "ZVERSION")
        return Value(rt_.version);
    if (n == "IO" || n == "PRINCIPAL")
        return Value(std::string("|TCP|") + std::to_string(job_));
    if (n == "X")
        return Value::Int(x_);
    if (n == "Y")
        return Value::Int(y_);
    // The outermost frame is not counted, so the value is 0 when only that one exists.
    if (n == "STACK" || n == "ESTACK")
        return Value::Int(static_cast<long long>(frames_.size()) - 1);
    // These names always read as 0, so code that tests them takes its zero branch.
    if (n == "TLEVEL" || n == "ZEOF" || n == "ZPARENT")
        return Value::Int(0);
    if (n == "QUIT")
        return Value::Int(frames_.back().restoreTest && frames_.size() > 1 ? 1 : 0);
    if (n == "STORAGE")
        return Value::Int(16777216);
    if (n == "ZPI")
        return Value::Number("3.141592653589793238");
    if (n == "ZNAME")
        return Value(frames_.back().routine ? frames_.back().routine->name : std::string{});
    if (n == "USERNAME")
        return Value(user_);
    // These names are accepted but always read as the empty string, so a routine that looks at
    // them does not stop with a syntax error.
    if (n == "ZERROR" || n == "ECODE" || n == "ETRAP" || n == "ZTRAP" || n == "ZREFERENCE" || n == "DEVICE" ||
        n == "KEY")
        return Value{};
    Throw(kErrSyntax);
}

// One call of a "$" function: the job it runs in and its argument expressions. The functions are
// static members so that they reach the job's variables; EvalFunc finds them in one table.
struct Interp::FuncCall {
    // The struct holds references to the Interp and to the parsed expression, so it must not
    // outlive the EvalFunc call that creates it.
    Interp& in;
    const std::string& name;
    const std::vector<ExprP>& A;
    const std::size_t argc;

    // Nothing is cached: each call of val, str or num evaluates the expression again, with its
    // side effects. A body should fetch an argument once and keep the result.
    Value val(std::size_t i) const { return in.Eval(*A[i]); }
    std::string str(std::size_t i) const { return in.Eval(*A[i]).s; }
    long long num(std::size_t i) const { return ToInt(in.Eval(*A[i])); }
    // A variable argument: a local, a global or an indirection.
    Ref ref(std::size_t i) const {
        const Expr& x = *A[i];
        if (x.k != Ek::Local && x.k != Ek::Global && x.k != Ek::Indirect)
            Throw(kErrSyntax);
        return in.Resolve(x);
    }

    // Upper limit for functions that take any number of arguments. Its entries have plainArgs
    // false, so EvalFunc does not compare counts for them.
    static constexpr std::size_t kAnyCount = static_cast<std::size_t>(-1);
    struct Entry {
        std::size_t minArgs, maxArgs;
        // Whether the count is checked and every argument must be a value: omitted arguments and
        // arguments by reference are refused.
        bool plainArgs;
        Value (*body)(const FuncCall&);
    };
    static const Entry* Lookup(const std::string& name);

    static Value Get(const FuncCall& c);
    static Value Data(const FuncCall& c);
    static Value Order(const FuncCall& c);
    static Value Name(const FuncCall& c);
    static Value Increment(const FuncCall& c);
    static Value Length(const FuncCall& c);
    static Value Extract(const FuncCall& c);
    static Value Piece(const FuncCall& c);
    static Value Find(const FuncCall& c);
    static Value Translate(const FuncCall& c);
    static Value Reverse(const FuncCall& c);
    static Value Ascii(const FuncCall& c);
    static Value Char(const FuncCall& c);
    static Value Justify(const FuncCall& c);
    static Value Random(const FuncCall& c);
    static Value ZAbs(const FuncCall& c);
    static Value ZHex(const FuncCall& c);
    static Value ZStrip(const FuncCall& c);
    static Value ZConvert(const FuncCall& c);
    static Value ListBuild(const FuncCall& c);
    static Value ListLength(const FuncCall& c);
    static Value ListValid(const FuncCall& c);
    static Value ListGet(const FuncCall& c);
    static Value ListData(const FuncCall& c);
    static Value List(const FuncCall& c);
    static Value ListFind(const FuncCall& c);
    static Value ListToString(const FuncCall& c);
    static Value ListFromString(const FuncCall& c);
    static Value ZDate(const FuncCall& c);
    static Value ZDateTime(const FuncCall& c);
    static Value ZDateH(const FuncCall& c);
    static Value ZDateTimeH(const FuncCall& c);
    static Value ZTime(const FuncCall& c);
    static Value ZTimeH(const FuncCall& c);
    static Value ZUtil(const FuncCall& c);
    static Value ObjectFunction(const FuncCall& c);
};

const Interp::FuncCall::Entry* Interp::FuncCall::Lookup(const std::string& name) {
    // Built on the first lookup and constant afterwards, so the returned pointers stay valid. The
    // keys are views of string literals, which live as long as the program, and a lookup needs no
    // copy of the name.
    static const std::unordered_map<std::string_view, Entry> table = {
        {"GET", {1, 2, true, Get}},
        {"DATA", {1, 1, true, Data}},
        {"ORDER", {1, 2, true, Order}},
        {"NAME", {1, 2, true, Name}},
        {"INCREMENT", {1, 2, true, Increment}},
        {"LENGTH", {1, 2, true, Length}},
        {"EXTRACT", {1, 3, true, Extract}},
        {"PIECE", {2, 4, true, Piece}},
        {"FIND", {2, 3, true, Find}},
        {"TRANSLATE", {2, 3, true, Translate}},
        {"REVERSE", {1, 1, true, Reverse}},
        {"ASCII", {1, 2, true, Ascii}},
        {"CHAR", {1, 1000, true, Char}},
        {"JUSTIFY", {2, 3, true, Justify}},
        {"RANDOM", {1, 1, true, Random}},
        {"ZABS", {1, 1, true, ZAbs}},
        {"ZHEX", {1, 1, true, ZHex}},
        {"ZSTRIP", {2, 4, true, ZStrip}},
        {"ZCONVERT", {2, 3, true, ZConvert}},
        {"LISTBUILD", {0, kAnyCount, false, ListBuild}},
        {"LISTLENGTH", {1, 1, true, ListLength}},
        {"LISTVALID", {1, 1, true, ListValid}},
        {"LISTGET", {1, 3, true, ListGet}},
        {"LISTDATA", {1, 2, true, ListData}},
        {"LIST", {1, 3, true, List}},
        {"LISTFIND", {2, 3, true, ListFind}},
        {"LISTTOSTRING", {1, 2, true, ListToString}},
        {"LISTFROMSTRING", {1, 2, true, ListFromString}},
        {"ZDATE", {1, 2, true, ZDate}},
        {"ZDATETIME", {1, 3, true, ZDateTime}},
        {"ZDATEH", {1, 2, true, ZDateH}},
        {"ZDATETIMEH", {1, 2, true, ZDateTimeH}},
        {"ZTIME", {1, 2, true, ZTime}},
        {"ZTIMEH", {1, 2, true, ZTimeH}},
        {"ZUTIL", {1, 10, true, ZUtil}},
        // $ZOBJREF, $ISOBJECT and the others of objects and classes belong to the object host.
        {"ZOBJREF", {0, kAnyCount, false, ObjectFunction}},
        {"ISOBJECT", {0, kAnyCount, false, ObjectFunction}},
        {"CLASSNAME", {0, kAnyCount, false, ObjectFunction}},
        {"CLASSMETHOD", {0, kAnyCount, false, ObjectFunction}},
        {"METHOD", {0, kAnyCount, false, ObjectFunction}},
        {"PROPERTY", {0, kAnyCount, false, ObjectFunction}},
        {"ZOBJCLASS", {0, kAnyCount, false, ObjectFunction}},
        {"ZOBJPROPERTY", {0, kAnyCount, false, ObjectFunction}},
        {"ZOBJMETHOD", {0, kAnyCount, false, ObjectFunction}},
        {"ZOBJCLASSMETHOD", {0, kAnyCount, false, ObjectFunction}},
    };
    const auto it = table.find(name);
    return it == table.end() ? nullptr : &it->second;
}

// Refuses a wrong argument list before the body runs, so no argument has been evaluated, and no
// side effect has happened, when kErrSyntax is raised here.
Value Interp::EvalFunc(const Expr& e) {
    const FuncCall::Entry* entry = FuncCall::Lookup(e.name);
    if (!entry)
        Throw(kErrFunction, " *$" + e.name);
    const FuncCall call{*this, e.name, e.args, e.args.size()};
    if (entry->plainArgs) {
        if (call.argc < entry->minArgs || call.argc > entry->maxArgs)
            Throw(kErrSyntax);
        for (const ExprP& a : e.args)
            if (a->k == Ek::Omitted || a->k == Ek::ByRef)
                Throw(kErrSyntax);
    }
    return entry->body(call);
}

// ---- Variables ----

Value Interp::FuncCall::Get(const FuncCall& c) {
    // A property is no variable that ref could resolve, so it is evaluated instead. A ServerError
    // raised on the way counts as "no value" and selects the default.
    if (c.A[0]->k == Ek::Member) { // $GET(obj.Prop)
        try {
            return c.in.Eval(*c.A[0]);
        } catch (const ServerError&) {
            return c.argc > 1 ? c.val(1) : Value{};
        }
    }
    std::optional<Value> v = c.in.Read(c.ref(0));
    if (v)
        return *v;
    // The default is evaluated only when the variable has no value; side effects in it do not
    // happen otherwise.
    return c.argc > 1 ? c.val(1) : Value{};
}

Value Interp::FuncCall::Data(const FuncCall& c) {
    return Value::Int(c.in.DataOf(c.ref(0)));
}

Value Interp::FuncCall::Order(const FuncCall& c) {
    Ref r = c.ref(0);
    int dir = c.argc > 1 ? static_cast<int>(c.num(1)) : 1;
    if (dir != 1 && dir != -1)
        Throw(kErrFunction);
    std::string next = c.in.Order(r, dir);
    Value out(next);
    // Marks subscripts that are canonical numbers as numeric, which later code can depend on: ZHex
    // turns a numeric 10 into "A" but reads the string "10" as hexadecimal 16.
    out.num = IsCanonicNumber(next);
    return out;
}

Value Interp::FuncCall::Name(const FuncCall& c) {
    Ref r = c.ref(0);
    if (c.argc > 1) {
        long long n = c.num(1);
        if (n < 0)
            Throw(kErrFunction);
        // Keeps the first n subscripts. 0 leaves the bare name, and an n at or above the current
        // depth changes nothing.
        if (static_cast<std::size_t>(n) < r.path.size())
            r.path.resize(static_cast<std::size_t>(n));
    }
    return Str(c.in.NameOf(r));
}

// Resolves the reference once and uses it for both reading and writing, so subscript expressions
// with side effects do not run twice.
Value Interp::FuncCall::Increment(const FuncCall& c) {
    Ref r = c.ref(0);
    Value inc = c.argc > 1 ? c.val(1) : Value::Int(1);
    if (r.global) {
        // An empty non-numeric subscript is refused before the store is called.
        for (const SubKey& k : r.path)
            if (!k.num && k.s.empty())
                Throw(kErrSubscript);
        // The store gets the whole increment as one request. A separate read and write here would
        // leave room for another job to change the global in between.
        return c.in.rt_.store.Increment(r.ns, r.name, r.path, inc);
    }
    // Read after the increment expression has been evaluated, so a change that expression makes to
    // the same variable is included. An undefined variable counts as 0.
    std::optional<Value> cur = c.in.Read(r);
    Value v = Add(cur ? *cur : Value::Int(0), inc);
    c.in.Write(r, v);
    return v;
}

// ---- Strings ----

Value Interp::FuncCall::Length(const FuncCall& c) {
    std::string s = c.str(0);
    if (c.argc == 1)
        return Value::Int(static_cast<long long>(s.size()));
    std::string d = c.str(1);
    if (d.empty())
        return Value::Int(0);
    long long count = 1;
    for (std::size_t at = s.find(d); at != std::string::npos; at = s.find(d, at + d.size()))
        ++count;
    return Value::Int(count);
}

Value Interp::FuncCall::Extract(const FuncCall& c) {
    std::string s = c.str(0);
    long long from = c.argc > 1 ? c.num(1) : 1;
    // Copied from the start before that is raised to 1. So position 0 alone gives an empty string
    // and not the first character, while -1 to 2 on "hello" gives "he".
    long long to = c.argc > 2 ? c.num(2) : from;
    if (from < 1)
        from = 1;
    if (to > static_cast<long long>(s.size()))
        to = static_cast<long long>(s.size());
    if (to < from)
        return Value{};
    return Value(s.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1)));
}

// Returns pieces from to to, including the delimiters between them. For "a,b,c" and piece 2, the
// first loop stops at pos 2, the next delimiter is at 3, and the result is "b".
Value Interp::FuncCall::Piece(const FuncCall& c) {
    std::string s = c.str(0), d = c.str(1);
    long long from = c.argc > 2 ? c.num(2) : 1;
    long long to = c.argc > 3 ? c.num(3) : from;
    if (d.empty() || to < 1 || to < from)
        return Value{};
    if (from < 1)
        from = 1;
    long long piece = 1;
    std::size_t pos = 0;
    while (piece < from) {
        std::size_t at = s.find(d, pos);
        // Fewer pieces than the starting number give an empty string.
        if (at == std::string::npos)
            return Value{};
        pos = at + d.size();
        ++piece;
    }
    std::size_t start = pos;
    while (true) {
        std::size_t at = s.find(d, pos);
        // When the text ends before piece to is reached, everything from the start is returned.
        if (at == std::string::npos)
            return Value(s.substr(start));
        if (piece == to)
            return Value(s.substr(start, at - start));
        pos = at + d.size();
        ++piece;
    }
}

Value Interp::FuncCall::Find(const FuncCall& c) {
    std::string s = c.str(0), sub = c.str(1);
    long long start = c.argc > 2 ? c.num(2) : 1;
    if (start < 1)
        start = 1;
    // A start one past the end is still allowed, so that an empty search string can be found
    // there; anything further gives 0.
    if (start > static_cast<long long>(s.size()) + 1)
        return Value::Int(0);
    if (sub.empty())
        return Value::Int(start);
    std::size_t at = s.find(sub, static_cast<std::size_t>(start - 1));
    // Returns the position after the match, ready to be the next start. Searching "abcabc" for "b"
    // from 3 finds index 4 and gives 4 + 1 + 1 = 6.
    return Value::Int(at == std::string::npos ? 0 : static_cast<long long>(at + sub.size() + 1));
}

Value Interp::FuncCall::Translate(const FuncCall& c) {
    std::string s = c.str(0), from = c.str(1), to = c.argc > 2 ? c.str(2) : std::string{};
    std::string out;
    // The loop variable hides the parameter c, so the arguments have to be fetched before the
    // loop. The first match in from decides, and characters with no partner in to are dropped:
    // "abc" with "abc" and "x" gives "x".
    for (char c : s) {
        std::size_t at = from.find(c);
        if (at == std::string::npos)
            out += c;
        else if (at < to.size())
            out += to[at];
    }
    return Value(out);
}

Value Interp::FuncCall::Reverse(const FuncCall& c) {
    std::string s = c.str(0);
    return Value(std::string(s.rbegin(), s.rend()));
}

Value Interp::FuncCall::Ascii(const FuncCall& c) {
    std::string s = c.str(0);
    long long pos = c.argc > 1 ? c.num(1) : 1;
    if (pos < 1 || pos > static_cast<long long>(s.size()))
        return Value::Int(-1);
    // The cast to unsigned keeps bytes above 127 from turning negative, which would mix them up
    // with the -1 for a position outside the text.
    return Value::Int(static_cast<unsigned char>(s[static_cast<std::size_t>(pos - 1)]));
}

Value Interp::FuncCall::Char(const FuncCall& c) {
    std::string out;
    for (std::size_t i = 0; i < c.argc; ++i) {
        const long long code = c.num(i);
        // Codes outside 0 to 255 add nothing to the result, though their expressions have been
        // evaluated.
        if (code >= 0 && code <= 255)
            out += static_cast<char>(code);
    }
    return Value(out);
}

// Pads on the left to width; longer text is kept whole. With a third argument the number is first
// rounded to that many decimals.
Value Interp::FuncCall::Justify(const FuncCall& c) {
    Value v = c.val(0);
    long long width = c.num(1);
    std::string s;
    if (c.argc > 2) {
        long long d = c.num(2);
        if (d < 0)
            Throw(kErrFunction);
        // The limit is tested before a string of d zeros is built, so a huge count cannot claim
        // memory for it.
        if (d > static_cast<long long>(kMaxString))
            Throw(kErrMaxString);
        // Used only for its sign, which picks the direction of the rounding half. The digits come
        // from decimal arithmetic.
        long double x = static_cast<long double>(ToDouble(v));
        // Round on the decimal text to avoid binary artefacts.
        Value scaled =
            Mul(NumValue(v.s), Value::Number(std::string("1").append(static_cast<std::size_t>(d), '0')));
        // Adds half a unit away from zero and then drops the fraction. For 2.345 with 2 decimals,
        // 234.5 + .5 = 235, which is later split into "2" and ".35".
        Value rounded = IntDiv(Add(scaled, Value::Number(x < 0 ? "-.5" : ".5")), Value::Int(1));
        std::string digits = rounded.s;
        bool neg = !digits.empty() && digits[0] == '-';
        if (neg)
            digits.erase(0, 1);
        // Ensures one digit before the decimal point. For .05 with 1 decimal the digits are "1",
        // which becomes "01" and gives "0.1".
        if (digits.size() <= static_cast<std::size_t>(d))
            digits.insert(0, static_cast<std::size_t>(d) + 1 - digits.size(), '0');
        std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(d));
        // The minus sign is left out when all digits are zero, so no "-0.00" appears.
        s = (neg && digits.find_first_not_of('0') != std::string::npos ? "-" : "") + whole;
        if (d > 0)
            s += "." + digits.substr(digits.size() - static_cast<std::size_t>(d));
    } else {
        s = v.s;
    }
    if (width > static_cast<long long>(kMaxString))
        Throw(kErrMaxString);
    if (static_cast<long long>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return Value(s);
}

Value Interp::FuncCall::Random(const FuncCall& c) {
    long long n = c.num(0);
    if (n < 1)
        Throw(kErrFunction);
    // Each thread has its own generator, seeded once from the system, so calls from different
    // threads share no state. The result lies between 0 and n - 1.
    static thread_local std::mt19937_64 gen{std::random_device{}()};
    return Value::Int(static_cast<long long>(gen() % static_cast<unsigned long long>(n)));
}

Value Interp::FuncCall::ZAbs(const FuncCall& c) {
    Value v = NumValue(c.str(0));
    // Removes the sign from the decimal text instead of calculating with a double, so no digits
    // are lost.
    return v.s[0] == '-' ? Value::Number(v.s.substr(1)) : v;
}

Value Interp::FuncCall::ZHex(const FuncCall& c) {
    Value v = c.val(0);
    // The numeric mark picks the direction: the number 255 gives "FF", the string "FF" gives 255.
    // Negative numbers appear in 64-bit two's complement, so -1 gives sixteen F digits.
    if (v.num) {
        long long n = ToInt(v);
        char b[32];
        std::snprintf(b, sizeof b, "%llX", static_cast<unsigned long long>(n));
        return Value(b);
    }
    try {
        return Value::Int(std::stoll(v.s, nullptr, 16));
    } catch (...) {
        Throw(kErrIllegalValue);
    }
}

Value Interp::FuncCall::ZStrip(const FuncCall& c) {
    return Value(Strip(c.str(0), c.str(1), c.argc > 2 ? c.str(2) : "", c.argc > 3 ? c.str(3) : ""));
}

Value Interp::FuncCall::ZConvert(const FuncCall& c) {
    std::string s = c.str(0);
    std::string mode = Upper(c.str(1));
    if (c.argc == 2) {
        if (mode == "U" || mode == "L")
            return Value(mode == "U" ? Upper(s) : Lower(s));
        if (mode == "W" || mode == "S" || mode == "T") {
            bool start = true;
            for (char& ch : s) {
                unsigned char u = static_cast<unsigned char>(ch);
                ch = static_cast<char>(start ? std::toupper(u) : (mode == "S" ? ch : std::tolower(u)));
                // Decides whether the next character starts a unit. W restarts after white space,
                // S after a period and any spaces behind it, and T never. So "hi. ok" gives "Hi.
                // Ok" in mode S. S leaves the other letters alone, while W and T make them lower
                // case.
                start = mode == "W" ? std::isspace(u) != 0
                                    : (mode == "S" ? (ch == '.' || (start && std::isspace(u))) : false);
            }
            return Value(s);
        }
        Throw(kErrFunction);
    }
    std::string table = Upper(c.str(2));
    if (mode == "O" && table == "URL")
        return Str(UrlEncode(s));
    // Decoding never makes the text longer, so it needs no length check, unlike the two encodings.
    if (mode == "I" && table == "URL")
        return Value(UrlDecode(s));
    if (mode == "O" && table == "HTML")
        return Str(HtmlEscape(s));
    if (table == "RAW")
        return Value(s);
    Throw(kErrFunction);
}

// ---- Lists ----

Value Interp::FuncCall::ListBuild(const FuncCall& c) {
    std::string out;
    for (std::size_t i = 0; i < c.argc; ++i) {
        // An omitted argument is meaningful here, so the table turns the general check off and
        // arguments by reference have to be refused in this loop.
        if (c.A[i]->k == Ek::Omitted)
            ListAppendUndefined(out);
        else if (c.A[i]->k == Ek::ByRef)
            Throw(kErrSyntax);
        else
            ListAppend(out, c.val(i));
    }
    // Without arguments the result is a list with one undefined element, not an empty string.
    if (c.argc == 0)
        ListAppendUndefined(out);
    return Str(out);
}

Value Interp::FuncCall::ListLength(const FuncCall& c) {
    return Value::Int(static_cast<long long>(DecodeOrFail(c.str(0)).size()));
}

Value Interp::FuncCall::ListValid(const FuncCall& c) {
    std::vector<ListItem> items;
    return Value::Int(ListDecode(c.str(0), items) ? 1 : 0);
}

// Falls back to the default when the position is outside the list or the element is undefined, and
// evaluates the default only then. -1 means the last element; lower positions raise kErrFunction.
Value Interp::FuncCall::ListGet(const FuncCall& c) {
    auto items = DecodeOrFail(c.str(0));
    long long pos = ListPos(c.argc > 1 ? c.num(1) : 1, items.size());
    if (pos < -1)
        Throw(kErrFunction);
    if (pos >= 1 && pos <= static_cast<long long>(items.size()) && items[static_cast<std::size_t>(pos - 1)])
        return *items[static_cast<std::size_t>(pos - 1)];
    return c.argc > 2 ? c.val(2) : Value{};
}

Value Interp::FuncCall::ListData(const FuncCall& c) {
    auto items = DecodeOrFail(c.str(0));
    // Positions outside the list, including those below -1, give 0 here and no error, unlike in
    // ListGet.
    long long pos = ListPos(c.argc > 1 ? c.num(1) : 1, items.size());
    return Value::Int(pos >= 1 && pos <= static_cast<long long>(items.size()) &&
                              items[static_cast<std::size_t>(pos - 1)]
                          ? 1
                          : 0);
}

Value Interp::FuncCall::List(const FuncCall& c) {
    std::string list = c.str(0);
    auto items = DecodeOrFail(list);
    long long from = ListPos(c.argc > 1 ? c.num(1) : 1, items.size());
    if (c.argc > 2) {
        long long to = ListPos(c.num(2), items.size());
        // With an end position the result is itself a list. The range is cut to the elements that
        // exist, and a range that holds none gives an empty string.
        if (from < 1)
            from = 1;
        std::string out;
        for (long long i = from; i <= to && i <= static_cast<long long>(items.size()); ++i) {
            const ListItem& it = items[static_cast<std::size_t>(i - 1)];
            if (it)
                ListAppend(out, *it);
            else
                ListAppendUndefined(out);
        }
        return Value(out);
    }
    // -1 has already become the last position, so a negative value here was below -1. Position 0
    // is left for the next test, which raises kErrNullValue for it and for undefined or missing
    // elements.
    if (from < 1 && from != 0)
        Throw(kErrFunction);
    if (from < 1 || from > static_cast<long long>(items.size()) || !items[static_cast<std::size_t>(from - 1)])
        Throw(kErrNullValue);
    return *items[static_cast<std::size_t>(from - 1)];
}

Value Interp::FuncCall::ListFind(const FuncCall& c) {
    auto items = DecodeOrFail(c.str(0));
    std::string what = c.str(1);
    long long start = c.argc > 2 ? c.num(2) : 0;
    // The third argument is the number of elements to skip, and negative values count as 0.
    // Looking for "a" in the list a, b, a with start 1 begins at b and returns 3. Undefined
    // elements do not match even an empty string.
    for (long long i = std::max(start, 0LL); i < static_cast<long long>(items.size()); ++i) {
        const ListItem& it = items[static_cast<std::size_t>(i)];
        if (it && it->s == what)
            return Value::Int(i + 1);
    }
    return Value::Int(0);
}

Value Interp::FuncCall::ListToString(const FuncCall& c) {
    auto items = DecodeOrFail(c.str(0));
    std::string d = c.argc > 1 ? c.str(1) : ",";
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The delimiter is added for undefined elements too, so they become empty pieces and the
        // rest keep their numbers.
        if (i)
            out += d;
        if (items[i])
            out += items[i]->s;
    }
    return Str(out);
}

Value Interp::FuncCall::ListFromString(const FuncCall& c) {
    std::string s = c.str(0);
    std::string d = c.argc > 1 ? c.str(1) : ",";
    // An empty delimiter would match at pos each time without moving it, and the loop below would
    // not end.
    if (d.empty())
        Throw(kErrFunction);
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        std::size_t at = s.find(d, pos);
        // Each piece becomes an element, empty ones included: "a,,b" gives three elements, and an
        // empty string gives a list with one empty string.
        ListAppendString(out, s.substr(pos, at == std::string::npos ? std::string::npos : at - pos));
        if (at == std::string::npos)
            break;
        pos = at + d.size();
    }
    return Str(out);
}

// ---- Dates and times ----

Value Interp::FuncCall::ZDate(const FuncCall& c) {
    return Value(FormatDate(c.num(0), c.argc > 1 ? static_cast<int>(c.num(1)) : 1));
}

Value Interp::FuncCall::ZDateTime(const FuncCall& c) {
    std::string h = c.str(0);
    std::size_t comma = h.find(',');
    // Without a comma, substr takes the whole text as the day, and the time is midnight.
    long long days = ToInt(Value(h.substr(0, comma)));
    long long secs = comma == std::string::npos ? 0 : ToInt(Value(h.substr(comma + 1)));
    int dfmt = c.argc > 1 ? static_cast<int>(c.num(1)) : 1;
    int tfmt = c.argc > 2 ? static_cast<int>(c.num(2)) : 1;
    return Value(FormatDate(days, dfmt) + " " + FormatTime(secs, tfmt));
}

Value Interp::FuncCall::ZDateH(const FuncCall& c) {
    std::string s = c.str(0);
    std::size_t i = 0;
    long long h = ParseDate(s, c.argc > 1 ? static_cast<int>(c.num(1)) : 1, i);
    // ParseDate stops behind the date, so trailing characters must be refused here.
    if (i != s.size())
        Throw(kErrIllegalValue);
    return Value::Int(h);
}

Value Interp::FuncCall::ZDateTimeH(const FuncCall& c) {
    std::string s = c.str(0);
    std::size_t i = 0;
    long long h = ParseDate(s, c.argc > 1 ? static_cast<int>(c.num(1)) : 1, i);
    long long secs = 0;
    // A date alone means midnight. In format 3, "1970-01-01T01:00" gives "47117,3600".
    if (i < s.size()) {
        if (s[i] != ' ' && s[i] != 'T')
            Throw(kErrIllegalValue);
        ++i;
        secs = ParseTime(s, i);
        if (i != s.size())
            Throw(kErrIllegalValue);
    }
    return Value(std::to_string(h) + "," + std::to_string(secs));
}

Value Interp::FuncCall::ZTime(const FuncCall& c) {
    return Value(FormatTime(c.num(0), c.argc > 1 ? static_cast<int>(c.num(1)) : 1));
}

Value Interp::FuncCall::ZTimeH(const FuncCall& c) {
    std::string s = c.str(0);
    std::size_t i = 0;
    long long secs = ParseTime(s, i);
    // ParseTime leaves text it does not understand unread; this test turns it into an error.
    if (i != s.size())
        Throw(kErrIllegalValue);
    return Value::Int(secs);
}

// ---- System ----

Value Interp::FuncCall::ZUtil(const FuncCall& c) {
    long long code = c.num(0);
    // Code 5 returns the job's current namespace, or switches to the one given and returns 1. The
    // switch stays in force for the job after this call.
    if (code == 5) {
        if (c.argc == 1)
            return Value(c.in.ns_);
        c.in.SwitchNamespace(c.str(1));
        return Value::Int(1);
    }
    if (code == 110 && c.argc == 1)
        return Value(c.in.rt_.hostName);
    // The code number goes into the error text, so the log shows which $ZUTIL call is not
    // supported.
    Throw(kErrFunction, std::string(" *$ZU(") + std::to_string(code) + ")");
}

// ---- Objects ----

Value Interp::FuncCall::ObjectFunction(const FuncCall& c) {
    CallArgs args = c.in.EvalArgs(c.A);
    return c.in.rt_.objects->Function(c.in, c.name, args);
}

} // namespace fenrik::emu
