/*
 * Turns the program's arguments into connection values and decides whether the user must still be
 * asked. ParseSwitches fills a TStartupSwitches, ApplySwitches copies its non-empty texts into the
 * caller's two structures and counts them, and ConnectionDialogNeeded tests that count.
 */
#include "formrun/StartupSwitches.h"

#include "formrun/Strings.h"

#include <utility>

namespace fenrik {

TStartupSwitches ParseSwitches(const std::vector<std::string>& arguments) {
    TStartupSwitches s;
    const std::pair<const char*, std::string*> table[] = {
        {text::kSwitchStartClass, &s.StartClass}, {text::kSwitchHost, &s.Host},
        {text::kSwitchAddress, &s.Address},       {text::kSwitchPort, &s.Port},
        {text::kSwitchTimeOut, &s.TimeOut},       {text::kSwitchNameSpace, &s.NameSpace},
        {text::kSwitchAlias, &s.Alias},           {text::kSwitchUnused, &s.Unused},
        {text::kSwitchUserName, &s.UserName},     {text::kSwitchPassword, &s.Password},
        {text::kSwitchAppName, &s.AppName},
    };
    for (const std::string& argument : arguments) {
        // Two characters are enough: a bare "-h" matches and stores an empty text, so "-hsrv"
        // followed by "-h" leaves Host empty, neither applied nor counted.
        if (argument.size() < 2)
            continue;
        for (const auto& [name, value] : table) {
            if (argument.compare(0, 2, name) == 0) {
                *value = argument.substr(2);
                break;
            }
        }
    }
    return s;
}

int ApplySwitches(const TStartupSwitches& s, TConnectionValues& values, TDialogBoxTexts& boxes) {
    int given = 0;
    if (!s.Alias.empty()) {
        // Starting at -1 makes an alias offset one value: with it, six other values count as 5 and
        // the dialog still shows; without it, six count as 6 and it does not.
        given = -1;
        boxes.AliasBox = s.Alias;
    }
    auto take = [&given](const std::string& value, std::string& target) {
        if (value.empty())
            return;
        ++given;
        target = value;
    };
    take(s.StartClass, values.ClassName);
    take(s.Host, values.Host);
    take(s.Address, values.Address);
    take(s.Port, values.Port);
    take(s.TimeOut, values.TimeOut);
    take(s.NameSpace, values.NameSpace);
    take(s.AppName, values.AppName);
    if (!s.UserName.empty()) {
        boxes.LoginBox = s.UserName;
        take(s.UserName, values.UserName);
    }
    if (!s.Password.empty()) {
        boxes.PasswordBox = s.Password;
        take(s.Password, values.Password);
    }
    return given;
}

bool ConnectionDialogNeeded(int givenCount) {
    return givenCount <= text::kDialogGivenCountLimit;
}

} // namespace fenrik
