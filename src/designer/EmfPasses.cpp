// Marker records: a POLYGON16 of kMarkerPoints (plus the code) points all at one place draws
// nothing, and the library writes it with the fill and clip of that moment, which the path that
// follows it in the SVG is given.

#include "designer/EmfPasses.h"

#include "designer/DibRle.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace fenrik {

namespace {

// Reads the bytes one by one, lowest first, so neither the host's byte order nor alignment
// matters: 0x34 0x12 gives 0x1234. The unsigned char step keeps bytes above 127 from turning
// negative. The caller makes sure that both bytes exist.
std::uint32_t Le16(std::string_view d, std::size_t at) {
    return static_cast<unsigned char>(d[at]) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 1])) << 8;
}
std::uint32_t Le32(std::string_view d, std::size_t at) {
    return Le16(d, at) | Le16(d, at + 2) << 16;
}
std::int32_t SLe32(std::string_view d, std::size_t at) {
    return static_cast<std::int32_t>(Le32(d, at));
}
void Put16(std::string& d, std::size_t at, std::uint32_t v) {
    d[at] = static_cast<char>(v & 0xFF);
    d[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& d, std::size_t at, std::uint32_t v) {
    Put16(d, at, v & 0xFFFF);
    Put16(d, at + 2, v >> 16);
}

constexpr std::uint32_t kEmrEof = 14;
constexpr std::uint32_t kEmrPolygon = 3;
constexpr std::uint32_t kEmrPolyPolygon = 8;
constexpr std::uint32_t kEmrSetPolyFillMode = 19;
constexpr std::uint32_t kEmrSaveDc = 33;
constexpr std::uint32_t kEmrRestoreDc = 34;
constexpr std::uint32_t kEmrBeginPath = 59;
constexpr std::uint32_t kEmrEndPath = 60;
constexpr std::uint32_t kEmrAbortPath = 68;
constexpr std::uint32_t kEmrCreateFontW = 82;
constexpr std::uint32_t kEmrTextA = 83;
constexpr std::uint32_t kEmrTextW = 84;
constexpr std::uint32_t kEmrPolygon16 = 86;
constexpr std::uint32_t kEmrPolyPolygon16 = 91;
constexpr std::uint32_t kEmrSmallText = 108;
constexpr std::uint32_t kAlternate = 1;

// The code is carried by the number of points: 13 for neither of the two bits below, 16 for both.
constexpr int kMarkerPoints = 13;
constexpr int kMarkerEvenOdd = 1; // the polygon fill mode is alternate
constexpr int kMarkerPath = 2;    // a path bracket follows: its figures close only where it says

// The type, the size, sixteen bytes of bounds and the point count make 28 bytes, then each point
// takes four. Code 3 gives 16 points and 92 bytes. The points stay zero, which puts them all at
// one place.
std::string Marker(int code) {
    const std::uint32_t points = kMarkerPoints + static_cast<std::uint32_t>(code);
    std::string record(28 + 4 * points, '\0');
    Put32(record, 0, kEmrPolygon16);
    Put32(record, 4, static_cast<std::uint32_t>(record.size()));
    Put32(record, 24, points);
    return record;
}

// A character of UTF-16 text as it can stand in the library's CDATA: no control characters, no
// half of a surrogate pair, and no "]]>" (its ">" becomes a single angle quotation mark).
void MendUtf16(std::string& record, std::size_t at, std::size_t count, bool keepZero) {
    // Units are replaced one for one, so the record keeps its length and its offsets stay valid.
    // The count must fit the record.
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t p = at + i * 2;
        const std::uint32_t c = Le16(record, p);
        const bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
        const bool pairedHigh =
            high && i + 1 < count && Le16(record, p + 2) >= 0xDC00 && Le16(record, p + 2) <= 0xDFFF;
        // Looking back is sound although earlier units may have been replaced: a high half with
        // its low half behind it is left as it is.
        const bool pairedLow = low && i > 0 && Le16(record, p - 2) >= 0xD800 && Le16(record, p - 2) <= 0xDBFF;
        if (c == 0 && keepZero)
            continue;
        if (c < 0x20 || (high && !pairedHigh) || (low && !pairedLow))
            Put16(record, p, c < 0x20 ? 0x20 : 0xFFFD);
        else if (c == '>' && i >= 2 && Le16(record, p - 2) == ']' && Le16(record, p - 4) == ']')
            Put16(record, p, 0x203A);
    }
}

