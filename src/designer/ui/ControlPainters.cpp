#include "designer/ui/ControlPainters.h"

#include "designer/ComponentMetadata.h"
#include "designer/DesignModel.h"
#include "designer/LayoutRules.h"
#include "designer/Pictures.h"
#include "designer/ui/ChartPainter.h"
#include "platform/CodePage.h"

#include <QApplication>
#include <QColorSpace>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QRawFont>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextLayout>
#include <QWidget>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <list>
#include <map>
#include <optional>
#include <qdrawutil.h>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fenrik {

namespace {

// Bumped by every registration: the painters found per class are looked up again.
int paintersGeneration = 0;
int resolvedGeneration = 0;

std::map<std::string, TControlPainter>& Painters() {
    static std::map<std::string, TControlPainter> painters;
    return painters;
}

TCaptionLayouts* activeCaptions = nullptr;

// A caption the kept layouts draw exactly as QPainter::drawText does: one line laid out left or
// centred by a painter that is not right to left, no mnemonic, tab or line break to handle and no
// decoration drawn after the glyphs. Spaces at either end are left to drawText, which counts them
// in its own way.
bool KeepsLayout(const QPainter& painter, int flags, const QString& text) {
    constexpr int kPlain = Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignHCenter | Qt::AlignTop |
                           Qt::AlignVCenter | Qt::AlignBottom | Qt::TextSingleLine | Qt::TextDontClip |
                           Qt::TextShowMnemonic | Qt::TextHideMnemonic;
    if ((flags & ~kPlain) != 0 || painter.layoutDirection() == Qt::RightToLeft || text.front().isSpace() ||
        text.back().isSpace())
        return false;
    const QFont& font = painter.font();
    if (font.underline() || font.strikeOut() || font.overline())
        return false;
    for (const QChar ch : text)
        if (ch == u'&' || ch == u'\n' || ch == u'\r' || ch == u'\t' || ch == u'\x9c' ||
            ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator)
            return false;
    return true;
}

// The style's pictures that many controls share (a check box's box, a radio button's circle, a
// button's face, an edit's frame), drawn once per look and then copied: a form of many controls
// has few looks. A look is everything the picture depends on, so a change of state, size or
// palette draws it afresh. It wraps an instance of the same style as the widget's; any other
// style (a proxy, a style sheet) draws directly.
class TSharedLookStyle : public QProxyStyle {
public:
    explicit TSharedLookStyle(QStyle* base)
        : QProxyStyle(base), fusion_(qstrcmp(baseStyle()->metaObject()->className(), "QFusionStyle") == 0) {}

