/*
 * Drives a project import through a stack of pages and lets the user pick an existing project by
 * name. In the import dialog, step_ is the position in the walk, and the step functions turn it
 * into a page and pick its neighbours. Moves between steps go through ShowStep, which shows the
 * page, sets the buttons and then does the page's own work, so arriving at the progress page is
 * what starts the import. The file must be read before the lists are filled, and the ticks
 * collected before the summary or the run uses them. While it runs, import_ reports back through
 * AddStatusLine and ShowProgress.
 */
#include "projects/ui/ProjectImportWizard.h"

#include "classeditor/ClassCommandStrings.h"
#include "classeditor/ui/ClassDialogs.h"
#include "frame/ui/ErrorGuard.h"
#include "platform/CodePage.h"
#include "platform/LocalPath.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "projects/ImportStrings.h"
#include "projects/ui/WizardPicture.h"
#include "serverlink/Connection.h"
#include "serverlink/Settings.h"
#include "serverlink/Strings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fenrik {

namespace {

// Filter entry that sbSelectFileClick preselects; it has to agree with the order of the entries in
// kPrjImportOpenFilter.
constexpr int kXmlFilterIndex = 2;

QLabel* Label(const char* text, QWidget* parent) {
    auto* label = new QLabel(ToQString(text), parent);
    label->setWordWrap(true);
    return label;
}

// Changes the check boxes in the tree and nothing else. The items in import_ learn of it when
// CollectSelection reads the ticks back.
void TickAll(QTreeWidget* list, bool ticked) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

// Row i is made from items[i], and ReadTicks relies on that match, so the tree must not be sorted
// or have rows added elsewhere. Clearing first deletes the old rows, and the new ones belong to
// the tree.
void Fill(QTreeWidget* list, const std::vector<TImportItem>& items, bool withDescription) {
    list->clear();
    for (const TImportItem& i : items) {
        auto* row = new QTreeWidgetItem(list);
        row->setText(0, ToQString(i.Name));
        if (withDescription)
            row->setText(1, ToQString(i.Description));
        row->setCheckState(0, i.Checked ? Qt::Checked : Qt::Unchecked);
    }
}

// Copies ticks back by position, stopping at the shorter of the two. With five rows and three
// items, rows 0 to 2 are read and the rest ignored; an empty list changes nothing.
void ReadTicks(const QTreeWidget* list, std::vector<TImportItem>& items) {
    for (int i = 0; i < list->topLevelItemCount() && i < static_cast<int>(items.size()); ++i)
        items[static_cast<std::size_t>(i)].Checked = list->topLevelItem(i)->checkState(0) == Qt::Checked;
}

} // namespace

