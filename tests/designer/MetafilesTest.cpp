// Metafile pictures: both formats drawn at their own size with their palette, damaged files refused
// before a library reads them, and the fuzz targets seeded with the files these tests make.

#include "designer/Metafiles.h"

#include "MetafileFixtures.h"
#include "designer/Pictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <functional>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// White with a red box in the middle, as both formats draw it.
TMetafileSpec Boxes(int width, int height) {
    return {
        width, height, {{0, 0, width, height, 0xFFFFFF}, {8, 4, width - 8, height - 4, 0xFF0000}}, {}, {}};
}

std::string Wmf(const TMetafileSpec& spec) {
    return WmfData(spec);
}
std::string Emf(const TMetafileSpec& spec) {
    return EmfData(spec);
}

struct TFormat {
    const char* name;
    std::function<std::string(const TMetafileSpec&)> make;
    const TMetafileDecoder& decoder;
};

std::vector<TFormat> Formats() {
    return {{"WMF", Wmf, WmfDecoder()}, {"EMF", Emf, EmfDecoder()}};
}

std::string Refusal(const std::function<void()>& read) {
    try {
        read();
    } catch (const ETarvelUserError& e) {
        return e.what();
    }
    return "not refused";
}

std::string Set32(std::string data, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        data[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return data;
}
std::string Set16(std::string data, std::size_t at, std::uint32_t v) {
    const char bytes[] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
    return data.replace(at, 2, bytes, 2);
}

// The Windows metafile with one more record, of zeros after its function, before its end record;
// the header's sizes follow.
std::string WithRecord(const std::string& wmf, std::uint32_t function, std::size_t paramBytes) {
    const std::string record =
        Set16(Set32(std::string(6 + paramBytes, '\0'), 0, static_cast<std::uint32_t>(3 + paramBytes / 2)), 4,
              function);
    const std::string out = wmf.substr(0, wmf.size() - 6) + record + wmf.substr(wmf.size() - 6);
    const auto words = static_cast<std::uint32_t>((out.size() - 22) / 2);
    return Set32(Set32(out, 22 + 6, words), 22 + 12, words);
}

// The placeable header's checksum after a change to it.
std::string Resummed(std::string wmf) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        sum ^= static_cast<unsigned char>(wmf[i]) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(wmf[i + 1])) << 8;
    return Set16(std::move(wmf), 20, sum);
}

} // namespace

TEST(Metafiles, EachFormatIsDrawnAtItsOwnSizeInItsColours) {
    NeedGuiApplication();
    for (const TFormat& f : Formats()) {
        SCOPED_TRACE(f.name);
        const std::string data = f.make(Boxes(48, 24));
        ASSERT_TRUE(f.decoder.Recognises(data));
        const TPixelImage image = ReadMetafilePicture(data);
        ASSERT_EQ(image.Width, 48);
        ASSERT_EQ(image.Height, 24);
        EXPECT_FALSE(image.Indexed());
        EXPECT_EQ(image.At(24, 12), 0xFFFF0000u) << std::hex << image.At(24, 12);
        EXPECT_EQ(image.At(10, 6), 0xFFFF0000u);
        EXPECT_EQ(image.At(2, 2), 0xFFFFFFFFu);
        EXPECT_EQ(image.At(45, 21), 0xFFFFFFFFu);
    }
    // Logical units of a twentieth of a point: 720 by 360 of them are 48 by 24 pixels.
    TMetafileSpec twips{720, 360, {{0, 0, 720, 360, 0x0000FF}}, {}, {}};
    const TPixelImage blue = ReadMetafilePicture(WmfData(twips, 1440));
    EXPECT_EQ(blue.Width, 48);
    EXPECT_EQ(blue.Height, 24);
    EXPECT_EQ(blue.At(24, 12), 0xFF0000FFu);
}

