#pragma once
// The program's one main window: toolbars, the left page control, the editor page control, the
// output window's place and the status bar, its placement and toolbar positions kept in the
// settings, the keep-alive, the server version, the class documentation and Reconnect. The window
// owns one object per feature (class tree and editor, designer, code editors, project, output
// window); each keeps its state in its own folder, is called at the frame's fixed points
// (TFrameFeature) and calls the window through the host interface its folder declares, which
// the window implements. The window's named operations of a feature are thin forwards, kept in
// a file per feature (MainFormOutput.cpp).

#include "classeditor/ClassCommandsPages.h"
#include "classeditor/ClassEditorHost.h"
#include "codeeditor/CodeAssistHost.h"
#include "codeeditor/EditorServicesHost.h"
#include "commands/BulkDocuments.h"
#include "commands/CompileCommands.h"
#include "commands/DocumentCommands.h"
#include "documents/DocumentLifeCycle.h"
#include "documents/Documents.h"
#include "formrun/FormRun.h"
#include "frame/CommandState.h"
#include "frame/FrameSeams.h"
#include "frame/ui/PageWidgets.h"
#include "mainwindow/FrameLayout.h"
#include "output/OutputWindowHost.h"
#include "projects/ProjectManager.h"
#include "projects/ui/ProjectPage.h"
#include "search/EditorSearchHost.h"
#include "serverlink/DataModule.h"
#include "sources/ui/CSPEditors.h"
#include "sources/ui/GlobalsPage.h"
#include "sources/ui/RoutineEditors.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QPainter;
class QProgressBar;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;

