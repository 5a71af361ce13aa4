/*
 * Runs the real main window against a fake server, a scripted connection dialog and recorded
 * message boxes. The fixture registers the server's replies, connects the data module and then
 * leaves it to each test to build the window, mostly through Show, which adds a feature whose
 * answer to closing the test controls. Settings live in one temporary hive per test, so a second
 * window can show what the first one saved on closing. The last test stands outside the fixture
 * and compares the requests made at start-up with a recorded transcript.
 */
#include "mainwindow/ui/MainForm.h"
#include "classeditor/ui/ClassEditor.h"
#include "codeeditor/ui/CodeAssistFeature.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/Highlighters.h"
#include "frame/CommandRegistry.h"
#include "frame/ui/FilterControl.h"
#include "mainwindow/MainStrings.h"
#include "mainwindow/Startup.h"
#include "mainwindow/ui/Commands.h"
#include "output/ui/OutputWindow.h"
#include "platform/LocalFiles.h"
#include "platform/UserDialogs.h"
#include "serverlink/ConnectionStrings.h"
#include "serverlink/DataModuleStrings.h"
#include "serverlink/ListCodec.h"
#include "support/FakeConnectionDialog.h"
#include "support/FakeServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHive.h"
#include "support/Transcript.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// A feature that refuses to close, or records what the frame asked of it.
class Feature : public TFrameFeature, public TCloseParticipant {
public:
    // The feature is its own close participant. Closing has two steps: every question comes first,
    // and the close is carried out after a yes, so `closed` stays 0 when the answer was no.
    TCloseParticipant* CloseParticipant() override { return this; }
    bool AskToClose() override { return allowClose; }
    void CarryOutClose() override { ++closed; }
    // Two classes of one package, from which the class filter has to derive a single "User.*"
    // preset.
    std::vector<std::string> LoadedClassNames() const override { return {"User.A", "User.B"}; }
    // Both names begin with a percent sign, so the documentation test can see them escaped in the
    // address.
    bool SelectedClassNode(std::string& className, std::string& member) const override {
        className = "%Library.String";
        member = "%New";
        return true;
    }
    bool allowClose = true;
    int closed = 0;
};

// A feature made after the window stands, as the coming features are: it registers Save and Apply
// Changes through its host, says itself whether it has a class loaded, and takes its Save handler
// away again when it goes.
class SavingFeature : public TFrameFeature {
public:
    // The handlers capture this object, and the reference to the host is kept for its whole life,
    // so the host has to outlive the feature.
    explicit SavingFeature(TFeatureHost& host) : host_(host) {
        host_.CommandRegistry().SetHandler(TCommandId::Save, [this] { ++saves; });
        host_.CommandRegistry().SetHandler(TCommandId::ApplyChanges, [this] { ++applies; });
    }
    // Reaches the host's commands from the destructor. The window must therefore destroy its
    // features while the commands still exist.
    ~SavingFeature() override { host_.CommandRegistry().RemoveHandler(TCommandId::Save); }
    // Sets the one field this feature knows about and leaves the rest of the state as the frame
    // filled it.
    void FillCommandWindowState(TCommandWindowState& state) const override { state.classCurrent = loaded; }
    void SetLoaded(bool on) {
        // The flag is set before the host is told, because the host then asks for the state again
        // through FillCommandWindowState. Without the call the actions would keep their old
        // enabled state.
        loaded = on;
        host_.CommandsChanged();
    }
    int saves = 0;
    int applies = 0;

private:
    TFeatureHost& host_;
    bool loaded = false;
};

// Refuses the event that comes before a read and accepts the others. A class thus gets its node
// and pages, but its contents are not loaded.
class UnreadClasses : public TDocumentLifeCycle {
public:
    bool DocumentEvent(TDocumentEvent event, const std::string&, TDocumentType) override {
        return event != TDocumentEvent::PreRead;
    }
};

class Opener : public TDocumentOpener {
public:
    // Keeps the address and reports success, so no browser is started during the tests.
    bool Open(const std::string& address) override {
        opened.push_back(address);
        return true;
    }
    std::vector<std::string> opened;
};

// The data module is declared last and so is destroyed first, while the server, the hive and the
// dialogs it was made with are still there.
class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // All replies have to be registered before the data module is made below, since it
        // connects at once and its questions need answers.
        server.AcceptLogin();
        server.On(request::Exec(sent::kSubscribeDebugEvents), reply::Ok());
        // The version number is taken from this text: "5.0.12" gives the major version 5 and the
        // number 5.0.
        server.On(request::Get(sent::kGetVersion), reply::Value("Cache Objects Version 5.0.12 build"));
        server.On(request::Get("##class(%Library.CompiledClass).%ExistsId(\"%Library.TarvProject\")"),
                  reply::Value("1"));
        server.On(request::Get(text::kKeepAliveExpr), reply::Value("66000,100"));
        server.On(request::Get(text::kWebServerPortExpr), reply::Value("57772"));
        // The start class is a form class whose reading the hook routine denies: its node and
        // the class pages are there without a load.
        server.OnPattern("IsExistEtalonClass", reply::Ok());
        server.On(request::Get("isForm"), reply::Value("1"));
        dialog.values.Host = "127.0.0.1";
        // The fake server has its own port, so the dialog's value is filled in from it and not
        // fixed.
        dialog.values.Port = std::to_string(server.Port());
        dialog.values.NameSpace = "USER";
        dialog.values.TimeOut = "1";
        dialog.values.ClassName = "User.Form1";
        dm = std::make_unique<TDM>(dialog.values, hive.hive.get());
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs against
        // a dead connection.
        ASSERT_TRUE(dm->CC.Active());
        SetDocumentOpener(&opener);
    }
    // The opener and the application title belong to the whole process. Resetting the opener keeps
    // the next test from finding a pointer to this fixture's destroyed member.
    void TearDown() override {
        SetDocumentOpener(nullptr);
        SetApplicationTitle(text::kProgramTitle);
    }
    std::unique_ptr<TMainForm> Show() {
        auto form = std::make_unique<TMainForm>(dialog);
        // The refusing life cycle is in place before the window is shown, so that no class is read
        // on the way up.
        form->ClassEditor().Explorer().SetLifeCycle(&unread);
        // The window takes over the feature, and the fixture keeps a plain pointer to steer it. A
        // second call to Show in a test makes the pointer refer to the new window's feature.
        feature = &form->AddFeature(std::make_unique<Feature>());
        form->show();
        QApplication::processEvents();
        return form;
    }
    // Counts requests that match the whole text exactly, so a longer expression containing the
    // same words is not included.
    int Count(const std::string& request) {
        const auto all = server.Requests();
        return static_cast<int>(std::count(all.begin(), all.end(), request));
    }

    TempHive hive;
    ScriptedDialogs dialogs;
    FakeServer server;
    FakeConnectionDialog dialog;
    Feature* feature = nullptr; // owned by the window last shown
    UnreadClasses unread;
    Opener opener;
    std::unique_ptr<TDM> dm;
};

