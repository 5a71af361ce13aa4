#pragma once
// The main window's commands as data: name, caption, shortcut, hint and how this edition offers
// each of them, plus the split of a hint into its short and long parts.

#include <string>
#include <string_view>

namespace fenrik {

enum class TCommandId {
    // File menu, visible.
    NewClassForm,
    CompileDialog,
    RunForm,
    Save,
    Exit,
    // No visible entry, but the shortcut works while the command is enabled.
    NewClass,
    Close,
    Undo,
    ApplyChanges,
    Cut,
    Copy,
    Paste,
    Delete,
    Find,
    SearchAgain,
    IncrementalSearch,
    Replace,
    DesignWindow,
    Refresh,
    RefreshAll,
    Run,
    Compile,
    // No entry and no shortcut; kept because the command state reads or sets them.
    Align,
    Size,
    Scale,
    CreationOrder,
    TabOrder,
    ViewClasses,
    QueryViewer,
    About,
    Contents,
    Index,
    // No entry and no shortcut, reached by commands of their own.
    CompileClasses,
    CompileOptions,
    CompileRoutines,
    DeleteGlobals,
    DeleteRoutines,
    DeleteCSPFiles,
    SaveAs,
    Options,
    EventLog,
    FormWizard,
    DeleteClasses,
    CloseAll,
    NewIndex,
    ImportXML,
    ExportSelected,
    // Project commands, without an entry in this edition.
    ProjectNew,
    ProjectOpen,
    ProjectClose,
    ProjectSave,
    ProjectDelete,
    ProjectExport,
    ProjectImport,
    Count
};

inline constexpr int kCommandCount = static_cast<int>(TCommandId::Count);

enum class TCommandVisibility {
    Visible,      // in the File menu
    ShortcutOnly, // hidden; answers its shortcut while enabled
    NoEntry       // hidden and without shortcut
};

struct TCommandInfo {
    TCommandId id;
    const char* name; // the menu item's name
    const char* caption;
    const char* shortcut; // key names ("Ctrl+F2"), empty without one
    const char* hint;     // "short|long"
    TCommandVisibility visibility;
    int helpContext; // 0: none
};

// Every command, in TCommandId order.
const TCommandInfo& CommandInfo(TCommandId id);

// Hint of a menu item by its name, nullptr when it has none of its own.
const char* MenuHint(std::string_view name);

// A hint is "short|long"; without "|" both parts are the whole text.
std::string ShortHint(std::string_view hint);
std::string LongHint(std::string_view hint);

} // namespace fenrik
