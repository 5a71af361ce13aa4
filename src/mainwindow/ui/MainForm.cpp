#include "mainwindow/ui/MainForm.h"

#include "classeditor/ClassListCatalog.h"
#include "classeditor/ui/CdlImportFeature.h"
#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/ClassPagesForm.h"
#include "classeditor/ui/LifeCycleFeature.h"
#include "codeeditor/ClassSummary.h"
#include "codeeditor/CodeInsight.h"
#include "codeeditor/ui/CodeAssistFeature.h"
#include "codeeditor/ui/EditorServices.h"
#include "designer/FormClassCommands.h"
#include "designer/PaletteClasses.h"
#include "designer/ui/DesignerFeature.h"
#include "designer/ui/FormWizardDialog.h"
#include "frame/ui/ErrorGuard.h"
#include "frame/ui/FilterControl.h"
#include "frame/ui/FrameIcons.h"
#include "frame/ui/LookUpComboBox.h"
#include "frame/ui/TabNavigation.h"
#include "mainwindow/MainStrings.h"
#include "mainwindow/Startup.h"
#include "mainwindow/ui/Commands.h"
#include "output/ui/OutputWindow.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/LocalFiles.h"
#include "platform/ProgramLauncher.h"
#include "platform/SettingsHive.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "platform/ui/KeyboardLocks.h"
#include "projects/ui/ProjectPage.h"
#include "runtime/DesignRegistrations.h"
#include "search/ui/EditorSearch.h"
#include "serverlink/ConnectionStrings.h"
#include "serverlink/DataModuleStrings.h"
#include "serverlink/DocumentStamps.h"
#include "serverlink/ServerText.h"
#include "serverlink/Strings.h"
#include "serverlink/ui/WidgetHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace fenrik {

