// Deleting several documents after a question each, and compiling several routines: the answer
// sequences, the globals' names, the list refreshed afterwards, a server error midway.

#include "commands/BulkDocuments.h"
#include "CompileHostFixture.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fenrik;
using namespace fenrik::test;

namespace {

using R = TModalResult;

// The globals, routine and CSP pages, each deleting its own kind.
struct Fixture {
    // The body runs after all members are built, so the addresses registered here are of finished
    // pages. Each page is found by its place in the left panel, and a deletion reaches the page
    // that takes the document's kind.
    Fixture() {
        host.explorer = &explorer;
        host.documents.Register(TLeftPage::Globals, &globals);
        host.documents.Register(TLeftPage::Routines, &routines);
        host.documents.Register(TLeftPage::CSP, &csp);
        // Refreshing is only counted; no list is really reloaded.
        host.registry.SetHandler(TCommandId::RefreshAll, [this] { ++refreshes; });
    }
    ScriptedDialogs dialogs;
    CompileHost host;
    TClassExplorer explorer{host};
    // One log shared by the three pages, so it keeps the order of deletions across kinds. It is
    // declared before them because they are given it when built.
    std::vector<std::string> done;
    FakePage globals{done, {TDocumentType::Global}, "global"};
    FakePage routines{done, kRoutineTypes, "routine"};
    FakePage csp{done, kCSPTypes, "csp"};
    TBulkDocuments bulk{host};
    int refreshes = 0;
};

// Each case runs a command through the registry, as the menu would, and compares the deletions and
// the number of questions. With four names and the answers yes, yes to all, four deletions follow
// but only 2 questions. A cancel keeps what was deleted before it, and a question closed without
// an answer counts as no for that item.
TEST(BulkDelete, AnswerSequences) {
    const struct {
        const char* name;
        TCommandId command;
        std::vector<std::string> chosen;
        std::vector<R> answers;
        std::vector<std::string> done;
        std::size_t questions;
    } cases[] = {
        {"yes, then yes to all",
         TCommandId::DeleteRoutines,
         {"A.MAC", "B.INT", "C.BAS", "D.MAC"},
         {R::mrYes, R::mrYesToAll},
         {"routine A.MAC", "routine B.INT", "routine C.BAS", "routine D.MAC"},
         2},
        {"yes to all closes with OK",
         TCommandId::DeleteRoutines,
         {"A.MAC", "B.INT"},
         {R::mrOk},
         {"routine A.MAC", "routine B.INT"},
         1},
        {"cancel on the third keeps the first two",
         TCommandId::DeleteCSPFiles,
         {"/csp/user/a.csp", "/csp/user/b.csp", "/csp/user/c.csp", "/csp/user/d.csp"},
         {R::mrYes, R::mrYes, R::mrCancel},
         {"csp /csp/user/a.csp", "csp /csp/user/b.csp"},
         3},
        {"no skips one",
         TCommandId::DeleteRoutines,
         {"A.MAC", "B.MAC"},
         {R::mrNo, R::mrYes},
         {"routine B.MAC"},
         2},
        {"globals lose .glb in any case",
         TCommandId::DeleteGlobals,
         {"^A.glb", "^B.GLB"},
         {R::mrYes, R::mrYes},
         {"global ^A", "global ^B"},
         2},
        {"closing the question skips", TCommandId::DeleteGlobals, {"^A.glb"}, {R::mrNone}, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.host.chosen = c.chosen;
        f.dialogs.answers.assign(c.answers.begin(), c.answers.end());
        ASSERT_TRUE(f.host.registry.RunHandler(c.command));
        EXPECT_EQ(f.done, c.done);
        EXPECT_EQ(f.dialogs.shown.size(), c.questions);
        // Waits begun must have been ended, whichever answer stopped the run.
        EXPECT_EQ(f.host.waits, 0);
    }
}

TEST(BulkDelete, DialogPresetQuestionAndRefreshFollowTheListShown) {
    Fixture f;
    // The node selected in the list becomes the dialog's preset file name: "^Orders" loses its
    // caret sign and gains the extension, giving "Orders.glb".
    f.globals.selected = "^Orders";
    f.host.leftPage = TLeftPage::Globals;
    f.host.chosen = {"^Orders.glb"};
    f.dialogs.answers = {R::mrNo};
    f.bulk.mmiDeleteGlobalsClick();
    EXPECT_EQ(f.host.dialogs, std::vector<std::string>{"Delete globals...|Delete|Global Node (*.glb)|*.glb|1|"
                                                       "Orders.glb|no options"});
    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    // The question names the global itself, without the extension the dialog added.
    EXPECT_EQ(f.dialogs.shown[0].text, "Are you sure you want to delete global \"^Orders\"?");
    // The list is refreshed although the answer was no, because the page shown is the one the
    // command belongs to.
    EXPECT_EQ(f.refreshes, 1);

    // Another page: no preset, no refresh, and a cancelled dialog asks nothing.
    f.host.leftPage = TLeftPage::Classes;
    f.host.chosen.clear();
    f.bulk.mmiDeleteRoutinesClick();
    // The 4 picks the fourth filter, the one covering all routine kinds. The empty place after it
    // is the preset, which is missing because another page is shown.
    EXPECT_EQ(
        f.host.dialogs.back(),
        "Delete routines...|Delete|Macro routines (*.MAC)|*.MAC|Intermediate routines (*.INT)|*.INT|Basic "
        "routines (*.BAS)|*.BAS|All routines (*.INT, *.MAC,  *.BAS)|*.INT, *.MAC, *.BAS|4||no options");
    // Still the one question of the first half, so the empty choice asked nothing.
    EXPECT_EQ(f.dialogs.shown.size(), 1u);
    EXPECT_EQ(f.refreshes, 1);
}

TEST(BulkDelete, ServerErrorStopsTheRestAndRestoresTheCursor) {
    Fixture f;
    f.host.chosen = {"A.MAC", "B.MAC", "C.MAC"};
    // The second of three deletions fails. Yes to all has already covered the third, so only the
    // error can be what keeps C.MAC.
    f.routines.failOn = "routine B.MAC";
    f.dialogs.answers = {R::mrYesToAll};
    EXPECT_THROW(f.bulk.mmiDeleteRoutinesClick(), ETarvelUserError);
    EXPECT_EQ(f.done, std::vector<std::string>{"routine A.MAC"});
    // The error leaves the command as an exception, and the wait must be ended on that way out
    // too.
    EXPECT_EQ(f.host.waits, 0);
}

TEST(BulkCompile, EveryChosenRoutineInOrderThenCompileFinished) {
    Fixture f;
    f.host.leftPage = TLeftPage::Routines;
    f.routines.selected = "ABC.MAC";
    f.host.lines = {"old line"};
    // The same routine is chosen twice. It is compiled twice, in the order given, as the list is
    // not cleared of duplicates.
    f.host.chosen = {"ABC.MAC", "X.INT", "ABC.MAC"};
    f.bulk.miCompileRoutinesClick();
    EXPECT_EQ(f.host.dialogs.back().substr(0, 30), "Compile routines...|Compile|Ma");
    // The filter for all routines is chosen, and the routine selected on the page is the preset.
    EXPECT_NE(f.host.dialogs.back().find("|4|ABC.MAC|"), std::string::npos);
    EXPECT_EQ(f.done, (std::vector<std::string>{"compile ABC.MAC", "compile X.INT", "compile ABC.MAC"}));
    // The old line is gone: the output is emptied before the run, and one closing line stands for
    // all the routines.
    EXPECT_EQ(f.host.lines, std::vector<std::string>{"Compile Finished"});
    EXPECT_EQ(f.host.status, "Compile routine...");
    EXPECT_EQ(f.host.waits, 0);
}

} // namespace
