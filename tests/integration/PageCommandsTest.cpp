// Delete (Ctrl+Del) and Refresh (F5) on the Routines, CSP, Globals and Project pages of the main
// window against the emulator, offscreen: per page a table of the key pressed, the question asked
// and the answer given, and what then reached the server or came back from it.

#include "codeeditor/ui/CodeEditor.h"
#include "emulator/Emulator.h"
#include "frame/ui/ErrorGuard.h"
#include "frame/ui/FilterControl.h"
#include "mainwindow/MainStrings.h"
#include "mainwindow/ui/MainForm.h"
#include "projects/ProjectManager.h"
#include "projects/ui/ProjectPage.h"
#include "serverlink/CacheDialog.h"
#include "serverlink/CacheDialogModel.h"
#include "serverlink/DataModule.h"
#include "serverlink/RoutineStore.h"
#include "sources/ui/CSPEditors.h"
#include "sources/ui/GlobalsPage.h"
#include "sources/ui/RoutineEditors.h"
#include "support/FakeConnectionDialog.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using namespace fenrik;
using namespace fenrik::test;

namespace {

namespace fs = std::filesystem;

// Stands in for the modal window in which a user picks a stored item. Nothing is shown: a set name
// goes through the model as if typed, and an empty one answers false with the model untouched,
// like a cancelled window.
class ScriptedWindow : public TCacheDialogWindow {
public:
    bool ShowModal(TCacheDialogModel& model) override {
        if (name.empty())
            return false;
        // OK() takes no argument and works on the model, so the name has to be in place before it
        // is called. Its result is passed on, so a refusal by the model is seen by the caller as
        // well.
        model.FileNameText = name;
        return model.OK();
    }
    std::string name;
};

const QKeySequence kDelete(Qt::CTRL | Qt::Key_Delete);
const QKeySequence kRefresh(Qt::Key_F5);
const QKeySequence kRefreshAll(Qt::CTRL | Qt::Key_F5);

// One press of a key on a page: what is set up first, the answers to the questions, the question
// expected (empty: none) and what must hold afterwards.
struct KeyCase {
    // Goes into the failure trace, which is how a failing row is told from its neighbours.
    const char* what;
    // May be left empty. The row then starts from the state the row above it left, so such rows
    // cannot be moved or run alone.
    std::function<void()> before;
    QKeySequence key;
    // Handed to the scripted dialogs afresh for each row, in the order the questions are expected.
    std::vector<TModalResult> answers;
    // Compared as a whole with the text of the box, line breaks included.
    std::string question;
    // Has to be set in every row: RunTable calls it without a check, and calling an empty
    // std::function throws.
    std::function<void()> after;
};

// Each test gets its own emulator, connection and window, so what one test writes to the server is
// not seen by the next. Within a test the rows of a table share all of these.
class PageCommands : public ::testing::Test {
protected:
    // A fatal failure in here skips the test's body but TearDown still runs, possibly with form
    // and dm null, which reset() accepts.
    void SetUp() override {
        root = fs::path(dir.path().toStdString()) / "files";
        // The CSP test writes its files here through std::ofstream, which does not create missing
        // folders.
        fs::create_directories(root / "csp" / "user");
        emu::EmulatorOptions o;
        o.seed = "demo";
        o.filesRoot = root.string();
        emulator = std::make_unique<emu::Emulator>(o);
        emulator->Start();
        dialog.values.Host = "127.0.0.1";
        // The port is asked of the running emulator, so this has to stay below Start().
        dialog.values.Port = std::to_string(emulator->Port());
        dialog.values.NameSpace = "USER";
        dialog.values.TimeOut = "1";
        dialog.values.ClassName = "User.DemoForm";
        dm = std::make_unique<TDM>(dialog.values, hive.hive.get());
        ASSERT_TRUE(dm->CC.Active());
        form = std::make_unique<TMainForm>(dialog);
        form->show();
        QApplication::processEvents();
        // Only the address of a fixture member is handed over, so it has to be withdrawn before
        // the fixture goes; TearDown does that first.
        SetCacheDialogWindow(&window);
    }
    void TearDown() override {
        SetCacheDialogWindow(nullptr);
        // The window goes before the data module whose connection it works on, the reverse of the
        // order in SetUp.
        form.reset();
        dm.reset();
        SetApplicationTitle(text::kProgramTitle);
    }
    // The page's tab, hidden in this edition, shown and clicked as a user would.
    void ShowPage(TLeftPage page) {
        // QTabBar gives an empty rectangle for a hidden tab, so without this the click below would
        // have no tab to land on.
        form->SetLeftPageVisible(page, true);
        QTabBar* bar = form->pcClasses->tabBar();
        const int index = form->pcClasses->indexOf(form->LeftPage(page));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QApplication::processEvents();
        ASSERT_EQ(form->pcClasses->currentWidget(), form->LeftPage(page));
    }
    // The text must match one row exactly; none or several stop the helper before it clicks.
    void ClickItem(QListWidget* list, const QString& text) {
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        // visualItemRect is in viewport coordinates, so a row scrolled out of view would be missed
        // by the click.
        list->scrollToItem(found.front());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
        ASSERT_EQ(list->currentItem(), found.front());
    }
    // Presses the key in the widget that has the focus on the page, answering the questions.
    void Press(QWidget* at, const KeyCase& c) {
        // The boxes are counted per row, so those of the row before, and answers it left unused,
        // must not carry over.
        dialogs.shown.clear();
        dialogs.answers.assign(c.answers.begin(), c.answers.end());
        at->setFocus();
        QTest::keySequence(at, c.key);
        QApplication::processEvents();
        if (c.question.empty()) {
            // No question expected means no box of any kind, so an error message fails the row
            // too.
            EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
        } else {
            // Exactly one box: a second one, such as an error after the answer, fails the row. The
            // assertion leaves only Press, so the row's after still runs.
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_EQ(dialogs.shown[0].text, c.question);
        }
    }
    // Runs the rows in order on the same window. The focus widget is asked for again in each row,
    // after its before has run, so it is the one that exists at that moment.
    void RunTable(const std::vector<KeyCase>& cases, const std::function<QWidget*()>& focus) {
        for (const KeyCase& c : cases) {
            SCOPED_TRACE(c.what);
            if (c.before)
                c.before();
            Press(focus(), c);
            c.after();
        }
    }
    // The server's answer comes back as text, hence the comparisons with "1" and "0" rather than
    // with numbers.
    std::string Value(const std::string& expression) { return dm->CC.GetValue(expression); }
    std::string Text(TSynEdit* editor) {
        // With no editor open the comparison fails with a readable text instead of following a
        // null pointer.
        return editor ? editor->text().toStdString() : std::string("(none)");
    }

