#pragma once
// The texts of the output window, each written once here and used letter for letter.

namespace fenrik::text {

// Output window.
inline constexpr char kMessagesPage[] = "Messages";
inline constexpr char kImportPage[] = "Import";
inline constexpr char kEventLogPage[] = "Event Log";
inline constexpr char kTimeColumn[] = "Time";
inline constexpr char kApplicationColumn[] = "Application";
inline constexpr char kMessageColumn[] = "Message";
inline constexpr char kCopyAllText[] = "Copy All Text to Clipboard";
inline constexpr char kCopyLine[] = "Copy Line to Clipboard";
inline constexpr char kClearMessages[] = "Clear messages";
inline constexpr char kViewSource[] = "View Source";

} // namespace fenrik::text