    // The captions of buttons and check boxes come from the surface's kept layouts. Only the
    // drawing of a style whose text drawing is known is taken over: it sets the role's pen,
    // draws the text and puts the pen back.
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole textRole) const override {
        if (!fusion_ || !enabled) {
            QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
            return;
        }
        if (text.isEmpty())
            return;
        const QPen saved = painter->pen();
        if (textRole != QPalette::NoRole)
            painter->setPen(QPen(pal.brush(textRole), saved.widthF()));
        DrawCaption(*painter, rect, flags, text);
        painter->setPen(saved);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (const QPixmap* picture = Picture(element, option, painter, widget))
            painter->drawPixmap(option->rect.topLeft(), *picture);
        else
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    // A frame on a fill of one opaque colour, as one opaque picture per look and colour: the
    // frame's picture laid on the fill, the pixels that filling and then framing leave, copied
    // instead of filled and blended. False where the style draws the frame itself.
    bool DrawFilledFrame(const QStyleOptionFrame& option, const QColor& fill, QPainter* painter,
                         const QWidget* widget) const {
        if (!fill.isValid() || fill.alpha() != 255)
            return false;
        const QPixmap* frame = Picture(PE_Frame, &option, painter, widget);
        if (!frame)
            return false;
        const std::pair<qint64, QRgb> key(frame->cacheKey(), fill.rgba());
        auto it = std::find_if(filled_.begin(), filled_.end(), [&](const auto& f) { return f.first == key; });
        if (it == filled_.end()) {
            if (filled_.size() >= 64)
                filled_.erase(filled_.begin());
            QPixmap picture(frame->size());
            picture.setDevicePixelRatio(frame->devicePixelRatio());
            picture.fill(fill);
            QPainter p(&picture);
            p.drawPixmap(0, 0, *frame);
            p.end();
            filled_.emplace_back(key, picture);
            it = std::prev(filled_.end());
        }
        painter->drawPixmap(option.rect.topLeft(), it->second);
        return true;
    }

private:
    // The shared picture of the look, or none where the style draws directly.
    const QPixmap* Picture(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const {
        const bool shared = element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton ||
                            element == PE_PanelButtonCommand || element == PE_Frame;
        const QTransform& t = painter->transform();
        // The ratio of the device drawn on, not the widget's: the widget's asks for its screen.
        const QPaintDevice* device = painter->paintEngine() ? painter->paintEngine()->paintDevice() : nullptr;
        const qreal dpr = device ? device->devicePixelRatio() : 1.0;
        // Copied only where the copy lands on whole pixels, as the drawing would.
        if (!shared || dpr != std::floor(dpr) || option->rect.isEmpty() || option->rect.width() > 512 ||
            option->rect.height() > 512 || t.type() > QTransform::TxTranslate ||
            t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()) ||
            painter->brush().style() != Qt::NoBrush || painter->opacity() != 1.0 ||
            painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
            (option->type != QStyleOption::SO_Button && option->type != QStyleOption::SO_Frame))
            return nullptr;
        TLook look{element,
                   static_cast<int>(option->state),
                   option->rect.size(),
                   option->palette.cacheKey(),
                   option->direction,
                   dpr,
                   static_cast<int>(painter->renderHints()),
                   painter->pen(),
                   {}};
        if (const auto* f = qstyleoption_cast<const QStyleOptionFrame*>(option))
            look.Extra = {f->lineWidth, f->midLineWidth, static_cast<int>(f->features), f->frameShape};
        else if (const auto* b = qstyleoption_cast<const QStyleOptionButton*>(option))
            look.Extra = {static_cast<int>(b->features), 0, 0, 0};
        auto it = std::find_if(looks_.begin(), looks_.end(), [&](const auto& l) { return l.first == look; });
        if (it == looks_.end()) {
            if (looks_.size() >= 64)
                looks_.erase(looks_.begin());
            QPixmap picture((QSizeF(option->rect.size()) * dpr).toSize());
            picture.setDevicePixelRatio(dpr);
            picture.fill(Qt::transparent);
            QPainter p(&picture);
            p.setRenderHints(painter->renderHints());
            p.setPen(painter->pen());
            p.translate(-option->rect.topLeft());
            QProxyStyle::drawPrimitive(element, option, &p, widget);
            p.end();
            looks_.emplace_back(look, picture);
            it = std::prev(looks_.end());
        }
        return &it->second;
    }

    bool fusion_;
    struct TLook {
        PrimitiveElement Element;
        int State;
        QSize Size;
        qint64 Palette;
        Qt::LayoutDirection Direction;
        qreal Dpr;
        int Hints;
        QPen Pen;
        std::array<int, 4> Extra;
        bool operator==(const TLook&) const = default;
    };
    mutable std::vector<std::pair<TLook, QPixmap>> looks_;
    mutable std::vector<std::pair<std::pair<qint64, QRgb>, QPixmap>> filled_;
};

// The widget's style, wrapped to share its pictures when it is a plain one.
QStyle* Style(const TPaintContext& c) {
    static QPointer<TSharedLookStyle> shared;
    static const QMetaObject* refused = nullptr;
    QStyle* style = c.Widget->style();
    if (shared && shared->baseStyle()->metaObject() == style->metaObject())
        return shared;
    if (style->metaObject() == refused)
        return style;
    QStyle* twin = QStyleFactory::create(style->name());
    if (!twin || twin->metaObject() != style->metaObject()) {
        delete twin;
        refused = style->metaObject(); // a proxy or a style sheet: not made by its name
        return style;
    }
    delete shared;
    shared = new TSharedLookStyle(twin);
    shared->setParent(qApp);
    return shared;
}

QString Caption(const TDesignObject& o, const char* property = "Caption") {
    const TDesignValue* v = o.Value(property);
    if (v && v->Kind == TDesignValueKind::vkString)
        return ToQString(v->Text);
    return {};
}

QStringList Lines(const TDesignObject& o, const char* property) {
    QStringList out;
    if (const TDesignValue* v = o.Value(property))
        for (const TDesignValue& line : v->List)
            out << ToQString(line.Text);
    return out;
}

bool Flag(const TDesignObject& o, const char* property, bool fallback) {
    const TDesignValue* v = o.Value(property);
    if (!v || v->Kind != TDesignValueKind::vkIdent)
        return fallback;
    return v->Text == "True";
}

// Removes the class library's accelerator mark ("&File" shows as "File").
QString Plain(QString text) {
    if (!text.contains(QLatin1Char('&')))
        return text;
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

void Sunken(const TPaintContext& c, const QColor& fill) {
    QStyleOptionFrame f;
    f.rect = c.Rect;
    f.state = QStyle::State_Sunken | QStyle::State_Enabled;
    f.lineWidth = 2;
    f.frameShape = QFrame::StyledPanel;
    QStyle* style = Style(c);
    if (const auto* shared = dynamic_cast<const TSharedLookStyle*>(style);
        shared && shared->DrawFilledFrame(f, fill, &c.Painter, c.Widget))
        return;
    c.Painter.fillRect(c.Rect, fill);
    style->drawPrimitive(QStyle::PE_Frame, &f, &c.Painter, c.Widget);
}

// A control without a colour of its own shows its parent's face.
QColor Face(const TPaintContext& c) {
    return c.Color.isValid() ? c.Color : c.Widget->palette().color(QPalette::Window);
}

void Raised(const TPaintContext& c) {
    c.Painter.fillRect(c.Rect, Face(c));
    qDrawShadePanel(&c.Painter, c.Rect, c.Widget->palette(), false, 1);
}

// Sets the font unless the painter has it: setting it again makes the painter look it up afresh.
void UseFont(QPainter& painter, const QFont& font) {
    if (painter.font() != font)
        painter.setFont(font);
}

// The painter's state is the control's own here (PaintControl's caller saves it): only a clip
// narrower than the control's is saved and restored.
void TextIn(const TPaintContext& c, const QRect& r, const QString& text, int flags) {
    if (text.isEmpty())
        return;
    const bool narrower = r != c.Rect;
    if (narrower) {
        c.Painter.save();
        c.Painter.setClipRect(r, Qt::IntersectClip);
    }
    UseFont(c.Painter, c.Font);
    c.Painter.setPen(c.TextColor.isValid() ? c.TextColor : c.Widget->palette().color(QPalette::WindowText));
    DrawCaption(c.Painter, r, flags, text);
    if (narrower)
        c.Painter.restore();
}

// The style draws an option's text in its palette's colour. A palette is made once per colour, so
// that the pictures the style shares per palette stay shared.
void UseTextColor(const TPaintContext& c, QStyleOption& option) {
    if (!c.TextColor.isValid())
        return;
    static std::unordered_map<QRgb, QPalette> palettes;
    auto it = palettes.find(c.TextColor.rgba());
    if (it == palettes.end()) {
        if (palettes.size() >= 64)
            palettes.clear();
        QPalette palette = option.palette;
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            palette.setColor(role, c.TextColor);
        it = palettes.emplace(c.TextColor.rgba(), palette).first;
    }
    option.palette = it->second;
}

void PaintButton(const TPaintContext& c) {
    QStyleOptionButton b;
    UseTextColor(c, b);
    b.rect = c.Rect;
    b.text = Plain(Caption(c.Object));
    b.state = QStyle::State_Enabled | QStyle::State_Raised;
    b.fontMetrics = QFontMetrics(c.Font);
    UseFont(c.Painter, c.Font);
    Style(c)->drawControl(QStyle::CE_PushButton, &b, &c.Painter, c.Widget);
}

void PaintCheck(const TPaintContext& c, bool radio) {
    QStyleOptionButton b;
    UseTextColor(c, b);
    b.rect = c.Rect;
    b.text = Plain(Caption(c.Object));
    b.state =
        QStyle::State_Enabled | (Flag(c.Object, "Checked", false) ? QStyle::State_On : QStyle::State_Off);
    b.fontMetrics = QFontMetrics(c.Font);
    UseFont(c.Painter, c.Font);
    Style(c)->drawControl(radio ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, &b, &c.Painter, c.Widget);
}

void PaintLabel(const TPaintContext& c) {
    if (!Flag(c.Object, "Transparent", false) && c.Color.isValid())
        c.Painter.fillRect(c.Rect, c.Color);
    TextIn(c, c.Rect, LabelCaption(c.Object),
           Qt::AlignLeft | Qt::AlignTop | (Flag(c.Object, "WordWrap", false) ? Qt::TextWordWrap : 0));
}

void PaintEdit(const TPaintContext& c) {
    Sunken(c, c.Color.isValid() ? c.Color : Qt::white);
    TextIn(c, c.Rect.adjusted(4, 2, -4, -2), Caption(c.Object, "Text"), Qt::AlignLeft | Qt::AlignVCenter);
}

void PaintCombo(const TPaintContext& c) {
    QStyleOptionComboBox o;
    UseTextColor(c, o);
    o.rect = c.Rect;
    o.editable = true;
    o.currentText = Caption(c.Object, "Text");
    o.state = QStyle::State_Enabled;
    c.Painter.save();
    c.Painter.setFont(c.Font);
    c.Widget->style()->drawComplexControl(QStyle::CC_ComboBox, &o, &c.Painter, c.Widget);
    c.Widget->style()->drawControl(QStyle::CE_ComboBoxLabel, &o, &c.Painter, c.Widget);
    c.Painter.restore();
}

void PaintList(const TPaintContext& c, const char* linesProperty) {
    Sunken(c, c.Color.isValid() ? c.Color : Qt::white);
    const QStringList lines = Lines(c.Object, linesProperty);
    const int h = QFontMetrics(c.Font).height();
    QRect r = c.Rect.adjusted(4, 2, -4, -2);
    for (const QString& line : lines) {
        if (r.height() < h)
            break;
        TextIn(c, QRect(r.left(), r.top(), r.width(), h), line, Qt::AlignLeft | Qt::AlignVCenter);
        r.setTop(r.top() + h);
    }
}

void PaintGroup(const TPaintContext& c) {
    const QString caption = Plain(Caption(c.Object));
    const int h = QFontMetrics(c.Font).height();
    QRect frame = c.Rect.adjusted(0, h / 2, -1, -1);
    c.Painter.save();
    c.Painter.setPen(c.Widget->palette().color(QPalette::Mid));
    c.Painter.drawRect(frame);
    c.Painter.setPen(c.Widget->palette().color(QPalette::Light));
    c.Painter.drawRect(frame.adjusted(1, 1, 1, 1));
    c.Painter.restore();
    if (!caption.isEmpty()) {
        const int w = QFontMetrics(c.Font).horizontalAdvance(caption) + 4;
        QRect t(c.Rect.left() + 8, c.Rect.top(), w, h);
        c.Painter.fillRect(t, c.Color.isValid() ? c.Color : c.Widget->palette().color(QPalette::Window));
        TextIn(c, t, caption, Qt::AlignCenter);
    }
}

void PaintPanel(const TPaintContext& c) {
    Raised(c);
    TextIn(c, c.Rect, Plain(Caption(c.Object)), Qt::AlignCenter);
}

void PaintTabs(const TPaintContext& c) {
    c.Painter.fillRect(c.Rect, c.Widget->palette().color(QPalette::Window));
    const int h = QFontMetrics(c.Font).height() + 6;
    QRect body = c.Rect.adjusted(0, h - 2, 0, 0);
    qDrawShadePanel(&c.Painter, body, c.Widget->palette(), false, 1);
    QStringList tabs = Lines(c.Object, "Tabs.Strings");
    if (tabs.isEmpty())
        tabs = Lines(c.Object, "Pages.Strings");
    // A page control's tabs are its sheets.
    for (std::size_t i = 0; tabs.isEmpty() && i < c.Object.ChildCount(); ++i)
        if (c.Metadata.InheritsFrom(c.Object.Child(i)->ClassName(), "TTabSheet")) {
            for (std::size_t k = 0; k < c.Object.ChildCount(); ++k)
                if (c.Metadata.InheritsFrom(c.Object.Child(k)->ClassName(), "TTabSheet"))
                    tabs << Plain(Caption(*c.Object.Child(k)));
        }
    int x = c.Rect.left() + 2;
    for (const QString& t : tabs) {
        const int w = QFontMetrics(c.Font).horizontalAdvance(t) + 12;
        QRect tab(x, c.Rect.top(), w, h);
        qDrawShadePanel(&c.Painter, tab, c.Widget->palette(), false, 1);
        TextIn(c, tab, t, Qt::AlignCenter);
        x += w;
    }
}

void PaintGrid(const TPaintContext& c) {
    Sunken(c, c.Color.isValid() ? c.Color : Qt::white);
    c.Painter.save();
    c.Painter.setClipRect(c.Rect.adjusted(2, 2, -2, -2));
    c.Painter.setPen(c.Widget->palette().color(QPalette::Mid));
    for (int x = c.Rect.left() + 64; x < c.Rect.right(); x += 64)
        c.Painter.drawLine(x, c.Rect.top(), x, c.Rect.bottom());
    for (int y = c.Rect.top() + 24; y < c.Rect.bottom(); y += 24)
        c.Painter.drawLine(c.Rect.left(), y, c.Rect.right(), y);
    c.Painter.fillRect(QRect(c.Rect.left() + 2, c.Rect.top() + 2, c.Rect.width() - 4, 22),
                       c.Widget->palette().color(QPalette::Button));
    c.Painter.restore();
}

void PaintShape(const TPaintContext& c) {
    c.Painter.save();
    c.Painter.setPen(Qt::black);
    c.Painter.setBrush(Qt::white);
    const TDesignValue* s = c.Object.Value("Shape");
    const QRect r = c.Rect.adjusted(0, 0, -1, -1);
    if (s && (s->Text == "stEllipse" || s->Text == "stCircle"))
        c.Painter.drawEllipse(r);
    else if (s && (s->Text == "stRoundRect" || s->Text == "stRoundSquare"))
        c.Painter.drawRoundedRect(r, 8, 8);
    else
        c.Painter.drawRect(r);
    c.Painter.restore();
}

void PaintDashed(const TPaintContext& c) {
    c.Painter.save();
    c.Painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    c.Painter.drawRect(c.Rect.adjusted(0, 0, -1, -1));
    c.Painter.restore();
}

// Pictures decoded for drawing, by their bytes: a design is painted again and again, and a
// metafile or a large JPEG takes longer to decode than the whole form to paint. A picture that
// cannot be decoded is kept as a null image, so it is not tried again on every paint.
class TShownPictures {
public:
    // The picture of a Picture.Data value; transparent, without the colour of its bottom-left
    // pixel (a bitmap's own rule; a metafile's background, drawn white, goes the same way).
    const QImage& Find(std::string_view bytes, bool transparent) {
        TKept& kept = Kept(bytes);
        if (!transparent || kept.Image.isNull())
            return kept.Image;
        if (kept.Keyed.isNull()) {
            kept.Keyed = kept.Image.copy();
            const QRgb key = kept.Keyed.pixel(0, kept.Keyed.height() - 1) | 0xFF000000u;
            for (int y = 0; y < kept.Keyed.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(kept.Keyed.scanLine(y));
                for (int x = 0; x < kept.Keyed.width(); ++x)
                    if ((line[x] | 0xFF000000u) == key)
                        line[x] = 0;
            }
            size_ += static_cast<std::size_t>(kept.Keyed.sizeInBytes());
            Trim();
        }
        return kept_.front().Keyed;
    }
    void Clear() {
        kept_.clear();
        size_ = 0;
    }

private:
    static constexpr std::size_t kLimit = 64u << 20;
    struct TKept {
        std::size_t Key = 0;
        std::string Bytes;
        QImage Image;
        QImage Keyed;
    };
    TKept& Kept(std::string_view bytes) {
        const std::size_t key = qHash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        for (auto it = kept_.begin(); it != kept_.end(); ++it)
            if (it->Key == key && it->Bytes == bytes) {
                kept_.splice(kept_.begin(), kept_, it);
                return kept_.front();
            }
        kept_.push_front({key, std::string(bytes), Decode(bytes), {}});
        size_ += Cost(kept_.front());
        Trim();
        return kept_.front();
    }
    // The least recently shown go first; the one just shown stays.
    void Trim() {
        while (kept_.size() > 1 && size_ > kLimit) {
            size_ -= Cost(kept_.back());
            kept_.pop_back();
        }
    }
    static std::size_t Cost(const TKept& k) {
        return k.Bytes.size() + static_cast<std::size_t>(k.Image.sizeInBytes() + k.Keyed.sizeInBytes());
    }
    static QImage Decode(std::string_view bytes) {
        try {
            const std::optional<TPictureData> picture = ReadPictureData(bytes, true);
            if (!picture || picture->Data.empty())
                return {};
            const TPixelImage pixels = DrawPicture(picture->GraphicClass, picture->Data);
            QImage image(pixels.Width, pixels.Height, QImage::Format_ARGB32);
            for (int y = 0; y < pixels.Height; ++y)
                std::memcpy(image.scanLine(y), &pixels.Pixels[static_cast<std::size_t>(y) * pixels.Width],
                            static_cast<std::size_t>(pixels.Width) * 4);
            return image;
        } catch (const std::exception&) {
            return {};
        }
    }
    std::list<TKept> kept_;
    std::size_t size_ = 0;
};

TShownPictures& ShownPictures() {
    static TShownPictures pictures;
    return pictures;
}

// An image control as the class library draws it at design time: its picture placed as Stretch,
// Center and Proportional say, keyed as Transparent says, within a dashed frame.
void PaintImage(const TPaintContext& c) {
    if (const TDesignValue* v = c.Object.Value("Picture.Data"); v && v->Kind == TDesignValueKind::vkBinary) {
        const QImage& picture = ShownPictures().Find(v->Text, Flag(c.Object, "Transparent", false));
        if (!picture.isNull()) {
            const TDesignRect r =
                PictureBounds(picture.width(), picture.height(), c.Rect.width(), c.Rect.height(),
                              Flag(c.Object, "Stretch", false), Flag(c.Object, "Center", false),
                              Flag(c.Object, "Proportional", false));
            c.Painter.drawImage(QRect(c.Rect.left() + r.Left, c.Rect.top() + r.Top, r.Width, r.Height),
                                picture);
        }
    }
    PaintDashed(c);
}

void PaintBevel(const TPaintContext& c) {
    qDrawShadeRect(&c.Painter, c.Rect, c.Widget->palette(), true, 1);
}

void PaintBar(const TPaintContext& c, QStyle::ControlElement element) {
    if (element == QStyle::CE_ProgressBar) {
        QStyleOptionProgressBar p;
        p.rect = c.Rect;
        p.minimum = 0;
        p.maximum = 100;
        p.progress = 0;
        p.state = QStyle::State_Enabled;
        c.Widget->style()->drawControl(element, &p, &c.Painter, c.Widget);
        return;
    }
    Raised(c);
}

// Drawn by hand: the style's scroll bar keeps state of its own that reaches past the rectangle.
void PaintScrollBar(const TPaintContext& c) {
    const TDesignValue* kind = c.Object.Value("Kind");
    const bool vertical = kind && kind->Text == "sbVertical";
    c.Painter.fillRect(c.Rect, c.Widget->palette().color(QPalette::Midlight));
    const int side = vertical ? c.Rect.width() : c.Rect.height();
    const QRect first(c.Rect.topLeft(), QSize(side, side));
    const QRect last = vertical ? QRect(c.Rect.left(), c.Rect.bottom() - side + 1, side, side)
                                : QRect(c.Rect.right() - side + 1, c.Rect.top(), side, side);
    for (const QRect& r : {first, last}) {
        c.Painter.fillRect(r, c.Widget->palette().color(QPalette::Button));
        qDrawShadePanel(&c.Painter, r, c.Widget->palette(), false, 1);
    }
}

void PaintStatusBar(const TPaintContext& c) {
    Raised(c);
    TextIn(c, c.Rect.adjusted(4, 0, -4, 0), Caption(c.Object, "SimpleText"),
           Qt::AlignLeft | Qt::AlignVCenter);
}

void PaintUnknown(const TPaintContext& c) {
    c.Painter.save();
    c.Painter.setPen(c.Widget->palette().color(QPalette::Dark));
    c.Painter.drawRect(c.Rect.adjusted(0, 0, -1, -1));
    c.Painter.restore();
    TextIn(c, c.Rect, ToQString(c.Object.Name()), Qt::AlignCenter);
}

void RegisterBuiltIns() {
    static bool done = false;
    if (done)
        return;
    done = true;
    auto& p = Painters();
    p.emplace("TButton", PaintButton);
    p.emplace("TSpeedButton", PaintButton);
    p.emplace("TToolbarButton97", PaintButton);
    p.emplace("TCheckBox", [](const TPaintContext& c) { PaintCheck(c, false); });
    p.emplace("TRadioButton", [](const TPaintContext& c) { PaintCheck(c, true); });
    p.emplace("TCustomLabel", PaintLabel);
    p.emplace("TCustomEdit", PaintEdit);
    p.emplace("TCustomComboBox", PaintCombo);
    p.emplace("TCustomMemo", [](const TPaintContext& c) { PaintList(c, "Lines.Strings"); });
    p.emplace("TCustomListBox", [](const TPaintContext& c) { PaintList(c, "Items.Strings"); });
    p.emplace("TCustomTreeView", [](const TPaintContext& c) { PaintList(c, "Items.Strings"); });
    p.emplace("TCustomListView", [](const TPaintContext& c) { PaintList(c, "Items.Strings"); });
    p.emplace("TCustomGroupBox", PaintGroup);
    p.emplace("TCustomRadioGroup", PaintGroup);
    p.emplace("TCustomPanel", PaintPanel);
    p.emplace("TScrollBox", [](const TPaintContext& c) { Sunken(c, Face(c)); });
    p.emplace("TCustomTabControl", PaintTabs);
    p.emplace("TTabSet", PaintTabs);
    p.emplace("TNotebook", PaintDashed);
    p.emplace("TCustomGrid", PaintGrid);
    p.emplace("TShape", PaintShape);
    p.emplace("TBevel", PaintBevel);
    p.emplace("TImage", PaintImage);
    p.emplace("TPaintBox", PaintDashed);
    p.emplace("TProgressBar", [](const TPaintContext& c) { PaintBar(c, QStyle::CE_ProgressBar); });
    p.emplace("TTrackBar", [](const TPaintContext& c) { PaintBar(c, QStyle::CE_ProgressBarGroove); });
    p.emplace("TScrollBar", PaintScrollBar);
    p.emplace("TdfsStatusBar", PaintStatusBar);
    p.emplace("MChart", PaintChart);
    p.emplace("TSplitter", [](const TPaintContext& c) {
        c.Painter.fillRect(c.Rect, c.Widget->palette().color(QPalette::Mid));
    });
}

} // namespace

TCaptionLayouts::TCaptionLayouts() = default;
TCaptionLayouts::~TCaptionLayouts() = default;

std::size_t TCaptionLayouts::TKeyHash::operator()(const TKey& k) const {
    // The font is left to the comparison: hashing it costs more than the rare captions that differ
    // in their font only.
    return qHashMulti(0, k.Text, k.Dpi, k.Flags, static_cast<int>(k.Direction), k.Size.width(),
                      k.Size.height());
}

namespace {

// One line laid out as drawText lays it out: in the painter's direction, on a line too wide to break.
std::unique_ptr<QTextLayout> LayOutLine(const QString& text, const QFont& font,
                                        Qt::LayoutDirection direction) {
    auto layout = std::make_unique<QTextLayout>(text, font);
    layout->setCacheEnabled(true);
    QTextOption option = layout->textOption();
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout->endLayout();
    return layout;
}

// Text layouts measure in 1/64 pixel: their values convert exactly.
int To64(qreal v) {
    return static_cast<int>(std::lround(v * 64));
}

// Where a text layout puts a point it is given: cut to 1/64 pixel towards zero.
int Cut64(qreal v) {
    return static_cast<int>(v * 64);
}

// The characters whose captions may be put together from their glyphs, numbered: the ones of
// scripts that are neither joined nor reordered. Spaces are left out: a line measures a space at
// its end apart.
constexpr int kSimpleChars = 94 + 96;

int SimpleIndex(char16_t c) {
    if (c > 0x20 && c < 0x7F)
        return c - 0x21;
    if (c >= 0x400 && c < 0x460)
        return 94 + (c - 0x400);
    return -1;
}

// The glyphs a layout of a short sample draws, with their pen positions and the line's measures.
struct TSample {
    std::vector<quint32> Glyphs;
    std::vector<QPoint> Pens;
    int Advance = 0;
    int Natural = 0;
    int Ascent = 0;
    int Descent = 0;
};

// False when a glyph comes from another face than the font's own or is decorated.
bool Sample(const QString& text, const QFont& font, Qt::LayoutDirection direction, const QRawFont& face,
            TSample& out) {
    const auto layout = LayOutLine(text, font, direction);
    const QTextLine line = layout->lineAt(0);
    for (const QGlyphRun& run : layout->glyphRuns()) {
        if (run.rawFont() != face || run.flags() != QGlyphRun::GlyphRunFlags())
            return false;
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> pens = run.positions();
        if (glyphs.size() != pens.size())
            return false;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            out.Glyphs.push_back(glyphs[i]);
            out.Pens.emplace_back(To64(pens[i].x()), To64(pens[i].y()));
        }
    }
    out.Advance = To64(line.horizontalAdvance());
    out.Natural = To64(line.naturalTextWidth());
    out.Ascent = To64(line.ascent());
    out.Descent = To64(line.descent());
    return true;
}

} // namespace

