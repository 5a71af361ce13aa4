// Name chains and the types the resolver finds for them.

#include "codeeditor/NameChain.h"

#include "AssistFixtures.h"

#include <gtest/gtest.h>

using namespace fenrik;
using fenrik::test::FakeCatalog;

namespace {

// The element that closes the expected chains: it follows the names found in the text, so "x =
// obj.Addr." gives two names and then this one. Empty ObjectScript text still yields a list with
// this element alone, while Basic text that ends in a comment yields an empty list.
const QString S = QStringLiteral("MApplication");

} // namespace

// The chain is the run of names that reaches the end of the text. A blank stops it even between
// brackets, so "Get(1, 2).X" leaves only "2).X" while "Get(1,2).X" stays joined to obj. The
// operators _ and ' also stop it, and a leading ".." is written out as "##this.".
TEST(NameChain, ObjectScriptChains) {
    struct Case {
        QString text;
        // With skip set, the text is expected to end inside an open call. The chain text then
        // stops before the bracket while the last name keeps it: "obj.Method(1," gives the text
        // "obj.Method" and the element "Method(1,". If the call is already closed, as in
        // "$p(x,1)", the chain text is empty and the whole input becomes one element.
        bool skip;
        QString chainText;
        QStringList chain;
    };
    for (const Case& c : {
             Case{"s x=obj.Addr.City", false, "obj.Addr.City", {"obj", "Addr", "City", S}},
             Case{"s x=obj.", false, "obj.", {"obj", S}},
             Case{"d ##class(A.B).%New", false, "##class(A.B).%New", {"##class(A.B)", "%New", S}},
             Case{" w ..Name", false, "##this.Name", {"##this", "Name", S}},
             Case{" w obj.Get(1, 2).X", false, "2).X", {"2)", "X", S}},
             Case{" w obj.Get(1,2).X", false, "obj.Get(1,2).X", {"obj", "Get(1,2)", "X", S}},
             Case{" s a=b_c.D", false, "c.D", {"c", "D", S}},
             Case{" s a='b.C", false, "b.C", {"b", "C", S}},
             Case{" w $p(x,", true, "$p", {"$p(x,", S}},
             Case{" w $piece(a,$extract(b,", true, "$extract", {"$extract(b,", S}},
             Case{" d obj.Method(1,", true, "obj.Method", {"obj", "Method(1,", S}},
             Case{" d ##class(A.B).%OpenId(", true, "##class(A.B).%OpenId", {"##class(A.B)", "%OpenId(", S}},
             Case{" w $p(x,1)", true, "", {" w $p(x,1)", S}},
             Case{"", false, "", {S}},
         }) {
        QStringList chain;
        EXPECT_EQ(ParseCosChain(c.text, chain, c.skip), c.chainText) << c.text.toStdString();
        EXPECT_EQ(chain, c.chain) << c.text.toStdString();
    }
}

// Basic cuts names differently from ObjectScript: the underscore belongs to a name, so "a_b.C"
// starts at a_b and not at b. A quoted string is one element, whatever blanks and dots it holds.
TEST(NameChain, BasicChains) {
    struct Case {
        QString text;
        QString chainText;
        QStringList chain;
    };
    for (const Case& c : {
             Case{"x = obj.Addr.", "obj.Addr.", {"obj", "Addr", S}},
             Case{"x = \"a b.c\".Len", "\"a b.c\".Len", {"\"a b.c\"", "Len", S}},
             Case{"x = a_b.C", "a_b.C", {"a_b", "C", S}},
             Case{"x = obj. ' comment", "", {}},
         }) {
        QStringList chain;
        EXPECT_EQ(ParseBasicChain(c.text, chain, false), c.chainText) << c.text.toStdString();
        EXPECT_EQ(chain, c.chain) << c.text.toStdString();
    }
}

class Resolver : public ::testing::Test {
protected:
    void SetUp() override {
        // Name is both a property and a method here, with different formal data, so a test can
        // tell which of the two the resolver took. Walk has neither a formal list nor a return
        // type.
        catalog.Add("Sample.Person",
                    {{"Name", "%String"}, {"Address", "Sample.Address"}, {"Spouse", "Sample.Person"}},
                    {{"%OpenId", "id:%String", "Sample.Person", true},
                     {"Find", "name:%String", "Sample.Person", true},
                     {"Age", "", "%Integer"},
                     {"Name", "x", "%String"},
                     {"Walk", "", ""}});
        catalog.Add("Sample.Address", {{"City", "%String"}}, {});
        catalog.Add("Sample.Child", {{"Toy", "%String"}}, {}); // %New and %OpenId are inherited
        // $SYSTEM.Util has to be found under this name, so the class is both added and listed
        // below. Sample.Address is added but not listed, and walks through it still resolve.
        catalog.Add("%SYSTEM.Util", {}, {{"Run", "", "%String", true}});
        catalog.listNames = {"%SYSTEM.Util", "Sample.Person"};
        // The context points at the fixture's own catalogue, so classes added or errors set later
        // in a test are seen by the next resolution.
        ctx.Catalog = &catalog;
        ctx.MethodCodePage = true;
        ctx.EditedClass = "User.Form";
    }