// The title is built from host, namespace and start class. No message box may appear, because the
// server answers that the project class exists.
TEST_F(MainFormTest, CaptionAndApplicationTitleNameTheConnection) {
    auto form = Show();
    EXPECT_EQ(form->GetWindowTitle(), "[127.0.0.1,USER] User.Form1");
    EXPECT_EQ(ApplicationTitle(), "[127.0.0.1,USER] User.Form1");
    EXPECT_TRUE(form->ServerClassInstalled());
    EXPECT_EQ(form->ServerMajorVersion(), 5);
    EXPECT_DOUBLE_EQ(form->GetServerVersionNumber(), 5.0);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MainFormTest, MissingProjectClassIsReported) {
    // A server without the product's project class.
    FakeServer refusing;
    refusing.AcceptLogin();
    refusing.On(request::Exec(sent::kSubscribeDebugEvents), reply::Ok());
    refusing.On(request::Get(sent::kGetVersion), reply::Value("Cache Objects Version 5.0"));
    refusing.On(request::Get("##class(%Library.CompiledClass).%ExistsId(\"%Library.TarvProject\")"),
                reply::Value("0"));
    // Points the dialog at the second server. The assignment below connects the new data module
    // before the old one is destroyed, and the window made afterwards works with the new one.
    dialog.values.Port = std::to_string(refusing.Port());
    dm = std::make_unique<TDM>(dialog.values, hive.hive.get());
    // Built directly and not through Show, because the message already comes while the window is
    // being constructed.
    TMainForm form(dialog);
    EXPECT_FALSE(form.ServerClassInstalled());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "Could not find %Library.TarvProject class that is required for Ostravine Fenrik "
              "to work correctly. Please, install and compile %Library.TarvProject class in "
              "%CACHELIB namespace.");
}

TEST_F(MainFormTest, NineStatusPanelsAndTheProgressGauge) {
    auto form = Show();
    ASSERT_EQ(form->StatusPanelCount(), 9);
    EXPECT_EQ(qobject_cast<QLabel*>(form->StatusPanel(TStatusField::Caps))->text(), " CAPS ");
    EXPECT_EQ(qobject_cast<QLabel*>(form->StatusPanel(TStatusField::Num))->text(), " NUM ");
    EXPECT_EQ(form->StatusPanel(TStatusField::Caret)->toolTip(), "Code lines");
    auto* gauge = qobject_cast<QProgressBar*>(form->StatusPanel(TStatusField::Gauge));
    ASSERT_NE(gauge, nullptr);
    // The gauge is disabled while nothing is in progress. ShowProgress enables it, and
    // HideProgress both disables it and sets its value back to 0.
    EXPECT_FALSE(gauge->isEnabled());
    form->ShowProgress();
    EXPECT_TRUE(gauge->isEnabled());
    // Class progress through the data module: the text with the class, the position in the gauge.
    dm->ShowClassProgress("Loading class %s...", "User.A", 40);
    EXPECT_EQ(form->StatusText(), "Loading class User.A...");
    EXPECT_EQ(gauge->value(), 40);
    form->HideProgress();
    EXPECT_EQ(gauge->value(), 0);
    EXPECT_FALSE(gauge->isEnabled());
}

