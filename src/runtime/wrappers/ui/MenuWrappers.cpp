/*
 * Connects the menu tree to wrappers that the server can call by name. CallMethod looks the name
 * up in the class's table, the row converts the arguments and acts on the wrapped item or menu,
 * and items go back as the Orefs of their wrappers. Events run the other way, from handlers set on
 * the wrapped objects into RaiseEvent. The wrapped object is held by a QPointer and may be
 * missing: its properties then read as defaults and ignore writes, while the table rows raise.
 */
#include "runtime/wrappers/ui/MenuWrappers.h"

#include "platform/Errors.h"
#include "runtime/wrappers/Strings.h"

#include <array>

namespace fenrik {

namespace S = text;

namespace {

using TArgs = TCacheList;

// The rows below read their arguments from position 1 on.
int I(const TArgs& a, int i) {
    return TMComponent::IntArg(a.GetItem(i));
}

// The item of a menu-item wrapper argument; none for 0 and ids of anything else.
TMenuItem* ItemArg(const TArgs& a, int i) {
    // A missing item goes on as null and the tree decides: Add, Insert and Remove raise, IndexOf
    // gives -1.
    auto* w = TMComponent::ObjectArgAs<TMMenuItem>(a.GetItem(i));
    return w ? w->Item() : nullptr;
}

std::string Decimal(int n) {
    return std::to_string(n);
}

// ---- TMMenuItem's table ------------------------------------------------------------------------

using TItemRow = TMComponent::TMethodRow<TMMenuItem>;

// The array size must equal the number of rows: a larger one would leave empty rows at the end, a
// smaller one does not compile. A row that sets no result leaves it empty, since CallMethod clears
// it first.
const std::array<TItemRow, 11> kItemMethods = {{
    {"GetItem", [](TMMenuItem& w, const TArgs& a, std::string&,
                   std::string& r) { r = WrapperOref(w.RequireItem().Item(I(a, 1))); }},
    {"Count",
     [](TMMenuItem& w, const TArgs&, std::string&, std::string& r) { r = Decimal(w.RequireItem().Count()); }},
    {"Command", [](TMMenuItem& w, const TArgs&, std::string&,
                   std::string& r) { r = Decimal(w.RequireItem().Command()); }},
    {"Add",
     [](TMMenuItem& w, const TArgs& a, std::string&, std::string&) { w.RequireItem().Add(ItemArg(a, 1)); }},
    {"Click", [](TMMenuItem& w, const TArgs&, std::string&, std::string&) { w.RequireItem().Click(); }},
    {"Delete",
     [](TMMenuItem& w, const TArgs& a, std::string&, std::string&) { w.RequireItem().Delete(I(a, 1)); }},
    {"HasParent", [](TMMenuItem& w, const TArgs&, std::string&,
                     std::string& r) { r = BooleanName(w.RequireItem().Parent() != nullptr); }},
    {"IndexOf", [](TMMenuItem& w, const TArgs& a, std::string&,
                   std::string& r) { r = Decimal(w.RequireItem().IndexOf(ItemArg(a, 1))); }},
    {"InitiateAction",
     [](TMMenuItem& w, const TArgs&, std::string&, std::string&) { w.RequireItem().InitiateAction(); }},
    {"Insert", [](TMMenuItem& w, const TArgs& a, std::string&,
                  std::string&) { w.RequireItem().Insert(I(a, 1), ItemArg(a, 2)); }},
    {"Remove", [](TMMenuItem& w, const TArgs& a, std::string&,
                  std::string&) { w.RequireItem().Remove(ItemArg(a, 1)); }},
}};

// The Oref of the wrapper of the menu's top-level item at the index.
std::string TopLevelItem(TMenu* menu, const TArgs& a) {
    // Either can be null: a detached wrapper has no menu, and a root item freed on its own leaves
    // its menu without one.
    if (!menu || !menu->Items())
        throw ETarvelUserError(S::kWrapperNoMenu);
    return WrapperOref(menu->Items()->Item(I(a, 1)));
}

using TMainRow = TMComponent::TMethodRow<TMMainMenu>;
const std::array<TMainRow, 1> kMainMethods = {{
    {"GetItems",
     [](TMMainMenu& w, const TArgs& a, std::string&, std::string& r) { r = TopLevelItem(w.Menu(), a); }},
}};

using TPopupRow = TMComponent::TMethodRow<TMPopupMenu>;
const std::array<TPopupRow, 2> kPopupMethods = {{
    {"GetItems",
     [](TMPopupMenu& w, const TArgs& a, std::string&, std::string& r) { r = TopLevelItem(w.Menu(), a); }},
    {"Popup",
     [](TMPopupMenu& w, const TArgs& a, std::string&, std::string&) {
         if (!w.Menu())
             throw ETarvelUserError(S::kWrapperNoMenu);
         w.Menu()->Popup(I(a, 1), I(a, 2));
     }},
}};

} // namespace

// ---- TMMenuItem ---------------------------------------------------------------------------------

TMMenuItem::TMMenuItem(QObject* owner) : TMComponent(owner), item_(new TMenuItem(owner ? owner : this)) {
    // The tag leads from the item back to this wrapper, which lets an item read from the tree be
    // returned as an Oref. When an owner was given, the item is not the wrapper's child and can
    // outlive it.
    SetWrapperTag(item_, this);
    SetWrappedComponent(item_);
}

TMMenuItem::TMMenuItem(QObject* owner, TDetached) : TMComponent(owner) {}

TMMenuItem* TMMenuItem::CreateDetached(QObject* owner, bool detached) {
    if (!detached)
        return CreateWrapper<TMMenuItem>(owner);
    // The detached constructor is private and is called directly, so AfterConstruction has to be
    // run here, once the object is complete.
    auto* wrapper = new TMMenuItem(owner, TDetached{});
    wrapper->AfterConstruction();
    return wrapper;
}

TMMenuItem::~TMMenuItem() {
    StartDestroy();
}

TMenuItem& TMMenuItem::RequireItem() const {
    if (!item_)
        throw ETarvelUserError(S::kWrapperNoMenuItem);
    return *item_;
}

void TMMenuItem::Attach(TMenuItem* item) {
    // Only an item the wrapper made for itself is freed. After the first Attach the held item
    // belongs to someone else, so a later Attach just lets go of it; attaching the item already
    // held must not free it either.
    if (!attached_ && item_ && item_ != item)
        delete item_.data();
    attached_ = true;
    item_ = item;
    SetWrapperTag(item, this);
    SetWrappedComponent(item);
}

void TMMenuItem::HookEvents() {
    if (item_) {
        QPointer<TMMenuItem> self(this);
        // The item can outlive the wrapper, hence the QPointer. Destroying() is tested as well,
        // because a QPointer stays set until the QObject destructor runs, while the wrapper's own
        // destructor is already at work.
        item_->OnClick = [self](QObject*) {
            if (self && !self->Destroying())
                self->RaiseEvent("OnClick", {});
        };
    }
    TMComponent::HookEvents();
}

void TMMenuItem::Assign(QObject* source) {
    // Accepts a wrapper or a bare item. A wrapper without an item turns the source into null, the
    // cast below then fails and nothing is copied.
    if (auto* wrapper = qobject_cast<TMMenuItem*>(source))
        source = wrapper->Item();
    // Nothing else can be copied into an item (and this call is not guarded).
    if (auto* from = qobject_cast<TMenuItem*>(source); from && item_)
        item_->Assign(*from);
}

void TMMenuItem::CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) {
    Result.clear();
    // Names without a row here go on to the base class.
    if (!RunMethod<TMMenuItem>(*this, kItemMethods, MethodName, Args, Result))
        TMComponent::CallMethod(MethodName, Args, Result);
}

