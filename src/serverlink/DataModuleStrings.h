/*
 * Keeps two sorts of text that differ in how freely they may change. Captions, labels and messages
 * only affect what is shown. The names under the aliases key identify stored settings, so renaming
 * one makes the values saved under the old name unreachable. The numeric defaults stand in for
 * port and time-out texts that are not whole numbers.
 */
#pragma once
// The texts of the data module, the connection dialog and the alias editor: server commands,
// stored names, captions, labels and messages, each used letter for letter.

#include "serverlink/CommonStrings.h"

namespace fenrik::text {

// Data module.
inline constexpr char kApplicationName[] = "Developer";
inline constexpr int kDefaultPort = 7000;
inline constexpr int kDefaultTimeOutMinutes = 10;
// Only the constructor's starting value; an empty or unreadable time-out text gives the 10 minutes
// above instead.
inline constexpr int kStreamedTimeOutMinutes = 100;
// SubscribeDebugEvents spells this name again inside its server command; if the two differ,
// CCServerEvent ignores the events.
inline constexpr char kDebugEventName[] = "DEBUGEVENT";
inline constexpr char kReconnectNotActive[] = "The connection was not opened.";

// Aliases on the settings hive.
inline constexpr char kAliasesKey[] = "Software\\Tarvel\\QENTAVIR\\Aliases";
inline constexpr char kLastAliasValue[] = "LastAlias";
inline constexpr char kLastLogonValue[] = "LastLogon";
// This group has no value name for the password, which is kept in memory only.
inline constexpr char kAliasAddress[] = "Address";
inline constexpr char kAliasHost[] = "Host";
inline constexpr char kAliasPort[] = "Port";
inline constexpr char kAliasNamespace[] = "Namespace";
inline constexpr char kAliasTimeOut[] = "TimeOut";
inline constexpr char kAliasAppName[] = "AppName";
inline constexpr char kAliasClassName[] = "ClassName";

// Alias names that cannot be stored.
inline constexpr char kAliasNameEmpty[] = "Enter a name for the connection.";
inline constexpr char kAliasNameExists[] = "A connection named \"%s\" exists already.";
// A backslash separates the levels of a settings path such as kAliasesKey, so inside a name it
// would read as a further level.
inline constexpr char kAliasNameSeparator[] = "A connection name cannot contain \"\\\" or \"/\".";

// Connection dialog.
inline constexpr char kConFormCaption[] = "Cache Connection";
inline constexpr char kConnectionsPage[] = "Connections";
inline constexpr char kUserConnectPage[] = "User connect";
// In a Windows caption the ampersand marks the access key and is not shown: this reads
// "Connection:" and answers Alt+N.
inline constexpr char kConnectionLabel[] = "Co&nnection:";
inline constexpr char kNewConnection[] = "New connection";
inline constexpr char kEditConnection[] = "Edit connection";
inline constexpr char kDeleteConnection[] = "Delete connection";
inline constexpr char kDescriptionGroup[] = " Description ";
inline constexpr char kAddressLabel[] = "&Address:";
inline constexpr char kHostLabel[] = "&Host:";
inline constexpr char kPortLabel[] = "&Port:";
inline constexpr char kNamespaceLabel[] = "&Namespace:";
inline constexpr char kTimeOutLabel[] = "TimeOut:";
inline constexpr char kAppNameLabel[] = "App name:";
inline constexpr char kClassNameLabel[] = "Class name:";
inline constexpr char kLoginLabel[] = "Login:";
inline constexpr char kPasswordLabel[] = "Password:";
inline constexpr char kConnectButton[] = "&Connect";
inline constexpr char kConFormCancelButton[] = "C&ancel";
inline constexpr char kRemoveConnection[] = "Remove connection?";

// Alias editor.
inline constexpr char kEditFormCaption[] = "Alias";
inline constexpr char kAddAliasCaption[] = "Add Alias";
inline constexpr char kEditAliasCaption[] = "Edit Alias";
inline constexpr char kAliasLabel[] = "&Alias:";
// The access key is D here, since the alias label above already uses A.
inline constexpr char kAliasAddressLabel[] = "A&ddress:";
inline constexpr char kAliasHostLabel[] = "&Host:";
inline constexpr char kAliasPortLabel[] = "&Port:";
inline constexpr char kAliasNamespaceLabel[] = "&Namespace:";
inline constexpr char kAliasTimeoutLabel[] = "&Timeout:";
inline constexpr char kAliasAppNameLabel[] = "&App name:";
inline constexpr char kAliasClassNameLabel[] = "&Class name:";

} // namespace fenrik::text
