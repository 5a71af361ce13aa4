// Walks that follow the server's answers stop at the end, and raise, taking nothing more, when the
// server answers a key the walk already had: the same key again, or a cycle.

#include "serverlink/ServerWalk.h"

#include "platform/Errors.h"
#include "serverlink/CacheDialogListers.h"
#include "serverlink/Connection.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fenrik;
using namespace fenrik::test;

// The keys are fed in by hand, which leaves only the walk's own memory of them under test. The
// cycle case shows that comparing with the previous key would not do: the second A comes after B.
TEST(ServerWalk, StopsAtTheEndAndRaisesOnAKeyItHadBefore) {
    struct Case {
        const char* name;
        std::vector<std::string> answers;
        std::vector<std::string> taken;
        bool raises;
    } cases[] = {
        {"to the end", {"A", "B", ""}, {"A", "B"}, false},
        {"empty at once", {""}, {}, false},
        {"the same key again", {"A", "A"}, {"A"}, true},
        {"a cycle", {"A", "B", "A"}, {"A", "B"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TServerWalk walk("the test list");
        std::vector<std::string> taken;
        bool raised = false;
        try {
            for (const std::string& key : c.answers) {
                // Take answers false for the empty key, the server's sign that the list is over.
                if (!walk.Take(key))
                    break;
                taken.push_back(key);
            }
        } catch (const ETarvelUserError& e) {
            raised = true;
            // In both raising cases the repeated key is A, the first one taken, so front() names
            // the key in the message.
            EXPECT_EQ(std::string(e.what()), "The server answered \"" + taken.front() +
                                                 "\" a second time while listing the test list; the "
                                                 "listing was stopped.");
        }
        // The repeated key must not have been added: Take raises before the push.
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(raised, c.raises);
    }
}

TEST(ServerWalk, TheServerDialogsListingStopsWhenTheServerRepeatsAName) {
    EnsureCoreApplication();
    FakeServer server;
    server.AcceptLogin();
    server.On(request::Get("$O(^rINC(\"\"))"), reply::Value("Alpha"));
    // The name after Alpha is Alpha again, so without the check the listing would never end.
    server.On(request::Get("$O(^rINC(\"Alpha\"))"), reply::Value("Alpha"));
    TMConnect cc;
    Connect(cc, server);
    // Forgets the requests made while connecting, so that the count below covers the listing
    // alone.
    server.ClearRecord();
    std::vector<TCacheDialogItem> items;
    EXPECT_THROW(TServerDocumentLister(cc).List(".INC", "*", items), ETarvelUserError);
    // One request asks for the first name and one for the name after Alpha; the repeat shows up in
    // the second answer.
    EXPECT_EQ(server.Requests().size(), 2u) << "the walk went on after the repeat";
}
