// The designer's actions on the demo form: what an insert, a move, a delete, a rename, a paste and
// an event binding change in the design and in the class, and that one undo step takes both back.
#include "designer/FormDesigner.h"
#include "classmodel/CacheClass.h"
#include "designer/ComponentMetadata.h"
#include "designer/DesignText.h"
#include "platform/Errors.h"
#include "serverlink/ServerText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace fenrik;

namespace {

// Loading and saving this text must give the same characters back, because many tests compare
// SaveDesign with it to show that nothing changed or that undo is complete. Left = 64 occurs
// twice, and the highest TabOrder is 1; several expectations below rest on that.
const char* const kDemoDesign = "object DesignForm: TDesignForm\r\n"
                                "  Left = 262\r\n"
                                "  Top = 296\r\n"
                                "  Width = 327\r\n"
                                "  Height = 302\r\n"
                                "  Caption = 'Demo'\r\n"
                                "  PixelsPerInch = 96\r\n"
                                "  TextHeight = 13\r\n"
                                "  object Label1: CLabel\r\n"
                                "    Left = 16\r\n"
                                "    Top = 20\r\n"
                                "    Width = 34\r\n"
                                "    Height = 13\r\n"
                                "    Caption = 'Name:'\r\n"
                                "  end\r\n"
                                "  object Edit1: CEdit\r\n"
                                "    Left = 64\r\n"
                                "    Top = 16\r\n"
                                "    Width = 153\r\n"
                                "    Height = 21\r\n"
                                "    TabOrder = 0\r\n"
                                "  end\r\n"
                                "  object Button1: CButton\r\n"
                                "    Left = 64\r\n"
                                "    Top = 56\r\n"
                                "    Width = 75\r\n"
                                "    Height = 25\r\n"
                                "    Caption = 'Greet'\r\n"
                                "    TabOrder = 1\r\n"
                                "    OnClick = Button1Click\r\n"
                                "  end\r\n"
                                "end\r\n";

// The class side of the designer: a plain class model; the lock may be refused; handlers are
// written as one line naming the event's parameters so compatibility can be told.
class FakeSite : public TCodeDesignerSite {
public:
    // The class starts with four properties: one for each control in the design's order, then
    // Extra, which no control stands behind. Button1 is at index 2 and has a description, so a
    // test can tell a restored property from one merely created again.
    FakeSite() {
        cls.Name = "User.DemoForm";
        cls.AddProperty("Label1").Type = "%TMLabel";
        cls.AddProperty("Edit1").Type = "%TMEdit";
        cls.AddProperty("Button1").Type = "%TMButton";
        cls.Properties[2].Description = "The greeting button.";
        cls.AddProperty("Extra").Type = "%String";
        TCacheMethod& m = cls.AddMethod("Button1Click");
        m.Code = {" ;Beginning of user code", " w 1", " ;End of user code"};
    }
    TCacheClass* DesignedClass() override { return &cls; }
    // Each request is counted before it is answered, so a test can see that the designer asked
    // even when the lock was refused. The class is marked as modified only when the lock is given.
    bool MarkClassModified() override {
        ++markAsked;
        if (refuseLock)
            return false;
        cls.Modified = true;
        return true;
    }
    void ClassMembersChanged() override { ++membersChanged; }
    void ShowMethod(const std::string& name) override { shown.push_back(name); }
    // The first line lists the parameter names of the event, as in Sender,Key for a key press.
    // Between the two markers there is no line, which makes the new handler count as empty.
    void CreateEventMethod(TCacheClass& c, const std::string& name, const TTypeInfo& event) override {
        TCacheMethod& m = c.AddMethod(name);
        m.FormalSpec = "Args:%String";
        std::string names;
        for (const TParamInfo& p : event.Params)
            names += (names.empty() ? "" : ",") + p.Name;
        m.Code = {" ; Args format: $lb(" + names + ")", " ;Beginning of user code", " ;End of user code",
                  " q"};
    }
    // The event is ignored and only the parameter text is compared. Handlers made above pass,
    // while one declared as x:%Integer does not.
    bool IsCompatibleMethod(const TCacheMethod& m, const TTypeInfo&) override {
        return m.FormalSpec == "Args:%String";
    }
    bool IsEmptyHandler(const TCacheMethod& m) override { return UserCodeIsEmpty(m.Code); }

