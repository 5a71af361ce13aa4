#include "serverlink/Blob.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "serverlink/BlobNames.h"
#include "serverlink/Connection.h"
#include "serverlink/Piece.h"
#include "serverlink/ServerText.h"
#include "serverlink/Strings.h"

#include <QBuffer>
#include <QFileDevice>
#include <QIODevice>

#include <cstdint>
#include <optional>
#include <zlib.h>

namespace fenrik {

namespace {

std::int64_t IntOrZero(std::string_view s) {
    return ServerTextToInteger(s).value_or(0);
}

std::int64_t I(int v) {
    return static_cast<std::int64_t>(v);
}

void Rewind(QIODevice& stream) {
    if (!stream.isSequential())
        stream.seek(0);
}

std::string ReadFromPosition(QIODevice& stream) {
    if (!stream.isReadable())
        throw ETarvelUserError(Format(text::kStreamNotRead, {FromQString(stream.errorString())}));
    const QByteArray bytes = stream.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The device's whole content becomes the bytes; a buffer or file is cut to their size.
void ReplaceContent(QIODevice& stream, const std::string& bytes) {
    Rewind(stream);
    const auto size = static_cast<qint64>(bytes.size());
    if (size > 0 && stream.write(bytes.data(), size) != size)
        throw ETarvelUserError(Format(text::kStreamNotWritten, {FromQString(stream.errorString())}));
    if (auto* buffer = qobject_cast<QBuffer*>(&stream))
        buffer->buffer().resize(size);
    else if (auto* file = qobject_cast<QFileDevice*>(&stream); file && file->size() > size)
        file->resize(size);
    Rewind(stream);
}

// Keeps the connection blocking across the requests of one operation; refuses a closed one.
class Busy : public TMConnect::BusyGuard {
public:
    explicit Busy(TMConnect& cc) : BusyGuard(Connected(cc)) {}

private:
    static TMConnect& Connected(TMConnect& cc) {
        if (!cc.Active())
            throw EMConnectError(TConnectError::ceNotConnected);
        return cc;
    }
};

// Runs a hook on a stream holding the bytes; returns the bytes the hook leaves.
std::string RunHook(const TBlobStreamEvent& hook, TMConnect& cc, std::string bytes) {
    if (!hook)
        return bytes;
    QBuffer buffer;
    buffer.setData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    buffer.open(QIODevice::ReadWrite);
    QIODevice* stream = &buffer;
    hook(cc, stream);
    if (!stream)
        stream = &buffer;
    Rewind(*stream);
    return ReadFromPosition(*stream);
}

} // namespace

std::string InflateBlobData(int n, const std::string& data) {
    if (data.empty())
        return {};
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw ETarvelUserError(Format(text::kBlobDamaged, {I(n), std::string(z.msg ? z.msg : "zlib")}));
    struct End {
        z_stream& z;
        ~End() { inflateEnd(&z); }
    } end{z};

    std::string out;
    char piece[4096];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(piece);
        z.avail_out = sizeof piece;
        const int rc = inflate(&z, Z_NO_FLUSH);
        out.append(piece, sizeof piece - z.avail_out);
        if (rc == Z_STREAM_END)
            return out; // bytes after the stream's end belong to nobody and are left
        if (rc == Z_OK)
            continue;
        if (rc == Z_BUF_ERROR && z.avail_in == 0)
            throw ETarvelUserError(Format(text::kBlobDamaged, {I(n), std::string(text::kBlobTruncated)}));
        const std::string reason = z.msg               ? z.msg
                                   : rc == Z_NEED_DICT ? "a preset dictionary is needed"
                                                       : "zlib";
        throw ETarvelUserError(Format(text::kBlobDamaged, {I(n), reason}));
    }
}

namespace {
// The header node of BLOB n: "count~chunk count"; its chunks are ^BLOB(n,1) on.
constexpr char kBlobHeaderNode[] = "^BLOB(%d)";
// A write's chunks staged in the server job, then written by one command.
constexpr char kStagedChunks[] = "BlobChunks";
constexpr char kStagedChunk[] = "BlobChunks(%d)";
constexpr char kWriteStagedChunks[] =
    "d ClearBLOB(%d,%d) f BlobChunk=1:1:%d d AddBLOBBlock(%d,BlobChunks(BlobChunk))";
constexpr char kDropStagedChunks[] = "k BlobChunks,BlobChunk";
} // namespace

// The lock handshake: the lock on the header node is waited for up to 10 seconds; when another
// process keeps it the result is -1 and the work is skipped. The unlock is always sent.
template <typename Work> int TBlobTransfer::UnderLock(int n, Work&& work) {
    Busy busy(cc_);
    const std::string header = Format(kBlobHeaderNode, {I(n)});
    const std::string lockResult = Format("LockResult(%s)", {ServerValueLiteral(cc_.JobName())});
    const std::string unlock = Format("l -%s", {header});
    int result = n;
    try {
        cc_.SetValue(lockResult, "0");
        cc_.Execute(Format("l +%s:10 e  s %s=-1", {header, lockResult}));
        if (IntOrZero(cc_.GetValue(lockResult)) == -1)
            result = -1;
        else
            work();
        cc_.Kill(lockResult);
    } catch (...) {
        try {
            cc_.Execute(unlock);
        } catch (...) {
            // The first failure is the one to report.
        }
        throw;
    }
    cc_.Execute(unlock);
    return result;
}

int TBlobTransfer::CreateBlob(const std::string& kind) {
    Busy busy(cc_);
    return static_cast<int>(IntOrZero(cc_.GetValue(Format("$$CreateBLOB(%s)", {ServerValueLiteral(kind)}))));
}

int TBlobTransfer::ReadBlob(int n, QIODevice& stream) {
    Busy busy(cc_);
    const auto flag = ServerTextToInteger(cc_.GetValue(Format("$$ReadBLOBCompression(%d)", {I(n)})));
    return !flag || *flag == 1 ? ReadCompressedBlob(n, stream) : ReadPlainBlob(n, stream);
}

int TBlobTransfer::ReadPlainBlob(int n, QIODevice& stream) {
    return ReadChunks(n, stream, false);
}

int TBlobTransfer::ReadCompressedBlob(int n, QIODevice& stream) {
    return ReadChunks(n, stream, true);
}

int TBlobTransfer::ReadChunks(int n, QIODevice& stream, bool compressed) {
    return UnderLock(n, [&] {
        const TCachePiece header(cc_.GetValue(Format(kBlobHeaderNode, {I(n)})), '~');
        const std::int64_t count = IntOrZero(header.GetPiece(1));
        std::string bytes;
        // A chunk longer than the usual 2,048 bytes is data all the same.
        for (std::int64_t i = 1; i <= count; ++i)
            bytes += cc_.GetValue(Format("^BLOB(%d,%d)", {I(n), i}));
        bytes = RunHook(OnBlobRead, cc_, std::move(bytes));
        if (compressed)
            bytes = InflateBlobData(n, bytes);
        ReplaceContent(stream, bytes);
    });
}

int TBlobTransfer::WriteBlobData(int n, QIODevice& stream) {
    struct RewindAtEnd {
        QIODevice& s;
        ~RewindAtEnd() { Rewind(s); }
    } rewindAtEnd{stream};
    return UnderLock(n, [&] {
        Rewind(stream);
        std::string bytes = ReadFromPosition(stream);
        bytes = RunHook(OnBlobWrite, cc_, std::move(bytes));
        // The chunks wait in a local of the server job, each handed over by a set request; the last
        // command empties the BLOB and appends them all, so a failure before it leaves the BLOB whole.
        cc_.Kill(kStagedChunks);
        std::int64_t count = 0;
        for (std::size_t at = 0; at < bytes.size(); at += ChunkSize)
            cc_.SetValue(Format(kStagedChunk, {++count}), bytes.substr(at, ChunkSize));
        cc_.Execute(Format(kWriteStagedChunks, {I(n), std::int64_t{0}, count, I(n)}));
        cc_.Execute(kDropStagedChunks);
    });
}

int TBlobTransfer::DeleteBlob(int n) {
    return UnderLock(n, [&] { cc_.Execute(Format("d DeleteBLOB(%d)", {I(n)})); });
}

void TBlobTransfer::ReadStreamObject(const std::string& objectReference, QIODevice& stream) {
    // The size, then each piece's length, come back in this variable.
    static constexpr char kTempStream[] = "TempStream";
    Busy busy(cc_);
    const std::string ref = ServerValueLiteral(objectReference);
    Rewind(stream);
    cc_.Execute(Format("s %s=$zobjref(%s).Size", {kTempStream, ref}));
    const std::int64_t size = IntOrZero(cc_.GetValue(kTempStream));
    std::string bytes;
    std::int64_t total = 0;
    const std::string read = Format("$zobjref(%s).Read(.%s)", {ref, kTempStream});
    std::string piece; // one buffer for every piece
    while (total < size) {
        cc_.GetValueInto(read, piece);
        const std::int64_t count = IntOrZero(cc_.GetValue(kTempStream));
        // A read that brings nothing would never reach the size.
        if (piece.empty() || count <= 0)
            throw ETarvelUserError(Format(text::kStreamObjectEnded, {objectReference, total, size}));
        bytes += piece;
        total += count;
    }
    if (size > 0)
        ReplaceContent(stream, bytes);
    Rewind(stream);
}

std::optional<std::int64_t> NamedBlobNumber(TServerRequests& server, const std::string& name) {
    return ServerTextToInteger(server.GetValue(Format("$o(^BLOB(%s,\"\"))", {ServerValueLiteral(name)})));
}

int ReadNamedBlob(TBlobTransfer& blobs, const std::string& name, QIODevice& stream) {
    const auto n = NamedBlobNumber(blobs.Connection(), name);
    if (!n)
        return 0;
    return blobs.ReadBlob(static_cast<int>(*n), stream);
}

int WriteNamedBlob(TBlobTransfer& blobs, const std::string& name, QIODevice& stream) {
    TNamedBlobSwap swap(blobs);
    const int n = swap.Stage(name, stream);
    // Once the switch is sent the new BLOB stays: the server may have run it.
    swap.Switch();
    swap.DeleteOlder();
    return n;
}

// ---- replacing what names lead to ----

namespace {
// The older BLOBs of the names being replaced: number -> name, handed over by set requests.
constexpr char kUnlinked[] = "BlobUnlinked";
constexpr char kUnlinkedEntry[] = "BlobUnlinked(%d)";
constexpr char kUnlinkUnlinked[] = " s BlobOld=\"\" f  s BlobOld=$o(BlobUnlinked(BlobOld)) q:BlobOld=\"\"  k "
                                   "^BLOB(BlobUnlinked(BlobOld),BlobOld)";
constexpr char kDropUnlinked[] = "k BlobUnlinked,BlobOld";
} // namespace

TNamedBlobSwap::~TNamedBlobSwap() {
    if (!switchSent_)
        Abandon();
}

int TNamedBlobSwap::Stage(const std::string& name, QIODevice& stream) {
    TMConnect& cc = blobs_.Connection();
    // Looked up before the new BLOB registers under the same name.
    const std::vector<std::int64_t> older = BlobNumbersUnder(cc, name);
    const int created = blobs_.CreateBlob(name);
    // Writing into BLOB 0 would store the data where no name leads to it.
    if (created <= 0)
        throw ETarvelUserError(Format(text::kBlobNotCreated, {name}));
    created_.push_back(created);
    if (blobs_.WriteBlob(created, stream) < 0)
        throw ETarvelUserError(Format(text::kBlobHeld, {std::int64_t{created}}));
    Drop(name, older);
    return created;
}

void TNamedBlobSwap::Drop(const std::string& name, const std::vector<std::int64_t>& numbers) {
    for (std::int64_t n : numbers)
        older_.emplace_back(n, name);
}

std::string TNamedBlobSwap::PrepareSwitch() {
    TMConnect& cc = blobs_.Connection();
    cc.Kill(kUnlinked);
    for (const auto& [n, name] : older_)
        cc.SetValue(Format(kUnlinkedEntry, {n}), name);
    switchSent_ = true;
    return kUnlinkUnlinked;
}

void TNamedBlobSwap::Switch() {
    const std::string unlink = PrepareSwitch();
    blobs_.Connection().Execute(unlink.substr(1));
}

void TNamedBlobSwap::DeleteOlder() {
    TMConnect& cc = blobs_.Connection();
    cc.Execute(kDropUnlinked);
    // A BLOB another process holds stays, out of every name's index.
    for (const auto& [n, name] : older_)
        blobs_.DeleteBlob(static_cast<int>(n));
    older_.clear();
}

void TNamedBlobSwap::Abandon() noexcept {
    for (int n : created_) {
        try {
            blobs_.DeleteBlob(n);
        } catch (...) {
            // The error that stopped the replacement is the one to report; a BLOB left here is
            // registered after the name's older one and is dropped by the next replacement.
        }
    }
    created_.clear();
}

} // namespace fenrik
