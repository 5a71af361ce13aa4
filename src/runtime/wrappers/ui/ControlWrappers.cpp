/*
 * Gives server-driven wrappers their hold on Qt widgets: properties and named methods go down to
 * the widget, and the widget's events go up to the server as named events with argument lists.
 * After construction a wrapper attaches its font, constraints and brush to tools that live as
 * children of the widget, then hooks itself in as the widget's event filter and leaves its id in a
 * widget property, from which the wrapper is found again. Filtered mouse, key, wheel, drag and
 * focus events go out through RaiseEvent, and the answer can change or swallow some of them. A
 * server handler may destroy the wrapper or the widget, so code that goes on after an event first
 * checks a QPointer. Alignment and anchors work through the parent, which gets one watcher that
 * arranges its wrapped children again on each resize.
 */
#include "runtime/wrappers/ui/ControlWrappers.h"

#include "designer/LayoutRules.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "runtime/wrappers/Strings.h"
#include "serverlink/RowSet.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace fenrik {

namespace S = text;

namespace {

// Dynamic property on the widget that holds the wrapper's id as a qlonglong. HookEvents writes it
// and TMControl::Of reads it, so both have to agree on name and type.
constexpr char kControlWrapperProperty[] = "fenrikControlWrapper";
// Object name by which ParentAligns recognises a watcher it has already put on a parent.
constexpr char kLayoutWatcherName[] = "fenrikLayoutWatcher";
// One wheel notch in the units of QWheelEvent::angleDelta, eighths of a degree: 15 degrees times
// 8.
constexpr int kWheelDelta = 120;
enum { dmManual, dmAutomatic };

// Types the component metadata does not describe: their identifiers by ordinal.
struct TLocalType {
    const char* Name;
    // The position is the ordinal of an enumeration or the bit number of a set; unused places are
    // null and have to be skipped. EnumText checks against the literal 6, so a larger array needs
    // that bound changed too.
    std::array<const char*, 6> Identifiers;
};
constexpr std::array<TLocalType, 2> kLocalTypes = {{
    {"TDockOrientation", {"doNoOrient", "doHorizontal", "doVertical", nullptr, nullptr, nullptr}},
    {"TScalingFlags", {"sfLeft", "sfTop", "sfWidth", "sfHeight", "sfFont", "sfDesignSize"}},
}};

// Null means that the name is not one of the local types, and the callers then turn to the
// component metadata.
const TLocalType* LocalType(std::string_view name) {
    for (const TLocalType& t : kLocalTypes)
        if (name == t.Name)
            return &t;
    return nullptr;
}

QByteArray Bytes(const std::string& text) {
    return QByteArray::fromStdString(text);
}

std::string ClassNameOf(const QObject* object) {
    if (!object)
        return "nil";
    // The meta-object gives the name with its namespace, so fenrik::TMControl is cut to TMControl
    // for messages.
    const std::string name = object->metaObject()->className();
    const std::size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

// Buttons beyond these three have no counterpart. MouseEvent then raises neither a down nor an up
// event, but the widget still gets the press.
std::optional<TMouseButton> ButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return mbLeft;
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return std::nullopt;
    }
}

std::int64_t I64(int v) {
    return v;
}

// The widget's own font and colour tools, made on first use from what the widget shows.
template <typename T> T* OwnPart(QWidget* control) {
    // Direct children only: a deeper search could return the tool of a nested widget, and changes
    // would then land on the wrong control.
    return control->findChild<T*>(QString(), Qt::FindDirectChildrenOnly);
}

// The tool is a child of the widget and goes with it, so repeated calls share one tool and the
// wrapper need not delete it. It is first filled from the widget's font and colour, and from then
// on each change is written back to the widget.
TFontTool* FontToolOf(QWidget* control) {
    if (TFontTool* tool = OwnPart<TFontTool>(control))
        return tool;
    auto* tool = new TFontTool(control);
    const QFont font = control->font();
    tool->SetName(FromQString(font.family()));
    // A font sized in pixels reports a point size of -1; the tool then keeps its own default size.
    if (font.pointSize() > 0)
        tool->SetSize(font.pointSize());
    // One bit per style: a bold, underlined font gives 1 + 4 = 5.
    tool->SetStyle((font.bold() ? 1u : 0u) | (font.italic() ? 2u : 0u) | (font.underline() ? 4u : 0u) |
                   (font.strikeOut() ? 8u : 0u));
    tool->SetColor(ToolColorOf(control->palette().color(control->foregroundRole())));
    QPointer<QWidget> target(control);
    // Set only after the starting values are in, so that filling the tool does not write them back
    // to the widget as an explicit font and palette.
    tool->OnChange = [target, tool](QObject*) {
        if (!target)
            return;
        target->setFont(tool->ToQFont());
        QPalette palette = target->palette();
        palette.setColor(target->foregroundRole(), ToolColor(tool->Color()));
        // Widgets that show editable or listed text paint it with the Text role, which need not be
        // their foreground role, so both get the colour.
        palette.setColor(QPalette::Text, ToolColor(tool->Color()));
        target->setPalette(palette);
    };
    return tool;
}

// Works as FontToolOf does, for the background. Color, SetColor and the window control's Brush all
// reach the same tool, so they can't disagree.
TBrushTool* BrushToolOf(QWidget* control) {
    if (TBrushTool* tool = OwnPart<TBrushTool>(control))
        return tool;
    auto* tool = new TBrushTool(control);
    tool->SetColor(ToolColorOf(control->palette().color(control->backgroundRole())));
    QPointer<QWidget> target(control);
    tool->OnChange = [target, tool](QObject*) {
        if (!target)
            return;
        QPalette palette = target->palette();
        palette.setColor(target->backgroundRole(), ToolColor(tool->Color()));
        // Entry fields and lists paint their background with Base, other widgets with their
        // background role.
        palette.setColor(QPalette::Base, ToolColor(tool->Color()));
        target->setPalette(palette);
        // A child widget does not fill its background by default and would let the parent show
        // through despite the new palette.
        target->setAutoFillBackground(true);
    };
    return tool;
}

// Lays out a container's wrapped children again whenever it is resized.
class TLayoutWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    // Returns false so that the container still handles its own resize.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            const auto* resize = static_cast<QResizeEvent*>(event);
            const QSize old = resize->oldSize();
            const QSize now = resize->size();
            // A resize without a valid old size gives no growth to measure, so the children are
            // arranged without moving the anchored ones. From 200x100 to 250x90 the growth passed
            // on is 50 and -10.
            if (old.isValid())
                TMControl::ArrangeChildren(static_cast<QWidget*>(watched), now.width() - old.width(),
                                           now.height() - old.height());
            else
                TMControl::ArrangeChildren(static_cast<QWidget*>(watched));
        }
        return false;
    }
};

