#pragma once
// Texts of the frame's shared controls (filter box, type-ahead box, error guard), each written
// once here and used letter for letter.

namespace fenrik::text {

inline constexpr char kUnknownError[] = "Unknown error.";
// The status text of an idle window.
inline constexpr char kReady[] = "Ready";
inline constexpr char kApplyFilterHint[] = "Apply Filter";
inline constexpr char kLookUpDelimiter[] = "-------------------";

} // namespace fenrik::text
