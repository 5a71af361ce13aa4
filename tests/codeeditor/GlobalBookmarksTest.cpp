// The bookmark store: one record per number, owners by name.

#include "codeeditor/GlobalBookmarks.h"

#include <gtest/gtest.h>

using namespace fenrik;

namespace {

std::string Dump(const TGlobalBookmarksInfo& store) {
    std::string out;
    for (const TGlobalBookmark& b : store.Items())
        out += std::to_string(b.Number) + "@" + b.Owner.Name + "." + b.Owner.Member + ":" +
               std::to_string(b.Column) + "," + std::to_string(b.Line) + " ";
    return out;
}

} // namespace

TEST(GlobalBookmarks, NumbersMoveBetweenOwnersAndGoWithThem) {
    const auto click = TBookmarkOwner::Method("Demo.Form", "Button1Click");
    const auto other = TBookmarkOwner::Method("Demo.Form", "Other");
    const auto routine = TBookmarkOwner::Sheet("R.MAC", "MAC");
    TGlobalBookmarksInfo store;
    store.SetNodeBookmark(3, click, 4, 2);
    store.SetNodeBookmark(5, click, 1, 1);
    store.SetNodeBookmark(1, other, 2, 2);
    EXPECT_EQ(Dump(store),
              "3@Demo.Form.Button1Click:4,2 5@Demo.Form.Button1Click:1,1 1@Demo.Form.Other:2,2 ");

    // Setting a number again moves its one record, here to a routine tab.
    store.SetSheetBookmark(3, routine, 7, 9);
    ASSERT_NE(store.FindBookmark(3), nullptr);
    EXPECT_EQ(store.FindBookmark(3)->Owner.Kind, TBookmarkOwnerKind::Sheet);
    EXPECT_EQ(Dump(store), "3@R.MAC.MAC:7,9 5@Demo.Form.Button1Click:1,1 1@Demo.Form.Other:2,2 ");

    std::vector<TGlobalBookmark> list;
    store.GetNodeBookmarks(click, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Number, 5);
    // A sheet owner with the same names is another owner.
    list.clear();
    store.GetSheetBookmarks(TBookmarkOwner::Sheet("Demo.Form", "Button1Click"), list);
    EXPECT_TRUE(list.empty());

    // GetBookmarks adds only numbers the list lacks.
    list = {{5, other, 9, 9}};
    store.GetBookmarks(list);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Owner, other);

    // A closed tab, a deleted method and a removed class take their records along.
    store.RemoveNode(routine);
    EXPECT_EQ(store.FindBookmark(3), nullptr);
    store.SetNodeBookmark(3, click, 1, 1);
    store.RemoveNode(click);
    EXPECT_EQ(Dump(store), "1@Demo.Form.Other:2,2 ");
    store.SetSheetBookmark(2, TBookmarkOwner::Sheet("Demo.Form", "x"), 1, 1);
    store.RemoveClass("Demo.Form");
    EXPECT_EQ(Dump(store), "2@Demo.Form.x:1,1 ");
    store.RemoveBookmark(2);
    EXPECT_TRUE(store.Items().empty());
}