    TCacheClass cls;
    bool refuseLock = false;
    int markAsked = 0;
    int membersChanged = 0;
    std::vector<std::string> shown;
};

class FormDesignerTest : public ::testing::Test {
protected:
    // The design is loaded before the callback is set, so the counter reflects only what a test
    // does itself.
    FormDesignerTest() : designer(TComponentMetadata::Instance(), site) {
        designer.LoadDesign(kDemoDesign);
        designer.OnAfterInsertComponent = [this] { ++arrowBack; };
    }
    // Gives the properties in class order, each followed by a blank, so one string shows names,
    // types and positions together.
    std::string PropertyNames() const {
        std::string out;
        for (const TCacheProperty& p : site.cls.Properties)
            out += p.Name + ":" + p.Type + " ";
        return out;
    }
    // Must stay above the designer: members are built in this order and destroyed in reverse, and
    // the designer is given the site when it is built.
    FakeSite site;
    TFormDesigner designer;
    int arrowBack = 0;
};

// Cuts from the object's header to the first end after it, counting five characters for the end
// line with its CR LF. An object with children would be cut at the first child's end, so use it
// for controls without any. An unknown name gives an empty string.
std::string ObjectText(const TFormDesigner& d, const std::string& name) {
    const std::string all = d.SaveDesign();
    const auto at = all.find("object " + name + ":");
    return at == std::string::npos ? std::string() : all.substr(at, all.find("end\r\n", at) + 5 - at);
}

} // namespace

TEST_F(FormDesignerTest, InsertTakesConstructorValuesOnTheGridAndAddsTheClassPropertyInOneStep) {
    designer.PaletteClassToInsert = "CButton";
    // The empty class name makes the designer take the one chosen in the palette. The point is
    // moved down to the grid of 8: 150 becomes 144 and 100 becomes 96. A size of zero leaves the
    // class's own size, 75 by 25.
    TDesignObject* b = designer.Insert("", designer.Root(), {150, 100, 0, 0});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(ObjectText(designer, "Button2"), "object Button2: CButton\r\n"
                                               "    Left = 144\r\n"
                                               "    Top = 96\r\n"
                                               "    Width = 75\r\n"
                                               "    Height = 25\r\n"
                                               "    Caption = 'Button2'\r\n"
                                               "    TabOrder = 2\r\n"
                                               "  end\r\n");
    // The new property goes to the end, after Extra, and has the wrapper type of the control's
    // class.
    EXPECT_EQ(PropertyNames(),
              "Label1:%TMLabel Edit1:%TMEdit Button1:%TMButton Extra:%String Button2:%TMButton ");
    // The palette choice is used up by one insert, and the callback fires once so the arrow can be
    // shown as selected again.
    EXPECT_TRUE(designer.PaletteClassToInsert.empty());
    EXPECT_EQ(arrowBack, 1);
    EXPECT_EQ(designer.UndoCount(), 1u);
    EXPECT_EQ(designer.Selection(), std::vector<TDesignObject*>{b});
    EXPECT_TRUE(designer.Modified());

    // The one step takes back both sides, the object in the design and the property in the class;
    // nothing is left to undo after it.
    designer.Undo();
    EXPECT_EQ(designer.SaveDesign(), kDemoDesign);
    EXPECT_EQ(site.cls.FindProperty("Button2"), nullptr);
    EXPECT_FALSE(designer.CanUndo());
}

