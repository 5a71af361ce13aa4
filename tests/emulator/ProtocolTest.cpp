// The listener's side of the wire: connect, login, each request kind, error frames, pushes.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "emulator/Emulator.h"
#include "emulator/Interpreter.h"
#include "emulator/WireClient.h"

using fenrik::emu::CallArgs;
using fenrik::emu::Emulator;
using fenrik::emu::EmulatorOptions;
using fenrik::emu::Interp;
using fenrik::emu::Value;
using fenrik::test::ListItems;
using fenrik::test::WireClient;
using fenrik::test::WireFrame;

namespace {

// Built from a count and a character because the literal "\0" on its own would convert to an empty
// string. The NUL ends the raw connect and login requests and the header of a callback answer.
const std::string kNul(1, '\0');

// Each test gets an emulator of its own and a client that is connected but not yet logged in, so
// nothing stored by one test reaches the next. The client is declared after the emulator and is
// therefore destroyed first, which closes its connection while the server still exists.
class ProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        EmulatorOptions o;
        o.testHooks = true;
        // The label has to be registered before Start so that it is in place when the first
        // session runs. Tests call it as $$TwoRows() without naming a routine.
        emu = std::make_unique<Emulator>(o);
        // A label that sends two rows before its result, as a dataset's server code does.
        emu->GetRuntime().AddNative("%ZQENTA", "TwoRows", [](Interp& in, CallArgs&) {
            in.Channel()->SendGroup("row1");
            in.Channel()->SendGroup("row2");
            return Value("done");
        });
        emu->Start();
        // The client can only connect once the listener is up and its port is known, so this
        // follows Start.
        client.Open(emu->Port());
    }

    std::unique_ptr<Emulator> emu;
    WireClient client;
};

// Walks the handshake by hand, without the Login helper: the connect reply hands out a session id,
// the login reply to that id hands out a job number, and $J must then report the same job.
TEST_F(ProtocolTest, ConnectLoginAndClientInformation) {
    client.Send("QX:cr:USER" + kNul);
    WireFrame c = client.ReadFrame();
    ASSERT_EQ(c.text.rfind("<OK>:", 0), 0u) << c.text;
    // "<OK>:" is five characters, so the rest of the frame is the session id; the login reply
    // below is cut the same way.
    std::string session = c.text.substr(5);
    client.Send("lg:" + session + kNul);
    WireFrame l = client.ReadFrame();
    ASSERT_EQ(l.text.rfind("<OK>:", 0), 0u) << l.text;
    std::string job = l.text.substr(5);
    client.SendRequest("si", {"127.0.0.1"});
    EXPECT_EQ(client.ReadFrame().text, "<OK>");
    EXPECT_EQ(client.Eval("$J"), job);
    EXPECT_EQ(client.Eval("$ZNSPACE"), "USER");
    // A second login with the same session id is refused: a session is used once.
    client.Send("lg:" + session + kNul);
    EXPECT_EQ(client.ReadFrame().text, "<NO SESSION>");
}

TEST_F(ProtocolTest, RequestKindsAndTheirFrames) {
    client.Login();
    // evaluate: exactly one GO ON, then OK
    client.SendRequest("r", {"1+2"});
    // Reply gathers the frames of a request up to the one that closes it, so the size checks below
    // also prove that no extra frame was sent.
    std::vector<WireFrame> r = client.Reply();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].tag, "<GO ON>");
    EXPECT_EQ(r[0].data, "3");
    EXPECT_EQ(r[1].text, "<OK>");
    // set, execute and kill answer OK alone
    client.SendRequest("w", {"MCode(\"X\")", "a\"b"});
    r = client.Reply();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].text, "<OK>");
    // The quote must come back as one character: neither doubled by the quoting of the request nor
    // lost in it.
    EXPECT_EQ(client.Eval("MCode(\"X\")"), "a\"b");
    // Exec returns an empty string on success; a server error comes back as text that starts with
    // "!" and the error's tag.
    EXPECT_EQ(client.Exec("s ^G(1)=MCode(\"X\")_\"!\""), "");
    EXPECT_EQ(client.Eval("^G(1)"), "a\"b!");
    EXPECT_EQ(client.Call("k", {"^G(1)"}), "");
    EXPECT_EQ(client.Eval("$D(^G(1))"), "0");
    // write output outside terminal requests is discarded
    EXPECT_EQ(client.Exec("w \"lost\""), "");
}

