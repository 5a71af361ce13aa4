// A lost link to the server in the main window, over the emulator behind a fault proxy: an edit
// made before the server went away reaches it once it is back (by Save or by Exit and Yes), unless
// another user took the document's lock or saved it meanwhile; a reply cut while the start class
// opens shows one box, not one per activation of the application; a stalled save ends at the
// time-out with the server's copy as it was, a routine's and a form class's alike.

#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/ClassPagesForm.h"
#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "codeeditor/ui/CodeEditor.h"
#include "frame/CommandRegistry.h"
#include "integration/DemoWindow.h"
#include "serverlink/RoutineStore.h"
#include "sources/ui/RoutineEditors.h"
#include "support/FaultProxy.h"

#include <QTabWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace fenrik;
using namespace fenrik::test;

namespace {

constexpr char kRoutine[] = "ZqLost.MAC";
const std::vector<std::string> kBefore = {"ZqLost ; before", " q"};
// The stamp of the version the program opens, in the $HOROLOG form the routine global keeps.
constexpr char kOpenedStamp[] = "60000,36000";

class LostLink : public ::testing::Test {
protected:
    void SetUp() override {
        emu::EmulatorOptions o;
        o.seed = "demo";
        emulator = std::make_unique<emu::Emulator>(o);
        emulator->Start();
        proxy = std::make_unique<FaultProxy>(emulator->Port());
        SetDemoValues(dialog.values, proxy->Port());
        OpenOtherSession(other, *emulator);
        store = std::make_unique<TRoutineStore>(other, 5);
    }
    void TearDown() override {
        Close();
        other.SetActive(false);
        SetApplicationTitle(text::kProgramTitle);
    }

    // The program's window through the proxy.
    void Open() {
        dm = std::make_unique<TDM>(dialog.values, hive.hive.get());
        ASSERT_TRUE(dm->CC.Active());
        form = std::make_unique<TMainForm>(dialog);
        form->show();
        QApplication::processEvents();
    }
    void Close() {
        form.reset();
        dm.reset();
    }

    // The routine as another user saved it, opened in its tab and changed by a key, which takes
    // its edit lock.
    void OpenAndEditRoutine() {
        store->Write(kRoutine, kBefore);
        other.Execute(std::string("s ^rMAC(\"ZqLost\",0)=\"") + kOpenedStamp + "\"");
        form->SetLeftPageVisible(TLeftPage::Routines, true);
        form->ShowLeftPage(TLeftPage::Routines);
        Editors().OpenRoutine(kRoutine, true);
        TSynEdit* editor = Editors().GetActiveRoutineEditor();
        ASSERT_NE(editor, nullptr);
        editor->setCursorPosition(1, 2);
        QTest::keyClick(editor, Qt::Key_X);
        ASSERT_EQ(Caption(), "ZqLost.MAC *");
    }
    // The server goes away; the program sees the connection close while idle.
    void ServerGoesAway() {
        proxy->Drop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dm->CC.LinkLost(); }, 10000));
    }
    // The server is back, and the session the program lost has ended there (its locks with it).
    void ServerComesBack() {
        proxy->Restore();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                if (other.GetValue("##class(%Routine).LockRoutine(\"ZqLost.MAC\",1)") != "1")
                    return false;
                other.Execute("d ##class(%Routine).LockRoutine(\"ZqLost.MAC\",0)");
                return true;
            },
            10000));
    }
    // Save as the user gives the command: what fails is shown in a box.
    void Save() {
        RunGuarded([&] { form->CommandRegistry().RunHandler(TCommandId::Save); });
    }
    // A save whose nth request matching piece gets no reply: it ends at the time-out, with one box.
    void SaveStalledAt(const std::string& piece, int nth) {
        constexpr int kTimeOutMs = 3000;
        dm->CC.SetTimeOutMilliseconds(kTimeOutMs);
        proxy->StallReply(piece, nth);
        const auto start = std::chrono::steady_clock::now();
        Save();
        const auto waited = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(proxy->Struck());
        EXPECT_GE(waited, std::chrono::milliseconds(kTimeOutMs));
        ASSERT_EQ(dialogs.shown.size(), 1u) << Texts();
        EXPECT_EQ(dialogs.shown[0].text, "Server does not response.");
    }

    TRoutineEditors& Editors() { return form->RoutineEditors(); }
    std::string Caption() const {
        QTabWidget* tabs = form->RoutineEditors().TabControl();
        return tabs->tabText(tabs->currentIndex()).toStdString();
    }
    std::vector<std::string> ServerCopy() { return store->Read(kRoutine); }
    std::string Texts() const {
        std::string all;
        for (const auto& s : dialogs.shown)
            all += "[" + s.text + "] ";
        return all;
    }

    QTemporaryDir dir;
    TempHive hive;
    ScriptedDialogs dialogs;
    FakeConnectionDialog dialog;
    std::unique_ptr<emu::Emulator> emulator;
    std::unique_ptr<FaultProxy> proxy;
    TMConnect other; // another user, straight to the emulator
    std::unique_ptr<TRoutineStore> store;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMainForm> form;
};

