// The palette's glyphs: a small drawing of its own for every palette class, 24 by 24, showing the
// control it inserts. The data-aware controls are their plain control with a database badge, so
// a glyph tells the class apart at a glance and the hint (the server class name) says the rest.

#include "designer/ui/ControlPainters.h"

#include "platform/Text.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <algorithm>
#include <map>

namespace fenrik {

namespace {

// The palette that the drawings share. kField and kLight are both white but have separate roles:
// the fill of an input area, and the lit edge of a raised one.
const QColor kInk(0x30, 0x30, 0x30);
const QColor kFace(0xd8, 0xd8, 0xd0);
const QColor kField(Qt::white);
const QColor kAccent(0x1f, 0x5f, 0xb0);
const QColor kLight(Qt::white);
const QColor kShadow(0x80, 0x80, 0x80);
const QColor kText(0x60, 0x60, 0x60);

// The face is filled without a pen, then lit along the top and left and shaded along the bottom
// and right. The shadow comes last and so owns the corners where both meet. Like the other helpers
// it leaves its pen and brush set, so a caller chooses its own before drawing on.
void Raised(QPainter& p, const QRectF& r, const QColor& face = kFace) {
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawRect(r);
    p.setPen(kLight);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(kShadow);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

// A one-pixel pen is centred on the outline, so rectangles with a pen sit on half pixels: a left
// edge at 1.5 fills exactly column 1, and a width of 21 puts the right edge in column 22. On whole
// numbers antialiasing would smear each line over two columns. Shapes without a pen use whole
// numbers for the same reason.
void Field(QPainter& p, const QRectF& r, const QColor& fill = kField) {
    p.setPen(kInk);
    p.setBrush(fill);
    p.drawRect(r);
}

// Lines of text from (x, y) on, step pixels apart.
void TextLines(QPainter& p, qreal x, qreal y, qreal width, int count, qreal step = 3,
               const QColor& colour = kText) {
    // Every third line is cut to 0.6 of the width, like the end of a paragraph. With y 6, count 5
    // and step 3 the lines lie at 6, 9, 12, 15 and 18, and the one at 12 is short. A count of 1 or
    // 2 gives full lines only.
    p.setPen(QPen(colour, 1));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(x, y + i * step), QPointF(x + width * (i % 3 == 2 ? 0.6 : 1.0), y + i * step));
}

// The size is set in pixels, not points, so the letters fit the 24-pixel drawing at any screen
// resolution. Size and weight are both set on each call, so nothing carries over from an earlier
// one.
void Letters(QPainter& p, const QRectF& r, const QString& text, int pixels, bool bold = true,
             const QColor& colour = kInk) {
    QFont f = p.font();
    f.setPixelSize(pixels);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

// size is half the width of the arrow. At (18.5, 12) with 2.5 the corners are (16, 10.75), (21,
// 10.75) and (18.5, 13.75); the extra 0.5 makes the point a little longer.
void DownArrow(QPainter& p, qreal cx, qreal cy, qreal size = 2.5) {
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPolygon(QPolygonF({QPointF(cx - size, cy - size / 2), QPointF(cx + size, cy - size / 2),
                             QPointF(cx, cy + size / 2 + 0.5)}));
}

// (x, y) is the upper left corner of the square that holds the tick, not the point where the
// stroke starts.
void Tick(QPainter& p, qreal x, qreal y, qreal size) {
    p.setPen(QPen(kAccent, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(
        QPolygonF({QPointF(x, y + size * 0.5), QPointF(x + size * 0.4, y + size), QPointF(x + size, y)}));
}

// (cx, cy) is the centre. The dot of a chosen button has 0.45 of the radius, so a radius of 5
// gives a dot of 2.25 with a white ring around it.
void Radio(QPainter& p, qreal cx, qreal cy, qreal r, bool on) {
    p.setPen(kInk);
    p.setBrush(kField);
    p.drawEllipse(QPointF(cx, cy), r, r);
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(QPointF(cx, cy), r * 0.45, r * 0.45);
    }
}

// The tick keeps 1.5 pixels from the frame. A box at (3.5, 6.5) of size 10 gets a tick of size 7
// at (5, 8), drawn through (5, 11.5), (7.8, 15) and (12, 8).
void Check(QPainter& p, const QRectF& r, bool on) {
    Field(p, r);
    if (on)
        Tick(p, r.left() + 1.5, r.top() + 1.5, r.width() - 3);
}

// cols and rows must be at least 1, as they divide the rectangle; 1 gives no inner line in that
// direction. fixedCells shades the first row and the first column as headings.
void Grid(QPainter& p, const QRectF& r, int cols, int rows, bool fixedCells) {
    Field(p, r);
    const qreal w = r.width() / cols, h = r.height() / rows;
    if (fixedCells) {
        p.setPen(Qt::NoPen);
        p.setBrush(kFace);
        p.drawRect(QRectF(r.left(), r.top(), r.width(), h));
        p.drawRect(QRectF(r.left(), r.top(), w, r.height()));
    }
    p.setPen(kShadow);
    // Inner lines only: 0 and cols would fall on the frame.
    for (int c = 1; c < cols; ++c)
        p.drawLine(QPointF(r.left() + c * w, r.top()), QPointF(r.left() + c * w, r.bottom()));
    for (int i = 1; i < rows; ++i)
        p.drawLine(QPointF(r.left(), r.top() + i * h), QPointF(r.right(), r.top() + i * h));
    // The frame is drawn a second time because the heading fill and the ends of the inner lines
    // run over it. It has no brush, or it would wipe out the cells.
    p.setPen(kInk);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

// A window of a dialog: frame, blue title bar, client area.
void DialogWindow(QPainter& p) {
    // The frame's outline takes columns 1 and 22, so the title bar from 2 to 22 fits between them.
    // The bar ends at y 7, and the dialog glyphs put their own picture below that.
    Field(p, QRectF(1.5, 2.5, 21, 19), kFace);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRect(QRectF(2, 3, 20, 4));
}

// A database: a cylinder.
void Cylinder(QPainter& p, const QRectF& r, const QColor& colour = QColor(0xe8, 0xc0, 0x40)) {
    // The lid is an ellipse of 0.3 of the height, and the sides start and end half a lid inside
    // the rectangle. A height of 10 from y 12.5 gives a lid of 3 and sides from 14 to 21.
    const qreal lid = r.height() * 0.3;
    QPainterPath body;
    body.moveTo(r.left(), r.top() + lid / 2);
    body.lineTo(r.left(), r.bottom() - lid / 2);
    // Qt counts angles anticlockwise from three o'clock, so 180 degrees on from 180 runs from the
    // left side through the bottom to the right side.
    body.arcTo(QRectF(r.left(), r.bottom() - lid, r.width(), lid), 180, 180);
    body.lineTo(r.right(), r.top() + lid / 2);
    p.setPen(kInk);
    p.setBrush(colour);
    p.drawPath(body);
    p.setBrush(colour.lighter(120));
    // Drawn after the body to cover its open, straight top edge.
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), lid));
}

// The badge of the data-aware controls: a database in the lower right corner.
void DataBadge(QPainter& p) {
    // Covers whatever the control has drawn from (14.5, 12.5) on, so it must come after the
    // control's own drawing.
    Cylinder(p, QRectF(14.5, 12.5, 8, 10));
}

// (x, y) is the centre of the lens. The handle starts at 0.7 of the radius along both axes, which
// is about the rim at 45 degrees, and runs out to 1.8.
void Magnifier(QPainter& p, qreal x, qreal y, qreal r) {
    p.setPen(QPen(kInk, 1.4));
    p.setBrush(kField);
    p.drawEllipse(QPointF(x, y), r, r);
    p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x + r * 0.7, y + r * 0.7), QPointF(x + r * 1.8, y + r * 1.8));
}