// The same for 8-bit text, whose bytes above 127 the library would copy as they are.
void MendBytes(std::string& record, std::size_t at, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const auto c = static_cast<unsigned char>(record[at + i]);
        if (c < 0x20 || c > 0x7E ||
            (c == '>' && i >= 2 && record[at + i - 1] == ']' && record[at + i - 2] == ']'))
            record[at + i] = c < 0x20 ? ' ' : '?';
    }
}

// Face names go into an attribute unescaped: characters of markup become spaces.
void MendFaceName(std::string& record, std::size_t at, std::size_t count) {
    for (std::size_t i = 0; i < count && at + i * 2 + 2 <= record.size(); ++i) {
        const std::size_t p = at + i * 2;
        const std::uint32_t c = Le16(record, p);
        if (c == '"' || c == '\'' || c == '<' || c == '>' || c == '&')
            Put16(record, p, ' ');
    }
    MendUtf16(record, at, std::min(count, (record.size() - at) / 2), true);
}

// Finds where the characters of a text or font record lie and mends them in place. A text record
// too short for its fixed part, or whose characters would reach past its end, is left as it is.
void MendText(std::string& record, std::uint32_t type) {
    if (type == kEmrTextW || type == kEmrTextA) {
        if (record.size() < 76)
            return;
        const std::uint64_t count = Le32(record, 44), offset = Le32(record, 48);
        const std::uint64_t width = type == kEmrTextW ? 2 : 1;
        // The count is compared with the room left, in 64 bits and by division, so a huge count
        // cannot overflow: 100 bytes with the text at 76 have room for 12 wide characters.
        if (offset > record.size() || count > (record.size() - offset) / width)
            return;
        if (type == kEmrTextW)
            MendUtf16(record, offset, count, false);
        else
            MendBytes(record, offset, count);
    } else if (type == kEmrSmallText) {
        if (record.size() < 36)
            return;
        const std::uint64_t count = Le32(record, 16), options = Le32(record, 20);
        const std::size_t offset = 36 + ((options & 0x100) ? 0 : 16); // ETO_NO_RECT leaves out the bounds
        const bool small = options & 0x200;                           // ETO_SMALL_CHARS: 8 bits a char
        if (offset > record.size() || count > (record.size() - offset) / (small ? 1 : 2))
            return;
        if (small)
            MendBytes(record, offset, count);
        else
            MendUtf16(record, offset, count, false);
    } else if (type == kEmrCreateFontW) {
        // The face name, then in the longer form the full name, the style and the script.
        MendFaceName(record, 40, 32);
        // The three names take 128, 64 and 64 bytes from 104 on, which puts them at 104, 232 and
        // 296 and asks for a record of 360 bytes.
        if (record.size() >= 104 + 64 * 2 + 32 * 2 + 32 * 2) {
            MendFaceName(record, 104, 64);
            MendFaceName(record, 232, 32);
            MendFaceName(record, 296, 32);
        }
    }
}

