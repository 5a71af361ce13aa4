/*
 * Presents the properties of the designer's selected objects as a two-column tree, name and value,
 * for a Qt item view. Rebuild makes the tree of TItem rows from the metadata of the first selected
 * object, and model indexes point straight at those rows, so they are void after the next Rebuild.
 * Values are not kept in the rows: ValueText works them out from the designer on each request. An
 * edit goes from setData to SetValueText, which converts the text, changes the design through the
 * designer and calls Refresh to have the view read the values again.
 */
#include "designer/InspectorModel.h"

#include "designer/DesignModel.h"
#include "designer/FormDesigner.h"
#include "designer/Strings.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>

namespace fenrik {

namespace {

// Bounds the recursion of AddRows: rows exist at depths 0 to 3, so a persistent class that
// publishes its own type cannot expand without end.
constexpr int kMaxDepth = 3;

// The kinds for which SetValueText stores the typed text as it is.
bool IsStringKind(TTypeKind k) {
    return k == TTypeKind::tkString || k == TTypeKind::tkLString || k == TTypeKind::tkWString ||
           k == TTypeKind::tkChar || k == TTypeKind::tkWChar;
}

// Ignores case and does not look at what precedes the tail, so "Font.Size" matches both
// "Font.Size" and "TitleFont.Size".
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && SameText(text.substr(text.size() - tail.size()), tail);
}

// Virtual keys the short-cut texts name.
struct TKeyName {
    int Key;
    const char* Name;
};
// Used in both directions, by ShortCutToText and TextToShortCut. Letters and digits are absent
// because their key codes equal their upper-case characters.
constexpr TKeyName kKeyNames[] = {
    {0x08, "BkSp"}, {0x09, "Tab"}, {0x0D, "Enter"}, {0x1B, "Esc"},  {0x20, "Space"}, {0x21, "PgUp"},
    {0x22, "PgDn"}, {0x23, "End"}, {0x24, "Home"},  {0x25, "Left"}, {0x26, "Up"},    {0x27, "Right"},
    {0x28, "Down"}, {0x2D, "Ins"}, {0x2E, "Del"},   {0x70, "F1"},   {0x71, "F2"},    {0x72, "F3"},
    {0x73, "F4"},   {0x74, "F5"},  {0x75, "F6"},    {0x76, "F7"},   {0x77, "F8"},    {0x78, "F9"},
    {0x79, "F10"},  {0x7A, "F11"}, {0x7B, "F12"},
};
// The modifiers sit above the low byte that holds the key, so they combine by OR: Ctrl+C is 0x4000
// | 0x43 = 0x4043.
constexpr int kShift = 0x2000, kCtrl = 0x4000, kAlt = 0x8000;

// "$" numbers of the class library: up to eight hex digits.
std::optional<std::int64_t> HexNumber(const std::string& digits) {
    // Up to eight digits fit in 32 bits, which the narrowing at the end relies on: "FF" gives 255
    // and "FFFFFFFF" gives -1.
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    std::int64_t n = 0;
    for (char c : digits) {
        const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                  : -1;
        if (d < 0)
            return std::nullopt;
        n = n * 16 + d;
    }
    // The class library reads eight digits as a signed 32-bit number.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
}

} // namespace

// Turns a kind into its bit in the filter mask, which AddRows tests for top-level rows. The bit
// numbers are part of the mask's meaning for callers of SetFilter and do not follow the order of
// our enumeration.
unsigned TypeKindBit(TTypeKind kind) {
    // The class library's ordinals; our enumeration has no array, record, interface or dynamic
    // array kinds, so Int64 sits at 16 there.
    switch (kind) {
    case TTypeKind::tkUnknown:
        return 1u << 0;
    case TTypeKind::tkInteger:
        return 1u << 1;
    case TTypeKind::tkChar:
        return 1u << 2;
    case TTypeKind::tkEnumeration:
        return 1u << 3;
    case TTypeKind::tkFloat:
        return 1u << 4;
    case TTypeKind::tkString:
        return 1u << 5;
    case TTypeKind::tkSet:
        return 1u << 6;
    case TTypeKind::tkClass:
        return 1u << 7;
    case TTypeKind::tkMethod:
        return 1u << 8;
    case TTypeKind::tkWChar:
        return 1u << 9;
    case TTypeKind::tkLString:
        return 1u << 10;
    case TTypeKind::tkWString:
        return 1u << 11;
    case TTypeKind::tkVariant:
        return 1u << 12;
    case TTypeKind::tkInt64:
        return 1u << 16;
    }
    // A kind without a bit passes no filter, so such a property gets no top-level row.
    return 0;
}

