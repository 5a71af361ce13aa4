/*
 * Keeps the ordered list of field definitions that a dataset builds its fields from, and names new
 * ones. The list owns its items, and each item points back to the list to find its index. Whatever
 * removes items first calls Removing, which drops the dataset's fields while their definitions
 * still exist.
 */
#include "runtime/FieldDefs.h"

#include "platform/TextConvert.h"
#include "runtime/EventDataSet.h"
#include "runtime/Strings.h"

#include <algorithm>
#include <climits>
#include <string_view>

namespace fenrik {

namespace {
constexpr std::string_view kFieldPrefix = "Field";
}

std::string NewFieldDefName(const std::vector<std::string>& names) {
    std::int64_t largest = 0;
    for (const std::string& name : names) {
        // The bare prefix and names in another case do not count. "Field1", "Field7" and "Name"
        // give "Field8": gaps are not filled.
        if (name.size() <= kFieldPrefix.size() || name.compare(0, kFieldPrefix.size(), kFieldPrefix) != 0)
            continue;
        const std::int64_t n =
            ServerTextToInteger(std::string_view(name).substr(kFieldPrefix.size())).value_or(0);
        // Beyond the range of an integer the suffix is no number.
        if (n > largest && n < INT_MAX)
            largest = n;
    }
    return std::string(kFieldPrefix) + std::to_string(largest + 1);
}

int TFFieldDef::Index() const {
    return collection_ ? collection_->IndexOf(this) : -1;
}

std::string TFFieldDef::DisplayName() const {
    return FieldName.empty() ? std::string(text::kFieldDefClass) : FieldName;
}

void TFFieldDef::Assign(const TFFieldDef& source) {
    FieldName = source.FieldName;
    FieldType = source.FieldType;
}

TFFieldDef* TFFieldDefs::Items(int i) const {
    // Null for an index out of range, which Delete relies on as its check.
    return i >= 0 && i < Count() ? items_[static_cast<std::size_t>(i)].get() : nullptr;
}

TFFieldDef* TFFieldDefs::Add() {
    std::vector<std::string> names;
    names.reserve(items_.size());
    for (const auto& item : items_)
        names.push_back(item->FieldName);
    auto item = std::make_unique<TFFieldDef>();
    // Without this link Index would return -1 for the new item.
    item->collection_ = this;
    item->FieldName = NewFieldDefName(names);
    items_.push_back(std::move(item));
    return items_.back().get();
}

void TFFieldDefs::Delete(int i) {
    if (!Items(i))
        return;
    // Must come before the erase, since built fields still refer to their definitions.
    Removing();
    items_.erase(items_.begin() + i);
}

void TFFieldDefs::Clear() {
    if (items_.empty())
        return;
    Removing();
    items_.clear();
}

void TFFieldDefs::Assign(const TFFieldDefs& source) {
    if (&source == this)
        return;
    if (source.Count() < Count()) {
        Removing();
        items_.resize(static_cast<std::size_t>(source.Count()));
    }
    // The generated names are only temporary: the loop below overwrites name and type of every
    // item, old and new.
    while (Count() < source.Count())
        Add();
    for (int i = 0; i < Count(); ++i)
        Items(i)->Assign(*source.Items(i));
}

int TFFieldDefs::IndexOf(const TFFieldDef* item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

void TFFieldDefs::Removing() {
    // All fields go, not just one, because fields and definitions are matched by position. A list
    // without an owner has no fields to drop.
    if (owner_)
        owner_->Fields().Clear();
}

} // namespace fenrik
