/*
 * Ties an editable combo box and a checkable button to the inherited filter state. User actions
 * run through RunGuarded into ButtonClick, ComboClick or the event filter, which hand them on to
 * SetActive, ItemPicked and Submitted. UpdateControls goes the other way and copies the state into
 * the controls. The history has no store of its own: the combo box's items are the history.
 */
#include "frame/ui/FilterControl.h"

#include "frame/FrameStrings.h"
#include "frame/ui/ErrorGuard.h"
#include "frame/ui/FrameIcons.h"
#include "platform/CodePage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace fenrik {

TFilterControl::TFilterControl(QObject* owner, QWidget* panel, const QPixmap& glyph)
    : QObject(owner), glyph_(glyph) {
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    ComboBox = new QComboBox(panel);
    ComboBox->setEditable(true);
    // Enter must not add items by itself, as AddHistory alone keeps the order and refuses
    // duplicates. Without a completer a typed mask stays as typed.
    ComboBox->setInsertPolicy(QComboBox::NoInsert);
    ComboBox->setCompleter(nullptr);
    ComboBox->installEventFilter(this);
    ComboBox->lineEdit()->installEventFilter(this);
    layout->addWidget(ComboBox, 1);
    Button = new QToolButton(panel);
    Button->setCheckable(true);
    Button->setAutoRaise(true);
    Button->setIcon(QIcon(glyph_));
    Button->setToolTip(UiText(text::kApplyFilterHint));
    Button->setFixedWidth(23);
    layout->addWidget(Button);
    connect(Button, &QToolButton::clicked, this, [this] { RunGuarded([this] { ButtonClick(); }); });
    connect(ComboBox, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { RunGuarded([&] { ComboClick(index); }); });
}

TFilterControl::~TFilterControl() = default;

TFilterControl* AddFilterPanel(QWidget* page) {
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* panel = new QWidget(page);
    column->addWidget(panel, 0, Qt::AlignTop);
    // The panel is both owner and parent, so the control is destroyed together with its widgets.
    return new TFilterControl(panel, panel, FilterIcon().pixmap(16, 16));
}

void TFilterControl::AddHistory(const std::string& text) {
    if (HistoryHasItem(History(), text))
        return;
    // The list is kept sorted.
    const QString item = ToQString(text);
    // The order is by character code, so case counts here: "Gamma" goes between "Alpha" and
    // "beta".
    int at = 0;
    while (at < ComboBox->count() && ComboBox->itemText(at) < item)
        ++at;
    // Inserting into an empty combo box makes the new item current and overwrites the edit text,
    // so the text is put back.
    const QString current = ComboBox->currentText();
    ComboBox->insertItem(at, item);
    ComboBox->setEditText(current);
}

void TFilterControl::ClearHistory() {
    const QString current = ComboBox->currentText();
    ComboBox->clear();
    ComboBox->setEditText(current);
}

std::vector<std::string> TFilterControl::History() const {
    std::vector<std::string> list;
    for (int i = 0; i < ComboBox->count(); ++i)
        list.push_back(FromQString(ComboBox->itemText(i)));
    return list;
}

void TFilterControl::UpdateControls() {
    // setChecked does not emit clicked, so this does not come back through ButtonClick.
    Button->setChecked(Active());
    const QString text = ToQString(Filter());
    // Setting an equal text again would move the cursor and drop the selection.
    if (ComboBox->currentText() != text)
        ComboBox->setEditText(text);
}

void TFilterControl::ButtonClick() {
    // The button has already toggled when clicked arrives, so this is the new state.
    SetActive(Button->isChecked());
}

void TFilterControl::ComboClick(int index) {
    if (index >= 0)
        ItemPicked(FromQString(ComboBox->itemText(index)));
}

bool TFilterControl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ComboBox->hidePopup();
            // Copied first, so the submitted text stays the same if the combo box changes
            // meanwhile.
            const std::string text = FromQString(ComboBox->currentText());
            RunGuarded([&] { Submitted(text); });
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace fenrik
