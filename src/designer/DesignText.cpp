/*
 * Turns the textual form format into a TDesign tree and back, keeping the original bytes of
 * elements that need no rewriting. TParser is a recursive-descent reader with one token of
 * lookahead; as it finishes a header, a property or an "end", it cuts the matching slice of source
 * text and stores it in the node beside the parsed value. TWriter walks the tree in the same order
 * and emits a stored slice when it is present and the element still sits at the depth it was read
 * at, otherwise the canonical form. Parse failures surface as EDesignTextError with a line number.
 */
#include "designer/DesignText.h"

#include "designer/Strings.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"

#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace fenrik {

// The base class gets the formatted text that includes the line, while Reason keeps the bare
// message so that callers can show or compare it without the position.
EDesignTextError::EDesignTextError(const std::string& message, int line)
    : ETarvelUserError(Format(text::kParseError, {message, std::int64_t{line}})), Line(line),
      Reason(message) {}

// ---------------------------------------------------------------------------------------------
// Reader

namespace {

// Objects and bracketed values share this one limit, because ReadObject and ReadValue recurse into
// themselves and a deeply nested text would otherwise exhaust the stack.
constexpr int kMaxDepth = 200;

// The kind decides what FTokText holds: decoded bytes for tString, source spelling for tSymbol,
// tInteger and tFloat (without the float's suffix letter), one character for tChar, and nothing
// for tEOF.
enum class TTok { tEOF, tSymbol, tString, tInteger, tFloat, tChar };

bool IsIdentStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsIdentChar(unsigned char c) {
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
// Whether v rounds to a finite single: below the largest single plus half its last step. A single
// literal past that is refused, so that every single read is one the writer can write back.
bool FitsSingle(double v) {
    // The largest single is 2^128 - 2^104 with a last step of 2^104, so half a step above it is
    // 2^128 - 2^103. The comparison is strict because a value exactly on that midpoint rounds to
    // infinity. NaN and the infinities fail it too.
    return std::fabs(v) < std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
}

bool IsHex(unsigned char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// Expects a character that IsHex accepts; anything else gives a meaningless number.
int HexVal(unsigned char c) {
    if (IsDigit(c))
        return c - '0';
    // Setting bit 0x20 turns an upper-case letter into lower case, so 'B' (0x42) becomes 'b'
    // (0x62) and yields 1 + 10 = 11.
    return (c | 0x20) - 'a' + 10;
}

// Holds one token in FTok, FTokText, FTokLine and FSuffix, with FPos just behind it. Grammar
// methods start with their first token loaded and return with the token after their last one
// loaded. The text and the classifier are held by reference, so both must outlive the parser. An
// instance serves a single text.
class TParser {
public:
    TParser(std::string_view text, const TIdentClassifier& classifier)
        : FText(text), FClassifier(classifier) {
        // Loads the first token, which ReadObject expects to find waiting.
        Next();
    }

    // The slices cut while reading follow each other without gaps, so headers, properties, ends
    // and the trailer put together give the whole text again. TakeSlice leaves FSliceStart where
    // the root's "end" slice stopped, and the trailer starts there.
    std::unique_ptr<TDesign> ReadDesign() {
        std::unique_ptr<TDesignObject> root = ReadObject(0);
        auto design = std::make_unique<TDesign>(std::move(root));
        // The canonical line break follows the text's first line.
        const auto lf = FText.find('\n');
        // Without a line feed in the text, the design keeps the line break it was constructed
        // with.
        if (lf != std::string_view::npos)
            design->SetLineBreak(lf > 0 && FText[lf - 1] == '\r' ? "\r\n" : "\n");
        // Whatever follows the root object is kept as it is, as the class library ignores it too.
        design->SetTrailer(std::string(FText.substr(FSliceStart)));
        return design;
    }

private:
    // Reports the line where the current token starts. The reason may point into a temporary made
    // by Format, since the exception copies it before that temporary dies.
    [[noreturn]] void Fail(const char* reason) const { throw EDesignTextError(reason, FTokLine); }
    // For errors found inside the lexer or in binary data, where the position being read may be on
    // a later line than the current token.
    [[noreturn]] void FailAt(const char* reason, int line) const { throw EDesignTextError(reason, line); }

    // ---- lexer ----
    void SkipBlanks() {
        while (FPos < FText.size()) {
            const auto c = static_cast<unsigned char>(FText[FPos]);
            // Every byte up to and including the space counts as blank, control characters and
            // zero bytes as well.
            if (c > ' ')
                return;
            // A CR LF pair is counted once, at its LF; a CR with no LF behind it counts as a line
            // break of its own.
            if (c == '\n' || (c == '\r' && (FPos + 1 >= FText.size() || FText[FPos + 1] != '\n')))
                ++FLine;
            ++FPos;
        }
    }

    // Replaces the current token, so callers must copy FTokText, and use FSuffix for a float,
    // before calling it.
    void Next() {
        // Taken before the blanks are skipped, so it marks the exact end of the token being left;
        // SliceEnd measures from here.
        FPrevEnd = FPos;
        const int lastLine = FTokLine;
        SkipBlanks();
        FTokLine = FLine;
        FTokText.clear();
        if (FPos >= FText.size()) {
            // A text that ends too early is reported on its last line with a token.
            FTok = TTok::tEOF;
            FTokLine = lastLine;
            return;
        }
        const auto c = static_cast<unsigned char>(FText[FPos]);
        if (IsIdentStart(c)) {
            ReadSymbol();
        } else if (c == '\'' || c == '#') {
            ReadString();
        } else if (IsDigit(c) || c == '$' ||
                   ((c == '-' || c == '+') && FPos + 1 < FText.size() &&
                    (IsDigit(static_cast<unsigned char>(FText[FPos + 1])) || FText[FPos + 1] == '$'))) {
            ReadNumber();
        } else {
            FTok = TTok::tChar;
            FTokText.assign(1, static_cast<char>(c));
            ++FPos;
        }
    }

    void ReadSymbol() {
        const std::size_t start = FPos;
        for (;;) {
            while (FPos < FText.size() && IsIdentChar(static_cast<unsigned char>(FText[FPos])))
                ++FPos;
            // A dot joins two identifiers into one symbol, as in "A.B", only when an identifier
            // can start right behind it. In "A.1" the symbol is "A" and the dot is left for the
            // next token.
            if (FPos + 1 < FText.size() && FText[FPos] == '.' &&
                IsIdentStart(static_cast<unsigned char>(FText[FPos + 1]))) {
                ++FPos;
                continue;
            }
            break;
        }
        FTok = TTok::tSymbol;
        FTokText.assign(FText.substr(start, FPos - start));
    }

    // Joins adjacent quoted runs and # codes into one token: 'ab'#13'c' gives the four bytes a, b,
    // 13, c. A blank ends the token, and parts divided by " +" are joined later by ReadValue.
    void ReadString() {
        std::string out;
        for (;;) {
            if (FPos >= FText.size())
                break;
            const char c = FText[FPos];
            if (c == '\'') {
                ++FPos;
                for (;;) {
                    // A quoted run may not cross a line break, so a missing quote is reported on
                    // its own line instead of swallowing the text below.
                    if (FPos >= FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r')
                        FailAt(text::kUnterminatedString, FLine);
                    if (FText[FPos] == '\'') {
                        // Two quotes in a row stand for one quote inside the string; a single one
                        // closes the run.
                        if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
                            out.push_back('\'');
                            FPos += 2;
                            continue;
                        }
                        ++FPos;
                        break;
                    }
                    out.push_back(FText[FPos++]);
                }
            } else if (c == '#') {
                ++FPos;
                std::uint32_t code = 0;
                bool any = false;
                if (FPos < FText.size() && FText[FPos] == '$') {
                    ++FPos;
                    while (FPos < FText.size() && IsHex(static_cast<unsigned char>(FText[FPos]))) {
                        code = code * 16 +
                               static_cast<std::uint32_t>(HexVal(static_cast<unsigned char>(FText[FPos++])));
                        any = true;
                        // Checked after each digit, so the accumulator stays small: at most 0xFFFF
                        // * 16 + 15 before the text is refused, which fits in 32 bits however many
                        // digits follow.
                        if (code > 0xFFFF)
                            FailAt(text::kInvalidString, FLine);
                    }
                } else {
                    while (FPos < FText.size() && IsDigit(static_cast<unsigned char>(FText[FPos]))) {
                        code = code * 10 + static_cast<std::uint32_t>(FText[FPos++] - '0');
                        any = true;
                        if (code > 0xFFFF)
                            FailAt(text::kInvalidString, FLine);
                    }
                }
                // A '#' or "#$" with no digit behind it is an error, not character 0.
                if (!any)
                    FailAt(text::kInvalidString, FLine);
                // Codes below 256 are taken as bytes of the 8-bit text directly; larger ones are
                // UTF-16 units and have to be converted.
                if (code < 256)
                    out.push_back(static_cast<char>(code));
                else
                    out += FromQString(QString(QChar(static_cast<char16_t>(code))));
            } else {
                break;
            }
        }
        FTok = TTok::tString;
        FTokText = std::move(out);
    }

    // Only finds the extent and the kind of the number; IntegerValue and FloatValue convert it
    // later. A decimal point, a complete exponent or a suffix letter makes it a float, so "12" is
    // an integer while "12s" and "1e5" are floats.
    void ReadNumber() {
        const std::size_t start = FPos;
        bool isFloat = false;
        if (FText[FPos] == '-' || FText[FPos] == '+')
            ++FPos;
        if (FPos < FText.size() && FText[FPos] == '$') {
            ++FPos;
            while (FPos < FText.size() && IsHex(static_cast<unsigned char>(FText[FPos])))
                ++FPos;
        } else {
            while (FPos < FText.size() && IsDigit(static_cast<unsigned char>(FText[FPos])))
                ++FPos;
            if (FPos < FText.size() && FText[FPos] == '.') {
                isFloat = true;
                ++FPos;
                while (FPos < FText.size() && IsDigit(static_cast<unsigned char>(FText[FPos])))
                    ++FPos;
            }
            if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
                // Looks ahead with p and moves FPos only once a digit is found. In "1e" or "1e+"
                // the number therefore ends before the 'e', which is left for the next token.
                std::size_t p = FPos + 1;
                if (p < FText.size() && (FText[p] == '-' || FText[p] == '+'))
                    ++p;
                if (p < FText.size() && IsDigit(static_cast<unsigned char>(FText[p]))) {
                    isFloat = true;
                    FPos = p;
                    while (FPos < FText.size() && IsDigit(static_cast<unsigned char>(FText[FPos])))
                        ++FPos;
                }
            }
        }
        FTokText.assign(FText.substr(start, FPos - start));
        FSuffix = TFloatSuffix::fsExtended;
        // Hex numbers take no suffix: 'c' and 'd' are hex digits there and have already been
        // consumed.
        if (FPos < FText.size() && FTokText.find('$') == std::string::npos) {
            // Bit 0x20 folds the case, so 'S' and 's' both select the single suffix. The letter is
            // skipped but not added to FTokText, which leaves plain digits for the conversion.
            switch (FText[FPos] | 0x20) {
            case 's':
                FSuffix = TFloatSuffix::fsSingle;
                break;
            case 'c':
                FSuffix = TFloatSuffix::fsCurrency;
                break;
            case 'd':
                FSuffix = TFloatSuffix::fsDate;
                break;
            default:
                break;
            }
            if (FSuffix != TFloatSuffix::fsExtended) {
                isFloat = true;
                ++FPos;
            }
        }
        FTok = isFloat ? TTok::tFloat : TTok::tInteger;
    }

    bool IsChar(char c) const { return FTok == TTok::tChar && FTokText[0] == c; }
    bool IsSymbol(const char* s) const { return FTok == TTok::tSymbol && SameText(FTokText, s); }
    // Checks the current token and moves past it; on a mismatch nothing is consumed and the error
    // carries the line of the unexpected token.
    void Expect(char c) {
        if (!IsChar(c)) {
            const std::string what(1, c);
            Fail(Format(text::kCharExpected, {what}).c_str());
        }
        Next();
    }
    std::string ExpectSymbol() {
        if (FTok != TTok::tSymbol)
            Fail(text::kIdentifierExpected);
        std::string s = FTokText;
        Next();
        return s;
    }
    // Converts the current tInteger token without consuming it, so the caller has to call Next
    // afterwards. Sign and '$' are stripped first, and the magnitude is read as unsigned to cover
    // full 64-bit patterns.
    std::int64_t IntegerValue() const {
        std::string_view t = FTokText;
        bool neg = false;
        if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
            neg = t[0] == '-';
            t.remove_prefix(1);
        }
        std::uint64_t v = 0;
        int base = 10;
        if (!t.empty() && t[0] == '$') {
            base = 16;
            t.remove_prefix(1);
        }
        if (t.empty())
            Fail(text::kNumberExpected);
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v, base);
        // A magnitude that needs more than 64 bits comes back as an error code here; the
        // sign-dependent limits are tested further down.
        if (r.ec != std::errc() || r.ptr != t.data() + t.size())
            Fail(text::kParseInvalidInteger);
        // Hex values are the bit pattern of a 32- or 64-bit integer, as the class library reads them.
        if (base == 16) {
            // Up to 32 bits the pattern is sign-extended from 32: $FFFFFFFF is -1 and $80000000 is
            // -2147483648, whereas $100000000 is 4294967296.
            std::int64_t s = v <= 0xFFFFFFFFu ? static_cast<std::int32_t>(static_cast<std::uint32_t>(v))
                                              : static_cast<std::int64_t>(v);
            // Negated in unsigned arithmetic, because negating the smallest 64-bit integer
            // directly would overflow.
            return neg ? static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(s)) : s;
        }
        if (neg) {
            // The negative side reaches one further than the positive one: -9223372036854775808 is
            // accepted, and its magnitude is max + 1.
            if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1)
                Fail(text::kParseInvalidInteger);
            return static_cast<std::int64_t>(0 - v);
        }
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            Fail(text::kParseInvalidInteger);
        return static_cast<std::int64_t>(v);
    }
    // Needs a current tFloat token, because FSuffix describes the number lexed last. Like
    // IntegerValue it leaves the token in place.
    double FloatValue() const {
        const auto v = ServerTextToFloat(FTokText);
        if (!v || (FSuffix == TFloatSuffix::fsSingle && !FitsSingle(*v)))
            Fail(text::kInvalidPropertyValue);
        return *v;
    }

    // End of an element: after its last token, the blanks up to and including one line break.
    std::size_t SliceEnd() const {
        std::size_t p = FPrevEnd;
        while (p < FText.size() && (FText[p] == ' ' || FText[p] == '\t'))
            ++p;
        if (p >= FText.size())
            return p;
        if (FText[p] == '\r')
            return p + 1 < FText.size() && FText[p + 1] == '\n' ? p + 2 : p + 1;
        if (FText[p] == '\n')
            return p + 1;
        return FPrevEnd;
    }
    // Must be called once the element's last token has been passed by Next, and in text order,
    // since each slice begins where the previous one stopped. The very first slice also picks up
    // any blanks at the start of the text.
    std::string TakeSlice() {
        const std::size_t end = SliceEnd();
        std::string s(FText.substr(FSliceStart, end - FSliceStart));
        FSliceStart = end;
        return s;
    }

    // Depth 200 is still accepted and the next level fails. Enter and Leave must be paired on
    // normal return; after a failure the count no longer matters, as the exception abandons the
    // parse.
    void Enter() {
        if (++FDepth > kMaxDepth)
            Fail(text::kTooDeep);
    }
    void Leave() { --FDepth; }

    // ---- grammar ----
    std::unique_ptr<TDesignObject> ReadObject(int depth) {
        Enter();
        const int line = FTokLine;
        TDesignObjectKind kind;
        if (IsSymbol("object"))
            kind = TDesignObjectKind::okObject;
        else if (IsSymbol("inherited"))
            kind = TDesignObjectKind::okInherited;
        else if (IsSymbol("inline"))
            kind = TDesignObjectKind::okInline;
        else
            Fail(text::kObjectExpected);
        Next();
        std::string name = ExpectSymbol();
        std::string className;
        // With a colon the first identifier is the name and the second the class. Without one the
        // single identifier is the class and the object stays unnamed.
        if (IsChar(':')) {
            Next();
            className = ExpectSymbol();
        } else {
            className = std::move(name);
            name.clear();
        }
        auto obj = std::make_unique<TDesignObject>(className, name);
        obj->SetKind(kind);
        if (IsChar('[')) {
            Next();
            if (FTok != TTok::tInteger)
                Fail(text::kNumberExpected);
            obj->SetChildPos(IntegerValue());
            Next();
            Expect(']');
        }
        // Cut here because the header's last token has just been passed; any later and the first
        // property would fall into the header slice.
        obj->MutableRaw().Header = TakeSlice();
        obj->MutableRaw().Depth = depth;
        obj->MutableRaw().Line = line;
        // Properties come before children: the first nested object ends this loop, and after it
        // only further objects or "end" are accepted. A property there fails in ReadObject.
        while (!IsSymbol("end") && !IsSymbol("object") && !IsSymbol("inherited") && !IsSymbol("inline")) {
            if (FTok == TTok::tEOF)
                Fail(Format(text::kCharExpected, {std::string("end")}).c_str());
            obj->MutableProperties().push_back(ReadProperty(depth + 1, className, {}));
        }
        while (!IsSymbol("end")) {
            if (FTok == TTok::tEOF)
                Fail(Format(text::kCharExpected, {std::string("end")}).c_str());
            obj->AddChild(ReadObject(depth + 1));
        }
        Next();
        obj->MutableRaw().End = TakeSlice();
        Leave();
        return obj;
    }

    // A depth of -1 marks a property inside a collection item. It gets no slice, so its text
    // remains part of the slice of the property that owns the collection.
    TDesignProperty ReadProperty(int depth, const std::string& objectClass, const std::string& itemOf) {
        TDesignProperty p;
        p.Line = FTokLine;
        p.Name = ExpectSymbol();
        Expect('=');
        p.Value = ReadValue();
        // Item properties arrive with an empty class and skip this step; the property that owns
        // the collection classifies them below, once its own name is known.
        if (p.Value.Kind == TDesignValueKind::vkIdent && FClassifier && !objectClass.empty()) {
            const auto kind = FClassifier(TIdentContext{objectClass, itemOf, p.Name});
            // Answers other than a reference or a method are ignored and the value stays a plain
            // identifier.
            if (kind == TDesignValueKind::vkReference || kind == TDesignValueKind::vkMethod)
                p.Value.Kind = kind;
        }
        if (p.Value.Kind == TDesignValueKind::vkCollection && !objectClass.empty()) {
            // Item properties: classified against the collection property; their text stays with p.
            for (auto& item : p.Value.Items)
                for (auto& ip : item.Properties)
                    if (ip.Value.Kind == TDesignValueKind::vkIdent && FClassifier) {
                        const auto kind = FClassifier(TIdentContext{objectClass, p.Name, ip.Name});
                        if (kind == TDesignValueKind::vkReference || kind == TDesignValueKind::vkMethod)
                            ip.Value.Kind = kind;
                    }
        }
        if (depth >= 0) {
            p.Raw = TakeSlice();
            p.RawDepth = depth;
        }
        return p;
    }

    // Simple values return from the first switch. Only bracketed ones go on to Enter and Leave, so
    // a long run of plain values does not touch the depth count.
    TDesignValue ReadValue() {
        TDesignValue v;
        switch (FTok) {
        case TTok::tInteger:
            v = TDesignValue::FromInteger(IntegerValue());
            Next();
            return v;
        case TTok::tFloat:
            v = TDesignValue::FromFloat(FloatValue(), FSuffix);
            Next();
            return v;
        case TTok::tString: {
            std::string s = FTokText;
            Next();
            // Rebuilds a string that was split over lines: 'ab' + 'cd' gives abcd. A '+' must be
            // followed by another string part.
            while (IsChar('+')) {
                Next();
                if (FTok != TTok::tString)
                    Fail(text::kStringExpected);
                s += FTokText;
                Next();
            }
            return TDesignValue::FromString(std::move(s));
        }
        case TTok::tSymbol:
            v = TDesignValue::FromIdent(FTokText);
            Next();
            return v;
        case TTok::tChar:
            break;
        case TTok::tEOF:
            Fail(text::kInvalidPropertyValue);
        }
        Enter();
        switch (FTokText[0]) {
        case '[': {
            Next();
            std::vector<std::string> elems;
            if (!IsChar(']')) {
                for (;;) {
                    // Elements are kept as source text, numbers included. After a comma an element
                    // is required, so "[a,]" is refused while "[]" is an empty set.
                    if (FTok != TTok::tSymbol && FTok != TTok::tInteger)
                        Fail(text::kIdentifierExpected);
                    elems.push_back(FTokText);
                    Next();
                    if (IsChar(']'))
                        break;
                    Expect(',');
                }
            }
            Next();
            v = TDesignValue::FromSet(std::move(elems));
            break;
        }
        case '(': {
            Next();
            v.Kind = TDesignValueKind::vkList;
            // List values stand next to each other with only blanks between them; there is no
            // separator.
            while (!IsChar(')')) {
                if (FTok == TTok::tEOF)
                    Fail(Format(text::kCharExpected, {std::string(")")}).c_str());
                v.List.push_back(ReadValue());
            }
            Next();
            break;
        }
        case '<': {
            Next();
            v.Kind = TDesignValueKind::vkCollection;
            while (!IsChar('>')) {
                if (!IsSymbol("item"))
                    Fail(Format(text::kCharExpected, {std::string("item")}).c_str());
                Next();
                TDesignCollectionItem item;
                if (IsChar('[')) {
                    Next();
                    if (FTok != TTok::tInteger)
                        Fail(text::kNumberExpected);
                    item.Index = IntegerValue();
                    Next();
                    Expect(']');
                }
                while (!IsSymbol("end")) {
                    if (FTok == TTok::tEOF)
                        Fail(Format(text::kCharExpected, {std::string("end")}).c_str());
                    item.Properties.push_back(ReadProperty(-1, {}, {}));
                }
                Next();
                v.Items.push_back(std::move(item));
            }
            Next();
            break;
        }
        case '{':
            // Relies on FPos standing directly behind '{', which holds because '{' is still the
            // current token. Calling Next first would lex the hex digits as symbols and numbers.
            // The Next after it loads the token behind '}'.
            v = TDesignValue::FromBinary(ReadBinary());
            Next();
            break;
        default:
            Fail(text::kInvalidPropertyValue);
        }
        Leave();
        return v;
    }

    // The hex digits after "{" up to "}"; blanks and line breaks between them are allowed.
    std::string ReadBinary() {
        std::string bytes;
        // High digit waiting for its partner, or -1 when none is. It survives blanks, so a pair
        // may be split by a line break. "4A" stores 4 and then pushes 4 * 16 + 10 = 74.
        int half = -1;
        for (;;) {
            SkipBlanks();
            if (FPos >= FText.size())
                FailAt(text::kInvalidBinary, FLine);
            const auto c = static_cast<unsigned char>(FText[FPos]);
            if (c == '}') {
                // An odd number of digits leaves half a byte over and is refused.
                if (half >= 0)
                    FailAt(text::kInvalidBinary, FLine);
                ++FPos;
                return bytes;
            }
            if (!IsHex(c))
                FailAt(text::kInvalidBinary, FLine);
            if (half < 0) {
                half = HexVal(c);
            } else {
                bytes.push_back(static_cast<char>(half * 16 + HexVal(c)));
                half = -1;
            }
            ++FPos;
        }
    }

    std::string_view FText;
    const TIdentClassifier& FClassifier;
    std::size_t FPos = 0;
    int FLine = 1;
    TTok FTok = TTok::tEOF;
    std::string FTokText;
    // Meaningful only while FTok is tFloat; other tokens leave an older value in it.
    TFloatSuffix FSuffix = TFloatSuffix::fsExtended;
    // Line where the current token starts, or of the last real token at the end of the text.
    int FTokLine = 1;
    // Offset just past the token before the current one.
    std::size_t FPrevEnd = 0;
    // Offset of the first byte not yet handed to a slice; FText before it already belongs to some
    // element.
    std::size_t FSliceStart = 0;
    int FDepth = 0;
};

} // namespace

