// The designer's layout dialogs (align, size, scale, creation order, tab order), the component
// editors of page books and menus, and the collection editors: each change is one action.
#include "classmodel/CacheClass.h"
#include "designer/CollectionEditors.h"
#include "designer/ComponentMetadata.h"
#include "designer/DesignValues.h"
#include "designer/FormDesigner.h"
#include "designer/Strings.h"
#include "platform/Errors.h"
#include "platform/Text.h"

#include <algorithm>
#include <numeric>

namespace fenrik {

namespace {

// The walk starts at the object itself, so an object counts as inside itself, and a null object is
// inside nothing. ScaleSelection and DeletePage rely on this to take in the control or page they
// start from.
bool IsInside(const TDesignObject* object, const TDesignObject* ancestor) {
    for (const TDesignObject* p = object; p; p = p->Parent())
        if (p == ancestor)
            return true;
    return false;
}

// The class library's MulDiv: rounded to the nearest.
int Scaled(int value, int percent) {
    // Widened before the multiplication, so a large coordinate at 400 percent does not overflow
    // int.
    const long long v = static_cast<long long>(value) * percent;
    // Division truncates towards zero, so half is added first and negative values are mirrored: 15
    // at 50 percent gives 8 and -15 gives -8.
    return static_cast<int>(v >= 0 ? (v + 50) / 100 : -((-v + 50) / 100));
}

// A class the palette registers for the library class, so new pages and items stream as ours.
std::string PaletteVariant(const TComponentMetadata& metadata, const std::string& libraryClass) {
    // Swaps the first letter for C, so "TTabSheet" is looked up as "CTabSheet"; the library name
    // is kept when the metadata has no such class. The name must not be empty, since substr(1)
    // would throw.
    const std::string ours = "C" + libraryClass.substr(1);
    return metadata.FindClass(ours) ? ours : libraryClass;
}

} // namespace

// Writes only the sides that differ from the stored rectangle. It opens no undo step of its own,
// so callers run it inside RunAction.
void TFormDesigner::SetRect(TDesignObject& object, const TDesignRect& now) {
    const TDesignRect old = Bounds(&object);
    if (now.Left != old.Left)
        SetValueIn(object, "Left", TDesignValue::FromInteger(now.Left));
    if (now.Top != old.Top)
        SetValueIn(object, "Top", TDesignValue::FromInteger(now.Top));
    // A component that is no control has a position but no size, so Width and Height are never
    // written for it.
    if (!IsControl(&object))
        return;
    if (now.Width != old.Width)
        SetValueIn(object, "Width", TDesignValue::FromInteger(now.Width));
    if (now.Height != old.Height)
        SetValueIn(object, "Height", TDesignValue::FromInteger(now.Height));
}

namespace {

// Removes reference properties that name one of the given components, going down into collection
// items at any depth. The result tells the level above whether its own collection value has
// changed.
bool DropReferences(std::vector<TDesignProperty>& props, const std::vector<std::string>& names) {
    // Empty names are skipped, so an unnamed object in the list cannot match a reference whose
    // text is empty.
    const auto named = [&](const std::string& text) {
        return std::any_of(names.begin(), names.end(),
                           [&](const std::string& n) { return !n.empty() && SameText(n, text); });
    };
    const std::size_t before = props.size();
    std::erase_if(props, [&](const TDesignProperty& p) {
        return p.Value.Kind == TDesignValueKind::vkReference && named(p.Value.Text);
    });
    bool changed = props.size() != before;
    for (TDesignProperty& p : props)
        if (p.Value.Kind == TDesignValueKind::vkCollection) {
            bool inner = false;
            // The recursive call stands before the "||", so every item is still processed after an
            // earlier one has reported a change.
            for (TDesignCollectionItem& item : p.Value.Items)
                inner = DropReferences(item.Properties, names) || inner;
            if (inner) {
                // The collection value now differs from what it was, so its Raw and RawDepth are
                // reset here as SetCollection does for the values it handles.
                p.Raw.clear();
                p.RawDepth = -1;
                changed = true;
            }
        }
    return changed;
}

} // namespace

// Edits the property lists directly and records nothing itself, so it has to run inside an action
// whose saved design text can bring the references back.
void TFormDesigner::ClearReferences(const std::vector<std::string>& names) {
    for (TDesignObject* o : design_->Objects())
        DropReferences(o->MutableProperties(), names);
}

// ---- align, size, scale --------------------------------------------------------------------------

namespace {

// Places the rectangles along one axis: position and extent of each, by reference.
void AlignAxis(std::vector<std::pair<int*, int>>& items, int mode, int parentExtent) {
    // mode: 1 low sides, 2 centres, 3 high sides, 4 space equally, 5 centre in window.
    if (items.empty() || mode == 0)
        return;
    // The first item is the reference the others line up with. Callers keep the selection order,
    // so this is the first selected control.
    const int refPos = *items.front().first, refExt = items.front().second;
    switch (mode) {
    case 1:
        for (auto& [pos, ext] : items)
            *pos = refPos;
        break;
    case 2:
        // With the reference at 10 and 40 wide, the centre is 30, and an item 20 wide goes to 20.
        // Each half is truncated separately, so odd extents can sit one pixel off.
        for (auto& [pos, ext] : items)
            *pos = refPos + refExt / 2 - ext / 2;
        break;
    case 3:
        // With the reference at 10 and 40 wide, the high side is 50, and an item 20 wide goes to
        // 30.
        for (auto& [pos, ext] : items)
            *pos = refPos + refExt - ext;
        break;
    case 4: {
        // The first and last items mark the ends of the span, so with fewer than three there is
        // nothing between them to space.
        if (items.size() < 3)
            break;
        // The copy holds the same position pointers, so it can be sorted by position while writes
        // still reach the caller's rectangles.
        std::vector<std::pair<int*, int>> sorted = items;
        // A stable sort keeps items at equal positions in selection order.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& a, const auto& b) { return *a.first < *b.first; });
        const int start = *sorted.front().first;
        const int end = *sorted.back().first + sorted.back().second;
        const int total = std::accumulate(sorted.begin(), sorted.end(), 0,
                                          [](int s, const auto& item) { return s + item.second; });
        const int gaps = static_cast<int>(sorted.size()) - 1;
        const int room = end - start - total;
        // Each control after the first starts one share of the free room after the one before.
        int at = start;
        for (int i = 0; i <= gaps; ++i) {
            auto& item = sorted[static_cast<std::size_t>(i)];
            *item.first = at;
            // The division's remainder is handed out one pixel at a time to the first gaps. Three
            // items 20 wide at 0, 30 and 95 span 115 and leave 55 free for two gaps, which become
            // 28 and 27, so the items end at 0, 48 and 95.
            at += item.second + (i < gaps ? room / gaps + (i < room % gaps ? 1 : 0) : 0);
        }
        break;
    }
    case 5: {
        int low = *items.front().first, high = low + items.front().second;
        for (auto& [pos, ext] : items) {
            low = std::min(low, *pos);
            high = std::max(high, *pos + ext);
        }
        // The items move as one block and keep their distances. A block from 10 to 50 in a parent
        // 200 wide shifts by (200 - 40) / 2 - 10 = 70 and then starts at 80.
        const int shift = (parentExtent - (high - low)) / 2 - low;
        for (auto& [pos, ext] : items)
            *pos += shift;
        break;
    }
    default:
        break;
    }
}

} // namespace

// Works out all new rectangles on copies first and only then opens the action, so the design is
// untouched until every position is known. The root and components that are no controls are left
// out.
void TFormDesigner::AlignSelection(THorzAlign horz, TVertAlign vert) {
    std::vector<TDesignObject*> controls;
    for (TDesignObject* o : selection_)
        if (o != Root() && IsControl(o))
            controls.push_back(o);
    if (controls.empty() || (horz == THorzAlign::None && vert == TVertAlign::None))
        return;
    std::vector<TDesignRect> rects;
    for (TDesignObject* o : controls)
        rects.push_back(Bounds(o));
    // Only CenterInWindow uses this size.
    const TDesignRect client = ClientRect(controls.front()->Parent());
    // These lists point into rects, which must not grow or be reordered from here on. AlignAxis
    // moves the rectangles through the pointers.
    std::vector<std::pair<int*, int>> xs, ys;
    for (TDesignRect& r : rects) {
        xs.emplace_back(&r.Left, r.Width);
        ys.emplace_back(&r.Top, r.Height);
    }
    // The enum values serve as AlignAxis modes, so THorzAlign and TVertAlign must keep the order
    // none, low sides, centres, high sides, space equally, centre in window (0 to 5).
    AlignAxis(xs, static_cast<int>(horz), client.Width);
    AlignAxis(ys, static_cast<int>(vert), client.Height);
    RunAction([&] {
        for (std::size_t i = 0; i < controls.size(); ++i)
            SetRect(*controls[i], rects[i]);
    });
}

// Width and height are decided independently, and positions stay as they are. With nothing
// suitable selected it returns before the numbers are checked.
void TFormDesigner::SizeSelection(TSizeMode widthMode, int width, TSizeMode heightMode, int height) {
    std::vector<TDesignObject*> controls;
    for (TDesignObject* o : selection_)
        if (o != Root() && IsControl(o))
            controls.push_back(o);
    if (controls.empty())
        return;
    // The numbers count only in Value mode; in the other modes a negative one is ignored. The
    // check comes before the action, so a refusal leaves no undo step.
    if ((widthMode == TSizeMode::Value && width < 0) || (heightMode == TSizeMode::Value && height < 0))
        throw ETarvelUserError(text::kInvalidPropertyValue);
    // Gives the one extent that all the controls get on this axis, or nothing when the axis stays
    // as it is. Widths of 40, 60 and 80 give 40 when shrinking and 80 when growing. The list
    // cannot be empty here, so dereferencing the minimum or maximum is valid.
    auto pick = [&](TSizeMode mode, int value, int TDesignRect::*field) -> std::optional<int> {
        std::vector<int> all;
        for (TDesignObject* o : controls)
            all.push_back(Bounds(o).*field);
        switch (mode) {
        case TSizeMode::ShrinkToSmallest:
            return *std::min_element(all.begin(), all.end());
        case TSizeMode::GrowToLargest:
            return *std::max_element(all.begin(), all.end());
        case TSizeMode::Value:
            return value;
        default:
            return std::nullopt;
        }
    };
    // Both targets are taken before the first control changes, so all controls are measured
    // against the original sizes.
    const auto w = pick(widthMode, width, &TDesignRect::Width);
    const auto h = pick(heightMode, height, &TDesignRect::Height);
    if (!w && !h)
        return;
    RunAction([&] {
        for (TDesignObject* o : controls) {
            TDesignRect r = Bounds(o);
            r.Width = w.value_or(r.Width);
            r.Height = h.value_or(r.Height);
            SetRect(*o, r);
        }
    });
}

// The range is checked before the selection, so a percentage outside 25 to 400 raises even when
// nothing is selected.
void TFormDesigner::ScaleSelection(int percent) {
    if (percent < 25 || percent > 400)
        throw ETarvelUserError(text::kScaleRange);
    std::vector<TDesignObject*> controls;
    for (TDesignObject* o : selection_)
        if (o != Root() && IsControl(o))
            controls.push_back(o);
    if (controls.empty() || percent == 100)
        return;
    // A selected control inside another selected one is scaled with it, once.
    std::erase_if(controls, [&](TDesignObject* o) {
        // Without this, a control 10 wide inside a selected panel would go to 20 with the panel at
        // 200 percent and then to 40 on its own account.
        return std::any_of(controls.begin(), controls.end(),
                           [&](TDesignObject* other) { return other != o && IsInside(o->Parent(), other); });
    });
    RunAction([&] {
        for (TDesignObject* top : controls)
            for (TDesignObject* o : design_->Objects())
                if (IsInside(o, top) && IsControl(o)) {
                    // Positions are relative to the parent, so scaling them along with the sizes
                    // keeps the layout inside a container in proportion. At 150 percent a left of
                    // 10 becomes 15 and a width of 25 becomes 38.
                    const TDesignRect b = Bounds(o);
                    SetRect(*o, {Scaled(b.Left, percent), Scaled(b.Top, percent), Scaled(b.Width, percent),
                                 Scaled(b.Height, percent)});
                }
    });
}

// ---- creation order and tab order ----------------------------------------------------------------

std::vector<TDesignObject*> TFormDesigner::CreationOrder() const {
    // The order is simply the child order of the root's direct children that are no controls;
    // SetCreationOrder changes it by moving those children.
    std::vector<TDesignObject*> out;
    for (std::size_t i = 0; i < Root()->ChildCount(); ++i)
        if (!IsControl(Root()->Child(i)))
            out.push_back(Root()->Child(i));
    return out;
}

void TFormDesigner::SetCreationOrder(const std::vector<TDesignObject*>& order) {
    std::vector<TDesignObject*> now = CreationOrder();
    std::vector<TDesignObject*> sortedNew = order, sortedNow = now;
    std::sort(sortedNew.begin(), sortedNew.end());
    std::sort(sortedNow.begin(), sortedNow.end());
    // Comparing the sorted pointers proves that the new order holds exactly the same components,
    // none missing, foreign or repeated. The action below depends on it, because it takes each one
    // from the root once and fills exactly as many places.
    if (sortedNew != sortedNow)
        throw ETarvelUserError(text::kInvalidPropertyValue);
    if (order == now)
        return;
    RunAction([&] {
        TDesignObject* root = Root();
        // The places are noted before anything is taken out, since removal shifts the indices. For
        // children button, A, edit, B the places are 1 and 3; with the order B, A the root is
        // refilled from button, edit to button, B, edit, A. Filling in ascending order makes each
        // index right when it is used.
        std::vector<std::size_t> places;
        for (std::size_t i = 0; i < root->ChildCount(); ++i)
            if (!IsControl(root->Child(i)))
                places.push_back(i);
        // Owns the components while they are out of the tree.
        std::vector<std::unique_ptr<TDesignObject>> taken;
        for (TDesignObject* o : order)
            taken.push_back(root->TakeChild(o));
        // The controls keep their places; the components fill theirs in the new order.
        for (std::size_t k = 0; k < places.size(); ++k)
            root->AddChild(std::move(taken[k]), places[k]);
    });
}

// Lists direct children only, and of those just the windowed ones whose class has a TabOrder
// property.
std::vector<TDesignObject*> TFormDesigner::TabOrderList(const TDesignObject* container) const {
    std::vector<std::pair<long long, TDesignObject*>> list;
    for (std::size_t i = 0; i < container->ChildCount(); ++i) {
        TDesignObject* c = container->Child(i);
        if (!IsWindowed(metadata_, c->ClassName()) || !metadata_.FindProperty(c->ClassName(), "TabOrder"))
            continue;
        // A stored value that is not an integer is treated as missing. The base of 2 to the 40th
        // lies above any 32-bit number, so such controls cannot mix with the numbered ones.
        const TDesignValue* v = c->Value("TabOrder");
        // Without a stored TabOrder a control comes after the numbered ones, in stream order.
        list.emplace_back(v && v->Kind == TDesignValueKind::vkInteger
                              ? v->Integer
                              : (1LL << 40) + static_cast<long long>(i),
                          c);
    }
    // Controls with the same TabOrder keep their child order.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TDesignObject*> out;
    for (const auto& [order, c] : list)
        out.push_back(c);
    return out;
}

// The list must be a permutation of what TabOrderList gives for the container, otherwise it
// raises; a null container is quietly ignored.
void TFormDesigner::SetTabOrder(TDesignObject* container, const std::vector<TDesignObject*>& order) {
    if (!container)
        return;
    std::vector<TDesignObject*> now = TabOrderList(container);
    std::vector<TDesignObject*> a = order, b = now;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b)
        throw ETarvelUserError(text::kInvalidPropertyValue);
    // The same order is not enough to skip the action: the stored numbers must also be exactly 0,
    // 1, 2 and so on. Controls numbered 0, 2, 5 or lacking a number are renumbered even when their
    // order stays.
    bool same = order == now;
    for (std::size_t i = 0; same && i < order.size(); ++i) {
        const TDesignValue* v = order[i]->Value("TabOrder");
        same = v && v->Kind == TDesignValueKind::vkInteger && v->Integer == static_cast<long long>(i);
    }
    if (same)
        return;
    RunAction([&] {
        for (std::size_t i = 0; i < order.size(); ++i)
            SetValueIn(*order[i], "TabOrder", TDesignValue::FromInteger(static_cast<long long>(i)));
    });
}

