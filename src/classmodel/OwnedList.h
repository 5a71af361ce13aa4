#pragma once
// A list that owns its records one by one. Records keep their address for their whole life, so
// the editor's tree nodes and the undo stack can hold on to them; copying the list copies the
// records, and two lists are equal when their records are.

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace fenrik {

template <typename T> class TOwnedList {
    using Store = std::vector<std::unique_ptr<T>>;

    template <typename V, typename It> class Iter {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::remove_const_t<V>;
        using difference_type = std::ptrdiff_t;
        using pointer = V*;
        using reference = V&;

        Iter() = default;
        explicit Iter(It it) : it_(it) {}
        V& operator*() const { return **it_; }
        V* operator->() const { return it_->get(); }
        Iter& operator++() {
            ++it_;
            return *this;
        }
        Iter operator++(int) {
            Iter t = *this;
            ++it_;
            return t;
        }
        Iter& operator--() {
            --it_;
            return *this;
        }
        Iter operator--(int) {
            Iter t = *this;
            --it_;
            return t;
        }
        Iter& operator+=(difference_type n) {
            it_ += n;
            return *this;
        }
        Iter operator+(difference_type n) const { return Iter(it_ + n); }
        Iter& operator-=(difference_type n) {
            it_ -= n;
            return *this;
        }
        Iter operator-(difference_type n) const { return Iter(it_ - n); }
        difference_type operator-(const Iter& o) const { return it_ - o.it_; }
        V& operator[](difference_type n) const { return *it_[n]; }
        bool operator==(const Iter& o) const { return it_ == o.it_; }
        auto operator<=>(const Iter& o) const { return it_ <=> o.it_; }

    private:
        It it_{};
    };

public:
    using iterator = Iter<T, typename Store::iterator>;
    using const_iterator = Iter<const T, typename Store::const_iterator>;

    TOwnedList() = default;
    TOwnedList(TOwnedList&&) noexcept = default;
    TOwnedList& operator=(TOwnedList&&) noexcept = default;
    TOwnedList(const TOwnedList& other) {
        items_.reserve(other.items_.size());
        for (const auto& p : other.items_)
            items_.push_back(std::make_unique<T>(*p));
    }
    TOwnedList& operator=(const TOwnedList& other) {
        if (this != &other) {
            TOwnedList copy(other);
            items_ = std::move(copy.items_);
        }
        return *this;
    }

    bool operator==(const TOwnedList& other) const {
        if (items_.size() != other.items_.size())
            return false;
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (!(*items_[i] == *other.items_[i]))
                return false;
        return true;
    }

    int Count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    std::size_t size() const { return items_.size(); }

    T& operator[](int i) { return *items_.at(static_cast<std::size_t>(i)); }
    const T& operator[](int i) const { return *items_.at(static_cast<std::size_t>(i)); }

    // Appends a record and returns it.
    T& Append(std::unique_ptr<T> item) {
        items_.push_back(std::move(item));
        return *items_.back();
    }
    T& Append() { return Append(std::make_unique<T>()); }

    // Frees the record at i.
    void Delete(int i) { items_.erase(items_.begin() + i); }
    // Takes the record at i out of the list without freeing it.
    std::unique_ptr<T> Extract(int i) {
        auto p = std::move(items_.at(static_cast<std::size_t>(i)));
        items_.erase(items_.begin() + i);
        return p;
    }
    void Clear() { items_.clear(); }

    // Position of this very record, -1 when the list does not hold it.
    int IndexOf(const T* item) const {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i].get() == item)
                return static_cast<int>(i);
        return -1;
    }

    iterator begin() { return iterator(items_.begin()); }
    iterator end() { return iterator(items_.end()); }
    const_iterator begin() const { return const_iterator(items_.begin()); }
    const_iterator end() const { return const_iterator(items_.end()); }

private:
    Store items_;
};

} // namespace fenrik
