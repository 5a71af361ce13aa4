// The form wizard's arithmetic and code: display widths, the form width, the form buttons' places,
// control names and their fallbacks, and the two methods' lines per control kind.

#include "designer/FormWizardCode.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

using namespace fenrik;

namespace {

using Lines = std::vector<std::string>;
using K = TWizardControlKind;

// Text that is not wholly a number, such as "abc", "" or "12px", falls back to a width of 121,
// while blanks around a number are ignored. The bottom button places are worked out from the
// right: the last button starts at 300 - 5 - 75 = 220, and the one before it 79 further left, at
// 141.
TEST(FormWizardLayout, WidthsAndButtonPlaces) {
    const struct {
        const char* typed;
        int width;
    } widths[] = {{"abc", 121}, {"", 121}, {"200", 200}, {" 90 ", 90}, {"12px", 121}};
    for (const auto& w : widths)
        EXPECT_EQ(DisplayWidthOf(w.typed), w.width) << w.typed;

    // The rows 279 and 280 sit on either side of a switch: up to 279 the client width is a fixed
    // 300, from 280 on it is the widest row plus 10. So 280 gives 290, which is narrower than the
    // 300 that 279 gets.
    const struct {
        int widest;
        int client;
    } forms[] = {{0, 300}, {121, 300}, {279, 300}, {280, 290}, {400, 410}};
    for (const auto& f : forms)
        EXPECT_EQ(WizardClientWidth(f.widest), f.client) << f.widest;

    EXPECT_EQ(ButtonCaptions("OK,Cancel"), (Lines{"OK", "Cancel"}));
    EXPECT_EQ(ButtonCaptions("Add,Edit,Delete"), (Lines{"Add", "Edit", "Delete"}));
    // At the bottom: 75 wide, 79 apart, the last one ending 5 from the client width.
    EXPECT_EQ(FormButtonPlaces(2, 300, 100, false),
              (std::vector<TWizardRect>{{141, 100, 75, 25}, {220, 100, 75, 25}}));
    // On the right: stacked 29 apart.
    EXPECT_EQ(FormButtonPlaces(2, 300, 5, true),
              (std::vector<TWizardRect>{{300, 5, 75, 25}, {300, 34, 75, 25}}));
}

// Each fallback format counts for itself, and only refused names use up a number. "edtName" is
// accepted and leaves the Edit counter alone, "%Id" then takes Edit1, the label takes Label1, and
// the next refused edit takes Edit2 although a label came in between.
TEST(FormWizardLayout, RefusedNamesTakeTheKindsFallbackInCreationOrder) {
    // Stands in for the check whether a component may bear the name; here it refuses a name with a
    // "%" in it.
    TWizardNames names([](const std::string& n) { return n.find('%') == std::string::npos; });
    EXPECT_EQ(names.Name("edt", "Name", "Edit%d"), "edtName");
    EXPECT_EQ(names.Name("edt", "%Id", "Edit%d"), "Edit1");
    EXPECT_EQ(names.Name("lbl", "%Id", "Label%d"), "Label1");
    EXPECT_EQ(names.Name("edt", "%Concurrency", "Edit%d"), "Edit2");
    EXPECT_EQ(names.Name("lbl", "DOB", "Label%d"), "lblDOB");
}

TEST(FormWizardCode, EachControlKindWritesItsLines) {
    // These objects are built by copying and then changing one another, so a field set on an
    // earlier one carries over: rows keeps the Collection flag of list. The cases hold them by
    // reference, so they must stay alive until the loop is done.
    TPropData plain;
    plain.Path = "Name";
    TPropData reference = plain;
    reference.Path = "Company";
    reference.Reference = true;
    reference.ReferenceClass = "User.Company";
    reference.ReferenceField = "Title";
    TPropData list;
    list.Path = "Phones";
    list.Collection = true;
    TPropData rows = list;
    rows.Path = "Items";
    rows.SubFields.resize(3);
    rows.SubFields[0].Path = "Code";
    rows.SubFields[1].Path = "Qty";
    rows.SubFields[2].Path = "Price";

    // An empty save list means that the control writes nothing back. That holds for the
    // collections and for an edit of a reference, which shows a field of the referenced object; a
    // lookup of a reference can save, because its items carry the object ids. Expected lines start
    // with a blank because ObjectScript reads text in the first column as a label.
    const struct {
        const char* what;
        K kind;
        const TPropData& field;
        const char* control;
        Lines load;
        Lines save;
    } cases[] = {
        {"edit",
         K::Edit,
         plain,
         "edtName",
         {" s ..edtName.Text=ObjectRef.Name"},
         {" s ObjectRef.Name=..edtName.Text"}},
        {"edit of a reference",
         K::Edit,
         reference,
         "edtCompany",
         {" n tmpOref", " s tmpOref=##class(User.Company).%OpenId(ObjectRef.Company)",
          " s ..edtCompany.Text=tmpOref.Title"},
         {}},
        {"lookup",
         K::ComboBox,
         plain,
         "cmbName",
         {" ;TODO: Insert query parameters if necessary", " d ..cmbName.ExecuteQuery()",
          " s ..cmbName.ItemIndex=..cmbName.Items.IndexOf(ObjectRef.Name)"},
         {" s ObjectRef.Name=..cmbName.Text"}},
        {"lookup of a reference",
         K::ComboBox,
         reference,
         "cmbCompany",
         {" ;TODO: Insert query parameters if necessary", " d ..cmbCompany.ExecuteQuery()", " n tmpOref",
          " s tmpOref=##class(User.Company).%OpenId(ObjectRef.Company)",
          " s ..cmbCompany.ItemIndex=..cmbCompany.Items.IndexOfObject(ObjectRef.Company)"},
         {" s ObjectRef.Company=..cmbCompany.Items.GetObjects(..cmbCompany.ItemIndex)"}},
        {"list box",
         K::ListBox,
         list,
         "lbPhones",
         {" d ..lbPhones.Items.Clear()", " n NextItem s NextItem=\"\"",
          " f  s NextItem=ObjectRef.Phones.Next(NextItem) q:NextItem=\"\"  d "
          "..lbPhones.Items.AddObject(ObjectRef.Phones.GetAt(NextItem),NextItem)"},
         {}},
        {"button grid",
         K::ButtonGrid,
         rows,
         "bgItems",
         {" d ..bgItems.BeginUpdate()", " d ..bgItems.ClearGrid()", " n NextItem s NextItem=\"\"",
          " f  s NextItem=ObjectRef.Items.Next(NextItem) q:NextItem=\"\"  d "
          "..bgItems.AddObject(ObjectRef.Items.GetAt(NextItem).Code_\";\"_ObjectRef.Items.GetAt(NextItem)."
          "Qty_\";\"_"
          "ObjectRef.Items.GetAt(NextItem).Price,NextItem)",
          " d ..bgItems.EndUpdate()"},
         {}},
        {"list view",
         K::ListView,
         rows,
         "lvItems",
         {" d ..lvItems.Items.BeginUpdate()", " d ..lvItems.Items.Clear()", " n NextItem s NextItem=\"\"",
          " f  s NextItem=ObjectRef.Items.Next(NextItem) q:NextItem=\"\"  d "
          "..lvItems.Items.AddItem(ObjectRef.Items.GetAt(NextItem).Code,-1,NextItem,$lb(ObjectRef.Items."
          "GetAt("
          "NextItem).Qty,ObjectRef.Items.GetAt(NextItem).Price))",
          " d ..lvItems.Items.EndUpdate()"},
         {}},
    };
    // Every case gets a fresh TWizardCode, since AddField appends to Load and Save and lines of an
    // earlier case would otherwise show up here.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TWizardCode code;
        // The last argument separates the sub-fields in a button grid row, giving
        // Code_";"_Qty_";"_Price. The list view does not use it: it passes Code as the item text
        // and the rest in a $lb list.
        code.AddField(c.kind, c.field, c.control, ";");
        EXPECT_EQ(code.Load, c.load);
        EXPECT_EQ(code.Save, c.save);
        code.End();
        EXPECT_EQ(code.Load.back(), " q");
        // End closes both methods, so a control that saves nothing still leaves a save method with
        // the single line " q".
        EXPECT_EQ(code.Save, [&] {
            Lines s = c.save;
            s.push_back(" q");
            return s;
        }());
    }
}

