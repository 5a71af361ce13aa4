// The "Class" element: a class with every member kind and both storage forms written, saved to
// bytes, parsed and read into a new model. Every field survives but those the table below names
// with the loss the file format makes; the rest of each record is compared whole.

#include "projects/XmlClass.h"

#include "classmodel/CacheClass.h"
#include "classmodel/EveryKind.h"
#include "serverlink/Helpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace fenrik {
namespace {

std::string Write(TCacheClass& c) {
    pugi::xml_document doc;
    TXmlElement root = XmlNewExportDocument(doc, "1");
    XmlExportClass(XmlAddTopElement(root, "Class"), c);
    XmlAddLineFeed(root);
    return XmlSaveDocument(doc);
}

bool Read(const std::string& bytes, TCacheClass& c, TXmlLog& log) {
    pugi::xml_document doc;
    if (!XmlParseDocument(bytes, doc))
        return false;
    return XmlImportClass(XmlExportRoot(doc).child("Class"), c, &log);
}

template <typename T, typename F> void ForEach(TOwnedList<T>& list, F&& f) {
    for (T& item : list)
        f(item);
}

struct TLoss {
    const char* what;
    std::function<void(TCacheClass&)> apply;
};

// What the file does not carry, or gives back changed; applied to the original, the rest must be
// equal.
const std::vector<TLoss>& Losses() {
    static const std::vector<TLoss> losses{
        {"header: System, ClassDefinitionError, ModificationAuxiliary, StoredName, NoContext, PropertyClass "
         "and Compiled are not written",
         [](TCacheClass& c) {
             c.System = c.ClassDefinitionError = c.NoContext = c.Compiled = false;
             c.ModificationAuxiliary = c.StoredName = c.PropertyClass = {};
         }},
        {"header: TimeCreated is read only", [](TCacheClass& c) { c.TimeCreated.clear(); }},
        {"header: an imported class is fully loaded", [](TCacheClass& c) { c.FullyLoaded = true; }},
        {"method: HasReturnType, ReturnKind and ClientMethod are not written",
         [](TCacheClass& c) {
             ForEach(c.Methods, [](TCacheMethod& m) {
                 m.HasReturnType = m.ClientMethod = false;
                 m.ReturnKind = tkNone;
             });
         }},
        {"method: one SqlProc flag: both are written as SqlProc, read into the newer one",
         [](TCacheClass& c) {
             ForEach(c.Methods, [](TCacheMethod& m) {
                 m.SqlProcExt = m.SqlProc || m.SqlProcExt;
                 m.SqlProc = false;
             });
         }},
        {"method: ClassMethod and WebMethod are written once and read into both of their flags",
         [](TCacheClass& c) {
             ForEach(c.Methods, [](TCacheMethod& m) {
                 m.ClassMethodItem = m.ClassMethod;
                 m.WebMethodItem = m.WebMethod;
             });
         }},
        {"method: expression-mode code is one trimmed line",
         [](TCacheClass& c) {
             ForEach(c.Methods, [](TCacheMethod& m) {
                 if (m.CodeMode == "expression")
                     m.Code = {"1+2"};
             });
         }},
        {"every member: SequenceNumber is read only or not written",
         [](TCacheClass& c) {
             ForEach(c.Methods, [](auto& x) { x.SequenceNumber = 0; });
             ForEach(c.Properties, [](auto& x) { x.SequenceNumber = 0; });
             ForEach(c.Parameters, [](auto& x) { x.SequenceNumber = 0; });
             ForEach(c.Indices, [](auto& x) { x.SequenceNumber = 0; });
             ForEach(c.ForeignKeys, [](auto& x) { x.SequenceNumber = 0; });
             ForEach(c.Triggers, [](auto& x) { x.SequenceNumber = 0; });
             ForEach(c.Projections, [](auto& x) { x.SequenceNumber = 0; });
         }},
        {"property: TypeKind and its UDL texts are not written",
         [](TCacheClass& c) {
             ForEach(c.Properties, [](TCacheProperty& p) {
                 p.TypeKind = tkNone;
                 p.UDLTexts.Clear();
             });
         }},
        {"property: SqlListType comes back in upper case",
         [](TCacheClass& c) {
             ForEach(c.Properties, [](TCacheProperty& p) { p.SqlListType = Upper(p.SqlListType); });
         }},
        {"query: ContainId and RowSpec are not written",
         [](TCacheClass& c) {
             ForEach(c.Queries, [](TCacheQuery& q) {
                 q.ContainId = false;
                 q.RowSpec.clear();
             });
         }},
        {"index: its parameters are not written",
         [](TCacheClass& c) { ForEach(c.Indices, [](TCacheIndex& x) { x.Parameters.clear(); }); }},
        {"trigger: Event and Time come back in lower case; Final and SqlName are read only",
         [](TCacheClass& c) {
             ForEach(c.Triggers, [](TCacheTrigger& t) {
                 t.Event = Lower(t.Event);
                 t.Time = Lower(t.Time);
                 t.Final = false;
                 t.SqlName.clear();
             });
         }},
        {"UDL text: its class name is not written",
         [](TCacheClass& c) {
             ForEach(c.UDLTexts, [](TCacheUDLTextDefinition& u) { u.ClassName.clear(); });
         }},
        {"storage: Final, SequenceNumber, StreamLocation, SqlRowIdProperty, the storage's own SQL keywords "
         "and "
         "IdExpression are not written; SqlChildSub only in the SQL form",
         [](TCacheClass& c) {
             for (int i = 0; i < c.Storages.Count(); ++i) {
                 TStorageDefinition& s = c.Storages.GetItem(i);
                 const bool sqlForm = s.GetSQLBinding() && s.GetSQLBinding()->Maps.Count() > 0;
                 s.Final = false;
                 s.SequenceNumber = 0;
                 s.StreamLocation = s.SqlRowIdProperty = s.SqlRowIdName = s.SqlIdExpression = {};
                 s.SqlTableNumber = s.IdExpression = {};
                 if (!sqlForm) {
                     s.SqlChildSub.clear();
                     s.SQLMaps.Clear();
                 }
                 for (int k = 0; k < s.DataDefinitions.Count(); ++k)
                     s.DataDefinitions.GetItem(k).Value.clear();
             }
         }},
        {"SQL storage: the binding's Global and NodeStructure, a map's Condition, ConditionFields, "
         "RowReference "
         "and ConditionalWithHostVars, a subscript's DataAccess and NullMarker are not written; a "
         "subscript's "
         "AccessType is written but read as an unknown tag",
         [](TCacheClass& c) {
             for (int i = 0; i < c.Storages.Count(); ++i) {
                 TSQLDefinition* b = c.Storages.GetItem(i).GetSQLBinding();
                 if (!b)
                     continue;
                 b->Global = b->NodeStructure = {};
                 for (int m = 0; m < b->Maps.Count(); ++m) {
                     TSQLMapDefinition& map = b->Maps.GetItem(m);
                     map.Condition = map.ConditionFields = map.RowReference = {};
                     map.ConditionalWithHostVars = false;
                     for (int s = 0; s < map.Subscripts.Count(); ++s) {
                         TSQLMapSubscriptDefinition& sub = map.Subscripts.GetItem(s);
                         sub.DataAccess = sub.NullMarker = sub.AccessType = {};
                     }
                 }
             }
         }},
    };
    return losses;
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

    TCacheClass expected;
    expected.SetClassName(original.Name);
    expected.Assign(original);
    for (const TLoss& loss : Losses())
        loss.apply(expected);

    EXPECT_EQ(read.Name, expected.Name);
    EXPECT_EQ(static_cast<const TCacheClassHeader&>(read), static_cast<const TCacheClassHeader&>(expected));
    EXPECT_EQ(read.Methods, expected.Methods);
    EXPECT_EQ(read.Properties, expected.Properties);
    EXPECT_EQ(read.Queries, expected.Queries);
    EXPECT_EQ(read.Parameters, expected.Parameters);
    EXPECT_EQ(read.Indices, expected.Indices);
    EXPECT_EQ(read.ForeignKeys, expected.ForeignKeys);
    EXPECT_EQ(read.Triggers, expected.Triggers);
    EXPECT_EQ(read.Projections, expected.Projections);
    EXPECT_EQ(read.UDLTexts, expected.UDLTexts);
    ASSERT_EQ(read.Storages.Count(), expected.Storages.Count());
    for (int i = 0; i < read.Storages.Count(); ++i) {
        SCOPED_TRACE(read.Storages.GetItem(i).Name);
        const TStorageDefinition& r = read.Storages.GetItem(i);
        const TStorageDefinition& x = expected.Storages.GetItem(i);
        EXPECT_EQ(r, x);
        // Where they part, by level.
        EXPECT_EQ(static_cast<const TStorageDefinitionFields&>(r), static_cast<const TStorageDefinitionFields&>(x));
        EXPECT_EQ(r.DataDefinitions, x.DataDefinitions);
        EXPECT_EQ(r.IndexDefinitions, x.IndexDefinitions);
        ASSERT_EQ(r.SQLMaps.Count(), x.SQLMaps.Count());
        if (r.SQLMaps.Count() == 1) {
            const TSQLDefinition& rb = r.SQLMaps.GetItem(0);
            const TSQLDefinition& xb = x.SQLMaps.GetItem(0);
            EXPECT_EQ(static_cast<const TSQLDefinitionFields&>(rb), static_cast<const TSQLDefinitionFields&>(xb));
            ASSERT_EQ(rb.Maps.Count(), xb.Maps.Count());
            for (int m = 0; m < rb.Maps.Count(); ++m) {
                const TSQLMapDefinition& rm = rb.Maps.GetItem(m);
                const TSQLMapDefinition& xm = xb.Maps.GetItem(m);
                EXPECT_EQ(static_cast<const TSQLMapDefinitionFields&>(rm), static_cast<const TSQLMapDefinitionFields&>(xm));
                EXPECT_EQ(rm.Data, xm.Data);
                EXPECT_EQ(rm.RowIdSpecs, xm.RowIdSpecs);
                EXPECT_EQ(rm.Subscripts, xm.Subscripts);
            }
        }
    }

    // What the model kept is written again the same way.
    read.ServerVersion = 5;
    TCacheClass again;
    TXmlLog ignored;
    ASSERT_TRUE(Read(Write(read), again, ignored));
    EXPECT_EQ(Write(again), Write(read));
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
        if (k.written)
            EXPECT_NE(bytes.find(k.written), std::string::npos) << bytes;
        if (k.absent)
            EXPECT_EQ(bytes.find(k.absent), std::string::npos) << bytes;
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