// Builds every page and button up front, so the public widget pointers are set once the
// constructor returns. The dialog keeps a reference to settings, which must therefore outlive it.
TImportProjectForm::TImportProjectForm(TMConnect& connection, int majorVersion, TVRegistry& settings,
                                       QWidget* parent)
    : QDialog(parent), import_(connection, majorVersion), settings_(settings) {
    setWindowTitle(ToQString(text::kPrjImportCaption));
    // Makes this dialog the receiver of status lines and progress. Both handlers use widgets
    // created further down, so no import may start before the constructor is done.
    import_.SetView(this);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(TarvelWizardPicture());
    Image1->setAlignment(Qt::AlignTop);
    nbPages = new QStackedWidget(this);
    nbPages->setObjectName("nbPages");

    auto* page1 = new QWidget;
    page1->setObjectName("Page1");
    auto* l1 = new QVBoxLayout(page1);
    for (const char* t : {text::kPrjImportWelcome1, text::kPrjImportWelcome2, text::kPrjImportWelcome3,
                          text::kPrjImportWelcome4})
        l1->addWidget(Label(t, page1));
    l1->addStretch();

    auto* page2 = new QWidget;
    page2->setObjectName("Page2");
    auto* l2 = new QVBoxLayout(page2);
    l2->addWidget(Label(text::kPrjImportSelectFile, page2));
    auto* fileRow = new QHBoxLayout;
    edtFileName = new QLineEdit(page2);
    sbSelectFile = new QToolButton(page2);
    sbSelectFile->setText("...");
    fileRow->addWidget(edtFileName);
    fileRow->addWidget(sbSelectFile);
    l2->addLayout(fileRow);
    l2->addStretch();

    QWidget* page3 = ItemPage(text::kPrjImportSelectClasses, lstClasses,
                              {text::kPrjImportColClassname, text::kPrjImportColDescription},
                              BtnSelectAllClasses, btnDeselectAllClasses);
    page3->setObjectName("Page3");
    QWidget* page4 = ItemPage(text::kPrjImportSelectPictures, lstPictures, {text::kPrjImportColName},
                              btnSelectAllPictures, btnDeselectAll);
    page4->setObjectName("Page4");

    auto* page5 = new QWidget;
    page5->setObjectName("Page5");
    auto* l5 = new QVBoxLayout(page5);
    l5->addWidget(Label(text::kPrjImportSummary, page5));
    l5->addWidget(Label(text::kPrjImportSummaryHint, page5));
    memoSummary = new QPlainTextEdit(page5);
    memoSummary->setReadOnly(true);
    l5->addWidget(memoSummary);
    auto* compileRow = new QHBoxLayout;
    cbCompileProject = new QCheckBox(ToQString(text::kPrjImportCompileProject), page5);
    btnCompileOptions = new QPushButton(ToQString(text::kPrjImportCompileOptions), page5);
    compileRow->addWidget(cbCompileProject);
    compileRow->addStretch();
    compileRow->addWidget(btnCompileOptions);
    l5->addLayout(compileRow);

    auto* page6 = new QWidget;
    page6->setObjectName("Page6");
    auto* l6 = new QVBoxLayout(page6);
    auto* statusBox = new QGroupBox(ToQString(text::kPrjImportStatusGroup), page6);
    auto* ls = new QVBoxLayout(statusBox);
    lbImportStatus = new QListWidget(statusBox);
    lbImportStatus->setContextMenuPolicy(Qt::CustomContextMenu);
    ls->addWidget(lbImportStatus);
    pmImportStatus = new QMenu(this);
    CopyToClipboard1 = pmImportStatus->addAction(ToQString(text::kPrjImportCopyToClipboard));
    auto* progressBox = new QGroupBox(ToQString(text::kPrjImportProgressGroup), page6);
    auto* lp = new QVBoxLayout(progressBox);
    prbProgress = new QProgressBar(progressBox);
    lp->addWidget(prbProgress);
    l6->addWidget(statusBox, 1);
    l6->addWidget(progressBox);

    // These four are built after the progress page and also follow it in the stack, at indexes 6
    // to 9. The stack index comes from the loop below, so a page must not be moved there without
    // the page constants changing too.
    QWidget* routines = ItemPage(text::kPrjImportSelectRoutines, lvRoutines, {text::kPrjImportColRoutine},
                                 btSelectAllRoutines, btDeselectAllRoutines);
    routines->setObjectName("SelectRoutines");
    QWidget* includes = ItemPage(text::kPrjImportSelectIncludes, lvIncludes, {text::kPrjImportColInclude},
                                 btSelectAllIncludes, btDeselectAllIncludes);
    includes->setObjectName("SelectIncludes");
    QWidget* globals = ItemPage(text::kPrjImportSelectGlobals, lvGlobals, {text::kPrjImportColGlobal},
                                btSelectAllGlobals, btDeselectAllGlobals);
    globals->setObjectName("SelectGlobals");
    QWidget* csps = ItemPage(text::kPrjImportSelectCSPs, lvCSP, {text::kPrjImportColCSP}, btSelectAllCSP,
                             btDeselectAllCSP);
    csps->setObjectName("SelectCSPs");

    // Notebook page indexes as the step table names them.
    for (QWidget* page : {page1, page2, page3, page4, page5, page6, routines, includes, globals, csps})
        nbPages->addWidget(page);

    btnBack = new QPushButton(ToQString(text::kPrjImportBack), this);
    btnNext = new QPushButton(ToQString(text::kPrjImportNext), this);
    btnCancel = new QPushButton(ToQString(text::kPrjImportCancel), this);
    btnNext->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);
    auto* body = new QHBoxLayout;
    body->addWidget(Image1);
    body->addWidget(nbPages, 1);
    auto* top = new QVBoxLayout(this);
    top->addLayout(body, 1);
    top->addLayout(buttons);
    setFixedSize(620, 400);

    // The button handlers that can raise run inside RunGuarded, so that an error is dealt with
    // there and does not leave a Qt slot.
    connect(btnNext, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnNextClick(); }); });
    connect(btnBack, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnBackClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnCancelClick(); }); });
    connect(edtFileName, &QLineEdit::textChanged, this, [this] { edtFileNameChange(); });
    connect(sbSelectFile, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { sbSelectFileClick(); }); });
    connect(btnCompileOptions, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { Button1Click(); }); });
    connect(CopyToClipboard1, &QAction::triggered, this, [this] { CopyToClipboard1Click(); });
    // The list reports the position in its viewport's coordinates, so the viewport does the
    // mapping; mapping from the list itself would shift the menu by the frame.
    connect(lbImportStatus, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmImportStatus->popup(lbImportStatus->viewport()->mapToGlobal(at)); });
}

