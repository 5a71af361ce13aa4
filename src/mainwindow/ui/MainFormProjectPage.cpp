// The window's part of the Project tab: the page feature with the open project handed to the
// routine, global and CSP editors, and the switch of the left page control, which shows each left
// page's editor pages.

#include "classeditor/ClassExplorer.h"
#include "classeditor/Strings.h"
#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/ClassPagesForm.h"
#include "documents/DocumentLifeCycle.h"
#include "frame/ui/ErrorGuard.h"
#include "mainwindow/ui/MainForm.h"
#include "projects/ui/ProjectPage.h"
#include "serverlink/Settings.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace fenrik {

void TMainForm::CreateProjectPage() {
    projectPage_ = &AddFeature(std::make_unique<TProjectPage>(*this, *projects_));
    routines_->SetProject(projects_.get());
    globals_->SetProject(projects_.get());
    csp_->SetProject(projects_.get());

    // The class tree's "Add to project" (hidden in this edition) adds the selected class.
    connect(classEditor_->Addtoproject3, &QAction::triggered, projectPage_, [this] {
        RunGuarded([this] {
            std::string className, member;
            if (classEditor_->SelectedClassNode(className, member))
                projects_->Addtoproject3Click(className);
        });
    });

    // Only the user's switch of the left page runs its changing and change handlers; the window's
    // own switches (a page that follows the editor page) do not, and callers that want the
    // change handler run it.
    shownLeftPage_ = pcClasses->currentWidget();
    connect(pcClasses->tabBar(), &QTabBar::tabBarClicked, projectPage_,
            [this](int index) { userLeftSwitch_ = index >= 0 && index != pcClasses->currentIndex(); });
    connect(pcClasses, &QTabWidget::currentChanged, projectPage_, [this] {
        QWidget* now = pcClasses->currentWidget();
        QWidget* leaving = shownLeftPage_;
        shownLeftPage_ = now;
        if (revertingLeftPage_ || !userLeftSwitch_)
            return;
        userLeftSwitch_ = false;
        RunGuarded([&] {
            if (leaving && leaving != now && !pcClassesChanging(leaving)) {
                revertingLeftPage_ = true;
                pcClasses->setCurrentWidget(leaving);
                shownLeftPage_ = leaving;
                revertingLeftPage_ = false;
                return;
            }
            pcClassesChange();
        });
    });
}

bool TMainForm::pcClassesChanging(QWidget* leaving) {
    if (leaving == LeftPage(TLeftPage::Classes))
        FLastClassPage = PC->currentWidget();
    return !classPages_ || classPages_->PCChanging(PC->currentWidget());
}

void TMainForm::pcClassesChange() {
    TClassExplorer& explorer = classEditor_->Explorer();
    const QWidget* page = pcClasses->currentWidget();
    // Each page's own editor sheet comes to the front: the Design tab, shown with every kind,
    // would otherwise stay in front and pull the left page over to the Object Inspector.
    auto showKind = [&](int tag, QWidget* sheet) {
        explorer.ShowKindPages(tag);
        PC->setCurrentWidget(sheet);
    };
    if (page == LeftPage(TLeftPage::Project)) {
        showKind(100, EditorPage(TEditorPage::ProjectOptions));
    } else if (page == LeftPage(TLeftPage::Classes)) {
        if (TClassTreeNode* node = explorer.ClassTree().Selected())
            explorer.ClassTreeChange(node);
        if (FLastClassPage && PC->indexOf(FLastClassPage) >= 0 &&
            PC->isTabVisible(PC->indexOf(FLastClassPage)))
            PC->setCurrentWidget(FLastClassPage);
        if (explorer.ClassTree().Empty()) {
            for (int i = PC->count() - 1; i >= 0; --i)
                PC->setTabVisible(i, false);
            return;
        }
        // The Design page belongs to the Object Inspector: left in front, it would pull the left
        // page straight back there. The node's own first page comes forward instead.
        if (PC->currentWidget() == EditorPage(TEditorPage::Design))
            for (int i = 0; i < PC->count(); ++i)
                if (PC->isTabVisible(i) && PC->widget(i) != EditorPage(TEditorPage::Design)) {
                    PC->setCurrentIndex(i);
                    break;
                }
    } else if (page == LeftPage(TLeftPage::ObjectInspector)) {
        PC->setCurrentWidget(EditorPage(TEditorPage::Design));
    } else if (page == LeftPage(TLeftPage::Globals)) {
        showKind(200, EditorPage(TEditorPage::GlobalView));
        if (globals_->GlobalsListView->count() == 0)
            globals_->RefreshGlobalsList();
    } else if (page == LeftPage(TLeftPage::Routines)) {
        showKind(300, EditorPage(TEditorPage::RoutinesView));
        if (routines_->RoutinesListView->count() == 0)
            routines_->RefreshRoutinesList();
    } else if (page == LeftPage(TLeftPage::CSP)) {
        showKind(400, EditorPage(TEditorPage::CSPsView));
        if (csp_->treeCSPs->topLevelItemCount() == 0)
            csp_->RefreshCSPTree();
    }
    if (classPages_)
        classPages_->PCChange();
    PCChange();
    LifeCycle().UpdateLockState();
}

void TMainForm::ProjectClassesChanged() {
    // The class tree shows the project's classes only when the setting says so.
    if (DataModule().VR.GetValue(text::kProjectValue, text::kClassExplorerKey).AsBool())
        RefilterClassTree();
}

} // namespace fenrik