// Splits the number into key byte and modifier bits and names them in a fixed order: 0x6043
// becomes "Shift+Ctrl+C". Zero and negative numbers stand for no short cut and give an empty text.
std::string ShortCutToText(std::int64_t shortcut) {
    if (shortcut <= 0)
        return {};
    const int key = static_cast<int>(shortcut & 0xFF);
    std::string name;
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        name = std::string(1, static_cast<char>(key));
    for (const TKeyName& k : kKeyNames)
        if (k.Key == key)
            name = k.Name;
    // A key without a name shows the whole number, modifiers included: 0x40BA is shown as "16570".
    // TextToShortCut reads such a number back.
    if (name.empty())
        return std::to_string(shortcut);
    std::string out;
    if (shortcut & kShift)
        out += "Shift+";
    if (shortcut & kCtrl)
        out += "Ctrl+";
    if (shortcut & kAlt)
        out += "Alt+";
    return out + name;
}

// The reverse of ShortCutToText, accepting the modifiers in any order and case. Empty text is a
// valid 0, meaning no short cut, while nullopt means the text cannot be read. "Ctrl+Shift+F5"
// collects 0x6000, leaves "F5" and gives 0x6074.
std::optional<std::int64_t> TextToShortCut(const std::string& text) {
    if (Trim(text).empty())
        return 0;
    std::int64_t mods = 0;
    std::string rest(Trim(text));
    for (;;) {
        const auto plus = rest.find('+');
        // A plus sign at the very end belongs to the key text and is not a separator, so the loop
        // stops there.
        if (plus == std::string::npos || plus + 1 == rest.size())
            break;
        const std::string mod = rest.substr(0, plus);
        if (SameText(mod, "Shift"))
            mods |= kShift;
        else if (SameText(mod, "Ctrl"))
            mods |= kCtrl;
        else if (SameText(mod, "Alt"))
            mods |= kAlt;
        else
            return std::nullopt;
        rest = rest.substr(plus + 1);
    }
    // Letters are stored by their upper-case code, so "ctrl+c" and "Ctrl+C" give the same number.
    if (rest.size() == 1) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
            return mods | c;
    }
    for (const TKeyName& k : kKeyNames)
        if (SameText(rest, k.Name))
            return mods | k.Key;
    // A plain number already contains its modifier bits, so it is refused after a typed modifier,
    // and it must fit in 16 bits.
    if (auto n = ServerTextToInteger(rest); n && mods == 0 && *n >= 0 && *n <= 0xFFFF)
        return *n;
    return std::nullopt;
}

// Points to pixels, with 72 points to the inch. The result is negative because Windows reads a
// negative font height as the character height without the internal leading. Size 8 at 96 pixels
// per inch is 10.67, rounded to 11, so -11.
std::int64_t FontHeightFromSize(std::int64_t size, std::int64_t pixelsPerInch) {
    return -static_cast<std::int64_t>(std::llround(static_cast<double>(size) * pixelsPerInch / 72.0));
}

// Both directions round, yet -11 at 96 pixels per inch gives 8.25 and so 8 again. A positive
// height comes out as a negative size, and a resolution of zero or less gives 0 instead of a
// division by zero.
std::int64_t FontSizeFromHeight(std::int64_t height, std::int64_t pixelsPerInch) {
    if (pixelsPerInch <= 0)
        return 0;
    return std::llround(static_cast<double>(-height) * 72.0 / static_cast<double>(pixelsPerInch));
}

// Keeps the low 32 bits, so negative system colours print as eight digits: -2147483633 becomes
// "$8000000F". HexNumber turns that text back into the same negative number.
std::string ColorNumberText(std::int64_t color) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(color & 0xFFFFFFFF));
    return buf;
}

// ---- the model -----------------------------------------------------------------------------------

struct TInspectorModel::TItem {
    // The full dotted path from the selected object, such as "Font.Height". The element rows of a
    // set all carry the path of the set itself.
    std::string Path;
    std::string Caption;
    // A copy of the metadata's entry, with the kind looked up again by AddRows.
    TPropInfo Info;
    std::string SetElement; // a Boolean row of a set
    // Not owned; the parent owns this row through Children. Top-level rows point at the hidden
    // root.
    TItem* Parent = nullptr;
    // The position in the parent's Children. parent() builds indexes from it, so it must be
    // renumbered whenever Children is reordered.
    int Row = 0;
    // Held by pointer so that a row keeps its address while the vector grows or is sorted; other
    // rows and the model indexes point to it.
    std::vector<std::unique_ptr<TItem>> Children;
};

TInspectorModel::TInspectorModel(TFormDesigner& designer, QObject* parent)
    : QAbstractItemModel(parent), designer_(designer), root_(std::make_unique<TItem>()) {}

// Defined here because root_ can only be destroyed where TItem is a complete type.
TInspectorModel::~TInspectorModel() = default;

// An unchanged mask is ignored, since a model reset makes the view lose its expanded rows and
// current cell.
void TInspectorModel::SetFilter(unsigned mask) {
    if (mask == filter_)
        return;
    filter_ = mask;
    Rebuild();
}

