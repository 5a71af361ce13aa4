// The CDL reader's walk over the tokens. The masks, markers and keywords are the stored format
// and are used exactly as written here.

#include "classmodel/CdlReader.h"

#include "classmodel/CdlWriter.h"
#include "classmodel/Strings.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "platform/UserDialogs.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>

namespace fenrik::classmodel {

namespace {

// The words that begin statements and blocks, compared with case.
const std::vector<std::string>& CdlKeywords() {
    // A word missing from this list arrives as an identifier, and then its statement goes wrong
    // twice: Identifier puts the word into value_, and the "=" after it is credited to whatever
    // keyword is on top of keywords_. The table is built on the first call and handed out by
    // reference after that.
    static const std::vector<std::string> words = {
        "abstract", "accesstype", "array", "attribute", "attributes", "binarystream", "call", "calculated",
        "cardinality", "characterstream", "class", "classmethod", "clientdatatype", "clientname", "code",
        "compileafter", "data", "datatype", "datalocation", "ddlallowed", "default", "defaultdata",
        "delimiter", "description", "event", "expression", "extent", "field", "final", "foreign",
        "generateafter", "generator", "global", "idexpression", "idkey", "idlocation", "include", "index",
        "indexlocation", "initialexpression", "invalidcondition", "inverse", "key", "language", "list",
        "location", "map", "method", "multidimensional", "nextcode", "node", "not", "notforproperty",
        "notinheritable", "objectgenerator", "odbctype", "order", "ondelete", "onupdate", "owner",
        "parameter", "persistent", "piece", "placeafter", "populationpct", "populationtype", "procedureblock",
        "primarykey", "private", "public", "publiclist", "readonly", "query", "relationship", "required",
        "retrievalcode", "returntype", "rowidname", "rowidspec", "serial", "serveronly", "soapbindingstyle",
        "soapbodyuse", "soapnamespace", "sql", "sqlcolumnnumber", "sqlcomputed", "sqlcomputecode",
        "sqlfieldname", "sqlname", "sqlproc", "sqltablename", "sqltrigger", "sqlrowidprivate", "sqlrowidname",
        "sqlquery", "sqlview", "sqlviewname", "sqllisttype", "sqllistdelimiter", "state", "startvalue",
        "stopvalue", "stopexpression", "storage", "streamlocation", "structure", "subscript", "super",
        "system", "tablenumber", "time", "transient", "type", "unique", "value", "webmethod", "sqlcategory",
        // What the writer writes besides: without these its statements would lose their values.
        "classtype", "sqlroutineprefix", "viewquery", "condition", "flags", "constraint", "sqlcollation",
        "sqlcomputeonchange", "ReadOnly"};
    return words;
}

constexpr const char* FormEndMask = "*Tarvel Form Resource End:*";
constexpr const char* FormBeginMask = "*Tarvel Form Resource Begin:*";
constexpr const char* ReportEndMask = "*Tarvel Report Resource End*";
constexpr const char* ReportBeginMask = "*Tarvel Report Resource Begin:*";
constexpr const char* ReportItemName = "%s.%s";
constexpr const char* ReportItemPrefix = "TRVReport";

// Keywords that may stand before another keyword of the same statement.
bool IsModifier(std::string_view word) {
    // Keyword tokens match the list with case, so their text is already lower case.
    for (std::string_view m : {"foreign", "binarystream", "characterstream", "array", "list", "not"})
        if (word == m)
            return true;
    return false;
}

// Accepts null, so callers may pass the neighbour of a first or last token without a check of
// their own.
bool IsSpecial(const TToken* t, char c) {
    return t && t->Kind == ttSpecial && t->Text.size() == 1 && t->Text[0] == c;
}

// e of count in percent, a half rounded to the even neighbour.
int Percent(int e, int count) {
    // The 64-bit product keeps e * 100 from overflowing an int on a very long token list. With
    // count 8, e = 1 gives 12.5 and stays at the even 12, while e = 3 gives 37.5 and goes up to
    // the even 38.
    const std::int64_t x = static_cast<std::int64_t>(e) * 100;
    std::int64_t q = x / count;
    const std::int64_t r2 = (x % count) * 2;
    if (r2 > count || (r2 == count && q % 2 == 1))
        ++q;
    return static_cast<int>(q);
}

// The text between the first "{" and the first "}" after it.
std::string BracedName(const std::string& text) {
    // A comment without a complete pair of braces gives an empty name, not an error.
    const std::size_t open = text.find('{');
    if (open == std::string::npos)
        return {};
    const std::size_t close = text.find('}', open + 1);
    if (close == std::string::npos)
        return {};
    return text.substr(open + 1, close - open - 1);
}

// A value written as one ObjectScript-style literal: quoted, every inner quote doubled.
bool IsQuotedLiteral(std::string_view v) {
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (v.size() < 2 || v.front() != '"' || v.back() != '"')
        return false;
    const std::string_view body = v.substr(1, v.size() - 2);
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '"')
            continue;
        // "a""b" passes because its inner quotes come in pairs. "a" _ "b" fails at the quote after
        // a, so an expression that merely starts and ends with a string keeps its quotes.
        if (i + 1 >= body.size() || body[i + 1] != '"')
            return false;
        // Steps over the second quote of the pair, which would otherwise be taken for the start of
        // a new one.
        ++i;
    }
    return true;
}

// The last line gets its CR LF too, and an empty list gives an empty text.
std::string JoinWithLineEnds(const TStringList& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

} // namespace

