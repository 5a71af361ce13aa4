// The designer's dialogs offscreen: what the user picks in each reaches the design as one action.
#include "classmodel/CacheClass.h"
#include "designer/ComponentMetadata.h"
#include "designer/FormDesigner.h"
#include "designer/ui/DesignerDialogs.h"
#include "platform/Errors.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace fenrik;

namespace {

// Holds the designed class itself, so a test can look in cls for the properties the designer adds
// for new components.
class PlainSite : public TCodeDesignerSite {
public:
    TCacheClass* DesignedClass() override { return &cls; }
    bool MarkClassModified() override { return true; }
    TCacheClass cls;
};

// The numbers are chosen for the layout test: Edit1 starts further right and is lower in height
// than Button1, and Grid1 has no TabOrder. Detail stores only the last of Master's three fields.
const char* const kDesign = "object DesignForm: TDesignForm\r\n"
                            "  object Button1: CButton\r\n"
                            "    Left = 16\r\n"
                            "    Top = 16\r\n"
                            "    Width = 75\r\n"
                            "    Height = 25\r\n"
                            "    TabOrder = 0\r\n"
                            "  end\r\n"
                            "  object Edit1: CEdit\r\n"
                            "    Left = 120\r\n"
                            "    Top = 40\r\n"
                            "    Width = 121\r\n"
                            "    Height = 21\r\n"
                            "    TabOrder = 1\r\n"
                            "  end\r\n"
                            "  object MainMenu1: CMainMenu\r\n"
                            "  end\r\n"
                            "  object Master: CDataSet\r\n"
                            "    FieldDefs = <\r\n"
                            "      item\r\n"
                            "        FieldName = 'A'\r\n"
                            "      end\r\n"
                            "      item\r\n"
                            "        FieldName = 'B'\r\n"
                            "      end\r\n"
                            "      item\r\n"
                            "        FieldName = 'C'\r\n"
                            "      end>\r\n"
                            "  end\r\n"
                            "  object Source1: CDataSource\r\n"
                            "    DataSet = Master\r\n"
                            "  end\r\n"
                            "  object Detail: CDataSet\r\n"
                            "    MasterSource = Source1\r\n"
                            "    MasterFields = 'C'\r\n"
                            "  end\r\n"
                            "  object Grid1: CButtonGrid\r\n"
                            "  end\r\n"
                            "end\r\n";

// The dialogs are built directly on the designer and never executed; tests set their widgets and
// call Apply, then read the result from the design.
class DialogsTest : public ::testing::Test {
protected:
    DialogsTest() : d(TComponentMetadata::Instance(), site) { d.LoadDesign(kDesign); }
    // Looks the object up by name on each call and gives null once it is gone, so a test need not
    // hold a pointer over a deletion.
    TDesignObject* O(const char* name) const { return d.FindObject(name); }
    PlainSite site;
    TFormDesigner d;
};

} // namespace

TEST_F(DialogsTest, TheLayoutDialogsApplyWhatIsChosen) {
    // The dialogs work on the designer's current selection, so it is made before they are built.
    d.SelectList({O("Button1"), O("Edit1")});
    TAlignDialog align(d);
    align.Horizontal->button(1)->click(); // left sides
    align.Apply();
    // Edit1 moves from 120 to 16, the left side of Button1, and the whole alignment is one undo
    // step.
    EXPECT_EQ(d.Bounds(O("Edit1")).Left, 16);
    EXPECT_EQ(d.UndoCount(), 1u);

    TSizeDialog size(d);
    size.HeightMode->button(2)->click(); // grow to largest
    size.Apply();
    // The larger of the heights 25 and 21 wins, so Edit1 grows and Button1 stays.
    EXPECT_EQ(d.Bounds(O("Edit1")).Height, 25);
    EXPECT_EQ(d.UndoCount(), 2u);

    TScaleDialog scale(d);
    EXPECT_EQ(scale.Factor->minimum(), 25);
    EXPECT_EQ(scale.Factor->maximum(), 400);
    scale.Factor->setValue(50);
    scale.Apply();
    // Half of 75 is 37.5, which is rounded up to 38.
    EXPECT_EQ(d.Bounds(O("Button1")).Width, 38);
    EXPECT_EQ(d.UndoCount(), 3u);

    d.Select(O("Edit1"));
    TOrderDialog tabs(d, TOrderDialog::TKind::TabOrder);
    // The grid without a stored TabOrder comes after the numbered controls.
    ASSERT_EQ(tabs.List->count(), 3);
    EXPECT_EQ(tabs.List->item(2)->text(), "Grid1: CButtonGrid");
    // Row 1 is Edit1; moving it up by one puts it before Button1.
    tabs.List->setCurrentRow(1);
    tabs.MoveCurrent(-1);
    tabs.Apply();
    EXPECT_EQ(O("Edit1")->Value("TabOrder")->Integer, 0);
    // Applying numbers the whole list, so Grid1 gets a stored TabOrder of 2 although it had none.
    EXPECT_EQ(O("Grid1")->Value("TabOrder")->Integer, 2);

    TOrderDialog creation(d, TOrderDialog::TKind::CreationOrder);
    // The menu comes first here although Button1 and Edit1 stand before it in the design.
    EXPECT_EQ(creation.List->item(0)->text(), "MainMenu1: CMainMenu");
    // Four steps for align, size, scale and tab order; the creation order was opened but not
    // applied.
    EXPECT_EQ(d.UndoCount(), 4u);
}

