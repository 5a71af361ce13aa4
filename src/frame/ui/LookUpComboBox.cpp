/*
 * Completes typed text from the combo box's items and can show the candidates in a separate list
 * window. The event filter notes whether a key may complete, then TextEdited finds a match, sets
 * index and text and selects the added part. Three pieces of state carry the text: entryText_ is
 * what Esc returns to, typedText_ is what RestoreTyped puts back when the delimiter gets in, and
 * lastIndex_ is the item used on leaving. Setting the current index rewrites the edit text, so
 * methods set the index first and the text after it.
 */
#include "frame/ui/LookUpComboBox.h"

#include "frame/FrameStrings.h"
#include "frame/LookUpCompletion.h"
#include "frame/ui/ErrorGuard.h"
#include "platform/CodePage.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

namespace fenrik {

namespace {

// The shortcut value of a Qt key: letters, digits, function and navigation keys.
int VirtualKeyOf(int key) {
    // Qt's codes for these keys are the ASCII codes of the capitals and digits, so they pass
    // unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    // Function keys are consecutive in both numberings: F5 gives 0x70 + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return kVkDown;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Space:
        return 0x20;
    default:
        return 256; // no shortcut value
    }
}

// Other modifiers, such as the keypad flag, are dropped and do not affect a shortcut match.
unsigned ShiftOf(Qt::KeyboardModifiers m) {
    unsigned shift = 0;
    if (m & Qt::ShiftModifier)
        shift |= ssShift;
    if (m & Qt::ControlModifier)
        shift |= ssCtrl;
    if (m & Qt::AltModifier)
        shift |= ssAlt;
    return shift;
}

} // namespace

// Uses the same mapping as the event filter, so a value made here can be given to SetShortCut.
int KeyShortCut(int key, Qt::KeyboardModifiers modifiers) {
    return MakeShortCut(VirtualKeyOf(key), ShiftOf(modifiers));
}

TLookUpComboBox::TLookUpComboBox(QWidget* owner)
    : QComboBox(owner), delimiter_(UiText(text::kLookUpDelimiter)), shortCut_(MakeShortCut(kVkDown, ssAlt)) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Completion is ours, not the combo box's.
    setCompleter(nullptr);
    setMaxVisibleItems(dropListCount_);
    lineEdit()->installEventFilter(this);
    // textEdited comes from user edits only; setEditText does not raise it.
    connect(lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& t) { RunGuarded([&] { TextEdited(t); }); });
    connect(this, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { RunGuarded([&] { ItemActivated(i); }); });
    // The delimiter is never the box's value, however the list got to it (arrow keys, the wheel,
    // an item list filled anew).
    connect(this, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && itemText(i) == delimiter_)
            RestoreTyped();
    });
}

TLookUpComboBox::~TLookUpComboBox() {
    // The list is not a child of the box, so the box deletes it. The pointer is null if the parent
    // has already done so.
    delete list_.data();
}

QStringList TLookUpComboBox::Items() const {
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

void TLookUpComboBox::SetDelimiter(const QString& value) {
    if (value.isEmpty())
        return;
    // The item must be looked up under the old delimiter, before the member changes.
    const int at = findText(delimiter_, Qt::MatchExactly);
    if (at >= 0)
        setItemText(at, value);
    delimiter_ = value;
}

void TLookUpComboBox::SetDropListCount(int v) {
    dropListCount_ = v;
    setMaxVisibleItems(v);
}

void TLookUpComboBox::SetFlat(bool v) {
    flat_ = v;
    setFrame(!v);
}

void TLookUpComboBox::SetText(const QString& value) {
    setEditText(value);
    // Stored before the index changes, since that may call RestoreTyped, which reads it.
    typedText_ = value;
    lastIndex_ = IndexOfItem(Items(), value);
    setCurrentIndex(lastIndex_);
    // The index change replaced the text with the item's spelling, or cleared it for -1, so the
    // given value is set again.
    setEditText(value);
}

QString TLookUpComboBox::Qualified(const QString& text) const {
    return QualifyTyped && !text.isEmpty() ? QualifyTyped(text) : QString();
}

void TLookUpComboBox::SelectAll() {
    lineEdit()->selectAll();
}

void TLookUpComboBox::focusInEvent(QFocusEvent* event) {
    // Coming back from the drop-down list is no new entry.
    if (event->reason() == Qt::PopupFocusReason) {
        QComboBox::focusInEvent(event);
        return;
    }
    // This is the text that Esc, and a click on the list's delimiter, go back to.
    entryText_ = currentText();
    typedText_.clear();
    QComboBox::focusInEvent(event);
}

void TLookUpComboBox::focusOutEvent(QFocusEvent* event) {
    // Dropping the list down does not leave the box.
    if (alwaysComplete_ && complete_ && event->reason() != Qt::PopupFocusReason) {
        // With no item remembered, the first one is passed as the last index.
        if (lastIndex_ < 0)
            lastIndex_ = 0;
        if (auto index =
                IndexOnExit(Items(), currentText(), lastIndex_, delimiter_, Qualified(currentText()))) {
            setCurrentIndex(*index);
            setEditText(itemText(*index));
        }
    }
    // Checked whether or not the box must complete, so the delimiter does not stay behind as the
    // value.
    if (currentText() == delimiter_)
        RestoreTyped();
    if (list_ && event->reason() != Qt::PopupFocusReason)
        list_->hide();
    QComboBox::focusOutEvent(event);
}

bool TLookUpComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // These keys are handled here and consumed, so the line edit does not act on them as well.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape) {
            keyPressEvent(key);
            return true;
        }
        // After a deletion, completing would put the removed characters straight back. An edit
        // made with typing_ false neither completes nor emits Changed.
        typing_ = key->key() != Qt::Key_Backspace && key->key() != Qt::Key_Delete &&
                  key->key() != Qt::Key_Left && key->key() != Qt::Key_Right && key->key() != Qt::Key_Up &&
                  key->key() != Qt::Key_Down;
        if (MakeShortCut(VirtualKeyOf(key->key()), ShiftOf(key->modifiers())) == shortCut_) {
            if (view()->isVisible())
                hidePopup();
            else
                showPopup();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void TLookUpComboBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (currentText() == delimiter_)
            setEditText(entryText_);
        hidePopup();
        FreeCompletionList();
        // Kept because setting the index overwrites it; the box ends up with the text as typed,
        // not as the item spells it.
        const QString text = currentText();
        setCurrentIndex(IndexOfItem(Items(), text));
        setEditText(text);
        SelectAll();
        event->accept();
        return;
    }
    case Qt::Key_Escape:
        setEditText(entryText_);
        FreeCompletionList();
        SelectAll();
        event->accept();
        return;
    default:
        QComboBox::keyPressEvent(event);
    }
}

