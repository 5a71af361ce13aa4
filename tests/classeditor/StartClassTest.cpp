// Registering the start class and loading it by its first selection, as golden transcripts over
// the fake server: a form class, a web form and a class that is neither; one load for any number
// of member selections; a read the hook routine denies.

#include "ExplorerFixture.h"
#include "classeditor/Strings.h"
#include "serverlink/Connection.h"
#include "support/Transcript.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

using K = TClassNodeKind;

std::string Golden(const std::string& name) {
    return std::string(FENRIK_TEST_DATA) + "/golden/" + name;
}

class StartClassTest : public ::testing::Test {
protected:
    void Start(const std::string& transcript, const std::string& startClass) {
        server = std::make_unique<TranscriptServer>(ReadTranscript(Golden(transcript)));
        EnsureCoreApplication();
        Connect(cc, server->server);
        host.server = &cc;
        host.startClass = startClass;
        explorer.SetLifeCycle(&life);
        explorer.SetView(&view);
        explorer.FrameShown();
    }

    ScriptedDialogs dialogs;
    FakeHost host;
    FakeLifeCycle life;
    RecordingView view;
    TClassExplorer explorer{host};
    std::unique_ptr<TranscriptServer> server;
    TMConnect cc;
};

TEST_F(StartClassTest, FormClassIsRegisteredUnderItsNormalisedNameAndLoadedOnceBySelections) {
    Start("init_form.transcript", "Person");
    const TClassTree& tree = explorer.ClassTree();
    ASSERT_EQ(tree.RootCount(), 1);
    TClassTreeNode* node = tree.First();
    EXPECT_EQ(node->Text(), "User.Person");
    EXPECT_EQ(node->ImageIndex(), 0);
    EXPECT_EQ(tree.Selected(), node);
    TCacheClass* cls = explorer.FindRegisteredClass("Person");
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->FullyLoaded);
    EXPECT_TRUE(cls->HasDesign);
    EXPECT_EQ(explorer.Classes().FormClassNames, std::vector<std::string>{"User.Person"});
    EXPECT_EQ(host.currentClass, "User.Person");
    EXPECT_EQ(explorer.ClassPagesShown(), std::optional<bool>(true));
    EXPECT_EQ(life.events, (std::vector<std::string>{"PreRead User.Person", "PostRead User.Person"}));
    EXPECT_EQ(host.status, "Ready");
    EXPECT_EQ(host.progressShown, host.progressHidden);

    // Every node of the class, one after the other: nothing more is asked of the server.
    std::vector<TClassTreeNode*> nodes;
    for (TClassTreeNode* n = tree.First(); n; n = TClassTree::Next(n))
        nodes.push_back(n);
    ASSERT_GT(nodes.size(), 4u);
    for (TClassTreeNode* n : nodes)
        EXPECT_TRUE(explorer.SelectNode(n)) << n->Text();
    EXPECT_EQ(server->FirstDifference(), "");
    EXPECT_EQ(life.checked, std::vector<std::string>{"User.Person"});
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(StartClassTest, WebFormIsRegisteredAsAFormClassWithADesign) {
    life.denyRead = true;
    Start("init_web_form.transcript", "User.Web");
    EXPECT_EQ(server->FirstDifference(), "");
    TCacheClass* cls = explorer.FindRegisteredClass("User.Web");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->Super, "%Library.TMFormClass");
    EXPECT_TRUE(cls->HasDesign);
    EXPECT_FALSE(cls->System);
    EXPECT_EQ(explorer.Classes().FormClassNames, std::vector<std::string>{"User.Web"});

    // The hook routine denied the read: the node stays empty, and the next selection asks again.
    EXPECT_FALSE(cls->FullyLoaded);
    EXPECT_EQ(Outline(explorer.ClassTree()), "User.Web [0]\n  Methods [2]\n  Properties [1]\n");
    explorer.SelectNode(
        explorer.FindClassTreeNode(K::Properties, "User.Web", nullptr, text::kPropertiesFolder));
    explorer.SelectNode(explorer.ClassNode("User.Web"));
    EXPECT_EQ(life.events, (std::vector<std::string>{"PreRead User.Web", "PreRead User.Web"}));
    EXPECT_FALSE(cls->FullyLoaded);
    EXPECT_EQ(server->FirstDifference(), "");
}

TEST_F(StartClassTest, NeitherFormNorWebFormLeavesAnEmptyTreeAndNoPages) {
    Start("init_neither.transcript", "User.Plain");
    EXPECT_EQ(server->FirstDifference(), "");
    EXPECT_TRUE(explorer.ClassTree().Empty());
    EXPECT_EQ(explorer.Classes().Count(), 0);
    EXPECT_EQ(explorer.ClassPagesShown(), std::optional<bool>(false));
    EXPECT_EQ(host.pagesHidden, 1);
    TCommandWindowState state;
    explorer.FillCommandWindowState(state);
    EXPECT_FALSE(state.classPagesShown);
}

TEST_F(StartClassTest, AClassTheServerCannotOpenShowsWhyHidesThePagesAndMayStillBeDeleted) {
    Start("init_missing.transcript", "User.Gone");
    EXPECT_EQ(server->FirstDifference(), "");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Can't load information about 'User.Gone' class");
    EXPECT_EQ(explorer.ClassPagesShown(), std::optional<bool>(false));
    TCommandWindowState state;
    explorer.FillCommandWindowState(state);
    EXPECT_TRUE(state.classLoadFailed);
    EXPECT_FALSE(state.classPagesShown);
    // The registered start class stays, unloaded, with its node selected.
    EXPECT_EQ(explorer.ClassTree().Selected(), explorer.ClassNode("User.Gone"));
    EXPECT_FALSE(explorer.FindRegisteredClass("User.Gone")->FullyLoaded);
}

// A mapped class is made read-only by every load, also while the filter hides it: showing it later
// must not make it editable.
TEST_F(StartClassTest, ClassLoadedWhileFilteredOutGetsItsReadEventAndProtectionTest) {
    life.protectedNames = {"User.Person"};
    host.filter.SetFilter("Other.*");
    const auto apply = std::move(host.filter.OnApplyFilter);
    host.filter.SetActive(true);
    host.filter.OnApplyFilter = apply;
    Start("init_form.transcript", "Person");
    EXPECT_TRUE(explorer.ClassTree().Empty());
    EXPECT_TRUE(life.events.empty());

    explorer.LoadClass("Person", false);
    EXPECT_EQ(server->FirstDifference(), "");
    EXPECT_TRUE(explorer.ClassTree().Empty());
    EXPECT_EQ(life.events, (std::vector<std::string>{"PreRead User.Person", "PostRead User.Person"}));
    EXPECT_EQ(life.locked, std::vector<std::string>{"User.Person:1"});
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(
        dialogs.shown[0].text,
        "Class \"User.Person\" is mapped from another namespace.\r\nIt will be opened in Read Only mode.");
}

} // namespace
