/*
 * Checks that design text survives reading and writing. ReadDesignText turns text into a model of
 * objects, properties and values, WriteDesignText turns the model back into text, and several
 * tests compare the two byte for byte. Elements keep the text they were read from, so an untouched
 * model reproduces its source, odd spacing included, while a changed value or a model passed
 * through DropRaw shows the canonical form. The sample designs come from the golden directory
 * under FENRIK_TEST_DATA. Other tests look into the model itself, at the float notations, and at
 * the line number carried by EDesignTextError.
 */
#include "designer/DesignText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace fenrik;

namespace {

// Binary mode keeps CR LF pairs as they stand in the file, which the byte comparisons depend on. A
// file that cannot be opened gives an empty string and no error, so callers have to notice the
// emptiness themselves.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Golden(const std::string& name) {
    return ReadFile(std::string(FENRIK_TEST_DATA) + "/golden/" + name);
}

// A readable account of the first difference between two texts.
::testing::AssertionResult SameBytes(const std::string& expected, const std::string& actual) {
    if (expected == actual)
        return ::testing::AssertionSuccess();
    std::size_t i = 0;
    // Stops at the first differing byte or at the end of the shorter text. When one text is a
    // prefix of the other, i is the length of the shorter one and the report points just past the
    // shared part.
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i])
        ++i;
    int line = 1;
    // Both texts agree up to i, so counting the newlines in the expected one gives the line for
    // both. With "a\nb" against "a\nc", i is 2, one newline lies before it, and the line is 2.
    for (std::size_t j = 0; j < i; ++j)
        line += expected[j] == '\n';
    auto around = [&](const std::string& s) {
        // The window begins 20 bytes before the difference, or at 0 when there are fewer; without
        // the test the unsigned subtraction would wrap. As i never exceeds either length, substr
        // cannot throw. For i = 120 it shows bytes 100 to 149.
        const std::size_t from = i > 20 ? i - 20 : 0;
        std::string part = s.substr(from, 50);
        std::string shown;
        // Line breaks are spelled out so that a CR LF against a bare LF can be seen in the
        // message.
        for (char c : part)
            shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
        return shown;
    };
    return ::testing::AssertionFailure()
           << "first difference at byte " << i << " (line " << line << ")\n expected: " << around(expected)
           << "\n   actual: " << around(actual);
}

// Forgets every element's read-back text, so the writer produces the canonical form throughout.
void DropRaw(TDesignObject* o) {
    // An object keeps raw text apart from that of its properties, so both are cleared before going
    // down to the children. Anything left behind would be echoed by the writer and hide a fault in
    // the canonical form.
    o->MutableRaw() = {};
    for (auto& p : o->MutableProperties())
        p.Raw.clear();
    for (std::size_t i = 0; i < o->ChildCount(); ++i)
        DropRaw(o->Child(i));
}

// These files are already in canonical layout and must come out the same with or without their raw
// text. form_handwritten.dfm is not listed because it has spacing such as "Left=262", which only
// its raw text can reproduce.
const char* const kCanonicalGolden[] = {"form_controls.dfm",    "form_strings.dfm", "form_binary.dfm",
                                        "form_collections.dfm", "form_numbers.dfm", "form_nested.dfm",
                                        "form_inherited.dfm"};

} // namespace

TEST(DesignText, GoldenDesignsWriteBackByteIdentical) {
    std::vector<std::string> names(std::begin(kCanonicalGolden), std::end(kCanonicalGolden));
    // The handwritten design can join here because nothing is changed after reading, so its
    // irregular spacing has to be written back from the raw text.
    names.push_back("form_handwritten.dfm");
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const std::string text = Golden(name);
        ASSERT_FALSE(text.empty());
        auto design = ReadDesignText(text);
        EXPECT_TRUE(SameBytes(text, WriteDesignText(*design)));
    }
}

