#pragma once
// How a container places its aligned and anchored children. The designer shows designed forms by
// these rules and running controls follow them, so both lay out alike.

#include <span>
#include <string>
#include <vector>

namespace fenrik {

struct TDesignRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TDesignRect&) const = default;
};

struct TAlignedChild {
    std::string Align; // "alTop" ... "alClient"; anything else keeps the child's own bounds
    TDesignRect Bounds;
};

// Each child's shown bounds within the container's client area: aligned children take their side
// in the order top, bottom, left, right, client (each kind in the given order) from what the ones
// before left over.
std::vector<TDesignRect> AlignChildren(TDesignRect area, std::span<const TAlignedChild> children);

struct TAnchorSides {
    bool Left = true, Top = true, Right = false, Bottom = false;
};

// A child's bounds after its container grew by dw and dh: anchored at both sides it stretches,
// at the far side alone it moves.
TDesignRect AnchoredBounds(TDesignRect bounds, TAnchorSides anchors, int dw, int dh);

// Where an image control of width x height draws its picture: at the picture's own size from the
// corner; the whole box when stretched; with proportional, the largest size of the picture's
// proportions that fits, when stretched or when the picture is larger than the box; centred in
// the box with center.
TDesignRect PictureBounds(int pictureWidth, int pictureHeight, int width, int height, bool stretch,
                          bool center, bool proportional);

} // namespace fenrik
