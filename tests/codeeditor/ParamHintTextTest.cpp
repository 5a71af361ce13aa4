#include "codeeditor/ParamHintText.h"

#include <gtest/gtest.h>

using namespace fenrik;

TEST(ParamHintText, SplitKeepsBracketedSeparatorsInTheirPiece) {
    struct Case {
        QString text;
        QChar sep;
        QStringList pieces;
    };
    for (const auto& c : {
             Case{"", ',', {}},
             Case{"a", ',', {"a"}},
             Case{"a,b:%String=$c(1,2),c", ',', {"a", "b:%String=$c(1,2)", "c"}},
             Case{"x;y=f(g(1;2);3);z", ';', {"x", "y=f(g(1;2);3)", "z"}},
             Case{"a,", ',', {"a", ""}},
             Case{"a,b", ';', {"a,b"}},
         }) {
        EXPECT_EQ(SplitParamHint(c.text, c.sep), c.pieces) << c.text.toStdString();
    }
}

TEST(ParamHintText, LayoutWrapsAtTheMaximumWidth) {
    auto width = [](const QString& s) { return int(s.size()) * 10; };
    // Fits on one line: width is the running width plus 4.
    auto one = LayoutParamHint({"aaa", "bb"}, width, 12, 1000);
    EXPECT_FALSE(one.Wrapped);
    EXPECT_EQ(one.Width, (30 + 4) + (20 + 4) + 4);
    EXPECT_EQ(one.Height, 16);
    ASSERT_EQ(one.Places.size(), 2u);
    EXPECT_EQ(one.Places[1].X, 34);

    // Third piece does not fit: 30+4+30+4 = 68, 68 + 30 + 3 > 100.
    auto wrapped = LayoutParamHint({"aaa", "bbb", "ccc", "d"}, width, 12, 100);
    EXPECT_TRUE(wrapped.Wrapped);
    EXPECT_EQ(wrapped.Height, 32);
    EXPECT_EQ(wrapped.Width, 68);
    EXPECT_EQ(wrapped.Places[2].Line, 1);
    EXPECT_EQ(wrapped.Places[2].X, 0);
    EXPECT_EQ(wrapped.Places[3].Line, 1);
    EXPECT_EQ(wrapped.Places[3].X, 34);

    // A last line wider than the earlier ones still fits in the window.
    auto wideLast = LayoutParamHint({"a", "bbbbbbbb"}, width, 12, 90);
    EXPECT_EQ(wideLast.Places[1].Line, 1);
    EXPECT_GE(wideLast.Width, 80);

    // A piece wider than the screen does not leave an empty line before it.
    auto huge = LayoutParamHint({"xxxxxxxxxxxxxxxxxxxx", "y"}, width, 12, 100);
    EXPECT_EQ(huge.Places[0].Line, 0);
    EXPECT_EQ(huge.Places[1].Line, 1);
    EXPECT_EQ(huge.Height, 32);
}
