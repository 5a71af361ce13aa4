/*
 * Turns a run of bytes into tokens by stepping a state machine with one character of lookahead.
 * Scan resets the position and hands over to Tokenize, which calls NextToken until the input ends
 * or the callback asks to stop, settles keywords, and shows each token to the callback before
 * storing it. NextToken peeks and consumes through small input helpers that keep offset, line and
 * column in step. The end-of-input and block-comment flags carry over from one NextToken call to
 * the next. Character sets, markers and keywords are read as the scan goes, so they belong in
 * place before Scan.
 */
#include "classmodel/Scanner.h"

#include "platform/Text.h"

#include <algorithm>

namespace fenrik::classmodel {

namespace {

// The final states of the machine and the kinds they give.
enum TState : int {
    sBetween = 0,
    sIdentifier = 1,
    sIdentifierEnd = 2,
    sInteger = 3,
    sIntegerEnd = 4,
    sFraction = 5,
    sRealEnd = 6,
    sSingleQuoted = 7,
    sStringEnd = 8,
    sDoubleQuoted = 9,
    sSpecialEnd = 10,
    sLineComment = 11,
    sCommentEnd = 12,
    sAfterZero = 13,
    sHexDigits = 14,
    sHexEnd = 15,
    sAfterDollar = 16,
    sBlockComment = 18,
    sUnknownEnd = 98,
    sEnd = 99,
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsLineBreak(char c) {
    return c == '\n' || c == '\r';
}

std::string SetMembers(const std::bitset<256>& set, bool skipLetters) {
    std::string out;
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end.
    for (int c = 0; c < 256; ++c) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (set[static_cast<std::size_t>(c)] && !(skipLetters && letter))
            out += static_cast<char>(c);
    }
    return out;
}

} // namespace

// SetAdditionalChars starts from this set again on each call, so earlier additions are dropped but
// the letters cannot be removed.
std::bitset<256> TScanner::LettersOnly() {
    std::bitset<256> set;
    for (int c = 'A'; c <= 'Z'; ++c)
        set.set(static_cast<std::size_t>(c));
    for (int c = 'a'; c <= 'z'; ++c)
        set.set(static_cast<std::size_t>(c));
    return set;
}

std::string TScanner::AdditionalChars() const {
    return SetMembers(identifierChars_, true);
}

void TScanner::SetAdditionalChars(std::string_view chars) {
    identifierChars_ = LettersOnly();
    // A plain char may be negative for bytes from 128 up; the cast keeps the index within 0 to
    // 255.
    for (char c : chars)
        identifierChars_.set(static_cast<unsigned char>(c));
}

std::string TScanner::SpecialChars() const {
    return SetMembers(specialChars_, false);
}

void TScanner::SetSpecialChars(std::string_view chars) {
    specialChars_.reset();
    for (char c : chars)
        specialChars_.set(static_cast<unsigned char>(c));
}

// Sorting brings equal words together, which std::unique needs. Words that differ only in case
// both stay in the list: "b", "B", "b" becomes "B", "b", while a case-insensitive lookup holds
// just "B".
void TScanner::SetKeywords(std::vector<std::string> words) {
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    keywords_ = std::move(words);
    RebuildKeywordLookup();
}

void TScanner::SetKeywordsCaseSensitive(bool value) {
    caseSensitive_ = value;
    RebuildKeywordLookup();
}

// The lookup depends on both the word list and the case setting, so each setter calls this.
// IsKeyword folds its argument in the same way; changing one without the other would make words
// miss.
void TScanner::RebuildKeywordLookup() {
    keywordLookup_.clear();
    for (const std::string& word : keywords_)
        keywordLookup_.insert(caseSensitive_ ? word : Upper(word));
}

bool TScanner::IsKeyword(std::string_view word) const {
    return keywordLookup_.contains(caseSensitive_ ? std::string(word) : Upper(word));
}

bool TScanner::SameText(std::string_view a, std::string_view b) const {
    return caseSensitive_ ? a == b : fenrik::SameText(a, b);
}

// The pointer leads into the token vector, so it is good only until the list is cleared or grows,
// which includes the next Scan.
TToken* TScanner::GetToken(int index) {
    if (index < 0 || index >= TokenCount())
        return nullptr;
    return &tokens_[static_cast<std::size_t>(index)];
}

const TToken* TScanner::GetToken(int index) const {
    if (index < 0 || index >= TokenCount())
        return nullptr;
    return &tokens_[static_cast<std::size_t>(index)];
}

// ---- Character input --------------------------------------------------------------------------

char TScanner::Read() {
    // The flag rises on an attempt to read past the last byte, not when that byte is consumed. A
    // token that touches the end is therefore finished first, and a later call gives ttEnd.
    if (pos_ >= input_.size()) {
        atEnd_ = true;
        return '\0';
    }
    char c = input_[pos_++];
    // The pair is consumed in one call and returned as the line feed, so the line count goes up
    // once.
    if (c == '\r' && pos_ < input_.size() && input_[pos_] == '\n')
        c = input_[pos_++];
    if (IsLineBreak(c)) {
        ++line_;
        column_ = 1;
    } else {
        ++column_;
    }
    return c;
}

// The next n bytes up to the first NUL among them; empty when fewer than n are left.
std::string_view TScanner::LookAhead(std::size_t n) const {
    // Subtracting from the size, rather than adding n to the position, cannot overflow, as the
    // position never passes the size during a scan.
    if (input_.size() - pos_ < n)
        return {};
    std::string_view ahead = input_.substr(pos_, n);
    return ahead.substr(0, ahead.find('\0'));
}

// The next character; the end of input and a NUL both look like a line feed.
char TScanner::LookAheadOne() const {
    if (pos_ >= input_.size() || input_[pos_] == '\0')
        return '\n';
    return input_[pos_];
}

void TScanner::Take(std::string& text) {
    const char c = Read();
    // At the end of input Read returns a NUL that is not part of the text, so it is not appended.
    if (!atEnd_)
        text += c;
}

void TScanner::Skip(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        Read();
}

bool TScanner::MarkerAhead(const std::string& marker) const {
    // An empty marker turns its comment form off; without this test it would equal the empty
    // lookahead and match everywhere.
    return !marker.empty() && SameText(LookAhead(marker.size()), marker);
}

void TScanner::RecordStart() {
    startPos_ = pos_;
    startLine_ = line_;
    startColumn_ = column_;
}

// Blanks only; a comment line's column moves to its first letter when asked.
void TScanner::TrimComment(std::string& text, bool moveColumn) {
    // Tabs are not trimmed. Only the column can move: for "{  ab" at the start of a line it goes
    // from 2 to 4, while the byte offset stays just after the marker.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        if (moveColumn)
            startColumn_ += static_cast<std::int32_t>(text.size());
        text.clear();
        return;
    }
    if (moveColumn)
        startColumn_ += static_cast<std::int32_t>(first);
    text.erase(text.find_last_not_of(' ') + 1);
    text.erase(0, first);
}

