// Content elements against a scripted server: the golden document the writers build, the exact
// requests of a global walk and of the routine exchange, and the imports that must send nothing
// or must leave the target alone.

#include "projects/XmlContent.h"

#include "classmodel/Fixtures.h"
#include "projects/Project.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace fenrik {
namespace {

using test::ListOf;
using test::ScriptedRequests;

// The global ^G: a top value, a plain node, a node whose subscript and value hold control
// characters, and a node with only a child (whose value is empty).
void AnswerGlobalWalk(ScriptedRequests& s) {
    // The pair is $D and $G of the top node: 11 means it holds a value and has children, so the
    // walk has both a value to write and a level below to enter.
    s.Answer("$LB($D(^G),$G(^G))", ListOf({"11", "top"}));
    // From here on each answer is a triple: the next subscript on the level, its $D and its value.
    // The empty subscript asks for the first node, and $D of 1 means a value without children, so
    // the walk stays on this level.
    s.AnswerPattern(R"(^\$LB\(\$O\(\^G\(""\)\))", ListOf({"a", "1", "x\"<y>"}));
    s.AnswerPattern(R"(^\$LB\(\$O\(\^G\("a"\)\))", ListOf({"b\tc", "1", "v\r\nw"}));
    // The tab in the subscript cannot stand in a quoted literal as it is, so the walk has to ask
    // for the node after it as "b"_$C(9)_"c". $D of 10 on the answered node d means children but
    // no value.
    s.AnswerPattern(R"(^\$LB\(\$O\(\^G\("b"_\$C\(9\)_"c"\)\))", ListOf({"d", "10", ""}));
    // Because d has children, the walk goes down before it goes on: it asks for the first
    // subscript below d.
    s.AnswerPattern(R"(^\$LB\(\$O\(\^G\("d",""\)\))", ListOf({"1", "1", ""}));
    // An empty subscript ends a level. This one closes the level below d, and the next answer
    // closes the top level, since nothing follows d there.
    s.AnswerPattern(R"(^\$LB\(\$O\(\^G\("d","1"\)\))", ListOf({"", "", ""}));
    s.AnswerPattern(R"(^\$LB\(\$O\(\^G\("d"\)\))", ListOf({"", "", ""}));
}

// A routine of two lines in ^rMAC, with or without a stamp.
void AnswerRoutine(ScriptedRequests& s, const std::string& name, const std::string& stamp) {
    // The language has a node of its own below the routine name. The 0 inside the request is the
    // default $G gives when that node is absent.
    s.Answer("$G(^rMAC(\"" + name + "\",\"LANG\"),0)", "0");
    s.Answer("$G(^rMAC(\"" + name + "\",0))", stamp);
    // The routine store gathers the lines into one $LIST chunk.
    s.Answer("CROUTINE", "1");
    // The first line holds a CDATA end, so the writer cannot put the code into one plain CDATA
    // section.
    s.Answer("CROUTINE(1)", ListOf({" w \"a]]>b\"", " q"}));
}

// The server is declared before xml because members are initialised in the order of their
// declaration and xml is built from it.
struct XmlContentTest : ::testing::Test {
    ScriptedRequests server;
    TXmlServer xml{server, 5};
};

// The same writers into a document and straight into the file's text: the golden bytes both ways.
TEST(XmlContentWriters, TheWritersBuildTheGoldenDocument) {
    // The lambda returns nothing because a failed ASSERT leaves its function with a bare return.
    // Such a failure ends only the lambda, so the golden comparison after it still runs. Each call
    // scripts its own server, so neither way of writing uses up answers meant for the other.
    const auto write = [](TXmlParent root) {
        ScriptedRequests server;
        TXmlServer xml{server, 5};
        std::string error;

        for (const auto& [name, stamp] : {std::pair{"Stamped", "60000,1"}, std::pair{"Plain", ""}}) {
            AnswerRoutine(server, name, stamp);
            TXmlParent e = XmlAddTopElement(root, "Routine");
            EXPECT_TRUE(XmlExportRoutine(xml, e, std::string(name) + ".MAC", &error)) << error;
            XmlAddClosingLine(e);
        }

        AnswerGlobalWalk(server);
        TXmlParent g = XmlAddTopElement(root, "Global");
        ASSERT_TRUE(XmlExportGlobal(xml, g, "^G", &error)) << error;
        XmlAddClosingLine(g);

        // A CSP file read through the server's %File object, line by line.
        server.Answer("cspage.Exists(\"/srv/p.csp\")", "1");
        // The three AtEnd answers are meant to be taken in turn: 0 and 0 allow the two reads
        // below, then 1 ends the loop.
        server.Answer("cspage.AtEnd", "0");
        server.Answer("cspage.AtEnd", "0");
        server.Answer("cspage.AtEnd", "1");
        server.Answer("cspage.Read(16000)", "<p class=\"x\">");
        server.Answer("cspage.Read(16000)", "</p>");
        TXmlParent csp = XmlAddTopElement(root, "CSP");
        ASSERT_TRUE(XmlExportCSP(xml, csp, "/csp/user/p.csp", "/srv/p.csp", &error)) << error;
        XmlAddClosingLine(csp);

        TTarvelProject empty("Empty", TProjectStorageMode::Global);
        // The time is passed in as fixed text; taken from the clock, it would change the golden
        // bytes on each run.
        ASSERT_TRUE(XmlExportProject(root, empty, "16.12.2026 20:00:00", nullptr, &error)) << error;

        TTarvelProject full("Full \"One\"", TProjectStorageMode::Global);
        full.Classes.Add() = {"User.A", "Forms\\Main"};
        full.Includes.Add().Name = "Inc.INC";
        full.Routines.Add().Name = "Pre.MAC";
        full.Routines.Add().Name = "Work.MAC";
        full.PrePostRoutine = "Pre.MAC";
        // Unlike Pre.MAC, this routine is not in the Routines list, so the project names one
        // routine it holds and one it does not.
        full.HookRoutine = "Hook.MAC";
        full.Globals.Add().Name = "^G";
        full.CSPPages.Add() = {"/csp/user/p.csp", "/srv/p.csp", {}};
        // Even sizes go to Icons and odd ones to Images: 0 and 40 become icons, 39 and 41 images.
        // Both lists are filled, and one picture has no bytes.
        for (int size : {0, 39, 40, 41}) {
            TImageItem& icon = (size % 2 ? full.Images : full.Icons).Add();
            icon.Name = "pic" + std::to_string(size);
            // Only the low eight bits of the product are kept: i = 36 gives 252, and i = 37 gives
            // 259, which wraps to 3.
            for (int i = 0; i < size; ++i)
                icon.Stream += static_cast<char>(i * 7);
        }
        // An ampersand cannot stand bare in XML text, so the title has to be escaped on its way
        // out.
        full.Title = "T & T";
        full.LogoTime = 3;
        full.RunSingleCopy = true;
        full.MainForm = "User.A";
        full.AutoCreate.Add("User.A=FormA");
        TStringTableItem& table = full.StringTables.Add();
        table.Locale = "ru";
        table.Strings.Add("hello=\xCF\xF0\xE8\xE2\xE5\xF2");
        // The pictures go into the same root ahead of their project, so the order of these two
        // calls is part of the golden bytes.
        ASSERT_TRUE(XmlExportProjectPictures(root, full, nullptr, &error)) << error;
        ASSERT_TRUE(XmlExportProject(root, full, "16.12.2026 20:00:00", nullptr, &error)) << error;
        XmlAddLineFeed(root);
    };
    // The elements handed to the writers are only handles into this document, which therefore has
    // to outlive them until it is saved.
    pugi::xml_document doc;
    write(XmlNewExportDocument(doc, "8", "Ostravine"));
    test::ExpectGolden("xml_document.xml", XmlSaveDocument(doc));
    TXmlTextWriter text("8", "Ostravine");
    write(text.Root());
    test::ExpectGolden("xml_document.xml", text.Take());
}

TEST_F(XmlContentTest, AGlobalWalkCostsOneRequestPerNode) {
    AnswerGlobalWalk(server);
    pugi::xml_document doc;
    TXmlElement g = XmlAddTopElement(XmlNewExportDocument(doc, "8"), "Global");
    ASSERT_TRUE(XmlExportGlobal(xml, g, "^G"));
    test::ExpectGolden("global_export.transcript", server.transcript);
    // Five nodes, the top one included, and one closing request for each of the two levels.
    EXPECT_EQ(server.sent.size(), 5u + 2u);

    // The element writes the same nodes back: staged under the job's scratch node, then swapped.
    server.transcript.clear();
    // $J is the number of the server job. It becomes the subscript of the scratch node, which
    // keeps imports running in different jobs apart; a fixed number keeps the transcript stable.
    server.Answer("$J", "4242");
    ASSERT_TRUE(XmlImportGlobal(xml, g));
    test::ExpectGolden("global_import.transcript", server.transcript);
}

// Requests are command text with the names spliced in, so a name such as "^X) k ^Y" would close
// the parenthesis and start a kill of its own. Each call here has to fail before its first
// request, which the last line checks for all of them together.
TEST_F(XmlContentTest, NamesThatAreNoReferencesSendNothing) {
    std::string error;
    pugi::xml_document doc;
    ASSERT_TRUE(
        XmlParseDocument("<Export><Global><Node><Sub>^X) k ^Y</Sub><Data>1</Data></Node></Global>"
                         "<Global><Node><Sub>^Z</Sub><Node><Sub>a</Sub><Data>1</Data></Node></Node></Global>"
                         "<Routine name=\"R\" type=\"XYZ\"><![CDATA[x]]></Routine>"
                         "<Routine name=\"R) k ^Y\" type=\"MAC\"><![CDATA[x]]></Routine>"
                         "<CSP name=\"/csp/../x.csp\"><![CDATA[x]]></CSP>"
                         "<CSP name=\"/csp\\x.csp\"><![CDATA[x]]></CSP></Export>",
                         doc));
    const TXmlElement root = XmlExportRoot(doc);
    const TXmlElement bad = root.child("Global");
    // Reading the name does no checking and gives the text as the file has it; the refusal comes
    // from the import, whose error quotes the name.
    EXPECT_EQ(XmlGetGlobalName(bad), "^X) k ^Y");
    EXPECT_FALSE(XmlImportGlobal(xml, bad, &error));
    EXPECT_NE(error.find("^X) k ^Y"), std::string::npos);
    pugi::xml_document out;
    EXPECT_FALSE(XmlExportGlobal(xml, XmlNewExportDocument(out, "8"), "^X) k ^Y"));
    // An unquoted x is a variable in the server's language, not a literal subscript.
    EXPECT_FALSE(XmlExportGlobal(xml, XmlNewExportDocument(out, "8"), "^G(x)"));
    TXmlElement routine = root.child("Routine");
    EXPECT_FALSE(XmlImportRoutine(xml, routine, nullptr, &error));
    EXPECT_EQ(error, "Unknown routine type: XYZ");
    // Here the type is a known one and only the name is wrong, so this refusal is separate from
    // the one above.
    EXPECT_FALSE(XmlImportRoutine(xml, routine.next_sibling("Routine"), nullptr));
    EXPECT_FALSE(XmlExportRoutine(xml, XmlNewExportDocument(out, "1"), "R.TXT", &error));
    EXPECT_FALSE(XmlImportCSP(xml, root.child("CSP"), nullptr));
    EXPECT_FALSE(XmlImportCSP(xml, root.child("CSP").next_sibling("CSP"), nullptr));
    // The message is evaluated only when the check fails, and then the list is not empty, so
    // front() has an element to show.
    EXPECT_TRUE(server.sent.empty()) << server.sent.front();
}

// A server that refuses the n-th set request.
struct RefusingServer : ScriptedRequests {
    int refuseAt = 2;
    int sets = 0;
    std::string SetValue(const std::string& name, const std::string& value) override {
        // The base class records the request before the throw, so a refused set still appears in
        // the list of sent requests.
        ScriptedRequests::SetValue(name, value);
        // The count is raised before it is compared, so refuseAt counts from one: with 2, the
        // first set passes and the second throws.
        if (++sets == refuseAt)
            throw std::runtime_error("<PROTECT>");
        return {};
    }
};

TEST_F(XmlContentTest, ARefusedStagedSetLeavesTheTargetAlone) {
    RefusingServer refusing;
    refusing.Answer("$J", "7");
    pugi::xml_document doc;
    ASSERT_TRUE(XmlParseDocument("<Export><Global><Node><Sub>^T(\"k\")</Sub><Data>1</Data>"
                                 "<Node><Sub>a</Sub><Data>2</Data></Node></Node></Global></Export>",
                                 doc));
    std::string error;
    // The server's exception does not leave the import: it comes back as false, with the
    // exception's text as the error.
    EXPECT_FALSE(XmlImportGlobal({refusing, 5}, XmlExportRoot(doc).child("Global"), &error));
    EXPECT_EQ(error, "<PROTECT>");
    // The first kill clears what an earlier import may have left under this job, and the last one
    // removes the half-filled stage after the refusal. No exec follows, and that is the only
    // request that would touch ^T.
    EXPECT_EQ(refusing.sent, (std::vector<std::string>{
                                 "get $J",
                                 "kill ^CacheTempXmlImport(7)",
                                 "set ^CacheTempXmlImport(7)=1",
                                 "set ^CacheTempXmlImport(7,\"a\")=2",
                                 "kill ^CacheTempXmlImport(7)",
                             }));
}

// Only what the file holds replaces what the server holds: nodes without data add nothing, an
// element without any sends nothing at all, and one with data replaces the reference's subtree
// with exactly that.
TEST_F(XmlContentTest, AGlobalReplacesTheServersOnlyWithWhatTheFileHolds) {
    // Killing the target first matters: a merge alone would keep old nodes that the file does not
    // have. All three steps travel in one request.
    const std::string swap = "exec k ^G m ^G=^CacheTempXmlImport(7) k ^CacheTempXmlImport(7)";
    const struct {
        const char* what;
        const char* node;
        std::vector<std::string> sent;
    } cases[] = {
        {"a subscript alone", "<Node><Sub>^G</Sub></Node>", {}},
        {"nodes without data",
         "<Node><Sub>^G</Sub><Node><Sub>a</Sub><Node><Sub>b</Sub></Node></Node><Node><Sub>c</Sub></Node></"
         "Node>",
         {}},
        {"an empty value is a value",
         "<Node><Sub>^G</Sub><Data></Data></Node>",
         {"get $J", "kill ^CacheTempXmlImport(7)", "set ^CacheTempXmlImport(7)=", swap}},
        {"data below nodes without",
         "<Node><Sub>^G</Sub><Node><Sub>a</Sub><Node><Sub>b</Sub><Data>1</Data></Node></Node></Node>",
         {"get $J", "kill ^CacheTempXmlImport(7)", "set ^CacheTempXmlImport(7,\"a\",\"b\")=1", swap}},
        {"a second subscript holds for what follows it",
         "<Node><Sub>^G</Sub><Node><Sub>a</Sub><Data>1</Data><Sub>b</Sub><Node><Sub>c</Sub>"
         "<DataBase64>Mg==</DataBase64></Node></Node></Node>",
         {"get $J", "kill ^CacheTempXmlImport(7)", "set ^CacheTempXmlImport(7,\"a\")=1",
          "set ^CacheTempXmlImport(7,\"b\",\"c\")=2", swap}},
    };
    // In the last case the node c lies below b and not below a, because b was the latest subscript
    // read before it. Its base64 text Mg== decodes to the single character 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScriptedRequests s;
        s.Answer("$J", "7");
        pugi::xml_document doc;
        ASSERT_TRUE(XmlParseDocument(std::string("<Export><Global>") + c.node + "</Global></Export>", doc));
        std::string error;
        // An element without data is no failure: the import returns true although it sends
        // nothing.
        EXPECT_TRUE(XmlImportGlobal({s, 5}, XmlExportRoot(doc).child("Global"), &error)) << error;
        // Comparing the whole list fixes the number and order of the requests; for the cases
        // without data not even $J may be asked.
        EXPECT_EQ(s.sent, c.sent);
    }
}

