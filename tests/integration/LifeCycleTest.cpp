// The document life cycle of the main window against the emulator's demo namespace, with a second
// session as the other user: a lock held elsewhere refuses the first change of User.DemoForm; a
// stored hook routine keeps it unloaded; a change made elsewhere is offered for reloading when the
// application becomes active; the lock panel's "RO", hint and double click.

#include "classeditor/ClassExplorer.h"
#include "classeditor/ui/ClassEditor.h"
#include "classmodel/CacheClass.h"
#include "documents/DocumentLifeCycle.h"
#include "emulator/Emulator.h"
#include "frame/ui/ErrorGuard.h"
#include "mainwindow/MainStrings.h"
#include "mainwindow/Startup.h"
#include "mainwindow/ui/MainForm.h"
#include "serverlink/Connection.h"
#include "serverlink/DataModule.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHive.h"

#include "integration/DemoWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolTip>
#include <fstream>
#include <sstream>

using namespace fenrik;
using namespace fenrik::test;

namespace {

constexpr char kDemoForm[] = "User.DemoForm";

class DemoLifeCycle : public ::testing::Test {
protected:
    void SetUp() override {
        emu::EmulatorOptions o;
        o.seed = "demo";
        o.transcriptFile = Transcript();
        emulator = std::make_unique<emu::Emulator>(o);
        emulator->Start();
        dialog.values.Host = "127.0.0.1";
        dialog.values.Port = std::to_string(emulator->Port());
        dialog.values.NameSpace = "USER";
        dialog.values.TimeOut = "1";
        dialog.values.ClassName = kDemoForm;
        other.SetHost("127.0.0.1");
        other.SetServerPort(emulator->Port());
        other.SetNameSpace("USER");
        other.SetTimeOutMilliseconds(10000);
        other.SetActive(true);
        ASSERT_TRUE(other.Active());
    }
    // The program's window on the start class; the start class is loaded by its selection.
    void Open() {
        dm = std::make_unique<TDM>(dialog.values, hive.hive.get());
        ASSERT_TRUE(dm->CC.Active());
        form = std::make_unique<TMainForm>(dialog);
        form->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        form.reset();
        dm.reset();
        other.SetActive(false);
        SetApplicationTitle(text::kProgramTitle);
    }

    std::string Transcript() const { return dir.filePath(QStringLiteral("transcript.txt")).toStdString(); }
    std::string TranscriptText() const {
        std::ifstream in(Transcript());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static int Occurrences(const std::string& all, const std::string& wanted) {
        int n = 0;
        for (std::size_t at = all.find(wanted); at != std::string::npos; at = all.find(wanted, at + 1))
            ++n;
        return n;
    }
    TClassExplorer& Explorer() { return form->ClassEditor().Explorer(); }
    TCacheClass& DemoForm() { return *Explorer().FindRegisteredClass(kDemoForm); }
    QLabel* LockPanel() { return static_cast<QLabel*>(form->StatusPanel(TStatusField::Lock)); }

    QTemporaryDir dir;
    TempHive hive;
    ScriptedDialogs dialogs;
    FakeConnectionDialog dialog;
    std::unique_ptr<emu::Emulator> emulator;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMainForm> form;
    TMConnect other; // the other user
};

TEST_F(DemoLifeCycle, ALockHeldByAnotherSessionRefusesTheFirstChange) {
    Open();
    ASSERT_TRUE(DemoForm().FullyLoaded);
    other.Execute("Lock +^oddDEF(\"User.DemoForm\"):0");
    EXPECT_FALSE(Explorer().SetClassModified(DemoForm(), true));
    EXPECT_FALSE(DemoForm().Modified);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "Can not edit class \"User.DemoForm\" - it is being edited by another user.");

