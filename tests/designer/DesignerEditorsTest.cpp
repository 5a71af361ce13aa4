// The layout dialogs, the page books' verbs, the menu designer and the collection editors on a small
// design: what each changes in the design and the class, as one undo step that takes both back.
#include "classmodel/CacheClass.h"
#include "designer/CollectionEditors.h"
#include "designer/ComponentMetadata.h"
#include "designer/FormDesigner.h"
#include "designer/Strings.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

using namespace fenrik;

namespace {

// Three controls with three different sizes, and two components without a visible surface placed
// among them. Tests that undo their changes compare the saved design with this text byte for byte,
// so it must stay exactly as SaveDesign writes it.
const char* const kDesign = "object DesignForm: TDesignForm\r\n"
                            "  Width = 400\r\n"
                            "  Height = 300\r\n"
                            "  object Button1: CButton\r\n"
                            "    Left = 16\r\n"
                            "    Top = 16\r\n"
                            "    Width = 75\r\n"
                            "    Height = 25\r\n"
                            "    TabOrder = 0\r\n"
                            "  end\r\n"
                            "  object Timer1: CTimer\r\n"
                            "    Left = 8\r\n"
                            "  end\r\n"
                            "  object Edit1: CEdit\r\n"
                            "    Left = 120\r\n"
                            "    Top = 40\r\n"
                            "    Width = 121\r\n"
                            "    Height = 21\r\n"
                            "    TabOrder = 1\r\n"
                            "  end\r\n"
                            "  object Memo1: CMemo\r\n"
                            "    Left = 40\r\n"
                            "    Top = 100\r\n"
                            "    Width = 185\r\n"
                            "    Height = 89\r\n"
                            "    TabOrder = 2\r\n"
                            "  end\r\n"
                            "  object MainMenu1: CMainMenu\r\n"
                            "    Left = 40\r\n"
                            "  end\r\n"
                            "end\r\n";

// Stands in for the host of the designer and owns the class being designed. Its properties match
// the named components of kDesign, so that tests can watch the class and the design change
// together. MarkClassModified returns true every time, so no edit fails on the host's side.
class Site : public TCodeDesignerSite {
public:
    Site() {
        cls.Name = "User.Layout";
        for (const char* n : {"Button1", "Timer1", "Edit1", "Memo1", "MainMenu1"})
            cls.AddProperty(n).Type = "%TM";
    }
    TCacheClass* DesignedClass() override { return &cls; }
    bool MarkClassModified() override { return true; }
    TCacheClass cls;
};

class DesignerEditorsTest : public ::testing::Test {
protected:
    DesignerEditorsTest() : d(TComponentMetadata::Instance(), site) { d.LoadDesign(kDesign); }
    // Looks the object up in the present design. The tests call it again after a reload or an undo
    // and do not rely on a pointer obtained earlier.
    TDesignObject* O(const char* name) const { return d.FindObject(name); }
    // Position, then size: Button1 in kDesign gives "16,16 75x25".
    std::string Rect(const char* name) const {
        const TDesignRect r = d.Bounds(O(name));
        return std::to_string(r.Left) + "," + std::to_string(r.Top) + " " + std::to_string(r.Width) + "x" +
               std::to_string(r.Height);
    }
    // The order matters: Button1 comes first and is the control the others are aligned to.
    void SelectControls() { d.SelectList({O("Button1"), O("Edit1"), O("Memo1")}); }
    std::string Names(const std::vector<TDesignObject*>& objects) const {
        std::string out;
        // Pages of a notebook and similar objects have no name and are listed by class, so that
        // they still show up in a comparison.
        for (const TDesignObject* o : objects)
            out += (out.empty() ? "" : " ") + (o->Name().empty() ? o->ClassName() : o->Name());
        return out;
    }
    // Must be declared before the designer, which receives a reference to it: members are built in
    // this order and destroyed in reverse, so the site exists for as long as the designer does.
    Site site;
    TFormDesigner d;
};

} // namespace