// A terminal request answers in two parts that must be read in this order: raw output up to a NUL,
// then ordinary frames. Skipping ReadToNul would leave the output in front of the first frame.
TEST_F(ProtocolTest, TerminalOutputComesFirstEndedByOneNul) {
    client.Login();
    client.SendRequest("t", {"w \"hello\",!,\"world\""});
    EXPECT_EQ(client.ReadToNul(), "hello\r\nworld");
    EXPECT_EQ(client.ReadFrame().text, "<OK>");
    // no output: still exactly one NUL before the frames
    client.SendRequest("t", {"s x=1"});
    EXPECT_EQ(client.ReadToNul(), "");
    EXPECT_EQ(client.ReadFrame().text, "<OK>");
    // output, then an error: the output and its NUL, then the error frame
    client.SendRequest("t", {"w \"a\" w nope"});
    EXPECT_EQ(client.ReadToNul(), "a");
    EXPECT_EQ(client.ReadFrame().tag, "<UNDEFINED>");
    // The x set two requests earlier is still there, so the failed request did not reset the
    // session's variables.
    EXPECT_EQ(client.Eval("x"), "1");
}

TEST_F(ProtocolTest, GroupFetchSendsOneFramePerRowThenTheResult) {
    client.Login();
    client.SendRequest("fl", {"$$TwoRows()"});
    std::vector<WireFrame> r = client.Reply();
    // Two rows, the label's return value and the closing OK make four frames.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].data, "row1");
    EXPECT_EQ(r[1].data, "row2");
    EXPECT_EQ(r[2].data, "done");
    EXPECT_EQ(r[3].text, "<OK>");
    // the same label evaluated plainly sends its result only
    client.SendRequest("r", {"$$TwoRows()"});
    r = client.Reply();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].data, "done");
}

TEST_F(ProtocolTest, ErrorFrameIsTheWholeReplyAndTheNextRequestIsClean) {
    client.Login();
    struct Case {
        const char* kind;
        const char* text;
        const char* tag;
    } cases[] = {
        {"r", "1+", "<SYNTAX>"},
        {"r", "undefinedVar", "<UNDEFINED>"},
        {"x", "s x=1/0", "<DIVIDE>"},
        {"x", "frobnicate 1", "<SYNTAX>"},
        {"r", "$$Missing^NoSuchRoutine()", "<NOROUTINE>"},
        {"r", "$$NoSuchLabel()", "<NOLINE>"},
        {"x", "s x=##class(Nope).Thing()", "<CLASS DOES NOT EXIST>"},
        {"x", "d x.Thing()", "<UNDEFINED>"},
        {"x", "s o=\"\" d o.Thing()", "<INVALID OREF>"},
        {"w", "1abc", "<SYNTAX>"},
    };
    // All cases share one session, and their order matters. "d x.Thing()" gets <UNDEFINED> only
    // because both earlier assignments to x, the division and the missing class, failed before
    // storing anything. A case that sets x successfully before it would change its result.
    for (const Case& c : cases) {
        client.SendRequest(c.kind, {c.text});
        std::vector<WireFrame> r = client.Reply();
        ASSERT_EQ(r.size(), 1u) << c.text;
        EXPECT_EQ(r[0].tag, c.tag) << c.text << " -> " << r[0].text;
        // Nothing trails the error frame: the next reply is the next request's own.
        EXPECT_TRUE(client.Quiet(50)) << c.text;
        EXPECT_EQ(client.Eval("\"next\""), "next");
    }
}

