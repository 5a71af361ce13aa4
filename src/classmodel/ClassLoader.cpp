// Loading a class model from the server's class dictionary: the header, every member kind and the
// storage tree, read field list by field list, then the design and the form-class test.

#include "classmodel/ClassLoader.h"

#include "classmodel/CacheClass.h"
#include "classmodel/LoaderStrings.h"
#include "classmodel/ServerText.h"
#include "platform/Errors.h"
#include "serverlink/Helpers.h"

#include <stdexcept>

namespace fenrik::classmodel {

std::int64_t ListInteger(const TCacheList& list, int pos) {
    return StrToIntDef(list.GetItem(pos), 0);
}

std::string FillFieldFormat(std::string_view format, std::string_view first, std::string_view rest) {
    std::string out;
    out.reserve(format.size() * 2);
    bool firstDone = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 >= format.size())
            throw std::invalid_argument("field list ends in '%'");
        char d = format[++i];
        if (d == '%') {
            out += '%';
        } else if (d == 's') {
            out += firstDone ? rest : first;
            firstDone = true;
        } else {
            throw std::invalid_argument("field list with a directive other than %s");
        }
    }
    return out;
}

TCacheList ReadFieldList(TServerRequests& server, const char* format, const std::string& object) {
    server.Execute(FillFieldFormat(format, str::VarItemInfo, object));
    TCacheList list;
    list.SetText(server.GetValue(Format(str::ExprVariable, {str::VarItemInfo})));
    return list;
}

TCacheList EvaluateList(TServerRequests& server, const char* format, const std::string& object) {
    TCacheList list;
    list.SetText(server.GetValue(FillFieldFormat(format, object, object)));
    return list;
}

std::string ReadServerStream(TServerRequests& server, const char* sizeCommand, const char* readExpression,
                             const std::string& object) {
    server.Execute(Format(sizeCommand, {str::VarTempStream, object, object}));
    const std::int64_t size = StrToIntDef(server.GetValue(str::VarTempStream), 0);
    std::string text;
    if (size <= 0)
        return text;
    const std::string read = Format(readExpression, {object, str::VarTempStream});
    std::int64_t total = 0;
    while (total < size) {
        std::string piece = server.GetValue(read);
        if (piece.empty())
            break;
        total += static_cast<std::int64_t>(piece.size());
        text += piece;
    }
    return text;
}

bool IsValidClassName(std::string_view name) {
    if (!name.empty() && name.front() == '%')
        name.remove_prefix(1);
    if (name.empty())
        return false;
    bool partStart = true;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '.') {
            if (partStart)
                return false;
            partStart = true;
        } else if (partStart) {
            if (!IsNameLetter(c))
                return false;
            partStart = false;
        } else if (!IsNameLetter(c) && !(c >= '0' && c <= '9')) {
            return false;
        }
    }
    return !partStart;
}

int ProgressPercent(int done, int total) {
    if (total <= 0)
        return 0;
    const std::int64_t scaled = static_cast<std::int64_t>(done) * 100;
    std::int64_t q = scaled / total;
    const std::int64_t twice = (scaled % total) * 2;
    if (twice > total || (twice == total && q % 2 != 0))
        ++q;
    return static_cast<int>(q);
}

