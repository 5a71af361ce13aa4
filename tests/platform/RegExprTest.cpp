/*
 * Checks how the option bits change matching, and how a match and its groups are laid out in a
 * result list.
 */
#include "platform/RegExpr.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

using namespace fenrik;

TEST(RegExpr, RegularExpressions) {
    EXPECT_TRUE(RegExprMatches("Set x=1", "set", remI));
    EXPECT_FALSE(RegExprMatches("Set x=1", "set", remR | remS));
    EXPECT_TRUE(RegExprMatches("a\nb", "a.b", remS));
    EXPECT_FALSE(RegExprMatches("a\nb", "a.b", 0));
    EXPECT_TRUE(RegExprMatches("x\nstart", "^start", remM));
    EXPECT_FALSE(RegExprMatches("x\nstart", "^start", 0));
    EXPECT_TRUE(RegExprMatches("abc", "a b c", remX));
    EXPECT_THROW(RegExprMatches("abc", "(", 0), ETarvelUserError);

    TRegExpResultList list;
    list.Add({9, 9, "stale"});
    ASSERT_TRUE(
        RegExprMatchList("  ##class(User.Form1).Run()", "##class\\(([\\w.%]+)\\)(x)?\\.(\\w+)", &list, remG));
    ASSERT_EQ(list.Count(), 3); // the whole match and the two groups that took part
    // Positions count from 1: two blanks come first, so the match starts at 3. The eight
    // characters of "##class(" then put the first group at 3 + 8 = 11.
    EXPECT_EQ(list.GetItem(0)->Position, 3);
    EXPECT_EQ(list.GetItem(0)->Text, "##class(User.Form1).Run");
    EXPECT_EQ(list.GetItem(1)->Text, "User.Form1");
    EXPECT_EQ(list.GetItem(1)->Position, 11);
    EXPECT_EQ(list.GetItem(1)->Length, 10);
    // This is the pattern's third group but item 2, because the optional (x) took no part and is
    // not stored. An item's index is therefore not its group number.
    EXPECT_EQ(list.GetItem(2)->Text, "Run");
    EXPECT_FALSE(list.GetItem(3).has_value());
    EXPECT_FALSE(list.GetItem(-1).has_value());

    // Without the greedy bit every quantifier takes as little as it can.
    ASSERT_TRUE(RegExprMatchList("aaa", "a+", &list, 0));
    EXPECT_EQ(list.GetItem(0)->Text, "a");
    ASSERT_TRUE(RegExprMatchList("aaa", "a+", &list, remG));
    EXPECT_EQ(list.GetItem(0)->Text, "aaa");

    EXPECT_FALSE(RegExprMatchList("abc", "z", &list, 0));
    // A failed search empties the list, which still held "aaa".
    EXPECT_EQ(list.Count(), 0);
    // Without a list the answer is false even though the pattern matches.
    EXPECT_FALSE(RegExprMatchList("abc", "a", nullptr, 0));
}
