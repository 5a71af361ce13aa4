// Any bytes as the data of a BLOB the export routine reads: it is refused or read whole, never a
// crash; what it reads is written again to the same records. Any bytes as a reference text: a
// reference is accepted only in its plain form.
#include "emulator/ExportRoutine.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto content = fenrik::emu::ReadExportContent(bytes)) {
        std::string again;
        for (const fenrik::emu::ExportedReference& r : *content) {
            fenrik::emu::Node tree;
            for (const fenrik::emu::ExportedNode& n : r.nodes) {
                fenrik::emu::Node& at = fenrik::emu::TreeEnsure(tree, n.subscripts);
                at.has = true;
                at.v = n.value;
            }
            again += fenrik::emu::WriteExportRecords(r.reference, tree);
        }
        const auto reread = fenrik::emu::ReadExportContent(again);
        if (!reread || reread->size() != content->size())
            std::abort();
    }
    // An accepted reference names something and ends with its name or its closing parenthesis.
    if (const auto ref = fenrik::emu::ParseExportReference(bytes))
        if (ref->name.empty() || (bytes.back() != ')' && !ref->path.empty()))
            std::abort();
    return 0;
}
