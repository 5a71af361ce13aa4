// The class list: look-ups by the class-name rule of the server version, the index after a
// removal, the package a short name resolves to, and freeing a class without touching the server.

#include "classeditor/ClassList.h"
#include "ExplorerFixture.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Builds a class that has nothing but a name; ownership passes to the list when the pointer is
// handed to AddClassToModel.
std::unique_ptr<TCacheClass> Model(const std::string& name) {
    auto cls = std::make_unique<TCacheClass>();
    cls->SetClassName(name);
    return cls;
}

// The name is rewritten for the server version before it is matched. With version 5, "MyForm"
// becomes "User.MyForm" and "%Persistent" becomes "%Library.Persistent", so a class registered as
// plain "MyForm" is not found. With version 3 the package falls away, and "User.Person" finds
// "Person".
TEST(ClassList, FindClassByTheNameRuleOfTheServerVersion) {
    const struct {
        const char* name;
        int version;
        std::vector<std::string> registered;
        const char* lookedUp;
        const char* found; // empty: none
    } cases[] = {
        {"retired string type, version 5", 5, {"%Library.String"}, "%Library.CacheString", "%Library.String"},
        {"retired string type, not loaded", 5, {"%Library.Integer"}, "%Library.CacheString", ""},
        {"retired string type, version 3",
         3,
         {"%String", "%CacheString"},
         "%Library.CacheString",
         "%CacheString"},
        {"short name of a user class, version 5", 5, {"User.MyForm"}, "MyForm", "User.MyForm"},
        {"short system name, version 5", 5, {"%Library.Persistent"}, "%Persistent", "%Library.Persistent"},
        {"dotted name, version 3", 3, {"Person"}, "User.Person", "Person"},
        {"registered under a short name, version 5", 5, {"MyForm"}, "MyForm", ""},
        {"empty name", 5, {"User.A"}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh list for each case keeps one case's registrations from answering the next one's
        // look-up.
        TClassList list;
        list.SetServerMajorVersion(c.version);
        for (const std::string& n : c.registered)
            list.AddClassToModel(Model(n));
        const TCacheClass* cls = list.FindClass(c.lookedUp);
        // A miss comes back as null and is turned into an empty string here, so the table can
        // state it as "" and a failed look-up is not dereferenced.
        EXPECT_EQ(cls ? cls->Name : std::string(), c.found);
    }
}

// The index maps names to positions, so removing position 0 has to lower each later entry by one:
// User.B goes from 1 to 0 and User.C from 2 to 1.
TEST(ClassList, RemovingTheFirstOfThreeKeepsTheIndexInStep) {
    TClassList list;
    for (const char* n : {"User.A", "User.B", "User.C"})
        list.AddClassToModel(Model(n));
    list.AddFormClassName("User.A");
    TCacheClass& first = list.At(0);
    list.RemoveClass(first);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.ClassIndex.GetItem("User.B"), 0);
    EXPECT_EQ(list.ClassIndex.GetItem("User.C"), 1);
    EXPECT_FALSE(list.ClassIndex.Exists("User.A"));
    // The form class names are a list of their own, which RemoveClass has to clean up as well.
    EXPECT_TRUE(list.FormClassNames.empty());
    // Comparing addresses shows that the look-up reaches the object now at position 1, not just
    // one with an equal name.
    EXPECT_EQ(list.FindClass("User.C"), &list.At(1));
    EXPECT_EQ(list.GetClassNamesText(), "User.B\r\nUser.C");
}

