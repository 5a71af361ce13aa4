// The ObjectScript core: a table of expressions and commands with their results, run in-process.

#include <gtest/gtest.h>

#include <chrono>

#include "emulator/Emulator.h"
#include "emulator/Interpreter.h"
#include "emulator/Parser.h"
#include "emulator/Values.h"
#include "emulator/WireClient.h"

using namespace fenrik::emu;

namespace {

// Feeds ObjectScript text to an interpreter and compares the value, the error or the raw bytes
// that come back with what is expected. The Lang fixture holds one session for the length of a
// test: a row's setup is executed, then its expression evaluated, so rows read variables that rows
// above them left behind and their order matters. Routines adds storing routine text in globals
// before calling it. The lock test starts a whole Emulator with two wire clients instead, because
// a conflict needs two jobs. The program texts go through the parser alone and are not run.
struct Case {
    const char* setup;
    const char* expr;
    const char* want;
};

// GoogleTest builds a new fixture object for each test, so variables, globals and the current
// namespace carry over from row to row but not from one test to the next.
class Lang : public ::testing::Test {
protected:
    // Each case runs its setup commands, then checks its expression; an expected "!<ERROR>" is a prefix.
    void RunCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            // An empty setup runs nothing, and the expression then sees the session as the rows
            // above left it.
            if (*c.setup) {
                // A failed ASSERT returns from RunCases alone: the remaining rows are skipped,
                // while the test body that called it goes on with its next statement.
                ASSERT_EQ(Exec(c.setup), "") << c.setup;
            }
            std::string got = Eval(c.expr);
            std::string want = c.want;
            // An error is compared over the length of the expected text, so "!<SYNTAX>" also
            // matches when more text follows it. A row therefore cannot ask for an exact value
            // that itself begins with "!".
            if (want.rfind("!", 0) == 0)
                EXPECT_EQ(got.substr(0, want.size()), want) << c.expr;
            else
                EXPECT_EQ(got, want) << c.setup << " | " << c.expr;
        }
    }

    // Must stay declared before the interpreter: members are built in declaration order, and the
    // interpreter's constructor is given this runtime.
    Runtime rt{{"USER", "OTHER"}};
    // 4242 is the job number that the rows for $J expect, and USER the namespace the session
    // starts in.
    Interp in{rt, 4242, "USER"};

    // The value, or "!" and the error text.
    std::string Eval(const std::string& e) {
        try {
            return in.Evaluate(e).s;
        } catch (const ServerError& x) {
            // The full error text, which may go on after the name; tests of errors raised inside a
            // routine therefore look at its start.
            return "!" + x.Text();
        }
    }
    std::string Exec(const std::string& c) {
        try {
            in.Execute(c);
            return "";
        } catch (const ServerError& x) {
            // The name alone, unlike Eval, so that callers can compare it for equality. An empty
            // result means the command ended without a ServerError.
            return "!" + x.name;
        }
    }
};

// No operator binds tighter than another: 1+2*3 is (1+2)*3 = 9, 2+3_4 joins 5 and 4 to "54", and
// 1+1=2 compares the finished sum. Parentheses change that: 1+(1=2) is 1+0 = 1.
TEST_F(Lang, OperatorsRunStrictlyLeftToRight) {
    // Integer division drops the fraction toward zero, so -7\2 is -3, while the remainder takes
    // the sign of the divisor: -7#3 is -7+9 = 2 and 7#-3 is 7-9 = -2. Equality compares texts, so
    // "01" differs from 1, and ]] asks for subscript order, where 10 follows 9 and "a" follows any
    // number. Unary plus reads a leading number and gives 0 for "  5", as it does not skip blanks.
    RunCases({
        {"", "1+2*3", "9"},       {"", "2+3_4", "54"},        {"", "10-2-3", "5"},
        {"", "7\\2", "3"},        {"", "-7\\2", "-3"},        {"", "-7#3", "2"},
        {"", "7#-3", "-2"},       {"", "1/4", ".25"},         {"", "2/3", ".666666666666666667"},
        {"", ".1+.2", ".3"},      {"", "1=1", "1"},           {"", "\"01\"=1", "0"},
        {"", "\"1\"=1", "1"},     {"", "2'=3", "1"},          {"", "\"10\">9", "1"},
        {"", "\"abc\"<1", "1"},   {"", "3'<2", "1"},          {"", "2<=2", "1"},
        {"", "1&0", "0"},         {"", "0!1", "1"},           {"", "'0", "1"},
        {"", "-\"3abc\"", "-3"},  {"", "+\"  5\"", "0"},      {"", "+\"007.50\"", "7.5"},
        {"", "+\"1E3\"", "1000"}, {"", "+\"-0\"", "0"},       {"", "1+1=2", "1"},
        {"", "1+(1=2)", "1"},     {"", "\"abc\"[\"b\"", "1"}, {"", "\"b\"]\"a\"", "1"},
        {"", "10]]9", "1"},       {"", "\"a\"]]9", "1"},      {"", "2**10", "1024"},
        {"", "\"123\"?3N", "1"},  {"", "\"12a\"?1.N", "0"},   {"", "\"A-1\"?1U1\"-\"1N", "1"},
        {"", "\"x\"'?1N", "1"},   {"", "5/0", "!<DIVIDE>"},   {"", "1+", "!<SYNTAX>"},
        {"", "(1", "!<SYNTAX>"},
    });
}

