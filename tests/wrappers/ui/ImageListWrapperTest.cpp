// The image list wrapper: images added from bitmap and icon wrappers, project pictures by name,
// the list's stored form from a server stream, and drawing on a canvas.
#include "runtime/wrappers/ui/ImageListWrapper.h"
#include "emulator/Emulator.h"
#include "serverlink/Blob.h"
#include "serverlink/Connection.h"
#include "support/FakeServer.h"
#include "support/ScriptedDialogs.h"
#include "wrappers/WrapperCalls.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QVariant>

#include <memory>
#include <string>
#include <vector>

using namespace fenrik;
using namespace fenrik::test;

namespace image_list_test {

namespace {

// A picture of the size: blue, with a red bottom-left pixel.
QImage Picture(int width, int height) {
    // Format_RGB32 has no transparency, so a clear pixel in a later check must come from the
    // list's mask.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // QImage counts rows downwards, so height - 1 is the bottom row. This is the pixel whose
    // colour serves as the mask colour.
    image.setPixel(0, height - 1, qRgb(255, 0, 0));
    return image;
}

// The Data text is the name that Add appends to the list's Bitmap property.
std::unique_ptr<TMBitmap> BitmapOf(const QImage& image, const char* data = "") {
    auto w = Make<TMBitmap>();
    w->Picture()->SetImage(image);
    w->setProperty("Data", QByteArray(data));
    return w;
}

// The emulator is declared before the connection, so it is destroyed after it. The destructor
// closes the connection while the emulator is still running.
struct EmulatorLink {
    EmulatorLink() {
        emulator.Start();
        cc.SetHost("127.0.0.1");
        // The port is read after Start, once the emulator is running.
        cc.SetServerPort(emulator.Port());
        cc.SetTimeOutMilliseconds(10000);
        cc.SetActive(true);
    }
    ~EmulatorLink() { cc.SetActive(false); }
    void WriteNamed(const std::string& name, const std::string& bytes) {
        QBuffer stream;
        // QBuffer takes new data only while closed, so setData comes before open.
        stream.setData(QByteArray::fromStdString(bytes));
        stream.open(QIODevice::ReadOnly);
        TBlobTransfer blobs(cc);
        // ASSERT_GT needs a function returning void and leaves just this helper. The calling test
        // goes on after a failed write.
        ASSERT_GT(WriteNamedBlob(blobs, name, stream), 0);
    }
    emu::Emulator emulator;
    TMConnect cc;
};

} // namespace

TEST(ImageListWrapper, AddSquaresTheBitmapAndAppendsItsNameOnlyWhenAdding) {
    auto list = Make<TMImageList>();
    list->SetOref("3");
    Events events;
    events.Listen(*list);
    auto wide = BitmapOf(Picture(32, 16), "Logo");
    EXPECT_EQ(Call(*list, "Add", L({IdOf(wide.get()), std::int64_t{0}})), "0");
    // Squaring changes the caller's own bitmap: the 32 by 16 picture is 16 by 16 after the call.
    EXPECT_EQ(wide->Picture()->Width(), 16);
    EXPECT_EQ(wide->Picture()->Height(), 16);
    EXPECT_EQ(list->property("Count").toInt(), 1);
    // The appended name carries a leading dot. AddMasked and Insert below leave this text alone.
    EXPECT_EQ(list->property("Bitmap").toByteArray(), ".Logo");
    // No mask: the red corner stays in the image.
    EXPECT_EQ(list->List().Image(0).pixel(0, 15), qRgb(255, 0, 0));

    auto other = BitmapOf(Picture(16, 16), "Other");
    EXPECT_EQ(Call(*list, "AddMasked", L({IdOf(other.get()), std::int64_t{0x0000FF}})), "1");
    // Inserting at 0 moves the others up by one: the plain Logo image goes from 0 to 1 and the
    // masked one from 1 to 2, which is why index 2 is checked below.
    Call(*list, "Insert", L({std::int64_t{0}, IdOf(other.get()), std::int64_t{0}}));
    EXPECT_EQ(list->property("Bitmap").toByteArray(), ".Logo");
    EXPECT_EQ(list->property("Count").toInt(), 3);
    // The mask colour (red, $0000FF) is transparent in the masked image.
    EXPECT_EQ(qAlpha(list->List().Image(2).pixel(0, 15)), 0);
    EXPECT_EQ(list->List().Image(2).pixel(1, 15), qRgb(0, 0, 255));

    // The server cannot set the count.
    list->setProperty("Count", 9);
    EXPECT_EQ(list->property("Count").toInt(), 3);
    // Add, AddMasked and Insert make one report each, and the ignored write to Count makes none.
    EXPECT_EQ(events.Of("OnChange").size(), 3u);
    EXPECT_EQ(events.Of("OnChange").front(), L({"3"}));
    EXPECT_TRUE(events.Of("OnException").empty());
}

TEST(ImageListWrapper, FailuresAreReportedAndMissingTargetsDoNothing) {
    auto list = Make<TMImageList>();
    Events events;
    events.Listen(*list);
    auto bitmap = BitmapOf(Picture(16, 16));
    // One image is in the list from here on, so 0 is its sole valid image index, and each row
    // below must leave the count at 1.
    Call(*list, "Add", L({IdOf(bitmap.get())}));
    struct Row {
        const char* method;
        std::string args;
        bool reported;
    };
    // The reported rows give a bitmap id that finds nothing or an index out of range. For
    // instance, Insert at 2 fails because with one image the last allowed position is 1. The
    // silent rows lack the canvas, icon or bitmap that they should work with.
    const std::vector<Row> rows = {
        {"Add", L({std::int64_t{0}}), true},
        {"Add", L({std::int64_t{1} << 40}), true},
        {"Delete", L({std::int64_t{1}}), true},
        {"Move", L({std::int64_t{0}, std::int64_t{-1}}), true},
        {"Replace", L({std::int64_t{4}, IdOf(bitmap.get())}), true},
        {"Overlay", L({std::int64_t{0}, std::int64_t{4}}), true},
        {"Insert", L({std::int64_t{2}, IdOf(bitmap.get())}), true},
        {"Draw", "", false},
        {"DrawOverlay", "", false},
        {"AddIcon", L({std::int64_t{0}}), false},
        {"GetBitmap", L({std::int64_t{0}, std::int64_t{0}}), false},
        {"InsertMasked", L({std::int64_t{0}, std::int64_t{0}}), false},
    };
    for (const Row& row : rows) {
        // Clearing for each row keeps an earlier row's exception from being counted again.
        events.seen.clear();
        EXPECT_EQ(Call(*list, row.method, row.args), "") << row.method;
        EXPECT_EQ(events.Of("OnException").size(), row.reported ? 1u : 0u) << row.method << " " << row.args;
        EXPECT_EQ(list->property("Count").toInt(), 1) << row.method;
    }
}

TEST(ImageListWrapper, DrawsThroughTheMaskAndCopiesImagesOut) {
    auto list = Make<TMImageList>();
    // The size is set before adding, because a change of size drops the images already held.
    list->setProperty("Width", 4);
    list->setProperty("Height", 4);
    auto bitmap = BitmapOf(Picture(8, 4));
    // A bitmap twice the list's width gives two images.
    EXPECT_EQ(Call(*list, "AddMasked", L({IdOf(bitmap.get()), std::int64_t{0x0000FF}})), "0");
    // The 8 by 4 bitmap would hold two images of the list's size, but the wrapper squares it to 4
    // by 4 before adding, so one image results.
    EXPECT_EQ(list->property("Count").toInt(), 1) << "squared to 4 by 4 first";

    auto canvas = Make<TMCanvas>();
    canvas->Surface()->SetSize(10, 10);
    canvas->Surface()->Image().fill(Qt::green);
    Call(*list, "Draw", L({IdOf(canvas.get()), std::int64_t{2}, std::int64_t{2}, std::int64_t{0}, "True"}));
    // This is a reference to the surface's image, not a copy, so it also shows the second drawing
    // further down.
    const QImage& drawn = canvas->Surface()->Image();
    // Drawn at (2,2), the image's corner (0,3) lands on (2,5), where the green background shows
    // through. Its neighbour (1,3) lands on (3,5) and is blue.
    EXPECT_EQ(drawn.pixel(2, 5), qRgb(0, 255, 0)) << "transparent corner";
    EXPECT_EQ(drawn.pixel(3, 5), qRgb(0, 0, 255));
    Call(*list, "Draw", L({IdOf(canvas.get()), std::int64_t{6}, std::int64_t{6}, std::int64_t{0}, "False"}));
    // Canvas pixel (7,7) is image pixel (1,1). Equal red and green rule out the untouched
    // background, where they are 0 and 255.
    EXPECT_EQ(qRed(drawn.pixel(7, 7)), qGreen(drawn.pixel(7, 7))) << "disabled draws grey";

    auto out = Make<TMBitmap>();
    Call(*list, "GetBitmap", L({std::int64_t{0}, IdOf(out.get())}));
    EXPECT_EQ(out->Picture()->Width(), 4);
    // The masked pixel comes out white, the background of the returned bitmap, and not in its
    // original red.
    EXPECT_EQ(out->Picture()->Image().pixel(0, 3), qRgb(255, 255, 255)) << "the mask shows the bitmap";
    EXPECT_EQ(out->Picture()->Image().pixel(1, 3), qRgb(0, 0, 255));

    // A new size empties the list.
    list->setProperty("Width", 8);
    EXPECT_EQ(list->property("Count").toInt(), 0);
}

TEST(ImageListWrapper, BitmapLoadsTheProjectsPicturesAndTellsOfMissingOnes) {
    EmulatorLink link;
    TBitmapImage bmp;
    bmp.SetImage(Picture(32, 16));
    TIconImage ico;
    ico.SetImage(Picture(32, 32));
    // A blob is named by project, dot and picture name, so with the project Shop the list entry
    // a.bmp is looked up as Shop.a.bmp.
    link.WriteNamed("Shop.a.bmp", bmp.SaveToBytes());
    link.WriteNamed("Shop.c.ICO", ico.SaveToBytes());
    // This blob exists, yet its extension is neither bmp nor ico, so the list passes over it
    // without an image or a message.
    link.WriteNamed("Shop.d.png", bmp.SaveToBytes());

    test::ScriptedDialogs dialogs;
    auto list = Make<TMImageList>();
    // Connection and project name must be set before Bitmap, because setting Bitmap loads the
    // pictures at once.
    list->SetConnection(&link.cc);
    list->SetProjectName("Shop");
    // Names may be separated by commas or blanks and may be quoted. The property keeps the text
    // exactly as written.
    const QByteArray names = "a.bmp, b.bmp c.ICO,\"d.png\"";
    list->setProperty("Bitmap", names);
    EXPECT_EQ(list->property("Bitmap").toByteArray(), names);
    // The two images are a.bmp and c.ICO, so the extension is matched without regard to case. The
    // absent b.bmp does not stop the names after it.
    ASSERT_EQ(list->property("Count").toInt(), 2);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Cannot load bitmap \"b.bmp\". Bitmap is absent.");
    EXPECT_EQ(dialogs.shown[0].type, TMsgDlgType::mtInformation);
    // The bitmap is squared and masked by its bottom-left colour.
    EXPECT_EQ(qAlpha(list->List().Image(0).pixel(0, 15)), 0);
    EXPECT_EQ(list->List().Image(0).pixel(1, 15), qRgb(0, 0, 255));

