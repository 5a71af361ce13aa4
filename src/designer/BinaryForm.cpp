/*
 * Turns a binary form, bare or behind a resource header, into a TDesign tree, and hooks that
 * reading into the class model so that a resource can be shown as form text. The header step only
 * finds where the form starts; a recursive reader then walks the bytes once, with one cursor and
 * one depth counter shared by its methods. Objects hold properties, properties hold values, and
 * lists and collections lead back into the same methods. Malformed input ends the read with an
 * EBinaryFormError that carries the offset, so no partial tree is returned.
 */
#include "designer/BinaryForm.h"

#include "classmodel/FormResource.h"
#include "designer/DesignText.h"
#include "designer/Strings.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Text.h"

#include <QString>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace fenrik {

EBinaryFormError::EBinaryFormError(const std::string& message, std::size_t offset)
    : ETarvelUserError(message), Offset(offset) {}

namespace {

// The value tags of the binary form.
enum TValueTag : std::uint8_t {
    // The numbers are the bytes found in the stream and must not change. A zero byte serves as the
    // end mark of lists, and ReadValue rejects it as a value.
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
    vaDouble = 21,
};

// The prefix byte of an object whose upper half is all ones carries its flags in the lower half.
constexpr std::uint8_t PrefixMask = 0xF0;
// These are bits and can be combined: a prefix of 0xF3 means inherited, with a child position
// following.
constexpr std::uint8_t ffInherited = 1;
constexpr std::uint8_t ffChildPos = 2;
constexpr std::uint8_t ffInline = 4;

// The resource header: 0xFF and the type RT_RCDATA (10), the name (0xFF and an ordinal, or a
// zero-ended text), the memory flags and the data size.
constexpr std::uint8_t ResourceMarker = 0xFF;
constexpr std::uint16_t ResourceTypeRcData = 10;

// Objects, lists and collections nest; a damaged stream must not take the stack with it.
constexpr int MaxDepth = 200;

constexpr std::string_view Signature = "TPF0";

// Names and identifiers must be such that the form text written from them reads back: dotted
// identifiers ("Font.Color", "Unit.TClass").
bool IsDottedName(std::string_view name) {
    if (name.empty())
        return false;
    std::size_t start = 0;
    for (;;) {
        // For "Font.Color" the dot at 4 gives "Font", then start becomes 5 and the rest, "Color",
        // is checked. When no dot is left, the length passed to substr is huge and is clamped to
        // the end of the name.
        const std::size_t dot = name.find('.', start);
        if (!TDesign::IsValidName(std::string(name.substr(start, dot - start))))
            return false;
        if (dot == std::string_view::npos)
            return true;
        start = dot + 1;
    }
}

// Reads one form front to back. The cursor never passes the end of the bytes, which the
// subtractions in the length checks depend on. A throw leaves the depth counter raised, so a
// reader is used for one form and then dropped.
class TBinaryReader {
public:
    // base: where bytes begin in the stream the user has, for the offsets reported.
    TBinaryReader(std::string_view bytes, std::size_t base) : bytes_(bytes), base_(base) {}

    std::unique_ptr<TDesign> ReadForm() {
        // Fewer than four bytes fail inside Take as cut short; four or more that differ are
        // reported as a missing signature at offset 0.
        if (Take(Signature.size()) != Signature)
            Fail(text::kBinaryNoSignature, 0);
        auto design = std::make_unique<TDesign>(ReadObject());
        // The root object must use up the whole input, so leftover bytes are an error and not
        // ignored.
        if (pos_ != bytes_.size())
            Fail(text::kBinaryTrailingBytes, pos_);
        return design;
    }

private:
    [[noreturn]] void Fail(const char* reason, std::size_t at) const {
        // Positions inside the reader count from the form's start. Adding the base turns them into
        // offsets in the caller's bytes: with a base of 12, position 4 is reported as 16.
        at += base_;
        throw EBinaryFormError(
            Format(text::kBinaryFormError, {std::string(reason), static_cast<std::int64_t>(at)}), at);
    }

