/*
 * Follows server-supplied keys until an empty one, remembering each key so that a repeated one
 * raises an error.
 */
#include "serverlink/ServerWalk.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "serverlink/ServerRequests.h"
#include "serverlink/Strings.h"

namespace fenrik {

bool TServerWalk::Take(const std::string& key) {
    if (key.empty())
        return false;
    // The insert both tests and records the key.
    if (!seen_.insert(key).second) {
        throw ETarvelUserError(what_.empty() ? Format(text::kServerRepeatedName, {key})
                                             : Format(text::kServerRepeatedKey, {key, what_}));
    }
    return true;
}

void WalkServerNames(TServerRequests& server, const std::function<std::string(const std::string&)>& next,
                     const std::function<void(const std::string&)>& take) {
    TServerWalk walk{std::string()};
    // The accepted name becomes the argument of the next request.
    for (std::string name; walk.Take(name = server.GetValue(next(name)));)
        take(name);
}

} // namespace fenrik
