// The routine store against the emulator: each kind saved, read back and compiled, the stamp
// that follows each save, the listers' masks, copies over longer routines, and the two kinds
// that share one node told apart.

#include "serverlink/RoutineStore.h"
#include "integration/DemoConnection.h"
#include "platform/Text.h"
#include "serverlink/CacheDialog.h"
#include "serverlink/CacheRoutine.h"
#include "serverlink/DocumentStamps.h"
#include "serverlink/RoutineText.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// The store is built on the demo connection, so demo must stay declared before it: members are
// initialized in order of declaration.
struct RoutineStoreTest : ::testing::Test {
    DemoConnection demo;
    TRoutineStore store{demo.cc, 5};
};

} // namespace

// The last column says whether compiling leaves object code. An include file compiles successfully
// but produces none, so Compile returning true and IsCompiled returning false is the expected pair
// for it.
TEST_F(RoutineStoreTest, EachKindIsSavedReadAndCompiled) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        bool objectCode;
    } cases[] = {
        {"ZqMac.MAC", {"ZqMac\t; macro", " w \"mac\",!", " q"}, true},
        {"ZqInt.INT", {"ZqInt ; int", "\ts x=1", " q"}, true},
        {"ZqInc.INC", {"#define ZqOne 1"}, false},
        {"ZqBas.BAS", {"Dim x", "x = 1 ' not ObjectScript"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.Write(c.name, c.lines);
        std::vector<std::string> expected = c.lines;
        // Saving turns tabs into spaces: "ZqMac\t; macro" reads back as "ZqMac ; macro". The
        // comparison therefore uses a converted copy of the lines.
        for (std::string& l : expected)
            std::replace(l.begin(), l.end(), '\t', ' ');
        EXPECT_EQ(store.Read(c.name), expected);
        EXPECT_TRUE(store.Exists(c.name));
        EXPECT_TRUE(TCacheRoutine::Compile(demo.cc, c.name, 5));
        const std::string base = RemoveExtension(c.name);
        // Object code is stored under the name without its extension.
        EXPECT_EQ(demo.cc.GetValue("$d(^rOBJ(\"" + base + "\"))"), c.objectCode ? "1" : "0");
        EXPECT_EQ(TCacheRoutine::IsCompiled(demo.cc, c.name), c.objectCode);
    }
    // The language node is what marks a routine in ^ROUTINE as Basic: 9 for .BAS, where other
    // kinds have 0.
    EXPECT_EQ(demo.cc.GetValue("$G(^ROUTINE(\"ZqBas\",\"LANG\"))"), "9");
    // The size counts two characters of line end per line: 5 for "Dim x" and 24 for the second
    // line, plus 2 for each, makes 33. The index entry must hold the same number.
    EXPECT_EQ(demo.cc.GetValue("$G(^ROUTINE(\"ZqBas\",\"0\",\"SIZE\"))"), "33");
    EXPECT_EQ(demo.cc.GetValue("$li(^rINDEX(\"ZqBas\",\"BAS\"),2)"), "33");
    EXPECT_EQ(demo.cc.GetValue("$G(^rMAC(\"ZqMac\",\"LANG\"))"), "0");
    EXPECT_EQ(demo.cc.GetValue("$d(CRTNSAVE)"), "0") << "the staging local is gone";
}

// The stamp is the (N,0) node each save writes, read from the kind's own global.
TEST_F(RoutineStoreTest, TheStampChangesWithEachSave) {
    for (const char* name : {"ZqStamp.MAC", "ZqStamp.INC", "ZqStamp.INT"}) {
        SCOPED_TRACE(name);
        store.Write(name, {" q"});
        const std::string g = RoutineTypeByExt(name).Global;
        // Back-dates the stamp to day 60000, second 1, which reads as 2005-04-10 00:00:01. Without
        // this, two saves within the same second could give equal stamps and the comparison below
        // would fail by chance.
        demo.cc.Execute("s ^" + g + "(\"ZqStamp\",0)=\"60000,1\"");
        const std::string old = GetObjectTimeStamp(demo.cc, name, 5.0, 5);
        EXPECT_EQ(old, "2005-04-10 00:00:01");
        store.Write(name, {" q"});
        const std::string now = GetObjectTimeStamp(demo.cc, name, 5.0, 5);
        EXPECT_FALSE(now.empty());
        EXPECT_NE(now, old);
    }
}

TEST_F(RoutineStoreTest, MasksListEachRoutineOnceAndBasicOnlyAsBasic) {
    store.Write("ZqABC.MAC", {" q"});
    store.Write("ZqABD.INT", {" q"});
    store.Write("ZqAInc.INC", {" q"});
    store.Write("ZqB.BAS", {"x = 1"});
    // The first filter holds two masks that both match ZqABC, which must still be listed once. The
    // names are compared as a vector, so their order counts too. The spelling of the extension
    // matters here: "ZqA*.MAC" gives macro routines only, while "Zq*.mac" gives all four kinds.
    struct Case {
        const char* filter;
        std::vector<std::string> names;
    } cases[] = {
        {"ZqA*.MAC;ZqAB*.MAC", {"ZqABC.MAC"}},
        {"Zq*.mac", {"ZqABC.MAC", "ZqABD.INT", "ZqAInc.INC", "ZqB.BAS"}},
        {"Zq*.INT", {"ZqABD.INT"}},
        {"Zq*.bas", {"ZqB.BAS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(store.ListRoutines(c.filter), c.names);
    }
}

TEST_F(RoutineStoreTest, CopyOverALongerRoutineLeavesNoSurplusLinesAndMoveRemovesTheSource) {
    store.Write("ZqLong.MAC", {"a", "b", "c", "d", "e"});
    store.Write("ZqShort.MAC", {"x", "y"});
    store.Copy("ZqShort.MAC", "ZqLong.MAC", false);
    EXPECT_EQ(store.Read("ZqLong.MAC"), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(demo.cc.GetValue("$d(^rMAC(\"ZqLong\",0,3))"), "0");
    EXPECT_TRUE(store.Exists("ZqShort.MAC"));

    // The last argument turns the copy into a move. The target's extension decides the new kind,
    // so the text leaves ^rMAC for ^ROUTINE and gets the language 9, and the source's index entry
    // goes as well.
    store.Copy("ZqShort.MAC", "ZqMoved.BAS", true);
    EXPECT_FALSE(store.Exists("ZqShort.MAC"));
    EXPECT_EQ(demo.cc.GetValue("$d(^rINDEX(\"ZqShort\",\"MAC\"))"), "0");
    EXPECT_EQ(store.Read("ZqMoved.BAS"), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(demo.cc.GetValue("$G(^ROUTINE(\"ZqMoved\",\"LANG\"))"), "9");

    // One storage node for both names: the move rewrites it and keeps it.
    store.Copy("ZqMoved.BAS", "ZqMoved.INT", true);
    EXPECT_EQ(store.Read("ZqMoved.INT"), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(demo.cc.GetValue("$G(^ROUTINE(\"ZqMoved\",\"LANG\"))"), "0");
    // The mask without an extension covers all kinds, so a stale Basic entry left by the move
    // would show up here as a second name.
    EXPECT_EQ(store.ListRoutines("ZqMoved*"), (std::vector<std::string>{"ZqMoved.INT"}));

    store.Delete("ZqMoved.INT");
    EXPECT_FALSE(store.Exists("ZqMoved.INT"));
    EXPECT_EQ(demo.cc.GetValue("$d(^rINDEX(\"ZqMoved\",\"INT\"))"), "0");
    // Deleting a routine that is not there must be a quiet no-op.
    EXPECT_NO_THROW(store.Delete("ZqMoved.INT"));
}

TEST_F(RoutineStoreTest, AnEmptyRoutineAndAHugeOneRoundTrip) {
    store.Write("ZqEmpty.MAC", {});
    EXPECT_TRUE(store.Read("ZqEmpty.MAC").empty());
    // A routine without lines still exists; existence must not be judged by its text.
    EXPECT_TRUE(store.Exists("ZqEmpty.MAC"));
    std::vector<std::string> lines;
    // The quoted part cycles through 0 to 49 characters. The thousand lines come to 36,390
    // characters without line ends, more than the 32,767 one server string can hold, so the text
    // cannot travel in a single piece.
    for (int i = 0; i < 1000; ++i)
        lines.push_back(" s x(" + std::to_string(i) + ")=\"" + std::string(i % 50, 'q') + "\"");
    store.Write("ZqHuge.INT", lines);
    EXPECT_EQ(store.Read("ZqHuge.INT"), lines);
}

// ".INT" and ".BAS" share one node of ^ROUTINE, told apart by its language node: asking for the
// other kind finds nothing and deletes nothing, and what a save would replace is named by its kind.
TEST_F(RoutineStoreTest, IntermediateAndBasicRoutinesOfOneNameAreToldApart) {
    struct Case {
        const char* stored;
        const char* other;
    } cases[] = {{"ZqKind.BAS", "ZqKind.INT"}, {"ZqKind.INT", "ZqKind.BAS"}};
    const std::vector<std::string> lines{"x = 1"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store.Write(c.stored, lines);
        EXPECT_TRUE(RoutineExists(demo.cc, c.stored));
        EXPECT_TRUE(TCustomCacheDialog::ItemExists(demo.cc, c.stored));
        EXPECT_FALSE(RoutineExists(demo.cc, c.other));
        EXPECT_FALSE(store.Exists(c.other));
        EXPECT_FALSE(TCustomCacheDialog::ItemExists(demo.cc, c.other));
        // Exists answers for the exact kind asked, while StoredRoutineAt tells which routine
        // occupies the place a name would be saved to. For the other kind the first is false and
        // the second gives the stored name.
        EXPECT_EQ(StoredRoutineAt(demo.cc, c.other), c.stored) << "a save of the other kind replaces it";
        EXPECT_EQ(StoredRoutineAt(demo.cc, c.stored), c.stored);

        store.Delete(c.other);
        EXPECT_TRUE(store.Exists(c.stored)) << "deleting the other kind left it";
        EXPECT_EQ(store.Read(c.stored), lines);

        // Also clears the shared node for the second case, which stores the opposite kind under
        // the same base name.
        store.Delete(c.stored);
        EXPECT_FALSE(store.Exists(c.stored));
        EXPECT_EQ(StoredRoutineAt(demo.cc, c.other), "");
    }
    // The kinds of their own globals.
    store.Write("ZqKind.MAC", lines);
    // Macro and include routines do not share a place, so a stored .MAC leaves the .INC of the
    // same name free.
    EXPECT_EQ(StoredRoutineAt(demo.cc, "ZqKind.MAC"), "ZqKind.MAC");
    EXPECT_EQ(StoredRoutineAt(demo.cc, "ZqKind.INC"), "");
    EXPECT_FALSE(TCustomCacheDialog::ItemExists(demo.cc, "ZqKind.inc"));
}
