// The project model: case-sensitive lookups, the name=value list, and the order of Load and Save
// with their events and the overwrite question.

#include "ProjectFixture.h"
#include "ProjectServer.h"
#include "platform/Errors.h"
#include "projects/Project.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

// The project's own lookups compare names exactly, so two spellings of one class are two items.
TEST(ProjectModel, LookupsAreExactAndFindOrAddAppends) {
    TTarvelProject p("P", TProjectStorageMode::Global);
    EXPECT_EQ(p.Name, "P");
    EXPECT_EQ(p.OldName, "P");
    EXPECT_FALSE(p.Modified);
    p.FindOrAddClassItem("User.Form1").Folder = "A";
    EXPECT_EQ(p.IndexOfClass("User.Form1"), 0);
    EXPECT_EQ(p.IndexOfClass("user.form1"), -1);
    // Comparing addresses shows that the second call hands back the stored item itself; an equal
    // copy would not pass.
    EXPECT_EQ(&p.FindOrAddClassItem("User.Form1"), p.FindClassItem("User.Form1"));
    EXPECT_EQ(p.FindOrAddClassItem("User.Form1").Folder, "A");
    // The other spelling matches nothing, so it is appended as a second item and the count becomes
    // 2.
    p.FindOrAddClassItem("user.form1");
    EXPECT_EQ(p.Classes.Count(), 2);

    p.FindOrAddGlobalItem("^A");
    p.FindOrAddGlobalItem("^B");
    // Deleting returns the index the item had, or -1 when the name is not found, and then the list
    // keeps its length. Here ^B sat at index 1, after ^A.
    EXPECT_EQ(p.DeleteGlobalItem("^C"), -1);
    EXPECT_EQ(p.Globals.Count(), 2);
    EXPECT_EQ(p.DeleteGlobalItem("^B"), 1);
    EXPECT_EQ(p.FindGlobalItem("^B"), nullptr);
    p.FindOrAddRoutineItem("A.MAC");
    EXPECT_EQ(p.DeleteRoutineItem("a.MAC"), -1);
    EXPECT_EQ(p.DeleteRoutineItem("A.MAC"), 0);

    auto& t = p.StringTables.Add();
    t.Locale = "en";
    EXPECT_EQ(p.IndexOfStringTable("EN"), -1);
    EXPECT_EQ(p.IndexOfStringTable("en"), 0);

    // Assign copies a picture's bytes.
    TImageItem a{"a.bmp", std::string("\0\1\"", 3)}, b;
    // The picture's bytes start with a zero, so the string is built with an explicit length of 3;
    // without it the text would end before its first byte.
    b.Assign(a);
    EXPECT_EQ(b.Stream, a.Stream);
    TTarvelProject q("Q", TProjectStorageMode::Global);
    FillFullProject(q);
    // Item 1 of p was added above without a folder, so the folder found afterwards must have come
    // from q.
    p.Classes.Assign(q.Classes);
    EXPECT_EQ(p.Classes.GetItem(1).Folder, "A\\B");
}

// Unlike the project's lookups, this list ignores case in names.
TEST(ProjectModel, NameValueListFollowsTheClassLibrary) {
    TNameValueList l;
    l.Add("User.Main=MainForm");
    l.Add("User.Order=");
    EXPECT_EQ(l.IndexOfName("user.MAIN"), 0);
    EXPECT_EQ(l.Value("USER.ORDER"), "");
    // An empty value says little about whether the name is present, so the index is checked as
    // well.
    EXPECT_EQ(l.IndexOfName("USER.ORDER"), 1);
    // Setting an existing name rewrites its whole line in place, with the spelling just given:
    // User.Order= becomes user.order=O at the same index.
    l.SetValue("user.order", "O");
    EXPECT_EQ(l.Lines[1], "user.order=O");
    l.SetValue("User.New", "N");
    EXPECT_EQ(l.Lines.back(), "User.New=N");
    // An empty value removes the line instead of storing a bare name, so three lines become two.
    // For an absent name it adds nothing.
    l.SetValue("USER.MAIN", "");
    EXPECT_EQ(l.Lines, (std::vector<std::string>{"user.order=O", "User.New=N"}));
    l.SetValue("Absent", "");
    EXPECT_EQ(l.Count(), 2);
    EXPECT_TRUE(l.DeleteName("USER.new"));
    EXPECT_FALSE(l.DeleteName("USER.new"));
}

