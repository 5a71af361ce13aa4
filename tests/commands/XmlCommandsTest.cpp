// The XML import and the export commands over scripted dialogs, a scripted server and an XML
// layer of the test's own: which elements come in and in what order the questions stop them,
// which files go out and what a failure leaves on disk, the CDL header byte for byte.

#include "commands/XmlCommands.h"
#include "CompileHostFixture.h"
#include "classeditor/CdlImport.h"
#include "classeditor/ClassCommands.h"
#include "classmodel/Fixtures.h"
#include "commands/XmlDocuments.h"
#include "serverlink/Settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <deque>
#include <map>
#include <set>

using namespace fenrik;
using namespace fenrik::test;

namespace xml_commands_test {

// What the readers and writers of the test's layer did, in order.
struct LayerLog {
    // Both sides write here in one format: "export Routine R1.MAC" from a writer, "import Routine
    // R1.MAC" from a reader. The entry goes in before the failure check, so an element that fails
    // still appears, and a missing entry means the command never asked for it.
    std::vector<std::string> calls;
    // The match is on the bare name, so one entry makes a class and a routine of that name fail
    // alike, on reading as on writing.
    std::set<std::string> failing; // names whose reader or writer answers false
};

// An export file of the test's layer: one line per item, "Kind:name".
class FakeExportDocument : public TXmlExportDocument {
public:
    // Keeps a reference, not a copy: the log belongs to FakeDocuments, which has to outlive the
    // documents it hands out.
    explicit FakeExportDocument(LayerLog& log) : log_(log) {}
    // Only the name reaches the file. The members of the class are not looked at, so these tests
    // say nothing about the class's own XML.
    bool AddClass(TCacheClass& cls) override { return Add("Class", cls.Name); }
    bool AddRoutine(const std::string& name) override { return Add("Routine", name); }
    bool AddGlobal(const std::string& reference) override { return Add("Global", reference); }
    bool AddCSP(const std::string& address) override { return Add("CSP", address); }
    std::string Bytes() override { return bytes_; }
    std::string LastError() const override { return error_; }

private:
    // The four writers end here. A failing name leaves its log entry and an error text but adds no
    // bytes: with R2.MAC failing after R1.MAC, bytes_ still holds "Routine:R1.MAC\n". A command
    // that saved the file anyway would therefore leave a partial file the tests can see.
    bool Add(const std::string& kind, const std::string& name) {
        log_.calls.push_back("export " + kind + " " + name);
        if (log_.failing.count(name)) {
            error_ = "cannot read " + name;
            return false;
        }
        bytes_ += kind + ":" + name + "\n";
        return true;
    }
    LayerLog& log_;
    std::string bytes_, error_;
};

// A parsed file of the test's layer: the file's lines are "Tag:name"; a first line "root:X" names
// another root; a file beginning with "!" is not well-formed.
class FakeImportDocument : public TXmlImportDocument {
public:
    // Splits the text once at construction; the other methods only index into elements_.
    // "Class:User.A\nProject:P1\n" becomes the pairs {Class, User.A} and {Project, P1}, in file
    // order.
    FakeImportDocument(LayerLog& log, const std::string& bytes) : log_(log) {
        std::size_t from = 0;
        while (from < bytes.size()) {
            std::size_t end = bytes.find('\n', from);
            // A last line without a line break ends at the end of the text; from then steps one
            // past the size and the loop stops.
            if (end == std::string::npos)
                end = bytes.size();
            const std::string line = bytes.substr(from, end - from);
            // The first colon splits the line, so a name may hold further colons. A line without a
            // colon is dropped without a trace.
            const std::size_t colon = line.find(':');
            if (colon != std::string::npos) {
                // Compares the whole part before the colon, so a tag such as "rooted" would still
                // be an element. The root line itself is not counted among the elements.
                if (line.compare(0, colon, "root") == 0)
                    root_ = line.substr(colon + 1);
                else
                    elements_.push_back({line.substr(0, colon), line.substr(colon + 1)});
            }
            from = end + 1;
        }
    }
    bool IsExport() const override { return root_ == "Export"; }
    std::size_t ElementCount() const override { return elements_.size(); }
    // at() throws on an index past the end, which turns a wrong index in the command into a failed
    // test. Read and the import methods index without that check, so they need i below
    // ElementCount().
    std::string Tag(std::size_t i) const override { return elements_.at(i).first; }
    std::string NameAttribute(std::size_t i) const override { return elements_.at(i).second; }
    // The test's files keep one name per element, so a global's reference and its name attribute
    // are the same string here.
    std::string GlobalName(std::size_t i) const override { return elements_.at(i).second; }
    // Reports by overwriting the last line of the caller's log, not by adding one. The caller has
    // to put a line there first; with a null or empty log the report is dropped and the import
    // still succeeds.
    bool ImportRoutine(std::size_t i, std::vector<std::string>* log) override {
        if (!Read(i))
            return false;
        if (log && !log->empty())
            log->back() = "Imported routine: " + elements_[i].second;
        return true;
    }
    bool ImportGlobal(std::size_t i) override { return Read(i); }
    bool ImportCSP(std::size_t i) override { return Read(i); }
    // The class is touched only after Read succeeds, so a failing element leaves cls as it was
    // passed in. "from file" is the mark by which tests tell a replaced class from one that
    // Loaded() made.
    bool ImportClass(std::size_t i, TCacheClass& cls, std::vector<std::string>* log) override {
        if (!Read(i))
            return false;
        cls.Description = "from file";
        // Stands for a reader that reports something it skipped but does not fail: the line is
        // added and the answer is still true.
        if (log)
            log->push_back("Unknown tag Odd of tag Class, skipped.");
        return true;
    }
    std::string UnknownTagLine(std::size_t i) const override {
        return "Unknown tag " + elements_.at(i).first + " of tag Export, skipped.";
    }
    std::string LastError() const override { return error_; }

private:
    // The common gate of the four import methods: it logs the attempt, then answers false with
    // "bad element" for a scripted name. That text is what the command's "Could not import" line
    // is expected to end with.
    bool Read(std::size_t i) {
        log_.calls.push_back("import " + elements_[i].first + " " + elements_[i].second);
        if (log_.failing.count(elements_[i].second)) {
            error_ = "bad element";
            return false;
        }
        return true;
    }
    LayerLog& log_;
    // A file without a root line counts as an export file, so most tests can list just their
    // elements.
    std::string root_ = "Export";
    std::vector<std::pair<std::string, std::string>> elements_;
    std::string error_;
};

// Hands out the fake documents and gives them one shared log, so the order of calls can be
// followed across several files of one run.
class FakeDocuments : public TXmlDocuments {
public:
    // The content kind and the server are ignored: the fake writes the same line format for any
    // export.
    std::unique_ptr<TXmlExportDocument> NewExportDocument(TXmlContent, TServerRequests&) override {
        return std::make_unique<FakeExportDocument>(log);
    }
    std::unique_ptr<TXmlImportDocument> ParseDocument(const std::string& bytes, TServerRequests&) override {
        // A null pointer is this layer's answer to malformed text. Empty text is well-formed here
        // and gives an export file with no elements.
        if (!bytes.empty() && bytes.front() == '!')
            return nullptr;
        return std::make_unique<FakeImportDocument>(log, bytes);
    }
    // Public because tests use it both ways: they set failing before a run and read calls after
    // it. A test with several runs clears calls itself.
    LayerLog log;
};

// The selection dialog's rows and the overwrite answers, scripted.
class ScriptedWindow : public TXmlCommandsWindow {
public:
    struct Row {
        std::string name;
        int kind;
        std::string source;
    };
    // Records which kind asked and answers with the scripted option. With 1 the tests get one file
    // per item, with 0 one file for the whole selection.
    void ShowExportOptions(int kind, int& itemIndex) override {
        optionKinds.push_back(kind);
        itemIndex = option;
    }
    // Accepts the dialog with the scripted format. The export tests get .cdl files with format 1.
    bool ChooseClassFormat(int& format) override {
        format = classFormat;
        return true;
    }
    void ExportProject() override { ++projectExports; }
    // Drops the rows of the run before, so rows describes the latest import alone.
    void ClearImportRows(const std::string& caption) override {
        rows.clear();
        rowsCaption = caption;
    }
    void AddImportRow(const std::string& name, int kind, const std::string& source) override {
        rows.push_back({name, kind, source});
    }
    int ImportRowCount() const override { return static_cast<int>(rows.size()); }
    bool ShowImportSelection() override {
        ++selectionShown;
        return selectionOk;
    }
    // Looks at the name only. Unchecking "^G" would leave out a row of that name whatever its kind
    // or file.
    bool IsImportRowChecked(const std::string& name, int, const std::string&) const override {
        return !unchecked.count(name);
    }
    // Takes the scripted answers from the front, one per question. With none left it answers
    // Cancel, so a prompt a test did not expect stops the import and shows up in prompts instead
    // of hanging or overwriting.
    TModalResult OverwritePrompt(const std::string& caption, const std::string& message) override {
        prompts.push_back(caption + "|" + message);
        if (answers.empty())
            return TModalResult::mrCancel;
        const TModalResult r = answers.front();
        answers.pop_front();
        return r;
    }
    void AddHiddenMessageLine(const std::string& line) override { hidden.push_back(line); }
    // Adds a marked line instead of replacing the last one, so a test can see both the text and
    // that it came as a replacement.
    void ReplaceLastHiddenMessageLine(const std::string& line) override {
        hidden.push_back("(last) " + line);
    }
    void GlobalImported(const std::string& name) override { globals.push_back(name); }
    void RunProjectImportWizard(const std::string& fileName) override { wizards.push_back(fileName); }