struct TCursorShape {
    int Cursor;
    Qt::CursorShape Shape;
};
// Searched by number, so the order is free. A number without a row, such as 0 or -5, makes
// SetCursor drop the widget's own cursor.
constexpr std::array<TCursorShape, 21> kCursorShapes = {{
    {-1, Qt::BlankCursor},      {-2, Qt::ArrowCursor},         {-3, Qt::CrossCursor},
    {-4, Qt::IBeamCursor},      {-6, Qt::SizeBDiagCursor},     {-7, Qt::SizeVerCursor},
    {-8, Qt::SizeFDiagCursor},  {-9, Qt::SizeHorCursor},       {-10, Qt::UpArrowCursor},
    {-11, Qt::WaitCursor},      {-12, Qt::DragMoveCursor},     {-13, Qt::ForbiddenCursor},
    {-14, Qt::SplitHCursor},    {-15, Qt::SplitVCursor},       {-16, Qt::DragCopyCursor},
    {-17, Qt::WaitCursor},      {-18, Qt::ForbiddenCursor},    {-19, Qt::BusyCursor},
    {-20, Qt::WhatsThisCursor}, {-21, Qt::PointingHandCursor}, {-22, Qt::SizeAllCursor},
}};

// The tables of these pairs are read both ways, and the first match wins. Where two keys share a
// code the earlier row decides the way back: 0x0D becomes Key_Return, not Key_Enter, and 0x09
// becomes Key_Tab, not Key_Backtab.
struct TKeyCode {
    int Key;
    int Code;
};
// Keys whose code is not their letter, digit or function-key number.
constexpr TKeyCode kKeyCodes[] = {
    {Qt::Key_Backspace, 0x08},   {Qt::Key_Tab, 0x09},        {Qt::Key_Backtab, 0x09},
    {Qt::Key_Clear, 0x0C},       {Qt::Key_Return, 0x0D},     {Qt::Key_Enter, 0x0D},
    {Qt::Key_Shift, 0x10},       {Qt::Key_Control, 0x11},    {Qt::Key_Alt, 0x12},
    {Qt::Key_Pause, 0x13},       {Qt::Key_CapsLock, 0x14},   {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20},       {Qt::Key_PageUp, 0x21},     {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},         {Qt::Key_Home, 0x24},       {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},          {Qt::Key_Right, 0x27},      {Qt::Key_Down, 0x28},
    {Qt::Key_Print, 0x2C},       {Qt::Key_Insert, 0x2D},     {Qt::Key_Delete, 0x2E},
    {Qt::Key_Help, 0x2F},        {Qt::Key_Meta, 0x5B},       {Qt::Key_Menu, 0x5D},
    {Qt::Key_NumLock, 0x90},     {Qt::Key_ScrollLock, 0x91}, {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Equal, 0xBB},       {Qt::Key_Comma, 0xBC},      {Qt::Key_Minus, 0xBD},
    {Qt::Key_Period, 0xBE},      {Qt::Key_Slash, 0xBF},      {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_BracketLeft, 0xDB}, {Qt::Key_Backslash, 0xDC},  {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},
};
// The keypad's keys have codes of their own.
constexpr std::array<TKeyCode, 5> kKeypadCodes = {{
    {Qt::Key_Asterisk, 0x6A},
    {Qt::Key_Plus, 0x6B},
    {Qt::Key_Minus, 0x6D},
    {Qt::Key_Period, 0x6E},
    {Qt::Key_Slash, 0x6F},
}};

} // namespace

// Local types are tried first, then the metadata. For a local type an ordinal out of range or on a
// null place gives an empty text: 2 in TDockOrientation is doVertical, 3 is empty.
QByteArray EnumText(const char* type, int ordinal) {
    if (const TLocalType* t = LocalType(type))
        return ordinal >= 0 && ordinal < 6 && t->Identifiers[static_cast<std::size_t>(ordinal)]
                   ? QByteArray(t->Identifiers[static_cast<std::size_t>(ordinal)])
                   : QByteArray();
    return Bytes(EnumIdentifier(type, ordinal));
}

// An identifier written to a property; a text that names none changes nothing.
void ReadEnum(const char* type, const QByteArray& value, int& field) {
    if (const TLocalType* t = LocalType(type)) {
        // The comparison is exact, including case and blanks.
        for (std::size_t i = 0; i < t->Identifiers.size(); ++i)
            if (t->Identifiers[i] && value == t->Identifiers[i])
                field = static_cast<int>(i);
        return;
    }
    if (const std::optional<int> ordinal = EnumOrdinal(type, value.toStdString()))
        field = *ordinal;
}

// Writes the set in brackets with commas and no blanks, lowest bit first. For TScalingFlags, 5
// (bits 0 and 2) gives [sfLeft,sfWidth] and 0 gives [].
QByteArray SetText(const char* type, unsigned bits) {
    const TLocalType* t = LocalType(type);
    if (!t)
        return Bytes(SetIdentifiers(type, bits));
    std::string text = "[";
    for (std::size_t i = 0; i < t->Identifiers.size(); ++i)
        if (t->Identifiers[i] && (bits & (1u << i))) {
            // Anything longer than the opening bracket means that an identifier has been written
            // already.
            if (text.size() > 1)
                text += ',';
            text += t->Identifiers[i];
        }
    return Bytes(text + "]");
}

// All or nothing: the field changes only when every item is known. The text [sfLeft, sfFont] gives
// 1 + 16 = 17, [] clears the set, and one unknown name leaves the old value in place.
void ReadSet(const char* type, const QByteArray& value, unsigned& field) {
    const TLocalType* t = LocalType(type);
    if (!t) {
        if (const std::optional<std::uint32_t> bits = SetFromIdentifiers(type, value.toStdString()))
            field = *bits;
        return;
    }
    std::string_view text = Trim(std::string_view(value.constData(), static_cast<std::size_t>(value.size())));
    // The brackets are optional; a bare list of identifiers is read the same way.
    if (text.starts_with('[') && text.ends_with(']'))
        text = text.substr(1, text.size() - 2);
    unsigned bits = 0;
    // A missing comma counts as one at the end of the text, so start becomes size + 1 after the
    // last item and ends the loop. Empty items, as after a trailing comma, are skipped.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = Trim(text.substr(start, comma - start));
        start = comma + 1;
        if (item.empty())
            continue;
        bool known = false;
        for (std::size_t i = 0; i < t->Identifiers.size(); ++i)
            if (t->Identifiers[i] && item == t->Identifiers[i]) {
                bits |= 1u << i;
                known = true;
            }
        // Leaves before the assignment below, so the bits gathered so far are dropped.
        if (!known)
            return;
    }
    field = bits;
}

