/*
 * Checks that the search history lists the newest text first, treats texts differing only in case
 * as one entry, stays within its size and ignores empty text.
 */
#include "search/SearchHistory.h"

#include <gtest/gtest.h>

using namespace fenrik;

namespace {

TEST(SearchHistory, NewestFirstWithoutCaseDuplicates) {
    TSearchHistory history;
    // After "gamma" the list is gamma, Beta, alpha. "BETA" and "Alpha" then replace their older
    // spellings instead of adding a fourth and fifth entry.
    for (const char* text : {"alpha", "Beta", "gamma", "BETA", "Alpha"})
        history.MoveToTop(text);
    EXPECT_EQ(history.Items(), (QStringList{"Alpha", "BETA", "gamma"}));
}

TEST(SearchHistory, KeepsAtMostItsSizeDroppingTheOldest) {
    TSearchHistory history;
    for (int i = 0; i < kSearchHistorySize + 3; ++i)
        history.MoveToTop(QStringLiteral("t%1").arg(i));
    ASSERT_EQ(history.Items().size(), kSearchHistorySize);
    EXPECT_EQ(history.Items().first(), QStringLiteral("t%1").arg(kSearchHistorySize + 2));
    // Three more texts than fit were added, so t0, t1 and t2 dropped out.
    EXPECT_EQ(history.Items().last(), QStringLiteral("t3"));
    // An entry already present moves to the top without pushing anything out.
    history.MoveToTop(QStringLiteral("T3"));
    EXPECT_EQ(history.Items().size(), kSearchHistorySize);
    EXPECT_EQ(history.Items().first(), QStringLiteral("T3"));
    EXPECT_EQ(history.Items().last(), QStringLiteral("t4"));
}

TEST(SearchHistory, EmptyTextIsNotKept) {
    TSearchHistory history(3);
    history.MoveToTop("x");
    history.MoveToTop("");
    EXPECT_EQ(history.Items(), QStringList{"x"});
}

} // namespace
