#pragma once
// How the design surface draws each object: from its class and stored values, with the style of
// the platform, never with a live control. Painters are registered by the class-library class a
// component extends; the most derived registration wins, and a class without one is drawn as a
// framed box with its name.

#include <QColor>
#include <QFont>
#include <QRect>
#include <functional>
#include <string>

class QPainter;
class QWidget;

namespace fenrik {

class TComponentMetadata;
class TDesignObject;

struct TPaintContext {
    QPainter& Painter;
    QWidget* Widget; // for the style
    const TDesignObject& Object;
    QRect Rect;   // in the painter's coordinates
    QFont Font;   // the object's font, substituted for drawing only
    QColor Color; // the object's Color, when it has one
    const TComponentMetadata& Metadata;
};

using TControlPainter = std::function<void(const TPaintContext&)>;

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