namespace {

// A hint "short|long": the short part is the tool tip, the long part the status text.
void SetHint(QAction* action, const char* hint) {
    action->setToolTip(UiText(ShortHint(hint)));
    action->setStatusTip(UiText(LongHint(hint)));
}

// A status panel of a fixed width: the width it was made with, or more when its text, or the
// text it keeps room for, needs it in the font shown.
class TStatusPanel : public QLabel {
public:
    TStatusPanel(const char* text, int width, bool bevel,
                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, const char* roomFor = "")
        : QLabel(UiText(text)), width_(width), roomFor_(UiText(roomFor)) {
        setAlignment(align);
        setFrameShape(bevel ? QFrame::Panel : QFrame::NoFrame);
        setFrameShadow(QFrame::Sunken);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override {
        QSize size = QLabel::sizeHint();
        const int room = fontMetrics().horizontalAdvance(roomFor_) + 2 * (frameWidth() + margin()) + 4;
        size.setWidth(std::max({width_, size.width(), room}));
        return size;
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    int width_;
    QString roomFor_;
};

// The progress gauge: 150 wide when there is room; on a narrow window it gives way before the
// panels after it, down to a width that still shows its percentage.
class TGauge : public QProgressBar {
public:
    QSize sizeHint() const override { return {150, QProgressBar::sizeHint().height()}; }
    QSize minimumSizeHint() const override {
        return {fontMetrics().horizontalAdvance(QStringLiteral(" 100% ")),
                QProgressBar::minimumSizeHint().height()};
    }
};

} // namespace

TMainForm::TMainForm(TConnectionDialog& connectionDialog, QWidget* parent)
    : QMainWindow(parent), connectionDialog_(connectionDialog) {
    setWindowTitle(UiText(text::kProgramTitle));
    resize(656, 496);
    // Toolbars are switched by the window's own toggles only.
    setContextMenuPolicy(Qt::PreventContextMenu);
    CreateRuntimeParts();
    // Designs stream the program's own classes; the program's registry takes them once.
    static const bool streamingClasses = (RegisterMainWindowClasses(StreamRegistry()), true);
    (void)streamingClasses;
    // Where the window starts until the stored placement is read at show.
    move(265, 8);
    RunGuarded([this] { FormCreate(); });
}

TMainForm::~TMainForm() {
    ConnectTimer->stop();
    if (DM && DM->OutputSink() == this)
        DM->SetOutputSink(nullptr);
    // Features go first, the last made first, while the window they may still call stands; the
    // window no longer lists them meanwhile.
    output_ = nullptr;
    codeAssist_ = nullptr;
    if (classEditor_)
        classEditor_->SetOtherPages(nullptr);
    editorServices_ = nullptr;
    search_ = nullptr;
    classEditor_ = nullptr;
    lifeCycle_ = nullptr;
    compile_ = nullptr;
    bulk_ = nullptr;
    routines_ = nullptr;
    globals_ = nullptr;
    csp_ = nullptr;
    options_ = nullptr;
    documents_ = nullptr;
    designer_ = nullptr;
    classPages_ = nullptr;
    cdlImport_ = nullptr;
    xmlCommands_ = nullptr;
    classCommandsPages_ = nullptr;
    std::vector<std::unique_ptr<TFrameFeature>> features = std::move(features_);
    features_.clear();
    while (!features.empty())
        features.pop_back();
    // Focus moves while the window's parts go away; the commands must not look at them then.
    delete commands_;
    commands_ = nullptr;
    RunGuarded([this] { SaveToolbarPositions(); });
}

void TMainForm::AddFrameFeature(std::unique_ptr<TFrameFeature> feature) {
    features_.push_back(std::move(feature));
    CommandsChanged();
}

// ---- building ----------------------------------------------------------------------------------

void TMainForm::CreateRuntimeParts() {
    CreateLeftPages();
    CreateEditorPages();
    CreateStatusBar();
    CreateToolbars();
    CreateMenu();
    // The commands stand before any feature, so a feature may register its handlers when made.
    CreateCommands();
    output_ = &AddFeature(std::make_unique<TOutputWindow>(*this));
    codeAssist_ = &AddFeature(std::make_unique<TCodeAssistFeature>(
        *this, [](const std::function<void()>& work) { return RunGuarded(work); }));
    CreateEditorServices();
    classEditor_ = &AddFeature(std::make_unique<TClassEditor>(*this));
    lifeCycle_ = &AddFeature(std::make_unique<TLifeCycleFeature>(*this, classEditor_->Explorer(),
                                                                 StatusPanel(TStatusField::Lock), pcClasses));
    compile_ = &AddFeature(std::make_unique<TCompileCommands>(*this));
    compile_->SetClassSave(classEditor_);
    projects_ = std::make_unique<TProjectManager>(*this);
    classEditor_->Explorer().SetProject(projects_.get());
    bulk_ = &AddFeature(std::make_unique<TBulkDocuments>(*this));
    cdlImport_ = &AddFeature(std::make_unique<TCdlImportFeature>(
        *this, *classEditor_, output_->ImportLB, [this] { ShowOutputWindow(true); }, this));
    classCommandsPages_ = &AddFeature(std::make_unique<TClassCommandsPages>(*this));
    classEditor_->SetOtherPages(classCommandsPages_);
    CreateDocumentEditors();
    launcher_ = std::make_unique<TDetachedLauncher>();
    AddFeature(std::make_unique<TFormRunner>(*this, *launcher_));
    AddFeature(std::make_unique<TFormClassCommands>(*this, classEditor_->Explorer()));
    RegisterRuntimeDesignEditors();
    designer_ = &AddFeature(std::make_unique<TDesignerFeature>(*this, classEditor_->Explorer(), PC));
    AddFeature(std::make_unique<TFormWizardFeature>(
        *this, classEditor_->Explorer(), designer_->Hosting(),
        [this](const std::vector<std::string>& lines) {
            output_->ImportLB->clear();
            for (const std::string& line : lines)
                output_->ImportLB->addItem(ToQString(line));
        },
        this));
    classPages_ = &AddFeature(std::make_unique<TClassPagesForm>(
        *this, *classEditor_,
        TClassPagesPlaces{PC,
                          [this](TSynEdit* editor, TCodeEditorKind kind) { AttachCodeEditor(editor, kind); },
                          // The pages go before the completion feature does, after the window let go of it.
                          [assist = codeAssist_, services = editorServices_](TSynEdit* editor) {
                              assist->DetachCodeEditor(editor);
                              services->DetachCodeEditor(editor);
                          }}));
    CreateDocumentFeatures();
    CreateXmlCommands();
    CreateDefinitionCommands();
    ConnectEditorServices();
    ConnectDocumentEditors();
    CreateProjectPage();
    CreateProjectWizards();

    upperSplitter_ = new QSplitter(Qt::Horizontal);
    upperSplitter_->addWidget(pcClasses);
    upperSplitter_->addWidget(PC);
    upperSplitter_->setStretchFactor(1, 1);
    upperSplitter_->setSizes({202, 454});
    HSplitter = new QSplitter(Qt::Vertical, this);
    HSplitter->setHandleWidth(3);
    HSplitter->addWidget(upperSplitter_);
    HSplitter->addWidget(output_);
    HSplitter->setStretchFactor(0, 1);
    HSplitter->setCollapsible(0, false);
    connect(HSplitter, &QSplitter::splitterMoved, this, [this] { BottomDockPanel1Resize(); });
    setCentralWidget(HSplitter);

    ConnectTimer = new QTimer(this);
    ConnectTimer->setInterval(text::kKeepAliveIntervalMs);
    connect(ConnectTimer, &QTimer::timeout, this, &TMainForm::RxTimerEvent1Timer);
    tmControlFocus = new QTimer(this);
    tmControlFocus->setSingleShot(true);

    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // A box's own event loop activates the application again: its handlers wait until the box
        // is gone, and for good once the link is lost, so one failure shows one box.
        if (state != Qt::ApplicationActive || !shown_ || !UnaskedRequestsMayRun())
            return;
        RunGuarded([this] {
            for (const auto& feature : features_)
                feature->ApplicationActivated();
        });
    });
}

