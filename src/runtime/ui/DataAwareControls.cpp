/*
 * Ties Qt widgets to bindings that read and write their content as text, list rows, a picture or a
 * chosen index. In the editing widgets a change raises a Qt signal whose handler calls
 * WriteTrigger() inside RunGuarded(); the label only shows its value. In the other direction the
 * SetView... methods put a value into the widget, which may raise the same signals again. Every
 * destructor calls Detach() itself, while the object is still whole: once the base destructors
 * run, the derived class's members and overrides are gone.
 */
#include "runtime/ui/DataAwareControls.h"

#include "frame/ui/ErrorGuard.h"
#include "platform/CodePage.h"
#include "platform/ui/MemoText.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPixmap>
#include <QRadioButton>

namespace fenrik {

namespace {

// Whether the key would change an edit's text.
bool ChangesText(const QKeyEvent& event) {
    // The shortcuts are tested by name because the last test below turns down anything typed with
    // Ctrl.
    if (event.matches(QKeySequence::Paste) || event.matches(QKeySequence::Cut) ||
        event.matches(QKeySequence::Undo) || event.matches(QKeySequence::Redo) ||
        event.matches(QKeySequence::DeleteEndOfWord) || event.matches(QKeySequence::DeleteStartOfWord) ||
        event.matches(QKeySequence::DeleteEndOfLine))
        return true;
    if (event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete)
        return true;
    const QString typed = event.text();
    // Typing "a" counts as a change; an arrow key has no text, Tab and Enter give no printable
    // character, and Ctrl+A is a command.
    return !typed.isEmpty() && typed.at(0).isPrint() && !(event.modifiers() & Qt::ControlModifier);
}

std::vector<std::string> ItemsOf(int count, const std::function<QString(int)>& item) {
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i)
        items.push_back(FromQString(item(i)));
    return items;
}

} // namespace

// ---- TDBEdit ----

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent), TTextBinding(false) {
    // Unlike textEdited, textChanged also comes from setText(), so WriteTrigger() runs for values
    // set by SetViewText() as well as typed ones.
    connect(this, &QLineEdit::textChanged, this, [this] { RunGuarded([this] { WriteTrigger(); }); });
    Refresh();
}

TDBEdit::~TDBEdit() {
    Detach();
}

std::string TDBEdit::ViewText() const {
    return FromQString(text());
}

void TDBEdit::SetViewText(const std::string& value) {
    setText(ToQString(value));
}

