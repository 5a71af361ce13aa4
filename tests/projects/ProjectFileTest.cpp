// The binary project file: exact bytes of records, the export's records and server requests over
// the fake server, and the reader's refusal of damaged files without allocating past their size.

#include "projects/ProjectFile.h"
#include "FakeClassList.h"
#include "ProjectServer.h"
#include "classmodel/CacheClass.h"
#include "platform/Errors.h"
#include "serverlink/Blob.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Characters are appended one by one, so zero bytes stay in the string, where a plain literal
// would end at the first. Taking int allows values above 0x7F without a narrowing error.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes)
        out += static_cast<char>(b);
    return out;
}

// Little-endian, lowest byte first: 5 becomes 05 00 00 00 and -1 becomes FF FF FF FF. The shift is
// done on the unsigned value so that negative lengths, needed for the damaged files, give
// well-defined bytes.
std::string Le(std::int32_t n) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[static_cast<std::size_t>(i)] =
            static_cast<char>((static_cast<std::uint32_t>(n) >> (8 * i)) & 0xFF);
    return out;
}

// Builds the expected layout without the writer under test: one kind byte, then name, value and
// data, each behind a four-byte length. That is 13 bytes plus the contents. The parameters here
// run name, value, data, while WriteSPFRecord takes data, value, name.
std::string Record(int kind, const std::string& name, const std::string& value, const std::string& data) {
    return std::string(1, static_cast<char>(kind)) + Le(static_cast<std::int32_t>(name.size())) + name +
           Le(static_cast<std::int32_t>(value.size())) + value + Le(static_cast<std::int32_t>(data.size())) +
           data;
}

// A device over fixed bytes that remembers the largest read asked of it; unbuffered, so every
// read reaches readData with the size the reader asked for.
class WatchedDevice : public QBuffer {
public:
    explicit WatchedDevice(const std::string& bytes) {
        // The explicit size keeps zero bytes, and the QByteArray makes its own copy, so the device
        // does not depend on the caller's string. QBuffer ignores setData once it is open, so this
        // must come before open.
        setData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 largestRead = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // The size is recorded as requested, before QBuffer cuts it down to what is left. A reader
        // that asks for a huge length is caught even though it would receive just a few bytes.
        largestRead = std::max(largestRead, maxSize);
        return QBuffer::readData(data, maxSize);
    }
};

std::vector<TFileItem> ReadAll(const std::string& bytes) {
    WatchedDevice device(bytes);
    std::vector<TFileItem> items;
    ReadSPFRecords(device, items);
    return items;
}

std::string Written(const std::vector<TFileItem>& items) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteSPFMarker(buffer);
    // The writer takes data, value and name in the reverse of their order in TFileItem. All three
    // are strings, so a swapped pair would compile and show up only in the bytes.
    for (const TFileItem& item : items)
        WriteSPFRecord(buffer, item.Kind, item.Data, item.Value, item.Name);
    return buffer.data().toStdString();
}

TEST(ProjectFileFormat, APictureRecordIsTheTwentyOneBytesOfKindNameEmptyValueAndData) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteSPFRecord(buffer, 3, Bytes({1, 2, 3}), "", "a.bmp");
    // Kind 3, length 5 and "a.bmp", length 0 for the value, length 3 and the data: 1 + 4 + 5 + 4 +
    // 4 + 3 = 21 bytes. The empty value still takes up its four length bytes.
    EXPECT_EQ(buffer.data().toStdString(), Bytes({0x03, 0x05, 0, 0,    0, 0x61, 0x2E, 0x62, 0x6D, 0x70, 0,
                                                  0,    0,    0, 0x03, 0, 0,    0,    0x01, 0x02, 0x03}));
}

TEST(ProjectFileFormat, RecordsReadBackAsWrittenInFileOrder) {
    // The first record is kept whatever its kind (the caller takes it as the project record);
    // names are code-page bytes, untouched; two records of one name both stay.
    const std::vector<TFileItem> items = {
        {4, "User.First", "first class", "Class User.First\r\n{\r\n}\r\n"},
        {0, "\xCF\xF0\xEE\xE5\xEA\xF2", "", Bytes({0, 0xFF, 0x80, '\r', '\n'})},
        {3, "pic.bmp", "", ""},
        {3, "pic.bmp", "", "second"},
        {1, "User.Old", "\xEE\xEF\xE8\xF1\xE0\xED\xE8\xE5", "x"},
        {0xFF, "", "", ""},
    };
    // The items hold zero bytes, line ends, an empty record and the kind 0xFF, which must come
    // back as 255. A reader that took the kind byte as signed would return -1.
    const std::string bytes = Written(items);
    EXPECT_EQ(bytes.substr(0, 4), "TRVP");
    EXPECT_EQ(ReadAll(bytes), items);
}

