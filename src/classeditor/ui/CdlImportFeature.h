#pragma once
// The CDL import as a part of the window: the one selection dialog, made at start and kept, the
// overwrite question, and the output window's "Import" page that receives the reader's warnings.

#include "classeditor/CdlImport.h"
#include "frame/FrameSeams.h"

#include <functional>
#include <memory>
#include <string>

class QListWidget;
class QWidget;

namespace fenrik {

class TClassEditor;
class TClassEditorHost;
class TImportCDLForm;

class TCdlImportFeature : public TFrameFeature, private TCdlImportWindow {
public:
    // importLog is the "Import" page's list; showOutput shows the output window.
    TCdlImportFeature(TClassEditorHost& host, TClassEditor& editor, QListWidget* importLog,
                      std::function<void()> showOutput, QWidget* dialogParent);
    ~TCdlImportFeature() override;

    void ImportCDLFile(const std::string& fileName, int& answer) { import_->ImportCDLFile(fileName, answer); }
    TCdlImport& Import() { return *import_; }
    // The selection dialog, which the other imports fill with rows of their own.
    TImportCDLForm& ImportForm() const { return *form_; }

private:
    bool SelectClasses(std::vector<std::string>& names) override;
    TModalResult OverwritePrompt(const std::string& message) override;
    void ClearImportLog() override;
    void AddImportLine(const std::string& line) override;
    void ShowOutputWindow() override;

    std::unique_ptr<TCdlImport> import_;
    QListWidget* importLog_;
    std::function<void()> showOutput_;
    QWidget* dialogParent_;
    TImportCDLForm* form_; // owned by the dialog parent when there is one
    std::unique_ptr<TImportCDLForm> ownForm_;
};

} // namespace fenrik
