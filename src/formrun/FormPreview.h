#pragma once
// The form player stand-in (pelmor) without its window: Run's switches read as the program reads
// its own, the password from the first line of standard input for "-w-", the connection with the
// data module's rules, the form-class test, and the class with its stored design read through the
// class loader. It only reads: no wrapper or callback protocol, no event handler, nothing written
// on the server.

#include "classmodel/CacheClass.h"
#include "formrun/StartupSwitches.h"

#include <memory>
#include <string>
#include <vector>

namespace fenrik {

class TMConnect;

struct TPlayerArguments {
    TStartupSwitches Switches;
    bool PasswordOnInput = false; // "-w-"
    bool Check = false;           // "--check"
};

// Reads the arguments after the program name; "-od" and anything else unknown is passed over.
TPlayerArguments ReadPlayerArguments(const std::vector<std::string>& arguments);

// What the preview shows: the loaded class, or why there is none (the connection's own text for
// a failure of the connection or of a request).
struct TFormPreview {
    std::string ClassName;
    std::string Host;      // as given with -h
    std::string NameSpace; // the connection's
    std::unique_ptr<TCacheClass> Class;
    std::string Failure;
};

// Connects cc, runs the form-class test and loads the class. The time-out comes in milliseconds
// (Run passes the connection's own). Never raises: a failure is kept in the answer.
TFormPreview LoadFormPreview(TMConnect& cc, const TPlayerArguments& arguments, const std::string& password);

// "class [host,namespace]".
std::string PlayerWindowTitle(const TFormPreview& preview);

} // namespace fenrik