TEST(ProjectFileFormat, DamagedFilesAreRefusedWithoutReadingPastTheirSize) {
    const std::string first = Record(0, "Demo", "", "global");
    const std::string second = Record(3, "a.bmp", "", Bytes({1, 2, 3}));
    const std::string file = "TRVP" + first + second;

    struct Case {
        std::string what;
        std::string bytes;
    };
    // Lengths are signed on disk, so negative ones need refusing as well as those past the end.
    // The last row keeps 14 bytes of a record, up to and including a data length of 2, and then
    // supplies one byte. The zero kind is built with a count because a "\0" literal would append
    // nothing.
    std::vector<Case> cases = {
        {"an empty file", ""},
        {"the marker alone", "TRVP"},
        {"a marker in other letter case", "TRVp" + first},
        {"a negative name length", "TRVP" + std::string(1, '\0') + Le(-1) + "Demo" + Le(0) + Le(0)},
        {"a negative value length", "TRVP" + std::string(1, '\0') + Le(0) + Le(-5) + Le(0)},
        {"a negative data length",
         "TRVP" + std::string(1, '\0') + Le(0) + Le(0) + Le(std::int32_t{-2147483647 - 1})},
        {"the largest name length", "TRVP" + std::string(1, '\0') + Le(0x7FFFFFFF) + "Demo"},
        {"the largest value length", "TRVP" + std::string(1, '\0') + Le(0) + Le(0x7FFFFFFF) + "x"},
        {"the largest data length", "TRVP" + std::string(1, '\0') + Le(0) + Le(0) + Le(0x7FFFFFFF) + "x"},
        {"a data length one past the end", "TRVP" + first + Record(3, "b", "", "xy").substr(0, 14) + "x"},
    };
    // Every cut of a good file that does not fall between records.
    const std::size_t boundary = 4 + first.size();
    for (std::size_t cut = 0; cut < file.size(); ++cut)
        if (cut != boundary)
            cases.push_back({"the file cut at " + std::to_string(cut), file.substr(0, cut)});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WatchedDevice device(c.bytes);
        // The list starts with a leftover item. Finding it empty afterwards shows that the reader
        // drops old contents and also returns nothing of the records it read before the damage.
        std::vector<TFileItem> items = {{4, "left", "from", "before"}};
        try {
            ReadSPFRecords(device, items);
            ADD_FAILURE() << "read without error";
        } catch (const ETarvelUserError& e) {
            EXPECT_STREQ(e.what(), "Invalid project file format");
        }
        EXPECT_TRUE(items.empty());
        // A length of 0x7FFFFFFF has to be compared with the bytes left before it is used, since
        // asking the device for that much would already break this bound.
        EXPECT_LE(device.largestRead, static_cast<qint64>(c.bytes.size()));
    }
    // The cut between records is a shorter good file, and the whole file reads.
    EXPECT_EQ(ReadAll(file.substr(0, boundary)).size(), 1u);
    EXPECT_EQ(ReadAll(file).size(), 2u);
}

// ---- Export ---------------------------------------------------------------------------------------

