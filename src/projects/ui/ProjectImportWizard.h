#pragma once
// The project import wizard: a file chosen, what it holds listed page by page for the user to
// untick, a summary, then the import with its status log and progress bar. The reading and the
// import are TProjectImport's; the dialog shows them. Also the "Open Project" dialog over the
// project global's names.

#include "projects/ProjectImport.h"

#include <QDialog>

#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;

namespace fenrik {

class TMConnect;
class TVRegistry;

class TImportProjectForm : public QDialog, public TProjectImportView {
public:
    TImportProjectForm(TMConnect& connection, int majorVersion, TVRegistry& settings,
                       QWidget* parent = nullptr);
    ~TImportProjectForm() override;

    TProjectImport& Import() { return import_; }
    int Step() const { return step_; }

    QStackedWidget* nbPages = nullptr;
    QLabel* Image1 = nullptr;
    QLineEdit* edtFileName = nullptr;
    QToolButton* sbSelectFile = nullptr;
    QTreeWidget *lstClasses = nullptr, *lstPictures = nullptr, *lvRoutines = nullptr, *lvIncludes = nullptr,
                *lvGlobals = nullptr, *lvCSP = nullptr;
    QPushButton *BtnSelectAllClasses = nullptr, *btnDeselectAllClasses = nullptr,
                *btnSelectAllPictures = nullptr, *btnDeselectAll = nullptr, *btSelectAllRoutines = nullptr,
                *btDeselectAllRoutines = nullptr, *btSelectAllIncludes = nullptr,
                *btDeselectAllIncludes = nullptr, *btSelectAllGlobals = nullptr,
                *btDeselectAllGlobals = nullptr, *btSelectAllCSP = nullptr, *btDeselectAllCSP = nullptr;
    QPlainTextEdit* memoSummary = nullptr;
    QCheckBox* cbCompileProject = nullptr;
    QPushButton* btnCompileOptions = nullptr;
    QListWidget* lbImportStatus = nullptr;
    QMenu* pmImportStatus = nullptr;
    QAction* CopyToClipboard1 = nullptr;
    QProgressBar* prbProgress = nullptr;
    QPushButton *btnBack = nullptr, *btnNext = nullptr, *btnCancel = nullptr;

    void btnNextClick();
    void btnBackClick();
    void btnCancelClick();
    // Runs whenever another page is shown.
    void pmanProjectExportCheckButtons();
    void edtFileNameChange();
    void sbSelectFileClick();
    // The Compile Options button.
    void Button1Click();
    void CopyToClipboard1Click();
    bool ReadProjectFile();
    void CollectSelection();

    // TProjectImportView
    void AddStatusLine(const std::string& line) override;
    void ShowProgress(int position, int maximum) override;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    QWidget* ItemPage(const char* caption, QTreeWidget*& list, const std::vector<const char*>& columns,
                      QPushButton*& selectAll, QPushButton*& deselectAll);
    void FillLists();
    void ShowStep(int step);
    void SetButtons();

    TProjectImport import_;
    TVRegistry& settings_;
    int step_ = 0;
    bool running_ = false;
};

// Lists the subscripts of the project global and answers the chosen one.
class TOpenProjectForm : public QDialog {
public:
    explicit TOpenProjectForm(QWidget* parent = nullptr);

    // Fills the list with the project names the server holds.
    void FillProjects(TMConnect& connection);
    // The name chosen; empty when none is.
    std::string ProjectName() const;

    QTreeWidget* lvProjects = nullptr;
};

} // namespace fenrik