    // The default, one file for everything, suits the tests that script a single save name; the
    // per-item tests set 1.
    int option = 0;
    int classFormat = 2;
    int projectExports = 0;
    std::vector<int> optionKinds;
    std::vector<Row> rows;
    std::string rowsCaption;
    int selectionShown = 0;
    // Set to false to cancel at the selection dialog, which is also a way to look at the rows
    // without importing any of them.
    bool selectionOk = true;
    std::set<std::string> unchecked;
    std::deque<TModalResult> answers;
    std::vector<std::string> prompts, hidden, globals, wizards;
};

// Wires the commands to a real explorer and class placing, with the server, the dialogs, the
// window and the XML layer scripted. Each test gets a fresh fixture and folder, but the cases
// looped over inside one test share them, so those loops reset what they check.
class XmlCommandsTest : public ::testing::Test {
protected:
    XmlCommandsTest() {
        AnswerDictionaryWrites(server);
        server.AnswerPattern(R"(%ExistsId)", "0");
        server.AnswerPattern(R"(^CacheConnectSaving$)", "1");
        // The time the CDL header test expects in its Date line, fixed here so that the header can
        // be compared byte for byte.
        server.Answer("$ZDATETIME($h,7,1)", "2026-12-16T20:30:00");
        host.server = &server;
        host.explorer = &explorer;
        // Needed for the tests that follow saving and edit locks: the explorer reports both to
        // this object.
        explorer.SetLifeCycle(&lifeCycle);
        commands.SetWindow(&window);
    }

    std::string Path(const std::string& name) const {
        return (dir.path() + "/" + QString::fromStdString(name)).toStdString();
    }
    // Writes over a file of that name and returns the full path, ready to be passed to Import. The
    // check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    std::string WriteFile(const std::string& name, const std::string& bytes) const {
        QFile f(QString::fromStdString(Path(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return Path(name);
    }
    // "(missing)" keeps a file that was never made apart from an empty one, which gives "". The
    // export failure tests depend on that difference.
    std::string ReadFile(const std::string& name) const {
        QFile f(QString::fromStdString(Path(name)));
        if (!f.open(QIODevice::ReadOnly))
            return "(missing)";
        return f.readAll().toStdString();
    }
    // Sorted by name, so the expected lists in the tests have to be in that order too.
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files, QDir::Name))
            out.push_back(f.toStdString());
        return out;
    }
    // Makes a class that counts as already there, with its tree node, so that importing the same
    // name leads to the overwrite question. The description "loaded" stays if the import leaves
    // the class alone.
    TCacheClass& Loaded(const std::string& name) {
        TCacheClass& cls = AddLoadedClass(explorer, name, {"Old"});
        cls.Description = "loaded";
        explorer.RebuildClassNode(
            explorer.AddClassTreeNode(nullptr, &cls, imgClass, TClassNodeKind::Class, {}));
        return cls;
    }
    std::string Description(const std::string& name) const {
        const TCacheClass* cls = explorer.FindRegisteredClass(name);
        return cls ? cls->Description : "(none)";
    }
    // Compares whole lines; a part of a line does not match.
    bool Logged(const std::string& line) const {
        return std::find(host.lines.begin(), host.lines.end(), line) != host.lines.end();
    }
    // Runs the import of the files, chosen in the file dialog.
    void Import(const std::vector<std::string>& files) {
        // The list is queued, not set: one entry serves one run. Calling ImportXMLFiles without it
        // plays the cancelled file dialog.
        dialogs.fileLists.push_back(files);
        commands.ImportXMLFiles();
    }

