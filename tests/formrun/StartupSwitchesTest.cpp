// The command-line switches: which values each argument gives, how many were given and whether
// the connection dialog is then shown.

#include "formrun/StartupSwitches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fenrik;

namespace {

// One row: the arguments, how many values count as given, whether that number still calls for the
// dialog, and what ends up in the connection values and in the dialog's boxes.
struct SwitchCase {
    const char* name;
    std::vector<std::string> args;
    int given;
    bool dialog;
    TConnectionValues expected;
    TDialogBoxTexts boxes;
};

// Alias, address, password and application name are not set here and stay empty; a case that needs
// one assigns it afterwards.
TConnectionValues Values(std::string host, std::string port, std::string ns, std::string timeOut,
                         std::string user, std::string cls) {
    TConnectionValues v;
    v.Host = std::move(host);
    v.Port = std::move(port);
    v.NameSpace = std::move(ns);
    v.TimeOut = std::move(timeOut);
    v.UserName = std::move(user);
    v.ClassName = std::move(cls);
    return v;
}

// The base of most rows: with these six values given, the dialog is not needed.
const std::vector<std::string> kSix = {"-hsrv", "-p1972", "-nUSER", "-t5", "-ume", "-fUser.Form1"};

// Takes a by value, so kSix stays as it is. The additions come last, which lets them override an
// earlier switch.
std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Compares field by field. A field added to TConnectionValues has to be added here too, or a
// difference in it goes unnoticed.
bool Same(const TConnectionValues& a, const TConnectionValues& b) {
    return a.AliasName == b.AliasName && a.Address == b.Address && a.Host == b.Host && a.Port == b.Port &&
           a.NameSpace == b.NameSpace && a.TimeOut == b.TimeOut && a.UserName == b.UserName &&
           a.Password == b.Password && a.AppName == b.AppName && a.ClassName == b.ClassName;
}

TEST(StartupSwitches, TableOfArgumentsGivenCountAndDialog) {
    const TConnectionValues six = Values("srv", "1972", "USER", "5", "me", "User.Form1");
    TConnectionValues withAddress;
    withAddress.Address = "10.0.0.1";
    TConnectionValues later = six;
    later.Host = "other";
    TConnectionValues sixWithSecret = six;
    sixWithSecret.Password = "pw";
    sixWithSecret.AppName = "App";
    // An alias lowers the count: six values and "-sProd" give 5, so the dialog appears, and the
    // alias shows up only in its box and not in the values. Password and application raise it to
    // 8. A repeated -h is counted once and leaves 6.
    const SwitchCase cases[] = {
        {"no arguments", {}, 0, true, {}, {}},
        {"six values", kSix, 6, false, six, {"", "me", ""}},
        {"six values and an alias", Plus(kSix, {"-sProd"}), 5, true, six, {"Prod", "me", ""}},
        {"upper case and unknown switches ignored",
         Plus(kSix, {"-FOther", "-HOther", "x", "--", "-"}),
         6,
         false,
         six,
         {"", "me", ""}},
        {"-c accepted and unused", Plus(kSix, {"-cwhatever"}), 6, false, six, {"", "me", ""}},
        {"a switch twice: the later counts", Plus(kSix, {"-hother"}), 6, false, later, {"", "me", ""}},
        {"a switch without a value is not counted",
         {"-f", "-hsrv"},
         1,
         true,
         Values("srv", "", "", "", "", ""),
         {}},
        {"the later empty value clears the earlier", {"-fUser.A", "-f"}, 0, true, {}, {}},
        {"only an address", {"-a10.0.0.1"}, 1, true, withAddress, {}},
        {"password and application",
         Plus(kSix, {"-wpw", "-gApp"}),
         8,
         false,
         sixWithSecret,
         {"", "me", "pw"}},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each row, because ApplySwitches leaves a value alone when its switch is empty,
        // and a leftover from the row before would show.
        TConnectionValues values;
        TDialogBoxTexts boxes;
        const int given = ApplySwitches(ParseSwitches(c.args), values, boxes);
        EXPECT_EQ(given, c.given);
        EXPECT_EQ(ConnectionDialogNeeded(given), c.dialog);
        EXPECT_TRUE(Same(values, c.expected));
        EXPECT_EQ(boxes.AliasBox, c.boxes.AliasBox);
        EXPECT_EQ(boxes.LoginBox, c.boxes.LoginBox);
        EXPECT_EQ(boxes.PasswordBox, c.boxes.PasswordBox);
    }
}

// An empty "-f" neither counts nor overwrites, so only -n is counted. This is not the table's
// "-fUser.A", "-f" case, where the later switch clears the earlier one while both are still being
// read.
TEST(StartupSwitches, EmptyValueLeavesWhatTheDialogStored) {
    TConnectionValues values;
    values.ClassName = "User.Typed";
    TDialogBoxTexts boxes;
    EXPECT_EQ(ApplySwitches(ParseSwitches({"-f", "-nUSER"}), values, boxes), 1);
    EXPECT_EQ(values.ClassName, "User.Typed");
    EXPECT_EQ(values.NameSpace, "USER");
}

} // namespace