// What a glyph drawn as a grey picture covers, from the pen's whole pixel.
struct TGlyphMask {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int Stride = 0; // the row's bytes: whole fours, the columns past the width covering none
    std::vector<uchar> Coverage;
    bool Known = false;
    bool Usable = false;
    bool operator==(const TGlyphMask&) const = default;
};

// What one font's characters draw alone and next to each other, learned from layouts of one and
// two characters: a caption whose characters each draw one glyph of the font's own face and whose
// neighbours do not join draws its characters' glyphs side by side, each pair kerned as alone.
class TFontGlyphs {
public:
    struct TChar {
        quint32 Glyph = 0;
        int Advance = 0;
        int Overhang = 0; // what a line ending in it adds to its advance for its natural width
        bool Simple = false;
    };

    TFontGlyphs(const QFont& font, Qt::LayoutDirection direction)
        : Face(QRawFont::fromFont(font)), font_(font), direction_(direction),
          pairs_(static_cast<std::size_t>(kSimpleChars) * kSimpleChars, kUnknown) {}

    const TChar& Char(int index) {
        TChar& c = chars_[static_cast<std::size_t>(index)];
        if (!charKnown_[static_cast<std::size_t>(index)]) {
            charKnown_[static_cast<std::size_t>(index)] = true;
            TSample s;
            if (Face.isValid() && Sample(QString(CharAt(index)), font_, direction_, Face, s) &&
                s.Glyphs.size() == 1) {
                if (!hasMetrics_) {
                    hasMetrics_ = true;
                    Ascent = s.Ascent;
                    Descent = s.Descent;
                }
                if (s.Ascent == Ascent && s.Descent == Descent && s.Pens[0] == QPoint(0, Ascent))
                    c = {s.Glyphs[0], s.Advance, s.Natural - s.Advance, true};
            }
        }
        return c;
    }

