/*
 * Writes a project, its classes and its pictures as one marked stream of records, and reads such a
 * stream back. ExportSPF fetches the parts from the server and passes each to WriteSPFRecord as
 * soon as it is ready, while ReadSPFRecords gathers the records in memory and hands them over once
 * the last one has been read. TSPFCodec offers the same format to callers that hold bytes, turning
 * user errors into a false result and a text. Writer and reader must keep the same field order,
 * since nothing in a record names its fields.
 */
#include "projects/ProjectFile.h"

#include "classeditor/ClassListService.h"
#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "projects/ProjectFileStrings.h"
#include "projects/Strings.h"
#include "serverlink/Blob.h"
#include "serverlink/Connection.h"
#include "serverlink/ServerText.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace fenrik {

namespace {

constexpr std::size_t kMarkerSize = sizeof(text::kSpfMarker) - 1;

void WriteBytes(QIODevice& file, const char* data, qint64 size) {
    if (size > 0 && file.write(data, size) != size)
        throw ETarvelUserError(Format(text::kSpfWriteFailed, {FromQString(file.errorString())}));
}

// Lengths are signed 32-bit in the file, so a longer string is refused before its prefix is
// written; a prefix cut to 32 bits would misplace everything after it.
void WriteLength(QIODevice& file, std::size_t length) {
    if (length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw ETarvelUserError(Format(text::kSpfWriteFailed, {std::to_string(length)}));
    char bytes[4];
    qToLittleEndian<std::int32_t>(static_cast<std::int32_t>(length), bytes);
    WriteBytes(file, bytes, 4);
}

[[noreturn]] void Invalid() {
    throw ETarvelUserError(text::kSpfInvalidFormat);
}

// Exactly n bytes, refused before anything is allocated when fewer are left.
std::string ReadExact(QIODevice& file, qint64 n) {
    // A negative length read from the file ends here as well, before the cast to size_t could turn
    // it into a huge one.
    if (n < 0 || n > file.bytesAvailable())
        Invalid();
    std::string out(static_cast<std::size_t>(n), '\0');
    if (n > 0 && file.read(out.data(), n) != n)
        Invalid();
    return out;
}

std::int32_t ReadLength(QIODevice& file) {
    const std::string bytes = ReadExact(file, 4);
    return qFromLittleEndian<std::int32_t>(bytes.data());
}

std::string ReadCounted(QIODevice& file) {
    return ReadExact(file, ReadLength(file));
}

// Three of seven steps give 42.86, shown as 43. The total must not be zero; ExportSPF adds one for
// the project record.
int Percent(int done, int total) {
    return static_cast<int>(std::lround(100.0 * done / total));
}

// The project global copied into a fresh BLOB by the server's export routine, then read; the BLOB
// is deleted whatever happens.
std::string ExportProjectGlobal(TBlobTransfer& blobs, const std::string& projectName) {
    const int n = blobs.CreateBlob(text::kSpfBlobKind);
    // Without a BLOB the server's export would write into BLOB 0.
    if (n <= 0)
        throw ETarvelUserError(text::kSpfExportFailed);
    std::string data;
    bool locked = false;
    try {
        const std::string expression =
            Format(text::kSpfExportProjectGlobal,
                   {std::int64_t{n}, ReferenceLiteral(text::kProjectGlobal, projectName)});
        const auto answer = ServerTextToInteger(blobs.Connection().GetValue(expression));
        if (!answer || *answer < 1)
            throw ETarvelUserError(text::kSpfExportFailed);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        locked = blobs.ReadPlainBlob(n, buffer) == -1;
        data = buffer.data().toStdString();
    } catch (...) {
        blobs.DeleteBlob(n);
        throw;
    }
    blobs.DeleteBlob(n);
    if (locked)
        throw ETarvelUserError(Format(text::kSpfProjectBlobLocked, {std::int64_t{n}}));
    return data;
}

} // namespace

TCacheClass* FindLoadedClass(TClassListService& classList, const std::string& name) {
    TCacheClass* cls = classList.FindRegisteredClass(name);
    if (cls && !cls->FullyLoaded) {
        classList.LoadClass(name, false);
        // Looked up again instead of reusing the older pointer, as loading may change what the
        // list holds under this name.
        cls = classList.FindRegisteredClass(name);
    }
    return cls;
}

void WriteSPFMarker(QIODevice& file) {
    WriteBytes(file, text::kSpfMarker, kMarkerSize);
}

// The parameters run data, value, name, but the file order is name, value, data. With the name
// "A", no value and two bytes of data, the record takes 1 + 5 + 4 + 6 = 16 bytes.
void WriteSPFRecord(QIODevice& file, std::uint8_t kind, const std::string& data, const std::string& value,
                    const std::string& name) {
    const char k = static_cast<char>(kind);
    WriteBytes(file, &k, 1);
    WriteLength(file, name.size());
    WriteBytes(file, name.data(), static_cast<qint64>(name.size()));
    WriteLength(file, value.size());
    WriteBytes(file, value.data(), static_cast<qint64>(value.size()));
    WriteLength(file, data.size());
    WriteBytes(file, data.data(), static_cast<qint64>(data.size()));
}

void ExportSPF(QIODevice& file, TSPFExportSource& source, const std::string& projectName,
               const std::vector<std::string>& pictures, const std::vector<std::string>& classes) {
    // One step for the project record and one for each class and picture: two classes and one
    // picture make four, reported as 25, 50, 75 and 100.
    const int total = static_cast<int>(classes.size() + pictures.size()) + 1;
    int done = 0;
    auto step = [&] {
        ++done;
        if (source.Progress)
            source.Progress(Percent(done, total));
    };
    if (source.Progress)
        source.Progress(0);
    WriteSPFMarker(file);

    WriteSPFRecord(file, static_cast<std::uint8_t>(TSPFRecordType::Project),
                   ExportProjectGlobal(source.Blobs, projectName), {}, projectName);
    step();

    for (const std::string& entry : classes) {
        // The first equals sign separates, so "A=x=y" gives the class A and the description "x=y".
        // Without one, find returns npos and substr takes the whole entry as the name.
        const std::size_t eq = entry.find('=');
        const std::string name = entry.substr(0, eq);
        const std::string description = eq == std::string::npos ? std::string() : entry.substr(eq + 1);
        if (TCacheClass* cls = FindLoadedClass(source.ClassList, name)) {
            TStringList lines;
            classmodel::TClassServer(source.Blobs.Connection(), *cls).ExportCDL(lines);
            std::string cdl;
            for (const std::string& line : lines)
                cdl += line + "\r\n";
            WriteSPFRecord(file, static_cast<std::uint8_t>(TSPFRecordType::Class), cdl, description, name);
        }
        step();
    }

    for (const std::string& picture : pictures) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        if (ReadNamedBlob(source.Blobs, Format(text::kSpfPictureNameFormat, {projectName, picture}),
                          buffer) == -1)
            throw ETarvelUserError(Format(text::kSpfPictureBlobLocked, {picture}));
        WriteSPFRecord(file, static_cast<std::uint8_t>(TSPFRecordType::Picture), buffer.data().toStdString(),
                       {}, picture);
        step();
    }
}

