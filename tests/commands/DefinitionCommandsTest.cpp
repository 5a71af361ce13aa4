// The form file import over a small form of our own, as form text and as a binary form: the class it
// makes, the override question, the files it refuses; the report names of a loaded design; which
// class the definition export offers by the page shown.

#include "commands/DefinitionCommands.h"
#include "CompileHostFixture.h"
#include "classeditor/CdlImport.h"
#include "classeditor/ClassCommands.h"
#include "designer/BinaryFormBytes.h"
#include "designer/GeneratorFixtures.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Serves twice, as the content of form1.txt and as the expected end of the imported class's
// design, so the import has to keep this text unchanged for the first test to pass.
const std::string kFormText =
    DesignOf({"object Form1: TForm1", "  Left = 10", "  Caption = 'Hello'", "  object Button1: CButton",
              "    Left = 8", "    Caption = 'OK'", "    OnClick = Button1Click", "  end", "end"});

// The form of kFormText again, in the binary layout and with the same properties in the same
// order. Change both together, because the first test compares the two imported classes as whole
// strings.
std::string FormBinary() {
    TBytes f;
    f.b = "TPF0";
    // The binary layout puts the class name before the object name, the reverse of "object Form1:
    // TForm1" in the text.
    f.Short("TForm1").Short("Form1");
    f.Prop("Left").Int8(10).Prop("Caption").String("Hello").End();
    f.Short("CButton").Short("Button1");
    f.Prop("Left").Int8(8).Prop("Caption").String("OK").Prop("OnClick").Ident("Button1Click").End();
    // The End in the line above closes Button1's properties. This one closes its empty list of
    // child objects, and the next closes the form's own list of children.
    f.End();
    f.End();
    return f.b;
}

class DefinitionCommandsTest : public ::testing::Test {
protected:
    DefinitionCommandsTest() {
        // The window registers the palette classes once at its start.
        static const bool registered = (RegisterMainWindowClasses(StreamRegistry()), true);
        (void)registered;
        // The host starts with a null explorer and CompileExplorer() dereferences it, so it is set
        // before the commands are built.
        host.explorer = &explorer;
        TDefinitionPlaces places;
        places.FillClassFilterPresets = [this] { ++presetsFilled; };
        commands = std::make_unique<TDefinitionCommands>(host, cdl, std::move(places));
    }

