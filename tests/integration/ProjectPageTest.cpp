// The Project tab through the program's window against the emulator, offscreen: New, Open, Close
// and Delete project with their questions and document events, the tree's keys, folders and
// dragging, and the left page switch that shows each page's editor pages.

#include "projects/ui/ProjectPage.h"
#include "classeditor/ui/ClassEditor.h"
#include "documents/DocumentLifeCycle.h"
#include "integration/DemoWindow.h"
#include "mainwindow/ui/Commands.h"
#include "platform/Errors.h"
#include "projects/ui/ProjectOptionsPage.h"
#include "serverlink/CacheDialog.h"
#include "serverlink/CacheDialogModel.h"
#include "sources/ui/RoutineEditors.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Takes the place of the server's file dialog and answers it from a queue. An empty queue acts as
// Cancel. Each accepted dialog uses up one name, so a test that runs two dialogs has to supply two
// names.
class ScriptedWindow : public TCacheDialogWindow {
public:
    bool ShowModal(TCacheDialogModel& model) override {
        // The starting name is recorded before the queue is looked at, so a cancelled dialog
        // leaves its entry too.
        offered.push_back(model.FileNameText);
        if (names.empty())
            return false;
        model.FileNameText = names.front();
        names.pop_front();
        // The name goes through the model's own OK, and its verdict is what the caller gets. It is
        // already off the queue by then, so a refused name is not offered again.
        return model.OK();
    }
    std::deque<std::string> names;
    std::vector<std::string> offered; // the name each dialog started with
};

// The window, recording the project's document events and the class saves it asks for.
class RecordingWindow : public TMainForm {
public:
    using TMainForm::TMainForm;
    // The event is noted before the base class handles it, so the list keeps the order in which
    // events were raised even if handling one raises another. An entry reads like "PreRead Sales".
    bool ProjectDocumentEvent(TDocumentEvent event, const std::string& name) override {
        events.push_back(DocumentEventName(event) + " " + name);
        return TMainForm::ProjectDocumentEvent(event, name);
    }
    // The base class is not called, so nothing is written for the class. Tests check which saves
    // were asked for, not their effect.
    void SaveProjectClass(const std::string& className) override { savedClasses.push_back(className); }
    std::vector<std::string> events, savedClasses;
};