// The features place their own pages; the tabs stand in one order, with their captions and tags,
// whatever order the features are made in.
TEST_F(MainFormTest, PagesStandInTheirOrderWithTheirCaptionsAndTags) {
    auto form = Show();
    // Describes each tab as caption and tag. A page without the property also reads as 0, so "0"
    // does not tell a missing tag from one that is zero.
    auto tabs = [](QTabWidget* control) {
        std::vector<std::string> list;
        for (int i = 0; i < control->count(); ++i)
            list.push_back(control->tabText(i).toStdString() + ":" +
                           std::to_string(control->widget(i)->property("Tag").toInt()));
        return list;
    };
    EXPECT_EQ(tabs(form->pcClasses), (std::vector<std::string>{"Classes:0", "Object Inspector:0", "Globals:0",
                                                               "Routines:0", "Project:0", "CSP:0"}));
    // Several pages share the caption "Basic", and the tag is what tells them apart here: 1, 2, 3
    // and 4 for four of them, 0 for the class's own.
    EXPECT_EQ(tabs(form->PC), (std::vector<std::string>{
                                  "Basic:1", "Basic:2", "Basic:3", "Basic:0", "Code:2", "DFM Code:-1",
                                  "Properties:10", "Methods:11", "Basic:4", "Query Text:4", "Parameters:12",
                                  "Queries:13", "Storage:0", "Design:0", "Project Options:100",
                                  "View Global:200", "View Routines:300", "View CSPs:400"}));
    const std::pair<TLeftPage, const char*> left[] = {
        {TLeftPage::Classes, "Classes"}, {TLeftPage::ObjectInspector, "Object Inspector"},
        {TLeftPage::Globals, "Globals"}, {TLeftPage::Routines, "Routines"},
        {TLeftPage::Project, "Project"}, {TLeftPage::CSP, "CSP"}};
    // If a page were not in the tab control, indexOf would give -1 and the caption would come back
    // empty, so a page that was not placed fails here as well.
    for (const auto& [page, caption] : left)
        EXPECT_EQ(form->pcClasses->tabText(form->pcClasses->indexOf(form->LeftPage(page))), caption)
            << caption;
    const std::pair<TEditorPage, const char*> editor[] = {{TEditorPage::ClassPage, "Basic"},
                                                          {TEditorPage::MethodCode, "Code"},
                                                          {TEditorPage::QueryText, "Query Text"},
                                                          {TEditorPage::DFMCode, "DFM Code"},
                                                          {TEditorPage::Storage, "Storage"},
                                                          {TEditorPage::Design, "Design"},
                                                          {TEditorPage::ProjectOptions, "Project Options"},
                                                          {TEditorPage::GlobalView, "View Global"},
                                                          {TEditorPage::RoutinesView, "View Routines"},
                                                          {TEditorPage::CSPsView, "View CSPs"}};
    for (const auto& [page, caption] : editor)
        EXPECT_EQ(form->PC->tabText(form->PC->indexOf(form->EditorPage(page))), caption) << caption;
    // The class's own "Basic" page, not a member's.
    EXPECT_EQ(form->EditorPage(TEditorPage::ClassPage)->property("Tag").toInt(), 0);
}

TEST_F(MainFormTest, StatusPanelsKeepTheirOrderAndNeverOverlap) {
    auto form = Show();
    QStatusBar* bar = form->statusBar();
    // A long status text gives way too.
    form->SetStatusText(QString(200, QLatin1Char('x')));
    // The narrow widths may lie below what the window allows. The wait therefore expects the
    // larger of the requested width and the minimum, or it would run out at a width the window
    // refuses to take.
    for (int width : {1000, 656, 420, 240}) {
        SCOPED_TRACE(width);
        form->resize(width, 400);
        ASSERT_TRUE(
            ProcessEventsUntil([&] { return form->width() == std::max(width, form->minimumWidth()); }));
        QApplication::processEvents();
        // QRect counts its right edge as the last pixel inside, so starting at -1 lets the first
        // panel begin at 0. A panel 50 pixels wide covers 0 to 49, and the next one may start at
        // 50.
        int right = -1;
        for (int i = 0; i < form->StatusPanelCount(); ++i) {
            const QWidget* panel = form->StatusPanel(TStatusField(i));
            if (!panel->isVisible())
                continue;
            // Maps into the status bar's coordinates, which makes panels comparable even when they
            // have different parents.
            const QRect at(panel->mapTo(bar, QPoint(0, 0)), panel->size());
            EXPECT_GE(at.left(), right + 1) << "panel " << i << " overlaps the one before it";
            EXPECT_LE(at.right(), bar->width() - 1) << "panel " << i << " runs out of the status bar";
            right = at.right();
        }
        // The gauge and the lock panels stay whole, whatever the width.
        for (int i : {1, 3, 4})
            EXPECT_GE(form->StatusPanel(TStatusField(i))->width(),
                      form->StatusPanel(TStatusField(i))->minimumSizeHint().width())
                << i;
    }
    // Wide enough, the status text takes what the others leave.
    form->resize(1000, 400);
    ASSERT_TRUE(ProcessEventsUntil([&] { return form->width() == 1000; }));
    // The amounts taken off for the other parts add up to 472, so the status text has to be wider
    // than 528 pixels.
    EXPECT_GT(form->StatusPanel(TStatusField::Text)->width(),
              1000 - 150 - 5 - 38 - 34 - 25 - 10 - 60 - 50 - 100);
}

TEST_F(MainFormTest, FramePartsKeepTheirPlacesAtAnyFont) {
    // 0 stands for the font the window comes with; 20 sets a large one. Each pass makes a fresh
    // window, so nothing carries over from the pass before.
    for (int points : {0, 20}) {
        SCOPED_TRACE(points);
        auto form = Show();
        if (points) {
            QFont big = form->font();
            big.setPointSize(points);
            form->setFont(big);
        }
        form->resize(800, 600);
        ASSERT_TRUE(ProcessEventsUntil([&] { return form->width() == 800; }));
        QApplication::processEvents();
        // Gives a widget's place in the window's coordinates, whichever splitter or container it
        // sits in.
        auto at = [&](const QWidget* w) { return QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()); };
        // The left pages beside the editor pages, both above the output window, the status bar last.
        EXPECT_LE(at(form->pcClasses).right(), at(form->PC).left());
        EXPECT_LE(at(form->PC).bottom(), at(&form->OutputWindow()).top());
        EXPECT_LE(at(&form->OutputWindow()).bottom(), at(form->statusBar()).top());
        EXPECT_LE(at(form->tlbMain).bottom(), at(form->pcClasses).top());
        // The filter box shows whole, however large the font.
        const QWidget* filter = form->ClassEditor().ClassFilter->ComboBox->parentWidget();
        EXPECT_GE(filter->height(), filter->minimumSizeHint().height());
        // Every status panel keeps its text whole.
        for (int i = 2; i < form->StatusPanelCount(); ++i)
            EXPECT_GE(form->StatusPanel(TStatusField(i))->width(),
                      form->StatusPanel(TStatusField(i))->sizeHint().width())
                << i;
    }
}

