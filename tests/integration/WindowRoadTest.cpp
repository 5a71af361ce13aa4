// The main window walked as a new user walks it, offscreen against the emulator's demo namespace,
// with keys and the mouse: the type boxes and the question on leaving a page, deleting a member
// from the tree's pop-up, the inspector's values and its double click on an event, the start-up's
// connection dialog, the output window across pages, the tree's rows while classes load behind
// the user's back, the page tabs by keys and the method page's tab order. Each step asserts the
// model and what reached the server.

#include "classeditor/ClassExplorer.h"
#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/ClassPagesForm.h"
#include "classeditor/ui/ClassTreeView.h"
#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "codeeditor/ui/CodeEditor.h"
#include "designer/FormDesigner.h"
#include "designer/InspectorModel.h"
#include "designer/ui/DesignSurface.h"
#include "designer/ui/DesignerFeature.h"
#include "designer/ui/ObjectInspector.h"
#include "frame/CommandRegistry.h"
#include "frame/ui/LookUpComboBox.h"
#include "integration/DemoWindow.h"
#include "mainwindow/ui/StartupDialog.h"
#include "platform/CodePage.h"
#include "serverlink/ui/ConnectForm.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

using namespace fenrik;
using namespace fenrik::test;

namespace {

using K = TClassNodeKind;

class WindowRoad : public DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    std::string Transcript() const {
        std::ifstream in(dir.filePath(QStringLiteral("transcript.txt")).toStdString());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    TClassTreeView* Tree() const { return form->ClassEditor().ClassTree; }
    QRect NodeRect(TClassTreeNode* node) {
        const QModelIndex index = static_cast<TClassTreeModel*>(Tree()->model())->IndexOf(node);
        Tree()->scrollTo(index);
        return Tree()->visualRect(index);
    }
    // The right button on a node: it is selected (leaving the page first) and the pop-up opens.
    void RightClick(TClassTreeNode* node) {
        const QPoint at = NodeRect(node).center();
        QTest::mousePress(Tree()->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(Tree()->viewport(), Qt::RightButton, {}, at);
        QApplication::processEvents();
    }
    QMenu* Popup() const { return form->ClassEditor().PopupMenu2; }
    void ClosePopup() {
        if (Popup()->isVisible())
            QTest::keyClick(Popup(), Qt::Key_Escape);
        QApplication::processEvents();
    }
    void ChoosePopupItem(QAction* item) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return Popup()->isVisible(); }, 5000));
        QTest::mouseClick(Popup(), Qt::LeftButton, {}, Popup()->actionGeometry(item).center());
        QApplication::processEvents();
    }
    void Save() {
        Tree()->setFocus();
        QTest::keyClick(Tree(), Qt::Key_F2, Qt::ControlModifier);
        QApplication::processEvents();
    }
    void TypeInto(TLookUpComboBox* combo, const char* text) {
        combo->lineEdit()->setFocus();
        QApplication::processEvents();
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), text);
    }
    TCacheClass& DemoForm() { return *Explorer().FindRegisteredClass("User.DemoForm"); }
    std::unique_ptr<TCacheClass> Reread() {
        auto cls = std::make_unique<TCacheClass>();
        cls->SetClassName("User.DemoForm");
        classmodel::TClassServer(dm->CC, *cls).Load(false);
        return cls;
    }
    // The property page waits for its type class before it lists the parameters.
    void WaitForParameters() {
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return form->ClassPages().ParamsView->topLevelItemCount() > 0; }, 20000));
    }
};