bool CheckSPFMarker(QIODevice& file) {
    char bytes[kMarkerSize];
    // A file too short for the marker fails before a byte is consumed. On success the position is
    // just past the marker, where the first record starts.
    return file.bytesAvailable() >= static_cast<qint64>(kMarkerSize) &&
           file.read(bytes, kMarkerSize) == static_cast<qint64>(kMarkerSize) &&
           std::memcmp(bytes, text::kSpfMarker, kMarkerSize) == 0;
}

// The kind byte is stored as found, without a check against TSPFRecordType. An exception part way
// leaves the item partly filled, which is why ReadSPFRecords reads into a list of its own.
void ReadSPFRecord(QIODevice& file, TFileItem& item) {
    item.Kind = static_cast<std::uint8_t>(ReadExact(file, 1)[0]);
    item.Name = ReadCounted(file);
    item.Value = ReadCounted(file);
    item.Data = ReadCounted(file);
}

void ReadSPFRecords(QIODevice& file, std::vector<TFileItem>& items) {
    items.clear();
    if (!CheckSPFMarker(file))
        Invalid();
    std::vector<TFileItem> read;
    // A record takes at least 13 bytes, one for the kind and three lengths of four, so each pass
    // moves forward or throws.
    while (file.bytesAvailable() > 0)
        ReadSPFRecord(file, read.emplace_back());
    if (read.empty())
        Invalid();
    items = std::move(read);
}

namespace {

// Only ETarvelUserError becomes a false result; other exceptions, such as a failed allocation,
// pass through to the caller. The text is cleared first, so it is empty after a success.
template <typename Body> bool Answered(std::string& error, Body&& body) {
    error.clear();
    try {
        body();
        return true;
    } catch (const ETarvelUserError& e) {
        error = e.what();
    }
    return false;
}

} // namespace

bool TSPFCodec::Read(std::string_view bytes, std::vector<TFileItem>& model) {
    return Answered(error_, [&] {
        QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        std::vector<TFileItem> items;
        ReadSPFRecords(buffer, items);
        model = std::move(items);
    });
}

bool TSPFCodec::Write(const std::vector<TFileItem>& model, std::string& bytes) {
    return Answered(error_, [&] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        WriteSPFMarker(buffer);
        for (const TFileItem& item : model)
            WriteSPFRecord(buffer, item.Kind, item.Data, item.Value, item.Name);
        bytes = buffer.data().toStdString();
    });
}

} // namespace fenrik
