/*
 * Checks the TCP client from its error texts and name lookups up to real connections with a fake
 * server on this machine. Errors are reported as Windows socket codes, translated from errno, and
 * reach the OnError handler, where the fixture collects them. The client works in blocking or
 * non-blocking mode; in the latter, incoming data and the peer's close are noticed through the
 * event loop, so those tests have to process events. The lookup functions are static and need no
 * connection.
 */
#include "serverlink/Socket.h"

#include "platform/Errors.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <span>
#include <sys/socket.h>

namespace fenrik {
namespace {

using namespace fenrik::test;
using namespace std::string_literals;

// Only a refused connection gets the extra hint about the server, set off by a carriage return.
// Codes without a known text, 0 among them, still give a complete message.
TEST(SocketErrors, MessagesCarryTheCodeAndItsText) {
    const std::pair<int, const char*> cases[] = {
        {10061, "Windows socket error. Code 10061: Connection refused. Can't establish connection with "
                "database.\rCheck if Cache' or %ZQENTA server is running."},
        {10054, "Windows socket error. Code 10054: Connection reset by peer."},
        {11001, "Windows socket error. Code 11001: Host not found."},
        {10092, "Windows socket error. Code 10092: WINSOCK.DLL version out of range."},
        {10059, "Windows socket error. Code 10059: Unknown error code."},
        {0, "Windows socket error. Code 0: Unknown error code."},
    };
    for (auto [code, message] : cases)
        EXPECT_EQ(SocketErrorMessage(code), message);
}

TEST(SocketErrors, ErrnoMapsToTheSocketCodes) {
    // A reset connection and a write to a closed one (EPIPE) share the code 10054, so callers see
    // one kind of lost connection.
    const std::pair<int, int> cases[] = {{ECONNREFUSED, 10061}, {ECONNRESET, 10054},   {EPIPE, 10054},
                                         {ETIMEDOUT, 10060},    {EHOSTUNREACH, 10065}, {EAGAIN, 10035},
                                         {EINPROGRESS, 10036},  {ENOTCONN, 10057},     {EADDRINUSE, 10048}};
    for (auto [err, code] : cases)
        EXPECT_EQ(SocketErrorFromErrno(err), code) << err;
}

TEST(SocketLookup, HostAddresses) {
    EXPECT_EQ(TTcpClient::LookupHostAddr(""), "0.0.0.0");
    EXPECT_EQ(TTcpClient::LookupHostAddr("10.1.2.3"), "10.1.2.3");
    EXPECT_EQ(TTcpClient::LookupHostAddr("localhost"), "127.0.0.1");
    // A host that cannot be resolved gives an empty address, not an exception. The .invalid domain
    // is reserved, so the name never exists.
    EXPECT_EQ(TTcpClient::LookupHostAddr("no-such-host.invalid"), "");
    // A name that begins with a digit but is no dotted address still goes to the resolver.
    EXPECT_EQ(TTcpClient::LookupHostAddr("127.1"), "127.0.0.1");
}

// Port numbers have 16 bits: 70000 cut to that size would be 4464, a valid but wrong port. Both
// ends are therefore checked, and 0 is refused as well.
TEST(SocketLookup, PortsAreServicesOrNumbers) {
    EXPECT_EQ(TTcpClient::LookupPort("1972"), 1972);
    EXPECT_THROW(TTcpClient::LookupPort("not a port"), ETarvelUserError);
    EXPECT_THROW(TTcpClient::LookupPort(""), ETarvelUserError);
    // Out of range would wrap to another port.
    EXPECT_THROW(TTcpClient::LookupPort("70000"), ETarvelUserError);
    EXPECT_THROW(TTcpClient::LookupPort("-1"), ETarvelUserError);
    EXPECT_THROW(TTcpClient::LookupPort("0"), ETarvelUserError);
    EXPECT_EQ(TTcpClient::LookupPort("65535"), 65535);
}

class SocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureCoreApplication();
        client.SetRemoteHost("127.0.0.1");
        client.SetRemotePort(std::to_string(server.Port()));
        // Collects each reported code, so a test can also show that nothing was reported.
        client.OnError = [this](TTcpClient&, int code) { errors.push_back(code); };
    }

    // Declared before the client, so its port is known when the client is set up and it is still
    // there while the client is destroyed.
    FakeServer server;
    TTcpClient client;
    std::vector<int> errors;
};

