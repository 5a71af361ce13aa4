// Which items a member list drops as a property's accessors.

#include "codeeditor/CompletionText.h"

#include <gtest/gtest.h>

using namespace fenrik;

// An item goes only if its name is exactly a listed property's name plus Get or Set and its kind
// is function or procedure. NameGetter therefore stays, and so does AgeGet, because Age is a
// function.
TEST(RemoveAccessorItems, OnlyAPropertysGetAndSetGoWithOneInsertEntryEach) {
    struct Case {
        const char* what;
        QStringList items, inserts;
        QStringList itemsLeft, insertsLeft;
    };
    // In the last case the two lists are ordered differently, so insert entries must be found by
    // name. Dropping item positions 2 and 3 from the inserts would leave YSet and X instead of X
    // and Y.
    const Case cases[] = {
        {"both accessors of a property",
         {"Name=property : %String", "NameGet=function ():%String", "NameSet=function (v):%Status"},
         {"Name", "NameGet", "NameSet"},
         {"Name=property : %String"},
         {"Name"}},
        {"a longer name and a function's Get stay",
         {"Age=function ():%Integer", "AgeGet=function ()", "Name=property ", "NameGetter=function ()"},
         {"Age", "AgeGet", "Name", "NameGetter"},
         {"Age=function ():%Integer", "AgeGet=function ()", "Name=property ", "NameGetter=function ()"},
         {"Age", "AgeGet", "Name", "NameGetter"}},
        {"an item without a kind stays",
         {"A=property ", "AGet"},
         {"A", "AGet"},
         {"A=property ", "AGet"},
         {"A", "AGet"}},
        {"a name listed twice loses one insert entry per item dropped",
         {"B=property ", "BSet=procedure (v)"},
         {"B", "BSet", "BSet"},
         {"B=property "},
         {"B", "BSet"}},
        {"the insert list's own order is kept",
         {"X=property ", "Y=property ", "XGet=function ", "YSet=procedure "},
         {"YSet", "X", "XGet", "Y"},
         {"X=property ", "Y=property "},
         {"X", "Y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // RemoveAccessorItems edits both lists in place, so it works on copies of the constant
        // case.
        QStringList items = c.items, inserts = c.inserts;
        RemoveAccessorItems(items, inserts);
        EXPECT_EQ(items, c.itemsLeft);
        EXPECT_EQ(inserts, c.insertsLeft);
    }
}