    // Notes the saves and can refuse the edit lock for one class, standing in for whatever the
    // program would do around a document's changes.
    class SavingLifeCycle : public TDocumentLifeCycle {
    public:
        void DocumentSaved(const std::string& name, TDocumentType) override { saved.push_back(name); }
        // A class another user edits refuses its edit lock.
        bool DocumentEvent(TDocumentEvent event, const std::string& name, TDocumentType) override {
            // False only for PostModify on the held name; other events, and other classes, go
            // through. An empty heldByOther holds no named class.
            return !(event == TDocumentEvent::PostModify && name == heldByOther);
        }
        std::vector<std::string> saved;
        std::string heldByOther;
    };

    // Removed with its files when the fixture goes, so nothing carries over from one test to the
    // next.
    QTemporaryDir dir;
    ScriptedRequests server;
    ScriptedDialogs dialogs;
    // Members are built in the order declared, and the ones below take references to the ones
    // above: explorer needs host, placing needs both and classCommands, commands needs host,
    // placing and documents. Moving one up would hand out a reference to an object not yet built.
    CompileHost host;
    TClassExplorer explorer{host};
    SavingLifeCycle lifeCycle;
    TClassCommands classCommands{host, explorer};
    TCdlImport placing{host, explorer, classCommands};
    FakeDocuments documents;
    TXmlCommands commands{host, placing, documents};
    ScriptedWindow window;
};

// ---- Import ------------------------------------------------------------------------------------

