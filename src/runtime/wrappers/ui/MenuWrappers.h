#pragma once
// The wrappers of menus: an item, a main menu and a pop-up menu. The server builds menus from item
// wrappers, reads items back as the Orefs of their wrappers (an item's Tag names its wrapper), pops
// menus up, and hears "OnClick", "OnPopup" and "OnChange".

#include "runtime/wrappers/ClientComponent.h"
#include "runtime/wrappers/ui/ImageListWrapper.h"
#include "runtime/wrappers/ui/MenuTree.h"

#include <QPointer>

namespace fenrik {

class TMMenuItem : public TMComponent {
    Q_OBJECT
    Q_PROPERTY(QByteArray Break READ Break WRITE SetBreak)
    Q_PROPERTY(QByteArray Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(int Count READ Count WRITE IgnoreInt)
    Q_PROPERTY(bool Default READ Default WRITE SetDefault)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)
    Q_PROPERTY(QByteArray Hint READ Hint WRITE SetHint)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int MenuIndex READ MenuIndex WRITE SetMenuIndex)
    Q_PROPERTY(int ParentMenu READ ParentMenu WRITE IgnoreInt)
    Q_PROPERTY(bool RadioItem READ RadioItem WRITE SetRadioItem)
    Q_PROPERTY(int ShortCut READ ShortCut WRITE SetShortCut)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
public:
    // Makes an item of its own, owned by the owner (by the wrapper when there is none, so that it
    // is not lost).
    explicit TMMenuItem(QObject* owner = nullptr);
    // Detached: a wrapper without an item, waiting for Attach.
    static TMMenuItem* CreateDetached(QObject* owner, bool detached);
    ~TMMenuItem() override;

    // Kept for the host; never called.
    TNotifyEvent OnClick;

    TMenuItem* Item() const { return item_.data(); }
    bool Attached() const { return attached_; }
    // Frees the item of its own (the first time), then wraps the given one; its click handler
    // stays as it is.
    void Attach(TMenuItem* item);
    void HookEvents() override;
    void Assign(QObject* source) override;
    void CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) override;

    // The item; raises when the wrapper has none.
    TMenuItem& RequireItem() const;

private:
    struct TDetached {};
    TMMenuItem(QObject* owner, TDetached);

    QByteArray Break() const;
    void SetBreak(const QByteArray& v);
    QByteArray Caption() const { return item_ ? QByteArray::fromStdString(item_->Caption()) : QByteArray(); }
    void SetCaption(const QByteArray& v) {
        if (item_)
            item_->SetCaption(v.toStdString());
    }
    bool Checked() const { return item_ && item_->Checked(); }
    void SetChecked(bool v) {
        if (item_)
            item_->SetChecked(v);
    }
    int Count() const { return item_ ? item_->Count() : 0; }
    bool Default() const { return item_ && item_->Default(); }
    void SetDefault(bool v) {
        if (item_)
            item_->SetDefault(v);
    }
    bool Enabled() const { return item_ && item_->Enabled(); }
    void SetEnabled(bool v) {
        if (item_)
            item_->SetEnabled(v);
    }
    int GroupIndex() const { return item_ ? item_->GroupIndex() : 0; }
    void SetGroupIndex(int v) {
        if (item_)
            item_->SetGroupIndex(v);
    }
    int HelpContext() const { return item_ ? item_->HelpContext() : 0; }
    void SetHelpContext(int v) {
        if (item_)
            item_->SetHelpContext(v);
    }
    QByteArray Hint() const { return item_ ? QByteArray::fromStdString(item_->Hint()) : QByteArray(); }
    void SetHint(const QByteArray& v) {
        if (item_)
            item_->SetHint(v.toStdString());
    }
    int ImageIndex() const { return item_ ? item_->ImageIndex() : -1; }
    void SetImageIndex(int v) {
        if (item_)
            item_->SetImageIndex(v);
    }
    int MenuIndex() const { return item_ ? item_->MenuIndex() : -1; }
    void SetMenuIndex(int v) {
        if (item_)
            item_->SetMenuIndex(v);
    }
    int ParentMenu() const;
    bool RadioItem() const { return item_ && item_->RadioItem(); }
    void SetRadioItem(bool v) {
        if (item_)
            item_->SetRadioItem(v);
    }
    int ShortCut() const { return item_ ? item_->ShortCut() : 0; }
    void SetShortCut(int v) {
        if (item_)
            item_->SetShortCut(v);
    }
    bool Visible() const { return item_ && item_->Visible(); }
    void SetVisible(bool v) {
        if (item_)
            item_->SetVisible(v);
    }
    void IgnoreInt(int) {}

    QPointer<TMenuItem> item_;
    bool attached_ = false;
};