// 32767 characters is the longest string accepted. $J pads an empty string to exactly that length,
// so adding one character (32768) or doubling it (65534) must fail, and the failed commands must
// leave a as it was.
TEST_F(ProtocolTest, LongStringsRaiseMaxStringAndPayloadsStayBelowTheLimit) {
    client.Login();
    client.Exec("s a=$J(\"\",32767)");
    EXPECT_EQ(client.Eval("$L(a)"), "32767");
    // Fetching the whole value shows that the longest legal string also fits through a reply
    // frame.
    std::string full = client.Eval("a");
    EXPECT_EQ(full.size(), 32767u);
    EXPECT_EQ(client.Eval("a_\"x\"").rfind("!<MAXSTRING>", 0), 0u);
    EXPECT_EQ(client.Exec("s b=a_a").rfind("!<MAXSTRING>", 0), 0u);
    EXPECT_EQ(client.Eval("$L(a)"), "32767");
}

TEST_F(ProtocolTest, BytesOfEveryValueTravelInsideLiterals) {
    client.Login();
    std::string chunk;
    for (int i = 0; i < 256; ++i)
        chunk += static_cast<char>(i);
    std::string literal = "\"";
    // Inside a literal only the quote needs treatment, by doubling it. The 256 bytes thus become
    // 259 in the request (one extra quote and the two delimiters), while the stored value must
    // measure 256 again.
    for (char ch : chunk) {
        if (ch == '"')
            literal += '"';
        literal += ch;
    }
    literal += "\"";
    EXPECT_EQ(client.Exec("s ^BLOB(7,1)=" + literal), "");
    EXPECT_EQ(client.Eval("^BLOB(7,1)"), chunk);
    EXPECT_EQ(client.Eval("$L(^BLOB(7,1))"), "256");
}

TEST_F(ProtocolTest, QuitEndsTheSession) {
    client.Login();
    client.Send("qt");
    // The server gives no reply to the quit; the closed connection shows up as an exception from
    // the read.
    EXPECT_THROW(client.ReadFrame(1000), std::runtime_error); // closed
}

TEST_F(ProtocolTest, CallbackFrameWaitsForTheClientsAnswer) {
    client.Login();
    // The evaluation stops inside $$Callback until the client answers, then goes on with the
    // answer as the function's value, so "pong" and the appended "!" give "pong!".
    client.SendRequest("r", {"$$Callback(\"ping\")_\"!\""});
    WireFrame cb = client.ReadFrame();
    ASSERT_EQ(cb.tag, "<CALLBACK>");
    EXPECT_EQ(cb.data, "ping");
    // "<CALLBACK>" is ten characters long, and the id runs from there to the colon. The answer
    // must repeat the id, then give the length of its data, here 4 for "pong", a NUL and the data.
    std::string id = cb.text.substr(10, cb.text.find(':') - 10);
    client.Send("<CALLBACK>" + id + ":4" + kNul + "pong");
    std::vector<WireFrame> r = client.Reply();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].data, "pong!");
}

TEST_F(ProtocolTest, PushesReachSubscribedSessionsOnly) {
    client.Login();
    WireClient other(emu->Port());
    other.Login();
    EXPECT_EQ(client.Exec("d SubsMsgs^%ZQORLS(\"DEBUGEVENT\",1,0,\"OnMsgCallBack^%ZQORLS\")"), "");
    emu->PushDebugEvent("Designer", "hello");
    WireFrame push = client.ReadFrame();
    EXPECT_EQ(push.tag, "<ONMSGCALLBACK>");
    // The push carries a list within a list: the event name, then a list of time stamp, source and
    // message. It has to be unpacked twice.
    std::vector<std::string> outer = ListItems(push.data);
    ASSERT_EQ(outer.size(), 2u);
    EXPECT_EQ(outer[0], "DEBUGEVENT");
    std::vector<std::string> params = ListItems(outer[1]);
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(params[0].size(), 19u); // YYYY-MM-DD HH:MM:SS
    EXPECT_EQ(params[1], "Designer");
    EXPECT_EQ(params[2], "hello");
    // The second session is logged in but never subscribed, so silence here shows that pushes are
    // not broadcast.
    EXPECT_TRUE(other.Quiet(100));
    // The client's empty answer to the push does not disturb the next request.
    std::string id = push.text.substr(15, push.text.find(':') - 15);
    client.Send("<CALLBACK>" + id + ":0" + kNul);
    EXPECT_EQ(client.Eval("2*3"), "6");
}

