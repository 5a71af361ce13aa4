/*
 * Edits a form's object tree on behalf of the design surface and keeps the designed class's
 * members in step with it. A change starts with Begin, which asks the site for permission; a
 * TAction then snapshots the design, and the change is written through SetValueIn and the
 * Control... methods. Commit pushes the snapshot as an undo step, while an exception rolls it
 * back. Undo and rollback parse the design text again, so object pointers do not survive them and
 * the selection is restored by name. Painting and hit testing use bounds computed on request from
 * the stored values.
 */
#include "designer/FormDesigner.h"

#include "classeditor/Strings.h"
#include "classmodel/CacheClass.h"
#include "designer/ChartSeries.h"
#include "designer/ComponentMetadata.h"
#include "designer/DesignText.h"
#include "designer/DesignValues.h"
#include "designer/NameRules.h"
#include "designer/Strings.h"
#include "platform/Errors.h"
#include "platform/Text.h"

#include <algorithm>
#include <functional>
#include <map>

namespace fenrik {

namespace {

// What a control of the class library has right after construction, by the class it extends:
// the size, and whether its caption or text starts as its name.
enum class TNameValue { None, Caption, Text };
struct TInsertDefaults {
    // Matched by inheritance, so a class derived from a listed one takes that entry's values.
    const char* LibraryClass;
    // Width and height are used when the insertion rectangle brings no positive size of its own.
    int Width;
    int Height;
    TNameValue NameValue;
};

// Searched from the most specific class: the first entry the class inherits from wins.
constexpr TInsertDefaults kInsertDefaults[] = {
    {"TButton", 75, 25, TNameValue::Caption},
    {"TCheckBox", 97, 17, TNameValue::Caption},
    {"TRadioButton", 113, 17, TNameValue::Caption},
    {"TCustomLabel", 32, 13, TNameValue::Caption},
    {"TCustomMemo", 185, 89, TNameValue::None},
    {"TCustomComboBox", 145, 21, TNameValue::Text},
    {"TCustomEdit", 121, 21, TNameValue::Text},
    {"TCustomListBox", 121, 97, TNameValue::None},
    {"TCustomRadioGroup", 185, 105, TNameValue::Caption},
    {"TCustomGroupBox", 185, 105, TNameValue::Caption},
    {"TCustomPanel", 185, 41, TNameValue::Caption},
    {"TScrollBar", 121, 16, TNameValue::None},
    {"TCustomGrid", 320, 120, TNameValue::None},
    {"TCustomTreeView", 121, 97, TNameValue::None},
    {"TCustomListView", 250, 150, TNameValue::None},
    {"TPageControl", 289, 193, TNameValue::None},
    {"TCustomTabControl", 289, 193, TNameValue::None},
    {"TProgressBar", 150, 16, TNameValue::None},
    {"TTrackBar", 150, 45, TNameValue::None},
    {"TScrollBox", 185, 41, TNameValue::None},
    {"TNotebook", 150, 150, TNameValue::None},
    {"TTabSet", 185, 21, TNameValue::None},
    {"TSpeedButton", 23, 22, TNameValue::None},
    {"TShape", 65, 65, TNameValue::None},
    {"TBevel", 50, 50, TNameValue::None},
    {"TImage", 105, 105, TNameValue::None},
    {"TPaintBox", 105, 105, TNameValue::None},
    {"TSplitter", 3, 100, TNameValue::None},
    {"TWinControl", 185, 41, TNameValue::None},
    {"TControl", 65, 65, TNameValue::None},
};

// The order of the table decides. A memo class inherits from both TCustomMemo and TCustomEdit, and
// gets 185 by 89 because the memo entry comes first; moved behind the edit entry it would get 121
// by 21. A class that is no control finds nothing and gives null.
const TInsertDefaults* FindInsertDefaults(const TComponentMetadata& metadata, const std::string& className) {
    for (const TInsertDefaults& d : kInsertDefaults)
        if (metadata.InheritsFrom(className, d.LibraryClass))
            return &d;
    return nullptr;
}

// Containers a control may be dropped into.
constexpr const char* kContainerClasses[] = {"TCustomForm", "TCustomPanel", "TCustomGroupBox",
                                             "TScrollBox",  "TTabSheet",    "TPage",
                                             "TDock97",     "TToolbar97",   "TCustomTabControl"};

// The root's frame in classic metrics: a border of 4 pixels where the window can be sized and 3
// where it cannot, a caption of 19 pixels (15 on a tool window) and, with a main menu, a 19-pixel
// menu bar.
constexpr int kSizingFrame = 4;
constexpr int kFixedFrame = 3;
constexpr int kCaption = 19;
constexpr int kToolCaption = 15;
constexpr int kMenuBar = 19;
// The height of a page control's tabs.
constexpr int kPageTabs = 20;

// The fallback also covers a stored value that is not an integer.
std::int64_t IntValue(const TDesignObject* object, const char* name, std::int64_t fallback) {
    const TDesignValue* v = object->Value(name);
    return v && v->Kind == TDesignValueKind::vkInteger ? v->Integer : fallback;
}

std::string IdentValue(const TDesignObject* object, const char* name) {
    const TDesignValue* v = object->Value(name);
    return v && v->Kind == TDesignValueKind::vkIdent ? v->Text : std::string();
}

// The fallback stands for a property that is not stored. A stored set is taken as it is: with
// Anchors = [akTop], akLeft is false even when the fallback is true.
bool HasSetElement(const TDesignObject* object, const char* name, const char* element, bool fallback) {
    const TDesignValue* v = object->Value(name);
    if (!v || v->Kind != TDesignValueKind::vkSet)
        return fallback;
    return std::any_of(v->Set.begin(), v->Set.end(),
                       [&](const std::string& e) { return SameText(e, element); });
}

// Down to the grid line at or before the value.
int SnapTo(int v, int grid) {
    // The remainder is made non-negative first, so values left of zero go down as well. With a
    // grid of 8, 13 becomes 8, and -3 becomes -8 where a plain remainder would give 0.
    return v - ((v % grid) + grid) % grid;
}

// Makes a deep copy that belongs to the caller and has no tie to the source tree.
std::unique_ptr<TDesignObject> CloneObject(const TDesignObject& source) {
    auto copy = std::make_unique<TDesignObject>(source.ClassName(), source.Name());
    copy->SetKind(source.Kind());
    copy->SetChildPos(source.ChildPos());
    for (TDesignProperty p : source.Properties()) {
        // The kept source text is dropped because it was laid out for the old depth; the copy may
        // end up at another one.
        p.Raw.clear();
        p.RawDepth = -1;
        copy->MutableProperties().push_back(std::move(p));
    }
    for (std::size_t i = 0; i < source.ChildCount(); ++i)
        copy->AddChild(CloneObject(*source.Child(i)));
    return copy;
}

// Calls f on the object before its children, so f must not remove the object it is given: its
// children are read afterwards.
void ForEachObject(TDesignObject* object, const std::function<void(TDesignObject*)>& f) {
    f(object);
    for (std::size_t i = 0; i < object->ChildCount(); ++i)
        ForEachObject(object->Child(i), f);
}

} // namespace

// One action: the design as it was and the class changes it makes; committed as an undo step, or
// rolled back when it raises.
class TFormDesigner::TAction {
public:
    // The selection is kept as names, since a rollback parses the design into new objects. From
    // here the Control... methods log their member changes into this step through changes_, so
    // actions must not be nested: the inner one would take the log over and leave it null when it
    // ends.
    explicit TAction(TFormDesigner& designer) : d_(designer) {
        step_.Design = WriteDesignText(*d_.design_);
        for (TDesignObject* o : d_.selection_)
            step_.Selection.push_back(o->Name());
        d_.changes_ = &step_.Changes;
    }
    ~TAction() {
        // The log is detached first, because the step it points into dies with this object.
        d_.changes_ = nullptr;
        if (!done_)
            d_.Rollback(step_);
    }
    TAction(const TAction&) = delete;
    TAction& operator=(const TAction&) = delete;
    void Commit() {
        // Set before the step is handed over, so the destructor does not roll back a step that has
        // been moved away.
        done_ = true;
        d_.changes_ = nullptr;
        d_.Commit(std::move(step_));
    }

private:
    TFormDesigner& d_;
    TUndoStep step_;
    bool done_ = false;
};

TFormDesigner::TFormDesigner(const TComponentMetadata& metadata, TCodeDesignerSite& site)
    : metadata_(metadata), site_(site), design_(TDesign::NewSurfaceDesign()) {
    // The root stands for an empty selection, here and in Select, SelectList and RestoreSelection,
    // so code that reads the first selected object has one.
    selection_.push_back(design_->Root());
}

TFormDesigner::~TFormDesigner() = default;

// ---- the design ----------------------------------------------------------------------------------

void TFormDesigner::ClearForm() {
    // The old tree is destroyed here and the selection still points into it, so the selection has
    // to be replaced before the site is told.
    design_ = TDesign::NewSurfaceDesign();
    selection_ = {design_->Root()};
    modified_ = false;
    ClearUndo();
    site_.SelectionChanged();
}

void TFormDesigner::LoadDesign(const std::string& designText) {
    // Parsed into a local first: if the reader raises, the current design, selection and undo
    // steps are untouched.
    auto design = ReadDesignText(designText, metadata_.Classifier());
    design_ = std::move(design);
    selection_ = {design_->Root()};
    modified_ = false;
    // Undo steps hold whole design texts of the previous form; undoing one after the load would
    // bring that form back.
    ClearUndo();
    site_.SelectionChanged();
}

std::string TFormDesigner::SaveDesign() const {
    return WriteDesignText(*design_);
}

// ---- selection -----------------------------------------------------------------------------------

bool TFormDesigner::IsSelected(const TDesignObject* object) const {
    return std::find(selection_.begin(), selection_.end(), object) != selection_.end();
}

// With add set, a control is toggled in the selection; without it, or for the root, the object
// becomes the whole selection. Null means the root.
void TFormDesigner::Select(TDesignObject* object, bool add) {
    if (!object)
        object = Root();
    if (add && object != Root()) {
        auto it = std::find(selection_.begin(), selection_.end(), object);
        if (it != selection_.end()) {
            // The last selected object is not toggled off, so the selection cannot become empty.
            if (selection_.size() > 1)
                selection_.erase(it);
        } else {
            // The root never shares the selection with its controls.
            std::erase(selection_, Root());
            selection_.push_back(object);
        }
    } else {
        // Selecting what is already the sole selection sends no notification.
        if (selection_.size() == 1 && selection_.front() == object)
            return;
        selection_ = {object};
    }
    site_.SelectionChanged();
}

void TFormDesigner::SelectList(const std::vector<TDesignObject*>& objects) {
    selection_ = objects;
    if (selection_.empty())
        selection_.push_back(Root());
    site_.SelectionChanged();
}

// Takes the direct children that the rectangle touches; when there are none, the container itself
// is selected. The rectangle is in the container's client coordinates, as the children's bounds
// are.
void TFormDesigner::SelectInRect(TDesignObject* container, const TDesignRect& rect) {
    std::vector<TDesignObject*> found;
    const int r = rect.Left + rect.Width, b = rect.Top + rect.Height;
    for (std::size_t i = 0; i < container->ChildCount(); ++i) {
        TDesignObject* c = container->Child(i);
        const TDesignRect cr = ShownBounds(c);
        // Edges that merely meet do not count: with rect.Left 10 and width 20, a child at Left 30
        // stays out. Components without a size count as one pixel, since an object of width 0
        // could be missed.
        if (cr.Left < r && cr.Left + std::max(cr.Width, 1) > rect.Left && cr.Top < b &&
            cr.Top + std::max(cr.Height, 1) > rect.Top)
            found.push_back(c);
    }
    SelectList(found.empty() ? std::vector<TDesignObject*>{container} : found);
}

// ---- geometry ------------------------------------------------------------------------------------

bool TFormDesigner::IsControl(const TComponentMetadata& metadata, const std::string& className) {
    return metadata.InheritsFrom(className, "TControl");
}

bool TFormDesigner::IsWindowed(const TComponentMetadata& metadata, const std::string& className) {
    return metadata.InheritsFrom(className, "TWinControl");
}

bool TFormDesigner::IsContainer(const TComponentMetadata& metadata, const std::string& className) {
    return std::any_of(std::begin(kContainerClasses), std::end(kContainerClasses),
                       [&](const char* c) { return metadata.InheritsFrom(className, c); });
}

// Answers from a cache filled at the first question for a class name. Painting and hit testing ask
// for each child, and the inheritance lookups would otherwise be repeated; the cache is right as
// long as the metadata does not change.
const TFormDesigner::TClassKind& TFormDesigner::Kind(const std::string& className) const {
    auto it = kinds_.find(className);
    if (it != kinds_.end())
        return it->second;
    TClassKind k;
    k.Control = IsControl(metadata_, className);
    k.Windowed = IsWindowed(metadata_, className);
    k.Container = IsContainer(metadata_, className);
    k.Series = IsChartSeries(metadata_, className);
    k.PageBook = IsPageBook(metadata_, className);
    k.Notebook = metadata_.InheritsFrom(className, "TNotebook");
    k.Page = metadata_.InheritsFrom(className, "TTabSheet") || metadata_.InheritsFrom(className, "TPage");
    k.Label = metadata_.InheritsFrom(className, "TCustomLabel");
    // A label without a stored AutoSize behaves as its class's published default says, so the
    // default is looked up once here.
    if (k.Label)
        if (const auto autoSize = metadata_.FindPropertyPath(className, "AutoSize"))
            k.AutoSizeDefault = SameText(autoSize->Default, "True");
    return kinds_.emplace(className, k).first->second;
}

// An absent or unknown BorderStyle falls through to the sizing frame with the full caption.
TFormDesigner::TFormFrame TFormDesigner::FormFrame() const {
    const TDesignObject* root = Root();
    const std::string style = IdentValue(root, "BorderStyle");
    TFormFrame f;
    if (style == "bsNone")
        f = {0, 0, 0};
    else if (style == "bsSingle" || style == "bsDialog")
        f = {kFixedFrame, kCaption, 0};
    else if (style == "bsToolWindow")
        f = {kFixedFrame, kToolCaption, 0};
    else if (style == "bsSizeToolWin")
        f = {kSizingFrame, kToolCaption, 0};
    else
        f = {kSizingFrame, kCaption, 0};
    // The presence of a Menu value is enough; what it names is not looked up.
    if (root->Value("Menu"))
        f.MenuBar = kMenuBar;
    return f;
}

// Gives the bounds from stored values, without alignment or caption sizing; SizedBounds and
// ShownBounds build on it. Positions are relative to the parent.
TDesignRect TFormDesigner::Bounds(const TDesignObject* object) const {
    // A page fills its book's client area: below the tabs of a page control, all of a notebook.
    if (const TDesignObject* book = object->Parent();
        book && Kind(book->ClassName()).PageBook && Kind(object->ClassName()).Page) {
        const TDesignRect b = Bounds(book);
        if (Kind(book->ClassName()).Notebook)
            return {0, 0, b.Width, b.Height};
        // The page lies 4 pixels inside the book and below its tabs: a page control of 289 by 193
        // gives Left 4, Top 24, width 281 and height 165. Small books end at zero, not at a
        // negative size.
        return {4, kPageTabs + 4, std::max(0, b.Width - 8), std::max(0, b.Height - kPageTabs - 8)};
    }
    TDesignRect r;
    r.Left = static_cast<int>(IntValue(object, "Left", 0));
    r.Top = static_cast<int>(IntValue(object, "Top", 0));
    // A component that is no control has a place on the surface but no size, so its width and
    // height stay 0.
    if (object == Root() || IsControl(object)) {
        r.Width = static_cast<int>(IntValue(object, "Width", 0));
        r.Height = static_cast<int>(IntValue(object, "Height", 0));
        if (object == Root()) {
            // A stored client size wins over the outer size.
            const TFormFrame frame = FormFrame();
            if (const TDesignValue* cw = object->Value("ClientWidth"))
                r.Width = static_cast<int>(cw->Integer) + frame.ExtraWidth();
            if (const TDesignValue* ch = object->Value("ClientHeight"))
                r.Height = static_cast<int>(ch->Integer) + frame.ExtraHeight();
        }
    }
    return r;
}

// For the root the frame is taken off the outer size; another container offers its whole bounds,
// its own border not deducted. The origin is 0, 0 because children are placed relative to it.
TDesignRect TFormDesigner::ClientRect(const TDesignObject* container) const {
    TDesignRect b = Bounds(container);
    if (container == Root()) {
        const TFormFrame frame = FormFrame();
        return {0, 0, std::max(0, b.Width - frame.ExtraWidth()), std::max(0, b.Height - frame.ExtraHeight())};
    }
    return {0, 0, b.Width, b.Height};
}

// Lists the children from back to front: graphic controls, then windowed ones, then components
// that are no controls. Within a group the design's order stays. HitTest walks the list backwards,
// so a change of order changes what a click hits.
std::vector<TDesignObject*> TFormDesigner::PaintOrder(const TDesignObject* container) const {
    std::vector<TDesignObject*> graphic, windowed, other;
    // Of a book's pages only the active one is shown.
    const TDesignObject* shownPage = Kind(container->ClassName()).PageBook ? ActivePage(container) : nullptr;
    const std::vector<TDesignObject*> pages = shownPage ? Pages(container) : std::vector<TDesignObject*>{};
    for (std::size_t i = 0; i < container->ChildCount(); ++i) {
        TDesignObject* c = container->Child(i);
        // Pages stays empty when the container is no book or has no active page, and then no child
        // is skipped here.
        if (c != shownPage && std::find(pages.begin(), pages.end(), c) != pages.end())
            continue;
        const TClassKind& kind = Kind(c->ClassName());
        if (kind.Series)
            continue; // drawn by its chart, edited by the series list editor
        if (!kind.Control)
            other.push_back(c);
        else if (kind.Windowed)
            windowed.push_back(c);
        else
            graphic.push_back(c);
    }
    graphic.insert(graphic.end(), windowed.begin(), windowed.end());
    graphic.insert(graphic.end(), other.begin(), other.end());
    return graphic;
}

void TFormDesigner::ArrangeChildren(TDesignObject*) const {
    // Alignment is computed when asked (ShownBounds); nothing is stored by it, so the stored
    // geometry changes only by the user's actions.
}

// Without a caption measure the stored size is all there is, so the label is shown as stored.
bool TFormDesigner::SizesToCaption(const TDesignObject* object) const {
    const TClassKind& kind = Kind(object->ClassName());
    if (!kind.Label || !captionMeasure_)
        return false;
    const TDesignValue* v = object->Value("AutoSize");
    return v && v->Kind == TDesignValueKind::vkIdent ? SameText(v->Text, "True") : kind.AutoSizeDefault;
}

// The root is left out, having no parent. For other labels sized by their caption the stored size
// is replaced by the measured one; the stored values themselves are not changed here.
TDesignRect TFormDesigner::SizedBounds(const TDesignObject* object) const {
    TDesignRect r = Bounds(object);
    if (!object->Parent() || !SizesToCaption(object))
        return r;
    // As the class library sizes a label: a wrapped caption keeps the width and takes the height
    // its lines need; a right-justified one keeps its right edge.
    const bool wrap = SameText(IdentValue(object, "WordWrap"), "True");
    // The second argument is the width to wrap at, 0 for a caption on one line. It is at least 1,
    // since a wrapped label of width 0 would otherwise be measured as unwrapped.
    const auto [w, h] = captionMeasure_->CaptionSize(*object, wrap ? std::max(1, r.Width) : 0);
    if (!wrap) {
        // Uses the old width, so it has to stand before the width is replaced. Left 100, width 50
        // and a measured width of 30 give Left 120, and the right edge stays at 150.
        if (IdentValue(object, "Alignment") == "taRightJustify")
            r.Left += r.Width - w;
        r.Width = w;
    }
    r.Height = h;
    return r;
}

// Applies the Align value on top of SizedBounds. An aligned control's place depends on its
// siblings, so the children of the parent that are controls are laid out together and this
// object's rectangle is picked out.
TDesignRect TFormDesigner::ShownBounds(const TDesignObject* object) const {
    const TDesignObject* parent = object->Parent();
    TDesignRect own = SizedBounds(object);
    if (!parent || !IsControl(object))
        return own;
    const std::string align = IdentValue(object, "Align");
    if (align.empty() || align == "alNone")
        return own;
    std::vector<TAlignedChild> children;
    std::size_t index = 0;
    for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
        const TDesignObject* c = parent->Child(i);
        // The position in the list of controls is noted, not the child index, because children
        // that are no controls are left out of the layout.
        if (c == object)
            index = children.size();
        // Siblings bring their SizedBounds. Asking for their ShownBounds would lead back to this
        // object and recurse without end.
        if (c == object || IsControl(c))
            children.push_back({IdentValue(c, "Align"), c == object ? own : SizedBounds(c)});
    }
    return AlignChildren(ClientRect(parent), children)[index];
}