// Turns a Qt key into the Windows virtual-key code that the key events carry, or 0 when there is
// none. The modifiers matter because Qt reports the same key for the digit row and the keypad: 5
// gives 0x35 from the row and 0x65 from the keypad.
int VirtualKeyOfQtKey(int key, Qt::KeyboardModifiers modifiers) {
    // Has to come before the general tests, which would take a keypad digit for one of the digit
    // row. Keypad keys without a code of their own, such as Enter, fall through to the common
    // table.
    if (modifiers & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return 0x60 + (key - Qt::Key_0);
        for (const TKeyCode& k : kKeypadCodes)
            if (k.Key == key)
                return k.Code;
    }
    // Qt numbers these keys by their upper-case ASCII character, as the virtual-key codes do, so
    // the value passes unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    for (const TKeyCode& k : kKeyCodes)
        if (k.Key == key)
            return k.Code;
    return 0;
}

// The way back, for a code the server has put in place of the typed one. The keypad is not kept
// apart: 0x65 becomes Key_5, just as 0x35 does. An unknown code gives 0.
int QtKeyOfVirtualKey(int code) {
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return code;
    // F1 to F24 lie in one run in both numberings, so 0x74 is F1 + 4, which is F5.
    if (code >= 0x70 && code <= 0x87)
        return Qt::Key_F1 + (code - 0x70);
    if (code >= 0x60 && code <= 0x69)
        return Qt::Key_0 + (code - 0x60);
    for (const TKeyCode& k : kKeyCodes)
        if (k.Code == code)
            return k.Key;
    for (const TKeyCode& k : kKeypadCodes)
        if (k.Code == code)
            return k.Key;
    return 0;
}

// ---- Size constraints ----------------------------------------------------------------------------

TSizeConstraints::TSizeConstraints(QObject* parent)
    : QObject(parent), control_(qobject_cast<QWidget*>(parent)) {}

// One constraints object per widget, kept as its child; a second wrapper on the same widget
// therefore sees the same limits.
TSizeConstraints* TSizeConstraints::Of(QWidget* control) {
    if (TSizeConstraints* own = OwnPart<TSizeConstraints>(control))
        return own;
    return new TSizeConstraints(control);
}

// Stores one limit, then applies all four to the widget and tells the listener. An equal value
// stops at once, so rewriting a limit raises no change event.
void TSizeConstraints::Change(int& field, int value) {
    if (field == value)
        return;
    field = value;
    // There is no widget when the object was made without one, as the wrapper's own is; the limits
    // are then only stored.
    if (control_) {
        control_->setMinimumSize(std::max(0, minWidth_), std::max(0, minHeight_));
        // A limit of 0 or less means none: Qt's largest size for the maximum, 0 for the minimum. A
        // maxWidth_ of 300 with a maxHeight_ of 0 bounds the width alone.
        control_->setMaximumSize(maxWidth_ > 0 ? maxWidth_ : QWIDGETSIZE_MAX,
                                 maxHeight_ > 0 ? maxHeight_ : QWIDGETSIZE_MAX);
    }
    if (OnChange) {
        // Calls a copy, so a handler that sets OnChange anew does not destroy the function while
        // it is running.
        TNotifyEvent handler = OnChange;
        handler(this);
    }
}

// Starts on a constraints object of its own without a widget, so the properties work before Attach
// puts the control's object in its place.
TMSizeConstraints::TMSizeConstraints(QObject* owner)
    : TMComponent(owner), constraints_(new TSizeConstraints) {
    Hook();
}

TMSizeConstraints::~TMSizeConstraints() {
    StartDestroy();
    // An attached object belongs to the control and has to outlive the wrapper; only the one made
    // in the constructor is deleted here.
    if (!attached_)
        delete constraints_.data();
}

void TMSizeConstraints::Attach(TSizeConstraints* constraints) {
    AttachOwned(constraints_, attached_, constraints);
    // The handler sits on the constraints object, not on the wrapper, so the newly attached object
    // needs its own.
    Hook();
}

// There is room for one handler, so the wrapper that hooked last gets the change event. The
// constraints object can live longer than the wrapper, hence the weak pointer in the handler.
void TMSizeConstraints::Hook() {
    if (!constraints_)
        return;
    QPointer<TMSizeConstraints> self(this);
    constraints_->OnChange = [self](QObject*) {
        if (self)
            self->RaiseEvent("OnChange", {});
    };
}

// The constraints object can vanish together with its control; these four setters then do nothing.
void TMSizeConstraints::SetMaxHeight(int v) {
    if (constraints_)
        constraints_->SetMaxHeight(v);
}
void TMSizeConstraints::SetMaxWidth(int v) {
    if (constraints_)
        constraints_->SetMaxWidth(v);
}
void TMSizeConstraints::SetMinHeight(int v) {
    if (constraints_)
        constraints_->SetMinHeight(v);
}
void TMSizeConstraints::SetMinWidth(int v) {
    if (constraints_)
        constraints_->SetMinWidth(v);
}

// ---- TMControl -----------------------------------------------------------------------------------

