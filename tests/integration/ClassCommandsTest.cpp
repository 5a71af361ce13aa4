// The class commands in the main window against the emulator's demo namespace, offscreen: a new
// class of User.Person, editing User.Person and saving it with Ctrl+F2, then reading it into a
// fresh model; deleting a class on the server.

#include "classeditor/ClassCommands.h"
#include "classeditor/ClassExplorer.h"
#include "classeditor/ui/ClassEditor.h"
#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "emulator/Emulator.h"
#include "frame/CommandRegistry.h"
#include "frame/ui/ErrorGuard.h"
#include "mainwindow/MainStrings.h"
#include "mainwindow/Startup.h"
#include "mainwindow/ui/MainForm.h"
#include "serverlink/DataModule.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHive.h"

#include "integration/DemoWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// The Add New Class dialog as the user fills it.
class TypedNewClass : public TClassCommandsWindow {
public:
    // Answers at once with the stored texts and mrOk. A test therefore fills both fields before it
    // runs the New Class command.
    TModalResult NewClassDialog(std::string& n, std::string& s) override {
        n = name;
        s = super;
        return TModalResult::mrOk;
    }
    std::string name, super;
};

// Each test gets its own emulator, data module and main window, so classes saved or deleted by one
// test are not seen by the next. Commands run through the window's registry as they would from a
// menu; the results are then checked in the explorer's models and, for what must have reached the
// server, by asking the server again.
class DemoClassCommands : public ::testing::Test {
protected:
    void SetUp() override {
        emu::EmulatorOptions o;
        o.seed = "demo";
        emulator = std::make_unique<emu::Emulator>(o);
        emulator->Start();
        dialog.values.Host = "127.0.0.1";
        dialog.values.Port = std::to_string(emulator->Port());
        dialog.values.NameSpace = "USER";
        dialog.values.TimeOut = "1";
        dialog.values.ClassName = "User.DemoForm";
        dm = std::make_unique<TDM>(dialog.values, hive.hive.get());
        // A fatal failure here keeps the test body from running, but TearDown is still called,
        // with form empty.
        ASSERT_TRUE(dm->CC.Active());
        form = std::make_unique<TMainForm>(dialog);
        form->show();
        QApplication::processEvents();
        // The commands are reached through the form, so this has to wait until the form exists.
        // The pointer refers to a fixture member declared before the form, which therefore
        // outlives it.
        Commands().SetWindow(&typed);
    }
    void TearDown() override {
        // The window goes before the data module, the reverse of the order in which they were
        // made.
        form.reset();
        dm.reset();
        SetApplicationTitle(text::kProgramTitle);
    }

    TClassExplorer& Explorer() { return form->ClassEditor().Explorer(); }
    TClassCommands& Commands() { return form->ClassEditor().Commands(); }
    // A failed assertion leaves only this helper: it marks the test as failed, but the caller goes
    // on with its next line.
    void Run(TCommandId id) { ASSERT_TRUE(form->CommandRegistry().RunHandler(id)); }
    // The class as the server now has it, read into a model of its own.
    std::unique_ptr<TCacheClass> Reread(const std::string& name) {
        // Changes still waiting in the explorer's model cannot show up here, so a value found in
        // this one was really saved. The result is never null, even if nothing could be loaded.
        auto cls = std::make_unique<TCacheClass>();
        cls->SetClassName(name);
        classmodel::TClassServer(dm->CC, *cls).Load(false);
        return cls;
    }

    QTemporaryDir dir;
    TempHive hive;
    ScriptedDialogs dialogs;
    FakeConnectionDialog dialog;
    TypedNewClass typed;
    std::unique_ptr<emu::Emulator> emulator;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMainForm> form;
};

