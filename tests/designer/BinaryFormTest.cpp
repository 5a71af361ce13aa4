// The binary form reader: a hand-made resource with every value tag reads to the design the text
// writer writes for the same design; damaged streams are refused with where they went wrong; the
// class model's CDL export writes a stored form through the installed conversion.

#include "designer/BinaryForm.h"

#include "BinaryFormBytes.h"

#include "classmodel/CacheClass.h"
#include "classmodel/FormResource.h"
#include "designer/DesignText.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <QString>
#include <bit>
#include <cstdint>
#include <fstream>
#include <sstream>

using namespace fenrik;

namespace {

using test::TBytes;

// The same design twice: as bytes, and as the model the text writer writes.
struct TEveryTag {
    // Begins at the TPF0 signature, without a resource header; TBytes::Resource puts one in front
    // where a test needs it.
    std::string bytes;
    TDesign design;
};

TDesignProperty P(std::string name, TDesignValue value) {
    TDesignProperty p;
    p.Name = std::move(name);
    p.Value = std::move(value);
    return p;
}

// Builds both halves by hand, in the same order of properties and children, because the tests
// compare them as written text. A new value goes into the bytes, into the model at the same place
// and into the golden file.
TEveryTag EveryTag() {
    // 300 characters do not fit the one-byte length of a short string, which ends at 255, so this
    // value needs the tag with a four-byte length.
    const std::string longText(300, 'L');
    // The length 5 is given because the first byte is zero and a plain C string would end there.
    // With the 40 letters the blob has 45 bytes.
    const std::string blob = std::string("\x00\x01\x02\xFE\xFF", 5) + std::string(40, 'b');
    // The model holds text as FromQString gives it, so the wide and the UTF-8 value are expected
    // in that form and not as the raw bytes of the stream.
    const std::string wide = FromQString(QString::fromUtf16(u"\u041F\u0440\u0438\u0432\u0435\u0442"));
    const std::string fromUtf8 = FromQString(QString::fromUtf8("\xD0\x81\xD0\xB6"));

    TBytes f;
    f.b = "TPF0";
    f.Short("TDesignForm").Short("DesignForm");
    // Each number needs the width of its tag or shows its sign: -5 is stored as 02 FB, 300 as 03
    // 2C 01, -70000 is too small for 16 bits and 5000000000 too large for 32.
    f.Prop("Int8").Int8(-5).Prop("Int16").Int16(300).Prop("Int32").Int32(-70000).Prop("Int64").Int64(
        5000000000LL);
    // 1.5, 2.25 and 0.5 are exact in binary, so no rounding can make the two texts differ,
    // whatever the width of the type.
    f.Prop("Ext").ExtendedOneAndAHalf().Prop("Dbl").Double(2.25).Prop("Sgl").Single(0.5f);
    // Currency is an integer of ten-thousandths: 123400 stands for 12.34, the value the model
    // below is given.
    f.Prop("Cur").Currency(123400).Prop("Dt").Date(45000.5);
    f.Prop("Str").String("it's").Prop("LStr").LString(longText);
    f.Prop("WStr").WString(u"\u041F\u0440\u0438\u0432\u0435\u0442").Prop("U8Str").Utf8("\xD0\x81\xD0\xB6");
    // Tags 8, 9 and 13 are whole values with no data after them: false, true and nil.
    f.Prop("Align").Ident("alClient").Prop("No").U8(8).Prop("Yes").U8(9).Prop("Ref").U8(13);
    f.Prop("Data").Binary(blob);
    // A set is a run of short strings ended by an empty one. End writes a zero byte, which is the
    // same as a string of length zero, so the empty set below is just the tag and that byte.
    f.Prop("Anchors").U8(11).Short("akLeft").Short("akTop").End();
    f.Prop("Empty").U8(11).End();
    // A list holds complete values, each with its own tag, until a zero byte.
    f.Prop("Lines").U8(1).String("a").Int8(1).End();
    // A collection item is an optional integer value as its index, then the byte 1, its properties
    // and a zero. One more zero after the last item closes the collection.
    f.Prop("Columns").U8(14);
    f.U8(1).Prop("Width").Int16(64).End();           // an item without its index
    f.Int8(3).U8(1).Prop("Title").String("T").End(); // an item with one
    f.End();
    f.End(); // the root's properties
    // Children: one at a fixed position, an inherited one and an inline one.
    f.U8(0xF2).Int8(2).Short("CButton").Short("Button1").Prop("Caption").String("OK").End().End();
    // The prefix byte has F in its high half and flags in the low one: 1 for inherited, 2 for a
    // position that follows as an integer value, 4 for inline. Each object ends with two zeros,
    // the first closing its properties and the second its children.
    f.U8(0xF1).Short("CPanel").Short("Panel1").End().End();
    f.U8(0xF4).Short("CFrame").Short("").End().End();
    f.End(); // the root's children

    TEveryTag t;
    t.bytes = f.b;
    auto root = std::make_unique<TDesignObject>("TDesignForm", "DesignForm");
    auto& props = root->MutableProperties();
    props.push_back(P("Int8", TDesignValue::FromInteger(-5)));
    props.push_back(P("Int16", TDesignValue::FromInteger(300)));
    props.push_back(P("Int32", TDesignValue::FromInteger(-70000)));
    props.push_back(P("Int64", TDesignValue::FromInteger(5000000000LL)));
    props.push_back(P("Ext", TDesignValue::FromFloat(1.5)));
    props.push_back(P("Dbl", TDesignValue::FromFloat(2.25)));
    props.push_back(P("Sgl", TDesignValue::FromFloat(0.5, TFloatSuffix::fsSingle)));
    props.push_back(P("Cur", TDesignValue::FromFloat(12.34, TFloatSuffix::fsCurrency)));
    props.push_back(P("Dt", TDesignValue::FromFloat(45000.5, TFloatSuffix::fsDate)));
    props.push_back(P("Str", TDesignValue::FromString("it's")));
    props.push_back(P("LStr", TDesignValue::FromString(longText)));
    props.push_back(P("WStr", TDesignValue::FromString(wide)));
    props.push_back(P("U8Str", TDesignValue::FromString(fromUtf8)));
    props.push_back(P("Align", TDesignValue::FromIdent("alClient")));
    props.push_back(P("No", TDesignValue::FromBoolean(false)));
    props.push_back(P("Yes", TDesignValue::FromBoolean(true)));
    props.push_back(P("Ref", TDesignValue::FromIdent("nil")));
    props.push_back(P("Data", TDesignValue::FromBinary(blob)));
    props.push_back(P("Anchors", TDesignValue::FromSet({"akLeft", "akTop"})));
    props.push_back(P("Empty", TDesignValue::FromSet({})));
    TDesignValue lines;
    lines.Kind = TDesignValueKind::vkList;
    lines.List = {TDesignValue::FromString("a"), TDesignValue::FromInteger(1)};
    props.push_back(P("Lines", lines));
    TDesignCollectionItem first;
    first.Properties.push_back(P("Width", TDesignValue::FromInteger(64)));
    TDesignCollectionItem second;
    // Only this item gets an index; the first keeps the default, since its bytes carry none.
    second.Index = 3;
    second.Properties.push_back(P("Title", TDesignValue::FromString("T")));
    props.push_back(P("Columns", TDesignValue::FromCollection({first, second})));
    auto button = std::make_unique<TDesignObject>("CButton", "Button1");
    button->SetChildPos(2);
    button->MutableProperties().push_back(P("Caption", TDesignValue::FromString("OK")));
    root->AddChild(std::move(button));
    auto panel = std::make_unique<TDesignObject>("CPanel", "Panel1");
    panel->SetKind(TDesignObjectKind::okInherited);
    root->AddChild(std::move(panel));
    auto frame = std::make_unique<TDesignObject>("CFrame", "");
    frame->SetKind(TDesignObjectKind::okInline);
    root->AddChild(std::move(frame));
    t.design = TDesign(std::move(root));
    return t;
}

// Reads in binary mode so that the CR LF line ends stay as they are in the file. A file that
// cannot be opened gives an empty string, and the comparison then fails.
std::string Golden(const std::string& name) {
    std::ifstream in(std::string(FENRIK_TEST_DATA) + "/golden/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(BinaryForm, EveryValueTagReadsToWhatTheTextWriterWritesForTheSameDesign) {
    TEveryTag t = EveryTag();
    const std::string want = WriteDesignText(t.design);
    // Three framings of the same form: a resource named by text, one named by a number, and the
    // bare form. The view of the literal stops at its zero byte, so the name passed is FF 01; the
    // zero that Resource writes after any name completes the number 1.
    for (const std::string& stream :
         {TBytes::Resource(t.bytes), TBytes::Resource(t.bytes, "\xFF\x01\x00"), t.bytes}) {
        std::unique_ptr<TDesign> read;
        // FAIL leaves the test at once, so the null pointer is not dereferenced below when reading
        // throws.
        try {
            read = ReadFormResource(stream);
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        EXPECT_EQ(WriteDesignText(*read), want);
    }
    // The text, for a reader of this test; the text reader takes it back to the same design.
    EXPECT_EQ(want, Golden("form_every_tag.dfm"));
    // Text to design and back to text must give the same text.
    EXPECT_EQ(WriteDesignText(*ReadDesignText(want)), want);
}

TEST(BinaryForm, DamagedStreamsAreRefusedWithWhereTheyWentWrong) {
    const std::string form = EveryTag().bytes;
    const std::string resource = TBytes::Resource(form);
    // Cut short anywhere: an error, never a read past the end.
    for (std::size_t n = 0; n < resource.size(); ++n) {
        // Each proper prefix is tried, from no bytes up to all but the last. Only EBinaryFormError
        // is accepted; another exception type leaves the loop and fails the test.
        try {
            ReadFormResource(std::string_view(resource).substr(0, n));
            ADD_FAILURE() << "read " << n << " bytes as a whole form";
        } catch (const EBinaryFormError& e) {
            EXPECT_LE(e.Offset, resource.size()) << n;
        }
    }
    // Each object closes its properties but not its children, so the next one nests inside it. The
    // signature takes 4 bytes, and the objects take 11 bytes for P0 to P9, 12 up to P99 and 13
    // from P100 on. Byte 2494 = 4 + 110 + 1080 + 1300 is therefore where P200 begins, after 200
    // open objects.
    TBytes deep;
    deep.b = "TPF0";
    for (int i = 0; i < 300; ++i)
        deep.Short("CPanel").Short("P" + std::to_string(i)).End();
    // Literals are split after \x01 because the F that follows is a hex digit and would be taken
    // into the escape.
    const struct {
        const char* what;
        std::string bytes;
        // The offset names the field at fault. In the resource header the type is at byte 1, and
        // the size at 12 = 3 + 6 for TFORM1 + 1 + 2. The unknown tag is at 17 = 4 + 6 + 2 + 5. For
        // the extended the tag is at 14, and the error names 15, where its data starts.
        std::string message;
    } cases[] = {
        {"no signature", "TPF1" + form.substr(4), "Not a binary form at byte 0"},
        {"another resource type", std::string("\xFF\x0B\x00", 3) + resource.substr(3),
         "Invalid form resource header at byte 1"},
        {"a size that does not fit", resource + "x", "Invalid form resource header at byte 12"},
        {"bytes after the form", form + "x",
         "Data after the end of the form at byte " + std::to_string(form.size())},
        {"an unknown value tag",
         "TPF0\x05TForm\x01"
         "F\x04Left\x63",
         "Invalid property value at byte 17"},
        {"an extended that is no number",
         "TPF0\x05TForm\x01"
         "F\x01X\x05" +
             std::string("\x00\x00\x00\x00\x00\x00\x00\x80\xFF\x7F", 10) + std::string("\0\0", 2),
         "Invalid property value at byte 15"},
        {"objects nested too deep", deep.b, "Design nested too deeply at byte 2494"},
    };
    for (const auto& t : cases) {
        try {
            ReadFormResource(t.bytes);
            ADD_FAILURE() << t.what;
        } catch (const EBinaryFormError& e) {
            EXPECT_EQ(std::string(e.what()), t.message) << t.what;
        }
    }
}

TEST(BinaryForm, TheClassModelWritesAStoredFormThroughTheInstalledConversion) {
    // The conversion is installed for the whole process, so the test takes it out again at its
    // end.
    InstallFormResourceConverter();
    TCacheClass c;
    c.SetClassName("User.OldForm");
    c.FullyLoaded = true;
    c.HasDesign = true;
    c.Design = TBytes::Resource(EveryTag().bytes);
    TStringList list;
    c.ExportCDL(list);
    const auto begin = std::find(list.begin(), list.end(),
                                 "/******** Tarvel Form Resource Begin: {User.OldForm} **********\\");
    ASSERT_NE(begin, list.end());
    // The text of the form starts on the line right after the marker, so the root object's line
    // must be there.
    EXPECT_EQ(*(begin + 1), "object DesignForm: TDesignForm");
    EXPECT_EQ(list.back(), "/******** Tarvel Form Resource End: {User.OldForm} **********/");

    // A stream that is neither form text nor a stored form names the class.
    c.Design = "\x01garbage";
    // A fresh list shows that the refused export throws before it has added a line.
    TStringList refused;
    EXPECT_THROW(c.ExportCDL(refused), ETarvelUserError);
    EXPECT_TRUE(refused.empty());
    classmodel::SetFormResourceToText({});
}