// Adds one row below parent for each property of className that passes the tests, then calls
// itself for persistent classes with the path extended. The filter, the check against the whole
// selection and the rule for Name concern depth 0 only.
void TInspectorModel::AddRows(TItem& parent, const std::string& className, const std::string& prefix,
                              int depth) {
    const TComponentMetadata& meta = designer_.Metadata();
    const auto& selection = designer_.Selection();
    for (const TPropInfo& p : meta.Properties(className)) {
        if (p.Defined)
            continue;
        TPropInfo info = p;
        // The filter, the choice of editor and the conversion of typed text all go by this kind.
        info.Kind = meta.KindOf(p.TypeKey);
        const std::string path = prefix + p.Name;
        // Top-level rows follow the filter; the rows inside a persistent are all shown.
        if (depth == 0 && !(TypeKindBit(info.Kind) & filter_))
            continue;
        // Only what every selected object publishes.
        if (depth == 0 && std::any_of(selection.begin(), selection.end(), [&](const TDesignObject* o) {
                return !meta.FindPropertyPath(o->ClassName(), path);
            }))
            continue;
        // The name of one object at a time.
        if (depth == 0 && SameText(p.Name, "Name") && selection.size() > 1)
            continue;
        auto item = std::make_unique<TItem>();
        item->Path = path;
        item->Caption = p.Name;
        item->Info = info;
        item->Parent = &parent;
        item->Row = static_cast<int>(parent.Children.size());
        // A component property refers to another object of the design and is edited by that
        // object's name, so its properties are not unfolded here. Other classes, such as fonts,
        // belong to the object and get rows of their own.
        const bool component =
            info.Kind == TTypeKind::tkClass && meta.InheritsFrom(info.TypeKey, "TComponent");
        if (info.Kind == TTypeKind::tkClass && !component && depth < kMaxDepth)
            AddRows(*item, info.TypeKey, path + ".", depth + 1);
        if (info.Kind == TTypeKind::tkSet) {
            // The base type of a set is the enumeration of its elements. Each name becomes a
            // Boolean row that shares the set's path and is told apart by SetElement.
            const TTypeInfo* set = meta.FindType(info.TypeKey);
            const TTypeInfo* element = set ? meta.FindType(set->BaseType) : nullptr;
            if (element)
                for (const std::string& e : element->EnumNames) {
                    auto row = std::make_unique<TItem>();
                    row->Path = path;
                    row->Caption = e;
                    row->Info = info;
                    row->SetElement = e;
                    row->Parent = item.get();
                    row->Row = static_cast<int>(item->Children.size());
                    item->Children.push_back(std::move(row));
                }
        }
        parent.Children.push_back(std::move(item));
    }
}

void TInspectorModel::Rebuild() {
    // The reset must enclose the replacement of root_, because the indexes held by views point at
    // rows that are destroyed in between.
    beginResetModel();
    // With nothing selected the new root stays empty, and so does the inspector.
    root_ = std::make_unique<TItem>();
    const auto& selection = designer_.Selection();
    if (!selection.empty())
        AddRows(*root_, selection.front()->ClassName(), std::string(), 0);
    // By name, as the inspector lists them.
    std::stable_sort(root_->Children.begin(), root_->Children.end(),
                     [](const auto& a, const auto& b) { return Lower(a->Caption) < Lower(b->Caption); });
    // Sorting moved the rows, so their stored positions are set anew. Only the top level is
    // sorted; nested rows keep the order of the metadata.
    for (std::size_t i = 0; i < root_->Children.size(); ++i)
        root_->Children[i]->Row = static_cast<int>(i);
    endResetModel();
}

// Announces changed values without touching the rows, so indexes stay valid and the view keeps its
// expanded rows. New selections or filters need Rebuild instead.
void TInspectorModel::Refresh() {
    if (!root_->Children.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 1));
    // One dataChanged signal covers only rows with the same parent, so the tree is walked and each
    // group of siblings is announced separately.
    std::function<void(const QModelIndex&)> deep = [&](const QModelIndex& parent) {
        const int n = rowCount(parent);
        if (n == 0)
            return;
        emit dataChanged(index(0, 0, parent), index(n - 1, 1, parent));
        for (int i = 0; i < n; ++i)
            deep(index(i, 0, parent));
    };
    for (int i = 0; i < rowCount(); ++i)
        deep(index(i, 0));
}

// Qt uses an invalid index for the top of the tree, which here is the hidden root, so callers can
// treat both alike.
TInspectorModel::TItem* TInspectorModel::ItemOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<TItem*>(index.internalPointer()) : root_.get();
}

QModelIndex TInspectorModel::index(int row, int column, const QModelIndex& parent) const {
    TItem* p = ItemOf(parent);
    if (row < 0 || column < 0 || column > 1 || row >= static_cast<int>(p->Children.size()))
        return {};
    // The index carries a plain pointer to the row, which ItemOf reads back.
    return createIndex(row, column, p->Children[static_cast<std::size_t>(row)].get());
}

