/*
 * Presents a class dictionary kept in a global as objects with properties, collections and
 * methods. A static table of kinds says which fields, text and collections an object has and under
 * which subscripts they lie. An object holds the path of its node and gathers assigned values in
 * memory; reads look at those first and then at the store, and %Save writes them out together with
 * the collections and items below. Registered class methods open, create, test and delete such
 * objects by id, while the free functions near the end read and write the same nodes directly,
 * without an object in between.
 */
#include "emulator/Dictionary.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "emulator/ListCodec.h"
#include "emulator/Strings.h"

namespace fenrik::emu {

namespace {

// ---- kinds of dictionary objects ----

struct DictKind;

// Describes one collection field: the property name the program uses and the subscript its items
// are stored below. A null kind changes the whole behaviour of the collection, from items by
// position to values by key.
struct DictColl {
    std::string field;    // "Methods"
    std::string sub;      // node under the owner: "m"
    const DictKind* kind; // item kind; nullptr: an array of values by key (Parameters of a member)
};

// The layout of one sort of dictionary object. Kinds are compared by address, as Insert does to
// reject items of another sort, so two copies of a kind count as different kinds.
struct DictKind {
    std::string cls;
    // Property name to subscript: a method's ReturnType lies under "42", not under its own name.
    std::map<std::string, std::string> nodes; // fields with fixed numeric nodes
    // These are stored under the field name itself, as Sub finds no number for them.
    std::set<std::string> fields;             // every other plain field
    std::vector<DictColl> colls;
    // The first is the property name, the second the subscript of the count: "Implementation" and
    // "30" for a method. An empty streamField means the kind has no such text.
    std::string streamField, streamSub; // a text kept as counted lines
    // A class has a path of one subscript and needs no owner to be saved; the other kinds lie
    // below a class.
    bool isClass = false;
    // The collections from the class down to an item of this kind: "s", "Data", "Values" for a
    // storage data value, kept at ^oddDEF(class,"s",storage,"Data",data,"Values",value).
    std::vector<std::string> chain;

    // Returns a pointer into colls, or null for a name that is no collection. Collection objects
    // keep a reference to the entry, so colls must not change once objects exist.
    const DictColl* Coll(const std::string& f) const {
        for (const DictColl& c : colls)
            if (c.field == f)
                return &c;
        return nullptr;
    }
    // Decides whether Get and Set handle a property here or pass it on to Object, so a field
    // missing from both tables is not read from or written to the dictionary node.
    bool Plain(const std::string& f) const { return nodes.count(f) || fields.count(f); }
    // Falls back to the name given, also for names the kind does not know. For a class, "Super"
    // gives "60" and "Owner" gives "Owner".
    std::string Sub(const std::string& f) const {
        auto it = nodes.find(f);
        return it == nodes.end() ? f : it->second;
    }
};

// Builds a set, so a name listed twice, such as OdbcType for classes, counts once.
std::set<std::string> Fields(std::initializer_list<const char*> names) {
    std::set<std::string> s;
    for (const char* n : names)
        s.insert(n);
    return s;
}

// All kinds in one object, because the collections point at sibling members. Copying or moving a
// Kinds would leave those pointers aimed at the old object, so it is used in place through K().
struct Kinds {
    DictKind accessVar, invalidCond, mapSub, mapRowId, mapData, sqlMap, dataValue, storageData, storageIndex,
        storage, udlText, propertyUdl, projection, trigger, foreignKey, index, parameter, query, property,
        method, cls, oldCls;

