#pragma once
// Texts of the class and form definition commands and of the form file import, used letter for
// letter.

namespace fenrik::text {

inline constexpr char kClassDefinitionFilter[] = "Tarvel Class Files (*.scf)|*.scf";
inline constexpr char kFormDefinitionFilter[] = "Tarvel Form Files (*.sff)|*.sff";
inline constexpr char kImportDefinitionFilter[] =
    "All import files (*.scf,*.cdl)|*.scf;*.cdl|Sorvek Class Files (*.scf)|*.scf|CDL Files (*.cdl)|*.cdl";
inline constexpr char kImportingClassStatus[] = "Importing class...";
inline constexpr char kCantReadDefinitionFile[] = "Can not read file '%s': %s";

inline constexpr char kOpenImportFormTitle[] = "Open Import Form";
inline constexpr char kImportFormFilter[] = "Binary form files (*.dfm);;Text form files (*.txt)";
inline constexpr char kConvertingDfm[] = "Converting DFM definition...";
inline constexpr char kOverrideFormClass[] = "Class with the same name is already exists. Override it?";

} // namespace fenrik::text
