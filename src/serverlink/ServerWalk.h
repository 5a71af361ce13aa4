#pragma once
// Walks that follow the server's answers: the next key of a $ORDER walk, the cursor a batch ends
// with. Each answer must move the walk on; a server that answers a key the walk already had would
// keep it going for ever, so the walk stops there and raises, and nothing is taken from a listing
// that cannot be trusted.

#include <string>
#include <unordered_set>

namespace fenrik {

class TServerWalk {
public:
    // what names the listing in the message ("the pictures of project 'Shop'").
    explicit TServerWalk(std::string what) : what_(std::move(what)) {}

    // Takes the server's next key: false at the end (an empty key); raises ETarvelUserError when
    // the walk had the key before.
    bool Take(const std::string& key);

private:
    std::string what_;
    std::unordered_set<std::string> seen_;
};

} // namespace fenrik
