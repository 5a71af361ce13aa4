/*
 * Checks how the extension of a routine's name picks the server global that holds its source, and
 * how that source is read into a list of lines. A fake server answers expressions from a table and
 * logs them, so the tests compare both the text that comes back and the exact expressions sent.
 * The node at subscript 0 gives the line count and is asked for first; the lines follow from
 * subscript 1.
 */
#include "serverlink/RoutineText.h"
#include "platform/Errors.h"
#include "serverlink/ServerRequests.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace fenrik;

// Only the part after the last dot counts, and its case matters: "R.X.INT" is an INT routine,
// while "m.mac" is as unknown as a name without a dot. Unknown names give type 0, an empty global
// and -1 for both images. INT and BAS share one global and differ in type and images.
TEST(RoutineText, RoutineTypeByExtension) {
    struct Case {
        const char* name;
        int type;
        const char* global;
        int image, selected;
    };
    const Case cases[] = {
        {"Inc1.INC", 2, "rINC", 0, 1}, {"R.X.INT", 3, "ROUTINE", 2, 3}, {"B.BAS", 5, "ROUTINE", 4, 5},
        {"M.MAC", 4, "rMAC", 6, 7},    {"m.mac", 0, "", -1, -1},        {"NoExt", 0, "", -1, -1},
        {"Page.csp", 0, "", -1, -1},
    };
    for (const Case& c : cases) {
        const TRoutineType t = RoutineTypeByExt(c.name);
        EXPECT_EQ(t.DocType, c.type) << c.name;
        EXPECT_EQ(t.Global, c.global) << c.name;
        EXPECT_EQ(t.ImageIndex, c.image) << c.name;
        EXPECT_EQ(t.SelectedIndex, c.selected) << c.name;
    }
}

namespace {
// Answers evaluate requests from a table and records what it was asked.
class FakeServer : public TServerRequests {
public:
    // The request is logged before the lookup, so one without an answer counts too. It gets an
    // empty text, not an error.
    std::string GetValue(const std::string& expression) override {
        asked.push_back(expression);
        auto it = answers.find(expression);
        return it == answers.end() ? std::string() : it->second;
    }
    // These requests answer empty and leave no trace in the log; only GetValue is recorded.
    std::string SetValue(const std::string&, const std::string&) override { return {}; }
    std::string Execute(const std::string&) override { return {}; }
    std::string Kill(const std::string&) override { return {}; }
    std::string ExecuteTerminal(const std::string&) override { return {}; }

    std::map<std::string, std::string> answers;
    std::vector<std::string> asked;
};
} // namespace

TEST(RoutineText, LoadRoutineTextReadsEveryLineAndAppends) {
    FakeServer server;
    server.answers["$G(^rMAC(\"Test.One\",0,0),0)"] = "3";
    server.answers["$G(^rMAC(\"Test.One\",0,1),\"\")"] = "Test.One\t; first";
    server.answers["$G(^rMAC(\"Test.One\",0,2),\"\")"] = "\tw \"x\"\t";
    server.answers["$G(^rMAC(\"Test.One\",0,3),\"\")"] = "";
    std::vector<std::string> lines = {"kept"};
    EXPECT_EQ(LoadRoutineText(server, "Test.One.MAC", lines), 3);
    // Each tab becomes one space, quotes pass unchanged, and the empty third line still counts as
    // a line.
    EXPECT_EQ(lines, (std::vector<std::string>{"kept", "Test.One ; first", " w \"x\" ", ""}));
    // One request for the count and three for the lines.
    EXPECT_EQ(server.asked.size(), 4u);
}

TEST(RoutineText, LoadRoutineTextQuotesTheNameAndToleratesOddCounts) {
    FakeServer server;
    std::vector<std::string> lines;
    // The quotes inside the name are doubled, which keeps the whole name within one string
    // literal. Undoubled, the first would end the literal and $c(0) would be evaluated as part of
    // the expression.
    server.answers["$G(^ROUTINE(\"a\"\")_$c(0)_(\"\"\",0,0),0)"] = "junk";
    EXPECT_EQ(LoadRoutineText(server, "a\")_$c(0)_(\".INT", lines), 0);
    ASSERT_EQ(server.asked.size(), 1u);
    EXPECT_EQ(server.asked[0], "$G(^ROUTINE(\"a\"\")_$c(0)_(\"\"\",0,0),0)");

    server.asked.clear();
    server.answers["$G(^rINC(\"Neg\",0,0),0)"] = "-4";
    EXPECT_EQ(LoadRoutineText(server, "Neg.INC", lines), 0);
    // Neither the count "junk" nor the count -4 may have added a line.
    EXPECT_TRUE(lines.empty());
}

TEST(RoutineText, LoadRoutineTextRefusesUnknownExtensions) {
    FakeServer server;
    std::vector<std::string> lines;
    try {
        LoadRoutineText(server, "Notes.TXT", lines);
        FAIL() << "no exception";
    } catch (const ETarvelUserError& e) {
        EXPECT_STREQ(e.what(), "Unknown routine extension: Notes.TXT");
    }
    // The extension is checked before anything is sent.
    EXPECT_TRUE(server.asked.empty());
}
