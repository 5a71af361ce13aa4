#pragma once
// The form wizard apart from its pages: the classes it offers, the property tree of the chosen
// class with its check states, the checks of each page, the settings kept between runs, the form
// it builds (a design laid out field by field, with the LoadObjectData and SaveObjectData lines),
// the lookup options of a combo box, and the steps that turn the finished wizard into a new form
// class.

#include "designer/FormWizardCode.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fenrik {

class TCacheClass;
class TClassEditorHost;
class TClassExplorer;
class TDesign;
class TMConnect;
class TVRegistry;

// What the wizard reads of the server.
class TWizardSource {
public:
    virtual ~TWizardSource() = default;
    // The rows of the class dictionary's "ClassInfo" query, every column as text.
    virtual std::vector<std::vector<std::string>> ClassInfoRows() = 0;
    // The class's model with its own members, read on demand; none when the server has no such class.
    virtual TCacheClass* ClassModel(const std::string& name) = 0;
    // The subclasses of the class, normalised, the class itself included.
    virtual std::vector<std::string> Subclasses(const std::string& className) = 0;
};

// The wizard's source on a live connection: class models are read once per wizard and kept.
class TServerWizardSource : public TWizardSource {
public:
    TServerWizardSource(TMConnect& connection, int majorVersion);
    ~TServerWizardSource() override;
    std::vector<std::vector<std::string>> ClassInfoRows() override;
    TCacheClass* ClassModel(const std::string& name) override;
    std::vector<std::string> Subclasses(const std::string& className) override;

private:
    TMConnect& cc_;
    int major_;
    std::map<std::string, std::unique_ptr<TCacheClass>> models_;
};

// The settings of the options page, under the "FormWizard" key.
struct TWizardSettings {
    bool BooleanFields = true;
    int LabelPlacement = 0;  // 1: labels above their controls
    int FieldsPlacement = 1; // 1: each field on a new row
    int LabelColor = 0;
    int ListControl = 1; // 0 button grid, 1 list view
    std::string LBCaptions = "Add,Edit,Delete";
    int LBVPosition = 0; // list buttons 0 below, 1 above the list
    int LBHPosition = 1; // list buttons 0 at the left, 1 at the right edge
    std::string MBCaptions = "OK,Cancel";
    int MBPosition = 0; // form buttons 0 at the bottom, 1 on the right

    static TWizardSettings Read(const TVRegistry& settings);
    void Write(TVRegistry& settings) const;
};

// Check states as the tree's state images number them.
enum : int { csUnchecked = 1, csChecked = 2, csPartlyChecked = 3 };

// One node of the property tree.
struct TWizardNode {
    std::string Name; // the property's name ("Properties" for the root)
    std::string Caption;
    std::string Path;
    std::string Type;
    std::uint8_t Collection = 4; // ckNone
    std::string DisplayName;
    int State = csUnchecked;
    // The "Temporary Empty Property" child that expanding replaces by the type's properties.
    bool Placeholder = false;
    TWizardNode* Parent = nullptr;
    std::vector<std::unique_ptr<TWizardNode>> Children;

    bool IsCollection() const;
};

// The label of a field, as wide as the text draws.
using TTextWidth = std::function<int(const std::string&)>;
// The width of a text in the form's font when nothing measures it: 6 pixels a character.
int EstimatedTextWidth(const std::string& text);

// The wizard's state and the rules of its pages.
class TWizardForm {
public:
    // checkNewName normalises the new class name and raises when it cannot be a new class.
    TWizardForm(TWizardSource& source, int majorVersion,
                std::function<std::string(const std::string&)> checkNewName);

    std::string NewClassName;
    std::string ChosenClass;
    std::vector<std::string> ClassNames;
    std::vector<std::string> ReferenceTypes;
    TWizardNode Root;
    std::vector<TPropData> Fields;
    TWizardSettings Settings;
    TTextWidth TextWidth = EstimatedTextWidth;

    // The result of Finish: the form text and the two methods' lines.
    std::string FormText;
    std::vector<std::string> LoadObjectData;
    std::vector<std::string> SaveObjectData;

    // Page1 shown: the class lists read from the server.
    void Page1Show();
    // Next on Page1: raises for a missing or taken name and a missing class; false when the chosen
    // class has no properties to offer (the information has been shown).
    bool Page1Next();
    // The property tree of the chosen class.
    void BuildPropertyTree();
    // Expanding a node replaces its placeholder by the plain properties of its type.
    void Expand(TWizardNode& node);
    // A click on the node's state image.
    void ToggleCheck(TWizardNode& node);
    // Next on Page3: the checked fields in tree order; raises when none is checked.
    void Page3Next();

    // Page5's choices: the classes offered for references and a class's fields of reference types.
    std::vector<std::string> ReferenceFields(const std::string& className);

    // Finish: the form and its code from the fields and the settings.
    void Finish();

    TWizardSource& Source() { return source_; }
    int MajorVersion() const { return major_; }

private:
    void AddPropertyNodes(TWizardNode& parent, TCacheClass& cls, bool plainOnly);
    TPropData FieldOf(const TWizardNode& node) const;

    TWizardSource& source_;
    int major_;
    std::function<std::string(const std::string&)> checkNewName_;
};

// The form the wizard builds: the design and the methods' lines.
struct TWizardBuiltForm {
    std::unique_ptr<TDesign> Design;
    TWizardCode Code;
};
TWizardBuiltForm BuildWizardForm(const std::vector<TPropData>& fields, const TWizardSettings& settings,
                                 const std::string& caption, const TTextWidth& textWidth);

// The "Lookup options" dialog's model.
class TLookupOptionsForm {
public:
    explicit TLookupOptionsForm(TWizardSource& source, int majorVersion)
        : source_(source), major_(majorVersion) {}

    std::vector<std::string> QueryClasses;
    std::vector<std::string> QueryNames;
    std::vector<std::string> IdFields;
    std::vector<std::string> LookupFields;
    TWizardQuery Value; // the selections

    // Shown with the incoming values: the classes listed, then each value selected where its list
    // has it, each step filling the next list.
    void FormShow(const TWizardQuery& in);
    void SelectQueryClass(const std::string& name);
    void SelectQueryName(const std::string& name);
    // OK: raises for a missing class, query or lookup field.
    void btnOKClick() const;
    void btnClearClick();

private:
    TWizardSource& source_;
    int major_;
};

// RunFormWizard after the wizard's OK: creates the form class, generates its members (warnings go
// to the output window's "Import" list), gives it the form and the two methods, and selects it.
void CreateWizardFormClass(TClassEditorHost& host, TClassExplorer& explorer, const TWizardForm& wizard,
                           const std::function<void(const std::vector<std::string>&)>& importLines);

} // namespace fenrik