// Nodes nested as deep as a file may go are read without recursion, each level's subscript in
// its place.
TEST_F(XmlContentTest, ADeeplyNestedGlobalImportsItsDeepestValue) {
    // The deepest element, Data, lies at depth levels + 4, which is exactly kXmlMaxDepth.
    const int levels = kXmlMaxDepth - 4; // below Export, Global, the top node, and Data at the bottom
    std::string file = "<Export><Global><Node><Sub>^G</Sub>";
    std::string subscripts;
    for (int i = 0; i < levels; ++i) {
        file += "<Node><Sub>" + std::to_string(i) + "</Sub>";
        // The expected reference grows along with the file: after two rounds it is ,"0","1", each
        // number a quoted subscript.
        subscripts += ",\"" + std::to_string(i) + "\"";
    }
    file += "<Data>deep</Data>";
    for (int i = 0; i < levels; ++i)
        file += "</Node>";
    file += "</Node></Global></Export>";
    pugi::xml_document doc;
    ASSERT_TRUE(XmlParseDocument(file, doc));
    server.Answer("$J", "7");
    ASSERT_TRUE(XmlImportGlobal(xml, XmlExportRoot(doc).child("Global")));
    // The four requests are $J, the clearing kill, a single set and the swap, since only the
    // deepest node has data. The set is therefore at index 2, and the assertion keeps that index
    // in range.
    ASSERT_EQ(server.sent.size(), 4u);
    EXPECT_EQ(server.sent[2], "set ^CacheTempXmlImport(7" + subscripts + ")=deep");
}