TEST(Metafiles, APaletteMakesAnIndexedBitmapInItsColours) {
    NeedGuiApplication();
    for (const TFormat& f : Formats()) {
        SCOPED_TRACE(f.name);
        TMetafileSpec spec = Boxes(40, 20);
        spec.Palette = {0xFFFFFF, 0xF00000, 0x0000F0};
        const TPixelImage image = ReadMetafilePicture(f.make(spec));
        ASSERT_TRUE(image.Indexed());
        EXPECT_EQ(image.Palette, (std::vector<std::uint32_t>{0xFFFFFFFFu, 0xFFF00000u, 0xFF0000F0u}));
        // The red box takes the nearest colour of the palette.
        EXPECT_EQ(image.Indices[12 * 40 + 20], 1);
        EXPECT_EQ(image.At(20, 12), 0xFFF00000u);
        EXPECT_EQ(image.Indices[1 * 40 + 1], 0);
        // Written with its colour table and read back alike.
        const TPixelImage back = ReadBitmapFile(WriteBitmapFile(image));
        ASSERT_GE(back.Palette.size(), 3u);
        EXPECT_TRUE(std::equal(image.Palette.begin(), image.Palette.end(), back.Palette.begin()));
        EXPECT_EQ(back.Indices, image.Indices);
        EXPECT_EQ(back.Pixels, image.Pixels);
    }
}

TEST(Metafiles, TextIsDrawn) {
    NeedGuiApplication();
    for (const TFormat& f : Formats()) {
        SCOPED_TRACE(f.name);
        TMetafileSpec spec{64, 32, {{0, 0, 64, 32, 0xFFFFFF}}, {}, "MMMM"};
        const TPixelImage image = ReadMetafilePicture(f.make(spec));
        int dark = 0;
        for (std::uint32_t p : image.Pixels)
            dark += (p & 0xFF) < 128;
        EXPECT_GT(dark, 0) << "no text drawn";
    }
}

TEST(Metafiles, DamagedFilesAreRefusedBeforeTheyAreDrawn) {
    NeedGuiApplication();
    const std::string wmf = WmfData(Boxes(48, 24));
    const std::string emf = EmfData(Boxes(48, 24));
    const std::size_t records = 22 + 18; // the first record of the Windows metafile
    const struct {
        const char* what;
        std::string data;
        const char* error;
    } cases[] = {
        {"neither format", "GIF89a",
         "The metafile picture cannot be read: it is neither a placeable Windows "
         "metafile nor an enhanced metafile"},
        {"a Windows metafile without its placeable header", wmf.substr(22),
         "The metafile picture cannot be read: it is neither a placeable Windows metafile nor an enhanced "
         "metafile"},
        {"a wrong checksum", Set16(wmf, 20, 0x1234), "The WMF picture cannot be read: its header is damaged"},
        {"a size beyond the data", Set32(wmf, 22 + 6, 0x10000),
         "The WMF picture cannot be read: its header is damaged"},
        // libwmf would allocate its record buffer by this field.
        {"a largest record beyond the file", Set32(wmf, 22 + 12, 0x6D6F6354),
         "The WMF picture cannot be read: its header is damaged"},
        {"a record beyond the file", Set32(wmf, records, 0x8000),
         "The WMF picture cannot be read: a record is damaged"},
        {"a record of no size", Set32(wmf, records, 0),
         "The WMF picture cannot be read: a record is damaged"},
        {"no end record", wmf.substr(0, wmf.size() - 6),
         "The WMF picture cannot be read: its header is damaged"},
        {"no end record within its size",
         Set32(wmf.substr(0, wmf.size() - 6), 22 + 6, static_cast<std::uint32_t>((wmf.size() - 6 - 22) / 2)),
         "The WMF picture cannot be read: it has no end record"},
        // The library plays on past it, into records never checked.
        {"an end record longer than three words", WithRecord(wmf, 0x0000, 2),
         "The WMF picture cannot be read: a record is damaged"},
        // The library reads their bitmaps from whatever an earlier record left behind.
        {"a stretched bitmap record with no room for its bitmap", WithRecord(wmf, 0x0B41, 20),
         "The WMF picture cannot be read: a record is damaged"},
        {"a bitmap transfer shorter than the form without a bitmap", WithRecord(wmf, 0x0940, 16),
         "The WMF picture cannot be read: a record is damaged"},
        {"no width", Resummed(Set16(wmf, 10, 0)), "The WMF picture cannot be read: it has no size"},
        {"too large to draw", Resummed(Set16(Set16(wmf, 10, 30000), 12, 30000)),
         "The picture is too large to be written as a bitmap."},
        {"an enhanced metafile without its signature", Set32(emf, 40, 0x20202020),
         "The metafile picture cannot be read: it is neither a placeable Windows metafile nor an enhanced "
         "metafile"},
        {"its length beyond the data", Set32(emf, 48, static_cast<std::uint32_t>(emf.size() + 4)),
         "The EMF picture cannot be read: its header is damaged"},
        {"a record size not a multiple of four", Set32(emf, 88 + 4, 13),
         "The EMF picture cannot be read: a record is damaged"},
        {"a record beyond the file", Set32(emf, 88 + 4, 0x100000),
         "The EMF picture cannot be read: a record is damaged"},
        {"no end record", Set32(emf, 48, static_cast<std::uint32_t>(emf.size() - 20)),
         "The EMF picture cannot be read: it has no end record"},
        {"a palette outside its record", Set32(Set32(emf, emf.size() - 20 + 8, 4), emf.size() - 20 + 12, 16),
         "The EMF picture cannot be read: a record is damaged"},
        {"no frame", Set32(emf, 32, 0), "The EMF picture cannot be read: it has no size"},
        {"too large to draw", Set32(Set32(emf, 32, 2000000), 36, 2000000),
         "The picture is too large to be written as a bitmap."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Refusal([&] { ReadMetafilePicture(c.data); }), c.error);
    }
}

