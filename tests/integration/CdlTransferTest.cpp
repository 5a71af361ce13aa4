// Classes travel as one CDL file from one namespace to another over the real connection: the demo
// form with its design, the demo persistent class and a class with a member of every kind, loaded
// from namespace A and written one after the other, are read back, saved into namespace B (which
// holds none of them) and loaded from B again. Each comes back as it was in A, but for what CDL
// text does not carry (CdlCanonical.h) and what a save and reload give otherwise (SameModel.h).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "classeditor/CdlImport.h"
#include "classeditor/ClassCommands.h"
#include "classeditor/ClassExplorer.h"
#include "classmodel/CdlCanonical.h"
#include "classmodel/CdlReader.h"
#include "classmodel/ClassServer.h"
#include "classmodel/EveryKind.h"
#include "emulator/Emulator.h"
#include "integration/SameModel.h"
#include "serverlink/Connection.h"
#include "support/ClassEditorHostStub.h"
#include "support/FakeServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHive.h"

using namespace fenrik;

namespace {

void Open(TMConnect& c, int port, const std::string& ns) {
    c.SetHost("127.0.0.1");
    c.SetServerPort(port);
    c.SetNameSpace(ns);
    c.SetTimeOutMilliseconds(20000);
    c.SetActive(true);
}

std::unique_ptr<TCacheClass> Load(TMConnect& cc, const std::string& name, bool form) {
    auto c = std::make_unique<TCacheClass>();
    c->SetClassName(name);
    c->HasDesign = form;
    classmodel::TClassServer(cc, *c).Load(false);
    return c;
}

bool Exists(TMConnect& cc, const std::string& name) {
    return cc.GetValue("##class(%Dictionary.ClassDefinition).%ExistsId(\"" + name + "\")") == "1";
}

} // namespace

TEST(CdlTransfer, ClassesWrittenInOneNamespaceComeBackWholeFromAnother) {
    test::EnsureCoreApplication();
    emu::EmulatorOptions o;
    o.seed = "demo";
    o.namespaces = {"A", "B"};
    emu::Emulator server(o);
    server.Start();
    TMConnect a, b;
    Open(a, server.Port(), "A");
    Open(b, server.Port(), "B");
    {
        TCacheClass every;
        test::FillEveryKind(every);
        ASSERT_TRUE(classmodel::TClassServer(a, every).Save());
    }
    const struct {
        const char* name;
        bool form;
    } classes[] = {{"User.DemoForm", true}, {"User.Person", false}, {"User.Every", false}};
    for (const auto& c : classes) {
        if (!Exists(b, c.name))
            continue;
        TCacheClass gone;
        gone.SetClassName(c.name);
        classmodel::TClassServer(b, gone).DeleteClass(false);
        ASSERT_FALSE(Exists(b, c.name)) << c.name;
    }

    std::vector<std::unique_ptr<TCacheClass>> fromA;
    TStringList lines;
    for (const auto& c : classes) {
        fromA.push_back(Load(a, c.name, c.form));
        classmodel::TClassServer(a, *fromA.back()).ExportCDL(lines);
    }
    ASSERT_FALSE(fromA[0]->Design.empty());
    std::string file;
    for (const std::string& line : lines)
        file += line + "\r\n";

    test::ScriptedDialogs dialogs;
    TStringList log;
    classmodel::TCDLParser parser(file, fromA[0]->ServerVersion);
    parser.Log = &log;
    parser.Parse();
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_TRUE(dialogs.shown.empty());
    ASSERT_EQ(parser.Classes.size(), 3u);

    for (std::size_t i = 0; i < std::size(classes); ++i) {
        SCOPED_TRACE(classes[i].name);
        const TCacheClass& original = *fromA[i];
        const auto expected = test::CdlCanonical(original, original.ServerVersion, original.ServerVersionEx);
        TCacheClass& read = *parser.Classes[i];
        // What was read is A's class as CDL text carries it.
        test::ExpectSameClass(*expected, read);

        read.Modified = true;
        if (classes[i].form)
            ASSERT_TRUE(classmodel::TClassServer(b, read).SaveForm());
        else
            ASSERT_TRUE(classmodel::TClassServer(b, read).Save());
        const auto inB = Load(b, classes[i].name, classes[i].form);
        // B holds what was read, as the save left it (the save fills a few fields the model
        // keeps twice), so it holds A's class.
        test::ExpectSameModel(read, *inB, classes[i].form ? test::TSave::FormClass : test::TSave::Full);
        EXPECT_EQ(inB->Design, original.Design);
        EXPECT_EQ(inB->HasDesign, original.HasDesign);
    }
}

// The same file through the import command into namespace B: every class registered, saved with
// the import's defaults and read back from B as the import left it, the design included.
TEST(CdlTransfer, TheImportCommandBringsAFileOfClassesIntoAnotherNamespace) {
    test::EnsureCoreApplication();
    emu::EmulatorOptions o;
    o.seed = "demo";
    o.namespaces = {"A", "B"};
    emu::Emulator server(o);
    server.Start();
    TMConnect a, b;
    Open(a, server.Port(), "A");
    Open(b, server.Port(), "B");
    {
        TCacheClass every;
        test::FillEveryKind(every);
        // The save refuses system classes, so the import does too.
        every.System = false;
        ASSERT_TRUE(classmodel::TClassServer(a, every).Save());
    }
    const struct {
        const char* name;
        bool form;
    } classes[] = {{"User.DemoForm", true}, {"User.Person", false}, {"User.Every", false}};
    TStringList lines;
    std::vector<std::unique_ptr<TCacheClass>> fromA;
    for (const auto& c : classes) {
        fromA.push_back(Load(a, c.name, c.form));
        classmodel::TClassServer(a, *fromA.back()).ExportCDL(lines);
    }
    std::string file;
    for (const std::string& line : lines)
        file += line + "\r\n";

    test::ScriptedDialogs dialogs;
    test::TempHive hive;
    test::ClassEditorHostStub host;
    host.server = &b;
    TClassExplorer explorer(host);
    TClassCommands commands(host, explorer);
    TCdlImport importer(host, explorer, commands);
    struct AllChosen : TCdlImportWindow {
        bool SelectClasses(std::vector<std::string>& names) override {
            shown = names;
            return true;
        }
        std::vector<std::string> shown;
    } window;
    importer.SetWindow(&window);
    int answer = oaNone;
    importer.ImportCDLText(file, "three.cdl", answer);
    EXPECT_EQ(window.shown, (std::vector<std::string>{"User.DemoForm", "User.Person", "User.Every"}));
    EXPECT_TRUE(dialogs.shown.empty());

    for (std::size_t i = 0; i < std::size(classes); ++i) {
        SCOPED_TRACE(classes[i].name);
        TCacheClass* imported = explorer.FindRegisteredClass(classes[i].name);
        ASSERT_NE(imported, nullptr);
        EXPECT_FALSE(imported->Modified);
        EXPECT_EQ(explorer.Classes().IsFormClassName(classes[i].name), classes[i].form);
        const auto inB = Load(b, classes[i].name, classes[i].form);
        test::ExpectSameModel(*imported, *inB, test::TSave::Full);
        EXPECT_EQ(inB->Design, fromA[i]->Design);
    }
}
