// The font, brush, pen and canvas wrappers driven as a host drives them: CallMethod with $LIST
// arguments, published properties by name, and the events they report.
#include "runtime/wrappers/ui/Canvas.h"
#include "runtime/wrappers/ui/DrawingTools.h"
#include "support/ScriptedDialogs.h"
#include "wrappers/WrapperCalls.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QVariant>

#include <memory>
#include <string>
#include <vector>

using namespace fenrik;
using namespace fenrik::test;

namespace drawing_test {

// The list text keeps the order left, top, right, bottom, and serves both as an argument for calls
// such as DrawText and as the answer expected from GetClipRect.
std::string Rect(int l, int t, int r, int b) {
    return RectToList({l, t, r, b});
}

// A canvas wrapper over a white 40 by 30 surface.
std::unique_ptr<TMCanvas> Canvas() {
    // Make alone leaves the surface without a size, and drawing on it is refused, so tests that
    // want pixels come through here.
    auto w = Make<TMCanvas>();
    w->Surface()->SetSize(40, 30);
    w->SetOref("8");
    return w;
}

} // namespace drawing_test

using namespace drawing_test;

TEST(ToolWrappers, OwnToolsReportChangesAndAttachedOnesDoNot) {
    auto brush = Make<TMBrush>();
    auto pen = Make<TMPen>();
    auto font = Make<TMFont>();
    // One recorder listens to all three wrappers, so the order of its entries is the order in
    // which the properties are set below.
    Events events;
    for (TMComponent* w : {static_cast<TMComponent*>(brush.get()), static_cast<TMComponent*>(pen.get()),
                           static_cast<TMComponent*>(font.get())}) {
        w->SetOref("2");
        events.Listen(*w);
    }
    brush->setProperty("Color", 255);
    pen->setProperty("Width", 3);
    font->setProperty("Size", 12);
    ASSERT_EQ(events.seen.size(), 3u);
    EXPECT_EQ(events.seen[0], std::make_pair(std::string("OnChange"), L({"2"})));
    EXPECT_EQ(events.seen[1], std::make_pair(std::string("OnChange"), L({"2"})));
    // The font reports its change with an empty argument list, while brush and pen send their Oref
    // number.
    EXPECT_EQ(events.seen[2], std::make_pair(std::string("OnChange"), std::string()));

    // Attached to tools of their own, changes of those tools go unreported, and the tools outlive
    // their wrappers.
    TBrushTool brushTool;
    TPenTool penTool;
    TFontTool fontTool;
    // Clearing before the three Attach calls means that the emptiness check covers attaching as
    // well as the tool changes that follow.
    events.seen.clear();
    brush->Attach(&brushTool);
    pen->Attach(&penTool);
    font->Attach(&fontTool);
    brushTool.SetColor(1);
    penTool.SetWidth(4);
    fontTool.SetSize(20);
    EXPECT_TRUE(events.seen.empty());
    EXPECT_EQ(brush->property("Color").toInt(), 1);
    EXPECT_EQ(font->property("Size").toInt(), 20);
    // The tools were declared after the wrappers and would be destroyed first at the end of the
    // test. Resetting here makes the wrappers go first, so the two lines below show that the tools
    // survive them.
    brush.reset();
    pen.reset();
    font.reset();
    brushTool.SetStyle(TBrushTool::bsClear);
    EXPECT_EQ(penTool.Width(), 4);
}

TEST(ToolWrappers, AssignTakesOnlyTheSameKindAndAttachOfNothingKeepsTheTool) {
    auto a = Make<TMPen>();
    auto b = Make<TMPen>();
    auto brush = Make<TMBrush>();
    b->setProperty("Width", 7);
    b->setProperty("Style", QByteArray("psDot"));
    Events events;
    events.Listen(*a);
    // The id belongs to a brush, so the pen keeps its default width of 1. Nothing is recorded at
    // all, which means the mismatch is ignored rather than reported as an exception.
    Call(*a, "Assign", L({std::to_string(brush->Id())}));
    EXPECT_EQ(a->property("Width").toInt(), 1);
    EXPECT_TRUE(events.seen.empty());
    Call(*a, "Assign", L({std::to_string(b->Id())}));
    EXPECT_EQ(a->property("Width").toInt(), 7);
    EXPECT_EQ(a->property("Style").toByteArray(), "psDot");
    // Width and Style both changed, yet one Assign gives a single OnChange.
    EXPECT_EQ(events.Names(), std::vector<std::string>{"OnChange"});

    // The tool pointer is kept for comparison: attaching null must neither drop nor replace the
    // pen's own tool, and the wrapper must not count as attached afterwards.
    TPenTool* own = a->Tool();
    a->Attach(nullptr);
    EXPECT_EQ(a->Tool(), own);
    EXPECT_FALSE(a->Attached());
}

