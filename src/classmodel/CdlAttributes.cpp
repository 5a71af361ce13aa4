// What each CDL attribute statement sets in the model, block by block. A statement's name is the
// keyword that began it, its value the text after "=" (or "1" and "0" for a flag statement and
// one with "not"), converted as its table says. A name a table does not hold is warned about and
// skipped.

#include "classmodel/CdlReader.h"

#include "classmodel/Strings.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "serverlink/ServerText.h"
#include "serverlink/Strings.h"

#include <string_view>

namespace fenrik::classmodel {

namespace {

// Carries what a setter may need beyond its member and value: the parser, for warnings, and the
// server's major version, for normalising class names. SetAttribute builds a new one for each
// statement, so nothing is kept here between statements.
struct TContext {
    TCDLParser& Parser;
    int Major;
};

// One row of a block's table. Set is a plain function pointer, so a row can hold a converter
// template's instance or a lambda, but the lambda must not capture: anything it needs has to come
// through TContext.
template <typename M> struct TAttribute {
    std::string_view Name;
    void (*Set)(TContext& c, M& member, const std::string& value);
};

// Recovers the owning struct from a pointer to member, so a row names only the field:
// &Text<&H::Super> becomes a function taking H&. The struct found is the one that declares the
// field. A field inherited from a base would yield a function taking the base, which doesn't fit a
// table of the derived type; hence the tables are written for the structs that declare the fields.
template <typename> struct TMemberOf;
template <typename M, typename F> struct TMemberOf<F M::*> { using Type = M; };
template <auto Field> using MemberOf = typename TMemberOf<decltype(Field)>::Type;

// ---- The conversions --------------------------------------------------------------------------

// A value that must be a whole number fails the whole read when it is not one.
std::int64_t IntegerValue(const std::string& value) {
    if (const auto n = ServerTextToInteger(value))
        return *n;
    // The throw comes before the caller's assignment, so the field in question keeps its old
    // value, while attributes set by earlier statements stay set.
    throw ETarvelUserError(Format(text::kInvalidInteger, {value}));
}

// The lenient counterpart of IntegerValue: text that is not a whole number counts as 0, with
// neither an error nor a warning.
std::int64_t IntegerOrZero(const std::string& value) {
    return ServerTextToInteger(value).value_or(0);
}

// Shared by Code and CodeMode, so class, property, query, trigger and storage code and method
// bodies all get the same line treatment. A change here reaches all of them.
std::string CodeText(const std::string& value) {
    return TCDLParser::NormalizeLines(value, " ", true);
}

// Stores the value untouched. An empty value overwrites too, and when a statement is repeated the
// last one wins.
template <auto Field> void Text(TContext&, MemberOf<Field>& m, const std::string& v) {
    m.*Field = v;
}
// The fields are flags; the name refers to the value, which has to be a whole number. Any number
// but 0 sets the flag, "0" clears it, and a word such as "yes" raises the error.
template <auto Field> void Integer(TContext&, MemberOf<Field>& m, const std::string& v) {
    m.*Field = IntegerValue(v) != 0;
}
// Like Integer, but through IntegerOrZero: a value that is no number clears the flag and the read
// goes on.
template <auto Field> void Flag(TContext&, MemberOf<Field>& m, const std::string& v) {
    m.*Field = IntegerOrZero(v) != 0;
}
// Descriptions are normalised with other arguments than code is, so this can't be replaced by
// Code.
template <auto Field> void Description(TContext&, MemberOf<Field>& m, const std::string& v) {
    m.*Field = TCDLParser::NormalizeLines(v, "", false);
}
template <auto Field> void Code(TContext&, MemberOf<Field>& m, const std::string& v) {
    m.*Field = CodeText(v);
}
// The result depends on the server's major version, so the parser's version has to be set before
// such a statement arrives.
template <auto Field> void ClassName(TContext& c, MemberOf<Field>& m, const std::string& v) {
    m.*Field = NormalizeClassName(v, c.Major);
}
// "public" sets the private flag to 1 xor the value.
template <auto Field> void Public(TContext&, MemberOf<Field>& m, const std::string& v) {
    // With "1", 1 xor 1 is 0 and the member is not private; with "0", as from a negated statement,
    // 1 xor 0 is 1 and it is private.
    m.*Field = (1 ^ IntegerValue(v)) != 0;
}

// Sets the member when the table holds the name; false when it does not.
template <typename M, std::size_t N>
bool Apply(const TAttribute<M> (&table)[N], TContext& c, M* member, const std::string& name,
           const std::string& value) {
    // Names are compared exactly, case included, and the first matching row wins. That is why the
    // property table lists both "readonly" and "ReadOnly".
    for (const TAttribute<M>& a : table) {
        if (a.Name != name)
            continue;
        // Without a current member the name is still looked up, but the value is dropped and the
        // converter never runs, so a bad number raises nothing. The result is still true, because
        // the name itself is known and needs no warning.
        if (member)
            a.Set(c, *member, value);
        return true;
    }
    return false;
}

// ---- The class header -------------------------------------------------------------------------

using H = TCacheClassHeader;

// Behind both "persistent" and "serial". The two statements carry a storage strategy as well as
// the kind, and setting one kind clears the other three, so the later of two such statements
// decides.
void StorageKind(H& h, const std::string& v, bool serial) {
    // A bare flag statement arrives as "1" and names no strategy, so it becomes "Default"; any
    // other value is taken as the strategy's name and stored as it is.
    h.StorageStrategy = v == "1" ? "Default" : v;
    h.Persistent = !serial;
    h.Serial = serial;
    h.Datatype = false;
    h.View = false;
}

// Serves the "include" block as well as "class": "code" and "generator" fill the two include
// fields of the header, not any method code.
const TAttribute<H> ClassTable[] = {
    {"language", &Text<&H::Language>},
    {"clientdatatype", &Text<&H::ClientDataType>},
    {"odbctype", &Text<&H::OdbcType>},
    {"super", &Text<&H::Super>},
    {"code", &Text<&H::IncludeCode>},
    {"generator", &Text<&H::IncludeGenerator>},
    {"abstract", &Integer<&H::Abstract>},
    {"system", &Integer<&H::System>},
    {"datatype", &Integer<&H::Datatype>},
    {"ddlallowed", &Integer<&H::DdlAllowed>},
    {"sqlrowidprivate", &Integer<&H::SqlRowIdPrivate>},
    {"description", &Description<&H::Description>},
    {"final", &Integer<&H::Final>},
    {"persistent", [](TContext&, H& h, const std::string& v) { StorageKind(h, v, false); }},
    {"serial", [](TContext&, H& h, const std::string& v) { StorageKind(h, v, true); }},
    {"compileafter", &Text<&H::CompileAfter>},
    {"sqltablename", &Text<&H::SqlTableName>},
    {"sqlrowidname", &Text<&H::SqlRowIdName>},
    {"owner", &Text<&H::Owner>},
    {"procedureblock", [](TContext&, H& h, const std::string&) { h.ProcedureBlock = true; }},
    {"soapbodyuse", &Text<&H::SoapBodyUse>},
    {"soapbindingstyle", &Text<&H::SoapBindingStyle>},
    {"sqlcategory", &Text<&H::SqlCategory>},
    // The writer's class type: one kind, named by the value.
    {"classtype",
     [](TContext& c, H& h, const std::string& v) {
         // All four marks are cleared first, so the value alone decides the kind. "stream" is
         // accepted and leaves all four false. An unlisted value leaves them false too, and the
         // warning names the statement, not the value. The storage strategy is not touched.
         h.Persistent = h.Serial = h.Datatype = h.View = false;
         if (v == "serial")
             h.Serial = true;
         else if (v == "persistent")
             h.Persistent = true;
         else if (v == "datatype")
             h.Datatype = true;
         else if (v == "view")
             h.View = true;
         else if (v != "stream")
             c.Parser.Warn(Format(text::kCdlUnknownClass, {std::string("classtype")}));
     }},
    {"sqlroutineprefix", &Text<&H::SqlRoutinePrefix>},
    {"viewquery", &Code<&H::ViewQuery>},
};

// ---- Members ----------------------------------------------------------------------------------

using P = TCacheProperty;

// Used for relationships too, which is where "cardinality" and "inverse" fit in. "public" and
// "private" write the same field, so the later statement wins.
const TAttribute<P> PropertyTable[] = {
    {"type",
     [](TContext& c, P& p, const std::string& v) {
         // The kind is worked out from the normalised name, not from the raw value, so the order
         // of these two lines matters. Code that sets Type elsewhere has to keep TypeKind in step.
         p.Type = NormalizeClassName(v, c.Major);
         p.TypeKind = TypeKindOf(p.Type);
     }},
    {"calculated", &Integer<&P::Calculated>},
    {"description", &Description<&P::Description>},
    {"final", &Integer<&P::Final>},
    {"multidimensional", &Integer<&P::MultiDimensional>},
    {"public", &Public<&P::Private>},
    {"private", &Integer<&P::Private>},
    {"required", &Integer<&P::Required>},
    {"transient", &Integer<&P::Transient>},
    {"sqlcomputed", &Integer<&P::SqlComputed>},
    {"sqlcomputecode", &Code<&P::SqlComputeCode>},
    {"initialexpression", &Text<&P::InitialExpression>},
    {"propertyparameters",
     [](TContext&, P& p, const std::string& v) {
         // Replaces the whole list: SplitParameterList turns the value into text with one
         // parameter a line, and SplitLines makes the entries from it.
         p.Parameters = SplitLines(TCDLParser::SplitParameterList(v));
     }},
    {"cardinality", &Text<&P::Cardinality>},
    {"inverse", &Text<&P::Inverse>},
    {"sqlfieldname", &Text<&P::SqlFieldName>},
    {"sqlcolumnnumber", &Text<&P::SqlColumnNumber>},
    {"sqllisttype", &Text<&P::SqlListType>},
    {"sqllistdelimiter", &Text<&P::SqlListDelimiter>},
    {"readonly", &Flag<&P::ReadOnly>},
    {"ReadOnly", &Flag<&P::ReadOnly>},
    {"sqlcollation", &Text<&P::SqlCollation>},
    {"sqlcomputeonchange", &Text<&P::SqlComputeOnChange>},
};

using M = TCacheMethod;

// The code modes: the statement's name becomes the mode and its value the code lines. A method
// without a mode has its code in a statement without a name.
template <std::size_t N> struct TModeName {
    // N counts the closing zero, so "code" gives 5 characters and "" gives 1, and Text can be read
    // as an ordinary C string. The array has to stay public, since a type used as a template
    // argument may not have private members.
    char Text[N];
    constexpr TModeName(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i)
            Text[i] = text[i];
    }
};
// The mode is a template argument because a table row holds only a function pointer and the setter
// isn't told the statement's name. Mode and code are replaced together, so a second code statement
// in one method overrides the first completely.
template <TModeName Mode> void CodeMode(TContext&, M& m, const std::string& v) {
    m.CodeMode = Mode.Text;
    m.Code = SplitCodeLines(CodeText(v));
}

// The class editor keeps some method flags twice; the loader fills both copies, and so does
// the reader, so that whichever copy a save writes holds the value.
const TAttribute<M> MethodTable[] = {
    {"soapnamespace", &Text<&M::SoapNameSpace>},
    {"clientname", &Text<&M::ClientName>},
    {"serveronly", &Flag<&M::ServerOnly>},
    {"language", &Text<&M::Language>},
    {"publiclist", &Text<&M::PublicList>},
    {"webmethod",
     [](TContext&, M& m, const std::string& v) { m.WebMethod = m.WebMethodItem = IntegerOrZero(v) != 0; }},
    {"soapbodyuse", &Text<&M::SoapBodyUse>},
    {"soapbindingstyle", &Text<&M::SoapBindingStyle>},
    {"abstract", &Flag<&M::Abstract>},
    {"generateafter", &Text<&M::GenerateAfter>},
    {"notforproperty", &Integer<&M::NotForProperty>},
    {"notinheritable", &Integer<&M::NotInheritable>},
    {"sqlname", &Text<&M::SqlName>},
    {"placeafter", &Text<&M::PlaceAfter>},
    {"returntype",
     [](TContext&, M& m, const std::string& v) {
         // These three fields describe one return type and are set together; an empty value means
         // the method returns nothing. Unlike a property's type, the text is stored without
         // normalising the class name.
         m.ReturnType = v;
         m.HasReturnType = !v.empty();
         m.ReturnKind = TypeKindOf(v);
     }},
    {"methodparameters", &Text<&M::FormalSpec>},
    {"classmethod",
     [](TContext&, M& m, const std::string& v) { m.ClassMethod = m.ClassMethodItem = IntegerValue(v) != 0; }},
    {"description", &Description<&M::Description>},
    {"final", &Integer<&M::Final>},
    {"public", &Public<&M::Private>},
    {"private", &Integer<&M::Private>},
    {"sqlproc",
     [](TContext&, M& m, const std::string& v) { m.SqlProc = m.SqlProcExt = IntegerValue(v) != 0; }},
    {"code", &CodeMode<"code">},
    {"generator", &CodeMode<"generator">},
    {"call", &CodeMode<"call">},
    {"expression", &CodeMode<"expression">},
    {"objectgenerator", &CodeMode<"objectgenerator">},
    {"", &CodeMode<"">},
    {"procedureblock", [](TContext&, M& m, const std::string& v) { m.ProcedureBlock = v == "1"; }},
};

using A = TCacheParameter;

// Only "final" becomes a flag here. "flags" is kept as text, and "type" is stored without
// normalising a class name.
const TAttribute<A> ParameterTable[] = {
    {"type", &Text<&A::Type>},
    {"default", &Text<&A::Default>},
    {"description", &Description<&A::Description>},
    {"final", &Integer<&A::Final>},
    {"flags", &Text<&A::Flags>},
    {"constraint", &Text<&A::Constraint>},
};

using X = TCacheIndex;

// "attributes" fills the Properties field. The four flags are independent of each other: setting
// "primarykey" doesn't set "unique" or "idkey".
const TAttribute<X> IndexTable[] = {
    {"description", &Description<&X::Description>},
    {"attributes", &Text<&X::Properties>},
    {"data", &Text<&X::Data>},
    {"extent", &Integer<&X::Extent>},
    {"idkey", &Integer<&X::IdKey>},
    {"primarykey", &Integer<&X::PrimaryKey>},
    {"unique", &Integer<&X::Unique>},
    {"type", &Text<&X::Type>},
    {"sqlname", &Text<&X::SqlName>},
    {"condition", &Text<&X::Condition>},
};

using K = TForeignKey;

const TAttribute<K> ForeignKeyTable[] = {
    {"attributes", &Text<&K::Properties>},
    {"key",
     [](TContext&, K& k, const std::string& v) {
         // The referenced class, and its key between brackets when there is one.
         const std::size_t open = v.find('[');
         // The key is cleared as well, so a repeated statement without brackets leaves no key from
         // the earlier one.
         if (open == std::string::npos) {
             k.ReferencedClass = v;
             k.ReferencedKey.clear();
             return;
         }
         k.ReferencedClass = v.substr(0, open);
         // "Sample.Person[NameIdx]" has its brackets at 13 and 21, so the key is the 7 characters
         // from 14, "NameIdx". The search starts at the front of the value, so a "]" may come
         // before the "["; the close > open test keeps the length from wrapping round. Without a
         // usable "]" the key is everything after "[".
         const std::size_t close = v.find(']');
         k.ReferencedKey = close != std::string::npos && close > open ? v.substr(open + 1, close - open - 1)
                                                                      : v.substr(open + 1);
     }},
    {"description", &Description<&K::Description>},
    {"ondelete", &Text<&K::OnDelete>},
    {"onupdate", &Text<&K::OnUpdate>},
    {"sqlname", &Text<&K::SqlName>},
};

using Q = TCacheQuery;

const TAttribute<Q> QueryTable[] = {
    {"queryparameters", &Text<&Q::FormalSpec>},
    {"querytypeparameters",
     [](TContext&, Q& q, const std::string& v) {
         // The query's type parameters are split into a list just as a property's are, while its
         // own arguments stay one text in FormalSpec.
         q.Parameters = SplitLines(TCDLParser::SplitParameterList(v));
     }},
    {"type", &Text<&Q::Type>},
    {"description", &Description<&Q::Description>},
    {"sqlquery", &Code<&Q::SqlQuery>},
    {"sqlproc", &Integer<&Q::SqlProc>},
    {"sqlview", &Integer<&Q::SqlView>},
    {"sqlviewname", &Text<&Q::SqlViewName>},
    {"sqlname", &Text<&Q::SqlName>},
};

using T = TCacheTrigger;

const TAttribute<T> TriggerTable[] = {
    {"description", &Description<&T::Description>},
    {"time", &Text<&T::Time>},
    {"event", &Text<&T::Event>},
    {"order", &Text<&T::Order>},
    {"code", &Code<&T::Code>},
};

// ---- Storages ---------------------------------------------------------------------------------

using S = TStorageDefinitionFields;

// "type" is the only storage value treated as a class name and normalised for the server version;
// locations are kept as written.
const TAttribute<S> StorageTable[] = {
    {"type", &ClassName<&S::Type>},
    {"datalocation", &Text<&S::DataLocation>},
    {"indexlocation", &Text<&S::IndexLocation>},
    {"idlocation", &Text<&S::IdLocation>},
    {"defaultdata", &Text<&S::DefaultData>},
    {"state", &Text<&S::State>},
    {"streamlocation", &Text<&S::StreamLocation>},
    {"description", &Description<&S::Description>},
};

using D = TStorageDataDefinitionFields;

// "location" is the older dictionary's name of the subscript: both set the one field.
const TAttribute<D> DataTable[] = {
    {"structure", &Text<&D::Structure>},
    {"value", &Text<&D::Value>},
    {"subscript", &Text<&D::Subscript>},
    {"location", &Text<&D::Subscript>},
};

using I = TStorageIndexDefinitionFields;

const TAttribute<I> StorageIndexTable[] = {
    {"location", &Text<&I::Location>},
};

using B = TSQLDefinitionFields;

// "global" occurs here and in the map table with different targets; the block name passed to
// SetAttribute decides which applies.
const TAttribute<B> SqlBindingTable[] = {
    {"idexpression", &Text<&B::IdExpression>},
    {"rowidname", &Text<&B::RowIdName>},
    {"tablenumber", &Text<&B::TableNumber>},
    {"global", &Text<&B::Global>},
};

using MP = TSQLMapDefinitionFields;

const TAttribute<MP> MapTable[] = {
    {"global", &Text<&MP::Global>},
    {"structure", &Text<&MP::Structure>},
    {"populationpct", &Text<&MP::PopulationPct>},
    {"populationtype", &Text<&MP::PopulationType>},
    {"type", &Text<&MP::Type>},
};

using MD = TSQLMapDataDefinitionFields;

// "retrievalcode" holds code and has its lines normalised; the other three values are stored as
// written.
const TAttribute<MD> MapDataTable[] = {
    {"delimiter", &Text<&MD::Delimiter>},
    {"node", &Text<&MD::Node>},
    {"piece", &Text<&MD::Piece>},
    {"retrievalcode", &Code<&MD::RetrievalCode>},
};

using R = TSQLMapRowIdSpecDefinitionFields;

const TAttribute<R> RowIdTable[] = {
    {"expression", &Text<&R::Expression>},
    {"field", &Text<&R::Field>},
};

using SB = TSQLMapSubscriptDefinitionFields;

// "nextcode" calls NormalizeLines itself because its arguments differ from those CodeText passes.
const TAttribute<SB> SubscriptTable[] = {
    {"accesstype", &Text<&SB::AccessType>},
    {"expression", &Text<&SB::Expression>},
    {"delimiter", &Text<&SB::Delimiter>},
    {"startvalue", &Text<&SB::StartValue>},
    {"stopexpression", &Text<&SB::StopExpression>},
    {"stopvalue", &Text<&SB::StopValue>},
    {"nextcode",
     [](TContext&, SB& s, const std::string& v) { s.NextCode = TCDLParser::NormalizeLines(v, "", true); }},
};

using IC = TSQLMapInvalidConditionFields;

const TAttribute<IC> InvalidConditionTable[] = {
    {"expression", &Text<&IC::Expression>},
};

} // namespace

