// The page rules without widgets: class names the class page accepts, the hierarchy, the method
// prototype, the override dialog's editors and values, and the property parameters' rows.

#include "classeditor/PageRules.h"
#include "ExplorerFixture.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Checks the page rules as plain functions on hand-built model objects, with no explorer, host or
// server. Most tests run a table of inputs and expected results, and the row's own text is added
// to the failure message. The rest build a small class list or property and compare the whole
// result, so order, duplicates and missing entries count as well as content. The editor and
// parameter tests go both ways: a stored value is turned into what is shown, and what is shown is
// turned back into what is stored.
TEST(IsValidClassName, LastPieceRule) {
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"User.%Ab1", true},
        {"9x.Abc", true}, // the package is not tested
        {"Abc", true},
        {"User." + std::string(127, 'a'), true},
        {"User.1ab", false},
        {"User.a_b", false},
        {"User.", false},
        {"", false},
        {"User." + std::string(128, 'a'), false},
        {"User.Ab%", false},
    };
    // The rows with 127 and 128 letters sit on either side of the length limit. A percent sign is
    // accepted as the first character after the dot but not at the end, and a digit is accepted
    // only after the first character.
    for (const auto& c : cases)
        EXPECT_EQ(IsValidClassName(c.name), c.valid) << c.name;
}

// The server's datatypes join both parts, once each, so a datatype never loaded still completes
// below the delimiter; a loaded one is not listed twice.
TEST(BuildTypeList, ServerDatatypesJoinBothPartsOnce) {
    TClassList classes;
    for (const auto& [name, datatype] : std::vector<std::pair<std::string, bool>>{
             {"User.Person", false}, {"%Library.String", true}, {"%Library.Persistent", false}}) {
        auto cls = std::make_unique<TCacheClass>();
        cls->SetClassName(name);
        cls->Datatype = datatype;
        // The list takes ownership of the class, so its name and datatype flag are set before the
        // move.
        classes.AddClassToModel(std::move(cls));
    }
    using L = std::vector<std::string>;
    // Above the delimiter stand the datatypes, Integer known only from the server and String from
    // both sources. Below it stand all loaded classes joined with the server's names. Each part is
    // sorted and holds String once.
    EXPECT_EQ(BuildTypeList(classes, {"%Library.Integer", "%Library.String"}, "--"),
              (L{"%Library.Integer", "%Library.String", "--", "%Library.Integer", "%Library.Persistent",
                 "%Library.String", "User.Person"}));
    EXPECT_EQ(BuildTypeList(classes, {}, "--"),
              (L{"%Library.String", "--", "%Library.Persistent", "%Library.String", "User.Person"}));
}

// Writes one line per node, indented two blanks for each level, so a single string comparison
// checks captions, order and depth together.
std::string Outline(const THierarchyNode& node, int depth = 0) {
    std::string out = std::string(static_cast<std::size_t>(depth) * 2, ' ') + node.Caption + "\n";
    for (const THierarchyNode& child : node.Children)
        out += Outline(child, depth + 1);
    return out;
}

TEST(BuildHierarchy, LoadedSubclassesOnThreeLevelsWithoutCycles) {
    TClassList classes;
    auto add = [&](const std::string& name, const std::string& super) {
        auto cls = std::make_unique<TCacheClass>();
        cls->SetClassName(name);
        cls->Super = super;
        classes.AddClassToModel(std::move(cls));
    };
    add("P.Base", "%Persistent");
    add("P.Left", "Base"); // a short name in the same package
    add("P.Right", "P.Base,%Library.Populate");
    add("P.Leaf", "P.Left");
    add("Q.Other", "Q.Thing");
    // A loop must not recurse for ever: Base derives from Leaf too.
    classes.At(0).Super = "P.Leaf";
    // With the changed Super the classes form the ring Base, Leaf, Left, Base. The outline still
    // ends at P.Leaf and does not list P.Base again below it. P.Right is found although P.Base is
    // just one of its two superclasses, and Q.Other is left out.
    EXPECT_EQ(Outline(BuildHierarchy(classes, "P.Base", 5.0)), "P.Base\n"
                                                               "  P.Left\n"
                                                               "    P.Leaf\n"
                                                               "  P.Right\n");
}

TEST(MethodPrototype, WithAndWithoutReturnType) {
    TCacheMethod m;
    m.Name = "Age";
    m.ClassName = "Sample.Person";
    m.FormalSpec = "x";
    m.ReturnType = "%Integer";
    EXPECT_EQ(MethodPrototype(m, 5), "%Integer Sample.Person.Age(x)");
    // With 3 in place of 5 the package is dropped from the class name.
    EXPECT_EQ(MethodPrototype(m, 3), "%Integer Person.Age(x)");
    // A return type of blanks counts as none, so the prototype starts with the class name and has
    // no leading blank.
    m.ReturnType = "  ";
    EXPECT_EQ(MethodPrototype(m, 5), "Sample.Person.Age(x)");
}

