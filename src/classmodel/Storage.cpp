/*
 * Copies storage nodes and answers questions about the nodes above them. A copy assigns the plain
 * fields through the node's Fields base and then lets each child collection rebuild itself, which
 * calls Assign on the children in turn down to the leaves. The name lookups go the other way, from
 * a node to its collection and on to that collection's owner. The SQL binding is the first item of
 * a collection that may be empty.
 */
#include "classmodel/Storage.h"

namespace fenrik {

void TSQLMapInvalidCondition::Assign(const TSQLMapInvalidCondition& source) {
    // The cast selects the assignment of the Fields base, as that of TCollectionItem is deleted.
    // The target therefore keeps its own collection and ID.
    static_cast<TSQLMapInvalidConditionFields&>(*this) = source;
}

void TSQLMapSubAccessvar::Assign(const TSQLMapSubAccessvar& source) {
    static_cast<TSQLMapSubAccessvarFields&>(*this) = source;
}

void TSQLMapSubscriptDefinition::Assign(const TSQLMapSubscriptDefinition& source) {
    static_cast<TSQLMapSubscriptDefinitionFields&>(*this) = source;
    // The collection clears itself before copying, so references to the old children dangle
    // afterwards. Its ID counter is not reset, so the copies get fresh IDs.
    InvalidConditions.Assign(source.InvalidConditions);
    AccessVars.Assign(source.AccessVars);
}

std::string TSQLMapSubscriptDefinition::GetMapName() const {
    return GetCollection()->Owner()->Name;
}
std::string TSQLMapSubscriptDefinition::GetStorageName() const {
    // Climbs level by level: subscript to map, map to SQL binding, binding to storage, whose Name
    // is the answer.
    return GetCollection()->Owner()->GetStorageName();
}

void TSQLMapDataDefinition::Assign(const TSQLMapDataDefinition& source) {
    static_cast<TSQLMapDataDefinitionFields&>(*this) = source;
}

std::string TSQLMapDataDefinition::GetMapName() const {
    return GetCollection()->Owner()->Name;
}
std::string TSQLMapDataDefinition::GetStorageName() const {
    return GetCollection()->Owner()->GetStorageName();
}

void TSQLMapRowIdSpecDefinition::Assign(const TSQLMapRowIdSpecDefinition& source) {
    static_cast<TSQLMapRowIdSpecDefinitionFields&>(*this) = source;
}

std::string TSQLMapRowIdSpecDefinition::GetMapName() const {
    return GetCollection()->Owner()->Name;
}
std::string TSQLMapRowIdSpecDefinition::GetStorageName() const {
    return GetCollection()->Owner()->GetStorageName();
}

void TSQLMapDefinition::Assign(const TSQLMapDefinition& source) {
    static_cast<TSQLMapDefinitionFields&>(*this) = source;
    Data.Assign(source.Data);
    RowIdSpecs.Assign(source.RowIdSpecs);
    Subscripts.Assign(source.Subscripts);
}

std::string TSQLMapDefinition::GetStorageName() const {
    return GetCollection()->Owner()->GetStorageName();
}

void TSQLDefinition::Assign(const TSQLDefinition& source) {
    static_cast<TSQLDefinitionFields&>(*this) = source;
    Maps.Assign(source.Maps);
}

std::string TSQLDefinition::GetStorageName() const {
    return GetCollection()->Owner()->Name;
}
std::string TSQLDefinition::GetStorageType() const {
    return GetCollection()->Owner()->Type;
}

void TStorageDataValueDefinition::Assign(const TStorageDataValueDefinition& source) {
    static_cast<TStorageDataValueDefinitionFields&>(*this) = source;
}

void TStorageDataDefinition::Assign(const TStorageDataDefinition& source) {
    static_cast<TStorageDataDefinitionFields&>(*this) = source;
    Values.Assign(source.Values);
}

void TStorageIndexDefinition::Assign(const TStorageIndexDefinition& source) {
    static_cast<TStorageIndexDefinitionFields&>(*this) = source;
}

void TStorageDefinition::Assign(const TStorageDefinition& source) {
    static_cast<TStorageDefinitionFields&>(*this) = source;
    DataDefinitions.Assign(source.DataDefinitions);
    IndexDefinitions.Assign(source.IndexDefinitions);
    SQLMaps.Assign(source.SQLMaps);
}

TSQLDefinition* TStorageDefinition::GetSQLBinding() {
    return SQLMaps.Count() > 0 ? &SQLMaps.GetItem(0) : nullptr;
}

const TSQLDefinition* TStorageDefinition::GetSQLBinding() const {
    return SQLMaps.Count() > 0 ? &SQLMaps.GetItem(0) : nullptr;
}

TSQLDefinition& TStorageDefinition::EnsureSQLBinding() {
    // Items are held by pointer, so the returned reference stays valid until the binding is
    // deleted or the collection is cleared or reassigned.
    return SQLMaps.Count() > 0 ? SQLMaps.GetItem(0) : SQLMaps.Add();
}

TSQLMapDefinition& TStorageDefinition::AddSQLMap() {
    return EnsureSQLBinding().Maps.Add();
}

} // namespace fenrik
