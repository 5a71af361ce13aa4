#pragma once
// The texts of the components designed forms run with: messages and the picture kinds a field's
// value may name, each written once here and used letter for letter.

namespace fenrik::text {

inline constexpr char kDataFieldNotFound[] = "Field \"%s\" not found";
inline constexpr char kCyclicalDependence[] = "Cyclical dependence does not allowed.";
inline constexpr char kRowIndexError[] = "List index out of bounds (%d)";
// Follows a field's class name in the display text of a field without one of its own.
inline constexpr char kDataRequest[] = " data request";
// The display name of a field definition or grid column without a name of its own.
inline constexpr char kFieldDefClass[] = "TFFieldDef";
inline constexpr char kGridColumnClass[] = "TGridColumn";

// Picture formats a stream field's value names after its first ":".
inline constexpr char kPictureFormatJpg[] = "JPG";
inline constexpr char kPictureFormatJpeg[] = "JPEG";
inline constexpr char kPictureFormatGif[] = "GIF";
inline constexpr char kPictureFormatIco[] = "ICO";
inline constexpr char kPictureFormatWmf[] = "WMF";
inline constexpr char kPictureFormatEmf[] = "EMF";

} // namespace fenrik::text
