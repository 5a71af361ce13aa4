// The CDL reader: a table of texts with what each must build or the error it must raise, then the
// warnings, the comment blocks, ParseInto, progress, the two text helpers and the file codec.

#include "classmodel/CdlReader.h"
#include "classmodel/CdlWriter.h"
#include "platform/Errors.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace fenrik;
using namespace fenrik::classmodel;
using fenrik::test::ScriptedDialogs;

namespace {

// Holds what one read leaves behind, so that a check can look at it after the parser is gone. A
// read that fails still gives a TRead, with the message in error.
struct TRead {
    std::vector<std::unique_ptr<TCacheClass>> classes;
    TStringList log;
    std::string error;

    // Uses at() so that a text that built no class throws std::out_of_range instead of touching
    // memory past the end; the table's loop catches that and reports it under the row's name.
    TCacheClass& C() { return *classes.at(0); }
};

// Runs one whole parse and turns ETarvelUserError into text. Any other exception type passes
// through to the test, so a row can expect only this kind of error.
TRead Read(const std::string& text, int major = 5) {
    TRead r;
    TCDLParser parser(text, major);
    // Error messages quote this name, so it must match the one ParseError builds its expected text
    // with.
    parser.FileName = "f.cdl";
    // The parser gets a pointer, not a copy: r.log must be alive for as long as Parse runs.
    parser.Log = &r.log;
    try {
        parser.Parse();
    } catch (const ETarvelUserError& e) {
        r.error = e.what();
    }
    // The move also runs after a caught error, so classes then holds whatever the parser had in
    // its list. Without it they would go away with the local parser.
    r.classes = std::move(parser.Classes);
    return r;
}

// A class of that body, one statement or block a line.
std::string Class(const std::string& body) {
    // The two lines before the body put its first line at row 3, which the expected error
    // positions count on. Calls can be joined to make a text of several blocks, all named User.C.
    return "class User.C\r\n{\r\n" + body + "}\r\n";
}

// Rows and columns count from 1 and a tab is one column. For a body of "\tmap M", the tab is
// column 1, map takes 2 to 4, the blank 5 and M 6, so the error that names M gives Row 3 Column 6.
std::string ParseError(const std::string& token, int row, int column) {
    return "Error while parsing \"f.cdl\" file!\r\nToken: '" + token + "' Row " + std::to_string(row) +
           " Column " + std::to_string(column);
}

} // namespace

