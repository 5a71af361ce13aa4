#pragma once
// The dialogs of the export commands, and the XML commands as a part of the window: the dialogs
// they show, the selection dialog shared with the CDL import, the output window's lists and the
// pages they refresh.

#include "commands/XmlCommands.h"

#include <QDialog>
#include <functional>
#include <memory>

class QListWidget;
class QPushButton;

namespace fenrik {

class TImportCDLForm;
class TRadioGroup;
class TXmlDocuments;

// "Export Options": one file for everything, or one file per item.
class TExportOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TExportOptionsForm(QWidget* parent = nullptr);
    TRadioGroup* RadioGroup1 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
};

// Kind: 0 routines, 1 classes, 2 globals, 3 CSP files; the selected item stays.
void SetExportOptionsKind(TExportOptionsForm& form, int kind);

// "Export Format Options": CDL or XML.
class TExportClassFormatForm : public QDialog {
    Q_OBJECT
public:
    explicit TExportClassFormatForm(QWidget* parent = nullptr);
    TRadioGroup* rgClassFormat = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
};

// What the window gives the commands beyond its host.
struct TXmlCommandsPlaces {
    TImportCDLForm* ImportForm = nullptr; // the selection dialog, shared with the CDL import
    QListWidget* MessagesLB = nullptr;
    QListWidget* ImportLB = nullptr;
    QListWidget* GlobalsListView = nullptr;
    // After an import: the class filter's presets.
    std::function<void()> RefreshAfterImport;
    // Until the project wizards are there these do nothing.
    std::function<void()> ExportProject;
    std::function<void(const std::string&)> RunProjectImportWizard;
};

class TXmlCommandsFeature : public TXmlCommands, private TXmlCommandsWindow {
public:
    TXmlCommandsFeature(TCompileHost& host, TCdlImport& placing, std::unique_ptr<TXmlDocuments> documents,
                        TXmlCommandsPlaces places, QWidget* dialogParent);
    ~TXmlCommandsFeature() override;

    TExportClassFormatForm& ClassFormatForm() const { return *formatForm_; }

private:
    void ShowExportOptions(int kind, int& itemIndex) override;
    bool ChooseClassFormat(int& format) override;
    void ExportProject() override;
    void ClearImportRows(const std::string& caption) override;
    void AddImportRow(const std::string& name, int kind, const std::string& source) override;
    int ImportRowCount() const override;
    bool ShowImportSelection() override;
    bool IsImportRowChecked(const std::string& name, int kind, const std::string& source) const override;
    TModalResult OverwritePrompt(const std::string& caption, const std::string& message) override;
    void ClearImportLog() override;
    void AddHiddenMessageLine(const std::string& line) override;
    void ReplaceLastHiddenMessageLine(const std::string& line) override;
    void GlobalImported(const std::string& name) override;
    void RefreshAfterImport() override;
    void RunProjectImportWizard(const std::string& fileName) override;

    std::unique_ptr<TXmlDocuments> documents_;
    TXmlCommandsPlaces places_;
    QWidget* dialogParent_;
    TExportClassFormatForm* formatForm_; // owned by the dialog parent when there is one
    std::unique_ptr<TExportClassFormatForm> ownFormatForm_;
};

} // namespace fenrik