    // Members are destroyed in reverse order, so the folder declared first outlives the emulator
    // that serves files from it.
    QTemporaryDir dir;
    fs::path root;
    TempHive hive;
    ScriptedDialogs dialogs;
    FakeConnectionDialog dialog;
    ScriptedWindow window;
    std::unique_ptr<emu::Emulator> emulator;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMainForm> form;
};

TEST_F(PageCommands, Routines) {
    TRoutineStore store(dm->CC, 5);
    // Both routines are stored before the page is shown, as the first row looks for ZqDel.MAC in
    // its list.
    store.Write("ZqDel.MAC", {"ZqDel ; doomed", " q"});
    store.Write("ZqRef.MAC", {"ZqRef ; first", " q"});
    ShowPage(TLeftPage::Routines);
    TRoutineEditors& page = form->RoutineEditors();
    page.OpenRoutine("ZqRef.MAC", true);
    // Makes the tab and the server differ: "mine" is only in the editor, "theirs" only on the
    // server. The text found after F5 then tells which side won.
    auto edited = [&] {
        page.GetActiveRoutineEditor()->setText("ZqRef ; mine\r\n q");
        store.Write("ZqRef.MAC", {"ZqRef ; theirs", " q"});
    };
    const std::string changed = "Routine 'ZqRef.MAC' was changed. Do\r\nyou want to save changes?";
    RunTable(
        {
            {"Ctrl+Del, No: the routine stays",
             [&] { ClickItem(page.RoutinesListView, "ZqDel.MAC"); },
             kDelete,
             {TModalResult::mrNo},
             "Are you sure you want to remove routine \"ZqDel.MAC\"?",
             [&] {
                 EXPECT_TRUE(store.Exists("ZqDel.MAC"));
                 EXPECT_EQ(page.RoutinesListView->findItems("ZqDel.MAC", Qt::MatchExactly).size(), 1);
             }},
            {"Ctrl+Del, Yes: deleted on the server and from the list",
             {},
             kDelete,
             {TModalResult::mrYes},
             "Are you sure you want to remove routine \"ZqDel.MAC\"?",
             [&] {
                 // ZqDel.MAC is still the current row from the click in the row above, where No
                 // left it in place.
                 EXPECT_FALSE(store.Exists("ZqDel.MAC"));
                 EXPECT_TRUE(page.RoutinesListView->findItems("ZqDel.MAC", Qt::MatchExactly).isEmpty());
             }},
            {"F5 on an unchanged tab reads it again without a question",
             [&] {
                 // Written straight to the server, so the open tab still shows "first" until F5
                 // reads the routine again.
                 store.Write("ZqRef.MAC", {"ZqRef ; second", " q"});
             },
             kRefresh,
             {},
             "",
             [&] { EXPECT_EQ(Text(page.GetActiveRoutineEditor()), "ZqRef ; second\r\n q"); }},
            {"F5 on a changed tab, Cancel: nothing read",
             edited,
             kRefresh,
             {TModalResult::mrCancel},
             changed,
             [&] { EXPECT_EQ(Text(page.GetActiveRoutineEditor()), "ZqRef ; mine\r\n q"); }},
            {"F5 on a changed tab, No: the server's text",
             {},
             kRefresh,
             {TModalResult::mrNo},
             changed,
             [&] {
                 // Cancel in the row above left "mine" in the tab and "theirs" on the server, so
                 // No has to bring in "theirs".
                 EXPECT_EQ(Text(page.GetActiveRoutineEditor()), "ZqRef ; theirs\r\n q");
                 EXPECT_FALSE(page.GetActiveRoutineEditor()->isModified());
                 // A changed tab has " *" after its name, so the bare name shows that the mark
                 // went with the edit.
                 EXPECT_EQ(page.TabControl()->tabText(page.TabControl()->currentIndex()), "ZqRef.MAC");
             }},
            {"F5 on a changed tab, Yes: saved, then read",
             edited,
             kRefresh,
             {TModalResult::mrYes},
             changed,
             [&] {
                 // The setup had put "theirs" on the server again, so "mine" can be there only if
                 // Yes saved it. Reading before saving would have left "theirs" in the editor.
                 EXPECT_EQ(store.Read("ZqRef.MAC"), (std::vector<std::string>{"ZqRef ; mine", " q"}));
                 EXPECT_EQ(Text(page.GetActiveRoutineEditor()), "ZqRef ; mine\r\n q");
             }},
        },
        [&]() -> QWidget* { return page.RoutinesListView; });
}

TEST_F(PageCommands, CSPFiles) {
    // The temporary stream is closed at the end of the statement, so the whole file is on disk
    // before the page is shown.
    std::ofstream(root / "csp" / "user" / "doomed.csp") << "<html>\r\n</html>\r\n";
    std::ofstream(root / "csp" / "user" / "page.csp") << "<p>first</p>\r\n";
    ShowPage(TLeftPage::CSP);
    TCSPEditors& page = form->CSPEditors();
    ASSERT_TRUE(form->ServerClassInstalled());
    // Looks for the file only under the /csp/user application and makes it current directly,
    // without a mouse click.
    auto select = [&](const QString& name) {
        QTreeWidgetItem* app = nullptr;
        for (int i = 0; i < page.treeCSPs->topLevelItemCount(); ++i)
            if (page.treeCSPs->topLevelItem(i)->text(0) == "/csp/user")
                app = page.treeCSPs->topLevelItem(i);
        ASSERT_NE(app, nullptr);
        for (int i = 0; i < app->childCount(); ++i)
            if (app->child(i)->text(0) == name)
                page.treeCSPs->setCurrentItem(app->child(i));
        ASSERT_EQ(page.treeCSPs->currentItem()->text(0), name);
    };
    // The F5 rows act on this open file although the key is pressed in the tree.
    page.OpenCSP("/csp/user/page.csp");
    // Opening the stream empties the file first, so each call replaces the whole text behind the
    // editor's back.
    auto write = [&](const char* text) { std::ofstream(root / "csp" / "user" / "page.csp") << text; };
    RunTable(
        {
            {"Ctrl+Del, No: the file stays",
             [&] { select(QStringLiteral("doomed.csp")); },
             kDelete,
             {TModalResult::mrNo},
             "Are you sure you want to remove CSP \"/csp/user/doomed.csp\"?",
             [&] { EXPECT_TRUE(fs::exists(root / "csp" / "user" / "doomed.csp")); }},
            {"Ctrl+Del, Yes: the file is deleted",
             {},
             kDelete,
             {TModalResult::mrYes},
             "Are you sure you want to remove CSP \"/csp/user/doomed.csp\"?",
             [&] { EXPECT_FALSE(fs::exists(root / "csp" / "user" / "doomed.csp")); }},
            {"F5 reads the open file again",
             [&] { write("<p>second</p>\r\n"); },
             kRefresh,
             {},
             "",
             [&] { EXPECT_EQ(Text(page.GetActiveCSPEditor()), "<p>second</p>\r\n"); }},
            {"F5 on a changed file, No: the server's text",
             [&] {
                 // The editor and the file now hold different texts, so the one left after No
                 // shows where it came from.
                 page.GetActiveCSPEditor()->setText("<p>mine</p>\r\n");
                 write("<p>theirs</p>\r\n");
             },
             kRefresh,
             {TModalResult::mrNo},
             "Cache Server Page '/csp/user/page.csp' was changed. Do\r\nyou want to save changes?",
             [&] { EXPECT_EQ(Text(page.GetActiveCSPEditor()), "<p>theirs</p>\r\n"); }},
        },
        [&]() -> QWidget* { return page.treeCSPs; });
}

TEST_F(PageCommands, Globals) {
    // The kill comes first so that neither global has subscripts: $d then gives 1 for a value
    // alone, where a value with nodes below it would give 11.
    dm->CC.Execute("k ^ZqDel,^ZqShown s ^ZqDel=1,^ZqShown=1");
    ShowPage(TLeftPage::Globals);
    TGlobalsPage& page = form->GlobalsPage();
    // Narrows the list to names beginning with ^Zq, which takes in ^ZqDel, ^ZqShown and the ^ZqNew
    // made later.
    page.Filter().SetFilter("^Zq*");
    page.Filter().SetActive(true);
    // The first line of the value tree, or an empty string when nothing is shown.
    auto shown = [&] {
        return page.GlobalTreeView->topLevelItemCount()
                   ? page.GlobalTreeView->topLevelItem(0)->text(0).toStdString()
                   : std::string();
    };
    auto open = [&] {
        page.ReferenceEdit->setEditText(QStringLiteral("^ZqShown"));
        page.OpenReference();
        // Pins the starting value: with 1 on the page, the 2 expected later can only come from a
        // new read.
        ASSERT_EQ(shown(), "^ZqShown=1");
    };
    RunTable(
        {
            {"Ctrl+Del, No: the global stays",
             [&] { ClickItem(page.GlobalsListView, "^ZqDel"); },
             kDelete,
             {TModalResult::mrNo},
             "Are you sure you want to remove global \"^ZqDel\"?",
             [&] { EXPECT_EQ(Value("$d(^ZqDel)"), "1"); }},
            {"Ctrl+Del, Yes: killed and gone from the list",
             {},
             kDelete,
             {TModalResult::mrYes},
             "Are you sure you want to remove global \"^ZqDel\"?",
             [&] {
                 // $d gives 0 once the global has neither a value nor nodes, so the kill reached
                 // the server and was not just a change to the list.
                 EXPECT_EQ(Value("$d(^ZqDel)"), "0");
                 EXPECT_TRUE(page.GlobalsListView->findItems("^ZqDel", Qt::MatchExactly).isEmpty());
             }},
            {"F5 reads the global shown again",
             [&] {
                 open();
                 // Has to follow open(), which expects to read 1; the page goes on showing 1 until
                 // the key is pressed.
                 dm->CC.Execute("s ^ZqShown=2");
             },
             kRefresh,
             {},
             "",
             [&] { EXPECT_EQ(shown(), "^ZqShown=2"); }},
            {"Ctrl+F5 reads the list, then the global shown",
             [&] { dm->CC.Execute("s ^ZqShown=3,^ZqNew=1"); },
             kRefreshAll,
             {},
             "",
             [&] {
                 // One key press has to do both: the value went from 2 to 3, and ^ZqNew did not
                 // exist when the list was last read.
                 EXPECT_EQ(shown(), "^ZqShown=3");
                 EXPECT_EQ(page.GlobalsListView->findItems("^ZqNew", Qt::MatchExactly).size(), 1);
             }},
        },
        [&]() -> QWidget* { return page.GlobalsListView; });
    dm->CC.Execute("k ^ZqShown,^ZqNew");
}

TEST_F(PageCommands, Project) {
    // The test's copies have to be kept where the window looks for the project, or F5 would not
    // see what store() wrote.
    const auto mode =
        form->ServerClassInstalled() ? TProjectStorageMode::ServerClass : TProjectStorageMode::Global;
    // Builds a separate project object under the same name each time, so the stored copy changes
    // while the one open in the window does not.
    auto store = [&](std::vector<std::string> routines) {
        TTarvelProject p("ZqProject", mode);
        p.SetConnection(&dm->CC);
        for (const std::string& r : routines)
            p.Routines.Add().Name = r;
        p.Save(true);
    };
    store({"ZqA.MAC"});
    // Answers the window that the open command brings up; with an empty name it would count as
    // cancelled and no project would open.
    window.name = "ZqProject.prj";
    form->ProjectPage().miProjectOpenClick();
    QApplication::processEvents();
    ASSERT_NE(form->Projects().GetProject(), nullptr);
    // ShowPage is not called in this test: opening the project has to bring its page to the front
    // by itself.
    ASSERT_EQ(form->pcClasses->currentWidget(), form->LeftPage(TLeftPage::Project));
    // Each name is followed by a blank, so two routines give "ZqA.MAC ZqB.MAC " and the comparison
    // covers order and duplicates too.
    auto routines = [&] {
        std::string names;
        for (const auto& r : form->Projects().GetProject()->Routines)
            names += r->Name + " ";
        return names;
    };
    // Adds the routine to the open project only; the stored one stays at two routines until it is
    // saved.
    auto changeHere = [&] { form->Projects().AddRoutines({"ZqMine.MAC"}); };
    const std::string changed = "Project 'ZqProject' was changed. Do\r\nyou want to save changes?";
    RunTable(
        {
            {"F5 reads the stored project again",
             [&] {
                 store({"ZqA.MAC", "ZqB.MAC"});
             },
             kRefresh,
             {},
             "",
             [&] {
                 EXPECT_EQ(routines(), "ZqA.MAC ZqB.MAC ");
                 EXPECT_FALSE(form->Projects().GetProject()->Modified);
                 // After the reload the top node of the tree is the current one.
                 EXPECT_EQ(form->ProjectPage().treeProject->currentItem(),
                           form->ProjectPage().treeProject->topLevelItem(0));
             }},
            {"F5 on a changed project, Cancel: kept",
             changeHere,
             kRefresh,
             {TModalResult::mrCancel},
             changed,
             [&] {
                 EXPECT_EQ(routines(), "ZqA.MAC ZqB.MAC ZqMine.MAC ");
                 EXPECT_TRUE(form->Projects().GetProject()->Modified);
             }},
            {"F5 on a changed project, No: the stored one",
             {},
             kRefresh,
             {TModalResult::mrNo},
             changed,
             [&] {
                 // Starts from the project that Cancel kept with three routines; No drops
                 // ZqMine.MAC because the stored copy never had it.
                 EXPECT_EQ(routines(), "ZqA.MAC ZqB.MAC ");
                 EXPECT_FALSE(form->Projects().GetProject()->Modified);
             }},
            {"F5 on a changed project, Yes: saved, then read",
             changeHere,
             kRefresh,
             {TModalResult::mrYes},
             changed,
             [&] {
                 // The stored copy held two routines before this row, so a third one after the
                 // reload shows that Yes saved the project first.
                 EXPECT_EQ(routines(), "ZqA.MAC ZqB.MAC ZqMine.MAC ");
                 EXPECT_FALSE(form->Projects().GetProject()->Modified);
             }},
        },
        [&]() -> QWidget* { return form->ProjectPage().treeProject; });
}

} // namespace
