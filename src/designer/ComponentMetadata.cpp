/*
 * Parses text tables that declare classes, properties and types, and answers questions about them.
 * Load fills maps keyed by lower-case name; Instance runs it over the tables once and hands out
 * the result as const. Property queries climb the Parent links, while InheritsFrom reads the
 * ancestor lines that Load computes at its end. Load leaves a property's Kind unfilled, since its
 * type may be declared further on, and the queries that return property copies work it out.
 */
#include "designer/ComponentMetadata.h"

#include "platform/Text.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <stdexcept>

namespace fenrik {

namespace {

std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// Takes what follows the last dot, so "Menus.TShortCut" gives "TShortCut"; a key without a dot
// comes back whole.
std::string Unqualified(const std::string& key) {
    const auto dot = key.rfind('.');
    return dot == std::string::npos ? key : key.substr(dot + 1);
}

struct TBuiltin {
    const char* Name;
    TTypeKind Kind;
};

// These names enter FTypes before any table is read, so a table that declares one of them again is
// refused as a duplicate.
constexpr TBuiltin kBuiltins[] = {
    {"Integer", TTypeKind::tkInteger},
    {"Cardinal", TTypeKind::tkInteger},
    {"Longint", TTypeKind::tkInteger},
    {"LongWord", TTypeKind::tkInteger},
    {"SmallInt", TTypeKind::tkInteger},
    {"ShortInt", TTypeKind::tkInteger},
    {"Word", TTypeKind::tkInteger},
    {"Byte", TTypeKind::tkInteger},
    {"Int64", TTypeKind::tkInt64},
    {"Char", TTypeKind::tkChar},
    {"WideChar", TTypeKind::tkWChar},
    {"string", TTypeKind::tkLString},
    {"AnsiString", TTypeKind::tkLString},
    {"ShortString", TTypeKind::tkString},
    {"WideString", TTypeKind::tkWString},
    {"Single", TTypeKind::tkFloat},
    {"Double", TTypeKind::tkFloat},
    {"Extended", TTypeKind::tkFloat},
    {"Currency", TTypeKind::tkFloat},
    {"Real", TTypeKind::tkFloat},
    {"TDateTime", TTypeKind::tkFloat},
    {"TDate", TTypeKind::tkFloat},
    {"TTime", TTypeKind::tkFloat},
    {"Variant", TTypeKind::tkVariant},
    // Values that only a class's own streaming code writes: a string list and binary data.
    {"TStringsData", TTypeKind::tkUnknown},
    {"TBinaryData", TTypeKind::tkUnknown},
    // Records, pointers and class references that only appear as event parameters.
    {"TPoint", TTypeKind::tkUnknown},
    {"TRect", TTypeKind::tkUnknown},
    {"Pointer", TTypeKind::tkUnknown},
    {"HWND", TTypeKind::tkUnknown},
    {"TWMKey", TTypeKind::tkUnknown},
    {"TOFNotifyEx", TTypeKind::tkUnknown},
    {"TTreeNodeClass", TTypeKind::tkUnknown},
    {"TListItemClass", TTypeKind::tkUnknown},
    {"TStatusPanelClass", TTypeKind::tkUnknown},
};

} // namespace

// Reads one table line by line. An unindented line declares a class or a type, and an indented
// line adds a property to the class above it. Text after // and blank lines are skipped. A line
// that fails a check throws std::logic_error with the table name, line number and raw text, which
// ends the load.
void TComponentMetadata::Load(const char* tableName, const char* text) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    TComponentClassInfo* current = nullptr;
    // Captures by reference, so the message shows the line being read when it is called, not the
    // one at which the lambda was made.
    auto fail = [&](const std::string& why) {
        throw std::logic_error(std::string(tableName) + " line " + std::to_string(lineNo) + ": " + why +
                               ": " + raw);
    };
    // Registers a type under its lower-cased key, so two names that differ only in case collide.
    // Callers fill Key; the plain Name is derived here.
    auto addType = [&](TTypeInfo t) {
        t.Name = Unqualified(t.Key);
        const std::string k = Lower(t.Key);
        if (FTypes.count(k))
            fail("type declared twice");
        if (t.Key != t.Name) {
            // A unit-qualified type is found by its plain name only when no other unit declares it.
            const std::string plain = Lower(t.Name);
            // The first qualified type to claim a plain name keeps it; a later one is reached
            // through its full key.
            if (!FTypeAliasKeys.count(plain))
                FTypeAliasKeys[plain] = k;
        }
        FTypes.emplace(k, std::move(t));
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = raw;
        const auto comment = line.find("//");
        if (comment != std::string::npos)
            line.erase(comment);
        if (Trim(line).empty())
            continue;
        // Tested before the line is trimmed, since trimming removes the blank that marks a
        // property line.
        const bool indented = std::isspace(static_cast<unsigned char>(line[0]));
        line = Trim(line);
        if (indented) {
            if (!current)
                fail("property outside a class");
            TPropInfo p;
            std::string rest = line;
            // The prefix sets a property apart as one the class writes with its own streaming
            // code; Properties() collects these separately and places them after the published
            // ones.
            if (rest.rfind("defined ", 0) == 0) {
                p.Defined = true;
                rest = Trim(rest.substr(8));
            }
            const auto colon = rest.find(':');
            if (colon == std::string::npos)
                fail("property without a type");
            p.Name = Trim(rest.substr(0, colon));
            std::vector<std::string> w = Words(rest.substr(colon + 1));
            if (w.empty())
                fail("property without a type");
            p.TypeKey = w[0];
            p.TypeName = Unqualified(w[0]);
            // The words after the type are modifiers. One that takes a value consumes the next
            // word through ++i, so "= 5 stored False" sets Default to 5 and Stored to False. A
            // modifier whose value is absent falls through to the unknown-word failure.
            for (std::size_t i = 1; i < w.size(); ++i) {
                if (w[i] == "=" && i + 1 < w.size()) {
                    // Defaults may be sets with blanks: [akLeft, akTop].
                    std::string d = w[++i];
                    // Words() has split the set at its blanks, so the pieces are joined until one
                    // ends in a bracket: "[akLeft," and "akTop]" become "[akLeft, akTop]" again.
                    while (d.front() == '[' && d.back() != ']' && i + 1 < w.size())
                        d += " " + w[++i];
                    p.Default = d;
                } else if (w[i] == "nodefault") {
                    p.NoDefault = true;
                } else if (w[i] == "stored" && i + 1 < w.size()) {
                    p.Stored = w[++i];
                } else if (w[i] == "readonly") {
                    p.ReadOnly = true;
                } else {
                    fail("unknown word '" + w[i] + "'");
                }
            }
            p.DeclaredIn = current->Name;
            current->Properties.push_back(std::move(p));
            continue;
        }
        // Any unindented line ends the class above it, so an indented line after a type
        // declaration fails instead of joining an earlier class.
        current = nullptr;
        const auto sp = line.find(' ');
        const std::string word = line.substr(0, sp);
        const std::string rest =
            sp == std::string::npos ? std::string() : std::string(Trim(line.substr(sp + 1)));
        if (word == "class") {
            const auto colon = rest.find(':');
            TComponentClassInfo c;
            c.Source = tableName;
            if (colon == std::string::npos) {
                c.Name = Trim(rest);
            } else {
                c.Name = Trim(rest.substr(0, colon));
                std::vector<std::string> w = Words(rest.substr(colon + 1));
                if (w.empty())
                    fail("class without a parent");
                c.Parent = w[0];
                // Three words such as "TCollection items TParam" give the parent and the item
                // class; a parent alone leaves ItemClass empty, and other counts fail.
                if (w.size() == 3 && w[1] == "items")
                    c.ItemClass = w[2];
                else if (w.size() != 1)
                    fail("unexpected text after the parent");
            }
            if (FClasses.count(Lower(c.Name)))
                fail("class declared twice");
            // A class is registered as a type too, so KindOf gives tkClass for a property whose
            // type is that class.
            TTypeInfo t;
            t.Key = c.Name;
            t.Kind = TTypeKind::tkClass;
            addType(t);
            FClassOrder.push_back(Lower(c.Name));
            // Points at the stored entry, not at the local c that has been moved from, so the
            // property lines that follow land in the map.
            current = &FClasses.emplace(Lower(c.Name), std::move(c)).first->second;
            continue;
        }
        const auto eq = rest.find('=');
        if (eq == std::string::npos)
            fail("'=' expected");
        TTypeInfo t;
        t.Key = Trim(rest.substr(0, eq));
        const std::string def = std::string(Trim(rest.substr(eq + 1)));
        if (word == "enum") {
            t.Kind = TTypeKind::tkEnumeration;
            t.EnumNames = Words(def);
            if (t.EnumNames.empty())
                fail("enumeration without identifiers");
        } else if (word == "set") {
            t.Kind = TTypeKind::tkSet;
            std::vector<std::string> w = Words(def);
            if (w.size() != 2 || w[0] != "of")
                fail("'of' expected");
            t.BaseType = w[1];
        } else if (word == "alias") {
            t.IsAlias = true; // resolved on use
            t.BaseType = def;
        } else if (word == "ints") {
            const auto colon = def.find(':');
            if (colon == std::string::npos)
                fail("base type expected");
            t.BaseType = Trim(def.substr(0, colon));
            t.Kind = TTypeKind::tkInteger;
            for (const std::string& pair : Words(def.substr(colon + 1))) {
                const auto e = pair.find('=');
                if (e == std::string::npos)
                    fail("identifier=value expected");
                std::string v = pair.substr(e + 1);
                // The sign is taken off before the test for $, so "-$10" is read as hexadecimal 10
                // and stored as -16.
                bool neg = !v.empty() && v[0] == '-';
                if (neg)
                    v.erase(0, 1);
                std::int64_t n = 0;
                // std::stoll throws for text that does not start with a number and for one out of
                // range; catching it turns both into a failure that names the table line.
                try {
                    n = v.size() > 1 && v[0] == '$' ? std::stoll(v.substr(1), nullptr, 16) : std::stoll(v);
                } catch (const std::exception&) {
                    fail("bad number");
                }
                t.IntIdents.emplace_back(pair.substr(0, e), neg ? -n : n);
            }
        } else if (word == "event") {
            t.Kind = TTypeKind::tkMethod;
            const auto open = def.find('(');
            // Searches for the last parenthesis. What follows may only be a result type, so
            // "(Sender: TObject): Boolean" gives ResultType Boolean, and an empty rest leaves it
            // empty.
            const auto close = def.rfind(')');
            if (open != 0 || close == std::string::npos)
                fail("parameter list expected");
            const std::string after = std::string(Trim(def.substr(close + 1)));
            if (!after.empty()) {
                if (after[0] != ':')
                    fail("':' expected");
                t.ResultType = Trim(after.substr(1));
            }
            std::string params = def.substr(1, close - 1);
            std::istringstream ps(params);
            std::string group;
            while (std::getline(ps, group, ';')) {
                group = Trim(group);
                if (group.empty())
                    continue;
                TParamFlag flag = TParamFlag::pfNone;
                // Each prefix includes its blank, so a parameter whose name merely begins with
                // "var" or "out" keeps its full name and pfNone.
                for (auto [prefix, f] : {std::pair<const char*, TParamFlag>{"var ", TParamFlag::pfVar},
                                         {"const ", TParamFlag::pfConst},
                                         {"out ", TParamFlag::pfOut}}) {
                    if (group.rfind(prefix, 0) == 0) {
                        flag = f;
                        group = Trim(group.substr(std::string(prefix).size()));
                    }
                }
                // An untyped parameter ("const Buffer") has no type name.
                const auto colon = group.find(':');
                const std::string type =
                    colon == std::string::npos ? std::string() : std::string(Trim(group.substr(colon + 1)));
                // Names that share a type are split at commas, each with the same type and flag:
                // "var X, Y: Integer" gives two pfVar parameters. Without a colon the whole group
                // is taken as names.
                std::istringstream ns(group.substr(0, colon));
                std::string name;
                while (std::getline(ns, name, ','))
                    t.Params.push_back({std::string(Trim(name)), type, flag});
            }
        } else {
            fail("unknown declaration");
        }
        addType(std::move(t));
    }
    // Each class's line of ancestors, so a descent test is one look along it, not a walk of
    // lookups; a parent another table declares later joins the line when that table is read.
    for (auto& [key, c] : FClasses) {
        // Every load recomputes the lines of all classes, also those of earlier tables, so the old
        // line must go first or its names would be doubled.
        c.Ancestors.clear();
        // The line starts with the class itself, which is why InheritsFrom holds for a class and
        // its own name. The limit of 64 ends the walk even if parents form a circle.
        for (const TComponentClassInfo* a = &c; a && c.Ancestors.size() < 64;
             a = a->Parent.empty() ? nullptr : FindClass(a->Parent))
            c.Ancestors.push_back(a->Name);
    }
}

