// The form wizard's model: the classes it offers, each page's checks, the property tree and its
// check states, the fields it collects, the form it lays out, the lookup options and the settings.

#include "designer/FormWizard.h"
#include "classmodel/CacheClass.h"
#include "designer/DesignModel.h"
#include "platform/Errors.h"
#include "serverlink/Settings.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

using namespace fenrik;
using namespace fenrik::test;

namespace {

using Lines = std::vector<std::string>;

// The text of the ETarvelUserError the work raises, empty when it raises none.
std::string ErrorOf(const std::function<void()>& work) {
    // An exception of another type is not caught here and fails the calling test, so a wrong
    // exception type cannot pass for the expected text.
    try {
        work();
    } catch (const ETarvelUserError& e) {
        return e.what();
    }
    return {};
}

// Answers the wizard's questions from fixed data. The rows describe the classes in brief, the
// models hold their properties and queries, and asked records which models were requested, so a
// test can prove that a class was not read too early.
class FakeSource : public TWizardSource {
public:
    FakeSource() {
        // The "1" in the third column keeps User.Hidden out of the offered classes, and the "1" in
        // the fourth makes User.Code a reference type. Neither of them has a model, so ClassModel
        // answers null for both.
        rows = {{"User.Person", "%Persistent", "", ""}, {"User.Address", "%SerialObject", "", ""},
                {"User.Item", "%Persistent", "", ""},   {"User.Hidden", "%Persistent", "1", ""},
                {"User.Code", "%String", "", "1"},      {"User.Empty", "%Persistent", "", ""}};
        TCacheClass& person = Add("User.Person");
        // The CAPTION parameter becomes the display name "Full name"; DOB has none and shows its
        // own name.
        Property(person, "Name", "%Library.String").Parameters = {"MAXLEN=50", "CAPTION=Full name"};
        Property(person, "DOB", "%Library.Date");
        // This name and the stream below are there to be left out of the property tree.
        Property(person, "%Concurrency", "%Library.String");
        Property(person, "Photo", "%Library.Binary").Collection = ckBinaryStream;
        Property(person, "Home", "User.Address");
        Property(person, "Phones", "%Library.String").Collection = ckList;
        Property(person, "Items", "User.Item").Collection = ckArray;
        TCacheQuery& byName = person.AddQuery("ByName");
        // The query's field names are taken from ROWSPEC, the part before each colon: ID and Name.
        byName.Parameters = {"ROWSPEC=ID:%Integer,Name:%String"};
        person.AddQuery("Extent");
        // Extent has no ROWSPEC of its own. Its fields come from this class parameter, with ID
        // added after them, which gives Name, DOB, ID.
        person.AddParameter("EXTENTQUERYSPEC").Default = "Name,DOB";
        TCacheClass& address = Add("User.Address");
        Property(address, "Street", "%Library.String");
        Property(address, "City", "%CacheString");
        Property(address, "Kind", "User.Code");
        // A collection inside another object: expanding Home must not show it.
        Property(address, "Tags", "%Library.String").Collection = ckList;
        TCacheClass& item = Add("User.Item");
        Property(item, "Code", "%Library.String");
        Property(item, "Qty", "%Library.Integer");
        // A class without properties, which can be picked on the first page but not taken further.
        Add("User.Empty");
    }

    std::vector<std::vector<std::string>> ClassInfoRows() override { return rows; }
    TCacheClass* ClassModel(const std::string& name) override {
        // The name is recorded before the lookup, so requests for unknown classes are logged too.
        asked.push_back(name);
        auto found = models.find(name);
        return found == models.end() ? nullptr : found->second.get();
    }
    std::vector<std::string> Subclasses(const std::string& className) override {
        return {className, "User.Person", "User.Item"};
    }