std::string Cdl(TCacheClass& c) {
    // The expected data of a class record is its CDL with CR LF after each line, the last one
    // included.
    TStringList lines;
    c.ExportCDL(lines);
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

struct ExportSession {
    ProjectServer fake;
    TMConnect cc;
    TBlobTransfer blobs{cc};
    FakeClassList classList;
    std::vector<int> progress;
    // Members are initialised in declaration order, so blobs, classList and progress must stand
    // above source, which is built from them. The lambda holds this, so a session must stay where
    // it was created.
    TSPFExportSource source{blobs, classList, [this](int p) { progress.push_back(p); }};
    QBuffer file;

    ExportSession() {
        fake.Connect(cc);
        // The number answered here is the BLOB that receives the project global. Tests put the
        // global's bytes under 7, and ExportExpression names the same number.
        fake.Answer("$$CreateBLOB(\"EXIMBLOB\")", "7");
        file.open(QIODevice::WriteOnly);
    }
    std::string ExportExpression(const std::string& project) const {
        // The global reference is itself a string argument, so its quotes are doubled: for Demo
        // the text sent ends in "^TarvProject(""Demo"")").
        return "$$ExportToBLOB^%ZADOZAD(7,\"^TarvProject(\"\"" + project + "\"\")\")";
    }
    std::string Bytes() const { return file.data().toStdString(); }
};

TEST(ProjectFileExport, WritesTheProjectGlobalThenChosenClassesThenPictures) {
    ExportSession s;
    // The length is given because of the zero byte inside: 6 + 1 + 5 = 12. Without it the string
    // would end after "global".
    s.fake.blobs[7] = std::string("global\0bytes", 12);
    // A picture's BLOB is looked up by project name, dot and picture name. No BLOB is named for
    // b.ico, and the export then writes its record with empty data instead of leaving it out.
    s.fake.blobNames["Demo.a.bmp"] = 20;
    s.fake.blobs[20] = "BM\x01\x02";
    s.fake.Answer(s.ExportExpression("Demo"), "1");
    TCacheClass& loaded = s.classList.Add("User.A", true);
    TCacheClass& registered = s.classList.Add("User.B", false);

    // User.Gone is not in the class list and is passed over without an error, unlike in the XML
    // export. Classes are written before pictures although the pictures come first in the call.
    ExportSPF(s.file, s.source, "Demo", {"a.bmp", "b.ico"}, {"User.A=first", "User.Gone=x", "User.B=second"});

    const std::vector<TFileItem> want = {
        {0, "Demo", "", std::string("global\0bytes", 12)},
        {4, "User.A", "first", Cdl(loaded)},
        {4, "User.B", "second", Cdl(registered)},
        {3, "a.bmp", "", "BM\x01\x02"},
        {3, "b.ico", "", ""},
    };
    EXPECT_EQ(ReadAll(s.Bytes()), want);
    EXPECT_EQ(s.classList.loads, std::vector<std::string>{"User.B"});
    // Six steps are counted: the project, three classes and two pictures. One step is 100 / 6, so
    // the rounded values run 17, 33, 50 and on to 100. The skipped class still counts, or the bar
    // would not advance evenly to the end.
    EXPECT_EQ(s.progress, (std::vector<int>{0, 17, 33, 50, 67, 83, 100}));
    EXPECT_EQ(s.fake.blobs.count(7), 0u) << "the project global's BLOB is deleted";
}

TEST(ProjectFileExport, AnEmptyProjectIsTheMarkerAndOneProjectRecord) {
    ExportSession s;
    s.fake.blobs[7] = "g";
    s.fake.Answer(s.ExportExpression("Empty"), "1");
    ExportSPF(s.file, s.source, "Empty", {}, {});
    EXPECT_EQ(s.Bytes(), "TRVP" + Record(0, "Empty", "", "g"));
}

TEST(ProjectFileExport, AQuoteInTheProjectNameIsDoubledForBothLiterals) {
    ExportSession s;
    s.fake.blobs[7] = "g";
    // The name passes through two nested literals, and each doubles the quote: a"b becomes a""b in
    // the global reference and a""""b in the outer argument. The record in the file keeps the
    // single quote.
    s.fake.Answer(s.ExportExpression("a\"\"\"\"b"), "1");
    ExportSPF(s.file, s.source, "a\"b", {}, {});
    EXPECT_EQ(ReadAll(s.Bytes()).at(0).Name, "a\"b");
}

TEST(ProjectFileExport, AFailedOrLockedProjectExportWritesNoRecordAndDropsItsBlob) {
    struct Case {
        std::string what, answer;
        bool locked;
        std::string message;
        std::string created = "7";
    };
    const std::vector<Case> cases = {
        {"no BLOB is created", "1", false, "Error while exporting class!", "0"},
        {"the routine answers 0", "0", false, "Error while exporting class!"},
        {"the routine answers no number", "<UNDEFINED>", false, "Error while exporting class!"},
        {"the BLOB is locked", "1", true,
         "The BLOB 7 holding the project's data is locked by another process; nothing was exported."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportSession s;
        // The session's constructor has already scripted a BLOB number of 7. Clearing that after
        // the connection is made leaves the row's own number as the one answer to the creation
        // request.
        s.fake.answers.clear();
        s.fake.Answer("$$CreateBLOB(\"EXIMBLOB\")", c.created);
        s.fake.blobs[7] = "g";
        s.fake.Answer(s.ExportExpression("Demo"), c.answer);
        if (c.locked) {
            const std::string lock = "LockResult(\"" + s.cc.JobName() + "\")";
            s.fake.Answer(lock, "-1");
            s.fake.Answer(lock, "0");
        }
        try {
            ExportSPF(s.file, s.source, "Demo", {}, {});
            ADD_FAILURE() << "no error";
        } catch (const ETarvelUserError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        // The marker is written before the project is fetched, so a failed export leaves four
        // bytes and no record.
        EXPECT_EQ(s.Bytes(), "TRVP");
        // Once BLOB 7 was created it is deleted, even if the routine failed or the lock was
        // refused. When creation answered 0 the export owns no BLOB, so the one stored under 7
        // must remain and no export request may be sent.
        EXPECT_EQ(s.fake.blobs.count(7), c.created == "7" ? 0u : 1u);
        EXPECT_EQ(s.fake.Transcript().find("ExportToBLOB") != std::string::npos, c.created == "7");
    }
}

} // namespace
