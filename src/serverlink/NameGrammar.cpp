/*
 * Decides whether a byte string fits one of the name rules, from its bytes alone. The rules are
 * built in layers: character tests serve the word tests, IsDotted applies a word test to each part
 * between dots, and the exported functions add the optional percent sign, extensions, subscripts
 * or slashes. IsServerName and CheckServerName choose a rule through a table indexed by the enum;
 * the first answers with a bool, the second throws. Nothing is kept between calls, so their order
 * does not matter.
 */
#include "serverlink/NameGrammar.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "serverlink/Strings.h"

#include <iterator>
#include <string>

namespace fenrik {

namespace {

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool IsLetterOrDigit(char c) {
    const auto u = static_cast<unsigned char>(c);
    return IsNameLetter(u) || IsDigit(u);
}

// A letter followed by letters and digits.
bool IsWord(std::string_view s) {
    if (s.empty() || !IsNameLetter(static_cast<unsigned char>(s.front())))
        return false;
    for (char c : s)
        if (!IsLetterOrDigit(c))
            return false;
    return true;
}

// Takes off one percent sign at most: "%%A" becomes "%A", which the callers then refuse because
// "%" is no letter.
std::string_view WithoutPercent(std::string_view name) {
    if (!name.empty() && name.front() == '%')
        name.remove_prefix(1);
    return name;
}

// Parts joined by single dots; the first part must pass first, the others rest.
template <typename First, typename Rest> bool IsDotted(std::string_view name, First first, Rest rest) {
    // Empty parts are passed on to the test, and both tests used here refuse them. That is what
    // bars leading, trailing and doubled dots: "A..B" gives "A", then "", and stops there.
    bool isFirst = true;
    for (;;) {
        const std::size_t dot = name.find('.');
        // Without a further dot the count is npos, so the part is the whole remainder.
        const std::string_view part = name.substr(0, dot);
        if (!(isFirst ? first(part) : rest(part)))
            return false;
        if (dot == std::string_view::npos)
            return true;
        name.remove_prefix(dot + 1);
        isFirst = false;
    }
}

// Differs from IsWord in letting a part begin with a digit, as "1" does in "User.P.1".
bool IsLettersAndDigits(std::string_view s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (!IsLetterOrDigit(c))
            return false;
    return true;
}

bool IsBaseName(std::string_view name) {
    return IsDotted(WithoutPercent(name), IsWord, IsLettersAndDigits);
}

// One subscript at the front of s, taken off it: a string literal or a number.
bool TakeSubscript(std::string_view& s) {
    std::size_t i = 0;
    if (!s.empty() && s.front() == '"') {
        // Starts behind the opening quote. Running out of text before a closing quote refuses the
        // literal.
        for (i = 1;; ++i) {
            if (i >= s.size())
                return false;
            const auto c = static_cast<unsigned char>(s[i]);
            if (c < 32 || c == 127)
                return false;
            if (c != '"')
                continue;
            // A doubled quote is content, so both characters are passed over and the literal goes
            // on.
            if (i + 1 < s.size() && s[i + 1] == '"') {
                ++i;
                continue;
            }
            // The view moves only on success; a refusal leaves it where it was.
            s.remove_prefix(i + 1);
            return true;
        }
    }
    // Reached only for text that does not open with a quote, so i is still 0 here.
    if (i < s.size() && s[i] == '-')
        ++i;
    const std::size_t digitsFrom = i;
    bool point = false;
    // A second point ends the number. In "1.2.3" the rest is ".3", which the caller refuses since
    // it expects a comma or a closing parenthesis.
    for (; i < s.size(); ++i) {
        if (s[i] == '.' && !point)
            point = true;
        else if (!IsDigit(static_cast<unsigned char>(s[i])))
            break;
    }
    // Counts digits and the point but not the sign: "-1.5" gives 3. "-" gives 0 and "." gives 1
    // with a point, so both are refused, while "5." and ".5" pass.
    const std::size_t length = i - digitsFrom;
    if (length == 0 || (point && length == 1))
        return false;
    s.remove_prefix(i);
    return true;
}

bool IsCspPart(std::string_view part) {
    if (part.empty() || part == "." || part == "..")
        return false;
    for (char ch : part) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c == 127 || c == '\\' || c == '"')
            return false;
    }
    return true;
}

} // namespace

