#pragma once
// The client half of a server object: a wrapper that drives one object of the program (a font, a
// canvas, a string list ...) for the form logic that runs on the server. The server reads and
// writes the wrapper's published properties by name (Q_PROPERTY), calls its methods by name with
// the arguments as one $LIST (CallMethod), and hears its events through OnEvent with a $LIST of the
// wrapper's Oref and the event's parameters. Objects travel as the ids of TClientObjects.
//
// Create wrappers with CreateWrapper (or TWrapperClasses::Create): construction ends with
// HookEvents, which a constructor cannot call on the finished object.

#include "runtime/RuntimeComponent.h"
#include "runtime/wrappers/ClientObjects.h"
#include "serverlink/ListCodec.h"

#include <QByteArray>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fenrik {

class TMConnect;

using TCacheEvent = std::function<void(std::int64_t Sender, const std::string& EventName, std::string& Args)>;
using TCacheReadEvent =
    std::function<std::string(std::int64_t Sender, const std::string& EventName, std::string& Args)>;
using TDestroyEvent = std::function<void(QObject* Sender)>;

// A failure of a string list operation (an index out of range and the like).
class EStringListError : public std::runtime_error {
public:
    explicit EStringListError(const std::string& message) : std::runtime_error(message) {}
};

// The class name an exception is reported under: its type's name without namespaces.
std::string ExceptionClassName(const std::exception& e);

class TMComponent : public TRuntimeComponent {
    Q_OBJECT
    Q_PROPERTY(QByteArray Oref READ OrefBytes WRITE SetOrefBytes)
public:
    explicit TMComponent(QObject* owner = nullptr);
    ~TMComponent() override;

    // The after-construction hook: HookEvents. CreateWrapper calls it.
    virtual void AfterConstruction();

    // This wrapper's identity in the protocol (its Sender).
    std::int64_t Id() { return TClientObjects::IdOf(this); }

    const std::string& Oref() const { return oref_; }
    TMConnect* Connection() const { return connection_; }
    const std::string& ProjectName() const { return projectName_; }

    TCacheEvent OnEvent;
    // Kept for the host; no wrapper raises it.
    TCacheReadEvent OnReadEvent;
    TDestroyEvent OnDestroy;

    QObject* WrappedComponent() const { return wrapped_; }
    void SetWrappedComponent(QObject* component) { wrapped_ = component; }
    // Forwards to the wrapped component's own Loaded when it has one.
    virtual void Loaded();

    // The virtual slots, in their order.
    virtual void SetConnection(TMConnect* value) { connection_ = value; }
    virtual void SetProjectName(const std::string& value) { projectName_ = value; }
    virtual void HookEvents() {}
    // Keeps the text before the first "@" (the whole text without one).
    virtual void SetOref(const std::string& value);
    // Runs the method of that exact name; Result is empty unless the method gives one.
    virtual void CallMethod(const std::string& MethodName, std::string& Args, std::string& Result);

    // Copies what it can from the source; the base has nothing to copy.
    virtual void Assign(QObject* source);

    // A failed call: the "OnException" event, or the message box when nobody handles it.
    void ReportException(const std::string& MethodName, const std::string& ExceptionClassName,
                         const std::string& Message);

    // The integer value of a decimal text, 0 when it is not one.
    static int IntArg(std::string_view text);
    // An object argument: the live object of the id in the text, nullptr for anything else.
    static QObject* ObjectArg(std::string_view text);
    template <typename T> static T* ObjectArgAs(std::string_view text) {
        return qobject_cast<T*>(ObjectArg(text));
    }

    // The methods of a wrapper's table: the arguments as a $LIST, the Args text for those that
    // write it back, and the Result.
    template <typename W> struct TMethodRow {
        const char* Name;
        void (*Run)(W& self, const TCacheList& args, std::string& argsText, std::string& result);
    };

protected:
    // Runs the row of that exact name inside the guard: an exception of the family is reported
    // through ReportException and leaves Result empty. False when no row has the name.
    template <typename W>
    bool RunMethod(W& self, std::span<const TMethodRow<W>> table, const std::string& name, std::string& args,
                   std::string& result) {
        for (const TMethodRow<W>& row : table)
            if (name == row.Name) {
                Guard(name, result, [&] {
                    TCacheList list;
                    list.SetText(args);
                    row.Run(self, list, args, result);
                });
                return true;
            }
        return false;
    }
    void Guard(const std::string& name, std::string& result, const std::function<void()>& work);

