// The override dialog of a property parameter.

#include "classeditor/ui/OverrideForm.h"

#include "classeditor/PageStrings.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/Highlighters.h"
#include "platform/CodePage.h"
#include "platform/ui/MemoText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <limits>

namespace fenrik {

namespace {

// A spin box for whole numbers, or for numbers with decimals.
class TValueSpin : public QDoubleSpinBox {
public:
    // One class serves both kinds: 8 decimals for numbers, none for integers.
    TValueSpin(bool decimals, QWidget* parent) : QDoubleSpinBox(parent) {
        // The default range of a QDoubleSpinBox ends at 99.99 and starts at 0, so it is widened to
        // all 32-bit integers. Values beyond that are clamped.
        setRange(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
        setDecimals(decimals ? 8 : 0);
    }
    // No trailing zeros: "1.5" stays "1.5".
    QString textFromValue(double value) const override { return QString::number(value, 'g', 15); }
};

} // namespace

// No value editor exists yet and the dialog has no final size. SetParameterType must run first;
// until then SetValue and OverrideCBClick have no effect.
TOverrideForm::TOverrideForm(QWidget* parent) : QDialog(parent) {
    OverrideCB = new QCheckBox(UiText(text::kOverrideValueWith), this);
    OverrideCB->move(8, 6);
    Button1 = new QPushButton(UiText(text::kOk), this);
    Button1->setDefault(true);
    Button2 = new QPushButton(UiText(text::kCancel), this);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Reacts to the user's clicks only. Code that sets the box itself must call OverrideCBClick
    // afterwards.
    connect(OverrideCB, &QCheckBox::clicked, this, [this] { OverrideCBClick(); });
}

// The highlighter is created without a parent and so has to be deleted by hand; the editor is a
// child widget and goes with the dialog.
TOverrideForm::~TOverrideForm() {
    delete highlighter_;
}

// May be called again for another parameter. The old editor is destroyed, so a pointer taken from
// Editor() is then no longer valid, and its value is not carried over: SetValue has to follow.
// Kind and constraint are remembered because SetValue and GetValue depend on them.
void TOverrideForm::SetParameterType(int typeIndex, const std::string& flags, const std::string& valueList) {
    kind_ = OverrideEditorKind(typeIndex, flags);
    constraint_ = valueList;
    delete editor_;
    QSize size(96, 21);
    bool wide = false;
    bool tall = false;
    switch (kind_) {
    case TOverrideEditor::Enum:
    case TOverrideEditor::Boolean: {
        auto* combo = new QComboBox(this);
        combo->setObjectName(kind_ == TOverrideEditor::Enum ? "ValueEditEnum" : "ValueEditBool");
        // Only the list of choices is used here, so the value passed is empty; SetValue asks again
        // with the real value to find the entry to select.
        for (const std::string& item : OverrideShowValue(kind_, valueList, {}).Items)
            combo->addItem(ToQString(item));
        editor_ = combo;
        break;
    }
    case TOverrideEditor::String:
        editor_ = new QLineEdit(this);
        editor_->setObjectName("ValueEditString");
        size = {296, 21};
        wide = true;
        break;
    case TOverrideEditor::Text:
        editor_ = new QPlainTextEdit(this);
        editor_->setObjectName("ValueEditText");
        size = {296, 18};
        tall = true;
        break;
    case TOverrideEditor::Integer:
    case TOverrideEditor::Number: {
        auto* spin = new TValueSpin(kind_ == TOverrideEditor::Number, this);
        spin->setObjectName(kind_ == TOverrideEditor::Integer ? "ValueEditInteger" : "ValueEditNumber");
        spin->setValue(0);
        editor_ = spin;
        break;
    }
    case TOverrideEditor::Cos:
    case TOverrideEditor::Sql: {
        auto* code = new TSynEdit(this);
        code->setObjectName(kind_ == TOverrideEditor::Cos ? "ValueEditCOS" : "ValueEditSQL");
        // The editor that used the old highlighter was deleted above, so it can go now. After a
        // change to a kind without code, it stays until the next code editor or the destructor.
        delete highlighter_;
        highlighter_ = kind_ == TOverrideEditor::Cos ? static_cast<THighlighter*>(new TCacheHighlighter)
                                                     : new TSqlHighlighter;
        code->SetHighLighter(highlighter_);
        editor_ = code;
        size = {296, 18};
        tall = true;
        break;
    }
    }
    editor_->setGeometry(8, 28, size.width(), size.height());
    const QSize dialog = tall ? QSize(320, 232) : QSize(wide ? 320 : 200, 116);
    setFixedSize(dialog);
    // Text and code editors fill the space above the buttons: 320 - 24 = 296 wide and 232 - 28 -
    // 44 = 160 high. A string editor gets the same width but keeps its height of 21; the others
    // keep 96 by 21.
    if (tall || wide)
        editor_->resize(dialog.width() - 24, tall ? dialog.height() - 28 - 44 : size.height());
    // Placed from the right edge, so they fit both dialog widths: at 320 wide the buttons start at
    // 150 and 233, at 200 wide at 30 and 113.
    Button1->setGeometry(dialog.width() - 170, dialog.height() - 33, 75, 25);
    Button2->setGeometry(dialog.width() - 87, dialog.height() - 33, 75, 25);
    // A child created after its parent became visible stays hidden until it is shown explicitly.
    editor_->show();
}

void TOverrideForm::SetValue(const std::string& value) {
    const TOverrideEditorValue shown = OverrideShowValue(kind_, constraint_, value);
    if (auto* combo = qobject_cast<QComboBox*>(editor_))
        combo->setCurrentIndex(shown.ItemIndex);
    else if (auto* edit = qobject_cast<QLineEdit*>(editor_))
        edit->setText(ToQString(shown.Text));
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor_))
        memo->setPlainText(ToQString(shown.Text));
    else if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor_))
        spin->setValue(ToQString(shown.Text).toDouble());
    else if (auto* code = qobject_cast<TSynEdit*>(editor_))
        code->setText(ToQString(shown.Text));
}

// Reads the plain text of whichever editor exists; OverrideValueText then forms the result for the
// kind. The spin box is read through its own textFromValue, so 1.5 comes back as "1.5" and not
// with eight decimals.
std::string TOverrideForm::GetValue() const {
    TOverrideEditorValue shown;
    if (auto* combo = qobject_cast<QComboBox*>(editor_))
        shown.Text = FromQString(combo->currentText());
    else if (auto* edit = qobject_cast<QLineEdit*>(editor_))
        shown.Text = FromQString(edit->text());
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor_))
        shown.Text = FromQString(MemoText(memo));
    else if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor_))
        shown.Text = FromQString(spin->textFromValue(spin->value()));
    else if (auto* code = qobject_cast<TSynEdit*>(editor_))
        shown.Text = FromQString(code->text());
    return OverrideValueText(kind_, shown);
}

// A newly built editor starts enabled whatever the box says, so this has to be called after
// SetParameterType to bring the two into line.
void TOverrideForm::OverrideCBClick() {
    if (!editor_)
        return;
    const bool on = OverrideCB->isChecked();
    editor_->setEnabled(on);
    editor_->setBackgroundRole(on ? QPalette::Base : QPalette::Button);
}

} // namespace fenrik
