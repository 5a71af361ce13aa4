// The compile commands over the fake server: the exact compiler requests and their order (golden
// transcripts), the lines each outcome leaves in the output window, the busy mark and the cursor
// whatever happens, and what the page shown hands over: classes, or its shown document.

#include "commands/CompileCommands.h"
#include "CompileHostFixture.h"
#include "classeditor/ExplorerFixture.h"
#include "serverlink/CacheDialog.h"
#include "serverlink/Connection.h"
#include "support/Transcript.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Runs the compile commands against a scripted server and checks both what is sent and what the
// host is left with. Some tests compare the whole exchange with a golden transcript, others script
// the replies in code or need no server. The commands reach the explorer, the registered page and
// the connection through the fake host, while a fake class save notes the moment it is called. For
// the compile of the current class, the connection must be open and the class loaded and selected
// beforehand.
std::string Golden(const std::string& name) {
    return std::string(FENRIK_TEST_DATA) + "/golden/" + name;
}

// The reply to a request with terminal output: the output, then the end of the request.
Reply TerminalReply(const std::string& output = "") {
    // The zero byte parts the terminal output from the closing value. It is built with a count
    // because a plain "\0" literal would be taken as an empty string and the separator would be
    // lost.
    return Reply(output + std::string(1, '\0') + reply::Value(""));
}

// Answers the reload of User.F after a compile.
void AnswerReload(FakeServer& server) {
    // The patterns are regular expressions, hence the escaped dots and brackets. These replies
    // have to cover the whole reload, or the compile test that relies on them would stop at a
    // request without an answer.
    server.OnPattern("%OpenId\\(\"User\\.F\"\\)", reply::Ok());
    server.On(request::Get("CClassUseraF"), reply::Value("5@%Dictionary.ClassDefinition"));
    server.OnPattern("MITEMINFO=", reply::Ok());
    server.On(request::Get("MITEMINFO"),
              reply::Value(
                  EncodeAnswer("$lb(\"\",\"\",\"%Library.TMFormClass\",\"\",0,\"\",0,0,\"\",\"\",\"\",\"\","
                               "\"STRING\",\"\",0,\"\",1,0,1,0,0,0,0,0,\"\",0,0)")));
    server.OnPattern("ClassType,", reply::Value(EncodeAnswer("$lb(\"\",\"cache\",\"\",\"\",\"\",\"\",1)")));
    server.OnPattern(
        "ClassDefinitionError,",
        reply::Value(EncodeAnswer("$lb(0,\"User\",\"\",\"User.F\",0,\"\",\"1,1\",\"1,1\",0,0,0,\"\",\"\")")));
    server.OnPattern("%Close\\(\\)", reply::Ok());
    server.On(request::Get("CacheConnectClosing"), reply::Value("1"));
    server.On(request::Set("CClassUseraF", ""), reply::Ok());
    server.OnPattern("IsExistEtalonClass", reply::Ok());
    server.On(request::Get("isForm"), reply::Value("1"));
    server.On(request::Get("isWebForm"), reply::Value("0"));
    for (const char* name : {"MArCompileResult", "CClassUseraF", "MOREFTEMP", "MITEMINFO"})
        server.On(request::Kill(name), reply::Value(""));
}

// Looks for a piece of text in the transcript form of each recorded request, so a test can name
// just the part that matters. After the record is cleared it sees later requests only.
bool Sent(const FakeServer& server, const std::string& part) {
    for (const Received& r : server.ReceivedRequests())
        if (TranscriptLine(r).find(part) != std::string::npos)
            return true;
    return false;
}

// The class save, which records whether the busy mark was set and the compile had begun.
class FakeClassSave : public TClassSaveSeam {
public:
    explicit FakeClassSave(TClassExplorer& explorer) : explorer_(explorer) {}
    void SaveClass(const std::string& className) override {
        // One string holds the name and the state at the time of the call: "User.F busy" means
        // saved under the busy mark and before the compiler's result variable was touched. Had the
        // compile begun, " after the compile" would follow.
        saved.push_back(className + (explorer_.Busy() ? " busy" : " idle") +
                        (server && Sent(*server, "MArCompileResult") ? " after the compile" : ""));
        // The call is noted before it is refused, so a refused save still shows in the list.
        if (!refuse.empty())
            throw ETarvelUserError(refuse);
    }
    void ShowCompileOptions() override { ++optionsShown; }

