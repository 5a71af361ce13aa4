#include "serverlink/ServerWalk.h"

#include "platform/Errors.h"
#include "serverlink/Helpers.h"
#include "serverlink/Strings.h"

namespace fenrik {

bool TServerWalk::Take(const std::string& key) {
    if (key.empty())
        return false;
    if (!seen_.insert(key).second)
        throw ETarvelUserError(Format(text::kServerRepeatedKey, {key, what_}));
    return true;
}

} // namespace fenrik