const std::vector<std::string> kEdited = {"ZqLost ; before", " qx"};
const std::vector<std::string> kTheirs = {"ZqLost ; theirs", " q"};

// While the server is away a save says so once and keeps the edit; once it is back the save opens
// the link again, takes the routine's lock again and compares its version with the server's.
TEST_F(LostLink, WhatHappenedWhileTheServerWasAwayDecidesWhetherTheSaveWrites) {
    const struct {
        const char* name;
        std::function<void(TMConnect&)> meanwhile;
        std::string told; // by the first save after the server is back
        std::vector<std::string> thenOnServer;
        std::function<void(TMConnect&)> before2ndSave;
    } cases[] = {
        {"nothing", nullptr, "", kEdited, nullptr},
        {"another user took the lock",
         [](TMConnect& o) { o.GetValue("##class(%Routine).LockRoutine(\"ZqLost.MAC\",1)"); },
         "Routine \"ZqLost.MAC\" was locked by another user while the connection was lost.\r\n"
         "Your changes are kept; nothing was saved.",
         kBefore, [](TMConnect& o) { o.Execute("d ##class(%Routine).LockRoutine(\"ZqLost.MAC\",0)"); }},
        {"another user saved it",
         [](TMConnect& o) {
             TRoutineStore(o, 5).Write(kRoutine, kTheirs);
             o.Execute("s ^rMAC(\"ZqLost\",0)=\"60001,36000\"");
         },
         "Routine \"ZqLost.MAC\" was changed on the server while the connection was lost; save again to "
         "replace that version with yours.\r\nYour changes are kept; nothing was saved.",
         kTheirs, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.shown.clear();
        Open();
        OpenAndEditRoutine();
        ServerGoesAway();

        Save();
        ASSERT_EQ(dialogs.shown.size(), 1u) << Texts();
        EXPECT_EQ(dialogs.shown[0].text.rfind("The connection to the server was lost and could not be opened "
                                              "again:\r\nWindows socket error. Code 10061",
                                              0),
                  0u)
            << dialogs.shown[0].text;
        EXPECT_EQ(Caption(), "ZqLost.MAC *");
        EXPECT_EQ(Editors().GetActiveRoutineEditor()->text(), "ZqLost ; before\r\n qx");
        EXPECT_EQ(ServerCopy(), kBefore);

        ServerComesBack();
        if (c.meanwhile)
            c.meanwhile(other);
        Save();
        if (c.told.empty()) {
            EXPECT_EQ(dialogs.shown.size(), 1u) << Texts();
        } else {
            ASSERT_EQ(dialogs.shown.size(), 2u) << Texts();
            EXPECT_EQ(dialogs.shown[1].text, c.told);
            EXPECT_EQ(ServerCopy(), c.thenOnServer);
            EXPECT_EQ(Caption(), "ZqLost.MAC *");
            // Told once: the next save writes (the other user let go first).
            if (c.before2ndSave)
                c.before2ndSave(other);
            Save();
            EXPECT_EQ(dialogs.shown.size(), 2u) << Texts();
        }
        EXPECT_EQ(ServerCopy(), kEdited);
        EXPECT_EQ(Caption(), "ZqLost.MAC");
        EXPECT_TRUE(dm->CC.Active());
        EXPECT_FALSE(dm->CC.LinkLost());
        Close();
    }
}

// Exit with Yes is a save too: once the server is back it writes the edit and the window closes.
TEST_F(LostLink, ExitWithYesAfterTheServerIsBackWritesTheEditAndCloses) {
    Open();
    OpenAndEditRoutine();
    ServerGoesAway();
    // Away, Yes cannot save: the window stays, with the edit.
    dialogs.answers = {TModalResult::mrYes};
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Caption(), "ZqLost.MAC *");
    ServerComesBack();
    dialogs.answers = {TModalResult::mrYes};
    EXPECT_TRUE(form->close());
    EXPECT_EQ(ServerCopy(), kEdited);
    ASSERT_EQ(dialogs.shown.size(), 3u) << Texts();
    EXPECT_EQ(dialogs.shown[0].text, "Routine 'ZqLost.MAC' was changed. Do\r\nyou want to save changes?");
    EXPECT_EQ(dialogs.shown[1].text.rfind("The connection to the server was lost", 0), 0u);
    EXPECT_EQ(dialogs.shown[2].text, dialogs.shown[0].text);
}