// ---- page books ----------------------------------------------------------------------------------

bool TFormDesigner::IsPageBook(const TComponentMetadata& metadata, const std::string& className) {
    return metadata.InheritsFrom(className, "TPageControl") || metadata.InheritsFrom(className, "TNotebook");
}

bool TFormDesigner::IsMenu(const TComponentMetadata& metadata, const std::string& className) {
    return metadata.InheritsFrom(className, "TMenu");
}

// ExecuteVerb compares against these same texts, so a verb added for page books needs a branch
// there as well.
std::vector<std::string> TFormDesigner::Verbs(const TDesignObject* object) const {
    if (!object)
        return {};
    if (IsPageBook(metadata_, object->ClassName()))
        return {text::kVerbNewPage, text::kVerbNextPage, text::kVerbPreviousPage, text::kVerbDeletePage};
    if (IsMenu(metadata_, object->ClassName()))
        return {text::kVerbMenuDesigner};
    return {};
}

// Acts on page books only; for a menu or any other object it returns at once. The page verbs end
// in SetActivePage, NewPage or DeletePage, each of which opens its own action.
void TFormDesigner::ExecuteVerb(TDesignObject* object, const std::string& verb) {
    if (!object || !IsPageBook(metadata_, object->ClassName()))
        return;
    const std::vector<TDesignObject*> pages = Pages(object);
    TDesignObject* active = ActivePage(object);
    // Next and previous wrap around: with three pages, next from index 2 gives 0 and previous from
    // index 0 gives (0 + 3 - 1) % 3 = 2. The n > 1 tests also keep the remainder from dividing by
    // zero.
    const auto at = std::find(pages.begin(), pages.end(), active) - pages.begin();
    const auto n = static_cast<std::ptrdiff_t>(pages.size());
    if (verb == text::kVerbNewPage)
        NewPage(object);
    else if (verb == text::kVerbNextPage && n > 1)
        SetActivePage(object, pages[static_cast<std::size_t>((at + 1) % n)]);
    else if (verb == text::kVerbPreviousPage && n > 1)
        SetActivePage(object, pages[static_cast<std::size_t>((at + n - 1) % n)]);
    else if (verb == text::kVerbDeletePage)
        DeletePage(object);
}

