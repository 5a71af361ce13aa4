#pragma once
// The project tree as plain node records: the project, its fixed folders, the class folders the
// user makes and one node per item. The rules of the tree (folder paths, new folder names,
// renaming, sorting, dragging) live here so the window only shows the nodes. Class folders exist
// only in the tree: a "\" in a folder path joins folder captions, it is never a disk separator.

#include "projects/Project.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

enum class TProjectNodeKind : std::uint8_t {
    None = 0, // matches any kind in FindProjectNode
    ClassFolder = 1,
    Project = 2,
    ClassesFolder = 3,
    ImagesFolder = 4,
    IconsFolder = 5,
    StringTablesFolder = 6,
    Class = 7,
    Image = 8,
    Icon = 9,
    StringTable = 10,
    IncludesFolder = 11,
    Include = 12,
    RoutinesFolder = 13,
    Routine = 14,
    CSPFolder = 15,
    CSPPage = 16,
    GlobalsFolder = 17,
    Global = 18,
};

// Image indexes of the project's image list.
namespace projectimage {
inline constexpr int Project = 0, Classes = 1, FormClass = 2, Class = 3, ClassFolder = 4, Images = 5,
                     Picture = 6, StringTables = 7, StringTable = 8, Include = 9, Mac = 10, CSPPage = 11,
                     Global = 12, Routines = 14, Includes = 15, Bas = 16, Int = 17, Globals = 18,
                     CSPPages = 19, Icons = 20;
}

struct TFolder {
    std::string Path;
};

// What a node stands for: the project, a collection or an item of it, or a class folder's path.
struct TProjectNodeData {
    TProjectNodeKind Kind = TProjectNodeKind::None;
    void* Data = nullptr;
};

struct TProjectNode {
    std::string Caption;
    int ImageIndex = -1;
    TProjectNodeData NodeData;
    TProjectNode* Parent = nullptr;
    std::vector<std::unique_ptr<TProjectNode>> Children;
    std::unique_ptr<TFolder> Folder; // class folders only

    TProjectNodeKind Kind() const { return NodeData.Kind; }
    bool Is(TProjectNodeKind k) const { return NodeData.Kind == k; }
    template <typename T> T* DataAs() const { return static_cast<T*>(NodeData.Data); }
    int IndexInParent() const;
};

// Sort order of two siblings: class folders before classes, each by caption byte for byte; any
// other pair -1.
int CompareProjectNodes(const TProjectNode& a, const TProjectNode& b);
// The routine's tree image by its extension (case-sensitive).
int RoutineNodeImage(std::string_view routineName);

// What New offers on the project page, by the kind of the selected node: an item of the folder's
// kind, or a picture, locale or string; None on the project node.
enum class TProjectNewAction {
    None,
    AddClasses,
    NewLocale,
    NewString,
    AddIncludeRoutines,
    AddRoutines,
    AddCSPFiles,
    AddGlobals,
    NewPicture
};
TProjectNewAction ProjectNewActionOf(TProjectNodeKind kind);

class TProjectTree {
public:
    // Class folders nest at most this deep: a project whose class lies deeper is refused whole,
    // and no new folder or drop goes deeper.
    static constexpr int MaxFolderDepth = 200;
    // Raises ETarvelUserError naming the first class whose folder path has more parts than that.
    static void CheckFolderDepths(const TTarvelProject& project);

    // Called for every node added; the window marks the open project modified there.
    std::function<void(TProjectNode&)> OnNodeAdded;

    const std::vector<std::unique_ptr<TProjectNode>>& Roots() const { return roots_; }
    void Clear() { roots_.clear(); }

    // Rebuilds the tree of the project: CSP pages only above major version 3; isFormClass picks
    // the class image. A project CheckFolderDepths refuses leaves the tree as it was.
    void Fill(TTarvelProject& project, int serverMajorVersion,
              const std::function<bool(const std::string&)>& isFormClass);

    TProjectNode& AddProjectNode(TProjectNode* parent, const std::string& caption, int imageIndex, void* data,
                                 TProjectNodeKind kind);
    // Removes the node and everything below it.
    void DeleteNode(TProjectNode& node);

    // Display order: depth first, each node before its children.
    void ForEach(const std::function<void(TProjectNode&)>& f) const;
    // From the node after `after` (from the first when none); kind None matches any kind.
    TProjectNode* FindProjectNode(TProjectNodeKind kind, std::string_view caption,
                                  const TProjectNode* after = nullptr) const;
    // An empty caption matches any caption.
    TProjectNode* FindProjectNodeOfKind(TProjectNodeKind kind, std::string_view caption = {}) const;
    TProjectNode* ClassesFolder() const { return FindProjectNodeOfKind(TProjectNodeKind::ClassesFolder); }

    static std::string GetFolderPath(const TProjectNode& node);
    // Raises ETarvelUserError for a path of more than MaxFolderDepth parts.
    TProjectNode& FindOrCreateFolderNode(std::string_view path);
    static std::string NewFolderName(const TProjectNode& parent);
    static bool IsFolderEmpty(const TProjectNode& folder);
    bool HasClassFolders() const;
    static bool IsAncestorNode(const TProjectNode& a, const TProjectNode& b);
    // The class folders' paths and the class items' folders, for the node and below it; unless
    // single, for its following siblings and below them too.
    static void UpdateFolderPaths(TProjectNode& node, bool single);
    static TProjectNode* FindChildByCaption(const TProjectNode* parent, std::string_view caption);

    // A new class folder for the selected node (into a folder, the Classes folder, beside a class,
    // else into Classes); the name is the first free "New Folder n". Raises ETarvelUserError where
    // the folder would nest deeper than MaxFolderDepth.
    TProjectNode* NewFolder(TProjectNode* selected);
    // Renames a class folder; a sibling's caption keeps the old one. Returns the caption set.
    std::string RenameFolder(TProjectNode& folder, const std::string& caption);
    // Raises "Can't delete non-empty folder!" when a class lies below the folder.
    void DeleteFolder(TProjectNode& folder);
    // Places a class node under the parent, at its sorted place.
    TProjectNode& AddClassNode(TProjectNode& parent, TFormItem& item, bool formClass);

    static bool AcceptsDrag(const TProjectNode& dragged, const TProjectNode* target);
    // Moves the dragged node as a drop onto the target does; the caller has asked AcceptsDrag.
    void Drop(TProjectNode& dragged, TProjectNode& target);

private:
    std::unique_ptr<TProjectNode> Detach(TProjectNode& node);
    TProjectNode& Insert(TProjectNode* parent, std::unique_ptr<TProjectNode> node);
    std::vector<std::unique_ptr<TProjectNode>>& SiblingsOf(TProjectNode* parent) {
        return parent ? parent->Children : roots_;
    }

    std::vector<std::unique_ptr<TProjectNode>> roots_;
};

} // namespace fenrik
