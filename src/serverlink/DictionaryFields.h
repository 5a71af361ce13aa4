#pragma once
// Reading records of the server's class dictionary. A node (the class, a member, a storage node) is
// opened into a variable, and a field list, one command, builds a $LIST of its fields on the
// server; the tables here say which list position fills which field of a record.
//
// Two readers use them: the class model's loader (rich records, both dictionary generations) and
// the class-query runner's proxies (plain records, the older dictionary). The tables are
// templates over the record type so that both read through the same positions: a field moved in
// a list is moved for both. A record type only needs members of the bound names; the member's
// type (text, flag, number) decides how the element is taken.
//
// Formats are printf-style: "%s" a value, "%d" a position, "%%" one percent sign. A field list's
// first "%s" is the variable that receives the $LIST; every further "%s" is the object read.
// Elements written as "" in a list have no binding.

#include "serverlink/ListCodec.h"
#include "serverlink/ServerRequests.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fenrik::dictionary {

// The variable a field list builds its $LIST in, and the one a member node is opened into.
inline constexpr const char* VarItemInfo = "MITEMINFO";
inline constexpr const char* VarMemberObject = "MOREFTEMP";

// Where one element of a read $LIST goes: a text is taken as it is, a number is the element's
// text as an integer (0 when it is not one), a flag is set when that integer is not 0.
template <typename T> struct TFieldBinding {
    int Pos; // counted from 1, as on the server
    std::variant<std::string T::*, bool T::*, std::int32_t T::*> Target;
};

// A field list as sent and the fields its elements fill.
template <typename T> struct TFieldList {
    const char* Format;
    std::vector<TFieldBinding<T>> Fields;
};

// The element as an integer; 0 when it is not one.
std::int64_t ListInteger(const TCacheList& list, int pos);
inline bool ListFlag(const TCacheList& list, int pos) {
    return ListInteger(list, pos) != 0;
}
// The element as a count of nodes: below 0 is none, above the int range the most an int holds.
int ListCount(const TCacheList& list, int pos);

template <typename T>
void ApplyFields(const TCacheList& list, const std::vector<TFieldBinding<T>>& fields, T& target) {
    for (const TFieldBinding<T>& f : fields) {
        if (auto text = std::get_if<std::string T::*>(&f.Target))
            target.** text = list.GetItem(f.Pos);
        else if (auto flag = std::get_if<bool T::*>(&f.Target))
            target.** flag = ListFlag(list, f.Pos);
        else if (auto number = std::get_if<std::int32_t T::*>(&f.Target))
            target.** number = static_cast<std::int32_t>(ListInteger(list, f.Pos));
    }
}

// The format with its first "%s" filled by first and every further "%s" by rest; "%%" gives one
// percent sign. Both names must already be known to be plain variable names.
std::string FillFieldFormat(std::string_view format, std::string_view first, std::string_view rest);

// Executes the field list into VarItemInfo and decodes its value.
TCacheList ReadFieldList(TServerRequests& server, const char* format, const std::string& object);
// Evaluates an expression whose every "%s" is the object and decodes the $LIST answer.
TCacheList EvaluateList(TServerRequests& server, const char* format, const std::string& object);

// Reads the field list of the object into target. The whole list is returned for the elements no
// field takes (counts, kinds).
template <typename T>
TCacheList ReadFields(TServerRequests& server, const TFieldList<T>& list, const std::string& object,
                      T& target) {
    TCacheList values = ReadFieldList(server, list.Format, object);
    ApplyFields(values, list.Fields, target);
    return values;
}
// The same for an evaluated list ("$lb(...)" without a receiving variable).
template <typename T>
TCacheList EvaluateFields(TServerRequests& server, const TFieldList<T>& list, const std::string& object,
                          T& target) {
    TCacheList values = EvaluateList(server, list.Format, object);
    ApplyFields(values, list.Fields, target);
    return values;
}

// The parameter array of item pos of a collection of the class object ("Properties", "Queries",
// "Indices", "Projections"), appended as "key=value" lines in the server's key order.
void ReadParameters(TServerRequests& server, const std::string& object, std::string_view collection, int pos,
                    std::vector<std::string>& lines);

// ---- Opening nodes -----------------------------------------------------------------------------
// Each opens item %d of a collection of the class held in the second "%s" into the first.

