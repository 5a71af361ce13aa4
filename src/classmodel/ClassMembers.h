#pragma once
// The member records of a class model: properties, methods, queries, parameters, indices, foreign
// keys, SQL triggers, projections and UDL texts, with the small helpers that classify and copy
// them. Records are plain values; the class model keeps them in owned lists.

#include "classmodel/OwnedList.h"
#include "classmodel/Strings.h"
#include "platform/CodeLines.h"
#include "serverlink/TypeKind.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

// Lines of text, such as a method's code or a member's name=value parameter lines.
using TStringList = std::vector<std::string>;

// Collection kinds of a property, in the order the dictionary's texts are matched.
enum : std::uint8_t {
    ckArray = 0,
    ckBinaryStream = 1,
    ckCharacterStream = 2,
    ckList = 3,
    ckNone = 4,
};

struct TCacheUDLTextDefinition {
    TStringList Content;
    std::string Name;
    std::int32_t SequenceNumber = 0;
    std::int32_t TextType = 0;
    std::string ClassName;

    bool operator==(const TCacheUDLTextDefinition&) const = default;
};

struct TCacheProperty {
    std::uint8_t Collection = ckNone;
    std::string Name;
    std::uint8_t TypeKind = tkNone;
    std::string Cardinality;
    std::string Type;
    std::string ClassName;
    std::string InitialExpression;
    std::string Inverse;
    bool Private = false;
    bool Calculated = false;
    bool Required = false;
    bool Final = false;
    bool MultiDimensional = false;
    bool Transient = false;
    TStringList Parameters;
    std::string Description;
    bool Relationship = false;
    std::string SqlCollation;
    std::string SqlColumnNumber;
    std::string SqlComputeCode;
    std::string SqlComputeOnChange;
    bool SqlComputed = false;
    std::string SqlFieldName;
    std::string SqlListDelimiter;
    std::string SqlListType;
    bool NotInheritable = false;
    std::string ClientName;
    std::int32_t SequenceNumber = 0;
    TOwnedList<TCacheUDLTextDefinition> UDLTexts;
    bool ReadOnly = false;

    bool operator==(const TCacheProperty&) const = default;
};

struct TCacheMethod {
    std::string Name;
    bool HasReturnType = false;
    std::string Description;
    std::uint8_t ReturnKind = tkNone;
    std::string ReturnType;
    std::string ClassName;
    std::string FormalSpec;
    std::string CodeMode = text::kDefaultCodeMode;
    bool Private = false;
    bool Final = false;
    bool ClassMethodItem = false;
    bool ClientMethod = false;
    bool WebMethod = false;
    bool ClassMethod = false;
    bool SqlProc = false;
    TCodeLines Code;
    std::string GenerateAfter;
    bool NotForProperty = false;
    bool NotInheritable = false;
    std::string SqlName;
    std::string PlaceAfter;
    std::string Language = text::kDefaultLanguage;
    std::string ClientName;
    bool WebMethodItem = false;
    std::string PublicList;
    bool SqlProcExt = false;
    bool Abstract = false;
    bool ProcedureBlock = false;
    std::int32_t SequenceNumber = 0;
    bool ServerOnly = false;
    std::string SoapBindingStyle = text::kDefaultSoapBindingStyle;
    std::string SoapBodyUse = text::kDefaultSoapBodyUse;
    std::string SoapNameSpace;

    bool operator==(const TCacheMethod&) const = default;
};

struct TCacheQuery {
    std::string Description;
    bool ContainId = false;
    std::string Name;
    std::string RowSpec;
    std::string ClassName;
    std::string Type;
    TStringList Parameters;
    std::string FormalSpec;
    bool SqlProc = false;
    std::string SqlQuery;
    bool SqlView = false;
    std::string SqlViewName;
    std::string SqlName;
    bool Private = false;
    bool Final = false;
    bool NotInheritable = false;
    bool WebMethod = false;

    bool operator==(const TCacheQuery&) const = default;
};

struct TCacheParameter {
    std::string Name;
    std::string Default;
    std::string ClassName;
    bool Final = false;
    std::string Description;
    std::string Type;
    std::string Flags;
    std::string Constraint;
    std::int32_t SequenceNumber = 0;

    bool operator==(const TCacheParameter&) const = default;
};

struct TCacheIndex {
    std::string Properties;
    std::string ClassName;
    std::string Condition;
    std::string Data;
    std::string Description;
    bool Extent = false;
    bool IdKey = false;
    std::string Name;
    bool PrimaryKey = false;
    bool Unique = false;
    std::string SqlName;
    std::string Type;
    TStringList Parameters;
    std::int32_t SequenceNumber = 0;

    bool operator==(const TCacheIndex&) const = default;
};

struct TForeignKey {
    std::string ClassName;
    std::string Description;
    std::string Name;
    std::string OnDelete;
    std::string OnUpdate;
    std::string Properties;
    std::string ReferencedClass;
    std::string ReferencedKey;
    std::string SqlName;
    std::int32_t SequenceNumber = 0;

    bool operator==(const TForeignKey&) const = default;
};

struct TCacheTrigger {
    std::string ClassName;
    std::string Code;
    std::string Description;
    std::string Event;
    std::string Name;
    std::string Order;
    std::string Time;
    bool Final = false;
    std::string SqlName;
    std::int32_t SequenceNumber = 0;

    bool operator==(const TCacheTrigger&) const = default;
};

struct TCacheProjection {
    std::string Description;
    std::string Name;
    TStringList Parameters;
    std::int32_t SequenceNumber = 0;
    std::string Type = text::kDefaultProjectionType;
    std::string ClassName;

    bool operator==(const TCacheProjection&) const = default;
};

// A named resource attached by the form-class generator: the bytes and where their hex text
// sits inside the stored design method.
struct TStreamItem {
    std::string Name;
    std::string Stream;
    std::int32_t StartPos = 0;
    std::int32_t EndPos = 0;

    bool operator==(const TStreamItem&) const = default;
};

// Declared for the query runner, which only disposes of them.
struct TCacheReference {
    std::string Name;
    std::int32_t Slot = 0;
    std::string Value;

    bool operator==(const TCacheReference&) const = default;
};

// Collection kind of a dictionary collection text; a text that names no kind keeps current.
std::uint8_t CollectionKindOf(std::string_view text, std::uint8_t current = ckNone);
// The dictionary's text of a collection kind; empty for no collection.
std::string_view CollectionWord(std::uint8_t kind);

// Copy a member into another. Every field is copied except the target's ClassName: a member
// belongs to the class it sits in. Lists in the target are replaced by copies.
void CopyCacheProperty(const TCacheProperty& source, TCacheProperty& target);
void CopyCacheMethod(const TCacheMethod& source, TCacheMethod& target);
void CopyCacheQuery(const TCacheQuery& source, TCacheQuery& target);
void CopyCacheParameter(const TCacheParameter& source, TCacheParameter& target);
void CopyCacheIndex(const TCacheIndex& source, TCacheIndex& target);
void CopyForeignKey(const TForeignKey& source, TForeignKey& target);
void CopyCacheTrigger(const TCacheTrigger& source, TCacheTrigger& target);
void CopyCacheProjection(const TCacheProjection& source, TCacheProjection& target);
// A UDL text copy keeps the source's ClassName too.
void CopyCacheUDLText(const TCacheUDLTextDefinition& source, TCacheUDLTextDefinition& target);

} // namespace fenrik
