/*
 * Builds and edits the in-memory tree of a design: tagged values, objects that own their children,
 * and the design that owns the root and checks names. Setters drop the stored source text of an
 * element only when its state really changes, so the writer regenerates just that element. There
 * is no name index: a lookup by object name walks the whole tree from the root. Naming rules are
 * enforced by AddObject and Rename before they touch the tree; TDesignObject::AddChild leaves them
 * to its caller.
 */
#include "designer/DesignModel.h"

#include "designer/Strings.h"
#include "platform/Errors.h"
#include "platform/Text.h"

#include <algorithm>
#include <functional>

namespace fenrik {

// ---- TDesignValue ----

TDesignValue TDesignValue::FromInteger(std::int64_t v) {
    TDesignValue r;
    r.Kind = TDesignValueKind::vkInteger;
    r.Integer = v;
    return r;
}

TDesignValue TDesignValue::FromFloat(double v, TFloatSuffix suffix) {
    TDesignValue r;
    r.Kind = TDesignValueKind::vkFloat;
    r.Float = v;
    r.Suffix = suffix;
    return r;
}

TDesignValue TDesignValue::FromString(std::string bytes) {
    TDesignValue r;
    r.Kind = TDesignValueKind::vkString;
    r.Text = std::move(bytes);
    return r;
}

TDesignValue TDesignValue::FromIdent(std::string ident) {
    TDesignValue r;
    r.Kind = TDesignValueKind::vkIdent;
    r.Text = std::move(ident);
    return r;
}

TDesignValue TDesignValue::FromBoolean(bool v) {
    return FromIdent(v ? "True" : "False");
}

TDesignValue TDesignValue::FromReference(std::string name) {
    // The kind matters beyond writing: Rename rewrites vkReference values and leaves plain
    // identifiers with the same text alone.
    TDesignValue r = FromIdent(std::move(name));
    r.Kind = TDesignValueKind::vkReference;
    return r;
}

TDesignValue TDesignValue::FromMethod(std::string name) {
    TDesignValue r = FromIdent(std::move(name));
    r.Kind = TDesignValueKind::vkMethod;
    return r;
}

TDesignValue TDesignValue::FromSet(std::vector<std::string> elements) {
    TDesignValue r;
    r.Kind = TDesignValueKind::vkSet;
    r.Set = std::move(elements);
    return r;
}

TDesignValue TDesignValue::FromStrings(const std::vector<std::string>& lines) {
    TDesignValue r;
    r.Kind = TDesignValueKind::vkList;
    for (const auto& line : lines)
        r.List.push_back(FromString(line));
    return r;
}

TDesignValue TDesignValue::FromBinary(std::string bytes) {
    TDesignValue r;
    r.Kind = TDesignValueKind::vkBinary;
    r.Text = std::move(bytes);
    return r;
}

TDesignValue TDesignValue::FromCollection(std::vector<TDesignCollectionItem> items) {
    TDesignValue r;
    r.Kind = TDesignValueKind::vkCollection;
    r.Items = std::move(items);
    return r;
}

bool TDesignValue::IsIdentLike() const {
    return Kind == TDesignValueKind::vkIdent || Kind == TDesignValueKind::vkReference ||
           Kind == TDesignValueKind::vkMethod;
}

// SetValueAt relies on this to decide whether the source text may stay. Different kinds are
// unequal even for the same number, so integer 1 differs from float 1.0.
bool TDesignValue::operator==(const TDesignValue& o) const {
    if (Kind != o.Kind)
        return false;
    switch (Kind) {
    case TDesignValueKind::vkInteger:
        return Integer == o.Integer;
    case TDesignValueKind::vkFloat:
        // The suffix counts because the same number with another suffix is stored as another
        // floating-point type.
        return Float == o.Float && Suffix == o.Suffix;
    case TDesignValueKind::vkSet:
        // Element order matters: [akLeft, akTop] and [akTop, akLeft] are unequal, and replacing
        // one by the other drops the text.
        return Set == o.Set;
    case TDesignValueKind::vkList:
        return List == o.List;
    case TDesignValueKind::vkCollection:
        if (Items.size() != o.Items.size())
            return false;
        for (std::size_t i = 0; i < Items.size(); ++i) {
            const auto& a = Items[i];
            const auto& b = o.Items[i];
            // Items are matched by position, and an item without an index equals only another
            // without one. Property names must match exactly here, unlike in FindProperty.
            if (a.Index != b.Index || a.Properties.size() != b.Properties.size())
                return false;
            for (std::size_t j = 0; j < a.Properties.size(); ++j)
                if (a.Properties[j].Name != b.Properties[j].Name ||
                    !(a.Properties[j].Value == b.Properties[j].Value))
                    return false;
        }
        return true;
    // Strings, identifiers, references, method names and binary data all keep their content in
    // Text.
    default:
        return Text == o.Text;
    }
}

// ---- TDesignObject ----

TDesignObject::TDesignObject(std::string className, std::string name)
    : FClassName(std::move(className)), FName(std::move(name)) {}

// Climbs to the top of the tree rather than stopping at the parent: for a button on a panel on a
// form, it gives the form. An object without a parent gets null.
TDesignObject* TDesignObject::Owner() const {
    if (!FParent)
        return nullptr;
    TDesignObject* o = FParent;
    while (o->FParent)
        o = o->FParent;
    return o;
}

void TDesignObject::SetKind(TDesignObjectKind kind) {
    // The header text contains the object line, which spells the kind, so it is stale after a
    // change; setting the same kind again keeps it.
    if (kind != FKind)
        FRaw.Header.clear();
    FKind = kind;
}

void TDesignObject::SetChildPos(std::optional<std::int64_t> pos) {
    if (pos != FChildPos)
        FRaw.Header.clear();
    FChildPos = pos;
}

// The result points into the property vector, so inserting or removing a property invalidates it.
const TDesignProperty* TDesignObject::FindProperty(const std::string& name) const {
    for (const auto& p : FProperties)
        if (SameText(p.Name, name))
            return &p;
    return nullptr;
}

const TDesignValue* TDesignObject::Value(const std::string& name) const {
    const TDesignProperty* p = FindProperty(name);
    return p ? &p->Value : nullptr;
}

void TDesignObject::SetValue(const std::string& name, TDesignValue value) {
    SetValueAt(FProperties.size(), name, std::move(value));
}

void TDesignObject::SetValueAt(std::size_t index, const std::string& name, TDesignValue value) {
    for (auto& p : FProperties) {
        if (SameText(p.Name, name)) {
            // An equal value leaves the source text in place, which keeps the property byte for
            // byte. A changed one keeps its position and the spelling of its name; index is
            // ignored for both.
            if (!(p.Value == value)) {
                p.Value = std::move(value);
                p.Raw.clear();
                p.RawDepth = -1;
            }
            return;
        }
    }
    TDesignProperty p;
    p.Name = name;
    p.Value = std::move(value);
    // The index is clamped: with 3 properties, index 10 appends at position 3.
    FProperties.insert(FProperties.begin() + std::min(index, FProperties.size()), std::move(p));
}

bool TDesignObject::RemoveProperty(const std::string& name) {
    auto it = std::find_if(FProperties.begin(), FProperties.end(),
                           [&](const TDesignProperty& p) { return SameText(p.Name, name); });
    if (it == FProperties.end())
        return false;
    FProperties.erase(it);
    return true;
}

TDesignObject* TDesignObject::AddChild(std::unique_ptr<TDesignObject> child, std::size_t index) {
    child->FParent = this;
    // The plain pointer is taken before the move empties child. It stays valid when the vector
    // grows, since only the owning pointers move, not the objects.
    TDesignObject* raw = child.get();
    FChildren.insert(FChildren.begin() + std::min(index, FChildren.size()), std::move(child));
    return raw;
}

std::unique_ptr<TDesignObject> TDesignObject::TakeChild(TDesignObject* child) {
    for (auto it = FChildren.begin(); it != FChildren.end(); ++it) {
        if (it->get() == child) {
            // Ownership is moved out before the erase, which would otherwise destroy the object.
            // Only direct children are searched; for others the result is null.
            std::unique_ptr<TDesignObject> r = std::move(*it);
            FChildren.erase(it);
            r->FParent = nullptr;
            return r;
        }
    }
    return nullptr;
}

int TDesignObject::Depth() const {
    int d = 0;
    for (const TDesignObject* o = FParent; o; o = o->FParent)
        ++d;
    return d;
}

// ---- TDesign ----

TDesign::TDesign()
    : FRoot(std::make_unique<TDesignObject>(text::kDesignRootClass, text::kDesignRootName)),
      FLineBreak(text::kDefaultLineBreak) {}

TDesign::TDesign(std::unique_ptr<TDesignObject> root)
    : FRoot(std::move(root)), FLineBreak(text::kDefaultLineBreak) {}

std::unique_ptr<TDesign> TDesign::NewSurfaceDesign() {
    auto design = std::make_unique<TDesign>();
    // Properties are appended in call order, which becomes their stored order. Dotted names such
    // as Font.Color are flat entries, not nested objects.
    TDesignObject* root = design->Root();
    root->SetValue("Left", TDesignValue::FromInteger(262));
    root->SetValue("Top", TDesignValue::FromInteger(296));
    root->SetValue("Width", TDesignValue::FromInteger(327));
    root->SetValue("Height", TDesignValue::FromInteger(302));
    root->SetValue("Caption", TDesignValue::FromString(text::kDesignRootName));
    root->SetValue("Color", TDesignValue::FromIdent("clBtnFace"));
    root->SetValue("Font.Charset", TDesignValue::FromIdent("DEFAULT_CHARSET"));
    root->SetValue("Font.Color", TDesignValue::FromIdent("clWindowText"));
    root->SetValue("Font.Height", TDesignValue::FromInteger(-11));
    root->SetValue("Font.Name", TDesignValue::FromString("MS Sans Serif"));
    root->SetValue("Font.Style", TDesignValue::FromSet({}));
    root->SetValue("OldCreateOrder", TDesignValue::FromBoolean(false));
    root->SetValue("PixelsPerInch", TDesignValue::FromInteger(96));
    root->SetValue("TextHeight", TDesignValue::FromInteger(13));
    return design;
}

std::vector<TDesignObject*> TDesign::Objects() const {
    std::vector<TDesignObject*> out;
    // Visits a parent before its children, giving text order. The result is a snapshot that later
    // additions and removals don't update.
    std::function<void(TDesignObject*)> walk = [&](TDesignObject* o) {
        out.push_back(o);
        for (std::size_t i = 0; i < o->ChildCount(); ++i)
            walk(o->Child(i));
    };
    if (FRoot)
        walk(FRoot.get());
    return out;
}

TDesignObject* TDesign::Find(const std::string& name) const {
    // Unnamed objects are allowed, so an empty name must not match the first of them.
    if (name.empty())
        return nullptr;
    for (TDesignObject* o : Objects())
        if (SameText(o->Name(), name))
            return o;
    return nullptr;
}

bool TDesign::IsValidName(const std::string& name) {
    if (name.empty())
        return false;
    auto alpha = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!alpha(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(), [&](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return alpha(c) || (c >= '0' && c <= '9');
    });
}

bool TDesign::IsNameFree(const std::string& name, const TDesignObject* except) const {
    TDesignObject* o = Find(name);
    // The exception lets Rename change only the case of a name, such as button1 to Button1, where
    // Find returns the object itself.
    return !o || o == except;
}

std::string TDesign::UniqueName(const std::string& className) const {
    std::string base = className.size() > 1 ? className.substr(1) : className;
    // Dropping the first letter can leave an invalid identifier: T3DView gives 3DView, which
    // starts with a digit, so the result is Component1.
    if (!IsValidName(base))
        base = "Component";
    // Gaps are filled: with Button1 and Button3 present, the result is Button2.
    for (int i = 1;; ++i) {
        std::string candidate = base + std::to_string(i);
        if (!Find(candidate))
            return candidate;
    }
}

TDesignObject* TDesign::AddObject(TDesignObject* parent, const std::string& className,
                                  const std::string& name, std::size_t index) {
    if (!name.empty()) {
        if (!IsValidName(name))
            throw ETarvelUserError(Format(text::kInvalidName, {name}));
        if (!IsNameFree(name))
            throw ETarvelUserError(Format(text::kDuplicateName, {name}));
    }
    return parent->AddChild(std::make_unique<TDesignObject>(className, name), index);
}

void TDesign::RemoveObject(TDesignObject* object) {
    if (!object || !object->Parent())
        return;
    // The returned owner is discarded at once, which destroys the object with all its descendants;
    // pointers to them become invalid. The root has no parent and is never removed here.
    object->Parent()->TakeChild(object);
}

namespace {

// Recurses into collection items and reports whether anything changed, so that the enclosing
// property can drop its text too.
bool RenameReferences(std::vector<TDesignProperty>& props, const std::string& oldName,
                      const std::string& newName) {
    bool any = false;
    for (auto& p : props) {
        bool changed = false;
        if (p.Value.Kind == TDesignValueKind::vkReference && SameText(p.Value.Text, oldName)) {
            p.Value.Text = newName;
            changed = true;
        }
        if (p.Value.Kind == TDesignValueKind::vkCollection)
            for (auto& item : p.Value.Items)
                if (RenameReferences(item.Properties, oldName, newName))
                    changed = true;
        // A collection property's text spans all its items, so a reference changed deep inside
        // makes the outer text stale as well.
        if (changed) {
            p.Raw.clear();
            p.RawDepth = -1;
            any = true;
        }
    }
    return any;
}

} // namespace

void TDesign::Rename(TDesignObject* object, const std::string& newName) {
    if (object->FName == newName)
        return;
    if (!IsValidName(newName))
        throw ETarvelUserError(Format(text::kInvalidName, {newName}));
    if (!IsNameFree(newName, object))
        throw ETarvelUserError(Format(text::kDuplicateName, {newName}));
    // A copy is needed, as the next line overwrites the name that the references are searched for.
    const std::string oldName = object->FName;
    object->FName = newName;
    object->FRaw.Header.clear();
    // An object that had no name can't have been referred to by one.
    if (oldName.empty())
        return;
    for (TDesignObject* o : Objects())
        RenameReferences(o->FProperties, oldName, newName);
}

} // namespace fenrik
