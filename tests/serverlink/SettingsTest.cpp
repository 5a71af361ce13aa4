/*
 * Checks the settings store against a temporary registry hive. Settings are declared first, each
 * with a sub key, a default and a type; Loaded then reads the values that exist and writes the
 * defaults for those that do not. From then on reads come from the store's own copy, while writes
 * go to both the copy and the hive, so the tests look at both sides. A second store on the same
 * hive plays the next start of the program.
 */
#include "serverlink/Settings.h"
#include "platform/Errors.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

using namespace fenrik;

namespace {

const std::string kRoot = "Software\\Tarvel Developer";

struct ProgramStore {
    // Declared before the store, so the hive exists first and is destroyed last.
    test::TempHive hive;
    TVRegistry store;
    ProgramStore() {
        // The declarations have to come before Loaded, which works through the declared items.
        DeclareProgramSettings(store);
        store.Loaded();
    }
};

} // namespace

TEST(Settings, FirstStartWritesEveryDefaultWithItsType) {
    ProgramStore p;
    EXPECT_EQ(p.store.RootKey, kRoot);
    // The exact number of program settings; adding or removing one changes it.
    ASSERT_EQ(p.store.Items.Count(), 51);
    for (int i = 0; i < p.store.Items.Count(); ++i) {
        const TRegEntry& e = p.store.Items[i];
        // Settings without a sub key lie directly under the root key, so no backslash may be added
        // for them.
        const std::string key = e.SubKey.empty() ? kRoot : kRoot + "\\" + e.SubKey;
        EXPECT_TRUE(p.hive->ValueExists(key, e.Name)) << e.Name;
    }

    // The first table uses only the number and the second only the text; the unused member is null
    // or 0.
    struct Case {
        const char* key;
        const char* name;
        int number; // for numbers and Booleans
        const char* text;
    };
    const Case numbers[] = {
        {"MainWindow", "Left", 47, nullptr},
        {"MainWindow", "Height", 506, nullptr},
        {"Toolbars", "Align", 0, nullptr},
        {"", "RunOptions", 1, nullptr},
        {"", "SaveChanges", 1, nullptr},
        {"", "GlobalFilterActive", 0, nullptr},
        {"", "GlobalConfirmNodeDelete", 1, nullptr},
        {"", "ExportCDLWithoutHeader", 0, nullptr},
        {"ClassExplorer", "TRVCL", 1, nullptr},
        {"", "CodeCompleteTimeOut", 1000, nullptr},
    };
    for (const Case& c : numbers) {
        const std::string key = *c.key ? kRoot + "\\" + c.key : kRoot;
        // Booleans are stored as the numbers 0 and 1.
        EXPECT_EQ(p.hive->ReadInteger(key, c.name), c.number) << c.name;
    }
    const Case texts[] = {
        {"", "CompileOptions", 0, "u"}, {"", "EXIMPath", 0, ""},
        {"", "FontSize", 0, "10"},      {"FormWizard", "LBCaptions", 0, "Add,Edit,Delete"},
        {"", "ClassFilter", 0, "*"},    {"", "CSPRoot", 0, "http://localhost:1972/csp/"},
    };
    for (const Case& c : texts) {
        const std::string key = *c.key ? kRoot + "\\" + c.key : kRoot;
        EXPECT_EQ(p.hive->ReadString(key, c.name), c.text) << c.name;
    }
}

TEST(Settings, LookUpIgnoresCaseAndSubKeyIsOptional) {
    ProgramStore p;
    EXPECT_EQ(p.store.GetValue("left").AsInteger(), 47);
    EXPECT_EQ(p.store.GetValue("LEFT", std::string("mainwindow")).AsInteger(), 47);
    // The sub key narrows the search. Left exists under MainWindow but not under Toolbars, so the
    // answer is empty, just as for an unknown name, and nothing is raised.
    EXPECT_EQ(p.store.GetValue("Left", std::string("Toolbars")).AsString(), "");
    EXPECT_EQ(p.store.GetValue("NoSuchSetting").AsString(), "");
    EXPECT_TRUE(p.store.GetValue("SaveChanges").AsBool());
    // A Boolean lies in the hive as 1 but reads as the word "True".
    EXPECT_EQ(p.store.GetValue("SaveChanges").AsString(), "True");
    EXPECT_FALSE(p.store.GetValue("GlobalFilterActive").AsBool());
    EXPECT_EQ(p.store.GetValue("FontName").AsString(), "Courier New");
}