// The application becomes active again while a box is up (the box's own event loop): nothing is
// sent then, nor once the link is known to be lost, so a reply cut at start-up shows one box and
// the window comes up.
TEST_F(LostLink, AReplyCutWhileTheStartClassOpensShowsOneBox) {
    // The first method's code, cut in its middle: the class's header, its stamp with it, was read.
    proxy->CutReply(12, "MOREFTEMP.Implementation.Read(");
    int activations = 0;
    dialogs.whileShown = [&](const ScriptedDialogs::Shown&) {
        if (dialogs.shown.size() > 20)
            return; // the fault this test is about: boxes without end
        ++activations;
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        QApplication::processEvents();
    };
    Open();
    ASSERT_TRUE(proxy->Struck());
    ASSERT_EQ(dialogs.shown.size(), 1u) << Texts();
    EXPECT_EQ(dialogs.shown[0].text, "Server does not response.");
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(dm->CC.LinkLost());

    // Afterwards too: activating the application sends nothing on the lost link.
    const int sent = proxy->Requests();
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    QApplication::processEvents();
    EXPECT_EQ(proxy->Requests(), sent);
    EXPECT_EQ(dialogs.shown.size(), 1u) << Texts();
    EXPECT_EQ(activations, 1);
}

// The server stops answering in the middle of a save: the save ends at the time-out with one box,
// the server keeps the old copy whole, the edit stays, and the next save writes it.
TEST_F(LostLink, AStalledSaveEndsAtTheTimeOutWithTheServersCopyWhole) {
    Open();
    OpenAndEditRoutine();
    // The third request of the save: the hook check and the store's first lines have gone through.
    ASSERT_NO_FATAL_FAILURE(SaveStalledAt({}, 3));
    EXPECT_EQ(ServerCopy(), kBefore);
    EXPECT_EQ(Caption(), "ZqLost.MAC *");

    ServerComesBack();
    Save();
    EXPECT_EQ(dialogs.shown.size(), 1u) << Texts();
    EXPECT_EQ(ServerCopy(), kEdited);
    EXPECT_EQ(Caption(), "ZqLost.MAC");
}

// The form class's save stalls among the lines of its methods: it ends at the time-out with one
// box, the server keeps the old class whole, the edit stays, and the next save writes it.
TEST_F(LostLink, AStalledFormClassSaveEndsAtTheTimeOutWithTheOldClassWhole) {
    constexpr char kClass[] = "User.DemoForm";
    constexpr char kTyped[] = " s ^Stalled=1";
    // Every method's code as a fresh load from the server reads it.
    auto serverCopy = [&] {
        TCacheClass c;
        c.SetClassName(kClass);
        classmodel::TClassServer(other, c).Load(false);
        std::string copy;
        for (const TCacheMethod& m : c.Methods) {
            copy += "method " + m.Name + "\n";
            for (std::string_view line : m.Code)
                copy.append("  ").append(line).append("\n");
        }
        return copy;
    };
    Open();
    ASSERT_EQ(form->CurrentClassName(), kClass);
    const std::string before = serverCopy();
    ASSERT_NE(before.find("method Button1Click"), std::string::npos);

    // The handler's node clicked in the class tree, its code shown, a line typed in its user code.
    TClassTreeNode* node = form->ClassEditor().Explorer().FindClassTreeNode(TClassNodeKind::Method, kClass,
                                                                            nullptr, "Button1Click");
    ASSERT_NE(node, nullptr);
    TClassTreeView* view = form->ClassEditor().ClassTree;
    const QModelIndex index = static_cast<TClassTreeModel*>(view->model())->IndexOf(node);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    form->PC->setCurrentWidget(form->PlacedEditorPage(TEditorTab::MethodCode));
    QApplication::processEvents();
    TSynEdit* code = form->ClassPages().CodeEditor;
    int marker = -1;
    for (int line = 0; line < code->lines() && marker < 0; ++line)
        if (code->text(line).startsWith(QStringLiteral(" ;Beginning of user code")))
            marker = line;
    ASSERT_GE(marker, 0);
    code->setFocus();
    code->setCursorPosition(marker, static_cast<int>(std::string(" ;Beginning of user code").size()));
    QTest::keyClick(code, Qt::Key_Return);
    QTest::keyClicks(code, kTyped);

    // The third code line the save stages: the class's nodes were copied and a method begun.
    ASSERT_NO_FATAL_FAILURE(SaveStalledAt("IndLine)=CodeLine", 3));
    EXPECT_EQ(serverCopy(), before);
    EXPECT_TRUE(code->text().contains(QString::fromLatin1(kTyped)));

    // The session the program lost has ended on the server, and the class's lock with it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            other.Execute(
                "l +^oddDEF(\"User.DemoForm\"):0 s lockfree=$t l:lockfree -^oddDEF(\"User.DemoForm\")");
            return other.GetValue("lockfree") == "1";
        },
        10000));
    Save();
    EXPECT_EQ(dialogs.shown.size(), 1u) << Texts();
    const std::string after = serverCopy();
    EXPECT_NE(after.find(kTyped), std::string::npos) << after;
}

} // namespace
