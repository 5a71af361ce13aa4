// A project written from namespace A as an XML project file and as a binary project file, and
// installed into namespace B, over real connections to one emulator: B's project and contents,
// written the same way, give the same file; the pre-post routine answered both calls.

#include "projects/ProjectImport.h"
#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "emulator/Emulator.h"
#include "emulator/Interpreter.h"
#include "integration/DemoWindow.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "projects/FakeClassList.h"
#include "projects/OptionsStrings.h"
#include "projects/Project.h"
#include "projects/ProjectExport.h"
#include "projects/ProjectFile.h"
#include "projects/XmlContent.h"
#include "projects/ui/ProjectImportWizard.h"
#include "serverlink/Blob.h"
#include "serverlink/CacheRoutine.h"
#include "serverlink/Connection.h"
#include "serverlink/RoutineStore.h"
#include "serverlink/Settings.h"
#include "support/ExportHost.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHive.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace fenrik;

namespace {

namespace fs = std::filesystem;

// The quotes put escaping to the test. Inside a server string literal each one is doubled, so the
// name appears as "Imp ""Proj""" in the pre-post calls and in the project global's subscript that
// the tests look for.
constexpr char kProject[] = "Imp \"Proj\"";
// One fixed stamp goes into each project element the helpers below write, so files made at
// different moments can be compared as whole text.
constexpr char kStamp[] = "12/17/2026 10:00:00 AM";

// A file's classes as their members (a method with its code) apart from the rest of the file, so
// that what the server adds when it saves a class (stamps, defaults) does not count.
struct TSplitFile {
    // The document saved again after its Class elements were taken out. It is compared as text, so
    // the order of everything left in it counts.
    std::string rest;
    // Class name to its named members in document order. The map makes the order of the classes
    // irrelevant, while the order of members inside a class still counts.
    std::map<std::string, std::vector<std::string>> classes;
};
// Moves each class out of the parsed document into the map, then saves what remains. A member is
// noted as kind:name=code, so a Method element named Foo with the code " q 1" becomes "Method:Foo=
// q 1". Child elements without a name attribute are passed over.
TSplitFile Split(const std::string& bytes) {
    pugi::xml_document doc;
    EXPECT_TRUE(XmlParseDocument(bytes, doc));
    TXmlElement root = XmlExportRoot(doc);
    TSplitFile split;
    for (TXmlElement c = root.child("Class"); c;) {
        // Taken before the class is removed below, because removal destroys the node and with it
        // the link to its sibling.
        const TXmlElement next = c.next_sibling("Class");
        // The lookup creates the entry at once, so a class without named members still counts when
        // the maps are compared.
        std::vector<std::string>& members = split.classes[XmlAttribute(c, "name")];
        for (TXmlElement m = c.first_child(); m; m = m.next_sibling())
            if (m.type() == pugi::node_element && m.attribute("name"))
                members.push_back(XmlName(m) + ":" + XmlAttribute(m, "name") + "=" +
                                  XmlElementText(m.child("Implementation")));
        root.remove_child(c);
        c = next;
    }
    split.rest = XmlSaveDocument(doc);
    return split;
}

// One emulator serves both namespaces: a talks to A and b to B. They share the files folder and
// the transcript, so content exported over a and installed over b can be checked on disk and in
// one record of calls.
struct ProjectImportRoad : ::testing::Test {
    ProjectImportRoad() {
        emu::EmulatorOptions o;
        o.seed = "demo";
        o.namespaces = {"A", "B"};
        o.filesRoot = files.path().toStdString();
        o.transcriptFile = files.filePath("transcript.txt").toStdString();
        server = std::make_unique<emu::Emulator>(o);
        server->Start();
        // The pairs hold pointers, so the loop sets up the fixture's own connections and not
        // copies. Host, port, namespace and timeout are set before SetActive, and the port is
        // asked of the server only after Start.
        for (auto [c, ns] : {std::pair{&a, "A"}, std::pair{&b, "B"}}) {
            c->SetHost("127.0.0.1");
            c->SetServerPort(server->Port());
            c->SetNameSpace(ns);
            c->SetTimeOutMilliseconds(60000);
            c->SetActive(true);
        }
        DeclareProgramSettings(settings);
        settings.Loaded();
    }

