/*
 * Runs a wizard that lets the user pick parts of a project and writes them to an SPF or XML file.
 * SetProject fills the item lists and creates the exporter, so it has to run before the dialog is
 * used. The state that moves the wizard is step_, a position in kExportPageOrder, which gives the
 * index of a page in nbPages. Next validates the file page, moves step_ and then runs the work of
 * the page just entered: preparing the file name, taking the selection, or exporting. The exporter
 * reports back into the form through callbacks and the progress interface while the export holds
 * the thread.
 */
#include "projects/ui/ProjectExportWizard.h"

#include "classeditor/ClassListService.h"
#include "classmodel/CacheClass.h"
#include "frame/ui/ErrorGuard.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/LocalPath.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "projects/Project.h"
#include "projects/ProjectExportStrings.h"
#include "projects/ProjectFile.h"
#include "projects/XmlStrings.h"
#include "projects/ui/WizardPicture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fenrik {

namespace {

// Returns the widget it was given, so creating, naming and storing it fit in one expression.
template <typename W> W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* Wrapped(const char* text) {
    auto* label = new QLabel(UiText(text));
    label->setWordWrap(true);
    return label;
}

// Sets the tick in column 0 of the top-level items, the level on which AddTicked puts them.
void TickAll(QTreeWidget* list, bool on) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

// The item is built with the list as its parent, which adds it at the end and makes the tree its
// owner. With second null, column 1 stays empty.
void AddTicked(QTreeWidget* list, const std::string& caption, const std::string* second = nullptr) {
    auto* item = new QTreeWidgetItem(list);
    item->setText(0, ToQString(caption));
    if (second)
        item->setText(1, ToQString(*second));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Giving the item a check state is what makes its box appear; new items start ticked, so an
    // untouched list exports in full.
    item->setCheckState(0, Qt::Checked);
}

// Reads the ticks back in list order. With withSecond the second column is joined on: a ticked
// "A.B" described as "Demo" comes out as "A.B=Demo", and with an empty description as "A.B=".
std::vector<std::string> TickedCaptions(const QTreeWidget* list, bool withSecond) {
    std::vector<std::string> out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            continue;
        out.push_back(withSecond ? Format("%s=%s", {FromQString(item->text(0)), FromQString(item->text(1))})
                                 : FromQString(item->text(0)));
    }
    return out;
}

// Shows the entries one below the other. Line breaks inside an entry become single line feeds
// first, so "a\r\nb" and "c" give "a\nb\nc"; there is no line feed after the last.
QString JoinedLines(const std::vector<std::string>& lines) {
    QStringList shown;
    for (const std::string& line : lines)
        shown << ToQString(line).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return shown.join(QLatin1Char('\n'));
}

} // namespace