namespace {

using TControlRow = TMComponent::TMethodRow<TMControl>;
using TArgs = TCacheList;

// A point argument with its X and Y replaced by the mapped point; further elements stay.
std::string MappedPoint(const TArgs& a, QPoint (*map)(const QWidget&, QPoint), const QWidget& control) {
    // The first argument is itself a list, with X and Y as items 1 and 2. For a widget whose
    // corner is at 100, 50 on the screen, ClientToScreen turns 10, 20 into 110, 70, and
    // ScreenToClient turns it back.
    TCacheList point;
    point.SetText(a.GetItem(1));
    const QPoint p =
        map(control, {TMComponent::IntArg(point.GetItem(1)), TMComponent::IntArg(point.GetItem(2))});
    point.SetItem(1, TCacheList::EncodeInteger(p.x()));
    point.SetItem(2, TCacheList::EncodeInteger(p.y()));
    return point.Text();
}

// Methods the server calls by name; the last parameter of each row takes the result text. Repaint,
// Refresh and Update draw before they return, while Invalidate only queues a paint. Rows that use
// RequireControl raise when there is no widget. The row count is part of the array type and has to
// grow with the table.
const std::array<TControlRow, 11> kControlMethods = {{
    {"ManualDock", [](TMControl&, const TArgs&, std::string&, std::string&) {}},
    {"Update", [](TMControl& w, const TArgs&, std::string&, std::string&) { w.RequireControl().repaint(); }},
    {"Invalidate",
     [](TMControl& w, const TArgs&, std::string&, std::string&) { w.RequireControl().update(); }},
    {"Repaint", [](TMControl& w, const TArgs&, std::string&, std::string&) { w.RequireControl().repaint(); }},
    {"Refresh", [](TMControl& w, const TArgs&, std::string&, std::string&) { w.RequireControl().repaint(); }},
    {"EndDrag", [](TMControl& w, const TArgs& a, std::string&,
                   std::string&) { w.EndDrag(TextToBoolean(a.GetItem(1))); }},
    {"BeginDrag", [](TMControl& w, const TArgs& a, std::string&,
                     std::string&) { w.BeginDrag(TextToBoolean(a.GetItem(1))); }},
    {"BringToFront",
     [](TMControl& w, const TArgs&, std::string&, std::string&) { w.RequireControl().raise(); }},
    {"ClientToScreen",
     [](TMControl& w, const TArgs& a, std::string&, std::string& r) {
         r = MappedPoint(
             a, [](const QWidget& c, QPoint p) { return c.mapToGlobal(p); }, w.RequireControl());
     }},
    {"ScreenToClient",
     [](TMControl& w, const TArgs& a, std::string&, std::string& r) {
         r = MappedPoint(
             a, [](const QWidget& c, QPoint p) { return c.mapFromGlobal(p); }, w.RequireControl());
     }},
    {"SendToBack",
     [](TMControl& w, const TArgs&, std::string&, std::string&) { w.RequireControl().lower(); }},
}};

} // namespace

TMControl::TMControl(QObject* owner)
    : TMComponent(owner), font_(CreateWrapper<TMFont>(this)),
      constraints_(CreateWrapper<TMSizeConstraints>(this)) {}

TMControl::~TMControl() {
    StartDestroy();
    // The widget may outlive its wrapper or be gone already, so the filter is taken off only where
    // there still is one.
    if (QWidget* control = Control())
        control->removeEventFilter(this);
}

// Goes by id through the object registry, not by a stored pointer. A null widget gives null, and
// one without the property asks for id 0.
TMControl* TMControl::Of(const QWidget* control) {
    return control
               ? TClientObjects::FindAs<TMControl>(control->property(kControlWrapperProperty).toLongLong())
               : nullptr;
}

// For methods, where a missing widget is an error the caller has to hear of. The properties test
// Control() instead and then read a neutral value or ignore the write.
QWidget& TMControl::RequireControl() const {
    QWidget* control = Control();
    if (!control)
        throw ETarvelUserError(S::kWrapperNoControl);
    return *control;
}

// Moves the font and constraints made in the constructor onto the widget's own tools, so that
// later writes to them show on the screen. Without a widget they stay on their own objects.
void TMControl::AfterConstruction() {
    if (QWidget* control = Control()) {
        if (font_)
            font_->Attach(FontToolOf(control));
        if (constraints_)
            constraints_->Attach(TSizeConstraints::Of(control));
    }
    TMComponent::AfterConstruction();
}

void TMControl::HookEvents() {
    QWidget* control = Control();
    if (!control)
        return;
    control->setProperty(kControlWrapperProperty, QVariant::fromValue<qlonglong>(Id()));
    // Drops reach only a widget that takes them; the server decides which to accept.
    control->setAcceptDrops(true);
    // Installing the same filter again does not double it: Qt only moves it to the front, so a
    // repeated call does not make events arrive twice.
    control->installEventFilter(this);
}

void TMControl::CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) {
    // The refusal of Assign is reported like any failed call rather than thrown at the host.
    if (MethodName == "Assign") {
        Result.clear();
        // Assign is virtual, so a window control that ends up here runs its own version under the
        // same guard.
        Guard(MethodName, Result, [&] {
            TCacheList list;
            list.SetText(Args);
            Assign(ObjectArg(list.GetItem(1)));
        });
        return;
    }
    // The control's own rows are tried first; a name that is not among them goes on to the base
    // class.
    if (!RunMethod<TMControl>(*this, kControlMethods, MethodName, Args, Result))
        TMComponent::CallMethod(MethodName, Args, Result);
}

void TMControl::Assign(QObject* source) {
    if (auto* other = qobject_cast<TMControl*>(source); other && font_)
        font_->Assign(other->Font());
    throw EConvertError(Format(S::kWrapperCannotAssign, {ClassNameOf(source), ClassNameOf(this)}));
}

void TMControl::SetFont(TMFont* value) {
    if (font_)
        font_->Assign(value);
}

void TMControl::SetConstraints(TMSizeConstraints* value) {
    // The four limits, one by one: the constraints object takes no whole-object assignment.
    if (!constraints_ || !value || value == constraints_)
        return;
    constraints_->SetMaxHeight(value->MaxHeight());
    constraints_->SetMaxWidth(value->MaxWidth());
    constraints_->SetMinHeight(value->MinHeight());
    constraints_->SetMinWidth(value->MinWidth());
}

// An immediate drag is queued. Otherwise only the cursor's position in the widget is noted, and
// MouseEvent starts the drag once the pointer has moved far enough with the left button down.
void TMControl::BeginDrag(bool immediate) {
    QWidget& control = RequireControl();
    if (immediate) {
        // A drag runs its own event loop; it starts once this call has returned.
        QPointer<TMControl> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self)
                    self->StartDrag();
            },
            Qt::QueuedConnection);
    } else {
        dragFrom_ = control.mapFromGlobal(QCursor::pos());
    }
}

// Drops a drag that is still waiting for movement and cancels a running one. The flag is not
// cleared here: cancelling lets exec return in StartDrag, which clears it and raises OnEndDrag.
void TMControl::EndDrag(bool) {
    dragFrom_.reset();
    if (dragging_)
        QDrag::cancel();
}