inline constexpr const char* CmdMethodAt = "s %s=%s.Methods.GetAt(%d)";
inline constexpr const char* CmdPropertyAt = "s %s=%s.Properties.GetAt(%d)";
inline constexpr const char* CmdQueryAt = "s %s=%s.Queries.GetAt(%d)";
inline constexpr const char* CmdParameterAt = "s %s=%s.Parameters.GetAt(%d)";
inline constexpr const char* CmdIndexAt = "s %s=%s.Indices.GetAt(%d)";
inline constexpr const char* CmdForeignKeyAt = "s %s=%s.ForeignKeys.GetAt(%d)";
inline constexpr const char* CmdTriggerAt = "s %s=%s.Triggers.GetAt(%d)";
inline constexpr const char* CmdProjectionAt = "s %s=%s.Projections.GetAt(%d)";
inline constexpr const char* CmdUDLTextAt = "s %s=%s.UDLTexts.GetAt(%d)";
inline constexpr const char* CmdPropertyUDLTextAt = "s %s=%s.Properties.GetAt(%d).UDLTexts.GetAt(%d)";
inline constexpr const char* CmdStorageAt = "s %s=%s.Storages.GetAt(%d)";

// The nodes of a storage, by dictionary generation: the positions that follow the class are the
// storage, then each level's item.
struct TStorageCommands {
    const char* IndexAt;
    const char* DataAt;
    const char* ValueAt;
    const char* MapAt;
    const char* MapDataAt;
    const char* RowIdSpecAt;
    const char* SubscriptAt;
    const char* InvalidConditionAt;
};
inline constexpr TStorageCommands StorageCommandsOld{
    "s %s=%s.Storages.GetAt(%d).IndexDefinitions.GetAt(%d)",
    "s %s=%s.Storages.GetAt(%d).DataDefinitions.GetAt(%d)",
    "s %s=%s.Storages.GetAt(%d).DataDefinitions.GetAt(%d).ValueList.GetAt(%d)",
    "s %s=%s.Storages.GetAt(%d).SQLBinding.Maps.GetAt(%d)",
    "s %s=%s.Storages.GetAt(%d).SQLBinding.Maps.GetAt(%d).Data.GetAt(%d)",
    "s %s=%s.Storages.GetAt(%d).SQLBinding.Maps.GetAt(%d).RowIdSpec.GetAt(%d)",
    "s %s=%s.Storages.GetAt(%d).SQLBinding.Maps.GetAt(%d).Subscript.GetAt(%d)",
    "s %s=%s.Storages.GetAt(%d).SQLBinding.Maps.GetAt(%d).Subscript.GetAt(%d).InvalidCondition.GetAt(%d)"};
inline constexpr TStorageCommands StorageCommandsNew{
    "s %s=%s.Storages.GetAt(%d).Indices.GetAt(%d)",
    "s %s=%s.Storages.GetAt(%d).Data.GetAt(%d)",
    "s %s=%s.Storages.GetAt(%d).Data.GetAt(%d).Values.GetAt(%d)",
    "s %s=%s.Storages.GetAt(%d).SQLMaps.GetAt(%d)",
    "s %s=%s.Storages.GetAt(%d).SQLMaps.GetAt(%d).Data.GetAt(%d)",
    "s %s=%s.Storages.GetAt(%d).SQLMaps.GetAt(%d).RowIdSpecs.GetAt(%d)",
    "s %s=%s.Storages.GetAt(%d).SQLMaps.GetAt(%d).Subscripts.GetAt(%d)",
    "s %s=%s.Storages.GetAt(%d).SQLMaps.GetAt(%d).Subscripts.GetAt(%d).Invalidconditions.GetAt(%d)"};
// The older dictionary keeps the SQL binding as a node of its own; "" when there is none.
inline constexpr const char* CmdSQLBindingOld = "s %s=%s.Storages.GetAt(%d).SQLBinding";
inline constexpr const char* CmdAccessVarAtNew =
    "s %s=%s.Storages.GetAt(%d).SQLMaps.GetAt(%d).Subscripts.GetAt(%d).Accessvars.GetAt(%d)";

// ---- The class header --------------------------------------------------------------------------

// Positions of the member counts in both header lists.
enum THeaderCount : int {
    hcProperties = 18,
    hcMethods = 19,
    hcQueries = 20,
    hcParameters = 21,
    hcIndices = 22,
    hcStorages = 23,
    hcTriggers = 24,
    hcForeignKeys = 26,
};

