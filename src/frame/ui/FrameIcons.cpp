/*
 * Builds toolbar icons from vector drawings. Each public function passes Drawn a lambda, which
 * Drawn runs once for each pixmap size with the painter already scaled, so shapes use grid units
 * throughout. Page and Gear are shared parts; they leave their pen and brush set on the painter,
 * and later shapes paint over earlier ones.
 */
#include "frame/ui/FrameIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>
#include <functional>

namespace fenrik {

namespace {

// Each picture is drawn on a 32 by 32 grid and scaled to the sizes toolbars ask for.
using TDraw = std::function<void(QPainter&)>;

QIcon Drawn(const TDraw& draw) {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        // A new pixmap has undefined contents, so it is cleared before drawing.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // At size 16 the factor is 0.5, so a pen 1.5 wide comes out 0.75 pixels wide.
        p.scale(size / 32.0, size / 32.0);
        draw(p);
        // Painting must end before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

const QColor kOutline(60, 60, 70);
const QColor kPaper(250, 250, 245);
const QColor kLines(130, 150, 190);

void Page(QPainter& p, const QRectF& r) {
    // The cut corner takes 30% of the width: 5.7 for a page 19 wide.
    const qreal fold = r.width() * 0.3;
    QPainterPath page(r.topLeft());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.bottomRight());
    page.lineTo(r.bottomLeft());
    page.closeSubpath();
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(kPaper);
    p.drawPath(page);
    p.setPen(QPen(kLines, 2));
    // The lines start below the fold and stop short of the bottom edge. For the page in
    // CompileIcon y runs 9.7, 14.2, 18.7, 23.2 with the limit at 24, which gives four lines.
    for (qreal y = r.top() + fold + 2; y < r.bottom() - 3; y += 4.5)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 4, y));
}

void Gear(QPainter& p, QPointF centre, qreal radius) {
    QPainterPath gear;
    const int teeth = 8;
    // Sixteen steps of 22.5 degrees alternate between tooth tips and gaps. Each adds a short edge
    // from a to b, 0.18 radians to either side of its angle; with radius 9 the gaps lie at 6.48.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal angle = i * M_PI / teeth;
        const qreal r = (i % 2 == 0) ? radius : radius * 0.72;
        const QPointF a = centre + QPointF(r * qCos(angle - 0.18), r * qSin(angle - 0.18));
        const QPointF b = centre + QPointF(r * qCos(angle + 0.18), r * qSin(angle + 0.18));
        if (i == 0)
            gear.moveTo(a);
        else
            gear.lineTo(a);
        gear.lineTo(b);
    }
    gear.closeSubpath();
    gear.addEllipse(centre, radius * 0.3, radius * 0.3);
    // Odd-even filling leaves the inner ellipse open as the hub.
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(QColor(230, 160, 40));
    p.drawPath(gear);
}

} // namespace

QIcon CompileIcon() {
    return Drawn([](QPainter& p) {
        Page(p, QRectF(3, 2, 19, 25));
        // Drawn second to cover the page's lower right corner; its tips reach 31 on the grid.
        Gear(p, QPointF(22, 22), 9);
    });
}

QIcon FilterIcon() {
    return Drawn([](QPainter& p) {
        QPainterPath funnel(QPointF(3, 5));
        funnel.lineTo(29, 5);
        funnel.lineTo(19, 17);
        funnel.lineTo(19, 28);
        funnel.lineTo(13, 25);
        funnel.lineTo(13, 17);
        funnel.closeSubpath();
        p.setPen(QPen(kOutline, 1.5));
        p.setBrush(QColor(70, 140, 210));
        p.drawPath(funnel);
    });
}

QIcon ViewOtherIcon() {
    return Drawn([](QPainter& p) {
        Page(p, QRectF(2, 2, 14, 19));
        Page(p, QRectF(16, 11, 14, 19));
        // The arrow from the one to the other.
        p.setPen(QPen(QColor(40, 150, 70), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Page left its paper brush set, which would fill the open arc.
        p.setBrush(Qt::NoBrush);
        QPainterPath arc(QPointF(9, 24));
        arc.quadTo(QPointF(9, 30), QPointF(14, 29));
        p.drawPath(arc);
        p.drawLine(QPointF(14, 29), QPointF(11, 26));
        p.drawLine(QPointF(14, 29), QPointF(11, 31));
    });
}

} // namespace fenrik
