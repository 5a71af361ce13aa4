// What the completion list offers and inserts, and what the parameter hint shows, for the text
// before the caret.

#include "codeeditor/CodeAssist.h"
#include "codeeditor/ClassSummary.h"
#include "codeeditor/CodeBuffer.h"
#include "codeeditor/FuncDictionary.h"
#include "codeeditor/ParamHints.h"

#include "AssistFixtures.h"

#include <gtest/gtest.h>

using namespace fenrik;
using fenrik::test::ChunkServer;
using fenrik::test::FakeHost;

namespace {

// The caret at the end of the last line unless given.
TMemoryCodeBuffer Buffer(const QStringList& lines, int line = -1, int column = -1) {
    // Lines and columns count from 1, so the default column is the length plus one, just after the
    // last character: " w x" puts the caret at column 5. The list must hold at least one line.
    const int l = line < 0 ? int(lines.size()) : line;
    const int c = column < 0 ? int(lines[l - 1].size()) + 1 : column;
    return TMemoryCodeBuffer(lines, {c, l});
}

// Tests set up the fake host (catalog, formal spec, version, editor state) and then ask assist
// about a buffer. Because assist sees changes made to host after construction, a test may alter
// the host between two calls and expect the second answer to follow.
class Assist : public ::testing::Test {
protected:
    void SetUp() override {
        host.catalog.Add("Sample.Person", {{"Name", "%String"}, {"Address", "Sample.Address"}},
                         {{"Age", "", "%Integer"},
                          {"NameGet", "", "%String"},
                          {"NameSet", "val:%String", "%Status"},
                          {"Walk", "", ""},
                          {"%OpenId", "id:%String", "Sample.Person", true},
                          {"Find", "name:%String", "Sample.Person", true}});
        host.catalog.Add("Sample.Address", {{"City", "%String"}}, {});
        // Only the class's own member is listed here. The hint test relies on %OpenId being
        // absent, to show that an inherited method gets no hint.
        host.catalog.Add("Sample.Child", {{"Toy", "%String"}}, {});
        // Run is a class method and Inst is not, so a list opened on the class itself, such as
        // $SYSTEM.Util., must hold Run alone.
        host.catalog.Add("%SYSTEM.Util", {}, {{"Run", "x", "%String", true}, {"Inst", "", "%String"}});
        host.catalog.listNames = {"%SYSTEM.Util", "%SYSTEM.SQL", "User.Form"};
        host.edited = {"User.Form", "", false};
    }

    TCompletionResult Complete(const TMemoryCodeBuffer& b, bool methodCode = true,
                               TCodeLanguage language = TCodeLanguage::ObjectScript) {
        return assist.Execute(b, methodCode, language);
    }

    FakeHost host;
    TCacheFuncInfo functions;
    // Declared after host and functions because members are constructed in declaration order and
    // the constructor takes both.
    TCodeAssist assist{host, functions};
};

} // namespace

TEST_F(Assist, MembersOfATypedVariableSortedWithoutAccessors) {
    // The type of obj comes from the line above the caret: opening an object of Sample.Person
    // makes obj a Sample.Person.
    const QStringList lines{" s obj=##class(Sample.Person).%OpenId(1)", " s x=obj."};
    const TCompletionResult r = Complete(Buffer(lines));
    ASSERT_TRUE(r.CanExecute);
    EXPECT_EQ(r.ItemList, (QStringList{
                              "%OpenId=function (id:%String):Sample.Person",
                              "Address=property : Sample.Address",
                              "Age=function ():%Integer",
                              "Find=function (name:%String):Sample.Person",
                              "Name=property : %String",
                              "Walk=procedure ()",
                          }));
    // The insert texts run parallel to the items, in the same order, but carry the bare names.
    // NameGet and NameSet are missing from both, being accessors of the property Name.
    EXPECT_EQ(r.InsertList, (QStringList{"%OpenId", "Address", "Age", "Find", "Name", "Walk"}));
    EXPECT_EQ(r.CurrentInput, "");

    const TCompletionResult na = Complete(Buffer({lines[0], " s x=obj.Na"}));
    EXPECT_TRUE(na.CanExecute);
    EXPECT_EQ(na.CurrentInput, "Na");
    // What is typed after the dot does not filter the list: all six members stay, and "Na" is only
    // handed back as CurrentInput.
    EXPECT_EQ(na.ItemList.size(), 6);
}