    // Without a project the names are only kept.
    auto lone = Make<TMImageList>();
    lone->SetConnection(&link.cc);
    lone->setProperty("Bitmap", QByteArray("a.bmp"));
    EXPECT_EQ(lone->property("Count").toInt(), 0);
}

TEST(ImageListWrapper, AnUnreadableBlobIsToldAndTheNextNameStillLoads) {
    test::FakeServer server;
    server.AcceptLogin();
    // The lookup for a.bmp finds an entry, but the script has no answers for reading it, so the
    // read fails. An empty answer, as for b.bmp, means that there is no such blob. The two cases
    // give different messages.
    server.On(test::request::Get("$o(^BLOB(\"P.a.bmp\",\"\"))"), test::reply::Value("7"));
    server.On(test::request::Get("$o(^BLOB(\"P.b.bmp\",\"\"))"), test::reply::Value(""));
    TMConnect cc;
    test::Connect(cc, server);
    test::ScriptedDialogs dialogs;
    auto list = Make<TMImageList>();
    list->SetConnection(&cc);
    list->SetProjectName("P");
    list->setProperty("Bitmap", QByteArray("a.bmp,b.bmp"));
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, "Error while read blob named \"a.bmp\" from project \"P\".");
    EXPECT_EQ(dialogs.shown[1].text, "Cannot load bitmap \"b.bmp\". Bitmap is absent.");
}