// Item: the type boxes. A class name typed and the class node right-clicked: the question comes,
// Yes applies what the box holds, never its delimiter row, and the save sends no delimiter.
TEST_F(WindowRoad, TheTypeBoxesNeverTakeTheirDelimiterAndThePageQuestionComesOnlyAfterAnEdit) {
    TClassPagesForm& pages = form->ClassPages();
    const std::string delimiter = FromQString(pages.TypeCombo->Delimiter());
    TClassTreeNode* classNode = Node(K::Class, "User.DemoForm", "User.DemoForm");

    Click(Node(K::Property, "User.DemoForm", "Edit1"));
    WaitForParameters();
    ASSERT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::PropertyBasic));
    TypeInto(pages.TypeCombo, "Zeta.Typed"); // no class begins so
    EXPECT_TRUE(pages.PageModified());
    dialogs.answers.push_back(TModalResult::mrYes);
    RightClick(classNode);
    ClosePopup();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    dialogs.shown.clear();
    const TCacheProperty* edit = DemoForm().FindProperty("Edit1");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Type.find(delimiter), std::string::npos) << edit->Type;
    EXPECT_FALSE(edit->Type.empty());
    // The box completes what is typed: the control's own type again, for the save below.
    Click(Node(K::Property, "User.DemoForm", "Edit1"));
    TypeInto(pages.TypeCombo, "%Library.TMEd");
    dialogs.answers.push_back(TModalResult::mrYes);
    Click(Node(K::Property, "User.DemoForm", "Button1"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    dialogs.shown.clear();
    EXPECT_EQ(edit->Type, "%Library.TMEdit");

    Click(Node(K::Method, "User.DemoForm", "Button1Click"));
    ASSERT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::MethodBasic));
    TypeInto(pages.ReturnTypeCombo, "Zeta.Typed");
    dialogs.answers.push_back(TModalResult::mrYes);
    RightClick(classNode);
    ClosePopup();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    dialogs.shown.clear();
    const TCacheMethod* click = DemoForm().FindMethod("Button1Click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->ReturnType, "Zeta.Typed"); // the return type keeps what is typed

    // Tabbing through a method page edits nothing: no question on leaving it.
    Click(Node(K::Method, "User.DemoForm", "Button1Click"));
    ASSERT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::MethodBasic));
    pages.MNameEdit->setFocus();
    for (int i = 0; i < 14; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(pages.PageModified());
    Click(Node(K::Property, "User.DemoForm", "Label1"));
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    EXPECT_EQ(click->ReturnType, "Zeta.Typed");

    Save();
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    EXPECT_FALSE(DemoForm().Modified);
    EXPECT_EQ(Transcript().find(delimiter), std::string::npos);
    const auto back = Reread();
    ASSERT_NE(back->FindProperty("Edit1"), nullptr);
    EXPECT_EQ(back->FindProperty("Edit1")->Type, "%Library.TMEdit");
    EXPECT_EQ(back->FindMethod("Button1Click")->ReturnType, "Zeta.Typed");
}

// Item: deleting a property from the tree's pop-up. The selection moves to the next property of
// the class, on its page; the class being edited stays the current class.
TEST_F(WindowRoad, DeletingAMemberFromThePopupSelectsItsNeighbourOnItsPage) {
    TClassEditor& editor = form->ClassEditor();
    Click(Node(K::Property, "User.DemoForm", "Edit1"));
    WaitForParameters();
    RightClick(Node(K::Property, "User.DemoForm", "Edit1"));
    dialogs.answers.push_back(TModalResult::mrYes);
    ChoosePopupItem(editor.Delete3);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown.front().text, "Are you sure you want to delete property \"Edit1\"?");
    dialogs.shown.clear();
    EXPECT_EQ(DemoForm().FindProperty("Edit1"), nullptr);
    EXPECT_EQ(Node(K::Property, "User.DemoForm", "Edit1"), nullptr);
    TClassTreeNode* label = Node(K::Property, "User.DemoForm", "Label1");
    EXPECT_EQ(Explorer().ClassTree().Selected(), label);
    EXPECT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::PropertyBasic));
    EXPECT_EQ(form->ClassPages().PNameEdit->text(), "Label1");
    EXPECT_EQ(form->CurrentClassName(), "User.DemoForm");
    EXPECT_EQ(form->pcClasses->currentWidget(), form->LeftPage(TLeftPage::Classes));

    // The last one goes: its folder is selected, with its list page.
    RightClick(label);
    dialogs.answers.push_back(TModalResult::mrYes);
    ChoosePopupItem(editor.Delete3);
    EXPECT_EQ(Explorer().ClassTree().Selected(), Node(K::Properties, "User.DemoForm", "Properties"));
    EXPECT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::Properties));
    EXPECT_EQ(form->CurrentClassName(), "User.DemoForm");
    EXPECT_TRUE(dialogs.shown.size() == 1u) << dialogs.shown.size();
}