TEST_F(DemoClassCommands, ANewClassOfPersonAndPersonEditedAndSavedComeBackFromTheServer) {
    typed.name = "User.Student";
    typed.super = "User.Person";
    Run(TCommandId::NewClass);
    TCacheClass* student = Explorer().FindRegisteredClass("User.Student");
    ASSERT_NE(student, nullptr);
    EXPECT_TRUE(student->Persistent);
    TCacheClass* person = Explorer().FindRegisteredClass("User.Person");
    ASSERT_NE(person, nullptr);
    // The test has not opened User.Person itself; making a subclass of it must leave it registered
    // and complete.
    EXPECT_TRUE(person->FullyLoaded);
    ASSERT_NE(Explorer().ClassNode("User.Person"), nullptr);

    // New method, further down, works on the selected class, so the selection has to move from the
    // new class to User.Person.
    Explorer().SelectNode(Explorer().ClassNode("User.Person"));
    EXPECT_EQ(form->CurrentClassName(), "User.Person");
    TCacheProperty* name = person->FindProperty("Name");
    ASSERT_NE(name, nullptr);
    // The starting value matters: it is true here and set to false below, so false after rereading
    // proves that the save carried the change.
    EXPECT_TRUE(name->Required);
    EXPECT_EQ(name->Type, "%Library.String");
    ASSERT_NE(person->FindProperty("DOB"), nullptr);
    TCacheMethod* age = person->FindMethod("Age");
    ASSERT_NE(age, nullptr);
    EXPECT_EQ(age->ReturnType, "%Library.Integer");
    EXPECT_EQ(age->Code.size(), 2u);

    // What the pages write into the model (MAXLEN overridden), then the pop-up's "New method" and Ctrl+F2.
    Commands().SetClassModified(*person, true);
    name->Required = false;
    // An override is kept as one text of the form NAME=value.
    name->Parameters = {"MAXLEN=80"};
    person->Description = "People we know";
    form->ClassEditor().NewMethod2->trigger();
    EXPECT_NE(person->FindMethod("NewMethod1"), nullptr);
    Run(TCommandId::Save);
    EXPECT_FALSE(person->Modified);
    // The message is only evaluated when the check fails, and then the list has a first entry.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;

    auto back = Reread("User.Person");
    const TCacheProperty* savedName = back->FindProperty("Name");
    ASSERT_NE(savedName, nullptr);
    EXPECT_FALSE(savedName->Required);
    EXPECT_EQ(savedName->Parameters, std::vector<std::string>{"MAXLEN=80"});
    EXPECT_EQ(back->Description, "People we know");
    EXPECT_NE(back->FindMethod("NewMethod1"), nullptr);
    // Age was not touched, so finding it shows that the save kept the members it did not change.
    EXPECT_NE(back->FindMethod("Age"), nullptr);
    EXPECT_TRUE(back->Persistent);
}

TEST_F(DemoClassCommands, DeletingAClassNodeDeletesTheClassOnTheServer) {
    typed.name = "User.Scratch";
    typed.super = "User.Person";
    Run(TCommandId::NewClass);
    // The class has to be on the server first, or its absence after the delete would prove
    // nothing.
    Run(TCommandId::Save);
    ASSERT_TRUE(Commands().ServerClassDefinitionExists("User.Scratch"));

    Explorer().SelectNode(Explorer().ClassNode("User.Scratch"));
    // The answer is queued beforehand because the question comes up while the command is still
    // running.
    dialogs.answers = {TModalResult::mrYes};
    Run(TCommandId::Delete);
    EXPECT_EQ(dialogs.shown.back().text, "Are you sure you want to delete class \"User.Scratch\"?");
    // The class must be gone on both sides: from the explorer here and from the server below.
    EXPECT_EQ(Explorer().FindRegisteredClass("User.Scratch"), nullptr);
    EXPECT_FALSE(Commands().ServerClassDefinitionExists("User.Scratch"));
}

TEST_F(DemoClassCommands, TheListPageAddsARowToRenameAndRefusesATakenName) {
    TClassTreeNode* folder =
        Explorer().FindClassTreeNode(TClassNodeKind::Properties, "User.DemoForm", nullptr, "Properties");
    ASSERT_NE(folder, nullptr);
    Explorer().SelectNode(folder);
    QTreeWidget* list = form->ClassEditor().PropsView;
    const int before = list->topLevelItemCount();
    // Guards the read of the first row just below, whose name serves later as the taken one.
    ASSERT_GT(before, 0);
    const QString taken = list->topLevelItem(0)->text(0);
    // The action is found by its place, so the New entry has to stay first in this menu.
    QAction* pmiNew = list->findChild<QMenu*>(QStringLiteral("pmListActions"))->actions().at(0);
    pmiNew->trigger();
    ASSERT_EQ(list->topLevelItemCount(), before + 1);
    TCacheClass* cls = Explorer().FindRegisteredClass("User.DemoForm");
    EXPECT_TRUE(cls->Modified);
    QTreeWidgetItem* added = list->currentItem();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->text(0), QStringLiteral("NewProperty1"));

    // Setting the text from code sets off the same rename check as typing in the row. A refused
    // name leaves the row with its former text.
    added->setText(0, taken);
    EXPECT_EQ(dialogs.shown.back().text, "Item with the same name already exists!");
    EXPECT_EQ(added->text(0), QStringLiteral("NewProperty1"));
    // The same row is used after the refusal, so the list must not be rebuilt in between. The
    // rename has to reach the model as well: the property is found under the new name and no
    // longer under the old one.
    added->setText(0, QStringLiteral("Caption2"));
    EXPECT_NE(cls->FindProperty("Caption2"), nullptr);
    EXPECT_EQ(cls->FindProperty("NewProperty1"), nullptr);
}

} // namespace
