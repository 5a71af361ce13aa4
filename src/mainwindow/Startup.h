#pragma once
// The connection part of the program's start-up: read the switches, show the connection dialog
// when too few values were given, and create the data module until it connects, at most 81
// times. Each failure is shown by the data module through the dialog service.

#include "serverlink/ConnectionValues.h"

#include <memory>
#include <string>
#include <vector>

namespace fenrik {

class TDM;
class THive;

// The connection dialog as the start-up and the main window's Reconnect use it.
class TConnectionDialog {
public:
    virtual ~TConnectionDialog() = default;
    virtual TConnectionValues& Values() = 0;
    virtual void BringToFront() = 0;
    virtual void SetAliasText(const std::string& text) = 0;
    virtual void SetLoginText(const std::string& text) = 0;
    virtual void SetPasswordText(const std::string& text) = 0;
    // Shows the dialog modally; true when it closed with OK.
    virtual bool Execute() = 0;
};

// The connected data module (it is also DM), or nothing when the dialog was cancelled or every
// attempt failed: the program then ends without a main window.
std::unique_ptr<TDM> ConnectAtStartup(TConnectionDialog& dialog, const std::vector<std::string>& arguments,
                                      THive* hive = nullptr);

// The main window's caption "[host,namespace] start class".
std::string WindowTitle(const std::string& host, const std::string& nameSpace, const std::string& startClass);

} // namespace fenrik
