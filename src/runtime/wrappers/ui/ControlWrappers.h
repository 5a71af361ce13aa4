#pragma once
// The wrappers of visual controls. TMControl drives any widget: its common properties, a few
// methods, and its mouse, drag and resize events reported to the server (TMWinControl adds focus,
// keys and the wheel); TMSizeConstraints drives a control's size limits. The events come from an
// event filter on the widget; where the server's answer may change an event (accepting a drop,
// another key, a handled wheel turn) the answer decides what the widget gets.
//
// What a widget has no notion of (alignment, anchors, bevels, input method ...) is kept on the
// wrapper; alignment and anchors are applied to the widget's geometry by the designer's layout
// rules whenever they change and whenever the parent is resized. Widgets do not dock: the dock
// events are never reported and "ManualDock" does nothing.

#include "runtime/wrappers/ui/DrawingTools.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QDrag;
class QKeyEvent;
class QWheelEvent;

namespace fenrik {

// A control's size limits (0: none), applied to the widget as its minimum and maximum size.
class TSizeConstraints : public QObject {
    Q_OBJECT
public:
    explicit TSizeConstraints(QObject* parent = nullptr);

    TNotifyEvent OnChange;

    int MaxHeight() const { return maxHeight_; }
    void SetMaxHeight(int value) { Change(maxHeight_, value); }
    int MaxWidth() const { return maxWidth_; }
    void SetMaxWidth(int value) { Change(maxWidth_, value); }
    int MinHeight() const { return minHeight_; }
    void SetMinHeight(int value) { Change(minHeight_, value); }
    int MinWidth() const { return minWidth_; }
    void SetMinWidth(int value) { Change(minWidth_, value); }

    // The widget's own constraints, made on first use.
    static TSizeConstraints* Of(QWidget* control);

private:
    void Change(int& field, int value);

    QPointer<QWidget> control_;
    int maxHeight_ = 0, maxWidth_ = 0, minHeight_ = 0, minWidth_ = 0;
};

class TMSizeConstraints : public TMComponent {
    Q_OBJECT
    Q_PROPERTY(int MaxHeight READ MaxHeight WRITE SetMaxHeight)
    Q_PROPERTY(int MaxWidth READ MaxWidth WRITE SetMaxWidth)
    Q_PROPERTY(int MinHeight READ MinHeight WRITE SetMinHeight)
    Q_PROPERTY(int MinWidth READ MinWidth WRITE SetMinWidth)
public:
    explicit TMSizeConstraints(QObject* owner = nullptr);
    ~TMSizeConstraints() override;

    TSizeConstraints* Constraints() const { return constraints_.data(); }
    bool Attached() const { return attached_; }
    // The ownership rule; the constraints in hand report their changes through this wrapper.
    void Attach(TSizeConstraints* constraints);

    int MaxHeight() const { return constraints_ ? constraints_->MaxHeight() : 0; }
    void SetMaxHeight(int v);
    int MaxWidth() const { return constraints_ ? constraints_->MaxWidth() : 0; }
    void SetMaxWidth(int v);
    int MinHeight() const { return constraints_ ? constraints_->MinHeight() : 0; }
    void SetMinHeight(int v);
    int MinWidth() const { return constraints_ ? constraints_->MinWidth() : 0; }
    void SetMinWidth(int v);

private:
    void Hook();

    QPointer<TSizeConstraints> constraints_;
    bool attached_ = false;
};

class TMControl : public TMComponent {
    Q_OBJECT
    Q_PROPERTY(QByteArray Align READ Align WRITE SetAlign)
    Q_PROPERTY(QByteArray Anchors READ Anchors WRITE SetAnchors)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(QByteArray BiDiMode READ BiDiMode WRITE SetBiDiMode)
    Q_PROPERTY(bool ParentBiDiMode READ ParentBiDiMode WRITE SetParentBiDiMode)
    Q_PROPERTY(QByteArray Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ClientHeight READ ClientHeight WRITE SetClientHeight)
    Q_PROPERTY(int ClientWidth READ ClientWidth WRITE SetClientWidth)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(fenrik::TMSizeConstraints* Constraints READ Constraints WRITE SetConstraints)
    Q_PROPERTY(int Cursor READ Cursor WRITE SetCursor)
    Q_PROPERTY(QByteArray DockOrientation READ DockOrientation WRITE SetDockOrientation)
    Q_PROPERTY(int DragCursor READ DragCursor WRITE SetDragCursor)
    Q_PROPERTY(QByteArray DragKind READ DragKind WRITE SetDragKind)
    Q_PROPERTY(QByteArray DragMode READ DragMode WRITE SetDragMode)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(fenrik::TMFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QByteArray Hint READ Hint WRITE SetHint)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
    Q_PROPERTY(bool ParentShowHint READ ParentShowHint WRITE SetParentShowHint)
    Q_PROPERTY(fenrik::TMComponent* PopupMenu READ PopupMenu WRITE SetPopupMenu)
    Q_PROPERTY(QByteArray ScalingFlags READ ScalingFlags WRITE SetScalingFlags)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(QByteArray Text READ Caption WRITE SetCaption)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
public:
    explicit TMControl(QObject* owner = nullptr);
    ~TMControl() override;

