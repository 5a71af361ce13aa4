/*
 * Runs string list methods that are called by name with text arguments, and moves whole lists
 * between the client and the server. CallMethod finds the name in a table whose rows convert the
 * arguments, act on the list and write a reply as text; other names go to the base class. The rows
 * reach the list through RequireLines, which raises when there is none, while the property
 * accessors treat a missing list as empty. Stream transfers pass through two server variables
 * piece by piece, BLOB transfers through a memory buffer. TMStringList makes its own list and
 * turns the list's notifications into events.
 */
#include "runtime/wrappers/StringListWrappers.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "runtime/wrappers/Strings.h"
#include "serverlink/Blob.h"
#include "serverlink/Connection.h"
#include "serverlink/DataSetStrings.h"
#include "serverlink/RowSet.h"
#include "serverlink/Strings.h"

#include <QBuffer>

#include <algorithm>
#include <array>

namespace fenrik {

namespace S = text;

namespace {

// The reference number a server stream is named by. It is placed in ObjectScript code, so
// anything but a number is refused before a command is sent.
std::string StreamReference(const std::string& reference) {
    const std::optional<std::int64_t> n = ServerTextToInteger(reference);
    if (!n)
        throw EConvertError(Format(S::kInvalidInteger, {reference}));
    // The result is printed from the parsed number, not copied from the argument, so only digits
    // and a possible minus sign reach the command text.
    return std::to_string(*n);
}

// A string list argument: a bare list, or the list of a string-list wrapper.
TLineList* LinesArg(std::string_view text) {
    // A null result covers an object of another kind as well as a wrapper with no list, so callers
    // must test it: AddStrings then does nothing and Equals answers false.
    QObject* object = TMComponent::ObjectArg(text);
    if (auto* lines = qobject_cast<TLineList*>(object))
        return lines;
    if (auto* wrapper = qobject_cast<TMStrings*>(object))
        return wrapper->Lines();
    return nullptr;
}

// The id of a live object argument; 0 for anything else.
std::int64_t ObjectIdArg(std::string_view text) {
    // The list stores this id instead of a pointer, so an entry cannot dangle when its object is
    // destroyed.
    return TClientObjects::IdOf(TMComponent::ObjectArg(text));
}

std::string Decimal(std::int64_t n) {
    return std::to_string(n);
}

using TRow = TMComponent::TMethodRow<TMStrings>;
using TArgs = TCacheList;

// Raises when the wrapper has no list, so the rows can use the reference without a test of their
// own.
TLineList& L(TMStrings& w) {
    return w.RequireLines();
}

// Item 1 is the first argument, and the last parameter is the reply; a row that leaves it unset
// gives no answer. The array size must match the rows: one row more does not compile, one fewer
// leaves an empty entry at the end.
const std::array<TRow, 31> kMethods = {{
    {"LoadFromStream", [](TMStrings& w, const TArgs& a, std::string&, std::string&) { w.LoadFromStream(a.GetItem(1)); }},
    {"SaveToStream", [](TMStrings& w, const TArgs& a, std::string&, std::string&) { w.SaveToStream(a.GetItem(1)); }},
    {"LoadFromBLOB",
     [](TMStrings& w, const TArgs& a, std::string&, std::string&) { w.LoadFromBlob(TMComponent::IntArg(a.GetItem(1))); }},
    {"SaveToBLOB",
     [](TMStrings& w, const TArgs& a, std::string&, std::string&) { w.SaveToBlob(TMComponent::IntArg(a.GetItem(1))); }},
    {"Add", [](TMStrings& w, const TArgs& a, std::string&, std::string& r) { r = Decimal(L(w).Add(a.GetItem(1))); }},
    {"AddObject",
     [](TMStrings& w, const TArgs& a, std::string&, std::string& r) {
         r = Decimal(L(w).AddObject(a.GetItem(1), ObjectIdArg(a.GetItem(2))));
     }},
    {"Append", [](TMStrings& w, const TArgs& a, std::string&, std::string&) { L(w).Add(a.GetItem(1)); }},
    {"AddStrings",
     [](TMStrings& w, const TArgs& a, std::string&, std::string&) {
         if (TLineList* other = LinesArg(a.GetItem(1)))
             L(w).AddStrings(*other);
     }},
    {"Assign", [](TMStrings& w, const TArgs& a, std::string&, std::string&) { w.Assign(TMComponent::ObjectArg(a.GetItem(1))); }},
    {"BeginUpdate", [](TMStrings& w, const TArgs&, std::string&, std::string&) { L(w).BeginUpdate(); }},
    {"Clear", [](TMStrings& w, const TArgs&, std::string&, std::string&) { L(w).Clear(); }},
    {"Delete", [](TMStrings& w, const TArgs& a, std::string&, std::string&) { L(w).Delete(TMComponent::IntArg(a.GetItem(1))); }},
    {"EndUpdate", [](TMStrings& w, const TArgs&, std::string&, std::string&) { L(w).EndUpdate(); }},
    {"Equals",
     [](TMStrings& w, const TArgs& a, std::string&, std::string& r) {
         const TLineList* other = LinesArg(a.GetItem(1));
         // The null test comes first, so comparing with something that is no list gives false and
         // never dereferences it.
         r = BooleanName(other && L(w).Equals(*other));
     }},
    {"Exchange",
     [](TMStrings& w, const TArgs& a, std::string&, std::string&) {
         L(w).Exchange(TMComponent::IntArg(a.GetItem(1)), TMComponent::IntArg(a.GetItem(2)));
     }},
    {"GetNames",
     [](TMStrings& w, const TArgs& a, std::string&, std::string& r) { r = L(w).Names(TMComponent::IntArg(a.GetItem(1))); }},
    {"GetObjects",
     [](TMStrings& w, const TArgs& a, std::string&, std::string& r) {
         r = Decimal(L(w).Objects(TMComponent::IntArg(a.GetItem(1))));
     }},
    {"GetStrings",
     [](TMStrings& w, const TArgs& a, std::string&, std::string& r) { r = L(w).Get(TMComponent::IntArg(a.GetItem(1))); }},
    {"GetText", [](TMStrings& w, const TArgs&, std::string&, std::string& r) { r = L(w).Text(); }},
    {"GetValues", [](TMStrings& w, const TArgs& a, std::string&, std::string& r) { r = L(w).Values(a.GetItem(1)); }},
    {"IndexOf", [](TMStrings& w, const TArgs& a, std::string&, std::string& r) { r = Decimal(L(w).IndexOf(a.GetItem(1))); }},
    {"IndexOfName",
     [](TMStrings& w, const TArgs& a, std::string&, std::string& r) { r = Decimal(L(w).IndexOfName(a.GetItem(1))); }},
    {"IndexOfObject",
     [](TMStrings& w, const TArgs& a, std::string&, std::string& r) {
         r = Decimal(L(w).IndexOfObject(ObjectIdArg(a.GetItem(1))));
     }},
    {"Insert",
     [](TMStrings& w, const TArgs& a, std::string&, std::string&) {
         L(w).Insert(TMComponent::IntArg(a.GetItem(1)), a.GetItem(2));
     }},
    {"LoadFromFile", [](TMStrings& w, const TArgs& a, std::string&, std::string&) { L(w).LoadFromFile(a.GetItem(1)); }},
    {"Move",
     [](TMStrings& w, const TArgs& a, std::string&, std::string&) {
         L(w).Move(TMComponent::IntArg(a.GetItem(1)), TMComponent::IntArg(a.GetItem(2)));
     }},
    {"SaveToFile", [](TMStrings& w, const TArgs& a, std::string&, std::string&) { L(w).SaveToFile(a.GetItem(1)); }},
    {"SetObjects",
     [](TMStrings& w, const TArgs& a, std::string&, std::string&) {
         L(w).PutObject(TMComponent::IntArg(a.GetItem(1)), ObjectIdArg(a.GetItem(2)));
     }},
    {"SetStrings",
     [](TMStrings& w, const TArgs& a, std::string&, std::string&) {
         L(w).Put(TMComponent::IntArg(a.GetItem(1)), a.GetItem(2));
     }},
    {"SetText", [](TMStrings& w, const TArgs& a, std::string&, std::string&) { L(w).SetText(a.GetItem(1)); }},
    {"SetValues",
     [](TMStrings& w, const TArgs& a, std::string&, std::string&) { L(w).SetValue(a.GetItem(1), a.GetItem(2)); }},
}};

} // namespace

// ---- TMStrings ----------------------------------------------------------------------------------

TMStrings::TMStrings(QObject* owner) : TMComponent(owner) {}

TMStrings::~TMStrings() {
    // For a TMStringList this is the second call in one destruction, because the derived
    // destructor has already made it.
    StartDestroy();
}

// The weak pointer turns null when the list is destroyed elsewhere, so this also catches a list
// that was freed after it was attached.
TLineList& TMStrings::RequireLines() const {
    if (!lines_)
        throw ETarvelUserError(S::kWrapperNoLines);
    return *lines_;
}

TMConnect& TMStrings::RequireConnection() const {
    if (!Connection())
        throw EMConnectError(TConnectError::ceNotConnected);
    return *Connection();
}

void TMStrings::CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) {
    // Cleared first so that a method without a reply does not hand back the text of an earlier
    // call.
    Result.clear();
    // Every method but Assign works on the list: without one, the call fails inside the guard.
    const bool known = RunMethod<TMStrings>(*this, kMethods, MethodName, Args, Result);
    if (!known)
        TMComponent::CallMethod(MethodName, Args, Result);
}

