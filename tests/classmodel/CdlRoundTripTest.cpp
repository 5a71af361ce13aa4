// The CDL reader reads back what the writer writes: for the fixture of every kind, for models made
// at random over every field the writer writes, and for a class whose design follows it as a form
// block, at server versions 3, 4.2 and 5, the model read equals the model written in the form
// CdlCanonical.h gives, and no warning is raised. The same for the member blocks the clipboard
// holds, read into a class through ParseInto.

#include "CdlCanonical.h"
#include "EveryKind.h"
#include "Fixtures.h"
#include "classmodel/CdlReader.h"
#include "classmodel/CdlWriter.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <random>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// The reader is given major alone, while the writer sees both numbers through ServerVersion and
// ServerVersionEx. CdlCanonical takes both as well, so the expected model is worked out for the
// same server as the text.
struct TVersion {
    int major;
    double versionEx;
};
// CdlWriterTest shows keywords that are missing at 4.1 and present from 4.2 on. 3.2 therefore lies
// below that border, 4.2 exactly on it and 5.0 above it; keep one version on each side when
// changing this list.
const TVersion Versions[] = {{3, 3.2}, {4, 4.2}, {5, 5.0}};

// ---- Models at random -------------------------------------------------------------------------
// The values stay inside what the text can carry: one-line values without line breaks and without
// an unclosed "/*" (the scanner would read the rest of the text as a comment), texts of several
// lines whose lines have no blanks at either end (the reader trims them), parameter lines of the
// form NAME=value, balanced formal specs, and a value of a plain text field that is not itself one
// quoted literal (read as the text between the quotes, as a string token would be).

class TGenerator {
public:
    // The same seed gives the same sequence of draws, so a failure reported with its seed can be
    // run again. This holds for one standard library: the values of uniform_int_distribution are
    // not fixed by the C++ standard, so another library may build a different model from the same
    // seed.
    explicit TGenerator(unsigned seed) : rng_(seed) {}

    bool Coin() { return Pick(2) == 0; }
    // Gives 0 to n - 1, both ends included. n must be at least 1: with 0 the subtraction wraps to
    // the largest size_t, and the result would index far outside a pool.
    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
    // N is deduced from the array, so a string added to a pool takes part without any count to
    // adjust. It also shifts what the existing seeds produce.
    template <std::size_t N> std::string From(const char* const (&pool)[N]) { return pool[Pick(N)]; }

