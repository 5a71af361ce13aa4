#pragma once
// The texts of the form player stand-in (pelmor): its window and what it says when it has nothing
// to show.

namespace fenrik::text {

inline constexpr char kPlayerTitle[] = "Form preview";
inline constexpr char kPlayerTitleFormat[] = "%s [%s,%s]";
// The word after the password switch that sends the password through standard input.
inline constexpr char kPasswordOnInputValue[] = "-";
// The player's own switch for tests: connect, load, paint once off-screen and end.
inline constexpr char kPlayerCheckSwitch[] = "--check";
inline constexpr char kPreviewNote[] =
    "This is a preview of the design of %s as it was last saved on the server, not a run: its "
    "code does not run and nothing here can be changed. Running a form needs the form host, which "
    "is not part of this program.";
inline constexpr char kPreviewFailed[] = "%s cannot be shown: %s";
inline constexpr char kPreviewNoClass[] = "No form class was given (-f<class name>).";
inline constexpr char kPreviewNotForm[] = "it is not a form class on the server";
inline constexpr char kPreviewNoDesign[] = "it has no stored design";
inline constexpr char kPreviewChecked[] = "%s: %s";

} // namespace fenrik::text