TEST_F(Assist, WhatEachChainOffers) {
    struct Case {
        QStringList lines;
        bool methodCode;
        bool opens;
        QString first; // the first item
        int count;     // -1: not checked
        QString input;
    };
    // Rows worth pairing: "d $$" opens in routine code, where the labels Calc and Next make two
    // items, but stays closed in method code. After $SYSTEM. only the two %SYSTEM names of the
    // class list count, not User.Form, and typing "Ut" changes the input, not the count. A chain
    // on an unknown class or an untyped variable stays closed.
    for (const Case& c : {
             Case{{" w ##class(Sample.Person)."},
                  true,
                  true,
                  "%OpenId=function (id:%String):Sample.Person",
                  2,
                  ""},
             Case{{" w $SYSTEM."}, true, true, "Util=property : %SYSTEM.Util", 2, ""},
             Case{{" w $SYSTEM.Ut"}, true, true, "Util=property : %SYSTEM.Util", 2, "Ut"},
             Case{{" w $SYSTEM.Util."}, true, true, "Run=function (x):%String", 1, ""},
             Case{{" w $p"}, true, true, "$SYSTEM=var ", 1 + 107 + 37, "$p"},
             Case{{" w $"}, true, true, "$SYSTEM=var ", -1, "$"},
             Case{{"Calc(x,y) ;", " q", "Next", " d $$"}, false, true, "$$Calc=method (x,y)", 2, ""},
             Case{{" d $$"}, true, false, "", 0, ""}, Case{{" . . "}, true, false, "", 0, ""},
             Case{{""}, true, false, "", 0, ""}, Case{{" w .x"}, true, false, "", 0, ""},
             Case{{" w %this."}, false, false, "", 0, ""},
             Case{{" w ##class(No.Such)."}, true, false, "", 0, ""},
             Case{{" w p.Address."}, true, false, "", 0, ""},   // p is not typed
             Case{{" w obj.Nothing."}, true, false, "", 0, ""}, // obj not typed either
         }) {
        const TCompletionResult r = Complete(Buffer(c.lines), c.methodCode);
        const std::string what = c.lines.join('|').toStdString();
        EXPECT_EQ(r.CanExecute, c.opens) << what;
        EXPECT_EQ(r.ItemList.value(0), c.first) << what;
        // The row for a lone "$" leaves its count open with -1; the other rows fix theirs, with 0
        // for a closed list.
        if (c.count >= 0) {
            EXPECT_EQ(r.ItemList.size(), c.count) << what;
        }
        EXPECT_EQ(r.CurrentInput, c.input) << what;
        // An index into one list has to be usable in the other, so the lengths must agree even
        // when both are empty.
        EXPECT_EQ(r.ItemList.size(), r.InsertList.size()) << what;
    }
    // Set after the loop because its rows expect $SYSTEM at the head of the function list. At 4.2
    // that entry is gone and $ascii comes first.
    host.version = 4.2;
    EXPECT_EQ(Complete(Buffer({" w $p"})).ItemList.value(0), "$ascii=function (expression,...)");
}

TEST_F(Assist, MembersNeedEverySegmentResolvedOrATypedName) {
    // This one line gives p its type. The same chain, p.Address., stays closed in the table above,
    // where no formal spec is set.
    host.formalSpec = "p:Sample.Person";
    EXPECT_TRUE(Complete(Buffer({" w p.Address."})).CanExecute);
    EXPECT_EQ(Complete(Buffer({" w p.Address."})).ItemList, QStringList{"City=property : %String"});
    // Only segments before the last dot have to resolve: "Ci" is unfinished input and does no
    // harm, while Nope in the next check must be a member of Sample.Person and is not, so that
    // list closes.
    EXPECT_TRUE(Complete(Buffer({" w p.Address.Ci"})).CanExecute);
    EXPECT_FALSE(Complete(Buffer({" w p.Nope."})).CanExecute);
}

TEST_F(Assist, ALoaderErrorClosesTheListQuietly) {
    host.formalSpec = "p:Sample.Person";
    // Makes the catalog fail for the very class p is typed with. The failure must end inside
    // Execute as a closed, empty result, since completion runs while the user types.
    host.catalog.failing = "Sample.Person";
    TCompletionResult r;
    EXPECT_NO_THROW(r = Complete(Buffer({" w p."})));
    EXPECT_FALSE(r.CanExecute);
    EXPECT_TRUE(r.ItemList.isEmpty());
}

