#pragma once
// The field definitions of a form's dataset: a name, a type and a size each, kept in the order the
// design lists them. The dataset builds one field object per definition when it opens.

#include "serverlink/FieldType.h"

#include <memory>
#include <string>
#include <vector>

namespace fenrik {

class TFDataSet;
class TFFieldDefs;

// The name of a new definition among items with the given names: "Field" and one more than the
// largest number that follows "Field" in a longer name beginning with it (case-sensitive; a
// suffix that is no number counts 0). The designer's collection editor names new items by it.
std::string NewFieldDefName(const std::vector<std::string>& names);

class TFFieldDef {
public:
    std::string FieldName;
    TFieldType FieldType = TFieldType::ftString;
    // Travels with the design; nothing reads it.
    int Size = 50;

    TFFieldDefs* Collection() const { return collection_; }
    int Index() const;
    // FieldName, or the class name when the name is empty.
    std::string DisplayName() const;
    // Takes the name and the type; the size stays.
    void Assign(const TFFieldDef& source);

private:
    friend class TFFieldDefs;
    TFFieldDefs* collection_ = nullptr;
};

class TFFieldDefs {
public:
    explicit TFFieldDefs(TFDataSet* owner = nullptr) : owner_(owner) {}
    TFFieldDefs(const TFFieldDefs&) = delete;
    TFFieldDefs& operator=(const TFFieldDefs&) = delete;

    TFDataSet* Owner() const { return owner_; }
    int Count() const { return static_cast<int>(items_.size()); }
    // None for an index outside the collection.
    TFFieldDef* Items(int i) const;
    // A new definition at the end, named by NewFieldDefName.
    TFFieldDef* Add();
    void Delete(int i);
    void Clear();
    // Definitions as many as the source has, each assigned from the source's.
    void Assign(const TFFieldDefs& source);
    int IndexOf(const TFFieldDef* item) const;

private:
    // Field objects tie to definitions: before any definition goes, the owner drops them.
    void Removing();

    TFDataSet* owner_;
    std::vector<std::unique_ptr<TFFieldDef>> items_;
};

} // namespace fenrik