// Takes direct children in child order, and a null book gives an empty list. Inheritance is tested
// rather than the exact name, so a class derived from the library's page class counts too.
std::vector<TDesignObject*> TFormDesigner::Pages(const TDesignObject* book) const {
    std::vector<TDesignObject*> out;
    if (!book)
        return out;
    const char* pageClass = metadata_.InheritsFrom(book->ClassName(), "TNotebook") ? "TPage" : "TTabSheet";
    for (std::size_t i = 0; i < book->ChildCount(); ++i)
        if (metadata_.InheritsFrom(book->Child(i)->ClassName(), pageClass))
            out.push_back(book->Child(i));
    return out;
}

TDesignObject* TFormDesigner::ActivePage(const TDesignObject* book) const {
    const std::vector<TDesignObject*> pages = Pages(book);
    // This also covers a null book, for which Pages returns nothing, so the book is not
    // dereferenced below.
    if (pages.empty())
        return nullptr;
    if (metadata_.InheritsFrom(book->ClassName(), "TNotebook")) {
        // A notebook stores its active page as an index. A missing index means 0, and one outside
        // the pages gives no active page.
        const TDesignValue* v = book->Value("PageIndex");
        const long long i = v && v->Kind == TDesignValueKind::vkInteger ? v->Integer : 0;
        return i >= 0 && i < static_cast<long long>(pages.size()) ? pages[static_cast<std::size_t>(i)]
                                                                  : nullptr;
    }
    // A page control stores the page's name instead. When the name is missing or matches no page,
    // the first page counts as active.
    if (const TDesignValue* v = book->Value("ActivePage"))
        for (TDesignObject* p : pages)
            if (SameText(p->Name(), v->Text))
                return p;
    return pages.front();
}

