// The project import's reading of a file into item lists, the wizard's step table, the name rules
// and the pre- and post-job calls as sent.

#include "projects/ProjectImport.h"

#include "projects/ProjectFile.h"
#include "serverlink/Connection.h"
#include "support/FakeServer.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fenrik;

namespace {

// The order of the items is kept, so comparisons made through this helper check the order of a
// list as well as its contents.
std::vector<std::string> Names(const std::vector<TImportItem>& items) {
    std::vector<std::string> names;
    for (const TImportItem& i : items)
        names.push_back(i.Name);
    return names;
}

// Pages not listed count as filled, including those that hold no items, such as the summary. The
// list takes page indices, not step numbers.
TImportPagesFilled Filled(std::initializer_list<int> emptyPages) {
    TImportPagesFilled filled;
    filled.fill(true);
    for (int p : emptyPages)
        filled[static_cast<std::size_t>(p)] = false;
    return filled;
}

// The rows use step numbers: 0 welcome, 1 file, 2 classes, 7 pictures, 8 summary, 9 progress. Both
// directions are checked from the same step. With the four lists between them empty, step 2 leads
// to 7 and step 7 leads back to 2. At either end the step stays where it is.
TEST(ImportWizardSteps, NextAndBackSkipEmptyItemPages) {
    const struct {
        const char* what;
        std::initializer_list<int> empty;
        int from;
        int next;
        int back;
    } cases[] = {
        {"everything filled", {}, 2, 3, 1},
        {"no routines, includes, globals or CSP", {ipRoutines, ipIncludes, ipGlobals, ipCSP}, 2, 7, 1},
        {"back from pictures over the empty pages", {ipRoutines, ipIncludes, ipGlobals, ipCSP}, 7, 8, 2},
        {"nothing to list: file to summary",
         {ipClasses, ipPictures, ipRoutines, ipIncludes, ipGlobals, ipCSP},
         1,
         8,
         0},
        {"back from the summary to the file page",
         {ipClasses, ipPictures, ipRoutines, ipIncludes, ipGlobals, ipCSP},
         8,
         9,
         1},
        {"welcome", {}, 0, 1, 0},
        {"the last step goes nowhere", {}, 9, 9, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NextImportStep(c.from, Filled(c.empty)), c.next);
        EXPECT_EQ(PreviousImportStep(c.from, Filled(c.empty)), c.back);
    }
    // This is the whole order of the wizard, with includes ahead of routines. It has ten entries
    // and the loop runs to kImportStepCount, so a new step needs its page added here or the loop
    // reads past the array.
    const int pages[] = {ipWelcome, ipFile, ipClasses,  ipIncludes, ipRoutines,
                         ipGlobals, ipCSP,  ipPictures, ipSummary,  ipProgress};
    for (int step = 0; step < kImportStepCount; ++step)
        EXPECT_EQ(ImportPageOfStep(step), pages[step]) << step;
}

// The same trimming applies to the entry and to the name: "/csp/user/a.csp" and "csp/user/a.csp/"
// both become "csp/user/a.csp". Just one slash is taken from an end, so "//csp/a.csp" keeps one
// and does not match. The extension is part of the name, so MAC and INT differ.
TEST(ImportRules, NamesMatchWithoutCaseAndOneSlashAtEachEnd) {
    const struct {
        const char* entry;
        const char* name;
        bool selected;
    } cases[] = {
        {"ABC.MAC", "abc.mac", true},        {"/csp/user/a.csp", "csp/user/a.csp/", true},
        {"//csp/a.csp", "csp/a.csp", false}, {"^G", "^g", true},
        {"ABC.MAC", "ABC.INT", false},       {"", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNameSelected({c.entry}, c.name), c.selected) << c.entry << " / " << c.name;
    // An empty list selects nothing, not even the empty name, which does match an empty entry in
    // the table above.
    EXPECT_FALSE(IsNameSelected({}, ""));

    pugi::xml_document doc;
    ASSERT_TRUE(XmlParseDocument("<Export><Class/> <!-- c --><Checksum/><Routine/>text</Export>", doc));
    // The root has three child elements, and Checksum is not counted. The comment and the text are
    // nodes but not elements, so they add nothing either.
    EXPECT_EQ(CountImportElements(doc.document_element()), 2);
}

// The content keys: every name stays found through the table's growth, and no name is found by
// a near miss (a prefix, one more character, another case, the empty name) unless it was put in.
TEST(ImportNameSet, FindsExactlyTheNamesPutIn) {
    TNameSet set;
    // Looking up a name in a set that has held nothing must work and find nothing. The same
    // question is asked again after the inserts and after Clear.
    EXPECT_FALSE(set.Contains(""));
    std::vector<std::string> names;
    // No Reserve comes first, so the table has to grow while names go in, and names placed early
    // must still be found after they are moved.
    for (int i = 0; i < 3000; ++i)
        names.push_back("User.C" + std::to_string(i));
    for (const std::string& n : names)
        set.Insert(n);
    set.Insert(names.front()); // twice: still one name
    for (const std::string& n : names)
        ASSERT_TRUE(set.Contains(n)) << n;
    // C2999 is the last name put in and C3000 is one past it. The other misses differ from a
    // stored name by a missing digit, letter case or a trailing space, which a comparison by hash
    // or by prefix alone could let through.
    const struct {
        const char* name;
        bool found;
    } probes[] = {
        {"User.C0", true},  {"User.C2999", true}, {"User.C", false}, {"User.C3000", false},
        {"user.c1", false}, {"User.C1 ", false},  {"", false},
    };
    for (const auto& p : probes)
        EXPECT_EQ(set.Contains(p.name), p.found) << p.name;
    // The empty name is a proper member once inserted. An implementation that marks a free slot
    // with an empty string would have to tell the two apart, and the earlier lookups guard the
    // other direction.
    set.Insert("");
    EXPECT_TRUE(set.Contains(""));

    // Clear must forget the empty name along with the others and leave the set usable: reserving
    // and inserting afterwards work as in a new set.
    set.Clear();
    EXPECT_FALSE(set.Contains("User.C0"));
    EXPECT_FALSE(set.Contains(""));
    set.Reserve(10);
    set.Insert("R1.MAC");
    EXPECT_TRUE(set.Contains("R1.MAC"));
    EXPECT_FALSE(set.Contains("R1"));
}

// Each test gets a fresh fixture, but within a test one job reads several files in turn. That is
// how leftovers from an earlier file are noticed.
struct ReadItems : ::testing::Test {
    ReadItems() { test::EnsureCoreApplication(); }
    TMConnect cc; // never opened: reading a file sends nothing
    TProjectImport job{cc, 5};

    // The project element comes before the content, so items are named before the elements that
    // hold their content have been seen. Passing an empty project text gives an export that has
    // content but no project.
    bool Read(const std::string& project, const std::string& content) {
        return job.ReadXMLProjectText("<?xml version=\"1.0\"?>\n<Export generator=\"Cache\" version=\"1\">" +
                                      project + content + "</Export>\n");
    }
};

// Items are offered only when the file holds their content, found by the element's own name; a
// routine element's key is its name, ".", its type.
TEST_F(ReadItems, ContentDecidesWhatIsOffered) {
    // DEF.MAC is not offered: its routine element is named "DEF.MAC" with type MAC, which makes
    // the key "DEF.MAC.MAC". ABC works because the element is named plain "ABC". User.C has
    // content but is listed in a second Items element, which is not read, and the Other element
    // does not add User.A a second time.
    ASSERT_TRUE(Read("<Project name=\"P\"><!-- first --><ApplicationSetting/>\n<Items>"
                     "<ProjectItem name=\"ABC.MAC\" type=\"MAC\"/>"
                     "<ProjectItem name=\"DEF.MAC\" type=\"MAC\"/>"
                     "<ProjectItem name=\"Lib.INC\" type=\"MAC\"/>"
                     "<ProjectItem name=\"PP.MAC\" type=\"PREPOST\"/>"
                     "<ProjectItem name=\"Pic\" type=\"IMG\"/>"
                     "<ProjectItem name=\"Gone\" type=\"IMG\"/>"
                     "<ProjectItem name=\"^Node\" type=\"IMG\"/>"
                     "<ProjectItem name=\"Also gone\" type=\"IMG\"/>"
                     "<ProjectItem name=\"User.A\" type=\"CLS\" folder=\"F\"/>"
                     "<ProjectItem name=\"User.B\" type=\"CLS\"/>"
                     "<ProjectItem name=\"^G(&quot;x&quot;)\" type=\"GLB\"/>"
                     "<ProjectItem name=\"^G(x)\" type=\"GLB\"/>"
                     "<ProjectItem name=\"/csp/user/a.csp\" type=\"CSP\"/>"
                     "<ProjectItem name=\"/csp/user/b.csp\" type=\"CSP\"/>"
                     "<Other name=\"User.A\" type=\"CLS\"/>"
                     "</Items><Items><ProjectItem name=\"User.C\" type=\"CLS\"/></Items></Project>",
                     "<Routine name=\"ABC\" type=\"MAC\"></Routine>"
                     "<Routine name=\"DEF.MAC\" type=\"MAC\"></Routine>"
                     "<Routine name=\"Lib\" type=\"INC\"></Routine>"
                     "<Routine name=\"PP\" type=\"MAC\"></Routine>"
                     "<Icon name=\"Pic\"></Icon>"
                     "<Class name=\"User.A\"></Class><Class name=\"User.C\"></Class>"
                     "<CSP name=\"/csp/user/a.csp\"></CSP>"
                     "<Global><Node><Sub>^Node</Sub><Data>1</Data></Node></Global>"));
    EXPECT_EQ(job.ProjectName, "P");
    // PP.MAC has the type PREPOST and is still offered among the routines, besides being
    // remembered as the routine to call.
    EXPECT_EQ(Names(job.Routines), (std::vector<std::string>{"ABC.MAC", "PP.MAC"}));
    // The extension decides here and not the item's type: Lib.INC is listed with type MAC, yet it
    // belongs to the includes.
    EXPECT_EQ(Names(job.Includes), (std::vector<std::string>{"Lib.INC"}));
    EXPECT_EQ(job.PrePostRoutine, "PP.MAC");
    // Any content element of the name will do, a global's reference too.
    EXPECT_EQ(Names(job.Pictures), (std::vector<std::string>{"Pic", "^Node"}));
    EXPECT_EQ(Names(job.Classes), (std::vector<std::string>{"User.A"}));
    // Globals need no content; one that is no global reference never becomes code.
    EXPECT_EQ(Names(job.Globals), (std::vector<std::string>{"^G(\"x\")"}));
    EXPECT_EQ(Names(job.CSPFiles), (std::vector<std::string>{"/csp/user/a.csp"}));
    // Items start out ticked, so a user who changes nothing imports what the file offers.
    for (const auto* list : {&job.Routines, &job.Classes, &job.Pictures})
        for (const TImportItem& i : *list)
            EXPECT_TRUE(i.Checked);
}

// Only the root's own elements are content: a class in a second top-level element offers nothing.
TEST_F(ReadItems, ContentOutsideTheRootDoesNotCount) {
    // The parser accepts a second top-level element, so the text as a whole is read without an
    // error. User.B is listed in the project, but its class stands under Other and is therefore
    // not found.
    ASSERT_TRUE(job.ReadXMLProjectText(
        "<Export><Project name=\"P\"><Items><ProjectItem name=\"User.A\" type=\"CLS\"/>"
        "<ProjectItem name=\"User.B\" type=\"CLS\"/></Items></Project><Class name=\"User.A\"/></Export>"
        "<Other><Class name=\"User.B\"/></Other>"));
    EXPECT_EQ(Names(job.Classes), (std::vector<std::string>{"User.A"}));
}

TEST_F(ReadItems, RefusedFilesAndAFreshStart) {
    // A wrong root and a missing project give false, while text that does not parse throws.
    // Callers of the text form have to handle both.
    EXPECT_FALSE(job.ReadXMLProjectText("<Other><Project name=\"P\"/></Other>"));
    EXPECT_FALSE(Read("", "<Class name=\"User.A\"></Class>"));
    EXPECT_THROW(job.ReadXMLProjectText("<Export><Project"), std::exception);

    // The same job must read a good file after the refused ones. The global is named without its
    // caret, so the list stays empty although the file is accepted.
    ASSERT_TRUE(
        Read("<Project name=\"P\"><Items><ProjectItem name=\"G\" type=\"GLB\"/></Items></Project>", ""));
    EXPECT_TRUE(job.Globals.empty()) << "G is no global reference";
    EXPECT_FALSE(job.IsBinary());
    // A page is empty when its list is, but the summary counts as filled even though this file
    // offers nothing, so the wizard always has a page to stop at after the file page.
    const TImportPagesFilled filled = job.PagesFilled();
    EXPECT_FALSE(filled[ipClasses]);
    EXPECT_FALSE(filled[ipGlobals]);
    EXPECT_TRUE(filled[ipSummary]);
}

TEST_F(ReadItems, SummaryListsTheTickedNamesByGroup) {
    ASSERT_TRUE(Read("<Project name=\"P\"><Items>"
                     "<ProjectItem name=\"User.A\" type=\"CLS\"/><ProjectItem name=\"User.B\" type=\"CLS\"/>"
                     "<ProjectItem name=\"Pic\" type=\"IMG\"/><ProjectItem name=\"^G\" type=\"GLB\"/>"
                     "</Items></Project>",
                     "<Class name=\"User.A\"/><Class name=\"User.B\"/><Image name=\"Pic\"/>"));
    job.Classes[0].Checked = false;
    // The ticks are gathered into the selection before the summary is asked for. User.A was
    // unticked above and is missing from the lines, while the other items keep the tick that they
    // got on reading.
    job.CollectSelection();
    EXPECT_EQ(job.SummaryLines(), (std::vector<std::string>{
                                      "Project name: P", "", "Classes for import:", "\tUser.B", "",
                                      "Globals for import:", "\t^G", "", "Images for import:", "\tPic", ""}));
}

// A binary file lists its class and picture records only; an XML file read before leaves nothing
// behind, and the routine, include, global and CSP pages are skipped.
TEST_F(ReadItems, ABinaryFileAfterAnXmlFileShowsOnlyItsOwnItems) {
    QTemporaryDir dir;
    const std::string xml = dir.filePath("p.xml").toStdString();
    // The extension is in capitals, so the binary form must be recognised without regard to case.
    const std::string spf = dir.filePath("p.SPF").toStdString();
    {
        // Both files live in this inner block, so they are closed and their bytes are on disk
        // before the job opens them.
        QFile f(QString::fromStdString(xml));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<Export><Project name=\"X\"><Items><ProjectItem name=\"R.MAC\" type=\"MAC\"/>"
                "<ProjectItem name=\"^G\" type=\"GLB\"/></Items></Project><Routine name=\"R\" "
                "type=\"MAC\"/></Export>");
        QFile b(QString::fromStdString(spf));
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        WriteSPFMarker(b);
        // The arguments are kind, data, value and name. The first record's name, "Bin", becomes
        // the project name, and its data is not shown in any list.
        WriteSPFRecord(b, 0, "project bytes", "", "Bin");
        WriteSPFRecord(b, 4, "class User.A {}", "User.A=the A", "User.A");
        WriteSPFRecord(b, 3, "BM..", "", "Logo");
        // This kind is neither a class nor a picture. The record must be passed over without an
        // error and appear in none of the lists.
        WriteSPFRecord(b, 5, "", "", "Other");
    }
    ASSERT_TRUE(job.ReadProjectFile(xml));
    EXPECT_EQ(job.ProjectName, "X");
    EXPECT_EQ(Names(job.Routines), (std::vector<std::string>{"R.MAC"}));
    // The routine and the global of the XML file are still held by the job at this point. Reading
    // the binary file has to clear them, since it has no records that would overwrite those lists.
    ASSERT_TRUE(job.ReadProjectFile(spf));
    EXPECT_TRUE(job.IsBinary());
    EXPECT_EQ(job.ProjectName, "Bin");
    EXPECT_EQ(Names(job.Classes), (std::vector<std::string>{"User.A"}));
    // The record's value is taken over whole, with the name and the "=" still in it.
    EXPECT_EQ(job.Classes[0].Description, "User.A=the A");
    EXPECT_EQ(Names(job.Pictures), (std::vector<std::string>{"Logo"}));
    EXPECT_TRUE(job.Routines.empty());
    EXPECT_TRUE(job.Globals.empty());
    // From the class page Next goes straight to the pictures.
    EXPECT_EQ(ImportPageOfStep(NextImportStep(2, job.PagesFilled())), ipPictures);

    // No such file was written, and its extension is neither of the two forms. The refusal also
    // empties the lists, so the classes of the binary file read before are not left on offer.
    EXPECT_FALSE(job.ReadProjectFile(dir.filePath("p.txt").toStdString()));
    EXPECT_TRUE(job.Classes.empty());
}

// A file is parsed in the buffer it was read into: a name past ASCII comes back in the code page, a
// file in UTF-16 is read as well, and an empty or broken file shows why and offers nothing.
TEST_F(ReadItems, FilesOfEveryFormReadFromDisk) {
    const std::string utf8Name = "User.\xD0\xA2\xD0\xB8\xD0\xBF";
    auto file = [](const std::string& name) {
        return "<Export><Project name=\"P\"><Items><ProjectItem name=\"" + name +
               "\" type=\"CLS\"/></Items></Project><Class name=\"" + name + "\"/></Export>";
    };
    // Little-endian UTF-16 is made by hand: the byte order mark, then a zero byte after each
    // character. This works because the text is pure ASCII, so it must not be used with the name
    // past ASCII above.
    std::string utf16("\xFF\xFE", 2);
    for (const char c : file("User.A")) {
        utf16 += c;
        utf16 += '\0';
    }
    // The broken text is cut after 40 bytes, inside the opening tag of ProjectItem. The two
    // refused rows come after the good ones, so they also show that the classes of the previous
    // row are dropped.
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> classes; // empty: the file is refused
    } cases[] = {
        {"UTF-8 past ASCII", file(utf8Name), {"User.\xD2\xE8\xEF"}},
        {"UTF-16 with its byte order mark", utf16, {"User.A"}},
        {"empty", "", {}},
        {"broken", file("User.A").substr(0, 40), {}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = dir.filePath("f.xml").toStdString();
        {
            QFile f(QString::fromStdString(name));
            // All rows share one path. Truncating keeps the tail of a longer earlier file from
            // following a shorter one, and closing at the end of the block puts the bytes on disk
            // before the read.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The length is passed because the UTF-16 text is full of zero bytes, and a write of a
            // plain C string would stop at the first.
            f.write(c.bytes.data(), static_cast<qint64>(c.bytes.size()));
        }
        // A new recorder for each row means that the count below covers the dialogs of that row
        // alone.
        test::ScriptedDialogs dialogs;
        EXPECT_EQ(job.ReadProjectFile(name), !c.classes.empty());
        EXPECT_EQ(Names(job.Classes), c.classes);
        if (c.classes.empty()) {
            ASSERT_EQ(dialogs.shown.size(), 1u);
            // Asking rfind to search at position 0 tests for a prefix. The parser's reason follows
            // the bracket and is not compared. Reading from disk thus reports a broken file in a
            // dialog and returns false, where the text form throws.
            EXPECT_EQ(dialogs.shown[0].text.rfind("Invalid XML file format (", 0), 0u)
                << dialogs.shown[0].text;
        } else {
            EXPECT_TRUE(dialogs.shown.empty());
            EXPECT_EQ(job.ProjectName, "P");
        }
    }
}

// The calls carry the routine without its extension and the project name as a literal; a routine
// name that could end the call early is never sent.
TEST(PrePostCalls, SentAsLiteralsAndAnErrorIsOnlyLogged) {
    test::EnsureCoreApplication();
    test::FakeServer server;
    server.AcceptLogin();
    // The project name A "B" goes out as "A ""B""": the quotes inside are doubled and the outer
    // pair makes the literal. The fake server is given the exact text, so any other spelling would
    // not get this reply.
    server.On(test::request::Get("$$PreImport^PP(\"A \"\"B\"\"\")"), test::reply::Value("0"));
    server.On(test::request::Get("$$PostImport^PP(\"A \"\"B\"\"\")"), test::reply::Plain("<UNDEFINED>"));
    TMConnect cc;
    test::Connect(cc, server);
    TProjectImport job(cc, 5);
    job.ProjectName = "A \"B\"";
    job.PrePostRoutine = "PP.MAC";
    job.RunPrePostImport(false);
    job.RunPrePostImport(true);
    const std::vector<std::string>& log = job.StatusLines();
    // The pre-import call leaves three lines: heading, command and answer. The post-import call
    // leaves four, because an error takes two lines, a general one and one with the server's
    // message. The lines below are read by index, so a wrong count must end the test.
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[0], "Runing pre import procedure...");
    EXPECT_EQ(log[1], "w $$PreImport^PP(\"A \"\"B\"\"\")");
    EXPECT_EQ(log[2], "0");
    EXPECT_EQ(log[3], "Runing post import procedure...");
    EXPECT_EQ(log[5], "Error while runing command.");
    EXPECT_EQ(log[6].rfind("Message:", 0), 0u) << log[6];
    // An error from the post-import call is recorded in the log but does not mark the import as
    // failed.
    EXPECT_FALSE(job.Failed);

    // The number of requests is taken before the bad name is tried. The name holds a parenthesis,
    // quotes and spaces that would close the call and add a command, so the count must stay the
    // same, and the refusal adds a single log line, from 7 to 8.
    const std::size_t sent = server.Requests().size();
    job.PrePostRoutine = "PP(1)\" s x=1 w \".MAC";
    job.RunPrePostImport(false);
    EXPECT_EQ(server.Requests().size(), sent);
    EXPECT_EQ(job.StatusLines().size(), 8u);
}

} // namespace