// Finds the deepest object at a point given in the container's client coordinates. The container
// itself is the answer when no child is hit, so the result is not null for a valid container.
TDesignObject* TFormDesigner::HitTest(TDesignObject* container, int x, int y) const {
    const std::vector<TDesignObject*> order = PaintOrder(container);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        TDesignObject* c = *it;
        TDesignRect r = ShownBounds(c);
        if (!IsControl(c))
            r.Width = r.Height = 28; // the tile of a component that is no control
        if (x >= r.Left && x < r.Left + r.Width && y >= r.Top && y < r.Top + r.Height) {
            // The point is moved into the child's coordinates before going down: 120, 60 in a
            // panel at 100, 50 becomes 20, 10. A control that is no container is the answer
            // itself.
            if (IsControl(c) && Kind(c->ClassName()).Container)
                return HitTest(c, x - r.Left, y - r.Top);
            return c;
        }
    }
    return container;
}

// ---- actions -------------------------------------------------------------------------------------

TCacheClass& TFormDesigner::RequireClass() {
    TCacheClass* cls = site_.DesignedClass();
    if (!cls)
        throw ETarvelUserError(text::kNoActiveClassDesign);
    return *cls;
}

// Has to be called before a TAction is made. False means the site refused the change, and the
// caller leaves with nothing altered; without a designed class it raises.
bool TFormDesigner::Begin() {
    RequireClass();
    return site_.MarkClassModified();
}

