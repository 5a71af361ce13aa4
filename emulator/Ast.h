#pragma once
// Parsed ObjectScript: expressions, commands, lines and routines.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "emulator/Values.h"

namespace fenrik::emu {

struct Expr;
using ExprP = std::unique_ptr<Expr>;

enum class Ek {
    Lit,         // literal value
    Local,       // name(subscripts)
    Global,      // ^name(subscripts); a = environment (namespace) when given
    Indirect,    // @a, name indirection; args = subscripts of @a@(...) when subs is true
    Unary,       // op a
    Binary,      // a op b
    Pattern,     // a ? pattern text (name), negated when op is '\''
    Func,        // $name(args)
    SpecVar,     // $name
    Extrinsic,   // $$label^routine(args)
    ClassMethod, // ##class(routine).name(args)
    Member,      // a.name or a.name(args)
    ThisMember,  // ..name or ..name(args)
    ByRef,       // .name as an argument
    Omitted,     // an empty argument
    Select,      // $SELECT: args are condition, value, condition, value ...
    Case,        // $CASE: a = subject, args = key, value ...; b = default
};

enum class Op : unsigned char {
    None,
    Concat,
    Add,
    Sub,
    Mul,
    Div,
    IntDiv,
    Mod,
    Pow,
    Eq,
    Lt,
    Gt,
    Contains,
    Follows,
    SortsAfter,
    And,
    Or,
    Not,
    Plus,
    Minus,
};

struct Expr {
    Ek k = Ek::Lit;
    Op op = Op::None;
    bool negate = false; // 'op forms: '=, '<, '[ ...
    bool subs = false; // Indirect: subscripts follow (@x@(...)); Member/ClassMethod: a call with parentheses
    Value lit;
    std::string name;    // variable, function, label, member or special variable name (functions upper case)
    std::string routine; // routine of an extrinsic, class of a class method
    std::vector<ExprP> args;
    ExprP a, b;

    Expr() = default;
    Expr(Expr&&) = default;
    Expr& operator=(Expr&&) = default;
    // Chains (a+b+c..., x.p.q..., @@x) hang off a, as deep as the text is long: they are unlinked in
    // a loop, not freed by recursion.
    ~Expr() {
        while (a) {
            ExprP next = std::move(a->a);
            a = std::move(next);
        }
    }
};

enum class Ck {
    Eol, // end of a source line inside a block: ends the scope of IF, ELSE and FOR without braces
    Set,
    Kill,
    Do,
    New,
    Quit,
    Write,
    Lock,
    If,
    Else,
    For,
    While,
    Merge,
    ZNspace,
    Xecute,
    Halt,
    Hang,
    Continue,
};

struct Cmd;

struct CmdArg {
    ExprP e;                 // the main expression: value, target, condition
    std::vector<ExprP> list; // several targets: SET (a,b)=, LOCK +(a,b), exclusive KILL/NEW, FOR values
    ExprP e2, e3;            // FOR increment and limit; LOCK time-out; MERGE source
    ExprP post;              // argument postconditional (DO, XECUTE)
    char op = 0;             // LOCK '+' '-'; WRITE 'f' (a run of ! and #), '?', '*'; FOR ':'; '(' exclusive
    bool indirect = false;   // argument indirection: e is the expression giving the argument text
};

struct Cmd {
    Ck k = Ck::Eol;
    ExprP post; // command postconditional
    std::vector<CmdArg> args;
    bool braces = false; // IF/ELSE/FOR/WHILE/DO with a block in braces
    std::vector<Cmd> block;
    // IF with braces: further ELSEIF branches and an ELSE branch.
    std::vector<std::pair<std::vector<ExprP>, std::vector<Cmd>>> elseIfs;
    bool hasElse = false;
    std::vector<Cmd> elseBlock;
    ExprP whileCond; // DO { } WHILE cond
    ExprP forVar;    // FOR target
};

struct Line {
    std::string label;
    bool hasFormals = false;
    std::vector<std::string> formals;
    int level = 0;    // dots of an argumentless DO block
    bool bad = false; // did not parse: raises <SYNTAX> when it runs
    std::vector<Cmd> cmds;
};

struct Routine {
    std::string name;
    std::vector<Line> lines;
    std::map<std::string, std::size_t> labels; // label -> line index
};

} // namespace fenrik::emu
