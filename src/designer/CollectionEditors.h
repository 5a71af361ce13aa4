#pragma once
// What a collection editor puts into a new item, by the item's class: the runtime's own item
// classes register how they name or fill a fresh item (a field definition gets the next free
// "Field<n>"); an item class without an initialiser starts empty.

#include "designer/DesignModel.h"

#include <functional>
#include <string>
#include <vector>

namespace fenrik {

class TComponentMetadata;

// Fills a new item, given the items the collection holds already.
using TCollectionItemInit =
    std::function<void(const std::vector<TDesignCollectionItem>& items, TDesignCollectionItem& item)>;

// Registers the initialiser of an item class; a later registration replaces an earlier one.
void RegisterCollectionItemInit(const std::string& itemClass, TCollectionItemInit init);
// The initialiser of the item class or its nearest ancestor that has one; none when no class does.
TCollectionItemInit FindCollectionItemInit(const TComponentMetadata& metadata, const std::string& itemClass);

// The text value of a property of an item, empty when the item does not store it.
std::string CollectionItemText(const TDesignCollectionItem& item, const std::string& name);

} // namespace fenrik
