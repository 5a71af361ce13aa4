#pragma once
// Local files: appending a line, and opening a file or address with the desktop.

#include <stdexcept>
#include <string>

namespace fenrik {

// The platform's input/output error.
class EInOutError : public std::runtime_error {
public:
    EInOutError(const std::string& message, int code) : std::runtime_error(message), ErrorCode(code) {}
    int ErrorCode;
};

// Appends the line and CR LF to the file (a local path), creating it when missing.
void AppendLineToFile(const std::string& fileName, const std::string& line);

// Opens a file or address (UTF-8, like every local path) with the desktop's default application. The program
// installs the desktop implementation; without one nothing is opened and false is returned.
class TDocumentOpener {
public:
    virtual ~TDocumentOpener() = default;
    virtual bool Open(const std::string& fileNameOrAddress) = 0;
};
void SetDocumentOpener(TDocumentOpener* opener);
bool OpenDocument(const std::string& fileNameOrAddress);

} // namespace fenrik
