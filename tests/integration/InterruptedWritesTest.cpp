// Every writer that takes many requests, stopped at each of its requests in turn against the
// emulator: the link lost before the request reaches the server, lost after the server ran it, or
// the request refused by the server. After each stop the server's copy reads back whole, the old
// one or the new one and never a mix, a writer that reported success left the new one, and a
// class's edit lock is free again.

#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "emulator/Emulator.h"
#include "projects/Project.h"
#include "serverlink/Blob.h"
#include "serverlink/CacheCSP.h"
#include "serverlink/Connection.h"
#include "support/FakeServer.h"
#include "support/FaultProxy.h"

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

enum class Fault {
    DropBeforeServer, // the link goes before the request reaches the server
    DropAfterServer,  // the server runs the request; the link goes as its answer comes back
    ServerError,      // the server seems to answer the request with an error; the link stays
};

const char* FaultName(Fault fault) {
    switch (fault) {
    case Fault::DropBeforeServer:
        return "LinkLostBeforeTheServer";
    case Fault::DropAfterServer:
        return "LinkLostAfterTheServer";
    case Fault::ServerError:
        return "ServerError";
    }
    return "Unknown";
}

// Test names carry the fault's name, not its bytes.
[[maybe_unused]] void PrintTo(Fault fault, std::ostream* os) {
    *os << FaultName(fault);
}

// Makes the kth request from now fail.
void FailRequest(test::FaultProxy& proxy, int k, Fault fault) {
    switch (fault) {
    case Fault::DropBeforeServer:
        proxy.DropRequest({}, k);
        break;
    case Fault::DropAfterServer:
        proxy.CutReply(1, {}, k);
        break;
    case Fault::ServerError:
        proxy.RefuseRequest({}, k);
        break;
    }
}

// One emulator with a proxy in front: the writer talks through the proxy, the reader directly.
struct World {
    explicit World(const emu::EmulatorOptions& options) {
        emulator = std::make_unique<emu::Emulator>(options);
        emulator->Start();
        proxy = std::make_unique<test::FaultProxy>(emulator->Port());
        // A lost link is reported after a wait of a two-hundredth of the time-out; the writer's is
        // short so that a few hundred lost links take seconds, yet long for any one request.
        Open(writer, proxy->Port(), 10000);
        Open(reader, emulator->Port());
    }
    static void Open(TMConnect& c, int port, int timeOutMs = 60000) {
        c.SetHost("127.0.0.1");
        c.SetServerPort(port);
        c.SetNameSpace("USER");
        c.SetTimeOutMilliseconds(timeOutMs);
        c.SetActive(true);
    }
    // Whether another session gets the lock within a few seconds: a lost link's job goes with its
    // locks, but not at once.
    bool LockFree(const std::string& node) {
        TMConnect other;
        Open(other, emulator->Port());
        other.Execute("l +" + node + ":5 s lockfree=$t l:lockfree -" + node);
        return other.GetValue("lockfree") == "1";
    }

    std::unique_ptr<emu::Emulator> emulator;
    std::unique_ptr<test::FaultProxy> proxy;
    TMConnect writer;
    TMConnect reader;
    std::int64_t number = 0; // what the set-up made, for the writer and the reader
    std::string fileName;
};

struct Writer {
    std::function<void(World&)> SetUpOld;
    // On w.writer; true when the writer reports success.
    std::function<bool(World&)> Write;
    // The server's copy, read on w.reader.
    std::function<std::string(World&)> Read;
    // The lock node that must be free after every stop; empty for none.
    std::string LockNode;
};

