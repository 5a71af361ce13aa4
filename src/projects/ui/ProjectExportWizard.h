#pragma once
// The project export wizard: a notebook of ten pages walked in a fixed order (ProjectExport.h),
// the item lists to tick, the file and its format, a summary, and the run with its progress and
// the answers of the pre- and post-export calls. The export itself is TProjectExporter's.

#include "projects/ProjectExport.h"

#include <QDialog>

#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;

namespace fenrik {

class TTarvelProject;

class TProjectExportForm : public QDialog, private TXmlProgress {
public:
    explicit TProjectExportForm(TProjectExportHost& host, QWidget* parent = nullptr);
    ~TProjectExportForm() override;

    // Fills the lists from the project, every item ticked; raises ETarvelUserError for a class of
    // the project that the class list does not hold.
    void SetProject(TTarvelProject& project);
    std::string DefaultFileName() const;
    int CurrentStep() const { return step_; }
    const TExportSelection& Selection() const { return selection_; }

    // Navigation and the actions on arriving at a page by Next.
    void btnNextClick();
    void btnBackClick();
    void btnCancelClick();
    void pmanProjectExportCheckButtons();
    void edtFileNameChange();
    void sbSelectFileClick();
    void rbSPFClick(QRadioButton* sender);
    void ShowStatus(const std::string& text);

    void BtnSelectAllClassesClick();
    void btnDeselectAllClassesClick();
    void btnSelectAllPicturesClick();
    void btnDeselectAllClick();
    void btSelectAllIncludesClick();
    void btDeselectAllIncludesClick();
    void btSelectAllRoutinesClick();
    void btDeselectAllRoutinesClick();
    void btSelectAllGlobalsClick();
    void btDeselectAllGlobalsClick();
    void btSelectAllCSPClick();
    void btDeselectAllCSPClick();

    QStackedWidget* nbPages = nullptr;
    QLabel* Image1 = nullptr;
    QTreeWidget *lstClasses = nullptr, *lstPictures = nullptr, *lvIncludes = nullptr, *lvRoutines = nullptr,
                *lvGlobals = nullptr, *lvCSP = nullptr;
    QLineEdit* edtFileName = nullptr;
    QToolButton* sbSelectFile = nullptr;
    QRadioButton *rbSPF = nullptr, *rbXML = nullptr;
    QCheckBox* chWithoutData = nullptr;
    QPlainTextEdit *memoSummary = nullptr, *moPrePostResults = nullptr;
    QLabel* Label10 = nullptr;
    QProgressBar* prbProgress = nullptr;
    QPushButton *btnBack = nullptr, *btnNext = nullptr, *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

public:
    // Esc and the window's close answer like Cancel.
    void reject() override;

private:
    QWidget* MakeItemPage(const char* prompt, QTreeWidget*& list, const char* name,
                          std::initializer_list<const char*> columns, void (TProjectExportForm::*selectAll)(),
                          void (TProjectExportForm::*deselectAll)());
    void ShowStep();
    void SetButtons();
    TExportPagesFilled Filled() const;
    void FillSelection();
    void RunExport();
    void ShowResults();
    // TXmlProgress.
    void Start(int maximum) override;
    void Step() override;

    TProjectExportHost& host_;
    TTarvelProject* project_ = nullptr;
    std::unique_ptr<TProjectExporter> exporter_;
    TExportSelection selection_;
    int step_ = 0;
    int filterIndex_ = 1;
    bool closing_ = false;
};

// The Export Project command: the wizard for the project, modal; raises before it is shown when a
// class of the project is missing.
void RunProjectExportWizard(TProjectExportHost& host, TTarvelProject& project, QWidget* parent);

} // namespace fenrik