// ---- the controls ----------------------------------------------------------------------------

void EditGlyph(QPainter& p) {
    Field(p, QRectF(1.5, 7.5, 21, 9));
    Letters(p, QRectF(3, 7, 12, 10), QStringLiteral("ab"), 8, false);
    p.setPen(kInk);
    p.drawLine(QPointF(15.5, 9), QPointF(15.5, 15));
}

void LabelGlyph(QPainter& p) {
    Letters(p, QRectF(0, 1, 24, 22), QStringLiteral("A"), 19);
}

// Five lines from y 6 to 18 fill the box, whose lower edge is at 21.5.
void MemoGlyph(QPainter& p) {
    Field(p, QRectF(2.5, 2.5, 19, 19));
    TextLines(p, 5, 6, 13, 5, 3);
}

// The face and the letters get the same rectangle, which is what centres the caption on the
// button.
void ButtonGlyph(QPainter& p) {
    Raised(p, QRectF(1.5, 6.5, 21, 11));
    Letters(p, QRectF(1.5, 6.5, 21, 11), QStringLiteral("OK"), 8);
}

// The caption line lies at 11.5, the middle of a box that runs from 6.5 to 16.5.
void CheckBoxGlyph(QPainter& p) {
    Check(p, QRectF(3.5, 6.5, 10, 10), true);
    TextLines(p, 16, 11.5, 6, 1);
}

void RadioButtonGlyph(QPainter& p) {
    Radio(p, 8.5, 11.5, 5, true);
    TextLines(p, 16, 11.5, 6, 1);
}

void ListBoxGlyph(QPainter& p) {
    Field(p, QRectF(2.5, 2.5, 19, 19));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    // The selected row: a bar from y 9 to 13, with its text line at 11 in white. The bar must be
    // drawn before that line.
    p.drawRect(QRectF(3, 9, 18, 4));
    TextLines(p, 5, 5.5, 12, 1);
    TextLines(p, 5, 11, 12, 1, 3, kLight);
    TextLines(p, 5, 16, 12, 2, 3);
}

// The button lies inside the frame from 15 to 22 and 8 to 16, and the arrow is centred on it at
// (18.5, 12).
void ComboBoxGlyph(QPainter& p) {
    Field(p, QRectF(1.5, 7.5, 21, 9));
    Raised(p, QRectF(15, 8, 7, 8));
    DownArrow(p, 18.5, 12);
    TextLines(p, 4, 12, 9, 1);
}

