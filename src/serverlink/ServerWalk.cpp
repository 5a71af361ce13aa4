#include "serverlink/ServerWalk.h"

#include "platform/Errors.h"
#include "serverlink/Helpers.h"
#include "serverlink/ServerRequests.h"
#include "serverlink/Strings.h"

#include <unordered_set>

namespace fenrik {

void WalkServerNames(TServerRequests& server, const std::function<std::string(const std::string&)>& next,
                     const std::function<void(const std::string&)>& take) {
    // Every name, not only the last: a server can also go round in a longer circle.
    std::unordered_set<std::string> seen;
    std::string name;
    for (;;) {
        std::string following = server.GetValue(next(name));
        if (following.empty())
            return;
        if (!seen.insert(following).second)
            throw ETarvelUserError(Format(text::kServerRepeatedName, {following}));
        name = std::move(following);
        take(name);
    }
}

} // namespace fenrik
