// Server content through the XML export file between two namespaces of one emulator, over real
// connections: a routine, a global and a CSP file exported from A, written to bytes, parsed and
// imported into B; and the export routine's BLOBs carrying subtrees from A to B.

#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "classmodel/EveryKind.h"
#include "emulator/Emulator.h"
#include "emulator/Interpreter.h"
#include "integration/SameModel.h"
#include "projects/XmlClass.h"
#include "projects/XmlContent.h"
#include "projects/XmlLosses.h"
#include "serverlink/Blob.h"
#include "serverlink/CacheCSP.h"
#include "serverlink/Connection.h"
#include "serverlink/ListCodec.h"
#include "serverlink/RoutineStore.h"
#include "support/FakeServer.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace fenrik;

namespace {

namespace fs = std::filesystem;

struct XmlExchange : ::testing::Test {
    XmlExchange() {
        test::EnsureCoreApplication();
        emu::EmulatorOptions o;
        o.seed = "demo";
        o.namespaces = {"A", "B"};
        o.filesRoot = files.path().toStdString();
        server = std::make_unique<emu::Emulator>(o);
        server->Start();
        Open(a, "A");
        Open(b, "B");
    }

    void Open(TMConnect& c, const std::string& ns) {
        c.SetHost("127.0.0.1");
        c.SetServerPort(server->Port());
        c.SetNameSpace(ns);
        c.SetTimeOutMilliseconds(60000);
        c.SetActive(true);
    }

    // A subtree as text, one line per node with data, so two can be compared.
    std::string Dump(const std::string& ns, const std::string& global, const emu::Path& path = {}) {
        std::ostringstream out;
        const emu::Node tree = server->GetRuntime().store.Copy(ns, global, path);
        DumpNode(tree, "", out);
        return out.str();
    }
    static void DumpNode(const emu::Node& n, const std::string& at, std::ostringstream& out) {
        if (n.has)
            out << at << " = [" << n.v.s << "]\n";
        for (const auto& [key, kid] : n.kids)
            DumpNode(kid, at + "/" + (key.num ? "#" : "") + key.s, out);
    }

    // Builds a one-element document with the writer, saves it to bytes and parses them again.
    template <typename Fill> TXmlElement RoundTrip(const char* kind, Fill&& fill) {
        pugi::xml_document doc;
        TXmlElement root = XmlNewExportDocument(doc, "8", "Ostravine");
        TXmlElement e = XmlAddTopElement(root, kind);
        fill(e);
        XmlAddClosingLine(e);
        bytes = XmlSaveDocument(doc);
        EXPECT_TRUE(XmlParseDocument(bytes, parsed));
        return XmlExportRoot(parsed).child(kind);
    }