std::unique_ptr<TDesign> TDesignTextReader::Read(std::string_view text) const {
    // The parser refers to this reader's classifier and to the caller's text, both of which live
    // through the call. Its state is local, so Read leaves the reader unchanged.
    TParser parser(text, FClassifier);
    return parser.ReadDesign();
}

std::unique_ptr<TDesign> ReadDesignText(std::string_view text, TIdentClassifier classifier) {
    // The temporary reader owns the classifier until the full expression ends, which covers the
    // whole parse.
    return TDesignTextReader(std::move(classifier)).Read(text);
}

// ---------------------------------------------------------------------------------------------
// Writer

namespace {

// Counted in bytes of the string value, not in written columns: quotes, # codes and indentation
// come on top.
constexpr std::size_t kStringLineLength = 64;
// Two digits per byte, so a full line holds 64 hex digits.
constexpr std::size_t kBytesPerLine = 32;

// Appends everything to Out. Value writes no line break after itself, which lets it nest inside
// lists and collections; Property and Object finish their own lines.
class TWriter {
public:
    explicit TWriter(std::string lineBreak) : FLineBreak(std::move(lineBreak)) {}

    std::string Out;

    void Indent(int level) { Out.append(static_cast<std::size_t>(level) * 2, ' '); }
    void NewLine(int level) {
        Out += FLineBreak;
        Indent(level);
    }