    std::string_view Take(std::size_t n) {
        // Compares with what remains instead of adding n to the cursor, a sum that could wrap for
        // a huge n. The error points to the end of the input, where the bytes ran out.
        if (n > bytes_.size() - pos_)
            Fail(text::kBinaryCutShort, bytes_.size());
        std::string_view piece = bytes_.substr(pos_, n);
        pos_ += n;
        return piece;
    }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Take(1)[0]); }
    std::uint8_t PeekByte() const {
        if (pos_ >= bytes_.size())
            Fail(text::kBinaryCutShort, bytes_.size());
        return static_cast<std::uint8_t>(bytes_[pos_]);
    }
    // Little-endian unsigned of n bytes.
    std::uint64_t Unsigned(std::size_t n) {
        std::string_view b = Take(n);
        std::uint64_t v = 0;
        // Runs from the last byte to the first, so the bytes 34 12 become 0x12 and then 0x1234.
        // This holds on a machine of either byte order.
        for (std::size_t i = n; i-- > 0;)
            v = (v << 8) | static_cast<std::uint8_t>(b[i]);
        return v;
    }
    std::int64_t Signed(std::size_t n) {
        const std::uint64_t v = Unsigned(n);
        const unsigned bits = static_cast<unsigned>(n * 8);
        // Fills the upper bits when the sign bit is set: the single byte FE becomes -2. Eight
        // bytes already fill the result, and shifting by 64 would be undefined, hence the test on
        // bits.
        if (bits < 64 && (v >> (bits - 1)) & 1)
            return static_cast<std::int64_t>(v | (~std::uint64_t{0} << bits));
        return static_cast<std::int64_t>(v);
    }
    std::string ShortString() { return std::string(Take(Byte())); }
    std::size_t Length32() {
        const std::size_t at = pos_;
        const std::uint64_t n = Unsigned(4);
        // Checks the length before a caller takes the data, so the error names the length field
        // and not the end of the input.
        if (n > bytes_.size() - pos_)
            Fail(text::kBinaryCutShort, at);
        return static_cast<std::size_t>(n);
    }

    void Enter() {
        // Level 200 is still accepted and level 201 fails. Each Enter needs its Leave on the
        // normal way out, or siblings would add up as if they were nested.
        if (++depth_ > MaxDepth)
            Fail(text::kTooDeep, pos_);
    }
    void Leave() { --depth_; }

    bool EndOfList() {
        // The zero is consumed only when it is there; another byte stays in place as the start of
        // the next entry. The callers can therefore loop on this test alone.
        if (PeekByte() != vaNull)
            return false;
        ++pos_;
        return true;
    }

    // The order in the stream is an optional prefix, class name, object name, properties up to a
    // zero, then children up to another zero. An object with neither properties nor children thus
    // ends in two zeros.
    std::unique_ptr<TDesignObject> ReadObject() {
        Enter();
        std::uint8_t flags = 0;
        std::optional<std::int64_t> childPos;
        // A class name starts with its length byte, so a byte of 0xF0 or more is taken as a prefix
        // and not as a length. It is only peeked at, since without a prefix it belongs to the
        // name.
        if ((PeekByte() & PrefixMask) == PrefixMask) {
            flags = Byte() & ~PrefixMask;
            if (flags & ffChildPos) {
                const std::size_t at = pos_;
                // The position is stored as an ordinary tagged value, so an integer of any width
                // will do; another kind is rejected.
                TDesignValue pos = ReadValue();
                if (pos.Kind != TDesignValueKind::vkInteger)
                    Fail(text::kInvalidPropertyValue, at);
                childPos = pos.Integer;
            }
        }
        const std::size_t classAt = pos_;
        std::string className = ShortString();
        if (!IsDottedName(className))
            Fail(text::kBinaryBadName, classAt);
        const std::size_t nameAt = pos_;
        std::string name = ShortString();
        // An object may be unnamed, unlike its class, because IsDottedName refuses an empty text.
        if (!name.empty() && !TDesign::IsValidName(name))
            Fail(text::kBinaryBadName, nameAt);
        auto object = std::make_unique<TDesignObject>(std::move(className), std::move(name));
        // Inherited wins when both bits are set.
        if (flags & ffInherited)
            object->SetKind(TDesignObjectKind::okInherited);
        else if (flags & ffInline)
            object->SetKind(TDesignObjectKind::okInline);
        object->SetChildPos(childPos);
        ReadProperties(object->MutableProperties());
        // ReadProperties has already consumed its own zero, so the zero looked for here is the one
        // that closes the children.
        while (!EndOfList())
            object->AddChild(ReadObject());
        Leave();
        return object;
    }

    void ReadProperties(std::vector<TDesignProperty>& properties) {
        while (!EndOfList()) {
            TDesignProperty p;
            // A zero length byte would be the end mark, so an empty property name cannot get this
            // far.
            const std::size_t at = pos_;
            p.Name = ShortString();
            if (!IsDottedName(p.Name))
                Fail(text::kBinaryBadName, at);
            p.Value = ReadValue();
            properties.push_back(std::move(p));
        }
    }

    double Float(std::size_t at, double value) const {
        // The form text has no notation for these.
        if (!std::isfinite(value))
            Fail(text::kInvalidPropertyValue, at);
        return value;
    }

    // The 10-byte extended type: 64 bits of mantissa with its integer bit, 15 of exponent, a sign.
    double Extended() {
        const std::size_t at = pos_;
        const std::uint64_t mantissa = Unsigned(8);
        const std::uint64_t top = Unsigned(2);
        const int exponent = static_cast<int>(top & 0x7FFF);
        const bool negative = (top & 0x8000) != 0;
        // An exponent of all ones marks infinities and NaNs, which are refused before the
        // arithmetic.
        if (exponent == 0x7FFF)
            Fail(text::kInvalidPropertyValue, at);
        // The mantissa is read as a whole number, so the exponent is lowered by the bias 16383 and
        // by 63 fraction bits. For 1.0 the mantissa is 2^63 and the exponent 16383, giving 2^63
        // times 2^-63. Values beyond the range of a double become infinite here and are then
        // refused by Float.
        double value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
        return Float(at, negative ? -value : value);
    }

    std::string WideText(std::size_t chars) {
        // The caller has already held chars to half of the remaining bytes, so the doubling cannot
        // overflow.
        std::string_view b = Take(chars * 2);
        std::u16string units(chars, u'\0');
        // Each unit is put together low byte first: 41 04 becomes 0x0441. Building it by hand
        // needs no alignment and does not depend on the machine's byte order.
        for (std::size_t i = 0; i < chars; ++i)
            units[i] = static_cast<char16_t>(static_cast<std::uint8_t>(b[2 * i]) |
                                             (static_cast<std::uint8_t>(b[2 * i + 1]) << 8));
        return FromQString(QString::fromUtf16(units.data(), static_cast<qsizetype>(chars)));
    }

    // Reads one tag byte and then the data that the tag calls for. The offset of the tag is kept,
    // so most errors about a value point to its beginning.
    TDesignValue ReadValue() {
        const std::size_t at = pos_;
        const std::uint8_t tag = Byte();
        switch (tag) {
        // Elements are complete tagged values of any kind, further lists included, which is why
        // the depth is counted here.
        case vaList: {
            Enter();
            TDesignValue v;
            v.Kind = TDesignValueKind::vkList;
            while (!EndOfList())
                v.List.push_back(ReadValue());
            Leave();
            return v;
        }
        case vaInt8:
            return TDesignValue::FromInteger(Signed(1));
        case vaInt16:
            return TDesignValue::FromInteger(Signed(2));
        case vaInt32:
            return TDesignValue::FromInteger(Signed(4));
        case vaInt64:
            return TDesignValue::FromInteger(Signed(8));
        case vaExtended:
            return TDesignValue::FromFloat(Extended());
        case vaDouble:
            return TDesignValue::FromFloat(Float(at, std::bit_cast<double>(Unsigned(8))));
        // Widening a float to a double is exact, and the suffix records that the value was stored
        // as a single.
        case vaSingle:
            return TDesignValue::FromFloat(
                Float(at, std::bit_cast<float>(static_cast<std::uint32_t>(Unsigned(4)))),
                TFloatSuffix::fsSingle);
        // A stored 125000 becomes 12.5.
        case vaCurrency:
            // Kept as a whole number of ten-thousandths.
            return TDesignValue::FromFloat(static_cast<double>(Signed(8)) / 10000.0,
                                           TFloatSuffix::fsCurrency);
        case vaDate:
            return TDesignValue::FromFloat(Float(at, std::bit_cast<double>(Unsigned(8))),
                                           TFloatSuffix::fsDate);
        // The bytes are kept as they are, with no conversion, and the one-byte length limits them
        // to 255.
        case vaString:
            return TDesignValue::FromString(ShortString());
        case vaLString:
            return TDesignValue::FromString(std::string(Take(Length32())));
        case vaWString: {
            // This length counts two-byte units, so Length32 would test the wrong amount. Halving
            // the remainder avoids an overflow: with 9 bytes left, at most 4 units are accepted.
            const std::size_t chars = static_cast<std::size_t>(Unsigned(4));
            if (chars > (bytes_.size() - pos_) / 2)
                Fail(text::kBinaryCutShort, at);
            return TDesignValue::FromString(WideText(chars));
        }
        case vaUTF8String: {
            std::string_view utf8 = Take(Length32());
            return TDesignValue::FromString(
                FromQString(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))));
        }
        case vaIdent: {
            std::string ident = ShortString();
            if (!IsDottedName(ident))
                Fail(text::kInvalidPropertyValue, at);
            return TDesignValue::FromIdent(std::move(ident));
        }
        case vaFalse:
            return TDesignValue::FromBoolean(false);
        case vaTrue:
            return TDesignValue::FromBoolean(true);
        // Nil has no kind of its own in the design and becomes an identifier.
        case vaNil:
            return TDesignValue::FromIdent(text::kNilIdent);
        case vaBinary:
            return TDesignValue::FromBinary(std::string(Take(Length32())));
        // The elements are bare short strings without tags, closed by an empty one. The data 06
        // "akLeft" 05 "akTop" 00 gives two elements, and an empty set is a single zero.
        case vaSet: {
            std::vector<std::string> elements;
            for (;;) {
                std::string element = ShortString();
                if (element.empty())
                    break;
                if (!TDesign::IsValidName(element))
                    Fail(text::kInvalidPropertyValue, at);
                elements.push_back(std::move(element));
            }
            return TDesignValue::FromSet(std::move(elements));
        }
        case vaCollection: {
            Enter();
            std::vector<TDesignCollectionItem> items;
            while (!EndOfList()) {
                TDesignCollectionItem item;
                // An item may start with an integer giving its index. The integer tags differ from
                // vaList, so one peeked byte decides whether to read it; without one the item's
                // Index is left untouched.
                const std::uint8_t next = PeekByte();
                if (next == vaInt8 || next == vaInt16 || next == vaInt32)
                    item.Index = ReadValue().Integer;
                // The list tag must follow in either case. Byte has already moved past it, so the
                // error steps back by one.
                if (Byte() != vaList)
                    Fail(text::kInvalidPropertyValue, pos_ - 1);
                // This consumes the zero that ends the item; the loop condition then looks for the
                // one that ends the collection.
                ReadProperties(item.Properties);
                items.push_back(std::move(item));
            }
            Leave();
            return TDesignValue::FromCollection(std::move(items));
        }
        default:
            // Fail does not return, so the function needs no value after the switch.
            Fail(text::kInvalidPropertyValue, at);
        }
    }

    // A view of the caller's bytes, which must stay alive while the reader runs. Texts are copied
    // out of it, so the finished design does not depend on them.
    std::string_view bytes_;
    std::size_t base_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