// Builds the pages in the order of their stack index. These indexes are what epFile, epSummary and
// the other page constants are compared with, so a page inserted in the middle would shift the
// ones after it. The order the user sees comes from kExportPageOrder instead, which is why the
// later item pages can stand behind the progress page here.
TProjectExportForm::TProjectExportForm(TProjectExportHost& host, QWidget* parent)
    : QDialog(parent), host_(host) {
    setWindowTitle(UiText(text::kExpCaption));
    setObjectName(QStringLiteral("ProjectExportForm"));

    Image1 = Named(new QLabel, "Image1");
    Image1->setPixmap(TarvelWizardPicture());
    Image1->setAlignment(Qt::AlignTop);
    nbPages = Named(new QStackedWidget, "nbPages");

    using F = TProjectExportForm;
    // Page 0: welcome.
    auto* welcome = Named(new QWidget, "Page1");
    auto* wl = new QVBoxLayout(welcome);
    wl->addWidget(Wrapped(text::kExpWelcome));
    wl->addWidget(Wrapped(text::kExpClickNext));
    wl->addStretch();
    wl->addWidget(Wrapped(text::kExpCancelNote));
    nbPages->addWidget(welcome);
    // Pages 1 and 2: classes and pictures.
    nbPages->addWidget(MakeItemPage(text::kExpSelectClasses, lstClasses, "lstClasses",
                                    {text::kExpColumnClassname, text::kExpColumnDescription},
                                    &F::BtnSelectAllClassesClick, &F::btnDeselectAllClassesClick));
    // MakeItemPage names the list and its buttons but not the page, so the page gets its name
    // afterwards through its index.
    nbPages->widget(1)->setObjectName(QStringLiteral("Page2"));
    nbPages->addWidget(MakeItemPage(text::kExpSelectPictures, lstPictures, "lstPictures",
                                    {text::kExpColumnName}, &F::btnSelectAllPicturesClick,
                                    &F::btnDeselectAllClick));
    nbPages->widget(2)->setObjectName(QStringLiteral("Page3"));
    // Page 3: file and format.
    auto* filePage = Named(new QWidget, "Page4");
    auto* fl = new QVBoxLayout(filePage);
    auto* fileGroup = new QGroupBox(UiText(text::kExpFileGroup));
    auto* fg = new QVBoxLayout(fileGroup);
    fg->addWidget(Wrapped(text::kExpFilePrompt));
    auto* fileRow = new QHBoxLayout;
    edtFileName = Named(new QLineEdit, "edtFileName");
    sbSelectFile = Named(new QToolButton, "sbSelectFile");
    sbSelectFile->setText(QStringLiteral("..."));
    fileRow->addWidget(edtFileName);
    fileRow->addWidget(sbSelectFile);
    fg->addLayout(fileRow);
    fl->addWidget(fileGroup);
    auto* formatGroup = new QGroupBox(UiText(text::kExpFormatGroup));
    auto* fmt = new QVBoxLayout(formatGroup);
    rbSPF = Named(new QRadioButton(UiText(text::kExpFormatSPF)), "rbSPF");
    // rbSPFClick serves both radio buttons and tells them apart by this tag: 1 means SPF, anything
    // else XML.
    rbSPF->setProperty("tag", 1);
    rbXML = Named(new QRadioButton(UiText(text::kExpFormatXML)), "rbXML");
    rbXML->setProperty("tag", 2);
    rbXML->setChecked(true);
    chWithoutData = Named(new QCheckBox(UiText(text::kExpWithoutData)), "chWithoutData");
    fmt->addWidget(rbSPF);
    fmt->addWidget(rbXML);
    fmt->addWidget(chWithoutData);
    fl->addWidget(formatGroup);
    fl->addStretch();
    nbPages->addWidget(filePage);
    // Page 4: summary.
    auto* summary = Named(new QWidget, "Page5");
    auto* sl = new QVBoxLayout(summary);
    sl->addWidget(Wrapped(text::kExpSummaryTitle));
    sl->addWidget(Wrapped(text::kExpSummaryNote));
    memoSummary = Named(new QPlainTextEdit, "memoSummary");
    memoSummary->setReadOnly(true);
    sl->addWidget(memoSummary);
    nbPages->addWidget(summary);
    // Page 5: progress.
    auto* progress = Named(new QWidget, "Page6");
    auto* pl = new QVBoxLayout(progress);
    auto* progressGroup = new QGroupBox(UiText(text::kExpProgressGroup));
    auto* pg = new QVBoxLayout(progressGroup);
    Label10 = Named(new QLabel, "Label10");
    prbProgress = Named(new QProgressBar, "prbProgress");
    pg->addWidget(Label10);
    pg->addWidget(prbProgress);
    pl->addWidget(progressGroup);
    auto* resultsGroup = new QGroupBox(UiText(text::kExpPrePostGroup));
    auto* rg = new QVBoxLayout(resultsGroup);
    moPrePostResults = Named(new QPlainTextEdit, "moPrePostResults");
    moPrePostResults->setReadOnly(true);
    rg->addWidget(moPrePostResults);
    pl->addWidget(resultsGroup);
    nbPages->addWidget(progress);
    // Pages 6 to 9: includes, routines, globals, CSP files.
    nbPages->addWidget(MakeItemPage(text::kExpSelectIncludes, lvIncludes, "lvIncludes",
                                    {text::kExpColumnInclude}, &F::btSelectAllIncludesClick,
                                    &F::btDeselectAllIncludesClick));
    nbPages->widget(6)->setObjectName(QStringLiteral("SelectIncludesPage"));
    nbPages->addWidget(MakeItemPage(text::kExpSelectRoutines, lvRoutines, "lvRoutines",
                                    {text::kExpColumnRoutine}, &F::btSelectAllRoutinesClick,
                                    &F::btDeselectAllRoutinesClick));
    nbPages->widget(7)->setObjectName(QStringLiteral("SelectRoutinesPage"));
    nbPages->addWidget(MakeItemPage(text::kExpSelectGlobals, lvGlobals, "lvGlobals", {text::kExpColumnGlobal},
                                    &F::btSelectAllGlobalsClick, &F::btDeselectAllGlobalsClick));
    nbPages->widget(8)->setObjectName(QStringLiteral("SelectGlobalsPage"));
    nbPages->addWidget(MakeItemPage(text::kExpSelectCSP, lvCSP, "lvCSP", {text::kExpColumnCSP},
                                    &F::btSelectAllCSPClick, &F::btDeselectAllCSPClick));
    nbPages->widget(9)->setObjectName(QStringLiteral("SelectCSPPage"));

    btnBack = Named(new QPushButton(UiText(text::kExpBack)), "btnBack");
    btnNext = Named(new QPushButton(UiText(text::kExpNext)), "btnNext");
    btnCancel = Named(new QPushButton(UiText(text::kExpCancel)), "btnCancel");
    btnNext->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);
    auto* top = new QHBoxLayout;
    top->addWidget(Image1);
    top->addWidget(nbPages, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);
    setFixedSize(620, 400);

    // Wraps a click handler so that it runs inside RunGuarded. The returned lambda copies this and
    // the member pointer, because it is called long after the constructor and its local variables
    // are gone.
    auto guarded = [this](void (F::*handler)()) {
        return [this, handler] { RunGuarded([&] { (this->*handler)(); }); };
    };
    connect(btnNext, &QPushButton::clicked, this, guarded(&F::btnNextClick));
    connect(btnBack, &QPushButton::clicked, this, guarded(&F::btnBackClick));
    connect(btnCancel, &QPushButton::clicked, this, guarded(&F::btnCancelClick));
    connect(sbSelectFile, &QToolButton::clicked, this, guarded(&F::sbSelectFileClick));
    // textChanged also fires when the program sets the text, so a name filled in by code updates
    // the Next button just as typing does.
    connect(edtFileName, &QLineEdit::textChanged, this, [this] { edtFileNameChange(); });
    // clicked fires for the user's clicks but not for setChecked, so code that ticks a format has
    // to update whatever depends on it itself.
    connect(rbSPF, &QRadioButton::clicked, this, [this] { RunGuarded([&] { rbSPFClick(rbSPF); }); });
    connect(rbXML, &QRadioButton::clicked, this, [this] { RunGuarded([&] { rbSPFClick(rbXML); }); });
}