    // What a pair's kerning adds to its first character's advance, or none when the pair draws
    // anything else than its two glyphs on one baseline. Both characters are simple.
    std::optional<int> Kerning(int a, int b) {
        int& kern = pairs_[static_cast<std::size_t>(a) * kSimpleChars + static_cast<std::size_t>(b)];
        if (kern == kUnknown) {
            kern = kNoFit;
            const TChar& first = Char(a);
            const TChar& second = Char(b);
            TSample s;
            const QChar both[] = {CharAt(a), CharAt(b)};
            if (Sample(QString(both, 2), font_, direction_, Face, s) &&
                s.Glyphs == std::vector<quint32>{first.Glyph, second.Glyph} &&
                s.Pens[0] == QPoint(0, Ascent) && s.Pens[1].y() == Ascent) {
                const int k = s.Pens[1].x() - first.Advance;
                if (s.Advance == first.Advance + k + second.Advance &&
                    s.Natural - s.Advance == second.Overhang)
                    kern = k;
            }
        }
        if (kern == kNoFit)
            return std::nullopt;
        return kern;
    }

    // The coverage one character's glyph leaves when drawn at a pen whose fractions of a pixel
    // (in 1/64) are the given ones, placed from the pen's whole pixel; none when the raster engine
    // would draw it otherwise than as one grey picture of its own.
    const TGlyphMask* Mask(int index, int xFraction, int yFraction, int hints) {
        if (hints != hints_) {
            hints_ = hints;
            masks_.clear();
            classes_ = TClasses::Unknown;
        }
        if (classes_ == TClasses::Unknown)
            LearnClasses();
        if (classes_ != TClasses::Known)
            return nullptr;
        const int x = xClass_[static_cast<std::size_t>(xFraction)];
        const int y = yClass_[static_cast<std::size_t>(yFraction)];
        TGlyphMask& m =
            masks_[(static_cast<std::size_t>(index) * xClasses_ + static_cast<std::size_t>(x)) * yClasses_ +
                   static_cast<std::size_t>(y)];
        if (!m.Known)
            m = Learn(index, xFirst_[static_cast<std::size_t>(x)], yFirst_[static_cast<std::size_t>(y)]);
        return m.Usable ? &m : nullptr;
    }

