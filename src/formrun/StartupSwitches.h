#pragma once
// The program's command-line switches: each switch glued to its value ("-hsrv"), recognised
// case-sensitively by its first two characters, the later of two the one that counts. How many
// values were given decides whether the connection dialog is shown.

#include "serverlink/ConnectionValues.h"

#include <string>
#include <vector>

namespace fenrik {

struct TStartupSwitches {
    std::string Alias;      // -s
    std::string StartClass; // -f
    std::string Host;       // -h
    std::string Address;    // -a
    std::string Port;       // -p
    std::string TimeOut;    // -t
    std::string NameSpace;  // -n
    std::string Unused;     // -c: accepted, never used
    std::string UserName;   // -u
    std::string Password;   // -w
    std::string AppName;    // -g
};

// Reads the arguments after the program name. Arguments that match no switch are ignored.
TStartupSwitches ParseSwitches(const std::vector<std::string>& arguments);

// The texts start-up puts into the connection dialog's own boxes.
struct TDialogBoxTexts {
    std::string AliasBox;
    std::string LoginBox;
    std::string PasswordBox;
};

// Stores each non-empty value in the connection values (and the alias, login and password in the
// dialog's boxes) and answers the given count: one per value, less one when an alias is given.
// Empty values leave what is stored as it was.
int ApplySwitches(const TStartupSwitches& switches, TConnectionValues& values, TDialogBoxTexts& boxes);

// Up to five values given: the connection dialog is shown.
bool ConnectionDialogNeeded(int givenCount);

} // namespace fenrik
