// The handlers that open the class editor's smaller dialogs.

#include "classeditor/ui/ClassDialogCommands.h"

#include "classeditor/ClassEditorHost.h"
#include "classeditor/ClassExplorer.h"
#include "classeditor/ClassPages.h"
#include "classeditor/MemberDialogRules.h"
#include "classeditor/StorageStrings.h"
#include "classeditor/ui/QueryViewForm.h"
#include "classeditor/ui/QueryWizardForm.h"
#include "classeditor/ui/SQLTriggerForm.h"
#include "classeditor/ui/UDLTextsForm.h"
#include "classmodel/CacheClass.h"
#include "frame/CommandRegistry.h"
#include "frame/ui/ErrorGuard.h"
#include "platform/CodePage.h"
#include "platform/UserDialogs.h"
#include "serverlink/DataModule.h"

#include <QLineEdit>

namespace fenrik {

// ExecDialog starts as a plain modal exec and can be replaced from outside. The registered handler
// captures this, which is why the destructor has to remove it.
TClassDialogCommands::TClassDialogCommands(TClassEditorHost& host, TClassExplorer& explorer,
                                           TClassPageEditor& pages, QObject* parent)
    : QObject(parent), ExecDialog([](QDialog& dialog) { return dialog.exec(); }), host_(host),
      explorer_(explorer), pages_(pages) {
    host_.CommandRegistry().SetHandler(TCommandId::QueryViewer, [this] { miQueryViewerClick(); });
}

TClassDialogCommands::~TClassDialogCommands() {
    host_.CommandRegistry().RemoveHandler(TCommandId::QueryViewer);
}

void TClassDialogCommands::miQueryViewerClick() {
    TDM& dm = host_.DataModule();
    TQueryViewForm form(explorer_, dm.COH, dm.CLQ);
    ExecDialog(form);
}

// Makes a query from the wizard's answers and selects its node. Cancelling changes nothing.
void TClassDialogCommands::miNewQueryWizardClick() {
    const std::string className = host_.CurrentClassName();
    TQueryWizardForm form(explorer_);
    form.SetQueryClass(className);
    if (ExecDialog(form) != QDialog::Accepted)
        return;
    // Looked up only after the dialog has closed, by the name taken before it opened, so no class
    // pointer is held across the modal loop. A class that is gone by then ends the command.
    TCacheClass* cls = explorer_.FindRegisteredClass(className);
    if (!cls)
        return;
    // Raises on a name in use and when the class node has no queries folder.
    TClassTreeNode* node = explorer_.AddQuery(*cls, FromQString(form.QNameEdit->text()), false);
    TCacheQuery* query = NodeQuery(node->Data());
    ApplyWizardQuery(*query, GenerateWizardQuery(className, form.Columns(), form.Conditions(), form.Orders()),
                     FromQString(form.QParamsEdit->text()), FromQString(form.QDecription->text()),
                     host_.ServerMajorVersion());
    explorer_.SetClassModified(*cls, true);
    explorer_.SelectNode(node);
}

// Edits a local trigger and adds it to the class only after three gates: OK in the dialog, a name
// the class does not have yet, and the class's lock. Stopping at one of them leaves the class
// without the new trigger.
void TClassDialogCommands::sbNewClick() {
    TCacheClass* cls = explorer_.FindRegisteredClass(host_.CurrentClassName());
    if (!cls)
        return;
    TCacheTrigger trigger;
    trigger.Name = NewTriggerName(*cls);
    TSQLTriggerForm form;
    form.SetTrigger(trigger);
    if (ExecDialog(form) != QDialog::Accepted)
        return;
    // The name is tested after OK because the dialog may have changed the proposed one.
    if (cls->FindTrigger(trigger.Name)) {
        ShowMessage(text::kTriggerExists);
        return;
    }
    // The class's lock comes first; refused, the trigger is dropped.
    if (!explorer_.SetClassModified(*cls, true))
        return;
    // AddTrigger puts an entry of that name into the class, and the copy fills it with the values
    // from the dialog.
    CopyCacheTrigger(trigger, cls->AddTrigger(trigger.Name));
    pages_.SetModifiedFlag(true);
}

namespace {

// Edits the list through the dialog; OK puts the edited copy back once the class's lock is taken.
void EditUDLTexts(TClassExplorer& explorer, TCacheClass& cls, TOwnedList<TCacheUDLTextDefinition>& texts,
                  const std::function<int(QDialog&)>& exec) {
    TUDLTextsForm form;
    form.SetTexts(texts);
    // The order of the tests matters: the lock is asked for last, so cancelling, or OK with equal
    // texts, neither locks the class nor marks it modified.
    if (exec(form) == QDialog::Accepted && form.Texts() != texts && explorer.SetClassModified(cls, true))
        texts = form.Texts();
}

} // namespace

// Needs a property node. The same node data yields both the property, whose list is edited, and
// its class, which has to be locked for that.
void TClassDialogCommands::sbPropULDTextsClick() {
    TClassTreeNode* node = explorer_.ClassTree().Selected();
    TCacheProperty* property = node ? NodeProperty(node->Data()) : nullptr;
    TCacheClass* cls = node ? NodeClass(node->Data()) : nullptr;
    if (!property || !cls)
        return;
    EditUDLTexts(explorer_, *cls, property->UDLTexts, ExecDialog);
    pages_.ValueChanged();
}

// Works from a member's node as well as from the class's own, since NodeClass finds the class
// through the node's data.
void TClassDialogCommands::SpeedButton6Click() {
    TClassTreeNode* node = explorer_.ClassTree().Selected();
    TCacheClass* cls = node ? NodeClass(node->Data()) : nullptr;
    if (!cls)
        return;
    EditUDLTexts(explorer_, *cls, cls->UDLTexts, ExecDialog);
    pages_.ValueChanged();
}

} // namespace fenrik
