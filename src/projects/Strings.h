#pragma once
// The texts of the projects core: messages shown to the user, the names of the project's storage
// on the server, and the captions of the project tree's fixed folders, each written once here and
// used letter for letter.

namespace fenrik::text {

// Messages.
inline constexpr char kInvalidProjectFormat[] = "Invalid format of project global.";
inline constexpr char kProjectExistsOverwrite[] = "Project '%s' already exists. Overwrite?";
inline constexpr char kStreamReadStalled[] = "The server stream %s gave no bytes before its end.";
inline constexpr char kCantDeleteNonEmptyFolder[] = "Can't delete non-empty folder!";
inline constexpr char kNewProjectName[] = "New project";
inline constexpr char kPictureBlobLocked[] =
    "The picture BLOB %s is locked by another process; the project was not saved.";
inline constexpr char kNoConnection[] = "No connection to the server.";

// Storage.
inline constexpr char kProjectGlobal[] = "^TarvProject";
inline constexpr char kProjectSignature[] = "TRVP";
inline constexpr char kProjectServerClass[] = "%TarvProject";
inline constexpr char kProjectObjectVar[] = "ProjectTempOref";
inline constexpr char kProjectListVar[] = "ProjectTempList";
inline constexpr char kProjectPieceVar[] = "ProjectTempPiece";
inline constexpr char kProjectNewArray[] = "TarvProjectNew";

// Fixed folders of the project tree.
inline constexpr char kFolderClasses[] = "Classes";
inline constexpr char kFolderImages[] = "Images";
inline constexpr char kFolderIcons[] = "Icons";
inline constexpr char kFolderStringTables[] = "StringTables";
inline constexpr char kFolderIncludes[] = "Includes";
inline constexpr char kFolderRoutines[] = "Routines";
inline constexpr char kFolderCSPPages[] = "CSP pages";
inline constexpr char kFolderGlobals[] = "Globals";
inline constexpr char kNewFolderPattern[] = "New Folder %d";
inline constexpr char kNoClassesFolder[] = "The project tree has no Classes folder.";

} // namespace fenrik::text