TEST_F(MainFormTest, OutputPagesReceiveTerminalOutputAndDebugEvents) {
    auto form = Show();
    ASSERT_EQ(form->OutputWindow().pcOutput->count(), 3);
    EXPECT_EQ(form->OutputWindow().pcOutput->tabText(0), "Messages");
    EXPECT_EQ(form->OutputWindow().pcOutput->tabText(1), "Import");
    EXPECT_EQ(form->OutputWindow().pcOutput->tabText(2), "Event Log");
    EXPECT_EQ(form->OutputWindow().lstMessages->headerItem()->text(1), "Application");

    // The output starts with an empty line and uses CR LF. The text box must drop the first break
    // and show two lines, while the parallel list gets one row for each and makes the last one
    // current.
    dm->CCTerminalOutput(dm->CC, "\r\nCompiling User.A\r\nDone");
    EXPECT_EQ(form->OutputWindow().MessagesLBNew->toPlainText(), "Compiling User.A\nDone");
    ASSERT_EQ(form->OutputWindow().MessagesLB->count(), 2);
    EXPECT_EQ(form->OutputWindow().MessagesLB->currentRow(), 1);

    // Hidden on purpose: the arriving event has to bring the output window back and switch it to
    // the Event Log, which is tab 2.
    form->ShowOutputWindow(false);
    TCacheList params;
    // The event carries its values as an encoded server list in the order of the columns: time,
    // application and message.
    params.Build({"10:00:01", "Pelmor", "Started"});
    server.Push(reply::Event(1, "DEBUGEVENT", params.Text()));
    // The pushed event arrives through the event loop, so the test waits for the row rather than
    // looking at once.
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return form->OutputWindow().lstMessages->topLevelItemCount() == 1; }));
    EXPECT_TRUE(form->OutputWindowShown());
    EXPECT_EQ(form->OutputWindow().pcOutput->currentIndex(), 2);
    EXPECT_EQ(form->OutputWindow().lstMessages->topLevelItem(0)->text(0), "10:00:01");
    EXPECT_EQ(form->OutputWindow().lstMessages->topLevelItem(0)->text(2), "Started");
}

TEST_F(MainFormTest, OutputPopupCopiesAndClearsTheListItWasOpenedOn) {
    auto form = Show();
    QClipboard* clipboard = QApplication::clipboard();
    form->AddEventLogRow("10:00", "App", "One");
    form->AddEventLogRow("10:01", "App", "Two");
    // The popup's actions work on whatever list this field names. The test sets it directly in
    // place of opening the menu, and has to set it again for each list.
    form->OutputWindow().pmMessagesPopupComponent = form->OutputWindow().lstMessages;
    clipboard->setText("before");
    form->OutputWindow().lstMessages->clearSelection();
    form->OutputWindow().CopyLinetoClipboard1->trigger();
    EXPECT_EQ(clipboard->text(), "before"); // no row selected: nothing copied
    // Copying a line from the event log takes the first column alone, so the second row gives
    // "10:01".
    form->OutputWindow().lstMessages->setCurrentItem(form->OutputWindow().lstMessages->topLevelItem(1));
    form->OutputWindow().CopyLinetoClipboard1->trigger();
    EXPECT_EQ(clipboard->text(), "10:01");
    // Copying everything puts a tab after each column and CR LF after each row, which is why a row
    // ends in a tab before its line break.
    form->OutputWindow().CopytoClipboard1->trigger();
    EXPECT_EQ(clipboard->text(), "10:00\tApp\tOne\t\r\n10:01\tApp\tTwo\t\r\n");
    form->OutputWindow().pmiClearMessages->trigger();
    EXPECT_EQ(form->OutputWindow().lstMessages->topLevelItemCount(), 0);

    form->OutputWindow().ImportLB->addItems({"Imported A", "Imported B"});
    form->OutputWindow().pmMessagesPopupComponent = form->OutputWindow().ImportLB;
    form->OutputWindow().CopytoClipboard1->trigger();
    EXPECT_EQ(clipboard->text(), "Imported A\r\nImported B\r\n");
    // A single copied line carries no line break, unlike the copy of the whole list just before.
    form->OutputWindow().ImportLB->setCurrentRow(0);
    form->OutputWindow().CopyLinetoClipboard1->trigger();
    EXPECT_EQ(clipboard->text(), "Imported A");
    form->OutputWindow().pmiClearMessages->trigger();
    EXPECT_EQ(form->OutputWindow().ImportLB->count(), 0);

    // The messages exist twice, as text and as a list. Copying takes the text as it is, without an
    // added line break, and clearing must empty both.
    form->AppendMessageText("Compiled");
    form->OutputWindow().pmMessagesPopupComponent = form->OutputWindow().MessagesLBNew;
    form->OutputWindow().CopytoClipboard1->trigger();
    EXPECT_EQ(clipboard->text(), "Compiled");
    form->OutputWindow().pmiClearMessages->trigger();
    EXPECT_TRUE(form->OutputWindow().MessagesLBNew->toPlainText().isEmpty());
    EXPECT_EQ(form->OutputWindow().MessagesLB->count(), 0);
}