// The trough is a shade darker than the face, so that the two end buttons and the thumb stand out
// from it. The arrows mirror each other about x 12: 3.5 and 20.5, 5.5 and 18.5.
void ScrollBarGlyph(QPainter& p) {
    Field(p, QRectF(1.5, 8.5, 21, 7), kFace.darker(105));
    Raised(p, QRectF(2, 9, 5, 6));
    Raised(p, QRectF(17, 9, 5, 6));
    Raised(p, QRectF(9, 9, 5, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPolygon(QPolygonF({QPointF(3.5, 12), QPointF(5.5, 10.5), QPointF(5.5, 13.5)}));
    p.drawPolygon(QPolygonF({QPointF(20.5, 12), QPointF(18.5, 10.5), QPointF(18.5, 13.5)}));
}

// Draws the frame, then breaks its top edge for the caption, as both group glyphs need it.
void GroupFrame(QPainter& p) {
    p.setPen(kShadow);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(2.5, 5.5, 19, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::transparent);
    // Clear erases to transparent instead of painting, so whatever lies behind the icon shows
    // through the gap. A fill in a fixed colour would show as a patch on a different background.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawRect(QRectF(5, 4, 9, 3));
    // The normal mode has to come back here, or the drawing that follows would erase as well. The
    // caption from x 6 to 13 at y 5.5 lies in the gap from 5 to 14.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    TextLines(p, 6, 5.5, 7, 1, 3, kInk);
}

void GroupBoxGlyph(QPainter& p) {
    GroupFrame(p);
}

// Each caption line shares its y, 11.5 or 17.5, with the centre of its button; one of the two is
// on, as in a real group.
void RadioGroupGlyph(QPainter& p) {
    GroupFrame(p);
    Radio(p, 8, 11.5, 2.5, true);
    Radio(p, 8, 17.5, 2.5, false);
    TextLines(p, 12, 11.5, 6, 1);
    TextLines(p, 12, 17.5, 6, 1);
}

// Two raised faces, the second one pixel further in, make the edge look two pixels thick.
void PanelGlyph(QPainter& p) {
    Raised(p, QRectF(2.5, 4.5, 19, 15));
    Raised(p, QRectF(3.5, 5.5, 17, 13));
}

// Three columns of 7 and four rows of 4.25 put the first cell after the headings at (8.5, 7.75),
// and the letters are placed in it.
void StringGridGlyph(QPainter& p) {
    Grid(p, QRectF(1.5, 3.5, 21, 17), 3, 4, true);
    Letters(p, QRectF(9, 8, 7, 4), QStringLiteral("ab"), 5, false);
}

// Buttons 6 wide at steps of 6.5 leave a narrow gap; the third column ends at 2.5 + 13 + 6 = 21.5.
void ButtonGridGlyph(QPainter& p) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            Raised(p, QRectF(2.5 + c * 6.5, 3.5 + r * 6, 6, 5.5));
}

// The circle and the rectangle sit in the middle cell and in the lower right one, to show cells
// that hold drawings instead of text.
void DrawGridGlyph(QPainter& p) {
    Grid(p, QRectF(1.5, 3.5, 21, 17), 3, 3, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd0, 0x40, 0x40));
    p.drawEllipse(QRectF(9.5, 10, 4, 4));
    p.setBrush(QColor(0x40, 0xa0, 0x40));
    p.drawRect(QRectF(16.5, 16, 4, 3));
}

// The lens comes last, because its handle ends at (16.2, 14.2), inside the field.
void LocatorGlyph(QPainter& p) {
    Field(p, QRectF(1.5, 12.5, 21, 9));
    TextLines(p, 4, 17, 6, 1);
    Magnifier(p, 9, 7, 4);
}

// The open menu begins at y 7.5, exactly where the bar ends, so both share one border line.
void MainMenuGlyph(QPainter& p) {
    Field(p, QRectF(1.5, 2.5, 21, 5), kFace);
    TextLines(p, 3, 5, 4, 1, 3, kInk);
    TextLines(p, 10, 5, 4, 1, 3, kInk);
    Field(p, QRectF(2.5, 7.5, 12, 13));
    TextLines(p, 4.5, 10.5, 8, 4, 3);
}

void PopupMenuGlyph(QPainter& p) {
    Field(p, QRectF(6.5, 3.5, 15, 17));
    TextLines(p, 8.5, 7, 10, 4, 3.5);
    p.setPen(kInk);
    p.setBrush(kLight);
    // The mouse pointer overlaps the corner of the menu, so it is drawn after it; the dark outline
    // keeps the white shape visible there.
    p.drawPolygon(QPolygonF({QPointF(1.5, 1.5), QPointF(1.5, 10.5), QPointF(4, 8), QPointF(7, 11.5),
                             QPointF(8, 10.5), QPointF(5.5, 7.5), QPointF(8.5, 7.5)}));
}

// ---- Additional ------------------------------------------------------------------------------

void Picture(QPainter& p, const QRectF& r) {
    // A landscape that adapts to its rectangle: the sun hangs from the upper right corner, the
    // hills follow the width. For (2.5, 4.5, 19, 15) the peak is at (10.1, 10.5) and the dip at
    // (15.8, 16.5). The peak is fixed at 6 below the top, so the rectangle must be clearly higher
    // than that.
    Field(p, r, QColor(0xc8, 0xe0, 0xf8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf0, 0xc0, 0x20));
    p.drawEllipse(QRectF(r.right() - 7, r.top() + 2, 4, 4));
    p.setBrush(QColor(0x40, 0x90, 0x40));
    p.drawPolygon(
        QPolygonF({QPointF(r.left() + 1, r.bottom()), QPointF(r.left() + r.width() * 0.4, r.top() + 6),
                   QPointF(r.left() + r.width() * 0.7, r.bottom() - 3), QPointF(r.right(), r.bottom())}));
}

void ImageGlyph(QPainter& p) {
    Picture(p, QRectF(2.5, 4.5, 19, 15));
}

// Drawn from back to front: each sheet covers part of the one before, and only the front one shows
// a picture.
void ImageListGlyph(QPainter& p) {
    Field(p, QRectF(7.5, 1.5, 14, 11), kFace);
    Field(p, QRectF(4.5, 4.5, 14, 11), kFace);
    Picture(p, QRectF(1.5, 8.5, 14, 12));
}

