// The runtime's field definitions in the designer's collection editor: a new item is named as the
// dataset names the definitions it adds itself.
#include "runtime/DesignRegistrations.h"
#include "classmodel/CacheClass.h"
#include "designer/CollectionEditors.h"
#include "designer/ComponentMetadata.h"
#include "designer/FormDesigner.h"

#include <gtest/gtest.h>

using namespace fenrik;

namespace {

// The least a designer needs from its host: a class to design, and consent to every change.
class PlainSite : public TCodeDesignerSite {
public:
    TCacheClass* DesignedClass() override { return &cls; }
    bool MarkClassModified() override { return true; }
    TCacheClass cls;
};

} // namespace

TEST(DesignRegistrations, NewFieldDefinitionsTakeTheNextFreeFieldNumber) {
    // Must run before items are added, since it supplies the naming that this test checks.
    RegisterRuntimeDesignEditors();
    // Declared before the designer, which refers to it, and so destroyed after it.
    PlainSite site;
    TFormDesigner d(TComponentMetadata::Instance(), site);
    // Numbering goes on from the highest number in use, not from the first gap: after Field7 comes
    // Field8, although Field1 is free. "Fieldx" carries no number and does not count.
    d.LoadDesign("object DesignForm: TDesignForm\r\n"
                 "  object DataSet1: CDataSet\r\n"
                 "    FieldDefs = <\r\n"
                 "      item\r\n"
                 "        FieldName = 'Field7'\r\n"
                 "      end\r\n"
                 "      item\r\n"
                 "        FieldName = 'Fieldx'\r\n"
                 "      end>\r\n"
                 "  end\r\n"
                 "  object DataSet2: CClientDataSet\r\n"
                 "  end\r\n"
                 "end\r\n");
    // A dataset without definitions starts at Field1.
    struct Case {
        const char* dataSet;
        std::vector<std::string> names;
    } cases[] = {{"DataSet1", {"Field7", "Fieldx", "Field8", "Field9"}}, {"DataSet2", {"Field1", "Field2"}}};
    for (const Case& c : cases) {
        TDesignObject* o = d.FindObject(c.dataSet);
        // Added twice, so the second name must take account of the first.
        d.AddCollectionItem(o, "FieldDefs");
        d.AddCollectionItem(o, "FieldDefs");
        std::vector<std::string> names;
        for (const TDesignCollectionItem& item : d.CollectionItems(o, "FieldDefs"))
            names.push_back(CollectionItemText(item, "FieldName"));
        EXPECT_EQ(names, c.names) << c.dataSet;
    }
}
