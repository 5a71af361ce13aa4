// New ClassForm over the class explorer: the name typed is normalised and checked against the
// grammar, the loaded classes and the server; the kind of the new class follows the start class's
// answer at start-up; the new class is registered as a form class, modified and selected.

#include "classeditor/ExplorerFixture.h"
#include "classmodel/CacheClass.h"
#include "designer/FormClassCommands.h"
#include "frame/CommandRegistry.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <map>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Answers expressions from a table ("0" for the rest) and records them.
class TableServer : public TServerRequests {
public:
    std::string GetValue(const std::string& e) override {
        asked.push_back(e);
        const auto it = answers.find(e);
        return it == answers.end() ? "0" : it->second;
    }
    std::string SetValue(const std::string& n, const std::string&) override { return Unexpected(n); }
    std::string Execute(const std::string& c) override {
        asked.push_back(c);
        return {};
    }
    std::string Kill(const std::string& n) override { return Unexpected(n); }
    std::string ExecuteTerminal(const std::string& c) override { return Unexpected(c); }
    std::string Unexpected(const std::string& r) { throw std::logic_error("unexpected request: " + r); }

    std::map<std::string, std::string> answers;
    std::vector<std::string> asked;
};

// Creates classes as the class editor does, without the server.
class FakeCreation : public TClassCreation {
public:
    explicit FakeCreation(TClassExplorer& e) : explorer(e) {}
    TClassTreeNode* CreateClass(const std::string& name, const std::string& super, bool) override {
        created.push_back(name + " : " + super);
        auto cls = explorer.NewClassModel(name);
        cls->Super = super;
        cls->FullyLoaded = true;
        if (withMain)
            cls->AddMethod("main");
        TCacheClass& c = explorer.AddClassToModel(std::move(cls));
        TClassTreeNode* node = explorer.AddClassTreeNode(nullptr, &c, 0, TClassNodeKind::Class, {});
        explorer.RebuildClassNode(node);
        return node;
    }
    void SetClassModified(TClassTreeNode* node, bool modified) override {
        marked.push_back(node->Text() + (modified ? " modified" : " saved"));
    }
    TClassExplorer& explorer;
    bool withMain = false;
    std::vector<std::string> created, marked;
};

class NewClassFormTest : public ::testing::Test {
protected:
    // Starts with a start class whose test gave these answers; the hook routine keeps it unread.
    void Start(const std::string& formAnswer, const std::string& webAnswer, int major = 5) {
        host.major = major;
        host.startClass = "User.Start";
        server.answers["isForm"] = formAnswer;
        server.answers["isWebForm"] = webAnswer;
        host.server = &server;
        life.denyRead = true;
        explorer.SetLifeCycle(&life);
        explorer.SetClassCreation(&creation);
        explorer.FrameShown();
        server.asked.clear();
    }
    // Types the answer into the input box and runs the command.
    void Enter(const std::string& typed) {
        dialogs.inputAnswers.push_back(typed);
        host.registry.RunHandler(TCommandId::NewClassForm);
    }

    ScriptedDialogs dialogs;
    FakeHost host;
    FakeLifeCycle life;
    TableServer server;
    TClassExplorer explorer{host};
    FakeCreation creation{explorer};
    TFormClassCommands commands{host, explorer};
};