// The record with its compressed bitmaps expanded, rebuilt as its fixed part and then each bitmap
// header and rows; unchanged when it has none.
std::string ExpandBitmaps(std::string record, const TEmfDibField& dibs) {
    // Each field is the place of four numbers: offset and size of the bitmap header, then offset
    // and size of its rows. A first pass only looks for a compressed bitmap, so that other records
    // stay byte for byte.
    bool compressed = false;
    for (std::size_t field : dibs.Fields) {
        const std::uint64_t offBmi = Le32(record, field), cbBmi = Le32(record, field + 4);
        if (cbBmi >= 40 && offBmi + cbBmi <= record.size()) {
            const std::uint32_t compression = Le32(record, offBmi + 16);
            compressed = compressed || compression == kDibRle8 || compression == kDibRle4;
        }
    }
    if (!compressed || record.size() < dibs.Fixed)
        return record;
    std::string out = record.substr(0, dibs.Fixed);
    for (std::size_t field : dibs.Fields) {
        const std::uint64_t offBmi = Le32(record, field), cbBmi = Le32(record, field + 4);
        const std::uint64_t offBits = Le32(record, field + 8), cbBits = Le32(record, field + 12);
        // A bitmap that is missing or reaches past the record is written as none, with all four
        // numbers zero.
        if (cbBmi == 0 || offBmi + cbBmi > record.size() || offBits + cbBits > record.size()) {
            for (int k = 0; k < 4; ++k)
                Put32(out, field + 4 * static_cast<std::size_t>(k), 0);
            continue;
        }
        std::string header = record.substr(static_cast<std::size_t>(offBmi), static_cast<std::size_t>(cbBmi));
        std::string bits = record.substr(static_cast<std::size_t>(offBits), static_cast<std::size_t>(cbBits));
        if (cbBmi >= 40) {
            const std::uint32_t compression = Le32(header, 16);
            const std::int32_t width = SLe32(header, 4), height = SLe32(header, 8);
            // A negative height means rows from the top down, which the expansion does not handle;
            // such a bitmap keeps its data.
            if ((compression == kDibRle8 || compression == kDibRle4) && width > 0 && height > 0) {
                bits = ExpandRleDib(bits, width, height, compression);
                // The header has to describe the new rows: their depth at 14, no compression at 16
                // and their size in bytes at 20.
                Put16(header, 14, compression == kDibRle8 ? 8 : 4);
                Put32(header, 16, 0);
                Put32(header, 20, static_cast<std::uint32_t>(bits.size()));
            }
        }
        // Offsets are taken from the growing record. With a fixed part of 80 bytes and a header of
        // 104 (40 bytes and sixteen colours), the header goes to 80 and the rows to 184.
        Put32(out, field, static_cast<std::uint32_t>(out.size()));
        Put32(out, field + 4, static_cast<std::uint32_t>(header.size()));
        out += header;
        // Each part is padded to four bytes, 105 becoming 108, so that the next one and the next
        // record start aligned; the sizes written leave the padding out.
        out.resize((out.size() + 3) / 4 * 4, '\0');
        Put32(out, field + 8, static_cast<std::uint32_t>(out.size()));
        Put32(out, field + 12, static_cast<std::uint32_t>(bits.size()));
        out += bits;
        out.resize((out.size() + 3) / 4 * 4, '\0');
    }
    Put32(out, 4, static_cast<std::uint32_t>(out.size()));
    return out;
}

// "M p L p ... Z" of one point p repeated: the marker's code, or -1.
int MarkerCode(QStringView d) {
    int points = 0;
    QStringView first;
    bool expectPoint = false;
    qsizetype i = 0;
    while (i < d.size()) {
        while (i < d.size() && d[i] == u' ')
            ++i;
        qsizetype end = i;
        while (end < d.size() && d[end] != u' ')
            ++end;
        if (end == i)
            break;
        const QStringView token = d.mid(i, end - i);
        i = end;
        // Points are compared as text, so no number is parsed and a single differing character
        // shows that the path is a real one.
        if (expectPoint) {
            if (points == 0)
                first = token;
            else if (token != first)
                return -1;
            ++points;
            expectPoint = false;
        } else if ((token == u"M" && points == 0) || (token == u"L" && points > 0)) {
            expectPoint = true;
        } else if (token == u"Z" && points > 0) {
            while (i < d.size() && d[i] == u' ')
                ++i;
            if (i != d.size())
                return -1;
            // One M and fifteen L make 16 points, code 3; 12 points or 17 are outside the codes
            // and count as a real path.
            const int code = points - kMarkerPoints;
            return code >= 0 && code <= (kMarkerEvenOdd | kMarkerPath) ? code : -1;
        } else {
            return -1;
        }
    }
    return -1;
}

