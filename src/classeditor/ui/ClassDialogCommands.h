#pragma once
// The main window's handlers around the class editor's smaller dialogs: the query wizard, the
// query viewer, a new SQL trigger and the UDL texts of a property or of the class. Each dialog is
// made for one use. Only the query viewer has a command of its own; the others are reached from
// no menu item, button or key in this edition.

#include <QObject>
#include <functional>

class QDialog;

namespace fenrik {

class TClassEditorHost;
class TClassExplorer;
class TClassPageEditor;

class TClassDialogCommands : public QObject {
    Q_OBJECT
public:
    TClassDialogCommands(TClassEditorHost& host, TClassExplorer& explorer, TClassPageEditor& pages,
                         QObject* parent = nullptr);
    ~TClassDialogCommands() override;

    void miQueryViewerClick();
    void miNewQueryWizardClick();
    // A new SQL trigger of the current class.
    void sbNewClick();
    // The UDL texts of the selected property node, and of the selected node's class.
    void sbPropULDTextsClick();
    void SpeedButton6Click();

    // Published handlers the form connects to nothing.
    void NewIndexSBClick() {}
    void NewForeignKeySBClick() {}
    void DelForeignKeySBClick() {}
    void ForeignKeysListDblClick() {}
    void snNewProjectionClick() {}
    void sbEditProjectionClick() {}
    void listTriggersDblClick() {}
    void sbUpClick() {}
    void sbDownClick() {}
    void ShowIndexList() {}
    void ShowTriggerList() {}

    // Runs a dialog modally and gives its result; tests put a driver in its place.
    std::function<int(QDialog&)> ExecDialog;

private:
    TClassEditorHost& host_;
    TClassExplorer& explorer_;
    TClassPageEditor& pages_;
};

} // namespace fenrik