TEST_F(XmlCommandsTest, ElementsOfTheChosenFilesComeInByTheSelection) {
    // Each case is one file and one answer of the selection dialog; imported lists the reader
    // calls expected, in file order.
    struct Case {
        const char* what;
        std::vector<std::string> file;
        std::set<std::string> unchecked;
        bool selectionOk;
        int selectionShown;
        std::vector<std::string> imported;
        const char* last;
    } cases[] = {
        {"one row imports without the selection dialog",
         {"Routine:A.MAC"},
         {},
         true,
         0,
         {"import Routine A.MAC"},
         "Import complete"},
        {"an unchecked row stays out",
         {"Routine:A.MAC", "Global:^G", "CSP:/csp/a.csp", "Class:User.A"},
         {"^G"},
         true,
         1,
         {"import Routine A.MAC", "import CSP /csp/a.csp", "import Class User.A"},
         "Import complete"},
        {"Cancel in the selection dialog imports nothing",
         {"Routine:A.MAC", "Routine:B.MAC"},
         {},
         false,
         1,
         {},
         "Import has been canceled"},
        {"an element without a name adds a row but is not imported",
         {"Routine:", "Routine:B.MAC"},
         {},
         true,
         1,
         {"import Routine B.MAC"},
         "Import complete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        for (const std::string& line : c.file)
            text += line + "\n";
        // The fixture is shared by the cases, so the traces of the case before have to go first.
        documents.log.calls.clear();
        host.lines.clear();
        window.selectionShown = 0;
        window.unchecked = c.unchecked;
        window.selectionOk = c.selectionOk;
        Import({WriteFile("in.xml", text)});
        EXPECT_EQ(window.selectionShown, c.selectionShown);
        // Rows are counted before any choice is made, so the unchecked element and the unnamed one
        // are included: "Routine:" parses to an empty name, gets its row, and is then left out of
        // the import.
        EXPECT_EQ(window.rows.size(), c.file.size());
        EXPECT_EQ(window.rowsCaption, "Import XML");
        EXPECT_EQ(documents.log.calls, c.imported);
        // Stops the case here if nothing was logged, because front() and back() on an empty
        // container are undefined.
        ASSERT_FALSE(host.lines.empty());
        EXPECT_EQ(host.lines.front(), "Importing from XML");
        EXPECT_EQ(host.lines.back(), c.last);
    }
    // The folder of the chosen file is kept for the next dialog. The status and the wait count are
    // checked after the whole loop, so the cancelled case has to restore them as well.
    EXPECT_EQ(host.Settings().GetValue("EXIMPath").AsString(), dir.path().toStdString());
    EXPECT_EQ(host.status, "Ready");
    EXPECT_EQ(host.waits, 0);
}

TEST_F(XmlCommandsTest, RowsTellKindAndFileAndAForeignRootAddsNone) {
    // Five elements, three rows: the checksum and the unknown tag get none, while the global keeps
    // its subscript in the row's name.
    const std::string a = WriteFile("a.xml", "Class:User.A\nProject:P1\nGlobal:^G(1)\nChecksum:x\nOdd:y\n");
    const std::string b = WriteFile("b.xml", "root:Other\nRoutine:B.MAC\n");
    // Cancelling ends the run after the rows are built, which is all this test looks at.
    window.selectionOk = false;
    Import({a, b});
    std::vector<std::string> rows;
    // The path of the temporary folder differs from run to run, so it is shortened to "a". A row
    // from the second file would show its full path and fail the comparison.
    for (const auto& r : window.rows)
        rows.push_back(r.name + "|" + std::to_string(r.kind) + "|" + (r.source == a ? "a" : r.source));
    // The middle number is the row's kind: 0 for a class, 3 for a project, 4 for a global.
    EXPECT_EQ(rows, (std::vector<std::string>{"User.A|0|a", "P1|3|a", "^G(1)|4|a"}));
}

TEST_F(XmlCommandsTest, OverwriteAnswersStopTheFileOrTheRun) {
    struct Case {
        const char* what;
        std::vector<TModalResult> answers;
        std::size_t prompts;
        std::vector<std::string> fromFile; // classes the files replaced
        std::vector<std::string> imported; // routines that came in
    } cases[] = {
        {"Yes to All at the first of two files replaces both",
         {TModalResult::mrOk},
         1,
         {"A.One", "A.Two"},
         {"import Routine R1.MAC", "import Routine R2.MAC"}},
        {"Yes asks again at the next loaded class",
         {TModalResult::mrYes, TModalResult::mrYes},
         2,
         {"A.One", "A.Two"},
         {"import Routine R1.MAC", "import Routine R2.MAC"}},
        {"No stops only that file",
         {TModalResult::mrNo, TModalResult::mrYes},
         2,
         {"A.Two"},
         {"import Routine R2.MAC"}},
        {"Cancel ends the run", {TModalResult::mrCancel}, 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both classes start again as "loaded"; otherwise a class replaced in one case would look
        // replaced in the next.
        explorer.ClearClassModel();
        Loaded("A.One");
        Loaded("A.Two");
        documents.log.calls.clear();
        window.prompts.clear();
        window.answers.assign(c.answers.begin(), c.answers.end());
        window.unchecked.clear();
        // The class comes before the routine in both files, so a refusal at the class also shows
        // whether the rest of that file is still read. After No at A.One, R1.MAC stays out but the
        // second file goes on to its own question.
        Import({WriteFile("1.xml", "Class:A.One\nRoutine:R1.MAC\n"),
                WriteFile("2.xml", "Class:A.Two\nRoutine:R2.MAC\n")});
        // The count tells the answers apart: Yes to All is asked once for two classes and Yes
        // twice, though both replace the same classes.
        EXPECT_EQ(window.prompts.size(), c.prompts);
        if (!window.prompts.empty()) {
            EXPECT_EQ(window.prompts.front(), "Ostravine|Class 'A.One' already exists. Overwrite it?");
        }
        for (const char* name : {"A.One", "A.Two"}) {
            const bool replaced = std::count(c.fromFile.begin(), c.fromFile.end(), name) > 0;
            EXPECT_EQ(Description(name), replaced ? "from file" : "loaded") << name;
        }
        // The log holds the class reads as well; only the routine lines are compared, since the
        // descriptions already tell what became of the classes.
        std::vector<std::string> routines;
        for (const std::string& call : documents.log.calls)
            if (call.find("Routine") != std::string::npos)
                routines.push_back(call);
        EXPECT_EQ(routines, c.imported);
        // Declining an overwrite is not a failure. All four cases end with this line, even the one
        // cancelled at the first question, unlike Cancel in the selection dialog, which reports a
        // canceled import.
        EXPECT_EQ(host.lines.back(), "Import complete");
    }
}

TEST_F(XmlCommandsTest, AnImportedClassIsRegisteredMarkedReadWholeAndSaved) {
    // No overwrite answer is scripted. If the command asked about this new class, the window would
    // answer Cancel and the class would not come in.
    Import({WriteFile("c.xml", "Class:User.New\n")});
    const TCacheClass* cls = explorer.FindRegisteredClass("User.New");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->Description, "from file");
    EXPECT_TRUE(cls->FullyLoaded) << "the save removes what the file lacks";
    // The import changes the class and then saves it, so the mark of unsaved changes has to be
    // gone at the end.
    EXPECT_FALSE(cls->Modified);
    EXPECT_NE(explorer.ClassNode("User.New"), nullptr);
    EXPECT_EQ(lifeCycle.saved, std::vector<std::string>{"User.New"});
    // The reader's report goes to the hidden list only.
    EXPECT_EQ(window.hidden, std::vector<std::string>{"Unknown tag Odd of tag Class, skipped."});
    EXPECT_FALSE(Logged("Unknown tag Odd of tag Class, skipped."));
}

// After the run the page shown hears that documents of any kind arrived, once.
TEST_F(XmlCommandsTest, ThePageShownHearsOfTheImport) {
    // A page that only records what it is told, so both the type and the number of calls can be
    // checked.
    struct Listening : TDocumentPage {
        void DocumentsArrived(TDocumentType type) override { arrived.push_back(type); }
        std::vector<TDocumentType> arrived;
    } page;
    host.documents.Register(TLeftPage::Routines, &page);
    host.leftPage = TLeftPage::Routines;
    Import({WriteFile("1.xml", "Class:A.One\nRoutine:R1.MAC\n")});
    // The page is a local of this test while host lives on in the fixture, so it is taken out
    // before it goes out of scope.
    host.documents.Register(TLeftPage::Routines, nullptr);
    // One call although a class and a routine came in: the type None covers both, and a call per
    // document or per kind would make the list longer.
    EXPECT_EQ(page.arrived, std::vector<TDocumentType>{TDocumentType::None});
}

TEST_F(XmlCommandsTest, AClassAnotherUserEditsIsNotWrittenAndTheRunReportsFailure) {
    lifeCycle.heldByOther = "User.Held";
    // The held class comes first on purpose: User.Free after it in the same file must still be
    // saved. A refused lock skips one class, whereas a failed reader ends its file.
    Import({WriteFile("c.xml", "Class:User.Held\nClass:User.Free\n")});
    EXPECT_EQ(lifeCycle.saved, std::vector<std::string>{"User.Free"});
    // The refused class was not loaded before, so it must not stay behind in the explorer as if it
    // had been imported.
    EXPECT_EQ(explorer.FindRegisteredClass("User.Held"), nullptr);
    // One class was saved, yet a single refusal is enough to make the final line report failure.
    EXPECT_EQ(host.lines.back(), "Import failed");
    EXPECT_FALSE(Logged("Import complete"));
}

TEST_F(XmlCommandsTest, MessagesGoToTheirPanes) {
    // One element for each way of reporting. Five rows bring up the selection dialog, which the
    // scripted window accepts with everything checked.
    Import({WriteFile("m.xml", "Routine:R.MAC\nOdd:x\nChecksum:y\nGlobal:^G\nProject:P\n")});
    // The routine reader rewrites the line just logged, in the hidden list only.
    EXPECT_EQ(window.hidden, std::vector<std::string>{"(last) Imported routine: R.MAC"});
    EXPECT_TRUE(Logged("Importing Routine: R.MAC"));
    // An unknown child of the root shows in both panes; a checksum says nothing.
    EXPECT_EQ(std::count(host.lines.begin(), host.lines.end(), "Unknown tag Odd of tag Export, skipped."), 1);
    EXPECT_FALSE(Logged("Unknown tag Checksum of tag Export, skipped."));
    // The window hears of an imported global by its name, apart from the message lines.
    EXPECT_EQ(window.globals, std::vector<std::string>{"^G"});
    EXPECT_EQ(window.wizards.size(), 1u);
    EXPECT_EQ(host.lines.back(), "Import complete");
}

TEST_F(XmlCommandsTest, AFailedReaderEndsItsFileAndTheRunReportsFailure) {
    documents.log.failing = {"R1.MAC"};
    // R2.MAC follows the failing routine in the same file and must not be tried, while the global
    // in the second file must be. The log therefore has the failed attempt and the global, with
    // nothing between them.
    Import({WriteFile("1.xml", "Routine:R1.MAC\nRoutine:R2.MAC\n"), WriteFile("2.xml", "Global:^G\n")});
    EXPECT_EQ(documents.log.calls, (std::vector<std::string>{"import Routine R1.MAC", "import Global ^G"}));
    EXPECT_TRUE(Logged("Could not import Routine R1.MAC: bad element"));
    EXPECT_EQ(host.lines.back(), "Import failed");
    EXPECT_FALSE(Logged("Import complete"));

    // A class whose element cannot be read leaves the loaded class as it was.
    Loaded("A.One");
    // This replaces the earlier set, so R1.MAC no longer fails and A.One is the only name that
    // does.
    documents.log.failing = {"A.One"};
    host.lines.clear();
    // With Yes the run gets past the question and reaches the reader; any other answer would leave
    // the class alone for a different reason and prove nothing.
    window.answers = {TModalResult::mrYes};
    Import({WriteFile("3.xml", "Class:A.One\n")});
    EXPECT_EQ(Description("A.One"), "loaded");
    EXPECT_EQ(host.lines.back(), "Import failed");
}

TEST_F(XmlCommandsTest, ACancelledFileDialogOrABadFileEndsTheCommand) {
    // No file list is queued, so the dialog returns nothing. The cancel line stands alone in the
    // log: "Importing from XML" is written only once files have been chosen.
    commands.ImportXMLFiles();
    EXPECT_EQ(host.lines, std::vector<std::string>{"Import has been canceled"});
    EXPECT_EQ(window.selectionShown, 0);
    ASSERT_EQ(dialogs.fileSpecs.size(), 1u);
    EXPECT_EQ(dialogs.fileSpecs[0].Caption, "Import from XML file");
    EXPECT_EQ(dialogs.fileSpecs[0].Filter, "XML (*.xml)|*.xml|All files (*.*)|*.*");

    host.lines.clear();
    // The good file comes first, so its routine would already be in if files were imported one by
    // one. An empty call log shows that the whole set is parsed before the first element is read.
    Import({WriteFile("good.xml", "Routine:A.MAC\n"), WriteFile("bad.xml", "!<Export")});
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text, "Invalid XML file format");
    EXPECT_TRUE(documents.log.calls.empty()) << "nothing is imported from a run with a bad file";
    // The message box carries the error. Neither "Import complete" nor "Import failed" follows in
    // the log.
    EXPECT_EQ(host.lines, std::vector<std::string>{"Importing from XML"});
    EXPECT_EQ(host.status, "Ready");
}

