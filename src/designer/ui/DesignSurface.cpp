/*
 * Shows the form under design as a still picture and turns mouse and keys into calls on the form
 * designer. A paint goes from the form's frame through its caption and menu bar to the face with
 * its grid, then down the tree of children, handing font and text colour from parent to child,
 * with selection marks last. A press picks a kind of drag, moves just record the pointer, and the
 * release changes the design once. Positions start in widget pixels and lose the origin of the
 * client area or container before they reach the designer. Changes to the design from presses,
 * releases and keys go through the optional guard.
 */
#include "designer/ui/DesignSurface.h"

#include "designer/ChartSeries.h"
#include "designer/ComponentMetadata.h"
#include "designer/DesignModel.h"
#include "designer/FormDesigner.h"
#include "designer/PaletteClasses.h"
#include "designer/ui/ControlPainters.h"
#include "platform/CodePage.h"
#include "platform/Text.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTitleBar>
#include <qdrawutil.h>
#include <unordered_map>

namespace fenrik {

namespace {

constexpr int kTile = 28;
constexpr int kHandle = 5;

QRect ToQRect(const TDesignRect& r) {
    return {r.Left, r.Top, r.Width, r.Height};
}

// Every surface's designer measures its labels' captions with this one.
const TCaptionMeasure& SharedCaptionMeasure();

// Rounds down to a grid multiple, for negative numbers too, where a plain % would round towards
// zero. Were the grid 8, 11 would give 8 and -3 would give -8: -3 % 8 is -3, adding 8 makes 5, and
// -3 - 5 is -8.
int Snap(int v) {
    return v - ((v % TFormDesigner::kGrid) + TFormDesigner::kGrid) % TFormDesigner::kGrid;
}

} // namespace

TDesignSurface::TDesignSurface(TFormDesigner& designer, QWidget* parent)
    : QWidget(parent), designer_(designer), captions_(std::make_unique<TCaptionLayouts>()) {
    // The designer gets a pointer, which stays good because the measure is a static that lives
    // until the program ends.
    designer_.SetCaptionMeasure(&SharedCaptionMeasure());
    setObjectName(QStringLiteral("DesignSurface"));
    setFocusPolicy(Qt::StrongFocus);
    // Moves must arrive with no button down as well, since mouseMoveEvent then picks the cursor
    // for the handle under the pointer.
    setMouseTracking(true);
    // Qt no longer clears the background before a paint, so paintEvent has to fill each pixel
    // itself, the strip beside the form included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    DesignChanged();
}

// Defined here because destroying captions_ needs TCaptionLayouts as a complete type.
TDesignSurface::~TDesignSurface() = default;

// Callers pass lambdas that capture their locals and the event by reference, so a Guard has to run
// the work before it returns and must not keep it for later.
void TDesignSurface::Run(const std::function<void()>& work) {
    if (Guard)
        Guard(work);
    else
        work();
}

// Call after a change of the form's size: the widget's fixed size follows from it. A form of 300
// by 200 gives 305 by 205, and one narrower than 40 still gives a widget 45 wide.
void TDesignSurface::DesignChanged() {
    const TDesignRect b = designer_.Bounds(designer_.Root());
    // Room for the handles around the form.
    setFixedSize(std::max(b.Width, 40) + kHandle, std::max(b.Height, 40) + kHandle);
    update();
}

// The sum has to match how paintEvent stacks the parts: border, caption, then menu bar. A border
// of 4, a caption of 19 and no menu bar put the client area at (4, 23).
QPoint TDesignSurface::ClientOrigin() const {
    const TFormDesigner::TFormFrame f = designer_.FormFrame();
    return {f.Border, f.Border + f.Caption + f.MenuBar};
}

// Adds up the shown positions along the parents until it meets the form; null counts as the form.
// A panel at (10, 20) on a form whose client area starts at (4, 23) has its children's origin at
// (14, 43).
QPoint TDesignSurface::OriginOf(const TDesignObject* container) const {
    if (!container || container == designer_.Root())
        return ClientOrigin();
    const QPoint parent = OriginOf(container->Parent());
    const TDesignRect r = designer_.ShownBounds(container);
    return parent + QPoint(r.Left, r.Top);
}

// The form sits at the widget's corner whatever its stored Left and Top. An object that is no
// control takes the size of its tile, so its handles fit what PaintChildren draws.
QRect TDesignSurface::WidgetRect(const TDesignObject* object) const {
    if (object == designer_.Root()) {
        const TDesignRect b = designer_.Bounds(object);
        return {0, 0, b.Width, b.Height};
    }
    TDesignRect r = designer_.ShownBounds(object);
    if (!designer_.IsControl(object))
        r.Width = r.Height = kTile;
    return ToQRect(r).translated(OriginOf(object->Parent()));
}

// A point on the frame, caption or menu bar counts as the form itself; the rest is searched in
// client coordinates. The right and bottom limits are exclusive.
TDesignObject* TDesignSurface::ObjectAt(const QPoint& pos) const {
    const QPoint c = pos - ClientOrigin();
    const TDesignRect client = designer_.ClientRect(designer_.Root());
    if (c.x() < 0 || c.y() < 0 || c.x() >= client.Width || c.y() >= client.Height)
        return designer_.Root();
    return designer_.HitTest(designer_.Root(), c.x(), c.y());
}

namespace {

// Whether the object's font is its own rather than its parent's.
bool HasOwnFont(const TDesignObject* object) {
    // One pass over the properties: most controls have none of the font's.
    for (const TDesignProperty& p : object->Properties()) {
        // Only names starting with F or P can match: the rest skip the comparisons.
        const char first = p.Name.empty() ? '\0' : static_cast<char>(p.Name.front() | 0x20);
        // Setting bit 0x20 makes an ASCII capital small, 'F' (0x46) becoming 'f' (0x66), so one
        // test covers both cases. An empty name gives 0 and is skipped.
        if (first != 'f' && first != 'p')
            continue;
        if (SameText(p.Name, "Font.Name") || SameText(p.Name, "Font.Height") ||
            SameText(p.Name, "Font.Style") || SameText(p.Name, "Font.Color") ||
            (SameText(p.Name, "ParentFont") && p.Value.Text == "False"))
            return true;
    }
    return false;
}

// Starts from the parent's font and replaces just what the object stores, so an object with a
// Font.Name alone keeps the parent's size and style.
QFont ObjectFont(const TDesignObject* object, const QFont& parentFont) {
    if (!HasOwnFont(object))
        return parentFont;
    QFont f = parentFont;
    if (const TDesignValue* n = object->Value("Font.Name"))
        f.setFamily(ToQString(n->Text)); // a missing font is substituted, for drawing only
    // The sign is dropped, so -11 and 11 both draw 11 pixels high. A height of 0 is passed over
    // because Qt needs a pixel size above 0.
    if (const TDesignValue* h = object->Value("Font.Height"); h && h->Integer != 0)
        f.setPixelSize(static_cast<int>(h->Integer < 0 ? -h->Integer : h->Integer));
    // A stored style sets all four flags, so an empty set switches off a bold that came from the
    // parent.
    if (const TDesignValue* s = object->Value("Font.Style")) {
        auto has = [&](const char* e) { return std::find(s->Set.begin(), s->Set.end(), e) != s->Set.end(); };
        f.setBold(has("fsBold"));
        f.setItalic(has("fsItalic"));
        f.setUnderline(has("fsUnderline"));
        f.setStrikeOut(has("fsStrikeOut"));
    }
    return f;
}

// The font at the top of every chain: the family is a default that Font.Name replaces, and a form
// that stores no height gets 11 pixels.
QFont RootFont(const TDesignObject* root) {
    QFont font = ObjectFont(root, QFont(QStringLiteral("MS Sans Serif")));
    if (!root->Value("Font.Height"))
        font.setPixelSize(11);
    return font;
}

// Climbs to the object without a parent and applies each level's font on the way back.
// PaintChildren reaches the same font by handing it downwards; the two must agree, or captions
// would be measured in another font than they are drawn in.
QFont FontOfObject(const TDesignObject* object) {
    if (!object->Parent())
        return RootFont(object);
    return ObjectFont(object, FontOfObject(object->Parent()));
}

// Labels' captions measured as the surfaces draw them, once per caption, font and wrap width. The
// size follows from the label and its design alone, so every surface's designer shares one.
class TSurfaceCaptionMeasure : public TCaptionMeasure {
public:
    std::pair<int, int> CaptionSize(const TDesignObject& label, int wrapWidth) const override {
        TKey key{LabelCaption(label), FontOfObject(&label), wrapWidth};
        if (auto it = sizes_.find(key); it != sizes_.end())
            return it->second;
        // Keeps the cache bounded by emptying it whole at 4096 entries. Results are returned by
        // value, so no caller is left with a reference into the emptied map.
        if (sizes_.size() >= 4096)
            sizes_.clear();
        // Measured before the emplace below, which moves the key's text and font into the map.
        const QSize size = CaptionExtent(key.Text, key.Font, wrapWidth);
        return sizes_.emplace(std::move(key), std::pair{size.width(), size.height()}).first->second;
    }

private:
    struct TKey {
        QString Text;
        QFont Font;
        int Wrap;
        bool operator==(const TKey&) const = default;
    };
    // Hashes the same three members that equality compares; a member added to the key belongs in
    // both, or captions that differ in it would share one size.
    struct TKeyHash {
        std::size_t operator()(const TKey& k) const { return qHashMulti(0, k.Text, k.Font, k.Wrap); }
    };
    // Mutable because CaptionSize is const and still fills it. There is no lock, so calls are
    // expected from one thread at a time.
    mutable std::unordered_map<TKey, std::pair<int, int>, TKeyHash> sizes_;
};

const TCaptionMeasure& SharedCaptionMeasure() {
    static const TSurfaceCaptionMeasure measure;
    return measure;
}

} // namespace

QFont TDesignSurface::FontOf(const TDesignObject* object) const {
    return FontOfObject(object ? object : designer_.Root());
}

// An invalid colour is a real answer here: it tells the painter to use the palette's text colour.
QColor TDesignSurface::ObjectTextColor(const TDesignObject* object, const QColor& parentColor) const {
    // The object's own font has the colour stored with it, the class library's clWindowText when it
    // stores none; a font of the parent's has the parent's colour.
    if (const TDesignValue* c = object->Value("Font.Color")) {
        if (c->Kind == TDesignValueKind::vkIdent && SameText(c->Text, "clWindowText"))
            return {};
        return DesignColor(designer_.Metadata(), c->Text, c->Integer, c->Kind == TDesignValueKind::vkInteger,
                           QColor());
    }
    // A label that stores just Font.Style on a panel with red text therefore gets the palette's
    // colour, not red.
    return HasOwnFont(object) ? QColor() : parentColor;
}

// Finds for one object, by climbing its parents, the colour that PaintChildren passes down as it
// goes.
QColor TDesignSurface::TextColorOf(const TDesignObject* object) const {
    if (!object || object == designer_.Root() || !object->Parent())
        return ObjectTextColor(designer_.Root(), QColor());
    return ObjectTextColor(object, TextColorOf(object->Parent()));
}

// Draws each control and then, clipped to it, its children, so a child lies over its container and
// is cut at the container's edge. Later objects in the paint order cover earlier ones. faceTo,
// when given, must lay the background down to an object's last row before that object is drawn.
void TDesignSurface::PaintChildren(QPainter& painter, const TDesignObject* container, const QPoint& origin,
                                   const QFont& parentFont, const QColor& parentColor,
                                   const std::function<void(int)>* faceTo) const {
    const TComponentMetadata& meta = designer_.Metadata();
    // Children of the parent's font share the painter's font; setting it again would make the
    // painter look the font up afresh for every control.
    painter.setFont(parentFont);
    // Read once before the loop: each control restores the painter, so the clip is the same for
    // every child.
    const QRectF clip = painter.clipBoundingRect();
    for (TDesignObject* child : designer_.PaintOrder(container)) {
        // Hidden controls are drawn too: the designer shows everything it can select.
        const bool control = designer_.IsControl(child);
        QRect r = ToQRect(designer_.ShownBounds(child)).translated(origin);
        if (!control) {
            // A component that is no control: a tile with its glyph and name.
            r.setSize({kTile, kTile});
            // The name's box is wider than the tile by 30 pixels on each side, 88 in all, which
            // keeps a centred name in line with the tile. bottom() is the last row inside a QRect,
            // hence the 1.
            const QRect name(r.left() - 30, r.bottom() + 1, kTile + 60, 14);
            if (faceTo)
                (*faceTo)(name.top() + name.height());
            qDrawShadePanel(&painter, r, palette(), false, 1, &palette().brush(QPalette::Button));
            const TPaletteClassInfo* info = FindPaletteClass(child->ClassName());
            // A glyph of 24 pixels set in by 2 stands in the middle of the 28 pixel tile. A class
            // the palette doesn't list takes image 0.
            painter.drawPixmap(r.left() + 2, r.top() + 2,
                               PaletteGlyph(child->ClassName(), info ? info->Glyph : 0));
            // This uses the container's font, still set on the painter because each control before
            // it restored the state it changed.
            DrawCaption(painter, name, Qt::AlignHCenter | Qt::AlignTop, ToQString(child->Name()));
            continue;
        }
        // Skipping a control skips its children too, as they could show only inside it. It comes
        // before faceTo, so a control out of the clip lays no background; those rows are filled by
        // a later call.
        if (!clip.isEmpty() && !clip.intersects(r))
            continue;
        if (faceTo)
            (*faceTo)(r.top() + r.height());
        const QFont font = ObjectFont(child, parentFont);
        const QColor textColor = ObjectTextColor(child, parentColor);
        QColor color;
        if (const TDesignValue* c = child->Value("Color"))
            color = DesignColor(meta, c->Text, c->Integer, c->Kind == TDesignValueKind::vkInteger, QColor());
        // PaintControl leaves pens, brushes and fonts changed, so each control is drawn between a
        // save and the restore at the end of the loop.
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
        const bool parent = child->ChildCount() > 0;
        if (parent)
            painter.save(); // the children start from the container's clip, not from its painter's pens
        PaintControl({painter, const_cast<TDesignSurface*>(this), *child, r, font, color, meta, textColor});
        if (parent) {
            painter.restore();
            // No faceTo goes down: the children are clipped to this control, whose rows already
            // have their background, and filling again would cover it.
            PaintChildren(painter, child, r.topLeft(), font, textColor);
        }
        painter.restore();
    }
}

// The order matters, as each part is drawn over the one before. Handles and bands come last, after
// the client area's clip is restored, so they can lie over the frame and over controls.
void TDesignSurface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Has to be a named variable: DrawCaption finds this surface's layouts only while the object
    // lives, and a temporary would end on this line.
    const TCaptionLayouts::TActive captions(*captions_);
    painter.setClipRect(event->rect());
    const TDesignObject* root = designer_.Root();
    const TDesignRect b = designer_.Bounds(root);
    const QRect frame(0, 0, b.Width, b.Height);
    const QPoint origin = ClientOrigin();
    const TDesignRect client = designer_.ClientRect(root);
    const QRect area(origin, QSize(client.Width, client.Height));
    // Every pixel is filled once: the form's parts cover what lies under them.
    const auto fill = [&](const QRegion& region, const QColor& color) {
        for (const QRect& r : region)
            painter.fillRect(r, color);
    };
    // What is left outside the form is the strip added for the handles: on a form 300 wide,
    // columns 300 to 304.
    fill(QRegion(rect()).subtracted(frame), palette().color(QPalette::Dark));

