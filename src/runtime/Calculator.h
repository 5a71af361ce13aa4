#pragma once
// The arithmetic of the calculator pop-up of a number edit: a pocket calculator that takes keys
// one at a time and evaluates from left to right. Numbers are shown with "." as the decimal point;
// the view puts in the user's separator.

#include <string>

namespace fenrik {

class TCalculator {
public:
    // Keys: the digits, "." (the decimal point), "+", "-", "*", "/", "=" (also Enter), "%" (the
    // percent of the first operand), "_" (change sign), "\b" (rubs out the last digit typed),
    // "C" (clears all) and "E" (clears the number being typed). False for any other key. After an
    // error (a division by zero) only "C" is taken.
    bool Key(char key);

    // The number being typed, or the last result.
    double Value() const;
    // Starts again from the value, as if it had been the result.
    void SetValue(double value);
    bool Error() const { return error_; }
    // What the calculator shows: the number as typed or the result in the general format; the
    // error text after an error.
    std::string Display() const;

private:
    void Evaluate();

    std::string entry_ = "0";
    double accumulator_ = 0;
    char pending_ = 0;
    // The next digit starts a new number.
    bool newEntry_ = true;
    bool error_ = false;
};

} // namespace fenrik