void TFormDesigner::Commit(TUndoStep step) {
    // Read before the step is moved into the undo list; afterwards its changes can no longer be
    // relied on.
    const bool members = !step.Changes.empty();
    undo_.push_back(std::move(step));
    // The oldest step falls out beyond the limit, so memory for the stored design texts stays
    // bounded.
    while (undo_.size() > kUndoLimit)
        undo_.pop_front();
    modified_ = true;
    if (members)
        site_.ClassMembersChanged();
    site_.DesignChanged();
    site_.DesignUndoStateChange();
}

// Serves both Undo and an action that failed. The class members go back first, then the design is
// parsed from the snapshot.
void TFormDesigner::Rollback(const TUndoStep& step) {
    RevertChanges(step.Changes);
    // This destroys the objects the selection points to, so RestoreSelection has to follow
    // directly.
    design_ = ReadDesignText(step.Design, metadata_.Classifier());
    RestoreSelection(step.Selection);
    if (!step.Changes.empty())
        site_.ClassMembersChanged();
    site_.DesignChanged();
}

void TFormDesigner::RevertChanges(const std::vector<TMemberChange>& changes) {
    TCacheClass* cls = site_.DesignedClass();
    if (!cls)
        return;
    // Runs from the last change to the first, because recorded indexes hold for the moment of the
    // change. If P was deleted at index 2 and then Q, which had moved up, also at 2, Q returns to
    // 2 first and P then pushes it to 3.
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        switch (it->Kind) {
        case TMemberChange::PropertyAdded:
            cls->DeleteProperty(it->Name);
            break;
        case TMemberChange::PropertyDeleted:
            // A property is put back only when its name is still free, so one that took the name
            // meanwhile is not doubled.
            if (it->Property && !cls->FindProperty(it->Name)) {
                TCacheProperty& p = cls->AddProperty(it->Name);
                p = *it->Property;
                // Back in its old place.
                const int from = cls->IndexOfProperty(it->Name);
                // The restored property was appended, so from is the last index; the clamp covers
                // a list that has become shorter than the recorded place.
                const int to = std::clamp(it->Index, 0, from);
                if (from != to) {
                    // The list is rebuilt by taking off the end. With from 4 and to 2, the
                    // restored property is extracted, the two at 2 and 3 go into tail, and then
                    // the restored one and the tail are appended in that order.
                    auto moved = cls->Properties.Extract(from);
                    std::vector<std::unique_ptr<TCacheProperty>> tail;
                    while (cls->Properties.Count() > to)
                        tail.push_back(cls->Properties.Extract(to));
                    cls->Properties.Append(std::move(moved));
                    for (auto& t : tail)
                        cls->Properties.Append(std::move(t));
                }
            }
            break;
        case TMemberChange::PropertyRenamed:
            // Looked up under the new name, which the class carries at this point of the way back.
            if (TCacheProperty* p = cls->FindProperty(it->NewName))
                p->Name = it->Name;
            break;
        case TMemberChange::MethodCreated:
            // The user's code is never thrown away: a handler that has some stays.
            if (TCacheMethod* m = cls->FindMethod(it->Name); m && site_.IsEmptyHandler(*m))
                cls->DeleteMethod(it->Name);
            break;
        }
    }
}