    // Once the other user lets go the change takes the lock; a reload drops the change and the lock.
    other.Execute("Lock -^oddDEF(\"User.DemoForm\")");
    EXPECT_TRUE(Explorer().SetClassModified(DemoForm(), true));
    other.Execute("Lock +^oddDEF(\"User.DemoForm\"):0 s r=$T");
    EXPECT_EQ(other.GetValue("r"), "0");
    Explorer().ReloadClass(DemoForm());
    EXPECT_FALSE(DemoForm().Modified);
    EXPECT_TRUE(DemoForm().FullyLoaded);
    other.Execute("Lock +^oddDEF(\"User.DemoForm\"):0 s r=$T");
    EXPECT_EQ(other.GetValue("r"), "1");
}

TEST_F(DemoLifeCycle, AStoredHookRoutineThatDeniesTheReadKeepsTheClassUnloaded) {
    other.Execute("s ^rMAC(\"MKovrinHooks\",0,0)=2");
    other.Execute("s ^rMAC(\"MKovrinHooks\",0,1)=\"MKovrinHooks ; hooks\"");
    other.Execute("s ^rMAC(\"MKovrinHooks\",0,2)=\"PreRead(user,doc,type,mode,msg) s mode=2 q 0\"");
    other.Execute("s ^rOBJ(\"MKovrinHooks\")=1");
    Open();
    ASSERT_NE(Explorer().FindRegisteredClass(kDemoForm), nullptr);
    EXPECT_FALSE(DemoForm().FullyLoaded);
    EXPECT_EQ(Occurrences(TranscriptText(), "$$PreRead^MKovrinHooks("), 1);
    EXPECT_EQ(Occurrences(TranscriptText(), "%OpenId(\\\"User.DemoForm\\\")"), 0);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DemoLifeCycle, AChangeMadeElsewhereIsOfferedWhenTheApplicationIsActivated) {
    // The version the program loads is an old one.
    other.Execute("s ^oddDEF(\"User.DemoForm\",\"TimeChanged\")=\"60000,36000\"");
    Open();
    ASSERT_TRUE(DemoForm().FullyLoaded);
    EXPECT_EQ(DemoForm().TimeChanged, "60000,36000");

    // Unchanged: the stamp and the conversion are asked, nothing else.
    const std::size_t before = TranscriptText().size();
    form->LifeCycle().CheckDocumentChanged();
    const std::string quiet = TranscriptText().substr(before);
    // Requests are recorded before they are answered; a reply's record may come later.
    EXPECT_EQ(Occurrences(quiet, " > "), 2) << quiet;
    EXPECT_EQ(Occurrences(quiet, "%RoutineMgr).TS(\\\"User.DemoForm.cls\\\")"), 1) << quiet;
    EXPECT_EQ(Occurrences(quiet, "$zdt(\\\"60000,36000\\\",3)"), 1) << quiet;
    EXPECT_TRUE(dialogs.shown.empty());

    // Another user saves a new description.
    other.Execute("s c=##class(%Dictionary.ClassDefinition).%OpenId(\"User.DemoForm\")");
    other.Execute("s c.Description=\"Changed elsewhere\" s sc=c.%Save()");
    dialogs.answers = {TModalResult::mrYes};
    form->LifeCycle().CheckDocumentChanged();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Class \"User.DemoForm\" has changed, would you like to reload it?");
    EXPECT_EQ(DemoForm().Description, "Changed elsewhere");
    EXPECT_TRUE(DemoForm().FullyLoaded);

    // The version shown is now the server's: nothing more to offer.
    form->LifeCycle().CheckDocumentChanged();
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(DemoLifeCycle, LockPanelShowsReadOnlyItsHintAndTogglesByDoubleClick) {
    Open();
    ASSERT_TRUE(DemoForm().FullyLoaded);
    EXPECT_EQ(LockPanel()->text(), "");
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), LockPanel()->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(LockPanel(), &tip);
    EXPECT_FALSE(QToolTip::isVisible());

    dialogs.answers = {TModalResult::mrYes};
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), LockPanel()->mapToGlobal(QPointF(2, 2)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(LockPanel(), &dbl);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Do you really want to lock object?");
    EXPECT_EQ(LockPanel()->text(), "RO");
    EXPECT_FALSE(Explorer().CanModify());
    EXPECT_FALSE(Explorer().SetClassModified(DemoForm(), true));

    QApplication::sendEvent(LockPanel(), &tip);
    EXPECT_EQ(QToolTip::text(), "Object is locked by another user");

    dialogs.answers = {TModalResult::mrYes};
    QApplication::sendEvent(LockPanel(), &dbl);
    EXPECT_EQ(dialogs.shown.back().text, "Do you really want to unlock object?");
    EXPECT_EQ(LockPanel()->text(), "");
    EXPECT_TRUE(Explorer().CanModify());
}

} // namespace
