#pragma once
// Which commands the main window offers for what it shows: one pure function of the window's
// state, so that a page change can never leave a command dead whose target is on screen.

#include "frame/CommandTable.h"

#include <bitset>

namespace fenrik {

enum class TLeftPage { Classes, ObjectInspector, Globals, Routines, Project, CSP };

// The editor page shown; the class pages (Basic, Properties, Methods, Parameters, Queries) are one.
enum class TEditorPage {
    None,
    ClassPage,
    MethodCode,
    QueryText,
    DFMCode,
    Storage,
    Design,
    ProjectOptions,
    GlobalView,
    RoutinesView,
    CSPsView
};

// The kind of control with the keyboard focus.
enum class TFocusKind { None, EditBox, CodeEditor, ClassTree, ListBox, ListView, Other };

struct TCommandWindowState {
    TLeftPage leftPage = TLeftPage::Classes;
    TEditorPage editorPage = TEditorPage::None;
    bool designTabVisible = false;
    bool classCurrent = false;    // a class is loaded in the class pages
    bool documentTabOpen = false; // a routine tab on RoutinesView, a CSP tab on CSPsView
    TFocusKind focus = TFocusKind::None;
    // Filled by the class editor; the defaults leave the commands to the pages shown.
    bool classPagesShown = true;  // the class pages are offered (none while the tree is empty)
    bool classLoadFailed = false; // the selected class could not be loaded: it may still be deleted
    bool formClassCurrent = true; // Run: the current class is a form class
    // The current class may be changed: neither read-only in this run nor a system class.
    bool classCanModify = true;
    // Filled by the project page.
    bool projectOpen = false;
    bool projectExportable = false; // opened or saved since it was made
};

struct TCommandState {
    std::bitset<kCommandCount> enabled;
    bool viewClassesChecked = false;

    bool Enabled(TCommandId id) const { return enabled.test(static_cast<std::size_t>(id)); }
};

TCommandState UpdateCommandState(const TCommandWindowState& state);

// The code editor's pop-up: Close and the separator below it are shown only for documents.
bool EditorPopupCloseVisible(TLeftPage leftPage);

// Where Cut, Copy or Paste goes.
enum class TClipboardOp { Cut, Copy, Paste };
enum class TClipboardRoute {
    None,
    Designer,      // selected components of the design
    Selection,     // an edit box or a code editor: its selection
    ClassTree,     // class members through the program's clipboard format
    AllItems,      // copy only: every item or row of a list as text
    ControlMessage // any other control handles it itself
};
TClipboardRoute RouteClipboard(TEditorPage page, TFocusKind focus, TClipboardOp op);

} // namespace fenrik
