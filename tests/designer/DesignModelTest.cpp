/*
 * Checks the design model without a designer: the naming of objects, references that follow a
 * rename, and the order of properties. Most tests build a small tree by calls on TDesign, change
 * it and read it back; where order matters, the design is written as text and compared whole, so
 * one misplaced line fails the test. The name rules are checked as well, from palette class to
 * server class and back, and in the caption shown for an object.
 */
#include "designer/DesignModel.h"
#include "designer/DesignText.h"
#include "designer/NameRules.h"

#include <gtest/gtest.h>

using namespace fenrik;

TEST(DesignModel, NamesAreIdentifiersUniqueWithoutRegardToCase) {
    TDesign design;
    TDesignObject* root = design.Root();
    EXPECT_EQ(root->Name(), "DesignForm");
    EXPECT_EQ(root->ClassName(), "TDesignForm");
    // The leading C of the class is dropped and the first free number is added.
    EXPECT_EQ(design.UniqueName("CButton"), "Button1");
    TDesignObject* b1 = design.AddObject(root, "CButton", "Button1");
    // The lower-case name still takes the number 3. With Button1 and Button2 also in use, the next
    // free name is Button4.
    design.AddObject(root, "CButton", "button3");
    EXPECT_EQ(design.UniqueName("CButton"), "Button2");
    design.AddObject(root, "CButton", "Button2");
    EXPECT_EQ(design.UniqueName("CButton"), "Button4");

    // The empty entry is swapped for a-b, because an empty name is allowed and would not throw.
    for (const char* bad : {"", "1abc", "a b", "a.b", "\xC0\xC1"})
        EXPECT_THROW(design.AddObject(root, "CEdit", bad[0] ? bad : "a-b"), ETarvelUserError) << bad;
    EXPECT_THROW(design.AddObject(root, "CEdit", "BUTTON1"), ETarvelUserError);
    // The clash is found without regard to case, and a refused rename leaves the old name in
    // place.
    EXPECT_THROW(design.Rename(b1, "Button3"), ETarvelUserError);
    EXPECT_EQ(b1->Name(), "Button1");
    design.Rename(b1, "BUTTON1"); // a change of case is allowed
    EXPECT_EQ(b1->Name(), "BUTTON1");
    // Unnamed objects (notebook pages) are allowed and never clash.
    design.AddObject(root, "TPage", "");
    design.AddObject(root, "TPage", "");
    // Three buttons and two unnamed pages: the refused objects must not have been added halfway.
    EXPECT_EQ(root->ChildCount(), 5u);
    design.RemoveObject(b1);
    EXPECT_EQ(design.Find("button1"), nullptr);
}

TEST(DesignModel, RenameFollowsReferencesInsideCollections) {
    TDesign design;
    TDesignObject* grid = design.AddObject(design.Root(), "CButtonGrid", "Grid1");
    TDesignObject* loc = design.AddObject(design.Root(), "CLocator", "Locator1");
    loc->SetValue("Grid", TDesignValue::FromReference("Grid1"));
    loc->SetValue("Caption", TDesignValue::FromIdent("Grid1")); // a plain identifier is not a reference
    TDesignCollectionItem item;
    // The reference is written in another case than the object's name. It must still be found, and
    // it then takes the new name Grid2.
    item.Properties.push_back({"DataSource", TDesignValue::FromReference("grid1"), {}, -1});
    loc->SetValue("Links", TDesignValue::FromCollection({item}));
    design.Rename(grid, "Grid2");
    EXPECT_EQ(loc->Value("Grid")->Text, "Grid2");
    EXPECT_EQ(loc->Value("Caption")->Text, "Grid1");
    EXPECT_EQ(loc->Value("Links")->Items[0].Properties[0].Value.Text, "Grid2");
}

TEST(DesignModel, PropertiesKeepTheirPlace) {
    auto design = ReadDesignText("object A: TB\r\n  X = 1\r\n  Y = 2\r\nend\r\n");
    TDesignObject* root = design->Root();
    // The lower-case x finds the existing X, which keeps its place and its spelling and only
    // changes its value.
    root->SetValue("x", TDesignValue::FromInteger(5));
    // Index 0 puts the new property in front of X.
    root->SetValueAt(0, "W", TDesignValue::FromInteger(0));
    EXPECT_TRUE(root->RemoveProperty("Y"));
    EXPECT_FALSE(root->RemoveProperty("Y"));
    EXPECT_EQ(WriteDesignText(*design), "object A: TB\r\n  W = 0\r\n  X = 5\r\nend\r\n");
}

TEST(NameRules, ServerAndPaletteClassNames) {
    struct Case {
        const char* palette;
        const char* server;
    } cases[] = {
        {"CDBLookupComboBox", "%TMDBLookupComboBox"},
        {"CButton", "%TMButton"},
        {"CDBGrid", "%TMDBGrid"},
        {"CEdit", "%TMEdit"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ServerClassName(c.palette), c.server);
        EXPECT_EQ(PaletteClassName(c.server), c.palette);
    }
    // Classes beginning with T lose that letter just as those with C do, so a server name does not
    // tell which letter it had. The way back always gives a C.
    EXPECT_EQ(ServerClassName("TPage"), "%TMPage");
    EXPECT_EQ(ServerClassName("TMenuItem"), "%TMMenuItem");
    // The designer's own form class has to go through HelpClassName first to become %TMForm.
    EXPECT_EQ(ServerClassName(HelpClassName("TDesignForm")), "%TMForm");
    EXPECT_EQ(ServerClassName(""), "%TM");
    // A name shorter than the prefix %TM must not be cut past its end; only the C is left.
    EXPECT_EQ(PaletteClassName("%T"), "C");
}

TEST(NameRules, DesignerDisplayName) {
    TDesign design;
    TDesignObject* edit = design.AddObject(design.Root(), "CEdit", "Edit1");
    TDesignObject* page = design.AddObject(design.Root(), "TPage", "");
    EXPECT_EQ(DesignerDisplayName(edit), "Edit1: %TMEdit");
    // An object without a name gives an empty text and not a lone class name; a null object gives
    // the same.
    EXPECT_EQ(DesignerDisplayName(page), "");
    EXPECT_EQ(DesignerDisplayName(nullptr), "");
    const std::string other = "Other";
    // A name passed in replaces only the object's name; the class still comes from the object.
    EXPECT_EQ(DesignerDisplayName(edit, &other), "Other: %TMEdit");
}

TEST(DesignModel, NewSurfaceDesignIsTheSurfacesDefaultText) {
    auto design = TDesign::NewSurfaceDesign();
    // The order of the lines is part of what is expected, as are the quotes around text and the
    // bare names of constants.
    EXPECT_EQ(WriteDesignText(*design), "object DesignForm: TDesignForm\r\n"
                                        "  Left = 262\r\n"
                                        "  Top = 296\r\n"
                                        "  Width = 327\r\n"
                                        "  Height = 302\r\n"
                                        "  Caption = 'DesignForm'\r\n"
                                        "  Color = clBtnFace\r\n"
                                        "  Font.Charset = DEFAULT_CHARSET\r\n"
                                        "  Font.Color = clWindowText\r\n"
                                        "  Font.Height = -11\r\n"
                                        "  Font.Name = 'MS Sans Serif'\r\n"
                                        "  Font.Style = []\r\n"
                                        "  OldCreateOrder = False\r\n"
                                        "  PixelsPerInch = 96\r\n"
                                        "  TextHeight = 13\r\n"
                                        "end\r\n");
}
