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
#include <utility>
#include <vector>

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
// Makes the name lead to a new BLOB holding the stream (TNamedBlobSwap); returns its number.
int WriteNamedBlob(TBlobTransfer& blobs, const std::string& name, QIODevice& stream);

// Replacing what names lead to, old or new and never a mix. Each name's bytes go into a new BLOB
// registered under the name after the ones it has (a reader still gets the first, the old one);
// one command then takes the older BLOBs out of the names' index, which switches every name at
// once, and only after it are they deleted. A swap given up before its switch was sent deletes
// the new BLOBs again.
class TNamedBlobSwap {
public:
    explicit TNamedBlobSwap(TBlobTransfer& blobs) : blobs_(blobs) {}
    ~TNamedBlobSwap();
    TNamedBlobSwap(const TNamedBlobSwap&) = delete;
    TNamedBlobSwap& operator=(const TNamedBlobSwap&) = delete;

    // Writes a new BLOB under the name; returns its number. Raises when it cannot, the new BLOB
    // deleted again when the swap is given up.
    int Stage(const std::string& name, QIODevice& stream);
    // BLOBs of a name that is no longer written, to leave the index with the switch.
    void Drop(const std::string& name, const std::vector<std::int64_t>& numbers);
    // Hands the server what the switch unlinks and returns the command text that switches, for
    // the caller's own last command (it begins with a blank). The swap counts as sent from here.
    std::string PrepareSwitch();
    // PrepareSwitch and the command on its own.
    void Switch();
    // After the switch ran: deletes the older BLOBs (one another process holds is passed over).
    void DeleteOlder();
    // Deletes the new BLOBs, quietly.
    void Abandon() noexcept;

private:
    TBlobTransfer& blobs_;
    std::vector<int> created_;
    std::vector<std::pair<std::int64_t, std::string>> older_;
    bool switchSent_ = false;
};

// Inflates one zlib stream (with its header). Raises ETarvelUserError naming BLOB n when the
// data is damaged or ends early; no data inflates to nothing.
std::string InflateBlobData(int n, const std::string& data);

} // namespace fenrik