// The header keywords both generations read at the same places.
template <typename H> std::vector<TFieldBinding<H>> HeaderBindings() {
    return {{3, &H::Super},
            {4, &H::Description},
            {5, &H::Final},
            {7, &H::Abstract},
            {8, &H::System},
            {9, &H::IncludeCode},
            {10, &H::IncludeGenerator},
            {11, &H::CompileAfter},
            {12, &H::StorageStrategy},
            {13, &H::SqlCategory},
            {14, &H::SqlRowIdName},
            {15, &H::SqlRowIdPrivate},
            {16, &H::SqlTableName},
            {17, &H::DdlAllowed},
            {25, &H::Owner},
            {27, &H::Hidden}};
}
// The class kinds are "" here: the newer dictionary gives the class type on its own.
template <typename H> const TFieldList<H>& HeaderNew() {
    static const TFieldList<H> list{
        "s %s=$lb(\"\",\"\",%s.Super,%s.Description,%s.Final,\"\",%s.Abstract,%s.System,%s.IncludeCode,"
        "%s.IncludeGenerator,%s.CompileAfter,%s.StorageStrategy,%s.SqlCategory,%s.SqlRowIdName,%s."
        "SqlRowIdPrivate,"
        "%s.SqlTableName,%s.DdlAllowed"
        ",%s.Properties.Count(),%s.Methods.Count(),%s.Queries.Count(),%s.Parameters.Count(),%s.Indices.Count("
        "),"
        "%s.Storages.Count(),%s.Triggers.Count(),%s.Owner,%s.ForeignKeys.Count(),%s.Hidden)",
        HeaderBindings<H>()};
    return list;
}
template <typename H> const TFieldList<H>& HeaderOld() {
    static const TFieldList<H> list{
        "s %s=$lb(%s.Persistent,%s.Serial,%s.Super,%s.Description,%s.Final,%s.Datatype,%s.Abstract,%s.System,"
        "%s.IncludeCode,%s.IncludeGenerator,%s.CompileAfter,%s.StorageStrategy,%s.SqlCategory,%s."
        "SqlRowIdName,"
        "%s.SqlRowIdPrivate,%s.SqlTableName,%s.DDLAllowed"
        ",%s.Properties.Count(),%s.Methods.Count(),%s.Queries.Count(),%s.Parameters.Count(),%s.Indices.Count("
        "),"
        "%s.Storages.Count(),%s.Triggers.Count(),%s.Owner,%s.ForeignKeys.Count(),%s.Hidden)",
        [] {
            std::vector<TFieldBinding<H>> fields = HeaderBindings<H>();
            fields.insert(fields.end(), {{1, &H::Persistent}, {2, &H::Serial}, {6, &H::Datatype}});
            return fields;
        }()};
    return list;
}

// Element 1 is the class type itself, which the reader turns into the type flags.
template <typename H> const TFieldList<H>& ClassTypeFields() {
    static const TFieldList<H> list{
        "$lb(%s.ClassType,%s.Language,%s.ClientDataType,%s.OdbcType,%s.SqlRoutinePrefix,%s.ViewQuery,"
        "%s.ProcedureBlock)",
        {{2, &H::Language},
         {3, &H::ClientDataType},
         {4, &H::OdbcType},
         {5, &H::SqlRoutinePrefix},
         {6, &H::ViewQuery},
         {7, &H::ProcedureBlock}}};
    return list;
}
inline constexpr int ctClassType = 1;

template <typename H> const TFieldList<H>& HeaderExtended() {
    static const TFieldList<H> list{"$lb(%s.ClassDefinitionError,%s.Import,%s.ModificationAuxiliary,%s.Name,%"
                                    "s.NoContext,%s.PropertyClass,"
                                    "%s.TimeChanged,%s.TimeCreated,%s.Projections.Count(),%s.UDLTexts.Count()"
                                    ",%s.Dynamic,%s.SoapBindingStyle,"
                                    "%s.SoapBodyUse)",
                                    {{1, &H::ClassDefinitionError},
                                     {2, &H::Import},
                                     {3, &H::ModificationAuxiliary},
                                     {4, &H::StoredName},
                                     {5, &H::NoContext},
                                     {6, &H::PropertyClass},
                                     {7, &H::TimeChanged},
                                     {8, &H::TimeCreated},
                                     {11, &H::Dynamic},
                                     {12, &H::SoapBindingStyle},
                                     {13, &H::SoapBodyUse}}};
    return list;
}
enum THeaderExtendedCount : int { heProjections = 9, heUDLTexts = 10 };

// ---- Members -----------------------------------------------------------------------------------

template <typename P> const TFieldList<P>& ProjectionFields() {
    static const TFieldList<P> list{
        "s %s=$lb(%s.Description,%s.Name,%s.SequenceNumber,%s.Type)",
        {{1, &P::Description}, {2, &P::Name}, {3, &P::SequenceNumber}, {4, &P::Type}}};
    return list;
}

template <typename U> const TFieldList<U>& UDLTextFields() {
    static const TFieldList<U> list{"s %s=$lb(%s.Name,%s.SequenceNumber,%s.TextType)",
                                    {{1, &U::Name}, {2, &U::SequenceNumber}, {3, &U::TextType}}};
    return list;
}

