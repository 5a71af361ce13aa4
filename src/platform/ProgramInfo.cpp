/*
 * Builds version lines from the application details held by QCoreApplication, which must be set
 * before the call, and supplies a millisecond tick count.
 */
#include "platform/ProgramInfo.h"

#include "platform/CodePage.h"
#include "platform/Strings.h"

#include <QCoreApplication>

#include <chrono>

namespace fenrik {

bool GetVersionInfo(std::vector<std::string>& list) {
    list.clear();
    const std::string version = FromQString(QCoreApplication::applicationVersion());
    // The version alone decides success; on false the caller's list is already emptied.
    if (version.empty())
        return false;
    const std::string company = FromQString(QCoreApplication::organizationName());
    const std::string product = FromQString(QCoreApplication::applicationName());
    auto valueOf = [&](std::string_view key) -> std::string {
        if (key == "CompanyName")
            return company;
        if (key == "FileDescription" || key == "InternalName" || key == "ProductName")
            return product;
        if (key == "FileVersion" || key == "ProductVersion")
            return version;
        return {};
    };
    for (const char* key : text::kVersionInfoKeys) {
        const std::string value = valueOf(key);
        // A key without a value is left out, so callers should look lines up by key and not by
        // position. With version "2.1" the key FileVersion gives "FileVersion=2.1".
        if (!value.empty())
            list.push_back(std::string(key) + "=" + value);
    }
    return true;
}

// The steady clock has no fixed starting point, so only differences between two ticks of the same
// run carry meaning, not the number itself.
std::int64_t GetTicks() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string TickCountText() {
    return std::to_string(GetTicks());
}

} // namespace fenrik
