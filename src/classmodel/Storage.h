#pragma once
// The storage definitions of a class: how the server keeps its objects in globals. A tree of
// collections that mirrors the dictionary's storage classes: storage -> data definitions (with
// values), index locations and the SQL binding -> SQL maps -> data fields, RowID specifications
// and subscript levels -> invalid conditions and access variables.
//
// Nodes live only inside their collection, know it, and through it the node above them. Nothing
// is keyed: names need not be unique and items keep their order. Assign copies a node with its
// whole subtree; == compares values, never identity.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace fenrik {

template <typename Item, typename OwnerNode> class TNodeCollection;

// What every node knows about where it sits; it takes no part in comparing values.
template <typename Collection> class TCollectionItem {
public:
    TCollectionItem(Collection* collection, int id) : collection_(collection), id_(id) {}
    TCollectionItem(const TCollectionItem&) = delete;
    TCollectionItem& operator=(const TCollectionItem&) = delete;

    Collection* GetCollection() const { return collection_; }
    // Identity number given by the collection, unique within it.
    int ID() const { return id_; }

    bool operator==(const TCollectionItem&) const { return true; }

private:
    Collection* collection_;
    int id_;
};

// A typed list of nodes of one class, owned by the node above (OwnerNode, void for the top).
template <typename Item, typename OwnerNode> class TNodeCollection {
public:
    using OwnerPtr = std::conditional_t<std::is_void_v<OwnerNode>, void*, OwnerNode*>;

    explicit TNodeCollection(OwnerPtr owner = nullptr) : owner_(owner) {}
    TNodeCollection(const TNodeCollection&) = delete;
    TNodeCollection& operator=(const TNodeCollection&) = delete;

    OwnerPtr Owner() const { return owner_; }

    Item& Add() {
        items_.push_back(std::make_unique<Item>(this, nextId_++));
        return *items_.back();
    }
    Item& GetItem(int index) { return *items_.at(static_cast<std::size_t>(index)); }
    const Item& GetItem(int index) const { return *items_.at(static_cast<std::size_t>(index)); }
    int Count() const { return static_cast<int>(items_.size()); }
    void Clear() { items_.clear(); }
    void Delete(int index) { items_.erase(items_.begin() + index); }

    // Clear, then a copy of every item of source, in order.
    void Assign(const TNodeCollection& source) {
        if (&source == this)
            return;
        Clear();
        for (const auto& item : source.items_)
            Add().Assign(*item);
    }

    bool operator==(const TNodeCollection& other) const {
        if (items_.size() != other.items_.size())
            return false;
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (!(*items_[i] == *other.items_[i]))
                return false;
        return true;
    }

private:
    OwnerPtr owner_;
    std::vector<std::unique_ptr<Item>> items_;
    int nextId_ = 0;
};

class TStorageDefinition;
class TStorageIndexDefinition;
class TStorageDataDefinition;
class TStorageDataValueDefinition;
class TSQLDefinition;
class TSQLMapDefinition;
class TSQLMapDataDefinition;
class TSQLMapRowIdSpecDefinition;
class TSQLMapSubscriptDefinition;
class TSQLMapInvalidCondition;
class TSQLMapSubAccessvar;

using TStorageDefinitions = TNodeCollection<TStorageDefinition, void>;
using TStorageIndexDefinitions = TNodeCollection<TStorageIndexDefinition, TStorageDefinition>;
using TStorageDataDefinitions = TNodeCollection<TStorageDataDefinition, TStorageDefinition>;
using TStorageDataValueDefinitions = TNodeCollection<TStorageDataValueDefinition, TStorageDataDefinition>;
using TStorageSQLMaps = TNodeCollection<TSQLDefinition, TStorageDefinition>;
using TSQLMapDefinitions = TNodeCollection<TSQLMapDefinition, TSQLDefinition>;
using TSQLMapDataDefinitions = TNodeCollection<TSQLMapDataDefinition, TSQLMapDefinition>;
using TSQLMapRowIdSpecDefinitions = TNodeCollection<TSQLMapRowIdSpecDefinition, TSQLMapDefinition>;
using TSQLMapSubscriptDefinitions = TNodeCollection<TSQLMapSubscriptDefinition, TSQLMapDefinition>;
using TSQLMapInvalidConditions = TNodeCollection<TSQLMapInvalidCondition, TSQLMapSubscriptDefinition>;
using TSQLMapSubAccessvars = TNodeCollection<TSQLMapSubAccessvar, TSQLMapSubscriptDefinition>;

