/*
 * Exposes a TDateEdit to the host through properties, named methods and events, turning dates into
 * "days,seconds" text and enums and sets into identifiers. Construction makes an edit or adopts
 * one, then mirrors its hints and glyph into a TLineList and a TBitmapImage that two sub-wrappers
 * drive and whose changes are copied back to the edit. HookEvents routes the edit's callbacks to
 * RaiseEvent, and the destructor clears them again. Property accessors that find no edit return an
 * empty, zero or false value or do nothing, while methods called by name throw through
 * RequireEdit.
 */
#include "runtime/wrappers/ui/DateEditWrapper.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/TextConvert.h"
#include "runtime/wrappers/Strings.h"
#include "serverlink/Piece.h"

#include <array>

namespace fenrik {

namespace {

// The one text besides the empty one that SetDate turns into date 0. The comparison is exact, so
// "21548" without its seconds goes through HorologToDate instead.
constexpr char kEmptyHorolog[] = "21548,0";

QByteArray Bytes(const std::string& text) {
    return QByteArray::fromStdString(text);
}

// Splits at the comma: "60000,3600" gives days "60000" and seconds "3600", one hour past midnight
// of that day.
TDateTime HorologToDate(std::string_view horolog) {
    const TCachePiece pieces(horolog, ',');
    return HorologPartsToDateTime(pieces.GetPiece(0), pieces.GetPiece(1));
}

using TRow = TMComponent::TMethodRow<TMDateEdit>;
// Methods the host may call by name; CallMethod searches this table before it turns to the base
// class. The rows go through RequireEdit, so a call without an edit raises an error instead of
// passing silently. The array size must be raised along with a new row.
const std::array<TRow, 3> kMethods = {{
    {"CheckValidDate",
     [](TMDateEdit& w, const TCacheList&, std::string&, std::string&) { w.RequireEdit().CheckValidDate(); }},
    {"GetDateMask", [](TMDateEdit& w, const TCacheList&, std::string&,
                       std::string& r) { r = w.RequireEdit().GetDateMask(); }},
    {"UpdateMask",
     [](TMDateEdit& w, const TCacheList&, std::string&, std::string&) { w.RequireEdit().UpdateMask(); }},
}};

} // namespace

TMDateEdit::TMDateEdit(QObject* owner) : TMDateEdit(owner, nullptr) {}

// A null edit means "make one". Only then is own_ set, which is how the destructor tells an edit
// it must delete from one that was handed in.
TMDateEdit::TMDateEdit(QObject* owner, TDateEdit* edit) : TMWinControl(owner) {
    if (!edit) {
        // An owner that is not a widget casts to null, so the edit then has no parent and own_ is
        // what gets it freed.
        edit = new TDateEdit(qobject_cast<QWidget*>(owner));
        own_ = edit;
    }
    SetWrapperTag(edit, this);
    // Must come before BindHints and BindGlyph: both find the edit through Edit(), which reads the
    // wrapped component, and would return without binding anything. Each sub-wrapper must likewise
    // exist before its Bind call.
    SetWrappedComponent(edit);
    calendarHints_ = CreateWrapper<TMStrings>(this);
    BindHints();
    glyph_ = CreateWrapper<TMBitmap>(this);
    BindGlyph();
}

// Reaches the private constructor directly, so AfterConstruction is run here by hand. It has to
// wait until the constructor is done, since virtual calls reach this class's overrides only on a
// finished object.
TMDateEdit* TMDateEdit::CreateFor(QObject* owner, TDateEdit* edit) {
    auto* wrapper = new TMDateEdit(owner, edit);
    wrapper->AfterConstruction();
    return wrapper;
}

TMDateEdit::~TMDateEdit() {
    StartDestroy();
    if (TDateEdit* edit = Edit()) {
        // The edit may outlive this wrapper (CreateFor); it must not call back into it.
        edit->removeEventFilter(this);
        edit->OnAcceptDate = nullptr;
        edit->OnButtonClick = nullptr;
        edit->OnChange = nullptr;
    }
    // Null for an edit passed to CreateFor, and also when a parent widget has already deleted the
    // edit, because own_ is a QPointer. Deleting null does nothing, so neither case needs a test.
    delete own_.data();
}

// For callers that cannot go on without the edit; it never returns a null reference but throws the
// user error.
TDateEdit& TMDateEdit::RequireEdit() const {
    TDateEdit* edit = Edit();
    if (!edit)
        throw ETarvelUserError(text::kWrapperNoControl);
    return *edit;
}

// Refills the list from the edit, then lets changes flow the other way. It may run repeatedly: the
// constructor calls it, and HookEvents calls it again to pick up the hints the edit has by then.
void TMDateEdit::BindHints() {
    TDateEdit* edit = Edit();
    if (!edit || !calendarHints_)
        return;
    // The list is a child of the edit, not of this wrapper, so it can outlive the wrapper with an
    // adopted edit. Later calls reuse it while it exists.
    if (!hintLines_)
        hintLines_ = new TLineList(edit);
    TLineList* lines = hintLines_.data();
    // The handler from an earlier call has to go before the refill. It empties the edit's hints
    // and rewrites them from the list, so a notification from Clear would wipe the very hints the
    // loop below is about to read.
    lines->OnChange = nullptr;
    lines->Clear();
    for (const std::string& hint : edit->CalendarHints())
        lines->Add(hint);
    // The edit reads its hints when the calendar opens; the list is copied to it on every change.
    QPointer<TDateEdit> target(edit);
    // The raw lines pointer is good here because the handler is stored in that same list. The edit
    // is held by QPointer, since it may already be going away when the list changes.
    lines->OnChange = [target, lines](QObject*) {
        if (!target)
            return;
        std::vector<std::string>& hints = target->CalendarHints();
        hints.clear();
        for (int i = 0; i < lines->Count(); ++i)
            hints.push_back(lines->Get(i));
    };
    calendarHints_->Attach(lines);
}

void TMDateEdit::BindGlyph() {
    TDateEdit* edit = Edit();
    if (!edit || !glyph_)
        return;
    if (!glyphImage_)
        glyphImage_ = new TBitmapImage(edit);
    TBitmapImage* image = glyphImage_.data();
    image->OnChange = nullptr;
    if (!edit->Glyph().isNull())
        image->SetImage(edit->Glyph().toImage());
    // Loading the edit's present glyph is not a change of the picture, so the flag is reset before
    // the handler is installed.
    image->Modified = false;
    QPointer<TDateEdit> target(edit);
    // An emptied bitmap is passed on as a null pixmap, which takes the glyph off the button.
    image->OnChange = [target, image](QObject*) {
        if (target)
            target->SetGlyph(image->Empty() ? QPixmap() : QPixmap::fromImage(image->Image()));
    };
    glyph_->Attach(image);
}

// The glyph wrapper is a component of its own and has to follow this wrapper's connection;
// SetProjectName does the same for the project name.
void TMDateEdit::SetConnection(TMConnect* value) {
    TMWinControl::SetConnection(value);
    if (glyph_)
        glyph_->SetConnection(value);
}

void TMDateEdit::SetProjectName(const std::string& value) {
    TMWinControl::SetProjectName(value);
    if (glyph_)
        glyph_->SetProjectName(value);
}

// Points the edit's callbacks at this wrapper's events. They hold the wrapper by QPointer, so a
// callback that comes after its destruction does nothing. The base class is hooked even when there
// is no edit.
void TMDateEdit::HookEvents() {
    if (TDateEdit* edit = Edit()) {
        QPointer<TMDateEdit> self(this);
        edit->OnAcceptDate = [self](QObject*, TDateTime& date, bool& action) {
            if (!self)
                return;
            // Sends the chosen date and the accept flag to the event. Without an answer both
            // references keep the values the edit passed in, so the edit's own decision stands.
            const std::optional<TCacheList> answer =
                self->RaiseEvent("OnAcceptDate", {DateTimeToHorolog(date), BooleanName(action)});
            if (!answer)
                return;
            // The answer brings the date back in item 2 and the flag in item 3, in the order they
            // were sent. From here on only the answer is read, not the wrapper, which the event
            // may have destroyed.
            date = HorologToDate(answer->GetItem(2));
            action = TextToBoolean(answer->GetItem(3));
        };
        edit->OnButtonClick = [self](QObject*) {
            if (self)
                self->RaiseEvent("OnButtonClick", {});
        };
        edit->OnChange = [self](QObject*) {
            if (self)
                self->RaiseEvent("OnChange", {});
        };
        SetWrapperTag(edit, this);
        BindHints();
    }
    TMWinControl::HookEvents();
}

// Result is cleared first so that a method that returns nothing, such as UpdateMask, does not
// leave the caller's old text in it.
void TMDateEdit::CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) {
    Result.clear();
    if (!RunMethod<TMDateEdit>(*this, kMethods, MethodName, Args, Result))
        TMWinControl::CallMethod(MethodName, Args, Result);
}