    // The frame and the caption bar.
    const QColor face = [&] {
        if (const TDesignValue* c = root->Value("Color"))
            return DesignColor(designer_.Metadata(), c->Text, c->Integer,
                               c->Kind == TDesignValueKind::vkInteger, palette().color(QPalette::Window));
        return palette().color(QPalette::Window);
    }();
    // The frame and caption the border style gives: none for a window without a border.
    const TFormDesigner::TFormFrame formFrame = designer_.FormFrame();
    // Fills the border, caption and menu bar ground first, so no pixel there stays unpainted when
    // one of those parts is absent.
    fill(QRegion(frame).subtracted(area), palette().color(QPalette::Window));
    if (formFrame.Border > 0)
        qDrawWinPanel(&painter, frame, palette(), false);
    if (formFrame.Caption > 0) {
        const QRect caption(formFrame.Border, formFrame.Border, b.Width - 2 * formFrame.Border,
                            formFrame.Caption - 1);
        QLinearGradient grad(caption.topLeft(), caption.topRight());
        grad.setColorAt(0, QColor(0, 0, 128));
        grad.setColorAt(1, QColor(16, 132, 208));
        painter.fillRect(caption, grad);
        QFont captionFont = font();
        captionFont.setBold(true);
        captionFont.setPixelSize(std::min(11, formFrame.Caption - 4));
        painter.setFont(captionFont);
        painter.setPen(Qt::white);
        const TDesignValue* title = root->Value("Caption");
        painter.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         title ? ToQString(title->Text) : QString());
    }

    // The main menu bar of the form's Menu.
    if (const TDesignValue* menu = root->Value("Menu")) {
        const QRect bar(formFrame.Border, formFrame.Border + formFrame.Caption,
                        b.Width - 2 * formFrame.Border, formFrame.MenuBar);
        painter.fillRect(bar, palette().color(QPalette::Button));
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.setFont(font());
        int x = bar.left() + 6;
        // The menu is found by the name stored in the form. If no such object exists the bar stays
        // empty.
        if (const TDesignObject* m = designer_.FindObject(menu->Text))
            for (std::size_t i = 0; i < m->ChildCount(); ++i) {
                const TDesignValue* c = m->Child(i)->Value("Caption");
                QString text = c ? ToQString(c->Text).remove(QLatin1Char('&')) : QString();
                // The 14 extra pixels leave 7 on each side of the centred text. A first item whose
                // text is 22 wide takes 36, so the second starts 42 pixels into the bar.
                const int w = painter.fontMetrics().horizontalAdvance(text) + 14;
                painter.drawText(QRect(x, bar.top(), w, bar.height()), Qt::AlignCenter, text);
                x += w;
            }
    }

    // The client area with the grid: the face, then the rows with dots, a dot every grid step from
    // the area's corner up to a pixel short of its right and bottom edges. A row is laid from a tile
    // many steps wide, which is copied in long runs.
    constexpr int kSteps = 64;
    QImage tile(TFormDesigner::kGrid * kSteps, 1, QImage::Format_RGB32);
    tile.fill(face);
    // The dots take their colour from the face, so they follow a form's own Color: a white face
    // gets grey dots of about 150.
    const QColor dot = face.lightness() > 128 ? face.darker(170) : face.lighter(170);
    for (int i = 0; i < kSteps; ++i)
        tile.setPixelColor(i * TFormDesigner::kGrid, 0, dot);
    const QBrush dots(tile);
    // The face and its grid are laid down a band of rows at a time, just before the first control
    // on them: a large form's picture does not stay in the processor's cache from one end of the
    // paint to the other, and the controls then paint on rows still in it.
    const int areaEnd = area.top() + area.height();
    // facedTo is the first row without background and gridRow the next row due for dots. They are
    // separate because a band can end between two grid rows.
    int facedTo = area.top();
    int gridRow = area.top();
    // Lays rows from facedTo down to bottom, exclusive, and does nothing when they are already
    // laid. That keeps drawn controls intact: each has its rows laid before it is drawn, and later
    // bands start below them. After a control ending at row 60, one ending at 40 adds nothing.
    const std::function<void(int)> faceTo = [&](int bottom) {
        bottom = std::min(bottom, areaEnd);
        if (bottom <= facedTo)
            return;
        painter.fillRect(QRect(area.left(), facedTo, area.width(), bottom - facedTo), face);
        // Puts the tile's first dot on the area's left edge; otherwise the pattern would start
        // from the widget's corner. It is set back below so that the controls' own brushes are not
        // shifted.
        painter.setBrushOrigin(area.topLeft());
        // With a grid of 8, an area starting at row 23 and a bottom of 60, this dots rows 23, 31,
        // 39, 47 and 55 and leaves gridRow at 63 for the next band.
        for (; gridRow < bottom && gridRow < area.bottom(); gridRow += TFormDesigner::kGrid)
            painter.fillRect(QRect(area.left(), gridRow, area.width() - 1, 1), dots);
        painter.setBrushOrigin(0, 0);
        facedTo = bottom;
    };

    const QFont rootFont = RootFont(root);
    const QColor rootColor = ObjectTextColor(root, QColor());
    painter.save();
    // Stops controls that reach past the client area from painting over the frame, caption or menu
    // bar.
    painter.setClipRect(area, Qt::IntersectClip);
    PaintChildren(painter, root, origin, rootFont, rootColor, &faceTo);
    painter.restore();
    // Lays the rows below the last control, or the whole area when the form has none.
    faceTo(areaEnd);
    // A paint of the whole surface drew every caption it shows: the rest are gone.
    if (event->rect().contains(rect()))
        captions_->DropUnused();

    // Handles of the selection: filled for one object, grey outlines for several.
    const auto& selection = designer_.Selection();
    for (const TDesignObject* o : selection) {
        // The form selected alone shows no handles, but it does get them as one of several.
        if ((o == root && selection.size() == 1) || IsChartSeries(designer_.Metadata(), o->ClassName()))
            continue; // a series has no place of its own: its chart draws it
        QRect r = WidgetRect(o);
        // Shifts just the marks; the controls stay put until the release. The same snapping is
        // used there, so with a grid of 8 a drag of 19 pixels shows and moves 16.
        if (drag_ == TDrag::Move)
            r.translate(Snap(currentPos_.x() - pressPos_.x()), Snap(currentPos_.y() - pressPos_.y()));
        // Clockwise from the top left corner, 0 to 7. HandleAt, the cursor shapes and the edge
        // tests in mouseReleaseEvent depend on this order, so change them together.
        const QPoint pts[] = {
            r.topLeft(),     {r.center().x(), r.top()},    r.topRight(),   {r.right(), r.center().y()},
            r.bottomRight(), {r.center().x(), r.bottom()}, r.bottomLeft(), {r.left(), r.center().y()}};
        for (const QPoint& p : pts) {
            const QRect h(p.x() - kHandle / 2, p.y() - kHandle / 2, kHandle, kHandle);
            if (selection.size() == 1)
                painter.fillRect(h, Qt::black);
            else
                painter.fillRect(h, Qt::gray);
        }
        if (drag_ == TDrag::Move) {
            painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
            // A one pixel pen draws one pixel beyond the rectangle's width and height; taking 1
            // off keeps the outline on the object's edge.
            painter.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    // The rubber band of a selection or of an insert.
    if (drag_ == TDrag::Band || drag_ == TDrag::Insert || drag_ == TDrag::Size) {
        // Normalized so that a drag up or to the left still gives a proper rectangle.
        QRect band = QRect(pressPos_, currentPos_).normalized();
        if (drag_ == TDrag::Size && selection.size() == 1)
            band = QRect();
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        if (!band.isNull())
            painter.drawRect(band);
    }
}

// Returns the handle's number or -1. Only a single selected control can be resized: the form, a
// tile or a selection of several gives -1.
int TDesignSurface::HandleAt(const QPoint& pos) const {
    const auto& selection = designer_.Selection();
    if (selection.size() != 1 || selection.front() == designer_.Root() ||
        !designer_.IsControl(selection.front()))
        return -1;
    const QRect r = WidgetRect(selection.front());
    const QPoint pts[] = {
        r.topLeft(),     {r.center().x(), r.top()},    r.topRight(),   {r.right(), r.center().y()},
        r.bottomRight(), {r.center().x(), r.bottom()}, r.bottomLeft(), {r.left(), r.center().y()}};
    // The area that catches the pointer is 10 by 10, larger than the 5 by 5 drawn: a handle at
    // (100, 50) takes x from 95 to 104 and y from 45 to 54. On a small control the areas overlap
    // and the lowest number wins.
    for (int i = 0; i < 8; ++i)
        if (QRect(pts[i].x() - kHandle, pts[i].y() - kHandle, 2 * kHandle, 2 * kHandle).contains(pos))
            return i;
    return -1;
}

// Decides what the drag will be, in order of precedence: a waiting palette class, a handle, the
// form, then an object. Apart from the selection, nothing in the design changes here.
void TDesignSurface::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    setFocus();
    // Both start equal, so a paint before the first move shows no shift.
    pressPos_ = currentPos_ = event->position().toPoint();
    Run([&] {
        TDesignObject* hit = ObjectAt(pressPos_);
        // Kept for an insert, which goes where the press was even if the button is released over
        // another object.
        pressContainer_ = hit;
        if (!designer_.PaletteClassToInsert.empty()) {
            drag_ = TDrag::Insert;
            return;
        }
        // Asked before the object hit is used, because a handle reaches outside its control and
        // may lie over a neighbour or the form.
        if ((handle_ = HandleAt(pressPos_)) >= 0) {
            drag_ = TDrag::Size;
            return;
        }
        const bool add = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        if (hit == designer_.Root()) {
            designer_.Select(designer_.Root());
            drag_ = TDrag::Band;
            return;
        }
        // A plain press on an object already selected leaves the selection alone, so several
        // objects can be dragged together.
        if (!designer_.IsSelected(hit) || add)
            designer_.Select(hit, add);
        drag_ = add ? TDrag::None : TDrag::Move;
    });
    update();
}

