/*
 * Classifies a type name by an exact, case-sensitive search of a short table, so "%integer" ends
 * as tkOther just as an unknown class name does.
 */
#include "serverlink/TypeKind.h"

namespace fenrik {

std::uint8_t TypeKindOf(std::string_view typeName) {
    static constexpr struct {
        std::string_view name;
        std::uint8_t kind;
    } kinds[] = {
        {"", tkNone},          {"%Integer", tkInteger},    {"%Boolean", tkBoolean},
        {"%String", tkString}, {"%CacheString", tkString}, {"%Date", tkDate},
        {"%Time", tkTime},
    };
    for (const auto& k : kinds)
        if (typeName == k.name)
            return k.kind;
    return tkOther;
}

} // namespace fenrik