void TDBEdit::keyPressEvent(QKeyEvent* event) {
    if (ChangesText(*event)) {
        // Starts as false, so the key is refused unless MayModify() ran through and agreed. A
        // refused key is accepted as an event, which keeps it from the parent widget. Keys that
        // only move the cursor or copy skip the question.
        bool may = false;
        RunGuarded([&] { may = MayModify(); });
        if (!may) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

// ---- TDBLabel ----

TDBLabel::TDBLabel(QWidget* parent) : QLabel(parent) {
    // A value such as "<b>" must appear as it is, not be taken for markup.
    setTextFormat(Qt::PlainText);
}

TDBLabel::~TDBLabel() {
    Detach();
}

void TDBLabel::SetViewText(const std::string& value) {
    setText(ToQString(value));
}

// ---- TDBMemo ----

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent), TTextBinding(true) {
    connect(this, &QPlainTextEdit::textChanged, this, [this] { RunGuarded([this] { WriteTrigger(); }); });
}

TDBMemo::~TDBMemo() {
    Detach();
}

std::string TDBMemo::ViewText() const {
    QString text = MemoText(this);
    // The bound text has CR LF line breaks, the widget LF alone: "a\r\nb" is shown as "a\nb", and
    // the CR is put back here. SetViewText() does the reverse, and the two must stay a pair.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return FromQString(text);
}

void TDBMemo::SetViewText(const std::string& value) {
    QString text = ToQString(value);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setPlainText(text);
}

// ---- TDBListBox ----

TDBListBox::TDBListBox(QWidget* parent) : QListWidget(parent), TLookupBinding(ListBox) {
    connect(this, &QListWidget::currentRowChanged, this, [this] { RunGuarded([this] { WriteTrigger(); }); });
}

TDBListBox::~TDBListBox() {
    Detach();
}

std::vector<std::string> TDBListBox::Items() const {
    return ItemsOf(count(), [this](int i) { return item(i)->text(); });
}

void TDBListBox::SetItems(const std::vector<std::string>& items) {
    // Clearing the list can change the current row, whose signal calls WriteTrigger(); the refill
    // therefore runs inside Updating().
    Updating([&] {
        clear();
        for (const std::string& i : items)
            addItem(ToQString(i));
    });
}

std::string TDBListBox::ViewItem(int index) const {
    const QListWidgetItem* i = item(index);
    // An index outside the list has no item and gives an empty string.
    return i ? FromQString(i->text()) : std::string();
}

void TDBListBox::SetViewItemIndex(int index) {
    setCurrentRow(index);
    // Qt keeps the current row and the selection apart, so -1 also clears the selection to leave
    // no row highlighted.
    if (index < 0)
        clearSelection();
}

// ---- TDBComboBox ----

TDBComboBox::TDBComboBox(QWidget* parent) : QComboBox(parent), TLookupBinding(ComboBox) {
    setEditable(true);
    // Typed text that matches no item stays in the edit field and is not added to the list.
    setInsertPolicy(QComboBox::NoInsert);
    // Both signals are needed: one for a picked item, the other for typing. Picking an item can
    // raise both, so WriteTrigger() may run twice for one choice.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { RunGuarded([this] { WriteTrigger(); }); });
    connect(this, &QComboBox::editTextChanged, this, [this] { RunGuarded([this] { WriteTrigger(); }); });
}

TDBComboBox::~TDBComboBox() {
    Detach();
}

std::vector<std::string> TDBComboBox::Items() const {
    return ItemsOf(count(), [this](int i) { return itemText(i); });
}

void TDBComboBox::SetItems(const std::vector<std::string>& items) {
    Updating([&] {
        // Kept because clear() empties the edit field and the first item added to an empty combo
        // box becomes current. The text is put back only after the items are in, or that item
        // would replace it.
        const QString shown = currentText();
        clear();
        for (const std::string& i : items)
            addItem(ToQString(i));
        if (isEditable())
            setEditText(shown);
    });
}

std::string TDBComboBox::ViewItem(int index) const {
    return FromQString(itemText(index));
}

int TDBComboBox::ViewItemIndex() const {
    // While the user types, the current index can still be that of the last picked item, so the
    // text is looked up instead. The case must match: "red" does not find "Red" and gives -1.
    return isEditable() ? findText(currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive) : currentIndex();
}

void TDBComboBox::SetViewItemIndex(int index) {
    setCurrentIndex(index);
}

void TDBComboBox::ClearViewText() {
    if (isEditable())
        setEditText(QString());
    else
        setCurrentIndex(-1);
}

// ---- TDBCheckBox ----

TDBCheckBox::TDBCheckBox(QWidget* parent) : QCheckBox(parent) {
    // toggled also comes when code changes the check mark, not just for a click.
    connect(this, &QCheckBox::toggled, this, [this] { RunGuarded([this] { WriteTrigger(); }); });
}

TDBCheckBox::~TDBCheckBox() {
    Detach();
}

// ---- TDBImage ----

TDBImage::TDBImage(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

TDBImage::~TDBImage() {
    Detach();
}

void TDBImage::ShowPicture(const QImage& picture) {
    picture_ = picture;
    setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
}

// For a picture set from code: shows it and writes it back. SetViewBitmap() only shows, so an
// incoming value does not start a write. WriteTrigger() is not guarded here, so an exception
// reaches the caller.
void TDBImage::SetPicture(const QImage& picture) {
    ShowPicture(picture);
    WriteTrigger();
}

QByteArray TDBImage::ViewBitmap() const {
    QByteArray bytes;
    // No picture gives empty bytes, and SetViewBitmap() turns empty bytes back into no picture.
    if (!picture_.isNull()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture_.save(&buffer, "BMP");
    }
    return bytes;
}

void TDBImage::SetViewBitmap(const QByteArray& bitmap) {
    ShowPicture(bitmap.isEmpty() ? QImage() : QImage::fromData(bitmap, "BMP"));
}

// ---- TDBRadioGroup ----

TDBRadioGroup::TDBRadioGroup(QWidget* parent) : QGroupBox(parent), group_(new QButtonGroup(this)) {
    // Buttons stay in their order whatever the reading direction.
    setLayoutDirection(Qt::LeftToRight);
    new QGridLayout(this);
    // idClicked comes from clicks and not from setChecked(), so SetItemIndex() does not end up in
    // Clicked().
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) { Clicked(id); });
}