// Paths, class names and control names are written into the generated lines as they are, so a
// stray quote, parenthesis or blank would alter the command. AddField has to raise instead of
// writing such a line.
TEST(FormWizardCode, NamesThatAreNoNamesNeverBecomeCode) {
    TPropData bad;
    bad.Path = "Name)) d ^X";
    TPropData ref;
    ref.Path = "Company";
    ref.Reference = true;
    ref.ReferenceClass = "User.Company\").%Kill(";
    ref.ReferenceField = "Title";
    TPropData ok;
    // A dot between two names is allowed, because a nested property is reached through its parent.
    ok.Path = "Home.City";
    TWizardCode code;
    EXPECT_THROW(code.AddField(K::Edit, bad, "edtName"), ETarvelUserError);
    EXPECT_THROW(code.AddField(K::Edit, ref, "edtCompany"), ETarvelUserError);
    EXPECT_THROW(code.AddField(K::ComboBox, ref, "cmbCompany"), ETarvelUserError);
    // The field is good here; the blank in the control's name alone causes the refusal.
    EXPECT_THROW(code.AddField(K::Edit, ok, "edt Name"), ETarvelUserError);
    // The checks must come before the first line is added. A reference writes " n tmpOref" and a
    // lookup its query lines ahead of the line with the bad name, so a late check would leave a
    // half-written method behind.
    EXPECT_TRUE(code.Load.empty());
    code.AddField(K::Edit, ok, "edtCity");
    EXPECT_EQ(code.Load, Lines{" s ..edtCity.Text=ObjectRef.Home.City"});
}

} // namespace