// ---- Export ------------------------------------------------------------------------------------

TEST_F(XmlCommandsTest, CancelAtAnExistingFileEndsThePerItemExport) {
    // Five names and three answers: the files after the third show that Cancel ends the loop and
    // does not just skip one file.
    const std::vector<std::string> names{"R1.MAC", "R2.MAC", "R3.MAC", "R4.MAC", "R5.MAC"};
    for (const std::string& n : names)
        WriteFile(n + ".xml", "old");
    host.chosen = names;
    // One file per item, so the command asks for a folder and builds the file names itself.
    window.option = 1;
    dialogs.folders.push_back(dir.path().toStdString());
    // R1.MAC and R2.MAC are replaced and stay replaced; the third answer stops at R3.MAC, so
    // R4.MAC and R5.MAC are not even asked about and three questions are shown in all.
    dialogs.answers = {TModalResult::mrYes, TModalResult::mrYes, TModalResult::mrCancel};
    commands.ExportRoutines(1);
    EXPECT_EQ(window.optionKinds, std::vector<int>{0});
    EXPECT_EQ(ReadFile("R1.MAC.xml"), "Routine:R1.MAC\n");
    EXPECT_EQ(ReadFile("R2.MAC.xml"), "Routine:R2.MAC\n");
    for (const char* untouched : {"R3.MAC.xml", "R4.MAC.xml", "R5.MAC.xml"})
        EXPECT_EQ(ReadFile(untouched), "old") << untouched;
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[2].text,
              "File \"" + Path("R3.MAC.xml") + "\" exists. Do you want to replace it?");
    EXPECT_EQ(dialogs.shown[2].buttons, unsigned(mbYes | mbNo | mbCancel));
    // A cancelled export does not claim to be complete, even though two of its files were written.
    EXPECT_FALSE(Logged("Export complete"));
    EXPECT_EQ(host.lines.front(), "Exporting to XML");
    EXPECT_EQ(host.Settings().GetValue("EXIMPath").AsString(), dir.path().toStdString());
}

TEST_F(XmlCommandsTest, PerItemFilesAreNamedByKind) {
    struct Case {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> chosen;
        std::vector<std::string> files;
    } cases[] = {
        {"globals: one file per name, the extension replaced",
         [this] { commands.ExportGlobals(nullptr); },
         {"^A.glb", "^B.GLB"},
         {"^A.xml", "^B.xml"}},
        {"CSP files: the last part of the address",
         [this] { commands.ExportCSPFiles(); },
         {"/csp/app/page.csp"},
         {"page.xml"}},
        {"classes: the chosen format",
         [this] { commands.ExportClasses(2); },
         {"User.A.cls", "User.B.cls"},
         {"User.A.cdl", "User.B.cdl"}},
        // Names are code-page text: read as what they say, two names never share one file.
        {"classes named in the code page",
         [this] { commands.ExportClasses(2); },
         {"User.\xC0\xE1.cls", "User.\xC1\xE1.cls"},
         {"User.Аб.cdl", "User.Бб.cdl"}},
        {"globals named in the code page",
         [this] { commands.ExportGlobals(nullptr); },
         {"^\xC0.glb", "^\xC1.glb"},
         {"^А.xml", "^Б.xml"}},
        {"routines named in the code page",
         [this] { commands.ExportRoutines(1); },
         {"\xC0.MAC", "\xC1.MAC"},
         {"А.MAC.xml", "Б.MAC.xml"}},
    };
    // The class exports look the classes up by name, so they have to be loaded; routines, globals
    // and CSP files need only their names here.
    AddLoadedClass(explorer, "User.A");
    AddLoadedClass(explorer, "User.B");
    // Names are raw bytes of the code page. As the expected files show, C0 reads as А, C1 as Б and
    // E1 as б, so this class goes to "User.Аб.cdl". Passing the bytes on as if they were UTF-8
    // would lose the difference between the two names.
    AddLoadedClass(explorer, "User.\xC0\xE1");
    AddLoadedClass(explorer, "User.\xC1\xE1");
    window.option = 1;
    // Format 1 gives the classes the .cdl extension. The other kinds are not affected and keep
    // .xml.
    window.classFormat = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied between cases, so Files() lists what this case wrote and no
        // question about an existing file can come up.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        host.chosen = c.chosen;
        dialogs.folders.push_back(dir.path().toStdString());
        c.run();
        EXPECT_EQ(Files(), c.files);
        EXPECT_EQ(host.lines.back(), "Export complete");
    }
}