// Names that the design does not have are passed over, and if none is found the root is selected.
void TFormDesigner::RestoreSelection(const std::vector<std::string>& names) {
    selection_.clear();
    for (const std::string& n : names)
        if (TDesignObject* o = design_->Find(n))
            selection_.push_back(o);
    if (selection_.empty())
        selection_.push_back(Root());
    site_.SelectionChanged();
}

void TFormDesigner::Undo() {
    if (undo_.empty())
        return;
    // Taken off the list before the rollback; the step is used up by it, and no redo step is made.
    TUndoStep step = std::move(undo_.back());
    undo_.pop_back();
    Rollback(step);
    // An undone design counts as modified too, since the saved version may be the one just left.
    modified_ = true;
    site_.DesignUndoStateChange();
}

void TFormDesigner::ClearUndo() {
    // The site hears of it only when there was something to clear.
    if (undo_.empty())
        return;
    undo_.clear();
    site_.DesignUndoStateChange();
}

bool TFormDesigner::IsValidControlName(const std::string& name) {
    // Server member names allow letters and digits only, and begin with a letter.
    if (name.empty())
        return false;
    // Compared as ASCII ranges on unsigned bytes, so the answer does not depend on the locale and
    // bytes above 127 are refused. "Edit1" passes; "1Edit" and "Edit_1" do not.
    auto letter = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return letter(static_cast<unsigned char>(name[0])) && std::all_of(name.begin(), name.end(), [&](char ch) {
               const auto c = static_cast<unsigned char>(ch);
               return letter(c) || (c >= '0' && c <= '9');
           });
}

// Gives the reason a name is refused, or nothing when it may be used. Paste uses it to decide
// quietly on another name, where CheckNewName turns the same answer into an exception.
std::optional<std::string> TFormDesigner::RenameRefusal(const TDesignObject* object,
                                                        const std::string& newName) {
    if (!IsValidControlName(newName))
        return Format(text::kInvalidName, {newName});
    // The object itself is left out of the comparison, so a rename that changes just the case is
    // possible.
    if (!design_->IsNameFree(newName, object))
        return Format(text::kDuplicateName, {newName});
    // The root has no property in the class, so the check against class properties does not
    // concern it.
    if (object == Root())
        return std::nullopt;
    // Controls of a web form get no class properties, so there a name need only be free in the
    // design.
    TCacheClass* cls = site_.DesignedClass();
    if (cls && !cls->IsWebForm) {
        // The control's own property may change the case of its name.
        const bool own = object && SameText(object->Name(), newName);
        if (!own)
            for (const TCacheProperty& p : cls->Properties)
                if (SameText(p.Name, newName))
                    return std::string(text::kPropertyExists);
    }
    return std::nullopt;
}

void TFormDesigner::CheckNewName(const TDesignObject* object, const std::string& name) {
    if (auto refusal = RenameRefusal(object, name))
        throw ETarvelUserError(*refusal);
}

