// Any bytes as an XML export file: parsed, listed as the import lists it, and every element read
// by its reader against a server that records what it is sent. Never a crash or a hang, and no
// request ever carries a global reference from the file that is not a plain reference.
#include "classmodel/CacheClass.h"
#include "projects/XmlClass.h"
#include "projects/XmlContent.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    pugi::xml_document doc;
    if (!fenrik::XmlParseDocument(bytes, doc))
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
