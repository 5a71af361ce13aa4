#include "runtime/Calculator.h"

#include <gtest/gtest.h>

using namespace fenrik;

namespace {

TEST(Calculator, KeysEvaluateFromLeftToRight) {
    struct Row {
        const char* keys;
        const char* display;
    };
    const Row rows[] = {
        {"", "0"},           {"12+3=", "15"},
        {"2+3*4=", "20"}, // left to right, no precedence
        {"2+3*", "5"},    // an operator shows the result so far
        {"2+-3=", "-1"},  // the last operator wins
        {"7/2=", "3.5"},     {"0.1+0.2=", "0.3"},
        {"..5", "0.5"},                         // one decimal point
        {"007", "7"},        {"12\b\b\b", "0"}, // rubbed out to nothing
        {"5_", "-5"},        {"5_+2=", "-3"},
        {"200+10%", "20"}, // ten percent of the first operand
        {"9+9E4=", "13"},  // E clears only the number being typed
        {"9+9C", "0"},       {"1/0=", "Error"},
        {"1/0=5+", "Error"}, // only C leaves the error
        {"1/0=C4", "4"},     {"1234567890123456789", "123456789012345"},
        {"x", "0"},
    };
    for (const Row& r : rows) {
        TCalculator c;
        for (const char* k = r.keys; *k; ++k)
            c.Key(*k);
        EXPECT_EQ(c.Display(), r.display) << r.keys;
    }
}

TEST(Calculator, AValueSetStartsANewCalculation) {
    TCalculator c;
    c.SetValue(12.5);
    EXPECT_EQ(c.Display(), "12.5");
    EXPECT_EQ(c.Value(), 12.5);
    c.Key('*');
    c.Key('2');
    c.Key('=');
    EXPECT_EQ(c.Value(), 25);
    c.Key('3'); // a digit after a result starts a new number
    EXPECT_EQ(c.Value(), 3);
    EXPECT_FALSE(c.Key('x'));
}

} // namespace
