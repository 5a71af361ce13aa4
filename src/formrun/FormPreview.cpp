/*
 * Turns command-line switches into a loaded form class or a failure text. ReadPlayerArguments
 * separates the password marker from the switches, and LoadFormPreview then connects, tests the
 * class and loads it with its design. The preview is filled step by step, so even a failed one has
 * what PlayerWindowTitle needs.
 */
#include "formrun/FormPreview.h"

#include "classmodel/ClassServer.h"
#include "classmodel/FormClassTest.h"
#include "formrun/PlayerStrings.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "serverlink/Connection.h"
#include "serverlink/DataModule.h"
#include "serverlink/ServerText.h"

#include <exception>

namespace fenrik {

TPlayerArguments ReadPlayerArguments(const std::vector<std::string>& arguments) {
    TPlayerArguments out;
    out.Switches = ParseSwitches(arguments);
    for (const std::string& a : arguments)
        if (a == text::kPlayerCheckSwitch)
            out.Check = true;
    // The marker is not a password: it becomes a flag and is cleared, so that it is not sent to
    // the server as one.
    if (out.Switches.Password == text::kPasswordOnInputValue) {
        out.PasswordOnInput = true;
        out.Switches.Password.clear();
    }
    return out;
}

TFormPreview LoadFormPreview(TMConnect& cc, const TPlayerArguments& arguments, const std::string& password) {
    TFormPreview preview;
    const TStartupSwitches& s = arguments.Switches;
    preview.ClassName = s.StartClass;
    preview.Host = s.Host;
    preview.NameSpace = s.NameSpace;
    if (s.StartClass.empty()) {
        preview.Failure = text::kPreviewNoClass;
        return preview;
    }
    try {
        TConnectionValues values;
        TDialogBoxTexts boxes;
        TStartupSwitches given = s;
        // Cleared only in the copy; the original text is still needed for the milliseconds below.
        given.TimeOut.clear(); // milliseconds here, not the program's minutes
        ApplySwitches(given, values, boxes);
        if (arguments.PasswordOnInput)
            values.Password = password;
        cc.SetRaiseBreakFlowError(true);
        SetConnectionValues(cc, values);
        // Text that is no number counts as 0. Like the other settings, this is made before the
        // connection is activated.
        cc.SetTimeOutMilliseconds(ServerTextToIntDef(s.TimeOut, 0));
        cc.SetActive(true);
        // Replaces the namespace from the switches with the one the connection reports once it is
        // active.
        preview.NameSpace = cc.NameSpace();

        TFormClassTest test(cc);
        test.Send(s.StartClass);
        if (!test.IsForm()) {
            preview.Failure =
                Format(text::kPreviewFailed, {s.StartClass, std::string(text::kPreviewNotForm)});
            return preview;
        }
        // Held locally until the design is known to be there, so preview.Class stays null on every
        // failure path.
        auto cls = std::make_unique<TCacheClass>();
        classmodel::TClassServer server(cc, *cls);
        cls->SetClassName(NormalizeClassName(s.StartClass, server.Version()));
        cls->HasDesign = true;
        server.Load(false);
        if (cls->Design.empty()) {
            preview.Failure =
                Format(text::kPreviewFailed, {s.StartClass, std::string(text::kPreviewNoDesign)});
            return preview;
        }
        preview.Class = std::move(cls);
    } catch (const std::exception& e) {
        // ClassName and Host were set before the try, so they survive a failure at any step.
        preview.Failure = Format(text::kPreviewFailed, {s.StartClass, std::string(e.what())});
    }
    return preview;
}

std::string PlayerWindowTitle(const TFormPreview& preview) {
    if (preview.ClassName.empty())
        return text::kPlayerTitle;
    return Format(text::kPlayerTitleFormat, {preview.ClassName, preview.Host, preview.NameSpace});
}

} // namespace fenrik