// Top-level rows report no parent, which keeps the root out of the view's sight. The parent index
// is always in column 0, since only that column has children.
QModelIndex TInspectorModel::parent(const QModelIndex& child) const {
    TItem* item = ItemOf(child);
    if (!child.isValid() || !item->Parent || item->Parent == root_.get())
        return {};
    return createIndex(item->Parent->Row, 0, item->Parent);
}

int TInspectorModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return static_cast<int>(ItemOf(parent)->Children.size());
}

int TInspectorModel::columnCount(const QModelIndex&) const {
    return 2;
}

std::string TInspectorModel::Path(const QModelIndex& index) const {
    return index.isValid() ? ItemOf(index)->Path : std::string();
}

// Points into the row, so the result must not be kept across a Rebuild.
const TPropInfo* TInspectorModel::Info(const QModelIndex& index) const {
    return index.isValid() ? &ItemOf(index)->Info : nullptr;
}

// Gives only what the design itself holds for the object, with none of the fallbacks of
// ShownValue.
const TDesignValue* TInspectorModel::StoredValue(const TDesignObject* object, const std::string& path) const {
    return object->Value(path);
}

namespace {

// The values a design surface has before a stored design is read into it: its form's own.
const TDesignObject& SurfaceDefaults() {
    // Built on first use and kept for the rest of the run, so the reference returned stays good
    // and later calls cost nothing.
    static const std::unique_ptr<TDesign> defaults = TDesign::NewSurfaceDesign();
    return *defaults->Root();
}

} // namespace

// Tries the sources in order: the drawn size for the form, the stored value, for fonts the parents
// and then the surface, and for the form the surface's defaults. Without a result ValueText falls
// back to the default of the property's type. It returns a copy because the sizes are computed on
// the spot.
std::optional<TDesignValue> TInspectorModel::ShownValue(const TDesignObject* object,
                                                        const TItem& item) const {
    const std::string& path = item.Path;
    const bool root = object == designer_.Root();
    // The form's outer and client sizes are the size it is drawn with, whichever of them is stored:
    // a design whose stored pair disagrees shows what the surface draws.
    if (root && (SameText(path, "ClientWidth") || SameText(path, "ClientHeight"))) {
        const TDesignRect client = designer_.ClientRect(object);
        return TDesignValue::FromInteger(SameText(path, "ClientWidth") ? client.Width : client.Height);
    }
    if (root && (SameText(path, "Width") || SameText(path, "Height"))) {
        const TDesignRect bounds = designer_.Bounds(object);
        return TDesignValue::FromInteger(SameText(path, "Width") ? bounds.Width : bounds.Height);
    }
    if (const TDesignValue* v = object->Value(path))
        return *v;
    // A control's font is its parent's until it has one of its own, as the surface draws it.
    if (path.size() > 5 && SameText(path.substr(0, 5), "Font.")) {
        // The nearest parent with a value wins, separately for each property of the font: a label
        // can take Font.Height from its panel and Font.Name from the form.
        for (const TDesignObject* o = object->Parent(); o; o = o->Parent())
            if (const TDesignValue* v = o->Value(path))
                return *v;
        if (const TDesignValue* v = SurfaceDefaults().Value(path))
            return *v;
    }
    // Any other font shows the default font.
    if (item.Parent && item.Parent != root_.get() &&
        designer_.Metadata().InheritsFrom(item.Parent->Info.TypeKey, "TFont"))
        if (const TDesignValue* v = SurfaceDefaults().Value("Font." + item.Caption))
            return *v;
    if (root)
        if (const TDesignValue* v = SurfaceDefaults().Value(path))
            return *v;
    return std::nullopt;
}

