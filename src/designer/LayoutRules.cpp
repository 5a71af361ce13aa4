/*
 * Works out rectangles for children and pictures with plain integer arithmetic on the values
 * passed in. The functions keep no state and do not call each other, so they can be used in any
 * order. AlignChildren uses up its own copy of the client area as it places one child after
 * another, AnchoredBounds adjusts one rectangle by a change in container size, and PictureBounds
 * first settles a size and then a position. Results are returned by value, and the caller's
 * rectangles stay as they were.
 */
#include "designer/LayoutRules.h"

#include <algorithm>
#include <cstdint>

namespace fenrik {

// Makes one pass over the children per alignment kind, each placed child shrinking the area the
// next one sees. With an area of 100 x 80 at 0,0, a top child 20 high leaves Top 20 and Height 60;
// a bottom child 10 high lands at Top 70 and leaves Height 50; a left child 30 wide gets
// 0,20,30,50; a client child then gets 30,20,70,50.
std::vector<TDesignRect> AlignChildren(TDesignRect area, std::span<const TAlignedChild> children) {
    // Starts as a copy of the children's own bounds, so result i belongs to child i whatever the
    // order of placing, and a child that no pass matches keeps what it had.
    std::vector<TDesignRect> shown;
    shown.reserve(children.size());
    for (const TAlignedChild& c : children)
        shown.push_back(c.Bounds);
    static const char* const kOrder[] = {"alTop", "alBottom", "alLeft", "alRight", "alClient"};
    // The loop variable is a std::string so that the comparisons below compare characters; with
    // const char* the tests against literals would compare addresses.
    for (const std::string a : kOrder) {
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (children[i].Align != a)
                continue;
            // Only the thickness is taken from the child's own bounds: the height for top and
            // bottom, the width for left and right. The rest comes from the remaining area.
            const TDesignRect b = children[i].Bounds;
            TDesignRect& r = shown[i];
            if (a == "alTop") {
                r = {area.Left, area.Top, area.Width, b.Height};
                area.Top += b.Height;
                area.Height -= b.Height;
            } else if (a == "alBottom") {
                r = {area.Left, area.Top + area.Height - b.Height, area.Width, b.Height};
                area.Height -= b.Height;
            } else if (a == "alLeft") {
                r = {area.Left, area.Top, b.Width, area.Height};
                area.Left += b.Width;
                area.Width -= b.Width;
            } else if (a == "alRight") {
                r = {area.Left + area.Width - b.Width, area.Top, b.Width, area.Height};
                area.Width -= b.Width;
            } else {
                // The area is not reduced here, so several client children all receive the same
                // rectangle.
                r = area;
            }
            // A child thicker than what is left keeps its full thickness, and the remainder is
            // held at zero so that later children never get a negative stretched side. With 15
            // left, a top child 20 high would leave -5, which becomes 0.
            area.Width = std::max(0, area.Width);
            area.Height = std::max(0, area.Height);
        }
    }
    return shown;
}

// Each axis is handled on its own, and a side without its far anchor ignores the change. With Left
// 10, Width 50 and dw 20, both anchors give Width 70, Right alone gives Left 30, and Left alone or
// neither leaves the bounds unchanged.
TDesignRect AnchoredBounds(TDesignRect b, TAnchorSides anchors, int dw, int dh) {
    if (dw && anchors.Right && anchors.Left)
        b.Width += dw;
    else if (dw && anchors.Right)
        b.Left += dw;
    if (dh && anchors.Bottom && anchors.Top)
        b.Height += dh;
    else if (dh && anchors.Bottom)
        b.Top += dh;
    return b;
}

// The size is settled before the position, because centring needs the final width and height. A
// picture that is neither stretched nor shrunk keeps its own size even where it exceeds the box.
TDesignRect PictureBounds(int pictureWidth, int pictureHeight, int width, int height, bool stretch,
                          bool center, bool proportional) {
    int w = pictureWidth, h = pictureHeight;
    // Without stretch, proportional only ever shrinks: a picture that already fits both ways skips
    // this block and is not enlarged.
    if (stretch || (proportional && (w > width || h > height))) {
        // Both sides must be positive because each is a divisor below. An empty picture that is to
        // be stretched takes the whole box instead.
        if (proportional && w > 0 && h > 0) {
            // The side that fills the box is the one whose ratio to the box's is the larger; the
            // other follows in proportion, cut to whole pixels.
            const std::int64_t across = static_cast<std::int64_t>(width) * h;
            // Cross products compare the two ratios without fractions, in 64 bits so that large
            // sizes do not overflow. A 200 x 100 picture in a 100 x 80 box gives across 10000 and
            // down 16000, so the width fills and the height is 10000 / 200 = 50. A 100 x 200
            // picture gives 20000 and 8000, so the height fills and the width is 8000 / 200 = 40.
            const std::int64_t down = static_cast<std::int64_t>(height) * w;
            if (across <= down) {
                h = static_cast<int>(across / w);
                w = width;
            } else {
                w = static_cast<int>(down / h);
                h = height;
            }
        } else {
            w = width;
            h = height;
        }
    }
    TDesignRect r{0, 0, w, h};
    if (center) {
        // The offset turns negative for a picture larger than the box, which then sticks out about
        // equally on both sides: a width of 200 in a box of 100 gives Left -50.
        r.Left = (width - w) / 2;
        r.Top = (height - h) / 2;
    }
    return r;
}

} // namespace fenrik
