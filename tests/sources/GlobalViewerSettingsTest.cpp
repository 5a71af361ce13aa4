// The global viewer's limits: read from their key and written back only when it exists.

#include "sources/GlobalViewerSettings.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Text that is no number, such as "many" or "", leaves a limit at its starting value, 40 fetches
// or a length of 200.
TEST(GlobalViewerSettings, GlobalViewerLimitsReachTheKeyOnlyWhenItExists) {
    const char key[] = "Software\\Tarvel\\GlobalViewer";
    const struct {
        const char* name;
        bool keyExists;
        const char* rows;
        const char* chars;
        int fetch, maxLen;
    } cases[] = {
        {"no key", false, "100", "500", 100, 500},
        {"key there", true, "100", "500", 100, 500},
        {"no numbers keep the limits", true, "many", "", 40, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHive own;
        if (c.keyExists)
            own->CreateKey(key);
        TGlobalViewerLimits limits;
        ApplyGlobalViewerLimits(*own, c.rows, c.chars, limits);
        EXPECT_EQ(limits.FetchTimes, c.fetch);
        EXPECT_EQ(limits.MaxLen, c.maxLen);
        // Applying must not create the key as a side effect.
        EXPECT_EQ(own->KeyExists(key), c.keyExists);
        // A second object shows what was stored, not what is in memory: without the key, 100 is
        // applied to the first object, yet reading back gives 40.
        TGlobalViewerLimits reread;
        ReadGlobalViewerLimits(*own, reread);
        EXPECT_EQ(reread.FetchTimes, c.keyExists ? c.fetch : 40);
        EXPECT_EQ(reread.MaxLen, c.keyExists ? c.maxLen : 200);
    }
}

} // namespace