std::string TInspectorModel::ValueText(const QModelIndex& index) const {
    if (!index.isValid())
        return {};
    const TItem& item = *ItemOf(index);
    const TComponentMetadata& meta = designer_.Metadata();
    // Holds the text of the first object. As soon as another object differs, the cell is empty,
    // which is how a mixed selection is shown.
    std::optional<std::string> common;
    const TPropertyEditorKind kind = EditorKind(index);
    for (const TDesignObject* o : designer_.Selection()) {
        std::string text;
        // What the object has, stored or not: the surface's size, the font it is drawn with.
        const std::optional<TDesignValue> shown = ShownValue(o, item);
        const TDesignValue* v = shown ? &*shown : nullptr;
        // A registered property editor may supply its own text and then takes precedence. Element
        // rows skip this, as their text is only True or False.
        if (auto own = item.SetElement.empty() ? PropertyEditorValueText(kind, designer_, *o, item.Path)
                                               : std::nullopt) {
            text = *own;
        } else if (SameText(item.Path, "Name")) {
            text = o->Name();
        } else if (EndsWith(item.Path, "Font.Size") && item.Parent) {
            // The size is worked out from the Height row beside it, through the same fallbacks
            // that row uses. With no height and no resolution found, -11 at 96 gives size 8.
            const TItem* height = nullptr;
            for (const auto& sibling : item.Parent->Children)
                if (SameText(sibling->Caption, "Height"))
                    height = sibling.get();
            const std::optional<TDesignValue> h = height ? ShownValue(o, *height) : std::nullopt;
            const TDesignValue* ppi = designer_.Root()->Value("PixelsPerInch");
            text = std::to_string(FontSizeFromHeight(h ? h->Integer : -11, ppi ? ppi->Integer : 96));
        } else if (!item.SetElement.empty()) {
            bool in = false;
            if (v)
                in = std::any_of(v->Set.begin(), v->Set.end(),
                                 [&](const std::string& e) { return SameText(e, item.SetElement); });
            else
                in = Lower(item.Info.Default).find(Lower(item.SetElement)) != std::string::npos;
            text = in ? "True" : "False";
        } else if (!v) {
            // Nothing is stored, so the text comes from the type: a persistent class shows its
            // type name, as in "(TFont)", a component reference stays empty, and other kinds use
            // their declared default if there is one.
            if (item.Info.Kind == TTypeKind::tkClass)
                text =
                    meta.InheritsFrom(item.Info.TypeKey, "TComponent") ? "" : "(" + item.Info.TypeName + ")";
            else if (item.Info.Kind == TTypeKind::tkSet)
                text = item.Info.Default.empty() ? "[]" : item.Info.Default;
            else if (item.Info.Kind == TTypeKind::tkInteger && item.Info.TypeName == "TShortCut")
                text = "";
            else if (!item.Info.Default.empty())
                text = item.Info.Default;
            else if (item.Info.Kind == TTypeKind::tkInteger || item.Info.Kind == TTypeKind::tkInt64 ||
                     item.Info.Kind == TTypeKind::tkFloat)
                text = "0";
            else if (item.Info.Kind == TTypeKind::tkEnumeration) {
                // Without a declared default an enumeration shows its first name, the one with
                // ordinal zero.
                const TTypeInfo* t = meta.FindType(item.Info.TypeKey);
                text = t && !t->EnumNames.empty() ? t->EnumNames.front() : "";
            }
        } else {
            switch (v->Kind) {
            case TDesignValueKind::vkInteger:
                // Short cuts and colours are plain integers to the metadata; only the type name
                // tells them apart.
                if (item.Info.TypeName == "TShortCut")
                    text = ShortCutToText(v->Integer);
                else if (item.Info.TypeName == "TColor")
                    text = ColorNumberText(v->Integer);
                else
                    text = std::to_string(v->Integer);
                break;
            case TDesignValueKind::vkFloat:
                text = FormatDesignFloat(v->Float, v->Suffix);
                break;
            case TDesignValueKind::vkSet: {
                text = "[";
                for (std::size_t i = 0; i < v->Set.size(); ++i)
                    text += (i ? "," : "") + v->Set[i];
                text += "]";
                break;
            }
            case TDesignValueKind::vkList:
            case TDesignValueKind::vkCollection:
            case TDesignValueKind::vkBinary:
                // Such contents do not fit in a cell, so the type name stands in for them.
                text = "(" + item.Info.TypeName + ")";
                break;
            default:
                text = v->Text;
            }
        }
        if (!common)
            common = text;
        else if (*common != text)
            return {};
    }
    // Still unset when nothing is selected, which gives an empty text.
    return common.value_or(std::string());
}

QVariant TInspectorModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const TItem& item = *ItemOf(index);
    // Display and edit text are the same, so an editor closed without a change hands back what
    // ValueText gives and SetValueText can recognise it.
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (index.column() == 0)
            return ToQString(item.Caption);
        return ToQString(ValueText(index));
    }
    if (role == Qt::ToolTipRole && index.column() == 0)
        return ToQString(item.Info.TypeName);
    return {};
}

// Rows with a dialog or list editor count as editable too, since the view opens those editors
// through the same flag.
Qt::ItemFlags TInspectorModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 1 && Editor(index) != TInspectorEditor::ReadOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

