#pragma once
// The server's binary $LIST: a sequence of length-prefixed elements with no header. Request
// arguments travel as one list, and many answers bring several fields as one list.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace fenrik {

// One value for Build: nothing (the undefined element), an integer, a decimal or a text.
using TListValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// One decoded element, as seen by a linear walk.
struct TListElement {
    enum Kind { Undefined, String, Integer, Decimal, Unknown };
    Kind kind = Undefined;
    unsigned char type = 0;
    std::string_view data;    // the raw data bytes after the type byte
    std::string Text() const; // the element as GetItem gives it
};

class TCacheList {
public:
    static constexpr std::size_t MaxListLength = 32768;
    // Decimal places the encoder keeps.
    static constexpr int DecimalScale = 8;

    TCacheList() = default;
    static TCacheList CreateFrom(std::initializer_list<TListValue> values);

    // Encodes the values in order; raises ETarvelUserError when the list grows past 32,768 bytes.
    void Build(std::initializer_list<TListValue> values) {
        Build(std::span<const TListValue>(values.begin(), values.size()));
    }
    void Build(std::span<const TListValue> values);

    void SetText(std::string bytes);
    const std::string& Text() const { return text_; }

    // Number of elements; 0 for a malformed list.
    int Count() const;
    // Element i (from 1) as text; empty beyond Count, for the undefined element and unknown types.
    std::string GetItem(int i) const;
    // Element i as an integer; 0 when it is not one.
    std::int64_t GetInteger(int i) const;
    // Replaces element i with the encoded element; pads with undefined elements beyond Count.
    void SetItem(int i, std::string_view element);
    // Chooses integer, decimal or string from the text, then SetItem.
    void SetItemText(int i, std::string_view text);

    static std::string EncodeInteger(std::int64_t value);
    static std::string EncodeDecimal(double value);
    static std::string EncodeString(std::string_view value);
    static std::string EmptyElement() { return std::string(1, '\x01'); }

    // Walks every element once, in order; stops early when f returns false. Returns false when the
    // bytes are malformed (then nothing is visited, as a malformed list reads as empty).
    template <typename F> bool ForEach(F&& f) const;

private:
    // Splits one element at pos; false when it would run past the end.
    static bool NextElement(std::string_view bytes, std::size_t& pos, TListElement& out);
    // Byte offset of element i (from 1); npos when the list has fewer elements or is malformed.
    std::size_t OffsetOf(int i) const;

    std::string text_;
    mutable int count_ = 0;
    mutable bool countValid_ = false;
};

template <typename F> bool TCacheList::ForEach(F&& f) const {
    if (Count() == 0)
        return false;
    std::size_t pos = 0;
    TListElement e;
    while (pos < text_.size()) {
        if (!NextElement(text_, pos, e))
            return false;
        if (!f(e))
            break;
    }
    return true;
}

} // namespace fenrik