TEST_F(Assist, LocalNamesOfTheMethodAndTheRoutine) {
    // The default value "=1" is not part of the type, and b, which has no type, is offered as
    // %String.
    host.formalSpec = "a:%Integer=1,b";
    // An entry with nothing after the equals sign names no form variable, so only MainForm reaches
    // the list.
    host.autoCreate = {"User.Main=MainForm", "User.Other="};
    // Each line holds a name that must stay out: z and v are set but not declared by new, q stands
    // in a comment, and upper follows an upper-case NEW. That leaves x, y and w.
    const QStringList method{"  new x,y  s z=1 ; new q", " n w s v=2", " NEW upper", " s v"};
    TCompletionResult r = Complete(Buffer(method));
    EXPECT_EQ(r.ItemList,
              (QStringList{"MApplication=var :%TMApplication", "a=var :%Integer", "b=var :%String",
                           "MainForm=form :User.Main", "x=var ", "y=var ", "w=var "}));
    EXPECT_EQ(r.InsertList, (QStringList{"MApplication", "a", "b", "MainForm", "x", "y", "w"}));
    EXPECT_EQ(r.CurrentInput, "");

    // Without an active code editor MApplication drops out of the list; formal parameters and form
    // variables are emptied here as well, so what remains comes from the routine text.
    host.codeEditorActive = false;
    host.formalSpec.clear();
    host.autoCreate.clear();
    const QStringList routine{"Calc(m,n) ; sum", " new t", " s s=u", "Other", " q"};
    // The caret is on the third line, inside Calc. Its parameters m and n and its new variable t
    // come first, then the routine's labels, including Other, which stands below the caret.
    r = Complete(Buffer(routine, 3), false);
    EXPECT_EQ(r.ItemList, (QStringList{"m=var :%String", "n=var :%String", "t=var ", "Calc=method (m,n)",
                                       "Other=method ()"}));
}

TEST_F(Assist, NewScanFindsLowerCaseCommandsBeforeTheComment) {
    struct Case {
        QString line;
        QStringList names;
    };
    // A space after a comma does not end the list of names, and a line may hold several new
    // commands: " n a n b" gives a and b. A comment mark, ";" or "//", ends the scan, and a bare
    // "n" declares nothing.
    for (const Case& c : {
             Case{"    new a,b  s x=1", {"a", "b"}},
             Case{" n a, b,c s x", {"a", "b", "c"}},
             Case{" NEW a", {}},
             Case{" ; new a", {}},
             Case{" s x=1 // n a", {}},
             Case{" n a n b", {"a", "b"}},
             Case{" n ", {}},
         }) {
        // With the editor inactive and no labels in the buffer, the result is exactly what the
        // scan found, so whole lists can be compared.
        host.codeEditorActive = false;
        const TCompletionResult r = Complete(Buffer({c.line, " w z"}));
        EXPECT_EQ(r.InsertList, c.names) << c.line.toStdString();
    }
}