TEST(Settings, WritesGoThroughAndExistingValuesWinOverDefaults) {
    ProgramStore p;
    p.store.SetValue("left", 120);
    // Text is converted to the declared type on the way in: "False" is stored as the number 0, and
    // "204" reads back as an integer.
    p.store.SetValue("SaveChanges", "False");
    p.store.SetValue("ClassFilter", "User.*");
    p.store.SetValue("FontCharSet", "204");
    EXPECT_EQ(p.store.GetValue("Left").AsInteger(), 120);
    EXPECT_EQ(p.hive->ReadInteger(kRoot + "\\MainWindow", "Left"), 120);
    EXPECT_EQ(p.hive->ReadInteger(kRoot, "SaveChanges"), 0);
    EXPECT_EQ(p.store.GetValue("FontCharSet").AsInteger(), 204);

    // The next start reads what was written, not the defaults.
    TVRegistry next(p.hive.hive.get());
    DeclareProgramSettings(next);
    next.Loaded();
    EXPECT_EQ(next.GetValue("Left").AsInteger(), 120);
    EXPECT_FALSE(next.GetValue("SaveChanges").AsBool());
    EXPECT_EQ(next.GetValue("ClassFilter").AsString(), "User.*");

    // A change made behind the store's back is seen only at the next start.
    p.hive->WriteInteger(kRoot + "\\MainWindow", "Top", 5);
    // The store still gives 59, the value it held before the hive was changed directly.
    EXPECT_EQ(p.store.GetValue("Top").AsInteger(), 59);
}

TEST(Settings, UnknownNamesWriteNothing) {
    ProgramStore p;
    const auto before = p.hive->ValueNames(kRoot);
    p.store.SetValue("NoSuchSetting", "x");
    // The name alone would match, but with a sub key that does not exist the write is dropped and
    // no key is created.
    p.store.SetValue("Left", 1, std::string("NoSuchKey"));
    EXPECT_EQ(p.hive->ValueNames(kRoot), before);
    EXPECT_FALSE(p.hive->KeyExists(kRoot + "\\NoSuchKey"));
    EXPECT_EQ(p.store.GetValue("Left").AsInteger(), 47);
}

TEST(Settings, ValuesThatDoNotFitTheirTypeAreRefusedAndChangeNothing) {
    ProgramStore p;
    // The value is checked before anything is stored, so after the exception both the store and
    // the hive still hold the old one.
    EXPECT_THROW(p.store.SetValue("Left", "wide"), ERegistryError);
    EXPECT_THROW(p.store.SetValue("SaveChanges", "maybe"), ERegistryError);
    EXPECT_EQ(p.store.GetValue("Left").AsInteger(), 47);
    EXPECT_EQ(p.hive->ReadInteger(kRoot + "\\MainWindow", "Left"), 47);
    EXPECT_TRUE(p.store.GetValue("SaveChanges").AsBool());

    // A stored value of another type than declared is an error at start.
    test::TempHive hive;
    // The text holds the same digits as the default, yet Left is declared as a number. It is the
    // stored type that counts, not whether the text could be converted.
    hive->WriteString(kRoot + "\\MainWindow", "Left", "47");
    TVRegistry store;
    DeclareProgramSettings(store);
    EXPECT_THROW(store.Loaded(), ERegistryError);
}

TEST(Settings, NumberTypesRoundTrip) {
    test::TempHive hive;
    TVRegistry store;
    // Has to be set before Loaded, which writes the defaults below this key.
    store.RootKey = "Software\\Test";
    store.Items.Add("Ratio", "", "0.25", TRegEntryType::etFloat);
    store.Items.Add("Price", "", "12.345678", TRegEntryType::etCurrency);
    store.Items.Add("When", "Dates", "45000.5", TRegEntryType::etDateTime);
    store.Items.Add("Plain", "", "", TRegEntryType::etString);
    store.Loaded();
    EXPECT_DOUBLE_EQ(store.GetValue("Ratio").AsFloat(), 0.25);
    // Currency keeps four decimals, so 12.345678 is rounded to 12.3457.
    EXPECT_DOUBLE_EQ(store.GetValue("Price").AsFloat(), 12.3457); // four decimals
    EXPECT_DOUBLE_EQ(store.GetValue("When", std::string("dates")).AsFloat(), 45000.5);
    EXPECT_EQ(store.GetValue("Plain").AsString(), "");
    // An integer given to a float setting is stored as a float, which is how the hive reads it
    // back.
    store.SetValue("Ratio", 3);
    EXPECT_DOUBLE_EQ(hive->ReadFloat("Software\\Test", "Ratio"), 3.0);
}

// The refusal goes by the setting's name, already when it is declared: "LastUserPassword" shows
// that the word may stand anywhere in it. The default and the sub key play no part.
TEST(Settings, NoPasswordIsEverKept) {
    TVRegistry store;
    EXPECT_THROW(store.Items.Add("Password", "", "", TRegEntryType::etString), ERegistryError);
    EXPECT_THROW(store.Items.Add("LastUserPassword", "Aliases", "", TRegEntryType::etString), ERegistryError);
    EXPECT_THROW(store.Items.Add("passwd", "", "", TRegEntryType::etString), ERegistryError);
    // A refused declaration must leave no entry behind, or it would be written at the next Loaded.
    EXPECT_EQ(store.Items.Count(), 0);
}
