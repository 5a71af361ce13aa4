// The form-class generator: the members it writes for the designs of the golden files, a run
// repeated, handler headers and creation, the conversion of every kind of value, refusals of what
// cannot become code, the positions of picture data in the stored design, and a binary form read
// as its text is.

#include "designer/FormClassGenerator.h"

#include "BinaryFormBytes.h"
#include "GeneratorFixtures.h"
#include "MetafileFixtures.h"
#include "classmodel/StoredDesign.h"
#include "designer/BitmapFile.h"
#include "designer/DesignText.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// The golden designs and the expected member dumps are both found through GoldenPath, so a design
// and its dump are named in the tests by bare file names.
std::string GoldenText(const std::string& name) {
    return ReadText(GoldenPath(name));
}

// Lines of Initialization that set values (SetMultiProperty, item and comment lines).
std::vector<std::string> ValueLines(const TCacheClass& cls) {
    // Lines keep the order they have in Initialization, so a test can compare the whole list as
    // well as look for one line in it. A line counts if it holds SetMultiProperty anywhere, or
    // starts with the commented-out set or the item declaration; the leading blank is part of the
    // match.
    std::vector<std::string> out;
    for (std::string_view l : MethodOf(cls, "Initialization").Code)
        if (l.find("SetMultiProperty") != std::string::npos || l.starts_with(" ;s ") ||
            l.starts_with(" n item"))
            out.emplace_back(l);
    return out;
}

// Searches each method of the class and not just Initialization, so a negative answer also covers
// loaders and handlers. The match is a plain substring, so text inside a longer line is found too.
bool AnyLineContains(const TCacheClass& cls, const std::string& text) {
    for (int i = 0; i < cls.Methods.Count(); ++i)
        for (std::string_view l : cls.Methods[i].Code)
            if (l.find(text) != std::string::npos)
                return true;
    return false;
}

} // namespace

TEST(FormClassGenerator, MembersOfTheGoldenDesigns) {
    // Each row pairs a design with the form of code asked for and the dump expected. Some designs
    // come twice, once plain and once optimized, because the two forms give different members for
    // the same design.
    const struct {
        const char* design;
        bool optimized;
        const char* golden;
    } cases[] = {
        {"gen_one_button.dfm", false, "gen_one_button_plain.members"},
        {"gen_one_button.dfm", true, "gen_one_button_optimized.members"},
        {"gen_form_alone.dfm", true, "gen_form_alone_optimized.members"},
        {"gen_static.dfm", false, "gen_static_plain.members"},
        {"gen_notebook.dfm", false, "gen_notebook_plain.members"},
        {"gen_menu.dfm", false, "gen_menu_plain.members"},
        {"gen_menu.dfm", true, "gen_menu_optimized.members"},
        {"gen_control_class.dfm", false, "gen_control_class_plain.members"},
        {"gen_control_class.dfm", true, "gen_control_class_optimized.members"},
        {"gen_collection.dfm", false, "gen_collection_plain.members"},
        {"gen_resources.dfm", false, "gen_resources_plain.members"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.golden);
        // A new class for each row keeps members of one design from showing up in the dump of the
        // next.
        auto c = NewFormClass();
        Generate(*c, GoldenText(t.design), t.optimized);
        ExpectGolden(t.golden, DumpMembers(*c));
    }
}

TEST(FormClassGenerator, AFormAloneInTheOptimizedFormIsNineLines) {
    auto c = NewFormClass();
    Generate(*c, GoldenText("gen_form_alone.dfm"), true);
    // The whole method is compared, so an extra line fails as well as a missing one.
    // SetMultiProperty gets parallel lists: four names, four values in the same order, and four
    // zeros. Caption arrives as a quoted string, while clBtnFace arrives as a macro.
    EXPECT_EQ(
        MethodOf(*c, "Initialization").Code,
        (TStringList{" s MApplication.ClientState=\"Loading\"", " d ..LoadResources()", " $$$STARTBINDING",
                     " $$$CREATECONTROL(%Library.TMForm,..Form,0,TRVCLParentAddress,0)", " $$$FINISHBINDING",
                     " s MApplication.ClientState=\"NoWait\"",
                     " d ..Form.SetMultiProperty($lb(\"Left\",\"Top\",\"Caption\",\"Color\"),$lb(100,50,"
                     "\"Alone\",$$$clBtnFace),$lb(0,0,0,0))",
                     " s MApplication.ClientState=\"Wait\"", " q"}));
    // Below version 4 the server knows the classes by their short names.
    auto old = NewFormClass(3);
    Generate(*old, GoldenText("gen_form_alone.dfm"), true);
    // Index 3 is the fourth line, the one that creates the form. Only the class name in it differs
    // from the line above for the newer version: %TMForm in place of %Library.TMForm.
    EXPECT_EQ(MethodOf(*old, "Initialization").Code[3],
              " $$$CREATECONTROL(%TMForm,..Form,0,TRVCLParentAddress,0)");
    EXPECT_EQ(old->FindProperty("Form")->Type, "%TMForm");
    EXPECT_EQ(old->FindProperty("TarvelDesignVersion")->Type, "%String");
}