TEST_F(FormDesignerTest, InsertNamesSkipClassPropertiesAndGoIntoTheContainerClicked) {
    // The class has this property but the design has no Panel1, so the first free name is Panel2:
    // both sides are asked for names in use.
    site.cls.AddProperty("Panel1");
    TDesignObject* panel = designer.Insert("CPanel", designer.Root(), {8, 100, 120, 80});
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Name(), "Panel2");
    // Only the position is moved to the grid, 100 to 96; a size that was drawn is kept.
    EXPECT_EQ(designer.Bounds(panel), (TDesignRect{8, 96, 120, 80}));
    // A click inside the panel hit-tests to it, and a control inserted there is its child.
    TDesignObject* hit = designer.HitTest(designer.Root(), 20, 110);
    EXPECT_EQ(hit, panel);
    // The point is relative to the panel, and 10, 10 becomes 8, 8 on the grid.
    TDesignObject* check = designer.Insert("CCheckBox", hit, {10, 10, 0, 0});
    EXPECT_EQ(check->Parent(), panel);
    // Hit tests take the form's coordinates, so the panel's offset is added: the point 9, 9 of the
    // panel is just inside the check box at 8, 8.
    EXPECT_EQ(designer.HitTest(designer.Root(), 8 + 9, 96 + 9), check);
    // Components that are no controls belong to the root whatever was clicked.
    TDesignObject* timer = designer.Insert("CTimer", panel, {30, 30, 0, 0});
    EXPECT_EQ(timer->Parent(), designer.Root());
    EXPECT_EQ(timer->Value("Width"), nullptr);
}

TEST_F(FormDesignerTest, ARefusedLockRefusesTheActionAndNothingChanges) {
    site.refuseLock = true;
    // A refused insert returns null, so a caller has to test the result before using it.
    EXPECT_EQ(designer.Insert("CButton", designer.Root(), {0, 0, 0, 0}), nullptr);
    designer.Select(designer.FindObject("Button1"));
    designer.MoveSelection(8, 0);
    designer.DeleteSelection();
    // Button1 is still there and still selected, because the delete before this was refused too.
    designer.SetValue("Caption", TDesignValue::FromString("OK"));
    EXPECT_EQ(designer.SaveDesign(), kDemoDesign);
    EXPECT_EQ(site.cls.Properties.Count(), 4);
    EXPECT_FALSE(designer.CanUndo());
    // There are four actions and each must ask at least once; asking more often is allowed.
    EXPECT_GE(site.markAsked, 4);
}

TEST_F(FormDesignerTest, OneGridStepChangesOnlyTheLeftLine) {
    designer.Select(designer.FindObject("Button1"));
    designer.MoveSelection(TFormDesigner::kGrid, 0);
    std::string expected = kDemoDesign;
    // Edit1 has Left = 64 as well, so the search includes the Top line to find the button. Nine
    // characters are replaced, the length of Left = 64.
    expected.replace(expected.find("Left = 64\r\n    Top = 56"), 9, "Left = 72");
    EXPECT_EQ(designer.SaveDesign(), expected);
}

TEST_F(FormDesignerTest, DeleteThenUndoRestoresThePropertyWithItsFieldsInItsPlace) {
    designer.Select(designer.FindObject("Button1"));
    designer.DeleteSelection();
    EXPECT_EQ(designer.FindObject("Button1"), nullptr);
    EXPECT_EQ(site.cls.FindProperty("Button1"), nullptr);
    // With the selected object gone the selection falls back to the form, so it does not keep a
    // pointer to a deleted object.
    EXPECT_EQ(designer.Selection().front(), designer.Root());

    designer.Undo();
    EXPECT_EQ(designer.SaveDesign(), kDemoDesign);
    // The property must return to its old index and not to the end of the class, with its
    // description and type. ASSERT stops here because the next lines read that index.
    ASSERT_EQ(site.cls.IndexOfProperty("Button1"), 2);
    EXPECT_EQ(site.cls.Properties[2].Description, "The greeting button.");
    EXPECT_EQ(site.cls.Properties[2].Type, "%TMButton");
    EXPECT_EQ(designer.Selection().front()->Name(), "Button1");
}

