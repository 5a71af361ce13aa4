/*
 * Decides in what form a published property value enters a design and whether it is written there.
 * SetPublishedValue first normalises the value, then compares it with the property's default, and
 * then removes, replaces or inserts it. That order matters: the comparison and the stored text
 * both work on the normalised value. The metadata answers the questions about types, defaults and
 * stream order; the design object alone is changed.
 */
#include "designer/DesignValues.h"

#include "platform/Text.h"
#include "platform/TextConvert.h"

#include <algorithm>
#include <set>

namespace fenrik {

namespace {

// The element identifiers of a set default such as "[akLeft, akTop]".
std::set<std::string> SetElements(const std::string& text) {
    // The brackets, commas and blanks end an element, so "[akLeft, akTop]" gives {"akleft",
    // "aktop"} and "[]" gives an empty set, which equals an empty value.
    std::set<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == '[' || c == ']' || c == ',' || c == ' ') {
            if (!cur.empty())
                out.insert(Lower(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        out.insert(Lower(cur));
    return out;
}

// The property's position in stream order, as a path of indexes ("Font.Color": Font's, then Color's).
std::vector<std::size_t> StreamIndex(const TComponentMetadata& metadata, const std::string& className,
                                     const std::string& path) {
    std::vector<std::size_t> index;
    std::string cls = className;
    std::size_t start = 0;
    while (true) {
        const auto dot = path.find('.', start);
        const std::string part =
            path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        const auto props = metadata.Properties(cls);
        auto it = std::find_if(props.begin(), props.end(),
                               [&](const TPropInfo& p) { return Lower(p.Name) == Lower(part); });
        // A part that is not a property of its class makes the path empty, which SetPublishedValue
        // takes as no known position.
        if (it == props.end())
            return {};
        index.push_back(static_cast<std::size_t>(it - props.begin()));
        if (dot == std::string::npos)
            return index;
        // The next part is looked up among the properties of this one's type.
        cls = it->TypeKey;
        start = dot + 1;
    }
}

} // namespace

TDesignValue NormalizeDesignValue(const TComponentMetadata& metadata, const std::string& className,
                                  const std::string& path, TDesignValue value) {
    auto prop = metadata.FindPropertyPath(className, path);
    if (!prop)
        return value;
    if (value.Kind == TDesignValueKind::vkInteger) {
        if (auto ident = metadata.IntToIdent(prop->TypeKey, value.Integer))
            return TDesignValue::FromIdent(*ident);
    } else if (value.Kind == TDesignValueKind::vkIdent && prop->Kind == TTypeKind::tkEnumeration) {
        // A name the type does not list keeps the spelling it came with.
        if (const TTypeInfo* t = metadata.FindType(prop->TypeKey))
            for (const auto& name : t->EnumNames)
                if (Lower(name) == Lower(value.Text))
                    value.Text = name;
    }
    return value;
}

bool IsDesignValueStored(const TComponentMetadata& metadata, const std::string& className,
                         const std::string& path, const TDesignValue& value) {
    auto prop = metadata.FindPropertyPath(className, path);
    if (!prop)
        return true;
    if (prop->Stored == "False")
        return false;
    if (!prop->Stored.empty() && prop->Stored != "True")
        return true; // decided by the class at run time
    if (prop->NoDefault || prop->Default.empty())
        return true;
    const std::string& d = prop->Default;
    switch (value.Kind) {
    case TDesignValueKind::vkInteger: {
        // The default may be an identifier or a number in text; one that is neither counts as
        // different, so the value is written.
        if (auto mapped = metadata.IdentToInt(prop->TypeKey, d))
            return value.Integer != *mapped;
        const auto number = ServerTextToInteger(d);
        return !number || value.Integer != *number;
    }
    case TDesignValueKind::vkIdent:
        // Two identifiers of one number are equal here; where either has no number, the texts are
        // compared without case.
        if (auto mapped = metadata.IdentToInt(prop->TypeKey, value.Text))
            if (auto def = metadata.IdentToInt(prop->TypeKey, d))
                return *mapped != *def;
        return Lower(value.Text) != Lower(d);
    case TDesignValueKind::vkSet: {
        std::set<std::string> v;
        for (const auto& e : value.Set)
            v.insert(Lower(e));
        return v != SetElements(d);
    }
    // Values of other kinds are written even when they equal the default.
    default:
        return true;
    }
}

void SetPublishedValue(const TComponentMetadata& metadata, TDesignObject& object, const std::string& path,
                       TDesignValue value) {
    value = NormalizeDesignValue(metadata, object.ClassName(), path, std::move(value));
    if (!IsDesignValueStored(metadata, object.ClassName(), path, value)) {
        object.RemoveProperty(path);
        return;
    }
    if (object.FindProperty(path)) {
        object.SetValue(path, std::move(value));
        return;
    }
    const auto mine = StreamIndex(metadata, object.ClassName(), path);
    std::size_t at = object.Properties().size();
    if (!mine.empty()) {
        for (std::size_t i = 0; i < object.Properties().size(); ++i) {
            const auto other = StreamIndex(metadata, object.ClassName(), object.Properties()[i].Name);
            // Paths compare index by index and a shorter one goes first: {3} < {3, 1} < {4}.
            // Neighbours without a known position are passed over, and a new property without one
            // goes to the end.
            if (!other.empty() && mine < other) {
                at = i;
                break;
            }
        }
    }
    object.SetValueAt(at, path, std::move(value));
}

} // namespace fenrik