TEST(Metafiles, SavedAsBitmapsWhereverPicturesAre) {
    NeedGuiApplication();
    for (const TFormat& f : Formats()) {
        SCOPED_TRACE(f.name);
        std::string stream = "before:";
        SaveGraphicAsBitmap("TMetafile", f.make(Boxes(30, 20)), stream);
        ASSERT_TRUE(stream.starts_with("before:BM"));
        const TPixelImage back = ReadBitmapFile(stream.substr(7));
        EXPECT_EQ(back.Width, 30);
        EXPECT_EQ(back.Height, 20);
        EXPECT_EQ(back.At(15, 10), 0xFFFF0000u);
    }
}

// The fuzz targets start from the files these tests make; FENRIK_WRITE_SEEDS=1 writes them anew.
TEST(Metafiles, TheFuzzSeedsAreTheFilesTheTestsMake) {
    TMetafileSpec text{64, 32, {{0, 0, 64, 32, 0xFFFFFF}, {8, 4, 56, 28, 0x00FF00}}, {}, "Seed"};
    TMetafileSpec palette = Boxes(40, 20);
    palette.Palette = {0xFFFFFF, 0xF00000, 0x0000F0};
    const struct {
        const char* target;
        const char* file;
        std::string data;
    } seeds[] = {
        {"wmf_picture", "boxes.wmf", WmfData(Boxes(48, 24))},
        {"wmf_picture", "text.wmf", WmfData(text)},
        {"wmf_picture", "palette.wmf", WmfData(palette)},
        {"emf_picture", "boxes.emf", EmfData(Boxes(48, 24))},
        {"emf_picture", "text.emf", EmfData(text)},
        {"emf_picture", "palette.emf", EmfData(palette)},
    };
    const QDir corpus(QStringLiteral(FENRIK_TEST_DATA "/../fuzz/corpus"));
    const bool write = qEnvironmentVariableIntValue("FENRIK_WRITE_SEEDS") == 1;
    for (const auto& s : seeds) {
        const QString path =
            corpus.filePath(QString::fromLatin1(s.target) + QLatin1Char('/') + QString::fromLatin1(s.file));
        QFile file(path);
        if (write) {
            corpus.mkpath(QString::fromLatin1(s.target));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(s.data.data(), static_cast<qint64>(s.data.size()));
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(file.readAll().toStdString(), s.data)
            << path.toStdString() << " differs from the file the tests make (FENRIK_WRITE_SEEDS=1 writes it)";
    }
}