template <typename M> std::vector<TFieldBinding<M>> MethodBindings() {
    return {{1, &M::Name},      {2, &M::Description}, {4, &M::ClassMethodItem}, {5, &M::Private},
            {6, &M::Final},     {7, &M::SqlProc},     {8, &M::ReturnType},      {9, &M::FormalSpec},
            {10, &M::CodeMode}, {11, &M::WebMethod},  {12, &M::ClientMethod},   {13, &M::ClassMethod}};
}
template <typename M> const TFieldList<M>& MethodNew() {
    static const TFieldList<M> list{
        "s %s=$lb(%s.Name,%s.Description,\"\",%s.ClassMethod,%s.Private,%s.Final,%s.SqlProc,%s.ReturnType,"
        "%s.FormalSpec,%s.CodeMode,%s.WebMethod,%s.ClientMethod,%s.ClassMethod)",
        MethodBindings<M>()};
    return list;
}
template <typename M> const TFieldList<M>& MethodOld() {
    static const TFieldList<M> list{
        "s %s=$lb(%s.Name,%s.Description,\"\",%s.ClassMethod,%s.Private,%s.Final,%s.SQLProc,%s.ReturnType,"
        "%s.FormalSpec,%s.CodeMode,%s.WebMethod,%s.ClientMethod,%s.ClassMethod )",
        MethodBindings<M>()};
    return list;
}
template <typename M> const TFieldList<M>& MethodExtended() {
    static const TFieldList<M> list{
        "$lb(%s.Abstract,%s.ProcedureBlock,%s.SequenceNumber,%s.ServerOnly,%s.SoapBindingStyle,%s."
        "SoapBodyUse,"
        "%s.SqlProc,%s.SoapNameSpace,%s.GenerateAfter,%s.NotForProperty,%s.NotInheritable,%s.SqlName,"
        "%s.PlaceAfter,%s.Language,%s.ClientName,%s.WebMethod,%s.PublicList)",
        {{1, &M::Abstract},
         {2, &M::ProcedureBlock},
         {3, &M::SequenceNumber},
         {4, &M::ServerOnly},
         {5, &M::SoapBindingStyle},
         {6, &M::SoapBodyUse},
         {7, &M::SqlProcExt},
         {8, &M::SoapNameSpace},
         {9, &M::GenerateAfter},
         {10, &M::NotForProperty},
         {11, &M::NotInheritable},
         {12, &M::SqlName},
         {13, &M::PlaceAfter},
         {14, &M::Language},
         {15, &M::ClientName},
         {16, &M::WebMethodItem},
         {17, &M::PublicList}}};
    return list;
}

// Element 4 of both property lists is the collection text, which each reader keeps its own way.
inline constexpr int pCollection = 4;
template <typename P> std::vector<TFieldBinding<P>> PropertyBindings() {
    return {{1, &P::Name},
            {2, &P::Description},
            {5, &P::Type},
            {6, &P::InitialExpression},
            {7, &P::Private},
            {8, &P::Calculated},
            {9, &P::Required},
            {10, &P::Final},
            {11, &P::MultiDimensional},
            {12, &P::Transient},
            {13, &P::SqlCollation},
            {14, &P::SqlColumnNumber},
            {15, &P::SqlComputeCode},
            {16, &P::SqlComputeOnChange},
            {17, &P::SqlComputed},
            {18, &P::SqlFieldName},
            {19, &P::SqlListDelimiter},
            {20, &P::SqlListType}};
}
template <typename P> const TFieldList<P>& PropertyNew() {
    static const TFieldList<P> list{
        "s "
        "%s=$lb(%s.Name,%s.Description,\"\",%s.Collection,%s.Type,%s.InitialExpression,%s.Private,%s."
        "Calculated,"
        "%s.Required,%s.Final,%s.MultiDimensional,%s.Transient,"
        "%s.SqlCollation,%s.SqlColumnNumber,%s.SqlComputeCode,%s.SqlComputeOnChange,%s.SqlComputed,%s."
        "SqlFieldName,"
        "%s.SqlListDelimiter,%s.SqlListType,"
        "%s.ClientName,%s.NotInheritable,%s.ReadOnly)",
        [] {
            std::vector<TFieldBinding<P>> fields = PropertyBindings<P>();
            fields.insert(fields.end(), {{21, &P::ClientName}, {22, &P::NotInheritable}, {23, &P::ReadOnly}});
            return fields;
        }()};
    return list;
}
// The last three elements are "": the older dictionary has none of those keywords.
template <typename P> const TFieldList<P>& PropertyOld() {
    static const TFieldList<P> list{
        "s %s=$lb(%s.Name,%s.Description,%s.ClassName,%s.Collection,%s.Type,%s.InitialExpression,%s.Private,"
        "%s.Calculated,%s.Required,%s.Final,%s.MultiDimensional,%s.Transient,"
        "%s.SqlCollation,%s.SqlColumnNumber,%s.SqlComputeCode,%s.SqlComputeOnChange,%s.SqlComputed,%s."
        "SqlFieldName,"
        "%s.SqlListDelimiter,%s.SqlListType,"
        "\"\",\"\",\"\")",
        PropertyBindings<P>()};
    return list;
}

