// The walk of the form-class generator over one design and the conversion of design values to
// ObjectScript values.
//
// Every token placed in generated code outside a string literal is checked against its grammar
// first: object and handler names as member names, wrapper classes and ControlClass as class
// names, identifiers that become macros, references and numbers. Texts only reach code through
// the string rule. A value that does not fit stops the walk with its line.

#include "designer/GeneratorWalk.h"

#include "classmodel/CacheClass.h"
#include "classmodel/ClassLoader.h"
#include "classmodel/Strings.h"
#include "designer/DesignText.h"
#include "designer/NameRules.h"
#include "designer/PaletteClasses.h"
#include "designer/Pictures.h"
#include "designer/Strings.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/RowSet.h"
#include "serverlink/ServerText.h"
#include "serverlink/Strings.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

namespace fenrik {

namespace {

// What a converted value is for (the generator's ValueKind).
enum TValueKind { vkEmit = 0, vkComment = 1, vkSkip = 2, vkBinaryData = 3 };

// Text carries something only for vkEmit and vkComment; the other two kinds come with an empty
// Text, so check Kind before reading it. Kind starts as vkSkip, so a default-made value writes no
// line.
struct TConverted {
    std::string Text;
    TValueKind Kind = vkSkip;
};

// Names, converted values and reference flags of one object or collection item, in their order.
struct TCollected {
    // Three parallel lists: entry i of each belongs to the same property. Add pushes to all three
    // together, and Emit indexes Values and Flags with positions found in Names, so a push to just
    // one list would pair names with the wrong values.
    std::vector<std::string> Names;
    std::vector<std::string> Values;
    std::vector<int> Flags;

    // A flag of 1 marks a value that names a control of this design; Emit then writes a "+" before
    // the value and a 1 in the flag list.
    void Add(std::string name, std::string value, int flag) {
        Names.push_back(std::move(name));
        Values.push_back(std::move(value));
        Flags.push_back(flag);
    }
    bool Empty() const { return Names.empty(); }
};

// A reference to a design object, possibly to one of another form ("DataModule1.Table1").
bool IsReferenceName(const std::string& name) {
    // Each piece between dots goes to IsMemberName by itself: "DataModule1.Table1" tests
    // "DataModule1", then "Table1". After a closing dot, start equals the length, where substr
    // still works and gives an empty piece, so that piece is tested as well.
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = name.find('.', start);
        if (!IsMemberName(name.substr(start, dot == std::string::npos ? std::string::npos : dot - start)))
            return false;
        if (dot == std::string::npos)
            return true;
        start = dot + 1;
    }
}

// The empty string is turned down explicitly, because all_of is true for an empty range.
bool IsDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    return Lower(a) < Lower(b);
}

// Names compared without regard to case, as the design compares component names.
struct TIgnoringCase {
    // A std::set treats two names as equal when neither sorts before the other, so "Button1" and
    // "BUTTON1" share one entry, and count() finds either spelling.
    bool operator()(const std::string& a, const std::string& b) const { return LessIgnoringCase(a, b); }
};
using TNameSet = std::set<std::string, TIgnoringCase>;

// Linear search that ignores case. Emit uses it to gather prefixes, so the spelling met first is
// the one that gets written.
bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& n) { return SameText(n, name); });
}

// "Picture.Data" gives "Picture.StreamData", "Bitmap" gives "StreamBitmap".
std::string StreamPropertyName(const std::string& name) {
    // The split is at the last dot, so the prefix lands on the final part and the path before it
    // stays as it is.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return text::kStreamPrefix + name;
    return name.substr(0, dot + 1) + text::kStreamPrefix + name.substr(dot + 1);
}

// Character positions in the stored design method: each line stored as " ;" and the line, lines
// joined by CR LF, the first always the design surface's object line.
class TStoredPositions {
public:
    explicit TStoredPositions(const std::vector<std::string>& lines) {
        FStart.reserve(lines.size() + 1);
        std::int64_t at = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            FStart.push_back(at);
            const std::size_t length =
                i == 0 ? std::char_traits<char>::length(text::kDesignFirstLine) : lines[i].size();
            at += static_cast<std::int64_t>(length) + 4;
        }
    }
    // 1-based position of a character given by its line and its 0-based column.
    std::int64_t Position(std::size_t line, std::size_t column) const {
        return FStart[line] + static_cast<std::int64_t>(column) + 3;
    }

private:
    std::vector<std::int64_t> FStart;
};

// Holds the state of one walk. Out.Initialization grows in two places at once: creation lines are
// inserted near the top at InsertPosition, while lines that set values are appended at the end. So
// a control is created above the lines that set properties, wherever it stands in the design. An
// object passes through Nested, which writes its creation line, then Body, which converts its
// properties, recurses into its children and emits what was collected. An instance serves one Run,
// since Run moves Out away.
class TWalk {
public:
    // The design, lines, class and settings are kept as references and must outlive the walk.
    // Metadata and Registry are dereferenced here, so both must be set in the settings.
    TWalk(const TDesign& design, const std::vector<std::string>& lines, const TCacheClass& cls,
          const TGeneratorSettings& settings)
        : FDesign(design), FLines(lines), FPositions(lines), FClass(cls), FSettings(settings),
          FMeta(*settings.Metadata), FRegistry(*settings.Registry) {}