// The hand-made golden designs are laid out as the class library writes them, so writing their
// models from scratch must give the same bytes: this checks every canonical value form.
TEST(DesignText, CanonicalFormOfEveryValueKind) {
    for (const char* name : kCanonicalGolden) {
        SCOPED_TRACE(name);
        const std::string text = Golden(name);
        auto design = ReadDesignText(text);
        // Without this the writer would repeat the text it was given, and the comparison would say
        // nothing about the canonical forms.
        DropRaw(design->Root());
        EXPECT_TRUE(SameBytes(text, WriteDesignText(*design)));
    }
}

// Looks past the text into the model: quotes, character codes and joined string pieces must be
// resolved, and numbers, sets, binary data, collections and object links must land in the fields
// that belong to their kind. Pointers are asserted before use where a failed lookup would
// otherwise be dereferenced several times.
TEST(DesignText, ValuesAreReadIntoTheirKinds) {
    auto strings = ReadDesignText(Golden("form_strings.dfm"));
    const TDesignObject* memo = strings->Find("Memo1");
    ASSERT_NE(memo, nullptr);
    const TDesignValue* lines = memo->Value("Lines.Strings");
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->Kind, TDesignValueKind::vkList);
    ASSERT_EQ(lines->List.size(), 5u);
    // An empty string in a list is an item of its own. Dropping it would shift the items after it.
    EXPECT_EQ(lines->List[1].Text, "");
    EXPECT_EQ(lines->List[2].Text, "It's quoted");
    EXPECT_EQ(lines->List[3].Text, "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0");
    // Seventy characters are more than the 64 the writer puts into one quoted piece, so the item
    // has to come back whole however it is split in the text.
    EXPECT_EQ(lines->List[4].Text, std::string(70, 'x'));
    EXPECT_EQ(strings->Find("Label1")->Value("Caption")->Text, "Line one\r\nLine two\ttab");
    EXPECT_EQ(memo->Value("Hint")->Text,
              "This hint is long enough that the class library breaks it over more than one line of text");

    auto numbers = ReadDesignText(Golden("form_numbers.dfm"));
    const TDesignObject* chart = numbers->Find("chart1");
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->Value("Tag")->Integer, -5);
    EXPECT_EQ(chart->Value("LeftAxis.Minimum")->Float, -2.5);
    EXPECT_EQ(chart->Value("View3DOptions.Zoom")->Suffix, TFloatSuffix::fsSingle);
    EXPECT_EQ(chart->Value("Price")->Suffix, TFloatSuffix::fsCurrency);
    EXPECT_EQ(chart->Value("StartDate")->Suffix, TFloatSuffix::fsDate);
    EXPECT_EQ(chart->Value("Small")->Integer, INT64_MIN);
    // Hexadecimal values are bit patterns: 32 bits when they fit, 64 otherwise.
    for (auto [text, value] : {std::pair<const char*, std::int64_t>{"$FF", 255},
                               {"$FFFFFFFF", -1},
                               {"-$8000000000000000", INT64_MIN},
                               {"$7FFFFFFFFFFFFFFF", INT64_MAX}}) {
        // "$FFFFFFFF" fits 32 bits and is taken as a signed 32-bit pattern, giving -1 and not
        // 4294967295. "$7FFFFFFFFFFFFFFF" needs 64 bits and stays positive. In
        // "-$8000000000000000" the digits alone exceed INT64_MAX, yet the negated value is exactly
        // INT64_MIN and must be accepted.
        auto d = ReadDesignText(std::string("object A: TB\n  X = ") + text + "\nend\n");
        EXPECT_EQ(d->Root()->Value("X")->Integer, value) << text;
    }
    EXPECT_EQ(chart->Value("Title.Font.Style")->Set, (std::vector<std::string>{"fsBold", "fsItalic"}));

    auto binary = ReadDesignText(Golden("form_binary.dfm"));
    const std::string& pic = binary->Find("Image1")->Value("Picture.Data")->Text;
    ASSERT_EQ(pic.size(), 74u);
    // Picture data opens with the graphic's class name behind a length byte: 7, then the seven
    // letters, eight bytes in all. The escape ends at the T because T is not a hexadecimal digit.
    EXPECT_EQ(pic.substr(0, 8), "\x07TBitmap");
    // Binary data without any bytes is still a value that is present, not a missing property.
    EXPECT_TRUE(binary->Find("ImageList1")->Value("Bitmap")->Text.empty());

    auto coll = ReadDesignText(Golden("form_collections.dfm"));
    const TDesignValue* cols = coll->Find("ListView1")->Value("Columns");
    ASSERT_EQ(cols->Kind, TDesignValueKind::vkCollection);
    ASSERT_EQ(cols->Items.size(), 3u);
    EXPECT_EQ(cols->Items[1].Properties[0].Value.Text, "taRightJustify");
    // An item without properties keeps its place in the collection.
    EXPECT_TRUE(cols->Items[2].Properties.empty());
    EXPECT_EQ(coll->Find("DBGrid1")->Value("ColWidths")->List[2].Integer, 40);

    auto nested = ReadDesignText(Golden("form_nested.dfm"));
    const TDesignObject* radio = nested->Find("RadioButton1");
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->Parent()->Name(), "GroupBox1");
    // Parent and owner differ: the button sits inside the group box, but the root of the design
    // owns it.
    EXPECT_EQ(radio->Owner(), nested->Root());
    const TDesignObject* notebook = nested->Find("Notebook1");
    ASSERT_EQ(notebook->ChildCount(), 2u);
    // An object may have no name. It is then held with an empty name and its class, and has to be
    // reached through its parent, as Find has no name to go by.
    EXPECT_EQ(notebook->Child(0)->Name(), "");
    EXPECT_EQ(notebook->Child(0)->ClassName(), "TPage");
    const TDesignObject* unknown = nested->Find("Frob1");
    EXPECT_EQ(*unknown->ChildPos(), 3);
    // Reading does not need to know a class or property: the dotted path is kept whole as the
    // property's name, together with its value.
    EXPECT_EQ(unknown->Value("Unheard.Of.Path")->Text, "kept");
    EXPECT_EQ(*unknown->Value("Things")->Items[0].Index, 2);

    auto hand = ReadDesignText(Golden("form_handwritten.dfm"));
    // The design remembers the line break of its source, so that lines written later end the same
    // way as those kept from the text.
    EXPECT_EQ(hand->LineBreak(), "\n");
    EXPECT_EQ(hand->Root()->Value("Top")->Integer, 16);
    EXPECT_EQ(hand->Root()->Value("Caption")->Text, "It's\r\nmine and more");
    // Character codes above 255 are wide characters, held in the code page.
    EXPECT_EQ(hand->Root()->Value("Hint")->Text, "\xC0\xC1xB");

    auto inherited = ReadDesignText(Golden("form_inherited.dfm"));
    EXPECT_EQ(inherited->Root()->Kind(), TDesignObjectKind::okInherited);
    EXPECT_EQ(inherited->Find("Frame1")->Kind(), TDesignObjectKind::okInline);
    EXPECT_EQ(inherited->Find("Button1")->Kind(), TDesignObjectKind::okInherited);
    EXPECT_EQ(*inherited->Find("Button1")->ChildPos(), 0);
}

