// The program's own class save and load against the in-process emulator, over the real
// connection: what the save writes comes back from a fresh load, what the model dropped is gone
// after the next save, and the save releases only its own class's lock.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "designer/DesignText.h"
#include "emulator/Emulator.h"
#include "serverlink/Connection.h"
#include "support/FakeServer.h"

using namespace fenrik;

namespace {

class EmulatedServer : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureCoreApplication();
        emu::EmulatorOptions o;
        o.seed = "demo";
        server = std::make_unique<emu::Emulator>(o);
        server->Start();
        Open(cc);
    }

    void Open(TMConnect& c) {
        c.SetHost("127.0.0.1");
        c.SetServerPort(server->Port());
        c.SetNameSpace("USER");
        c.SetTimeOutMilliseconds(20000);
        c.SetActive(true);
    }

    // A model as the designer leaves it: a design, generated and hand-written methods, controls.
    void FillModel(TCacheClass& c, const std::string& design) {
        c.SetClassName("App.Orders");
        c.FullyLoaded = true;
        c.Modified = true;
        c.HasDesign = true;
        c.IsForm = true;
        c.Description = "Orders of the day";
        c.Super = "%Library.TMFormClass";
        c.Design = design;
        TCacheMethod& click = c.AddMethod("Button1Click");
        click.FormalSpec = "Sender:%Library.TMButton";
        for (int i = 1; i <= 10; ++i)
            click.Code.push_back(" s ^Orders(" + std::to_string(i) + ")=\"line \"\"" + std::to_string(i) +
                                 "\"\"\"");
        TCacheMethod& total = c.AddMethod("Total");
        total.ReturnType = "Result";
        total.Description = "Totals the orders";
        total.ClassMethod = total.WebMethod = total.ClientMethod = true;
        total.Language = "cache";
        total.Code = {" q 42"};
        TCacheMethod& old = c.AddMethod("OldHandler");
        old.Code = {" q"};
        TCacheProperty& button = c.AddProperty("Button1");
        button.Type = "%TMButton";
        button.Description = "The OK button";
        TCacheProperty& count = c.AddProperty("Count");
        count.Type = "%Integer";
        count.InitialExpression = "0";
    }

    std::unique_ptr<TCacheClass> Reload() {
        auto r = std::make_unique<TCacheClass>();
        r->SetClassName("App.Orders");
        r->HasDesign = true;
        classmodel::TClassServer(cc, *r).Load(false);
        return r;
    }

    static void ExpectSameWrittenFields(TCacheClass& saved, TCacheClass& loaded) {
        EXPECT_EQ(loaded.Description, saved.Description);
        EXPECT_EQ(loaded.Super, saved.Super);
        EXPECT_EQ(loaded.Design, saved.Design);
        EXPECT_TRUE(loaded.IsForm);
        ASSERT_EQ(loaded.Methods.Count(), saved.Methods.Count());
        for (int i = 0; i < saved.Methods.Count(); ++i) {
            const TCacheMethod& s = saved.Methods[i];
            const TCacheMethod* l = loaded.FindMethod(s.Name);
            ASSERT_TRUE(l) << s.Name;
            EXPECT_EQ(l->Code, s.Code) << s.Name;
            EXPECT_EQ(l->FormalSpec, s.FormalSpec) << s.Name;
            EXPECT_EQ(l->ReturnType, s.ReturnType) << s.Name;
            EXPECT_EQ(l->Description, s.Description) << s.Name;
            EXPECT_EQ(l->Language, s.Language) << s.Name;
            EXPECT_EQ(l->ClassMethod, s.ClassMethod) << s.Name;
            EXPECT_EQ(l->WebMethod, s.WebMethod) << s.Name;
            EXPECT_EQ(l->ClientMethod, s.ClientMethod) << s.Name;
        }
        ASSERT_EQ(loaded.Properties.Count(), saved.Properties.Count());
        for (int i = 0; i < saved.Properties.Count(); ++i) {
            const TCacheProperty& s = saved.Properties[i];
            const TCacheProperty* l = loaded.FindProperty(s.Name);
            ASSERT_TRUE(l) << s.Name;
            EXPECT_EQ(l->Type, s.Type) << s.Name;
            EXPECT_EQ(l->Description, s.Description) << s.Name;
            EXPECT_EQ(l->InitialExpression, s.InitialExpression) << s.Name;
        }
    }

    std::unique_ptr<emu::Emulator> server;
    TMConnect cc;
};

// Designs begin with the design surface's object line, which the store always writes.
// A design of about 10 MB from long lines, so that the save splits it into continuation methods.
std::string LongDesign() {
    std::string d = "object DesignForm: TDesignForm\r\n  Left = 10\r\n";
    std::string filler(30000, 'x');
    for (int i = 0; d.size() < 10100000; ++i)
        d += "  Hint" + std::to_string(i) + " = '" + filler + "'\r\n";
    return d + "end\r\n";
}