void TMainForm::CreateLeftPages() {
    pcClasses = new QTabWidget;
    pcClasses->setTabPosition(QTabWidget::South);
    // A left page stepped to by keys is the user's switch, as a click on its tab.
    StepOverHiddenTabs(pcClasses, [this] { userLeftSwitch_ = true; });
}

void TMainForm::CreateEditorPages() {
    PC = new QTabWidget;
    // A node's pages are the shown tabs; keys never bring a hidden one to the front.
    StepOverHiddenTabs(PC);
    DFMSheet = AddEditorPage(TEditorTab::DFMCode, text::kDFMCodePage, -1);
    connect(PC, &QTabWidget::currentChanged, this, [this] { RunGuarded([this] { PCChange(); }); });
}

void TMainForm::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(false);
    // The status text takes what the others leave, however long the text.
    auto* text = new QLabel;
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    gauge_ = new TGauge;
    gauge_->setRange(0, 100);
    gauge_->setValue(0);
    gauge_->setAlignment(Qt::AlignCenter);
    gauge_->setEnabled(false);
    auto* spacer = new TStatusPanel("", 5, false);
    spacer->setEnabled(false);
    auto* caret = new TStatusPanel("", 60, true, Qt::AlignCenter, text::kCaretPanelRoom);
    caret->setToolTip(UiText(text::kCaretPanelHint));
    auto* dots = new TStatusPanel("", 10, false, Qt::AlignCenter);
    dots->setToolTip(UiText(text::kPanel6Hint));
    statusPanels_ = {text, gauge_, spacer, new TStatusPanel(text::kCapsPanel, 38, true),
                     new TStatusPanel(text::kNumPanel, 34, true),
                     // " RO " only while the current document is read-only.
                     new TStatusPanel("", 25, true, Qt::AlignCenter, text::kLockPanel), dots, caret,
                     new TStatusPanel("", 50, false)};
    bar->addWidget(StatusPanel(TStatusField::Text), 1);
    for (std::size_t i = 1; i < statusPanels_.size(); ++i)
        bar->addPermanentWidget(statusPanels_[i]);
    new TLockKeyPanels(StatusPanel(TStatusField::Caps), StatusPanel(TStatusField::Num), this);
    FitStatusBar();
}

void TMainForm::FitStatusBar() {
    // The window does not get narrower than the panels need; the frame's own layout would let it.
    QStatusBar* bar = statusBar();
    bar->setMinimumWidth(0);
    bar->setMinimumWidth(bar->minimumSizeHint().width());
}

