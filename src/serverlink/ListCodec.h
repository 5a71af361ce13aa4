#pragma once
// The server's binary $LIST: a sequence of length-prefixed elements with no header. Request
// arguments travel as one list, and many answers bring several fields as one list.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace fenrik {

// One value for Build: nothing (the undefined element), an integer, a decimal or a text.
using TListValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// One decoded element, as seen by a linear walk: a view of the list's own bytes, valid while the
// list is. Numbers are read straight from those bytes; nothing here allocates but Text().
struct TListElement {
    enum Kind { Undefined, String, Integer, Decimal, Unknown };
    // Type bytes of the wire form; the negative forms hold the inverted bytes of -v-1.
    enum : unsigned char {
        TypeString = 1,
        TypeInteger = 4,
        TypeNegInteger = 5,
        TypeDecimal = 6,
        TypeNegDecimal = 7,
    };
    Kind kind = Undefined;
    unsigned char type = 0;
    std::string_view data;    // the raw data bytes after the type byte; a String's text
    std::string Text() const; // the element as GetItem gives it

    // An Integer, or a whole Decimal, that fits 64 bits.
    std::optional<std::int64_t> AsInteger() const;
    // An Integer or a Decimal as the nearest double.
    std::optional<double> AsNumber() const;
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
    // The same walk over bytes the caller holds, such as a reply not yet kept in a list.
    template <typename F> static bool Walk(std::string_view bytes, F&& f);

    // Splits one element at pos and moves pos past it; false when it would run past the end. For
    // walks that need each element's own bytes, bytes.substr(start, pos - start).
    static bool NextElement(std::string_view bytes, std::size_t& pos, TListElement& out);

private:
    // Number of elements of bytes; 0 when they are malformed.
    static int CountOf(std::string_view bytes);
    // The walk itself, over bytes already known to be well formed.
    template <typename F> static void Visit(std::string_view bytes, F& f);
    // Byte offset of element i (from 1); npos when the list has fewer elements or is malformed.
    std::size_t OffsetOf(int i) const;
    // Element i, or nullopt beyond Count.
    std::optional<TListElement> ElementAt(int i) const;

    std::string text_;
    mutable int count_ = 0;
    mutable bool countValid_ = false;
};

inline bool TCacheList::NextElement(std::string_view bytes, std::size_t& pos, TListElement& out) {
    const std::size_t left = bytes.size() - pos;
    if (left == 0)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + pos;
    std::size_t total = p[0];
    std::size_t header = 1;
    if (total == 0) {
        if (left < 3)
            return false;
        total = (p[1] | (static_cast<std::size_t>(p[2]) << 8)) + 3;
        header = 3;
    }
    if (total > left)
        return false;
    if (total <= header) {
        out.kind = TListElement::Undefined;
        out.type = 0;
        out.data = {};
    } else {
        const unsigned char type = p[header];
        out.type = type;
        out.data = bytes.substr(pos + header + 1, total - header - 1);
        switch (type) {
        case TListElement::TypeString:
            out.kind = TListElement::String;
            break;
        case TListElement::TypeInteger:
        case TListElement::TypeNegInteger:
            out.kind = TListElement::Integer;
            break;
        case TListElement::TypeDecimal:
        case TListElement::TypeNegDecimal:
            out.kind = TListElement::Decimal;
            break;
        default:
            out.kind = TListElement::Unknown;
            break;
        }
    }
    pos += total;
    return true;
}

template <typename F> void TCacheList::Visit(std::string_view bytes, F& f) {
    std::size_t pos = 0;
    TListElement e;
    while (pos < bytes.size() && NextElement(bytes, pos, e))
        if (!f(static_cast<const TListElement&>(e)))
            break;
}

template <typename F> bool TCacheList::ForEach(F&& f) const {
    if (Count() == 0)
        return false;
    Visit(text_, f);
    return true;
}

template <typename F> bool TCacheList::Walk(std::string_view bytes, F&& f) {
    if (CountOf(bytes) == 0)
        return false;
    Visit(bytes, f);
    return true;
}

} // namespace fenrik
