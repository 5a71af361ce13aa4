// The program's own property editors in the inspector: which property gets which editor, and what
// the master-fields, field-name, column-count, port, logical-name, notebook-page, report and
// picture editors show and change.
#include "designer/PropertyEditors.h"
#include "classmodel/CacheClass.h"
#include "designer/ComponentMetadata.h"
#include "designer/FormDesigner.h"
#include "designer/InspectorModel.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"

#include "MetafileFixtures.h"
#include "PictureFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fenrik;

namespace {

// The least a designer needs around it: one class held by value, handed out by address, so it
// lives exactly as long as the site and the receiver must not delete it.
class PlainSite : public TCodeDesignerSite {
public:
    TCacheClass* DesignedClass() override { return &cls; }
    // Answers yes to each request to mark the class, so no edit in these tests is turned down on
    // the class's account.
    bool MarkClassModified() override { return true; }
    TCacheClass cls;
};

// Master defines its fields as Name, Amount, C, which is not alphabetical, so a list in definition
// order can be told from a sorted one. The other objects are the edge cases: EmptySource has no
// DataSet, Orphan no MasterSource, Unlinked reaches only EmptySource, Detail names a field "Gone"
// that Master lacks, and Book2 has no pages.
const char* const kDesign = "object DesignForm: TDesignForm\r\n"
                            "  object Master: CDataSet\r\n"
                            "    FieldDefs = <\r\n"
                            "      item\r\n"
                            "        FieldName = 'Name'\r\n"
                            "      end\r\n"
                            "      item\r\n"
                            "        FieldName = 'Amount'\r\n"
                            "      end\r\n"
                            "      item\r\n"
                            "        FieldName = 'C'\r\n"
                            "      end>\r\n"
                            "  end\r\n"
                            "  object MasterSource: CDataSource\r\n"
                            "    DataSet = Master\r\n"
                            "  end\r\n"
                            "  object EmptySource: CDataSource\r\n"
                            "  end\r\n"
                            "  object Detail: CDataSet\r\n"
                            "    LogicalName = 'Orders'\r\n"
                            "    MasterSource = MasterSource\r\n"
                            "    MasterFields = 'C,Gone'\r\n"
                            "  end\r\n"
                            "  object Orphan: CDataSet\r\n"
                            "  end\r\n"
                            "  object Unlinked: CDataSet\r\n"
                            "    MasterSource = EmptySource\r\n"
                            "  end\r\n"
                            "  object DBEdit1: CDBEdit\r\n"
                            "    DataSource = MasterSource\r\n"
                            "  end\r\n"
                            "  object DBEdit2: CDBEdit\r\n"
                            "    DataSource = EmptySource\r\n"
                            "  end\r\n"
                            "  object Lookup1: CDBLookupComboBox\r\n"
                            "    ListSource = MasterSource\r\n"
                            "  end\r\n"
                            "  object Grid1: CButtonGrid\r\n"
                            "    ColCount = 3\r\n"
                            "  end\r\n"
                            "  object Book1: CNotebook\r\n"
                            "    object TPage\r\n"
                            "      Caption = 'First'\r\n"
                            "    end\r\n"
                            "    object TPage\r\n"
                            "      Caption = 'Second'\r\n"
                            "    end\r\n"
                            "  end\r\n"
                            "  object Book2: CNotebook\r\n"
                            "  end\r\n"
                            "  object Report1: CFReport\r\n"
                            "  end\r\n"
                            "  object Tree1: CTreeView\r\n"
                            "  end\r\n"
                            "  object Image1: CImage\r\n"
                            "  end\r\n"
                            "  object Menu1: CPopupMenu\r\n"
                            "  end\r\n"
                            "end\r\n";

// Loads the design anew for each test, so undo counts and the modified mark start from a design
// nobody has edited.
class PropertyEditorsTest : public ::testing::Test {
protected:
    PropertyEditorsTest() : designer(TComponentMetadata::Instance(), site), model(designer) {
        designer.LoadDesign(kDesign);
    }
    // Selects the object first, since the model's rows are those of the designer's selection, and
    // rebuilds before searching. Take a new index for each query: after a later call for another
    // object the old one no longer stands for the row it was found at.
    QModelIndex Row(const char* object, const std::string& path) {
        designer.Select(designer.FindObject(object));
        model.Rebuild();
        return model.FindPath(path);
    }
    // Joins the offered values with one space, in the order the model gives them, so one
    // comparison checks both content and order. An empty list gives an empty string.
    std::string Choices(const char* object, const std::string& path) {
        std::string out;
        for (const QString& c : model.Choices(Row(object, path)))
            out += (out.empty() ? "" : " ") + FromQString(c);
        return out;
    }
    // Declaration order matters: the designer is constructed from the site and the model from the
    // designer, and destruction runs the other way round.
    PlainSite site;
    TFormDesigner designer;
    TInspectorModel model;
};

} // namespace

