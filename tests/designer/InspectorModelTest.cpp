// The inspector's rows and edits over the designer's selection.
#include "designer/InspectorModel.h"
#include "classmodel/CacheClass.h"
#include "designer/ComponentMetadata.h"
#include "designer/DesignText.h"
#include "designer/FormDesigner.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

using namespace fenrik;

namespace {

// Drives the inspector's model against a real form designer, with no view in between. The fixture
// loads a small text design and selects objects in the designer. The model is then rebuilt, so
// that its rows are those of the new selection. Edits go in through the model and are checked on
// both sides: in the text or values the designer holds, and in the text the row shows afterwards.
// The last tests cover the plain conversion functions and the values shown where the design stores
// none.
class PlainSite : public TCodeDesignerSite {
public:
    // The class belongs to the site, so the pointer is good for as long as the site lives.
    TCacheClass* DesignedClass() override { return &cls; }
    bool MarkClassModified() override { return true; }
    TCacheClass cls;
};

// Tests rely on these numbers: both controls have Left = 8 but differ in Width, and Button1 comes
// first, so a search for an indented property line meets Button1's before Edit1's.
const char* const kDesign = "object DesignForm: TDesignForm\r\n"
                            "  PixelsPerInch = 96\r\n"
                            "  TextHeight = 13\r\n"
                            "  object Button1: CButton\r\n"
                            "    Left = 8\r\n"
                            "    Top = 8\r\n"
                            "    Width = 75\r\n"
                            "    Height = 25\r\n"
                            "    TabOrder = 0\r\n"
                            "  end\r\n"
                            "  object Edit1: CEdit\r\n"
                            "    Left = 8\r\n"
                            "    Top = 40\r\n"
                            "    Width = 121\r\n"
                            "    Height = 21\r\n"
                            "    TabOrder = 1\r\n"
                            "  end\r\n"
                            "end\r\n";

class InspectorTest : public ::testing::Test {
protected:
    // The design must be loaded before Select, which looks objects up by name. Each test therefore
    // starts with Button1 alone selected.
    InspectorTest() : designer(TComponentMetadata::Instance(), site), model(designer) {
        designer.LoadDesign(kDesign);
        Select({"Button1"});
    }
    // The names must belong to the loaded design, because the lookup results are passed on
    // unchecked.
    void Select(std::initializer_list<const char*> names) {
        std::vector<TDesignObject*> objects;
        for (const char* n : names)
            objects.push_back(designer.FindObject(n));
        designer.SelectList(objects);
        model.Rebuild();
    }
    // Reads column 0 of the rows without a parent, so the parts of an expandable property, such as
    // Font.Size, are not in the list.
    std::vector<std::string> TopRows() const {
        std::vector<std::string> out;
        for (int i = 0; i < model.rowCount(); ++i)
            out.push_back(FromQString(model.index(i, 0).data().toString()));
        return out;
    }
    bool Shows(const std::string& name) const {
        const auto rows = TopRows();
        return std::find(rows.begin(), rows.end(), name) != rows.end();
    }
    // Takes a dotted path, such as Font.Size, so nested rows can be read as well as top ones.
    std::string Text(const std::string& path) const { return model.ValueText(model.FindPath(path)); }
    // The order of these three members matters: the designer is constructed with the site and the
    // model with the designer, and destruction runs the other way round.
    PlainSite site;
    TFormDesigner designer;
    TInspectorModel model;
};

// Returns the first match up to, but without, its CR LF, or an empty string when there is none.
// The search is not tied to the start of a line, so callers pass the indentation as part of the
// start.
std::string Line(const std::string& text, const std::string& start) {
    const auto at = text.find(start);
    return at == std::string::npos ? std::string() : text.substr(at, text.find("\r\n", at) - at);
}

} // namespace

TEST_F(InspectorTest, TheTabsFiltersSplitPropertiesFromEvents) {
    EXPECT_TRUE(Shows("Caption"));
    EXPECT_TRUE(Shows("Font"));
    EXPECT_FALSE(Shows("OnClick"));
    // The filter takes effect at once: no Rebuild is needed between setting it and reading the
    // rows.
    model.SetFilter(kEventsFilter);
    EXPECT_TRUE(Shows("OnClick"));
    EXPECT_FALSE(Shows("Caption"));
    model.SetFilter(kPropertiesFilter);
    EXPECT_TRUE(Shows("Caption"));
    // Rows by name.
    const auto rows = TopRows();
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const std::string& a, const std::string& b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    }));
}