    // The project's content in A: classes in folders, pictures, a string table, a routine, an
    // include, a global, a CSP page and the pre-post routine made from the template.
    void FillA(TTarvelProject& p) {
        // The first half writes the content into A and onto the disk, the second lists it in the
        // project. Names must match in both halves, since the export fetches content by the item's
        // name.
        TRoutineStore(a, 5).Write("ImpR.MAC", {"ImpR\t; one", " q 1"});
        TRoutineStore(a, 5).Write("ImpLib.INC", {"#define ONE 1"});
        TRoutineStore(a, 5).Write("PP.MAC", SplitLines(text::kPrePostRoutineTemplate));
        // The kill comes first, so the global holds just these two nodes: a value at the top and
        // one under the subscript "a",1.
        a.Execute("k ^ImpG s ^ImpG=\"top\",^ImpG(\"a\",1)=\"x\"");
        const fs::path folder = fs::path(files.path().toStdString()) / "csp" / "a";
        fs::create_directories(folder);
        // The temporary stream closes at the end of the statement, so the page is complete on disk
        // before an export reads it. Binary mode keeps the line ends as written.
        std::ofstream(folder / "imp.csp", std::ios::binary) << "<html>\r\n</html>\r\n";

        // Person goes in before DemoForm, against the sort order, so the tests can tell a list
        // kept as written from one that came back sorted from storage.
        p.FindOrAddClassItem("User.Person").Folder = "Data";
        p.FindOrAddClassItem("User.DemoForm").Folder = "Forms\\Main";
        p.FindOrAddRoutineItem("ImpR.MAC");
        p.FindOrAddRoutineItem("PP.MAC");
        p.FindOrAddIncludeItem("ImpLib.INC");
        p.FindOrAddGlobalItem("^ImpG");
        p.FindOrAddCSPPageItem("/csp/a/imp.csp");
        // The length is given because the data holds zero bytes. Built from the literal alone, the
        // string would stop at the first zero: after two bytes here, and at once for the icon
        // below.
        p.FindOrAddImageItem("Logo").Stream = std::string("BM\x00\x01\xff\r\n", 7);
        p.FindOrAddIconItem("App").Stream = std::string("\x00\x00\x01\x00ico", 7);
        TStringTableItem& table = p.StringTables.Add();
        table.Locale = "en";
        table.Strings.Add("1=Hello");
        table.Strings.Add("2=a \"b\"");
        // This routine is also in the routine list above. It is therefore both content to carry
        // over and code to call, and a test can untick it there.
        p.PrePostRoutine = "PP.MAC";
        p.Title = "Imported";
        p.HelpFile = "imp.hlp";
        // The logo, the icon and the main form refer to items by name, so renaming an item means
        // changing the reference too, as the export test does with App.ico.
        p.LogoImage = "Logo";
        p.LogoTime = 3;
        p.Icon = "App";
        p.Locale = "en";
        p.RunSingleCopy = true;
        p.MainForm = "User.DemoForm";
        p.AutoCreate.Add("User.DemoForm=Form1");
    }

    // The XML project file of the project with its content, from the connection's namespace.
    std::string ExportXml(TMConnect& cc, const TTarvelProject& p) {
        // Two lists in the same order: loaded owns the classes and classes holds the plain
        // pointers the exporter takes. Moving a unique_ptr leaves its object in place, so the
        // pointers stay good until the function returns.
        std::vector<std::unique_ptr<TCacheClass>> loaded;
        std::vector<TCacheClass*> classes;
        for (const auto& item : p.Classes) {
            auto c = std::make_unique<TCacheClass>();
            c->SetClassName(item->Name);
            c->HasDesign = item->Name == "User.DemoForm";
            classmodel::TClassServer(cc, *c).Load(false);
            classes.push_back(c.get());
            loaded.push_back(std::move(c));
        }
        pugi::xml_document doc;
        TXmlElement root = XmlNewExportDocument(doc, kXmlRootVersionGlobals, "Ostravine");
        std::string error;
        // The project element is written first and its content after it under the same root. The
        // error text is shown when a step reports failure.
        EXPECT_TRUE(XmlExportProject(root, p, kStamp, nullptr, &error)) << error;
        EXPECT_TRUE(XmlExportProjectItems({cc, 5}, root, p, classes, nullptr, &error)) << error;
        XmlAddLineFeed(root);
        return XmlSaveDocument(doc);
    }