    // A one-line value of a field the writer writes as it is.
    std::string Plain() {
        // Most values carry something the scanner could stumble on in a field written without
        // quotes: ";" that elsewhere ends a statement, "//" inside a URL, a closed comment, single
        // quotes, blanks at either end, bytes above 0x7F. The last value contains quotes but is
        // not one quoted literal as a whole, so it stays within the limits above.
        static const char* const pool[] = {"",
                                           "abc",
                                           "two words",
                                           "http://tempuri.org/x",
                                           "urn:a:b",
                                           "{Owner}'=\"\"",
                                           "x;y",
                                           "a,b,c",
                                           "it's",
                                           "$$$Macro",
                                           "^Glob(\"x\",1)",
                                           "50%",
                                           "#tag",
                                           "a = b",
                                           "(1)",
                                           "[x]",
                                           "-1",
                                           "trailing ",
                                           " leading",
                                           "a /* note */ b",
                                           "a // b",
                                           "\xC8\xEC\xFF",
                                           "say \"hi\""};
        return From(pool);
    }
    std::string NonEmptyPlain() {
        std::string v;
        while (v.empty())
            v = Plain();
        return v;
    }
    std::string Name() {
        // "type", "list", "data" and "not" are also words of the CDL text itself, as in "type =
        // ...", "list attribute" and "not final". Drawing them as names makes the reader tell a
        // name from a keyword by its place.
        static const char* const pool[] = {"Name", "Total2", "%OnNew", "type", "list", "data", "not", "A1b"};
        return From(pool);
    }
    std::string Type() {
        static const char* const pool[] = {"",       "%String",    "%Library.Integer", "User.Person",
                                           "Person", "Pkg.Sub.Cls"};
        return From(pool);
    }
    // A description: one line or several, with quotes and braces in it.
    std::string Description() {
        static const char* const lines[] = {"A \"quoted\" word",
                                            "{braces} and [brackets]",
                                            "x;y",
                                            ": a colon first",
                                            "it's",
                                            "\xC0\xC1\xC2",
                                            "a // b"};
        // A draw of 0 gives no description and 1 a single line without a line break; 2 and 3 both
        // fall to the default, so half of all descriptions have several lines. The writer uses a
        // quoted literal for the one-line form and a bracketed block for the other, so both forms
        // need to occur.
        switch (Pick(4)) {
        case 0:
            return {};
        case 1:
            return From(lines);
        default: {
            std::string text;
            const std::size_t n = 2 + Pick(3);
            // Makes 2 to 4 lines, each ended by CRLF, the last one too. Only the second line can
            // be empty, and the coin is tossed for that line alone because && stops at i == 1 when
            // it is false. With n = 2 and an empty second line the text ends in two line breaks.
            for (std::size_t i = 0; i < n; ++i)
                text += (i == 1 && Coin() ? std::string() : From(lines)) + "\r\n";
            return text;
        }
        }
    }
    TStringList CodeLines() {
        // Unlike description lines, code lines may have blanks or a tab at the ends, and these
        // have to survive. " }" looks like the end of a block and ":colon" starts with the same
        // mark the writer puts before each code line.
        static const char* const pool[] = {
            " s x=1",         "  q x ", " w \"{\",!", " i x'=1 q",    "Label ; note", "",
            " /* a */ s y=2", " }",     " // note",   "\t s z=\"'\"", ":colon"};
        TStringList lines;
        const std::size_t n = 1 + Pick(4);
        for (std::size_t i = 0; i < n; ++i)
            lines.push_back(From(pool));
        // Code never ends in an empty line, though empty lines before the last one still occur. If
        // the only line drawn is "", the result is {" q"}, so a list holding nothing but one empty
        // line does not arise either.
        if (lines.back().empty())
            lines.back() = " q";
        return lines;
    }
    // For the fields that keep code as one string instead of a list of lines. Half of the draws
    // are empty.
    std::string Code() { return Coin() ? std::string() : JoinLines(CodeLines()); }
    TStringList Parameters() {
        static const char* const values[] = {"50", "", "1\"A\".E", "a,b", "x=y", "(1)", "/*", "it's"};
        static const char* const names[] = {"MAXLEN", "PATTERN", "ROWSPEC", "X1"};
        TStringList lines;
        // Gives 0 to 2 lines. The names are drawn independently, so the same name can come twice
        // with different values.
        const std::size_t n = Pick(3);
        for (std::size_t i = 0; i < n; ++i)
            lines.push_back(From(names) + "=" + From(values));
        return lines;
    }
    std::string FormalSpec() {
        // The ")" inside a quoted default must not be taken for the end of the argument list, and
        // the single quote must not open a literal of its own. Outside the quotes the brackets
        // balance.
        static const char* const pool[] = {"", "a:%String", "a:%String,b:%Integer=1", "x:%String=\")\"",
                                           "p:%String=\"it's\""};
        return From(pool);
    }

