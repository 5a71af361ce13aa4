/*
 * Holds the columns of a grid and reports changes of them to a host. A setter stores a value only
 * when it differs and then calls Changed, which hands the column's index to the collection's
 * Update and so to the host. Changes of the list itself report -1, or the new index for an added
 * column. Between BeginUpdate and the last EndUpdate the reports are held back, and one report of
 * -1 stands for them.
 */
#include "runtime/GridColumns.h"
#include "runtime/Strings.h"

#include <algorithm>

namespace fenrik {

// ---- TGridColumn ----

void TGridColumn::SetCaption(const std::string& value) {
    // The test for a difference also ends the round trip that starts when the host, told of a
    // change, writes the same value back.
    if (caption_ != value) {
        caption_ = value;
        Changed();
    }
}

void TGridColumn::SetAlignment(TAlignment value) {
    if (alignment_ != value) {
        alignment_ = value;
        Changed();
    }
}

void TGridColumn::SetColumnType(TColumnType value) {
    if (columnType_ != value) {
        columnType_ = value;
        Changed();
    }
}

void TGridColumn::SetWidth(int value) {
    if (width_ != value) {
        width_ = value;
        Changed();
    }
}

void TGridColumn::SetVisible(bool value) {
    if (visible_ != value) {
        visible_ = value;
        Changed();
    }
}

void TGridColumn::SetState(TColumnState value) {
    if (state_ != value) {
        state_ = value;
        Changed();
    }
}

int TGridColumn::Index() const {
    return collection_ ? collection_->IndexOf(this) : -1;
}

void TGridColumn::SetIndex(int value) {
    if (collection_)
        collection_->Move(Index(), value);
}

std::string TGridColumn::DisplayName() const {
    return caption_.empty() ? std::string(text::kGridColumnClass) : caption_;
}

void TGridColumn::Assign(const TGridColumn& source) {
    columnType_ = source.columnType_;
    caption_ = source.caption_;
    alignment_ = source.alignment_;
    state_ = source.state_;
    width_ = source.width_;
    visible_ = source.visible_;
    // Sent even when no value differs. SavedWidth and the two colours are not copied and keep the
    // target's values.
    Changed();
}

void TGridColumn::Changed() {
    if (collection_)
        collection_->Update(Index());
}

// ---- TGridColumns ----

TGridColumn* TGridColumns::Items(int i) const {
    return i >= 0 && i < Count() ? items_[static_cast<std::size_t>(i)].get() : nullptr;
}

TGridColumn* TGridColumns::Add() {
    auto item = std::make_unique<TGridColumn>();
    item->collection_ = this;
    items_.push_back(std::move(item));
    Update(Count() - 1);
    return items_.back().get();
}

void TGridColumns::Delete(int i) {
    if (!Items(i))
        return;
    items_.erase(items_.begin() + i);
    Update(-1);
}

void TGridColumns::Clear() {
    if (items_.empty())
        return;
    items_.clear();
    Update(-1);
}

void TGridColumns::Assign(const TGridColumns& source) {
    if (&source == this)
        return;
    BeginUpdate();
    // This only shrinks the list: resizing to a larger count would leave null entries, so Add
    // creates the missing columns.
    items_.resize(std::min(items_.size(), static_cast<std::size_t>(source.Count())));
    while (Count() < source.Count())
        Add();
    for (int i = 0; i < Count(); ++i)
        Items(i)->Assign(*source.Items(i));
    EndUpdate();
}

int TGridColumns::IndexOf(const TGridColumn* item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

void TGridColumns::Move(int from, int to) {
    if (!Items(from))
        return;
    to = std::clamp(to, 0, Count() - 1);
    if (from == to)
        return;
    // With columns A B C D, a move from 0 to 2 first leaves B C D and then gives B C A D, so "to"
    // is the column's final index.
    auto item = std::move(items_[static_cast<std::size_t>(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(item));
    Update(-1);
}

void TGridColumns::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored, so the count cannot fall below 0.
    if (updateCount_ > 0 && --updateCount_ == 0)
        Update(-1);
}

void TGridColumns::Update(int index) {
    if (updateCount_ == 0 && host_)
        host_->ColumnsUpdated(index);
}

} // namespace fenrik
