/*
 * Draws on an image in memory with the conventions of a Windows canvas and lets those operations
 * be called by name. TCanvasSurface holds the image, the pen, brush and font, and the current
 * position. Shapes and text go through Paint, pixel writes through Changing and Changed directly;
 * either way a surface without a size raises, and handlers run before and after the change.
 * TMCanvas turns text arguments into surface calls through a table, and its pen, brush and font
 * wrappers must follow whenever the surface is exchanged. The last function registers the wrapper
 * classes by name.
 */
#include "runtime/wrappers/ui/Canvas.h"

#include "runtime/wrappers/ui/DateEditWrapper.h"
#include "runtime/wrappers/ui/MenuWrappers.h"
#include "runtime/wrappers/ui/PictureWrappers.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "runtime/wrappers/Strings.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace fenrik {

namespace S = text;

namespace {

// Coordinates from the server are kept where arithmetic on them cannot overflow.
constexpr std::int64_t kCoordinateLimit = 1 << 24;

// Values outside plus or minus 16777216 are moved to the limit, not refused. The difference of two
// clamped values is at most 33554432, which fits an int.
int Clamp(std::int64_t v) {
    return static_cast<int>(std::clamp(v, -kCoordinateLimit, kCoordinateLimit));
}

// The parameters are 64-bit so that a caller can pass a sum and have it clamped before it is
// narrowed.
QPoint P(std::int64_t x, std::int64_t y) {
    return {Clamp(x), Clamp(y)};
}

// The area a Windows rectangle covers: right and bottom excluded.
QRect Area(const TWrapperRect& r) {
    // Left 10 and Right 20 cover columns 10 to 19, a width of 10. Edges given in reverse order are
    // turned round by normalized(), so the width and height do not come out negative.
    const int l = Clamp(r.Left), t = Clamp(r.Top), rr = Clamp(r.Right), b = Clamp(r.Bottom);
    return QRect(l, t, rr - l, b - t).normalized();
}

// The outline QPainter draws for a shape whose Windows box is r: one pixel inside right and bottom.
QRect Outline(const TWrapperRect& r) {
    // For a box from 10 to 20 the width becomes 9, because a one-pixel pen on a rectangle of width
    // 9 touches the ten columns 10 to 19.
    return Area(r).adjusted(0, 0, -1, -1);
}

int QtTextFlags(unsigned flags) {
    int q = 0;
    // When flags conflict, centre wins over right, and below it centre wins over bottom. Left and
    // top are zero in Windows, so they cannot be tested and serve as the fallback.
    q |= (flags & DT_CENTER) ? Qt::AlignHCenter : (flags & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    q |= (flags & DT_VCENTER) ? Qt::AlignVCenter : (flags & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    if (flags & DT_WORDBREAK)
        q |= Qt::TextWordWrap;
    if (flags & DT_SINGLELINE)
        q |= Qt::TextSingleLine;
    if (flags & DT_EXPANDTABS)
        q |= Qt::TextExpandTabs;
    if (flags & DT_NOCLIP)
        q |= Qt::TextDontClip;
    // The sense is reversed: Windows treats an ampersand as a mnemonic mark unless told not to, Qt
    // only when asked.
    if (!(flags & DT_NOPREFIX))
        q |= Qt::TextShowMnemonic;
    return q;
}

double AngleOf(const QRectF& box, QPoint p) {
    // The vertical difference is negated because screen coordinates grow downwards while Qt counts
    // angles counter-clockwise. A point right of the centre gives 0, one straight above it 90, and
    // the range is -180 to 180.
    return std::atan2(-(p.y() - box.center().y()), p.x() - box.center().x()) * 180.0 / M_PI;
}

QRgb Rgb(int color) {
    // The top byte is set so that colours compare equal by red, green and blue alone; pixels read
    // from the image get the same treatment.
    return ToolColor(color).rgb() | 0xFF000000u;
}

} // namespace

// ---- TCanvasSurface -----------------------------------------------------------------------------

TCanvasSurface::TCanvasSurface(QObject* parent)
    : QObject(parent), font_(new TFontTool(this)), brush_(new TBrushTool(this)), pen_(new TPenTool(this)) {}

// The old picture is discarded and the new one starts white. A zero or negative side gives a null
// image, on which Changing then refuses to draw.
void TCanvasSurface::SetSize(int width, int height) {
    image_ = QImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    image_.fill(Qt::white);
}

QRect TCanvasSurface::ClipRect() const {
    return clip_ ? *clip_ : image_.rect();
}

void TCanvasSurface::Changing() {
    // Tested before the handler runs, so a surface that cannot be drawn on raises without
    // announcing a change.
    if (image_.isNull())
        throw ETarvelUserError(S::kCanvasNoDrawing);
    if (OnChanging) {
        // The handler is called through a copy because it may replace or clear OnChanging while it
        // is still running.
        TNotifyEvent handler = OnChanging;
        handler(this);
    }
}

void TCanvasSurface::Changed() {
    if (OnChange) {
        TNotifyEvent handler = OnChange;
        handler(this);
    }
}

// Sets up a painter from the current tools for one drawing step, so a changed pen, brush or font
// takes effect with the next call. The callback may override these settings for its own step.
void TCanvasSurface::Paint(const std::function<void(QPainter&)>& draw) {
    Changing();
    {
        // The inner block ends the painter before Changed runs: an image takes only one active
        // painter, and a handler may want to draw on it again.
        QPainter p(&image_);
        p.setPen(pen_->ToQPen());
        p.setBrush(brush_->ToQBrush());
        p.setFont(font_->ToQFont());
        p.setClipRect(ClipRect());
        // The mode belongs to the painter, so it also affects the fill and any text of the same
        // step. Other pen modes paint normally.
        if (pen_->Mode() == TPenTool::pmXor)
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        else if (pen_->Mode() == TPenTool::pmNot)
            p.setCompositionMode(QPainter::RasterOp_NotDestination);
        draw(p);
    }
    Changed();
}

// Returns the height of the text. With DT_CALCRECT it draws nothing, raises no change events and
// moves the right and bottom edges of rect; otherwise rect stays as it was.
int TCanvasSurface::DrawText(const std::string& text, TWrapperRect& rect, unsigned flags) {
    const QString s = ToQString(text);
    const QRect area = Area(rect);
    const int q = QtTextFlags(flags);
    if (flags & DT_CALCRECT) {
        // Measuring only: the rectangle grows or shrinks to the text, nothing is drawn.
        const QFontMetrics fm(font_->ToQFont(), image_.isNull() ? nullptr : &image_);
        // With word wrapping the given width is the limit, at least one pixel; otherwise a width
        // of 1048576 keeps the box from limiting the text.
        const int width = (flags & DT_WORDBREAK) ? std::max(area.width(), 1) : 1 << 20;
        const QRect bounds =
            fm.boundingRect(QRect(area.left(), area.top(), width, 1 << 20),
                            q & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom), s);
        // The edges are exclusive again: text of 50 by 13 in a box at left 10, top 5 gives right
        // 60 and bottom 18.
        rect.Right = area.left() + bounds.width();
        rect.Bottom = area.top() + bounds.height();
        return bounds.height();
    }
    QRect drawn;
    Paint([&](QPainter& p) {
        // Text takes the font's colour, so the pen that Paint selected is replaced.
        p.setPen(ToolColor(font_->Color()));
        p.drawText(area, q, s, &drawn);
    });
    // For centred or bottom text the result runs from the top of the box to the end of the text.
    // Text 20 high centred in a box 100 high covers rows 40 to 59, and the result is 60; the 1 is
    // added because bottom() is the last row inside.
    return (flags & (DT_VCENTER | DT_BOTTOM)) ? drawn.bottom() + 1 - area.top() : drawn.height();
}

void TCanvasSurface::DrawArc(TArcKind kind, const TWrapperRect& box, QPoint start, QPoint end) {
    const QRectF r = Outline(box);
    // A box less than two pixels wide or high has an empty outline, so nothing is drawn and no
    // event is raised.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const double a0 = AngleOf(r, P(start.x(), start.y()));
    // The points only give directions from the centre and need not lie on the ellipse. A start at
    // 90 and an end at 0 give -90, which becomes 270 below.
    double span = AngleOf(r, P(end.x(), end.y())) - a0;
    // Counter-clockwise from the start to the end; the same point twice is the whole ellipse.
    if (span <= 0)
        span += 360;
    // Qt takes angles in sixteenths of a degree, so 90 degrees is passed as 1440.
    const int a = static_cast<int>(std::lround(a0 * 16)), n = static_cast<int>(std::lround(span * 16));
    Paint([&](QPainter& p) {
        switch (kind) {
        case TArcKind::Arc:
            p.drawArc(r, a, n);
            break;
        case TArcKind::Chord:
            p.drawChord(r, a, n);
            break;
        case TArcKind::Pie:
            p.drawPie(r, a, n);
            break;
        }
    });
}

void TCanvasSurface::Arc(const TWrapperRect& box, QPoint start, QPoint end) {
    DrawArc(TArcKind::Arc, box, start, end);
}

void TCanvasSurface::Chord(const TWrapperRect& box, QPoint start, QPoint end) {
    DrawArc(TArcKind::Chord, box, start, end);
}

void TCanvasSurface::Pie(const TWrapperRect& box, QPoint start, QPoint end) {
    DrawArc(TArcKind::Pie, box, start, end);
}

void TCanvasSurface::BrushCopy(const TWrapperRect& dest, const QImage* source, const TWrapperRect& src,
                               int color) {
    if (!source || source->isNull())
        return;
    // The source with the pixels of that colour in the brush's colour.
    QImage copy = source->copy(Area(src)).convertToFormat(QImage::Format_RGB32);
    // The recolouring works on the copy, so the caller's picture keeps its colours. Only exact
    // matches are replaced, not similar shades.
    const QRgb from = Rgb(color), to = Rgb(brush_->Color());
    for (int y = 0; y < copy.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
        for (int x = 0; x < copy.width(); ++x)
            if ((line[x] | 0xFF000000u) == from)
                line[x] = to;
    }
    // Drawing into a rectangle scales the image, so the two boxes may differ in size.
    Paint([&](QPainter& p) { p.drawImage(Area(dest), copy); });
}

void TCanvasSurface::CopyRect(const TWrapperRect& dest, const QImage* source, const TWrapperRect& src) {
    if (!source || source->isNull())
        return;
    // The part is copied out before painting starts, so a canvas can copy from itself even when
    // the two areas overlap.
    const QImage copy = source->copy(Area(src));
    Paint([&](QPainter& p) { p.drawImage(Area(dest), copy); });
}

// The picture keeps its own size here, while StretchDraw fits it to a box. Without a picture
// neither one raises an event.
void TCanvasSurface::Draw(int x, int y, const QImage* picture) {
    if (picture && !picture->isNull())
        Paint([&](QPainter& p) { p.drawImage(P(x, y), *picture); });
}

void TCanvasSurface::StretchDraw(const TWrapperRect& dest, const QImage* picture) {
    if (picture && !picture->isNull())
        Paint([&](QPainter& p) { p.drawImage(Area(dest), *picture); });
}

void TCanvasSurface::DrawFocusRect(const TWrapperRect& r) {
    Paint([&](QPainter& p) {
        // White combined by exclusive-or inverts a pixel, so drawing the same rectangle again
        // restores the picture: 0x102030 becomes 0xEFDFCF and then 0x102030 again.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(Outline(r));
    });
}

void TCanvasSurface::Ellipse(const TWrapperRect& box) {
    Paint([&](QPainter& p) { p.drawEllipse(Outline(box)); });
}

void TCanvasSurface::FillRect(const TWrapperRect& r) {
    // Uses the full area without the pen, so a box from 10 to 20 fills all ten columns and gets no
    // border.
    Paint([&](QPainter& p) { p.fillRect(Area(r), brush_->ToQBrush()); });
}

// With fsSurface the fill spreads over pixels of the given colour; with the other style it spreads
// until it meets that colour. It writes pixels directly, so the pen mode has no influence.
void TCanvasSurface::FloodFill(int x, int y, int color, TFillStyle style) {
    const QRect bounds = ClipRect().intersected(image_.rect());
    if (!bounds.contains(x, y))
        return;
    const QRgb target = Rgb(color), fill = Rgb(brush_->Color());
    // Reads the live image, so pixels already filled are judged by their new colour.
    auto inside = [&](int px, int py) {
        const bool same = (image_.pixel(px, py) | 0xFF000000u) == target;
        return style == fsSurface ? same : !same;
    };
    // A start point that does not qualify ends the call before any change is announced.
    if (!inside(x, y))
        return;
    Changing();
    // A walk over the pixels with a stack of our own: the area may be the whole surface.
    std::vector<bool> seen(static_cast<std::size_t>(image_.width()) * image_.height());
    std::vector<QPoint> todo = {{x, y}};
    while (!todo.empty()) {
        const QPoint q = todo.back();
        todo.pop_back();
        // Row by row numbering: at a width of 100 the point (5, 2) has index 205.
        const std::size_t i = static_cast<std::size_t>(q.y()) * image_.width() + q.x();
        // A point can be pushed by several neighbours, so it is tested when taken off the stack.
        // The seen mark is essential: a filled pixel may still qualify, as when filling up to a
        // border, and would otherwise be visited forever.
        if (seen[i] || !inside(q.x(), q.y()))
            continue;
        seen[i] = true;
        image_.setPixel(q, fill);
        for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint n = q + d;
            if (bounds.contains(n))
                todo.push_back(n);
        }
    }
    Changed();
}

