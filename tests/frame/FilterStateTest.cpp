#include "frame/FilterState.h"

#include <gtest/gtest.h>

using namespace fenrik;

namespace {

class FilterStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        filter.OnApplyFilter = [this](TFilterState& sender, const std::string& mask, bool active) {
            EXPECT_EQ(&sender, &filter);
            fired.push_back(mask + (active ? "|on" : "|off"));
        };
    }
    TFilterState filter;
    std::vector<std::string> fired;
};

TEST_F(FilterStateTest, EnterSwitchesOnOnceAndTheButtonSwitchesOff) {
    filter.Submitted("*.MAC");
    EXPECT_EQ(fired, (std::vector<std::string>{"*.MAC|on"}));
    filter.SetActive(false);
    EXPECT_EQ(fired, (std::vector<std::string>{"*.MAC|on", "*.MAC|off"}));
}

TEST_F(FilterStateTest, ChangesOnlyFireWhileActiveAndOnlyWhenTheyChangeSomething) {
    filter.SetFilter("*");
    filter.SetFilter("User.*"); // inactive: nothing
    EXPECT_TRUE(fired.empty());
    filter.SetActive(true);
    filter.SetActive(true);     // the same: nothing
    filter.SetFilter("User.*"); // the same: nothing
    filter.SetFilter("user.*"); // compared with case: a change
    filter.Submitted("user.*"); // already active with that text: nothing
    EXPECT_EQ(fired, (std::vector<std::string>{"User.*|on", "user.*|on"}));
    EXPECT_EQ(filter.Filter(), "user.*");
}

TEST(FilterHistory, ComparedWithoutCase) {
    const std::vector<std::string> history = {"*.MAC", "User.*"};
    EXPECT_TRUE(HistoryHasItem(history, "*.mac"));
    EXPECT_FALSE(HistoryHasItem(history, "*.INT"));
    // Cyrillic letters in the code page are compared without case as well.
    EXPECT_TRUE(HistoryHasItem({"\xcf\xf0\xe8"}, "\xef\xf0\xe8"));
}

} // namespace