// Where the binary form begins after the resource header; npos when there is no header.
std::size_t SkipResourceHeader(std::string_view bytes) {
    // Does not return, although it declares a result type; the code after each call can rely on
    // the check having passed.
    auto fail = [&](std::size_t at) -> std::size_t {
        throw EBinaryFormError(Format(text::kBinaryFormError,
                                      {std::string(text::kBinaryBadHeader), static_cast<std::int64_t>(at)}),
                               at);
    };
    // Input without the marker is not an error but simply has no header. Once the marker has been
    // seen, a malformed header throws.
    if (bytes.size() < 3 || static_cast<std::uint8_t>(bytes[0]) != ResourceMarker)
        return std::string_view::npos;
    const auto u8 = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    if ((u8(1) | (u8(2) << 8)) != ResourceTypeRcData)
        fail(1);
    std::size_t pos = 3;
    // An ordinal name takes three bytes, the marker and two more. A text name runs to its zero:
    // "AB" at 3 has its zero at 5, so reading goes on at 6.
    if (pos < bytes.size() && u8(pos) == ResourceMarker) {
        pos += 3;
    } else {
        const std::size_t end = bytes.find('\0', pos);
        if (end == std::string_view::npos)
            fail(bytes.size());
        pos = end + 1;
    }
    pos += 2; // memory flags
    // The skips above may have carried pos past the end of a short input, so the sum is compared
    // here and nothing is subtracted from the size until this has passed.
    if (pos + 4 > bytes.size())
        fail(bytes.size());
    const std::uint32_t size =
        u8(pos) | (u8(pos + 1) << 8) | (u8(pos + 2) << 16) | (std::uint32_t{u8(pos + 3)} << 24);
    pos += 4;
    // The size must match the rest exactly, neither shorter nor longer, and the error points to
    // the size field. With an ordinal name the header is 3 + 3 + 2 + 4 = 12 bytes long.
    if (size != bytes.size() - pos)
        fail(pos - 4);
    return pos;
}

} // namespace