template <typename P> const TFieldList<P>& RelationshipFields() {
    static const TFieldList<P> list{"s %s=$lb(%s.Relationship,%s.Cardinality,%s.Inverse)",
                                    {{1, &P::Relationship}, {2, &P::Cardinality}, {3, &P::Inverse}}};
    return list;
}

// Element 2 is the count of the property's UDL texts.
template <typename P> const TFieldList<P>& PropertyUDLCount() {
    static const TFieldList<P> list{"$lb(%s.SequenceNumber,%s.UDLTexts.Count())", {{1, &P::SequenceNumber}}};
    return list;
}
inline constexpr int puCount = 2;

template <typename Q> std::vector<TFieldBinding<Q>> QueryBindings() {
    return {{1, &Q::Name},    {2, &Q::Description}, {4, &Q::Type},    {5, &Q::FormalSpec},
            {6, &Q::SqlProc}, {7, &Q::SqlQuery},    {8, &Q::SqlView}, {9, &Q::SqlViewName}};
}
template <typename Q> const TFieldList<Q>& QueryOld() {
    static const TFieldList<Q> list{
        "s "
        "%s=$lb(%s.Name,%s.Description,%s.ClassName,%s.Type,%s.FormalSpec,%s.SQLProc,%s.SQLQuery,%s.SQLView,"
        "%s.SQLViewName)",
        QueryBindings<Q>()};
    return list;
}
template <typename Q> const TFieldList<Q>& QueryNew() {
    static const TFieldList<Q> list{
        "s %s=$lb(%s.Name,%s.Description,\"\",%s.Type,%s.FormalSpec,%s.SqlProc,%s.SqlQuery,%s.SqlView,"
        "%s.SqlViewName,%s.SqlName,%s.Private,%s.Final,%s.NotInheritable,%s.WebMethod)",
        [] {
            std::vector<TFieldBinding<Q>> fields = QueryBindings<Q>();
            fields.insert(fields.end(), {{10, &Q::SqlName},
                                         {11, &Q::Private},
                                         {12, &Q::Final},
                                         {13, &Q::NotInheritable},
                                         {14, &Q::WebMethod}});
            return fields;
        }()};
    return list;
}

template <typename P> const TFieldList<P>& ParameterFields() {
    static const TFieldList<P> list{"s %s=$lb(%s.Name,%s.Description,\"\",%s.Default,%s.Final)",
                                    {{1, &P::Name}, {2, &P::Description}, {4, &P::Default}, {5, &P::Final}}};
    return list;
}
template <typename P> const TFieldList<P>& ParameterExtended() {
    static const TFieldList<P> list{
        "$lb(%s.Type,%s.Flags,%s.Constraint,%s.SequenceNumber)",
        {{1, &P::Type}, {2, &P::Flags}, {3, &P::Constraint}, {4, &P::SequenceNumber}}};
    return list;
}

template <typename I> std::vector<TFieldBinding<I>> IndexBindings() {
    return {{1, &I::Name},   {2, &I::Description}, {4, &I::Properties}, {5, &I::Condition}, {6, &I::Data},
            {7, &I::Extent}, {8, &I::IdKey},       {9, &I::PrimaryKey}, {10, &I::Unique}};
}
template <typename I> const TFieldList<I>& IndexOld() {
    static const TFieldList<I> list{"s "
                                    "%s=$lb(%s.Name,%s.Description,\"\",%s.Attributes,%s.Condition,%s.Data,%"
                                    "s.Extent,%s.IdKey,%s.PrimaryKey,"
                                    "%s.Unique)",
                                    IndexBindings<I>()};
    return list;
}
template <typename I> const TFieldList<I>& IndexNew() {
    static const TFieldList<I> list{
        "s "
        "%s=$lb(%s.Name,%s.Description,\"\",%s.Properties,%s.Condition,%s.Data,%s.Extent,%s.IdKey,%s."
        "PrimaryKey,"
        "%s.Unique,%s.SqlName,%s.Type,%s.SequenceNumber)",
        [] {
            std::vector<TFieldBinding<I>> fields = IndexBindings<I>();
            fields.insert(fields.end(), {{11, &I::SqlName}, {12, &I::Type}, {13, &I::SequenceNumber}});
            return fields;
        }()};
    return list;
}

