/*
 * Holds the state of a completion list without drawing it: the items, the typed prefix, the
 * selected row and the first visible row. full_ keeps the complete list and items_ the rows now
 * shown; while filtered, fullIndex_ maps a row back to its place in full_. Key and Char change
 * this state and answer with a TListReaction, which leaves the acting to the caller. Selection
 * changes go through SetPosition, which scrolls the row into view, except in SetTopRow, where the
 * selection follows the window.
 */
#include "codeeditor/CompletionList.h"

#include "codeeditor/RoutineLabels.h"

#include <algorithm>

namespace fenrik {

void TCompletionListModel::SetItemList(const QStringList& items) {
    items_ = items;
    full_ = items;
    fullIndex_.clear();
    position_ = 0;
    SetCurrentString(prefix_);
    // Shows the selected item as the top row where the list is long enough: with 20 items and 8
    // rows, position 5 gives top 5, but position 15 gives 12.
    top_ = std::clamp(position_, 0, ScrollMax());
}

bool TCompletionListModel::Matches(const QString& item) const {
    if (prefix_.isEmpty())
        return true;
    // An item shorter than the prefix yields a shorter head and so does not match.
    const QString head = item.left(prefix_.size());
    if (AnsiStrings)
        return head.toLower().localeAwareCompare(prefix_.toLower()) == 0;
    return head.compare(prefix_, Qt::CaseInsensitive) == 0;
}

bool TCompletionListModel::PrefixMatches() const {
    return std::any_of(items_.begin(), items_.end(), [this](const QString& i) { return Matches(i); });
}

void TCompletionListModel::SetCurrentString(const QString& prefix) {
    prefix_ = prefix;
    // Filtering starts from full_ each time, so items dropped by a longer prefix come back when it
    // is shortened. If nothing matches, the selection falls to row 0.
    if (shrink_ && LimitToMatchedText) {
        items_.clear();
        fullIndex_.clear();
        for (int i = 0; i < full_.size(); ++i)
            if (Matches(full_[i])) {
                items_ << full_[i];
                fullIndex_.push_back(i);
            }
    }
    int found = 0;
    for (int i = 0; i < items_.size(); ++i)
        if (Matches(items_[i])) {
            found = i;
            break;
        }
    position_ = -1; // so that the same index still scrolls into view
    SetPosition(found);
}

// Without a filter fullIndex_ is empty and the row is already the full index. For "Abs", "Char",
// "Chr" filtered by "ch" it holds 1 and 2, so row 0 answers 1.
int TCompletionListModel::SelectedFullIndex() const {
    if (position_ >= 0 && position_ < int(fullIndex_.size()))
        return fullIndex_[std::size_t(position_)];
    return position_;
}

int TCompletionListModel::ScrollMax() const {
    return std::max(0, int(items_.size()) - rows_);
}

void TCompletionListModel::ScrollToSelection() {
    // Scrolls by the least that shows the row: with 8 rows and top 0, position 10 makes top 3.
    if (position_ < top_)
        top_ = position_;
    else if (position_ > top_ + rows_ - 1)
        top_ = position_ - rows_ + 1;
    top_ = std::clamp(top_, 0, ScrollMax());
}

void TCompletionListModel::SetPosition(int position) {
    if (position == position_)
        return;
    // A row past the end is ignored, while a negative one becomes 0 below. Callers that want the
    // last row must limit the value themselves, as Key does.
    if (position >= int(items_.size()) && !items_.isEmpty())
        return;
    position_ = std::max(0, position);
    if (items_.isEmpty())
        position_ = 0;
    ScrollToSelection();
}

void TCompletionListModel::SetTopRow(int row) {
    top_ = std::clamp(row, 0, ScrollMax());
    if (position_ < top_)
        position_ = top_;
    else if (position_ > top_ + rows_ - 1)
        position_ = top_ + rows_ - 1;
}

void TCompletionListModel::SetNbLinesInWindow(int rows) {
    rows_ = std::max(1, rows);
    ScrollToSelection();
}

void TCompletionListModel::SetShrinkList(bool value) {
    shrink_ = value;
    if (!shrink_ && items_.size() < full_.size()) {
        items_ = full_;
        // The rows are full indexes again, so the mapping must go. Turning shrinking on filters
        // nothing by itself; the next SetCurrentString does.
        fullIndex_.clear();
        ScrollToSelection();
    }
}

TListReaction TCompletionListModel::Key(int key, Qt::KeyboardModifiers modifiers) {
    TListReaction r;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const int last = std::max(0, int(items_.size()) - 1);
    switch (key) {
    case Qt::Key_Backspace:
        if (!(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) &&
            !prefix_.isEmpty()) {
            SetCurrentString(prefix_.left(prefix_.size() - 1));
            r.DeleteChar = true;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A prefix that no item begins with is the user's own word: it stays, and so does the key.
        if (!prefix_.isEmpty() && !PrefixMatches()) {
            r.Cancel = r.PassOn = true;
        } else {
            r.Accept = true;
        }
        break;
    case Qt::Key_Escape:
        r.Cancel = true;
        break;
    case Qt::Key_PageUp:
        SetPosition(std::max(0, position_ - rows_));
        break;
    case Qt::Key_PageDown:
        SetPosition(std::min(last, position_ + rows_));
        break;
    case Qt::Key_Home:
        SetPosition(0);
        break;
    case Qt::Key_End:
        SetPosition(last);
        break;
    case Qt::Key_Up:
        SetPosition(ctrl ? 0 : std::max(0, position_ - 1));
        break;
    case Qt::Key_Down:
        SetPosition(ctrl ? last : std::min(last, position_ + 1));
        break;
    default:
        break;
    }
    return r;
}

TListReaction TCompletionListModel::Char(QChar c, const QString& endOfTokenChr,
                                         Qt::KeyboardModifiers modifiers) {
    TListReaction r;
    if (c == QLatin1Char(' ')) {
        if (!prefix_.isEmpty() && !PrefixMatches())
            r.Cancel = r.PassOn = true;
        else if (!(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
            r.Accept = true;
        return r;
    }
    // Letters of the code page (Cyrillic) are typed like Latin ones, never lost.
    const bool typed =
        (c >= QLatin1Char('!') && c <= QLatin1Char('z')) || (c.unicode() >= 0x80 && IsLabelChar(c));
    // Such a character, a control character for example, cancels the list without joining the
    // prefix or being passed on.
    if (!typed) {
        r.Cancel = true;
        return r;
    }
    if (endOfTokenChr.contains(c))
        r.Cancel = true;
    SetCurrentString(prefix_ + c);
    r.PassOn = true;
    return r;
}

void TCompletionListModel::Wheel(int delta, bool ctrl, int wheelLines) {
    // Small deltas add up until they make a full step of 120: three of 50 give 150, which moves
    // one step and keeps 30. A positive delta moves the selection up.
    wheelRest_ += delta;
    const int rows = ctrl || wheelLines <= 0 || wheelLines > rows_ ? rows_ : wheelLines;
    const int steps = wheelRest_ / 120;
    wheelRest_ %= 120;
    if (steps != 0)
        SetPosition(position_ - steps * rows);
}

int TCompletionListModel::RowAt(int y, int rowHeight) const {
    // With row height 16 and top 3, y from 1 to 16 gives row 3 and y 17 gives row 4. The result is
    // not limited to the number of items.
    return (y - 1) / std::max(1, rowHeight) + top_;
}

} // namespace fenrik