void TMainForm::CreateToolbars() {
    tlbMain = new QToolBar(UiText(text::kMainToolbar), this);
    tlbMain->setObjectName(QStringLiteral("tlbMain"));
    tlbNavigation = new QToolBar(UiText(text::kNavigationToolbar), this);
    tlbNavigation->setObjectName(QStringLiteral("tlbNavigation"));
    tlbPallete = new QToolBar(UiText(text::kPaletteToolbar), this);
    tlbPallete->setObjectName(QStringLiteral("tlbPallete"));
    // Default rows: the main toolbar (and the navigation bar) in row 0, the palette in row 1.
    addToolBar(Qt::TopToolBarArea, tlbMain);
    addToolBar(Qt::TopToolBarArea, tlbNavigation);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, tlbPallete);

    // The buttons follow their commands; their hints are their own, not the menu items'.
    tbSave = new QAction(style()->standardIcon(QStyle::SP_DialogSaveButton),
                         UiText(CommandInfo(TCommandId::Save).caption), this);
    tbSave->setObjectName(QStringLiteral("tbSave"));
    SetHint(tbSave, text::kSaveHint);
    tlbMain->addAction(tbSave);
    tbCompile = new QAction(CompileIcon(), QString(), this);
    tbCompile->setObjectName(QStringLiteral("tbCompile"));
    SetHint(tbCompile, text::kCompileHint);
    tlbMain->addAction(tbCompile);
    // The designer puts the palette's widgets in when it is made.
    tlbPallete->setVisible(false);

    cbLabelsList = new TLookUpComboBox;
    cbLabelsList->setObjectName(QStringLiteral("cbLabelsList"));
    cbLabelsList->setMinimumWidth(161);
    cbLabelsList->setToolTip(UiText(text::kGoToHint));
    cbLabelsList->SetAlwaysComplete(true);
    cbLabelsList->SetDropListCount(8);
    cbLabelsList->SetFlat(true);
    tlbNavigation->addWidget(cbLabelsList);
    tbViewOther = tlbNavigation->addAction(ViewOtherIcon(), QString());
    tbViewOther->setToolTip(UiText(text::kViewOtherHint));
    btJumpNextBrance = tlbNavigation->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QString());
    btJumpNextBrance->setToolTip(UiText(text::kJumpBraceHint));
}

void TMainForm::CreateMenu() {
    File1 = menuBar()->addMenu(UiText(text::kFileMenu));
    auto item = [this](TCommandId id) { return File1->addAction(UiText(CommandInfo(id).caption)); };
    miNewClassForm = item(TCommandId::NewClassForm);
    miCompileClasses = item(TCommandId::CompileDialog);
    miRun = item(TCommandId::RunForm);
    miSave = item(TCommandId::Save);
    File1->addSeparator();
    miExit = item(TCommandId::Exit);

    miMainToolbar = new QAction(this);
    miMainToolbar->setCheckable(true);
    miMainToolbar->setChecked(true);
    connect(miMainToolbar, &QAction::triggered, this, &TMainForm::miMainToolbarClick);
    miComponentPaletteToolbar = new QAction(this);
    miComponentPaletteToolbar->setCheckable(true);
    miComponentPaletteToolbar->setChecked(true);
    connect(miComponentPaletteToolbar, &QAction::triggered, this, &TMainForm::miComponentPaletteToolbarClick);
    miNavigationToolbar = new QAction(this);
    miNavigationToolbar->setCheckable(true);
    miNavigationToolbar->setChecked(true);
    miOutputWindow = new QAction(this);
    miOutputWindow->setCheckable(true);
    connect(miOutputWindow, &QAction::triggered, this, &TMainForm::miOutputWindowClick);
    miReconnect = new QAction(this);
    connect(miReconnect, &QAction::triggered, this, &TMainForm::miReconnectClick);
}

void TMainForm::CreateCommands() {
    // A command whose feature is not in yet has no handler and stays disabled.
    // Exit, About, Contents and the clipboard commands are carried out by the commands themselves.
    TCommandWindowHooks hooks;
    hooks.windowState = [this] { return CommandWindowState(); };
    hooks.showStatusHint = [this](const QString& hint) { SetStatusText(hint); };
    commands_ = TMainCommands::Install(*this, std::move(hooks),
                                       {{TCommandId::NewClassForm, miNewClassForm},
                                        {TCommandId::CompileDialog, miCompileClasses},
                                        {TCommandId::RunForm, miRun},
                                        {TCommandId::Save, miSave},
                                        {TCommandId::Exit, miExit}});
    commands_->AddFollower(TCommandId::Save, tbSave);
    commands_->AddFollower(TCommandId::Compile, tbCompile);
    connect(pcClasses, &QTabWidget::currentChanged, commands_, [this] { commands_->UpdateCommandState(); });
    commands_->UpdateCommandState();
}

QWidget* TMainForm::AddLeftPage(TLeftPage page, const char* caption) {
    auto* widget = new QWidget;
    PlaceLeftPage(page, widget, caption);
    return widget;
}