// Two sets of scripted answers stand in for the user: `window` supplies names to the file dialogs,
// and `dialogs` supplies the buttons pressed on questions. Both must be filled before the command
// runs, because the command asks while it is being triggered.
class DemoProjectPage : public DemoWindowTest {
protected:
    // Window() casts `form` without a check, so this must go on returning a RecordingWindow or a
    // class derived from it.
    std::unique_ptr<TMainForm> MakeWindow() override { return std::make_unique<RecordingWindow>(dialog); }
    void SetUp() override {
        DemoWindowTest::SetUp();
        SetCacheDialogWindow(&window);
    }
    void TearDown() override {
        // The registered pointer refers to a member of this fixture, so it is withdrawn before the
        // fixture is destroyed.
        SetCacheDialogWindow(nullptr);
        DemoWindowTest::TearDown();
    }
    RecordingWindow& Window() { return static_cast<RecordingWindow&>(*form); }
    TProjectPage& Page() { return form->ProjectPage(); }
    // Store and Stored both ask here, so a project is read back from the same kind of storage it
    // was written to, whether or not the server has the class.
    TProjectStorageMode Mode() {
        return form->ServerClassInstalled() ? TProjectStorageMode::ServerClass : TProjectStorageMode::Global;
    }
    bool Enabled(TCommandId id) { return form->Commands()->Action(id)->isEnabled(); }
    void Run(TCommandId id) {
        // Triggering a disabled action does nothing, so without this check a test would go on as
        // if the command had run. ASSERT returns from this helper only; the calling test continues
        // after the failure.
        ASSERT_TRUE(Enabled(id)) << CommandInfo(id).name;
        form->Commands()->Action(id)->trigger();
        QApplication::processEvents();
    }
    // A stored project: a form class in folder A\B, a class at the top, a routine and a global.
    void Store(const std::string& name) {
        TTarvelProject p(name, Mode());
        p.SetConnection(&dm->CC);
        auto& designed = p.Classes.Add();
        designed.Name = "User.DemoForm";
        // In the source the backslash is doubled; the folder is A\B, which the tree shows as two
        // levels, A(B(User.DemoForm)). User.Person gets no folder and stands directly under
        // Classes.
        designed.Folder = "A\\B";
        p.Classes.Add().Name = "User.Person";
        p.Routines.Add().Name = "Sales.MAC";
        p.Globals.Add().Name = "^Sales";
        p.Save(true);
    }
    // Reads the project into a new object, so what a test sees is what reached the server and not
    // what the window still holds in memory.
    std::unique_ptr<TTarvelProject> Stored(const std::string& name) {
        auto p = std::make_unique<TTarvelProject>(name, Mode());
        p->SetConnection(&dm->CC);
        p->Load();
        return p;
    }
    void Open(const std::string& file) {
        // The name is appended, so names left over from an earlier step would be taken first.
        // Tests that must start afresh assign the whole queue instead.
        window.names.push_back(file);
        Run(TCommandId::ProjectOpen);
    }
    // The tree as text: each caption, its children in parentheses.
    static std::string Text(const QTreeWidgetItem* item) {
        std::string s = item->text(0).toStdString();
        // An item without children gets no parentheses, so an empty folder reads like a leaf:
        // "Images" is empty, while "Routines(Sales.MAC)" holds one routine.
        if (item->childCount() == 0)
            return s;
        s += "(";
        for (int i = 0; i < item->childCount(); ++i)
            s += (i ? " " : "") + Text(item->child(i));
        return s + ")";
    }
    std::string Tree() {
        QTreeWidget* tree = Page().treeProject;
        // A project has a single root, so the first top-level item gives the whole tree. Without
        // one the result is an empty string.
        return tree->topLevelItemCount() ? Text(tree->topLevelItem(0)) : std::string();
    }
    // The caption is left out where the kind alone is enough, as for the fixed folders. The result
    // is null when no node matches, which tests use to prove a removal.
    TProjectNode* Node(TProjectNodeKind kind, const std::string& caption = {}) {
        return form->Projects().Tree().FindProjectNodeOfKind(kind, caption);
    }
    // Selects the node in the tree view and presses the key there.
    void Press(TProjectNode* node, Qt::Key key) {
        // Callers pass the result of Node() straight in, so a failed lookup arrives here as null
        // and must stop before it is selected.
        ASSERT_NE(node, nullptr);
        Page().SelectNode(node);
        QTest::keyClick(Page().treeProject, key);
        QApplication::processEvents();
    }
    ScriptedWindow window;
};

} // namespace

TEST_F(DemoProjectPage, NewGivesAModifiedProjectNamedNewProjectOnItsTab) {
    // While no project is open the Project tab exists but is hidden.
    EXPECT_FALSE(form->pcClasses->isTabVisible(form->pcClasses->indexOf(form->LeftPage(TLeftPage::Project))));
    EXPECT_FALSE(Enabled(TCommandId::ProjectClose));
    Run(TCommandId::ProjectNew);
    // The pointer is kept so that the cancelled second New can be checked by identity: the same
    // object must still be open, not another one with the same name.
    const TTarvelProject* p = form->Projects().GetProject();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Name, "New project");
    EXPECT_TRUE(p->Modified);
    // The list is compared whole, so this also shows that New raises no read events.
    EXPECT_EQ(Window().events, (std::vector<std::string>{"PostModify New project"}));
    EXPECT_EQ(form->pcClasses->currentWidget(), form->LeftPage(TLeftPage::Project));
    // The eight fixed folders are present from the start and in this order, even though each is
    // empty.
    EXPECT_EQ(Tree(), "New project(Classes Images Icons StringTables Includes Routines Globals CSP pages)");
    EXPECT_EQ(Page().SelectedNodeKind(), TProjectNodeKind::Project);
    EXPECT_NE(Tabs().find("Project Options|"), std::string::npos) << Tabs();
    EXPECT_TRUE(Enabled(TCommandId::ProjectClose));
    EXPECT_TRUE(Enabled(TCommandId::ProjectSave));
    // Save is available for a new project but Export is not; once a stored project has been
    // opened, Export is enabled.
    EXPECT_FALSE(Enabled(TCommandId::ProjectExport));
    EXPECT_TRUE(Page().pmiCurrentProject->isEnabled());

    // A second New asks about the changed one; Cancel keeps it.
    dialogs.answers = {TModalResult::mrCancel};
    Run(TCommandId::ProjectNew);
    EXPECT_EQ(form->Projects().GetProject(), p);
    // One question in all means that the first New, with nothing open to lose, asked nothing.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Project 'New project' was changed. Do\r\nyou want to save changes?");
}