TEST_F(FormDesignerTest, RenamesThatWouldClashOrBreakAServerNameAreRefusedWithNothingChanged) {
    // Extra clashes with a class property that has no control. The name edit1 differs from Edit1
    // only in case and is still taken. The other two are no member names, one for its underscore
    // and one for its leading digit.
    struct Case {
        const char* newName;
        const char* message;
    } cases[] = {
        {"Extra", "Property with the same name already exists!"},
        {"my_btn", "'my_btn' is not a valid component name"},
        {"edit1", "A component named edit1 already exists"},
        {"1Button", "'1Button' is not a valid component name"},
    };
    TDesignObject* b = designer.FindObject("Button1");
    for (const Case& c : cases) {
        try {
            designer.Rename(b, c.newName);
            ADD_FAILURE() << c.newName << " was accepted";
        } catch (const ETarvelUserError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.newName;
        }
        // Checked after each name, so a rename that changed one side before it was refused is
        // caught in its own row.
        EXPECT_EQ(designer.SaveDesign(), kDemoDesign) << c.newName;
        EXPECT_EQ(site.cls.Properties[2].Name, "Button1") << c.newName;
    }
    EXPECT_FALSE(designer.CanUndo());

    // An accepted rename changes the name of the property where it stands, so index 2 holds it
    // before and after the undo.
    designer.Rename(b, "OkButton");
    EXPECT_EQ(site.cls.Properties[2].Name, "OkButton");
    designer.Undo();
    EXPECT_EQ(site.cls.Properties[2].Name, "Button1");
    EXPECT_EQ(designer.SaveDesign(), kDemoDesign);
}

TEST_F(FormDesignerTest, AWebFormGetsNoControlProperties) {
    // Set before the first action, because the designer learns from the class whether controls
    // have properties there.
    site.cls.IsWebForm = true;
    designer.Insert("CEdit", designer.Root(), {0, 0, 0, 0});
    designer.Select(designer.FindObject("Label1"));
    designer.DeleteSelection();
    EXPECT_EQ(site.cls.Properties.Count(), 4);
    EXPECT_NE(designer.FindObject("Edit2"), nullptr);
}

TEST_F(FormDesignerTest, CopyAndPasteGiveTheCopyAFreeNameAndItsProperty) {
    designer.Select(designer.FindObject("Button1"));
    const std::string copied = designer.CopySelection();
    // The copied text starts at the object's header without the indentation it has inside the
    // form.
    EXPECT_EQ(copied.rfind("object Button1: CButton\r\n", 0), 0u) << copied;
    designer.Paste(copied, designer.Root());
    TDesignObject* copy = designer.FindObject("Button2");
    ASSERT_NE(copy, nullptr);
    // A pasted control keeps the caption it was copied with, unlike a new one, whose caption is
    // its name. Only the object's name has to change.
    EXPECT_EQ(copy->Value("Caption")->Text, "Greet");
    EXPECT_EQ(site.cls.FindProperty("Button2")->Type, "%TMButton");
    EXPECT_EQ(designer.UndoCount(), 1u);
    designer.Undo();
    EXPECT_EQ(site.cls.FindProperty("Button2"), nullptr);
    // Text that is a design but names an unknown class and text that is no design at all are
    // refused with the same kind of error, so a caller needs one handler for both.
    EXPECT_THROW(designer.Paste("object X: NoSuchClass\r\nend\r\n", designer.Root()), ETarvelUserError);
    EXPECT_THROW(designer.Paste("garbage", designer.Root()), ETarvelUserError);
}

TEST_F(FormDesignerTest, DoubleClickOnAnEventCreatesAndBindsTheHandlerAndUndoKeepsWrittenCode) {
    TDesignObject* edit = designer.FindObject("Edit1");
    // The name is the object's name and the event's without its On: Edit1 and KeyPress.
    EXPECT_EQ(designer.CreateEventHandler(edit, "OnKeyPress"), "Edit1KeyPress");
    EXPECT_EQ(edit->Value("OnKeyPress")->Text, "Edit1KeyPress");
    ASSERT_NE(site.cls.FindMethod("Edit1KeyPress"), nullptr);
    EXPECT_EQ(site.cls.FindMethod("Edit1KeyPress")->Code.front(), " ; Args format: $lb(Sender,Key)");
    EXPECT_EQ(site.shown, std::vector<std::string>{"Edit1KeyPress"});
    // For the form the name starts with Form and not with the object's name, DesignForm.
    EXPECT_EQ(designer.DefaultHandlerName(designer.Root(), "OnCreate"), "FormCreate");

    // A bound handler that exists is only shown.
    EXPECT_EQ(designer.CreateEventHandler(designer.FindObject("Button1"), "OnClick"), "Button1Click");
    // Still the one step of the first call, since showing a handler changes neither the design nor
    // the class.
    EXPECT_EQ(designer.UndoCount(), 1u);

    // Undo removes a handler whose user code is still empty; written code stays.
    TCodeLines& code = site.cls.FindMethod("Edit1KeyPress")->Code;
    // Index 2 lies after the header and the opening marker, so the line goes between the markers
    // and counts as user code.
    code.insert(code.begin() + 2, " w \"typed\"");
    designer.Undo();
    // Undo reads the design again: objects are found anew.
    EXPECT_EQ(designer.FindObject("Edit1")->Value("OnKeyPress"), nullptr);
    EXPECT_NE(site.cls.FindMethod("Edit1KeyPress"), nullptr);

    // The form was read anew by the undo, so the object is looked up and selected again before the
    // next binding; a pointer from before would no longer be valid.
    designer.Select(designer.FindObject("Edit1"));
    designer.BindEvent("OnChange", "Edit1Change");
    designer.Undo();
    // Nobody wrote into this handler, so the undo that removes the binding also removes the
    // method.
    EXPECT_EQ(site.cls.FindMethod("Edit1Change"), nullptr);
}