// For each row of the table the kind, the way of editing and the shown text are checked together.
// Lookup1 shows that the property name counts within one class: ListField and KeyField share a
// kind, while DataField has another. Book1 stores no PageIndex, so it shows 0, and its ActivePage
// the first page; Book2 has no page to name and shows "Unknown".
TEST_F(PropertyEditorsTest, EachPropertyFindsItsEditorByClassNameAndType) {
    using K = TPropertyEditorKind;
    struct Case {
        const char* object;
        const char* property;
        K kind;
        TInspectorEditor editor;
        const char* shown;
    } cases[] = {
        {"Detail", "MasterFields", K::MasterFields, TInspectorEditor::Dialog, "(MasterFields)"},
        {"Detail", "LogicalName", K::LogicalName, TInspectorEditor::ReadOnly, "Orders"},
        {"Report1", "Data", K::ReportDesign, TInspectorEditor::Dialog, "(None)"},
        {"DBEdit1", "DataField", K::DataField, TInspectorEditor::List, ""},
        {"Lookup1", "ListField", K::ListField, TInspectorEditor::List, ""},
        {"Lookup1", "KeyField", K::ListField, TInspectorEditor::List, ""},
        {"Lookup1", "DataField", K::DataField, TInspectorEditor::List, ""},
        {"Grid1", "ColCount", K::ColCount, TInspectorEditor::Number, "3"},
        {"Book1", "ActivePage", K::ActivePage, TInspectorEditor::List, "First"},
        {"Book2", "ActivePage", K::ActivePage, TInspectorEditor::List, "Unknown"},
        {"Book1", "PageIndex", K::None, TInspectorEditor::Number, "0"},
        {"Menu1", "Items", K::MenuItems, TInspectorEditor::Dialog, "(Menu)"},
        // The items of a tree view are the class library's to edit: the inspector's editor is vetoed.
        {"Tree1", "Items", K::None, TInspectorEditor::ReadOnly, "(TTreeNodes)"},
    };
    for (const Case& c : cases) {
        const QModelIndex row = Row(c.object, c.property);
        // A property missing from the inspector stops the test here, before an invalid index is
        // passed to the queries below.
        ASSERT_TRUE(row.isValid()) << c.object << "." << c.property;
        EXPECT_EQ(model.EditorKind(row), c.kind) << c.object << "." << c.property;
        EXPECT_EQ(model.Editor(row), c.editor) << c.object << "." << c.property;
        EXPECT_EQ(model.ValueText(row), c.shown) << c.object << "." << c.property;
    }
    EXPECT_FALSE(model.flags(Row("Detail", "LogicalName")) & Qt::ItemIsEditable);
    // The name Items alone does not decide: the same name is refused with the type TListItems and
    // accepted with TMenuItem.
    EXPECT_FALSE(ObjectInspectorEditProperty("Items", "TListItems"));
    EXPECT_TRUE(ObjectInspectorEditProperty("Items", "TMenuItem"));
}

TEST_F(PropertyEditorsTest, MasterFieldsOffersTheMastersFieldsAndStoresTheCheckedOnesInListOrder) {
    // Names and Checked run in parallel, one flag for each field of the master in definition
    // order. The stored 'C,Gone' therefore gives false, false, true.
    TMasterFieldsChoice choice = MasterFieldsChoice(designer, *designer.FindObject("Detail"));
    EXPECT_EQ(choice.Names, (std::vector<std::string>{"Name", "Amount", "C"}));
    EXPECT_EQ(choice.Checked, (std::vector<bool>{false, false, true})); // "Gone" is no field: dropped on OK
    // Checking Name as well gives "Name,C": the text is put together in the order of Names, so C
    // does not keep the first place it had in the stored value.
    choice.Checked = {true, false, true};
    ApplyMasterFields(designer, *designer.FindObject("Detail"), choice);
    EXPECT_EQ(designer.FindObject("Detail")->Value("MasterFields")->Text, "Name,C");
    // The whole choice is one undo step, and loading the design counted as none.
    EXPECT_EQ(designer.UndoCount(), 1u);

    // The two ways to have no master: no MasterSource at all, and a source that leads to no data
    // set. Each has its own message.
    struct Refusal {
        const char* dataSet;
        const char* message;
    } refusals[] = {{"Orphan", "MasterSource property is empty."},
                    {"Unlinked", "MasterSource property should point to dataset object."}};
    for (const Refusal& r : refusals) {
        // A plain try block instead of EXPECT_THROW, because the message is compared too; getting
        // past the call is itself the failure.
        try {
            MasterFieldsChoice(designer, *designer.FindObject(r.dataSet));
            ADD_FAILURE() << r.dataSet;
        } catch (const ETarvelUserError& e) {
            EXPECT_STREQ(e.what(), r.message);
        }
        // A null value means the property is not stored, so the refused call has left nothing
        // behind, not even an empty text.
        EXPECT_EQ(designer.FindObject(r.dataSet)->Value("MasterFields"), nullptr);
    }
}

