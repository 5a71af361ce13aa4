#pragma once
// Setting published property values the way the class library stores them: integers of mapped
// types as their identifiers, values equal to the default not stored at all, and new properties
// placed in stream order.

#include "designer/ComponentMetadata.h"
#include "designer/DesignModel.h"

#include <string>

namespace fenrik {

// The value in its stored form: an integer of a type with an identifier map (colours, cursors,
// character sets) as its identifier when it has one; False and True spelled as the class library does.
TDesignValue NormalizeDesignValue(const TComponentMetadata& metadata, const std::string& className,
                                  const std::string& path, TDesignValue value);

// Whether the class library writes this value: not for a property never stored, nor for a value equal
// to the property's default. A property decided by a function of the class is written.
bool IsDesignValueStored(const TComponentMetadata& metadata, const std::string& className,
                         const std::string& path, const TDesignValue& value);

// Sets a published value on an object: normalised, removed when not stored, replaced in place when
// present, otherwise inserted where the stream order puts it.
void SetPublishedValue(const TComponentMetadata& metadata, TDesignObject& object, const std::string& path,
                       TDesignValue value);

} // namespace fenrik
