/*
 * Checks the colour scheme of the Cache highlighter and the tokenizer of the Basic one. The scheme
 * tests follow a set of attributes from its constructed styles through default colours, a save to
 * a temporary settings hive and a load into a second scheme, then through change notification and
 * assignment. Sort order matters beyond display, because loading walks the attributes in that
 * order and ends at a gap. The last test needs neither scheme nor hive: it cuts single lines into
 * tokens and compares kind and text.
 */
#include "codeeditor/BasicHighlighter.h"
#include "codeeditor/CacheHighlighter.h"
#include "platform/SettingsHive.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

using namespace fenrik;

namespace {
const std::string kKey = "\\Software\\Tarvel Developer\\Color";

// Keeps the order of the pointers it is given, so a comparison of the result checks the sorting as
// well as the names.
std::vector<std::string> Names(const std::vector<TSynHighlighterAttributes*>& attrs) {
    std::vector<std::string> names;
    for (auto* a : attrs)
        names.push_back(a->Name());
    return names;
}
} // namespace

TEST(ColorScheme, CacheAttributesWithStylesDefaultColoursAndSortedOrder) {
    TCacheColorScheme scheme;
    EXPECT_EQ(scheme.Count(), 17u);
    EXPECT_EQ(scheme.CommentAttri->Style(), fsItalic);
    EXPECT_EQ(scheme.KeyAttri->Style(), fsBold);
    EXPECT_EQ(scheme.CommentAttri->Foreground(), clNone); // the constructor gives no colours

    scheme.ApplyDefaultColors();
    struct Expect {
        TSynHighlighterAttributes* attr;
        TColor fg;
        TColor bg;
    };
    // Colour numbers hold blue in the high byte and red in the low one, so 0xFF0000 is pure blue
    // and 0x0000FF pure red. The two rows with clNone twice check that applying defaults leaves
    // those attributes uncoloured.
    for (const auto& e :
         {Expect{scheme.ClassAttri, clNone, clNone}, Expect{scheme.CommentAttri, 0x808080, clWindow},
          Expect{scheme.FunctionAttri, 0xFF0000, clNone}, Expect{scheme.IdentifierAttri, 0x008000, clNone},
          Expect{scheme.NumberAttri, 0x000080, clNone}, Expect{scheme.PreprocesorAttri, 0x000080, clNone},
          Expect{scheme.MacroAttri, 0xFF0000, clNone}, Expect{scheme.UserFunctionAttri, 0x0000FF, clWindow},
          Expect{scheme.EmbededSQLandHTMLAttri, 0x800080, clNone},
          Expect{scheme.GlobalOrRoutineAttri, clNone, clNone}}) {
        EXPECT_EQ(e.attr->Foreground(), e.fg) << e.attr->Name();
        EXPECT_EQ(e.attr->Background(), e.bg) << e.attr->Name();
    }
    // Sorting goes by the display name, which can differ from the field name:
    // EmbededSQLandHTMLAttri, for one, is not spelled like any entry here.
    EXPECT_EQ(
        Names(scheme.SortedAttributes()),
        (std::vector<std::string>{"Class", "Comment", "Direction", "Embedded SQL", "Embedded text",
                                  "Function", "Global or Routine", "Identifier", "Indirect", "Label", "Macro",
                                  "Number", "Reserved word", "Space", "String", "Symbol", "User functions"}));
}

// Raw integers are read first, because a round trip alone would still pass if saving and loading
// shared the same wrong encoding. Existing settings depend on these exact numbers.
TEST(ColorScheme, SavedValuesUseTheStoredEncodingAndLoadBack) {
    test::TempHive hive;
    TCacheColorScheme saved;
    saved.ApplyDefaultColors();
    saved.StringAttri->SetForeground(RGBColor(1, 2, 3));
    // Three flags at once show that the style is stored as a combined set and not as a single
    // choice.
    saved.StringAttri->SetStyle(fsBold | fsUnderline | fsStrikeOut);
    saved.SaveToHive(*hive, kKey);

    EXPECT_EQ(hive->ReadInteger(kKey + "\\Comment", "Foreground"), 0x808080);
    // A system colour is stored as its symbolic number, not resolved to RGB. The cast is needed
    // because 0xFF000005 exceeds the range of a signed int and reads back as -16777211.
    EXPECT_EQ(hive->ReadInteger(kKey + "\\Comment", "Background"), int(0xFF000005));
    EXPECT_EQ(hive->ReadInteger(kKey + "\\Comment", "Style"), 2);
    // An unset colour is written too, as the number of clNone, so the value exists in the hive and
    // loads back as unset.
    EXPECT_EQ(hive->ReadInteger(kKey + "\\Class", "Background"), 0x1FFFFFFF);
    // RGBColor(1, 2, 3) becomes 0x030201: red 1 ends up in the lowest byte, blue 3 in the highest
    // of the three.
    EXPECT_EQ(hive->ReadInteger(kKey + "\\String", "Foreground"), 0x030201);

    TCacheColorScheme loaded;
    int notified = 0;
    loaded.Subscribe([&] { ++notified; });
    loaded.LoadFromHive(*hive, kKey);
    EXPECT_EQ(notified, 1); // one repaint for the whole load
    // Index i means the same attribute in both schemes, since both come from the same constructor.
    for (std::size_t i = 0; i < saved.Count(); ++i) {
        EXPECT_EQ(loaded.Attribute(i)->Foreground(), saved.Attribute(i)->Foreground())
            << saved.Attribute(i)->Name();
        EXPECT_EQ(loaded.Attribute(i)->Background(), saved.Attribute(i)->Background())
            << saved.Attribute(i)->Name();
        EXPECT_EQ(loaded.Attribute(i)->Style(), saved.Attribute(i)->Style()) << saved.Attribute(i)->Name();
    }
}