    // Scan has to come first: a property may name a control that stands later in the design, and
    // ClassValue must already know whether that control is static. The wait and quit lines are
    // appended after Root returns, so they close the method.
    TGeneratedForm Run() {
        Scan();
        Root();
        Out.Initialization.push_back(text::kLineWait);
        Out.Initialization.push_back(text::kLineQuit);
        return std::move(Out);
    }

private:
    // ---- helpers ---------------------------------------------------------------------------
    [[noreturn]] void Refuse(const char* format, const std::string& what, int line) const {
        // Being noreturn lets value-returning methods and switch cases end in a call to Refuse
        // without a return after it, as String does in its default case.
        throw EDesignTextError(Format(format, {what}), line);
    }
    std::string Normalized(const char* name) const {
        return NormalizeClassName(name, FSettings.ServerVersion);
    }
    // A position past the end is cut back to the end, so the line is appended instead of running
    // the iterator out of range.
    void Insert(std::size_t at, std::string line) {
        auto& init = Out.Initialization;
        init.insert(init.begin() + static_cast<std::ptrdiff_t>(std::min(at, init.size())), std::move(line));
    }
    void Append(std::string line) { Out.Initialization.push_back(std::move(line)); }

    // ---- the first-call scan ---------------------------------------------------------------
    void Scan() {
        // Names are taken as the design gives them. An unnamed object gets its generated name
        // later, in Nested, so that name is in neither set and the object counts as not static.
        for (const TDesignObject* o : FDesign.Objects()) {
            ControlNames.insert(o->Name());
            for (const TDesignProperty& p : o->Properties())
                if (SameText(p.Name, "Static") && p.Value.IsIdentLike() && SameText(p.Value.Text, "True"))
                    StaticControls.insert(o->Name());
        }
        ControlNames.insert(text::kFormProperty);
    }

    // ---- the root call ---------------------------------------------------------------------
    void Root() {
        // Sets up the frame the rest is inserted into. With optimized initialization the lines are
        // loading, resources, start binding, create form, finish binding, no-wait, and
        // InsertPosition ends at 4, right before finish binding. Otherwise they are loading,
        // resources, new form, no-wait, and it ends at 3, right before no-wait. Controls therefore
        // go directly below the form's creation line.
        const std::string formClass = Normalized(text::kFormServerClass);
        Insert(InsertPosition++, text::kLineLoading);
        Insert(InsertPosition++, text::kLineLoadResources);
        if (FSettings.OptimizedInitialization) {
            Insert(InsertPosition++, text::kLineStartBinding);
            // InsertPosition is not advanced here; the increment after the no-wait line does it
            // for both branches.
            Insert(InsertPosition, Format(text::kLineCreateForm, {formClass}));
            Append(text::kLineFinishBinding);
        } else {
            Insert(InsertPosition, Format(text::kLineNewForm, {formClass}));
        }
        // Counts the one line that creation lines are inserted above: finish binding in the
        // optimized form, no-wait in the other. Menu lines use it to land behind that line.
        ++AfterCreateCount;
        Append(text::kLineNoWait);
        ++InsertPosition;
        Body(*FDesign.Root(), text::kRootClass, text::kFormProperty, text::kFormProperty);
    }