TEST_F(PropertyEditorsTest, ListEditorsOfferSortedFieldNamesPagesAndPorts) {
    // The edit reaches the fields through DataSource and then DataSet. The names come sorted here,
    // unlike in the master-fields choice, which keeps Name, Amount, C.
    EXPECT_EQ(Choices("DBEdit1", "DataField"), "Amount C Name");
    // A source without a data set gives an empty list, not an error as the master-fields choice
    // does.
    EXPECT_EQ(Choices("DBEdit2", "DataField"), "");
    EXPECT_EQ(Choices("Lookup1", "ListField"), "Amount C Name");
    EXPECT_EQ(Choices("Lookup1", "DataField"), ""); // its DataSource is not set
    EXPECT_EQ(Choices("Book1", "ActivePage"), "First Second");

    // Several controls take a field name at once.
    designer.SelectList({designer.FindObject("DBEdit1"), designer.FindObject("DBEdit2")});
    model.Rebuild();
    model.SetValueText(model.FindPath("DataField"), "Amount");
    for (const char* n : {"DBEdit1", "DBEdit2"})
        EXPECT_EQ(designer.FindObject(n)->Value("DataField")->Text, "Amount") << n;

    // A temporary directory takes the place of the device directory. Its entries are ordinary
    // files, so the ports can be told only by their names.
    QTemporaryDir dev;
    // Created out of order to show that the result is sorted; tty1 and sda must be left out, so
    // beginning with "tty" is not enough.
    for (const char* f : {"ttyUSB0", "ttyS1", "ttyS0", "tty1", "sda"}) {
        QFile file(QDir(dev.path()).filePath(QString::fromLatin1(f)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The names come back with the directory in front, so the expected values need it as well.
    const std::string at = dev.path().toStdString() + "/";
    EXPECT_EQ(SerialPortNames(dev.path().toStdString()),
              (std::vector<std::string>{at + "ttyS0", at + "ttyS1", at + "ttyUSB0"}));
}

TEST_F(PropertyEditorsTest, TypedValuesTheEditorsRefuseOrIgnoreChangeNothing) {
    // A button grid keeps its column count; a read-only logical name stays.
    model.SetValueText(Row("Grid1", "ColCount"), "5");
    EXPECT_EQ(designer.FindObject("Grid1")->Value("ColCount")->Integer, 3);
    model.SetValueText(Row("Detail", "LogicalName"), "Other");
    EXPECT_EQ(designer.FindObject("Detail")->Value("LogicalName")->Text, "Orders");
    EXPECT_EQ(designer.UndoCount(), 0u);

    // A notebook page is chosen by its name only; choosing one marks the design.
    EXPECT_THROW(model.SetValueText(Row("Book1", "ActivePage"), "Third"), ETarvelUserError);
    EXPECT_FALSE(designer.Modified());
    model.SetValueText(Row("Book1", "ActivePage"), "Second");
    // The page is stored as its zero-based position in PageIndex: "Second" becomes 1. ActivePage
    // then reads its text back through that number.
    EXPECT_EQ(designer.FindObject("Book1")->Value("PageIndex")->Integer, 1);
    EXPECT_EQ(model.ValueText(Row("Book1", "ActivePage")), "Second");
    EXPECT_TRUE(designer.Modified());
}

TEST_F(PropertyEditorsTest, AReportShowsItsNameAndADataValueBeginningWithALineFeedMarksNothing) {
    EXPECT_EQ(model.ValueText(Row("Report1", "Data")), "(None)");
    // Writes straight to the design, past the inspector, which is how a report name gets in here;
    // the next Row call rebuilds the model and shows it.
    designer.SetValueOf(designer.FindObject("Report1"), "Data", TDesignValue::FromString("Sales"));
    EXPECT_EQ(model.ValueText(Row("Report1", "Data")), "Sales");
    // Dialog only: a typed name changes nothing.
    model.SetValueText(Row("Report1", "Data"), "Other");
    EXPECT_EQ(designer.FindObject("Report1")->Value("Data")->Text, "Sales");

    // False comes only when both conditions meet: the last part of the path is exactly Data, and
    // the value starts with a line feed. "Sales\n" has it at the end, Caption is another property,
    // and MyData merely ends in the same letters, so these mark the design.
    struct Case {
        const char* path;
        const char* value;
        bool marks;
    } cases[] = {{"Data", "\nSales", false},     {"Data", "Sales\n", true}, {"Data", "", true},
                 {"Picture.Data", "\nx", false}, {"Caption", "\nx", true},  {"MyData", "\nx", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(ObjectInspectorChangedPropValue(c.path, c.value), c.marks) << c.path << " " << c.value;
    }
}

// A picture file is kept with the class its data shows; metafiles too. A file that is no picture,
// or a picture that cannot be drawn, is refused when it is chosen.
TEST_F(PropertyEditorsTest, PictureFilesAreStoredWithTheirClassNameAndSize) {
    test::NeedGuiApplication();
    // Kept tiny on purpose: the BMP must stay below 256 bytes so that its length fits the single
    // byte written below. Saved with 24 bits a pixel it has 54 bytes of headers and 3 rows of 12
    // bytes, 90 in all.
    QImage blue(4, 3, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QByteArray bmpBytes;
    QBuffer buffer(&bmpBytes);
    buffer.open(QIODevice::WriteOnly);
    blue.save(&buffer, "BMP");
    const std::string bmp = bmpBytes.toStdString();
    const std::string data = PictureDesignData(bmp);
    const std::string size(1, static_cast<char>(bmp.size()));
    // The layout is a length byte, the class name, a four-byte size with the low byte first, then
    // the file unchanged. "TBitmap" has 7 letters, hence the leading 7.
    EXPECT_EQ(data, std::string("\x07TBitmap") + size + std::string(3, '\0') + bmp);
    const test::TMetafileSpec boxes{20, 10, {{0, 0, 20, 10, 0xFF0000}}, {}, {}};
    const TPixelImage grey = test::Picture(8, 8, [](int, int) { return 0x808080u; });
    struct Case {
        std::string file;
        const char* cls;
    } cases[] = {{test::JpegData(grey), "TJPEGImage"},
                 {test::IconData(grey), "TIcon"},
                 {test::WmfData(boxes), "TMetafile"},
                 {test::EmfData(boxes), "TMetafile"}};
    for (const Case& c : cases) {
        const std::string d = PictureDesignData(c.file);
        // The first byte says how long the name is; the cast keeps it from being read as a
        // negative number.
        EXPECT_EQ(d.substr(1, static_cast<unsigned char>(d[0])), c.cls);
        // Skips the length byte, the name and the four size bytes: for "TIcon" the file begins at
        // 1 + 5 + 4 = 10.
        EXPECT_EQ(d.substr(1 + static_cast<unsigned char>(d[0]) + 4), c.file);
    }
    // Another file type, an empty file, a JPEG signature with no picture after it, and a BMP and a
    // metafile cut short. A familiar beginning is thus not enough; the picture has to be readable.
    for (const std::string& refused :
         {std::string("%PDF-1.4"), std::string(), std::string("\xFF\xD8\xFF\xE0 no more"), bmp.substr(0, 20),
          test::WmfData(boxes).substr(0, 30)})
        EXPECT_THROW(PictureDesignData(refused), ETarvelUserError) << refused.size();

    // The picture is set on the row Picture, but the design stores it under Picture.Data, as the
    // same bytes PictureDesignData returned.
    model.SetPicture(Row("Image1", "Picture"), bmp);
    const TDesignValue* stored = designer.FindObject("Image1")->Value("Picture.Data");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Kind, TDesignValueKind::vkBinary);
    EXPECT_EQ(stored->Text, data);
    // In the saved text the bytes are hexadecimal digits: 07 is the name length and 54 42 69 74 6D
    // 61 70 spells TBitmap.
    EXPECT_NE(designer.SaveDesign().find("    Picture.Data = {\r\n      07544269746D6170"),
              std::string::npos);
}
