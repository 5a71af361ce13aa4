#pragma once
// The CDL reader: class models from CDL text, the format the CDL writer (CdlWriter.h) writes. The
// class file import, the class records of binary project files and the member paste of the class
// editor read through it.
//
// It is not a grammar-driven parser. The whole text is tokenized up front (Scanner.h) and the
// tokens are walked once, keeping three stacks (open blocks, keywords of unfinished statements,
// pending equals signs) and one current value; a statement is recognised by the kinds of the
// current token and the one or two before it. Values that may hold any text are cut from the
// source lines: a value never reaches past the line its statement ends on, except a value whose
// "=" and ";" (or "(" and ")") stand on different lines, which is taken across them joined with
// CR LF. What each attribute statement sets in the model is in CdlAttributes.cpp.
//
// Failures raise ETarvelUserError: a token where none can stand, with its row and column; a
// value with no end; a value that must be a number and is not. An attribute the reader does not
// know is no failure: it is warned about and skipped.

#include "classmodel/CacheClass.h"
#include "classmodel/Scanner.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fenrik::classmodel {

class TCDLParser;

// Progress of a read: the parser, a text with one "%s" for the class name, percent from 0 to 100,
// and the name of the class being read.
using TScannerProgress = std::function<void(TCDLParser& sender, const std::string& messageStr, int progress,
                                            const std::string& className)>;

class TCDLParser {
public:
    // Copies the source; parses nothing yet. The server's major version decides how class names
    // are normalised.
    TCDLParser(std::string_view source, int serverMajorVersion);
    ~TCDLParser();
    TCDLParser(const TCDLParser&) = delete;
    TCDLParser& operator=(const TCDLParser&) = delete;

    TScannerProgress OnProgress;
    std::string FileName;       // named in the error texts
    TStringList* Log = nullptr; // receives every warning; not owned
    // The classes Parse built, in the order of their "class" statements. Move out the ones to
    // keep; what stays goes with the parser.
    std::vector<std::unique_ptr<TCacheClass>> Classes;

    // Reads the whole text into Classes; then every class that keeps its design in its methods
    // gets the design rebuilt from them. Call once. What was built before a failure stays.
    void Parse();
    // Reads member blocks into a class that exists: cls becomes the current class inside an open
    // class block. Classes stays empty and the design is not rebuilt; the caller keeps cls.
    void ParseInto(TCacheClass& cls);

    // Sets a scanner up as the reader reads CDL text with it.
    static void ConfigureScanner(TScanner& scanner);

    // A property's or a query's parameter text, name="value",..., as name=value lines, each
    // followed by CR LF.
    static std::string SplitParameterList(std::string_view text);
    // The lines trimmed at both ends, each followed by CR LF. Without colon mode every line gets
    // the prefix. With it, a line that begins with ":" keeps exactly what follows the colon (as the
    // writer marks code lines), and any other non-empty line gets the prefix.
    static std::string NormalizeLines(std::string_view text, std::string_view prefix, bool colonMode);

    // Shows the text in an information box, then adds it to Log.
    void Warn(const std::string& text);

private:
    struct TCut {
        std::string Value;
        int Resume; // the token to go on with, counted from 1
    };

    void Walk();
    void IndexTokens();
    int Step(int e);
    void Identifier(int e);
    void Unknown(const TToken& t);
    int Special(int e);
    int Equals(int e);
    int OpenParenthesis(int e);
    int OpenBracket(int e);
    int OpenBrace(int e);
    void EndStatement(const std::string& value, const TToken& at);
    void Comment(const TToken& t);

    void BeginClass(const std::string& name);
    void BeginMember(const TToken& at, const std::string& name, const std::string& kind,
                     const std::string& modifier);
    void ResetMembers();
    // Sends one statement to the attribute table of the block (CdlAttributes.cpp).
    void SetAttribute(const std::string& name, const std::string& value, const std::string& block);

    TCut CaptureToSemicolon(int e);
    TCut CaptureParentheses(int e);
    TCut CaptureBlock(int e, char closing);
    int FindCloser(int openIndex, char closing) const;
    int ResumeAfter(int from, std::size_t offset) const;
    std::string TextBetween(int fromLine, std::size_t fromIndex, int toLine, std::size_t toIndex) const;
    std::string_view Line(int line) const;

    const TToken& Tok(int e) const { return *scanner_.GetToken(e - 1); }
    const std::string& TopKeyword(const TToken& at) const;
    const std::string& InnermostBlock(const TToken& at) const;
    bool BlockOpen(std::string_view name) const;
    void PopKeyword(const TToken& at);
    void PopEquals(const TToken& at);
    [[noreturn]] void ParseError(const TToken& at) const;
    [[noreturn]] void CutError() const;
    TCacheClass* ParsedClass(const std::string& name);

    int major_;
    std::string source_;
    std::vector<std::size_t> lineStart_;
    std::vector<std::size_t> lineEnd_;
    TScanner scanner_;

    // Where the cuts end, found once per walk so that no cut looks through the whole text.
    std::vector<int> parenMatch_; // per token: for "(" the index of its ")", else -1
    std::vector<int> semicolons_; // indexes of the ";" tokens
    std::unordered_map<int, std::vector<int>> closersByColumn_[2]; // "}" and "]" by column
    std::vector<int> closers_[2];

    std::vector<std::string> blocks_;
    std::vector<std::string> keywords_;
    int equals_ = 0;
    std::string value_;

    TCacheClass* class_ = nullptr;
    std::string className_;
    TForeignKey* key_ = nullptr;
    TCacheProperty* property_ = nullptr;
    TCacheMethod* method_ = nullptr;
    TCacheParameter* parameter_ = nullptr;
    TCacheIndex* index_ = nullptr;
    TCacheQuery* query_ = nullptr;
    TCacheTrigger* trigger_ = nullptr;
    TStorageDefinition* storage_ = nullptr;
    TStorageDataDefinition* data_ = nullptr;
    TStorageDataValueDefinition* dataValue_ = nullptr;
    TStorageIndexDefinition* storageIndex_ = nullptr;
    TSQLMapDefinition* map_ = nullptr;
    TSQLMapDataDefinition* mapData_ = nullptr;
    TSQLMapRowIdSpecDefinition* rowId_ = nullptr;
    TSQLMapSubscriptDefinition* subscript_ = nullptr;
    TSQLMapInvalidCondition* invalid_ = nullptr;

    bool inForm_ = false;
    std::string formClass_;
    TStringList formLines_;
    bool inReport_ = false;
    std::string reportName_;
    TStringList reportLines_;
};

// The major version a model is read with when it carries none: the newest the program knows.
inline constexpr int NewestMajorVersion = 5;

// The reader behind TCDLCodec: the text must hold exactly one class, which replaces the model's
// content (its name included); the model's connection stays. False with the error text, and the
// model untouched, when the text cannot be read.
bool ReadCDLClass(std::string_view bytes, TCacheClass& model, std::string& error);

} // namespace fenrik::classmodel