const char kSmallDesign[] =
    "object DesignForm: TDesignForm\r\n  Left = 10\r\n  Caption = 'Orders'\r\n  object Button1: CButton\r\n"
    "    OnClick = Button1Click\r\n  end\r\nend\r\n";

TEST_F(EmulatedServer, SaveThenReloadGivesBackEveryWrittenField) {
    TCacheClass c;
    FillModel(c, kSmallDesign);
    ASSERT_TRUE(classmodel::TClassServer(cc, c).SaveForm());
    auto r = Reload();
    ExpectSameWrittenFields(c, *r);
    EXPECT_EQ(r->FindMethod("Total")->ReturnType, "App.Result");
    EXPECT_EQ(r->FindProperty("Button1")->Type, "%Library.TMButton");
}

TEST_F(EmulatedServer, RemovedMethodsLinesAndDesignPartsAreGoneAfterTheNextSave) {
    TCacheClass c;
    FillModel(c, LongDesign());
    ASSERT_TRUE(classmodel::TClassServer(cc, c).SaveForm());
    ASSERT_GE(c.IndexOfMethod("DesignDefinition1"), 0) << "the long design was not split";
    {
        auto r = Reload();
        EXPECT_GE(r->IndexOfMethod("DesignDefinition1"), 0);
        EXPECT_EQ(r->Design, c.Design);
    }

    c.DeleteMethod("OldHandler");
    TCodeLines& click = c.FindMethod("Button1Click")->Code;
    click.erase(click.begin() + 4, click.end());
    c.Design = kSmallDesign;
    c.Modified = true;
    ASSERT_TRUE(classmodel::TClassServer(cc, c).SaveForm());

    auto r = Reload();
    ExpectSameWrittenFields(c, *r);
    EXPECT_EQ(r->IndexOfMethod("OldHandler"), -1);
    EXPECT_EQ(r->IndexOfMethod("DesignDefinition1"), -1);
    EXPECT_EQ(r->FindMethod("Button1Click")->Code.size(), 4u);
    EXPECT_EQ(r->Design, kSmallDesign);
}

TEST_F(EmulatedServer, SavingLeavesAnotherSessionsLockInPlace) {
    TMConnect other;
    Open(other);
    other.Execute("Lock +^oddDEF(\"User.DemoForm\"):0 s lockresult=$T");
    ASSERT_EQ(other.GetValue("lockresult"), "1");
    // The program takes its class's lock when the class is first changed.
    cc.Execute("Lock +^oddDEF(\"App.Orders\"):0 s lockresult=$T");
    ASSERT_EQ(cc.GetValue("lockresult"), "1");

    TCacheClass c;
    FillModel(c, kSmallDesign);
    ASSERT_TRUE(classmodel::TClassServer(cc, c).SaveForm());

    TMConnect third;
    Open(third);
    third.Execute("Lock +^oddDEF(\"User.DemoForm\"):0 s lockresult=$T");
    EXPECT_EQ(third.GetValue("lockresult"), "0") << "the other session's lock was released";
    third.Execute("Lock +^oddDEF(\"App.Orders\"):0 s lockresult=$T");
    EXPECT_EQ(third.GetValue("lockresult"), "1") << "the saved class's own lock was kept";
}

} // namespace

namespace {

// The demo namespace as a newcomer meets it: the form class opens with a design the designer
// reads and writes back unchanged, and it compiles.
TEST_F(EmulatedServer, DemoFormOpensWithAReadableDesignAndCompiles) {
    TCacheClass c;
    c.SetClassName("User.DemoForm");
    c.HasDesign = true;
    classmodel::TClassServer(cc, c).Load(false);
    EXPECT_TRUE(c.IsForm);
    ASSERT_FALSE(c.Design.empty());
    std::unique_ptr<TDesign> design = ReadDesignText(c.Design);
    ASSERT_TRUE(design);
    EXPECT_EQ(WriteDesignText(*design), c.Design);
    ASSERT_TRUE(c.FindMethod("Button1Click"));
    EXPECT_NE(c.Design.find("OnClick = Button1Click"), std::string::npos);

    cc.ExecuteTerminal("d Compile^%apiOBJ(\"User.DemoForm\",\"u\",.MArCompileResult)");
    EXPECT_EQ(cc.GetValue("MArCompileResult"), "0");

    // The object inspector's help: a wrapper class of the palette, loaded from the user namespace,
    // describes its properties and descends from the class where the help's walk ends.
    TCacheClass button;
    button.SetClassName("%Library.TMButton");
    classmodel::TClassServer(cc, button).Load(false);
    ASSERT_TRUE(button.FindProperty("Caption"));
    EXPECT_EQ(button.FindProperty("Caption")->Description, "The text on the button.");
    EXPECT_EQ(button.Super, "%Library.TMPersistent");
}

} // namespace
