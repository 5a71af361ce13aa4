// The CSP editors in the main window against the emulator's files: a new page saved under an
// address, a write the server refuses, and the one rule of the edit lock where the CSP and
// routine editors differ.

#include "sources/ui/CSPEditors.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/EditorServices.h"
#include "integration/DemoWindow.h"
#include "serverlink/CacheDialog.h"
#include "serverlink/CacheDialogModel.h"
#include "serverlink/RoutineStore.h"
#include "sources/ui/RoutineEditors.h"

#include <QTreeWidget>

#include <filesystem>
#include <fstream>

using namespace fenrik;
using namespace fenrik::test;

namespace {

namespace fs = std::filesystem;

// The tests drive the real main window over a temporary folder that the emulator serves as the
// server's files, and check both the tabs and the files on disk. SetUp writes one page, starts the
// emulator, connects the data module and then builds the form. File dialogs are answered by the
// script a test puts in the scripted window, and message boxes by the queued answers. Lock traffic
// is read from the transcript the emulator writes.
class ScriptedWindow : public TCacheDialogWindow {
public:
    // With no script set the dialog reports false, as if the user had cancelled it.
    bool ShowModal(TCacheDialogModel& model) override { return script ? script(model) : false; }
    std::function<bool(TCacheDialogModel&)> script;
};

class CSPEditorsTest : public ::testing::Test {
protected:
    // The order matters: the emulator needs the folder, the connection needs the port known only
    // after Start, and the form is built once the data module is connected.
    void SetUp() override {
        root = fs::path(dir.path().toStdString()) / "files";
        fs::create_directories(root / "csp" / "user");
        std::ofstream(root / "csp" / "user" / "page.csp") << "<html>\r\n</html>\r\n";
        emu::EmulatorOptions o;
        o.seed = "demo";
        o.filesRoot = root.string();
        // LockRequests reads this file to see which lock calls reached the server.
        o.transcriptFile = dir.filePath(QStringLiteral("transcript.txt")).toStdString();
        emulator = std::make_unique<emu::Emulator>(o);
        emulator->Start();
        dialog.values.Host = "127.0.0.1";
        dialog.values.Port = std::to_string(emulator->Port());
        dialog.values.NameSpace = "USER";
        dialog.values.TimeOut = "1";
        dialog.values.ClassName = "User.DemoForm";
        dm = std::make_unique<TDM>(dialog.values, hive.hive.get());
        ASSERT_TRUE(dm->CC.Active());
        form = std::make_unique<TMainForm>(dialog);
        form->show();
        QApplication::processEvents();
        form->SetLeftPageVisible(TLeftPage::CSP, true);
        form->ShowLeftPage(TLeftPage::CSP);
        // The window is registered by address and belongs to the fixture, so TearDown has to take
        // it out again before the fixture is destroyed.
        SetCacheDialogWindow(&window);
    }
    // The form is destroyed before the data module whose connection it works on, and both before
    // the emulator, which goes with the fixture's members.
    void TearDown() override {
        SetCacheDialogWindow(nullptr);
        form.reset();
        dm.reset();
        SetApplicationTitle(text::kProgramTitle);
    }
    TCSPEditors& Editors() { return form->CSPEditors(); }
    // The edit-lock requests for the document so far: taken (1) or released (0).
    int LockRequests(const std::string& name, int lock) const {
        // The count covers everything since the emulator started, so a test takes it before and
        // after a step and uses the difference.
        std::ifstream in(dir.filePath(QStringLiteral("transcript.txt")).toStdString());
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Quotes stand escaped in the transcript, so taking the lock of ZqLock.MAC is searched as
        // LockRoutine(\"ZqLock.MAC\",1), backslashes included.
        const std::string wanted = "LockRoutine(\\\"" + name + "\\\"," + std::to_string(lock) + ")";
        int count = 0;
        for (std::size_t at = all.find(wanted); at != std::string::npos; at = all.find(wanted, at + 1))
            ++count;
        return count;
    }
    // The text of the current tab, where a trailing " *" marks unsaved changes.
    std::string Caption() {
        return form->CSPEditors()
            .TabControl()
            ->tabText(form->CSPEditors().TabControl()->currentIndex())
            .toStdString();
    }

