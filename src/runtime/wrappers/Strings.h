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

} // namespace fenrik::text
