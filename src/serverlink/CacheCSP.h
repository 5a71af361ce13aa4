#pragma once
// Server files of CSP pages: the applications and the files of a folder, the file name behind a
// CSP address, and reading and writing a server file through the server's %File class in pieces
// of 16,000 characters.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

class TMConnect;
class TServerRequests;

// What a CSP entry of a list or tree stands for.
struct TCSPNodeData {
    enum : std::uint8_t { kApplication = 0, kFolder = 1, kFile = 2 };
    std::uint8_t Kind = kApplication;
    std::string Path;       // the address: the application, or the parent's address + "/" + name
    std::string ServerName; // folders and files: the server file name as the server listed it
};

// Whether the server file name is a folder on the server.
bool CSPDirectoryExists(const std::string& serverFileName, TServerRequests& connection);
// The name shown for a listed server file name: the part after its last folder separator
// (backslash, slash or drive colon).
std::string CSPFileCaption(std::string_view serverFileName);

class TCacheCSP {
public:
    static constexpr int PieceSize = 16000;

    // The server file name of the CSP file at that address (asked of the product's project class).
    static std::string GetFileNameByUrl(TMConnect& connection, const std::string& address);
    // The same through any server's requests, the project class named for that major version.
    static std::string GetFileNameByUrl(TServerRequests& connection, int majorVersion,
                                        const std::string& address);
    // The server file name of an address, or the address itself when the server knows none.
    static std::string ServerFileName(TMConnect& connection, const std::string& address);
    // The addresses of the CSP applications, as the server lists them.
    static std::vector<std::string> GetCSPApplications(TMConnect& connection);
    // The server file names of the folders and files at the address (empty names left out).
    static std::vector<std::string> GetCSPFiles(TMConnect& connection, const std::string& address);
    // The file's text, each line ending in CR LF; empty when the name is empty or there is no such
    // file. Server errors are raised after the file is closed.
    static std::string ReadFile(TServerRequests& connection, const std::string& fileName);
    // Creates or replaces the file with the text: written whole into a file beside it, which is
    // then renamed over it, so a write that stops half-way leaves the old file as it was. False
    // when the name is empty, or when the server could not open, write, close or rename the file;
    // errorText then gets the reason (empty for an empty name).
    static bool WriteFile(TServerRequests& connection, const std::string& fileName, const std::string& text,
                          std::string* errorText = nullptr);
};

} // namespace fenrik