// Ownership stays with the caller, since only a weak pointer is stored; null detaches. The hook
// comes second because it works on the list just stored.
void TMStrings::Attach(TLineList* list) {
    lines_ = list;
    HookEvents();
}

// Accepts a bare list or a wrapper. Any other source, null included, leaves this list as it was,
// and a missing target list is reported only when there is something to copy.
void TMStrings::Assign(QObject* source) {
    TLineList* from = qobject_cast<TLineList*>(source);
    if (auto* wrapper = qobject_cast<TMStrings*>(source))
        from = wrapper->Lines();
    if (from)
        RequireLines().Assign(*from);
}

void TMStrings::SetCapacity(int value) {
    if (lines_)
        lines_->SetCapacity(value);
}

// The text crosses the property as raw bytes, with no conversion to Unicode in either direction.
QByteArray TMStrings::CommaTextBytes() const {
    return lines_ ? QByteArray::fromStdString(lines_->CommaText()) : QByteArray();
}

void TMStrings::SetCommaTextBytes(const QByteArray& value) {
    if (lines_)
        lines_->SetCommaText(value.toStdString());
}

// Both the Text and the Strings property read through this, so they return the same value.
QByteArray TMStrings::TextBytes() const {
    return lines_ ? QByteArray::fromStdString(lines_->Text()) : QByteArray();
}

