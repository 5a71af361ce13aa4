#pragma once
// The XML export file: reading it into a DOM, writing a DOM back as bytes, and the element
// builders every writer uses so that line breaks and indentation come out alike. The builders
// also write straight into the file's text (TXmlTextWriter), with the same bytes as a DOM saved.
//
// The DOM holds UTF-8; everything the program hands in or takes out is Windows-1251 bytes, and the
// two meet only in this file. Documents are parsed by pugixml and written by our own serialiser,
// because the file needs an escaping and layout pugixml does not write: the five characters
// " & ' < > as decimal references, never a self-closing tag, attributes in the order set.
//
// Layout: an element of depth d >= 2 (a child of "Export" has depth 1) stands on its own line
// indented by 2 * (d - 1) blanks; a closing line puts an element's closing tag on its own line at
// the indentation of its opening tag.

#include "classmodel/FileCodec.h"
#include "platform/CodeLines.h"

#include <pugixml.hpp>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

using TXmlElement = pugi::xml_node;
// Lines a reader reports into (unknown tags, what was imported); may be null.
using TXmlLog = std::vector<std::string>;

// ---- Documents ---------------------------------------------------------------------------------

// What a file's root must be called, and what the writers put on it.
inline constexpr char kXmlRootName[] = "Export";
inline constexpr char kXmlRootVersionClasses[] = "1";
inline constexpr char kXmlRootVersionGlobals[] = "8";

// How deep elements may nest in a file that is read; a global's nodes, one level per subscript,
// stay far below it.
inline constexpr int kXmlMaxDepth = 1000;

// What a file's parse keeps: text, CDATA sections and comments. Blanks beside an element's other
// content (the indentation between elements, the line feed before a CDATA section) make no node;
// an element holding only blanks, such as a delimiter of one space, keeps them. Half of a written
// file's nodes would otherwise be its layout, made and then skipped by every reader.
inline constexpr unsigned kXmlParseOptions =
    pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_comments;

// Parses the bytes of a file with kXmlParseOptions. False, with "Invalid XML file format" and where
// it failed in errorText, when the bytes are no XML or nest elements deeper than kXmlMaxDepth (doc
// is then empty).
// When top is given, it receives the elements below the root element, in document order, as the
// depth check walks past them (a reader of those spares a walk of its own); it is emptied when the
// file is refused.
bool XmlParseDocument(std::string_view bytes, pugi::xml_document& doc, std::string* errorText = nullptr,
                      std::vector<TXmlElement>* top = nullptr);
// Memory a document can take over, from the parser's own allocator.
struct TXmlBufferFree {
    void operator()(char* bytes) const;
};
using TXmlBuffer = std::unique_ptr<char, TXmlBufferFree>;
TXmlBuffer XmlNewBuffer(std::size_t size);
// The same as above for the first size bytes of a buffer the document takes over: they are parsed
// where they lie, without the copy the parser makes of bytes it is lent.
bool XmlParseDocument(TXmlBuffer bytes, std::size_t size, pugi::xml_document& doc,
                      std::string* errorText = nullptr, std::vector<TXmlElement>* top = nullptr);
// The document element when it is named "Export" (exactly); an empty node otherwise, so a file
// of another kind is skipped.
TXmlElement XmlExportRoot(const pugi::xml_document& doc);

// The document as the file's bytes: the declaration and a line feed, the root, a line feed.
std::string XmlSaveDocument(const pugi::xml_document& doc);

// Empties doc and gives it the root "Export" with generator, version and, when not empty,
// exporter. Returns the root.
TXmlElement XmlNewExportDocument(pugi::xml_document& doc, std::string_view version,
                                 std::string_view exporter = {});

// Appends a line-feed text node and a new element of that name to the root: a depth-1 element.
TXmlElement XmlAddTopElement(TXmlElement root, const char* name);
// Appends one line-feed text node (after a depth-1 element, for writers that want a blank line).
void XmlAddLineFeed(TXmlElement element);

// ---- Builders ----------------------------------------------------------------------------------

// The element's depth: 1 for a child of "Export", found by walking up to the element so named.
int XmlElementDepth(TXmlElement element);

class TXmlTextWriter;

// An element with its depth, for writers that add many elements below one: each new element
// takes its depth from its parent's, and nothing is walked. The element lies either in a document
// (Element) or in the text a TXmlTextWriter is writing (Text, Id); the builders below take both.
struct TXmlParent {
    TXmlParent() = default;
    // An element of a document, its depth found by walking up.
    TXmlParent(TXmlElement element); // NOLINT(google-explicit-constructor)
    TXmlParent(TXmlElement element, int depth, TXmlTextWriter* text = nullptr, std::uint32_t id = 0)
        : Element(element), Depth(depth), Text(text), Id(id) {}
    TXmlElement Element;
    int Depth = 0;
    TXmlTextWriter* Text = nullptr;
    std::uint32_t Id = 0; // which of the writer's elements
};
TXmlParent XmlParentOf(TXmlElement element);
// A top element (XmlAddTopElement) below the root.
TXmlParent XmlAddTopElement(TXmlParent root, const char* name);
TXmlParent XmlAddChildElement(TXmlParent parent, const char* name);
TXmlParent XmlAddTextElement(TXmlParent parent, const char* name, std::string_view text);
TXmlParent XmlAddCDataElement(TXmlParent parent, const char* name, std::string_view text);
void XmlAddClosingLine(TXmlParent element);
void XmlAddLineFeed(TXmlParent element);
void XmlSetAttribute(TXmlParent element, const char* name, std::string_view value);
void XmlAppendCData(TXmlParent element, std::string_view text);

