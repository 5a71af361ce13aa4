/*
 * Builds a tree of server files by asking the server for one folder listing after another, and
 * deletes or copies single files there. BuildCSPTree makes the application roots and FillCSPFolder
 * recurses below them, over the connection handed in. The tree works with addresses, so deleting
 * and copying first turn an address into a server file name and give up when that name is empty.
 */
#include "sources/CSPFiles.h"

#include "platform/Text.h"
#include "serverlink/Connection.h"
#include "serverlink/ServerText.h"
#include "sources/RoutineEditing.h"

namespace fenrik {

namespace {

constexpr char kRemoveDirectory[] = "##class(%%File).RemoveDirectory(%s)";
constexpr char kDeleteFile[] = "##class(%%File).Delete(%s)";
constexpr char kFileExists[] = "##class(%%File).Exists(%s)";
constexpr char kDone[] = "1";

} // namespace

// Appends to the parent's children without clearing them, so filling the same node twice would
// show its entries twice.
void FillCSPFolder(TMConnect& connection, TCSPNode& parent, const std::string& filter) {
    std::vector<std::unique_ptr<TCSPNode>> folders, files;
    for (const std::string& serverName : TCacheCSP::GetCSPFiles(connection, parent.Data.Path)) {
        auto node = std::make_unique<TCSPNode>();
        node->Caption = CSPFileCaption(serverName);
        node->Data.Path = parent.Data.Path + "/" + node->Caption;
        node->Data.ServerName = serverName;
        // The node lives on the heap behind a unique_ptr, so this address stays valid for its
        // children when the pointer moves from one vector to another.
        node->Parent = &parent;
        if (CSPDirectoryExists(serverName, connection)) {
            node->Data.Kind = TCSPNodeData::kFolder;
            FillCSPFolder(connection, *node, filter);
            // Folders skip the filter, so one without a matching file still appears. Inserting at
            // the front turns a, b, c into c, b, a.
            folders.insert(folders.begin(), std::move(node));
        } else if (MatchesFilter(node->Caption, filter, false)) {
            node->Data.Kind = TCSPNodeData::kFile;
            files.push_back(std::move(node));
        }
    }
    for (auto& f : folders)
        parent.Children.push_back(std::move(f));
    for (auto& f : files)
        parent.Children.push_back(std::move(f));
}

std::vector<std::unique_ptr<TCSPNode>> BuildCSPTree(TMConnect& connection, const std::string& filter) {
    std::vector<std::unique_ptr<TCSPNode>> roots;
    for (const std::string& app : TCacheCSP::GetCSPApplications(connection)) {
        auto root = std::make_unique<TCSPNode>();
        root->Caption = app;
        root->Data.Kind = TCSPNodeData::kApplication;
        root->Data.Path = app;
        FillCSPFolder(connection, *root, filter);
        roots.push_back(std::move(root));
    }
    return roots;
}

std::vector<std::string> CSPRelativePath(const TCSPNode& node) {
    std::vector<std::string> path;
    // Climbs to the application, putting captions in front: x.csp in folder sub gives {"sub",
    // "x.csp"}. The application node itself gives an empty path.
    for (const TCSPNode* n = &node; n && n->Data.Kind != TCSPNodeData::kApplication; n = n->Parent)
        path.insert(path.begin(), n->Caption);
    return path;
}

bool DeleteCSPOnServer(TMConnect& connection, const std::string& address, bool& nonEmptyFolder) {
    nonEmptyFolder = false;
    const std::string fileName = TCacheCSP::GetFileNameByUrl(connection, address);
    if (fileName.empty())
        return false;
    if (CSPDirectoryExists(fileName, connection)) {
        // The listing is asked for by address, but the removal below needs the server file name.
        // nonEmptyFolder lets the caller tell this refusal from a failed removal.
        if (!TCacheCSP::GetCSPFiles(connection, address).empty()) {
            nonEmptyFolder = true;
            return false;
        }
        return connection.GetValue(Format(kRemoveDirectory, {ServerValueLiteral(fileName)})) == kDone;
    }
    return connection.GetValue(Format(kDeleteFile, {ServerValueLiteral(fileName)})) == kDone;
}

bool CopyCSPFile(TMConnect& connection, const std::string& oldAddress, const std::string& newAddress,
                 std::string* errorText) {
    const std::string from = TCacheCSP::GetFileNameByUrl(connection, oldAddress);
    const std::string to = TCacheCSP::GetFileNameByUrl(connection, newAddress);
    // errorText is left as it was on this return; only a failed read or write can fill it.
    if (from.empty() || to.empty() ||
        connection.GetValue(Format(kFileExists, {ServerValueLiteral(from)})) != kDone)
        return false;
    std::string text;
    try {
        text = TCacheCSP::ReadFile(connection, from);
    } catch (const std::exception& e) {
        if (errorText)
            *errorText = e.what();
        return false;
    }
    return TCacheCSP::WriteFile(connection, to, text, errorText);
}

} // namespace fenrik
