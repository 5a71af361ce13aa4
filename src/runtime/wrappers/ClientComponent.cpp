/*
 * Carries calls, events and values between client objects and a server that speaks in text lists.
 * Events leave through OnEvent as an encoded list, with the wrapper's oref first where parameters
 * are sent, and RaiseEvent reads the same text back as the answer. Work run through Guard turns
 * its exceptions into an OnException event or a message to the user. The free functions and
 * TTypeConverter translate enumerations, sets, points and rectangles to and from text, taking the
 * identifiers from the component metadata or from small fixed tables.
 */
#include "runtime/wrappers/ClientComponent.h"

#include "designer/ComponentMetadata.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "platform/UserDialogs.h"
#include "runtime/wrappers/Strings.h"
#include "serverlink/DataModule.h"

#include <QMetaObject>

#include <algorithm>
#include <array>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace fenrik {

namespace S = text;

// Gives the class name of the object actually thrown, without its namespace:
// fenrik::ETarvelUserError becomes ETarvelUserError. If demangling fails, the raw type name is
// used instead.
std::string ExceptionClassName(const std::exception& e) {
    const char* mangled = typeid(e).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    const std::size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

// ---- TMComponent ---------------------------------------------------------------------------------

TMComponent::TMComponent(QObject* owner) : TRuntimeComponent(owner) {}

TMComponent::~TMComponent() {
    StartDestroy();
}

void TMComponent::StartDestroy() {
    // The work is done once: if destruction was already started, the call from ~TMComponent ends
    // here and OnDestroy is not raised again.
    if (Destroying())
        return;
    BeginDestroy();
    if (!OnDestroy)
        return;
    // Nothing may leave a destructor.
    try {
        // A copy, so the handler may reassign OnDestroy while it runs.
        TDestroyEvent handler = OnDestroy;
        handler(this);
    } catch (...) {
    }
}

void TMComponent::AfterConstruction() {
    HookEvents();
}

void TMComponent::Loaded() {
    // A wrapped wrapper passes the call on to whatever it wraps in turn. Another object is called
    // by name, and only if its meta-object has Loaded(), since invokeMethod warns about a method
    // it cannot find.
    if (QObject* wrapped = wrapped_.data()) {
        if (auto* wrapper = qobject_cast<TMComponent*>(wrapped))
            wrapper->Loaded();
        else if (wrapped->metaObject()->indexOfMethod("Loaded()") >= 0)
            QMetaObject::invokeMethod(wrapped, "Loaded", Qt::DirectConnection);
    }
}

void TMComponent::SetOref(const std::string& value) {
    oref_ = value.substr(0, value.find('@'));
}

void TMComponent::CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) {
    Result.clear();
    // Assign is the one method known at this level; for other names the result is just left empty.
    // The first list item, counted from 1, is the id of the object to assign from.
    if (MethodName != "Assign")
        return;
    TCacheList list;
    list.SetText(Args);
    Assign(ObjectArg(list.GetItem(1)));
}

void TMComponent::Assign(QObject*) {}

void TMComponent::ReportException(const std::string& MethodName, const std::string& ExceptionClassName,
                                  const std::string& Message) {
    // Without a data module the answer counts as 0, and OnEvent alone decides whether the failure
    // is sent or shown.
    const int handler = DM ? DM->FindEventHandler(this, "OnException") : 0;
    // A failure nobody listens to is shown rather than lost.
    if (handler == -1 || !OnEvent) {
        ShowMessage(Format(S::kWrapperExceptionMessage, {MethodName, Message}));
        return;
    }
    std::string args = TCacheList::CreateFrom({oref_, MethodName, ExceptionClassName, Message}).Text();
    TCacheEvent event = OnEvent;
    event(Id(), "OnException", args);
}

void TMComponent::Guard(const std::string& name, std::string& result, const std::function<void()>& work) {
    // The result is cleared on failure so that the caller never takes a half-written value for an
    // answer. Only exceptions derived from std::exception are caught; others pass through to the
    // caller.
    try {
        work();
    } catch (const std::exception& e) {
        result.clear();
        ReportException(name, ExceptionClassName(e), e.what());
    }
}

// Returns nothing when no handler is set, which callers can tell apart from an answer. Otherwise
// the answer is whatever args holds after the handler; left untouched, that is the list as sent,
// with the oref as item 1 and the first parameter as item 2.
std::optional<TCacheList> TMComponent::RaiseEvent(const std::string& name,
                                                  std::initializer_list<TListValue> params) {
    if (!OnEvent)
        return std::nullopt;
    std::vector<TListValue> values;
    values.reserve(params.size() + 1);
    values.emplace_back(oref_);
    values.insert(values.end(), params.begin(), params.end());
    TCacheList list;
    list.Build(values);
    std::string args = list.Text();
    // A copy: the handler may reassign OnEvent or free this wrapper.
    TCacheEvent event = OnEvent;
    event(Id(), name, args);
    // From here on only locals are used, because the wrapper may be gone.
    TCacheList answer;
    answer.SetText(std::move(args));
    return answer;
}

