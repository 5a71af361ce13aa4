// The writers of the class header and the members. The assignment lists are data: one table per
// kind and interface generation, each row the dictionary property, its form and its source.

#include "classmodel/DictionaryWrite.h"

#include "classmodel/Strings.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "serverlink/ListCodec.h"
#include "serverlink/ServerText.h"
#include "serverlink/ServerWalk.h"

#include <algorithm>

namespace fenrik::classmodel {

namespace {

// ---- Limits ------------------------------------------------------------------------------------

// A request may not pass 32,768 bytes: a text longer than one piece travels through a server
// variable, in pieces, and a command whose assignments grow long is sent in parts.
constexpr std::size_t PieceLength = 16000;
// Kept below the request limit to leave room around the command. Two assignments of 16,000 bytes
// would make 32,001 with their comma, so they go as two commands.
constexpr std::size_t CommandLength = 30000;

// ---- Server variables --------------------------------------------------------------------------

constexpr const char* VarMember = "MOREFTEMP";
// A property's UDL text while it is written; the property itself is in VarMember.
constexpr const char* VarMemberText = "MOREFTEMPUDL";
// Used in two ways: ValueText fills numbered nodes such as TmpMethodVar(1), while WriteStream and
// Method reuse the plain variable for one piece after another. Killing the name removes both.
constexpr const char* VarPieces = "TmpMethodVar";
// The commands in List spell this name out in their text, so the constant and those strings have
// to change together.
constexpr const char* VarPosition = "MemberPos";

// ---- Header ------------------------------------------------------------------------------------

using H = TCacheClassHeader;

// The first flag that is set wins: a class marked both Serial and Persistent is written as
// "serial". With no flag set the result is empty, and the empty value is assigned too. The older
// interface takes such flags as separate properties instead, see HeaderOld.
std::string ClassTypeOf(const H& h, const TAssignContext&) {
    if (h.Serial)
        return "serial";
    if (h.Persistent)
        return "persistent";
    if (h.Datatype)
        return "datatype";
    if (h.View)
        return "view";
    return {};
}
// An empty model value is replaced by the default text, so the keyword is not cleared on the
// server just because the model says nothing.
std::string SoapBodyUseOf(const H& h, const TAssignContext&) {
    return h.SoapBodyUse.empty() ? text::kDefaultSoapBodyUse : h.SoapBodyUse;
}
std::string SoapBindingStyleOf(const H& h, const TAssignContext&) {
    return h.SoapBindingStyle.empty() ? text::kDefaultSoapBindingStyle : h.SoapBindingStyle;
}

// For the dictionary front. The rows are matched by their server name against the skip set in
// Header, so renaming "Super" or "Description" here would make the form-class save write them a
// second time.
const TAssignList<H>& HeaderDictionary() {
    using F = TForm;
    // Built at the first call and shared afterwards. The inner list stands for one command, which
    // Assign splits when it grows too long.
    static const TAssignList<H> list{{
        {"Super", F::q, &H::Super},
        {"Description", F::q, &H::Description},
        {"Final", F::qn, &H::Final},
        {"Abstract", F::qn, &H::Abstract},
        {"System", F::qn, &H::System},
        {"IncludeCode", F::q, &H::IncludeCode},
        {"IncludeGenerator", F::q, &H::IncludeGenerator},
        {"CompileAfter", F::q, &H::CompileAfter},
        {"StorageStrategy", F::q, &H::StorageStrategy},
        {"SqlCategory", F::q, &H::SqlCategory},
        {"SqlRowIdName", F::q, &H::SqlRowIdName},
        {"SqlRowIdPrivate", F::qn, &H::SqlRowIdPrivate},
        {"SqlTableName", F::q, &H::SqlTableName},
        {"DdlAllowed", F::qn, &H::DdlAllowed},
        {"Owner", F::q, &H::Owner},
        {"Hidden", F::qn, &H::Hidden},
        {"ClassType", F::q, &ClassTypeOf},
        {"Language", F::q, &H::Language},
        {"ClientDataType", F::q, &H::ClientDataType},
        {"OdbcType", F::q, &H::OdbcType},
        {"SqlRoutinePrefix", F::q, &H::SqlRoutinePrefix},
        {"ViewQuery", F::q, &H::ViewQuery},
        {"ProcedureBlock", F::qn, &H::ProcedureBlock},
        {"ClassDefinitionError", F::qn, &H::ClassDefinitionError},
        {"Import", F::q, &H::Import},
        {"ModificationAuxiliary", F::q, &H::ModificationAuxiliary},
        {"NoContext", F::qn, &H::NoContext},
        {"PropertyClass", F::q, &H::PropertyClass},
        {"Dynamic", F::qn, &H::Dynamic},
        {"SoapBodyUse", F::q, &SoapBodyUseOf},
        {"SoapBindingStyle", F::q, &SoapBindingStyleOf},
    }};
    return list;
}

// For the older front. The class type travels as the separate flags Persistent, Serial and
// Datatype, and numbers and flags go unquoted.
const TAssignList<H>& HeaderOld() {
    using F = TForm;
    // Three inner lists, so at least three commands are sent, in this order. The server property
    // is spelled DDLAllowed here and DdlAllowed in the newer table, though both read the same
    // model field.
    static const TAssignList<H> list{
        {
            {"Super", F::q, &H::Super},
            {"Persistent", F::n, &H::Persistent},
            {"Serial", F::n, &H::Serial},
            {"IncludeCode", F::q, &H::IncludeCode},
            {"IncludeGenerator", F::q, &H::IncludeGenerator},
            {"CompileAfter", F::q, &H::CompileAfter},
            {"Description", F::q, &H::Description},
            {"Abstract", F::n, &H::Abstract},
            {"Datatype", F::n, &H::Datatype},
            {"Final", F::n, &H::Final},
            {"System", F::n, &H::System},
            {"StorageStrategy", F::q, &H::StorageStrategy},
        },
        {
            {"SqlCategory", F::q, &H::SqlCategory},
            {"SqlRowIdName", F::q, &H::SqlRowIdName},
            {"SqlRowIdPrivate", F::n, &H::SqlRowIdPrivate},
            {"SqlTableName", F::q, &H::SqlTableName},
            {"DDLAllowed", F::n, &H::DdlAllowed},
        },
        {
            {"Owner", F::q, &H::Owner},
        },
    };
    return list;
}

// ---- Members -----------------------------------------------------------------------------------

const TAssignList<TCacheProjection>& ProjectionList() {
    using P = TCacheProjection;
    using F = TForm;
    // The projection's parameters are not rows of the table; Projection writes them afterwards
    // through Parameters.
    static const TAssignList<P> list{{
        {"Description", F::q, &P::Description},
        {"Name", F::q, &P::Name},
        {"SequenceNumber", F::n, &P::SequenceNumber},
        {"Type", F::q, &P::Type},
    }};
    return list;
}

const TAssignList<TCacheUDLTextDefinition>& UDLTextList() {
    using U = TCacheUDLTextDefinition;
    using F = TForm;
    // Serves the UDL texts of the class and those of a property alike. The text itself is no row,
    // because it goes into the object's Content stream through WriteStream.
    static const TAssignList<U> list{{
        {"Name", F::q, &U::Name},
        {"SequenceNumber", F::qn, &U::SequenceNumber},
        {"TextType", F::n, &U::TextType},
    }};
    return list;
}

using P = TCacheProperty;

// The server takes the collection kind as a word, so the model's value is translated on the way
// out.
std::string CollectionOf(const P& p, const TAssignContext&) {
    return std::string(CollectionWord(p.Collection));
}

// Every field is assigned, empty ones too, so an item the server holds loses the values the
// model cleared.
const TAssignList<P>& PropertyList(bool relationship) {
    using F = TForm;
    // The groups become separate commands in the order they are joined below, so a property takes
    // at least three requests for its fields, or four with the relationship group, unless a group
    // is skipped whole.
    static const std::vector<TAssign<P>> first{
        {"Type", F::q, &P::Type},
        {"Collection", F::q, &CollectionOf},
        {"Description", F::q, &P::Description},
        {"Private", F::n, &P::Private},
        {"Calculated", F::n, &P::Calculated},
        {"Required", F::n, &P::Required},
        {"Final", F::n, &P::Final},
        {"MultiDimensional", F::n, &P::MultiDimensional},
        {"Transient", F::n, &P::Transient},
    };
    // A group of one row. The form-class save skips it by name, which leaves its command empty,
    // and Assign then sends nothing for it.
    static const std::vector<TAssign<P>> initial{{"InitialExpression", F::q, &P::InitialExpression}};
    static const std::vector<TAssign<P>> sql{
        {"SqlCollation", F::q, &P::SqlCollation},
        {"SqlColumnNumber", F::q, &P::SqlColumnNumber},
        {"SqlComputeCode", F::q, &P::SqlComputeCode},
        {"SqlComputeOnChange", F::q, &P::SqlComputeOnChange},
        {"SqlComputed", F::n, &P::SqlComputed},
        {"SqlFieldName", F::q, &P::SqlFieldName},
        {"SqlListDelimiter", F::q, &P::SqlListDelimiter},
        {"SqlListType", F::q, &P::SqlListType},
    };
    // These rows are sent only when the caller asks for them, which Property does from major
    // version 4 on.
    static const std::vector<TAssign<P>> rel{
        {"Relationship", F::n, &P::Relationship},
        {"Cardinality", F::q, &P::Cardinality},
        {"Inverse", F::q, &P::Inverse},
    };
    static const TAssignList<P> withRelationship{first, initial, sql, rel};
    static const TAssignList<P> without{first, initial, sql};
    return relationship ? withRelationship : without;
}

// Sent after the common rows and only through the newer member interface. No name here is among
// those the form-class save skips, so no skip set is needed.
const TAssignList<P>& PropertyExtended() {
    using F = TForm;
    static const TAssignList<P> list{{
        {"ClientName", F::q, &P::ClientName},
        {"NotInheritable", F::qn, &P::NotInheritable},
        {"SequenceNumber", F::qn, &P::SequenceNumber},
        {"ReadOnly", F::qn, &P::ReadOnly},
    }};
    return list;
}

using M = TCacheMethod;

// The first command of a method; the second ClassMethod assignment is the one that stays.
const TAssignList<M>& MethodFirst(bool newer) {
    using F = TForm;
    // The two generations differ in one spelling, SQLProc or SqlProc. Assignments of one set
    // command run from left to right, so the order of the two ClassMethod rows decides the value
    // that remains. A skip set works by name and therefore drops both of them.
    static const auto make = [](const char* sqlProc) {
        return TAssignList<M>{{
            {"CodeMode", F::q, &M::CodeMode},
            {"FormalSpec", F::q, &M::FormalSpec},
            {"ReturnType", F::q, &M::ReturnType},
            {"Description", F::q, &M::Description},
            {"Private", F::n, &M::Private},
            {"Final", F::n, &M::Final},
            {"ClassMethod", F::n, &M::ClassMethodItem},
            {sqlProc, F::n, &M::SqlProc},
            {"WebMethod", F::n, &M::WebMethod},
            {"ClientMethod", F::n, &M::ClientMethod},
            {"ClassMethod", F::n, &M::ClassMethod},
        }};
    };
    static const TAssignList<M> older = make("SQLProc");
    static const TAssignList<M> newer42 = make("SqlProc");
    return newer ? newer42 : older;
}

// Must follow MethodFirst: WebMethod is assigned in both, here from WebMethodItem, and the later
// command decides what remains. SqlProc is repeated too, but from the same field. The older
// interface does not get this list.
const TAssignList<M>& MethodSecond() {
    using F = TForm;
    static const TAssignList<M> list{{
        {"GenerateAfter", F::q, &M::GenerateAfter},
        {"NotForProperty", F::qn, &M::NotForProperty},
        {"NotInheritable", F::qn, &M::NotInheritable},
        {"SqlName", F::q, &M::SqlName},
        {"PlaceAfter", F::q, &M::PlaceAfter},
        {"Language", F::q, &M::Language},
        {"ClientName", F::q, &M::ClientName},
        {"WebMethod", F::qn, &M::WebMethodItem},
        {"PublicList", F::q, &M::PublicList},
        {"Abstract", F::qn, &M::Abstract},
        {"ProcedureBlock", F::qn, &M::ProcedureBlock},
        {"SequenceNumber", F::qn, &M::SequenceNumber},
        {"ServerOnly", F::qn, &M::ServerOnly},
        {"SoapBindingStyle", F::q, &M::SoapBindingStyle},
        {"SoapBodyUse", F::q, &M::SoapBodyUse},
        {"SqlProc", F::qn, &M::SqlProc},
        {"SoapNameSpace", F::q, &M::SoapNameSpace},
    }};
    return list;
}

const TAssignList<TCacheParameter>& ParameterList(bool newer) {
    using R = TCacheParameter;
    using F = TForm;
    // The rows both generations share. The newer list copies them and appends its own, so a row
    // added here reaches both.
    static const std::vector<TAssign<R>> base{
        {"Final", F::n, &R::Final},
        {"Description", F::q, &R::Description},
        {"Default", F::q, &R::Default},
    };
    static const TAssignList<R> older{base};
    static const TAssignList<R> newer42 = [] {
        std::vector<TAssign<R>> all = base;
        // Appended to the same inner list, so the old and the new fields travel in one command
        // unless its length splits it.
        all.insert(all.end(), {
                                  {"Type", F::q, &R::Type},
                                  {"Flags", F::q, &R::Flags},
                                  {"Constraint", F::q, &R::Constraint},
                                  {"SequenceNumber", F::qn, &R::SequenceNumber},
                              });
        return TAssignList<R>{all};
    }();
    return newer ? newer42 : older;
}

// The older class spells its SQL properties with capitals, as in SQLQuery, and the newer one as in
// SqlQuery. Both tables read the same model fields, and the newer has five more rows.
const TAssignList<TCacheQuery>& QueryList(bool newer) {
    using Q = TCacheQuery;
    using F = TForm;
    static const TAssignList<Q> older{{
        {"Description", F::q, &Q::Description},
        {"FormalSpec", F::q, &Q::FormalSpec},
        {"SQLProc", F::n, &Q::SqlProc},
        {"SQLQuery", F::q, &Q::SqlQuery},
        {"SQLView", F::n, &Q::SqlView},
        {"SQLViewName", F::q, &Q::SqlViewName},
        {"Type", F::q, &Q::Type},
    }};
    static const TAssignList<Q> newer42{{
        {"Description", F::q, &Q::Description},
        {"FormalSpec", F::q, &Q::FormalSpec},
        {"SqlProc", F::n, &Q::SqlProc},
        {"SqlQuery", F::q, &Q::SqlQuery},
        {"SqlView", F::n, &Q::SqlView},
        {"SqlViewName", F::q, &Q::SqlViewName},
        {"Type", F::q, &Q::Type},
        {"SqlName", F::q, &Q::SqlName},
        {"Private", F::qn, &Q::Private},
        {"Final", F::qn, &Q::Final},
        {"NotInheritable", F::qn, &Q::NotInheritable},
        {"WebMethod", F::qn, &Q::WebMethod},
    }};
    return newer ? newer42 : older;
}

using I = TCacheIndex;

// The value comes from the context and not from the index: it is the name of the class being
// written, so after a rename the new name is stored.
std::string OwnerClass(const I&, const TAssignContext& ctx) {
    return ctx.ClassName;
}

// The indexed properties are called Attributes in the older class and Properties in the newer one.
// The owning class is a row in the older table only, and flags go unquoted there but quoted in the
// newer.
const TAssignList<I>& IndexList(bool newer) {
    using F = TForm;
    static const TAssignList<I> older{{
        {"Attributes", F::q, &I::Properties},
        {"ClassName", F::q, &OwnerClass},
        {"Condition", F::q, &I::Condition},
        {"Description", F::q, &I::Description},
        {"Data", F::q, &I::Data},
        {"Extent", F::n, &I::Extent},
        {"IdKey", F::n, &I::IdKey},
        {"PrimaryKey", F::n, &I::PrimaryKey},
        {"Unique", F::n, &I::Unique},
    }};
    static const TAssignList<I> newer42{{
        {"Description", F::q, &I::Description},
        {"Properties", F::q, &I::Properties},
        {"Condition", F::q, &I::Condition},
        {"Data", F::q, &I::Data},
        {"Extent", F::qn, &I::Extent},
        {"IdKey", F::qn, &I::IdKey},
        {"PrimaryKey", F::qn, &I::PrimaryKey},
        {"Unique", F::qn, &I::Unique},
        {"SqlName", F::q, &I::SqlName},
        {"Type", F::q, &I::Type},
        {"SequenceNumber", F::qn, &I::SequenceNumber},
    }};
    return newer ? newer42 : older;
}

using K = TForeignKey;

// The same as OwnerClass, repeated because a computed value is typed by its record.
std::string KeyOwnerClass(const K&, const TAssignContext& ctx) {
    return ctx.ClassName;
}

// By major version: 3 and below, 4, 5 and up.
const TAssignList<K>& ForeignKeyList(int major) {
    using F = TForm;
    // This table has no row for the referenced class, which the other two send as FClass or
    // ReferencedClass.
    static const TAssignList<K> v3{{
        {"ClassName", F::q, &KeyOwnerClass},
        {"Description", F::q, &K::Description},
        {"Name", F::q, &K::Name},
        {"OnDelete", F::q, &K::OnDelete},
        {"OnUpdate", F::q, &K::OnUpdate},
        {"Attributes", F::q, &K::Properties},
        {"Key", F::q, &K::ReferencedKey},
        {"SQLName", F::q, &K::SqlName},
    }};
    static const TAssignList<K> v4{{
        {"ClassName", F::q, &KeyOwnerClass},
        {"Description", F::q, &K::Description},
        {"Name", F::q, &K::Name},
        {"OnDelete", F::q, &K::OnDelete},
        {"OnUpdate", F::q, &K::OnUpdate},
        {"Attributes", F::q, &K::Properties},
        {"FClass", F::q, &K::ReferencedClass},
        {"Key", F::q, &K::ReferencedKey},
        {"SQLName", F::q, &K::SqlName},
    }};
    static const TAssignList<K> v5{{
        {"SequenceNumber", F::qn, &K::SequenceNumber},
        {"Description", F::q, &K::Description},
        {"OnDelete", F::q, &K::OnDelete},
        {"OnUpdate", F::q, &K::OnUpdate},
        {"Properties", F::q, &K::Properties},
        {"ReferencedClass", F::q, &K::ReferencedClass},
        {"ReferencedKey", F::q, &K::ReferencedKey},
        {"SqlName", F::q, &K::SqlName},
        {"Name", F::q, &K::Name},
    }};
    // Major version 3 takes v3, 4 takes v4, and 5 or 6 takes v5. ForeignKey picks the server class
    // by NewMaps(), and the two choices have to agree, since the property names differ.
    return major >= 5 ? v5 : major == 4 ? v4 : v3;
}

// The base rows go to both generations; the newer list adds three and still forms a single inner
// list.
const TAssignList<TCacheTrigger>& TriggerList(bool newer) {
    using T = TCacheTrigger;
    using F = TForm;
    static const std::vector<TAssign<T>> base{
        {"Code", F::q, &T::Code},   {"Description", F::q, &T::Description},
        {"Event", F::q, &T::Event}, {"Order", F::q, &T::Order},
        {"Time", F::q, &T::Time},
    };
    static const TAssignList<T> older{base};
    // Final and SqlName too, which the load reads back, so that no field the user set is lost.
    static const TAssignList<T> newer42 = [] {
        std::vector<TAssign<T>> all = base;
        all.insert(all.end(), {{"SequenceNumber", F::qn, &T::SequenceNumber},
                               {"Final", F::qn, &T::Final},
                               {"SqlName", F::q, &T::SqlName}});
        return TAssignList<T>{all};
    }();
    return newer ? newer42 : older;
}

// The dictionary classes of the member kinds: below extended version 4.2 and from it.
struct TKindClasses {
    // Also the key under which ReadServerMembers files the names it found and HeldOf looks them
    // up.
    const char* Collection; // of the class object
    const char* Older;
    const char* Newer;
};
// Both columns name the same class, so the callers use Newer without asking for the version.
constexpr TKindClasses ProjectionClasses{"Projections", "%Dictionary.ProjectionDefinition",
                                         "%Dictionary.ProjectionDefinition"};
constexpr TKindClasses UDLTextClasses{"UDLTexts", "%Dictionary.UDLTextDefinition",
                                      "%Dictionary.UDLTextDefinition"};
constexpr TKindClasses PropertyClasses{"Properties", "%PropertyDefinition", "%Dictionary.PropertyDefinition"};
constexpr TKindClasses MethodClasses{"Methods", "%MethodDefinition", "%Dictionary.MethodDefinition"};
constexpr TKindClasses ParameterClasses{"Parameters", "%ParameterDefinition",
                                        "%Dictionary.ParameterDefinition"};
constexpr TKindClasses QueryClasses{"Queries", "%QueryDefinition", "%Dictionary.QueryDefinition"};
constexpr TKindClasses IndexClasses{"Indices", "%IndexDefinition", "%Dictionary.IndexDefinition"};
// Foreign keys follow the major version 5, not 4.2.
constexpr TKindClasses ForeignKeyClasses{"ForeignKeys", "%ForeignKeyDefinition",
                                         "%Dictionary.ForeignKeyDefinition"};
constexpr TKindClasses TriggerClasses{"Triggers", "%TriggerDefinition", "%Dictionary.TriggerDefinition"};
constexpr TKindClasses StorageClasses{"Storages", "%StorageDefinition", "%Dictionary.StorageDefinition"};
// There is no older counterpart; PropertyUDLTexts is called only when the newer member interface
// is in use.
constexpr const char* PropertyUDLTextClass = "%Dictionary.PropertyUDLTextDefinition";

// The names serve NoteStale as the list of what the model still has.
template <typename T> std::vector<std::string> NamesOf(const TOwnedList<T>& list) {
    std::vector<std::string> names;
    for (const T& item : list)
        names.push_back(item.Name);
    return names;
}

// The text in pieces of PieceLength; an empty text is one empty piece.
std::vector<std::string_view> Pieces(std::string_view text) {
    // The pieces are views into the caller's text, which has to live as long as they are used. A
    // text of 40,000 bytes gives 16,000, 16,000 and 8,000.
    std::vector<std::string_view> pieces;
    for (std::size_t at = 0; at < text.size(); at += PieceLength)
        pieces.push_back(text.substr(at, PieceLength));
    // The single empty piece lets the callers' loops run once, so empty method code is still
    // written as an empty text.
    if (pieces.empty())
        pieces.emplace_back();
    return pieces;
}

} // namespace

// ---- Requests ----------------------------------------------------------------------------------

TDictionaryWriter::TDictionaryWriter(TClassServer& server, std::string classVar, TWritePass pass)
    : objects_(server), server_(server.Requests()), c_(server.Model()), v_(std::move(classVar)), pass_(pass),
      versionEx_(server.VersionEx()), major_(server.Version()) {}

void TDictionaryWriter::Exec(const std::string& command) {
    server_.Execute(command);
}

std::string TDictionaryWriter::Quoted(std::string_view text) {
    return ServerValueLiteral(text);
}

// The id under which the server keeps a stored object, used to open or delete it: "Sample.Person"
// and "Name" give "Sample.Person||Name". A UDL text of a property has three parts. Unlike Identity
// it does not depend on the version.
std::string TDictionaryWriter::Id(std::initializer_list<std::string> parts) const {
    std::string id;
    for (const std::string& part : parts) {
        if (!id.empty())
            id += "||";
        id += part;
    }
    return id;
}

// The argument for %New, not for %OpenId. JoinNames is given the major version, so the form of the
// result can differ from that of Id.
std::string TDictionaryWriter::Identity(std::initializer_list<std::string> parts) const {
    std::vector<TJoinValue> values(parts.begin(), parts.end());
    return JoinNames(values, major_);
}

// The call is an expression that the server evaluates once, with its effects, and answers with a
// status. A first character of "1" is success; an empty answer counts as a failure like any other.
// The subject is what the error message names.
void TDictionaryWriter::CheckedCall(const std::string& call, const std::string& subject,
                                    const char* message) {
    const std::string status = server_.GetValue(call);
    if (!status.empty() && status.front() == '1')
        return;
    // The status goes back to the server to be read as a text.
    static constexpr char kStatusVar[] = "CacheConnectSaving";
    server_.SetValue(kStatusVar, status);
    const std::string error = StatusErrorText(server_, kStatusVar);
    throw ETarvelUserError(Format(message, {subject, error}));
}

// Reads the names in batches to keep an answer within the request limit. The position stays in a
// server variable between the requests. If a batch grows long at item 250 of 400, the cursor is
// 250 and the next batch starts at 251. With 3 items the position runs on to 4, which is past the
// count, so the cursor comes back empty.
TDictionaryWriter::THeld TDictionaryWriter::List(const std::string& collection) {
    // One batch of names from the position after the cursor on, up to the last or once long.
    constexpr const char* cmdListBatch =
        "s MemberNames=\"\" f  s MemberPos=MemberPos+1 q:MemberPos>%s.Count()  s "
        "MemberNames=MemberNames_$lb(%s.GetAt(MemberPos).Name) q:$l(MemberNames)>16000";
    // The batch followed by the cursor, which is empty once every name is listed.
    constexpr const char* exprListBatch = "MemberNames_$lb($s(MemberPos<%s.Count():MemberPos,1:\"\"))";
    // Known marks that the server was asked, also when the collection turns out empty. NoteStale
    // relies on it to tell "holds none" from "not asked".
    THeld held;
    held.Known = true;
    // The loop adds one before it reads, so starting from 0 makes item 1 the first.
    server_.SetValue(VarPosition, "0");
    // A batch that ends where an earlier one did would be listed again for ever.
    TServerWalk walk(collection);
    for (;;) {
        Exec(Format(cmdListBatch, {collection, collection}));
        TCacheList batch;
        batch.SetText(server_.GetValue(Format(exprListBatch, {collection})));
        // The last element is the cursor and not a name, hence the loop below stops one short of
        // it. List items are counted from 1.
        const int n = batch.Count();
        for (int i = 1; i < n; ++i)
            held.Names.insert(batch.GetItem(i));
        // Fewer than two elements means the batch brought no name, so there is nothing to go on
        // from. Otherwise the walk decides by the cursor.
        if (n < 2 || !walk.Take(batch.GetItem(n)))
            return held;
    }
}

// Leaves the object in the server variable var: opened by its id when the server holds it, else
// made new from its identity. The answer is the held flag passed in, not a finding about the
// server.
bool TDictionaryWriter::OpenOrNew(const std::string& var, const std::string& cls, const std::string& id,
                                  const std::string& identity, bool held) {
    constexpr const char* cmdOpen = "s %s=##class(%s).%%OpenId(%s)";
    constexpr const char* cmdNew = "s %s=##class(%s).%%New(%s)";
    Exec(Format(held ? cmdOpen : cmdNew, {var, cls, Quoted(held ? id : identity)}));
    return held;
}

void TDictionaryWriter::NoteStale(const THeld& held, const std::vector<std::string>& modelNames,
                                  const std::string& cls, const std::string& idPrefix) {
    // Without an answer from the server nothing can be called stale, as for the texts of a
    // property that was just created.
    if (!held.Known)
        return;
    // Only notes the ids; RemoveStale deletes them once everything is written. If the server holds
    // A and B and the model has B, the class name followed by "||A" is noted. For property texts
    // the prefix already holds the class and the property.
    for (const std::string& name : held.Names)
        if (std::find(modelNames.begin(), modelNames.end(), name) == modelNames.end())
            stale_.emplace_back(cls, idPrefix + "||" + name);
}

// Ties a newly made object to its owner's collection. Such an object is not saved on its own
// afterwards: the save of the class object, which follows the members, takes it along.
void TDictionaryWriter::Insert(const std::string& owner, const char* collection, const std::string& var) {
    constexpr const char* exprInsert = "%s.%s.Insert(%s)";
    CheckedCall(Format(exprInsert, {owner, collection, var}), owner, text::kCannotWriteObject);
}

// Gives the right-hand side of an assignment. It may send requests of its own, which store the
// pieces the returned expression refers to, so the command has to run before the caller kills
// them.
std::string TDictionaryWriter::ValueText(const std::string& value, TForm form, int& pieces) {
    // The value becomes bare command text, so this form fits numbers and flags and not free text.
    if (form == TForm::n)
        return value;
    // The length of the literal counts, not that of the value. Quoting can lengthen a text, so one
    // slightly under 16,000 bytes may still go through the variable, as a single piece.
    const std::string literal = Quoted(value);
    if (literal.size() <= PieceLength)
        return literal;
    std::string expression;
    // A value of 40,000 bytes becomes TmpMethodVar(1)_TmpMethodVar(2)_TmpMethodVar(3), joined
    // again on the server. The counter belongs to the caller and runs on, so a second long value
    // in the same list starts at node 4 and does not overwrite the first.
    for (std::string_view piece : Pieces(value)) {
        const std::string name = std::string(VarPieces) + "(" + std::to_string(++pieces) + ")";
        server_.SetValue(name, std::string(piece));
        if (!expression.empty())
            expression += '_';
        expression += name;
    }
    return expression;
}

template <typename T>
void TDictionaryWriter::Assign(const std::string& var, const TAssignList<T>& list, const T& record,
                               const std::set<std::string>& skip, const std::string& storageType) {
    // Computed rows get the class name and the storage type from here, since the record itself
    // need not know them.
    const TAssignContext context{c_.Name, storageType};
    for (const auto& command : list) {
        std::string text;
        int pieces = 0;
        for (const TAssign<T>& a : command) {
            // Matching is by server property name, so a name listed twice in a table is skipped at
            // both places.
            if (skip.count(a.Name))
                continue;
            std::string value;
            // The row holds a pointer to a member, and get_if returns a pointer to that, hence the
            // double star. Flags become "1" or "0"; what is neither text, flag nor number is a
            // function computing the value.
            if (auto s = std::get_if<std::string T::*>(&a.Value))
                value = record.**s;
            else if (auto b = std::get_if<bool T::*>(&a.Value))
                value = record.**b ? "1" : "0";
            else if (auto i = std::get_if<std::int32_t T::*>(&a.Value))
                value = std::to_string(record.**i);
            else
                value = std::get<TComputed<T>>(a.Value)(record, context);
            const std::string assignment = var + "." + a.Name + "=" + ValueText(value, a.Form, pieces);
            // The 1 is the comma that would join the two. What has gathered is sent first and the
            // assignment opens a new command; one that is too long by itself goes alone, since
            // assignments are not divided.
            if (!text.empty() && text.size() + 1 + assignment.size() > CommandLength) {
                Exec(text);
                text.clear();
            }
            // Builds a single set command, such as: s MOREFTEMP.Final=0,MOREFTEMP.Private=1.
            text += text.empty() ? "s " + assignment : "," + assignment;
        }
        // Empty when every row of this list was skipped; then no request is made.
        if (!text.empty())
            Exec(text);
        // Not earlier: a list sent in parts may refer to its pieces in the last part. After the
        // kill the next list counts from 1 again.
        if (pieces > 0)
            server_.Kill(VarPieces);
    }
}

// Writes a text into a stream property of the object. Write appends, so a stream the server
// already holds has to be cleared first or the old text would stay in front. A new object has
// nothing to clear.
void TDictionaryWriter::WriteStream(const std::string& var, const char* stream, const std::string& text,
                                    bool clearFirst) {
    constexpr const char* exprClear = "%s.%s.Clear()";
    constexpr const char* exprWrite = "%s.%s.Write(%s)";
    if (clearFirst)
        CheckedCall(Format(exprClear, {var, stream}), var, text::kCannotWriteObject);
    const std::string literal = Quoted(text);
    if (literal.size() <= PieceLength) {
        CheckedCall(Format(exprWrite, {var, stream, literal}), var, text::kCannotWriteObject);
        return;
    }
    // The same variable carries one piece after another, so each piece must be written before the
    // next one is set. This differs from ValueText, where all pieces have to exist at once.
    for (std::string_view piece : Pieces(text)) {
        server_.SetValue(VarPieces, std::string(piece));
        CheckedCall(Format(exprWrite, {var, stream, VarPieces}), var, text::kCannotWriteObject);
    }
    server_.Kill(VarPieces);
}

void TDictionaryWriter::Parameters(const std::string& var, const TStringList& lines, bool held,
                                   bool skipEmptyNames) {
    constexpr const char* exprClear = "%s.Parameters.Clear()";
    constexpr const char* exprSetAt = "%s.Parameters.SetAt(%s,%s)";
    // Clearing first removes the parameters the model no longer has; SetAt alone would leave them.
    if (held)
        CheckedCall(Format(exprClear, {var}), var, text::kCannotWriteObject);
    for (const std::string& line : lines) {
        // The first "=" divides: "A=b=c" gives the name A and the value "b=c". A line without "="
        // is a name with an empty value.
        const std::size_t eq = line.find('=');
        const std::string name = line.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        if (skipEmptyNames && name.empty())
            continue;
        // One counter for both texts, so a long name does not take the nodes of a long value.
        // SetAt expects the value first and the name as the key after it.
        int pieces = 0;
        const std::string valueText = ValueText(value, TForm::q, pieces);
        CheckedCall(Format(exprSetAt, {var, valueText, ValueText(name, TForm::q, pieces)}), var,
                    text::kCannotWriteObject);
        if (pieces > 0)
            server_.Kill(VarPieces);
    }
}

// Objects opened from the server are saved here. New ones pass false and are left to the save of
// the object whose collection they were inserted into. The variable is killed last, so the next
// member starts without it.
void TDictionaryWriter::Close(const std::string& var, bool saveFirst) {
    if (saveFirst)
        objects_.Save(var);
    objects_.Close(var);
    server_.Kill(var);
}

// The comparison is by text, not by address. A kind that was not read gives an empty result, so
// its members count as new to the server. The empty result is static because a reference to it is
// returned.
const TDictionaryWriter::THeld& TDictionaryWriter::HeldOf(const char* collection) const {
    static const THeld none;
    for (const auto& [name, held] : held_)
        if (name == collection)
            return held;
    return none;
}

// ---- Header and the members the server holds ---------------------------------------------------

void TDictionaryWriter::Header(bool dictionaryFront) {
    // Assign takes its record type from both the list and the record, so the model has to be seen
    // as a plain header first.
    const TCacheClassHeader& header = c_;
    if (!dictionaryFront) {
        Assign(v_, HeaderOld(), header);
        return;
    }
    // The form-class save has written these two its own way.
    static const std::set<std::string> formWritten{"Super", "Description"};
    Assign(v_, HeaderDictionary(), header, FormPass() ? formWritten : std::set<std::string>{});
}

// Has to run before Members: it tells which members to open and which to create, and after the
// inserts the new ones would be listed as held as well.
void TDictionaryWriter::ReadServerMembers() {
    // The names are compared with the model before they are moved into held_. The class noted for
    // a later delete is that of the interface in use, the same one the member is written through.
    const auto kind = [&](const TKindClasses& k, bool newer, std::vector<std::string> modelNames) {
        THeld held = List(v_ + "." + k.Collection);
        NoteStale(held, modelNames, newer ? k.Newer : k.Older, c_.Name);
        held_.emplace_back(k.Collection, std::move(held));
    };
    kind(ProjectionClasses, true, NamesOf(c_.Projections));
    kind(UDLTextClasses, true, NamesOf(c_.UDLTexts));
    // The form-class save has written every method and property and removed those the model
    // lacks; all of them are on the server now.
    if (!FormPass()) {
        kind(PropertyClasses, NewMembers(), NamesOf(c_.Properties));
        kind(MethodClasses, NewMembers(), NamesOf(c_.Methods));
    }
    kind(ParameterClasses, NewMembers(), NamesOf(c_.Parameters));
    kind(QueryClasses, NewMembers(), NamesOf(c_.Queries));
    kind(IndexClasses, NewMembers(), NamesOf(c_.Indices));
    // The only kind here that follows NewMaps() and not NewMembers(), in step with ForeignKey.
    kind(ForeignKeyClasses, NewMaps(), NamesOf(c_.ForeignKeys));
    kind(TriggerClasses, NewMembers(), NamesOf(c_.Triggers));
    // Storages are reached by index through their own list type, so their names are gathered by
    // hand. Members does not write them; SaveStorages does.
    std::vector<std::string> storages;
    for (int i = 0; i < c_.Storages.Count(); ++i)
        storages.push_back(c_.Storages.GetItem(i).Name);
    kind(StorageClasses, NewMembers(), storages);
}

// Has to count the same kinds that Members steps through, or the progress would not end at its
// total. The full save adds two for the header and the storages.
int TDictionaryWriter::MemberCount() const {
    return c_.Projections.Count() + c_.UDLTexts.Count() + c_.Properties.Count() + c_.Methods.Count() +
           c_.Parameters.Count() + c_.Queries.Count() + c_.Indices.Count() + c_.ForeignKeys.Count() +
           c_.Triggers.Count();
}

// Writes one kind after another and reports after each member. An empty step is allowed. An error
// leaves the loop at once, and what was saved before it stays on the server.
void TDictionaryWriter::Members(const std::function<void()>& step) {
    const auto done = [&] {
        if (step)
            step();
    };
    for (const TCacheProjection& p : c_.Projections) {
        Projection(p);
        done();
    }
    for (const TCacheUDLTextDefinition& t : c_.UDLTexts) {
        ClassUDLText(t);
        done();
    }
    for (TCacheProperty& p : c_.Properties) {
        Property(p);
        done();
    }
    for (TCacheMethod& m : c_.Methods) {
        Method(m);
        done();
    }
    for (const TCacheParameter& p : c_.Parameters) {
        Parameter(p);
        done();
    }
    for (const TCacheQuery& q : c_.Queries) {
        Query(q);
        done();
    }
    for (const TCacheIndex& x : c_.Indices) {
        Index(x);
        done();
    }
    for (const TForeignKey& k : c_.ForeignKeys) {
        ForeignKey(k);
        done();
    }
    for (const TCacheTrigger& t : c_.Triggers) {
        Trigger(t);
        done();
    }
}

// ---- Members -----------------------------------------------------------------------------------

void TDictionaryWriter::Projection(const TCacheProjection& p) {
    // This flag steers the whole write, here and in the other members: it picks open or new,
    // insertion into the class's collection, clearing of old contents, and saving at the close.
    const bool held = HeldOf(ProjectionClasses.Collection).Has(p.Name);
    OpenOrNew(VarMember, ProjectionClasses.Newer, Id({c_.Name, p.Name}), Identity({c_.Name, p.Name}), held);
    if (!held)
        Insert(v_, ProjectionClasses.Collection, VarMember);
    Assign(VarMember, ProjectionList(), p);
    Parameters(VarMember, p.Parameters, held, false);
    Close(VarMember, held);
}

void TDictionaryWriter::ClassUDLText(const TCacheUDLTextDefinition& t) {
    const bool held = HeldOf(UDLTextClasses.Collection).Has(t.Name);
    OpenOrNew(VarMember, UDLTextClasses.Newer, Id({c_.Name, t.Name}), Identity({c_.Name, t.Name}), held);
    if (!held)
        Insert(v_, UDLTextClasses.Collection, VarMember);
    Assign(VarMember, UDLTextList(), t);
    // The lines are joined into one text, and the old content is cleared only for a text the
    // server already holds.
    WriteStream(VarMember, "Content", JoinLines(t.Content), held);
    Close(VarMember, held);
}

void TDictionaryWriter::Property(TCacheProperty& p) {
    const char* cls = NewMembers() ? PropertyClasses.Newer : PropertyClasses.Older;
    // The form-class save wrote these nodes; the model's property is on the server.
    static const std::set<std::string> formWritten{"Type", "Description", "InitialExpression"};
    // The form-class save does not list the properties, so HeldOf would know none of them; the
    // pass itself stands for "held" there. Otherwise a second %New would be tried for a property
    // that exists.
    const bool held = FormPass() || HeldOf(PropertyClasses.Collection).Has(p.Name);
    OpenOrNew(VarMember, cls, Id({c_.Name, p.Name}), Identity({c_.Name, p.Name}), held);
    if (!held)
        Insert(v_, PropertyClasses.Collection, VarMember);
    const std::set<std::string> skip = FormPass() ? formWritten : std::set<std::string>{};
    // The relationship rows are added by major version, while the class and the extended rows
    // follow the member interface. These are two separate thresholds.
    Assign(VarMember, PropertyList(major_ > 3), p, skip);
    // Lines with an empty name are dropped for the newer interface only; the older one gets them
    // as they are.
    Parameters(VarMember, p.Parameters, held, NewMembers());
    if (NewMembers()) {
        Assign(VarMember, PropertyExtended(), p);
        PropertyUDLTexts(VarMember, p, held);
    }
    Close(VarMember, held);
}

void TDictionaryWriter::PropertyUDLTexts(const std::string& propertyVar, const TCacheProperty& p, bool held) {
    // A property that was just created has no texts yet, so the server is not asked.
    const THeld texts = held ? List(propertyVar + ".UDLTexts") : THeld{};
    // Noted under an id of three parts: class, property and text. The deletes wait for RemoveStale
    // like those of the class's own members.
    NoteStale(texts, NamesOf(p.UDLTexts), PropertyUDLTextClass, Id({c_.Name, p.Name}));
    for (const TCacheUDLTextDefinition& t : p.UDLTexts) {
        const bool textHeld = texts.Has(t.Name);
        // A second variable is needed because the property's object stays open in its own and is
        // still used, by Insert here and by the caller's Close.
        OpenOrNew(VarMemberText, PropertyUDLTextClass, Id({c_.Name, p.Name, t.Name}),
                  Identity({c_.Name, p.Name, t.Name}), textHeld);
        if (!textHeld)
            Insert(propertyVar, "UDLTexts", VarMemberText);
        Assign(VarMemberText, UDLTextList(), t);
        WriteStream(VarMemberText, "Content", JoinLines(t.Content), textHeld);
        Close(VarMemberText, textHeld);
    }
}

void TDictionaryWriter::Method(TCacheMethod& m) {
    const bool held = FormPass() || HeldOf(MethodClasses.Collection).Has(m.Name);
    if (FormPass()) {
        // The form-class save wrote the code, the formal spec, the return type, the description, the
        // language and its own copies of the class-method and web-method keywords.
        static const std::set<std::string> first{"FormalSpec",  "ReturnType", "Description",
                                                 "ClassMethod", "WebMethod",  "ClientMethod"};
        static const std::set<std::string> second{"Language", "WebMethod"};
        OpenOrNew(VarMember, NewMembers() ? MethodClasses.Newer : MethodClasses.Older, Id({c_.Name, m.Name}),
                  Identity({c_.Name, m.Name}), true);
        // With the names above skipped, this sends the code mode, the private and final marks and
        // the SQL procedure mark.
        Assign(VarMember, MethodFirst(NewMembers()), m, first);
        if (NewMembers())
            Assign(VarMember, MethodSecond(), m, second);
        Close(VarMember, true);
        return;
    }
    if (NewMembers()) {
        // The new interface joins a method's identity with ":" at every version.
        OpenOrNew(VarMember, MethodClasses.Newer, Id({c_.Name, m.Name}), c_.Name + ":" + m.Name, held);
        // The keywords go in two commands around the code: the first list here, the second after
        // the implementation is written.
        Assign(VarMember, MethodFirst(true), m);
        // Code always goes through the variable, in pieces.
        const std::string& code = m.Code.Text();
        constexpr const char* exprClear = "%s.Implementation.Clear()";
        constexpr const char* exprWrite = "%s.Implementation.Write(%s)";
        if (held)
            CheckedCall(Format(exprClear, {VarMember}), VarMember, text::kCannotWriteObject);
        // Each piece is appended to the stream. Empty code still makes one write, of an empty
        // text.
        for (std::string_view piece : Pieces(code)) {
            server_.SetValue(VarPieces, std::string(piece));
            CheckedCall(Format(exprWrite, {VarMember, VarPieces}), VarMember, text::kCannotWriteObject);
        }
        server_.Kill(VarPieces);
        Assign(VarMember, MethodSecond(), m);
        // Here the new object enters the class's collection after its fields and code are set,
        // while the other kinds are inserted right after they are made.
        if (!held)
            Insert(v_, MethodClasses.Collection, VarMember);
        Close(VarMember, held);
        return;
    }

    OpenOrNew(VarMember, MethodClasses.Older, Id({c_.Name, m.Name}), Identity({c_.Name, m.Name}), held);
    if (!held)
        Insert(v_, MethodClasses.Collection, VarMember);
    Assign(VarMember, MethodFirst(false), m);
    // The older interface keeps the code in the property its code mode names.
    std::string property = "Code";
    // Both "generator" and "objectgenerator" end in Generator. An empty or unlisted code mode
    // keeps "Code".
    if (m.CodeMode == "call")
        property = "Call";
    else if (m.CodeMode == "generator" || m.CodeMode == "objectgenerator")
        property = "Generator";
    else if (m.CodeMode == "expression")
        property = "Expression";
    std::string code = m.Code.Text();
    // Expressions and calls are put on one line. The line breaks are removed and not replaced by a
    // blank, so a break between "a" and "+b" gives "a+b"; blanks at the ends go too.
    if (m.CodeMode == "expression" || m.CodeMode == "call")
        code = std::string(Trim(ReplaceAll(code, "\r\n", "")));
    const std::string target = std::string(VarMember) + "." + property;
    // Short code is set as a value and needs no quoting. Longer code has to be built from pieces
    // by a command.
    if (code.size() <= PieceLength) {
        server_.SetValue(target, code);
    } else {
        int pieces = 0;
        // A quoted text is no shorter than the code, so ValueText goes through the pieces here,
        // and the kill below needs no check of the counter.
        Exec("s " + target + "=" + ValueText(code, TForm::q, pieces));
        server_.Kill(VarPieces);
    }
    Close(VarMember, held);
}

void TDictionaryWriter::Parameter(const TCacheParameter& p) {
    const bool held = HeldOf(ParameterClasses.Collection).Has(p.Name);
    OpenOrNew(VarMember, NewMembers() ? ParameterClasses.Newer : ParameterClasses.Older,
              Id({c_.Name, p.Name}), Identity({c_.Name, p.Name}), held);
    if (!held)
        Insert(v_, ParameterClasses.Collection, VarMember);
    Assign(VarMember, ParameterList(NewMembers()), p);
    Close(VarMember, held);
}

void TDictionaryWriter::Query(const TCacheQuery& q) {
    const bool held = HeldOf(QueryClasses.Collection).Has(q.Name);
    OpenOrNew(VarMember, NewMembers() ? QueryClasses.Newer : QueryClasses.Older, Id({c_.Name, q.Name}),
              Identity({c_.Name, q.Name}), held);
    if (!held)
        Insert(v_, QueryClasses.Collection, VarMember);
    Assign(VarMember, QueryList(NewMembers()), q);
    // Written for both interfaces, with empty names kept, unlike the index parameters, which only
    // the newer interface gets.
    Parameters(VarMember, q.Parameters, held, false);
    Close(VarMember, held);
}

void TDictionaryWriter::Index(const TCacheIndex& x) {
    const bool held = HeldOf(IndexClasses.Collection).Has(x.Name);
    OpenOrNew(VarMember, NewMembers() ? IndexClasses.Newer : IndexClasses.Older, Id({c_.Name, x.Name}),
              Identity({c_.Name, x.Name}), held);
    if (!held)
        Insert(v_, IndexClasses.Collection, VarMember);
    Assign(VarMember, IndexList(NewMembers()), x);
    if (NewMembers())
        Parameters(VarMember, x.Parameters, held, false);
    Close(VarMember, held);
}

void TDictionaryWriter::ForeignKey(const TForeignKey& k) {
    const bool held = HeldOf(ForeignKeyClasses.Collection).Has(k.Name);
    OpenOrNew(VarMember, NewMaps() ? ForeignKeyClasses.Newer : ForeignKeyClasses.Older, Id({c_.Name, k.Name}),
              Identity({c_.Name, k.Name}), held);
    if (!held)
        Insert(v_, ForeignKeyClasses.Collection, VarMember);
    // The list follows the major version itself, because versions 3 and 4 share the older class
    // but not its rows.
    Assign(VarMember, ForeignKeyList(major_), k);
    Close(VarMember, held);
}

void TDictionaryWriter::Trigger(const TCacheTrigger& t) {
    const bool held = HeldOf(TriggerClasses.Collection).Has(t.Name);
    OpenOrNew(VarMember, NewMembers() ? TriggerClasses.Newer : TriggerClasses.Older, Id({c_.Name, t.Name}),
              Identity({c_.Name, t.Name}), held);
    if (!held)
        Insert(v_, TriggerClasses.Collection, VarMember);
    Assign(VarMember, TriggerList(NewMembers()), t);
    Close(VarMember, held);
}

// ---- After the writes --------------------------------------------------------------------------

void TDictionaryWriter::RemoveStale() {
    // In a model that is not fully loaded, a member it lacks may simply not have been read, so
    // nothing is deleted.
    if (!c_.FullyLoaded)
        return;
    constexpr const char* exprDelete = "##class(%s).%%DeleteId(%s)";
    // Meant for after the class has been saved and closed. The first refusal raises and leaves the
    // remaining deletes undone. The objects go by id, without being opened.
    for (const auto& [cls, id] : stale_)
        CheckedCall(Format(exprDelete, {cls, Quoted(id)}), id, text::kCannotDeleteObject);
    // Emptied so that another call does not try to delete the same ids again.
    stale_.clear();
}

void TDictionaryWriter::KillTemporaries() {
    // The names are written out and have to match the constants at the top and those the storage
    // writers use. Killing a variable that does not exist is no error on the server, so this also
    // fits after a failure at any step.
    constexpr const char* cmdKill =
        "k MOREFTEMP,MOREFTEMPUDL,TmpMethodVar,MemberNames,MemberPos,CClassStorage,CClassStorageData,"
        "CClassStorageDataValue,CClassStorageIndex,CClassSQLStorage,CClassStorageSqlMap,"
        "CClassStorageSqlMapData,"
        "CClassStorageSqlMapRow,CClassStorageSqlMapSub,CClassStorageSqlMapInvCondSub,"
        "CClassStorageSqlMapAccVarsSub";
    Exec(cmdKill);
}

// The storage writers (StorageWrite.cpp) assign their own records.
#define FENRIK_ASSIGN_RECORD(T)                                                                              \
    template void TDictionaryWriter::Assign(const std::string&, const TAssignList<T>&, const T&,             \
                                            const std::set<std::string>&, const std::string&);
// The body of Assign is in this file, so other sources can link only to the record types listed
// here. A new storage record needs its own line.
FENRIK_ASSIGN_RECORD(TStorageDefinitionFields)
FENRIK_ASSIGN_RECORD(TStorageDataDefinitionFields)
FENRIK_ASSIGN_RECORD(TStorageDataValueDefinitionFields)
FENRIK_ASSIGN_RECORD(TStorageIndexDefinitionFields)
FENRIK_ASSIGN_RECORD(TSQLDefinitionFields)
FENRIK_ASSIGN_RECORD(TSQLMapDefinitionFields)
FENRIK_ASSIGN_RECORD(TSQLMapDataDefinitionFields)
FENRIK_ASSIGN_RECORD(TSQLMapRowIdSpecDefinitionFields)
FENRIK_ASSIGN_RECORD(TSQLMapSubscriptDefinitionFields)
FENRIK_ASSIGN_RECORD(TSQLMapInvalidConditionFields)
FENRIK_ASSIGN_RECORD(TSQLMapSubAccessvarFields)
#undef FENRIK_ASSIGN_RECORD

} // namespace fenrik::classmodel
