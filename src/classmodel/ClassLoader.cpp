// Loading a class model from the server's class dictionary: the header, every member kind and the
// storage tree, read field list by field list through the dictionary's tables, then the design and
// the form-class test.

#include "classmodel/ClassLoader.h"

#include "classmodel/CacheClass.h"
#include "classmodel/FormClassTest.h"
#include "classmodel/StoredDesign.h"
#include "classmodel/Strings.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "serverlink/DataSetStrings.h"
#include "serverlink/DictionaryFields.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/ServerText.h"

#include <optional>
#include <utility>

namespace fenrik::classmodel {

// The loop trusts the size only as an upper goal: it adds up the bytes received and stops when
// they reach it, or earlier when the stream has nothing more to give.
std::string ReadServerStream(TServerRequests& server, const std::string& object, const char* stream) {
    // The size, then the length of each read, come back in this variable.
    static constexpr char kTempStream[] = "TempStream";
    // The rewind makes the first read start at the beginning, wherever an earlier reader left the
    // stream.
    server.Execute(Format("s %s=%s.%s.Size d %s.%s.Rewind()", {kTempStream, object, stream, object, stream}));
    // A reply that is no number counts as size 0, so the caller gets an empty text.
    const std::int64_t size = ServerTextToInteger(server.GetValue(kTempStream)).value_or(0);
    std::string text;
    if (size <= 0)
        return text;
    // The same expression is evaluated again for each piece; the stream's own position on the
    // server moves it forward.
    const std::string read = Format("%s.%s.Read(.%s)", {object, stream, kTempStream});
    std::int64_t total = 0;
    while (total < size) {
        std::string piece = server.GetValue(read);
        // An empty piece leaves the total unchanged, so without this exit the loop would never
        // end.
        if (piece.empty())
            break;
        total += static_cast<std::int64_t>(piece.size());
        text += piece;
    }
    return text;
}

// Integer arithmetic only. For 3 of 8, 300 / 8 gives 37 with remainder 4; twice the remainder
// equals 8, a tie, and 37 is odd, so the answer is 38. For 1 of 8, 100 / 8 gives 12 with remainder
// 4, also a tie, but 12 is even and stays. A total of zero or less answers 0.
int ProgressPercent(int done, int total) {
    if (total <= 0)
        return 0;
    // Widened before multiplying, because done times 100 could overflow an int.
    const std::int64_t scaled = static_cast<std::int64_t>(done) * 100;
    std::int64_t q = scaled / total;
    const std::int64_t twice = (scaled % total) * 2;
    if (twice > total || (twice == total && q % 2 != 0))
        ++q;
    return static_cast<int>(q);
}

namespace {

namespace d = dictionary;

// The records each list of the dictionary fills.
using H = TCacheClassHeader;
using SD = TStorageDefinitionFields;

// Every member count the progress runs over.
constexpr d::THeaderCount HeaderCounts[] = {d::hcProperties, d::hcMethods,  d::hcQueries,  d::hcParameters,
                                            d::hcIndices,    d::hcStorages, d::hcTriggers, d::hcForeignKeys};

// One read of the whole dictionary entry of an opened class.
class TDictionaryRead {
public:
    // The version is taken once and kept constant, so all choices between field layouts in one
    // read agree with each other.
    TDictionaryRead(TClassLoader& loader, TClassServer& server, std::string var)
        : loader_(loader), server_(server), c_(server.Model()), s_(server.Requests()),
          version_(server.Version()), v_(std::move(var)) {}

    void Run(bool headerAndStoragesOnly);

private:
    // One server variable holds whichever object is open at the moment: member, storage, map or
    // nested item. Opening a child replaces its parent, so everything needed from the parent,
    // above all its child counts, must be read before the first child is opened.
    static constexpr const char* Obj = dictionary::VarMemberObject;

