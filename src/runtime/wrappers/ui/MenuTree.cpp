/*
 * Keeps a tree of menu items and mirrors it into Qt widgets. A change to the sub-items or to a
 * shown value ends in MenuChanged, which climbs to the top item and, when that is a menu's root,
 * passes the change to ItemChanged; there the widget's actions are made anew and then OnChange
 * runs. A click goes the other way, from a QAction through Click to OnClick. Parent links and
 * sub-item lists are two views of one relation, so whatever changes one must change the other
 * before it reports.
 */
#include "runtime/wrappers/ui/MenuTree.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "runtime/wrappers/Strings.h"
#include "runtime/wrappers/ui/ImageListWrapper.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

#include <algorithm>

namespace fenrik {

namespace S = text;

namespace {

int nextCommand = 0;

[[noreturn]] void IndexError(int index) {
    throw ETarvelUserError(Format(S::kMenuIndexError, {std::int64_t{index}}));
}

} // namespace

// ---- TMenuItem ----------------------------------------------------------------------------------

TMenuItem::TMenuItem(QObject* owner) : QObject(owner), command_(++nextCommand) {}

TMenuItem::~TMenuItem() {
    destroying_ = true;
    if (TMenuItem* parent = parent_.data()) {
        // The list must lose this entry before the parent reports the change, because the report
        // rebuilds the widget from that list.
        std::erase(parent->items_, QPointer<TMenuItem>(this));
        parent_ = nullptr;
        if (!parent->destroying_)
            parent->MenuChanged(true);
    }
    // An item frees its sub-items, whoever owns them.
    std::vector<QPointer<TMenuItem>> items = std::move(items_);
    items_.clear();
    for (QPointer<TMenuItem>& item : items)
        if (item) {
            // Cut before the delete, so that the sub-item's destructor neither touches this item's
            // list nor reports a change.
            item->parent_ = nullptr;
            delete item.data();
        }
}

TMenuItem* TMenuItem::Item(int index) const {
    if (index < 0 || index >= Count())
        IndexError(index);
    return items_[static_cast<std::size_t>(index)].data();
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (item && items_[i].data() == item)
            return static_cast<int>(i);
    return -1;
}

// With B under A, B.Add(A) passes the parent check, since A has none, but the climb goes from B to
// A and raises.
void TMenuItem::CheckInsertable(TMenuItem* item) const {
    if (!item)
        throw ETarvelUserError(S::kWrapperNoMenuItemGiven);
    if (item->parent_)
        throw ETarvelUserError(S::kMenuReinserted);
    // An item under itself would make the tree a loop.
    for (const TMenuItem* p = this; p; p = p->parent_.data())
        if (p == item)
            throw ETarvelUserError(S::kMenuInsideItself);
}

void TMenuItem::Add(TMenuItem* item) {
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item) {
    CheckInsertable(item);
    // The count itself is allowed and appends: with three sub-items, 3 passes and 4 raises. The
    // checks come first, so a failed call leaves the tree as it was.
    if (index < 0 || index > Count())
        IndexError(index);
    items_.insert(items_.begin() + index, QPointer<TMenuItem>(item));
    item->parent_ = this;
    MenuChanged(true);
}

void TMenuItem::Delete(int index) {
    TMenuItem* item = Item(index);
    items_.erase(items_.begin() + index);
    item->parent_ = nullptr;
    MenuChanged(true);
}

void TMenuItem::Remove(TMenuItem* item) {
    const int index = IndexOf(item);
    if (index < 0)
        throw ETarvelUserError(S::kMenuNotFound);
    Delete(index);
}

int TMenuItem::MenuIndex() const {
    return parent_ ? parent_->IndexOf(this) : -1;
}

void TMenuItem::SetMenuIndex(int value) {
    TMenuItem* parent = parent_.data();
    if (!parent)
        return;
    const int current = parent->IndexOf(this);
    value = std::clamp(value, 0, parent->Count() - 1);
    if (value == current)
        return;
    QPointer<TMenuItem> self = parent->items_[static_cast<std::size_t>(current)];
    // The new position counts after the removal: moving A to 2 in A B C D first leaves B C D, then
    // gives B C A D.
    parent->items_.erase(parent->items_.begin() + current);
    parent->items_.insert(parent->items_.begin() + value, self);
    parent->MenuChanged(true);
}

void TMenuItem::Click() {
    if (enabled_ && OnClick) {
        // A copy runs, so the handler may replace OnClick or free this item while it executes.
        TNotifyEvent handler = OnClick;
        handler(this);
    }
}

void TMenuItem::Assign(const TMenuItem& other) {
    if (&other == this)
        return;
    // The fields are set directly, not through the setters, so the menu is made again once instead
    // of once per value. OnClick and the command number stay.
    caption_ = other.caption_;
    checked_ = other.checked_;
    default_ = other.default_;
    enabled_ = other.enabled_;
    groupIndex_ = other.groupIndex_;
    helpContext_ = other.helpContext_;
    hint_ = other.hint_;
    imageIndex_ = other.imageIndex_;
    radioItem_ = other.radioItem_;
    shortCut_ = other.shortCut_;
    visible_ = other.visible_;
    break_ = other.break_;
    MenuChanged(true);
}

// A list change is reported by the item that holds the list, so adding a top-level item comes from
// the root and carries no source. A tree without a menu reports to nobody.
void TMenuItem::MenuChanged(bool rebuild) {
    if (destroying_)
        return;
    // The root's own change has no source item.
    TMenuItem* source = !parent_ && menu_ ? nullptr : this;
    TMenuItem* top = this;
    while (top->parent_)
        top = top->parent_.data();
    if (TMenu* menu = top->menu_.data())
        menu->ItemChanged(source, rebuild);
}

// ---- TMenu --------------------------------------------------------------------------------------

TMenu::TMenu(QObject* owner) : QObject(owner), items_(new TMenuItem(this)) {
    items_->menu_ = this;
}

TMenu::~TMenu() {
    destroying_ = true;
    delete items_.data();
}

void TMenu::SetImages(TImageList* value) {
    images_ = value;
    Presentation();
}

void TMenu::ItemChanged(TMenuItem* source, bool rebuild) {
    if (destroying_)
        return;
    // The widget is up to date before OnChange runs.
    Presentation();
    if (OnChange) {
        TMenuChangeEvent handler = OnChange;
        handler(this, source, rebuild);
    }
}

void TMenu::Present(QWidget& target) const {
    // Old actions may be running their own trigger: they go later, with the widget at the latest.
    for (QAction* action : target.actions()) {
        // Actions made elsewhere leave the widget too, but only those the target owns are freed.
        target.removeAction(action);
        if (QMenu* sub = action->menu())
            sub->deleteLater();
        if (action->parent() == &target)
            action->deleteLater();
    }
    if (items_)
        PresentItems(target, *items_);
}

void TMenu::PresentItems(QWidget& target, const TMenuItem& parent) const {
    for (int i = 0; i < parent.Count(); ++i) {
        TMenuItem* item = parent.Item(i);
        auto* action = new QAction(ToQString(item->Caption()), &target);
        if (item->Caption() == "-")
            action->setSeparator(true);
        action->setVisible(item->Visible());
        action->setEnabled(item->Enabled());
        // Set before the check itself, because QAction shows a check only when checkable. A radio
        // item is checkable even while unchecked.
        action->setCheckable(item->Checked() || item->RadioItem());
        action->setChecked(item->Checked());
        action->setStatusTip(ToQString(item->Hint()));
        if (item->Default()) {
            QFont font = action->font();
            font.setBold(true);
            action->setFont(font);
        }
        // With five images, 0 to 4 give an icon; 5 and the default -1 give none.
        if (images_ && item->ImageIndex() >= 0 && item->ImageIndex() < images_->Count())
            action->setIcon(QIcon(QPixmap::fromImage(images_->Image(item->ImageIndex()))));
        if (item->Count() > 0) {
            auto* sub = new QMenu(&target);
            PresentItems(*sub, *item);
            action->setMenu(sub);
        }
        // The action is freed later than its item may be, so the click must find out whether the
        // item still exists.
        QPointer<TMenuItem> clicked(item);
        QObject::connect(action, &QAction::triggered, action, [clicked] {
            if (clicked)
                clicked->Click();
        });
        target.addAction(action);
    }
}

// ---- TMainMenu and TPopupMenu -------------------------------------------------------------------

void TMainMenu::ShowIn(QMenuBar* bar) {
    bar_ = bar;
    Presentation();
}

void TMainMenu::Presentation() {
    if (bar_)
        Present(*bar_);
}

void TMainMenu::Assign(const TMainMenu& other) {
    SetImages(other.Images());
}

TPopupMenu::TPopupMenu(QObject* owner) : TMenu(owner) {}

// Defined here because unique_ptr needs the complete QMenu to delete it, and the header only
// declares the class.
TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Presentation() {
    if (menu_)
        Present(*menu_);
}

void TPopupMenu::Popup(int x, int y) {
    QPointer<TPopupMenu> self(this);
    if (OnPopup) {
        TNotifyEvent handler = OnPopup;
        handler(this);
        // The handler may have freed this menu; no member may be read then.
        if (!self)
            return;
    }
    if (!menu_)
        menu_ = std::make_unique<QMenu>();
    Present(*menu_);
    // Measured after Present, because the width depends on the actions. With x 500 and width 120,
    // the left edge is 380 for paRight, 440 for paCenter and 500 for paLeft.
    const int width = menu_->sizeHint().width();
    const int left = alignment_ == paRight ? x - width : alignment_ == paCenter ? x - width / 2 : x;
    menu_->popup(QPoint(left, y));
}

void TPopupMenu::Assign(const TPopupMenu& other) {
    alignment_ = other.alignment_;
    autoPopup_ = other.autoPopup_;
    helpContext_ = other.helpContext_;
    SetImages(other.Images());
}

} // namespace fenrik