// The plain fields of each node, kept apart so that a copy takes all of them at once.

struct TSQLMapInvalidConditionFields {
    std::string Expression;
    std::string Name;
    bool operator==(const TSQLMapInvalidConditionFields&) const = default;
};

struct TSQLMapSubAccessvarFields {
    std::string Code;
    std::string Name;
    std::string Variable;
    bool operator==(const TSQLMapSubAccessvarFields&) const = default;
};

struct TSQLMapSubscriptDefinitionFields {
    std::string AccessType;
    std::string Delimiter;
    std::string Expression;
    std::string Name;
    std::string NextCode;
    std::string StartValue;
    std::string StopExpression;
    std::string StopValue;
    std::string DataAccess;
    std::string LoopInitValue;
    std::string NullMarker;
    bool operator==(const TSQLMapSubscriptDefinitionFields&) const = default;
};

struct TSQLMapDataDefinitionFields {
    std::string Delimiter;
    std::string Name;
    std::string Node;
    std::string Piece;
    std::string RetrievalCode;
    bool operator==(const TSQLMapDataDefinitionFields&) const = default;
};

struct TSQLMapRowIdSpecDefinitionFields {
    std::string Expression;
    std::string Field;
    std::string Name;
    bool operator==(const TSQLMapRowIdSpecDefinitionFields&) const = default;
};

struct TSQLMapDefinitionFields {
    std::string Global;
    std::string Condition;
    std::string ConditionFields;
    std::string Name;
    std::string PopulationPct;
    std::string PopulationType;
    std::string RowReference;
    std::string Structure;
    std::string Type; // "data" or "index"
    bool ConditionalWithHostVars = false;
    bool operator==(const TSQLMapDefinitionFields&) const = default;
};

struct TSQLDefinitionFields {
    std::string Global;
    std::string IdExpression;
    std::string NodeStructure;
    std::string RowIdName;
    std::string TableNumber;
    bool operator==(const TSQLDefinitionFields&) const = default;
};

struct TStorageDataValueDefinitionFields {
    std::string Name;
    std::string Value;
    bool operator==(const TStorageDataValueDefinitionFields&) const = default;
};

struct TStorageDataDefinitionFields {
    std::string Attribute;
    std::string Subscript;
    std::string Value;
    std::string Structure;
    std::string Type;
    std::string Location;
    std::string Name;
    bool operator==(const TStorageDataDefinitionFields&) const = default;
};

struct TStorageIndexDefinitionFields {
    std::string Location;
    std::string Name;
    bool operator==(const TStorageIndexDefinitionFields&) const = default;
};

struct TStorageDefinitionFields {
    bool Final = false;
    std::int32_t SequenceNumber = 0;
    std::string SqlChildSub;
    std::string IndexLocation;
    std::string IdLocation;
    std::string StreamLocation;
    std::string DefaultData;
    std::string Description;
    std::string SqlRowIdProperty;
    std::string SqlRowIdName;
    std::string SqlIdExpression;
    std::string DataLocation;
    std::string State; // StateSerial in the older dictionary
    std::string SqlTableNumber;
    std::string Name;
    std::string IdExpression;
    std::string Type;
    std::string ClassName; // the owning class
    bool operator==(const TStorageDefinitionFields&) const = default;
};

// The nodes.

class TSQLMapInvalidCondition : public TCollectionItem<TSQLMapInvalidConditions>,
                                public TSQLMapInvalidConditionFields {
public:
    using TCollectionItem::TCollectionItem;
    void Assign(const TSQLMapInvalidCondition& source);
    bool operator==(const TSQLMapInvalidCondition&) const = default;
};

class TSQLMapSubAccessvar : public TCollectionItem<TSQLMapSubAccessvars>, public TSQLMapSubAccessvarFields {
public:
    using TCollectionItem::TCollectionItem;
    void Assign(const TSQLMapSubAccessvar& source);
    bool operator==(const TSQLMapSubAccessvar&) const = default;
};