void TDesignSurface::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (drag_ == TDrag::None) {
        const int h = HandleAt(pos);
        // Indexed by handle number; opposite handles share a shape.
        static const Qt::CursorShape shapes[] = {
            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        setCursor(h >= 0 ? shapes[h]
                         : (designer_.PaletteClassToInsert.empty() ? Qt::ArrowCursor : Qt::CrossCursor));
        return;
    }
    currentPos_ = pos;
    update();
}

void TDesignSurface::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // The drag is over before its work runs, so a paint or event that the work sets off finds none
    // under way.
    const TDrag drag = std::exchange(drag_, TDrag::None);
    currentPos_ = event->position().toPoint();
    const QPoint delta = currentPos_ - pressPos_;
    // Up to 3 pixels, across plus down, still count as a click: (2, 1) is one, (2, 2) is a drag.
    const bool moved = delta.manhattanLength() > 3;
    Run([&] {
        switch (drag) {
        case TDrag::Insert: {
            TDesignObject* container = pressContainer_ ? pressContainer_ : designer_.Root();
            // A click on a control inserts into the nearest container (the designer walks up).
            const QPoint origin =
                OriginOf(designer_.IsContainer(designer_.Metadata(), container->ClassName()) ||
                                 container == designer_.Root()
                             ? container
                             : container->Parent());
            // The rectangle is made relative to the container: with its origin at (14, 43), a
            // press at (30, 60) becomes (16, 17). A click passes a size of 0 by 0.
            QRect r = moved ? QRect(pressPos_, currentPos_).normalized() : QRect(pressPos_, QSize(0, 0));
            r.translate(-origin);
            designer_.Insert(std::string(), container,
                             {r.left(), r.top(), moved ? r.width() : 0, moved ? r.height() : 0});
            break;
        }
        case TDrag::Move:
            if (moved)
                designer_.MoveSelection(Snap(delta.x()), Snap(delta.y()));
            break;
        case TDrag::Size: {
            // A resize starts only with exactly one object selected, which is why the front of the
            // selection is the one to change.
            TDesignObject* o = designer_.Selection().front();
            TDesignRect b = designer_.Bounds(o);
            int l = b.Left, t = b.Top, r = b.Left + b.Width, bt = b.Top + b.Height;
            const int dx = Snap(delta.x()), dy = Snap(delta.y());
            // Each handle moves the edges it touches: a corner two, a side handle one. The
            // opposite edges stay where they were.
            if (handle_ == 0 || handle_ == 6 || handle_ == 7)
                l += dx;
            if (handle_ == 2 || handle_ == 3 || handle_ == 4)
                r += dx;
            if (handle_ == 0 || handle_ == 1 || handle_ == 2)
                t += dy;
            if (handle_ == 4 || handle_ == 5 || handle_ == 6)
                bt += dy;
            // An edge dragged past its opposite swaps with it rather than giving a negative size.
            // From left 40 and right 64, moving the left edge by 40 makes 80 and 64, stored as
            // left 64 and width 16.
            if (moved)
                designer_.SetBounds(o, {std::min(l, r), std::min(t, bt), std::abs(r - l), std::abs(bt - t)});
            break;
        }
        case TDrag::Band: {
            // A click on the form ends here and keeps the selection the press made.
            if (!moved)
                break;
            TDesignObject* container = designer_.Root();
            QRect r = QRect(pressPos_, currentPos_).normalized().translated(-ClientOrigin());
            designer_.SelectInRect(container, {r.left(), r.top(), r.width(), r.height()});
            break;
        }
        default:
            break;
        }
    });
    // Held only from press to release, as the work may have changed the objects it could point to.
    pressContainer_ = nullptr;
    update();
    if (OnMouseUp)
        OnMouseUp();
}

