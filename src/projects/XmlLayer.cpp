#include "projects/XmlLayer.h"

#include "platform/CodePage.h"
#include "platform/Inline.h"
#include "platform/Text.h"
#include "projects/XmlStrings.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

namespace fenrik {

namespace {

// A document read to be written again keeps its layout.
constexpr unsigned kLayoutKeptOptions = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments;
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr char kCDataEnd[] = "]]>";
constexpr int kBase64LineLength = 76;

// The file's bytes as they are written, in blocks: what is written never moves, and the file is
// copied once, into a text of its size, at the end. A text grown by doubling would copy itself
// over and over and ask the system for new memory at every step.
class TBlockWriter {
public:
    void Append(const char* bytes, std::size_t n) {
        while (n > 0) {
            if (room_ == 0)
                NewBlock();
            const std::size_t part = std::min(n, room_);
            std::memcpy(at_, bytes, part);
            at_ += part;
            room_ -= part;
            bytes += part;
            n -= part;
        }
    }
    void Append(const char* text) { Append(text, std::strlen(text)); }
    // A short text such as a name, byte by byte: cheaper than measuring it first.
    void AppendShort(const char* text) {
        for (; *text; ++text)
            Append(*text);
    }
    void Append(char c) {
        if (room_ == 0)
            NewBlock();
        *at_++ = c;
        --room_;
    }
    std::string Take() {
        std::string out;
        out.reserve(full_ + static_cast<std::size_t>(at_ - Last()));
        for (std::size_t i = 0; i + 1 < blocks_.size(); ++i)
            out.append(blocks_[i].get(), kBlock);
        if (!blocks_.empty())
            out.append(Last(), static_cast<std::size_t>(at_ - Last()));
        return out;
    }

private:
    // Small enough to come from the heap's free memory, not a fresh mapping each.
    static constexpr std::size_t kBlock = 64 << 10;
    char* Last() const { return blocks_.empty() ? at_ : blocks_.back().get(); }
    void NewBlock() {
        if (!blocks_.empty())
            full_ += kBlock;
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlock));
        at_ = blocks_.back().get();
        room_ = kBlock;
    }
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* at_ = nullptr;
    std::size_t room_ = 0;
    std::size_t full_ = 0; // bytes in the blocks before the last
};

// The only characters the file escapes, as decimal references; the table also stops at the end
// of the text. Runs between them go in whole.
struct TEscapeStops {
    bool Stop[256] = {};
    constexpr TEscapeStops() {
        for (unsigned char c : {'\0', '"', '&', '\'', '<', '>'})
            Stop[c] = true;
    }
};
constexpr TEscapeStops kEscapeStops;

// The entity written for one of the characters the escape table stops at ('>' the last).
void AppendEntity(TBlockWriter& out, char c) {
    switch (c) {
    case '"':
        out.Append("&#34;", 5);
        break;
    case '&':
        out.Append("&#38;", 5);
        break;
    case '\'':
        out.Append("&#39;", 5);
        break;
    case '<':
        out.Append("&#60;", 5);
        break;
    default:
        out.Append("&#62;", 5);
        break;
    }
}

void AppendEscaped(TBlockWriter& out, const char* text) {
    for (;;) {
        const char* run = text;
        while (!kEscapeStops.Stop[static_cast<unsigned char>(*text)])
            ++text;
        out.Append(run, static_cast<std::size_t>(text - run));
        if (*text == '\0')
            return;
        AppendEntity(out, *text);
        ++text;
    }
}

// The same for a text that is not terminated. It ends at a zero byte as well, as a document's
// value does.
void AppendEscaped(TBlockWriter& out, std::string_view text) {
    const char* at = text.data();
    const char* const end = at + text.size();
    for (;;) {
        const char* run = at;
        while (at != end && !kEscapeStops.Stop[static_cast<unsigned char>(*at)])
            ++at;
        out.Append(run, static_cast<std::size_t>(at - run));
        if (at == end)
            return;
        if (*at == '\0')
            return;
        AppendEntity(out, *at);
        ++at;
    }
}

// Up to a zero byte, as a document's value holds it.
std::string_view UpToZero(std::string_view text) {
    const void* zero = std::memchr(text.data(), 0, text.size());
    return zero ? text.substr(0, static_cast<std::size_t>(static_cast<const char*>(zero) - text.data()))
                : text;
}