    // Expects an empty class, as it adds members to whatever is there. Fields are drawn without
    // regard to one another, so combinations arise that the text does not carry in full; the
    // comparison is therefore made with the form CdlCanonical gives and not with this model
    // itself. A draw inserted anywhere changes all values drawn after it for the same seed.
    void Fill(TCacheClass& c, int n) {
        c.SetClassName("User.Gen" + std::to_string(n));
        c.Description = Description();
        c.Super = Coin() ? "%Library.Persistent" : "A.B,C.D";
        c.IncludeCode = Plain();
        c.IncludeGenerator = Plain();
        c.CompileAfter = Plain();
        c.Abstract = Coin();
        c.Final = Coin();
        c.System = Coin();
        c.DdlAllowed = Coin();
        c.SqlRowIdPrivate = Coin();
        c.SqlCategory = "INTEGER";
        c.SqlRowIdName = Plain();
        c.SqlTableName = Plain();
        c.Owner = Plain();
        c.Hidden = Coin();
        c.Language = Plain();
        c.ClientDataType = Plain();
        c.OdbcType = Plain();
        c.SqlRoutinePrefix = Plain();
        c.ViewQuery = Code();
        c.ProcedureBlock = Coin();
        // One kind at most: the server keeps one class type.
        switch (Pick(5)) {
        case 0:
            c.Persistent = true;
            break;
        case 1:
            c.Serial = true;
            break;
        case 2:
            c.Datatype = true;
            break;
        case 3:
            c.View = true;
            break;
        // A draw of 4 sets none of the four flags, so a class without a kind is covered too.
        default:
            break;
        }
        // The storages added further down are called S0 and S1, so a strategy drawn here never
        // names one of them.
        static const char* const strategies[] = {"", "Default", "Custom"};
        c.StorageStrategy = From(strategies);

        // Adds 0 to 3 properties. The count is drawn once, in the head of the loop; a Pick in the
        // condition would draw a new limit on each pass and use up further values.
        for (std::size_t i = 0, n = Pick(4); i < n; ++i) {
            // Half of the names come without a number, so two properties of one class can share a
            // name. The members from parameters onward get a letter and their index, such as
            // NameP0 and NameP1, and are distinct within their list.
            TCacheProperty& p = c.AddProperty(Coin() ? Name() : Name() + std::to_string(i));
            // One property in four is a relationship. Cardinality and Inverse are filled in either
            // case, so they also occur on plain attributes.
            p.Relationship = Pick(4) == 0;
            p.Collection = static_cast<std::uint8_t>(Pick(5));
            p.Type = Type();
            p.Cardinality = Plain();
            p.Inverse = Plain();
            p.InitialExpression = Plain();
            p.Private = Coin();
            p.Calculated = Coin();
            p.Required = Coin();
            p.Final = Coin();
            p.MultiDimensional = Coin();
            p.Transient = Coin();
            p.Parameters = Parameters();
            p.Description = Description();
            p.SqlCollation = Plain();
            p.SqlColumnNumber = Plain();
            p.SqlComputeCode = Code();
            p.SqlComputeOnChange = Plain();
            p.SqlComputed = Coin();
            p.SqlFieldName = Plain();
            // Type and delimiter are drawn separately. CdlWriterTest shows a delimiter left out of
            // the text when the list type is LIST, so pairs of which only one half is written can
            // come up here.
            p.SqlListType = Coin() ? "delimited" : Plain();
            p.SqlListDelimiter = Coin() ? std::string(",") : Plain();
            p.ReadOnly = Coin();
            p.ClientName = Plain();
            p.SequenceNumber = 3;
        }
        // Mode and code are drawn apart: "expression" can come with four lines and "code" with
        // none. The empty string stands for a method whose mode was not set.
        static const char* const modes[] = {"code", "generator", "call", "expression", "objectgenerator", ""};
        for (std::size_t i = 0, n = Pick(4); i < n; ++i) {
            TCacheMethod& m = c.AddMethod(Coin() ? Name() : Name() + "M" + std::to_string(i));
            m.Description = Description();
            // Type() can itself give "", so the return type is empty in 7 of 12 draws: one half
            // from the coin, and one sixth of the other half.
            m.ReturnType = Coin() ? std::string() : Type();
            m.FormalSpec = FormalSpec();
            m.CodeMode = From(modes);
            m.Code = Coin() ? TStringList{} : CodeLines();
            m.Private = Coin();
            m.Final = Coin();
            // This flag and ClassMethod are drawn separately, which gives all four combinations;
            // WebMethodItem and WebMethod below are treated the same way.
            m.ClassMethodItem = Coin();
            m.ClassMethod = Coin();
            m.SqlProc = Coin();
            m.GenerateAfter = Plain();
            m.NotForProperty = Coin();
            m.NotInheritable = Coin();
            m.SqlName = Plain();
            m.PlaceAfter = Plain();
            m.Language = Plain();
            m.ClientName = Plain();
            m.WebMethodItem = Coin();
            m.WebMethod = Coin();
            m.PublicList = Plain();
            m.Abstract = Coin();
            m.ProcedureBlock = Coin();
            m.ServerOnly = Coin();
            m.SoapBindingStyle = Plain();
            m.SoapBodyUse = Plain();
            m.SoapNameSpace = Plain();
        }
        for (std::size_t i = 0, n = Pick(3); i < n; ++i) {
            TCacheParameter& a = c.AddParameter(Name() + "P" + std::to_string(i));
            a.Default = Plain();
            a.Final = Coin();
            a.Description = Description();
            a.Type = Plain();
            a.Flags = Plain();
            // The writer puts a constraint in quotes, so a quote inside it has to be escaped and a
            // semicolon must not end the line. An empty constraint gives no line at all.
            static const char* const constraints[] = {"", "1,5", "a\"b", "x;y"};
            a.Constraint = From(constraints);
        }
        for (std::size_t i = 0, n = Pick(3); i < n; ++i) {
            TCacheQuery& q = c.AddQuery(Name() + "Q" + std::to_string(i));
            q.Description = Description();
            q.Type = Coin() ? "%Library.SQLQuery" : "%Query";
            q.Parameters = Parameters();
            q.FormalSpec = FormalSpec();
            q.SqlProc = Coin();
            q.SqlQuery = Code();
            q.SqlView = Coin();
            q.SqlViewName = Plain();
            q.SqlName = Plain();
            q.Final = Coin();
        }
        for (std::size_t i = 0, n = Pick(3); i < n; ++i) {
            TCacheIndex& x = c.AddIndex(Name() + "X" + std::to_string(i));
            // Covers one attribute, one with a collation, and two of which the first has a
            // collation with an argument in brackets, where the comma after the bracket separates
            // attributes. The empty string is an index without attributes.
            static const char* const attributes[] = {"Name", "Name:EXACT", "Name:SQLUPPER(100),DOB", ""};
            x.Properties = From(attributes);
            x.Condition = Plain();
            x.Data = Plain();
            x.Description = Description();
            x.Extent = Coin();
            x.IdKey = Coin();
            x.PrimaryKey = Coin();
            x.Unique = Coin();
            x.SqlName = Plain();
            x.Type = Plain();
            x.Parameters = Parameters();
        }
        for (std::size_t i = 0, n = Pick(3); i < n; ++i) {
            TForeignKey& k = c.AddForeignKey(Name() + "K" + std::to_string(i));
            k.Description = Description();
            k.OnDelete = Plain();
            k.OnUpdate = Plain();
            k.Properties = Plain();
            // Class and key are drawn independently, so a key can occur without a class and a
            // class without a key. "Name Key" has a blank inside.
            static const char* const classes[] = {"", "User.Person", "%Library.Other"};
            static const char* const keys[] = {"", "IDKEY", "Name Key"};
            k.ReferencedClass = From(classes);
            k.ReferencedKey = From(keys);
            k.SqlName = Plain();
        }
        for (std::size_t i = 0, n = Pick(3); i < n; ++i) {
            TCacheTrigger& t = c.AddTrigger(Name() + "T" + std::to_string(i));
            t.Code = Code();
            t.Description = Description();
            t.Event = Plain();
            t.Order = Plain();
            t.Time = Plain();
            t.SqlName = Plain();
        }
        for (std::size_t i = 0, n = Pick(3); i < n; ++i)
            FillStorage(c.AddStorage("S" + std::to_string(i)));
    }