    TCacheClass& Add(const std::string& name) {
        // The map owns each model through a pointer, so the references the constructor holds to
        // person and address stay valid while more classes are added. Adding a name twice would
        // destroy the first model.
        auto& model = models[name] = std::make_unique<TCacheClass>();
        model->SetClassName(name);
        return *model;
    }
    // Returns the new property so that the caller can set its parameters or collection kind in the
    // same statement.
    static TCacheProperty& Property(TCacheClass& cls, const std::string& name, const std::string& type) {
        TCacheProperty& p = cls.AddProperty(name);
        p.Type = type;
        return p;
    }

    std::vector<std::vector<std::string>> rows;
    std::map<std::string, std::unique_ptr<TCacheClass>> models;
    Lines asked;
};

class FormWizardTest : public ::testing::Test {
protected:
    FormWizardTest()
        : wizard(source, 5, [](const std::string& typed) {
              // Plays the check of the new class name: "User.Person" counts as taken, a name
              // without a dot gets the "User." package, so "F1" becomes "User.F1", and a dotted
              // name is kept.
              if (typed == "User.Person")
                  throw ETarvelUserError("Class with the same name is already exist!");
              return typed.find('.') == std::string::npos ? "User." + typed : typed;
          }) {}

    // The chosen class's tree, as captions with their check states and placeholders.
    static std::string Tree(const TWizardNode& node) {
        // The number is the check state: 1 unchecked, 2 checked, 3 partly checked. A "+" marks a
        // node that still holds its placeholder, so "Home[1+]" is an unchecked node not yet
        // expanded.
        std::string out =
            node.Caption + "[" + std::to_string(node.State) + (node.Placeholder ? "+" : "") + "]";
        if (!node.Children.empty()) {
            out += "(";
            // Child pointers are unique, so comparing with the last one finds where to leave out
            // the separating blank.
            for (const auto& child : node.Children)
                out += Tree(*child) + (child == node.Children.back() ? "" : " ");
            out += ")";
        }
        return out;
    }
    // Searches depth first by the full dotted path. "Home.City" exists only once Home has been
    // expanded, so a test must call Expand before asking for it.
    TWizardNode& Node(const std::string& path) {
        std::function<TWizardNode*(TWizardNode&)> find = [&](TWizardNode& n) -> TWizardNode* {
            // The root has no parent and is passed over, so a path can match only a property node.
            if (n.Parent && n.Path == path)
                return &n;
            for (auto& c : n.Children)
                if (TWizardNode* f = find(*c))
                    return f;
            return nullptr;
        };
        TWizardNode* found = find(wizard.Root);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    // Walks through the first page in the order it needs: showing it fills the lists, then the
    // names are set, and Page1Next builds the tree. The ASSERT leaves this helper alone, not the
    // test that called it.
    void ChoosePerson() {
        wizard.Page1Show();
        wizard.NewClassName = "F1";
        wizard.ChosenClass = "User.Person";
        ASSERT_TRUE(wizard.Page1Next());
    }

    ScriptedDialogs dialogs;
    // Must stay declared before wizard, because members are built in the order of declaration and
    // the wizard's constructor is given the source.
    FakeSource source;
    TWizardForm wizard;
};

TEST_F(FormWizardTest, TheFirstPageOffersTheClassesAndChecksItsBoxesInOrder) {
    wizard.Page1Show();
    EXPECT_EQ(wizard.ClassNames,
              (Lines{"User.Person", "User.Address", "User.Item", "User.Code", "User.Empty"}));
    // User.Code comes from its row's flag; %CacheString is listed although the source has no row
    // for it.
    EXPECT_EQ(wizard.ReferenceTypes, (Lines{"User.Code", "%CacheString"}));

    // A missing or taken name raises an error, while a class without properties is reported in a
    // message box and Page1Next returns false. Each row therefore sets either error or info.
    const struct {
        const char* newName;
        const char* chosen;
        const char* error; // raised
        const char* info;  // shown, staying on the page
    } cases[] = {
        {"", "User.Person", "Form class name must be specified!", nullptr},
        {"User.Person", "User.Person", "Class with the same name is already exist!", nullptr},
        {"F1", "", "Class name must be specified!", nullptr},
        {"F1", "User.Empty", nullptr, "Class User.Empty has no properties to use in Form Wizard."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.newName) + "/" + c.chosen);
        wizard.NewClassName = c.newName;
        wizard.ChosenClass = c.chosen;
        // Messages of earlier rows are dropped so that the count below covers this row alone.
        dialogs.shown.clear();
        if (c.error) {
            EXPECT_EQ(ErrorOf([&] { wizard.Page1Next(); }), c.error);
        } else {
            EXPECT_FALSE(wizard.Page1Next());
            ASSERT_EQ(dialogs.shown.size(), 1U);
            EXPECT_EQ(dialogs.shown[0].text, c.info);
            EXPECT_EQ(dialogs.shown[0].type, TMsgDlgType::mtInformation);
        }
    }
    wizard.NewClassName = "F1";
    wizard.ChosenClass = "User.Person";
    EXPECT_TRUE(wizard.Page1Next());
    // Page1Next replaces the typed name with the one the name check returned, here with the
    // package added.
    EXPECT_EQ(wizard.NewClassName, "User.F1");
}

TEST_F(FormWizardTest, ThePropertyTreeChecksDescendantsAndSumsUpAncestors) {
    ChoosePerson();
    // No "%" names and no streams; collections show their kind; a persistent or serial type can
    // be opened. The referenced class is read only when its node is expanded.
    EXPECT_EQ(Tree(wizard.Root), "Properties[1](Name[1] DOB[1] Home[1+] Phones {List}[1] Items {Array}[1+])");
    // The "+" on Home and Items must therefore have been decided without reading User.Address or
    // User.Item.
    EXPECT_EQ(source.asked, Lines{"User.Person"});
    EXPECT_EQ(Node("Name").DisplayName, "Full name");
    EXPECT_EQ(Node("DOB").DisplayName, "DOB");

    // A node still holding its placeholder cannot be checked.
    wizard.ToggleCheck(Node("Home"));
    EXPECT_EQ(Node("Home").State, csUnchecked);
    wizard.Expand(Node("Home"));
    // Plain properties only; %CacheString reads as %String.
    EXPECT_EQ(Tree(Node("Home")), "Home[1](Street[1] City[1] Kind[1])");
    EXPECT_EQ(Node("Home.City").Type, "%String");

    // One checked child out of three makes Home partly checked, and the sum is carried on up to
    // the root.
    wizard.ToggleCheck(Node("Home.City"));
    EXPECT_EQ(Tree(Node("Home")), "Home[3](Street[1] City[2] Kind[1])");
    EXPECT_EQ(wizard.Root.State, csPartlyChecked);
    wizard.ToggleCheck(Node("Home")); // partly checked becomes unchecked, with its children
    EXPECT_EQ(Tree(Node("Home")), "Home[1](Street[1] City[1] Kind[1])");
    EXPECT_EQ(wizard.Root.State, csUnchecked);

    // Checking the root checks all but the unexpanded Items.
    wizard.ToggleCheck(wizard.Root);
    EXPECT_EQ(Tree(wizard.Root), "Properties[2](Name[2] DOB[2] Home[2](Street[2] City[2] Kind[2]) "
                                 "Phones {List}[2] Items {Array}[1+])");
    // Toggling a child makes the root sum up its children again. Before this the root showed 2
    // because it was checked directly, though Items stayed at 1; once recomputed it counts Items
    // and can only reach partly checked, even after DOB is checked again.
    wizard.ToggleCheck(Node("DOB"));
    EXPECT_EQ(wizard.Root.State, csPartlyChecked);
    wizard.ToggleCheck(Node("DOB"));
    EXPECT_EQ(wizard.Root.State, csPartlyChecked); // Items is still unchecked
}

TEST_F(FormWizardTest, NextCollectsTheCheckedFieldsInTreeOrder) {
    ChoosePerson();
    EXPECT_EQ(ErrorOf([&] { wizard.Page3Next(); }), "No selected properties!");

    // Both nodes must be expanded first, or the paths Home.City and Items.Qty would not be in the
    // tree.
    wizard.Expand(Node("Items"));
    wizard.Expand(Node("Home"));
    for (const char* path : {"Name", "Home.City", "Phones", "Items.Qty"})
        wizard.ToggleCheck(Node(path));
    wizard.Page3Next();
    // Writes each field as its path, a "*" for a collection, the display name in parentheses and
    // the sub-fields in angle brackets. A sub-field's path is relative to its element, Qty and not
    // Items.Qty, whereas Home.City keeps its full path. Home itself is only partly checked and
    // yields no field of its own.
    std::string fields;
    for (const TPropData& f : wizard.Fields) {
        fields += f.Path + (f.Collection ? "*" : "") + "(" + f.DisplayName + ")";
        for (const TPropData& s : f.SubFields)
            fields += "<" + s.Path + ">";
        fields += " ";
    }
    // A partly checked collection is one field holding its checked sub-fields, read per element.
    EXPECT_EQ(fields, "Name(Full name) Home.City(Home.City) Phones*(Phones) Items*(Items)<Qty> ");
}

// Street is left out because %Library.String is not among the reference types, and Tags is such a
// string in a collection. City and Kind have the two types that Page1Show has put in
// ReferenceTypes, so the page is shown first. An empty or unknown class gives an empty list, not
// an error.
TEST_F(FormWizardTest, ReferenceFieldsAreThePlainPropertiesOfReferenceTypes) {
    wizard.Page1Show();
    EXPECT_EQ(wizard.ReferenceFields("User.Address"), (Lines{"City", "Kind"}));
    EXPECT_TRUE(wizard.ReferenceFields("").empty());
    EXPECT_TRUE(wizard.ReferenceFields("User.Missing").empty());
}

// Every object of the built form as "name class left,top,width,height".
Lines Objects(const TDesign& design) {
    Lines out;
    for (const TDesignObject* o : design.Objects()) {
        // The design lists its form among the objects, but the form is checked by its own
        // properties in the test.
        if (o == design.Root())
            continue;
        std::string line = o->Name() + " " + o->ClassName();
        for (const char* p : {"Left", "Top", "Width", "Height"})
            line += (std::string(p) == "Left" ? " " : ",") + std::to_string(o->Value(p)->Integer);
        out.push_back(line);
    }
    return out;
}

// The default width is the same 121 that a field gets when its display width is no number.
TPropData Field(const std::string& path, int width = 121) {
    TPropData f;
    f.Path = f.DisplayName = path;
    f.DisplayWidth = width;
    return f;
}

// With labels on the left, "Name" puts its control at 5 + 24 + 8 = 37, and the next row starts at
// 5 + 21 + 4 = 30. Two rows end at 55; the bottom buttons sit 12 below that, at 67, and add 50 to
// the height.
TEST(FormWizardLayout, TheFormIsLaidOutByTheSettings) {
    // Text six pixels a character: "Name" 24, "DOB" 18, "Items" 30.
    const TTextWidth width = [](const std::string& s) { return 6 * static_cast<int>(s.size()); };
    TPropData items = Field("Items");
    items.Collection = true;
    items.SubFields = {Field("Code", 100), Field("Qty", 50)};
    TPropData phones = Field("Phones", 240);
    phones.Collection = true;

    TPropData narrow = Field("Phones");
    narrow.Collection = true;
    TWizardSettings leftVertical; // the defaults: labels left, one field a row, buttons at the bottom
    // Labels on top put a control at 5 + 13 + 1 = 19. The second field starts at 5 + 121 + 16 =
    // 142; a third would end at 400, past the 300 of the form, so Zip opens a new row at 19 + 21 +
    // 4 = 44. Buttons on the right add 80 to the width.
    TWizardSettings topHorizontal;
    topHorizontal.LabelPlacement = 1;
    topHorizontal.FieldsPlacement = 0;
    topHorizontal.MBPosition = 1;
    // Chooses the button grid with its buttons above it and aligned left. The grid is 100 + 50 +
    // 30 = 180 wide and moves down by 29 to make room for them.
    TWizardSettings grid = leftVertical;
    grid.ListControl = 0;
    grid.LBVPosition = 1;
    grid.LBHPosition = 0;
    grid.MBCaptions = "";
    // Without captions there are no form buttons, and the 50 pixels they would add to the height
    // are left out too.
    TWizardSettings noFormButtons;
    noFormButtons.MBCaptions = "";

    // Three list buttons take 2 * 79 + 75 = 233 pixels. Beside the 240 wide list they end at its
    // right edge, 49 + 240 = 289, so the first starts at 56. The 121 wide list is too narrow for
    // that, and they start at its left edge, 49.
    const struct {
        const char* what;
        std::vector<TPropData> fields;
        // Kept by reference, so the settings have to be named variables that outlive the loop.
        const TWizardSettings& settings;
        int clientWidth, clientHeight;
        Lines objects;
    } cases[] = {
        {"labels left, vertical: label 4 lower, control 8 right; rows the last height plus 4",
         {Field("Name"), Field("DOB")},
         leftVertical,
         300,
         55 + 50,
         {"lblName CLabel 5,9,24,13", "edtName CEdit 37,5,121,21", "lblDOB CLabel 5,34,18,13",
          "edtDOB CEdit 31,30,121,21", "btnOK CButton 141,67,75,25", "btnCancel CButton 220,67,75,25"}},
        {"labels on top, horizontal: control 1 below, the next field 16 to the right; buttons on the right",
         {Field("Name"), Field("DOB"), Field("Zip")},
         topHorizontal,
         300 + 80,
         58 + 21 + 4,
         {"lblName CLabel 5,5,24,13", "edtName CEdit 5,19,121,21", "lblDOB CLabel 142,5,18,13",
          "edtDOB CEdit 142,19,121,21", "lblZip CLabel 5,44,18,13", "edtZip CEdit 5,58,121,21",
          "btnOK CButton 300,5,75,25", "btnCancel CButton 300,34,75,25"}},
        {"a wide field widens the form; a list box has its buttons 4 below, right-aligned",
         {Field("Name", 400), phones},
         leftVertical,
         24 + 400 + 8 + 10,
         5 + 21 + 4 + 200 + 4 + 25 + 4 + 50,
         {"lblName CLabel 5,9,24,13", "edtName CEdit 37,5,400,21", "lblPhones CLabel 5,34,36,13",
          "lbPhones CListBox 49,30,240,200", "btnAdd CButton 56,234,75,25", "btnEdit CButton 135,234,75,25",
          "btnDelete CButton 214,234,75,25", "btnOK CButton 283,275,75,25",
          "btnCancel CButton 362,275,75,25"}},
        {"list buttons wider than the list start at its left edge",
         {narrow},
         noFormButtons,
         300,
         5 + 200 + 4 + 25 + 4,
         {"lblPhones CLabel 5,9,36,13", "lbPhones CListBox 49,5,121,200", "btnAdd CButton 49,209,75,25",
          "btnEdit CButton 128,209,75,25", "btnDelete CButton 207,209,75,25"}},
        {"a button grid as wide as its columns plus 30, its buttons above from its left edge",
         {items},
         grid,
         300,
         5 + 29 + 200 + 4,
         {"lblItems CLabel 5,9,30,13", "bgItems CButtonGrid 43,34,180,200", "btnAdd CButton 43,5,75,25",
          "btnEdit CButton 122,5,75,25", "btnDelete CButton 201,5,75,25"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TWizardBuiltForm form = BuildWizardForm(c.fields, c.settings, "User.F1", width);
        // The root belongs to the design, so form must stay alive while it is used.
        const TDesignObject* root = form.Design->Root();
        EXPECT_EQ(root->Value("ClientWidth")->Integer, c.clientWidth);
        EXPECT_EQ(root->Value("ClientHeight")->Integer, c.clientHeight);
        EXPECT_EQ(root->Value("Caption")->Text, "User.F1");
        EXPECT_EQ(root->Value("BorderStyle")->Text, "bsDialog");
        EXPECT_EQ(root->Value("Position")->Text, "poScreenCenter");
        EXPECT_EQ(Objects(*form.Design), c.objects);
    }
}

TEST(FormWizardLayout, ControlsCarryTheirKindsValuesAndCode) {
    TPropData lookup = Field("Name");
    // The lookup flag turns the field into a combo box that takes its query from the four values
    // below.
    lookup.Lookup = true;
    lookup.Query = {"User.Person", "ByName", "ID", "Name"};
    TPropData street = Field("Home.Street"); // no component name: the fallbacks in creation order
    TPropData city = Field("Home.City");
    TPropData items = Field("Items");
    items.Collection = true;
    items.SubFields = {Field("Code"), Field("Qty")};
    TWizardSettings settings;
    settings.LabelColor = 255;
    // The repeated caption makes the second button ask for the name btnOK, which is already taken,
    // so it falls back to Button1.
    settings.MBCaptions = "OK,OK";
    const TWizardBuiltForm form =
        BuildWizardForm({lookup, street, city, items}, settings, "User.F1", EstimatedTextWidth);
    const TDesign& d = *form.Design;

    std::string names;
    for (const TDesignObject* o : d.Objects())
        names += o->Name() + " ";
    // A dotted path cannot be part of a component name, so the labels and edits of Home.Street and
    // Home.City are numbered. The list view, not the button grid, is the default for a collection
    // with sub-fields.
    EXPECT_EQ(names, "DesignForm lblName cmbName Label1 Edit1 Label2 Edit2 lblItems lvItems btnAdd btnEdit "
                     "btnDelete btnOK Button1 ");
    const TDesignObject* cmb = d.Find("cmbName");
    EXPECT_EQ(cmb->Value("Style")->Text, "csDropDownList");
    EXPECT_EQ(cmb->Value("Query.QueryClass")->Text, "User.Person");
    EXPECT_EQ(cmb->Value("Query.QueryName")->Text, "ByName");
    EXPECT_EQ(cmb->Value("Query.IdField")->Text, "ID");
    EXPECT_EQ(cmb->Value("Query.QueryFields")->Text, "Name");
    EXPECT_EQ(d.Find("Label1")->Value("Font.Color")->Integer, 255);
    // Only the component name falls back; the caption still shows the field's full name.
    EXPECT_EQ(d.Find("Label1")->Value("Caption")->Text, "Home.Street");
    const TDesignObject* lv = d.Find("lvItems");
    EXPECT_EQ(lv->Value("ViewStyle")->Text, "vsReport");
    ASSERT_EQ(lv->Value("Columns")->Items.size(), 2U);
    // Each sub-field becomes a column, in the order of SubFields.
    EXPECT_EQ(lv->Value("Columns")->Items[1].Properties[0].Value.Text, "Qty");

    // The lookup writes three lines, at indexes 0 to 2, so the first edit's line is at index 3.
    // This shows that the code uses the fallback name Edit1 that the component was really given.
    EXPECT_EQ(form.Code.Load[1], " d ..cmbName.ExecuteQuery()");
    EXPECT_EQ(form.Code.Load[3], " s ..Edit1.Text=ObjectRef.Home.Street");
    // The collection adds nothing to the save method, and the lookup, being no reference, saves
    // its text.
    EXPECT_EQ(form.Code.Save,
              (Lines{" s ObjectRef.Name=..cmbName.Text", " s ObjectRef.Home.Street=..Edit1.Text",
                     " s ObjectRef.Home.City=..Edit2.Text", " q"}));
    EXPECT_EQ(form.Code.Load.back(), " q");
}

TEST_F(FormWizardTest, LookupOptionsListPersistentClassesTheirQueriesAndFields) {
    TLookupOptionsForm lookup(source, 5);
    // The stored choice is restored step by step: the class fills the query names, the query fills
    // the field lists, and a value is selected only if its list has it.
    lookup.FormShow({"User.Person", "ByName", "ID", "Name"});
    // User.Empty is persistent by its row but missing here, because this list follows the source's
    // Subclasses.
    EXPECT_EQ(lookup.QueryClasses, (Lines{"User.Person", "User.Item"}));
    EXPECT_EQ(lookup.QueryNames, (Lines{"ByName", "Extent"}));
    // The trailing empty entry lets the user choose no id field; the lookup field is required and
    // has no such entry.
    EXPECT_EQ(lookup.IdFields, (Lines{"ID", "Name", ""}));
    EXPECT_EQ(lookup.LookupFields, (Lines{"ID", "Name"}));
    EXPECT_EQ(lookup.Value, (TWizardQuery{"User.Person", "ByName", "ID", "Name"}));

    // Picking another query clears both chosen fields, even though ID and Name occur in the new
    // query as well.
    lookup.SelectQueryName("Extent");
    EXPECT_EQ(lookup.IdFields, (Lines{"Name", "DOB", "ID", ""}));
    EXPECT_EQ(lookup.Value, (TWizardQuery{"User.Person", "Extent", "", ""}));

    // Values the lists lack stay unselected, and so does every later one.
    lookup.FormShow({"User.Gone", "ByName", "ID", "Name"});
    EXPECT_EQ(lookup.Value, TWizardQuery{});
    EXPECT_TRUE(lookup.QueryNames.empty());

    // The checks run from class to query to lookup field, and the first one missing is reported.
    // The last row passes without an id field.
    const struct {
        TWizardQuery value;
        const char* error;
    } checks[] = {
        {{"", "", "", ""}, "Query class must be specified!"},
        {{"User.Person", "", "", ""}, "Query name must be specified!"},
        {{"User.Person", "ByName", "ID", ""}, "Lookup field must be specified!"},
        {{"User.Person", "ByName", "", "Name"}, nullptr},
    };
    for (const auto& c : checks) {
        lookup.Value = c.value;
        EXPECT_EQ(ErrorOf([&] { lookup.btnOKClick(); }), c.error ? c.error : "");
    }
    lookup.btnClearClick();
    EXPECT_EQ(lookup.Value, TWizardQuery{});
}

TEST(FormWizardSettings, KeptBetweenRunsUnderTheirKey) {
    TempHive hive;
    TVRegistry settings(hive.hive.get());
    DeclareProgramSettings(settings);
    // The settings are declared before Loaded, and the second registry below repeats the same
    // order.
    settings.Loaded();
    TWizardSettings s = TWizardSettings::Read(settings);
    EXPECT_EQ(s.LBCaptions, "Add,Edit,Delete");
    EXPECT_EQ(s.MBCaptions, "OK,Cancel");
    EXPECT_EQ(s.FieldsPlacement, 1);
    EXPECT_EQ(s.ListControl, 1);
    EXPECT_EQ(s.LBHPosition, 1);
    s.LabelPlacement = 1;
    s.LabelColor = 0xFF00;
    s.MBCaptions = "Save,Close";
    s.MBPosition = 1;
    s.Write(settings);

    // A second registry on the same hive plays the next run. It has nothing in memory from the
    // first, which is still alive here, so the values must have reached the hive by the time Write
    // returned.
    TVRegistry next(hive.hive.get());
    DeclareProgramSettings(next);
    next.Loaded();
    const TWizardSettings read = TWizardSettings::Read(next);
    EXPECT_EQ(read.LabelPlacement, 1);
    EXPECT_EQ(read.LabelColor, 0xFF00);
    EXPECT_EQ(read.MBCaptions, "Save,Close");
    EXPECT_EQ(read.MBPosition, 1);
}

} // namespace
