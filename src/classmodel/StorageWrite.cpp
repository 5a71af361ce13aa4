// The storage writers of the class save: the storage definitions with their data, value and index
// definitions follow the extended version (below 4.2 the older storage classes, from it the
// "%Dictionary" ones); the SQL maps inside them follow the major version (below 5 the older SQL
// binding, from 5 the dictionary's maps).

#include "classmodel/DictionaryWrite.h"

#include "classmodel/Strings.h"
#include "platform/Text.h"
#include "serverlink/ServerText.h"

namespace fenrik::classmodel {

namespace {

// ---- Server variables: one per level of the storage tree ---------------------------------------

constexpr const char* VarStorage = "CClassStorage";
// Each level has a variable of its own, so an owner stays reachable while its parts are written.
// Siblings share one variable and must be finished one after the other.
constexpr const char* VarData = "CClassStorageData";
constexpr const char* VarValue = "CClassStorageDataValue";
constexpr const char* VarIndex = "CClassStorageIndex";
// Used only for the older SQL binding, where it replaces the storage variable as the owner of the
// maps.
constexpr const char* VarBinding = "CClassSQLStorage";
constexpr const char* VarMap = "CClassStorageSqlMap";
constexpr const char* VarMapData = "CClassStorageSqlMapData";
constexpr const char* VarRowId = "CClassStorageSqlMapRow";
constexpr const char* VarSubscript = "CClassStorageSqlMapSub";
constexpr const char* VarCondition = "CClassStorageSqlMapInvCondSub";
constexpr const char* VarAccessVar = "CClassStorageSqlMapAccVarsSub";

// A value the older interface never writes: the server fills it itself.
constexpr const char* ClassNameValue = "%%CLASSNAME";
// Both storage writers compare this with the storage's type after normalising the two names; only
// a match leads to SaveSQLMaps.
constexpr const char* SqlStorageType = "%CacheSQLStorage";
constexpr const char* DefaultStructure = "listnode";

// ---- The definition classes and their collections ---------------------------------------------

struct TPart {
    const char* Class;
    const char* Collection; // of the owner, for listing and inserting
};
// The tables below fill these members by position, so a new member or a changed order has to be
// carried through both of them.
struct TParts {
    TPart Storage, Data, Value, Index, Map, MapData, RowId, Subscript, Condition, AccessVar;
};
// The last entry is a filler: Subscript reads AccessVar only when NewMaps() holds, and then it
// uses the newer table.
constexpr TParts OlderParts{
    {"%StorageDefinition", "Storages"},
    {"%StorageDataDefinition", "DataDefinitions"},
    {"%StorageDataValueDefinition", "ValueList"},
    {"%StorageIndexDefinition", "IndexDefinitions"},
    {"%StorageSQLMapDefinition", "Maps"},
    {"%StorageSQLMapDataDefinition", "Data"},
    {"%StorageSQLMapRowIdSpecDefinition", "RowIdSpec"},
    {"%StorageSQLMapSubscriptDefinition", "Subscript"},
    {"%StorageSQLMapSubInvCondDef", "InvalidCondition"},
    {"", ""},
};
// "Data" appears twice because the collections belong to different owners, the storage and the
// map. There is no entry for a binding, since SQLMaps is a collection of the storage itself.
constexpr TParts NewerParts{
    {"%Dictionary.StorageDefinition", "Storages"},
    {"%Dictionary.StorageDataDefinition", "Data"},
    {"%Dictionary.StorageDataValueDefinition", "Values"},
    {"%Dictionary.StorageIndexDefinition", "Indices"},
    {"%Dictionary.StorageSQLMapDefinition", "SQLMaps"},
    {"%Dictionary.StorageSQLMapDataDefinition", "Data"},
    {"%Dictionary.StorageSQLMapRowIdSpecDefinition", "RowIdSpecs"},
    {"%Dictionary.StorageSQLMapSubDefinition", "Subscripts"},
    {"%Dictionary.StorageSQLMapSubInvalidconditionDefinition", "Invalidconditions"},
    {"%Dictionary.StorageSQLMapSubAccessvarDefinition", "Accessvars"},
};
constexpr const char* OlderBindingClass = "%StorageSQLDefinition";

// ---- Assignment lists --------------------------------------------------------------------------

using SD = TStorageDefinitionFields;
using F = TForm;

// Two groups, because StorageOld may clear State between them: State is in the second group only,
// so it is written after that decision. The other fields of the second group repeat the first, and
// Name stands in the first alone. The list is built on the first call and shared afterwards.
const TAssignList<SD>& StorageOlderList() {
    static const TAssignList<SD> list{
        {
            {"DataLocation", F::q, &SD::DataLocation},
            {"DefaultData", F::q, &SD::DefaultData},
            {"Description", F::q, &SD::Description},
            {"IdLocation", F::q, &SD::IdLocation},
            {"IndexLocation", F::q, &SD::IndexLocation},
            {"Name", F::q, &SD::Name},
            {"Type", F::q, &SD::Type},
        },
        {
            {"DataLocation", F::q, &SD::DataLocation},
            {"DefaultData", F::q, &SD::DefaultData},
            {"Description", F::q, &SD::Description},
            {"IdLocation", F::q, &SD::IdLocation},
            {"IndexLocation", F::q, &SD::IndexLocation},
            {"StateSerial", F::q, &SD::State},
            {"Type", F::q, &SD::Type},
        },
    };
    return list;
}

// Split like the older list so that State follows the check for data definitions, but here no
// field is written twice. Final and SequenceNumber, the two fields that are not text, use the form
// qn instead of q.
const TAssignList<SD>& StorageNewerList() {
    static const TAssignList<SD> list{
        {
            {"DataLocation", F::q, &SD::DataLocation},
            {"DefaultData", F::q, &SD::DefaultData},
            {"Description", F::q, &SD::Description},
            {"IdLocation", F::q, &SD::IdLocation},
            {"IndexLocation", F::q, &SD::IndexLocation},
            {"Name", F::q, &SD::Name},
            {"Type", F::q, &SD::Type},
            {"StreamLocation", F::q, &SD::StreamLocation},
        },
        {
            {"State", F::q, &SD::State},
            {"Final", F::qn, &SD::Final},
            {"IdExpression", F::q, &SD::IdExpression},
            {"SqlChildSub", F::q, &SD::SqlChildSub},
            {"SqlIdExpression", F::q, &SD::SqlIdExpression},
            {"SqlRowIdName", F::q, &SD::SqlRowIdName},
            {"SqlRowIdProperty", F::q, &SD::SqlRowIdProperty},
            {"SqlTableNumber", F::q, &SD::SqlTableNumber},
            {"SequenceNumber", F::qn, &SD::SequenceNumber},
        },
    };
    return list;
}

using DD = TStorageDataDefinitionFields;
// The newer list has no Value, Location or Type. StorageNew therefore moves a lone Value into
// Attribute before it uses this list, or the value would not be written. Neither list has Name,
// which reaches the server through the identity given to OpenOrNew.
const TAssignList<DD>& DataList(bool newer) {
    static const TAssignList<DD> older{{
        {"Location", F::q, &DD::Location},
        {"Structure", F::q, &DD::Structure},
        {"Subscript", F::q, &DD::Subscript},
        {"Type", F::q, &DD::Type},
        {"Value", F::q, &DD::Value},
    }};
    static const TAssignList<DD> newer42{{
        {"Structure", F::q, &DD::Structure},
        {"Subscript", F::q, &DD::Subscript},
        {"Attribute", F::q, &DD::Attribute},
    }};
    return newer ? newer42 : older;
}

using DV = TStorageDataValueDefinitionFields;
// Only the newer list assigns Name as well; with the older one the name travels in the identity
// alone.
const TAssignList<DV>& ValueList(bool newer) {
    static const TAssignList<DV> older{{{"Value", F::q, &DV::Value}}};
    static const TAssignList<DV> newer42{{{"Value", F::q, &DV::Value}, {"Name", F::q, &DV::Name}}};
    return newer ? newer42 : older;
}

using SI = TStorageIndexDefinitionFields;
// The same field goes to a differently named property: "IndexLocation" in the older class,
// "Location" in the newer.
const TAssignList<SI>& IndexList(bool newer) {
    static const TAssignList<SI> older{{{"IndexLocation", F::q, &SI::Location}}};
    static const TAssignList<SI> newer42{{{"Location", F::q, &SI::Location}}};
    return newer ? newer42 : older;
}

using B = TSQLDefinitionFields;
// The storage type is not a field of the binding, so this entry ignores the record and reads the
// context. SaveSQLMaps passes the owning storage's Type to the call that uses this list.
std::string OwnerStorageType(const B&, const TAssignContext& ctx) {
    return ctx.StorageType;
}
// There is one list only, because a separate binding object is written just on the older path of
// SaveSQLMaps.
const TAssignList<B>& BindingList() {
    static const TAssignList<B> list{{
        {"Global", F::q, &B::Global},
        {"IdExpression", F::q, &B::IdExpression},
        {"NodeStructure", F::q, &B::NodeStructure},
        {"RowIdName", F::q, &B::RowIdName},
        {"TableNumber", F::q, &B::TableNumber},
        {"StorageType", F::q, &OwnerStorageType},
    }};
    return list;
}

using MF = TSQLMapDefinitionFields;
// Name is in the newer list because Map leaves it out of the identity there; without this entry a
// new map would get no name from this writer. The older list relies on the identity, and it also
// leaves out the conditions and RowReference, so those model fields are not written on that path.
const TAssignList<MF>& MapList(bool newer) {
    static const TAssignList<MF> older{{
        {"Global", F::q, &MF::Global},
        {"PopulationPct", F::q, &MF::PopulationPct},
        {"PopulationType", F::q, &MF::PopulationType},
        {"Structure", F::q, &MF::Structure},
        {"Type", F::q, &MF::Type},
    }};
    static const TAssignList<MF> newer5{{
        {"Condition", F::q, &MF::Condition},
        {"ConditionFields", F::q, &MF::ConditionFields},
        {"ConditionalWithHostVars", F::qn, &MF::ConditionalWithHostVars},
        {"Global", F::q, &MF::Global},
        {"PopulationPct", F::q, &MF::PopulationPct},
        {"PopulationType", F::q, &MF::PopulationType},
        {"RowReference", F::q, &MF::RowReference},
        {"Structure", F::q, &MF::Structure},
        {"Type", F::q, &MF::Type},
        {"Name", F::q, &MF::Name},
    }};
    return newer ? newer5 : older;
}

using MD = TSQLMapDataDefinitionFields;
const TAssignList<MD>& MapDataList() {
    static const TAssignList<MD> list{{
        {"Delimiter", F::q, &MD::Delimiter},
        {"Node", F::q, &MD::Node},
        {"Piece", F::q, &MD::Piece},
        {"RetrievalCode", F::q, &MD::RetrievalCode},
    }};
    return list;
}

using RS = TSQLMapRowIdSpecDefinitionFields;
const TAssignList<RS>& RowIdList() {
    static const TAssignList<RS> list{{{"Expression", F::q, &RS::Expression}, {"Field", F::q, &RS::Field}}};
    return list;
}

using SS = TSQLMapSubscriptDefinitionFields;
const TAssignList<SS>& SubscriptList(bool newer) {
    // Must stay ahead of the two lists, which copy it when they are initialised on the first call.
    static const std::vector<TAssign<SS>> base{
        {"AccessType", F::q, &SS::AccessType}, {"Delimiter", F::q, &SS::Delimiter},
        {"Expression", F::q, &SS::Expression}, {"NextCode", F::q, &SS::NextCode},
        {"StartValue", F::q, &SS::StartValue}, {"StopExpression", F::q, &SS::StopExpression},
        {"StopValue", F::q, &SS::StopValue},
    };
    static const TAssignList<SS> older{base};
    // Built once by the lambda: the seven shared entries first, then the three that only the newer
    // class receives. An entry added to base reaches both lists.
    static const TAssignList<SS> newer5 = [] {
        std::vector<TAssign<SS>> all = base;
        all.insert(all.end(), {{"DataAccess", F::q, &SS::DataAccess},
                               {"LoopInitValue", F::q, &SS::LoopInitValue},
                               {"NullMarker", F::q, &SS::NullMarker}});
        return TAssignList<SS>{all};
    }();
    return newer ? newer5 : older;
}

using IC = TSQLMapInvalidConditionFields;
const TAssignList<IC>& ConditionList(bool newer) {
    static const TAssignList<IC> older{{{"Expression", F::q, &IC::Expression}}};
    static const TAssignList<IC> newer5{{{"Expression", F::q, &IC::Expression}, {"Name", F::q, &IC::Name}}};
    return newer ? newer5 : older;
}

using AV = TSQLMapSubAccessvarFields;
// Needs no older variant, as Subscript writes access variables only on the newer path.
const TAssignList<AV>& AccessVarList() {
    static const TAssignList<AV> list{
        {{"Code", F::q, &AV::Code}, {"Name", F::q, &AV::Name}, {"Variable", F::q, &AV::Variable}}};
    return list;
}

// Gives the names in collection order, with duplicates kept. The callers pass the result to
// NoteStale, next to the names the server holds.
template <typename Collection> std::vector<std::string> NamesOf(const Collection& items) {
    std::vector<std::string> names;
    for (int i = 0; i < items.Count(); ++i)
        names.push_back(items.GetItem(i).Name);
    return names;
}

} // namespace

// The two writers differ in how they place a new storage: the older one needs an explicit position
// counted from 1, so item 0 goes to position 1, while the newer one inserts without a position.
void TDictionaryWriter::SaveStorages() {
    for (int i = 0; i < c_.Storages.Count(); ++i) {
        TStorageDefinition& s = c_.Storages.GetItem(i);
        if (NewMembers())
            StorageNew(s);
        else
            StorageOld(s, i + 1);
    }
}

// The older storage writer: each data, value and index definition saves itself, and new ones are
// put at their position in the storage.
void TDictionaryWriter::StorageOld(TStorageDefinition& s, int position) {
    constexpr const char* exprInsertAt = "%s.%s.InsertAt(%s,%d)";
    const TParts& parts = OlderParts;
    // Read once, before the storage is opened, and used throughout: it chooses between opening and
    // creating, decides whether the server is asked for existing parts, and at the end whether the
    // storage still has to be inserted.
    const bool held = HeldOf(parts.Storage.Collection).Has(s.Name);
    OpenOrNew(VarStorage, parts.Storage.Class, Id({c_.Name, s.Name}), Identity({c_.Name, s.Name}), held);
    const TAssignList<SD>& lists = StorageOlderList();
    Assign<SD>(VarStorage, {lists[0]}, s);
    // A storage without data definitions has no use for a state name here. This changes the
    // caller's model too, since s is not a copy, and it must come before the second group, which
    // writes State.
    if (s.DataDefinitions.Count() == 0)
        s.State.clear();
    Assign<SD>(VarStorage, {lists[1]}, s);
    // Comes before the SQL maps and the parts, unlike in StorageNew, where the save waits until
    // the parts have been inserted.
    objects_.Save(VarStorage);
    if (NormalizeClassName(s.Type, major_) == NormalizeClassName(SqlStorageType, major_))
        SaveSQLMaps(VarStorage, s, held);

    // A storage that was not held cannot have parts on the server, so the list stays empty without
    // a request and every data definition below counts as new.
    const THeld heldData = held ? List(std::string(VarStorage) + "." + parts.Data.Collection) : THeld{};
    // Compares by name, so a renamed definition appears as one the server holds without a
    // counterpart and a new one beside it. The id names the storage, the owner of these parts.
    NoteStale(heldData, NamesOf(s.DataDefinitions), parts.Data.Class, Id({c_.Name, s.Name}));
    for (int d = 0; d < s.DataDefinitions.Count(); ++d) {
        const TStorageDataDefinition& data = s.DataDefinitions.GetItem(d);
        const bool dataHeld = heldData.Has(data.Name);
        OpenOrNew(VarData, parts.Data.Class, Id({c_.Name, s.Name, data.Name}),
                  Identity({c_.Name, s.Name, data.Name}), dataHeld);
        Assign<DD>(VarData, DataList(false), data);
        // The same rule one level down: values are listed only when their data definition was
        // held, which also requires that the storage was.
        const THeld heldValues =
            dataHeld ? List(std::string(VarData) + "." + parts.Value.Collection) : THeld{};
        NoteStale(heldValues, NamesOf(data.Values), parts.Value.Class, Id({c_.Name, s.Name, data.Name}));
        for (int v = 0; v < data.Values.Count(); ++v) {
            const TStorageDataValueDefinition& value = data.Values.GetItem(v);
            // Skipping happens after NoteStale has received all names, so a value already on the
            // server under this name still counts as present in the model.
            if (value.Value == ClassNameValue)
                continue;
            const bool valueHeld = heldValues.Has(value.Name);
            OpenOrNew(VarValue, parts.Value.Class, Id({c_.Name, s.Name, data.Name, value.Name}),
                      Identity({c_.Name, s.Name, data.Name, value.Name}), valueHeld);
            Assign<DV>(VarValue, ValueList(false), value);
            if (!valueHeld)
                Insert(VarData, parts.Value.Collection, VarValue);
            Close(VarValue, true);
        }
        // Inserted only after its values are in place. The position comes from the index in the
        // model, held definitions included: with two held definitions before it, a new third one
        // has d = 2 and goes to position 3.
        if (!dataHeld)
            CheckedCall(Format(exprInsertAt, {VarStorage, parts.Data.Collection, VarData, d + 1}), VarStorage,
                        text::kCannotWriteObject);
        Close(VarData, true);
    }

    // Index definitions follow the pattern of the data definitions, but have no parts of their
    // own.
    const THeld heldIndices = held ? List(std::string(VarStorage) + "." + parts.Index.Collection) : THeld{};
    NoteStale(heldIndices, NamesOf(s.IndexDefinitions), parts.Index.Class, Id({c_.Name, s.Name}));
    for (int i = 0; i < s.IndexDefinitions.Count(); ++i) {
        const TStorageIndexDefinition& index = s.IndexDefinitions.GetItem(i);
        const bool indexHeld = heldIndices.Has(index.Name);
        OpenOrNew(VarIndex, parts.Index.Class, Id({c_.Name, s.Name, index.Name}),
                  Identity({c_.Name, s.Name, index.Name}), indexHeld);
        Assign<SI>(VarIndex, IndexList(false), index);
        if (!indexHeld)
            CheckedCall(Format(exprInsertAt, {VarStorage, parts.Index.Collection, VarIndex, i + 1}),
                        VarStorage, text::kCannotWriteObject);
        Close(VarIndex, true);
    }

    // The storage joins its owner last, when its maps, data and index definitions have been
    // handled. A held storage is already there, and inserting it again would list it twice.
    if (!held)
        CheckedCall(Format(exprInsertAt, {v_, parts.Storage.Collection, VarStorage, position}), v_,
                    text::kCannotWriteObject);
    Close(VarStorage, false);
}

// The new storage writer: new parts go into their owner and the storage saves them with itself;
// parts the server holds are saved where they are.
void TDictionaryWriter::StorageNew(TStorageDefinition& s) {
    const TParts& parts = NewerParts;
    const bool held = HeldOf(parts.Storage.Collection).Has(s.Name);
    OpenOrNew(VarStorage, parts.Storage.Class, Id({c_.Name, s.Name}), Identity({c_.Name, s.Name}), held);
    const TAssignList<SD>& lists = StorageNewerList();
    Assign<SD>(VarStorage, {lists[0]}, s);
    // As in the older writer, State is emptied in the model itself, and before the group that
    // contains it is assigned.
    if (s.DataDefinitions.Count() == 0)
        s.State.clear();
    Assign<SD>(VarStorage, {lists[1]}, s);
    // The maps are chosen by the major version, not by the version that led here. An extended
    // version of 4.2 with major version 4 reaches this writer and still gets the older SQL
    // binding.
    if (NormalizeClassName(s.Type, major_) == NormalizeClassName(SqlStorageType, major_))
        SaveSQLMaps(VarStorage, s, held);

    const THeld heldData = held ? List(std::string(VarStorage) + "." + parts.Data.Collection) : THeld{};
    NoteStale(heldData, NamesOf(s.DataDefinitions), parts.Data.Class, Id({c_.Name, s.Name}));
    for (int d = 0; d < s.DataDefinitions.Count(); ++d) {
        TStorageDataDefinition& data = s.DataDefinitions.GetItem(d);
        const bool dataHeld = heldData.Has(data.Name);
        OpenOrNew(VarData, parts.Data.Class, Id({c_.Name, s.Name, data.Name}),
                  Identity({c_.Name, s.Name, data.Name}), dataHeld);
        // The newer class receives Attribute but not Value. With Attribute empty and Value
        // "Address", "Address" is written as the attribute; an attribute already set wins. The
        // change stays in the model, which is why data is not const.
        if (data.Attribute.empty() && !data.Value.empty())
            data.Attribute = data.Value;
        // Filled in before the assignment, and kept in the model as well; the older writer passes
        // an empty structure on unchanged.
        if (data.Structure.empty())
            data.Structure = DefaultStructure;
        Assign<DD>(VarData, DataList(true), data);
        const THeld heldValues =
            dataHeld ? List(std::string(VarData) + "." + parts.Value.Collection) : THeld{};
        NoteStale(heldValues, NamesOf(data.Values), parts.Value.Class, Id({c_.Name, s.Name, data.Name}));
        for (int v = 0; v < data.Values.Count(); ++v) {
            const TStorageDataValueDefinition& value = data.Values.GetItem(v);
            const bool valueHeld = heldValues.Has(value.Name);
            OpenOrNew(VarValue, parts.Value.Class, Id({c_.Name, s.Name, data.Name, value.Name}),
                      Identity({c_.Name, s.Name, data.Name, value.Name}), valueHeld);
            Assign<DV>(VarValue, ValueList(true), value);
            if (!valueHeld)
                Insert(VarData, parts.Value.Collection, VarValue);
            // A held value is saved by itself, because it is not inserted again. A new one was
            // just put into its data definition and is saved along with its owner.
            Close(VarValue, valueHeld);
        }
        // Done after the values, so the definition enters the storage complete; it is then saved
        // with the storage further down.
        if (!dataHeld)
            Insert(VarStorage, parts.Data.Collection, VarData);
        Close(VarData, dataHeld);
    }

    const THeld heldIndices = held ? List(std::string(VarStorage) + "." + parts.Index.Collection) : THeld{};
    NoteStale(heldIndices, NamesOf(s.IndexDefinitions), parts.Index.Class, Id({c_.Name, s.Name}));
    for (int i = 0; i < s.IndexDefinitions.Count(); ++i) {
        const TStorageIndexDefinition& index = s.IndexDefinitions.GetItem(i);
        const bool indexHeld = heldIndices.Has(index.Name);
        OpenOrNew(VarIndex, parts.Index.Class, Id({c_.Name, s.Name, index.Name}),
                  Identity({c_.Name, s.Name, index.Name}), indexHeld);
        Assign<SI>(VarIndex, IndexList(true), index);
        if (!indexHeld)
            Insert(VarStorage, parts.Index.Collection, VarIndex);
        Close(VarIndex, indexHeld);
    }

    // Has to follow the insertion of new data and index definitions, which were closed without a
    // save of their own and depend on this one.
    objects_.Save(VarStorage);
    if (!held)
        Insert(v_, parts.Storage.Collection, VarStorage);
    Close(VarStorage, false);
}

// Writes the maps of one storage and settles who owns them: the storage variable on the newer
// path, the binding variable on the older. storageExisted tells whether the server can hold any
// maps at all; when it is false nothing is asked and each map counts as new.
void TDictionaryWriter::SaveSQLMaps(const std::string& storageVar, const TStorageDefinition& storage,
                                    bool storageExisted) {
    // May be null when the storage has no binding. Both paths below allow for that up to the early
    // return.
    const TSQLDefinition* binding = storage.GetSQLBinding();
    const TParts& parts = NewMaps() ? NewerParts : OlderParts;
    THeld heldMaps;
    std::string owner = storageVar;
    if (NewMaps()) {
        // The maps the server holds are kept and written in place, never cleared first.
        if (storageExisted)
            heldMaps = List(storageVar + "." + parts.Map.Collection);
    } else {
        // The older binding is one object of the storage: the one the server holds is written in
        // place, a storage without one gets a new one.
        constexpr const char* exprBinding = "%s.SQLBinding";
        constexpr const char* cmdTakeBinding = "s %s=%s.SQLBinding";
        constexpr const char* cmdNewBinding = "s %s=##class(%s).%%New(%s)";
        constexpr const char* cmdSetBinding = "s %s.SQLBinding=%s";
        // The property's value is only tested for being empty, which tells whether the storage
        // refers to a binding. For a storage just created the request is skipped.
        const bool bindingHeld =
            storageExisted && !server_.GetValue(Format(exprBinding, {storageVar})).empty();
        if (bindingHeld)
            Exec(Format(cmdTakeBinding, {VarBinding, storageVar}));
        else
            Exec(Format(cmdNewBinding,
                        {VarBinding, OlderBindingClass, Quoted(Identity({c_.Name, storage.Name}))}));
        // Stands in for a missing binding, so the older path still writes a binding object with
        // blank fields. StorageType is filled even then, as it comes from the storage.
        static const TSQLDefinitionFields none;
        Assign<B>(VarBinding, BindingList(), binding ? static_cast<const B&>(*binding) : none, {},
                  storage.Type);
        objects_.Save(VarBinding);
        // Runs for a held binding too, where it sets the reference the storage already has; for a
        // new binding it is the step that attaches it. The save comes first.
        Exec(Format(cmdSetBinding, {storageVar, VarBinding}));
        if (bindingHeld)
            heldMaps = List(std::string(VarBinding) + "." + parts.Map.Collection);
        owner = VarBinding;
    }
    std::vector<std::string> mapNames;
    if (binding)
        mapNames = NamesOf(binding->Maps);
    // Must come before the return below: without a binding the name list is empty, so every map
    // the server holds is passed on as having no counterpart.
    NoteStale(heldMaps, mapNames, parts.Map.Class, Id({c_.Name, storage.Name}));
    if (!binding)
        return;
    for (int m = 0; m < binding->Maps.Count(); ++m)
        Map(owner, storage, binding->Maps.GetItem(m), heldMaps);
}

// Writes one map and its parts in a fixed order: the map itself, data fields, RowID
// specifications, then subscripts. The map stays open in VarMap throughout, since each part is
// listed from it and, on the newer path, inserted into it.
void TDictionaryWriter::Map(const std::string& ownerVar, const TStorageDefinition& storage,
                            const TSQLMapDefinition& map, const THeld& heldMaps) {
    const bool newer = NewMaps();
    const TParts& parts = newer ? NewerParts : OlderParts;
    const std::string& cls = c_.Name;
    const bool held = heldMaps.Has(map.Name);
    // The new interface names only the storage in a map's identity; its name is assigned.
    OpenOrNew(VarMap, parts.Map.Class, Id({cls, storage.Name, map.Name}),
              newer ? Identity({cls, storage.Name}) : Identity({cls, storage.Name, map.Name}), held);
    // Only the newer interface needs an explicit insertion. On the older path the identity with
    // class, storage and map name is all that ties a new map to its place.
    if (newer && !held)
        Insert(ownerVar, parts.Map.Collection, VarMap);
    Assign<MF>(VarMap, MapList(newer), map);
    // The map is saved before its parts are opened and once more after the last of them, so it is
    // saved twice.
    objects_.Save(VarMap);

    const std::string mapId = Id({cls, storage.Name, map.Name});
    const THeld heldData = held ? List(std::string(VarMap) + "." + parts.MapData.Collection) : THeld{};
    NoteStale(heldData, NamesOf(map.Data), parts.MapData.Class, mapId);
    for (int i = 0; i < map.Data.Count(); ++i) {
        const TSQLMapDataDefinition& data = map.Data.GetItem(i);
        const bool dataHeld = heldData.Has(data.Name);
        OpenOrNew(VarMapData, parts.MapData.Class, Id({cls, storage.Name, map.Name, data.Name}),
                  Identity({cls, storage.Name, map.Name, data.Name}), dataHeld);
        // The part enters the map before its fields are assigned, the reverse of the storage's
        // data definitions, which are filled first and inserted afterwards.
        if (newer && !dataHeld)
            Insert(VarMap, parts.MapData.Collection, VarMapData);
        Assign<MD>(VarMapData, MapDataList(), data);
        Close(VarMapData, true);
    }

    // Listed while VarMap is still open. For a new map all lists stay empty, so its RowID
    // specifications are all created.
    const THeld heldRows = held ? List(std::string(VarMap) + "." + parts.RowId.Collection) : THeld{};
    NoteStale(heldRows, NamesOf(map.RowIdSpecs), parts.RowId.Class, mapId);
    for (int i = 0; i < map.RowIdSpecs.Count(); ++i) {
        const TSQLMapRowIdSpecDefinition& row = map.RowIdSpecs.GetItem(i);
        const bool rowHeld = heldRows.Has(row.Name);
        OpenOrNew(VarRowId, parts.RowId.Class, Id({cls, storage.Name, map.Name, row.Name}),
                  Identity({cls, storage.Name, map.Name, row.Name}), rowHeld);
        if (newer && !rowHeld)
            Insert(VarMap, parts.RowId.Collection, VarRowId);
        Assign<RS>(VarRowId, RowIdList(), row);
        Close(VarRowId, true);
    }

    const THeld heldSubscripts =
        held ? List(std::string(VarMap) + "." + parts.Subscript.Collection) : THeld{};
    NoteStale(heldSubscripts, NamesOf(map.Subscripts), parts.Subscript.Class, mapId);
    // Every subscript reuses VarSubscript, which Subscript closes before it returns, so the next
    // one starts with a free variable.
    for (int i = 0; i < map.Subscripts.Count(); ++i)
        Subscript(VarMap, storage, map, map.Subscripts.GetItem(i), heldSubscripts);

    objects_.Save(VarMap);
    objects_.Close(VarMap);
}

// Works like Map one level lower: insert if new, assign, write the parts, then save and close.
// mapVar must still name the open map, because a new subscript is inserted through it.
void TDictionaryWriter::Subscript(const std::string& mapVar, const TStorageDefinition& storage,
                                  const TSQLMapDefinition& map, const TSQLMapSubscriptDefinition& sub,
                                  const THeld& heldSubscripts) {
    const bool newer = NewMaps();
    const TParts& parts = newer ? NewerParts : OlderParts;
    const std::string& cls = c_.Name;
    const bool held = heldSubscripts.Has(sub.Name);
    OpenOrNew(VarSubscript, parts.Subscript.Class, Id({cls, storage.Name, map.Name, sub.Name}),
              Identity({cls, storage.Name, map.Name, sub.Name}), held);
    if (newer && !held)
        Insert(mapVar, parts.Subscript.Collection, VarSubscript);
    Assign<SS>(VarSubscript, SubscriptList(newer), sub);

    const std::string subId = Id({cls, storage.Name, map.Name, sub.Name});
    const THeld heldConditions =
        held ? List(std::string(VarSubscript) + "." + parts.Condition.Collection) : THeld{};
    // The id here includes the subscript's name, since conditions belong to a subscript and the
    // same condition name may occur under several of them.
    NoteStale(heldConditions, NamesOf(sub.InvalidConditions), parts.Condition.Class, subId);
    for (int i = 0; i < sub.InvalidConditions.Count(); ++i) {
        const TSQLMapInvalidCondition& c = sub.InvalidConditions.GetItem(i);
        const bool conditionHeld = heldConditions.Has(c.Name);
        OpenOrNew(VarCondition, parts.Condition.Class, Id({cls, storage.Name, map.Name, sub.Name, c.Name}),
                  Identity({cls, storage.Name, map.Name, sub.Name, c.Name}), conditionHeld);
        if (newer && !conditionHeld)
            Insert(VarSubscript, parts.Condition.Collection, VarCondition);
        Assign<IC>(VarCondition, ConditionList(newer), c);
        Close(VarCondition, true);
    }
    // On the older path the access variables in the model are left unwritten, and OlderParts has
    // no usable entry for them.
    if (newer) {
        const THeld heldVars =
            held ? List(std::string(VarSubscript) + "." + parts.AccessVar.Collection) : THeld{};
        NoteStale(heldVars, NamesOf(sub.AccessVars), parts.AccessVar.Class, subId);
        for (int i = 0; i < sub.AccessVars.Count(); ++i) {
            const TSQLMapSubAccessvar& a = sub.AccessVars.GetItem(i);
            const bool varHeld = heldVars.Has(a.Name);
            OpenOrNew(VarAccessVar, parts.AccessVar.Class,
                      Id({cls, storage.Name, map.Name, sub.Name, a.Name}),
                      Identity({cls, storage.Name, map.Name, sub.Name, a.Name}), varHeld);
            if (!varHeld)
                Insert(VarSubscript, parts.AccessVar.Collection, VarAccessVar);
            Assign<AV>(VarAccessVar, AccessVarList(), a);
            Close(VarAccessVar, true);
        }
    }
    // A single save after conditions and access variables, whereas the map above is also saved
    // before its parts.
    objects_.Save(VarSubscript);
    objects_.Close(VarSubscript);
}

} // namespace fenrik::classmodel