    // Returns the full path for the import to open. The file is closed when f goes out of scope,
    // so its bytes are on disk by the time a command reads them. The size is passed along, so zero
    // bytes in a binary form are written too. A second call with the same name replaces the file.
    std::string Write(const std::string& name, const std::string& bytes) const {
        const QString path = dir.path() + "/" + QString::fromStdString(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path.toStdString();
    }

    // The imported class as a text to compare: its header, members and design.
    std::string Imported(const std::string& name) const {
        const TCacheClass* cls = explorer.Classes().FindClass(name, false);
        if (!cls)
            return "(none)";
        // The flags become words in the header line, so one string comparison covers them all, as
        // in "TForm1 : %Library.TMFormClass loaded design node". The design comes last, which lets
        // a test check it with ends_with.
        return cls->Name + " : " + cls->Super + (cls->FullyLoaded ? " loaded" : "") +
               (cls->HasDesign ? " design" : "") + (explorer.ClassNode(name) ? " node" : "") + "\n" +
               DumpMembers(*cls) + cls->Design;
    }

    // Members are built in this order and destroyed in reverse: explorer takes host, classCommands
    // takes both, and cdl takes all three. Moving one above what it refers to would hand over an
    // object that is not built yet.
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    CompileHost host;
    TClassExplorer explorer{host};
    TClassCommands classCommands{host, explorer};
    TCdlImport cdl{host, explorer, classCommands};
    std::unique_ptr<TDefinitionCommands> commands;
    int presetsFilled = 0;
};

// The type name becomes the class, without a package; text and binary give one class.
TEST_F(DefinitionCommandsTest, AFormAsTextAndAsBinaryGivesTheSameClass) {
    commands->ImportFormFile(Write("form1.txt", kFormText));
    const std::string fromText = Imported("TForm1");
    ASSERT_NE(fromText, "(none)");
    EXPECT_TRUE(fromText.starts_with("TForm1 : %Library.TMFormClass loaded design node\n")) << fromText;
    EXPECT_NE(fromText.find("method Button1Click"), std::string::npos) << fromText;
    EXPECT_TRUE(fromText.ends_with(kFormText));
    EXPECT_EQ(explorer.Classes().FormClassNames, std::vector<std::string>{"TForm1"});
    EXPECT_EQ(host.status, "Ready");
    // The count goes up in BeginWaitCursor and down in EndWaitCursor, so zero means each begin had
    // its end.
    EXPECT_EQ(host.waits, 0);
    EXPECT_EQ(presetsFilled, 1);
    EXPECT_TRUE(host.outputShown);

    // Without this removal the second import would meet a loaded TForm1 and ask the override
    // question, and the check below that no dialog was shown would fail.
    explorer.RemoveClassFromModel(*explorer.Classes().FindClass("TForm1", false));
    commands->ImportFormFile(Write("form1.dfm", FormBinary()));
    EXPECT_EQ(Imported("TForm1"), fromText);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DefinitionCommandsTest, NoToTheOverrideQuestionLeavesTheLoadedClass) {
    const std::string file = Write("form1.txt", kFormText);
    commands->ImportFormFile(file);
    TCacheClass* first = explorer.Classes().FindClass("TForm1", false);
    ASSERT_NE(first, nullptr);
    // A mark that the form file does not contain, so it tells the loaded object from a newly
    // imported one.
    first->Description = "edited";

    dialogs.answers = {TModalResult::mrNo};
    commands->ImportFormFile(file);
    // Exactly one question over two imports: the first found no class of that name and asked
    // nothing.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Class with the same name is already exists. Override it?");
    EXPECT_EQ(dialogs.shown[0].caption, "Ostravine");
    // Compares addresses, so a new object with equal content would fail here.
    EXPECT_EQ(explorer.Classes().FindClass("TForm1", false), first);
    EXPECT_EQ(first->Description, "edited");
    EXPECT_EQ(host.waits, 0);

    dialogs.answers = {TModalResult::mrYes};
    commands->ImportFormFile(file);
    // Looked up again because the override may have destroyed the object that first points to;
    // first must not be used from here on.
    const TCacheClass* second = explorer.Classes().FindClass("TForm1", false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Description, "");
    // The new class takes the place of the old one in the tree instead of standing beside it.
    EXPECT_EQ(explorer.ClassTree().RootCount(), 1);
}

// Files that make no class: the clean-up runs all the same.
TEST_F(DefinitionCommandsTest, FilesThatAreNoFormLeaveNoClass) {
    // The error column just says whether an exception is expected; its words are not compared with
    // the exception's message. The first case has a valid form under an extension the import does
    // not take, the second stops after the class name, and the third lacks a property value.
    const struct {
        const char* name;
        std::string bytes;
        const char* error; // empty: ends quietly
    } cases[] = {
        {"form1.frm", kFormText, ""},
        {"form1.dfm", "TPF0\x06TForm1", "binary"},
        {"form1.txt", "object Form1: TForm1\r\n  Left = \r\n", "text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that "Ready" below must come from this case and not from the one before.
        host.status.clear();
        bool raised = false;
        try {
            commands->ImportFormFile(Write(c.name, c.bytes));
        } catch (const std::exception&) {
            raised = true;
        }
        EXPECT_EQ(raised, std::string(c.error) != "");
        EXPECT_EQ(Imported("TForm1"), "(none)");
        EXPECT_EQ(host.status, "Ready");
        EXPECT_EQ(host.waits, 0);
    }
}

TEST_F(DefinitionCommandsTest, ReportNamesComeFromTheLoadedDesign) {
    std::vector<std::string> names;
    try {
        commands->GetClassReportNames("User.F", names);
        ADD_FAILURE() << "no error for a class that is not loaded";
    } catch (const ETarvelUserError& e) {
        EXPECT_STREQ(e.what(), "Class 'User.F' not found!");
    }
    TCacheClass& cls = AddLoadedClass(explorer, "User.F");
    commands->GetClassReportNames("User.F", names);
    EXPECT_TRUE(names.empty());
    // The quote in the first report name must come back as it stands, and the names are expected
    // in the order of the design.
    cls.Design = DesignOf({"object F: TF", "  object Report1: CFReport", "    ReportForm = 'Q\"R'", "  end",
                           "  object Report2: CFReport", "    ReportForm = 'Sales'", "  end", "end"});
    commands->GetClassReportNames("User.F", names);
    EXPECT_EQ(names, (std::vector<std::string>{"Q\"R", "Sales"}));
}

// The class offered for export by the page shown; none asks nothing.
TEST_F(DefinitionCommandsTest, TheExportOffersTheClassOfThePageShown) {
    std::vector<std::string> log;
    FakePage classes{log, {TDocumentType::Class}}, project{log, {}};
    // Both pages report a class as the type; whether a class is selected depends on the name
    // alone, since an empty name makes SelectedDocument return false.
    classes.selectedType = project.selectedType = TDocumentType::Class;
    project.selected = "User.P";
    host.documents.Register(TLeftPage::Classes, &classes);
    host.documents.Register(TLeftPage::Project, &project);
    const struct {
        TLeftPage page;
        bool selectClass;
        bool form;
        const char* offered; // empty: no dialog
        const char* filter;
    } cases[] = {
        {TLeftPage::Classes, false, false, "", ""},
        {TLeftPage::Classes, true, false, "User.F.scf", "Tarvel Class Files (*.scf)|*.scf"},
        {TLeftPage::Project, false, true, "User.P.sff", "Tarvel Form Files (*.sff)|*.sff"},
        {TLeftPage::Globals, true, false, "", ""},
    };
    // The Globals case keeps User.F selected on the Classes page, which shows that the selection
    // of a page not shown is not offered.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offered);
        dialogs.fileSpecs.clear();
        host.leftPage = c.page;
        classes.selected = c.selectClass ? "User.F" : "";
        c.form ? commands->miExportFormDefinitionClick() : commands->miExportClassDefinitionClick();
        if (std::string(c.offered).empty()) {
            EXPECT_TRUE(dialogs.fileSpecs.empty());
            continue;
        }
        ASSERT_EQ(dialogs.fileSpecs.size(), 1u);
        EXPECT_EQ(dialogs.fileSpecs[0].FileName, c.offered);
        EXPECT_EQ(dialogs.fileSpecs[0].Filter, c.filter);
    }
}

// Extensions compare without regard to case; Cancel in the CDL import's question ends the command
// before the next file (which this test's window could not send anywhere).
TEST_F(DefinitionCommandsTest, CancelInTheCdlImportStopsTheFilesAfterIt) {
    AddLoadedClass(explorer, "User.A").Description = "loaded";
    // A separate object, not added to the explorer, used to produce CDL text for a class with the
    // name of the loaded one. The differing descriptions tell afterwards which of the two is in
    // the model.
    TCacheClass file;
    file.ServerVersion = 5;
    file.ServerVersionEx = 5;
    file.SetClassName("User.A");
    file.FullyLoaded = true;
    file.Description = "from file";
    TStringList lines;
    file.ExportCDL(lines);
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    // Both files come from one dialog. The first clashes with the loaded User.A and raises the
    // question; the second holds no class definition and must not be reached.
    dialogs.fileLists.push_back({Write("a.CDL", text), Write("b.scf", "never read")});
    commands->miImportClassDefinitionClick();
    EXPECT_EQ(explorer.FindRegisteredClass("User.A")->Description, "loaded");
    // The filter presets are filled once even though the import was cancelled.
    EXPECT_EQ(presetsFilled, 1);
    EXPECT_EQ(host.Settings().GetValue("EXIMPath").AsString(), dir.path().toStdString());
}

} // namespace