TEST_F(Lang, FunctionsAndSpecialVariables) {
    // The first row sets x to four pieces, "a", "b", an empty one and "d", which the next rows
    // read; an empty text still counts as one piece. $F gives the position after the match, so the
    // "l" at 3 yields 4. A half is rounded away from zero (-.005 to -0.01). In "61000,3723" the
    // second part is seconds of the day: 3600+120+3 is 01:02:03.
    RunCases({
        {"s x=\"a~b~~d\"", "$P(x,\"~\",2)", "b"},
        {"", "$P(x,\"~\",2,4)", "b~~d"},
        {"", "$P(x,\"~\",9)", ""},
        {"", "$L(x,\"~\")", "4"},
        {"", "$L(\"\",\"~\")", "1"},
        {"", "$E(\"hello\",2,4)", "ell"},
        {"", "$E(\"hello\")", "h"},
        {"", "$E(\"hello\",-1,2)", "he"},
        {"", "$F(\"hello\",\"l\")", "4"},
        {"", "$F(\"hello\",\"z\")", "0"},
        {"", "$TR(\"a.b.c\",\".\",\"\")", "abc"},
        {"", "$TR(\"abc\",\"ab\",\"AB\")", "ABc"},
        {"", "$C(72,105)", "Hi"},
        {"", "$A(\"A\")", "65"},
        {"", "$A(\"\")", "-1"},
        {"", "$S(0:\"a\",1:\"b\")", "b"},
        {"", "$S(0:1)", "!<SELECT>"},
        {"", "$CASE(2,1:\"a\",2:\"b\",:\"z\")", "b"},
        {"", "$J(5,3)", "  5"},
        {"", "$J(3.14159,0,2)", "3.14"},
        {"", "$J(.5,0,2)", "0.50"},
        {"", "$J(-.005,0,2)", "-0.01"},
        {"", "$ZABS(-4.5)", "4.5"},
        {"", "$ZCVT(\"a b&c/d\",\"O\",\"URL\")", "a%20b%26c%2Fd"},
        {"", "$ZCVT(\"abc\",\"U\")", "ABC"},
        {"", "$ZDT(\"61000,3723\",3)", "2008-01-05 01:02:03"},
        {"", "$ZDT(\"61000,3723\",7,1)", "Jan 05 2008 01:02:03"},
        {"", "$ZDTH(\"2008-01-05 01:02:03\",3)", "61000,3723"},
        {"", "$ZDTH(\"2008-02-30 01:02:03\",3)", "!<ILLEGAL VALUE>"},
        {"", "$ZD(1,3)", "1841-01-01"},
        {"", "$ZTH(\"01:02:03\")", "3723"},
        {"", "$ZT(3723)", "01:02:03"},
        {"", "$L($H,\",\")", "2"},
        {"", "$P($H,\",\")>60000", "1"},
        {"", "$ZU(5)", "USER"},
        {"", "$ZNSPACE", "USER"},
        {"", "$J", "4242"},
        {"", "$job", "4242"},
        {"", "$ZU(999)", "!<FUNCTION>"},
        {"", "$NOSUCH(1)", "!<SYNTAX>"},
        {"", "$ZNOSUCH", "!<SYNTAX>"},
        {"", "$ZSTRIP(\"  a  b  \",\"<>W\")", "a  b"},
        {"", "$ZSTRIP(\"  a  b  \",\"*W\")", "ab"},
        // Each function's argument count, and arguments that are no values.
        {"", "$E()", "!<SYNTAX>"},
        {"", "$E(\"abc\",1,2,3)", "!<SYNTAX>"},
        {"", "$P(\"a,b\",,2)", "!<SYNTAX>"},
        {"", "$L(.x)", "!<SYNTAX>"},
        {"", "$D(1)", "!<SYNTAX>"},
        {"", "$C(65,66,67)", "ABC"},
        {"", "$LL($LB(1,,3))", "3"},
        {"", "$ISOBJECT(1)", "0"},
    });
}