// Both hands start at (12, 13), the centre of the dial. The stub on top goes last and keeps the
// outline pen of the dial.
void TimerGlyph(QPainter& p) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kField);
    p.drawEllipse(QRectF(3, 4, 18, 18));
    p.drawLine(QPointF(12, 13), QPointF(12, 7));
    p.drawLine(QPointF(12, 13), QPointF(16, 15));
    p.setBrush(kInk);
    p.drawRect(QRectF(10, 1, 4, 2));
}

void ShapeGlyph(QPainter& p) {
    p.setPen(kInk);
    p.setBrush(QColor(0x40, 0x80, 0xd0));
    p.drawEllipse(QRectF(1.5, 2.5, 12, 12));
    p.setBrush(QColor(0xe0, 0x60, 0x40));
    p.drawRect(QRectF(9.5, 10.5, 12, 11));
}

// Each stroke starts where the one before it ended, at (10, 9) and (14, 15), and the round caps
// close the joints between the colours.
void PaintBoxGlyph(QPainter& p) {
    Field(p, QRectF(2.5, 2.5, 19, 19));
    p.setPen(QPen(QColor(0xd0, 0x40, 0x40), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 18), QPointF(10, 9));
    p.setPen(QPen(QColor(0x40, 0x90, 0x40), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 9), QPointF(14, 15));
    p.setPen(QPen(QColor(0x30, 0x60, 0xc0), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 15), QPointF(19, 5));
}

void RichEditGlyph(QPainter& p) {
    Field(p, QRectF(2.5, 2.5, 19, 19));
    Letters(p, QRectF(4, 3, 8, 9), QStringLiteral("A"), 9, true, QColor(0xc0, 0x30, 0x30));
    TextLines(p, 12, 8, 7, 1, 3, kAccent);
    TextLines(p, 5, 14, 14, 3, 3);
}

void OleContainerGlyph(QPainter& p) {
    Field(p, QRectF(1.5, 2.5, 13, 11), QColor(0xf0, 0xe0, 0xb0));
    Field(p, QRectF(8.5, 9.5, 13, 12), QColor(0xc0, 0xd8, 0xf0));
    Letters(p, QRectF(8.5, 9.5, 13, 12), QStringLiteral("OLE"), 5);
}

// The accent bar from 10 to 14 fills the space between the panes, and the arrows mirror each other
// about x 12 to show that it moves both ways.
void SplitterGlyph(QPainter& p) {
    Field(p, QRectF(1.5, 3.5, 8, 17));
    Field(p, QRectF(14.5, 3.5, 8, 17));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRect(QRectF(10, 4, 4, 16));
    p.setBrush(kInk);
    p.drawPolygon(QPolygonF({QPointF(4, 12), QPointF(7, 10), QPointF(7, 14)}));
    p.drawPolygon(QPolygonF({QPointF(20, 12), QPointF(17, 10), QPointF(17, 14)}));
}

void CheckListBoxGlyph(QPainter& p) {
    Field(p, QRectF(1.5, 1.5, 21, 21));
    Check(p, QRectF(3.5, 4.5, 5, 5), true);
    Check(p, QRectF(3.5, 10.5, 5, 5), false);
    // One pixel flatter than the others to stay clear of the frame. Check sizes the tick by the
    // width alone: 5 - 3 = 2, so it runs from y 18 to 20 and still fits.
    Check(p, QRectF(3.5, 16.5, 5, 4), true);
    TextLines(p, 11, 7, 9, 3, 6);
}

void DateEditGlyph(QPainter& p) {
    Field(p, QRectF(1.5, 7.5, 21, 9));
    // A tiny calendar sheet in place of a button: a red head and two rows of two dots for the
    // days, at x 16 and 19.
    Field(p, QRectF(14.5, 8.5, 7, 7), kField);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc0, 0x30, 0x30));
    p.drawRect(QRectF(15, 9, 6.5, 2));
    p.setBrush(kInk);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            p.drawRect(QRectF(16 + j * 3, 12 + i * 2, 1.2, 1.2));
    Letters(p, QRectF(2, 7, 12, 10), QStringLiteral("12"), 7, false);
}

void NumberEditGlyph(QPainter& p) {
    Field(p, QRectF(1.5, 7.5, 21, 9));
    Letters(p, QRectF(2, 7, 12, 10), QStringLiteral("123"), 7, false);
    Raised(p, QRectF(15, 8, 7, 8));
    Letters(p, QRectF(15, 8, 7, 8), QStringLiteral("="), 7);
}

// Both bars stop at 18, which leaves the corner where they would meet in the white of the field,
// as between two real scroll bars.
void ScrollBoxGlyph(QPainter& p) {
    Field(p, QRectF(1.5, 1.5, 21, 21));
    p.setPen(Qt::NoPen);
    p.setBrush(kFace);
    p.drawRect(QRectF(18, 2, 4, 16));
    p.drawRect(QRectF(2, 18, 16, 4));
    p.setBrush(kShadow);
    p.drawRect(QRectF(18.5, 5, 3, 5));
    p.drawRect(QRectF(6, 18.5, 5, 3));
    Field(p, QRectF(4.5, 4.5, 9, 9), QColor(0xe0, 0xe8, 0xf8));
}

void ChartGlyph(QPainter& p) {
    p.setPen(kInk);
    p.drawLine(QPointF(2.5, 2), QPointF(2.5, 21.5));
    p.drawLine(QPointF(2.5, 21.5), QPointF(22, 21.5));
    p.setPen(Qt::NoPen);
    const QColor colours[] = {QColor(0xd0, 0x40, 0x40), QColor(0x40, 0x80, 0xd0), QColor(0x40, 0xa0, 0x40),
                              QColor(0xe0, 0xb0, 0x20)};
    // Matched by index with colours, and the loop reads four of each, so the two arrays must keep
    // the same length as the loop.
    const qreal heights[] = {8, 15, 11, 18};
    for (int i = 0; i < 4; ++i) {
        p.setBrush(colours[i]);
        // The bars stand on y 21, just above the axis, so a height of 18 starts at y 3. The last
        // one runs from x 18 to 21.5.
        p.drawRect(QRectF(4.5 + i * 4.5, 21 - heights[i], 3.5, heights[i]));
    }
}

