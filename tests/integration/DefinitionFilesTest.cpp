// Class and form definition files between two namespaces of one emulator, over real connections and
// through the commands: a class's dictionary entry travels whole; a form's design and report travel
// byte for byte under the importing server's own numbers; a damaged form file changes nothing.

#include "classeditor/CdlImport.h"
#include "classeditor/ClassCommands.h"
#include "classmodel/CacheClass.h"
#include "commands/CompileHostFixture.h"
#include "commands/DefinitionCommands.h"
#include "emulator/Emulator.h"
#include "emulator/Interpreter.h"
#include "serverlink/Blob.h"
#include "serverlink/Connection.h"
#include "serverlink/ListCodec.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <sstream>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// One namespace's window: the class explorer and the commands over the connection.
struct Side {
    // The body runs after every member is built, so the commands, which need the host wired to its
    // connection and explorer, are made here and held by pointer. The host keeps the addresses of
    // the connection and of this object's own explorer: the connection must outlive the Side, and
    // a Side must stay where it was made.
    explicit Side(TMConnect& connection) {
        host.server = &connection;
        host.explorer = &explorer;
        TDefinitionPlaces places;
        places.Connection = [&connection] { return &connection; };
        commands = std::make_unique<TDefinitionCommands>(host, cdl, std::move(places));
    }
    // Declaration order matters: the explorer takes the host, the class commands take both, and
    // the importer takes all three.
    CompileHost host;
    TClassExplorer explorer{host};
    TClassCommands classCommands{host, explorer};
    TCdlImport cdl{host, explorer, classCommands};
    std::unique_ptr<TDefinitionCommands> commands;
};

const std::string kDesign = "object DemoForm: TDemoForm\r\n"
                            "  object Report1: CFReport\r\n"
                            "    ReportForm = 'Q\"R'\r\n"
                            "  end\r\n"
                            "end\r\n";
// The last piece is Report1's ReportForm value in kDesign, double quote included, so the two
// constants must change together.
const std::string kReportKey = "User.DemoForm.TRVReport.Q\"R";

// 7 and 256 share no factor, so each run of 256 steps yields every byte value once (i = 37 gives
// 259 % 256 = 3). The 3000 bytes hold each value at least 11 times, zero, CR and LF among them.
std::string AllBytes() {
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
        bytes.push_back(static_cast<char>(i * 7 % 256));
    return bytes;
}

struct DefinitionFiles : ::testing::Test {
    DefinitionFiles() {
        EnsureCoreApplication();
        emu::EmulatorOptions o;
        o.seed = "demo";
        o.namespaces = {"A", "B"};
        server = std::make_unique<emu::Emulator>(o);
        // Started before the connections are opened, since Open asks the emulator for its port.
        server->Start();
        Open(a, "A");
        Open(b, "B");
        sideA = std::make_unique<Side>(a);
        sideB = std::make_unique<Side>(b);
    }

    void Open(TMConnect& c, const std::string& ns) {
        c.SetHost("127.0.0.1");
        c.SetServerPort(server->Port());
        c.SetNameSpace(ns);
        c.SetTimeOutMilliseconds(60000);
        // Comes last, so that the connection opens with the host, port, namespace and time-out set
        // above.
        c.SetActive(true);
    }

    std::string Path(const std::string& name) const { return (dir.path() + "/").toStdString() + name; }

    // Reads the emulator's store directly, past the connections. The result has one line for each
    // node holding a value and is empty when nothing is stored at or below the key, so tests
    // compare it with "" to show absence.
    std::string Dump(const std::string& ns, const std::string& global, const std::string& key) {
        std::ostringstream out;
        DumpNode(server->GetRuntime().store.Copy(ns, global, {emu::SubKey::From(emu::Value(key))}), "", out);
        return out.str();
    }
    // Walks depth first, building the path of subscripts: a value "one" under the numeric
    // subscript 1 prints as "/#1 = [one]". The # keeps a numeric subscript apart from a string one
    // with the same text.
    static void DumpNode(const emu::Node& n, const std::string& at, std::ostringstream& out) {
        if (n.has)
            out << at << " = [" << n.v.s << "]\n";
        for (const auto& [key, kid] : n.kids)
            DumpNode(kid, at + "/" + (key.num ? "#" : "") + key.s, out);
    }