TImportProjectForm::~TImportProjectForm() = default;

// Builds one tick-list page and hands the tree and both buttons back through the reference
// parameters, which are the form's own members. The page has no parent until it is added to
// nbPages, which then owns it.
QWidget* TImportProjectForm::ItemPage(const char* caption, QTreeWidget*& list,
                                      const std::vector<const char*>& columns, QPushButton*& selectAll,
                                      QPushButton*& deselectAll) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Label(caption, page));
    list = new QTreeWidget(page);
    list->setRootIsDecorated(false);
    QStringList headers;
    for (const char* c : columns)
        headers << ToQString(c);
    list->setHeaderLabels(headers);
    layout->addWidget(list, 1);
    auto* row = new QHBoxLayout;
    selectAll = new QPushButton(ToQString(text::kPrjImportSelectAll), page);
    deselectAll = new QPushButton(ToQString(text::kPrjImportDeselectAll), page);
    row->addStretch();
    row->addWidget(selectAll);
    row->addWidget(deselectAll);
    layout->addLayout(row);
    // The handlers hold the tree pointer by value, so each pair of buttons stays tied to the tree
    // of its own page.
    QTreeWidget* target = list;
    connect(selectAll, &QPushButton::clicked, this, [target] { TickAll(target, true); });
    connect(deselectAll, &QPushButton::clicked, this, [target] { TickAll(target, false); });
    return page;
}

// Puts the wizard back on its first page when it is shown. Once an import has started, running_
// stays set and a later show leaves the progress page and its buttons alone.
void TImportProjectForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (running_)
        return;
    btnCancel->setText(ToQString(text::kPrjImportCancelPlain));
    step_ = 0;
    nbPages->setCurrentIndex(ipWelcome);
    SetButtons();
}

// Esc and the window's close arrive here. While the import runs Cancel is disabled, so the call
// does nothing and the dialog stays open; otherwise it behaves as a click on Cancel.
void TImportProjectForm::reject() {
    if (btnCancel->isEnabled())
        RunGuarded([this] { btnCancelClick(); });
}

// Both buttons are off on the last step, since there is no way back from the import. Back is also
// off on step 0, and Next is off on the file page while the name is empty.
void TImportProjectForm::SetButtons() {
    const bool last = step_ == kImportStepCount - 1;
    btnBack->setEnabled(step_ > 0 && !last);
    btnNext->setEnabled(!last && (ImportPageOfStep(step_) != ipFile || !edtFileName->text().isEmpty()));
}

// The order matters: the page's own work comes last because it may override the buttons just set.
// On the progress page the call returns after the import has ended.
void TImportProjectForm::ShowStep(int step) {
    step_ = step;
    nbPages->setCurrentIndex(ImportPageOfStep(step_));
    SetButtons();
    pmanProjectExportCheckButtons();
}

