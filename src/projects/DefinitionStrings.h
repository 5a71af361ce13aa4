#pragma once
// Texts of the class and form definition files, used letter for letter.

namespace fenrik::text {

inline constexpr char kDefinitionExportError[] = "Error while exporting class!";
inline constexpr char kDefinitionImportError[] = "Error while importing class!";
inline constexpr char kNotValidFormClass[] = "%s is not valid form class.";
inline constexpr char kReportDataMissing[] = "Can't find data for '%s' report!";
inline constexpr char kCarrierBlobLocked[] = "BLOB %d is locked by another process.";

} // namespace fenrik::text