    // Kept for the host; never called.
    TNotifyEvent OnCanResize, OnConstrainedResize, OnClick, OnDblClick, OnDragDrop, OnDragOver, OnEndDock,
        OnEndDrag, OnMouseDown, OnMouseMove, OnMouseUp, OnResize, OnStartDock, OnStartDrag;

    QWidget* Control() const { return qobject_cast<QWidget*>(WrappedComponent()); }
    // The control wrapper of a widget, if it has one.
    static TMControl* Of(const QWidget* control);

    void AfterConstruction() override;
    void HookEvents() override;
    void CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) override;
    // Copies the font, then refuses: a control wrapper takes no other object's state.
    void Assign(QObject* source) override;

    TMFont* Font() const { return font_.data(); }
    void SetFont(TMFont* value);
    TMSizeConstraints* Constraints() const { return constraints_.data(); }
    void SetConstraints(TMSizeConstraints* value);

    QByteArray Align() const;
    void SetAlign(const QByteArray& value);
    // "alNone" ... "alClient"
    std::string AlignName() const;
    QByteArray Anchors() const;
    void SetAnchors(const QByteArray& value);
    int ClientHeight() const;
    void SetClientHeight(int value);
    int ClientWidth() const;
    void SetClientWidth(int value);
    bool Visible() const;
    void SetVisible(bool value);

    // Starts a drag now (once back in the event loop) or when the mouse has moved far enough.
    void BeginDrag(bool immediate);
    void EndDrag(bool drop);
    // The wrapped control; raises ETarvelUserError when there is none.
    QWidget& RequireControl() const;

    // Places the aligned and anchored children of the container by the layout rules; the parent
    // grew by dw and dh since they were last placed.
    static void ArrangeChildren(QWidget* container, int dw = 0, int dh = 0);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The shift state of the modifiers and mouse buttons.
    static TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = {});

private:
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    QByteArray BiDiMode() const;
    void SetBiDiMode(const QByteArray& v);
    bool ParentBiDiMode() const { return parentBiDiMode_; }
    void SetParentBiDiMode(bool v) { parentBiDiMode_ = v; }
    QByteArray Caption() const;
    void SetCaption(const QByteArray& v);
    int Color() const;
    void SetColor(int v);
    int Cursor() const { return cursor_; }
    void SetCursor(int v);
    QByteArray DockOrientation() const;
    void SetDockOrientation(const QByteArray& v);
    int DragCursor() const { return dragCursor_; }
    void SetDragCursor(int v) { dragCursor_ = v; }
    QByteArray DragKind() const;
    void SetDragKind(const QByteArray& v);
    QByteArray DragMode() const;
    void SetDragMode(const QByteArray& v);
    bool Enabled() const;
    void SetEnabled(bool v);
    int Height() const;
    void SetHeight(int v);
    QByteArray Hint() const;
    void SetHint(const QByteArray& v);
    int Left() const;
    void SetLeft(int v);
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool v) { parentFont_ = v; }
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool v) { parentColor_ = v; }
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool v) { parentShowHint_ = v; }
    TMComponent* PopupMenu() const;
    void SetPopupMenu(TMComponent* v);
    QByteArray ScalingFlags() const;
    void SetScalingFlags(const QByteArray& v);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool v) { showHint_ = v; }
    int Top() const;
    void SetTop(int v);
    int Width() const;
    void SetWidth(int v);

    void StartDrag();
    bool MouseEvent(QWidget& control, QEvent* event);
    bool DragEvent(QWidget& control, QEvent* event);
    void ParentAligns();

    QPointer<TMFont> font_;
    QPointer<TMSizeConstraints> constraints_;
    int align_ = 0;
    unsigned anchors_ = 0x3; // akLeft, akTop
    bool autoSize_ = false;
    int biDiMode_ = 0;
    bool parentBiDiMode_ = true;
    int cursor_ = 0;
    int dockOrientation_ = 0;
    int dragCursor_ = -12; // crDrag
    int dragKind_ = 0;
    int dragMode_ = 0;
    bool parentFont_ = true;
    bool parentColor_ = false;
    bool parentShowHint_ = true;
    unsigned scalingFlags_ = 0;
    bool showHint_ = false;
    // A drag asked for by "BeginDrag" or the automatic drag mode, waiting for the mouse to move.
    std::optional<QPoint> dragFrom_;
    bool dragging_ = false;
    QPointer<QObject> popupMenu_;
};