TDBRadioGroup::~TDBRadioGroup() {
    Detach();
}

QAbstractButton* TDBRadioGroup::Buttons(int index) const {
    return group_->button(index);
}

void TDBRadioGroup::SetItems(const std::vector<std::string>& items) {
    items_ = items;
    // buttons() returns a list of its own, so removing from the group does not disturb the loop.
    for (QAbstractButton* b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto* button = new QRadioButton(ToQString(items_[i]), this);
        // The id is the item's index; LayOut(), SetItemIndex() and Clicked() rely on that.
        group_->addButton(button, static_cast<int>(i));
    }
    if (itemIndex_ >= static_cast<int>(items_.size()))
        itemIndex_ = -1;
    LayOut();
    // The new buttons start unchecked, so the kept index has to be applied again.
    SetItemIndex(itemIndex_);
}

void TDBRadioGroup::SetColumns(int value) {
    // Held between 1 and 16; LayOut() divides by it, so it must not be 0.
    columns_ = std::max(1, std::min(value, 16));
    LayOut();
}

void TDBRadioGroup::LayOut() {
    auto* grid = static_cast<QGridLayout*>(layout());
    const int count = static_cast<int>(items_.size());
    // Rounded up, and the items run down the columns: 5 items in 2 columns need 3 rows, so item 3
    // goes to row 0 of column 1. After SetColumns() the buttons are already in the grid and
    // addWidget() moves them.
    const int rows = (count + columns_ - 1) / columns_;
    for (int i = 0; i < count; ++i)
        grid->addWidget(group_->button(i), rows ? i % rows : 0, rows ? i / rows : 0);
}

// An index out of range becomes -1, which leaves no button checked. Nothing is written back from
// here.
void TDBRadioGroup::SetItemIndex(int index) {
    if (index < -1 || index >= static_cast<int>(items_.size()))
        index = -1;
    itemIndex_ = index;
    // An exclusive group cannot uncheck its last checked button by itself.
    group_->setExclusive(false);
    for (QAbstractButton* b : group_->buttons())
        b->setChecked(group_->id(b) == index);
    group_->setExclusive(true);
}

void TDBRadioGroup::Clicked(int index) {
    if (TRadioBinding::ReadOnly()) {
        // Qt has already checked the clicked button by now, so the old choice is restored.
        SetItemIndex(itemIndex_);
        return;
    }
    if (index == itemIndex_)
        return;
    // Stored before WriteTrigger(), so the new choice is in place during the write. OnChange comes
    // after it and is skipped if the write throws.
    itemIndex_ = index;
    RunGuarded([this] {
        WriteTrigger();
        if (OnChange)
            OnChange(this);
    });
}

// ---- TDBNumberEdit ----

TDBNumberEdit::TDBNumberEdit(QWidget* parent) : TRxCalcEdit(parent) {
    // The signal comes with each change of the text, so half-typed numbers reach WriteTrigger()
    // too.
    connect(this, &QLineEdit::textChanged, this, [this] { RunGuarded([this] { WriteTrigger(); }); });
}

TDBNumberEdit::~TDBNumberEdit() {
    Detach();
}

// ---- TDBDateEdit ----

TDBDateEdit::TDBDateEdit(QWidget* parent) : TDateEdit(parent) {
    // As with numbers, a date still being typed reaches WriteTrigger() in its unfinished form.
    connect(this, &QLineEdit::textChanged, this, [this] { RunGuarded([this] { WriteTrigger(); }); });
}

TDBDateEdit::~TDBDateEdit() {
    Detach();
}

} // namespace fenrik