TEST(ColorScheme, LoadingStopsAtTheFirstMissingSubKeyAndKeepsMissingValues) {
    test::TempHive hive;
    TCacheColorScheme saved;
    // Every attribute gets a colour that a new scheme lacks, so below clNone means "not loaded"
    // and (10, 20, 30) means "loaded".
    for (std::size_t i = 0; i < saved.Count(); ++i)
        saved.Attribute(i)->SetForeground(RGBColor(10, 20, 30));
    saved.SaveToHive(*hive, kKey);
    hive->DeleteKey(kKey + "\\Indirect");                     // sorted after "Identifier", before "Label"
    hive->DeleteValue(kKey + "\\Comment", "Foreground");      // a missing value
    hive->WriteString(kKey + "\\Class", "Foreground", "red"); // a value of another type

    TCacheColorScheme loaded;
    // A colour that is neither the default nor the saved one tells a kept value apart from a reset
    // one.
    loaded.CommentAttri->SetForeground(RGBColor(9, 9, 9));
    loaded.LoadFromHive(*hive, kKey);
    EXPECT_EQ(loaded.CommentAttri->Foreground(), RGBColor(9, 9, 9));
    // The string "red" is treated like a missing value: it is not converted, and loading goes on
    // to the later attributes.
    EXPECT_EQ(loaded.ClassAttri->Foreground(), clNone);
    EXPECT_EQ(loaded.IdentifierAttri->Foreground(), RGBColor(10, 20, 30));
    EXPECT_EQ(loaded.IndirectAttri->Foreground(), clNone);
    EXPECT_EQ(loaded.LabelAttri->Foreground(), clNone); // after the gap: not loaded
    EXPECT_EQ(loaded.SymbolAttri->Foreground(), clNone);

    int notified = 0;
    loaded.Subscribe([&] { ++notified; });
    // With the whole key absent, the first sub-key is already missing, so nothing is loaded and
    // subscribers hear nothing.
    loaded.LoadFromHive(*hive, "\\Software\\Tarvel Developer\\Color\\Missing");
    EXPECT_EQ(notified, 0);
}

TEST(ColorScheme, ChangesNotifySubscribersAndAssignCopiesByName) {
    TCacheColorScheme a, b;
    int notified = 0;
    const int id = a.Subscribe([&] { ++notified; });
    // The constructor already made this attribute bold, so setting bold again is no change and
    // must not trigger a notification.
    a.KeyAttri->SetStyle(fsBold); // unchanged
    EXPECT_EQ(notified, 0);
    a.KeyAttri->SetForeground(RGBColor(1, 1, 1));
    EXPECT_EQ(notified, 1);

    b.ApplyDefaultColors();
    // Assigning raises the count from 1 to 2, although more than one attribute changes: the copy
    // is announced once as a whole.
    a.Assign(b);
    EXPECT_EQ(notified, 2);
    // Unset colours are copied as well, so b's clNone replaces the (1, 1, 1) set above.
    EXPECT_EQ(a.KeyAttri->Foreground(), clNone);
    EXPECT_EQ(a.CommentAttri->Background(), clWindow);

    a.Unsubscribe(id);
    a.KeyAttri->SetForeground(RGBColor(2, 2, 2));
    EXPECT_EQ(notified, 2);
}

// One line covers the awkward cases: a doubled quote stays inside its string, 1.5e3 is a single
// number, and an apostrophe outside a string starts a comment that runs to the end.
TEST(BasicHighlighter, TokensOfALine) {
    const std::u16string line = u"  If x = \"a\"\"b\" Then Call Foo(1.5e3) ' note";
    // Tokens carry only a position and a length, so the line must be kept to recover their text.
    const auto tokens = TokenizeBasicLine(line);
    std::vector<std::pair<TBasicTokenKind, std::u16string>> got;
    for (const auto& t : tokens)
        got.push_back({t.Kind, line.substr(t.Pos, t.Length)});
    using B = TBasicTokenKind;
    // Blanks are tokens too, so the pieces joined in order give back the whole line without gaps
    // or overlaps.
    EXPECT_EQ(got, (std::vector<std::pair<B, std::u16string>>{{B::btSpace, u"  "},
                                                              {B::btKey, u"If"},
                                                              {B::btSpace, u" "},
                                                              {B::btIdentifier, u"x"},
                                                              {B::btSpace, u" "},
                                                              {B::btSymbol, u"="},
                                                              {B::btSpace, u" "},
                                                              {B::btString, u"\"a\"\"b\""},
                                                              {B::btSpace, u" "},
                                                              {B::btKey, u"Then"},
                                                              {B::btSpace, u" "},
                                                              {B::btKey, u"Call"},
                                                              {B::btSpace, u" "},
                                                              {B::btIdentifier, u"Foo"},
                                                              {B::btSymbol, u"("},
                                                              {B::btNumber, u"1.5e3"},
                                                              {B::btSymbol, u")"},
                                                              {B::btSpace, u" "},
                                                              {B::btComment, u"' note"}}));
    const auto rem = TokenizeBasicLine(u"REM all of it");
    ASSERT_EQ(rem.size(), 1u);
    EXPECT_EQ(rem[0].Kind, TBasicTokenKind::btComment);
    // Keywords match whatever their case, as the lower-case xor beside the mixed-case ReDim shows.
    for (const char16_t* kw : {u"ElseIf", u"xor", u"ReDim", u"Wend", u"ByVal", u"Preserve"})
        EXPECT_EQ(TokenizeBasicLine(kw)[0].Kind, TBasicTokenKind::btKey);
}
