#include "frame/LookUpCompletion.h"

#include <gtest/gtest.h>

using namespace fenrik;

namespace {

const QString kDelimiter = QStringLiteral("-------------------");

struct CompleteCase {
    const char* name;
    QStringList items;
    QString typed;
    int index; // -1: no match
    QString text;
    int selStart, selLength;
    QString qualified = {};
};

TEST(LookUpCompletion, CompletesTheTypedText) {
    const QStringList abc = {"Alpha", "Beta", "Betamax"};
    const QStringList grouped = {"Beta", "Local", kDelimiter, "Bar", "Beta"};
    const QStringList types = {kDelimiter, "%Library.Boolean", "%Library.Integer", "%Library.String",
                               "User.Person"};
    const CompleteCase cases[] = {
        {"a first letter keeps its case, the rest is selected", abc, "b", 1, "beta", 1, 3},
        {"typing on completes the longer item", abc, "betam", 2, "betamax", 5, 2},
        {"an equal item keeps the text as typed", abc, "BETA", 1, "BETA", 4, 0},
        {"no item begins so", abc, "x", -1, "", 0, 0},
        {"empty text completes nothing", abc, "", -1, "", 0, 0},
        {"only below the delimiter", grouped, "be", 4, "beta", 2, 2},
        {"items above the delimiter are not searched", grouped, "lo", -1, "", 0, 0},
        {"the delimiter itself is never chosen", {kDelimiter, "-x"}, "-", 1, "-x", 1, 1},
        {"Cyrillic compared without case",
         {QString::fromUtf8("Привет")},
         QString::fromUtf8("пр"),
         0,
         QString::fromUtf8("привет"),
         2,
         4},
        // A short class name: its qualified form finds the item, which shows as written with the
        // part beyond the qualified text selected.
        {"a short name completes to the full one", types, "%int", 2, "%Library.Integer", 12, 4,
         "%Library.int"},
        {"the text as typed goes first", types, "%Li", 1, "%Library.Boolean", 3, 13, "%Library.Li"},
        {"a qualified form no item begins with", types, "%Zz", -1, "", 0, 0, "%Library.Zz"},
        {"a short name of the class's package", types, "Per", 4, "User.Person", 8, 3, "User.Per"},
    };
    for (const CompleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto match = CompleteTyped(c.items, kDelimiter, c.typed, c.qualified);
        if (c.index < 0) {
            EXPECT_FALSE(match.has_value());
            continue;
        }
        ASSERT_TRUE(match.has_value());
        EXPECT_EQ(match->Index, c.index);
        EXPECT_EQ(match->Text.toStdString(), c.text.toStdString());
        EXPECT_EQ(match->SelStart, c.selStart);
        EXPECT_EQ(match->SelLength, c.selLength);
    }
}

TEST(LookUpCompletion, CompletionListRunsWhileItemsBeginWithTheText) {
    const QStringList items = {"Alpha", "Beta", "Betamax", "Bravo", "Beta2"};
    EXPECT_EQ(CompletionListItems(items, 1, "be"), (QStringList{"Beta", "Betamax"}));
    EXPECT_TRUE(CompletionListItems(items, -1, "be").isEmpty());
}

TEST(LookUpCompletion, LeavingABoxThatMustComplete) {
    const QStringList items = {"Alpha", "Beta"};
    EXPECT_EQ(IndexOnExit(items, "zzz", 1, kDelimiter), 1);             // the last matched item
    EXPECT_EQ(IndexOnExit(items, "zzz", -1, kDelimiter), 0);            // nothing matched: the first item
    EXPECT_EQ(IndexOnExit(items, "beta", -1, kDelimiter), 0);           // differs only in case: an item
    EXPECT_EQ(IndexOnExit(items, "Beta", 0, kDelimiter), std::nullopt); // an item as written stays
    EXPECT_EQ(IndexOnExit({}, "zzz", -1, kDelimiter), std::nullopt);
    // A short name whose full form is an item takes that item, whatever was matched last.
    const QStringList types = {kDelimiter, "%Library.Integer", "%Library.Persistent"};
    EXPECT_EQ(IndexOnExit(types, "%Integer", 2, kDelimiter, "%Library.Integer"), 1);
    EXPECT_EQ(IndexOnExit(types, "%integer", 2, kDelimiter, "%Library.integer"), 1);
    EXPECT_EQ(IndexOnExit(types, "%Library.Integer", 2, kDelimiter, "%Library.Integer"), std::nullopt);
    EXPECT_EQ(IndexOnExit(types, "%Nothing", 2, kDelimiter, "%Library.Nothing"), 2);
    EXPECT_EQ(IndexOfItem(items, "BETA"), 1);
    EXPECT_EQ(IndexOfItem(items, "Gamma"), -1);
}

// The type boxes list the datatypes, the delimiter, then every class; with no datatype loaded the
// delimiter is the first item. Leaving never takes it, nor keeps it as the text.
TEST(LookUpCompletion, LeavingNeverTakesTheDelimiter) {
    const struct {
        QStringList items;
        QString text;
        int lastIndex;
        std::optional<int> taken;
    } cases[] = {
        {{kDelimiter, "User.A", "User.B"}, "User.Typed", -1, 1}, // nothing matched: the first class
        {{kDelimiter, "User.A", "User.B"}, "User.Typed", 0, 1},  // the delimiter was the last index
        {{"%Integer", kDelimiter, "User.A"}, "zzz", 1, 2},       // below it before above it
        {{"%Integer", kDelimiter}, "zzz", 1, 0},                 // nothing below: the item above
        {{kDelimiter, "User.A"}, kDelimiter, -1, 1},             // its text is no value either
        {{kDelimiter}, "zzz", -1, std::nullopt},                 // no item to take
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items.join('|').toStdString() + " / " + c.text.toStdString());
        EXPECT_EQ(IndexOnExit(c.items, c.text, c.lastIndex, kDelimiter), c.taken);
    }
}

TEST(LookUpCompletion, ShortCutValues) {
    EXPECT_EQ(MakeShortCut(kVkDown, ssAlt), 32808);
    EXPECT_EQ(MakeShortCut('N', ssCtrl), 0x4000 + 'N');
    EXPECT_EQ(MakeShortCut('N', ssCtrl | ssShift | ssAlt), 0xE000 + 'N');
    EXPECT_EQ(MakeShortCut(256, ssAlt), 0);
}

} // namespace
