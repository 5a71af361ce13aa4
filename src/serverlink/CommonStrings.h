#pragma once
// Texts that tables of several folders need, each written once here and used letter for letter.

namespace fenrik::text {

inline constexpr char kCancelButton[] = "&Cancel";
inline constexpr char kClassDefinitionsFilter[] = "Class Definitions (*.cls)|*.cls";
inline constexpr char kClassExists[] = "Class with the same name is already exist!";
inline constexpr char kClassNotFound[] = "Class '%s' not found!";
inline constexpr char kCompileFlagsGroup[] = "Compile Flags";
inline constexpr char kGlobalFilter[] = "Global Node (*.glb)|*.glb";
inline constexpr char kGlobalViewerKey[] = "Software\\Tarvel\\GlobalViewer";
inline constexpr char kIncludeExtension[] = ".INC";
inline constexpr char kNameColumn[] = "Name";
inline constexpr char kNoActiveProject[] = "No active project!";
inline constexpr char kNoFilesSelected[] = "No Files Selected";
inline constexpr char kOkButton[] = "&OK";
inline constexpr char kPersistentClass[] = "%Library.Persistent";

} // namespace fenrik::text