TEST_F(DialogsTest, TheMenuDesignerBuildsTheMenuItemByItem) {
    TMenuDesigner menu(d, O("MainMenu1"));
    EXPECT_EQ(menu.Tree->topLevelItemCount(), 0);
    // Each new item becomes the current one, and the next calls act on it. The first call
    // therefore makes a top-level item, and the second puts its item below "&File".
    menu.AddSubItem();
    menu.SetCaption(QStringLiteral("&File"));
    menu.AddSubItem();
    menu.SetCaption(QStringLiteral("&Open"));
    ASSERT_EQ(menu.Tree->topLevelItemCount(), 1);
    EXPECT_EQ(menu.Tree->topLevelItem(0)->text(0), "&File");
    ASSERT_EQ(menu.Tree->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(menu.Tree->topLevelItem(0)->child(0)->text(0), "&Open");
    // The items are named before they have captions.
    EXPECT_NE(O("N1"), nullptr);
    // Menu items are components like others: the designed class gets a property for each of the
    // names checked here.
    EXPECT_NE(site.cls.FindProperty("N2"), nullptr);
    // Deletes the current item, "&Open", from the design and the tree alike; its parent stays.
    menu.DeleteItem();
    EXPECT_EQ(O("N2"), nullptr);
    EXPECT_EQ(menu.Tree->topLevelItem(0)->childCount(), 0);
}

TEST_F(DialogsTest, TheCollectionEditorAddsItemsAndTakesTheirValues) {
    TCollectionEditor editor(d, O("Grid1"), "Columns");
    editor.AddItem();
    editor.AddItem();
    EXPECT_EQ(editor.Items->count(), 2);
    // The item added last is current, so the values set below go to the second item and the first
    // stays empty.
    EXPECT_EQ(editor.Items->currentRow(), 1);
    editor.SetItemValue("Width", "80");
    editor.SetItemValue("Alignment", "taCenter");
    // Values are checked against the property's type: Width wants a number, and Alignment one of
    // its named values. A refused value throws and is not stored.
    EXPECT_THROW(editor.SetItemValue("Width", "wide"), ETarvelUserError);
    EXPECT_THROW(editor.SetItemValue("Alignment", "middle"), ETarvelUserError);
    const auto items = d.CollectionItems(O("Grid1"), "Columns");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].Properties.empty());
    ASSERT_EQ(items[1].Properties.size(), 2u);
    // Two additions and two accepted values make four steps; the two refused values add none.
    EXPECT_EQ(d.UndoCount(), 4u);
}

TEST_F(DialogsTest, TheMasterFieldsEditorChecksTheStoredNamesAndStoresTheChecked) {
    TMasterFieldsEdit editor(d, O("Detail"));
    EXPECT_EQ(editor.windowTitle(), "MasterFields editor");
    ASSERT_EQ(editor.Fields->count(), 3);
    // C is checked from the stored value before the user touches anything.
    EXPECT_EQ(editor.Fields->item(2)->checkState(), Qt::Checked);
    editor.Fields->item(0)->setCheckState(Qt::Checked);
    editor.Apply();
    // The names follow the list, not the order of checking: A was checked after C but is stored
    // before it.
    EXPECT_EQ(O("Detail")->Value("MasterFields")->Text, "A,C");
    // Master has no MasterSource, so the editor already throws while it is being built.
    EXPECT_THROW(TMasterFieldsEdit(d, O("Master")), ETarvelUserError);
}