    // The kinds of the namespace's BLOBs, each with how many there are.
    std::map<std::string, int> BlobKinds(const std::string& ns) {
        std::map<std::string, int> kinds;
        const emu::Node all = server->GetRuntime().store.Copy(ns, "BLOB", {});
        // Only numeric subscripts with a value of their own count as BLOBs. The kind is the text
        // before the first '~', or the whole value if there is none. Counting by kind lets tests
        // spot a leftover or lost BLOB without knowing its number.
        for (const auto& [key, kid] : all.kids)
            if (key.num && kid.has)
                ++kinds[kid.v.s.substr(0, kid.v.s.find('~'))];
        return kinds;
    }

    // The length is passed along, so zero bytes in the content survive. A failed ASSERT leaves
    // only this helper, not the calling test.
    static void WriteNamed(TMConnect& cc, const std::string& name, const std::string& bytes) {
        QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
        QBuffer in(&data);
        in.open(QIODevice::ReadOnly);
        TBlobTransfer blobs(cc);
        ASSERT_GT(WriteNamedBlob(blobs, name, in), 0);
    }
    // The "(none)" result tells a name without a BLOB from a BLOB that is empty.
    static std::string ReadNamed(TMConnect& cc, const std::string& name) {
        const auto n = NamedBlobNumber(cc, name);
        if (!n)
            return "(none)";
        QByteArray data;
        QBuffer out(&data);
        out.open(QIODevice::ReadWrite);
        TBlobTransfer(cc).ReadPlainBlob(static_cast<int>(*n), out);
        return std::string(data.constData(), static_cast<std::size_t>(data.size()));
    }
    static std::string FileBytes(const std::string& path) {
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::ReadOnly))
            return "(missing)";
        return f.readAll().toStdString();
    }
    // The file is closed when f goes out of scope, so its bytes are written out before an import
    // opens it.
    void WriteFile(const std::string& path, const std::string& bytes) const {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    // A's demo form with a design BLOB and a report, its design naming the report; B's form with an
    // older design BLOB.
    void FormsWithDesigns() {
        WriteNamed(a, "User.DemoForm", kDesign);
        WriteNamed(a, kReportKey, AllBytes());
        WriteNamed(b, "User.DemoForm", "old design");
        Side& s = *sideA;
        s.host.startClass = "User.DemoForm";
        s.explorer.InitClassModel();
        s.explorer.LoadClass("User.DemoForm", false);
        TCacheClass* cls = s.explorer.FindRegisteredClass("User.DemoForm");
        ASSERT_NE(cls, nullptr);
        // Changes only the class loaded in memory; it must match the design BLOB written for A
        // above.
        cls->Design = kDesign;
    }

    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    std::unique_ptr<emu::Emulator> server;
    TMConnect a, b;
    // Members are destroyed in reverse order: the sides go first, then the connections they point
    // to, then the emulator.
    std::unique_ptr<Side> sideA, sideB;
};