// Runs a whole drag, from OnStartDrag to OnEndDrag, and returns only when it is over. The starting
// point is cleared first, so that mouse moves handled meanwhile do not start another.
void TMControl::StartDrag() {
    dragFrom_.reset();
    QPointer<QWidget> control = Control();
    // exec runs an event loop in which a second start can arrive; the flag keeps the drags from
    // nesting.
    if (dragging_ || !control)
        return;
    QPointer<TMControl> self(this);
    RaiseEvent("OnStartDrag", {});
    // The server's handler may have destroyed either of them, and the drag needs both.
    if (!self || !control)
        return;
    QPointer<QDrag> drag = new QDrag(control);
    // Qt refuses to run a drag without mime data, even when it is empty. Targets learn what is
    // dragged from the drag's source instead.
    drag->setMimeData(new QMimeData);
    dragging_ = true;
    drag->exec(Qt::CopyAction | Qt::MoveAction);
    // The wrapper can be destroyed while the drag runs, so no member may be touched before this
    // test.
    if (!self)
        return;
    dragging_ = false;
    // The target is null when the drop hit no widget of this application or the drag object is
    // already gone; the end is then reported at 0, 0.
    QWidget* target = drag ? qobject_cast<QWidget*>(drag->target()) : nullptr;
    const QPoint at = target ? target->mapFromGlobal(QCursor::pos()) : QPoint();
    RaiseEvent("OnEndDrag", {WrapperOref(target), I64(at.x()), I64(at.y())});
}

// Builds the mask of held keys and buttons. Key and wheel events pass only the modifiers, so no
// buttons appear in theirs.
TShiftState TMControl::ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    if (buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (buttons & Qt::RightButton)
        shift |= ssRight;
    if (buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    return shift;
}

// Sees the widget's events before the widget does: true swallows an event, false lets it through.
// OnResize is thus raised before the widget has handled its new size.
bool TMControl::eventFilter(QObject* watched, QEvent* event) {
    QWidget* control = Control();
    if (!control || watched != control)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return MouseEvent(*control, event);
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return DragEvent(*control, event);
    case QEvent::Resize:
        RaiseEvent("OnResize", {});
        return false;
    default:
        return false;
    }
}

// Reports mouse events and lets each one through, so the widget still reacts as usual. Each server
// call may destroy the wrapper, so self is tested before a member is used again.
bool TMControl::MouseEvent(QWidget& control, QEvent* event) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    const std::optional<TMouseButton> button = ButtonOf(mouse->button());
    const TShiftState shift = ShiftOf(mouse->modifiers(), mouse->buttons());
    QPointer<TMControl> self(this);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (button)
            RaiseEvent("OnMouseDown",
                       {MouseButtonName(*button), ShiftStateList(shift), I64(at.x()), I64(at.y())});
        // In automatic mode a left press only notes the starting point; a plain click must not
        // become a drag.
        if (self && button == mbLeft && dragMode_ == dmAutomatic)
            dragFrom_ = at;
        break;
    case QEvent::MouseButtonDblClick:
        // Qt sends the second press of a double click as this event instead of a press. The server
        // therefore gets OnDblClick and then the OnMouseDown that would otherwise be missing,
        // marked with ssDouble.
        RaiseEvent("OnDblClick", {});
        if (self && button)
            RaiseEvent("OnMouseDown", {MouseButtonName(*button), ShiftStateList(shift | ssDouble),
                                       I64(at.x()), I64(at.y())});
        break;
    case QEvent::MouseButtonRelease:
        // A click counts only when the left button is let go inside the widget, and it is reported
        // before OnMouseUp.
        if (button == mbLeft && control.rect().contains(at))
            RaiseEvent("OnClick", {});
        if (self && button)
            RaiseEvent("OnMouseUp",
                       {MouseButtonName(*button), ShiftStateList(shift), I64(at.x()), I64(at.y())});
        if (self)
            dragFrom_.reset();
        break;
    default:
        RaiseEvent("OnMouseMove", {ShiftStateList(shift), I64(at.x()), I64(at.y())});
        // The distance is the sum of both axes. With a start distance of 10, a move from 5, 5 to
        // 11, 9 gives 6 + 4 = 10 and starts the drag.
        if (self && dragFrom_ && (mouse->buttons() & Qt::LeftButton) &&
            (at - *dragFrom_).manhattanLength() >= QApplication::startDragDistance())
            StartDrag();
        break;
    }
    return false;
}

// Asks the server about a drag over the widget. Returning true keeps the widget's own drop
// handling out.
bool TMControl::DragEvent(QWidget& control, QEvent* event) {
    if (!OnEvent)
        return false; // the control's own handling stands
    QPointer<TMControl> self(this);
    // Has to be handled before the cast below: a leave event is no QDropEvent and carries no
    // position, so the place is taken from the cursor.
    if (event->type() == QEvent::DragLeave) {
        const QPoint at = control.mapFromGlobal(QCursor::pos());
        RaiseEvent("OnDragOver",
                   {std::string{}, I64(at.x()), I64(at.y()), DragStateName(dsDragLeave), BooleanName(false)});
        return false;
    }
    // Enter, move and drop events all derive from QDropEvent, so one cast serves the three.
    auto* drop = static_cast<QDropEvent*>(event);
    const QPoint at = drop->position().toPoint();
    const std::string source = WrapperOref(drop->source());
    if (event->type() == QEvent::Drop) {
        RaiseEvent("OnDragDrop", {source, I64(at.x()), I64(at.y())});
        // Here the answer is not consulted: the drop is accepted as long as the wrapper survived
        // the call.
        if (self)
            drop->acceptProposedAction();
        return true;
    }
    const TDragState state = event->type() == QEvent::DragEnter ? dsDragEnter : dsDragMove;
    // Refused unless the server answers otherwise.
    const std::optional<TCacheList> answer = RaiseEvent(
        "OnDragOver", {source, I64(at.x()), I64(at.y()), DragStateName(state), BooleanName(false)});
    if (!self)
        return true;
    // Arguments come back one place later in the answer, so the fifth one sent, the acceptance, is
    // item 6. No answer at all counts as a refusal.
    if (answer && TextToBoolean(answer->GetItem(6)))
        drop->acceptProposedAction();
    else
        drop->ignore();
    return true;
}

QByteArray TMControl::Align() const {
    return EnumText("TAlign", align_);
}

std::string TMControl::AlignName() const {
    return Align().toStdString();
}

// An unknown text leaves the alignment as it was, but the parent is arranged again in either case.
void TMControl::SetAlign(const QByteArray& value) {
    ReadEnum("TAlign", value, align_);
    ParentAligns();
}

QByteArray TMControl::Anchors() const {
    return SetText("TAnchors", anchors_);
}

void TMControl::SetAnchors(const QByteArray& value) {
    ReadSet("TAnchors", value, anchors_);
    ParentAligns();
}