// A page that is not in the book, or is already the active one, causes no action and so no undo
// step.
void TFormDesigner::SetActivePage(TDesignObject* book, TDesignObject* page) {
    const std::vector<TDesignObject*> pages = Pages(book);
    const auto it = std::find(pages.begin(), pages.end(), page);
    if (it == pages.end() || page == ActivePage(book))
        return;
    RunAction([&] {
        if (metadata_.InheritsFrom(book->ClassName(), "TNotebook"))
            SetValueIn(*book, "PageIndex", TDesignValue::FromInteger(it - pages.begin()));
        else
            SetValueIn(*book, "ActivePage", TDesignValue::FromReference(page->Name()));
    });
}

// Adds the page, makes it the active one and selects it in one undo step. Returns null for an
// object that is no page book, and also when the action is refused, since page is then never set.
TDesignObject* TFormDesigner::NewPage(TDesignObject* book) {
    if (!book || !IsPageBook(metadata_, book->ClassName()))
        return nullptr;
    TDesignObject* page = nullptr;
    const bool notebook = metadata_.InheritsFrom(book->ClassName(), "TNotebook");
    RunAction([&] {
        // Counted before the page is added, so it serves as the new page's zero-based index: in a
        // notebook with two pages the caption gets the number 3 and PageIndex becomes 2.
        const std::size_t count = Pages(book).size();
        if (notebook) {
            // A notebook's pages are unnamed; each shows its caption as its name.
            page = design_->AddObject(book, "TPage", std::string());
            SetValueIn(*page, "Caption",
                       TDesignValue::FromString(Format(text::kNewNotebookPage, {std::to_string(count + 1)})));
            SetValueIn(*book, "PageIndex", TDesignValue::FromInteger(static_cast<long long>(count)));
        } else {
            const std::string cls = PaletteVariant(metadata_, "TTabSheet");
            const std::string name = NewControlName(cls);
            page = design_->AddObject(book, cls, name);
            SetValueIn(*page, "Caption", TDesignValue::FromString(name));
            // Records the class side of the new name in the running step, so undo takes back both.
            // A notebook page has no name and so is not reported.
            ControlCreated(*page);
            SetValueIn(*book, "ActivePage", TDesignValue::FromReference(name));
        }
        selection_ = {page};
    });
    // Told only after the action has finished, so whoever follows the selection sees the completed
    // design.
    site_.SelectionChanged();
    return page;
}