QWidget* TMainForm::AddEditorPage(TEditorTab tab, const char* caption, int tag) {
    auto* widget = new QWidget;
    PlaceEditorPage(tab, widget, caption, tag);
    return widget;
}

void TMainForm::PlaceLeftPage(TLeftPage page, QWidget* widget, const char* caption) {
    pcClasses->setTabVisible(PlaceTab(pcClasses, widget, UiText(caption), static_cast<int>(page)), false);
    leftPages_.Register(page, widget);
}

void TMainForm::PlaceEditorPage(TEditorTab tab, QWidget* widget, const char* caption, int tag) {
    widget->setProperty("Tag", tag);
    PlaceTab(PC, widget, UiText(caption), static_cast<int>(tab));
    editorTabs_.Register(tab, widget);
    if (const TEditorPage page = EditorPageOfTab(tab); page != TEditorPage::None)
        editorPages_.Register(page, widget);
}

QWidget* TMainForm::PlacedEditorPage(TEditorTab tab) const {
    return editorTabs_.Widget(tab);
}

void TMainForm::PlacePaletteWidget(QWidget* widget) {
    tlbPallete->addWidget(widget);
}

QWidget* TMainForm::LeftPage(TLeftPage page) const {
    return leftPages_.Widget(page);
}

QWidget* TMainForm::EditorPage(TEditorPage page) const {
    return editorPages_.Widget(page);
}

TCommandWindowState TMainForm::CommandWindowState() const {
    TCommandWindowState state;
    state.leftPage = leftPages_.PageOf(pcClasses->currentWidget(), TLeftPage::Classes);
    // The class's other pages (properties, methods, parameters, queries) count as its "Basic" page.
    const QWidget* shown = PC->currentWidget();
    state.editorPage = shown ? editorPages_.PageOf(shown, TEditorPage::ClassPage) : TEditorPage::None;
    state.designTabVisible = PC->isTabVisible(PC->indexOf(EditorPage(TEditorPage::Design)));
    std::string className, member;
    for (const auto& feature : features_)
        if (feature->SelectedClassNode(className, member))
            state.classCurrent = true;
    for (const auto& feature : features_)
        feature->FillCommandWindowState(state);
    return state;
}

// ---- what every feature may ask of the window ---------------------------------------------------

void TMainForm::ShowLeftPage(TLeftPage page) {
    QWidget* widget = LeftPage(page);
    pcClasses->setTabVisible(pcClasses->indexOf(widget), true);
    pcClasses->setCurrentWidget(widget);
}

void TMainForm::ShowEditorPage(TEditorPage page) {
    QWidget* widget = EditorPage(page);
    if (!widget)
        return;
    PC->setTabVisible(PC->indexOf(widget), true);
    PC->setCurrentWidget(widget);
}

TCommandRegistry& TMainForm::CommandRegistry() {
    return *commands_;
}

void TMainForm::CommandsChanged() {
    if (commands_)
        commands_->UpdateCommandState();
}

TDM& TMainForm::DataModule() const {
    if (!DM)
        throw ETarvelUserError(text::kReconnectNotActive);
    return *DM;
}

TUserDialogs& TMainForm::Dialogs() const {
    return UserDialogs();
}

void TMainForm::SetCurrentClassName(const std::string& className) {
    if (className == FCurrentClassName)
        return;
    FCurrentClassName = className;
    for (const auto& feature : features_)
        feature->CurrentClassChanged();
    CommandsChanged();
}

// ---- creating, showing, closing ----------------------------------------------------------------

void TMainForm::FormCreate() {
    DataModule().SetOutputSink(this);
    LoadToolbarPositions();
    tlbPallete->setVisible(false);
    FOutput.OutputHeight = 0;
    pcClasses->setCurrentWidget(LeftPage(TLeftPage::Classes));
    PC->setCurrentWidget(EditorPage(TEditorPage::ClassPage));
    FServerClassInstalled = CheckProjectServerClass();
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    RunGuarded([this] { FormShow(); });
}

