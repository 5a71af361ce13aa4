/*
 * Appends lines to files, turning C library failures into exceptions, and forwards open requests
 * to one installed opener.
 */
#include "platform/LocalFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fenrik {

void AppendLineToFile(const std::string& fileName, const std::string& line) {
    std::FILE* f = std::fopen(fileName.c_str(), "ab");
    if (!f) {
        const int code = errno;
        throw EInOutError(std::strerror(code), code);
    }
    const std::string data = line + "\r\n";
    // Flushing here makes a failure to write out buffered bytes count as a failed write.
    const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size() && std::fflush(f) == 0;
    // Read before fclose, which may overwrite errno.
    const int code = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        const int err = code ? code : EIO;
        throw EInOutError(std::strerror(err), err);
    }
}

namespace {
// Not owned: it must outlive its use or be reset to null.
TDocumentOpener* g_opener = nullptr;
} // namespace

void SetDocumentOpener(TDocumentOpener* opener) {
    g_opener = opener;
}

bool OpenDocument(const std::string& fileNameOrAddress) {
    return g_opener ? g_opener->Open(fileNameOrAddress) : false;
}

} // namespace fenrik