    // The members exist before this body runs, so their addresses can be taken before they are
    // filled. The order matters only where a kind is copied: the source must be complete by then.
    Kinds() {
        accessVar.cls = "%Dictionary.StorageSQLMapSubAccessvarDefinition";
        accessVar.fields = Fields({"Code", "Name", "Variable"});
        invalidCond.cls = "%Dictionary.StorageSQLMapSubInvalidconditionDefinition";
        invalidCond.fields = Fields({"Expression", "Name"});
        mapSub.cls = "%Dictionary.StorageSQLMapSubDefinition";
        mapSub.fields =
            Fields({"AccessType", "DataAccess", "Delimiter", "Expression", "LoopInitValue", "Name",
                    "NextCode", "NullMarker", "StartValue", "StopExpression", "StopValue"});
        mapSub.colls = {{"Invalidconditions", "Invalidconditions", &invalidCond},
                        {"Accessvars", "Accessvars", &accessVar}};
        mapRowId.cls = "%Dictionary.StorageSQLMapRowIdSpecDefinition";
        mapRowId.fields = Fields({"Expression", "Field", "Name"});
        mapData.cls = "%Dictionary.StorageSQLMapDataDefinition";
        mapData.fields = Fields({"Delimiter", "Name", "Node", "Piece", "RetrievalCode"});
        sqlMap.cls = "%Dictionary.StorageSQLMapDefinition";
        sqlMap.fields = Fields({"Condition", "ConditionFields", "ConditionalWithHostVars", "Global", "Name",
                                "PopulationPct", "PopulationType", "RowReference", "Structure", "Type"});
        sqlMap.colls = {{"Data", "Data", &mapData},
                        {"RowIdSpecs", "RowIdSpecs", &mapRowId},
                        {"Subscripts", "Subscripts", &mapSub}};
        dataValue.cls = "%Dictionary.StorageDataValueDefinition";
        dataValue.fields = Fields({"Name", "Value"});
        storageData.cls = "%Dictionary.StorageDataDefinition";
        storageData.fields = Fields({"Attribute", "Name", "Structure", "Subscript"});
        storageData.colls = {{"Values", "Values", &dataValue}};
        storageIndex.cls = "%Dictionary.StorageIndexDefinition";
        storageIndex.fields = Fields({"Location", "Name"});
        storage.cls = "%Dictionary.StorageDefinition";
        storage.fields = Fields({"DataLocation", "DefaultData", "Description", "IdLocation", "IndexLocation",
                                 "Name", "State", "Type", "Final", "IdExpression", "SqlChildSub",
                                 "SqlIdExpression", "SqlRowIdName", "SqlRowIdProperty", "SqlTableNumber",
                                 "SequenceNumber", "StreamLocation"});
        storage.colls = {{"Data", "Data", &storageData},
                         {"Indices", "Indices", &storageIndex},
                         {"SQLMaps", "SQLMaps", &sqlMap}};
        udlText.cls = "%Dictionary.UDLTextDefinition";
        udlText.fields = Fields({"Name", "SequenceNumber", "TextType", "Category", "Description"});
        udlText.streamField = udlText.streamSub = "Content";
        // Takes over the fields and the Content text set just above; the class name and, further
        // down, the chain are then given separately, since these texts belong to a property and
        // not directly to the class.
        propertyUdl = udlText;
        propertyUdl.cls = "%Dictionary.PropertyUDLTextDefinition";
        projection.cls = "%Dictionary.ProjectionDefinition";
        projection.fields =
            Fields({"Description", "Name", "SequenceNumber", "Type", "Internal", "NotInheritable"});
        // The null kind makes this an array of values by key, not a list of items.
        projection.colls = {{"Parameters", "Parameters", nullptr}};
        trigger.cls = "%Dictionary.TriggerDefinition";
        trigger.fields = Fields({"Code", "Description", "Event", "Name", "Order", "Time", "Final", "SqlName",
                                 "SequenceNumber", "Internal", "NotInheritable"});
        foreignKey.cls = "%Dictionary.ForeignKeyDefinition";
        foreignKey.fields =
            Fields({"Description", "Name", "OnDelete", "OnUpdate", "Properties", "ReferencedClass",
                    "ReferencedKey", "SqlName", "SequenceNumber", "Internal", "NoCheck",
                    // older spellings
                    "Attributes", "FClass", "Key", "SQLName"});
        index.cls = "%Dictionary.IndexDefinition";
        index.fields =
            Fields({"Name", "Description", "Properties", "Condition", "Data", "Extent", "IdKey", "PrimaryKey",
                    "Unique", "SqlName", "Type", "SequenceNumber", "Internal", "Attributes"});
        index.colls = {{"Parameters", "Parameters", nullptr}};
        parameter.cls = "%Dictionary.ParameterDefinition";
        parameter.fields = Fields({"Name", "Description", "Default", "Final", "Type", "Flags", "Constraint",
                                   "SequenceNumber", "Internal", "Abstract"});
        query.cls = "%Dictionary.QueryDefinition";
        query.fields = Fields({"Name",     "Description",    "Type",        "FormalSpec",     "SqlProc",
                               "SqlQuery", "SqlView",        "SqlViewName", "SqlName",        "Private",
                               "Final",    "NotInheritable", "WebMethod",   "SequenceNumber", "ClientName",
                               "Internal", "SQLProc",        "SQLQuery",    "SQLView",        "SQLViewName"});
        query.colls = {{"Parameters", "Parameters", nullptr}};
        property.cls = "%Dictionary.PropertyDefinition";
        // Type is kept under "5" and InitialExpression under "31"; the fields listed after this
        // use their names as subscripts.
        property.nodes = {{"Description", "4"}, {"Type", "5"}, {"InitialExpression", "31"}};
        property.fields = Fields({"Name",         "Collection",      "Private",          "Calculated",
                                  "Required",     "Final",           "MultiDimensional", "Transient",
                                  "SqlCollation", "SqlColumnNumber", "SqlComputeCode",   "SqlComputeOnChange",
                                  "SqlComputed",  "SqlFieldName",    "SqlListDelimiter", "SqlListType",
                                  "ClientName",   "NotInheritable",  "ReadOnly",         "Relationship",
                                  "Cardinality",  "Inverse",         "SequenceNumber",   "Internal",
                                  "ServerOnly",   "Identity",        "OnDelete",         "ClassName"});
        property.colls = {{"Parameters", "Parameters", nullptr}, {"UDLTexts", "UDLTexts", &propertyUdl}};
        method.cls = "%Dictionary.MethodDefinition";
        method.nodes = {{"Description", "4"},  {"ClassMethod", "23"}, {"FormalSpec", "27"},
                        {"Language", "32"},    {"ReturnType", "42"},  {"WebMethod", "51"},
                        {"ClientMethod", "70"}};
        method.fields = Fields(
            {"Name",        "Private",          "Final",          "SqlProc",          "CodeMode",
             "Abstract",    "ProcedureBlock",   "SequenceNumber", "ServerOnly",       "SoapBindingStyle",
             "SoapBodyUse", "SoapNameSpace",    "GenerateAfter",  "NotForProperty",   "NotInheritable",
             "SqlName",     "PlaceAfter",       "ClientName",     "PublicList",       "Internal",
             "SoapAction",  "ReturnTypeParams", "ForceGenerate",  "ExternalProcName", "SQLProc",
             "Code",        "Generator",        "Call",           "Expression"});
        // The code lines are a counted text under "30", the same node that SetMethodCode and
        // MethodCode use directly.
        method.streamField = "Implementation";
        method.streamSub = "30";
        cls.cls = "%Dictionary.ClassDefinition";
        cls.isClass = true;
        cls.nodes = {{"Description", "4"}, {"Super", "60"}};
        cls.fields =
            Fields({"Name", "Final", "Abstract", "System", "IncludeCode", "IncludeGenerator", "CompileAfter",
                    "StorageStrategy", "SqlCategory", "SqlRowIdName", "SqlRowIdPrivate", "SqlTableName",
                    "DdlAllowed", "Owner", "Hidden", "ClassType", "Language", "ClientDataType", "OdbcType",
                    "SqlRoutinePrefix", "ViewQuery", "ProcedureBlock", "ClassDefinitionError", "Import",
                    "ModificationAuxiliary", "NoContext", "PropertyClass", "TimeChanged", "TimeCreated",
                    "Dynamic", "SoapBindingStyle", "SoapBodyUse", "ClientName", "Deprecated", "GeneratedBy",
                    "LegacyInstanceContext", "Modified", "NoExtent", "OdbcType", "ServerOnly", "Version",
                    // the older front's spellings
                    "Persistent", "Serial", "Datatype", "DDLAllowed"});
        // The short subscripts here must match the first entry of the chains below.
        cls.colls = {{"Properties", "a", &property},    {"Methods", "m", &method},
                     {"Queries", "q", &query},          {"Parameters", "p", &parameter},
                     {"Indices", "i", &index},          {"Storages", "s", &storage},
                     {"Triggers", "t", &trigger},       {"ForeignKeys", "f", &foreignKey},
                     {"Projections", "j", &projection}, {"UDLTexts", "u", &udlText}};
        // Copied after the collections are filled, so both class fronts share the same member
        // kinds and an item made for one can be inserted through the other.
        oldCls = cls;
        oldCls.cls = "%Library.ClassDefinition";

        // The chains repeat the subscripts given in the collections. Child builds paths from the
        // collections, PathOfId and %New build them from the chains; if the two differed, an item
        // stored one way would not be found the other way.
        property.chain = {"a"};
        method.chain = {"m"};
        query.chain = {"q"};
        parameter.chain = {"p"};
        index.chain = {"i"};
        storage.chain = {"s"};
        trigger.chain = {"t"};
        foreignKey.chain = {"f"};
        projection.chain = {"j"};
        udlText.chain = {"u"};
        propertyUdl.chain = {"a", "UDLTexts"};
        storageData.chain = {"s", "Data"};
        dataValue.chain = {"s", "Data", "Values"};
        storageIndex.chain = {"s", "Indices"};
        sqlMap.chain = {"s", "SQLMaps"};
        mapData.chain = {"s", "SQLMaps", "Data"};
        mapRowId.chain = {"s", "SQLMaps", "RowIdSpecs"};
        mapSub.chain = {"s", "SQLMaps", "Subscripts"};
        invalidCond.chain = {"s", "SQLMaps", "Subscripts", "Invalidconditions"};
        accessVar.chain = {"s", "SQLMaps", "Subscripts", "Accessvars"};
    }
};

// Built on first use and kept for the rest of the run, so references and pointers to kinds can be
// held by objects and registered handlers.
const Kinds& K() {
    static const Kinds k;
    return k;
}

// Null when the class has no collection of that name; SetMemberField then uses field names as
// subscripts unchanged.
const DictKind* KindOfClassColl(const std::string& collField) {
    const DictColl* c = K().cls.Coll(collField);
    return c ? c->kind : nullptr;
}

// Gives "m" for "Methods". An unknown name comes back as it is and serves as the subscript.
std::string CollSub(const std::string& collField) {
    const DictColl* c = K().cls.Coll(collField);
    return c ? c->sub : collField;
}

// Turns plain strings into subscripts in the order given: {"C", "m", "Run"} addresses the node of
// method Run of class C.
Path ToPath(std::initializer_list<std::string> parts) {
    Path p;
    for (const std::string& s : parts)
        p.push_back(SubKey::From(Value(s)));
    return p;
}

// The subscripts under a node in collation order.
std::vector<std::string> Children(GlobalStore& store, const std::string& ns, const Path& path) {
    // With an empty path this lists the top subscripts, which are the class names.
    return store.Children(ns, kDictGlobal, path);
}

// A text kept as a count of lines at path with the lines below it, joined with CR LF; last is the
// number of its last line.
std::string LoadLines(GlobalStore& store, const std::string& ns, const Path& path,
                      long long* last = nullptr) {
    // The count node decides whether there is a text. Without it the result is empty and last is
    // 0, whatever may lie below the path.
    std::optional<Value> count = store.Get(ns, kDictGlobal, path);
    if (last)
        *last = 0;
    return count ? store.Lines(ns, kDictGlobal, path, ToInt(*count), "\r\n", kMaxStoredText, last)
                 : std::string{};
}

// Splits at LF and drops one CR before it, so both line endings work. "a\r\nb\r\n" gives "a" and
// "b": after the second line start equals the size and the loop ends, so a final line end adds no
// empty line. An empty text gives no lines, and empty lines in the middle are kept.
std::vector<std::string> SplitText(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

// Writes the count at path and the lines below it from 1 upward. The path is taken by value
// because its last subscript is changed for each line.
void StoreLines(GlobalStore& store, const std::string& ns, Path path, const std::vector<std::string>& lines) {
    store.Set(ns, kDictGlobal, path, Value::Int(static_cast<long long>(lines.size())));
    // A placeholder that the loops below overwrite, which saves building a new path per line.
    path.push_back(SubKey{});
    for (std::size_t i = 0; i < lines.size(); ++i) {
        path.back() = SubKey::From(Value::Int(static_cast<long long>(i + 1)));
        store.Set(ns, kDictGlobal, path, Value(lines[i]));
    }
    // Lines of a longer earlier text go.
    for (std::string i; !(i = store.Order(ns, kDictGlobal, path, 1)).empty();) {
        // The walk goes on from the last line written. When five lines shrink to three, path
        // stands at 3, so 4 and then 5 are found and removed; path moves along to the subscript
        // just found.
        path.back() = SubKey::From(Value(i));
        store.Kill(ns, kDictGlobal, path);
    }
}

// ---- the objects ----

class DictObject;

// A collection field of a dictionary object: items by name in subscript order, or (Parameters
// of a member) values by key.
class CollObject : public Object {
public:
    // The owner is held by plain pointer, since it holds this collection through a shared pointer
    // and one back would form a cycle.
    CollObject(DictObject* owner, const DictColl& c) : owner_(owner), coll_(c) {}
    // The class name seen by the program follows the two modes: a relationship of items or an
    // array of plain values.
    std::string ClassName() const override {
        return coll_.kind ? "%Library.RelationshipObject" : "%Library.ArrayOfDataTypes";
    }
    Value Call(Interp& in, ClassHost& host, const std::string& method, CallArgs& args) override;
    Value Get(Interp& in, ClassHost& host, const std::string& prop) override {
        // Both names count what Keys returns, so unsaved insertions and removals are already
        // reflected.
        if (prop == "Size" || prop == "Count")
            return Value::Int(static_cast<long long>(Keys(in).size()));
        return Object::Get(in, host, prop);
    }
    // The keys in collation order, with what was inserted or changed and not yet saved.
    const std::vector<std::string>& Keys(Interp& in);
    // Writes the pending changes below the owner's node and empties both lists. While the owner
    // has no path nothing is written and they stay pending.
    void Flush(Interp& in);

    // An entry without a value marks a key as removed: it hides the stored one until Flush deletes
    // it.
    std::map<SubKey, std::optional<Value>, SubLess> changes; // arrays: values set or removed
    std::vector<std::shared_ptr<DictObject>> inserted;       // items not yet saved

private:
    // The keys kept in the store, read again only once the store has changed: reading item after
    // item must not walk the whole collection each time.
    const std::vector<std::string>& StoredKeys(Interp& in);

    DictObject* owner_;
    // Refers into the static kinds table, not to a copy.
    const DictColl& coll_;
    // Buffers behind the references that Keys returns, the first for the stored keys, the second
    // for the merge with pending changes. Such a reference is good until Keys runs again.
    std::vector<std::string> stored_, merged_;
    // The path is part of the key because an owner without one reports no stored keys, and may
    // gain a path later. No value means nothing has been read yet.
    std::optional<std::pair<unsigned long long, Path>> storedAt_; // the store's generation, the owner's node
};

// One dictionary entry: a class, a member or a part of a storage. It has a path once it belongs to
// a node; before that it has only pending values and, for a part made with an identity, the base
// it will be saved below.
class DictObject : public Object {
public:
    DictObject(const DictKind& kind, std::string ns) : kind_(kind), ns_(std::move(ns)) {}
    std::string ClassName() const override { return kind_.cls; }
    Value Get(Interp& in, ClassHost& host, const std::string& prop) override;
    void Set(Interp& in, ClassHost& host, const std::string& prop, const Value& v) override;
    Value Call(Interp& in, ClassHost& host, const std::string& method, CallArgs& args) override;

    const DictKind& Kind() const { return kind_; }
    const std::string& Ns() const { return ns_; }
    // An empty path means the object is not yet tied to a node, so its fields come from pending
    // values alone.
    bool HasPath() const { return !path_.empty(); }
    const Path& GetPath() const { return path_; }
    void SetPath(Path p) { path_ = std::move(p); }
    // The collection a new item goes into when it saves itself: its owner named by its identity.
    void SetBase(Path p) { base_ = std::move(p); }
    // A pending Name wins over the stored one, which is the last subscript: path ("C", "m", "Run")
    // gives "Run". With neither, the result is empty, which %Save and Insert both test for.
    std::string NameValue() const {
        auto it = dirty_.find("Name");
        if (it != dirty_.end())
            return it->second.s;
        return path_.empty() ? std::string{} : path_.back().s;
    }
    // The node of the line count, for instance ("C", "m", "Run", "30"); the lines lie below it.
    Path FieldPathOfStream() const {
        Path p = path_;
        p.push_back(SubKey::From(Value(kind_.streamSub)));
        return p;
    }
    std::shared_ptr<DictObject> Child(const DictColl& c, const std::string& key);
    // Forgets the item objects of a collection that was cleared: they would write their old fields back.
    void DropChildren(const DictColl& c) {
        // A child key with an empty name is the prefix shared by all items of that collection.
        const std::string prefix = ChildKey(c, {});
        std::erase_if(children_, [&prefix](const auto& entry) { return entry.first.starts_with(prefix); });
    }
    // Writes what changed (and, for a new item, that it exists); children and inserted items too.
    void Flush(Interp& in, bool isNew);
    void Stamp(Interp& in);
    // Set while the object has an identity whose node may still have to be created; Flush clears
    // it after creating the node.
    bool isNew = false;

private:
    // The NUL between field and key ends the field name, so the prefix for one collection cannot
    // match another whose name merely begins the same way.
    static std::string ChildKey(const DictColl& c, const std::string& key) { return c.field + '\0' + key; }
    GlobalStore& Store(Interp& in) { return in.Rt().store; }
    // For method Run, ReturnType gives ("C", "m", "Run", "42"). It presumes a path: with an empty
    // one the field would land at the top level, among the class names.
    Path FieldPath(const std::string& f) const {
        Path p = path_;
        p.push_back(SubKey::From(Value(kind_.Sub(f))));
        return p;
    }
    StreamObject& Stream(Interp& in);

    const DictKind& kind_;
    std::string ns_;
    Path path_;
    // Read by %Save while path_ is still empty. It ends with the collection's subscript, so that
    // adding the name completes the path.
    Path base_;
    // Values assigned and not yet written. An empty value is a pending deletion of the field's
    // node, not a missing entry.
    std::map<std::string, Value> dirty_;
    // Filled when a collection property is first read, and kept so that later reads see the same
    // pending changes.
    std::map<std::string, std::shared_ptr<CollObject>> colls_;
    // By collection and key; hashed, as every item read looks its object up here.
    std::unordered_map<std::string, std::shared_ptr<DictObject>> children_;
    std::shared_ptr<StreamObject> stream_;
};

// Makes the text stream on first use and hands out the same one afterwards, so edits made through
// one reference are seen by Flush.
StreamObject& DictObject::Stream(Interp& in) {
    if (!stream_) {
        stream_ = std::make_shared<StreamObject>("%Library.GlobalCharacterStream");
        GlobalStore* store = &Store(in);
        // A strong pointer would form a cycle from object to stream to closure and back, and none
        // of them would be freed. Getting the weak pointer requires that the object is itself held
        // by a shared pointer, as those made here are.
        std::weak_ptr<Object> weak = weak_from_this();
        stream_->load = [store, weak]() -> std::string {
            auto owner = weak.lock();
            auto* self = static_cast<DictObject*>(owner.get());
            // Yields an empty text when the owner is gone or has no node. The path is asked for
            // when the closure runs, not when the stream is made, so a path gained through %Save
            // in between is used.
            if (!self || !self->HasPath())
                return {};
            return LoadLines(*store, self->Ns(), self->FieldPathOfStream());
        };
    }
    return *stream_;
}

// Returns the one object kept for this item, making it on first use. Reading an item twice thus
// gives the same object, and fields set through the first read are still pending in the second.
// The collection must have an item kind.
std::shared_ptr<DictObject> DictObject::Child(const DictColl& c, const std::string& key) {
    auto& slot = children_[ChildKey(c, key)];
    if (!slot) {
        slot = std::make_shared<DictObject>(*c.kind, ns_);
        Path p = path_;
        // An item path is the owner's path, the collection's subscript and the key: Data1 under
        // ("C", "s", "Default") becomes ("C", "s", "Default", "Data", "Data1").
        p.push_back(SubKey::From(Value(c.sub)));
        p.push_back(SubKey::From(Value(key)));
        slot->SetPath(std::move(p));
    }
    return slot;
}

// Looks a property up in a fixed order: the name, collections, the text, then plain fields, and
// hands what is left to Object. A plain field that is neither pending nor stored reads as an empty
// value and raises no error.
Value DictObject::Get(Interp& in, ClassHost& host, const std::string& prop) {
    if (prop == "Name" && kind_.isClass && !path_.empty() && !dirty_.count("Name"))
        return Value(path_.front().s);
    // The name of a part is its last subscript and is not kept as a field of its own, so it must
    // not be looked up like one.
    if (prop == "Name" && !kind_.isClass)
        return Value(NameValue());
    // Refused for all kinds with the error for an unknown property, whose text joins the property
    // and the class name.
    if (prop == "parent" || prop == "Parent") {
        Throw(kErrPropertyNotExist, " *" + prop + "," + kind_.cls);
    }
    if (const DictColl* c = kind_.Coll(prop)) {
        // Keeping the collection object matters: a fresh one per read would lose the insertions
        // waiting in the former one.
        auto& slot = colls_[prop];
        if (!slot)
            slot = std::make_shared<CollObject>(this, *c);
        return host.Ref(in, slot);
    }
    if (!kind_.streamField.empty() && prop == kind_.streamField) {
        // Called for its effect of filling stream_, which the next line hands out.
        Stream(in);
        return host.Ref(in, stream_);
    }
    if (!kind_.Plain(prop))
        return Object::Get(in, host, prop);
    // Pending values come first, so the program reads back what it has just set, including a field
    // set to empty.
    auto it = dirty_.find(prop);
    if (it != dirty_.end())
        return it->second;
    if (path_.empty())
        return Value{};
    return Store(in).Get(ns_, kDictGlobal, FieldPath(prop)).value_or(Value{});
}

// Records the value without touching the store; it is written when this object or its owner is
// flushed. Collections and the text are not plain fields, so assigning to them goes to Object.
void DictObject::Set(Interp& in, ClassHost& host, const std::string& prop, const Value& v) {
    if (!kind_.Plain(prop))
        return Object::Set(in, host, prop, v);
    // The assignment is ignored without an error. A class made without a name has no path yet and
    // can still be named here.
    if (prop == "Name" && kind_.isClass && !path_.empty())
        return; // a class's name is its id
    dirty_[prop] = v;
}

// Marks the whole class as changed, whichever part was saved: for method Run of C it writes ("C",
// "TimeChanged"), since the first subscript is the class.
void DictObject::Stamp(Interp& in) {
    if (path_.empty())
        return;
    Path p{path_.front(), SubKey::From(Value("TimeChanged"))};
    Store(in).Set(ns_, kDictGlobal, p, Value(DictionaryStamp()));
}

// Creates the node if needed, then writes fields, text, collections and finally the item objects
// already handed out. Each step empties its pending state, so a second call without new changes
// rewrites nothing here.
void DictObject::Flush(Interp& in, bool asNew) {
    GlobalStore& store = Store(in);
    if (asNew || isNew) {
        if (kind_.isClass) {
            // The class node itself gets no value; the class exists through nodes below it, and
            // this one ensures there is at least one. An existing creation time is kept.
            Path created{path_.front(), SubKey::From(Value("TimeCreated"))};
            if (!store.Data(ns_, kDictGlobal, created))
                store.Set(ns_, kDictGlobal, created, Value(DictionaryStamp()));
        } else if (!store.Data(ns_, kDictGlobal, path_)) {
            // An item with no fields would otherwise leave no trace, and neither Data nor Children
            // would find it. A node that exists already is left alone.
            store.Set(ns_, kDictGlobal, path_, Value(""));
        }
        isNew = false;
    }
    for (auto& [field, v] : dirty_) {
        // The name is the subscript itself and is not stored a second time.
        if (field == "Name")
            continue;
        // An empty field is deleted, not stored, which reads back the same through Get.
        if (v.s.empty())
            store.Kill(ns_, kDictGlobal, FieldPath(field));
        else
            store.Set(ns_, kDictGlobal, FieldPath(field), v);
    }
    dirty_.clear();
    // The text is rewritten only when it was changed, so merely reading a method's code costs no
    // write.
    if (stream_ && stream_->changed) {
        StoreLines(store, ns_, FieldPathOfStream(), SplitText(stream_->Text()));
        stream_->changed = false;
    }
    // This must run before the loop over children_: flushing a collection calls Child for the
    // inserted items, which can add entries to children_ and would disturb an iteration over it.
    for (auto& [name, coll] : colls_)
        coll->Flush(in);
    for (auto& [key, child] : children_)
        child->Flush(in, false);
}

// Handles saving, the id and dropping pending fields; other methods go to Object.
Value DictObject::Call(Interp& in, ClassHost& host, const std::string& method, CallArgs& args) {
    if (method == "%Save") {
        // A first save settles where the object lives. A class needs just a name; a part also
        // needs the base from its identity, and without one it can be stored only by inserting it
        // into a collection.
        if (path_.empty()) {
            std::string name = NameValue();
            if (name.empty() || (!kind_.isClass && base_.empty()))
                return StatusError(5659, "Property '" + kind_.cls + "::Name' required");
            if (kind_.isClass) {
                path_ = ToPath({name});
            } else {
                // A member or storage part made with its owner's identity is saved in place.
                if (!ClassDefined(Store(in), ns_, base_.front().s))
                    return StatusError(5351, "Class '" + base_.front().s + "' does not exist");
                // The class has been checked, but the owners between class and item are not, so a
                // data node can be saved before its storage is. With base ("C", "s", "Default",
                // "SQLMaps") and the name Map1 the path is then complete.
                path_ = base_;
                path_.push_back(SubKey::From(Value(name)));
            }
            // Tells the Flush below to create the node, so its own argument can stay false.
            isNew = true;
        }
        Flush(in, false);
        // Comes after Flush so that the stamp replaces any TimeChanged value the program assigned
        // to a class.
        Stamp(in);
        return StatusOk();
    }
    if (method == "%Id") {
        if (path_.empty())
            return Value{};
        // The class and every name below it: "C||Default||Data1".
        std::string id = path_.front().s;
        // Names stand at the even positions of the path, collection subscripts at the odd ones, so
        // a step of two picks just the names.
        for (std::size_t i = 2; i < path_.size(); i += 2)
            id += "||" + path_[i].s;
        return Value(id);
    }
    if (method == "%Reload") {
        // Forgets pending plain fields, so the next read goes to the store. Text edits and pending
        // collection changes are not affected.
        dirty_.clear();
        return StatusOk();
    }
    return Object::Call(in, host, method, args);
}

// Reads the keys again when the store's generation or the owner's path differs from the last read.
// An owner without a path gives an empty list, and that answer is remembered too.
const std::vector<std::string>& CollObject::StoredKeys(Interp& in) {
    const unsigned long long generation = in.Rt().store.Generation();
    if (!storedAt_ || storedAt_->first != generation || storedAt_->second != owner_->GetPath()) {
        stored_.clear();
        if (owner_->HasPath()) {
            Path p = owner_->GetPath();
            p.push_back(SubKey::From(Value(coll_.sub)));
            stored_ = Children(in.Rt().store, owner_->Ns(), p);
        }
        storedAt_.emplace(generation, owner_->GetPath());
    }
    return stored_;
}

// Merges stored keys with pending ones. With A and C stored and B inserted the result is A, B, C;
// an inserted name that is stored already appears once. Without pending changes the stored list is
// returned directly, which spares building the map.
const std::vector<std::string>& CollObject::Keys(Interp& in) {
    const std::vector<std::string>& stored = StoredKeys(in);
    if (coll_.kind ? inserted.empty() : changes.empty())
        return stored;
    // The map does the sorting by SubLess and the merging of equal keys; the flag says whether the
    // key is present in the end.
    std::map<SubKey, bool, SubLess> all;
    for (const std::string& k : stored)
        all[SubKey::From(Value(k))] = true;
    if (coll_.kind) {
        for (auto& item : inserted)
            all[SubKey::From(Value(item->NameValue()))] = true;
    } else {
        // Runs after the stored keys are entered, so a pending removal turns a stored key off and
        // a pending value turns a new one on.
        for (auto& [k, v] : changes)
            all[k] = v.has_value();
    }
    merged_.clear();
    for (auto& [k, present] : all)
        if (present)
            merged_.push_back(k.s);
    return merged_;
}

// Values of an array are written or deleted first, then inserted items are given their place below
// the owner and saved.
void CollObject::Flush(Interp& in) {
    if (!owner_->HasPath())
        return;
    GlobalStore& store = in.Rt().store;
    Path base = owner_->GetPath();
    base.push_back(SubKey::From(Value(coll_.sub)));
    for (auto& [k, v] : changes) {
        Path p = base;
        p.push_back(k);
        // Unlike a plain field, an empty value is stored here, so the key stays present; only a
        // removal deletes the node.
        if (v)
            store.Set(owner_->Ns(), kDictGlobal, p, *v);
        else
            store.Kill(owner_->Ns(), kDictGlobal, p);
    }
    changes.clear();
    for (auto& item : inserted) {
        std::shared_ptr<DictObject> child = owner_->Child(coll_, item->NameValue());
        if (child != item) {
            // The inserted object becomes the child of that name.
            Path p = base;
            p.push_back(SubKey::From(Value(item->NameValue())));
            item->SetPath(p);
        }
        // Asks for the node to be created even if the item has no fields set.
        item->Flush(in, true);
    }
    inserted.clear();
}

// Two interfaces in one: arrays work by key and take the first branch, collections of items work
// by position, counted from 1 in key order.
Value CollObject::Call(Interp& in, ClassHost& host, const std::string& method, CallArgs& args) {
    if (method == "Count")
        return Value::Int(static_cast<long long>(Keys(in).size()));
    if (!coll_.kind) { // an array of values by key
        auto key = [&](std::size_t i) {
            Value k = Arg(args, i);
            // An empty string is no usable subscript, so methods that need a key throw here. Next
            // and Previous do not use this helper, as empty means the start or the end for them.
            if (k.s.empty())
                Throw(kErrSubscript);
            return SubKey::From(k);
        };
        // A pending change decides alone: a removed key reads as empty although the store still
        // has its value.
        auto valueOf = [&](const SubKey& k) -> Value {
            auto c = changes.find(k);
            if (c != changes.end())
                return c->second.value_or(Value{});
            if (!owner_->HasPath())
                return Value{};
            Path p = owner_->GetPath();
            p.push_back(SubKey::From(Value(coll_.sub)));
            p.push_back(k);
            return in.Rt().store.Get(owner_->Ns(), kDictGlobal, p).value_or(Value{});
        };
        if (method == "GetAt")
            return valueOf(key(0));
        if (method == "IsDefined") {
            SubKey k = key(0);
            // Compares with the merged keys instead of testing the value, so a key holding an
            // empty value still counts as defined and a removed one does not.
            for (const std::string& s : Keys(in))
                if (s == k.s)
                    return Value::Int(1);
            return Value::Int(0);
        }
        if (method == "SetAt") {
            // The value is the first argument and the key the second.
            changes[key(1)] = Arg(args, 0);
            return StatusOk();
        }
        if (method == "RemoveAt") {
            SubKey k = key(0);
            // The old value must be fetched before the removal is noted; afterwards valueOf would
            // return empty.
            Value old = valueOf(k);
            changes[k] = std::nullopt;
            return old;
        }
        // Notes a removal for each key now visible. The stored values stay until the owner is
        // flushed.
        if (method == "Clear") {
            const std::vector<std::string> keys = Keys(in);
            for (const std::string& s : keys)
                changes[SubKey::From(Value(s))] = std::nullopt;
            return StatusOk();
        }
        // The starting key need not exist: with A and C present, Next from "B" gives C and
        // Previous gives A. An empty start gives the first or last key, and running off either end
        // gives an empty value.
        if (method == "Next" || method == "Previous") {
            const std::vector<std::string>& keys = Keys(in);
            std::string from = Arg(args, 0).s;
            SubKey f = SubKey::From(Value(from));
            SubLess less;
            if (method == "Next") {
                for (const std::string& k : keys)
                    if (from.empty() || less(f, SubKey::From(Value(k)))) {
                        Value v(k);
                        // Keys are held as strings; one written as a canonic number is handed back
                        // marked as a number.
                        v.num = IsCanonicNumber(k);
                        return v;
                    }
            } else {
                for (auto it = keys.rbegin(); it != keys.rend(); ++it)
                    if (from.empty() || less(SubKey::From(Value(*it)), f))
                        return Value(*it);
            }
            return Value{};
        }
        return Object::Call(in, host, method, args);
    }
    const std::vector<std::string>& keys = Keys(in);
    const long long n = static_cast<long long>(keys.size());
    // Positions outside 1 to n give an empty value. Inserted items are searched first, so the
    // program gets back the object it put in, with its unsaved fields, and not a separate one for
    // that name.
    auto itemAt = [&](long long i) -> Value {
        if (i < 1 || i > n)
            return Value{};
        const std::string& k = keys[static_cast<std::size_t>(i - 1)];
        for (auto& item : inserted)
            if (item->NameValue() == k)
                return host.Ref(in, item);
        return host.Ref(in, owner_->Child(coll_, k));
    };
    if (method == "GetAt")
        return itemAt(ToInt(Arg(args, 0)));
    // Positions are compared before stepping: a key at the largest integer has no next.
    if (method == "Next") {
        // Start from 0 or the last position: with three items, 0 gives 1, 2 gives 3, and 3 gives
        // empty, which ends the loop of the caller.
        const long long i = ToInt(Arg(args, 0));
        return i >= 0 && i < n ? Value::Int(i + 1) : Value{};
    }
    // Steps the position in the caller's own variable and returns the item there in one call. At
    // the end both the variable and the result become empty, so either can end a loop. Without an
    // argument nothing is written back.
    if (method == "GetNext") {
        const long long i = ToInt(args.empty() ? Value{} : args[0].Get());
        if (i < 0 || i >= n) {
            if (!args.empty())
                args[0].Set(Value{});
            return Value{};
        }
        if (!args.empty())
            args[0].Set(Value::Int(i + 1));
        return itemAt(i + 1);
    }
    if (method == "Insert") {
        ObjectP o = host.Deref(in, Arg(args, 0));
        // The item must be a dictionary object of exactly this kind, so a property cannot get into
        // Methods. Comparing addresses is enough, since each kind exists once in the table.
        auto item = std::dynamic_pointer_cast<DictObject>(o);
        if (!item || &item->Kind() != coll_.kind)
            return StatusError(5001, "Not a " + coll_.kind->cls);
        // A nameless item is named by its position to be: the first one in an empty collection
        // becomes "1".
        if (item->NameValue().empty())
            item->Set(in, host, "Name", Value::Int(n + 1));
        // Nothing is stored yet; the item shows up in Keys from now on and is written when the
        // owner is flushed.
        inserted.push_back(item);
        return StatusOk();
    }
    if (method == "Clear") {
        // The program's full class save clears the storages (and a storage's SQL maps) and writes
        // them anew, each saving itself in place before the class does: the old items go at once,
        // so none of their fields or parts outlive them.
        if (owner_->HasPath()) {
            // The kill takes the collection's subscript with all that lies below it, in contrast
            // to the array's Clear, which waits for the flush.
            Path p = owner_->GetPath();
            p.push_back(SubKey::From(Value(coll_.sub)));
            in.Rt().store.Kill(owner_->Ns(), kDictGlobal, p);
        }
        owner_->DropChildren(coll_);
        inserted.clear();
        return StatusOk();
    }
    return Object::Call(in, host, method, args);
}

// ---- class methods ----

// "Class.Member" ids of the compiled members: the member is what follows the last dot.
bool SplitDottedId(const std::string& id, std::string& cls, std::string& member) {
    // "Pkg.Cls.Run" splits into "Pkg.Cls" and "Run". No dot, or just a leading one, is refused; a
    // trailing dot passes with an empty member, so callers have to test the name.
    std::size_t dot = id.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return false;
    cls = id.substr(0, dot);
    member = id.substr(dot + 1);
    return true;
}

} // namespace

// Accepts an optional leading % and then parts separated by single dots, where a part begins with
// a letter and goes on with letters or digits. "%Library.Status" passes; "A..B", "A.1B", "A." and
// "%" do not.
bool ValidClassName(const std::string& name) {
    std::string n = name;
    if (!n.empty() && n[0] == '%')
        n.erase(0, 1);
    if (n.empty() || n.back() == '.')
        return false;
    // True when the next character must begin a part. A dot found in that state means an empty
    // part.
    bool start = true;
    for (char c : n) {
        // The character functions need a non-negative value; a plain char above 127 may be
        // negative, and passing that is undefined.
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '.') {
            if (start)
                return false;
            start = true;
        } else if (start) {
            // Bytes from 0xC0 up count as letters whatever the locale says.
            if (!std::isalpha(u) && u < 0xC0)
                return false;
            start = false;
        } else if (!std::isalnum(u) && u < 0xC0) {
            return false;
        }
    }
    return true;
}

namespace {

// Registers the class methods for one class front. The handlers keep a pointer to the kind, so it
// must come from the static table.
void AddClassFront(ClassHost& host, const DictKind& kind) {
    const DictKind* k = &kind;
    host.AddClassMethod(kind.cls, "%ExistsId", [](Interp& in, ClassHost&, CallArgs& a) {
        std::string name = Arg(a, 0).s;
        return Value::Int(ValidClassName(name) &&
                                  ClassDefined(in.Rt().store, ClassNamespace(name, in.Namespace()), name)
                              ? 1
                              : 0);
    });
    host.AddClassMethod(kind.cls, "%OpenId", [k](Interp& in, ClassHost& host, CallArgs& a) {
        std::string name = Arg(a, 0).s;
        std::string ns = ClassNamespace(name, in.Namespace());
        if (!ValidClassName(name) || !ClassDefined(in.Rt().store, ns, name))
            return Value{};
        // The slot is found by front, namespace and name, so opening a class twice gives the same
        // object and both users see the same unsaved changes. Writing through the reference fills
        // the slot.
        ObjectP& slot = host.Named(in, k->cls + "|" + ns + "|" + name);
        auto o = std::dynamic_pointer_cast<DictObject>(slot);
        // An empty slot, or an object still marked new, is replaced by one that reads the stored
        // class.
        if (!o || o->isNew) {
            o = std::make_shared<DictObject>(*k, ns);
            o->SetPath(ToPath({name}));
            slot = o;
        }
        return host.Ref(in, o);
    });
    host.AddClassMethod(kind.cls, "%New", [k](Interp& in, ClassHost& host, CallArgs& a) {
        std::string name = Arg(a, 0).s;
        std::string ns = ClassNamespace(name, in.Namespace());
        auto o = std::make_shared<DictObject>(*k, ns);
        if (!name.empty()) {
            // An illegal name throws here, while %ExistsId and %OpenId answer it with 0 or an
            // empty value.
            if (!ValidClassName(name))
                Throw(kErrIllegalValue, " *" + name);
            // With a name the object has its place at once and a later attempt to set Name is
            // ignored. Without one the program has to set Name before %Save.
            o->SetPath(ToPath({name}));
            o->isNew = true;
        }
        return host.Ref(in, o);
    });
    host.AddClassMethod(kind.cls, "%DeleteId", [](Interp& in, ClassHost&, CallArgs& a) {
        std::string name = Arg(a, 0).s;
        std::string ns = ClassNamespace(name, in.Namespace());
        if (!ValidClassName(name) || !ClassDefined(in.Rt().store, ns, name))
            return StatusError(5809, "Object to load not found, class '" + name + "'");
        // Both the definition and the compiled node go; otherwise the deleted class would still be
        // reported as compiled.
        in.Rt().store.Kill(ns, kDictGlobal, ToPath({name}));
        in.Rt().store.Kill(ns, kCompiledGlobal, ToPath({name}));
        return StatusOk();
    });
}

// The node of an id "C||A||B" of a kind: the class, then each collection of the kind's chain
// followed by a name. None when the id does not have one name per collection.
std::optional<Path> PathOfId(const DictKind& kind, const std::string& id) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Adds at least one part, even for an empty id, so parts[0] exists below.
    for (;;) {
        std::size_t bar = id.find("||", start);
        parts.push_back(id.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 2;
    }
    // A storage data item has the chain "s", "Data" and so needs three parts: "C||Default||Data1"
    // becomes ("C", "s", "Default", "Data", "Data1"), while "C||Default" is refused.
    if (parts.size() != kind.chain.size() + 1 || !ValidClassName(parts[0]))
        return std::nullopt;
    Path p = ToPath({parts[0]});
    for (std::size_t i = 0; i < kind.chain.size(); ++i) {
        // An empty name, as in "C||", has the right number of parts but names no item.
        if (parts[i + 1].empty())
            return std::nullopt;
        p.push_back(SubKey::From(Value(kind.chain[i])));
        p.push_back(SubKey::From(Value(parts[i + 1])));
    }
    return p;
}

// The members of a class and the parts of its storages: %New with an identity "C:A:B" (the owners
// from the leading pieces, the Name from the last; an SQL map's "C:S" names only its storage),
// %OpenId, %ExistsId and %Exists by "C||A||B", %DeleteId, which removes the whole node.
void AddPartFront(ClassHost& host, const DictKind& kindRef) {
    const DictKind* kind = &kindRef;
    // Shared by %OpenId, %ExistsId and %Exists: gives null for a malformed id or a missing node.
    // The store is asked at each call before the named slot is used, so an object kept from
    // earlier is not returned while its node is gone.
    auto open = [kind, &host](Interp& in, const std::string& id) -> std::shared_ptr<DictObject> {
        std::optional<Path> p = PathOfId(*kind, id);
        if (!p)
            return nullptr;
        std::string ns = ClassNamespace(p->front().s, in.Namespace());
        if (!in.Rt().store.Data(ns, kDictGlobal, *p))
            return nullptr;
        ObjectP& slot = host.Named(in, kind->cls + "|" + ns + "|" + id);
        auto o = std::dynamic_pointer_cast<DictObject>(slot);
        if (!o) {
            o = std::make_shared<DictObject>(*kind, ns);
            o->SetPath(*p);
            slot = o;
        }
        return o;
    };
    host.AddClassMethod(kind->cls, "%OpenId", [open](Interp& in, ClassHost& host, CallArgs& a) {
        return host.Ref(in, open(in, Arg(a, 0).s));
    });
    // Goes through the same lookup as %OpenId, so a hit also leaves the object in its slot.
    host.AddClassMethod(kind->cls, "%ExistsId", [open](Interp& in, ClassHost&, CallArgs& a) {
        return Value::Int(open(in, Arg(a, 0).s) ? 1 : 0);
    });
    // %Exists takes the id as a $LIST.
    host.AddClassMethod(kind->cls, "%Exists", [open](Interp& in, ClassHost&, CallArgs& a) {
        std::vector<ListItem> items;
        std::string id = Arg(a, 0).s;
        // Takes the first list element when the argument decodes as a list that has one; otherwise
        // the argument itself is used as the id.
        if (ListDecode(id, items) && !items.empty() && items[0])
            id = items[0]->s;
        return Value::Int(open(in, id) ? 1 : 0);
    });
    host.AddClassMethod(kind->cls, "%DeleteId", [kind](Interp& in, ClassHost&, CallArgs& a) {
        std::string id = Arg(a, 0).s;
        std::optional<Path> p = PathOfId(*kind, id);
        std::string ns = p ? ClassNamespace(p->front().s, in.Namespace()) : in.Namespace();
        if (!p || !in.Rt().store.Data(ns, kDictGlobal, *p))
            return StatusError(5810,
                               "Object to delete not found, class '" + kind->cls + "', ID '" + id + "'");
        in.Rt().store.Kill(ns, kDictGlobal, *p);
        // The item's object is not involved here, so the class has to be stamped as changed
        // directly.
        in.Rt().store.Set(ns, kDictGlobal, ToPath({p->front().s, "TimeChanged"}), Value(DictionaryStamp()));
        return StatusOk();
    });
    host.AddClassMethod(kind->cls, "%New", [kind](Interp& in, ClassHost& host, CallArgs& a) {
        std::string identity = Arg(a, 0).s;
        std::vector<std::string> pieces;
        std::size_t start = 0;
        // An empty identity skips the loop and leaves no pieces; "C:" gives "C" and an empty
        // piece.
        for (std::size_t colon; !identity.empty(); start = colon + 1) {
            colon = identity.find(':', start);
            pieces.push_back(
                identity.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
            if (colon == std::string::npos)
                break;
        }
        std::string ns = !pieces.empty() ? ClassNamespace(pieces[0], in.Namespace()) : in.Namespace();
        auto o = std::make_shared<DictObject>(*kind, ns);
        const std::size_t k = kind->chain.size();
        // The class and one name per owning collection, then the item's own name when it is given.
        if (pieces.size() == k + 1 || pieces.size() == k) {
            if (!ValidClassName(pieces[0]))
                Throw(kErrIllegalValue, " *" + identity);
            // For an SQL map, whose chain is "s", "SQLMaps", both "C:Default:Map1" and "C:Default"
            // give the base ("C", "s", "Default", "SQLMaps"); just the first also sets the name.
            Path base = ToPath({pieces[0]});
            for (std::size_t i = 0; i < k; ++i) {
                base.push_back(SubKey::From(Value(kind->chain[i])));
                // The last collection gets no name here, because %Save adds the item's own.
                if (i + 1 < k)
                    base.push_back(SubKey::From(Value(pieces[i + 1])));
            }
            // Just the base is set and the path stays empty, so the object reads nothing from the
            // store and creates nothing until it is saved.
            o->SetBase(std::move(base));
            if (pieces.size() == k + 1)
                o->Set(in, host, "Name", Value(pieces[k]));
        } else if (!pieces.empty() && pieces.size() > 1) {
            // With another number of pieces the owners cannot be told apart, so just the last
            // piece is kept as the name. Such an item has no base: %Save refuses it, but Insert
            // accepts it.
            o->Set(in, host, "Name", Value(pieces.back()));
        }
        return host.Ref(in, o);
    });
}

} // namespace

// Names starting with % live in the system namespace whatever namespace is current, so callers
// pass a class name through here before they touch its nodes.
std::string ClassNamespace(const std::string& cls, const std::string& currentNs) {
    return !cls.empty() && cls[0] == '%' ? std::string(kSysNamespace) : currentNs;
}

// The empty name is turned away before a path is built from it. Any other name counts as defined
// as soon as the store has data for its node.
bool ClassDefined(GlobalStore& store, const std::string& ns, const std::string& cls) {
    if (cls.empty())
        return false;
    return store.Data(ns, kDictGlobal, ToPath({cls})) != 0;
}

// Takes the property name and translates it, so "Super" reads node "60". A field that is not
// stored gives an empty string.
std::string ClassField(GlobalStore& store, const std::string& ns, const std::string& cls,
                       const std::string& field) {
    return store.Get(ns, kDictGlobal, ToPath({cls, K().cls.Sub(field)})).value_or(Value{}).s;
}

// Writes at once and does not update TimeChanged. An empty value is stored here, whereas an
// object's Flush would delete the node.
void SetClassField(GlobalStore& store, const std::string& ns, const std::string& cls,
                   const std::string& field, const Value& v) {
    store.Set(ns, kDictGlobal, ToPath({cls, K().cls.Sub(field)}), v);
}

// Here kind is the collection's name: "Methods", "Run", "ReturnType" writes ("C", "m", "Run",
// "42"). The member is created first if it is missing, and an empty field name stops after that.
void SetMemberField(GlobalStore& store, const std::string& ns, const std::string& cls,
                    const std::string& kind, const std::string& member, const std::string& field,
                    const Value& v) {
    const DictKind* k = KindOfClassColl(kind);
    Path p = ToPath({cls, CollSub(kind), member});
    if (!store.Data(ns, kDictGlobal, p))
        store.Set(ns, kDictGlobal, p, Value(""));
    if (field.empty())
        return;
    p.push_back(SubKey::From(Value(k ? k->Sub(field) : field)));
    store.Set(ns, kDictGlobal, p, v);
}

void SetMethodCode(GlobalStore& store, const std::string& ns, const std::string& cls,
                   const std::string& method, const std::vector<std::string>& lines) {
    // The empty field name just makes sure the method's own node exists before its lines are
    // stored below it.
    SetMemberField(store, ns, cls, "Methods", method, "", Value{});
    StoreLines(store, ns, ToPath({cls, "m", method, "30"}), lines);
}

// The names come in the order of the subscripts, not in the order the members were defined.
std::vector<std::string> MemberNames(GlobalStore& store, const std::string& ns, const std::string& cls,
                                     const std::string& kind) {
    return Children(store, ns, ToPath({cls, CollSub(kind)}));
}

std::vector<std::string> MethodCode(GlobalStore& store, const std::string& ns, const std::string& cls,
                                    const std::string& method) {
    long long last = 0;
    // The line number tells a text of one empty line from no text at all: both load as an empty
    // string, but last is 1 for the first and 0 for the second.
    const std::string text = LoadLines(store, ns, ToPath({cls, "m", method, "30"}), &last);
    std::vector<std::string> lines;
    // The condition does not change in the loop; it skips the split when there are no lines, and
    // the break ends it. A text "a\r\n" gives "a" and an empty line, so empty last lines survive,
    // unlike in SplitText.
    for (std::size_t start = 0; last > 0;) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    return lines;
}

// Lists the system classes and those of the given namespace. A % name found in the latter is
// skipped, because ClassNamespace would look it up in the system namespace; when both are the same
// it is listed once.
std::vector<std::string> ClassNames(GlobalStore& store, const std::string& ns) {
    std::vector<std::string> names = Children(store, kSysNamespace, {});
    if (ns != kSysNamespace)
        for (const std::string& n : Children(store, ns, {}))
            if (n.empty() || n[0] != '%')
                names.push_back(n);
    // This orders by bytes, not by the collation of the store.
    std::sort(names.begin(), names.end());
    return names;
}

// The one source for the creation and change times written here.
std::string DictionaryStamp() {
    return Horolog();
}

namespace {

// %ResultSet over the one query the program runs through it, "%Dictionary.ClassDefinition:Summary":
// a row per class with the columns the program reads by name, Name and Datatype.
class ClassSummaryResultSet : public Object {
public:
    std::string ClassName() const override { return "%Library.ResultSet"; }
    Value Call(Interp& in, ClassHost& host, const std::string& method, CallArgs& args) override {
        if (method == "Execute") {
            // Takes a copy of the names, so classes added or deleted later do not shift the rows
            // while the program walks them.
            rows_ = ClassNames(in.Rt().store, in.Namespace());
            at_ = -1;
            return Value::Int(1);
        }
        if (method == "Next") {
            in.Tick();
            // Stops at the number of rows: with two classes the calls return 1, 1, 0 and go on
            // returning 0.
            if (at_ < static_cast<long long>(rows_.size()))
                ++at_;
            return Value::Int(at_ < static_cast<long long>(rows_.size()) ? 1 : 0);
        }
        if (method == "GetDataByName") {
            // Before the first Next and after the last row there is no current row, and a column
            // reads as empty.
            if (at_ < 0 || at_ >= static_cast<long long>(rows_.size()))
                return Value{};
            const std::string& name = rows_[static_cast<std::size_t>(at_)];
            const std::string column = Arg(args, 0).s;
            if (column == "Name")
                return Value(name);
            // Read from the store when asked for, not at Execute; 1 only if the class's ClassType
            // is "datatype".
            if (column == "Datatype")
                return Value::Int(ClassField(in.Rt().store, ClassNamespace(name, in.Namespace()), name,
                                             "ClassType") == "datatype"
                                      ? 1
                                      : 0);
            return Value{};
        }
        return Object::Call(in, host, method, args);
    }

private:
    std::vector<std::string> rows_;
    // The position before the first row, so that the first Next arrives at row 0.
    long long at_ = -1;
};

} // namespace

// Registers the class methods with the host. The class's own collections all have an item kind, so
// the pointer can be followed for each; arrays of values occur only further down.
void InstallDictionary(ClassHost& host) {
    AddClassFront(host, K().cls);
    AddClassFront(host, K().oldCls);
    for (const DictColl& c : K().cls.colls)
        AddPartFront(host, *c.kind);
    const Kinds& k = K();
    // These kinds lie deeper than the class's own collections, so the loop above does not reach
    // them. A new nested kind has to be added here as well to be opened by id.
    for (const DictKind* kind : {&k.propertyUdl, &k.storageIndex, &k.storageData, &k.dataValue, &k.sqlMap,
                                 &k.mapData, &k.mapRowId, &k.mapSub, &k.invalidCond, &k.accessVar})
        AddPartFront(host, *kind);
    // Compiled members by "Class.Member": what the object proxies read.
    host.AddClassMethod("%Library.CompiledMethod", "%OpenId", [](Interp& in, ClassHost& host, CallArgs& a) {
        // Answers from the stored definition with a record filled once, so later changes to the
        // method do not show in it. A malformed id, an unknown class or an unknown method gives an
        // empty value.
        std::string cls, name;
        if (!SplitDottedId(Arg(a, 0).s, cls, name))
            return Value{};
        std::string ns = ClassNamespace(cls, in.Namespace());
        GlobalStore& store = in.Rt().store;
        if (!ValidClassName(cls) || !ClassDefined(store, ns, cls) || name.empty())
            return Value{};
        auto r = std::make_shared<RecordObject>("%Library.CompiledMethod");
        r->props["Name"] = Value(name);
        r->props["ClassName"] = Value(cls);
        Path p = ToPath({cls, "m", name});
        // A method stored in the class itself takes precedence over the built-in one of the same
        // name.
        if (store.Data(ns, kDictGlobal, p)) {
            auto field = [&](const std::string& f) {
                Path q = p;
                // Through Sub, so ClassMethod is read from node "23".
                q.push_back(SubKey::From(Value(K().method.Sub(f))));
                return store.Get(ns, kDictGlobal, q).value_or(Value{});
            };
            for (const char* f : {"ClassMethod", "WebMethod", "ClientMethod", "ReturnType"})
                r->props[f] = field(f);
        } else if (name[0] == '%') {
            // The methods every class inherits.
            static const std::set<std::string> classMethods = {"%New",    "%OpenId", "%ExistsId", "%DeleteId",
                                                               "%Exists", "%Open",   "%Delete"};
            static const std::set<std::string> instanceMethods = {"%Close",     "%Save", "%Id",
                                                                  "%ClassName", "%IsA",  "%Reload"};
            // Other % names are treated as unknown, not as inherited.
            if (!classMethods.count(name) && !instanceMethods.count(name))
                return Value{};
            r->props["ClassMethod"] = Value::Int(classMethods.count(name) ? 1 : 0);
            r->props["WebMethod"] = Value::Int(0);
            r->props["ClientMethod"] = Value::Int(0);
            // Only these two get a return type; the others have an empty one.
            r->props["ReturnType"] = Value(name == "%Save" || name == "%Close" ? "%Library.Status" : "");
        } else {
            return Value{};
        }
        return host.Ref(in, r);
    });
    host.AddClassMethod(
        "%Library.ParameterDefinition", "%OpenId", [](Interp& in, ClassHost& host, CallArgs& a) {
            std::string cls, name;
            if (!SplitDottedId(Arg(a, 0).s, cls, name))
                return Value{};
            std::string ns = ClassNamespace(cls, in.Namespace());
            // Built before the checks but not used until the class name and member have passed, as
            // the conditions are tested from left to right.
            Path p = ToPath({cls, "p", name});
            if (!ValidClassName(cls) || name.empty() || !in.Rt().store.Data(ns, kDictGlobal, p))
                return Value{};
            auto r = std::make_shared<RecordObject>("%Library.ParameterDefinition");
            r->props["Name"] = Value(name);
            r->props["ClassName"] = Value(cls);
            // The path of the parameter is no longer needed as such and is extended to its Default
            // field. A parameter without one gives an empty value.
            p.push_back(SubKey::From(Value("Default")));
            r->props["Default"] = in.Rt().store.Get(ns, kDictGlobal, p).value_or(Value{});
            return host.Ref(in, r);
        });
    host.AddClassMethod("%Library.ResultSet", "%New", [](Interp& in, ClassHost& host, CallArgs& a) {
        // Other queries get an empty value in place of an object.
        if (Arg(a, 0).s != "%Dictionary.ClassDefinition:Summary")
            return Value{};
        return host.Ref(in, std::make_shared<ClassSummaryResultSet>());
    });
    // The compiled side: a class is compiled once the compiler marked it.
    for (const char* cls : {"%Library.CompiledClass", "%Dictionary.CompiledClass"}) {
        host.AddClassMethod(cls, "%ExistsId", [](Interp& in, ClassHost&, CallArgs& a) {
            std::string name = Arg(a, 0).s;
            // Ends with 0 before a path is built from an illegal name. The test then looks at the
            // compiled global, so a class that is defined but not marked there counts as not
            // compiled.
            if (!ValidClassName(name))
                return Value::Int(0);
            return Value::Int(
                in.Rt().store.Data(ClassNamespace(name, in.Namespace()), kCompiledGlobal, ToPath({name}))
                    ? 1
                    : 0);
        });
    }
}

} // namespace fenrik::emu