void TImportProjectForm::btnNextClick() {
    if (ImportPageOfStep(step_) == ipFile) {
        const std::string fileName = LocalPathText(edtFileName->text());
        if (fileName.empty()) {
            UserDialogs().MessageDlg(text::kPrjImportNeedFileName, TMsgDlgType::mtInformation, mbOK, {});
            return;
        }
        // Checked before moving on, so a mistyped name is reported while the user is still on the
        // page where it can be corrected.
        if (!QFileInfo::exists(edtFileName->text())) {
            UserDialogs().MessageDlg(Format(text::kPrjImportNoFile, {fileName}), TMsgDlgType::mtInformation,
                                     mbOK, {});
            return;
        }
    }
    // Keeps step_ + 1 within the step table for the lookup below.
    if (step_ >= kImportStepCount - 1)
        return;
    // The file is read on the way into the class page, before PagesFilled is asked, so the next
    // step is chosen from the file just read. When reading answers false the wizard shows step 1;
    // when it raises, the current step stays.
    if (ImportPageOfStep(step_ + 1) == ipClasses && !ReadProjectFile()) {
        ShowStep(1);
        return;
    }
    ShowStep(NextImportStep(step_, import_.PagesFilled()));
}

void TImportProjectForm::btnBackClick() {
    if (step_ == 0)
        return;
    ShowStep(PreviousImportStep(step_, import_.PagesFilled()));
}

// The button's caption serves as the state: once it reads Exit, the dialog closes without asking.
// QDialog::reject is called by its full name because the override here would lead straight back
// into this method.
void TImportProjectForm::btnCancelClick() {
    if (btnCancel->text() == ToQString(text::kPrjImportExit)) {
        QDialog::reject();
        return;
    }
    if (AskYesNo(text::kPrjImportExitQuestion))
        QDialog::reject();
}

void TImportProjectForm::pmanProjectExportCheckButtons() {
    switch (ImportPageOfStep(step_)) {
    case ipFile:
        edtFileNameChange();
        break;
    case ipSummary: {
        // Ticks live in the trees until now; without this call the summary would list the
        // selection as it was before the user's changes.
        CollectSelection();
        std::string memo;
        for (const std::string& line : import_.SummaryLines())
            memo += line + "\n";
        memoSummary->setPlainText(ToQString(memo));
        break;
    }
    case ipProgress: {
        // Marks the import as started, for showEvent, and is not cleared afterwards.
        running_ = true;
        btnNext->setEnabled(false);
        btnBack->setEnabled(false);
        // Disabling Cancel also blocks Esc and the close button, because reject tests this very
        // button.
        btnCancel->setEnabled(false);
        // The flags are taken from the settings at the moment the import starts, not when the
        // dialog opens.
        const std::string flags = settings_.GetValue(text::kCompileOptionsValue).AsString();
        RunGuarded([&] { import_.Run(cbCompileProject->isChecked(), flags); });
        // Set after the guarded run, because btnCancelClick looks for this caption to close
        // without a question.
        btnCancel->setText(ToQString(text::kPrjImportExit));
        btnCancel->setEnabled(true);
        break;
    }
    default:
        break;
    }
}

// The page test keeps a text change made while another page is shown from switching Next on or off
// there.
void TImportProjectForm::edtFileNameChange() {
    if (ImportPageOfStep(step_) == ipFile)
        btnNext->setEnabled(!edtFileName->text().isEmpty());
}

void TImportProjectForm::sbSelectFileClick() {
    TFileDialogSpec spec;
    spec.Caption = text::kPrjImportOpenTitle;
    spec.Filter = text::kPrjImportOpenFilter;
    spec.FilterIndex = kXmlFilterIndex;
    spec.DefaultExt = text::kPrjImportDefaultExt;
    spec.InitialDir = settings_.GetValue(text::kSettingEximPath).AsString();
    const std::optional<std::vector<std::string>> chosen = UserDialogs().OpenFileNames(spec);
    // A cancelled dialog leaves both the file name and the remembered folder as they were.
    if (!chosen || chosen->empty())
        return;
    const QString name = LocalPath(chosen->front());
    // Setting the text fires textChanged, so Next becomes available without further work here.
    edtFileName->setText(name);
    // Remembers the folder, not the file, as the starting place for the next browse. For
    // /home/u/demo.xml the folder part is /home/u, stored with a slash at its end.
    settings_.SetValue(text::kSettingEximPath,
                       TRegValue(LocalPathText(QFileInfo(name).absolutePath()) + "/"));
}