void TMainForm::FormShow() {
    TVRegistry& settings = DataModule().VR;
    SetLeftPageVisible(TLeftPage::Project, false);
    FServerVersion = 0;
    SetApplicationTitle(GetWindowTitle());
    ReadServerVersion();
    ConnectTimer->start();

    const std::string toolbars = text::kToolbarsKey;
    miMainToolbar->setChecked(settings.GetValue(text::kMainToolbarValue, toolbars).AsInteger() != 0);
    tlbMain->setVisible(miMainToolbar->isChecked());
    miComponentPaletteToolbar->setChecked(settings.GetValue(text::kPaletteValue, toolbars).AsInteger() != 0);

    FOutput.StatusBarHeight = statusBar()->sizeHint().height();
    ShowOutputWindow(true);

    // Every editor page waits for the feature that shows it; the class editor shows the start
    // class's pages as it selects its node.
    for (int i = PC->count() - 1; i >= 0; --i)
        PC->setTabVisible(i, false);
    // A feature that fails to fill itself says why; the window is shown all the same. Once the
    // link is lost the others fail for that same reason, which has been told.
    for (const auto& feature : features_) {
        const bool lost = LinkLost();
        try {
            feature->FrameShown();
        } catch (...) {
            if (!lost)
                ShowException(std::current_exception());
        }
    }

    classFilter_->SetFilter(settings.GetValue(text::kClassFilterValue).AsString());
    classFilter_->SetActive(settings.GetValue(text::kFilterActiveValue).AsBool());

    RestorePlacement();
    miNavigationToolbar->setChecked(settings.GetValue(text::kNavigationVisibleValue).AsBool());

    UpdateLayout();
    tmControlFocus->setInterval(text::kControlFocusIntervalMs);
    FillFilterPresets();
    // Navigation works on routines only.
    EnableNavigation(Documents().Page(LeftPageShown()).UsesNavigation());
    btJumpNextBrance->setEnabled(false);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    bool close = false;
    RunGuarded([&] { close = FormClose(); });
    if (close)
        event->accept();
    else
        event->ignore();
}

bool TMainForm::FormClose() {
    // Every question first; nothing is saved, freed or closed when one is cancelled.
    if (!QueryCloseAll(CloseParticipants()))
        return false;
    if (windowState() == Qt::WindowNoState)
        RememberNormalPlacement();
    TVRegistry& settings = DataModule().VR;
    int state = static_cast<int>(TWindowState::wsNormal);
    if (windowState() & Qt::WindowMinimized)
        state = static_cast<int>(TWindowState::wsMinimized);
    else if (windowState() & Qt::WindowMaximized)
        state = static_cast<int>(TWindowState::wsMaximized);
    WritePlacement(settings, FNormalBounds, state);
    settings.SetValue(text::kClassFilterValue, classFilter_->Filter());
    settings.SetValue(text::kFilterActiveValue, classFilter_->Active());
    settings.SetValue(text::kNavigationVisibleValue, miNavigationToolbar->isChecked());
    for (const auto& feature : features_)
        feature->WriteSettings();
    return true;
}

std::vector<TCloseParticipant*> TMainForm::CloseParticipants() const {
    std::vector<TCloseParticipant*> list;
    for (const auto& feature : features_)
        if (TCloseParticipant* p = feature->CloseParticipant())
            list.push_back(p);
    return list;
}

// ---- placement and layout ----------------------------------------------------------------------

void TMainForm::RestorePlacement() {
    const TWindowPlacement p = ReadPlacement(DataModule().VR);
    setWindowState(Qt::WindowNoState);
    move(p.Left, p.Top);
    resize(p.Width, p.Height);
    FNormalBounds = {p.Left, p.Top, p.Width, p.Height, 0};
    if (p.WindowState == static_cast<int>(TWindowState::wsMaximized))
        setWindowState(Qt::WindowMaximized);
    else if (p.WindowState == static_cast<int>(TWindowState::wsMinimized))
        setWindowState(Qt::WindowMinimized);
}

void TMainForm::RememberNormalPlacement() {
    FNormalBounds = {pos().x(), pos().y(), width(), height(), 0};
}

void TMainForm::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (windowState() == Qt::WindowNoState && isVisible())
        RememberNormalPlacement();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (windowState() == Qt::WindowNoState && isVisible())
        RememberNormalPlacement();
    if (shown_)
        ApplyOutputHeights();
}

void TMainForm::LoadToolbarPositions() {
    const std::string key = std::string(text::kSettingsRootKey) + text::kToolbarsSubKey;
    if (!Hive().ValueExists(key, text::kToolbarStateValue))
        return;
    restoreState(
        QByteArray::fromBase64(QByteArray::fromStdString(Hive().ReadString(key, text::kToolbarStateValue))));
}

