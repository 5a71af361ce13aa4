/*
 * Implements a number edit whose text is the only store of its value: Value parses the text, and
 * SetValue limits, formats and writes it back. Typed keys are filtered one by one, and leaving the
 * edit rewrites the text in its full format. The button opens a pop-up panel whose keys and
 * buttons feed the calculator held by the edit. That calculator starts from the edit's value, and
 * its result comes back through SetValue when Enter or the OK button is used, unless it is in
 * error.
 */
#include "runtime/ui/CalcEdit.h"

#include "codeeditor/ui/Highlighters.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "runtime/DisplayText.h"
#include "runtime/Strings.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <functional>

namespace fenrik {

namespace {

// The calculator's panel: its keys go to the calculator.
class TCalculatorPanel : public QFrame {
public:
    // Closing the panel in whatever way also deletes it, so the QPointer the edit keeps to it
    // turns null by itself. Escape only closes, leaving the edit's text as it was.
    TCalculatorPanel(QWidget* parent, std::function<void(char)> key)
        : QFrame(parent, Qt::Popup), key_(std::move(key)) {
        setAttribute(Qt::WA_DeleteOnClose);
        setFrameShape(QFrame::Box);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Escape:
            close();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            key_('\r');
            return;
        case Qt::Key_Backspace:
            key_('\b');
            return;
        case Qt::Key_Delete:
            key_('C');
            return;
        default:
            break;
        }
        const QString typed = event->text();
        // Only single ASCII characters go on to the calculator, since the key is passed as a plain
        // char.
        if (typed.size() == 1 && typed.at(0).unicode() < 128) {
            char c = static_cast<char>(typed.at(0).unicode());
            // Comma and the user's separator both reach the calculator as '.'; ShownNumber does
            // the reverse for the display.
            if (c == ',' || c == FormatSettings().DecimalSeparator)
                c = '.';
            key_(c);
        }
    }

private:
    std::function<void(char)> key_;
};

// The calculator's number with the user's decimal separator.
QString ShownNumber(const std::string& display) {
    std::string text = display;
    if (const std::size_t dot = text.find('.'); dot != std::string::npos)
        text[dot] = FormatSettings().DecimalSeparator;
    return ToQString(text);
}

} // namespace

TRxCalcEdit::TRxCalcEdit(QWidget* parent) : TCustomComboEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The base constructor already ran this, but a virtual call made there cannot reach this
    // class's DefaultGlyph, so the button is drawn again.
    UpdateButton();
    SetValue(0);
}

TRxCalcEdit::~TRxCalcEdit() {
    delete popup_.data();
}

// Reads the number back from the text, so only the decimals shown survive: with two decimals,
// SetValue(1.239) gives 1.24 here.
double TRxCalcEdit::Value() const {
    return UserTextToFloat(Trim(FromQString(text()))).value_or(0);
}

double TRxCalcEdit::CheckValue(double value) const {
    if (!std::isfinite(value))
        return 0;
    // Limits count only when the maximum is above the minimum; the initial 0 and 0 therefore mean
    // no limits. With 0 and 100, 150 becomes 100 and -5 becomes 0.
    if (maxValue_ > minValue_)
        return std::min(maxValue_, std::max(minValue_, value));
    return value;
}

void TRxCalcEdit::SetValue(double value) {
    value = CheckValue(value);
    // Tested before rounding: 0.001 with two decimals is not zero here and shows as 0.00 rather
    // than as an empty text.
    if (zeroEmpty_ && value == 0) {
        setText(QString());
        return;
    }
    // Room for the largest double, which has 309 digits before the point, with 15 decimals and a
    // sign.
    char buf[400];
    // Adding 0.0 turns a negative zero into a plain one, so no minus sign is printed for it.
    std::snprintf(buf, sizeof buf, "%.*f", decimalPlaces_, value + 0.0);
    std::string shown = buf;
    if (const std::size_t dot = shown.find('.'); dot != std::string::npos)
        shown[dot] = FormatSettings().DecimalSeparator;
    setText(ToQString(shown));
}

// Reducing the decimals rounds the value for good, as it lives in the text: 1.75 at 0 decimals
// becomes 2, and going back to 2 decimals gives 2.00.
void TRxCalcEdit::SetDecimalPlaces(int value) {
    const double current = Value();
    decimalPlaces_ = std::max(0, std::min(value, 15));
    SetValue(current);
}

// The new limit applies to the present text at once, so the order of the two setters matters: with
// a minimum of 0, setting the maximum to 100 turns -5 into 0, and a later minimum of -10 does not
// bring it back.
void TRxCalcEdit::SetMaxValue(double value) {
    maxValue_ = value;
    SetValue(Value());
}

void TRxCalcEdit::SetMinValue(double value) {
    minValue_ = value;
    SetValue(Value());
}

void TRxCalcEdit::SetZeroEmpty(bool value) {
    zeroEmpty_ = value;
    SetValue(Value());
}

void TRxCalcEdit::Refuse() {
    if (beepOnError_)
        QApplication::beep();
}

void TRxCalcEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QChar c = typed.at(0);
        const QChar separator = QLatin1Char(FormatSettings().DecimalSeparator);
        if (c == QLatin1Char('.') || c == QLatin1Char(',') || c == separator) {
            // One decimal separator, the user's, and only when decimals are shown.
            const QString rest =
                text().remove(selectionStart() < 0 ? 0 : selectionStart(), selectedText().size());
            if (decimalPlaces_ == 0 || rest.contains(separator) || isReadOnly()) {
                Refuse();
                return;
            }
            // Puts in the user's separator whichever of the accepted characters was typed, so the
            // event must not go on to the base class, which would insert the typed one.
            insert(separator);
            return;
        }
        if (!c.isDigit() && c != QLatin1Char('-')) {
            Refuse();
            return;
        }
    }
    TCustomComboEdit::keyPressEvent(event);
}

void TRxCalcEdit::focusOutEvent(QFocusEvent* event) {
    TCustomComboEdit::focusOutEvent(event);
    // Opening a pop-up leaves a half-typed text alone; otherwise the text is rewritten, and one
    // that is no number becomes zero.
    if (event->reason() != Qt::PopupFocusReason && !isReadOnly())
        SetValue(Value());
}

// Empty because focusOutEvent above does the work on leaving, whether or not checkOnExit_ is set.
void TRxCalcEdit::ExitCheck() {}

QPixmap TRxCalcEdit::DefaultGlyph() const {
    // A small pocket calculator: a display over a grid of keys.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawRect(2, 1, 11, 13);
    p.drawRect(4, 3, 7, 2);
    // Points at x 4, 7, 10 and y 7, 9, 11, nine keys in all.
    for (int y = 7; y <= 12; y += 2)
        for (int x = 4; x <= 11; x += 3)
            p.drawPoint(x, y);
    return picture;
}

void TRxCalcEdit::PopupDropDown() {
    if (popup_)
        return;
    auto* panel = new TCalculatorPanel(this, [this](char key) { CalculatorKey(key); });
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(3, 3, 3, 3);
    auto* display = new QLabel(panel);
    display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    display->setFrameShape(QFrame::StyledPanel);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, ToQColor(PopupColor(), pal.color(QPalette::Window)));
    panel->setPalette(pal);
    panel->setAutoFillBackground(true);
    layout->addWidget(display);
    auto* keys = new QGridLayout;
    layout->addLayout(keys);
    // Caption and key of each button, row by row.
    struct TKeyButton {
        const char* caption;
        char key;
    };
    static const TKeyButton kButtons[5][4] = {
        {{"C", 'C'}, {"CE", 'E'}, {"<-", '\b'}, {"/", '/'}}, {{"7", '7'}, {"8", '8'}, {"9", '9'}, {"*", '*'}},
        {{"4", '4'}, {"5", '5'}, {"6", '6'}, {"-", '-'}},    {{"1", '1'}, {"2", '2'}, {"3", '3'}, {"+", '+'}},
        {{"0", '0'}, {"+/-", '_'}, {".", '.'}, {"=", '='}},
    };
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c) {
            const TKeyButton& b = kButtons[r][c];
            auto* button =
                new QPushButton(b.key == '.' ? QString(QLatin1Char(FormatSettings().DecimalSeparator))
                                             : QString::fromLatin1(b.caption),
                                panel);
            // The buttons never take the focus, so typed keys keep going to the panel's
            // keyPressEvent.
            button->setFocusPolicy(Qt::NoFocus);
            button->setFixedWidth(32);
            const char key = b.key;
            connect(button, &QPushButton::clicked, this, [this, key] { CalculatorKey(key); });
            keys->addWidget(button, r, c);
        }
    auto* ok = new QPushButton(UiText(text::kCalculatorOk), panel);
    ok->setFocusPolicy(Qt::NoFocus);
    connect(ok, &QPushButton::clicked, this, [this] { CalculatorKey('\r'); });
    layout->addWidget(ok);
    calculator_.SetValue(Value());
    display->setText(ShownNumber(calculator_.Display()));
    // Set before the panel is shown, because CalculatorKey ignores keys while popup_ is null.
    popup_ = panel;
    display_ = display;
    panel->adjustSize();
    panel->move(PopupPosition(panel->sizeHint()));
    panel->show();
    panel->setFocus();
}

void TRxCalcEdit::CalculatorKey(char key) {
    if (!popup_)
        return;
    if (key == '\r') {
        // Finishes a pending operation first, so that its result is the value taken.
        calculator_.Key('=');
        TakeCalculatorValue();
        return;
    }
    calculator_.Key(key);
    if (display_)
        display_->setText(ShownNumber(calculator_.Display()));
}

void TRxCalcEdit::TakeCalculatorValue() {
    // The members are cleared before closing, so a key arriving during the close finds no open
    // calculator; the local copy still reaches the panel.
    QPointer<QWidget> popup = popup_;
    popup_ = nullptr;
    display_ = nullptr;
    if (popup)
        popup->close();
    // After a calculator error the edit keeps its former text.
    if (!calculator_.Error())
        SetValue(calculator_.Value());
    setFocus();
}

} // namespace fenrik
