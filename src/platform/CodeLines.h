#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

// The lines of a method's code: one text with a carriage return and a line feed between the lines,
// and where each line ends. A class of thousands of methods and a hundred thousand lines holds one
// block per method rather than one per line, and the joined text is there without joining.
class TCodeLines {
public:
    // Lines are read in order; a position is also reached by adding to begin().
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const TCodeLines* lines, std::size_t at) : lines_(lines), at_(at) {}
        const std::string_view operator*() const { return (*lines_)[at_]; }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++at_;
            return was;
        }
        friend const_iterator operator+(const_iterator i, difference_type n) {
            i.at_ = static_cast<std::size_t>(static_cast<difference_type>(i.at_) + n);
            return i;
        }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.at_) - static_cast<difference_type>(b.at_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.at_ == b.at_; }
        std::size_t Index() const { return at_; }

    private:
        const TCodeLines* lines_ = nullptr;
        std::size_t at_ = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string_view;
    using size_type = std::size_t;

    TCodeLines() = default;
    TCodeLines(std::initializer_list<std::string_view> lines);
    // A list of lines converts as it is (the lines of a generated method, a test's expectation).
    TCodeLines(const std::vector<std::string>& lines); // NOLINT(google-explicit-constructor)
    template <class It> TCodeLines(It first, It last) { assign(first, last); }

    template <class It> void assign(It first, It last) {
        clear();
        for (; first != last; ++first)
            push_back(std::string_view(*first));
    }

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    // Const, so that an assignment to a line does not compile (Set changes a line).
    const std::string_view operator[](std::size_t i) const {
        const std::size_t from = i == 0 ? 0 : ends_[i - 1] + kBreak.size();
        return std::string_view(text_).substr(from, ends_[i] - from);
    }
    const std::string_view front() const { return (*this)[0]; }
    const std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    void push_back(std::string_view line);
    void clear() {
        text_.clear();
        ends_.clear();
    }
    // Room for this many lines of this many bytes in all, breaks not counted.
    void reserve(std::size_t lines, std::size_t bytes);
    // The line goes in before the one at pos (at the end when pos is end()).
    void insert(const_iterator pos, std::string_view line);
    // The lines from first up to last go; the ones after them move up.
    void erase(const_iterator first, const_iterator last);
    // Line i becomes text.
    void Set(std::size_t i, std::string_view line);

    // The lines joined with a carriage return and a line feed between them.
    const std::string& Text() const { return text_; }
    std::vector<std::string> ToList() const;
    // Lines already joined with kBreak, line i ending at ends[i]: a splitter hands over what it
    // found without building it again.
    static TCodeLines Joined(std::string text, std::vector<std::size_t> ends);

    bool operator==(const TCodeLines& other) const = default;

    static constexpr std::string_view kBreak = "\r\n";

private:
    std::string text_;
    std::vector<std::size_t> ends_; // where each line ends in text_
};

} // namespace fenrik
