#pragma once
// The rules of the class editor's pages that need no widget: which class names the class page
// accepts, the class hierarchy below a class, the type list of the type combos, the method
// prototype line, the property parameters' rows and how they go back into the property, the
// override dialog's value codec, and the name=value lines of member parameters.

#include "classmodel/ClassMembers.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

class TCacheClass;
class TClassList;

// The last piece of the name (the whole name without a dot) is 1 to 127 characters, a letter or
// "%" first, then letters and digits. The package is not tested here; the class model's own
// check still guards every request.
bool IsValidClassName(std::string_view name);

// One level of the class hierarchy tree.
struct THierarchyNode {
    std::string Caption;
    std::vector<THierarchyNode> Children;
};

// The class and, below it, the loaded classes that derive from it, recursively; a class already on
// the path from the root is not added again.
THierarchyNode BuildHierarchy(const TClassList& classes, const std::string& className, double versionNumber);

// The type combos' lines: the loaded datatype classes, the delimiter line, every loaded class,
// each part sorted without regard to case. The server's datatype classes join both parts, each
// name once: the box completes only below the delimiter.
std::vector<std::string> BuildTypeList(const TClassList& classes,
                                       const std::vector<std::string>& serverDatatypes,
                                       const std::string& delimiter);

// "ReturnType Class.Name(FormalSpec)", the return type and its blank left out when blank; the
// class name normalised for the version.
std::string MethodPrototype(const TCacheMethod& method, int majorVersion);

// The override dialog's editor kinds.
enum class TOverrideEditor {
    String = 0,
    Text = 1,
    Boolean = 2,
    Integer = 3,
    Number = 4,
    Cos = 5,
    Sql = 6,
    Enum
};

// The editor kind of a parameter's Type: below version 4.2 always a string.
int ParamTypeIndex(const TCacheParameter& parameter, double versionNumber);
// The editor the dialog builds: "ENUM" flags win over the type index.
TOverrideEditor OverrideEditorKind(int typeIndex, std::string_view flags);

// What the editor shows for a stored value, and what it gives back. Numbers keep decimals and a
// boolean shows "true" for "1" and "true".
struct TOverrideEditorValue {
    std::string Text;               // the edit's or editor's text, the spin text, the combo's text
    int ItemIndex = -1;             // the combo's selected item
    std::vector<std::string> Items; // the combo's items
};
TOverrideEditorValue OverrideShowValue(TOverrideEditor kind, std::string_view constraint,
                                       std::string_view value);
std::string OverrideValueText(TOverrideEditor kind, const TOverrideEditorValue& shown);

// The standard property parameters every property offers.
std::vector<std::unique_ptr<TCacheParameter>> InitPropertyParameters();

// One row of the property parameters list: image 0 the default, 1 overridden by the property.
struct TParamRow {
    std::string Caption;
    std::string Value;
    int Image = 0;
    const TCacheParameter* Record = nullptr;
};
// The type class's own parameters, then the standard ones, with the property's overrides shown,
// sorted by caption. A type class of none gives no rows.
std::vector<TParamRow> PropertyParameterRows(const TCacheProperty& property, const TCacheClass* typeClass,
                                             const std::vector<std::unique_ptr<TCacheParameter>>& standard);
// The rows decide for their own names: image 1 written, image 0 removed. Lines of names without a
// row stay as they are.
void ApplyParameterRows(TStringList& parameters, const std::vector<TParamRow>& rows);

// Lines of "name=value".
bool HasNameValue(const TStringList& lines, std::string_view name);
std::string NameValue(const TStringList& lines, std::string_view name);
// Sets the value of the first line of the name, appending a line when there is none; an empty value
// removes the line.
void SetNameValue(TStringList& lines, std::string_view name, std::string_view value);

// The two lists of a picker: the names offered and the names chosen, in order.
struct TPickerLists {
    std::vector<std::string> Available, Chosen;
};
// The edit's comma text chosen; offered: the class's own methods, every class of the list, or the
// packages of the list's classes (once each), without what is chosen.
TPickerLists MethodPickerLists(std::string_view text, const TCacheClass& cls);
TPickerLists ClassPickerLists(std::string_view text, const std::vector<std::string>& classNames);
TPickerLists PackagePickerLists(std::string_view text, const std::vector<std::string>& classNames);
// Which of the server's class names the Super text names (exact comparison).
std::vector<bool> SuperClassChecks(const std::vector<std::string>& names, std::string_view super);

} // namespace fenrik