TEST_F(Lang, ListFunctionsAndTheirBytes) {
    // The second element of l has a place but no value: $LL counts it, $LD reports 0, $LG falls
    // back to its default and $LI fails. Position -1 means the last element. Setting element 3 of
    // the undefined m creates the two before it, hence a length of 3.
    RunCases({
        {"s l=$LB(\"a\",,3,-1.5)", "$LL(l)", "4"},
        {"", "$LG(l,1)", "a"},
        {"", "$LG(l,2,\"dflt\")", "dflt"},
        {"", "$LG(l,3)+1", "4"},
        {"", "$LG(l,4)", "-1.5"},
        {"", "$LG(l,9)", ""},
        {"", "$LI(l,-1)", "-1.5"},
        {"", "$LI(l,2)", "!<NULL VALUE>"},
        {"", "$LD(l,2)", "0"},
        {"", "$LF(l,\"a\")", "1"},
        {"", "$LTS($LB(1,2,3),\"-\")", "1-2-3"},
        {"", "$LL($LFS(\"a,b,c\"))", "3"},
        {"", "$LL(\"junk\")", "!<LIST>"},
        {"s $LI(m,3)=\"z\"", "$LL(m)", "3"},
    });
    // Numbers are integer and decimal elements, texts string elements.
    EXPECT_EQ(Eval("$LB(\"abc\")"), std::string("\x05\x01"
                                                "abc",
                                                5));
    // The first byte is the length of the whole element, itself and the type byte included. Zero
    // needs no value bytes, so its element is just these two.
    EXPECT_EQ(Eval("$LB(0)"), std::string("\x02\x04", 2));
    // The value is stored low byte first: 300 is 1*256+44, giving 2c 01, and the length is 1+1+2 =
    // 4.
    EXPECT_EQ(Eval("$LB(300)"), std::string("\x04\x04\x2c\x01", 4));
    // Negative integers have a type of their own, and leading ff bytes are left out; -1 is all ff,
    // so nothing remains.
    EXPECT_EQ(Eval("$LB(-1)"), std::string("\x02\x05", 2));
    // Of -256, which is ff00 in two's complement, the byte 00 is kept. The explicit size matters
    // here, since a string built from the literal alone would end at that zero byte.
    EXPECT_EQ(Eval("$LB(-256)"), std::string("\x03\x05\x00", 3));
    EXPECT_EQ(Eval("$LB(1.5)"), std::string("\x04\x06\xff\x0f", 4));  // smallest scale: 15 * 10^-1
    EXPECT_EQ(Eval("$LB(-1.5)"), std::string("\x04\x07\xff\xf1", 4)); // 255 - (15 - 1)
    // The literal is in two parts because a hex escape takes in all hex digits after it: written
    // together, the type byte and the "1" would become one escape.
    EXPECT_EQ(Eval("$LB(\"1\")"), std::string("\x03\x01"
                                              "1",
                                              3)); // a text stays a text
    // An empty text still has its type byte, while the element without a value in the next check
    // is a lone length byte of 1.
    EXPECT_EQ(Eval("$LB(\"\")"), std::string("\x02\x01", 2));
    EXPECT_EQ(Eval("$LB()"), std::string("\x01", 1));
    // 254 characters with a type byte and a one-byte length would come to 256, more than that byte
    // can hold. The long form starts with 0, then gives the length in two bytes, low one first,
    // counting type and text: 1+254 = 255, or ff 00.
    std::string longList = Eval("$LB($J(\"\",254))");
    EXPECT_EQ(longList.substr(0, 4), std::string("\x00\xff\x00\x01", 4));
}

TEST_F(Lang, SubscriptsCollateNumbersFirstInNumericOrder) {
    // The ten values arrive out of order, and "2" lands on the node of 2, so nine remain. "01" and
    // "10a" are not numbers in canonical form and sort among the texts.
    ASSERT_EQ(Exec("f k=\"b\",10,2,\"a\",-1,1.5,\"10a\",\"2\",\"01\",.5 s x(k)=k"), "");
    std::string order;
    // $O from the empty subscript gives the first one, and after the last it gives the empty text,
    // which ends the loop. $G covers the first pass, when o is still undefined.
    ASSERT_EQ(Exec("s k=\"\" f  s k=$O(x(k)) q:k=\"\"  s o=$G(o)_k_\" \""), "");
    EXPECT_EQ(Eval("o"), "-1 .5 1.5 2 10 01 10a a b ");
    // Direction -1 walks from the last subscript back to the first, so the result must be the
    // exact reverse.
    ASSERT_EQ(Exec("s k=\"\",r=\"\" f  s k=$O(x(k),-1) q:k=\"\"  s r=r_k_\" \""), "");
    EXPECT_EQ(Eval("r"), "b a 10a 01 10 2 1.5 .5 -1 ");
    // The same on globals, and "2" and 2 are one subscript.
    ASSERT_EQ(Exec("s ^g(2)=\"n\",^g(\"2\")=\"s\",^g(\"x\")=1,^g(10)=1"), "");
    // Both sets wrote the same node, and the later one won.
    EXPECT_EQ(Eval("^g(2)"), "s");
    // Three answers joined: 2 comes first, 10 follows 2, and "x" follows 10.
    EXPECT_EQ(Eval("$O(^g(\"\"))_$O(^g(2))_$O(^g(10))"), "210x");
    EXPECT_EQ(Eval("$O(^g(\"x\"))"), "");
    EXPECT_EQ(Eval("$O(^nothing(\"\"))"), "");
    // 10 means the node has descendants but no value, 1 a value without descendants, and 0
    // neither.
    EXPECT_EQ(Eval("$D(^g)_\"|\"_$D(^g(2))_\"|\"_$D(^nothing)"), "10|1|0");
    // The empty subscript is a starting point for $O but cannot name a node.
    EXPECT_EQ(Exec("s ^g(\"\")=1"), "!<SUBSCRIPT>");
}

