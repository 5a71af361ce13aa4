// Class designs ("C"), stored reports ("C.TRVReport.R") and project pictures ("P.X") share the
// name index of ^BLOB, and names of different documents can be spelled alike. Each case stores
// other documents first, then deletes or saves one document: the others' BLOBs read back unchanged,
// and a save whose picture name another document claims is refused with nothing written.

#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "emulator/Emulator.h"
#include "projects/Project.h"
#include "serverlink/Blob.h"
#include "serverlink/Connection.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace fenrik;

namespace {

// The cases here set up clashing documents on an emulated server and compare BLOBs by their text.
// The Put helpers store a document as it may already stand on a server, while SaveProject and
// DeleteClass run the real save and delete code under test. The table test gives each case its own
// emulator and connection, stores the other documents, notes their BLOBs, runs the act and reads
// the BLOBs again. The last test looks at the globals directly after a refused save.
void PutBlob(TMConnect& cc, const std::string& name, const std::string& bytes) {
    QBuffer b;
    b.setData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    b.open(QIODevice::ReadOnly);
    TBlobTransfer blobs(cc);
    WriteNamedBlob(blobs, name, b);
}

// A read that yields no bytes gives "(none)", so the tests can compare a missing BLOB as plain
// text. The texts stored here are never empty, so the marker cannot be mistaken for one of them.
std::string GetBlob(TMConnect& cc, const std::string& name) {
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    TBlobTransfer blobs(cc);
    return ReadNamedBlob(blobs, name, b) > 0 ? b.data().toStdString() : std::string("(none)");
}

// A class on the server with a design kept in the BLOB store and stored reports.
void PutClass(TMConnect& cc, const std::string& name, const std::vector<std::string>& reports = {}) {
    TCacheClass c;
    c.SetClassName(name);
    c.FullyLoaded = true;
    c.Modified = true;
    c.AddMethod("Run").Code = {" q"};
    classmodel::TClassServer(cc, c).SaveForm();
    // The design is stored under the bare class name and each report under a longer name that
    // begins with it. That is why "App.Form" is also the beginning of "App.Form.Sub" and of a
    // picture "App.Form.logo.bmp".
    PutBlob(cc, name, "design of " + name);
    for (const std::string& r : reports)
        PutBlob(cc, name + ".TRVReport." + r, "report " + r + " of " + name);
}

// A project as stored before the names were checked: its node, and its pictures' BLOBs where the
// name has none yet; a name another document already uses is then shared by the two.
void PutProject(TMConnect& cc, const std::string& name, const std::vector<std::string>& pictures) {
    // The name goes into the M commands as a quoted literal without doubling inner quotes, so
    // callers must pass names that hold no quote.
    const std::string n = "\"" + name + "\"";
    cc.Execute("s ^TarvProject(" + n + ")=$lb(\"TRVP\"," + n + ")");
    for (const std::string& p : pictures) {
        cc.Execute("s ^TarvProject(" + n + ",\"Images\",\"" + p + "\")=\"\"");
        // A BLOB already under the name keeps its bytes. With "Shop.Admin" and "logo.bmp" stored
        // first, "Shop" with "Admin.logo.bmp" spells the same "Shop.Admin.logo.bmp", and its text
        // remains "picture logo.bmp of Shop.Admin".
        if (GetBlob(cc, name + "." + p) == "(none)")
            PutBlob(cc, name + "." + p, "picture " + p + " of " + name);
    }
}

void SaveProject(TMConnect& cc, const std::string& name, const std::vector<std::string>& pictures) {
    TTarvelProject p(name, TProjectStorageMode::Global);
    p.SetConnection(&cc);
    p.OldName = name;
    // The "new " texts differ from what PutProject stores, so a save that overwrote another
    // document's picture would show in the comparison.
    for (const std::string& picture : pictures)
        p.FindOrAddImageItem(picture).Stream = "new " + picture;
    p.Save(true);
}

void DeleteClass(TMConnect& cc, const std::string& name) {
    TCacheClass c;
    c.SetClassName(name);
    // The class is not loaded from the server here, so the flag that it has a design is set by
    // hand.
    c.HasDesign = true;
    classmodel::TClassServer(cc, c).DeleteClass(true);
}

// The emulator must be started first, since its port is read here. Activation comes last, once
// host, port, namespace and time limit are set.
void Open(TMConnect& cc, const emu::Emulator& emulator) {
    cc.SetHost("127.0.0.1");
    cc.SetServerPort(emulator.Port());
    cc.SetNameSpace("USER");
    cc.SetTimeOutMilliseconds(60000);
    cc.SetActive(true);
}

// "others" runs first and must leave a readable BLOB under each name in otherBlobs; "act" then
// does the delete or save. "refused" says whether the act must end in a user error.
struct Case {
    const char* name;
    std::function<void(TMConnect&)> others;
    std::vector<std::string> otherBlobs; // the names the others keep BLOBs under
    std::function<void(TMConnect&)> act;
    bool refused;
    // BLOBs of the acting document that must be gone (delete) or written (save); empty: none.
    std::vector<std::string> ownGone;
};

TEST(BlobNames, ADeleteOrSaveTouchesOnlyTheNamesItsDocumentOwns) {
    const Case cases[] = {
        {"deleting a class leaves the classes of its package",
         [](TMConnect& cc) { PutClass(cc, "App.Form.Sub", {"R1"}); },
         {"App.Form.Sub", "App.Form.Sub.TRVReport.R1"},
         [](TMConnect& cc) {
             // The class to delete is stored within the act, after the others' BLOBs were noted,
             // so storing it is also covered by the unchanged check.
             PutClass(cc, "App.Form", {"Main"});
             DeleteClass(cc, "App.Form");
         },
         false,
         {"App.Form", "App.Form.TRVReport.Main"}},
        {"deleting a class leaves the pictures of a project named like it",
         [](TMConnect& cc) { PutProject(cc, "App.Form", {"logo.bmp"}); },
         {"App.Form.logo.bmp"},
         [](TMConnect& cc) {
             PutClass(cc, "App.Form");
             DeleteClass(cc, "App.Form");
         },
         false,
         {"App.Form"}},
        {"deleting a project leaves the design and reports of a class named like it",
         [](TMConnect& cc) { PutClass(cc, "App.Orders", {"R1"}); },
         {"App.Orders", "App.Orders.TRVReport.R1"},
         [](TMConnect& cc) {
             // The picture "TRVReport.R1" spells the class's report name, which is taken, so only
             // "logo.bmp" gets a BLOB of its own. The delete must remove that one and leave the
             // report, though the project lists both.
             PutProject(cc, "App.Orders", {"TRVReport.R1", "logo.bmp"});
             TTarvelProject::Delete(cc, "App.Orders", TProjectStorageMode::Global, 5);
         },
         false,
         {"App.Orders.logo.bmp"}},
        {"a project's picture with dots is refused where another project's picture is stored",
         [](TMConnect& cc) { PutProject(cc, "Shop.Admin", {"logo.bmp"}); },
         {"Shop.Admin.logo.bmp"},
         [](TMConnect& cc) { SaveProject(cc, "Shop", {"Admin.logo.bmp"}); },
         true,
         {}},
        {"a project name with dots is refused where another project's picture is stored",
         [](TMConnect& cc) { PutProject(cc, "Shop", {"Admin.logo.bmp"}); },
         {"Shop.Admin.logo.bmp"},
         [](TMConnect& cc) { SaveProject(cc, "Shop.Admin", {"logo.bmp"}); },
         true,
         {}},
        {"deleting a project leaves another project's picture stored under the same name",
         [](TMConnect& cc) { PutProject(cc, "Shop.Admin", {"logo.bmp"}); },
         {"Shop.Admin.logo.bmp"},
         [](TMConnect& cc) {
             // Only "own.bmp" is new here; the other picture shares the BLOB of "Shop.Admin",
             // which must outlive the project "Shop".
             PutProject(cc, "Shop", {"Admin.logo.bmp", "own.bmp"});
             TTarvelProject::Delete(cc, "Shop", TProjectStorageMode::Global, 5);
         },
         false,
         {"Shop.own.bmp"}},
        {"a project's picture is refused where a class keeps its design",
         [](TMConnect& cc) { PutClass(cc, "User.Demo.Form"); },
         {"User.Demo.Form"},
         [](TMConnect& cc) { SaveProject(cc, "User.Demo", {"Form"}); },
         true,
         {}},
        {"a project's picture is refused where a class keeps a report",
         [](TMConnect& cc) { PutClass(cc, "App.Orders", {"R1"}); },
         {"App.Orders", "App.Orders.TRVReport.R1"},
         [](TMConnect& cc) { SaveProject(cc, "App.Orders", {"TRVReport.R1"}); },
         true,
         {}},
        {"saving a project named like a class writes only its own pictures",
         [](TMConnect& cc) { PutClass(cc, "App.Orders", {"R1"}); },
         {"App.Orders", "App.Orders.TRVReport.R1"},
         [](TMConnect& cc) {
             // The second save leaves out "a.b.bmp", so its BLOB must go, dots in the name
             // notwithstanding, while the class's design and report stay.
             SaveProject(cc, "App.Orders", {"logo.bmp", "a.b.bmp"});
             SaveProject(cc, "App.Orders", {"logo.bmp"});
         },
         false,
         {"App.Orders.a.b.bmp"}},
    };
    test::EnsureCoreApplication();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases use the same names, such as "App.Orders", so a shared server would carry
        // documents from one case into the next.
        emu::Emulator emulator;
        emulator.Start();
        TMConnect cc;
        Open(cc, emulator);
        c.others(cc);
        std::map<std::string, std::string> before;
        for (const std::string& name : c.otherBlobs) {
            before[name] = GetBlob(cc, name);
            // Without this check a BLOB that was never stored would read "(none)" both times and
            // pass as unchanged.
            ASSERT_NE(before[name], "(none)") << name;
        }
        bool refused = false;
        try {
            c.act(cc);
        } catch (const ETarvelUserError& e) {
            // Only a user error counts as a refusal; another exception type leaves the loop and
            // fails the test.
            refused = true;
            EXPECT_NE(std::string(e.what()).find("nothing was saved"), std::string::npos) << e.what();
        }
        EXPECT_EQ(refused, c.refused);
        for (const std::string& name : c.otherBlobs)
            EXPECT_EQ(GetBlob(cc, name), before[name]) << name;
        for (const std::string& name : c.ownGone)
            EXPECT_EQ(GetBlob(cc, name), "(none)") << name;
    }
}

TEST(BlobNames, ARefusedSaveWritesNothing) {
    test::EnsureCoreApplication();
    emu::Emulator emulator;
    emulator.Start();
    TMConnect cc;
    Open(cc, emulator);
    PutProject(cc, "Shop.Admin", {"logo.bmp"});
    // The value at the root of ^BLOB is kept to show whether the refused save used the store at
    // all, even for a BLOB removed again afterwards.
    const std::string blobs = cc.GetValue("$g(^BLOB)");
    // "fine.bmp" clashes with nothing and comes before the clashing picture. A save that checked
    // each picture just before writing it would already have stored this one.
    EXPECT_THROW(SaveProject(cc, "Shop", {"fine.bmp", "Admin.logo.bmp"}), ETarvelUserError);
    // $d gives 0 only for a node with neither a value nor anything below it, so not even part of
    // the project may exist.
    EXPECT_EQ(cc.GetValue("$d(^TarvProject(\"Shop\"))"), "0");
    EXPECT_EQ(cc.GetValue("$d(^BLOB(\"Shop.fine.bmp\"))"), "0");
    EXPECT_EQ(cc.GetValue("$g(^BLOB)"), blobs) << "a BLOB was made";
}

} // namespace