TEST_F(DesignerEditorsTest, AlignAndSizeFollowTheFirstSelectedControlInOneStep) {
    using H = TFormDesigner::THorzAlign;
    using V = TFormDesigner::TVertAlign;
    using S = TFormDesigner::TSizeMode;
    // Alignment takes Button1 as its measure and may leave negative positions. Its right edge is
    // 16 + 75 = 91, so Edit1 moves to 91 - 121 = -30. For centres, halves are rounded down:
    // Button1's is 16 + 37 = 53, Edit1 goes to 53 - 60 = -7 and Memo1 to 53 - 92 = -39. Sizes, in
    // contrast, come from the whole selection: the smallest width is 75 and the greatest height
    // 89.
    struct Case {
        const char* what;
        std::function<void(TFormDesigner&)> act;
        const char *button, *edit, *memo;
    } cases[] = {
        {"left sides, tops", [](TFormDesigner& x) { x.AlignSelection(H::LeftSides, V::Tops); }, "16,16 75x25",
         "16,16 121x21", "16,16 185x89"},
        {"right sides", [](TFormDesigner& x) { x.AlignSelection(H::RightSides, V::None); }, "16,16 75x25",
         "-30,40 121x21", "-94,100 185x89"},
        {"centres", [](TFormDesigner& x) { x.AlignSelection(H::Centers, V::Centers); }, "16,16 75x25",
         "-7,18 121x21", "-39,-16 185x89"},
        // Top to bottom from 16 to 189, the 38 pixels the controls leave shared out.
        {"space equally", [](TFormDesigner& x) { x.AlignSelection(H::None, V::SpaceEqually); }, "16,16 75x25",
         "120,60 121x21", "40,100 185x89"},
        // The group is 225 wide in a client area of 392.
        {"centre in window", [](TFormDesigner& x) { x.AlignSelection(H::CenterInWindow, V::None); },
         "83,16 75x25", "187,40 121x21", "107,100 185x89"},
        {"shrink, grow",
         [](TFormDesigner& x) { x.SizeSelection(S::ShrinkToSmallest, 0, S::GrowToLargest, 0); },
         "16,16 75x89", "120,40 75x89", "40,100 75x89"},
        {"values", [](TFormDesigner& x) { x.SizeSelection(S::Value, 50, S::NoChange, 0); }, "16,16 50x25",
         "120,40 50x21", "40,100 50x89"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh design, so positions do not carry over and the undo count
        // begins at zero.
        d.LoadDesign(kDesign);
        SelectControls();
        c.act(d);
        EXPECT_EQ(Rect("Button1"), c.button) << c.what;
        EXPECT_EQ(Rect("Edit1"), c.edit) << c.what;
        EXPECT_EQ(Rect("Memo1"), c.memo) << c.what;
        // Three controls move, yet there is one step to undo, and undoing it must bring back the
        // original text exactly.
        EXPECT_EQ(d.UndoCount(), 1u) << c.what;
        d.Undo();
        EXPECT_EQ(d.SaveDesign(), kDesign) << c.what;
    }
    // A negative size is refused and changes nothing.
    SelectControls();
    EXPECT_THROW(d.SizeSelection(S::Value, -1, S::NoChange, 0), ETarvelUserError);
    // The last undo left no steps, so zero here means that the refused call recorded nothing.
    EXPECT_EQ(d.UndoCount(), 0u);
}

TEST_F(DesignerEditorsTest, ScaleTakesTheControlsInsideAlongWithinTheDialogsRange) {
    TDesignObject* panel = d.Insert("CPanel", d.Root(), {200, 200, 100, 40});
    // A width and height of zero ask for the default size, which for a button is 75 by 25.
    TDesignObject* inner = d.Insert("CButton", panel, {8, 8, 0, 0});
    // Panel and button are both selected, so the button could be reached twice, by itself and
    // through its panel. At 200 percent its width must become 150 and not 300.
    d.SelectList({panel, inner});
    d.ScaleSelection(200);
    EXPECT_EQ(d.Bounds(panel), (TDesignRect{400, 400, 200, 80}));
    EXPECT_EQ(d.Bounds(inner), (TDesignRect{16, 16, 150, 50})); // scaled once, with its panel
    // One value below the accepted range and one above it.
    for (int bad : {24, 401})
        EXPECT_THROW(d.ScaleSelection(bad), ETarvelUserError) << bad;
}

TEST_F(DesignerEditorsTest, CreationAndTabOrderReorderOnlyWhatTheyList) {
    // Only the components without a visible surface are listed; controls have their order in the
    // tab order instead.
    EXPECT_EQ(Names(d.CreationOrder()), "Timer1 MainMenu1");
    // The listed components trade places among the slots they already hold: MainMenu1 takes
    // Timer1's slot after Button1, and Timer1 takes the last one.
    d.SetCreationOrder({O("MainMenu1"), O("Timer1")});
    // The controls keep their places among the components.
    EXPECT_EQ(Names(d.Design().Objects()), "DesignForm Button1 MainMenu1 Edit1 Memo1 Timer1");
    // A list that leaves a component out is refused, since it would not say where that component
    // belongs.
    EXPECT_THROW(d.SetCreationOrder({O("Timer1")}), ETarvelUserError);

    EXPECT_EQ(Names(d.TabOrderList(d.Root())), "Button1 Edit1 Memo1");
    // Positions in the list become the TabOrder values, counted from zero, so Memo1 gets 0.
    d.SetTabOrder(d.Root(), {O("Memo1"), O("Button1"), O("Edit1")});
    EXPECT_EQ(Names(d.TabOrderList(d.Root())), "Memo1 Button1 Edit1");
    EXPECT_EQ(O("Memo1")->Value("TabOrder")->Integer, 0);
    // One step for each successful reordering. The refused list did not add a third.
    EXPECT_EQ(d.UndoCount(), 2u);
    d.Undo();
    d.Undo();
    EXPECT_EQ(d.SaveDesign(), kDesign);
}

TEST_F(DesignerEditorsTest, PageVerbsAddSheetsWithTheirPropertiesAndDeleteTheActiveOne) {
    TDesignObject* book = d.Insert("CPageControl", d.Root(), {8, 200, 0, 0});
    const std::string bookName = book->Name();
    EXPECT_EQ(d.Verbs(book),
              (std::vector<std::string>{"New Page", "Next Page", "Previous Page", "Delete Page"}));
    d.ExecuteVerb(book, "New Page");
    // Each new page becomes the active one, which is why the second sheet is active afterwards.
    d.ExecuteVerb(book, "New Page");
    EXPECT_EQ(Names(d.Pages(book)), "TabSheet1 TabSheet2");
    EXPECT_EQ(d.ActivePage(book)->Name(), "TabSheet2");
    ASSERT_NE(site.cls.FindProperty("TabSheet2"), nullptr);
    EXPECT_EQ(site.cls.FindProperty("TabSheet2")->Type, "%TMTabSheet");
    // From the last page the verb wraps round to the first, and "Previous Page" below wraps back
    // to the last.
    d.ExecuteVerb(book, "Next Page");
    EXPECT_EQ(d.ActivePage(book)->Name(), "TabSheet1");
    d.ExecuteVerb(book, "Previous Page");
    EXPECT_EQ(d.ActivePage(book)->Name(), "TabSheet2");

    d.Insert("CButton", d.ActivePage(book), {8, 8, 0, 0}); // Button2 on the sheet
    // Taken before the deletion, so that the count after the undo shows that deleting the page was
    // a single step.
    const std::size_t steps = d.UndoCount();
    // Takes the button on the sheet along. The class properties of both disappear, and the
    // remaining page becomes active.
    d.ExecuteVerb(book, "Delete Page");
    EXPECT_EQ(Names(d.Pages(book)), "TabSheet1");
    EXPECT_EQ(d.ActivePage(book)->Name(), "TabSheet1");
    EXPECT_EQ(site.cls.FindProperty("TabSheet2"), nullptr);
    EXPECT_EQ(site.cls.FindProperty("Button2"), nullptr);
    d.Undo();
    EXPECT_EQ(d.UndoCount(), steps);
    EXPECT_NE(site.cls.FindProperty("Button2"), nullptr);
    // The book is found by name again, not through the pointer from before the undo. The page that
    // was deleted is active once more.
    EXPECT_EQ(d.ActivePage(d.FindObject(bookName))->Name(), "TabSheet2");

    // A notebook's pages are unnamed and chosen by index.
    TDesignObject* notebook = d.Insert("CNotebook", d.Root(), {250, 8, 0, 0});
    d.ExecuteVerb(notebook, "New Page");
    d.ExecuteVerb(notebook, "New Page");
    EXPECT_EQ(d.Pages(notebook).size(), 2u);
    // With no names to compare, the active page is checked by its address and its caption.
    EXPECT_EQ(d.ActivePage(notebook), d.Pages(notebook)[1]);
    EXPECT_EQ(d.ActivePage(notebook)->Value("Caption")->Text, "Page2");
    EXPECT_TRUE(d.Verbs(O("Button1")).empty());
}

TEST_F(DesignerEditorsTest, TheMenuDesignerNamesItemsByCaptionAndEachChangeIsOneStep) {
    TDesignObject* menu = O("MainMenu1");
    EXPECT_EQ(d.Verbs(menu), std::vector<std::string>{"Menu Designer..."});
    // The name is made from the caption without its ampersand, followed by a number: "&File" gives
    // File1. A lone "-" is a separator and is named N1.
    TDesignObject* file = d.InsertMenuItem(menu, 0, "&File");
    // SIZE_MAX as the index puts the item at the end, whatever the number of items.
    TDesignObject* exit = d.InsertMenuItem(file, SIZE_MAX, "E&xit");
    // Index 0 puts the separator before Exit1, and the move below takes it behind that item.
    TDesignObject* line = d.InsertMenuItem(file, 0, "-");
    TDesignObject* help = d.InsertMenuItem(menu, SIZE_MAX, "&Help");
    EXPECT_EQ(Names({file, exit, line, help}), "File1 Exit1 N1 Help1");
    EXPECT_EQ(file->ClassName(), "CMenuItem");
    EXPECT_EQ(site.cls.FindProperty("Exit1")->Type, "%TMMenuItem");
    EXPECT_EQ(Names({file->Child(0), file->Child(1)}), "N1 Exit1");
    d.MoveMenuItem(d.FindObject("N1"), 1);
    EXPECT_EQ(file->Child(1)->Name(), "N1");
    // Four insertions and one move.
    EXPECT_EQ(d.UndoCount(), 5u);

    // The items inside go with it, in the design and in the class, and a single undo brings them
    // all back. The pointers to them are not used after this call.
    d.DeleteMenuItem(file);
    EXPECT_EQ(d.FindObject("Exit1"), nullptr);
    EXPECT_EQ(site.cls.FindProperty("Exit1"), nullptr);
    d.Undo();
    EXPECT_NE(site.cls.FindProperty("Exit1"), nullptr);
    while (d.CanUndo())
        d.Undo();
    EXPECT_EQ(d.SaveDesign(), kDesign);
    EXPECT_EQ(site.cls.FindProperty("File1"), nullptr);
}

TEST_F(DesignerEditorsTest, CollectionItemsAreAddedFilledMovedAndDeletedAsActions) {
    TDesignObject* grid = d.Insert("CButtonGrid", d.Root(), {8, 200, 0, 0});
    // An item class without an initialiser starts empty; a registered one fills the new item.
    RegisterCollectionItemInit(
        "TGridColumn", [](const std::vector<TDesignCollectionItem>& items, TDesignCollectionItem& item) {
            // The size is that of the collection before the new item joins it, so the first item
            // is called Col0 and the second Col1.
            item.Properties.push_back(
                {"Caption", TDesignValue::FromString("Col" + std::to_string(items.size())), {}, -1, 0});
        });
    d.AddCollectionItem(grid, "Columns");
    d.AddCollectionItem(grid, "Columns");
    // The width is first stored as 80. Setting it to its default of 50 afterwards removes the
    // property again, leaving this item with only its caption.
    d.SetCollectionItemValue(grid, "Columns", 1, "Width", TDesignValue::FromInteger(80));
    d.SetCollectionItemValue(grid, "Columns", 1, "Width",
                             TDesignValue::FromInteger(50)); // the default: not stored
    d.SetCollectionItemValue(grid, "Columns", 0, "Width", TDesignValue::FromInteger(30));
    // Moves Col0 behind Col1, so the item with the width of 30 is now the second.
    d.MoveCollectionItem(grid, "Columns", 0, 1);
    auto items = d.CollectionItems(grid, "Columns");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(CollectionItemText(items[0], "Caption"), "Col1");
    EXPECT_EQ(items[0].Properties.size(), 1u);
    EXPECT_EQ(CollectionItemText(items[1], "Caption"), "Col0");
    EXPECT_EQ(items[1].Properties.back().Value.Integer, 30);
    const std::string text = d.SaveDesign();
    EXPECT_NE(text.find("    Columns = <\r\n      item\r\n        Caption = 'Col1'\r\n      end\r\n"),
              std::string::npos)
        << text;
    d.DeleteCollectionItem(grid, "Columns", 0);
    // Index 0 again, because the remaining item has moved up after the first deletion.
    d.DeleteCollectionItem(grid, "Columns", 0);
    EXPECT_EQ(grid->Value("Columns"), nullptr); // an empty collection is not stored
    // Each deletion was its own step, so one undo brings back one item.
    d.Undo();
    EXPECT_EQ(d.CollectionItems(O("ButtonGrid1"), "Columns").size(), 1u);
    // The registration is not tied to this fixture's designer, so it is cleared here to keep later
    // tests from finding their new columns filled.
    RegisterCollectionItemInit("TGridColumn", nullptr);
}

TEST_F(DesignerEditorsTest, DeletingAComponentClearsTheValuesThatNamedIt) {
    d.SetValueOf(d.Root(), "Menu", TDesignValue::FromReference("MainMenu1"));
    // References are cleared by the name they hold, without regard to whether the property could
    // properly refer to such a component.
    d.SetValueOf(O("Edit1"), "PopupMenu",
                 TDesignValue::FromReference("MainMenu1")); // a wrong type, still cleared
    d.DeleteObject(O("MainMenu1"));
    EXPECT_EQ(d.Root()->Value("Menu"), nullptr);
    // Searches the whole text, which covers the object itself as well as each property that named
    // it.
    EXPECT_EQ(d.SaveDesign().find("MainMenu1"), std::string::npos);
    d.Undo();
    // The deletion and the clearing of references are one step, so a single undo restores the
    // menu's reference on the form.
    ASSERT_NE(d.Root()->Value("Menu"), nullptr);
    EXPECT_EQ(d.Root()->Value("Menu")->Text, "MainMenu1");
}

TEST_F(DesignerEditorsTest, OnlyTheActivePageIsShownAndHitUnderTheTabs) {
    // A size of zero gives the book its default of 289 by 193, on which the numbers below depend.
    TDesignObject* book = d.Insert("CPageControl", d.Root(), {200, 200, 0, 0});
    TDesignObject* first = d.NewPage(book);
    TDesignObject* second = d.NewPage(book);
    // The sheet begins 4 pixels in and 24 down, below the tabs, and leaves 4 at the right and
    // bottom: 289 - 8 = 281 and 193 - 28 = 165.
    EXPECT_EQ(d.ShownBounds(second), (TDesignRect{4, 24, 281, 165})); // 289x193 less frame and tabs
    TDesignObject* button = d.Insert("CButton", second, {8, 8, 0, 0});
    // 200 + 4 + 8 + 10 across, 200 + 24 + 8 + 10 down: inside the button.
    EXPECT_EQ(d.HitTest(d.Root(), 222, 242), button);
    d.SetActivePage(book, first);
    // The same point now hits the first page. The button still exists at that place, but its sheet
    // is not the active one.
    EXPECT_EQ(d.HitTest(d.Root(), 222, 242), first);
    // Only the active page is painted, so hidden sheets and their controls cannot cover it.
    const auto shown = d.PaintOrder(book);
    EXPECT_EQ(shown, std::vector<TDesignObject*>{first});
}