// The tables are parsed inside the initialiser of a local static, so this happens on the first
// call and later calls return the same object. If a table fails to parse, the exception reaches
// the caller and the next call tries again.
const TComponentMetadata& TComponentMetadata::Instance() {
    static const TComponentMetadata instance = [] {
        TComponentMetadata m;
        // Built-in names carry no unit prefix, so they go straight into FTypes and need no entry
        // in FTypeAliasKeys.
        for (const TBuiltin& b : kBuiltins) {
            TTypeInfo t;
            t.Key = t.Name = b.Name;
            t.Kind = b.Kind;
            m.FTypes.emplace(Lower(t.Key), t);
        }
        // Boolean is set up as an enumeration, so its values have the identifiers False and True
        // like those of any declared enumeration.
        TTypeInfo boolean;
        boolean.Key = boolean.Name = "Boolean";
        boolean.Kind = TTypeKind::tkEnumeration;
        boolean.EnumNames = {"False", "True"};
        m.FTypes.emplace("boolean", boolean);
        // The order of the tables decides the order of Classes() and which qualified type gets a
        // plain name. A parent may be declared in a later table, because the ancestor lines are
        // rebuilt after each one.
        m.Load("VclTypes", kMetadataVclTypes);
        m.Load("VclClasses", kMetadataVclClasses);
        m.Load("DataClasses", kMetadataDataClasses);
        m.Load("Packs", kMetadataPacks);
        m.Load("Chart", kMetadataChart);
        m.Load("Palette", kMetadataPalette);
        return m;
    }();
    return instance;
}