TCDLParser::TCDLParser(std::string_view source, int serverMajorVersion)
    : major_(serverMajorVersion), source_(source) {
    // The lines as the scanner counts them: CR LF, a lone CR and a lone LF each end one.
    std::size_t start = 0;
    // Token line numbers index this table, so the rules for a line end must agree with the
    // scanner's. For a, CR, LF, b the lines are the offsets 0 to 1 and 3 to 4, with the end offset
    // being that of the line end itself.
    for (std::size_t i = 0; i < source_.size(); ++i) {
        const char c = source_[i];
        if (c != '\r' && c != '\n')
            continue;
        lineStart_.push_back(start);
        lineEnd_.push_back(i);
        if (c == '\r' && i + 1 < source_.size() && source_[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // The last line has no line end to close it and is added here. An empty source therefore still
    // has one line, and a source that ends with a line end has an empty last one.
    lineStart_.push_back(start);
    lineEnd_.push_back(source_.size());
    ConfigureScanner(scanner_);
}

TCDLParser::~TCDLParser() = default;

void TCDLParser::ConfigureScanner(TScanner& scanner) {
    scanner.SetAdditionalChars(".,$%^+-*\\_");
    scanner.AllowFigures = true;
    scanner.AllowIdentifier = true;
    scanner.CommentBegin = "/*";
    scanner.CommentEnd = "*/";
    scanner.CommentLine = "//";
    // A colon is neither among these characters nor among the additional ones, which is why it
    // comes to the walk as an unknown token and is handled in Unknown.
    scanner.SetSpecialChars("\";={}()[]");
    // With case compared, a property named Type is a plain identifier while the word type begins a
    // statement.
    scanner.SetKeywordsCaseSensitive(true);
    scanner.SetKeywords(CdlKeywords());
}

void TCDLParser::Parse() {
    // The design can be loaded only after the whole walk, when the methods of each class have been
    // read.
    Walk();
    for (const auto& c : Classes)
        c->LoadDesignFromMethods();
}

void TCDLParser::ParseInto(TCacheClass& cls) {
    // The class belongs to the caller and is only pointed to; it is not put into Classes.
    class_ = &cls;
    className_ = cls.Name;
    ResetMembers();
    // The text is read as if it stood inside the braces of a class. With a block open, Identifier
    // makes members where it would otherwise begin a class. Walk clears the keywords, the "="
    // count and the value but leaves blocks_ alone, so this entry survives until the first token
    // is read.
    blocks_.push_back("class");
    Walk();
}

void TCDLParser::Warn(const std::string& text) {
    ShowInfoMsg(text);
    if (Log)
        Log->push_back(text);
}

// ---- The walk ---------------------------------------------------------------------------------

void TCDLParser::Walk() {
    // The walk keeps three things between tokens: keywords_ with the words whose statements are
    // unfinished, blocks_ with the braces that are open, and equals_ with the number of "=" still
    // waiting for a value. The scalar text being gathered is in value_. Scan must come before
    // IndexTokens, which numbers the tokens it finds.
    scanner_.Scan(source_);
    keywords_.clear();
    equals_ = 0;
    value_.clear();
    IndexTokens();
    const int count = scanner_.TokenCount();
    // Step says where to go on. After a cut that may be many tokens ahead, so the text inside a
    // method's code or an expression is not interpreted as CDL.
    for (int e = 1; e <= count;)
        e = Step(e);
}

void TCDLParser::IndexTokens() {
    // One pass records where the brackets and semicolons are, so the cuts can look them up without
    // scanning ahead each time. The entries are token indices counted from 0 and are added in
    // rising order, which the binary searches in FindCloser and CaptureToSemicolon need.
    const int count = scanner_.TokenCount();
    parenMatch_.assign(static_cast<std::size_t>(count), -1);
    semicolons_.clear();
    for (int k = 0; k < 2; ++k) {
        closersByColumn_[k].clear();
        closers_[k].clear();
    }
    std::vector<int> open;
    for (int i = 0; i < count; ++i) {
        const TToken& t = *scanner_.GetToken(i);
        if (t.Kind != ttSpecial || t.Text.size() != 1)
            continue;
        switch (t.Text[0]) {
        case '(':
            open.push_back(i);
            break;
        case ')':
            // A ")" without an opener is ignored, and a "(" that is not closed keeps -1. In
            // "(a(1),b)" the inner pair is matched first, then the outer one.
            if (!open.empty()) {
                parenMatch_[static_cast<std::size_t>(open.back())] = i;
                open.pop_back();
            }
            break;
        case ';':
            semicolons_.push_back(i);
            break;
        case '}':
        case ']': {
            // Slot 0 holds braces and slot 1 square brackets; FindCloser uses the same numbering.
            const int k = t.Text[0] == '}' ? 0 : 1;
            closersByColumn_[k][t.Column].push_back(i);
            closers_[k].push_back(i);
            break;
        }
        default:
            break;
        }
    }
}

// The position e counts tokens from 1, but GetToken counts from 0: e - 1 is the current token, e -
// 2 the one before and e the next. By the same shift, a token at index i is passed by going on at
// i + 2, which is the form the cuts return.
int TCDLParser::Step(int e) {
    const int count = scanner_.TokenCount();
    TToken& t = *scanner_.GetToken(e - 1);
    const TToken* p = scanner_.GetToken(e - 2);
    // Progress names the class being read, so none is reported until there is one.
    if (class_ && OnProgress)
        OnProgress(*this, text::kCdlImporting, Percent(e, count), class_->Name);
    // Numbers serve as names, as in a subscript numbered 1.
    if (t.Kind == ttInteger && p && p->Kind == ttKeyword)
        t.Kind = ttIdentifier;
    switch (t.Kind) {
    case ttComment:
        Comment(t);
        break;
    case ttKeyword:
        // In "foreign key" both words go on the stack, because foreign may stand before another
        // keyword. Identifier then sees key as the kind and foreign as its modifier.
        if (!p || p->Kind != ttKeyword || IsModifier(p->Text)) {
            keywords_.push_back(t.Text);
            break;
        }
        // A keyword right after another is a name, as in a property named type.
        t.Kind = ttIdentifier;
        Identifier(e);
        break;
    case ttIdentifier:
        Identifier(e);
        break;
    case ttSpecial:
        return Special(e);
    case ttInteger:
    case ttReal:
        value_ = t.Text;
        break;
    case ttString:
        // The scanner splits a string at a doubled quote; this puts the one quote back.
        if (p && p->Kind == ttString)
            value_ += '"' + t.Text;
        else
            value_ = t.Text;
        break;
    case ttEnd:
        // One past the last token ends the loop in Walk.
        return count + 1;
    case ttUnknown:
        Unknown(t);
        break;
    case ttHexNumber:
        break;
    }
    return e + 1;
}

void TCDLParser::Identifier(int e) {
    const TToken& t = Tok(e);
    const TToken* p = scanner_.GetToken(e - 2);
    const TToken* pp = scanner_.GetToken(e - 3);
    // An identifier right after a keyword names something that begins here; in other places it is
    // a value. The first named thing outside all blocks is taken as a class, whatever the keyword
    // was.
    if (p && p->Kind == ttKeyword) {
        if (blocks_.empty()) {
            BeginClass(t.Text);
        } else if (pp && pp->Kind == ttKeyword) {
            BeginMember(t, t.Text, p->Text, pp->Text);
        } else if (p->Text == "index" && blocks_.back() == "storage") {
            // The word on the stack is replaced as well, since OpenBrace names the block after it.
            // An index of a storage thus opens a "storageindex" block and stays clear of the rules
            // for "index" blocks in Equals.
            keywords_.back() = "storageindex";
            BeginMember(t, t.Text, "storageindex", {});
        } else if (p->Text == "data" && blocks_.back() == "map") {
            // As with the storage index, the block becomes "sqldata", so OpenParenthesis does not
            // take it for a "data" block of the storage.
            keywords_.back() = "sqldata";
            BeginMember(t, t.Text, "sqldata", {});
        } else {
            BeginMember(t, t.Text, p->Text, {});
        }
        return;
    }
    // A name, a colon and a collation name make one value.
    if (p && p->Kind == ttUnknown && pp && pp->Kind == ttIdentifier)
        value_ += t.Text;
    else
        value_ = t.Text;
}

void TCDLParser::Unknown(const TToken& t) {
    // An unknown character is allowed in two places: as the delimiter of a list, and as the colon
    // between an indexed attribute and its collation, where attributes lies directly above index
    // on the stack. Elsewhere it stops the reading with an error.
    const std::string& top = TopKeyword(t);
    if (top == "sqllistdelimiter")
        value_ = t.Text;
    else if (top == "attributes" && keywords_.size() >= 2 && keywords_[keywords_.size() - 2] == "index")
        value_ += ':';
    else
        ParseError(t);
}

int TCDLParser::Special(int e) {
    const TToken& t = Tok(e);
    const TToken* pp = scanner_.GetToken(e - 3);
    switch (t.Text.empty() ? '\0' : t.Text[0]) {
    case ';':
        if (blocks_.empty())
            ParseError(t);
        // No "=" is open, so the keyword stands without a value.
        if (equals_ == 0) {
            // A flag statement: "abstract;" gives 1, "not abstract;" 0.
            if (pp && pp->Kind == ttKeyword && pp->Text == "not") {
                SetAttribute(TopKeyword(t), "0", blocks_.back());
                // Two words were pushed for "not abstract;", the flag and the "not" below it, so
                // two are removed.
                PopKeyword(t);
                PopKeyword(t);
            } else {
                // In a key block OpenBracket may already have set the value and closed the "=",
                // leaving the keyword for this semicolon. Setting "1" here would overwrite that
                // value.
                if (blocks_.back() != "key")
                    SetAttribute(TopKeyword(t), "1", blocks_.back());
                PopKeyword(t);
            }
        } else {
            // The value was gathered token by token. For a property's "type = %String(MAXLEN=50);"
            // value_ holds %String, the parameters having been set by OpenParenthesis.
            EndStatement(value_, t);
        }
        return e + 1;
    case '=':
        return Equals(e);
    case '(':
        return OpenParenthesis(e);
    case '[':
        return OpenBracket(e);
    case '{':
        return OpenBrace(e);
    case '}':
        if (blocks_.empty())
            ParseError(t);
        blocks_.pop_back();
        return e + 1;
    default: // ")", "]" and a double quote that reach here are passed over
        return e + 1;
    }
}

void TCDLParser::EndStatement(const std::string& value, const TToken& at) {
    // Finishes a statement that has a value: it is set under the top keyword and the innermost
    // block, then one "=" and one keyword are taken off so that the enclosing statement is on top
    // again.
    if (blocks_.empty())
        ParseError(at);
    const std::string block = blocks_.back();
    const std::string name = TopKeyword(at);
    SetAttribute(name, value, block);
    PopEquals(at);
    PopKeyword(at);
}

// After "=": a value that may hold any text is cut from its line; a description, a property's or
// query's type with its parameters and a value in braces or brackets are read token by token.
int TCDLParser::Equals(int e) {
    const TToken& t = Tok(e);
    ++equals_;
    value_.clear();
    // The writer writes the code of a method without a code mode as a statement with no name.
    const TToken* p = scanner_.GetToken(e - 2);
    const bool named = p && (p->Kind == ttKeyword || p->Kind == ttIdentifier || p->Kind == ttInteger ||
                             p->Kind == ttReal || p->Kind == ttString);
    // The empty name gives the statement a keyword of its own to set and remove. Without it the
    // code would go under the keyword of the method, and that keyword would be popped at the end.
    if (!named && !blocks_.empty() && blocks_.back() == "method")
        keywords_.emplace_back();
    const std::string key = TopKeyword(t);
    const TToken* next = scanner_.GetToken(e);
    const std::string_view line = Line(t.Line);
    // The writer's invalid condition on one line, NAME = { expression = X; }: the statement in the
    // braces is cut from the line, since an expression may hide the ";" and "}" from the tokens.
    // Spread over lines, the braces are an ordinary block.
    if (key == "invalidcondition" && IsSpecial(next, '{') && next->Line == t.Line) {
        // The "=" before the brace is taken back in both outcomes. If the line has no closing
        // brace, OpenBrace then finds no "=" open and starts an ordinary block.
        --equals_;
        const std::size_t open = static_cast<std::size_t>(next->Column - 1);
        const std::size_t close = line.rfind('}');
        if (close == std::string_view::npos || close <= open)
            return e + 1;
        // For { expression = {L1}=""; } the inner text is split at its first "=" and ended at its
        // last ";". That sets expression to {L1}="", with the later "=" and the inner braces kept.
        const std::string_view inner = Trim(line.substr(open + 1, close - open - 1));
        const std::size_t eq = inner.find('=');
        std::string_view value = eq == std::string_view::npos ? std::string_view() : inner.substr(eq + 1);
        if (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        value = value.substr(0, value.rfind(';'));
        SetAttribute(std::string(Trim(inner.substr(0, eq))), std::string(value), "invalidcondition");
        return ResumeAfter(e, lineStart_[static_cast<std::size_t>(t.Line - 1)] + close);
    }
    // Raw values keep their quotes as written, because there a quote is part of the expression.
    // The storage test looks at all open blocks and so covers its maps, data and subscripts too.
    const bool raw =
        (BlockOpen("storage") && key != "retrievalcode" && key != "nextcode" && key != "description") ||
        key == "initialexpression" || key == "default" ||
        (BlockOpen("index") && (key == "type" || key == "sqlname"));
    // Column counts from 1, so used as an index it points just behind the "=".
    const std::string_view rest =
        line.substr(std::min<std::size_t>(static_cast<std::size_t>(t.Column), line.size()));
    if (Trim(rest).empty()) {
        // The value follows on the next lines.
        if (!raw || IsSpecial(next, '{') || IsSpecial(next, '['))
            return e + 1;
    } else if (!raw) {
        // With text behind the "=", only a description and the type of a property or query go on
        // as tokens. The type has to, so that OpenParenthesis can separate its parameters from its
        // name.
        const std::string block = blocks_.empty() ? std::string() : blocks_.back();
        if (key == "description" ||
            (key == "type" && (block == "attribute" || block == "relationship" || block == "query")))
            return e + 1;
    }
    TCut cut = CaptureToSemicolon(e);
    if (!raw) {
        // The writer puts the constraint between quotes as it is; a value that is one quoted
        // literal reads as its text, as the string tokens would give it.
        if (key == "constraint" && cut.Value.size() >= 2 && cut.Value.front() == '"' &&
            cut.Value.back() == '"')
            cut.Value = cut.Value.substr(1, cut.Value.size() - 2);
        else if (IsQuotedLiteral(cut.Value))
            cut.Value = UndoubleQuotes(std::string_view(cut.Value).substr(1, cut.Value.size() - 2));
    }
    // The cut has already passed the semicolon, so the statement is finished here and not in
    // Special.
    value_ = cut.Value;
    EndStatement(value_, t);
    return cut.Resume;
}

int TCDLParser::OpenParenthesis(int e) {
    const TToken& t = Tok(e);
    // What a parenthesis means depends on where it stands, and the tests run from the block to the
    // top keyword. Within a property or query block it holds parameters of the type; right after
    // the name of a method or query, before its own block opens, it holds the arguments.
    const std::string& block = InnermostBlock(t);
    if (block == "data") {
        TCut cut = CaptureParentheses(e);
        if (data_) {
            dataValue_ = &data_->Values.Add();
            dataValue_->Name = cut.Value;
        }
        // For "value(1) = Name;" the text in parentheses names the new entry and the keyword
        // becomes "values", the name under which Equals then sets what follows.
        if (TopKeyword(t) == "value")
            keywords_.back() = "values";
        return cut.Resume;
    }
    if (block == "attribute" || block == "relationship") {
        TCut cut = CaptureParentheses(e);
        SetAttribute("propertyparameters", cut.Value, block);
        return cut.Resume;
    }
    const std::string& top = TopKeyword(t);
    if (top == "method") {
        TCut cut = CaptureParentheses(e);
        SetAttribute("methodparameters", cut.Value, "method");
        return cut.Resume;
    }
    if (top == "query") {
        // If the list is written in double parentheses, the cut starts at the inner one, and the
        // outer ")" left behind is passed over by Special.
        TCut cut = CaptureParentheses(IsSpecial(scanner_.GetToken(e), '(') ? e + 1 : e);
        SetAttribute("queryparameters", cut.Value, "query");
        return cut.Resume;
    }
    if (block == "query") {
        TCut cut = CaptureParentheses(e);
        SetAttribute("querytypeparameters", cut.Value, "query");
        return cut.Resume;
    }
    value_ += '(';
    return e + 1;
}

int TCDLParser::OpenBracket(int e) {
    const TToken& t = Tok(e);
    // Without an open "=" the bracket is skipped and its content read as ordinary tokens.
    if (equals_ == 0)
        return e + 1;
    if (TopKeyword(t) == "key") {
        // The referenced class before the bracket and its key inside, kept for the ";".
        const TToken* p = scanner_.GetToken(e - 2);
        const TToken* inside = scanner_.GetToken(e);
        const int closer = FindCloser(e - 1, ']');
        if (closer < 0)
            CutError();
        // The token before the bracket is the class and the one after it the key, joined again as
        // Class[Key]. The keyword stays on the stack because the semicolon is still to come and
        // removes it.
        SetAttribute("key",
                     (p ? p->Text : std::string()) + "[" + (inside ? inside->Text : std::string()) + "]",
                     InnermostBlock(t));
        PopEquals(t);
        return closer + 2;
    }
    TCut cut = CaptureBlock(e, ']');
    const std::string name = TopKeyword(t);
    SetAttribute(name, cut.Value, InnermostBlock(t));
    // The closing bracket completes the statement, so keyword and "=" are both removed here and no
    // semicolon is awaited.
    PopKeyword(t);
    PopEquals(t);
    return cut.Resume;
}

int TCDLParser::OpenBrace(int e) {
    const TToken& t = Tok(e);
    // The count of open "=" decides what a brace is: with none it opens a block named after the
    // top keyword, otherwise it encloses a value that is cut out whole.
    if (equals_ == 0) {
        blocks_.push_back(TopKeyword(t));
        return e + 1;
    }
    TCut cut = CaptureBlock(e, '}');
    const std::string name = TopKeyword(t);
    SetAttribute(name, cut.Value, InnermostBlock(t));
    PopEquals(t);
    PopKeyword(t);
    return cut.Resume;
}

// ---- Classes and members ----------------------------------------------------------------------

void TCDLParser::BeginClass(const std::string& name) {
    auto cls = std::make_unique<TCacheClass>();
    cls->FullyLoaded = true;
    cls->SetClassName(name);
    // The pointer stays good after the move into Classes, because only the ownership moves and the
    // object remains where it is. Classes has to outlive its use.
    class_ = cls.get();
    className_ = name;
    ResetMembers();
    Classes.push_back(std::move(cls));
}

// These pointers lead into the class read before. Clearing them makes a member without a parent in
// the new class fail in BeginMember instead of landing in the old class.
void TCDLParser::ResetMembers() {
    key_ = nullptr;
    property_ = nullptr;
    method_ = nullptr;
    parameter_ = nullptr;
    index_ = nullptr;
    query_ = nullptr;
    trigger_ = nullptr;
    storage_ = nullptr;
    data_ = nullptr;
    dataValue_ = nullptr;
    storageIndex_ = nullptr;
    map_ = nullptr;
    mapData_ = nullptr;
    rowId_ = nullptr;
    subscript_ = nullptr;
    invalid_ = nullptr;
}

// Each new member is kept as the current one of its kind and serves as parent for what follows: a
// storage for its data, indices and maps, a map for its data, row ids and subscripts, a subscript
// for its invalid conditions. A new parent clears the pointers to what lay below the former one. A
// kind that matches no branch makes nothing and raises no error.
void TCDLParser::BeginMember(const TToken& at, const std::string& name, const std::string& kind,
                             const std::string& modifier) {
    // A member needs what it belongs to; a text that names none before it is no CDL.
    const auto need = [&](const void* parent) {
        // ParseError throws, so the branches may use the parent directly after this check.
        if (!parent)
            ParseError(at);
    };
    if (kind == "key") {
        need(class_);
        key_ = &class_->AddForeignKey(name);
    } else if (kind == "attribute" || kind == "relationship") {
        need(class_);
        property_ = &class_->AddProperty(name);
        if (kind == "relationship") {
            property_->Collection = ckNone;
            property_->Relationship = true;
        } else if (modifier.empty() || modifier == "relationship") {
            property_->Collection = ckNone;
        } else if (modifier == text::kCollectionList) {
            property_->Collection = ckList;
        } else if (modifier == text::kCollectionArray) {
            property_->Collection = ckArray;
        } else if (modifier == text::kCollectionBinaryStream) {
            property_->Collection = ckBinaryStream;
        } else if (modifier == text::kCollectionCharacterStream) {
            property_->Collection = ckCharacterStream;
        }
    } else if (kind == "method") {
        need(class_);
        method_ = &class_->AddMethod(name);
        method_->FormalSpec = modifier;
        method_->ProcedureBlock = false;
    } else if (kind == "parameter") {
        need(class_);
        parameter_ = &class_->AddParameter(name);
    } else if (kind == "index") {
        need(class_);
        index_ = &class_->AddIndex(name);
    } else if (kind == "query") {
        need(class_);
        query_ = &class_->AddQuery(name);
    } else if (kind == "sqltrigger") {
        need(class_);
        trigger_ = &class_->AddTrigger(name);
    } else if (kind == "storage") {
        need(class_);
        storage_ = &class_->AddStorage(name);
        storage_->ClassName = class_->Name;
        // What belonged to the previous storage must not receive the maps, subscripts or values of
        // this one.
        data_ = nullptr;
        dataValue_ = nullptr;
        storageIndex_ = nullptr;
        map_ = nullptr;
        mapData_ = nullptr;
        rowId_ = nullptr;
        subscript_ = nullptr;
        invalid_ = nullptr;
    } else if (kind == "data") {
        need(storage_);
        data_ = &storage_->DataDefinitions.Add();
        data_->Name = name;
        // The starting value, in place before the statements of the block are read.
        data_->Structure = "listnode";
        dataValue_ = nullptr;
    } else if (kind == "storageindex") {
        need(storage_);
        storageIndex_ = &storage_->IndexDefinitions.Add();
        storageIndex_->Name = name;
    } else if (kind == "map") {
        need(storage_);
        map_ = &storage_->AddSQLMap();
        map_->Name = name;
        mapData_ = nullptr;
        rowId_ = nullptr;
        subscript_ = nullptr;
        invalid_ = nullptr;
    } else if (kind == "sqldata") {
        need(map_);
        mapData_ = &map_->Data.Add();
        mapData_->Name = name;
    } else if (kind == "rowidspec") {
        need(map_);
        rowId_ = &map_->RowIdSpecs.Add();
        rowId_->Name = name;
    } else if (kind == "subscript") {
        need(map_);
        subscript_ = &map_->Subscripts.Add();
        subscript_->Name = name;
        invalid_ = nullptr;
    } else if (kind == "invalidcondition") {
        need(subscript_);
        invalid_ = &subscript_->InvalidConditions.Add();
        invalid_->Name = name;
    }
}

TCacheClass* TCDLParser::ParsedClass(const std::string& name) {
    // Only classes begun in this text are searched, with case compared; an unknown name gives null
    // and the callers then store nothing.
    for (const auto& c : Classes)
        if (c->Name == name)
            return c.get();
    return nullptr;
}

// ---- Comment blocks ---------------------------------------------------------------------------

void TCDLParser::Comment(const TToken& t) {
    const std::string& text = t.Text;
    // The order of the steps keeps the marker comments out of the content: the end marker switches
    // collecting off before the line is added, and the begin marker switches it on only
    // afterwards. A form goes to the class named in the braces of its begin marker, a report to
    // the class begun last.
    if (MatchesMask(text, FormEndMask, true)) {
        if (TCacheClass* cls = ParsedClass(formClass_)) {
            cls->HasDesign = true;
            cls->Design = JoinWithLineEnds(formLines_);
        }
        inForm_ = false;
    }
    // A design line is taken from its source line: the comment token has lost its indentation.
    if (inForm_)
        formLines_.emplace_back(Line(t.Line));
    if (MatchesMask(text, FormBeginMask, true)) {
        inForm_ = true;
        formClass_ = BracedName(text);
        formLines_.clear();
    }
    if (MatchesMask(text, ReportEndMask, true)) {
        if (TCacheClass* cls = ParsedClass(className_)) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadWrite);
            // The lines hold the report as hex text, which is turned back into bytes. They are
            // passed on with their length, since binary data may contain zero bytes.
            HexLinesToStream(buffer, reportLines_);
            cls->AddStreamItem(Format(ReportItemName, {std::string(ReportItemPrefix), reportName_}),
                               std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), 0,
                               0);
        }
        inReport_ = false;
    }
    if (inReport_)
        reportLines_.push_back(text);
    if (MatchesMask(text, ReportBeginMask, true)) {
        inReport_ = true;
        reportName_ = BracedName(text);
        reportLines_.clear();
    }
}

// ---- Cutting raw text -------------------------------------------------------------------------

std::string_view TCDLParser::Line(int line) const {
    // Lines count from 1, and a number outside the table gives an empty line. The view points into
    // source_ and makes no copy.
    if (line < 1 || static_cast<std::size_t>(line) > lineStart_.size())
        return {};
    const std::size_t i = static_cast<std::size_t>(line - 1);
    return std::string_view(source_).substr(lineStart_[i], lineEnd_[i] - lineStart_[i]);
}

// From one place to another of the source, the lines between joined with CR LF; every index is
// bounded by its line.
std::string TCDLParser::TextBetween(int fromLine, std::size_t fromIndex, int toLine,
                                    std::size_t toIndex) const {
    const std::string_view first = Line(fromLine);
    // The bound matters because substr throws when its start lies beyond the end of the text.
    fromIndex = std::min(fromIndex, first.size());
    if (fromLine == toLine) {
        toIndex = std::min(toIndex, first.size());
        return toIndex > fromIndex ? std::string(first.substr(fromIndex, toIndex - fromIndex))
                                   : std::string();
    }
    std::string text(first.substr(fromIndex));
    for (int l = fromLine + 1; l < toLine; ++l) {
        text += "\r\n";
        text += Line(l);
    }
    const std::string_view last = Line(toLine);
    text += "\r\n";
    text += last.substr(0, std::min(toIndex, last.size()));
    return text;
}

// The first token from `from` on that begins after the offset, counted from 1.
int TCDLParser::ResumeAfter(int from, std::size_t offset) const {
    // A binary search, possible because tokens lie in the order of the source. It skips tokens
    // that begin before the cut's end, including a string or comment that the cut ended inside. If
    // none is left the result is one past the last token, which ends the walk.
    int lo = from, hi = scanner_.TokenCount();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (static_cast<std::size_t>(scanner_.GetToken(mid)->Position) <= offset)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo + 1;
}

// From the "=": the value begins after it and one blank, and ends at the line's last ";". A ";"
// hidden in a comment or an unclosed quote still ends the line's value; a line without one goes
// on to the next ";" token, the lines between joined with CR LF.
TCDLParser::TCut TCDLParser::CaptureToSemicolon(int e) {
    const TToken& eq = Tok(e);
    const std::string_view line = Line(eq.Line);
    std::size_t start = std::min<std::size_t>(static_cast<std::size_t>(eq.Column), line.size());
    // One blank belongs to the way a statement is written; further ones are part of the value.
    if (start < line.size() && line[start] == ' ')
        ++start;
    const int count = scanner_.TokenCount();
    int last = -1;
    // The last semicolon token of the line is taken, so "= a; b;" gives "a; b". A value that is
    // cut must therefore be the last statement on its line.
    for (int i = e; i < count && scanner_.GetToken(i)->Line == eq.Line; ++i)
        if (IsSpecial(scanner_.GetToken(i), ';'))
            last = i;
    if (last >= 0) {
        const std::size_t end = static_cast<std::size_t>(scanner_.GetToken(last)->Column - 1);
        return {TextBetween(eq.Line, start, eq.Line, end), last + 2};
    }
    const std::size_t semi = line.rfind(';');
    if (semi != std::string_view::npos && semi >= start)
        return {TextBetween(eq.Line, start, eq.Line, semi),
                ResumeAfter(e, lineStart_[static_cast<std::size_t>(eq.Line - 1)] + semi)};
    // Finds the first semicolon token after the "=", which lies at index e - 1.
    const auto it = std::upper_bound(semicolons_.begin(), semicolons_.end(), e - 1);
    if (it == semicolons_.end())
        CutError();
    const TToken& end = *scanner_.GetToken(*it);
    return {TextBetween(eq.Line, start, end.Line, static_cast<std::size_t>(end.Column - 1)), *it + 2};
}

// From the "(" to the ")" that closes it on the same line; when quotes or comments hide that
// one, the line's last ")"; across lines only when the line has none.
TCDLParser::TCut TCDLParser::CaptureParentheses(int e) {
    const TToken& open = Tok(e);
    const std::string_view line = Line(open.Line);
    // As an index, Column lies just behind the "(", so the parenthesis itself is left out of the
    // value.
    const std::size_t start = std::min<std::size_t>(static_cast<std::size_t>(open.Column), line.size());
    const int match = parenMatch_[static_cast<std::size_t>(e - 1)];
    if (match >= 0 && scanner_.GetToken(match)->Line == open.Line)
        return {TextBetween(open.Line, start, open.Line,
                            static_cast<std::size_t>(scanner_.GetToken(match)->Column - 1)),
                match + 2};
    const std::size_t close = line.rfind(')');
    if (close != std::string_view::npos && close >= start)
        return {TextBetween(open.Line, start, open.Line, close),
                ResumeAfter(e, lineStart_[static_cast<std::size_t>(open.Line - 1)] + close)};
    if (match < 0)
        CutError();
    const TToken& end = *scanner_.GetToken(match);
    return {TextBetween(open.Line, start, end.Line, static_cast<std::size_t>(end.Column - 1)), match + 2};
}

// The closer of a block at the opener's column, else the first closer after the opener; -1 for none.
int TCDLParser::FindCloser(int openIndex, char closing) const {
    const int k = closing == '}' ? 0 : 1;
    const TToken& open = *scanner_.GetToken(openIndex);
    // The column comes first because code in a block may hold closers of its own. With the opener
    // at column 5, a "}" at column 9 is passed over in favour of the next one at column 5.
    // Changing the indentation of a text can therefore change where its blocks end.
    if (auto column = closersByColumn_[k].find(open.Column); column != closersByColumn_[k].end()) {
        auto it = std::upper_bound(column->second.begin(), column->second.end(), openIndex);
        if (it != column->second.end())
            return *it;
    }
    auto it = std::upper_bound(closers_[k].begin(), closers_[k].end(), openIndex);
    return it == closers_[k].end() ? -1 : *it;
}

// The lines between the opener and its closer, each followed by CR LF; text after the opener on
// its line or before the closer on its line counts as a line of its own.
TCDLParser::TCut TCDLParser::CaptureBlock(int e, char closing) {
    const TToken& open = Tok(e);
    const int closer = FindCloser(e - 1, closing);
    if (closer < 0)
        CutError();
    const TToken& close = *scanner_.GetToken(closer);
    const std::size_t after = static_cast<std::size_t>(open.Column);
    const std::size_t before = static_cast<std::size_t>(close.Column - 1);
    // On a single line the text is returned as it is, without a CR LF: [a,b] gives a,b.
    if (close.Line == open.Line)
        return {TextBetween(open.Line, after, open.Line, before), closer + 2};
    std::string text;
    const std::string_view head = Line(open.Line).substr(std::min(after, Line(open.Line).size()));
    // A remainder of nothing but blanks is dropped, so a brace alone on its line adds no empty
    // line to the code. Blank lines in between are kept.
    if (!Trim(head).empty())
        text.append(head).append("\r\n");
    for (int l = open.Line + 1; l < close.Line; ++l)
        text.append(Line(l)).append("\r\n");
    const std::string_view tail = Line(close.Line).substr(0, std::min(before, Line(close.Line).size()));
    if (!Trim(tail).empty())
        text.append(tail).append("\r\n");
    return {std::move(text), closer + 2};
}

// ---- Stacks and failures ----------------------------------------------------------------------

const std::string& TCDLParser::TopKeyword(const TToken& at) const {
    if (keywords_.empty())
        ParseError(at);
    return keywords_.back();
}

const std::string& TCDLParser::InnermostBlock(const TToken& at) const {
    if (blocks_.empty())
        ParseError(at);
    return blocks_.back();
}

// Looks through the whole stack and not just at its top, so "storage" is also found from within a
// subscript of a map.
bool TCDLParser::BlockOpen(std::string_view name) const {
    return std::find(blocks_.begin(), blocks_.end(), name) != blocks_.end();
}

void TCDLParser::PopKeyword(const TToken& at) {
    if (keywords_.empty())
        ParseError(at);
    keywords_.pop_back();
}

// Guards the count from falling below zero, which would make later semicolons and braces look like
// the end or content of a value.
void TCDLParser::PopEquals(const TToken& at) {
    if (equals_ == 0)
        ParseError(at);
    --equals_;
}

void TCDLParser::ParseError(const TToken& at) const {
    throw ETarvelUserError(
        Format(text::kCdlParseError, {FileName, at.Text, std::int64_t{at.Line}, std::int64_t{at.Column}}));
}

void TCDLParser::CutError() const {
    // No token is named here, because the closing character was looked for and not found.
    throw ETarvelUserError(Format(text::kCdlNoEnd, {FileName}));
}

// ---- Texts ------------------------------------------------------------------------------------

std::string TCDLParser::NormalizeLines(std::string_view text, std::string_view prefix, bool colonMode) {
    std::string out;
    for (const std::string& line : SplitLines(text)) {
        const std::string_view trimmed = Trim(line);
        // In colon mode a colon as the first visible character marks a line to be kept exactly:
        // blanks before the colon go, blanks after it stay. Other lines are trimmed and given the
        // prefix, so with a tab as prefix "  Quit " becomes a tab and Quit.
        if (colonMode && !trimmed.empty() && trimmed.front() == ':') {
            // Exactly what the writer put after the colon, trailing blanks included.
            const std::size_t colon = line.find(':');
            out.append(line, colon + 1);
        } else if (colonMode && trimmed.empty()) {
        } else {
            out.append(prefix).append(trimmed);
        }
        // Blank lines in colon mode reach this with nothing added and stay as empty lines without
        // the prefix.
        out += "\r\n";
    }
    return out;
}

std::string TCDLParser::SplitParameterList(std::string_view text) {
    // A scanner of its own, because the rules differ from those of the class text: no keywords are
    // set, so a parameter may bear the name of one, and only the comma and "=" separate.
    TScanner scanner;
    scanner.SetAdditionalChars("{}().$%^;_");
    scanner.AllowFigures = true;
    scanner.AllowIdentifier = true;
    scanner.CommentBegin = "/*";
    scanner.CommentEnd = "*/";
    scanner.CommentLine = "//";
    scanner.SetSpecialChars(",=");
    scanner.SetKeywordsCaseSensitive(true);
    scanner.Scan(text);
    std::string out;
    std::string name, value;
    const auto addLine = [&] {
        // MAXLEN=50,PATTERN="a""b" becomes the lines MAXLEN=50 and PATTERN=a"b. A name without a
        // value gives "NAME=", and an empty place between two commas gives no line.
        if (!name.empty())
            out += Format("%s=%s", {name, value}) + "\r\n";
        // Both are cleared so that a value cannot carry over to a following name that has none.
        name.clear();
        value.clear();
    };
    for (int i = 0; i < scanner.TokenCount(); ++i) {
        const TToken& t = *scanner.GetToken(i);
        const TToken* before = scanner.GetToken(i - 1);
        if (t.Kind == ttSpecial && t.Text == ",") {
            addLine();
        } else if (t.Kind == ttIdentifier) {
            name = t.Text;
        } else if (t.Kind == ttString) {
            // A doubled quote splits the string in two: the one quote goes back between them.
            if (before && before->Kind == ttString)
                value += '"' + t.Text;
            else
                value = t.Text;
        } else if (t.Kind == ttInteger) {
            value = t.Text;
        } else if (t.Kind == ttEnd) {
            // The last parameter has no comma behind it and is written out here.
            addLine();
            break;
        }
    }
    return out;
}

// ---- The codec's reader -----------------------------------------------------------------------

bool ReadCDLClass(std::string_view bytes, TCacheClass& model, std::string& error) {
    // The version has to be taken before the model is cleared below; a model that carries none is
    // read as the newest.
    const int carried = CarriedMajorVersion(model);
    TCDLParser parser(bytes, carried > 0 ? carried : NewestMajorVersion);
    try {
        parser.Parse();
    } catch (const ETarvelUserError& e) {
        // Reading errors become a message and false, while exceptions of other types pass through
        // to the caller. The model has not been touched up to this point.
        error = e.what();
        return false;
    }
    // A text with no class or with several is refused before anything is changed, so the caller
    // keeps the old model on failure.
    if (parser.Classes.size() != 1) {
        error = Format(text::kCdlNotOneClass, {static_cast<std::int64_t>(parser.Classes.size())});
        return false;
    }
    const TCacheClass& read = *parser.Classes.front();
    // The model is emptied first so that nothing of its former content mixes with the class just
    // read.
    model.Clear();
    model.SetClassName(read.Name);
    model.Assign(read);
    model.HasDesign = read.HasDesign;
    model.StreamItems = read.StreamItems;
    return true;
}

} // namespace fenrik::classmodel