// Each row goes through Read, then its error is compared, then its check runs on the classes
// built. A new case needs only a new row, and what it says must be enough to find it, since it is
// the label on the failures.
TEST(CdlReader, WhatEachTextBuilds) {
    using Check = std::function<void(TRead&)>;
    // The constructor gives the last two arguments defaults, so a row that must succeed at version
    // 5 stops after its check. A row for another version has to pass {} for the error first; a row
    // that expects an error passes {} for the check.
    struct TCase {
        TCase(const char* w, std::string t, Check c, std::string e = {}, int m = 5)
            : what(w), text(std::move(t)), check(std::move(c)), error(std::move(e)), major(m) {}
        // Not owned: it points at a string literal, which lives as long as the program.
        const char* what;
        std::string text;
        Check check;
        std::string error; // the error the read must end with; empty when it must succeed
        // The server's major version handed to the parser. It decides how class names are
        // normalised, among other things.
        int major;
    };
    const TCase cases[] = {
        {"an empty class block is a class without members", Class(""),
         [](TRead& r) {
             // An ASSERT inside a check leaves that lambda alone, not the test, so the loop still
             // goes on to the rows after it.
             ASSERT_EQ(r.classes.size(), 1u);
             EXPECT_EQ(r.C().Name, "User.C");
             EXPECT_TRUE(r.C().FullyLoaded);
             EXPECT_EQ(r.C().Properties.Count() + r.C().Methods.Count() + r.C().Storages.Count(), 0);
         }},
        {"an attribute with a type, normalised for the version",
         Class("\tattribute Name\r\n\t{\r\n\t\ttype = %String;\r\n\t}\r\n"),
         [](TRead& r) {
             const TCacheProperty& p = r.C().Properties[0];
             EXPECT_EQ(p.Name, "Name");
             EXPECT_EQ(p.Type, "%Library.String");
             EXPECT_EQ(p.Collection, ckNone);
         }},
        {"collection kinds come from the word before attribute",
         Class("\tlist attribute A\r\n\t{\r\n\t}\r\n\tarray attribute B\r\n\t{\r\n\t}\r\n"
               "\tbinarystream attribute C\r\n\t{\r\n\t}\r\n\tcharacterstream attribute D\r\n\t{\r\n\t}\r\n"),
         [](TRead& r) {
             // In the order of the four attributes in the text, so the index of a mismatch tells
             // which leading word was misread.
             const std::uint8_t want[] = {ckList, ckArray, ckBinaryStream, ckCharacterStream};
             ASSERT_EQ(r.C().Properties.Count(), 4);
             for (int i = 0; i < 4; ++i)
                 EXPECT_EQ(r.C().Properties[i].Collection, want[i]) << i;
         }},
        {"a relationship with cardinality and inverse",
         Class("\trelationship Owner\r\n\t{\r\n\t\ttype = User.P;\r\n\t\tcardinality = one;\r\n"
               "\t\tinverse = Things;\r\n\t}\r\n"),
         [](TRead& r) {
             const TCacheProperty& p = r.C().Properties[0];
             EXPECT_TRUE(p.Relationship);
             // The text gives no collection word, and being a relationship must not set a kind of
             // its own.
             EXPECT_EQ(p.Collection, ckNone);
             EXPECT_EQ(p.Cardinality, "one");
             EXPECT_EQ(p.Inverse, "Things");
         }},
        {"a flag statement sets 1, with not before it 0",
         Class("\tabstract;\r\n\tnot final;\r\n\tsystem;\r\n"),
         [](TRead& r) {
             EXPECT_TRUE(r.C().Abstract);
             EXPECT_FALSE(r.C().Final);
             EXPECT_TRUE(r.C().System);
         }},
        {"a quoted description with a doubled quote", Class("\tdescription = \"say \"\"hi\"\" now\";\r\n"),
         [](TRead& r) { EXPECT_EQ(r.C().Description, "say \"hi\" now\r\n"); }},
        {"a formal spec and braced code, a colon line kept to its last blank",
         Class("\tmethod Run(a:%String,b:%Integer=1)\r\n\t{\r\n\t\tcode = \r\n\t\t{\r\n\t\t\t: s x=1  \r\n"
               "\t\t\t:\r\n\t\t\t  q x\r\n\t\t}\r\n\r\n\t}\r\n"),
         [](TRead& r) {
             const TCacheMethod& m = r.C().Methods[0];
             EXPECT_EQ(m.FormalSpec, "a:%String,b:%Integer=1");
             EXPECT_EQ(m.CodeMode, "code");
             // Three rules in one body: a line with a colon keeps all that follows it, here a
             // leading blank and two trailing ones; a colon alone is an empty line; a line without
             // a colon is trimmed and gets one blank in front, so "  q x" becomes " q x".
             EXPECT_EQ(m.Code, (TStringList{" s x=1  ", "", " q x"}));
         }},
        {"an initial expression keeps its quotes",
         Class("\tattribute A\r\n\t{\r\n\t\tinitialexpression = \"\";\r\n\t}\r\n\tattribute B\r\n\t{\r\n"
               "\t\tinitialexpression = $lb(\"a;b\",'x');\r\n\t}\r\n"),
         [](TRead& r) {
             // The value is an expression, so its quotes are part of it: the empty string literal
             // stays two quote characters. A quoted description, by contrast, loses its outer
             // quotes.
             EXPECT_EQ(r.C().Properties[0].InitialExpression, "\"\"");
             // The semicolon within "a;b" must not end the statement; the one after the closing
             // parenthesis does.
             EXPECT_EQ(r.C().Properties[1].InitialExpression, "$lb(\"a;b\",'x')");
         }},
        {"index attributes with a collation",
         Class("\tindex NameIdx\r\n\t{\r\n\t\tattributes = Name:EXACT,DOB:SQLUPPER(10);\r\n\t}\r\n"),
         [](TRead& r) { EXPECT_EQ(r.C().Indices[0].Properties, "Name:EXACT,DOB:SQLUPPER(10)"); }},
        {"an unknown character in a class block", Class("\tabstract;\r\n\t#\r\n"), {}, ParseError("#", 4, 2)},
        {"a closing brace with no open block", Class("") + "}\r\n", {}, ParseError("}", 4, 1)},
        {"a statement end when no statement is open", Class("\t;\r\n\t;\r\n"), {}, ParseError(";", 4, 2)},
        {"a value with no end",
         Class("\tattribute A\r\n\t{\r\n\t\tinitialexpression = x\r\n\t}\r\n"),
         {},
         "Error while parsing \"f.cdl\" file!"},
        {"an integer attribute that is no number fails the read",
         Class("\tabstract = yes;\r\n"),
         {},
         "'yes' is not a valid integer value"},
        {"the same in a method gives 0", Class("\tmethod M()\r\n\t{\r\n\t\tabstract = yes;\r\n\t}\r\n"),
         [](TRead& r) { EXPECT_FALSE(r.C().Methods[0].Abstract); }},
        {"a subscript named 1, and the writer's one-line invalid condition",
         Class("\tstorage S\r\n\t{\r\n\t\ttype = %CacheSQLStorage;\r\n\t\tsql\r\n\t\t{\r\n\t\t\tmap "
               "M\r\n\t\t\t{\r\n"
               "\t\t\t\tsubscript 1\r\n\t\t\t\t{\r\n\t\t\t\t\texpression = {ID};\r\n"
               "\t\t\t\t\tinvalidcondition 1 = { expression = {L1}'=\"\"; }\r\n"
               "\t\t\t\t\tinvalidcondition 2 = { expression = x; // a; "
               "}\r\n\t\t\t\t}\r\n\t\t\t}\r\n\t\t}\r\n\t}\r\n"),
         [](TRead& r) {
             // The steps follow the nesting of the text: storage S, its sql block, map M, then the
             // subscript.
             const TSQLMapSubscriptDefinition& s =
                 r.C().Storages.GetItem(0).GetSQLBinding()->Maps.GetItem(0).Subscripts.GetItem(0);
             EXPECT_EQ(s.Name, "1");
             EXPECT_EQ(s.Expression, "{ID}");
             ASSERT_EQ(s.InvalidConditions.Count(), 2);
             EXPECT_EQ(s.InvalidConditions.GetItem(0).Name, "1");
             // The braces around L1 belong to the value and must not be taken for the end of the
             // one-line block.
             EXPECT_EQ(s.InvalidConditions.GetItem(0).Expression, "{L1}'=\"\"");
             // In the one-line form the value runs up to the last semicolon before the closing
             // brace. From "x; // a; }" that leaves "x; // a": the inner semicolon neither ends it
             // nor does // start a comment.
             EXPECT_EQ(s.InvalidConditions.GetItem(1).Expression, "x; // a");
             EXPECT_TRUE(r.log.empty());
         }},
        {"the class type from version 4.2, its value a keyword",
         Class("\tclasstype = datatype;\r\n") + Class("\tclasstype = view;\r\n") +
             Class("\tclasstype = serial;\r\n") + Class("\tclasstype = persistent;\r\n"),
         [](TRead& r) {
             // Four blocks with the same class name give four models; the reader does not merge
             // them or refuse the repeated name.
             ASSERT_EQ(r.classes.size(), 4u);
             EXPECT_TRUE(r.classes[0]->Datatype && !r.classes[0]->Persistent);
             EXPECT_TRUE(r.classes[1]->View);
             EXPECT_TRUE(r.classes[2]->Serial);
             EXPECT_TRUE(r.classes[3]->Persistent);
             // An unknown attribute would leave a line here, so an empty log shows that classtype
             // is accepted at major version 4.
             EXPECT_TRUE(r.log.empty());
         },
         {},
         4},
        {"what the writer writes besides the older keywords",
         Class("\tsqlroutineprefix = Ev;\r\n\tviewquery = \r\n\t{\r\n\t\t:SELECT 1\r\n\t}\r\n\r\n"
               "\tindex X\r\n\t{\r\n\t\tcondition = {Owner}'=\"\";\r\n\t}\r\n"
               "\tparameter P\r\n\t{\r\n\t\tflags= ENUM;\r\n\t\tconstraint = \"1,5\";\r\n\t}\r\n"
               "\tattribute A\r\n\t{\r\n\t\tsqlcomputeonchange = Name;\r\n\t\tsqlcollation = EXACT;\r\n"
               "\t\tReadOnly = 1;\r\n\t\tsoapnamespace = http://tempuri.org;\r\n\t}\r\n"),
         [](TRead& r) {
             TCacheClass& c = r.C();
             EXPECT_EQ(c.SqlRoutinePrefix, "Ev");
             // The colon that marks the line in the braces is dropped, and the text ends with CR
             // LF although it is a single line.
             EXPECT_EQ(c.ViewQuery, "SELECT 1\r\n");
             // A condition is kept as written, braces and quotes included, whereas the constraint
             // below loses its outer quotes.
             EXPECT_EQ(c.Indices[0].Condition, "{Owner}'=\"\"");
             // The text has no blank before the equals sign of flags, and it must read the same as
             // with one.
             EXPECT_EQ(c.Parameters[0].Flags, "ENUM");
             EXPECT_EQ(c.Parameters[0].Constraint, "1,5");
             const TCacheProperty& p = c.Properties[0];
             EXPECT_EQ(p.SqlComputeOnChange, "Name");
             EXPECT_EQ(p.SqlCollation, "EXACT");
             EXPECT_TRUE(p.ReadOnly);
             // Not a property attribute: a warning, and the read goes on.
             EXPECT_EQ(r.log, TStringList{"Unknown property attribute soapnamespace, skipped"});
         }},
        {"a value over two lines is joined with CR LF, and an empty one is empty",
         Class("\tattribute A\r\n\t{\r\n\t\ttype = %String;\r\n\t\tinitialexpression = "
               "$lb(1,\r\n\t\t\t2);\r\n\t}\r\n"
               "\tattribute B\r\n\t{\r\n\t\ttype = ;\r\n\t\tinverse = ;\r\n\t}\r\n"),
         [](TRead& r) {
             // The line break inside the value comes back as CR LF, and the tabs that start the
             // second line stay.
             EXPECT_EQ(r.C().Properties[0].InitialExpression, "$lb(1,\r\n\t\t\t2)");
             // An empty type must stay empty: normalising it must not make a package name out of
             // nothing.
             EXPECT_EQ(r.C().Properties[1].Type, "");
             EXPECT_EQ(r.C().Properties[1].Inverse, "");
         }},
        {"public and private",
         Class("\tattribute A\r\n\t{\r\n\t\tpublic;\r\n\t}\r\n\tattribute B\r\n\t{\r\n\t\tnot "
               "public;\r\n\t}\r\n"
               "\tattribute C\r\n\t{\r\n\t\tprivate;\r\n\t}\r\n"),
         [](TRead& r) {
             // The model keeps one flag, Private, and public is stored as its opposite: a bare
             // public gives false, "not public" gives true.
             EXPECT_FALSE(r.C().Properties[0].Private);
             EXPECT_TRUE(r.C().Properties[1].Private);
             EXPECT_TRUE(r.C().Properties[2].Private);
         }},
        {"persistent names the default strategy, or the one given; serial likewise",
         Class("\tserial;\r\n\tpersistent;\r\n") + Class("\tpersistent = Custom;\r\n") +
             Class("\tserial;\r\n"),
         [](TRead& r) {
             EXPECT_EQ(r.classes[0]->StorageStrategy, "Default");
             // The block says serial and then persistent. The later statement wins and clears the
             // flag the earlier one set, so the order of statements in the text matters.
             EXPECT_TRUE(r.classes[0]->Persistent && !r.classes[0]->Serial);
             EXPECT_EQ(r.classes[1]->StorageStrategy, "Custom");
             EXPECT_TRUE(r.classes[2]->Serial && !r.classes[2]->Persistent);
         }},
        {"procedureblock: any statement sets the class's, a method's follows its value",
         Class("\tnot procedureblock;\r\n\tmethod A()\r\n\t{\r\n\t\tprocedureblock = 1;\r\n\t}\r\n"
               "\tmethod B()\r\n\t{\r\n\t\tprocedureblock = 0;\r\n\t}\r\n"),
         [](TRead& r) {
             // The text says "not procedureblock", yet the class flag is set: for a class the
             // statement's presence counts, not its value. For methods 1 and 0 are told apart.
             EXPECT_TRUE(r.C().ProcedureBlock);
             EXPECT_TRUE(r.C().Methods[0].ProcedureBlock);
             EXPECT_FALSE(r.C().Methods[1].ProcedureBlock);
         }},
        {"a foreign key's referenced class and key",
         Class("\tforeign key A\r\n\t{\r\n\t\tkey = User.P[IDKEY];\r\n\t}\r\n"
               "\tforeign key B\r\n\t{\r\n\t\tkey = User.Q;\r\n\t}\r\n"),
         [](TRead& r) {
             // The key value is split at the bracket: "User.P[IDKEY]" gives class User.P and key
             // IDKEY. Without a bracket the whole value is the class and the key stays empty.
             EXPECT_EQ(r.C().ForeignKeys[0].ReferencedClass, "User.P");
             EXPECT_EQ(r.C().ForeignKeys[0].ReferencedKey, "IDKEY");
             EXPECT_EQ(r.C().ForeignKeys[1].ReferencedClass, "User.Q");
             EXPECT_EQ(r.C().ForeignKeys[1].ReferencedKey, "");
         }},
        {"a data value by number, and a storage description read as a description",
         Class("\tstorage Default\r\n\t{\r\n\t\tdescription = \"The \"\"d\"\"\";\r\n\t\tdata D\r\n\t\t{\r\n"
               "\t\t\tvalue = X;\r\n\t\t\tvalue (2) = Name;\r\n\t\t}\r\n\t}\r\n"),
         [](TRead& r) {
             const TStorageDefinition& s = r.C().Storages.GetItem(0);
             EXPECT_EQ(s.Description, "The \"d\"\r\n");
             // A storage carries the name of the class it belongs to, which the storage block
             // itself does not state.
             EXPECT_EQ(s.ClassName, "User.C");
             const TStorageDataDefinition& d = s.DataDefinitions.GetItem(0);
             // The text names no structure, so this is the default the reader fills in.
             EXPECT_EQ(d.Structure, "listnode");
             EXPECT_EQ(d.Value, "X");
             // "value = X" fills the data definition's own Value, while "value (2) = Name" adds an
             // entry named 2 to Values. The plain form must not add one too, hence a count of one.
             ASSERT_EQ(d.Values.Count(), 1);
             EXPECT_EQ(d.Values.GetItem(0).Name, "2");
             EXPECT_EQ(d.Values.GetItem(0).Value, "Name");
         }},
        {"a statement without a keyword is read under the enclosing one", Class("\tcolour = red;\r\n"),
         [](TRead& r) { EXPECT_EQ(r.log, TStringList{"Unknown class attribute class, skipped"}); }},
        {"the foreign key's warning ends with a full stop",
         Class("\tforeign key A\r\n\t{\r\n\t\tsqlproc = 1;\r\n\t}\r\n"),
         [](TRead& r) { EXPECT_EQ(r.log, TStringList{"Unknown foreign key attribute sqlproc, skipped."}); }},
        {"a hex number is passed over", Class("\t0x1F\r\n\tabstract;\r\n"),
         [](TRead& r) { EXPECT_TRUE(r.C().Abstract); }},
        {"a first identifier or string is no error of its own", "x \"s\" 12",
         [](TRead& r) { EXPECT_TRUE(r.classes.empty()); }},
        {"the method flags kept twice both hold the value",
         Class("\tmethod M()\r\n\t{\r\n\t\tclassmethod;\r\n\t\twebmethod;\r\n\t\tsqlproc;\r\n"
               "\t\treturntype = %Integer;\r\n\t}\r\n"),
         [](TRead& r) {
             const TCacheMethod& m = r.C().Methods[0];
             // One statement must set both fields of a pair. If one were left out, the model would
             // not match the canonical one of the round trip, where the two always agree.
             EXPECT_TRUE(m.ClassMethod && m.ClassMethodItem);
             EXPECT_TRUE(m.WebMethod && m.WebMethodItem);
             EXPECT_TRUE(m.SqlProc && m.SqlProcExt);
             // No statement sets this or ReturnKind directly: both are derived from the return
             // type, here %Integer.
             EXPECT_TRUE(m.HasReturnType);
             EXPECT_EQ(m.ReturnKind, tkInteger);
         }},
        {"names of keywords and numbers",
         Class(
             "\tattribute type\r\n\t{\r\n\t\ttype = %String(MAXLEN=\"5\",PATTERN=\"1\"\"A\"\"\");\r\n\t}\r\n"
             "\tlist attribute not\r\n\t{\r\n\t}\r\n"),
         [](TRead& r) {
             // The word after attribute is taken as the name even when it is a keyword, as with
             // type here and not below.
             EXPECT_EQ(r.C().Properties[0].Name, "type");
             // The parameters come from the parentheses after the type. Outer quotes go and
             // doubled ones become single: PATTERN="1""A""" is kept as PATTERN=1"A".
             EXPECT_EQ(r.C().Properties[0].Parameters, (TStringList{"MAXLEN=5", "PATTERN=1\"A\""}));
             EXPECT_EQ(r.C().Properties[1].Name, "not");
             EXPECT_EQ(r.C().Properties[1].Collection, ckList);
         }},
        {"a member before any storage is no CDL",
         Class("\tmap M\r\n\t{\r\n\t}\r\n"),
         {},
         ParseError("M", 3, 6)},
    };
    for (const auto& c : cases) {
        // Made anew for each row and before the read, so that the boxes counted at the end of the
        // loop belong to this row alone.
        ScriptedDialogs dialogs;
        TRead r = Read(c.text, c.major);
        EXPECT_EQ(r.error, c.error) << c.what;
        // After an error the classes may be half built, so the check is run on a completed read
        // only. An expected error that does not come has already failed the comparison above.
        if (c.check && r.error.empty()) {
            // Keeps an exception in one check, such as the one C() throws for an empty list, from
            // ending the test before the remaining rows have run.
            try {
                c.check(r);
            } catch (const std::exception& e) {
                ADD_FAILURE() << c.what << ": " << e.what();
            }
        }
        // Holds for rows with and without warnings: each line in the log must have had one box,
        // and no box may show without its line.
        EXPECT_EQ(dialogs.shown.size(), r.log.size()) << c.what;
    }
}