TEST_F(Lang, CommandsAndTheirLexicalLeniency) {
    // $T outlasts a request. In the row with a tab, the false IF skips the rest of its line, ELSE
    // included, so y stays 0; the row after it starts with ELSE, still finds $T at 0 and sets y to
    // 2. A false postcondition skips its argument too, so the label Nothing is not looked up. The
    // last two rows change the namespace and leave the session there, so rows that depend on USER
    // belong above them.
    RunCases({
        {"s (a,b)=5", "a+b", "10"},
        {"  Set a=1,b=2\tSET c=3   s d=4", "a_b_c_d", "1234"},
        {" s ^oddDEF(\"C\",\"m\",\"M\",4)=  a ", "^oddDEF(\"C\",\"m\",\"M\",4)", "1"},
        {"s x=$G(undefinedThing, \"d\")", "x", "d"},
        {"i 1 s y=1", "y", "1"},
        {"s y=0 i 0 s y=1", "y", "0"},
        {"s y=0 i 0 s y=1\te  s y=2", "y", "0"},
        {"e  s y=2", "y", "2"},
        {"s y=0 if 1 { s y=3 } else { s y=4 }", "y", "3"},
        {"if 0 { s y=5 } elseif 1 { s y=6 } else { s y=7 }", "y", "6"},
        {"s y=\"\" f i=1:1:5 s y=y_i", "y", "12345"},
        {"s y=\"\" f i=10:-3:1 s y=y_i_\",\"", "y", "10,7,4,1,"},
        {"s y=\"\" f i=\"a\",\"b\" s y=y_i", "y", "ab"},
        {"s y=0 f i=1:1 q:i>4  s y=y+i", "y", "10"},
        {"s y=0 f i=1:1:3 { s y=y+i }", "y", "6"},
        {"s y=0 while y<5 { s y=y+2 }", "y", "6"},
        {"s y=0 do { s y=y+1 } while y<3", "y", "3"},
        {"s:0 z=1 s:1 z=2", "z", "2"},
        {"s y=0 d:0 Nothing s y=1", "y", "1"},
        {"k a s a(1)=1,a(1,2)=2,a(3)=3 k a(1)", "$D(a(1))_$D(a(3))", "01"},
        {"k", "$D(a)", "0"},
        {"s q=1,w=2,e=3 k (q,e)", "$D(q)_$D(w)_$D(e)", "101"},
        {"s src(1)=\"a\",src(1,2)=\"b\" m dst(\"x\")=src", "dst(\"x\",1,2)", "b"},
        {"m ^m=src", "^m(1)", "a"},
        {"s tmp=\"v=42\" s @tmp", "v", "42"},
        {"s n=\"ind\" s @n=7", "ind", "7"},
        {"s n=\"arr\" s @n@(2)=\"two\"", "arr(2)", "two"},
        {"s r=\"^ig(1)\" s @r=8", "@r+^ig(1)", "16"},
        {"", "$NA(MCode(\"X\",2))", "MCode(\"X\",2)"},
        {"s nm=$NA(^a(\"q\"\"t\",1))", "nm", "^a(\"q\"\"t\",1)"},
        {"x \"s xv=9\"", "xv", "9"},
        {"zn \"OTHER\"", "$ZNSPACE", "OTHER"},
        {"d $zu(5,\"%SYS\")", "$ZU(5)", "%SYS"},
    });
    // The fixture's runtime was given USER and OTHER; %SYS was reachable above without being
    // listed, but an unknown name is refused.
    EXPECT_EQ(Exec("zn \"NOPE\""), "!<NAMESPACE>");
    // A word that is no command fails the request, whereas the ELSE with nothing after it, next,
    // is accepted.
    EXPECT_EQ(Exec("s x=1 blah"), "!<SYNTAX>");
    EXPECT_EQ(Exec("s x=1 e"), "");
    EXPECT_EQ(Exec("s x=\"open"), "!<SYNTAX>");
    EXPECT_EQ(Exec("if 1 { s x=1"), "!<SYNTAX>");
}

TEST_F(Lang, PercentGlobalsAreSharedByNamespaces) {
    ASSERT_EQ(Exec("s ^%shared=1,^local=1 zn \"OTHER\""), "");
    // Two answers side by side, not a $D of 10: the % global is visible from OTHER and the plain
    // one is not.
    EXPECT_EQ(Eval("$D(^%shared)_$D(^local)"), "10");
    // The namespace between the bars reaches the global of USER while the session stays in OTHER.
    EXPECT_EQ(Eval("$D(^|\"USER\"|local)"), "1");
}

TEST_F(Lang, NewAtRequestLevelKeepsNamesForLaterRequests) {
    // Inside a routine NEW is undone when the routine quits. At request level there is no such
    // end, so the 2 survives and the earlier 1 does not come back.
    ASSERT_EQ(Exec("s keep=1 n keep s keep=2"), "");
    EXPECT_EQ(Eval("keep"), "2");
    ASSERT_EQ(Exec("n cspage s cspage=\"x\""), "");
    EXPECT_EQ(Eval("cspage"), "x");
}