    // Parses the text and resolves the chain in one go. The returned chain text is dropped because
    // the resolver works on the elements; skip matters only to the parser.
    TTypeResolution Cos(const QString& text, const QStringList& lines, const QString& formal = {},
                        bool skip = false) {
        QStringList chain;
        ParseCosChain(text, chain, skip);
        last = chain;
        return ResolveCosType(last, lines, formal, ctx);
    }

    FakeCatalog catalog;
    TResolveContext ctx;
    // The chain of the latest Cos call as the resolver left it. It is handed over directly and not
    // as a copy, because the resolver may shorten its elements and a test checks that.
    QStringList last;
};

// The first name gets its type from the formal list, an assignment above, a class reference or a
// special name; each further name is then looked up in the class reached so far. For
// "p.Address.City" with p:Sample.Person the steps are Sample.Person, Sample.Address and %String,
// which makes three resolved elements.
TEST_F(Resolver, FirstNamesAndWalks) {
    struct Case {
        QString text;
        // Code above the caret, topmost line first. A type may pass through several lines:
        // a=o.Address leads to o, o is a Sample.Person, so a is a Sample.Address and a.City a
        // %String.
        QStringList lines;
        QString formal;
        // Result true does not promise a type: $SYSTEM.Nope and an assignment from the unknown
        // method Missing both give true with an empty type name. A parameter without a type, or an
        // object made from an unknown class, gives false.
        bool result;
        QString type;
        // Number of leading elements that were typed. An unfinished name stops the walk without
        // spoiling it: "x.Na" keeps the type of x and counts 1.
        int resolved;
        // Formal list of the method the chain ends on, empty when it ends on something else. A
        // method declared with an empty list, such as Walk, is reported as "none", which keeps the
        // two apart.
        QString lastSpec;
        // True only while the chain stands on the class itself: "##class(Sample.Person)." sets it,
        // and going on to %OpenId clears it, since the value is then an object.
        bool classRef;
    };
    for (const Case& c : {
             Case{" w p.Name.", {}, "p:Sample.Person", true, "%String", 2, "", false},
             Case{" w p.Address.City", {}, "a:%String=1,p:Sample.Person=\"\"", true, "%String", 3, "", false},
             Case{" w p.", {}, "p", false, "", 0, "", false}, // a piece without ":" never matches
             Case{" w ##class(Sample.Person).", {}, {}, true, "Sample.Person", 1, "", true},
             Case{" w ##class(Sample.Person).%OpenId", {}, {}, true, "Sample.Person", 2, "id:%String", false},
             Case{" w ##class(Sample.Person).Walk().", {}, {}, true, "", 2, "none", false},
             // Typed by the name alone, though the catalogue does not know the class.
             Case{" w ..Name", {}, {}, true, "User.Form", 1, "", false},
             Case{" w MApplication.", {}, {}, true, "%TMApplication", 1, "", false},
             Case{" w $SYSTEM.Util.", {}, {}, true, "%SYSTEM.Util", 1, "", false},
             Case{" w $SYSTEM.Nope.", {}, {}, true, "", 0, "", false},
             Case{" w a.City",
                  {" s o=##class(Sample.Person).%OpenId(1)", " s a=o.Address"},
                  {},
                  true,
                  "%String",
                  2,
                  "",
                  false},
             Case{" w x.Na",
                  {" s x=##class(Sample.Person).Find(\"a\")"},
                  {},
                  true,
                  "Sample.Person",
                  1,
                  "",
                  false},
             Case{" w x.", {" s x=##class(Sample.Person).Missing(1)"}, {}, true, "", 0, "", false},
             Case{" w x.", {" s x=##class(No.Such).%New()"}, {}, false, "", 0, "", false},
             // Both a property and a method named Name: the method only when the call is closed.
             Case{" w p.Name().", {}, "p:Sample.Person", true, "%String", 2, "x", false},
         }) {
        const TTypeResolution r = Cos(c.text, c.lines, c.formal);
        EXPECT_EQ(r.Result, c.result) << c.text.toStdString();
        EXPECT_EQ(r.TypeName, c.type) << c.text.toStdString();
        EXPECT_EQ(r.Resolved, c.resolved) << c.text.toStdString();
        EXPECT_EQ(r.LastFormalSpec, c.lastSpec) << c.text.toStdString();
        EXPECT_EQ(r.IsClassReference, c.classRef) << c.text.toStdString();
    }
}