    const QRawFont Face;
    int Ascent = 0;
    int Descent = 0;

private:
    static constexpr int kUnknown = std::numeric_limits<int>::min();
    static constexpr int kNoFit = kUnknown + 1;
    static constexpr std::size_t kMaxPenClasses = 64;

    // The engine picks a glyph's picture by the pen's fraction of a pixel in classes of its own:
    // fractions that leave the same coverage for two shapes of many edges share a class.
    void LearnClasses() {
        classes_ = TClasses::None;
        const int probes[] = {SimpleIndex(u'o'), SimpleIndex(u'W')};
        for (const int p : probes)
            if (!Char(p).Simple)
                return;
        const auto split = [&](std::array<int, 64>& classOf, std::vector<int>& first, bool horizontal) {
            std::vector<TGlyphMask> previous;
            for (int f = 0; f < 64; ++f) {
                std::vector<TGlyphMask> now;
                for (const int p : probes) {
                    now.push_back(Learn(p, horizontal ? f : 0, horizontal ? 0 : f));
                    if (!now.back().Usable)
                        return false;
                }
                if (f == 0 || now != previous)
                    first.push_back(f);
                classOf[static_cast<std::size_t>(f)] = static_cast<int>(first.size()) - 1;
                previous = std::move(now);
            }
            return true;
        };
        xFirst_.clear();
        yFirst_.clear();
        if (!split(xClass_, xFirst_, true) || !split(yClass_, yFirst_, false))
            return;
        // An engine that places glyphs at many fractions both ways would need a picture per
        // character for each pair: its captions are drawn as before instead of kept so.
        if (xFirst_.size() * yFirst_.size() > kMaxPenClasses)
            return;
        xClasses_ = xFirst_.size();
        yClasses_ = yFirst_.size();
        masks_.assign(static_cast<std::size_t>(kSimpleChars) * xClasses_ * yClasses_, TGlyphMask());
        classes_ = TClasses::Known;
    }