    void FillStorage(TStorageDefinition& s) {
        // Both spellings of the SQL storage type count as SQL storage for the writer. The last two
        // values are a type the writer does not know and no type at all.
        static const char* const types[] = {"%Library.CacheStorage", "%CacheSQLStorage",
                                            "%Library.CacheSQLStorage", "User.MyStorage", ""};
        s.Type = From(types);
        s.DataLocation = Plain();
        s.IndexLocation = Plain();
        s.IdLocation = Plain();
        s.DefaultData = Plain();
        s.Description = Description();
        // The only field here given a value that is itself one quoted literal, which the note on
        // top of the generator keeps out of the plain text fields. The other half of the draws
        // goes through Plain like its neighbours.
        s.State = Coin() ? std::string("\"quoted\"") : Plain();
        s.StreamLocation = Plain();
        s.SqlRowIdName = Plain();
        // Filled whatever the type is. For an SQL storage with maps the writer leaves the data
        // blocks out, so in such a model these definitions do not reach the text.
        for (std::size_t i = 0, n = Pick(3); i < n; ++i) {
            TStorageDataDefinition& d = s.DataDefinitions.Add();
            d.Name = "D" + std::to_string(i);
            d.Structure = Plain();
            d.Value = Plain();
            d.Attribute = Plain();
            d.Subscript = Plain();
            d.Location = Plain();
            for (std::size_t j = 0, m = Pick(3); j < m; ++j) {
                TStorageDataValueDefinition& v = d.Values.Add();
                v.Name = std::to_string(j + 1);
                v.Value = Plain();
            }
        }
        for (std::size_t i = 0, n = Pick(2); i < n; ++i) {
            TStorageIndexDefinition& x = s.IndexDefinitions.Add();
            x.Name = "I" + std::to_string(i);
            x.Location = Plain();
        }
        // Half of the storages stop here without an SQL binding. A new field outside the binding
        // belongs above this line, or it would be filled in only half of the models.
        if (Coin())
            return;
        // The binding does not depend on the type drawn above: a storage of type User.MyStorage
        // may hold maps, and an SQL storage may have none.
        TSQLDefinition& binding = s.EnsureSQLBinding();
        binding.Global = Plain();
        binding.IdExpression = Plain();
        binding.RowIdName = Plain();
        binding.TableNumber = Plain();
        binding.NodeStructure = Plain();
        // 0 to 2 maps. Zero matters, because an SQL storage whose binding has no maps is written
        // as a plain storage block.
        for (std::size_t i = 0, n = Pick(3); i < n; ++i) {
            TSQLMapDefinition& map = binding.Maps.Add();
            map.Name = "Map" + std::to_string(i);
            map.Global = Plain();
            map.Structure = Plain();
            map.PopulationPct = Plain();
            map.PopulationType = Plain();
            map.Type = Coin() ? "data" : "index";
            map.Condition = Plain();
            for (std::size_t j = 0, m = Pick(3); j < m; ++j) {
                TSQLMapDataDefinition& d = map.Data.Add();
                // Names can come out as "type0" or "data1", a keyword with a digit behind it. The
                // index keeps them distinct within one map.
                d.Name = Name() + std::to_string(j);
                d.Delimiter = Plain();
                d.Node = Plain();
                d.Piece = Plain();
                d.RetrievalCode = Code();
            }
            // At most one, as Pick(2) gives 0 or 1.
            for (std::size_t j = 0, m = Pick(2); j < m; ++j) {
                TSQLMapRowIdSpecDefinition& r = map.RowIdSpecs.Add();
                r.Name = std::to_string(j + 1);
                r.Expression = Plain();
                r.Field = Plain();
            }
            for (std::size_t j = 0, m = Pick(3); j < m; ++j) {
                TSQLMapSubscriptDefinition& sub = map.Subscripts.Add();
                sub.Name = std::to_string(j + 1);
                sub.AccessType = Plain();
                sub.Expression = Plain();
                sub.Delimiter = Plain();
                sub.StartValue = Plain();
                sub.StopExpression = Plain();
                sub.StopValue = Plain();
                sub.NextCode = Code();
                sub.NullMarker = Plain();
                // The deepest nesting in the text: storage, sql, map, subscript, invalid
                // condition. A block closed one level too early or too late would show up here as
                // a condition attached to the wrong parent.
                for (std::size_t k = 0, o = Pick(3); k < o; ++k) {
                    TSQLMapInvalidCondition& ic = sub.InvalidConditions.Add();
                    ic.Name = std::to_string(k + 1);
                    ic.Expression = Plain();
                }
            }
        }
    }

private:
    // Moves on with each draw, so a second Fill on the same generator gives another model. The
    // tests make a new generator for each seed to keep a seed tied to one model.
    std::mt19937 rng_;
};