TEST_F(DemoProjectPage, OpenOfSalesPrjOpensSalesWithoutPostModify) {
    Store("Sales");
    // The upper-case extension is dropped while the name keeps its case, so "Sales.PRJ" opens the
    // project "Sales".
    Open("Sales.PRJ");
    const TTarvelProject* p = form->Projects().GetProject();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Name, "Sales");
    EXPECT_FALSE(p->Modified);
    // Filling the project while loading must not count as a change. A PostModify here would make
    // closing an untouched project ask about saving.
    EXPECT_EQ(Window().events, (std::vector<std::string>{"PreRead Sales", "PostRead Sales"}));
    // The folder A comes before User.Person, and the nested folders exist because a class's folder
    // path names them.
    EXPECT_EQ(Tree(), "Sales(Classes(A(B(User.DemoForm)) User.Person) Images Icons StringTables Includes "
                      "Routines(Sales.MAC) Globals(^Sales) CSP pages)");
    EXPECT_EQ(form->pcClasses->currentWidget(), form->LeftPage(TLeftPage::Project));
    EXPECT_TRUE(Enabled(TCommandId::ProjectExport));
    // The list is flat: the class inside A\B and the one at the top both appear. The count is
    // asserted first because item(0) would be null in an empty list.
    ASSERT_EQ(Page().listClasses->count(), 2);
    EXPECT_EQ(Page().listClasses->item(0)->text(), "User.DemoForm");
    EXPECT_EQ(Page().listRoutines->count(), 1);
    EXPECT_EQ(Page().listGlobals->item(0)->text(), "^Sales");
}

TEST_F(DemoProjectPage, CloseWithYesSavesTheProjectOnlyOpensYesSavesItsClassesToo) {
    Store("Sales");
    Store("Other");
    Open("Sales.prj");
    // The Delete key in the tree removes the routine and changes the project.
    Press(Node(TProjectNodeKind::Routine, "Sales.MAC"), Qt::Key_Delete);
    EXPECT_EQ(Node(TProjectNodeKind::Routine, "Sales.MAC"), nullptr);
    EXPECT_TRUE(form->Projects().GetProject()->Modified);

    // The deleted routine made the project modified, so Close asks, and this is the reply.
    dialogs.answers = {TModalResult::mrYes};
    Run(TCommandId::ProjectClose);
    EXPECT_EQ(form->Projects().GetProject(), nullptr);
    // The list grows over the whole test. Being empty here shows that Close asked for no class
    // saves, and that the names found later come from opening the other project.
    EXPECT_TRUE(Window().savedClasses.empty());
    // Store wrote one routine, so zero in the reloaded copy proves that the deletion reached the
    // server.
    EXPECT_EQ(Stored("Sales")->Routines.Count(), 0);
    EXPECT_FALSE(form->pcClasses->isTabVisible(form->pcClasses->indexOf(form->LeftPage(TLeftPage::Project))));
    // With the Project tab hidden again, both sides fall back together: the left side to Classes
    // and the editor side to the basic class page.
    EXPECT_EQ(form->pcClasses->currentWidget(), form->LeftPage(TLeftPage::Classes));
    EXPECT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::ClassBasic));
    EXPECT_FALSE(Enabled(TCommandId::ProjectClose));
    EXPECT_FALSE(Page().pmiCurrentProject->isEnabled());

    Open("Sales.prj");
    // Removing the global modifies the project again; without a change, opening the other project
    // would have nothing to ask about.
    Press(Node(TProjectNodeKind::Global, "^Sales"), Qt::Key_Delete);
    dialogs.answers = {TModalResult::mrYes};
    Open("Other.prj");
    // Both classes are requested in project order, the one in a folder as well as the one at the
    // top.
    EXPECT_EQ(Window().savedClasses, (std::vector<std::string>{"User.DemoForm", "User.Person"}));
    EXPECT_EQ(Stored("Sales")->Globals.Count(), 0);
    EXPECT_EQ(form->Projects().GetProject()->Name, "Other");
}