// Servers below 3 define no lists of their own for keys and triggers: they read those of 3.
template <typename F> std::vector<TFieldBinding<F>> ForeignKeyBindings() {
    return {{2, &F::Description},   {3, &F::Name},       {4, &F::OnDelete},
            {5, &F::OnUpdate},      {6, &F::Properties}, {7, &F::ReferencedClass},
            {8, &F::ReferencedKey}, {9, &F::SqlName},    {10, &F::SequenceNumber}};
}
template <typename F> const TFieldList<F>& ForeignKey3() {
    static const TFieldList<F> list{
        "s "
        "%s=$lb(\"\",%s.Description,%s.Name,%s.OnDelete,%s.OnUpdate,%s.Attributes,\"\",%s.Key,%s.SQLName,0)",
        ForeignKeyBindings<F>()};
    return list;
}
template <typename F> const TFieldList<F>& ForeignKey4() {
    static const TFieldList<F> list{"s "
                                    "%s=$lb(\"\",%s.Description,%s.Name,%s.OnDelete,%s.OnUpdate,%s."
                                    "Attributes,%s.FClass,%s.Key,%s.SQLName,0)",
                                    ForeignKeyBindings<F>()};
    return list;
}
template <typename F> const TFieldList<F>& ForeignKeyNew() {
    static const TFieldList<F> list{
        "s %s=$lb(\"\",%s.Description,%s.Name,%s.OnDelete,%s.OnUpdate,%s.Properties,%s.ReferencedClass,"
        "%s.ReferencedKey,%s.SqlName,%s.SequenceNumber)",
        ForeignKeyBindings<F>()};
    return list;
}

// Element 10 of the older lists is "" or missing: only the newer dictionary numbers triggers.
template <typename T> std::vector<TFieldBinding<T>> TriggerBindings() {
    return {{2, &T::Code},  {3, &T::Description}, {4, &T::Event}, {5, &T::Name},
            {6, &T::Order}, {7, &T::Time},        {8, &T::Final}, {9, &T::SqlName}};
}
template <typename T> const TFieldList<T>& Trigger3() {
    static const TFieldList<T> list{
        "s %s=$lb(\"\",%s.Code,%s.Description,%s.Event,%s.Name,%s.Order,%s.Time,\"\",\"\")",
        TriggerBindings<T>()};
    return list;
}
template <typename T> const TFieldList<T>& Trigger4() {
    static const TFieldList<T> list{
        "s %s=$lb(\"\",%s.Code,%s.Description,%s.Event,%s.Name,%s.Order,%s.Time,%s.Final,%s.SqlName,\"\")",
        TriggerBindings<T>()};
    return list;
}
template <typename T> const TFieldList<T>& TriggerNew() {
    static const TFieldList<T> list{
        "s %s=$lb(\"\",%s.Code,%s.Description,%s.Event,%s.Name,%s.Order,%s.Time,%s.Final,%s.SqlName,"
        "%s.SequenceNumber)",
        [] {
            std::vector<TFieldBinding<T>> fields = TriggerBindings<T>();
            fields.push_back({10, &T::SequenceNumber});
            return fields;
        }()};
    return list;
}

// ---- Storages ----------------------------------------------------------------------------------

// Counts in both storage lists; the map count only in the newer one (the older has its maps
// under the SQL binding).
enum TStorageCount : int { scData = 2, scIndices = 7, scMaps = 12 };

template <typename S> std::vector<TFieldBinding<S>> StorageBindings() {
    return {{3, &S::DataLocation},  {4, &S::DefaultData}, {5, &S::Description}, {6, &S::IdLocation},
            {8, &S::IndexLocation}, {9, &S::Name},        {10, &S::State},      {11, &S::Type}};
}
template <typename S> const TFieldList<S>& StorageOld() {
    static const TFieldList<S> list{
        "s %s=$lb(%s.ClassName,%s.DataDefinitions.Count(),%s.DataLocation,%s.DefaultData,%s.Description,"
        "%s.IdLocation,%s.IndexDefinitions.Count(),%s.IndexLocation,%s.Name,%s.StateSerial,%s.Type,"
        "$S(+%s.SQLBinding:%s.SQLBinding.Maps.Count(),1:0))",
        StorageBindings<S>()};
    return list;
}
template <typename S> const TFieldList<S>& StorageNew() {
    static const TFieldList<S> list{
        "s %s=$lb(\"\",%s.Data.Count(),%s.DataLocation,%s.DefaultData,%s.Description,%s.IdLocation,"
        "%s.Indices.Count(),%s.IndexLocation,%s.Name,%s.State,%s.Type,%s.SQLMaps.Count())",
        StorageBindings<S>()};
    return list;
}
template <typename S> const TFieldList<S>& StorageExtended() {
    static const TFieldList<S> list{
        "$lb(%s.Final,%s.IdExpression,%s.SqlChildSub,%s.SqlIdExpression,%s.SqlRowIdName,%s.SqlRowIdProperty,"
        "%s.SqlTableNumber,%s.SequenceNumber,%s.StreamLocation)",
        {{1, &S::Final},
         {2, &S::IdExpression},
         {3, &S::SqlChildSub},
         {4, &S::SqlIdExpression},
         {5, &S::SqlRowIdName},
         {6, &S::SqlRowIdProperty},
         {7, &S::SqlTableNumber},
         {8, &S::SequenceNumber},
         {9, &S::StreamLocation}}};
    return list;
}