void TMainForm::SaveToolbarPositions() {
    const std::string key = std::string(text::kSettingsRootKey) + text::kToolbarsSubKey;
    Hive().WriteString(key, text::kToolbarStateValue, saveState().toBase64().toStdString());
}

void TMainForm::ShowOutputWindow(bool visible) {
    miOutputWindow->setChecked(visible);
    if (FOutput.StatusBarHeight == 0)
        FOutput.StatusBarHeight = statusBar()->sizeHint().height();
    const bool changed = visible ? FOutput.Show(height()) : FOutput.Hide();
    if (changed)
        ApplyOutputHeights();
}

int TMainForm::OutputWindowHeight() const {
    return FOutput.InnerHeight;
}

void TMainForm::ApplyOutputHeights() {
    const QList<int> sizes = HSplitter->sizes();
    int total = sizes.value(0) + sizes.value(1);
    if (total <= FOutput.InnerHeight)
        total = centralWidget()->height() > FOutput.InnerHeight ? centralWidget()->height()
                                                                : FOutput.InnerHeight + 1;
    HSplitter->setSizes({total - FOutput.InnerHeight, FOutput.InnerHeight});
}

void TMainForm::BottomDockPanel1Resize() {
    FOutput.OuterResized(HSplitter->sizes().value(1) + FOutput.StatusBarHeight);
    miOutputWindow->setChecked(FOutput.Shown());
}

void TMainForm::PCChange() {
    // A left side dragged shut opens again when the editor page changes.
    if (upperSplitter_ && upperSplitter_->sizes().value(0) == 0) {
        const QList<int> sizes = upperSplitter_->sizes();
        upperSplitter_->setSizes({200, std::max(sizes.value(1) - 200, 0)});
    }
    SetStatusPanelText(TStatusField::Dots, std::string());
    UpdateLayout();
}

void TMainForm::UpdateLayout() {
    if (commands_)
        commands_->UpdateCommandState();
    QWidget* designPage = EditorPage(TEditorPage::Design);
    const bool design = PC->currentWidget() == designPage && PC->isTabVisible(PC->indexOf(designPage));
    tlbPallete->setVisible(design && miComponentPaletteToolbar->isChecked());
    if (design) {
        // What the output window was on entering the page: a second layout update on the page
        // (the pages of a node are chosen in several steps) must not take the hidden state for it.
        if (!layoutOnDesign_)
            FOutputWasVisible = FOutput.Shown();
        layoutOnDesign_ = true;
        ShowOutputWindow(false);
    } else {
        layoutOnDesign_ = false;
        miOutputWindow->setChecked(FOutputWasVisible);
        if (FOutputWasVisible)
            ShowOutputWindow(true);
    }
}

void TMainForm::FillFilterPresets() {
    if (ClassFilterPresetsApply(ServerMajorVersion())) {
        std::vector<std::string> names;
        for (const auto& feature : features_) {
            std::vector<std::string> more = feature->LoadedClassNames();
            names.insert(names.end(), more.begin(), more.end());
        }
        classFilter_->ClearHistory();
        for (const std::string& preset : ClassFilterPresets(names))
            classFilter_->AddHistory(preset);
    }
}

void TMainForm::EnableNavigation(bool enabled) {
    cbLabelsList->setEnabled(enabled);
    tbViewOther->setEnabled(enabled);
}

// ---- toggles -----------------------------------------------------------------------------------

void TMainForm::miExitClick() {
    close();
}

void TMainForm::miOutputWindowClick() {
    // The action has already inverted its check.
    ShowOutputWindow(miOutputWindow->isChecked());
}

void TMainForm::miMainToolbarClick() {
    RunGuarded([this] {
        tlbMain->setVisible(miMainToolbar->isChecked());
        DataModule().VR.SetValue(text::kMainToolbarValue, miMainToolbar->isChecked() ? 1 : 0,
                                 std::string(text::kToolbarsKey));
    });
}

void TMainForm::miComponentPaletteToolbarClick() {
    RunGuarded([this] {
        if (PC->currentWidget() == EditorPage(TEditorPage::Design))
            tlbPallete->setVisible(miComponentPaletteToolbar->isChecked());
        DataModule().VR.SetValue(text::kPaletteValue, miComponentPaletteToolbar->isChecked() ? 1 : 0,
                                 std::string(text::kToolbarsKey));
    });
}

