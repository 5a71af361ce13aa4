#pragma once
// The class-query runner: runs a class query of a server class and delivers its rows through a
// list query. It learns the query's columns from the server's compiled dictionary through a
// proxy of the class (TMObject), which looks up single methods, parameters and compiled queries
// on demand and can load the whole class from the older dictionary.

#include "serverlink/ListCodec.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fenrik {

class TMConnect;
class TMListQuery;

// The member records a proxy reads. The class model keeps its own, richer ones; these hold what
// the runner and the proxies' loader read from the server.
namespace proxy {

using TStringList = std::vector<std::string>;

struct TCacheProperty {
    std::string Name, Description, ClassName, Collection, Type;
    std::uint8_t TypeKind = 0;
    std::string InitialExpression;
    bool Private = false, Calculated = false, Required = false, Final = false, MultiDimensional = false,
         Transient = false;
    std::string SqlCollation, SqlColumnNumber, SqlComputeCode, SqlComputeOnChange;
    bool SqlComputed = false;
    std::string SqlFieldName, SqlListDelimiter, SqlListType;
    bool Relationship = false;
    std::string Cardinality, Inverse;
    TStringList Parameters;
};

struct TCacheMethod {
    std::string Name, Description;
    bool ClassMethodItem = false, Private = false, Final = false, SqlProc = false;
    std::string ReturnType;
    bool HasReturnType = false;
    std::uint8_t ReturnKind = 0;
    std::string FormalSpec, CodeMode;
    bool WebMethod = false, ClientMethod = false, ClassMethod = false;
    std::string ClassName;
    TStringList Code;
};

struct TCacheQuery {
    std::string Name, Description, ClassName, Type, FormalSpec;
    bool SqlProc = false;
    std::string SqlQuery;
    bool SqlView = false;
    std::string SqlViewName, RowSpec;
    bool ContainId = false;
    TStringList Parameters;
};

struct TCacheParameter {
    std::string Name, Description, ClassName, Default;
    bool Final = false;
};

struct TCacheIndex {
    std::string Name, Description, Properties, Condition, Data;
    bool Extent = false, IdKey = false, PrimaryKey = false, Unique = false;
    std::string ClassName;
};

struct TCacheTrigger {
    std::string Code, Description, Event, Name, Order, Time;
    bool Final = false;
    std::string SqlName, ClassName;
};

struct TCacheReference {
    std::string Name;
    std::int32_t Slot = 0;
    std::string Value;
};

struct TIndexLocation {
    std::string Location, Name;
};
struct TDataValue {
    std::string Name, Value;
};
struct TDataDefinition {
    std::string Location, Name, Structure, Subscript, Type, Value;
    std::vector<TDataValue> Values;
};
struct TInvalidCondition {
    std::string Expression, Name;
};
struct TSubscript {
    std::string AccessType, Delimiter, Expression, Name, NextCode, StartValue, StopExpression, StopValue;
    std::vector<TInvalidCondition> InvalidConditions;
};
struct TMapData {
    std::string Delimiter, Name, Node, Piece, RetrievalCode;
};
struct TRowIdSpec {
    std::string Expression, Field, Name;
};
struct TSqlMap {
    std::string Global, Name, PopulationPct, PopulationType, Structure, Type;
    std::vector<TMapData> Data;
    std::vector<TRowIdSpec> RowIdSpecs;
    std::vector<TSubscript> Subscripts;
};
struct TSqlBinding {
    std::string Global, IdExpression, NodeStructure, RowIdName, TableNumber;
    std::vector<TSqlMap> Maps;
};
struct TStorageDefinition {
    std::string ClassName, DataLocation, DefaultData, Description, IdLocation, IndexLocation, Name, State,
        Type;
    std::vector<TIndexLocation> IndexLocations;
    std::vector<TDataDefinition> DataDefinitions;
    std::optional<TSqlBinding> SqlBinding;
};

// Header keywords of a class in the older dictionary.
struct TClassHeader {
    std::string Super, Description;
    bool Final = false, Datatype = false, Abstract = false, System = false;
    std::string IncludeCode, IncludeGenerator, CompileAfter, StorageStrategy, SqlCategory, SqlRowIdName;
    bool SqlRowIdPrivate = false;
    std::string SqlTableName;
    bool DdlAllowed = false;
    std::string Owner;
    bool Hidden = false;
};

} // namespace proxy

// A cached class description; nothing fills the cache yet.
struct TCachedClassInfo {
    std::string ClassName;
    std::vector<proxy::TCacheProperty> Properties;
    std::vector<proxy::TCacheMethod> Methods;
    std::vector<proxy::TCacheQuery> Queries;
    std::vector<proxy::TCacheParameter> Parameters;
};

class TClassInfoCache {
public:
    static constexpr int Capacity = 10;
    // Adds a description; the oldest one goes when the cache is full.
    TCachedClassInfo& Add(TCachedClassInfo info);
    const TCachedClassInfo* Find(std::string_view className) const;
    void Remove(int index);
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }

private:
    std::vector<std::unique_ptr<TCachedClassInfo>> items_;
};

