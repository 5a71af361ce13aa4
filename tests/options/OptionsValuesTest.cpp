// The Options dialog's settings without its widgets: compile flags shown and written, the
// completion delay bar, Cancel, and the template rule.

#include "options/OptionsValues.h"
#include "serverlink/Settings.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

#include <string>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Pins down how stored settings turn into what the Options dialog shows, and how OK turns them
// back. The table tests call single conversion functions and need no state. The fixture test goes
// through ReadOptions and WriteOptions over settings on a temporary hive, where a changed value
// reaches the settings only through WriteOptions.
class OptionsValuesTest : public ::testing::Test {
protected:
    // The settings are declared before Loaded is called. The hive is new, so a test starts from
    // known values such as the flags "u" and a delay of 1000.
    OptionsValuesTest() {
        DeclareProgramSettings(settings);
        settings.Loaded();
    }
    // Must stand before settings, which is built on this hive's pointer and has to be destroyed
    // first.
    TempHive hive;
    TVRegistry settings{hive.hive.get()};
};

std::string Checked(const TCompileFlags& flags) {
    // The index here is the flag's index in TCompileFlags, so "u" is flag 12. The loop runs to
    // flags.size(), so a larger flag set needs more letters here.
    static const char* letters[] = {"a", "b", "d", "e", "f", "h", "k",  "l",  "p",
                                    "q", "r", "s", "u", "v", "y", "o1", "o2", "o3"};
    std::string out;
    for (std::size_t i = 0; i < flags.size(); ++i)
        if (flags[i])
            out += std::string(out.empty() ? "" : " ") + letters[i];
    return out;
}

// A box is ticked when its letters occur anywhere in the stored text. The qualifier in the last
// row therefore ticks boxes such as a, d and e, and writing back keeps those flags but loses the
// qualifier itself.
TEST(CompileFlags, ShownByContainsAndWrittenInTableOrder) {
    const struct {
        const char* stored;
        const char* checked;
        const char* written;
    } rows[] = {
        {"u", "u", "cu"},
        {"cu", "u", "cu"}, // the leading "c" OK writes matches no box
        {"", "", "c"},
        {"ku", "k u", "cku"},
        {"o3b", "b o3", "cbo3"},
        {"U", "", "c"}, // with case
        {"cuk /checkuptodate=expandedonly", "a d e h k l p u y", "cadehklpuy"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.stored);
        const TCompileFlags flags = CompileFlagsOf(r.stored);
        EXPECT_EQ(Checked(flags), r.checked);
        EXPECT_EQ(CompileOptionsText(flags), r.written);
    }
}

// The rows follow from dividing by 250, rounding, subtracting one and keeping the result within 1
// to 5. 625 gives 2.5, rounded to 2, so position 1; 875 gives 3.5, rounded to 4, so position 3.
// The way back is (position + 1) * 250.
TEST(CompletionDelay, BarPositionRoundsHalfToEvenAndStaysWithinItsRange) {
    const struct {
        int stored, position, written;
    } rows[] = {
        {1000, 3, 1000}, {2000, 5, 1500}, {500, 1, 500},   {0, 1, 500},
        {625, 1, 500},   {875, 3, 1000},  {1125, 3, 1000}, {1250, 4, 1250},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.stored);
        EXPECT_EQ(DelayBarPosition(r.stored), r.position);
        EXPECT_EQ(DelayOfPosition(r.position), r.written);
    }
}

// Blanks, tabs and line ends alone do not count as a name or as code, but they may surround either
// one.
TEST(CodeTemplate, ConfirmedOnlyWithANameAndCode) {
    const struct {
        const char* name;
        const char* code;
        bool ok;
    } rows[] = {
        {"fori", " f i=1:1:10 {\r\n }", true},
        {"   ", "w 1", false},
        {"name", " \r\n\t", false},
        {"", "", false},
        {" x ", " w 1 ", true},
    };
    for (const auto& r : rows)
        EXPECT_EQ(TemplateCanConfirm(r.name, r.code), r.ok) << "'" << r.name << "' '" << r.code << "'";
}

TEST_F(OptionsValuesTest, OkWritesWhatWasShownAndCancelKeepsTheStoredValues) {
    TOptionsValues shown = ReadOptions(settings);
    EXPECT_EQ(Checked(shown.CompileFlags), "u");
    EXPECT_EQ(shown.DelayPosition, 3);
    EXPECT_EQ(shown.CSPRoot, "http://localhost:1972/csp/");

    // Cancel: the changes are never written, the next show reads the stored ones.
    shown.CompileFlags.fill(true);
    shown.Datatype = !shown.Datatype;
    EXPECT_EQ(Checked(ReadOptions(settings).CompileFlags), "u");

    // OK with nothing changed writes the flags with their lead and says the explorer stayed.
    EXPECT_FALSE(WriteOptions(settings, ReadOptions(settings)));
    EXPECT_EQ(settings.GetValue("CompileOptions").AsString(), "cu");
    EXPECT_EQ(settings.GetValue("CodeCompleteTimeOut").AsInteger(), 1000);

    TOptionsValues changed = ReadOptions(settings);
    changed.CompileFlags.fill(false);
    changed.System = true;
    changed.CSPRoot = "http://web:57772/csp/";
    changed.TabSize = "8";
    EXPECT_TRUE(WriteOptions(settings, changed));
    EXPECT_EQ(settings.GetValue("CompileOptions").AsString(), "c");
    EXPECT_TRUE(settings.GetValue("System", std::string("ClassExplorer")).AsBool());
    EXPECT_EQ(settings.GetValue("TabSize").AsInteger(), 8);
    EXPECT_EQ(ReadOptions(settings).CSPRoot, "http://web:57772/csp/");

    // 2000 lies beyond the end of the bar, so merely showing and confirming lowers the stored
    // delay to (5 + 1) * 250 = 1500.
    settings.SetValue("CodeCompleteTimeOut", 2000);
    TOptionsValues late = ReadOptions(settings);
    EXPECT_EQ(late.DelayPosition, 5);
    WriteOptions(settings, late);
    EXPECT_EQ(settings.GetValue("CodeCompleteTimeOut").AsInteger(), 1500);
}

} // namespace