// The same frame and line twice, dark and then white one pixel to the right and down, which looks
// like a groove cut into the surface. The white pass must come second.
void BevelGlyph(QPainter& p) {
    p.setBrush(Qt::NoBrush);
    p.setPen(kShadow);
    p.drawRect(QRectF(2.5, 4.5, 18, 14));
    p.setPen(kLight);
    p.drawRect(QRectF(3.5, 5.5, 18, 14));
    p.setPen(kShadow);
    p.drawLine(QPointF(2.5, 12.5), QPointF(20.5, 12.5));
    p.setPen(kLight);
    p.drawLine(QPointF(3.5, 13.5), QPointF(21.5, 13.5));
}

void ComPortGlyph(QPainter& p) {
    p.setPen(kInk);
    p.setBrush(QColor(0x70, 0x80, 0x90));
    // Wider at the top than at the bottom, the shape of a D-shaped plug.
    p.drawPolygon(QPolygonF({QPointF(2.5, 7.5), QPointF(21.5, 7.5), QPointF(19, 16.5), QPointF(5, 16.5)}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf0, 0xd0, 0x40));
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QRectF(5 + i * 3, 9.5, 1.8, 1.8));
    // The lower row has one pin fewer and starts half a step further right, 6.5 against 5, so its
    // pins stand between those above.
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QRectF(6.5 + i * 3, 13, 1.8, 1.8));
    p.setPen(QPen(kInk, 1.5));
    p.drawLine(QPointF(12, 16.5), QPointF(12, 22));
}

// ---- Win32 -----------------------------------------------------------------------------------

void TreeViewGlyph(QPainter& p) {
    Field(p, QRectF(1.5, 1.5, 21, 21));
    // The dotted lines go first, so the node boxes cover the upper end of the trunk; the branches
    // stop at 9, just short of the boxes at 9.5.
    p.setPen(QPen(kShadow, 1, Qt::DotLine));
    p.drawLine(QPointF(5.5, 6), QPointF(5.5, 18));
    p.drawLine(QPointF(5.5, 11.5), QPointF(9, 11.5));
    p.drawLine(QPointF(5.5, 17.5), QPointF(9, 17.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe0, 0xb0, 0x30));
    p.drawRect(QRectF(3.5, 3.5, 5, 4));
    p.drawRect(QRectF(9.5, 9.5, 5, 4));
    p.drawRect(QRectF(9.5, 15.5, 5, 4));
    TextLines(p, 16, 11.5, 4, 1);
    TextLines(p, 16, 17.5, 4, 1);
    TextLines(p, 10, 5.5, 6, 1);
}

void ListViewGlyph(QPainter& p) {
    Field(p, QRectF(1.5, 1.5, 21, 21));
    const QColor colours[] = {QColor(0x40, 0x80, 0xd0), QColor(0xd0, 0x60, 0x40), QColor(0x40, 0xa0, 0x40),
                              QColor(0xe0, 0xb0, 0x20)};
    for (int i = 0; i < 4; ++i) {
        // i % 2 is the column and i / 2 the row: the last item, 3, gives column 1 and row 1 and so
        // (13, 13).
        const qreal x = 4 + (i % 2) * 9, y = 4 + (i / 2) * 9;
        p.setPen(Qt::NoPen);
        p.setBrush(colours[i]);
        p.drawRect(QRectF(x + 1, y, 5, 4));
        TextLines(p, x, y + 6.5, 7, 1);
    }
}

// Drawn from right to left, so that the first tab overlaps its neighbour: tabs are 7.5 wide at
// steps of 7. The first also sits one pixel higher, at 2.5, which marks it as the active one, and
// its lower edge meets the page at 7.5. Three tabs end at 23, so a fourth would not fit.
void TabsOnTop(QPainter& p, int tabs) {
    for (int i = tabs - 1; i >= 0; --i)
        Raised(p, QRectF(1.5 + i * 7, i == 0 ? 2.5 : 3.5, 7.5, 5));
}

// The body is an empty outline, unlike the page control's, which has a raised page with contents.
void TabControlGlyph(QPainter& p) {
    TabsOnTop(p, 3);
    p.setPen(kShadow);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 7.5, 21, 14));
}

void PageControlGlyph(QPainter& p) {
    TabsOnTop(p, 3);
    Raised(p, QRectF(1.5, 7.5, 21, 14));
    Field(p, QRectF(4.5, 10.5, 15, 8));
    TextLines(p, 6.5, 13, 10, 2, 3);
}

// Three sheets from back to front, each further left and down; the front one is white and carries
// the text.
void NotebookGlyph(QPainter& p) {
    Field(p, QRectF(7.5, 1.5, 14, 16), kFace);
    Field(p, QRectF(4.5, 4.5, 14, 16), kFace);
    Field(p, QRectF(1.5, 7.5, 14, 15));
    TextLines(p, 3.5, 11, 9, 3, 3.5);
}