// Items: the inspector. The form's values as the design has them where it stores none, the name
// column as wide as the names when the left side is dragged wider, a click on a value that keeps
// the grid as it was, and a double click on an event's value cell that makes its handler.
TEST_F(WindowRoad, TheInspectorShowsTheDesignsValuesAndItsEventCellsMakeHandlers) {
    TDesignerFeature& designer = form->Designer();
    TFormDesigner& design = designer.Hosting().Designer();
    TObjectInspector& inspector = *designer.FInspector;
    QTreeView* grid = inspector.FInspector;
    QTabBar* pages = form->PC->tabBar();
    QTest::mouseClick(pages, Qt::LeftButton, {},
                      pages->tabRect(form->PC->indexOf(form->EditorPage(TEditorPage::Design))).center());
    ASSERT_EQ(form->PC->currentWidget(), form->EditorPage(TEditorPage::Design));
    ASSERT_EQ(form->pcClasses->currentWidget(), form->LeftPage(TLeftPage::ObjectInspector));
    // The form itself: a click on its client area away from the controls.
    TDesignSurface* surface = designer.DesignSurface;
    const TDesignRect client = design.ClientRect(design.Root());
    QTest::mouseClick(surface, Qt::LeftButton, {},
                      surface->ClientOrigin() + QPoint(client.Width - 10, client.Height - 10));
    ASSERT_EQ(design.Selection(), std::vector<TDesignObject*>{design.Root()});

    TInspectorModel& model = inspector.Model();
    auto value = [&](const char* path) { return model.ValueText(model.FindPath(path)); };
    EXPECT_EQ(value("ClientWidth"), std::to_string(client.Width));
    EXPECT_EQ(value("ClientHeight"), std::to_string(client.Height));
    EXPECT_NE(value("ClientWidth"), "0");
    EXPECT_EQ(value("Font.Name"), "MS Sans Serif");
    EXPECT_EQ(value("Font.Height"), "-11");
    EXPECT_EQ(value("Font.Color"), "clWindowText");

    // The left side dragged wider in a wide window: the names show whole.
    form->resize(1200, 900);
    QApplication::processEvents();
    auto* sides = qobject_cast<QSplitter*>(form->pcClasses->parentWidget());
    ASSERT_NE(sides, nullptr);
    QWidget* handle = sides->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(250, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(250, 0));
    QApplication::processEvents();
    ASSERT_GT(form->pcClasses->width(), 400);
    const int widest = grid->fontMetrics().horizontalAdvance(QStringLiteral("AlphaBlendValue"));
    EXPECT_GT(grid->columnWidth(0), widest + grid->indentation());
    EXPECT_LT(grid->columnWidth(0), grid->viewport()->width());

    // A click on a value: the grid keeps its indentation and its expand arrows.
    const QModelIndex font = model.FindPath("Font").siblingAtColumn(0);
    ASSERT_TRUE(font.isValid());
    grid->expand(font);
    const int indentation = grid->indentation();
    const QModelIndex caption = model.FindPath("Caption");
    grid->scrollTo(caption);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(caption).center());
    QApplication::processEvents();
    EXPECT_EQ(grid->indentation(), indentation);
    EXPECT_TRUE(grid->rootIsDecorated());
    EXPECT_TRUE(grid->isExpanded(model.FindPath("Font").siblingAtColumn(0)));
    EXPECT_GT(model.rowCount(model.FindPath("Font").siblingAtColumn(0)), 0);

    // Events: a double click on the value cell of OnDblClick makes the handler and shows it.
    QTabBar* tabs = inspector.tcObjectInspector;
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    const QModelIndex onDblClick = model.FindPath("OnDblClick");
    ASSERT_TRUE(onDblClick.isValid());
    grid->scrollTo(onDblClick);
    const QPoint cell = grid->visualRect(onDblClick).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QApplication::processEvents();
    // The click opened the cell's editor: the double click lands on what is under the mouse now.
    QWidget* under = grid->viewport()->childAt(cell);
    ASSERT_NE(under, nullptr);
    QTest::mouseDClick(under, Qt::LeftButton, {}, under->mapFrom(grid->viewport(), cell));
    QApplication::processEvents();
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    const TDesignValue* bound = design.Root()->Value("OnDblClick");
    ASSERT_NE(bound, nullptr);
    EXPECT_NE(DemoForm().FindMethod(bound->Text), nullptr) << bound->Text;
    EXPECT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::MethodCode));
    EXPECT_NE(Node(K::Method, "User.DemoForm", bound->Text), nullptr);
}

