/*
 * Holds the user messages, dialog captions and filters, server names and tree captions as constant
 * character arrays. ProjectTree.cpp shows the use: a text without placeholders is thrown or set as
 * a caption as it stands, while a pattern goes to Format with its arguments in the order of its %s
 * and %d. A change to a pattern therefore has to keep the number, order and kind of its
 * placeholders in step with the calls. The constants are inline, so the source files that include
 * them share one definition, and they carry no state.
 */
#pragma once
// The texts of the projects core: messages shown to the user, the names of the project's storage
// on the server, and the captions of the project tree's fixed folders, each written once here and
// used letter for letter.

#include "serverlink/CommonStrings.h"

namespace fenrik::text {

// Messages.
inline constexpr char kInvalidProjectFormat[] = "Invalid format of project global.";
inline constexpr char kProjectExistsOverwrite[] = "Project '%s' already exists. Overwrite?";
inline constexpr char kStreamReadStalled[] = "The server stream %s gave no bytes before its end.";
inline constexpr char kCantDeleteNonEmptyFolder[] = "Can't delete non-empty folder!";
inline constexpr char kNewProjectName[] = "New project";
// The four places are, in order, the picture, its project, the name the two form together
// ("project.picture") and the document that already has that name.
inline constexpr char kPictureNameTaken[] =
    "The picture \"%s\" of project \"%s\" would be stored under the name \"%s\", which belongs to %s. "
    "Rename the picture or the project; nothing was saved.";
inline constexpr char kNoConnection[] = "No connection to the server.";

// Storage.
inline constexpr char kProjectGlobal[] = "^TarvProject";
// First element of the list ProjectStorage.h describes for a project's root node, $LB("TRVP",
// Name). With another value here, projects saved earlier would no longer match that format.
inline constexpr char kProjectSignature[] = "TRVP";
// The leading % belongs to the class name and is no placeholder, so this text must be an argument
// of a pattern and not the pattern itself.
inline constexpr char kProjectServerClass[] = "%TarvProject";
inline constexpr char kProjectObjectVar[] = "ProjectTempOref";
inline constexpr char kProjectListVar[] = "ProjectTempList";
inline constexpr char kProjectPieceVar[] = "ProjectTempPiece";
inline constexpr char kProjectNewArray[] = "TarvProjectNew";

// Fixed folders of the project tree.
inline constexpr char kFolderClasses[] = "Classes";
// Fill sets these as captions only. The tree finds its Classes folder by node kind, so a reworded
// caption does not break the lookup.
inline constexpr char kFolderImages[] = "Images";
inline constexpr char kFolderIcons[] = "Icons";
inline constexpr char kFolderStringTables[] = "StringTables";
inline constexpr char kFolderIncludes[] = "Includes";
inline constexpr char kFolderRoutines[] = "Routines";
inline constexpr char kFolderCSPPages[] = "CSP pages";
inline constexpr char kFolderGlobals[] = "Globals";
// NewFolderName fills in 1, 2, 3 and so on and compares the result with the captions present, so
// without %d each try would give the same name.
inline constexpr char kNewFolderPattern[] = "New Folder %d";
inline constexpr char kNoClassesFolder[] = "The project tree has no Classes folder.";
// The first argument is the class name and the second TProjectTree::MaxFolderDepth, the limit
// itself and not the depth found.
inline constexpr char kClassFolderTooDeep[] =
    "The folder of class %s has more than %d parts; the project is not opened.";
inline constexpr char kFolderNestingLimit[] = "Class folders cannot be nested more than %d deep.";

} // namespace fenrik::text

namespace fenrik::text {

// Project commands.
inline constexpr char kOpenProjectCaption[] = "Open project";
inline constexpr char kDeleteProjectCaption[] = "Delete project";
inline constexpr char kDeleteButton[] = "Delete";
inline constexpr char kProjectFileFilter[] = "Project File (*.prj)|*.prj";
inline constexpr char kSaveProjectAsCaption[] = "Save Project %s As";
inline constexpr char kSaveProjectAsFilter[] = "Project Files (*.prj)|*.prj";
inline constexpr char kProjectExtension[] = ".prj";
inline constexpr char kProjectPage[] = "Project";
inline constexpr char kProjectOptionsPage[] = "Project Options";
// The \r\n breaks the line inside the sentence, so no space is needed next to it.
inline constexpr char kProjectChanged[] = "Project '%s' was changed. Do\r\nyou want to save changes?";
inline constexpr char kCantDeleteOpenProject[] =
    "Can not delete project '%s'. It is opened in editor.\r\nClose project and try to delete it again.";

// Items.
inline constexpr char kAddClassesCaption[] = "Add Classes";
inline constexpr char kClassFilter[] = "Class Definitions (*.cls)|*.cls";
inline constexpr char kAddIncludeCaption[] = "Add Include";
inline constexpr char kIncludeFilter[] = "Include File (*.INC)|*.INC";
inline constexpr char kAddRoutinesCaption[] = "Add Routines";
// Caption and mask alternate with | between them, which makes four choices here. The adjacent
// literals join into one string, so a comma between them would break the declaration.
inline constexpr char kRoutineFilter[] = "Macro routines (*.MAC)|*.MAC|Intermediate routines "
                                         "(*.INT)|*.INT|Basic routines (*.BAS)|*.BAS|All routines "
                                         "(*.INT, *.MAC,  *.BAS)|*.INT, *.MAC, *.BAS";
inline constexpr char kAddGlobalsCaption[] = "Add Globals";
inline constexpr char kClassAlreadyInProject[] = "Class '%s' is already in project";
inline constexpr char kCantFindClassInProject[] = "Can't find class in project";
inline constexpr char kProjectClassNotInTree[] = "Class '%s' not found";
inline constexpr char kAddCSPCaption[] = "Add Cache Server Pages";
inline constexpr char kAddCSPFilter[] = "Cache Server Pages (*.csp, *.csr)|*.csp, *.csr";
inline constexpr char kPrePostRoutineDelete[] = "Selected routine is pre-post routine of current "
                                                "project.\r\nDeleting will remove it from project and reset "
                                                "pre-post\r\nfield value. Proceed with delete?";
inline constexpr char kHookRoutineDelete[] =
    "Selected routine is hook routine of current project.\r\nDeleting will remove it from project and reset "
    "hook\r\nfield value. Proceed with delete?";

// Pictures and string tables.
inline constexpr char kUnknownImageFormat[] = "Unknown image format";
inline constexpr char kPictureExists[] = "Picture with the same name\r\nis already exist. Overwrite it?";
inline constexpr char kPictureQuestionCaption[] = "Ostravine";
inline constexpr char kResourceIdExists[] = "Resource with such ID already exists!";
inline constexpr char kNone[] = "(None)";

} // namespace fenrik::text

namespace fenrik::text {

// The project tab: the tree's pop-up menu and the run-target menu.
inline constexpr char kPopupAddClasses[] = "Add classes...";
inline constexpr char kPopupAddIncludes[] = "Add Includes...";
inline constexpr char kPopupAddRoutines[] = "Add Routines...";
inline constexpr char kPopupAddGlobals[] = "Add Globals...";
inline constexpr char kPopupAddCSPPages[] = "Add CSP pages...";
inline constexpr char kPopupNewFolder[] = "New Folder";
inline constexpr char kPopupDeleteFolder[] = "Delete folder";
inline constexpr char kRunTargetProject[] = "Project";
inline constexpr char kRunTargetForm[] = "Current Form";
inline constexpr char kRunButtonName[] = "tbRun";

} // namespace fenrik::text
