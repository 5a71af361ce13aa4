/*
 * Keeps one program-wide table from item class name to the function that fills a new item, and
 * reads property texts out of items.
 */
#include "designer/CollectionEditors.h"

#include "designer/ComponentMetadata.h"
#include "platform/Text.h"

#include <map>

namespace fenrik {

namespace {

// Built on first use, so a registration made while other statics are still being initialised finds
// the map ready.
std::map<std::string, TCollectionItemInit>& Initialisers() {
    static std::map<std::string, TCollectionItemInit> map;
    return map;
}

} // namespace

void RegisterCollectionItemInit(const std::string& itemClass, TCollectionItemInit init) {
    Initialisers()[Lower(itemClass)] = std::move(init);
}

TCollectionItemInit FindCollectionItemInit(const TComponentMetadata& metadata, const std::string& itemClass) {
    const auto& map = Initialisers();
    // Climbs from the class itself through its parents, so the nearest registration wins.
    for (const TComponentClassInfo* c = metadata.FindClass(itemClass); c;
         c = c->Parent.empty() ? nullptr : metadata.FindClass(c->Parent))
        if (auto it = map.find(Lower(c->Name)); it != map.end())
            return it->second;
    return {};
}

std::string CollectionItemText(const TDesignCollectionItem& item, const std::string& name) {
    for (const TDesignProperty& p : item.Properties)
        if (SameText(p.Name, name))
            return p.Value.Text;
    return {};
}

} // namespace fenrik