// Hands the value to the existing sub-wrapper rather than storing the pointer, so CalendarHints()
// keeps returning the same object and its link to the edit stays. SetGlyph works the same way.
void TMDateEdit::SetCalendarHints(TMStrings* value) {
    if (calendarHints_)
        calendarHints_->Assign(value);
}

void TMDateEdit::SetGlyph(TMBitmap* value) {
    if (glyph_)
        glyph_->Assign(value);
}

// Date 0 is the edit's empty state and reads as empty text, so writing "21548,0" and reading back
// gives an empty value, not the text written.
QByteArray TMDateEdit::Date() const {
    const TDateEdit* edit = Edit();
    if (!edit || edit->Date() == 0)
        return {};
    return Bytes(DateTimeToHorolog(edit->Date()));
}

void TMDateEdit::SetDate(const QByteArray& value) {
    TDateEdit* edit = Edit();
    if (!edit)
        return;
    if (value.isEmpty() || value == kEmptyHorolog)
        edit->SetDate(0);
    else
        edit->SetDate(HorologToDate(value.toStdString()));
}

void TMDateEdit::SetAutoSelect(bool v) {
    if (TDateEdit* edit = Edit())
        edit->SetAutoSelect(v);
}

QByteArray TMDateEdit::BlanksChar() const {
    const TDateEdit* edit = Edit();
    return edit ? QByteArray(1, edit->BlanksChar()) : QByteArray();
}

