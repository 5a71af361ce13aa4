// The class undo stack: sequences of adds, deletes and changes reverted newest first, the bound
// of 25 entries, and the class's state marks across an undo.

#include "Fixtures.h"

#include <gtest/gtest.h>

using namespace fenrik;

namespace {

class ClassUndo : public ::testing::Test {
protected:
    void SetUp() override {
        cls.SetClassName("App.Form1");
        cls.FullyLoaded = true;
        cls.Undo.UndoChanged = [this](TClassUndo& undo) {
            EXPECT_EQ(&undo, &cls.Undo);
            ++notices;
        };
    }

    TCacheClass cls;
    int notices = 0;
};

} // namespace

TEST_F(ClassUndo, MemberSequencesAreUndoneNewestFirst) {
    // The editor records an add after adding, a change or a delete before doing it.
    TCacheProperty& age = cls.AddProperty("Age");
    age.Type = "%Integer";
    cls.Undo.Push(TUndoAction::uaAdded, age);

    cls.Methods.Append(std::make_unique<TCacheMethod>(test::FilledMethod("Run")));
    cls.Methods[0].ClassName = cls.Name;
    const TCacheMethod runBefore = cls.Methods[0];
    cls.Undo.Push(TUndoAction::uaChanged, cls.Methods[0]);
    cls.Methods[0].Code = {" q 2"};
    cls.Methods[0].ReturnType.clear();

    TCacheParameter& limit = cls.AddParameter("LIMIT");
    limit.Default = "10";
    const TCacheParameter limitBefore = limit;
    cls.Undo.Push(TUndoAction::uaDeleted, limit);
    cls.DeleteParameter("LIMIT");

    TCacheQuery& all = cls.AddQuery("All");
    cls.Undo.Push(TUndoAction::uaAdded, all);

    const TCacheClassHeader headerBefore = cls;
    cls.Undo.Push(TUndoAction::uaChanged, cls);
    cls.Description = "New text";
    cls.Super = "%Library.TMFormClass";

    ASSERT_EQ(cls.Undo.Count(), 5);
    EXPECT_EQ(notices, 5);
    EXPECT_EQ(cls.Undo.GetEntryName(0), "Age");
    EXPECT_EQ(cls.Undo.GetEntryName(1), "Run");
    EXPECT_EQ(cls.Undo.GetEntryName(2), "LIMIT");
    EXPECT_EQ(cls.Undo.GetEntryName(3), "All");
    EXPECT_EQ(cls.Undo.GetEntryName(4), "App.Form1");
    EXPECT_EQ(cls.Undo.GetEntryName(5), "");
    EXPECT_EQ(cls.Undo.GetEntryName(-1), "");

    cls.Undo.Undo(); // header
    EXPECT_EQ(cls.Description, headerBefore.Description);
    EXPECT_EQ(cls.Super, headerBefore.Super);
    EXPECT_EQ(cls.Undo.Count(), 4);

    cls.Undo.Undo(); // the query add
    EXPECT_EQ(cls.FindQuery("All"), nullptr);

    cls.Undo.Undo(); // the parameter delete: back at the end of the list, as a member of this class
    TCacheParameter* restored = cls.FindParameter("LIMIT");
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(*restored, limitBefore);

    cls.Undo.Undo(); // the method change, every field of it
    ASSERT_NE(cls.FindMethod("Run"), nullptr);
    EXPECT_EQ(*cls.FindMethod("Run"), runBefore);

    cls.Undo.Undo(); // the property add
    EXPECT_EQ(cls.FindProperty("Age"), nullptr);

    EXPECT_FALSE(cls.Undo.CanUndo());
    EXPECT_EQ(notices, 10);
    cls.Undo.Undo(); // nothing left: nothing happens, no notice
    EXPECT_EQ(notices, 10);
}