// The inner block closes and destroys the first window before the second one is made. What the
// second one shows can then come from the saved settings alone.
TEST_F(MainFormTest, PlacementIsRestoredOnTheNextStart) {
    {
        auto form = Show();
        form->move(100, 120);
        form->resize(800, 600);
        QApplication::processEvents();
        form->ClassEditor().ClassFilter->SetFilter("User.*");
        form->ClassEditor().ClassFilter->SetActive(true);
        EXPECT_TRUE(form->close());
    }
    auto form = Show();
    EXPECT_EQ(form->pos(), QPoint(100, 120));
    EXPECT_EQ(form->size(), QSize(800, 600));
    EXPECT_EQ(form->ClassEditor().ClassFilter->Filter(), "User.*");
    EXPECT_TRUE(form->ClassEditor().ClassFilter->Active());
}

TEST_F(MainFormTest, ClosingMaximisedKeepsTheNormalBounds) {
    {
        auto form = Show();
        form->move(30, 40);
        form->resize(700, 500);
        QApplication::processEvents();
        // Maximised after the normal bounds were set, since those bounds are what must be stored.
        // The saved state is 2, while width and left edge stay 700 and 30 and not those of the
        // full screen.
        form->setWindowState(Qt::WindowMaximized);
        QApplication::processEvents();
        EXPECT_TRUE(form->close());
    }
    EXPECT_EQ(dm->VR.GetValue("WindowState", std::string("MainWindow")).AsInteger(), 2);
    EXPECT_EQ(dm->VR.GetValue("Width", std::string("MainWindow")).AsInteger(), 700);
    EXPECT_EQ(dm->VR.GetValue("Left", std::string("MainWindow")).AsInteger(), 30);
}

TEST_F(MainFormTest, ACancelledCloseKeepsTheWindowAndWritesNothing) {
    auto form = Show();
    form->move(200, 210);
    QApplication::processEvents();
    feature->allowClose = false;
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(feature->closed, 0);
    // The setting still reads 47 and not 200, the place the window was moved to, so the refused
    // close wrote nothing. The accepted close below stores 200.
    EXPECT_EQ(dm->VR.GetValue("Left", std::string("MainWindow")).AsInteger(), 47);
    feature->allowClose = true;
    EXPECT_TRUE(form->close());
    EXPECT_EQ(feature->closed, 1);
    EXPECT_EQ(dm->VR.GetValue("Left", std::string("MainWindow")).AsInteger(), 200);
}

TEST_F(MainFormTest, OutputWindowHeightIsKeptAcrossHideAndShow) {
    auto form = Show();
    ASSERT_TRUE(form->OutputWindowShown());
    const QList<int> sizes = form->HSplitter->sizes();
    // Gives the output window 120 pixels and the upper part the rest, keeping the sum. With sizes
    // of 500 and 100 the result would be 480 and 120.
    form->HSplitter->setSizes({sizes[0] + sizes[1] - 120, 120});
    // Called by hand so that the new height is noted as it would be after the user moved the
    // splitter.
    form->BottomDockPanel1Resize();
    form->ShowOutputWindow(false);
    EXPECT_EQ(form->HSplitter->sizes().value(1), 0);
    EXPECT_FALSE(form->miOutputWindow->isChecked());
    // The window grows while the output part is hidden. When it returns it must have its own 120
    // pixels again and not a share of the extra height.
    form->resize(form->width() + 100, form->height() + 150);
    QApplication::processEvents();
    form->ShowOutputWindow(true);
    EXPECT_EQ(form->HSplitter->sizes().value(1), 120);
    EXPECT_EQ(form->OutputWindowHeight(), 120);
}

TEST_F(MainFormTest, PaletteOnlyOnTheDesignPageAndTheOutputWindowStepsAside) {
    auto form = Show();
    QTabWidget* pc = form->PC;
    // Editor pages are hidden until their features show them, so the test makes the two tabs
    // visible before it switches between them.
    pc->setTabVisible(pc->indexOf(form->PlacedEditorPage(TEditorTab::ClassBasic)), true);
    pc->setTabVisible(pc->indexOf(form->EditorPage(TEditorPage::Design)), true);
    pc->setCurrentWidget(form->PlacedEditorPage(TEditorTab::ClassBasic));
    EXPECT_FALSE(form->tlbPallete->isVisible());
    ASSERT_TRUE(form->OutputWindowShown());

    pc->setCurrentWidget(form->EditorPage(TEditorPage::Design));
    EXPECT_TRUE(form->tlbPallete->isVisible());
    EXPECT_FALSE(form->OutputWindowShown());
    pc->setCurrentWidget(form->PlacedEditorPage(TEditorTab::ClassBasic));
    EXPECT_FALSE(form->tlbPallete->isVisible());
    EXPECT_TRUE(form->OutputWindowShown()); // it was shown before Design

    // Hidden before Design: it stays hidden after.
    form->ShowOutputWindow(false);
    // A full round trip to Design and back. The output window returns only if it was shown on the
    // way in, so here it has to stay hidden.
    pc->setCurrentWidget(form->EditorPage(TEditorPage::Design));
    pc->setCurrentWidget(form->PlacedEditorPage(TEditorTab::ClassBasic));
    EXPECT_FALSE(form->OutputWindowShown());

    // The palette toggle off: not even on Design.
    form->miComponentPaletteToolbar->trigger();
    pc->setCurrentWidget(form->EditorPage(TEditorPage::Design));
    EXPECT_FALSE(form->tlbPallete->isVisible());
    // The toggle is stored at once as 0, without waiting for the window to close.
    EXPECT_EQ(dm->VR.GetValue("Palette", std::string("Toolbars")).AsInteger(), 0);
}