// Makes sure that the parent has its watcher, then arranges it at once. A widget without a parent
// has nothing to align in.
void TMControl::ParentAligns() {
    QWidget* control = Control();
    QWidget* parent = control ? control->parentWidget() : nullptr;
    if (!parent)
        return;
    if (!parent->findChild<QObject*>(QString::fromLatin1(kLayoutWatcherName), Qt::FindDirectChildrenOnly)) {
        // As a child of the parent it is destroyed with it; the name lets the next aligned sibling
        // find it instead of adding a second.
        auto* watcher = new TLayoutWatcher(parent);
        watcher->setObjectName(QString::fromLatin1(kLayoutWatcherName));
        parent->installEventFilter(watcher);
    }
    ArrangeChildren(parent);
}

// Places the wrapped children of a container, where dw and dh are its growth since the last
// layout. All bounds are gathered and computed first and applied afterwards, so moving one child
// does not feed into the place of the next.
void TMControl::ArrangeChildren(QWidget* container, int dw, int dh) {
    std::vector<QWidget*> widgets;
    std::vector<TAlignedChild> children;
    for (QObject* child : container->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Child windows such as dialogs are not part of the layout, and a widget without a wrapper
        // has no alignment to go by; both keep their place.
        TMControl* wrapper = widget && !widget->isWindow() ? Of(widget) : nullptr;
        if (!wrapper)
            continue;
        TDesignRect bounds{widget->x(), widget->y(), widget->width(), widget->height()};
        // Anchors count only at alignment ordinal 0; for other children the growth is not applied,
        // and AlignChildren works from their present bounds.
        if (wrapper->align_ == 0) {
            const unsigned a = wrapper->anchors_;
            bounds =
                AnchoredBounds(bounds, {(a & 1u) != 0, (a & 2u) != 0, (a & 4u) != 0, (a & 8u) != 0}, dw, dh);
        }
        widgets.push_back(widget);
        children.push_back({wrapper->AlignName(), bounds});
    }
    const QRect area = container->contentsRect();
    // The result is read by index against widgets, so the two vectors have to be filled in step
    // and the order of the results kept.
    const std::vector<TDesignRect> shown =
        AlignChildren({area.x(), area.y(), area.width(), area.height()}, children);
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const QRect r(shown[i].Left, shown[i].Top, shown[i].Width, shown[i].Height);
        // Setting only what differs spares the child a needless geometry update.
        if (widgets[i]->geometry() != r)
            widgets[i]->setGeometry(r);
    }
}

// Fits the widget to its content once, when the property is switched on; switching it off leaves
// the size as it is.
void TMControl::SetAutoSize(bool v) {
    autoSize_ = v;
    if (v)
        if (QWidget* control = Control())
            control->adjustSize();
}

QByteArray TMControl::BiDiMode() const {
    return EnumText("TBiDiMode", biDiMode_);
}

void TMControl::SetBiDiMode(const QByteArray& v) {
    ReadEnum("TBiDiMode", v, biDiMode_);
    // Only ordinal 0 reads left to right; the other modes all become a right-to-left layout.
    if (QWidget* control = Control())
        control->setLayoutDirection(biDiMode_ == 0 ? Qt::LeftToRight : Qt::RightToLeft);
}

QByteArray TMControl::Caption() const {
    const QWidget* control = Control();
    if (!control)
        return {};
    // Labels, buttons and entry fields have a text property; a widget without one shows its
    // caption as the window title.
    const QVariant text = control->property("text");
    return Bytes(FromQString(text.isValid() ? text.toString() : control->windowTitle()));
}

void TMControl::SetCaption(const QByteArray& v) {
    QWidget* control = Control();
    if (!control)
        return;
    const QString text = ToQString(v.toStdString());
    // Asks the class first, because setting an undeclared property would silently create a dynamic
    // one. The title would stay unchanged, and Caption would from then on read the dynamic text.
    if (control->metaObject()->indexOfProperty("text") >= 0)
        control->setProperty("text", text);
    else
        control->setWindowTitle(text);
}

int TMControl::ClientHeight() const {
    const QWidget* control = Control();
    return control ? control->contentsRect().height() : 0;
}

void TMControl::SetClientHeight(int value) {
    QWidget* control = Control();
    if (!control)
        return;
    try {
        // Read before hiding, so that the control returns to the state it had. While it is hidden,
        // the user does not see the step in between.
        const bool visible = Visible();
        control->setVisible(false);
        // Adds the difference to the outer height, so the frame keeps its size: with 100 outside
        // and 96 inside, a client height of 50 gives 100 + 50 - 96 = 54.
        control->setGeometry(control->x(), control->y(), control->width(),
                             control->height() + value - ClientHeight());
        control->setVisible(visible);
    } catch (...) {
    }
}

int TMControl::ClientWidth() const {
    const QWidget* control = Control();
    return control ? control->contentsRect().width() : 0;
}

void TMControl::SetClientWidth(int value) {
    // The same sum for the width: 200 outside and 190 inside, with 100 asked for, gives 110.
    if (QWidget* control = Control())
        control->resize(control->width() + value - ClientWidth(), control->height());
}

bool TMControl::Visible() const {
    const QWidget* control = Control();
    if (!control)
        return false;
    // Its own flag: a child of a parent not shown yet still counts as visible.
    return control->parentWidget() ? control->isVisibleTo(control->parentWidget()) : control->isVisible();
}

void TMControl::SetVisible(bool value) {
    if (QWidget* control = Control())
        control->setVisible(value);
}

// Even a read makes the brush tool on first use, filled from the widget's palette. Without a
// widget the colour is 0.
int TMControl::Color() const {
    QWidget* control = Control();
    return control ? BrushToolOf(control)->Color() : 0;
}

// Goes through the brush tool, whose change handler sets the palette, so the Brush property shows
// the same colour.
void TMControl::SetColor(int v) {
    if (QWidget* control = Control())
        BrushToolOf(control)->SetColor(v);
}

void TMControl::SetCursor(int v) {
    // Kept as written even when no shape matches.
    cursor_ = v;
    QWidget* control = Control();
    if (!control)
        return;
    for (const TCursorShape& c : kCursorShapes)
        if (c.Cursor == v) {
            control->setCursor(c.Shape);
            return;
        }
    // The widget then shows its parent's cursor.
    control->unsetCursor();
}