    // The numbers of the BLOBs the namespace holds.
    std::vector<std::string> Blobs(const std::string& ns) {
        // Reads the first-level subscripts of the BLOB global straight from the emulator's store,
        // without a connection. Lists taken before and after an import show whether it left a BLOB
        // behind.
        std::vector<std::string> numbers;
        for (const auto& [key, kid] : server->GetRuntime().store.Copy(ns, "BLOB", {}).kids)
            numbers.push_back(key.s);
        return numbers;
    }

    // The project as the namespace's storage gives it back (the storage sorts the classes).
    std::unique_ptr<TTarvelProject> Stored(TMConnect& cc, TTarvelProject* save = nullptr) {
        // With save given, that project is first written over cc and then read into a new object,
        // so the result comes from storage and not from memory. The saved project stays attached
        // to cc afterwards. Without it, whatever the namespace already holds is read.
        if (save) {
            save->SetConnection(&cc);
            save->SetServerVersion(5);
            save->Save(true);
        }
        auto p = std::make_unique<TTarvelProject>(kProject, TProjectStorageMode::Global);
        p->SetConnection(&cc);
        p->SetServerVersion(5);
        p->Load();
        return p;
    }

    // Returns the record as it stands at the time of the call, so tests ask for it after the
    // import has run.
    std::string Transcript() const {
        std::ifstream in(files.filePath("transcript.txt").toStdString());
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Members are destroyed in reverse order, so the connections go before the server, and the
    // server before the folder that holds its transcript and pages.
    QTemporaryDir files;
    std::unique_ptr<emu::Emulator> server;
    TMConnect a, b;
    // Must stay ahead of settings, whose initializer takes a pointer out of the hive.
    test::TempHive hive;
    TVRegistry settings{hive.hive.get()};
    test::ScriptedDialogs dialogs;
};

// Clicks through the whole wizard and checks the result from three sides: the wizard's own log,
// the server's transcript, and B's project exported again and compared with A's.
TEST_F(ProjectImportRoad, AnXmlProjectFromAIsInstalledInBByTheWizard) {
    TTarvelProject fromA(kProject, TProjectStorageMode::Global);
    FillA(fromA);
    // With both classes deleted from B first, the ones found there at the end must have come from
    // the file.
    for (const char* cls : {"User.Person", "User.DemoForm"}) {
        TCacheClass gone;
        gone.SetClassName(cls);
        classmodel::TClassServer(b, gone).DeleteClass(true);
    }
    const std::string bytes = ExportXml(a, fromA);
    const std::string fileName = files.filePath("project.xml").toStdString();
    std::ofstream(fileName, std::ios::binary) << bytes;
    // Both namespaces use the same files folder. The page is removed once its text is in the
    // export, so a page found there later was written by the import.
    fs::remove(fs::path(files.path().toStdString()) / "csp" / "a" / "imp.csp");

    TImportProjectForm wizard(b, 5, settings);
    std::vector<std::string> classesIn;
    int routines = 0, globals = 0, csp = 0;
    // The handler receives ownership of the class and does the saving into B itself, returning
    // whether that worked. An XML file arrives with kind 5, the binary file in a later test with
    // kind 4.
    wizard.Import().OnImportClass = [&](TProjectImport&, TTarvelProject& project, int kind,
                                        std::unique_ptr<TCacheClass> cls) {
        EXPECT_EQ(kind, 5);
        EXPECT_EQ(project.Name, kProject);
        classesIn.push_back(cls->Name);
        cls->Modified = true;
        return classmodel::TClassServer(b, *cls).Save();
    };
    wizard.Import().OnRoutinesImported = [&](TProjectImport&) { ++routines; };
    wizard.Import().OnGlobalsImported = [&](TProjectImport&) { ++globals; };
    wizard.Import().OnCSPImported = [&](TProjectImport&) { ++csp; };
    wizard.show();
    wizard.edtFileName->setText(QString::fromStdString(fileName));
    std::vector<int> steps;
    // Next is clicked until the wizard disables it. The guard stops the loop after twelve clicks
    // if that does not happen; nine are expected, one for each step from 1 to 9.
    for (int guard = 0; guard < 12 && wizard.btnNext->isEnabled(); ++guard) {
        wizard.btnNext->click();
        steps.push_back(wizard.Step());
    }
    // Every item page has entries, so every step is shown in turn.
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The text after << is evaluated only when the check fails, which means shown has an entry and
    // front() is valid.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;

    const QListWidget* log = wizard.lbImportStatus;
    // An assertion and not an expectation, because the next line indexes the last entry.
    ASSERT_GT(log->count(), 2);
    EXPECT_EQ(log->item(log->count() - 1)->text().toStdString(), "Project was successfully imported!");
    EXPECT_EQ(wizard.btnCancel->text().toStdString(), "Exit");
    wizard.CopyToClipboard1->trigger();
    // The clipboard should hold the log lines with a line break between them and none after the
    // last: "a" and "b" give "a\r\nb".
    const std::vector<std::string>& lines = wizard.Import().StatusLines();
    std::string joined;
    for (const std::string& line : lines)
        joined += (joined.empty() ? "" : "\r\n") + line;
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), joined);
    EXPECT_EQ(static_cast<int>(lines.size()), log->count());

