/*
 * Holds the fixed texts as inline constants, so including it in several sources still gives one
 * definition of each. Texts with %s or %d are patterns to be filled in, as the CSP editors do
 * through Format; the others serve as they stand, as labels, masks or names of stored values. Line
 * breaks inside them are a carriage return and a line feed.
 */
#pragma once
// The texts of the routine, CSP and global editors: messages, questions, captions and filters,
// each written once here and used letter for letter.

// The texts shared with the projects (routine deletes, the empty choice) live in theirs.
#include "serverlink/CommonStrings.h"

namespace fenrik::text {

// Save As.
inline constexpr char kSaveRoutineAsCaption[] = "Save Routine %s As";
// Captions and their masks alternate, divided by "|", so a new entry needs both parts.
inline constexpr char kSaveRoutineAsFilter[] =
    "Macro Routines (*.mac)|*.mac|Intermediate Routines (*.int)|*.int|Basic Routines (*.bas)|*.bas|Include "
    "Files (*.inc)|*.inc|All Routines (*.int, *.mac, *.inc, *.bas)|*.int, *.mac, *.inc, *.bas";
inline constexpr char kSaveCSPAsCaption[] = "Save %s As";
// One entry covers both extensions here, whereas kCSPSaveFilter has an entry for each.
inline constexpr char kSaveCSPAsFilter[] = "Cache Server Pages (*.csp, *.csr)|*.csp, *.csr";
inline constexpr char kSaveGlobalAsCaption[] = "Save Global %s As";
inline constexpr char kGlobalExtension[] = ".glb";

// Pages, the filters' texts that pass everything, and the globals filter's settings.
inline constexpr char kGlobalsPage[] = "Globals";
inline constexpr char kCSPPage[] = "CSP";
inline constexpr char kViewGlobalPage[] = "View Global";
inline constexpr char kViewRoutinesPage[] = "View Routines";
inline constexpr char kViewCSPsPage[] = "View CSPs";
inline constexpr char kAnyName[] = "*";
// RoutineEditing.cpp keeps the same mask in a constant of its own, so a change here does not reach
// RoutineFilterText.
inline constexpr char kAnyRoutine[] = "*.*";
// This and the next are names under which values are stored: once changed, a value saved under the
// old name is no longer found.
inline constexpr char kGlobalFilterValue[] = "GlobalFilter";
inline constexpr char kGlobalFilterActiveValue[] = "GlobalFilterActive";

// Routines.
inline constexpr char kRoutinesListPage[] = "Routines";
inline constexpr char kRoutineChanged[] = "Routine '%s' was changed. Do\r\nyou want to save changes?";
inline constexpr char kRoutineProtected[] =
    "Routine \"%s\" is mapped from another namespace.\r\nIt will be opened in Read Only mode.";
inline constexpr char kRoutineSaveFilter[] =
    "Macro routines (*.MAC)|*.MAC|Intermediate routines (*.INT)|*.INT|Basic routines (*.BAS)|*.BAS|Include  "
    "files (*.INC)|*.INC";
// NewDocumentName puts the number directly behind it, as in Noname1.
inline constexpr char kNewDocumentName[] = "Noname";
inline constexpr char kUnknownRoutineFormat[] = "Unknown routine format %s";
inline constexpr char kRenameRoutineTitle[] = "Save \"%s\" routine as";
inline constexpr char kRenameRoutinePrompt[] = "New name";
inline constexpr char kAlreadyExists[] = "%s already exists.\r\nDo you want to replace it?";
inline constexpr char kRemoveRoutine[] = "Are you sure you want to remove routine \"%s\"?";
inline constexpr char kUnableToGetObject[] = "Unable to get object \"%s\" type for lock/unlock operation";
inline constexpr char kNoRoutinesFound[] = "No routines found for current filter expression.";
// Shared with the CSP tree's menu, as are kDelete and kAddToProject. That menu finds its entries
// by object name, so rewording a label does not disturb the enabling of entries.
inline constexpr char kOpenReload[] = "Open / Reload";
inline constexpr char kOpenReadOnly[] = "Open Read Only";
inline constexpr char kRename[] = "Rename";
inline constexpr char kDelete[] = "Delete";
inline constexpr char kAddToProject[] = "Add to project";
inline constexpr char kEditorDestroyErrors[] = "SynEdit destroy errors: \r\n";

// Globals.
inline constexpr char kIllegalReference[] =
    "Illegal reference expression.\r\nEmpty string or not global reference or direct namespace reference.";
inline constexpr char kConfirmNodeDelete[] = "Are you sure you want to delete node?";
inline constexpr char kRenameGlobalTitle[] = "Rename global \"%s\"";
inline constexpr char kRenameGlobalPrompt[] = "Enter new global name:";
inline constexpr char kRemoveGlobal[] = "Are you sure you want to remove global \"%s\"?";
inline constexpr char kNoGlobalsFound[] = "No globals found for current filter expression.";
inline constexpr char kGlobalOverlaps[] = "%s cannot be copied onto %s: one holds the other.";
inline constexpr char kNotAGlobalName[] = "'%s' is not a valid global name.";
// The depth is filled in at %d, so the limit is not repeated in the text.
inline constexpr char kListNestedTooDeeply[] =
    "The value holds lists nested more than %d deep; it is not shown as a list.";
// Only what the user sees: TGlobalNode tells a continuation by its empty prefix, not by this
// caption.
inline constexpr char kContinuationCaption[] = "...";
inline constexpr char kAsString[] = "As String";
inline constexpr char kAsList[] = "As list";
inline constexpr char kAsBitString[] = "As Bit String";
inline constexpr char kUpdate[] = "Update";
inline constexpr char kFetchNext[] = "Fetch next";
inline constexpr char kSetNode[] = "Set node";
inline constexpr char kKillNode[] = "Kill node";
inline constexpr char kExportToXml[] = "Export to XML...";
inline constexpr char kAddToProjectCaps[] = "Add To Project";
inline constexpr char kRenameDots[] = "Rename...";
// The global viewer's limits, kept outside the settings store and written only when the key is
// there already.
inline constexpr char kFetchTimesValue[] = "FetchTimes";
// Stored beside kFetchTimesValue under kGlobalViewerKey; a new name here would leave a limit
// stored under the old one unread.
inline constexpr char kMaxLenValue[] = "MaxLen";

// CSP files.
inline constexpr char kCSPChanged[] = "Cache Server Page '%s' was changed. Do\r\nyou want to save changes?";
inline constexpr char kCSPSaveFilter[] = "Cache Server Pages (*.csp)|*.csp|Cache Server Pages (*.csr)|*.csr";
inline constexpr char kSaveCSPCaption[] = "Save CSP";
// TCSPEditors::NewText returns this as the text of a new page. Its line ends are the ones
// TCSPEditors::Write puts after each line.
inline constexpr char kNewCSPTemplate[] =
    "<HTML>\r\n<HEAD>\r\n\r\n<!-- Put your page Title here -->\r\n<TITLE>\tCache Server Page </TITLE>\r\n\r\n"
    "</HEAD>\r\n\r\n<BODY>\r\n\r\n\t\t<!-- Put your page code here -->\r\n\t\tMy page "
    "body\r\n</BODY>\r\n</HTML>";
inline constexpr char kRemoveCSP[] = "Are you sure you want to remove CSP \"%s\"?";
inline constexpr char kRemoveCSPFolder[] = "Are you sure you want to remove folder \"%s\"?";
// Shown at two points of a CSP delete: before the question when the folder lists files, and after
// it when the delete itself reports the folder as not empty.
inline constexpr char kNonEmptyFolder[] = "Can't delete non-empty folder!";
inline constexpr char kCantDeleteCSP[] = "Can't delete CSP item";
inline constexpr char kNoCSPFound[] = "No CSP files found for current filter expression.";
// Used only when a failed write gave no error text of its own.
inline constexpr char kCSPNotWritten[] = "The CSP file %s could not be written.";
inline constexpr char kViewInBrowser[] = "View in browser";
inline constexpr char kCSPRootSetting[] = "CSPRoot";

} // namespace fenrik::text
