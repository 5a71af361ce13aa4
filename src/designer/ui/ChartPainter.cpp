/*
 * Paints a design-time picture of a chart into the control's rectangle. PaintChart starts from the
 * whole rectangle and lets each part cut its share from what is left: titles first, then the
 * legend, then axis labels, with the plot area taking the rest. The order therefore decides the
 * layout. A series' position in the design's list picks its sample values and default colour, and
 * PaintSeries maps those values to pixels through the plot helper. Small helpers read design
 * properties and supply defaults for absent ones.
 */
#include "designer/ui/ChartPainter.h"

#include "designer/ChartSeries.h"
#include "designer/ComponentMetadata.h"
#include "designer/DesignModel.h"
#include "designer/ui/ControlPainters.h"
#include "platform/CodePage.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QWidget>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

namespace fenrik {

namespace {

constexpr int kDepth = 10; // of the 3D walls
// The value that fills the whole plot area. The axis labels stop at 100, so the top tick sits at
// 100/110 of the height, a little below the edge.
constexpr int kValueMax = 110;

// Only an identifier value counts, and any identifier other than exactly "True" reads as false. An
// absent property or one of another kind gives the fallback.
bool Flag(const TDesignObject& o, const std::string& property, bool fallback) {
    const TDesignValue* v = o.Value(property);
    return v && v->Kind == TDesignValueKind::vkIdent ? v->Text == "True" : fallback;
}

QStringList Lines(const TDesignObject& o, const std::string& property) {
    QStringList out;
    if (const TDesignValue* v = o.Value(property))
        for (const TDesignValue& line : v->List)
            out << ToQString(line.Text);
    return out;
}

// The fallback serves twice: for an absent property here, and inside DesignColor for a colour name
// it cannot resolve or a value that stands for no colour.
QColor ColorOf(const TPaintContext& c, const TDesignObject& o, const std::string& property,
               const QColor& fallback) {
    const TDesignValue* v = o.Value(property);
    if (!v)
        return fallback;
    return DesignColor(c.Metadata, v->Text, v->Integer, v->Kind == TDesignValueKind::vkInteger, fallback);
}

// The chart pack's default series colours, in turn.
QColor DefaultSeriesColor(int index) {
    static const QColor colors[] = {Qt::red,      Qt::green,         Qt::yellow,        Qt::blue,
                                    Qt::white,    Qt::gray,          Qt::magenta,       QColor(0, 128, 128),
                                    Qt::darkBlue, QColor(128, 0, 0), QColor(0, 128, 0), QColor(128, 0, 128)};
    // Wraps round after the twelfth colour, so index 12 is red again.
    return colors[index % std::size(colors)];
}

// Where value i of n lies along the plot area.
struct TPlot {
    QRect Area;
    // Centres each value in its own share of the width: with a left of 0, a width of 120 and n of
    // 12, value 0 lies at 5 and value 11 at 115.
    double X(int i, int n) const { return Area.left() + (i + 0.5) * Area.width() / n; }
    // Pixels grow downwards, so the value is taken off the bottom: in an area 220 high, 50 lies
    // 100 pixels above it.
    double Y(double value) const { return Area.bottom() - value * Area.height() / kValueMax; }
    double Across(double value) const { return Area.left() + value * Area.width() / kValueMax; }
};

// Draws one series by its kind number. It changes the painter's pen and brush without restoring
// them, so the caller must save the painter around it. The slot arguments matter to the two bar
// kinds only, and barSlots must be at least 1 there because it divides.
void PaintSeries(QPainter& p, const TPlot& plot, int kind, int index, int barSlot, int barSlots,
                 const QColor& color) {
    const std::vector<double> values = SeriesSampleValues(index);
    const int n = static_cast<int>(values.size());
    p.setPen(QPen(color.darker(150), 1));
    p.setBrush(color);
    const double step = static_cast<double>(plot.Area.width()) / n;
    switch (kind) {
    case 0:   // line
    case 7: { // fast line
        QPolygonF line;
        for (int i = 0; i < n; ++i)
            line << QPointF(plot.X(i, n), plot.Y(values[i]));
        p.setPen(QPen(color, kind == 0 ? 2 : 1));
        p.drawPolyline(line);
        break;
    }
    case 1: { // area
        QPolygonF area;
        // The outline starts and ends on the bottom edge, so the closed polygon fills down to the
        // base instead of joining the first and last values directly.
        area << QPointF(plot.X(0, n), plot.Area.bottom());
        for (int i = 0; i < n; ++i)
            area << QPointF(plot.X(i, n), plot.Y(values[i]));
        area << QPointF(plot.X(n - 1, n), plot.Area.bottom());
        p.drawPolygon(area);
        break;
    }
    case 2: // point
        for (int i = 0; i < n; ++i)
            p.drawRect(QRectF(plot.X(i, n) - 3, plot.Y(values[i]) - 3, 6, 6));
        break;
    case 3: { // bar
        // The bars of all slots share 70% of a step and leave the rest as a gap. With a step of 40
        // and two slots each bar is 14 wide: slot 0 starts 14 left of the centre, slot 1 at the
        // centre.
        const double width = step * 0.7 / barSlots;
        for (int i = 0; i < n; ++i) {
            const double left = plot.X(i, n) - step * 0.35 + barSlot * width;
            p.drawRect(QRectF(left, plot.Y(values[i]), width, plot.Area.bottom() - plot.Y(values[i])));
        }
        break;
    }
    case 4: { // horizontal bar
        const double rowStep = static_cast<double>(plot.Area.height()) / n;
        const double height = rowStep * 0.7 / barSlots;
        for (int i = 0; i < n; ++i) {
            // The rows run from the top down, each with a 15% margin above and below its bars.
            const double top = plot.Area.top() + i * rowStep + rowStep * 0.15 + barSlot * height;
            p.drawRect(QRectF(plot.Area.left(), top, plot.Across(values[i]) - plot.Area.left(), height));
        }
        break;
    }
    case 5: { // pie
        const int side = std::min(plot.Area.width(), plot.Area.height()) - 4;
        const QRect circle(plot.Area.center().x() - side / 2, plot.Area.center().y() - side / 2, side, side);
        double total = 0;
        for (double v : values)
            total += v;
        // QPainter counts pie angles in sixteenths of a degree from three o'clock, anticlockwise,
        // so the first slice starts at twelve o'clock.
        int start = 90 * 16;
        for (int i = 0; i < n; ++i) {
            // A value of 30 in a total of 120 spans 1440, a quarter turn. Each slice is rounded by
            // itself, so the last may end a few sixteenths off the start.
            const int span = static_cast<int>(std::lround(values[i] / total * 360 * 16));
            p.setBrush(i == 0 ? color : DefaultSeriesColor(i));
            p.drawPie(circle, start, span);
            start += span;
        }
        break;
    }
    case 6: // shape
        // A shape ignores the sample values and takes the middle half of the area in each
        // direction.
        p.drawRect(plot.Area.adjusted(plot.Area.width() / 4, plot.Area.height() / 4, -plot.Area.width() / 4,
                                      -plot.Area.height() / 4));
        break;
    case 8: // arrow
        // Values are taken in pairs, tail then tip; an odd last value is left out.
        for (int i = 0; i + 1 < n; i += 2) {
            const QPointF from(plot.X(i, n), plot.Y(values[i])), to(plot.X(i + 1, n), plot.Y(values[i + 1]));
            p.drawLine(from, to);
            const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
            // The head has its point at the arrow's end and two corners 6 pixels back, 0.4 radians
            // to either side of the shaft.
            QPolygonF head;
            head << to << to - QPointF(std::cos(angle - 0.4) * 6, std::sin(angle - 0.4) * 6)
                 << to - QPointF(std::cos(angle + 0.4) * 6, std::sin(angle + 0.4) * 6);
            p.drawPolygon(head);
        }
        break;
    case 9: { // gantt: a task per row from its start for a span
        const double rowStep = static_cast<double>(plot.Area.height()) / (n / 2);
        for (int i = 0; i + 1 < n; i += 2) {
            // Starting at 80% of the smaller value gives a task some length even when both values
            // are equal: 50 and 50 run from 40 to 50.
            const double start = std::min(values[i], values[i + 1]) * 0.8;
            const double end = std::max(values[i], values[i + 1]);
            const double top = plot.Area.top() + (i / 2) * rowStep + rowStep * 0.2;
            p.drawRect(QRectF(plot.Across(start), top, plot.Across(end) - plot.Across(start), rowStep * 0.6));
        }
        break;
    }
    case 10: // bubble
        for (int i = 0; i < n; ++i) {
            // The size comes from the value five places on, wrapping at the end, so it does not
            // simply follow the bubble's height. A value of 60 gives a radius of 8.
            const double radius = 3 + values[(i + 5) % n] / 12;
            p.drawEllipse(QPointF(plot.X(i, n), plot.Y(values[i])), radius, radius);
        }
        break;
    default:
        break;
    }
}

} // namespace

void PaintChart(const TPaintContext& c) {
    QPainter& p = c.Painter;
    const TDesignObject& chart = c.Object;
    const QPalette& pal = c.Widget->palette();
    p.save();
    // Intersecting keeps a clip the caller has already set.
    p.setClipRect(c.Rect, Qt::IntersectClip);
    p.fillRect(c.Rect, c.Color.isValid() ? c.Color : pal.color(QPalette::Window));
    qDrawShadePanel(&p, c.Rect, pal, false, 1);
    p.setFont(c.Font);
    const QFontMetrics metrics(c.Font);
    // The space still free. Titles and legend shrink it as they are drawn, and the plot area is
    // placed in what remains.
    QRect inner = c.Rect.adjusted(6, 4, -6, -4);

    // Titles above and below.
    auto titles = [&](const char* property, bool top) {
        if (!Flag(chart, std::string(property) + ".Visible", true))
            return;
        const QStringList lines = Lines(chart, std::string(property) + ".Text.Strings");
        for (const QString& line : lines) {
            // QRect's bottom is its last row, hence the + 1 for a foot line: with a bottom of 99
            // and a height of 15 it covers rows 85 to 99.
            const QRect r = top ? QRect(inner.left(), inner.top(), inner.width(), metrics.height())
                                : QRect(inner.left(), inner.bottom() - metrics.height() + 1, inner.width(),
                                        metrics.height());
            p.setPen(ColorOf(c, chart, std::string(property) + ".Font.Color", Qt::blue));
            p.drawText(r, Qt::AlignHCenter | Qt::AlignVCenter, line);
            if (top)
                inner.setTop(inner.top() + metrics.height());
            else
                inner.setBottom(inner.bottom() - metrics.height());
        }
    };
    titles("Title", true);
    titles("Foot", false);

    const std::vector<TDesignObject*> series = ChartSeriesOf(c.Metadata, chart);
    auto colorOf = [&](std::size_t i) {
        return ColorOf(c, *series[i], "SeriesColor", DefaultSeriesColor(int(i)));
    };

    // The legend at the right: one line per series.
    if (Flag(chart, "Legend.Visible", true) && !series.empty()) {
        int width = 0;
        for (const TDesignObject* s : series)
            width = std::max(width, metrics.horizontalAdvance(ToQString(s->Name())));
        // Adds room for the colour box and margins to the widest name, but never takes more than
        // half the free width; longer names are cut by that limit.
        width = std::min(width + 26, inner.width() / 2);
        const int height = static_cast<int>(series.size()) * (metrics.height() + 2) + 6;
        const QRect legend(inner.right() - width, inner.top() + 10, width,
                           std::min(height, inner.height() - 10));
        // The shadow goes first so that the legend box covers all but its right and lower edges.
        p.fillRect(legend.translated(3, 3), ColorOf(c, chart, "Legend.ShadowColor", Qt::black));
        p.fillRect(legend, ColorOf(c, chart, "Legend.Color", Qt::white));
        p.setPen(Qt::black);
        p.drawRect(legend.adjusted(0, 0, -1, -1));
        for (std::size_t i = 0; i < series.size(); ++i) {
            const int y = legend.top() + 4 + static_cast<int>(i) * (metrics.height() + 2);
            // When the box was cut to the free height, rows that would cross its bottom are left
            // out.
            if (y + metrics.height() > legend.bottom())
                break;
            p.fillRect(QRect(legend.left() + 4, y + 2, 12, metrics.height() - 4), colorOf(i));
            p.drawText(QRect(legend.left() + 20, y, legend.width() - 22, metrics.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, ToQString(series[i]->Name()));
        }
        // Without a legend this is skipped and the plot keeps the full width.
        inner.setRight(legend.left() - 8);
    }

    // Walls and axes around the plot area; the 3D walls take a depth at the back.
    const bool view3d = Flag(chart, "View3d", true);
    const int depth = view3d ? kDepth : 0;
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("100")) + 6;
    TPlot plot{QRect(inner.left() + labelWidth + depth, inner.top() + 4, 0, 0)};
    plot.Area.setRight(inner.right() - 2);
    plot.Area.setBottom(inner.bottom() - metrics.height() - 4 - depth);
    // In a very small control the space left may be tiny or negative; then only the frame, titles
    // and legend are shown.
    if (plot.Area.width() > 8 && plot.Area.height() > 8) {
        // The back wall is the plot area moved right and up by the depth. Without the 3D view the
        // depth is 0 and the two coincide.
        const QRect back = plot.Area.translated(depth, -depth).intersected(c.Rect);
        p.fillRect(back, ColorOf(c, chart, "BackWall.Color", pal.color(QPalette::Base)));
        p.setPen(Qt::black);
        p.drawRect(back.adjusted(0, 0, -1, -1));
        if (view3d && Flag(chart, "View3dWalls", true)) {
            QPolygon left, bottom;
            left << plot.Area.topLeft() << back.topLeft() << back.bottomLeft() << plot.Area.bottomLeft();
            bottom << plot.Area.bottomLeft() << back.bottomLeft() << back.bottomRight()
                   << plot.Area.bottomRight();
            p.setBrush(ColorOf(c, chart, "LeftWall.Color", pal.color(QPalette::Midlight)));
            p.drawPolygon(left);
            p.setBrush(ColorOf(c, chart, "BottomWall.Color", pal.color(QPalette::Midlight)));
            p.drawPolygon(bottom);
        }
        if (Flag(chart, "AxisVisible", true)) {
            p.setPen(QPen(Qt::black, 1));
            p.drawLine(plot.Area.bottomLeft(), plot.Area.topLeft());
            p.drawLine(plot.Area.bottomLeft(), plot.Area.bottomRight());
            for (int v = 0; v <= 100; v += 20) {
                const int y = static_cast<int>(plot.Y(v));
                p.drawLine(plot.Area.left() - 3, y, plot.Area.left(), y);
                p.drawText(
                    QRect(inner.left(), y - metrics.height() / 2, labelWidth - 4 + 0, metrics.height()),
                    Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
            }
            // Labels every second of twelve positions through the same X as the series, so they
            // stand under the values of a series that has twelve.
            for (int i = 0; i < 12; i += 2) {
                const int x = static_cast<int>(plot.X(i, 12));
                p.drawLine(x, plot.Area.bottom(), x, plot.Area.bottom() + 3);
                p.drawText(QRect(x - 20, plot.Area.bottom() + 4, 40, metrics.height()), Qt::AlignHCenter,
                           QString::number(i));
            }
        }
        p.save();
        // Widened up and to the right by the depth, so series may run over the back wall but not
        // over the axis labels. The inner save confines this clip and the antialiasing to the
        // series.
        p.setClipRect(plot.Area.adjusted(0, -depth, depth, 0), Qt::IntersectClip);
        p.setRenderHint(QPainter::Antialiasing);
        int barSlots = 0, hbarSlots = 0;
        for (const TDesignObject* s : series) {
            const int kind = SeriesKindIndex(c.Metadata, s->ClassName());
            barSlots += kind == 3;
            hbarSlots += kind == 4;
        }
        int bar = 0, hbar = 0;
        for (std::size_t i = 0; i < series.size(); ++i) {
            // An inactive series is skipped but keeps its index, so hiding one does not change the
            // colours or sample values of the others.
            if (!Flag(*series[i], "Active", true))
                continue;
            const int kind = SeriesKindIndex(c.Metadata, series[i]->ClassName());
            // Upright and horizontal bars number their slots separately, since they divide
            // different directions of the area.
            const int slot = kind == 3 ? bar++ : kind == 4 ? hbar++ : 0;
            PaintSeries(p, plot, kind, static_cast<int>(i), slot,
                        std::max(1, kind == 3 ? barSlots : hbarSlots), colorOf(i));
        }
        p.restore();
    }
    p.restore();
}

} // namespace fenrik
