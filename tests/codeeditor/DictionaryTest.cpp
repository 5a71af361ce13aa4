// The function, macro and fixed-object dictionaries behind completion and hints.

#include "codeeditor/FuncDictionary.h"
#include "codeeditor/MacroDictionary.h"
#include "codeeditor/SystemObjects.h"

#include "AssistFixtures.h"

#include <gtest/gtest.h>

using namespace fenrik;
using fenrik::test::ChunkServer;

// Where several entries share a name, the first in the dictionary wins, so reordering the entries
// changes which hint is shown.
TEST(FuncDictionary, ArgumentsByFullOrShortNameInAnyCase) {
    TCacheFuncInfo f;
    EXPECT_EQ(f.Entries().size(), 107u + 37u);
    struct Case {
        QString name;
        QString args;
    };
    // An empty result is ambiguous: $h takes no arguments and $nosuch does not exist, yet both
    // give an empty string.
    for (const Case& c : {
             Case{"$P", "plist,delimiter,{from},{to}"},
             Case{"$piece", "plist,delimiter,{from},{to}"},
             Case{"$zorder", "variable"}, // the function comes before the variable of that name
             Case{"$t", "location"},
             Case{"$ZP", "expression,field,{pitch}"}, // $ZPOSITION is first with that short name
             Case{"$ZF", "\"function_name\",{args}"},
             Case{"$h", ""},
             Case{"$nosuch", ""},
         })
        EXPECT_EQ(f.GetArguments(c.name), c.args) << c.name.toStdString();
}

// Required arguments are shown and everything from the first one in braces becomes "...". So
// plist,delimiter,{from},{to} is listed as (plist,delimiter,...), while a template without
// optional arguments is shown whole.
TEST(FuncDictionary, ItemsShowTheTemplateUpToItsFirstOptionalArgument) {
    TCacheFuncInfo f;
    const QStringList& items = f.GetItemList();
    const QStringList& inserts = f.GetInsertList();
    // The lists run in parallel: the index of a displayed item finds the text to insert, here the
    // short name, such as $a for $ascii.
    ASSERT_EQ(items.size(), inserts.size());
    EXPECT_EQ(items.front(), "$ascii=function (expression,...)");
    EXPECT_EQ(inserts.front(), "$a");
    EXPECT_TRUE(items.contains("$piece=function (plist,delimiter,...)"));
    EXPECT_TRUE(items.contains("$bitlogic=function (string_expression)"));
    EXPECT_TRUE(items.contains("$horolog=var "));
    EXPECT_EQ(inserts[items.indexOf("$horolog=var ")], "$h");
    EXPECT_EQ(items.back(), "$zversion=var ");

    TCacheBasicFuncInfo b;
    EXPECT_EQ(b.Entries().size(), 69u);
    EXPECT_TRUE(b.GetItemList().contains("date=function ()"));
    EXPECT_TRUE(b.GetItemList().contains("now=function ()"));
    // Entries with the same name are kept, not merged, so this item appears twice.
    EXPECT_EQ(b.GetItemList().count("weekdayname=function (weekday,...)"), 2);
    EXPECT_EQ(b.GetInsertList().front(), "");
}

TEST(SystemObjects, MemberListsAndPropertyTypes) {
    // The "x" already in the list must survive, which shows that FillLists appends to inserts
    // instead of replacing them.
    TCacheSystemObjectErr err;
    QStringList items, inserts{"x"};
    err.FillLists(items, inserts);
    EXPECT_EQ(items, (QStringList{"Number=property ", "Description=property ", "Source=property ",
                                  "Clear=method ", "Raise=method (number,{description},{source})"}));
    EXPECT_EQ(inserts, (QStringList{"x", "Number", "Description", "Source", "Clear", "Raise"}));

    // Only a class with exactly one further name part after %SYSTEM. becomes a property. That
    // leaves out User.A, the deeper %SYSTEM.Deep.Inner and the bare prefix.
    TCacheSystemObjectSystem system(
        {"User.A", "%SYSTEM.Util", "%SYSTEM.SQL", "%SYSTEM.Deep.Inner", "%SYSTEM."});
    items.clear();
    inserts.clear();
    system.FillLists(items, inserts);
    EXPECT_EQ(items, (QStringList{"Util=property : %SYSTEM.Util", "SQL=property : %SYSTEM.SQL"}));
    EXPECT_EQ(system.GetPropertyType("Util"), "%SYSTEM.Util");
    // Unlike the function lookup, this one respects case.
    EXPECT_EQ(system.GetPropertyType("util"), "");
    // "(none)" marks a known property without a type, whereas a method such as Clear gives an
    // empty string.
    EXPECT_EQ(err.GetPropertyType("Number"), "(none)");
    EXPECT_EQ(err.GetPropertyType("Clear"), "");
}

TEST(MacroDictionary, DefinesOfTheTextThenOfEachInclude) {
    ChunkServer server;
    server.Routine("MyInc", {"#define XY 2", " ; no macro", "  #Define\tTAB 1"});
    TCacheDefineInfo d(&server.cc, "MyInc",
                       {"#DEFINE   ABC 1", " #define ABC", "#define ABC(%x) %x+1", "#define", " s x=1"});
    // The text's own macros come first, then the include's, marked with its name. Repeated names
    // stay, a bare #define still yields "$$$", and the directive is recognised in any case and
    // with a tab after it.
    EXPECT_EQ(d.ItemList(), (QStringList{
                                "$$$ABC=define     ",
                                "$$$ABC=define     ",
                                "$$$ABC(%x)=define     ",
                                "$$$=define     ",
                                "$$$XY=define    (MyInc)",
                                "$$$TAB=define    (MyInc)",
                            }));
    // Only the macro with parameters has an insert text, its name without (%x). The others hold an
    // empty entry so that the indexes still match the item list.
    EXPECT_EQ(d.InsertList(), (QStringList{"", "", "ABC", "", "", ""}));

    // A rebuild for a changed text reads no include routine again.
    const auto before = server.Sent().size();
    d.Reload("MyInc", {"#define NEW 1"});
    EXPECT_EQ(server.Sent().size(), before);
    EXPECT_EQ(d.ItemList().front(), "$$$NEW=define     ");
    // Three items are NEW plus the include's XY and TAB, so the remembered include macros are
    // listed again while the old text's are gone.
    EXPECT_EQ(d.ItemList().size(), 3);
}

TEST(MacroDictionary, IncludeNamesThatAreNoRoutineNamesAreNeverSent) {
    ChunkServer server;
    server.Routine("Good", {"#define G 1"});
    const QString evil = QStringLiteral("x\",0,0),0)_$$Evil^R()_$G(^rINC(\"y");
    // The list is split at commas, so the long string itself falls into several pieces. Empty
    // pieces, a leading digit and a % inside a name are rejected, while the blanks around Good are
    // trimmed.
    TCacheDefineInfo d(&server.cc, evil + ",,9Bad, Good ,Ok%Bad,", {});
    EXPECT_EQ(d.ItemList(), QStringList{"$$$G=define    (Good)"});
    // The item list alone cannot show that a bad name was held back, since a request with no
    // answer adds no items either; hence the look at what was sent.
    for (const std::string& sent : server.Sent()) {
        EXPECT_EQ(sent.find("Evil"), std::string::npos) << sent;
        EXPECT_EQ(sent.find("9Bad"), std::string::npos) << sent;
    }
}
