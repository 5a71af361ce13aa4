/*
 * Walks the command table by index and compares its rows with literal lists, so a change in
 * visibility, shortcut, caption, hint or help context has to be repeated here. The hint functions
 * are tested on their own strings first, because table hints use the same bar form: a short part,
 * a bar, then a long part. Menu hints are looked up by item name instead of by command id.
 */
#include "frame/CommandTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace fenrik;

namespace {

TEST(CommandTable, HintSplitsAtTheFirstBar) {
    struct Case {
        const char* hint;
        const char* shortPart;
        const char* longPart;
    } cases[] = {
        {"|Closes application.", "", "Closes application."},
        {"Save|Saves current item", "Save", "Saves current item"},
        {"No bar", "No bar", "No bar"},
        {"a|b|c", "a", "b|c"},
        {"", "", ""},
    };
    // Only the first bar splits, so "a|b|c" gives "a" and "b|c". Text without a bar serves as both
    // parts, whereas a leading bar leaves the short part empty.
    for (const Case& c : cases) {
        EXPECT_EQ(ShortHint(c.hint), c.shortPart) << c.hint;
        EXPECT_EQ(LongHint(c.hint), c.longPart) << c.hint;
    }
}

TEST(CommandTable, HiddenCommandsAreTheOnesWithShortcuts) {
    std::set<std::string> shortcutOnly;
    std::set<std::string> visible;
    for (int i = 0; i < kCommandCount; ++i) {
        const TCommandInfo& info = CommandInfo(static_cast<TCommandId>(i));
        // Rows must stand in enum order, since an id cast to int is the index of its own row.
        EXPECT_EQ(static_cast<int>(info.id), i);
        if (info.visibility == TCommandVisibility::ShortcutOnly) {
            EXPECT_STRNE(info.shortcut, "") << info.name;
            shortcutOnly.insert(info.shortcut);
        }
        if (info.visibility == TCommandVisibility::NoEntry) {
            EXPECT_STREQ(info.shortcut, "") << info.name;
        }
        if (info.visibility == TCommandVisibility::Visible)
            visible.insert(info.caption);
    }
    // Sets ignore table order and fold duplicates, so two commands sharing a shortcut would count
    // as one here.
    EXPECT_EQ(shortcutOnly, (std::set<std::string>{"Ctrl+N", "Ctrl+F4", "Ctrl+Z", "Ctrl+S", "Ctrl+X",
                                                   "Ctrl+C", "Ctrl+V", "Ctrl+Del", "Ctrl+F", "F3", "Ctrl+E",
                                                   "Ctrl+R", "F12", "F5", "Ctrl+F5", "F9", "Ctrl+F9"}));
    EXPECT_EQ(visible, (std::set<std::string>{"New ClassForm...", "Compile...", "Run", "&Save", "E&xit"}));
}

TEST(CommandTable, CommandsCarryTheirMenuHintsAndHelpContexts) {
    EXPECT_STREQ(CommandInfo(TCommandId::Exit).hint, "|Closes application.");
    EXPECT_STREQ(CommandInfo(TCommandId::Replace).hint,
                 "|Finds and replaces specified string in text of the selected item.");
    EXPECT_STREQ(CommandInfo(TCommandId::NewClassForm).hint, "");
    EXPECT_EQ(CommandInfo(TCommandId::Find).helpContext, 1066);
    EXPECT_EQ(CommandInfo(TCommandId::Save).helpContext, 1027);
    EXPECT_STREQ(MenuHint("miTools"), "|Contains commands to assist you shilwe wporking with Kovrin");
    // A null result tells an unknown item name from an item whose hint is empty.
    EXPECT_EQ(MenuHint("noSuchItem"), nullptr);
}

} // namespace