void TMStrings::SetTextBytes(const QByteArray& value) {
    if (lines_)
        lines_->SetText(value.toStdString());
}

// List, reference and connection are checked before the first command, and the list is touched
// only after the last piece has arrived. A transfer that raises midway therefore leaves the old
// lines in place.
void TMStrings::LoadFromStream(const std::string& reference) {
    TLineList& lines = RequireLines();
    const std::string ref = StreamReference(reference);
    TMConnect& cc = RequireConnection();
    // The doubled percent sign is Format's escape: reference 12 gives "s
    // TmpVarName=##class(%TMPersistent).GetObjOref(12)".
    cc.Execute(Format("s %s=##class(%%TMPersistent).GetObjOref(%s)", {std::string(kStreamVar), ref}));
    cc.Execute(Format("d %s.Rewind()", {std::string(kStreamVar)}));
    QBuffer memory;
    memory.open(QIODevice::ReadWrite);
    for (;;) {
        // The leading dot passes the variable by reference: it carries the wanted length into Read
        // and the count out, so it must be set again each round. A stream of 20000 bytes arrives
        // as 16384 and 3616, and the next count of zero or less ends the loop.
        cc.SetValue(kPieceVar, std::to_string(kPieceSize));
        const std::string piece =
            cc.GetValue(Format("%s.Read(.%s)", {std::string(kStreamVar), std::string(kPieceVar)}));
        const int n = IntArg(cc.GetValue(kPieceVar));
        if (n <= 0)
            break;
        // The reported count is capped by the size of the text really received, so the write
        // cannot run past the end of the piece.
        const std::size_t take =
            std::min({static_cast<std::size_t>(n), static_cast<std::size_t>(kPieceSize), piece.size()});
        memory.write(piece.data(), static_cast<qint64>(take));
    }
    cc.Kill(kStreamVar);
    cc.Kill(kPieceVar);
    // Writing left the position at the end; without this the list would read nothing.
    memory.seek(0);
    lines.LoadFromStream(memory);
}

