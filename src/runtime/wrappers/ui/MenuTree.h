#pragma once
// Menus as the class library has them: a tree of items under a menu's root item, each item with
// its own caption, check and enabled state, and a click. A main menu shows in a QMenuBar, a pop-up
// menu in a QMenu; every item is a QAction there (with a QMenu of its own when it has sub-items),
// made again from the tree whenever it changes.
//
// An item's owner (its QObject parent) frees it; an item also frees its sub-items, and an item
// freed elsewhere leaves its parent's list.

#include "runtime/RuntimeComponent.h"

#include <QPointer>

#include <memory>
#include <string>
#include <vector>

class QMenu;
class QMenuBar;
class QWidget;

namespace fenrik {

class TImageList;
class TMenu;
class TMenuItem;

// Sender, the item whose change it is (none for the root's own), and whether the items changed
// rather than an item's values.
using TMenuChangeEvent = std::function<void(QObject* Sender, TMenuItem* Source, bool Rebuild)>;

class TMenuItem : public QObject {
    Q_OBJECT
public:
    enum TMenuBreak { mbNone, mbBreak, mbBarBreak };

    explicit TMenuItem(QObject* owner = nullptr);
    ~TMenuItem() override;

    TNotifyEvent OnClick;

    TMenuItem* Parent() const { return parent_.data(); }
    int Count() const { return static_cast<int>(items_.size()); }
    // Raise ETarvelUserError for an index outside the sub-items.
    TMenuItem* Item(int index) const;
    int IndexOf(const TMenuItem* item) const;
    // Raise for an item that already has a parent or would hold itself; Insert also for an index
    // beyond the end.
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    // Takes the sub-item out of the menu without freeing it.
    void Delete(int index);
    // Raises for an item that is no sub-item.
    void Remove(TMenuItem* item);
    // The position among the siblings; setting it moves the item (clamped to the siblings).
    int MenuIndex() const;
    void SetMenuIndex(int value);
    // Runs OnClick when enabled.
    void Click();
    // A number of its own for every item.
    int Command() const { return command_; }
    // Items have no actions here: nothing to update from.
    void InitiateAction() {}
    // The menu whose root this item is.
    TMenu* Menu() const { return menu_.data(); }

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& v) { Change(caption_, v, false); }
    bool Checked() const { return checked_; }
    void SetChecked(bool v) { Change(checked_, v, false); }
    bool Default() const { return default_; }
    void SetDefault(bool v) { Change(default_, v, false); }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v) { Change(enabled_, v, false); }
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int v) { Change(groupIndex_, v & 0xFF, false); }
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int v) { helpContext_ = v; }
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& v) { Change(hint_, v, false); }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int v) { Change(imageIndex_, v, false); }
    bool RadioItem() const { return radioItem_; }
    void SetRadioItem(bool v) { Change(radioItem_, v, false); }
    int ShortCut() const { return shortCut_; }
    void SetShortCut(int v) { Change(shortCut_, v & 0xFFFF, false); }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { Change(visible_, v, true); }
    int Break() const { return break_; }
    void SetBreak(int v) { Change(break_, v, true); }

    // Copies the values (not the sub-items) of another item.
    void Assign(const TMenuItem& other);

private:
    friend class TMenu;
    template <typename T> void Change(T& field, const T& value, bool rebuild) {
        if (field == value)
            return;
        field = value;
        MenuChanged(rebuild);
    }
    // Reports the change to the menu of the tree, with this item as the source (none for the root).
    void MenuChanged(bool rebuild);
    void CheckInsertable(TMenuItem* item) const;

    QPointer<TMenuItem> parent_;
    std::vector<QPointer<TMenuItem>> items_;
    QPointer<TMenu> menu_;
    bool destroying_ = false;
    int command_;
    std::string caption_;
    bool checked_ = false;
    bool default_ = false;
    bool enabled_ = true;
    int groupIndex_ = 0;
    int helpContext_ = 0;
    std::string hint_;
    int imageIndex_ = -1;
    bool radioItem_ = false;
    int shortCut_ = 0;
    bool visible_ = true;
    int break_ = mbNone;
};

class TMenu : public QObject {
    Q_OBJECT
public:
    explicit TMenu(QObject* owner = nullptr);
    ~TMenu() override;

    TMenuChangeEvent OnChange;

    // The root item: its sub-items are the menu's top-level items.
    TMenuItem* Items() const { return items_.data(); }
    TImageList* Images() const { return images_.data(); }
    void SetImages(TImageList* value);

    // A change anywhere in the tree.
    void ItemChanged(TMenuItem* source, bool rebuild);

protected:
    // Makes the actions of the root's sub-items in the widget (a QMenuBar or a QMenu).
    void Present(QWidget& target) const;
    virtual void Presentation() {}
    bool Destroying() const { return destroying_; }

private:
    void PresentItems(QWidget& target, const TMenuItem& parent) const;

    QPointer<TMenuItem> items_;
    QPointer<TImageList> images_;
    bool destroying_ = false;
};

class TMainMenu : public TMenu {
    Q_OBJECT
public:
    explicit TMainMenu(QObject* owner = nullptr) : TMenu(owner) {}

    // Shows the menu in the bar, and again after every change.
    void ShowIn(QMenuBar* bar);
    void Assign(const TMainMenu& other);

protected:
    void Presentation() override;

private:
    QPointer<QMenuBar> bar_;
};

class TPopupMenu : public TMenu {
    Q_OBJECT
public:
    enum TPopupAlignment { paLeft, paRight, paCenter };

    explicit TPopupMenu(QObject* owner = nullptr);
    ~TPopupMenu() override;

    TNotifyEvent OnPopup;

    int Alignment() const { return alignment_; }
    void SetAlignment(int v) { alignment_ = v; }
    bool AutoPopup() const { return autoPopup_; }
    void SetAutoPopup(bool v) { autoPopup_ = v; }
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int v) { helpContext_ = v; }
    QObject* PopupComponent() const { return popupComponent_.data(); }
    void SetPopupComponent(QObject* v) { popupComponent_ = v; }

    // OnPopup, then the menu at the screen point (it does not wait for a choice).
    void Popup(int x, int y);
    // The menu last popped up; none before.
    QMenu* Shown() const { return menu_.get(); }
    void Assign(const TPopupMenu& other);

protected:
    void Presentation() override;

private:
    int alignment_ = paLeft;
    bool autoPopup_ = true;
    int helpContext_ = 0;
    QPointer<QObject> popupComponent_;
    std::unique_ptr<QMenu> menu_;
};

} // namespace fenrik