// Ignores case and gives null for an unknown name, which is also how the walks along Parent end
// when a parent is not declared.
const TComponentClassInfo* TComponentMetadata::FindClass(const std::string& name) const {
    auto it = FClasses.find(Lower(name));
    return it == FClasses.end() ? nullptr : &it->second;
}

// Tries the name as a full key first and only then as the plain name of a qualified type. An alias
// is followed to its target, so callers see the target's kind and identifiers; null means that the
// name or an alias target is unknown.
const TTypeInfo* TComponentMetadata::FindType(const std::string& nameOrKey) const {
    std::string k = Lower(nameOrKey);
    auto it = FTypes.find(k);
    if (it == FTypes.end()) {
        auto a = FTypeAliasKeys.find(k);
        if (a == FTypeAliasKeys.end())
            return nullptr;
        it = FTypes.find(a->second);
    }
    // Aliases stand for their target.
    for (int guard = 0; it != FTypes.end() && it->second.IsAlias && guard < 16; ++guard) {
        auto next = FTypes.find(Lower(it->second.BaseType));
        if (next == FTypes.end())
            return nullptr;
        it = next;
    }
    return it == FTypes.end() ? nullptr : &it->second;
}

// An undeclared type gives tkUnknown, the same answer as for built-ins listed with that kind, so
// the result does not tell the two apart.
TTypeKind TComponentMetadata::KindOf(const std::string& typeKey) const {
    const TTypeInfo* t = FindType(typeKey);
    return t ? t->Kind : TTypeKind::tkUnknown;
}

