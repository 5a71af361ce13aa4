/*
 * Holds the values of a font, a brush and a pen, converts them to QFont, QBrush and QPen for
 * drawing, and wraps each tool as a component whose properties the host can read and write. A
 * write passes from the wrapper's setter to the tool, which stores it and raises OnChange if the
 * value differs; the wrapper's handler turns that into an event. Enum and set properties travel as
 * identifiers and are stored as ordinals or bits. A wrapper deletes its tool only while no other
 * tool has been attached.
 */
#include "runtime/wrappers/ui/DrawingTools.h"

#include "designer/ComponentMetadata.h"
#include "designer/ui/ControlPainters.h"
#include "platform/CodePage.h"

namespace fenrik {

namespace {

// Type names used as lookup keys for identifiers and ordinals. They are resolved at run time, so
// the compiler does not catch a misspelt one.
constexpr char kPitchType[] = "TFontPitch";
constexpr char kFontStylesType[] = "TFontStyles";
constexpr char kBrushStyleType[] = "TBrushStyle";
constexpr char kPenStyleType[] = "TPenStyle";
constexpr char kPenModeType[] = "TPenMode";

void Raise(const TNotifyEvent& event, QObject* sender) {
    if (event) {
        // Calls a copy, because a handler may reassign the tool's OnChange or delete the tool,
        // which would destroy the function object while it is still running.
        TNotifyEvent handler = event;
        handler(sender);
    }
}

QByteArray Bytes(const std::string& text) {
    return QByteArray::fromStdString(text);
}

// An identifier written to a property: its ordinal, or nothing for a text that names none.
std::optional<int> Ordinal(const char* type, const QByteArray& value) {
    return EnumOrdinal(type, value.toStdString());
}

} // namespace

QColor ToolColor(int color) {
    return DesignColor(TComponentMetadata::Instance(), {}, color, true, Qt::black);
}

// Red goes in the low byte: red 255, green 128, blue 0 gives 0x0080FF, or 33023. Alpha is dropped.
int ToolColorOf(const QColor& color) {
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

// ---- Tools --------------------------------------------------------------------------------------

void TFontTool::Changed() {
    Raise(OnChange, this);
}

// Points to pixels at 96 per inch, where adding 36, half of 72, rounds to nearest: size 8 gives
// (768 + 36) / 72 = 11, returned as -11.
int TFontTool::Height() const {
    return -((size_ * kPixelsPerInch + 36) / 72);
}

// Inverse of Height. The 48 is half of 96 and takes the sign of the value, since integer division
// truncates toward zero: -11 gives (-792 - 48) / 96 = -8, stored as size 8. A positive height ends
// up as a negative size, which ToQFont does not apply.
void TFontTool::SetHeight(int value) {
    SetSize(-((value * 72 + (value < 0 ? -48 : 48)) / kPixelsPerInch));
}

// Copies the fields directly instead of through the setters, so listeners get one OnChange for the
// whole font, not one per field. It is raised even if the values were equal, but not on
// self-assignment. The handler in OnChange is not copied.
void TFontTool::Assign(const TFontTool& other) {
    if (&other == this)
        return;
    charSet_ = other.charSet_;
    color_ = other.color_;
    name_ = other.name_;
    pitch_ = other.pitch_;
    size_ = other.size_;
    style_ = other.style_;
    Changed();
}

// Carries over name, size, style and pitch; the colour and character set are not part of the
// result. Style bits add up: 5 is bold (1) plus underline (4).
QFont TFontTool::ToQFont() const {
    QFont font(ToQString(name_));
    // QFont accepts only point sizes above zero, so for other values the font keeps its default
    // size.
    if (size_ > 0)
        font.setPointSize(size_);
    font.setBold(style_ & 1u);
    font.setItalic(style_ & 2u);
    font.setUnderline(style_ & 4u);
    font.setStrikeOut(style_ & 8u);
    font.setFixedPitch(pitch_ == 2);
    return font;
}

void TBrushTool::Changed() {
    Raise(OnChange, this);
}

// Writing the value already held raises nothing, so a handler that writes the same value back does
// not start a loop. The other brush and pen setters keep the same rule.
void TBrushTool::SetColor(int value) {
    if (color_ == value)
        return;
    color_ = value;
    Changed();
}

void TBrushTool::SetStyle(int value) {
    if (style_ == value)
        return;
    style_ = value;
    Changed();
}

void TBrushTool::Assign(const TBrushTool& other) {
    if (&other == this)
        return;
    color_ = other.color_;
    style_ = other.style_;
    Changed();
}

QBrush TBrushTool::ToQBrush() const {
    // Indexed by the tool's style ordinal, so the order must match the bs constants: 2,
    // bsHorizontal, picks Qt::HorPattern.
    static const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush,         Qt::HorPattern,
                                            Qt::VerPattern,   Qt::FDiagPattern,    Qt::BDiagPattern,
                                            Qt::CrossPattern, Qt::DiagCrossPattern};
    // The setter stores any integer, so the range is checked here; an ordinal outside 0 to 7
    // paints solid.
    const Qt::BrushStyle style = style_ >= 0 && style_ < 8 ? styles[style_] : Qt::SolidPattern;
    return QBrush(ToolColor(color_), style);
}

void TPenTool::Changed() {
    Raise(OnChange, this);
}

void TPenTool::SetColor(int value) {
    if (color_ == value)
        return;
    color_ = value;
    Changed();
}

void TPenTool::SetMode(int value) {
    if (mode_ == value)
        return;
    mode_ = value;
    Changed();
}

void TPenTool::SetStyle(int value) {
    if (style_ == value)
        return;
    style_ = value;
    Changed();
}

// Stores negative widths as given; they are raised to 0 only when ToQPen builds the pen.
void TPenTool::SetWidth(int value) {
    if (width_ == value)
        return;
    width_ = value;
    Changed();
}

void TPenTool::Assign(const TPenTool& other) {
    if (&other == this)
        return;
    color_ = other.color_;
    mode_ = other.mode_;
    style_ = other.style_;
    width_ = other.width_;
    Changed();
}

// Builds the pen from colour, style and width first and applies the mode last, because a mode can
// override the colour or the style.
QPen TPenTool::ToQPen() const {
    // Indexed by the ps constants. Entry 6, psInsideFrame, is drawn as a plain solid line.
    static const Qt::PenStyle styles[] = {Qt::SolidLine,      Qt::DashLine, Qt::DotLine,  Qt::DashDotLine,
                                          Qt::DashDotDotLine, Qt::NoPen,    Qt::SolidLine};
    QPen pen(ToolColor(color_));
    pen.setStyle(style_ >= 0 && style_ < 7 ? styles[style_] : Qt::SolidLine);
    // A width of 0 is a one-pixel line, as a cosmetic pen is here.
    pen.setWidth(std::max(width_, 0));
    // Only these three modes can be expressed in a QPen. The others, such as pmNot and pmXor,
    // leave the pen as built, so their effect on the pixels under the line is not part of the
    // result.
    if (mode_ == pmBlack)
        pen.setColor(Qt::black);
    else if (mode_ == pmWhite)
        pen.setColor(Qt::white);
    else if (mode_ == pmNop)
        pen.setStyle(Qt::NoPen);
    return pen;
}

// ---- TMFont -------------------------------------------------------------------------------------

TMFont::TMFont(QObject* owner) : TMComponent(owner), tool_(new TFontTool) {
    QPointer<TMFont> self(this);
    tool_->OnChange = [self](QObject*) {
        if (self)
            self->RaiseBareEvent("OnChange");
    };
}

TMFont::~TMFont() {
    StartDestroy();
    // An attached tool belongs to whoever supplied it, such as a canvas, and must survive this
    // wrapper.
    if (!attached_)
        delete tool_.data();
}

// The pointer and the flag are handed over together because they have to agree: the destructor
// decides by attached_ alone whether to delete tool_.
void TMFont::Attach(TFontTool* font) {
    AttachOwned(tool_, attached_, font);
}

// Takes either a bare tool or another wrapper, whose tool is then used. A null source, an object
// of another type or a wrapper without a tool leaves this font as it is. TMBrush and TMPen follow
// the same scheme.
void TMFont::Assign(QObject* source) {
    const TFontTool* from = qobject_cast<TFontTool*>(source);
    if (auto* wrapper = qobject_cast<TMFont*>(source))
        from = wrapper->Tool();
    if (from && tool_)
        tool_->Assign(*from);
}

void TMFont::SetCharSet(int v) {
    if (tool_)
        tool_->SetCharSet(v);
}
void TMFont::SetColor(int v) {
    if (tool_)
        tool_->SetColor(v);
}
void TMFont::SetHeight(int v) {
    if (tool_)
        tool_->SetHeight(v);
}
QByteArray TMFont::Name() const {
    return tool_ ? Bytes(tool_->Name()) : QByteArray();
}
void TMFont::SetName(const QByteArray& v) {
    if (tool_)
        tool_->SetName(v.toStdString());
}
QByteArray TMFont::Pitch() const {
    return tool_ ? Bytes(EnumIdentifier(kPitchType, tool_->Pitch())) : QByteArray();
}
// Text that names no pitch yields no ordinal and leaves the current pitch in place, with no error
// and no OnChange. The brush and pen setters that take identifiers act alike.
void TMFont::SetPitch(const QByteArray& v) {
    if (auto n = Ordinal(kPitchType, v); n && tool_)
        tool_->SetPitch(*n);
}
void TMFont::SetSize(int v) {
    if (tool_)
        tool_->SetSize(v);
}
QByteArray TMFont::Style() const {
    return tool_ ? Bytes(SetIdentifiers(kFontStylesType, tool_->Style())) : QByteArray();
}
// Replaces the whole style set rather than adding to it; text that cannot be read as a set changes
// nothing.
void TMFont::SetStyle(const QByteArray& v) {
    if (auto bits = SetFromIdentifiers(kFontStylesType, v.toStdString()); bits && tool_)
        tool_->SetStyle(*bits);
}

// ---- TMBrush ------------------------------------------------------------------------------------

TMBrush::TMBrush(QObject* owner) : TMComponent(owner), tool_(new TBrushTool) {}

TMBrush::~TMBrush() {
    StartDestroy();
    if (!attached_)
        delete tool_.data();
}

void TMBrush::Attach(TBrushTool* brush) {
    AttachOwned(tool_, attached_, brush);
}

// Changes made to the tool before this call raise no event. It writes to whichever tool is
// current, so it belongs before Attach: an attached tool has to keep its own change handler.
void TMBrush::HookEvents() {
    if (tool_) {
        QPointer<TMBrush> self(this);
        tool_->OnChange = [self](QObject*) {
            if (self)
                self->RaiseEvent("OnChange", {});
        };
    }
    TMComponent::HookEvents();
}

void TMBrush::Assign(QObject* source) {
    const TBrushTool* from = qobject_cast<TBrushTool*>(source);
    if (auto* wrapper = qobject_cast<TMBrush*>(source))
        from = wrapper->Tool();
    if (from && tool_)
        tool_->Assign(*from);
}

void TMBrush::SetColor(int v) {
    if (tool_)
        tool_->SetColor(v);
}
QByteArray TMBrush::Style() const {
    return tool_ ? Bytes(EnumIdentifier(kBrushStyleType, tool_->Style())) : QByteArray();
}
void TMBrush::SetStyle(const QByteArray& v) {
    if (auto n = Ordinal(kBrushStyleType, v); n && tool_)
        tool_->SetStyle(*n);
}

// ---- TMPen --------------------------------------------------------------------------------------

TMPen::TMPen(QObject* owner) : TMComponent(owner), tool_(new TPenTool) {}

TMPen::~TMPen() {
    StartDestroy();
    if (!attached_)
        delete tool_.data();
}

// Adds "Assign" to the methods callable by name and leaves the rest to the base class. Here the
// source object is the first list item of Args, and it goes through the same Assign as a direct
// call, so an object that is neither a pen tool nor a pen wrapper changes nothing.
void TMPen::CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) {
    Result.clear();
    if (MethodName != "Assign") {
        TMComponent::CallMethod(MethodName, Args, Result);
        return;
    }
    Guard(MethodName, Result, [&] {
        TCacheList list;
        list.SetText(Args);
        Assign(ObjectArg(list.GetItem(1)));
    });
}

