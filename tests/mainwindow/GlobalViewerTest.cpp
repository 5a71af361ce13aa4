// The global viewer's rules without a server: a globals listing the server keeps answering.

#include "mainwindow/GlobalViewer.h"

#include "platform/Errors.h"
#include "serverlink/ServerRequests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace fenrik;

namespace {

// Answers evaluations with a function and records every request.
class ScriptedRequests : public TServerRequests {
public:
    std::function<std::string(const std::string&)> answer;
    std::vector<std::string> sent;
    std::string GetValue(const std::string& e) override {
        sent.push_back(e);
        return answer(e);
    }
    std::string SetValue(const std::string& n, const std::string&) override { return Keep(n); }
    std::string Execute(const std::string& c) override { return Keep(c); }
    std::string Kill(const std::string& n) override { return Keep(n); }
    std::string ExecuteTerminal(const std::string& c) override { return Keep(c); }

private:
    std::string Keep(const std::string& text) {
        sent.push_back(text);
        return {};
    }
};

} // namespace

// A server that names a global it named before would keep the listing going for ever: the
// listing stops there with a message, and the process still goes back to its namespace.
TEST(GlobalsList, AServerThatRepeatsANameStopsTheListingWithAMessage) {
    struct Case {
        const char* what;
        std::vector<std::string> names; // the answers in turn, the last one for ever
    } cases[] = {
        {"the same name again", {"A"}},
        {"round in a circle", {"A", "B", "C", "A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedRequests server;
        std::size_t asked = 0;
        server.answer = [&](const std::string&) { return c.names[std::min(asked++, c.names.size() - 1)]; };
        try {
            ListGlobals(server, "*", "USER");
            ADD_FAILURE() << "not stopped";
        } catch (const ETarvelUserError& e) {
            EXPECT_STREQ(e.what(),
                         "The server named \"A\" a second time while listing; the listing was stopped.");
        }
        EXPECT_LE(asked, c.names.size() + 1);
        EXPECT_EQ(server.sent.back(), "zn \"USER\"");
    }
}
