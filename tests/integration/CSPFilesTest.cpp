// The CSP tree and the CSP server work against the emulator's files: folders first, masks in any
// case, deleting folders and files, copying, and the browser address of a file.

#include "sources/CSPFiles.h"
#include "emulator/Emulator.h"
#include "serverlink/Connection.h"
#include "sources/RoutineEditing.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

using namespace fenrik;

namespace {

namespace fs = std::filesystem;

// Builds a small site in a temporary folder, starts an emulator that serves that folder as its
// files root, and connects to it, so each test can change files freely. The expected lists need
// page.CSR and page.csr to be two files, which takes a case-sensitive file system. Members are
// destroyed in reverse order: the connection goes first, then the emulator, and the folder on disk
// last.
struct CSPFilesTest : ::testing::Test {
    CSPFilesTest() {
        root = fs::path(dir.path().toStdString());
        app = root / "csp" / "app";
        fs::create_directories(app / "zfolder");
        fs::create_directories(app / "empty");
        // The folders must be there first, because an ofstream does not create them. Each file
        // holds its own relative name, so a copy can be traced to its source by its text.
        for (const char* name : {"page.csp", "page.CSR", "page.csr", "zfolder/b.csp"})
            std::ofstream(app / name) << "<html>" << name << "</html>\r\n";
        emu::EmulatorOptions o;
        o.seed = "demo";
        o.filesRoot = root.string();
        emulator = std::make_unique<emu::Emulator>(o);
        emulator->Start();
        cc.SetHost("127.0.0.1");
        cc.SetServerPort(emulator->Port());
        cc.SetNameSpace("USER");
        cc.SetTimeOut(1);
        cc.SetActive(true);
    }
    // The pointer belongs to the passed list and is good only while that list lives; null means
    // there is no such root.
    const TCSPNode* App(const std::vector<std::unique_ptr<TCSPNode>>& roots) {
        for (const auto& r : roots)
            if (r->Caption == "/csp/app")
                return r.get();
        return nullptr;
    }
    // Direct children only, in tree order, so that comparing the result checks the sorting as well
    // as the filter.
    static std::vector<std::string> Captions(const TCSPNode& node) {
        std::vector<std::string> out;
        for (const auto& c : node.Children)
            out.push_back(c->Caption);
        return out;
    }

    QTemporaryDir dir;
    fs::path root, app;
    std::unique_ptr<emu::Emulator> emulator;
    TMConnect cc;
};

} // namespace

TEST_F(CSPFilesTest, FoldersComeFirstAndMasksMatchInAnyCase) {
    // Folders are listed under every filter, even when no mask fits their names. Files come in
    // byte order, capitals first: page.CSR, page.csp, page.csr. The last filter holds two masks
    // split at the semicolon, with the space after it ignored; x* finds nothing and *.csp still
    // applies.
    struct Case {
        const char* filter;
        std::vector<std::string> captions;
    } cases[] = {
        {"*", {"zfolder", "empty", "page.CSR", "page.csp", "page.csr"}},
        {"*.CSR", {"zfolder", "empty", "page.CSR", "page.csr"}},
        {"x*; *.csp", {"zfolder", "empty", "page.csp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        const auto roots = BuildCSPTree(cc, c.filter);
        const TCSPNode* a = App(roots);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(Captions(*a), c.captions);
        EXPECT_EQ(a->Children[0]->Data.Kind, TCSPNodeData::kFolder);
        // Paths are the server's, starting at /csp, not places on the local disk.
        EXPECT_EQ(a->Children[0]->Data.Path, "/csp/app/zfolder");
    }
}

TEST_F(CSPFilesTest, TheBrowserOpensTheRootThenTheNamespaceAndThePath) {
    const auto roots = BuildCSPTree(cc, "*");
    const TCSPNode* folder = App(roots)->Children[0].get();
    ASSERT_EQ(Captions(*folder), std::vector<std::string>{"b.csp"});
    // The part naming the application is dropped: /csp/app/zfolder/b.csp leaves zfolder and b.csp.
    const std::vector<std::string> path = CSPRelativePath(*folder->Children[0]);
    EXPECT_EQ(path, (std::vector<std::string>{"zfolder", "b.csp"}));
    EXPECT_EQ(CSPBrowserAddress("http://web/csp", "USER", {"f", "b.csp"}), "http://web/csp/USER/f/b.csp");
}

TEST_F(CSPFilesTest, DeleteRefusesANonEmptyFolderAndRemovesTheRest) {
    // Starts false, so a true value can only come from the call.
    bool nonEmpty = false;
    EXPECT_FALSE(DeleteCSPOnServer(cc, "/csp/app/zfolder", nonEmpty));
    EXPECT_TRUE(nonEmpty);
    EXPECT_TRUE(fs::exists(app / "zfolder" / "b.csp"));
    EXPECT_TRUE(DeleteCSPOnServer(cc, "/csp/app/empty", nonEmpty));
    // The variable was still true from the refused folder, so this also shows that each call sets
    // it anew.
    EXPECT_FALSE(nonEmpty);
    EXPECT_FALSE(fs::exists(app / "empty"));
    EXPECT_TRUE(DeleteCSPOnServer(cc, "/csp/app/page.csp", nonEmpty));
    EXPECT_FALSE(fs::exists(app / "page.csp"));
    // The file went with the call before, and deleting what is no longer there reports failure.
    EXPECT_FALSE(DeleteCSPOnServer(cc, "/csp/app/page.csp", nonEmpty));
}

TEST_F(CSPFilesTest, CopyWritesTheTextAndFailsWithoutASource) {
    EXPECT_TRUE(CopyCSPFile(cc, "/csp/app/page.csp", "/csp/app/copy.csp"));
    std::ifstream in(app / "copy.csp");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The comparison includes the line end, so the copy must keep the carriage return too.
    EXPECT_EQ(text, "<html>page.csp</html>\r\n");
    // A missing source must fail without leaving an empty target behind.
    EXPECT_FALSE(CopyCSPFile(cc, "/csp/app/none.csp", "/csp/app/copy2.csp"));
    EXPECT_FALSE(fs::exists(app / "copy2.csp"));
}