TEST(ToolWrappers, PropertiesTravelAsIdentifiersAndHandlesAsZero) {
    auto font = Make<TMFont>();
    auto pen = Make<TMPen>();
    EXPECT_EQ(font->property("Style").toByteArray(), "[]");
    // Blanks between set members are accepted on writing. Reading gives the members back without
    // them.
    EXPECT_TRUE(font->setProperty("Style", QByteArray("[fsBold, fsStrikeOut]")));
    EXPECT_EQ(font->property("Style").toByteArray(), "[fsBold,fsStrikeOut]");
    // One unknown member rejects the whole set. If the known part were taken, the style would read
    // [fsBold] instead of keeping fsStrikeOut too.
    font->setProperty("Style", QByteArray("[fsBold,fsShiny]"));
    EXPECT_EQ(font->property("Style").toByteArray(), "[fsBold,fsStrikeOut]");
    font->setProperty("Pitch", QByteArray("fpFixed"));
    EXPECT_EQ(font->property("Pitch").toByteArray(), "fpFixed");
    // A negative height is the character height in pixels. At 96 pixels per inch, 16 * 72 / 96
    // gives 12 points.
    font->setProperty("Height", -16);
    EXPECT_EQ(font->property("Size").toInt(), 12);
    EXPECT_EQ(pen->property("Mode").toByteArray(), "pmCopy");
    // Reading gives the declared spelling of the identifier, not the text that was last written.
    pen->setProperty("Mode", QByteArray("pmcopy"));
    EXPECT_EQ(pen->property("Mode").toByteArray(), "pmCopy");
    // Writing a handle has no visible effect, since the property still reads 0.
    pen->setProperty("Handle", 1234);
    EXPECT_EQ(pen->property("Handle").toLongLong(), 0);
}

TEST(CanvasWrapper, DrawTextMeasuringDrawsNothingAndWritesTheRectangleBack) {
    auto w = Canvas();
    // QImage shares its data and detaches on a write, so this copy keeps the earlier pixels while
    // the surface goes on being painted.
    const QImage before = w->Surface()->Image();
    Events events;
    events.Listen(*w);
    // The arguments are text, rectangle and flags. The rectangle starts empty at (5,6), so
    // whatever width and height come back were measured by the call.
    std::string args = L({"Hello", Rect(5, 6, 5, 6), std::int64_t{DT_CALCRECT | DT_SINGLELINE}}), back;
    const std::string result = Call(*w, "DrawText", args, &back);
    EXPECT_TRUE(events.seen.empty());
    EXPECT_EQ(w->Surface()->Image(), before);
    TCacheList in, out;
    // List items count from 1: the text is item 1, the rectangle item 2 and the flags item 3. Just
    // item 2 may differ between the two lists.
    in.SetText(args);
    out.SetText(back);
    const QSize extent = w->Surface()->TextExtent("Hello");
    EXPECT_EQ(result, std::to_string(extent.height()));
    EXPECT_EQ(out.GetItem(1), in.GetItem(1));
    EXPECT_EQ(out.GetItem(3), in.GetItem(3));
    // The top-left corner stays at (5,6), and the right and bottom edges move out by the measured
    // extent.
    EXPECT_EQ(ListToRect(out.GetItem(2)), (TWrapperRect{5, 6, 5 + extent.width(), 6 + extent.height()}));

    // Drawing for real changes pixels and reports the change around it.
    Call(*w, "DrawText", L({"Hello", Rect(0, 0, 40, 30), std::int64_t{0}}));
    EXPECT_NE(w->Surface()->Image(), before);
    // The measuring call left the recorder empty, so this pair comes from the real drawing alone.
    EXPECT_EQ(events.Names(), (std::vector<std::string>{"OnChanging", "OnChange"}));
}