// Deletes the active page with everything on it and activates a neighbour, all in one step; does
// nothing when there is no active page.
void TFormDesigner::DeletePage(TDesignObject* book) {
    TDesignObject* page = ActivePage(book);
    if (!page)
        return;
    const std::vector<TDesignObject*> pages = Pages(book);
    // The position is needed after the removal to choose the neighbour, so it is taken while the
    // page is still in the list.
    const auto at = static_cast<std::size_t>(std::find(pages.begin(), pages.end(), page) - pages.begin());
    const bool notebook = metadata_.InheritsFrom(book->ClassName(), "TNotebook");
    RunAction([&] {
        // The names are collected before RemoveObject, because the objects cannot be asked
        // afterwards. The page itself is included, and unnamed objects are skipped since they have
        // no class side to delete.
        std::vector<std::string> names;
        for (TDesignObject* o : design_->Objects())
            if (IsInside(o, page) && !o->Name().empty())
                names.push_back(o->Name());
        design_->RemoveObject(page);
        for (const std::string& n : names)
            ControlDeleted(n);
        ClearReferences(names);
        const std::vector<TDesignObject*> rest = Pages(book);
        if (notebook) {
            // The page that followed takes over, or the new last one when the deleted page was
            // last. Of three pages, deleting index 1 leaves 1 active and deleting index 2 gives
            // min(2, 1) = 1.
            const long long index = rest.empty() ? 0 : static_cast<long long>(std::min(at, rest.size() - 1));
            SetValueIn(*book, "PageIndex", TDesignValue::FromInteger(index));
        } else if (rest.empty()) {
            book->RemoveProperty("ActivePage");
        } else {
            SetValueIn(*book, "ActivePage",
                       TDesignValue::FromReference(rest[std::min(at, rest.size() - 1)]->Name()));
        }
        // The old selection may point at objects that went with the page, so it is replaced as a
        // whole.
        selection_ = {book};
    });
    site_.SelectionChanged();
}

