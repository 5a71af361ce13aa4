/*
 * Moves the global viewer's font and limits between stored settings and memory. The font is read
 * afresh on each call, while the limits stay in one program-wide object that callers can hand to
 * the read and apply functions.
 */
#include "sources/GlobalViewerSettings.h"

#include "platform/SettingsHive.h"
#include "platform/TextConvert.h"
#include "serverlink/Settings.h"
#include "sources/Strings.h"

namespace fenrik {

TGlobalViewerFont ReadGlobalViewerFont(const TVRegistry& settings) {
    return {settings.GetValue("GlobalViewerFontName").AsString(),
            settings.GetValue("GlobalViewerFontSize").AsString(),
            settings.GetValue("GlobalViewerFontCharSet").AsInteger()};
}

TGlobalViewerLimits& GlobalViewerLimits() {
    static TGlobalViewerLimits limits;
    return limits;
}

void ReadGlobalViewerLimits(const THive& hive, TGlobalViewerLimits& limits) {
    if (!hive.KeyExists(text::kGlobalViewerKey))
        return;
    // Each value is tested by itself, so a key holding only one of them leaves the other limit as
    // it was.
    if (hive.ValueExists(text::kGlobalViewerKey, text::kFetchTimesValue))
        limits.FetchTimes = hive.ReadInteger(text::kGlobalViewerKey, text::kFetchTimesValue);
    if (hive.ValueExists(text::kGlobalViewerKey, text::kMaxLenValue))
        limits.MaxLen = hive.ReadInteger(text::kGlobalViewerKey, text::kMaxLenValue);
}

void ApplyGlobalViewerLimits(THive& hive, std::string_view rowsText, std::string_view charsText,
                             TGlobalViewerLimits& limits) {
    limits.FetchTimes = ServerTextToIntDef(rowsText, limits.FetchTimes);
    limits.MaxLen = ServerTextToIntDef(charsText, limits.MaxLen);
    // By now the limits in memory have changed; without the key they last only until the program
    // ends.
    if (!hive.KeyExists(text::kGlobalViewerKey))
        return;
    hive.WriteInteger(text::kGlobalViewerKey, text::kFetchTimesValue, limits.FetchTimes);
    hive.WriteInteger(text::kGlobalViewerKey, text::kMaxLenValue, limits.MaxLen);
}

} // namespace fenrik
