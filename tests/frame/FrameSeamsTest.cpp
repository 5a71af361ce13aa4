/*
 * Drives the two-phase close with participants that write each call to one shared log, so the log
 * shows order as well as outcome. In the first phase each participant is asked in list order until
 * one refuses. If none refuses, all carry out the close; otherwise those already asked are told to
 * forget it.
 */
#include "frame/FrameSeams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fenrik;

namespace {

class Participant : public TCloseParticipant {
public:
    // The log is held by reference and must outlive the participant, which is why each test
    // declares it first.
    Participant(std::string n, bool ok, std::vector<std::string>& log)
        : name(std::move(n)), ok(ok), log(log) {}
    bool AskToClose() override {
        log.push_back("ask " + name);
        return ok;
    }
    void CarryOutClose() override { log.push_back("close " + name); }
    void ForgetClose() override { log.push_back("forget " + name); }
    std::string name;
    bool ok;
    std::vector<std::string>& log;
};

TEST(CloseSequence, AsksEveryoneBeforeAnyoneActs) {
    std::vector<std::string> log;
    Participant classes("classes", true, log), project("project", true, log), tabs("tabs", true, log);
    EXPECT_TRUE(QueryCloseAll({&classes, &project, &tabs}));
    EXPECT_EQ(log, (std::vector<std::string>{"ask classes", "ask project", "ask tabs", "close classes",
                                             "close project", "close tabs"}));
}

TEST(CloseSequence, ACancelLeavesEverythingAsItWas) {
    std::vector<std::string> log;
    Participant classes("classes", true, log), project("project", true, log), tabs("tabs", false, log),
        never("never", true, log);
    EXPECT_FALSE(QueryCloseAll({&classes, &project, &tabs, &never}));
    // The refusing participant is told to forget too, but "never" gets no call because the asking
    // stopped before it.
    EXPECT_EQ(log, (std::vector<std::string>{"ask classes", "ask project", "ask tabs", "forget classes",
                                             "forget project", "forget tabs"}));
}

} // namespace
