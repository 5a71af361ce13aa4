// The window's part of the document life cycle: who logged in, the open project's hook routine
// and the busy mark of the class editor.

#include "classeditor/ClassExplorer.h"
#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/LifeCycleFeature.h"
#include "codeeditor/ui/CodeEditor.h"
#include "mainwindow/FrameLayout.h"
#include "mainwindow/ui/MainForm.h"
#include "platform/CodePage.h"
#include "platform/UserDialogs.h"
#include "serverlink/CacheRoutine.h"
#include "serverlink/DataModule.h"

#include <QApplication>
#include <QTabWidget>

namespace fenrik {

TLifeCycle& TMainForm::LifeCycle() const {
    return lifeCycle_->LifeCycle();
}

std::string TMainForm::LoginUserName() const {
    return DataModule().CC.Authorization().UserName;
}

std::string TMainForm::ProjectHookRoutine() const {
    TClassProject& project = classEditor_->Explorer().Project();
    return project.ProjectOpen() ? project.HookRoutine() : std::string();
}

bool TMainForm::Busy() const {
    return classEditor_->Explorer().Busy();
}

bool TMainForm::LinkLost() const {
    return DM && DM->CC.LinkLost();
}

void TMainForm::ReopenLink() {
    DataModule().ReopenLostLink();
    // What the window keeps of the server does not change with its job; the job's own state went
    // with it.
    SetApplicationTitle(GetWindowTitle());
}

bool TMainForm::UnaskedRequestsMayRun() const {
    return DM && KeepAliveMayRun(DM->CC.Active() && !DM->CC.LinkLost(), DM->CC.IsBusy(),
                                 QApplication::activeModalWidget() != nullptr || UserDialogShown());
}

} // namespace fenrik
