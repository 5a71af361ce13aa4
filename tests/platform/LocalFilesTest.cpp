/*
 * Checks appending lines to a file on disk and handing a document to a replaceable opener, with
 * the failures of each.
 */
#include "platform/LocalFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace fenrik;

TEST(LocalFiles, AppendLineToFileCreatesAppendsAndReportsFailures) {
    QTemporaryDir dir;
    const std::string file = dir.filePath("log.txt").toStdString();
    AppendLineToFile(file, "first");
    AppendLineToFile(file, "second \xC0");
    // Binary mode, so that the CR LF after each line and the byte past 127 are compared
    // unconverted.
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "first\r\nsecond \xC0\r\n");

    // A folder cannot be written as a file, and missing parent folders are not created.
    EXPECT_THROW(AppendLineToFile(dir.path().toStdString(), "into a folder"), EInOutError);
    EXPECT_THROW(AppendLineToFile(dir.filePath("missing/dir/log.txt").toStdString(), "x"), EInOutError);
}

TEST(LocalFiles, OpenDocumentGoesThroughTheInstalledOpener) {
    struct Opener : TDocumentOpener {
        std::vector<std::string> opened;
        bool Open(const std::string& what) override {
            opened.push_back(what);
            return true;
        }
    } opener;
    EXPECT_FALSE(OpenDocument("http://localhost:1972/csp/user/a.csp"));
    SetDocumentOpener(&opener);
    EXPECT_TRUE(OpenDocument("/tmp/doc file.html"));
    // The installed opener is a local of this test, so it is taken out before it dies.
    SetDocumentOpener(nullptr);
    EXPECT_EQ(opener.opened, std::vector<std::string>{"/tmp/doc file.html"});
}