// The order of the tests matters: element rows first, then registered editors, then the general
// and read-only rules, then special integer types, and last the kind.
TInspectorEditor TInspectorModel::Editor(const QModelIndex& index) const {
    if (!index.isValid())
        return TInspectorEditor::ReadOnly;
    const TItem& item = *ItemOf(index);
    const TComponentMetadata& meta = designer_.Metadata();
    if (!item.SetElement.empty())
        return TInspectorEditor::Choice;
    switch (EditorKind(index)) {
    case TPropertyEditorKind::MasterFields:
    case TPropertyEditorKind::ReportDesign:
    case TPropertyEditorKind::MenuItems:
    case TPropertyEditorKind::SeriesList:
        return TInspectorEditor::Dialog;
    case TPropertyEditorKind::DataField:
    case TPropertyEditorKind::ListField:
    case TPropertyEditorKind::ComPort:
    case TPropertyEditorKind::ActivePage:
        return TInspectorEditor::List;
    case TPropertyEditorKind::LogicalName:
        return TInspectorEditor::ReadOnly;
    default:
        break;
    }
    if (!ObjectInspectorEditProperty(item.Info.Name, item.Info.TypeName))
        return TInspectorEditor::ReadOnly;
    // Class properties pass this test, because a read-only strings or collection property can
    // still have its contents edited.
    if (item.Info.ReadOnly && item.Info.Kind != TTypeKind::tkClass)
        return TInspectorEditor::ReadOnly;
    // Must precede the switch, where a short cut or a colour would be taken for an ordinary
    // integer.
    if (item.Info.TypeName == "TShortCut")
        return TInspectorEditor::ShortCut;
    if (item.Info.TypeName == "TColor")
        return TInspectorEditor::Color;
    switch (item.Info.Kind) {
    case TTypeKind::tkMethod:
        return TInspectorEditor::Event;
    case TTypeKind::tkEnumeration:
        return TInspectorEditor::Choice;
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64: {
        const TTypeInfo* t = meta.FindType(item.Info.TypeKey);
        // An integer type with named values offers those names, though SetValueText still accepts
        // numbers for it.
        return t && !t->IntIdents.empty() ? TInspectorEditor::Choice : TInspectorEditor::Number;
    }
    case TTypeKind::tkSet:
        // The set's own row only shows the value; changes are made through its element rows.
        return TInspectorEditor::ReadOnly;
    case TTypeKind::tkClass:
        if (meta.InheritsFrom(item.Info.TypeKey, "TComponent"))
            return TInspectorEditor::Reference;
        if (meta.InheritsFrom(item.Info.TypeKey, "TFont"))
            return TInspectorEditor::Font;
        if (meta.InheritsFrom(item.Info.TypeKey, "TStrings"))
            return TInspectorEditor::Strings;
        if (meta.InheritsFrom(item.Info.TypeKey, "TPicture"))
            return TInspectorEditor::Picture;
        if (meta.InheritsFrom(item.Info.TypeKey, "TCollection"))
            return TInspectorEditor::Collection;
        // Other persistent classes have no editor of their own and are changed through the rows
        // below them.
        return TInspectorEditor::ReadOnly;
    default:
        return TInspectorEditor::Text;
    }
}

QStringList TInspectorModel::Choices(const QModelIndex& index) const {
    QStringList out;
    if (!index.isValid())
        return out;
    const TItem& item = *ItemOf(index);
    const TComponentMetadata& meta = designer_.Metadata();
    if (!item.SetElement.empty())
        return {QStringLiteral("False"), QStringLiteral("True")};
    switch (Editor(index)) {
    case TInspectorEditor::Choice:
    case TInspectorEditor::Color:
        if (const TTypeInfo* t = meta.FindType(item.Info.TypeKey)) {
            for (const std::string& e : t->EnumNames)
                out << ToQString(e);
            for (const auto& [name, value] : t->IntIdents)
                out << ToQString(name);
        }
        break;
    case TInspectorEditor::Reference:
        // Offers named objects of a fitting class, leaving out the selected ones so that an object
        // is not offered itself.
        for (const TDesignObject* o : designer_.Design().Objects())
            if (!o->Name().empty() && meta.InheritsFrom(o->ClassName(), item.Info.TypeKey) &&
                std::find(designer_.Selection().begin(), designer_.Selection().end(), o) ==
                    designer_.Selection().end())
                out << ToQString(o->Name());
        out.sort(Qt::CaseInsensitive);
        // Added after sorting so that it stays first. Choosing it sends an empty name, which
        // SetValueText takes as clearing the reference.
        out.prepend(QString());
        break;
    case TInspectorEditor::List:
        // The List editor is reached only through EditorKind, which gives None for an empty
        // selection, so front() has an object here.
        for (const std::string& v :
             PropertyEditorValues(EditorKind(index), designer_, *designer_.Selection().front()))
            out << ToQString(v);
        break;
    case TInspectorEditor::Event:
        // The class's own handlers that fit the event.
        out << QString();
        for (const std::string& name : designer_.CompatibleMethods(item.Path))
            out << ToQString(name);
        break;
    default:
        break;
    }
    return out;
}

bool TInspectorModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || index.column() != 1)
        return false;
    // Refused values arrive as exceptions, which must not travel through Qt's event handling. They
    // are passed to OnError and reported as a failed edit.
    try {
        SetValueText(index, FromQString(value.toString()));
        return true;
    } catch (const std::exception& e) {
        if (OnError)
            OnError(e.what());
        return false;
    }
}