TEST_F(DemoProjectPage, TheOpenProjectIsNotDeletedButOneDifferingInCaseIs) {
    Store("Sales");
    // The server keeps names that differ only in case as two separate entries, so this does not
    // overwrite the first project.
    Store("sales");
    Open("Sales.prj");
    window.names = {"Sales.prj"};
    Run(TCommandId::ProjectDelete);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "Can not delete project 'Sales'. It is opened in editor.\r\nClose project "
              "and try to delete it again.");
    // $d gives "0" for a node that has neither a value nor anything below it, so any other result
    // means the project is still stored.
    EXPECT_NE(dm->CC.GetValue("$d(^TarvProject(\"Sales\"))"), "0");

    window.names = {"sales.prj"};
    Run(TCommandId::ProjectDelete);
    // `shown` still holds the earlier refusal, so an unchanged count means that this deletion
    // brought up no message.
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dm->CC.GetValue("$d(^TarvProject(\"sales\"))"), "0");
    // The open project must survive the deletion of its near namesake.
    EXPECT_NE(dm->CC.GetValue("$d(^TarvProject(\"Sales\"))"), "0");
}

TEST_F(DemoProjectPage, FoldersAreMadeRenamedAndDraggedInTheTree) {
    Run(TCommandId::ProjectNew);
    TProjectNode* classes = Node(TProjectNodeKind::ClassesFolder);
    Page().SelectNode(classes);
    window.names = {"User.DemoForm.cls"};
    // The handler is called directly, and the dialog inside it takes the queued name. The ".cls"
    // is dropped, giving the caption "User.DemoForm".
    Page().pmiAddClassClick();
    TProjectNode* demo = Node(TProjectNodeKind::Class, "User.DemoForm");
    ASSERT_NE(demo, nullptr);

    // A new folder under Classes, renamed in place; a second one cannot take a sibling's name.
    Page().SelectNode(classes);
    Page().pmiNewFolderClick();
    TProjectNode* folder = Node(TProjectNodeKind::ClassFolder, "New Folder 1");
    ASSERT_NE(folder, nullptr);
    // Setting the item's text stands for the user finishing an in-place edit; the node behind the
    // item then takes over the caption.
    Page().ItemOf(folder)->setText(0, "Forms");
    QApplication::processEvents();
    EXPECT_EQ(folder->Caption, "Forms");
    Page().SelectNode(classes);
    Page().pmiNewFolderClick();
    // The first folder is called Forms by now, so "New Folder 1" is free again and the second
    // folder gets the same generated name.
    TProjectNode* second = Node(TProjectNodeKind::ClassFolder, "New Folder 1");
    ASSERT_NE(second, nullptr);
    // Classes was selected again before this folder was made, so the two are siblings, which is
    // what makes the name clash.
    Page().ItemOf(second)->setText(0, "Forms");
    QApplication::processEvents();
    EXPECT_EQ(second->Caption, "New Folder 1");
    // The refused name is gone from the view as well: the item shows the old caption again, not
    // the text that was typed. Folders stand before classes.
    EXPECT_EQ(Text(Page().ItemOf(classes)), "Classes(Forms New Folder 1 User.DemoForm)");

    // Dragging: the class into the folder; a folder onto its own parent is refused.
    EXPECT_FALSE(Page().treeProjectDragOver(folder, classes));
    // DragOver answers whether a drop is allowed and DragDrop carries it out, so the answer is
    // asserted before the drop is made.
    ASSERT_TRUE(Page().treeProjectDragOver(demo, folder));
    Page().treeProjectDragDrop(demo, folder);
    // The drop has to change the folder stored with the class item, not just the tree, or the move
    // would be lost on saving.
    EXPECT_EQ(form->Projects().GetProject()->FindClassItem("User.DemoForm")->Folder, "Forms");
    EXPECT_EQ(Text(Page().ItemOf(classes)), "Classes(Forms(User.DemoForm) New Folder 1)");
    // The same node is moved and stays selected, so pointers to it hold across the drop.
    EXPECT_EQ(Page().SelectedNode(), demo);

    // A folder holding a class stays; an empty one goes.
    Page().SelectNode(folder);
    // The folder now holds User.DemoForm. As the handler is called directly, its error reaches the
    // test instead of a message box.
    EXPECT_THROW(Page().pmiDeleteFolderClick(), ETarvelUserError);
    Page().SelectNode(second);
    Page().pmiDeleteFolderClick();
    EXPECT_EQ(Node(TProjectNodeKind::ClassFolder, "New Folder 1"), nullptr);
    // Its parent is selected in its place.
    EXPECT_EQ(Page().SelectedNode(), classes);
}