// ---- status bar --------------------------------------------------------------------------------

bool TMainForm::event(QEvent* event) {
    // Hints show their long part in the first panel.
    if (event->type() == QEvent::StatusTip) {
        SetStatusText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    const bool handled = QMainWindow::event(event);
    if ((event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) &&
        !statusPanels_.empty())
        FitStatusBar();
    return handled;
}

void TMainForm::SetStatusText(const QString& text) {
    static_cast<QLabel*>(StatusPanel(TStatusField::Text))->setText(text);
}

QString TMainForm::StatusText() const {
    return static_cast<QLabel*>(StatusPanel(TStatusField::Text))->text();
}

void TMainForm::SetStatusPanelText(TStatusField field, const std::string& text) {
    if (auto* label = qobject_cast<QLabel*>(StatusPanel(field)))
        label->setText(ToQString(text));
}

void TMainForm::ShowProgress() {
    gauge_->setEnabled(true);
}

void TMainForm::SetProgress(int percent) {
    gauge_->setValue(percent < 0 ? 0 : percent > 100 ? 100 : percent);
}

void TMainForm::HideProgress() {
    gauge_->setValue(0);
    gauge_->setEnabled(false);
}

void TMainForm::ShowProgress(const std::string& text, int position) {
    SetStatusText(ToQString(text));
    SetProgress(position);
}

// ---- server ------------------------------------------------------------------------------------

std::string TMainForm::GetWindowTitle() const {
    return WindowTitle(connectionDialog_.Values().Host, DM ? DM->CC.NameSpace() : std::string(),
                       connectionDialog_.Values().ClassName);
}

void TMainForm::ReadServerVersion() {
    try {
        serverMajor_ = DataModule().CC.GetServerVersion();
    } catch (const EMConnectError& e) {
        // A server that cannot answer the version function counts as version 4; a broken
        // connection is reported.
        if (e.ErrorCode != 0)
            throw;
        serverMajor_ = 4;
    }
}

int TMainForm::ServerMajorVersion() {
    if (serverMajor_ == 0)
        ReadServerVersion();
    return serverMajor_;
}

double TMainForm::GetServerVersionNumber() {
    if (FServerVersion == 0)
        FServerVersion = ServerVersionNumber(ServerVersionAnswer(DataModule().CC));
    return FServerVersion;
}

bool TMainForm::CheckProjectServerClass() {
    if (ServerClassExists(DataModule().CC, text::kProjectClass, ServerMajorVersion()))
        return true;
    ShowMessage(Format(text::kProjectClassMissing, {std::string(text::kProgramTitle)}));
    return false;
}

void TMainForm::RxTimerEvent1Timer() {
    RunGuarded([this] {
        if (UnaskedRequestsMayRun())
            DM->CC.GetValue(text::kKeepAliveExpr);
    });
}

void TMainForm::tbShowDocumentationClick() {
    RunGuarded([this] {
        for (const auto& feature : features_) {
            std::string className, member;
            if (feature->SelectedClassNode(className, member)) {
                ShowClassDocumentation(className, member);
                return;
            }
        }
    });
}

void TMainForm::ShowClassDocumentation(const std::string& className, const std::string& member) {
    TMConnect& cc = DataModule().CC;
    const std::string server = cc.ServerAddress().empty() ? cc.Host() : cc.ServerAddress();
    const std::string port = cc.GetValue(text::kWebServerPortExpr);
    OpenDocument(ClassDocumentationAddress(server, port, cc.NameSpace(), className, member));
}

void TMainForm::miReconnectClick() {
    // Errors are shown and the window stays as usable as the connection left it.
    RunGuarded([this] {
        for (;;) {
            if (!connectionDialog_.Execute()) {
                FServerClassInstalled = CheckProjectServerClass();
                return;
            }
            if (!QueryCloseAll(CloseParticipants()))
                return;
            for (const auto& feature : features_)
                feature->BeforeReconnect();
            if (!DataModule().Reconnect())
                continue;
            FServerVersion = 0;
            serverMajor_ = 0;
            classCatalog_.reset();
            classSummaries_.reset();
            ReadServerVersion();
            for (const auto& feature : features_)
                RunGuarded([&] { feature->Reconnected(); });
            FillFilterPresets();
            setWindowTitle(ToQString(GetWindowTitle()));
            SetApplicationTitle(GetWindowTitle());
            return;
        }
    });
}

} // namespace fenrik
