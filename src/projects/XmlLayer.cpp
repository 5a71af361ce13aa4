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

// The only characters the file escapes, as decimal references.
void AppendEscaped(std::string& out, const char* text) {
    for (const char* p = text; *p; ++p) {
        switch (*p) {
        case '"':
            out += "&#34;";
            break;
        case '&':
            out += "&#38;";
            break;
        case '\'':
            out += "&#39;";
            break;
        case '<':
            out += "&#60;";
            break;
        case '>':
            out += "&#62;";
            break;
        default:
            out += *p;
        }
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

std::string Indentation(int depth) {
    std::string s(1, '\n');
    if (depth > 1)
        s.append(static_cast<std::size_t>(2 * (depth - 1)), ' ');
    return s;
}

void AppendPcdata(TXmlElement element, const std::string& utf8) {
    element.append_child(pugi::node_pcdata).set_value(utf8.c_str());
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
    bool plain = true;
    for (unsigned char c : bytes)
        if (c >= 0x80) {
            plain = false;
            break;
        }
    if (plain)
        return std::string(bytes);
    return ToQString(bytes).toUtf8().toStdString();
}

std::string XmlToAnsi(std::string_view utf8) {
    bool plain = true;
    for (unsigned char c : utf8)
        if (c >= 0x80) {
            plain = false;
            break;
        }
    if (plain)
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
    std::string out(kDeclaration);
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
    AppendPcdata(parent, Indentation(XmlElementDepth(parent) + 1));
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
    AppendPcdata(element, Indentation(XmlElementDepth(element)));
}

void XmlReportUnknownTag(TXmlElement element, TXmlLog* log) {
    if (!log)
        return;
    log->push_back(Format(text::kXmlUnknownTag, {XmlName(element), XmlName(element.parent())}));
}

void XmlAppendText(TXmlElement element, std::string_view text) {
    if (!text.empty())
        AppendPcdata(element, XmlFromAnsi(text));
}

void XmlAppendCData(TXmlElement element, std::string_view text) {
    const std::string utf8 = XmlFromAnsi(text);
    // "]]>" would end the section early: the part up to "]]" goes into one section and the rest,
    // from ">", into the next.
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = utf8.find(kCDataEnd, from);
        const std::size_t end = at == std::string::npos ? utf8.size() : at + 2;
        element.append_child(pugi::node_cdata).set_value(utf8.substr(from, end - from).c_str());
        if (at == std::string::npos)
            return;
        from = end;
    }
}

void XmlSetAttribute(TXmlElement element, const char* name, std::string_view value) {
    pugi::xml_attribute a = element.attribute(name);
    if (!a)
        a = element.append_attribute(name);
    a.set_value(XmlFromAnsi(value).c_str());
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