// The same names are tried with the page flag off and on. EditedClass stays set throughout, so the
// flag alone decides whether they stand for the edited class.
TEST_F(Resolver, ThisAndTheApplicationOnlyOnTheMethodCodePage) {
    ctx.MethodCodePage = false;
    EXPECT_EQ(Cos(" w %this.", {}).TypeName, "");
    EXPECT_EQ(Cos(" w ..X", {}).TypeName, "");
    ctx.MethodCodePage = true;
    // The edited class can be typed by its name alone, but stepping on to Edit1 needs its
    // properties, so the class has to be in the catalogue from here on.
    catalog.Add("User.Form", {{"Edit1", "%Library.TMEdit"}});
    const TTypeResolution r = Cos(" w ..Edit1.", {});
    EXPECT_TRUE(r.Result);
    EXPECT_EQ(r.TypeName, "%Library.TMEdit");
}

// Parsed with skip, the second element still carries the open bracket and the argument typed so
// far. The resolver has to cut it down to Find before looking it up, and it does so in the
// caller's list, which is why the chain is checked after the call.
TEST_F(Resolver, CallSegmentsAreCutBeforeTheirBracket) {
    const TTypeResolution r = Cos(" d p.Find(\"x\",", {}, "p:Sample.Person", true);
    EXPECT_TRUE(r.Result);
    EXPECT_EQ(r.LastFormalSpec, "name:%String");
    EXPECT_EQ(last, (QStringList{"p", "Find", S}));
}

// set a=a.Next refers back to itself: the resolution ends with no type.
TEST_F(Resolver, AnAssignmentReferringToItselfEnds) {
    // Three shapes of the same loop: a member of the name itself, two names that lead to each
    // other, and a plain copy. Following assignments without a bound would never finish on these.
    for (const QStringList& lines : {
             QStringList{" s a=a.Next"},
             QStringList{" s a=b.X", " s b=a.Y"},
             QStringList{" s a=a"},
         }) {
        const TTypeResolution r = Cos(" w a.", lines);
        EXPECT_EQ(r.TypeName, "") << lines.join('|').toStdString();
        EXPECT_FALSE(r.Result);
    }
    // A long honest chain of assignments still resolves, up to the depth limit.
    QStringList lines{" s v0=##class(Sample.Person).%New()"};
    // Each line copies the variable before it, so v10 needs ten steps back to v0 and must still be
    // typed, while v20 needs twenty and must not. A changed depth limit has to stay between those
    // two.
    for (int i = 1; i <= 10; ++i)
        lines << QStringLiteral(" s v%1=v%2").arg(i).arg(i - 1);
    EXPECT_EQ(Cos(" w v10.", lines).TypeName, "Sample.Person");
    // The list is extended and not rebuilt, so v20 runs through the very v10 that resolved a
    // moment ago; only the length of the path differs.
    for (int i = 11; i <= 20; ++i)
        lines << QStringLiteral(" s v%1=v%2").arg(i).arg(i - 1);
    EXPECT_EQ(Cos(" w v20.", lines).TypeName, "");
}

// The name must not continue a longer name or a member chain.
TEST_F(Resolver, AssignmentsToOtherNamesDoNotTypeTheName) {
    // In each line the letter o stands right before the equals sign, with a letter, a dot, a
    // percent sign or a digit in front of it. A search for "o=" alone would accept all four and
    // give Sample.Person.
    for (const QString& line : {QStringLiteral(" s myo=##class(Sample.Person).%New()"),
                                QStringLiteral(" s x.o=##class(Sample.Person).%New()"),
                                QStringLiteral(" s %o=##class(Sample.Person).%New()"),
                                QStringLiteral(" s 2o=##class(Sample.Person).%New()")}) {
        EXPECT_EQ(Cos(" w o.", {line}).TypeName, "") << line.toStdString();
    }
    // The counterpart to the loop: a comma within the same command may precede the name, and a
    // leading tab or blanks around the equals sign do not hide the assignment.
    EXPECT_EQ(Cos(" w o.", {" s x=1,o=##class(Sample.Person).%New()"}).TypeName, "Sample.Person");
    EXPECT_EQ(Cos(" w o.", {"\ts o = ##class(Sample.Person).%New()"}).TypeName, "Sample.Person");
}