namespace {

// The server is declared before the connection, so the connection is destroyed first, while its
// server still exists.
struct Session {
    ProjectServer fake;
    TMConnect cc;
    Session() { fake.Connect(cc); }
};

} // namespace

TEST(ProjectModel, LoadAndSaveRunTheirEventsInOrder) {
    Session s;
    TTarvelProject p("Sales", TProjectStorageMode::Global);
    p.SetConnection(&s.cc);
    p.SetServerVersion(5);
    std::vector<std::string> events;
    // The handlers capture these flags by reference, so changing them later decides whether the
    // next load or save goes ahead.
    bool allowLoad = false, allowSave = true;
    p.OnBeforeLoad = [&](TTarvelProject&, const std::string& n, bool& c) {
        events.push_back("before load " + n);
        c = allowLoad;
    };
    p.OnAfterLoad = [&](TTarvelProject&, const std::string& n) { events.push_back("after load " + n); };
    p.OnBeforeSave = [&](TTarvelProject&, const std::string& n, bool& c) {
        events.push_back("before save " + n);
        c = allowSave;
    };
    p.OnAfterSave = [&](TTarvelProject& sender, const std::string& n) {
        // The suffix would show a flag still set at this point. The expected list has none, so
        // Modified must be cleared before OnAfterSave runs.
        events.push_back("after save " + n + (sender.Modified ? " modified" : ""));
    };
    // A refused load reads nothing and leaves the fresh project empty.
    p.Load();
    EXPECT_TRUE(s.fake.Transcript().empty());
    EXPECT_FALSE(p.Modified);

    FillFullProject(p);
    p.Modified = true;
    allowSave = false;
    // A refused save sends nothing to the server and keeps Modified, so the unsaved state is not
    // lost.
    p.Save(true);
    EXPECT_TRUE(p.Modified);
    EXPECT_TRUE(s.fake.Transcript().empty());
    allowSave = true;
    p.Save(true);
    EXPECT_FALSE(p.Modified);
    allowLoad = true;
    // Set again so that the load has a flag to clear; after the save it was already false.
    p.Modified = true;
    p.Load();
    EXPECT_FALSE(p.Modified);
    // A refused call still raises its before event but no after event. Two refused calls give one
    // entry each and two completed calls give two each, six in all.
    EXPECT_EQ(events,
              (std::vector<std::string>{"before load Sales", "before save Sales", "before save Sales",
                                        "after save Sales", "before load Sales", "after load Sales"}));
}

TEST(ProjectModel, RenamedSaveAsksBeforeOverwritingUnlessForced) {
    Session s;
    s.fake.nodes["^TarvProject(\"Taken\")"] = "x";
    ScriptedDialogs dialogs;
    TTarvelProject p("Sales", TProjectStorageMode::Global);
    p.SetConnection(&s.cc);
    p.SetServerVersion(5);
    // Changing Name leaves OldName at Sales, and that difference is what makes an unforced save
    // ask about an existing target.
    p.Name = "Taken";
    p.Modified = true;

    dialogs.answers.push_back(TModalResult::mrNo);
    p.Save(false);
    // A failed ASSERT ends the test here, before shown[0] could be read from an empty list.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Project 'Taken' already exists. Overwrite?");
    EXPECT_TRUE(p.Modified);
    // OldName follows Name once a save has gone through; after the answer No both the old name and
    // Modified stay.
    EXPECT_EQ(p.OldName, "Sales");

    p.Save(true);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_FALSE(p.Modified);
    EXPECT_EQ(p.OldName, "Taken");

    // Save As onto a name asks nothing: the names are equal then.
    p.SaveAs("Other");
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(p.OldName, "Other");
}

TEST(ProjectModel, DestroyRaisesOnDestroyFirst) {
    // Declared outside the inner block because the handler writes to it while the project is being
    // destroyed.
    std::string closed;
    {
        TTarvelProject p("Sales", TProjectStorageMode::Global);
        p.OnDestroy = [&](TTarvelProject& sender, const std::string& n) {
            closed = n + std::to_string(sender.Classes.Count());
        };
    }
    // The 0 is the class count read through the sender, so the project's lists are still usable
    // when the event is raised.
    EXPECT_EQ(closed, "Sales0");
}