// Drops the first letter of the class name and adds the lowest free number: TButton gives Button1,
// then Button2. Numbers freed by a delete are used again. A class name with an underscore, such as
// TMy_Edit, gives Component1, since the result has to pass IsValidControlName.
std::string TFormDesigner::NewControlName(const std::string& className) const {
    std::string base = className.size() > 1 ? className.substr(1) : className;
    if (!IsValidControlName(base))
        base = "Component";
    TCacheClass* cls = site_.DesignedClass();
    for (int i = 1;; ++i) {
        std::string candidate = base + std::to_string(i);
        if (design_->Find(candidate))
            continue;
        // A class property without a control also blocks the name; ControlCreated would raise on
        // it.
        bool taken = false;
        if (cls)
            for (const TCacheProperty& p : cls->Properties)
                taken = taken || SameText(p.Name, candidate);
        if (!taken)
            return candidate;
    }
}

// Adds the class property for an object that already has its name. If the name is taken it raises,
// and the surrounding action then takes the object out of the design again.
void TFormDesigner::ControlCreated(const TDesignObject& object) {
    TCacheClass& cls = RequireClass();
    if (cls.IsWebForm || object.Name().empty())
        return;
    if (cls.FindProperty(object.Name()))
        throw ETarvelUserError(text::kPropertyExists);
    TCacheProperty& p = cls.AddProperty(object.Name());
    p.Type = ServerClassName(object.ClassName());
    if (changes_)
        changes_->push_back({TMemberChange::PropertyAdded, object.Name(), {}, {}, -1});
}

// A property that is missing is no error: the class may have lost it while the design kept the
// control.
void TFormDesigner::ControlDeleted(const std::string& name) {
    TCacheClass& cls = RequireClass();
    if (cls.IsWebForm || name.empty())
        return;
    const int at = cls.IndexOfProperty(name);
    if (at < 0)
        return;
    // Recorded before the delete, while the property and its index can still be read;
    // RevertChanges needs both to put it back in place.
    if (changes_)
        changes_->push_back({TMemberChange::PropertyDeleted, name, {}, cls.Properties[at], at});
    cls.DeleteProperty(name);
}

void TFormDesigner::ControlRenamed(const std::string& oldName, const std::string& newName) {
    TCacheClass& cls = RequireClass();
    if (cls.IsWebForm || oldName == newName)
        return;
    TCacheProperty* p = cls.FindProperty(oldName);
    if (!p)
        return;
    // A change of case finds the property itself under the new name, so that case is let through.
    if (!SameText(oldName, newName) && cls.FindProperty(newName))
        throw ETarvelUserError(text::kPropertyExists);
    p->Name = newName;
    if (changes_)
        changes_->push_back({TMemberChange::PropertyRenamed, oldName, newName, {}, -1});
}

// Counts the windowed children, which is the next free tab order as long as the new control is not
// yet among them.
int TFormDesigner::NextTabOrder(const TDesignObject* container) const {
    int n = 0;
    for (std::size_t i = 0; i < container->ChildCount(); ++i)
        if (IsWindowed(metadata_, container->Child(i)->ClassName()))
            ++n;
    return n;
}

// Moves the corner to the grid and leaves the size as it is.
TDesignRect TFormDesigner::Snap(TDesignRect r) const {
    r.Left = SnapTo(r.Left, kGrid);
    r.Top = SnapTo(r.Top, kGrid);
    return r;
}

// The way to store a value when sizes that depend on it must follow. The Follow... methods write
// with SetPublishedValue directly, so they do not call themselves again.
void TFormDesigner::SetValueIn(TDesignObject& object, const std::string& path, const TDesignValue& value) {
    SetPublishedValue(metadata_, object, path, value);
    if (&object == Root())
        FollowFormSize(path);
    else
        FollowCaptionSize(object, path);
}

void TFormDesigner::FollowCaptionSize(TDesignObject& object, const std::string& changed) {
    // What sizes a label: the stored size is what the surface shows, so the running form and the
    // server see the label as the designer drew it.
    const bool sizing = SameText(changed, "Caption") || SameText(changed, "AutoSize") ||
                        SameText(changed, "WordWrap") || SameText(changed, "ParentFont") ||
                        SameText(changed, "Width") || SameText(changed, "Height") ||
                        SameText(changed, "Alignment") ||
                        (changed.size() > 5 && SameText(std::string_view(changed).substr(0, 5), "Font."));
    // A change to another property cannot alter a label's size, so no measuring is done for it.
    // "Font.Size" counts as sizing; "Font" alone does not.
    if (!sizing || !SizesToCaption(&object))
        return;
    // Both rectangles are taken before a value is written: once Width is stored, a right-justified
    // label would be measured from the new width and its Left would come out wrong.
    const TDesignRect stored = Bounds(&object);
    const TDesignRect sized = SizedBounds(&object);
    if (sized.Left != stored.Left)
        SetPublishedValue(metadata_, object, "Left", TDesignValue::FromInteger(sized.Left));
    if (sized.Width != stored.Width)
        SetPublishedValue(metadata_, object, "Width", TDesignValue::FromInteger(sized.Width));
    if (sized.Height != stored.Height)
        SetPublishedValue(metadata_, object, "Height", TDesignValue::FromInteger(sized.Height));
}

void TFormDesigner::FollowFormSize(const std::string& changed) {
    // The outer and the client size are one size seen two ways, the frame between them: where both
    // are stored, the one not changed follows; the client size wins when the frame changes.
    TDesignObject& root = *Root();
    const TFormFrame frame = FormFrame();
    const auto follow = [&](const char* outer, const char* client, int extra) {
        const TDesignValue* o = root.Value(outer);
        const TDesignValue* c = root.Value(client);
        // A form that stores just one of the two sizes has nothing to keep in step.
        if (!o || !c || o->Kind != TDesignValueKind::vkInteger || c->Kind != TDesignValueKind::vkInteger)
            return;
        // With an extra of 8, setting Width to 500 makes ClientWidth 492. Setting ClientWidth to
        // 400 makes Width 408, and so does a border change that arrives at this extra with a
        // ClientWidth of 400.
        if (SameText(changed, outer)) {
            if (c->Integer != o->Integer - extra)
                SetPublishedValue(metadata_, root, client, TDesignValue::FromInteger(o->Integer - extra));
        } else if (o->Integer != c->Integer + extra) {
            SetPublishedValue(metadata_, root, outer, TDesignValue::FromInteger(c->Integer + extra));
        }
    };
    // The border affects both directions, while the menu bar takes height only, so Menu is asked
    // for the height alone.
    if (SameText(changed, "Width") || SameText(changed, "ClientWidth") || SameText(changed, "BorderStyle"))
        follow("Width", "ClientWidth", frame.ExtraWidth());
    if (SameText(changed, "Height") || SameText(changed, "ClientHeight") ||
        SameText(changed, "BorderStyle") || SameText(changed, "Menu"))
        follow("Height", "ClientHeight", frame.ExtraHeight());
}

