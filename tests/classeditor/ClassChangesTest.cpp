// A class's first change takes its edit lock before the model changes; a refused lock, a
// read-only class or a system class leave it unchanged; clearing the mark releases the lock; the
// commands that change a class follow.

#include "ExplorerFixture.h"
#include "classeditor/ClassDocuments.h"
#include "documents/LifeCycleFixture.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// The exchange of one attempt to lock: the hook routine question, a lock with a timeout of 0 that
// keeps $T in lockresult, the reading of that variable and its removal. The argument taken is the
// server's reply, "1" for a lock obtained and "0" for one held elsewhere.
std::vector<TExchange> ClassLock(const std::string& name, const std::string& taken) {
    return {NoHookRoutine(),
            {"x Lock +^oddDEF(\"" + name + "\"):0 s lockresult=$T", ""},
            {"r lockresult", taken},
            {"k lockresult", ""}};
}

class ClassChangesTest : public ::testing::Test {
protected:
    // Each test calls this first, with the whole conversation it expects. Until then cls is null
    // and the explorer has neither a server nor a life cycle.
    void Start(std::vector<TExchange> script) {
        run = std::make_unique<LifeCycleRun>(std::move(script));
        run->host.leftPage = TLeftPage::Classes;
        run->SetSite(TLeftPage::Classes, &site);
        // The explorer and the life cycle share one scripted connection, so FirstDifference()
        // checks the requests of both in their common order.
        host.server = &run->cc;
        explorer.SetLifeCycle(&run->life);
        cls = &AddLoadedClass(explorer, "User.F");
        AddLoadedClass(explorer, "%Library.Sys").System = true;
        explorer.BuildClassTree();
        // Selected without the change handler, which would check the server's stamp.
        explorer.ClassTree().SetSelected(explorer.ClassNode("User.F"));
        explorer.SetCurrentClassNode(explorer.ClassNode("User.F"));
    }
    // For this class the image is 0 when unchanged and 7 when modified.
    int Image() const { return explorer.ClassNode("User.F")->ImageIndex(); }

    FakeHost host;
    TClassExplorer explorer{host};
    TClassDocuments site{explorer};
    std::unique_ptr<LifeCycleRun> run;
    TCacheClass* cls = nullptr;
};

TEST_F(ClassChangesTest, FirstChangeTakesTheLockAndClearingReleasesIt) {
    // The script has one lock and one unlock. A second lock for a class already modified, or a
    // second unlock for a clean one, would show up as a difference.
    auto script = ClassLock("User.F", "1");
    script.push_back({"x Lock -^oddDEF(\"User.F\")", ""});
    Start(script);
    EXPECT_TRUE(explorer.SetClassModified(*cls, true));
    EXPECT_TRUE(cls->Modified);
    EXPECT_EQ(Image(), 7);
    EXPECT_TRUE(explorer.SetClassModified(explorer.ClassNode("User.F"), true)) << "no second lock";
    EXPECT_TRUE(explorer.SetClassModified(*cls, false));
    EXPECT_FALSE(cls->Modified);
    EXPECT_EQ(Image(), 0);
    EXPECT_TRUE(explorer.SetClassModified(*cls, false)) << "nothing to release";
    EXPECT_EQ(run->FirstDifference(), "");
    EXPECT_TRUE(run->dialogs.shown.empty());
}

TEST_F(ClassChangesTest, ALockHeldByAnotherUserLeavesTheClassUnchanged) {
    // No unlock is scripted: a lock that was not obtained must not be released.
    Start(ClassLock("User.F", "0"));
    EXPECT_FALSE(explorer.SetClassModified(*cls, true));
    EXPECT_FALSE(cls->Modified);
    EXPECT_EQ(Image(), 0);
    ASSERT_EQ(run->dialogs.shown.size(), 1u);
    EXPECT_EQ(run->dialogs.shown[0].text,
              "Can not edit class \"User.F\" - it is being edited by another user.");
    EXPECT_EQ(run->FirstDifference(), "");
}

TEST_F(ClassChangesTest, ReadOnlyAndSystemClassesAreNotChangedAndTheirCommandsAreOff) {
    // With an empty script, any request at all would count as a difference, so the refusals below
    // must be decided locally.
    Start({});
    TCommandWindowState state;
    explorer.FillCommandWindowState(state);
    EXPECT_TRUE(state.classCanModify);
    EXPECT_TRUE(explorer.CanModify());

    // The mark alone makes the class read-only: the panel shows "RO" and both the command state
    // and SetClassModified follow it.
    run->life.MarkObjectLocked("User.F", TDocumentType::Class, 1);
    EXPECT_EQ(run->host.lockPanel, "RO");
    EXPECT_FALSE(explorer.CanModify());
    EXPECT_FALSE(explorer.SetClassModified(*cls, true));
    explorer.FillCommandWindowState(state);
    EXPECT_FALSE(state.classCanModify);

    TCacheClass* sys = explorer.FindRegisteredClass("%Library.Sys");
    // The System flag is enough to refuse the change, whatever the state of the lock.
    EXPECT_FALSE(explorer.SetClassModified(*sys, true));
    EXPECT_FALSE(sys->Modified);
    EXPECT_EQ(run->FirstDifference(), "") << "nothing asked of the server";
}

TEST_F(ClassChangesTest, TheClassSiteAnswersForTheSelectedClassAndItsStamp) {
    // The stamp is asked for as text and then converted by $zdth into days and seconds; 36000
    // seconds after midnight is 10:00:00. The converted form is what the class keeps.
    Start({{"r ##class(%RoutineMgr).TS(\"User.F.cls\")", "2024-05-02 10:00:00"},
           {"r $zdth(\"2024-05-02 10:00:00\",3)", "67327,36000"}});
    std::string name;
    TDocumentType type;
    ASSERT_TRUE(site.CurrentObject(name, type));
    EXPECT_EQ(name, "User.F");
    EXPECT_EQ(type, TDocumentType::Class);
    run->life.RefreshDocumentStamp("User.F", TDocumentType::Class);
    EXPECT_EQ(cls->TimeChanged, "67327,36000");
    EXPECT_EQ(run->FirstDifference(), "");
}

TEST(ClassReadOnlyControls, SwitchedInTheFixedOrderWhateverTheOrderOfRegistration) {
    QObject later, first, unknown;
    later.setObjectName("QueryEditor");
    first.setObjectName("PNameEdit");
    unknown.setObjectName("SomethingElse");
    TClassReadOnlyControls controls;
    controls.Register(&unknown);
    controls.Register(&later);
    {
        // Destroyed at the end of this block while still registered, so the list must drop it by
        // itself or Controls() would return a dangling pointer.
        QObject gone;
        gone.setObjectName("CNameEdit");
        controls.Register(&gone);
    }
    controls.Register(&first);
    // PNameEdit comes before QueryEditor although it was registered after it, and a control with
    // an unknown name goes last.
    EXPECT_EQ(controls.Controls(), (std::vector<QObject*>{&first, &later, &unknown}));
}

} // namespace