std::string Escaped(QStringView text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    // Going byte by byte is enough: in UTF-8 no byte of a longer character looks like one of these
    // four. The quote is escaped too because attributes are written in double quotes.
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The numbers of a list separated by blanks and commas.
std::vector<double> Numbers(QStringView text) {
    std::vector<double> out;
    const QString list = text.toString().replace(u',', u' ');
    for (const QString& n : list.split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = n.toDouble(&ok);
        // What is no number is dropped, so callers have to check how many came back.
        if (ok)
            out.push_back(v);
    }
    return out;
}

// An affine map as SVG writes it: x' = a x + c y + e, y' = b x + d y + f.
struct TAffine {
    double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;
    TSvgPoint Map(TSvgPoint p) const { return {A * p.X + C * p.Y + E, B * p.X + D * p.Y + F}; }
    // This map after `first`.
    TAffine After(const TAffine& first) const {
        // Scale by 2 after a move by 3 takes x to 2(x + 3): A stays 2 and E becomes 2 * 3 + 0 = 6.
        return {A * first.A + C * first.B, B * first.A + D * first.B,     A * first.C + C * first.D,
                B * first.C + D * first.D, A * first.E + C * first.F + E, B * first.E + D * first.F + F};
    }
    bool operator==(const TAffine&) const = default;
};

// The transforms the library writes: matrix, translate, scale and rotate, in order.
TAffine SvgTransform(QStringView text) {
    // Starts from no change and takes the functions from left to right, so the last one works on a
    // point first: "translate(10) scale(2)" takes x = 3 to 16.
    TAffine t;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(u'(', at), close = text.indexOf(u')', open + 1);
        if (open < 0 || close < 0)
            break;
        const QString function = text.mid(at, open - at).trimmed().toString();
        const std::vector<double> n = Numbers(text.mid(open + 1, close - open - 1));
        // Stays the identity for a function not known here or without the numbers it needs, which
        // is then passed over.
        TAffine step;
        if (function == u"matrix" && n.size() == 6) {
            step = {n[0], n[1], n[2], n[3], n[4], n[5]};
        } else if (function == u"translate" && !n.empty()) {
            step.E = n[0];
            step.F = n.size() > 1 ? n[1] : 0;
        } else if (function == u"scale" && !n.empty()) {
            step.A = n[0];
            step.D = n.size() > 1 ? n[1] : n[0];
        } else if (function == u"rotate" && !n.empty()) {
            const double r = n[0] * 3.14159265358979323846 / 180, cx = n.size() == 3 ? n[1] : 0,
                         cy = n.size() == 3 ? n[2] : 0;
            const TAffine turn{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
            // Moves the centre to the origin, turns and moves back; without a centre both moves
            // are by zero.
            step = TAffine{1, 0, 0, 1, cx, cy}.After(turn.After({1, 0, 0, 1, -cx, -cy}));
        }
        // Each function maps into the coordinates of the ones before it.
        t = t.After(step);
        at = close + 1;
    }
    return t;
}

// Path data of absolute moves, lines and cubic curves, as the library writes clips, as figures of
// points (a curve as sixteen lines); anything else ends the path there.
std::vector<std::vector<TSvgPoint>> SvgFigures(QStringView d) {
    std::vector<std::vector<TSvgPoint>> figures;
    const QString text = d.toString().replace(u',', u' ');
    QChar command;
    std::vector<double> n;
    // Turns the numbers gathered so far into points for the letter that came before them, so it
    // runs at the next letter and once more at the end.
    const auto flush = [&] {
        std::size_t i = 0;
        // A move starts a figure; further pairs behind the same M are lines, as SVG has it.
        if (command == u'M' && n.size() >= 2) {
            figures.push_back({{n[0], n[1]}});
            i = 2;
        }
        if (figures.empty() || figures.back().empty()) {
            n.clear();
            return;
        }
        std::vector<TSvgPoint>& f = figures.back();
        for (; (command == u'M' || command == u'L') && i + 1 < n.size(); i += 2)
            f.push_back({n[i], n[i + 1]});
        for (; command == u'C' && i + 5 < n.size(); i += 6) {
            const TSvgPoint p0 = f.back();
            for (int k = 1; k <= 16; ++k) {
                // The cubic's weights at t = k / 16. At k = 16, u is 0 and the point is the
                // curve's end itself.
                const double t = k / 16.0, u = 1 - t;
                f.push_back({u * u * u * p0.X + 3 * u * u * t * n[i] + 3 * u * t * t * n[i + 2] +
                                 t * t * t * n[i + 4],
                             u * u * u * p0.Y + 3 * u * u * t * n[i + 1] + 3 * u * t * t * n[i + 3] +
                                 t * t * t * n[i + 5]});
            }
        }
        n.clear();
    };
    for (const QString& token : text.split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = token.toDouble(&ok);
        if (ok) {
            n.push_back(v);
            continue;
        }
        // Flushed before the letter is judged, so an unknown one still keeps the points before it.
        // Letters must stand apart from their numbers: "M10" counts as unknown.
        flush();
        if (token == u"M" || token == u"L" || token == u"C")
            command = token[0];
        else if (token == u"Z")
            command = QChar();
        else
            return figures;
    }
    flush();
    return figures;
}

} // namespace

