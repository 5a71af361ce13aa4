#pragma once
// A type-ahead combo box: what is typed is completed from the item list (below a delimiter item
// when there is one), Esc restores the text the box had when it got the focus, and a box that
// must always complete takes an item when it is left.

#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <functional>

namespace fenrik {

class TLookUpComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TLookUpComboBox(QWidget* owner = nullptr);
    ~TLookUpComboBox() override;

    bool AlwaysComplete() const { return alwaysComplete_; }
    void SetAlwaysComplete(bool v) { alwaysComplete_ = v; }
    bool AutoDropList() const { return autoDropList_; }
    void SetAutoDropList(bool v) { autoDropList_ = v; }
    bool Complete() const { return complete_; }
    void SetComplete(bool v) { complete_ = v; }
    const QString& Delimiter() const { return delimiter_; }
    // An empty value is ignored; an item that was the old delimiter becomes the new one.
    void SetDelimiter(const QString& value);
    int DropListCount() const { return dropListCount_; }
    void SetDropListCount(int v);
    // The key that toggles the drop-down, as a shortcut value (Alt+Down by default).
    int ShortCut() const { return shortCut_; }
    void SetShortCut(int v) { shortCut_ = v; }
    bool Flat() const { return flat_; }
    void SetFlat(bool v);
    bool SlimButton() const { return slimButton_; }
    void SetSlimButton(bool v) { slimButton_ = v; }

    QString Text() const { return currentText(); }
    void SetText(const QString& value);

    // Fired with the completion list's items before it is shown; the handler may change them.
    std::function<void(TLookUpComboBox& sender, QStringList& strings)> OnGetLookUpItems;
    // The full form of a short text the items name in full (a class name with its package); the
    // text completes to, and is left as, the item of that form.
    std::function<QString(const QString& text)> QualifyTyped;

    QStringList Items() const;
    int LastIndex() const { return lastIndex_; }
    // The completion list while it exists.
    QListWidget* CompletionList() const { return list_; }

    void showPopup() override;

signals:
    // The text was typed (not only edited by the box itself) and is not empty.
    void Changed();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TextEdited(const QString& text);
    void ItemActivated(int index);
    // Back to the text last typed or set, when the delimiter came into the box.
    void RestoreTyped();
    void ShowCompletionList(int matched, const QString& typed);
    void FreeCompletionList();
    void ListClicked();
    void SelectAll();
    QString Qualified(const QString& text) const;

    bool alwaysComplete_ = false;
    bool autoDropList_ = false;
    bool complete_ = true;
    QString delimiter_;
    int dropListCount_ = 8;
    int shortCut_;
    bool flat_ = false;
    bool slimButton_ = false;

    QString entryText_;
    QString typedText_;
    int lastIndex_ = -1;
    bool typing_ = false;
    bool completing_ = false;
    // A sibling of the box: the parent may delete it first.
    QPointer<QListWidget> list_;
};

// The shortcut value of a key with its modifiers; 0 for a key that has none.
int KeyShortCut(int key, Qt::KeyboardModifiers modifiers);

} // namespace fenrik
