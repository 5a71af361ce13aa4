#pragma once
// The passes around libemf2svg: one over an enhanced metafile before the library reads it, one over
// the SVG it writes. The first gives the library only what it draws right: compressed bitmaps
// expanded, text and face names that cannot end the markup they are written into, and a marker
// record before each filled shape and path that tells the second pass the polygon fill mode and
// the clip, both of which the library leaves out there. The second keeps only the elements and
// references such SVG holds, applies what the markers tell, leaves open figures open and cuts the
// drawing where its clip changes.

#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

// Where a bitmap record keeps one bitmap: the offsets of its offBmi, cbBmi, offBits and cbBits
// fields, each four bytes after the one before.
struct TEmfDibField {
    std::size_t Fixed = 0; // the record's size without its bitmaps
    std::vector<std::size_t> Fields;
};
// The bitmaps of a record of this type; none for a type that carries none.
TEmfDibField EmfDibFields(std::uint32_t type);

// The file (a whole enhanced metafile, its records checked up to and with its end record) as the
// library is given it.
std::string EmfForSvg(std::string_view file);

// Whether every url() in an attribute's value names something in the document.
bool SvgReferencesInside(QStringView value);
// Whether an image's href is inline data of a raster type.
bool SvgRasterImage(QStringView href);

enum class TSvgMend {
    Drawn,
    Outside, // a reference outside the document
    Foreign, // an element the library never writes
};
// One stretch of the drawing under one clip: an SVG document of its own (the root, the groups
// around the stretch and every definition before it) and the clip in the root's coordinates. The
// renderer draws no clip path: the painter clips each run.
struct TSvgPoint {
    double X = 0, Y = 0;
    bool operator==(const TSvgPoint&) const = default;
};
struct TSvgRun {
    std::string Svg;
    bool Clipped = false;
    std::vector<std::vector<TSvgPoint>> Clip; // its figures, curves as lines; even-odd
};

// The library's SVG as it is drawn, in runs. What follows a place the XML breaks off is left out.
TSvgMend MendEmfSvg(std::string_view svg, std::vector<TSvgRun>& runs);

} // namespace fenrik