TEST_F(XmlCommandsTest, AFailedWriterLeavesNoNewFileAndAnOldOneIntact) {
    host.chosen = {"R1.MAC", "R2.MAC"};
    // The second name fails, so the document already holds R1.MAC when the export breaks off. The
    // target must not receive that half.
    documents.log.failing = {"R2.MAC"};
    const std::string target = Path("all.xml");
    dialogs.files = {target};
    commands.ExportRoutines(1);
    EXPECT_EQ(ReadFile("all.xml"), "(missing)");
    EXPECT_EQ(host.lines.back(), "Export failed");
    EXPECT_FALSE(Logged("Export complete"));

    WriteFile("all.xml", "old");
    // The save name is scripted again before each run. This second run fails just as the first
    // did, but over an existing file, whose old text has to survive.
    dialogs.files = {target};
    commands.ExportRoutines(1);
    EXPECT_EQ(ReadFile("all.xml"), "old");
    EXPECT_EQ(host.lines.back(), "Export failed");

    documents.log.failing.clear();
    dialogs.files = {target};
    commands.ExportRoutines(1);
    // Once the writer works, the same target is replaced and both routines are in the one file, in
    // the order chosen.
    EXPECT_EQ(ReadFile("all.xml"), "Routine:R1.MAC\nRoutine:R2.MAC\n");
    EXPECT_EQ(host.lines.back(), "Export complete");
    const TFileDialogSpec& spec = dialogs.fileSpecs.back();
    EXPECT_EQ(spec.Caption, "Save Multiple As");
    // With several items the proposed name comes from the first one. Its own extension stays,
    // giving "R1.MAC.xml", where a global's .glb would be replaced.
    EXPECT_EQ(spec.FileName, "R1.MAC.xml");
    EXPECT_EQ(spec.Filter, "XML Files (*.xml)|*.xml");
}

TEST_F(XmlCommandsTest, TheServerDialogAndTheSingleFileName) {
    // The dialog field is the recorded server dialog joined with bars: caption, button, filter
    // pairs, filter number, proposed name, options. Routines have five filter pairs and start on
    // the fifth.
    struct Case {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> chosen;
        std::string dialog;
        std::string saveName;
    } cases[] = {
        {"routines",
         [this] { commands.ExportRoutines(1); },
         {"A.MAC"},
         "Export Routines|Export|Macro routines (*.MAC)|*.MAC|Intermediate routines (*.INT)|*.INT|Basic "
         "routines "
         "(*.BAS)|*.BAS|Include  files (*.INC)|*.INC|All routines (*.INT, *.MAC,  *.BAS, *.INC)|*.INT, "
         "*.MAC, "
         "*.BAS, *.INC|5|R.MAC|options",
         "A.MAC.xml"},
        {"globals: up to the first parenthesis",
         [this] { commands.ExportGlobals(nullptr); },
         {"^X.glb"},
         "Export Globals|Export|Global Node (*.glb)|*.glb|1|^G.glb|options",
         "^X.xml"},
        {"CSP files: without .csp",
         [this] { commands.ExportCSPFiles(); },
         {"/csp/a/Page.CSP"},
         "Export CSPs|Export|Cache Server Pages (*.csp, *.csr)|*.csp, *.csr|1|/csp/a/p.csp|options",
         "Page.xml"},
    };
    // The pages supply the names the server dialog proposes: R.MAC, ^G and /csp/a/p.csp each turn
    // up in one expected string. The chosen names differ from them, so the save name is seen to
    // follow the choice and not the proposal.
    std::vector<std::string> pageLog;
    FakePage routines{pageLog, kRoutineTypes}, globals{pageLog, {TDocumentType::Global}},
        csp{pageLog, kCSPTypes};
    routines.selected = "R.MAC";
    routines.selectedType = TDocumentType::Macro;
    globals.selected = "^G";
    csp.selected = "/csp/a/p.csp";
    host.documents.Register(TLeftPage::Routines, &routines);
    host.documents.Register(TLeftPage::Globals, &globals);
    host.documents.Register(TLeftPage::CSP, &csp);
    // Stays on the routines page for all three cases; globals and CSP files still get their
    // proposals, because those come from their own pages.
    host.leftPage = TLeftPage::Routines;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.dialogs.clear();
        host.chosen = c.chosen;
        c.run();
        ASSERT_EQ(host.dialogs.size(), 1u);
        EXPECT_EQ(host.dialogs[0], c.dialog);
        EXPECT_EQ(dialogs.fileSpecs.back().FileName, c.saveName);
        // One item gives this caption; several give "Save Multiple As".
        EXPECT_EQ(dialogs.fileSpecs.back().Caption, "Save As");
    }
    // A name in the code page is proposed as the file name it reads as.
    host.chosen = {"\xC0\xE1.MAC"};
    commands.ExportRoutines(1);
    EXPECT_EQ(dialogs.fileSpecs.back().FileName, "Аб.MAC.xml");

    // The global viewer's references skip the server dialog.
    host.dialogs.clear();
    // The proposed file name stops at the first parenthesis, giving "^X.xml", while the file's
    // content keeps the full reference with its subscripts.
    const std::vector<std::string> references{"^X(1,\"a\")"};
    dialogs.files = {Path("x.xml")};
    commands.ExportGlobals(&references);
    EXPECT_TRUE(host.dialogs.empty());
    EXPECT_EQ(dialogs.fileSpecs.back().FileName, "^X.xml");
    EXPECT_EQ(ReadFile("x.xml"), "Global:^X(1,\"a\")\n");
}