// ---- menus ---------------------------------------------------------------------------------------

TDesignObject* TFormDesigner::InsertMenuItem(TDesignObject* parent, std::size_t index,
                                             const std::string& caption) {
    // Items can go only into a menu or another menu item; any other parent gives null.
    if (!parent ||
        !(IsMenu(metadata_, parent->ClassName()) || metadata_.InheritsFrom(parent->ClassName(), "TMenuItem")))
        return nullptr;
    const std::string cls = PaletteVariant(metadata_, "TMenuItem");
    // Named after the caption's letters and digits, as the class library's menu designer does; a
    // separator or a caption without any is "N" and a number.
    std::string base;
    // Digits count only once a letter has been taken, so the name never starts with one:
    // "&Open..." gives "Open" and "2nd Page" gives "ndPage". Letters outside A to Z are dropped.
    for (char c : caption)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9' && !base.empty()))
            base += c;
    if (base.empty())
        base = "N";
    TDesignObject* item = nullptr;
    RunAction([&] {
        std::string name;
        TCacheClass* cls2 = site_.DesignedClass();
        // The number is always added, so the first "Open" becomes Open1 and the next Open2. A name
        // must be free in the design and, unless the class is a web form, must also pass
        // RenameRefusal, which is given no object because the item does not exist yet.
        for (int i = 1;; ++i) {
            name = base + std::to_string(i);
            if (design_->Find(name))
                continue;
            if (cls2 && !cls2->IsWebForm && RenameRefusal(nullptr, name))
                continue;
            break;
        }
        // An index past the end is cut to the child count, which appends the item.
        item = design_->AddObject(parent, cls, name, std::min(index, parent->ChildCount()));
        if (!caption.empty())
            SetValueIn(*item, "Caption", TDesignValue::FromString(caption));
        ControlCreated(*item);
        selection_ = {item};
    });
    site_.SelectionChanged();
    return item;
}