    QTemporaryDir files;
    std::unique_ptr<emu::Emulator> server;
    TMConnect a, b;
    std::string bytes;
    pugi::xml_document parsed;
};

std::unique_ptr<TCacheClass> Load(TMConnect& cc, const std::string& name, bool form) {
    auto c = std::make_unique<TCacheClass>();
    c->SetClassName(name);
    c->HasDesign = form;
    classmodel::TClassServer(cc, *c).Load(false);
    return c;
}

// The demo form with its design, the demo persistent class and a class with a member of every
// kind, written from A into one file, read back and saved into B (which holds none of them): each
// read class is A's but for the file's documented losses, and B gives back what was saved.
TEST_F(XmlExchange, ClassesTravelThroughTheFileBetweenNamespaces) {
    {
        TCacheClass every;
        test::FillEveryKind(every);
        every.System = false;
        ASSERT_TRUE(classmodel::TClassServer(a, every).Save());
    }
    const struct {
        const char* name;
        bool form;
    } classes[] = {{"User.DemoForm", true}, {"User.Person", false}, {"User.Every", false}};
    for (const auto& c : classes) {
        TCacheClass gone;
        gone.SetClassName(c.name);
        if (b.GetValue(std::string("##class(%Dictionary.ClassDefinition).%ExistsId(\"") + c.name + "\")") ==
            "1")
            classmodel::TClassServer(b, gone).DeleteClass(false);
    }
    std::vector<std::unique_ptr<TCacheClass>> fromA;
    pugi::xml_document doc;
    TXmlElement root = XmlNewExportDocument(doc, "1");
    for (const auto& c : classes) {
        fromA.push_back(Load(a, c.name, c.form));
        ASSERT_TRUE(XmlExportClass(XmlAddTopElement(root, "Class"), *fromA.back()));
        XmlAddLineFeed(root);
    }
    ASSERT_FALSE(fromA[0]->Design.empty());
    ASSERT_TRUE(XmlParseDocument(XmlSaveDocument(doc), parsed));
    TXmlElement e = XmlExportRoot(parsed).child("Class");
    for (std::size_t i = 0; i < std::size(classes); ++i, e = e.next_sibling("Class")) {
        SCOPED_TRACE(classes[i].name);
        TCacheClass read;
        TXmlLog log;
        ASSERT_TRUE(XmlImportClass(e, read, &log));
        xmltest::ExpectSameButTheLosses(*fromA[i], read);
        EXPECT_EQ(read.Design, fromA[i]->Design);
        read.Modified = true;
        ASSERT_TRUE(classes[i].form ? classmodel::TClassServer(b, read).SaveForm()
                                    : classmodel::TClassServer(b, read).Save());
        const auto inB = Load(b, classes[i].name, classes[i].form);
        test::ExpectSameModel(read, *inB, classes[i].form ? test::TSave::FormClass : test::TSave::Full);
        EXPECT_EQ(inB->Design, fromA[i]->Design);
    }
}

TEST_F(XmlExchange, ARoutineKeepsItsLinesStampAndLanguage) {
    TRoutineStore(a, 5).Write("ZxRtn.MAC", {"ZxRtn\t; one", " s x=\"a\"", " q"});
    a.Execute("s ^rMAC(\"ZxRtn\",0)=\"60000,100\"");
    std::string error;
    TXmlElement e = RoundTrip("Routine", [&](TXmlElement el) {
        ASSERT_TRUE(XmlExportRoutine({a, 5}, el, "ZxRtn.MAC", &error)) << error;
    });
    ASSERT_TRUE(XmlImportRoutine({b, 5}, e, nullptr, &error)) << error;
    EXPECT_EQ(TRoutineStore(b, 5).Read("ZxRtn.MAC"),
              (std::vector<std::string>{"ZxRtn ; one", " s x=\"a\"", " q"}));
    EXPECT_EQ(b.GetValue("$G(^rMAC(\"ZxRtn\",0))"), "60000,100");
    EXPECT_EQ(b.GetValue("$G(^rMAC(\"ZxRtn\",\"LANG\"))"), "0");

    // Without a timestamp the import's time is taken.
    e.remove_attribute("timestamp");
    TXmlLog log{"Importing..."};
    ASSERT_TRUE(XmlImportRoutine({b, 5}, e, &log, &error)) << error;
    EXPECT_NE(b.GetValue("$G(^rMAC(\"ZxRtn\",0))"), "60000,100");
    EXPECT_FALSE(b.GetValue("$G(^rMAC(\"ZxRtn\",0))").empty());
    EXPECT_EQ(log, TXmlLog{"Imported routine: ZxRtn.MAC"});
}

TEST_F(XmlExchange, AGlobalWithAwkwardSubscriptsAndValuesComesBackWhole) {
    a.Execute(
        "k ^ZxG s ^ZxG=\"top\",^ZxG(\"a\"_$C(9)_\"b\")=\"x\"_$C(13,10)_\"y\",^ZxG(\"q\"\"uote\",1)=\"\","
        "^ZxG(\"q\"\"uote\",1,2)=3,^ZxG(\"deep\",\"er\",\"est\")=\"<&>\",^ZxG(-1.5)=\"n\"");
    b.Execute("k ^ZxG s ^ZxG(\"stale\")=1");
    std::string error;
    const TXmlElement e = RoundTrip("Global", [&](TXmlElement el) {
        ASSERT_TRUE(XmlExportGlobal({a, 5}, el, "^ZxG", &error)) << error;
    });
    EXPECT_EQ(XmlGetGlobalName(e), "^ZxG");
    ASSERT_TRUE(XmlImportGlobal({b, 5}, e, &error)) << error;
    EXPECT_EQ(Dump("B", "ZxG"), Dump("A", "ZxG"));
    EXPECT_NE(Dump("A", "ZxG").find("/deep/er/est"), std::string::npos);
    EXPECT_EQ(b.GetValue("$D(^CacheTempXmlImport)"), "0") << "the scratch global is gone";

    // A single node with subscripts goes back under the same node.
    const TXmlElement node = RoundTrip("Global", [&](TXmlElement el) {
        ASSERT_TRUE(XmlExportGlobal({a, 5}, el, "^ZxG(\"q\"\"uote\")", &error)) << error;
    });
    b.Execute("k ^ZxG");
    ASSERT_TRUE(XmlImportGlobal({b, 5}, node, &error)) << error;
    const emu::Path quote{emu::SubKey::From(emu::Value("q\"uote"))};
    EXPECT_EQ(Dump("B", "ZxG", quote), Dump("A", "ZxG", quote));
    EXPECT_EQ(b.GetValue("$G(^ZxG(\"q\"\"uote\",1,2))"), "3");
    EXPECT_EQ(b.GetValue("$D(^ZxG(\"q\"\"uote\",1))"), "11");
    EXPECT_EQ(b.GetValue("$D(^ZxG(\"deep\"))"), "0");
}

TEST_F(XmlExchange, ACspFileComesBackByteForByte) {
    const fs::path folder = fs::path(files.path().toStdString()) / "csp" / "b";
    fs::create_directories(folder);
    const std::string text = "<html>\r\n<p class=\"x\">it's ]]> here</p>\r\n\r\n</html>\r\n";
    std::ofstream(folder / "page.csp", std::ios::binary) << text;
    std::ofstream(folder / "other.csp", std::ios::binary) << "old\r\n";
    std::string error;
    const std::string fileName = TCacheCSP::GetFileNameByUrl(a, "/csp/b/page.csp");
    ASSERT_FALSE(fileName.empty());
    TXmlElement e = RoundTrip("CSP", [&](TXmlElement el) {
        ASSERT_TRUE(XmlExportCSP({a, 5}, el, "/csp/b/page.csp", fileName, &error)) << error;
    });
    // The same element written over another page of B.
    e.attribute("name").set_value("/csp/b/other.csp");
    ASSERT_TRUE(XmlImportCSP({b, 5}, e, &error)) << error;
    std::ifstream in(folder / "other.csp", std::ios::binary);
    std::ostringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), text);
    // Nothing of the write is left beside the pages.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);

    e.attribute("name").set_value("/csp/../b/other.csp");
    EXPECT_FALSE(XmlImportCSP({b, 5}, e, &error));
}