    // Draws the character's glyph white on black, as the caption's painter would, and reads what
    // it covered.
    TGlyphMask Learn(int index, int xFraction, int yFraction) {
        TGlyphMask m;
        m.Known = true;
        const int size = static_cast<int>(std::ceil(Face.pixelSize()));
        // Larger glyphs are filled as outlines, not blended as pictures.
        if (size <= 0 || size >= 64)
            return m;
        const int side = 5 * size + 8;
        const QPoint base(2 * size + 4, 3 * size + 4);
        static QImage scratch;
        if (scratch.width() < side || scratch.height() < side)
            scratch = QImage(std::max(side, scratch.width()), std::max(side, scratch.height()),
                             QImage::Format_RGB32);
        scratch.fill(Qt::black);
        {
            QPainter p(&scratch);
            p.setRenderHints(QPainter::RenderHints(hints_));
            p.setRenderHints(~QPainter::RenderHints(hints_), false);
            p.setPen(Qt::white);
            QGlyphRun run;
            run.setRawFont(Face);
            const quint32 glyph = Char(index).Glyph;
            const QPointF at(0, 0);
            run.setRawData(&glyph, &at, 1);
            p.drawGlyphRun(QPointF(base.x() + xFraction / 64.0, base.y() + yFraction / 64.0), run);
        }
        int left = side, top = side, right = -1, bottom = -1;
        for (int y = 0; y < side; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
            for (int x = 0; x < side; ++x) {
                const QRgb px = line[x];
                if ((px & 0xFFFFFF) == 0)
                    continue;
                if (qRed(px) != qGreen(px) || qRed(px) != qBlue(px))
                    return m; // coloured: not one grey picture
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        m.Usable = true;
        if (right < 0)
            return m; // draws nothing
        if (left == 0 || top == 0 || right == side - 1 || bottom == side - 1) {
            m.Usable = false; // may reach past the picture
            return m;
        }
        m.Left = left - base.x();
        m.Top = top - base.y();
        m.Width = right - left + 1;
        m.Height = bottom - top + 1;
        m.Stride = (m.Width + 3) & ~3;
        m.Coverage.assign(static_cast<std::size_t>(m.Stride) * static_cast<std::size_t>(m.Height), 0);
        for (int y = 0; y < m.Height; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(top + y)) + left;
            for (int x = 0; x < m.Width; ++x)
                m.Coverage[static_cast<std::size_t>(y * m.Stride + x)] = static_cast<uchar>(qRed(line[x]));
        }
        return m;
    }

    static QChar CharAt(int index) {
        return QChar(static_cast<char16_t>(index < 94 ? 0x21 + index : 0x400 + (index - 94)));
    }

    QFont font_;
    Qt::LayoutDirection direction_;
    bool hasMetrics_ = false;
    std::array<TChar, kSimpleChars> chars_{};
    std::array<bool, kSimpleChars> charKnown_{};
    std::vector<int> pairs_;
    enum class TClasses { Unknown, None, Known };
    TClasses classes_ = TClasses::Unknown;
    int hints_ = -1;
    std::array<int, 64> xClass_{};
    std::array<int, 64> yClass_{};
    std::vector<int> xFirst_;
    std::vector<int> yFirst_;
    std::size_t xClasses_ = 0;
    std::size_t yClasses_ = 0;
    std::vector<TGlyphMask> masks_; // by character, then the pen's horizontal and vertical class
};

namespace {

// Every surface draws from the same knowledge of its fonts; a change of the fonts installed starts
// it afresh.
// A font in points draws its size by the resolution of the device: the same font is other glyphs
// on another.
TFontGlyphs& FontGlyphs(const QFont& font, Qt::LayoutDirection direction, int dpi) {
    struct TFontKey {
        QFont Font;
        Qt::LayoutDirection Direction;
        int Dpi;
        bool operator==(const TFontKey&) const = default;
    };
    struct TFontKeyHash {
        std::size_t operator()(const TFontKey& k) const {
            return qHashMulti(0, k.Font, static_cast<int>(k.Direction), k.Dpi);
        }
    };
    static std::unordered_map<TFontKey, std::unique_ptr<TFontGlyphs>, TFontKeyHash> fonts;
    static TFontGlyphs* last = nullptr;
    static QFont lastFont;
    static Qt::LayoutDirection lastDirection = Qt::LayoutDirectionAuto;
    static int lastDpi = 0;
    static const bool watching = [] {
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [] {
                last = nullptr;
                fonts.clear();
            });
        return true;
    }();
    Q_UNUSED(watching);
    if (last && direction == lastDirection && dpi == lastDpi && font == lastFont)
        return *last;
    auto& slot = fonts[{font, direction, dpi}];
    if (!slot)
        slot = std::make_unique<TFontGlyphs>(font, direction);
    last = slot.get();
    lastFont = font;
    lastDirection = direction;
    lastDpi = dpi;
    return *last;
}

} // namespace

bool TCaptionLayouts::LayOutGlyphs(const QString& text, const QFont& font, Qt::LayoutDirection direction,
                                   int dpi, TMeasures& measures) {
    for (const QChar ch : text)
        if (SimpleIndex(ch.unicode()) < 0)
            return false;
    TFontGlyphs& f = FontGlyphs(font, direction, dpi);
    glyphFont_ = &f;
    glyphChars_.clear();
    glyphPens64_.clear();
    glyphIndexes_.clear();
    glyphPens_.clear();
    int pen = 0;
    int previous = -1;
    for (const QChar ch : text) {
        const int index = SimpleIndex(ch.unicode());
        const TFontGlyphs::TChar& info = f.Char(index);
        if (!info.Simple)
            return false;
        if (previous >= 0) {
            const std::optional<int> kern = f.Kerning(previous, index);
            if (!kern)
                return false;
            pen += *kern;
        }
        glyphChars_.push_back(index);
        glyphPens64_.push_back(pen);
        glyphIndexes_.push_back(info.Glyph);
        glyphPens_.emplace_back(pen / 64.0, 0);
        pen += info.Advance;
        previous = index;
    }
    glyphs_.setRawFont(f.Face);
    glyphs_.setRawData(glyphIndexes_.data(), glyphPens_.data(), static_cast<int>(glyphIndexes_.size()));
    measures.Ascent = f.Ascent;
    measures.Advance = pen / 64.0;
    measures.Width = (pen + f.Char(previous).Overhang) / 64.0;
    measures.Height = (f.Ascent + f.Descent) / 64.0;
    return true;
}

