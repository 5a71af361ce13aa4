#pragma once
// A drawing surface as the class library's canvas offers it, over a QImage: its own font, brush
// and pen, a pen position, a lock count and a clipping rectangle, and the drawing calls with
// their Windows coordinates (right and bottom edges excluded, arcs from radial points). TMCanvas
// lets the server draw on one by name.

#include "runtime/wrappers/ClientComponent.h"
#include "runtime/wrappers/ui/DrawingTools.h"

#include <QImage>
#include <QPointer>
#include <QRect>

#include <functional>
#include <vector>

class QPainter;

namespace fenrik {

// Flags of the text-drawing call.
enum TDrawTextFlag : unsigned {
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
};

class TCanvasSurface : public QObject {
    Q_OBJECT
public:
    static constexpr int kSrcCopy = 0x00CC0020;
    // No colour: what GetPixel gives outside the surface.
    static constexpr int kInvalidColor = -1;

    explicit TCanvasSurface(QObject* parent = nullptr);

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

    // The surface drawn on; a surface without size refuses to draw.
    QImage& Image() { return image_; }
    void SetSize(int width, int height);

    TFontTool& Font() { return *font_; }
    TBrushTool& Brush() { return *brush_; }
    TPenTool& Pen() { return *pen_; }
    QPoint PenPos() const { return penPos_; }
    int LockCount() const { return lockCount_; }
    int CopyMode() const { return copyMode_; }
    void SetCopyMode(int value) { copyMode_ = value; }
    int TextFlags() const { return textFlags_; }
    void SetTextFlags(int value) { textFlags_ = value; }
    // The whole surface unless set.
    QRect ClipRect() const;
    void SetClipRect(const QRect& r) { clip_ = r; }

    // The rectangle is in Windows form: right and bottom are the first pixels outside.
    int DrawText(const std::string& text, TWrapperRect& rect, unsigned flags);
    void Arc(const TWrapperRect& box, QPoint start, QPoint end);
    void Chord(const TWrapperRect& box, QPoint start, QPoint end);
    void Pie(const TWrapperRect& box, QPoint start, QPoint end);
    void BrushCopy(const TWrapperRect& dest, const QImage* source, const TWrapperRect& src, int color);
    void CopyRect(const TWrapperRect& dest, const QImage* source, const TWrapperRect& src);
    void Draw(int x, int y, const QImage* picture);
    void StretchDraw(const TWrapperRect& dest, const QImage* picture);
    void DrawFocusRect(const TWrapperRect& r);
    void Ellipse(const TWrapperRect& box);
    void FillRect(const TWrapperRect& r);
    // Fills from the point: the area of that colour (surface), or the area bounded by it (border).
    void FloodFill(int x, int y, int color, TFillStyle style);
    void FrameRect(const TWrapperRect& r);
    int GetPixel(int x, int y) const;
    void LineTo(int x, int y);
    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    void Polygon(const std::vector<QPoint>& points);
    void Polyline(const std::vector<QPoint>& points);
    // 3n + 1 points (PolyBezierTo: 3n from the pen position); other counts draw nothing.
    void PolyBezier(const std::vector<QPoint>& points);
    void PolyBezierTo(const std::vector<QPoint>& points);
    void Rectangle(const TWrapperRect& box);
    void RoundRect(const TWrapperRect& box, int ellipseWidth, int ellipseHeight);
    void SetPixel(int x, int y, int color);
    QSize TextExtent(const std::string& text) const;
    void TextOut(int x, int y, const std::string& text);
    void TextRect(const TWrapperRect& r, int x, int y, const std::string& text);
    void Lock() { ++lockCount_; }
    // The surface's user is this one thread, which may always enter again.
    bool TryLock() {
        Lock();
        return true;
    }
    void Unlock() {
        if (lockCount_ > 0)
            --lockCount_;
    }
    void Refresh() {}
    void Assign(const TCanvasSurface& other);

private:
    enum class TArcKind { Arc, Chord, Pie };
    // The change events around a change; Changing raises when the surface has no size.
    void Changing();
    void Changed();
    // Runs a drawing between the change events with a painter set up with the tools; raises
    // when the surface has no size.
    void Paint(const std::function<void(QPainter&)>& draw);
    void DrawArc(TArcKind kind, const TWrapperRect& box, QPoint start, QPoint end);

    QImage image_;
    QPointer<TFontTool> font_;
    QPointer<TBrushTool> brush_;
    QPointer<TPenTool> pen_;
    QPoint penPos_;
    int lockCount_ = 0;
    int copyMode_ = kSrcCopy;
    int textFlags_ = 0;
    std::optional<QRect> clip_;
};

class TMCanvas : public TMComponent {
    Q_OBJECT
    Q_PROPERTY(qlonglong Handle READ Handle WRITE SetHandle)
    Q_PROPERTY(int LockCount READ LockCount)
    Q_PROPERTY(QByteArray CanvasOrientation READ CanvasOrientation)
    Q_PROPERTY(int TextFlags READ TextFlags WRITE SetTextFlags)
    Q_PROPERTY(fenrik::TMBrush* Brush READ Brush WRITE SetBrush)
    Q_PROPERTY(int CopyMode READ CopyMode WRITE SetCopyMode)
    Q_PROPERTY(fenrik::TMFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(fenrik::TMPen* Pen READ Pen WRITE SetPen)
public:
    explicit TMCanvas(QObject* owner = nullptr);
    ~TMCanvas() override;

    // Kept for the host; never called.
    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

    TCanvasSurface* Surface() const { return canvas_.data(); }
    bool Attached() const { return attached_; }
    TMBrush* Brush() const { return brush_.data(); }
    void SetBrush(TMBrush* value) { brush_ = value; }
    TMFont* Font() const { return font_.data(); }
    void SetFont(TMFont* value) { font_ = value; }
    TMPen* Pen() const { return pen_.data(); }
    void SetPen(TMPen* value) { pen_ = value; }

    void CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) override;
    // The slot after CallMethod: the ownership rule, then HookEvents.
    virtual void Attach(TCanvasSurface* canvas);
    void HookEvents() override;
    void Assign(QObject* source) override;

private:
    qlonglong Handle() const { return 0; }
    void SetHandle(qlonglong) {}
    int LockCount() const { return canvas_ ? canvas_->LockCount() : 0; }
    QByteArray CanvasOrientation() const { return "coLeftToRight"; }
    int TextFlags() const { return canvas_ ? canvas_->TextFlags() : 0; }
    void SetTextFlags(int v) {
        if (canvas_)
            canvas_->SetTextFlags(v);
    }
    int CopyMode() const { return canvas_ ? canvas_->CopyMode() : 0; }
    void SetCopyMode(int v) {
        if (canvas_)
            canvas_->SetCopyMode(v);
    }

    QPointer<TCanvasSurface> canvas_;
    bool attached_ = false;
    QPointer<TMPen> pen_;
    QPointer<TMBrush> brush_;
    QPointer<TMFont> font_;
};

// Registers every wrapper class a host may create by name that is built so far.
void RegisterWrapperClasses();

} // namespace fenrik
