#pragma once
// The state of the completion list window apart from its drawing: the items, the typed prefix that
// selects among them, the selection and the first visible row, and what each key, character and
// wheel turn does to them.

#include <QChar>
#include <QString>
#include <QStringList>
#include <Qt>
#include <vector>

namespace fenrik {

// What the window reports to its component after a key or character.
struct TListReaction {
    bool Cancel = false;     // close the list
    bool Accept = false;     // insert the selected item
    bool PassOn = false;     // the key goes on to the editor (typed into the text)
    bool DeleteChar = false; // the editor deletes the character before the caret
};

class TCompletionListModel {
public:
    void SetItemList(const QStringList& items);
    const QStringList& ItemList() const { return items_; }
    void SetInsertList(const QStringList& inserts) { inserts_ = inserts; }
    const QStringList& InsertList() const { return inserts_; }

    // Stores the prefix and selects the first item it begins, item 0 when none does.
    void SetCurrentString(const QString& prefix);
    const QString& CurrentString() const { return prefix_; }
    // Whether some item begins with the prefix (an empty prefix matches the first item).
    bool PrefixMatches() const;

    // The same value, or one beyond the last item, changes nothing; below 0 selects item 0. The
    // visible rows then follow the selection.
    void SetPosition(int position);
    int Position() const { return position_; }
    // The index in the full list of the selected item (differs only while narrowed).
    int SelectedFullIndex() const;

    int TopRow() const { return top_; }
    int ScrollMax() const;
    // The scroll bar moved: the selection stays inside the visible rows.
    void SetTopRow(int row);
    void SetNbLinesInWindow(int rows);
    int NbLinesInWindow() const { return rows_; }

    bool CaseSensitive = false;
    bool AnsiStrings = false;
    bool LimitToMatchedText = false;
    void SetShrinkList(bool value);
    bool ShrinkList() const { return shrink_; }

    // Backspace, Enter, Escape, Page Up/Down, Home/End, Up/Down (Ctrl: first or last).
    TListReaction Key(int key, Qt::KeyboardModifiers modifiers);
    TListReaction Char(QChar c, const QString& endOfTokenChr, Qt::KeyboardModifiers modifiers);
    // Wheel data as the platform gives it: 120 a notch; wheelLines the system's lines a notch
    // (0 or less for page scrolling).
    void Wheel(int delta, bool ctrl, int wheelLines);
    // The item under a point of the list, from its row.
    int RowAt(int y, int rowHeight) const;

private:
    bool Matches(const QString& item) const;
    void ScrollToSelection();

    QStringList items_;
    QStringList inserts_;
    QStringList full_;
    std::vector<int> fullIndex_; // of each shown item, while narrowed
    QString prefix_;
    int position_ = 0;
    int top_ = 0;
    int rows_ = 8;
    int wheelRest_ = 0;
    bool shrink_ = true;
};

} // namespace fenrik
