#pragma once
// The texts of Run and the event-log viewer, and the command-line switches the program and the
// form player stand-in both read.

namespace fenrik::text {

// More values than this on the command line and the connection dialog is not shown.
inline constexpr int kDialogGivenCountLimit = 5;

// Command-line switches, in the order they are tested.
inline constexpr char kSwitchStartClass[] = "-f";
inline constexpr char kSwitchHost[] = "-h";
inline constexpr char kSwitchAddress[] = "-a";
inline constexpr char kSwitchPort[] = "-p";
inline constexpr char kSwitchTimeOut[] = "-t";
inline constexpr char kSwitchNameSpace[] = "-n";
inline constexpr char kSwitchAlias[] = "-s";
inline constexpr char kSwitchUnused[] = "-c";
inline constexpr char kSwitchUserName[] = "-u";
inline constexpr char kSwitchPassword[] = "-w";
inline constexpr char kSwitchAppName[] = "-g";

// Run and the event-log viewer: the programs beside this one and what is said when they are not.
inline constexpr char kPlayerProgram[] = "pelmor";
inline constexpr char kViewerProgram[] = "vostel";
inline constexpr char kPlayerMissing[] = "No form player was found at %s. Put a player there to run forms.";
inline constexpr char kViewerMissing[] = "The event-log viewer is a Windows program and is not part of this "
                                         "edition. Install a viewer as %s to see the event log.";
inline constexpr char kCannotRunPlayer[] = "Cannot run Tarvel player. Check kelto.exe available in PATH.";
inline constexpr char kNotWebAddress[] =
    "The server gave \"%s\" as the address of the web form; only http and "
    "https addresses are opened.";

} // namespace fenrik::text