// The order of steps matters here: leftovers are planted, the first run clears them, OnCreate is
// then edited as a user would, and only after that is the reference dump taken.
TEST(FormClassGenerator, ASecondRunGivesTheSameMembersAndLeavesOnCreateAlone) {
    auto c = NewFormClass();
    // What an earlier generation left: numbered parts, a page property, a changed OnCreate.
    c->AddMethod("Initialization3").Code = {" q"};
    c->AddProperty("NotebookPage7").Type = "%TMPage";
    const std::string design = GoldenText("gen_menu.dfm");
    Generate(*c, design);
    MethodOf(*c, "OnCreate");
    c->Methods[c->IndexOfMethod("OnCreate")].Code = {" d ..Init()", " q $$$OK"};
    // Taken after OnCreate was changed, so the dump holds the user's two lines. The second run has
    // to reproduce them together with the generated members.
    const std::string first = DumpMembers(*c);
    // The numbered method and the page property match nothing in the menu design, so the first run
    // has to remove them; otherwise they would stay in the class through each later save.
    EXPECT_EQ(c->IndexOfMethod("Initialization3"), -1);
    EXPECT_EQ(c->IndexOfProperty("NotebookPage7"), -1);

    Generate(*c, design);
    EXPECT_EQ(DumpMembers(*c), first);
    // Checked apart from the dump, so that a failure shows directly that the user's OnCreate was
    // touched.
    EXPECT_EQ(MethodOf(*c, "OnCreate").Code, (TStringList{" d ..Init()", " q $$$OK"}));
}

TEST(FormClassGenerator, HandlersAreRewrittenOnASaveAndCreatedByTheImports) {
    // Edit1KeyPress is named by two events of the same control, while FormCreate belongs to the
    // form and has no method yet. The one design thus covers both an existing and a missing
    // handler.
    const std::string design =
        DesignOf({"object DesignForm: TDesignForm", "  OnCreate = FormCreate", "  object Edit1: CEdit",
                  "    Color = clWindow", "    OnKeyPress = Edit1KeyPress", "    OnClick = Edit1KeyPress",
                  "  end", "end"});
    // The save: a handler written for another signature gets the current header, its code stays;
    // a missing one is not created.
    auto saved = NewFormClass();
    // This reference is used only to fill the method before the run. Afterwards the method is
    // looked up by name again, because generating changes the method collection the reference
    // points into.
    TCacheMethod& keyPress = saved->AddMethod("Edit1KeyPress");
    keyPress.FormalSpec = "Args:%String";
    // The two marker comments fence the user's part, here the single line that writes 1. What
    // stands above the first marker is the header that the generator may replace.
    keyPress.Code = {" ; Args format: $lb(Sender)", " n Sender", " s Sender=$lg(Args,1)",
                     " ;Beginning of user code",    " w 1",      " ;End of user code",
                     " s Args=$lb(Sender)",         " q"};
    Generate(*saved, design);
    EXPECT_EQ(saved->IndexOfMethod("FormCreate"), -1);
    // Of the eight lines just one changes: Sender is now fetched through GetObjOref and no longer
    // taken straight from the argument list. The markers, the user's line and the closing lines
    // are the same as before.
    EXPECT_EQ(
        MethodOf(*saved, "Edit1KeyPress").Code,
        (TStringList{" ; Args format: $lb(Sender)", " n Sender",
                     " s Sender=##class(%TMPersistent).GetObjOref($lg(Args,1))", " ;Beginning of user code",
                     " w 1", " ;End of user code", " s Args=$lb(Sender)", " q"}));
    EXPECT_TRUE(saved->FindProperty("Edit1"));
    // A handler is passed as a list of its own, the object and the method name, nested in the list
    // of values. Both events therefore carry the same pair, and clWindow becomes $$$clWindow.
    EXPECT_TRUE(AnyLineContains(*saved,
                                "$lb(\"Color\",\"OnKeyPress\",\"OnClick\"),$lb($$$clWindow,$lb(##this,"
                                "\"Edit1KeyPress\"),$lb(##this,\"Edit1KeyPress\"))"));

    // The wizard and the imports: the missing handler is created for its event; the identifier
    // turned into a macro is warned about with the line count of Initialization at that moment.
    auto imported = NewFormClass();
    // The analyzer is kept in a variable because its warnings are read after the run.
    TDFMAnalyzer analyzer(design, GeneratorOptions());
    // With true as the second argument a handler named in the design but absent from the class is
    // created, which is why FormCreate exists afterwards.
    analyzer.Generate(*imported, true);
    EXPECT_EQ(MethodOf(*imported, "FormCreate").Code.front(), " ; Args format: $lb(Sender)");
    // This has to be an ASSERT: the next lines read element 0, which does not exist if no warning
    // was given.
    ASSERT_EQ(analyzer.Warnings().size(), 1u);
    EXPECT_EQ(analyzer.Warnings()[0].Text,
              "[Warning]Initialization(5) Value of property CEdit.Color converted to define value");
    EXPECT_EQ(analyzer.Warnings()[0].Method, "Initialization");
}