TEST_F(Assist, BasicCompletion) {
    struct Case {
        QStringList lines;
        bool methodCode;
        bool opens;
        QString first;
        QString input;
    };
    // Basic finds Err whatever its case, and Me. opens nothing outside method code. In the last
    // row o gets its type from the New assignment, not from the Dim line.
    for (const Case& c : {
             Case{{"x = err.De"}, true, true, "Number=property ", "De"},
             Case{{"x = System.U"}, true, true, "Util=property : %SYSTEM.Util", "U"},
             Case{{"x = System.Util."}, true, true, "Run=function (x):%String", ""},
             Case{{"x = Me."}, false, false, "", ""},
             Case{{"x = .a"}, true, false, "", ""},
             Case{{"Dim o", "o = New Sample.Person()", "x = o."}, true, true, "Name=property : %String", ""},
         }) {
        const TCompletionResult r = Complete(Buffer(c.lines), c.methodCode, TCodeLanguage::Basic);
        const std::string what = c.lines.join('|').toStdString();
        EXPECT_EQ(r.CanExecute, c.opens) << what;
        EXPECT_EQ(r.ItemList.value(0), c.first) << what;
        EXPECT_EQ(r.CurrentInput, c.input) << what;
    }
    // Members in class order, accessors dropped.
    const TCompletionResult members =
        Complete(Buffer({"o = New Sample.Person()", "x = o."}), true, TCodeLanguage::Basic);
    // ObjectScript sorts these members by name; here they keep the catalog's order, properties
    // before methods, so %OpenId comes near the end.
    EXPECT_EQ(members.InsertList, (QStringList{"Name", "Address", "Age", "Walk", "%OpenId", "Find"}));

    host.formalSpec = "p:%String";
    const TCompletionResult local = Complete(Buffer({" Dim a, b", "x = "}, 2, 5), true, TCodeLanguage::Basic);
    // Seven names come first: the three built-in objects, the application, the parameter p, then a
    // and b from the Dim line. The empty eighth text already belongs to the 69 entries that
    // follow, which the size check below adds to the seven.
    EXPECT_EQ(local.InsertList.mid(0, 8),
              (QStringList{"Me", "Err", "System", "MApplication", "p", "a", "b", ""}));
    EXPECT_EQ(local.ItemList.value(0), "Me=var :User.Form");
    EXPECT_EQ(local.ItemList.size(), 7 + 69);
}

TEST_F(Assist, InsertingTheChosenItemReplacesTheNameAroundTheCaret) {
    struct Case {
        QString line;
        int caret; // character column from 1
        QString item;
        QString after;
        int caretAfter;
    };
    // The name is replaced whole even with the caret inside it: column 11 lies between "e" and "x"
    // of %Next. Functions and procedures gain "()" with the caret between the brackets, at 13 for
    // Walk(). If a bracket already follows, none is added and the caret stops before it, at 12.
    // Properties, macros and labels get the bare name, and a line too short is filled with spaces
    // up to the caret.
    for (const Case& c : {
             Case{" w obj.%Next", 11, "Walk=procedure ()", " w obj.Walk()", 13},
             Case{" w obj.%Next(1)", 11, "Walk=procedure ()", " w obj.Walk(1)", 12},
             Case{" w p.Na", 8, "Name=property : %String", " w p.Name", 10},
             Case{" w $p", 6, "$piece=function (plist,delimiter,...)", " w $piece()", 11},
             Case{" w $$$Gr", 9, "$$$Greeting=define    (DemoInc)", " w $$$Greeting", 15},
             Case{" d $$", 6, "$$Calc=method (x,y)", " d $$Calc", 10},
             Case{" w", 6, "Name=property : %String", " w   Name", 10}, // past the line's end
         }) {
        TMemoryCodeBuffer b({"first", c.line}, {c.caret, 2});
        TCodeAssist::CodeCompletion(b, c.item);
        EXPECT_EQ(b.Line(1), c.after) << c.line.toStdString();
        EXPECT_EQ(b.CaretXY(), (TBufferCoord{c.caretAfter, 2})) << c.line.toStdString();
        // Removing the old name and adding the new one must form a single undo step.
        EXPECT_EQ(b.UndoCount(), 1);
        EXPECT_EQ(b.Line(0), "first");
    }
}

