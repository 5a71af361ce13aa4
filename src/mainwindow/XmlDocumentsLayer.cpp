// The XML commands' documents over the program's XML layer.

#include "mainwindow/XmlDocuments.h"

#include <pugixml.hpp>

namespace fenrik {

namespace {

constexpr char kLayerMissing[] = "The XML element readers and writers are not part of this build.";

// Takes no element at all: each Add call returns false and the document's bytes are empty, with
// the reason given by LastError.
class TLayerExportDocument : public TXmlExportDocument {
public:
    bool AddClass(TCacheClass&) override { return false; }
    bool AddRoutine(const std::string&) override { return false; }
    bool AddGlobal(const std::string&) override { return false; }
    bool AddCSP(const std::string&) override { return false; }
    std::string Bytes() override { return {}; }
    std::string LastError() const override { return kLayerMissing; }
};

// Reads the outline of a file, its root, tags and names, but each Import call returns false. The
// node handles in root_ and elements_ point into the tree owned by document_, so they are valid
// only as long as that member lives.
class TLayerImportDocument : public TXmlImportDocument {
public:
    explicit TLayerImportDocument(pugi::xml_document document) : document_(std::move(document)) {
        // Read from the member, because the move has emptied the parameter.
        root_ = document_.document_element();
        // Only elements get an index. The parser keeps blank text and comments, so an Export with
        // one class on its own line has three children but one entry here.
        for (pugi::xml_node child = root_.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element)
                elements_.push_back(child);
    }
    bool IsExport() const override { return std::string(root_.name()) == "Export"; }
    // A root with another name reports no elements, even though the list was filled.
    std::size_t ElementCount() const override { return IsExport() ? elements_.size() : 0; }
    // An index outside the list makes at() throw std::out_of_range, here and in the methods below.
    std::string Tag(std::size_t i) const override { return elements_.at(i).name(); }
    std::string NameAttribute(std::size_t i) const override {
        return elements_.at(i).attribute("name").value();
    }
    // Only the first child element is looked at: a Node whose Sub holds "^Demo" gives "^Demo".
    // With no child, or a first one of another name, the result is empty.
    std::string GlobalName(std::size_t i) const override {
        const pugi::xml_node node =
            elements_.at(i).find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
        return std::string(node.name()) == "Node" ? node.child("Sub").text().get() : std::string();
    }
    bool ImportRoutine(std::size_t, std::vector<std::string>*) override { return false; }
    bool ImportGlobal(std::size_t) override { return false; }
    bool ImportCSP(std::size_t) override { return false; }
    bool ImportClass(std::size_t, TCacheClass&, std::vector<std::string>*) override { return false; }
    std::string UnknownTagLine(std::size_t i) const override {
        return "Unknown tag " + std::string(elements_.at(i).name()) + " of tag " + root_.name() +
               ", skipped.";
    }
    std::string LastError() const override { return kLayerMissing; }

private:
    pugi::xml_document document_;
    pugi::xml_node root_;
    std::vector<pugi::xml_node> elements_;
};

class TLayerDocuments : public TXmlDocuments {
public:
    std::unique_ptr<TXmlExportDocument> NewExportDocument(TXmlContent, TServerRequests&) override {
        return std::make_unique<TLayerExportDocument>();
    }
    std::unique_ptr<TXmlImportDocument> ParseDocument(const std::string& bytes, TServerRequests&) override {
        pugi::xml_document document;
        // load_buffer parses a private copy, so the caller's bytes need not outlive this call. A
        // parse error gives a null document instead of an exception.
        if (!document.load_buffer(bytes.data(), bytes.size(),
                                  pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments))
            return nullptr;
        return std::make_unique<TLayerImportDocument>(std::move(document));
    }
};

} // namespace

std::unique_ptr<TXmlDocuments> MakeXmlDocuments() {
    return std::make_unique<TLayerDocuments>();
}

} // namespace fenrik
