/*
 * Holds the component metadata against the palettes, the registration lists and the golden design
 * files. Tests of the real tables read the shared instance through M(), while tests of faulty
 * tables load text into objects of their own, so the shared instance stays as it was. Tests that
 * register classes do so in a local registry object. Expected names, counts and orders are written
 * out as literals, so a change to a table, a palette or a registration list needs the matching
 * literal changed here.
 */
#include "designer/ComponentMetadata.h"
#include "designer/DesignText.h"
#include "designer/PaletteClasses.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace fenrik;

namespace {

// The const reference keeps a test from loading more text into the shared instance by way of this
// function.
const TComponentMetadata& M() {
    return TComponentMetadata::Instance();
}

// Joins the registration lists with the palette's class names. Duplicates are kept, so a class
// that stands in two lists is checked twice.
std::vector<std::string> AllRegistrations() {
    std::vector<std::string> all;
    // The loop runs over pointers, so no list is copied. This needs the four functions to return
    // references to the same container type.
    for (const auto* list : {&PaletteUnitRegistrations(), &GeneratorUnitRegistrations(),
                             &ChartUnitRegistrations(), &MainWindowRegistrations()})
        all.insert(all.end(), list->begin(), list->end());
    for (const auto& c : PaletteClasses())
        all.push_back(c.ClassName);
    // Added by name, so that the form class is checked whether or not a list holds it.
    all.push_back("TDesignForm");
    return all;
}

// Reads the file in binary mode, so line ends and binary bytes arrive unchanged. A name that does
// not open gives an empty string, not an error.
std::string Golden(const std::string& name) {
    std::ifstream in(std::string(FENRIK_TEST_DATA) + "/golden/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Keeps the order of the properties, so a position found in the names is also a position in the
// list they came from.
std::vector<std::string> Names(const std::vector<TPropInfo>& props) {
    std::vector<std::string> out;
    for (const auto& p : props)
        out.push_back(p.Name);
    return out;
}

} // namespace

// Every class that is registered for streaming or sits on a palette is described completely: its
// ancestors up to TObject, the type of every property and the signature of every event.
TEST(PaletteMetadata, EveryRegistrationHasCompleteMetadata) {
    const auto problems = CheckRegistrationMetadata(M(), AllRegistrations());
    // The problems are joined into one message, so a single failing run shows the whole list.
    std::string all;
    for (const auto& p : problems)
        all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;

    // The walk does catch a class it does not know, or one whose description has a hole.
    TComponentMetadata broken;
    // CHole has two holes: its parent TMissing and its property type TNoSuchType are not declared.
    // With the unknown CNoSuchControl that makes the three problems expected below.
    broken.Load("test", "class TObject\nclass CHole: TMissing\n  Frob: TNoSuchType\n");
    const auto found = CheckRegistrationMetadata(broken, {"CNoSuchControl", "CHole"});
    // ASSERT ends the test here when the count is wrong, so the indexing that follows stays within
    // the list.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], "CNoSuchControl: no metadata");
    EXPECT_NE(found[1].find("TMissing"), std::string::npos);
}

// Each text must make Load throw std::logic_error. Among them are a property with no class above
// it, a property without a type, an enumeration without members, a class declared twice and an
// unknown word after a type.
TEST(PaletteMetadata, TablesRefuseMalformedLines) {
    const char* bad[] = {
        "  Orphan: Integer\n",
        "class TA: TObject\n  NoType\n",
        "enum TE =\n",
        "set TS = TE\n",
        "ints TI = Integer: clX\n",
        "event TEv = Sender: TObject\n",
        "frob TX = 1\n",
        "class TA: TObject\nclass TA: TObject\n",
        "class TA: TObject\n  P: Integer bogus\n",
    };
    for (const char* text : bad) {
        // A new object for each text keeps declarations apart. Several texts declare TA, and a
        // shared object would refuse the later ones as duplicates, whatever else is wrong with
        // them.
        TComponentMetadata m;
        EXPECT_THROW(m.Load("t", text), std::logic_error) << text;
    }
}

TEST(PaletteMetadata, EveryPaletteClassAddsControlClassAndStatic) {
    for (const auto& c : PaletteClasses()) {
        SCOPED_TRACE(c.ClassName);
        // A null result ends the whole test, not just this round, and SCOPED_TRACE tells which
        // class was being looked at.
        const TComponentClassInfo* info = M().FindClass(c.ClassName);
        ASSERT_NE(info, nullptr);
        // The parent must be exactly the class that the palette entry extends, with no class in
        // between.
        EXPECT_EQ(info->Parent, c.Extends);
        const TPropInfo* cc = M().FindProperty(c.ClassName, "ControlClass");
        const TPropInfo* st = M().FindProperty(c.ClassName, "Static");
        ASSERT_TRUE(cc && st);
        // DeclaredIn shows that the property comes from the palette class and is not inherited
        // from an ancestor.
        EXPECT_EQ(cc->DeclaredIn, c.ClassName);
        EXPECT_EQ(M().KindOf(cc->TypeKey), TTypeKind::tkLString);
        EXPECT_EQ(st->Default, "False");
        EXPECT_EQ(M().KindOf(st->TypeKey), TTypeKind::tkEnumeration);
    }
    // CQuery is the type of a property, so it gets no Static. The whole list is compared, which
    // also fixes its order and rules out additions.
    EXPECT_EQ(M().FindProperty("CQuery", "Static"), nullptr);
    EXPECT_EQ(Names(M().Properties("CQuery")),
              (std::vector<std::string>{"QueryClass", "QueryName", "QueryFields", "IdField"}));
    for (const char* withQuery : {"CListBox", "CComboBox", "CButtonGrid", "CListView"})
        EXPECT_EQ(M().FindProperty(withQuery, "Query")->TypeKey, "CQuery") << withQuery;
    EXPECT_EQ(M().FindProperty("CEdit", "Query"), nullptr);
}

// A property that a descendant declares again keeps the place its ancestor gave it, while its
// default and its declaring class come from the descendant. The order counts because a design is
// written in it.
TEST(PaletteMetadata, RepublishedPropertiesKeepTheirPlaceAndChangeTheirRule) {
    // CButton's TabOrder has no default, so it is always stored; it stays where TButton has it.
    auto button = M().Properties("CButton");
    auto names = Names(button);
    const std::vector<std::string> head = {"Name", "Tag", "Left", "Top", "Width", "Height", "Cursor", "Hint"};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), names.begin()));
    auto tab = std::find(names.begin(), names.end(), "TabOrder");
    auto tabStop = std::find(names.begin(), names.end(), "TabStop");
    ASSERT_NE(tab, names.end());
    // TabOrder right before TabStop shows that declaring it again did not move it towards the end,
    // where ControlClass and Static stand.
    EXPECT_EQ(tab + 1, tabStop);
    EXPECT_TRUE(button[std::size_t(tab - names.begin())].NoDefault);
    // Properties marked Defined follow the published ones. Without them the list ends in
    // ControlClass and Static; with them it ends in IsControl and DesignSize.
    std::vector<std::string> published;
    for (const auto& p : button)
        if (!p.Defined)
            published.push_back(p.Name);
    EXPECT_EQ(std::vector<std::string>(published.end() - 2, published.end()),
              (std::vector<std::string>{"ControlClass", "Static"}));
    EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
              (std::vector<std::string>{"IsControl", "DesignSize"}));

    // Asked for through CSplitter, Align has no default; through TSplitter it still has alLeft.
    // The rule of one class must not leak into the answer for the other.
    EXPECT_TRUE(M().FindProperty("CSplitter", "Align")->NoDefault);
    EXPECT_EQ(M().FindProperty("TSplitter", "Align")->Default, "alLeft");
    for (const char* own : {"ReadOnly", "MultiSelect", "ColumnClick"}) {
        EXPECT_EQ(M().FindProperty("CListView", own)->DeclaredIn, "CListView") << own;
        EXPECT_EQ(M().FindProperty("CListView", own)->Default, "False") << own;
    }
    EXPECT_EQ(M().FindProperty("TDesignForm", "ParentFont")->Stored, "IsParentFontStored");
    EXPECT_TRUE(M().FindProperty("TDesignForm", "Left")->NoDefault);

    // A form writes its pixel density and text height after every published property; a component
    // that is not a control writes its design position after its events.
    auto form = Names(M().Properties("TDesignForm"));
    EXPECT_EQ(std::vector<std::string>(form.end() - 2, form.end()),
              (std::vector<std::string>{"PixelsPerInch", "TextHeight"}));
    // A form has a Left of its own, so it must not also get the closing Left and Top that CTimer
    // gets below.
    EXPECT_EQ(std::count(form.begin(), form.end(), "Left"), 1);
    auto timer = Names(M().Properties("CTimer"));
    EXPECT_EQ(timer, (std::vector<std::string>{"Name", "Tag", "Enabled", "Interval", "OnTimer",
                                               "ControlClass", "Static", "Left", "Top"}));
}