QByteArray TMMenuItem::Break() const {
    return QByteArray::fromStdString(EnumIdentifier("TMenuBreak", item_ ? item_->Break() : 0));
}

void TMMenuItem::SetBreak(const QByteArray& v) {
    // A name that yields no ordinal leaves the old value in place.
    if (auto n = EnumOrdinal("TMenuBreak", v.toStdString()); n && item_)
        item_->SetBreak(*n);
}

int TMMenuItem::ParentMenu() const {
    // The number belongs to the wrapper of the parent item, not of the menu: for a top-level item
    // that is the root's wrapper.
    return item_ ? IntArg(WrapperOref(item_->Parent())) : 0;
}

// ---- TMMainMenu ---------------------------------------------------------------------------------

TMMainMenu::TMMainMenu(QObject* owner) : TMComponent(owner), menu_(new TMainMenu(owner ? owner : this)) {
    SetWrapperTag(menu_, this);
    QPointer<TMMainMenu> self(this);
    // Adding, removing or moving top-level items counts as a change of the root, so it raises no
    // event here; the same done inside a sub-menu does, with the item holding the list as source.
    menu_->OnChange = [self](QObject*, TMenuItem* source, bool rebuild) {
        // A change of the root itself is not reported.
        if (self && !self->Destroying() && source)
            self->RaiseEvent("OnChange", {WrapperOref(source), BooleanName(rebuild)});
    };
    // The new wrapper comes with an item of its own, which Attach frees at once in exchange for
    // the menu's root.
    items_ = CreateWrapper<TMMenuItem>(this);
    items_->Attach(menu_->Items());
    SetWrappedComponent(menu_);
}

TMMainMenu::~TMMainMenu() {
    StartDestroy();
}

TMImageList* TMMainMenu::Images() const {
    return menu_ ? qobject_cast<TMImageList*>(TagWrapper(menu_->Images())) : nullptr;
}

