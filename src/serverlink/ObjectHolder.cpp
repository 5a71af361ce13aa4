/*
 * Keeps local proxies of server classes and objects, and runs class queries through them. With
 * AutoLoad on, naming a proxy's class reads the whole class definition; otherwise members are
 * looked up one at a time and kept. OpenQuery turns such a definition into the columns and select
 * code of the list query, and RunQuery does this through a short-lived proxy. The collection owns
 * the proxies, and each takes its connection and list query from the holder when it is created, so
 * the holder needs both beforehand. Lookups, the loader and status checks share one server
 * variable, so its content has to be read before the next of them runs.
 */
#include "serverlink/ObjectHolder.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "serverlink/CacheDataSet.h"
#include "serverlink/Connection.h"
#include "serverlink/DataSetStrings.h"
#include "serverlink/DictionaryFields.h"
#include "serverlink/ListQuery.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/ServerText.h"
#include "serverlink/TypeKind.h"

#include <algorithm>
#include <cmath>

namespace fenrik {

namespace {

std::int64_t I(int v) {
    return static_cast<std::int64_t>(v);
}

// Objects the proxies open (a compiled query, parameter or method, a node of the dictionary) and
// the status of a call land in this variable, the dictionary readers' member variable.
constexpr const char* kTempVar = dictionary::VarMemberObject;

// Text that yields no integer counts as false.
bool Flag(std::string_view text) {
    return ServerTextToInteger(text).value_or(0) != 0;
}

} // namespace

// ---- helpers ----

std::string FormatQueryArgs(const std::vector<TQueryArg>& args) {
    // Builds the argument part of a server call as ready-made code: numbers go in bare, while
    // characters, strings and class names pass through the literal builder. The result can
    // therefore be placed into a command without further quoting.
    std::string out;
    for (const TQueryArg& arg : args) {
        std::string item;
        // An argument without a value adds nothing, not even a comma: 1, none, 2 gives "1,2".
        if (std::holds_alternative<std::monostate>(arg))
            continue;
        if (auto* i = std::get_if<std::int64_t>(&arg))
            item = std::to_string(*i);
        else if (auto* b = std::get_if<bool>(&arg))
            item = *b ? "1" : "0";
        else if (auto* d = std::get_if<double>(&arg))
            item = FloatToServerText(*d);
        else if (auto* c = std::get_if<char>(&arg))
            item = ServerValueLiteral(std::string(1, *c));
        else if (auto* s = std::get_if<std::string>(&arg))
            item = ServerValueLiteral(*s);
        else
            item = ServerValueLiteral(std::get<TClassRef>(arg).ClassName);
        if (!out.empty())
            out += ',';
        out += item;
    }
    return out;
}

std::string JoinCommaText(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& item = items[i];
        if (i > 0)
            text += ',';
        // Blanks, control characters, commas and quotes would split or distort an item when
        // SplitCommaText reads it back. An item containing one is quoted and its inner quotes
        // doubled: a"b becomes "a""b".
        const bool quote = std::any_of(item.begin(), item.end(), [](char c) {
            return static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"';
        });
        text += quote ? '"' + ReplaceAll(item, "\"", "\"\"") + '"' : item;
    }
    return text;
}