TEST_F(Lang, StoredRoutinesRunWithFormalsByReferenceAndPublicVariables) {
    // A hook routine as the program installs it, stored as lines of ^ROUTINE.
    const char* lines[] = {
        " ; hook routine",
        "PostRead(UserName, ObjectName, ObjectType, &OpenMode, &Message) ;",
        " s OpenMode=1,Message=\"read by \"_UserName",
        " s seen=ObjectName",
        " q 0",
        "Twice(x) q x*2",
        "Loop(n) n i,s s s=0",
        " f i=1:1:n d",
        " . s s=s+i",
        " . q:i>100",
        " q s",
        "NoValue q",
        "Clobber n x s x=\"theirs\" q 1/0",
        "Broken s x=(1",
        " q 1",
    };
    // Node (name,0,0) holds the number of lines, and the lines follow from node 1, hence the i + 1
    // below.
    std::string cmd = "s ^ROUTINE(\"MKovrinHooks\",0,0)=" + std::to_string(std::size(lines));
    ASSERT_EQ(Exec(cmd), "");
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        std::string text = lines[i], lit;
        // Quotes are doubled because the line travels inside an ObjectScript string literal.
        for (char c : text)
            lit += c == '"' ? std::string("\"\"") : std::string(1, c);
        ASSERT_EQ(Exec("s ^ROUTINE(\"MKovrinHooks\",0," + std::to_string(i + 1) + ")=\"" + lit + "\""), "");
    }
    // UserName is also the name of a formal parameter, so the caller's value has to come back
    // after the call. The variable seen is neither a formal nor under NEW in the routine, so what
    // the routine sets there stays visible.
    ASSERT_EQ(Exec("s TarvOpenMode=0,TarvMessage=\"\",seen=\"\",UserName=\"caller\""), "");
    // The dots pass the last two variables by reference: what the routine assigns to OpenMode and
    // Message arrives in them.
    EXPECT_EQ(Eval("$$PostRead^MKovrinHooks(\"dev\", \"User.Form1\", \"CLS\", .TarvOpenMode, .TarvMessage)"),
              "0");
    EXPECT_EQ(Eval("TarvOpenMode_\"|\"_TarvMessage_\"|\"_seen_\"|\"_UserName"),
              "1|read by dev|User.Form1|caller");
    EXPECT_EQ(Eval("$$Twice^MKovrinHooks(21)"), "42");
    // The FOR runs its dotted block four times: 1+2+3+4 = 10. Its i and s are under NEW, so i is
    // undefined again afterwards.
    EXPECT_EQ(Eval("$$Loop^MKovrinHooks(4)"), "10");
    EXPECT_EQ(Eval("$D(i)"), "0");
    // A QUIT without a value is an error when the label is called as a function, but the same
    // label is fine under DO.
    EXPECT_EQ(Eval("$$NoValue^MKovrinHooks()").rfind("!<COMMAND>", 0), 0u);
    EXPECT_EQ(Exec("d NoValue^MKovrinHooks"), "");
    EXPECT_EQ(Eval("$$Nope^MKovrinHooks()").rfind("!<NOLINE>", 0), 0u);
    // An error inside the routine puts the caller's variables back.
    ASSERT_EQ(Exec("s x=\"mine\""), "");
    // Clobber has already set its own x when the division fails; the error must still undo the
    // NEW, which the last check of x shows.
    EXPECT_EQ(Eval("$$Clobber^MKovrinHooks()").rfind("!<DIVIDE>", 0), 0u);
    // a line that does not parse fails when it runs, not before
    EXPECT_EQ(Eval("$$Broken^MKovrinHooks()").rfind("!<SYNTAX>", 0), 0u);
    // The routine with the bad line goes on serving its other labels, and the formal x of Twice
    // hides the caller's x for the call alone.
    EXPECT_EQ(Eval("$$Twice^MKovrinHooks(2)"), "4");
    EXPECT_EQ(Eval("x"), "mine");
}

TEST_F(Lang, RoutineTextFromAVariableRunsFromItsLabel) {
    // The shape of a dataset's server code: "Name()" LF then lines.
    ASSERT_EQ(Exec("s MCode(\"Q1\")=\"Q1()\"_$C(10)_\" n f\"_$C(10)_\" s f=\"\"v\"\"\"_$C(10)_\" q f_1\""),
              "");
    CallArgs none;
    // The text is handed over as a value along with the label to start from. Its lines set f to
    // "v" and quit with f_1, which is "v1"; f is under NEW and therefore gone afterwards.
    EXPECT_EQ(in.RunText("MCode", Eval("MCode(\"Q1\")"), "Q1", none).s, "v1");
    EXPECT_EQ(Eval("$D(f)"), "0");
}

TEST_F(Lang, NativeLabelsOfTheListenerRunAtRequestLevel) {
    // Registered under a routine name, yet the DO below calls DeleteBLOB without one and must
    // still reach it.
    rt.AddNative("%ZQENTA", "DeleteBLOB", [](Interp& i, CallArgs& a) {
        // The argument's text becomes part of the command, here k ^BLOB(7), which removes the node
        // together with its descendant.
        i.Execute("k ^BLOB(" + a[0].Get().s + ")");
        return Value{};
    });
    rt.AddNative("%SYS.GD", "GetDirNSP", [](Interp&, CallArgs& a) {
        // Writes through the reference: the caller passed .lvn as the second argument, so lvn
        // holds "filled" after the call even though it was undefined before.
        a[1].Set(Value("filled"));
        return Value{};
    });
    ASSERT_EQ(Exec("s ^BLOB(7)=\"x~1\",^BLOB(7,1)=\"c\" d DeleteBLOB(7)"), "");
    EXPECT_EQ(Eval("$D(^BLOB(7))"), "0");
    ASSERT_EQ(Exec("D GetDirNSP^%SYS.GD($ZU(5),.lvn)"), "");
    EXPECT_EQ(Eval("lvn"), "filled");
}