void TLookUpComboBox::TextEdited(const QString& text) {
    if (completing_)
        return;
    if (text == delimiter_) {
        RestoreTyped();
        return;
    }
    if (!typing_ || text.isEmpty())
        return;
    emit Changed();
    // Asked again because a handler of Changed may have altered the text or switched completion
    // off.
    if (!typing_ || currentText().isEmpty() || !complete_)
        return;
    typedText_ = currentText();
    const auto match = CompleteTyped(Items(), delimiter_, typedText_, Qualified(typedText_));
    if (!match)
        return;
    completing_ = true;
    lastIndex_ = match->Index;
    setCurrentIndex(match->Index);
    setEditText(match->Text);
    // Done last, as setEditText moves the cursor. If "Ta" becomes "Table" with start 2 and length
    // 3, "ble" is selected and the next key typed replaces it.
    if (match->SelLength > 0)
        lineEdit()->setSelection(match->SelStart, match->SelLength);
    else
        lineEdit()->setCursorPosition(match->SelStart);
    completing_ = false;
    if (autoDropList_)
        ShowCompletionList(match->Index, typedText_);
}

void TLookUpComboBox::ItemActivated(int index) {
    if (index >= 0 && itemText(index) == delimiter_) {
        // The delimiter is never chosen: back to what was typed.
        RestoreTyped();
        return;
    }
    lastIndex_ = index;
}

void TLookUpComboBox::RestoreTyped() {
    // If the stored text is itself the delimiter, the box is emptied instead.
    const QString typed = typedText_ == delimiter_ ? QString() : typedText_;
    // Keeps the index change from calling this method again through currentIndexChanged; outside
    // listeners are not told either.
    const QSignalBlocker block(this);
    setCurrentIndex(IndexOfItem(Items(), typed));
    setEditText(typed);
}

void TLookUpComboBox::showPopup() {
    // Saved before the drop-down opens, so that picking the delimiter can be undone. The
    // completion list goes away so that the two lists do not show together.
    typedText_ = currentText();
    lastIndex_ = currentIndex();
    FreeCompletionList();
    QComboBox::showPopup();
}

void TLookUpComboBox::ShowCompletionList(int matched, const QString& typed) {
    if (!list_) {
        list_ = new QListWidget(parentWidget());
        // A tool tip window shown without activation leaves the focus in the box, so typing goes
        // on while the list is up.
        list_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        list_->setAttribute(Qt::WA_ShowWithoutActivating);
        list_->setMouseTracking(true);
        connect(list_, &QListWidget::itemEntered, list_, [this](QListWidgetItem* item) {
            if (item->text() != delimiter_)
                list_->setCurrentItem(item);
        });
        connect(list_, &QListWidget::itemClicked, this, [this] { RunGuarded([this] { ListClicked(); }); });
    }
    QStringList strings = CompletionListItems(Items(), matched, typed);
    if (OnGetLookUpItems)
        OnGetLookUpItems(*this, strings);
    list_->clear();
    list_->addItems(strings);
    // Checked after the handler ran, as it may have removed every string.
    if (strings.isEmpty()) {
        list_->hide();
        return;
    }
    // Height follows the items up to the limit: 20 items with a limit of 8 and rows of 16 give 8 *
    // 16 + 5 = 133 pixels.
    const int rows = strings.size() < dropListCount_ ? static_cast<int>(strings.size()) : dropListCount_;
    const int rowHeight = list_->sizeHintForRow(0) > 0 ? list_->sizeHintForRow(0) : fontMetrics().height();
    const int button = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    list_->resize(width() - button, rows * rowHeight + 5);
    // The list is a window of its own, so its place under the box is given in screen coordinates.
    list_->move(mapToGlobal(QPoint(0, height())));
    list_->show();
}

void TLookUpComboBox::FreeCompletionList() {
    if (!list_)
        return;
    list_->hide();
    // ListClicked gets here from the list's own signal, so the list must outlive the call.
    // Clearing the pointer at once lets the next completion create a new list.
    list_->deleteLater();
    list_ = nullptr;
}

void TLookUpComboBox::ListClicked() {
    QListWidgetItem* item = list_ ? list_->currentItem() : nullptr;
    // The text is copied out because the item goes with the list. It is set before the focus, so
    // an entry recorded by focusInEvent is the picked text.
    const QString text = (!item || item->text() == delimiter_) ? entryText_ : item->text();
    FreeCompletionList();
    setEditText(text);
    setFocus();
    SelectAll();
}

} // namespace fenrik