// Looks up each event, follows its type to the signature and writes the parameters as one line to
// compare. For OnKeyDown of CEdit the line is "Sender:TObject var Key:Word Shift:TShiftState".
TEST(PaletteMetadata, EventSignatures) {
    struct Case {
        const char* cls;
        const char* event;
        const char* type;
        const char* params; // name:type, with var/const
        // Empty for a handler that returns nothing; of these cases only OnCompareBookmark has a
        // result.
        const char* result;
    } cases[] = {
        {"CButton", "OnClick", "TNotifyEvent", "Sender:TObject", ""},
        {"CEdit", "OnKeyDown", "TKeyEvent", "Sender:TObject var Key:Word Shift:TShiftState", ""},
        {"CEdit", "OnKeyPress", "TKeyPressEvent", "Sender:TObject var Key:Char", ""},
        {"CPanel", "OnDragOver", "TDragOverEvent",
         "Sender:TObject Source:TObject X:Integer Y:Integer State:TDragState var Accept:Boolean", ""},
        {"CDBGrid", "OnGetPicklist", "TPicklistEvent",
         "Sender:TObject ACol:Integer ARow:Integer PickList:String", ""},
        {"CFReport", "OnGetValue", "TDetailEvent", "const ParName:string var ParValue:Variant", ""},
        {"CFReport", "OnBeforePrint", "TEnterRectEvent", "Memo:TStringList View:TfrView", ""},
        {"CSplitter", "OnCanResize", "TCanResizeEvent",
         "Sender:TObject var NewSize:Integer var Accept:Boolean", ""},
        {"CPanel", "OnCanResize", "TCanResizeEvent",
         "Sender:TObject var NewWidth:Integer var NewHeight:Integer var Resize:Boolean", ""},
        {"CDataSet", "OnCompareBookmark", "TCompareBookmarkEvent",
         "Sender:TObject const Bookmark1:string const Bookmark2:string", "Integer"},
        {"CDataSet", "OnCheckEOF", "TCheckEOFEvent", "Sender:TObject var Eof:Boolean", ""},
        {"CLocator", "OnFixedCellClick", "TFixedCellClickEvent", "Sender:TObject ACol:Longint ARow:Longint",
         ""},
        {"CDateEdit", "OnAcceptDate", "TExecDateDialog",
         "Sender:TObject var ADate:TDateTime var Action:Boolean", ""},
        {"CTreeView", "OnEdited", "TTVEditedEvent", "Sender:TObject Node:TTreeNode var S:string", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.event);
        auto p = M().FindPropertyPath(c.cls, c.event);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->Kind, TTypeKind::tkMethod);
        EXPECT_EQ(p->TypeName, c.type);
        // The lookup goes by TypeKey because TypeName can be ambiguous. CSplitter and CPanel both
        // show TCanResizeEvent, yet one takes NewSize and Accept and the other NewWidth, NewHeight
        // and Resize.
        const TTypeInfo* t = M().FindType(p->TypeKey);
        ASSERT_NE(t, nullptr);
        std::string params;
        for (const auto& param : t->Params) {
            // The space goes in before the var or const of the next parameter, so the line neither
            // starts nor ends with one.
            if (!params.empty())
                params += ' ';
            if (param.Flag == TParamFlag::pfVar)
                params += "var ";
            if (param.Flag == TParamFlag::pfConst)
                params += "const ";
            params += param.Name + ":" + param.TypeName;
        }
        EXPECT_EQ(params, c.params);
        EXPECT_EQ(t->ResultType, c.result);
    }
}

