#pragma once
// The kind of a property type or a method return type, as both the class model and the
// class-query runner's proxies record it.

#include <cstdint>
#include <string_view>

namespace fenrik {

enum : std::uint8_t {
    tkNone = 0,
    tkInteger = 1,
    tkBoolean = 2,
    tkString = 3,
    tkDate = 4,
    tkTime = 5,
    tkOther = 6,
};

// Empty: tkNone; "%Integer", "%Boolean", "%String" and "%CacheString", "%Date", "%Time" their
// kinds, compared exactly; any other name tkOther.
std::uint8_t TypeKindOf(std::string_view typeName);

} // namespace fenrik