namespace {

// ---- Field tables ------------------------------------------------------------------------------

using H = TCacheClassHeader;

const TFieldList<H> HeaderNew{str::ListHeaderNew,
                              {{3, &H::Super},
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
                               {27, &H::Hidden}}};

const TFieldList<H> HeaderOld{str::ListHeaderOld,
                              {{1, &H::Persistent},
                               {2, &H::Serial},
                               {3, &H::Super},
                               {4, &H::Description},
                               {5, &H::Final},
                               {6, &H::Datatype},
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
                               {27, &H::Hidden}}};

// Positions of the member counts in both header lists.
constexpr int hcProperties = 18, hcMethods = 19, hcQueries = 20, hcParameters = 21, hcIndices = 22,
              hcStorages = 23, hcTriggers = 24, hcForeignKeys = 26;
constexpr int HeaderCounts[] = {hcProperties, hcMethods,  hcQueries,  hcParameters,
                                hcIndices,    hcStorages, hcTriggers, hcForeignKeys};

// Element 1 of the class-type list is the class type itself.
const TFieldList<H> ClassTypeFields{str::ExprClassType,
                                    {{2, &H::Language},
                                     {3, &H::ClientDataType},
                                     {4, &H::OdbcType},
                                     {5, &H::SqlRoutinePrefix},
                                     {6, &H::ViewQuery},
                                     {7, &H::ProcedureBlock}}};

const TFieldList<H> HeaderExtended{str::ExprHeaderExtended,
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
constexpr int heProjections = 9;
constexpr int heUDLTexts = 10;

using Proj = TCacheProjection;
const TFieldList<Proj> ProjectionFields{
    str::ListProjection,
    {{1, &Proj::Description}, {2, &Proj::Name}, {3, &Proj::SequenceNumber}, {4, &Proj::Type}}};

using Udl = TCacheUDLTextDefinition;
const TFieldList<Udl> UDLTextFields{str::ListUDLText,
                                    {{1, &Udl::Name}, {2, &Udl::SequenceNumber}, {3, &Udl::TextType}}};

using P = TCacheProperty;
// The older list fills the last three with "", which leaves them empty and off.
const std::vector<TFieldBinding<P>> PropertyBindings{{1, &P::Name},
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
                                                     {20, &P::SqlListType},
                                                     {21, &P::ClientName},
                                                     {22, &P::NotInheritable},
                                                     {23, &P::ReadOnly}};
const TFieldList<P> PropertyNew{str::ListPropertyNew, PropertyBindings};
const TFieldList<P> PropertyOld{str::ListPropertyOld, PropertyBindings};
constexpr int pCollection = 4;

const TFieldList<P> RelationshipFields{str::ListRelationship,
                                       {{1, &P::Relationship}, {2, &P::Cardinality}, {3, &P::Inverse}}};
const TFieldList<P> PropertyUDLCount{str::ExprPropertyUDLCount, {{1, &P::SequenceNumber}}};
constexpr int puCount = 2;

using Q = TCacheQuery;
const TFieldList<Q> QueryOld{str::ListQueryOld,
                             {{1, &Q::Name},
                              {2, &Q::Description},
                              {4, &Q::Type},
                              {5, &Q::FormalSpec},
                              {6, &Q::SqlProc},
                              {7, &Q::SqlQuery},
                              {8, &Q::SqlView},
                              {9, &Q::SqlViewName}}};
const TFieldList<Q> QueryNew{str::ListQueryNew,
                             {{1, &Q::Name},
                              {2, &Q::Description},
                              {4, &Q::Type},
                              {5, &Q::FormalSpec},
                              {6, &Q::SqlProc},
                              {7, &Q::SqlQuery},
                              {8, &Q::SqlView},
                              {9, &Q::SqlViewName},
                              {10, &Q::SqlName},
                              {11, &Q::Private},
                              {12, &Q::Final},
                              {13, &Q::NotInheritable},
                              {14, &Q::WebMethod}}};

using Par = TCacheParameter;
const TFieldList<Par> ParameterFields{
    str::ListParameter, {{1, &Par::Name}, {2, &Par::Description}, {4, &Par::Default}, {5, &Par::Final}}};
const TFieldList<Par> ParameterExtended{
    str::ExprParameterExtended,
    {{1, &Par::Type}, {2, &Par::Flags}, {3, &Par::Constraint}, {4, &Par::SequenceNumber}}};

using I = TCacheIndex;
const TFieldList<I> IndexOld{str::ListIndexOld,
                             {{1, &I::Name},
                              {2, &I::Description},
                              {4, &I::Properties},
                              {5, &I::Condition},
                              {6, &I::Data},
                              {7, &I::Extent},
                              {8, &I::IdKey},
                              {9, &I::PrimaryKey},
                              {10, &I::Unique}}};
const TFieldList<I> IndexNew{str::ListIndexNew,
                             {{1, &I::Name},
                              {2, &I::Description},
                              {4, &I::Properties},
                              {5, &I::Condition},
                              {6, &I::Data},
                              {7, &I::Extent},
                              {8, &I::IdKey},
                              {9, &I::PrimaryKey},
                              {10, &I::Unique},
                              {11, &I::SqlName},
                              {12, &I::Type},
                              {13, &I::SequenceNumber}}};

using F = TForeignKey;
const std::vector<TFieldBinding<F>> ForeignKeyBindings{
    {2, &F::Description},   {3, &F::Name},       {4, &F::OnDelete},
    {5, &F::OnUpdate},      {6, &F::Properties}, {7, &F::ReferencedClass},
    {8, &F::ReferencedKey}, {9, &F::SqlName},    {10, &F::SequenceNumber}};
const TFieldList<F> ForeignKey3{str::ListForeignKey3, ForeignKeyBindings};
const TFieldList<F> ForeignKey4{str::ListForeignKey4, ForeignKeyBindings};
const TFieldList<F> ForeignKeyNew{str::ListForeignKeyNew, ForeignKeyBindings};

using T = TCacheTrigger;
const std::vector<TFieldBinding<T>> TriggerBindings{
    {2, &T::Code}, {3, &T::Description}, {4, &T::Event},   {5, &T::Name},           {6, &T::Order},
    {7, &T::Time}, {8, &T::Final},       {9, &T::SqlName}, {10, &T::SequenceNumber}};
const TFieldList<T> Trigger3{str::ListTrigger3, TriggerBindings};
const TFieldList<T> Trigger4{str::ListTrigger4, TriggerBindings};
const TFieldList<T> TriggerNew{str::ListTriggerNew, TriggerBindings};

// Storage tree: the tables fill the plain field part of each node.
using SD = TStorageDefinitionFields;
const std::vector<TFieldBinding<SD>> StorageBindings{
    {3, &SD::DataLocation},  {4, &SD::DefaultData}, {5, &SD::Description}, {6, &SD::IdLocation},
    {8, &SD::IndexLocation}, {9, &SD::Name},        {10, &SD::State},      {11, &SD::Type}};
const TFieldList<SD> StorageOld{str::ListStorageOld, StorageBindings};
const TFieldList<SD> StorageNew{str::ListStorageNew, StorageBindings};
enum StorageCount { scData = 2, scIndices = 7, scMaps = 12 };

const TFieldList<SD> StorageExtended{str::ExprStorageExtended,
                                     {{1, &SD::Final},
                                      {2, &SD::IdExpression},
                                      {3, &SD::SqlChildSub},
                                      {4, &SD::SqlIdExpression},
                                      {5, &SD::SqlRowIdName},
                                      {6, &SD::SqlRowIdProperty},
                                      {7, &SD::SqlTableNumber},
                                      {8, &SD::SequenceNumber},
                                      {9, &SD::StreamLocation}}};

using SI = TStorageIndexDefinitionFields;
const std::vector<TFieldBinding<SI>> StorageIndexBindings{{2, &SI::Location}, {3, &SI::Name}};
const TFieldList<SI> StorageIndexOld{str::ListStorageIndexOld, StorageIndexBindings};
const TFieldList<SI> StorageIndexNew{str::ListStorageIndexNew, StorageIndexBindings};

using DD = TStorageDataDefinitionFields;
const std::vector<TFieldBinding<DD>> StorageDataBindings{
    {2, &DD::Location}, {3, &DD::Name},  {5, &DD::Structure}, {6, &DD::Subscript},
    {7, &DD::Type},     {8, &DD::Value}, {10, &DD::Attribute}};
const TFieldList<DD> StorageDataOld{str::ListStorageDataOld, StorageDataBindings};
const TFieldList<DD> StorageDataNew{str::ListStorageDataNew, StorageDataBindings};
constexpr int sdValues = 9;

using DV = TStorageDataValueDefinitionFields;
const std::vector<TFieldBinding<DV>> StorageValueBindings{{3, &DV::Name}, {5, &DV::Value}};
const TFieldList<DV> StorageValueOld{str::ListStorageValueOld, StorageValueBindings};
const TFieldList<DV> StorageValueNew{str::ListStorageValueNew, StorageValueBindings};

using B = TSQLDefinitionFields;
const TFieldList<B> SQLBindingOld{str::ListSQLBindingOld,
                                  {{2, &B::Global},
                                   {3, &B::IdExpression},
                                   {5, &B::NodeStructure},
                                   {6, &B::RowIdName},
                                   {9, &B::TableNumber}}};
constexpr int sbMaps = 4;

using M = TSQLMapDefinitionFields;
const TFieldList<M> MapOld{str::ListMapOld,
                           {{3, &M::Global},
                            {4, &M::Name},
                            {5, &M::PopulationPct},
                            {6, &M::PopulationType},
                            {9, &M::Structure},
                            {11, &M::Type}}};
enum MapCountOld { mcoData = 2, mcoRowIdSpecs = 7, mcoSubscripts = 10 };
const TFieldList<M> MapNew{str::ListMapNew,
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
enum MapCountNew { mcnData = 1, mcnRowIdSpecs = 2, mcnSubscripts = 3 };

using MD = TSQLMapDataDefinitionFields;
const std::vector<TFieldBinding<MD>> MapDataBindings{
    {2, &MD::Delimiter}, {4, &MD::Name}, {5, &MD::Node}, {6, &MD::Piece}, {7, &MD::RetrievalCode}};
const TFieldList<MD> MapDataOld{str::ListMapDataOld, MapDataBindings};
const TFieldList<MD> MapDataNew{str::ListMapDataNew, MapDataBindings};

using RS = TSQLMapRowIdSpecDefinitionFields;
const std::vector<TFieldBinding<RS>> RowIdSpecBindings{{2, &RS::Expression}, {3, &RS::Field}, {5, &RS::Name}};
const TFieldList<RS> RowIdSpecOld{str::ListRowIdSpecOld, RowIdSpecBindings};
const TFieldList<RS> RowIdSpecNew{str::ListRowIdSpecNew, RowIdSpecBindings};

using SS = TSQLMapSubscriptDefinitionFields;
const TFieldList<SS> SubscriptOld{str::ListSubscriptOld,
                                  {{1, &SS::AccessType},
                                   {3, &SS::Delimiter},
                                   {4, &SS::Expression},
                                   {7, &SS::Name},
                                   {8, &SS::NextCode},
                                   {9, &SS::StartValue},
                                   {10, &SS::StopExpression},
                                   {11, &SS::StopValue}}};
constexpr int ssoInvalidConditions = 5;
const TFieldList<SS> SubscriptNew{str::ListSubscriptNew,
                                  {{1, &SS::AccessType},
                                   {2, &SS::DataAccess},
                                   {3, &SS::Delimiter},
                                   {4, &SS::Expression},
                                   {5, &SS::LoopInitValue},
                                   {6, &SS::Name},
                                   {7, &SS::NextCode},
                                   {8, &SS::NullMarker},
                                   {9, &SS::StartValue},
                                   {10, &SS::StopExpression},
                                   {11, &SS::StopValue}}};
enum SubscriptCountNew { ssnInvalidConditions = 12, ssnAccessVars = 13 };

using IC = TSQLMapInvalidConditionFields;
const std::vector<TFieldBinding<IC>> InvalidConditionBindings{{2, &IC::Expression}, {4, &IC::Name}};
const TFieldList<IC> InvalidConditionOld{str::ListInvalidConditionOld, InvalidConditionBindings};
const TFieldList<IC> InvalidConditionNew{str::ListInvalidConditionNew, InvalidConditionBindings};

using AV = TSQLMapSubAccessvarFields;
const TFieldList<AV> AccessVarFields{str::ListAccessVarNew,
                                     {{1, &AV::Code}, {2, &AV::Name}, {3, &AV::Variable}}};

// ---- The loader --------------------------------------------------------------------------------

// The commands that open the nodes of the storage tree, by dictionary generation.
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
const TStorageCommands StorageCommandsOld{str::CmdStorageIndexAtOld, str::CmdStorageDataAtOld,
                                          str::CmdStorageValueAtOld, str::CmdMapAtOld,
                                          str::CmdMapDataAtOld,      str::CmdRowIdSpecAtOld,
                                          str::CmdSubscriptAtOld,    str::CmdInvalidConditionAtOld};
const TStorageCommands StorageCommandsNew{str::CmdStorageIndexAtNew, str::CmdStorageDataAtNew,
                                          str::CmdStorageValueAtNew, str::CmdMapAtNew,
                                          str::CmdMapDataAtNew,      str::CmdRowIdSpecAtNew,
                                          str::CmdSubscriptAtNew,    str::CmdInvalidConditionAtNew};

class TClassLoader {
public:
    TClassLoader(TCacheClass& cls, TServerRequests& server, int version, std::string var)
        : c_(cls), s_(server), version_(version), v_(std::move(var)) {}

    void Run(bool headerAndStoragesOnly);

private:
    static constexpr const char* Obj = str::VarMemberObject;

    // Opens item pos of a collection into the member variable and reads its field list.
    template <typename R>
    TCacheList ReadItem(const char* getAt, int pos, const TFieldList<R>& list, R& target) {
        s_.Execute(Format(getAt, {Obj, v_, pos}));
        TCacheList values = ReadFieldList(s_, list.Format, Obj);
        ApplyFields(values, list.Fields, target);
        return values;
    }
    template <typename R> TCacheList ReadOpened(const TFieldList<R>& list, R& target) {
        TCacheList values = ReadFieldList(s_, list.Format, Obj);
        ApplyFields(values, list.Fields, target);
        return values;
    }
    template <typename R>
    TCacheList EvaluateOpened(const TFieldList<R>& list, const std::string& object, R& target) {
        TCacheList values = EvaluateList(s_, list.Format, object);
        ApplyFields(values, list.Fields, target);
        return values;
    }

    void ReadHeader();
    void ReadMembers();
    void ReadParameters(const char* nextFormat, const char* atFormat, int pos, TStringList& lines);
    void ReadUDLText(TCacheUDLTextDefinition& text);
    void ReadStorage(int s);
    void ReadMap(const TStorageCommands& cmd, TSQLMapDefinition& map, int s, int m);
    void Step();

    TCacheClass& c_;
    TServerRequests& s_;
    const int version_;
    const std::string v_;
    int counts_[28] = {};
    int projections_ = 0;
    int udlTexts_ = 0;
    int done_ = 0;
    int total_ = 0;
};

int Count(const TCacheList& list, int pos) {
    const std::int64_t n = ListInteger(list, pos);
    return n < 0 ? 0 : n > INT32_MAX ? INT32_MAX : static_cast<int>(n);
}

void TClassLoader::Run(bool headerAndStoragesOnly) {
    ReadHeader();
    for (int k : HeaderCounts)
        total_ += counts_[k];
    if (!headerAndStoragesOnly)
        ReadMembers();
    c_.Storages.Clear();
    for (int s = 1; s <= counts_[hcStorages]; ++s)
        ReadStorage(s);
    c_.CloseServerObject(v_);
    s_.Kill(v_);
    s_.Kill(Obj);
    s_.Kill(str::VarItemInfo);
    // Only a full read makes the model complete: a save of a complete model removes on the server
    // whatever the model lacks, so a header-and-storages reload must not claim members it never read.
    if (!headerAndStoragesOnly)
        c_.FullyLoaded = true;
}

void TClassLoader::ReadHeader() {
    const bool newer = version_ > 4;
    TCacheList header = ReadFieldList(s_, newer ? HeaderNew.Format : HeaderOld.Format, v_);
    ApplyFields(header, (newer ? HeaderNew : HeaderOld).Fields, static_cast<TCacheClassHeader&>(c_));
    for (int k : HeaderCounts)
        counts_[k] = Count(header, k);
    if (!newer)
        return;

    TCacheList type = EvaluateOpened(ClassTypeFields, v_, static_cast<TCacheClassHeader&>(c_));
    c_.Persistent = c_.Serial = c_.Datatype = c_.View = false;
    const std::string classType = type.GetItem(1);
    if (classType == str::ClassTypeSerial)
        c_.Serial = true;
    else if (classType == str::ClassTypePersistent)
        c_.Persistent = true;
    else if (classType == str::ClassTypeDatatype)
        c_.Datatype = true;
    else if (classType == str::ClassTypeView)
        c_.View = true;
    else if (classType.empty()) {
        c_.Persistent = c_.Name == str::ClassPersistent;
        c_.Serial = c_.Name == str::ClassSerialObject;
    }

    TCacheList extended = EvaluateOpened(HeaderExtended, v_, static_cast<TCacheClassHeader&>(c_));
    projections_ = Count(extended, heProjections);
    udlTexts_ = Count(extended, heUDLTexts);
}

void TClassLoader::ReadMembers() {
    const bool newer = version_ > 4;

    c_.Projections.Clear();
    c_.UDLTexts.Clear();
    for (int i = 1; i <= projections_; ++i) {
        TCacheProjection& p = c_.AddProjection(std::string());
        ReadItem(str::CmdProjectionAt, i, ProjectionFields, p);
        p.ClassName = c_.Name;
        ReadParameters(str::ExprProjectionParamNext, str::ExprProjectionParamAt, i, p.Parameters);
    }
    for (int i = 1; i <= udlTexts_; ++i) {
        auto text = c_.NewUDLText(std::string());
        ReadItem(str::CmdUDLTextAt, i, UDLTextFields, *text);
        text->ClassName = c_.Name;
        ReadUDLText(*text);
        c_.UDLTexts.Append(std::move(text));
    }

    c_.Methods.Clear();
    for (int i = 1; i <= counts_[hcMethods]; ++i) {
        s_.Execute(Format(str::CmdMethodAt, {Obj, v_, i}));
        c_.LoadMethod(Obj);
        Step();
    }

    c_.Properties.Clear();
    for (int i = 1; i <= counts_[hcProperties]; ++i) {
        TCacheProperty& p = c_.AddProperty(std::string());
        TCacheList values = ReadItem(str::CmdPropertyAt, i, newer ? PropertyNew : PropertyOld, p);
        p.Collection = CollectionKindOf(values.GetItem(pCollection), p.Collection);
        p.TypeKind = TypeKindOf(p.Type);
        p.Relationship = false;
        if (version_ > 3)
            ReadOpened(RelationshipFields, p);
        if (newer) {
            TCacheList udl = EvaluateOpened(PropertyUDLCount, Obj, p);
            const int count = Count(udl, puCount);
            for (int j = 1; j <= count; ++j) {
                s_.Execute(Format(str::CmdPropertyUDLTextAt, {Obj, v_, i, j}));
                auto text = c_.NewUDLText(std::string());
                ReadOpened(UDLTextFields, *text);
                ReadUDLText(*text);
                p.UDLTexts.Append(std::move(text));
            }
        }
        ReadParameters(str::ExprPropertyParamNext, str::ExprPropertyParamAt, i, p.Parameters);
        Step();
    }

    c_.Queries.Clear();
    for (int i = 1; i <= counts_[hcQueries]; ++i) {
        TCacheQuery& q = c_.AddQuery(std::string());
        ReadItem(str::CmdQueryAt, i, newer ? QueryNew : QueryOld, q);
        ReadParameters(str::ExprQueryParamNext, str::ExprQueryParamAt, i, q.Parameters);
        Step();
    }

    c_.Parameters.Clear();
    for (int i = 1; i <= counts_[hcParameters]; ++i) {
        TCacheParameter& p = c_.AddParameter(std::string());
        ReadItem(str::CmdParameterAt, i, ParameterFields, p);
        if (newer)
            EvaluateOpened(ParameterExtended, Obj, p);
        Step();
    }

    c_.Indices.Clear();
    for (int i = 1; i <= counts_[hcIndices]; ++i) {
        TCacheIndex& x = c_.AddIndex(std::string());
        ReadItem(str::CmdIndexAt, i, newer ? IndexNew : IndexOld, x);
        if (newer)
            ReadParameters(str::ExprIndexParamNext, str::ExprIndexParamAt, i, x.Parameters);
        Step();
    }

    // Servers below 3 define no lists of their own for keys and triggers: they get those of 3.
    c_.ForeignKeys.Clear();
    const TFieldList<TForeignKey>& keyList = newer           ? ForeignKeyNew
                                             : version_ == 4 ? ForeignKey4
                                                             : ForeignKey3;
    for (int i = 1; i <= counts_[hcForeignKeys]; ++i) {
        TForeignKey& k = c_.AddForeignKey(std::string());
        ReadItem(str::CmdForeignKeyAt, i, keyList, k);
        Step();
    }

    c_.Triggers.Clear();
    const TFieldList<TCacheTrigger>& triggerList = newer ? TriggerNew : version_ == 4 ? Trigger4 : Trigger3;
    for (int i = 1; i <= counts_[hcTriggers]; ++i) {
        TCacheTrigger& t = c_.AddTrigger(std::string());
        ReadItem(str::CmdTriggerAt, i, triggerList, t);
        Step();
    }
}

void TClassLoader::ReadParameters(const char* nextFormat, const char* atFormat, int pos, TStringList& lines) {
    std::string key = s_.GetValue(Format(nextFormat, {v_, pos, std::string()}));
    while (!key.empty()) {
        const std::string quoted = DoubleQuotes(key);
        std::string value = s_.GetValue(Format(atFormat, {v_, pos, quoted}));
        lines.push_back(Format(str::ParameterLine, {key, value}));
        key = s_.GetValue(Format(nextFormat, {v_, pos, quoted}));
    }
}

void TClassLoader::ReadUDLText(TCacheUDLTextDefinition& text) {
    text.Content = SplitLines(ReadServerStream(s_, str::CmdContentSize, str::ExprContentRead, Obj));
}

void TClassLoader::ReadStorage(int s) {
    const bool newer = version_ >= 5;
    const TStorageCommands& cmd = newer ? StorageCommandsNew : StorageCommandsOld;
    TStorageDefinition& sd = c_.Storages.Add();
    TCacheList values = ReadItem(str::CmdStorageAt, s, newer ? StorageNew : StorageOld,
                                 static_cast<TStorageDefinitionFields&>(sd));
    sd.ClassName = c_.Name;
    if (newer)
        EvaluateOpened(StorageExtended, Obj, static_cast<TStorageDefinitionFields&>(sd));

    const int indices = Count(values, scIndices);
    for (int j = 1; j <= indices; ++j) {
        s_.Execute(Format(cmd.IndexAt, {Obj, v_, s, j}));
        ReadOpened(newer ? StorageIndexNew : StorageIndexOld,
                   static_cast<TStorageIndexDefinitionFields&>(sd.IndexDefinitions.Add()));
    }

    const int data = Count(values, scData);
    for (int j = 1; j <= data; ++j) {
        s_.Execute(Format(cmd.DataAt, {Obj, v_, s, j}));
        TStorageDataDefinition& dd = sd.DataDefinitions.Add();
        TCacheList d = ReadOpened(newer ? StorageDataNew : StorageDataOld,
                                  static_cast<TStorageDataDefinitionFields&>(dd));
        const int valueCount = Count(d, sdValues);
        for (int k = 1; k <= valueCount; ++k) {
            s_.Execute(Format(cmd.ValueAt, {Obj, v_, s, j, k}));
            ReadOpened(newer ? StorageValueNew : StorageValueOld,
                       static_cast<TStorageDataValueDefinitionFields&>(dd.Values.Add()));
        }
    }

    int maps = 0;
    if (newer) {
        // The binding is made by the first map, so a storage without maps has none.
        maps = Count(values, scMaps);
    } else {
        s_.Execute(Format(str::CmdSQLBindingOld, {Obj, v_, s}));
        if (s_.GetValue(Format(str::ExprVariable, {Obj})).empty()) {
            Step();
            return;
        }
        TSQLDefinition& binding = sd.EnsureSQLBinding();
        TCacheList b = ReadOpened(SQLBindingOld, static_cast<TSQLDefinitionFields&>(binding));
        maps = Count(b, sbMaps);
    }
    for (int m = 1; m <= maps; ++m)
        ReadMap(cmd, sd.AddSQLMap(), s, m);
    Step();
}

void TClassLoader::ReadMap(const TStorageCommands& cmd, TSQLMapDefinition& map, int s, int m) {
    const bool newer = version_ >= 5;
    s_.Execute(Format(cmd.MapAt, {Obj, v_, s, m}));
    int data, rowIdSpecs, subscripts;
    if (newer) {
        ReadOpened(MapNew, static_cast<TSQLMapDefinitionFields&>(map));
        TCacheList counts = ReadFieldList(s_, str::ListMapCountsNew, Obj);
        data = Count(counts, mcnData);
        rowIdSpecs = Count(counts, mcnRowIdSpecs);
        subscripts = Count(counts, mcnSubscripts);
    } else {
        TCacheList values = ReadOpened(MapOld, static_cast<TSQLMapDefinitionFields&>(map));
        data = Count(values, mcoData);
        rowIdSpecs = Count(values, mcoRowIdSpecs);
        subscripts = Count(values, mcoSubscripts);
    }

    for (int j = 1; j <= data; ++j) {
        s_.Execute(Format(cmd.MapDataAt, {Obj, v_, s, m, j}));
        ReadOpened(newer ? MapDataNew : MapDataOld,
                   static_cast<TSQLMapDataDefinitionFields&>(map.Data.Add()));
    }
    for (int j = 1; j <= rowIdSpecs; ++j) {
        s_.Execute(Format(cmd.RowIdSpecAt, {Obj, v_, s, m, j}));
        ReadOpened(newer ? RowIdSpecNew : RowIdSpecOld,
                   static_cast<TSQLMapRowIdSpecDefinitionFields&>(map.RowIdSpecs.Add()));
    }
    for (int j = 1; j <= subscripts; ++j) {
        s_.Execute(Format(cmd.SubscriptAt, {Obj, v_, s, m, j}));
        TSQLMapSubscriptDefinition& sub = map.Subscripts.Add();
        TCacheList values = ReadOpened(newer ? SubscriptNew : SubscriptOld,
                                       static_cast<TSQLMapSubscriptDefinitionFields&>(sub));
        const int invalid = Count(values, newer ? ssnInvalidConditions : ssoInvalidConditions);
        for (int k = 1; k <= invalid; ++k) {
            s_.Execute(Format(cmd.InvalidConditionAt, {Obj, v_, s, m, j, k}));
            ReadOpened(newer ? InvalidConditionNew : InvalidConditionOld,
                       static_cast<TSQLMapInvalidConditionFields&>(sub.InvalidConditions.Add()));
        }
        const int accessVars = newer ? Count(values, ssnAccessVars) : 0;
        for (int k = 1; k <= accessVars; ++k) {
            s_.Execute(Format(str::CmdAccessVarAtNew, {Obj, v_, s, m, j, k}));
            ReadOpened(AccessVarFields, static_cast<TSQLMapSubAccessvarFields&>(sub.AccessVars.Add()));
        }
    }
}

void TClassLoader::Step() {
    ++done_;
    c_.DoProgress(str::MsgLoadingClass, ProgressPercent(done_, total_));
}

} // namespace
} // namespace fenrik::classmodel

namespace fenrik {

using namespace classmodel;

void TCacheClass::LoadFromServer(bool headerAndStoragesOnly) {
    // The name becomes the open command's literal and the server variable's name: refuse what
    // is no class name before anything is sent.
    if (!IsValidClassName(Name))
        throw ETarvelUserError(Format(str::MsgBadClassName, {Name}));
    TServerRequests& server = Server();
    const int version = GetServerVersion();
    OldName = Name;
    SetClassName(NormalizeClassName(Name, version));
    const std::string var = GetServerVarName();

    server.Execute(Format(str::CmdOpenClass, {var, DoubleQuotes(Name)}));
    if (server.GetValue(Format(str::ExprVariable, {var})).empty())
        throw ECacheObjectError(Format(str::MsgCannotLoadClass, {Name}));

    TClassLoader(*this, server, version, var).Run(headerAndStoragesOnly);

    Design.clear();
    if (HasDesign) {
        if (FindMethod(str::DesignMethodName))
            LoadDesignFromMethods();
        else
            ReadDesignBlob(Name, Design);
    }

    // Cleared first, so a reload shows what the server says now.
    IsForm = false;
    IsWebForm = false;
    const std::string quoted = DoubleQuotes(Name);
    server.Execute(Format(str::CmdIsForm, {quoted, str::FormBaseClass}));
    server.Execute(Format(str::CmdIsWebForm, {quoted, str::WebFormBaseClass}));
    IsForm = server.GetValue(str::VarIsForm) == "1";
    IsWebForm = server.GetValue(str::VarIsWebForm) == "1";
}

} // namespace fenrik