void TCanvasSurface::FrameRect(const TWrapperRect& r) {
    Paint([&](QPainter& p) {
        // The frame takes the brush's colour and is one pixel wide, whatever the pen is set to.
        p.setPen(QPen(ToolColor(brush_->Color()), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(Outline(r));
    });
}

int TCanvasSurface::GetPixel(int x, int y) const {
    // Only the image limits reading; a pixel outside the clip rectangle can still be read.
    if (!image_.rect().contains(x, y))
        return kInvalidColor;
    return ToolColorOf(QColor(image_.pixel(x, y)));
}

void TCanvasSurface::LineTo(int x, int y) {
    const QPoint from = penPos_, to = P(x, y);
    Paint([&](QPainter& p) { p.drawLine(from, to); });
    // Moved only after the drawing, so when Paint raises the position stays at the old start.
    penPos_ = to;
}

void TCanvasSurface::Polygon(const std::vector<QPoint>& points) {
    if (!points.empty())
        Paint([&](QPainter& p) { p.drawPolygon(points.data(), static_cast<int>(points.size())); });
}

void TCanvasSurface::Polyline(const std::vector<QPoint>& points) {
    if (!points.empty())
        Paint([&](QPainter& p) { p.drawPolyline(points.data(), static_cast<int>(points.size())); });
}

void TCanvasSurface::PolyBezier(const std::vector<QPoint>& points) {
    // A chain of curves needs one start point plus three per curve, so 4, 7 or 10 points are drawn
    // and 5 are ignored.
    if (points.size() < 4 || (points.size() - 1) % 3 != 0)
        return;
    QPainterPath path(points[0]);
    // Each round takes two control points and an end point: 1, 2, 3 and then 4, 5, 6. The end
    // point is the start of the next curve.
    for (std::size_t i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
    Paint([&](QPainter& p) {
        // Without this the painter would fill the open path as if it were closed.
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    });
}

void TCanvasSurface::PolyBezierTo(const std::vector<QPoint>& points) {
    if (points.empty() || points.size() % 3 != 0)
        return;
    // The current position supplies the start point, so three points here become the four that
    // PolyBezier expects.
    std::vector<QPoint> all = {penPos_};
    all.insert(all.end(), points.begin(), points.end());
    PolyBezier(all);
    penPos_ = points.back();
}

void TCanvasSurface::Rectangle(const TWrapperRect& box) {
    Paint([&](QPainter& p) { p.drawRect(Outline(box)); });
}

void TCanvasSurface::RoundRect(const TWrapperRect& box, int ellipseWidth, int ellipseHeight) {
    Paint([&](QPainter& p) {
        // The arguments are the full width and height of the corner ellipse, while Qt takes radii:
        // 20 becomes 10.
        p.drawRoundedRect(Outline(box), Clamp(ellipseWidth) / 2.0, Clamp(ellipseHeight) / 2.0);
    });
}

void TCanvasSurface::SetPixel(int x, int y, int color) {
    // Outside the clip rectangle or the image nothing happens, and no event is raised.
    if (!ClipRect().intersected(image_.rect()).contains(x, y))
        return;
    Changing();
    image_.setPixel(x, y, Rgb(color));
    Changed();
}

QSize TCanvasSurface::TextExtent(const std::string& text) const {
    // Passing the image makes the metrics follow its resolution. With no image yet the default
    // metrics are used, so text can be measured before the surface has a size.
    const QFontMetrics fm(font_->ToQFont(), image_.isNull() ? nullptr : &image_);
    return {fm.horizontalAdvance(ToQString(text)), fm.height()};
}

void TCanvasSurface::TextOut(int x, int y, const std::string& text) {
    const QSize size = TextExtent(text);
    const QRect area(P(x, y), size);
    Paint([&](QPainter& p) {
        // The text's background is painted with the brush unless the brush is clear, in which case
        // the picture shows through.
        if (brush_->Style() != TBrushTool::bsClear)
            p.fillRect(area, brush_->ToQBrush());
        p.setPen(ToolColor(font_->Color()));
        p.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, ToQString(text));
    });
    // The position moves to the right end of the text, so a following LineTo starts there: text 50
    // wide written at 10 leaves it at 60.
    penPos_ = P(static_cast<std::int64_t>(area.left()) + size.width(), area.top());
}

void TCanvasSurface::TextRect(const TWrapperRect& r, int x, int y, const std::string& text) {
    const QRect area = Area(r);
    Paint([&](QPainter& p) {
        // Intersected with the clip Paint has set, so the text stays inside both.
        p.setClipRect(area, Qt::IntersectClip);
        if (brush_->Style() != TBrushTool::bsClear)
            p.fillRect(area, brush_->ToQBrush());
        p.setPen(ToolColor(font_->Color()));
        // Drawing at a point places the baseline, so the ascent is added to make y the top of the
        // text. Unlike TextOut, this leaves the current position alone.
        p.drawText(P(x, y) + QPoint(0, QFontMetrics(p.font()).ascent()), ToQString(text));
    });
}

// Copies the settings of the tools and the current position; the image, the clip rectangle and the
// handlers stay as they are.
void TCanvasSurface::Assign(const TCanvasSurface& other) {
    if (&other == this)
        return;
    font_->Assign(*other.font_);
    brush_->Assign(*other.brush_);
    pen_->Assign(*other.pen_);
    penPos_ = other.penPos_;
}

} // namespace fenrik

// ---- TMCanvas -----------------------------------------------------------------------------------

namespace fenrik {

namespace {

using TRow = TMComponent::TMethodRow<TMCanvas>;
using TArgs = TCacheList;

TCanvasSurface& C(TMCanvas& w) {
    if (!w.Surface())
        throw ETarvelUserError(S::kWrapperNoCanvas);
    return *w.Surface();
}

int I(const TArgs& a, int i) {
    return TMComponent::IntArg(a.GetItem(i));
}

// Takes the whole rectangle from one item, itself a list. Arc, Ellipse and similar rows get their
// box as four separate items instead.
TWrapperRect R(const TArgs& a, int i) {
    return ListToRect(a.GetItem(i));
}

QPoint Pt(const TArgs& a, int i) {
    return QPoint(I(a, i), I(a, i + 1));
}

// A point list: a $LIST whose every element is a $LIST of X and Y.
std::vector<QPoint> Points(const TArgs& a, int i) {
    TCacheList list;
    list.SetText(a.GetItem(i));
    std::vector<QPoint> points;
    list.ForEach([&](const TListElement& e) {
        const TWrapperPoint p = ListToPoint(e.Text());
        points.emplace_back(P(p.X, p.Y));
        // Returning true keeps ForEach going to the next point.
        return true;
    });
    return points;
}

// A bare bitmap argument.
const QImage* Bitmap(const TArgs& a, int i) {
    // The pointer leads into the bitmap object itself, so it is good only while that object lives;
    // the rows use it within one call.
    auto* bitmap = TMComponent::ObjectArgAs<TBitmapImage>(a.GetItem(i));
    return bitmap ? &bitmap->Image() : nullptr;
}

// A picture wrapper argument: the picture it holds.
const QImage* Picture(const TArgs& a, int i) {
    auto* wrapper = TMComponent::ObjectArgAs<TMGraphic>(a.GetItem(i));
    return wrapper && wrapper->Picture() ? &wrapper->Picture()->Image() : nullptr;
}

std::string Decimal(std::int64_t n) {
    return std::to_string(n);
}

void DrawTextRow(TMCanvas& w, const TArgs& a, std::string& args, std::string& r) {
    TWrapperRect rect = R(a, 2);
    const int height = C(w).DrawText(a.GetItem(1), rect, static_cast<unsigned>(I(a, 3)));
    TCacheList back = a;
    // The rectangle is a list inside the argument list, so it is encoded as one element before it
    // replaces item 2. Writing the list back to args is how the caller learns the size measured
    // with DT_CALCRECT.
    back.SetItem(2, TCacheList::EncodeString(RectToList(rect)));
    args = back.Text();
    r = Decimal(height);
}

const std::array<TRow, 34> kMethods = {{
    {"DrawText", DrawTextRow},
    {"Arc", [](TMCanvas& w, const TArgs& a, std::string&, std::string&) {
         // Items 1 to 4 are the box, 5 and 6 the start point, 7 and 8 the end point; Chord and Pie
         // use the same layout.
         C(w).Arc({I(a, 1), I(a, 2), I(a, 3), I(a, 4)}, Pt(a, 5), Pt(a, 7));
     }},
    {"Assign", [](TMCanvas& w, const TArgs& a, std::string&, std::string&) { w.Assign(TMComponent::ObjectArg(a.GetItem(1))); }},
    {"BrushCopy", [](TMCanvas& w, const TArgs& a, std::string&, std::string&) {
         C(w).BrushCopy(R(a, 1), Bitmap(a, 2), R(a, 3), I(a, 4));
     }},
    {"Chord", [](TMCanvas& w, const TArgs& a, std::string&, std::string&) {
         C(w).Chord({I(a, 1), I(a, 2), I(a, 3), I(a, 4)}, Pt(a, 5), Pt(a, 7));
     }},
    {"CopyRect", [](TMCanvas& w, const TArgs& a, std::string&, std::string&) {
         auto* from = TMComponent::ObjectArgAs<TMCanvas>(a.GetItem(2));
         // A source canvas without a surface becomes null, which CopyRect ignores.
         C(w).CopyRect(R(a, 1), from && from->Surface() ? &from->Surface()->Image() : nullptr, R(a, 3));
     }},
    {"Draw", [](TMCanvas& w, const TArgs& a, std::string&, std::string&) { C(w).Draw(I(a, 1), I(a, 2), Picture(a, 3)); }},
    {"DrawFocusRect", [](TMCanvas& w, const TArgs& a, std::string&, std::string&) { C(w).DrawFocusRect(R(a, 1)); }},
    {"Ellipse", [](TMCanvas& w, const TArgs& a, std::string&, std::string&) {
         C(w).Ellipse({I(a, 1), I(a, 2), I(a, 3), I(a, 4)});
     }},
    {"FillRect", [](TMCanvas& w, const TArgs& a, std::string&, std::string&) { C(w).FillRect(R(a, 1)); }},
    {"FloodFill", [](TMCanvas& w, const TArgs& a, std::string&, std::string&) {
         C(w).FloodFill(I(a, 1), I(a, 2), I(a, 3), FillStyleFromName(a.GetItem(4)));
     }},
    {"FrameRect", [](TMCanvas& w, const TArgs& a, std::string&, std::string&) { C(w).FrameRect(R(a, 1)); }},
    {"GetClipRect", [](TMCanvas& w, const TArgs&, std::string&, std::string& r) {
         const QRect c = C(w).ClipRect();
         // Built from left plus width because QRect's right() is the last column inside: a surface
         // 100 wide reports 100, not 99.
         r = RectToList({c.left(), c.top(), c.left() + c.width(), c.top() + c.height()});
     }},
    {"GetPixel", [](TMCanvas& w, const TArgs& a, std::string&, std::string& r) { r = Decimal(C(w).GetPixel(I(a, 1), I(a, 2))); }},
    {"LineTo", [](TMCanvas& w, const TArgs& a, std::string&, std::string&) { C(w).LineTo(I(a, 1), I(a, 2)); }},
    {"Lock", [](TMCanvas& w, const TArgs&, std::string&, std::string&) { C(w).Lock(); }},
    {"MoveTo", [](TMCanvas& w, const TArgs& a, std::string&, std::string&) { C(w).MoveTo(I(a, 1), I(a, 2)); }},
    {"Pie", [](TMCanvas& w, const TArgs& a, std::string&, std::string&) {
         C(w).Pie({I(a, 1), I(a, 2), I(a, 3), I(a, 4)}, Pt(a, 5), Pt(a, 7));
     }},
    {"Polygon", [](TMCanvas& w, const TArgs& a, std::string&, std::string&) { C(w).Polygon(Points(a, 1)); }},
    {"Polyline", [](TMCanvas& w, const TArgs& a, std::string&, std::string&) { C(w).Polyline(Points(a, 1)); }},
    {"PolyBezier", [](TMCanvas& w, const TArgs& a, std::string&, std::string&) { C(w).PolyBezier(Points(a, 1)); }},
    {"PolyBezierTo", [](TMCanvas& w, const TArgs& a, std::string&, std::string&) { C(w).PolyBezierTo(Points(a, 1)); }},
    {"Rectangle", [](TMCanvas& w, const TArgs& a, std::string&, std::string&) {
         C(w).Rectangle({I(a, 1), I(a, 2), I(a, 3), I(a, 4)});
     }},
    {"Refresh", [](TMCanvas& w, const TArgs&, std::string&, std::string&) { C(w).Refresh(); }},
    {"RoundRect", [](TMCanvas& w, const TArgs& a, std::string&, std::string&) {
         C(w).RoundRect({I(a, 1), I(a, 2), I(a, 3), I(a, 4)}, I(a, 5), I(a, 6));
     }},
    {"SetPixel", [](TMCanvas& w, const TArgs& a, std::string&, std::string&) { C(w).SetPixel(I(a, 1), I(a, 2), I(a, 3)); }},
    {"StretchDraw", [](TMCanvas& w, const TArgs& a, std::string&, std::string&) { C(w).StretchDraw(R(a, 1), Picture(a, 2)); }},
    {"TextExtent", [](TMCanvas& w, const TArgs& a, std::string&, std::string& r) {
         const QSize size = C(w).TextExtent(a.GetItem(1));
         r = TCacheList::CreateFrom({std::int64_t{size.width()}, std::int64_t{size.height()}}).Text();
     }},
    {"TextHeight", [](TMCanvas& w, const TArgs& a, std::string&, std::string& r) { r = Decimal(C(w).TextExtent(a.GetItem(1)).height()); }},
    {"TextOut", [](TMCanvas& w, const TArgs& a, std::string&, std::string&) { C(w).TextOut(I(a, 1), I(a, 2), a.GetItem(3)); }},
    {"TextRect", [](TMCanvas& w, const TArgs& a, std::string&, std::string&) {
         C(w).TextRect(R(a, 1), I(a, 2), I(a, 3), a.GetItem(4));
     }},
    {"TextWidth", [](TMCanvas& w, const TArgs& a, std::string&, std::string& r) { r = Decimal(C(w).TextExtent(a.GetItem(1)).width()); }},
    {"TryLock", [](TMCanvas& w, const TArgs&, std::string&, std::string& r) { r = BooleanName(C(w).TryLock()); }},
    {"UnLock", [](TMCanvas& w, const TArgs&, std::string&, std::string&) { C(w).Unlock(); }},
}};

} // namespace

// The surface gets no parent, so the destructor must delete it. The three tool wrappers are
// created with this canvas as owner and then pointed at the tools of that surface.
TMCanvas::TMCanvas(QObject* owner)
    : TMComponent(owner), canvas_(new TCanvasSurface), pen_(CreateWrapper<TMPen>(this)),
      brush_(CreateWrapper<TMBrush>(this)), font_(CreateWrapper<TMFont>(this)) {
    pen_->Attach(&canvas_->Pen());
    brush_->Attach(&canvas_->Brush());
    font_->Attach(&canvas_->Font());
}

TMCanvas::~TMCanvas() {
    StartDestroy();
    // An attached surface belongs to someone else and is left alone; only the wrapper's own is
    // deleted.
    if (!attached_)
        delete canvas_.data();
}

void TMCanvas::CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) {
    Result.clear();
    if (!RunMethod<TMCanvas>(*this, kMethods, MethodName, Args, Result))
        TMComponent::CallMethod(MethodName, Args, Result);
}

void TMCanvas::Attach(TCanvasSurface* canvas) {
    // The surface must be exchanged first, because HookEvents reads canvas_ for both the handlers
    // and the tools.
    AttachOwned(canvas_, attached_, canvas);
    HookEvents();
}

void TMCanvas::HookEvents() {
    if (!canvas_)
        return;
    // The handlers hold a weak pointer because an attached surface can outlive this wrapper; they
    // then do nothing.
    QPointer<TMCanvas> self(this);
    canvas_->OnChange = [self](QObject*) {
        if (self)
            self->RaiseEvent("OnChange", {});
    };
    canvas_->OnChanging = [self](QObject*) {
        if (self)
            self->RaiseEvent("OnChanging", {});
    };
    // Each surface has tools of its own, so without this step the wrappers would go on changing
    // those of the previous surface.
    if (pen_)
        pen_->Attach(&canvas_->Pen());
    if (brush_)
        brush_->Attach(&canvas_->Brush());
    if (font_)
        font_->Attach(&canvas_->Font());
}

// Takes a bare surface or a canvas wrapper. If either side has no surface, nothing is copied and
// nothing is raised.
void TMCanvas::Assign(QObject* source) {
    const TCanvasSurface* from = qobject_cast<TCanvasSurface*>(source);
    if (auto* wrapper = qobject_cast<TMCanvas*>(source))
        from = wrapper->Surface();
    if (from && canvas_)
        canvas_->Assign(*from);
}

// Controls, string lists and the date edit are registered by functions of their own, called from
// here, so this one call covers those groups too.
void RegisterWrapperClasses() {
    RegisterWrapperClass<TMBrush>("TMBrush");
    RegisterWrapperClass<TMPen>("TMPen");
    RegisterWrapperClass<TMCanvas>("TMCanvas");
    RegisterWrapperClass<TMGraphic>("TMGraphic");
    RegisterWrapperClass<TMBitmap>("TMBitmap");
    RegisterWrapperClass<TMIcon>("TMIcon");
    RegisterControlWrapperClasses();
    RegisterWrapperClass<TMImageList>("TMImageList");
    RegisterWrapperClass<TMMenuItem>("TMMenuItem");
    RegisterWrapperClass<TMPopupMenu>("TMPopupMenu");
    RegisterWrapperClass<TMMainMenu>("TMMainMenu");
    RegisterCoreWrapperClasses();
    RegisterDateEditWrapperClass();
}

} // namespace fenrik
