// The query wizard's generator and the query viewer's and member dialogs' rules.

#include "classeditor/MemberDialogRules.h"
#include "classeditor/QueryViewerRules.h"
#include "classeditor/QueryWizardCode.h"
#include "classmodel/CacheClass.h"

#include <gtest/gtest.h>

using namespace fenrik;

namespace {

// Checks text generators and parsers on literal input: the wizard's SQL and parameter lines, the
// viewer's arguments and field captions, and the free names and numbers that member dialogs offer.
// A generated query is also applied to a TCacheQuery, which must end up with the same parameter
// lines. Expected strings are compared exactly, including blanks and line ends.
TEST(QueryWizardCode, GeneratesSqlRowSpecAndContainId) {
    const TGeneratedQuery q = GenerateWizardQuery(
        "Sample.Person", {{"Name", "Name", "%String"}, {"Age", "Age", "%Integer"}},
        {{"", "Age", ">", ":p1"}, {"OR", "Name", "%STARTSWITH", "A"}}, {{"Name", "Descending"}});
    // The package is dropped in FROM, and the second condition's OR stands between the brackets
    // without blanks.
    EXPECT_EQ(q.SqlQuery, "SELECT Name,Age\r\nFROM Person\r\nWHERE (Age > :p1)OR(Name %STARTSWITH A)\r\n"
                          "ORDER BY Name DESC\r\n");
    EXPECT_EQ(q.ParameterLines,
              (std::vector<std::string>{"CONTAINID=0", "ROWSPEC=Name:%String,Age:%Integer"}));

    const TGeneratedQuery plain = GenerateWizardQuery("Person", {{"ID", "ID", "%Integer"}}, {},
                                                   {{"ID", "Ascending"}, {"Name", "Descending"}});
    // Without conditions the WHERE line is left out. Ascending adds no keyword but leaves its
    // blank, hence "ID ,Name DESC".
    EXPECT_EQ(plain.SqlQuery, "SELECT ID\r\nFROM Person\r\nORDER BY ID ,Name DESC\r\n");
    EXPECT_EQ(plain.ParameterLines[0], "CONTAINID=1");

    TCacheQuery query;
    ApplyWizardQuery(query, q, "p1:%String", "Adults", 5);
    EXPECT_EQ(query.Type, "%Library.SQLQuery");
    EXPECT_EQ(query.FormalSpec, "p1:%String");
    EXPECT_EQ(query.Parameters, q.ParameterLines);
}

TEST(QueryWizardCode, ParametersAndColumnPaths) {
    EXPECT_EQ(WizardParameterExpressions("p1:%String,p2"), (std::vector<std::string>{":p1", ":p2"}));
    EXPECT_TRUE(WizardParameterExpressions("").empty());
    EXPECT_EQ(WizardColumnSegments("Company->Name"), (std::vector<std::string>{"Company", "->Name"}));
    // The underscore and the arrow both start a new segment and stay at its front.
    EXPECT_EQ(WizardColumnSegments("Home_City->Name"), (std::vector<std::string>{"Home", "_City", "->Name"}));
    EXPECT_EQ(WizardOperators().size(), 7u);
    EXPECT_STREQ(WizardOperators().back().Operator, "%STARTSWITH");
}

TEST(QueryViewerRules, ArgumentsAndFieldEntries) {
    const std::vector<TQueryArg> args = QueryViewerArguments("10,abc,-1");
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(std::get<std::int64_t>(args[0]), 10);
    EXPECT_EQ(std::get<std::string>(args[1]), "abc");
    // Only plain digits become an integer here; the minus sign keeps "-1" a string.
    EXPECT_EQ(std::get<std::string>(args[2]), "-1");

    EXPECT_EQ(QueryFieldEntry("Name:%String:Full Name"), "Name (Full Name)");
    EXPECT_EQ(QueryFieldEntry("Age:%Integer"), "Age");
    EXPECT_EQ(QueryFieldName("Name (Full Name)"), "Name");
    EXPECT_EQ(QueryFieldName("Age"), "Age");

    TCacheQuery q;
    EXPECT_TRUE(QueryFieldEntries(q).empty());
    q.Parameters = {"CONTAINID=1", "ROWSPEC=ID:%Integer,Name:%String:Full Name"};
    EXPECT_EQ(QueryFieldEntries(q), (std::vector<std::string>{"ID", "Name (Full Name)"}));
    TCacheParameter spec;
    spec.Default = "Name,SSN";
    // ID is appended to the fields listed in the default.
    EXPECT_EQ(ExtentFieldEntries(spec), (std::vector<std::string>{"Name", "SSN", "ID"}));
}

TEST(MemberDialogRules, FreeNamesNumbersAndParameterLines) {
    TCacheClass cls;
    EXPECT_EQ(NewTriggerName(cls), "NewTrigger1");
    cls.AddTrigger("NewTrigger1");
    EXPECT_EQ(NewTriggerName(cls), "NewTrigger2");

    TOwnedList<TCacheUDLTextDefinition> texts;
    EXPECT_EQ(NextUDLSequenceNumber(texts), 0);
    texts.Append().SequenceNumber = 4;
    texts.Append();
    // The next number is the highest one plus one, 4 + 1, not the count of two texts.
    EXPECT_EQ(NextUDLSequenceNumber(texts), 5);

    EXPECT_EQ(NewIndexParameterName({}), "Parameter1");
    // The comparison ignores case, so "parameter1" takes the first name. The number 2 is passed
    // over too, although no entry is exactly "Parameter2".
    EXPECT_EQ(NewIndexParameterName({"parameter1", "Parameter2x"}), "Parameter3");
    // B is dropped for its empty value, and a value may itself contain an equals sign.
    EXPECT_EQ(IndexParameterLines({{"A", "1"}, {"B", ""}, {"C", "x=y"}}), (TStringList{"A=1", "C=x=y"}));
}

} // namespace