// The constructors give the class whether it defines them or inherits them.
TEST_F(Resolver, ConstructorsTypeTheClassEvenWhenInherited) {
    // Sample.Child lists no methods, so the type has to come from the constructor's name and the
    // class before it. Any other unlisted method gives no type, as Missing shows above, and the
    // class itself must still be known to the catalogue.
    for (const char* method : {"%New()", "%OpenId(1)", "%Open(oid)"}) {
        const TTypeResolution r =
            Cos(" w c.", {QStringLiteral(" s c=##class(Sample.Child).") + QLatin1String(method)});
        EXPECT_TRUE(r.Result) << method;
        EXPECT_EQ(r.TypeName, "Sample.Child") << method;
    }
}

// Both languages see Address assigned first and Person second. ObjectScript searches upwards from
// the caret and gets Person, Basic searches downwards and gets Address, so one search direction
// cannot serve both.
TEST_F(Resolver, TheNearestAssignmentAboveWins) {
    const QStringList lines{" s o=##class(Sample.Address).%New()", " s o=##class(Sample.Person).%New()"};
    EXPECT_EQ(Cos(" w o.", lines).TypeName, "Sample.Person");
    // Basic takes the first from the top.
    QStringList chain;
    ParseBasicChain("x = o.", chain, false);
    EXPECT_EQ(
        ResolveBasicType(chain, {"o = New Sample.Address()", "o = New Sample.Person()"}, {}, ctx).TypeName,
        "Sample.Address");
}

// Basic names match without regard to case: ME, mapplication and the parameter P declared as p are
// all found. Err is accepted but has no type.
TEST_F(Resolver, BasicFirstNames) {
    struct Case {
        QString text;
        QStringList lines;
        QString formal;
        bool result;
        QString type;
        // In Basic a quoted class name takes the part that ##class has in ObjectScript, so it
        // alone sets this flag. Objects from New and OpenId are instances.
        bool classRef;
    };
    for (const Case& c : {
             Case{"x = ME.", {}, {}, true, "User.Form", false},
             Case{"x = mapplication.", {}, {}, true, "%TMApplication", false},
             Case{"x = Err.", {}, {}, true, "", false},
             Case{"x = SYSTEM.Util.", {}, {}, true, "%SYSTEM.Util", false},
             Case{"x = P.Name.", {}, "p:Sample.Person", true, "%String", false},
             Case{"x = \"Sample.Person\".", {}, {}, true, "Sample.Person", true},
             Case{"x = o.", {"o = OpenId Sample.Person(1)"}, {}, true, "Sample.Person", false},
             Case{"x = a.", {"o = New Sample.Person()", "a = o.Address"}, {}, true, "Sample.Address", false},
         }) {
        QStringList chain;
        ParseBasicChain(c.text, chain, false);
        const TTypeResolution r = ResolveBasicType(chain, c.lines, c.formal, ctx);
        EXPECT_EQ(r.Result, c.result) << c.text.toStdString();
        EXPECT_EQ(r.TypeName, c.type) << c.text.toStdString();
        EXPECT_EQ(r.IsClassReference, c.classRef) << c.text.toStdString();
    }
}

// The Basic resolver puts the name into its patterns: a name with pattern characters must not
// raise a pattern error while the user types.
TEST_F(Resolver, BasicNamesWithPatternCharactersAreEscaped) {
    // The first names carry unbalanced brackets, which an unescaped pattern would reject as
    // malformed. The line "a) = 2" also gives the first text an assignment that its escaped name
    // can match.
    for (const QString& text :
         {QStringLiteral("x = a).Foo("), QStringLiteral("x = a[.b"), QStringLiteral("x = (.b")}) {
        QStringList chain;
        ParseBasicChain(text, chain, true);
        EXPECT_NO_THROW(ResolveBasicType(chain, {"y = 1", "a) = 2"}, {}, ctx)) << text.toStdString();
    }
    // Read as a pattern, a+b means one or more a followed by b and would match aab, giving
    // Sample.Person. Escaped, it matches only the literal text, so no type is found.
    QStringList chain{"a+b", "C", S};
    EXPECT_EQ(ResolveBasicType(chain, {"aab = New Sample.Person()"}, {}, ctx).TypeName, "");
}

// A failure while loading a class is passed on and not turned into an untyped result, so callers
// of the resolver have to handle ECacheObjectError themselves.
TEST_F(Resolver, LoaderErrorsLeaveTheResolver) {
    catalog.failing = "Sample.Person";
    EXPECT_THROW(Cos(" w p.Name", {}, "p:Sample.Person"), ECacheObjectError);
}