TEST(LocksAcrossSessions, IncrementalLocksTimeOutsAndTest) {
    Emulator emu;
    emu.Start();
    fenrik::test::WireClient a(emu.Port()), b(emu.Port());
    std::string jobA = a.Login();
    b.Login();
    // A time-out of 0 tries once without waiting, and $T tells whether the lock was granted.
    EXPECT_EQ(a.Exec("Lock +^oddDEF(\"User.Form1\"):0 s lockresult=$T"), "");
    EXPECT_EQ(a.Eval("lockresult"), "1");
    EXPECT_EQ(b.Exec("Lock +^oddDEF(\"User.Form1\"):0 s lockresult=$T"), "");
    EXPECT_EQ(b.Eval("lockresult"), "0");
    // a parent or child node conflicts too, another node does not
    EXPECT_EQ(b.Exec("l +^oddDEF:0 s r1=$T l +^oddDEF(\"User.Form1\",\"m\"):0 s r2=$T l "
                     "+^oddDEF(\"Other\"):0 s r3=$T"),
              "");
    // The parent and the child of the node held by the other session are refused, the unrelated
    // node is granted.
    EXPECT_EQ(b.Eval("r1_r2_r3"), "001");
    // incremental: two locks need two releases
    EXPECT_EQ(a.Exec("l +^oddDEF(\"User.Form1\"):0 l -^oddDEF(\"User.Form1\")"), "");
    EXPECT_EQ(b.Exec("l +^oddDEF(\"User.Form1\"):0 s r=$T"), "");
    // The first session held the node once, locked it again and released it once, so one of its
    // locks is left.
    EXPECT_EQ(b.Eval("r"), "0");
    // the BLOB handshake: a waiting lock is granted when the holder lets go, long before its time-out
    EXPECT_EQ(a.Exec("l +^BLOB(7):10 e  s LockResult(\"" + jobA + "\")=-1"), "");
    auto start = std::chrono::steady_clock::now();
    // Sent without waiting for the reply, since this request blocks on the lock. ^Waiting is a
    // global, which the other session can read, and it is set before the lock is tried.
    b.SendRequest("x", {"s LockResult=0,^Waiting=1 l +^BLOB(7):60 e  s LockResult=-1"});
    // Polls until the second session is about to ask for the lock; the ten seconds keep a failure
    // from looping without end.
    while (a.Eval("$G(^Waiting)") != "1" &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    }
    EXPECT_EQ(a.Exec("l -^BLOB(7)"), "");
    EXPECT_EQ(b.Reply().back().text, "<OK>");
    // Half of the lock's own 60 seconds, so passing shows that the release let the request go on,
    // not its time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(b.Eval("LockResult"), "0");
    // a lock that is not granted in time leaves $T 0 and takes the ELSE
    EXPECT_EQ(a.Exec("l +^BLOB(8):0"), "");
    EXPECT_EQ(b.Exec("s LockResult=0 l +^BLOB(8):1 e  s LockResult=-1"), "");
    // The lock waits its one second in vain, $T becomes 0 and the ELSE overwrites the 0 set at the
    // start.
    EXPECT_EQ(b.Eval("LockResult"), "-1");
    // argumentless lock releases everything of the job; ending a session does too
    EXPECT_EQ(a.Exec("l"), "");
    EXPECT_EQ(b.Exec("l +^oddDEF(\"User.Form1\"):0 s r=$T"), "");
    EXPECT_EQ(b.Eval("r"), "1");
    b.Send("qt");
    // The session must be gone before the other one asks for its lock; the one-second time-out
    // there leaves room for a release that comes slightly after the close.
    ASSERT_TRUE(b.WaitClosed());
    EXPECT_EQ(a.Exec("l +^oddDEF(\"User.Form1\"):1 s r=$T"), "");
    EXPECT_EQ(a.Eval("r"), "1");
}

} // namespace