// Hints: what they show for a call before the caret, and how they follow it.
TEST_F(Assist, HintsForFunctionsMethodsAndLabels) {
    host.codeEditorActive = false;
    // Gives p its type for the rows that call methods on p.
    host.formalSpec = "p:Sample.Person";
    struct Case {
        QStringList lines;
        bool methodCode;
        bool show;
        QString params;
        int highlight;
    };
    // The innermost open call wins: in "$piece(a,$extract(b," the hint is for $extract at its
    // second parameter. The highlight is one more than the commas of that call, even past the end
    // of the list: Find has one parameter, yet "p.Find(1,2," gives 3. Walk and the bare label Calc
    // show a hint with empty text, which is not the same as no hint.
    for (const Case& c : {
             Case{{" w $piece("}, true, true, "plist,delimiter,{from},{to}", 1},
             Case{{" w $piece(x,"}, true, true, "plist,delimiter,{from},{to}", 2},
             Case{{" w $p("}, true, true, "plist,delimiter,{from},{to}", 1},
             Case{{" w $piece(a,$extract(b,"}, true, true, "expression,{from},{to}", 2},
             Case{{" w $h("}, true, false, "", 1},
             Case{{" w $system.Util.Run("}, true, false, "", 1},
             Case{{" d ##class(Sample.Person).%OpenId("}, true, true, "id:%String", 1},
             Case{{" d ##class(Sample.Child).%OpenId("}, true, false, "", 1}, // inherited only
             Case{{" d p.Walk("}, true, true, "", 1},                         // no parameters expected
             Case{{" d p.Find(1,2,"}, true, true, "name:%String", 3},
             Case{{"Calc(x,y)", " q", " d Calc("}, false, true, "x,y", 1},
             Case{{"Calc", " q", " s y=$$Calc("}, false, true, "", 1},
             Case{{"Calc(x,y)", " q", "Calc("}, false, false, "", 1}, // on the label's own line
             Case{{" d Nowhere("}, false, false, "", 1},
             Case{{" w ##class("}, true, false, "", 1},
             Case{{" w 1"}, true, false, "", 1},
         }) {
        const TParamHintAnswer a = assist.GetParamHint(Buffer(c.lines), c.methodCode);
        const std::string what = c.lines.join('|').toStdString();
        EXPECT_EQ(a.ShowHint, c.show) << what;
        EXPECT_EQ(a.Parametrs, c.params) << what;
        // The highlight counts only while a hint is shown; in the closed rows the column is a
        // filler.
        if (c.show) {
            EXPECT_EQ(a.HighLigthParam, c.highlight) << what;
        }
        EXPECT_EQ(a.ParamSeparator, QLatin1Char(','));
    }
}

TEST_F(Assist, TheHintFollowsTheCaretInsideTheCall) {
    const QString line = " w $ZDATE($h,3)+1";
    TMemoryCodeBuffer b({line}, {11, 1}); // right after "("
    // This call has to come first: it records the callee and the place of its bracket, and
    // GetParamHintChange compares later caret positions with them.
    const TParamHintAnswer a = assist.GetParamHint(b, true);
    ASSERT_TRUE(a.ShowHint);
    // Eight commas separate nine parameters.
    EXPECT_EQ(a.Parametrs.count(',') + 1, 9);
    EXPECT_EQ(assist.CalleeText(), "$ZDATE");
    // Nine characters stand before the bracket: a space, "w", a space and the six of $ZDATE.
    EXPECT_EQ(assist.CallColumn(), 9);
    struct Case {
        int caret;
        bool show;
        int highlight;
    };
    // The bracket is in column 10, the comma in 13 and the closing bracket in 15. So 11 to 13 are
    // in the first parameter and 14 and 15 in the second, while 10 (before the opening bracket)
    // and 16 (after the closing one) are outside the call.
    for (const Case& c : {Case{11, true, 1}, Case{13, true, 1}, Case{14, true, 2}, Case{15, true, 2},
                          Case{16, false, -1}, Case{10, false, 0}, Case{17, false, 0}}) {
        b.SetCaretXY({c.caret, 1});
        int h = 0;
        EXPECT_EQ(assist.GetParamHintChange(b, TCodeLanguage::ObjectScript, h), c.show) << c.caret;
        if (c.show) {
            EXPECT_EQ(h, c.highlight) << c.caret;
        }
    }
    // Another callee before the caret hides it; so do editors of other languages.
    TMemoryCodeBuffer other({" w $piece(a,"}, {13, 1});
    int h = 0;
    // The bracket of $piece stands in the same column as that of $ZDATE, both names being six
    // characters long, so the place alone cannot tell them apart; the name has to be compared.
    EXPECT_FALSE(assist.GetParamHintChange(other, TCodeLanguage::ObjectScript, h));
    EXPECT_FALSE(assist.GetParamHintChange(b, TCodeLanguage::Other, h));
}

