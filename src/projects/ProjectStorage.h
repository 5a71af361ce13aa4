#pragma once
// A project's storage on the server, in one of two forms: the global ^TarvProject with the
// pictures in named BLOBs (global mode), or the server's project class (class mode), which keeps
// the same layout. Every node, property and picture piece is one request.

#include "projects/Project.h"

#include <string>
#include <vector>

namespace fenrik {

class TMConnect;

class TProjectStorage {
public:
    // Pictures move in pieces of this many bytes.
    static constexpr std::size_t StreamPieceSize = 15360;
    // Lists go to the server class in pieces of at most this many bytes, below its longest string.
    static constexpr std::size_t ListPieceSize = 32000;

    TProjectStorage(TTarvelProject& project, TMConnect& connection) : p_(project), cc_(connection) {}

    // Raises ETarvelUserError unless ^TarvProject(Name) is $LB("TRVP", Name).
    void CheckGlobalFormat();
    void LoadFromGlobal();
    void SaveToGlobal();
    // Deletes the picture BLOBs of the model's pictures (those under names no other document
    // claims) and kills the list nodes.
    void ClearGlobal();
    void LoadFromServerClass();
    void SaveToServerClass();
    // Raises ETarvelUserError, before anything is written, when the name a picture is stored under
    // ("project.picture") is claimed by another document: a class, a stored report, a picture of
    // another project.
    void CheckPictureNames();
    // Copies bytes to or from the server stream object the expression names.
    void WriteStreamToServer(const std::string& expression, const std::string& bytes);
    void ReadStreamFromServer(const std::string& expression, std::string& bytes);
    bool ProjectExists(const std::string& name);
    static void Delete(TMConnect& connection, const std::string& name, TProjectStorageMode mode,
                       int serverVersion);

    // The $LIST texts exchanged with the server class.
    std::string GetClassesList() const;
    std::string GetRoutinesList() const;
    std::string GetIncludesList() const;
    std::string GetGlobalsList() const;
    std::string GetPicturesList() const;
    std::string GetIconsList() const;
    std::string GetCSPList() const;
    std::string GetAutoList() const;
    void SetClassesList(const std::string& list);
    void SetRoutinesList(const std::string& list);
    void SetIncludesList(const std::string& list);
    void SetGlobalsList(const std::string& list);
    void SetCSPList(const std::string& list);
    void SetAutoList(const std::string& list);

private:
    std::string ServerClassName();
    // The answer of the list method (class mode), gathered from its pieces.
    std::string ReadServerList(const std::string& method);

    TTarvelProject& p_;
    TMConnect& cc_;
};

// The two-element $LIST of strings the lists pair their names with.
std::string MakeListText(const std::string& first, const std::string& second);
// The list cut between elements into lists of at most ListPieceSize bytes (an element longer than
// that is a piece of its own); a list that fits is the one piece.
std::vector<std::string> ListPieces(const std::string& list);
// A piece of a list read from the server class: its elements, and whether more follow (the piece
// ends in an undefined element, which is not one of the list's) and how many elements it holds.
struct TListPiece {
    std::string Elements;
    int Count = 0;
    bool More = false;
};
TListPiece ReadListPiece(const std::string& answer);

} // namespace fenrik