// Returns the classes in the order the tables declare them. The at() call finds every name,
// because Load adds to FClassOrder and FClasses together.
std::vector<const TComponentClassInfo*> TComponentMetadata::Classes() const {
    std::vector<const TComponentClassInfo*> out;
    for (const auto& k : FClassOrder)
        out.push_back(&FClasses.at(k));
    return out;
}

// Lists the entries as stored, so an alias appears under its own name and unresolved, unlike in
// FindType. Classes are included, since each is registered as a type.
std::vector<const TTypeInfo*> TComponentMetadata::Types() const {
    std::vector<const TTypeInfo*> out;
    for (const auto& [k, t] : FTypes)
        out.push_back(&t);
    return out;
}

// False for an unknown class. An ancestor that is named but not declared is not on the line, so a
// test against it fails as well.
bool TComponentMetadata::InheritsFrom(const std::string& className, const std::string& ancestor) const {
    const TComponentClassInfo* c = FindClass(className);
    return c && std::any_of(c->Ancestors.begin(), c->Ancestors.end(),
                            [&](const std::string& a) { return SameText(a, ancestor); });
}

// Merges the declarations of a class and its ancestors into one list of copies with Kind filled
// in. Published and defined properties are gathered apart, so that a defined one does not
// overwrite a published one of the same name before the rules at the end have compared them.
std::vector<TPropInfo> TComponentMetadata::Properties(const std::string& className) const {
    std::vector<const TComponentClassInfo*> chain;
    for (const TComponentClassInfo* c = FindClass(className); c && chain.size() < 64;
         c = c->Parent.empty() ? nullptr : FindClass(c->Parent))
        chain.push_back(c);
    std::vector<TPropInfo> published;
    std::vector<TPropInfo> defined;
    // Runs from the root ancestor down to the class, so a redeclaration replaces the inherited
    // entry but keeps its place in the list. If a parent declares A and B and the class redeclares
    // A, the result is still A, B.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const TPropInfo& p : (*it)->Properties) {
            auto& list = p.Defined ? defined : published;
            auto same = std::find_if(list.begin(), list.end(),
                                     [&](const TPropInfo& q) { return Lower(q.Name) == Lower(p.Name); });
            TPropInfo resolved = p;
            resolved.Kind = KindOf(p.TypeKey);
            if (same != list.end())
                *same = resolved;
            else
                list.push_back(resolved);
        }
    }
    // A control publishes Left and Top; the component's design position is not written for it.
    // A published property that is never stored but written by the class's own code (a form's
    // PixelsPerInch) takes the written place.
    for (const TPropInfo& d : defined) {
        auto same = std::find_if(published.begin(), published.end(),
                                 [&](const TPropInfo& q) { return Lower(q.Name) == Lower(d.Name); });
        if (same == published.end()) {
            published.push_back(d);
        } else if (same->Stored == "False") {
            // Copied before the erase, which destroys the entry and invalidates the iterator. The
            // copy keeps the published type and default and only gains the Defined mark and the
            // last place.
            TPropInfo moved = *same;
            moved.Defined = true;
            published.erase(same);
            published.push_back(moved);
        }
    }
    return published;
}

