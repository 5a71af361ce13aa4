#pragma once
// The texts of the program's start-up and main window frame: captions, hints, messages, server
// command texts and settings names, each written once here and used letter for letter.

#include "serverlink/CommonStrings.h"

namespace fenrik::text {

// Start-up.
inline constexpr char kProgramTitle[] = "Ostravine Fenrik";
inline constexpr char kWindowTitleFormat[] = "[%s,%s] %s";
inline constexpr char kLogoResource[] = "TARVELLOGO";
inline constexpr int kMaxConnectAttempts = 81;

// Server texts of the frame.
inline constexpr char kKeepAliveExpr[] = "$H";
inline constexpr char kWebServerPortExpr[] = "$get(^%SYS(\"WebServer\",\"Port\"))";
inline constexpr char kDocumentationAddress[] =
    "http://%s:%s/csp/documatic/%%25CSP.Documatic.cls?LIBRARY=%s&CLASSNAME=%s&MEMBER=%s";
inline constexpr char kProjectClassMissing[] =
    "Could not find %%Library.TarvProject class that is required for %s to work correctly. Please, "
    "install and compile %%Library.TarvProject class in %%CACHELIB namespace.";
inline constexpr int kKeepAliveIntervalMs = 60000;
inline constexpr int kControlFocusIntervalMs = 50;

// Settings-store names.
inline constexpr char kMainWindowKey[] = "MainWindow";
inline constexpr char kLeftValue[] = "Left";
inline constexpr char kTopValue[] = "Top";
inline constexpr char kWidthValue[] = "Width";
inline constexpr char kHeightValue[] = "Height";
inline constexpr char kWindowStateValue[] = "WindowState";
inline constexpr char kToolbarsKey[] = "Toolbars";
inline constexpr char kMainToolbarValue[] = "Main";
inline constexpr char kPaletteValue[] = "Palette";
inline constexpr char kClassFilterValue[] = "ClassFilter";
inline constexpr char kFilterActiveValue[] = "FilterActive";
inline constexpr char kNavigationVisibleValue[] = "NavigationVisible";
inline constexpr char kCodeCompleteValue[] = "CodeComplete";
inline constexpr char kCodeCompleteTimeOutValue[] = "CodeCompleteTimeOut";
// The toolbar positions, stored on the hive directly under root + this.
inline constexpr char kToolbarsSubKey[] = "\\Toolbars";
inline constexpr char kToolbarStateValue[] = "State";

// Window and pages.
inline constexpr char kDFMCodePage[] = "DFM Code";

// Status bar.
inline constexpr char kCapsPanel[] = " CAPS ";
inline constexpr char kNumPanel[] = " NUM ";
inline constexpr char kLockPanel[] = " RO ";
inline constexpr char kPanel6Hint[] = "...";
inline constexpr char kCaretPanelHint[] = "Code lines";
// The widest caret position the panel keeps room for.
inline constexpr char kCaretPanelRoom[] = "99999:999";

// Toolbars.
inline constexpr char kMainToolbar[] = "Main";
inline constexpr char kPaletteToolbar[] = "Pallete";
inline constexpr char kNavigationToolbar[] = "Navigation";
inline constexpr char kSaveHint[] = "Save|Saves current item (class, routine, CSP or project)";
inline constexpr char kCompileHint[] = "Compile|Compiles current item (class, routine or all project items)";
inline constexpr char kGoToHint[] = "Go to";
inline constexpr char kViewOtherHint[] = "View 'Other'";
inline constexpr char kJumpBraceHint[] = "Jump to matching brace/parenthesis";

// Menu of this edition; its items take their captions from the command table.
inline constexpr char kFileMenu[] = "&File";

} // namespace fenrik::text