template <typename I> const TFieldList<I>& StorageIndexOld() {
    static const TFieldList<I> list{"s %s=$lb(%s.ClassName,%s.IndexLocation,%s.Name,%s.StorageName)",
                                    {{2, &I::Location}, {3, &I::Name}}};
    return list;
}
template <typename I> const TFieldList<I>& StorageIndexNew() {
    static const TFieldList<I> list{"s %s=$lb(\"\",%s.Location,%s.Name,\"\")",
                                    {{2, &I::Location}, {3, &I::Name}}};
    return list;
}

// Element 9 of both data lists is the count of values.
inline constexpr int sdValues = 9;
template <typename D> std::vector<TFieldBinding<D>> StorageDataBindings() {
    return {{2, &D::Location},  {3, &D::Name}, {5, &D::Structure},
            {6, &D::Subscript}, {7, &D::Type}, {8, &D::Value}};
}
template <typename D> const TFieldList<D>& StorageDataOld() {
    static const TFieldList<D> list{
        "s %s=$lb(%s.ClassName,%s.Location,%s.Name,%s.StorageName,%s.Structure,%s.Subscript,%s.Type,%s.Value,"
        "%s.ValueList.Count())",
        StorageDataBindings<D>()};
    return list;
}
template <typename D> const TFieldList<D>& StorageDataNew() {
    static const TFieldList<D> list{
        "s %s=$lb(\"\",\"\",%s.Name,\"\",%s.Structure,%s.Subscript,\"\",\"\",%s.Values.Count(),%s.Attribute)",
        [] {
            std::vector<TFieldBinding<D>> fields = StorageDataBindings<D>();
            fields.push_back({10, &D::Attribute});
            return fields;
        }()};
    return list;
}

template <typename V> const TFieldList<V>& StorageValueOld() {
    static const TFieldList<V> list{"s %s=$lb(%s.ClassName,%s.DataName,%s.Name,%s.StorageName,%s.Value)",
                                    {{3, &V::Name}, {5, &V::Value}}};
    return list;
}
template <typename V> const TFieldList<V>& StorageValueNew() {
    static const TFieldList<V> list{"s %s=$lb(\"\",\"\",%s.Name,\"\",%s.Value)",
                                    {{3, &V::Name}, {5, &V::Value}}};
    return list;
}

// Element 4 is the count of maps.
inline constexpr int sbMaps = 4;
template <typename B> const TFieldList<B>& SQLBindingOld() {
    static const TFieldList<B> list{
        "s %s=$lb(%s.ClassName,%s.Global,%s.IdExpression,%s.Maps.Count(),%s.NodeStructure,%s.RowIdName,"
        "%s.StorageName,%s.StorageType,%s.TableNumber)",
        {{2, &B::Global},
         {3, &B::IdExpression},
         {5, &B::NodeStructure},
         {6, &B::RowIdName},
         {9, &B::TableNumber}}};
    return list;
}

enum TMapCountOld : int { mcoData = 2, mcoRowIdSpecs = 7, mcoSubscripts = 10 };
template <typename M> const TFieldList<M>& MapOld() {
    static const TFieldList<M> list{
        "s %s=$lb(%s.ClassName,%s.Data.Count(),%s.Global,%s.Name,%s.PopulationPct,%s.PopulationType,"
        "%s.RowIdSpec.Count(),%s.StorageName,%s.Structure,%s.Subscript.Count(),%s.Type)",
        {{3, &M::Global},
         {4, &M::Name},
         {5, &M::PopulationPct},
         {6, &M::PopulationType},
         {9, &M::Structure},
         {11, &M::Type}}};
    return list;
}
template <typename M> const TFieldList<M>& MapNew() {
    static const TFieldList<M> list{"s "
                                    "%s=$lb(%s.Condition,%s.ConditionFields,%s.ConditionalWithHostVars,%s."
                                    "Global,%s.Name,%s.PopulationPct,"
                                    "%s.PopulationType,%s.RowReference,%s.Structure,%s.Type)",
                                    {{1, &M::Condition},
                                     {2, &M::ConditionFields},
                                     {3, &M::ConditionalWithHostVars},
                                     {4, &M::Global},
                                     {5, &M::Name},
                                     {6, &M::PopulationPct},
                                     {7, &M::PopulationType},
                                     {8, &M::RowReference},
                                     {9, &M::Structure},
                                     {10, &M::Type}}};
    return list;
}
// The newer dictionary gives a map's counts in a list of their own.
inline constexpr const char* ListMapCountsNew =
    "s %s=$lb(%s.Data.Count(),%s.RowIdSpecs.Count(),%s.Subscripts.Count())";
