// The XML export file's own layer: escaping, layout, base64 lines and CDATA sections, as bytes.

#include "projects/XmlLayer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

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

TEST(XmlLayerTest, ParsingKeepsBlankTextCommentsAndRefusesBrokenFiles) {
    pugi::xml_document doc;
    ASSERT_TRUE(XmlParseDocument("<Export><A>  </A><!--c--><B><![CDATA[x]]></B></Export>", doc));
    const TXmlElement root = XmlExportRoot(doc);
    ASSERT_TRUE(root);
    EXPECT_EQ(XmlElementText(root.child("A")), "  ");
    EXPECT_EQ(root.child("A").next_sibling().type(), pugi::node_comment);
    EXPECT_TRUE(XmlHasCData(root.child("B")));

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
}

std::string CorpusFile(const std::string& name) {
    std::ifstream in(std::string(FENRIK_TEST_DATA) + "/../fuzz/corpus/xml_import/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// "Export" and depth - 1 elements inside it, each with text on both sides of its child.
std::string Nested(int depth) {
    std::string file = "<Export>";
    for (int i = 1; i < depth; ++i)
        file += "<a>(";
    file += "x";
    for (int i = 1; i < depth; ++i)
        file += ")</a>";
    return file + "</Export>";
}

// No reader meets a file nested deeper than the limit: it is refused whole, with the reason, and
// nothing of it is kept. At the limit the text of every level reads back in document order.
TEST(XmlLayerTest, FilesNestedBeyondTheLimitAreRefusedWithTheReason) {
    const std::string tooDeep = "Invalid XML file format (elements nested deeper than 1000 levels)";
    const struct {
        const char* what;
        std::string bytes;
        bool read;
    } cases[] = {
        {"at the limit", Nested(kXmlMaxDepth), true},
        {"one level more", Nested(kXmlMaxDepth + 1), false},
        {"20,000 nested global nodes", CorpusFile("xml_import-nested-nodes.xml"), false},
        {"50,000 elements in a description", CorpusFile("xml_import-nested-description.xml"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.bytes.size(), 2u * kXmlMaxDepth);
        pugi::xml_document doc;
        std::string error;
        EXPECT_EQ(XmlParseDocument(c.bytes, doc, &error), c.read);
        if (c.read) {
            EXPECT_EQ(XmlElementText(XmlExportRoot(doc)),
                      std::string(kXmlMaxDepth - 1, '(') + "x" + std::string(kXmlMaxDepth - 1, ')'));
        } else {
            EXPECT_EQ(error, tooDeep);
            EXPECT_FALSE(doc.first_child());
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