// Other kinds of object are ignored, so this cannot delete a control by mistake; the undo step is
// the one DeleteObject makes.
void TFormDesigner::DeleteMenuItem(TDesignObject* item) {
    if (item && metadata_.InheritsFrom(item->ClassName(), "TMenuItem"))
        DeleteObject(item);
}

void TFormDesigner::MoveMenuItem(TDesignObject* item, int delta) {
    if (!item || !item->Parent() || delta == 0)
        return;
    TDesignObject* parent = item->Parent();
    std::size_t at = 0;
    while (at < parent->ChildCount() && parent->Child(at) != item)
        ++at;
    // Computed in a signed type so that a negative delta at the front gives a value below 0
    // instead of wrapping. A target beyond either end leaves the item where it is, without an undo
    // step.
    const long long to = static_cast<long long>(at) + delta;
    if (to < 0 || to >= static_cast<long long>(parent->ChildCount()))
        return;
    // The target index applies after the item has been taken out, which is what moves it by
    // exactly delta: for A, B, C, moving A by 1 leaves B, C and inserts at 1, giving B, A, C.
    RunAction([&] { parent->AddChild(parent->TakeChild(item), static_cast<std::size_t>(to)); });
}

// ---- collections ---------------------------------------------------------------------------------

std::vector<TDesignCollectionItem> TFormDesigner::CollectionItems(const TDesignObject* object,
                                                                  const std::string& path) const {
    // Returns a copy, empty for a null object, a missing value or one that is no collection. The
    // editing methods below change such a copy and hand it to SetCollection.
    const TDesignValue* v = object ? object->Value(path) : nullptr;
    return v && v->Kind == TDesignValueKind::vkCollection ? v->Items : std::vector<TDesignCollectionItem>{};
}