// ---- The state machine ------------------------------------------------------------------------

TTokenKind TScanner::NextToken(std::string& text) {
    text.clear();
    int state = sBetween;
    // An earlier call ended at a line break inside a block comment, so this one resumes there
    // without looking for an opening marker.
    if (inBlockComment_) {
        state = sBlockComment;
        RecordStart();
    }
    if (atEnd_) {
        RecordStart();
        return ttEnd;
    }
    for (;;) {
        // The character is only peeked at. Each state decides whether to consume it, so a
        // character that ends an identifier or number is left for the next token.
        const char c = LookAheadOne();
        switch (state) {
        // The order of these tests sets priority. Identifier characters win over quotes, "$" and
        // digits, and comment markers are tried before special characters, so "//" opens a comment
        // even when "/" is special.
        case sBetween:
            if (atEnd_) {
                RecordStart();
                state = sEnd;
            } else if (identifierChars_[static_cast<unsigned char>(c)]) {
                RecordStart();
                Take(text);
                state = sIdentifier;
            } else if (c == '"') {
                RecordStart();
                Read();
                state = sDoubleQuoted;
            } else if (c == '\'') {
                RecordStart();
                Read();
                state = sSingleQuoted;
            } else if (c == '$') {
                RecordStart();
                Take(text);
                state = sAfterDollar;
            } else if (c == '0') {
                RecordStart();
                Take(text);
                state = sAfterZero;
            } else if (IsDigit(c)) {
                RecordStart();
                Take(text);
                state = sInteger;
            } else if (c == '\t' || c == '\n' || c == '\r' || c == ' ') {
                // The end of input also arrives here as a line feed; this Read raises atEnd_, and
                // the next pass turns that into sEnd.
                Read();
            } else if (MarkerAhead(CommentLine)) {
                Skip(CommentLine.size());
                // Recorded after the marker is skipped, so a comment's position is that of the
                // first byte behind it.
                RecordStart();
                state = sLineComment;
            } else if (MarkerAhead(CommentBegin)) {
                Skip(CommentBegin.size());
                RecordStart();
                state = sBlockComment;
            } else {
                RecordStart();
                Take(text);
                state = specialChars_[static_cast<unsigned char>(c)] ? sSpecialEnd : sUnknownEnd;
            }
            break;
        case sIdentifier:
            if (identifierChars_[static_cast<unsigned char>(c)] || (AllowFigures && IsDigit(c)))
                Take(text);
            else
                state = sIdentifierEnd;
            break;
        case sInteger:
            if (c == ',' || c == '.') {
                // The separator joins the number only if a digit follows: "12.5" is one real,
                // while "12." gives the integer "12" and leaves the "." for the next token.
                const std::string_view two = LookAhead(2);
                if (two.size() == 2 && IsDigit(two[1])) {
                    Take(text);
                    state = sFraction;
                } else {
                    state = sIntegerEnd;
                }
            } else if (IsDigit(c)) {
                Take(text);
            } else {
                state = sIntegerEnd;
            }
            break;
        case sFraction:
            if (IsDigit(c))
                Take(text);
            else
                state = sRealEnd;
            break;
        case sSingleQuoted:
        case sDoubleQuoted: {
            const char quote = state == sSingleQuoted ? '\'' : '"';
            if (c == '\0' || IsLineBreak(c)) {
                // A quoted string cannot span lines. The text read so far is returned as
                // ttUnknown, and the line break stays unread.
                state = sUnknownEnd;
            } else if (c == quote) {
                // There is no escape for a quote inside the string: 'it''s' gives two strings,
                // "it" and "s".
                Read();
                state = sStringEnd;
            } else {
                Take(text);
            }
            break;
        }
        case sLineComment:
            if (!IsLineBreak(c)) {
                Take(text);
            } else {
                Read();
                TrimComment(text, false);
                state = sCommentEnd;
            }
            break;
        case sAfterZero:
            if (c == ',' || c == '.') {
                Take(text);
                state = sFraction;
            } else if (IsDigit(c)) {
                Take(text);
                state = sInteger;
            } else if (c == 'x' || c == 'X') {
                Take(text);
                // Drops the "0x" so that the text holds the digits alone.
                text.clear();
                state = sHexDigits;
            } else {
                state = sIntegerEnd;
            }
            break;
        case sHexDigits:
            if (IsHexDigit(c)) {
                Take(text);
            } else if (specialChars_['$'] && input_[startPos_] == '$') {
                // A number begun by "$" while "$" is special: the "$" alone, and the scan goes on
                // right after it. One begun by "0x" stays a number.
                text = "$";
                // Only hex digits were read since the "$", so no line break was crossed and the
                // start line still holds. With "$1F" at column 5, the scan resumes at column 6 on
                // "1F".
                pos_ = startPos_ + 1;
                line_ = startLine_;
                column_ = startColumn_ + 1;
                state = sSpecialEnd;
            } else {
                // Like every other number, it ends before the character that ends it.
                state = sHexEnd;
            }
            break;
        case sAfterDollar:
            if (IsHexDigit(c)) {
                text.clear();
                Take(text);
                state = sHexDigits;
            } else if (specialChars_['$']) {
                state = sSpecialEnd;
            } else {
                Take(text);
                state = sUnknownEnd;
            }
            break;
        case sBlockComment:
            // Set on each pass and cleared only by the closing marker, so a comment over several
            // lines gives one token per line: "{a", line break, "b}" yields "a" and then "b".
            inBlockComment_ = true;
            if (IsLineBreak(c)) {
                Read();
                TrimComment(text, true);
                state = sCommentEnd;
            } else if (MarkerAhead(CommentEnd)) {
                Skip(CommentEnd.size());
                inBlockComment_ = false;
                TrimComment(text, true);
                state = sCommentEnd;
            } else {
                Take(text);
            }
            break;
        }
        // End states return here before another character is peeked at; the other states go round
        // again.
        switch (state) {
        case sIdentifierEnd:
            return ttIdentifier;
        case sIntegerEnd:
            return ttInteger;
        case sRealEnd:
            return ttReal;
        case sStringEnd:
            return ttString;
        case sSpecialEnd:
            return ttSpecial;
        case sCommentEnd:
            return ttComment;
        case sHexEnd:
            return ttHexNumber;
        case sUnknownEnd:
            return ttUnknown;
        case sEnd:
            return ttEnd;
        default:
            break;
        }
    }
}

