/*
 * Supplies constant text, grouped by the page or dialog that shows it. Several entries carry
 * structure besides their wording: hints and file filters are split at bars, the picture messages
 * take %s arguments, and one prompt ends where a name is to follow. One entry is not a caption at
 * all but the source of a server routine, where blanks and line breaks are syntax. In all of these
 * the separators have to survive a change of wording.
 */
#pragma once
// The texts of the project's options pages: captions, hints, messages and the dialogs they open,
// each written once here and used letter for letter. Hints give the short hint before the bar.

namespace fenrik::text {

// Page 1.
inline constexpr char kProjectSettingsGroup[] = " Project settings ";
// The blanks at both ends belong to the caption, as in the other group titles here, and keep the
// words off the frame line.
inline constexpr char kApplicationSettingsGroup[] = " Application settings ";
inline constexpr char kApplicationFormsGroup[] = " Application Forms ";
inline constexpr char kProjectNameLabel[] = "Project Name:";
inline constexpr char kPrePostRoutineLabel[] = "Pre-Post Routine:";
inline constexpr char kHookRoutineLabel[] = "Hook Routine:";
inline constexpr char kTitleLabel[] = "Title:";
inline constexpr char kHelpFileLabel[] = "Help File:";
inline constexpr char kIconLabel[] = "Icon:";
inline constexpr char kDefaultLocaleLabel[] = "Default locale:";
inline constexpr char kLogoImageLabel[] = "Logo image:";
inline constexpr char kLogoTimeLabel[] = "Logo time:";
inline constexpr char kSingleInstanceCaption[] = "Allow only single instance of application on single client";
inline constexpr char kMainFormLabel[] = "Main Form:";
inline constexpr char kAvailableFormsLabel[] = "Available forms:";
inline constexpr char kAutoCreateColumn[] = "Auto-Create froms";
inline constexpr char kVariableColumn[] = "Variable name (oref)";
// Holds two hints: "Create Routine" before the bar and the longer one after it. The blanks around
// the bar are part of the text, so a half cut out at the bar still has one to trim.
inline constexpr char kCreateRoutineHint[] = "Create Routine | Create New Pre-Post Actions Routine";
// Has no bar, so there is no longer half to split off.
inline constexpr char kSelectPrePostHint[] = "Select Pre-Post Routine";
inline constexpr char kEditPrePostHint[] = "Edit Pre-Post Routine";
inline constexpr char kSelectHookHint[] = "Select Hook Routine";
inline constexpr char kEditHookHint[] = "Edit Hook Routine";
inline constexpr char kSelectHelpFileHint[] = "Select | Select Help File";
inline constexpr char kAddAutoCreateHint[] = "Add Auto-Create Form | Add Auto-Create Form";
inline constexpr char kRemoveAutoCreateHint[] = "Remove Form | Remove Auto-Create Form";
inline constexpr char kAddClassesHint[] = "Add new classes | Add new classes";
inline constexpr char kDeleteClassesHint[] = "Delete classes | Delete classes";
inline constexpr char kInputVariableCaption[] = "Input variable name";
// The closing blank separates the prompt from the name appended to it: with Form1 it reads
// "Variable name (oref) for Form1".
inline constexpr char kInputVariablePrompt[] = "Variable name (oref) for ";
// Has no placeholder, so the message does not say which routine was refused.
inline constexpr char kNotValidHookRoutine[] = "This routine is not valid hook routine";
inline constexpr char kCreateRoutineCaption[] = "Create routine";
inline constexpr char kCreateRoutineOK[] = "OK";
inline constexpr char kOpenRoutineCaption[] = "Open routine";
inline constexpr char kOpenRoutineOK[] = "Open";
// The bars make two pairs, each a description followed by its mask. A bar lost or added would
// shift the masks against their descriptions.
inline constexpr char kProjectRoutineFilter[] = "Macro routines (*.MAC)|*.MAC|Include  files (*.INC)|*.INC";
// Four entry points, each taking the project name and quitting with 0. In ObjectScript a label
// starts in the first column and a command line needs a leading blank, so the blank before each q
// must stay. The literals are cut in mid-line: " q " and "0" join to " q 0".
inline constexpr char kPrePostRoutineTemplate[] =
    "PreImport(ProjectName)\r\n q 0\r\nPostImport(ProjectName)\r\n q "
    "0\r\nPreExport(ProjectName)\r\n q 0\r\nPostExport(ProjectName)"
    "\r\n q 0";
inline constexpr char kBrowseCaption[] = "Browse";
inline constexpr char kHelpFileFilter[] = "Help files (*.hlp)|*.hlp";

// Page 2.
inline constexpr char kAvailableImagesGroup[] = " Available images ";
inline constexpr char kPreviewGroup[] = " Preview ";
inline constexpr char kShowPreview[] = "Show Preview";
inline constexpr char kPictureEditorCaption[] = "Picture Editor";
inline constexpr char kExportImageCaption[] = "Export Project Image to File";
// A mask with its star, not a bare suffix, and it names bitmaps only, although there is an icon
// filter below as well.
inline constexpr char kExportImageDefaultExt[] = "*.bmp";
inline constexpr char kBitmapFileFilter[] = "Bitmaps (*.bmp)|*.bmp";
inline constexpr char kIconFileFilter[] = "Icons (*.ico)|*.ico";
// Takes the file name first and the reason second; the text for writing below keeps the same
// order.
inline constexpr char kPictureUnreadable[] = "The picture file %s cannot be read: %s";
inline constexpr char kPictureUnwritable[] = "The picture file %s cannot be written: %s";

// Page 3.
inline constexpr char kLocalesLabel[] = "Locales:";
inline constexpr char kStringsGroup[] = " Strings ";
inline constexpr char kStringIdColumn[] = "ID";
inline constexpr char kStringColumn[] = "String";

// Pages 4 to 8: the item lists.
inline constexpr char kClassesListLabel[] = "List of Classes, included into this project:";
// INC files are listed apart from the other routines, just as the project keeps Includes and
// Routines as two collections.
inline constexpr char kIncludesListLabel[] = "List of INC files, included into this project:";
inline constexpr char kRoutinesListLabel[] = "List of INT, MAC and BAS files, included into this project:";
inline constexpr char kCSPListLabel[] = "List of CSP pages, included into this project:";
inline constexpr char kGlobalsListLabel[] = "List of globals, included into this project:";

// Speed buttons without a hint of their own.
inline constexpr char kNewButton[] = "New";
inline constexpr char kSelectButton[] = "Select";
inline constexpr char kEditButton[] = "Edit";
// Shown as "Delete" although the constant speaks of removing, so a search by caption and one by
// name differ.
inline constexpr char kRemoveButton[] = "Delete";
inline constexpr char kSaveButton[] = "Save";

// The locale dialog of page 3.
inline constexpr char kNewLocaleCaption[] = "Add New Locale";
inline constexpr char kLocaleNameLabel[] = "Locale name:";

// The string resource dialog of page 3.
inline constexpr char kStringResourceCaption[] = "String resource editor";
// The dialog's labels are separate from the column texts of page 3, so a new wording there does
// not carry over to here.
inline constexpr char kStringIdLabel[] = "String ID:";
inline constexpr char kStringValueLabel[] = "Value:";

} // namespace fenrik::text