void TMStrings::SaveToStream(const std::string& reference) {
    const TLineList& lines = RequireLines();
    const std::string ref = StreamReference(reference);
    TMConnect& cc = RequireConnection();
    cc.Execute(Format("s %s=##class(%%TMPersistent).GetObjOref(%s)", {std::string(kStreamVar), ref}));
    // The old content goes first, so the stream ends up holding this list alone, and an empty list
    // leaves it empty.
    cc.Execute(Format("d %s.Clear()", {std::string(kStreamVar)}));
    cc.Execute(Format("d %s.Rewind()", {std::string(kStreamVar)}));
    const std::string text = lines.Text();
    // A text of 40000 bytes goes out from positions 0, 16384 and 32768; substr shortens the last
    // piece to 7232.
    for (std::size_t pos = 0; pos < text.size(); pos += kPieceSize) {
        // The piece travels as a variable's value and the command names only the variable, so
        // quotes or control characters in the lines need no escaping.
        cc.SetValue(kPieceVar, text.substr(pos, kPieceSize));
        cc.Execute(Format("d %s.Write(%s)", {std::string(kStreamVar), std::string(kPieceVar)}));
    }
    cc.Kill(kStreamVar);
    cc.Kill(kPieceVar);
}

void TMStrings::LoadFromBlob(int number) {
    TLineList& lines = RequireLines();
    TBlobTransfer blobs(RequireConnection());
    QBuffer memory;
    memory.open(QIODevice::ReadWrite);
    // A locked BLOB is a failure, not an empty list.
    if (blobs.ReadBlob(number, memory) < 0)
        throw ETarvelUserError(Format(S::kWrapperBlobReadLocked, {std::int64_t{number}}));
    // Reached only after a successful read, so a locked BLOB leaves the current lines untouched.
    memory.seek(0);
    lines.LoadFromStream(memory);
}

void TMStrings::SaveToBlob(int number) {
    const TLineList& lines = RequireLines();
    TBlobTransfer blobs(RequireConnection());
    QBuffer memory;
    memory.open(QIODevice::ReadWrite);
    lines.SaveToStream(memory);
    // The transfer reads from the current position, which SaveToStream left at the end.
    memory.seek(0);
    if (blobs.WriteBlob(number, memory) < 0)
        throw ETarvelUserError(Format(S::kBlobWriteLocked, {std::int64_t{number}}));
}

void RegisterCoreWrapperClasses() {
    RegisterWrapperClass<TMStringList>("TMStringList");
}

// ---- TMStringList -------------------------------------------------------------------------------

TMStringList::TMStringList(QObject* owner) : TMStrings(owner) {
    // A child, so it goes with this wrapper unless Attach frees it first.
    lines_ = new TLineList(this);
}

TMStringList::~TMStringList() {
    StartDestroy();
}

void TMStringList::Attach(TLineList* list) {
    // Both members are passed by reference, so the new list is in lines_ before the handlers are
    // hooked to it.
    AttachOwned(lines_, attached_, list);
    HookEvents();
}

void TMStringList::HookEvents() {
    if (!lines_)
        return;
    // The list may outlive this wrapper (an attached one): its handlers must not.
    QPointer<TMStringList> self(this);
    // Assigning replaces any handler the list had before, so an attached list reports to this
    // wrapper from now on.
    lines_->OnChange = [self](QObject*) {
        if (self)
            self->RaiseEvent("OnChange", {});
    };
    lines_->OnChanging = [self](QObject*) {
        if (self)
            self->RaiseEvent("OnChanging", {});
    };
}

} // namespace fenrik