// Adds an object with a free name, its first values and its class property in one undo step. Null
// means nothing was inserted: the class is unknown or the site refused the change.
TDesignObject* TFormDesigner::Insert(const std::string& className, TDesignObject* container,
                                     const TDesignRect& rect) {
    // An empty class name stands for the one chosen on the palette.
    const std::string cls = className.empty() ? PaletteClassToInsert : className;
    if (cls.empty() || !metadata_.FindClass(cls))
        return nullptr;
    if (!container)
        container = Root();
    // Controls go into the nearest container; components always belong to the root.
    const bool control = IsControl(metadata_, cls);
    // Climbs until the parent can hold the object: a button dropped on an edit inside a panel goes
    // into the panel. The root is accepted without a test, so the loop ends there.
    while (container != Root() && (!control || !IsContainer(metadata_, container->ClassName())))
        container = container->Parent();
    if (!Begin())
        return nullptr;
    TDesignObject* object = nullptr;
    {
        // The block ends the action before the palette choice is cleared and the listeners are
        // told, so they see a finished step.
        TAction action(*this);
        const std::string name = NewControlName(cls);
        object = design_->AddObject(container, cls, name);
        TDesignRect r = Snap(rect);
        const TInsertDefaults* defaults = control ? FindInsertDefaults(metadata_, cls) : nullptr;
        SetValueIn(*object, "Left", TDesignValue::FromInteger(r.Left));
        SetValueIn(*object, "Top", TDesignValue::FromInteger(r.Top));
        if (control) {
            // The drawn size wins for each direction separately. A plain click, with a rectangle
            // of size 0, gives a TButton 75 by 25; a control without a table entry gets 65 by 65.
            const int w = rect.Width > 0 ? rect.Width : (defaults ? defaults->Width : 65);
            const int h = rect.Height > 0 ? rect.Height : (defaults ? defaults->Height : 65);
            SetValueIn(*object, "Width", TDesignValue::FromInteger(w));
            SetValueIn(*object, "Height", TDesignValue::FromInteger(h));
            if (defaults && defaults->NameValue == TNameValue::Caption)
                SetValueIn(*object, "Caption", TDesignValue::FromString(name));
            else if (defaults && defaults->NameValue == TNameValue::Text)
                SetValueIn(*object, "Text", TDesignValue::FromString(name));
            // The new control is already a child and is counted, hence the minus one: beside two
            // windowed controls the count is 3 and the tab order 2.
            if (IsWindowed(metadata_, cls) && metadata_.FindProperty(cls, "TabOrder"))
                SetValueIn(*object, "TabOrder", TDesignValue::FromInteger(NextTabOrder(container) - 1));
        }
        // Comes last among the changes that can raise; its exception leaves the block without
        // Commit, and the design goes back to the snapshot.
        ControlCreated(*object);
        selection_ = {object};
        action.Commit();
    }
    PaletteClassToInsert.clear();
    site_.SelectionChanged();
    if (OnAfterInsertComponent)
        OnAfterInsertComponent();
    return object;
}

// Wraps a caller's own changes in one undo step. If the callback raises, the action is rolled back
// and the exception goes on to the caller. The callback must not call methods that open an action
// of their own.
bool TFormDesigner::RunAction(const std::function<void()>& change) {
    if (!Begin())
        return false;
    TAction action(*this);
    change();
    action.Commit();
    return true;
}

void TFormDesigner::MoveSelection(int dx, int dy, int dw, int dh) {
    std::vector<TDesignObject*> objects;
    // The root is not moved, and chart series have no place on the surface. The list also keeps
    // the loop below independent of the selection.
    for (TDesignObject* o : selection_)
        if (o != Root() && !IsChartSeries(metadata_, o->ClassName()))
            objects.push_back(o);
    // Begin stands last in the condition, so a call with nothing to do does not mark the class as
    // modified.
    if (objects.empty() || (dx == 0 && dy == 0 && dw == 0 && dh == 0) || !Begin())
        return;
    TAction action(*this);
    for (TDesignObject* o : objects) {
        TDesignRect r = Bounds(o);
        r.Left = SnapTo(r.Left + dx, kGrid);
        r.Top = SnapTo(r.Top + dy, kGrid);
        if (IsControl(o)) {
            // The right edge is snapped, not the width. With a grid of 8, Left 16, width 75 and dw
            // 8 the edge is 99, goes down to 96, and the width becomes 80.
            r.Width = std::max(0, SnapTo(r.Left + r.Width + dw, kGrid) - r.Left);
            r.Height = std::max(0, SnapTo(r.Top + r.Height + dh, kGrid) - r.Top);
            // A size that was not asked to change is put back, or a plain move would round the
            // width to the grid.
            if (dw == 0)
                r.Width = Bounds(o).Width;
            if (dh == 0)
                r.Height = Bounds(o).Height;
        }
        // Values that are the same are not written, so a property that was not stored does not
        // appear in the design without need.
        const TDesignRect old = Bounds(o);
        if (r.Left != old.Left)
            SetValueIn(*o, "Left", TDesignValue::FromInteger(r.Left));
        if (r.Top != old.Top)
            SetValueIn(*o, "Top", TDesignValue::FromInteger(r.Top));
        if (IsControl(o) && r.Width != old.Width)
            SetValueIn(*o, "Width", TDesignValue::FromInteger(r.Width));
        if (IsControl(o) && r.Height != old.Height)
            SetValueIn(*o, "Height", TDesignValue::FromInteger(r.Height));
    }
    action.Commit();
}

// Sets exact bounds without snapping. For the root the rectangle is the outer size and its
// position is ignored.
void TFormDesigner::SetBounds(TDesignObject* object, const TDesignRect& rect) {
    if (!object || Bounds(object) == rect || !Begin())
        return;
    TAction action(*this);
    const TDesignRect old = Bounds(object);
    const bool root = object == Root();
    if (!root && rect.Left != old.Left)
        SetValueIn(*object, "Left", TDesignValue::FromInteger(rect.Left));
    if (!root && rect.Top != old.Top)
        SetValueIn(*object, "Top", TDesignValue::FromInteger(rect.Top));
    if (root || IsControl(object)) {
        // A root that stores a client size is changed through it, because Bounds prefers that
        // value and a new Width alone would not show. The frame is taken off the outer size first.
        const bool clientSized = root && object->Value("ClientWidth");
        const TFormFrame frame = FormFrame();
        if (rect.Width != old.Width)
            SetValueIn(*object, clientSized ? "ClientWidth" : "Width",
                       TDesignValue::FromInteger(clientSized ? rect.Width - frame.ExtraWidth() : rect.Width));
        if (rect.Height != old.Height) {
            const bool clientH = root && object->Value("ClientHeight");
            SetValueIn(*object, clientH ? "ClientHeight" : "Height",
                       TDesignValue::FromInteger(clientH ? rect.Height - frame.ExtraHeight() : rect.Height));
        }
        // Children anchored at the right or bottom follow the new size.
        const int dw = rect.Width - old.Width, dh = rect.Height - old.Height;
        for (std::size_t i = 0; i < object->ChildCount() && (dw || dh); ++i) {
            TDesignObject* c = object->Child(i);
            if (!IsControl(c))
                continue;
            const TDesignRect cb = Bounds(c);
            // Without a stored Anchors value a control is held at the left and top, and so keeps
            // its place.
            const TAnchorSides sides{HasSetElement(c, "Anchors", "akLeft", true),
                                     HasSetElement(c, "Anchors", "akTop", true),
                                     HasSetElement(c, "Anchors", "akRight", false),
                                     HasSetElement(c, "Anchors", "akBottom", false)};
            // Computed from the child's stored bounds and the change in size, before one of its
            // values is written.
            const TDesignRect nb = AnchoredBounds(cb, sides, dw, dh);
            if (nb.Width != cb.Width)
                SetValueIn(*c, "Width", TDesignValue::FromInteger(nb.Width));
            if (nb.Left != cb.Left)
                SetValueIn(*c, "Left", TDesignValue::FromInteger(nb.Left));
            if (nb.Height != cb.Height)
                SetValueIn(*c, "Height", TDesignValue::FromInteger(nb.Height));
            if (nb.Top != cb.Top)
                SetValueIn(*c, "Top", TDesignValue::FromInteger(nb.Top));
        }
    }
    action.Commit();
}