TEST_F(DemoProjectPage, InsertOnAFolderAddsItsKindOfItem) {
    dm->CC.Execute("s ^PrjGlob(1)=1");
    Run(TCommandId::ProjectNew);
    window.names = {"PrjGlob.glb"};
    Press(Node(TProjectNodeKind::GlobalsFolder), Qt::Key_Insert);
    // The file name "PrjGlob.glb" becomes the global "^PrjGlob": the extension goes and the caret
    // is added.
    EXPECT_NE(Node(TProjectNodeKind::Global, "^PrjGlob"), nullptr);
    ASSERT_EQ(Page().listGlobals->count(), 1);
    EXPECT_EQ(Page().listGlobals->item(0)->text(), "^PrjGlob");
    // The project node offers nothing new.
    Press(Node(TProjectNodeKind::Project), Qt::Key_Insert);
    EXPECT_TRUE(window.names.empty());
}

TEST_F(DemoProjectPage, SaveAsStoresTheProjectUnderTheChosenNameWithoutItsExtension) {
    // Without a project Save As asks nothing.
    bool asked = false;
    // SaveAs gets the new name through a callback. With no project open it must return before
    // calling it, so the name offered here goes unused.
    Page().SaveAs([&](const TSaveAsOffer&) {
        asked = true;
        return std::string("Other.prj");
    });
    EXPECT_FALSE(asked);

    Store("Sales");
    Open("Sales.prj");
    // Save As is a command shared with other documents, so the test first makes sure that the
    // Project page is the one shown.
    ASSERT_EQ(form->LeftPageShown(), TLeftPage::Project);
    // Opening the project ran a dialog of its own, whose entry must go before the offers are
    // compared as a whole list.
    window.offered.clear();
    window.names = {"Store.PRJ"};
    ASSERT_TRUE(form->CommandRegistry().RunHandler(TCommandId::SaveAs));
    // The dialog starts with the current name and a lower-case ".prj", although the answer given
    // has ".PRJ".
    EXPECT_EQ(window.offered, (std::vector<std::string>{"Sales.prj"}));
    EXPECT_EQ(form->Projects().GetProject()->Name, "Store");
    EXPECT_EQ(Tree().substr(0, 6), "Store(");
    EXPECT_EQ(Stored("Store")->Routines.GetItem(0).Name, "Sales.MAC");
    EXPECT_NE(dm->CC.GetValue("$d(^TarvProject(\"Sales\"))"), "0") << "the first stays";

    // A cancelled dialog keeps the name.
    window.names.clear();
    // The handler returns true even though the dialog is cancelled: the command was dealt with,
    // and nothing was renamed.
    ASSERT_TRUE(form->CommandRegistry().RunHandler(TCommandId::SaveAs));
    EXPECT_EQ(form->Projects().GetProject()->Name, "Store");
}

