/*
 * Describes every command in a table built at the first lookup, and cuts hint texts into their two
 * parts. CommandInfo uses the numeric value of the id as the index, so BuildTable insists that its
 * rows stand in enum order. A row holds what is particular to the command; the hint, and the
 * caption where the row has none, are looked up in text::kMenuHints by the item's name. ShortHint
 * and LongHint do not touch the table and work on whatever text they get.
 */
#include "frame/CommandTable.h"

#include "frame/CommandStrings.h"

#include <array>
#include <stdexcept>

namespace fenrik {

namespace {

using V = TCommandVisibility;
using C = TCommandId;

// Scans from the start and compares whole names with case, so the first of two equal names wins.
// The result points into kMenuHints itself, not at a copy.
const text::TMenuHint* MenuRow(std::string_view name) {
    for (const auto& h : text::kMenuHints)
        if (name == h.name)
            return &h;
    return nullptr;
}

// Turns a missing hint into an empty text, so the hint of a table entry is never null, whereas
// MenuHint keeps null for its callers to test.
const char* HintOf(const char* name) {
    const char* hint = MenuHint(name);
    return hint ? hint : "";
}

// A caption of its own, or else the one the menu hint table gives the item.
const char* CaptionOf(const char* name, const char* caption) {
    // Only null sends the search on to the menu hint table; an empty caption would count as the
    // row's own.
    if (caption)
        return caption;
    const text::TMenuHint* row = MenuRow(name);
    // A row with a null caption, such as miSave, depends on an entry of the same name in the menu
    // hint table. Renaming it on one side alone ends the table build here.
    if (!row)
        throw std::logic_error("command without a caption");
    return row->caption;
}

std::array<TCommandInfo, kCommandCount> BuildTable() {
    // name, caption, shortcut, visibility, help context; hints, and the captions left out, come
    // from the menu hint table.
    struct Row {
        // Does not place the row; it only lets the loop below check that the row stands where the
        // enum puts it.
        C id;
        const char* name;
        const char* caption;
        const char* shortcut;
        V visibility;
        int context;
    };
    // A new command needs its enumerator before Count and its row at the same position here.
    static constexpr Row rows[] = {
        {C::NewClassForm, "miNewClassForm", text::kCmdNewClassForm, "", V::Visible, 0},
        {C::CompileDialog, "miCompileClasses", text::kCmdCompileDialog, "", V::Visible, 0},
        {C::RunForm, "miRunForm", text::kCmdRunForm, "", V::Visible, 0},
        {C::Save, "miSave", nullptr, "Ctrl+F2", V::Visible, 1027},
        {C::Exit, "miExit", nullptr, "", V::Visible, 1021},
        {C::NewClass, "miNewClass", nullptr, "Ctrl+N", V::ShortcutOnly, 1024},
        {C::Close, "miCloseRoutine", nullptr, "Ctrl+F4", V::ShortcutOnly, 0},
        {C::Undo, "miUndo", nullptr, "Ctrl+Z", V::ShortcutOnly, 0},
        {C::ApplyChanges, "miApplyChanges", nullptr, "Ctrl+S", V::ShortcutOnly, 1013},
        {C::Cut, "miCut", nullptr, "Ctrl+X", V::ShortcutOnly, 0},
        {C::Copy, "miCopy", nullptr, "Ctrl+C", V::ShortcutOnly, 0},
        {C::Paste, "miPaste", nullptr, "Ctrl+V", V::ShortcutOnly, 0},
        {C::Delete, "miDelete", nullptr, "Ctrl+Del", V::ShortcutOnly, 1014},
        {C::Find, "miFind", nullptr, "Ctrl+F", V::ShortcutOnly, 1066},
        {C::SearchAgain, "miSearchAgain", nullptr, "F3", V::ShortcutOnly, 1067},
        {C::IncrementalSearch, "miIncrementalSearch", text::kCmdIncrementalSearch, "Ctrl+E", V::ShortcutOnly,
         0},
        {C::Replace, "miReplace", nullptr, "Ctrl+R", V::ShortcutOnly, 0},
        {C::DesignWindow, "miDesignWindow", nullptr, "F12", V::ShortcutOnly, 0},
        {C::Refresh, "miRefreshClass", nullptr, "F5", V::ShortcutOnly, 1082},
        {C::RefreshAll, "miRefreshAll", nullptr, "Ctrl+F5", V::ShortcutOnly, 1081},
        {C::Run, "miRun", nullptr, "F9", V::ShortcutOnly, 1026},
        {C::Compile, "miCompile", nullptr, "Ctrl+F9", V::ShortcutOnly, 1020},
        {C::Align, "miAlign", nullptr, "", V::NoEntry, 1012},
        {C::Size, "miSize", nullptr, "", V::NoEntry, 1015},
        {C::Scale, "miScale", nullptr, "", V::NoEntry, 0},
        {C::CreationOrder, "miCreationOrder", nullptr, "", V::NoEntry, 0},
        {C::TabOrder, "miEditTabOrder", nullptr, "", V::NoEntry, 1016},
        {C::ViewClasses, "Classes1", nullptr, "", V::NoEntry, 0},
        {C::QueryViewer, "miQueryViewer", nullptr, "", V::NoEntry, 0},
        {C::About, "miAbout", nullptr, "", V::NoEntry, 1085},
        {C::Contents, "miContents", nullptr, "", V::NoEntry, 0},
        {C::Index, "miIndex", text::kCmdIndex, "", V::NoEntry, 0},
        {C::CompileClasses, "mmiCompileClasses", text::kCmdCompileClasses, "", V::NoEntry, 0},
        {C::CompileOptions, "miCompileOptions", text::kCmdCompileOptions, "", V::NoEntry, 0},
        {C::CompileRoutines, "miCompileRoutines", nullptr, "", V::NoEntry, 0},
        {C::DeleteGlobals, "mmiDeleteGlobals", nullptr, "", V::NoEntry, 0},
        {C::DeleteRoutines, "mmiDeleteRoutines", nullptr, "", V::NoEntry, 0},
        {C::DeleteCSPFiles, "mmiDeleteCSPFiles", nullptr, "", V::NoEntry, 0},
        {C::SaveAs, "miSaveAs", nullptr, "", V::NoEntry, 0},
        {C::Options, "miOptions", nullptr, "", V::NoEntry, 0},
        {C::EventLog, "miEventLog", text::kCmdEventLog, "", V::NoEntry, 0},
        {C::FormWizard, "miFormWizard", nullptr, "", V::NoEntry, 0},
        {C::DeleteClasses, "mmiDeleteClasses", nullptr, "", V::NoEntry, 0},
        {C::CloseAll, "mmiCloseAll", nullptr, "", V::NoEntry, 0},
        {C::NewIndex, "mmiNewIndex", nullptr, "", V::NoEntry, 0},
        {C::ImportXML, "miImportXML", nullptr, "", V::NoEntry, 0},
        {C::ExportSelected, "miExporttoXML", nullptr, "", V::NoEntry, 0},
        {C::ProjectNew, "miProjectNew", nullptr, "", V::NoEntry, 0},
        {C::ProjectOpen, "miProjectOpen", nullptr, "", V::NoEntry, 0},
        {C::ProjectClose, "miProjectClose", text::kCmdCloseProject, "", V::NoEntry, 0},
        {C::ProjectSave, "miProjectSave", text::kCmdProjectSave, "", V::NoEntry, 0},
        {C::ProjectDelete, "miProjectDelete", nullptr, "", V::NoEntry, 0},
        {C::ProjectExport, "miProjectExport", nullptr, "", V::NoEntry, 0},
        {C::ProjectImport, "miProjectImport", nullptr, "", V::NoEntry, 0},
    };
    // Catches a missing or surplus row while compiling; the order can only be checked in the loop.
    static_assert(std::size(rows) == kCommandCount, "one row per command");
    std::array<TCommandInfo, kCommandCount> table{};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        // With the rows of Save (3) and Exit (4) swapped, i = 3 would meet id 4 and throw, instead
        // of CommandInfo handing out the wrong command. A repeated id fails the same way.
        if (static_cast<std::size_t>(r.id) != i)
            throw std::logic_error("command table out of order");
        const char* caption = CaptionOf(r.name, r.caption);
        // The values follow the field order of TCommandInfo. Shortcut and hint have the same type,
        // so swapping them would still compile.
        table[i] = {r.id, r.name, caption, r.shortcut, HintOf(r.name), r.visibility, r.context};
    }
    return table;
}

} // namespace

const TCommandInfo& CommandInfo(TCommandId id) {
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference. If BuildTable throws, nothing is stored and the next call builds again.
    static const std::array<TCommandInfo, kCommandCount> table = BuildTable();
    // The bounds check of at() turns TCommandId::Count, one past the last entry, into
    // std::out_of_range.
    return table.at(static_cast<std::size_t>(id));
}

const char* MenuHint(std::string_view name) {
    const text::TMenuHint* row = MenuRow(name);
    return row ? row->hint : nullptr;
}

// Cuts at the first bar: "Save|Save it|now" gives "Save", and a text that begins with the bar
// gives an empty short part.
std::string ShortHint(std::string_view hint) {
    const auto bar = hint.find('|');
    return std::string(bar == std::string_view::npos ? hint : hint.substr(0, bar));
}

// Keeps everything after the first bar, later bars included: "Save|Save it|now" gives "Save
// it|now". For "Save|" the cut falls exactly at the end, which substr allows, and the result is
// empty.
std::string LongHint(std::string_view hint) {
    const auto bar = hint.find('|');
    return std::string(bar == std::string_view::npos ? hint : hint.substr(bar + 1));
}

} // namespace fenrik
