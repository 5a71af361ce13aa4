// Random byte streams, cut into random reads, through the reply frame extractor: it must never
// read outside its buffer, never loop without end, and in normal state hand out exactly the bytes
// it was given, frame after frame.
#include "serverlink/Connection.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // First byte: the read size (1..64, or 0 for everything at once); second: terminal mode.
    std::size_t piece = data[0] % 65;
    bool terminal = data[1] & 1;
    std::string_view stream(reinterpret_cast<const char*>(data) + 2, size - 2);
    if (piece == 0)
        piece = stream.size() ? stream.size() : 1;

    fenrik::TFrameReader reader;
    if (terminal)
        reader.SetTerminal(true);
    std::string out, frame;
    std::size_t fed = 0;
    bool dropped = false;
    while (fed < stream.size()) {
        std::size_t took = reader.Append(stream.substr(fed, piece));
        fed += took;
        std::size_t frames = 0;
        while (reader.Extract(frame)) {
            if (++frames > stream.size() + 1)
                std::abort(); // more frames than bytes: the extractor is looping
            if (!terminal)
                out += frame;
        }
        if (took == 0 || reader.Stuck()) {
            reader.Clear(); // the connection drops a reply that has no frame end in a full buffer
            dropped = true;
        }
        if (!terminal && !dropped && (out.size() > fed || stream.substr(0, out.size()) != out))
            std::abort();
    }
    return 0;
}