void TMPen::Attach(TPenTool* pen) {
    AttachOwned(tool_, attached_, pen);
}

void TMPen::HookEvents() {
    if (!tool_)
        return;
    QPointer<TMPen> self(this);
    // Captures the wrapper by QPointer because the tool's handler is stored in the tool, which may
    // live longer than the wrapper.
    tool_->OnChange = [self](QObject*) {
        if (self)
            self->RaiseEvent("OnChange", {});
    };
}

void TMPen::Assign(QObject* source) {
    const TPenTool* from = qobject_cast<TPenTool*>(source);
    if (auto* wrapper = qobject_cast<TMPen*>(source))
        from = wrapper->Tool();
    if (from && tool_)
        tool_->Assign(*from);
}

void TMPen::SetColor(int v) {
    if (tool_)
        tool_->SetColor(v);
}
QByteArray TMPen::Mode() const {
    return tool_ ? Bytes(EnumIdentifier(kPenModeType, tool_->Mode())) : QByteArray();
}
// The ordinal is stored as looked up, including modes that ToQPen does not act on, so Mode reads
// back what was written.
void TMPen::SetMode(const QByteArray& v) {
    if (auto n = Ordinal(kPenModeType, v); n && tool_)
        tool_->SetMode(*n);
}
QByteArray TMPen::Style() const {
    return tool_ ? Bytes(EnumIdentifier(kPenStyleType, tool_->Style())) : QByteArray();
}
void TMPen::SetStyle(const QByteArray& v) {
    if (auto n = Ordinal(kPenStyleType, v); n && tool_)
        tool_->SetStyle(*n);
}
void TMPen::SetWidth(int v) {
    if (tool_)
        tool_->SetWidth(v);
}

} // namespace fenrik
