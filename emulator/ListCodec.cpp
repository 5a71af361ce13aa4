/*
 * Packs values into a byte string of length-prefixed elements and unpacks such a string again.
 * ListAppend picks a string, integer or decimal form for a value, and AppendElement puts the
 * length and type in front of the data. ListDecode walks the bytes from the start, asking
 * ListElementLength for each step, since an element's position is known only from the lengths
 * before it. Numbers are stored low byte first without leading zero bytes, negatives as
 * complemented bytes.
 */
#include "emulator/ListCodec.h"

namespace fenrik::emu {

namespace {

// The length forms: one byte (the whole element); 0 and two bytes (type and data); 0, 0, 0 and
// four bytes, for an element the two bytes cannot count.
void AppendElement(std::string& list, char type, std::string_view data) {
    std::size_t n = data.size() + 1; // type byte and data
    // The one-byte length counts itself, so 253 data bytes give 255 and still fit. The longer
    // forms leave the head out: 254 data bytes give 0, 255, 0. As n is at least 1, its two bytes
    // are never both zero, which keeps the 0, 0, 0 mark distinct.
    if (n + 1 <= 255) {
        list += static_cast<char>(n + 1);
    } else if (n <= 0xFFFF) {
        list += '\0';
        list += static_cast<char>(n & 0xFF);
        list += static_cast<char>((n >> 8) & 0xFF);
    } else {
        list.append(3, '\0');
        for (int shift = 0; shift < 32; shift += 8)
            list += static_cast<char>((n >> shift) & 0xFF);
    }
    list += type;
    list.append(data);
}

// Zero gives no bytes at all, so the integers 0 and -1 are both stored without data and differ
// only in type.
std::string MagnitudeBytes(unsigned long long m, bool complement) {
    std::string out;
    while (m != 0) {
        unsigned char b = static_cast<unsigned char>(m & 0xFF);
        out += static_cast<char>(complement ? 255 - b : b);
        m >>= 8;
    }
    return out;
}

unsigned long long ReadMagnitude(std::string_view data, bool complement) {
    unsigned long long m = 0;
    std::size_t n = std::min<std::size_t>(data.size(), 8);
    for (std::size_t i = n; i-- > 0;) {
        unsigned char b = static_cast<unsigned char>(data[i]);
        m = (m << 8) | (complement ? 255u - b : b);
    }
    return m;
}

Value DecodeNumber(char type, std::string_view data) {
    switch (type) {
    case 4:
        return Value::Number(Canonic(std::to_string(ReadMagnitude(data, false))));
    case 5: {
        unsigned long long c = ReadMagnitude(data, true);
        std::string text = "-";
        text += std::to_string(c);
        // The complement holds -(n + 1): -2 is stored as byte 254, read back as 1, and -1 - 1
        // gives -2. The subtraction is done on Values because c can exceed a signed 64-bit
        // integer.
        return Sub(Value::Number(Canonic(text)), Value::Int(1));
    }
    case 6:
    case 7: {
        if (data.empty())
            return Value::Number("0");
        int scale = static_cast<unsigned char>(data[0]);
        int exp = scale >= 128 ? scale - 256 : scale;
        Dec d;
        if (type == 6) {
            d.mant = ReadMagnitude(data.substr(1), false);
        } else {
            d.mant = ReadMagnitude(data.substr(1), true) + 1;
            d.neg = true;
        }
        d.exp = exp;
        if (d.mant == 0)
            return Value::Number("0");
        return Value::Number(Canonic(FormatNumber(d)));
    }
    default:
        return Value{};
    }
}

} // namespace

void ListAppendString(std::string& list, std::string_view bytes) {
    AppendElement(list, 1, bytes);
}

void ListAppendUndefined(std::string& list) {
    // The length counts only itself, so there is no type byte; an empty string takes two bytes, 2
    // and 1.
    list += '\x01';
}

void ListAppend(std::string& list, const Value& v) {
    if (!v.num) {
        ListAppendString(list, v.s);
        return;
    }
    long long n;
    if (IsInteger(v, &n)) {
        if (n >= 0)
            AppendElement(list, 4, MagnitudeBytes(static_cast<unsigned long long>(n), false));
        else
            AppendElement(list, 5, MagnitudeBytes(static_cast<unsigned long long>(-(n + 1)), true));
        return;
    }
    Dec d = ParseNumber(v.s);
    if (d.exp >= 0 || d.exp < -127) { // out of what the decimal element carries
        ListAppendString(list, v.s);
        return;
    }
    // The exponent is -127 to -1 here, stored as 129 to 255. Mantissa 15 with exponent -1 becomes
    // data 255, 15; its negative is 255, 241, from 14 complemented.
    std::string data(1, static_cast<char>(256 + d.exp));
    data += d.neg ? MagnitudeBytes(d.mant - 1, true) : MagnitudeBytes(d.mant, false);
    AppendElement(list, d.neg ? 7 : 6, data);
}

namespace {

// The bytes before an element's type byte.
std::size_t HeadLength(std::string_view list, std::size_t pos) {
    if (list[pos] != '\0')
        return 1;
    return pos + 2 < list.size() && list[pos + 1] == '\0' && list[pos + 2] == '\0' ? 7 : 3;
}

} // namespace

// Returns the whole length, head included, or 0 at the end of the list and for a truncated or
// malformed element.
std::size_t ListElementLength(std::string_view list, std::size_t pos) {
    if (pos >= list.size())
        return 0;
    const std::size_t head = HeadLength(list, pos);
    if (head == 1)
        return static_cast<unsigned char>(list[pos]) <= list.size() - pos
                   ? static_cast<unsigned char>(list[pos])
                   : 0;
    if (pos + head > list.size())
        return 0;
    std::size_t n = 0;
    // Goes from the high byte down and stops before the zero marks: offsets 2 to 1, or 6 to 3.
    for (std::size_t i = head - 1; i > (head == 3 ? 0 : 2); --i)
        n = (n << 8) | static_cast<unsigned char>(list[pos + i]);
    if (n == 0 || n > list.size() - pos - head)
        return 0;
    return n + head;
}

// On false, out keeps the elements decoded before the bad one.
bool ListDecode(std::string_view list, std::vector<ListItem>& out) {
    out.clear();
    std::size_t pos = 0;
    while (pos < list.size()) {
        std::size_t len = ListElementLength(list, pos);
        if (len == 0)
            return false;
        std::size_t head = HeadLength(list, pos);
        if (len == 1) {
            out.emplace_back(std::nullopt);
        } else {
            // A length above 1 that passed the check guarantees a type byte here, even with no
            // data.
            char type = list[pos + head];
            std::string_view data = list.substr(pos + head + 1, len - head - 1);
            if (type == 1)
                out.emplace_back(Value(std::string(data)));
            else if (type == 2) { // two-byte characters: the emulator works in single bytes
                std::string s;
                for (std::size_t i = 0; i < data.size(); i += 2)
                    s += data[i];
                out.emplace_back(Value(s));
            } else if (type >= 4 && type <= 7) {
                try {
                    out.emplace_back(DecodeNumber(type, data));
                } catch (const ServerError&) {
                    return false; // a number beyond the server's range: not a list the server writes
                }
            } else
                out.emplace_back(Value{});
        }
        pos += len;
    }
    return true;
}

} // namespace fenrik::emu