void TFormDesigner::DeleteObject(TDesignObject* object) {
    if (!object || object == Root())
        return;
    // Goes through the selection so that single and multiple deletes share one path and make one
    // undo step.
    selection_ = {object};
    DeleteSelection();
}

void TFormDesigner::DeleteSelection() {
    std::vector<TDesignObject*> objects;
    // The root cannot be deleted, and chart series are left to their own editor.
    for (TDesignObject* o : selection_)
        if (o != Root() && !IsChartSeries(metadata_, o->ClassName()))
            objects.push_back(o);
    // A child of a selected object goes with it.
    std::erase_if(objects, [&](TDesignObject* o) {
        for (TDesignObject* p = o->Parent(); p; p = p->Parent())
            if (std::find(objects.begin(), objects.end(), p) != objects.end())
                return true;
        return false;
    });
    if (objects.empty() || !Begin())
        return;
    TAction action(*this);
    for (TDesignObject* o : objects) {
        std::vector<std::string> names;
        // The names of the whole subtree are collected first; after RemoveObject the objects can
        // no longer be asked, and each named one has a class property to remove.
        ForEachObject(o, [&](TDesignObject* x) { names.push_back(x->Name()); });
        design_->RemoveObject(o);
        for (const std::string& n : names)
            ControlDeleted(n);
        ClearReferences(names);
    }
    // The selection still points at removed objects, so it is reset before Commit tells the site
    // to look at the design.
    selection_ = {Root()};
    action.Commit();
    site_.SelectionChanged();
}

void TFormDesigner::Rename(TDesignObject* object, const std::string& newName) {
    // Compared exactly, so a change of case alone still counts as a rename.
    if (!object || object->Name() == newName)
        return;
    // Checked before Begin, so a refused name does not leave the class marked as modified.
    CheckNewName(object, newName);
    if (!Begin())
        return;
    TAction action(*this);
    const std::string oldName = object->Name();
    // The design is renamed first and the class property after it; if the second raises, the
    // rollback restores the design as well.
    design_->Rename(object, newName);
    if (object != Root())
        ControlRenamed(oldName, newName);
    action.Commit();
    site_.SelectionChanged();
}

void TFormDesigner::SetValue(const std::string& path, const TDesignValue& value) {
    std::vector<TDesignObject*> objects;
    // With mixed classes selected, the value goes to those that publish the property and the
    // others are left alone.
    for (TDesignObject* o : selection_)
        if (metadata_.FindPropertyPath(o->ClassName(), path))
            objects.push_back(o);
    if (objects.empty())
        return;
    if (SameText(path, "Name")) {
        // Names are unique, so with several objects selected the request is dropped. A single
        // object goes through Rename, which also renames the class property.
        if (objects.size() == 1)
            Rename(objects.front(), value.Text);
        return;
    }
    if (!Begin())
        return;
    TAction action(*this);
    for (TDesignObject* o : objects)
        SetValueIn(*o, path, value);
    action.Commit();
}

void TFormDesigner::SetValueOf(TDesignObject* object, const std::string& path, const TDesignValue& value) {
    if (!object || !Begin())
        return;
    TAction action(*this);
    SetValueIn(*object, path, value);
    action.Commit();
}

void TFormDesigner::ClearValue(const std::string& path) {
    std::vector<TDesignObject*> objects;
    // Objects that do not store the value are left out, and with none left no undo step is made.
    // Removing a stored value lets the property fall back to its default.
    for (TDesignObject* o : selection_)
        if (o->Value(path))
            objects.push_back(o);
    if (objects.empty() || !Begin())
        return;
    TAction action(*this);
    for (TDesignObject* o : objects)
        o->RemoveProperty(path);
    action.Commit();
}

std::string TFormDesigner::DefaultHandlerName(const TDesignObject* object, const std::string& event) const {
    std::string e = event;
    // The event's leading On is cut off: OnClick of Button1 gives Button1Click. The root uses a
    // fixed prefix in place of its name, so handlers keep their names when the form is renamed.
    if (e.size() > 2 && SameText(e.substr(0, 2), "On"))
        e = e.substr(2);
    return (object == Root() ? std::string(text::kFormHandlerPrefix) : object->Name()) + e;
}

std::vector<std::string> TFormDesigner::CompatibleMethods(const std::string& event) const {
    std::vector<std::string> out;
    TCacheClass* cls = site_.DesignedClass();
    if (!cls || selection_.empty())
        return out;
    // The first selected object decides the event's signature. A property that is no event gives
    // an empty list.
    const auto prop = metadata_.FindPropertyPath(selection_.front()->ClassName(), event);
    const TTypeInfo* type =
        prop && prop->Kind == TTypeKind::tkMethod ? metadata_.FindType(prop->TypeKey) : nullptr;
    if (!type)
        return out;
    for (const TCacheMethod& m : cls->Methods)
        if (site_.IsCompatibleMethod(m, *type))
            out.push_back(m.Name);
    return out;
}

// Binds the objects to the handler, or unbinds them when the name is empty; the method itself
// stays in the class then. It opens no action, so the caller must hold one for the changes to be
// undone together.
void TFormDesigner::DoBind(const std::string& event, const std::string& handler,
                           const std::vector<TDesignObject*>& objects) {
    TCacheClass& cls = RequireClass();
    std::optional<TPropInfo> prop;
    // The first object that has the event supplies its type; objects without the event are skipped
    // again below.
    for (TDesignObject* o : objects)
        if (!prop)
            prop = metadata_.FindPropertyPath(o->ClassName(), event);
    if (!prop || prop->Kind != TTypeKind::tkMethod)
        return;
    const TTypeInfo* type = metadata_.FindType(prop->TypeKey);
    if (!handler.empty()) {
        if (!IsValidControlName(handler))
            throw ETarvelUserError(Format(text::kInvalidName, {handler}));
        const int at = cls.IndexOfMethod(handler);
        if (at >= 0) {
            // A method of that name with other parameters is refused, since the event would call
            // it with arguments it does not expect. Web forms are not held to this.
            if (type && !cls.IsWebForm && !site_.IsCompatibleMethod(cls.Methods[at], *type))
                throw ETarvelUserError(text::kMethodExists);
        } else if (type) {
            site_.CreateEventMethod(cls, handler, *type);
            // Logged so that an undo can take the new method away again, provided it is still
            // empty.
            if (changes_)
                changes_->push_back({TMemberChange::MethodCreated, handler, {}, {}, -1});
        }
    }
    for (TDesignObject* o : objects) {
        if (!metadata_.FindPropertyPath(o->ClassName(), event))
            continue;
        if (handler.empty())
            o->RemoveProperty(event);
        else
            SetValueIn(*o, event, TDesignValue::FromMethod(handler));
    }
}