TEST_F(InspectorTest, EditsAreStoredAsTheClassLibraryWritesThem) {
    struct Case {
        const char* path;
        const char* typed;
        const char* line; // the stored line of Button1
        const char* shown;
    } cases[] = {
        {"Caption", "OK", "    Caption = 'OK'", "OK"},
        {"Font.Size", "10", "    Font.Height = -13", "10"},
        {"Font.Color", "clRed", "    Font.Color = clRed", "clRed"},
        {"Font.Color", "$00FF0000", "    Font.Color = clBlue", "clBlue"},
        {"Cursor", "crHandPoint", "    Cursor = crHandPoint", "crHandPoint"},
        {"Font.Charset", "RUSSIAN_CHARSET", "    Font.Charset = RUSSIAN_CHARSET", "RUSSIAN_CHARSET"},
        {"Font.Charset", "238", "    Font.Charset = EASTEUROPE_CHARSET", "EASTEUROPE_CHARSET"},
        {"Left", "17", "    Left = 17", "17"},
        {"Hint", "\xcf\xf0\xe8\xe2\xe5\xf2", "    Hint = '\xcf\xf0\xe8\xe2\xe5\xf2'",
         "\xcf\xf0\xe8\xe2\xe5\xf2"},
    };
    for (const Case& c : cases) {
        model.SetValueText(model.FindPath(c.path), c.typed);
        const std::string text = designer.SaveDesign();
        // Cuts the expected line after its equals sign, "    Left =" for example, so the stored
        // line is found whatever its value and a wrong value shows up in the comparison.
        const std::string head = std::string(c.line).substr(0, std::string(c.line).find('=') + 1);
        EXPECT_EQ(Line(text, head), c.line) << c.path;
        EXPECT_EQ(Text(c.path), c.shown) << c.path;
    }
}

TEST_F(InspectorTest, BadValuesAreRefusedAndChangeNothing) {
    const std::string before = designer.SaveDesign();
    // One case each for a number, a named constant, a derived font size and a component name. The
    // first element spells out std::pair because the list's type is deduced from it; the braces
    // after it convert to that type.
    for (auto [path, typed] :
         {std::pair{"Left", "abc"}, {"Cursor", "crNothing"}, {"Font.Size", "x"}, {"Name", "my_btn"}})
        EXPECT_THROW(model.SetValueText(model.FindPath(path), typed), ETarvelUserError) << path;
    EXPECT_EQ(designer.SaveDesign(), before);
    // Through the view's path the error is reported, not raised.
    std::string reported;
    model.OnError = [&](const std::string& e) { reported = e; };
    // setData answers false and hands the message to OnError, whereas SetValueText throws for the
    // same input.
    EXPECT_FALSE(model.setData(model.FindPath("Left"), QStringLiteral("abc")));
    EXPECT_EQ(reported, "Invalid property value");
}

TEST_F(InspectorTest, SetsExpandIntoBooleanRowsStoredInTheTypesOrder) {
    const QModelIndex style = model.FindPath("Font.Style");
    ASSERT_TRUE(style.isValid());
    // The element rows hang below the name cell in column 0, so the children are counted and
    // indexed from there.
    const QModelIndex styleName = style.siblingAtColumn(0);
    ASSERT_EQ(model.rowCount(styleName), 4);
    // Looks the element up by name at each call and returns its value cell in column 1, or an
    // invalid index when there is no such row. No index is kept across an edit.
    auto row = [&](const char* element) {
        for (int i = 0; i < model.rowCount(styleName); ++i)
            if (model.index(i, 0, styleName).data().toString() == element)
                return model.index(i, 1, styleName);
        return QModelIndex();
    };
    // Underline is set before bold on purpose: the stored set still lists fsBold first, which
    // shows that the order of the edits does not matter.
    model.SetValueText(row("fsUnderline"), "True");
    model.SetValueText(row("fsBold"), "True");
    EXPECT_EQ(Line(designer.SaveDesign(), "    Font.Style"), "    Font.Style = [fsBold, fsUnderline]");
    EXPECT_EQ(model.ValueText(row("fsBold")), "True");
    EXPECT_EQ(model.ValueText(row("fsItalic")), "False");
}

TEST_F(InspectorTest, AMultipleSelectionShowsCommonPropertiesAndEditsThemAll) {
    Select({"Button1", "Edit1"});
    EXPECT_FALSE(Shows("Caption")); // the edit has none
    // Hidden although both objects have a name, since one name cannot serve two components.
    EXPECT_FALSE(Shows("Name"));
    EXPECT_TRUE(Shows("Width"));
    EXPECT_EQ(Text("Width"), ""); // 75 and 121 differ
    EXPECT_EQ(Text("Left"), "8");
    model.SetValueText(model.FindPath("Width"), "100");
    EXPECT_EQ(designer.FindObject("Button1")->Value("Width")->Integer, 100);
    EXPECT_EQ(designer.FindObject("Edit1")->Value("Width")->Integer, 100);
    // Two objects changed in one undo step. The count also shows that loading and selecting add no
    // steps.
    EXPECT_EQ(designer.UndoCount(), 1u);
}