TEST(ParamTypeIndex, ByTypeFromVersion42) {
    const struct {
        const char* type;
        int index;
    } cases[] = {{"", 0},          {"STRING", 0},        {"TEXT", 1},
                 {"BOOLEAN", 2},   {"INTEGER", 3},       {"NUMBER", 4},
                 {"NAME", 0},      {"COSIDENTIFIER", 0}, {"SQLIDENTIFIER", 0},
                 {"CLASSNAME", 0}, {"COSEXPRESSION", 0}, {"EXPRESSION", 0},
                 {"COSCODE", 5},   {"CODE", 5},          {"SQL", 6},
                 {"boolean", 0},   {"OTHER", 0}};
    // Version 4.2 itself already uses the type, while 4.1 gives 0 for every row. Types are
    // compared with case, so "boolean" falls back to 0 just like the unknown "OTHER".
    for (const auto& c : cases) {
        TCacheParameter p;
        p.Type = c.type;
        EXPECT_EQ(ParamTypeIndex(p, 4.2), c.index) << c.type;
        EXPECT_EQ(ParamTypeIndex(p, 5.0), c.index) << c.type;
        EXPECT_EQ(ParamTypeIndex(p, 4.1), 0) << c.type;
    }
}

TEST(OverrideValues, EachEditorShowsAndGivesBack) {
    using E = TOverrideEditor;
    const struct {
        E kind;
        const char* constraint;
        const char* stored;
        const char* shown;
        int item;
        const char* back;
    } cases[] = {
        {E::Enum, "EXPLICIT,CHOICE,SUBSTITUTIoNGROUP", "CHOICE", "CHOICE", 2, "CHOICE"},
        {E::Enum, "EXPLICIT,CHOICE,SUBSTITUTIoNGROUP", "NOPE", "", -1, ""},
        {E::Boolean, "", "0", "false", 1, "0"},
        {E::Boolean, "", "1", "true", 0, "1"},
        {E::Boolean, "", "true", "true", 0, "1"},
        {E::Integer, "", "abc", "0", -1, "0"},
        {E::Integer, "", "42", "42", -1, "42"},
        {E::Number, "", "1.5", "1.5", -1, "1.5"},
        {E::Number, "", "x", "0", -1, "0"},
        {E::String, "", "a b", "a b", -1, "a b"},
        {E::Cos, "", " s x=1", " s x=1", -1, " s x=1"},
    };
    // An enum list starts with an empty item, so CHOICE, second in the constraint, has index 2; a
    // value not on the list shows as empty and is given back empty. Boolean items are true at 0
    // and false at 1, and a stored "true" comes back as "1". Text that is no number becomes "0" in
    // the numeric editors. Editors without a list report index -1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const TOverrideEditorValue shown = OverrideShowValue(c.kind, c.constraint, c.stored);
        EXPECT_EQ(shown.Text, c.shown);
        EXPECT_EQ(shown.ItemIndex, c.item);
        EXPECT_EQ(OverrideValueText(c.kind, shown), c.back);
    }
    const TOverrideEditorValue xml = OverrideShowValue(E::Enum, "EXPLICIT,CHOICE,SUBSTITUTIoNGROUP", "");
    EXPECT_EQ(xml.Items, (std::vector<std::string>{"", "EXPLICIT", "CHOICE", "SUBSTITUTIoNGROUP"}));
    // The type name ENUM wins over the index 3, which for another type such as LIST selects the
    // integer editor.
    EXPECT_EQ(OverrideEditorKind(3, "ENUM"), E::Enum);
    EXPECT_EQ(OverrideEditorKind(3, "LIST"), E::Integer);
}