class TMWinControl : public TMControl {
    Q_OBJECT
    Q_PROPERTY(QByteArray BevelEdges READ BevelEdges WRITE SetBevelEdges)
    Q_PROPERTY(QByteArray BevelInner READ BevelInner WRITE SetBevelInner)
    Q_PROPERTY(QByteArray BevelKind READ BevelKind WRITE SetBevelKind)
    Q_PROPERTY(QByteArray BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(fenrik::TMBrush* Brush READ Brush WRITE SetBrush)
    Q_PROPERTY(int ControlCount READ ControlCount WRITE IgnoreControlCount)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)
    Q_PROPERTY(QByteArray ImeMode READ ImeMode WRITE SetImeMode)
    Q_PROPERTY(QByteArray ImeName READ ImeName WRITE SetImeName)
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)
    Q_PROPERTY(bool ParentCtl3D READ ParentCtl3D WRITE SetParentCtl3D)
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)
    Q_PROPERTY(bool DockSite READ DockSite WRITE SetDockSite)
    Q_PROPERTY(bool UseDockManager READ UseDockManager WRITE SetUseDockManager)
    Q_PROPERTY(int WheelAccumulator READ WheelAccumulator WRITE SetWheelAccumulator)
public:
    explicit TMWinControl(QObject* owner = nullptr);
    ~TMWinControl() override;

    // Kept for the host; never called.
    TNotifyEvent OnDockDrop, OnDockOver, OnEnter, OnExit, OnGetSiteInfo, OnKeyDown, OnKeyPress, OnKeyUp,
        OnMouseWheel, OnMouseWheelDown, OnMouseWheelUp, OnUnDock;

    void AfterConstruction() override;
    void HookEvents() override;
    void CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) override;
    void Assign(QObject* source) override;

    TMBrush* Brush() const { return brush_.data(); }
    void SetBrush(TMBrush* value);

    int WheelAccumulator() const { return wheelAccumulator_; }
    void SetWheelAccumulator(int v) { wheelAccumulator_ = v; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QByteArray BevelEdges() const;
    void SetBevelEdges(const QByteArray& v);
    QByteArray BevelInner() const;
    void SetBevelInner(const QByteArray& v);
    QByteArray BevelKind() const;
    void SetBevelKind(const QByteArray& v);
    QByteArray BevelOuter() const;
    void SetBevelOuter(const QByteArray& v);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int v) { bevelWidth_ = v; }
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int v) { borderWidth_ = v; }
    int ControlCount() const;
    void IgnoreControlCount(int) {}
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool v) { ctl3D_ = v; }
    QByteArray ImeMode() const;
    void SetImeMode(const QByteArray& v);
    QByteArray ImeName() const { return QByteArray::fromStdString(imeName_); }
    void SetImeName(const QByteArray& v) { imeName_ = v.toStdString(); }
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int v) { helpContext_ = v; }
    bool ParentCtl3D() const { return parentCtl3D_; }
    void SetParentCtl3D(bool v) { parentCtl3D_ = v; }
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int v) { tabOrder_ = static_cast<short>(v); }
    bool TabStop() const;
    void SetTabStop(bool v);
    bool DockSite() const { return dockSite_; }
    void SetDockSite(bool v) { dockSite_ = v; }
    bool UseDockManager() const { return useDockManager_; }
    void SetUseDockManager(bool v) { useDockManager_ = v; }

    bool KeyEvent(QWidget& control, QKeyEvent* event);
    bool WheelEvent(QWheelEvent* event);

    QPointer<TMBrush> brush_;
    unsigned bevelEdges_ = 0xF;
    int bevelInner_ = 2; // bvRaised
    int bevelKind_ = 0;
    int bevelOuter_ = 1; // bvLowered
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    bool ctl3D_ = true;
    int imeMode_ = 3; // imDontCare
    std::string imeName_;
    int helpContext_ = 0;
    bool parentCtl3D_ = true;
    short tabOrder_ = -1;
    bool dockSite_ = false;
    bool useDockManager_ = false;
    int wheelAccumulator_ = 0;
    // Set while a key event the server changed is handed to the control.
    bool resending_ = false;
};

// Enumeration and set values of a metadata type (or of the few control types it lacks) as their
// identifier texts, and back; a text that names no value leaves the field as it was.
QByteArray EnumText(const char* type, int ordinal);
void ReadEnum(const char* type, const QByteArray& value, int& field);
QByteArray SetText(const char* type, unsigned bits);
void ReadSet(const char* type, const QByteArray& value, unsigned& field);

// The class library's virtual-key code of a Qt key, and back; 0 for keys it has no code for.
int VirtualKeyOfQtKey(int key, Qt::KeyboardModifiers modifiers);
int QtKeyOfVirtualKey(int code);

// Makes the size-constraints wrapper creatable by name (the control wrappers are not).
void RegisterControlWrapperClasses();

} // namespace fenrik
