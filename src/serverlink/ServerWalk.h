#pragma once
// Walks that follow the server's answers: the next name of a $ORDER walk, the cursor a batch ends
// with. Each answer must move the walk on; a server that answers a key the walk already had would
// keep it going for ever, so every such walk goes through here, stops there and says so, and
// nothing more is taken from a listing that cannot be trusted.

#include <functional>
#include <string>
#include <unordered_set>

namespace fenrik {

class TServerRequests;

class TServerWalk {
public:
    // what names the listing in the message ("the pictures of project 'Shop'"); empty for a
    // listing of the server's names the user asked for.
    explicit TServerWalk(std::string what) : what_(std::move(what)) {}

    // Takes the server's next key: false at the end (an empty key); raises ETarvelUserError when
    // the walk had the key before (every key, not only the last: a server can also go round in a
    // longer circle).
    bool Take(const std::string& key);

private:
    std::string what_;
    std::unordered_set<std::string> seen_;
};

// Asks the server next(name) for the name after each one, from the empty name, and hands every
// name to take, until the server answers empty. A name answered a second time stops the walk with
// ETarvelUserError naming it; the names taken before stay taken.
void WalkServerNames(TServerRequests& server, const std::function<std::string(const std::string&)>& next,
                     const std::function<void(const std::string&)>& take);

} // namespace fenrik