bool Succeeds(const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Runs the write once whole to count its requests, then stops it at each request with each fault.
void ExpectOldOrNew(const emu::EmulatorOptions& options, const Writer& writer, std::vector<Fault> faults) {
    test::EnsureCoreApplication();
    std::string oldCopy, newCopy;
    int requests = 0;
    {
        World w(options);
        writer.SetUpOld(w);
        oldCopy = writer.Read(w);
        const int before = w.proxy->Requests();
        ASSERT_TRUE(writer.Write(w));
        requests = w.proxy->Requests() - before;
        newCopy = writer.Read(w);
    }
    ASSERT_NE(oldCopy, newCopy) << "the write changes nothing to tell apart";
    ASSERT_GT(requests, 1);
    for (Fault fault : faults)
        for (int k = 1; k <= requests; ++k) {
            SCOPED_TRACE("fault " + std::to_string(static_cast<int>(fault)) + " at request " +
                         std::to_string(k) + " of " + std::to_string(requests));
            World w(options);
            writer.SetUpOld(w);
            FailRequest(*w.proxy, k, fault);
            const bool reported = writer.Write(w);
            ASSERT_TRUE(w.proxy->Struck());
            if (!writer.LockNode.empty()) {
                EXPECT_TRUE(w.LockFree(writer.LockNode));
            }
            // The writer's session ends as the program's would, and its job with every lock it held.
            w.writer.SetActive(false);
            const std::string copy = writer.Read(w);
            EXPECT_TRUE(copy == oldCopy || copy == newCopy) << "the server holds a mix:\n" << copy;
            if (reported) {
                EXPECT_EQ(copy, newCopy) << "success was reported for a write that did not happen";
            }
        }
}

const std::vector<Fault> kEveryFault = {Fault::DropBeforeServer, Fault::DropAfterServer, Fault::ServerError};

// Bytes no literal may carry raw: quotes, line ends, NUL, byte 255.
std::string Bytes(std::size_t size, char seed) {
    std::string b;
    for (std::size_t i = 0; i < size; ++i)
        b += static_cast<char>((i * 7 + static_cast<unsigned char>(seed)) % 256);
    return b + "\"\r\n" + std::string(1, '\0') + "\xFF";
}

std::string ReadBlobBytes(TMConnect& cc, int n) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TBlobTransfer(cc).ReadBlob(n, buffer);
    return buffer.data().toStdString();
}

// ---- BLOBs ---------------------------------------------------------------------------------------

TEST(InterruptedWrites, ABlobHoldsItsOldBytesOrItsNewOnes) {
    const std::string oldBytes = Bytes(6000, 'o'), newBytes = Bytes(5000, 'n');
    Writer w;
    w.SetUpOld = [&](World& world) {
        TBlobTransfer blobs(world.reader);
        world.number = blobs.CreateBlob("Resources");
        QBuffer b;
        b.setData(oldBytes.data(), static_cast<qsizetype>(oldBytes.size()));
        b.open(QIODevice::ReadOnly);
        blobs.WriteBlob(static_cast<int>(world.number), b);
    };
    w.Write = [&](World& world) {
        return Succeeds([&] {
            QBuffer b;
            b.setData(newBytes.data(), static_cast<qsizetype>(newBytes.size()));
            b.open(QIODevice::ReadOnly);
            if (TBlobTransfer(world.writer).WriteBlob(static_cast<int>(world.number), b) < 0)
                throw std::runtime_error("locked");
        });
    };
    w.Read = [](World& world) { return ReadBlobBytes(world.reader, static_cast<int>(world.number)); };
    ExpectOldOrNew({}, w, kEveryFault);
}

TEST(InterruptedWrites, ANamedBlobLeadsToItsOldBytesOrItsNewOnes) {
    const std::string oldBytes = Bytes(4100, 'o'), newBytes = Bytes(2100, 'n');
    auto write = [](TMConnect& cc, const std::string& bytes) {
        QBuffer b;
        b.setData(bytes.data(), static_cast<qsizetype>(bytes.size()));
        b.open(QIODevice::ReadOnly);
        TBlobTransfer blobs(cc);
        WriteNamedBlob(blobs, "Shop.logo.bmp", b);
    };
    Writer w;
    w.SetUpOld = [&](World& world) { write(world.reader, oldBytes); };
    w.Write = [&](World& world) { return Succeeds([&] { write(world.writer, newBytes); }); };
    w.Read = [](World& world) {
        QBuffer b;
        b.open(QIODevice::ReadWrite);
        TBlobTransfer blobs(world.reader);
        ReadNamedBlob(blobs, "Shop.logo.bmp", b);
        return b.data().toStdString();
    };
    ExpectOldOrNew({}, w, kEveryFault);
}

// ---- CSP files -----------------------------------------------------------------------------------

