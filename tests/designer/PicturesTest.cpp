// Pictures to bitmaps, the bitmap file format and image-list data.

#include "designer/Pictures.h"

#include "MetafileFixtures.h"
#include "PictureFixtures.h"
#include "designer/BitmapFile.h"
#include "designer/ImageListData.h"
#include "designer/LayoutRules.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Takes one channel out of 0xAARRGGBB as a number from 0 to 255, as do the two functions below.
std::uint32_t Red(std::uint32_t p) {
    return (p >> 16) & 0xFF;
}
std::uint32_t Green(std::uint32_t p) {
    return (p >> 8) & 0xFF;
}
std::uint32_t Blue(std::uint32_t p) {
    return p & 0xFF;
}

// Compares channel by channel and ignores alpha, so 0xFF0000 may be compared with an opaque pixel.
// The smaller value is subtracted from the larger because unsigned numbers would wrap around below
// zero.
bool Near(std::uint32_t a, std::uint32_t b, std::uint32_t tolerance = 24) {
    auto d = [](std::uint32_t x, std::uint32_t y) { return x > y ? x - y : y - x; };
    return d(Red(a), Red(b)) <= tolerance && d(Green(a), Green(b)) <= tolerance &&
           d(Blue(a), Blue(b)) <= tolerance;
}

// Good data with some bytes replaced.
std::string Patched(std::string good, std::size_t at, const std::string& bytes) {
    // Replaces as many bytes as it puts in, so the fields behind them keep their offsets.
    good.replace(at, bytes.size(), bytes);
    return good;
}

// The bytes are a std::string because most formats here contain zeros. A literal with zeros needs
// its length given, or it would end at the first one.
struct TDamaged {
    const char* what;
    std::string bytes;
};

// Each case's bytes must be refused by read.
template <typename Read, typename Case> void ExpectRefused(Read read, const Case& cases) {
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        // Only EBitmapError or a class derived from it passes; another exception fails the case.
        EXPECT_THROW(read(t.bytes), EBitmapError);
    }
}

std::string Bitmap(const std::string& graphicClass, const std::string& data) {
    // The stream starts with seven characters of its own, so a writer that cleared or overwrote it
    // would be noticed. They are cut off before the result is returned.
    std::string stream = "before:";
    SaveGraphicAsBitmap(graphicClass, data, stream);
    EXPECT_TRUE(stream.starts_with("before:")) << "the picture is written at the stream's position";
    return stream.substr(7);
}

} // namespace

TEST(Pictures, AJpegBecomesABitmapOfItsOwnSize) {
    // Left half red, right half blue: colours survive the lossy coding closely enough.
    const TPixelImage picture = Picture(24, 10, [](int x, int) { return x < 12 ? 0xFF0000u : 0x0000FFu; });
    const std::string bmp = Bitmap("TJPEGImage", JpegData(picture));
    const TPixelImage read = ReadBitmapFile(bmp);
    EXPECT_EQ(read.Width, 24);
    EXPECT_EQ(read.Height, 10);
    EXPECT_FALSE(read.Indexed());
    // The points tested lie well away from the edge at x = 12, where the coding mixes red and
    // blue.
    EXPECT_TRUE(Near(read.At(2, 5), 0xFF0000)) << std::hex << read.At(2, 5);
    EXPECT_TRUE(Near(read.At(21, 5), 0x0000FF)) << std::hex << read.At(21, 5);

    // A grey JPEG keeps a grey palette.
    const TPixelImage grey = Picture(8, 8, [](int x, int) { return x < 4 ? 0x202020u : 0xE0E0E0u; });
    const TPixelImage readGrey = ReadBitmapFile(Bitmap("TJPEGImage", JpegData(grey, 95, true)));
    ASSERT_TRUE(readGrey.Indexed());
    EXPECT_EQ(readGrey.Palette.size(), 256u);
    // In a grey palette entry i has the value i in its three channels, and 200 is 0xC8.
    EXPECT_EQ(readGrey.Palette[200], 0xFFC8C8C8u);
    EXPECT_TRUE(Near(readGrey.At(1, 1), 0x202020));
}

