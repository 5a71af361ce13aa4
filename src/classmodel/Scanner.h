#pragma once
// A table-driven tokenizer: the whole text in one pass into a list of tokens, each with its kind,
// its text and where it began. Which characters make identifiers, which stand alone as special
// tokens, the comment markers and the keywords are settings; the state machine is fixed. The CDL
// reader runs two of them, one over the whole text and one over each parameter list; the scanner
// itself knows nothing of CDL.
//
// Input is bytes in the single-byte code page, so a character is one byte. A carriage return
// followed by a line feed is one line break, and so is a lone carriage return or line feed. The
// end of input and a NUL byte both look like a line feed to the state machine.

#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace fenrik::classmodel {

enum TTokenKind : std::uint8_t {
    ttComment = 0,    // one line of a comment, markers removed, blanks trimmed
    ttEnd = 1,        // end of input, always the last token produced
    ttUnknown = 2,    // a character that starts no other token, an unclosed quoted string, ...
    ttHexNumber = 3,  // 0x1F or $1F, the text without the prefix
    ttIdentifier = 4, // a run of identifier characters
    ttInteger = 5,    // a run of decimal digits
    ttKeyword = 6,    // an identifier found in the keyword list
    ttReal = 7,       // digits, one "," or "." and more digits
    ttSpecial = 8,    // one special character
    ttString = 9,     // the text between two equal quotes, quotes not included
};

struct TToken {
    TTokenKind Kind = ttEnd;
    std::string Text;
    std::int32_t Position = 0; // byte offset of the token's start
    std::int32_t Line = 1;     // from 1
    std::int32_t Column = 1;   // from 1
    std::int32_t Tag = 0;      // the caller's; the scanner sets 0

    bool operator==(const TToken&) const = default;
};

class TScanner;

// Called for every token produced. Clearing addToList keeps the token out of the list; setting
// stop ends the scan after it.
using TTokenEvent = std::function<void(TScanner& sender, TToken& token, bool& addToList, bool& stop)>;

class TScanner {
public:
    TScanner() = default;
    TScanner(const TScanner&) = delete;
    TScanner& operator=(const TScanner&) = delete;

    // Identifier characters besides "A".."Z" and "a".."z". Reading gives the members of the set that
    // are not ASCII letters, in ascending code order.
    std::string AdditionalChars() const;
    void SetAdditionalChars(std::string_view chars);
    // Characters that each form a one-character special token; read back in ascending code order.
    std::string SpecialChars() const;
    void SetSpecialChars(std::string_view chars);
    // The keyword list, kept sorted; setting it copies the given words.
    const std::vector<std::string>& Keywords() const { return keywords_; }
    void SetKeywords(std::vector<std::string> words);
    // Governs keyword lookup and the comparison of comment markers.
    bool KeywordsCaseSensitive() const { return caseSensitive_; }
    void SetKeywordsCaseSensitive(bool value);

    bool AllowFigures = true;    // digits may continue an identifier
    bool AllowIdentifier = true; // false turns every identifier into ttUnknown
    std::string CommentLine = "//";
    std::string CommentBegin = "{";
    std::string CommentEnd = "}";
    TTokenEvent OnTokenRead;

    // Tokenizes the whole text; the tokens of an earlier scan go first. The bytes are only read
    // during the call.
    void Scan(std::string_view bytes);
    int TokenCount() const { return static_cast<int>(tokens_.size()); }
    // By index from 0; none outside the list.
    TToken* GetToken(int index);
    const TToken* GetToken(int index) const;
    void ClearTokens() { tokens_.clear(); }
    bool IsKeyword(std::string_view word) const;

private:
    // The state machine's character input.
    char Read();
    std::string_view LookAhead(std::size_t n) const;
    char LookAheadOne() const;
    void Take(std::string& text);
    void Skip(std::size_t n);
    bool MarkerAhead(const std::string& marker) const;
    bool SameText(std::string_view a, std::string_view b) const;
    void RecordStart();
    void TrimComment(std::string& text, bool moveColumn);

    TTokenKind NextToken(std::string& text);
    void Tokenize();
    void RebuildKeywordLookup();

    std::bitset<256> identifierChars_ = LettersOnly();
    std::bitset<256> specialChars_;
    std::vector<std::string> keywords_;
    std::unordered_set<std::string> keywordLookup_; // upper-cased unless case-sensitive
    bool caseSensitive_ = false;

    std::string_view input_;
    std::size_t pos_ = 0;
    std::int32_t line_ = 1;
    std::int32_t column_ = 1;
    bool atEnd_ = false;
    bool inBlockComment_ = false;
    std::size_t startPos_ = 0;
    std::int32_t startLine_ = 1;
    std::int32_t startColumn_ = 1;
    std::vector<TToken> tokens_;

    static std::bitset<256> LettersOnly();
};

} // namespace fenrik::classmodel