// The export routine through the real connection: two references into one BLOB, listed, carried
// as bytes to B and restored there, into a global and into a local; a cut BLOB restores nothing.
TEST_F(XmlExchange, TheExportRoutineCarriesSubtreesBetweenNamespaces) {
    TBlobTransfer blobsA(a), blobsB(b);
    const int named = blobsA.CreateBlob("F");
    ASSERT_GT(named, 0);
    const int n = blobsA.CreateBlob("Export");
    const std::string person = "^oddDEF(\"User.Person\")";
    const std::string index = "^BLOB(\"F\")";
    auto call = [](TMConnect& c, const std::string& label, int blob, const std::string& args) {
        return c.GetValue("$$" + label + "^%ZADOZAD(" + std::to_string(blob) + args + ")");
    };
    EXPECT_EQ(call(a, "ExportToBLOB", n, ",\"^oddDEF(\"\"User.Person\"\")\""), "1");
    EXPECT_EQ(call(a, "ExportToBLOB", n, ",\"^BLOB(\"\"F\"\")\""), "1");
    EXPECT_EQ(call(a, "ExportToBLOB", n, ",\"^X) k ^Y\""), "0");
    TCacheList listed;
    listed.SetText(call(a, "ListBLOB", n, ""));
    ASSERT_EQ(listed.Count(), 2);
    EXPECT_EQ(listed.GetItem(1), person);
    EXPECT_EQ(listed.GetItem(2), index);

    QByteArray data;
    QBuffer out(&data);
    out.open(QIODevice::WriteOnly);
    ASSERT_EQ(blobsA.ReadPlainBlob(n, out), n);
    out.close();

    auto upload = [&](const QByteArray& bytes) {
        const int m = blobsB.CreateBlob("Import");
        QByteArray copy = bytes;
        QBuffer in(&copy);
        in.open(QIODevice::ReadOnly);
        EXPECT_EQ(blobsB.WriteBlobData(m, in), m);
        return m;
    };
    const int m = upload(data);
    b.Execute("k ^oddDEF(\"User.Person\")");
    ASSERT_NE(Dump("A", "oddDEF", {emu::SubKey::From(emu::Value("User.Person"))}), "");
    EXPECT_EQ(call(b, "ImportFromBLOB", m, ",\"^oddDEF(\"\"User.Person\"\")\""), "1");
    EXPECT_EQ(Dump("B", "oddDEF", {emu::SubKey::From(emu::Value("User.Person"))}),
              Dump("A", "oddDEF", {emu::SubKey::From(emu::Value("User.Person"))}));
    EXPECT_EQ(call(b, "ImportFromBLOB", m, ",\"^BLOB(\"\"F\"\")\",\"ZxLocal(\"\"F\"\")\""), "1");
    EXPECT_EQ(b.GetValue("$D(ZxLocal(\"F\"," + std::to_string(named) + "))"), "1");
    EXPECT_EQ(call(b, "ImportFromBLOB", m, ",\"^Nowhere\""), "0");

    // A cut BLOB: nothing restored, the target left as it was.
    b.Execute("s ^oddDEF(\"User.Person\",\"Mark\")=1");
    const int cut = upload(data.left(data.size() - 3));
    EXPECT_EQ(call(b, "ImportFromBLOB", cut, ",\"^oddDEF(\"\"User.Person\"\")\""), "0");
    EXPECT_EQ(b.GetValue("$G(^oddDEF(\"User.Person\",\"Mark\"))"), "1");
}

} // namespace