TEST_F(DemoProjectPage, TheSelectedClassOrRoutineIsTheDocumentAndCompileTakesTheFormClasses) {
    // Notes each request instead of compiling, so the log shows which of the three calls was made
    // and with which names.
    struct Compiler : TDocumentCompiler {
        void CompileCurrentClass() override { log.push_back("current class"); }
        bool CompileClasses(const std::vector<std::string>& names) override {
            std::string line = "classes";
            for (const std::string& name : names)
                line += " " + name;
            log.push_back(line);
            return true;
        }
        void CompileShownDocument(TDocumentPage&) override { log.push_back("shown document"); }
        std::vector<std::string> log;
    } compiler;
    // A try block is used because the message text matters, not just the type. If nothing is
    // thrown, ADD_FAILURE records that and the test goes on.
    try {
        Page().Compile(compiler);
        ADD_FAILURE() << "no project is open";
    } catch (const ETarvelUserError& e) {
        EXPECT_STREQ(e.what(), "No active project!");
    }
    EXPECT_TRUE(compiler.log.empty());

    Store("Sales");
    Open("Sales.prj");
    // A class and a routine count as documents; a global and a folder do not, and for them
    // SelectedDocument returns false.
    const struct {
        TProjectNodeKind kind;
        const char* caption;
        TDocumentType type; // None: no document selected
    } cases[] = {
        {TProjectNodeKind::Class, "User.Person", TDocumentType::Class},
        {TProjectNodeKind::Routine, "Sales.MAC", TDocumentType::Macro},
        {TProjectNodeKind::Global, "^Sales", TDocumentType::None},
        {TProjectNodeKind::ClassesFolder, "", TDocumentType::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        ASSERT_NE(Node(c.kind, c.caption), nullptr);
        Page().SelectNode(Node(c.kind, c.caption));
        std::string name;
        TDocumentType type = TDocumentType::None;
        EXPECT_EQ(Page().SelectedDocument(name, type), c.type != TDocumentType::None);
        // Name and type are checked only after a true result; on false nothing is expected of
        // them.
        if (c.type != TDocumentType::None) {
            EXPECT_EQ(name, c.caption);
            EXPECT_EQ(type, c.type);
        }
    }

    Page().Compile(compiler);
    // The Classes folder, the last case, is still selected. Of the two stored classes only
    // User.DemoForm is passed on, and as the log is compared whole, neither of the other calls was
    // made.
    EXPECT_EQ(compiler.log, std::vector<std::string>{"classes User.DemoForm"});
}

TEST_F(DemoProjectPage, AClassItemTheClassTreeDoesNotHoldIsNotFoundAndThePageStays) {
    Store("Sales");
    Open("Sales.PRJ");
    ASSERT_EQ(form->pcClasses->currentWidget(), form->LeftPage(TLeftPage::Project));
    // The case depends on this gap: the project lists User.Person, but the class tree has no node
    // for it.
    ASSERT_EQ(form->ClassEditor().Explorer().ClassNode("User.Person"), nullptr);
    try {
        Page().treeProjectDblClick(Node(TProjectNodeKind::Class, "User.Person"));
        ADD_FAILURE() << "no error";
    } catch (const ETarvelUserError& e) {
        EXPECT_EQ(std::string(e.what()), "Class 'User.Person' not found");
    }
    // The error must come before any switch to the Classes page, so the user stays where the
    // double click was made.
    EXPECT_EQ(form->pcClasses->currentWidget(), form->LeftPage(TLeftPage::Project));
}

TEST_F(DemoProjectPage, EachLeftPageShowsItsEditorPagesAndClassesReturnsToItsLastPage) {
    QTabBar* bar = form->pcClasses->tabBar();
    auto click = [&](QWidget* page) {
        const int index = form->pcClasses->indexOf(page);
        // A hidden tab has a null rectangle, so its centre would not be a point on the tab. The
        // tab has to be visible before its position is asked for.
        form->pcClasses->setTabVisible(index, true);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QApplication::processEvents();
    };
    QWidget* classPage = form->PlacedEditorPage(TEditorTab::ClassBasic);
    ASSERT_EQ(form->PC->currentWidget(), classPage);
    click(form->LeftPage(TLeftPage::Routines));
    EXPECT_EQ(form->pcClasses->currentWidget(), form->LeftPage(TLeftPage::Routines));
    // Leaving Classes stores the editor page that was in front, which is the page shown again on
    // the return.
    EXPECT_EQ(form->FLastClassPage, classPage);
    EXPECT_EQ(form->PC->currentWidget(), form->EditorPage(TEditorPage::RoutinesView));
    // The routine list has entries after the click alone; the test does nothing else to fill it.
    EXPECT_GT(form->RoutineEditors().RoutinesListView->count(), 0);

    click(form->LeftPage(TLeftPage::Classes));
    EXPECT_EQ(form->PC->currentWidget(), classPage);
    // The editor page belonging to Routines must leave the tabs again, not just lose the front
    // place.
    EXPECT_EQ(Tabs().find("View Routines"), std::string::npos) << Tabs();
}

TEST_F(DemoProjectPage, TheDeleteCommandRemovesTheSelectedItemPictureOrLocale) {
    Run(TCommandId::ProjectNew);
    TProjectManager& projects = form->Projects();
    Page().SelectNode(Node(TProjectNodeKind::ClassesFolder));
    window.names = {"User.DemoForm.cls"};
    Page().pmiAddClassClick();
    // A tiny bitmap is encoded in memory, so the project gets real picture bytes without a file on
    // disk.
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "BMP"));
    projects.AddPicture("logo.bmp", bytes.toStdString());
    projects.NewLocale("en");
    // The second locale is not deleted, which shows that removing "en" takes that table alone.
    projects.NewLocale("de");
    const TTarvelProject& p = *projects.GetProject();

    // Nothing to remove on the project node.
    Page().SelectNode(Node(TProjectNodeKind::Project));
    const std::string before = Tree();
    // Run asserts that the command is enabled, so on the project node Delete can be run and simply
    // changes nothing.
    Run(TCommandId::Delete);
    EXPECT_EQ(Tree(), before);

    struct Case {
        TProjectNodeKind kind;
        const char* caption;
    };
    for (const Case& c :
         {Case{TProjectNodeKind::Image, "logo.bmp"}, Case{TProjectNodeKind::StringTable, "en"},
          Case{TProjectNodeKind::Class, "User.DemoForm"}}) {
        SCOPED_TRACE(c.caption);
        Page().SelectNode(Node(c.kind, c.caption));
        // Work queued by the new selection is finished first, because Run looks at the enabled
        // state straight away.
        QApplication::processEvents();
        Run(TCommandId::Delete);
        EXPECT_EQ(Node(c.kind, c.caption), nullptr);
    }
    EXPECT_EQ(p.IndexOfImage("logo.bmp"), -1);
    EXPECT_EQ(p.IndexOfStringTable("en"), -1);
    // With "en" gone, "de" is the one table left and so has index 0.
    EXPECT_EQ(p.IndexOfStringTable("de"), 0);
    EXPECT_EQ(p.IndexOfClass("User.DemoForm"), -1);
    EXPECT_EQ(Tree(),
              "New project(Classes Images Icons StringTables(de) Includes Routines Globals CSP pages)");
}

