#pragma once
// How the design surface draws each object: from its class and stored values, with the style of
// the platform, never with a live control. Painters are registered by the class-library class a
// component extends; the most derived registration wins, and a class without one is drawn as a
// framed box with its name.

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QPaintDevice;
class QPainter;
class QTextLayout;
class QWidget;

namespace fenrik {

class TComponentMetadata;
class TDesignObject;
class TFontGlyphs;
struct TGlyphMask;

struct TPaintContext {
    QPainter& Painter;
    QWidget* Widget; // for the style
    const TDesignObject& Object;
    QRect Rect;   // in the painter's coordinates
    QFont Font;   // the object's font, substituted for drawing only
    QColor Color; // the object's Color, when it has one
    const TComponentMetadata& Metadata;
    QColor TextColor = {}; // its font's colour; invalid for the palette's text colour
};

using TControlPainter = std::function<void(const TPaintContext&)>;

// Captions laid out once: a surface keeps each caption's layout (per text, font, flags and box
// size) between its paints, so a repaint draws the kept glyphs instead of shaping the text again.
// Only one-line captions are kept; the rest are drawn as QPainter::drawText draws them. A caption
// of simple characters is put together from its font's glyphs each time: that costs less than
// keeping it. On a 32-bit picture its glyphs are blended from the coverage each leaves, learned
// once per font, pen fraction and render hints.
class TCaptionLayouts {
public:
    TCaptionLayouts();
    ~TCaptionLayouts();
    TCaptionLayouts(const TCaptionLayouts&) = delete;
    TCaptionLayouts& operator=(const TCaptionLayouts&) = delete;

    // Draws what painter.drawText(rect, flags, text) draws.
    void Draw(QPainter& painter, const QRect& rect, int flags, const QString& text);
    // Forgets the layouts no caption drew since the last call.
    void DropUnused();
    std::size_t Size() const { return layouts_.size(); }

    // The painters draw their captions from this set while one lives.
    class TActive {
    public:
        explicit TActive(TCaptionLayouts& layouts);
        ~TActive();
        TActive(const TActive&) = delete;
        TActive& operator=(const TActive&) = delete;

    private:
        TCaptionLayouts* previous_;
    };

private:
    struct TKey {
        QString Text;
        QFont Font;
        int Dpi; // a font in points is another size on a device of another resolution
        int Flags;
        Qt::LayoutDirection Direction;
        QSize Size;
        bool operator==(const TKey&) const = default;
    };
    struct TKeyHash {
        std::size_t operator()(const TKey& k) const;
    };
    // Where a line's glyphs stand and what it covers.
    struct TMeasures {
        int Ascent = 0; // in 1/64 pixel
        qreal Advance = 0;
        qreal Width = 0;
        qreal Height = 0;
    };
    struct TLayout {
        std::unique_ptr<QTextLayout> Layout;
        TMeasures Measures;
        bool Used = true;
    };
    // The caption's glyphs put together from its font's characters into glyphs_, placed from the
    // pen's start on the baseline; false when a character is not simple.
    bool LayOutGlyphs(const QString& text, const QFont& font, Qt::LayoutDirection direction, int dpi,
                      TMeasures& measures);
    // Draws glyphs_ at pen cut to box and to the painter's clip; false where it cannot.
    bool DrawCut(QPainter& painter, const QRect& box, const QPointF& pen);
    // Blends the glyphs' learned pictures straight on the device, from the pen in 1/64 pixel and
    // cut to box when there is one; false where the raster engine would draw otherwise.
    bool Blit(QPainter& painter, const QRect* box, int penX64, int penY64);
    std::unordered_map<TKey, TLayout, TKeyHash> layouts_;
    // Reused by every caption put together from glyphs: the run points into the buffers.
    std::vector<quint32> glyphIndexes_;
    std::vector<QPointF> glyphPens_;
    QGlyphRun glyphs_;
    // The same glyphs as the font's characters with their pens in 1/64 pixel, for Blit.
    TFontGlyphs* glyphFont_ = nullptr;
    std::vector<int> glyphChars_;
    std::vector<int> glyphPens64_;
    std::vector<const TGlyphMask*> glyphMasks_;
    // The pen's colour times each coverage, and what is left of the pixel under it.
    bool blendReady_ = false;
    quint32 blendColor_ = 0;
    std::array<quint32, 256> blendSrc_{};
    std::array<quint32, 256> blendRest_{};
    // While active, the resolution of the device last drawn on.
    int active_ = 0;
    const QPaintDevice* dpiDevice_ = nullptr;
    int dpi_ = 0;
    // The pixels under a cut caption, drawn on without a clip.
    QImage scratch_;
    uchar* scratchBits_ = nullptr;
    std::unique_ptr<QPainter> scratchPainter_;
};

// Draws a caption from the active set of layouts, or straight when there is none.
void DrawCaption(QPainter& painter, const QRect& rect, int flags, const QString& text);

// A label's caption as it is drawn: its Caption without the accelerator marks.
QString LabelCaption(const TDesignObject& label);
// What a caption covers drawn in the font: one line, or lines broken to at most wrapWidth when it
// is above 0. An empty caption measures as a blank, as the class library measures it.
QSize CaptionExtent(const QString& text, const QFont& font, int wrapWidth);

// Later parts of the program add their own.
void RegisterControlPainter(const std::string& libraryClass, TControlPainter painter);
// Draws the object with the registered painter of its nearest class, or as a framed box. The
// painter's state is left as the drawing needs it: the caller saves and restores it around.
void PaintControl(const TPaintContext& context);
// A colour value of the class library ($00BBGGRR or a clXxx identifier) as the platform shows it.
QColor DesignColor(const TComponentMetadata& metadata, const std::string& text, std::int64_t number,
                   bool isNumber, const QColor& fallback);
// The glyph of a palette class, 24 by 24: a drawing of its own per class (PaletteGlyphs.cpp).
QPixmap PaletteGlyph(const std::string& className, int imageIndex);

} // namespace fenrik