    // Reports an event: $LIST(Oref, params...) to OnEvent. Returns the Args the handler left, or
    // none when nobody listens (then var parameters keep their values).
    std::optional<TCacheList> RaiseEvent(const std::string& name, std::initializer_list<TListValue> params);
    // An event whose Args is the empty text.
    void RaiseBareEvent(const std::string& name);

    // The first statement of every wrapper's destructor: OnDestroy runs once, before anything the
    // wrapper owns is freed.
    void StartDestroy();

private:
    QByteArray OrefBytes() const { return QByteArray::fromStdString(oref_); }
    void SetOrefBytes(const QByteArray& value) { SetOref(value.toStdString()); }

    std::string oref_;
    TMConnect* connection_ = nullptr;
    std::string projectName_;
    QPointer<QObject> wrapped_;
};

// The ownership rule of a wrapped object: while not attached, a given object replaces (and frees)
// the wrapper's own one and the wrapper becomes attached; once attached, the reference is simply
// replaced. Nothing is given: nothing changes.
template <typename T> void AttachOwned(QPointer<T>& held, bool& attached, T* object) {
    if (attached) {
        held = object;
    } else if (object) {
        delete held.data();
        held = object;
        attached = true;
    }
}

template <typename T> T* CreateWrapper(QObject* owner = nullptr) {
    auto* wrapper = new T(owner);
    wrapper->AfterConstruction();
    return wrapper;
}

// Makes the class creatable by name through TWrapperClasses.
template <typename T> void RegisterWrapperClass(const std::string& className) {
    TWrapperClasses::Register(className,
                              [](QObject* owner) -> TMComponent* { return CreateWrapper<T>(owner); });
}

// ---- The names that travel ----------------------------------------------------------------------

std::string BooleanName(bool value);
// False for "False" and "0" exactly; True for every other text, the empty one included.
bool TextToBoolean(std::string_view text);

enum TMouseButton { mbLeft, mbRight, mbMiddle };
std::string MouseButtonName(TMouseButton button);

// The shift state as a set: bit n for the element of ordinal n.
enum TShiftStateElement : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,
};
using TShiftState = unsigned;
// A $LIST of the members' identifiers in ordinal order; empty for the empty set.
std::string ShiftStateList(TShiftState shift);

enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
std::string DragStateName(TDragState state);
enum TProgressStage { psStarting, psRunning, psEnding };
std::string ProgressStageName(TProgressStage stage);
enum TFillStyle { fsSurface, fsBorder };
// The style named by the text; the surface style for any other text.
TFillStyle FillStyleFromName(std::string_view text);

struct TWrapperRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TWrapperRect&) const = default;
};
// A $LIST of four integers; a missing or non-numeric element reads 0.
TWrapperRect ListToRect(std::string_view text);
std::string RectToList(const TWrapperRect& r);
struct TWrapperPoint {
    int X = 0, Y = 0;
    bool operator==(const TWrapperPoint&) const = default;
};
TWrapperPoint ListToPoint(std::string_view text);
std::string PointToList(const TWrapperPoint& p);

// Enumerations and sets of the component metadata as the identifier texts published properties
// travel as: "psDash" and "[fsBold,fsItalic]".
std::string EnumIdentifier(std::string_view typeName, int ordinal);
// The ordinal of the identifier (exact case); none for an unknown identifier.
std::optional<int> EnumOrdinal(std::string_view typeName, std::string_view identifier);
std::string SetIdentifiers(std::string_view setTypeName, std::uint32_t value);
// The bits of "[a,b]" (brackets and blanks optional); none when an element is no identifier.
std::optional<std::uint32_t> SetFromIdentifiers(std::string_view setTypeName, std::string_view text);

// The carrier of the enumeration and set types whose values travel as identifiers. Each property
// names a type of the component metadata, which gives the identifiers by ordinal.
class TTypeConverter {
public:
    // The type of a converter property ("Shift" is "TShiftState"); empty for an unknown property.
    static std::string PropertyType(std::string_view property);
    // The identifier of the ordinal of an enumeration property (or of a set's element type); empty
    // when the type has no such ordinal.
    static std::string EnumName(std::string_view property, int ordinal);
    // Walks bits 0 to 31 of the set value: a one-element $LIST of the identifier of every set
    // bit's ordinal, in order. Bits with no identifier add nothing.
    static std::string SetToList(std::string_view property, std::uint32_t value);
};

} // namespace fenrik