TProjectExportForm::~TProjectExportForm() = default;

// The list comes in as a reference to the form's pointer, which is set here, so each call fills in
// its member before anything can use it. Button names derive from the list's: "lstClasses" gives
// "lstClassesSelectAll" and "lstClassesDeselectAll".
QWidget* TProjectExportForm::MakeItemPage(const char* prompt, QTreeWidget*& list, const char* name,
                                          std::initializer_list<const char*> columns,
                                          void (TProjectExportForm::*selectAll)(),
                                          void (TProjectExportForm::*deselectAll)()) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Wrapped(prompt));
    list = Named(new QTreeWidget, name);
    QStringList headers;
    for (const char* column : columns)
        headers << UiText(column);
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    layout->addWidget(list);
    auto* row = new QHBoxLayout;
    auto* select = new QPushButton(UiText(text::kExpSelectAll));
    auto* deselect = new QPushButton(UiText(text::kExpDeselectAll));
    select->setObjectName(QString::fromLatin1(name) + QStringLiteral("SelectAll"));
    deselect->setObjectName(QString::fromLatin1(name) + QStringLiteral("DeselectAll"));
    row->addWidget(select);
    row->addWidget(deselect);
    row->addStretch();
    layout->addLayout(row);
    connect(select, &QPushButton::clicked, this, [this, selectAll] { (this->*selectAll)(); });
    connect(deselect, &QPushButton::clicked, this, [this, deselectAll] { (this->*deselectAll)(); });
    return page;
}