TEST(DesignText, ClassifierMarksReferencesAndHandlers) {
    // A handler name, a component reference and an enumeration value look alike in the text, each
    // a bare identifier, so the reader asks this callback which kind it has. The rfind call tests
    // for a prefix: "OnClick" gives vkMethod, "PopupMenu" gives vkReference, and "Default" falls
    // through to vkIdent.
    auto classify = [](const TIdentContext& c) {
        if (c.Property.rfind("On", 0) == 0)
            return TDesignValueKind::vkMethod;
        if (c.Property == "PopupMenu" || c.Property == "FocusControl")
            return TDesignValueKind::vkReference;
        return TDesignValueKind::vkIdent;
    };
    auto design = ReadDesignText(Golden("form_controls.dfm"), classify);
    EXPECT_EQ(design->Find("Button1")->Value("OnClick")->Kind, TDesignValueKind::vkMethod);
    EXPECT_EQ(design->Find("Button1")->Value("PopupMenu")->Kind, TDesignValueKind::vkReference);
    EXPECT_EQ(design->Find("Button1")->Value("Default")->Kind, TDesignValueKind::vkIdent);

    // Renaming a component follows every reference to it and rewrites only what changed.
    const std::string before = Golden("form_controls.dfm");
    design->Rename(design->Find("PopupMenu1"), "pmMain");
    design->Rename(design->Find("Edit1"), "edName");
    // The expected text is the source with four phrases exchanged, so any other byte the renaming
    // touched shows up as a difference. Both the declaration of each component and the property
    // that refers to it must change. If a phrase were not in the golden file, find would return
    // npos and replace would throw.
    std::string expected = before;
    for (auto [from, to] :
         {std::pair<std::string, std::string>{"PopupMenu = PopupMenu1", "PopupMenu = pmMain"},
          {"object PopupMenu1: CPopupMenu", "object pmMain: CPopupMenu"},
          {"FocusControl = Edit1", "FocusControl = edName"},
          {"object Edit1: CEdit", "object edName: CEdit"}})
        expected.replace(expected.find(from), from.size(), to);
    EXPECT_TRUE(SameBytes(expected, WriteDesignText(*design)));
}