TEST(ImageListWrapper, StreamBitmapReadsTheStoredFormOfTheList) {
    TOpenImageList source;
    source.SetWidth(8);
    source.SetHeight(8);
    // The list itself cuts a 16 by 8 picture into two 8 by 8 images, without the squaring done by
    // the wrapper. Red is written 0xFF0000 here, whereas the wrapper's AddMasked takes it as
    // 0x0000FF.
    source.AddMasked(ToPixelImage(Picture(16, 8)), 0xFF0000);
    QBuffer stored;
    stored.open(QIODevice::ReadWrite);
    source.WriteData(stored);
    const std::string data = stored.data().toStdString();

    test::FakeServer server;
    server.AcceptLogin();
    // Loading takes three requests: store the stream's size in TempStream, fetch that size, then
    // read the stream's content. The size sent back must match the data.
    server.On(test::request::Exec("s TempStream=$zobjref(\"4@%Library.GlobalBinaryStream\").Size"),
              test::reply::Ok());
    server.On(test::request::Get("TempStream"), test::reply::Value(std::to_string(data.size())));
    server.On(test::request::Get("$zobjref(\"4@%Library.GlobalBinaryStream\").Read(.TempStream)"),
              test::reply::Value(data));
    TMConnect cc;
    test::Connect(cc, server);
    auto list = Make<TMImageList>();
    list->SetConnection(&cc);
    list->setProperty("StreamBitmap", QByteArray("4@%Library.GlobalBinaryStream"));
    EXPECT_EQ(list->property("StreamBitmap").toByteArray(), "4@%Library.GlobalBinaryStream");
    // The size was never set on this list, so 8 comes from the stored form.
    EXPECT_EQ(list->property("Width").toInt(), 8);
    ASSERT_EQ(list->property("Count").toInt(), 2);
    EXPECT_EQ(list->List().Image(1), source.Image(1));
    EXPECT_EQ(qAlpha(list->List().Image(0).pixel(0, 7)), 0);
    // No request went beyond the scripted ones.
    EXPECT_TRUE(server.Unmatched().empty());
}

TEST(ImageListWrapper, AChangeIsReportedThenTheListsOwnHandlerRuns) {
    // Built with new instead of Make, so that the list's handler can be set before
    // AfterConstruction hooks the wrapper's own in front of it.
    std::unique_ptr<TMImageList> list(new TMImageList);
    std::vector<QObject*> senders;
    list->List().OnChange = [&](QObject* sender) { senders.push_back(sender); };
    list->AfterConstruction();
    // Hooking again must not take the wrapper's own handler for the list's.
    list->HookEvents();
    list->SetOref("6");
    Events events;
    events.Listen(*list);
    Call(*list, "Clear", "");
    // Clear reports a change even on an empty list, and hooking twice does not double the report.
    EXPECT_EQ(events.Of("OnChange"), std::vector<std::string>{L({"6"})});
    // The list's handler gets the inner list as sender, not the wrapper.
    EXPECT_EQ(senders, std::vector<QObject*>{&list->List()});
}

} // namespace image_list_test
