#pragma once
// The texts of the client object wrappers, each written once here and used letter for letter.

namespace fenrik::text {

// The message box of a failed wrapper call that nobody handles.
inline constexpr char kWrapperExceptionMessage[] = "MethodName: %s ExceptionMessage: %s";

// A client file a string list reads or writes.
inline constexpr char kLineListCannotOpen[] = "Cannot open file \"%s\"";
inline constexpr char kLineListCannotSave[] = "Cannot save file \"%s\"";
// A string list wrapper asked to work with no list attached.
inline constexpr char kWrapperNoLines[] = "The string list wrapper holds no string list";
inline constexpr char kWrapperBlobReadLocked[] =
    "BLOB %d is locked by another process; the data was not read.";
inline constexpr char kWrapperNoCanvas[] = "The canvas wrapper holds no canvas";
// Drawing on a canvas that has no surface (no size) yet.
inline constexpr char kCanvasNoDrawing[] = "Canvas does not allow drawing";
inline constexpr char kWrapperNoPicture[] = "The picture wrapper holds no picture";
inline constexpr char kWrapperClipboardNoBitmap[] = "Unsupported clipboard format";
inline constexpr char kWrapperIconNotWritten[] = "The icon could not be written";
inline constexpr char kWrapperNoControl[] = "The control wrapper holds no control";
// A control wrapper asked to take the state of another object.
inline constexpr char kWrapperCannotAssign[] = "Cannot assign a %s to a %s";

// The image list wrapper.
inline constexpr char kImageListIndexError[] = "Image index %d out of bounds";
inline constexpr char kImageListOverlayError[] = "Overlay index %d out of bounds";
inline constexpr char kWrapperNoBitmapGiven[] = "No bitmap or icon was given";
inline constexpr char kImageListBitmapAbsent[] = "Cannot load bitmap \"%s\". Bitmap is absent.";
inline constexpr char kImageListBlobUnreadable[] = "Error while read blob named \"%s\" from project \"%s\".";

// The menu wrappers.
inline constexpr char kMenuIndexError[] = "Menu index out of bounds (%d)";
inline constexpr char kMenuReinserted[] = "Menu inserted twice";
inline constexpr char kMenuNotFound[] = "Sub-menu is not in menu";
inline constexpr char kMenuInsideItself[] = "A menu item cannot hold itself";
inline constexpr char kWrapperNoMenuItem[] = "The menu item wrapper holds no menu item";
inline constexpr char kWrapperNoMenuItemGiven[] = "No menu item was given";
inline constexpr char kWrapperNoMenu[] = "The menu wrapper holds no menu";

} // namespace fenrik::text