TEST(DesignText, ChangedValuesAreWrittenInCanonicalForm) {
    // The handwritten design suits this test because its layout is not canonical: a line that was
    // rewritten can be told from one that kept its raw text.
    auto design = ReadDesignText(Golden("form_handwritten.dfm"));
    TDesignObject* root = design->Root();
    // The source says "Top = $10", which is already 16, so the hexadecimal spelling survives in
    // the expected text.
    root->SetValue("Top", TDesignValue::FromInteger(16)); // same value: the text stays as read
    // A string with special characters is cut at each of them: the apostrophe becomes #39 and the
    // line break #13#10, placed between the quoted pieces.
    root->SetValue("Caption", TDesignValue::FromString("It's\r\nyours"));
    root->SetValue("Font.Style", TDesignValue::FromSet({"fsBold", "fsUnderline"}));
    // One character more than fits a quoted piece. The string moves below the property name and is
    // written as 64 characters, a plus sign, and the last one.
    root->SetValue("Hint", TDesignValue::FromString(std::string(65, 'h')));
    TDesignObject* button = design->Find("Button1");
    // A line of binary data holds 32 bytes, or 64 digits, so 33 bytes need a second line with a
    // single byte and the closing brace.
    button->SetValue("Glyph.Data", TDesignValue::FromBinary(std::string(33, '\x01')));
    button->SetValue("Scale", TDesignValue::FromFloat(0.1));
    button->SetValue("Items.Strings", TDesignValue::FromStrings({"a", ""}));
    TDesignCollectionItem item;
    item.Properties.push_back({"Width", TDesignValue::FromInteger(50), {}, -1});
    // The second item is empty and is written as "item" directly followed by "end". The closing
    // bracket follows the last "end" without a line break.
    button->SetValue("Panels", TDesignValue::FromCollection({item, {}}));
    // The new object has no raw text, so it is laid out from scratch, one level inside the button
    // and after the button's properties.
    design->AddObject(button, "CTimer", "Timer1");

    // Untouched parts keep their oddities: the space before the colon, the blank lines,
    // "Left=262", two properties on the object's line, and the spaces after "TabOrder = 0".
    // Everything set above appears in canonical form, with the line break of the source.
    const std::string expected = "object DesignForm : TDesignForm\n"
                                 "\n"
                                 "  Left=262\n"
                                 "  Top = $10\n"
                                 "  Caption = 'It'#39's'#13#10'yours'\n"
                                 "  Font.Style = [fsBold, fsUnderline]\n"
                                 "  Hint = \n"
                                 "    'hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh' +\n"
                                 "    'h'\n"
                                 "  object Button1: CButton Left = 8 Top = 8\n"
                                 "    TabOrder = 0   \n"
                                 "    Glyph.Data = {\n"
                                 "      0101010101010101010101010101010101010101010101010101010101010101\n"
                                 "      01}\n"
                                 "    Scale = 0.100000000000000000\n"
                                 "    Items.Strings = (\n"
                                 "      'a'\n"
                                 "      '')\n"
                                 "    Panels = <\n"
                                 "      item\n"
                                 "        Width = 50\n"
                                 "      end\n"
                                 "      item\n"
                                 "      end>\n"
                                 "    object Timer1: CTimer\n"
                                 "    end\n"
                                 "  end\n"
                                 "end\n"
                                 "\n";
    EXPECT_TRUE(SameBytes(expected, WriteDesignText(*design)));
}