TEST(Pictures, AGifBecomesABitmapOfItsOwnSizeWithItsPalette) {
    const std::uint32_t palette[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    // The diagonal pattern differs from row to row and from column to column, so swapped or
    // shifted pixels show up. GIF is lossless, so the colours are compared exactly.
    std::vector<std::uint8_t> indices;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            indices.push_back(static_cast<std::uint8_t>((x + y) % 4));
    const TPixelImage read = ReadBitmapFile(Bitmap("TGIFImage", GifData(5, 3, indices, palette)));
    EXPECT_EQ(read.Width, 5);
    EXPECT_EQ(read.Height, 3);
    ASSERT_TRUE(read.Indexed());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(read.At(x, y), 0xFF000000u | palette[(x + y) % 4]) << x << "," << y;
}

TEST(Pictures, BitmapsAndIconsAsTheyAreOtherKindsNothingAndDamageRefused) {
    // These bytes are no valid bitmap. That they come back unchanged shows that bitmap data is
    // passed on without being parsed.
    EXPECT_EQ(Bitmap("TBitmap", "BM-any-bytes"), "BM-any-bytes");
    EXPECT_EQ(Bitmap("TIcon", std::string("\0\0\1\0", 4)), std::string("\0\0\1\0", 4));
    // A class that is no picture writes nothing and does not throw.
    EXPECT_EQ(Bitmap("TButton", "whatever"), "");

    std::string stream;
    // A try block instead of EXPECT_THROW, because the text of the message is checked too.
    // ADD_FAILURE is reached only when nothing was thrown.
    try {
        SaveGraphicAsBitmap("TMetafile", "\xD7\xCD\xC6\x9A", stream);
        ADD_FAILURE() << "a damaged metafile was drawn";
    } catch (const ETarvelUserError& e) {
        EXPECT_STREQ(e.what(), "The WMF picture cannot be read: its header is damaged");
    }
    const std::string jpeg = JpegData(Picture(8, 8, [](int, int) { return 0x808080u; }));
    // Data of the wrong kind, a JPEG cut in half and no data at all must be refused by both
    // readers.
    for (const std::string& bad :
         {std::string("not a jpeg"), jpeg.substr(0, jpeg.size() / 2), std::string()}) {
        EXPECT_THROW(SaveGraphicAsBitmap("TJPEGImage", bad, stream), ETarvelUserError);
        EXPECT_THROW(SaveGraphicAsBitmap("TGIFImage", bad, stream), ETarvelUserError);
    }
    // The failed calls above share this stream. It is still empty, so nothing may be written
    // before a picture has been read successfully.
    EXPECT_TRUE(stream.empty());
}

TEST(BitmapFile, WrittenThenReadAtEachDepth) {
    const TPixelImage colour =
        Picture(5, 3, [](int x, int y) { return static_cast<std::uint32_t>(x * 40 << 16 | y * 80); });
    const TPixelImage back = ReadBitmapFile(WriteBitmapFile(colour));
    EXPECT_EQ(back.Pixels, colour.Pixels);

    // An indexed image holds a pixel twice, as an index in Indices and as a colour in Pixels. The
    // two must agree, or the comparison after reading back fails.
    TPixelImage indexed(9, 2);
    indexed.Palette = {0xFF112233u, 0xFF445566u, 0xFF778899u};
    for (int i = 0; i < 18; ++i) {
        indexed.Indices.push_back(static_cast<std::uint8_t>(i % 3));
        indexed.Pixels[static_cast<std::size_t>(i)] = indexed.Palette[static_cast<std::size_t>(i % 3)];
    }
    const TPixelImage eight = ReadBitmapFile(WriteBitmapFile(indexed));
    EXPECT_EQ(eight.Pixels, indexed.Pixels);
    EXPECT_EQ(eight.Indices, indexed.Indices);

    // With two colours a row of ten pixels takes two bytes, the second only partly used, and the
    // file pads it to four. A width of ten thus tests both the odd bits and the padding.
    TPixelImage mono(10, 3);
    mono.Palette = {0xFF000000u, 0xFFFFFFFFu};
    for (int i = 0; i < 30; ++i) {
        mono.Indices.push_back(static_cast<std::uint8_t>(i % 7 == 0));
        mono.Pixels[static_cast<std::size_t>(i)] = mono.Palette[mono.Indices.back()];
    }
    const std::string monoBytes = WriteBitmapFile(mono);
    // Offset 28 is the bit depth: 14 bytes of file header and then 14 into the information header.
    EXPECT_EQ(monoBytes[28], 1); // one bit a pixel
    EXPECT_EQ(ReadBitmapFile(monoBytes).Indices, mono.Indices);
}

TEST(BitmapFile, DamagedOrUnsupportedDataIsRefused) {
    const std::string good = WriteBitmapFile(Picture(4, 4, [](int, int) { return 0x123456u; }));
    auto with = [&](std::size_t at, const std::string& bytes) { return Patched(good, at, bytes); };
    // The offsets are those of the BMP headers: 10 is where the pixel data starts, 18 the width,
    // 28 the bit depth and 30 the compression. Numbers are stored low byte first, and a patched
    // case changes one field of a file that is otherwise good.
    const TDamaged cases[] = {
        {"empty", ""},
        {"no signature", with(0, "XX")},
        {"cut short", good.substr(0, good.size() - 5)},
        {"header only", good.substr(0, 30)},
        {"compressed", with(30, std::string("\1\0\0\0", 4))},
        {"a depth of 7", with(28, std::string("\7\0", 2))},
        {"no width", with(18, std::string("\0\0\0\0", 4))},
        {"huge", with(18, std::string("\xFF\xFF\0\0", 4)) /* 65535 x 4 needs more data */},
        {"data offset past the end", with(10, std::string("\xFF\xFF\0\0", 4))},
    };
    ExpectRefused([](const std::string& b) { return ReadBitmapFile(b); }, cases);
}

TEST(ImageListData, WrittenThenReadGivesTheSameImagesAndMasks) {
    TImageListData list;
    list.Width = 4;
    list.Height = 3;
    // A strip of two images with a magenta background: the masked list cuts it in two and makes
    // the magenta transparent and black.
    const TPixelImage strip =
        Picture(8, 3, [](int x, int y) { return x == y || x == 7 - y ? 0x00FF00u : 0xFF00FFu; });
    AddBitmapToImageList(list, strip);
    ASSERT_EQ(list.Images.size(), 2u);
    EXPECT_EQ(list.Images[0].At(0, 0), 0xFF00FF00u);
    EXPECT_EQ(list.Images[0].At(1, 0), 0xFF000000u);
    // Masks are stored row by row, with 1 for transparent. Index 1 is pixel (1, 0), which was
    // magenta and is black in the image; index 0 is green and stays visible.
    EXPECT_EQ(list.Masks[0][1], 1);
    EXPECT_EQ(list.Masks[0][0], 0);
    // An icon: its transparent pixels masked.
    TPixelImage icon = Picture(4, 3, [](int x, int) { return x * 0x404040u; });
    // Alpha zero over white: the colour is not black, so transparency has to come from the alpha
    // byte.
    icon.At(3, 2) = 0x00FFFFFFu;
    AddIconToImageList(list, icon);
    // The offset n makes the three images differ, so a mix-up in their order would be found. With
    // the two from the strip and the icon there are six.
    for (int n = 0; n < 3; ++n)
        AddBitmapToImageList(list, Picture(4, 3, [n](int x, int y) { return 0x010203u * (x + y + n); }));
    ASSERT_EQ(list.Images.size(), 6u);

    const std::string data = WriteImageListData(list);
    EXPECT_EQ(data.substr(0, 2), "IL");
    const TImageListData back = ReadImageListData(data);
    EXPECT_EQ(back.Width, 4);
    EXPECT_EQ(back.Height, 3);
    EXPECT_TRUE(back.Masked);
    ASSERT_EQ(back.Images.size(), list.Images.size());
    // Masks are compared as well as pixels, because a masked pixel is black in the image and only
    // its mask tells it from a real black one.
    for (std::size_t i = 0; i < list.Images.size(); ++i) {
        EXPECT_EQ(back.Images[i].Pixels, list.Images[i].Pixels) << i;
        EXPECT_EQ(back.Masks[i], list.Masks[i]) << i;
    }

    // An unmasked list has no mask bitmap and keeps every pixel.
    TImageListData plain;
    // Set before the bitmap is added, since the masking happens while adding. The magenta pixel at
    // (1, 0) therefore stays 0xFFFF00FF here, where the masked list made it black.
    plain.Masked = false;
    AddBitmapToImageList(plain, strip);
    const TImageListData plainBack = ReadImageListData(WriteImageListData(plain));
    EXPECT_FALSE(plainBack.Masked);
    EXPECT_TRUE(plainBack.Masks.empty());
    EXPECT_EQ(plainBack.Images[0].At(1, 0), 0xFFFF00FFu);
}

TEST(ImageListData, DamagedDataIsRefused) {
    TImageListData list;
    AddBitmapToImageList(list, Picture(16, 16, [](int x, int) { return x * 0x0F0F0Fu; }));
    const std::string good = WriteImageListData(list);
    auto with = [&](std::size_t at, const std::string& bytes) { return Patched(good, at, bytes); };
    // The list's own header takes 28 bytes and a bitmap file follows. Offset 30 is thus that
    // bitmap's size field, two bytes behind its signature, and 0x7FFFFFFF announces far more than
    // there is.
    const TDamaged cases[] = {
        {"empty", ""},
        {"no signature", with(0, "XX")},
        {"header only", good.substr(0, 28)},
        {"no mask bitmap", good.substr(0, good.size() / 2 + 14)},
        {"more images than room", with(4, std::string("\x09\0\x09\0", 4))},
        {"no image size", with(10, std::string("\0\0", 2))},
        {"images wider than the bitmap", with(10, std::string("\x80\0", 2))},
        {"a bitmap size past the end", with(30, std::string("\xFF\xFF\xFF\x7F", 4))},
    };
    ExpectRefused([](const std::string& b) { return ReadImageListData(b); }, cases);
}

TEST(Pictures, IconsAreReadAtTheSizeAsked) {
    TPixelImage icon = Picture(16, 16, [](int x, int) { return x < 8 ? 0xFF0000u : 0x0000FFu; });
    icon.At(0, 0) = 0x00000000u; // transparent
    const std::string ico = IconData(icon);
    // At the icon's own size the pixels come back exactly, with alpha. For the smaller size only
    // the dimensions are checked, since scaling may mix colours.
    const TPixelImage same = ReadIconPicture(ico, 16, 16);
    EXPECT_EQ(same.Width, 16);
    EXPECT_EQ(same.At(0, 0) >> 24, 0u);
    EXPECT_EQ(same.At(3, 3), 0xFFFF0000u);
    const TPixelImage small = ReadIconPicture(ico, 8, 8);
    EXPECT_EQ(small.Width, 8);
    EXPECT_EQ(small.Height, 8);
    EXPECT_THROW(ReadIconPicture("not an icon", 16, 16), ETarvelUserError);
}

namespace {

// A bitmap file as Qt's writer makes one.
std::string QtBitmapFile(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toStdString();
}

// Writes the length of the class name, the name, four bytes of size with the lowest first, and the
// data. The size is passed separately so that a test can announce more or less than it supplies:
// TBitmap with 9 and "BM" is seven bytes short.
std::string Named(const std::string& cls, std::uint32_t size, const std::string& data) {
    std::string out(1, static_cast<char>(cls.size()));
    out += cls;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((size >> (8 * i)) & 0xFF);
    return out + data;
}

} // namespace

// A picture value names its class (Picture.Data) or holds a bitmap (Glyph.Data), then the data's
// size; a value that ends before what it announces is refused, a size below one is no picture.
TEST(Pictures, APictureValueIsReadAsTheDesignKeepsIt) {
    const struct {
        const char* what;
        std::string bytes;
        // Tells whether the bytes start with a class name. Without one the picture is taken to be
        // a TBitmap.
        bool named;
        // False when no value at all is expected; cls and data are then not looked at. A size of
        // zero or below still gives a value, with its class and empty data, whereas data cut short
        // gives none. Bytes beyond the size are ignored: "abcdef" with a size of 3 gives "abc".
        bool read;
        const char* cls;
        std::string data;
    } cases[] = {
        {"a named picture", Named("TMetafile", 3, "abcdef"), true, true, "TMetafile", "abc"},
        {"a glyph's bitmap", std::string("\2\0\0\0BMx", 7), false, true, "TBitmap", "BM"},
        {"a size of zero", Named("TBitmap", 0, ""), true, true, "TBitmap", ""},
        {"a negative size", Named("TBitmap", 0x80000000u, "BM"), true, true, "TBitmap", ""},
        {"data shorter than its size", Named("TBitmap", 9, "BM"), true, false, "", ""},
        {"no size", std::string("\7TBitmap\1", 9), true, false, "", ""},
        {"a name longer than the value", std::string("\x20TBit"), true, false, "", ""},
        {"nothing", std::string(), true, false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<TPictureData> picture = ReadPictureData(c.bytes, c.named);
        ASSERT_EQ(picture.has_value(), c.read);
        if (!picture)
            continue;
        EXPECT_EQ(picture->GraphicClass, c.cls);
        EXPECT_EQ(picture->Data, c.data);
    }
}

// Every kind a design holds is drawn at its own size for showing; what cannot be drawn is refused.
TEST(Pictures, EveryKindIsDrawnAtItsOwnSizeForShowing) {
    // Comes before the first drawing, since parts of Qt's painting need an application object.
    NeedGuiApplication();
    QImage qtBitmap(12, 6, QImage::Format_RGB32);
    qtBitmap.fill(QColor(0, 0, 255));
    const TPixelImage halves = Picture(12, 6, [](int x, int) { return x < 6 ? 0xFF0000u : 0x0000FFu; });
    // Green in all four entries, so the GIF case does not depend on which index a pixel has.
    const std::uint32_t palette[4] = {0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00};
    // The red box lies on top of the green one. One case looks at (15, 10) for red and the other
    // at (2, 2) for green, so both the order of drawing and the position count.
    const TMetafileSpec boxes{30, 20, {{0, 0, 30, 20, 0x00FF00}, {10, 5, 20, 15, 0xFF0000}}, {}, {}};
    const struct {
        const char* cls;
        std::string data;
        int width, height;
        // The point whose colour is compared, chosen away from edges so that lossy coding or
        // smoothing does not matter.
        int x, y;
        std::uint32_t rgb;
    } cases[] = {
        {"TBitmap", QtBitmapFile(qtBitmap), 12, 6, 3, 3, 0x0000FF},
        {"TJPEGImage", JpegData(halves), 12, 6, 2, 3, 0xFF0000},
        {"TGIFImage", GifData(3, 2, std::vector<std::uint8_t>(6, 1), palette), 3, 2, 1, 1, 0x00FF00},
        {"TIcon", IconData(halves), 12, 6, 9, 3, 0x0000FF},
        {"TMetafile", WmfData(boxes), 30, 20, 15, 10, 0xFF0000},
        {"TMetafile", EmfData(boxes), 30, 20, 2, 2, 0x00FF00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls);
        const TPixelImage drawn = DrawPicture(c.cls, c.data);
        EXPECT_EQ(drawn.Width, c.width);
        EXPECT_EQ(drawn.Height, c.height);
        // A wrong size has already been reported above; this only keeps At from being asked for a
        // pixel outside the picture.
        if (drawn.Width > c.x && drawn.Height > c.y) {
            EXPECT_TRUE(Near(drawn.At(c.x, c.y), c.rgb)) << std::hex << drawn.At(c.x, c.y);
        }
    }
    // Drawing is stricter than saving. SaveGraphicAsBitmap writes nothing for an unknown class and
    // passes bitmap bytes on unread, while DrawPicture has to decode them and so throws in both
    // cases.
    EXPECT_THROW(DrawPicture("TButton", "BM"), ETarvelUserError);
    EXPECT_THROW(DrawPicture("TBitmap", "BM cut short"), ETarvelUserError);
    EXPECT_THROW(DrawPicture("TMetafile", "\xD7\xCD\xC6\x9A"), ETarvelUserError);
}

// Where an image control draws its picture of 40 x 20 in a box of 100 x 50 or 30 x 30.
TEST(Pictures, AnImageControlPlacesItsPictureAsItsPropertiesSay) {
    const struct {
        const char* what;
        int width, height;
        // With stretch, proportional scales by the smaller of the two ratios: for 100 x 80 these
        // are 2.5 and 4, so the picture becomes 100 x 50. Without stretch it only shrinks: 30 x 30
        // gives 0.75 and so 30 x 15, but a picture that fits keeps its size.
        bool stretch, center, proportional;
        // Left, top, width and height. Centring halves the space left over after scaling: (100 -
        // 40) / 2 = 30 and (50 - 20) / 2 = 15. For a picture wider than its box the result is
        // negative, (30 - 40) / 2 = -5, and is not clamped to zero.
        TDesignRect placed;
    } cases[] = {
        {"own size from the corner", 100, 50, false, false, false, {0, 0, 40, 20}},
        {"centred", 100, 50, false, true, false, {30, 15, 40, 20}},
        {"stretched", 100, 50, true, false, false, {0, 0, 100, 50}},
        {"stretched in proportion", 100, 80, true, false, true, {0, 0, 100, 50}},
        {"stretched in proportion, centred", 100, 80, true, true, true, {0, 15, 100, 50}},
        {"in proportion, a taller box", 120, 40, true, true, true, {20, 0, 80, 40}},
        {"proportional alone leaves a smaller picture", 100, 50, false, false, true, {0, 0, 40, 20}},
        {"proportional alone shrinks a larger one", 30, 30, false, false, true, {0, 0, 30, 15}},
        {"a larger picture cut, centred", 30, 30, false, true, false, {-5, 5, 40, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PictureBounds(40, 20, c.width, c.height, c.stretch, c.center, c.proportional), c.placed);
    }
}