namespace {

TEST_F(Lang, WriteFormatsTheOutput) {
    // ?5 fills up to column 5: after "b" the column is 1, so four blanks follow. *65 writes the
    // character of that code, and $X is 0 again after the new line.
    ASSERT_EQ(Exec("w \"a\",!!,\"b\",?5,\"c\",*65 w !,$X"), "");
    EXPECT_EQ(in.Output(), "a\r\n\r\nb    cA\r\n0");
}

// Texts the program sends, with sample values: the parser takes every one of them (running them
// needs the objects and routines that come with the dictionary).
TEST(ProgramTexts, Parse) {
    const char* commands[] = {
        "l +^BLOB(7):10 e  s LockResult(\"4242\")=-1",
        "l -^BLOB(7)",
        "d DeleteBLOB(7)",
        "d ClearBLOB(7,0)",
        "d AddBLOBBlock(7,\"a\"\"b\")",
        "s TempStream=$zobjref(\"5@%Library.GlobalCharacterStream\").Size",
        "n cspage",
        "s cspage=##class(%File).%New(\"/tmp/x.csp\")",
        "d cspage.Open(\"R\")",
        "d cspage.%Close()",
        "d SubsMsgs^%ZQORLS(\"DEBUGEVENT\",1,0,\"OnMsgCallBack^%ZQORLS\")",
        "s MOREFTEMP=##class(%CompiledQuery).%OpenId(\"User.A.Q\")",
        "s MOREFTEMP=MOREFTEMP.%Save()",
        "d DecomposeStatus^%occSystem(MOREFTEMP,.MOREFERROR)",
        "s MITEMINFO=$lb(\"\",\"\",V.Super,V.Description,V.Final,\"\",V.Abstract)",
        "s TempStream=V.Implementation.Size d V.Implementation.Rewind()",
        "s MOREFTEMP=V.Storages.GetAt(1).Indices.GetAt(2)",
        " s ^oddDEF(ClassName,4)=ClassDescription ",
        " s ^oddDEF(ClassName,\"m\",MethodName,4)=  Description ",
        " k ^oddDEF(ClassName,\"m\",MethodName,27)",
        " s tt=##class(%Dictionary.ClassDefinition).%OpenId(ClassName)  s tt.Description=ClassDescription ",
        "d tt.%Save()",
        "s V.Description=$zdt($h)",
        "s oldNS=$zu(5)  d $zu(5,\"%SYS\")   w ##class(SYS.Lock).DeleteAllLocks($job)   d $zu(5,oldNS) ",
        "s "
        "isForm=##class(%Library.TarvProject).IsExistEtalonClass(\"User.A\",\"%Library.TMFormClass\",.filtr) "
        "   k "
        "filtr",
        "Lock +^oddDEF(\"User.Form1\"):0 s lockresult=$T",
        "D GetDirNSP^%SYS.GD($ZU(5),\"lvn\")",
        "d stream(\"pic\").Write(\"x\")",
        "d %s.Storages.InsertAt(CClassStorage,1)",
        "s TarvOpenMode=0",
        "k TarvMessage",
    };
    for (const char* c : commands) {
        try {
            std::string text = c;
            // A "%s" before a dot stands where an object variable goes. Two characters are
            // replaced, so the dot stays and the text becomes "d V.Storages...".
            if (text.find("%s.") != std::string::npos)
                text.replace(text.find("%s."), 2, "V");
            ParseCommandLine(text);
        } catch (const ServerError& e) {
            // Records the failure without leaving the loop, so one run lists all texts that the
            // parser refuses.
            ADD_FAILURE() << c << " -> " << e.Text();
        }
    }
    const char* expressions[] = {
        "$$GetVersion^%apiOBJ()",
        "$$CreateBLOB(\"User.Form1\")",
        "$o(^BLOB(\"User.Form1\",\"\"))",
        "$zobjref(\"5@%Library.GlobalCharacterStream\").Read(.TempStream)",
        "##class(%Dictionary.MethodDefinition).%Exists($lb(\"User.A||M\"))",
        "$system.Status.GetErrorText(CacheConnectClosing)",
        "$lb(V.ClassType,V.Language,V.ClientDataType)",
        "V.Properties.GetAt(2).Parameters.Next(\"\")",
        "$$PostRead^MKovrinHooks(\"dev\", \"User.A.cls\", \"CLS\", .TarvOpenMode, .TarvMessage)",
        "$$CheckProtect^%qccServer(\"User.A\")",
        "##class(%RoutineMgr).TS(\"User.A.cls\")",
        "$G(^rMAC(\"R\",0,0),0)",
        "$$CallFunc($na(MCode(\"Q\")),\"Q\")",
        "cspage.AtEnd",
        "$ZDATETIME($h,7,1)",
        "$zcvt(\"a b\",\"O\",\"URL\")",
    };
    for (const char* e : expressions) {
        try {
            ParseExpression(e);
        } catch (const ServerError& x) {
            ADD_FAILURE() << e << " -> " << x.Text();
        }
    }
}

} // namespace

namespace {

// Derives from Lang to use the same session and row runner, with routines stored first.
class Routines : public Lang {
protected:
    // Stores routine text as the routine globals hold it.
    void Store(const std::string& name, const std::vector<std::string>& lines) {
        // The old text is killed first, or lines of a longer one would stay behind the new ones.
        ASSERT_EQ(Exec("k ^ROUTINE(\"" + name + "\") s ^ROUTINE(\"" + name +
                       "\",0,0)=" + std::to_string(lines.size())),
                  "");
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string lit;
            for (char c : lines[i])
                lit += c == '"' ? std::string("\"\"") : std::string(1, c);
            ASSERT_EQ(Exec("s ^ROUTINE(\"" + name + "\",0," + std::to_string(i + 1) + ")=\"" + lit + "\""),
                      "");
        }
    }
};

