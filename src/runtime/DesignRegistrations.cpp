#include "runtime/DesignRegistrations.h"

#include "designer/CollectionEditors.h"
#include "runtime/FieldDefs.h"
#include "runtime/Strings.h"

namespace fenrik {

void RegisterRuntimeDesignEditors() {
    // A new field definition is named as the dataset names one it adds itself.
    RegisterCollectionItemInit(text::kFieldDefClass, [](const std::vector<TDesignCollectionItem>& items,
                                                        TDesignCollectionItem& item) {
        std::vector<std::string> names;
        for (const TDesignCollectionItem& i : items)
            names.push_back(CollectionItemText(i, "FieldName"));
        item.Properties.push_back({"FieldName", TDesignValue::FromString(NewFieldDefName(names)), {}, -1, 0});
    });
}

} // namespace fenrik