// Gives a pointer to the stored declaration, or null when neither the class nor an ancestor has
// the name. Callers that need Kind must resolve it from TypeKey, as FindPropertyPath does.
const TPropInfo* TComponentMetadata::FindProperty(const std::string& className,
                                                  const std::string& name) const {
    // The nearest declaration wins; the kind is filled by Properties(), so look there for copies.
    for (const TComponentClassInfo* c = FindClass(className); c;
         c = c->Parent.empty() ? nullptr : FindClass(c->Parent))
        for (const TPropInfo& p : c->Properties)
            if (Lower(p.Name) == Lower(name))
                return &p;
    return nullptr;
}

// Follows a dotted path one part at a time. For "Font.Color" it finds Font in the class, checks
// that its type is a class, and looks for Color there. An unknown part, a step into a type that is
// no class, or more than 16 parts gives nullopt.
std::optional<TPropInfo> TComponentMetadata::FindPropertyPath(const std::string& className,
                                                              const std::string& path) const {
    std::string cls = className;
    std::size_t start = 0;
    for (int guard = 0; guard < 16; ++guard) {
        const auto dot = path.find('.', start);
        const std::string part =
            path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        const TPropInfo* p = FindProperty(cls, part);
        if (!p)
            return std::nullopt;
        // Works on a copy, because the stored property is const and has no Kind filled in yet.
        TPropInfo r = *p;
        r.Kind = KindOf(p->TypeKey);
        if (dot == std::string::npos)
            return r;
        if (r.Kind != TTypeKind::tkClass)
            return std::nullopt;
        cls = p->TypeKey;
        start = dot + 1;
    }
    return std::nullopt;
}

