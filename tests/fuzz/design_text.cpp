// Random bytes into the design text reader: it must either read a design or refuse it with a
// line-numbered error, never crash or hang. What it reads must write back to the same bytes, and its
// canonical form must read back to the same canonical form.
#include "designer/DesignText.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void DropRaw(fenrik::TDesignObject* o) {
    o->MutableRaw() = {};
    for (auto& p : o->MutableProperties())
        p.Raw.clear();
    for (std::size_t i = 0; i < o->ChildCount(); ++i)
        DropRaw(o->Child(i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<fenrik::TDesign> design;
    try {
        design = fenrik::ReadDesignText(text);
    } catch (const fenrik::EDesignTextError& e) {
        if (e.Line < 1)
            std::abort();
        return 0;
    }
    if (fenrik::WriteDesignText(*design) != text)
        std::abort();
    DropRaw(design->Root());
    design->SetTrailer({});
    const std::string canonical = fenrik::WriteDesignText(*design);
    auto again = fenrik::ReadDesignText(canonical); // must not throw
    DropRaw(again->Root());
    again->SetLineBreak(design->LineBreak());
    again->SetTrailer({});
    if (fenrik::WriteDesignText(*again) != canonical)
        std::abort();
    return 0;
}
