#pragma once
// Texts of the class import and its selection dialog, used letter for letter.

namespace fenrik::text {

inline constexpr char kImportCaption[] = "Import classes";
inline constexpr char kImportCheckLabel[] = "Check items you want to import:";
inline constexpr char kImportItemColumn[] = "Item";
inline constexpr char kImportTypeColumn[] = "Type";
inline constexpr char kImportSourceColumn[] = "Source";
inline constexpr char kImportOK[] = "&OK";
inline constexpr char kImportCancel[] = "&Cancel";
inline constexpr char kImportSelectAll[] = "&Select All";
inline constexpr char kImportDeselectAll[] = "&Deselect All";
// The row kinds' words, by kind number.
inline constexpr const char* kImportKinds[] = {"Class", "Routine", "CSP", "Project", "Global"};
inline constexpr char kImportOverwriteCaption[] = "Ostravine";
inline constexpr char kImportOverwriteQuestion[] = "Class '%s' already exists. Overwrite it?";

} // namespace fenrik::text
