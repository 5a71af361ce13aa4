// The Storage page's rules over a class model: default globals by server version, new names,
// renames and type changes with their refusals and questions, deletion, the storage-class pick
// list and the property list of the storage editors; a refused edit lock changes nothing.

#include "classeditor/StoragePage.h"
#include "ExplorerFixture.h"
#include "classeditor/StorageStrings.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

TEST(StorageDefaults, GlobalsFollowTheServerVersion) {
    struct Row {
        double version;
        int major;
        TStorageGlobals expected;
    } rows[] = {
        {5.0, 5, {"^Sample.PersonD", "^Sample.PersonD", "^Sample.PersonI", "^Sample.PersonS"}},
        {4.2, 4, {"^Sample.PersonD", "^Sample.PersonD", "^Sample.PersonI", ""}},
        {4.1, 4, {"^ooSample.PersonD", "^ooSample.PersonD", "^ooSample.PersonI", ""}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(DefaultStorageGlobals("Sample.Person", r.version, r.major), r.expected) << r.version;
}

// Default is given to an empty list only. In the last row Default is free, yet the list has
// entries, so numbering starts at NewStorage1; that and NEWSTORAGE2 are taken, the second in other
// letters, which leaves NewStorage3.
TEST(StorageDefaults, NewNamesSkipTakenNamesInAnyLetterCase) {
    struct Row {
        std::vector<std::string> existing;
        std::string expected;
    } rows[] = {
        {{}, "Default"},
        {{"Default"}, "NewStorage1"},
        {{"Default", "newstorage1"}, "NewStorage2"},
        {{"NEWSTORAGE2", "NewStorage1"}, "NewStorage3"},
    };
    for (const Row& r : rows) {
        TStorageDefinitions storages;
        for (const std::string& name : r.existing)
            storages.Add().Name = name;
        EXPECT_EQ(NewStorageName(storages), r.expected);
    }
}

class StoragePageTest : public ::testing::Test {
protected:
    // The class has to be loaded before the tree is built, and the tree built before ClassNode can
    // find the node that becomes current. The host is told the same class name, so both agree on
    // the class being edited.
    StoragePageTest() {
        explorer.SetLifeCycle(&life);
        cls = &AddLoadedClass(explorer, "Sample.Person");
        explorer.BuildClassTree();
        explorer.SetCurrentClassNode(explorer.ClassNode("Sample.Person"));
        host.currentClass = "Sample.Person";
    }
    // Looks the storage up by position on each call, so after a delete index 0 means the item that
    // moved up.
    TStorageDefinition& Storage(int i) { return cls->Storages.GetItem(i); }

    // The answers are used up in order by the questions a test provokes, and shown records those
    // questions. The host and explorer are declared before the page because the page is built from
    // both.
    ScriptedDialogs dialogs;
    FakeHost host;
    FakeLifeCycle life;
    TClassExplorer explorer{host};
    TStoragePage page{host, explorer};
    TCacheClass* cls = nullptr;
};

TEST_F(StoragePageTest, NewStoragesGetTheirDefaultsAndMarkTheClass) {
    TStorageDefinition* first = page.NewStorage();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Name, "Default");
    EXPECT_EQ(first->Type, "%Library.CacheStorage");
    EXPECT_EQ(first->DataLocation, "^Sample.PersonD");
    EXPECT_EQ(first->IdLocation, "^Sample.PersonD");
    EXPECT_EQ(first->IndexLocation, "^Sample.PersonI");
    EXPECT_EQ(first->StreamLocation, "^Sample.PersonS");
    EXPECT_EQ(first->ClassName, "Sample.Person");
    EXPECT_TRUE(cls->Modified);
    // The first storage took Default, so the second gets the first numbered name.
    EXPECT_EQ(page.NewStorage()->Name, "NewStorage1");
    EXPECT_EQ(cls->Storages.Count(), 2);
}

TEST_F(StoragePageTest, ARefusedLockChangesNothing) {
    page.NewStorage();
    // Creating the storage above marked the class; the mark is cleared so that the last check can
    // tell whether a refused call sets it again.
    cls->Modified = false;
    cls->System = true; // a system class is never locked
    EXPECT_EQ(page.NewStorage(), nullptr);
    EXPECT_FALSE(page.RenameStorage(0, "Other"));
    // Yes is prepared, so the delete cannot fail because of the user's answer; the refused lock is
    // what stops it.
    dialogs.answers = {TModalResult::mrYes};
    EXPECT_FALSE(page.DeleteStorage(0));
    EXPECT_EQ(cls->Storages.Count(), 1);
    EXPECT_EQ(Storage(0).Name, "Default");
    EXPECT_FALSE(cls->Modified);
}

TEST_F(StoragePageTest, RenameRefusesAnotherStoragesNameInAnyLetterCase) {
    page.NewStorage();
    page.NewStorage();
    try {
        // The second storage asks for the first one's name in capitals. The refusal is an
        // exception, not a false result, and the old name has to survive it.
        page.RenameStorage(1, "DEFAULT");
        FAIL() << "renamed to a taken name";
    } catch (const ETarvelUserError& e) {
        EXPECT_STREQ(e.what(), "Storage with the same name already exists!");
    }
    EXPECT_EQ(Storage(1).Name, "NewStorage1");
    // The check for duplicates leaves out the storage being renamed, so a change of letter case
    // alone goes through and counts as a change.
    EXPECT_TRUE(page.RenameStorage(0, "DEFAULT")) << "its own name in other letters";
    EXPECT_EQ(Storage(0).Name, "DEFAULT");
    EXPECT_FALSE(page.RenameStorage(0, "DEFAULT")) << "no change";
}

TEST_F(StoragePageTest, TypeChangesFollowTheClassTypeAndAskBeforeDroppingContent) {
    // The reference is read again after each type change, so a change has to work on this storage
    // in place and not put a new one into the collection.
    TStorageDefinition& s = *page.NewStorage();
    s.DataDefinitions.Add().Name = "Item1";
    // The allowed-type lists stay empty: a typed type on a persistent or serial class is ignored.
    EXPECT_FALSE(page.ChangeStorageType(0, "%Library.CacheSQLStorage", 2));
    // The last argument is the class type: 0 for none, 1 for serial, 2 for persistent.
    EXPECT_FALSE(page.ChangeStorageType(0, "%Library.CacheSQLStorage", 1));
    // The storage already holds Item1, yet no question came up: the check against the allowed
    // types is made before the user is asked about losing content.
    EXPECT_TRUE(dialogs.shown.empty());

    dialogs.answers = {TModalResult::mrNo};
    EXPECT_FALSE(page.ChangeStorageType(0, "%Library.CacheSQLStorage", 0));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "Changing storage type will remove all\r\nstorage information. Continue anyway?");
    EXPECT_EQ(s.Type, "%Library.CacheStorage");
    EXPECT_EQ(s.DataDefinitions.Count(), 1);

    dialogs.answers = {TModalResult::mrYes};
    EXPECT_TRUE(page.ChangeStorageType(0, "%Library.CacheSQLStorage", 0));
    EXPECT_EQ(s.Type, "%Library.CacheSQLStorage");
    // Yes empties the storage along with the new type, which is why the next change finds nothing
    // to lose.
    EXPECT_EQ(s.DataDefinitions.Count(), 0);
    // An empty storage changes without a question.
    EXPECT_TRUE(page.ChangeStorageType(0, "%Library.CacheStorage", 0));
    // The record still holds the earlier questions: one answered No and one answered Yes, with
    // none added by the last change.
    EXPECT_EQ(dialogs.shown.size(), 2u);
}

