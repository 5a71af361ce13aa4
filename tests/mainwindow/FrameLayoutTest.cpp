/*
 * Checks the main window's sizes, stored placement, filter presets, help addresses and keep-alive
 * rule without opening a window. The output panel's layout is an object whose remembered height
 * carries over from one call to the next, so the order of the calls in its tests matters.
 * Placement goes through a temporary registry hive, where settings are declared and loaded before
 * they are read. The rest are plain functions, tested by value.
 */
#include "mainwindow/FrameLayout.h"
#include "serverlink/Settings.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Show and Hide return true only when they change something. The first show takes 600 / 6 = 100
// for the output and adds the status bar's 19, giving 119. Dragging the outer panel to 169 stores
// 169 - 19 = 150.
TEST(OutputWindowLayout, KeepsItsHeightAcrossHideAndShow) {
    TOutputWindowLayout layout;
    layout.StatusBarHeight = 19;
    // First show: a sixth of the client height.
    EXPECT_TRUE(layout.Show(600));
    EXPECT_EQ(layout.InnerHeight, 100);
    EXPECT_EQ(layout.OuterHeight, 119);
    EXPECT_FALSE(layout.Show(600)); // already shown
    layout.OuterResized(169);       // the user drags the splitter
    EXPECT_EQ(layout.OutputHeight, 150);
    EXPECT_TRUE(layout.Hide());
    EXPECT_EQ(layout.InnerHeight, 0);
    EXPECT_EQ(layout.OuterHeight, 19);
    EXPECT_FALSE(layout.Hide());
    EXPECT_TRUE(layout.Show(900)); // the window grew meanwhile
    EXPECT_EQ(layout.InnerHeight, 150);
}

TEST(OutputWindowLayout, OuterPanelNeverBelowTheStatusBar) {
    TOutputWindowLayout layout;
    layout.StatusBarHeight = 19;
    layout.Show(600);
    layout.OuterResized(5);
    EXPECT_EQ(layout.OuterHeight, 19);
    EXPECT_EQ(layout.InnerHeight, 0);
    EXPECT_EQ(layout.OutputHeight, 100); // a collapse does not forget the last height
}

TEST(Placement, DefaultsThenWrittenValuesComeBack) {
    TempHive hive;
    {
        TVRegistry settings(hive.hive.get());
        DeclareProgramSettings(settings);
        settings.Loaded();
        const TWindowPlacement p = ReadPlacement(settings);
        EXPECT_EQ(p.Left, 47);
        EXPECT_EQ(p.Top, 59);
        EXPECT_EQ(p.Width, 705);
        EXPECT_EQ(p.Height, 506);
        EXPECT_EQ(p.WindowState, 0);
        // The state is passed twice, 0 inside the placement and 2 as the last argument; the 2 read
        // back below shows that the argument wins.
        WritePlacement(settings, {10, 20, 800, 600, 0}, 2);
    }
    // A second settings object on the same hive, so the values have to come from the hive and not
    // from the first object's memory.
    TVRegistry next(hive.hive.get());
    DeclareProgramSettings(next);
    next.Loaded();
    const TWindowPlacement p = ReadPlacement(next);
    EXPECT_EQ(p.Left, 10);
    EXPECT_EQ(p.Top, 20);
    EXPECT_EQ(p.Width, 800);
    EXPECT_EQ(p.Height, 600);
    EXPECT_EQ(p.WindowState, 2);
}

// Each package is offered once, however many classes it has, and in full: My.Pkg.Form gives
// My.Pkg.* but no My.*. The ".*" entry appears only when some class, like Plain, has no package.
TEST(FilterPresets, Classes) {
    EXPECT_EQ(ClassFilterPresets({"User.A", "User.B", "Plain"}),
              (std::vector<std::string>{"*", ".*", "User.*"}));
    EXPECT_EQ(ClassFilterPresets({"My.Pkg.Form"}), (std::vector<std::string>{"*", "My.Pkg.*"}));
    EXPECT_FALSE(ClassFilterPresetsApply(3));
    EXPECT_TRUE(ClassFilterPresetsApply(4));
}

TEST(Documentation, NamesArePercentEncoded) {
    EXPECT_EQ(ClassDocumentationAddress("srv", "57772", "%SYS", "%Library.String", "%New"),
              "http://srv:57772/csp/documatic/%25CSP.Documatic.cls?LIBRARY=%25SYS&CLASSNAME=%25Library.String"
              "&MEMBER=%25New");
    // A name cannot add parameters or break the address.
    EXPECT_EQ(ClassDocumentationAddress("srv", "80", "USER", "User.A", "x&MEMBER=y #z"),
              "http://srv:80/csp/documatic/%25CSP.Documatic.cls?LIBRARY=USER&CLASSNAME=User.A"
              "&MEMBER=x%26MEMBER%3Dy%20%23z");
}

// Each refused row changes a single argument of the accepted one, so each condition blocks the
// call by itself.
TEST(KeepAlive, SkipsWhileARequestRunsOrAModalBoxIsUp) {
    EXPECT_TRUE(KeepAliveMayRun(true, false, false));
    EXPECT_FALSE(KeepAliveMayRun(false, false, false));
    EXPECT_FALSE(KeepAliveMayRun(true, true, false));
    EXPECT_FALSE(KeepAliveMayRun(true, false, true));
}

} // namespace