TEST_F(NewClassFormTest, AFormClassIsCreatedWithOnCreateMarkedModifiedAndSelected) {
    Start("0", "0");
    Enter("test");
    ASSERT_EQ(dialogs.inputs.size(), 1u);
    EXPECT_EQ(dialogs.inputs[0],
              "Class name|" + FromQString(QString::fromUtf8("Укажите имя класса (User.test):")));
    EXPECT_EQ(server.asked,
              (std::vector<std::string>{"##class(%Library.CompiledClass).%ExistsId(\"User.test\")",
                                        "##class(%Dictionary.ClassDefinition).%ExistsId(\"User.test\")"}));
    EXPECT_EQ(creation.created, std::vector<std::string>{"User.test : %Library.TMFormClass"});
    TCacheClass* cls = explorer.Classes().FindClass("User.test");
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->HasDesign);
    EXPECT_TRUE(cls->IsForm);
    EXPECT_EQ(cls->Super, "%Library.TMFormClass");
    EXPECT_TRUE(explorer.Classes().IsFormClassName("User.test"));
    const TCacheMethod* m = explorer.FindMethod(*cls, "OnCreate");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->ReturnType, "%Library.Status");
    EXPECT_TRUE(m->HasReturnType);
    EXPECT_EQ(m->FormalSpec, "initvalue As %String=\"\"");
    EXPECT_EQ(m->Code, std::vector<std::string>{"  q $$$OK "});
    EXPECT_FALSE(m->ClassMethod);
    EXPECT_EQ(creation.marked, std::vector<std::string>{"User.test modified"});
    EXPECT_EQ(host.currentClass, "User.test");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(NewClassFormTest, TheNameIsNormalisedForTheServerVersion) {
    const struct {
        int major;
        const char* typed;
        const char* name;
        const char* super;
    } cases[] = {{5, "test", "User.test", "%Library.TMFormClass"},
                 {5, "%Test", "%Library.Test", "%Library.TMFormClass"},
                 {5, "My.Pkg.Form", "My.Pkg.Form", "%Library.TMFormClass"},
                 {3, "My.Pkg.Form", "Form", "%TMFormClass"},
                 {3, "Plain", "Plain", "%TMFormClass"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        creation.created.clear();
        Start("1", "", c.major);
        Enter(c.typed);
        EXPECT_EQ(creation.created, std::vector<std::string>{std::string(c.name) + " : " + c.super});
        ASSERT_NE(explorer.Classes().FindClass(c.name), nullptr);
        EXPECT_EQ(explorer.Classes().FindClass(c.name)->Super, c.super);
    }
}

TEST_F(NewClassFormTest, TheKindFollowsTheStartClassAnswers) {
    const struct {
        const char* form;
        const char* web;
        const char* super;
        bool design;
        bool onCreate;
    } cases[] = {{"1", "", "%Library.TMFormClass", true, true},
                 {"0", "0", "%Library.TMFormClass", true, true},
                 {"0", "1", "%Library.TMCSPpage", true, true},
                 {"0", "", "%Library.TMFormClass", false, false},
                 {"<UNDEFINED>", "0", "%Library.TMFormClass", false, false}};
    creation.withMain = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.form) + "/" + c.web);
        Start(c.form, c.web);
        Enter("Kind");
        TCacheClass* cls = explorer.Classes().FindClass("User.Kind");
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(cls->Super, c.super);
        EXPECT_EQ(cls->HasDesign, c.design);
        EXPECT_EQ(explorer.FindMethod(*cls, "OnCreate") != nullptr, c.onCreate);
        const TCacheMethod* main = explorer.FindMethod(*cls, "main");
        ASSERT_NE(main, nullptr);
        const bool web = std::string(c.super) == "%Library.TMCSPpage";
        EXPECT_EQ(main->ClassMethod, web);
        EXPECT_EQ(main->FormalSpec, web ? "args..." : "");
        if (web) {
            EXPECT_EQ(main->Code, std::vector<std::string>{"   "});
            EXPECT_EQ(explorer.FindMethod(*cls, "OnCreate")->FormalSpec, "");
        }
    }
}

TEST_F(NewClassFormTest, NamesThatCannotBeNewAreRefusedAndNothingIsCreated) {
    Start("1", "");
    AddLoadedClass(explorer, "User.Loaded");
    server.answers["##class(%Library.CompiledClass).%ExistsId(\"User.Person\")"] = "1";
    // Defined on the server and not compiled: a save would overwrite it all the same.
    server.answers["##class(%Dictionary.ClassDefinition).%ExistsId(\"User.Draft\")"] = "1";
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {{"Person", "Class with the same name is already exist!"},
                 {"Draft", "Class with the same name is already exist!"},
                 {"Loaded", "Class with the same name is already exist!"},
                 {"User.Loaded", "Class with the same name is already exist!"},
                 {"a b", nullptr},
                 {"A..B", nullptr},
                 {"x\")) d ^EVIL", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.inputAnswers.push_back(c.typed);
        try {
            commands.NewClassForm1Click();
            ADD_FAILURE() << "accepted";
        } catch (const ETarvelUserError& e) {
            if (c.message) {
                EXPECT_EQ(std::string(e.what()), c.message);
            }
        }
    }
    EXPECT_TRUE(creation.created.empty());
    EXPECT_TRUE(creation.marked.empty());
    // A refused name never reached the server as code.
    for (const std::string& asked : server.asked)
        EXPECT_EQ(asked.find("EVIL"), std::string::npos);
}

TEST_F(NewClassFormTest, AnEmptyAnswerOrCancelDoesNothing) {
    Start("1", "");
    Enter("");
    host.registry.RunHandler(TCommandId::NewClassForm); // no answer scripted: Cancel
    EXPECT_EQ(dialogs.inputs.size(), 2u);
    EXPECT_TRUE(server.asked.empty());
    EXPECT_TRUE(creation.created.empty());
}

TEST_F(NewClassFormTest, WithoutTheClassCreationNothingMoreHappens) {
    explorer.SetClassCreation(nullptr);
    host.server = &server;
    Enter("Alone");
    EXPECT_EQ(explorer.Classes().FindClass("User.Alone"), nullptr);
    EXPECT_TRUE(explorer.Classes().FormClassNames.empty());
}

} // namespace

namespace {

class WizardDesigner : public TClassDesigner {
public:
    TModalResult RunFormWizard() override {
        ++runs;
        return TModalResult::mrOk;
    }
    int runs = 0;
};

TEST_F(NewClassFormTest, TheFormWizardCommandRunsTheDesignersWizard) {
    WizardDesigner designer;
    explorer.SetDesigner(&designer);
    ASSERT_TRUE(host.registry.HasHandler(TCommandId::FormWizard));
    host.registry.RunHandler(TCommandId::FormWizard);
    EXPECT_EQ(designer.runs, 1);
}

} // namespace