TEST(CdlReader, EachUnknownAttributeShowsItsBoxThenGoesToTheLog) {
    ScriptedDialogs dialogs;
    TStringList log;
    // One unknown statement at class level and one inside a method, to show that the wording
    // follows the block the statement stands in.
    TCDLParser parser(Class("\tcolour = red;\r\n\tmethod M()\r\n\t{\r\n\t\tsize = 1;\r\n\t}\r\n"), 5);
    parser.Log = &log;
    parser.Parse();
    // An ASSERT, as the lines below index into the list.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].type, TMsgDlgType::mtInformation);
    EXPECT_EQ(dialogs.shown[0].buttons, static_cast<unsigned>(mbOK));
    // The name in the message is method, not size: size is no keyword, so the statement is read
    // under the enclosing one. Where the attribute is a keyword, such as soapnamespace in the
    // table above, the message names it.
    EXPECT_EQ(dialogs.shown[1].text, "Unknown method attribute method, skipped");
    EXPECT_EQ(log, (TStringList{"Unknown class attribute class, skipped",
                                "Unknown method attribute method, skipped"}));

    // Without a log the boxes still show.
    ScriptedDialogs again;
    // Log is never set here, so the reader has to cope with having none.
    TCDLParser quiet(Class("\tcolour = red;\r\n"), 5);
    quiet.Parse();
    EXPECT_EQ(again.shown.size(), 1u);
}

