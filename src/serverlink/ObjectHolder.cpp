#include "serverlink/ObjectHolder.h"

#include "platform/Errors.h"
#include "serverlink/CacheDataSet.h"
#include "serverlink/Connection.h"
#include "serverlink/DataSetStrings.h"
#include "serverlink/Helpers.h"
#include "serverlink/ListQuery.h"

#include <algorithm>
#include <cmath>

namespace fenrik {

namespace {

std::int64_t I(int v) {
    return static_cast<std::int64_t>(v);
}

bool Flag(std::string_view text) {
    return ServerTextToInteger(text).value_or(0) != 0;
}

bool Flag(const TCacheList& list, int i) {
    return Flag(list.GetItem(i));
}

int Count(const TCacheList& list, int i) {
    return static_cast<int>(std::max<std::int64_t>(0, ServerTextToInteger(list.GetItem(i)).value_or(0)));
}

// Fills the first "%s" with `first` and every other one with `rest`; "%%" is one "%".
std::string FillList(std::string_view format, const std::string& first, const std::string& rest) {
    std::string out;
    bool firstDone = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == 's') {
                out += firstDone ? rest : first;
                firstDone = true;
                ++i;
                continue;
            }
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

} // namespace

// ---- helpers ----

std::uint8_t proxy::TypeKindOf(std::string_view typeName) {
    if (typeName.empty())
        return 0;
    if (typeName == text::kTypeInteger)
        return 1;
    if (typeName == text::kTypeBoolean)
        return 2;
    if (typeName == text::kTypeString || typeName == text::kTypeCacheString)
        return 3;
    if (typeName == text::kTypeDate)
        return 4;
    if (typeName == text::kTypeTime)
        return 5;
    return 6;
}

std::string FormatQueryArgs(const std::vector<TQueryArg>& args) {
    std::string out;
    for (const TQueryArg& arg : args) {
        std::string item;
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
            while (p < text.size() && static_cast<unsigned char>(text[p]) > ' ' && text[p] != ',')
                ++p;
            item = std::string(text.substr(start, p - start));
        }
        items.push_back(std::move(item));
        while (p < text.size() && blank(text[p]))
            ++p;
        if (p < text.size() && text[p] == ',') {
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

TClassInfo& TClassInfoCache::Add(TClassInfo info) {
    if (Count() >= Capacity)
        Remove(0);
    items_.push_back(std::make_unique<TClassInfo>(std::move(info)));
    return *items_.back();
}

const TClassInfo* TClassInfoCache::Find(std::string_view className) const {
    for (const auto& i : items_)
        if (i->ClassName == className)
            return i.get();
    return nullptr;
}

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
    if (!serverVersion_)
        serverVersion_ = Connection->GetServerVersion();
    return *serverVersion_;
}

std::string TMObject::Eval(std::string_view format, const std::string& var) {
    return Connection->GetValue(Format(format, {var}));
}

void TMObject::SetClassName(const std::string& name) {
    if (name == className_)
        return;
    className_ = name;
    if (MembersLoaded)
        ClearMembers();
    if (AutoLoad) {
        LoadClass();
        MembersLoaded = true;
    }
}

const proxy::TCacheQuery* TMObject::FindQuery(const std::string& name) {
    for (const auto& q : Queries)
        if (q.Name == name)
            return &q;
    if (AutoLoad)
        throw ECacheObjectError(Format(text::kQueryNotFound, {name, className_}));
    const std::string var = text::kTempVar;
    const std::string id = JoinNames({NormalizeClassName(className_, ServerVersion()), name}, 0);
    Connection->Execute(Format(text::kOpenCompiledQuery, {var, ServerValueLiteral(id)}));
    if (Connection->GetValue(var).empty())
        return nullptr;
    proxy::TCacheQuery q;
    q.Name = Eval(text::kMemberName, var);
    q.ClassName = Eval(text::kMemberClassName, var);
    q.RowSpec = Eval(text::kMemberRowSpec, var);
    q.ContainId = Flag(Eval(text::kMemberContainId, var));
    Queries.push_back(std::move(q));
    MembersLoaded = true;
    return &Queries.back();
}

const proxy::TCacheParameter* TMObject::FindParameter(const std::string& name) {
    for (const auto& p : Parameters)
        if (p.Name == name)
            return &p;
    if (AutoLoad)
        throw ECacheObjectError(Format(text::kParameterNotFound, {name, className_}));
    const std::string var = text::kTempVar;
    Connection->Execute(Format(text::kOpenParameter, {var, ServerValueLiteral(className_ + "." + name)}));
    if (Connection->GetValue(var).empty())
        return nullptr;
    proxy::TCacheParameter p;
    p.Name = Eval(text::kMemberName, var);
    p.ClassName = Eval(text::kMemberClassName, var);
    p.Default = Eval(text::kMemberDefault, var);
    Parameters.push_back(std::move(p));
    MembersLoaded = true;
    return &Parameters.back();
}

const proxy::TCacheMethod* TMObject::FindMethod(const std::string& name) {
    for (const auto& m : Methods)
        if (m.Name == name)
            return &m;
    if (AutoLoad)
        throw ECacheObjectError(Format(text::kMethodNotFound, {name, className_}));
    const std::string var = text::kTempVar;
    Connection->Execute(
        Format(text::kOpenCompiledMethod, {var, ServerValueLiteral(className_ + "." + name)}));
    if (Connection->GetValue(var).empty())
        return nullptr;
    proxy::TCacheMethod m;
    m.Name = Eval(text::kMemberName, var);
    m.ClassMethodItem = Flag(Eval(text::kMemberClassMethod, var));
    m.WebMethod = Flag(Eval(text::kMemberWebMethod, var));
    m.ClientMethod = Flag(Eval(text::kMemberClientMethod, var));
    m.ClassMethod = Flag(Eval(text::kMemberClassMethod, var));
    m.ClassName = Eval(text::kMemberClassName, var);
    m.ReturnType = Eval(text::kMemberReturnType, var);
    m.HasReturnType = !m.ReturnType.empty();
    m.ReturnKind = proxy::TypeKindOf(m.ReturnType);
    Methods.push_back(std::move(m));
    MembersLoaded = true;
    return &Methods.back();
}

bool TMObject::OpenQuery(const std::string& queryName, const std::vector<TQueryArg>& args) {
    const proxy::TCacheQuery* found = FindQuery(queryName);
    if (!found)
        throw ETarvelUserError(Format(text::kCompiledQueryNotFound, {queryName}));
    const proxy::TCacheQuery q = *found; // the lookups below may move the list
    TMListQuery& lq = *ListQuery;

    // The columns are learnt before the list query is touched, so a failed lookup leaves it as it was.
    std::vector<std::string> columns;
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

    if (lq.Active())
        lq.Close();
    lq.FieldDefs().Clear();
    for (const std::string& item : columns)
        lq.FieldDefs().Add(item.substr(0, item.find(':')), TFieldType::ftString, 255);
    lq.CacheQueries().SelectQuery =
        a.empty() ? Format(text::kRunQuery, {ServerValueLiteral(c), ServerValueLiteral(q.Name)})
                  : Format(text::kRunQueryWithArgs, {ServerValueLiteral(c), ServerValueLiteral(q.Name), a});
    lq.Open();
    lq.First();
    return true;
}

bool TMObject::CloseObject() {
    if (ObjectRef.empty())
        throw ECacheObjectError(text::kEmptyObjectReference);
    References.clear();
    ChildIds.clear();
    bool result = true;
    if (!Serial) {
        if (const proxy::TCacheMethod* m = FindMethod(text::kCloseMethod)) {
            Connection->Execute(Format(text::kCallMethod, {std::string(text::kTempVar), ObjectRef, m->Name}));
            result = CheckStatus();
        }
    }
    Connection->Kill(ObjectRef);
    ObjectRef.clear();
    return result;
}

bool TMObject::CheckStatus() {
    const std::string temp = text::kTempVar;
    const std::string err = text::kErrorVar;
    if (ServerTextToInteger(Connection->GetValue(temp)).value_or(0) != 0)
        return true;
    Connection->Execute(Format(text::kSetEmpty, {err}));
    Connection->Execute(Format(text::kDecomposeStatus, {temp, err}));
    Errors.clear();
    const std::int64_t n = ServerTextToInteger(Connection->GetValue(err)).value_or(0);
    for (std::int64_t i = 1; i <= n; ++i)
        Errors.push_back(Connection->GetValue(Format(text::kErrorLine, {err, i})));
    Connection->Kill(err);
    return false;
}

void TMObject::ClearMembers() {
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

std::string TMObject::GetServerVarName() const {
    std::string name = className_;
    std::replace(name.begin(), name.end(), ' ', 'a');
    std::replace(name.begin(), name.end(), '.', 'a');
    if (auto at = name.find('%'); at != std::string::npos)
        name.erase(at, 1);
    return text::kProxyVarPrefix + name + std::to_string(id_);
}

void TMObject::Release() {
    if (released_)
        return;
    released_ = true;
    for (int child : std::vector<int>(ChildIds))
        if (TMObject* c = collection_.FindItemID(child); c && c != this)
            collection_.Delete(*c);
    ChildIds.clear();
    if (MembersLoaded)
        ClearMembers();
    References.clear();
}

// ---- the full class loader ----

TCacheList TMObject::ReadList(const std::string& command) {
    Connection->Execute(command);
    TCacheList list;
    list.SetText(Connection->GetValue(text::kInfoVar));
    return list;
}

void TMObject::LoadClass() {
    TMConnect& cc = *Connection;
    const std::string v = GetServerVarName();
    // The variable name is made from the class name and placed into code as it is.
    if (!IsVariableName(v))
        throw ECacheObjectError(Format(text::kNameNotValid, {className_}));
    const std::string temp = text::kTempVar;
    const std::string info = text::kInfoVar;
    const int version = ServerVersion();
    auto item = [&](std::string_view at, std::initializer_list<TFormatArg> atArgs, std::string_view list) {
        cc.Execute(Format(at, atArgs));
        return ReadList(FillList(list, info, temp));
    };
    auto readParameters = [&](std::string_view next, std::string_view get, int pos, proxy::TStringList& out) {
        std::string key = cc.GetValue(Format(next, {v, I(pos), ServerValueLiteral("")}));
        while (!key.empty()) {
            const std::string value = cc.GetValue(Format(get, {v, I(pos), ServerValueLiteral(key)}));
            out.push_back(key + "=" + value);
            key = cc.GetValue(Format(next, {v, I(pos), ServerValueLiteral(key)}));
        }
    };

    cc.Execute(Format(text::kOpenClassDefinition, {v, ServerValueLiteral(className_)}));
    if (cc.GetValue(v).empty())
        throw ECacheObjectError(Format(text::kClassNotLoaded, {className_}));

    const TCacheList h = ReadList(FillList(text::kLoadHeader, info, v));
    Persistent = Flag(h, 1);
    Serial = Flag(h, 2);
    Header.Super = h.GetItem(3);
    Header.Description = h.GetItem(4);
    Header.Final = Flag(h, 5);
    Header.Datatype = Flag(h, 6);
    Header.Abstract = Flag(h, 7);
    Header.System = Flag(h, 8);
    Header.IncludeCode = h.GetItem(9);
    Header.IncludeGenerator = h.GetItem(10);
    Header.CompileAfter = h.GetItem(11);
    Header.StorageStrategy = h.GetItem(12);
    Header.SqlCategory = h.GetItem(13);
    Header.SqlRowIdName = h.GetItem(14);
    Header.SqlRowIdPrivate = Flag(h, 15);
    Header.SqlTableName = h.GetItem(16);
    Header.DdlAllowed = Flag(h, 17);
    const int properties = Count(h, 18), methods = Count(h, 19), queries = Count(h, 20),
              parameters = Count(h, 21), indices = Count(h, 22), storages = Count(h, 23),
              triggers = Count(h, 24);
    Header.Owner = h.GetItem(25);
    Header.Hidden = Flag(h, 27);

    const int total = properties + methods + queries + parameters + indices + storages + triggers;
    int done = 0;
    auto progress = [&] {
        ++done;
        TMObjectHolder& holder = collection_.Holder();
        if (holder.OnLoadProgress && total > 0)
            holder.OnLoadProgress(holder, static_cast<int>(std::nearbyint(100.0 * done / total)), className_);
    };

    Methods.clear();
    for (int i = 1; i <= methods; ++i) {
        const TCacheList l = item(text::kMethodAt, {temp, v, I(i)}, text::kMethodList);
        proxy::TCacheMethod m;
        m.Name = l.GetItem(1);
        m.Description = l.GetItem(2);
        m.ClassMethodItem = Flag(l, 4);
        m.Private = Flag(l, 5);
        m.Final = Flag(l, 6);
        m.SqlProc = Flag(l, 7);
        m.ReturnType = l.GetItem(8);
        m.HasReturnType = !m.ReturnType.empty();
        m.ReturnKind = proxy::TypeKindOf(m.ReturnType);
        m.FormalSpec = l.GetItem(9);
        m.CodeMode = l.GetItem(10);
        m.WebMethod = Flag(l, 11);
        m.ClientMethod = Flag(l, 12);
        m.ClassMethod = Flag(l, 13);
        m.ClassName = className_;
        for (std::size_t k = 0; k < std::size(text::kCodeModes); ++k)
            if (m.CodeMode == text::kCodeModes[k])
                m.Code = SplitLines(cc.GetValue(Format(text::kMethodCode[k], {v, I(i)})));
        Methods.push_back(std::move(m));
        progress();
    }

    Properties.clear();
    for (int i = 1; i <= properties; ++i) {
        const TCacheList l = item(text::kPropertyAt, {temp, v, I(i)}, text::kPropertyList);
        proxy::TCacheProperty p;
        p.Name = l.GetItem(1);
        p.Description = l.GetItem(2);
        p.ClassName = className_;
        p.Collection = l.GetItem(4);
        p.Type = l.GetItem(5);
        p.TypeKind = proxy::TypeKindOf(p.Type);
        p.InitialExpression = l.GetItem(6);
        p.Private = Flag(l, 7);
        p.Calculated = Flag(l, 8);
        p.Required = Flag(l, 9);
        p.Final = Flag(l, 10);
        p.MultiDimensional = Flag(l, 11);
        p.Transient = Flag(l, 12);
        p.SqlCollation = l.GetItem(13);
        p.SqlColumnNumber = l.GetItem(14);
        p.SqlComputeCode = l.GetItem(15);
        p.SqlComputeOnChange = l.GetItem(16);
        p.SqlComputed = Flag(l, 17);
        p.SqlFieldName = l.GetItem(18);
        p.SqlListDelimiter = l.GetItem(19);
        p.SqlListType = l.GetItem(20);
        if (version > 3) {
            const TCacheList r = ReadList(FillList(text::kRelationshipList, info, temp));
            p.Relationship = Flag(r, 1);
            p.Cardinality = r.GetItem(2);
            p.Inverse = r.GetItem(3);
        }
        readParameters(text::kPropertyParamNext, text::kPropertyParamAt, i, p.Parameters);
        Properties.push_back(std::move(p));
        progress();
    }

    Queries.clear();
    for (int i = 1; i <= queries; ++i) {
        const TCacheList l = item(text::kQueryAt, {temp, v, I(i)}, text::kQueryList);
        proxy::TCacheQuery q;
        q.Name = l.GetItem(1);
        q.Description = l.GetItem(2);
        q.ClassName = className_;
        q.Type = l.GetItem(4);
        q.FormalSpec = l.GetItem(5);
        q.SqlProc = Flag(l, 6);
        q.SqlQuery = l.GetItem(7);
        q.SqlView = Flag(l, 8);
        q.SqlViewName = l.GetItem(9);
        readParameters(text::kQueryParamNext, text::kQueryParamAt, i, q.Parameters);
        Queries.push_back(std::move(q));
        progress();
    }

    Parameters.clear();
    for (int i = 1; i <= parameters; ++i) {
        const TCacheList l = item(text::kParameterAt, {temp, v, I(i)}, text::kParameterList);
        proxy::TCacheParameter p;
        p.Name = l.GetItem(1);
        p.Description = l.GetItem(2);
        p.ClassName = className_;
        p.Default = l.GetItem(4);
        p.Final = Flag(l, 5);
        Parameters.push_back(std::move(p));
        progress();
    }

    Indices.clear();
    for (int i = 1; i <= indices; ++i) {
        const TCacheList l = item(text::kIndexAt, {temp, v, I(i)}, text::kIndexList);
        proxy::TCacheIndex x;
        x.Name = l.GetItem(1);
        x.Description = l.GetItem(2);
        x.Properties = l.GetItem(4);
        x.Condition = l.GetItem(5);
        x.Data = l.GetItem(6);
        x.Extent = Flag(l, 7);
        x.IdKey = Flag(l, 8);
        x.PrimaryKey = Flag(l, 9);
        x.Unique = Flag(l, 10);
        x.ClassName = className_;
        Indices.push_back(std::move(x));
        progress();
    }

    Triggers.clear();
    for (int i = 1; i <= triggers; ++i) {
        const TCacheList l =
            item(text::kTriggerAt, {temp, v, I(i)}, version >= 4 ? text::kTriggerList4 : text::kTriggerList3);
        proxy::TCacheTrigger t;
        t.Code = l.GetItem(2);
        t.Description = l.GetItem(3);
        t.Event = l.GetItem(4);
        t.Name = l.GetItem(5);
        t.Order = l.GetItem(6);
        t.Time = l.GetItem(7);
        t.Final = Flag(l, 8);
        t.SqlName = l.GetItem(9);
        t.ClassName = className_;
        Triggers.push_back(std::move(t));
        progress();
    }

    Storages.clear();
    for (int s = 1; s <= storages; ++s) {
        const TCacheList l = item(text::kStorageAt, {temp, v, I(s)}, text::kStorageList);
        proxy::TStorageDefinition sd;
        sd.ClassName = className_;
        sd.DataLocation = l.GetItem(3);
        sd.DefaultData = l.GetItem(4);
        sd.Description = l.GetItem(5);
        sd.IdLocation = l.GetItem(6);
        sd.IndexLocation = l.GetItem(8);
        sd.Name = l.GetItem(9);
        sd.State = l.GetItem(10);
        sd.Type = l.GetItem(11);
        const int dataCount = Count(l, 2), indexCount = Count(l, 7);
        for (int j = 1; j <= indexCount; ++j) {
            const TCacheList x =
                item(text::kIndexLocationAt, {temp, v, I(s), I(j)}, text::kIndexLocationList);
            sd.IndexLocations.push_back({x.GetItem(2), x.GetItem(3)});
        }
        for (int j = 1; j <= dataCount; ++j) {
            const TCacheList d =
                item(text::kDataDefinitionAt, {temp, v, I(s), I(j)}, text::kDataDefinitionList);
            proxy::TDataDefinition dd{
                d.GetItem(2), d.GetItem(3), d.GetItem(5), d.GetItem(6), d.GetItem(7), d.GetItem(8), {}};
            for (int k = 1, n = Count(d, 9); k <= n; ++k) {
                const TCacheList x =
                    item(text::kDataValueAt, {temp, v, I(s), I(j), I(k)}, text::kDataValueList);
                dd.Values.push_back({x.GetItem(3), x.GetItem(5)});
            }
            sd.DataDefinitions.push_back(std::move(dd));
        }
        cc.Execute(Format(text::kSqlBindingAt, {temp, v, I(s)}));
        if (!cc.GetValue(temp).empty()) {
            const TCacheList b = ReadList(FillList(text::kSqlBindingList, info, temp));
            proxy::TSqlBinding binding{b.GetItem(2), b.GetItem(3), b.GetItem(5),
                                       b.GetItem(6), b.GetItem(9), {}};
            for (int m = 1, maps = Count(b, 4); m <= maps; ++m) {
                const TCacheList x = item(text::kMapAt, {temp, v, I(s), I(m)}, text::kMapList);
                proxy::TSqlMap map{x.GetItem(3), x.GetItem(4), x.GetItem(5),
                                   x.GetItem(6), x.GetItem(9), x.GetItem(11),
                                   {},           {},           {}};
                for (int k = 1, n = Count(x, 2); k <= n; ++k) {
                    const TCacheList y =
                        item(text::kMapDataAt, {temp, v, I(s), I(m), I(k)}, text::kMapDataList);
                    map.Data.push_back(
                        {y.GetItem(2), y.GetItem(4), y.GetItem(5), y.GetItem(6), y.GetItem(7)});
                }
                for (int k = 1, n = Count(x, 7); k <= n; ++k) {
                    const TCacheList y =
                        item(text::kRowIdSpecAt, {temp, v, I(s), I(m), I(k)}, text::kRowIdSpecList);
                    map.RowIdSpecs.push_back({y.GetItem(2), y.GetItem(3), y.GetItem(5)});
                }
                for (int k = 1, n = Count(x, 10); k <= n; ++k) {
                    const TCacheList y =
                        item(text::kSubscriptAt, {temp, v, I(s), I(m), I(k)}, text::kSubscriptList);
                    proxy::TSubscript sub{y.GetItem(1),  y.GetItem(3),  y.GetItem(4),
                                          y.GetItem(7),  y.GetItem(8),  y.GetItem(9),
                                          y.GetItem(10), y.GetItem(11), {}};
                    for (int c = 1, conds = Count(y, 5); c <= conds; ++c) {
                        const TCacheList z =
                            item(text::kInvalidConditionAt, {temp, v, I(s), I(m), I(k), I(c)},
                                 text::kInvalidConditionList);
                        sub.InvalidConditions.push_back({z.GetItem(2), z.GetItem(4)});
                    }
                    map.Subscripts.push_back(std::move(sub));
                }
                binding.Maps.push_back(std::move(map));
            }
            sd.SqlBinding = std::move(binding);
        }
        Storages.push_back(std::move(sd));
        progress();
    }

    cc.Execute(Format(text::kCloseObject, {v}));
    cc.Kill(v);
    cc.Kill(temp);
    cc.Kill(info);
    MembersLoaded = true;
}

// ---- collection ----

TMObjects::~TMObjects() {
    Clear();
}

TMObject& TMObjects::Add() {
    items_.push_back(std::make_unique<TMObject>(*this, nextId_++));
    return *items_.back();
}

TMObject* TMObjects::FindItemID(int id) const {
    for (const auto& i : items_)
        if (i->ID() == id)
            return i.get();
    return nullptr;
}

void TMObjects::Delete(TMObject& item) {
    struct Remove {
        TMObjects& owner;
        TMObject* item;
        ~Remove() {
            std::erase_if(owner.items_, [this](const auto& p) { return p.get() == item; });
        }
    } remove{*this, &item};
    item.Release();
}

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
    proxy.AutoLoad = false;
    proxy.SetClassName(className);
    return proxy.OpenQuery(queryName, args);
}

} // namespace fenrik