void TCaptionLayouts::Draw(QPainter& painter, const QRect& rect, int flags, const QString& text) {
    if (text.isEmpty() || painter.pen().style() == Qt::NoPen)
        return;
    if (!KeepsLayout(painter, flags, text)) {
        painter.drawText(rect, flags, text);
        return;
    }
    // A widget asks its screen for its resolution: during a paint the answer is asked once.
    const QPaintDevice* device = painter.device();
    int dpi = 0;
    if (active_ > 0 && device && device == dpiDevice_) {
        dpi = dpi_;
    } else if (device) {
        dpi = device->logicalDpiY();
        if (active_ > 0) {
            dpiDevice_ = device;
            dpi_ = dpi;
        }
    }
    const QTransform& t = painter.transform();
    // Pens moved by a part of a pixel are cut differently: glyphs are put together only on whole ones.
    const bool whole =
        t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
    TMeasures glyphMeasures;
    const TLayout* kept = nullptr;
    if (!LayOutGlyphs(text, painter.font(), painter.layoutDirection(), dpi, glyphMeasures)) {
        auto [it, added] = layouts_.try_emplace(
            TKey{text, painter.font(), dpi, flags, painter.layoutDirection(), rect.size()});
        TLayout& layout = it->second;
        layout.Used = true;
        if (added) {
            layout.Layout = LayOutLine(text, painter.font(), painter.layoutDirection());
            const QTextLine line = layout.Layout->lineAt(0);
            layout.Measures = {0, line.horizontalAdvance(), line.naturalTextWidth(),
                               line.ascent() + line.descent()};
        }
        kept = &layout;
    } else if (!whole) {
        painter.drawText(rect, flags, text);
        return;
    }
    const TMeasures& m = kept ? kept->Measures : glyphMeasures;
    // Placed and clipped as drawText places a line in its rectangle.
    const QRectF r(rect);
    qreal yoff = 0;
    if (flags & Qt::AlignBottom)
        yoff = r.height() - m.Height;
    else if (flags & Qt::AlignVCenter)
        yoff = (r.height() - m.Height) / 2;
    const bool centred = flags & Qt::AlignHCenter;
    const QRectF bounds(r.x() + (centred ? (r.width() - m.Width) / 2 : 0), r.y() + yoff, m.Width, m.Height);
    const bool clip = !(flags & Qt::TextDontClip) && !r.contains(bounds);
    const QPointF at(r.x() + (centred ? (r.width() - m.Advance) / 2 : 0), r.y() + yoff);
    // The pens a layout's line gives its glyphs: the point cut to 1/64 pixel, the baseline below
    // it; the glyphs' own pens add whole 1/64 pixels to it.
    const QPointF pen(Cut64(at.x()) / 64.0, (Cut64(at.y()) + m.Ascent) / 64.0);
    if (!kept && Blit(painter, clip ? &rect : nullptr, Cut64(at.x()), Cut64(at.y()) + m.Ascent))
        return;
    if (clip && !kept && DrawCut(painter, rect, pen))
        return;
    if (clip) {
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
    }
    if (kept)
        kept->Layout->lineAt(0).draw(&painter, at);
    else
        painter.drawGlyphRun(pen, glyphs_);
    if (clip)
        painter.restore();
}

// A clip makes the raster engine set up every line of the device the first time a glyph crosses
// it, which costs more than the caption. The pixels the caption may cover are copied out, drawn on
// without a clip and copied back instead: the glyphs blend on them as they would in place.
bool TCaptionLayouts::DrawCut(QPainter& painter, const QRect& box, const QPointF& pen) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image)
        return false;
    const auto* device = static_cast<const QImage*>(engine->paintDevice());
    const QTransform d = painter.deviceTransform();
    if (d.type() > QTransform::TxTranslate || d.dx() != std::floor(d.dx()) || d.dy() != std::floor(d.dy()) ||
        device->depth() < 8 || device->depth() % 8 != 0 || device->devicePixelRatio() != 1.0 ||
        painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.pen().brush().style() != Qt::SolidPattern)
        return false;
    QRegion area(box);
    if (painter.hasClipping())
        area &= painter.clipRegion();
    const QPoint offset(static_cast<int>(d.dx()), static_cast<int>(d.dy()));
    area.translate(offset);
    if (const QRegion system = engine->systemClip(); !system.isEmpty())
        area &= system;
    area &= device->rect();
    if (area.isEmpty())
        return true;
    if (area.rectCount() != 1)
        return false;
    const QRect target = area.boundingRect();
    if (!scratchPainter_ || scratch_.format() != device->format() || scratch_.width() < target.width() ||
        scratch_.height() < target.height() || scratch_.colorSpace() != device->colorSpace()) {
        scratchPainter_.reset();
        scratch_ = QImage(std::max(target.width(), scratch_.width()),
                          std::max(target.height(), scratch_.height()), device->format());
        scratch_.setColorSpace(device->colorSpace());
        scratchBits_ = scratch_.bits();
        scratchPainter_ = std::make_unique<QPainter>(&scratch_);
    }
    const int pixel = device->depth() / 8;
    const auto bytes = static_cast<std::size_t>(target.width() * pixel);
    const qsizetype stride = device->bytesPerLine(), scratchStride = scratch_.bytesPerLine();
    // The device's own buffer, the one its painter draws on: never a detached copy.
    uchar* const from = const_cast<uchar*>(device->constBits()) + target.y() * stride + target.x() * pixel;
    for (int y = 0; y < target.height(); ++y)
        std::memcpy(scratchBits_ + y * scratchStride, from + y * stride, bytes);
    QPainter& p = *scratchPainter_;
    p.setWorldTransform(QTransform::fromTranslate(offset.x() - target.x(), offset.y() - target.y()));
    p.setRenderHints(painter.renderHints());
    p.setRenderHints(~painter.renderHints(), false);
    p.setPen(painter.pen());
    p.drawGlyphRun(pen, glyphs_);
    for (int y = 0; y < target.height(); ++y)
        std::memcpy(from + y * stride, scratchBits_ + y * scratchStride, bytes);
    return true;
}

namespace {

// A pixel's channels times a / 255, rounded as the raster engine rounds them.
inline quint32 ByteMul(quint32 x, quint32 a) {
    quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00FF00FF00FF00FFULL) * a;
    t = (t + ((t >> 8) & 0x00FF00FF00FF00FFULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00FF00FF00FF00FFULL;
    return quint32(t) | quint32(t >> 24);
}

#if defined(__SSE2__)
// ByteMul on each 16-bit lane: the same rounding, four channels of two pixels at a time.
inline __m128i ByteMul16(__m128i x, __m128i a) {
    const __m128i t = _mm_mullo_epi16(x, a);
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_add_epi16(_mm_srli_epi16(t, 8), _mm_set1_epi16(0x80))), 8);
}

// Four pixels under four coverages of an opaque colour (color16: its channels in 16-bit lanes,
// twice). A coverage of none leaves the pixel and a full one puts the colour, as the scalar
// blend does; the last add is on whole pixels, as there.
inline __m128i BlendFour(__m128i pixels, quint32 coverages, __m128i color16) {
    const __m128i zero = _mm_setzero_si128();
    __m128i a = _mm_cvtsi32_si128(static_cast<int>(coverages));
    a = _mm_unpacklo_epi8(a, a);
    a = _mm_unpacklo_epi16(a, a);
    const __m128i low = _mm_unpacklo_epi8(a, zero), high = _mm_unpackhi_epi8(a, zero);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i source = _mm_packus_epi16(ByteMul16(color16, low), ByteMul16(color16, high));
    const __m128i rest =
        _mm_packus_epi16(ByteMul16(_mm_unpacklo_epi8(pixels, zero), _mm_sub_epi16(full, low)),
                         ByteMul16(_mm_unpackhi_epi8(pixels, zero), _mm_sub_epi16(full, high)));
    return _mm_add_epi32(source, rest);
}
#endif

} // namespace