enum TMapCountNew : int { mcnData = 1, mcnRowIdSpecs = 2, mcnSubscripts = 3 };

template <typename D> std::vector<TFieldBinding<D>> MapDataBindings() {
    return {{2, &D::Delimiter}, {4, &D::Name}, {5, &D::Node}, {6, &D::Piece}, {7, &D::RetrievalCode}};
}
template <typename D> const TFieldList<D>& MapDataOld() {
    static const TFieldList<D> list{"s "
                                    "%s=$lb(%s.ClassName,%s.Delimiter,%s.MapName,%s.Name,%s.Node,%s.Piece,%s."
                                    "RetrievalCode,%s.StorageName)",
                                    MapDataBindings<D>()};
    return list;
}
template <typename D> const TFieldList<D>& MapDataNew() {
    static const TFieldList<D> list{
        "s %s=$lb(\"\",%s.Delimiter,\"\",%s.Name,%s.Node,%s.Piece,%s.RetrievalCode,\"\")",
        MapDataBindings<D>()};
    return list;
}

template <typename R> std::vector<TFieldBinding<R>> RowIdSpecBindings() {
    return {{2, &R::Expression}, {3, &R::Field}, {5, &R::Name}};
}
template <typename R> const TFieldList<R>& RowIdSpecOld() {
    static const TFieldList<R> list{
        "s %s=$lb(%s.ClassName,%s.Expression,%s.Field,%s.MapName,%s.Name,%s.StorageName)",
        RowIdSpecBindings<R>()};
    return list;
}
template <typename R> const TFieldList<R>& RowIdSpecNew() {
    static const TFieldList<R> list{"s %s=$lb(\"\",%s.Expression,%s.Field,\"\",%s.Name,\"\")",
                                    RowIdSpecBindings<R>()};
    return list;
}

inline constexpr int ssoInvalidConditions = 5;
template <typename S> const TFieldList<S>& SubscriptOld() {
    static const TFieldList<S> list{
        "s "
        "%s=$lb(%s.AccessType,%s.ClassName,%s.Delimiter,%s.Expression,%s.InvalidCondition.Count(),%s.MapName,"
        "%s.Name,%s.NextCode,%s.StartValue,%s.StopExpression,%s.StopValue,%s.StorageName)",
        {{1, &S::AccessType},
         {3, &S::Delimiter},
         {4, &S::Expression},
         {7, &S::Name},
         {8, &S::NextCode},
         {9, &S::StartValue},
         {10, &S::StopExpression},
         {11, &S::StopValue}}};
    return list;
}
enum TSubscriptCountNew : int { ssnInvalidConditions = 12, ssnAccessVars = 13 };
template <typename S> const TFieldList<S>& SubscriptNew() {
    static const TFieldList<S> list{
        "s "
        "%s=$lb(%s.AccessType,%s.DataAccess,%s.Delimiter,%s.Expression,%s.LoopInitValue,%s.Name,%s.NextCode,"
        "%s.NullMarker,%s.StartValue,%s.StopExpression,%s.StopValue,%s.Invalidconditions.Count(),"
        "%s.Accessvars.Count())",
        {{1, &S::AccessType},
         {2, &S::DataAccess},
         {3, &S::Delimiter},
         {4, &S::Expression},
         {5, &S::LoopInitValue},
         {6, &S::Name},
         {7, &S::NextCode},
         {8, &S::NullMarker},
         {9, &S::StartValue},
         {10, &S::StopExpression},
         {11, &S::StopValue}}};
    return list;
}

template <typename C> const TFieldList<C>& InvalidConditionOld() {
    static const TFieldList<C> list{
        "s %s=$lb(%s.ClassName,%s.Expression,%s.MapName,%s.Name,%s.StorageName,%s.SubscriptName)",
        {{2, &C::Expression}, {4, &C::Name}}};
    return list;
}
template <typename C> const TFieldList<C>& InvalidConditionNew() {
    static const TFieldList<C> list{"s %s=$lb(\"\",%s.Expression,\"\",%s.Name)",
                                    {{2, &C::Expression}, {4, &C::Name}}};
    return list;
}

template <typename A> const TFieldList<A>& AccessVarFields() {
    static const TFieldList<A> list{"s %s=$lb(%s.Code,%s.Name,%s.Variable)",
                                    {{1, &A::Code}, {2, &A::Name}, {3, &A::Variable}}};
    return list;
}

} // namespace fenrik::dictionary
