/*
 * Holds the user-visible texts of the export together with a few strings the code works with: file
 * extensions, the chooser's filter and the two server call expressions. ProjectExport.cpp fills
 * the %s places through Format, in the order of its arguments, so a reworded text must keep their
 * number and order. Changing a label affects only what is shown, but changing an extension or a
 * call expression changes how the export behaves.
 */
#pragma once
// The texts of the project export wizard: its pages, questions, status lines and the lines of its
// summary and pre-post results.

namespace fenrik::text {

// Window and buttons.
inline constexpr char kExpCaption[] = "Project Export Wizard";
// The "&" marks the next letter as the button's access key; B, N and C differ, so the three do not
// clash.
inline constexpr char kExpBack[] = "<< &Back";
inline constexpr char kExpNext[] = "&Next >>";
inline constexpr char kExpCancel[] = "&Cancel";
inline constexpr char kExpExit[] = "Exit";
inline constexpr char kExpSelectAll[] = "Select All";
inline constexpr char kExpDeselectAll[] = "Deselect All";

// Pages.
inline constexpr char kExpWelcome[] =
    "Welcome to Export Project Wizard. It will guide you through process of deployment your application for "
    "installing it at end user or at other location for further development and executing.";
inline constexpr char kExpClickNext[] = "Click Next to continue.";
inline constexpr char kExpCancelNote[] = "Note. You can exit Wizard at any step by pressing Cancel button.";
inline constexpr char kExpSelectClasses[] =
    "Select list of classes that must be deployed with project (the first "
    "installation it is recommended to select all classes):";
inline constexpr char kExpColumnClassname[] = "Classname";
inline constexpr char kExpColumnDescription[] = "Description";
inline constexpr char kExpSelectPictures[] =
    "Select list of pictures that must be deployed with project (the "
    "first installation it is recommended to select all items):";
inline constexpr char kExpColumnName[] = "Name";
inline constexpr char kExpFileGroup[] = "Project Filename";
inline constexpr char kExpFilePrompt[] = "Select filename to save project information:";
inline constexpr char kExpFormatGroup[] = "Project Format";
inline constexpr char kExpFormatSPF[] = "Sorvek project file (SPF)";
inline constexpr char kExpFormatXML[] = "XML file (Recommended)";
// While this is ticked, Next leads from the file page straight to the summary and Back returns the
// same way.
inline constexpr char kExpWithoutData[] = "Export without project data";
inline constexpr char kExpSummaryTitle[] = "Summary:";
inline constexpr char kExpSummaryNote[] = "Check export contents and press Next button to begin export.";
inline constexpr char kExpProgressGroup[] = "Export progress";
inline constexpr char kExpPrePostGroup[] = "Pre-post export actions";
inline constexpr char kExpSelectIncludes[] =
    "Select list of includes(INC) that must be deployed with project (the "
    "first installation it is recommended to select all includes):";
inline constexpr char kExpColumnInclude[] = "Include";
inline constexpr char kExpSelectRoutines[] =
    "Select list of routines(MAC, INT, BAS) that must be deployed with project (the first installation it is "
    "recommended to select all routines):";
inline constexpr char kExpColumnRoutine[] = "Routine";
inline constexpr char kExpSelectGlobals[] =
    "Select list of globals that must be deployed with project (the first "
    "installation it is recommended to select all globals):";
inline constexpr char kExpColumnGlobal[] = "Global";
inline constexpr char kExpSelectCSP[] = "Select list of CSPs that must be deployed with project (the first "
                                        "installation it is recommended to select all CSPs):";
inline constexpr char kExpColumnCSP[] = "CSP";

// File chooser.
inline constexpr char kExpSaveDialogTitle[] = "Select file for export";
// Pairs of shown text and file pattern, all divided by "|"; a new format needs both halves.
inline constexpr char kExpSaveFilter[] = "Tarvel project files (*.spf)|*.spf|XML project (*.xml)|*.xml";
// A pattern with a star, so it cannot stand in for kExpXmlExt, which is appended to names.
inline constexpr char kExpDefaultExt[] = "*.xml";
// The three extensions are compared with lower-cased text that includes the dot, so they must stay
// in lower case and keep the dot. The first two are also appended as they are to default file
// names.
inline constexpr char kExpSpfExt[] = ".spf";
inline constexpr char kExpXmlExt[] = ".xml";
inline constexpr char kExpIconExt[] = ".ico";

// Questions and refusals.
inline constexpr char kExpFileExists[] = "File \"%s\" already exists.\r\nDo you want to replace it?";
inline constexpr char kExpConfirmExit[] = "Are you sure you want to exit Wizard?";
inline constexpr char kExpNotCompiled[] =
    "Pre-post routine \"%s\" is not compiled successfully.\r\nDo you wish to continue import process?";
inline constexpr char kExpUnknownExtension[] =
    "The file name must end in \".spf\" (binary project file) or \".xml\" (XML project file).";
// Takes the error text that the XML writer reported.
inline constexpr char kExpXmlWriterFailed[] = "The project could not be written as XML: %s";
// Takes the file name first and the system's error text second. It is used both when the file
// cannot be opened and when the commit fails.
inline constexpr char kExpFileNotWritten[] = "The file %s could not be written: %s";

// Summary.
inline constexpr char kExpProjectName[] = "Project name: %s";
// A heading appears only when its list has entries; the entries follow on lines of their own, each
// after a tab, and a blank line closes the section.
inline constexpr char kExpClassesHeading[] = "Classes for export:";
inline constexpr char kExpIncludesHeading[] = "Includes for export:";
inline constexpr char kExpRoutinesHeading[] = "Routines for export:";
inline constexpr char kExpGlobalsHeading[] = "Globals for export:";
inline constexpr char kExpCSPHeading[] = "CSP pages for export:";
inline constexpr char kExpImagesHeading[] = "Images for export:";

// Status line and pre-post results.
inline constexpr char kExpCompilingPrePost[] = "Compiling pre-post routine...";
// Shown twice in an XML export, before the pre-export call and again before the post-export call.
inline constexpr char kExpProcessPrePost[] = "Process pre-post actions...";
inline constexpr char kExpExportItems[] = "Export project items...";
inline constexpr char kExpExportContent[] = "Export project content...";
// The last status of both formats. A pre- or post-export call that failed does not prevent it, as
// such a failure is only noted in the results.
inline constexpr char kExpSuccess[] = "Project was exported successfully!";
// Also shown when a routine is named but is not listed in the project or does not exist on the
// server.
inline constexpr char kExpPrePostNotSpecified[] = "Pre-post routine is not specified.";
// In the server's language $$label^routine(arguments) calls a function and yields its value. The
// first place takes the routine name without its type, the second the project name already written
// as a literal, so no quotes belong here.
inline constexpr char kExpPreExportCall[] = "$$PreExport^%s(%s)";
inline constexpr char kExpPostExportCall[] = "$$PostExport^%s(%s)";
inline constexpr char kExpRunningPre[] = "Runing pre-export method...";
inline constexpr char kExpRunningPost[] = "Runing post-export method...";
// Only for display: it makes the result line read like a typed write command, while the expression
// is sent to the server without it.
inline constexpr char kExpWritePrefix[] = "w ";
// The exception's text is joined directly to the end, not filled in through Format, so this needs
// no %s.
inline constexpr char kExpCallFailed[] = "Error while runing command.\r\nMessage:";

} // namespace fenrik::text