// The raster engine blends each glyph's grey picture on the pixels one by one. The same pictures
// are blended here with the engine's own arithmetic, without its work per call and glyph.
bool TCaptionLayouts::Blit(QPainter& painter, const QRect* box, int penX64, int penY64) {
    QPaintEngine* engine = painter.paintEngine();
    if (!glyphFont_ || !engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image)
        return false;
    auto* device = static_cast<QImage*>(engine->paintDevice());
    if (device->format() != QImage::Format_RGB32 && device->format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QTransform& d = painter.deviceTransform();
    const QPen& pen = painter.pen();
    if (d.type() > QTransform::TxTranslate || d.dx() != std::floor(d.dx()) || d.dy() != std::floor(d.dy()) ||
        device->devicePixelRatio() != 1.0 || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        pen.brush().style() != Qt::SolidPattern)
        return false;
    const quint32 color = pen.color().rgba64().toArgb32();
    if (qAlpha(color) != 255)
        return false;
    const QPoint offset(static_cast<int>(d.dx()), static_cast<int>(d.dy()));
    QRect area = device->rect();
    if (painter.hasClipping()) {
        const QRegion clip = painter.clipRegion();
        if (clip.rectCount() > 1)
            return false;
        area &= clip.boundingRect().translated(offset);
    }
    if (const QRegion system = engine->systemClip(); !system.isEmpty()) {
        if (system.rectCount() > 1)
            return false;
        area &= system.boundingRect();
    }
    if (box)
        area &= box->translated(offset);
    const int hints = static_cast<int>(painter.renderHints());
    const std::size_t count = glyphChars_.size();
    glyphMasks_.resize(count);
    const int x64 = penX64 + offset.x() * 64, y64 = penY64 + offset.y() * 64;
    for (std::size_t i = 0; i < count; ++i) {
        const int gx = x64 + glyphPens64_[i];
        glyphMasks_[i] = glyphFont_->Mask(glyphChars_[i], gx & 63, y64 & 63, hints);
        if (!glyphMasks_[i])
            return false;
    }
    if (area.isEmpty())
        return true;
    if (!blendReady_ || blendColor_ != color) {
        blendReady_ = true;
        blendColor_ = color;
        for (quint32 a = 0; a < 256; ++a) {
            blendSrc_[a] = ByteMul(color, a);
            blendRest_[a] = static_cast<quint32>(qAlpha(~blendSrc_[a]));
        }
    }
    const qsizetype stride = device->bytesPerLine();
    // The device's own buffer, the one its painter draws on: never a detached copy.
    uchar* const bits = const_cast<uchar*>(device->constBits());
#if defined(__SSE2__)
    const __m128i color16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(color)), _mm_setzero_si128());
#endif
    const int areaRight = area.left() + area.width(), areaBottom = area.top() + area.height();
    for (std::size_t i = 0; i < count; ++i) {
        const TGlyphMask& m = *glyphMasks_[i];
        const int left = ((x64 + glyphPens64_[i]) >> 6) + m.Left, top = (y64 >> 6) + m.Top;
        const int y0 = std::max(top, area.top()), y1 = std::min(top + m.Height, areaBottom);
        const int x0 = std::max(left, area.left()), x1 = std::min(left + m.Width, areaRight);
        // Fours may run into the row's uncovered padding, never past the area.
        const int fours = std::min(left + m.Stride, areaRight);
        for (int y = y0; y < y1; ++y) {
            auto* line = reinterpret_cast<quint32*>(bits + y * stride);
            const uchar* coverage = m.Coverage.data() + (y - top) * m.Stride - left;
            int x = x0;
#if defined(__SSE2__)
            for (; x + 4 <= fours; x += 4) {
                quint32 four;
                std::memcpy(&four, coverage + x, sizeof four);
                if (four == 0)
                    continue;
                auto* at = reinterpret_cast<__m128i*>(line + x);
                _mm_storeu_si128(at, BlendFour(_mm_loadu_si128(at), four, color16));
            }
#endif
            for (; x < x1; ++x) {
                const quint32 a = coverage[x];
                if (a == 0)
                    continue;
                quint32& px = line[x];
                if (a == 255) {
                    px = color;
                } else {
                    px = blendSrc_[a] + ByteMul(px, blendRest_[a]);
                }
            }
        }
    }
    return true;
}

void TCaptionLayouts::DropUnused() {
    std::erase_if(layouts_, [](const auto& kept) { return !kept.second.Used; });
    for (auto& [key, kept] : layouts_)
        kept.Used = false;
}

TCaptionLayouts::TActive::TActive(TCaptionLayouts& layouts)
    : previous_(std::exchange(activeCaptions, &layouts)) {
    ++layouts.active_;
    layouts.dpiDevice_ = nullptr;
}

TCaptionLayouts::TActive::~TActive() {
    --activeCaptions->active_;
    activeCaptions->dpiDevice_ = nullptr;
    activeCaptions = previous_;
}

void DrawCaption(QPainter& painter, const QRect& rect, int flags, const QString& text) {
    if (activeCaptions)
        activeCaptions->Draw(painter, rect, flags, text);
    else
        painter.drawText(rect, flags, text);
}

void RegisterControlPainter(const std::string& libraryClass, TControlPainter painter) {
    RegisterBuiltIns();
    Painters()[libraryClass] = std::move(painter);
    ++paintersGeneration;
}

void PaintControl(const TPaintContext& context) {
    RegisterBuiltIns();
    // The nearest class with a painter, found once per class: the chain is the same for every
    // control of a class.
    static const TComponentMetadata* resolvedFor = nullptr;
    static std::unordered_map<std::string, const TControlPainter*> resolved;
    if (resolvedFor != &context.Metadata || resolvedGeneration != paintersGeneration) {
        resolved.clear();
        resolvedFor = &context.Metadata;
        resolvedGeneration = paintersGeneration;
    }
    auto found = resolved.find(context.Object.ClassName());
    if (found == resolved.end()) {
        const TControlPainter* painter = nullptr;
        std::string cls = context.Object.ClassName();
        for (int guard = 0; guard < 64 && !cls.empty() && !painter; ++guard) {
            auto it = Painters().find(cls);
            if (it != Painters().end()) {
                painter = &it->second;
                break;
            }
            const TComponentClassInfo* info = context.Metadata.FindClass(cls);
            cls = info ? info->Parent : std::string();
        }
        found = resolved.emplace(context.Object.ClassName(), painter).first;
    }
    if (found->second)
        (*found->second)(context);
    else
        PaintUnknown(context);
}

QString LabelCaption(const TDesignObject& label) {
    return Plain(Caption(label));
}

QSize CaptionExtent(const QString& text, const QFont& font, int wrapWidth) {
    const QString measured = text.isEmpty() ? QStringLiteral(" ") : text;
    const QFontMetrics metrics(font);
    if (wrapWidth > 0)
        return {
            wrapWidth,
            metrics.boundingRect(QRect(0, 0, wrapWidth, 1 << 20), Qt::AlignLeft | Qt::TextWordWrap, measured)
                .height()};
    // Whole pixels that hold the last glyph's fraction.
    return {static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(measured))), metrics.height()};
}

QColor DesignColor(const TComponentMetadata& metadata, const std::string& text, std::int64_t number,
                   bool isNumber, const QColor& fallback) {
    std::int64_t value = number;
    if (!isNumber) {
        auto n = metadata.IdentToInt("TColor", text);
        if (!n)
            return fallback;
        value = *n;
    }
    if (value < 0) {
        // System colours: the index in the low byte.
        const QPalette pal = QApplication::palette();
        switch (value & 0xFF) {
        case 5:
            return pal.color(QPalette::Base); // clWindow
        case 8:
            return pal.color(QPalette::WindowText); // clWindowText
        case 13:
            return pal.color(QPalette::Highlight); // clHighlight
        case 14:
            return pal.color(QPalette::HighlightedText);
        case 18:
            return pal.color(QPalette::ButtonText);
        case 24:
            return pal.color(QPalette::ToolTipBase); // clInfoBk
        default:
            return pal.color(QPalette::Window); // clBtnFace and the rest
        }
    }
    if (value == 0x1FFFFFFF || value == 0x20000000)
        return fallback; // clNone, clDefault
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

} // namespace fenrik