TEST_F(FormDesignerTest, TypedHandlerNamesMustBeMemberNamesAndFitTheEvent) {
    TCacheMethod& other = site.cls.AddMethod("Helper");
    // This parameter text is not the one FakeSite accepts, so Helper exists but does not fit the
    // event.
    other.FormalSpec = "x:%Integer";
    designer.Select(designer.FindObject("Edit1"));
    EXPECT_THROW(designer.BindEvent("OnChange", "bad_name"), ETarvelUserError);
    try {
        // The name itself is valid, so the refusal comes from the signature: binding is possible
        // only to a fitting method or to a name that is free.
        designer.BindEvent("OnChange", "Helper");
        ADD_FAILURE();
    } catch (const ETarvelUserError& e) {
        EXPECT_STREQ(e.what(), "Method with the same name already exists!");
    }
    EXPECT_EQ(designer.SaveDesign(), kDemoDesign);
    EXPECT_FALSE(designer.CanUndo());
}

TEST_F(FormDesignerTest, UndoKeepsAtLeastFiftyStepsAndALoadEmptiesIt) {
    designer.Select(designer.FindObject("Button1"));
    // Each call moves the button by one grid step and makes its own undo step; equal moves in a
    // row are not merged.
    for (int i = 0; i < 60; ++i)
        designer.MoveSelection(0, TFormDesigner::kGrid);
    EXPECT_EQ(designer.UndoCount(), 60u);
    for (int i = 0; i < 60; ++i)
        designer.Undo();
    EXPECT_EQ(designer.SaveDesign(), kDemoDesign);
    designer.MoveSelection(0, TFormDesigner::kGrid);
    // Loading ends the history, because the stored steps belong to the design that was replaced.
    // The modified flag is cleared along with it.
    designer.LoadDesign(kDemoDesign);
    EXPECT_FALSE(designer.CanUndo());
    EXPECT_FALSE(designer.Modified());
}

TEST_F(FormDesignerTest, AlignPlacesChildrenInTheLibrarysOrderAndHitTestsFollow) {
    // The controls are inserted in the order bottom, top, client and at unrelated positions, so
    // the expected places can only come from Align and not from the order or the stored bounds.
    TDesignObject* bottom = designer.Insert("CPanel", designer.Root(), {0, 0, 50, 30});
    designer.SetValueOf(bottom, "Align", TDesignValue::FromIdent("alBottom"));
    TDesignObject* top = designer.Insert("CPanel", designer.Root(), {0, 200, 50, 40});
    designer.SetValueOf(top, "Align", TDesignValue::FromIdent("alTop"));
    TDesignObject* client = designer.Insert("CMemo", designer.Root(), {0, 0, 10, 10});
    designer.SetValueOf(client, "Align", TDesignValue::FromIdent("alClient"));
    const TDesignRect area = designer.ClientRect(designer.Root());
    EXPECT_EQ(designer.ShownBounds(top), (TDesignRect{0, 0, area.Width, 40}));
    EXPECT_EQ(designer.ShownBounds(bottom), (TDesignRect{0, area.Height - 30, area.Width, 30}));
    // The client control gets what is left: it starts below the 40 of the top panel and loses 40
    // and 30 in height, 70 together.
    EXPECT_EQ(designer.ShownBounds(client), (TDesignRect{0, 40, area.Width, area.Height - 70}));
    // The point is near the lower edge, where the panel is drawn though it was inserted at the
    // top. Clicks thus follow the shown bounds.
    EXPECT_EQ(designer.HitTest(designer.Root(), 5, area.Height - 5), bottom);
}