// The package comes from the reference: "App.Orders" and "Base" give "App.Base", which is returned
// if that class is loaded. The short name stays as it is when "User.Base" is loaded too, when it
// already has a dot, when the reference has no package, or when the version is 3.0.
TEST(ClassList, ShortNamesResolveToTheReferencePackageOnlyWhenThatClassIsLoaded) {
    const struct {
        const char* name;
        std::vector<std::string> registered;
        double version;
        const char* reference;
        const char* shortName;
        const char* resolved;
    } cases[] = {
        {"package class loaded", {"App.Base"}, 5.0, "App.Orders", "Base", "App.Base"},
        {"both loaded: the short one wins", {"App.Base", "User.Base"}, 5.0, "App.Orders", "Base", "Base"},
        {"neither loaded", {}, 5.0, "App.Orders", "Base", "Base"},
        {"old server", {"App.Base"}, 3.0, "App.Orders", "Base", "Base"},
        {"dotted short name", {"App.Base"}, 5.0, "App.Orders", "Other.Base", "Other.Base"},
        {"reference without a package", {"App.Base"}, 5.0, "Orders", "Base", "Base"},
        {"version 4.2", {"App.Base"}, 4.2, "App.Orders", "Base", "App.Base"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TClassList list;
        // The list takes the major version, so 4.2 becomes 4 here, while ResolveClassName below
        // gets the full 4.2.
        list.SetServerMajorVersion(static_cast<int>(c.version));
        for (const std::string& n : c.registered)
            list.AddClassToModel(Model(n));
        EXPECT_EQ(list.ResolveClassName(c.reference, c.shortName, c.version), c.resolved);
    }
}

TEST(ClassList, RenameMovesTheIndexKey) {
    TClassList list;
    list.AddClassToModel(Model("User.A"));
    list.RenameClassInModel(list.At(0), "User.B");
    EXPECT_EQ(list.FindClass("User.B"), &list.At(0));
    EXPECT_EQ(list.FindClass("User.A"), nullptr);
    // A class renamed behind the index's back has no key to move: refused, nothing changes.
    list.At(0).SetClassName("User.C");
    EXPECT_THROW(list.RenameClassInModel(list.At(0), "User.D"), EHashFindError);
    EXPECT_EQ(list.At(0).Name, "User.C");
    // The key left by the first rename is still there, so the refused rename removed nothing from
    // the index before it threw.
    EXPECT_TRUE(list.ClassIndex.Exists("User.B"));
}

// Closing or removing a class frees the model and releases this session's edit lock; it never
// deletes the class on the server (the host's server refuses every request).
TEST(ClassExplorerList, RemovingAClassFreesItsNodesAndReleasesItsLockOnly) {
    // The host and the life cycle are declared before the explorer that refers to them, so they
    // are destroyed after it.
    FakeHost host;
    FakeLifeCycle life;
    TClassExplorer explorer(host);
    explorer.SetLifeCycle(&life);
    TCacheClass& a = AddLoadedClass(explorer, "User.A", {"P"});
    AddLoadedClass(explorer, "User.B");
    // The modified mark is what makes CloseClass release a lock; User.B, left unmodified below,
    // adds no second unlock.
    a.Modified = true;
    explorer.BuildClassTree();
    // Selecting a property deep in the class makes User.A current in the host and the explorer,
    // which gives the close something to clear in each place checked below.
    explorer.SelectNode(explorer.FindClassTreeNode(TClassNodeKind::Property, "User.A", nullptr, "P"));
    EXPECT_EQ(host.currentClass, "User.A");

    explorer.CloseClass("User.A");
    EXPECT_EQ(life.unlocked, std::vector<std::string>{"User.A"});
    EXPECT_EQ(host.currentClass, "");
    EXPECT_EQ(explorer.CurrentClassNode(), nullptr);
    EXPECT_EQ(explorer.PageNode(), nullptr);
    EXPECT_EQ(explorer.ClassTree().Selected(), nullptr);
    EXPECT_EQ(Outline(explorer.ClassTree()), "User.B [0]\n  Properties [1]\n  Methods [2]\n");
    EXPECT_EQ(explorer.GetClassNamesText(), "User.B");

    // An unmodified class keeps no lock to release.
    explorer.RemoveClassFromModel(*explorer.FindRegisteredClass("User.B"));
    EXPECT_EQ(life.unlocked.size(), 1u);
    EXPECT_TRUE(explorer.ClassTree().Empty());
}

} // namespace
