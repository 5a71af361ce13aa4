// Random bytes into the binary form reader: it must either read a design or refuse it with an
// offset inside the input, never crash or hang. What it reads is written as form text, which the
// text reader must take back to the same canonical text.
#include "designer/BinaryForm.h"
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
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<fenrik::TDesign> design;
    try {
        design = fenrik::ReadFormResource(bytes);
    } catch (const fenrik::EBinaryFormError& e) {
        if (e.Offset > size)
            std::abort();
        return 0;
    }
    const std::string text = fenrik::WriteDesignText(*design);
    auto again = fenrik::ReadDesignText(text); // must not throw
    DropRaw(again->Root());
    again->SetTrailer({});
    if (fenrik::WriteDesignText(*again) != text)
        std::abort();
    return 0;
}
