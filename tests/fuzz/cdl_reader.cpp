// Any bytes into the CDL reader, as a whole text (Parse) and as member blocks read into a class
// (ParseInto): it builds classes or refuses the text with its error, and never crashes, hangs or
// reads outside the text. The first byte picks the server version the text is read for.
#include "classmodel/CdlReader.h"
#include "platform/Errors.h"
#include "platform/UserDialogs.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Warnings are expected; the fuzzer does not need to see them.
class TSilentDialogs : public fenrik::TUserDialogs {
public:
    fenrik::TModalResult MessageDlg(const std::string&, fenrik::TMsgDlgType, unsigned,
                                    const std::string&) override {
        return fenrik::TModalResult::mrOk;
    }
    bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
    std::optional<std::string> OpenFileName(const std::string&, const std::string&) override { return {}; }
    std::optional<std::string> SaveFileName(const std::string&, const std::string&,
                                            const std::string&) override {
        return {};
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TSilentDialogs dialogs;
    fenrik::SetUserDialogs(&dialogs);
    const int major = size > 0 ? 3 + data[0] % 3 : 5;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fenrik::TStringList log;
    try {
        fenrik::classmodel::TCDLParser parser(text, major);
        parser.Log = &log;
        parser.Parse();
        for (const auto& c : parser.Classes)
            if (!c->FullyLoaded)
                std::abort();
    } catch (const fenrik::ETarvelUserError&) {
    }
    try {
        fenrik::TCacheClass target;
        target.SetClassName("User.Target");
        fenrik::classmodel::TCDLParser parser(text, major);
        parser.Log = &log;
        parser.ParseInto(target);
    } catch (const fenrik::ETarvelUserError&) {
    }
    return 0;
}