namespace {

// One member kind seen through the class's operations of that kind.
template <typename T> struct KindOps {
    TOwnedList<T> TCacheClass::*list;
    T (*filled)(const std::string&);
};

// Add, delete and change of one kind, each undone, against the state before the action.
template <typename T> void CheckEveryAction(TCacheClass& cls, const KindOps<T>& ops, const char* kind) {
    SCOPED_TRACE(kind);
    auto& list = cls.*(ops.list);
    auto addFilled = [&](const std::string& name) -> T& {
        auto m = std::make_unique<T>(ops.filled(name));
        m->ClassName = cls.Name;
        return list.Append(std::move(m));
    };
    addFilled("Keep");

    // Added, then undone: gone again.
    cls.Undo.Push(TUndoAction::uaAdded, addFilled("New"));
    cls.Undo.Undo();
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0].Name, "Keep");

    // Deleted, then undone: back with every field.
    const T before = list[0];
    cls.Undo.Push(TUndoAction::uaDeleted, list[0]);
    list.Delete(0);
    cls.Undo.Undo();
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0], before);

    // Changed, then undone: the fields of the push return.
    cls.Undo.Push(TUndoAction::uaChanged, list[0]);
    list[0].Description = "changed";
    list[0].Final = !list[0].Final;
    cls.Undo.Undo();
    EXPECT_EQ(list[0], before);
    EXPECT_FALSE(cls.Undo.CanUndo());
    list.Clear();
}

} // namespace

TEST_F(ClassUndo, EveryActionOnEveryMemberKind) {
    CheckEveryAction(cls, KindOps<TCacheProperty>{&TCacheClass::Properties, &test::FilledProperty},
                     "property");
    CheckEveryAction(cls, KindOps<TCacheMethod>{&TCacheClass::Methods, &test::FilledMethod}, "method");
    CheckEveryAction(cls, KindOps<TCacheParameter>{&TCacheClass::Parameters, &test::FilledParameter},
                     "parameter");
    CheckEveryAction(cls, KindOps<TCacheQuery>{&TCacheClass::Queries, &test::FilledQuery}, "query");
}

TEST_F(ClassUndo, SnapshotsAreTakenAtThePush) {
    TCacheProperty& p = cls.AddProperty("Name");
    p.Parameters = {"MAXLEN=50"};
    p.UDLTexts.Append(std::make_unique<TCacheUDLTextDefinition>(test::FilledUDLText("Doc")));
    cls.Undo.Push(TUndoAction::uaChanged, p);
    p.Parameters.push_back("MINLEN=1");
    p.UDLTexts[0].Content.clear();
    p.UDLTexts.Append();
    p.Description = "changed";

    cls.Undo.Undo();
    EXPECT_EQ(p.Parameters, std::vector<std::string>{"MAXLEN=50"});
    ASSERT_EQ(p.UDLTexts.Count(), 1);
    EXPECT_EQ(p.UDLTexts[0].Content.size(), 2u);
    EXPECT_EQ(p.Description, "");
}

TEST_F(ClassUndo, DeletedPropertyComesBackAtTheEndAsThisClasssMember) {
    cls.AddProperty("First");
    TCacheProperty& middle = cls.AddProperty("Middle");
    middle.Type = "%Date";
    middle.ClassName = "App.Elsewhere";
    cls.AddProperty("Last");
    cls.Undo.Push(TUndoAction::uaDeleted, middle);
    cls.DeleteProperty("Middle");

    cls.Undo.Undo();
    ASSERT_EQ(cls.Properties.Count(), 3);
    EXPECT_EQ(cls.Properties[2].Name, "Middle");
    EXPECT_EQ(cls.Properties[2].Type, "%Date");
    EXPECT_EQ(cls.Properties[2].ClassName, "App.Form1");
}

