// Requests whose arguments are indirections that lead nowhere, or that are missing altogether,
// sent to the emulator program itself. Each is answered (in the server's error form where it is
// wrong), the process stays up, and another session goes on being served.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "emulator/EmulatorChild.h"
#include "emulator/WireClient.h"

using fenrik::test::EmulatorChild;
using fenrik::test::WireClient;

namespace {

struct Hostile {
    char kind;          // 'x' execute, 'r' evaluate, 'w' set, 'k' kill
    const char* text;   // u is undefined throughout; a row may read what the one before it set
    const char* answer; // the reply's start: an error frame, or "=" and the value
};

const Hostile kHostile[] = {
    // MERGE: target, source and the whole argument by indirection
    {'x', "m @u", "!<UNDEFINED>"},
    {'x', "m @u=a", "!<UNDEFINED>"},
    {'x', "m a=@u", "!<UNDEFINED>"},
    {'x', "s e=\"\" m @e", "!<SYNTAX>"},
    {'x', "s e=\"a\" m @e", "!<SYNTAX>"},
    {'x', "s e=\"@e\" m @e", "!<FRAMESTACK>"},
    {'x', "s e=\"$H\" m a=@e", "!<SYNTAX>"},
    {'x', "s e=\"a=b\",b(1)=2 m @e", "="},
    {'r', "a(1)", "=2"},
    {'x', "m ", "!<SYNTAX>"},
    {'x', "m a=", "!<SYNTAX>"},
    {'x', "m =a", "!<SYNTAX>"},
    // SET
    {'x', "s @u", "!<UNDEFINED>"},
    {'x', "s @u=1", "!<UNDEFINED>"},
    {'x', "s @u@(1)=1", "!<UNDEFINED>"},
    {'x', "s (a,@u)=1", "!<UNDEFINED>"},
    {'x', "s $P(@u,\",\",2)=1", "!<UNDEFINED>"},
    {'x', "s e=\"\" s @e", "!<SYNTAX>"},
    {'x', "s e=\"@e\" s @e", "!<FRAMESTACK>"},
    {'x', "s e=\"1+1\" s @e=1", "!<SYNTAX>"},
    {'x', "s ", "!<SYNTAX>"},
    {'x', "s a=", "!<SYNTAX>"},
    // KILL and NEW
    {'x', "k @u", "!<UNDEFINED>"},
    {'x', "k @u@(1)", "!<UNDEFINED>"},
    {'x', "s e=\"\" k @e", "!<SYNTAX>"},
    {'x', "s e=\"$H\" k @e", "!<SYNTAX>"},
    {'x', "s e=\"@e\" k @e", "!<FRAMESTACK>"},
    {'x', "k (@u)", "!<SYNTAX>"},
    {'x', "k ,", "!<SYNTAX>"},
    {'x', "n @u", "!<UNDEFINED>"},
    {'x', "s e=\"^g\" n @e", "!<SYNTAX>"},
    {'x', "n (@u)", "!<SYNTAX>"},
    // LOCK
    {'x', "l @u", "!<UNDEFINED>"},
    {'x', "l +@u:0", "!<UNDEFINED>"},
    {'x', "l -@u", "!<UNDEFINED>"},
    {'x', "l +(@u):0", "!<UNDEFINED>"},
    {'x', "l +@u@(1):0", "!<UNDEFINED>"},
    {'x', "s e=\"\" l @e", "!<SYNTAX>"},
    {'x', "l +:0", "!<SYNTAX>"},
    // DO and XECUTE
    {'x', "d @u", "!<UNDEFINED>"},
    {'x', "s e=\"\" d @e", "!<SYNTAX>"},
    {'x', "s e=\"@e\" d @e", "!<FRAMESTACK>"},
    {'x', "d $$@u", "!<SYNTAX>"},
    {'x', "d ^", "!<SYNTAX>"},
    {'x', "x @u", "!<UNDEFINED>"},
    {'x', "s e=\"\" x @e", "!<SYNTAX>"},
    {'x', "s e=\"\"\"s a=7\"\"\" x @e", "="},
    {'r', "a", "=7"},
    {'x', "x \"\"", "="},
    {'x', "x u", "!<UNDEFINED>"},
    {'x', "s e=\"x e\" x e", "!<FRAMESTACK>"},
    {'x', "x ", "!<SYNTAX>"},
    // commands of one argument, without it or with one that leads nowhere
    {'x', "zn", "!<SYNTAX>"},
    {'x', "zn @u", "!<UNDEFINED>"},
    {'x', "hang @u", "!<UNDEFINED>"},
    {'x', "hang", "!<SYNTAX>"},
    {'x', "i @u", "!<UNDEFINED>"},
    {'x', "while @u {}", "!<UNDEFINED>"},
    {'x', "q @u", "!<UNDEFINED>"},
    // FOR and WRITE over an indirection
    {'x', "f @u=1:1:2 q", "!<UNDEFINED>"},
    {'x', "w @u", "!<UNDEFINED>"},
    {'x', "w @\"\"", "!<SYNTAX>"},
    // functions of an indirection, and missing arguments
    {'r', "$O(@u)", "!<UNDEFINED>"},
    {'r', "$O(@u@(\"\"))", "!<UNDEFINED>"},
    {'r', "$O(@\"\")", "!<SYNTAX>"},
    {'r', "$D(@u)", "!<UNDEFINED>"},
    {'r', "$D(@\"$H\")", "!<SYNTAX>"},
    {'r', "$G(@u)", "!<UNDEFINED>"},
    {'r', "$G(@u,1)", "!<UNDEFINED>"},
    {'r', "$G(@\"1+1\")", "!<SYNTAX>"},
    {'r', "$NAME(@u)", "!<UNDEFINED>"},
    {'r', "$I(@u)", "!<UNDEFINED>"},
    {'r', "$O()", "!<SYNTAX>"},
    {'r', "$D()", "!<SYNTAX>"},
    {'r', "$G()", "!<SYNTAX>"},
    {'r', "$G(,1)", "!<SYNTAX>"},
    {'r', "$P()", "!<SYNTAX>"},
    {'r', "$L(,)", "!<SYNTAX>"},
    {'r', "$$@u", "!<SYNTAX>"},
    {'r', "$$@u()", "!<SYNTAX>"},
    {'r', "$$^()", "!<SYNTAX>"},
    {'r', "$$()", "!<SYNTAX>"},
    {'r', "@u", "!<UNDEFINED>"},
    {'r', "@\"\"", "!<SYNTAX>"},
    {'r', "@u@(1)", "!<UNDEFINED>"},
    {'r', "$S()", "!<SYNTAX>"},
    {'r', "$CASE()", "!<SYNTAX>"},
    {'r', "", "!<SYNTAX>"},
    // the set and kill requests name their variable by text
    {'w', "@u", "!<UNDEFINED>"},
    {'w', "@u@(1)", "!<UNDEFINED>"},
    {'w', "", "!<SYNTAX>"},
    {'k', "@u", "!<UNDEFINED>"},
    {'k', "$H", "!<SYNTAX>"},
    {'k', "", "!<SYNTAX>"},
};

TEST(EmulatorProgram, StaysUpThroughIndirectionsAndMissingArguments) {
    EmulatorChild program;
    ASSERT_GT(program.Port(), 0) << "the program did not print its port";
    WireClient victim(program.Port()), witness(program.Port());
    victim.Login();
    witness.Login();
    for (const Hostile& h : kHostile) {
        SCOPED_TRACE(std::string(1, h.kind) + " " + h.text);
        std::string reply;
        try {
            reply = victim.Call(std::string(1, h.kind), {h.text});
        } catch (const std::runtime_error& e) {
            reply = std::string("no answer: ") + e.what();
        }
        ASSERT_TRUE(program.Running()) << "the process went down, status " << program.Status();
        const std::string answer = h.answer[0] == '=' ? std::string(h.answer + 1) : h.answer;
        if (h.answer[0] == '=')
            EXPECT_EQ(reply, answer);
        else
            EXPECT_EQ(reply.substr(0, answer.size()), answer) << reply;
        EXPECT_EQ(witness.Eval("1+1"), "2");
        if (reply.rfind("no answer", 0) == 0) { // the session is gone: go on in a new one
            victim.Open(program.Port());
            victim.Login();
        }
    }
    EXPECT_TRUE(program.Stop());
}

} // namespace