// Writes the whole list back as one action, so each edit of a collection is a single undo step.
// The caller must have made sure that the object is not null.
void TFormDesigner::SetCollection(TDesignObject* object, const std::string& path,
                                  std::vector<TDesignCollectionItem> items) {
    for (TDesignCollectionItem& item : items)
        for (TDesignProperty& p : item.Properties) {
            p.Raw.clear();
            p.RawDepth = -1;
        }
    RunAction([&] {
        // An empty collection is not stored: the property is removed.
        if (items.empty())
            object->RemoveProperty(path);
        else
            SetValueIn(*object, path, TDesignValue::FromCollection(std::move(items)));
    });
}

// Nothing happens where the metadata knows no item class for the path, which is how a property
// that is no collection is turned away.
void TFormDesigner::AddCollectionItem(TDesignObject* object, const std::string& path) {
    if (!object || metadata_.CollectionItemClass(object->ClassName(), path).empty())
        return;
    std::vector<TDesignCollectionItem> items = CollectionItems(object, path);
    TDesignCollectionItem item;
    // The initialiser sees the existing items before the new one joins them, so it can fill the
    // item with regard to them. Without a registered initialiser the item is added with no
    // properties.
    if (auto init =
            FindCollectionItemInit(metadata_, metadata_.CollectionItemClass(object->ClassName(), path)))
        init(items, item);
    items.push_back(std::move(item));
    SetCollection(object, path, std::move(items));
}

void TFormDesigner::DeleteCollectionItem(TDesignObject* object, const std::string& path, std::size_t index) {
    std::vector<TDesignCollectionItem> items = CollectionItems(object, path);
    // A null object gives an empty list, so this test stops it too before SetCollection would use
    // it.
    if (index >= items.size())
        return;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    SetCollection(object, path, std::move(items));
}

// The target is the index the item has afterwards: moving 0 to 2 in a, b, c, d leaves b, c, d and
// inserts at 2, giving b, c, a, d. For a move to the last index the insertion point is the end of
// the shortened list, which is still valid.
void TFormDesigner::MoveCollectionItem(TDesignObject* object, const std::string& path, std::size_t from,
                                       std::size_t to) {
    std::vector<TDesignCollectionItem> items = CollectionItems(object, path);
    if (from >= items.size() || to >= items.size() || from == to)
        return;
    TDesignCollectionItem moved = std::move(items[from]);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(from));
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
    SetCollection(object, path, std::move(items));
}

// Edits one property of one item through a temporary object, so the item's value goes through
// SetPublishedValue with the item class's metadata.
void TFormDesigner::SetCollectionItemValue(TDesignObject* object, const std::string& path, std::size_t index,
                                           const std::string& name, const TDesignValue& value) {
    std::vector<TDesignCollectionItem> items = CollectionItems(object, path);
    if (index >= items.size())
        return;
    const std::string itemClass = metadata_.CollectionItemClass(object->ClassName(), path);
    // The item keeps its properties in stream order, a default value left out.
    TDesignObject scratch(itemClass, std::string());
    // Works on a copy of the item's properties, so the originals remain for the comparison below.
    scratch.MutableProperties() = items[index].Properties;
    SetPublishedValue(metadata_, scratch, name, value);
    const auto& now = scratch.Properties();
    const auto& before = items[index].Properties;
    // Only names and values are compared, in order. When setting the value changed neither, no
    // action is run and the undo list does not grow.
    if (std::equal(now.begin(), now.end(), before.begin(), before.end(),
                   [](const TDesignProperty& a, const TDesignProperty& b) {
                       return a.Name == b.Name && a.Value == b.Value;
                   }))
        return;
    items[index].Properties = scratch.Properties();
    SetCollection(object, path, std::move(items));
}

} // namespace fenrik