TEST(ProtocolRefusalTest, SwitchesAnswerEachRefusal) {
    for (const char* text : {"<INVALID TYPE>", "<NO JOB>", "<NO LICENSE>", "<NO SESSION>"}) {
        EmulatorOptions o;
        o.refuseConnect = text;
        Emulator emu(o);
        emu.Start();
        WireClient c(emu.Port());
        c.Send("QX:cr:USER" + kNul);
        EXPECT_EQ(c.ReadFrame().text, text);
    }
    // A login refusal comes one step later than a connect refusal: the connect still succeeds and
    // issues a session id, and only the login that uses it is turned down.
    EmulatorOptions o;
    o.refuseLogin = "<INVALID TYPE>";
    Emulator emu(o);
    emu.Start();
    WireClient c(emu.Port());
    c.Send("QX:cr:USER" + kNul);
    WireFrame ok = c.ReadFrame();
    ASSERT_EQ(ok.text.rfind("<OK>:", 0), 0u);
    c.Send("lg:" + ok.text.substr(5) + kNul);
    EXPECT_EQ(c.ReadFrame().text, "<INVALID TYPE>");
}

// The redirect frame reads "<CONNECT>:port:session". The client reopens on that port and goes
// straight to login, without a second connect request, so the session id must be valid on both
// ports.
TEST(ProtocolRefusalTest, RedirectSendsTheClientToAnotherPortWithItsSession) {
    EmulatorOptions o;
    o.redirect = true;
    Emulator emu(o);
    emu.Start();
    WireClient c(emu.Port());
    c.Send("QX:cr:USER" + kNul);
    WireFrame r = c.ReadFrame();
    std::string expected = "<CONNECT>:" + std::to_string(emu.RedirectPort()) + ":";
    ASSERT_EQ(r.text.rfind(expected, 0), 0u) << r.text;
    std::string session = r.text.substr(expected.size());
    c.Open(emu.RedirectPort());
    c.Send("lg:" + session + kNul);
    EXPECT_EQ(c.ReadFrame().text.rfind("<OK>:", 0), 0u);
    EXPECT_EQ(c.Eval("1_2"), "12");
}

TEST(ProtocolRefusalTest, CredentialsAreCheckedWhenTheServerHasAUser) {
    EmulatorOptions o;
    o.user = "dev";
    o.password = "s3cret";
    Emulator emu(o);
    emu.Start();
    std::vector<std::string> good{"dev", "s3cret", "Developer"};
    std::vector<std::string> bad{"dev", "wrong", "Developer"};
    WireClient a(emu.Port());
    EXPECT_NO_THROW(a.Login("USER", &good));
    WireClient b(emu.Port());
    EXPECT_THROW(b.Login("USER", &bad), std::runtime_error);
    // Leaving out credentials is refused just like a wrong password once the server has a user.
    WireClient n(emu.Port());
    EXPECT_THROW(n.Login("USER"), std::runtime_error);
    // an unknown namespace gets no session either
    WireClient u(emu.Port());
    EXPECT_THROW(u.Login("NOWHERE", &good), std::runtime_error);
}

TEST(ProtocolSessionsTest, SessionsRunAtOnceOverOneStore) {
    Emulator emu;
    emu.Start();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&emu, t] {
            WireClient c(emu.Port());
            c.Login();
            for (int i = 0; i < 50; ++i)
                c.Exec("s x=$I(^Count) s ^Seen(" + std::to_string(t) + "," + std::to_string(i) + ")=x");
        });
    // The totals are final only after all threads have ended, so the join precedes the checking
    // session.
    for (auto& th : threads)
        th.join();
    WireClient c(emu.Port());
    c.Login();
    EXPECT_EQ(c.Eval("^Count"), "200");
    EXPECT_EQ(c.Eval("$O(^Seen(3,\"\"),-1)"), "49");
}

} // namespace