// Picks the conversion in the order of registered editor, special path, set element and then kind.
// Text that cannot be converted raises ETarvelUserError before the designer is called.
void TInspectorModel::SetValueText(const QModelIndex& index, const std::string& text) {
    if (!index.isValid())
        return;
    const TItem& item = *ItemOf(index);
    const std::string path = item.Path;
    const TComponentMetadata& meta = designer_.Metadata();
    // Leaving a cell unchanged must not touch the design. This includes a mixed selection, whose
    // cell is empty: confirming the empty text keeps the different values.
    if (text == ValueText(index) && !designer_.Selection().empty())
        return;
    auto invalid = [] { return ETarvelUserError(text::kInvalidPropertyValue); };
    TDesignValue v;
    const TPropertyEditorKind kind = EditorKind(index);
    // Typed column counts are ignored; the rows of read-only and dialog editors take no text.
    if (kind == TPropertyEditorKind::ColCount || kind == TPropertyEditorKind::LogicalName ||
        kind == TPropertyEditorKind::MasterFields || kind == TPropertyEditorKind::ReportDesign ||
        kind == TPropertyEditorKind::MenuItems || kind == TPropertyEditorKind::SeriesList) {
        Refresh();
        return;
    }
    // Has to be read before the change, so that the step after it can tell whether the design was
    // already modified.
    const bool wasModified = designer_.Modified();
    if (kind == TPropertyEditorKind::ActivePage) {
        TDesignObject* book = designer_.Selection().front();
        TDesignObject* page = nullptr;
        // Pages are matched by caption, or by name where no caption is stored. If several share
        // the text, the last one is taken.
        for (TDesignObject* p : designer_.Pages(book)) {
            const TDesignValue* caption = p->Value("Caption");
            if ((caption ? caption->Text : p->Name()) == text)
                page = p;
        }
        if (!page)
            throw invalid();
        designer_.SetActivePage(book, page);
    } else if (SameText(path, "Name")) {
        // The designer renames one object at a time; for several selected objects the text is
        // ignored.
        if (designer_.Selection().size() == 1)
            designer_.Rename(designer_.Selection().front(), text);
    } else if (EndsWith(path, "Font.Size")) {
        const auto size = ServerTextToInteger(Trim(text));
        if (!size)
            throw invalid();
        const TDesignValue* ppi = designer_.Root()->Value("PixelsPerInch");
        // The size is never stored as such. Cutting the four letters of "Size" turns
        // "TitleFont.Size" into "TitleFont.Height"; a typed 10 at 96 pixels per inch is stored as
        // -13.
        designer_.SetValue(path.substr(0, path.size() - 4) + "Height",
                           TDesignValue::FromInteger(FontHeightFromSize(*size, ppi ? ppi->Integer : 96)));
    } else if (!item.SetElement.empty()) {
        const bool on = SameText(text, "True");
        if (!on && !SameText(text, "False"))
            throw invalid();
        // Each selected object keeps its other elements.
        std::vector<std::string> elements;
        if (const TDesignValue* cur = designer_.Selection().front()->Value(path))
            elements = cur->Set;
        // Removed first in either case, so switching on an element that is already present does
        // not list it twice.
        std::erase_if(elements, [&](const std::string& e) { return SameText(e, item.SetElement); });
        if (on)
            elements.push_back(item.SetElement);
        // Stored in the type's order.
        if (const TTypeInfo* set = meta.FindType(item.Info.TypeKey))
            if (const TTypeInfo* element = meta.FindType(set->BaseType)) {
                // Walking the enumeration gives the type's order and spelling: switching on fsBold
                // beside fsItalic stores fsBold first.
                std::vector<std::string> ordered;
                for (const std::string& e : element->EnumNames)
                    if (std::any_of(elements.begin(), elements.end(),
                                    [&](const std::string& x) { return SameText(x, e); }))
                        ordered.push_back(e);
                elements = ordered;
            }
        designer_.SetValue(path, TDesignValue::FromSet(elements));
    } else {
        switch (item.Info.Kind) {
        case TTypeKind::tkMethod:
            designer_.BindEvent(path, std::string(Trim(text)));
            break;
        case TTypeKind::tkInteger:
        case TTypeKind::tkInt64: {
            // Named values such as clRed are tried before numbers, then "$" with hex digits, then
            // decimal. Short cuts have their own notation and skip all of these.
            const std::string t(Trim(text));
            std::optional<std::int64_t> n;
            if (item.Info.TypeName == "TShortCut")
                n = TextToShortCut(t);
            else if (auto ident = meta.IdentToInt(item.Info.TypeKey, t))
                n = ident;
            else if (!t.empty() && t[0] == '$')
                n = HexNumber(t.substr(1));
            else
                n = ServerTextToInteger(t);
            // Tests whether a number was found, not its value, so 0 is accepted.
            if (!n)
                throw invalid();
            v = TDesignValue::FromInteger(*n);
            designer_.SetValue(path, v);
            break;
        }
        case TTypeKind::tkFloat: {
            auto f = ServerTextToFloat(Trim(text));
            if (!f)
                throw invalid();
            designer_.SetValue(path, TDesignValue::FromFloat(*f));
            break;
        }
        case TTypeKind::tkEnumeration: {
            const TTypeInfo* t = meta.FindType(item.Info.TypeKey);
            const std::string ident(Trim(text));
            // Only names the enumeration knows are accepted, without regard to case.
            if (!t || std::none_of(t->EnumNames.begin(), t->EnumNames.end(),
                                   [&](const std::string& e) { return SameText(e, ident); }))
                throw invalid();
            designer_.SetValue(path, TDesignValue::FromIdent(ident));
            break;
        }
        case TTypeKind::tkClass: {
            const std::string name(Trim(text));
            // An empty name removes the stored value instead of storing an empty reference.
            if (name.empty()) {
                designer_.ClearValue(path);
                break;
            }
            const TDesignObject* target = designer_.FindObject(name);
            // The object must exist and be of the property's class or descend from it. Its own
            // spelling of the name is stored, not the typed one.
            if (!target || !meta.InheritsFrom(target->ClassName(), item.Info.TypeKey))
                throw invalid();
            designer_.SetValue(path, TDesignValue::FromReference(target->Name()));
            break;
        }
        default:
            // Strings are stored untrimmed, since leading and trailing spaces can be part of the
            // text. Other kinds that end up here, such as a whole set, cannot be typed.
            if (!IsStringKind(item.Info.Kind))
                throw invalid();
            designer_.SetValue(path, TDesignValue::FromString(text));
        }
    }
    // Some properties are reported as not counting as a change of the design. The modified mark is
    // then taken back, but only if it was not there before this edit.
    if (!ObjectInspectorChangedPropValue(path, text) && !wasModified)
        designer_.ClearModified();
    if (OnChangedPropValue)
        OnChangedPropValue(path, text);
    // The whole tree is announced, since one change can show in several rows: a font's height also
    // alters its size.
    Refresh();
}

