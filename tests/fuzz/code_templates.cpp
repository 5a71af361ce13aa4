// Both code-template file readers: the first byte picks one. Neither crashes or allocates more
// than the file holds; a template file read and written again reads back to the same templates.
#include "codeeditor/CodeInsight.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool SameLists(const fenrik::TCodeInsightAdaptor& a, const fenrik::TCodeInsightAdaptor& b) {
    for (int language = 0; language < 3; ++language) {
        const auto& x = a.ListOf(language);
        const auto& y = b.ListOf(language);
        if (x.size() != y.size())
            return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (x[i].Name != y[i].Name || x[i].Description != y[i].Description || x[i].Code != y[i].Code)
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error;
    if (data[0] & 1) {
        fenrik::TCodeInsightList list;
        const bool ok = fenrik::ReadOldTemplates(bytes, list, error);
        size_t total = 0;
        for (const auto& t : list)
            total += t.Name.size() + t.Description.size() + t.Code.size();
        if (total > bytes.size() || (!ok && !list.empty()))
            std::abort();
        return 0;
    }
    fenrik::TCodeInsightAdaptor store("unused");
    if (!fenrik::ReadTemplateXml(bytes, store, error))
        return 0;
    // What was read, written and read again, stays the same.
    fenrik::TCodeInsightAdaptor again("unused");
    if (!fenrik::ReadTemplateXml(fenrik::WriteTemplateXml(store), again, error) || !SameLists(store, again))
        std::abort();
    return 0;
}
