#pragma once
// The ObjectScript scanner: splits one line at a time into tokens for colouring. A word counts
// as a command only where a command can stand, so the scanner carries a command position and,
// for embedded SQL and HTML blocks, a bracket depth from line to line.

#include "codeeditor/ColorScheme.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

enum class TCacheTokenKind : std::uint8_t {
    tkClass = 0,
    tkComment = 1,
    tkFunction = 2,
    tkIdentifier = 3,
    tkKey = 4,
    tkNull = 5, // end of line
    tkNumber = 6,
    tkPreprocessor = 7,
    tkSpace = 8,
    tkString = 9,
    tkSymbol = 10,
    tkIndirect = 11,
    tkLabel = 12,
    tkMacro = 13,
    tkUserFunction = 14,
    tkEmbeddedSqlOrHtml = 15,
    tkEmbeddedText = 16,
    tkGlobalOrRoutine = 17,
    tkUnknown = 18,
};
inline constexpr int kCacheTokenKindCount = 19;

enum class TCacheRange : std::uint8_t {
    rsNormal = 0,
    rsEmbeddedSql = 1,
    rsEmbeddedHtml = 2,
    rsAfterCommand = 3, // just after a word in command position
    rsBlockComment = 4,
};

// Everything the scanner carries from the end of one line to the start of the next. Keeping all
// of it per line means a line scanned on its own colours exactly as in a scan from the top.
struct TCacheScanState {
    TCacheRange Range = TCacheRange::rsNormal;
    bool CommandPosition = false;
    bool FirstBracket = false;
    int BracketDepth = 0;

    // Packed into one int for per-line storage. The depth saturates far beyond any real text.
    int Pack() const;
    static TCacheScanState Unpack(int packed);
    bool operator==(const TCacheScanState&) const = default;
};

// The 17 attributes of the ObjectScript highlighter, shared by all editors that use it.
class TCacheColorScheme : public TColorScheme {
public:
    // The attributes with their styles and no colours.
    TCacheColorScheme();
    // The colours the main window gives its highlighter before any saved colours are loaded.
    void ApplyDefaultColors();

    TSynHighlighterAttributes* ClassAttri;
    TSynHighlighterAttributes* CommentAttri;
    TSynHighlighterAttributes* FunctionAttri;
    TSynHighlighterAttributes* IdentifierAttri;
    TSynHighlighterAttributes* KeyAttri;
    TSynHighlighterAttributes* NumberAttri;
    TSynHighlighterAttributes* PreprocesorAttri;
    TSynHighlighterAttributes* SpaceAttri;
    TSynHighlighterAttributes* StringAttri;
    TSynHighlighterAttributes* SymbolAttri;
    TSynHighlighterAttributes* IndirectAttri;
    TSynHighlighterAttributes* LabelAttri;
    TSynHighlighterAttributes* MacroAttri;
    TSynHighlighterAttributes* UserFunctionAttri;
    TSynHighlighterAttributes* EmbededSQLandHTMLAttri;
    TSynHighlighterAttributes* EmbededTextAttri;
    TSynHighlighterAttributes* GlobalOrRoutineAttri;

    // The attribute that colours a token kind; none for the end of line.
    TSynHighlighterAttributes* AttributeOf(TCacheTokenKind kind) const;
};

struct TCacheToken {
    TCacheTokenKind Kind;
    int Pos;
    int Length;
};

class TSynCacheSyn {
public:
    // With a scheme of its own (the constructor's styles, no colours).
    TSynCacheSyn();
    explicit TSynCacheSyn(std::shared_ptr<TCacheColorScheme> scheme);

    void ResetRange() { state_ = {}; }
    void SetRange(const TCacheScanState& state) { state_ = state; }
    TCacheScanState GetRange() const { return state_; }

    // Takes the text of one line (without its line end), positions at 0 and scans the first token.
    void SetLine(std::u16string_view line, int lineNumber);
    void SetLine(const QString& line, int lineNumber);
    // The same for a line written straight into the scanner's line buffer.
    std::u16string& LineBuffer() { return line_; }
    void StartLine(int lineNumber);

    bool GetEol() const { return kind_ == TCacheTokenKind::tkNull; }
    void Next();
    TCacheTokenKind GetTokenKind() const { return kind_; }
    int GetTokenPos() const { return tokenPos_; }
    int GetTokenLength() const { return run_ - tokenPos_; }
    std::u16string_view GetToken() const {
        return std::u16string_view(line_).substr(tokenPos_, run_ - tokenPos_);
    }
    TSynHighlighterAttributes* GetTokenAttribute() const { return scheme_->AttributeOf(kind_); }
    int GetLineNumber() const { return lineNumber_; }

    // By the editor's index: 0 comment, 2 keyword, 4 whitespace, 5 symbol; none otherwise.
    TSynHighlighterAttributes* GetDefaultAttribute(int index) const;
    static QString GetLanguageName();
    static QString DefaultFilter();
    // Word characters for selection and caret movement.
    static bool IsWordChar(char16_t c);

    TCacheColorScheme& Attributes() const { return *scheme_; }
    const std::shared_ptr<TCacheColorScheme>& Scheme() const { return scheme_; }

    // Scans one whole line from the current range; the range then holds the line's end state.
    std::vector<TCacheToken> TokenizeLine(std::u16string_view line);

private:
    char16_t At(int pos) const { return line_[pos]; }
    TCacheTokenKind LookupKeyword(); // at run_, moves run_ past the keyword characters
    void SkipIdentChars();

    void BlanksProc();
    void LineFeedProc();
    void CarriageReturnProc();
    void StringProc();
    void DirectiveProc();
    void FunctionProc();
    void WordProc();
    void EmbeddedProc();
    void CommentProc();
    void NumberProc();
    void IndirectProc();
    void GlobalProc();
    void SymbolProc();
    void UnknownProc();
    void EmbeddedContinuation();
    void CommentContinuation();

    std::shared_ptr<TCacheColorScheme> scheme_;
    std::u16string line_; // its terminating NUL ends the scan
    int lineNumber_ = 0;
    int run_ = 0;
    int tokenPos_ = 0;
    TCacheTokenKind kind_ = TCacheTokenKind::tkNull;
    TCacheScanState state_;
};

} // namespace fenrik
