// Acknowledged changes survive: the journal of --data, also when the process is killed.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "emulator/Emulator.h"
#include "emulator/WireClient.h"

namespace fs = std::filesystem;
using fenrik::emu::Emulator;
using fenrik::emu::EmulatorOptions;
using fenrik::test::WireClient;

namespace {

// Gives a path where no file exists yet, so a journal left by an earlier run can't be replayed.
// The directory is shared by the tests of one process, so each needs its own file name.
fs::path TempFile(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("fenrik-emu-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path p = dir / name;
    fs::remove(p);
    return p;
}

// Starts the real program on a free port; returns its pid and port.
pid_t StartEmulator(const fs::path& data, int& port) {
    int out[2];
    if (::pipe(out) != 0)
        return -1;
    // Only stdout is piped, so error messages of the child still appear in the output of the test
    // run.
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        std::string bin = std::string(FENRIK_BINARY_DIR) + "/emulator/fenrik-emulator";
        ::execl(bin.c_str(), bin.c_str(), "--port", "0", "--data", data.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(out[0]);
    std::size_t colon = line.rfind(':');
    // Port 0 tells the caller that no line with a colon came, for instance because the program
    // refused to start.
    port = colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
    return pid;
}

TEST(EmulatorDurability, AnAcknowledgedSetSurvivesSigkill) {
    fs::path data = TempFile("kill.journal");
    int port = 0;
    pid_t pid = StartEmulator(data, port);
    ASSERT_GT(pid, 0);
    ASSERT_GT(port, 0) << "the program did not print its port";
    {
        WireClient c(port);
        c.Login();
        // Sets and kills ^Gone in one request, so the replay has to apply the kill as well as the
        // sets. The empty answer is the acknowledgement.
        ASSERT_EQ(c.Exec("s ^Kept(1)=\"before\",^Gone=1 k ^Gone"), "");
        ASSERT_EQ(c.Call("w", {"^Kept(2)", "acknowledged"}), "");
        // Killed right after the reply: nothing more is flushed.
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    // The same file is given again, so whatever the new process knows comes from the journal.
    pid = StartEmulator(data, port);
    ASSERT_GT(port, 0);
    {
        WireClient c(port);
        c.Login();
        // $D gives 0 for a global without value or children, so ^Gone must not have come back.
        EXPECT_EQ(c.Eval("^Kept(1)_\"|\"_^Kept(2)_\"|\"_$D(^Gone)"), "before|acknowledged|0");
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

TEST(EmulatorDurability, JournalIsCompactedAtStartAndATornTailIsIgnored) {
    fs::path data = TempFile("compact.journal");
    {
        EmulatorOptions o;
        o.dataFile = data;
        o.namespaces = {"USER", "APP"};
        Emulator emu(o);
        emu.Start();
        WireClient c(emu.Port());
        c.Login("APP");
        // A hundred sets of one global leave a single live value, 99, which gives the compaction
        // something to drop.
        for (int i = 0; i < 100; ++i)
            c.Exec("s ^Churn=" + std::to_string(i));
        c.Exec("s ^%Shared=\"s\",^T(\"x\",1)=$LB(1,\"a\")");
        // The merge copies both levels below src to ^M("to"). The two increments add 1 and then 5,
        // so ^Ctr ends at 6.
        c.Exec("s src(1)=\"m1\",src(1,2)=\"m2\" m ^M(\"to\")=src s n=$I(^Ctr),n=$I(^Ctr,5)");
        c.Exec("s ^K(1)=1,^K(2)=2 k ^K(1)");
    }
    // Measured once the first emulator is gone and before the tail is added, so the extra bytes
    // can't make the later size look smaller by comparison.
    auto before = fs::file_size(data);
    {
        std::ofstream f(data, std::ios::app | std::ios::binary);
        // The length 11 (4 bytes plus the 7 of "garbage") is needed because the text holds NUL
        // bytes, at which a plain string constructor would stop.
        f << std::string("\x40\x00\x00\x00garbage", 11); // a record cut short by a crash
    }
    {
        EmulatorOptions o;
        o.dataFile = data;
        o.namespaces = {"USER", "APP"};
        Emulator emu(o);
        emu.Start();
        WireClient c(emu.Port());
        c.Login("APP");
        EXPECT_EQ(c.Eval("^Churn"), "99");
        // The final "01" is two answers: ^K(1) was killed, ^K(2) is still there.
        EXPECT_EQ(c.Eval("^M(\"to\",1)_^M(\"to\",1,2)_\"|\"_^Ctr_\"|\"_$D(^K(1))_$D(^K(2))"), "m1m2|6|01");
        EXPECT_EQ(c.Eval("$LG(^T(\"x\",1),2)"), "a");
        EXPECT_EQ(c.Eval("$LB(1)=$LI(^T(\"x\",1),1,1)"), "1"); // the number stayed a number
        c.Exec("zn \"USER\"");
        // The session has moved to USER, yet a global with a percent name set in APP is visible.
        // ^Churn belongs to APP alone, so the next check gives 0.
        EXPECT_EQ(c.Eval("^%Shared"), "s");
        EXPECT_EQ(c.Eval("$D(^Churn)"), "0");
    }
    EXPECT_LT(fs::file_size(data), before);
}

TEST(EmulatorDurability, ADamagedRecordBeforeGoodOnesStopsTheStartAndKeepsTheFile) {
    fs::path data = TempFile("damaged.journal");
    {
        EmulatorOptions o;
        o.dataFile = data;
        Emulator emu(o);
        emu.Start();
        WireClient c(emu.Port());
        c.Login();
        // Several records are needed, because damage with good records behind it must be told
        // apart from a torn tail, which the start ignores.
        for (int i = 0; i < 5; ++i)
            c.Exec("s ^Kept(" + std::to_string(i) + ")=" + std::to_string(i));
    }
    std::string bytes;
    {
        std::ifstream in(data, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Makes sure that byte 9 exists and has data after it.
    ASSERT_GT(bytes.size(), 20u);
    // XOR with a value other than zero changes the byte whatever it held.
    bytes[9] = static_cast<char>(bytes[9] ^ 0x55); // inside the first record, good ones follow
    {
        std::ofstream out(data, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    EmulatorOptions o;
    o.dataFile = data;
    Emulator emu(o);
    EXPECT_THROW(emu.Start(), std::runtime_error);
    std::ifstream in(data, std::ios::binary);
    // A refused start must leave the file byte for byte as it was, without compacting or cutting
    // it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes); // nothing dropped
}

TEST(EmulatorDurability, OneJournalServesOneServerAtATime) {
    fs::path data = TempFile("shared.journal");
    EmulatorOptions o;
    o.dataFile = data;
    // first has to be running while second starts. Both live in one process, so a lock that only
    // excludes other processes would not pass this test.
    Emulator first(o);
    first.Start();
    Emulator second(o);
    EXPECT_THROW(second.Start(), std::runtime_error);
    first.Stop();
}

} // namespace