TEST_F(ClassUndo, EntriesWhoseMemberIsGoneAreDroppedQuietly) {
    TCacheMethod& m = cls.AddMethod("Gone");
    cls.Undo.Push(TUndoAction::uaAdded, m);
    TCacheQuery& q = cls.AddQuery("Renamed");
    cls.Undo.Push(TUndoAction::uaChanged, q);
    q.Name = "NewName";
    cls.DeleteMethod("Gone");

    cls.Undo.Undo(); // a change of a member no longer under its name
    EXPECT_EQ(cls.Queries.Count(), 1);
    EXPECT_EQ(cls.Queries[0].Name, "NewName");
    cls.Undo.Undo(); // an add of a member deleted meanwhile
    EXPECT_EQ(cls.Methods.Count(), 0);
    EXPECT_FALSE(cls.Undo.CanUndo());
}

TEST_F(ClassUndo, TheTwentySixthEntryDropsTheOldest) {
    for (int i = 1; i <= 30; ++i)
        cls.Undo.Push(TUndoAction::uaAdded, cls.AddParameter("P" + std::to_string(i)));
    ASSERT_EQ(cls.Undo.Count(), 25);
    EXPECT_EQ(cls.Undo.GetEntryName(0), "P6");
    EXPECT_EQ(cls.Undo.GetEntryName(24), "P30");
    EXPECT_EQ(notices, 30);

    for (int i = 0; i < 25; ++i)
        cls.Undo.Undo();
    EXPECT_FALSE(cls.Undo.CanUndo());
    ASSERT_EQ(cls.Parameters.Count(), 5);
    EXPECT_EQ(cls.Parameters[4].Name, "P5");
}

TEST_F(ClassUndo, UndoKeepsTheClassModifiedAndItsCompiledMark) {
    // The header is recorded before the first change, while the class still looks saved.
    cls.Modified = false;
    cls.Compiled = true;
    cls.Undo.Push(TUndoAction::uaChanged, cls);
    cls.Description = "edited";
    cls.Modified = true;

    cls.Undo.Undo();
    EXPECT_EQ(cls.Description, "");
    EXPECT_TRUE(cls.Modified) << "the undone change must still be saved or asked about";
    EXPECT_TRUE(cls.Compiled);
    EXPECT_TRUE(cls.FullyLoaded);

    // Undoing after a save also leaves a change to save, and never marks the class compiled.
    cls.Undo.Push(TUndoAction::uaChanged, cls);
    cls.Description = "saved text";
    cls.Modified = false;
    cls.Compiled = false;
    cls.Undo.Undo();
    EXPECT_EQ(cls.Description, "");
    EXPECT_TRUE(cls.Modified);
    EXPECT_FALSE(cls.Compiled);

    // An entry that changes nothing leaves the marks alone.
    cls.Modified = false;
    TCacheMethod& m = cls.AddMethod("M");
    cls.Undo.Push(TUndoAction::uaAdded, m);
    cls.DeleteMethod("M");
    cls.Undo.Undo();
    EXPECT_FALSE(cls.Modified);
}

TEST_F(ClassUndo, ClearAllAndDeleteEntry) {
    for (const char* name : {"A", "B", "C"})
        cls.Undo.Push(TUndoAction::uaAdded, cls.AddQuery(name));
    notices = 0;
    cls.Undo.DeleteEntry(1);
    EXPECT_EQ(notices, 1);
    ASSERT_EQ(cls.Undo.Count(), 2);
    EXPECT_EQ(cls.Undo.GetEntryName(1), "C");
    cls.Undo.DeleteEntry(7); // outside the stack: nothing
    EXPECT_EQ(cls.Undo.Count(), 2);

    cls.Undo.ClearAll();
    EXPECT_FALSE(cls.Undo.CanUndo());
    EXPECT_EQ(notices, 2);             // one notice for the whole clear
    EXPECT_EQ(cls.Queries.Count(), 3); // clearing the stack reverts nothing
}

TEST(ClassUndoLifetime, DestroyingTheClassSendsNoNotice) {
    int notices = 0;
    {
        TCacheClass cls;
        cls.Undo.Push(TUndoAction::uaChanged, cls);
        cls.Undo.UndoChanged = [&](TClassUndo&) { ++notices; };
    }
    EXPECT_EQ(notices, 0);
}