// Looks at each "url(" in the value: "url(#a)" stays in the document, "url('b.png')" does not, and
// one that breaks off right after the bracket is refused. A value without any passes.
bool SvgReferencesInside(QStringView value) {
    for (qsizetype at = value.indexOf(u"url("); at >= 0; at = value.indexOf(u"url(", at + 4)) {
        qsizetype p = at + 4;
        while (p < value.size() && (value[p] == u' ' || value[p] == u'\'' || value[p] == u'"'))
            ++p;
        if (p >= value.size() || value[p] != u'#')
            return false;
    }
    return true;
}

bool SvgRasterImage(QStringView href) {
    for (const char* type :
         {"data:image/png;", "data:image/jpeg;", "data:image/jpg;", "data:image/gif;", "data:image/bmp;"})
        if (href.startsWith(QLatin1String(type), Qt::CaseInsensitive))
            return true;
    return false;
}

// Gives the length of the record's fixed part and where its groups of four numbers start. BITBLT
// has 100 bytes with the group in the last 16, at 84; MASKBLT has a second group for the mask at
// 112. These numbers are the layout ExpandBitmaps rebuilds a record by.
TEmfDibField EmfDibFields(std::uint32_t type) {
    switch (type) {
    case 0x4C: // BITBLT
        return {100, {84}};
    case 0x4D: // STRETCHBLT
    case 0x72: // ALPHABLEND
    case 0x74: // TRANSPARENTBLT
        return {108, {84}};
    case 0x4E: // MASKBLT: the source, then the mask
        return {128, {84, 112}};
    case 0x4F: // PLGBLT
        return {140, {96, 124}};
    case 0x50: // SETDIBITSTODEVICE
        return {76, {48}};
    case 0x51: // STRETCHDIBITS
        return {80, {48}};
    case 0x5D: // CREATEMONOBRUSH
    case 0x5E: // CREATEDIBPATTERNBRUSHPT
        return {32, {16}};
    default:
        return {};
    }
}