// Binds the form to one project. The project and the host are kept by pointer and reference, not
// copied, so both must outlive the form's use of them. The exporter gets its callbacks here,
// before any export can start; it belongs to the form, which the callbacks capture.
void TProjectExportForm::SetProject(TTarvelProject& project) {
    project_ = &project;
    exporter_ = std::make_unique<TProjectExporter>(host_, project);
    exporter_->OnStatus = [this](const std::string& t) { ShowStatus(t); };
    exporter_->OnResultsChanged = [this] { ShowResults(); };
    exporter_->Progress = this;
    exporter_->OnPercent = [this](int percent) {
        // Percentages need the range 0 to 100, while Start sets a range of its own on the same
        // bar; setting it on each call keeps the two ways of reporting from mixing.
        prbProgress->setRange(0, 100);
        prbProgress->setValue(percent);
        // The export runs on this thread, so the bar and labels repaint only when events are
        // processed. User input is held back, so no click can enter a handler in the middle of the
        // export.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // Emptied first, so a second call does not append to the items of the project before.
    for (QTreeWidget* list : {lstClasses, lstPictures, lvIncludes, lvRoutines, lvGlobals, lvCSP})
        list->clear();
    for (const auto& item : project.Classes) {
        // The description shown in column 1 comes from the host's class list, not from the
        // project. A class that is not found there ends the filling with an exception, before the
        // other lists get any items.
        TCacheClass* cls = FindLoadedClass(host_.ExportClassList(), item->Name);
        if (!cls)
            throw ETarvelUserError(Format(text::kXmlClassNotFound, {item->Name}));
        AddTicked(lstClasses, cls->Name, &cls->Description);
    }
    // Images and icons share one list and are later handed on by name alone, images first.
    for (const auto& image : project.Images)
        AddTicked(lstPictures, image->Name);
    for (const auto& icon : project.Icons)
        AddTicked(lstPictures, icon->Name);
    for (const auto& include : project.Includes)
        AddTicked(lvIncludes, include->Name);
    for (const auto& routine : project.Routines)
        AddTicked(lvRoutines, routine->Name);
    for (const auto& global : project.Globals)
        AddTicked(lvGlobals, global->Name);
    for (const auto& csp : project.CSPPages)
        AddTicked(lvCSP, csp->Name);
}

// The ticked format decides which kind of name is asked for; without a project the name part is
// empty.
std::string TProjectExportForm::DefaultFileName() const {
    return ExportDefaultFileName(host_.EximPath(), project_ ? project_->Name : std::string(),
                                 rbSPF->isChecked());
}

// Showing the dialog starts again at step 0. The Cancel caption is restored too, since RunExport
// changes it and btnCancelClick decides by it whether to ask.
void TProjectExportForm::showEvent(QShowEvent* event) {
    btnCancel->setText(UiText(text::kExpCancel));
    step_ = 0;
    ShowStep();
    SetButtons();
    QDialog::showEvent(event);
}

// step_ is a position in the page order and not a stack index, so it must stay within
// kExportPageOrder; negative values would turn into huge indexes in the cast.
void TProjectExportForm::ShowStep() {
    nbPages->setCurrentIndex(kExportPageOrder[static_cast<std::size_t>(step_)]);
}

// The general rule for the two buttons. Pages with stricter needs change them afterwards, so this
// has to be called before pmanProjectExportCheckButtons.
void TProjectExportForm::SetButtons() {
    btnBack->setEnabled(step_ > 0);
    btnNext->setEnabled(true);
}

// Tells the step functions which pages have items. Pages without a list count as filled, and so
// does a list whose items are all unticked, because items are counted and not ticks.
TExportPagesFilled TProjectExportForm::Filled() const {
    TExportPagesFilled filled;
    filled.fill(true);
    filled[epClasses] = lstClasses->topLevelItemCount() > 0;
    filled[epPictures] = lstPictures->topLevelItemCount() > 0;
    filled[epIncludes] = lvIncludes->topLevelItemCount() > 0;
    filled[epRoutines] = lvRoutines->topLevelItemCount() > 0;
    filled[epGlobals] = lvGlobals->topLevelItemCount() > 0;
    filled[epCSP] = lvCSP->topLevelItemCount() > 0;
    return filled;
}

// The checks apply when leaving the file page. Each early return comes before step_ changes, so a
// refused name or a declined question leaves the user on the same page with the input intact.
void TProjectExportForm::btnNextClick() {
    if (nbPages->currentIndex() == epFile) {
        const std::string fileName = LocalPathText(edtFileName->text());
        const TExportFormat format = ExportFormatOfFile(fileName);
        // Only the two formats can be written; any other name would leave an empty file.
        if (format == TExportFormat::Unknown) {
            UserDialogs().MessageDlg(text::kExpUnknownExtension, TMsgDlgType::mtWarning, mbOK, {});
            return;
        }
        // Short-circuiting keeps the question for names that already exist; any answer but Yes
        // stops the step.
        if (QFileInfo::exists(edtFileName->text()) &&
            UserDialogs().MessageDlg(Format(text::kExpFileExists, {FromQString(edtFileName->text())}),
                                     TMsgDlgType::mtConfirmation, mbYes | mbNo, {}) != TModalResult::mrYes)
            return;
        // The binary file takes the project from the server: unsaved changes would be missing.
        if (format == TExportFormat::SPF && project_ && project_->Modified && !host_.ConfirmSaveProject())
            return;
    }
    step_ = NextExportStep(step_, Filled(), chWithoutData->isChecked());
    ShowStep();
    SetButtons();
    // Comes last because entering the progress page runs the whole export inside this call.
    // RunExport leaves Back and Next disabled, and a SetButtons after it would enable them again.
    pmanProjectExportCheckButtons();
}

// Going back only shows the earlier page. The entry work of pmanProjectExportCheckButtons is not
// repeated, so the file name and format stay as the user left them.
void TProjectExportForm::btnBackClick() {
    if (step_ == 0)
        return;
    step_ = BackExportStep(step_, Filled(), chWithoutData->isChecked());
    ShowStep();
    SetButtons();
}

// The button's caption doubles as state: once RunExport has set it to kExpExit the dialog closes
// without asking, and before that the user must confirm.
void TProjectExportForm::btnCancelClick() {
    if (btnCancel->text() != UiText(text::kExpExit) &&
        UserDialogs().MessageDlg(text::kExpConfirmExit, TMsgDlgType::mtConfirmation, mbYes | mbNo, {}) !=
            TModalResult::mrYes)
        return;
    // While closing_ is set, a nested reject() returns at once. The base class is called by name,
    // since the override would lead back to this handler.
    closing_ = true;
    QDialog::reject();
    closing_ = false;
}

// Escape and the window's close button arrive here and take the same path as the Cancel button,
// with its question. During an export Cancel is disabled, which makes this ignore them, so the
// form cannot close under the running exporter.
void TProjectExportForm::reject() {
    if (closing_ || !btnCancel->isEnabled())
        return;
    RunGuarded([this] { btnCancelClick(); });
}

// The work a page needs when it is entered by Next, or when RunExport returns to the file page.
// Pages not named here need none.
void TProjectExportForm::pmanProjectExportCheckButtons() {
    switch (nbPages->currentIndex()) {
    case epFile:
        // XML is ticked again on each such entry. The handler is called by hand because setChecked
        // emits no clicked; it fills an empty name with the default or gives an existing one the
        // XML extension.
        rbXML->setChecked(true);
        rbSPFClick(rbXML);
        if (edtFileName->text().isEmpty())
            edtFileName->setText(LocalPath(DefaultFileName()));
        btnNext->setEnabled(!edtFileName->text().isEmpty());
        break;
    case epSummary:
        // The ticks are read at this point and RunExport uses the result as it stands, so the
        // summary page must be entered before the progress page, and the user has seen exactly
        // what is written.
        FillSelection();
        memoSummary->setPlainText(
            JoinedLines(ExportSummaryLines(project_ ? project_->Name : "", selection_)));
        break;
    case epProgress:
        RunExport();
        break;
    default:
        break;
    }
}

// Class entries carry their description as "name=description"; the other kinds are bare names.
// Anything that reads Classes has to expect the joined form.
void TProjectExportForm::FillSelection() {
    selection_.Classes = TickedCaptions(lstClasses, true);
    selection_.Pictures = TickedCaptions(lstPictures, false);
    selection_.Includes = TickedCaptions(lvIncludes, false);
    selection_.Routines = TickedCaptions(lvRoutines, false);
    selection_.Globals = TickedCaptions(lvGlobals, false);
    selection_.CSP = TickedCaptions(lvCSP, false);
}

// Runs the export to its end before returning. A read-only target that the user does not want
// overwritten leads back to the file page, before any button is disabled or the exporter is
// called.
void TProjectExportForm::RunExport() {
    const std::string fileName = LocalPathText(edtFileName->text());
    const QFileInfo info(edtFileName->text());
    if (info.exists() && !info.isWritable() && !host_.ConfirmOverwriteReadOnly(fileName)) {
        // step_ counts positions in the page order, so the page constant has to be translated and
        // cannot be assigned directly.
        step_ = ExportStepOfPage(epFile);
        ShowStep();
        SetButtons();
        // The file page is current by now, so this call prepares that page and does not start the
        // export again.
        pmanProjectExportCheckButtons();
        return;
    }
    btnNext->setEnabled(false);
    btnBack->setEnabled(false);
    // Besides stopping clicks, the disabled Cancel button is what reject() looks at while the
    // export runs.
    btnCancel->setEnabled(false);
    ShowStatus({});
    prbProgress->setValue(0);
    // The lines after this call give the user the way out. An error that got past them would leave
    // the three buttons disabled and reject() ignoring Escape.
    RunGuarded([&] {
        if (!exporter_)
            return;
        // The file name decides the format, not the radio buttons, so a typed SPF name is exported
        // as SPF even with XML ticked. Unknown names were refused in btnNextClick, which leaves
        // XML for the other branch.
        if (ExportFormatOfFile(fileName) == TExportFormat::SPF)
            exporter_->ExportSPF(fileName, selection_);
        else
            exporter_->ExportXML(fileName, selection_, !chWithoutData->isChecked());
    });
    // Back and Next stay disabled; from here the dialog can only be left, and the new caption
    // makes btnCancelClick skip its question.
    btnCancel->setText(UiText(text::kExpExit));
    btnCancel->setEnabled(true);
}

// Replaces the whole text with the exporter's results so far. repaint draws at once, without
// waiting for the event loop that the running export holds up.
void TProjectExportForm::ShowResults() {
    moPrePostResults->setPlainText(JoinedLines(exporter_->Results));
    moPrePostResults->repaint();
}

void TProjectExportForm::ShowStatus(const std::string& text) {
    Label10->setText(UiText(text));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// A progress bar with the range 0 to 0 shows a busy indicator, so Start(0) is given the range 0 to
// 1 instead.
void TProjectExportForm::Start(int maximum) {
    prbProgress->setRange(0, std::max(maximum, 1));
    prbProgress->setValue(0);
}

// The bar ignores values outside its range, so steps beyond the announced maximum leave it full.
void TProjectExportForm::Step() {
    prbProgress->setValue(prbProgress->value() + 1);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Next depends on the name only on the file page; a text change while another page is shown must
// not touch the button.
void TProjectExportForm::edtFileNameChange() {
    if (nbPages->currentIndex() == epFile)
        btnNext->setEnabled(!edtFileName->text().isEmpty());
}

// Only the extension of an existing name changes; folder and base name stay. An empty name gets
// the default one. The option to leave out data is open to XML alone, and setting the text updates
// Next through edtFileNameChange.
void TProjectExportForm::rbSPFClick(QRadioButton* sender) {
    const bool spf = sender->property("tag").toInt() == 1;
    chWithoutData->setEnabled(!spf);
    const std::string name = LocalPathText(edtFileName->text());
    edtFileName->setText(LocalPath(
        name.empty() ? DefaultFileName() : ChangeFileExt(name, spf ? text::kExpSpfExt : text::kExpXmlExt)));
}

void TProjectExportForm::sbSelectFileClick() {
    TFileDialogSpec spec;
    spec.Caption = text::kExpSaveDialogTitle;
    spec.Filter = text::kExpSaveFilter;
    if (filterIndex_ == 1)
        filterIndex_ = rbSPF->isChecked() ? 1 : 2;
    spec.FilterIndex = filterIndex_;
    const QFileInfo current(edtFileName->text());
    spec.InitialDir = LocalPathText(current.path());
    spec.FileName = LocalPathText(current.fileName());
    spec.DefaultExt = text::kExpDefaultExt;
    spec.ConfirmOverwrite = true;
    const std::optional<std::string> chosen = UserDialogs().SaveFileAs(spec);
    // A cancelled dialog leaves the file name, the ticked format and the remembered folder as they
    // were.
    if (!chosen)
        return;
    // The filter is read back from spec after the dialog, where 1 stands for SPF. It overrules the
    // typed extension: with filter 1, a name ending in the XML extension is given the SPF one.
    filterIndex_ = spec.FilterIndex;
    const bool spf = filterIndex_ == 1;
    const std::string name = ChangeFileExt(*chosen, spf ? text::kExpSpfExt : text::kExpXmlExt);
    rbSPF->setChecked(spf);
    rbXML->setChecked(!spf);
    edtFileName->setText(LocalPath(name));
    const QString folder = QFileInfo(LocalPath(name)).absolutePath();
    // The folder is remembered with a closing slash, and DefaultFileName builds on it later.
    // "/home/a/p.xml" gives "/home/a/"; a file in the root already yields "/", which must not
    // become "//".
    host_.SetEximPath(LocalPathText(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')));
}

// These handlers exist as separate members because MakeItemPage takes pointers to members without
// parameters, so the list cannot be passed along.
void TProjectExportForm::BtnSelectAllClassesClick() {
    TickAll(lstClasses, true);
}
void TProjectExportForm::btnDeselectAllClassesClick() {
    TickAll(lstClasses, false);
}
void TProjectExportForm::btnSelectAllPicturesClick() {
    TickAll(lstPictures, true);
}
// Unticks the pictures only, although its name mentions no list.
void TProjectExportForm::btnDeselectAllClick() {
    TickAll(lstPictures, false);
}
void TProjectExportForm::btSelectAllIncludesClick() {
    TickAll(lvIncludes, true);
}
void TProjectExportForm::btDeselectAllIncludesClick() {
    TickAll(lvIncludes, false);
}
void TProjectExportForm::btSelectAllRoutinesClick() {
    TickAll(lvRoutines, true);
}
void TProjectExportForm::btDeselectAllRoutinesClick() {
    TickAll(lvRoutines, false);
}
void TProjectExportForm::btSelectAllGlobalsClick() {
    TickAll(lvGlobals, true);
}
void TProjectExportForm::btDeselectAllGlobalsClick() {
    TickAll(lvGlobals, false);
}
void TProjectExportForm::btSelectAllCSPClick() {
    TickAll(lvCSP, true);
}
void TProjectExportForm::btDeselectAllCSPClick() {
    TickAll(lvCSP, false);
}

// The form lives on the stack and exec blocks until it closes, so host and project need to last
// only for this call. If SetProject throws, the error goes to the caller and the dialog is never
// shown.
void RunProjectExportWizard(TProjectExportHost& host, TTarvelProject& project, QWidget* parent) {
    TProjectExportForm form(host, parent);
    form.SetProject(project);
    form.exec();
}

} // namespace fenrik