TEST_F(DefinitionFiles, AClassEntryTravelsWhole) {
    // With B's entry removed, whatever the import leaves there came from the file.
    b.Execute("k ^oddDEF(\"User.Person\")");
    const auto blobsBefore = BlobKinds("B");
    const std::string file = Path("User.Person.scf");
    sideA->commands->ExportDefinitionFile(file, "User.Person", false);
    sideB->commands->ImportDefinitionFile(file);

    // Keeps the next comparison from passing on two empty dumps.
    EXPECT_NE(Dump("A", "oddDEF", "User.Person"), "");
    EXPECT_EQ(Dump("B", "oddDEF", "User.Person"), Dump("A", "oddDEF", "User.Person"));
    const TCacheClass* cls = sideB->explorer.FindRegisteredClass("User.Person");
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->FullyLoaded); // read from B when its node was selected
    EXPECT_EQ(BlobKinds("B"), blobsBefore);
    EXPECT_EQ(BlobKinds("A").count("EXIMBLOB"), 0u);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DefinitionFiles, AFileListingNoClassEntryRegistersNothing) {
    a.Execute("s ^Zx(1)=\"one\"");
    TDefinitionTransfer transfer(a);
    const int carrier = transfer.CreateCarrier();
    ASSERT_EQ(a.GetValue("$$ExportToBLOB^%ZADOZAD(" + std::to_string(carrier) + ",\"^Zx\")"), "1");
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::ReadWrite);
    transfer.ReadCarrier(carrier, out);
    // The exported bytes are already in the local buffer, so the carrier can go.
    transfer.DeleteCarrier(carrier);
    const std::string file = Path("nothing.scf");
    WriteFile(file, bytes.toStdString());

    const std::size_t classes = sideB->explorer.LoadedClassNames().size();
    sideB->commands->ImportDefinitionFile(file);
    EXPECT_EQ(sideB->explorer.LoadedClassNames().size(), classes);
    EXPECT_EQ(sideB->explorer.ClassTree().RootCount(), 0);
    // The file does carry ^Zx, yet without a class entry none of its data may reach B.
    EXPECT_EQ(Dump("B", "Zx", "1"), "");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DefinitionFiles, AFormTravelsWithItsDesignAndReportUnderNewNumbers) {
    FormsWithDesigns();
    const std::string file = Path("User.DemoForm.sff");
    sideA->commands->ExportDefinitionFile(file, "User.DemoForm", true);
    // B's numbers differ from A's.
    TBlobTransfer(b).CreateBlob("Spacer");
    TBlobTransfer(b).CreateBlob("Spacer");
    // Taken after the spacers are made. Only the report adds to the counts: the new design
    // replaces the old one, so User.DemoForm stays at 1.
    std::map<std::string, int> expected = BlobKinds("B");
    ++expected[kReportKey];
    sideB->commands->ImportDefinitionFile(file);
    EXPECT_TRUE(dialogs.shown.empty());

    EXPECT_EQ(ReadNamed(b, "User.DemoForm"), kDesign);
    EXPECT_EQ(ReadNamed(b, kReportKey), AllBytes());
    EXPECT_NE(NamedBlobNumber(b, kReportKey), NamedBlobNumber(a, kReportKey));
    EXPECT_EQ(Dump("B", "oddDEF", "User.DemoForm"), Dump("A", "oddDEF", "User.DemoForm"));
    // The older design is gone, the carriers too.
    EXPECT_EQ(BlobKinds("B"), expected);
    EXPECT_EQ(expected["User.DemoForm"], 1);
    const auto& forms = sideB->explorer.Classes().FormClassNames;
    EXPECT_NE(std::find(forms.begin(), forms.end(), "User.DemoForm"), forms.end());
}

// Cut after the report's index, before its BLOB: the routine still lists what is left, and the
// report's restore fails after the design's succeeded.
TEST_F(DefinitionFiles, ADamagedFormFileLeavesTheClassAndDesignAsTheyWere) {
    FormsWithDesigns();
    const std::string file = Path("User.DemoForm.sff");
    sideA->commands->ExportDefinitionFile(file, "User.DemoForm", true);
    // The file is a list whose items are lists themselves, each with its record kind first. Items
    // count from 1.
    TCacheList records;
    records.SetText(FileBytes(file));
    int lastReference = 0;
    for (int i = 1; i <= records.Count(); ++i) {
        TCacheList record;
        record.SetText(records.GetItem(i));
        if (record.GetItem(1) == "R")
            lastReference = i;
    }
    ASSERT_GT(lastReference, 1);
    std::string cut;
    // Each kept record is encoded again as a list item, so the cut file still reads as a
    // well-formed list. Were the last "R" record 5, records 1 to 4 would stay.
    for (int i = 1; i < lastReference; ++i)
        cut += TCacheList::EncodeString(records.GetItem(i));

    // Makes B's entry differ from A's, so an import that overwrote it would show in the dump.
    b.Execute("s ^oddDEF(\"User.DemoForm\",\"Description\")=\"B's own\"");
    const std::string classBefore = Dump("B", "oddDEF", "User.DemoForm");
    const auto blobsBefore = BlobKinds("B");
    const struct {
        std::string bytes;
        std::size_t messages; // the cut file's failure is shown; the unreadable one lists nothing
    } cases[] = {{cut, 1}, {"not a list at all", 0}};
    for (const auto& c : cases) {
        WriteFile(file, c.bytes);
        // Cleared for each case, so the count below covers this import alone.
        dialogs.shown.clear();
        sideB->commands->ImportDefinitionFile(file);
        EXPECT_EQ(dialogs.shown.size(), c.messages);
        EXPECT_EQ(Dump("B", "oddDEF", "User.DemoForm"), classBefore);
        EXPECT_EQ(ReadNamed(b, "User.DemoForm"), "old design");
        EXPECT_EQ(ReadNamed(b, kReportKey), "(none)");
        // Equal counts mean that neither a carrier nor the design restored before the failure
        // stays behind.
        EXPECT_EQ(BlobKinds("B"), blobsBefore);
    }
}

} // namespace