// The tabs hang below the page and narrow downwards. The white one reaches 20.5 and the grey one
// 19.5, so the first reads as the active tab.
void TabSetGlyph(QPainter& p) {
    Field(p, QRectF(1.5, 2.5, 21, 12), kFace);
    p.setPen(kInk);
    p.setBrush(kField);
    p.drawPolygon(QPolygonF({QPointF(2, 14.5), QPointF(4, 20.5), QPointF(10, 20.5), QPointF(12, 14.5)}));
    p.setBrush(kFace);
    p.drawPolygon(QPolygonF({QPointF(12, 14.5), QPointF(14, 19.5), QPointF(20, 19.5), QPointF(22, 14.5)}));
}

// The strip is filled without a pen over the lower part of the window, and two outlined panels are
// then set into it.
void StatusBarGlyph(QPainter& p) {
    Field(p, QRectF(1.5, 2.5, 21, 19), kField);
    p.setPen(Qt::NoPen);
    p.setBrush(kFace);
    p.drawRect(QRectF(2, 15, 20, 6.5));
    p.setPen(kShadow);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3.5, 16.5, 10, 4));
    p.drawRect(QRectF(15.5, 16.5, 5, 4));
}

void SpeedButtonGlyph(QPainter& p) {
    Raised(p, QRectF(3.5, 3.5, 17, 17));
    p.setPen(kInk);
    p.setBrush(QColor(0xf0, 0xc0, 0x20));
    p.drawPolygon(QPolygonF({QPointF(13, 5.5), QPointF(7.5, 13), QPointF(11.5, 13), QPointF(10, 18.5),
                             QPointF(16, 10.5), QPointF(12, 10.5)}));
}

// A small raised bar stands in the dark band at the top; the dashed rectangle marks the area that
// stays free below.
void DockGlyph(QPainter& p) {
    Field(p, QRectF(1.5, 1.5, 21, 21), kField);
    p.setPen(Qt::NoPen);
    p.setBrush(kFace.darker(110));
    p.drawRect(QRectF(2, 2, 20, 7));
    Raised(p, QRectF(3, 3, 11, 5));
    p.setPen(QPen(kShadow, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3.5, 11.5, 17, 9));
}

// Two parallel lines with x as the left one; the second lies 2 further right.
void ToolbarGrip(QPainter& p, qreal x, qreal top, qreal bottom) {
    p.setPen(kShadow);
    p.drawLine(QPointF(x, top), QPointF(x, bottom));
    p.drawLine(QPointF(x + 2, top), QPointF(x + 2, bottom));
}

void ToolbarGlyph(QPainter& p) {
    Raised(p, QRectF(1.5, 6.5, 21, 11));
    ToolbarGrip(p, 3.5, 8, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0x80, 0xd0));
    p.drawRect(QRectF(8, 9, 5, 5));
    p.setBrush(QColor(0xd0, 0x60, 0x40));
    p.drawRect(QRectF(15, 9, 5, 5));
}

// A dark line with a white one right beside it reads as a groove between the two grey buttons.
void ToolbarSepGlyph(QPainter& p) {
    Raised(p, QRectF(1.5, 6.5, 21, 11));
    p.setPen(kShadow);
    p.drawLine(QPointF(11.5, 8), QPointF(11.5, 16));
    p.setPen(kLight);
    p.drawLine(QPointF(12.5, 8), QPointF(12.5, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(kShadow);
    p.drawRect(QRectF(4, 10, 4, 4));
    p.drawRect(QRectF(16, 10, 4, 4));
}

// Four blocks from x 3 to 16 in a trough that reaches 22.5, so the bar looks partly done.
void ProgressBarGlyph(QPainter& p) {
    Field(p, QRectF(1.5, 8.5, 21, 7), kField);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(3 + i * 3.5, 10, 2.5, 4));
}

void TrackBarGlyph(QPainter& p) {
    Field(p, QRectF(2.5, 10.5, 19, 3), kField);
    p.setPen(kInk);
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(4 + i * 4, 18), QPointF(4 + i * 4, 20));
    // The thumb comes last, because it stands across the groove and has to cover it.
    Raised(p, QRectF(9, 6, 5, 11));
}

// ---- Report ----------------------------------------------------------------------------------

void Page(QPainter& p, const QRectF& r) {
    p.setPen(kInk);
    p.setBrush(kField);
    const qreal fold = 4;
    p.drawPolygon(QPolygonF({r.topLeft(), QPointF(r.right() - fold, r.top()),
                             QPointF(r.right(), r.top() + fold), r.bottomRight(), r.bottomLeft()}));
}

void ReportGlyph(QPainter& p) {
    Page(p, QRectF(3.5, 1.5, 16, 21));
    Letters(p, QRectF(4, 2, 15, 9), QStringLiteral("R"), 8, true, QColor(0xc0, 0x30, 0x30));
    TextLines(p, 6, 13, 11, 3, 3);
}

// The sheet at the back is drawn first; the front one carries the letter and the lines.
void CompositeReportGlyph(QPainter& p) {
    Page(p, QRectF(7.5, 1.5, 14, 17));
    Page(p, QRectF(2.5, 5.5, 14, 17));
    Letters(p, QRectF(3, 6, 13, 8), QStringLiteral("R"), 7, true, QColor(0xc0, 0x30, 0x30));
    TextLines(p, 5, 16, 9, 2, 3);
}

void ReportDesignerGlyph(QPainter& p) {
    Page(p, QRectF(2.5, 1.5, 15, 20));
    TextLines(p, 5, 6, 9, 3, 3);
    p.setPen(kInk);
    p.setBrush(QColor(0xf0, 0xc0, 0x20));
    // A pencil laid across the sheet, its tip at (11, 21.5); it follows the page and the lines so
    // that it lies on top of them.
    p.drawPolygon(QPolygonF(
        {QPointF(21.5, 9), QPointF(23, 10.5), QPointF(13, 20.5), QPointF(11, 21.5), QPointF(11.5, 19)}));
}