    // While this is null the check for an earlier compile is skipped. A test that wants it must
    // set the server, as UseServer does.
    FakeServer* server = nullptr;
    std::string refuse;
    std::vector<std::string> saved;
    int optionsShown = 0;

private:
    TClassExplorer& explorer_;
};

class CompileCommandsTest : public ::testing::Test {
protected:
    // Connects the parts, which refer to each other and so can be joined only once all are built.
    // No server is set here; a test that talks to one must call UseServer or UseTranscript first.
    CompileCommandsTest() {
        host.explorer = &explorer;
        host.documents.Register(TLeftPage::Classes, &classesPage);
        explorer.SetPages(&pages);
        explorer.SetLifeCycle(&life);
        commands.SetClassSave(&save);
    }

    // The class User.F loaded and current, its node selected.
    void ClassShown() {
        AddLoadedClass(explorer, "User.F");
        explorer.BuildClassTree();
        ASSERT_TRUE(explorer.SelectNode(explorer.ClassNode("User.F")));
        ASSERT_EQ(host.currentClass, "User.F");
        // Selecting the node has already shown the class once. Clearing this list leaves only what
        // the compile shows, while the checks noted by the life cycle fake are kept and include
        // that first selection.
        pages.shown.clear();
        // The page's own selection is set apart from the explorer's, since the class dialog takes
        // its preset from the page.
        classesPage.selected = "User.F";
        classesPage.selectedType = TDocumentType::Class;
    }

    void UseTranscript(const std::string& name) {
        // The transcript server is kept by the fixture, because the connection goes on using it
        // after this method returns.
        transcript = std::make_unique<TranscriptServer>(ReadTranscript(Golden(name)));
        UseServer(transcript->server);
    }

    void UseServer(FakeServer& server) {
        EnsureCoreApplication();
        Connect(cc, server);
        host.server = &cc;
        // The save fake gets the same server as the connection, so that it can tell whether the
        // compile had already gone out.
        save.server = &server;
    }

    ScriptedDialogs dialogs;
    CompileHost host;
    FakePages pages;
    FakeLifeCycle life;
    TClassExplorer explorer{host};
    FakeClassSave save{explorer};
    std::vector<std::string> pageLog;
    FakePage classesPage{pageLog, {TDocumentType::Class}};
    TCompileCommands commands{host};
    // Declared before the connection and therefore destroyed after it, so the connection closes
    // while its server still exists.
    std::unique_ptr<TranscriptServer> transcript;
    TMConnect cc;
};

TEST_F(CompileCommandsTest, CtrlF9AppliesSavesCompilesWithTheSettingAndReloads) {
    UseTranscript("compile_context.transcript");
    ClassShown();
    // Marks the page shown as changed, which is what makes the compile apply it first.
    pages.modified = true;
    ASSERT_TRUE(host.CommandRegistry().RunHandler(TCommandId::Compile));

    // An empty string means that the requests matched the transcript to its end.
    EXPECT_EQ(transcript->FirstDifference(), "");
    EXPECT_EQ(pages.applied, std::vector<std::string>{"User.F"});
    // The busy mark is set before the save, and the save comes before the compile request; the
    // missing " after the compile" shows the latter.
    EXPECT_EQ(save.saved, std::vector<std::string>{"User.F busy"});
    EXPECT_EQ(host.lines, std::vector<std::string>{"Ready"});
    // A good compile selects no output line, so the selection stays at -1.
    EXPECT_EQ(host.lastSelected, -1);
    EXPECT_TRUE(host.outputShown);
    EXPECT_EQ(host.messagesPageSelected, 1);
    EXPECT_TRUE(explorer.FindRegisteredClass("User.F")->Compiled);
    EXPECT_TRUE(explorer.FindRegisteredClass("User.F")->IsForm);
    EXPECT_EQ(commands.CompileResult(), "0");
    // Shown again afterwards, without the changed-on-server check of a busy compile.
    EXPECT_EQ(pages.shown, std::vector<std::string>{"User.F"});
    // The one entry comes from ClassShown. The reload selects the class again under the busy mark
    // and must not add a second.
    EXPECT_TRUE(life.checked.size() == 1) << "only the first selection checks";
    EXPECT_FALSE(explorer.Busy());
    EXPECT_EQ(host.waits, 0);
    EXPECT_EQ(host.status, "Ready");
    EXPECT_EQ(host.gauge, "0 %");
}