// The name the server dialog proposes: classes and routines from the page shown, but only a
// document of their kind; globals and CSP files from their own lists whatever page is shown.
TEST(ExportPresetNameTest, ComesFromThePageShownOrTheKindsOwnList) {
    std::vector<std::string> log;
    FakePage classes{log, {TDocumentType::Class}}, routines{log, kRoutineTypes}, project{log, {}},
        globals{log, {TDocumentType::Global}}, csp{log, kCSPTypes}, inspector{log, {}};
    // The project page is missing because its selection changes with the case. The inspector holds
    // a name but the type None, so a preset taken from it without checking the type would show up
    // as User.Tree.
    const std::pair<FakePage*, std::pair<const char*, TDocumentType>> selections[] = {
        {&classes, {"User.Tree", TDocumentType::Class}},  {&routines, {"R.MAC", TDocumentType::Macro}},
        {&globals, {"^G", TDocumentType::Global}},        {&csp, {"/csp/a/p.csp", TDocumentType::CSPPage}},
        {&inspector, {"User.Tree", TDocumentType::None}},
    };
    TDocuments documents;
    for (const auto& [page, selected] : selections) {
        page->selected = selected.first;
        page->selectedType = selected.second;
    }
    documents.Register(TLeftPage::Classes, &classes);
    documents.Register(TLeftPage::Routines, &routines);
    documents.Register(TLeftPage::Project, &project);
    documents.Register(TLeftPage::Globals, &globals);
    documents.Register(TLeftPage::CSP, &csp);
    documents.Register(TLeftPage::ObjectInspector, &inspector);
    // The last two fields are the presets expected for routines and classes. At most one is filled
    // per page, since a selection has one type.
    struct Case {
        TLeftPage page;
        std::string projectNode; // the project tree's selection
        TDocumentType projectType;
        std::string routines, classes;
    } cases[] = {
        {TLeftPage::Classes, "", TDocumentType::None, "", "User.Tree"},
        {TLeftPage::Routines, "", TDocumentType::None, "R.MAC", ""},
        {TLeftPage::Project, "User.Proj", TDocumentType::Class, "", "User.Proj"},
        {TLeftPage::Project, "P.INT", TDocumentType::Intermediate, "P.INT", ""},
        {TLeftPage::ObjectInspector, "", TDocumentType::None, "", ""},
        {TLeftPage::Globals, "", TDocumentType::None, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.page));
        project.selected = c.projectNode;
        project.selectedType = c.projectType;
        // The first argument is the kind: 0 routines, 1 classes, 2 globals, 3 CSP files. The last
        // two must come out the same for every page in the table, so they are written as
        // constants.
        EXPECT_EQ(ExportPresetName(0, documents, c.page), c.routines);
        EXPECT_EQ(ExportPresetName(1, documents, c.page), c.classes);
        EXPECT_EQ(ExportPresetName(2, documents, c.page), "^G.glb");
        EXPECT_EQ(ExportPresetName(3, documents, c.page), "/csp/a/p.csp");
    }
    // With nothing selected the preset is empty, not a bare ".glb".
    globals.selected.clear();
    EXPECT_EQ(ExportPresetName(2, documents, TLeftPage::Globals), "");
}

// Export Selected exports what the page shown says it holds; a page with nothing says so.
TEST_F(XmlCommandsTest, ExportSelectedAsksThePageShown) {
    // A page whose export is set by a number: 0 to 4 each start one export and answer true,
    // anything else answers false as a page with nothing to export does.
    struct Exporting : TDocumentPage {
        explicit Exporting(int kind) : kind_(kind) {}
        bool ExportSelected(TDocumentExports& exports) override {
            switch (kind_) {
            case 0:
                exports.ExportRoutines();
                return true;
            case 1:
                exports.ExportClasses();
                return true;
            case 2:
                exports.ExportGlobals();
                return true;
            case 3:
                exports.ExportCSPFiles();
                return true;
            case 4:
                exports.ExportProject();
                return true;
            default:
                return false;
            }
        }
        int kind_;
    };
    const struct {
        int kind;
        const char* caption; // of the server dialog; empty: none
        int projects;
        const char* message;
    } cases[] = {
        {0, "Export Routines", 0, ""},
        {1, "Export classes", 0, ""},
        {2, "Export Globals", 0, ""},
        {3, "Export CSPs", 0, ""},
        {4, "", 1, ""},
        {5, "", 0, "Nothing to export"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Exporting page(c.kind);
        // The page sits in the CSP slot for each kind, so the export started can only come from
        // the page's own answer and not from which slot is shown.
        host.documents.Register(TLeftPage::CSP, &page);
        host.leftPage = TLeftPage::CSP;
        host.dialogs.clear();
        // Nothing is chosen in the server dialog, so the exports stop right after it. That is
        // enough to see which one was started, and no message is expected for it.
        host.chosen.clear();
        dialogs.shown.clear();
        window.projectExports = 0;
        commands.miExporttoXMLClick();
        // The page lives for one turn of the loop, so host must let go of it before the next one.
        host.documents.Register(TLeftPage::CSP, nullptr);
        if (*c.caption) {
            ASSERT_EQ(host.dialogs.size(), 1u);
            // Takes the caption, which is the recorded text before the first bar.
            EXPECT_EQ(host.dialogs[0].substr(0, host.dialogs[0].find('|')), c.caption);
        } else {
            EXPECT_TRUE(host.dialogs.empty());
        }
        EXPECT_EQ(window.projectExports, c.projects);
        ASSERT_EQ(dialogs.shown.size(), *c.message ? 1u : 0u);
        if (*c.message) {
            EXPECT_EQ(dialogs.shown[0].text, c.message);
        }
    }
}

TEST_F(XmlCommandsTest, BlankNamesAskForNoFile) {
    // A list with one blank name is not the same as an empty list: this one brings up the message,
    // while the empty choices in the test above bring up none.
    host.chosen = {" "};
    commands.ExportRoutines(1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "No Files Selected");
    EXPECT_TRUE(dialogs.fileSpecs.empty());
    // The check comes before the file dialog and before the first log line, so the run leaves no
    // trace but the message.
    EXPECT_TRUE(host.lines.empty());
}

TEST_F(XmlCommandsTest, TheCdlHeaderAndTheClassFile) {
    const std::vector<std::string> header = TXmlCommands::CdlHeader(
        "/home/u/exports/classes.cdl", "Cache Objects Version 5.0 Build 1", "2026-12-16");
    // The padding is a fixed run of 55 blanks, not a fill to a common width: the File line comes
    // to 82 characters and the Author line to 104.
    const std::string blanks55(55, ' ');
    // Only the last part of the path goes into the File line. The frame lines are 71 stars between
    // two slashes.
    EXPECT_EQ(header, (std::vector<std::string>{
                          "/" + std::string(71, '*') + "\\",
                          "          File: classes.cdl" + blanks55,
                          "        Author: Cache Objects Version 5.0 Build 1" + blanks55,
                          "          Date: 2026-12-16" + blanks55,
                          "   Description: This File is Generated by Ostravine" + std::string(29, ' '),
                          "\\" + std::string(71, '*') + "/",
                      }));

    TCacheClass& cls = AddLoadedClass(explorer, "User.A");
    TStringList classLines;
    // The expected body comes from the class's own CDL writer, so this test covers the header, the
    // line ends and the file around it, not the CDL text.
    cls.ExportCDL(classLines);
    std::string classText;
    for (const std::string& line : classLines)
        classText += line + "\r\n";

    host.chosen = {"User.A.cls"};
    // The name ends in .xml while the CDL type is chosen below, so the export has to land in
    // out.cdl.
    dialogs.files = {Path("out.xml")};
    dialogs.filterChoices = {1}; // the CDL type: the extension follows it
    commands.ExportClasses(2);
    // The call asked for format 2, but the type picked in the file dialog wins and is remembered.
    EXPECT_EQ(commands.FClassExportFormat, 1);
    const std::string withHeader = ReadFile("out.cdl");
    std::string headerText;
    // The header must carry the name the file was really saved under, out.cdl, and the time the
    // fixture's server answers.
    for (const std::string& line :
         TXmlCommands::CdlHeader(Path("out.cdl"), "Cache Objects Version 5.0 Build 1", "2026-12-16T20:30:00"))
        headerText += line + "\r\n";
    EXPECT_EQ(withHeader, headerText + classText);
    EXPECT_EQ(host.lines,
              (std::vector<std::string>{"Exporting to CDL", "Exporting Class: User.A", "Export complete"}));

    // With this setting the file starts with the class itself; the rest of the output stays the
    // same.
    host.Settings().SetValue("ExportCDLWithoutHeader", true);
    dialogs.files = {Path("out.cdl")};
    dialogs.filterChoices = {1};
    dialogs.answers = {TModalResult::mrYes}; // replace the file of the first export
    commands.ExportClasses(1);
    EXPECT_EQ(ReadFile("out.cdl"), classText);
    EXPECT_EQ(dialogs.shown.back().text, Path("out.cdl") + " already exists. Do you want to replace it?");
}

TEST_F(XmlCommandsTest, AClassNotInTheListFailsTheExport) {
    // The name was never loaded, so the lookup fails. The message shows it without the .cls it had
    // in the dialog.
    host.chosen = {"User.Gone.cls"};
    dialogs.files = {Path("gone.xml")};
    commands.ExportClasses(2);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text, "Class 'User.Gone' not found!");
    EXPECT_EQ(host.lines.back(), "Export failed");
    // The failure comes before anything is written, so the chosen name leaves no file behind.
    EXPECT_EQ(ReadFile("gone.xml"), "(missing)");
}

