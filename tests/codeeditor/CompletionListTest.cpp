// The completion list's prefix, selection, keys, characters and wheel.

#include "codeeditor/CompletionList.h"

#include <gtest/gtest.h>

using namespace fenrik;

namespace {

TCompletionListModel List(int n) {
    TCompletionListModel m;
    QStringList items;
    for (int i = 0; i < n; ++i)
        items << QStringLiteral("item%1=var ").arg(i, 2, 10, QLatin1Char('0'));
    m.SetItemList(items);
    return m;
}

} // namespace

TEST(CompletionList, ThePrefixSelectsTheFirstItemItBegins) {
    TCompletionListModel m;
    m.SetItemList({"Age=function", "ByName=function", "DOB=property", "Name=property", "NameX=property"});
    struct Case {
        QString prefix;
        int position;
        bool matches;
    };
    for (const Case& c : {Case{"", 0, true}, Case{"na", 3, true}, Case{"NAMEX", 4, true},
                          Case{"zz", 0, false}, Case{"d", 2, true}}) {
        m.SetCurrentString(c.prefix);
        EXPECT_EQ(m.Position(), c.position) << c.prefix.toStdString();
        EXPECT_EQ(m.PrefixMatches(), c.matches) << c.prefix.toStdString();
        EXPECT_EQ(m.ItemList().size(), 5); // the list keeps all its items
    }
    // Narrowing, when asked for, keeps the full-list index of what is shown.
    m.LimitToMatchedText = true;
    m.SetCurrentString("n");
    EXPECT_EQ(m.ItemList(), (QStringList{"Name=property", "NameX=property"}));
    m.SetPosition(1);
    EXPECT_EQ(m.SelectedFullIndex(), 4);
    m.SetShrinkList(false);
    EXPECT_EQ(m.ItemList().size(), 5);
}

TEST(CompletionList, NavigationKeys) {
    struct Case {
        int start;
        int key;
        Qt::KeyboardModifiers mods;
        int position;
    };
    for (const Case& c : {
             Case{18, Qt::Key_PageDown, {}, 19},
             Case{5, Qt::Key_PageDown, {}, 13},
             Case{3, Qt::Key_PageUp, {}, 0},
             Case{10, Qt::Key_Up, Qt::ControlModifier, 0},
             Case{10, Qt::Key_Down, Qt::ControlModifier, 19},
             Case{0, Qt::Key_Up, {}, 0},
             Case{19, Qt::Key_Down, {}, 19},
             Case{7, Qt::Key_Home, {}, 0},
             Case{7, Qt::Key_End, {}, 19},
         }) {
        TCompletionListModel m = List(20);
        m.SetPosition(c.start);
        const TListReaction r = m.Key(c.key, c.mods);
        EXPECT_EQ(m.Position(), c.position) << c.key;
        EXPECT_FALSE(r.Accept || r.Cancel || r.PassOn) << c.key;
        // The selected row is always visible.
        EXPECT_GE(m.Position(), m.TopRow());
        EXPECT_LT(m.Position(), m.TopRow() + m.NbLinesInWindow());
    }
}

TEST(CompletionList, EnterEscapeAndBackspace) {
    TCompletionListModel m = List(3);
    EXPECT_TRUE(m.Key(Qt::Key_Return, {}).Accept);
    EXPECT_TRUE(m.Key(Qt::Key_Escape, {}).Cancel);

    // Backspace with an empty prefix changes neither the prefix nor the text.
    const TListReaction none = m.Key(Qt::Key_Backspace, {});
    EXPECT_FALSE(none.DeleteChar || none.PassOn || none.Cancel);
    m.SetCurrentString("item02");
    EXPECT_EQ(m.Position(), 2);
    const TListReaction back = m.Key(Qt::Key_Backspace, {});
    EXPECT_TRUE(back.DeleteChar);
    EXPECT_EQ(m.CurrentString(), "item0");
    EXPECT_EQ(m.Position(), 0);
}

// A prefix no item begins with is the user's own word: Space and Enter leave it and go on to the text.
TEST(CompletionList, SpaceAndEnterKeepAWordThatMatchesNothing) {
    TCompletionListModel m = List(3);
    m.SetCurrentString("zz");
    for (const TListReaction& r : {m.Char(' ', "()[].", {}), m.Key(Qt::Key_Return, {})}) {
        EXPECT_TRUE(r.Cancel);
        EXPECT_TRUE(r.PassOn);
        EXPECT_FALSE(r.Accept);
    }
    m.SetCurrentString("item");
    const TListReaction space = m.Char(' ', "()[].", {});
    EXPECT_TRUE(space.Accept);
    EXPECT_FALSE(space.PassOn);
    m.SetCurrentString("");
    EXPECT_TRUE(m.Char(' ', "()[].", {}).Accept);
}

TEST(CompletionList, TypedCharacters) {
    struct Case {
        QChar c;
        bool cancel;
        bool passOn;
        QString prefix;
    };
    for (const Case& c : {
             Case{'a', false, true, "a"}, Case{'%', false, true, "%"},
             Case{'(', true, true, "("},                             // closes the list and reaches the text
             Case{'.', true, true, "."}, Case{'{', true, false, ""}, // closes the list and is swallowed
             Case{'~', true, false, ""}, Case{'\t', true, false, ""},
             Case{QChar(0x0436), false, true, QString(QChar(0x0436))}, // a Cyrillic letter is typed
         }) {
        TCompletionListModel m = List(3);
        const TListReaction r = m.Char(c.c, "()[].", {});
        EXPECT_EQ(r.Cancel, c.cancel) << int(c.c.unicode());
        EXPECT_EQ(r.PassOn, c.passOn) << int(c.c.unicode());
        EXPECT_EQ(m.CurrentString(), c.prefix) << int(c.c.unicode());
    }
}

TEST(CompletionList, WheelMovesBySystemRowsOrPages) {
    TCompletionListModel m = List(20);
    m.SetPosition(2);
    m.Wheel(120, false, 3); // up near the top: the first item
    EXPECT_EQ(m.Position(), 0);
    m.SetPosition(10);
    m.Wheel(-60, false, 3);
    EXPECT_EQ(m.Position(), 10); // half a notch waits for the other half
    m.Wheel(-60, false, 3);
    EXPECT_EQ(m.Position(), 13);
    m.Wheel(-120, true, 3);      // Ctrl: a page
    EXPECT_EQ(m.Position(), 13); // past the end changes nothing
    m.Wheel(120, false, -1);     // page scrolling
    EXPECT_EQ(m.Position(), 5);
    m.SetTopRow(0);
    EXPECT_EQ(m.Position(), 5);
    m.SetTopRow(12);
    EXPECT_EQ(m.Position(), 12);
    EXPECT_EQ(m.RowAt(1 + 3 * 16, 16), 15);
}
