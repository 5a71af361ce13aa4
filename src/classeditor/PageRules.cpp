// The page rules without widgets: class names, the hierarchy, the type list, the prototype, the
// property parameters and the override dialog's values.

#include "classeditor/PageRules.h"

#include "classeditor/ClassList.h"
#include "classeditor/PageStrings.h"
#include "classmodel/CacheClass.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "serverlink/ObjectHolder.h"
#include "serverlink/Piece.h"
#include "serverlink/ServerText.h"

#include <algorithm>
#include <charconv>

namespace fenrik {

namespace {

// The ranges are plain ASCII and ignore the locale, so an accented letter or a byte of a multibyte
// character is no letter here.
bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Names that differ only in case count as equal in this order, so the stable sorts below keep them
// in the order they were added.
bool LessNoCase(const std::string& a, const std::string& b) {
    return Lower(a) < Lower(b);
}

std::vector<std::string> Pieces(std::string_view text, char delimiter) {
    const TCachePiece pieces(text, delimiter);
    std::vector<std::string> out;
    for (int i = 0; i < pieces.Count(); ++i)
        out.push_back(pieces.GetPiece(i));
    return out;
}

// The name a class was last read under; a class never read yet answers with its name.
const std::string& ServerName(const TCacheClass& cls) {
    return cls.OldName.empty() ? cls.Name : cls.OldName;
}

// Fills node.Children with the classes that name node.Caption in their Super list, then descends
// into each child. The path holds the captions from the root to the node and must be the same on
// return as on entry. A class with two loaded superclasses appears below both of them.
void BuildNodeHierarchy(const TClassList& classes, THierarchyNode& node, std::vector<std::string>& path,
                        double versionNumber) {
    const int major = classes.ServerMajorVersion();
    for (const auto& cls : classes.ClassList) {
        const std::string child = NormalizeClassName(cls->Name, major);
        // Each Super entry is resolved from the deriving class's point of view and normalised like
        // the captions. Without both steps a short entry would not match the caption of the class
        // it means.
        for (const std::string& entry : Pieces(cls->Super, ',')) {
            const std::string resolved =
                NormalizeClassName(classes.ResolveClassName(ServerName(*cls), entry, versionNumber), major);
            if (resolved != node.Caption)
                continue;
            const bool present = std::any_of(node.Children.begin(), node.Children.end(),
                                             [&](const THierarchyNode& n) { return n.Caption == child; });
            // Two tests with different jobs: the first stops a class that names the same
            // superclass twice from being listed twice, the second ends cycles. If A derives from
            // B and B from A, the tree of A is A, then B; below B, A is already on the path, so
            // the recursion stops.
            const bool onPath = std::find(path.begin(), path.end(), child) != path.end();
            if (!present && !onPath)
                node.Children.push_back({child, {}});
        }
    }
    // Descending starts only when the list of children is complete. The recursion adds to the
    // child's own list, so the references into node.Children stay valid.
    for (THierarchyNode& child : node.Children) {
        path.push_back(child.Caption);
        BuildNodeHierarchy(classes, child, path, versionNumber);
        path.pop_back();
    }
}

std::optional<double> DecimalOf(std::string_view text) {
    return ServerTextToFloat(Trim(text));
}

} // namespace

bool IsValidClassName(std::string_view name) {
    // Only the text after the last dot counts: "App.%Item1" is tested as "%Item1", while "App."
    // leaves an empty piece and is refused by the next test.
    const std::size_t dot = name.rfind('.');
    const std::string_view last = dot == std::string_view::npos ? name : name.substr(dot + 1);
    if (last.empty() || last.size() >= 128)
        return false;
    if (!IsAsciiLetter(last[0]) && last[0] != '%')
        return false;
    // The first character has passed its own test, so "%" is refused from the second position on,
    // as are underscores and blanks.
    return std::all_of(last.begin() + 1, last.end(),
                       [](char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9'); });
}

THierarchyNode BuildHierarchy(const TClassList& classes, const std::string& className, double versionNumber) {
    THierarchyNode root{NormalizeClassName(className, classes.ServerMajorVersion()), {}};
    // The path starts with the root itself; otherwise a cycle of superclasses could bring the root
    // back as its own descendant.
    std::vector<std::string> path{root.Caption};
    BuildNodeHierarchy(classes, root, path, versionNumber);
    return root;
}

// Collects the datatype names and all names separately, adds the server's names to both, sorts
// each list and then joins them around the delimiter.
std::vector<std::string> BuildTypeList(const TClassList& classes,
                                       const std::vector<std::string>& serverDatatypes,
                                       const std::string& delimiter) {
    std::vector<std::string> datatypes, all;
    for (const auto& cls : classes.ClassList) {
        if (cls->Datatype)
            datatypes.push_back(cls->Name);
        all.push_back(cls->Name);
    }
    // The search for a known name is exact, unlike the sort, so a server name that differs from a
    // loaded one only in case is added as a line of its own.
    for (const std::string& name : serverDatatypes) {
        if (std::find(datatypes.begin(), datatypes.end(), name) == datatypes.end())
            datatypes.push_back(name);
        if (std::find(all.begin(), all.end(), name) == all.end())
            all.push_back(name);
    }
    std::stable_sort(datatypes.begin(), datatypes.end(), LessNoCase);
    std::stable_sort(all.begin(), all.end(), LessNoCase);
    // The delimiter goes in after the sort. Added earlier, it would be sorted in among the
    // datatype names and no longer divide the two parts.
    datatypes.push_back(delimiter);
    datatypes.insert(datatypes.end(), all.begin(), all.end());
    return datatypes;
}

std::string MethodPrototype(const TCacheMethod& method, int majorVersion) {
    // The return type as the method names it: a short "%Integer" stays short.
    std::string line;
    if (!Trim(method.ReturnType).empty())
        line = std::string(Trim(method.ReturnType)) + " ";
    // FormalSpec is inserted as stored, without trimming. Return type "%Integer", name "Add" and
    // FormalSpec "a,b" give "%Integer ", the normalised class name, then ".Add(a,b)".
    return line + NormalizeClassName(method.ClassName, majorVersion) + "." + method.Name + "(" +
           method.FormalSpec + ")";
}

// The result is the numeric value of a TOverrideEditor, ready for OverrideEditorKind, so the table
// and the enum have to change together. Types are compared exactly; one that is not in the table,
// such as "CLASSNAME", gives 0, the string editor.
int ParamTypeIndex(const TCacheParameter& parameter, double versionNumber) {
    if (versionNumber < 4.2)
        return 0;
    static const struct {
        const char* type;
        int index;
    } kTypes[] = {{"TEXT", 1},    {"BOOLEAN", 2}, {"INTEGER", 3}, {"NUMBER", 4},
                  {"COSCODE", 5}, {"CODE", 5},    {"SQL", 6}};
    for (const auto& t : kTypes)
        if (parameter.Type == t.type)
            return t.index;
    return 0;
}

TOverrideEditor OverrideEditorKind(int typeIndex, std::string_view flags) {
    // The whole flags text must equal "ENUM"; a longer text that merely contains the word falls
    // through to the type index.
    if (flags == text::kEnumFlag)
        return TOverrideEditor::Enum;
    // Keeps the cast below within the enum's numbered kinds. Enum itself has the value 7, so an
    // index can't select it, only the flags can.
    if (typeIndex < 0 || typeIndex > 6)
        return TOverrideEditor::String;
    return static_cast<TOverrideEditor>(typeIndex);
}

// Turns a stored value into what the editor displays; OverrideValueText is the way back. ItemIndex
// and Items are filled for the two combo kinds, Enum and Boolean, while the other kinds use Text
// alone.
TOverrideEditorValue OverrideShowValue(TOverrideEditor kind, std::string_view constraint,
                                       std::string_view value) {
    TOverrideEditorValue shown;
    switch (kind) {
    case TOverrideEditor::Enum:
        // A blank item stands ahead of the constraint's pieces and shifts them by one. With
        // "INOUT,IN,OUT" the items are "", "INOUT", "IN", "OUT", so the value "IN" gets index 2.
        shown.Items.emplace_back();
        for (std::string& item : Pieces(constraint, ','))
            shown.Items.push_back(std::move(item));
        for (std::size_t i = 0; i < shown.Items.size(); ++i)
            if (shown.Items[i] == value) {
                shown.ItemIndex = static_cast<int>(i);
                break;
            }
        // A value that matches no item leaves ItemIndex at -1 and the text blank.
        shown.Text = shown.ItemIndex >= 0 ? std::string(value) : std::string();
        break;
    case TOverrideEditor::Boolean: {
        shown.Items = {text::kTrueText, text::kFalseText};
        // Whatever is neither "1" nor "true" in any case shows as false, an empty value included.
        const bool on = value == "1" || SameText(value, text::kTrueText);
        shown.ItemIndex = on ? 0 : 1;
        shown.Text = shown.Items[static_cast<std::size_t>(shown.ItemIndex)];
        break;
    }
    case TOverrideEditor::Integer:
        // Text that doesn't parse as an integer shows as 0, and a valid one is rewritten from the
        // parsed number.
        shown.Text = std::to_string(ServerTextToIntDef(Trim(value), 0));
        break;
    case TOverrideEditor::Number:
        // A number keeps its decimals; text that is none shows 0.
        shown.Text = DecimalOf(value) ? std::string(Trim(value)) : std::string("0");
        break;
    default:
        shown.Text = std::string(value);
        break;
    }
    return shown;
}

// Works from shown.Text alone and doesn't look at ItemIndex, so a caller that changes the selected
// item must bring Text up to date first.
std::string OverrideValueText(TOverrideEditor kind, const TOverrideEditorValue& shown) {
    switch (kind) {
    case TOverrideEditor::Boolean:
        // The comparison is exact and expects the item text that OverrideShowValue put in the
        // list. The stored form is "1" or "0", not the words.
        return shown.Text == text::kTrueText ? "1" : "0";
    case TOverrideEditor::Integer:
        return std::to_string(ServerTextToIntDef(Trim(shown.Text), 0));
    case TOverrideEditor::Number:
        // The decimal is parsed only to test it; the trimmed text itself is returned, so "1.50"
        // keeps its last zero.
        return DecimalOf(shown.Text) ? std::string(Trim(shown.Text)) : std::string("0");
    default:
        return shown.Text;
    }
}

// Builds fresh records that the caller owns. PropertyParameterRows puts plain pointers to them
// into its rows, so the list has to outlive these rows. Type is not set here; the value lists are
// offered through the ENUM flag and the constraint.
std::vector<std::unique_ptr<TCacheParameter>> InitPropertyParameters() {
    static const struct {
        const char* name;
        const char* flags;
        const char* constraint;
        const char* defaultValue;
    } kStandard[] = {
        {text::kParamCaption, "", "", ""},
        {text::kParamPopSpec, "", "", ""},
        {text::kParamXmlChoiceList, "", "", ""},
        {text::kParamXmlIO, text::kEnumFlag, text::kXmlIOValues, ""},
        {text::kParamXmlItemName, "", "", ""},
        {text::kParamXmlKeyName, "", "", ""},
        {text::kParamXmlName, "", "", ""},
        {text::kParamXmlProjection, text::kEnumFlag, text::kXmlProjectionValues, ""},
        {text::kParamXmlReference, text::kEnumFlag, text::kXmlReferenceValues, ""},
        {text::kParamXmlTypeConstraint, text::kEnumFlag, text::kXmlTypeConstraintValues, ""},
        {text::kParamXsdType, "", "", text::kXsdTypeDefault},
        {text::kParamExternalSqlName, "", "", ""},
        {text::kParamJavaType, "", "", ""},
    };
    std::vector<std::unique_ptr<TCacheParameter>> list;
    for (const auto& s : kStandard) {
        auto p = std::make_unique<TCacheParameter>();
        p->Name = s.name;
        p->Flags = s.flags;
        p->Constraint = s.constraint;
        p->Default = s.defaultValue;
        list.push_back(std::move(p));
    }
    return list;
}

std::vector<TParamRow> PropertyParameterRows(const TCacheProperty& property, const TCacheClass* typeClass,
                                             const std::vector<std::unique_ptr<TCacheParameter>>& standard) {
    std::vector<TParamRow> rows;
    if (!typeClass)
        return rows;
    // Record points into the type class's own Parameters, so the rows must not be used after that
    // class is destroyed or its parameter list changes.
    for (const TCacheParameter& p : typeClass->Parameters)
        rows.push_back({p.Name, p.Default, 0, &p});
    for (const auto& p : standard)
        rows.push_back({p->Name, p->Default, 0, p.get()});
    // The override is looked up by presence and not by its value, so a line "XMLNAME=" with
    // nothing after the sign still marks the row as overridden.
    for (TParamRow& row : rows)
        if (HasNameValue(property.Parameters, row.Caption)) {
            row.Value = NameValue(property.Parameters, row.Caption);
            row.Image = 1;
        }
    // Sorting comes last, over both sources together. Rows with equal captions keep their order,
    // the type class's parameter ahead of the standard one.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TParamRow& a, const TParamRow& b) { return LessNoCase(a.Caption, b.Caption); });
    return rows;
}

// Rebuilds the lines in a new list, keeping their order. From "A=1", "X=9", "A=2" and overridden
// rows A with 5 and B with 7 come "A=5", "X=9", "B=7": A is written at its first line, X has no
// row and stays, B is appended.
void ApplyParameterRows(TStringList& parameters, const std::vector<TParamRow>& rows) {
    auto rowOf = [&](std::string_view name) -> const TParamRow* {
        for (const TParamRow& row : rows)
            if (row.Caption == name)
                return &row;
        return nullptr;
    };
    TStringList kept;
    // Remembers rows by address, which works because the rows are not changed during the call. It
    // keeps a repeated line from being written twice and tells the last loop which rows had no
    // line yet.
    std::vector<const TParamRow*> written;
    for (const std::string& line : parameters) {
        // A line without "=" counts as a name as a whole, as find then gives npos and substr takes
        // the entire line.
        const std::string name = line.substr(0, line.find('='));
        const TParamRow* row = rowOf(name);
        if (!row) {
            kept.push_back(line);
        } else if (row->Image == 1 && std::find(written.begin(), written.end(), row) == written.end()) {
            kept.push_back(row->Caption + "=" + row->Value);
            written.push_back(row);
        }
    }
    for (const TParamRow& row : rows)
        if (row.Image == 1 && std::find(written.begin(), written.end(), &row) == written.end())
            kept.push_back(row.Caption + "=" + row.Value);
    parameters = std::move(kept);
}

namespace {

// Finds the first line whose text before "=" equals the name, with case respected, or gives -1.
// The three functions below share it and so agree on which line belongs to a name.
std::ptrdiff_t IndexOfName(const TStringList& lines, std::string_view name) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::size_t eq = line.find('=');
        if (std::string_view(line).substr(0, eq) == name)
            return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

} // namespace

bool HasNameValue(const TStringList& lines, std::string_view name) {
    return IndexOfName(lines, name) >= 0;
}

std::string NameValue(const TStringList& lines, std::string_view name) {
    const std::ptrdiff_t i = IndexOfName(lines, name);
    // A missing name and an empty value both give an empty text; HasNameValue tells them apart.
    if (i < 0)
        return {};
    const std::string& line = lines[static_cast<std::size_t>(i)];
    const std::size_t eq = line.find('=');
    // Only the first "=" divides the line, so "A=b=c" gives "b=c" for A.
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

void SetNameValue(TStringList& lines, std::string_view name, std::string_view value) {
    const std::ptrdiff_t i = IndexOfName(lines, name);
    if (i < 0) {
        lines.push_back(std::string(name) + "=" + std::string(value));
    } else if (value.empty()) {
        lines.erase(lines.begin() + i);
    } else {
        // The line is replaced in place, so the order of the parameters stays. Later lines of the
        // same name are not touched.
        lines[static_cast<std::size_t>(i)] = std::string(name) + "=" + std::string(value);
    }
}

namespace {

std::vector<std::string> Chosen(std::string_view text, bool trim) {
    std::vector<std::string> chosen = SplitCommaText(text);
    if (trim)
        for (std::string& entry : chosen)
            entry = std::string(Trim(entry));
    return chosen;
}

// Adds a name once, and only if it isn't chosen. Chosen must therefore be filled before the first
// call, as the picker functions below do when they create their lists.
void Offer(TPickerLists& lists, const std::string& name) {
    if (std::find(lists.Chosen.begin(), lists.Chosen.end(), name) == lists.Chosen.end() &&
        std::find(lists.Available.begin(), lists.Available.end(), name) == lists.Available.end())
        lists.Available.push_back(name);
}

} // namespace

TPickerLists MethodPickerLists(std::string_view text, const TCacheClass& cls) {
    // Method entries are taken as split, whereas the class and package pickers trim each one;
    // Offer compares exactly, so a blank left on an entry makes it a different name.
    TPickerLists lists{{}, Chosen(text, false)};
    for (const TCacheMethod& m : cls.Methods)
        Offer(lists, m.Name);
    return lists;
}

TPickerLists ClassPickerLists(std::string_view text, const std::vector<std::string>& classNames) {
    TPickerLists lists{{}, Chosen(text, true)};
    for (const std::string& name : classNames)
        Offer(lists, name);
    return lists;
}

TPickerLists PackagePickerLists(std::string_view text, const std::vector<std::string>& classNames) {
    TPickerLists lists{{}, Chosen(text, true)};
    for (const std::string& name : classNames) {
        const std::string package = TClassList::ClassPackageName(name);
        // A class for which no package is found offers nothing, and Offer reduces the classes of
        // one package to a single entry.
        if (!package.empty())
            Offer(lists, package);
    }
    return lists;
}

// The result runs parallel to names, one flag for each name at the same index. A Super entry that
// isn't among the names leaves no trace in it.
std::vector<bool> SuperClassChecks(const std::vector<std::string>& names, std::string_view super) {
    const std::vector<std::string> entries = Pieces(super, ',');
    std::vector<bool> checks;
    for (const std::string& name : names)
        checks.push_back(std::find(entries.begin(), entries.end(), name) != entries.end());
    return checks;
}

} // namespace fenrik
