#pragma once
// Server files of CSP pages: the file name behind a CSP address, and reading and writing a
// server file through the server's %File class in pieces of 16,000 characters.

#include <string>

namespace fenrik {

class TMConnect;
class TServerRequests;

class TCacheCSP {
public:
    static constexpr int PieceSize = 16000;

    // The server file name of the CSP file at that address (asked of the product's project class).
    static std::string GetFileNameByUrl(TMConnect& connection, const std::string& address);
    // The file's text, each line ending in CR LF; empty when the name is empty or there is no such
    // file. Server errors are raised after the file is closed.
    static std::string ReadFile(TServerRequests& connection, const std::string& fileName);
    // Creates or replaces the file with the text. False when the name is empty, or when the server
    // could not open, write or close the file; errorText then gets the reason (empty for an empty
    // name).
    static bool WriteFile(TServerRequests& connection, const std::string& fileName, const std::string& text,
                          std::string* errorText = nullptr);
};

} // namespace fenrik