// Can test Kind directly because Properties() has resolved it; the order of that list is kept.
std::vector<TPropInfo> TComponentMetadata::Events(const std::string& className) const {
    std::vector<TPropInfo> out;
    for (auto& p : Properties(className))
        if (p.Kind == TTypeKind::tkMethod)
            out.push_back(p);
    return out;
}

// Finds the collection's class through the property, then climbs from it to the nearest class
// declared with an item class, so a derived collection inherits its parent's. Empty when the
// property is unknown or is no collection.
std::string TComponentMetadata::CollectionItemClass(const std::string& className,
                                                    const std::string& property) const {
    auto p = FindPropertyPath(className, property);
    if (!p || p->Kind != TTypeKind::tkClass)
        return {};
    for (const TComponentClassInfo* c = FindClass(p->TypeKey); c;
         c = c->Parent.empty() ? nullptr : FindClass(c->Parent))
        if (!c->ItemClass.empty())
            return c->ItemClass;
    return {};
}

// Where two identifiers stand for the same value, the one declared first is returned. Nullopt
// covers both an unknown type and a value without a name, so the caller then has only the number.
std::optional<std::string> TComponentMetadata::IntToIdent(const std::string& typeName,
                                                          std::int64_t value) const {
    const TTypeInfo* t = FindType(typeName);
    if (!t)
        return std::nullopt;
    for (const auto& [name, v] : t->IntIdents)
        if (v == value)
            return name;
    return std::nullopt;
}

// Compares without regard to case, so an identifier is found however the design spells it; the
// name given back by IntToIdent keeps the table's spelling.
std::optional<std::int64_t> TComponentMetadata::IdentToInt(const std::string& typeName,
                                                           const std::string& ident) const {
    const TTypeInfo* t = FindType(typeName);
    if (!t)
        return std::nullopt;
    for (const auto& [name, v] : t->IntIdents)
        if (Lower(name) == Lower(ident))
            return v;
    return std::nullopt;
}

// Returns a function that decides what a bare identifier in a design means from the property it is
// assigned to. It captures this, so the metadata object must outlive the function.
TIdentClassifier TComponentMetadata::Classifier() const {
    return [this](const TIdentContext& c) {
        std::optional<TPropInfo> p;
        // Inside a collection item the property belongs to the item's class, not to the object's,
        // so that class is looked up first through the collection property.
        if (c.ItemOf.empty()) {
            p = FindPropertyPath(c.ObjectClass, c.Property);
        } else {
            const std::string item = CollectionItemClass(c.ObjectClass, c.ItemOf);
            if (!item.empty())
                p = FindPropertyPath(item, c.Property);
        }
        // A property the tables do not know falls back to a plain identifier, so a design with
        // unknown components can still be classified.
        if (!p)
            return TDesignValueKind::vkIdent;
        if (p->Kind == TTypeKind::tkMethod)
            return TDesignValueKind::vkMethod;
        // Only descendants of TComponent count as references to another component; a property of
        // another class type is treated as a plain identifier.
        if (p->Kind == TTypeKind::tkClass && InheritsFrom(p->TypeKey, "TComponent"))
            return TDesignValueKind::vkReference;
        return TDesignValueKind::vkIdent;
    };
}

} // namespace fenrik