// Only the first byte counts: "_ab" sets "_". Empty text is ignored, as it has no byte 0 to read.
void TMDateEdit::SetBlanksChar(const QByteArray& v) {
    if (TDateEdit* edit = Edit(); edit && !v.isEmpty())
        edit->SetBlanksChar(v.at(0));
}

QByteArray TMDateEdit::ButtonHint() const {
    const TDateEdit* edit = Edit();
    return edit ? Bytes(edit->ButtonHint()) : QByteArray();
}

void TMDateEdit::SetButtonHint(const QByteArray& v) {
    if (TDateEdit* edit = Edit())
        edit->SetButtonHint(v.toStdString());
}

void TMDateEdit::SetButtonWidth(int v) {
    if (TDateEdit* edit = Edit())
        edit->SetButtonWidth(v);
}

QByteArray TMDateEdit::CalendarStyle() const {
    const TDateEdit* edit = Edit();
    return edit ? EnumText("TCalendarStyle", static_cast<int>(edit->CalendarStyle())) : QByteArray();
}

// The ordinal starts as the current style, so if ReadEnum leaves it alone the edit is simply given
// the style it already has. The other enum setters follow the same pattern.
void TMDateEdit::SetCalendarStyle(const QByteArray& v) {
    if (TDateEdit* edit = Edit()) {
        int ordinal = static_cast<int>(edit->CalendarStyle());
        ReadEnum("TCalendarStyle", v, ordinal);
        edit->SetCalendarStyle(static_cast<TCalendarStyle>(ordinal));
    }
}

void TMDateEdit::SetCheckOnExit(bool v) {
    if (TDateEdit* edit = Edit())
        edit->SetCheckOnExit(v);
}

void TMDateEdit::SetClickKey(int v) {
    if (TDateEdit* edit = Edit())
        edit->SetClickKey(v);
}

void TMDateEdit::SetDefaultToday(bool v) {
    if (TDateEdit* edit = Edit())
        edit->SetDefaultToday(v);
}