    // Printable runs go in quotes, while control characters and the quote itself become # codes,
    // so the result has no doubled quotes. A value of 100 letters starts on a new line as 64
    // quoted letters and " +", then 36 more on the next line.
    void String(const std::string& s, int nesting) {
        const std::size_t n = s.size();
        if (n == 0) {
            Out += "''";
            return;
        }
        const int level = nesting + 1;
        if (n > kStringLineLength)
            NewLine(level);
        std::size_t i = 0;
        // Index of the first byte on the current output line; i - k is how much of the value that
        // line holds.
        std::size_t k = 0;
        while (i < n) {
            bool lineBreak = false;
            const auto c = static_cast<unsigned char>(s[i]);
            if (c >= ' ' && c != '\'') {
                const std::size_t j = i;
                // The first byte is already known to be printable, so the loop takes at least one
                // and i always advances.
                do {
                    ++i;
                } while (i < n && static_cast<unsigned char>(s[i]) >= ' ' && s[i] != '\'' &&
                         i - k < kStringLineLength);
                if (i - k >= kStringLineLength)
                    lineBreak = true;
                Out += '\'';
                Out.append(s, j, i - j);
                Out += '\'';
            } else {
                Out += '#';
                Out += std::to_string(c);
                ++i;
                if (i - k >= kStringLineLength)
                    lineBreak = true;
            }
            // No " +" after the last part: a value of exactly 64 bytes reaches the limit but has
            // nothing left to continue with.
            if (lineBreak && i < n) {
                Out += " +";
                NewLine(level);
                k = i;
            }
        }
    }