// One property a row, on a control of the row's class; the value as SetMultiProperty gets it.
TEST(FormClassGenerator, DesignValuesBecomeObjectScriptValues) {
    // Characters given by number become $c(...) joined with underscores, so 'a'#10'b'#13 ends in
    // an empty string after $c(13); #39 is printable and simply becomes an apostrophe. Double
    // quotes are doubled. Values below Font or Items are set on that sub-object and have no third
    // list. An empty Caption gives $lb(), whereas an empty Strings list gives $lb("").
    const struct {
        const char* cls;
        // The design lines of the one property, without their indentation. A value that spans
        // lines, such as a list or a joined string, takes several entries.
        std::vector<std::string> lines;
        const char* expected; // a value line of Initialization
    } cases[] = {
        {"CLabel",
         {"Caption = 'a'#13#10'b'"},
         " d ..X1.SetMultiProperty($lb(\"Caption\"),$lb(\"a\"_$c(13,10)_\"b\"),$lb(0))"},
        {"CLabel",
         {"Caption = 'it'#39's'"},
         " d ..X1.SetMultiProperty($lb(\"Caption\"),$lb(\"it's\"),$lb(0))"},
        {"CLabel", {"Caption = 'it''s'"}, " d ..X1.SetMultiProperty($lb(\"Caption\"),$lb(\"it's\"),$lb(0))"},
        {"CLabel",
         {"Caption = 'say \"hi\"'"},
         " d ..X1.SetMultiProperty($lb(\"Caption\"),$lb(\"say \"\"hi\"\"\"),$lb(0))"},
        {"CLabel",
         {"Caption = 'a'#10'b'#13"},
         " d ..X1.SetMultiProperty($lb(\"Caption\"),$lb(\"a\"_$c(10)_\"b\"_$c(13)_\"\"),$lb(0))"},
        {"CLabel",
         {"Caption = ", "  'first part ' +", "  'second'"},
         " d ..X1.SetMultiProperty($lb(\"Caption\"),$lb(\"first part second\"),$lb(0))"},
        {"CLabel",
         {"Color = clBtnFace"},
         " d ..X1.SetMultiProperty($lb(\"Color\"),$lb($$$clBtnFace),$lb(0))"},
        {"CLabel",
         {"Font.Charset = DEFAULT_CHARSET"},
         " d ..X1.Font.SetMultiProperty($lb(\"Charset\"),$lb($$$DEFAULTCHARSET))"},
        {"CLabel", {"Tag = -5"}, " d ..X1.SetMultiProperty($lb(\"Tag\"),$lb(-5),$lb(0))"},
        {"CLabel", {"Font.Style = []"}, " d ..X1.Font.SetMultiProperty($lb(\"Style\"),$lb($lb()))"},
        {"CLabel",
         {"Anchors = [akLeft, akTop]"},
         " d ..X1.SetMultiProperty($lb(\"Anchors\"),$lb($lb(\"akLeft\",\"akTop\")),$lb(0))"},
        {"CStringGrid",
         {"ColWidths = (", "  64", "  30", "  40)"},
         " d ..X1.SetMultiProperty($lb(\"ColWidths\"),$lb($lb(64,30,40)),$lb(0))"},
        {"CButtonGrid",
         {"Delimiter = 'A'"},
         " d ..X1.SetMultiProperty($lb(\"Delimiter\"),$lb(\"A\"),$lb(0))"},
        {"CLabel", {"Align = alClient"}, " d ..X1.SetMultiProperty($lb(\"Align\"),$lb(\"alClient\"),$lb(0))"},
        {"CLabel", {"Visible = False"}, " d ..X1.SetMultiProperty($lb(\"Visible\"),$lb(\"False\"),$lb(0))"},
        {"CTrackBar", {"Frequency = 2"}, " d ..X1.SetMultiProperty($lb(\"Frequency\"),$lb(2),$lb(0))"},
        {"CNumberEdit", {"Value = 2.5"}, " d ..X1.SetMultiProperty($lb(\"Value\"),$lb(2.5),$lb(0))"},
        {"CListBox",
         {"Items.Strings = (", "  'one'", "  ''", "  'three')"},
         " d ..X1.Items.SetMultiProperty($lb(\"Strings\"),$lb(\"one\"_$C(13,10)_\"\"_$C(13,10)_\"three\"))"},
        {"CListBox",
         {"Items.Strings = (", "  'it''s a ' +", "  'long one'", "  'b')"},
         " d ..X1.Items.SetMultiProperty($lb(\"Strings\"),$lb(\"it's a long one\"_$C(13,10)_\"b\"))"},
        {"CListBox", {"Items.Strings = ()"}, " d ..X1.Items.SetMultiProperty($lb(\"Strings\"),$lb(\"\"))"},
        {"CLabel",
         {"OnClick = X1Click"},
         " d ..X1.SetMultiProperty($lb(\"OnClick\"),$lb($lb(##this,\"X1Click\")),$lb(0))"},
        {"CLabel",
         {"PopupMenu = Other.Menu1"},
         " d ..X1.SetMultiProperty($lb(\"PopupMenu\"),$lb(..Other.Menu1),$lb(0))"},
        {"CLabel", {"Caption = ''"}, " d ..X1.SetMultiProperty($lb(\"Caption\"),$lb(),$lb(0))"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.lines.front());
        // The text is built by hand so that the class of X1 can vary from row to row. X1 stands
        // inside the form because its values are then set through ..X1 in Initialization.
        std::string design = "object DesignForm: TDesignForm\r\n  object X1: " + std::string(t.cls) + "\r\n";
        for (const std::string& l : t.lines)
            design += "    " + l + "\r\n";
        design += "  end\r\nend\r\n";
        auto c = NewFormClass();
        Generate(*c, design);
        const auto lines = ValueLines(*c);
        // The entire line must match, not a part of it, so a changed type list or an additional
        // property in the same call fails the row.
        EXPECT_NE(std::find(lines.begin(), lines.end(), t.expected), lines.end())
            << "got: " << (lines.empty() ? "(nothing)" : lines.front());
    }

    // The form's visibility is a comment; a value of an unknown property is skipped.
    auto c = NewFormClass();
    // Comparing the full list proves both halves at once: Visible leaves exactly one commented
    // line, and NoSuchThing leaves none.
    Generate(*c,
             DesignOf({"object DesignForm: TDesignForm", "  Visible = True", "  NoSuchThing = 5", "end"}));
    EXPECT_EQ(ValueLines(*c), (std::vector<std::string>{" ;s ..Form.Visible=\"True\""}));
}