void AppendClosingTag(TBlockWriter& out, const char* name) {
    out.Append("</", 2);
    out.AppendShort(name);
    out.Append('>');
}

// The node's markup; an element's without its closing tag, which comes after its children.
void AppendNode(TBlockWriter& out, const pugi::xml_node& node) {
    switch (node.type()) {
    case pugi::node_element:
        out.Append('<');
        out.AppendShort(node.name());
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            out.Append(' ');
            out.AppendShort(a.name());
            out.Append("=\"", 2);
            AppendEscaped(out, a.value());
            out.Append('"');
        }
        out.Append('>');
        break;
    case pugi::node_pcdata:
        AppendEscaped(out, node.value());
        break;
    case pugi::node_cdata:
        out.Append("<![CDATA[", 9);
        out.Append(node.value());
        out.Append(kCDataEnd, 3);
        break;
    case pugi::node_comment:
        out.Append("<!--", 4);
        out.Append(node.value());
        out.Append("-->", 3);
        break;
    case pugi::node_pi:
        out.Append("<?", 2);
        out.AppendShort(node.name());
        out.Append(' ');
        out.Append(node.value());
        out.Append("?>", 2);
        break;
    default:
        break;
    }
}

// Writes what lies below a node, in document order. pugixml walks the tree itself, without
// recursion; the writer keeps the names of the open elements and closes each when the walk comes
// back above it.
class TTreeWriter : public pugi::xml_tree_walker {
public:
    TTreeWriter(TBlockWriter& out, const char* rootName) : out_(out), open_{rootName} {}
    bool for_each(pugi::xml_node& node) override {
        CloseDownTo(static_cast<std::size_t>(depth()) + 1);
        AppendNode(out_, node);
        if (node.type() == pugi::node_element)
            open_.push_back(node.name());
        return true;
    }
    void CloseDownTo(std::size_t open) {
        for (; open_.size() > open; open_.pop_back())
            AppendClosingTag(out_, open_.back());
    }

private:
    TBlockWriter& out_;
    std::vector<const char*> open_;
};

void WriteTree(TBlockWriter& out, pugi::xml_node top) {
    AppendNode(out, top);
    if (top.type() != pugi::node_element)
        return;
    TTreeWriter writer(out, top.name());
    top.traverse(writer);
    writer.CloseDownTo(0);
}

constexpr char kLine[] = "\n                                ";

std::size_t BlanksOf(int depth) {
    return depth > 1 ? static_cast<std::size_t>(2 * (depth - 1)) : 0;
}

// A line feed and the blanks of the depth, set as a new text node of the element.
void AppendIndentation(TXmlElement element, int depth) {
    const std::size_t blanks = BlanksOf(depth);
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
    // Eight bytes at a time and without an early way out, so the compiler can widen the loop: a
    // high bit anywhere makes the text more than ASCII.
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    std::uint64_t high = 0;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        high |= word;
    }
    for (; n > 0; ++p, --n)
        high |= static_cast<unsigned char>(*p);
    return (high & 0x8080808080808080ull) == 0;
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

// "]]>" would end a section early: the part up to "]]" goes into one section and the rest, from
// ">", into the next. An empty text is one empty section.
template <typename Add> void ForEachCDataSection(std::string_view utf8, Add&& add) {
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = utf8.find(kCDataEnd, from);
        const std::size_t end = at == std::string::npos ? utf8.size() : at + 2;
        add(utf8.substr(from, end - from));
        if (at == std::string::npos)
            return;
        from = end;
    }
}