// Writes a file's bytes straight from the builders' calls, the same bytes XmlSaveDocument gives
// for the same calls made on a document, without building one. What is added is written at once,
// so the calls must come in document order: an element's attributes before anything below it,
// and once something is added to an element, the elements opened below it since are closed.
// Breaking that order throws std::logic_error.
class TXmlTextWriter {
public:
    // The declaration and the root as XmlNewExportDocument makes it.
    explicit TXmlTextWriter(std::string_view version, std::string_view exporter = {});
    ~TXmlTextWriter();
    TXmlTextWriter(const TXmlTextWriter&) = delete;
    TXmlTextWriter& operator=(const TXmlTextWriter&) = delete;

    TXmlParent Root() const;
    // Closes what is open and hands over the file's bytes; the writer is then spent.
    std::string Take();

    // The builders' steps; call those instead.
    TXmlParent AddChild(const TXmlParent& parent, const char* name);
    void SetAttribute(const TXmlParent& element, const char* name, std::string_view value);
    void AppendText(const TXmlParent& element, std::string_view text);
    void AppendCData(const TXmlParent& element, std::string_view text);
    void AppendIndentation(const TXmlParent& element, int depth);

private:
    struct TState;
    std::unique_ptr<TState> state_;
};

// The indentation text node for the new element, then the new empty element.
TXmlElement XmlAddChildElement(TXmlElement parent, const char* name);
// The same, the element holding one text node (none when text is empty: "<a></a>").
TXmlElement XmlAddTextElement(TXmlElement parent, const char* name, std::string_view text);
// The same, the element holding the text as CDATA.
TXmlElement XmlAddCDataElement(TXmlElement parent, const char* name, std::string_view text);
// The text node that puts element's closing tag on its own line.
void XmlAddClosingLine(TXmlElement element);
// Appends "Unknown tag %s of tag %s, skipped." to log (nothing when log is null).
void XmlReportUnknownTag(TXmlElement element, TXmlLog* log);

// Text and CDATA content and attributes, in the program's code page. A text holding "]]>" is split
// into two CDATA sections, since one section cannot hold it; XmlCDataText joins them again.
void XmlAppendText(TXmlElement element, std::string_view text);
void XmlAppendCData(TXmlElement element, std::string_view text);
void XmlSetAttribute(TXmlElement element, const char* name, std::string_view value);
std::string XmlAttribute(TXmlElement element, const char* name);
// The element's name as the program's bytes.
std::string XmlName(TXmlElement element);
// Every text and CDATA section below the element, in document order.
std::string XmlElementText(TXmlElement element);
// The same into text, in place of what it held: a field is filled without a text in between.
void XmlElementTextTo(TXmlElement element, std::string& text);
// The same split into code lines (SplitLines), read in place when the element holds one section.
TCodeLines XmlElementLines(TXmlElement element);
// The element's own CDATA sections, joined.
std::string XmlCDataText(TXmlElement element);
// Whether the element has a CDATA section of its own.
bool XmlHasCData(TXmlElement element);

// Code page at the edge, for callers that build pugixml nodes themselves.
std::string XmlFromAnsi(std::string_view bytes);
std::string XmlToAnsi(std::string_view utf8);
// The same without a copy when the text is ASCII, whose bytes are the same in both; other text
// is converted into scratch, which the result then points into.
std::string_view XmlAnsiView(std::string_view utf8, std::string& scratch);

// Whether the node is an element of that name (compared exactly).
bool XmlIsNamed(TXmlElement node, const char* name);
// The first child that is an element; an empty node when there is none.
TXmlElement XmlFirstChildElement(TXmlElement element);

// Runs a reader's or writer's body: false instead of an error, the reason in errorText when given.
template <typename F> bool XmlGuarded(std::string* errorText, F&& body) {
    if (errorText)
        errorText->clear();
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        if (errorText)
            *errorText = e.what();
    } catch (...) {
        if (errorText)
            *errorText = "unknown error";
    }
    return false;
}

// ---- Base64 ------------------------------------------------------------------------------------

// Standard alphabet with padding, CR LF after every 76 characters, none after the last.
std::string XmlBase64Lines(std::string_view bytes);
// Characters outside the alphabet (line breaks among them) are skipped.
std::string XmlBase64Decode(std::string_view text);
// Whether a value must travel as base64: it holds a character below 32.
bool XmlNeedsBase64(std::string_view text);

// ---- Progress ----------------------------------------------------------------------------------

// The optional progress bar of the project writers; the caller's implementation also lets
// pending window messages run on Step.
class TXmlProgress {
public:
    virtual ~TXmlProgress() = default;
    virtual void Start(int maximum) = 0;
    virtual void Step() = 0;
};

// ---- The file as a codec -----------------------------------------------------------------------

// An XML export file's bytes to and from a document; the element readers and writers work on the
// document in between.
class TXmlDocumentCodec : public classmodel::TFileCodec<pugi::xml_document> {
public:
    bool Read(std::string_view bytes, pugi::xml_document& model) override;
    bool Write(const pugi::xml_document& model, std::string& bytes) override;
    std::string ErrorText() const override { return error_; }

private:
    std::string error_;
};

} // namespace fenrik