// A class whose design lives in the older store follows the class as a form block.
void FillOldStyleDesign(TCacheClass& c) {
    c.SetClassName("User.OldForm");
    c.FullyLoaded = true;
    c.HasDesign = true;
    // The form text has its own nested "end" lines and a caption with braces, neither of which may
    // be taken for the end of the block or of the class.
    c.Design = "object Form1: TForm1\r\n  Left = 10\r\n  Caption = 'A {b}'\r\n  object B: TButton\r\n"
               "    OnClick = BClick\r\n  end\r\nend\r\n";
    // The method is the handler the button names. No method is called DesignDefinition, since
    // CdlWriterTest shows a design kept in such a method travelling there with no form block
    // behind the class.
    c.AddMethod("BClick").Code = {" q"};
}

// What one run of the reader leaves behind, held apart from the parser so that it can be checked
// after the parser is gone. shown counts the dialogs raised during the run.
struct TRead {
    std::vector<std::unique_ptr<TCacheClass>> classes;
    TStringList log;
    std::size_t shown = 0;
};

TRead ParseText(const std::string& text, int major) {
    // Not handed to the parser: it only has to be alive while Parse runs, and its count is read
    // before it goes out of scope.
    ScriptedDialogs dialogs;
    TRead r;
    classmodel::TCDLParser parser(text, major);
    // The parser keeps a pointer to this list, so r is declared first and outlives the parser.
    parser.Log = &r.log;
    parser.Parse();
    r.classes = std::move(parser.Classes);
    r.shown = dialogs.shown.size();
    return r;
}