// Dock orientation, drag kind and scaling flags are only stored and given back as text; setting
// them does not touch the widget.
QByteArray TMControl::DockOrientation() const {
    return EnumText("TDockOrientation", dockOrientation_);
}
void TMControl::SetDockOrientation(const QByteArray& v) {
    ReadEnum("TDockOrientation", v, dockOrientation_);
}
QByteArray TMControl::DragKind() const {
    return EnumText("TDragKind", dragKind_);
}
void TMControl::SetDragKind(const QByteArray& v) {
    ReadEnum("TDragKind", v, dragKind_);
}
QByteArray TMControl::DragMode() const {
    return EnumText("TDragMode", dragMode_);
}
// Takes effect at the next left press, where MouseEvent looks at the mode.
void TMControl::SetDragMode(const QByteArray& v) {
    ReadEnum("TDragMode", v, dragMode_);
}
QByteArray TMControl::ScalingFlags() const {
    return SetText("TScalingFlags", scalingFlags_);
}
void TMControl::SetScalingFlags(const QByteArray& v) {
    ReadSet("TScalingFlags", v, scalingFlags_);
}

bool TMControl::Enabled() const {
    const QWidget* control = Control();
    // Its own flag, as with Visible: isEnabled would also be false for a control whose parent is
    // disabled, and reading the property would then report a state nobody set on it.
    return control && !control->testAttribute(Qt::WA_ForceDisabled);
}

void TMControl::SetEnabled(bool v) {
    if (QWidget* control = Control())
        control->setEnabled(v);
}

// Size and position are not cached but read from the widget, and are 0 without one. Each setter
// changes one value and passes the others on unchanged. Qt holds a new size within the minimum and
// maximum that the constraints have set.
int TMControl::Height() const {
    const QWidget* control = Control();
    return control ? control->height() : 0;
}
void TMControl::SetHeight(int v) {
    if (QWidget* control = Control())
        control->resize(control->width(), v);
}
int TMControl::Left() const {
    const QWidget* control = Control();
    return control ? control->x() : 0;
}
void TMControl::SetLeft(int v) {
    if (QWidget* control = Control())
        control->move(v, control->y());
}
int TMControl::Top() const {
    const QWidget* control = Control();
    return control ? control->y() : 0;
}
void TMControl::SetTop(int v) {
    if (QWidget* control = Control())
        control->move(control->x(), v);
}
int TMControl::Width() const {
    const QWidget* control = Control();
    return control ? control->width() : 0;
}
void TMControl::SetWidth(int v) {
    if (QWidget* control = Control())
        control->resize(v, control->height());
}

QByteArray TMControl::Hint() const {
    const QWidget* control = Control();
    return control ? Bytes(FromQString(control->toolTip())) : QByteArray();
}

void TMControl::SetHint(const QByteArray& v) {
    if (QWidget* control = Control())
        control->setToolTip(ToQString(v.toStdString()));
}

// Only the menu component is stored; its Tag holds the id of its wrapper, which is looked up anew
// at each read.
TMComponent* TMControl::PopupMenu() const {
    return popupMenu_ ? TClientObjects::FindAs<TMComponent>(popupMenu_->property("Tag").toLongLong())
                      : nullptr;
}

void TMControl::SetPopupMenu(TMComponent* v) {
    popupMenu_ = v ? v->WrappedComponent() : nullptr;
}

// ---- TMWinControl --------------------------------------------------------------------------------

namespace {

using TWinRow = TMComponent::TMethodRow<TMWinControl>;

// Tried before the control's own methods. SetBounds takes left, top, width and height and applies
// them in one step, so the widget does not pass through mixed states.
const std::array<TWinRow, 4> kWinControlMethods = {{
    {"SetFocus",
     [](TMWinControl& w, const TArgs&, std::string&, std::string&) { w.RequireControl().setFocus(); }},
    {"CanFocus",
     [](TMWinControl& w, const TArgs&, std::string&, std::string& r) {
         const QWidget& c = w.RequireControl();
         // Uses the effective state, parents included, unlike the Visible and Enabled properties:
         // a control on a hidden form can't take the focus.
         r = BooleanName(c.isVisible() && c.isEnabled() && c.focusPolicy() != Qt::NoFocus);
     }},
    {"Focused", [](TMWinControl& w, const TArgs&, std::string&,
                   std::string& r) { r = BooleanName(w.RequireControl().hasFocus()); }},
    {"SetBounds",
     [](TMWinControl& w, const TArgs& a, std::string&, std::string&) {
         w.RequireControl().setGeometry(TMComponent::IntArg(a.GetItem(1)), TMComponent::IntArg(a.GetItem(2)),
                                        TMComponent::IntArg(a.GetItem(3)), TMComponent::IntArg(a.GetItem(4)));
     }},
}};

} // namespace

TMWinControl::TMWinControl(QObject* owner) : TMControl(owner), brush_(CreateWrapper<TMBrush>(this)) {}

TMWinControl::~TMWinControl() {
    StartDestroy();
}

// Attaches the brush to the same tool that Color uses, then lets the control attach the font and
// constraints.
void TMWinControl::AfterConstruction() {
    if (QWidget* control = Control(); control && brush_)
        brush_->Attach(BrushToolOf(control));
    TMControl::AfterConstruction();
}

void TMWinControl::HookEvents() {
    // One filter serves both the window-control events and the control's.
    TMControl::HookEvents();
}

// Looks a name up from the most special class down: window control, control, component.
void TMWinControl::CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) {
    Result.clear();
    if (!RunMethod<TMWinControl>(*this, kWinControlMethods, MethodName, Args, Result))
        TMControl::CallMethod(MethodName, Args, Result);
}

void TMWinControl::Assign(QObject* source) {
    // The brush has to go first, since the control's Assign leaves by an exception.
    if (auto* other = qobject_cast<TMWinControl*>(source))
        SetBrush(other->Brush());
    TMControl::Assign(source);
}

void TMWinControl::SetBrush(TMBrush* value) {
    if (brush_)
        brush_->Assign(value);
}

// Takes the key, wheel and focus events and hands the rest, mouse and drag among them, to the
// control's filter. Focus events are only reported and still reach the widget.
bool TMWinControl::eventFilter(QObject* watched, QEvent* event) {
    QWidget* control = Control();
    if (control && watched == control) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return KeyEvent(*control, static_cast<QKeyEvent*>(event));
        case QEvent::Wheel:
            return WheelEvent(static_cast<QWheelEvent*>(event));
        case QEvent::FocusIn:
            RaiseEvent("OnEnter", {});
            return false;
        case QEvent::FocusOut:
            RaiseEvent("OnExit", {});
            return false;
        default:
            break;
        }
    }
    return TMControl::eventFilter(watched, event);
}