// Copies the metafile record by record: markers go in front of paths and polygons, texts are
// mended and bitmaps expanded on the way, and the header's totals are put right last. The file
// must hold at least eight bytes, since the header's size is read at once.
std::string EmfForSvg(std::string_view file) {
    const std::size_t headerSize = Le32(file, 4);
    std::string out(file.substr(0, headerSize));
    std::uint32_t records = 1;
    std::uint32_t mode = kAlternate;
    std::vector<std::uint32_t> saved;
    bool inPath = false;
    std::size_t at = headerSize;
    while (at + 8 <= file.size()) {
        const std::uint32_t type = Le32(file, at), size = Le32(file, at + 4);
        // A size below eight could not cover the type and size themselves, and zero would keep the
        // loop in place. Reading stops there, and at a record cut off by the end; what came before
        // is kept.
        if (size < 8 || size > file.size() - at)
            break;
        std::string record(file.substr(at, size));
        at += size;
        switch (type) {
        case kEmrSetPolyFillMode:
            if (size >= 12)
                mode = Le32(record, 8);
            break;
        case kEmrSaveDc:
            saved.push_back(mode);
            break;
        case kEmrRestoreDc:
            // Relative to the last save: -1 is the last.
            if (const std::int32_t back = size >= 12 ? SLe32(record, 8) : 0;
                back < 0 && static_cast<std::uint64_t>(-static_cast<std::int64_t>(back)) <= saved.size()) {
                // With modes a, b, c saved, -2 cuts the list to a, b, takes b as the mode and
                // leaves a. A level that is not negative or goes back too far changes nothing.
                saved.resize(saved.size() - static_cast<std::size_t>(-static_cast<std::int64_t>(back)) + 1);
                mode = saved.back();
                saved.pop_back();
            }
            break;
        case kEmrBeginPath:
        case kEmrPolygon:
        case kEmrPolygon16:
        case kEmrPolyPolygon:
        case kEmrPolyPolygon16:
            // Inside a path bracket a polygon is part of the path: a marker there would be too.
            if (!inPath) {
                // Written just before the record it speaks of, so that MendEmfSvg meets it ahead
                // of that path. A path begun in alternate mode gets 2 + 1 = 3, a polygon in
                // winding mode 0.
                out += Marker((mode == kAlternate ? kMarkerEvenOdd : 0) |
                              (type == kEmrBeginPath ? kMarkerPath : 0));
                ++records;
            }
            // Set after the test above, so the record that begins the path gets its marker and the
            // polygons inside do not.
            inPath = inPath || type == kEmrBeginPath;
            break;
        case kEmrEndPath:
        case kEmrAbortPath:
            inPath = false;
            break;
        default:
            MendText(record, type);
            if (const TEmfDibField dibs = EmfDibFields(type); !dibs.Fields.empty())
                record = ExpandBitmaps(std::move(record), dibs);
            break;
        }
        out += record;
        ++records;
        if (type == kEmrEof)
            break;
    }
    // Bytes 48 and 52 of the header hold the file's size and its number of records; markers and
    // expanded bitmaps may have changed both.
    if (out.size() >= 56) {
        Put32(out, 48, static_cast<std::uint32_t>(out.size()));
        Put32(out, 52, records);
    }
    return out;
}

