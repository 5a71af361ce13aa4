/*
 * Checks a settings store in which backslash-separated keys form a tree and hold named, typed
 * values. Each test works on a temporary hive of its own. Between them they read values back
 * through a second hive on the same file, list and delete keys and values, and read values under
 * the wrong type.
 */
#include "platform/Errors.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

using namespace fenrik;

TEST(SettingsHive, TypedValuesRoundTripAndSurviveReopening) {
    test::TempHive hive;
    const std::string key = "Software\\Tarvel Developer\\MainWindow";
    hive->WriteString(key, "Name", "Courier \xC0");
    hive->WriteInteger(key, "Left", -47);
    hive->WriteBool(key, "Flag", true);
    hive->WriteFloat(key, "Ratio", 0.1);
    // The second hive opens the same file while this one is still alive, so the values have to be
    // written out first.
    hive->Sync();

    THive again(hive->FileName());
    EXPECT_EQ(again.ReadString(key, "Name"), "Courier \xC0");
    EXPECT_EQ(again.ReadInteger(key, "Left"), -47);
    EXPECT_TRUE(again.ReadBool(key, "Flag"));
    EXPECT_EQ(again.ReadInteger(key, "Flag"), 1); // booleans are stored as numbers
    EXPECT_DOUBLE_EQ(again.ReadFloat(key, "Ratio"), 0.1);
}

TEST(SettingsHive, KeysValuesAndDeletion) {
    test::TempHive hive;
    EXPECT_FALSE(hive->KeyExists("Software\\Tarvel\\QENTAVIR\\Aliases"));
    hive->CreateKey("Software\\Tarvel\\QENTAVIR\\Aliases");
    EXPECT_TRUE(hive->KeyExists("Software\\Tarvel\\QENTAVIR\\Aliases"));
    // Writing a value also creates its key: Local had no CreateKey call.
    hive->WriteString("Software\\Tarvel\\QENTAVIR\\Aliases\\Local", "Host", "127.0.0.1");
    hive->WriteString("Software\\Tarvel\\QENTAVIR\\Aliases", "LastAlias", "Local");
    // Listings go one level down and keep keys and values apart.
    EXPECT_EQ(hive->KeyNames("Software\\Tarvel\\QENTAVIR\\Aliases"), std::vector<std::string>{"Local"});
    EXPECT_EQ(hive->ValueNames("Software\\Tarvel\\QENTAVIR\\Aliases"), std::vector<std::string>{"LastAlias"});
    EXPECT_TRUE(hive->ValueExists("Software\\Tarvel\\QENTAVIR\\Aliases\\Local", "Host"));
    // Local goes although it still holds Host; its parent and the parent's own value stay.
    hive->DeleteKey("Software\\Tarvel\\QENTAVIR\\Aliases\\Local");
    EXPECT_FALSE(hive->KeyExists("Software\\Tarvel\\QENTAVIR\\Aliases\\Local"));
    EXPECT_TRUE(hive->ValueExists("Software\\Tarvel\\QENTAVIR\\Aliases", "LastAlias"));
    hive->DeleteValue("Software\\Tarvel\\QENTAVIR\\Aliases", "LastAlias");
    EXPECT_FALSE(hive->ValueExists("Software\\Tarvel\\QENTAVIR\\Aliases", "LastAlias"));
}

TEST(SettingsHive, WrongTypeOrMissingValueIsAnError) {
    test::TempHive hive;
    hive->WriteString("K", "S", "12");
    hive->WriteInteger("K", "I", 12);
    // Text and integers are not converted into each other, even when the text is "12". A missing
    // value throws too instead of giving a default.
    EXPECT_THROW(hive->ReadInteger("K", "S"), ERegistryError);
    EXPECT_THROW(hive->ReadString("K", "I"), ERegistryError);
    EXPECT_THROW(hive->ReadString("K", "Missing"), ERegistryError);
}