TEST(InspectorValues, ShortCutsFontHeightsAndColourNumbers) {
    struct Case {
        std::int64_t number;
        const char* text;
    } cases[] = {{0, ""}, {0x4053, "Ctrl+S"}, {0x2071, "Shift+F2"}, {0xC02E, "Ctrl+Alt+Del"}, {0x41, "A"}};
    // Each pair is checked in both directions. The key is in the low byte and the modifiers are
    // above it: 0x4053 is 0x4000 for Ctrl plus 0x53 for S.
    for (const Case& c : cases) {
        EXPECT_EQ(ShortCutToText(c.number), c.text);
        EXPECT_EQ(TextToShortCut(c.text), c.number) << c.text;
    }
    EXPECT_EQ(TextToShortCut("ctrl+s"), 0x4053);
    EXPECT_EQ(TextToShortCut("Hyper+S"), std::nullopt);
    // The height is the size * pixels per inch / 72, rounded to nearest and negated: 8 * 96 / 72 =
    // 10.67 gives -11, and 10 * 120 / 72 = 16.67 gives -17. Back again, 11 * 72 / 96 = 8.25 gives
    // 8.
    EXPECT_EQ(FontHeightFromSize(10, 96), -13);
    EXPECT_EQ(FontHeightFromSize(8, 96), -11);
    EXPECT_EQ(FontHeightFromSize(10, 120), -17);
    EXPECT_EQ(FontSizeFromHeight(-11, 96), 8);
    EXPECT_EQ(ColorNumberText(0x00FF8000), "$00FF8000");
    // The events filter is exactly the bit of tkMethod, and the properties filter lacks that bit,
    // so a method property cannot appear under both.
    EXPECT_EQ(TypeKindBit(TTypeKind::tkMethod), kEventsFilter);
    EXPECT_EQ(TypeKindBit(TTypeKind::tkMethod) & kPropertiesFilter, 0u);
    EXPECT_NE(TypeKindBit(TTypeKind::tkInt64) & kPropertiesFilter, 0u);
}

// What the inspector shows where the design stores nothing: the form's client size from its
// outer size, the surface form's own font and colour, and a control's font taken from its parent
// until it has one of its own.
TEST_F(InspectorTest, UnstoredValuesShowWhatTheDesignHas) {
    designer.LoadDesign("object DesignForm: TDesignForm\r\n"
                        "  Width = 320\r\n"
                        "  Height = 200\r\n"
                        "  object Label1: CLabel\r\n"
                        "    Caption = 'Name:'\r\n"
                        "  end\r\n"
                        "  object Panel1: CPanel\r\n"
                        "    Font.Name = 'Arial'\r\n"
                        "    Font.Height = -13\r\n"
                        "    ParentFont = False\r\n"
                        "    object Button1: CButton\r\n"
                        "    end\r\n"
                        "  end\r\n"
                        "end\r\n");
    // The expected client size is asked of the designer, not written as a number. The checks for
    // more than zero keep an empty rectangle from passing as a match.
    const TDesignRect client = designer.ClientRect(designer.Root());
    ASSERT_GT(client.Width, 0);
    ASSERT_GT(client.Height, 0);
    designer.SelectList({designer.Root()});
    model.Rebuild();
    const struct {
        const char* object;
        const char* path;
        std::string shown;
    } cases[] = {
        {"", "ClientWidth", std::to_string(client.Width)},
        {"", "ClientHeight", std::to_string(client.Height)},
        {"", "Width", "320"},
        {"", "Color", "clBtnFace"},
        {"", "Font.Name", "MS Sans Serif"},
        {"", "Font.Height", "-11"},
        {"", "Font.Size", "8"},
        {"", "Font.Color", "clWindowText"},
        {"", "Font.Charset", "DEFAULT_CHARSET"},
        {"Label1", "Font.Name", "MS Sans Serif"},
        {"Label1", "Font.Color", "clWindowText"},
        {"Panel1", "Font.Name", "Arial"},
        {"Panel1", "Font.Size", "10"},
        {"Button1", "Font.Name", "Arial"}, // the parent's
        {"Button1", "Font.Height", "-13"}, // the parent's
        {"Button1", "Font.Color", "clWindowText"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.object) + "." + c.path);
        // An empty object name stands for the form itself, which is selected through Root.
        designer.SelectList({*c.object ? designer.FindObject(c.object) : designer.Root()});
        model.Rebuild();
        EXPECT_EQ(Text(c.path), c.shown);
    }
    // Showing a value stores nothing: the design is written as it was read.
    designer.SelectList({designer.FindObject("Button1")});
    model.Rebuild();
    EXPECT_EQ(Line(designer.SaveDesign(), "    object Button1"), "    object Button1: CButton");
    // Value returns null for a property that the design does not store, so this tells an inherited
    // font from a stored one.
    EXPECT_EQ(designer.FindObject("Button1")->Value("Font.Name"), nullptr);
    EXPECT_EQ(designer.Root()->Value("ClientWidth"), nullptr);
}