// Writes a copy of the model at the given version, reads the bytes back and compares the result
// with the canonical form of the original. The ASSERT and FAIL macros leave only this function; a
// caller that wants to stop has to ask HasFailure itself.
void ExpectRoundTrip(const TCacheClass& model, const TVersion& v, const std::string& what) {
    SCOPED_TRACE(what + " at version " + std::to_string(v.versionEx));
    // The version has to be set on the class that is written, while the model is const and is used
    // again for the next version. Hence the copy, with name and HasDesign set by hand beside
    // Assign.
    TCacheClass written;
    written.SetClassName(model.Name);
    written.Assign(model);
    written.HasDesign = model.HasDesign;
    written.ServerVersion = v.major;
    written.ServerVersionEx = v.versionEx;
    std::string bytes;
    classmodel::TCDLCodec codec;
    ASSERT_TRUE(codec.Write(written, bytes)) << codec.ErrorText();
    TRead r;
    // Caught here and not left to the test framework, so that the report contains the text the
    // reader failed on.
    try {
        r = ParseText(bytes, v.major);
    } catch (const std::exception& e) {
        FAIL() << e.what() << "\n" << bytes;
    }
    // Has to be an ASSERT: the front() calls on the list of classes below need one element.
    ASSERT_EQ(r.classes.size(), 1u) << bytes;
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // log.
    EXPECT_TRUE(r.log.empty()) << r.log.front() << "\n" << bytes;
    EXPECT_EQ(r.shown, 0u);
    const auto want = CdlCanonical(model, v.major, v.versionEx);
    ExpectSameClass(*want, *r.classes.front());
    // HasFailure covers the whole test so far, not just this call. Once something has failed, each
    // later call in the same test prints its text as well.
    if (::testing::Test::HasFailure())
        ADD_FAILURE() << bytes;
}

} // namespace

TEST(CdlRoundTrip, TheFixtureOfEveryKind) {
    for (const TVersion& v : Versions) {
        TCacheClass c;
        FillEveryKind(c);
        ExpectRoundTrip(c, v, "every kind");
    }
}

