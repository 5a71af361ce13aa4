#pragma once
// An edit for one number with a calculator behind its button. The number shows with DecimalPlaces
// decimals and the user's decimal separator; zero shows as an empty edit while ZeroEmpty is on.
// Keys that cannot be part of a number are refused. With MaxValue above MinValue the value is
// kept between them.

#include "runtime/Calculator.h"
#include "runtime/ui/ComboEdit.h"

#include <QPointer>

class QLabel;

namespace fenrik {

class TRxCalcEdit : public TCustomComboEdit {
    Q_OBJECT
public:
    explicit TRxCalcEdit(QWidget* parent = nullptr);
    ~TRxCalcEdit() override;

    // The number the text shows; 0 for an empty text or one that is no number.
    double Value() const;
    // Kept within the limits; the text shows it formatted.
    void SetValue(double value);
    bool BeepOnError() const { return beepOnError_; }
    void SetBeepOnError(bool value) { beepOnError_ = value; }
    int DecimalPlaces() const { return decimalPlaces_; }
    void SetDecimalPlaces(int value);
    double MaxValue() const { return maxValue_; }
    void SetMaxValue(double value);
    double MinValue() const { return minValue_; }
    void SetMinValue(double value);
    bool ZeroEmpty() const { return zeroEmpty_; }
    void SetZeroEmpty(bool value);
    // The value within the limits (none while MaxValue is not above MinValue).
    double CheckValue(double value) const;

    // The calculator while it is open; none otherwise.
    const TCalculator* Calculator() const { return popup_ ? &calculator_ : nullptr; }
    // A key on the open calculator: Enter (or "=" with nothing pending) takes its value.
    void CalculatorKey(char key);

protected:
    void PopupDropDown() override;
    void ExitCheck() override;
    QPixmap DefaultGlyph() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void TakeCalculatorValue();
    void Refuse();

    bool beepOnError_ = true;
    int decimalPlaces_ = 2;
    double maxValue_ = 0;
    double minValue_ = 0;
    bool zeroEmpty_ = true;
    TCalculator calculator_;
    QPointer<QWidget> popup_;
    QPointer<QLabel> display_;
};

} // namespace fenrik