// The form's outer and client size are one size: setting either moves the other where both are
// stored, by the frame the border style gives, and a change of the frame keeps the client size.
TEST_F(FormDesignerTest, TheFormsOuterAndClientSizeFollowEachOtherByItsBorderStyle) {
    struct Step {
        const char* path;
        TDesignValue value;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        // Stored after the steps; -1: not stored.
        int width, height, clientWidth, clientHeight;
    };
    const auto n = [](int v) { return TDesignValue::FromInteger(v); };
    const auto id = [](const char* v) { return TDesignValue::FromIdent(v); };
    // The expected sizes follow from the frame. A sizeable form adds 8 across and 27 down, so a
    // client height of 330 gives 357 and an outer height of 400 gives 373. A dialog or single
    // border adds 25 down, a tool window 21, no border nothing. A client size that was not stored
    // is not added, as the last row shows.
    const Case cases[] = {
        {"client height on a sizeable form", {{"ClientHeight", n(330)}}, 327, 357, -1, 330},
        {"client width on a sizeable form", {{"ClientWidth", n(400)}}, 408, 302, 400, -1},
        {"a dialog's frame", {{"BorderStyle", id("bsDialog")}, {"ClientHeight", n(330)}}, 327, 355, -1, 330},
        {"no border, no caption",
         {{"BorderStyle", id("bsNone")}, {"ClientHeight", n(330)}},
         327,
         330,
         -1,
         330},
        {"a tool window's small caption",
         {{"BorderStyle", id("bsToolWindow")}, {"ClientHeight", n(100)}},
         327,
         121,
         -1,
         100},
        {"the outer height moves a stored client height",
         {{"ClientHeight", n(330)}, {"Height", n(400)}},
         327,
         400,
         -1,
         373},
        {"a new frame keeps the client size",
         {{"ClientHeight", n(330)}, {"BorderStyle", id("bsSingle")}},
         327,
         355,
         -1,
         330},
        {"the outer height alone stays alone", {{"Height", n(250)}}, 327, 250, -1, -1},
    };
    // Asks for the root on each call, since every row loads the design again and replaces it. A
    // property that is not stored gives -1.
    const auto stored = [&](const char* path) {
        const TDesignValue* v = designer.Root()->Value(path);
        return v ? static_cast<int>(v->Integer) : -1;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        designer.LoadDesign(kDemoDesign);
        for (const Step& s : c.steps)
            designer.SetValueOf(designer.Root(), s.path, s.value);
        EXPECT_EQ(stored("Width"), c.width);
        EXPECT_EQ(stored("Height"), c.height);
        EXPECT_EQ(stored("ClientWidth"), c.clientWidth);
        EXPECT_EQ(stored("ClientHeight"), c.clientHeight);
        // What is drawn agrees with what is stored.
        const TDesignRect outer = designer.Bounds(designer.Root());
        const TDesignRect client = designer.ClientRect(designer.Root());
        const TFormDesigner::TFormFrame frame = designer.FormFrame();
        EXPECT_EQ(outer.Height, c.height);
        // Holds in each row, whether or not a client size is stored: the drawn client area is the
        // outer size less the frame.
        EXPECT_EQ(client.Height, outer.Height - frame.ExtraHeight());
        EXPECT_EQ(client.Width, outer.Width - frame.ExtraWidth());
        // Without a stored client height there is nothing to compare, and -1 would not be a size.
        if (c.clientHeight >= 0) {
            EXPECT_EQ(client.Height, c.clientHeight);
        }
    }
}