void TDesignSurface::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !designer_.PaletteClassToInsert.empty())
        return;
    // Qt sends a release after the double click as well; with no drag set, that release changes
    // nothing in the design.
    drag_ = TDrag::None;
    TDesignObject* hit = ObjectAt(event->position().toPoint());
    if (OnDoubleClick)
        Run([&] { OnDoubleClick(hit); });
}

// Accepting a ShortcutOverride makes Qt send the key on to keyPressEvent instead of firing a
// shortcut. The range test works because Left, Up, Right and Down have consecutive codes. Escape
// is not claimed, so a window shortcut for it goes first.
bool TDesignSurface::event(QEvent* event) {
    // The surface's own keys win over the window's shortcuts while it has the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete || key->matches(QKeySequence::Undo) ||
            (key->key() >= Qt::Key_Left && key->key() <= Qt::Key_Down)) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void TDesignSurface::keyPressEvent(QKeyEvent* event) {
    Run([&] {
        if (event->key() == Qt::Key_Delete) {
            designer_.DeleteSelection();
        } else if (event->matches(QKeySequence::Undo)) {
            designer_.Undo();
        } else if (event->key() >= Qt::Key_Left && event->key() <= Qt::Key_Down) {
            const int g = TFormDesigner::kGrid;
            const int dx = event->key() == Qt::Key_Left ? -g : event->key() == Qt::Key_Right ? g : 0;
            const int dy = event->key() == Qt::Key_Up ? -g : event->key() == Qt::Key_Down ? g : 0;
            // With Shift the grid step goes into the second pair of arguments, and the move stays
            // 0.
            if (event->modifiers() & Qt::ShiftModifier)
                designer_.MoveSelection(0, 0, dx, dy);
            else
                designer_.MoveSelection(dx, dy);
        } else if (event->key() == Qt::Key_Escape) {
            // Up to the parent, as the class library's designer does.
            const auto& s = designer_.Selection();
            // The form has no parent, so Escape stops there; with several objects selected it does
            // nothing.
            if (s.size() == 1 && s.front()->Parent())
                designer_.Select(s.front()->Parent());
        } else {
            // The base class ignores keys it doesn't handle, which lets them reach the parent
            // widget. The return leaves only the lambda and skips the repaint.
            QWidget::keyPressEvent(event);
            return;
        }
        update();
    });
}

} // namespace fenrik