void TMMainMenu::SetImages(TMImageList* value) {
    // Null takes the images off. The menu is shown again at once, but OnChange does not run, since
    // no item changed.
    if (menu_)
        menu_->SetImages(value ? &value->List() : nullptr);
}

void TMMainMenu::Assign(QObject* source) {
    if (auto* wrapper = qobject_cast<TMMainMenu*>(source))
        source = wrapper->Menu();
    // Takes over the image list only; the items of both menus stay where they are.
    if (auto* from = qobject_cast<TMainMenu*>(source); from && menu_)
        menu_->Assign(*from);
}

void TMMainMenu::CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) {
    Result.clear();
    RunMethod<TMMainMenu>(*this, kMainMethods, MethodName, Args, Result);
}

// ---- TMPopupMenu --------------------------------------------------------------------------------

TMPopupMenu::TMPopupMenu(QObject* owner) : TMComponent(owner), menu_(new TPopupMenu(this)) {
    SetWrappedComponent(menu_);
    SetWrapperTag(menu_, this);
    // Items has no item yet: HookEvents attaches the menu's root, and until then table calls on
    // Items raise.
    items_ = TMMenuItem::CreateDetached(this, true);
}

TMPopupMenu::TMPopupMenu(QObject* owner, TDetached) : TMComponent(owner) {
    // Without a menu HookEvents returns early, so Items stays without an item.
    items_ = TMMenuItem::CreateDetached(this, true);
}

TMPopupMenu* TMPopupMenu::CreateDetached(QObject* owner, bool detached) {
    if (!detached)
        return CreateWrapper<TMPopupMenu>(owner);
    auto* wrapper = new TMPopupMenu(owner, TDetached{});
    wrapper->AfterConstruction();
    return wrapper;
}

TMPopupMenu::~TMPopupMenu() {
    StartDestroy();
}

void TMPopupMenu::HookEvents() {
    if (!menu_)
        return;
    QPointer<TMPopupMenu> self(this);
    // Unlike the main menu, this one also reports changes of the root, with an empty string in
    // place of the source's Oref.
    menu_->OnChange = [self](QObject*, TMenuItem* source, bool rebuild) {
        if (self && !self->Destroying())
            self->RaiseEvent("OnChange",
                             {source ? WrapperOref(source) : std::string(), BooleanName(rebuild)});
    };
    menu_->OnPopup = [self](QObject*) {
        if (self && !self->Destroying())
            self->RaiseEvent("OnPopup", {});
    };
    // Items can have been replaced or cleared through SetItems. Attaching the same root again is
    // harmless, as Attach frees nothing the second time.
    if (items_)
        items_->Attach(menu_->Items());
}

void TMPopupMenu::Assign(QObject* source) {
    if (auto* wrapper = qobject_cast<TMPopupMenu*>(source))
        source = wrapper->Menu();
    // Copies alignment, automatic pop-up, help context and images; items and the pop-up component
    // are left alone.
    if (auto* from = qobject_cast<TPopupMenu*>(source); from && menu_)
        menu_->Assign(*from);
}

void TMPopupMenu::CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) {
    Result.clear();
    RunMethod<TMPopupMenu>(*this, kPopupMethods, MethodName, Args, Result);
}

QByteArray TMPopupMenu::Alignment() const {
    return QByteArray::fromStdString(EnumIdentifier("TPopupAlignment", menu_ ? menu_->Alignment() : 0));
}

void TMPopupMenu::SetAlignment(const QByteArray& v) {
    // Takes effect at the next Popup, which works out the left edge; a menu already open does not
    // move.
    if (auto n = EnumOrdinal("TPopupAlignment", v.toStdString()); n && menu_)
        menu_->SetAlignment(*n);
}

qlonglong TMPopupMenu::Images() const {
    return menu_ ? IntArg(WrapperOref(menu_->Images())) : 0;
}

void TMPopupMenu::SetImages(qlonglong id) {
    if (!menu_)
        return;
    // An id that finds no image-list wrapper clears the images instead of keeping the old ones.
    auto* wrapper = TClientObjects::FindAs<TMImageList>(id);
    menu_->SetImages(wrapper ? &wrapper->List() : nullptr);
}

qlonglong TMPopupMenu::PopupComponent() const {
    return menu_ ? IntArg(WrapperOref(menu_->PopupComponent())) : 0;
}

void TMPopupMenu::SetPopupComponent(qlonglong id) {
    if (!menu_)
        return;
    auto* wrapper = TClientObjects::FindAs<TMComponent>(id);
    // The menu keeps the wrapped component, not its wrapper; reading the property goes back from
    // the component to the wrapper. An id that finds no wrapper clears it.
    menu_->SetPopupComponent(wrapper ? wrapper->WrappedComponent() : nullptr);
}

} // namespace fenrik