    void Value(const TDesignValue& v, int nesting) {
        switch (v.Kind) {
        case TDesignValueKind::vkInteger:
            Out += std::to_string(v.Integer);
            break;
        case TDesignValueKind::vkFloat:
            Out += FormatDesignFloat(v.Float, v.Suffix);
            break;
        case TDesignValueKind::vkString:
            String(v.Text, nesting);
            break;
        case TDesignValueKind::vkIdent:
        case TDesignValueKind::vkReference:
        case TDesignValueKind::vkMethod:
            Out += v.Text;
            break;
        case TDesignValueKind::vkSet:
            Out += '[';
            for (std::size_t i = 0; i < v.Set.size(); ++i) {
                if (i)
                    Out += ", ";
                Out += v.Set[i];
            }
            Out += ']';
            break;
        case TDesignValueKind::vkList:
            Out += '(';
            for (const auto& item : v.List) {
                // Each item gets its own line one level deeper, but the closing bracket stays
                // behind the last one. An empty list is thus "()", and collections and binary data
                // follow the same pattern.
                NewLine(nesting + 1);
                Value(item, nesting + 1);
            }
            Out += ')';
            break;
        case TDesignValueKind::vkCollection:
            Out += '<';
            for (const auto& item : v.Items) {
                NewLine(nesting + 1);
                Out += "item";
                if (item.Index) {
                    Out += " [";
                    Out += std::to_string(*item.Index);
                    Out += ']';
                }
                // Written directly instead of through Property, since the reader stores no slice
                // for item properties and the final line break belongs to the enclosing property.
                for (const auto& p : item.Properties) {
                    NewLine(nesting + 2);
                    Out += p.Name;
                    Out += " = ";
                    Value(p.Value, nesting + 2);
                }
                NewLine(nesting + 1);
                Out += "end";
            }
            Out += '>';
            break;
        case TDesignValueKind::vkBinary: {
            static const char* hex = "0123456789ABCDEF";
            Out += '{';
            for (std::size_t i = 0; i < v.Text.size(); i += kBytesPerLine) {
                NewLine(nesting + 1);
                const std::size_t end = std::min(v.Text.size(), i + kBytesPerLine);
                for (std::size_t j = i; j < end; ++j) {
                    const auto b = static_cast<unsigned char>(v.Text[j]);
                    Out += hex[b >> 4];
                    Out += hex[b & 15];
                }
            }
            Out += '}';
            break;
        }
        }
    }