TEST(CanvasWrapper, PointListsMayBeEmptyOrShort) {
    auto w = Canvas();
    Events events;
    events.Listen(*w);
    // The three calls pass an empty point list, no argument at all, and a single point where a
    // curve needs four. None may even send OnChanging.
    Call(*w, "Polygon", L({""}));
    Call(*w, "Polyline", "");
    Call(*w, "PolyBezier", L({L({L({std::int64_t{1}, std::int64_t{1}})})}));
    EXPECT_TRUE(events.seen.empty());

    // A point with one coordinate reads the missing one as 0: a line along the top edge.
    w->Pen()->setProperty("Color", 0);
    // The nesting is arguments, then points, then coordinates. The point (5) becomes (5,0), so the
    // line runs to (30,0): pixel (10,0) turns black and (10,1) below it stays white.
    Call(*w, "Polyline", L({L({L({std::int64_t{5}}), L({std::int64_t{30}, std::int64_t{0}})})}));
    EXPECT_EQ(Call(*w, "GetPixel", L({std::int64_t{10}, std::int64_t{0}})), "0");
    EXPECT_EQ(Call(*w, "GetPixel", L({std::int64_t{10}, std::int64_t{1}})), std::to_string(0xFFFFFF));
}

TEST(CanvasWrapper, FloodFillFillsTheSurfaceOrUpToTheBorder) {
    // An unknown style must behave like fsSurface. The last row shows it: its colour is white, so
    // a border fill would stop at once on the white starting pixel and leave the inside unfilled.
    struct Row {
        const char* style;
        int expectInside, expectOutside;
    };
    // A black frame from (5,5) to (15,15); the brush is red; fill from inside the frame.
    for (const Row& row : {Row{"fsSurface", 0x0000FF, 0xFFFFFF}, Row{"fsBorder", 0x0000FF, 0xFFFFFF},
                           Row{"fsSomething", 0x0000FF, 0xFFFFFF}}) {
        auto w = Canvas();
        // A clear brush keeps the inside white. Right and bottom are exclusive, so passing 16 puts
        // the frame's far edges at 15.
        w->Brush()->setProperty("Style", QByteArray("bsClear"));
        Call(*w, "Rectangle", L({std::int64_t{5}, std::int64_t{5}, std::int64_t{16}, std::int64_t{16}}));
        w->Brush()->setProperty("Style", QByteArray("bsSolid"));
        w->Brush()->setProperty("Color", 0x0000FF);
        // The colour means different things by style: for fsBorder it is the black at which the
        // fill stops, otherwise it is the white that gets replaced.
        const std::int64_t colour = std::string(row.style) == "fsBorder" ? 0 : 0xFFFFFF;
        Call(*w, "FloodFill", L({std::int64_t{10}, std::int64_t{10}, colour, row.style}));
        EXPECT_EQ(Call(*w, "GetPixel", L({std::int64_t{10}, std::int64_t{10}})),
                  std::to_string(row.expectInside))
            << row.style;
        // A white pixel outside the frame shows that the fill did not leak past it.
        EXPECT_EQ(Call(*w, "GetPixel", L({std::int64_t{1}, std::int64_t{1}})),
                  std::to_string(row.expectOutside))
            << row.style;
        EXPECT_EQ(Call(*w, "GetPixel", L({std::int64_t{5}, std::int64_t{5}})), "0") << row.style;
    }
    // Starting outside the surface, or on a pixel that does not match, fills nothing.
    auto w = Canvas();
    Events events;
    events.Listen(*w);
    // The first start has x = -1. The second is a white pixel, while the call asks to replace
    // black.
    Call(*w, "FloodFill", L({std::int64_t{-1}, std::int64_t{3}, std::int64_t{0xFFFFFF}, "fsSurface"}));
    Call(*w, "FloodFill", L({std::int64_t{3}, std::int64_t{3}, std::int64_t{0}, "fsSurface"}));
    EXPECT_TRUE(events.seen.empty());
}

TEST(CanvasWrapper, LocksNamesAndPixels) {
    auto w = Canvas();
    EXPECT_EQ(Call(*w, "TryLock", ""), "True");
    EXPECT_EQ(w->property("LockCount").toInt(), 1);
    Call(*w, "UnLock", "");
    EXPECT_EQ(w->property("LockCount").toInt(), 0);
    // An unlock without a matching lock leaves the count at 0 instead of making it negative.
    Call(*w, "UnLock", "");
    EXPECT_EQ(w->property("LockCount").toInt(), 0);

    // Method names are case-sensitive. One argument list serves all four, and had setpixel been
    // recognised, pixel (1,1) would have turned black.
    for (const char* name : {"lock", "TRYLOCK", "setpixel", "Unlock"})
        EXPECT_EQ(Call(*w, name, L({std::int64_t{1}, std::int64_t{1}, std::int64_t{0}})), "") << name;
    EXPECT_EQ(w->property("LockCount").toInt(), 0);
    EXPECT_EQ(Call(*w, "GetPixel", L({std::int64_t{1}, std::int64_t{1}})), std::to_string(0xFFFFFF));

    Call(*w, "SetPixel", L({std::int64_t{1}, std::int64_t{1}, std::int64_t{0x123456}}));
    EXPECT_EQ(Call(*w, "GetPixel", L({std::int64_t{1}, std::int64_t{1}})), std::to_string(0x123456));
    // The surface is 40 wide, so valid x runs from 0 to 39 and 40 is the first one outside,
    // answered with -1.
    EXPECT_EQ(Call(*w, "GetPixel", L({std::int64_t{40}, std::int64_t{1}})), "-1");
    EXPECT_EQ(Call(*w, "GetClipRect", ""), Rect(0, 0, 40, 30));
}