TEST_F(XmlContentTest, RoutinesTravelWithTheirLanguageAtItsOwnNode) {
    AnswerRoutine(server, "Two", "60000,1");
    pugi::xml_document doc;
    TXmlElement root = XmlNewExportDocument(doc, "1", "Ostravine");
    TXmlElement e = XmlAddTopElement(root, "Routine");
    ASSERT_TRUE(XmlExportRoutine(xml, e, "Two.MAC"));
    // The code lines are joined by a line feed with none after the last, and the CDATA end inside
    // the first line comes back whole.
    EXPECT_EQ(XmlCDataText(e), " w \"a]]>b\"\n q");
    const std::string exported = server.transcript;
    EXPECT_NE(exported.find("r $G(^rMAC(\"Two\",\"LANG\"),0)"), std::string::npos) << exported;

    server.transcript.clear();
    // The export read the language as 0, so a 9 in the import's requests can only come from this
    // attribute.
    XmlSetAttribute(e, "languagemode", "9");
    XmlAddClosingLine(e);
    TXmlLog log{"first", "Importing Two"};
    ASSERT_TRUE(XmlImportRoutine(xml, e, &log));
    // The result takes the place of the log's last line, the progress message, and leaves the
    // lines before it alone.
    EXPECT_EQ(log, (TXmlLog{"first", "Imported routine: Two.MAC"}));
    test::ExpectGolden("routine_import.transcript", server.transcript);
}