std::vector<std::string> SplitCommaText(std::string_view text) {
    std::vector<std::string> items;
    // A NUL ends the text, as it ends the class library's strings.
    text = text.substr(0, text.find('\0'));
    auto blank = [](char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; };
    std::size_t p = 0;
    while (p < text.size() && blank(text[p]))
        ++p;
    while (p < text.size()) {
        std::string item;
        if (text[p] == '"') {
            ++p;
            // Inside quotes commas and blanks are content, and a doubled quote stands for one. If
            // the closing quote is missing, the item runs to the end of the text.
            while (p < text.size()) {
                if (text[p] == '"') {
                    if (p + 1 < text.size() && text[p + 1] == '"') {
                        item += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            const std::size_t start = p;
            // A blank ends an unquoted item just as a comma does, so "a b" gives two items. Two
            // commas in a row give an empty item, because nothing lies between start and p.
            while (p < text.size() && static_cast<unsigned char>(text[p]) > ' ' && text[p] != ',')
                ++p;
            item = std::string(text.substr(start, p - start));
        }
        items.push_back(std::move(item));
        while (p < text.size() && blank(text[p]))
            ++p;
        if (p < text.size() && text[p] == ',') {
            // A comma as the very last character stands for one more, empty item: "a," gives "a"
            // and "". The loop would end without adding it.
            if (p + 1 == text.size())
                items.emplace_back();
            do
                ++p;
            while (p < text.size() && blank(text[p]));
        }
    }
    return items;
}

// ---- class info cache ----

TCachedClassInfo& TClassInfoCache::Add(TCachedClassInfo info) {
    // A full cache gives up its front entry, the one added earliest. Find does not reorder, so
    // frequent use does not protect an entry.
    if (Count() >= Capacity)
        Remove(0);
    // Entries are held by pointer, so a returned reference survives growth of the vector and lasts
    // until its entry is removed.
    items_.push_back(std::make_unique<TCachedClassInfo>(std::move(info)));
    return *items_.back();
}

const TCachedClassInfo* TClassInfoCache::Find(std::string_view className) const {
    for (const auto& i : items_)
        if (i->ClassName == className)
            return i.get();
    return nullptr;
}

// An index out of range is ignored.
void TClassInfoCache::Remove(int index) {
    if (index >= 0 && index < Count())
        items_.erase(items_.begin() + index);
}

// ---- proxy ----

TMObject::TMObject(TMObjects& collection, int id) : collection_(collection), id_(id) {
    AutoLoad = collection.AutoLoadDefault;
    Connection = collection.Holder().CacheConnect;
    ListQuery = collection.Holder().CacheListQuery;
}

TMObject::~TMObject() = default;

int TMObject::ServerVersion() {
    // Asked of the connection on first use and then kept by this proxy.
    if (!serverVersion_)
        serverVersion_ = Connection->GetServerVersion();
    return *serverVersion_;
}

std::string TMObject::Eval(std::string_view format, const std::string& var) {
    return Connection->GetValue(Format(format, {var}));
}

void TMObject::SetClassName(const std::string& name) {
    // Setting the same name again does nothing, so it cannot be used to reload a class.
    if (name == className_)
        return;
    className_ = name;
    if (MembersLoaded)
        ClearMembers();
    // With AutoLoad off only the name is stored, and the Find functions fetch members when asked.
    if (AutoLoad) {
        LoadClass();
        MembersLoaded = true;
    }
}

// Looks in the local list first. With AutoLoad on that list is taken as complete, so a miss
// raises; otherwise the compiled query is opened on the server and null means it was not found
// there. The pointer leads into Queries and is good only until that list changes.
const proxy::TCacheQuery* TMObject::FindQuery(const std::string& name) {
    for (const auto& q : Queries)
        if (q.Name == name)
            return &q;
    if (AutoLoad)
        throw ECacheObjectError(Format(text::kQueryNotFound, {name, className_}));
    const std::string var = kTempVar;
    const std::string id = JoinNames({NormalizeClassName(className_, ServerVersion()), name}, 0);
    Connection->Execute(Format("s %s=##class(%%CompiledQuery).%%OpenId(%s)", {var, ServerValueLiteral(id)}));
    // The variable is empty when no object was opened, and then there is nothing to read fields
    // from.
    if (Connection->GetValue(var).empty())
        return nullptr;
    proxy::TCacheQuery q;
    q.Name = Eval("%s.Name", var);
    q.ClassName = Eval("%s.ClassName", var);
    q.RowSpec = Eval("%s.RowSpec", var);
    q.ContainId = Flag(Eval("%s.ContainId", var));
    Queries.push_back(std::move(q));
    // Set after a single lookup too, so that SetClassName and Release know there are members to
    // clear.
    MembersLoaded = true;
    return &Queries.back();
}

// Follows the same steps as FindQuery, including the limited life of the returned pointer. The
// server id is the class name as set, a dot and the parameter name, such as "User.Person.P".
const proxy::TCacheParameter* TMObject::FindParameter(const std::string& name) {
    for (const auto& p : Parameters)
        if (p.Name == name)
            return &p;
    if (AutoLoad)
        throw ECacheObjectError(Format(text::kParameterNotFound, {name, className_}));
    const std::string var = kTempVar;
    Connection->Execute(Format("s %s=##class(%%ParameterDefinition).%%OpenId(%s)",
                               {var, ServerValueLiteral(className_ + "." + name)}));
    if (Connection->GetValue(var).empty())
        return nullptr;
    proxy::TCacheParameter p;
    p.Name = Eval("%s.Name", var);
    p.ClassName = Eval("%s.ClassName", var);
    p.Default = Eval("%s.Default", var);
    Parameters.push_back(std::move(p));
    MembersLoaded = true;
    return &Parameters.back();
}

// Works like FindParameter but opens the compiled method. The pointer leads into Methods and is
// good until that list changes.
const proxy::TCacheMethod* TMObject::FindMethod(const std::string& name) {
    for (const auto& m : Methods)
        if (m.Name == name)
            return &m;
    if (AutoLoad)
        throw ECacheObjectError(Format(text::kMethodNotFound, {name, className_}));
    const std::string var = kTempVar;
    Connection->Execute(Format("s %s=##class(%%CompiledMethod).%%OpenId(%s)",
                               {var, ServerValueLiteral(className_ + "." + name)}));
    if (Connection->GetValue(var).empty())
        return nullptr;
    proxy::TCacheMethod m;
    m.Name = Eval("%s.Name", var);
    m.ClassMethodItem = Flag(Eval("%s.ClassMethod", var));
    m.WebMethod = Flag(Eval("%s.WebMethod", var));
    m.ClientMethod = Flag(Eval("%s.ClientMethod", var));
    m.ClassMethod = Flag(Eval("%s.ClassMethod", var));
    m.ClassName = Eval("%s.ClassName", var);
    m.ReturnType = Eval("%s.ReturnType", var);
    // A method counts as returning a value when the server names a type for it, and the kind is
    // derived from that same name.
    m.HasReturnType = !m.ReturnType.empty();
    m.ReturnKind = TypeKindOf(m.ReturnType);
    Methods.push_back(std::move(m));
    MembersLoaded = true;
    return &Methods.back();
}

// Finds the query, works out columns and arguments, then refills and opens the shared list query.
// Whatever that held before is closed and replaced. Failure is reported by exception, so a return
// always means true.
bool TMObject::OpenQuery(const std::string& queryName, const std::vector<TQueryArg>& args) {
    const proxy::TCacheQuery* found = FindQuery(queryName);
    if (!found)
        throw ETarvelUserError(Format(text::kCompiledQueryNotFound, {queryName}));
    const proxy::TCacheQuery q = *found; // the lookups below may move the list
    TMListQuery& lq = *ListQuery;

    // The columns are learnt before the list query is touched, so a failed lookup leaves it as it was.
    std::vector<std::string> columns;
    // An ordinary query describes its columns in RowSpec. The extent query takes them from a class
    // parameter instead, with the id column in front when ContainId is set, so the order here must
    // match that of the rows.
    if (queryName != text::kExtentQuery) {
        columns = SplitCommaText(q.RowSpec);
    } else {
        if (q.ContainId)
            columns.emplace_back(text::kIdField);
        // Without the parameter the rows carry only what ContainId gives.
        if (const proxy::TCacheParameter* p = FindParameter(text::kExtentQuerySpec))
            for (std::string& item : SplitCommaText(p->Default))
                columns.push_back(std::move(item));
    }
    const std::string a = FormatQueryArgs(args);
    const std::string c = NormalizeClassName(className_, ServerVersion());

    // The field definitions are rebuilt below, so a still open query is closed first.
    if (lq.Active())
        lq.Close();
    lq.FieldDefs().Clear();
    // A column spec may carry a type after a colon, which is cut off: "Age:%Integer" gives the
    // field "Age". Without a colon the whole item is the name. Each column becomes a string field
    // of 255, whatever its server type.
    for (const std::string& item : columns)
        lq.FieldDefs().Add(item.substr(0, item.find(':')), TFieldType::ftString, 255);
    // Without arguments the shorter call is used, as the longer form would leave a comma with
    // nothing behind it. The arguments are already literals and go in unchanged, while the class
    // and query names are turned into literals here.
    lq.CacheQueries().SelectQuery =
        a.empty()
            ? Format(" q $$RunQuery^%%ZQORLS(%s,%s)", {ServerValueLiteral(c), ServerValueLiteral(q.Name)})
            : Format(" q $$RunQuery^%%ZQORLS(%s,%s,%s)",
                     {ServerValueLiteral(c), ServerValueLiteral(q.Name), a});
    lq.Open();
    lq.First();
    return true;
}

// Needs an open object and raises without one. A false result means that the server's close method
// reported an error, whose texts are then in Errors; the reference is given up in that case as
// well.
bool TMObject::CloseObject() {
    if (ObjectRef.empty())
        throw ECacheObjectError(text::kEmptyObjectReference);
    References.clear();
    ChildIds.clear();
    bool result = true;
    // Serial objects skip the close method and only lose their variable.
    if (!Serial) {
        if (const proxy::TCacheMethod* m = FindMethod(text::kCloseMethod)) {
            // The status goes into the variable FindMethod has just used for its lookup, so the
            // method must be found first and the status checked before any other lookup.
            Connection->Execute(Format("s %s=%s.%s()", {kTempVar, ObjectRef, m->Name}));
            result = CheckStatus();
        }
    }
    Connection->Kill(ObjectRef);
    ObjectRef.clear();
    return result;
}

// Reads the status that the preceding command left in the shared variable, so it must be called
// directly after it. A nonzero integer is success; anything else is taken apart into Errors.
bool TMObject::CheckStatus() {
    const std::string temp = kTempVar;
    const std::string err = "MOREFERROR";
    if (ServerTextToInteger(Connection->GetValue(temp)).value_or(0) != 0)
        return true;
    // The variable is passed by reference, shown by the leading dot in the next command.
    // Afterwards it holds the number of messages, and its subscripts 1 to n hold the texts.
    Connection->Execute(Format("s %s=\"\"", {err}));
    Connection->Execute(Format("d DecomposeStatus^%%occSystem(%s,.%s)", {temp, err}));
    // Reached only on failure, so a successful check leaves Errors as it was.
    Errors.clear();
    const std::int64_t n = ServerTextToInteger(Connection->GetValue(err)).value_or(0);
    for (std::int64_t i = 1; i <= n; ++i)
        Errors.push_back(Connection->GetValue(Format("%s(%d)", {err, i})));
    Connection->Kill(err);
    return false;
}

void TMObject::ClearMembers() {
    // The object is closed while Methods is still filled, because CloseObject looks there for the
    // close method. With AutoLoad on, an emptied list would make that lookup raise.
    if (!ObjectRef.empty())
        CloseObject();
    Properties.clear();
    Methods.clear();
    Queries.clear();
    Parameters.clear();
    Indices.clear();
    Triggers.clear();
    Storages.clear();
}

// Makes a variable name from the class name, replacing characters a variable cannot contain:
// "%Library.Persistent" with id 7 gives "MLibraryaPersistent7". The id keeps proxies of the same
// class apart.
std::string TMObject::GetServerVarName() const {
    std::string name = className_;
    std::replace(name.begin(), name.end(), ' ', 'a');
    std::replace(name.begin(), name.end(), '.', 'a');
    if (auto at = name.find('%'); at != std::string::npos)
        name.erase(at, 1);
    return "M" + name + std::to_string(id_);
}

void TMObject::Release() {
    if (released_)
        return;
    // Set before the children are deleted, so a chain of children leading back here finds the work
    // already begun and stops.
    released_ = true;
    // Walks a copy of the ids, so changes to the list during deletion do not disturb the loop. A
    // child that is already gone is not found and is skipped.
    for (int child : std::vector<int>(ChildIds))
        if (TMObject* c = collection_.FindItemID(child); c && c != this)
            collection_.Delete(*c);
    ChildIds.clear();
    // May close an open object, which sends commands to the server and can therefore throw.
    if (MembersLoaded)
        ClearMembers();
    References.clear();
}

// ---- the full class loader ----

void TMObject::LoadClass() {
    namespace d = dictionary;
    TMConnect& cc = *Connection;
    // This variable holds the class definition during the whole load, while temp is overwritten
    // with each node opened below it.
    const std::string v = GetServerVarName();
    // The variable name is made from the class name and placed into code as it is.
    if (!IsVariableName(v))
        throw ECacheObjectError(Format(text::kNameNotValid, {className_}));
    const std::string temp = kTempVar;
    const int version = ServerVersion();
    // Opens a node into temp and reads its field list into target.
    auto item = [&]<typename R>(const char* at, std::initializer_list<TFormatArg> atArgs,
                                const d::TFieldList<R>& list, R& target) {
        cc.Execute(Format(at, atArgs));
        // The field list is returned as well, since it holds the counts of nested nodes. Callers
        // keep it locally because temp moves on to the next node.
        return d::ReadFields(cc, list, temp, target);
    };

    cc.Execute(Format("s %s=##class(%%ClassDefinition).%%OpenId(%s)", {v, ServerValueLiteral(className_)}));
    if (cc.GetValue(v).empty())
        throw ECacheObjectError(Format(text::kClassNotLoaded, {className_}));

    // The older header list also gives the class kinds, which the proxy keeps beside its header.
    struct THeaderRead : proxy::TClassHeader {
        bool Persistent = false;
        bool Serial = false;
    } header;
    const TCacheList h = d::ReadFields(cc, d::HeaderOld<THeaderRead>(), v, header);
    // Only the base part is copied; the two class kinds are carried over separately.
    Header = header;
    Persistent = header.Persistent;
    Serial = header.Serial;
    // These counts steer the loops below and come from the header list already read. The nodes are
    // numbered from 1 on the server.
    const int properties = d::ListCount(h, d::hcProperties), methods = d::ListCount(h, d::hcMethods),
              queries = d::ListCount(h, d::hcQueries), parameters = d::ListCount(h, d::hcParameters),
              indices = d::ListCount(h, d::hcIndices), storages = d::ListCount(h, d::hcStorages),
              triggers = d::ListCount(h, d::hcTriggers);

    const int total = properties + methods + queries + parameters + indices + storages + triggers;
    int done = 0;
    auto progress = [&] {
        ++done;
        TMObjectHolder& holder = collection_.Holder();
        // With three members in all, finishing the second reports 67. A storage counts as one step
        // however much is nested in it.
        if (holder.OnLoadProgress && total > 0)
            holder.OnLoadProgress(holder, static_cast<int>(std::nearbyint(100.0 * done / total)), className_);
    };

    // Each list is emptied before it is filled, so loading again replaces members instead of
    // doubling them.
    Methods.clear();
    for (int i = 1; i <= methods; ++i) {
        proxy::TCacheMethod m;
        item(d::CmdMethodAt, {temp, v, I(i)}, d::MethodOld<proxy::TCacheMethod>(), m);
        m.HasReturnType = !m.ReturnType.empty();
        m.ReturnKind = TypeKindOf(m.ReturnType);
        m.ClassName = className_;
        // The older dictionary keeps a method's code in the property of its code mode.
        static constexpr std::pair<std::string_view, const char*> codeOf[] = {
            {"code", "%s.Methods.GetAt(%d).Code"},
            {"generator", "%s.Methods.GetAt(%d).Generator"},
            {"call", "%s.Methods.GetAt(%d).Call"},
            {"expression", "%s.Methods.GetAt(%d).Expression"},
        };
        // At most one mode matches, compared exactly; with another mode Code stays as it is. The
        // text is read through the class definition by index, not through temp.
        for (const auto& [mode, expression] : codeOf)
            if (m.CodeMode == mode)
                m.Code = SplitLines(cc.GetValue(Format(expression, {v, I(i)})));
        Methods.push_back(std::move(m));
        progress();
    }

    using P = proxy::TCacheProperty;
    Properties.clear();
    for (int i = 1; i <= properties; ++i) {
        P p;
        const TCacheList l = item(d::CmdPropertyAt, {temp, v, I(i)}, d::PropertyOld<P>(), p);
        p.ClassName = className_;
        p.Collection = l.GetItem(d::pCollection);
        p.TypeKind = TypeKindOf(p.Type);
        // Relationship fields are asked for only above version 3. They are read from the property
        // that item has just left in temp, so this has to follow directly.
        if (version > 3)
            d::ReadFields(cc, d::RelationshipFields<P>(), temp, p);
        d::ReadParameters(cc, v, "Properties", i, p.Parameters);
        Properties.push_back(std::move(p));
        progress();
    }

    using Q = proxy::TCacheQuery;
    Queries.clear();
    for (int i = 1; i <= queries; ++i) {
        Q q;
        item(d::CmdQueryAt, {temp, v, I(i)}, d::QueryOld<Q>(), q);
        q.ClassName = className_;
        d::ReadParameters(cc, v, "Queries", i, q.Parameters);
        Queries.push_back(std::move(q));
        progress();
    }

    using Par = proxy::TCacheParameter;
    Parameters.clear();
    for (int i = 1; i <= parameters; ++i) {
        Par p;
        item(d::CmdParameterAt, {temp, v, I(i)}, d::ParameterFields<Par>(), p);
        p.ClassName = className_;
        Parameters.push_back(std::move(p));
        progress();
    }

    using X = proxy::TCacheIndex;
    Indices.clear();
    for (int i = 1; i <= indices; ++i) {
        X x;
        item(d::CmdIndexAt, {temp, v, I(i)}, d::IndexOld<X>(), x);
        x.ClassName = className_;
        Indices.push_back(std::move(x));
        progress();
    }

    using T = proxy::TCacheTrigger;
    Triggers.clear();
    for (int i = 1; i <= triggers; ++i) {
        T t;
        // From version 4 on a trigger has its own field list, and older servers get the other one.
        item(d::CmdTriggerAt, {temp, v, I(i)}, version >= 4 ? d::Trigger4<T>() : d::Trigger3<T>(), t);
        t.ClassName = className_;
        Triggers.push_back(std::move(t));
        progress();
    }

    const d::TStorageCommands& at = d::StorageCommandsOld;
    Storages.clear();
    for (int s = 1; s <= storages; ++s) {
        proxy::TStorageDefinition sd;
        const TCacheList l =
            item(d::CmdStorageAt, {temp, v, I(s)}, d::StorageOld<proxy::TStorageDefinition>(), sd);
        sd.ClassName = className_;
        for (int j = 1, n = d::ListCount(l, d::scIndices); j <= n; ++j)
            item(at.IndexAt, {temp, v, I(s), I(j)}, d::StorageIndexOld<proxy::TIndexLocation>(),
                 sd.IndexLocations.emplace_back());
        for (int j = 1, n = d::ListCount(l, d::scData); j <= n; ++j) {
            // The reference into the vector holds for this pass of the loop, because the next
            // definition is appended only after its values are read.
            proxy::TDataDefinition& dd = sd.DataDefinitions.emplace_back();
            const TCacheList dl =
                item(at.DataAt, {temp, v, I(s), I(j)}, d::StorageDataOld<proxy::TDataDefinition>(), dd);
            // The count comes from the list kept in dl, as reading the first value already
            // replaces the node in temp.
            for (int k = 1, values = d::ListCount(dl, d::sdValues); k <= values; ++k)
                item(at.ValueAt, {temp, v, I(s), I(j), I(k)}, d::StorageValueOld<proxy::TDataValue>(),
                     dd.Values.emplace_back());
        }
        // The binding is optional: an empty variable leaves SqlBinding without a value, and its
        // maps are not asked for.
        cc.Execute(Format(d::CmdSQLBindingOld, {temp, v, I(s)}));
        if (!cc.GetValue(temp).empty()) {
            proxy::TSqlBinding& binding = sd.SqlBinding.emplace();
            // Has to be read before the maps, which are opened into the same variable.
            const TCacheList b = d::ReadFields(cc, d::SQLBindingOld<proxy::TSqlBinding>(), temp, binding);
            for (int m = 1, maps = d::ListCount(b, d::sbMaps); m <= maps; ++m) {
                proxy::TSqlMap& map = binding.Maps.emplace_back();
                const TCacheList x = item(at.MapAt, {temp, v, I(s), I(m)}, d::MapOld<proxy::TSqlMap>(), map);
                for (int k = 1, n = d::ListCount(x, d::mcoData); k <= n; ++k)
                    item(at.MapDataAt, {temp, v, I(s), I(m), I(k)}, d::MapDataOld<proxy::TMapData>(),
                         map.Data.emplace_back());
                for (int k = 1, n = d::ListCount(x, d::mcoRowIdSpecs); k <= n; ++k)
                    item(at.RowIdSpecAt, {temp, v, I(s), I(m), I(k)}, d::RowIdSpecOld<proxy::TRowIdSpec>(),
                         map.RowIdSpecs.emplace_back());
                for (int k = 1, n = d::ListCount(x, d::mcoSubscripts); k <= n; ++k) {
                    // The subscript is added first and filled in place. Its conditions are then
                    // addressed by the full path of storage, map, subscript and condition index.
                    proxy::TSubscript& sub = map.Subscripts.emplace_back();
                    const TCacheList y = item(at.SubscriptAt, {temp, v, I(s), I(m), I(k)},
                                              d::SubscriptOld<proxy::TSubscript>(), sub);
                    for (int c = 1, conds = d::ListCount(y, d::ssoInvalidConditions); c <= conds; ++c)
                        item(at.InvalidConditionAt, {temp, v, I(s), I(m), I(k), I(c)},
                             d::InvalidConditionOld<proxy::TInvalidCondition>(),
                             sub.InvalidConditions.emplace_back());
                }
            }
        }
        // Moved in only now, with its nested parts complete.
        Storages.push_back(std::move(sd));
        progress();
    }

    // Closes the definition and then removes the variables used for loading, so they do not stay
    // behind in the server job.
    cc.Execute(Format("d %s.%%Close()", {v}));
    cc.Kill(v);
    cc.Kill(temp);
    cc.Kill(d::VarItemInfo);
    MembersLoaded = true;
}

// ---- collection ----

TMObjects::~TMObjects() {
    Clear();
}

TMObject& TMObjects::Add() {
    // Ids count upwards and are not given out again, so a remembered child id cannot match a later
    // proxy. Holding proxies by pointer keeps references to them stable while the list grows.
    items_.push_back(std::make_unique<TMObject>(*this, nextId_++));
    return *items_.back();
}

TMObject* TMObjects::FindItemID(int id) const {
    for (const auto& i : items_)
        if (i->ID() == id)
            return i.get();
    return nullptr;
}

// Removes the proxy even when Release throws, because the guard's destructor does the erasing. The
// reference passed in is dead afterwards.
void TMObjects::Delete(TMObject& item) {
    struct Remove {
        TMObjects& owner;
        TMObject* item;
        ~Remove() {
            // Searches by address instead of a remembered position, since Release may delete
            // children and shift the list.
            std::erase_if(owner.items_, [this](const auto& p) { return p.get() == item; });
        }
    } remove{*this, &item};
    item.Release();
}

// Destroys the proxies without calling Release, so no close commands go to the server. Delete is
// the way to give up a single proxy together with its server object.
void TMObjects::Clear() {
    items_.clear();
}

// ---- holder ----

TMObjectHolder::TMObjectHolder() : objects_(std::make_unique<TMObjects>(*this)) {}

TMObjectHolder::~TMObjectHolder() {
    CacheConnect = nullptr;
    CacheListQuery = nullptr;
    // Held objects are released by the server when its job ends; nothing is sent from here.
    objects_.reset();
}

bool TMObjectHolder::RunQuery(const std::string& className, const std::string& queryName,
                              const std::vector<TQueryArg>& args) {
    TMObject& proxy = objects_->Add();
    // The proxy goes also when the query fails; it holds nothing on the server.
    struct Drop {
        TMObjects& objects;
        TMObject& proxy;
        ~Drop() {
            try {
                objects.Delete(proxy);
            } catch (...) {
                // Delete removes the proxy before it reports; the query's own outcome comes first.
            }
        }
    } drop{*objects_, proxy};
    // Must precede SetClassName, which would otherwise load the entire class if the collection's
    // default asks for it. With it off, only the query and, for an extent query, its parameter are
    // looked up.
    proxy.AutoLoad = false;
    proxy.SetClassName(className);
    // The rows stay in the holder's list query, which outlives the proxy dropped on return.
    return proxy.OpenQuery(queryName, args);
}

} // namespace fenrik
