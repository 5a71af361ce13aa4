/*
 * Turns source text into expression trees and command lists by recursive descent, and matches
 * strings against patterns. One Parser walks over its lines with a line index and a position; its
 * methods start at the current character, leave the position behind what they read and raise the
 * syntax error when the text does not fit. Expression goes through Unary to Atom, which calls back
 * for nested parts, while Commands reads Command after Command with their arguments and blocks.
 * The Parse functions decide how much of the text has to be used up, and ParseRoutineText marks a
 * line that fails instead of giving up the routine. MatchPattern works without a Parser and reads
 * the pattern text itself.
 */
#include "emulator/Parser.h"

#include <cctype>
#include <cstring>
#include <unordered_map>

#include "emulator/Strings.h"

namespace fenrik::emu {

namespace {

constexpr int kMaxNesting = 200; // of expressions in expressions

// The cast is needed because isalpha is undefined for negative values, which a plain char can have
// for bytes above 127.
bool IsAlpha(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsAlnum(char c) {
    return IsAlpha(c) || IsDigit(c);
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Canonical names by every spelling accepted.
using TSpellings = std::unordered_map<std::string, std::string>;

// Each row is a canonical name followed by its abbreviations.
TSpellings Spellings(std::initializer_list<std::initializer_list<const char*>> rows) {
    // The first name of a row is entered as its own spelling too, so full names and abbreviations
    // are found by one lookup and give the same value.
    TSpellings names;
    for (const auto& spellings : rows)
        for (const char* s : spellings)
            names[s] = *spellings.begin();
    return names;
}

// The intrinsic functions.
const TSpellings& FunctionNames() {
    // Built once, on the first call. Dollar looks up a name here when "(" follows it, so a
    // function without a row is a syntax error at parse time, not when it runs.
    static const TSpellings names = Spellings({
        {"ASCII", "A"},
        {"CHAR", "C"},
        {"CASE"},
        {"DATA", "D"},
        {"EXTRACT", "E"},
        {"FIND", "F"},
        {"FNUMBER", "FN"},
        {"GET", "G"},
        {"INCREMENT", "I"},
        {"JUSTIFY", "J"},
        {"LENGTH", "L"},
        {"LIST", "LI"},
        {"LISTBUILD", "LB"},
        {"LISTDATA", "LD"},
        {"LISTFIND", "LF"},
        {"LISTGET", "LG"},
        {"LISTLENGTH", "LL"},
        {"LISTTOSTRING", "LTS"},
        {"LISTFROMSTRING", "LFS"},
        {"LISTVALID", "LV"},
        {"NAME", "NA"},
        {"NUMBER", "NUM"},
        {"ORDER", "O"},
        {"PIECE", "P"},
        {"QUERY", "Q"},
        {"QLENGTH", "QL"},
        {"QSUBSCRIPT", "QS"},
        {"RANDOM", "R"},
        {"REVERSE", "RE"},
        {"SELECT", "S"},
        {"TRANSLATE", "TR"},
        {"ZABS"},
        {"ZCONVERT", "ZCVT"},
        {"ZDATE", "ZD"},
        {"ZDATEH", "ZDH"},
        {"ZDATETIME", "ZDT"},
        {"ZDATETIMEH", "ZDTH"},
        {"ZTIME", "ZT"},
        {"ZTIMEH", "ZTH"},
        {"ZUTIL", "ZU"},
        {"ZSTRIP"},
        {"ZHEX", "ZH"},
        {"ZOBJREF"},
        {"ISOBJECT"},
        {"CLASSNAME"},
        {"CLASSMETHOD"},
        {"METHOD"},
        {"PROPERTY"},
        {"ZOBJCLASS"},
        {"ZOBJPROPERTY"},
        {"ZOBJMETHOD"},
        {"ZOBJCLASSMETHOD"},
    });
    return names;
}

const TSpellings& SpecialNames() {
    // Kept apart from the functions because some abbreviations exist in both tables with different
    // meanings: $ZT followed by "(" is $ZTIME, and without it $ZTRAP.
    static const TSpellings names = Spellings({
        {"HOROLOG", "H"},
        {"TEST", "T"},
        {"JOB", "J"},
        {"ZHOROLOG", "ZH"},
        {"ZTIMESTAMP", "ZTS"},
        {"ZNSPACE"},
        {"ZVERSION", "ZV"},
        {"IO", "I"},
        {"X"},
        {"Y"},
        {"ZERROR", "ZE"},
        {"ECODE", "EC"},
        {"ETRAP", "ET"},
        {"ZTRAP", "ZT"},
        {"STACK", "ST"},
        {"ESTACK", "ES"},
        {"TLEVEL", "TL"},
        {"QUIT", "Q"},
        {"STORAGE", "S"},
        {"ZREFERENCE", "ZR"},
        {"ZPI"},
        {"ZNAME", "ZN"},
        {"DEVICE", "D"},
        {"KEY", "K"},
        {"PRINCIPAL", "P"},
        {"ZEOF"},
        {"USERNAME"},
        {"ZPARENT", "ZP"},
    });
    return names;
}

struct CommandName {
    Ck k;
    // Set for "H", where k is provisional until Command knows whether an argument follows.
    bool haltOrHang = false;
};

bool LookupCommand(const std::string& word, CommandName& out) {
    static const std::unordered_map<std::string, Ck> names = {
        {"S", Ck::Set},           {"SET", Ck::Set},     {"K", Ck::Kill},
        {"KILL", Ck::Kill},       {"D", Ck::Do},        {"DO", Ck::Do},
        {"N", Ck::New},           {"NEW", Ck::New},     {"Q", Ck::Quit},
        {"QUIT", Ck::Quit},       {"W", Ck::Write},     {"WRITE", Ck::Write},
        {"L", Ck::Lock},          {"LOCK", Ck::Lock},   {"I", Ck::If},
        {"IF", Ck::If},           {"E", Ck::Else},      {"ELSE", Ck::Else},
        {"F", Ck::For},           {"FOR", Ck::For},     {"WHILE", Ck::While},
        {"M", Ck::Merge},         {"MERGE", Ck::Merge}, {"ZN", Ck::ZNspace},
        {"ZNSPACE", Ck::ZNspace}, {"X", Ck::Xecute},    {"XECUTE", Ck::Xecute},
        {"HALT", Ck::Halt},       {"HANG", Ck::Hang},   {"CONTINUE", Ck::Continue},
    };
    // Not in the table, as the letter alone does not tell which of two commands is meant.
    if (word == "H") {
        out.k = Ck::Halt;
        out.haltOrHang = true;
        return true;
    }
    auto it = names.find(word);
    if (it == names.end())
        return false;
    out.k = it->second;
    return true;
}

// Marked noreturn so that a function with a result can end in this call. ParseRoutineText and
// IsWhole catch the error it raises; the other entry points let it through to their caller.
[[noreturn]] void SyntaxError() {
    Throw(kErrSyntax);
}

// Holds views of the text and no copy, so the caller's text must outlive the parser. Where a
// decision needs a look ahead, methods save the position, and the line index if a line end may be
// crossed, and put them back afterwards.
class Parser {
public:
    explicit Parser(std::vector<std::string_view> lines) : lines_(std::move(lines)) {}

    // Gives an empty line past the last one, so AtEnd and Peek also work there.
    std::string_view Cur() const { return li_ < lines_.size() ? lines_[li_] : std::string_view{}; }
    bool AtEnd() const { return pos_ >= Cur().size(); }
    // Gives '\0' past the end of the line, which spares callers a range check when they look
    // ahead. The text can hold a '\0' of its own, so AtEnd and not this character decides whether
    // the line is over.
    char Peek(std::size_t off = 0) const {
        std::string_view c = Cur();
        return pos_ + off < c.size() ? c[pos_ + off] : '\0';
    }
    void Expect(char c) {
        if (Peek() != c || AtEnd())
            SyntaxError();
        ++pos_;
    }
    void SkipBlanks() {
        while (!AtEnd() && IsBlank(Peek()))
            ++pos_;
    }
    std::size_t LineIndex() const { return li_; }
    std::size_t LineCount() const { return lines_.size(); }
    void StartLine(std::size_t i, std::size_t pos = 0) {
        li_ = i;
        pos_ = pos;
    }

    // "%" is accepted as the first character and nowhere else, and it may stand alone as a name.
    // The spelling is kept as typed, so names that differ in case stay different.
    std::string Name() {
        std::size_t start = pos_;
        if (Peek() == '%' || IsAlpha(Peek()))
            ++pos_;
        else
            SyntaxError();
        while (!AtEnd() && IsAlnum(Peek()))
            ++pos_;
        return std::string(Cur().substr(start, pos_ - start));
    }

    // Routine and class names may hold dots: %SYS.GD, %Library.File.
    std::string DottedName() {
        // A dot belongs to the name when a letter or digit follows, so "%SYS.GD" is read as one
        // name, while a dot before a blank is left to the caller.
        std::size_t start = pos_;
        if (Peek() == '%' || IsAlpha(Peek()))
            ++pos_;
        else
            SyntaxError();
        while (!AtEnd() && (IsAlnum(Peek()) || (Peek() == '.' && (IsAlnum(Peek(1)) || Peek(1) == '%'))))
            ++pos_;
        return std::string(Cur().substr(start, pos_ - start));
    }

    // Unlike Name it raises no error when there is nothing to read, so callers have to expect an
    // empty word.
    std::string Letters() {
        std::size_t start = pos_;
        while (!AtEnd() && IsAlpha(Peek()))
            ++pos_;
        return std::string(Cur().substr(start, pos_ - start));
    }

    // ---- expressions ----

    ExprP Expression() {
        // Binary operators have no ranks and group from the left: each takes the tree built so far
        // as its left side and one Unary as its right. 1+2*3 is therefore parsed as (1+2)*3, and
        // parentheses are the way to another order.
        ExprP lhs = Unary();
        for (;;) {
            Op op = Op::None;
            bool negate = false;
            bool pattern = false;
            // An apostrophe is read before it is known whether an operator follows. If none does,
            // the position goes back here and the apostrophe is left to the caller.
            std::size_t save = pos_;
            if (Peek() == '\'') {
                negate = true;
                ++pos_;
            }
            char c = Peek();
            if (AtEnd()) {
                pos_ = save;
                break;
            }
            // For operators of two characters the cases step over the first one; the common step
            // behind the switch passes the last.
            switch (c) {
            case '_':
                op = Op::Concat;
                break;
            case '+':
                op = Op::Add;
                break;
            case '-':
                op = Op::Sub;
                break;
            case '*':
                op = Peek(1) == '*' ? Op::Pow : Op::Mul;
                if (op == Op::Pow)
                    ++pos_;
                break;
            case '/':
                op = Op::Div;
                break;
            case '\\':
                op = Op::IntDiv;
                break;
            case '#':
                op = Op::Mod;
                break;
            case '=':
                op = Op::Eq;
                break;
            case '<':
                op = Op::Lt;
                if (Peek(1) == '=') { // a<=b is a'>b
                    op = Op::Gt;
                    negate = !negate;
                    ++pos_;
                }
                break;
            case '>':
                op = Op::Gt;
                // a>=b is a'<b. With an apostrophe in front the two negations cancel out, so a'>=b
                // becomes a<b.
                if (Peek(1) == '=') {
                    op = Op::Lt;
                    negate = !negate;
                    ++pos_;
                }
                break;
            case '[':
                op = Op::Contains;
                break;
            case ']':
                op = Peek(1) == ']' ? Op::SortsAfter : Op::Follows;
                if (op == Op::SortsAfter)
                    ++pos_;
                break;
            case '&':
                op = Op::And;
                if (Peek(1) == '&')
                    ++pos_;
                break;
            case '!':
                op = Op::Or;
                break;
            case '|':
                // A single "|" is no operator and ends the expression, which lets GlobalRef find
                // the closing bar of ^|"NS"|X.
                if (Peek(1) == '|') {
                    op = Op::Or;
                    ++pos_;
                }
                break;
            case '?':
                pattern = true;
                break;
            default:
                break;
            }
            // A character that is no operator is not an error here. The expression ends before it,
            // and the caller decides whether it may follow, as a comma or a closing parenthesis
            // may.
            if (op == Op::None && !pattern) {
                pos_ = save;
                break;
            }
            // Comparisons, logical operators and the pattern test can be negated; arithmetic and
            // concatenation cannot, so a'+b is refused.
            if (negate && (op == Op::Concat || op == Op::Add || op == Op::Sub || op == Op::Mul ||
                           op == Op::Div || op == Op::IntDiv || op == Op::Mod || op == Op::Pow))
                SyntaxError();
            ++pos_;
            auto e = std::make_unique<Expr>();
            if (pattern) {
                // A pattern written out is kept as text in name, with b left null. After "@" it is
                // the other way round: b holds the atom that gives the pattern, and name stays
                // empty.
                e->k = Ek::Pattern;
                e->negate = negate;
                e->a = std::move(lhs);
                if (Peek() == '@') {
                    ++pos_;
                    e->b = Atom(false);
                } else {
                    e->name = PatternText();
                }
                lhs = std::move(e);
                continue;
            }
            e->k = Ek::Binary;
            e->op = op;
            e->negate = negate;
            e->a = std::move(lhs);
            e->b = Unary();
            lhs = std::move(e);
        }
        return lhs;
    }

    std::string PatternText() {
        // Finds just the extent of the pattern; whether counts and codes stand in a valid order is
        // tested by MatchPattern. In x?1N.A=y the pattern is 1N.A, because "=" cannot belong to
        // one.
        std::size_t start = pos_;
        for (;;) {
            if (AtEnd())
                break;
            char c = Peek();
            if (IsDigit(c) || c == '.') {
                ++pos_;
                continue;
            }
            if (c == '"') {
                // Called to get past the literal, including doubled quotes and characters that
                // would otherwise end the pattern. Its value is dropped, since the raw text with
                // the quotes is returned.
                StringLiteral();
                continue;
            }
            // strchr also finds the terminator of its string, so a '\0' in the text has to be
            // excluded separately.
            if (std::strchr("ACELNPUacelnpu", c) && c != '\0') {
                ++pos_;
                continue;
            }
            break;
        }
        if (pos_ == start)
            SyntaxError();
        return std::string(Cur().substr(start, pos_ - start));
    }

    // Nesting is bounded so that a hostile text cannot exhaust the stack.
    struct Depth {
        int& d;
        explicit Depth(int& x) : d(x) {
            if (++d > kMaxNesting)
                SyntaxError();
        }
        ~Depth() { --d; }
        // A copy would lower the counter a second time when it is destroyed.
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
    };

    ExprP Unary() {
        // Operands pass through here, and the guard lives until the operand is read, so nested
        // parentheses count against the limit as well as runs of signs. A sign takes one Unary and
        // no more, which makes -a+b the sum of -a and b, and '-x the negation of -x.
        Depth guard(depth_);
        char c = Peek();
        if (!AtEnd() && (c == '\'' || c == '-' || c == '+')) {
            ++pos_;
            auto e = std::make_unique<Expr>();
            e->k = Ek::Unary;
            e->op = c == '\'' ? Op::Not : (c == '-' ? Op::Minus : Op::Plus);
            e->a = Unary();
            return e;
        }
        return Atom(true);
    }

    std::string StringLiteral() {
        Expect('"');
        std::string s;
        std::string_view cur = Cur();
        for (;;) {
            if (pos_ >= cur.size())
                SyntaxError();
            char c = cur[pos_++];
            if (c == '"') {
                // A doubled quote stands for one quote character, so "a""b" is the text a"b. The
                // literal has to close on its own line.
                if (pos_ < cur.size() && cur[pos_] == '"') {
                    s += '"';
                    ++pos_;
                    continue;
                }
                return s;
            }
            s += c;
        }
    }

    ExprP NumberLiteral() {
        std::size_t start = pos_;
        while (!AtEnd() && IsDigit(Peek()))
            ++pos_;
        if (Peek() == '.' && IsDigit(Peek(1))) {
            ++pos_;
            while (!AtEnd() && IsDigit(Peek()))
                ++pos_;
        } else if (Peek() == '.' && pos_ > start && !IsAlpha(Peek(1)) && Peek(1) != '%') {
            ++pos_; // "1." is a number
        }
        // An E belongs to the number just when a digit follows it, with or without a sign between:
        // 1E3 and 1E-3 are numbers, while in 1E the letter is left unread. The step of two passes
        // the E and the sign or first digit, and the loop takes the digits after that.
        if ((Peek() == 'E' || Peek() == 'e') &&
            (IsDigit(Peek(1)) || ((Peek(1) == '-' || Peek(1) == '+') && IsDigit(Peek(2))))) {
            pos_ += 2;
            while (!AtEnd() && IsDigit(Peek()))
                ++pos_;
        }
        auto e = std::make_unique<Expr>();
        e->k = Ek::Lit;
        e->lit = NumValue(Cur().substr(start, pos_ - start));
        return e;
    }

    // Arguments of a call: values, .name by reference, or omitted.
    std::vector<ExprP> CallArgs() {
        std::vector<ExprP> args;
        List(args, [this]() -> ExprP {
            // An omitted argument consumes nothing, so List finds the comma or parenthesis still
            // in place: f(,2) gives an omitted argument and then 2.
            if (Peek() == ',' || Peek() == ')') {
                auto e = std::make_unique<Expr>();
                e->k = Ek::Omitted;
                return e;
            }
            // The character after the dot tells a reference from a number, .x from .5. Just the
            // bare name is read, so subscripts after it do not fit and end in a syntax error.
            if (Peek() == '.' && (IsAlpha(Peek(1)) || Peek(1) == '%')) {
                ++pos_;
                auto e = std::make_unique<Expr>();
                e->k = Ek::ByRef;
                e->name = Name();
                return e;
            }
            return Expression();
        });
        // "()" is no argument at all, not one omitted one.
        if (args.size() == 1 && args[0]->k == Ek::Omitted)
            args.clear();
        return args;
    }

    std::vector<ExprP> Subscripts() {
        std::vector<ExprP> subs;
        // Expression needs at least an atom, so x() and x(1,) are refused here, where CallArgs
        // would accept an omitted argument.
        List(subs, [this] { return Expression(); });
        return subs;
    }

    ExprP MemberChain(ExprP base) {
        // Each link wraps the tree built so far, so a.b.c(1) becomes the call c(1) on the member b
        // of a. subs records that parentheses were written, which args cannot show for an empty
        // pair; SetTarget depends on the difference.
        while (Peek() == '.' && (IsAlpha(Peek(1)) || Peek(1) == '%')) {
            ++pos_;
            auto e = std::make_unique<Expr>();
            e->k = Ek::Member;
            e->name = Name();
            e->a = std::move(base);
            if (Peek() == '(') {
                e->subs = true;
                e->args = CallArgs();
            }
            base = std::move(e);
        }
        return base;
    }

    // Reads one operand without binary operators. With chain false the members behind it stay
    // unread, which indirection and VariableRef need in order to look at what follows the bare
    // reference themselves.
    ExprP Atom(bool chain) {
        if (AtEnd())
            SyntaxError();
        char c = Peek();
        ExprP e;
        if (c == '"') {
            e = std::make_unique<Expr>();
            e->k = Ek::Lit;
            e->lit = Value(StringLiteral());
            return e; // a literal takes no members
        }
        if (IsDigit(c) || (c == '.' && IsDigit(Peek(1))))
            return NumberLiteral();
        if (c == '(') {
            // The parentheses leave no node of their own; the shape of the tree keeps the
            // grouping.
            ++pos_;
            e = Expression();
            Expect(')');
        } else if (c == '$') {
            e = Dollar();
        } else if (c == '^') {
            e = GlobalRef();
        } else if (c == '@') {
            Depth guard(depth_); // @@@...x
            ++pos_;
            e = std::make_unique<Expr>();
            // For @x@(1,2), a holds x and args the added subscripts 1 and 2. The second "@" counts
            // just with "(" directly behind it; otherwise it is left to the caller.
            e->k = Ek::Indirect;
            e->a = Atom(false);
            if (Peek() == '@' && Peek(1) == '(') {
                ++pos_;
                e->subs = true;
                e->args = Subscripts();
            }
        } else if (c == '#' && Peek(1) == '#') {
            pos_ += 2;
            // The keyword is accepted in upper or lower case. Blanks may surround the class name
            // within the parentheses but not the parentheses themselves.
            if (Upper(Letters()) != "CLASS")
                SyntaxError();
            Expect('(');
            SkipBlanks();
            std::string cls = DottedName();
            SkipBlanks();
            Expect(')');
            Expect('.');
            e = std::make_unique<Expr>();
            e->k = Ek::ClassMethod;
            e->routine = cls;
            e->name = Name();
            if (Peek() == '(') {
                e->subs = true;
                e->args = CallArgs();
            }
        } else if (c == '.' && Peek(1) == '.') {
            pos_ += 2;
            e = std::make_unique<Expr>();
            e->k = Ek::ThisMember;
            e->name = Name();
            if (Peek() == '(') {
                e->subs = true;
                e->args = CallArgs();
            }
        } else if (c == '%' || IsAlpha(c)) {
            e = std::make_unique<Expr>();
            e->k = Ek::Local;
            e->name = Name();
            if (Peek() == '(')
                e->args = Subscripts();
        } else {
            SyntaxError();
        }
        return chain ? MemberChain(std::move(e)) : std::move(e);
    }

    ExprP GlobalRef() {
        Expect('^');
        auto e = std::make_unique<Expr>();
        e->k = Ek::Global;
        if (Peek() == '|' || Peek() == '[') {
            // Whatever opened the namespace must also close it. a holds the namespace expression
            // and stays null for a global without one.
            char close = Peek() == '|' ? '|' : ']';
            ++pos_;
            e->a = Expression();
            Expect(close);
        }
        if (Peek() == '(')
            SyntaxError(); // naked references are not supported
        e->name = DottedName();
        if (Peek() == '(')
            e->args = Subscripts();
        return e;
    }

    ExprP Dollar() {
        // After "$" come four forms: $$label^routine, $system.Class.Method, a function, or a
        // special variable. A following "(" decides between the last two, so $S(...) is $SELECT
        // and $S alone is $STORAGE.
        Expect('$');
        auto e = std::make_unique<Expr>();
        if (Peek() == '$') {
            ++pos_;
            e->k = Ek::Extrinsic;
            // Either half may be missing: $$^R leaves name empty and $$f leaves routine empty.
            if (Peek() != '^')
                e->name = Name();
            if (Peek() == '^') {
                ++pos_;
                e->routine = DottedName();
            }
            if (Peek() == '(')
                e->args = CallArgs();
            return e;
        }
        std::string word = Letters();
        // Digits, and letters after them, are taken into the word, so $X1 is looked up as a whole
        // and refused instead of being read as $X with a stray 1 behind it.
        while (!AtEnd() && IsAlnum(Peek()))
            word += Peek(), ++pos_;
        std::string up = Upper(word);
        if (up.empty())
            SyntaxError();
        if (up == "SYSTEM" && Peek() == '.') {
            ++pos_;
            // The class is one name without dots, because the next dot starts the method:
            // $system.Status.OK() gives the class "%SYSTEM.Status" and the method "OK".
            std::string cls = Name();
            Expect('.');
            e->k = Ek::ClassMethod;
            e->routine = "%SYSTEM." + cls;
            e->name = Name();
            if (Peek() == '(') {
                e->subs = true;
                e->args = CallArgs();
            }
            return e;
        }
        if (Peek() == '(') {
            auto it = FunctionNames().find(up);
            if (it == FunctionNames().end())
                SyntaxError();
            // The canonical spelling goes into the tree, so $P( and $PIECE( give equal nodes.
            // SetTarget and the two tests below compare with that spelling.
            e->name = it->second;
            if (e->name == "SELECT") {
                // Conditions and values are stored in turn in one flat list: $SELECT(a:1,b:2)
                // gives a, 1, b, 2, so args has an even length.
                e->k = Ek::Select;
                Expect('(');
                for (;;) {
                    SkipBlanks();
                    e->args.push_back(Expression());
                    Expect(':');
                    e->args.push_back(Expression());
                    SkipBlanks();
                    if (Peek() == ',') {
                        ++pos_;
                        continue;
                    }
                    Expect(')');
                    break;
                }
                return e;
            }
            if (e->name == "CASE") {
                // a is the value compared, args holds cases and results in turn, and b is the
                // default, recognised by the colon with nothing before it. $CASE(x,1:"a",:"z")
                // puts 1 and "a" in args and "z" in b. b stays null when there is no default.
                e->k = Ek::Case;
                Expect('(');
                SkipBlanks();
                e->a = Expression();
                for (;;) {
                    SkipBlanks();
                    if (Peek() == ')') {
                        ++pos_;
                        break;
                    }
                    Expect(',');
                    SkipBlanks();
                    if (Peek() == ':') {
                        ++pos_;
                        e->b = Expression();
                        continue;
                    }
                    e->args.push_back(Expression());
                    Expect(':');
                    e->args.push_back(Expression());
                }
                return e;
            }
            e->k = Ek::Func;
            e->args = CallArgs();
            return e;
        }
        auto it = SpecialNames().find(up);
        if (it == SpecialNames().end())
            SyntaxError();
        e->k = Ek::SpecVar;
        e->name = it->second;
        return e;
    }

    // ---- commands ----

    // The target of a DO: a label call, a method call, or a function used for its effect.
    ExprP DoTarget() {
        char c = Peek();
        if (c == '$' || (c == '#' && Peek(1) == '#') || (c == '.' && Peek(1) == '.'))
            return Atom(true);
        // Read here and not by Atom, which would take a name for a variable and what follows in
        // parentheses for its subscripts.
        auto e = std::make_unique<Expr>();
        e->k = Ek::Extrinsic;
        if (c == '^') {
            ++pos_;
            e->routine = DottedName();
            if (Peek() == '(')
                e->args = CallArgs();
            return e;
        }
        e->name = Name();
        if (Peek() == '^') {
            ++pos_;
            e->routine = DottedName();
            if (Peek() == '(')
                e->args = CallArgs();
            return e;
        }
        if (Peek() == '.') {
            // The dot shows that the name is a variable and not a label, so the tree starts again
            // from a local.
            auto v = std::make_unique<Expr>();
            v->k = Ek::Local;
            v->name = e->name;
            return MemberChain(std::move(v));
        }
        if (Peek() == '(') {
            // Read as call arguments first, because a label call may pass .x or omit arguments,
            // which subscripts may not. When a member follows, the same text is read a second time
            // as subscripts.
            std::size_t save = pos_;
            e->args = CallArgs();
            if (Peek() == '.' && (IsAlpha(Peek(1)) || Peek(1) == '%')) {
                // name(subscripts).Method(): a method of a subscripted variable
                pos_ = save;
                auto v = std::make_unique<Expr>();
                v->k = Ek::Local;
                v->name = e->name;
                v->args = Subscripts();
                return MemberChain(std::move(v));
            }
        }
        return e;
    }

    bool IsIndirectArgument(Ck k) {
        // "@x" alone (not "@x=..." in SET/MERGE, not "@x@(...)"): the argument text comes from x.
        if (Peek() != '@')
            return false;
        // The atom is parsed just to find its end. The tree is dropped and the position restored,
        // and the method that is chosen afterwards reads it again.
        std::size_t save = pos_;
        ++pos_;
        Atom(false);
        bool sub = Peek() == '@' && Peek(1) == '(';
        bool eq = Peek() == '=';
        pos_ = save;
        if (sub)
            return false;
        if ((k == Ck::Set || k == Ck::Merge) && eq)
            return false;
        return true;
    }

    CmdArg IndirectArgument() {
        CmdArg a;
        // Steps over the "@" without a test, so IsIndirectArgument must have answered true at this
        // position. The condition after the colon belongs to this argument alone.
        ++pos_;
        a.indirect = true;
        a.e = Atom(false);
        if (Peek() == ':') {
            ++pos_;
            a.post = Expression();
        }
        return a;
    }

    ExprP SetTarget() {
        // Parses a full atom and then admits the forms that can be assigned to. A member with
        // parentheses is a call and is refused, so x.p is a target and x.p() is not. The control
        // variable of FOR and ParseReference go through the same test.
        ExprP t = Atom(true);
        switch (t->k) {
        case Ek::Local:
        case Ek::Global:
        case Ek::Indirect:
        case Ek::ThisMember:
            return t;
        case Ek::Member:
            if (!t->subs)
                return t;
            break;
        case Ek::Func:
            if (t->name == "PIECE" || t->name == "EXTRACT" || t->name == "LIST")
                return t;
            break;
        default:
            break;
        }
        SyntaxError();
    }

    ExprP VariableRef() {
        // Stricter than SetTarget: KILL, LOCK and MERGE come here, and neither members nor
        // functions such as $PIECE are accepted.
        char c = Peek();
        ExprP t;
        if (c == '^')
            t = GlobalRef();
        else if (c == '@' || c == '%' || IsAlpha(c))
            t = Atom(false);
        else
            SyntaxError();
        if (t->k != Ek::Local && t->k != Ek::Global && t->k != Ek::Indirect)
            SyntaxError();
        return t;
    }

    std::vector<CmdArg> Arguments(Ck k) {
        std::vector<CmdArg> args;
        for (;;) {
            // For the commands excluded here "@x" is an ordinary expression, and Argument reads it
            // as one.
            if (k != Ck::Write && k != Ck::If && k != Ck::Quit && k != Ck::ZNspace && k != Ck::Hang &&
                k != Ck::While && IsIndirectArgument(k)) {
                args.push_back(IndirectArgument());
            } else {
                args.push_back(Argument(k));
            }
            // These commands take one argument. A comma behind it stays unread and fails the
            // caller's test for the end of the command.
            if (k == Ck::Quit || k == Ck::ZNspace || k == Ck::Hang)
                break;
            // Reading stops at the first character that is no comma, without judging it; Command
            // or ParseWhole tests what comes next.
            if (Peek() == ',' && !AtEnd()) {
                ++pos_;
                SkipBlanks();
                continue;
            }
            break;
        }
        return args;
    }

    // "(x,y,...)"; `item` reads each element.
    template <class Item> void List(std::vector<ExprP>& out, Item item) {
        // item runs at least once, even for "()", so it has to settle what an empty element means:
        // CallArgs makes it an omitted argument, and for Subscripts it is an error.
        Expect('(');
        for (;;) {
            SkipBlanks();
            out.push_back(item());
            SkipBlanks();
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            Expect(')');
            break;
        }
    }

    // One element, or a parenthesised list of them.
    template <class Item> void OneOrList(std::vector<ExprP>& out, Item item) {
        if (Peek() == '(')
            List(out, item);
        else
            out.push_back(item());
    }

    // A bare local name (NEW, exclusive KILL/NEW).
    ExprP LocalName() {
        auto v = std::make_unique<Expr>();
        v->k = Ek::Local;
        v->name = Name();
        return v;
    }

    CmdArg Argument(Ck k) {
        // The command decides how the fields are used: list holds targets or names, op a marker
        // character, e the main expression, and e2 the part behind the colon of LOCK or the right
        // side of MERGE. Fields that a command does not use keep their defaults.
        CmdArg a;
        switch (k) {
        case Ck::Set: {
            // s (a,b)=1 gives one argument with two targets and a single value, so the value is
            // written once in the tree.
            OneOrList(a.list, [this] { return SetTarget(); });
            Expect('=');
            SkipBlanks();
            a.e = Expression();
            return a;
        }
        case Ck::Kill:
        case Ck::New:
            if (Peek() == '(') {
                // Marks the exclusive form, whose list names the variables to keep. Without the
                // mark nothing would tell it from the other forms.
                a.op = '(';
                List(a.list, [this] { return LocalName(); });
                return a;
            }
            if (k == Ck::New) {
                a.e = LocalName();
                return a;
            }
            a.e = VariableRef();
            return a;
        case Ck::Do:
        case Ck::Xecute:
            a.e = k == Ck::Do ? DoTarget() : Expression();
            // A condition here covers this argument and not the command: in d a:x,b:y the labels a
            // and b have one each.
            if (Peek() == ':') {
                ++pos_;
                a.post = Expression();
            }
            return a;
        case Ck::Quit:
        case Ck::ZNspace:
        case Ck::Hang:
        case Ck::If:
        case Ck::While:
            a.e = Expression();
            return a;
        case Ck::Write:
            // A "#" with another one behind it is not taken as a control, because ##class(...)
            // begins that way and is an expression.
            if (Peek() == '!' || (Peek() == '#' && Peek(1) != '#')) {
                // a run of format controls ("!!#") is one argument
                std::string run;
                while (!AtEnd() && (Peek() == '!' || (Peek() == '#' && Peek(1) != '#')))
                    run += Cur()[pos_++];
                a.op = 'f';
                a.e = std::make_unique<Expr>();
                a.e->lit = Value(run);
                return a;
            }
            if (Peek() == '?' || Peek() == '*') {
                // The mark is kept so that ?10 and *65 are not mistaken for the plain values 10
                // and 65.
                a.op = Peek();
                ++pos_;
                a.e = Expression();
                return a;
            }
            a.e = Expression();
            return a;
        case Ck::Lock:
            // The sign comes before the list and the timeout after it, so both cover every name in
            // between: l +(^a,^b):5 is one argument with two references.
            if (Peek() == '+' || Peek() == '-') {
                a.op = Peek();
                ++pos_;
            }
            OneOrList(a.list, [this] { return VariableRef(); });
            if (Peek() == ':') {
                ++pos_;
                a.e2 = Expression();
            }
            return a;
        case Ck::Merge:
            a.e = VariableRef();
            Expect('=');
            a.e2 = VariableRef();
            return a;
        default:
            SyntaxError();
        }
    }

    // A closing brace ends a command just inside a block. On a line without one it remains as an
    // unexpected character and leads to the syntax error.
    bool AtCommandEnd(bool inBlock) const { return AtEnd() || IsBlank(Peek()) || (inBlock && Peek() == '}'); }

    // A block in braces; the opening brace is the current character. May run over several lines.
    std::vector<Cmd> Block() {
        Depth guard(depth_); // blocks in blocks
        Expect('{');
        // Commands also takes the closing brace, so the position is then behind it, possibly on a
        // later line than the opening one.
        std::vector<Cmd> cmds = Commands(true);
        return cmds;
    }

    bool NextWordIs(std::initializer_list<const char*> words, bool allowNextLine) {
        // On success the position stands before the word, which the caller still has to read, and
        // may have moved to the next line. On failure both line and position go back. One line is
        // looked at beyond the current one, so an empty line between "}" and ELSE separates them.
        std::size_t saveLi = li_, savePos = pos_;
        SkipBlanks();
        if (AtEnd() && allowNextLine && li_ + 1 < lines_.size()) {
            ++li_;
            pos_ = 0;
            SkipBlanks();
        }
        std::size_t start = pos_;
        std::string w = Upper(Letters());
        bool ok = false;
        for (const char* x : words)
            if (w == x && (AtEnd() || IsBlank(Peek()) || Peek() == '{'))
                ok = true;
        if (ok) {
            pos_ = start;
            return true;
        }
        li_ = saveLi;
        pos_ = savePos;
        return false;
    }

    Cmd Command(bool inBlock) {
        std::string word = Upper(Letters());
        CommandName cn;
        if (word.empty() || !LookupCommand(word, cn))
            SyntaxError();
        Cmd cmd;
        cmd.k = cn.k;
        if (Peek() == ':' && !AtEnd()) {
            ++pos_;
            cmd.post = Expression();
        }
        // One blank parts a command from its argument, so a second blank, the end of the line or a
        // brace means that there is none. "q  s x=1" is therefore a QUIT without a value followed
        // by SET, while "q x" returns x.
        bool argless;
        if (AtEnd() || (inBlock && Peek() == '}')) {
            argless = true;
        } else if (IsBlank(Peek())) {
            ++pos_;
            argless = AtEnd() || IsBlank(Peek()) || Peek() == '{' || (inBlock && Peek() == '}');
        } else {
            SyntaxError();
        }
        // "h 5" is HANG; "h" alone stays HALT, as LookupCommand set it.
        if (cn.haltOrHang && !argless)
            cmd.k = Ck::Hang;
        auto takeBlock = [&]() {
            // If no brace follows, the blanks are given back as well, so the caller stands where
            // the command ended.
            std::size_t saveLi = li_, savePos = pos_;
            SkipBlanks();
            if (Peek() == '{' && !AtEnd()) {
                cmd.braces = true;
                cmd.block = Block();
                return true;
            }
            li_ = saveLi;
            pos_ = savePos;
            return false;
        };
        switch (cmd.k) {
        case Ck::Else:
            // The ELSE command proper. The ELSE that belongs to an IF with braces does not come
            // here, as the IF branch below reads it.
            if (!argless)
                SyntaxError();
            takeBlock();
            return cmd;
        case Ck::Do:
            if (argless) {
                if (takeBlock()) {
                    // The closing WHILE must stand on the line of the closing brace. On the next
                    // line it is read as a loop of its own.
                    if (NextWordIs({"WHILE"}, false)) {
                        Letters();
                        SkipBlanks();
                        cmd.whileCond = Expression();
                    }
                }
                return cmd;
            }
            break;
        case Ck::For:
            if (!argless) {
                cmd.forVar = SetTarget();
                Expect('=');
                for (;;) {
                    // f i=1:1:10,20 gives two arguments: the first with op ':' and 1, 1 and 10 in
                    // e, e2 and e3, the second with 20 in e and no op. Without a second colon e3
                    // stays null, so the range has no limit.
                    CmdArg a;
                    a.e = Expression();
                    if (Peek() == ':') {
                        ++pos_;
                        a.op = ':';
                        a.e2 = Expression();
                        if (Peek() == ':') {
                            ++pos_;
                            a.e3 = Expression();
                        }
                    }
                    cmd.args.push_back(std::move(a));
                    if (Peek() == ',') {
                        ++pos_;
                        continue;
                    }
                    break;
                }
                // FOR returns before the common test behind the switch, so it checks the end of
                // its arguments itself.
                if (!AtCommandEnd(inBlock))
                    SyntaxError();
            }
            // Without braces the commands that FOR repeats are not nested in it: they follow it in
            // the same command list, and braces stays false.
            takeBlock();
            return cmd;
        case Ck::If:
        case Ck::While: {
            if (argless) {
                if (cmd.k == Ck::While)
                    SyntaxError();
                return cmd; // argumentless IF tests $T
            }
            cmd.args = Arguments(cmd.k);
            // The block may follow the condition at once: "if $d(x){ ... }".
            if (!AtCommandEnd(inBlock) && Peek() != '{')
                SyntaxError();
            bool block = takeBlock();
            if (cmd.k == Ck::While && !block)
                SyntaxError();
            if (block && cmd.k == Ck::If) {
                bool multi = li_ + 1 < lines_.size();
                while (NextWordIs({"ELSEIF", "ELSE"}, multi)) {
                    std::string w = Upper(Letters());
                    if (w == "ELSEIF") {
                        SkipBlanks();
                        // The conditions of one ELSEIF may be several, separated by commas as in
                        // IF, and are kept in the order written.
                        std::vector<ExprP> conds;
                        for (auto& a : Arguments(Ck::If))
                            conds.push_back(std::move(a.e));
                        SkipBlanks();
                        if (Peek() != '{')
                            SyntaxError();
                        cmd.elseIfs.emplace_back(std::move(conds), Block());
                    } else {
                        SkipBlanks();
                        if (Peek() != '{')
                            SyntaxError();
                        cmd.hasElse = true;
                        cmd.elseBlock = Block();
                        // ELSE closes the chain. An ELSEIF after it would be read as a command,
                        // and since the command table has no such name, it fails.
                        break;
                    }
                }
            }
            return cmd;
        }
        default:
            break;
        }
        if (!argless) {
            // CONTINUE and HALT refuse an argument, and the commands named in the other branch
            // demand one. KILL, NEW, QUIT, WRITE and LOCK are accepted in both forms.
            if (cmd.k == Ck::Continue || cmd.k == Ck::Halt)
                SyntaxError();
            cmd.args = Arguments(cmd.k);
            if (!AtCommandEnd(inBlock))
                SyntaxError();
        } else if (cmd.k == Ck::Set || cmd.k == Ck::Merge || cmd.k == Ck::ZNspace || cmd.k == Ck::Xecute ||
                   cmd.k == Ck::Hang) {
            SyntaxError();
        }
        return cmd;
    }

    // Commands up to the end of the line, or (in a block) up to the closing brace.
    std::vector<Cmd> Commands(bool inBlock) {
        std::vector<Cmd> cmds;
        for (;;) {
            SkipBlanks();
            if (AtEnd() || Peek() == ';' || (Peek() == '/' && Peek(1) == '/') ||
                (Peek() == '#' && Peek(1) == ';')) {
                // A comment ends the line like the line end itself. Outside a block that finishes
                // the list; inside one, reading goes on with the next line until the brace closes.
                if (!inBlock)
                    return cmds;
                if (li_ + 1 >= lines_.size())
                    SyntaxError(); // unclosed brace
                // Line ends within a block are kept as Eol entries, because IF and FOR without
                // braces reach to the end of their line and the joined list would otherwise hide
                // where that is.
                Cmd eol;
                eol.k = Ck::Eol;
                cmds.push_back(std::move(eol));
                ++li_;
                pos_ = 0;
                continue;
            }
            if (inBlock && Peek() == '}') {
                ++pos_;
                // The brace ends the last line of the block too, so a finished block ends in an
                // Eol entry, and even "{}" holds one.
                Cmd eol;
                eol.k = Ck::Eol;
                cmds.push_back(std::move(eol));
                return cmds;
            }
            cmds.push_back(Command(inBlock));
        }
    }

private:
    std::vector<std::string_view> lines_;
    std::size_t li_ = 0;
    std::size_t pos_ = 0;
    // Counted up by the guards in Unary, Atom and Block, so expressions, indirections and blocks
    // share one limit.
    int depth_ = 0;
};

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // An empty text gives one empty line, and a text that ends in a line feed gives an empty line
    // at its end. The views point into the caller's text.
    for (;;) {
        std::size_t nl = text.find('\n', start);
        std::string_view line =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

} // namespace

std::shared_ptr<Routine> ParseCommandLine(std::string_view text) {
    auto r = std::make_shared<Routine>();
    // The text is passed as a single line and not split, so a block opened in it must also close
    // in it.
    Parser p({text});
    Line line;
    line.cmds = p.Commands(false);
    if (!p.AtEnd() && p.Peek() != ';' && !(p.Peek() == '/' && p.Peek(1) == '/'))
        SyntaxError();
    r->lines.push_back(std::move(line));
    return r;
}

std::shared_ptr<Routine> ParseRoutineText(const std::string& name, std::string_view text) {
    auto r = std::make_shared<Routine>();
    r->name = name;
    std::vector<std::string_view> lines = SplitLines(text);
    Parser p(lines);
    std::size_t i = 0;
    while (i < lines.size()) {
        p.StartLine(i);
        Line line;
        std::size_t next = i + 1;
        // A line that does not parse raises <SYNTAX> when it runs, as compiled code does; the rest of
        // the routine stays usable.
        try {
            char c = p.Peek();
            // A letter, digit or "%" in the first column starts a label, so a command needs a
            // blank before it.
            if (!p.AtEnd() && (c == '%' || IsAlnum(c))) {
                std::size_t start = 0;
                std::string_view cur = p.Cur();
                // Scanned by hand because a label may begin with a digit, which Name refuses.
                std::size_t end = 1;
                while (end < cur.size() && IsAlnum(cur[end]))
                    ++end;
                line.label = std::string(cur.substr(start, end));
                p.StartLine(i, end);
                if (p.Peek() == '(' && !p.AtEnd()) {
                    // Tells "f()" from "f", which both leave formals empty.
                    line.hasFormals = true;
                    p.Expect('(');
                    p.SkipBlanks();
                    if (p.Peek() == ')') {
                        p.Expect(')');
                    } else {
                        for (;;) {
                            p.SkipBlanks();
                            // A "&" or "*" before a formal name is stepped over and leaves no
                            // trace in the result.
                            if (p.Peek() == '&' || p.Peek() == '*')
                                p.Expect(p.Peek());
                            line.formals.push_back(p.Name());
                            p.SkipBlanks();
                            if (p.Peek() == ',') {
                                p.Expect(',');
                                continue;
                            }
                            p.Expect(')');
                            break;
                        }
                    }
                }
                if (!p.AtEnd() && !IsBlank(p.Peek()) && p.Peek() != ';')
                    SyntaxError();
            }
            p.SkipBlanks();
            // Dots of an argumentless DO block: ". . s x=1"
            while (p.Peek() == '.' && !p.AtEnd()) {
                p.Expect('.');
                // Zero for a line without dots; ". . s x=1" has level 2.
                ++line.level;
                p.SkipBlanks();
            }
            line.cmds = p.Commands(false);
            // A block can carry the parser over several lines. LineIndex then names the last one
            // read, and the next pass starts behind it.
            next = p.LineIndex() + 1;
        } catch (const ServerError&) {
            // next is still i + 1 here, so after a block that fails to parse its further lines are
            // read on their own. A label or formals read before the error are kept, so the line
            // can still be called.
            line.bad = true;
            line.cmds.clear();
        }
        // The first of two equal labels wins. The size is taken before the line is added and is
        // therefore its index in r->lines, which falls behind the source line number once a block
        // has taken several lines.
        if (!line.label.empty() && !r->labels.count(line.label))
            r->labels[line.label] = r->lines.size();
        r->lines.push_back(std::move(line));
        // A block in braces may have taken further lines; they belong to this one.
        i = next;
    }
    return r;
}

namespace {

// The whole text must be one `read` (blanks around it allowed).
template <class Read> auto ParseWhole(std::string_view text, Read read) {
    Parser p({text});
    p.SkipBlanks();
    auto result = read(p);
    p.SkipBlanks();
    // Without this test "1 2" would be accepted as 1, because Expression stops quietly at what it
    // cannot use.
    if (!p.AtEnd())
        SyntaxError();
    return result;
}

// Whether the whole text is one `read`.
template <class Read> bool IsWhole(std::string_view text, Read read) {
    Parser p({text});
    // Blanks are not skipped, unlike in ParseWhole, so " x" and "x " are not names. A syntax error
    // becomes the answer false.
    try {
        read(p);
    } catch (const ServerError&) {
        return false;
    }
    return p.AtEnd();
}

} // namespace

ExprP ParseExpression(std::string_view text) {
    return ParseWhole(text, [](Parser& p) { return p.Expression(); });
}

ExprP ParseReference(std::string_view text) {
    return ParseWhole(text, [](Parser& p) { return p.SetTarget(); });
}

bool IsLocalName(std::string_view text) {
    return IsWhole(text, [](Parser& p) { p.Name(); });
}

bool IsGlobalName(std::string_view text) {
    // The name is expected without its "^", and text with subscripts fails because the parenthesis
    // is left over.
    return IsWhole(text, [](Parser& p) { p.DottedName(); });
}

std::vector<CmdArg> ParseArguments(Ck command, std::string_view text) {
    return ParseWhole(text, [command](Parser& p) { return p.Arguments(command); });
}

namespace {

// The codes are alternatives: "AN" accepts a letter or a digit. They must be in upper case, as
// MatchPattern makes them, and a code without a case here matches nothing.
bool ClassMatch(char c, const std::string& codes) {
    unsigned char u = static_cast<unsigned char>(c);
    for (char code : codes) {
        switch (code) {
        case 'A':
            if (std::isalpha(u))
                return true;
            break;
        case 'C':
            if (u < 32 || u == 127)
                return true;
            break;
        case 'E':
            return true;
        case 'L':
            if (std::islower(u))
                return true;
            break;
        case 'N':
            if (std::isdigit(u))
                return true;
            break;
        case 'P':
            if (std::ispunct(u) || u == ' ')
                return true;
            break;
        case 'U':
            if (std::isupper(u))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

struct PatAtom {
    int min = 0, max = 0; // max < 0: no limit
    std::string codes;
    bool literal = false;
    std::string text;
};

// Whether atoms[ai..] match s from pos. A failed (pos, atom) pair is remembered, so backtracking
// stays polynomial however the pattern repeats.
bool MatchFrom(std::string_view s, std::size_t pos, const std::vector<PatAtom>& atoms, std::size_t ai,
               std::vector<char>& failed) {
    if (ai == atoms.size())
        return pos == s.size();
    // One cell for each pair of atom and position. Positions run from 0 to s.size(), the end
    // included, hence the row length of size + 1.
    char& known = failed[ai * (s.size() + 1) + pos];
    if (known)
        return false;
    const PatAtom& a = atoms[ai];
    int count = 0;
    std::size_t p = pos;
    for (;;) {
        // Tries the remaining atoms as soon as the minimum is reached and takes one more
        // repetition when they fail, so short matches come first. For .E1"x" on "axx", .E takes
        // none, then one, then two characters, and just then does the final "x" end with the text.
        if (count >= a.min && MatchFrom(s, p, atoms, ai + 1, failed))
            return true;
        if (a.max >= 0 && count >= a.max)
            break;
        if (a.literal) {
            if (a.text.empty() || s.substr(p, a.text.size()) != a.text)
                break;
            p += a.text.size();
        } else {
            if (p >= s.size() || !ClassMatch(s[p], a.codes))
                break;
            ++p;
        }
        ++count;
    }
    // Just failures need remembering, since a success returns through all the levels at once.
    known = 1;
    return false;
}

} // namespace

bool MatchPattern(std::string_view text, std::string_view pat) {
    std::vector<PatAtom> atoms;
    std::size_t i = 0;
    auto number = [&](int& out) {
        bool any = false;
        out = 0;
        while (i < pat.size() && IsDigit(pat[i])) {
            if (out < 1000000) // longer than any string: more digits change nothing
                out = out * 10 + (pat[i] - '0');
            ++i;
            any = true;
        }
        return any;
    };
    while (i < pat.size()) {
        PatAtom a;
        int n;
        bool hasMin = number(n);
        if (i < pat.size() && pat[i] == '.') {
            ++i;
            // The dot makes a range, and the number on either side may be missing: "2." is two or
            // more, ".3" up to three, and "." alone any number including none.
            a.min = hasMin ? n : 0;
            int m;
            a.max = number(m) ? m : -1;
        } else if (hasMin) {
            a.min = a.max = n;
        } else {
            SyntaxError();
        }
        if (i < pat.size() && pat[i] == '"') {
            ++i;
            a.literal = true;
            for (;;) {
                if (i >= pat.size())
                    SyntaxError();
                if (pat[i] == '"') {
                    if (i + 1 < pat.size() && pat[i + 1] == '"') {
                        a.text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                a.text += pat[i++];
            }
        } else {
            // Letters in a row form one set for the same atom: 3AN asks for three characters that
            // are each a letter or a digit, not for three letters and something more.
            while (i < pat.size() && std::isalpha(static_cast<unsigned char>(pat[i])))
                a.codes += static_cast<char>(std::toupper(static_cast<unsigned char>(pat[i++])));
            if (a.codes.empty())
                SyntaxError();
        }
        atoms.push_back(std::move(a));
    }
    // An empty pattern gives no atoms and an empty table. MatchFrom then returns before it uses
    // the table and accepts just the empty text.
    std::vector<char> failed(atoms.size() * (text.size() + 1), 0);
    return MatchFrom(text, 0, atoms, 0, failed);
}

} // namespace fenrik::emu
