// Any bytes as an XML export file: parsed, listed as the import lists it, and every element read
// by its reader against a server that records what it is sent. Never a crash or a hang, and no
// request ever carries a global reference from the file that is not a plain reference. A file the
// parser reads is refused for its depth exactly when its tree reaches past the limit.
//
// An input may also be a recipe for a deeply nested file, which the fuzzer's length limit would
// otherwise cut short: "#nest N", a line feed, then head, opening, middle, closing and tail
// separated by NUL bytes. It stands for the head, N openings, the middle, N closings and the tail.
#include "classmodel/CacheClass.h"
#include "projects/XmlClass.h"
#include "projects/XmlContent.h"
#include "projects/XmlLayer.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/ServerRequests.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Answers "1" to everything, so the readers go as far as they can.
class TRecordingServer : public fenrik::TServerRequests {
public:
    int requests = 0;
    std::string GetValue(const std::string&) override { return ++requests, "1"; }
    std::string SetValue(const std::string&, const std::string&) override { return ++requests, ""; }
    std::string Execute(const std::string& command) override {
        ++requests;
        // The swap of a global import: "k R m R=scratch k scratch".
        if (command.rfind("k ^", 0) == 0 && command.find(" m ") != std::string::npos) {
            const std::string target = command.substr(2, command.find(" m ") - 2);
            if (!fenrik::IsGlobalReference(target))
                std::abort();
        }
        return {};
    }
    std::string Kill(const std::string&) override { return ++requests, ""; }
    std::string ExecuteTerminal(const std::string&) override { return ++requests, ""; }
};

constexpr std::string_view kRecipe = "#nest ";
constexpr std::size_t kMaxCount = 200000;
constexpr std::size_t kMaxExpanded = 8 << 20;

// The file a recipe stands for; the input itself when it is none.
std::string Expand(std::string_view input) {
    if (input.substr(0, kRecipe.size()) != kRecipe)
        return std::string(input);
    std::size_t at = kRecipe.size();
    std::size_t count = 0;
    while (at < input.size() && input[at] >= '0' && input[at] <= '9' && count <= kMaxCount)
        count = count * 10 + static_cast<std::size_t>(input[at++] - '0');
    if (at >= input.size() || input[at] != '\n' || count > kMaxCount)
        return std::string(input);
    std::string_view rest = input.substr(at + 1);
    std::string_view parts[5];
    for (int i = 0; i < 4; ++i) {
        const std::size_t nul = rest.find('\0');
        if (nul == std::string_view::npos)
            return std::string(input);
        parts[i] = rest.substr(0, nul);
        rest.remove_prefix(nul + 1);
    }
    parts[4] = rest;
    const std::size_t size =
        parts[0].size() + count * (parts[1].size() + parts[3].size()) + parts[2].size() + parts[4].size();
    if (size > kMaxExpanded)
        return std::string(input);
    std::string out;
    out.reserve(size);
    out += parts[0];
    for (std::size_t i = 0; i < count; ++i)
        out += parts[1];
    out += parts[2];
    for (std::size_t i = 0; i < count; ++i)
        out += parts[3];
    out += parts[4];
    return out;
}

// Whether an element of the tree lies at the limit's depth or deeper, every node visited by its
// links: the plain answer the parse's own depth test must give.
bool ReachesDepth(const pugi::xml_document& doc, int limit) {
    int depth = 0; // the nodes above n, the document not counted
    pugi::xml_node n = doc.first_child();
    while (n) {
        if (n.type() == pugi::node_element && depth >= limit)
            return true;
        if (n.first_child()) {
            n = n.first_child();
            ++depth;
            continue;
        }
        while (!n.next_sibling() && n.parent() != doc) {
            n = n.parent();
            --depth;
        }
        n = n.next_sibling();
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = Expand(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string_view bytes(file);
    pugi::xml_document doc;
    const bool read = fenrik::XmlParseDocument(bytes, doc);
    // A file the parser reads is refused exactly when its tree reaches past the limit.
    pugi::xml_document plain;
    if (plain.load_buffer(bytes.data(), bytes.size(),
                          pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments) &&
        read == ReachesDepth(plain, fenrik::kXmlMaxDepth))
        std::abort();
    if (!read)
        return 0;
    const fenrik::TXmlElement root = fenrik::XmlExportRoot(doc);
    if (!root)
        return 0;
    TRecordingServer server;
    fenrik::TXmlServer xml{server, 5};
    fenrik::TXmlLog log;
    for (fenrik::TXmlElement e = root.first_child(); e; e = e.next_sibling()) {
        if (e.type() != pugi::node_element)
            continue;
        const char* kind = e.name();
        // The first pass: what the selection lists.
        (void)fenrik::XmlAttribute(e, "name");
        if (std::strcmp(kind, "Class") == 0) {
            fenrik::TCacheClass cls;
            fenrik::XmlImportClass(e, cls, &log);
        } else if (std::strcmp(kind, "Routine") == 0) {
            fenrik::XmlImportRoutine(xml, e, &log);
        } else if (std::strcmp(kind, "Global") == 0) {
            const std::string reference = fenrik::XmlGetGlobalName(e);
            const int before = server.requests;
            fenrik::XmlImportGlobal(xml, e);
            if (!reference.empty() && !fenrik::IsGlobalReference(reference) && server.requests != before)
                std::abort();
        } else if (std::strcmp(kind, "CSP") == 0) {
            fenrik::XmlImportCSP(xml, e);
        } else if (std::strcmp(kind, "Icon") == 0 || std::strcmp(kind, "Image") == 0) {
            std::string name, picture;
            fenrik::XmlImportImage(e, name, &picture);
        }
    }
    return 0;
}