namespace fenrik {

class TClassListCatalog;
class TClassCommandsWindow;
class TClassSummaryCache;
class TCodeAssistFeature;
class TCodeInsightAdaptor;
class TEditorSearch;
class TEditorServices;
class TCacheClass;
class TCdlImportFeature;
class TClassEditor;
class TDesignerFeature;
class TClassPagesForm;
class TClassListService;
class TConnectionDialog;
class TFilterControl;
class TSynEdit;
enum class SynCompletionType;
enum class TCodeEditorKind;
class TLifeCycleFeature;
class TLookUpComboBox;
class TMainCommands;
class TOptionsFeature;
struct TOptionsValues;
class TOutputWindow;
class TProgramLauncher;
class TXmlCommandsFeature;
class TDefinitionCommands;
class TProjectImport;
class TTarvelProject;

class TMainForm : public QMainWindow,
                  public TOutputSink,
                  public TOutputWindowHost,
                  public TCodeAssistHost,
                  public TEditorServicesHost,
                  public TClassEditorHost,
                  public TLifeCycleHost,
                  public TCompileHost,
                  public TFormRunHost,
                  public TRoutineEditorsHost,
                  public TGlobalsHost,
                  public TCSPEditorsHost,
                  public TProjectPageHost,
                  public TEditorSearchHost,
                  public TClassCommandsPagesHost {
    Q_OBJECT
public:
    // Needs the data module DM; the dialog gives the caption's values and serves Reconnect.
    explicit TMainForm(TConnectionDialog& connectionDialog, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Takes the feature (made with this window as its host) and calls it at the frame's points
    // from now on. Features go before the window's parts do.
    template <class F> F& AddFeature(std::unique_ptr<F> feature) {
        F& added = *feature;
        AddFrameFeature(std::move(feature));
        return added;
    }

    // "[host,namespace] start class".
    std::string GetWindowTitle() const;

    // Server version: the major number (4 when it cannot be read) and major plus minor tenths.
    void ReadServerVersion();
    int ServerMajorVersion() override;
    double GetServerVersionNumber() override;
    bool CheckProjectServerClass();
    bool ServerClassInstalled() const override { return FServerClassInstalled; }
    // What the project export takes of the window (MainFormProject.cpp).
    TClassListService& ExportClassList() override { return ClassList(); }
    std::string EximPath() override;
    void SetEximPath(const std::string& path) override;

    // The open project (MainFormProject.cpp).
    TProjectManager& Projects() const { return *projects_; }
    TMConnect& ProjectConnection() override;
    bool IsFormClass(const std::string& className) const override;
    bool ProjectDocumentEvent(TDocumentEvent event, const std::string& projectName) override;
    std::optional<std::vector<std::string>> ChooseServerFiles(const TServerDialogSpec& spec) override;
    void SaveProjectClass(const std::string& className) override;
    void ShowProjectTab(bool visible) override;
    void ActivateLeftPage(TLeftPage page) override;
    bool BeginClassTreeUpdate() override;
    void EndClassTreeUpdate() override;
    void MakeClassCurrent(const std::string& className) override;
    void ShowClassBasicPage() override;
    // The "Project Options" sheet (MainFormProjectOptions.cpp).
    TProjectOptionsPage& ProjectOptions() const;
    TProjectManager& OptionsProjects() override;
    int OptionsServerVersion() override;
    std::optional<std::string> ChooseServerRoutine(const TServerDialogSpec& spec, bool create) override;
    bool RoutineExists(const std::string& name) override;
    void DeleteRoutineOnServer(const std::string& name) override;
    bool LoadRoutineText(const std::string& name, std::vector<std::string>& lines) override;
    void OpenProjectRoutine(const std::string& name, bool load) override;
    void SaveNewRoutine(const std::string& name, const std::string& text) override;
    void SetProjectItemsReadOnly(bool readOnly) override;
    void NewApplicationForms() override;
    void DeleteApplicationForms(const std::vector<std::string>& forms) override;
    // The Project tab and the left page switch (MainFormProjectPage.cpp).
    TProjectPage& ProjectPage() const { return *projectPage_; }
    void pcClassesChange() override;
    // Leaving a page may be refused; leaving "Classes" remembers its editor page first.
    bool pcClassesChanging(QWidget* leaving);
    void ProjectClassesChanged() override;
    // The editor page shown when "Classes" was last left.
    QWidget* FLastClassPage = nullptr;

    // Output window.
    TOutputWindow& OutputWindow() const { return *output_; }
    void ShowOutputWindow(bool visible) override;
    bool OutputWindowShown() const { return FOutput.Shown(); }
    int OutputWindowHeight() const;

    // Status bar: panel 0 is the status text, panel 1 the progress gauge.
    QWidget* StatusPanel(TStatusField field) const {
        return statusPanels_.at(static_cast<std::size_t>(field));
    }
    int StatusPanelCount() const { return static_cast<int>(statusPanels_.size()); }
    void SetStatusText(const QString& text);
    QString StatusText() const;

    // The window's commands: every menu item, toolbar button and shortcut.
    TMainCommands* Commands() const { return commands_; }
    // What the commands' enabled state is computed from.
    TCommandWindowState CommandWindowState() const;

    // What every feature may ask of the window.
    void SetStatusPanelText(TStatusField field, const std::string& text) override;
    void ShowProgress() override;
    void SetProgress(int percent) override;
    void HideProgress() override;
    void ShowLeftPage(TLeftPage page) override;
    void ShowEditorPage(TEditorPage page) override;
    void PlaceLeftPage(TLeftPage page, QWidget* widget, const char* caption) override;
    void PlaceEditorPage(TEditorTab tab, QWidget* widget, const char* caption, int tag) override;
    QWidget* PlacedEditorPage(TEditorTab tab) const override;
    void PlacePaletteWidget(QWidget* widget) override;
    // The widget of a left or editor page; none for a page no feature placed.
    QWidget* LeftPage(TLeftPage page) const;
    QWidget* EditorPage(TEditorPage page) const;
    TCommandRegistry& CommandRegistry() override;
    void CommandsChanged() override;
    TDM& DataModule() const override;
    TUserDialogs& Dialogs() const override;
    const std::string& CurrentClassName() const override { return FCurrentClassName; }
    // The class editor names the class it edits; every feature hears of it.
    void SetCurrentClassName(const std::string& className) override;

    // What the class editor asks of the window.
    TServerRequests& Server() override;
    TVRegistry& Settings() override;
    void ShowClassProgress(const std::string& text, const std::string& className, int percent) override;
    std::string StartClassName() const override;
    void ShowEditorPagesOfTag(int tag) override;
    void SetEditorPageVisible(TEditorPage page, bool visible) override;
    void HideEditorPages() override;
    void ActivateBasicPage(int tag) override;
    TEditorPage EditorPageShown() const override;
    TLeftPage LeftPageShown() const override;
    void SetLeftPageVisible(TLeftPage page, bool visible) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void SetClassFilter(TFilterControl* filter) override { classFilter_ = filter; }
    TFilterState& ClassFilter() override;
    void AddClassFilterHistory(const std::string& text) override;

    // The class editor and the class list the other features reach (MainFormClasses.cpp).
    TClassEditor& ClassEditor() const override { return *classEditor_; }
    TDesignerFeature& Designer() const { return *designer_; }
    // The editor pages of a class and its members.
    TClassPagesForm& ClassPages() const { return *classPages_; }
    TClassListService& ClassList() const;
    TCacheClass* FindClass(const std::string& name);
    void LoadClass(const std::string& name, bool withSupers);
    void InitClassModel();
    void RefilterClassTree();
    // Imports one CDL file; Answer carries the overwrite answer to the command's next file.
    void ImportCDLFile(const std::string& FileName, int& Answer);
    TCdlImportFeature& CdlImport() const { return *cdlImport_; }
    TClassCommandsPages& ClassCommandsPages() const { return *classCommandsPages_; }

    // The XML import and the export commands (MainFormXml.cpp).
    TXmlCommandsFeature& XmlCommands() const { return *xmlCommands_; }
    void miImportXMLClick();
    void ImportXMLFiles();
    void miExporttoXMLClick();
    void ExportClasses(int format);
    void ExportRoutines(int filterIndex);
    // No references: chosen in the server dialog.
    void ExportGlobals(const std::vector<std::string>& references);
    void ExportCSPFiles();
    void LogOutput(const std::string& text);
    bool ConfirmOverwriteReadOnly(const std::string& fileName) override;

    // Class and form definition files and the form file import (MainFormDefinition.cpp).
    TDefinitionCommands& DefinitionCommands() const { return *definitionCommands_; }
    void miExportClassDefinitionClick();
    void miExportFormDefinitionClick();
    void miImportClassDefinitionClick();
    void miImportDFMClick();
    // Adds the report names of the loaded class's design; raises when the class is not loaded.
    void GetClassReportNames(const std::string& className, std::vector<std::string>& list);
    // The project import wizard and its handlers (MainFormProjectWizards.cpp).
    void RunProjectImportWizard(const std::string& fileName) override;
    // False when the class was not written: another user edits it.
    bool ImportProjectClass(TProjectImport& sender, TTarvelProject& project, int kind,
                            std::unique_ptr<TCacheClass> cls);

    // The document life cycle (MainFormLifeCycle.cpp): the read-only list, edit locks and the
    // changed-on-server check every document goes through.
    TLifeCycle& LifeCycle() const override;
    // TDocumentsHost, through the class editor's host.
    TDocuments& Documents() override { return documentRegistry_; }
    std::string LoginUserName() const override;
    std::string ProjectHookRoutine() const override;
    bool Busy() const override;
    bool LinkLost() const override;
    void ReopenLink() override;
    // The keep-alive and the checks on activation may ask the server now: the link is up, no
    // request runs and no box waits for the user (its event loop would run them).
    bool UnaskedRequestsMayRun() const;
    // What Run asks of the window (MainFormRun.cpp).
    TMConnect& RunConnection() override;
    void ApplyPendingPageEdits() override;
    void ClearEventLog() override;
    std::string ProgramFolder() const override;

    // TOutputSink: what the data module shows.
    void AppendMessageText(const std::string& text) override;
    void AddEventLogRow(const std::string& time, const std::string& application,
                        const std::string& message) override;
    void ShowProgress(const std::string& text, int position) override;

    // Code editors (MainFormCodeAssist.cpp): an editor gets its completion and hint handlers when
    // made and gives them back before it dies.
    TCodeAssistFeature& CodeAssist() const { return *codeAssist_; }
    void AttachCodeEditor(TSynEdit* editor, TCodeEditorKind kind);
    void DetachCodeEditor(TSynEdit* editor);
    void SynCompletionProposalExecute(SynCompletionType Kind, QObject* Sender, QString& AString, int& x,
                                      int& y, bool& CanExecute);
    void SynCompletionProposalCodeCompletion(QObject* Sender, QString& Value, QString& ItemValue,
                                             Qt::KeyboardModifiers Shift);
    bool SynCompletionProposalPaintItem(const QString& AKey, QPainter& ACanvas, int X, int Y,
                                        int& ItemLength);
    void CodeEditorGetParamHint(TSynEdit* Sender, QString& Parametrs, QChar& ParamSeparator, bool& ShowHint,
                                int& HighLigthParam);
    void CodeEditorGetParamHintChange(TSynEdit* Sender, int& HighLigthParam, bool& ShowHint);
    void GetBasicParamHint(TSynEdit* Sender, QString& Parametrs, QChar& ParamSeparator, bool& ShowHint,
                           int& HighLigthParam);
    void edtClassViewQueryGetParamHint(TSynEdit* Sender, QString& Parametrs, QChar& ParamSeparator,
                                       bool& ShowHint, int& HighLigthParam);

    // Editor commands, templates, bookmarks and search (MainFormEditorServices.cpp).
    TEditorServices& EditorServices() const { return *editorServices_; }
    TEditorSearch& Search() const { return *search_; }
    void CheckEditorDocument(TSynEdit* editor) override;
    const TCodeInsightAdaptor& CodeTemplates() const override { return *codeTemplates_; }
    TCodeInsightAdaptor& CodeTemplateStore() { return *codeTemplates_; }
    void UpdateCaretStatus();
    void ApplyEditorOptionsToAll();
    // TEditorSearchHost.
    TSynEdit* MethodCodeEditor() const override;
    bool MethodCodeTabVisible() const override;

    // What completion and hints ask of the window.
    TEditedClass EditedClass() const override;
    QString NodeMethodFormalSpec() const override;
    bool MethodCodePageShown() const override;
    bool ActiveEditorIsCodeEditor() const override;
    QStringList AutoCreateLines() const override;
    TClassCatalog& ClassCatalog() override;
    TServerRequests* Connection() override;

    // What the compile commands ask of the window (MainFormCompile.cpp).
    TCompileCommands& Compile() const { return *compile_; }
    TBulkDocuments& BulkDocuments() const { return *bulk_; }
    TClassExplorer& CompileExplorer() override;
    void SelectMessagesPage() override;
    void ClearMessages() override;
    void AddMessageLine(const std::string& line) override;
    void SelectLastMessageLine() override;
    void ProcessMessages() override;
    TMConnect* DialogConnection() override;
    bool ExecuteDialog(TCustomCacheDialog& dialog) override;

    // The routine, CSP and global editors (MainFormDocuments.cpp).
    TRoutineEditors& RoutineEditors() const { return *routines_; }
    bool ExecuteServerDialog(TCustomCacheDialog& dialog) override;
    void AttachRoutineEditor(TSynEdit* editor, bool basic) override;
    const THighlighter* RoutineHighlighter(bool basic) override;
    void DetachRoutineEditor(TSynEdit* editor) override;
    bool Guarded(const std::function<void()>& work) override;
    void RoutineTabsChanged() override;
    TGlobalsPage& GlobalsPage() const { return *globals_; }
    TCSPEditors& CSPEditors() const { return *csp_; }
    std::string CSPRoot() const override;
    void CSPTabsChanged() override;
    void AttachCSPEditor(TSynEdit* editor) override;
    void DetachCSPEditor(TSynEdit* editor) override;
    TEditorServices* SheetEditorServices() override;
    void FocusControlLater(QWidget* control) override;
    std::string ConnectionNamespace() const override;
    bool ConfirmNodeDelete() const override;
    // View > Toolbars > Navigation: the bar's visibility follows the check mark.
    void Navigation1Click();
    // Options, Refresh All, New and Save As (MainFormOptions.cpp).
    TOptionsFeature& Options() const { return *options_; }
    TDocumentCommands& DocumentCommands() const { return *documents_; }
    // The code editor a routine or CSP tab holds: the sheet's first child editor, or none.
    static TSynEdit* GetSheetEditor(QWidget* sheet);
    // The editor settings on the method code editor (and, through their pages, every routine
    // and CSP editor).
    void ApplyEditorSettings(const TOptionsValues& values);

    // The palette only on the Design page, the output window away while it is shown.
    void UpdateLayout() override;
    void FillFilterPresets();
    // The navigation bar's label box and its go-to button work on routines only.
    void EnableNavigation(bool enabled);
    // Opens the documentation page of a class or one of its members (empty member: the class).
    void ShowClassDocumentation(const std::string& className, const std::string& member);

    // Left page control and its pages.
    QTabWidget* pcClasses;

    // Editor page control; each page carries its Tag as the property "Tag".
    QTabWidget* PC;
    QWidget* DFMSheet;

    // The editor above, the output window below.
    QSplitter* HSplitter;

    // Toolbars.
    QToolBar* tlbMain;
    QToolBar* tlbPallete;
    QToolBar* tlbNavigation;
    TLookUpComboBox* cbLabelsList;
    QAction* tbViewOther;
    QAction* btJumpNextBrance;

    // Commands of this edition's menu; the command features connect and enable them.
    QMenu* File1;
    QAction* miNewClassForm;
    QAction* miCompileClasses;
    QAction* miRun;
    QAction* miSave;
    QAction* tbSave;
    QAction* tbCompile;
    QAction* miExit;
    // Toggles of the (hidden) View menu and the Reconnect command without an entry.
    QAction* miMainToolbar;
    QAction* miComponentPaletteToolbar;
    QAction* miNavigationToolbar;
    QAction* miOutputWindow;
    QAction* miReconnect;

    QTimer* ConnectTimer;
    QTimer* tmControlFocus;

public slots:
    void miExitClick();
    void miOutputWindowClick();
    void miMainToolbarClick();
    void miComponentPaletteToolbarClick();
    void CopytoClipboard1Click();
    void CopyLinetoClipboard1Click();
    void pmiClearMessagesClick();
    void RxTimerEvent1Timer();
    void tbShowDocumentationClick();
    void miReconnectClick();
    void BottomDockPanel1Resize();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateRuntimeParts();
    void CreateLeftPages();
    void CreateEditorPages();
    void CreateStatusBar();
    void FitStatusBar();
    void CreateToolbars();
    void CreateMenu();
    void CreateCommands();
    void CreateDocumentFeatures();
    void CreateEditorServices();
    void ConnectEditorServices();
    void FormCreate();
    void FormShow();
    bool FormClose();
    void RestorePlacement();
    void RememberNormalPlacement();
    void LoadToolbarPositions();
    void SaveToolbarPositions();
    void ApplyOutputHeights();
    void PCChange();
    std::vector<TCloseParticipant*> CloseParticipants() const;
    void AddFrameFeature(std::unique_ptr<TFrameFeature> feature);
    // The window's own pages, at their places as a feature's are.
    QWidget* AddLeftPage(TLeftPage page, const char* caption);
    QWidget* AddEditorPage(TEditorTab tab, const char* caption, int tag);
    // The widget of each left and editor page, registered where the page is placed.
    TPageWidgets<TLeftPage> leftPages_;
    TPageWidgets<TEditorPage> editorPages_;
    TPageWidgets<TEditorTab> editorTabs_;
    // The filter box of the class editor's Classes page.
    TFilterControl* classFilter_ = nullptr;

    TConnectionDialog& connectionDialog_;
    TMainCommands* commands_ = nullptr;
    // Outlives the features, which take their pages back as they go.
    TDocuments documentRegistry_;
    // Outlives the features, which may ask the class editor for the project while they go.
    std::unique_ptr<TProjectManager> projects_;
    std::vector<std::unique_ptr<TFrameFeature>> features_;
    TOutputWindow* output_ = nullptr;
    TCodeAssistFeature* codeAssist_ = nullptr;
    TEditorServices* editorServices_ = nullptr;
    TEditorSearch* search_ = nullptr;
    std::unique_ptr<TCodeInsightAdaptor> codeTemplates_;
    // Classes read for completion only; forgotten when the connection changes.
    std::unique_ptr<TClassSummaryCache> classSummaries_;
    std::unique_ptr<TClassListCatalog> classCatalog_; // over the class list and the summaries
    TClassEditor* classEditor_ = nullptr;
    TLifeCycleFeature* lifeCycle_ = nullptr;
    TCompileCommands* compile_ = nullptr;
    TBulkDocuments* bulk_ = nullptr;
    TRoutineEditors* routines_ = nullptr;
    TGlobalsPage* globals_ = nullptr;
    TCSPEditors* csp_ = nullptr;
    // Made before the document editors, so it outlives them; kept for their last detach.
    TCodeAssistFeature* documentAssist_ = nullptr;
    TEditorServices* documentServices_ = nullptr;
    void CreateDocumentEditors();
    void ConnectDocumentEditors();
    QPointer<QWidget> controlFocusTarget_; // what tmControlFocus focuses on its tick
    TOptionsFeature* options_ = nullptr;
    TDocumentCommands* documents_ = nullptr;
    void CreateProjectPage();
    TProjectPage* projectPage_ = nullptr;
    QWidget* shownLeftPage_ = nullptr;
    bool revertingLeftPage_ = false;
    bool userLeftSwitch_ = false;
    std::unique_ptr<TProgramLauncher> launcher_;
    TDesignerFeature* designer_ = nullptr;
    TClassPagesForm* classPages_ = nullptr;
    TCdlImportFeature* cdlImport_ = nullptr;
    TXmlCommandsFeature* xmlCommands_ = nullptr;
    void CreateXmlCommands();
    TDefinitionCommands* definitionCommands_ = nullptr;
    void CreateDefinitionCommands();
    void CreateProjectWizards();
    // The class commands' dialogs, "Messages" page and the other pages' documents.
    TClassCommandsPages* classCommandsPages_ = nullptr;
    std::string FCurrentClassName;
    std::vector<QWidget*> statusPanels_;
    QProgressBar* gauge_ = nullptr;
    QSplitter* upperSplitter_ = nullptr;

    TOutputWindowLayout FOutput;
    bool FOutputWasVisible = true;
    bool layoutOnDesign_ = false; // the last layout update was on the Design page
    TWindowPlacement FNormalBounds;
    double FServerVersion = 0;
    int serverMajor_ = 0; // 0: not read yet
    bool FServerClassInstalled = false;
    bool shown_ = false;
};

} // namespace fenrik
