// The XML export file's own layer: escaping, layout, base64 lines and CDATA sections, as bytes.

#include "projects/XmlLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fenrik {
namespace {

std::string Saved(const pugi::xml_document& doc) {
    return XmlSaveDocument(doc);
}

TEST(XmlLayerTest, TextsAndAttributesEscapeExactlyTheFiveCharactersAndNeverSelfClose) {
    pugi::xml_document doc;
    TXmlElement root = XmlNewExportDocument(doc, "1");
    TXmlElement top = XmlAddTopElement(root, "Routine");
    XmlSetAttribute(top, "name", "a\"b&c'd<e>f");
    XmlAddTextElement(top, "Data", "a\"b&c'd<e>f\t\xC0");
    XmlAddTextElement(top, "Empty", "");
    TXmlElement deeper = XmlAddChildElement(top, "Node");
    XmlAddTextElement(deeper, "Sub", "x");
    XmlAddClosingLine(deeper);
    XmlAddClosingLine(top);
    EXPECT_EQ(Saved(doc), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<Export generator=\"Cache\" version=\"1\">\n"
                          "<Routine name=\"a&#34;b&#38;c&#39;d&#60;e&#62;f\">\n"
                          "  <Data>a&#34;b&#38;c&#39;d&#60;e&#62;f\t\xD0\x90</Data>\n"
                          "  <Empty></Empty>\n"
                          "  <Node>\n"
                          "    <Sub>x</Sub>\n"
                          "  </Node>\n"
                          "</Routine></Export>\n");
}

// The same calls made on a document and on the text writer give the same bytes: escaping,
// code page, split CDATA, empty elements, indentation past the short blank line, closing lines.
TEST(XmlLayerTest, TheTextWriterWritesWhatTheDocumentSaves) {
    const auto build = [](TXmlParent root) {
        const TXmlParent top = XmlAddTopElement(root, "Routine");
        XmlSetAttribute(top, "name", "a\"b&c'd<e>f \xC0");
        XmlSetAttribute(top, "type", "");
        XmlAddTextElement(top, "Data", "a\"b&c'd<e>f\t\xC0");
        XmlAddTextElement(top, "Empty", "");
        XmlAddCDataElement(top, "Code", "a]]>b\xC0 <&>");
        XmlAddCDataElement(top, "None", "");
        TXmlParent deeper = XmlAddChildElement(top, "Node");
        for (int i = 0; i < 20; ++i)
            deeper = XmlAddChildElement(deeper, "Node");
        XmlAddTextElement(deeper, "Sub", "x");
        XmlAddClosingLine(deeper);
        XmlAddClosingLine(top);
        XmlAddLineFeed(root);
        XmlAddTopElement(root, "Global");
        XmlAddLineFeed(root);
    };
    pugi::xml_document doc;
    build(XmlParentOf(XmlNewExportDocument(doc, "8", "Ostravine")));
    TXmlTextWriter text("8", "Ostravine");
    build(text.Root());
    EXPECT_EQ(text.Take(), Saved(doc));
}

// The writer cannot go back: what breaks document order is refused, not written wrong.
TEST(XmlLayerTest, TheTextWriterRefusesCallsOutOfOrder) {
    const struct {
        const char* what;
        void (*call)(TXmlTextWriter&);
    } cases[] = {
        {"an attribute after content",
         [](TXmlTextWriter& w) {
             const TXmlParent e = XmlAddTopElement(w.Root(), "Class");
             XmlAddTextElement(e, "Super", "x");
             XmlSetAttribute(e, "name", "late");
         }},
        {"an element closed by its sibling",
         [](TXmlTextWriter& w) {
             const TXmlParent first = XmlAddTopElement(w.Root(), "Class");
             XmlAddTopElement(w.Root(), "Class");
             XmlAddTextElement(first, "Super", "x");
         }},
        {"an element of another writer",
         [](TXmlTextWriter& w) {
             TXmlTextWriter other("1");
             w.AddChild(other.Root(), "Class");
         }},
        {"taken twice",
         [](TXmlTextWriter& w) {
             w.Take();
             w.Take();
         }},
        {"written after it was taken",
         [](TXmlTextWriter& w) {
             const TXmlParent root = w.Root();
             w.Take();
             XmlAddTopElement(root, "Class");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TXmlTextWriter w("1");
        EXPECT_THROW(c.call(w), std::logic_error);
    }
}

TEST(XmlLayerTest, Base64BreaksAfterEvery76CharactersOnly) {
    const std::string bytes57(57, '\x01');
    const std::string bytes58(58, '\x01');
    const std::string line57 = XmlBase64Lines(bytes57);
    EXPECT_EQ(line57.size(), 76u);
    EXPECT_EQ(line57.find('\r'), std::string::npos);
    const std::string line58 = XmlBase64Lines(bytes58);
    EXPECT_EQ(line58.substr(76, 2), "\r\n");
    EXPECT_EQ(line58.size(), 76u + 2 + 4);
    EXPECT_EQ(XmlBase64Lines(""), "");
    for (const std::string& s : {bytes57, bytes58, std::string("a\r\nb"), std::string()})
        EXPECT_EQ(XmlBase64Decode(XmlBase64Lines(s)), s);
    EXPECT_EQ(XmlBase64Decode("YW\r\n Jj*"), "abc");
}

TEST(XmlLayerTest, CDataHoldingItsOwnEndIsSplitAndReadBackWhole) {
    pugi::xml_document doc;
    TXmlElement root = XmlNewExportDocument(doc, "8", "Ostravine");
    TXmlElement csp = XmlAddTopElement(root, "CSP");
    XmlAppendCData(csp, "a]]>b]]>c");
    const std::string bytes = Saved(doc);
    EXPECT_NE(bytes.find("<![CDATA[a]]]]><![CDATA[>b]]]]><![CDATA[>c]]>"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("exporter=\"Ostravine\""), std::string::npos);

    pugi::xml_document read;
    ASSERT_TRUE(XmlParseDocument(bytes, read));
    const TXmlElement back = XmlExportRoot(read).child("CSP");
    EXPECT_EQ(XmlCDataText(back), "a]]>b]]>c");
}

// A method's code as lines in the program's code page, whether the element holds one plain section
// (split where it lies) or text that must be converted or gathered first.
TEST(XmlLayerTest, ElementLinesInEveryShapeOfContent) {
    using Lines = std::vector<std::string>;
    const std::string pad(20, 'x'); // puts what follows past the first sixteen bytes
    const struct {
        const char* what;
        std::string content;
        Lines lines;
    } cases[] = {
        {"CR LF, empty lines, a closing break", "<![CDATA[a\r\n\r\n b\r\n]]>", {"a", "", " b"}},
        {"LF and CR alone", "<![CDATA[a\nb\rc]]>", {"a", "b", "c"}},
        {"non-ASCII past the first block",
         "<![CDATA[" + pad + "\r\n" + pad + "\xD0\x90\r\nz]]>",
         {pad, pad + "\xC0", "z"}},
        {"non-ASCII text, no CDATA", "\xD0\x91\n" + pad, {"\xC1", pad}},
        {"a CDATA end split over two sections", "<![CDATA[a]]]]><![CDATA[>b\r\nc]]>", {"a]]>b", "c"}},
        {"text and CDATA gathered", "q<![CDATA[\r\ny]]>", {"q", "y"}},
        {"nothing", "", {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        pugi::xml_document doc;
        ASSERT_TRUE(XmlParseDocument("<Export><I>" + k.content + "</I></Export>", doc));
        EXPECT_EQ(XmlElementLines(XmlExportRoot(doc).child("I")), k.lines);
    }
}

TEST(XmlLayerTest, ParsingKeepsBlankTextCommentsAndRefusesBrokenFiles) {
    pugi::xml_document doc;
    ASSERT_TRUE(
        XmlParseDocument("<Export>\n  <A>  </A>\n  <!--c-->\n  <B>\n<![CDATA[x]]>\n</B>\n</Export>", doc));
    const TXmlElement root = XmlExportRoot(doc);
    ASSERT_TRUE(root);
    EXPECT_EQ(XmlElementText(root.child("A")), "  ");
    // The layout between elements and around the CDATA section is no text of the file's.
    EXPECT_EQ(root.child("A").next_sibling().type(), pugi::node_comment);
    EXPECT_TRUE(XmlHasCData(root.child("B")));
    EXPECT_EQ(XmlElementText(root.child("B")), "x");

    pugi::xml_document other;
    ASSERT_TRUE(XmlParseDocument("<export/>", other));
    EXPECT_FALSE(XmlExportRoot(other)) << "the root's name is compared exactly";

    std::string error;
    EXPECT_FALSE(XmlParseDocument("<Export><A></Export>", doc, &error));
    EXPECT_EQ(error.rfind("Invalid XML file format", 0), 0u) << error;

    TXmlDocumentCodec codec;
    pugi::xml_document model;
    EXPECT_FALSE(codec.Read("<Export>", model));
    EXPECT_FALSE(codec.ErrorText().empty());

    // A document read to be written again keeps its layout.
    const std::string laidOut =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Export>\n  <A>x</A>\n\n</Export>\n";
    ASSERT_TRUE(codec.Read(laidOut, model));
    std::string written;
    ASSERT_TRUE(codec.Write(model, written));
    EXPECT_EQ(written, laidOut);
}

std::string CorpusFile(const std::string& name) {
    std::ifstream in(std::string(FENRIK_TEST_DATA) + "/../fuzz/corpus/xml_import/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// "Export" and depth - 1 elements inside it, each with text on both sides of its child; open
// is the start tag of each, the innermost holds inner.
std::string Nested(int depth, const std::string& open = "<a>", const std::string& inner = "x") {
    std::string file = "<Export>";
    for (int i = 1; i < depth; ++i)
        file += open + "(";
    file += inner;
    for (int i = 1; i < depth; ++i)
        file += ")</a>";
    return file + "</Export>";
}

// A chain of elements as short as markup goes, "<a>" around "<a>" down to "<a/>", levels deep.
std::string Chain(int levels) {
    std::string chain;
    for (int i = 1; i < levels; ++i)
        chain += "<a>";
    chain += "<a/>";
    for (int i = 1; i < levels; ++i)
        chain += "</a>";
    return chain;
}

// Forty elements under "Export", each spanning more bytes than a chain to the limit takes, the
// second with a chain of the given levels as its last.
std::string LargeSiblings(int levels) {
    std::string file = "<Export>";
    for (int i = 0; i < 40; ++i)
        file += "<p><b>" + std::string(8000, 'x') + "</b>" + (i == 1 ? Chain(levels) : "") + "</p>";
    return file + "</Export>";
}

// The bytes of an ASCII text as UTF-16, low byte first, after a byte order mark.
std::string Utf16(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (const char c : ascii)
        out += std::string{c, '\0'};
    return out;
}

// No reader meets a file nested deeper than the limit: it is refused whole, with the reason, and
// nothing of it is kept. At the limit the text of every level reads back in document order. A
// chain followed by more elements is told by the bytes it spans, the last one of its parent by
// its elements: both are cases, at the limit and past it, markup as short as it goes.
TEST(XmlLayerTest, FilesNestedBeyondTheLimitAreRefusedWithTheReason) {
    const std::string tooDeep = "Invalid XML file format (elements nested deeper than 1000 levels)";
    const std::string markupInText = "<![CDATA[" + std::string(1000, '<') + "<a>]]><!--<a><a>--><?p <a>?>";
    const std::string after = "<b>(x</b><c/>";
    const struct {
        const char* what;
        std::string bytes;
        bool read;
        bool nested = true; // the text of every level reads back
    } cases[] = {
        {"at the limit", Nested(kXmlMaxDepth), true},
        {"one level more", Nested(kXmlMaxDepth + 1), false},
        {"an empty element one level past", Nested(kXmlMaxDepth, "<a>", "x<b/>"), false},
        {"tags in CDATA, comments and instructions are no elements",
         Nested(kXmlMaxDepth, "<a>", "x" + markupInText), true},
        {"at the limit in UTF-16", Utf16(Nested(kXmlMaxDepth)), true},
        {"one level more in UTF-16", Utf16(Nested(kXmlMaxDepth + 1)), false},
        {"a short chain at the limit, elements after it",
         "<Export>" + Chain(kXmlMaxDepth - 1) + after + "</Export>", true, false},
        {"a short chain one level more, elements after it",
         "<Export>" + Chain(kXmlMaxDepth) + after + "</Export>", false},
        {"a short chain one level more, the last of its parent",
         "<Export>" + after + "<p>" + Chain(kXmlMaxDepth - 1) + "</p></Export>", false},
        {"a short chain one level more in the first of two top elements",
         "<Export>" + Chain(kXmlMaxDepth) + "</Export><Other>" + after + "</Other>", false},
        {"a short chain at the limit in one of many large elements", LargeSiblings(kXmlMaxDepth - 2), true,
         false},
        {"a short chain one level more in one of many large elements", LargeSiblings(kXmlMaxDepth - 1),
         false},
        {"20,000 nested global nodes", CorpusFile("xml_import-nested-nodes.xml"), false},
        {"50,000 elements in a description", CorpusFile("xml_import-nested-description.xml"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.bytes.size(), 2u * kXmlMaxDepth);
        pugi::xml_document doc;
        std::string error;
        EXPECT_EQ(XmlParseDocument(c.bytes, doc, &error), c.read);
        if (c.read && c.nested) {
            const std::string text = XmlElementText(XmlExportRoot(doc));
            EXPECT_EQ(text.substr(0, kXmlMaxDepth), std::string(kXmlMaxDepth - 1, '(') + "x");
        } else if (c.read) {
            EXPECT_TRUE(doc.first_child());
        } else {
            EXPECT_EQ(error, tooDeep);
            EXPECT_FALSE(doc.first_child());
        }
    }
}

// The root's own elements come back in document order: no text, comment, grandchild or element of
// the root's parent level among them; a refused file leaves none, whatever was gathered before.
TEST(XmlLayerTest, TheRootsElementsAreGatheredWhileParsing) {
    auto names = [](const std::vector<TXmlElement>& top) {
        std::string out;
        for (const TXmlElement e : top)
            out += std::string(e.name()) + " ";
        return out;
    };
    const struct {
        const char* what;
        std::string bytes;
        bool read;
        const char* top;
    } cases[] = {
        {"elements among text and comments",
         "<?xml version=\"1.0\"?><!--a--><Export> <A><In/></A>t<!--b--><B/><![CDATA[c]]><C>x</C>\n</Export>",
         true, "A B C "},
        {"a root without elements", "<Export>text</Export>", true, ""},
        {"broken", "<Export><A/><B>", false, ""},
        {"too deep", Nested(kXmlMaxDepth + 1), false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool owned : {false, true}) {
            pugi::xml_document doc;
            std::vector<TXmlElement> top{doc}; // a stale entry the parse must drop
            bool read;
            if (owned) {
                TXmlBuffer buffer = XmlNewBuffer(c.bytes.size());
                std::copy(c.bytes.begin(), c.bytes.end(), buffer.get());
                read = XmlParseDocument(std::move(buffer), c.bytes.size(), doc, nullptr, &top);
            } else {
                read = XmlParseDocument(c.bytes, doc, nullptr, &top);
            }
            EXPECT_EQ(read, c.read);
            EXPECT_EQ(names(top), c.top);
            for (const TXmlElement e : top)
                EXPECT_EQ(e.parent(), doc.document_element());
        }
    }
}

TEST(XmlLayerTest, DepthIsCountedFromExportAndUnknownTagsNameTheirParent) {
    pugi::xml_document doc;
    TXmlElement root = XmlNewExportDocument(doc, "1");
    TXmlElement cls = XmlAddTopElement(root, "Class");
    TXmlElement member = XmlAddChildElement(cls, "Method");
    TXmlElement leaf = XmlAddChildElement(member, "Odd");
    EXPECT_EQ(XmlElementDepth(cls), 1);
    EXPECT_EQ(XmlElementDepth(leaf), 3);
    TXmlLog log;
    XmlReportUnknownTag(leaf, &log);
    XmlReportUnknownTag(leaf, nullptr);
    EXPECT_EQ(log, TXmlLog{"Unknown tag Odd of tag Method, skipped."});
}

} // namespace
} // namespace fenrik