// The handler gets an empty text, without even the oref, and nothing is read back from it.
void TMComponent::RaiseBareEvent(const std::string& name) {
    if (!OnEvent)
        return;
    std::string args;
    TCacheEvent event = OnEvent;
    event(Id(), name, args);
}

int TMComponent::IntArg(std::string_view text) {
    return ServerTextToIntDef(text, 0);
}

QObject* TMComponent::ObjectArg(std::string_view text) {
    // A text that is not a number is looked up as id 0.
    return TClientObjects::Find(ServerTextToInteger(text).value_or(0));
}

// ---- Names ------------------------------------------------------------------------------------

namespace {

// The tables from here to kProgressStageNames are indexed by ordinal, so their names must stay in
// the order of the enumeration's values.
constexpr std::array<const char*, 2> kBooleanNames = {"False", "True"};
constexpr std::array<const char*, 3> kDragStateNames = {"dsDragEnter", "dsDragLeave", "dsDragMove"};
constexpr std::array<const char*, 2> kFillStyleNames = {"fsSurface", "fsBorder"};
constexpr std::array<const char*, 3> kProgressStageNames = {"psStarting", "psRunning", "psEnding"};

struct TConverterProperty {
    const char* Property;
    const char* Type;
};

// The converter's published properties and the metadata types that name their values.
constexpr std::array<TConverterProperty, 12> kConverterProperties = {{
    {"ComErrors", "TComErrors"},
    {"ComStateFlags", "TComStateFlags"},
    {"ComSignals", "TComSignals"},
    {"ItemStates", "TItemStates"},
    {"CustomDrawState", "TCustomDrawState"},
    {"HitTests", "THitTests"},
    {"MouseButton", "TMouseButton"},
    {"Shift", "TShiftState"},
    {"OwnerDrawState", "TOwnerDrawState"},
    {"GridDrawState", "TGridDrawState"},
    {"SearchTypes", "TSearchTypes"},
    {"DesignerRestrictions", "TfrDesignerRestrictions"},
}};

// With set true, a set type is followed to the enumeration of its elements; with set false, a set
// type gives null, as an unknown type does. The pointer refers into the shared metadata, so
// nothing is copied.
const std::vector<std::string>* EnumNamesOf(std::string_view typeName, bool set) {
    const TComponentMetadata& meta = TComponentMetadata::Instance();
    const TTypeInfo* info = meta.FindType(std::string(typeName));
    if (info && set && info->Kind == TTypeKind::tkSet)
        info = meta.FindType(info->BaseType);
    return info && info->Kind == TTypeKind::tkEnumeration ? &info->EnumNames : nullptr;
}

// The identifiers of the converter property's type, or of its element type for a set.
const std::vector<std::string>* ConverterNames(std::string_view property) {
    const std::string type = TTypeConverter::PropertyType(property);
    return type.empty() ? nullptr : EnumNamesOf(type, true);
}

template <std::size_t N> std::string TableName(const std::array<const char*, N>& table, int ordinal) {
    // The sign is tested before the cast, which would turn a negative ordinal into a huge index.
    // Outside the table the name is empty.
    return ordinal >= 0 && static_cast<std::size_t>(ordinal) < N ? table[static_cast<std::size_t>(ordinal)]
                                                                 : std::string{};
}

} // namespace

std::string BooleanName(bool value) {
    return kBooleanNames[value ? 1 : 0];
}

bool TextToBoolean(std::string_view text) {
    // Everything but these two exact texts counts as true, including an empty text and "false" in
    // lower case.
    return text != "False" && text != "0";
}

std::string MouseButtonName(TMouseButton button) {
    return TTypeConverter::EnumName("MouseButton", button);
}

std::string ShiftStateList(TShiftState shift) {
    return TTypeConverter::SetToList("Shift", shift);
}

std::string DragStateName(TDragState state) {
    return TableName(kDragStateNames, state);
}

std::string ProgressStageName(TProgressStage stage) {
    return TableName(kProgressStageNames, stage);
}

TFillStyle FillStyleFromName(std::string_view text) {
    for (std::size_t i = 0; i < kFillStyleNames.size(); ++i)
        if (text == kFillStyleNames[i])
            return static_cast<TFillStyle>(i);
    // An unknown name falls back to the surface style rather than failing.
    return fsSurface;
}