void TFormDesigner::BindEvent(const std::string& event, const std::string& handler) {
    if (selection_.empty() || !Begin())
        return;
    TAction action(*this);
    DoBind(event, handler, selection_);
    action.Commit();
}

std::string TFormDesigner::CreateEventHandler(TDesignObject* object, const std::string& event) {
    if (!object)
        return {};
    const TDesignValue* bound = object->Value(event);
    // An existing binding keeps its name, even if it differs from the default one.
    std::string name = bound && !bound->Text.empty() ? bound->Text : DefaultHandlerName(object, event);
    TCacheClass& cls = RequireClass();
    // An action is opened when the binding or the method is missing. Otherwise the handler is just
    // shown, and neither an undo step nor a modified mark results.
    if (!bound || bound->Text.empty() || !cls.FindMethod(name)) {
        if (!Begin())
            return {};
        TAction action(*this);
        DoBind(event, name, {object});
        action.Commit();
    }
    site_.ShowMethod(name);
    return name;
}

// ---- clipboard -----------------------------------------------------------------------------------

std::string TFormDesigner::CopySelection() const {
    std::string out;
    for (TDesignObject* o : selection_) {
        if (o == Root())
            continue;
        TDesign part(CloneObject(*o));
        part.SetLineBreak(design_->LineBreak());
        out += WriteDesignText(part);
    }
    return out;
}

// Removes the objects without copying them, so a caller that wants their text has to take
// CopySelection first.
void TFormDesigner::CutSelection() {
    DeleteSelection();
}

void TFormDesigner::Paste(const std::string& text, TDesignObject* container) {
    std::vector<std::unique_ptr<TDesignObject>> objects;
    std::string rest = text;
    // Reads one object a pass; what follows it in the text is the trailer and becomes the input of
    // the next pass. The whole text is parsed and its top classes are checked before the design is
    // touched.
    while (!Trim(rest).empty()) {
        auto part = ReadDesignText(rest, metadata_.Classifier());
        std::string trailer = part->Trailer();
        TDesignObject* root = part->Root();
        if (!metadata_.FindClass(root->ClassName()) || root->ClassName() == text::kDesignRootClass)
            throw ETarvelUserError(Format(text::kCannotPaste, {root->ClassName()}));
        // The parsed design owns its tree and ends with this pass, so a copy is kept.
        objects.push_back(CloneObject(*root));
        // Ends the loop when a pass has used up nothing, which would otherwise repeat forever.
        if (trailer.size() >= rest.size())
            break;
        rest = std::move(trailer);
    }
    if (objects.empty())
        return;
    if (!container)
        container = Root();
    if (!Begin())
        return;
    TAction action(*this);
    std::vector<TDesignObject*> pasted;
    for (auto& o : objects) {
        TDesignObject* target = container;
        // Components that are no controls belong to the root, whatever container was given.
        if (!IsControl(metadata_, o->ClassName()))
            target = Root();
        // Added without a name, so the design holds no duplicate while a free one is looked for.
        TDesignObject* added =
            target->AddChild(std::make_unique<TDesignObject>(o->ClassName(), std::string()));
        // Every named object gets a free name, then its class property.
        std::function<void(TDesignObject*, TDesignObject*)> fill = [&](TDesignObject* from,
                                                                       TDesignObject* to) {
            to->SetKind(from->Kind());
            to->MutableProperties() = from->Properties();
            if (!from->Name().empty()) {
                std::string name = from->Name();
                // The old name is kept where it can be: pasting Button1 into a form that has it
                // gives the next free number, while in a form without it the name stays.
                if (RenameRefusal(to, name))
                    name = NewControlName(from->ClassName());
                // The name has to be set before ControlCreated, which names the class property
                // after the object. Because both are done before the children, later names are
                // checked against this one too.
                design_->Rename(to, name);
                ControlCreated(*to);
            }
            for (std::size_t i = 0; i < from->ChildCount(); ++i) {
                TDesignObject* child = from->Child(i);
                fill(child, to->AddChild(std::make_unique<TDesignObject>(child->ClassName(), std::string())));
            }
        };
        fill(o.get(), added);
        pasted.push_back(added);
    }
    selection_ = pasted;
    action.Commit();
    site_.SelectionChanged();
}

// ---- the class editor's side ---------------------------------------------------------------------

void TFormDesigner::RenameFromClass(const std::string& oldName, const std::string& newName) {
    TDesignObject* o = design_->Find(oldName);
    if (!o || o == Root())
        return;
    try {
        design_->Rename(o, newName);
    } catch (const ETarvelUserError&) {
        // A name the design refuses leaves the old one.
        return;
    }
    modified_ = true;
    site_.DesignChanged();
    site_.SelectionChanged();
}

// Follows a property deleted in the class editor: the control goes with its children, and the
// class is not touched from here.
void TFormDesigner::DeleteFromClass(const std::string& name) {
    TDesignObject* o = design_->Find(name);
    if (!o || o == Root())
        return;
    // The object and those inside it leave the selection before they are destroyed, or the
    // selection would hold pointers to freed objects.
    std::erase_if(selection_, [&](TDesignObject* s) {
        for (TDesignObject* p = s; p; p = p->Parent())
            if (p == o)
                return true;
        return false;
    });
    if (selection_.empty())
        selection_.push_back(Root());
    design_->RemoveObject(o);
    modified_ = true;
    site_.DesignChanged();
    site_.SelectionChanged();
}

namespace {

// Hands out the properties by reference, so f may change a binding. It must not add or remove
// properties, since the loop runs over that list; Unbind does its own walk for this reason.
void ForEachBinding(TDesignObject* root, const std::function<void(TDesignProperty&)>& f) {
    ForEachObject(root, [&](TDesignObject* o) {
        for (TDesignProperty& p : o->MutableProperties())
            if (p.Value.Kind == TDesignValueKind::vkMethod)
                f(p);
    });
}

} // namespace

void TFormDesigner::RenameHandler(const std::string& oldName, const std::string& newName) {
    bool changed = false;
    ForEachBinding(Root(), [&](TDesignProperty& p) {
        if (SameText(p.Value.Text, oldName)) {
            p.Value.Text = newName;
            // The kept source text still names the old handler and would no longer match the
            // value, so it is dropped.
            p.Raw.clear();
            changed = true;
        }
    });
    if (changed)
        modified_ = true;
}

std::vector<std::string> TFormDesigner::BoundHandlers() const {
    std::vector<std::string> out;
    ForEachBinding(Root(), [&](TDesignProperty& p) {
        // Handler names are compared without case, so one shared by several events is listed once,
        // in the spelling met first.
        if (std::none_of(out.begin(), out.end(),
                         [&](const std::string& n) { return SameText(n, p.Value.Text); }))
            out.push_back(p.Value.Text);
    });
    return out;
}

// Removes the bindings to this handler throughout the design; the method in the class is not
// touched.
void TFormDesigner::Unbind(const std::string& handler) {
    ForEachObject(Root(), [&](TDesignObject* o) {
        auto& props = o->MutableProperties();
        std::erase_if(props, [&](const TDesignProperty& p) {
            return p.Value.Kind == TDesignValueKind::vkMethod && SameText(p.Value.Text, handler);
        });
    });
    modified_ = true;
}

} // namespace fenrik