    // Opens item pos of a collection into the member variable and reads its field list.
    template <typename R>
    TCacheList ReadItem(const char* getAt, int pos, const d::TFieldList<R>& list, R& target) {
        s_.Execute(Format(getAt, {Obj, v_, pos}));
        return d::ReadFields(s_, list, Obj, target);
    }

    void ReadHeader();
    void ReadMembers();
    void ReadUDLText(TCacheUDLTextDefinition& text);
    void ReadStorage(int s);
    void ReadMap(const d::TStorageCommands& cmd, TSQLMapDefinition& map, int s, int m);
    void Step();

    TClassLoader& loader_;
    TClassServer& server_;
    TCacheClass& c_;
    TServerRequests& s_;
    const int version_;
    const std::string v_;
    // Indexed directly by the dictionary's header count constants, so each constant used must stay
    // below the array size. Just the entries named in HeaderCounts are filled.
    int counts_[28] = {};
    // This count and the next stay 0 for versions up to 4, where ReadHeader returns before reading
    // them; the loops in ReadMembers then do nothing.
    int projections_ = 0;
    int udlTexts_ = 0;
    int done_ = 0;
    int total_ = 0;
};

// The header has to come first, since its counts drive the loops that follow and the progress
// total.
void TDictionaryRead::Run(bool headerAndStoragesOnly) {
    ReadHeader();
    for (int k : HeaderCounts)
        total_ += counts_[k];
    if (!headerAndStoragesOnly)
        ReadMembers();
    // Storages are rebuilt in both modes. The other member lists are cleared inside ReadMembers,
    // which is why a partial reload leaves them alone.
    c_.Storages.Clear();
    for (int s = 1; s <= counts_[d::hcStorages]; ++s)
        ReadStorage(s);
    // Cleanup comes after the last read: v_ is the path to every member, and nothing can be opened
    // through it once it is closed and killed.
    server_.Close(v_);
    s_.Kill(v_);
    s_.Kill(Obj);
    s_.Kill(d::VarItemInfo);
    // Only a full read makes the model complete: a save of a complete model removes on the server
    // whatever the model lacks, so a header-and-storages reload must not claim members it never read.
    if (!headerAndStoragesOnly)
        c_.FullyLoaded = true;
}

// Fields and member counts arrive in the same value list: the fields go straight into the model,
// the counts are picked out by position afterwards.
void TDictionaryRead::ReadHeader() {
    const bool newer = version_ > 4;
    H& header = c_;
    TCacheList values = d::ReadFields(s_, newer ? d::HeaderNew<H>() : d::HeaderOld<H>(), v_, header);
    for (int k : HeaderCounts)
        counts_[k] = d::ListCount(values, k);
    if (!newer)
        return;

    TCacheList type = d::EvaluateFields(s_, d::ClassTypeFields<H>(), v_, header);
    // Reset first, so a reload after the class type changed does not keep the former flag. At most
    // one of the four is set below, and a type that matches none leaves them all false.
    c_.Persistent = c_.Serial = c_.Datatype = c_.View = false;
    const std::string classType = type.GetItem(d::ctClassType);
    if (classType == text::kClassTypeSerial)
        c_.Serial = true;
    else if (classType == text::kClassTypePersistent)
        c_.Persistent = true;
    else if (classType == text::kClassTypeDatatype)
        c_.Datatype = true;
    else if (classType == text::kClassTypeView)
        c_.View = true;
    else if (classType.empty()) {
        // With no class type given, the two base classes are recognised by their own names; any
        // other class gets neither flag.
        c_.Persistent = c_.Name == text::kClassPersistent;
        c_.Serial = c_.Name == text::kClassSerialObject;
    }

    TCacheList extended = d::EvaluateFields(s_, d::HeaderExtended<H>(), v_, header);
    projections_ = d::ListCount(extended, d::heProjections);
    udlTexts_ = d::ListCount(extended, d::heUDLTexts);
}

// Each list is cleared and then filled by position, counting from 1 as the server's collections
// do. Members are added without a name, and the field read that follows fills the new record in
// place. Projections and class-level UDL texts are not part of the progress total, so their loops
// take no step.
void TDictionaryRead::ReadMembers() {
    const bool newer = version_ > 4;

    c_.Projections.Clear();
    c_.UDLTexts.Clear();
    for (int i = 1; i <= projections_; ++i) {
        TCacheProjection& p = c_.AddProjection(std::string());
        ReadItem(d::CmdProjectionAt, i, d::ProjectionFields<TCacheProjection>(), p);
        p.ClassName = c_.Name;
        d::ReadParameters(s_, v_, "Projections", i, p.Parameters);
    }
    for (int i = 1; i <= udlTexts_; ++i) {
        // Built outside the list and appended once its content is read, so a failing read leaves
        // no half-filled text among the class's texts.
        auto text = c_.NewUDLText(std::string());
        ReadItem(d::CmdUDLTextAt, i, d::UDLTextFields<TCacheUDLTextDefinition>(), *text);
        text->ClassName = c_.Name;
        ReadUDLText(*text);
        c_.UDLTexts.Append(std::move(text));
    }

    c_.Methods.Clear();
    for (int i = 1; i <= counts_[d::hcMethods]; ++i) {
        s_.Execute(Format(d::CmdMethodAt, {Obj, v_, i}));
        // LoadMethod adds the method to the model itself, so nothing is added here.
        loader_.LoadMethod(Obj);
        Step();
    }

    using P = TCacheProperty;
    c_.Properties.Clear();
    for (int i = 1; i <= counts_[d::hcProperties]; ++i) {
        P& p = c_.AddProperty(std::string());
        TCacheList values =
            ReadItem(d::CmdPropertyAt, i, newer ? d::PropertyNew<P>() : d::PropertyOld<P>(), p);
        // The second argument is the fallback: a text that names no kind leaves the property's
        // value as it was.
        p.Collection = CollectionKindOf(values.GetItem(d::pCollection), p.Collection);
        // Derived from the type name, so it has to follow the field read that sets Type.
        p.TypeKind = TypeKindOf(p.Type);
        // Versions up to 3 have no relationship fields to read, so there the property stays an
        // ordinary one.
        p.Relationship = false;
        if (version_ > 3)
            d::ReadFields(s_, d::RelationshipFields<P>(), Obj, p);
        if (newer) {
            // Fetched while Obj still holds the property; the loop below reuses Obj for each text.
            TCacheList udl = d::EvaluateFields(s_, d::PropertyUDLCount<P>(), Obj, p);
            const int count = d::ListCount(udl, d::puCount);
            for (int j = 1; j <= count; ++j) {
                s_.Execute(Format(d::CmdPropertyUDLTextAt, {Obj, v_, i, j}));
                auto text = c_.NewUDLText(std::string());
                d::ReadFields(s_, d::UDLTextFields<TCacheUDLTextDefinition>(), Obj, *text);
                ReadUDLText(*text);
                p.UDLTexts.Append(std::move(text));
            }
        }
        // Works from the class variable, the collection's name and the position, so it does not
        // matter that Obj may hold a UDL text by now.
        d::ReadParameters(s_, v_, "Properties", i, p.Parameters);
        Step();
    }

    using Q = TCacheQuery;
    c_.Queries.Clear();
    for (int i = 1; i <= counts_[d::hcQueries]; ++i) {
        Q& q = c_.AddQuery(std::string());
        ReadItem(d::CmdQueryAt, i, newer ? d::QueryNew<Q>() : d::QueryOld<Q>(), q);
        d::ReadParameters(s_, v_, "Queries", i, q.Parameters);
        Step();
    }

    using Par = TCacheParameter;
    c_.Parameters.Clear();
    for (int i = 1; i <= counts_[d::hcParameters]; ++i) {
        Par& p = c_.AddParameter(std::string());
        ReadItem(d::CmdParameterAt, i, d::ParameterFields<Par>(), p);
        if (newer)
            d::EvaluateFields(s_, d::ParameterExtended<Par>(), Obj, p);
        Step();
    }

    using I = TCacheIndex;
    c_.Indices.Clear();
    for (int i = 1; i <= counts_[d::hcIndices]; ++i) {
        I& x = c_.AddIndex(std::string());
        ReadItem(d::CmdIndexAt, i, newer ? d::IndexNew<I>() : d::IndexOld<I>(), x);
        if (newer)
            d::ReadParameters(s_, v_, "Indices", i, x.Parameters);
        Step();
    }

    using F = TForeignKey;
    c_.ForeignKeys.Clear();
    // Foreign keys, like triggers below, have three layouts: version 5 and up, version 4, and
    // everything older.
    const d::TFieldList<F>& keyList = newer           ? d::ForeignKeyNew<F>()
                                      : version_ == 4 ? d::ForeignKey4<F>()
                                                      : d::ForeignKey3<F>();
    for (int i = 1; i <= counts_[d::hcForeignKeys]; ++i) {
        F& k = c_.AddForeignKey(std::string());
        ReadItem(d::CmdForeignKeyAt, i, keyList, k);
        Step();
    }

    using T = TCacheTrigger;
    c_.Triggers.Clear();
    const d::TFieldList<T>& triggerList = newer           ? d::TriggerNew<T>()
                                          : version_ == 4 ? d::Trigger4<T>()
                                                          : d::Trigger3<T>();
    for (int i = 1; i <= counts_[d::hcTriggers]; ++i) {
        T& t = c_.AddTrigger(std::string());
        ReadItem(d::CmdTriggerAt, i, triggerList, t);
        Step();
    }
}

// Expects Obj to hold the text object, so it must run before anything else is opened.
void TDictionaryRead::ReadUDLText(TCacheUDLTextDefinition& text) {
    text.Content = SplitLines(ReadServerStream(s_, Obj, "Content"));
}

// Walks the storage tree depth first: indices, data nodes with their values, then the SQL maps.
// The counts in values were taken while Obj held the storage and stay usable after children have
// replaced it.
void TDictionaryRead::ReadStorage(int s) {
    const bool newer = version_ >= 5;
    const d::TStorageCommands& cmd = newer ? d::StorageCommandsNew : d::StorageCommandsOld;
    TStorageDefinition& sd = c_.Storages.Add();
    SD& fields = sd;
    TCacheList values =
        ReadItem(d::CmdStorageAt, s, newer ? d::StorageNew<SD>() : d::StorageOld<SD>(), fields);
    sd.ClassName = c_.Name;
    if (newer)
        d::EvaluateFields(s_, d::StorageExtended<SD>(), Obj, fields);

    using SI = TStorageIndexDefinitionFields;
    const int indices = d::ListCount(values, d::scIndices);
    for (int j = 1; j <= indices; ++j) {
        s_.Execute(Format(cmd.IndexAt, {Obj, v_, s, j}));
        SI& index = sd.IndexDefinitions.Add();
        d::ReadFields(s_, newer ? d::StorageIndexNew<SI>() : d::StorageIndexOld<SI>(), Obj, index);
    }

    using DD = TStorageDataDefinitionFields;
    using DV = TStorageDataValueDefinitionFields;
    const int data = d::ListCount(values, d::scData);
    for (int j = 1; j <= data; ++j) {
        s_.Execute(Format(cmd.DataAt, {Obj, v_, s, j}));
        TStorageDataDefinition& dd = sd.DataDefinitions.Add();
        DD& ddFields = dd;
        TCacheList dv =
            d::ReadFields(s_, newer ? d::StorageDataNew<DD>() : d::StorageDataOld<DD>(), Obj, ddFields);
        // Taken from the data node's own list, because the first value opened below replaces the
        // node in Obj.
        const int valueCount = d::ListCount(dv, d::sdValues);
        for (int k = 1; k <= valueCount; ++k) {
            s_.Execute(Format(cmd.ValueAt, {Obj, v_, s, j, k}));
            DV& value = dd.Values.Add();
            d::ReadFields(s_, newer ? d::StorageValueNew<DV>() : d::StorageValueOld<DV>(), Obj, value);
        }
    }

    int maps = 0;
    if (newer) {
        // The binding is made by the first map, so a storage without maps has none.
        maps = d::ListCount(values, d::scMaps);
    } else {
        // In the older layout the binding is an object of its own between the storage and its
        // maps, and the map count comes from it.
        s_.Execute(Format(d::CmdSQLBindingOld, {Obj, v_, s}));
        // An empty variable means the storage has no binding. It still counts as one step, or the
        // progress would fall short of its total.
        if (s_.GetValue(Obj).empty()) {
            Step();
            return;
        }
        TSQLDefinitionFields& binding = sd.EnsureSQLBinding();
        TCacheList b = d::ReadFields(s_, d::SQLBindingOld<TSQLDefinitionFields>(), Obj, binding);
        maps = d::ListCount(b, d::sbMaps);
    }
    for (int m = 1; m <= maps; ++m)
        ReadMap(cmd, sd.AddSQLMap(), s, m);
    Step();
}

// Reads the map's own fields and all three child counts before any loop reuses Obj.
void TDictionaryRead::ReadMap(const d::TStorageCommands& cmd, TSQLMapDefinition& map, int s, int m) {
    const bool newer = version_ >= 5;
    s_.Execute(Format(cmd.MapAt, {Obj, v_, s, m}));
    using M = TSQLMapDefinitionFields;
    M& fields = map;
    int data, rowIdSpecs, subscripts;
    if (newer) {
        d::ReadFields(s_, d::MapNew<M>(), Obj, fields);
        // The newer layout delivers the counts in a separate list, whereas the older one has them
        // among the map's fields.
        TCacheList counts = d::ReadFieldList(s_, d::ListMapCountsNew, Obj);
        data = d::ListCount(counts, d::mcnData);
        rowIdSpecs = d::ListCount(counts, d::mcnRowIdSpecs);
        subscripts = d::ListCount(counts, d::mcnSubscripts);
    } else {
        TCacheList values = d::ReadFields(s_, d::MapOld<M>(), Obj, fields);
        data = d::ListCount(values, d::mcoData);
        rowIdSpecs = d::ListCount(values, d::mcoRowIdSpecs);
        subscripts = d::ListCount(values, d::mcoSubscripts);
    }

    using MD = TSQLMapDataDefinitionFields;
    for (int j = 1; j <= data; ++j) {
        s_.Execute(Format(cmd.MapDataAt, {Obj, v_, s, m, j}));
        MD& item = map.Data.Add();
        d::ReadFields(s_, newer ? d::MapDataNew<MD>() : d::MapDataOld<MD>(), Obj, item);
    }
    using RS = TSQLMapRowIdSpecDefinitionFields;
    for (int j = 1; j <= rowIdSpecs; ++j) {
        s_.Execute(Format(cmd.RowIdSpecAt, {Obj, v_, s, m, j}));
        RS& item = map.RowIdSpecs.Add();
        d::ReadFields(s_, newer ? d::RowIdSpecNew<RS>() : d::RowIdSpecOld<RS>(), Obj, item);
    }
    using SS = TSQLMapSubscriptDefinitionFields;
    using IC = TSQLMapInvalidConditionFields;
    using AV = TSQLMapSubAccessvarFields;
    for (int j = 1; j <= subscripts; ++j) {
        s_.Execute(Format(cmd.SubscriptAt, {Obj, v_, s, m, j}));
        TSQLMapSubscriptDefinition& sub = map.Subscripts.Add();
        SS& subFields = sub;
        TCacheList values =
            d::ReadFields(s_, newer ? d::SubscriptNew<SS>() : d::SubscriptOld<SS>(), Obj, subFields);
        // The count sits at a different position in each layout, so the constant must match the
        // list read just above.
        const int invalid = d::ListCount(values, newer ? d::ssnInvalidConditions : d::ssoInvalidConditions);
        for (int k = 1; k <= invalid; ++k) {
            s_.Execute(Format(cmd.InvalidConditionAt, {Obj, v_, s, m, j, k}));
            IC& condition = sub.InvalidConditions.Add();
            d::ReadFields(s_, newer ? d::InvalidConditionNew<IC>() : d::InvalidConditionOld<IC>(), Obj,
                          condition);
        }
        // The older layout has no access variables; a count of 0 skips the loop.
        const int accessVars = newer ? d::ListCount(values, d::ssnAccessVars) : 0;
        for (int k = 1; k <= accessVars; ++k) {
            s_.Execute(Format(d::CmdAccessVarAtNew, {Obj, v_, s, m, j, k}));
            AV& var = sub.AccessVars.Add();
            d::ReadFields(s_, d::AccessVarFields<AV>(), Obj, var);
        }
    }
}

// Runs once for each member counted in total_. A full read of a class with three methods and one
// storage reports 25, 50, 75 and 100.
void TDictionaryRead::Step() {
    ++done_;
    server_.Progress(text::kLoadingClass, ProgressPercent(done_, total_));
}

} // namespace

void TClassLoader::Load(bool headerAndStoragesOnly) {
    TCacheClass& c = server_.Model();
    TServerRequests& server = server_.Requests();
    // The name becomes the open command's literal and the server variable's name: refuse what
    // is no class name before anything is sent.
    CheckServerName(TServerName::Class, c.Name);
    server_.Version();
    // Taken before the header read, so OldName keeps the name the class is opened under, whatever
    // the read puts in Name.
    c.OldName = c.Name;
    const std::string var = server_.VarName();

    server.Execute(
        Format("s %s=##class(%%Dictionary.ClassDefinition).%%OpenId(%s)", {var, ServerValueLiteral(c.Name)}));
    // %OpenId gives an empty reference when it cannot open the class, so this stops the load
    // before any model list is cleared.
    if (server.GetValue(var).empty())
        throw ECacheObjectError(Format(text::kClassNotLoaded, {c.Name}));

    TDictionaryRead(*this, server_, var).Run(headerAndStoragesOnly);

    c.Design.clear();
    if (c.HasDesign) {
        // A design is kept either in methods of the class or, when the design method does not
        // exist, in a blob read by class name.
        if (server_.FindMethod(text::kDesignMethodName)) {
            // A model read in part lacks the continuations too: the server is asked for each in
            // turn, up to the first it does not know, as the design reader looks them up.
            for (int i = 1; i <= MaxDesignContinuations && server_.FindMethod(DesignContinuationName(i));
                 ++i) {
            }
            // Works on the model's methods, so the lookups above must have brought them in first.
            c.LoadDesignFromMethods();
        } else
            server_.ReadDesignBlob(c.Name, c.Design);
    }

    // Cleared first, so a reload shows what the server says now.
    c.IsForm = false;
    // Both flags are settled by the test below, which leaves them false if a request fails.
    c.IsWebForm = false;
    TFormClassTest test(server);
    // The exchange takes the known answer and clears it in one step, so it serves a single load
    // and the next one asks the server again.
    if (const std::optional<std::string> known = std::exchange(c.KnownFormAnswer, std::nullopt)) {
        // With the form answer at hand, only the web form question is sent.
        test.SendWebForm(c.Name);
        c.IsForm = TFormClassTest::IsYes(*known);
    } else {
        test.Send(c.Name);
        c.IsForm = test.IsForm();
    }
    // Read for both branches, since either request covers the web form question.
    c.IsWebForm = test.IsWebForm();
}

// The loader is a temporary over the same connection and model; what it reads remains in the
// model.
void TClassServer::Load(bool headerAndStoragesOnly) {
    TClassLoader(server_, cls_).Load(headerAndStoragesOnly);
}

} // namespace fenrik::classmodel