// The timer's function is called directly, as the interval is a whole minute. It sends its request
// when the connection is free and no modal box is open, so the count goes to 1 and stays there
// through the two blocked calls.
TEST_F(MainFormTest, KeepAliveSkipsWhileAModalBoxIsUp) {
    auto form = Show();
    EXPECT_TRUE(form->ConnectTimer->isActive());
    EXPECT_EQ(form->ConnectTimer->interval(), 60000);
    form->RxTimerEvent1Timer();
    EXPECT_EQ(Count(request::Get("$H")), 1);
    QDialog box(form.get());
    box.setModal(true);
    box.show();
    QApplication::processEvents();
    form->RxTimerEvent1Timer();
    EXPECT_EQ(Count(request::Get("$H")), 1);
    box.hide();
    // The second reason to skip: the connection is in use. The flag is cleared right after the
    // call, before anything else needs the connection.
    dm->CC.SetBusy(true);
    form->RxTimerEvent1Timer();
    dm->CC.SetBusy(false);
    EXPECT_EQ(Count(request::Get("$H")), 1);
}

TEST_F(MainFormTest, FilterPresetsFromTheLoadedClasses) {
    auto form = Show();
    // "User.A" and "User.B" share one package, so "User.*" appears once, after the entry that
    // matches everything.
    EXPECT_EQ(form->ClassEditor().ClassFilter->History(), (std::vector<std::string>{"*", "User.*"}));
    EXPECT_EQ(form->RoutineEditors().Filter().History().size(), 7u);
    EXPECT_EQ(form->CSPEditors().Filter().History().size(), 4u);
}

TEST_F(MainFormTest, DocumentationAddressOfTheSelectedNode) {
    auto form = Show();
    // With no class-tree node selected, the test's feature names the node.
    form->ClassEditor().Explorer().ClassTree().SetSelected(nullptr);
    form->tbShowDocumentationClick();
    ASSERT_EQ(opener.opened.size(), 1u);
    // The port is the web server's, taken from the server's reply, and not the port of the
    // connection. The namespace becomes LIBRARY, and each percent sign is written as %25, so
    // "%New" turns into "%25New".
    EXPECT_EQ(opener.opened[0], "http://127.0.0.1:57772/csp/documatic/%25CSP.Documatic.cls?LIBRARY=USER"
                                "&CLASSNAME=%25Library.String&MEMBER=%25New");
}

TEST_F(MainFormTest, AFailedReconnectIsShownAndTheWindowStaysUsable) {
    auto form = Show();
    const std::string good = dialog.values.Port;
    const std::string refused = std::to_string(RefusingPort());
    // The first dialog is accepted and the second cancelled. The accepted one gets a port that
    // refuses connections, so the attempt fails, a message is shown and the dialog comes up again;
    // cancelling it restores the earlier connection.
    dialog.answers = {true, false};
    dialog.onOk = [&](TConnectionValues& v) { v.Port = refused; };
    form->miReconnectClick();
    EXPECT_EQ(dialog.shown, 2);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_TRUE(dm->CC.Active()); // back on the previous connection
    EXPECT_EQ(dm->CC.ServerPort(), std::stoi(good));
    EXPECT_TRUE(form->isVisible());
    // The documents were closed once, before the attempt to connect. The failure does not undo
    // that and does not close them a second time.
    EXPECT_EQ(feature->closed, 1);
    // The keep-alive still works on the restored connection.
    const int before = Count(request::Get("$H"));
    form->RxTimerEvent1Timer();
    EXPECT_EQ(Count(request::Get("$H")), before + 1);
}

TEST_F(MainFormTest, ReconnectCancelledAtTheCloseQuestionsChangesNothing) {
    auto form = Show();
    feature->allowClose = false;
    // The dialog would be accepted, so an unchanged number of connections shows that the refusal
    // to close stopped the reconnect.
    dialog.answers = {true};
    const int connections = server.Connections();
    form->miReconnectClick();
    EXPECT_EQ(server.Connections(), connections);
    EXPECT_EQ(feature->closed, 0);
}

TEST_F(MainFormTest, ToolbarsInTheirDefaultRowsThenWhereTheyWereLeft) {
    {
        auto form = Show();
        EXPECT_EQ(form->toolBarArea(form->tlbMain), Qt::TopToolBarArea);
        EXPECT_FALSE(form->toolBarBreak(form->tlbMain));
        EXPECT_TRUE(form->toolBarBreak(form->tlbPallete)); // the palette starts row 1
        // Moves the toolbar to the bottom as a user would. Closing saves the layout, and the next
        // window must put the toolbar back there.
        form->addToolBar(Qt::BottomToolBarArea, form->tlbNavigation);
        EXPECT_TRUE(form->close());
    }
    auto form = Show();
    EXPECT_EQ(form->toolBarArea(form->tlbNavigation), Qt::BottomToolBarArea);
}