TEST_F(XmlContentTest, PicturesTravelAsHexLines) {
    for (int size : {0, 1, 39, 40, 41, 200}) {
        SCOPED_TRACE(size);
        std::string bytes;
        // The bytes run down from 255, so even the shortest picture with content starts at FF, a
        // negative value where char is signed; hex digits made from a sign-extended byte would
        // show up here.
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>(255 - i);
        pugi::xml_document doc;
        TXmlElement e = XmlAddTopElement(XmlNewExportDocument(doc, "8"), "Image");
        ASSERT_TRUE(XmlExportImage(e, "p", &bytes));
        // Parsing the saved bytes into a second document takes the picture through the file's text
        // and not just through the tree in memory.
        pugi::xml_document read;
        ASSERT_TRUE(XmlParseDocument(XmlSaveDocument(doc), read));
        std::string name, back;
        ASSERT_TRUE(XmlImportImage(XmlExportRoot(read).child("Image"), name, &back));
        EXPECT_EQ(name, "p");
        EXPECT_EQ(back, bytes);
    }
}

TEST_F(XmlContentTest, AProjectClassMissingFromTheModelsEndsTheWriting) {
    TTarvelProject p("P", TProjectStorageMode::Global);
    p.Classes.Add().Name = "User.Missing";
    // The icon is there only to show where the writing ends: classes come before icons, so a
    // failed class must leave no Icon element.
    p.Icons.Add().Name = "after";
    pugi::xml_document doc;
    TXmlElement root = XmlNewExportDocument(doc, "8");
    std::string error;
    EXPECT_FALSE(XmlExportProjectItems(xml, root, p, {}, nullptr, &error));
    EXPECT_EQ(error, "Class 'User.Missing' not found!");
    // A missing child comes back as an empty handle, which tests as false.
    EXPECT_FALSE(root.child("Icon"));
}

} // namespace
} // namespace fenrik
