/*
 * Checks a string-keyed integer table through its public calls, watching ItemHigh to see how slots
 * are used as well as which values come back. Slots count from 0, so ItemHigh is -1 for an empty
 * table. A deleted slot is kept for a later new key, and the hundredth deletion packs the
 * remaining items at the front unless AllowCompact is off. Small tests pin down one rule at a
 * time, and the last one replays a long random run against a std::map. No table is shared between
 * tests, so they can run in any order.
 */
#include "serverlink/Hash.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

using namespace fenrik;

namespace {
std::string KeyOf(int i) {
    return "Class" + std::to_string(i);
}
} // namespace

TEST(Hash, KeysAreCaseSensitiveAndValuesReplaceInPlace) {
    TIntegerHash h;
    h.SetItem("User.Form1", 1);
    h.SetItem("user.form1", 2);
    EXPECT_EQ(h.GetItem("User.Form1"), 1);
    EXPECT_EQ(h.GetItem("user.form1"), 2);
    EXPECT_FALSE(h.Exists("USER.FORM1"));

    h.SetItem("User.Form1", 10);
    EXPECT_EQ(h.GetItem("User.Form1"), 10);
    EXPECT_EQ(h.ItemHigh(), 1); // the existing item was reused, not appended
}

TEST(Hash, DeletedIndexesAreReused) {
    TIntegerHash h;
    h.SetItem("a", 1);
    h.SetItem("b", 2);
    h.SetItem("c", 3);
    h.Delete("b");
    EXPECT_FALSE(h.Exists("b"));
    h.SetItem("d", 4);
    EXPECT_EQ(h.ItemHigh(), 2); // "d" took the slot "b" left
    EXPECT_EQ(h.GetItem("a"), 1);
    EXPECT_EQ(h.GetItem("c"), 3);
    EXPECT_EQ(h.GetItem("d"), 4);
}

TEST(Hash, AbsentKeysRaiseWithTheKeyAndChangeNothing) {
    TIntegerHash h;
    h.SetItem("present", 7);
    try {
        h.GetItem("Missing \"x\"");
        FAIL() << "no exception";
    } catch (const EHashFindError& e) {
        EXPECT_STREQ(e.what(), "Key \"Missing \"x\"\" not found");
    }
    EXPECT_THROW(h.Delete("missing"), EHashFindError);
    // Rename has to find its source before it drops the target; otherwise "present" would be lost
    // here and the check for 7 below would fail.
    EXPECT_THROW(h.Rename("missing", "present"), EHashFindError);
    // The same failure can also be caught as the broader EHashError.
    EXPECT_THROW(h.GetItem("missing"), EHashError);
    EXPECT_EQ(h.GetItem("present"), 7);
    EXPECT_EQ(h.ItemHigh(), 0);
}

TEST(Hash, RenameKeepsTheItemAndReplacesAnExistingTarget) {
    TIntegerHash h;
    h.SetItem("old", 1);
    h.SetItem("target", 2);
    h.Rename("old", "target");
    EXPECT_FALSE(h.Exists("old"));
    EXPECT_EQ(h.GetItem("target"), 1);

    // The dropped item's slot is free again: one new key fits without growing.
    h.SetItem("next", 3);
    EXPECT_EQ(h.ItemHigh(), 1);
    EXPECT_EQ(h.GetItem("target"), 1);
    EXPECT_EQ(h.GetItem("next"), 3);

    h.Rename("next", "next"); // onto itself: nothing lost
    EXPECT_EQ(h.GetItem("next"), 3);
    // If renaming a key onto itself freed its slot as a dropped target, "more" would take that
    // slot and overwrite "next".
    h.SetItem("more", 4);
    EXPECT_EQ(h.GetItem("next"), 3);
    EXPECT_EQ(h.GetItem("more"), 4);
}

