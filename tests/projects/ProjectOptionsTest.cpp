// The options page's rules without a display: the choice boxes, a box's text as a setting, the
// logo time, the routine boxes, the auto-create forms and the local file filters.

#include "projects/ProjectOptions.h"

#include <gtest/gtest.h>

using namespace fenrik;

namespace {

// With no names the box stays empty and nothing is selected, whatever the setting. Otherwise
// (None) takes index 0 and shifts the names by one: b.ico, second in the list, is selected at 2. A
// setting that is missing or spelled in another case selects -1.
TEST(ProjectOptions, ChoiceBoxesListNoneOnlyWithNamesAndSelectTheSetting) {
    struct Row {
        std::vector<std::string> names;
        std::string current;
        TChoiceEntries expected;
    } rows[] = {
        {{}, "", {{}, -1}},
        {{}, "app.ico", {{}, -1}},
        {{"a.ico", "b.ico"}, "", {{"(None)", "a.ico", "b.ico"}, 0}},
        {{"a.ico", "b.ico"}, "b.ico", {{"(None)", "a.ico", "b.ico"}, 2}},
        {{"a.ico"}, "gone.ico", {{"(None)", "a.ico"}, -1}},
        {{"a.ico"}, "A.ICO", {{"(None)", "a.ico"}, -1}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ChoiceEntries(r.names, r.current), r.expected) << r.current;
}

TEST(ProjectOptions, BoxTextsBecomeSettings) {
    EXPECT_EQ(ChoiceSetting("(None)"), "");
    EXPECT_EQ(ChoiceSetting("ru"), "ru");
    // The whole text must be a number, though blanks around it are accepted. Text that is not a
    // number gives -1, while a typed negative such as -5 is passed through unchanged.
    const std::pair<const char*, int> times[] = {
        {"3000", 3000}, {"12a", -1}, {"", -1}, {"-5", -5}, {" 7 ", 7}};
    for (const auto& [typed, time] : times)
        EXPECT_EQ(LogoTimeOfText(typed), time) << typed;
}

// The routines keep the project's order, B.MAC before A.INT, and without a project the empty entry
// is still there.
TEST(ProjectOptions, RoutineBoxesListAnEmptyEntryThenTheRoutinesOnly) {
    EXPECT_EQ(RoutineChoices(nullptr), std::vector<std::string>{""});
    TTarvelProject p("P", TProjectStorageMode::Global);
    p.Routines.Add().Name = "B.MAC";
    p.Routines.Add().Name = "A.INT";
    p.Includes.Add().Name = "Defs.INC";
    EXPECT_EQ(RoutineChoices(&p), (std::vector<std::string>{"", "B.MAC", "A.INT"}));
}

TEST(ProjectOptions, AutoCreateAddsEachFormOnceWithoutAVariable) {
    TTarvelProject p("P", TProjectStorageMode::Global);
    p.AutoCreate.Add("User.Main=main");
    // User.Main is already listed and keeps its variable, and the repeated User.Order is added a
    // single time. The result names just the forms that were added.
    const auto added = AddAutoCreateForms(p, {"User.Main"}, {"User.Main", "User.Order", "User.Order"});
    EXPECT_EQ(added, std::vector<std::string>{"User.Order"});
    EXPECT_EQ(p.AutoCreate.Lines, (std::vector<std::string>{"User.Main=main", "User.Order="}));
    EXPECT_TRUE(AddAutoCreateForms(p, {"User.Main", "User.Order"}, {"User.Order"}).empty());
}

TEST(ProjectOptions, LocalFileFiltersKeepTheDescriptions) {
    EXPECT_EQ(LocalFileFilter("Help files (*.hlp)|*.hlp"), "Help files (*.hlp)");
    // Each description and pattern pair becomes one filter, joined by two semicolons. A
    // description that already shows its pattern is kept, while Icons gets its pattern appended in
    // parentheses.
    EXPECT_EQ(LocalFileFilter("Bitmaps (*.bmp)|*.bmp|Icons|*.ico"), "Bitmaps (*.bmp);;Icons (*.ico)");
}

} // namespace
