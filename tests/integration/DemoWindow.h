#pragma once
// The main window against the emulator's demo namespace, offscreen, for the tests that walk it as
// a user does.

#include "classeditor/ClassExplorer.h"
#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/ClassTreeView.h"
#include "emulator/Emulator.h"
#include "frame/ui/ErrorGuard.h"
#include "mainwindow/MainStrings.h"
#include "mainwindow/Startup.h"
#include "mainwindow/ui/MainForm.h"
#include "serverlink/DataModule.h"
#include "support/FakeConnectionDialog.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace fenrik::test {

// Opens a second session on the emulator's USER namespace, standing for another user.
inline void OpenOtherSession(TMConnect& other, const emu::Emulator& emulator) {
    other.SetHost("127.0.0.1");
    other.SetServerPort(emulator.Port());
    other.SetNameSpace("USER");
    other.SetTimeOutMilliseconds(20000);
    other.SetActive(true);
    ASSERT_TRUE(other.Active());
}

// The connection values of the demo window: the USER namespace on the port, the start class
// User.DemoForm, a one-minute time-out.
inline void SetDemoValues(TConnectionValues& values, int port) {
    values.Host = "127.0.0.1";
    values.Port = std::to_string(port);
    values.NameSpace = "USER";
    values.TimeOut = "1";
    values.ClassName = "User.DemoForm";
}

// The main window connected to the demo namespace on the start class User.DemoForm, its requests
// written to a transcript.
class DemoWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        emu::EmulatorOptions o;
        o.seed = "demo";
        o.transcriptFile = dir.filePath(QStringLiteral("transcript.txt")).toStdString();
        emulator = std::make_unique<emu::Emulator>(o);
        emulator->Start();
        SetDemoValues(dialog.values, emulator->Port());
        dm = std::make_unique<TDM>(dialog.values, hive.hive.get());
        ASSERT_TRUE(dm->CC.Active());
        form = MakeWindow();
        form->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        form.reset();
        dm.reset();
        SetApplicationTitle(text::kProgramTitle);
    }

    // The window under test; a test may make one of its own kind.
    virtual std::unique_ptr<TMainForm> MakeWindow() { return std::make_unique<TMainForm>(dialog); }

    TClassExplorer& Explorer() { return form->ClassEditor().Explorer(); }
    TClassTreeNode* Node(TClassNodeKind kind, const std::string& cls, const std::string& caption) {
        return Explorer().FindClassTreeNode(kind, cls, nullptr, caption);
    }
    // The captions of the visible tabs of the editor page control.
    std::string Tabs() const {
        std::string tabs;
        for (int i = 0; i < form->PC->count(); ++i)
            if (form->PC->isTabVisible(i))
                tabs += form->PC->tabText(i).toStdString() + "|";
        return tabs;
    }
    int Loads(const std::string& cls) const {
        std::ifstream in(dir.filePath(QStringLiteral("transcript.txt")).toStdString());
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str(), wanted = "%OpenId(\\\"" + cls + "\\\")";
        int n = 0;
        for (std::size_t at = all.find(wanted); at != std::string::npos; at = all.find(wanted, at + 1))
            ++n;
        return n;
    }
    // Clicks the node in the tree view, as a user does.
    void Click(TClassTreeNode* node) {
        TClassTreeView* view = form->ClassEditor().ClassTree;
        const QModelIndex index = static_cast<TClassTreeModel*>(view->model())->IndexOf(node);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    QTemporaryDir dir;
    TempHive hive;
    ScriptedDialogs dialogs;
    FakeConnectionDialog dialog;
    std::unique_ptr<emu::Emulator> emulator;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMainForm> form;
};

} // namespace fenrik::test