class TSQLMapSubscriptDefinition : public TCollectionItem<TSQLMapSubscriptDefinitions>,
                                   public TSQLMapSubscriptDefinitionFields {
public:
    using TCollectionItem::TCollectionItem;
    TSQLMapInvalidConditions InvalidConditions{this};
    TSQLMapSubAccessvars AccessVars{this};

    void Assign(const TSQLMapSubscriptDefinition& source);
    std::string GetMapName() const;
    std::string GetStorageName() const;
    bool operator==(const TSQLMapSubscriptDefinition&) const = default;
};

class TSQLMapDataDefinition : public TCollectionItem<TSQLMapDataDefinitions>,
                              public TSQLMapDataDefinitionFields {
public:
    using TCollectionItem::TCollectionItem;
    void Assign(const TSQLMapDataDefinition& source);
    std::string GetMapName() const;
    std::string GetStorageName() const;
    bool operator==(const TSQLMapDataDefinition&) const = default;
};

class TSQLMapRowIdSpecDefinition : public TCollectionItem<TSQLMapRowIdSpecDefinitions>,
                                   public TSQLMapRowIdSpecDefinitionFields {
public:
    using TCollectionItem::TCollectionItem;
    void Assign(const TSQLMapRowIdSpecDefinition& source);
    std::string GetMapName() const;
    std::string GetStorageName() const;
    bool operator==(const TSQLMapRowIdSpecDefinition&) const = default;
};

class TSQLMapDefinition : public TCollectionItem<TSQLMapDefinitions>, public TSQLMapDefinitionFields {
public:
    using TCollectionItem::TCollectionItem;
    TSQLMapDataDefinitions Data{this};
    TSQLMapRowIdSpecDefinitions RowIdSpecs{this};
    TSQLMapSubscriptDefinitions Subscripts{this};

    void Assign(const TSQLMapDefinition& source);
    std::string GetStorageName() const;
    bool operator==(const TSQLMapDefinition&) const = default;
};

// The SQL binding of a storage.
class TSQLDefinition : public TCollectionItem<TStorageSQLMaps>, public TSQLDefinitionFields {
public:
    using TCollectionItem::TCollectionItem;
    TSQLMapDefinitions Maps{this};

    void Assign(const TSQLDefinition& source);
    std::string GetStorageName() const;
    std::string GetStorageType() const;
    bool operator==(const TSQLDefinition&) const = default;
};

class TStorageDataValueDefinition : public TCollectionItem<TStorageDataValueDefinitions>,
                                    public TStorageDataValueDefinitionFields {
public:
    using TCollectionItem::TCollectionItem;
    void Assign(const TStorageDataValueDefinition& source);
    bool operator==(const TStorageDataValueDefinition&) const = default;
};

class TStorageDataDefinition : public TCollectionItem<TStorageDataDefinitions>,
                               public TStorageDataDefinitionFields {
public:
    using TCollectionItem::TCollectionItem;
    TStorageDataValueDefinitions Values{this};

    void Assign(const TStorageDataDefinition& source);
    bool operator==(const TStorageDataDefinition&) const = default;
};

class TStorageIndexDefinition : public TCollectionItem<TStorageIndexDefinitions>,
                                public TStorageIndexDefinitionFields {
public:
    using TCollectionItem::TCollectionItem;
    void Assign(const TStorageIndexDefinition& source);
    bool operator==(const TStorageIndexDefinition&) const = default;
};

class TStorageDefinition : public TCollectionItem<TStorageDefinitions>, public TStorageDefinitionFields {
public:
    using TCollectionItem::TCollectionItem;
    TStorageDataDefinitions DataDefinitions{this};
    TStorageIndexDefinitions IndexDefinitions{this};
    TStorageSQLMaps SQLMaps{this}; // holds the SQL binding: its first item

    void Assign(const TStorageDefinition& source);

    // The SQL binding, or none. Reading never creates one.
    TSQLDefinition* GetSQLBinding();
    const TSQLDefinition* GetSQLBinding() const;
    // The SQL binding, added when the storage has none yet: for writers that fill it.
    TSQLDefinition& EnsureSQLBinding();
    // A new map of the SQL binding, which is added first when there is none.
    TSQLMapDefinition& AddSQLMap();

    bool operator==(const TStorageDefinition&) const = default;
};

} // namespace fenrik