// The block name selects both the table and the parser's current member of that kind, so the
// parser must have made that member current before its statements arrive. A block name that no
// branch handles is ignored without a warning.
void TCDLParser::SetAttribute(const std::string& name, const std::string& value, const std::string& block) {
    TContext c{*this, major_};
    // Takes the result of Apply; each branch supplies its own message text, so the warning tells
    // in which kind of block the name was not known.
    const auto unknown = [&](bool known, const char* warning) {
        if (!known)
            Warn(Format(warning, {name}));
    };
    // The cast is needed for the template: Apply deduces its member type from both the table and
    // the pointer, and the two must agree. The same holds for the casts to the field structs
    // below.
    if (block == "class" || block == "include") {
        unknown(Apply(ClassTable, c, static_cast<TCacheClassHeader*>(class_), name, value),
                text::kCdlUnknownClass);
    } else if (block == "attribute" || block == "relationship") {
        unknown(Apply(PropertyTable, c, property_, name, value), text::kCdlUnknownProperty);
    } else if (block == "method") {
        unknown(Apply(MethodTable, c, method_, name, value), text::kCdlUnknownMethod);
    } else if (block == "parameter") {
        unknown(Apply(ParameterTable, c, parameter_, name, value), text::kCdlUnknownParameter);
    } else if (block == "index") {
        unknown(Apply(IndexTable, c, index_, name, value), text::kCdlUnknownIndex);
    } else if (block == "key") {
        unknown(Apply(ForeignKeyTable, c, key_, name, value), text::kCdlUnknownForeignKey);
    } else if (block == "query") {
        unknown(Apply(QueryTable, c, query_, name, value), text::kCdlUnknownQuery);
    } else if (block == "sqltrigger") {
        unknown(Apply(TriggerTable, c, trigger_, name, value), text::kCdlUnknownTrigger);
    } else if (block == "storage") {
        unknown(Apply(StorageTable, c, static_cast<S*>(storage_), name, value), text::kCdlUnknownStorage);
    } else if (block == "data") {
        // "value (2) = X;" made a data value and renamed its statement "values".
        if (name == "values") {
            // The data table has no "values" row, so this must be handled and left before the
            // lookup, which would otherwise warn. Without a current data value the text is
            // dropped.
            if (dataValue_)
                dataValue_->Value = value;
            return;
        }
        unknown(Apply(DataTable, c, static_cast<D*>(data_), name, value), text::kCdlUnknownStorageData);
    } else if (block == "storageindex") {
        // Shares its warning text with the class's own indices, so the message alone doesn't tell
        // the two blocks apart.
        unknown(Apply(StorageIndexTable, c, static_cast<I*>(storageIndex_), name, value),
                text::kCdlUnknownIndex);
    } else if (block == "sql") {
        // The binding is requested before the name is looked up, so this call happens even for an
        // unknown name. With no current storage the pointer is null and Apply only checks the
        // name.
        B* binding = storage_ ? &storage_->EnsureSQLBinding() : nullptr;
        unknown(Apply(SqlBindingTable, c, binding, name, value), text::kCdlUnknownSqlBinding);
    } else if (block == "map") {
        unknown(Apply(MapTable, c, static_cast<MP*>(map_), name, value), text::kCdlUnknownSqlMap);
    } else if (block == "sqldata") {
        unknown(Apply(MapDataTable, c, static_cast<MD*>(mapData_), name, value), text::kCdlUnknownSqlMapData);
    } else if (block == "subscript") {
        unknown(Apply(SubscriptTable, c, static_cast<SB*>(subscript_), name, value),
                text::kCdlUnknownSqlMapSubscript);
    } else if (block == "rowidspec") {
        unknown(Apply(RowIdTable, c, static_cast<R*>(rowId_), name, value), text::kCdlUnknownSqlMapRowId);
    } else if (block == "invalidcondition") {
        unknown(Apply(InvalidConditionTable, c, static_cast<IC*>(invalid_), name, value),
                text::kCdlUnknownInvalidCondition);
    }
}

} // namespace fenrik::classmodel
