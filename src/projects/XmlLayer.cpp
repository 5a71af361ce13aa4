#include "projects/XmlLayer.h"

#include "platform/CodePage.h"
#include "projects/XmlStrings.h"
#include "serverlink/Helpers.h"

#include <QByteArray>

#include <cstring>

namespace fenrik {

namespace {

constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments;
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr char kCDataEnd[] = "]]>";
constexpr int kBase64LineLength = 76;

// The only characters the file escapes, as decimal references. Runs between them go in whole.
void AppendEscaped(std::string& out, const char* text) {
    const char* run = text;
    for (const char* p = text;; ++p) {
        const char* reference;
        switch (*p) {
        case '\0':
            out.append(run, static_cast<std::size_t>(p - run));
            return;
        case '"':
            reference = "&#34;";
            break;
        case '&':
            reference = "&#38;";
            break;
        case '\'':
            reference = "&#39;";
            break;
        case '<':
            reference = "&#60;";
            break;
        case '>':
            reference = "&#62;";
            break;
        default:
            continue;
        }
        out.append(run, static_cast<std::size_t>(p - run));
        out.append(reference, 5);
        run = p + 1;
    }
}

void WriteNode(std::string& out, const pugi::xml_node& node) {
    switch (node.type()) {
    case pugi::node_element:
        out += '<';
        out += node.name();
        for (const pugi::xml_attribute& a : node.attributes()) {
            out += ' ';
            out += a.name();
            out += "=\"";
            AppendEscaped(out, a.value());
            out += '"';
        }
        out += '>';
        for (const pugi::xml_node& child : node.children())
            WriteNode(out, child);
        out += "</";
        out += node.name();
        out += '>';
        break;
    case pugi::node_pcdata:
        AppendEscaped(out, node.value());
        break;
    case pugi::node_cdata:
        out += "<![CDATA[";
        out += node.value();
        out += kCDataEnd;
        break;
    case pugi::node_comment:
        out += "<!--";
        out += node.value();
        out += "-->";
        break;
    case pugi::node_pi:
        out += "<?";
        out += node.name();
        out += ' ';
        out += node.value();
        out += "?>";
        break;
    default:
        break;
    }
}

// The bytes the node's markup and texts take before escaping.
std::size_t SavedSizeAtLeast(const pugi::xml_node& node) {
    std::size_t size = 0;
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_element) {
            size += 2 * std::strlen(child.name()) + 5;
            for (const pugi::xml_attribute& a : child.attributes())
                size += std::strlen(a.name()) + std::strlen(a.value()) + 4;
            size += SavedSizeAtLeast(child);
        } else {
            size += std::strlen(child.value()) + 12;
        }
    }
    return size;
}

// A line feed and the blanks of the depth, set as a new text node of the element.
void AppendIndentation(TXmlElement element, int depth) {
    static constexpr char kLine[] = "\n                                ";
    const std::size_t blanks = depth > 1 ? static_cast<std::size_t>(2 * (depth - 1)) : 0;
    pugi::xml_node text = element.append_child(pugi::node_pcdata);
    if (blanks < sizeof kLine - 1) {
        text.set_value(kLine, 1 + blanks);
    } else {
        std::string line(1, '\n');
        line.append(blanks, ' ');
        text.set_value(line.data(), line.size());
    }
}

bool IsPlain(std::string_view bytes) {
    for (unsigned char c : bytes)
        if (c >= 0x80)
            return false;
    return true;
}

// The text in UTF-8 handed to set, without a copy when it is plain ASCII.
template <typename Set> void WithUtf8(std::string_view bytes, Set&& set) {
    if (IsPlain(bytes)) {
        set(bytes);
    } else {
        const std::string utf8 = ToQString(bytes).toUtf8().toStdString();
        set(std::string_view(utf8));
    }
}

void CollectText(const pugi::xml_node& node, std::string& out) {
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            out += child.value();
        else if (child.type() == pugi::node_element)
            CollectText(child, out);
    }
}

} // namespace

std::string XmlFromAnsi(std::string_view bytes) {
    std::string out;
    WithUtf8(bytes, [&](std::string_view utf8) { out.assign(utf8); });
    return out;
}

