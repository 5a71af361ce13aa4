// Enhanced metafiles as their makers draw them: real files from the vector editor and the office
// suite (tests/designer/metafiles/emf, each beside the vector editor's own rendering of it), the
// same files made hostile, and the two passes around the SVG library on their own.

#include "designer/DibRle.h"
#include "designer/EmfPasses.h"
#include "designer/Metafiles.h"

#include "EmfFixtures.h"
#include "MetafileFixtures.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QRectF>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Reads enhanced metafiles into pixels and judges the outcome by comparing it with a reference
// picture, by counting coloured or inked pixels, or by the text of the refusal. Refusal turns both
// outcomes into a string, so drawn and refused files are checked with the same comparison. The SVG
// pass and the run-length expansion are also called directly, on short inputs whose results can be
// worked out by hand. Tests that read a whole picture first make sure that a GUI application
// exists.
std::string Fixture(const char* name) {
    return EmfFixture(FENRIK_TEST_DATA "/metafiles/emf", name);
}

// The reference has the metafile's full name plus .png, as in ink-small-holes.emf.png. A file that
// cannot be read gives a null image, which stays null through the conversion and is caught by the
// caller.
QImage Reference(const char* name) {
    return QImage(QStringLiteral(FENRIK_TEST_DATA "/metafiles/emf/") + QString::fromLatin1(name) +
                  QStringLiteral(".png"))
        .convertToFormat(QImage::Format_RGB32);
}

// Root mean square of the channel differences (0..1) over the area both pictures cover: the
// reference rounds its size its own way, a pixel more or less.
double Rmse(const TPixelImage& image, const QImage& reference) {
    double sum = 0;
    long count = 0;
    for (int y = 0; y < std::min(image.Height, reference.height()); ++y)
        for (int x = 0; x < std::min(image.Width, reference.width()); ++x) {
            const std::uint32_t a = image.At(x, y), b = reference.pixel(x, y);
            for (int shift : {16, 8, 0}) {
                // The channels are made signed before subtracting, since an unsigned difference
                // would wrap round when the reference is the brighter one.
                const double d =
                    (static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) / 255.0;
                sum += d * d;
                ++count;
            }
        }
    // The count is of channels, three a pixel. Without a common area the result is 1.0, the worst
    // there is, so an empty picture cannot pass as a perfect one.
    return count ? std::sqrt(sum / static_cast<double>(count)) : 1.0;
}

// Compares red, green and blue and leaves alpha out. Each channel may differ by up to 40: 0xFF
// against 0xD7 is still near, against 0xD6 it is not.
bool Near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {16, 8, 0})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 40)
            return false;
    return true;
}

// Returns the message of a user error, or the fixed words "not refused" when the call comes back.
// Other exceptions pass through and fail the test, so a crash-like error does not count as a
// refusal.
std::string Refusal(const std::function<void()>& read) {
    try {
        read();
    } catch (const ETarvelUserError& e) {
        return e.what();
    }
    return "not refused";
}

// Counts the pixels that are not near white from row top up to, but without, row bottom. The
// caller keeps the rows within the picture.
int InkedPixels(const TPixelImage& image, int top, int bottom) {
    int inked = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.Width; ++x)
            inked += !Near(image.At(x, y), 0xFFFFFFFFu);
    return inked;
}

} // namespace