TEST(PaletteMetadata, IdentifiersOfEnumerationsSetsAndIntegerMaps) {
    // The system colours have their top bit set and so are negative as signed 32-bit numbers:
    // -2147483633 is 0x8000000F.
    EXPECT_EQ(M().IntToIdent("TColor", -2147483633), "clBtnFace");
    // Identifiers are matched without regard to case, as in Pascal, so the lower-case spelling
    // still finds its value.
    EXPECT_EQ(M().IdentToInt("TColor", "clwindowtext"), -2147483640);
    EXPECT_EQ(M().IdentToInt("TColor", "clNone"), 0x1FFFFFFF);
    EXPECT_EQ(M().IntToIdent("TCursor", -21), "crHandPoint");
    EXPECT_EQ(M().IdentToInt("TFontCharset", "RUSSIAN_CHARSET"), 204);
    // A number without an identifier gives nullopt, which a caller can tell from an empty name.
    EXPECT_EQ(M().IntToIdent("TColor", 12345), std::nullopt);
    EXPECT_EQ(M().FindType("TAlign")->EnumNames.front(), "alNone");
    EXPECT_EQ(M().FindType("TAnchors")->BaseType, "TAnchorKind");
    // The position in EnumNames is the ordinal value, so a name put in or left out before this one
    // would shift it.
    EXPECT_EQ(M().FindType("TFieldType")->EnumNames[15], "ftBlob");
    // The path goes through the class of Font to that class's Color, and the answer describes the
    // last step.
    auto color = M().FindPropertyPath("CButton", "Font.Color");
    ASSERT_TRUE(color.has_value());
    EXPECT_EQ(color->TypeName, "TColor");
    EXPECT_EQ(color->Kind, TTypeKind::tkInteger);
    // A path has no value when a step is unknown, or when it goes on behind a property that has no
    // properties of its own, such as Caption.
    EXPECT_FALSE(M().FindPropertyPath("CButton", "Font.Nothing").has_value());
    EXPECT_FALSE(M().FindPropertyPath("CButton", "Caption.Length").has_value());
}