void TImportProjectForm::Button1Click() {
    TCompileOptionsForm form(settings_, this);
    form.exec();
}

// Joins the log with line breaks between entries and none at the end: entries a and b give
// "a\r\nb". An empty log puts an empty text on the clipboard.
void TImportProjectForm::CopyToClipboard1Click() {
    QStringList lines;
    for (int i = 0; i < lbImportStatus->count(); ++i)
        lines << lbImportStatus->item(i)->text();
    QApplication::clipboard()->setText(lines.join("\r\n"));
}

// Override cursors stack up in Qt, so each one set must be restored once on every way out. That is
// why the error path restores the cursor and Next before raising again.
bool TImportProjectForm::ReadProjectFile() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    btnNext->setEnabled(false);
    bool ok = false;
    try {
        ok = import_.ReadProjectFile(LocalPathText(edtFileName->text()));
    } catch (...) {
        QApplication::restoreOverrideCursor();
        btnNext->setEnabled(true);
        throw;
    }
    QApplication::restoreOverrideCursor();
    // Runs whether or not the reading succeeded, so the trees match what import_ now holds. Ticks
    // changed in the trees but not yet collected are replaced.
    FillLists();
    btnNext->setEnabled(true);
    return ok;
}

void TImportProjectForm::FillLists() {
    Fill(lstClasses, import_.Classes, true);
    Fill(lstPictures, import_.Pictures, false);
    Fill(lvRoutines, import_.Routines, false);
    Fill(lvIncludes, import_.Includes, false);
    Fill(lvGlobals, import_.Globals, false);
    Fill(lvCSP, import_.CSPFiles, false);
}

// The pairs of tree and item list must be the same as in FillLists, as rows are matched by
// position. The ticks are copied first, since import_ builds its selection from the Checked flags.
void TImportProjectForm::CollectSelection() {
    ReadTicks(lstClasses, import_.Classes);
    ReadTicks(lstPictures, import_.Pictures);
    ReadTicks(lvRoutines, import_.Routines);
    ReadTicks(lvIncludes, import_.Includes);
    ReadTicks(lvGlobals, import_.Globals);
    ReadTicks(lvCSP, import_.CSPFiles);
    import_.CollectSelection();
}

void TImportProjectForm::AddStatusLine(const std::string& line) {
    lbImportStatus->addItem(ToQString(line));
    // Moving the current row to the newest line scrolls it into view; with three lines that is row
    // 2. The first line needs no scrolling and is left unselected.
    if (lbImportStatus->count() > 1)
        lbImportStatus->setCurrentRow(lbImportStatus->count() - 1);
    // The import runs inside a button handler, so the window would not repaint without this. User
    // input is held back so that no click can enter the wizard again in the middle of the run.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TImportProjectForm::ShowProgress(int position, int maximum) {
    // The range goes first because QProgressBar ignores a value outside it: at its default of 0 to
    // 100, a position of 150 out of 200 would be lost. A maximum of 0 shows the busy indicator.
    prbProgress->setRange(0, maximum);
    prbProgress->setValue(position);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ---- Open Project -----------------------------------------------------------------------------

TOpenProjectForm::TOpenProjectForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(ToQString(text::kPrjOpenProjectCaption));
    lvProjects = new QTreeWidget(this);
    lvProjects->setRootIsDecorated(false);
    lvProjects->setHeaderLabels({ToQString(text::kPrjOpenProjectColumn)});
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvProjects, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click on a row counts as choosing it and pressing OK.
    connect(lvProjects, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
}

// May be called again to refresh. The old names go before the server is asked, so an error while
// listing leaves the list empty.
void TOpenProjectForm::FillProjects(TMConnect& connection) {
    lvProjects->clear();
    for (const std::string& name : ListProjectGlobalNames(connection))
        new QTreeWidgetItem(lvProjects, {ToQString(name)});
}

// Answers the current row, which is not necessarily a highlighted one. OK can be pressed with no
// row at all, so callers must be ready for an empty name.
std::string TOpenProjectForm::ProjectName() const {
    const QTreeWidgetItem* row = lvProjects->currentItem();
    return row ? FromQString(row->text(0)) : std::string();
}

} // namespace fenrik