TEST(CdlReader, FormAndReportBlocks) {
    // The order of the blocks matters: the form for User.Missing stands between the two classes,
    // where it could be mistaken for the design of either, and the report comes after User.D.
    const std::string text = Class("\tabstract;\r\n") +
                             "/******** Tarvel Form Resource Begin: {User.C} **********\\\r\n"
                             "object Form1: TForm1\r\n  Left = 10\r\nend\r\n"
                             "/******** Tarvel Form Resource End: {User.C} **********/\r\n"
                             "/******** Tarvel Form Resource Begin: {User.Missing} **********\\\r\n"
                             "object Other: TForm\r\nend\r\n"
                             "/******** Tarvel Form Resource End: {User.Missing} **********/\r\n"
                             "class User.D\r\n{\r\n}\r\n"
                             "/* Tarvel Report Resource Begin: {Sales}\r\n"
                             "  48656C\r\n  6C6F\r\nTarvel Report Resource End */\r\n";
    ScriptedDialogs dialogs;
    TRead r = Read(text);
    ASSERT_EQ(r.error, "");
    // The block for User.Missing must not create a class of that name.
    ASSERT_EQ(r.classes.size(), 2u);
    const TCacheClass& c = *r.classes[0];
    EXPECT_TRUE(c.HasDesign);
    // The marker lines are left out; the lines between them are the design, each ended with CR LF.
    EXPECT_EQ(c.Design, "object Form1: TForm1\r\n  Left = 10\r\nend\r\n") << "the indentation stays";
    const TCacheClass& d = *r.classes[1];
    EXPECT_FALSE(d.HasDesign) << "a design for a class not in the text is dropped";
    ASSERT_EQ(d.StreamItems.Count(), 1) << "a report goes to the class read last";
    // The item's name is the one in the braces with "TRVReport." put before it.
    EXPECT_EQ(d.StreamItems[0].Name, "TRVReport.Sales");
    // The hex digits are joined over the two indented lines, 48656C and 6C6F, and give the five
    // bytes of "Hello". Blanks and line ends between them do not count.
    EXPECT_EQ(d.StreamItems[0].Stream, "Hello");
    EXPECT_EQ(d.StreamItems[0].StartPos, 0);
    EXPECT_EQ(c.StreamItems.Count(), 0);
}