    // The pre-post routine answered both calls.
    const std::string pre = "w $$PreImport^PP(\"Imp \"\"Proj\"\"\")";
    const std::string post = "w $$PostImport^PP(\"Imp \"\"Proj\"\"\")";
    // The log holds each command on one line and the server's answer on the next, so the line
    // after the one found is the answer. The position is asserted to exist before it is read.
    const auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line); };
    ASSERT_NE(at(pre), lines.end()) << joined;
    ASSERT_NE(at(post), lines.end()) << joined;
    EXPECT_EQ(*(at(pre) + 1), "0");
    EXPECT_EQ(*(at(post) + 1), "0");
    EXPECT_LT(at(pre), at(post));
    // The log is the import's account of itself. The transcript is the server's, and shows that
    // the calls really arrived and in which order.
    const std::string transcript = Transcript();
    const std::size_t preSent = transcript.find("$$PreImport^PP(");
    ASSERT_NE(preSent, std::string::npos);
    EXPECT_LT(preSent, transcript.find("$$PostImport^PP("));

    EXPECT_EQ(classesIn, (std::vector<std::string>{"User.Person", "User.DemoForm"}));
    EXPECT_EQ(routines, 3) << "ImpR, PP again and the include";
    EXPECT_EQ(globals, 1);
    EXPECT_EQ(csp, 1);

    // A new object loaded over b, so the checks below see what was stored in B and not what the
    // wizard kept in memory.
    TTarvelProject inB(kProject, TProjectStorageMode::Global);
    inB.SetConnection(&b);
    inB.SetServerVersion(5);
    inB.Load();
    EXPECT_EQ(inB.AutoCreate, fromA.AutoCreate);
    ASSERT_EQ(inB.Classes.Count(), 2);
    EXPECT_EQ(inB.FindClassItem("User.DemoForm")->Folder, "Forms\\Main");
    EXPECT_EQ(inB.FindImageItem("Logo")->Stream, fromA.FindImageItem("Logo")->Stream);
    EXPECT_EQ(inB.FindIconItem("App")->Stream, fromA.FindIconItem("App")->Stream);
    // Settings, items, folders, tables, pictures and every content element: B's file is A's.
    const TSplitFile fromB = Split(ExportXml(b, inB));
    // A's project is saved and loaded again before it is exported. Its class items then come in
    // the storage's sorted order, as B's do, and the two texts can be equal.
    const TSplitFile stored = Split(ExportXml(a, *Stored(a, &fromA)));
    EXPECT_EQ(fromB.rest, stored.rest);
    EXPECT_EQ(fromB.classes, stored.classes);
    // Rules out two equal but empty maps.
    EXPECT_EQ(fromB.classes.size(), 2u);
}

// The pre-post routine unticked: neither imported nor called, and the rest comes in.
TEST_F(ProjectImportRoad, AnUntickedPrePostRoutineIsNeitherImportedNorCalled) {
    TTarvelProject fromA(kProject, TProjectStorageMode::Global);
    FillA(fromA);
    const std::string fileName = files.filePath("project.xml").toStdString();
    std::ofstream(fileName, std::ios::binary) << ExportXml(a, fromA);

    TProjectImport job(b, 5);
    int classes = 0;
    // Counts the class and lets it go without saving, so B's own classes stay as they are.
    // Returning true reports success and lets the job go on.
    job.OnImportClass = [&](TProjectImport&, TTarvelProject&, int, std::unique_ptr<TCacheClass>) {
        ++classes;
        return true;
    };
    ASSERT_TRUE(job.ReadProjectFile(fileName));
    // Reading the file fills the item lists. Ticks have to be changed after that and before
    // CollectSelection, which comes before Run. ImpR.MAC stays ticked here.
    for (TImportItem& i : job.Routines)
        i.Checked = i.Name != "PP.MAC";
    job.CollectSelection();
    job.Run(false, "");
    const std::vector<std::string>& lines = job.StatusLines();
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("PreImport"), std::string::npos) << line;
    EXPECT_EQ(lines.back(), "Project was successfully imported!");
    EXPECT_EQ(classes, 2);
    EXPECT_TRUE(RoutineExists(b, "ImpR.MAC"));
    EXPECT_FALSE(RoutineExists(b, "PP.MAC"));
    EXPECT_EQ(Transcript().find("PreImport^PP"), std::string::npos);
}