TEST(ParamIndex, BackwardAndForward) {
    struct Case {
        QString line;
        int caret;
        int index;
        int call;
    };
    // The scan runs back from the caret and skips closed inner calls: in "$p(a,$e(b,c)," the
    // commas at 4 and 12 count and the one at 9 does not, giving index 3 with the bracket at 2.
    // Positions count from 0. Without an open bracket the commas still count, but call becomes -1.
    for (const Case& c : {
             Case{"$p(a,b,", 7, 3, 2},
             Case{"$p(a,$e(b,c),", 13, 3, 2},
             Case{"a,b", 3, 2, -1},
             Case{"", 0, 1, -1},
         }) {
        // Starts at a value no row expects, so that even the -1 has to be written by the function.
        int call = 99;
        EXPECT_EQ(GetParamIndex(c.line, c.caret, call, false), c.index) << c.line.toStdString();
        EXPECT_EQ(call, c.call) << c.line.toStdString();
    }
    EXPECT_EQ(FindClosingParen("f(a,(b),c) x", 1), 9);
    EXPECT_EQ(FindClosingParen("f(a,(b", 1), -1);
    // Going forward, call is an input: the position of the opening bracket where counting starts.
    int call = 1;
    EXPECT_EQ(GetParamIndex("f(a,(b,c),d)", 11, call, true), 3);
    // The inner bracket is still open at the end, yet its comma must not count: only the one after
    // "a" does, giving 2.
    EXPECT_EQ(GetParamIndex("f(a,(b,c", 8, call, true), 2);
}

TEST(MacroCall, FindsTheMacroBeforeTheBracket) {
    struct Case {
        QString line;
        int caret;
        bool found;
        QString macro;
    };
    // The caret here is the number of characters before it, so 9 in the first row is just after
    // the bracket. Exactly two dollar signs or one do not make a macro, and macro then stays
    // empty.
    for (const Case& c : {
             Case{" w $$$Sq(", 9, true, "$$$Sq"},
             Case{" w $$$Sq(1,2", 12, true, "$$$Sq"},
             Case{" w $$Sq(", 8, false, ""},
             Case{" w $Sq(", 7, false, ""},
             Case{" w x", 4, false, ""},
         }) {
        QString macro;
        EXPECT_EQ(FindMacroCall(c.line, c.caret, macro), c.found) << c.line.toStdString();
        EXPECT_EQ(macro, c.macro) << c.line.toStdString();
    }
    QString params;
    // The entries have the form of completion items. $$$ABC is placed before $$$A on purpose: a
    // search by prefix would stop at the wrong one.
    const QStringList items{"$$$ABC(%p,%q)=define     ", "$$$A(%x)=define    (Inc)", "$$$Plain=define     "};
    EXPECT_TRUE(MacroParamsFromItems(items, "$$$A", params));
    EXPECT_EQ(params, "%x"); // $$$ABC's parameters are not $$$A's
    // A macro without parameters still gets an answer, its own name.
    EXPECT_TRUE(MacroParamsFromItems(items, "$$$Plain", params));
    EXPECT_EQ(params, "$$$Plain");
    EXPECT_FALSE(MacroParamsFromItems(items, "$$$AB", params));
}

// Macros come from the server: the exact requests, and how often they are made.
class AssistOverServer : public Assist {
protected:
    void SetUp() override {
        // The base set-up fills the catalog first; this one adds a connection, so macro look-ups
        // reach the recording server.
        Assist::SetUp();
        host.connection = &server.cc;
        server.Routine("MyInc", {"#define XY 2", "#define Twice(%a) (%a*2)"});
        server.Routine("%Const", {"#define True 1"});
        server.Routine("DemoInc", {"#define Greeting \"Hello\"", "#define Sq(%a) ((%a)*(%a))"});
    }
    ChunkServer server;
};

TEST_F(AssistOverServer, MacrosOfAFormClassReadItsIncludesOnce) {
    host.edited = {"User.Form", "MyInc", true};
    TCompletionResult r = Complete(Buffer({" w $$$"}));
    // %Const is read although the class names only MyInc, and its macros come after those of the
    // class's own include.
    EXPECT_EQ(r.ItemList, (QStringList{"$$$XY=define    (MyInc)", "$$$Twice(%a)=define    (MyInc)",
                                       "$$$True=define    (%Const)"}));
    EXPECT_EQ(r.CurrentInput, "$$$");
    test::ExpectSentGolden(server.Sent(), "macros_form_class.sent");

    // A second "$$$" before the editor loses the focus sends nothing.
    const auto count = server.Sent().size();
    r = Complete(Buffer({" w $$$T"}));
    EXPECT_EQ(r.CurrentInput, "$$$T");
    EXPECT_EQ(server.Sent().size(), count);
    // After the drop the same includes are read again in full, so the total is exactly twice the
    // first count.
    assist.DropMacroDictionary();
    Complete(Buffer({" w $$$"}));
    EXPECT_EQ(server.Sent().size(), 2 * count);
}