std::string XmlToAnsi(std::string_view utf8) {
    if (IsPlain(utf8))
        return std::string(utf8);
    return FromQString(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

bool XmlParseDocument(std::string_view bytes, pugi::xml_document& doc, std::string* errorText) {
    const pugi::xml_parse_result result = doc.load_buffer(bytes.data(), bytes.size(), kParseFlags);
    if (result)
        return true;
    doc.reset();
    if (errorText)
        *errorText = std::string(text::kXmlInvalidFormat) + " (" + result.description() + ", offset " +
                     std::to_string(result.offset) + ")";
    return false;
}

TXmlElement XmlExportRoot(const pugi::xml_document& doc) {
    const pugi::xml_node root = doc.document_element();
    return std::strcmp(root.name(), kXmlRootName) == 0 ? root : pugi::xml_node();
}

std::string XmlSaveDocument(const pugi::xml_document& doc) {
    std::string out;
    // Sized first: growing a file of megabytes by doubling copies it over and over.
    out.reserve(sizeof kDeclaration + SavedSizeAtLeast(doc));
    out += kDeclaration;
    for (const pugi::xml_node& child : doc.children()) {
        if (child.type() == pugi::node_declaration || child.type() == pugi::node_doctype)
            continue;
        WriteNode(out, child);
        out += '\n';
    }
    return out;
}

TXmlElement XmlNewExportDocument(pugi::xml_document& doc, std::string_view version,
                                 std::string_view exporter) {
    doc.reset();
    TXmlElement root = doc.append_child(kXmlRootName);
    XmlSetAttribute(root, "generator", text::kXmlGenerator);
    XmlSetAttribute(root, "version", version);
    if (!exporter.empty())
        XmlSetAttribute(root, "exporter", exporter);
    return root;
}

TXmlElement XmlAddTopElement(TXmlElement root, const char* name) {
    XmlAddLineFeed(root);
    return root.append_child(name);
}

void XmlAddLineFeed(TXmlElement element) {
    element.append_child(pugi::node_pcdata).set_value("\n");
}

int XmlElementDepth(TXmlElement element) {
    int depth = 0;
    for (pugi::xml_node n = element; n && n.type() == pugi::node_element; n = n.parent()) {
        if (std::strcmp(n.name(), kXmlRootName) == 0)
            return depth;
        ++depth;
    }
    // Without an "Export" above, the document element stands in for it.
    return depth - 1;
}

TXmlElement XmlAddChildElement(TXmlElement parent, const char* name) {
    AppendIndentation(parent, XmlElementDepth(parent) + 1);
    return parent.append_child(name);
}

TXmlElement XmlAddTextElement(TXmlElement parent, const char* name, std::string_view text) {
    TXmlElement e = XmlAddChildElement(parent, name);
    XmlAppendText(e, text);
    return e;
}

TXmlElement XmlAddCDataElement(TXmlElement parent, const char* name, std::string_view text) {
    TXmlElement e = XmlAddChildElement(parent, name);
    XmlAppendCData(e, text);
    return e;
}

void XmlAddClosingLine(TXmlElement element) {
    AppendIndentation(element, XmlElementDepth(element));
}

void XmlReportUnknownTag(TXmlElement element, TXmlLog* log) {
    if (!log)
        return;
    log->push_back(Format(text::kXmlUnknownTag, {XmlName(element), XmlName(element.parent())}));
}

void XmlAppendText(TXmlElement element, std::string_view text) {
    if (text.empty())
        return;
    WithUtf8(text, [&](std::string_view utf8) {
        element.append_child(pugi::node_pcdata).set_value(utf8.data(), utf8.size());
    });
}

void XmlAppendCData(TXmlElement element, std::string_view text) {
    WithUtf8(text, [&](std::string_view utf8) {
        // "]]>" would end the section early: the part up to "]]" goes into one section and the
        // rest, from ">", into the next.
        std::size_t from = 0;
        for (;;) {
            const std::size_t at = utf8.find(kCDataEnd, from);
            const std::size_t end = at == std::string::npos ? utf8.size() : at + 2;
            element.append_child(pugi::node_cdata).set_value(utf8.data() + from, end - from);
            if (at == std::string::npos)
                return;
            from = end;
        }
    });
}

void XmlSetAttribute(TXmlElement element, const char* name, std::string_view value) {
    pugi::xml_attribute a = element.attribute(name);
    if (!a)
        a = element.append_attribute(name);
    WithUtf8(value, [&](std::string_view utf8) { a.set_value(utf8.data(), utf8.size()); });
}

std::string XmlAttribute(TXmlElement element, const char* name) {
    return XmlToAnsi(element.attribute(name).value());
}

std::string XmlName(TXmlElement element) {
    return XmlToAnsi(element.name());
}

std::string XmlElementText(TXmlElement element) {
    std::string out;
    CollectText(element, out);
    return XmlToAnsi(out);
}

std::string XmlCDataText(TXmlElement element) {
    std::string out;
    for (const pugi::xml_node& child : element.children())
        if (child.type() == pugi::node_cdata)
            out += child.value();
    return XmlToAnsi(out);
}

bool XmlHasCData(TXmlElement element) {
    for (const pugi::xml_node& child : element.children())
        if (child.type() == pugi::node_cdata)
            return true;
    return false;
}

bool XmlIsNamed(TXmlElement node, const char* name) {
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

TXmlElement XmlFirstChildElement(TXmlElement element) {
    for (TXmlElement c = element.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            return c;
    return {};
}

std::string XmlBase64Lines(std::string_view bytes) {
    const QByteArray encoded =
        QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64(QByteArray::Base64Encoding);
    std::string out;
    out.reserve(static_cast<std::size_t>(encoded.size()) + static_cast<std::size_t>(encoded.size()) / 38 + 2);
    for (qsizetype at = 0; at < encoded.size(); at += kBase64LineLength) {
        if (at > 0)
            out += "\r\n";
        out.append(encoded.constData() + at,
                   static_cast<std::size_t>(std::min<qsizetype>(kBase64LineLength, encoded.size() - at)));
    }
    return out;
}

std::string XmlBase64Decode(std::string_view text) {
    QByteArray clean;
    clean.reserve(static_cast<qsizetype>(text.size()));
    for (char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
            c == '/' || c == '=')
            clean.append(c);
    return QByteArray::fromBase64(clean, QByteArray::Base64Encoding).toStdString();
}

bool XmlNeedsBase64(std::string_view text) {
    for (unsigned char c : text)
        if (c < 32)
            return true;
    return false;
}

bool TXmlDocumentCodec::Read(std::string_view bytes, pugi::xml_document& model) {
    error_.clear();
    pugi::xml_document parsed;
    if (!XmlParseDocument(bytes, parsed, &error_))
        return false;
    model.reset(parsed);
    return true;
}

bool TXmlDocumentCodec::Write(const pugi::xml_document& model, std::string& bytes) {
    error_.clear();
    bytes = XmlSaveDocument(model);
    return true;
}

} // namespace fenrik
