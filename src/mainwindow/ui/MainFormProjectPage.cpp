// The window's part of the Project tab: the page feature, what it asks of the window (the pages
// its items open on, New and Run), the open project as the routine, global and CSP editors see
// it, and the switch of the left page control, which shows each left page's editor pages.

#include "classeditor/ClassExplorer.h"
#include "classeditor/Strings.h"
#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/ClassPagesForm.h"
#include "documents/DocumentLifeCycle.h"
#include "frame/CommandRegistry.h"
#include "frame/ui/ErrorGuard.h"
#include "mainwindow/PageDocuments.h"
#include "mainwindow/ui/MainForm.h"
#include "platform/CodePage.h"
#include "projects/ui/ProjectPage.h"
#include "serverlink/Helpers.h"
#include "serverlink/Settings.h"
#include "sources/CSPFiles.h"
#include "sources/DocumentSeams.h"
#include "sources/RoutineEditing.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace fenrik {

namespace {

class TWindowProjectPageHost : public TProjectPageHost {
public:
    explicit TWindowProjectPageHost(TMainForm& window) : window_(window) {}

    TDocuments& Documents() override { return window_.Documents(); }
    void tbNewClick() override { window_.DocumentCommands().tbNewClick(); }
    void tbRunClick() override { window_.CommandRegistry().RunHandler(TCommandId::Run); }
    bool IsCurrentObjectLocked() override { return window_.LifeCycle().IsCurrentObjectLocked(); }

private:
    TMainForm& window_;
};

// The open project as the routine, global and CSP editors see it.
class TWindowDocumentProject : public TDocumentProjectSeam {
public:
    explicit TWindowDocumentProject(TProjectManager& projects) : projects_(projects) {}
    bool ProjectOpen() const override { return projects_.GetProject() != nullptr; }
    std::string PrePostRoutine() const override {
        return projects_.GetProject() ? projects_.GetProject()->PrePostRoutine : std::string();
    }
    std::string HookRoutine() const override { return projects_.HookRoutine(); }
    void RoutineRenamed(const std::string& oldName, const std::string& newName) override {
        projects_.RoutineRenamed(oldName, newName);
    }
    void RoutineDeleted(const std::string& name) override { projects_.RoutineDeleted(name); }
    void AddRoutine(const std::string& name) override { projects_.Addtoproject1Click(name); }
    void GlobalRenamed(const std::string& oldName, const std::string& newName) override {
        projects_.GlobalRenamed(oldName, newName);
    }
    void GlobalDeleted(const std::string& name) override { projects_.GlobalDeleted(name); }
    void AddGlobal(const std::string& reference) override { projects_.AddGlobals({reference}); }
    void CSPDeleted(const std::string& address) override { projects_.CSPDeleted(address); }
    void AddCSP(const std::string& address, const std::string& serverName) override {
        projects_.AddCSP(address, serverName);
    }

private:
    TProjectManager& projects_;
};

// The open project in the document life cycle: the current document of the Project tab, made
// read-only through the options sheet. Projects keep no server stamp and are not reloaded.
class TProjectDocumentSite : public TFrameFeature, public TDocumentSite {
public:
    // The life cycle outlives this site (made earlier, freed later); the window's pointer to it is
    // cleared before the features go, so the site keeps its own reference.
    explicit TProjectDocumentSite(TMainForm& window) : window_(window), lifeCycle_(window.LifeCycle()) {
        lifeCycle_.SetSite(TLeftPage::Project, this);
    }
    ~TProjectDocumentSite() override { lifeCycle_.SetSite(TLeftPage::Project, nullptr); }

    bool CurrentObject(std::string& name, TDocumentType& type) const override {
        const TTarvelProject* project = window_.Projects().GetProject();
        name = project ? project->Name : std::string();
        type = TDocumentType::Project;
        return true;
    }
    void SetObjectReadOnly(const std::string& /*name*/, TDocumentType /*type*/, bool readOnly) override {
        window_.SetProjectReadOnly(readOnly);
    }
    bool HasActiveEditor() const override { return false; }
    std::string RememberedStamp(const std::string& /*name*/, TDocumentType /*type*/) const override {
        return {};
    }
    void RememberStamp(const std::string& /*name*/, TDocumentType /*type*/,
                       const std::string& /*stamp*/) override {}
    void ReloadDocument(const std::string& /*name*/, TDocumentType /*type*/) override {}

private:
    TMainForm& window_;
    TLifeCycle& lifeCycle_;
};

} // namespace

void TMainForm::CreateProjectPage() {
    projectPageHost_ = std::make_unique<TWindowProjectPageHost>(*this);
    projectPage_ =
        &AddFeature(std::make_unique<TProjectPage>(*this, *projectPageHost_, *projects_, tsProject));
    AddPageDocument(TLeftPage::Project, std::make_unique<TProjectDocument>(*projectPage_));
    AddFeature(std::make_unique<TProjectDocumentSite>(*this));
    projectPage_->SetOptions(projectOptionsSeam_.get());
    documentProject_ = std::make_unique<TWindowDocumentProject>(*projects_);
    routines_->SetProject(documentProject_.get());
    globals_->SetProject(documentProject_.get());
    csp_->SetProject(documentProject_.get());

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
    if (leaving == tsClasses)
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
    if (page == tsProject) {
        showKind(100, tsProjOptions);
    } else if (page == tsClasses) {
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
    } else if (page == tsOI) {
        PC->setCurrentWidget(tsDesign);
    } else if (page == tsGlobals) {
        showKind(200, tsGlobalView);
        if (globals_->GlobalsListView->count() == 0)
            globals_->RefreshGlobalsList();
    } else if (page == tsRoutinesList) {
        showKind(300, tsRoutinesView);
        if (routines_->RoutinesListView->count() == 0)
            routines_->RefreshRoutinesList();
    } else if (page == tsCSPs) {
        showKind(400, tsCSPsView);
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

void TMainForm::AddPageDocument(TLeftPage page, std::unique_ptr<TDocumentPage> document) {
    documentRegistry_.Register(page, document.get());
    pageDocuments_.push_back(std::move(document));
}

} // namespace fenrik