// Item: the output window. It is away on the Design page only; every other page shows it, also
// after the steps that pass the Design page on their way (a class node from a method's Code page,
// New method from the pop-up, Refresh answered No).
TEST_F(WindowRoad, TheOutputWindowIsAwayOnTheDesignPageOnly) {
    QTabBar* pages = form->PC->tabBar();
    auto tab = [&](QWidget* page) {
        QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(form->PC->indexOf(page)).center());
        QApplication::processEvents();
    };
    ASSERT_TRUE(form->OutputWindowShown());
    Click(Node(K::Method, "User.DemoForm", "Button1Click"));
    tab(form->PlacedEditorPage(TEditorTab::MethodCode));
    ASSERT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::MethodCode));
    EXPECT_TRUE(form->OutputWindowShown());
    Click(Node(K::Class, "User.DemoForm", "User.DemoForm"));
    EXPECT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::ClassBasic));
    EXPECT_TRUE(form->OutputWindowShown());

    RightClick(Node(K::Class, "User.DemoForm", "User.DemoForm"));
    ChoosePopupItem(form->ClassEditor().NewMethod2);
    ASSERT_NE(Node(K::Method, "User.DemoForm", "NewMethod1"), nullptr);
    EXPECT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::MethodBasic));
    EXPECT_TRUE(form->OutputWindowShown());

    tab(form->EditorPage(TEditorPage::Design));
    EXPECT_FALSE(form->OutputWindowShown());
    tab(form->PlacedEditorPage(TEditorTab::MethodBasic));
    EXPECT_TRUE(form->OutputWindowShown());

    // Refresh of the changed class, answered No: read again from the server, on its class page.
    dialogs.answers.push_back(TModalResult::mrNo);
    Tree()->setFocus();
    QTest::keyClick(Tree(), Qt::Key_F5);
    QApplication::processEvents();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown.front().text,
              "Class 'User.DemoForm' was changed. Do\r\nyou want to save changes?");
    EXPECT_EQ(DemoForm().FindMethod("NewMethod1"), nullptr);
    EXPECT_FALSE(DemoForm().Modified);
    EXPECT_NE(form->PC->currentWidget(), form->EditorPage(TEditorPage::Design));
    EXPECT_TRUE(form->OutputWindowShown());
}