// Values an imported design may carry that would change what the generated code does: each is
// refused with its line before the class changes, and no line carries the payload.
TEST(FormClassGenerator, ValuesThatCannotBecomeCodeAreRefusedWithTheirLine) {
    const struct {
        const char* what;
        std::vector<std::string> lines; // inside an object X1 of class CEdit, from line 3
        int line;
        // A piece of the value that would be visible in the code if it had been written. For Color
        // = _ it is the bare $$$: underscores are dropped from macro names, as DEFAULT_CHARSET
        // becomes $$$DEFAULTCHARSET, so nothing would be left after the dollar signs.
        const char* payload;
    } cases[] = {
        {"an enumeration", {"Align = al\"_$zf(-1)_\""}, 3, "$zf(-1)"},
        {"a control class", {"ControlClass = 'X).%New() k ^Y s z=##class(Z'"}, 3, "k ^Y"},
        {"a handler name", {"OnChange = X1_Change"}, 3, "X1_Change"},
        {"an identifier with a quote", {"Color = cl'Red"}, 3, "cl'Red"},
        {"a macro name that is no name", {"Color = _"}, 3, "$$$"},
        {"a column width", {"ColWidths = (", "  64", "  'x\" k ^Y')"}, 3, "k ^Y"},
        {"a text where a set belongs", {"Anchors = 'x'"}, 3, "x"},
        {"a reference that is no name", {"PopupMenu = 'Menu1'"}, 3, "Menu1"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        std::string design = "object DesignForm: TDesignForm\r\n  object X1: CEdit\r\n";
        for (const std::string& l : t.lines)
            design += "    " + l + "\r\n";
        design += "  end\r\nend\r\n";
        auto c = NewFormClass();
        // Gives the class something to lose. Comparing two dumps of an empty class would not show
        // whether a refusal keeps the members that were there.
        c->AddMethod("Keep").Code = {" q"};
        const std::string before = DumpMembers(*c);
        try {
            Generate(*c, design);
            // Reached only if no exception came. ADD_FAILURE does not end the test, so the two
            // checks after the catch still report what the class looks like.
            ADD_FAILURE() << "not refused";
        } catch (const ETarvelUserError& e) {
            EXPECT_NE(std::string(e.what()).find("on line " + std::to_string(t.line)), std::string::npos)
                << e.what();
        }
        // A refusal must come before the first change to the class. Had the generator stopped
        // halfway, the dump would show members already added or removed.
        EXPECT_EQ(DumpMembers(*c), before);
        EXPECT_FALSE(AnyLineContains(*c, t.payload));
    }

    // Names of objects: a name the server refuses as a member name, on the object's line.
    auto c = NewFormClass();
    // The underscore makes my_btn unusable as a member name. A valid caption comes before the
    // object here, so the refusal has to come although the form's own values are fine.
    EXPECT_THROW(Generate(*c, DesignOf({"object DesignForm: TDesignForm", "  Caption = 'x'",
                                        "  object my_btn: CButton", "  end", "end"})),
                 EDesignTextError);
    try {
        Generate(*c,
                 DesignOf({"object DesignForm: TDesignForm", "  object my_btn: CButton", "  end", "end"}));
    } catch (const EDesignTextError& e) {
        // The bad name is in the object's header, so the error carries that line, 2 in this
        // design.
        EXPECT_EQ(e.Line, 2);
    }
    // The same class went through both refused runs, so a count of zero covers the two of them.
    EXPECT_EQ(c->Methods.Count(), 0);
}

TEST(FormClassGenerator, AUsersPropertyNamedLikeAControlIsNotTakenOver) {
    auto c = NewFormClass();
    TCacheProperty& own = c->AddProperty("Button1");
    // An integer property is clearly not a control's, so the generator may not retype it although
    // a control of the design has the same name.
    own.Type = "%Library.Integer";
    try {
        Generate(*c, GoldenText("gen_one_button.dfm"));
        ADD_FAILURE() << "not refused";
    } catch (const EDesignTextError& e) {
        EXPECT_EQ(e.Line, 5);
        EXPECT_NE(std::string(e.what()).find("Button1"), std::string::npos);
    }
    // Looked up anew instead of read through the earlier reference, so the check sees what the
    // class holds after the run.
    EXPECT_EQ(c->FindProperty("Button1")->Type, "%Library.Integer");
    EXPECT_EQ(c->Methods.Count(), 0);

    // A wrapper-typed one, by either spelling, is the control's.
    for (const char* type : {"%TMLabel", "%Library.TMButton"}) {
        auto w = NewFormClass();
        w->AddProperty("Button1").Type = type;
        Generate(*w, GoldenText("gen_one_button.dfm"));
        EXPECT_EQ(w->FindProperty("Button1")->Type, "%TMButton");
    }
}

TEST(FormClassGenerator, ATextTheReaderRefusesLeavesTheClassAlone) {
    auto c = NewFormClass();
    try {
        // The string is never closed. The reader notices this on the caption's line, before a
        // single member is made, so the class has neither methods nor properties afterwards.
        Generate(*c, DesignOf({"object DesignForm: TDesignForm", "  object Button1: CButton",
                               "    Caption = 'open", "  end", "end"}));
        ADD_FAILURE() << "not refused";
    } catch (const EDesignTextError& e) {
        EXPECT_EQ(e.Line, 3);
    }
    EXPECT_EQ(c->Methods.Count(), 0);
    EXPECT_EQ(c->Properties.Count(), 0);
}

// The running form reads a picture's hex text from the stored design: each line stored as " ;"
// and the line, joined by CR LF, the first always the design surface's line.
TEST(FormClassGenerator, PicturesArePlacedAtTheirFirstHexDigitInTheStoredDesign) {
    // Lines of 30 (as stored), 23 and 20 characters, then the hex line with six leading blanks.
    const std::string withData =
        DesignOf({"object Form1: TForm1", "  object Image1: CImage", "    Picture.Data = {",
                  "      07544269746D617001000000", "      42}", "  end", "end"});
    auto c = NewFormClass();
    Generate(*c, withData);
    ASSERT_EQ(c->StreamItems.Count(), 1);
    EXPECT_EQ(c->StreamItems[0].StartPos, 94);
    // Builds the stored text independently of the generator, with the function of the class model,
    // so the positions are checked against the real characters.
    const std::vector<std::string> stored = classmodel::DesignMethodLines(withData);
    const std::string joined = JoinLines(stored);
    // Positions count from 1 and string indexes from 0, so character 94 is at index 93.
    EXPECT_EQ(joined[93], '0');
    // EndPos is the position of the closing brace, one past the last hex digit.
    EXPECT_EQ(joined[static_cast<std::size_t>(c->StreamItems[0].EndPos) - 1], '}');
    // The loader moves to the position recorded in StreamItems, so the two must hold the same
    // number.
    EXPECT_TRUE(AnyLineContains(*c, " d method.Implementation.MoveTo(94)"));

    // One line "{...}": the positions of its own digits.
    auto one = NewFormClass();
    // Here the digits follow the brace on the property's own line. The first two stored lines take
    // 34 and 27 characters, and 22 more lead up to the digits, so they start at character 84.
    const std::string inline_ = DesignOf({"object DesignForm: TDesignForm", "  object Image1: CImage",
                                          "    Picture.Data = {07544269746D61700100000042}", "  end", "end"});
    Generate(*one, inline_);
    ASSERT_EQ(one->StreamItems.Count(), 1);
    const std::string stored1 = JoinLines(classmodel::DesignMethodLines(inline_));
    EXPECT_EQ(stored1.substr(static_cast<std::size_t>(one->StreamItems[0].StartPos) - 1, 4), "0754");
    EXPECT_EQ(stored1[static_cast<std::size_t>(one->StreamItems[0].EndPos) - 1], '}');
}

TEST(FormClassGenerator, PictureClassesAndSizes) {
    // A class that is not registered stops the run with the message the save shows.
    auto c = NewFormClass();
    try {
        Generate(*c,
                 DesignOf({"object DesignForm: TDesignForm", "  object Image1: CImage",
                           "    Picture.Data = {", "      0754466F6F426172010000004200}", "  end", "end"}));
        ADD_FAILURE() << "not refused";
    } catch (const ETarvelUserError& e) {
        // TFooBar is written nowhere in the design as readable text; the name in the message comes
        // out of the hex data of the picture.
        EXPECT_STREQ(e.what(), "Error converting design definition. Class 'TFooBar' not registered");
    }
    // A size below 1 adds nothing: no stream, no value, no loader.
    auto empty = NewFormClass();
    Generate(*empty, DesignOf({"object DesignForm: TDesignForm", "  object Image1: CImage",
                               "    Picture.Data = {", "      07544269746D617000000000}", "  end", "end"}));
    EXPECT_EQ(empty->StreamItems.Count(), 0);
    EXPECT_FALSE(AnyLineContains(*empty, "StreamData"));
    // LoadResources is still written, with nothing but its quit line, so a call to it remains
    // valid on a form without pictures.
    EXPECT_EQ(MethodOf(*empty, "LoadResources").Code, (TStringList{" q"}));
    // A metafile is drawn into a bitmap like the other pictures; one that cannot be read stops the run.
    NeedGuiApplication();
    const std::string wmf = WmfData({4, 3, {{0, 0, 4, 3, 0x0000FF}}, {}, {}});
    // A length byte and the class name, the size low byte first, the metafile.
    std::string data = std::string(1, '\x09') + "TMetafile";
    // Four bytes, lowest first: a size of 300, which is 12C in hex, would be added as 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        data += static_cast<char>((wmf.size() >> (8 * i)) & 0xFF);
    data += wmf;
    std::string hex;
    // Reading the bytes as unsigned keeps values from 80 hex upwards from turning negative before
    // they are converted.
    for (unsigned char b : data)
        hex += ByteToHex(b);
    auto meta = NewFormClass();
    Generate(*meta, DesignOf({"object DesignForm: TDesignForm", "  object Image1: CImage",
                              "    Picture.Data = {", "      " + hex + "}", "  end", "end"}));
    ASSERT_EQ(meta->StreamItems.Count(), 1);
    // What the class stores is read back with the bitmap reader, which would not accept the
    // metafile itself.
    const TPixelImage drawn = ReadBitmapFile(meta->StreamItems[0].Stream);
    EXPECT_EQ(drawn.Width, 4);
    // The pixel keeps the 0000FF given to the metafile, with FF in its top byte.
    EXPECT_EQ(drawn.At(1, 1), 0xFF0000FFu);
    auto damaged = NewFormClass();
    EXPECT_THROW(Generate(*damaged, DesignOf({"object DesignForm: TDesignForm", "  object Image1: CImage",
                                              "    Picture.Data = {",
                                              "      09544D65746166696C6503000000D7CDC6}", "  end", "end"})),
                 ETarvelUserError);
}

// A form read from a binary form resource is generated exactly as its text.
TEST(FormClassGenerator, ABinaryFormGivesTheMembersOfItsText) {
    // An object is written as class name, object name, its properties up to an end mark, then its
    // children up to another. The calls below follow that nesting, so their order cannot be
    // changed.
    TBytes f;
    f.b = "TPF0";
    f.Short("TDesignForm").Short("DesignForm");
    // 262 does not fit in one signed byte and needs the 16-bit form, while the button's Left of 8
    // below uses the 8-bit one. Both sizes are read in one test.
    f.Prop("Left").Int16(262).Prop("Caption").String("Orders").Prop("Color").Ident("clBtnFace").End();
    f.Short("CButton").Short("Button1");
    // The End that closes this chain ends the set after akTop and not the button's property list,
    // which goes on with OnClick.
    f.Prop("Left")
        .Int8(8)
        .Prop("Caption")
        .String("OK")
        .Prop("Anchors")
        .U8(11)
        .Short("akLeft")
        .Short("akTop")
        .End();
    f.Prop("OnClick").Ident("Button1Click").End();
    // The first of these two ends closes the button's empty list of children, the second the
    // form's list, which holds the button.
    f.End();
    f.End();
    const std::string resource = TBytes::Resource(f.b);
    const std::string text =
        DesignOf({"object DesignForm: TDesignForm", "  Left = 262", "  Caption = 'Orders'",
                  "  Color = clBtnFace", "  object Button1: CButton", "    Left = 8", "    Caption = 'OK'",
                  "    Anchors = [akLeft, akTop]", "    OnClick = Button1Click", "  end", "end"});

    TDFMAnalyzer fromBinary(resource, GeneratorOptions(false, false));
    // Compared before the members, so a failure tells whether the conversion to text or the
    // generation after it went wrong.
    EXPECT_EQ(fromBinary.Text(), text);
    auto a = NewFormClass();
    fromBinary.Generate(*a, true);
    auto b = NewFormClass();
    TDFMAnalyzer(text, GeneratorOptions()).Generate(*b, true);
    EXPECT_EQ(DumpMembers(*a), DumpMembers(*b));
    EXPECT_EQ(fromBinary.GetFormClassName(), "TDesignForm");
}

TEST(FormClassGenerator, FormClassNameAndReportNames) {
    // The first line ends in two blanks, which must not become part of the class name. Of the
    // three ReportForm values only the first counts: the second is binary data, not a name, and
    // the third belongs to a label.
    TDFMAnalyzer analyzer(
        DesignOf({"object Form1: TOrderForm  ", "  object FReport1: CFReport", "    ReportForm = 'Monthly'",
                  "  end", "  object FReport2: CFReport", "    ReportForm = {", "      00}", "  end",
                  "  object Label1: CLabel", "    ReportForm = 'NotAReport'", "  end", "end"}));
    EXPECT_EQ(analyzer.GetFormClassName(), "TOrderForm");
    std::vector<std::string> names;
    analyzer.GetReportNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Monthly"}));
}
