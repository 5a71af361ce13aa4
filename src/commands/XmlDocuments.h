#pragma once
// What the XML import and export commands need of the XML layer: a document being written, one
// element per item, and a parsed file walked child by child of its "Export" root. The layer's
// readers and writers answer false on failure; LastError says why.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fenrik {

class TCacheClass;
class TServerRequests;

// The content of an export file; it fixes the root's version and exporter.
enum class TXmlContent { Classes, Routines, Globals, CSPFiles };

class TXmlExportDocument {
public:
    virtual ~TXmlExportDocument() = default;
    // Each appends one element, between line feeds, filled from the model or the server.
    virtual bool AddClass(TCacheClass& cls) = 0;
    virtual bool AddRoutine(const std::string& name) = 0;
    virtual bool AddGlobal(const std::string& reference) = 0;
    virtual bool AddCSP(const std::string& address) = 0;
    // The whole file.
    virtual std::string Bytes() = 0;
    virtual std::string LastError() const { return {}; }
};

class TXmlImportDocument {
public:
    virtual ~TXmlImportDocument() = default;
    // The root is "Export"; otherwise the file holds nothing to import.
    virtual bool IsExport() const = 0;
    // The child elements of the root, in document order.
    virtual std::size_t ElementCount() const = 0;
    virtual std::string Tag(std::size_t element) const = 0;
    virtual std::string NameAttribute(std::size_t element) const = 0;
    // The reference a "Global" element holds; empty when none.
    virtual std::string GlobalName(std::size_t element) const = 0;
    // The readers; log is the hidden message list, whose last line a reader may rewrite.
    virtual bool ImportRoutine(std::size_t element, std::vector<std::string>* log) = 0;
    virtual bool ImportGlobal(std::size_t element) = 0;
    virtual bool ImportCSP(std::size_t element) = 0;
    virtual bool ImportClass(std::size_t element, TCacheClass& cls, std::vector<std::string>* log) = 0;
    // The unknown-tag line of the element.
    virtual std::string UnknownTagLine(std::size_t element) const = 0;
    virtual std::string LastError() const { return {}; }
};

class TXmlDocuments {
public:
    virtual ~TXmlDocuments() = default;
    virtual std::unique_ptr<TXmlExportDocument> NewExportDocument(TXmlContent content,
                                                                  TServerRequests& server) = 0;
    // None when the bytes are not well-formed XML.
    virtual std::unique_ptr<TXmlImportDocument> ParseDocument(const std::string& bytes,
                                                              TServerRequests& server) = 0;
};

} // namespace fenrik

namespace fenrik {

// The program's XML layer; majorVersion names the server's version when a document is made.
std::unique_ptr<TXmlDocuments> MakeXmlDocuments(std::function<int()> majorVersion);

} // namespace fenrik
