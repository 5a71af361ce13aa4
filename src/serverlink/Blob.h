#pragma once
// BLOBs: numbered entries of the server's global ^BLOB, read and written in chunks of at most
// 2,048 bytes under a server lock on the BLOB's header node, plain or as one zlib stream across
// the chunks. Also copies a server stream object, and finds BLOBs registered under a name.
//
// Streams are Qt devices; a read replaces the device's whole content (a QBuffer or a file is
// cut to the new size) and leaves it at position 0. A read that fails, or finds the BLOB locked,
// leaves the device as it was.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QIODevice;

namespace fenrik {

class TMConnect;
class TServerRequests;

// A transfer hook: called with the BLOB's bytes in a stream at position 0. It may change that
// stream's content, or point `stream` at a device of its own whose content is used instead.
using TBlobStreamEvent = std::function<void(TMConnect& sender, QIODevice*& stream)>;

class TBlobTransfer {
public:
    static constexpr int ChunkSize = 2048;

    explicit TBlobTransfer(TMConnect& connection) : cc_(connection) {}

    // Fired with the bytes as read, before they are inflated.
    TBlobStreamEvent OnBlobRead;
    // Fired with the stream to be written, before it is cut into chunks.
    TBlobStreamEvent OnBlobWrite;

    // A new BLOB of the kind; its number, or 0 when the server's answer is not a number.
    int CreateBlob(const std::string& kind);
    // Reads BLOB n into the stream, inflated when the server marks it compressed. Returns n, or
    // -1 when another process held the BLOB's lock past its time-out.
    int ReadBlob(int n, QIODevice& stream);
    int ReadPlainBlob(int n, QIODevice& stream);
    int ReadCompressedBlob(int n, QIODevice& stream);
    // Replaces BLOB n's content by the stream's bytes, uncompressed. Returns n, or -1 when locked.
    int WriteBlob(int n, QIODevice& stream) { return WriteBlobData(n, stream); }
    int WriteBlobData(int n, QIODevice& stream);
    // Returns n, or -1 when locked (nothing is deleted then).
    int DeleteBlob(int n);
    // Copies the server stream object of that reference into the stream.
    void ReadStreamObject(const std::string& objectReference, QIODevice& stream);

    TMConnect& Connection() { return cc_; }

private:
    template <typename Work> int UnderLock(int n, Work&& work);
    int ReadChunks(int n, QIODevice& stream, bool compressed);

    TMConnect& cc_;
};

// The number of the first BLOB registered under the name; none when there is no such BLOB.
std::optional<std::int64_t> NamedBlobNumber(TServerRequests& server, const std::string& name);
// Reads the BLOB registered under the name; the stream stays as it was when there is none.
// Returns the BLOB's number, -1 when it was locked, 0 when no BLOB has that name.
int ReadNamedBlob(TBlobTransfer& blobs, const std::string& name, QIODevice& stream);
// Writes the stream into the BLOB registered under the name, creating one of that kind first
// when there is none. Returns the BLOB's number, or -1 when it was locked.
int WriteNamedBlob(TBlobTransfer& blobs, const std::string& name, QIODevice& stream);

// Inflates one zlib stream (with its header). Raises ETarvelUserError naming BLOB n when the
// data is damaged or ends early; no data inflates to nothing.
std::string InflateBlobData(int n, const std::string& data);

} // namespace fenrik
