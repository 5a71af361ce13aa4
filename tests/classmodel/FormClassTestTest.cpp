// The one form-class test: its two request texts with either tail, the class name as a literal,
// and what counts as yes.

#include "classmodel/FormClassTest.h"
#include "Fixtures.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Every row uses a fresh ScriptedRequests and compares both recorded texts in full, so a single
// space more or less fails the test. The isForm text is the same for each tail; only the isWebForm
// text follows the tail and the base class passed in. Standard gives four spaces before the kill
// and none after, Show three before and one after.
TEST(FormClassTest, RequestsCarryTheClassAsALiteralAndTheTailOfTheirCaller) {
    const struct {
        const char* cls;
        const char* web;
        TFormTestTail tail;
        const char* webRequest;
    } cases[] = {
        {"User.A", kWebFormBaseClass, TFormTestTail::Standard,
         "exec s "
         "isWebForm=##class(%Library.TarvProject).IsExistEtalonClass(\"User.A\",\"%Library.TMCSPpage\","
         ".filtr)    k filtr"},
        {"User.A", kWebFormBaseClass, TFormTestTail::Show,
         "exec s "
         "isWebForm=##class(%Library.TarvProject).IsExistEtalonClass(\"User.A\",\"%Library.TMCSPpage\","
         ".filtr)   k filtr "},
        {"User.A", "%CSP.Page", TFormTestTail::Standard,
         "exec s isWebForm=##class(%Library.TarvProject).IsExistEtalonClass(\"User.A\",\"%CSP.Page\",.filtr)"
         "    k filtr"},
        {"A\"),1) k ^X s x=(\"", kWebFormBaseClass, TFormTestTail::Standard,
         "exec s isWebForm=##class(%Library.TarvProject).IsExistEtalonClass(\"A\"\"),1) k ^X s x=(\"\"\","
         "\"%Library.TMCSPpage\",.filtr)    k filtr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.webRequest);
        ScriptedRequests s;
        TFormClassTest(s).Send(c.cls, c.web, c.tail);
        // Stops the row here if a request is missing, since the lines below index both.
        ASSERT_EQ(s.sent.size(), 2u);
        // Quotes in the name are doubled, so the last row's A"),1) stays inside the literal as
        // A""),1) and doesn't end the call.
        EXPECT_EQ(s.sent[0], "exec s isForm=##class(%Library.TarvProject).IsExistEtalonClass(\"" +
                                 ReplaceAll(c.cls, "\"", "\"\"") +
                                 "\",\"%Library.TMFormClass\",.filtr)    k filtr");
        EXPECT_EQ(s.sent[1], c.webRequest);
    }
}

TEST(FormClassTest, OnlyTheAnswerOneIsYesAndEachIsAskedWhenRead) {
    for (const char* answer : {"1", "0", "", "01", "1 ", "<UNDEFINED>"}) {
        ScriptedRequests s;
        s.Answer("isForm", answer);
        // Stays 1 for every isForm answer, so reading the wrong variable would show.
        s.Answer("isWebForm", "1");
        TFormClassTest test(s);
        // The answer is compared as text: 01 and 1 followed by a space don't count, though both
        // are one as numbers.
        EXPECT_EQ(test.IsForm(), std::string(answer) == "1") << answer;
        // Checked before IsWebForm is called, which shows that neither construction nor IsForm
        // asks for the second variable.
        EXPECT_EQ(s.sent, std::vector<std::string>{"get isForm"});
        EXPECT_TRUE(test.IsWebForm());
    }
}

} // namespace
