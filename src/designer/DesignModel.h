#pragma once
// The model of one design: the objects of a designed form with their class names, names, owner,
// parent, children and published property values in the order they are stored.
//
// Every element keeps the exact text it was read from, so an untouched design is written back
// byte for byte; changing an element drops its text and the writer produces the class library's
// canonical form for that element alone.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fenrik {

enum class TDesignValueKind {
    vkInteger,
    vkFloat,
    vkString,
    vkIdent,     // an enumeration value, True/False, nil, or an identifier of unknown meaning
    vkReference, // a component named by the value (a published class property)
    vkMethod,    // an event handler's method name
    vkSet,
    vkList,       // "( ... )": string lists and other defined lists
    vkCollection, // "< item ... end >"
    vkBinary,     // "{ hex }"
};

// The suffix that tells the class library which floating-point type a value was stored as.
enum class TFloatSuffix { fsExtended, fsSingle, fsCurrency, fsDate };

struct TDesignProperty;

// One "item" of a collection value.
struct TDesignCollectionItem {
    std::optional<std::int64_t> Index; // "item [n]"
    std::vector<TDesignProperty> Properties;
};

struct TDesignValue {
    TDesignValueKind Kind = TDesignValueKind::vkIdent;
    std::int64_t Integer = 0;
    double Float = 0; // the number as the text writes it, whatever its suffix
    TFloatSuffix Suffix = TFloatSuffix::fsExtended;
    std::string Text;               // string bytes, identifier, reference, method name, binary bytes
    std::vector<std::string> Set;   // set elements
    std::vector<TDesignValue> List; // list items
    std::vector<TDesignCollectionItem> Items;

    static TDesignValue FromInteger(std::int64_t v);
    static TDesignValue FromFloat(double v, TFloatSuffix suffix = TFloatSuffix::fsExtended);
    static TDesignValue FromString(std::string bytes);
    static TDesignValue FromIdent(std::string ident);
    static TDesignValue FromBoolean(bool v);
    static TDesignValue FromReference(std::string name);
    static TDesignValue FromMethod(std::string name);
    static TDesignValue FromSet(std::vector<std::string> elements);
    static TDesignValue FromStrings(const std::vector<std::string>& lines);
    static TDesignValue FromBinary(std::string bytes);
    static TDesignValue FromCollection(std::vector<TDesignCollectionItem> items);

    // The value's identifier text for kinds that are written as one (ident, reference, method).
    bool IsIdentLike() const;
    bool operator==(const TDesignValue& other) const;
};

// One "Name = Value" line (Name may be a dotted path into a nested persistent, "Font.Color").
struct TDesignProperty {
    std::string Name;
    TDesignValue Value;

    // Text this property was read from: everything after the previous element up to and including
    // the line break after its value. Empty for a new or changed property.
    std::string Raw;
    int RawDepth = -1;
    // The line of the text its name stands on, from 1; 0 for a property not read from text.
    int Line = 0;
};

enum class TDesignObjectKind { okObject, okInherited, okInline };

class TDesign;

class TDesignObject {
public:
    TDesignObject(std::string className, std::string name);
    TDesignObject(const TDesignObject&) = delete;
    TDesignObject& operator=(const TDesignObject&) = delete;

    const std::string& ClassName() const { return FClassName; }
    const std::string& Name() const { return FName; }
    TDesignObject* Parent() const { return FParent; }
    // The root object owns every other object of its design; the root has no owner.
    TDesignObject* Owner() const;
    TDesignObjectKind Kind() const { return FKind; }
    void SetKind(TDesignObjectKind kind);
    const std::optional<std::int64_t>& ChildPos() const { return FChildPos; }
    void SetChildPos(std::optional<std::int64_t> pos);

    // Properties, in the order they are stored.
    const std::vector<TDesignProperty>& Properties() const { return FProperties; }
    const TDesignProperty* FindProperty(const std::string& name) const;
    const TDesignValue* Value(const std::string& name) const;
    // Replaces the value of an existing property in place, or appends a new one.
    void SetValue(const std::string& name, TDesignValue value);
    // Inserts a new property at a position (used to keep stream order); replaces one that exists.
    void SetValueAt(std::size_t index, const std::string& name, TDesignValue value);
    bool RemoveProperty(const std::string& name);
    // Direct access for readers that build the object; changes made here keep the read-back text.
    std::vector<TDesignProperty>& MutableProperties() { return FProperties; }

    // Children, in the order they are stored (creation order).
    std::size_t ChildCount() const { return FChildren.size(); }
    TDesignObject* Child(std::size_t i) const { return FChildren[i].get(); }
    TDesignObject* AddChild(std::unique_ptr<TDesignObject> child, std::size_t index = SIZE_MAX);
    std::unique_ptr<TDesignObject> TakeChild(TDesignObject* child);
    int Depth() const;

    // Read-back text, for the writer.
    struct TRaw {
        std::string Header; // up to and including the "object" line's break
        std::string End;    // the "end" line
        int Depth = -1;
        int Line = 0; // the line of the "object" line, from 1
    };
    const TRaw& Raw() const { return FRaw; }
    TRaw& MutableRaw() { return FRaw; }
    void DropHeaderRaw() { FRaw.Header.clear(); }

private:
    friend class TDesign;

    std::string FClassName;
    std::string FName;
    TDesignObjectKind FKind = TDesignObjectKind::okObject;
    std::optional<std::int64_t> FChildPos;
    TDesignObject* FParent = nullptr;
    std::vector<TDesignProperty> FProperties;
    std::vector<std::unique_ptr<TDesignObject>> FChildren;
    TRaw FRaw;
};

// A whole design: one root object and the text that followed it.
class TDesign {
public:
    // An empty design: the root object DesignForm of class TDesignForm, without properties.
    TDesign();
    explicit TDesign(std::unique_ptr<TDesignObject> root);
    // The design of a fresh design surface: the root with the surface's stored defaults.
    static std::unique_ptr<TDesign> NewSurfaceDesign();

    TDesignObject* Root() const { return FRoot.get(); }
    // Line break of the canonical form; a read design keeps the one of its first line.
    const std::string& LineBreak() const { return FLineBreak; }
    void SetLineBreak(std::string lineBreak) { FLineBreak = std::move(lineBreak); }
    const std::string& Trailer() const { return FTrailer; }
    void SetTrailer(std::string trailer) { FTrailer = std::move(trailer); }

    // Finds an object by name, without regard to case; the root is found too.
    TDesignObject* Find(const std::string& name) const;
    // Every object in text order, the root first.
    std::vector<TDesignObject*> Objects() const;

    // Component names: identifiers, unique in the design without regard to case.
    static bool IsValidName(const std::string& name);
    bool IsNameFree(const std::string& name, const TDesignObject* except = nullptr) const;
    // The class library's rule: the class name without its first letter, and the smallest number
    // from 1 that makes it unique (CButton gives Button1, Button2, ...).
    std::string UniqueName(const std::string& className) const;

    // Adds a new object under a parent; an empty name is allowed (unnamed objects), otherwise it must
    // be valid and free. Raises ETarvelUserError.
    TDesignObject* AddObject(TDesignObject* parent, const std::string& className, const std::string& name,
                             std::size_t index = SIZE_MAX);
    void RemoveObject(TDesignObject* object);
    // Renames an object and every reference to it in the design. Raises ETarvelUserError on an
    // invalid or taken name; the design is then unchanged.
    void Rename(TDesignObject* object, const std::string& newName);

private:
    std::unique_ptr<TDesignObject> FRoot;
    std::string FLineBreak;
    std::string FTrailer;
};

} // namespace fenrik
