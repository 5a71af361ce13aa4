#pragma once
// The connection values the connection dialog collects and the data module connects with. All
// are texts as typed (in the program's code page); the data module turns port and time-out into
// numbers.

#include <string>

namespace fenrik {

struct TConnectionValues {
    std::string AliasName;
    std::string Address;
    std::string Host;
    std::string Port;
    std::string NameSpace;
    std::string TimeOut; // minutes
    std::string UserName;
    std::string Password; // kept in memory only, never stored
    std::string AppName;
    std::string ClassName; // the start class
};

// The port as a number; 7000 when the text is empty or not a whole number.
int PortOf(const TConnectionValues& values);
// The time-out in minutes; 10 when the text is empty or not a whole number.
int TimeOutMinutesOf(const TConnectionValues& values);

} // namespace fenrik
