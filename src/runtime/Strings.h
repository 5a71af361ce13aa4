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

// The date edit.
inline constexpr char kDateEditDialogTitle[] = "Select a date";
inline constexpr char kDateEditInvalidDate[] = "'%s' is not a valid date";

// The data-aware controls.
inline constexpr char kDataControlFieldNotFound[] = "Field \"%s\" not found.";
inline constexpr char kDataControlInvalidCast[] = "Invalid class typecast";

// Shown by the calculator of a number edit after a division by zero.
inline constexpr char kCalculatorError[] = "Error";
// Its button that takes the calculated value.
inline constexpr char kCalculatorOk[] = "OK";

} // namespace fenrik::text