TEST_F(StoragePageTest, DeleteAsksFirst) {
    page.NewStorage();
    page.NewStorage();
    // The two calls below use these answers in turn: the first delete is declined and the second
    // goes through.
    dialogs.answers = {TModalResult::mrNo, TModalResult::mrYes};
    EXPECT_FALSE(page.DeleteStorage(0));
    EXPECT_TRUE(page.DeleteStorage(0));
    ASSERT_EQ(cls->Storages.Count(), 1);
    // Index 0 was deleted, so the remaining storage is the second one created and keeps its name.
    EXPECT_EQ(Storage(0).Name, "NewStorage1");
    EXPECT_EQ(dialogs.shown[0].text, "Delete current storage?");
}

// The serial type is recognised by its short name, without the Library package. A storage class of
// the user's own has no editor.
TEST_F(StoragePageTest, EditorsByStorageType) {
    EXPECT_EQ(StorageEditorFor("%Library.CacheStorage", 5), TStorageEditorKind::Storage);
    EXPECT_EQ(StorageEditorFor("%CacheSerialState", 5), TStorageEditorKind::Storage);
    EXPECT_EQ(StorageEditorFor("%Library.CacheSQLStorage", 5), TStorageEditorKind::SQLStorage);
    EXPECT_EQ(StorageEditorFor("User.MyStorage", 5), TStorageEditorKind::None);
}

TEST_F(StoragePageTest, PickListWalksSubclassesDepthFirst) {
    // The order of loading matters for the expected list: User.A comes before User.B, and the
    // subclasses of User.A are placed between them.
    AddLoadedClass(explorer, "User.A").Super = "%Library.Storage";
    AddLoadedClass(explorer, "User.B").Super = "User.Other,%Storage";
    AddLoadedClass(explorer, "User.A1").Super = "User.A";
    // A cycle is walked once.
    AddLoadedClass(explorer, "User.C").Super = "User.A1,User.C";
    AddLoadedClass(explorer, "User.S").Super = "%SerialState";
    // The walk starts from %Library.Storage. User.A leads to User.A1 and that to User.C, before
    // User.B is reached, which counts although %Storage is its second superclass and written in
    // short form. User.S descends from the serial root and is left out here.
    EXPECT_EQ(page.StorageTypePickList(2),
              (std::vector<std::string>{"User.A", "User.A1", "User.C", "User.B"}));
    EXPECT_EQ(page.StorageTypePickList(1), (std::vector<std::string>{"User.S"}));
}

TEST_F(StoragePageTest, PropertyListTakesSupersFirstAndSkipsPercentNames) {
    TCacheClass& base = AddLoadedClass(explorer, "User.Base", {"Code", "%Hidden"});
    base.Properties[0].Collection = ckArray;
    TCacheClass& mid = AddLoadedClass(explorer, "User.Mid", {"Notes", "Photo"});
    mid.Super = "Base"; // resolved in the class's package
    mid.Properties[0].Collection = ckCharacterStream;
    mid.Properties[1].Collection = ckBinaryStream;
    // The empty entry between the commas must be skipped. The walk goes to User.Mid, first to its
    // own superclass User.Base, then to %Library.Persistent, whose only property has a percent
    // name, and last to the class's own properties.
    cls->Super = "User.Mid,,%Library.Persistent";
    AddLoadedClass(explorer, "%Library.Persistent", {"%Concurrency"});
    cls->AddProperty("Name");
    cls->AddProperty("Tags").Collection = ckList;
    EXPECT_EQ(page.CollectStorageProperties("Sample.Person"),
              (std::vector<std::string>{"Code=array", "Notes=characterstream", "Photo=binarystream",
                                        "Name=", "Tags=list"}));
}

} // namespace