namespace {

TEST(ProtocolTranscriptTest, RecordsRequestsAndRepliesReadablyWithoutPasswords) {
    // The process id keeps parallel runs apart, and the remove clears a leftover file that could
    // otherwise satisfy the searches below.
    std::string file = ::testing::TempDir() + "emulator-transcript-" + std::to_string(::getpid()) + ".txt";
    std::remove(file.c_str());
    {
        // The inner scope ends the client and the emulator before the file is opened for reading.
        EmulatorOptions o;
        o.transcriptFile = file;
        o.user = "dev";
        o.password = "s3cret";
        Emulator emu(o);
        emu.Start();
        WireClient c(emu.Port());
        std::vector<std::string> cred{"dev", "s3cret", "Developer"};
        c.Login("USER", &cred);
        c.Exec("s ^T=\"tab\"_$C(9)");
        c.Eval("nope");
    }
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string t = ss.str();
    // In the transcript ">" marks requests and "<" replies; quotes are written with a backslash
    // and the closing NUL as \0.
    EXPECT_NE(t.find("> x \"s ^T=\\\"tab\\\"_$C(9)\""), std::string::npos) << t;
    EXPECT_NE(t.find("< <OK>\\0"), std::string::npos) << t;
    EXPECT_NE(t.find("< <UNDEFINED> *nope\\0"), std::string::npos) << t;
    EXPECT_EQ(t.find("s3cret"), std::string::npos) << t;
    std::remove(file.c_str());
}

} // namespace

namespace {

// Polls for up to five seconds (250 waits of 20 ms), because the server notices a vanished client
// on its own time and not at the moment the connection closes.
bool WaitForSessions(Emulator& emu, int count) {
    for (int i = 0; i < 250; ++i) {
        if (emu.SessionCount() == count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(ProtocolSessionsTest, ARequestThatNeverEndsStopsWhenItsClientGoes) {
    Emulator emu;
    emu.Start();
    WireClient holder(emu.Port());
    holder.Login();
    // With this lock held throughout, the two lock cases below can never be granted. The holder
    // itself counts as one session, hence 2 while a request runs and 1 after its client has gone.
    ASSERT_EQ(holder.Exec("l +^Held"), "");
    for (const char* endless : {"f  s x=1", "s x=1 f", "l +^Held", "l +^Held:100000", "h 1E9"}) {
        {
            WireClient c(emu.Port());
            c.Login();
            c.SendRequest("x", {endless});
            ASSERT_TRUE(WaitForSessions(emu, 2));
            // Silence shows that the request is still running when the scope ends and drops the
            // connection; a command that returned early would prove nothing.
            EXPECT_TRUE(c.Quiet(300)) << endless;
        }
        EXPECT_TRUE(WaitForSessions(emu, 1)) << endless;
    }
    EXPECT_EQ(holder.Eval("1"), "1");
}

} // namespace

namespace {

TEST_F(ProtocolTest, PushesWaitUntilTerminalOutputIsComplete) {
    client.Login();
    EXPECT_EQ(client.Exec("d SubsMsgs^%ZQORLS(\"DEBUGEVENT\",1,0,\"OnMsgCallBack^%ZQORLS\")"), "");
    // The request waits on a lock another session holds until the event has been pushed.
    WireClient gate(emu->Port());
    gate.Login();
    ASSERT_EQ(gate.Exec("l +^Gate"), "");
    client.SendRequest("t", {"w \"before\" s ^Running=1 l +^Gate:60 w \"after\""});
    // The loop waits until the request has written "before" and reached ^Running. $G reads a node
    // not yet set as empty rather than raising an error, and the deadline keeps a failure from
    // hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (gate.Eval("$G(^Running)") != "1" && std::chrono::steady_clock::now() < deadline) {
    }
    ASSERT_EQ(gate.Eval("$G(^Running)"), "1");
    emu->PushDebugEvent("App", "during");
    ASSERT_EQ(gate.Exec("l -^Gate"), "");
    // The event was pushed between the two writes, yet no frame bytes may appear between "before"
    // and "after".
    EXPECT_EQ(client.ReadToNul(), "beforeafter");
    std::vector<WireFrame> frames = client.Reply();
    // The push may come before or after the closing OK. If Reply ended with the OK, the push is
    // the next frame; otherwise Reply stopped at the push itself.
    WireFrame next = frames.back().tag == "<OK>" ? client.ReadFrame() : frames.back();
    EXPECT_EQ(next.tag, "<ONMSGCALLBACK>");
    EXPECT_EQ(ListItems(ListItems(next.data)[1])[2], "during");
}

} // namespace