TEST(CdlRoundTrip, ModelsAtRandomOverEveryWrittenField) {
    // 60 seeds at three versions make 180 round trips. One model serves all three versions, so a
    // difference between them comes from the version and not from the draws.
    for (unsigned seed = 1; seed <= 60; ++seed) {
        TGenerator g(seed);
        TCacheClass c;
        g.Fill(c, static_cast<int>(seed));
        for (const TVersion& v : Versions) {
            ExpectRoundTrip(c, v, "seed " + std::to_string(seed));
            // Stops at the first failing model; otherwise the failure would stick and each
            // remaining round trip would add its full text to the report.
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

TEST(CdlRoundTrip, ADesignInTheOlderStoreComesBackFromItsFormBlock) {
    for (const TVersion& v : Versions) {
        TCacheClass c;
        FillOldStyleDesign(c);
        ExpectRoundTrip(c, v, "old-style design");
    }
}

// The clipboard's member blocks at level 0, read into an empty class.
TEST(CdlRoundTrip, MemberBlocksThroughParseInto) {
    // Returns nothing, as the ASSERT macros inside need a function returning void; they end this
    // one call only. Seed 0 stands for the fixture.
    const auto readBack = [](const TCacheClass& c, int seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TStringList list;
        // Only these four kinds are written and compared. The indices, keys, triggers and storages
        // that Fill also makes play no part here.
        for (const TCacheMethod& m : c.Methods)
            c.MethodToCDL(0, m, list);
        for (const TCacheParameter& p : c.Parameters)
            c.ParameterToCDL(0, p, list);
        for (const TCacheProperty& p : c.Properties)
            c.PropertyToCDL(0, p, list);
        for (const TCacheQuery& q : c.Queries)
            c.QueryToCDL(0, q, list);
        std::string text;
        for (const std::string& line : list)
            text += line + "\r\n";
        ScriptedDialogs dialogs;
        TStringList log;
        // Gets only a name. The version is known to the parser through its second argument.
        TCacheClass target;
        target.SetClassName(c.Name);
        classmodel::TCDLParser parser(text, 5);
        parser.Log = &log;
        ASSERT_NO_THROW(parser.ParseInto(target)) << text;
        // The members must land in target; ParseInto is not to make a class of its own.
        EXPECT_TRUE(parser.Classes.empty());
        EXPECT_TRUE(log.empty()) << text;
        EXPECT_TRUE(dialogs.shown.empty());
        const auto want = CdlCanonical(c, 5, 5.0);
        ExpectSameList(want->Methods, target.Methods, "method");
        ExpectSameList(want->Parameters, target.Parameters, "parameter");
        ExpectSameList(want->Properties, target.Properties, "property");
        ExpectSameList(want->Queries, target.Queries, "query");
        if (::testing::Test::HasFailure())
            ADD_FAILURE() << text;
    };
    TCacheClass every;
    FillEveryKind(every);
    // The block writers are called on this class directly, without the copy ExpectRoundTrip makes,
    // so the version has to be set on the model itself.
    every.ServerVersion = 5;
    every.ServerVersionEx = 5.0;
    readBack(every, 0);
    // The condition also looks at the fixture's run above: if that failed, no seed is tried.
    for (int seed = 1; seed <= 30 && !::testing::Test::HasFailure(); ++seed) {
        TGenerator g(static_cast<unsigned>(seed));
        TCacheClass c;
        g.Fill(c, seed);
        c.ServerVersion = 5;
        c.ServerVersionEx = 5.0;
        readBack(c, seed);
    }
}

// The stored goldens are files as the program writes them: they read back to the fixture.
TEST(CdlRoundTrip, TheGoldenFilesReadBackToTheFixture) {
    // The same files CdlWriterTest holds the writer to. A round trip alone would still pass if
    // writer and reader changed in step; reading the stored files ties the reader to the fixed
    // form.
    const struct {
        const char* golden;
        TVersion version;
    } cases[] = {
        {"cdl/class_v3.cdl", {3, 3.2}}, {"cdl/class_v42.cdl", {4, 4.2}}, {"cdl/class_v5.cdl", {5, 5.0}}};
    TCacheClass every;
    FillEveryKind(every);
    for (const auto& c : cases) {
        const TRead r = ParseText(ReadText(GoldenPath(c.golden)), c.version.major);
        ASSERT_EQ(r.classes.size(), 1u) << c.golden;
        EXPECT_TRUE(r.log.empty()) << c.golden;
        ExpectSameClass(*CdlCanonical(every, c.version.major, c.version.versionEx), *r.classes.front());
    }
    // The file of member blocks holds all methods of the fixture but only its first parameter,
    // property and query. So the methods are compared as a list, and for the other kinds a count
    // of one and the first element are checked.
    TCacheClass members;
    members.SetClassName("User.Every");
    classmodel::TCDLParser parser(ReadText(GoldenPath("cdl/members_v5.cdl")), 5);
    parser.ParseInto(members);
    const auto want = CdlCanonical(every, 5, 5.0);
    ExpectSameList(want->Methods, members.Methods, "method");
    ASSERT_EQ(members.Parameters.Count(), 1);
    EXPECT_TRUE(members.Parameters[0] == want->Parameters[0]);
    ASSERT_EQ(members.Properties.Count(), 1);
    EXPECT_TRUE(members.Properties[0] == want->Properties[0]);
    ASSERT_EQ(members.Queries.Count(), 1);
    EXPECT_TRUE(members.Queries[0] == want->Queries[0]);
}