// A value handed to a class query: nothing (adds no argument), a whole number, a flag, a number,
// a character, a text, or an object or class reference (passed as its class name).
struct TClassRef {
    std::string ClassName;
};
using TQueryArg = std::variant<std::monostate, std::int64_t, bool, double, char, std::string, TClassRef>;

// The argument text of a query call: the values joined by ",", numbers with "." in every locale,
// texts as literal expressions.
std::string FormatQueryArgs(const std::vector<TQueryArg>& args);

// The class library's comma text: items separated by commas, and by blanks outside double quotes.
std::vector<std::string> SplitCommaText(std::string_view text);
// The items as comma text: an item holding a blank, a control character, a comma or a double
// quote is enclosed in double quotes with its own doubled.
std::string JoinCommaText(const std::vector<std::string>& items);

class TMObjectHolder;
class TMObjects;

// A proxy of one server class.
class TMObject {
public:
    TMObject(TMObjects& collection, int id);
    ~TMObject();
    TMObject(const TMObject&) = delete;
    TMObject& operator=(const TMObject&) = delete;

    // Identity number within the collection.
    int ID() const { return id_; }
    TMObjects& Collection() const { return collection_; }

    std::vector<proxy::TCacheProperty> Properties;
    std::vector<proxy::TCacheMethod> Methods;
    std::vector<proxy::TCacheQuery> Queries;
    std::vector<proxy::TCacheParameter> Parameters;
    std::vector<proxy::TCacheIndex> Indices;
    std::vector<proxy::TStorageDefinition> Storages;
    std::vector<std::string> Errors;
    TMConnect* Connection = nullptr;
    TMListQuery* ListQuery = nullptr;
    bool MembersLoaded = false;
    std::string ObjectRef;
    bool Persistent = false;
    bool Serial = false;
    std::vector<int> ChildIds;
    std::vector<proxy::TCacheReference> References;
    bool AutoLoad = false;
    proxy::TClassHeader Header;
    std::vector<proxy::TCacheTrigger> Triggers;

    const std::string& ClassName() const { return className_; }
    // A new name drops the members read so far; with AutoLoad the whole class is loaded.
    void SetClassName(const std::string& name);

    // From the lists (exact comparison), else looked up on the server; none when unknown there.
    // With AutoLoad a name missing from the lists raises ECacheObjectError instead.
    const proxy::TCacheMethod* FindMethod(const std::string& name);
    const proxy::TCacheParameter* FindParameter(const std::string& name);
    const proxy::TCacheQuery* FindQuery(const std::string& name);

    // Points the list query at the query's rows and opens it on its first row.
    bool OpenQuery(const std::string& queryName, const std::vector<TQueryArg>& args);
    // Closes the object held in ObjectRef; false when its close method reported a failure.
    bool CloseObject();
    // True when the status in "MOREFTEMP" is success; otherwise Errors gets its texts.
    bool CheckStatus();
    // Closes a held object, then drops every member record and the storages.
    void ClearMembers();
    // "M" + the class name with blanks and "." as "a" and the first "%" removed + the ID.
    std::string GetServerVarName() const;
    // Reads the whole class from the older dictionary into the lists and the header.
    void LoadClass();
    // Destroys the child proxies and drops the members; what destruction does, with failures raised.
    void Release();

private:
    int ServerVersion();
    std::string Eval(std::string_view format, const std::string& var);

    TMObjects& collection_;
    int id_;
    std::string className_;
    std::optional<int> serverVersion_;
    bool released_ = false;
};

class TMObjects {
public:
    explicit TMObjects(TMObjectHolder& holder) : holder_(holder) {}
    ~TMObjects();

    TMObjectHolder& Holder() const { return holder_; }
    TClassInfoCache& ClassInfoCache() { return cache_; }
    bool AutoLoadDefault = false;

    // A new proxy with the holder's connection and list query.
    TMObject& Add();
    int Count() const { return static_cast<int>(items_.size()); }
    TMObject& Items(int i) const { return *items_.at(static_cast<std::size_t>(i)); }
    TMObject* FindItemID(int id) const;
    // Releases the proxy (its children first) and removes it; it is removed also when that fails.
    void Delete(TMObject& item);
    // Removes every proxy without talking to the server.
    void Clear();

private:
    TMObjectHolder& holder_;
    TClassInfoCache cache_;
    std::vector<std::unique_ptr<TMObject>> items_;
    int nextId_ = 0;
};

class TMObjectHolder {
public:
    TMObjectHolder();
    ~TMObjectHolder();
    TMObjectHolder(const TMObjectHolder&) = delete;
    TMObjectHolder& operator=(const TMObjectHolder&) = delete;

    TMConnect* CacheConnect = nullptr;
    TMListQuery* CacheListQuery = nullptr;
    TMObjects& Objects() { return *objects_; }
    // Fired by the full class loader: the progress in percent and the class name.
    std::function<void(TMObjectHolder&, int progress, const std::string& className)> OnLoadProgress;

    // Fills the list query with the rows of the class query; on return it is open on its first row.
    bool RunQuery(const std::string& className, const std::string& queryName,
                  const std::vector<TQueryArg>& args);

private:
    std::unique_ptr<TMObjects> objects_;
};

} // namespace fenrik
