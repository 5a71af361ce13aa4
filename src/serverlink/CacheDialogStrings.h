/*
 * Holds the fixed texts of the server file dialogs as compile-time constants, in the same
 * namespace as the shared ones from CommonStrings.h. Texts with "%s" are patterns to be filled in,
 * as TypedNameProblem does through Format; the number of placeholders must match the arguments
 * given by the caller. An "&" in a caption marks its access key, and "|" in a filter parts the
 * shown text from its masks.
 */
#pragma once
// The texts of the server file dialogs: captions, messages, list type texts and the settings
// they keep, each used letter for letter.

#include "serverlink/CommonStrings.h"

namespace fenrik::text {

// The dialog components.
inline constexpr char kCacheDialogDefaultFilter[] = "All files (*.*)|*.*";
inline constexpr char kOpenDialogOK[] = "&Open";
inline constexpr char kOpenDialogCaption[] = "Open File";
inline constexpr char kSaveDialogOK[] = "&Save";
inline constexpr char kSaveDialogCaption[] = "Save File";
inline constexpr char kDialogWithoutConnection[] = "The server file dialog has no connection to list from.";
// The "\r\n" puts the question on a line of its own below the statement with the name.
inline constexpr char kReplaceQuestion[] = "%s already exists.\r\nDo you want to replace it?";

// Filters.
inline constexpr char kOpenFilterInvalid[] = "File Open dialog contains invalid filter value (%s)";
inline constexpr char kSaveFilterInvalid[] = "File Save dialog contains invalid filter value (%s)";
inline constexpr char kFilterExtensionInvalid[] = "Filter string contains invalid filter extension (%s)";

// Choosing names.
inline constexpr char kSelectCSPApplication[] = "Select CSP application to save the file in";
inline constexpr char kFileDoesNotExist[] = "File %s does not exist.";
inline constexpr char kCreateFolderCaption[] = "Create folder";
inline constexpr char kCreateFolderPrompt[] = "Enter folder name";
inline constexpr char kCreateFolderDefault[] = "New Folder";
inline constexpr char kFolderNotCreated[] = "Folder %s is not created";
// Typed names that cannot go to the server as they are.
inline constexpr char kTypedRoutineInvalid[] = "'%s' is not a valid routine name.";
// TypedNameProblem tests only the base against the class grammar but fills in the whole typed
// name, so the user sees the extension too. The global and project texts are filled the same way.
inline constexpr char kTypedClassInvalid[] = "'%s' is not a valid class name.";
inline constexpr char kTypedGlobalInvalid[] = "'%s' is not a valid global name.";
inline constexpr char kTypedCspAddressInvalid[] = "'%s' is not a valid CSP address.";
inline constexpr char kTypedProjectInvalid[] = "'%s' is not a valid project name.";
inline constexpr char kTypedFolderInvalid[] = "'%s' is not a valid folder name.";

// The "Type" column of the list.
inline constexpr char kTypeBasicRoutine[] = "Basic Routine";
inline constexpr char kTypeClass[] = "Class Definition";
inline constexpr char kTypeInclude[] = "Include File";
inline constexpr char kTypeIntermediate[] = "Intermediate Routine";
inline constexpr char kTypeMacro[] = "Macro Routine";
inline constexpr char kTypeGlobal[] = "Global Node";
inline constexpr char kTypeCSPApplication[] = "CSP Application";
inline constexpr char kTypeCSRFile[] = "CSR File";
inline constexpr char kTypeCSPDirectory[] = "CSP Directory";
inline constexpr char kTypeServerPage[] = "Server Page";

// Settings kept between runs.
inline constexpr char kDialogRootKey[] = "\\Software\\Tarvel Developer";
inline constexpr char kDontUseOther[] = "Don't use other";
inline constexpr char kDialogHistoryKey[] = "Software\\Tarvel\\CacheDialog\\MRU";

// The window.
inline constexpr char kDialogFormCaption[] = "Custom Cache Dialog";
// The access key here is I; the labels for the file name and the file types take N and T. A new
// label in the same window needs a letter that is still free.
inline constexpr char kLookIn[] = "Look &in:";
inline constexpr char kUpOneLevel[] = "Up One Level";
inline constexpr char kNewCSPFolder[] = "New CSP Folder";
inline constexpr char kViewMenu[] = "View Menu";
// The four view captions use G, M, L and D, so one key picks one view.
inline constexpr char kLargeIcons[] = "Lar&ge Icons";
inline constexpr char kSmallIcons[] = "S&mall Icons";
inline constexpr char kListView[] = "&List";
inline constexpr char kDetailsView[] = "&Details";
inline constexpr char kTypeColumn[] = "Type";
inline constexpr char kFileNameLabel[] = "File &name:";
inline constexpr char kFileTypesLabel[] = "Files of &type:";
inline constexpr char kDialogCancel[] = "Cancel";
inline constexpr char kDialogOptions[] = "Options...";
inline constexpr char kHideOtherNamespaces[] = "Do not display items from other namespaces";

} // namespace fenrik::text