TEST(PropertyParameters, StandardRowsOverridesAndTheApplyKeepsWhatHasNoRow) {
    const auto standard = InitPropertyParameters();
    // An ASSERT, because the checks below index into the list.
    ASSERT_EQ(standard.size(), 13u);
    EXPECT_EQ(standard[9]->Name, "XMLTYPECONSTRAINT");
    EXPECT_EQ(standard[9]->Constraint, "EXPLICIT,CHOICE,SUBSTITUTIoNGROUP");
    EXPECT_EQ(standard[10]->Default, "string");

    TCacheClass type;
    type.SetClassName("%Library.String");
    type.AddParameter("MAXLEN").Default = "50";
    type.AddParameter("COLLATION").Default = "SQLUPPER";
    TCacheProperty p;
    p.Type = "%String";
    p.Parameters = {"MAXLEN=80", "CUSTOM=1"};

    std::vector<TParamRow> rows = PropertyParameterRows(p, &type, standard);
    // The 13 standard rows plus MAXLEN and COLLATION of the type class make 15; CUSTOM, known only
    // to the property, adds none.
    ASSERT_EQ(rows.size(), 15u);
    // The strict comparison of lower-cased captions proves both the sorting and that no caption
    // comes twice.
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_LT(Lower(rows[i - 1].Caption), Lower(rows[i].Caption));
    // Returns a reference so that the test can edit a row in place. An unknown name throws, since
    // there is no row to refer to.
    auto row = [&](const std::string& name) -> TParamRow& {
        for (TParamRow& r : rows)
            if (r.Caption == name)
                return r;
        throw std::logic_error(name);
    };
    EXPECT_EQ(row("MAXLEN").Value, "80");
    // Image 1 marks a value set on the property itself, here 80 over the type's default of 50;
    // image 0 marks a row that shows the default.
    EXPECT_EQ(row("MAXLEN").Image, 1);
    EXPECT_EQ(row("COLLATION").Image, 0);
    EXPECT_TRUE(PropertyParameterRows(p, nullptr, standard).empty());

    // MAXLEN back to its default, XMLNAME overridden; CUSTOM has no row and stays.
    row("MAXLEN") = {"MAXLEN", "50", 0, row("MAXLEN").Record};
    row("XMLNAME").Value = "n";
    row("XMLNAME").Image = 1;
    // MAXLEN=80 goes because its row has image 0 again, CUSTOM=1 stays, and XMLNAME=n is added
    // behind it.
    ApplyParameterRows(p.Parameters, rows);
    EXPECT_EQ(p.Parameters, (TStringList{"CUSTOM=1", "XMLNAME=n"}));
    // No rows at all (the type class could not be read): nothing goes.
    ApplyParameterRows(p.Parameters, {});
    EXPECT_EQ(p.Parameters, (TStringList{"CUSTOM=1", "XMLNAME=n"}));
}

TEST(Pickers, ChosenNamesAreNotOfferedAndPackagesComeOnce) {
    TCacheClass cls;
    cls.AddMethod("A");
    cls.AddMethod("B");
    cls.AddMethod("C");
    const std::vector<std::string> classes{"P.One", "P.Two", "Q.Three", "Plain"};
    const struct {
        const char* name;
        TPickerLists lists;
        std::vector<std::string> available, chosen;
    } cases[] = {
        {"methods", MethodPickerLists("C,A", cls), {"B"}, {"C", "A"}},
        {"classes", ClassPickerLists("P.Two, Plain", classes), {"P.One", "Q.Three"}, {"P.Two", "Plain"}},
        {"packages", PackagePickerLists("", classes), {"P", "Q"}, {}},
        {"packages chosen", PackagePickerLists("Q", classes), {"P"}, {"Q"}},
    };
    // Available names keep the order of their source, while chosen ones keep the order in which
    // they were written, so "C,A" gives C before A. The blank after the comma in "P.Two, Plain" is
    // dropped. P.One and P.Two yield the package P once, and Plain, having no dot, yields none.
    for (const auto& c : cases) {
        EXPECT_EQ(c.lists.Available, c.available) << c.name;
        EXPECT_EQ(c.lists.Chosen, c.chosen) << c.name;
    }
    // One flag for each offered class, in the offered order; the order within the superclass list
    // does not matter.
    EXPECT_EQ(SuperClassChecks({"%Library.Persistent", "User.A", "User.B"}, "User.B,%Library.Persistent"),
              (std::vector<bool>{true, false, true}));
}

TEST(NameValueLines, AddSetAndRemove) {
    TStringList lines{"ROWSPEC=a:%String", "OTHER=x"};
    EXPECT_EQ(NameValue(lines, "ROWSPEC"), "a:%String");
    EXPECT_FALSE(HasNameValue(lines, "CONTAINID"));
    // Setting an empty value adds the bare "CONTAINID=" when the name is absent, and the same call
    // removes the line when it is present.
    SetNameValue(lines, "CONTAINID", "");
    EXPECT_EQ(lines.back(), "CONTAINID=");
    SetNameValue(lines, "CONTAINID", "");
    EXPECT_FALSE(HasNameValue(lines, "CONTAINID"));
    // A value that is not empty replaces the line where it stands, so ROWSPEC stays first.
    SetNameValue(lines, "ROWSPEC", "b");
    EXPECT_EQ(lines, (TStringList{"ROWSPEC=b", "OTHER=x"}));
}

} // namespace
