// Compiling the start class through the program's window against the emulator's demo namespace,
// offscreen: the compiler's output and the outcome line in the "Messages" page, the reload and the
// Compiled mark, and what a refused save leaves behind.

#include "classeditor/ClassExplorer.h"
#include "classeditor/ui/ClassEditor.h"
#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "emulator/Emulator.h"
#include "mainwindow/MainStrings.h"
#include "mainwindow/Startup.h"
#include "mainwindow/ui/Commands.h"
#include "mainwindow/ui/MainForm.h"
#include "output/ui/OutputWindow.h"
#include "platform/Errors.h"
#include "serverlink/DataModule.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHive.h"

#include "integration/DemoWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <fstream>
#include <sstream>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// The class save the window will have: the model written back, or refused.
class ModelSave : public TClassSaveSeam {
public:
    explicit ModelSave(TMainForm& form) : form_(form) {}
    void SaveClass(const std::string& name) override {
        // Thrown before the class is even looked up, so a refused save writes nothing to the
        // server.
        if (!refuse.empty())
            throw ETarvelUserError(refuse);
        TCacheClass* cls = form_.FindClass(name);
        // An unknown or unmodified class is passed over without error, so compiling the untouched
        // start class writes nothing back. A test that edits the model has to set Modified as
        // well.
        if (cls && cls->Modified)
            classmodel::TClassServer(form_.Server(), *cls).SaveForm();
    }
    // Empty lets saves through; any other text makes the next save throw an error with that text,
    // until it is cleared.
    std::string refuse;

private:
    TMainForm& form_;
};

// Runs the whole program window against an emulator of its own. The emulator's transcript is kept
// in a file so that the tests can count class loads from it.
class DemoCompile : public ::testing::Test {
protected:
    void SetUp() override {
        emu::EmulatorOptions o;
        o.seed = "demo";
        o.transcriptFile = dir.filePath(QStringLiteral("transcript.txt")).toStdString();
        emulator = std::make_unique<emu::Emulator>(o);
        // Started before the port is read, since the connection values below are built from that
        // port.
        emulator->Start();
        dialog.values.Host = "127.0.0.1";
        dialog.values.Port = std::to_string(emulator->Port());
        dialog.values.NameSpace = "USER";
        dialog.values.TimeOut = "1";
        dialog.values.ClassName = "User.DemoForm";
        dm = std::make_unique<TDM>(dialog.values, hive.hive.get());
        ASSERT_TRUE(dm->CC.Active());
        form = std::make_unique<TMainForm>(dialog);
        save = std::make_unique<ModelSave>(*form);
        // The window gets a plain pointer; the fixture keeps ownership, and the save object
        // outlives the window because TearDown destroys the window first.
        form->Compile().SetClassSave(save.get());
        form->show();
        QApplication::processEvents();
        ASSERT_EQ(form->CurrentClassName(), "User.DemoForm");
    }
    void TearDown() override {
        // The reverse of the order in SetUp: the window, then the data module. The emulator is a
        // member and goes only after TearDown, so it is still there while these two are taken
        // down.
        form.reset();
        dm.reset();
        // The title belongs to the application, not to the window, so it is put back for the tests
        // that follow in the same process.
        SetApplicationTitle(text::kProgramTitle);
    }

    // Ctrl+F9, as the command runs it.
    void CompileKey() {
        QAction* compile = form->Commands()->Action(TCommandId::Compile);
        // Triggering a disabled action does nothing, so without this check a disabled command
        // would only show up later as missing output.
        ASSERT_TRUE(compile->isEnabled());
        compile->trigger();
    }
    // Looked up again at each use, so no test works with a pointer from before the reload that
    // follows a compile.
    TCacheClass& DemoForm() { return *form->FindClass("User.DemoForm"); }
    QStringList Lines() const {
        QStringList lines;
        for (int i = 0; i < form->OutputWindow().MessagesLB->count(); ++i)
            lines << form->OutputWindow().MessagesLB->item(i)->text();
        return lines;
    }
    int Loads() const {
        std::ifstream in(dir.filePath(QStringLiteral("transcript.txt")).toStdString());
        std::stringstream text;
        text << in.rdbuf();
        // The transcript holds the quotes escaped, so the backslashes are part of the text
        // searched for.
        const std::string all = text.str(), wanted = "%OpenId(\\\"User.DemoForm\\\")";
        int n = 0;
        for (std::size_t at = all.find(wanted); at != std::string::npos; at = all.find(wanted, at + 1))
            ++n;
        return n;
    }

    QTemporaryDir dir;
    TempHive hive;
    ScriptedDialogs dialogs;
    FakeConnectionDialog dialog;
    std::unique_ptr<emu::Emulator> emulator;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<ModelSave> save;
};

TEST_F(DemoCompile, CtrlF9EndsWithReadyReloadsAndMarksTheClassCompiled) {
    ASSERT_EQ(Loads(), 1);
    CompileKey();
    const QStringList lines = Lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.back(), "Ready");
    EXPECT_TRUE(lines.join('\n').contains("Compiling class User.DemoForm")) << lines.join('\n').toStdString();
    EXPECT_TRUE(form->OutputWindow().MessagesLBNew->toPlainText().trimmed().endsWith("Ready"));
    EXPECT_TRUE(DemoForm().Compiled);
    // One load from the start of the program and one from the reload after the compile.
    EXPECT_EQ(Loads(), 2);
    EXPECT_EQ(form->Compile().CompileResult(), "0");
    EXPECT_FALSE(form->ClassEditor().Explorer().Busy());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DemoCompile, UnbalancedQuoteGivesCompilerErrorsWithTheLastLineSelected) {
    TCacheMethod* click = DemoForm().FindMethod("Button1Click");
    ASSERT_NE(click, nullptr);
    // Becomes the second line of the method; its string is never closed. Inserting at this place
    // needs at least one line in the method.
    click->Code.insert(click->Code.begin() + 1, " s x=\"abc");
    // The edit went straight into the model, so the mark is set by hand; without it ModelSave
    // would skip the write and the server would not get the broken line.
    DemoForm().Modified = true;
    CompileKey();
    const QStringList lines = Lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.back(), "Cache' Compiler Errors!");
    EXPECT_TRUE(lines.join('\n').contains("ERROR")) << lines.join('\n').toStdString();
    QListWidget* list = form->OutputWindow().MessagesLB;
    EXPECT_EQ(list->currentRow(), list->count() - 1);
    EXPECT_FALSE(DemoForm().Compiled);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(DemoCompile, RefusedSaveAddsNoResultLineAndLeavesNothingBusy) {
    CompileKey();
    ASSERT_EQ(Lines().back(), "Ready");
    save->refuse = "Error while saving class!";
    CompileKey();
    // The earlier compile's lines stay; this one said nothing of its own but the error.
    EXPECT_EQ(Lines().back(), "Ready");
    // The list still holds the first compile's lines, so the last line alone proves nothing: a
    // second Ready would look the same. The count of 1 shows that none was added.
    EXPECT_EQ(Lines().count("Ready"), 1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Error while saving class!");
    EXPECT_FALSE(form->ClassEditor().Explorer().Busy());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A successful compile leaves "0" here, so the empty text shows that the earlier result was
    // not kept.
    EXPECT_EQ(form->Compile().CompileResult(), "");
}

} // namespace