// Item: the class tree's rows. Selecting a new property reads its type class from the server; the
// rows stay where they are under the mouse. A designer undo leaves the class's members, those the
// save generated among them, in the tree's order with their pictures.
TEST_F(WindowRoad, TheTreesRowsStayPutAndItsMembersSorted) {
    TClassTreeNode* classNode = Node(K::Class, "User.DemoForm", "User.DemoForm");
    RightClick(classNode);
    ChoosePopupItem(form->ClassEditor().NewProperty2);
    TClassTreeNode* added = Node(K::Property, "User.DemoForm", "NewProperty1");
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(Explorer().ClassTree().Selected(), added);
    WaitForParameters(); // its type, %Library.String, is read now
    ASSERT_NE(Explorer().FindRegisteredClass("%Library.String"), nullptr);
    // A property whose type class is in no one's tree yet: selecting it reads that class, and the
    // rows stay where they are under the mouse.
    ASSERT_EQ(Explorer().FindRegisteredClass("User.Person"), nullptr);
    DemoForm().FindProperty("Label1")->Type = "User.Person";
    TClassTreeNode* label = Node(K::Property, "User.DemoForm", "Label1");
    const QRect labelRow = NodeRect(label);
    const QRect addedRow = NodeRect(added);
    const int roots = Explorer().ClassTree().RootCount();
    Click(label);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const TCacheClass* person = Explorer().FindRegisteredClass("User.Person");
            return person && person->FullyLoaded;
        },
        20000));
    EXPECT_EQ(Explorer().ClassTree().RootCount(), roots);
    EXPECT_EQ(NodeRect(label), labelRow);
    EXPECT_EQ(NodeRect(added), addedRow);
    // A click lands where the user aims.
    Click(added);
    EXPECT_EQ(Explorer().ClassTree().Selected(), added);
    DemoForm().FindProperty("Label1")->Type = "%Library.TMLabel";

    // Saved, the class holds the generator's members too; then a control deleted on the design and
    // the deletion undone.
    Save();
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    ASSERT_NE(DemoForm().FindMethod("Initialization"), nullptr);
    Click(Node(K::Class, "User.DemoForm", "User.DemoForm"));
    QTabBar* pages = form->PC->tabBar();
    QTest::mouseClick(pages, Qt::LeftButton, {},
                      pages->tabRect(form->PC->indexOf(form->EditorPage(TEditorPage::Design))).center());
    ASSERT_EQ(form->PC->currentWidget(), form->EditorPage(TEditorPage::Design));
    TDesignerFeature& designer = form->Designer();
    TFormDesigner& design = designer.Hosting().Designer();
    TDesignSurface* surface = designer.DesignSurface;
    QTest::mouseClick(surface, Qt::LeftButton, {},
                      surface->WidgetRect(design.FindObject("Button1")).center());
    ASSERT_EQ(design.Selection(), std::vector<TDesignObject*>{design.FindObject("Button1")});
    QTest::keyClick(surface, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(design.FindObject("Button1"), nullptr);
    ASSERT_EQ(Node(K::Property, "User.DemoForm", "Button1"), nullptr);
    QTest::keyClick(surface, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_NE(design.FindObject("Button1"), nullptr);
    ASSERT_NE(Node(K::Property, "User.DemoForm", "Button1"), nullptr);
    EXPECT_NE(Node(K::Method, "User.DemoForm", "Initialization"), nullptr);
    classNode = Node(K::Class, "User.DemoForm", "User.DemoForm");
    for (int f = 0; f < classNode->Count(); ++f) {
        const TClassTreeNode* folder = classNode->Child(f);
        QStringList captions;
        for (int i = 0; i < folder->Count(); ++i) {
            captions << ToQString(folder->Child(i)->Text());
            EXPECT_FALSE(ClassTreeIcon(folder->Child(i)->ImageIndex()).isNull()) << folder->Child(i)->Text();
        }
        QStringList sorted = captions;
        std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        EXPECT_EQ(captions, sorted) << folder->Text();
    }
}

// Item: the editor page tabs by keys. The left page follows the page shown, whatever the order;
// the class tree keeps its nodes.
TEST_F(WindowRoad, PageTabsByKeysKeepTheLeftPageAndTheTree) {
    QTabBar* pages = form->PC->tabBar();
    ASSERT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::ClassBasic));
    pages->setFocus();
    QApplication::processEvents();
    auto press = [&](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QApplication::processEvents();
    };
    auto check = [&](QWidget* page, QWidget* left) {
        EXPECT_EQ(form->PC->currentWidget(), page);
        EXPECT_TRUE(form->PC->isTabVisible(form->PC->currentIndex()));
        EXPECT_EQ(form->pcClasses->currentWidget(), left);
        EXPECT_EQ(Explorer().ClassTree().RootCount(), 1);
        EXPECT_EQ(Tree()->model()->rowCount(), 1);
    };
    press(Qt::Key_Right);
    check(form->EditorPage(TEditorPage::Design), form->LeftPage(TLeftPage::ObjectInspector));
    press(Qt::Key_Down);
    check(form->EditorPage(TEditorPage::Design), form->LeftPage(TLeftPage::ObjectInspector));
    press(Qt::Key_Right); // the last tab shown: nothing further
    check(form->EditorPage(TEditorPage::Design), form->LeftPage(TLeftPage::ObjectInspector));
    press(Qt::Key_Left);
    check(form->PlacedEditorPage(TEditorTab::ClassBasic), form->LeftPage(TLeftPage::Classes));
    press(Qt::Key_Right);
    press(Qt::Key_Left);
    check(form->PlacedEditorPage(TEditorTab::ClassBasic), form->LeftPage(TLeftPage::Classes));
    // The tree shows its rows and takes clicks.
    EXPECT_TRUE(
        Tree()
            ->visualRect(
                static_cast<TClassTreeModel*>(Tree()->model())->IndexOf(Explorer().ClassTree().First()))
            .isValid());
    Click(Node(K::Property, "User.DemoForm", "Edit1"));
    check(form->PlacedEditorPage(TEditorTab::PropertyBasic), form->LeftPage(TLeftPage::Classes));

    // The left page's tabs by keys: the right page follows.
    QTabBar* left = form->pcClasses->tabBar();
    left->setFocus();
    QApplication::processEvents();
    press(Qt::Key_Right);
    check(form->EditorPage(TEditorPage::Design), form->LeftPage(TLeftPage::ObjectInspector));
    press(Qt::Key_Left);
    EXPECT_EQ(form->pcClasses->currentWidget(), form->LeftPage(TLeftPage::Classes));
    EXPECT_NE(form->PC->currentWidget(), form->EditorPage(TEditorPage::Design));
    EXPECT_EQ(Explorer().ClassTree().RootCount(), 1);
}

