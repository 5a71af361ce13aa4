// The picture wrappers: change reporting, pictures kept in BLOBs by name and by project, and the
// stream data of a server stream object.
#include "runtime/wrappers/ui/PictureWrappers.h"
#include "designer/MetafileFixtures.h"
#include "emulator/Emulator.h"
#include "serverlink/Blob.h"
#include "serverlink/Connection.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPointer>
#include <QVariant>

#include <memory>
#include <string>
#include <vector>

using namespace fenrik;

namespace picture_test {

namespace {

// Packs one string as a one-element TCacheList, the form in which these tests hand arguments to
// CallMethod. An empty string still gives a list with one element, not an empty argument text.
std::string Arg(const std::string& value) {
    return TCacheList::CreateFrom({value}).Text();
}

// The result starts as "stale" so that a method which never writes its result cannot pass for one
// that answered "0" or an empty string.
std::string Call(TMComponent& w, const std::string& method, const std::string& arg) {
    std::string args = Arg(arg), result = "stale";
    w.CallMethod(method, args, result);
    return result;
}

QImage Filled(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Low byte first, whatever the byte order of the host: 300 (0x12C) becomes 2C 01 00 00. The string
// may hold zero bytes, so it must be joined as a std::string and not through a C string.
std::string Le32(std::uint32_t n) {
    std::string s;
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((n >> (8 * i)) & 0xFF);
    return s;
}

// JPEG is lossy, so the tests that use these bytes compare width and height only, never pixels.
std::string JpegOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes.toStdString();
}

// The emulator must be started before its port is read. It is declared ahead of the connection, so
// it is destroyed after it, and the destructor closes the connection while the emulator still
// exists.
struct EmulatorLink {
    EmulatorLink() {
        emulator.Start();
        cc.SetHost("127.0.0.1");
        cc.SetServerPort(emulator.Port());
        cc.SetTimeOutMilliseconds(10000);
        cc.SetActive(true);
    }
    ~EmulatorLink() { cc.SetActive(false); }
    emu::Emulator emulator;
    TMConnect cc;
};

} // namespace

TEST(PictureWrappers, AChangeIsReportedOnceEvenWhenThePreviousHandlerChangesThePictureAgain) {
    TBitmapImage picture;
    int previousCalls = 0;
    // Set before Attach, so the wrapper finds it as the previous handler. It changes the picture
    // from inside the change notification, which would recurse without end if nested changes were
    // passed on.
    picture.OnChange = [&](QObject*) {
        ++previousCalls;
        picture.SetImage(Filled(2, 2, Qt::blue));
    };
    std::unique_ptr<TMBitmap> w(CreateWrapper<TMBitmap>());
    w->SetOref("6");
    std::vector<std::string> events;
    w->OnEvent = [&](std::int64_t, const std::string& name, std::string& args) {
        events.push_back(name + args);
    };
    w->Attach(&picture);
    // Hooking again must not take the wrapper's own handler for the previous one.
    w->HookEvents();
    // The 3x3 picture triggers the previous handler once, and that handler swaps in the 2x2 one.
    // The nested change adds neither a second call nor a second event, and Width shows the final
    // picture, 2. The event's argument is the wrapper's oref, "6".
    picture.SetImage(Filled(3, 3, Qt::red));
    EXPECT_EQ(events, std::vector<std::string>{"OnChange" + TCacheList::CreateFrom({"6"}).Text()});
    EXPECT_EQ(previousCalls, 1);
    EXPECT_EQ(w->property("Width").toInt(), 2);

    // The attached picture outlives its wrapper and its changes then reach nobody.
    w.reset();
    picture.SetImage(Filled(1, 1, Qt::red));
    EXPECT_EQ(events.size(), 1u);
}

TEST(PictureWrappers, StreamDataReadsWithOrWithoutAClassHeader) {
    const QImage red = Filled(5, 4, Qt::red);
    TBitmapImage source;
    source.SetImage(red);
    const std::string bitmap = source.SaveToBytes();
    const std::string jpeg = JpegOf(Filled(7, 3, Qt::green));
    const std::string emf = test::EmfData({6, 2, {{0, 0, 6, 2, 0x0000FF}}, {}, {}});
    struct Row {
        const char* name;
        std::string data;
        int width, height;
    };
    // A header is a length byte and the class name, such as 7 and TBitmap, followed by a four-byte
    // data size. The hex escapes end where they should only because T is no hex digit; a name
    // starting with A to F would be swallowed into the escape. The row with size 1u << 30 claims
    // far more than follows, and the bytes that are there must still load.
    const std::vector<Row> rows = {
        {"no header", Le32(static_cast<std::uint32_t>(bitmap.size())) + bitmap, 5, 4},
        {"bitmap header",
         std::string("\x07TBitmap") + Le32(static_cast<std::uint32_t>(bitmap.size())) + bitmap, 5, 4},
        {"jpeg header", std::string("\x0ATJPEGImage") + Le32(static_cast<std::uint32_t>(jpeg.size())) + jpeg,
         7, 3},
        {"size beyond the data", Le32(1u << 30) + bitmap, 5, 4},
        {"metafile header", std::string("\x09TMetaFile") + Le32(static_cast<std::uint32_t>(emf.size())) + emf,
         6, 2},
    };
    for (const Row& row : rows) {
        TBitmapImage loaded;
        loaded.LoadFromBytes(StreamDataAsBitmap(row.data));
        EXPECT_EQ(loaded.Width(), row.width) << row.name;
        EXPECT_EQ(loaded.Height(), row.height) << row.name;
    }
    // Neither input is long enough for the four-byte size, so the answer is empty.
    EXPECT_EQ(StreamDataAsBitmap(""), "");
    EXPECT_EQ(StreamDataAsBitmap("abc"), "");
}

TEST(PictureWrappers, StreamDataLoadsTheServerStream) {
    const std::string jpeg = JpegOf(Filled(9, 6, Qt::green));
    const std::string data =
        std::string("\x0ATJPEGImage") + Le32(static_cast<std::uint32_t>(jpeg.size())) + jpeg;
    test::FakeServer server;
    server.AcceptLogin();
    // The script follows the order of the exchange: the stream's size is put into TempStream, read
    // back, and TempStream is then passed by reference to Read, whose reply carries header, size
    // and JPEG together.
    server.On(test::request::Exec("s TempStream=$zobjref(\"3@%Library.GlobalBinaryStream\").Size"),
              test::reply::Ok());
    server.On(test::request::Get("TempStream"), test::reply::Value(std::to_string(data.size())));
    server.On(test::request::Get("$zobjref(\"3@%Library.GlobalBinaryStream\").Read(.TempStream)"),
              test::reply::Value(data));
    TMConnect cc;
    test::Connect(cc, server);
    std::unique_ptr<TMBitmap> w(CreateWrapper<TMBitmap>());
    w->SetConnection(&cc);
    w->setProperty("StreamData", QByteArray("3@%Library.GlobalBinaryStream"));
    EXPECT_EQ(w->property("Width").toInt(), 9);
    EXPECT_EQ(w->property("Height").toInt(), 6);
    // The property keeps the stream's reference rather than the bytes fetched through it, and
    // loading this way leaves Data empty.
    EXPECT_EQ(w->property("StreamData").toByteArray(), "3@%Library.GlobalBinaryStream");
    EXPECT_EQ(w->property("Data").toByteArray(), "");
    EXPECT_TRUE(server.Unmatched().empty());
}

TEST(PictureWrappers, BlobsByNameAreMadeOnceAndReadBack) {
    EmulatorLink link;
    std::unique_ptr<TMBitmap> out(CreateWrapper<TMBitmap>());
    std::unique_ptr<TMBitmap> in(CreateWrapper<TMBitmap>());
    std::vector<std::string> failures;
    for (TMBitmap* w : {out.get(), in.get()}) {
        w->SetConnection(&link.cc);
        w->OnEvent = [&](std::int64_t, const std::string& name, std::string& args) {
            if (name == "OnException")
                failures.push_back(args);
        };
    }
    out->Picture()->SetImage(Filled(6, 5, Qt::red));
    // The repeated "logo" must reuse its BLOB, so three saves leave two. The quoted name checks
    // that quotes are doubled when it becomes a global subscript.
    for (const char* name : {"logo", "logo", "say \"hi\""})
        Call(*out, "SaveToBlob", name);
    EXPECT_TRUE(failures.empty());
    // $o steps through the subscripts: from "" to the first BLOB, then to the second, then to ""
    // at the end, which proves there is no third.
    const std::string first = link.cc.GetValue("$o(^BLOB(\"Resources\",\"\"))");
    const std::string second = link.cc.GetValue("$o(^BLOB(\"Resources\"," + first + "))");
    EXPECT_EQ(link.cc.GetValue("$o(^BLOB(\"Resources\"," + second + "))"), "");
    EXPECT_EQ(link.cc.GetValue("^BLOB(\"NAMES\",\"logo\")"), first);
    EXPECT_EQ(link.cc.GetValue("^BLOB(\"NAMES\",\"say \"\"hi\"\"\")"), second);

    // Done while the wrapper is still empty, since a picture loaded earlier would hide the result.
    // A missing name is not an error: the failures check at the end covers this call too.
    Call(*in, "LoadFromBlob", "missing");
    EXPECT_TRUE(in->property("Empty").toBool());
    Call(*in, "LoadFromBlob", "logo");
    EXPECT_EQ(in->Picture()->Image(), out->Picture()->Image());
    EXPECT_TRUE(failures.empty());
}

TEST(PictureWrappers, DataLoadsTheProjectPictureThroughTheOwnersLink) {
    EmulatorLink link;
    TBitmapImage source;
    source.SetImage(Filled(4, 7, Qt::blue));
    const std::string bytes = source.SaveToBytes();
    QBuffer stream;
    stream.setData(QByteArray::fromStdString(bytes));
    stream.open(QIODevice::ReadOnly);
    TBlobTransfer blobs(link.cc);
    // The BLOB's name is project, dot, picture name, so the child's "Logo" below can only be found
    // as "Shop.Logo".
    ASSERT_GT(WriteNamedBlob(blobs, "Shop.Logo", stream), 0);

    std::unique_ptr<TMBitmap> owner(CreateWrapper<TMBitmap>());
    owner->SetConnection(&link.cc);
    owner->SetProjectName("Shop");
    // The child is given neither connection nor project of its own; both come from its owner.
    auto* child = CreateWrapper<TMBitmap>(owner.get());
    child->setProperty("Data", QByteArray("Logo"));
    EXPECT_EQ(child->Connection(), &link.cc);
    EXPECT_EQ(child->property("Width").toInt(), 4);
    EXPECT_EQ(child->property("Height").toInt(), 7);

    // Without a project nothing is asked; a name without a BLOB loads nothing.
    std::unique_ptr<TMBitmap> lone(CreateWrapper<TMBitmap>());
    lone->setProperty("Data", QByteArray("Logo"));
    EXPECT_TRUE(lone->property("Empty").toBool());
    // A failed lookup keeps the picture loaded before, so the width stays 4 instead of dropping to
    // 0.
    child->setProperty("Data", QByteArray("Nothing"));
    EXPECT_EQ(child->property("Width").toInt(), 4);
}

TEST(PictureWrappers, HandlesAreZeroAndMaskMakesTwoColours) {
    std::unique_ptr<TMBitmap> w(CreateWrapper<TMBitmap>());
    QImage image = Filled(2, 1, Qt::white);
    image.setPixel(1, 0, qRgb(255, 0, 0));
    w->Picture()->SetImage(image);
    for (const char* method : {"ReleaseHandle", "ReleaseMaskHandle", "ReleasePalette"})
        EXPECT_EQ(Call(*w, method, ""), "0") << method;
    Call(*w, "Dormant", "");
    // 255 is 0x0000FF, red in the low byte, so it matches the pixel at (1, 0). Matching pixels
    // turn white and the others black, which is why the formerly white pixel at (0, 0) ends up
    // black.
    Call(*w, "Mask", "255");
    EXPECT_EQ(w->Picture()->Image().pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(w->Picture()->Image().pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_TRUE(w->property("Monochrome").toBool());
    EXPECT_EQ(w->property("Handle").toLongLong(), 0);

    // The bitmap's canvas draws on the bitmap.
    TMCanvas* canvas = w->Canvas();
    // The arguments are x, y and colour. Pixel (0, 0) is black after Mask, so green there can only
    // come from this call, and it shows that the canvas is not held to the mask's two colours.
    std::string args =
                    TCacheList::CreateFrom({std::int64_t{0}, std::int64_t{0}, std::int64_t{0x00FF00}}).Text(),
                r;
    canvas->CallMethod("SetPixel", args, r);
    EXPECT_EQ(w->Picture()->Image().pixel(0, 0), qRgb(0, 255, 0));

    std::unique_ptr<TMIcon> icon(CreateWrapper<TMIcon>());
    EXPECT_EQ(Call(*icon, "ReleaseHandle", ""), "0");
}

} // namespace picture_test
