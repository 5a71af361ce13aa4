#pragma once
// The texts of the binary project file: its marker and the messages of its reader and writer.

namespace fenrik::text {

inline constexpr char kSpfMarker[] = "TRVP";
inline constexpr char kSpfInvalidFormat[] = "Invalid project file format";
inline constexpr char kSpfBlobKind[] = "EXIMBLOB";
inline constexpr char kSpfExportProjectGlobal[] = "$$ExportToBLOB^%%ZADOZAD(%d,%s)";
inline constexpr char kSpfExportFailed[] = "Error while exporting class!";
inline constexpr char kSpfProjectBlobLocked[] =
    "The BLOB %d holding the project's data is locked by another process; nothing was exported.";
inline constexpr char kSpfPictureBlobLocked[] =
    "The BLOB of the picture %s is locked by another process; nothing was exported.";
inline constexpr char kSpfPictureNameFormat[] = "%s.%s";
inline constexpr char kSpfWriteFailed[] = "The project file could not be written: %s";

} // namespace fenrik::text