QByteArray TMDateEdit::DialogTitle() const {
    const TDateEdit* edit = Edit();
    return edit ? Bytes(edit->DialogTitle()) : QByteArray();
}

void TMDateEdit::SetDialogTitle(const QByteArray& v) {
    if (TDateEdit* edit = Edit())
        edit->SetDialogTitle(v.toStdString());
}

void TMDateEdit::SetDirectInput(bool v) {
    if (TDateEdit* edit = Edit())
        edit->SetDirectInput(v);
}

// Can be read but not changed: the property's writer, IgnoreGlyphKind, discards the value.
QByteArray TMDateEdit::GlyphKind() const {
    const TDateEdit* edit = Edit();
    return edit ? EnumText("TGlyphKind", static_cast<int>(edit->GlyphKind())) : QByteArray();
}

void TMDateEdit::SetHideSelection(bool v) {
    if (TDateEdit* edit = Edit())
        edit->SetHideSelection(v);
}

void TMDateEdit::SetNumGlyphs(int v) {
    if (TDateEdit* edit = Edit())
        edit->SetNumGlyphs(v);
}

QByteArray TMDateEdit::PopupAlign() const {
    const TDateEdit* edit = Edit();
    return edit ? EnumText("TPopupAlign", static_cast<int>(edit->PopupAlign())) : QByteArray();
}

void TMDateEdit::SetPopupAlign(const QByteArray& v) {
    if (TDateEdit* edit = Edit()) {
        int ordinal = static_cast<int>(edit->PopupAlign());
        ReadEnum("TPopupAlign", v, ordinal);
        edit->SetPopupAlign(static_cast<TPopupAlign>(ordinal));
    }
}

void TMDateEdit::SetPopupColor(int v) {
    if (TDateEdit* edit = Edit())
        edit->SetPopupColor(static_cast<TColor>(v));
}

void TMDateEdit::SetReadOnly(bool v) {
    if (TDateEdit* edit = Edit())
        edit->SetReadOnly(v);
}

QByteArray TMDateEdit::StartOfWeek() const {
    const TDateEdit* edit = Edit();
    return edit ? EnumText("TDayOfWeekName", static_cast<int>(edit->StartOfWeek())) : QByteArray();
}

void TMDateEdit::SetStartOfWeek(const QByteArray& v) {
    if (TDateEdit* edit = Edit()) {
        int ordinal = static_cast<int>(edit->StartOfWeek());
        ReadEnum("TDayOfWeekName", v, ordinal);
        edit->SetStartOfWeek(static_cast<TDayOfWeekName>(ordinal));
    }
}

void TMDateEdit::SetWeekendColor(int v) {
    if (TDateEdit* edit = Edit())
        edit->SetWeekendColor(static_cast<TColor>(v));
}

QByteArray TMDateEdit::Weekends() const {
    const TDateEdit* edit = Edit();
    return edit ? SetText("TDaysOfWeek", edit->Weekends()) : QByteArray();
}

// Same pattern as the enum setters, but the starting value is the whole bit set of days rather
// than one ordinal.
void TMDateEdit::SetWeekends(const QByteArray& v) {
    if (TDateEdit* edit = Edit()) {
        unsigned days = edit->Weekends();
        ReadSet("TDaysOfWeek", v, days);
        edit->SetWeekends(days);
    }
}

QByteArray TMDateEdit::YearDigits() const {
    const TDateEdit* edit = Edit();
    return edit ? EnumText("TYearDigits", static_cast<int>(edit->YearDigits())) : QByteArray();
}

void TMDateEdit::SetYearDigits(const QByteArray& v) {
    if (TDateEdit* edit = Edit()) {
        int ordinal = static_cast<int>(edit->YearDigits());
        ReadEnum("TYearDigits", v, ordinal);
        edit->SetYearDigits(static_cast<TYearDigits>(ordinal));
    }
}

// The text is the name the class is registered under and does not follow a rename of the C++
// class.
void RegisterDateEditWrapperClass() {
    RegisterWrapperClass<TMDateEdit>("TMDateEdit");
}

} // namespace fenrik
