/*
 * Works a pocket calculator one key at a time. Key edits the typed text in entry_; an operator
 * moves its value to accumulator_ and waits in pending_ until a later operator or equals calls
 * Evaluate. newEntry_ marks the shown number as finished, so the next digit starts afresh. Once
 * error_ is set, Key accepts nothing but C.
 */
#include "runtime/Calculator.h"

#include "platform/TextConvert.h"
#include "runtime/DisplayText.h"
#include "runtime/Strings.h"

#include <cmath>

namespace fenrik {

namespace {

// Digits a number may have as typed, as many as a double keeps.
constexpr std::size_t kMaxDigits = 15;

} // namespace

double TCalculator::Value() const {
    return ServerTextToFloat(entry_).value_or(0);
}

// Starts from a fresh calculator, dropping any pending operation or error; an infinite or NaN
// value becomes 0.
void TCalculator::SetValue(double value) {
    *this = TCalculator();
    entry_ = FloatToGeneralText(std::isfinite(value) ? value : 0, kGeneralFloatDigits);
}

std::string TCalculator::Display() const {
    return error_ ? std::string(text::kCalculatorError) : entry_;
}

void TCalculator::Evaluate() {
    const double operand = Value();
    double result = operand;
    switch (pending_) {
    case '+':
        result = accumulator_ + operand;
        break;
    case '-':
        result = accumulator_ - operand;
        break;
    case '*':
        result = accumulator_ * operand;
        break;
    case '/':
        if (operand == 0) {
            error_ = true;
            return;
        }
        result = accumulator_ / operand;
        break;
    default:
        break;
    }
    // An overflow ends as an error too, before accumulator_ and entry_ are touched.
    if (!std::isfinite(result)) {
        error_ = true;
        return;
    }
    accumulator_ = result;
    entry_ = FloatToGeneralText(result, kGeneralFloatDigits);
}

bool TCalculator::Key(char key) {
    if (key == 'C') {
        *this = TCalculator();
        return true;
    }
    if (error_)
        return false;
    if (key >= '0' && key <= '9') {
        if (newEntry_) {
            entry_ = "0";
            newEntry_ = false;
        }
        std::size_t digits = 0;
        for (char c : entry_)
            digits += c >= '0' && c <= '9';
        // A lone zero is replaced, keeping its sign: "-0" then 5 gives "-5".
        if (entry_ == "0" || entry_ == "-0")
            entry_.back() = key;
        else if (digits < kMaxDigits)
            entry_ += key;
        return true;
    }
    switch (key) {
    case '.':
        if (newEntry_) {
            entry_ = "0";
            newEntry_ = false;
        }
        if (entry_.find('.') == std::string::npos)
            entry_ += '.';
        return true;
    case '+':
    case '-':
    case '*':
    case '/':
        // Operations run left to right without precedence: 2 + 3 * 4 = gives 20, as the * key
        // first makes 5. A second operator typed straight after the first only replaces it.
        if (pending_ && !newEntry_)
            Evaluate();
        else if (!pending_)
            accumulator_ = Value();
        pending_ = key;
        newEntry_ = true;
        return true;
    case '=':
    case '\r':
        if (pending_)
            Evaluate();
        pending_ = 0;
        newEntry_ = true;
        return true;
    case '%':
        // The percentage is taken of accumulator_: in 200 + 10 % the entry becomes 20, and equals
        // then gives 220.
        entry_ = FloatToGeneralText(accumulator_ * Value() / 100, kGeneralFloatDigits);
        newEntry_ = true;
        return true;
    case '_':
        if (entry_.front() == '-')
            entry_.erase(0, 1);
        else if (Value() != 0 || !newEntry_)
            entry_.insert(0, 1, '-');
        return true;
    case '\b':
        // Only a number being typed can be shortened; a result stays whole. Removing the last
        // digit leaves "0", so entry_ never becomes empty here.
        if (!newEntry_) {
            entry_.pop_back();
            if (entry_.empty() || entry_ == "-")
                entry_ = "0";
        }
        return true;
    case 'E':
        // Clears the entry alone; accumulator_ and pending_ stay, so the operation can go on with
        // another number.
        entry_ = "0";
        newEntry_ = false;
        return true;
    default:
        return false;
    }
}

} // namespace fenrik
