#pragma once
// The form wizard's arithmetic and code, apart from its pages: the fields the user chose
// (TPropData), their display widths, the width of the form, the form buttons' places, control
// names with their fallbacks, and the lines of LoadObjectData and SaveObjectData per control kind.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fenrik {

inline constexpr int kDefaultDisplayWidth = 121;

// The class query a lookup combo box lists.
struct TWizardQuery {
    std::string QueryClass;
    std::string QueryName;
    std::string IdField;
    std::string LookupField;
    bool operator==(const TWizardQuery&) const = default;
};

// One field of the new form (a property, or a path of properties through references).
struct TPropData {
    std::string Path;
    bool Collection = false;
    std::string DisplayName;
    int DisplayWidth = kDefaultDisplayWidth;
    bool Reference = false;
    std::string ReferenceClass;
    std::string ReferenceField;
    bool Lookup = false;
    TWizardQuery Query;
    std::vector<TPropData> SubFields; // of a collection
};

// The display width typed; anything but a number gives the default.
int DisplayWidthOf(const std::string& text);
// The client width for the widest field: below 280 the form is 300 wide, else 10 wider.
int WizardClientWidth(int widestField);

struct TWizardRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TWizardRect&) const = default;
};
// The form buttons (75 by 25): at the bottom, right-aligned to the client width less 5 and 79
// apart, below top; or on the right, stacked 29 apart from top at the client width. The captions
// come comma-separated.
std::vector<std::string> ButtonCaptions(const std::string& commaText);
std::vector<TWizardRect> FormButtonPlaces(int count, int clientWidth, int top, bool onTheRight);

// Control names: prefix + property name while the class library accepts it, else the kind's
// fallback format ("Edit%d") with the kind's next number, counting from 1.
class TWizardNames {
public:
    explicit TWizardNames(std::function<bool(const std::string&)> accepted)
        : accepted_(std::move(accepted)) {}
    std::string Name(const std::string& prefix, const std::string& property, const std::string& fallback);

private:
    std::function<bool(const std::string&)> accepted_;
    std::map<std::string, int> counters_;
};

enum class TWizardControlKind { Edit, ComboBox, ListBox, ButtonGrid, ListView };

// The two methods' lines; each field adds its own, and End closes both with " q".
struct TWizardCode {
    std::vector<std::string> Load;
    std::vector<std::string> Save;

    // Raises ETarvelUserError for a path, control or reference that is no name.
    void AddField(TWizardControlKind kind, const TPropData& field, const std::string& control,
                  const std::string& gridDelimiter = ",");
    void End();
};

} // namespace fenrik