TEST(DesignText, MovedObjectIsReindented) {
    auto design = ReadDesignText(Golden("form_nested.dfm"));
    TDesignObject* radio = design->Find("RadioButton1");
    // TakeChild hands over ownership, so the object lives in this local until AddChild receives
    // it. Between the two calls it belongs to no parent.
    auto taken = radio->Parent()->TakeChild(radio);
    design->Root()->AddChild(std::move(taken));
    // Reading the result again shows that the text is well formed after the move and that the new
    // nesting is really in it, not just in the model.
    auto again = ReadDesignText(WriteDesignText(*design));
    ASSERT_NE(again->Find("RadioButton1"), nullptr);
    EXPECT_EQ(again->Find("RadioButton1")->Parent(), again->Root());
    EXPECT_EQ(again->Find("GroupBox1")->ChildCount(), 0u);
    // The object was one level deeper when read. As a child of the root it needs two spaces and
    // its properties four, so its old text cannot be reused as it was.
    EXPECT_NE(WriteDesignText(*design).find("\r\n  object RadioButton1: CRadioButton\r\n    Left = 8\r\n"),
              std::string::npos);
}

TEST(DesignText, FloatsInTheirNotations) {
    // Extended values carry no letter and eighteen decimals, with an exponent for large ones such
    // as 1E20. The other kinds drop trailing zeros and end in s, c or d. A single is narrowed to
    // float before it is formatted: 0.1 becomes 0.100000001490116s, and 1e300 is held to the
    // largest single.
    struct Case {
        double value;
        TFloatSuffix suffix;
        const char* text;
    } cases[] = {
        {1.5, TFloatSuffix::fsExtended, "1.500000000000000000"},
        {-0.25, TFloatSuffix::fsExtended, "-0.250000000000000000"},
        {100, TFloatSuffix::fsExtended, "100.000000000000000000"},
        {0.1, TFloatSuffix::fsExtended, "0.100000000000000000"},
        {10.60000000000456, TFloatSuffix::fsExtended, "10.600000000004560000"},
        {17.43912500000005, TFloatSuffix::fsExtended, "17.439125000000050000"},
        {0.000003014664071751, TFloatSuffix::fsExtended, "0.000003014664071751"},
        {0.9999999999999999999, TFloatSuffix::fsExtended, "1.000000000000000000"},
        {0, TFloatSuffix::fsExtended, "0.000000000000000000"},
        {1e20, TFloatSuffix::fsExtended, "1E20"},
        {-9.5e18, TFloatSuffix::fsExtended, "-9.5E18"},
        {1.5, TFloatSuffix::fsSingle, "1.5s"},
        {0.1, TFloatSuffix::fsSingle, "0.100000001490116s"},
        {3.0517578125e-05, TFloatSuffix::fsSingle, "0.000030517578125s"},
        {9.5367431640625e-07, TFloatSuffix::fsSingle, "9.5367431640625E-7s"},
        {-3.4028235e38, TFloatSuffix::fsSingle, "-3.40282346638529E38s"}, // rounds to the largest
        {1e300, TFloatSuffix::fsSingle, "3.40282346638529E38s"},          // past the range, from code
        {12.5, TFloatSuffix::fsCurrency, "12.5c"},
        {1e15, TFloatSuffix::fsCurrency, "1E15c"},
        {123456.25, TFloatSuffix::fsCurrency, "123456.25c"},
        {37500, TFloatSuffix::fsDate, "37500d"},
        {-37500.5, TFloatSuffix::fsDate, "-37500.5d"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDesignFloat(c.value, c.suffix), c.text);
        auto design = ReadDesignText(std::string("object A: TB\n  X = ") + c.text + "\nend\n");
        // Formatting the value that was read must give the same text again. This holds even where
        // the text does not stand for the original number, as with 1e300 written as a single.
        EXPECT_EQ(FormatDesignFloat(design->Root()->Value("X")->Float, c.suffix), c.text) << c.text;
        EXPECT_EQ(design->Root()->Value("X")->Suffix, c.suffix) << c.text;
    }
}