// Walks the subtree in document order by its links, without recursion: a file may nest elements
// deeper than the stack goes.
void CollectText(const pugi::xml_node& node, std::string& out) {
    pugi::xml_node n = node.first_child();
    while (n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            out += n.value();
        else if (n.type() == pugi::node_element && n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (!n.next_sibling() && n.parent() != node)
            n = n.parent();
        n = n.next_sibling();
    }
}

// Whether some element of the document lies deeper than the limit, by a visit of every node, for a
// document whose nodes do not say where they lie. pugixml walks the tree itself, without
// recursion; a node below the limit's depth can only be there under an element past it.
// The root element's own elements are gathered on the way when asked for: a reader then reaches
// them without a second walk along the links.
class TDepthCheck : public pugi::xml_tree_walker {
public:
    TDepthCheck(int limit, std::vector<TXmlElement>* top) : limit_(limit), top_(top) {}
    bool for_each(pugi::xml_node& node) override {
        const int d = depth(); // the elements above the node
        if (d == 1 && top_)
            Gather(node);
        if (d < limit_)
            return true;
        if (d > limit_ || node.type() == pugi::node_element) {
            TooDeep = true;
            return false;
        }
        return true;
    }
    bool TooDeep = false;

private:
    // Kept out of for_each, which runs for every node and stays small.
    [[gnu::noinline]] void Gather(const pugi::xml_node& node) {
        if (node.type() == pugi::node_element)
            top_->push_back(node);
    }
    int limit_;
    std::vector<TXmlElement>* top_;
};

enum class TSpans { Within, Deeper, Unknown };

// Whether some element lies deeper than the limit, told from where the parser left the elements'
// names in its buffer, so that most nodes of a large document are never read. From an element's
// name to the next element's, or to where its parent's span ends, lie all of its markup: S bytes
// hold no chain of elements below it longer than (S + 3) / 7, as each element around another
// takes at least "<a>" and "</a>" and the innermost "<a/>". Only an element whose span could hide
// a chain that reaches the limit is opened, and an element without children needs no span. In a
// document just parsed every name lies in the parser's buffer, in document order; names found out
// of order say nothing (Unknown), and every node is walked then. The top elements' own are
// gathered on the way when asked for.
TSpans DeeperBySpans(const pugi::xml_document& doc, int limit, std::vector<TXmlElement>* top) {
    // A walk along one element's children.
    struct TWalk {
        pugi::xml_node Next;      // the child to look at next
        int Depth = 0;            // the nodes above the children, the document not counted
        const char* To = nullptr; // where the parent's span ends; null when that is not known
        pugi::xml_node Pending{}; // the last element with children, its span not yet known
        const char* From = nullptr;
    };
    // The walks of the elements whose spans could hide a chain reaching the limit.
    std::vector<TWalk> open;
    // settle and step run once per node, inlined where they are used: a call would also keep a
    // lone walk's state in memory.
    auto settle = [&](TWalk& w, const char* end) FENRIK_INLINE {
        if (!w.Pending)
            return true;
        if (end && end < w.From)
            return false;
        if (!end || w.Depth + (end - w.From + 3) / 7 >= limit)
            open.push_back({w.Pending.first_child(), w.Depth + 1, end});
        return true;
    };
    enum class TStep { Going, Done, Deeper, Unknown };
    auto step = [&](TWalk& w, std::vector<TXmlElement>* gather) FENRIK_INLINE {
        const pugi::xml_node c = w.Next;
        if (!c)
            return settle(w, w.To) ? TStep::Done : TStep::Unknown;
        w.Next = c.next_sibling();
        if (c.type() != pugi::node_element)
            return TStep::Going;
        if (gather)
            gather->push_back(c);
        if (w.Depth >= limit)
            return TStep::Deeper;
        if (!c.first_child())
            return TStep::Going;
        const char* at = c.name();
        if (!settle(w, at))
            return TStep::Unknown;
        w.Pending = c;
        w.From = at;
        return TStep::Going;
    };
    // A walk taken to its end on its own, its state held in registers rather than in the array.
    auto finish = [&](TWalk w, std::vector<TXmlElement>* gather) FENRIK_INLINE {
        TStep s = TStep::Going;
        while (s == TStep::Going)
            s = step(w, gather);
        return s;
    };
    auto result = [](TStep s) { return s == TStep::Deeper ? TSpans::Deeper : TSpans::Unknown; };
    for (const pugi::xml_node& root : doc.children()) {
        if (root.type() != pugi::node_element)
            continue;
        if (limit <= 0)
            return TSpans::Deeper;
        // A top element is opened whatever its span, and done with before the next: its own are
        // gathered in document order.
        if (const TStep s = finish({root.first_child(), 1, nullptr}, top); s != TStep::Done)
            return result(s);
        // The opened elements' children are walked several at a time, a node of each in turn: a
        // large document's nodes are not in any cache, and the walks wait for them together.
        constexpr int kWalks = 16;
        std::array<TWalk, kWalks> walks;
        int active = 0;
        for (;;) {
            for (; active < kWalks && !open.empty(); open.pop_back())
                walks[active++] = open.back();
            if (active == 0)
                break;
            if (active == 1) {
                // One walk alone, as an element of many children: nothing to wait with.
                if (const TStep s = finish(walks[0], nullptr); s != TStep::Done)
                    return result(s);
                active = 0;
                continue;
            }
            for (int i = 0; i < active;) {
                const TStep s = step(walks[i], nullptr);
                if (s == TStep::Done)
                    walks[i] = walks[--active];
                else if (s != TStep::Going)
                    return result(s);
                else
                    ++i;
            }
        }
    }
    return TSpans::Within;
}

bool NestsDeeperThan(pugi::xml_document& doc, int limit, std::vector<TXmlElement>* top) {
    switch (DeeperBySpans(doc, limit, top)) {
    case TSpans::Within:
        return false;
    case TSpans::Deeper:
        return true;
    case TSpans::Unknown:
        break;
    }
    if (top)
        top->clear();
    TDepthCheck check(limit, top);
    doc.traverse(check);
    return check.TooDeep;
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

std::string_view XmlAnsiView(std::string_view utf8, std::string& scratch) {
    if (IsPlain(utf8))
        return utf8;
    scratch = XmlToAnsi(utf8);
    return scratch;
}

namespace {

bool Parsed(const pugi::xml_parse_result& result, pugi::xml_document& doc, std::string* errorText,
            std::vector<TXmlElement>* top) {
    if (top)
        top->clear();
    // The parser itself does not recurse; what reads the document after it is spared the depth.
    if (result && !NestsDeeperThan(doc, kXmlMaxDepth, top))
        return true;
    if (top)
        top->clear();
    doc.reset();
    if (errorText)
        *errorText = std::string(text::kXmlInvalidFormat) + " (" +
                     (result ? Format(text::kXmlTooDeep, {kXmlMaxDepth})
                             : result.description() + (", offset " + std::to_string(result.offset))) +
                     ")";
    return false;
}

} // namespace

bool XmlParseDocument(std::string_view bytes, pugi::xml_document& doc, std::string* errorText,
                      std::vector<TXmlElement>* top) {
    return Parsed(doc.load_buffer(bytes.data(), bytes.size(), kXmlParseOptions), doc, errorText, top);
}

void TXmlBufferFree::operator()(char* bytes) const {
    pugi::get_memory_deallocation_function()(bytes);
}

TXmlBuffer XmlNewBuffer(std::size_t size) {
    // One byte more, so that an empty file still has a buffer of its own.
    auto* bytes = static_cast<char*>(pugi::get_memory_allocation_function()(size + 1));
    if (!bytes)
        throw std::bad_alloc();
    return TXmlBuffer(bytes);
}

bool XmlParseDocument(TXmlBuffer bytes, std::size_t size, pugi::xml_document& doc, std::string* errorText,
                      std::vector<TXmlElement>* top) {
    // The document frees the buffer from here on, whatever the parse gives.
    return Parsed(doc.load_buffer_inplace_own(bytes.release(), size, kXmlParseOptions), doc, errorText, top);
}

TXmlElement XmlExportRoot(const pugi::xml_document& doc) {
    const pugi::xml_node root = doc.document_element();
    return std::strcmp(root.name(), kXmlRootName) == 0 ? root : pugi::xml_node();
}

std::string XmlSaveDocument(const pugi::xml_document& doc) {
    TBlockWriter out;
    out.Append(kDeclaration, sizeof kDeclaration - 1);
    for (const pugi::xml_node& child : doc.children()) {
        if (child.type() == pugi::node_declaration || child.type() == pugi::node_doctype)
            continue;
        WriteTree(out, child);
        out.Append('\n');
    }
    return out.Take();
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
        const char* name = n.name();
        if (name[0] == kXmlRootName[0] && std::strcmp(name, kXmlRootName) == 0)
            return depth;
        ++depth;
    }
    // Without an "Export" above, the document element stands in for it.
    return depth - 1;
}

TXmlParent::TXmlParent(TXmlElement element) : Element(element), Depth(XmlElementDepth(element)) {}

TXmlParent XmlParentOf(TXmlElement element) {
    return {element};
}

TXmlParent XmlAddTopElement(TXmlParent root, const char* name) {
    // The line feed before a depth-1 element is its indentation.
    return XmlAddChildElement(root, name);
}

TXmlParent XmlAddChildElement(TXmlParent parent, const char* name) {
    if (parent.Text)
        return parent.Text->AddChild(parent, name);
    AppendIndentation(parent.Element, parent.Depth + 1);
    return {parent.Element.append_child(name), parent.Depth + 1};
}

TXmlParent XmlAddTextElement(TXmlParent parent, const char* name, std::string_view text) {
    const TXmlParent e = XmlAddChildElement(parent, name);
    if (e.Text)
        e.Text->AppendText(e, text);
    else
        XmlAppendText(e.Element, text);
    return e;
}

TXmlParent XmlAddCDataElement(TXmlParent parent, const char* name, std::string_view text) {
    const TXmlParent e = XmlAddChildElement(parent, name);
    if (e.Text)
        e.Text->AppendCData(e, text);
    else
        XmlAppendCData(e.Element, text);
    return e;
}

void XmlAddClosingLine(TXmlParent element) {
    if (element.Text)
        element.Text->AppendIndentation(element, element.Depth);
    else
        AppendIndentation(element.Element, element.Depth);
}

void XmlAddLineFeed(TXmlParent element) {
    if (element.Text)
        element.Text->AppendIndentation(element, 0);
    else
        XmlAddLineFeed(element.Element);
}

void XmlSetAttribute(TXmlParent element, const char* name, std::string_view value) {
    if (element.Text)
        element.Text->SetAttribute(element, name, value);
    else
        XmlSetAttribute(element.Element, name, value);
}

void XmlAppendCData(TXmlParent element, std::string_view text) {
    if (element.Text)
        element.Text->AppendCData(element, text);
    else
        XmlAppendCData(element.Element, text);
}

// ---- Text writer --------------------------------------------------------------------------------

struct TXmlTextWriter::TState {
    struct TOpen {
        std::string Name;
        std::uint32_t Id = 0;
    };
    TBlockWriter Out;
    // The open elements, the root first; entries past Count keep their memory for the next.
    std::vector<TOpen> Open;
    std::size_t Count = 0;
    std::uint32_t LastId = 0;
    bool TagOpen = false; // the last start tag still takes attributes

    std::uint32_t Push(const char* name) {
        if (Count == Open.size())
            Open.emplace_back();
        TOpen& top = Open[Count++];
        top.Name.assign(name);
        top.Id = ++LastId;
        TagOpen = true;
        return top.Id;
    }
    void FinishTag() {
        if (TagOpen) {
            Out.Append('>');
            TagOpen = false;
        }
    }
    void CloseTop() {
        FinishTag();
        --Count;
        AppendClosingTag(Out, Open[Count].Name.c_str());
    }
    // Makes the element the innermost open one, closing those opened below it.
    void Reach(const TXmlTextWriter* writer, const TXmlParent& e) {
        const auto depth = static_cast<std::size_t>(e.Depth);
        if (e.Text != writer || e.Depth < 0 || depth >= Count || Open[depth].Id != e.Id)
            throw std::logic_error("XML text writer: the element is not open");
        while (Count > depth + 1)
            CloseTop();
    }
    void Indent(int depth) {
        const std::size_t blanks = BlanksOf(depth);
        if (blanks < sizeof kLine - 1) {
            Out.Append(kLine, 1 + blanks);
        } else {
            Out.Append('\n');
            for (std::size_t i = 0; i < blanks; ++i)
                Out.Append(' ');
        }
    }
};

TXmlTextWriter::TXmlTextWriter(std::string_view version, std::string_view exporter)
    : state_(std::make_unique<TState>()) {
    state_->Out.Append(kDeclaration, sizeof kDeclaration - 1);
    state_->Out.Append('<');
    state_->Out.AppendShort(kXmlRootName);
    state_->Push(kXmlRootName);
    const TXmlParent root = Root();
    SetAttribute(root, "generator", text::kXmlGenerator);
    SetAttribute(root, "version", version);
    if (!exporter.empty())
        SetAttribute(root, "exporter", exporter);
}

TXmlTextWriter::~TXmlTextWriter() = default;

TXmlParent TXmlTextWriter::Root() const {
    return {{}, 0, const_cast<TXmlTextWriter*>(this), state_->Open.front().Id};
}

std::string TXmlTextWriter::Take() {
    TState& s = *state_;
    if (s.Count == 0)
        throw std::logic_error("XML text writer: taken twice");
    while (s.Count > 0)
        s.CloseTop();
    s.Out.Append('\n');
    return s.Out.Take();
}

TXmlParent TXmlTextWriter::AddChild(const TXmlParent& parent, const char* name) {
    TState& s = *state_;
    s.Reach(this, parent);
    s.FinishTag();
    s.Indent(parent.Depth + 1);
    s.Out.Append('<');
    s.Out.AppendShort(name);
    return {{}, parent.Depth + 1, this, s.Push(name)};
}

void TXmlTextWriter::SetAttribute(const TXmlParent& element, const char* name, std::string_view value) {
    TState& s = *state_;
    s.Reach(this, element);
    if (!s.TagOpen)
        throw std::logic_error("XML text writer: an attribute after the element's content");
    s.Out.Append(' ');
    s.Out.AppendShort(name);
    s.Out.Append("=\"", 2);
    WithUtf8(value, [&](std::string_view utf8) { AppendEscaped(s.Out, utf8); });
    s.Out.Append('"');
}

void TXmlTextWriter::AppendText(const TXmlParent& element, std::string_view text) {
    TState& s = *state_;
    s.Reach(this, element);
    s.FinishTag();
    WithUtf8(text, [&](std::string_view utf8) { AppendEscaped(s.Out, utf8); });
}

void TXmlTextWriter::AppendCData(const TXmlParent& element, std::string_view text) {
    TState& s = *state_;
    s.Reach(this, element);
    s.FinishTag();
    WithUtf8(text, [&](std::string_view utf8) {
        ForEachCDataSection(utf8, [&](std::string_view section) {
            section = UpToZero(section);
            s.Out.Append("<![CDATA[", 9);
            s.Out.Append(section.data(), section.size());
            s.Out.Append(kCDataEnd, 3);
        });
    });
}

void TXmlTextWriter::AppendIndentation(const TXmlParent& element, int depth) {
    TState& s = *state_;
    s.Reach(this, element);
    s.FinishTag();
    s.Indent(depth);
}

TXmlElement XmlAddChildElement(TXmlElement parent, const char* name) {
    return XmlAddChildElement(XmlParentOf(parent), name).Element;
}

TXmlElement XmlAddTextElement(TXmlElement parent, const char* name, std::string_view text) {
    return XmlAddTextElement(XmlParentOf(parent), name, text).Element;
}

TXmlElement XmlAddCDataElement(TXmlElement parent, const char* name, std::string_view text) {
    return XmlAddCDataElement(XmlParentOf(parent), name, text).Element;
}

void XmlAddClosingLine(TXmlElement element) {
    XmlAddClosingLine(XmlParentOf(element));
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
        ForEachCDataSection(utf8, [&](std::string_view section) {
            element.append_child(pugi::node_cdata).set_value(section.data(), section.size());
        });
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
    XmlElementTextTo(element, out);
    return out;
}

void XmlElementTextTo(TXmlElement element, std::string& text) {
    // Most elements hold one text: taken as it stands, without gathering.
    const pugi::xml_node only = element.first_child();
    if (!only) {
        text.clear();
        return;
    }
    const pugi::xml_node_type type = only.type();
    if (!only.next_sibling() && (type == pugi::node_pcdata || type == pugi::node_cdata)) {
        const std::string_view utf8 = only.value();
        if (IsPlain(utf8)) {
            // Appended to the emptied text rather than assigned: the same bytes, without the
            // general replace an assignment goes through.
            text.clear();
            text.append(utf8);
        } else
            text = XmlToAnsi(utf8);
        return;
    }
    std::string out;
    CollectText(element, out);
    text = IsPlain(out) ? std::move(out) : XmlToAnsi(out);
}

TCodeLines XmlElementLines(TXmlElement element) {
    const pugi::xml_node only = element.first_child();
    if (only && !only.next_sibling() &&
        (only.type() == pugi::node_pcdata || only.type() == pugi::node_cdata)) {
        // Plain text is the same bytes in both code pages: split where it lies.
        TCodeLines lines;
        if (SplitPlainLines(only.value(), lines))
            return lines;
    }
    return SplitCodeLines(XmlElementText(element));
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
    if (!Parsed(parsed.load_buffer(bytes.data(), bytes.size(), kLayoutKeptOptions), parsed, &error_, nullptr))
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