// Looks up the registered editor by the class of the first selected object; without a selection
// there is none.
TPropertyEditorKind TInspectorModel::EditorKind(const QModelIndex& index) const {
    if (!index.isValid() || designer_.Selection().empty())
        return TPropertyEditorKind::None;
    const TItem& item = *ItemOf(index);
    // The editors are registered for top-level properties.
    if (item.Path.find('.') != std::string::npos)
        return TPropertyEditorKind::None;
    return TPropertyEditors::Instance().Find(designer_.Metadata(), designer_.Selection().front()->ClassName(),
                                             item.Info);
}

// The picture's contents are kept under the path's ".Data" as binary design data made from the
// file's bytes. Empty input removes them.
void TInspectorModel::SetPicture(const QModelIndex& index, std::string_view fileBytes) {
    if (!index.isValid())
        return;
    const std::string path = Path(index) + ".Data";
    if (fileBytes.empty())
        designer_.ClearValue(path);
    else
        designer_.SetValue(path, TDesignValue::FromBinary(PictureDesignData(fileBytes)));
    Refresh();
}

// Searches depth first and ignores case, giving the index of the value column, or an invalid one
// if no row has the path. Element rows are passed over because they carry the path of their set.
QModelIndex TInspectorModel::FindPath(const std::string& path) const {
    std::function<QModelIndex(const QModelIndex&)> walk = [&](const QModelIndex& parent) -> QModelIndex {
        for (int i = 0; i < rowCount(parent); ++i) {
            QModelIndex ix = index(i, 1, parent);
            const TItem* item = ItemOf(ix);
            if (item->SetElement.empty() && SameText(item->Path, path))
                return ix;
            // Descends through column 0, because rowCount gives 0 for the value column.
            if (QModelIndex found = walk(index(i, 0, parent)); found.isValid())
                return found;
        }
        return {};
    };
    return walk(QModelIndex());
}

// Reads the lines of the first selected object only; without a stored list the result is empty.
std::vector<std::string> TInspectorModel::Lines(const QModelIndex& index) const {
    std::vector<std::string> out;
    if (designer_.Selection().empty())
        return out;
    const std::string path = Path(index) + ".Strings";
    if (const TDesignValue* v = designer_.Selection().front()->Value(path))
        for (const TDesignValue& line : v->List)
            out.push_back(line.Text);
    return out;
}

void TInspectorModel::SetLines(const QModelIndex& index, const std::vector<std::string>& lines) {
    const std::string path = Path(index) + ".Strings";
    // An empty list is stored as no value at all, which Lines also reads back as empty.
    if (lines.empty()) {
        designer_.ClearValue(path);
    } else {
        designer_.SetValue(path, TDesignValue::FromStrings(lines));
    }
    Refresh();
}

std::string TInspectorModel::CreateEventHandler(const QModelIndex& index) {
    // A handler is created for exactly one object. Otherwise, or for a row that is no event, the
    // empty name tells the caller that nothing was created.
    if (!index.isValid() || ItemOf(index)->Info.Kind != TTypeKind::tkMethod ||
        designer_.Selection().size() != 1)
        return {};
    std::string name = designer_.CreateEventHandler(designer_.Selection().front(), Path(index));
    Refresh();
    return name;
}

} // namespace fenrik
