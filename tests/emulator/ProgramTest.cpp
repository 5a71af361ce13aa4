// The program itself with the demo seed: it listens within a second, answers the connect with the
// demo classes in place, and its debug-event source pushes to a subscribed session.

#include <gtest/gtest.h>

#include <string>

#include "emulator/EmulatorChild.h"
#include "emulator/WireClient.h"

using fenrik::test::EmulatorChild;
using fenrik::test::ListItems;
using fenrik::test::WireClient;
using fenrik::test::WireFrame;

namespace {

TEST(EmulatorProgram, DemoSeedStartsAnswersAndPushesDebugEvents) {
    EmulatorChild program({"--seed", "demo", "--debug-events", "1"});
    const int port = program.Port();
    ASSERT_GT(port, 0) << "the program did not print its port";
    {
        WireClient w(port);
        EXPECT_FALSE(w.Login().empty());
        EXPECT_EQ(w.Eval("##class(%Dictionary.ClassDefinition).%ExistsId(\"User.DemoForm\")"), "1");
        EXPECT_EQ(w.Exec("d SubsMsgs^%ZQORLS(\"DEBUGEVENT\",1,0,\"OnMsgCallBack^%ZQORLS\")"), "");
        WireFrame f = w.ReadFrame(3000);
        EXPECT_EQ(f.tag, "<ONMSGCALLBACK>");
        std::vector<std::string> items = ListItems(f.data);
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0], "DEBUGEVENT");
        std::vector<std::string> params = ListItems(items[1]);
        ASSERT_EQ(params.size(), 3u);
        EXPECT_EQ(params[1], "Emulator");
    }
    EXPECT_TRUE(program.Stop());
}

} // namespace