TEST_F(SocketTest, OpenConnectsAndCountsBytes) {
    std::vector<std::string> seen;
    client.OnConnect = [&](TTcpClient&) { seen.push_back("connect"); };
    client.OnDisconnect = [&](TTcpClient&) { seen.push_back("disconnect"); };
    client.Open();
    ASSERT_TRUE(client.Connected());
    EXPECT_EQ(client.LocalAddress(), "127.0.0.1");
    int nodelay = 0;
    socklen_t len = sizeof nodelay;
    ASSERT_EQ(::getsockopt(client.Handle(), IPPROTO_TCP, TCP_NODELAY, &nodelay, &len), 0);
    EXPECT_NE(nodelay, 0); // small requests go out at once
    // Requests and replies end in a zero byte that counts as data; the s suffix keeps it, which
    // makes 3 bytes each way.
    server.On("hi\0"s, "yo\0"s);
    EXPECT_EQ(client.SendBuf("hi\0", 3), 3);
    ASSERT_TRUE(client.WaitForData(2000));
    char buf[8];
    // Peeking leaves the byte in place: the receive that follows still gets all 3, and the peeked
    // byte is not counted twice.
    EXPECT_EQ(client.PeekBuf(buf, 1), 1);
    EXPECT_EQ(client.ReceiveBuf(buf, sizeof buf), 3);
    EXPECT_EQ(client.BytesSent(), 3);
    EXPECT_EQ(client.BytesReceived(), 3);
    client.Close();
    EXPECT_FALSE(client.Active());
    EXPECT_EQ(seen, (std::vector<std::string>{"connect", "disconnect"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(SocketTest, WaitForDataTimesOutOnASilentPeer) {
    client.Open();
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.WaitForData(100));
    // The limit is 5 ms under the wait, to allow for timer rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(95));
}

TEST_F(SocketTest, WaitForDataIsFalseAtOnceWhenThePeerClosed) {
    client.Open();
    auto start = std::chrono::steady_clock::now();
    server.Disconnect();
    // It ends with the close, not with its time: far sooner than that even on a busy machine.
    EXPECT_FALSE(client.WaitForData(60000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

// A receive with a limit, in either mode: the data within it, nothing after it (and no error),
// and the peer's close at once.
TEST_F(SocketTest, ReceiveWithinALimit) {
    client.Open();
    for (TSocketBlockMode mode : {bmBlocking, bmNonBlocking}) {
        client.SetBlockMode(mode);
        char head[2], rest[8];
        const std::array<std::span<char>, 2> parts{std::span<char>(head), std::span<char>(rest)};
        // Starts as true so that the check below proves the call itself resets it.
        bool timedOut = true;
        server.On("ask\0"s, "answer\0"s);
        ASSERT_EQ(client.SendBuf("ask\0", 4), 4);
        long n = 0;
        while (n < 7) {
            const long got = client.ReceiveBufsWithin(parts, 5000, timedOut);
            ASSERT_GT(got, 0) << mode;
            n += got;
        }
        // The buffers are filled in order: "an" goes to the first, and "swer" with its zero byte
        // to the second.
        EXPECT_EQ(std::string(head, 2) + std::string(rest, 5), "answer\0"s);
        EXPECT_FALSE(timedOut);

        const auto start = std::chrono::steady_clock::now();
        // Nothing is left to read, so the call waits out its 100 ms and gives -1 with the flag
        // set.
        EXPECT_EQ(client.ReceiveBufsWithin(parts, 100, timedOut), -1) << mode;
        EXPECT_TRUE(timedOut);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(95));
    }
    client.SetBlockMode(bmBlocking);
    server.Disconnect();
    char buf[4];
    bool timedOut = true;
    const std::array<std::span<char>, 1> parts{std::span<char>(buf)};
    // A close by the peer gives 0 with the flag clear, which tells it apart from the -1 of a
    // timeout.
    EXPECT_EQ(client.ReceiveBufsWithin(parts, 60000, timedOut), 0);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SocketTest, SelectIsFalseWhenClosed) {
    // Starts as true to show that Select clears it even when there is no socket to ask.
    bool readable = true;
    EXPECT_FALSE(client.Select(&readable, nullptr, nullptr, 10));
    EXPECT_FALSE(readable);
}

TEST_F(SocketTest, NonBlockingWhileClosedIsOnlyStored) {
    int notified = 0;
    client.OnReadNotify = [&](TTcpClient&) {
        ++notified;
        client.ReceiveAll();
    };
    // Set before Open, the mode still takes effect on the new socket: the receive below returns at
    // once instead of waiting.
    client.SetBlockMode(bmNonBlocking);
    client.Open();
    ASSERT_TRUE(client.Connected());
    char buf[4];
    EXPECT_EQ(client.ReceiveBuf(buf, sizeof buf), -1); // would block
    // Having no data yet is also reported to OnError, as code 10035, although the connection stays
    // usable.
    EXPECT_EQ(errors, std::vector<int>{10035});
    // No notification yet: nothing asked for it since the socket was opened.
    server.Push(Reply("one\0"s));
    ASSERT_TRUE(server.WaitPushed());
    // The condition never holds, so this simply lets events run for 100 ms, time enough for a
    // wrong notification to show up.
    ProcessEventsUntil([] { return false; }, 100);
    EXPECT_EQ(notified, 0);
    // Only a change of mode on an open socket asks for notifications. Going to blocking and back
    // makes that change, and the data pushed earlier is still unread, so the handler is called.
    client.SetBlockMode(bmBlocking);
    client.SetBlockMode(bmNonBlocking);
    EXPECT_TRUE(ProcessEventsUntil([&] { return notified > 0; }));
}

TEST_F(SocketTest, PeerCloseWhileIdleClosesTheSocket) {
    client.Open();
    // Unlike in the test before, the mode is set after Open, which turns on the notification that
    // lets the client notice the close without a receive call.
    client.SetBlockMode(bmNonBlocking);
    server.Disconnect();
    EXPECT_TRUE(ProcessEventsUntil([&] { return !client.Active(); }));
    EXPECT_FALSE(client.Connected());
}

TEST_F(SocketTest, ChangingTheRemoteEndCloses) {
    client.Open();
    ASSERT_TRUE(client.Active());
    client.SetRemotePort(client.RemotePort()); // unchanged: stays open
    EXPECT_TRUE(client.Active());
    client.SetRemoteHost("localhost");
    EXPECT_FALSE(client.Active());
}

TEST_F(SocketTest, ReceiveAllTakesWhatIsThere) {
    client.Open();
    server.Push(Reply("abcdef"));
    ASSERT_TRUE(client.WaitForData(2000));
    std::string got;
    ASSERT_TRUE(ProcessEventsUntil([&] {
        // TCP may deliver the six bytes in several parts, so they are gathered until all have
        // come.
        got += client.ReceiveAll();
        return got.size() == 6;
    }));
    EXPECT_EQ(got, "abcdef");
    // With nothing left to read, the call returns an empty text and does not wait for more.
    EXPECT_EQ(client.ReceiveAll(), "");
}

} // namespace
} // namespace fenrik