void TScanner::Tokenize() {
    atEnd_ = false;
    bool stop = false;
    std::string text;
    do {
        TToken token;
        token.Kind = NextToken(text);
        token.Text = std::move(text);
        token.Position = static_cast<std::int32_t>(startPos_);
        token.Line = startLine_;
        token.Column = startColumn_;
        token.Tag = 0;
        // Keywords are settled first, so they keep their kind even when AllowIdentifier is false.
        if (token.Kind == ttIdentifier && IsKeyword(token.Text))
            token.Kind = ttKeyword;
        if (token.Kind == ttIdentifier && !AllowIdentifier)
            token.Kind = ttUnknown;
        // Noted before the callback runs, because the callback may change the token's kind and the
        // loop must still end.
        const bool end = token.Kind == ttEnd;
        bool addToList = true;
        if (OnTokenRead)
            OnTokenRead(*this, token, addToList, stop);
        // A token that sets stop is still stored unless addToList was cleared as well.
        if (addToList)
            tokens_.push_back(std::move(token));
        if (end)
            break;
    } while (!stop);
}

void TScanner::Scan(std::string_view bytes) {
    input_ = bytes;
    pos_ = 0;
    ClearTokens();
    line_ = 1;
    column_ = 1;
    inBlockComment_ = false;
    Tokenize();
    // The view does not own the caller's bytes, so it is dropped once the scan is over; the tokens
    // hold their own text.
    input_ = {};
}

} // namespace fenrik::classmodel
