// The XML commands' documents over the program's XML layer.

#include "commands/XmlDocuments.h"

#include "classmodel/CacheClass.h"
#include "projects/XmlClass.h"
#include "projects/XmlContent.h"
#include "projects/XmlLayer.h"
#include "projects/XmlStrings.h"
#include "serverlink/CacheCSP.h"

namespace fenrik {

namespace {

// Builds an export file piece by piece. The Add methods follow one pattern: Element opens a
// top-level element, an XmlExport function fills it, and Added closes the step with a line feed
// and hands the result on.
class TLayerExportDocument : public TXmlExportDocument {
public:
    // Written straight to text as the elements come: a large export never stands as a document.
    TLayerExportDocument(TXmlContent content, TServerRequests& server, int major)
        : server_{server, major},
          writer_(content == TXmlContent::Globals ? kXmlRootVersionGlobals : kXmlRootVersionClasses,
                  content == TXmlContent::Classes ? std::string_view() : text::kXmlExporter) {}
    // The class writer is given no error text to fill, so a false result here leaves LastError as
    // it was.
    bool AddClass(TCacheClass& cls) override { return Added(XmlExportClass(Element("Class"), cls)); }
    bool AddRoutine(const std::string& name) override {
        return Added(XmlExportRoutine(server_, Element("Routine"), name, &error_));
    }
    bool AddGlobal(const std::string& reference) override {
        return Added(XmlExportGlobal(server_, Element("Global"), reference, &error_));
    }
    bool AddCSP(const std::string& address) override {
        // The file name is worked out from the address before the element is opened, using the
        // same server and major version that the writer gets.
        const std::string fileName =
            TCacheCSP::GetFileNameByUrl(server_.Server, server_.MajorVersion, address);
        return Added(XmlExportCSP(server_, Element("CSP"), address, fileName, &error_));
    }
    std::string Bytes() override { return writer_.Take(); }
    std::string LastError() const override { return error_; }

private:
    TXmlParent Element(const char* name) { return XmlAddTopElement(writer_.Root(), name); }
    // The argument is evaluated first, so the line feed lands behind the finished element. It is
    // written after a failed element too, and ok passes through unchanged.
    bool Added(bool ok) {
        // The main window's writers leave a blank line after each element.
        XmlAddLineFeed(writer_.Root());
        return ok;
    }
    TXmlServer server_;
    TXmlTextWriter writer_;
    std::string error_;
};

// Gives numbered access to the root's child elements. Load must have succeeded before the other
// methods mean anything; the index they take is a position in elements_, and at() throws
// std::out_of_range for one past the end.
class TLayerImportDocument : public TXmlImportDocument {
public:
    TLayerImportDocument(TServerRequests& server, int major) : server_{server, major} {}
    bool Load(std::string_view bytes) {
        if (!XmlParseDocument(bytes, document_))
            return false;
        // With no export root the handle is empty, the loop below finds no children, and Load
        // still answers true. IsExport tells that case apart from bytes that failed to parse.
        root_ = XmlExportRoot(document_);
        // Only element nodes are kept, so text and comments between them do not shift the indexes.
        for (TXmlElement child = root_.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element)
                elements_.push_back(child);
        return true;
    }
    bool IsExport() const override { return static_cast<bool>(root_); }
    std::size_t ElementCount() const override { return elements_.size(); }
    std::string Tag(std::size_t i) const override { return XmlName(elements_.at(i)); }
    std::string NameAttribute(std::size_t i) const override { return XmlAttribute(elements_.at(i), "name"); }
    std::string GlobalName(std::size_t i) const override { return XmlGetGlobalName(elements_.at(i)); }
    bool ImportRoutine(std::size_t i, std::vector<std::string>* log) override {
        return XmlImportRoutine(server_, elements_.at(i), log, &error_);
    }
    bool ImportGlobal(std::size_t i) override { return XmlImportGlobal(server_, elements_.at(i), &error_); }
    bool ImportCSP(std::size_t i) override { return XmlImportCSP(server_, elements_.at(i), &error_); }
    bool ImportClass(std::size_t i, TCacheClass& cls, std::vector<std::string>* log) override {
        return XmlImportClass(elements_.at(i), cls, log, &error_);
    }
    std::string UnknownTagLine(std::size_t i) const override {
        // The line is collected in a log of its own and returned, so the caller decides where it
        // goes. An empty log gives an empty text.
        TXmlLog log;
        XmlReportUnknownTag(elements_.at(i), &log);
        return log.empty() ? std::string() : log.front();
    }
    std::string LastError() const override { return error_; }

private:
    TXmlServer server_;
    // Owns the parsed nodes. root_ and elements_ are only handles into it and are valid just as
    // long as it lives.
    pugi::xml_document document_;
    TXmlElement root_;
    std::vector<TXmlElement> elements_;
    std::string error_;
};

// Makes the documents and holds nothing but the version callback, which is asked again for each
// document, so a later document sees a changed version.
class TLayerDocuments : public TXmlDocuments {
public:
    explicit TLayerDocuments(std::function<int()> majorVersion) : majorVersion_(std::move(majorVersion)) {}
    std::unique_ptr<TXmlExportDocument> NewExportDocument(TXmlContent content,
                                                          TServerRequests& server) override {
        return std::make_unique<TLayerExportDocument>(content, server, majorVersion_());
    }
    std::unique_ptr<TXmlImportDocument> ParseDocument(const std::string& bytes,
                                                      TServerRequests& server) override {
        auto document = std::make_unique<TLayerImportDocument>(server, majorVersion_());
        // A null result means a failed parse only. Well-formed XML with another root still comes
        // back as a document whose IsExport is false.
        if (!document->Load(bytes))
            return nullptr;
        return document;
    }

private:
    std::function<int()> majorVersion_;
};

} // namespace

std::unique_ptr<TXmlDocuments> MakeXmlDocuments(std::function<int()> majorVersion) {
    return std::make_unique<TLayerDocuments>(std::move(majorVersion));
}

} // namespace fenrik
