// The "Class" element: a class with every member kind and both storage forms written, saved to
// bytes, parsed and read into a new model. Every field survives but those the table below names
// with the loss the file format makes; the rest of each record is compared whole.

#include "projects/XmlClass.h"

#include "classmodel/CacheClass.h"
#include "classmodel/EveryKind.h"
#include "classmodel/Fixtures.h"
#include "projects/XmlLosses.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace fenrik {
namespace {

using xmltest::ExpectSameButTheLosses;

std::string Write(TCacheClass& c) {
    pugi::xml_document doc;
    TXmlElement root = XmlNewExportDocument(doc, "1");
    XmlExportClass(XmlAddTopElement(root, "Class"), c);
    XmlAddLineFeed(root);
    return XmlSaveDocument(doc);
}

// The same class written straight as the file's text, without a document.
std::string WriteAsText(TCacheClass& c) {
    TXmlTextWriter out("1");
    XmlExportClass(XmlAddTopElement(out.Root(), "Class"), c);
    XmlAddLineFeed(out.Root());
    return out.Take();
}

bool Read(const std::string& bytes, TCacheClass& c, TXmlLog& log) {
    pugi::xml_document doc;
    if (!XmlParseDocument(bytes, doc))
        return false;
    return XmlImportClass(XmlExportRoot(doc).child("Class"), c, &log);
}

TEST(XmlClassTest, EveryFieldSurvivesButTheDocumentedLosses) {
    TCacheClass original;
    test::FillEveryKind(original);
    original.ServerVersion = 5;
    original.TimeCreated = "60000,1";
    const std::string bytes = Write(original);

    TCacheClass read;
    TXmlLog log;
    ASSERT_TRUE(Read(bytes, read, log));
    EXPECT_EQ(log, TXmlLog{"Unknown tag AccessType of tag Subscript, skipped."});

    ExpectSameButTheLosses(original, read);

    // What the model kept is written again the same way.
    read.ServerVersion = 5;
    TCacheClass again;
    TXmlLog ignored;
    ASSERT_TRUE(Read(Write(read), again, ignored));
    EXPECT_EQ(Write(again), Write(read));
}

// The bytes of a class with every member kind and both storage forms, as the file holds them.
TEST(XmlClassTest, EveryKindIsWrittenAsTheGoldenFile) {
    TCacheClass c;
    test::FillEveryKind(c);
    c.ServerVersion = 5;
    test::ExpectGolden("xml_class.xml", Write(c));
    test::ExpectGolden("xml_class.xml", WriteAsText(c));
}

// Both ways give the same bytes beyond the golden class too: texts in the code page past ASCII
// (converted to UTF-8 in texts, CDATA and attributes) and a CDATA end inside a description.
TEST(XmlClassTest, WrittenAsTextOrAsADocumentTheBytesAreTheSame) {
    TCacheClass c;
    test::FillEveryKind(c);
    c.ServerVersion = 5;
    c.Description = "\xCA\xEB\xE0\xF1\xF1 ]]> \"x\"";
    c.Methods[0].Code.push_back(" w \"\xEF\xF0\xE8\xE2\xE5\xF2\"");
    c.Properties[0].Parameters.push_back("CAPTION=\xC8\xEC\xFF");
    c.Properties[0].Type = "User.\xD2\xE8\xEF";
    c.Storages.GetItem(0).DataDefinitions.GetItem(0).Values.GetItem(0).Value = "\xC4\xE0";
    const std::string text = WriteAsText(c);
    EXPECT_EQ(text, Write(c));
    EXPECT_NE(text.find("<Type>User.\xD0\xA2\xD0\xB8\xD0\xBF</Type>"), std::string::npos);
    EXPECT_NE(text.find("value=\"\xD0\x98\xD0\xBC\xD1\x8F\""), std::string::npos);

    // Read back in the code page: a text, a CDATA split over its own end, code, an attribute.
    TCacheClass read;
    TXmlLog log;
    ASSERT_TRUE(Read(text, read, log));
    EXPECT_EQ(read.Description, c.Description);
    EXPECT_EQ(read.Methods[0].Code, c.Methods[0].Code);
    EXPECT_EQ(read.Properties[0].Parameters, c.Properties[0].Parameters);
    EXPECT_EQ(read.Properties[0].Type, c.Properties[0].Type);
    EXPECT_EQ(read.Storages.GetItem(0).DataDefinitions.GetItem(0).Values.GetItem(0).Value, "\xC4\xE0");
}

// The header's edges: the class kind words, the SOAP defaults and the trimmed texts.
TEST(XmlClassTest, HeaderEdges) {
    struct Case {
        const char* what;
        std::function<void(TCacheClass&)> set;
        const char* written; // a piece the file holds, or null
        const char* absent;  // a piece the file must not hold, or null
        std::function<bool(const TCacheClass&)> readBack;
    } cases[] = {
        {"serial and persistent: two ClassType elements, the last one wins",
         [](TCacheClass& c) { c.Serial = c.Persistent = true; },
         "<ClassType>serial</ClassType>\n  <ClassType>persistent</ClassType>", nullptr,
         [](const TCacheClass& c) { return c.Persistent && !c.Serial; }},
        {"empty SOAP keywords are written, empty",
         [](TCacheClass& c) { c.SoapBodyUse = c.SoapBindingStyle = ""; }, "<SoapBodyUse></SoapBodyUse>",
         nullptr, [](const TCacheClass& c) { return c.SoapBodyUse.empty() && c.SoapBindingStyle.empty(); }},
        {"the SOAP defaults are not written",
         [](TCacheClass& c) {
             c.SoapBodyUse = "literal";
             c.SoapBindingStyle = "document";
         },
         nullptr, "Soap", [](const TCacheClass& c) { return c.SoapBodyUse.empty(); }},
        {"a blank view query is not written", [](TCacheClass& c) { c.ViewQuery = "  \r\n"; }, nullptr,
         "ViewQuery", [](const TCacheClass& c) { return c.ViewQuery.empty(); }},
        {"the import list is written trimmed", [](TCacheClass& c) { c.Import = " User.Lib "; },
         "<Import>User.Lib</Import>", nullptr, [](const TCacheClass& c) { return c.Import == "User.Lib"; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TCacheClass c;
        c.SetClassName("User.Edge");
        c.ServerVersion = 5;
        k.set(c);
        const std::string bytes = Write(c);
        if (k.written) {
            EXPECT_NE(bytes.find(k.written), std::string::npos) << bytes;
        }
        if (k.absent) {
            EXPECT_EQ(bytes.find(k.absent), std::string::npos) << bytes;
        }
        TCacheClass read;
        TXmlLog log;
        ASSERT_TRUE(Read(bytes, read, log));
        EXPECT_TRUE(k.readBack(read));
    }
}

TEST(XmlClassTest, MembersStorageFormsAndTheReader) {
    TCacheClass c;
    c.SetClassName("User.M");
    c.ServerVersion = 5;
    TCacheMethod& m = c.AddMethod("Plain");
    m.CodeMode = "";
    m.Final = true;
    c.AddStorage("Other").Type = "User.MyStorage";
    c.AddStorage("Bare").Type = "%Library.CacheSQLStorage";
    TStorageDataValueDefinition& v = c.AddStorage("Def").DataDefinitions.Add().Values.Add();
    v.Name = "1";
    const std::string bytes = Write(c);
    EXPECT_NE(bytes.find("<CodeMode></CodeMode>"), std::string::npos);
    EXPECT_NE(bytes.find("<Implementation><![CDATA[]]></Implementation>"), std::string::npos);
    EXPECT_NE(bytes.find("<Final>1</Final>"), std::string::npos);
    EXPECT_EQ(bytes.find("NotInheritable"), std::string::npos);
    EXPECT_EQ(bytes.find("\"Other\""), std::string::npos) << "a storage of another type is not written";
    EXPECT_NE(bytes.find("<Storage name=\"Bare\">"), std::string::npos) << "written in the default form";
    EXPECT_EQ(bytes.find("<Value "), std::string::npos) << "an empty value is not written";

    // The reader: aliases, report comments, unknown tags, and a class without a name.
    const std::string file =
        "<Export><Class name=\"User.R\"><!--Tarvel Report Resource Begin:{Sales} x\n\\41420D\n0A/ end-->"
        "<!--Tarvel Report Resource Begin:{Empty}\\4142-->"
        "<Property name=\"P\"><MultiDimansional>1</MultiDimansional><Odd>1</Odd>"
        "<Parameter name=\"MAXLEN\" value=\"5\"></Parameter></Property>"
        "<Query name=\"Q\"><SQLName>QQ</SQLName></Query>"
        "<UDLText name=\"U\"><Type>3</Type><Whatever/></UDLText>"
        "<Method name=\"M\"><SQLProc>1</SQLProc><Implementation><![CDATA[ a\r\n "
        "b]]></Implementation></Method>"
        "<Bogus/></Class></Export>";
    TCacheClass r;
    TXmlLog log;
    ASSERT_TRUE(Read(file, r, log));
    EXPECT_EQ(log, (TXmlLog{"Unknown tag Odd of tag Property, skipped.",
                            "Unknown tag Bogus of tag Class, skipped."}));
    ASSERT_EQ(r.StreamItems.Count(), 2);
    EXPECT_EQ(r.StreamItems[0].Name, "Sales");
    EXPECT_EQ(r.StreamItems[0].Stream, "AB\r\n");
    EXPECT_EQ(r.StreamItems[1].Stream, "") << "no \"/\" after the backslash: no bytes";
    EXPECT_TRUE(r.HasDesign);
    EXPECT_TRUE(r.Properties[0].MultiDimensional);
    EXPECT_EQ(r.Properties[0].Parameters, TStringList{"MAXLEN=5"});
    EXPECT_EQ(r.Queries[0].SqlName, "QQ");
    EXPECT_EQ(r.UDLTexts[0].TextType, 3);
    EXPECT_TRUE(r.Methods[0].SqlProc);
    EXPECT_EQ(r.Methods[0].Code, (TStringList{" a", " b"}));
    EXPECT_TRUE(r.FullyLoaded);

    TCacheClass unnamed;
    std::string error;
    pugi::xml_document doc;
    ASSERT_TRUE(XmlParseDocument("<Export><Class><Method name=\"M\"/></Class></Export>", doc));
    EXPECT_FALSE(XmlImportClass(XmlExportRoot(doc).child("Class"), unnamed, nullptr, &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace fenrik