// Item: the method page. Its extras panel, between the name and the return type, stays collapsed
// until a reconnect finds a later server, so "Class Method" shows once, in the keyword list; Tab
// goes from the name to the return type. The keyword the user sets there reaches the server.
TEST_F(WindowRoad, TheMethodPageShowsClassMethodOnceAndTabsToTheReturnType) {
    TClassPagesForm& pages = form->ClassPages();
    Click(Node(K::Method, "User.DemoForm", "Button1Click"));
    ASSERT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::MethodBasic));
    int shown = 0;
    for (QCheckBox* box : form->PlacedEditorPage(TEditorTab::MethodBasic)->findChildren<QCheckBox*>())
        shown += box->isVisibleTo(form->PlacedEditorPage(TEditorTab::MethodBasic)) &&
                 box->text() == "Class Method";
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(pages.ChecksLB->findItems("Class Method", Qt::MatchExactly).size(), 1);

    pages.MNameEdit->setFocus();
    QApplication::processEvents();
    // The type box's edit stands for the box.
    auto focused = [&]() -> QWidget* {
        QWidget* w = QApplication::focusWidget();
        return w == pages.ReturnTypeCombo->lineEdit() ? pages.ReturnTypeCombo : w;
    };
    std::vector<QWidget*> visited{focused()};
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(focused());
    }
    const std::vector<QWidget*> expected{pages.MNameEdit,  pages.ReturnTypeCombo,  pages.ParamsEdit,
                                         pages.CodeModeCB, pages.MDescriptionMemo, pages.ChecksLB};
    EXPECT_EQ(visited, expected);
    EXPECT_FALSE(pages.PageModified());

    // Space on the keyword list's "Class Method", Ctrl+S, then the save.
    QListWidgetItem* classMethod = pages.ChecksLB->findItems("Class Method", Qt::MatchExactly).front();
    pages.ChecksLB->setCurrentItem(classMethod);
    QTest::keyClick(pages.ChecksLB, Qt::Key_Space);
    ASSERT_EQ(classMethod->checkState(), Qt::Checked);
    QTest::keyClick(pages.ChecksLB, Qt::Key_S, Qt::ControlModifier);
    const TCacheMethod* m = DemoForm().FindMethod("Button1Click");
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->ClassMethodItem);
    EXPECT_TRUE(m->ClassMethod);
    Save();
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    EXPECT_TRUE(Reread()->FindMethod("Button1Click")->ClassMethod);
}

// Item: the start-up with a host and a port but no namespace. The dialog shows the values it was
// started with; what the user adds there (the namespace, the class name) connects, and the class
// name typed is the start class.
TEST(WindowRoadStart, TheConnectionDialogShowsTheSwitchesAndTakesTheTypedClassName) {
    TempHive hive;
    ScriptedDialogs dialogs;
    emu::EmulatorOptions options;
    options.seed = "demo";
    emu::Emulator emulator(options);
    emulator.Start();
    TConForm conForm;
    TConFormDialog dialog(conForm);
    const std::string port = std::to_string(emulator.Port());
    bool answered = false;
    QTimer::singleShot(0, [&] {
        ASSERT_EQ(QApplication::activeModalWidget(), &conForm);
        EXPECT_EQ(conForm.PageControl->currentWidget(), conForm.UserConnectPage);
        EXPECT_EQ(conForm.HostEdit->text(), "127.0.0.1");
        EXPECT_EQ(conForm.PortEdit->text(), ToQString(port));
        EXPECT_EQ(conForm.NamespaceEdit->text(), "");
        QTest::keyClicks(conForm.NamespaceEdit, "USER");
        QTest::keyClicks(conForm.ClassNameEdit, "User.DemoForm");
        answered = true;
        QTest::mouseClick(conForm.ConnectBtn, Qt::LeftButton);
    });
    auto dm = ConnectAtStartup(dialog, {"-h127.0.0.1", "-p" + port}, hive.hive.get());
    ASSERT_TRUE(answered);
    ASSERT_NE(dm, nullptr);
    EXPECT_TRUE(dm->CC.Active());
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    EXPECT_EQ(dm->CC.NameSpace(), "USER");
    EXPECT_EQ(dialog.Values().Host, "127.0.0.1");
    EXPECT_EQ(dialog.Values().ClassName, "User.DemoForm");
    EXPECT_EQ(WindowTitle(dialog.Values().Host, dm->CC.NameSpace(), dialog.Values().ClassName),
              "[127.0.0.1,USER] User.DemoForm");
}

} // namespace