TEST_F(CompileCommandsTest, FileCompileUsesFixedFlagsSavesByContextAndDoesNotReload) {
    UseTranscript("compile_dialog.transcript");
    ClassShown();
    std::vector<std::string> order;
    // This command saves through the registry's Save command, not through the class save used by
    // the context compile. The handler notes the busy mark to show that the save falls inside the
    // compile.
    host.CommandRegistry().SetHandler(
        TCommandId::Save, [&] { order.push_back("save, busy " + std::to_string(explorer.Busy())); });
    host.settings.SetValue("CompileOptions", "cbk");
    ASSERT_TRUE(host.CommandRegistry().RunHandler(TCommandId::CompileDialog));

    EXPECT_EQ(transcript->FirstDifference(), "");
    EXPECT_EQ(order, std::vector<std::string>{"save, busy 1"});
    // A compile with errors leaves this line, selects it and keeps the class marked as not
    // compiled. The busy mark and the wait are still taken back.
    EXPECT_EQ(host.lines, std::vector<std::string>{"Cache' Compiler Errors!"});
    EXPECT_EQ(host.lastSelected, 1);
    EXPECT_FALSE(explorer.FindRegisteredClass("User.F")->Compiled);
    EXPECT_FALSE(explorer.Busy());
    EXPECT_EQ(host.waits, 0);
    // The compile of the current class ends with "Ready" in this panel; this command writes
    // nothing there.
    EXPECT_EQ(host.status, "") << "the status panels stay";
}

TEST_F(CompileCommandsTest, ChosenClassesCompileAsOneListWithTheSetting) {
    UseTranscript("compile_classes.transcript");
    ClassShown();
    // The two names differ in the case of their extension, and both are handed over in a single
    // request.
    host.chosen = {"A.cls", "B.CLS"};
    ASSERT_TRUE(host.CommandRegistry().RunHandler(TCommandId::CompileClasses));

    EXPECT_EQ(transcript->FirstDifference(), "");
    EXPECT_EQ(host.dialogs, std::vector<std::string>{
                                "Compile classes|Compile|Class Definitions (*.cls)|*.cls|1|User.F|options"});
    // The options the dialog offers are those of the class save, called once here.
    EXPECT_EQ(save.optionsShown, 1);
    EXPECT_EQ(host.lines, std::vector<std::string>{"Ready"});
    EXPECT_EQ(host.waits, 0);
}

TEST_F(CompileCommandsTest, CancelledClassDialogSendsNothing) {
    FakeServer server;
    server.AcceptLogin();
    UseServer(server);
    // The page shown is not the classes page, so the dialog opens without a preset: nothing stands
    // between the bars after the 1.
    host.leftPage = TLeftPage::Globals;
    commands.miCompileClassesClick();
    EXPECT_EQ(host.dialogs,
              std::vector<std::string>{"Compile classes|Compile|Class Definitions (*.cls)|*.cls|1||options"});
    // The host has no chosen names, which stands for a cancelled dialog. No request may name the
    // compiler then, and the output stays empty.
    EXPECT_FALSE(Sent(server, "apiOBJ"));
    EXPECT_TRUE(host.lines.empty());
}