// A No to the question about the broken routine must end the job before a class, a routine or the
// project itself reaches B, and must count as a cancellation rather than a failure.
TEST_F(ProjectImportRoad, NoAtTheUncompiledPrePostQuestionImportsNothingMore) {
    TTarvelProject fromA(kProject, TProjectStorageMode::Global);
    FillA(fromA);
    // The open bracket keeps the routine from compiling. It has to be written after FillA, which
    // stores the working template under the same name, and before the export, which carries the
    // code into the file.
    TRoutineStore(a, 5).Write("PP.MAC", {"PP\t; broken", " s x=(1"});
    const std::string fileName = files.filePath("project.xml").toStdString();
    std::ofstream(fileName, std::ios::binary) << ExportXml(a, fromA);

    // Set before Run, since the question comes up while the job is running.
    dialogs.answers = {TModalResult::mrNo};
    TProjectImport job(b, 5);
    int classes = 0;
    job.OnImportClass = [&](TProjectImport&, TTarvelProject&, int, std::unique_ptr<TCacheClass>) {
        ++classes;
        return true;
    };
    ASSERT_TRUE(job.ReadProjectFile(fileName));
    job.CollectSelection();
    job.Run(false, "");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Pre-post routine \"PP.MAC\" is not compiled successfully.\r\nDo you "
                                     "wish to continue import process?");
    EXPECT_EQ(job.StatusLines().back(), "Import has been canceled");
    EXPECT_FALSE(job.Failed);
    EXPECT_EQ(classes, 0);
    EXPECT_FALSE(RoutineExists(b, "ImpR.MAC"));
    // $d answers 0 for a node with neither a value nor descendants, so nothing of the project was
    // stored in B.
    EXPECT_EQ(b.GetValue("$d(^TarvProject(\"Imp \"\"Proj\"\"\"))"), "0");
    // The shortened text matches PreImport^PP and PostImport^PP alike, so one search rules out
    // both calls.
    EXPECT_EQ(Transcript().find("Import^PP"), std::string::npos);
}

// The project element and pictures of a project as the XML file writes them.
std::string ProjectXml(const TTarvelProject& p) {
    // Leaves out class, routine, global and page content, so no connection is needed and two
    // loaded projects can be compared by their settings, items and pictures alone.
    pugi::xml_document doc;
    TXmlElement root = XmlNewExportDocument(doc, kXmlRootVersionGlobals, "Ostravine");
    EXPECT_TRUE(XmlExportProject(root, p, kStamp, nullptr));
    EXPECT_TRUE(XmlExportProjectPictures(root, p, nullptr));
    return XmlSaveDocument(doc);
}

// The class items in either order: a restored project global lists them as its subscripts sort.
std::pair<std::string, std::set<std::string>> ClassLinesApart(const std::string& xml) {
    // The first part keeps the other lines in order, the second collects the class lines in a set.
    // Two files that list the same classes in a different order then compare equal, as long as
    // each class item stands on its own line.
    std::pair<std::string, std::set<std::string>> parts;
    std::istringstream in(xml);
    for (std::string line; std::getline(in, line);)
        if (line.find("type=\"CLS\"") != std::string::npos)
            parts.second.insert(line);
        else
            parts.first += line + "\n";
    return parts;
}