TEST(InterruptedWrites, ACspFileHoldsItsOldTextOrItsNewOne) {
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path page = root / "csp" / "app" / "page.csp";
    emu::EmulatorOptions o;
    o.filesRoot = root.string();
    // Three pieces, the last with every byte a literal cannot carry raw.
    std::string newText;
    while (newText.size() < 2 * TCacheCSP::PieceSize + 100)
        newText += "<p>new line \"quoted\"</p>\r\n";
    newText += std::string("\0\xFF\r\n", 4);
    Writer w;
    w.SetUpOld = [&](World& world) {
        fs::create_directories(page.parent_path());
        std::ofstream(page, std::ios::binary) << "<html>old</html>\r\n";
        world.fileName = TCacheCSP::GetFileNameByUrl(world.reader, "/csp/app/page.csp");
    };
    w.Write = [&](World& world) { return TCacheCSP::WriteFile(world.writer, world.fileName, newText); };
    w.Read = [&](World&) {
        std::ifstream in(page, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    ExpectOldOrNew(o, w, kEveryFault);
}

// ---- projects ------------------------------------------------------------------------------------

std::string ProjectCopy(TMConnect& cc, TProjectStorageMode mode) {
    TTarvelProject p("Shop", mode);
    p.SetConnection(&cc);
    p.Load();
    std::string copy = "title " + p.Title + "\n";
    for (const auto& item : p.Images)
        copy += "image " + item->Name + " " + item->Stream + "\n";
    for (const auto& item : p.Icons)
        copy += "icon " + item->Name + " " + item->Stream + "\n";
    for (const auto& item : p.Routines)
        copy += "routine " + item->Name + "\n";
    return copy;
}

Writer ProjectWriter(TProjectStorageMode mode) {
    auto fill = [](TTarvelProject& p, bool next) {
        p.Name = p.OldName = "Shop";
        p.Title = next ? "Shop, new" : "Shop";
        p.FindOrAddImageItem("logo.bmp").Stream = Bytes(next ? 3000 : 5000, next ? 'n' : 'o');
        if (next)
            p.FindOrAddImageItem("banner.bmp").Stream = Bytes(100, 'b');
        else
            p.FindOrAddImageItem("old.bmp").Stream = Bytes(100, 'x');
        p.FindOrAddIconItem("main.ico").Stream = Bytes(300, next ? 'i' : 'j');
        p.Routines.Add().Name = next ? "Shop2.MAC" : "Shop1.MAC";
    };
    Writer w;
    w.SetUpOld = [=](World& world) {
        TTarvelProject p("Shop", mode);
        p.SetConnection(&world.reader);
        fill(p, false);
        p.Save(true);
    };
    w.Write = [=](World& world) {
        return Succeeds([&] {
            TTarvelProject p("Shop", mode);
            p.SetConnection(&world.writer);
            fill(p, true);
            p.Save(true);
        });
    };
    w.Read = [=](World& world) { return ProjectCopy(world.reader, mode); };
    return w;
}

TEST(InterruptedWrites, AProjectInTheGlobalKeepsItsOldNodesAndPicturesOrTakesTheNewOnes) {
    ExpectOldOrNew({}, ProjectWriter(TProjectStorageMode::Global), kEveryFault);
}

TEST(InterruptedWrites, AProjectThroughTheServerClassKeepsItsOldNodesAndPicturesOrTakesTheNewOnes) {
    ExpectOldOrNew({}, ProjectWriter(TProjectStorageMode::ServerClass), {Fault::DropBeforeServer});
}

// ---- classes -------------------------------------------------------------------------------------

const char kOldDesign[] = "object DesignForm: TDesignForm\r\n  Left = 10\r\n  Caption = 'Orders'\r\nend\r\n";
const char kNewDesign[] =
    "object DesignForm: TDesignForm\r\n  Left = 20\r\n  Caption = 'Orders of the day'\r\n"
    "  object Button1: CButton\r\n    OnClick = Button1Click\r\n  end\r\nend\r\n";

void FillClass(TCacheClass& c, bool next) {
    c.SetClassName("App.Orders");
    c.FullyLoaded = true;
    c.Modified = true;
    c.HasDesign = true;
    c.IsForm = true;
    c.Description = next ? "Orders of the day" : "Orders";
    c.Super = "%Library.TMFormClass";
    c.Design = next ? kNewDesign : kOldDesign;
    TCacheMethod& total = c.AddMethod("Total");
    total.Language = "cache";
    for (int i = 1; i <= (next ? 6 : 9); ++i)
        total.Code.push_back(" s x(" + std::to_string(i) + ")=\"" + (next ? "new" : "old") + "\"");
    if (next) {
        TCacheMethod& click = c.AddMethod("Button1Click");
        click.FormalSpec = "Args:%String";
        click.Code = {" ;Beginning of user code", " q", " ;End of user code"};
        c.AddProperty("Button1").Type = "%TMButton";
    } else {
        c.AddMethod("OldHandler").Code = {" q"};
        c.AddProperty("Count").Type = "%Integer";
    }
}

// What the save writes, as a fresh load reads it.
std::string ClassCopy(TMConnect& cc, const std::string& name) {
    if (cc.GetValue("##class(%Dictionary.ClassDefinition).%ExistsId(\"" + name + "\")") != "1")
        return "no class";
    TCacheClass c;
    c.SetClassName(name);
    c.HasDesign = true;
    classmodel::TClassServer(cc, c).Load(false);
    std::string copy = "description " + c.Description + "\nsuper " + c.Super + "\ndesign " + c.Design + "\n";
    for (const TCacheMethod& m : c.Methods) {
        copy += "method " + m.Name + " (" + m.FormalSpec + ") " + m.Language + "\n";
        for (std::string_view line : m.Code)
            copy.append("  ").append(line).append("\n");
    }
    for (const TCacheProperty& p : c.Properties)
        copy += "property " + p.Name + " " + p.Type + "\n";
    return copy;
}

Writer FormClassWriter() {
    Writer w;
    w.SetUpOld = [](World& world) {
        TCacheClass c;
        FillClass(c, false);
        classmodel::TClassServer(world.reader, c).SaveForm();
        // The program holds its class's lock from the first change on.
        world.writer.Execute("Lock +^oddDEF(\"App.Orders\"):0");
    };
    w.Write = [](World& world) {
        return Succeeds([&] {
            TCacheClass c;
            FillClass(c, true);
            classmodel::TClassServer(world.writer, c).SaveForm();
        });
    };
    w.Read = [](World& world) { return ClassCopy(world.reader, "App.Orders"); };
    w.LockNode = "^oddDEF(\"App.Orders\")";
    return w;
}

emu::EmulatorOptions Unseeded() {
    emu::EmulatorOptions o;
    o.seed = "";
    return o;
}

// One fault per case: a save takes many requests, and every one of them is stopped in turn.
class FormClassSaveStopped : public ::testing::TestWithParam<Fault> {};

TEST_P(FormClassSaveStopped, LeavesTheOldClassOrTheNewOneAndItsLockFree) {
    ExpectOldOrNew(Unseeded(), FormClassWriter(), {GetParam()});
}

INSTANTIATE_TEST_SUITE_P(InterruptedWrites, FormClassSaveStopped,
                         ::testing::Values(Fault::DropBeforeServer, Fault::DropAfterServer,
                                           Fault::ServerError),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                             return std::string(FaultName(info.param));
                         });

TEST(InterruptedWrites, AClassDeleteLeavesTheClassWithItsDesignOrNoClass) {
    emu::EmulatorOptions o;
    o.seed = "";
    const std::string design = Bytes(3000, 'd'), report = Bytes(2500, 'r');
    auto blobName = [](TMConnect& cc, const std::string& name) {
        QBuffer b;
        b.open(QIODevice::ReadWrite);
        TBlobTransfer blobs(cc);
        ReadNamedBlob(blobs, name, b);
        return b.data().toStdString();
    };
    Writer w;
    w.SetUpOld = [&](World& world) {
        TCacheClass c;
        FillClass(c, false);
        classmodel::TClassServer(world.reader, c).SaveForm();
        TBlobTransfer blobs(world.reader);
        for (const auto& [name, bytes] :
             {std::pair{"App.Orders", design}, {"App.Orders.TRVReport.R1", report}}) {
            QBuffer b;
            b.setData(bytes.data(), static_cast<qsizetype>(bytes.size()));
            b.open(QIODevice::ReadOnly);
            WriteNamedBlob(blobs, name, b);
        }
    };
    w.Write = [](World& world) {
        return Succeeds([&] {
            TCacheClass c;
            c.SetClassName("App.Orders");
            c.HasDesign = true;
            classmodel::TClassServer(world.writer, c).DeleteClass(true);
        });
    };
    // A class that is there keeps its design and report; once it is gone what it left is no one's.
    w.Read = [&](World& world) {
        const std::string cls = ClassCopy(world.reader, "App.Orders");
        if (cls == "no class")
            return cls;
        return cls + "design BLOB " + blobName(world.reader, "App.Orders") + "\nreport BLOB " +
               blobName(world.reader, "App.Orders.TRVReport.R1");
    };
    ExpectOldOrNew(o, w, kEveryFault);
}

} // namespace