TEST_F(XmlCommandsTest, AReadOnlyTargetIsWrittenOnlyAfterYes) {
    const std::string file = WriteFile("ro.xml", "old");
    // Takes away the write permission but leaves the group's read permission, so that the check
    // after Yes can tell whether the others were kept.
    QFile::setPermissions(QString::fromStdString(file), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    dialogs.answers = {TModalResult::mrNo};
    EXPECT_FALSE(TXmlCommands::ConfirmOverwriteReadOnly(file));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "File '" + file + "' marked as\r\nread-only. Overwrite it anyway?");
    EXPECT_EQ(dialogs.shown[0].caption, "Ostravine");
    EXPECT_EQ(dialogs.shown[0].buttons, unsigned(mbYes | mbNo));
    // After No the file must still be read-only: the permission may change only once the user
    // agrees.
    EXPECT_FALSE(QFileInfo(QString::fromStdString(file)).permissions() & QFileDevice::WriteOwner);

    dialogs.answers = {TModalResult::mrYes};
    EXPECT_TRUE(TXmlCommands::ConfirmOverwriteReadOnly(file));
    // Only the owner's write permission comes back.
    EXPECT_EQ(QFileInfo(QString::fromStdString(file)).permissions() &
                  (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                   QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    // A file that does not exist needs no permission, so the answer is true without a question;
    // the count of shown messages stays at the two asked above.
    EXPECT_TRUE(TXmlCommands::ConfirmOverwriteReadOnly(Path("none.xml")));
    EXPECT_EQ(dialogs.shown.size(), 2u);
}

} // namespace xml_commands_test

namespace xml_commands_test {

// The program's own XML layer under the commands: what a class file looks like, and that it
// comes back in.
TEST_F(XmlCommandsTest, TheProgramsLayerWritesAndReadsTheClassFile) {
    std::unique_ptr<TXmlDocuments> layer = MakeXmlDocuments([] { return 5; });
    // Shares host, placing and the window with the fixture but uses the real XML layer, so
    // documents.log stays empty here. The window has to be set again because it belongs to the
    // commands object.
    TXmlCommands real{host, placing, *layer};
    real.SetWindow(&window);
    TCacheClass& cls = AddLoadedClass(explorer, "User.A", {"Name"});
    cls.Description = "to and fro";
    host.chosen = {"User.A.cls"};
    dialogs.files = {Path("a.xml")};
    real.ExportClasses(2);
    ASSERT_EQ(host.lines.back(), "Export complete");
    const std::string bytes = ReadFile("a.xml");
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the file begins with this text.
    EXPECT_EQ(
        bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Export generator=\"Cache\" version=\"1\">\n"
                    "<Class name=\"User.A\">",
                    0),
        0u)
        << bytes;
    const std::string end = "</Class>\n</Export>\n";
    // Without this check a shorter file would make the subtraction below wrap around, and substr
    // would throw instead of giving a readable failure.
    ASSERT_GE(bytes.size(), end.size());
    EXPECT_EQ(bytes.substr(bytes.size() - end.size()), end) << bytes;

    // The exported class is removed first, so what is found after the import can only have come
    // from the file, and no overwrite question comes up.
    explorer.ClearClassModel();
    host.lines.clear();
    server.AnswerPattern(R"(%Exists\()", "0");
    std::string withOdd = bytes;
    // Placed just before the last closing tag, so the unknown element is a child of the root and
    // not of the class.
    withOdd.insert(withOdd.rfind("</Export>"), "<Odd></Odd>\n");
    dialogs.fileLists.push_back({WriteFile("b.xml", withOdd)});
    real.ImportXMLFiles();
    const TCacheClass* back = explorer.FindRegisteredClass("User.A");
    // Prints the log and the number of messages shown, since a missing class alone would not tell
    // at which step the import stopped.
    ASSERT_NE(back, nullptr) << ::testing::PrintToString(host.lines)
                             << ::testing::PrintToString(dialogs.shown.size());
    // The description was set before the export and the class was cleared since, so this value has
    // gone through both the writer and the reader.
    EXPECT_EQ(back->Description, "to and fro");
    EXPECT_TRUE(Logged("Unknown tag Odd of tag Export, skipped."));
    EXPECT_EQ(host.lines.back(), "Import complete");
}

} // namespace xml_commands_test