TEST_F(AssistOverServer, RoutineMacrosAndTheirHints) {
    host.codeEditorActive = false;
    const QStringList lines{"#include DemoInc", "#define Local(%z) %z", "Start", " w $$$Sq("};
    const TCompletionResult r = Complete(Buffer({"#include DemoInc", " w $$$"}), false);
    // Unlike the form class above, a routine gets only the macros of the includes it names;
    // nothing from %Const appears.
    EXPECT_EQ(r.ItemList, (QStringList{"$$$Greeting=define    (DemoInc)", "$$$Sq(%a)=define    (DemoInc)"}));
    const auto count = server.Sent().size();

    TParamHintAnswer a = assist.GetParamHint(Buffer(lines), false);
    EXPECT_TRUE(a.ShowHint);
    EXPECT_EQ(a.Parametrs, "%a");
    // Local is defined in the buffer itself, so its parameters come from the text and need no
    // request.
    a = assist.GetParamHint(Buffer({"#include DemoInc", "#define Local(%z) %z", " w $$$Local("}), false);
    EXPECT_EQ(a.Parametrs, "%z");
    EXPECT_EQ(server.Sent().size(), count); // the cached routine serves the hints too

    // The method code editor gives macros no hint.
    EXPECT_FALSE(assist.GetParamHint(Buffer({" w $$$Sq("}), true).ShowHint);
}

TEST_F(AssistOverServer, AnIncludeLineThatIsNoRoutineNameSendsNothing) {
    host.codeEditorActive = false;
    // The text after #include holds quotes, brackets and commas, so it cannot be a routine name.
    // Both the list and the hint read this line, and the golden record below covers the two
    // together.
    const QStringList lines{"#include x\",0,0),0)_$$Evil^R()_$G(^rINC(\"y", " w $$$"};
    const TCompletionResult r = Complete(Buffer(lines), false);
    EXPECT_FALSE(r.CanExecute);
    assist.GetParamHint(Buffer({lines[0], " w $$$X("}), false);
    test::ExpectSentGolden(server.Sent(), "macros_bad_include.sent");
}

TEST_F(AssistOverServer, NamesThatNeedNoServerSendNothing) {
    TClassSummaryCache summaries(&server.cc, 5);
    // With the summary cache attached as the second catalog, a class look-up that goes beyond the
    // fake class list would show up in the server's record.
    host.otherCatalog = &summaries;
    for (const QStringList& lines : {QStringList{" w $"}, QStringList{" w $$"}, QStringList{" w $SYSTEM."},
                                     QStringList{" n a s b"}, QStringList{" w $zd"}}) {
        Complete(Buffer(lines));
        assist.GetParamHint(Buffer(lines), true);
    }
    EXPECT_TRUE(server.Sent().empty());
}

TEST_F(AssistOverServer, ASecondCompletionOnASummarisedClassSendsNothing) {
    server.Class("User.Person",
                 {{1, {"Name", "%Library.String"}}, {2, {"ByName", "name:%String", "User.Person", "1"}}});
    TClassSummaryCache summaries(&server.cc, 5);
    host.otherCatalog = &summaries;
    // User.Person is not in the fake catalog, so its members can only come through the summaries.
    // The variable p takes its type from the class named in the %OpenId call, though the summary
    // lists no such method.
    const QStringList lines{" s p=##class(User.Person).%OpenId(1)", " w p."};
    TCompletionResult r = Complete(Buffer(lines));
    EXPECT_EQ(r.ItemList,
              (QStringList{"ByName=function (name:%String):User.Person", "Name=property : %Library.String"}));
    const auto count = server.Sent().size();
    EXPECT_EQ(count, 4u);
    // On the class itself only class methods are offered, so Name is left out. The list and the
    // hint below both use the summary already fetched.
    r = Complete(Buffer({" w ##class(User.Person)."}));
    EXPECT_EQ(r.ItemList, QStringList{"ByName=function (name:%String):User.Person"});
    assist.GetParamHint(Buffer({" d ##class(User.Person).ByName("}), true);
    EXPECT_EQ(server.Sent().size(), count);
}