TEST_F(Routines, LoopsBlocksAndQuitScopes) {
    // Quits differ in reach. In Nest, q:j>i ends the inner FOR and the outer goes on; in Dots, a
    // quit ends one pass of the dotted block, so 3 still follows 1; in Brace, a quit inside braces
    // ends the FOR itself, leaving "12". Fall has no quit and runs on into Next, which gives "ab".
    Store("Flow", {
                      "Nest(n) n i,j,r s r=\"\"",
                      " f i=1:1:n f j=1:1:n q:j>i  s r=r_i_j_\" \"",
                      " q r",
                      "Dots(n) n i,r s r=\"\"",
                      " f i=1:1:n d",
                      " . q:i=2",
                      " . s r=r_i",
                      " q r",
                      "Brace(n) n i,r s r=\"\"",
                      " f i=1:1:n {",
                      "   if i=3 { quit }",
                      "   s r=r_i",
                      " }",
                      " q r",
                      "Cont(n) n i,r s r=\"\"",
                      " f i=1:1:n { continue:i=2  s r=r_i }",
                      " q r",
                      "Mixed(x) n r s r=\"\"",
                      " if x {",
                      "   i x>5 s r=\"big\"",
                      "   e  s r=\"small\"",
                      "   s r=r_\"!\"",
                      " } else {",
                      "   s r=\"none\"",
                      " }",
                      " q r",
                      "SetsTest() i 1 q 1",
                      "Fall s fell=$G(fell)_\"a\"",
                      "Next s fell=fell_\"b\" q",
                      "Deep(n) q $$Deep(n+1)",
                  });
    // In the SetsTest row the function's own IF sets $T to 1, yet the caller reads 0 after it, so
    // "10" is the result 1 followed by the restored $T. Deep calls itself without end and must
    // stop with an error, not exhaust the process's stack.
    RunCases({
        {"", "$$Nest^Flow(3)", "11 21 22 31 32 33 "},
        {"", "$$Dots^Flow(3)", "13"},
        {"", "$$Brace^Flow(5)", "12"},
        {"", "$$Cont^Flow(3)", "13"},
        {"", "$$Mixed^Flow(7)", "big!"},
        {"", "$$Mixed^Flow(1)", "small!"},
        {"", "$$Mixed^Flow(0)", "none"},
        {"i 0", "$$SetsTest^Flow()_$T", "10"},
        {"k fell d Fall^Flow", "fell", "ab"},
        {"", "$$Deep^Flow(1)", "!<FRAMESTACK>"},
    });
}

} // namespace

namespace {

TEST_F(Lang, IndirectionAndNestingAreBounded) {
    // Text that points to itself may be stored, as $D(t) shows; following it is what fails. The
    // lock row takes its whole argument from the variable, plus sign and time-out included.
    RunCases({
        {"s x=\"@x\"", "@x", "!<FRAMESTACK>"},
        {"s t=\"@t\"", "$D(t)", "1"},
        {"s lk=\"+^LockInd:0\" l @lk s r=$T", "r", "1"},
    });
    EXPECT_EQ(Exec("s @t"), "!<FRAMESTACK>");
    EXPECT_EQ(Exec("k @t"), "!<FRAMESTACK>");
    EXPECT_EQ(Exec("s t=\"@t\" l @t"), "!<FRAMESTACK>");
    // Nesting has a bound somewhere between 50 and 5000 levels: the deep text gets an ordinary
    // syntax error, the shallow one its value.
    EXPECT_EQ(Eval(std::string(5000, '(') + "1" + std::string(5000, ')')), "!<SYNTAX>");
    EXPECT_EQ(Eval(std::string(50, '(') + "1" + std::string(50, ')')), "1");
    // Blocks in blocks, and references of ever more subscripts: recursion as deep as the text.
    auto blocks = [](int n) {
        // For n = 2 this builds "i 1 { i 1 { s b=2 } } ", so b afterwards proves that the
        // innermost block ran.
        std::string s;
        for (int i = 0; i < n; ++i)
            s += "i 1 { ";
        s += "s b=" + std::to_string(n) + " ";
        for (int i = 0; i < n; ++i)
            s += "} ";
        return s;
    };
    EXPECT_EQ(Exec(blocks(10000)), "!<SYNTAX>");
    EXPECT_EQ(Exec(blocks(50)), "");
    EXPECT_EQ(Eval("b"), "50");
    auto reference = [](int subscripts) {
        std::string s = "^deep(1";
        // Counts from 1 because the first subscript is already in the text: reference(3) is
        // ^deep(1,1,1).
        for (int i = 1; i < subscripts; ++i)
            s += ",1";
        return s + ")";
    };
    // 255 subscripts are the most a reference may have, so the two calls test both sides of that
    // bound.
    EXPECT_EQ(Exec("s " + reference(256) + "=1"), "!<SUBSCRIPT>");
    EXPECT_EQ(Exec("s " + reference(255) + "=1"), "");
    // The first $D is within the bound; the second makes the whole expression fail, so no joined
    // value comes back.
    EXPECT_EQ(Eval("$D(" + reference(255) + ")_$D(" + reference(256) + ")"), "!<SUBSCRIPT>");
}

} // namespace
