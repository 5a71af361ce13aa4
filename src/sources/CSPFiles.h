#pragma once
// The CSP tree and the server work of the CSP editors without their widgets: the applications
// with their folders (first) and the files that match the filter, deleting a file or an empty
// folder, and copying a file's text to another address.

#include "serverlink/CacheCSP.h"

#include <memory>
#include <string>
#include <vector>

namespace fenrik {

class TMConnect;

struct TCSPNode {
    TCSPNodeData Data;
    std::string Caption;
    TCSPNode* Parent = nullptr;
    std::vector<std::unique_ptr<TCSPNode>> Children;
};

// One root per application, each level filled: folders as first children (in the reverse of
// the server's order), files that match one of the masks (";"-separated, trimmed, any case) after
// them.
std::vector<std::unique_ptr<TCSPNode>> BuildCSPTree(TMConnect& connection, const std::string& filter);
void FillCSPFolder(TMConnect& connection, TCSPNode& parent, const std::string& filter);

// The captions of the file's folders below its application, then its own.
std::vector<std::string> CSPRelativePath(const TCSPNode& node);

// A folder whose listing is not empty is refused (false, nothing deleted); otherwise the folder
// or the file is removed. True when the server removed it.
bool DeleteCSPOnServer(TMConnect& connection, const std::string& address, bool& nonEmptyFolder);

// Reads the old address's file and writes its text to the new one; false when either fails.
bool CopyCSPFile(TMConnect& connection, const std::string& oldAddress, const std::string& newAddress,
                 std::string* errorText = nullptr);

} // namespace fenrik