// Each file fails without what it names: refused or drawn unlike its maker's drawing.
TEST(MetafilesEmf, RealFilesAreDrawnAsTheirMakerDrawsThem) {
    NeedGuiApplication();
    const struct {
        const char* file;
        const char* what;
        double rmse;
        std::vector<std::pair<int, int>> probes; // where the colour is the reference's
    } cases[] = {
        {"ink-small-holes.emf",
         "even-odd holes stay open",
         0.05,
         {{100, 100}, {40, 100}, {100, 40}, {70, 70}}},
        {"ink-small-clip.emf", "a clip path", 0.06, {{10, 10}, {210, 150}, {110, 40}, {80, 110}, {60, 40}}},
        {"ink-small-strokes.emf",
         "open figures stay open",
         0.15,
         {{130, 135}, {120, 70}, {180, 125}, {20, 8}}},
        {"lo-small-text.emf", "text with markup characters and \"]]>\"", 0.15, {{20, 14}}},
        {"lo-clear-bitmap.emf", "a transparent bitmap, its mask RLE8", 0.15, {{45, 30}, {65, 30}, {5, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.what);
        const std::string data = Fixture(c.file);
        const QImage reference = Reference(c.file);
        // These two checks stop the test at a missing file, before its absence can look like a
        // fault in the drawing.
        ASSERT_FALSE(data.empty());
        ASSERT_FALSE(reference.isNull());
        TPixelImage image;
        ASSERT_EQ(Refusal([&] { image = ReadMetafilePicture(data); }), "not refused");
        // The pixel of leeway matches Rmse, which compares only the common area and would not
        // notice a wrong size by itself.
        EXPECT_LE(std::abs(image.Width - reference.width()), 1);
        EXPECT_LE(std::abs(image.Height - reference.height()), 1);
        EXPECT_LE(Rmse(image, reference), c.rmse);
        // The mean hides small faults: if one pixel in a hundred is black instead of white, it is
        // sqrt(0.01) = 0.1, still below a limit of 0.15. The probes look at chosen places, which
        // must lie inside both pictures.
        for (auto [x, y] : c.probes)
            EXPECT_TRUE(Near(image.At(x, y), reference.pixel(x, y)))
                << "at " << x << "," << y << ": " << std::hex << image.At(x, y) << " against "
                << reference.pixel(x, y);
    }
}

// Text and face names reach the SVG as text, never as markup; what SVG remains refers to nothing
// outside it. The injected image would draw a file of solid red over the whole picture.
TEST(MetafilesEmf, NothingInAFileBecomesMarkup) {
    NeedGuiApplication();
    QTemporaryDir dir;
    const QString red = dir.filePath(QStringLiteral("red.png"));
    QImage solid(8, 8, QImage::Format_RGB32);
    solid.fill(Qt::red);
    ASSERT_TRUE(solid.save(red));
    // The inner document refers to the red file. It travels as base64 inside a data reference, so
    // a check that reads only the outer SVG's file names would not see the path.
    const std::string inner =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"10\" height=\"10\"><image width=\"10\" height=\"10\" xlink:href=\"file://" +
        red.toStdString() + "\"/></svg>";
    // The text closes the CDATA section and the text element, adds the image, then opens both
    // again. Pasted in unescaped, it would leave the document well formed and the image in force.
    const std::string injected = "]]></text><image x=\"0\" y=\"0\" width=\"9999\" height=\"9999\" "
                                 "xlink:href=\"data:image/svg+xml;base64," +
                                 QByteArray::fromStdString(inner).toBase64().toStdString() +
                                 "\"/><text><![CDATA[x";
    const std::string text = Fixture("lo-small-text.emf");
    // Record type 84 is EXTTEXTOUTW, which carries the string to be drawn.
    const auto textRecord = [&](const std::u16string& t) {
        return WithRecordChanged(text, 84, [&](std::string r) { return WithText(std::move(r), t); });
    };
    const auto faceName = [&](const std::u16string& name) {
        return WithRecordChanged(text, 82, [&](std::string r) {
            // The face name is 32 UTF-16 units at byte 40: 8 bytes of record header, 4 of font
            // handle and 28 of LOGFONT fields come before it. All 64 bytes are cleared first, so
            // nothing of a longer old name remains behind the new one. The replacement then
            // overwrites as many bytes as it brings, which keeps the record's size; the name has
            // to fit the field.
            for (std::size_t i = 0; i < 32; ++i)
                r[40 + i * 2] = r[41 + i * 2] = '\0';
            const std::string bytes = Utf16(name);
            return r.replace(40, bytes.size(), bytes);
        });
    };
    // The injected string is plain ASCII, the file path being inside the base64, so widening it
    // character by character gives correct UTF-16. The last case holds characters that XML does
    // not allow even when escaped.
    const struct {
        const char* what;
        std::string data;
    } cases[] = {
        {"an image in the text", textRecord(std::u16string(injected.begin(), injected.end()))},
        {"an attribute in the face name", faceName(u"Sans\" x=\"1")},
        {"control characters and half a surrogate pair", textRecord(u"a\x01\x1f]]>\xD800 b")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TPixelImage image;
        ASSERT_EQ(Refusal([&] { image = ReadMetafilePicture(c.data); }), "not refused");
        // Counts only opaque pure red, the colour of the file. An empty picture would pass this
        // check too, which is why ink is looked for in each band below.
        int redPixels = 0;
        for (std::uint32_t p : image.Pixels)
            redPixels += p == 0xFFFF0000u;
        EXPECT_EQ(redPixels, 0);
        // Every line of text is still drawn, the changed one too.
        for (auto [top, bottom] : {std::pair{5, 28}, std::pair{35, 58}, std::pair{65, 88}})
            EXPECT_GT(InkedPixels(image, top, bottom), 0) << top;
    }
}

TEST(MetafilesEmf, SvgIsCheckedWhole) {
    const std::string head =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">";
    // Outside is the verdict for references that leave the document, with or without the xlink
    // prefix and also through url() with blanks and quotes. An inline PNG passes, but an inline
    // SVG does not, as it could hold references of its own. Foreign is the verdict for elements
    // that do not belong in the drawing, among them a second svg inside the first.
    const struct {
        const char* what;
        std::string body;
        TSvgMend verdict;
    } cases[] = {
        {"shapes, a clip and an inline PNG",
         "<defs><clipPath id=\"c\"><path d=\"M 0,0 L 1,1 Z\"/></clipPath></defs><path d=\"M 0,0 L 5,5 Z\" "
         "clip-path=\"url(#c)\"/><image xlink:href=\"data:image/png;base64,AAAA\"/><use xlink:href=\"#c\"/>",
         TSvgMend::Drawn},
        {"an SVG image", "<image xlink:href=\"data:image/svg+xml;base64,AAAA\"/>", TSvgMend::Outside},
        {"a file", "<image xlink:href=\"file:///etc/passwd\"/>", TSvgMend::Outside},
        {"a file by a relative name", "<image href=\"red.png\"/>", TSvgMend::Outside},
        {"a fill from another document", "<path d=\"M 0,0 Z\" fill=\"url( 'other.svg#p')\"/>",
         TSvgMend::Outside},
        {"a use of another document", "<use xlink:href=\"other.svg#p\"/>", TSvgMend::Outside},
        {"a nested document", "<g><svg/></g>", TSvgMend::Foreign},
        {"a script", "<script>x</script>", TSvgMend::Foreign},
        {"an element of another namespace", "<x:a xmlns:x=\"urn:x\"/>", TSvgMend::Foreign},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TSvgRun> runs;
        EXPECT_EQ(MendEmfSvg(head + c.body + "</svg>", runs), c.verdict);
    }
    std::vector<TSvgRun> runs;
    EXPECT_EQ(MendEmfSvg("<html/>", runs), TSvgMend::Foreign);
    // A document that breaks off is kept up to there, well formed.
    ASSERT_EQ(MendEmfSvg(head + "<g><path d=\"M 0,0 L 1,1 Z\"/><path d=", runs), TSvgMend::Drawn);
    ASSERT_EQ(runs.size(), 1u);
    // The input ends in the middle of a path, so the closing tags of the group and the root have
    // to come from the pass itself.
    EXPECT_TRUE(runs[0].Svg.ends_with("</g></svg>")) << runs[0].Svg;
}

// The renderer draws no clip path: the drawing is cut where its clip changes, each run with the
// clip in the root's coordinates, under the transforms of the groups around it.
TEST(MetafilesEmf, ClipsCutTheDrawingIntoRuns) {
    // The clip is defined inside the translated group but used in both groups, so the test can
    // tell the transform at the place of use from the one at the definition.
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"><g transform=\"translate(10, "
        "0)\">"
        "<path d=\"M 0,0 L 50,50 Z\" fill=\"#FF0000\"/>"
        "<defs><clipPath id=\"clip-7\"><path d=\"M 0,0 L 20,0 L 20,20 Z\"/></clipPath></defs>"
        "<path clip-path=\"url(#clip-7)\" d=\"M 1,1 L 2,2 Z\"/><path clip-path=\"url(#clip-7)\" d=\"M 3,3 L "
        "4,4 Z\"/>"
        "</g><g transform=\"matrix(2 0 0 2 0 0)\"><path clip-path=\"url(#clip-7)\" d=\"M 5,5 L 6,6 Z\"/>"
        "<path d=\"M 7,7 L 8,8 Z\"/></g></svg>";
    std::vector<TSvgRun> runs;
    ASSERT_EQ(MendEmfSvg(svg, runs), TSvgMend::Drawn);
    // The five drawn paths make four runs: one unclipped, the two neighbours that share a clip,
    // one with the same clip under another transform, and one unclipped again.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_FALSE(runs[0].Clipped);
    EXPECT_NE(runs[0].Svg.find("M 0,0 L 50,50 Z"), std::string::npos);
    // Each point becomes a tiny rectangle because uniting QRectFs ignores a null one, and a bare
    // point would be lost. toAlignedRect then rounds outwards, which adds one to the width and
    // height.
    const auto bounds = [](const TSvgRun& run) {
        QRectF box;
        for (const auto& figure : run.Clip)
            for (TSvgPoint p : figure)
                box |= QRectF(p.X, p.Y, 0.001, 0.001);
        return box.toAlignedRect();
    };
    ASSERT_TRUE(runs[1].Clipped);
    // The clip spans 0 to 20 both ways; moved by 10 it covers x from 10 to 30 and y from 0 to 20.
    // The added 0.001 rounds the far edges up to 31 and 21, hence 21 by 21.
    EXPECT_EQ(bounds(runs[1]), QRect(10, 0, 21, 21));
    EXPECT_NE(runs[1].Svg.find("M 3,3"), std::string::npos) << "one run for both";
    EXPECT_EQ(runs[1].Svg.find("clip-path"), std::string::npos);
    EXPECT_EQ(runs[1].Svg.find("M 0,0 L 50,50"), std::string::npos) << "only its own drawing";
    ASSERT_TRUE(runs[2].Clipped);
    // Here the points are doubled to 40 and not moved by 10: the transform comes from the group
    // that uses the clip.
    EXPECT_EQ(bounds(runs[2]), QRect(0, 0, 41, 41));
    // The run keeps the group around its path, so the path itself is still drawn at double size.
    EXPECT_NE(runs[2].Svg.find("<g transform=\"matrix(2 0 0 2 0 0)\">"), std::string::npos);
    EXPECT_FALSE(runs[3].Clipped);
}

TEST(MetafilesEmf, RunLengthBitmapsAreExpanded) {
    // The strings are given with their lengths because they contain zero bytes. Expected rows are
    // padded to four bytes. In the first case 03 07 writes three sevens, 00 00 ends the row, 02 09
    // writes two nines and 00 01 ends the bitmap. In the delta case 00 02 01 01 moves one right
    // and one down, so the 5 lands in the second row's second pixel. In the case that breaks off,
    // an absolute run announces five pixels but has one byte, and nothing of it is written.
    const struct {
        const char* what;
        std::string data;
        int width, height;
        std::uint32_t compression;
        std::string rows;
    } cases[] = {
        {"RLE8 runs and an end of line", std::string("\x03\x07\x00\x00\x02\x09\x00\x01", 8), 3, 2, kDibRle8,
         std::string("\x07\x07\x07\0\x09\x09\0\0", 8)},
        {"RLE8 absolute, padded to a word", std::string("\x00\x03\x01\x02\x03\x00\x00\x01", 8), 4, 1,
         kDibRle8, std::string("\x01\x02\x03\0", 4)},
        {"RLE8 delta skips, left at index 0", std::string("\x00\x02\x01\x01\x01\x05", 6), 2, 2, kDibRle8,
         std::string("\0\0\0\0\0\x05\0\0", 8)},
        {"RLE8 runs cut at the row's end until an end of line",
         std::string("\xff\x04\x01\x06\x00\x00\x01\x07", 8), 2, 2, kDibRle8,
         std::string("\x04\x04\0\0\x07\0\0\0", 8)},
        {"RLE8 data that break off", std::string("\x02\x05\x00\x05\x01", 5), 4, 1, kDibRle8,
         std::string("\x05\x05\0\0", 4)},
        {"RLE8 rows beyond the bitmap", std::string("\x01\x01\x00\x00\x01\x02\x00\x00\x01\x03", 10), 1, 2,
         kDibRle8, std::string("\x01\0\0\0\x02\0\0\0", 8)},
        {"RLE4 runs alternate the two indices", std::string("\x05\x12\x00\x01", 4), 5, 1, kDibRle4,
         std::string("\x12\x12\x10\0", 4)},
        {"RLE4 absolute", std::string("\x00\x03\xab\xc0\x00\x01", 6), 3, 1, kDibRle4,
         std::string("\xab\xc0\0\0", 4)},
        {"a delta far beyond the bitmap", std::string("\x00\x02\xff\xff\x01\x01", 6), 2, 1, kDibRle8,
         std::string("\0\0\0\0", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string rows = ExpandRleDib(c.data, c.width, c.height, c.compression);
        // The size depends on the dimensions alone, however short or long the data are: a row of 5
        // pixels at 4 bits takes 3 bytes and is padded to 4.
        EXPECT_EQ(rows.size(),
                  static_cast<std::size_t>(DibStride(c.width, c.compression == kDibRle8 ? 8 : 4) * c.height));
        // Compared as hex so that a failure prints the zero bytes readably.
        EXPECT_EQ(QByteArray::fromStdString(rows).toHex().toStdString(),
                  QByteArray::fromStdString(c.rows).toHex().toStdString());
    }
}

// Each is refused before the library sees it, naming the limit it meets, or drawn within them.
TEST(MetafilesEmf, HostileFilesAreRefusedNamingTheLimit) {
    NeedGuiApplication();
    const std::vector<THostileFile> files = HostileEmfFiles(FENRIK_TEST_DATA "/metafiles/emf");
    // An empty list would skip the loop and pass without testing anything.
    ASSERT_FALSE(files.empty());
    for (const THostileFile& f : files) {
        SCOPED_TRACE(f.what);
        // The message is compared whole, so a file refused for another reason than the expected
        // one fails as well.
        EXPECT_EQ(Refusal([&] { ReadMetafilePicture(f.data); }), f.error);
    }
}

// The fuzz target of the picture starts from the hostile files; FENRIK_WRITE_SEEDS=1 writes them.
TEST(MetafilesEmf, HostileFilesSeedTheFuzzTarget) {
    const QString corpus = QStringLiteral(FENRIK_TEST_DATA "/../fuzz/corpus/emf_picture/");
    // An unset variable reads as 0, so an ordinary run compares and leaves the corpus alone.
    const bool write = qEnvironmentVariableIntValue("FENRIK_WRITE_SEEDS") == 1;
    for (const THostileFile& f : HostileEmfFiles(FENRIK_TEST_DATA "/metafiles/emf")) {
        // Entries without a file name are not seeds.
        if (!f.file)
            continue;
        QFile file(corpus + QString::fromLatin1(f.file));
        if (write) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(f.data.data(), static_cast<qint64>(f.data.size()));
            // A writing run compares nothing; a later run without the variable does.
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.file;
        // The seeds must equal the generated files byte for byte, so after a change to the hostile
        // files the corpus has to be written anew.
        EXPECT_EQ(file.readAll().toStdString(), f.data)
            << f.file << " differs (FENRIK_WRITE_SEEDS=1 writes it)";
    }
}