    // Members are destroyed from last to first, so the folder, declared first, outlives the
    // emulator and the window that use its files.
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

} // namespace

TEST_F(CSPEditorsTest, ANewPageSavedUnderAnAddressLeavesNoNonameCaption) {
    Editors().mmiNewCSPClick();
    ASSERT_EQ(Caption(), "Noname1 *");
    // The script plays the user: it types the address and presses OK, whose result becomes the
    // dialog's answer.
    window.script = [](TCacheDialogModel& m) {
        m.FileNameText = "/csp/user/fresh.csp";
        return m.OK();
    };
    EXPECT_TRUE(Editors().SaveActiveCSP());
    EXPECT_EQ(Caption(), "/csp/user/fresh.csp");
    EXPECT_FALSE(Editors().GetActiveCSPEditor()->isModified());
    std::ifstream in(root / "csp" / "user" / "fresh.csp");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(text.starts_with("<HTML>\r\n<HEAD>\r\n")) << text;
}

TEST_F(CSPEditorsTest, AWriteTheServerRefusesKeepsTheTabModified) {
    Editors().OpenCSP("/csp/user/page.csp");
    TSynEdit* editor = Editors().GetActiveCSPEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "<html>\r\n</html>\r\n");
    QTest::keyClick(editor, Qt::Key_X);
    EXPECT_EQ(Caption(), "/csp/user/page.csp *");
    // The file's folder goes, so the server cannot open it for writing.
    fs::remove_all(root / "csp" / "user");
    // A failed save has to return false and keep the mark, or the tab could later be closed
    // without a question and the typed text lost.
    EXPECT_FALSE(Editors().SaveActiveCSP());
    EXPECT_EQ(Caption(), "/csp/user/page.csp *");
    EXPECT_TRUE(editor->isModified());
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().type, TMsgDlgType::mtError);
}

TEST_F(CSPEditorsTest, TheTreeListsTheApplicationsFilesAndOpensThem) {
    ASSERT_TRUE(form->ServerClassInstalled());
    Editors().RefreshCSPTree();
    QTreeWidgetItem* app = nullptr;
    for (int i = 0; i < Editors().treeCSPs->topLevelItemCount(); ++i)
        if (Editors().treeCSPs->topLevelItem(i)->text(0) == "/csp/user")
            app = Editors().treeCSPs->topLevelItem(i);
    ASSERT_NE(app, nullptr);
    // SetUp wrote exactly one file into the folder, so the application has one child.
    ASSERT_EQ(app->childCount(), 1);
    Editors().treeCSPs->setCurrentItem(app->child(0));
    EXPECT_EQ(Editors().SelectedCSPAddress(), "/csp/user/page.csp");
    Editors().OpenSelected();
    EXPECT_EQ(Caption(), "/csp/user/page.csp");
    // Nothing was typed, so the tab closes with no answer queued for a question.
    EXPECT_TRUE(Editors().CloseCSPClick());
    EXPECT_EQ(form->CSPEditors().TabControl()->count(), 0);
}

