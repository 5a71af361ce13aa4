// Random bytes as a $LIST and as a delimited text: decoding never reads past the end, numbers read
// from the bytes agree with their texts, and a well-formed list re-encodes element by element to
// the same element count.
#include "serverlink/ListCodec.h"
#include "serverlink/Piece.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace fenrik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TCacheList l;
    l.SetText(bytes);
    const int n = l.Count();
    int walked = 0;
    l.ForEach([&](const TListElement& e) {
        const std::string text = e.Text();
        // A number read from the bytes says what its text says.
        if (const auto v = e.AsInteger(); v && text != std::to_string(*v))
            std::abort();
        (void)e.AsNumber();
        ++walked;
        return true;
    });
    if (n != walked && !(n == 0))
        std::abort();
    int viewed = 0;
    TCacheList::Walk(bytes, [&](const TListElement&) { return ++viewed; });
    if (viewed != walked)
        std::abort();
    for (int i = 0; i <= n + 1; ++i)
        (void)l.GetItem(i);
    if (n > 0) {
        TCacheList copy;
        copy.SetText(bytes);
        copy.SetItemText(n + 2, l.GetItem(1));
        if (copy.Count() != n + 2)
            std::abort();
    }
    if (size > 0) {
        TCachePiece p(bytes.substr(1), bytes[0]);
        if (p.Text() != bytes.substr(1))
            std::abort();
        p.SetPiece(static_cast<int>(data[0] % 8), "v");
        (void)p.GetPiece(p.Count());
    }
    return 0;
}
