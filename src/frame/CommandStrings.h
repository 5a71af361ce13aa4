/*
 * Holds the wording of the main window's menus as constant data, with nothing that runs. The
 * kMenuHints table ties an item's name to its caption and hint, while the kCmd constants are
 * captions alone. An ampersand in a caption marks the next letter as its key, as Qt menus read it,
 * so "E&xit" shows as Exit with x as the key. Captions recur, "Project..." in three rows for
 * example, so a row is told apart by its name.
 */
#pragma once
// The captions and hints of the main window's menu items and commands, each written once here and
// used letter for letter.

namespace fenrik::text {

// One row of the table below. The members point to string literals, which last as long as the
// program, so a row can be copied freely and nothing is to be freed. Rows are filled by position
// and all three members have the same type, so the compiler does not notice two texts that are
// swapped.
struct TMenuHint {
    // Unique in the table, though some names differ by one letter: miDelete removes the selected
    // item, mmiDelete heads the commands for multiple items. Compare the characters to find a row,
    // since == on two pointers compares addresses.
    const char* name;
    // The ampersand is part of the text: the "&Save" of miSave does not equal the "Save" of
    // kCmdProjectSave.
    const char* caption;
    // Each row's text begins with the bar that parts short from long, so a new row needs it too,
    // as in "|Closes application."
    const char* hint;
};

// Hints given to the menu items once at show: an empty short part, "|", the long part.
inline constexpr TMenuHint kMenuHints[] = {
    {"File1", "&File", "|Contains commands for working with selected items."},
    {"mmiNew", "New", "|Contains commands for creating new items."},
    {"miProjectNew", "Project", "|Creates a new Project."},
    {"miNewClass", "Class...", "|Creates a new Class."},
    {"miNewRoutine", "Cache Object Script routine", "|Creates a new Cache ObjecrScript Routine."},
    {"miNewBasicRoutine", "Cache Basic routine", "|Creates a new Cache Basic Routine."},
    {"mmiNewCSP", "Cache Server Page", "|Creates a new Cache Server Page."},
    {"miProjectOpen", "Open Project...", "|Opens exisintg Project."},
    {"miSave", "&Save", "|Saves the selected item."},
    {"miSaveAs", "Save As...", "|Saves the selected item under new name."},
    {"miSaveAll", "Save &All", "|Saves all modified items."},
    {"miCloseRoutine", "Close", "|Closes the selected item."},
    {"mmiCloseAll", "Close All", "|Closes all opened items."},
    {"miImport", "&Import", "|Contains commands for importing items."},
    {"miImportXML", "XML...", "|Imports items from XML file."},
    {"miImportClassDefinition", "&Class Definition...", "|Imports Class Definition from CDL file."},
    {"miImportDFM", "&External...", "|Imports Form Definition from DFM or TXT file."},
    {"miProjectImport", "Project...", "|Imports Project."},
    {"miExport", "&Export", "|Contains commands for exporting items."},
    {"miProjectExport", "Project...", "|Exports the opened Project."},
    {"miExporttoXML", "Export Selected...", "|Exports the selected item."},
    {"miReconnect", "&Reconnect...", "|Reconnects to another database namespace."},
    {"miExit", "E&xit", "|Closes application."},
    {"Edit1", "&Edit", "|Contains commands for editing items."},
    {"miUndo", "&Undo", "|Undoes last action."},
    {"miApplyChanges", "&Apply Changes", "|Applies changes made in editing pane to selected class."},
    {"miCut", "Cu&t", "|Removes the selected item (text) and copies it to the clipboard."},
    {"miCopy", "&Copy", "|Copies the selected item (text) to the clipboard."},
    {"miPaste", "&Paste", "|Inserts item (text) from the clipboard."},
    {"miDelete", "&Delete", "|Removes the selected item."},
    {"miAlign", "Align...", "|Aligns position of multiple controls on the form."},
    {"miSize", "Size...", "|Sets size of multiple controls on the form."},
    {"miScale", "Scale...", "|Scales size of multiple controls on the form."},
    {"miCreationOrder", "Creation Order...", "|Sets creation order for non-visual controls on the form."},
    {"miEditTabOrder", "Tab O&rder...", "|Sets tab order for visual controls on the form."},
    {"mmiDelete", "Delete", "|Contains commands for deleting multiple items."},
    {"miProjectDelete", "Project...", "|Deletes the Project."},
    {"mmiDeleteClasses", "Classes...", "|Deletes multiple classes."},
    {"mmiDeleteGlobals", "Globals...", "|Deletes multiple globals."},
    {"mmiDeleteRoutines", "Routines...", "|Deletes multiple routines."},
    {"mmiDeleteCSPFiles", "CSP Files...", "|Deletes multiple CSP files."},
    {"Search1", "&Search", "|Contains commands for searching and replacing text."},
    {"miFind", "&Find...", "|Finds specified string in text of the selected item."},
    {"miSearchAgain", "&Search Again", "|Repeats search with parameters used during last search."},
    {"View1", "&View", "|Contains commands for changing the view."},
    {"Project1", "Project", "|Shows Project editor."},
    {"Classes1", "Classes", "|Shows Classes editor."},
    {"Routines1", "Routines", "|Shows Routines editor."},
    {"Globals1", "Globals", "|Shows Globals editor."},
    {"CSPfiles1", "CSP files", "|Shows CSP Files editor."},
    {"miToolbars", "Toolbars", "|Contains commands for configuring the toolbar"},
    {"miMainToolbar", "Main", "|Shows or hides Main toolbar."},
    {"miComponentPaletteToolbar", "Component Palette", "|Shows or hides Component Palette toolbar."},
    {"Navigation1", "Navigation", "|Shows or hides Navigation toolbar."},
    {"miOutputWindow", "Output Window", "|Shows or hides Output Window."},
    {"miDesignWindow", "Toggle Design Window", "|Shows or hides form designer."},
    {"miRefreshClass", "Refresh", "|Reloads the selected item from database."},
    {"miRefreshAll", "Refresh All", "|Reloads all items in the selected editor."},
    {"mmiProject", "&Project", "|Contains commands for editing project."},
    {"mmiAddclasses", "Add Classes...", "|Adds class(es) to project."},
    {"mmiAddRoutine", "Add Routines...", "|Adds MAC, INT or BAS routine(s) to project."},
    {"mmiAddInclude", "Add Includes...", "|Adds INC routine(s) to project."},
    {"mmiAddGlobal", "Add Globals...", "|Adds global node(s) to project."},
    {"mmiAddCSPpage", "Add CSP pages...", "|Adds CSP file(s) to project."},
    {"mmiNewFolder", "New Folder", "|Creates folder in project."},
    {"mmiDeleteFolder", "Delete Folder", "|Removes the selected folder from project."},
    {"mmiClass", "&Class", "|Contains commands for editing selected class."},
    {"miNewMethod", "New &Method", "|Creates new method in selected class."},
    {"miNewProperty", "New &Property", "|Creates new property in selected class."},
    {"miNewParameter", "New Pa&rameter", "|Creates new parameter in selected class."},
    {"miNewQuery", "New Query", "|Creates new query in selected class."},
    {"mmiNewIndex", "New Index", "|Creates new index in selected class."},
    {"mmiNewForeignKey", "New Foreign Key", "|Creates new foreign key in selected class."},
    {"mmiNewSQLTrigger", "New SQL Trigger", "|Creates new trigger in selected class."},
    {"mmiNewProjection", "New Projection", "|Creates new projection in selected class."},
    {"miWizards", "Wizards", "|Contains commands for bringing up class wizards."},
    {"miNewQueryWizard", "Query Wizard...", "|Opens wizard for creating new query in selected class."},
    {"miFormWizard", "Form Wizard...", "|Opens wizard for creating new form."},
    {"miShowDocumentation", "Show &Documentation", "|Displays class documentation in WEB browser."},
    {"mmiBuild", "&Build", "|Contains commands for compiling items and executing applications."},
    {"miRun", "&Run", "|Executes application or selected form."},
    {"miCompile", "&Compile", "|Compiles the selected item."},
    {"Compile1", "Compile", "|Contains commands for compiling multiple items."},
    {"miCompileClasses", "Classes...", "|Compiles multiple classes."},
    {"miCompileRoutines", "Routines....", "|Compiles multiple routines."},
    {"miTools", "&Tools", "|Contains commands to assist you shilwe wporking with Kovrin"},
    {"miOptions", "Options...", "|Allows you to configure options."},
    {"miQueryViewer", "&Query Viewer...", "|Opens Query Viewer to easily execute and browse queries."},
    {"About1", "&Help", "|Contains commands for getting help."},
    {"miContents", "Contents", "|Displays help topics."},
    {"miAbout", "&About...", "|Displays program information, version and copyright."},
    {"miReplace", "&Replace...", "|Finds and replaces specified string in text of the selected item."},
};

// Captions of commands without a hint of their own.
inline constexpr char kCmdNewClassForm[] = "New ClassForm...";
// Distinct from the "&Compile" of miCompile and the "Compile" of Compile1. UpdateCommandState
// keeps CompileDialog on in every state, while Compile needs the class pages.
inline constexpr char kCmdCompileDialog[] = "Compile...";
// Has no key letter, unlike the "&Run" of miRun. RunForm is on in every state; Run needs a form
// class in the class pages, or the Project page.
inline constexpr char kCmdRunForm[] = "Run";
// UpdateCommandState turns the command of this name off in every state.
inline constexpr char kCmdIncrementalSearch[] = "&Incremental Search";
// The same text as the caption in the mmiCloseAll row but stored apart from it, so rewording one
// leaves the other as it was.
inline constexpr char kCmdCloseAll[] = "Close All";
// Names its target because plain "Close" is the caption of miCloseRoutine. ProjectClose is on
// while a project is open, Close while a routine or CSP tab shows.
inline constexpr char kCmdCloseProject[] = "Close Project";
// Says "Project" to differ from the "Save As..." of miSaveAs.
inline constexpr char kCmdSaveProjectAs[] = "Save Project As...";
// ProjectSave is on whenever a project is open, whichever page shows; Save also depends on the
// left page.
inline constexpr char kCmdProjectSave[] = "Save";
// The space before the dots belongs to the caption, so it differs from the "&Class Definition..."
// of the import row by more than the ampersand.
inline constexpr char kCmdClassDefinitionExport[] = "Class Definition ...";
// The import row for form definitions, miImportDFM, is captioned "&External...", so the two cannot
// be paired by caption.
inline constexpr char kCmdFormDefinitionExport[] = "Form Definition...";
// Index stays on in every state, with no condition on the page or the class.
inline constexpr char kCmdIndex[] = "Index...";
// The key letter is E. Like Index, EventLog is on in every state.
inline constexpr char kCmdEventLog[] = "&Event Log";
// "Classes..." of the Compile menu; its menu name belongs to File > "Compile...".
inline constexpr char kCmdCompileClasses[] = "Classes...";
// The longer wording keeps it apart from the "Options..." of miOptions; CompileOptions and Options
// are separate commands, both on in every state.
inline constexpr char kCmdCompileOptions[] = "Compile Options...";

} // namespace fenrik::text