TEST(CanvasWrapper, SubWrappersFollowTheCanvasAndGoWithTheWrapper) {
    auto w = Canvas();
    TCanvasSurface other;
    other.SetSize(5, 5);
    other.Pen().SetWidth(9);
    // QPointer becomes null when its object is deleted, which lets the test see when the pen
    // wrapper goes.
    QPointer<TMPen> pen = w->Pen();
    QPointer<TMPen> sub(pen);
    w->Attach(&other);
    // Attaching the canvas moves the existing sub-wrappers to the new surface's tools, so a width
    // set there beforehand is read through them.
    EXPECT_EQ(w->Pen()->Tool(), &other.Pen());
    EXPECT_EQ(w->Brush()->Tool(), &other.Brush());
    EXPECT_EQ(w->Font()->Tool(), &other.Font());
    EXPECT_EQ(w->Pen()->property("Width").toInt(), 9);

    bool subAliveAtDestroy = false;
    // The canvas wrapper's OnDestroy must run while its sub-wrappers still exist, because a
    // handler may use them. They are gone once the reset returns.
    w->OnDestroy = [&](QObject*) { subAliveAtDestroy = !sub.isNull(); };
    w.reset();
    EXPECT_TRUE(subAliveAtDestroy);
    EXPECT_TRUE(sub.isNull());
    // The attached surface does not belong to the wrapper, so its pen still works after the
    // wrapper is deleted.
    other.Pen().SetWidth(2);
    EXPECT_EQ(other.Pen().Width(), 2);
}

TEST(CanvasWrapper, BadDrawingsAreReportedOrHarmless) {
    // Records message boxes, so the test can require at the end that none was shown.
    test::ScriptedDialogs dialogs;
    auto w = Make<TMCanvas>();
    Events events;
    events.Listen(*w);
    // No surface yet: the drawing fails as the guard reports it.
    EXPECT_EQ(Call(*w, "Ellipse", L({std::int64_t{0}, std::int64_t{0}, std::int64_t{4}, std::int64_t{4}})),
              "");
    // The exception report is the sole event, so the refusal comes before any OnChanging. Its item
    // 4 holds the message.
    ASSERT_EQ(events.seen.size(), 1u);
    TCacheList report;
    report.SetText(events.seen[0].second);
    EXPECT_EQ(report.GetItem(4), "Canvas does not allow drawing");

    // Extreme coordinates and objects that are not there draw without harm.
    auto c = Canvas();
    // These are the limits of a 32-bit int. The distance between them, 4294967295, does not fit in
    // one, so any width or height worked out from them would overflow there.
    const std::int64_t big = 2147483647, small = -2147483647 - 1;
    for (const char* method :
         {"Ellipse", "Rectangle", "Arc", "Pie", "Chord", "RoundRect", "LineTo", "TextOut"})
        Call(*c, method, L({small, small, big, big, big, small, small, big}));
    // The source ids, 99999999999 and 0, name no wrapper, so both calls have nothing to copy from.
    Call(*c, "CopyRect", L({Rect(0, 0, 10, 10), "99999999999", Rect(0, 0, 10, 10)}));
    Call(*c, "Draw", L({std::int64_t{0}, std::int64_t{0}, "0"}));
    EXPECT_EQ(dialogs.shown.size(), 0u);

    // A copy from another canvas wrapper by its id.
    auto source = Canvas();
    // Green is a colour not used on the target so far, so finding it at (3,3) shows that the
    // pixels came from this source.
    source->Brush()->setProperty("Color", 0x00FF00);
    Call(*source, "FillRect", L({Rect(0, 0, 40, 30)}));
    Call(*c, "CopyRect", L({Rect(0, 0, 10, 10), std::to_string(source->Id()), Rect(0, 0, 10, 10)}));
    EXPECT_EQ(Call(*c, "GetPixel", L({std::int64_t{3}, std::int64_t{3}})), std::to_string(0x00FF00));
}
