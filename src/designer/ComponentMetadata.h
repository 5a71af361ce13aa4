#pragma once
// Published-property information of the component classes that designs stream: for each class its
// parent and the properties it publishes (kind, type, default, stored rule), the identifiers of
// enumerations and sets, the integer identifier maps (colours, cursors, character sets), the item
// classes of collections and the signatures of events.
//
// The tables are readable text compiled into the program (Metadata*.cpp), one declaration a line:
//
//   enum TAlign = alNone alTop alBottom alLeft alRight alClient
//   set TAnchors = of TAnchorKind
//   ints TColor = Integer: clBlack=$000000 clMaroon=$000080
//   alias TCaption = string
//   event TKeyEvent = (Sender: TObject; var Key: Word; Shift: TShiftState)
//   event THelpEvent = (Command: Word; Data: Longint; var CallHelp: Boolean): Boolean
//   class TListColumns: TCollection items TListColumn
//     Caption: string
//     Cursor: TCursor = crDefault
//     Hint: string stored IsHintStored
//     Left: Integer nodefault
//     Items: TMenuItem readonly
//     defined TextHeight: Integer
//
// A class lists the properties it publishes in declaration order. A property that an ancestor
// already publishes keeps the ancestor's place in the stream order and takes the new default and
// stored rule; new ones follow the ancestor's. "defined" properties are written by the class's own
// streaming code after all published ones. A type may be named with its unit ("ExtCtrls.TCanResizeEvent")
// where two units declare the same name.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "designer/DesignText.h"

namespace fenrik {

enum class TTypeKind {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkInt64,
};

enum class TParamFlag { pfNone, pfVar, pfConst, pfOut };

struct TParamInfo {
    std::string Name;
    std::string TypeName;
    TParamFlag Flag = TParamFlag::pfNone;
};

struct TTypeInfo {
    std::string Name; // as the class library spells it
    std::string Key;  // lookup key, with the unit where two units share the name
    TTypeKind Kind = TTypeKind::tkUnknown;
    std::string BaseType; // set element type, alias target, base of an identifier map
    bool IsAlias = false;
    std::vector<std::string> EnumNames;                          // enumeration identifiers, by ordinal
    std::vector<std::pair<std::string, std::int64_t>> IntIdents; // integer identifier map
    std::vector<TParamInfo> Params;                              // event parameters
    std::string ResultType;                                      // event result type; empty for a procedure
};

struct TPropInfo {
    std::string Name;
    std::string TypeName; // as the class library spells it
    std::string TypeKey;
    TTypeKind Kind = TTypeKind::tkUnknown;
    std::string Default; // empty: none
    bool NoDefault = false;
    std::string Stored; // empty: stored when not the default; "False", "True" or the deciding function
    bool ReadOnly = false;
    bool Defined = false; // written by the class's own streaming code
    std::string DeclaredIn;
};

struct TComponentClassInfo {
    std::string Name;
    std::string Parent;                // empty for TObject
    std::string ItemClass;             // collections: the class of their items
    std::string Source;                // the table it came from
    std::vector<TPropInfo> Properties; // its own declarations, in order
    // Itself, its parent and on up, as far as the tables go.
    std::vector<std::string> Ancestors;
};

class TComponentMetadata {
public:
    // The tables compiled into the program; raises std::logic_error on a table error.
    static const TComponentMetadata& Instance();
    // Reads tables; raises std::logic_error naming the table line on an error.
    void Load(const char* tableName, const char* text);

    const TComponentClassInfo* FindClass(const std::string& name) const;
    const TTypeInfo* FindType(const std::string& nameOrKey) const;
    TTypeKind KindOf(const std::string& typeKey) const;
    std::vector<const TComponentClassInfo*> Classes() const;
    std::vector<const TTypeInfo*> Types() const;

    bool InheritsFrom(const std::string& className, const std::string& ancestor) const;
    // Published properties in stream order (ancestors' first), then the defined ones.
    std::vector<TPropInfo> Properties(const std::string& className) const;
    const TPropInfo* FindProperty(const std::string& className, const std::string& name) const;
    // Follows a dotted path ("Font.Color") through class-typed properties.
    std::optional<TPropInfo> FindPropertyPath(const std::string& className, const std::string& path) const;
    std::vector<TPropInfo> Events(const std::string& className) const;
    // The item class of a collection property (DBGrid1.Columns), empty when not a collection.
    std::string CollectionItemClass(const std::string& className, const std::string& property) const;
    // The identifier of an integer value of a mapped type (clBtnFace) and back.
    std::optional<std::string> IntToIdent(const std::string& typeName, std::int64_t value) const;
    std::optional<std::int64_t> IdentToInt(const std::string& typeName, const std::string& ident) const;

    // For the design text reader: references and event handlers by their property's kind.
    TIdentClassifier Classifier() const;

private:
    std::map<std::string, TComponentClassInfo> FClasses;
    std::map<std::string, TTypeInfo> FTypes;           // by lower-case key
    std::map<std::string, std::string> FTypeAliasKeys; // lower-case name -> key, for unit-qualified types
    std::vector<std::string> FClassOrder;
};

// The tables.
extern const char* const kMetadataVclTypes;
extern const char* const kMetadataVclClasses;
extern const char* const kMetadataDataClasses;
extern const char* const kMetadataPacks;
extern const char* const kMetadataChart;
extern const char* const kMetadataPalette;

} // namespace fenrik
