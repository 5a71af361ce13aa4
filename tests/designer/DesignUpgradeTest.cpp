// The upgrade of designs of the older format, whose pictures, image lists, icons and reports name
// the class's named streams.

#include "GeneratorFixtures.h"
#include "PictureFixtures.h"
#include "classmodel/StoredDesign.h"
#include "designer/DesignText.h"
#include "designer/ImageListData.h"
#include "designer/Pictures.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"

#include <gtest/gtest.h>

#include <regex>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Throws with the object and property named, so a lookup that fails ends the test with a useful
// message and not with a null dereference. The returned reference points into the design, which
// therefore has to outlive it.
const TDesignValue& ValueOf(const TDesign& d, const std::string& object, const std::string& property) {
    const TDesignObject* o = d.Find(object);
    if (!o || !o->Value(property))
        throw std::runtime_error("no " + object + "." + property);
    return *o->Value(property);
}

std::string Hex(const std::string& bytes) {
    std::string out;
    // The cast comes first because char may be signed; a byte such as 0xFF would otherwise reach
    // the conversion as a negative number.
    for (char b : bytes)
        out += ByteToHex(static_cast<std::uint8_t>(b));
    return out;
}

} // namespace

TEST(DesignUpgrade, NamedPicturesBecomeDataInTheDesign) {
    auto c = NewFormClass();
    // One component for each outcome: an image list naming two files, a picture with a stream
    // behind it, a picture whose stream does not exist, and a report that names its form.
    const std::string old =
        DesignOf({"object DesignForm: TDesignForm", "  Caption = 'Old'", "  object ImageList1: CImageList",
                  "    Bitmap = 'logo.bmp, icon.ico'", "  end", "  object Image1: CImage", "    Left = 8",
                  "    Picture.Data = 'pic.jpg'", "  end", "  object Image2: CImage",
                  "    Picture.Data = 'missing.gif'", "  end", "  object FReport1: CFReport",
                  "    ReportForm = 'Monthly'", "  end", "end"});
    c->Design = old;
    // A leftover design method that the upgrade has to remove; its absence is checked below.
    c->AddMethod("DesignDefinition1").Code = {" ;stale"};
    // A red diagonal on magenta, so that a pixel's position tells whether it should be visible or
    // masked.
    const std::string logo =
        WriteBitmapFile(Picture(16, 16, [](int x, int y) { return x == y ? 0xFF0000u : 0xFF00FFu; }));
    TPixelImage iconPicture = Picture(16, 16, [](int x, int) { return x < 8 ? 0x00FF00u : 0x0000FFu; });
    // The odd size of 12 by 7 makes this picture recognisable in the stream generated at the end.
    const std::string jpeg = JpegData(Picture(12, 7, [](int, int) { return 0x3366CCu; }));
    // Stored in capitals while the design says 'logo.bmp', so the stream must be found regardless
    // of case.
    c->AddStreamItem("LOGO.BMP", logo, 0, 0);
    c->AddStreamItem("icon.ico", IconData(iconPicture), 0, 0);
    c->AddStreamItem("pic.jpg", jpeg, 0, 0);
    // The report is stored under a prefix, whereas the design gives just the part after it,
    // 'Monthly'.
    c->AddStreamItem("TRVReport.Monthly", "REPORT", 0, 0);

    TDFMAnalyzer analyzer(old, GeneratorOptions());
    analyzer.UpgradeDesign(*c);

    // The text: the old values replaced in place, every data line 20 hex digits, "}" after the last.
    const std::vector<std::string> lines = SplitLines(c->Design);
    // Accepts six spaces and then either exactly 20 digits, which is ten bytes, or at most 20
    // digits closed by the brace. The digits before the brace may be none to 18, plus an optional
    // pair.
    const std::regex dataLine(R"( {6}([0-9A-F]{20}|[0-9A-F]{0,18}(?:[0-9A-F]{2})?\}))");
    int dataLines = 0;
    for (const std::string& l : lines)
        if (!l.empty() && l.find_first_not_of(' ') == 6 && std::isxdigit(static_cast<unsigned char>(l[6]))) {
            EXPECT_TRUE(std::regex_match(l, dataLine)) << l;
            ++dataLines;
        }
    // Guards the loop above, which would pass without checking anything if no data line were
    // recognised.
    EXPECT_GT(dataLines, 10);
    // The line carries a length byte of 10, the ten letters of the class name, and the size of the
    // JPEG as four bytes, lowest first. A size of 700, 0x02BC, gives BC020000. The last two bytes
    // are fixed at zero, so the picture has to stay below 65536 bytes.
    const std::string pictureHeader = "    Picture.Data = {0A544A504547496D616765" +
                                      Hex(std::string(1, static_cast<char>(jpeg.size() & 0xFF))) +
                                      Hex(std::string(1, static_cast<char>(jpeg.size() >> 8))) + "0000";
    EXPECT_NE(std::find(lines.begin(), lines.end(), pictureHeader), lines.end()) << c->Design;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "    Bitmap = {"), lines.end());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "    Picture.Data = 'missing.gif'"), 0);

    const auto design = ReadDesignText(c->Design);
    const TImageListData list = ReadImageListData(ValueOf(*design, "ImageList1", "Bitmap").Text);
    ASSERT_EQ(list.Images.size(), 2u);
    // Pixel 3,3 lies on the diagonal and is therefore red, here with full alpha in the top byte.
    EXPECT_EQ(list.Images[0].At(3, 3), 0xFFFF0000u);
    EXPECT_EQ(list.Masks[0][1], 1); // the bitmap's magenta is transparent
    EXPECT_EQ(list.Images[1].At(1, 1), 0xFF00FF00u);
    // Skips the 15 bytes of header: one for the length, ten for the class name, four for the size.
    // The JPEG after it must be unchanged.
    EXPECT_EQ(ValueOf(*design, "Image1", "Picture.Data").Text.substr(15), jpeg);
    EXPECT_EQ(ValueOf(*design, "FReport1", "ReportForm").Text, "REPORT");
    // The property without a picture is removed, not stored empty, and the warning below tells the
    // user about it.
    EXPECT_EQ(design->Find("Image2")->Value("Picture.Data"), nullptr);

    // The class: the design stored, the streams gone, the members in place but Initialization empty.
    ASSERT_EQ(analyzer.Warnings().size(), 1u);
    EXPECT_EQ(
        analyzer.Warnings()[0].Text,
        "[Warning]Image 'missing.gif' named by Image2.Picture.Data was not found; the property is left out");
    EXPECT_EQ(c->StreamItems.Count(), 0);
    EXPECT_EQ(c->IndexOfMethod("DesignDefinition1"), -1);
    EXPECT_EQ(MethodOf(*c, "DesignDefinition").Code, classmodel::DesignMethodLines(c->Design));
    // Stays empty until a save generates code, which is the step that follows below.
    EXPECT_TRUE(MethodOf(*c, "Initialization").Code.empty());
    EXPECT_TRUE(c->FindProperty("TarvelDesignVersion"));
    EXPECT_EQ(c->FindProperty("Image1")->Type, "%TMImage");

    // The save that follows generates from the new text: the JPEG arrives as a bitmap.
    Generate(*c, c->Design);
    ASSERT_EQ(c->StreamItems.Count(), 3);
    const TPixelImage shown = ReadBitmapFile(c->StreamItems[1].Stream);
    EXPECT_EQ(c->StreamItems[1].Name, "CImage.Image1.Picture.Data");
    EXPECT_EQ(shown.Width, 12);
    EXPECT_EQ(shown.Height, 7);
}

