/*
 * Tests the store that keeps connection aliases in the registry, against a temporary hive. The
 * tests write through the store and read the raw keys back, or plant raw values and load them, so
 * both the interface and the stored layout are pinned. Each alias is a sub-key of one aliases key,
 * and that key's own values hold the last alias and the last logon. Name checks matter because a
 * name becomes part of a key path.
 */
#include "serverlink/Aliases.h"

#include "platform/Errors.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

const std::string kKey = "Software\\Tarvel\\QENTAVIR\\Aliases";

// The values follow the field order name, address, host, port, namespace, time-out, application
// name and class name. Only the name varies, so whole aliases can be compared with one call.
TAlias Sample(const std::string& name) {
    return {name, "10.0.0.5", "srv", "1972", "USER", "5", "Shop", "User.Form1"};
}

class AliasesTest : public ::testing::Test {
protected:
    // Declared before the store, so the temporary hive is in place when the store is built and
    // goes away after it.
    TempHive hive;
    TAliasStore store;
};

TEST_F(AliasesTest, EmptyHiveGivesNoAliasesAndCreatesTheKey) {
    EXPECT_TRUE(store.Load().empty());
    // Loading is enough to create the key; nothing has been written yet.
    EXPECT_TRUE(hive->KeyExists(kKey));
    EXPECT_EQ(store.LastAlias(), "");
    EXPECT_EQ(store.LastLogon(), "");
}

TEST_F(AliasesTest, WrittenAliasesReadBackOrderedByNameIgnoringCase) {
    store.Write(Sample("beta"));
    store.Write(Sample("Alpha"));
    store.Write(Sample("gamma"));
    auto aliases = store.Load();
    ASSERT_EQ(aliases.size(), 3u);
    EXPECT_EQ(aliases[0].Name, "Alpha");
    EXPECT_EQ(aliases[1].Name, "beta");
    EXPECT_EQ(aliases[2], Sample("gamma"));
    // The stored form: one sub-key per alias with seven string values.
    const std::string sub = kKey + "\\beta";
    EXPECT_EQ(hive->ReadString(sub, "Address"), "10.0.0.5");
    EXPECT_EQ(hive->ReadString(sub, "Host"), "srv");
    EXPECT_EQ(hive->ReadString(sub, "Port"), "1972");
    EXPECT_EQ(hive->ReadString(sub, "Namespace"), "USER");
    EXPECT_EQ(hive->ReadString(sub, "TimeOut"), "5");
    EXPECT_EQ(hive->ReadString(sub, "AppName"), "Shop");
    EXPECT_EQ(hive->ReadString(sub, "ClassName"), "User.Form1");
    EXPECT_EQ(hive->ValueNames(sub).size(), 7u);
}

TEST_F(AliasesTest, NamesInTheCodePageAndWithBlanksRoundTrip) {
    const std::string cyrillic = "\xcf\xf0\xee\xe4 1"; // a Russian word and a digit in Windows-1251
    store.Write(Sample(cyrillic));
    store.Write(Sample("Dev box"));
    // Only the first byte differs, 0xEF for 0xCF, so finding this name needs case folding for the
    // code page and not just for ASCII letters.
    store.SetLastAlias("\xef\xf0\xee\xe4 1"); // the same name in lower case
    auto aliases = store.Load();
    ASSERT_EQ(aliases.size(), 2u);
    EXPECT_EQ(aliases[0].Name, "Dev box");
    EXPECT_EQ(aliases[1], Sample(cyrillic));
    EXPECT_EQ(FindAlias(aliases, store.LastAlias()), 1);
}

TEST_F(AliasesTest, MissingValuesReadAsEmpty) {
    // Written straight to the hive, because the store itself would write all seven values.
    hive->WriteString(kKey + "\\Bare", "Host", "h");
    auto aliases = store.Load();
    ASSERT_EQ(aliases.size(), 1u);
    EXPECT_EQ(aliases[0], (TAlias{"Bare", "", "h", "", "", "", "", ""}));
}

TEST_F(AliasesTest, RemoveDeletesOnlyThatAlias) {
    store.Write(Sample("One"));
    store.Write(Sample("Two"));
    store.SetLastAlias("Two");
    store.Remove("One");
    auto aliases = store.Load();
    ASSERT_EQ(aliases.size(), 1u);
    EXPECT_EQ(aliases[0].Name, "Two");
    EXPECT_FALSE(hive->KeyExists(kKey + "\\One"));
    EXPECT_EQ(store.LastAlias(), "Two");
    // Never the aliases key itself.
    store.Remove("");
    // An empty name would make the path end at the aliases key, and deleting that would take "Two"
    // and the last alias with it.
    EXPECT_EQ(store.Load().size(), 1u);
    EXPECT_EQ(store.LastAlias(), "Two");
}

TEST_F(AliasesTest, LastAliasAndLogonAreValuesOfTheAliasesKey) {
    store.SetLastAlias("Prod");
    store.SetLastLogon("me");
    EXPECT_EQ(hive->ReadString(kKey, "LastAlias"), "Prod");
    EXPECT_EQ(hive->ReadString(kKey, "LastLogon"), "me");
    EXPECT_TRUE(store.Load().empty()); // values, not aliases
}

TEST(AliasNames, NamesThatWouldWriteElsewhereOrOverwriteAreRefused) {
    // The position in this list is what FindAlias returns: 0 for "Dev", 1 for "Prod" in any case,
    // and -1 for no match.
    const std::vector<TAlias> existing = {Sample("Dev"), Sample("Prod")};
    struct Case {
        std::string name;
        std::string problem;
    } cases[] = {
        {"", "Enter a name for the connection."},
        {"a\\b", "A connection name cannot contain \"\\\" or \"/\"."},
        {"a/b", "A connection name cannot contain \"\\\" or \"/\"."},
        {"Dev", "A connection named \"Dev\" exists already."},
        {"PROD", "A connection named \"PROD\" exists already."},
        {"Test", ""},
        {"Dev 2", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewAliasNameProblem(c.name, existing), c.problem) << c.name;
    EXPECT_EQ(FindAlias(existing, "prod"), 1);
    EXPECT_EQ(FindAlias(existing, "Test"), -1);
}

TEST_F(AliasesTest, WriteRefusesANameThatWouldWriteElsewhere) {
    store.SetLastAlias("Dev");
    // An empty name would put the values into the aliases key itself, and "x\y" would create a key
    // y below an alias x.
    for (const std::string name : {"", "x\\y"}) {
        TAlias a = Sample(name);
        EXPECT_THROW(store.Write(a), ETarvelUserError) << name;
    }
    // An address directly in the aliases key would be the trace of a write under the empty name.
    EXPECT_FALSE(hive->ValueExists(kKey, "Address"));
    EXPECT_TRUE(store.Load().empty());
}

} // namespace