TEST_F(CSPEditorsTest, TabsKeepTheirBookmarksAndApplyChangesSavesTheTabShown) {
    std::ofstream(root / "csp" / "user" / "other.csp") << "<p>\r\n</p>\r\n";
    Editors().OpenCSP("/csp/user/page.csp");
    TSynEdit* page = Editors().GetActiveCSPEditor();
    Editors().OpenCSP("/csp/user/other.csp");
    TSynEdit* other = Editors().GetActiveCSPEditor();
    ASSERT_TRUE(page && other && page != other);
    form->ShowEditorPage(TEditorPage::CSPsView);

    // A mark set on one tab is reached from the other; closing the tab frees the number.
    form->CSPEditors().TabControl()->setCurrentIndex(0);
    page->setFocus();
    // Lines and columns count from 0, so this is the second line, between "</" and "html>". The x
    // typed there later gives "</xhtml>".
    page->setCursorPosition(1, 2);
    // Ctrl+Shift with a digit sets the mark and Ctrl with the digit jumps to it.
    QTest::keyClick(page, Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
    const TGlobalBookmark* mark = form->EditorServices().Bookmarks().FindBookmark(2);
    ASSERT_NE(mark, nullptr);
    // The mark's owner is the file's address and kind, which is how it can be found from another
    // tab.
    EXPECT_EQ(mark->Owner, TBookmarkOwner::Sheet("/csp/user/page.csp", "csp"));
    form->CSPEditors().TabControl()->setCurrentIndex(1);
    other->setFocus();
    // The key goes to the other editor, so the jump must first bring the marked page's tab to the
    // front.
    QTest::keyClick(other, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(Caption(), "/csp/user/page.csp");
    int line = 0, column = 0;
    page->getCursorPosition(&line, &column);
    EXPECT_EQ(line, 1);

    // Ctrl+S on the CSP page writes the file shown.
    page->setFocus();
    QTest::keyClick(page, Qt::Key_X);
    form->CommandsChanged();
    QTest::keyClick(page, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Caption(), "/csp/user/page.csp");
    std::ifstream in(root / "csp" / "user" / "page.csp");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "<html>\r\n</xhtml>\r\n");

    // The save cleared the changes, so closing asks nothing; the mark must go with the tab.
    EXPECT_TRUE(Editors().CloseCSPClick());
    EXPECT_EQ(form->EditorServices().Bookmarks().FindBookmark(2), nullptr);
}

// A changed document's edit lock goes with a "No" to the question about its changes only where the
// kind says: a CSP file's when it is read again, a routine's when its tab closes.
TEST_F(CSPEditorsTest, NoToTheChangedQuestionReleasesTheLockWhereTheKindSays) {
    form->SetLeftPageVisible(TLeftPage::Routines, true);
    // The routine must be on the server before its tab can be opened; the CSP page is there from
    // SetUp.
    TRoutineStore(dm->CC, 5).Write("ZqLock.MAC", {"ZqLock ; lock", " q"});
    const struct {
        const char* name;
        bool routine;
        bool readAgain; // else the tab closes
        // How many release requests the "No" itself must add, counted from just before the typing.
        int unlocks;
    } cases[] = {
        {"routine read again", true, true, 0},
        {"routine closed", true, false, 1},
        {"CSP file read again", false, true, 1},
        {"CSP file closed", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The two editors have different types, so one arm is cast to their common base for the
        // conditional to yield a single reference.
        TSourceEditors& editors =
            c.routine ? static_cast<TSourceEditors&>(form->RoutineEditors()) : form->CSPEditors();
        const std::string name = c.routine ? "ZqLock.MAC" : "/csp/user/page.csp";
        form->ShowLeftPage(c.routine ? TLeftPage::Routines : TLeftPage::CSP);
        editors.OpenTab(name, true);
        TSynEdit* editor = editors.ActiveEditor();
        ASSERT_NE(editor, nullptr);
        // Both counts are taken after opening and before typing, because earlier cases with the
        // same document have left their own requests in the transcript.
        const int locks = LockRequests(name, 1), unlocks = LockRequests(name, 0);
        QTest::keyClick(editor, Qt::Key_X);
        // The lock is taken by the first change to the text, not by opening the tab.
        ASSERT_EQ(LockRequests(name, 1), locks + 1);
        dialogs.answers.push_back(TModalResult::mrNo);
        if (c.readAgain) {
            // Opening a document that already has a tab reads it again, which brings up the
            // question about its changes.
            editors.OpenTab(name, true);
        } else {
            ASSERT_TRUE(editors.CloseActive());
        }
        // An empty queue proves the question was really asked and used up the "No".
        EXPECT_TRUE(dialogs.answers.empty());
        EXPECT_EQ(LockRequests(name, 0) - unlocks, c.unlocks);
        // The text read again is the server's: the tab closes without a question.
        if (c.readAgain) {
            ASSERT_TRUE(editors.CloseActive());
        }
        EXPECT_EQ(editors.FindTab(name), -1);
    }
}

namespace {

// The CSP page as the document commands reach it: Save As writes the copy, reads the tree and
// every tab again and opens the copy; a copy the server refuses leaves the page as it was; opening by type
// selects the file in the tree.
TEST_F(CSPEditorsTest, SaveAsCopiesTheFileReadsThePageAgainAndOpensTheCopy) {
    bool asked = false;
    window.script = [&](TCacheDialogModel&) {
        asked = true;
        return false;
    };
    form->DocumentCommands().miSaveAsClick();
    EXPECT_FALSE(asked) << "no tab, nothing to save";
    Editors().OpenCSP("/csp/user/page.csp");
    // The file changes behind the open tab, which still holds the old text. The copy must hold the
    // new text, so it cannot come from what the tab had loaded.
    std::ofstream(root / "csp" / "user" / "page.csp") << "<html>changed</html>\r\n";
    std::string offered;
    window.script = [&](TCacheDialogModel& m) {
        offered = m.FileNameText;
        m.FileNameText = "/csp/user/copy.csp";
        return m.OK();
    };
    form->DocumentCommands().miSaveAsClick();
    EXPECT_EQ(offered, "/csp/user/page.csp");
    EXPECT_TRUE(dialogs.shown.empty());
    std::ifstream in(root / "csp" / "user" / "copy.csp");
    const std::string copied((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(copied, "<html>changed</html>\r\n");
    // One tab for the source and one for the copy, with the copy in front.
    ASSERT_EQ(form->CSPEditors().TabControl()->count(), 2);
    EXPECT_EQ(Caption(), "/csp/user/copy.csp");
    // The source's tab was read again on the way.
    form->CSPEditors().TabControl()->setCurrentIndex(0);
    EXPECT_EQ(Editors().GetActiveCSPEditor()->text(), "<html>changed</html>\r\n");

    // This removes the source along with the folder the new copy would go into, so Save As cannot
    // succeed. The tab at index 0 is the current one, and its caption must stay.
    fs::remove_all(root / "csp" / "user");
    window.script = [](TCacheDialogModel& m) {
        m.FileNameText = "/csp/user/other.csp";
        return m.OK();
    };
    form->DocumentCommands().miSaveAsClick();
    EXPECT_FALSE(fs::exists(root / "csp" / "user" / "other.csp"));
    EXPECT_EQ(form->CSPEditors().TabControl()->count(), 2);
    EXPECT_EQ(Caption(), "/csp/user/page.csp");
}

TEST_F(CSPEditorsTest, OpenByTypeSelectsTheFileInTheTreeAndOpensIt) {
    // The document type is worked out from the address, and Open must then reach the CSP editors
    // through the general list of documents.
    ASSERT_TRUE(form->Documents().Open(CSPDocumentType("/csp/user/page.csp"), "/csp/user/page.csp"));
    EXPECT_EQ(form->LeftPageShown(), TLeftPage::CSP);
    EXPECT_EQ(Editors().SelectedCSPAddress(), "/csp/user/page.csp");
    EXPECT_EQ(Caption(), "/csp/user/page.csp");
}

} // namespace