TEST_F(MainFormTest, EditionMenuAndToolbars) {
    auto form = Show();
    QStringList items;
    for (QAction* a : form->File1->actions())
        if (!a->isSeparator())
            items << a->text();
    // Save stands fourth because the window has built its own File menu, and the commands keep the
    // order they find there.
    EXPECT_EQ(items, (QStringList{"New ClassForm...", "Compile...", "Run", "&Save", "E&xit"}));
    EXPECT_EQ(form->miSave->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F2));
    EXPECT_EQ(form->miSave->toolTip(), "Save");
    EXPECT_EQ(form->tbSave->toolTip(), "Save");
    EXPECT_EQ(form->tlbMain->windowTitle(), "Main");
    EXPECT_EQ(form->tlbPallete->windowTitle(), "Pallete");
    EXPECT_TRUE(form->tlbMain->isVisible());
    // Editor pages wait for their features: the start class shows its "Basic" and "Design" pages;
    // on the left "Classes" and the "Object Inspector" of the design are shown.
    for (int i = 0; i < form->PC->count(); ++i)
        EXPECT_EQ(form->PC->isTabVisible(i),
                  form->PC->widget(i) == form->PlacedEditorPage(TEditorTab::ClassBasic) ||
                      form->PC->widget(i) == form->EditorPage(TEditorPage::Design))
            << i;
    // The first two left tabs are "Classes" and "Object Inspector", so the index alone decides.
    for (int i = 0; i < form->pcClasses->count(); ++i)
        EXPECT_EQ(form->pcClasses->isTabVisible(i), i < 2) << i;
}

TEST_F(MainFormTest, HoveringTheSaveButtonShowsItsOwnHintAndTheFileItemItsOwn) {
    auto form = Show();
    // Gives Save a handler. Without one the command, and the toolbar button that follows it, would
    // be disabled.
    form->AddFeature(std::make_unique<SavingFeature>(*form));
    QWidget* button = form->tlbMain->widgetForAction(form->tbSave);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled()); // it follows Save
    // Emptied first so that the wait below ends on a text that the hover has set.
    form->SetStatusText(QString());
    QTest::mouseMove(button);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !form->StatusText().isEmpty(); }));
    EXPECT_EQ(form->StatusText(), "Saves current item (class, routine, CSP or project)");
    EXPECT_EQ(button->toolTip(), "Save");

    // The File item belongs to the command and shows the command's long hint, which differs from
    // the button's text although both save.
    form->miSave->hover();
    EXPECT_EQ(form->StatusText(), "Saves the selected item.");
}

TEST_F(MainFormTest, ButtonsWhoseWorkDiffersShowDifferentPictures) {
    auto form = Show();
    // Icons cannot be compared directly, so each is drawn at 16 by 16 pixels and the resulting
    // images are compared.
    auto image = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    const QImage compile = image(form->tbCompile->icon());
    const QImage viewOther = image(form->tbViewOther->icon());
    const QImage filter = image(form->ClassEditor().ClassFilter->Button->icon());
    for (const QImage* picture : {&compile, &viewOther, &filter})
        EXPECT_FALSE(picture->isNull());
    EXPECT_NE(compile, image(form->style()->standardIcon(QStyle::SP_BrowserReload))); // not Refresh
    EXPECT_NE(filter, viewOther);
    EXPECT_NE(compile, viewOther);
    EXPECT_NE(compile, image(form->tbSave->icon()));
}

TEST_F(MainFormTest, TheWindowCarriesEveryCommandAndExitCloses) {
    auto form = Show();
    TMainCommands* commands = form->Commands();
    ASSERT_NE(commands, nullptr);
    // The File items are the commands' own actions, so their shortcuts and hints come from one table.
    EXPECT_EQ(commands->Action(TCommandId::Save), form->miSave);
    EXPECT_EQ(commands->Action(TCommandId::Exit), form->miExit);
    QAction* find = commands->Action(TCommandId::Find);
    EXPECT_EQ(find->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    // Either way of tying the action to the window is accepted: added to its list of actions, or
    // owned by it as a child.
    EXPECT_TRUE(form->actions().contains(find) || find->parent() == form.get());
    // The start class is shown, so Find searches its methods from any of its pages; no feature is
    // behind Tab Order: it stays off.
    EXPECT_TRUE(find->isEnabled());
    EXPECT_FALSE(commands->Action(TCommandId::TabOrder)->isEnabled());
    EXPECT_TRUE(form->miExit->isEnabled());
    // Exit runs the commands' own closing, as no handler was registered for it. The window object
    // still exists afterwards, held by the test, and is merely no longer visible.
    form->miExit->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainFormTest, OpeningAndClosingADocumentUpdatesTheCommands) {
    auto form = Show();
    TMainCommands* commands = form->Commands();
    // Makes the routines page current on both sides by hand. With no document open there, Close
    // has nothing to act on and is off.
    form->pcClasses->setTabVisible(form->pcClasses->indexOf(form->LeftPage(TLeftPage::Routines)), true);
    form->pcClasses->setCurrentWidget(form->LeftPage(TLeftPage::Routines));
    form->PC->setTabVisible(form->PC->indexOf(form->EditorPage(TEditorPage::RoutinesView)), true);
    form->PC->setCurrentWidget(form->EditorPage(TEditorPage::RoutinesView));
    EXPECT_FALSE(commands->State().Enabled(TCommandId::Close));
    // An empty widget is enough to stand for an open document. The test does not call for an
    // update: adding the tab must bring the commands up to date by itself.
    form->RoutineEditors().TabControl()->addTab(new QWidget, QStringLiteral("A.mac"));
    EXPECT_TRUE(commands->State().Enabled(TCommandId::Close));
    EXPECT_TRUE(commands->State().Enabled(TCommandId::Find));
    // Deleting the page also removes its tab from the control, and the commands must notice this
    // as they noticed the new one.
    delete form->RoutineEditors().TabControl()->widget(0);
    EXPECT_FALSE(commands->State().Enabled(TCommandId::Close));
    EXPECT_FALSE(commands->State().Enabled(TCommandId::Find));
}

TEST_F(MainFormTest, AFeatureMadeLaterRegistersCommandsThatTheCentralRuleEnables) {
    auto form = Show();
    TMainCommands* commands = form->Commands();
    EXPECT_FALSE(commands->Action(TCommandId::TabOrder)->isEnabled()); // nothing behind it
    auto& saving = form->AddFeature(std::make_unique<SavingFeature>(*form));

    // Every command the feature registered is on exactly when the rule says so for the window's state.
    auto followsTheRule = [&] {
        // Works out the rule afresh from the window's state at each call, so the same check can be
        // repeated after every change below.
        const TCommandState rule = UpdateCommandState(form->CommandWindowState());
        for (TCommandId id : {TCommandId::Save, TCommandId::ApplyChanges})
            if (commands->Action(id)->isEnabled() != rule.Enabled(id))
                return false;
        return true;
    };
    EXPECT_TRUE(form->miSave->isEnabled());                                // the Classes page is shown
    EXPECT_FALSE(commands->Action(TCommandId::ApplyChanges)->isEnabled()); // no class loaded
    EXPECT_TRUE(followsTheRule());
    saving.SetLoaded(true); // a field of the state only the feature knows
    EXPECT_TRUE(commands->Action(TCommandId::ApplyChanges)->isEnabled());
    EXPECT_TRUE(followsTheRule());

    // Changing the left page is enough to switch both commands off; the feature is not involved
    // and its class stays loaded.
    form->ShowLeftPage(TLeftPage::Globals);
    EXPECT_FALSE(form->miSave->isEnabled());
    EXPECT_FALSE(commands->Action(TCommandId::ApplyChanges)->isEnabled());
    EXPECT_TRUE(followsTheRule());
    form->ShowLeftPage(TLeftPage::Classes);
    EXPECT_TRUE(followsTheRule());

    form->miSave->trigger();
    // Ctrl+S belongs to Apply Changes, while Save has Ctrl+F2. Each handler therefore runs once:
    // Save by its action and Apply Changes by the key.
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saving.saves, 1);
    EXPECT_EQ(saving.applies, 1);

    // Taking the handler away disables the action at once, although the rule would still allow it
    // in this state.
    form->CommandRegistry().RemoveHandler(TCommandId::ApplyChanges);
    EXPECT_FALSE(commands->Action(TCommandId::ApplyChanges)->isEnabled());
    // The window goes with the feature still registered: the feature goes first and may still
    // reach the commands.
}

} // namespace

