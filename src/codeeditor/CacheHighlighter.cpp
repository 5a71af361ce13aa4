/*
 * Splits ObjectScript lines into coloured tokens by switching on the first character of each one.
 * Next sets tokenPos_ to run_, and a handler then moves run_ to the token's end and sets kind_.
 * What must outlast a token, such as whether a command may stand next or how deep an embedded
 * block is, lives in state_. A caller restores or resets that state, passes a line to SetLine,
 * steps with Next until GetEol, then keeps GetRange for the line below. Constant tables classify
 * characters and hold the reserved words, and the colour scheme maps token kinds to attributes.
 */
#include "codeeditor/CacheHighlighter.h"

#include "codeeditor/Strings.h"
#include "platform/CodePage.h"

#include <array>

namespace fenrik {
namespace {

using K = TCacheTokenKind;
using R = TCacheRange;

// Names the handler that Next runs for a token's first character. A new value needs both a branch
// in TCharTables and a case in Next.
enum class TProc : std::uint8_t {
    EndOfLine,
    Blanks,
    LineFeed,
    CarriageReturn,
    String,
    Directive,
    Function,
    Word,
    Embedded,
    Comment,
    Number,
    Indirect,
    Global,
    Unknown,
    Symbol,
};

// Character classes for codes 0 to 127, computed at compile time so that a test during the scan is
// one array read. The arrays end at 127, so the helpers below compare with 128 before they index.
struct TCharTables {
    std::array<TProc, 128> proc{};
    std::array<std::uint8_t, 128> letter{};
    std::array<bool, 128> ident{};
    std::array<bool, 128> keyword{};
    std::array<bool, 128> blank{};