    // ---- a nested object -------------------------------------------------------------------
    void Nested(const TDesignObject& o, const std::string& parentReference, const std::string& parentClass) {
        // Writes the creation line before going into Body, so a parent's line stands above those
        // of its children, which name the parent by its reference. ControlClass also relies on
        // this order: it looks for the line while the object's own properties are converted.
        const int line = o.Raw().Line;
        const std::string& cls = o.ClassName();
        std::string name = o.Name();
        if (name.empty())
            name = Format(text::kNotebookPageName, {cls.size() > 1 ? cls.substr(1) : std::string(),
                                                    static_cast<std::int64_t>(++NotebookPageCount)});
        // Checked after the generated name is filled in, so a name built from the class name has
        // to meet the same grammar.
        if (!IsMemberName(name))
            Refuse(text::kBadMemberName, name, line);
        const std::string server = ServerClassName(cls);
        // A class name of one character is refused too: dropping its first letter leaves nothing
        // for a page name.
        if (cls.size() < 2 || !IsClassName(server))
            Refuse(text::kBadClassName, server, line);

        const bool isStatic = StaticControls.count(name) != 0;
        // Runs before the control is recorded, so a clash with a property of the user's own stops
        // the walk before any line for this control is written.
        CheckControlProperty(name, line);
        // The entry keeps the class from ServerClassName; a ControlClass value found later changes
        // the creation line but not this record.
        Out.Controls.push_back({name, server, isStatic});

        // From here on a static control is addressed through kStaticReference, and its children
        // receive that form as their parent reference. The plain name is still what goes into the
        // control list and the stream names.
        const std::string reference = isStatic ? Format(text::kStaticReference, {name}) : name;
        const std::int64_t staticFlag = isStatic ? 1 : 0;
        const bool menuItem = cls == "TMenuItem" || cls == "CMenuItem";
        if (FSettings.OptimizedInitialization)
            Insert(InsertPosition++,
                   menuItem
                       ? Format(text::kLineCreateMenuItem, {server, reference, staticFlag})
                       : Format(text::kLineCreateControl, {server, reference, parentReference, staticFlag}));
        else
            Insert(InsertPosition++,
                   menuItem ? Format(text::kLineNewMenuItem, {reference, server})
                            : Format(text::kLineNewControl, {reference, server, parentReference}));
        // A menu item's creation line takes no parent, so a separate line attaches it. That line
        // goes behind the creation block and ahead of the property lines already appended. Without
        // optimization and with one item, InsertPosition is 4 and AfterCreateCount 1, so the line
        // lands at index 5, just after no-wait. Raising the count puts the next attach line below
        // this one, keeping items in design order.
        if (menuItem) {
            const bool parentIsItem = parentClass == "TMenuItem" || parentClass == "CMenuItem";
            Insert(static_cast<std::size_t>(InsertPosition + AfterCreateCount),
                   Format(parentIsItem ? text::kLineAddSubItem : text::kLineAddMenuItem,
                          {parentReference, reference}));
            ++AfterCreateCount;
        }
        Body(o, cls, name, reference);
    }

    // A class property named like a control holds that control; a property of the user's own of
    // that name is not taken over.
    void CheckControlProperty(const std::string& name, int line) const {
        // A negative index means the class has no property of this name, so nothing can clash.
        const int at = FClass.IndexOfProperty(name);
        if (at < 0)
            return;
        const std::string& type = FClass.Properties[at].Type;
        if (type.starts_with(text::kWrapperPrefix) || type.starts_with(text::kLibraryWrapperPrefix))
            return;
        throw EDesignTextError(Format(text::kPropertyNotAControl, {name, name, type}), line);
    }

    // ---- the lines of one object -----------------------------------------------------------
    void Body(const TDesignObject& o, const std::string& cls, const std::string& name,
              const std::string& reference) {
        // Order of the output for one object: string lists, collections and comments are appended
        // while its properties are converted, then come the lines of its children, and last its
        // remaining collected properties in one Emit.
        const std::string current = text::kReferencePrefix + reference;
        TCollected collected;
        for (const TDesignProperty& p : o.Properties()) {
            CurrentReference = current;
            Property(p, cls, name, reference, collected);
        }
        for (std::size_t i = 0; i < o.ChildCount(); ++i)
            Nested(*o.Child(i), reference, cls);
        // The children have overwritten CurrentReference by now, so it is set back to this object.
        CurrentReference = current;
        Emit(current, collected);
    }

    void Property(const TDesignProperty& p, const std::string& cls, const std::string& name,
                  const std::string& reference, TCollected& collected) {
        // The switch below decides what becomes of the result. Lines a conversion appends itself,
        // as for collections, are already in Out when Convert returns.
        const TConverted v = Convert(cls, p.Name, p.Value, p.Line, name, reference);
        switch (v.Kind) {
        case vkEmit:
            if (p.Name.find(".Strings") != std::string::npos) {
                // A string list gets a line of its own. What was collected before is flushed first
                // so that the design's order holds, and the list is then emitted alone. Emit
                // clears the collection, so later properties start a new line.
                Emit(CurrentReference, collected);
                collected.Add(p.Name, v.Text, 0);
                Emit(CurrentReference, collected);
            } else if (SameText(p.Name, "Static") && p.Value.IsIdentLike() &&
                       SameText(p.Value.Text, "True")) {
                // the static mark is the generator's, not the control's
            } else {
                collected.Add(p.Name, v.Text, ReferenceFlag(p.Value));
            }
            break;
        case vkComment:
            // Appended at once, so the comment stands above the set lines of properties collected
            // so far.
            Append(Format(text::kLineComment, {CurrentReference, p.Name, v.Text}));
            break;
        case vkSkip:
            break;
        case vkBinaryData:
            Binary(p, cls, name, collected);
            break;
        }
    }

    // The whole text is looked up without regard to case, so a dotted reference to another form's
    // object is not matched by its last part alone.
    int ReferenceFlag(const TDesignValue& value) const {
        return value.IsIdentLike() && ControlNames.count(value.Text) ? 1 : 0;
    }

