// Labels, label formal lists and include names of routine lines.

#include "codeeditor/RoutineLabels.h"

#include "AssistFixtures.h"

#include <gtest/gtest.h>

using namespace fenrik;

// A label has to start in the first column, so a leading blank or tab gives an empty result.
TEST(RoutineLabels, LineLabelIsTheLeadingRunOfLabelCharacters) {
    struct Case {
        QString line;
        QString label;
    };
    for (const Case& c : {
             Case{"Label1+2", "Label1"},
             Case{"Start(a,b) ; entry", "Start"},
             Case{" Start", ""},
             Case{"\tStart", ""},
             Case{"", ""},
             Case{"%Init q", "%Init"},
             // The code page's Cyrillic letters (Ё, ё, А..я) are label characters.
             Case{QString::fromUtf8("Пуск1Ёё(x)"), QString::fromUtf8("Пуск1Ёё")},
         })
        EXPECT_EQ(GetLineLabel(c.line), c.label) << c.line.toStdString();

    // Labels are appended and what the list already holds is kept. A directive starts in the first
    // column too, but must not be taken for a label.
    QStringList labels{"old"};
    CollectLineLabels({"A", " b", "C1 q", "#include X", "\tD"}, labels);
    EXPECT_EQ(labels, (QStringList{"old", "A", "C1"}));
}

TEST(RoutineLabels, SignaturesAreNameAndFormalListSortedCaseless) {
    const QStringList lines{
        "Start(a,b) ; entry", " s x=1",         "calc(x,y", "\tTabbed(z)",
        "#define X",          "(weird)",        "Bare",     "Open(",
        ";comment",           "Mid ; text (p)", "+ q",      "}",
    };
    // The bracket must follow the name directly, so "Mid ; text (p)" has no formal list. An
    // unclosed bracket takes the rest of the line.
    EXPECT_EQ(CollectLabelSignatures(lines),
              (QStringList{"Bare=", "calc=x,y", "comment=", "Mid=", "Open=", "Start=a,b"}));

    QString formal;
    // The lookup ignores a leading $$ and case. The return value tells a label without parameters
    // from a missing one, as both leave the list empty.
    EXPECT_TRUE(FindLabelParams(lines, "$$Start", formal));
    EXPECT_EQ(formal, "a,b");
    EXPECT_TRUE(FindLabelParams(lines, "CALC", formal));
    EXPECT_EQ(formal, "x,y");
    EXPECT_TRUE(FindLabelParams(lines, "Bare", formal));
    EXPECT_EQ(formal, "");
    EXPECT_FALSE(FindLabelParams(lines, "Tabbed", formal));
}

TEST(RoutineLabels, FormalListOfTheLabelAboveTheLine) {
    const QStringList lines{"Calc(x,y) ; sum", " s z=x+y", "\ts w=$p(a,b)", "", " q z", "Next", " q"};
    struct Case {
        int index;
        QString formal;
    };
    // The search goes upwards to the nearest label: Next hides Calc's list, and an index past the
    // end gives nothing.
    for (const Case& c : {Case{0, "x,y"}, Case{1, "x,y"}, Case{2, "x,y"}, Case{4, "x,y"}, Case{5, ""},
                          Case{6, ""}, Case{99, ""}})
        EXPECT_EQ(LabelFormalList(lines, c.index), c.formal) << c.index;
    EXPECT_EQ(LabelFormalList({" s x=$p(a,b)"}, 0), "");
}

TEST(RoutineLabels, IncludeNamesFromIncludeLines) {
    // The directive may be indented and in any case; lines without a name add no empty entry.
    EXPECT_EQ(CollectIncludeNames({"#include %occStatus", " s x=1", "#INCLUDE MyMacros", "#include",
                                   "#include   ", "  #include Spaced  ; comment"}),
              "%occStatus,MyMacros,Spaced");
    EXPECT_EQ(CollectIncludeNames({" s x=1"}), "");
}