TEST(PaletteMetadata, CollectionItemClasses) {
    // The item class depends on the owner as well as on the property: Columns gives TListColumn,
    // TGridColumn or nothing for the three classes asked here.
    EXPECT_EQ(M().CollectionItemClass("CListView", "Columns"), "TListColumn");
    EXPECT_EQ(M().CollectionItemClass("CButtonGrid", "Columns"), "TGridColumn");
    EXPECT_EQ(M().CollectionItemClass("CStatusBar", "Panels"), "TdfsStatusPanel");
    EXPECT_EQ(M().CollectionItemClass("CClientDataSet", "FieldDefs"), "TFFieldDef");
    EXPECT_EQ(M().CollectionItemClass("CDBGrid", "Columns"), ""); // a string list, not a collection
    TStreamRegistry registry = StreamRegistry();
    // Metadata alone is not enough to create an instance. CListView is known to the tables, but
    // the registry gives null until the main window's classes are registered.
    EXPECT_EQ(registry.CreateDefaultInstance("CListView"), nullptr);
    RegisterMainWindowClasses(registry);
    // The lookup ignores case, and the description returned carries the declared spelling.
    const TComponentClassInfo* lv = registry.CreateDefaultInstance("clistview");
    ASSERT_NE(lv, nullptr);
    EXPECT_EQ(lv->Name, "CListView");
}

