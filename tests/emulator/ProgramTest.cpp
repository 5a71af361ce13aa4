// The program itself with the demo seed: it listens within a second, answers the connect with the
// demo classes in place, and its debug-event source pushes to a subscribed session.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "emulator/WireClient.h"

using fenrik::test::ListItems;
using fenrik::test::WireClient;
using fenrik::test::WireFrame;

namespace {

TEST(EmulatorProgram, DemoSeedStartsAnswersAndPushesDebugEvents) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        std::string bin = std::string(FENRIK_BINARY_DIR) + "/emulator/fenrik-emulator";
        ::execl(bin.c_str(), bin.c_str(), "--port", "0", "--seed", "demo", "--debug-events", "1",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(out[0]);
    std::size_t colon = line.rfind(':');
    int port = colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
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
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
