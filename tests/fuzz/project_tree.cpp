// Class folder texts of a project's class items, as a stored project or an imported file gives
// them, built into the project tree: any text is either refused with a message or built, without
// a crash and in memory linear in the text; each class then sits in the folder its text names,
// and walking, finding and renaming paths over the tree stay whole. Lines are the folders of one
// class each. Inputs whose first byte is 'P' repeat their rest as the parts of one path as many
// times as their next two bytes say, so long paths are reached without a long input.
#include "platform/Errors.h"
#include "projects/Project.h"
#include "projects/ProjectTree.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace fenrik;

namespace {

std::vector<std::string> Folders(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (size > 3 && data[0] == 'P') {
        const std::string part = text.substr(3, 16);
        const int count = data[1] << 8 | data[2];
        std::string path;
        for (int i = 0; i < count; ++i)
            path += (i ? "\\" : "") + part;
        return {path};
    }
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end - start));
        if (end == std::string::npos || out.size() == 64)
            return out;
        start = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TTarvelProject project("P", TProjectStorageMode::Global);
    const std::vector<std::string> folders = Folders(data, size);
    for (std::size_t i = 0; i < folders.size(); ++i) {
        TFormItem& item = project.Classes.Add();
        item.Name = "C" + std::to_string(i);
        item.Folder = folders[i];
    }
    TProjectTree tree;
    try {
        tree.Fill(project, 5, {});
    } catch (const ETarvelUserError&) {
        if (!tree.Roots().empty())
            std::abort(); // a refused project builds nothing
        return 0;
    }
    TProjectNode* classes = tree.ClassesFolder();
    if (!classes)
        std::abort();
    for (const auto& item : project.Classes) {
        TProjectNode* node = tree.FindProjectNode(TProjectNodeKind::Class, item->Name);
        if (!node)
            std::abort();
        // An empty part names a folder with an empty caption, which a path cannot show.
        const std::string& f = item->Folder;
        const bool plain =
            f.find("\\\\") == std::string::npos && (f.empty() || (f.front() != '\\' && f.back() != '\\'));
        if (plain && TProjectTree::GetFolderPath(*node) != f)
            std::abort();
        (void)TProjectTree::IsFolderEmpty(*classes);
    }
    TProjectTree::UpdateFolderPaths(*classes, false);
    if (TProjectNode* deepest = tree.FindProjectNode(TProjectNodeKind::Class, "C0");
        deepest && deepest->Parent) {
        try {
            tree.NewFolder(deepest);
        } catch (const ETarvelUserError&) {
        }
    }
    int nodes = 0;
    tree.ForEach([&](TProjectNode&) { ++nodes; });
    if (nodes < project.Classes.Count())
        std::abort();
    return 0;
}
