/*
 * Holds the fixed description of each command and answers lookups by command id, and by menu name
 * for hints. The table is put together once, on the first CommandInfo call, by joining the static
 * rows with the hints found under their names. Ids serve as indexes, so the order of the rows must
 * follow the order of the TCommandId values. A hint text can hold a short and a long part with a
 * bar between them, which ShortHint and LongHint take apart.
 */
#include "mainwindow/CommandTable.h"

#include "mainwindow/CommandStrings.h"

#include <array>
#include <stdexcept>

namespace fenrik {

namespace {

using V = TCommandVisibility;
using C = TCommandId;

// Turns a name without a hint into an empty text, so the table gets no null pointer from MenuHint.
const char* HintOf(const char* name) {
    const char* hint = MenuHint(name);
    return hint ? hint : "";
}

std::array<TCommandInfo, kCommandCount> BuildTable() {
    // name, caption, shortcut, visibility, help context; hints come from the menu hint table.
    struct Row {
        C id;
        const char* name;
        const char* caption;
        const char* shortcut;
        V visibility;
        int context;
    };
    // A new command needs its row at the position of its id. Too few or too many rows stop the
    // build; rows that are swapped are only noticed when the table is first built.
    static constexpr Row rows[] = {
        {C::NewClassForm, "miNewClassForm", text::kCmdNewClassForm, "", V::Visible, 0},
        {C::CompileDialog, "miCompileClasses", text::kCmdCompileDialog, "", V::Visible, 0},
        {C::RunForm, "miRunForm", text::kCmdRunForm, "", V::Visible, 0},
        {C::Save, "miSave", "&Save", "Ctrl+F2", V::Visible, 1027},
        {C::Exit, "miExit", "E&xit", "", V::Visible, 1021},
        {C::NewClass, "miNewClass", "Class...", "Ctrl+N", V::ShortcutOnly, 1024},
        {C::Close, "miCloseRoutine", "Close", "Ctrl+F4", V::ShortcutOnly, 0},
        {C::Undo, "miUndo", "&Undo", "Ctrl+Z", V::ShortcutOnly, 0},
        {C::ApplyChanges, "miApplyChanges", "&Apply Changes", "Ctrl+S", V::ShortcutOnly, 1013},
        {C::Cut, "miCut", "Cu&t", "Ctrl+X", V::ShortcutOnly, 0},
        {C::Copy, "miCopy", "&Copy", "Ctrl+C", V::ShortcutOnly, 0},
        {C::Paste, "miPaste", "&Paste", "Ctrl+V", V::ShortcutOnly, 0},
        {C::Delete, "miDelete", "&Delete", "Ctrl+Del", V::ShortcutOnly, 1014},
        {C::Find, "miFind", "&Find...", "Ctrl+F", V::ShortcutOnly, 1066},
        {C::SearchAgain, "miSearchAgain", "&Search Again", "F3", V::ShortcutOnly, 1067},
        {C::IncrementalSearch, "miIncrementalSearch", text::kCmdIncrementalSearch, "Ctrl+E", V::ShortcutOnly,
         0},
        {C::Replace, "miReplace", "&Replace...", "Ctrl+R", V::ShortcutOnly, 0},
        {C::DesignWindow, "miDesignWindow", "Toggle Design Window", "F12", V::ShortcutOnly, 0},
        {C::Refresh, "miRefreshClass", "Refresh", "F5", V::ShortcutOnly, 1082},
        {C::RefreshAll, "miRefreshAll", "Refresh All", "Ctrl+F5", V::ShortcutOnly, 1081},
        {C::Run, "miRun", "&Run", "F9", V::ShortcutOnly, 1026},
        {C::Compile, "miCompile", "&Compile", "Ctrl+F9", V::ShortcutOnly, 1020},
        {C::Align, "miAlign", "Align...", "", V::NoEntry, 1012},
        {C::Size, "miSize", "Size...", "", V::NoEntry, 1015},
        {C::Scale, "miScale", "Scale...", "", V::NoEntry, 0},
        {C::CreationOrder, "miCreationOrder", "Creation Order...", "", V::NoEntry, 0},
        {C::TabOrder, "miEditTabOrder", "Tab O&rder...", "", V::NoEntry, 1016},
        {C::ViewClasses, "Classes1", "Classes", "", V::NoEntry, 0},
        {C::QueryViewer, "miQueryViewer", "&Query Viewer...", "", V::NoEntry, 0},
        {C::About, "miAbout", "&About...", "", V::NoEntry, 1085},
        {C::Contents, "miContents", "Contents", "", V::NoEntry, 0},
        {C::Index, "miIndex", text::kCmdIndex, "", V::NoEntry, 0},
    };
    static_assert(std::size(rows) == kCommandCount, "one row per command");
    std::array<TCommandInfo, kCommandCount> table{};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        // CommandInfo indexes by id without comparing it, so a misplaced row would describe the
        // wrong command. A row whose id is 3 standing at index 4 throws here.
        if (static_cast<std::size_t>(r.id) != i)
            throw std::logic_error("command table out of order");
        table[i] = {r.id, r.name, r.caption, r.shortcut, HintOf(r.name), r.visibility, r.context};
    }
    return table;
}

} // namespace

// The static table is built on the first call and lives until the program ends, so the reference
// may be kept. If building throws, the next call tries again. An id outside the table makes at()
// throw std::out_of_range.
const TCommandInfo& CommandInfo(TCommandId id) {
    static const std::array<TCommandInfo, kCommandCount> table = BuildTable();
    return table.at(static_cast<std::size_t>(id));
}

// The search is linear, minds the case and takes the first match; nullptr means that the name has
// no hint.
const char* MenuHint(std::string_view name) {
    for (const auto& h : text::kMenuHints)
        if (name == h.name)
            return h.hint;
    return nullptr;
}

// The text before the first bar: "Save|Save the class" gives "Save". Without a bar the whole hint
// serves as the short one too.
std::string ShortHint(std::string_view hint) {
    const auto bar = hint.find('|');
    return std::string(bar == std::string_view::npos ? hint : hint.substr(0, bar));
}

// Only the first bar divides, so "A|B|C" gives "B|C". A hint that ends in its only bar gives an
// empty long text, while one without a bar is returned whole.
std::string LongHint(std::string_view hint) {
    const auto bar = hint.find('|');
    return std::string(bar == std::string_view::npos ? hint : hint.substr(bar + 1));
}

} // namespace fenrik