void DataSetGlyph(QPainter& p) {
    Cylinder(p, QRectF(4.5, 2.5, 15, 19));
}

void DataSourceGlyph(QPainter& p) {
    Cylinder(p, QRectF(1.5, 2.5, 12, 16));
    p.setPen(QPen(kAccent, 2));
    // The shaft ends at 21, inside the arrowhead, which runs from 19 to 23; drawn to the tip it
    // would make the point blunt.
    p.drawLine(QPointF(13, 15), QPointF(21, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawPolygon(QPolygonF({QPointF(23, 15), QPointF(19, 11.5), QPointF(19, 18.5)}));
}

// The cylinder goes first and a screen on a stand partly covers it: a database next to a computer.
void ClientDataSetGlyph(QPainter& p) {
    Cylinder(p, QRectF(1.5, 1.5, 11, 14));
    Field(p, QRectF(10.5, 10.5, 12, 8), QColor(0xc0, 0xd8, 0xf0));
    p.setPen(kInk);
    p.drawLine(QPointF(16.5, 18.5), QPointF(16.5, 21));
    p.drawLine(QPointF(13, 21.5), QPointF(20, 21.5));
}

// ---- Dialogs ---------------------------------------------------------------------------------

void OpenDialogGlyph(QPainter& p) {
    DialogWindow(p);
    p.setPen(kInk);
    p.setBrush(QColor(0xf0, 0xc0, 0x40));
    p.drawPolygon(QPolygonF({QPointF(4.5, 10.5), QPointF(9, 10.5), QPointF(10.5, 12), QPointF(17.5, 12),
                             QPointF(17.5, 19.5), QPointF(4.5, 19.5)}));
    p.setBrush(QColor(0xf8, 0xe0, 0x80));
    // The open front of the folder shares its lower corners, (4.5, 19.5) and (17.5, 19.5), with
    // the back drawn before it and leans to the right over it.
    p.drawPolygon(
        QPolygonF({QPointF(4.5, 19.5), QPointF(7.5, 14.5), QPointF(20.5, 14.5), QPointF(17.5, 19.5)}));
}

// A floppy disk: the white label at the top and the grey shutter at the bottom are both drawn over
// the blue body.
void SaveDialogGlyph(QPainter& p) {
    DialogWindow(p);
    p.setPen(kInk);
    p.setBrush(QColor(0x30, 0x50, 0x90));
    p.drawRect(QRectF(6.5, 9.5, 11, 11));
    p.setBrush(kField);
    p.drawRect(QRectF(8.5, 9.5, 7, 4));
    p.setBrush(kFace);
    p.drawRect(QRectF(8.5, 16.5, 7, 4));
}

void FontDialogGlyph(QPainter& p) {
    DialogWindow(p);
    Letters(p, QRectF(2, 7, 11, 14), QStringLiteral("A"), 12, true);
    Letters(p, QRectF(11, 9, 10, 12), QStringLiteral("a"), 9, false, kAccent);
}

void ColorDialogGlyph(QPainter& p) {
    DialogWindow(p);
    const QColor colours[] = {QColor(0xd0, 0x30, 0x30), QColor(0x30, 0xa0, 0x30), QColor(0x30, 0x60, 0xd0),
                              QColor(0xe0, 0xc0, 0x20), QColor(0xa0, 0x40, 0xc0), QColor(0x30, 0xb0, 0xc0)};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        p.setBrush(colours[i]);
        // Three swatches to a row: i 5 gives column 2 and row 1 and so (16, 15), and the swatch
        // ends at (20.5, 19.5), still inside the window.
        p.drawRect(QRectF(4 + (i % 3) * 6, 9 + (i / 3) * 6, 4.5, 4.5));
    }
}

// The order makes the paper run through the machine: the upper sheet reaches down to 13.5 and the
// body at 12.5 covers its end, while the lower sheet is drawn over the body and comes out in
// front.
void Printer(QPainter& p) {
    p.setPen(kInk);
    p.setBrush(kField);
    p.drawRect(QRectF(7.5, 8.5, 9, 5));
    p.setBrush(kFace);
    p.drawRect(QRectF(4.5, 12.5, 15, 6));
    p.setBrush(kField);
    p.drawRect(QRectF(7.5, 16.5, 9, 4));
}

void PrintDialogGlyph(QPainter& p) {
    DialogWindow(p);
    Printer(p);
}

// The printer with a ring on its lower right corner. Both circles have their centre at (19, 17),
// and the small white one makes the hole.
void PrinterSetupDialogGlyph(QPainter& p) {
    DialogWindow(p);
    Printer(p);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QRectF(16, 14, 6, 6));
    p.setBrush(kField);
    p.drawEllipse(QRectF(18, 16, 2, 2));
}

// ---- the table -------------------------------------------------------------------------------

struct TGlyph {
    // Called without a test, so each entry of the table must name a function. The flags may be
    // left out of an entry and are then false.
    void (*Draw)(QPainter&);
    bool Data = false;   // a data-aware control: with the database badge
    bool Lookup = false; // a look-up control: with a magnifier too
};