// Goes through the SVG once and writes it again as runs, each a whole document with at most one
// clip. Markers and clips are taken out: a marker's code corrects the path after it, and a clip
// becomes figures for the caller to clip by. A result of Foreign or Outside may leave runs cut
// before that point.
TSvgMend MendEmfSvg(std::string_view svg, std::vector<TSvgRun>& runs) {
    static const std::array<QLatin1String, 14> kElements = {
        QLatin1String("svg"),      QLatin1String("g"),       QLatin1String("path"),
        QLatin1String("text"),     QLatin1String("tspan"),   QLatin1String("defs"),
        QLatin1String("clipPath"), QLatin1String("image"),   QLatin1String("pattern"),
        QLatin1String("use"),      QLatin1String("rect"),    QLatin1String("ellipse"),
        QLatin1String("polygon"),  QLatin1String("polyline")};
    const QString svgNs = QStringLiteral("http://www.w3.org/2000/svg");
    const QString xlinkNs = QStringLiteral("http://www.w3.org/1999/xlink");
    QXmlStreamReader xml(QByteArray::fromRawData(svg.data(), static_cast<qsizetype>(svg.size())));
    runs.clear();
    // The groups open around the current element, each with its start tag and the transform it
    // makes, to open them again in the next run.
    struct TOpen {
        QString Name;
        std::string Tag;
        TAffine Transform;
    };
    std::vector<TOpen> open;
    std::string root;        // the root's start tag
    std::string definitions; // every definition so far but clips: each run starts with them
    std::string body;        // the current run after the root
    std::map<QString, std::vector<std::vector<TSvgPoint>>> clips;
    bool drawn = false; // whether the current run draws anything
    QString runKey;     // the current run's clip and the transform it is under
    std::vector<std::vector<TSvgPoint>> runClip;
    bool runClipped = false;
    // Definitions are written again at the start of every run: past this much copied, the runs
    // stop being cut and the clips of what follows are left out.
    constexpr std::size_t kMaxCopied = 32u << 20;
    std::size_t copied = 0;
    std::size_t defsBody = 0, defsDefinitions = 0; // where the open definitions started
    int depth = 0;
    int skipping = 0; // the depth of an element being left out (a marker, a clip), or 0
    int defining = 0; // the depth of the definitions being written, or 0
    QString clipId;   // the clip being read
    bool inText = false;
    // What the last marker said, held until the next path takes it.
    struct {
        bool Active = false;
        int Code = 0;
        QString Clip;
    } pending;
    // Output inside definitions goes to both texts, so that later runs can start with it.
    const auto write = [&](const std::string& text) {
        body += text;
        if (defining)
            definitions += text;
    };
    const auto finishRun = [&] {
        // A run that drew nothing, such as the empty one before a clip on the first element, is
        // dropped; its definitions live on.
        if (drawn) {
            std::string closing;
            // Groups still open are closed innermost first; they stay in the list and are opened
            // again below.
            for (auto it = open.rbegin(); it != open.rend(); ++it)
                closing += "</" + it->Name.toStdString() + ">";
            runs.push_back({root + body + closing + "</svg>", runClipped, runClip});
        }
        body = definitions;
        copied += definitions.size();
        for (const TOpen& o : open)
            body += o.Tag;
        drawn = false;
    };
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = xml.name();
            if (skipping) {
                if (!clipId.isEmpty() && name == u"path") {
                    clips[clipId] = SvgFigures(xml.attributes().value(QLatin1String("d")));
                }
                continue;
            }
            if (xml.namespaceUri() != svgNs ||
                std::none_of(kElements.begin(), kElements.end(),
                             [&](QLatin1String e) { return name == e; }) ||
                (name == u"svg") != (depth == 1))
                return TSvgMend::Foreign;
            std::vector<std::pair<QString, QString>> attributes;
            for (const QXmlStreamAttribute& a : xml.attributes()) {
                const QStringView ns = a.namespaceUri();
                if (!ns.isEmpty() && ns != xlinkNs)
                    return TSvgMend::Foreign;
                // A link may lead to a place in the document or, on an image, to embedded pixels;
                // in other attributes each url( must stay inside.
                if (a.name() == u"href"
                        ? !(a.value().startsWith(u'#') || (name == u"image" && SvgRasterImage(a.value())))
                        : !SvgReferencesInside(a.value()))
                    return TSvgMend::Outside;
                // The prefix is written out whatever the input called it, because the root written
                // below declares this one.
                attributes.emplace_back(ns.isEmpty() ? a.name().toString()
                                                     : QStringLiteral("xlink:") + a.name().toString(),
                                        a.value().toString());
            }
            const auto value = [&](QLatin1String key) {
                for (const auto& [k, v] : attributes)
                    if (k == key)
                        return v;
                return QString();
            };
            if (name == u"clipPath") {
                // Clips are the painter's: the renderer draws none.
                clipId = value(QLatin1String("id"));
                // Everything down to the matching end tag is left out; meanwhile clipId tells that
                // paths met there belong to the clip.
                skipping = depth;
                continue;
            }
            if (name == u"path") {
                if (const int code = MarkerCode(value(QLatin1String("d"))); code >= 0) {
                    pending = {true, code, value(QLatin1String("clip-path"))};
                    skipping = depth;
                    continue;
                }
                if (pending.Active) {
                    pending.Active = false;
                    for (auto& [k, v] : attributes)
                        if (k == u"d" && (pending.Code & kMarkerPath)) {
                            // The library closes every path it ends; a figure closes only where
                            // the metafile says.
                            v = v.trimmed();
                            if (v.endsWith(u'Z'))
                                v.chop(1);
                        }
                    // Without the attribute SVG fills by nonzero, which is the metafile's winding
                    // mode.
                    if (pending.Code & kMarkerEvenOdd)
                        attributes.emplace_back(QStringLiteral("fill-rule"), QStringLiteral("evenodd"));
                    // Added to the list, so the run's key below sees it as the path's own clip.
                    if (!pending.Clip.isEmpty() && value(QLatin1String("clip-path")).isEmpty())
                        attributes.emplace_back(QStringLiteral("clip-path"), pending.Clip);
                }
            }
            if (depth == 1) {
                root =
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
                for (const auto& [k, v] : attributes)
                    if (!k.startsWith(QLatin1String("xmlns")))
                        root += " " + k.toStdString() + "=\"" + Escaped(v) + "\"";
                root += ">";
                continue;
            }
            const bool container = name == u"g";
            const bool definition = defining || name == u"defs";
            // Parts of a text stay in its run, and a group only adds its transform to what comes
            // inside.
            if (!container && !definition && !inText) {
                // A drawing element: a new run where its clip or the transform under it changes.
                const TAffine transform = open.empty() ? TAffine() : open.back().Transform;
                const QString clip = value(QLatin1String("clip-path"));
                QString key = clip;
                // The same clip under another transform is another area. Elements without a clip
                // have an empty key, so a change of transform alone does not cut their run.
                if (!clip.isEmpty())
                    for (double m :
                         {transform.A, transform.B, transform.C, transform.D, transform.E, transform.F})
                        key += u' ' + QString::number(m);
                if (key != runKey && copied <= kMaxCopied) {
                    // The old run goes out before the new clip is set, since finishRun stores the
                    // clip with it.
                    finishRun();
                    runKey = key;
                    // "url(#c1)" has 8 characters: 2 of them from index 5 on give "c1".
                    const QString id = clip.mid(5, clip.size() - 6); // url(#id)
                    const auto found = clip.startsWith(QLatin1String("url(#")) ? clips.find(id) : clips.end();
                    runClipped = found != clips.end();
                    runClip.clear();
                    if (runClipped)
                        for (const std::vector<TSvgPoint>& figure : found->second) {
                            // The open groups' transforms are worked in, so the figures are in the
                            // root's coordinates.
                            runClip.emplace_back();
                            for (TSvgPoint p : figure)
                                runClip.back().push_back(transform.Map(p));
                        }
                }
                drawn = true;
            }
            std::string tag = "<" + name.toString().toStdString();
            for (const auto& [k, v] : attributes)
                if (k != u"clip-path")
                    tag += " " + k.toStdString() + "=\"" + Escaped(v) + "\"";
            tag += ">";
            if (name == u"defs" && !defining) {
                defsBody = body.size();
                defsDefinitions = definitions.size();
                defining = depth;
            }
            write(tag);
            if (container) {
                const TAffine parent = open.empty() ? TAffine() : open.back().Transform;
                open.push_back(
                    {name.toString(), tag, parent.After(SvgTransform(value(QLatin1String("transform"))))});
            }
            inText = inText || name == u"text";
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = xml.name();
            if (skipping == depth) {
                skipping = 0;
                clipId.clear();
            } else if (!skipping && depth > 1) {
                // The root's end tag is not written here, as finishRun adds it to each run.
                write("</" + name.toString().toStdString() + ">");
                if (defining == depth) {
                    // Definitions of clips alone leave nothing behind.
                    if (definitions.size() == defsDefinitions + std::string_view("<defs></defs>").size()) {
                        // No run is cut inside definitions, so both lengths still point at the
                        // start of these.
                        body.resize(defsBody);
                        definitions.resize(defsDefinitions);
                    }
                    defining = 0;
                }
                if (name == u"g" && !open.empty())
                    open.pop_back();
                if (name == u"text")
                    inText = false;
            }
            // Counted down last: the tests above compare with the depth of the start tag.
            --depth;
        } else if (token == QXmlStreamReader::Characters && inText && !skipping) {
            // The reader has resolved the entities, so they are escaped again; blanks between
            // elements outside a text are dropped.
            write(Escaped(xml.text()));
        }
    }
    if (root.empty())
        return TSvgMend::Foreign;
    // What follows a place the XML breaks off is left out; what came before is closed.
    finishRun();
    return TSvgMend::Drawn;
}

} // namespace fenrik