class TMMainMenu : public TMComponent {
    Q_OBJECT
    Q_PROPERTY(fenrik::TMImageList* Images READ Images WRITE SetImages)
    Q_PROPERTY(fenrik::TMMenuItem* Items READ Items WRITE SetItems)
public:
    // The menu is owned by the owner (by the wrapper when there is none); Items stands for its
    // root item.
    explicit TMMainMenu(QObject* owner = nullptr);
    ~TMMainMenu() override;

    // Kept for the host; never called.
    TMenuChangeEvent OnChange;

    TMainMenu* Menu() const { return menu_.data(); }
    TMImageList* Images() const;
    void SetImages(TMImageList* value);
    TMMenuItem* Items() const { return items_.data(); }
    void SetItems(TMMenuItem* value) { items_ = value; }

    void Assign(QObject* source) override;
    // Its own table only: other names do nothing.
    void CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) override;

private:
    QPointer<TMainMenu> menu_;
    QPointer<TMMenuItem> items_;
};

class TMPopupMenu : public TMComponent {
    Q_OBJECT
    Q_PROPERTY(QByteArray Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoPopup READ AutoPopup WRITE SetAutoPopup)
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)
    Q_PROPERTY(qlonglong Images READ Images WRITE SetImages)
    Q_PROPERTY(qlonglong PopupComponent READ PopupComponent WRITE SetPopupComponent)
    Q_PROPERTY(fenrik::TMMenuItem* Items READ Items WRITE SetItems)
public:
    // The menu is owned by the wrapper.
    explicit TMPopupMenu(QObject* owner = nullptr);
    // Detached: a wrapper without a menu; Items has no item.
    static TMPopupMenu* CreateDetached(QObject* owner, bool detached);
    ~TMPopupMenu() override;

    // Kept for the host; never called.
    TNotifyEvent OnPopup;
    TMenuChangeEvent OnChange;

    TPopupMenu* Menu() const { return menu_.data(); }
    TMMenuItem* Items() const { return items_.data(); }
    void SetItems(TMMenuItem* value) { items_ = value; }

    void HookEvents() override;
    void Assign(QObject* source) override;
    // Its own table only: other names do nothing.
    void CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) override;

private:
    struct TDetached {};
    TMPopupMenu(QObject* owner, TDetached);

    QByteArray Alignment() const;
    void SetAlignment(const QByteArray& v);
    bool AutoPopup() const { return menu_ && menu_->AutoPopup(); }
    void SetAutoPopup(bool v) {
        if (menu_)
            menu_->SetAutoPopup(v);
    }
    int HelpContext() const { return menu_ ? menu_->HelpContext() : 0; }
    void SetHelpContext(int v) {
        if (menu_)
            menu_->SetHelpContext(v);
    }
    // The number of the Oref of the image list's wrapper; set by the id of an image-list wrapper.
    qlonglong Images() const;
    void SetImages(qlonglong id);
    // The number of the Oref of the pop-up component's wrapper; set by the id of a wrapper.
    qlonglong PopupComponent() const;
    void SetPopupComponent(qlonglong id);

    QPointer<TPopupMenu> menu_;
    QPointer<TMMenuItem> items_;
};

} // namespace fenrik
