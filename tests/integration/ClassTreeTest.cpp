// The main window's class tree against the emulator's demo namespace, offscreen: the start class
// User.DemoForm is registered, selected and loaded once; its folders, member pages and list pages;
// a class registered on demand gets its node; the library's system classes stay out of the tree.

#include "classeditor/ClassExplorer.h"
#include "classeditor/Strings.h"
#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/ClassTreeView.h"
#include "emulator/Emulator.h"
#include "frame/ui/ErrorGuard.h"
#include "integration/DemoWindow.h"
#include "mainwindow/MainStrings.h"
#include "mainwindow/Startup.h"
#include "mainwindow/ui/Commands.h"
#include "mainwindow/ui/MainForm.h"
#include "serverlink/DataModule.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <fstream>
#include <sstream>

using namespace fenrik;
using namespace fenrik::test;

namespace {

using K = TClassNodeKind;

class DemoClassTree : public DemoWindowTest {};

TEST_F(DemoClassTree, StartClassIsSelectedAndLoadedWithItsMembers) {
    const TClassTree& tree = Explorer().ClassTree();
    ASSERT_EQ(tree.RootCount(), 1);
    TClassTreeNode* root = tree.First();
    EXPECT_EQ(root->Text(), "User.DemoForm");
    EXPECT_EQ(root->ImageIndex(), 0);
    EXPECT_EQ(tree.Selected(), root);
    EXPECT_EQ(form->CurrentClassName(), "User.DemoForm");
    std::string outline;
    for (const TClassTreeNode* n = root; n; n = TClassTree::Next(n))
        outline += n->Text() + "|";
    EXPECT_EQ(outline,
              "User.DemoForm|Methods|Button1Click|DesignDefinition|Properties|Button1|Edit1|Label1|");
    EXPECT_EQ(Tabs(), "Basic|Design|");
    EXPECT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::ClassBasic));
    EXPECT_TRUE(form->CommandWindowState().formClassCurrent);
    EXPECT_TRUE(dialogs.shown.empty());

    // Each kind shows the pages of its tag, and the Design tab.
    const struct {
        K kind;
        const char* caption;
        const char* tabs;
        QWidget* current;
    } kinds[] = {
        {K::Properties, text::kPropertiesFolder, "Properties|Design|",
         form->PlacedEditorPage(TEditorTab::Properties)},
        {K::Property, "Edit1", "Basic|Design|", form->PlacedEditorPage(TEditorTab::PropertyBasic)},
        {K::Method, "Button1Click", "Basic|Code|Design|", form->PlacedEditorPage(TEditorTab::MethodBasic)},
        {K::Methods, text::kMethodsFolder, "Methods|Design|", form->PlacedEditorPage(TEditorTab::Methods)},
        {K::Class, "User.DemoForm", "Basic|Design|", form->PlacedEditorPage(TEditorTab::ClassBasic)},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.caption);
        Click(Node(k.kind, "User.DemoForm", k.caption));
        EXPECT_EQ(tree.Selected(), Node(k.kind, "User.DemoForm", k.caption));
        EXPECT_EQ(Tabs(), k.tabs);
        EXPECT_EQ(form->PC->currentWidget(), k.current);
    }
    EXPECT_EQ(Loads("User.DemoForm"), 1);
}

TEST_F(DemoClassTree, PropertiesListShowsTypesAndOpensAMemberByDoubleClick) {
    Click(Node(K::Properties, "User.DemoForm", text::kPropertiesFolder));
    QTreeWidget* list = form->ClassEditor().PropsView;
    EXPECT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::Properties));
    ASSERT_EQ(list->topLevelItemCount(), 3);
    QTreeWidgetItem* edit = list->topLevelItem(1);
    EXPECT_EQ(edit->text(0), "Edit1");
    EXPECT_EQ(edit->text(1), "%Library.TMEdit");
    EXPECT_EQ(list->headerItem()->text(0), "Name");
    EXPECT_EQ(list->headerItem()->text(1), "Summary");

    const QRect rect = list->visualItemRect(edit);
    ASSERT_TRUE(rect.isValid());
    // A double click: the second press comes as a double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(Explorer().ClassTree().Selected(), Node(K::Property, "User.DemoForm", "Edit1"));
    EXPECT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::PropertyBasic));
    EXPECT_EQ(Loads("User.DemoForm"), 1);
}

TEST_F(DemoClassTree, ClassesRegisteredOnDemandShowTheirNodesButNotTheSystemLibrary) {
    TClassTreeNode* selected = Explorer().ClassTree().Selected();
    TClassListService& classes = form->ClassList();
    // A look-up without the server registers nothing.
    EXPECT_EQ(classes.FindRegisteredClass("User.Person"), nullptr);
    EXPECT_EQ(Explorer().ClassTree().RootCount(), 1);

    classes.LoadClass("User.Person", true);
    const TClassTree& tree = Explorer().ClassTree();
    ASSERT_EQ(tree.RootCount(), 2);
    EXPECT_EQ(tree.RootAt(1)->Text(), "User.Person");
    EXPECT_EQ(tree.Selected(), selected);
    // Its super class is registered and loaded, and hidden as a system class.
    TCacheClass* persistent = classes.FindRegisteredClass("%Library.Persistent");
    ASSERT_NE(persistent, nullptr);
    EXPECT_TRUE(persistent->System);
    EXPECT_TRUE(persistent->FullyLoaded);
    EXPECT_EQ(Explorer().ClassNode("%Library.Persistent"), nullptr);
    // A class the server does not have is not kept.
    EXPECT_EQ(classes.FindClass("User.Nobody"), nullptr);
    EXPECT_EQ(classes.FindRegisteredClass("User.Nobody"), nullptr);

    Click(tree.RootAt(1));
    EXPECT_EQ(tree.Selected(), tree.RootAt(1));
    EXPECT_EQ(form->CurrentClassName(), "User.Person");
    EXPECT_EQ(Tabs(), "Basic|Design|");
    // Not a form class: Run has nothing to start.
    EXPECT_FALSE(form->CommandWindowState().formClassCurrent);
    EXPECT_EQ(Loads("User.Person"), 1);
    EXPECT_TRUE(dialogs.shown.empty());
}

} // namespace
