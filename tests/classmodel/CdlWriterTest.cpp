// CDL text: goldens of the class text at three server versions and of the member blocks as the
// clipboard takes them, then the writer's edge cases in one table, and the design that follows a
// class whose design still lives in the BLOB store.

#include "classmodel/CdlWriter.h"
#include "EveryKind.h"
#include "Fixtures.h"
#include "classmodel/ClassServer.h"
#include "classmodel/FormResource.h"
#include "platform/Errors.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// The two numbers are set separately because the writer looks at more than the major one: the case
// at 4.1 below lowers ServerVersionEx alone, and that suffices to drop the newer keywords.
void SetVersion(TCacheClass& c, int major, double versionEx) {
    c.ServerVersion = major;
    c.ServerVersionEx = versionEx;
}

// Ends each entry with CRLF, the last one too. An entry that holds several lines itself keeps its
// inner breaks.
std::string Text(const TStringList& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Looks for a piece anywhere, also inside a longer word or line. A text listed as absent therefore
// has to be missing everywhere in the output, not just as a line of its own.
bool Contains(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

// A method of the class with every field set.
TCacheMethod& FillMethodAll(TCacheClass& c) {
    TCacheMethod& m = c.AddMethod("Run");
    // The values are copied into the method the class already owns, and the reference returned is
    // to that one, so the writer gets a method that belongs to the class it is called on.
    CopyCacheMethod(FilledMethod("Run"), m);
    return m;
}

} // namespace

TEST(CdlGolden, TheClassTextAtThreeVersions) {
    const struct {
        int major;
        double versionEx;
        const char* golden;
    } cases[] = {
        {3, 3.2, "cdl/class_v3.cdl"},
        {4, 4.2, "cdl/class_v42.cdl"},
        {5, 5.0, "cdl/class_v5.cdl"},
    };
    // Each version starts from a newly filled class, so nothing done for one version can show in
    // the golden of the next.
    for (const auto& t : cases) {
        TCacheClass c;
        FillEveryKind(c);
        SetVersion(c, t.major, t.versionEx);
        std::string bytes;
        classmodel::TCDLCodec codec;
        ASSERT_TRUE(codec.Write(c, bytes)) << codec.ErrorText();
        ExpectGolden(t.golden, bytes);
        // The writer changes nothing in the model it reads.
        TCacheClass fresh;
        FillEveryKind(fresh);
        SetVersion(fresh, t.major, t.versionEx);
        // The cast narrows the comparison to the header fields; storages are compared on the next
        // line. Members such as methods and properties are not part of this check.
        EXPECT_EQ(static_cast<const TCacheClassHeader&>(c), static_cast<const TCacheClassHeader&>(fresh));
        EXPECT_EQ(c.Storages, fresh.Storages);
    }
}

TEST(CdlGolden, TheMemberBlocksAtLevelZero) {
    TCacheClass c;
    FillEveryKind(c);
    SetVersion(c, 5, 5.0);
    TStringList list;
    for (const TCacheMethod& m : c.Methods)
        c.MethodToCDL(0, m, list);
    // One parameter, property and query, but all methods. CdlRoundTripTest reads this golden and
    // expects a count of one for these three kinds, so writing more of them here means changing
    // that test too.
    c.ParameterToCDL(0, c.Parameters[0], list);
    c.PropertyToCDL(0, c.Properties[0], list);
    c.QueryToCDL(0, c.Queries[0], list);
    ExpectGolden("cdl/members_v5.cdl", Text(list));
}

// The writer's rules, each shown on a small model: the lines the block must hold, in order, and
// texts it must not hold.
TEST(CdlWriter, EdgeCases) {
    using Build = void (*)(TCacheClass&, TStringList&);
    const struct {
        const char* what;
        // A plain function pointer, so the lambdas can capture nothing. Each gets a new class
        // called User.C at version 5.0 and an empty list, and changes the version itself if the
        // case needs another.
        Build build;
        std::vector<std::string> lines; // consecutive lines of the output
        std::vector<std::string> absent;
    } cases[] = {
        {"a one-line description with a quote is a quoted literal",
         [](TCacheClass& c, TStringList& l) {
             TCacheParameter& p = c.AddParameter("P");
             // Each inner quote is doubled and the whole is put in quotes, so the literal ends in
             // three: two for the quote after hi and one that closes it.
             p.Description = "say \"hi\"";
             c.ParameterToCDL(0, p, l);
         },
         {"\tdescription = \"say \"\"hi\"\"\";"},
         {}},
        {"a two-line description is a bracketed block followed by an empty line",
         [](TCacheClass& c, TStringList& l) {
             TCacheParameter& p = c.AddParameter("P");
             p.Description = "one\r\ntwo";
             // Set only so that there is a line after the block: the expected run then proves that
             // the empty line comes between the closing bracket and the next field.
             p.Default = "5";
             c.ParameterToCDL(0, p, l);
         },
         {"\tdescription = ", "\t{", "\t\tone", "\t\ttwo", "\t}", "", "\tdefault = 5;"},
         {}},
        {"a method's code at level 1",
         [](TCacheClass& c, TStringList& l) {
             TCacheMethod& m = c.AddMethod("Run");
             // The colon goes directly before the line, and the blank after it is the code's own:
             // " s x=1" becomes ": s x=1". At level 1 the brackets have two tabs and the code
             // three.
             m.Code = {" s x=1", " q x"};
             c.MethodToCDL(1, m, l);
         },
         {"\t\tcode = ", "\t\t{", "\t\t\t: s x=1", "\t\t\t: q x", "\t\t}", "", "\t}"},
         {}},
        {"a method with empty code has the brackets only",
         [](TCacheClass& c, TStringList& l) { c.MethodToCDL(0, c.AddMethod("Empty"), l); },
         {"\tcode = ", "\t{", "\t}", "", "}"},
         {}},
        {"below 4.2 a method carries none of the newer keywords",
         [](TCacheClass& c, TStringList& l) {
             // Only ServerVersionEx is lowered; ServerVersion stays 5. The newer keywords must
             // still disappear, so it is the finer number that decides.
             c.ServerVersionEx = 4.1;
             c.MethodToCDL(0, FillMethodAll(c), l);
         },
         {"\treturntype = %Integer;", "\tclassmethod;"},
         {"generateafter", "notforproperty", "soapbindingstyle", "webmethod", "publiclist", "serveronly",
          "language", "clientname", "procedureblock"}},
        {"from 4.2 a method carries them",
         [](TCacheClass& c, TStringList& l) { c.MethodToCDL(0, FillMethodAll(c), l); },
         {"\tgenerateafter = Other;", "\tnotforproperty;", "\tnotinheritable;", "\tsqlname = Run;",
          "\tplaceafter = Before;", "\tabstract;", "\tsoapbindingstyle = rpc;", "\tsoapbodyuse = encoded;",
          "\tsoapnamespace = urn:x;", "\twebmethod;", "\tpubliclist = MApplication;", "\tserveronly;",
          "\tlanguage = basic;", "\tclientname = RunIt;", "\tprocedureblock = 1;"},
         {}},
        {"below 4.2 the class has none of the newer lines",
         [](TCacheClass& c, TStringList& l) {
             FillEveryKind(c);
             // Set after FillEveryKind, so that no value from the fixture can replace the version
             // under test.
             c.ServerVersion = 4;
             c.ServerVersionEx = 4.1;
             c.ExportCDL(l);
         },
         {"\tpersistent = Default;", "\tdatatype = 0;"},
         {"classtype", "\tlanguage", "clientdatatype", "odbctype", "sqlroutineprefix", "viewquery",
          "\tprocedureblock"}},
        {"a parameter without a constraint writes none",
         [](TCacheClass& c, TStringList& l) { c.ParameterToCDL(0, c.AddParameter("P"), l); },
         {"", "parameter P", "{", "\tnot final;", "}"},
         {"constraint", "flags"}},
        {"a parameter with a constraint and flags",
         [](TCacheClass& c, TStringList& l) {
             TCacheParameter& p = c.AddParameter("P");
             p.Constraint = "1,5";
             // The expected line is "flags= ENUM;" with no blank before the equals sign, unlike
             // the other fields. The constraint is in quotes and the flags are not.
             p.Flags = "ENUM";
             c.ParameterToCDL(0, p, l);
         },
         {"\tflags= ENUM;", "\tconstraint = \"1,5\";"},
         {}},
        {"an SQL storage with maps is a storage block with an sql block",
         [](TCacheClass& c, TStringList& l) {
             TStorageDefinition& s = c.AddStorage("S");
             s.Type = "%CacheSQLStorage";
             s.AddSQLMap().Name = "M";
             // Added to show that it is left out: once an SQL storage has maps, the sql block is
             // written and no data block.
             s.DataDefinitions.Add().Name = "D";
             c.ExportCDL(l);
         },
         {"\tstorage S", "\t{", "\t\ttype = %CacheSQLStorage;", "", "\t\tsql", "\t\t{", "", "\t\t\tmap M"},
         {"data D"}},
        {"an SQL storage without maps is a plain storage block",
         [](TCacheClass& c, TStringList& l) {
             TStorageDefinition& s = c.AddStorage("S");
             s.Type = "%Library.CacheSQLStorage";
             // A binding without maps is not enough for an sql block, so the data definition is
             // written this time. It was given only a name, yet its structure appears as listnode
             // and its empty value as "value = ;".
             s.EnsureSQLBinding();
             s.DataDefinitions.Add().Name = "D";
             c.ExportCDL(l);
         },
         {"", "\t\tdata D", "\t\t{", "\t\t\tstructure = listnode;", "\t\t\tvalue = ;"},
         {"\t\tsql"}},
        {"a storage of a type the writer does not know is still written",
         [](TCacheClass& c, TStringList& l) {
             TStorageDefinition& s = c.AddStorage("Custom");
             s.Type = "User.MyStorage";
             s.DataLocation = "^Custom";
             c.ExportCDL(l);
         },
         {"\tstorage Custom", "\t{", "\t\ttype = User.MyStorage;", "\t\tdatalocation = ^Custom;", "\t}"},
         {}},
        {"a design kept in DesignDefinition travels in its method, with no resource block",
         [](TCacheClass& c, TStringList& l) {
             c.HasDesign = true;
             c.Design = "garbage that is no design";
             c.AddMethod("DesignDefinition").Code = {" ;object DesignForm: TDesignForm", " ;end"};
             c.ExportCDL(l);
         },
         {"\tmethod DesignDefinition()"},
         {"Tarvel Form Resource"}},
        {"an old-style design in form text follows the class",
         [](TCacheClass& c, TStringList& l) {
             c.FullyLoaded = true;
             c.HasDesign = true;
             // The lines of the form go into the text without any indent, between a begin and an
             // end line that both carry the class name in braces. The block starts right after the
             // bracket that closes the class.
             c.Design = "object Form1: TForm1\r\n  Left = 10\r\nend\r\n";
             c.ExportCDL(l);
         },
         {"}", "/******** Tarvel Form Resource Begin: {User.C} **********\\", "object Form1: TForm1",
          "  Left = 10", "end", "/******** Tarvel Form Resource End: {User.C} **********/"},
         {}},
        {"a relationship has its cardinality and inverse",
         [](TCacheClass& c, TStringList& l) {
             TCacheProperty& p = c.AddProperty("Owner");
             // Cardinality and inverse were left empty and are still written, as "cardinality = ;"
             // and "inverse = ;", directly after the type.
             p.Relationship = true;
             p.Type = "User.P";
             p.Private = true;
             c.PropertyToCDL(0, p, l);
         },
         {"relationship Owner", "{", "\ttype = User.P;", "\tcardinality = ;", "\tinverse = ;"},
         {}},
        {"a list property with parameters, private, read-only",
         [](TCacheClass& c, TStringList& l) {
             TCacheProperty& p = c.AddProperty("Items");
             p.Collection = ckList;
             p.Type = "%String";
             // The parameters go into brackets behind the type, each value in quotes with its
             // inner quotes doubled: PATTERN=1"A" becomes PATTERN="1""A""".
             p.Parameters = {"MAXLEN=5", "PATTERN=1\"A\""};
             p.Private = true;
             p.ReadOnly = true;
             p.SqlListType = "LIST";
             // Set although the list type is LIST, to show that the delimiter then stays out of
             // the text.
             p.SqlListDelimiter = ",";
             c.PropertyToCDL(0, p, l);
         },
         {"list attribute Items", "{", "\ttype = %String(MAXLEN=\"5\",PATTERN=\"1\"\"A\"\"\");"},
         {"sqllistdelimiter"}},
    };
    for (const auto& t : cases) {
        TCacheClass c;
        c.SetClassName("User.C");
        SetVersion(c, 5, 5.0);
        TStringList list;
        // An exception counts as a failure of its case only; the cases after it still run.
        try {
            t.build(c, list);
        } catch (const std::exception& e) {
            ADD_FAILURE() << t.what << ": " << e.what();
            continue;
        }
        // Multi-line entries count as their lines.
        TStringList lines = SplitLines(Text(list));
        // Looks for the expected lines as one unbroken run. A line missing, in another order or
        // with something in between fails the case, while lines before and after the run are
        // ignored.
        auto it = std::search(lines.begin(), lines.end(), t.lines.begin(), t.lines.end());
        EXPECT_NE(it, lines.end()) << t.what << "\n" << Text(list);
        for (const std::string& piece : t.absent)
            EXPECT_FALSE(Contains(Text(list), piece)) << t.what << ": " << piece;
    }
}

TEST(CdlWriter, AStoredFormIsConvertedAndAStreamThatIsNeitherIsRefused) {
    // The converter has three answers, one for each case below: text for a stored form, nullopt
    // for bytes that are no stored form, and an exception for a stored form that is damaged.
    classmodel::SetFormResourceToText([](std::string_view bytes) -> std::optional<std::string> {
        if (!bytes.starts_with("BIN"))
            return std::nullopt;
        if (bytes == "BIN damaged")
            throw ETarvelUserError("Form data ends too early at byte 9");
        return std::string("object Converted: TForm\r\nend\r\n");
    });
    const struct {
        const char* design;
        const char* error; // empty when the export succeeds
    } cases[] = {
        {"BIN form", ""},
        {"\x01\x02 no form at all",
         "The design of class 'User.C' is neither form text nor a stored form and cannot "
         "be written."},
        {"BIN damaged", "The design of class 'User.C' cannot be read: Form data ends too early at byte 9"},
    };
    for (const auto& t : cases) {
        TCacheClass c;
        c.SetClassName("User.C");
        c.FullyLoaded = true;
        c.HasDesign = true;
        c.Design = t.design;
        // The entry already in the list shows whether a failed export left something behind:
        // afterwards the list must hold "kept" and nothing else.
        TStringList list{"kept"};
        try {
            c.ExportCDL(list);
            // Reached only when the export did not throw. For a case that expects an error the
            // text is not empty, so a missing exception fails here.
            EXPECT_EQ(std::string(t.error), "") << t.design;
            EXPECT_NE(std::find(list.begin(), list.end(), "object Converted: TForm"), list.end());
        } catch (const ETarvelUserError& e) {
            // For damaged data the converter's own message follows the class name after a colon,
            // so the user learns both which class and why.
            EXPECT_EQ(std::string(e.what()), t.error);
            EXPECT_EQ(list, TStringList{"kept"}) << "nothing goes into the text";
        }
        // The codec answers the same failure as a text.
        std::string bytes = "untouched";
        classmodel::TCDLCodec codec;
        // Unlike ExportCDL, Write does not let the exception out: it answers false and keeps the
        // message in ErrorText, which is empty after a success. On failure the caller's string
        // must keep its old content.
        EXPECT_EQ(codec.Write(c, bytes), *t.error == '\0') << t.design;
        EXPECT_EQ(codec.ErrorText(), t.error);
        if (*t.error) {
            EXPECT_EQ(bytes, "untouched");
        }
    }
    // The converter stays set beyond this test unless it is removed. The checks above are all
    // EXPECT, since an ASSERT would return before this line.
    classmodel::SetFormResourceToText({});
}

TEST(CdlWriter, AModelWithAServerAsksTheVersionsAndOneWithoutWritesWithItsOwn) {
    ScriptedRequests s;
    // The only answer prepared. The version has to be taken out of this sentence, and 4.2 is just
    // high enough for the classtype line.
    s.Answer("$$GetVersion^%apiOBJ()", "Cache Objects Version 4.2 Build 1");
    TCacheClass c;
    c.SetClassName("User.C");
    c.FullyLoaded = true;
    c.Persistent = true;
    TStringList asked;
    // The class carries no version of its own here, so the line found below can only come from the
    // version the server gave.
    classmodel::TClassServer(s, c).ExportCDL(asked);
    EXPECT_NE(std::find(asked.begin(), asked.end(), "\tclasstype = persistent;"), asked.end());
    // With the class fully loaded, one request is expected in the whole export: the version is
    // asked for once and nothing else is fetched.
    EXPECT_EQ(s.sent, std::vector<std::string>{"get $$GetVersion^%apiOBJ()"});

    TCacheClass own;
    own.SetClassName("User.C");
    own.FullyLoaded = true;
    own.Persistent = true;
    TStringList carried;
    // No version was set, and the writer treats the default as older than 4.2: the classtype line
    // is missing although Persistent is true.
    own.ExportCDL(carried);
    EXPECT_EQ(std::find(carried.begin(), carried.end(), "\tclasstype = persistent;"), carried.end());
}