    void Property(const TDesignProperty& p, int depth) {
        // The slice already holds its indentation and, where the text had one, its line break. At
        // another depth that indentation would be wrong, so a property moved to a new level is
        // written afresh.
        if (!p.Raw.empty() && p.RawDepth == depth) {
            Out += p.Raw;
            return;
        }
        Indent(depth);
        Out += p.Name;
        Out += " = ";
        Value(p.Value, depth);
        Out += FLineBreak;
    }

    void Object(const TDesignObject& o, int depth) {
        const auto& raw = o.Raw();
        // Header and "end" are tested separately, so a rewritten header can still be followed by
        // the original "end" line. Properties and children decide for themselves as well.
        if (!raw.Header.empty() && raw.Depth == depth) {
            Out += raw.Header;
        } else {
            Indent(depth);
            switch (o.Kind()) {
            case TDesignObjectKind::okObject:
                Out += "object ";
                break;
            case TDesignObjectKind::okInherited:
                Out += "inherited ";
                break;
            case TDesignObjectKind::okInline:
                Out += "inline ";
                break;
            }
            if (!o.Name().empty()) {
                Out += o.Name();
                Out += ": ";
            }
            Out += o.ClassName();
            if (o.ChildPos()) {
                Out += " [";
                Out += std::to_string(*o.ChildPos());
                Out += ']';
            }
            Out += FLineBreak;
        }
        for (const auto& p : o.Properties())
            Property(p, depth + 1);
        for (std::size_t i = 0; i < o.ChildCount(); ++i)
            Object(*o.Child(i), depth + 1);
        if (!raw.End.empty() && raw.Depth == depth) {
            Out += raw.End;
        } else {
            Indent(depth);
            Out += "end";
            Out += FLineBreak;
        }
    }

private:
    std::string FLineBreak;
};

} // namespace

