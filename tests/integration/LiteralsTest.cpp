// Values from files, users and the server with the bytes a literal cannot carry raw (CR, LF, NUL,
// byte 255, quotes) go through each way the program puts a value into server text and come back
// equal from the emulator.

#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "emulator/Emulator.h"
#include "projects/Project.h"
#include "serverlink/Blob.h"
#include "serverlink/CacheCSP.h"
#include "serverlink/Connection.h"
#include "serverlink/RoutineStore.h"
#include "serverlink/ServerText.h"
#include "sources/GlobalViewer.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace fenrik;

namespace {

namespace fs = std::filesystem;

// The values are built once and shared by the whole run. Those holding a NUL are given an explicit
// length, because a std::string made from a bare literal stops at the first NUL: "before\0after"
// would be cut to "before", while length 12 keeps the NUL and the five letters after it.
const std::vector<std::string>& Values() {
    static const std::vector<std::string> values = {
        "line one\rline two",
        "line one\nline two",
        std::string("before\0after", 12),
        "\xFF\xFFme",
        std::string("\"quoted\"\r\n\0\xFF\"", 14),
    };
    return values;
}

// Makes a value printable for failure messages and traces. The number after \x is decimal, so CR
// appears as \x13 and byte 255 as \x255. The loop variable must stay unsigned: a signed char would
// turn byte 255 into -1.
std::string Shown(const std::string& value) {
    std::string out;
    for (unsigned char c : value)
        out += c < 32 || c > 126 ? "\\x" + std::to_string(c) : std::string(1, static_cast<char>(c));
    return out;
}

// GoogleTest builds a new fixture for each test, so every test has its own emulator, connection
// and directory, and globals set by one test are not met by another.
class Literals : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureCoreApplication();
        emu::EmulatorOptions o;
        // The emulator's files live in the temporary directory, which lets the CSP test open the
        // written page straight from disk.
        o.filesRoot = dir.path().toStdString();
        emulator = std::make_unique<emu::Emulator>(o);
        emulator->Start();
        cc.SetHost("127.0.0.1");
        // The port is asked from the emulator, so Start has to come first.
        cc.SetServerPort(emulator->Port());
        cc.SetNameSpace("USER");
        cc.SetTimeOutMilliseconds(60000);
        cc.SetActive(true);
    }

    // Sends every value through roundTrip, which answers what came back from the server.
    void EachValue(const char* builder, const std::function<std::string(const std::string&)>& roundTrip) {
        for (const std::string& v : Values()) {
            SCOPED_TRACE(std::string(builder) + ": " + Shown(v));
            // An exception is turned into a failure of this one value, and the loop goes on with
            // the rest.
            try {
                EXPECT_EQ(Shown(roundTrip(v)), Shown(v));
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }

    // Members are destroyed in reverse order: the connection goes first, then the emulator, and
    // the directory holding its files last.
    QTemporaryDir dir;
    std::unique_ptr<emu::Emulator> emulator;
    TMConnect cc;
};

TEST_F(Literals, ValuesAndReferencesAsLiterals) {
    EachValue("value literal", [&](const std::string& v) { return cc.GetValue(ServerValueLiteral(v)); });
    EachValue("reference literal", [&](const std::string& v) {
        // The kill clears the node of the previous value, so $d can find just the one set here. It
        // answers 1 for a node that has data and no descendants.
        cc.Execute("k ^LiteralTest s ^LiteralTest(" + ServerValueLiteral(v) + ")=1");
        return cc.GetValue("$d(@" + ReferenceLiteral("^LiteralTest", v) + ")") == "1" ? v
                                                                                      : std::string("(none)");
    });
}

TEST_F(Literals, RoutineLinesAndGlobalViewerSubscripts) {
    EachValue("routine line", [&](const std::string& v) {
        // A routine line cannot hold a line end; the other bytes it can.
        std::string line = " ;";
        for (char ch : v)
            if (ch != '\r' && ch != '\n')
                line += ch;
        TRoutineStore store(cc, 5);
        store.Write("LitTest.MAC", {"LitTest ;", line});
        // Exactly two lines must come back; another count means that a byte in the value split or
        // dropped a line.
        const std::vector<std::string> back = store.Read("LitTest.MAC");
        if (back.size() != 2)
            return std::string("(lines lost)");
        // The comparison is made here on the filtered line, and the untouched value is returned so
        // that EachValue's own check passes. EXPECT is used because ASSERT's bare return does not
        // compile in a lambda returning a string.
        EXPECT_EQ(Shown(back[1]), Shown(line));
        return v;
    });
    // Subscripts come from the server: each batch, expansion and continuation asks with them.
    EachValue("global viewer", [&](const std::string& v) {
        const std::string s = ServerValueLiteral(v);
        // Builds two top-level nodes, v and v followed by "~", and one child v under the first. As
        // v is a prefix of the other subscript it sorts first, so Children[0] is the node for v.
        cc.Execute("k ^LiteralTest s ^LiteralTest(" + s + ")=" + s + ",^LiteralTest(" + s + "," + s +
                   ")=" + s + ",^LiteralTest(" + s + "_\"~\")=2");
        TGlobalViewer viewer(cc);
        viewer.FetchTimes = 0;
        if (viewer.Open("^LiteralTest") != TGlobalViewer::TOpenResult::Opened || !viewer.Root() ||
            viewer.Root()->Children.size() != 2)
            return std::string("(no first batch)");
        TGlobalNode* first = viewer.Root()->Children[0].get();
        std::string value;
        EXPECT_TRUE(viewer.NodeValue(*first, value));
        EXPECT_EQ(Shown(value), Shown(v));
        // Continuing from the second child must answer the node v + "~" with value 2. The pointer
        // first is used again below, so Continue has to leave that node alive.
        const TGlobalNode* next = viewer.Continue(viewer.Root()->Children[1].get());
        EXPECT_TRUE(next && next->Subscript == v + "~" && viewer.NodeValue(*next, value) && value == "2");
        viewer.FetchTimes = 40;
        viewer.Expand(first);
        if (first->Children.size() != 1 || !viewer.NodeValue(*first->Children[0], value))
            return std::string("(no child)");
        return first->Children[0]->Subscript == v ? value : std::string("(wrong subscript)");
    });
}

TEST_F(Literals, BlobNamesAndBytes) {
    EachValue("named BLOB", [&](const std::string& v) {
        TBlobTransfer blobs(cc);
        QBuffer out;
        // setData has no effect on an open QBuffer, so it comes before open. The size is passed
        // explicitly to keep bytes after a NUL.
        out.setData(v.data(), static_cast<qsizetype>(v.size()));
        out.open(QIODevice::ReadOnly);
        WriteNamedBlob(blobs, "Shop." + v, out);
        QBuffer back;
        back.open(QIODevice::ReadWrite);
        ReadNamedBlob(blobs, "Shop." + v, back);
        return back.data().toStdString();
    });
}

TEST_F(Literals, CspFileText) {
    const fs::path page = fs::path(dir.path().toStdString()) / "csp" / "app" / "page.csp";
    fs::create_directories(page.parent_path());
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the server is asked about the page.
    std::ofstream(page) << "old";
    const std::string fileName = TCacheCSP::GetFileNameByUrl(cc, "/csp/app/page.csp");
    EachValue("CSP file", [&](const std::string& v) {
        std::string error;
        if (!TCacheCSP::WriteFile(cc, fileName, v, &error))
            throw std::runtime_error(error);
        // Read from disk rather than through the server, and in binary mode so that no line end is
        // translated.
        std::ifstream in(page, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    });
}

TEST_F(Literals, ProjectSettingsTablesAndPicturesInBothModes) {
    for (TProjectStorageMode mode : {TProjectStorageMode::Global, TProjectStorageMode::ServerClass}) {
        SCOPED_TRACE(mode == TProjectStorageMode::Global ? "global" : "class");
        EachValue("project", [&](const std::string& v) {
            {
                TTarvelProject p("Shop", mode);
                p.SetConnection(&cc);
                p.OldName = "Shop";
                p.Title = v;
                p.HelpFile = v;
                TStringTableItem& table = p.StringTables.Add();
                table.Locale = "ru";
                table.Strings.Add("Greeting=" + v);
                p.FindOrAddImageItem("logo" + v).Stream = v;
                p.Save(true);
            }
            TTarvelProject back("Shop", mode);
            back.SetConnection(&cc);
            back.Load();
            EXPECT_EQ(Shown(back.HelpFile), Shown(v));
            EXPECT_EQ(back.StringTables.Count(), 1);
            // The count is checked again so that item 0 is not read from an empty table; the
            // remaining checks still run.
            if (back.StringTables.Count() == 1) {
                EXPECT_EQ(Shown(back.StringTables.GetItem(0).Strings.Lines.front()), Shown("Greeting=" + v));
            }
            EXPECT_EQ(back.Images.Count(), 1);
            if (back.Images.Count() == 1) {
                EXPECT_EQ(Shown(back.Images.GetItem(0).Name), Shown("logo" + v));
                EXPECT_EQ(Shown(back.Images.GetItem(0).Stream), Shown(v));
            }
            // Removes the project before the next value, whose checks expect exactly one table and
            // one image.
            TTarvelProject::Delete(cc, "Shop", mode, 5);
            return back.Title;
        });
    }
}

TEST_F(Literals, ClassDescriptionsAndCodeThroughBothSaves) {
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "full save" : "form-class save");
        EachValue("class", [&](const std::string& v) {
            {
                TCacheClass c;
                // Nothing deletes App.Values between rounds, so later saves meet the class stored
                // earlier and must replace its descriptions.
                c.SetClassName("App.Values");
                c.FullyLoaded = true;
                c.Modified = true;
                c.Description = v;
                TCacheProperty& p = c.AddProperty("Note");
                p.Type = "%String";
                p.Description = v;
                // A code line cannot hold a line end; the other bytes it can.
                std::string line = " s x=1 ;";
                for (char ch : v)
                    if (ch != '\r' && ch != '\n')
                        line += ch;
                c.AddMethod("Run").Code = {line};
                full ? classmodel::TClassServer(cc, c).Save() : classmodel::TClassServer(cc, c).SaveForm();
            }
            TCacheClass back;
            back.SetClassName("App.Values");
            classmodel::TClassServer(cc, back).Load(false);
            const TCacheProperty* p = back.FindProperty("Note");
            // The pointer is tested first, so a property missing after the load is a failed check
            // and not a crash.
            EXPECT_TRUE(p && p->Description == v);
            const TCacheMethod* m = back.FindMethod("Run");
            EXPECT_TRUE(m && !m->Code.empty() && m->Code.front().starts_with(" s x=1 ;"));
            return back.Description;
        });
    }
}

} // namespace