// Lets the server change or swallow a key. OnKeyDown or OnKeyUp carries the code, and a press that
// types something is followed by OnKeyPress. An unchanged key goes on as the original event; a
// changed one is replaced by a new event.
bool TMWinControl::KeyEvent(QWidget& control, QKeyEvent* event) {
    // The replaced key comes back through this same filter; without the flag it would be reported
    // to the server again.
    if (resending_ || !OnEvent)
        return false;
    QPointer<TMWinControl> self(this);
    QPointer<QWidget> target(&control);
    const bool press = event->type() == QEvent::KeyPress;
    const int code = VirtualKeyOfQtKey(event->key(), event->modifiers());
    const std::string shift = ShiftStateList(ShiftOf(event->modifiers()));
    std::optional<TCacheList> answer =
        RaiseEvent(press ? "OnKeyDown" : "OnKeyUp", {std::int64_t{code}, shift});
    // With the wrapper or the widget gone, the event has no one left to handle it, so it ends
    // here.
    if (!self || !target)
        return true;
    // The code was the first argument and so is item 2 of the answer; without an answer the key
    // stays as it was.
    const int newCode = answer ? IntArg(answer->GetItem(2)) : code;
    const std::string text = FromQString(event->text()).substr(0, 1);
    std::string newText = text;
    if (press && !text.empty()) {
        answer = RaiseEvent("OnKeyPress", {text});
        if (!self || !target)
            return true;
        // An empty answer is character 0: nothing to type.
        if (answer)
            newText = answer->GetItem(2).substr(0, 1);
    }
    if (newCode == code && newText == text)
        return false;
    // Swallowed only when both code and character are gone. If the server clears just the
    // character of A, the code still stands, and the widget gets a Key_A event without text.
    if (newCode == 0 && newText.empty())
        return true;
    QKeyEvent changed(event->type(), newCode == code ? event->key() : QtKeyOfVirtualKey(newCode),
                      event->modifiers(), ToQString(newText), event->isAutoRepeat(), event->count());
    resending_ = true;
    QCoreApplication::sendEvent(target, &changed);
    // The resent key may have closed the form and destroyed the wrapper, so the flag is reset only
    // if there still is one.
    if (self)
        resending_ = false;
    return true;
}

// Offers the raw turn as OnMouseWheel first and, if that is not handled, whole steps as up or down
// events. Unhandled turns go on to the widget, so it still scrolls.
bool TMWinControl::WheelEvent(QWheelEvent* event) {
    if (!OnEvent)
        return false;
    QPointer<TMWinControl> self(this);
    const std::string shift = ShiftStateList(ShiftOf(event->modifiers()));
    const QPoint at = event->globalPosition().toPoint();
    const std::string position = PointToList({at.x(), at.y()});
    const int delta = event->angleDelta().y();
    std::optional<TCacheList> answer =
        RaiseEvent("OnMouseWheel", {shift, std::int64_t{delta}, position, BooleanName(false)});
    if (!self)
        return true;
    // Sent as the fourth argument, so it comes back as item 5; the step events have one argument
    // fewer, and theirs is item 4. A turn handled here does not count towards the steps.
    bool handled = answer && TextToBoolean(answer->GetItem(5));
    if (!handled) {
        // Whole wheel steps, up or down; the remainder waits for the next turn.
        wheelAccumulator_ += delta;
        while (!handled && std::abs(wheelAccumulator_) >= kWheelDelta) {
            const bool down = wheelAccumulator_ < 0;
            // Takes one step off the amount and then restores the sign. From -300 it goes to -180
            // and then -60, with a down event each time, and -60 is kept. Fine wheels that send 30
            // at a time give one step every fourth event.
            wheelAccumulator_ = std::abs(wheelAccumulator_) - kWheelDelta;
            if (down && wheelAccumulator_ != 0)
                wheelAccumulator_ = -wheelAccumulator_;
            answer = RaiseEvent(down ? "OnMouseWheelDown" : "OnMouseWheelUp",
                                {shift, position, BooleanName(false)});
            if (!self)
                return true;
            handled = answer && TextToBoolean(answer->GetItem(4));
        }
    }
    if (!handled)
        return false;
    event->accept();
    return true;
}

// The bevel and IME settings are stored and given back as identifiers; writing one does not change
// the widget.
QByteArray TMWinControl::BevelEdges() const {
    return SetText("TBevelEdges", bevelEdges_);
}
void TMWinControl::SetBevelEdges(const QByteArray& v) {
    ReadSet("TBevelEdges", v, bevelEdges_);
}
QByteArray TMWinControl::BevelInner() const {
    return EnumText("TBevelCut", bevelInner_);
}
void TMWinControl::SetBevelInner(const QByteArray& v) {
    ReadEnum("TBevelCut", v, bevelInner_);
}
QByteArray TMWinControl::BevelKind() const {
    return EnumText("TBevelKind", bevelKind_);
}
void TMWinControl::SetBevelKind(const QByteArray& v) {
    ReadEnum("TBevelKind", v, bevelKind_);
}
QByteArray TMWinControl::BevelOuter() const {
    return EnumText("TBevelCut", bevelOuter_);
}
void TMWinControl::SetBevelOuter(const QByteArray& v) {
    ReadEnum("TBevelCut", v, bevelOuter_);
}
QByteArray TMWinControl::ImeMode() const {
    return EnumText("TImeMode", imeMode_);
}
void TMWinControl::SetImeMode(const QByteArray& v) {
    ReadEnum("TImeMode", v, imeMode_);
}

// Counts child widgets whether or not they have a wrapper, but leaves out those that are windows
// of their own.
int TMWinControl::ControlCount() const {
    const QWidget* control = Control();
    if (!control)
        return 0;
    int count = 0;
    for (const QObject* child : control->children())
        if (const auto* widget = qobject_cast<const QWidget*>(child); widget && !widget->isWindow())
            ++count;
    return count;
}

bool TMWinControl::TabStop() const {
    const QWidget* control = Control();
    return control && (control->focusPolicy() & Qt::TabFocus);
}

void TMWinControl::SetTabStop(bool v) {
    if (QWidget* control = Control()) {
        // Only the tab bit changes, so a click can still give the focus: StrongFocus, 11, becomes
        // 10 when the tab stop is taken away, and 11 again when it returns.
        const int policy = control->focusPolicy();
        control->setFocusPolicy(
            static_cast<Qt::FocusPolicy>(v ? policy | Qt::TabFocus : policy & ~Qt::TabFocus));
    }
}

// Has to run before a host asks for the constraints wrapper by this name.
void RegisterControlWrapperClasses() {
    RegisterWrapperClass<TMSizeConstraints>("TMSizeConstraints");
}

} // namespace fenrik