namespace {

// Extended values: 16 significant digits in fixed notation with 18 decimals; scientific when the whole
// part has more digits than that.
std::string ExtendedText(double value) {
    // Also the longest whole part that fixed notation can show: from 10^16 on, zeros would have to
    // be made up for digits that are not known.
    constexpr int kPrecision = 16;
    constexpr std::size_t kDecimals = 18;
    const TDecimalDigits d = DecimalDigits(std::fabs(value), kPrecision);
    if (value != 0 && d.Exponent >= kPrecision)
        return FloatToGeneralText(value, kPrecision);
    std::string whole;
    std::string frac;
    if (value == 0) {
        whole = "0";
    } else if (d.Exponent < 0) {
        whole = "0";
        // Exponent is the power of ten of the first digit. For 0.05 it is -2, so one zero goes
        // before the digits: "0" + "5..." after the point.
        frac = std::string(static_cast<std::size_t>(-d.Exponent - 1), '0') + d.Digits;
    } else {
        // For 12.5 the exponent is 1, so two digits form the whole part. The split relies on
        // Digits holding at least Exponent + 1 characters.
        const auto wholeLen = static_cast<std::size_t>(d.Exponent + 1);
        whole = d.Digits.substr(0, wholeLen);
        frac = d.Digits.substr(wholeLen);
    }
    if (frac.size() > kDecimals) {
        // Round the digits past the last decimal, carrying into the whole part.
        const bool up = frac[kDecimals] >= '5';
        frac.resize(kDecimals);
        if (up) {
            std::string all = whole + frac;
            int i = static_cast<int>(all.size()) - 1;
            // Nines turn to zero until a digit can take the carry: 0.0001999999999999999 has 19
            // decimals, the last one rounds up, and the result is 0.000200000000000000.
            while (i >= 0 && all[static_cast<std::size_t>(i)] == '9')
                all[static_cast<std::size_t>(i--)] = '0';
            if (i < 0)
                all.insert(all.begin(), '1');
            else
                ++all[static_cast<std::size_t>(i)];
            whole = all.substr(0, all.size() - kDecimals);
            frac = all.substr(all.size() - kDecimals);
        }
    }
    frac.resize(kDecimals, '0');
    // A negative value too small for 18 decimals, such as -1e-20, is left with only zeros and is
    // written without a minus sign.
    const bool zero = std::all_of(whole.begin(), whole.end(), [](char c) { return c == '0'; }) &&
                      std::all_of(frac.begin(), frac.end(), [](char c) { return c == '0'; });
    return (value < 0 && !zero ? "-" : "") + whole + "." + frac;
}

} // namespace