// The binary file: the project global restored from the carrier BLOB, pictures and classes; a
// project record the restore refuses leaves B's older project and no BLOB behind.
TEST_F(ProjectImportRoad, ABinaryProjectFileReplacesBsProjectOnlyWhenItsRestoreSucceeds) {
    // Imports two files in turn: a damaged copy that must leave B untouched, then the good one,
    // which must replace the project B already had.
    TTarvelProject fromA(kProject, TProjectStorageMode::Global);
    FillA(fromA);
    fromA.SetConnection(&a);
    fromA.SetServerVersion(5);
    fromA.Save(true);
    {
        // A project of the same name with another title. The title later shows whether B's record
        // was replaced.
        TTarvelProject older(kProject, TProjectStorageMode::Global);
        older.SetConnection(&b);
        older.SetServerVersion(5);
        older.Title = "older";
        older.Save(true);
    }
    test::FakeClassList classList;
    for (const auto& item : fromA.Classes) {
        auto c = std::make_unique<TCacheClass>();
        // The exporter takes its classes from this list, so they are loaded from A here and handed
        // over by name.
        c->SetClassName(item->Name);
        classmodel::TClassServer(a, *c).Load(false);
        classList.classes[item->Name] = std::move(c);
    }
    TBlobTransfer blobs(a);
    TSPFExportSource source{blobs, classList, nullptr};
    const std::string fileName = files.filePath("project.spf").toStdString();
    {
        // The inner scope closes the file, so all its bytes are written before the next block
        // reads it back.
        QFile file(QString::fromStdString(fileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ExportSPF(file, source, kProject, {"Logo", "App"}, {"User.Person=a person", "User.DemoForm=a form"});
    }

    // A damaged project record first.
    const std::vector<std::string> blobsBefore = Blobs("B");
    {
        QFile in(QString::fromStdString(fileName));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        std::vector<TFileItem> records;
        ReadSPFRecords(in, records);
        // Only the first record, the project's, is spoilt; the marker and the other records are
        // written back unchanged. Reading the file still succeeds, and the damage shows only when
        // Run tries the restore.
        records.front().Data = "not an export";
        const std::string damaged = files.filePath("damaged.spf").toStdString();
        QFile out(QString::fromStdString(damaged));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        WriteSPFMarker(out);
        for (const TFileItem& r : records)
            WriteSPFRecord(out, r.Kind, r.Data, r.Value, r.Name);
        // Closed by hand because the import opens the same path by name while out is still in
        // scope, and buffered bytes would otherwise be missing.
        out.close();
        TProjectImport job(b, 5);
        ASSERT_TRUE(job.ReadProjectFile(damaged));
        job.CollectSelection();
        // A refused restore is reported twice: as an exception to the caller and as the last line
        // of the log.
        EXPECT_THROW(job.Run(false, ""), ETarvelUserError);
        EXPECT_EQ(job.StatusLines().back(), "Project imported failed!");
    }
    EXPECT_EQ(Blobs("B"), blobsBefore) << "the carrier BLOB is gone";
    {
        TTarvelProject inB(kProject, TProjectStorageMode::Global);
        inB.SetConnection(&b);
        inB.SetServerVersion(5);
        inB.Load();
        EXPECT_EQ(inB.Title, "older");
    }

    TProjectImport job(b, 5);
    std::vector<std::string> classesIn;
    job.OnImportClass = [&](TProjectImport&, TTarvelProject& project, int kind,
                            std::unique_ptr<TCacheClass> cls) {
        EXPECT_EQ(kind, 4);
        // The pictures are already in the project when its classes are handed over: the one image
        // is Logo, while App is kept among the icons.
        EXPECT_EQ(project.Images.Count(), 1);
        classesIn.push_back(cls->Name);
        return true;
    };
    ASSERT_TRUE(job.ReadProjectFile(fileName));
    EXPECT_EQ(job.ProjectName, kProject);
    job.CollectSelection();
    job.Run(false, "");
    EXPECT_EQ(job.StatusLines().back(), "Project was successfully imported!");
    EXPECT_EQ(classesIn, (std::vector<std::string>{"User.Person", "User.DemoForm"}));
    TTarvelProject inB(kProject, TProjectStorageMode::Global);
    inB.SetConnection(&b);
    inB.SetServerVersion(5);
    inB.Load();
    // Both sides are read back from storage, A's without saving it again, because fromA was saved
    // at the start of the test.
    EXPECT_EQ(ClassLinesApart(ProjectXml(inB)), ClassLinesApart(ProjectXml(*Stored(a))));
    EXPECT_EQ(inB.FindImageItem("Logo")->Stream, fromA.FindImageItem("Logo")->Stream);
}

// The export engine's side of the road: A's project written by the exporter in each format, then
// installed into B. The pre-post routine is called around an XML export only, and on import only
// when the file carries its code.
struct TExportCase {
    // Serves both as the name of the written file and, through PrintTo, as the text that describes
    // the case in the test output.
    const char* file;
    bool withData;
    bool binary;
};
// The test library finds this by the argument's type and prints the file name in place of the
// struct's raw bytes.
void PrintTo(const TExportCase& c, std::ostream* os) {
    *os << c.file;
}

struct ProjectExportRoad : ProjectImportRoad, ::testing::WithParamInterface<TExportCase> {};

TEST_P(ProjectExportRoad, TheExportedProjectOfAIsInstalledInB) {
    const TExportCase& c = GetParam();
    // The two flags give three patterns: withdata.xml has calls on both sides, nodata.xml on the
    // export side only, and project.spf has none.
    const bool exportCalls = !c.binary;
    const bool importCalls = !c.binary && c.withData;
    TTarvelProject fromA(kProject, TProjectStorageMode::Global);
    FillA(fromA);
    // Icons added from files keep their extension, which sends them to the icon list.
    fromA.FindIconItem("App")->Name = "App.ico";
    // The project refers to its icon by name, so this changes together with the item. Both changes
    // come before Stored, which saves them into A.
    fromA.Icon = "App.ico";
    // The copy that B is compared with at the end, taken from A's storage before the export
    // starts.
    const std::unique_ptr<TTarvelProject> stored = Stored(a, &fromA);
    for (const char* cls : {"User.Person", "User.DemoForm"}) {
        TCacheClass gone;
        gone.SetClassName(cls);
        classmodel::TClassServer(b, gone).DeleteClass(true);
    }

    test::FakeClassList classList;
    TExportSelection selection;
    for (const auto& item : fromA.Classes) {
        auto cls = std::make_unique<TCacheClass>();
        cls->SetClassName(item->Name);
        cls->HasDesign = item->Name == "User.DemoForm";
        classmodel::TClassServer(a, *cls).Load(false);
        // Each entry is name=description. It is built before the next line moves the class away,
        // after which cls is empty.
        selection.Classes.push_back(item->Name + "=" + cls->Description);
        classList.classes[item->Name] = std::move(cls);
    }
    // From here on each item of the project is selected, so what is absent in B later is due to
    // the format and not to the selection.
    for (const auto& i : fromA.Images)
        selection.Pictures.push_back(i->Name);
    for (const auto& i : fromA.Icons)
        selection.Pictures.push_back(i->Name);
    for (const auto& i : fromA.Includes)
        selection.Includes.push_back(i->Name);
    for (const auto& i : fromA.Routines)
        selection.Routines.push_back(i->Name);
    for (const auto& i : fromA.Globals)
        selection.Globals.push_back(i->Name);
    for (const auto& i : fromA.CSPPages)
        selection.CSP.push_back(i->Name);

    test::ScriptedExportHost host(a, classList);
    host.overwriteReadOnly = true;
    TProjectExporter exporter(host, fromA);
    std::vector<std::string> statuses;
    exporter.OnStatus = [&](const std::string& s) { statuses.push_back(s); };
    const std::string fileName = files.filePath(c.file).toStdString();
    if (c.binary)
        exporter.ExportSPF(fileName, selection);
    else
        ASSERT_TRUE(exporter.ExportXML(fileName, selection, c.withData));
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), "Project was exported successfully!");
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    // Gives the line after the command, so a log with "w $$PreExport^PP(...)" followed by "0"
    // yields "0". If the command is missing or is the last line, the text "(not sent)" fails the
    // comparison readably and nothing past the end is read.
    const auto answerOf = [](const std::vector<std::string>& lines, const std::string& call) {
        const auto at = std::find(lines.begin(), lines.end(), "w " + call);
        return at == lines.end() || at + 1 == lines.end() ? std::string("(not sent)") : *(at + 1);
    };
    const std::string quoted = "(\"Imp \"\"Proj\"\"\")";
    if (exportCalls) {
        EXPECT_EQ(answerOf(exporter.Results, "$$PreExport^PP" + quoted), "0");
        EXPECT_EQ(answerOf(exporter.Results, "$$PostExport^PP" + quoted), "0");
    }

    // Removed only after the export has read it, so the import has to bring the page back.
    fs::remove(fs::path(files.path().toStdString()) / "csp" / "a" / "imp.csp");
    TProjectImport job(b, 5);
    std::vector<std::string> classesIn;
    job.OnImportClass = [&](TProjectImport&, TTarvelProject&, int, std::unique_ptr<TCacheClass> cls) {
        classesIn.push_back(cls->Name);
        cls->Modified = true;
        return classmodel::TClassServer(b, *cls).Save();
    };
    ASSERT_TRUE(job.ReadProjectFile(fileName));
    job.CollectSelection();
    job.Run(false, "");
    const std::vector<std::string>& log = job.StatusLines();
    EXPECT_EQ(log.back(), "Project was successfully imported!");
    if (importCalls) {
        EXPECT_EQ(answerOf(log, "$$PreImport^PP" + quoted), "0");
        EXPECT_EQ(answerOf(log, "$$PostImport^PP" + quoted), "0");
    }

    // The four calls in the server's record: in this order, or none of a side at all.
    const std::string transcript = Transcript();
    // Holds the position of each call in the transcript, or npos when it was not sent: entries 0
    // and 1 are the export side, 2 and 3 the import side.
    std::vector<std::size_t> sent;
    for (const char* call : {"$$PreExport^PP(", "$$PostExport^PP(", "$$PreImport^PP(", "$$PostImport^PP("})
        sent.push_back(transcript.find(call));
    for (std::size_t i : {0u, 1u})
        EXPECT_EQ(sent[i] != std::string::npos, exportCalls) << i;
    for (std::size_t i : {2u, 3u})
        EXPECT_EQ(sent[i] != std::string::npos, importCalls) << i;
    // The order is checked only when all four calls were sent. Rising positions then mean that
    // both export calls came before both import calls, with Pre ahead of Post on each side.
    if (importCalls) {
        EXPECT_TRUE(std::is_sorted(sent.begin(), sent.end()));
    }

    // Settings, items, folders, auto-create lines, tables and pictures; the binary restore lists
    // the class items as the global's subscripts sort, which the XML import keeps as written.
    TTarvelProject inB(kProject, TProjectStorageMode::Global);
    inB.SetConnection(&b);
    inB.SetServerVersion(5);
    inB.Load();
    EXPECT_EQ(inB.AutoCreate, fromA.AutoCreate);
    EXPECT_EQ(inB.FindIconItem("App.ico")->Stream, fromA.FindIconItem("App.ico")->Stream);
    EXPECT_EQ(inB.FindImageItem("Logo")->Stream, fromA.FindImageItem("Logo")->Stream);
    if (!c.binary)
        EXPECT_EQ(ProjectXml(inB), ProjectXml(*stored));
    else
        EXPECT_EQ(ClassLinesApart(ProjectXml(inB)), ClassLinesApart(ProjectXml(*stored)));

    // Without data the file still brings the project with its items and pictures, as checked
    // above, but the class handler is not called and the routine stays absent from B.
    if (!c.withData) {
        EXPECT_TRUE(classesIn.empty());
        EXPECT_FALSE(RoutineExists(b, "ImpR.MAC"));
        return;
    }
    EXPECT_EQ(classesIn, (std::vector<std::string>{"User.Person", "User.DemoForm"}));
    if (c.binary) {
        // Classes only: the binary file carries no routine, global or CSP content.
        TTarvelProject classesOnly(kProject, TProjectStorageMode::Global);
        // A project kept in memory that lists just the two classes, so the same helper can export
        // them from either namespace without looking for content this format does not bring.
        for (const char* name : {"User.Person", "User.DemoForm"})
            classesOnly.FindOrAddClassItem(name);
        EXPECT_EQ(Split(ExportXml(b, classesOnly)).classes, Split(ExportXml(a, classesOnly)).classes);
        return;
    }
    // Every content element: B's file is A's.
    const TSplitFile fromB = Split(ExportXml(b, inB));
    const TSplitFile fromStored = Split(ExportXml(a, *stored));
    EXPECT_EQ(fromB.rest, fromStored.rest);
    EXPECT_EQ(fromB.classes, fromStored.classes);
}

// Runs the test once for each format. The binary case sets withData because its file does carry
// the classes, which takes it past the early return for files without data.
INSTANTIATE_TEST_SUITE_P(Formats, ProjectExportRoad,
                         ::testing::Values(TExportCase{"withdata.xml", true, false},
                                           TExportCase{"nodata.xml", false, false},
                                           TExportCase{"project.spf", true, true}));

} // namespace
