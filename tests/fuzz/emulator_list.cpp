// $LIST decoding and number reading of the emulator: any bytes, no crash, and what decodes
// encodes back to a list that decodes to the same values.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "emulator/ListCodec.h"
#include "emulator/Values.h"

using namespace fenrik::emu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<ListItem> items;
    if (ListDecode(bytes, items)) {
        std::string again;
        for (const ListItem& it : items) {
            if (it)
                ListAppend(again, *it);
            else
                ListAppendUndefined(again);
        }
        std::vector<ListItem> back;
        if (!ListDecode(again, back) || back.size() != items.size())
            std::abort();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].has_value() != back[i].has_value() || (items[i] && items[i]->s != back[i]->s))
                std::abort();
    }
    try {
        std::string canon = Canonic(bytes);
        if (Canonic(canon) != canon || !IsCanonicNumber(canon))
            std::abort();
    } catch (const ServerError&) {
    }
    return 0;
}