TEST(DesignText, MalformedTextNamesItsLine) {
    struct Case {
        const char* text;
        int line;
    } cases[] = {
        {"", 1},
        {"end", 1},
        {"object A: TB\n  X = 1\n", 2},
        {"object A: TB\n  X 1\nend\n", 2},
        {"object A: TB\n  X = 'open\nend\n", 2},
        {"object A: TB\n  X = {0A0\n  }\nend\n", 3},
        {"object A: TB\n  X = {\n  0G}\nend\n", 3},
        {"object A: TB\n  X = (\n 1\n 2\nend\n", 5},
        {"object A: TB\n  X = <\n  item\n  Y = 1\n  >\nend\n", 5},
        {"object A: TB\n  X = 'a' +\n  1\nend\n", 3},
        {"object A: TB\n  X = [a b]\nend\n", 2},
        {"object A: TB\n  X = 99999999999999999999\nend\n", 2},
        {"object A: TB\n  X = #99999\nend\n", 2},
        {"object A: TB\n  X = )\nend\n", 2},
        {"object A: TB\n  object : TC\n  end\nend\n", 2},
        {"object A: TB\r\n\r\n  X = 1\r\n  Y\r\nend\r\n", 5},
        {"object A: TB\r  X = 1\r  = 2\rend\r", 3},
        // a single past its range: no single holds it, and it could not be written back
        {"object A: TB\n  X = 1s\n  Y = -8e81s\nend\n", 3},
        {"object A: TB\n  X = 3.5e38s\nend\n", 2},
    };
    for (const auto& c : cases) {
        try {
            ReadDesignText(c.text);
            // Reached only if the reader throws nothing, which is itself a failure for these
            // texts.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const EDesignTextError& e) {
            EXPECT_EQ(e.Line, c.line) << c.text << " -> " << e.what();
            // The number has to be in the message as well as in the Line field, since the message
            // is what a user gets to see.
            EXPECT_NE(std::string(e.what()).find("on line " + std::to_string(c.line)), std::string::npos);
        }
    }
}

TEST(DesignText, DeepNestingIsRefusedNotOverflowed) {
    std::string text = "object A: TB\n  X = ";
    // Each parenthesis opens a list inside the previous one, and below each object line opens an
    // object inside the one before. A reader that calls itself for every level needs a limit:
    // running out of stack would end the process, while EDesignTextError can be caught.
    text += std::string(100000, '(');
    EXPECT_THROW(ReadDesignText(text), EDesignTextError);
    std::string objects;
    for (int i = 0; i < 5000; ++i)
        objects += "object A: TB\n";
    EXPECT_THROW(ReadDesignText(objects), EDesignTextError);
}