bool IsNameLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0 || c == 0xA8 || c == 0xB8;
}

bool IsVariableName(std::string_view name) {
    return IsWord(WithoutPercent(name));
}

bool IsMemberName(std::string_view name) {
    return IsVariableName(name);
}

bool IsClassName(std::string_view name) {
    return IsDotted(WithoutPercent(name), IsWord, IsWord);
}

bool IsRoutineName(std::string_view name) {
    // The last dot separates the type, so "User.P.1.INT" is checked as "User.P.1" and "INT".
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view ext = name.substr(dot + 1);
    if (ext != "MAC" && ext != "INT" && ext != "INC" && ext != "BAS")
        return false;
    return IsBaseName(name.substr(0, dot));
}

bool IsGlobalName(std::string_view name) {
    return IsBaseName(name);
}

bool IsGlobalReference(std::string_view reference) {
    if (reference.empty() || reference.front() != '^')
        return false;
    reference.remove_prefix(1);
    const std::size_t open = reference.find('(');
    if (!IsGlobalName(reference.substr(0, open)))
        return false;
    if (open == std::string_view::npos)
        return true;
    std::string_view rest = reference.substr(open + 1);
    for (;;) {
        // The emptiness test must come before front(): "^G(1" leaves nothing behind its subscript.
        if (!TakeSubscript(rest) || rest.empty())
            return false;
        const char next = rest.front();
        rest.remove_prefix(1);
        // The closing parenthesis must also end the text, so "^G(1)x" is refused.
        if (next == ')')
            return rest.empty();
        if (next != ',')
            return false;
    }
}

bool IsProjectName(std::string_view name) {
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c == 127)
            return false;
    }
    return !name.empty();
}

bool IsNameSpaceName(std::string_view name) {
    constexpr std::size_t kLongest = 255;
    // The limit counts the percent sign too, so it is tested before that is taken off.
    if (name.size() > kLongest)
        return false;
    const std::string_view rest = WithoutPercent(name);
    if (rest.empty() || !IsNameLetter(static_cast<unsigned char>(rest.front())))
        return false;
    for (char c : rest)
        if (!IsLetterOrDigit(c) && c != '-' && c != '_')
            return false;
    return true;
}

bool IsCspAddress(std::string_view address) {
    if (address.empty() || address.front() != '/')
        return false;
    address.remove_prefix(1);
    // One closing slash is dropped. "/" alone leaves an empty part, which IsCspPart refuses, as it
    // does the gap in "/a//b".
    if (!address.empty() && address.back() == '/')
        address.remove_suffix(1);
    for (;;) {
        const std::size_t slash = address.find('/');
        if (!IsCspPart(address.substr(0, slash)))
            return false;
        if (slash == std::string_view::npos)
            return true;
        address.remove_prefix(slash + 1);
    }
}

namespace {
// By kind, in the order of TServerName.
struct TNameRule {
    bool (*fits)(std::string_view);
    const char* refusal;
};
constexpr TNameRule kRules[] = {
    {IsVariableName, text::kBadVariableName}, {IsMemberName, text::kBadMemberName},
    {IsClassName, text::kBadClassName},       {IsRoutineName, text::kBadRoutineName},
    {IsGlobalName, text::kBadGlobalName},     {IsGlobalReference, text::kBadGlobalReference},
    {IsCspAddress, text::kBadCspAddress},     {IsNameSpaceName, text::kBadNameSpace},
};
// Catches a missing row but not two swapped ones. A new kind needs its row at the same position,
// and NameSpace has to stay the last enumerator for the count to hold.
static_assert(std::size(kRules) == static_cast<std::size_t>(TServerName::NameSpace) + 1);
} // namespace

// The kind is used as an index without a range check, so it must be one of the declared
// enumerators.
bool IsServerName(TServerName kind, std::string_view name) {
    return kRules[static_cast<std::size_t>(kind)].fits(name);
}

void CheckServerName(TServerName kind, std::string_view name) {
    if (!IsServerName(kind, name))
        throw ETarvelUserError(Format(kRules[static_cast<std::size_t>(kind)].refusal, {std::string(name)}));
}

} // namespace fenrik