    constexpr TCharTables() {
        for (int c = 0; c < 128; ++c) {
            const bool upper = c >= 'A' && c <= 'Z';
            const bool lower = c >= 'a' && c <= 'z';
            const bool digit = c >= '0' && c <= '9';
            letter[c] = upper ? std::uint8_t(c - 'A' + 1) : lower ? std::uint8_t(c - 'a' + 1) : 0;
            // '%' belongs to identifiers but not to keyword characters, while '$', '&' and '^' are
            // the reverse. LookupKeyword therefore takes '&sql' or '$length' whole and takes
            // nothing at a word that starts with '%'.
            ident[c] = upper || lower || digit || c == '%';
            keyword[c] = upper || lower || digit || c == '$' || c == '&' || c == '^';
            // NUL is left out so that a run of blanks stops at the line's terminator, and LF and
            // CR because they have their own handlers. Tabs and other low control codes count as
            // blanks.
            blank[c] = (c >= 1 && c <= 32) && c != 10 && c != 13;

            // The fallback for operators and punctuation without a branch below, such as '=', '('
            // and ','.
            TProc p = TProc::Symbol;
            if (c == 0)
                p = TProc::EndOfLine;
            else if (c == 10)
                p = TProc::LineFeed;
            else if (c == 13)
                p = TProc::CarriageReturn;
            else if (blank[c])
                p = TProc::Blanks;
            else if (c == '"')
                p = TProc::String;
            else if (c == '#')
                p = TProc::Directive;
            else if (c == '$')
                p = TProc::Function;
            else if (c == '%' || upper || lower)
                p = TProc::Word;
            else if (c == '&')
                p = TProc::Embedded;
            else if (c == '/' || c == ';')
                p = TProc::Comment;
            else if (digit)
                p = TProc::Number;
            else if (c == '@')
                p = TProc::Indirect;
            else if (c == '^')
                p = TProc::Global;
            else if (c == '`' || c >= 123)
                p = TProc::Unknown;
            proc[c] = p;
        }
    }
};

constexpr TCharTables kTables;

inline bool IsIdent(char16_t c) {
    return c < 128 && kTables.ident[c];
}
inline bool IsKeywordChar(char16_t c) {
    return c < 128 && kTables.keyword[c];
}
inline bool IsBlank(char16_t c) {
    return c < 128 && kTables.blank[c];
}
inline int LetterValue(char16_t c) {
    return c < 128 ? kTables.letter[c] : 0;
}

// One more than the largest letter sum in the tables below: '$zprevious' adds up to
// 26+16+18+5+22+9+15+21+19 = 151. TKeywordTable indexes its buckets without a check, so a new word
// with a bigger sum needs a larger count.
constexpr int kBucketCount = 152;

struct TKeyword {
    std::string_view text;
    K kind;
    R range; // the range a match sets (normal: none)
};

// Abbreviations and full names are separate entries because a match needs the exact length: both
// 's' and 'set' are listed.
constexpr std::string_view kCommands[] = {
    "b",         "break", "c",      "close",  "d",       "do", "e",       "else", "f",       "for",
    "g",         "goto",  "h",      "halt",   "hang",    "i",  "if",      "j",    "job",     "k",
    "kill",      "l",     "lock",   "m",      "merge",   "n",  "new",     "o",    "open",    "p",
    "print",     "q",     "quit",   "r",      "read",    "s",  "set",     "tc",   "tcommit", "tro",
    "trollback", "ts",    "tstart", "u",      "use",     "vi", "view",    "w",    "write",   "x",
    "xecute",    "zb",    "zbreak", "zi",     "zinsert", "zk", "zkill",   "zl",   "zload",   "zn",
    "znspace",   "zp",    "zprint", "zq",     "zquit",   "zr", "zremove", "zs",   "zsave",   "zsync",
    "ztrap",     "zw",    "zwrite", "zzdump",
};

// Stored with the leading '$', which LookupKeyword reads as part of the word. They are filed under
// tkKey like the commands, and FunctionProc turns that into tkFunction.
constexpr std::string_view kDollarNames[] = {
    "$a",          "$ascii",     "$c",        "$char",       "$d",          "$data",       "$device",
    "$e",          "$ec",        "$ecode",    "$es",         "$estack",     "$et",         "$etrap",
    "$extract",    "$f",         "$find",     "$fn",         "$fnumber",    "$g",          "$get",
    "$h",          "$horolog",   "$i",        "$in",         "$increment",  "$inumber",    "$io",
    "$j",          "$job",       "$justify",  "$k",          "$key",        "$l",          "$lb",
    "$ld",         "$length",    "$lf",       "$lg",         "$li",         "$list",       "$listbuild",
    "$listdata",   "$listfind",  "$listget",  "$listlength", "$ll",         "$n",          "$na",
    "$name",       "$next",      "$o",        "$order",      "$p",          "$piece",      "$principal",
    "$q",          "$ql",        "$qlength",  "$qs",         "$qsubscript", "$query",      "$quit",
    "$r",          "$random",    "$re",       "$reverse",    "$s",          "$select",     "$st",
    "$stack",      "$storage",   "$t",        "$test",       "$text",       "$tl",         "$tlevel",
    "$tr",         "$translate", "$vi",       "$view",       "$x",          "$y",          "$za",
    "$zabs",       "$zarccos",   "$zarcsin",  "$zarctan",    "$zb",         "$zbitand",    "$zbitcount",
    "$zbitfind",   "$zbitget",   "$zbitlen",  "$zbitnot",    "$zbitor",     "$zbitset",    "$zbitstr",
    "$zbitxor",    "$zboolean",  "$zc",       "$zchild",     "$zconvert",   "$zcos",       "$zcot",
    "$zcrc",       "$zcsc",      "$zcvt",     "$zcyc",       "$zdate",      "$zdateh",     "$zdatetime",
    "$zdatetimeh", "$ze",        "$zeof",     "$zerr",       "$zerror",     "$zexp",       "$zf",
    "$zh",         "$zhex",      "$zhorolog", "$zi",         "$zincr",      "$zincrement", "$zio",
    "$zis",        "$ziswide",   "$zjob",     "$zla",        "$zlascii",    "$zlc",        "$zlchar",
    "$zln",        "$zlog",      "$zmode",    "$zn",         "$zname",      "$znext",      "$znspace",
    "$zo",         "$zorder",    "$zp",       "$zparent",    "$zpi",        "$zpos",       "$zposition",
    "$zpower",     "$zprevious", "$zr",       "$zreference", "$zs",         "$zse",        "$zsearch",
    "$zsec",       "$zseek",     "$zsin",     "$zsort",      "$zsqr",       "$zstorage",   "$zstrip",
    "$zt",         "$ztan",      "$zth",      "$ztime",      "$ztimeh",     "$ztimestamp", "$ztrap",
    "$zts",        "$zu",        "$zutil",    "$zv",         "$zversion",   "$zw",         "$zwa",
    "$zwascii",    "$zwbp",      "$zwbpack",  "$zwbunp",     "$zwbunpack",  "$zwc",        "$zwchar",
    "$zwidth",     "$zwp",       "$zwpack",   "$zwunp",      "$zwunpack",   "$zz",         "$zzdec",
    "$zzenkaku",   "$zzhex",
};

// Adds up the letters' places in the alphabet, ignoring case; other characters add 0. 'set' gives
// 19 + 5 + 20 = 44. LookupKeyword computes the same sum while it reads, so the two must change
// together or words are sought in the wrong bucket.
int HashOf(std::string_view s) {
    int h = 0;
    for (char c : s)
        h += LetterValue(char16_t(c));
    return h;
}

// Reserved words grouped by HashOf. Different words can share a bucket: 'quit' and '$quit' both
// sum to 67, and their lengths tell them apart. The views point at string literals, which live as
// long as the program.
struct TKeywordTable {
    std::array<std::vector<TKeyword>, kBucketCount> buckets;
    TKeywordTable() {
        auto add = [this](std::string_view text, K kind, R range) {
            buckets[HashOf(text)].push_back({text, kind, range});
        };
        for (auto c : kCommands)
            add(c, K::tkKey, R::rsNormal);
        for (auto d : kDollarNames)
            add(d, K::tkKey, R::rsNormal);
        add("&sql", K::tkEmbeddedSqlOrHtml, R::rsEmbeddedSql);
        add("&html", K::tkEmbeddedSqlOrHtml, R::rsEmbeddedHtml);
    }
};

// Built on the first call and shared by all scanners after that. C++ guarantees a single
// initialization even when several threads arrive together.
const TKeywordTable& Keywords() {
    static const TKeywordTable table;
    return table;
}

// The largest depth that fits in 26 bits. Shifted left by 5 it fills bits 5 to 30 and leaves the
// sign bit clear.
constexpr int kDepthLimit = (1 << 26) - 1;

} // namespace

// Bits 0 to 2 hold the range, bit 3 the command position, bit 4 the first-bracket flag and the
// rest the depth. An SQL block at depth 2, with the command position set and its first bracket
// seen, packs to 1 + 8 + 0 + 64 = 73, and Unpack splits 73 into the same four values.
int TCacheScanState::Pack() const {
    const int depth = BracketDepth < 0 ? 0 : (BracketDepth > kDepthLimit ? kDepthLimit : BracketDepth);
    return int(Range) | (CommandPosition ? 8 : 0) | (FirstBracket ? 16 : 0) | (depth << 5);
}

TCacheScanState TCacheScanState::Unpack(int packed) {
    TCacheScanState s;
    const int range = packed & 7;
    // Three bits can also hold 5 to 7, which name no range, so those become rsNormal. Adding a
    // range means raising this limit.
    s.Range = range <= 4 ? TCacheRange(range) : TCacheRange::rsNormal;
    s.CommandPosition = (packed & 8) != 0;
    s.FirstBracket = (packed & 16) != 0;
    s.BracketDepth = (packed >> 5) & kDepthLimit;
    return s;
}

TCacheColorScheme::TCacheColorScheme() {
    ClassAttri = AddAttribute(text::kAttrClass);
    CommentAttri = AddAttribute(text::kAttrComment, fsItalic);
    FunctionAttri = AddAttribute(text::kAttrFunction);
    IdentifierAttri = AddAttribute(text::kAttrIdentifier);
    KeyAttri = AddAttribute(text::kAttrReservedWord, fsBold);
    NumberAttri = AddAttribute(text::kAttrNumber);
    PreprocesorAttri = AddAttribute(text::kAttrDirection);
    SpaceAttri = AddAttribute(text::kAttrSpace);
    StringAttri = AddAttribute(text::kAttrString);
    SymbolAttri = AddAttribute(text::kAttrSymbol);
    IndirectAttri = AddAttribute(text::kAttrIndirect);
    LabelAttri = AddAttribute(text::kAttrLabel);
    MacroAttri = AddAttribute(text::kAttrMacro);
    UserFunctionAttri = AddAttribute(text::kAttrUserFunctions);
    EmbededSQLandHTMLAttri = AddAttribute(text::kAttrEmbeddedSql);
    EmbededTextAttri = AddAttribute(text::kAttrEmbeddedText);
    GlobalOrRoutineAttri = AddAttribute(text::kAttrGlobalOrRoutine);
}

// Attributes not set here, such as those for reserved words and strings, keep the colours they
// had. Any new colour belongs between BeginUpdate and EndUpdate, which bracket the changes as one
// update.
void TCacheColorScheme::ApplyDefaultColors() {
    BeginUpdate();
    CommentAttri->SetForeground(RGBColor(128, 128, 128));
    CommentAttri->SetBackground(clWindow);
    FunctionAttri->SetForeground(RGBColor(0, 0, 255));
    IdentifierAttri->SetForeground(RGBColor(0, 128, 0));
    NumberAttri->SetForeground(RGBColor(128, 0, 0));
    PreprocesorAttri->SetForeground(RGBColor(128, 0, 0));
    MacroAttri->SetForeground(RGBColor(0, 0, 255));
    UserFunctionAttri->SetForeground(RGBColor(255, 0, 0));
    UserFunctionAttri->SetBackground(clWindow);
    EmbededSQLandHTMLAttri->SetForeground(RGBColor(128, 0, 128));
    EndUpdate();
}

// A switch and not an index, because tkNull has no attribute: from tkNumber on, the kinds run one
// ahead of the order in which the constructor adds attributes. Unknown characters share the
// identifier's attribute.
TSynHighlighterAttributes* TCacheColorScheme::AttributeOf(TCacheTokenKind kind) const {
    switch (kind) {
    case K::tkClass:
        return ClassAttri;
    case K::tkComment:
        return CommentAttri;
    case K::tkFunction:
        return FunctionAttri;
    case K::tkIdentifier:
    case K::tkUnknown:
        return IdentifierAttri;
    case K::tkKey:
        return KeyAttri;
    case K::tkNull:
        return nullptr;
    case K::tkNumber:
        return NumberAttri;
    case K::tkPreprocessor:
        return PreprocesorAttri;
    case K::tkSpace:
        return SpaceAttri;
    case K::tkString:
        return StringAttri;
    case K::tkSymbol:
        return SymbolAttri;
    case K::tkIndirect:
        return IndirectAttri;
    case K::tkLabel:
        return LabelAttri;
    case K::tkMacro:
        return MacroAttri;
    case K::tkUserFunction:
        return UserFunctionAttri;
    case K::tkEmbeddedSqlOrHtml:
        return EmbededSQLandHTMLAttri;
    case K::tkEmbeddedText:
        return EmbededTextAttri;
    case K::tkGlobalOrRoutine:
        return GlobalOrRoutineAttri;
    }
    return nullptr;
}

TSynCacheSyn::TSynCacheSyn() : TSynCacheSyn(std::make_shared<TCacheColorScheme>()) {}

// Asking for the table here builds it along with the first scanner and not in the middle of a
// line. The scheme is shared, not copied, and must not be null because the attribute getters
// dereference it.
TSynCacheSyn::TSynCacheSyn(std::shared_ptr<TCacheColorScheme> scheme) : scheme_(std::move(scheme)) {
    Keywords();
}

// Copies the text, so the caller's view may end after the call. A string_view promises no
// terminator; the copy in line_ supplies the NUL that stops the handlers.
void TSynCacheSyn::SetLine(std::u16string_view line, int lineNumber) {
    line_.assign(line.data(), line.size());
    StartLine(lineNumber);
}

// Leaves state_ alone, which is how a block opened on one line goes on into the next. To scan a
// line out of order, call SetRange or ResetRange first, because the first token is scanned right
// here and already depends on that state.
void TSynCacheSyn::StartLine(int lineNumber) {
    lineNumber_ = lineNumber;
    run_ = 0;
    Next();
}

// QString holds UTF-16, so token positions equal its own indexes.
void TSynCacheSyn::SetLine(const QString& line, int lineNumber) {
    SetLine(std::u16string_view(reinterpret_cast<const char16_t*>(line.utf16()), std::size_t(line.size())),
            lineNumber);
}

// Each token starts where the one before it ended, and the end of line is not stored. An empty
// line gives no tokens and leaves the range as it was.
std::vector<TCacheToken> TSynCacheSyn::TokenizeLine(std::u16string_view line) {
    std::vector<TCacheToken> tokens;
    SetLine(line, 0);
    while (!GetEol()) {
        tokens.push_back({kind_, tokenPos_, run_ - tokenPos_});
        Next();
    }
    return tokens;
}

TSynHighlighterAttributes* TSynCacheSyn::GetDefaultAttribute(int index) const {
    switch (index) {
    case 0:
        return scheme_->CommentAttri;
    case 2:
        return scheme_->KeyAttri;
    case 4:
        return scheme_->SpaceAttri;
    case 5:
        return scheme_->SymbolAttri;
    default:
        return nullptr;
    }
}

QString TSynCacheSyn::GetLanguageName() {
    return UiText(text::kCacheLanguageName);
}

QString TSynCacheSyn::DefaultFilter() {
    return UiText(text::kCacheDefaultFilter);
}

// Accepts '%' through IsIdent and adds '^', so a name such as '^%a' counts as one word here. The
// scanner itself is narrower: it hands letters above 127 to UnknownProc.
bool TSynCacheSyn::IsWordChar(char16_t c) {
    if (c < 128)
        return IsIdent(c) || c == '^';
    // The letters of the users' code page (А to я, Ё and ё) are word characters too.
    return (c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451;
}

// Sums letter values while reading keyword characters, then compares the word with the entries of
// that bucket. run_ stays past the characters even without a match, so a caller that wants a
// shorter token must move it back, as EmbeddedProc does. Matching '&sql' or '&html' also switches
// the range.
TCacheTokenKind TSynCacheSyn::LookupKeyword() {
    const int start = run_;
    int hash = 0;
    while (IsKeywordChar(At(run_))) {
        hash += LetterValue(At(run_));
        ++run_;
    }
    const int length = run_ - start;
    // A long word can sum past the table, as 'zzzzzz' does with 6 x 26 = 156, and must be turned
    // away before the index below.
    if (hash >= kBucketCount)
        return K::tkIdentifier;
    for (const TKeyword& kw : Keywords().buckets[hash]) {
        if (int(kw.text.size()) != length)
            continue;
        // Comparing letter values makes 'SET', 'Set' and 'set' equal without converting case.
        bool equal = true;
        for (int i = 0; i < length && equal; ++i)
            equal = LetterValue(char16_t(kw.text[i])) == LetterValue(At(start + i));
        if (equal) {
            if (kw.range != R::rsNormal)
                state_.Range = kw.range;
            return kw.kind;
        }
    }
    return K::tkIdentifier;
}

void TSynCacheSyn::SkipIdentChars() {
    while (IsIdent(At(run_)))
        ++run_;
}

void TSynCacheSyn::Next() {
    tokenPos_ = run_;
    const char16_t c = At(run_);
    // Tested before the range, so an open comment or embedded block still reports the end of line
    // and keeps its state for the next one. run_ does not move, so further calls give tkNull
    // again.
    if (c == 0) {
        kind_ = K::tkNull;
        return;
    }
    switch (state_.Range) {
    case R::rsEmbeddedSql:
    case R::rsEmbeddedHtml:
        EmbeddedContinuation();
        return;
    case R::rsBlockComment:
        CommentContinuation();
        return;
    default:
        break;
    }
    // Code units from 128 up lie outside the table and go to UnknownProc. rsAfterCommand is also
    // dispatched here, since it matters to BlanksProc and not to the choice of handler.
    switch (c < 128 ? kTables.proc[c] : TProc::Unknown) {
    case TProc::EndOfLine:
        kind_ = K::tkNull;
        break;
    case TProc::Blanks:
        BlanksProc();
        break;
    case TProc::LineFeed:
        LineFeedProc();
        break;
    case TProc::CarriageReturn:
        CarriageReturnProc();
        break;
    case TProc::String:
        StringProc();
        break;
    case TProc::Directive:
        DirectiveProc();
        break;
    case TProc::Function:
        FunctionProc();
        break;
    case TProc::Word:
        WordProc();
        break;
    case TProc::Embedded:
        EmbeddedProc();
        break;
    case TProc::Comment:
        CommentProc();
        break;
    case TProc::Number:
        NumberProc();
        break;
    case TProc::Indirect:
        IndirectProc();
        break;
    case TProc::Global:
        GlobalProc();
        break;
    case TProc::Unknown:
        UnknownProc();
        break;
    case TProc::Symbol:
        SymbolProc();
        break;
    }
}

// In ' set x=1 write x' the blank after 'set' finds rsAfterCommand and is single, so 'x' is an
// argument. By the blank after '1' the range is back to rsNormal, so 'write' is a command.
void TSynCacheSyn::BlanksProc() {
    kind_ = K::tkSpace;
    while (IsBlank(At(run_)))
        ++run_;
    // One blank after a command ends the command word and leaves its arguments; two mean the
    // command has no arguments and another command may follow.
    if (state_.Range == R::rsAfterCommand)
        state_.CommandPosition = run_ - tokenPos_ >= 2;
    else
        state_.CommandPosition = true;
}

// Touches no state, so a block comment goes on past the line feed when CommentContinuation calls
// this.
void TSynCacheSyn::LineFeedProc() {
    kind_ = K::tkSpace;
    ++run_;
}

void TSynCacheSyn::CarriageReturnProc() {
    kind_ = K::tkSpace;
    ++run_;
    if (At(run_) == 10)
        ++run_;
    state_.CommandPosition = true;
    state_.Range = R::rsNormal;
}

void TSynCacheSyn::StringProc() {
    kind_ = K::tkString;
    // An opening quote followed by a doubled quote: moving to the third one makes """a" a single
    // token of 5 characters. A doubled quote further in, as in "a""b", gives two adjacent string
    // tokens instead.
    if (At(run_ + 1) == '"' && At(run_ + 2) == '"')
        run_ += 2;
    // The body runs before the first test, so the quote at run_ is not taken for the closing one.
    // Without a closing quote the token stops at the line end.
    do {
        const char16_t c = At(run_);
        if (c == 0 || c == 10 || c == 13)
            break;
        ++run_;
    } while (At(run_) != '"');
    if (At(run_) == '"')
        ++run_;
    state_.Range = R::rsNormal;
}

void TSynCacheSyn::DirectiveProc() {
    if (At(run_ + 1) == '#') {
        kind_ = K::tkClass;
    } else {
        // A single '#' starts a directive only if nothing but blanks and '#' stands before it on
        // the line. In ' x#2' the 'x' makes it a one-character symbol.
        for (int i = 0; i < tokenPos_; ++i) {
            if (!IsBlank(At(i)) && At(i) != '#') {
                kind_ = K::tkSymbol;
                ++run_;
                return;
            }
        }
        kind_ = K::tkPreprocessor;
    }
    ++run_;
    while (At(run_) == '#' || IsIdent(At(run_)))
        ++run_;
    state_.Range = R::rsNormal;
}

void TSynCacheSyn::FunctionProc() {
    // Three dollars must be tested before two, because '$$$name' would pass the second test as
    // well.
    if (At(run_ + 1) == '$' && At(run_ + 2) == '$') {
        kind_ = K::tkMacro;
        run_ += 3;
    } else if (At(run_ + 1) == '$') {
        kind_ = K::tkUserFunction;
        run_ += 2;
    } else {
        const K found = LookupKeyword();
        kind_ = found == K::tkKey ? K::tkFunction : found;
    }
    while (IsIdent(At(run_)) || At(run_) == '$')
        ++run_;
    // Clearing rsAfterCommand marks the argument as begun, so the next blank allows a command
    // again. The same reset in StringProc and NumberProc has the same effect.
    state_.Range = R::rsNormal;
}

// Decides by column and command position. A word in column 0 is a label, a word where a command
// can stand is looked up, and the rest are identifiers.
void TSynCacheSyn::WordProc() {
    if (tokenPos_ == 0) {
        kind_ = K::tkLabel;
        state_.CommandPosition = true;
        state_.Range = R::rsNormal;
        SkipIdentChars();
        return;
    }
    // Needed when the line above ended with a command word: rsAfterCommand is then carried over,
    // and BlanksProc would take a single leading blank for the gap before an argument.
    if (tokenPos_ == 1)
        state_.CommandPosition = true;
    state_.Range = R::rsNormal;
    if (state_.CommandPosition) {
        kind_ = LookupKeyword();
        // Set for unlisted words too, and after the lookup, so that BlanksProc treats the blank
        // that follows in the same way.
        state_.Range = R::rsAfterCommand;
        if (kind_ != K::tkIdentifier) {
            // A reserved word has to end cleanly: 'set x' and 'set:x' keep the kind, while 'set('
            // becomes an identifier.
            const char16_t after = At(run_);
            if (!(after == 0 || after == 10 || after == 13 || after == ' ' || after == ':'))
                kind_ = K::tkIdentifier;
        }
        SkipIdentChars();
    } else {
        kind_ = K::tkIdentifier;
        SkipIdentChars();
        // In ' do run^util' this gives 'run' the user-function kind, and GlobalProc then takes
        // '^util'.
        if (At(run_) == '^')
            kind_ = K::tkUserFunction;
    }
}

// On a match the range is already switched, so the next call goes to EmbeddedContinuation. Depth
// starts at 1 for the opening bracket that has yet to be read, and FirstBracket records that it is
// still to come.
void TSynCacheSyn::EmbeddedProc() {
    const R range = state_.Range;
    if (LookupKeyword() == K::tkEmbeddedSqlOrHtml) {
        kind_ = K::tkEmbeddedSqlOrHtml;
        state_.BracketDepth = 1;
        state_.FirstBracket = true;
        return;
    }
    // The lookup has run past all the keyword characters. Going back to just after '&' makes it a
    // token by itself and leaves the rest to be scanned normally.
    state_.Range = range;
    run_ = tokenPos_ + 1;
    kind_ = K::tkSymbol;
}

void TSynCacheSyn::EmbeddedContinuation() {
    kind_ = K::tkEmbeddedSqlOrHtml;
    const bool sql = state_.Range == R::rsEmbeddedSql;
    const char16_t open = sql ? '(' : '<';
    const char16_t close = sql ? ')' : '>';
    // For '&sql(a(b))' the first '(' clears the flag with the depth at 1, the second raises it to
    // 2, and the two ')' bring it to 0, which ends the block. If the line ends first, the depth
    // stays in state_ for the next line.
    while (At(run_) != 0 && state_.BracketDepth != 0) {
        const char16_t c = At(run_);
        if (c == open) {
            // The marker already counted the bracket that opens the block.
            if (state_.FirstBracket)
                state_.FirstBracket = false;
            else
                ++state_.BracketDepth;
        } else if (c == close) {
            --state_.BracketDepth;
        }
        ++run_;
    }
    if (state_.BracketDepth == 0)
        state_.Range = R::rsNormal;
}

void TSynCacheSyn::CommentProc() {
    const char16_t c = At(run_);
    const char16_t next = At(run_ + 1);
    if (c == ';' || next == '/') {
        kind_ = K::tkComment;
        while (At(run_) != 0 && At(run_) != 10 && At(run_) != 13)
            ++run_;
        return;
    }
    if (next == '*') {
        kind_ = K::tkComment;
        state_.Range = R::rsBlockComment;
        run_ += 2;
        CommentContinuation();
        return;
    }
    kind_ = K::tkEmbeddedText;
    ++run_;
}

// A line end at the start of a token must be taken by its own handler. The loop below stops in
// front of line ends, so it would return an empty token there and the scan would not advance.
void TSynCacheSyn::CommentContinuation() {
    const char16_t first = At(run_);
    if (run_ == tokenPos_ && first == 10) {
        LineFeedProc();
        return;
    }
    if (run_ == tokenPos_ && first == 13) {
        CarriageReturnProc();
        return;
    }
    kind_ = K::tkComment;
    while (true) {
        const char16_t c = At(run_);
        if (c == 0 || c == 10 || c == 13)
            return;
        if (c == '*' && At(run_ + 1) == '/') {
            run_ += 2;
            // Whatever follows on the line is scanned normally.
            state_.Range = R::rsNormal;
            return;
        }
        ++run_;
    }
}

void TSynCacheSyn::NumberProc() {
    // A number in the first column is a label together with any identifier characters attached to
    // it, so '10a' is one token.
    if (tokenPos_ == 0) {
        kind_ = K::tkLabel;
        SkipIdentChars();
        state_.CommandPosition = false;
        return;
    }
    kind_ = K::tkNumber;
    while (true) {
        const char16_t c = At(run_);
        const bool part = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E';
        // Two dots in a row end the number: '1..x' gives '1' and leaves both dots, while '1.5E3'
        // stays whole.
        if (!part || (c == '.' && At(run_ + 1) == '.'))
            break;
        ++run_;
    }
    state_.Range = R::rsNormal;
}

void TSynCacheSyn::IndirectProc() {
    kind_ = K::tkIndirect;
    ++run_;
    SkipIdentChars();
    state_.Range = R::rsNormal;
}

// '%' is an identifier character and '.' is not, so '^%a.b' gives '^%a', then '.', then 'b'.
void TSynCacheSyn::GlobalProc() {
    kind_ = K::tkGlobalOrRoutine;
    ++run_;
    SkipIdentChars();
    state_.Range = R::rsNormal;
}

// Clears the command position as well, so in 'x=set' the word after '=' is an identifier.
void TSynCacheSyn::SymbolProc() {
    kind_ = K::tkSymbol;
    ++run_;
    state_.CommandPosition = false;
    state_.Range = R::rsNormal;
}

// Changes no state, so '{' and '}', which the table sends here, leave the command position as they
// found it.
void TSynCacheSyn::UnknownProc() {
    kind_ = K::tkUnknown;
    // A character outside the basic plane is one token, not two halves.
    if (At(run_) >= 0xD800 && At(run_) <= 0xDBFF && At(run_ + 1) >= 0xDC00 && At(run_ + 1) <= 0xDFFF)
        ++run_;
    ++run_;
}

} // namespace fenrik