TEST(DesignUpgrade, APictureKeptAsBitmapDataIsABitmapWhateverItsName) {
    auto c = NewFormClass();
    const std::string old = DesignOf({"object DesignForm: TDesignForm", "  object Image1: CImage",
                                      "    Picture.Data = 'photo.jpg'", "  end", "  object Image2: CImage",
                                      "    Picture.Data = 'notes.txt'", "  end", "end"});
    // The stream called photo.jpg gets bitmap bytes here, as the JPEG is converted before it is
    // stored. The class name written into the design must follow the bytes and not the extension.
    std::string bmp;
    SaveGraphicAsBitmap("TJPEGImage", JpegData(Picture(4, 4, [](int, int) { return 0x808080u; })), bmp);
    c->AddStreamItem("photo.jpg", bmp, 0, 0);
    c->AddStreamItem("notes.txt", "text", 0, 0);
    TDFMAnalyzer analyzer(old, GeneratorOptions());
    analyzer.UpgradeDesign(*c);
    const auto design = ReadDesignText(c->Design);
    EXPECT_EQ(ValueOf(*design, "Image1", "Picture.Data").Text.substr(0, 8), "\x07TBitmap");
    // A picture of a kind the design cannot hold is left out.
    EXPECT_EQ(design->Find("Image2")->Value("Picture.Data"), nullptr);
}
