#pragma once
// Enhanced metafiles for the tests and the bench: the real files under tests/designer/metafiles/emf
// (made by the vector editor and the office suite), records changed or added to them, and the
// hostile files made from them.

#include <QFile>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fenrik::test {

inline std::string EmfFixture(const std::string& dir, const char* name) {
    QFile file(QString::fromStdString(dir + "/" + name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

inline std::uint32_t Get32(const std::string& d, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(d[at + static_cast<std::size_t>(i)]);
    return v;
}
inline void Put32(std::string& d, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        d[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Where the first record of a type starts, or npos.
inline std::size_t FindRecord(const std::string& emf, std::uint32_t type) {
    for (std::size_t at = Get32(emf, 4); at + 8 <= emf.size(); at += Get32(emf, at + 4)) {
        if (Get32(emf, at) == type)
            return at;
        if (Get32(emf, at) == 14 || Get32(emf, at + 4) < 8)
            break;
    }
    return std::string::npos;
}

// The file with records put before its end record; the header's length and count follow.
inline std::string WithRecords(const std::string& emf, const std::string& records, std::uint32_t count) {
    const std::size_t eof = FindRecord(emf, 14);
    std::string out = emf.substr(0, eof) + records + emf.substr(eof);
    Put32(out, 48, static_cast<std::uint32_t>(out.size()));
    Put32(out, 52, Get32(out, 52) + count);
    return out;
}

// The first record of a type, changed by `change`, its size following.
inline std::string WithRecordChanged(const std::string& emf, std::uint32_t type,
                                     const std::function<std::string(std::string)>& change) {
    const std::size_t at = FindRecord(emf, type);
    const std::string record = change(emf.substr(at, Get32(emf, at + 4)));
    std::string out = emf.substr(0, at) + record + emf.substr(at + Get32(emf, at + 4));
    Put32(out, 48, static_cast<std::uint32_t>(out.size()));
    return out;
}

inline std::string Utf16(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

// An EXTTEXTOUTW record given new text: its fixed part, the text and a spacing for each character.
inline std::string WithText(std::string record, const std::u16string& text) {
    const std::size_t offString = Get32(record, 48);
    record.resize(offString);
    record += Utf16(text);
    record.resize((record.size() + 3) / 4 * 4, '\0');
    Put32(record, 72, static_cast<std::uint32_t>(record.size())); // offDx
    for (std::size_t i = 0; i < text.size(); ++i)
        record += std::string("\x08\0\0\0", 4);
    Put32(record, 44, static_cast<std::uint32_t>(text.size()));
    Put32(record, 4, static_cast<std::uint32_t>(record.size()));
    return record;
}

struct THostileFile {
    const char* what;
    const char* file; // its name among the fuzz seeds, or null for one too large to seed
    std::string data;
    const char* error;
};

// Files made hostile from real ones.
inline std::vector<THostileFile> HostileEmfFiles(const std::string& dir) {
    const std::string clear = EmfFixture(dir, "lo-clear-bitmap.emf");
    const std::string holes = EmfFixture(dir, "ink-small-holes.emf");
    const std::size_t dibAt = FindRecord(clear, 81);
    if (dibAt == std::string::npos)
        return {};
    const std::string dibRecord = clear.substr(dibAt, Get32(clear, dibAt + 4));
    // The office suite's mask claiming 4096 by 4096 pixels with two bytes of data.
    const auto huge = [&](std::uint32_t compression, std::uint32_t bits, std::uint32_t side = 4096) {
        std::string r = dibRecord;
        const std::size_t bmi = Get32(r, 48);
        Put32(r, bmi + 4, side);
        Put32(r, bmi + 8, side);
        r[bmi + 14] = static_cast<char>(bits);
        Put32(r, bmi + 16, compression);
        const std::size_t bits0 = Get32(r, 56);
        r.resize(bits0 + 4);
        Put32(r, bits0, 0x0100); // end of bitmap
        Put32(r, 60, 2);
        Put32(r, 4, static_cast<std::uint32_t>(r.size()));
        return r;
    };
    std::string forty;
    for (int i = 0; i < 40; ++i)
        forty += huge(1, 8);
    std::string rectangles;
    for (int i = 0; i < 210000; ++i)
        rectangles += std::string("\x2b\0\0\0\x18\0\0\0\x10\0\0\0\x10\0\0\0\x40\0\0\0\x40\0\0\0", 24);
    const auto changed = [&](std::size_t field, std::uint32_t value) {
        std::string r = dibRecord;
        Put32(r, field, value);
        return WithRecords(clear, r, 1);
    };
    const char* damaged = "The EMF picture cannot be read: a record is damaged";
    return {
        // The limit grows with the file: a pixel a byte beyond four million.
        {"forty compressed bitmaps of 4096 by 4096 pixels", "rle-forty-huge.emf",
         WithRecords(clear, forty, 40),
         "The EMF picture cannot be read: its bitmaps hold more than 4244064 pixels"},
        {"one of 2000 by 2000 pixels", "rle-huge.emf", WithRecords(clear, huge(1, 8, 2000), 1),
         "not refused"},
        {"RLE8 at 4 bits a pixel", "rle8-4bits.emf", WithRecords(clear, huge(1, 4), 1), damaged},
        {"RLE4 at 8 bits a pixel", "rle4-8bits.emf", WithRecords(clear, huge(2, 8), 1), damaged},
        {"plain rows beyond the bitmap's data", "rows-beyond.emf", WithRecords(clear, huge(0, 8), 1),
         damaged},
        {"a bitmap header outside its record", "header-outside.emf", changed(48, 0x7FFFFFF0), damaged},
        {"bitmap rows outside their record", "rows-outside.emf", changed(56, 0xFFFFFFF0), damaged},
        {"a bitmap header inside the record's fields", "header-in-fields.emf", changed(48, 20), damaged},
        {"a colour table of 0xFFFFFFFF entries", "colours-beyond.emf",
         changed(Get32(dibRecord, 48) + 32, 0xFFFFFFFF), damaged},
        {"5 MB of rectangles", nullptr, WithRecords(holes, rectangles, 210000),
         "The EMF picture cannot be read: it draws more than 100000 shapes"},
    };
}

} // namespace fenrik::test