TEST(CdlReader, ADesignInTheClassMethodsIsRebuiltAfterTheRead) {
    TRead r =
        Read(Class("\tmethod DesignDefinition()\r\n\t{\r\n\t\tcode = \r\n\t\t{\r\n\t\t\t: ;object F: TF\r\n"
                   "\t\t\t: ;end\r\n\t\t}\r\n\r\n\t}\r\n"));
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.C().HasDesign);
    // The lines arrive as method code, " ;object F: TF" and " ;end". The blank and the semicolon
    // that make each a comment in the code are taken off, and the rest becomes the design.
    EXPECT_EQ(r.C().Design, "object F: TF\r\nend\r\n");
}

// The text has members with no class block around them, and they go into an object the caller owns
// and has already filled.
TEST(CdlReader, ParseIntoAddsMembersToTheClassItIsGiven) {
    TCacheClass target;
    target.SetClassName("User.T");
    target.AddMethod("Old");
    ScriptedDialogs dialogs;
    TCDLParser parser("\r\nmethod New(x)\r\n{\r\n\tcode = \r\n\t{\r\n\t\t: q x\r\n\t}\r\n\r\n}\r\n"
                      "\r\nparameter P\r\n{\r\n\tdefault = 5;\r\n}\r\n",
                      5);
    parser.ParseInto(target);
    // The target is not handed to the parser's own list, which owns what it holds.
    EXPECT_TRUE(parser.Classes.empty());
    ASSERT_EQ(target.Methods.Count(), 2);
    // Read members are added behind the existing ones, so Old keeps index 0.
    EXPECT_EQ(target.Methods[1].Name, "New");
    // The text names no class, so this name can only come from the target.
    EXPECT_EQ(target.Methods[1].ClassName, "User.T");
    EXPECT_EQ(target.Methods[1].Code, TStringList{" q x"});
    EXPECT_EQ(target.Parameters[0].Default, "5");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST(CdlReader, ProgressNamesTheClassBeingRead) {
    TCDLParser parser(Class("\tabstract;\r\n"), 5);
    std::vector<int> percents;
    // The message arrives with its %s still in place and the name beside it; putting them together
    // is left to the receiver. The callback runs inside Parse, so percents must outlive that call.
    parser.OnProgress = [&](TCDLParser&, const std::string& message, int progress, const std::string& name) {
        EXPECT_EQ(message, "Importing CDL definition for '%s' class...");
        EXPECT_EQ(name, "User.C");
        percents.push_back(progress);
    };
    // The percentage is the number of tokens read out of all seven, rounded to the nearest: 3 of 7
    // is 42.9 and gives 43, 4 of 7 is 57.1 and gives 57, and the end token gives 100.
    parser.Parse();
    // Tokens: class, User.C, {, abstract, ;, }, end; progress from the token after the class name.
    EXPECT_EQ(percents, (std::vector<int>{43, 57, 71, 86, 100}));
}

TEST(CdlReader, TextHelpers) {
    // A comma inside quotes does not separate parameters, so Q="a,b" stays one line, and an empty
    // quoted value leaves the name with its equals sign. No text gives no line at all, not an
    // empty one.
    const struct {
        const char* text;
        const char* want;
    } lists[] = {
        {"A=\"1\",B=\"x\"\"y\"", "A=1\r\nB=x\"y\r\n"},
        {"MAXLEN=50", "MAXLEN=50\r\n"},
        {"P=\"\",Q=\"a,b\"", "P=\r\nQ=a,b\r\n"},
        {"", ""},
    };
    for (const auto& l : lists)
        EXPECT_EQ(TCDLParser::SplitParameterList(l.text), l.want) << l.text;

    // Without colons each line is trimmed at both ends. With them, a colon line keeps the rest
    // untouched and gets no prefix, while other lines are trimmed and prefixed. A blank line stays
    // empty without the prefix, and an empty text gives nothing.
    const struct {
        const char* text;
        const char* prefix;
        bool colons;
        const char* want;
    } lines[] = {
        {"\t\t one \r\n\t\ttwo", "", false, "one\r\ntwo\r\n"},
        {"\t\t: s x=1 \r\n\t\tplain\r\n\t\t\r\n", " ", true, " s x=1 \r\n plain\r\n\r\n"},
        {"\t\t:\tq\r\n", "", true, "\tq\r\n"},
        {"", " ", true, ""},
    };
    for (const auto& l : lines)
        EXPECT_EQ(TCDLParser::NormalizeLines(l.text, l.prefix, l.colons), l.want) << l.text;
}

// The two failures come first and share codec and model with the success after them, so the test
// also shows that nothing of a failed read is carried over.
TEST(CdlCodec, ReadsOneClassIntoTheModelOrLeavesItAsItWas) {
    ScriptedDialogs dialogs;
    TCDLCodec codec;
    TCacheClass model;
    model.SetClassName("User.Before");
    model.AddProperty("Kept");
    EXPECT_FALSE(codec.Read(Class("\t#\r\n"), model));
    // The codec is given a text and no file, so the name in the message is empty.
    EXPECT_EQ(codec.ErrorText(), "Error while parsing \"\" file!\r\nToken: '#' Row 3 Column 2");
    // This text parses without error; it is refused for its number of classes alone.
    EXPECT_FALSE(codec.Read(Class("") + "class User.D\r\n{\r\n}\r\n", model));
    EXPECT_EQ(codec.ErrorText(), "The CDL text holds 2 classes where one was expected.");
    // Both failed reads must leave the model whole, its name as well as its members.
    EXPECT_EQ(model.Name, "User.Before");
    EXPECT_EQ(model.Properties.Count(), 1);

    ASSERT_TRUE(codec.Read(Class("\tattribute Name\r\n\t{\r\n\t\ttype = %String;\r\n\t}\r\n"), model))
        << codec.ErrorText();
    // A good read clears the message the previous one left.
    EXPECT_EQ(codec.ErrorText(), "");
    EXPECT_EQ(model.Name, "User.C");
    EXPECT_TRUE(model.FullyLoaded);
    // The read replaces the content and does not add to it: Kept is gone. ParseInto, in contrast,
    // adds to its target.
    ASSERT_EQ(model.Properties.Count(), 1);
    EXPECT_EQ(model.Properties[0].Name, "Name");
    EXPECT_EQ(model.Properties[0].ClassName, "User.C");
    EXPECT_EQ(model.Properties[0].Type, "%Library.String")
        << "a model that met no server reads the newest way";
}