TWrapperRect ListToRect(std::string_view text) {
    TCacheList list;
    list.SetText(std::string(text));
    // The items fill the fields in their declared order, which must stay the order RectToList
    // writes: left, top, right, bottom.
    return {TMComponent::IntArg(list.GetItem(1)), TMComponent::IntArg(list.GetItem(2)),
            TMComponent::IntArg(list.GetItem(3)), TMComponent::IntArg(list.GetItem(4))};
}

std::string RectToList(const TWrapperRect& r) {
    return TCacheList::CreateFrom(
               {std::int64_t{r.Left}, std::int64_t{r.Top}, std::int64_t{r.Right}, std::int64_t{r.Bottom}})
        .Text();
}

TWrapperPoint ListToPoint(std::string_view text) {
    TCacheList list;
    list.SetText(std::string(text));
    return {TMComponent::IntArg(list.GetItem(1)), TMComponent::IntArg(list.GetItem(2))};
}

std::string PointToList(const TWrapperPoint& p) {
    return TCacheList::CreateFrom({std::int64_t{p.X}, std::int64_t{p.Y}}).Text();
}

std::string EnumIdentifier(std::string_view typeName, int ordinal) {
    const std::vector<std::string>* names = EnumNamesOf(typeName, false);
    if (!names || ordinal < 0 || static_cast<std::size_t>(ordinal) >= names->size())
        return {};
    return (*names)[static_cast<std::size_t>(ordinal)];
}

// The match is exact, including case. An unknown type or identifier gives nullopt, so it cannot be
// confused with ordinal 0.
std::optional<int> EnumOrdinal(std::string_view typeName, std::string_view identifier) {
    if (const std::vector<std::string>* names = EnumNamesOf(typeName, false))
        for (std::size_t i = 0; i < names->size(); ++i)
            if ((*names)[i] == identifier)
                return static_cast<int>(i);
    return std::nullopt;
}

// Bit i stands for the i-th identifier: with the names A, B and C, the value 5 (bits 0 and 2)
// gives "[A,C]". Bits without a name are dropped, and an unknown type gives "[]".
std::string SetIdentifiers(std::string_view setTypeName, std::uint32_t value) {
    std::string text = "[";
    if (const std::vector<std::string>* names = EnumNamesOf(setTypeName, true))
        for (std::size_t i = 0; i < names->size() && i < 32; ++i)
            if (value & (std::uint32_t{1} << i)) {
                if (text.size() > 1)
                    text += ',';
                text += (*names)[i];
            }
    return text + "]";
}

// The reverse of SetIdentifiers, with brackets and spaces optional: for the names A, B and C, "[A,
// C]" sets bits 0 and 2 and returns 5. One unknown identifier rejects the whole text, while "[]"
// is a valid empty set and returns 0.
std::optional<std::uint32_t> SetFromIdentifiers(std::string_view setTypeName, std::string_view text) {
    const std::vector<std::string>* names = EnumNamesOf(setTypeName, true);
    if (!names)
        return std::nullopt;
    text = Trim(text);
    if (text.starts_with('[') && text.ends_with(']'))
        text = text.substr(1, text.size() - 2);
    std::uint32_t bits = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        // After the last comma find gives npos, and min turns that into the end of the text. start
        // then becomes size + 1, which ends the loop.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = Trim(text.substr(start, comma - start));
        if (!item.empty()) {
            auto it = std::find(names->begin(), names->end(), item);
            // An identifier at position 32 or later has no bit in the result, and shifting that
            // far would be undefined.
            if (it == names->end() || it - names->begin() >= 32)
                return std::nullopt;
            bits |= std::uint32_t{1} << (it - names->begin());
        }
        start = comma + 1;
    }
    return bits;
}

std::string TTypeConverter::PropertyType(std::string_view property) {
    for (const TConverterProperty& p : kConverterProperties)
        if (property == p.Property)
            return p.Type;
    return {};
}

std::string TTypeConverter::EnumName(std::string_view property, int ordinal) {
    // Set properties work here too, because ConverterNames follows them to their element type; the
    // ordinal is then a bit number, as SetToList uses it.
    const std::vector<std::string>* names = ConverterNames(property);
    if (!names || ordinal < 0 || static_cast<std::size_t>(ordinal) >= names->size())
        return {};
    return (*names)[static_cast<std::size_t>(ordinal)];
}

// Unlike SetIdentifiers, this writes no brackets or commas: each name is encoded as a list item of
// its own and the items are simply joined, which makes the result a server list.
std::string TTypeConverter::SetToList(std::string_view property, std::uint32_t value) {
    std::string list;
    for (int bit = 0; bit < 32; ++bit)
        if (value & (std::uint32_t{1} << bit)) {
            const std::string name = EnumName(property, bit);
            // A bit the type has no name for is left out, so it adds no empty item to the list.
            if (!name.empty())
                list += TCacheList::EncodeString(name);
        }
    return list;
}

} // namespace fenrik