// Completion and hints read their settings when the window is shown and serve the editors given to
// the window.
TEST_F(MainFormTest, CodeEditorsGetCompletionAndHintsByTheSettings) {
    // Written before Show, because the window reads them as it comes up. The delay must arrive at
    // the completion list, and the parameter hint has to start switched off.
    dm->VR.SetValue("CodeCompleteTimeOut", 750);
    dm->VR.SetValue("ParametersHint", false);
    auto form = Show();
    TSynCompletionProposal& list = form->CodeAssist().SynCompletionProposal();
    EXPECT_EQ(list.AutoActivateDelay(), 750);
    EXPECT_TRUE(list.AutoActivate);

    TCacheHighlighter highlighter;
    auto* editor = new TSynEdit(form.get());
    editor->SetHighLighter(&highlighter);
    form->AttachCodeEditor(editor, TCodeEditorKind::Routine);
    EXPECT_EQ(list.Editor(), editor);
    editor->setText(" w $piece(");
    // The text has ten characters, so column 10 is just behind the opening bracket, where a
    // parameter hint applies.
    editor->setCursorPosition(0, 10);
    editor->ShowParamHint();
    EXPECT_FALSE(editor->HintShown());

    // The new settings reach an editor that is already attached. The same call that showed nothing
    // above now shows the hint.
    form->CodeAssist().ApplySettings(true, 750, true);
    editor->ShowParamHint();
    EXPECT_TRUE(editor->HintShown());
    form->DetachCodeEditor(editor);
    EXPECT_EQ(list.Editor(), nullptr);
    // Deleted here, after it was detached and before the local highlighter it was given goes out
    // of scope. Left to its parent window, it would outlive that highlighter.
    delete editor;
}

// Coming up on a form class, the window asks the server each thing once, in the order of the
// golden transcript (the answers are the emulator's demo namespace's): the version once, the start
// class's form question once, its web question once with each base asked.
TEST(MainFormStartup, AFormClassStartAsksEachThingOnce) {
    TempHive hive;
    ScriptedDialogs dialogs;
    // Answers from the recorded transcript and compares what the window asks with it, including
    // the order.
    TranscriptServer server(
        ReadTranscript(std::string(FENRIK_TEST_DATA) + "/../golden/startup_form_class.transcript"));
    FakeConnectionDialog dialog;
    dialog.values.Host = "127.0.0.1";
    dialog.values.Port = std::to_string(server.server.Port());
    dialog.values.NameSpace = "USER";
    dialog.values.TimeOut = "1";
    dialog.values.ClassName = "User.DemoForm";
    // The program is in front before its window comes up, so no activation adds its stamp check
    // to what start-up asks, whichever test ran before.
    QWidget front;
    front.show();
    front.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&front));
    auto dm = std::make_unique<TDM>(dialog.values, hive.hive.get());
    ASSERT_TRUE(dm->CC.Active());
    {
        TMainForm form(dialog);
        form.show();
        // The requests come while events are processed, so the test waits up to ten seconds for
        // the whole transcript to match. On failure the message names the first request that
        // differs.
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.FirstDifference().empty(); }, 10000))
            << server.FirstDifference();
        // The text after the check is read on failure alone, when the list has at least one entry,
        // so front() is not called on an empty list.
        EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    }
    dm.reset();
    // This test has no fixture to clean up after it, so it resets the title of the process itself.
    SetApplicationTitle(text::kProgramTitle);
}