    // ---- emitting ----------------------------------------------------------------------------
    static std::string QuotedList(const std::vector<std::string>& names) {
        // Two names A and B give kListOpen followed by "A","B" and the closing parenthesis; no
        // names give just the opening and the parenthesis. kListOpen must therefore leave exactly
        // one parenthesis open.
        std::string out = text::kListOpen;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i)
                out += ',';
            out += '"' + DoubleQuotes(names[i]) + '"';
        }
        return out + ')';
    }

    // Turns the collected properties into as few lines as possible: one for the undotted names,
    // then one for each prefix. For Caption, Font.Size, Font.Color and Left, the first line sets
    // Caption and Left, the second sets Size and Color under Font. An empty collection writes
    // nothing, so callers may flush at any time.
    void Emit(const std::string& reference, TCollected& c) {
        std::vector<std::size_t> plain;
        std::vector<std::size_t> dotted;
        for (std::size_t i = 0; i < c.Names.size(); ++i)
            (c.Names[i].find('.') == std::string::npos ? plain : dotted).push_back(i);

        // Walks the same index list as the names do, so name k and value k belong together. An
        // empty value still gets its commas and keeps its place in the list.
        auto values = [&](const std::vector<std::size_t>& which) {
            std::string out = text::kListOpen;
            for (std::size_t k = 0; k < which.size(); ++k) {
                if (k)
                    out += ',';
                // In ObjectScript a unary plus takes the numeric form of its operand, so a control
                // reference is passed as a number rather than as an object.
                if (c.Flags[which[k]])
                    out += '+';
                out += c.Values[which[k]];
            }
            return out + ')';
        };
        if (!plain.empty()) {
            std::vector<std::string> names;
            std::string flags = text::kListOpen;
            for (std::size_t k = 0; k < plain.size(); ++k) {
                names.push_back(c.Names[plain[k]]);
                if (k)
                    flags += ',';
                // Just the undotted line carries the flag list; the prefix lines mark references
                // by the "+" alone.
                flags += std::to_string(c.Flags[plain[k]]);
            }
            Append(Format(text::kLineSetMulti, {reference, QuotedList(names), values(plain), flags + ')'}));
        }

        // One line a prefix, prefixes sorted without regard to case; two levels only.
        std::vector<std::string> prefixes;
        for (std::size_t i : dotted) {
            const std::string prefix = c.Names[i].substr(0, c.Names[i].find('.'));
            if (!Contains(prefixes, prefix))
                prefixes.push_back(prefix);
        }
        std::stable_sort(prefixes.begin(), prefixes.end(), LessIgnoringCase);
        for (const std::string& prefix : prefixes) {
            std::vector<std::size_t> group;
            std::vector<std::string> rest;
            for (std::size_t i : dotted) {
                const std::string& n = c.Names[i];
                const std::size_t dot = n.find('.');
                // Members match their prefix without regard to case, so "font.Size" joins
                // "Font.Color" on one line. A name with a second dot is left out, and a prefix
                // with nothing but such names produces no line.
                if (!SameText(n.substr(0, dot), prefix) || n.find('.', dot + 1) != std::string::npos)
                    continue;
                group.push_back(i);
                rest.push_back(n.substr(dot + 1));
            }
            if (!group.empty())
                Append(
                    Format(text::kLineSetMultiPrefix, {reference, prefix, QuotedList(rest), values(group)}));
        }
        // Clearing here is what lets the caller go on using the same collection without sending a
        // property twice.
        c = {};
    }

    // ---- conversion of one value -------------------------------------------------------------
    TConverted Convert(const std::string& cls, const std::string& name, const TDesignValue& value, int line,
                       const std::string& objectName, const std::string& reference) {
        // 1. The form's visibility is the player's business: a comment only.
        if (SameText(name, "Visible") && cls == text::kRootClass)
            return {Enumeration(name, value, line), vkComment};
        // 2. Column widths.
        if (SameText(name, "ColWidths"))
            return {ColWidths(name, value, line), vkEmit};
        // 3. Binary data, pictures and reports.
        if (IsBinaryProperty(cls, name))
            return {{}, vkBinaryData};
        // 4. The server class to create instead of the wrapper.
        if (SameText(name, "ControlClass") && ControlClass(cls, value, line, objectName, reference))
            return {{}, vkSkip};
        // 5. A property of a persistent: converted against the persistent's type.
        const std::size_t dot = name.find('.');
        // Resolves "Font.Color" by finding Font on cls and converting "Color" against Font's type.
        // The recursion runs through the earlier steps again, which is how "Lines.Strings" reaches
        // the string list step when the type of Lines descends from TStrings.
        if (dot != std::string::npos) {
            if (name.find('.', dot + 1) != std::string::npos)
                return {{}, vkSkip}; // three levels and more are not set
            const auto owner = FindProperty(cls, name.substr(0, dot));
            if (!owner)
                return {{}, vkSkip};
            return Convert(owner->TypeKey, name.substr(dot + 1), value, line, objectName, reference);
        }
        // 6. A string list.
        if (SameText(name, "Strings") && FMeta.InheritsFrom(cls, "TStrings"))
            return {StringList(name, value, line), vkEmit};
        // 7. By the published property's type.
        const auto prop = FindProperty(cls, name);
        // A property the metadata does not know is left out silently instead of stopping the walk.
        if (!prop)
            return {{}, vkSkip};
        return ByKind(cls, *prop, value, line);
    }

    std::optional<TPropInfo> FindProperty(const std::string& cls, const std::string& name) const {
        // A class the registry has no default instance for counts as having no properties, so its
        // values are skipped.
        if (!FRegistry.CreateDefaultInstance(cls))
            return std::nullopt;
        return FMeta.FindPropertyPath(cls, name);
    }

    static bool IsBinaryProperty(const std::string& cls, const std::string& name) {
        if (SameText(name, text::kBitmapProperty) || SameText(name, text::kReportFormProperty))
            return true;
        const bool data =
            SameText(name, "Data") || (name.size() > 5 && SameText(name.substr(name.size() - 5), ".Data"));
        // The exception for kReportClass covers the "Data" names only; the bitmap and report form
        // properties returned true above, whatever the class.
        return data && cls != text::kReportClass;
    }

    TConverted ByKind(const std::string& cls, const TPropInfo& prop, const TDesignValue& value, int line) {
        const std::string& name = prop.Name;
        switch (prop.Kind) {
        case TTypeKind::tkInteger:
        case TTypeKind::tkInt64:
            return {Integer(cls, name, value, line), vkEmit};
        case TTypeKind::tkChar:
        case TTypeKind::tkWChar:
            if (value.Kind != TDesignValueKind::vkString)
                Refuse(text::kBadValue, name, line);
            // Just the first character is kept, and an empty text becomes kEmptyLiteral.
            return {DesignStringLiteral(value.Text.substr(0, 1), text::kEmptyLiteral), vkEmit};
        case TTypeKind::tkEnumeration:
            return {Enumeration(name, value, line), vkEmit};
        case TTypeKind::tkFloat:
            if (value.Kind == TDesignValueKind::vkFloat)
                return {FloatToServerText(value.Float), vkEmit};
            // A float property may be written without a fraction in the design; 12 is then passed
            // on as 12.
            if (value.Kind == TDesignValueKind::vkInteger)
                return {std::to_string(value.Integer), vkEmit};
            Refuse(text::kBadValue, name, line);
        case TTypeKind::tkString:
        case TTypeKind::tkLString:
        case TTypeKind::tkWString:
            return {String(name, value, line), vkEmit};
        case TTypeKind::tkSet:
            return {Set(name, value, line), vkEmit};
        case TTypeKind::tkClass:
            return ClassValue(cls, prop, value, line);
        case TTypeKind::tkMethod:
            return {Handler(prop, value, line), vkEmit};
        default:
            // Values only the class's own code writes: numbers and texts as they are, lists and
            // data, which have no value of their own on the server, not at all.
            switch (value.Kind) {
            case TDesignValueKind::vkInteger:
                return {std::to_string(value.Integer), vkEmit};
            case TDesignValueKind::vkFloat:
                return {FloatToServerText(value.Float), vkEmit};
            case TDesignValueKind::vkString:
                return {DesignStringLiteral(value.Text, {}), vkEmit};
            default:
                return {{}, vkSkip};
            }
        }
    }

    std::string Integer(const std::string& cls, const std::string& name, const TDesignValue& value,
                        int line) {
        if (value.Kind == TDesignValueKind::vkInteger)
            return std::to_string(value.Integer);
        if (value.Kind != TDesignValueKind::vkIdent)
            Refuse(text::kBadValue, name, line);
        // In ObjectScript the underscore is the concatenation operator and cannot be part of a
        // name, so underscores are dropped before the check: "my_Color" becomes the macro name
        // myColor. The error message shows the spelling from the design.
        std::string macro = value.Text;
        macro.erase(std::remove(macro.begin(), macro.end(), '_'), macro.end());
        if (!IsMemberName(macro))
            Refuse(text::kBadIdentifier, value.Text, line);
        // The number in the warning is the count of initialization lines at this moment. The line
        // using the macro is appended later by Emit, and creation lines may still be inserted
        // above it.
        if (FSettings.CreateEventMethods)
            Out.Warnings.push_back({Format(text::kConvertedToDefine,
                                           {std::string(text::kInitializationMethod),
                                            static_cast<std::int64_t>(Out.Initialization.size()), cls, name}),
                                    text::kInitializationMethod});
        return text::kMacroPrefix + macro;
    }

    std::string Enumeration(const std::string& name, const TDesignValue& value, int line) const {
        // A number is quoted like a name: 3 becomes "3".
        if (value.Kind == TDesignValueKind::vkInteger)
            return '"' + std::to_string(value.Integer) + '"';
        if (value.Kind != TDesignValueKind::vkIdent)
            Refuse(text::kBadValue, name, line);
        if (!TDesign::IsValidName(value.Text))
            Refuse(text::kBadIdentifier, value.Text, line);
        return '"' + DoubleQuotes(value.Text) + '"';
    }

    // Whatever scalar the design holds is turned into a text literal, so 12 becomes "12". The
    // empty fallback means an empty text leaves nothing between its commas; the names still match
    // by position.
    std::string String(const std::string& name, const TDesignValue& value, int line) const {
        switch (value.Kind) {
        case TDesignValueKind::vkString:
        case TDesignValueKind::vkIdent:
            return DesignStringLiteral(value.Text, {});
        case TDesignValueKind::vkInteger:
            return DesignStringLiteral(std::to_string(value.Integer), {});
        case TDesignValueKind::vkFloat:
            return DesignStringLiteral(FloatToServerText(value.Float), {});
        default:
            Refuse(text::kBadValue, name, line);
        }
    }

    std::string Set(const std::string& name, const TDesignValue& value, int line) const {
        if (value.Kind != TDesignValueKind::vkSet)
            Refuse(text::kBadValue, name, line);
        std::vector<std::string> elements;
        for (const std::string& e : value.Set) {
            // Elements may be names or plain digits. They are checked although QuotedList quotes
            // them anyway, so a malformed element is refused rather than sent as text.
            if (!TDesign::IsValidName(e) && !IsDigits(e))
                Refuse(text::kBadIdentifier, e, line);
            elements.push_back(e);
        }
        return QuotedList(elements);
    }

    std::string ColWidths(const std::string& name, const TDesignValue& value, int line) const {
        if (value.Kind != TDesignValueKind::vkList)
            Refuse(text::kBadValue, name, line);
        // Widths 64 and 80 give kListOpen, then 64,80 and the closing parenthesis, unquoted. An
        // item that is not an integer refuses the whole list.
        std::string out = text::kListOpen;
        for (std::size_t i = 0; i < value.List.size(); ++i) {
            if (value.List[i].Kind != TDesignValueKind::vkInteger)
                Refuse(text::kBadValue, name, line);
            if (i)
                out += ',';
            out += std::to_string(value.List[i].Integer);
        }
        return out + ')';
    }

    std::string StringList(const std::string& name, const TDesignValue& value, int line) const {
        if (value.Kind != TDesignValueKind::vkList)
            Refuse(text::kBadValue, name, line);
        // Without this an empty list would return an empty expression, since the loop below would
        // add nothing.
        if (value.List.empty())
            return text::kEmptyLiteral;
        std::string out;
        for (std::size_t i = 0; i < value.List.size(); ++i) {
            const TDesignValue& item = value.List[i];
            if (item.Kind != TDesignValueKind::vkString)
                Refuse(text::kBadValue, name, line);
            if (i)
                out += text::kStringListJoin;
            // Empty lines need the fallback literal: an empty piece would leave two joins next to
            // each other with no operand between them.
            out += DesignStringLiteral(item.Text, text::kEmptyLiteral);
        }
        return out;
    }

    // The plain creation line of the control gets the class; false when there is none to change.
    bool ControlClass(const std::string& cls, const TDesignValue& value, int line,
                      const std::string& objectName, const std::string& reference) {
        // The result tells Convert whether the property is dealt with. True drops it, also for an
        // empty value. False lets it go on to the ordinary steps, where it is set if the class
        // publishes a property of that name; this happens for the form itself and when no creation
        // line matches.
        if (value.Kind != TDesignValueKind::vkString)
            Refuse(text::kBadValue, "ControlClass", line);
        if (value.Text.empty())
            return true;
        if (!IsClassName(value.Text))
            Refuse(text::kBadClassName, value.Text, line);
        if (objectName == text::kFormProperty && cls == text::kRootClass)
            return false;
        // The search text is rebuilt from the same reference and wrapper class that Nested used.
        // Just this start of the line is replaced; the rest, with the creation arguments, is kept.
        // A change to the format of creation lines must keep kLineNewPrefix as their beginning.
        const std::string prefix = Format(text::kLineNewPrefix, {reference, ServerClassName(cls)});
        for (std::string& l : Out.Initialization)
            if (l.starts_with(prefix)) {
                l = Format(text::kLineNewPrefix, {reference, value.Text}) + l.substr(prefix.size());
                return true;
            }
        return false;
    }

    TConverted ClassValue(const std::string& cls, const TPropInfo& prop, const TDesignValue& value,
                          int line) {
        // A collection writes its own lines through Collection, so nothing remains for the owner's
        // set line and the result is a skip.
        if (IsCollectionType(prop.TypeKey)) {
            if (value.Kind != TDesignValueKind::vkCollection)
                Refuse(text::kBadValue, prop.Name, line);
            Collection(cls, prop.Name, value, line);
            return {{}, vkSkip};
        }
        if (!value.IsIdentLike())
            Refuse(text::kBadValue, prop.Name, line);
        // "nil" must be caught before the reference check, which could otherwise take it for an
        // object's name. The property is then not set at all.
        if (SameText(value.Text, "nil"))
            return {{}, vkSkip};
        if (!IsReferenceName(value.Text))
            Refuse(text::kBadMemberName, value.Text, line);
        // Must agree with the reference built in Nested, or the value would address a static
        // control by its plain name.
        const bool isStatic = StaticControls.count(value.Text) != 0;
        return {text::kReferencePrefix +
                    (isStatic ? Format(text::kStaticReference, {value.Text}) : value.Text),
                vkEmit};
    }

    bool IsCollectionType(const std::string& typeKey) const {
        // Looks at the parent of the class and then at the parent of that parent. A type derived
        // from TOwnedCollection, itself derived from TCollection, is found in the second round;
        // one more level of inheritance is not recognized.
        const TComponentClassInfo* c = FMeta.FindClass(typeKey);
        for (int up = 0; c && up < 2; ++up) {
            if (c->Parent == "TCollection")
                return true;
            c = c->Parent.empty() ? nullptr : FMeta.FindClass(c->Parent);
        }
        return false;
    }

    void Collection(const std::string& cls, const std::string& property, const TDesignValue& value,
                    int line) {
        if (value.Items.empty())
            return;
        const TComponentClassInfo* instance = FRegistry.CreateDefaultInstance(cls);
        // The item class comes from the metadata of the owning class. If the owner has no default
        // instance or the item class is unknown, the collection is passed over without an error.
        const std::string itemClass = instance ? FMeta.CollectionItemClass(cls, property) : std::string();
        if (itemClass.empty())
            return;
        const std::string owner = CurrentReference;
        TCollected item;
        for (const TDesignCollectionItem& it : value.Items) {
            // Flushes the previous item before the next is added, because kItemReference stands
            // for the item added last. Two items give: add, set the first, add, set the second;
            // the first flush is empty and the last comes after the loop.
            Emit(text::kItemReference, item);
            Append(Format(text::kLineAddItem, {owner, property}));
            for (const TDesignProperty& p : it.Properties) {
                // A property without a line of its own reports errors at the line of the
                // collection.
                const int at = p.Line ? p.Line : line;
                const TConverted v = Convert(itemClass, p.Name, p.Value, at, {}, {});
                // Comments, skipped values and binary data inside an item are dropped here;
                // reference flags are not set for items either.
                if (v.Kind == vkEmit)
                    item.Add(p.Name, v.Text, 0);
            }
        }
        Emit(text::kItemReference, item);
        CurrentReference = owner;
    }

    std::string Handler(const TPropInfo& prop, const TDesignValue& value, int line) {
        if (!value.IsIdentLike())
            Refuse(text::kBadValue, prop.Name, line);
        if (!IsMemberName(value.Text))
            Refuse(text::kBadMemberName, value.Text, line);
        // One entry is recorded for each event, so a method that serves two events appears twice,
        // each time with that event's own type.
        Out.Handlers.push_back({value.Text, FMeta.FindType(prop.TypeKey)});
        return Format(text::kHandlerValue, {value.Text});
    }

    // ---- binary data and named streams --------------------------------------------------------
    void Binary(const TDesignProperty& p, const std::string& cls, const std::string& name,
                TCollected& collected) {
        // A value naming a picture is a design of the older format, which the upgrade converts;
        // what it names is not here to send.
        if (p.Value.Kind != TDesignValueKind::vkBinary || p.Value.Text.empty())
            return;
        // Not empty at this point, so reading the length byte at bytes[0] below is within range.
        const std::string& bytes = p.Value.Text;
        const bool picture = SameText(p.Name, text::kPictureData) || SameText(p.Name, text::kGlyphData) ||
                             SameText(p.Name, text::kGlyphMaskData);
        const bool report = SameText(p.Name, text::kReportFormProperty);
        // Other binary properties, such as further names ending in ".Data", produce neither a
        // stream nor a set value.
        if (!picture && !report && !SameText(p.Name, text::kBitmapProperty) &&
            !SameText(p.Name, text::kIconData))
            return;

        const std::string streamName = report
                                           ? Format(text::kStreamName, {cls, text::kReportStreamClass, name})
                                           : Format(text::kStreamName, {cls, name, p.Name});
        std::string content;
        if (picture) {
            std::size_t at = 0;
            std::string graphicClass = text::kBitmapClass;
            if (SameText(p.Name, text::kPictureData)) {
                // Picture data opens with a length byte and the graphic's class name. For
                // "TBitmap" the byte is 7, the name takes bytes 1 to 7, and the size field starts
                // at 8. Glyph data has no such header, so it starts at 0 with kBitmapClass.
                const std::size_t length = static_cast<unsigned char>(bytes[0]);
                if (bytes.size() < 1 + length)
                    Refuse(text::kBadPictureData, p.Name, p.Line);
                graphicClass = bytes.substr(1, length);
                at = 1 + length;
            }
            if (!FRegistry.IsRegistered(graphicClass))
                throw ETarvelUserError(Format(text::kClassNotRegistered, {graphicClass}));
            if (bytes.size() < at + 4)
                Refuse(text::kBadPictureData, p.Name, p.Line);
            std::uint32_t size = 0;
            // The size is four bytes, lowest first, so the loop runs from the last byte down: 10
            // 02 00 00 in hex gives 0x210, which is 528. Reading byte by byte through unsigned
            // char avoids sign extension and does not depend on the machine's byte order.
            for (int i = 3; i >= 0; --i)
                size = (size << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
            at += 4;
            // Read as signed, so zero and anything from 0x80000000 up count as no picture: no
            // stream is made and the property is not set.
            if (static_cast<std::int32_t>(size) < 1)
                return;
            // The check for at + 4 bytes above keeps this subtraction from wrapping below zero.
            // Bytes beyond the stated size are ignored.
            if (bytes.size() - at < size)
                Refuse(text::kBadPictureData, p.Name, p.Line);
            const std::string_view data = std::string_view(bytes).substr(at, size);
            try {
                SaveGraphicAsBitmap(graphicClass, data, content);
            } catch (const ETarvelUserError& e) {
                // Rethrown as a design error so that the message carries the line of the property.
                throw EDesignTextError(e.what(), p.Line);
            }
        } else {
            content = bytes;
            // Inserted at the front, so resources are removed in the reverse of the order in which
            // they were met. Converted pictures add no removal line.
            Out.DestroyLines.insert(Out.DestroyLines.begin(),
                                    Format(text::kLineRemoveResource, {streamName}));
        }
        const auto [start, end] = HexPositions(p.Line);
        Out.Streams.push_back({streamName, std::move(content), start, end});
        // The control receives the stream under the changed name, so Picture.Data is set as
        // StreamData on the line for the prefix Picture.
        collected.Add(StreamPropertyName(p.Name), Format(text::kResourceValue, {streamName}), 0);
    }

    // Where the hex digits of the binary value on the line begin and where its "}" stands.
    std::pair<std::int32_t, std::int32_t> HexPositions(int propertyLine) const {
        // Property lines count from 1 and FLines from 0; a line of 0 or less is treated as the
        // first.
        std::size_t line = static_cast<std::size_t>(std::max(propertyLine, 1) - 1);
        std::size_t col = line < FLines.size() ? FLines[line].find('{') : std::string::npos;
        std::optional<std::int64_t> start;
        // Steps past the brace. If none was found, col is npos, and adding 1 wraps it to 0, so the
        // scan starts at the beginning of the line.
        ++col;
        for (; line < FLines.size(); ++line, col = 0) {
            const std::string& l = FLines[line];
            for (; col < l.size(); ++col) {
                if (l[col] == '}') {
                    const std::int64_t end = FPositions.Position(line, col);
                    // With no hex digit before the brace, both positions are that of the brace,
                    // which describes an empty range.
                    return {static_cast<std::int32_t>(start.value_or(end)), static_cast<std::int32_t>(end)};
                }
                if (!start && std::isxdigit(static_cast<unsigned char>(l[col])))
                    start = FPositions.Position(line, col);
            }
        }
        // No closing brace was found up to the end of the design; a real position is at least 3,
        // so 0 cannot be confused with one.
        return {0, 0};
    }

    const TDesign& FDesign;
    const std::vector<std::string>& FLines;
    TStoredPositions FPositions;
    const TCacheClass& FClass;
    const TGeneratorSettings& FSettings;
    const TComponentMetadata& FMeta;
    const TStreamRegistry& FRegistry;

public:
    TGeneratedForm Out;
    // Every object's name and "Form"; the objects marked static. Only asked whether they hold a name.
    TNameSet ControlNames;
    TNameSet StaticControls;
    // Index in Out.Initialization where the next creation line goes. It must advance with each
    // line inserted there, or controls would appear in reverse order.
    int InsertPosition = 0;
    // Distance from InsertPosition to the place for the next menu attach line. Creation lines push
    // both places down equally, so it changes only when such a line is added.
    int AfterCreateCount = 0;
    // Runs through the whole form and is not reset for each notebook, so generated page names do
    // not repeat a number.
    int NotebookPageCount = 0;
    // The reference that appended lines address right now. Body sets it before each property
    // because the conversion helpers read it from here instead of taking it as a parameter.
    std::string CurrentReference;
};

} // namespace

TGeneratedForm WalkDesign(const TDesign& design, const std::vector<std::string>& designLines,
                          const TCacheClass& cls, const TGeneratorSettings& settings) {
    return TWalk(design, designLines, cls, settings).Run();
}

std::string DesignStringLiteral(const std::string& text, const std::string& fallback) {
    // The caller chooses what an empty text turns into: nothing, where a list may leave the place
    // empty, or kEmptyLiteral, where an expression needs an operand.
    if (text.empty())
        return fallback;
    // Quotes are doubled before the line breaks are replaced, so quotes within the replacement
    // texts stay as they are. A text of say "hi" becomes "say ""hi""".
    std::string out = '"' + DoubleQuotes(text) + '"';
    // The pair has to go first; otherwise its CR and LF would be replaced separately. For the same
    // reason the replacement texts must not contain raw CR or LF, which the next steps would pick
    // up.
    out = ReplaceAll(out, "\r\n", text::kLiteralCrLf);
    out = ReplaceAll(out, "\r", text::kLiteralCr);
    return ReplaceAll(out, "\n", text::kLiteralLf);
}

} // namespace fenrik