TEST_F(DemoProjectPage, ALockedProjectTurnsItsPageReadOnlyThroughTheLifeCycle) {
    Run(TCommandId::ProjectNew);
    TLifeCycle& life = form->LifeCycle();
    // The name and type must match the open project, since the lock is recorded by them and the
    // page shows the state of the current object.
    life.MarkObjectLocked("New project", TDocumentType::Project, 1);
    EXPECT_TRUE(life.IsCurrentObjectLocked());
    EXPECT_TRUE(form->ProjectOptions().edtTitle->isReadOnly());
    EXPECT_FALSE(Page().pmiAddClass->isEnabled());

    // Coming back to the tab puts the lock state on the page again.
    form->ProjectOptions().SetProjectReadOnly(false);
    // Read-only was just switched off on the page itself while the lock stayed in force, so only
    // the return to the tab can bring it back.
    form->ActivateLeftPage(TLeftPage::Classes);
    form->ActivateLeftPage(TLeftPage::Project);
    EXPECT_TRUE(form->ProjectOptions().edtTitle->isReadOnly());

    life.MarkObjectUnlocked("New project", TDocumentType::Project);
    // Unlocking takes effect at once, with no change of tab in between.
    EXPECT_FALSE(form->ProjectOptions().edtTitle->isReadOnly());
    EXPECT_TRUE(Page().pmiAddClass->isEnabled());
}