// The context compile's outcomes: the compiler's answer, a refused save and a failing server.
// An answer left by an earlier good compile must not speak for a compile that never ran.
TEST(ContextCompile, OutcomesByAnswerSaveAndServer) {
    // Tells the outcomes apart by four flags. Errors found by the compiler are a result: nothing
    // is raised and the class is reloaded. A refused save or a failing server raises an error, and
    // neither the compile nor the reload is sent.
    struct Case {
        const char* name;
        std::string refuse; // the save's error
        std::string answer; // the compiler's answer; empty: the server fails before the compile
        std::vector<std::string> lines;
        bool compiled, raised, compileSent, reloaded;
    };
    const Case cases[] = {
        {"success", "", "0", {"Ready"}, true, false, true, true},
        {"errors", "", "2", {"Cache' Compiler Errors!"}, false, false, true, true},
        {"refused save", "Save refused", "0", {}, false, true, false, false},
        {"server error", "", "", {"Cache' Compiler Errors!"}, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server;
        server.AcceptLogin();
        std::atomic<bool> failKill = false;
        server.OnRequest([&](const Received& r) -> std::optional<Reply> {
            // The exchange makes the failure happen once: the first such request while the flag is
            // set gets the error and clears it. The name is compared first, so other requests
            // leave the flag as it is.
            if (TranscriptLine(r) == "k MArCompileResult" && failKill.exchange(false))
                return Reply(reply::Plain("<UNDEFINED>"));
            // No answer here passes the request on to the replies scripted below.
            return std::nullopt;
        });
        server.OnPattern("Compile\\^%apiOBJ", TerminalReply("Compiling class User.F\r\n"));
        // The limit of 1 keeps this "0" for the first compile. The next reading gets the answer of
        // the case, for example "2" for errors.
        server.On(request::Get("MArCompileResult"), reply::Value("0"), 1);
        server.On(request::Get("MArCompileResult"), reply::Value(c.answer));
        AnswerReload(server);

        ScriptedDialogs shown;
        CompileHost host;
        FakePages pages;
        TClassExplorer explorer{host};
        host.explorer = &explorer;
        explorer.SetPages(&pages);
        FakeClassSave save{explorer};
        TCompileCommands commands{host};
        commands.SetClassSave(&save);
        EnsureCoreApplication();
        TMConnect cc;
        Connect(cc, server);
        host.server = &cc;
        AddLoadedClass(explorer, "User.F");
        explorer.BuildClassTree();
        ASSERT_TRUE(explorer.SelectNode(explorer.ClassNode("User.F")));
        // An earlier good compile leaves its answer behind.
        commands.tbCompileClick();
        // Makes sure that a good answer really is left over; without it the cases that never reach
        // the compiler would prove nothing.
        ASSERT_EQ(commands.CompileResult(), "0");
        // Everything the first compile left outside the commands is reset: the record, the lines,
        // the selection and the compiled mark. The checks below then speak for the second run
        // alone, while the commands keep their old answer.
        server.ClearRecord();
        host.lines.clear();
        host.lastSelected = -1;
        explorer.FindRegisteredClass("User.F")->Compiled = false;
        // Set only after the first run, which must succeed. An empty answer turns on the failure
        // of the next kill request, before the compiler is reached.
        save.refuse = c.refuse;
        failKill = c.answer.empty();

        bool raised = false;
        try {
            commands.tbCompileClick();
        } catch (const std::exception&) {
            raised = true;
        }
        EXPECT_EQ(raised, c.raised);
        EXPECT_EQ(host.lines, c.lines);
        // Only the errors line is selected. A good compile and a refused save, which writes no
        // line, both leave the -1 set above.
        EXPECT_EQ(host.lastSelected, c.lines.empty() || c.lines[0] == "Ready" ? -1 : 1);
        EXPECT_EQ(explorer.FindRegisteredClass("User.F")->Compiled, c.compiled);
        // The request ends its class argument with the flags "u", as the settings in this test
        // were left untouched. The closing part is omitted so that the text matches as a piece.
        EXPECT_EQ(Sent(server, "Compile^%apiOBJ(\"User.F\",\"u\""), c.compileSent);
        // Opening the class definition is the first step of the reload and serves as its sign.
        EXPECT_EQ(Sent(server, "%OpenId"), c.reloaded);
        EXPECT_FALSE(explorer.Busy());
        EXPECT_EQ(host.waits, 0);
        // The status must end the same in all four outcomes, also when the error goes on to the
        // caller.
        EXPECT_EQ(host.status, "Ready");
    }
}

// The project page hands over its form classes: one request, no result line.
TEST_F(CompileCommandsTest, ClassesOfThePageCompileAsOneRequestWithoutAResultLine) {
    FakePage project{pageLog, {}};
    // The page names the classes itself. They are joined with a comma into one request, "F1,F2",
    // instead of one request for each.
    project.compiles = {"F1", "F2"};
    host.documents.Register(TLeftPage::Project, &project);
    host.leftPage = TLeftPage::Project;
    FakeServer server;
    server.AcceptLogin();
    server.On(request::Terminal("d CompileList^%apiOBJ(\"F1,F2\",\"u\",.MArCompileResult)"), TerminalReply());
    server.On(request::Get("MArCompileResult"), reply::Value("0"));
    server.On(request::Kill("MArCompileResult"), reply::Value(""));
    UseServer(server);
    commands.tbCompileClick();
    // The answer "0" comes back to the page as one verdict of true for the whole list.
    EXPECT_EQ(project.verdicts, std::vector<bool>{true});
    EXPECT_TRUE(save.saved.empty()) << "not the current class";
    // A request other than the ones scripted above would be listed here, such as an attempt to
    // reload a class.
    EXPECT_TRUE(server.Unmatched().empty());
    EXPECT_TRUE(host.lines.empty());
    EXPECT_EQ(host.lastSelected, 0);
    EXPECT_EQ(host.status, "Ready");
    EXPECT_EQ(host.waits, 0);
}

// Needs no server, as the page does the compiling itself. The active tab goes before the list's
// selection, and the selection counts only when there is no tab. Include routines are passed over,
// and a changed tab is saved first; if that fails, nothing is compiled.
TEST_F(CompileCommandsTest, ShownDocumentCompileByTabListAndSave) {
    struct Case {
        const char* name;
        std::string active, selected;
        bool modified, saveWorks;
        std::vector<std::string> listed;
        std::vector<std::string> log;
        std::vector<std::string> lines; // after the "Compiling ... - on" line
    };
    const Case cases[] = {
        {"active tab", "ABC.MAC", "X.MAC", false, true, {}, {"compile ABC.MAC"}, {"Compile Finished"}},
        {"list item without a tab", "", "X.INT", false, true, {}, {"compile X.INT"}, {"Compile Finished"}},
        {"older server lists its messages",
         "ABC.MAC",
         "",
         false,
         true,
         {"ERROR 1"},
         {"compile ABC.MAC"},
         {"ERROR 1", "Compile Finished"}},
        {"include routine", "DEFS.INC", "", false, true, {}, {}, {}},
        {"neither", "", "", false, true, {}, {}, {}},
        {"modified tab saved under its new name",
         "Noname1",
         "",
         true,
         true,
         {},
         {"save Noname1", "compile NEW.MAC"},
         {"Compile Finished"}},
        {"save fails", "ABC.MAC", "", true, false, {}, {"save ABC.MAC"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        FakePage routines{log, kRoutineTypes};
        routines.compilesShown = true;
        routines.active = c.active;
        routines.selected = c.selected;
        routines.modified = c.modified;
        routines.saveWorks = c.saveWorks;
        // The name the page has after a save. The compile must ask for it anew: "Noname1" is what
        // gets saved, "NEW.MAC" what gets compiled.
        routines.savedAs = "NEW.MAC";
        routines.listed = c.listed;
        host.documents.Register(TLeftPage::Routines, &routines);
        host.leftPage = TLeftPage::Routines;
        host.lines.clear();
        host.status.clear();
        commands.tbCompileClick();
        // The page lives for one turn of the loop, so the host must let go of its address before
        // the turn ends.
        host.documents.Register(TLeftPage::Routines, nullptr);
        EXPECT_EQ(log, c.log);
        // The last entry of the log decides, because a save may come before the compile. "save
        // ABC.MAC" alone counts as not compiled.
        const bool compiled = !c.log.empty() && c.log.back().starts_with("compile ");
        if (!compiled) {
            EXPECT_TRUE(host.lines.empty());
        } else {
            // Cuts off "compile " with its 8 characters, so "compile X.INT" gives "X.INT".
            const std::string name = c.log.back().substr(8);
            ASSERT_FALSE(host.lines.empty());
            // The end of this line changes from run to run, so only its beginning is compared, and
            // the next check asks that something follows it.
            EXPECT_TRUE(host.lines[0].starts_with("Compiling " + name + " - on ")) << host.lines[0];
            EXPECT_GT(host.lines[0].size(), ("Compiling " + name + " - on ").size());
            EXPECT_EQ(std::vector<std::string>(host.lines.begin() + 1, host.lines.end()), c.lines);
        }
        // A failed save also ends with "Ready", since the command had started. Where there was
        // nothing to compile, as with the include routine, the status stays empty.
        EXPECT_EQ(host.status, c.modified && !c.saveWorks ? "Ready" : compiled ? "Ready" : "");
        EXPECT_EQ(host.waits, 0);
        EXPECT_TRUE(save.saved.empty()) << "not the current class";
    }
}

} // namespace