std::string FormatDesignFloat(double value, TFloatSuffix suffix) {
    switch (suffix) {
    case TFloatSuffix::fsExtended:
        return ExtendedText(value);
    case TFloatSuffix::fsSingle: {
        // A single keeps only its own precision; its value is written through the wider type. One
        // past the single range (made by code; the reader refuses them) is written as the largest.
        const double single =
            FitsSingle(value) ? value : std::copysign(std::numeric_limits<float>::max(), value);
        // The round trip through float exposes the rounding of a single: 0.1 becomes
        // 0.100000001490116 at 15 digits. The suffix letter makes ReadNumber choose the same type
        // again.
        return FloatToGeneralText(static_cast<double>(static_cast<float>(single)), 15) + "s";
    }
    case TFloatSuffix::fsCurrency:
        return FloatToGeneralText(value, 15) + "c";
    case TFloatSuffix::fsDate:
        return FloatToGeneralText(value, 15) + "d";
    }
    // Reached only with a suffix value outside the four cases above.
    return FloatToGeneralText(value, 15);
}

// Uses no stored slices, so it gives the canonical form even for a value that was read from text.
// Nesting is the level of the property's own line; continuation lines are indented one level more.
std::string CanonicalValueText(const TDesignValue& value, int nesting, const std::string& lineBreak) {
    TWriter w(lineBreak);
    w.Value(value, nesting);
    return w.Out;
}

std::string WriteDesignText(const TDesign& design) {
    TWriter w(design.LineBreak());
    // Depth 0 matches the depth ReadDesign gives the root. If nothing was changed since reading,
    // every slice is reused and the output equals the input byte for byte. A design without a root
    // yields just its trailer.
    if (design.Root())
        w.Object(*design.Root(), 0);
    w.Out += design.Trailer();
    return w.Out;
}

} // namespace fenrik
