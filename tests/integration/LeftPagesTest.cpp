// The left page control of the main window against the emulator's demo namespace, offscreen: one
// click on a left tab shows that tab, whichever page the user came from, and the editor page
// beside it is one of that tab's pages.

#include "classeditor/ClassExplorer.h"
#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/ClassTreeView.h"
#include "integration/DemoWindow.h"

#include <QTabBar>

using namespace fenrik;
using namespace fenrik::test;

namespace {

using K = TClassNodeKind;
using L = TLeftPage;

class DemoLeftPages : public DemoWindowTest {
protected:
    void ClickTab(QTabWidget* pages, QWidget* page) {
        QTabBar* bar = pages->tabBar();
        const int index = pages->indexOf(page);
        ASSERT_GE(index, 0);
        ASSERT_TRUE(pages->isTabVisible(index));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QApplication::processEvents();
    }
    void ClickLeftTab(L page) { ClickTab(form->pcClasses, form->LeftPage(page)); }
    void ClickEditorTab(TEditorTab tab) { ClickTab(form->PC, form->PlacedEditorPage(tab)); }
    QWidget* Left() const { return form->pcClasses->currentWidget(); }
    QWidget* Editor() const { return form->PC->currentWidget(); }
};

// Where the user is before the click: a node chosen in the tree, then an editor tab clicked.
struct Start {
    const char* what;
    K kind;
    const char* caption;
    std::optional<TEditorTab> tab;
};

const Start kStarts[] = {
    {"the class's Design page", K::Class, "User.DemoForm", TEditorTab::Design},
    {"the class's Basic page", K::Class, "User.DemoForm", TEditorTab::ClassBasic},
    {"a method's Code page", K::Method, "Button1Click", TEditorTab::MethodCode},
    {"a method's Design page", K::Method, "Button1Click", TEditorTab::Design},
    {"a property's page", K::Property, "Edit1", std::nullopt},
};

TEST_F(DemoLeftPages, EveryLeftTabSwitchesOnOneClickFromEveryPage) {
    // The document pages hidden in this edition are shown for the test: they switch the same way.
    for (L page : {L::Routines, L::Globals})
        form->SetLeftPageVisible(page, true);
    const struct {
        L target;
        TEditorPage editor; // the editor page shown beside it; None: one of the node's own pages
    } targets[] = {
        {L::Classes, TEditorPage::None},
        {L::ObjectInspector, TEditorPage::Design},
        {L::Routines, TEditorPage::RoutinesView},
        {L::Globals, TEditorPage::GlobalView},
    };
    for (const Start& start : kStarts)
        for (const auto& t : targets) {
            SCOPED_TRACE(std::string(start.what) + " -> left page " +
                         std::to_string(static_cast<int>(t.target)));
            // Back on the class tree with the node chosen, then the editor tab the user clicks.
            if (Left() != form->LeftPage(L::Classes))
                ClickLeftTab(L::Classes);
            ASSERT_EQ(Left(), form->LeftPage(L::Classes));
            Click(Node(start.kind, "User.DemoForm", start.caption));
            if (start.tab)
                ClickEditorTab(*start.tab);
            if (start.tab == TEditorTab::Design) {
                ASSERT_EQ(Left(), form->LeftPage(L::ObjectInspector)); // the Design tab's own page
            }

            if (Left() != form->LeftPage(t.target))
                ClickLeftTab(t.target);
            EXPECT_EQ(Left(), form->LeftPage(t.target));
            if (t.editor != TEditorPage::None)
                EXPECT_EQ(Editor(), form->EditorPage(t.editor));
            else
                EXPECT_NE(Editor(), form->EditorPage(TEditorPage::Design));
            EXPECT_TRUE(form->PC->isTabVisible(form->PC->currentIndex()));
        }
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
}

// The Classes tab after the Design page shows the tree and the page of the node chosen there;
// the design's changes are in the class, not lost.
TEST_F(DemoLeftPages, ClassesAfterDesignShowsTheNodesPage) {
    Click(Node(K::Class, "User.DemoForm", "User.DemoForm"));
    ClickEditorTab(TEditorTab::Design);
    ASSERT_EQ(Left(), form->LeftPage(L::ObjectInspector));
    ClickLeftTab(L::Classes);
    EXPECT_EQ(Left(), form->LeftPage(L::Classes));
    EXPECT_EQ(Editor(), form->PlacedEditorPage(TEditorTab::ClassBasic));
    EXPECT_TRUE(form->ClassEditor().ClassTree->isVisible());
    // And back: the Design tab still takes the user to the inspector.
    ClickEditorTab(TEditorTab::Design);
    EXPECT_EQ(Left(), form->LeftPage(L::ObjectInspector));
    EXPECT_EQ(Editor(), form->EditorPage(TEditorPage::Design));
}

} // namespace