std::unique_ptr<TDesign> ReadBinaryForm(std::string_view bytes) {
    return TBinaryReader(bytes, 0).ReadForm();
}

std::unique_ptr<TDesign> ReadFormResource(std::string_view bytes) {
    const std::size_t start = SkipResourceHeader(bytes);
    if (start == std::string_view::npos)
        return ReadBinaryForm(bytes);
    // The start is passed on as the base too, so errors inside the form are reported from the
    // first byte of the resource, header included.
    return TBinaryReader(bytes.substr(start), start).ReadForm();
}

bool LooksLikeFormResource(std::string_view bytes) {
    // A quick look at the first bytes only. A true answer does not promise that the rest can be
    // read.
    return bytes.starts_with(Signature) ||
           (bytes.size() >= 3 && static_cast<std::uint8_t>(bytes[0]) == ResourceMarker &&
            static_cast<std::uint8_t>(bytes[1]) == ResourceTypeRcData && bytes[2] == '\0');
}

void InstallFormResourceConverter() {
    classmodel::SetFormResourceToText([](std::string_view resource) -> std::optional<std::string> {
        // Bytes of another kind give no text, which differs from failure: a resource that looks
        // right but is damaged makes ReadFormResource throw through this converter.
        if (!LooksLikeFormResource(resource))
            return std::nullopt;
        return WriteDesignText(*ReadFormResource(resource));
    });
}

} // namespace fenrik
