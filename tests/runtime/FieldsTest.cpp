// Before any Qt header: the fixtures use a name that Qt defines as a macro.
#include "designer/PictureFixtures.h"

#include "designer/MetafileFixtures.h"

#include "ScriptedForm.h"

#include "designer/BitmapFile.h"
#include "runtime/DataFields.h"
#include "runtime/FieldDefs.h"

#include "UserFormats.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fenrik;
using fenrik::testing::TUserFormats;
using enum fenrik::TFieldType;
using fenrik::testing::TScriptedForm;

namespace {

// An open form with one field of the type; its OnEdit grants editing.
struct OneField {
    TScriptedForm form;
    // Borrowed from the form's dataset, so it must not be used once form is gone.
    TFField* field = nullptr;
    explicit OneField(TFieldType type) {
        // The definition goes in before Open and the lookup follows it, so field is the one that
        // belongs to this single definition.
        form.Define({{"F", type}});
        form.data->Open();
        field = form.data->FindField("F");
    }
};

// The number is whatever follows the prefix "Field" when all of it reads as an integer, and the
// new name takes the largest plus one. Signs count as part of the number: "Field-4" gives -4 and
// "Field+2" gives 2, so the next is "Field3". With no usable number the result is "Field1".
TEST(FieldDefs, NewDefinitionsAreNamedAfterTheLargestFieldNumber) {
    const struct {
        std::vector<std::string> names;
        const char* expected;
    } cases[] = {
        {{}, "Field1"},
        {{"Field1", "Field7", "FieldX"}, "Field8"},
        {{"Field", "field9", "MyField3", "Field2a"}, "Field1"}, // too short, other case, no prefix, no number
        {{"Field99999999999999999999"}, "Field1"},              // beyond an integer: no number
        {{"Field-4", "Field+2"}, "Field3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NewFieldDefName(c.names), c.expected) << ::testing::PrintToString(c.names);
        // The same rule is checked through Add, which names a definition as it creates it. Each
        // automatic name is overwritten at once, so the last Add sees exactly the names of the
        // case, for example "Field1", "Field7" and "FieldX", and answers "Field8".
        TFFieldDefs defs;
        for (const std::string& name : c.names)
            defs.Add()->FieldName = name;
        EXPECT_EQ(defs.Add()->FieldName, c.expected);
    }
}

TEST(FieldDefs, AssignKeepsTheSizeAndDisplayNameFallsBackToTheClass) {
    TFFieldDefs defs;
    TFFieldDef* target = defs.Add();
    // Differs from the source's 99, so a copied Size would show up below.
    target->Size = 10;
    TFFieldDef source;
    source.FieldName = "Total";
    source.FieldType = ftCurrency;
    source.Size = 99;
    target->Assign(source);
    EXPECT_EQ(target->FieldName, "Total");
    EXPECT_EQ(target->FieldType, ftCurrency);
    EXPECT_EQ(target->Size, 10);
    EXPECT_EQ(target->DisplayName(), "Total");
    target->FieldName.clear();
    EXPECT_EQ(target->DisplayName(), "TFFieldDef");
    // One definition exists, at index 0; an index past the end gives null and does not throw.
    EXPECT_EQ(defs.Items(1), nullptr);
}

TEST(Fields, EachTypeGetsItsFieldClass) {
    // Types without a class of their own end up as string fields, among them ftBCD, ftAutoInc,
    // ftWideString and ftOraBlob. Of the binary types listed, ftBlob alone gets TFBlobField; most
    // of the others become stream fields.
    const struct {
        TFieldType type;
        const char* className;
    } cases[] = {
        {ftString, "TFStringField"},   {ftSmallint, "TFIntegerField"},   {ftInteger, "TFIntegerField"},
        {ftWord, "TFIntegerField"},    {ftLargeint, "TFIntegerField"},   {ftBoolean, "TFBooleanField"},
        {ftFloat, "TFDoubleField"},    {ftCurrency, "TFCurrencyField"},  {ftBCD, "TFStringField"},
        {ftDate, "TFDateField"},       {ftTime, "TFTimeField"},          {ftDateTime, "TFDateTimeField"},
        {ftBytes, "TFStreamField"},    {ftVarBytes, "TFStreamField"},    {ftAutoInc, "TFStringField"},
        {ftBlob, "TFBlobField"},       {ftMemo, "TFStreamField"},        {ftGraphic, "TFStreamField"},
        {ftDBaseOle, "TFStreamField"}, {ftTypedBinary, "TFStringField"}, {ftWideString, "TFStringField"},
        {ftADT, "TFStreamField"},      {ftDataSet, "TFStreamField"},     {ftOraBlob, "TFStringField"},
    };
    for (const auto& c : cases) {
        OneField f(c.type);
        // Stops the test here, since the next line goes through the pointer.
        ASSERT_NE(f.field, nullptr);
        EXPECT_EQ(f.field->ClassName(), c.className) << static_cast<int>(c.type);
    }
}

TEST(Fields, ReadingStoredTexts) {
    // A boolean is false for exactly "0" and "False", case included, so an empty text reads as
    // true. A number needs the whole text to parse and otherwise reads as 0: "12abc" is 0, not 12,
    // and "1.5" as an integer is 0, not 1. The decimal sign of stored text is the point, whatever
    // the user's own is.
    const struct {
        const char* text;
        bool asBoolean;
        double asFloat;
        std::int64_t asInteger;
    } cases[] = {
        {"", true, 0, 0},        {"0", false, 0, 0},    {"False", false, 0, 0},
        {"false", true, 0, 0},   {"True", true, 0, 0},  {"1.5", true, 1.5, 0},
        {"-12", true, -12, -12}, {"12abc", true, 0, 0}, {"1,5", true, 0, 0},
    };
    OneField f(ftString);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        f.field->SetData(c.text);
        EXPECT_EQ(f.field->GetAsBoolean(), c.asBoolean);
        EXPECT_EQ(f.field->GetAsFloat(), c.asFloat);
        EXPECT_EQ(f.field->GetAsInteger(), c.asInteger);
    }
}

TEST(Fields, DisplayTextsByFieldClass) {
    // Has to outlive the checks: it changes the global format settings that the display
    // conversions depend on, and its destructor puts the old ones back.
    TUserFormats formats;
    // Dates are stored as "day,seconds": in "61000,3661" the seconds are one hour, one minute and
    // one second. A date-time at midnight shows its date alone, whether the seconds are missing or
    // 0. A currency value is grouped but not padded, so -1234.5 ends in ",5" even with two
    // currency decimals set. Unreadable integers show as "0", while an empty date stays empty.
    const struct {
        TFieldType type;
        const char* value;
        const char* display;
    } cases[] = {
        {ftString, "a.b", "a.b"},
        {ftInteger, "42", "42"},
        {ftInteger, "x", "0"},
        {ftBoolean, "", "True"},
        {ftBoolean, "0", "False"},
        {ftFloat, "1234567.25", "1 234 567,25"},
        {ftCurrency, "-1234.5", "-1 234,5"},
        {ftDate, "", ""},
        {ftDate, "61000,3600", "05.01.2008"},
        {ftTime, "61000,3661", "01:01:01"},
        {ftDateTime, "61000,3600", "05.01.2008 01:00:00"},
        {ftDateTime, "61000", "05.01.2008"},
        {ftDateTime, "0,0", "31.12.1840"},
        {ftBlob, "x:JPG", "TFBlobField data request"},
        {ftMemo, "", "TFStreamField data request"},
    };
    for (const auto& c : cases) {
        OneField f(c.type);
        f.field->SetData(c.value);
        EXPECT_EQ(f.field->GetDisplayText(), c.display) << static_cast<int>(c.type) << " " << c.value;
    }
}

TEST(Fields, WritesGoThroughEditAndAreStoredInTheServersForm) {
    TUserFormats formats;
    const double noon = 0.5; // 30 December 1899, 12:00
    // A date-time is split into whole days from 21548 and seconds of the day. Noon gives 43200
    // seconds. 1 - 0.3 / 86400 is 0.3 seconds before midnight; it rounds to 86400 seconds, which
    // carries into the next day as "21549,0". For -1.25 the sum is 21546.75, hence day 21546 and
    // 0.75 * 86400 = 64800 seconds. Floats keep a decimal point even though the user's separator
    // is a comma.
    const struct {
        const char* name;
        TFieldType type;
        std::function<void(TFField&)> write;
        const char* stored;
    } cases[] = {
        {"text", ftString, [](TFField& f) { f.SetAsString("a\"b"); }, "a\"b"},
        {"Boolean", ftBoolean, [](TFField& f) { f.SetAsBoolean(false); }, "False"},
        {"integer", ftInteger, [](TFField& f) { f.SetAsInteger(-7); }, "-7"},
        {"float with a decimal comma", ftFloat, [](TFField& f) { f.SetAsFloat(1.5); }, "1.5"},
        {"large float", ftFloat, [](TFField& f) { f.SetAsFloat(1.5e20); }, "1.5E20"},
        {"currency to four places", ftCurrency, [](TFField& f) { f.SetAsCurrency(2.123456); }, "2.1235"},
        {"noon of day 0", ftDateTime, [=](TFField& f) { f.SetAsDateTime(noon); }, "21548,43200"},
        {"a time that rounds to midnight", ftDateTime, [](TFField& f) { f.SetAsDateTime(1 - 0.3 / 86400); },
         "21549,0"},
        {"before day 0", ftDateTime, [](TFField& f) { f.SetAsDateTime(-1.25); }, "21546,64800"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OneField f(c.type);
        // Drops what opening the form has traced, so that the write's own entries stand alone.
        f.form.Take();
        c.write(*f.field);
        EXPECT_EQ(f.field->GetAsString(), c.stored);
        EXPECT_EQ(f.form.Take(), "edit"); // asked once; the field itself sends nothing
        f.form.data->Post();
        f.form.Take();

        // A second, fresh form shows the refusal. The flag can be cleared after opening because
        // the handler reads it at the moment of the call. The write then returns quietly and the
        // field is left without a value.
        OneField refused(c.type);
        refused.form.grantEdit = false;
        c.write(*refused.field);
        EXPECT_FALSE(refused.field->HasValue());
    }
}

TEST(Fields, DatesReadBackFromHorolog) {
    OneField f(ftDateTime);
    f.field->SetData("0,0");
    EXPECT_EQ(f.field->GetAsDateTime(), -21548); // 31 December 1840
    f.field->SetData("21548,43200");
    EXPECT_EQ(f.field->GetAsDateTime(), 0.5);
    // Parts that are no numbers count as 0, so this is the same moment as "0,0".
    f.field->SetData("x,y");
    EXPECT_EQ(f.field->GetAsDateTime(), -21548);
    // The numeric getters read the stored text as a plain number, even on a date-time field; no
    // conversion from day and seconds takes place.
    f.field->SetData("1.5");
    EXPECT_EQ(f.field->GetAsFloat(), 1.5);
    EXPECT_EQ(f.field->GetAsCurrency(), 1.5);
}

// ---- blob and stream fields ----

// A picture of 3 x 2 red pixels as JPEG data, as a host's hook writes it into a stream field.
const std::string& RedJpeg() {
    // Encoded on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::string data =
        fenrik::test::JpegData(fenrik::test::Picture(3, 2, [](int, int) { return 0xFF0000u; }));
    return data;
}

TEST(StreamFields, LoadedContentBecomesABitmapWhenTheValueNamesAPicture) {
    const std::string jpeg = RedJpeg();
    fenrik::test::NeedGuiApplication();
    const fenrik::test::TMetafileSpec red{3, 2, {{0, 0, 3, 2, 0xFF0000}}, {}, {}};
    const std::string wmf = fenrik::test::WmfData(red), emf = fenrik::test::EmfData(red);
    // The format is matched without regard to case, so "JPG", "jpeg" and "Jpg" all convert. In
    // "a:b:JPG" the format would be "b:JPG", which matches nothing, and the bytes stay as written.
    const struct {
        TFieldType type;
        const char* value;
        std::string written; // what the hook writes
        bool bitmap;         // the content is then a bitmap of the picture; else the bytes written
    } cases[] = {
        {ftGraphic, "photo:JPG", jpeg, true},
        {ftGraphic, "photo:jpeg", jpeg, true},
        {ftBlob, "a:Jpg", jpeg, true},
        {ftGraphic, "photo", jpeg, false}, // no ":" keeps the hook's bytes
        {ftGraphic, "a:PNG", jpeg, false}, // a format not converted
        {ftGraphic, "a:WMF", wmf, true},
        {ftBlob, "a:emf", emf, true},
        {ftGraphic, "a:WMF", "metafile", false}, // a damaged metafile stays as it was
        {ftGraphic, "a:JPG", "no jpeg", false},  // data that does not decode stays as it was
        {ftGraphic, "a:b:JPG", jpeg, false},     // the text after the first ":" names the format
        {ftGraphic, "", "", false},              // an empty value loads nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        OneField f(c.type);
        std::string asked;
        // Appends to asked instead of assigning, so a hook called twice for one value would leave
        // the value doubled and fail the comparison.
        TBlobEvent load = [&](TFDataSet*, const std::string& value, QIODevice& stream) {
            asked += value;
            stream.write(c.written.data(), static_cast<qint64>(c.written.size()));
        };
        (c.type == ftBlob ? f.form.data->OnLoadBlob : f.form.data->OnLoadStream) = load;
        auto* blob = static_cast<TFBlobField*>(f.field);
        // This load runs the hook too, which is why asked is cleared afterwards. The second load
        // must replace these bytes; appending to them would make the content longer than what was
        // written.
        blob->SetData("old"); // content of an earlier record
        asked.clear();
        blob->SetData(c.value);
        EXPECT_EQ(asked, c.value);
        // The hook leaves the stream at its end; it has to be rewound so that a reader starts at
        // the first byte.
        EXPECT_EQ(blob->Stream().pos(), 0);
        const std::string content = blob->Content().toStdString();
        if (c.bitmap) {
            // The bitmap is checked by decoding it and comparing its size with the 3 x 2 picture,
            // because its bytes differ from those the hook wrote.
            const TPixelImage image = ReadBitmapFile(content);
            EXPECT_EQ(image.Width, 3);
            EXPECT_EQ(image.Height, 2);
        } else {
            EXPECT_EQ(content, c.written);
        }

        QBuffer copy;
        copy.open(QIODevice::ReadWrite);
        // The target is rewound as well, and the copy holds the converted content, not the hook's
        // original bytes.
        blob->CopyToStream(copy);
        EXPECT_EQ(copy.data().toStdString(), content);
        EXPECT_EQ(copy.pos(), 0);
    }
}

TEST(StreamFields, SavingHandsTheContentToTheHostWithoutEditing) {
    OneField f(ftMemo);
    auto* stream = static_cast<TFBlobField*>(f.field);
    std::string saved;
    // Attached to show that it stays silent: a memo is a stream field, so its content must go to
    // OnSaveStream alone.
    f.form.data->OnSaveBlob = [&](TFDataSet*, const std::string&, QIODevice&) { saved += "blob hook "; };
    f.form.data->OnSaveStream = [&](TFDataSet*, const std::string& value, QIODevice& content) {
        saved += value + "=" + content.readAll().toStdString();
    };
    QBuffer content;
    // QBuffer takes its data while closed, so this comes before open.
    content.setData("text");
    content.open(QIODevice::ReadOnly);
    stream->SaveFromStream(content); // no value: nothing to save
    EXPECT_EQ(saved, "");
    stream->SetData("memo1");
    // Clears the trace so that the empty one at the end proves that saving asked for no edit.
    f.form.Take();
    stream->SaveFromStream(content);
    EXPECT_EQ(saved, "memo1=text");
    // The hook read the content to its end, so position 0 means that saving rewound the caller's
    // stream afterwards.
    EXPECT_EQ(content.pos(), 0);
    EXPECT_EQ(f.form.Take(), "");
}

} // namespace