// Built on the first call and kept for the life of the program. A class may borrow another's
// drawing: CTabSheet uses the page control's, and the CDB classes use those of their plain
// controls with the flags set. A new palette class needs an entry here, or it gets the question
// mark.
const std::map<std::string, TGlyph>& Glyphs() {
    static const std::map<std::string, TGlyph> glyphs = {
        {"CMainMenu", {MainMenuGlyph}},
        {"CPopupMenu", {PopupMenuGlyph}},
        {"CLabel", {LabelGlyph}},
        {"CEdit", {EditGlyph}},
        {"CMemo", {MemoGlyph}},
        {"CButton", {ButtonGlyph}},
        {"CCheckBox", {CheckBoxGlyph}},
        {"CRadioButton", {RadioButtonGlyph}},
        {"CListBox", {ListBoxGlyph}},
        {"CComboBox", {ComboBoxGlyph}},
        {"CScrollBar", {ScrollBarGlyph}},
        {"CGroupBox", {GroupBoxGlyph}},
        {"CRadioGroup", {RadioGroupGlyph}},
        {"CPanel", {PanelGlyph}},
        {"CStringGrid", {StringGridGlyph}},
        {"CButtonGrid", {ButtonGridGlyph}},
        {"CRxDrawGrid", {DrawGridGlyph}},
        {"CLocator", {LocatorGlyph}},
        {"CImage", {ImageGlyph}},
        {"CImageList", {ImageListGlyph}},
        {"CTimer", {TimerGlyph}},
        {"CShape", {ShapeGlyph}},
        {"CPaintBox", {PaintBoxGlyph}},
        {"CRichEdit", {RichEditGlyph}},
        {"COleContainer", {OleContainerGlyph}},
        {"CSplitter", {SplitterGlyph}},
        {"CCheckListBox", {CheckListBoxGlyph}},
        {"CDateEdit", {DateEditGlyph}},
        {"CNumberEdit", {NumberEditGlyph}},
        {"CScrollBox", {ScrollBoxGlyph}},
        {"CChart", {ChartGlyph}},
        {"CBevel", {BevelGlyph}},
        {"CComPort", {ComPortGlyph}},
        {"CTreeView", {TreeViewGlyph}},
        {"CListView", {ListViewGlyph}},
        {"CTabControl", {TabControlGlyph}},
        {"CPageControl", {PageControlGlyph}},
        {"CTabSheet", {PageControlGlyph}},
        {"CNotebook", {NotebookGlyph}},
        {"CTabSet", {TabSetGlyph}},
        {"CStatusBar", {StatusBarGlyph}},
        {"CSpeedButton", {SpeedButtonGlyph}},
        {"CDock", {DockGlyph}},
        {"CToolbar", {ToolbarGlyph}},
        {"CToolbarSep", {ToolbarSepGlyph}},
        {"CProgressBar", {ProgressBarGlyph}},
        {"CTrackBar", {TrackBarGlyph}},
        {"CFReport", {ReportGlyph}},
        {"CCompositeReport", {CompositeReportGlyph}},
        {"CFDesigner", {ReportDesignerGlyph}},
        {"CDataSet", {DataSetGlyph}},
        {"CDataSource", {DataSourceGlyph}},
        {"CClientDataSet", {ClientDataSetGlyph}},
        {"CDBGrid", {StringGridGlyph, true}},
        {"CDBEdit", {EditGlyph, true}},
        {"CDBLabel", {LabelGlyph, true}},
        {"CDBImage", {ImageGlyph, true}},
        {"CDBCheckBox", {CheckBoxGlyph, true}},
        {"CDBComboBox", {ComboBoxGlyph, true}},
        {"CDBListBox", {ListBoxGlyph, true}},
        {"CDBMemo", {MemoGlyph, true}},
        {"CDBLookupListBox", {ListBoxGlyph, true, true}},
        {"CDBLookupComboBox", {ComboBoxGlyph, true, true}},
        {"CDBRadioGroup", {RadioGroupGlyph, true}},
        {"CDBDateEdit", {DateEditGlyph, true}},
        {"CDBNumberEdit", {NumberEditGlyph, true}},
        {"COpenDialog", {OpenDialogGlyph}},
        {"CSaveDialog", {SaveDialogGlyph}},
        {"CFontDialog", {FontDialogGlyph}},
        {"CColorDialog", {ColorDialogGlyph}},
        {"CPrintDialog", {PrintDialogGlyph}},
        {"CPrinterSetupDialog", {PrinterSetupDialogGlyph}},
    };
    return glyphs;
}

// A class without a drawing of its own: a framed box, as the surface draws such a control.
void UnknownGlyph(QPainter& p) {
    Field(p, QRectF(2.5, 4.5, 19, 15), kFace);
    Letters(p, QRectF(2.5, 4.5, 19, 15), QStringLiteral("?"), 10);
}

} // namespace

// Draws the glyph anew on each call, on a transparent ground, in layers: the control, then the
// badge, then the lens. The image index is part of the signature but has no effect. For
// "CDBLookupComboBox" this gives a combo box with a cylinder at the lower right and a magnifier at
// the upper left.
QPixmap PaletteGlyph(const std::string& className, int /*imageIndex*/) {
    QPixmap pm(24, 24);
    // A new QPixmap has undefined contents, so it must be filled before anything is painted on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& glyphs = Glyphs();
    // SameText decides what counts as the same name, not the ordering of the map, so the entries
    // are walked one by one instead of using the map's find.
    const auto it = std::find_if(glyphs.begin(), glyphs.end(),
                                 [&](const auto& g) { return SameText(g.first, className); });
    if (it == glyphs.end()) {
        UnknownGlyph(p);
        return pm;
    }
    it->second.Draw(p);
    // The two marks don't collide: the badge begins at (14.5, 12.5), while the lens at (5, 5) with
    // radius 3 has a handle that ends at 10.4.
    if (it->second.Data)
        DataBadge(p);
    if (it->second.Lookup)
        Magnifier(p, 5, 5, 3);
    return pm;
}

} // namespace fenrik