namespace {

// Six pixels a character, thirteen a line: enough to tell the label's sizes apart.
class FixedMeasure : public TCaptionMeasure {
public:
    // A missing or empty caption counts as one character, so a label is never narrower than 6.
    // With a wrap width the number of lines is rounded up: 126 pixels in 34 give (126 + 33) / 34 =
    // 4 lines, 52 high.
    std::pair<int, int> CaptionSize(const TDesignObject& label, int wrapWidth) const override {
        const TDesignValue* c = label.Value("Caption");
        const int width = std::max<int>(1, c ? static_cast<int>(c->Text.size()) : 0) * 6;
        if (wrapWidth > 0)
            return {wrapWidth, 13 * ((width + wrapWidth - 1) / wrapWidth)};
        return {width, 13};
    }
};

} // namespace

// A label that sizes itself takes its caption's size, stored as the designer shows it; a stored
// size that no longer fits its caption is shown fitted without changing the design.
TEST_F(FormDesignerTest, ALabelThatSizesItselfTakesItsCaptionsSize) {
    FixedMeasure measure;
    // The designer gets a pointer to a local object and outlives it as a member of the fixture, so
    // the pointer is reset to null before the test ends.
    designer.SetCaptionMeasure(&measure);
    const TDesignValue longer = TDesignValue::FromString("A longer caption text"); // 21 characters
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, TDesignValue>> steps;
        TDesignRect stored; // Label1 was 16, 20, 34 x 13
    };
    // The caption Name: measures 5 times 6, or 30, against the stored 34, so a width of 30 shows
    // that the label was measured again. The longer caption gives 126. Right-justified, the edge
    // stays at 16 + 34 = 50, so Left becomes 50 - 126 = -76.
    const Case cases[] = {
        {"a longer caption", {{"Caption", longer}}, {16, 20, 126, 13}},
        {"a font change measures again", {{"Font.Height", TDesignValue::FromInteger(-16)}}, {16, 20, 30, 13}},
        {"AutoSize off keeps the size",
         {{"AutoSize", TDesignValue::FromBoolean(false)}, {"Caption", longer}},
         {16, 20, 34, 13}},
        {"right-justified keeps its right edge",
         {{"Alignment", TDesignValue::FromIdent("taRightJustify")}, {"Caption", longer}},
         {-76, 20, 126, 13}},
        {"wrapped keeps its width and grows down",
         {{"WordWrap", TDesignValue::FromBoolean(true)}, {"Caption", longer}},
         {16, 20, 34, 52}},
        {"a width set by hand goes back to the caption's",
         {{"Width", TDesignValue::FromInteger(200)}},
         {16, 20, 30, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        designer.LoadDesign(kDemoDesign);
        TDesignObject* label = designer.FindObject("Label1");
        for (const auto& [path, value] : c.steps)
            designer.SetValueOf(label, path, value);
        EXPECT_EQ(designer.Bounds(label), c.stored);
        // The setters have already stored the fitted size, so what is shown must equal what is
        // stored.
        EXPECT_EQ(designer.ShownBounds(label), c.stored);
    }

    // A new label fits its name.
    TDesignObject* added = designer.Insert("CLabel", designer.Root(), {40, 80, 0, 0});
    ASSERT_NE(added, nullptr);
    // The name Label2 has six characters, which gives 36.
    EXPECT_EQ(designer.Bounds(added), (TDesignRect{40, 80, 36, 13}));

    // Read with a size that no longer fits: shown fitted, written back as read.
    std::string stale = kDemoDesign;
    // Replaces the 17 characters of the old caption line in the text itself, so no setter runs and
    // the stored width stays at 34.
    stale.replace(stale.find("Caption = 'Name:'"), 17, "Caption = 'A longer caption text'");
    designer.LoadDesign(stale);
    EXPECT_EQ(designer.ShownBounds(designer.FindObject("Label1")), (TDesignRect{16, 20, 126, 13}));
    // Showing the label at 126 must not write that width into the design, or merely opening and
    // saving a form would change it.
    EXPECT_EQ(designer.SaveDesign(), stale);
    // Without a surface to measure, labels keep their stored size.
    designer.SetCaptionMeasure(nullptr);
    // The same label falls back to the stored 34, which shows that the fitted size was worked out
    // for display only.
    EXPECT_EQ(designer.ShownBounds(designer.FindObject("Label1")), (TDesignRect{16, 20, 34, 13}));
}