TEST(Hash, HundredthDeletionCompactsAndEveryKeyKeepsItsValue) {
    TIntegerHash h;
    for (int i = 0; i < 150; ++i)
        h.SetItem(KeyOf(i), i * 10);
    // Delete the low ones so compaction has to move the high items down.
    for (int i = 0; i < 99; ++i)
        h.Delete(KeyOf(i * 3 / 2));
    // i * 3 / 2 runs 0, 1, 3, 4, 6 and so on up to 147, so 99 different keys are gone while slot
    // 149 is still in use.
    EXPECT_EQ(h.ItemHigh(), 149);
    h.Delete(KeyOf(149));
    EXPECT_EQ(h.ItemHigh(), 49); // 50 keys left, packed at the front

    int left = 0;
    for (int i = 0; i < 150; ++i) {
        if (!h.Exists(KeyOf(i)))
            continue;
        ++left;
        EXPECT_EQ(h.GetItem(KeyOf(i)), i * 10) << KeyOf(i);
    }
    // Keys 2, 5, 8 and so on up to 146 make 49, and key 148 is the fiftieth.
    EXPECT_EQ(left, 50);

    // After compaction the store is dense and new keys append.
    h.SetItem("new", -1);
    EXPECT_EQ(h.ItemHigh(), 50);
    EXPECT_EQ(h.GetItem("new"), -1);
}

TEST(Hash, CompactionCanBeSwitchedOff) {
    TIntegerHash h;
    h.AllowCompact = false;
    for (int i = 0; i < 150; ++i)
        h.SetItem(KeyOf(i), i);
    for (int i = 0; i < 120; ++i)
        h.Delete(KeyOf(i));
    EXPECT_EQ(h.ItemHigh(), 149);
    EXPECT_EQ(h.GetItem(KeyOf(149)), 149);
}

TEST(Hash, ClearEmptiesEverything) {
    TIntegerHash h;
    h.SetItem("a", 1);
    h.SetItem("b", 2);
    h.Delete("a");
    h.Clear();
    EXPECT_FALSE(h.Exists("b"));
    EXPECT_EQ(h.ItemHigh(), -1);
    h.SetItem("c", 3);
    EXPECT_EQ(h.ItemHigh(), 0); // no stale spare index survives Clear
}

TEST(Hash, HashOfKeyFoldsTheTopBits) {
    EXPECT_EQ(THash::HashOfKey(""), 0x12345670u);
    // 0x12345670 << 4 loses its top nibble; 0x23456741 has top bits 0x2, folded in as 0x20.
    EXPECT_EQ(THash::HashOfKey("A"), 0x23456761u);
}

TEST(Hash, AgreesWithAPlainMapOverManyChangesAndCompactions) {
    TIntegerHash h;
    std::map<std::string, int> model;
    // The fixed seed repeats the same sequence on every run, so a failure can be reproduced.
    std::mt19937 random(20261216);
    const auto key = [&] { return "K" + std::to_string(random() % 400); };
    int compactions = 0;
    for (int step = 0; step < 20000; ++step) {
        // Phases of growth and of shrinking, so deletions pile up and compaction runs.
        const bool growing = (step / 1000) % 2 == 0;
        const unsigned roll = random() % 10;
        // While growing, rolls 0 to 6 set, 7 and 8 delete, and 9 renames. While shrinking, 0 and 1
        // set, 2 to 8 delete, and 9 still renames.
        const int operation = roll < (growing ? 7u : 2u) ? 0 : roll < 9 ? 1 : 2;
        const std::string k = key();
        const int highBefore = h.ItemHigh();
        if (operation == 0) {
            h.SetItem(k, step);
            model[k] = step;
        } else if (operation == 1) {
            if (model.erase(k)) {
                h.Delete(k);
            } else {
                EXPECT_THROW(h.Delete(k), EHashFindError);
            }
        } else {
            const std::string to = key();
            auto it = model.find(k);
            if (it == model.end()) {
                EXPECT_THROW(h.Rename(k, to), EHashFindError);
            } else {
                // The value is copied first because erasing invalidates the iterator. Erasing
                // before assigning also keeps the model right when k and to are the same key.
                const int value = it->second;
                model.erase(it);
                model[to] = value;
                h.Rename(k, to);
            }
        }
        // A deletion alone leaves ItemHigh where it was, so a fall marks a compaction.
        if (h.ItemHigh() < highBefore)
            ++compactions;
    }
    EXPECT_GT(compactions, 0);
    for (int i = 0; i < 400; ++i) {
        const std::string k = "K" + std::to_string(i);
        auto it = model.find(k);
        ASSERT_EQ(h.Exists(k), it != model.end()) << k;
        if (it != model.end()) {
            EXPECT_EQ(h.GetItem(k), it->second) << k;
        }
    }
}
