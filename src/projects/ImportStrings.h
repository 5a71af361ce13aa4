/*
 * Holds constant text only; each entry is an inline constexpr array, so the files that include it
 * share one definition. Entries with %s are templates, and a change of wording must keep the
 * number and order of their placeholders. Others carry marks that are not plain wording:
 * ampersands in button captions, bars and semicolons in the file filter, and \r\n where a message
 * breaks into a new line.
 */
#pragma once
// The texts of the project import: the wizard's pages, its status log and the messages of the
// import of XML and binary project files.

namespace fenrik::text {

// The wizard.
inline constexpr char kPrjImportCaption[] = "Project Import Wizard";
// Adjacent literals are joined without a separator, so the blank that ends the first piece is what
// keeps "application" and "for" apart.
inline constexpr char kPrjImportWelcome1[] =
    "Welcome to Import Project Wizard. It will guide you through process of installing your application "
    "for further development or executing.";
inline constexpr char kPrjImportWelcome2[] = "Click Next button to continue.";
inline constexpr char kPrjImportWelcome3[] =
    "Note. You can exit Wizard at any step by pressing Cancel button.";
inline constexpr char kPrjImportWelcome4[] =
    "Note. If the project with the same name exists, it will be overwritten.";
inline constexpr char kPrjImportSelectFile[] = "Select filename to load project information:";
inline constexpr char kPrjImportSelectClasses[] = "Select list of classes for import:";
inline constexpr char kPrjImportSelectPictures[] = "Select list of pictures for import:";
// One text covers three kinds of routine, while INC files are asked for separately by the next
// one.
inline constexpr char kPrjImportSelectRoutines[] = "Select list of routines(MAC, INT, BAS) for import:";
inline constexpr char kPrjImportSelectIncludes[] = "Select list of includes(INC) for import:";
inline constexpr char kPrjImportSelectGlobals[] = "Select list of globals for import:";
inline constexpr char kPrjImportSelectCSPs[] = "Select list of CSPs for import:";
inline constexpr char kPrjImportColClassname[] = "Classname";
inline constexpr char kPrjImportColDescription[] = "Description";
inline constexpr char kPrjImportColName[] = "Name";
inline constexpr char kPrjImportColRoutine[] = "Routine";
inline constexpr char kPrjImportColInclude[] = "Include";
inline constexpr char kPrjImportColGlobal[] = "Global";
inline constexpr char kPrjImportColCSP[] = "CSP";
inline constexpr char kPrjImportSelectAll[] = "Select All";
inline constexpr char kPrjImportDeselectAll[] = "Deselect All";
inline constexpr char kPrjImportSummary[] = "Summary:";
inline constexpr char kPrjImportSummaryHint[] =
    "Check import contents and press Next button to begin import.";
inline constexpr char kPrjImportCompileProject[] = "Compile Project After Import";
inline constexpr char kPrjImportCompileOptions[] = "Compile Options...";
// The blanks at both ends are part of the caption; the progress caption below has none.
inline constexpr char kPrjImportStatusGroup[] = " Import status ";
inline constexpr char kPrjImportProgressGroup[] = "Import progress";
inline constexpr char kPrjImportCopyToClipboard[] = "&Copy To Clipboard";
// In Qt button texts the ampersand is not shown but marks the next letter as the access key, so
// Back answers to B and Next to N.
inline constexpr char kPrjImportBack[] = "<< &Back";
inline constexpr char kPrjImportNext[] = "&Next >>";
inline constexpr char kPrjImportCancel[] = "&Cancel";
// The same word as above without an access key, for places where an ampersand would be shown or is
// not wanted.
inline constexpr char kPrjImportCancelPlain[] = "Cancel";
inline constexpr char kPrjImportExit[] = "Exit";
inline constexpr char kPrjImportOpenTitle[] = "Select file for import";
// Six parts between bars make three pairs of description and masks. The last pair joins two masks
// with a semicolon, so it lists both project kinds at once, not every file on the disk.
inline constexpr char kPrjImportOpenFilter[] =
    "Sorvek project files (*.spf)|*.spf|XML project (*.xml)|*.xml|All Files|*.spf;*.xml";
// Written as a mask with its star, not as a bare suffix, so code that builds a file name from it
// has to drop the star.
inline constexpr char kPrjImportDefaultExt[] = "*.spf";
inline constexpr char kPrjImportNeedFileName[] = "You need define filename!";
inline constexpr char kPrjImportNoFile[] = "File %s does not exist.";
inline constexpr char kPrjImportExitQuestion[] = "Are you sure you want to exit Wizard?";

// The summary.
inline constexpr char kPrjImportProjectName[] = "Project name: %s";
// This heading and those below have no placeholder and can be shown as they stand, unlike the
// project name line above.
inline constexpr char kPrjImportClassesHeading[] = "Classes for import:";
inline constexpr char kPrjImportIncludesHeading[] = "Includes for import:";
inline constexpr char kPrjImportRoutinesHeading[] = "Routines for import:";
inline constexpr char kPrjImportGlobalsHeading[] = "Globals for import:";
inline constexpr char kPrjImportCSPHeading[] = "CSP pages for import:";
inline constexpr char kPrjImportImagesHeading[] = "Images for import:";

// Reading the file.
inline constexpr char kPrjImportNoExportTag[] = "Invalid project format.\r\nTag \"Export\" not found.";
// Differs from the text above only in the tag it names, which tells the user which element was not
// found.
inline constexpr char kPrjImportNoProjectTag[] = "Invalid project format.\r\nTag \"Project\" not found.";

// The status log.
inline constexpr char kPrjImportSucceeded[] = "Project was successfully imported!";
inline constexpr char kPrjImportFailed[] = "Project imported failed!";
inline constexpr char kPrjImportCanceled[] = "Import has been canceled";
inline constexpr char kPrjImportingPrePost[] = "Importing pre-post routine...";
inline constexpr char kPrjCompilingPrePost[] = "Compiling pre-post routine...";
// Ends in a question, so it needs a dialog that takes an answer, whereas the progress lines around
// it only inform.
inline constexpr char kPrjPrePostNotCompiled[] =
    "Pre-post routine \"%s\" is not compiled successfully.\r\nDo you wish to continue import process?";
inline constexpr char kPrjProcessPrePost[] = "Process pre-post actions...";
inline constexpr char kPrjImportingContents[] = "Importing project contents...";
inline constexpr char kPrjImportingClass[] = "Importing class '%s'...";
inline constexpr char kPrjImportingRoutine[] = "Importing routine '%s'...";
inline constexpr char kPrjImportingCSP[] = "Importing CSP file '%s'...";
inline constexpr char kPrjImportingGlobal[] = "Importing global '%s'...";
inline constexpr char kPrjRunningPreImport[] = "Runing pre import procedure...";
inline constexpr char kPrjRunningPostImport[] = "Runing post import procedure...";
// Stops at the label and has no placeholder, so the message itself has to be appended by the code
// that shows it.
inline constexpr char kPrjCommandFailed[] = "Error while runing command.\r\nMessage:";
inline constexpr char kPrjCompilingProject[] = "Compiling project...";
inline constexpr char kPrjCompilerErrors[] = "Cache' Compiler Errors!";
// Word for word the same as kDefinitionImportError in DefinitionStrings.h, but a separate
// constant: changing one leaves the other as it was.
inline constexpr char kPrjRestoreFailed[] = "Error while importing class!";
// Takes the kind of element, its name and the reason, in that order. "Class", "Demo" and the text
// below give: Class 'Demo' was not imported: its edit lock was refused.
inline constexpr char kPrjElementFailed[] = "%s '%s' was not imported: %s";
// Starts in lower case and has no full stop because it reads as the tail of a longer sentence.
inline constexpr char kPrjClassLockRefused[] = "its edit lock was refused";
// Takes the name before the type, the reverse of kPrjElementFailed, so arguments cannot be carried
// over from one to the other unchanged.
inline constexpr char kPrjBadItemSkipped[] = "Item '%s' of type %s has no valid name and was skipped.";
inline constexpr char kPrjBadPrePostName[] =
    "Pre-post routine '%s' has no valid routine name; its calls were skipped.";

// The open-project dialog.
inline constexpr char kPrjOpenProjectCaption[] = "Open Project";
inline constexpr char kPrjOpenProjectColumn[] = "Project";

} // namespace fenrik::text