TEST(PaletteMetadata, RegistrationsAndPalettes) {
    // The size counts entries, not distinct classes: CRadioGroup stands in the list twice.
    EXPECT_EQ(MainWindowRegistrations().size(), 139u);
    EXPECT_EQ(std::count(MainWindowRegistrations().begin(), MainWindowRegistrations().end(), "CRadioGroup"),
              2);
    EXPECT_EQ(ChartUnitRegistrations().size(), 30u);
    TStreamRegistry registry = StreamRegistry();
    // Registered beforehand so that the check below means something: RegisterMainWindowClasses has
    // to take TDBEdit out again, not merely leave it unregistered.
    registry.Register("TDBEdit");
    RegisterMainWindowClasses(registry);
    EXPECT_FALSE(registry.IsRegistered("TDBEdit"));
    EXPECT_TRUE(registry.IsRegistered("CDBEdit"));
    EXPECT_TRUE(registry.IsRegistered("TJPEGImage"));

    auto form = BuildFormPalette();
    // Captions paired with item counts let one comparison cover the pages, their order and their
    // sizes.
    std::vector<std::pair<std::string, std::size_t>> shape;
    for (const auto& page : form)
        shape.emplace_back(page.Caption, page.Items.size());
    EXPECT_EQ(shape, (std::vector<std::pair<std::string, std::size_t>>{{"Standard", 18},
                                                                       {"Additional", 15},
                                                                       {"Win32", 13},
                                                                       {"Report", 6},
                                                                       {"Data Controls", 13},
                                                                       {"Dialogs", 6}}));
    EXPECT_EQ(form[0].Items[0].ClassName, "CMainMenu");
    EXPECT_EQ(form[0].Items[0].ImageIndex, 0);
    EXPECT_EQ(form[0].Items[10].ClassName, "CScrollBar");
    EXPECT_EQ(form[4].Items[0].ClassName, "CDBGrid");
    // The image index is not the item's running number. The four pages before this one hold 18 +
    // 15 + 13 + 6 = 52 items, yet the image is 71.
    EXPECT_EQ(form[4].Items[0].ImageIndex, 71);
    EXPECT_EQ(form[5].Items[5].ClassName, "CPrinterSetupDialog");

    auto web = BuildWebPalette();
    ASSERT_EQ(web.size(), 1u);
    EXPECT_EQ(web[0].Caption, "HTML");
    ASSERT_EQ(web[0].Items.size(), 8u);
    EXPECT_EQ(web[0].Items[3].ClassName, "CButton");
    EXPECT_EQ(web[0].Items[3].ImageIndex, 5);
    for (const auto& item : web[0].Items)
        EXPECT_TRUE(FindPaletteClass(item.ClassName)->Web);

    auto empty = BuildEmptyPalette();
    // An empty palette still has one page; it is the page that has no items.
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].Caption, "Standard");
    EXPECT_TRUE(empty[0].Items.empty());
}

// The hand-made designs name only properties the metadata knows, and the reader marks references and
// handlers by their property's kind.
TEST(PaletteMetadata, GoldenDesignsAgreeWithTheMetadata) {
    for (const char* name :
         {"form_controls.dfm", "form_strings.dfm", "form_binary.dfm", "form_collections.dfm"}) {
        SCOPED_TRACE(name);
        // The classifier lets the reader ask the metadata what kind a property is while it reads.
        auto design = ReadDesignText(Golden(name), M().Classifier());
        for (TDesignObject* o : design->Objects())
            for (const auto& p : o->Properties()) {
                // The lookup goes by path because a design may name a nested property, such as
                // Font.Color.
                EXPECT_TRUE(M().FindPropertyPath(o->ClassName(), p.Name).has_value())
                    << o->ClassName() << "." << p.Name;
                // Empty for a property that is not a collection. The loops below then have no
                // items to go through, so the empty name is not looked up.
                const std::string item = M().CollectionItemClass(o->ClassName(), p.Name);
                for (const auto& it : p.Value.Items)
                    for (const auto& ip : it.Properties)
                        EXPECT_TRUE(M().FindPropertyPath(item, ip.Name).has_value())
                            << item << "." << ip.Name;
            }
    }
    auto design = ReadDesignText(Golden("form_controls.dfm"), M().Classifier());
    const TDesignObject* button = design->Find("Button1");
    // In the text a reference, a handler and an identifier are alike, a bare name. Only the kind
    // of the property tells them apart.
    EXPECT_EQ(button->Value("PopupMenu")->Kind, TDesignValueKind::vkReference);
    EXPECT_EQ(button->Value("OnClick")->Kind, TDesignValueKind::vkMethod);
    EXPECT_EQ(button->Value("Cursor")->Kind, TDesignValueKind::vkIdent);
    EXPECT_EQ(design->Find("Label1")->Value("FocusControl")->Kind, TDesignValueKind::vkReference);
    EXPECT_EQ(design->Find("N1")->Value("OnClick")->Kind, TDesignValueKind::vkMethod);
}
