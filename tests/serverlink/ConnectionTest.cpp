/*
 * Exercises TFrameReader alone, with byte streams cut in many ways, and then TMConnect through a
 * socket against a scripted FakeServer. A connection test scripts answers with On, opens the link,
 * makes requests, and compares both the returned values and the bytes the server recorded. Where a
 * test reads the record by index, it clears it after opening, or else counts the three login
 * requests first. Pushes that arrive between requests need ProcessEventsUntil to run the event
 * loop. ScriptedDialogs collects the message boxes, so a test can also demand that none was shown.
 */
#include "serverlink/Connection.h"

#include "platform/Errors.h"
#include "serverlink/ListCodec.h"
#include "serverlink/ReplyAwaited.h"
#include "support/FakeServer.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace fenrik {
namespace {

using namespace fenrik::test;
using namespace std::string_literals;

// The event loop and the idle socket notifications need an application object, so it is made once,
// before the first test runs.
class CoreAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override { EnsureCoreApplication(); }
};
// The registration is a side effect of initialising this constant, so it happens before main.
// GoogleTest takes ownership of the environment and deletes it, so nothing here may do so.
const auto* const kCoreApp = ::testing::AddGlobalTestEnvironment(new CoreAppEnvironment);

// Gives the code of the EMConnectError that f raises, or -1 when f returns normally. Exceptions of
// other types pass through and fail the calling test.
int ErrorCodeOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EMConnectError& e) {
        return e.ErrorCode;
    }
    return -1;
}

// ---- the frame extractor ----

std::vector<std::string> ExtractAll(std::string_view stream, std::size_t piece) {
    // Cuts the stream into appends of piece bytes and collects the frames in order. A piece of 0
    // would never advance the loop; the last piece may be shorter, since substr stops at the end.
    TFrameReader reader;
    std::vector<std::string> frames;
    std::string frame;
    for (std::size_t i = 0; i < stream.size(); i += piece) {
        reader.Append(stream.substr(i, piece));
        // One append can complete several frames, so the reader is drained before more bytes go
        // in. A single Extract per append would leave frames behind when the stream ends.
        while (reader.Extract(frame))
            frames.push_back(frame);
    }
    return frames;
}

// Frames come in two kinds: plain text up to a NUL, and a header with a count followed by that
// many bytes of data. The NUL inside "a\0b" is therefore data and must not end the frame, while
// the lone NUL at the start is a frame of its own.
TEST(FrameReader, SameFramesWhateverTheReadSizes) {
    const std::string stream = "\0"s + reply::Callback(5, "w 1") + reply::GoOn("a\0b"s) + "<UNDEFINED>*x\0"s +
                               reply::Event(0, "DEBUGEVENT", "p") + reply::GoOn("") +
                               "<GO ON>:-84\0<GO ON>:zz\0"s + reply::Ok();
    // A count that is no number (or negative) counts as 0.
    const std::vector<std::string> expected = {"\0"s,
                                               reply::Callback(5, "w 1"),
                                               reply::GoOn("a\0b"s),
                                               "<UNDEFINED>*x\0"s,
                                               reply::Event(0, "DEBUGEVENT", "p"),
                                               reply::GoOn(""),
                                               "<GO ON>:-84\0"s,
                                               "<GO ON>:zz\0"s,
                                               reply::Ok()};
    // The first read ends at byte `piece`, so running through all sizes puts a cut at each
    // position of the stream at least once: inside tags, counts and data, and right before a NUL.
    for (std::size_t piece = 1; piece <= stream.size(); ++piece)
        ASSERT_EQ(ExtractAll(stream, piece), expected) << "reads of " << piece << " bytes";
}

TEST(FrameReader, CountedFrameLongerThanTheBuffer) {
    // The header "<GO ON>:50000\0" takes 14 bytes and "<OK>\0" takes 5, so 50019 bytes arrive in
    // 13 appends. The frame has to be gathered across them, as it can never lie in the buffer
    // whole.
    std::string data(50000, 'x');
    EXPECT_EQ(ExtractAll(reply::GoOn(data) + reply::Ok(), 4096),
              (std::vector<std::string>{reply::GoOn(data), reply::Ok()}));
}

// In terminal mode the bytes have no frame end to wait for, so what each read brings comes out at
// once behind a "<TERMINAL>\0" prefix. The first NUL ends the mode: "c" is still output, and the
// bytes after it are read as ordinary frames again.
TEST(FrameReader, TerminalOutputThenFrames) {
    TFrameReader reader;
    reader.SetTerminal(true);
    std::string frame;
    std::vector<std::string> frames;
    // The views point into the strings of the braced list, which live until the loop ends.
    for (std::string_view read : {"ab"s, "c\0<GO ON>:1\0r<OK>\0"s}) {
        reader.Append(read);
        while (reader.Extract(frame))
            frames.push_back(frame);
    }
    EXPECT_EQ(frames,
              (std::vector<std::string>{"<TERMINAL>\0ab"s, "<TERMINAL>\0c"s, reply::GoOn("r"), reply::Ok()}));
}

// Switching the mode must not reinterpret a frame that has already begun. Ten bytes of the event
// are in when terminal mode is set; the event still comes out unchanged, and only the bytes behind
// it count as output.
TEST(FrameReader, TerminalStartsAfterTheFrameInProgress) {
    TFrameReader reader;
    std::string push = reply::Event(1, "E", "P");
    std::string frame;
    reader.Append(push.substr(0, 10));
    EXPECT_FALSE(reader.Extract(frame));
    reader.SetTerminal(true);
    reader.Append(push.substr(10) + "out\0"s);
    ASSERT_TRUE(reader.Extract(frame));
    EXPECT_EQ(frame, push);
    ASSERT_TRUE(reader.Extract(frame));
    EXPECT_EQ(frame, "<TERMINAL>\0out"s);
}

// With the buffer filled to Capacity and no NUL in it, no frame can be completed and no room is
// left to receive its end. Stuck is how the caller learns this, since Extract returns false for a
// frame that is merely incomplete too.
TEST(FrameReader, FullBufferWithoutFrameEndIsStuck) {
    TFrameReader reader;
    reader.Append(std::string(TFrameReader::Capacity, 'z'));
    std::string frame;
    EXPECT_FALSE(reader.Extract(frame));
    EXPECT_TRUE(reader.Stuck());
}

// One receive as the socket makes it: the spans filled in order from bytes, as far as they go.
std::size_t Fill(const TFrameReader::TSpans& spans, std::string_view bytes) {
    // The result is smaller than bytes.size() when the spans have less room than that, so callers
    // must go on from the returned count and not from the length they offered.
    std::size_t n = 0;
    for (std::size_t i = 0; i < spans.count && n < bytes.size(); ++i) {
        std::size_t k = std::min(spans.part[i].size(), bytes.size() - n);
        std::memcpy(spans.part[i].data(), bytes.data() + n, k);
        n += k;
    }
    return n;
}

// ReceiveSpans and Received belong together: the first lends the memory, the second tells the
// reader how many bytes were written there, counted from the start of the first span.
std::size_t ReceiveInto(TFrameReader& reader, std::string_view bytes) {
    std::size_t n = Fill(reader.ReceiveSpans(), bytes);
    reader.Received(n);
    return n;
}

// Replies one after the other, as the answers to requests come, each in receives of at most
// `piece` bytes and cut as a request cuts them (counted data apart); frames put back together.
// With recycle, each data string goes back to the reader once its frame is taken, as a caller
// that keeps one buffer gives it.
std::vector<std::string> ReceiveAll(const std::vector<std::string>& replies, std::size_t piece,
                                    bool recycle = false) {
    // A receive never holds bytes of two replies, because the inner loop runs over one reply at a
    // time. That matters for a reader that guesses the shape of the next reply from the last.
    TFrameReader reader;
    std::vector<std::string> frames;
    std::string frame, data;
    for (std::string_view r : replies) {
        // There is no step in the loop head: i moves on by what the reader took, which may be less
        // than piece.
        for (std::size_t i = 0; i < r.size();) {
            std::size_t n = ReceiveInto(reader, r.substr(i, std::min(piece, r.size() - i)));
            if (n == 0)
                return frames; // stuck: the comparison shows where
            i += n;
            // Given a data string, Extract puts the counted bytes there and leaves only the header
            // in frame, so joining the two gives the frame as it was sent.
            while (reader.Extract(frame, &data)) {
                frames.push_back(frame + data);
                if (recycle)
                    reader.Recycle(std::move(data));
                // A moved-from string has an unspecified value. Emptying it keeps old bytes out of
                // `frame + data` for a following frame that has no counted data.
                data.clear();
            }
        }
    }
    return frames;
}

TEST(FrameReader, RepliesReceivedIntoTheirOwnStringsComeOutWhole) {
    // The lengths are chosen by their headers: 30000 and 29999 both have five digits and so a
    // 14-byte header, while 5000 gives one of 13 bytes. Distinct letters show at once when bytes
    // of one reply turn up in another.
    const std::string a(30000, 'a'), b(30000, 'b'), c(29999, 'c'), d(5000, 'd'), g(50000, 'g'), m(40000, 'm');
    // A large reply makes the next receive expect one like it; each line misses that guess in
    // another way, or meets it.
    const std::vector<std::vector<std::string>> replies = {
        {reply::GoOn(a), reply::Ok()},
        {reply::GoOn(b), reply::Ok()},                        // the same header and length
        {reply::GoOn(c), reply::Ok()},                        // one byte shorter: "<OK>" follows early
        {reply::GoOn(d), reply::Ok()},                        // a shorter header
        {reply::Callback(1, d), reply::GoOn(d), reply::Ok()}, // another tag, the same length
        {"<UNDEFINED>*x\0"s},                                 // no counted frame
        {reply::GoOn(g), reply::Ok()},                        // longer than the buffer
        {reply::GoOn(g), reply::Ok()},
        {reply::GoOn(m), reply::GoOn(d), reply::Ok()}, // shorter, still longer than the buffer
        {reply::GoOn(d), reply::Ok()},
        {reply::Ok()}, // shorter than the expected header
        {reply::GoOn("66000,43200"), reply::Ok()},
    };
    std::vector<std::string> stream, expected;
    // Each stream entry is one whole reply with its frames joined, while expected is the flat list
    // of frames. ReceiveAll needs the first to keep replies apart and is compared with the second.
    for (const auto& frames : replies) {
        stream.emplace_back();
        for (const std::string& f : frames) {
            stream.back() += f;
            expected.push_back(f);
        }
    }
    // The sizes 13, 14 and 15 end a receive just before, at and just after the end of a 14-byte
    // header. With 30013, the header and all but the last byte of 30000 arrive together. The last
    // size exceeds the longest reply, 50019 bytes, so each reply is offered whole.
    for (bool recycle : {false, true})
        for (std::size_t piece : {1, 2, 13, 14, 15, 4096, 30013, 32768, 100000})
            ASSERT_EQ(ReceiveAll(stream, piece, recycle), expected)
                << "receives of " << piece << " bytes" << (recycle ? ", storage recycled" : "");
}

// Equal contents would not show a needless copy, so the addresses are compared too: the string
// handed out must own the very memory that the receive wrote into. At 30000 bytes the data is far
// too long for a string's internal buffer, so moving the string keeps its address.
TEST(FrameReader, LargeDataIsReceivedWhereItIsHandedOut) {
    TFrameReader reader;
    std::string frame, data;
    const std::string first = reply::GoOn(std::string(30000, 'a')) + reply::Ok();
    // Once the header is in, the rest of the data has its own span.
    ASSERT_EQ(ReceiveInto(reader, std::string_view(first).substr(0, 20)), 20u);
    // Of the 20 bytes received, 14 are the header and 6 are data, so the frame is known but not
    // complete.
    EXPECT_FALSE(reader.Extract(frame, &data));
    TFrameReader::TSpans spans = reader.ReceiveSpans();
    ASSERT_EQ(spans.count, 2u);
    ASSERT_EQ(spans.part[0].size(), 30000u - 6);
    // The span starts at the first missing byte. Stepping back over the 6 bytes already in place
    // gives the start of the data string, to be compared with data.data() below.
    const char* where = spans.part[0].data() - 6;
    reader.Received(Fill(spans, std::string_view(first).substr(20)));
    ASSERT_TRUE(reader.Extract(frame, &data));
    EXPECT_EQ(frame, "<GO ON>:30000\0"s);
    EXPECT_EQ(data, std::string(30000, 'a'));
    EXPECT_EQ(data.data(), where);
    ASSERT_TRUE(reader.Extract(frame, &data));
    EXPECT_EQ(frame, reply::Ok());

    // The next reply like it goes whole into one receive, its data into a string of its own.
    const std::string second = reply::GoOn(std::string(30000, 'b')) + reply::Ok();
    spans = reader.ReceiveSpans();
    // The expected header, the data and whatever follows each get a span. Were the guess not made,
    // the data could land in the reader's buffer first and would have to be copied out.
    ASSERT_EQ(spans.count, 3u);
    ASSERT_EQ(spans.part[1].size(), 30000u);
    where = spans.part[1].data();
    reader.Received(Fill(spans, second));
    ASSERT_TRUE(reader.Extract(frame, &data));
    EXPECT_EQ(data, std::string(30000, 'b'));
    EXPECT_EQ(data.data(), where);
    ASSERT_TRUE(reader.Extract(frame, &data));
    EXPECT_EQ(frame, reply::Ok());
    // All bytes were handed out with the two frames; a guess that came true must leave nothing
    // behind.
    EXPECT_FALSE(reader.Pending());
}

// ---- the connection against the fake server ----

class ConnectionTest : public ::testing::Test {
protected:
    // Only the login is scripted here; opening is left to the tests, so that they can first set
    // properties, which are locked once the connection is active.
    void SetUp() override { server.AcceptLogin(); }
    void Open() { Connect(cc, server); }

    // Members are destroyed in reverse order, so cc goes first. Its destructor still says goodbye
    // to the server, which must therefore outlive it, as must the object that collects the
    // dialogs.
    ScriptedDialogs dialogs;
    FakeServer server;
    TMConnect cc;
};

// The login takes three requests: connect, login with the session the server gave, and client
// information. The begin event fires while Active is still false, and the end event carries the
// outcome.
TEST_F(ConnectionTest, LoginSendsSessionAndClientInformation) {
    std::vector<std::string> events;
    cc.OnBeginConnect = [&](TMConnect& c) { events.push_back("begin " + std::to_string(c.Active())); };
    cc.OnEndConnect = [&](TMConnect&, bool ok) { events.push_back("end " + std::to_string(ok)); };
    Open();
    EXPECT_TRUE(cc.Active());
    EXPECT_TRUE(cc.ActiveSession());
    EXPECT_EQ(cc.SessionId(), "17");
    EXPECT_EQ(cc.JobName(), "4242");
    EXPECT_EQ(cc.SessionPort(), server.Port());
    EXPECT_EQ(events, (std::vector<std::string>{"begin 0", "end 1"}));
    // The 11 in "si:11" is the length of the list after the NUL: a length byte, a type byte and
    // the 9 characters of the address. The length byte 0x0b counts itself and the type byte. The
    // literal is split after \x01 because a hex escape would swallow the digits that follow.
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"QX:cr:%SYS\0"s, "lg:17\0"s,
                                                           "si:11\0\x0b\x01"s
                                                           "127.0.0.1"}));
    EXPECT_EQ(cc.Socket().BlockMode(), bmNonBlocking); // idle: pushes are watched for
    EXPECT_FALSE(cc.IsBusy());
}

// The credentials go out as one list behind the namespace. Its length is the sum of its items,
// each with two bytes in front: "me" 4, "secret" 8, "Developer" 11, together 23.
TEST_F(ConnectionTest, CredentialsTravelAsListButAreNotKept) {
    cc.Authorization() = {true, "me", "secret", "Developer"};
    cc.SetNameSpace("USER");
    Open();
    auto reqs = server.Requests();
    ASSERT_FALSE(reqs.empty());
    EXPECT_EQ(reqs[0], "QX:cr:USER:23\0"s
                       "\x04\x01me\x08\x01secret\x0b\x01"
                       "Developer");
    // The last request text ends up in error messages.
    EXPECT_EQ(cc.LastRequest().find("secret"), std::string::npos);
}

// The namespace is a field of the connect request: one that is no namespace name is refused
// before anything is sent, so it can never shift the credentials or end the request early.
TEST_F(ConnectionTest, TheNamespaceIsCheckedBeforeTheConnectRequest) {
    const struct {
        std::string nameSpace;
        bool sent;
    } cases[] = {
        {"USER", true},        {"%SYS", true},
        {"DEV-2_b", true},     {"USER:1", false},
        {"USER:23\0"s, false}, {"US\0ER"s, false},
        {"", false},           {"1USER", false},
        {"US ER", false},      {std::string(256, 'N'), false},
    };
    // All cases share one connection object, so each must leave it closed. The record and the
    // count of connections are taken anew for each case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nameSpace);
        server.ClearRecord();
        const int connections = server.Connections();
        cc.Authorization() = {true, "me", "secret", "Developer"};
        // Setting a bad name is accepted here; the check comes when the connection is opened, so
        // the exception is expected from SetActive.
        cc.SetNameSpace(c.nameSpace);
        if (c.sent) {
            Open();
            // The previous case's quit may be recorded after the clearing.
            const auto requests = server.Requests();
            const auto connect = std::find_if(requests.begin(), requests.end(),
                                              [](const std::string& r) { return r.starts_with("QX:"); });
            ASSERT_NE(connect, requests.end());
            // The 7 is "QX:cr:" plus the colon behind the name. For "USER" the first 11 characters
            // are compared, and the list length and credentials after them are left out.
            EXPECT_EQ(connect->substr(0, 7 + c.nameSpace.size()), "QX:cr:" + c.nameSpace + ":");
            // The next case sets the namespace again, which would raise an error on an active
            // connection.
            cc.SetActive(false);
            continue;
        }
        EXPECT_THROW(cc.SetActive(true), ETarvelUserError);
        EXPECT_FALSE(cc.Active());
        EXPECT_EQ(server.Connections(), connections) << "nothing was sent, not even a connection opened";
    }
    cc.SetNameSpace("USER:1");
    try {
        cc.SetActive(true);
        ADD_FAILURE() << "not refused";
    } catch (const ETarvelUserError& e) {
        EXPECT_STREQ(e.what(), "'USER:1' is not a valid namespace name.");
    }
}

// A connect reply of the form <CONNECT>:port:session sends the client elsewhere. It must open a
// new socket to that port and start there with the login for session 8; the connect request goes
// to the front server only and is not repeated.
TEST_F(ConnectionTest, RedirectReopensOnTheGivenPortWithTheNewSession) {
    FakeServer job;
    job.AcceptLogin("8", "99");
    FakeServer front;
    front.On(request::Connect("%SYS"), reply::Plain("<CONNECT>:" + std::to_string(job.Port()) + ":8"));
    Connect(cc, front);
    EXPECT_TRUE(cc.Active());
    EXPECT_EQ(cc.SessionPort(), job.Port());
    EXPECT_EQ(cc.JobName(), "99");
    EXPECT_EQ(front.Requests(), (std::vector<std::string>{request::Connect("%SYS")}));
    auto reqs = job.Requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0], "lg:8\0"s);
    EXPECT_EQ(job.ReceivedRequests()[1].command, "si");
}

// One refused connect: what the server replies, and the code, the message and the kept CacheError
// that must come of it.
struct Refusal {
    std::string reply;
    TConnectError code;
    std::string message;
    std::string cacheError;
};

// GoogleTest finds this by argument-dependent lookup and names the failing case by its reply;
// without it the parameter would be printed as raw bytes.
void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.reply;
}

class ConnectRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(ConnectRefused, RaisesWithTheTextAndKeepsTheRefusal) {
    const Refusal& p = GetParam();
    ScriptedDialogs dialogs;
    FakeServer server;
    server.On(request::Connect("%SYS"), reply::Plain(p.reply));
    TMConnect cc;
    // Starts as true, so that the final check for false also proves that the end event fired.
    bool ended = true;
    cc.OnEndConnect = [&](TMConnect&, bool ok) { ended = ok; };
    try {
        Connect(cc, server);
        FAIL() << "no error";
    } catch (const EMConnectError& e) {
        EXPECT_EQ(e.what(), p.message);
        EXPECT_EQ(e.ErrorCode, static_cast<int>(p.code));
    }
    EXPECT_EQ(cc.CacheError(), p.cacheError);
    EXPECT_FALSE(cc.Active());
    EXPECT_FALSE(cc.Socket().Active());
    EXPECT_FALSE(ended);
}

// The tag is looked for anywhere in the reply, so "junk<NO JOB> later" counts as <NO JOB>, and
// only the tag is kept in CacheError. <CONNECT> without a port and session is an unknown error,
// and an unknown tag leaves a fixed text instead of its own.
INSTANTIATE_TEST_SUITE_P(
    Replies, ConnectRefused,
    ::testing::Values(
        Refusal{"<NO JOB>", TConnectError::ceNoJob, "Can't create new job.", "<NO JOB>"},
        Refusal{"<INVALID TYPE>", TConnectError::ceInvalidType, "Invalid command type.", "<INVALID TYPE>"},
        Refusal{"<NO LICENSE>", TConnectError::ceNoServerLicense, "No InterSystems license.", "<NO LICENSE>"},
        Refusal{"<NO SESSION>", TConnectError::ceNoSession, "Can't create session.", "<NO SESSION>"},
        Refusal{"<CONNECT>", TConnectError::ceUnknown, "Unknown error.", "<CONNECT>"},
        Refusal{"junk<NO JOB> later", TConnectError::ceNoJob, "Can't create new job.", "<NO JOB>"},
        Refusal{"<WHAT>", TConnectError::ceBadFormat, "Not compatible server data format.",
                "Unknown format of received data."}));

// A reply with a colon but no known tag takes another path than the lone "<WHAT>" above, which
// raises a bad format error: here the socket is closed and the caller sees just an inactive
// connection.
TEST(ConnectReply, TwoPiecesWithoutOkCloseQuietly) {
    ScriptedDialogs dialogs;
    FakeServer server;
    server.On(request::Connect("%SYS"), reply::Plain("<BAD>:1"));
    TMConnect cc;
    EXPECT_NO_THROW(Connect(cc, server));
    EXPECT_FALSE(cc.Active());
    EXPECT_FALSE(cc.Socket().Active());
}

// With htEvent the refusal goes to OnConnectError and SetActive returns normally, so callers in
// this mode must look at Active to learn the outcome.
TEST(ConnectReply, EventModeReportsThroughTheEvent) {
    ScriptedDialogs dialogs;
    FakeServer server;
    server.On(request::Connect("%SYS"), reply::Plain("<NO JOB>"));
    TMConnect cc;
    cc.SetErrorHandler(TErrorHandler::htEvent);
    std::vector<TConnectError> reported;
    cc.OnConnectError = [&](TMConnect&, TConnectError e) { reported.push_back(e); };
    EXPECT_NO_THROW(Connect(cc, server));
    EXPECT_EQ(reported, std::vector<TConnectError>{TConnectError::ceNoJob});
    EXPECT_FALSE(cc.Active());
}

// The login step has its own reading of replies: <NO JOB>, which has its own code when connecting,
// is merely a bad format here. ActiveSession must be false too, although the connect request
// before it had already given a session.
TEST(LoginReply, RefusalsReportTheirCode) {
    for (auto [answer, code] : {std::pair{"<INVALID TYPE>", TConnectError::ceInvalidType},
                                std::pair{"<NO JOB>", TConnectError::ceBadFormat},
                                std::pair{"garbage", TConnectError::ceBadFormat}}) {
        ScriptedDialogs dialogs;
        FakeServer server;
        server.On(request::Connect("%SYS"), reply::Plain("<OK>:17"));
        server.On(request::Login("17"), reply::Plain(answer));
        TMConnect cc;
        EXPECT_EQ(ErrorCodeOf([&] { Connect(cc, server); }), static_cast<int>(code)) << answer;
        EXPECT_FALSE(cc.Active()) << answer;
        EXPECT_FALSE(cc.ActiveSession()) << answer;
    }
}

TEST(ConnectSocket, RefusedConnectionIsASocketError) {
    int port;
    {
        // The server picks a free port and gives it up at the end of the block, so the connect
        // below meets a port that was valid a moment ago but now refuses.
        FakeServer gone; // a port nobody listens on any more
        port = gone.Port();
    }
    TMConnect cc;
    cc.SetHost("127.0.0.1");
    cc.SetServerPort(port);
    try {
        cc.SetActive(true);
        FAIL() << "no error";
    } catch (const ETarvelUserError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Windows socket error. Code 10061: Connection refused. Can't establish "
                  "connection with database.\rCheck if Cache' or %ZQENTA server is running.");
    }
    EXPECT_FALSE(cc.Active());
    EXPECT_FALSE(cc.Socket().Active());
    EXPECT_FALSE(cc.Socket().Connected());
}

// The .invalid domain is reserved never to resolve, so the lookup fails on any network. The text
// lacks the hint about a running server that a refused connection adds.
TEST(ConnectSocket, UnknownHostIsASocketError) {
    TMConnect cc;
    cc.SetHost("no-such-host.invalid");
    cc.SetServerPort(1972);
    try {
        cc.SetActive(true);
        FAIL() << "no error";
    } catch (const ETarvelUserError& e) {
        EXPECT_EQ(std::string(e.what()), "Windows socket error. Code 11001: Host not found.");
    }
    EXPECT_FALSE(cc.Active());
}

// 5 minutes become 5 * 60000 = 300000 ms. Values above 100 minutes are cut to 6000000 ms, and zero
// or negative ones become 10 seconds, so there is no way to ask for an endless wait here.
TEST(Properties, TimeOutIsWrittenInMinutesAndReadInMilliseconds) {
    for (auto [written, expected] :
         {std::pair{5, 300000}, {500, 6000000}, {0, 10000}, {-3, 10000}, {100, 6000000}}) {
        TMConnect cc;
        cc.SetTimeOut(written);
        EXPECT_EQ(cc.TimeOut(), expected) << written;
    }
}

// These properties describe the link that is open, so a write must fail and leave the old value in
// place. Once the connection is closed, the same write goes through.
TEST_F(ConnectionTest, ConnectionPropertiesAreLockedWhileActive) {
    cc.SetServerAddress("old");
    Open();
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"Host", [&] { cc.SetHost("other"); }},
        {"ServerAddress", [&] { cc.SetServerAddress("other"); }},
        {"ServerPort", [&] { cc.SetServerPort(1); }},
        {"NameSpace", [&] { cc.SetNameSpace("USER"); }},
    };
    for (const auto& [name, write] : writes)
        EXPECT_EQ(ErrorCodeOf(write), static_cast<int>(TConnectError::ceCannotChangeProperty)) << name;
    EXPECT_EQ(cc.Host(), "127.0.0.1");
    EXPECT_EQ(cc.ServerAddress(), "old");
    EXPECT_EQ(cc.ServerPort(), server.Port());
    EXPECT_EQ(cc.NameSpace(), "%SYS");
    cc.SetActive(false);
    cc.SetHost("other");
    EXPECT_EQ(cc.Host(), "other");
}

TEST_F(ConnectionTest, RequestsSendTheirTextAndReturnTheLastGroup) {
    Open();
    server.On(request::Get("1+1"), reply::Value("2"));
    server.On(request::Set("^G(1)", "v\"al"), reply::Ok());
    server.On(request::Exec("k ^X"), reply::Ok());
    server.On(request::Kill("A"), reply::Value(""));
    server.On(request::Fetch("$o(^G(\"\"))"), reply::Value("last"));
    // Drops the login requests, so that index 0 below is the first request made here.
    server.ClearRecord();

    EXPECT_EQ(cc.GetValue("1+1"), "2");
    EXPECT_EQ(cc.SetValue("^G(1)", "v\"al"), "");
    EXPECT_EQ(cc.Execute("k ^X"), "");
    EXPECT_EQ(cc.Kill("A"), "");
    EXPECT_EQ(cc.FetchGroups("$o(^G(\"\"))"), "last");
    // The bytes on the wire, written out once by hand.
    EXPECT_EQ(server.Requests()[0], "r:5\0\x05\x01"
                                    "1+1"s);
    // 13 is the length of both items: "^G(1)" with its two leading bytes is 7, "v\"al" is 6. The
    // quote travels as it is, since the length marks the end of the item and no escaping is
    // needed.
    EXPECT_EQ(server.Requests()[1], "w:13\0\x07\x01^G(1)\x06\x01v\"al"s);
    EXPECT_EQ(server.Requests()[3], "k:3\0\x03\x01"
                                    "A"s);
    EXPECT_EQ(server.Requests()[4].substr(0, 3), "fl:");
    // The server answers a request only when its text equals the scripted one, so an empty list
    // also confirms the requests not spelled out above.
    EXPECT_TRUE(server.Unmatched().empty());
}

TEST_F(ConnectionTest, LargeRequestIsSentWhole) {
    Open();
    std::string value(32000, 'v');
    // A different last byte makes a tail that was lost or replaced visible in the comparison with
    // the scripted request.
    value.back() = 'z';
    server.On(request::Set("^Big", value), reply::Ok());
    EXPECT_EQ(cc.SetValue("^Big", value), "");
    EXPECT_TRUE(server.Unmatched().empty());
}

// The limit applies to the encoded list, and 40000 bytes exceed it. The error must come before any
// byte is sent and must clear the busy state again, or the following request could not be made.
TEST_F(ConnectionTest, OversizedListIsRefusedBeforeSending) {
    Open();
    server.ClearRecord();
    try {
        cc.SetValue("^Big", std::string(40000, 'v'));
        FAIL() << "no error";
    } catch (const ETarvelUserError& e) {
        EXPECT_EQ(std::string(e.what()), "MAX LIST LENGTH (32768) EXCEEDED");
    }
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(cc.IsBusy());
    server.On(request::Get("1"), reply::Value("1"));
    EXPECT_EQ(cc.GetValue("1"), "1");
}

TEST_F(ConnectionTest, NotActiveRequestsFail) {
    EXPECT_EQ(ErrorCodeOf([&] { cc.GetValue("1"); }), static_cast<int>(TConnectError::ceNotConnected));
    EXPECT_TRUE(server.Requests().empty());
}

// Groups before the last go to OnGroupRead while the request is still running; the last one is the
// return value and is not reported to the handler.
TEST_F(ConnectionTest, ThreeGroupsFireTheHandlerTwiceAndReturnTheLast) {
    Open();
    server.On(request::Fetch("q"), reply::GoOn("g1") + reply::GoOn("g2") + reply::GoOn("g3") + reply::Ok());
    std::vector<std::string> groups;
    cc.OnGroupRead = [&](TMConnect& c, const std::string& v, bool&) {
        groups.push_back(v);
        EXPECT_TRUE(c.IsBusy());
    };
    EXPECT_EQ(cc.FetchGroups("q"), "g3");
    EXPECT_EQ(groups, (std::vector<std::string>{"g1", "g2"}));
}

// Clearing the flag stops the handler calls, not the reading. The third group and <OK> come 30 ms
// later and have to be read away, or the next request would take them for its own answer. The
// return value is the group after the one at which the handler stopped.
TEST_F(ConnectionTest, StoppedGroupFetchIsReadToItsEnd) {
    Open();
    server.On(request::Fetch("q"),
              Reply(reply::GoOn("g1") + reply::GoOn("g2")).Pause(30).Send(reply::GoOn("g3") + reply::Ok()));
    server.On(request::Get("next"), reply::Value("fresh"));
    int calls = 0;
    cc.OnGroupRead = [&](TMConnect&, const std::string&, bool& cont) {
        ++calls;
        cont = false;
    };
    EXPECT_EQ(cc.FetchGroups("q"), "g2");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cc.GetValue("next"), "fresh");
}

TEST_F(ConnectionTest, ReplyOfOnlyOkIsEmpty) {
    Open();
    server.On(request::Get("x"), reply::Ok());
    EXPECT_EQ(cc.GetValue("x"), "");
}

TEST_F(ConnectionTest, GroupLongerThanTheBufferArrivesWhole) {
    Open();
    std::string big(40000, 'b');
    big[39999] = 'e';
    server.On(request::Get("big"), reply::Value(big));
    EXPECT_EQ(cc.GetValue("big"), big);
}

// Bytes of every value, NUL included, so a byte out of place shows.
std::string Pattern(std::size_t n, unsigned seed) {
    // The step of 7 has no factor in common with 256, so any 256 bytes in a row hold every value
    // once. The seed shifts the whole pattern: seed 1 starts 1, 8, 15 and seed 2 starts 2, 9, 16,
    // so bytes left from an earlier reply show as well.
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 7 + seed) % 256);
    return s;
}

TEST_F(ConnectionTest, LargeRepliesArriveWholeInAnyPieces) {
    Open();
    // The order counts, not just the sizes: a large reply sets up the reader's expectation, and
    // the next one is much smaller, larger, the same or one byte shorter.
    struct Case {
        std::size_t size, piece;
    };
    // Pieces the size of the whole reply arrive in one send; a receive may still cut them.
    const Case cases[] = {{100000, 1000}, {100000, 100019}, {30000, 7},    {30000, 30019},
                          {11, 3},        {30000, 30019},   {29999, 30019}};
    unsigned seed = 0;
    for (const Case& c : cases) {
        const std::string value = Pattern(c.size, ++seed);
        // The seed also numbers the requests, so each reply is scripted for a text of its own.
        const std::string name = "v" + std::to_string(seed);
        server.On(request::Get(name), Reply::Split(reply::Value(value), c.piece, 0));
        EXPECT_EQ(cc.GetValue(name), value) << c.size << " bytes in pieces of " << c.piece;
    }
    EXPECT_TRUE(cc.Active());
    EXPECT_TRUE(server.Unmatched().empty());
}

TEST_F(ConnectionTest, ValuesReadIntoOneStringReuseItsStorage) {
    Open();
    // Sizes up and down around the kept storage's, in one piece and in many.
    const std::size_t sizes[] = {30000, 30000, 40000, 30000, 5000, 11, 100000, 30000, 0, 30000};
    std::string value;
    unsigned seed = 0;
    for (std::size_t size : sizes) {
        const std::string expected = Pattern(size, ++seed);
        const std::string name = "v" + std::to_string(seed);
        // Odd requests use pieces of 30019 bytes, which is a whole 30000-byte reply: 14 for the
        // header, 30000 of data, 5 for <OK>. Even ones arrive in pieces of 997.
        server.On(request::Get(name), Reply::Split(reply::Value(expected), seed % 2 ? 30019 : 997, 0));
        cc.GetValueInto(name, value);
        ASSERT_EQ(value, expected) << size << " bytes, request " << seed;
    }
    // A reply like the last one lands in its storage.
    const char* storage = value.data();
    server.On(request::Get("same"), reply::Value(Pattern(30000, 99)));
    cc.GetValueInto("same", value);
    EXPECT_EQ(value, Pattern(30000, 99));
    // The last size in the list was 30000, so the string already has storage of the right size.
    // The same address afterwards shows that it was lent to the reader and came back filled.
    EXPECT_EQ(value.data(), storage);

    // A failure leaves the value empty, and the next request is answered as ever.
    server.On(request::Get("bad"), Reply(reply::Plain("<UNDEFINED>*bad")));
    EXPECT_THROW(cc.GetValueInto("bad", value), EMConnectError);
    EXPECT_EQ(value, "");
    server.On(request::Get("next"), reply::Value("again"));
    cc.GetValueInto("next", value);
    EXPECT_EQ(value, "again");
    // The old value may be the expression itself.
    server.On(request::Get("again"), reply::Value(Pattern(30000, 3)));
    // The value is "again" at this point and serves as both input and output. The request text has
    // to be built before the string is emptied or lent out, or the server would be asked for
    // something else.
    cc.GetValueInto(value, value);
    EXPECT_EQ(value, Pattern(30000, 3));
    EXPECT_TRUE(server.Unmatched().empty());
}

struct CallbackCase {
    int id;
    bool handler;
    std::string expectedAnswer; // empty: no answer is sent
};

void PrintTo(const CallbackCase& c, std::ostream* os) {
    *os << "id " << c.id << (c.handler ? " handled" : " unhandled");
}

// Takes the opened-connection fixture and adds the parameter, which TestWithParam could not do
// without a second Test base.
class Callbacks : public ConnectionTest, public ::testing::WithParamInterface<CallbackCase> {};

TEST_P(Callbacks, AnsweredForIdsFromOne) {
    const CallbackCase& p = GetParam();
    Open();
    Reply r(reply::Callback(p.id, "run me"));
    // The fake server holds back the rest of its reply until an answer arrives. Where none is due,
    // it must not wait, or both sides would wait for each other.
    if (!p.expectedAnswer.empty())
        r.AwaitAnswer();
    r.Send(reply::Value("done"));
    server.On(request::Exec("go"), r);
    std::vector<std::string> commands;
    if (p.handler)
        cc.OnCallback = [&](TMConnect& c, const std::string& command, std::string& result) {
            commands.push_back(command);
            // During a request the socket is in blocking mode; the login test shows it
            // non-blocking when idle.
            EXPECT_EQ(c.Socket().BlockMode(), bmBlocking);
            result = "answer";
        };
    server.ClearRecord();
    EXPECT_EQ(cc.Execute("go"), "done");
    auto reqs = server.Requests();
    if (p.expectedAnswer.empty()) {
        EXPECT_EQ(reqs.size(), 1u);
    } else {
        ASSERT_EQ(reqs.size(), 2u);
        EXPECT_EQ(reqs[1], p.expectedAnswer);
    }
    // The handler runs even for id 0, where no answer goes back: the id decides about the answer,
    // not about the call.
    EXPECT_EQ(commands.size(), p.handler ? 1u : 0u);
}

// In "5:6" the first number is the callback's id and the second the length of "answer". Without a
// handler the answer is still sent, with length 0, because the server is waiting for it.
INSTANTIATE_TEST_SUITE_P(Ids, Callbacks,
                         ::testing::Values(CallbackCase{0, true, ""},
                                           CallbackCase{5, false, "<CALLBACK>5:0\0"s},
                                           CallbackCase{5, true, "<CALLBACK>5:6\0answer"s},
                                           CallbackCase{-2, false, ""}));

// While a callback runs, the server is waiting for the client, so a nested request is allowed. Its
// reply must be read to the end before the callback's answer goes out, which the order of the
// three recorded requests shows.
TEST_F(ConnectionTest, CallbackHandlerMayAskTheServerItself) {
    Open();
    server.On(request::Exec("go"),
              Reply(reply::Callback(2, "cmd")).AwaitAnswer().Send(reply::Value("outer")));
    server.On(request::Get("inner"), reply::Value("42"));
    cc.OnCallback = [&](TMConnect& c, const std::string&, std::string& result) {
        result = c.GetValue("inner");
    };
    server.ClearRecord();
    EXPECT_EQ(cc.Execute("go"), "outer");
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{request::Exec("go"), request::Get("inner"),
                                                           request::CallbackAnswer(2, "42")}));
    EXPECT_FALSE(cc.IsBusy());
    // The nested request must not switch the socket back to idle mode early, and the outer one
    // must do so at its end.
    EXPECT_EQ(cc.Socket().BlockMode(), bmNonBlocking);
}

// An exception in the handler may not leave the server waiting. An empty answer is sent in place
// of "partial", the rest of the reply is read, and only then does the exception reach the caller,
// so the next request finds the stream at the start of its own reply.
TEST_F(ConnectionTest, FailingHandlerStillLeavesACleanConnection) {
    Open();
    server.On(request::Exec("go"),
              Reply(reply::Callback(3, "c")).AwaitAnswer().Send(reply::GoOn("r") + reply::Ok()));
    server.On(request::Get("next"), reply::Value("fresh"));
    cc.OnCallback = [&](TMConnect&, const std::string&, std::string& result) {
        result = "partial";
        throw ETarvelUserError("handler broke");
    };
    EXPECT_THROW(cc.Execute("go"), ETarvelUserError);
    EXPECT_EQ(server.Requests().back(), request::CallbackAnswer(3, ""));
    cc.OnCallback = nullptr;
    EXPECT_EQ(cc.GetValue("next"), "fresh");
}

// An event has no result to give, but one with a positive id is still acknowledged with an empty
// answer. The server here holds back "v" until it arrives.
TEST_F(ConnectionTest, ServerEventDuringARequest) {
    Open();
    server.On(request::Get("e"),
              Reply(reply::Event(3, "DEBUGEVENT", "a^b")).AwaitAnswer().Send(reply::Value("v")));
    std::vector<std::string> seen;
    cc.OnServerEvent = [&](TMConnect&, const std::string& name, const std::string& params) {
        seen.push_back(name + "|" + params);
    };
    server.ClearRecord();
    EXPECT_EQ(cc.GetValue("e"), "v");
    EXPECT_EQ(seen, std::vector<std::string>{"DEBUGEVENT|a^b"});
    EXPECT_EQ(server.Requests().back(), request::CallbackAnswer(3, ""));
}

// The pauses make the two lines arrive in separate reads, each passed on as it comes. The NUL
// ahead of the result ends the terminal output, and the result is read as a normal group.
TEST_F(ConnectionTest, TerminalOutputOverSeveralReads) {
    Open();
    server.On(request::Terminal("d ^R"), Reply("line one\r\n")
                                             .Pause(100)
                                             .Send("line two")
                                             .Pause(100)
                                             .Send("\0"s + reply::GoOn("res") + reply::Ok()));
    std::vector<std::string> pieces;
    cc.OnTerminalOutput = [&](TMConnect&, const std::string& v) { pieces.push_back(v); };
    EXPECT_EQ(cc.ExecuteTerminal("d ^R"), "res");
    std::string all;
    for (const auto& p : pieces)
        all += p;
    EXPECT_EQ(all, "line one\r\nline two");
    EXPECT_GE(pieces.size(), 2u); // one per read
    // Back to ordinary frames afterwards.
    server.On(request::Get("1"), reply::Value("1"));
    EXPECT_EQ(cc.GetValue("1"), "1");
}

TEST_F(ConnectionTest, ErrorFrameDescribesTheRequest) {
    Open();
    // The callback has id 0, so the server does not wait for an answer before it sends the error.
    server.On(request::Get("x"), Reply(reply::Callback(0, "cb\tcmd")).Send(reply::Plain("<UNDEFINED>*x")));
    try {
        cc.GetValue("x");
        FAIL() << "no error";
    } catch (const EMConnectError& e) {
        // Control characters are spelled out so that the message stays readable: the tab in
        // "cb\tcmd" becomes _$C(9)_, and the request's NUL, length byte 3 and type byte 1 become
        // three such groups in a row.
        EXPECT_EQ(std::string(e.what()), "Internal Cache' error: '<UNDEFINED>*x' while executing "
                                         "Last SuccessFull CallBack: cb_$C(9)_cmd"
                                         " Last Executed Command: r:3_$C(0)__$C(3)__$C(1)_x");
        EXPECT_EQ(e.ErrorCode, 0);
    }
    // A server error is a whole reply: the connection goes on.
    EXPECT_TRUE(cc.Active());
    server.On(request::Get("y"), Reply(reply::Plain("<SYNTAX>")));
    try {
        cc.GetValue("y");
        FAIL() << "no error";
    } catch (const EMConnectError& e) {
        // This request had no callback, so the one from the request before must not appear in its
        // message.
        EXPECT_EQ(std::string(e.what()), "Internal Cache' error: '<SYNTAX>' while executing "
                                         " Last Executed Command: r:3_$C(0)__$C(3)__$C(1)_y");
    }
}

// A <ZBRKF> reply is an error by default. With the flag off it is returned as the value, with its
// closing NUL still on it.
TEST_F(ConnectionTest, BreakFlowErrorEndsQuietlyWhenAsked) {
    Open();
    server.On(request::Exec("q"), reply::Plain("<ZBRKF>stop"));
    EXPECT_THROW(cc.Execute("q"), EMConnectError);
    cc.SetRaiseBreakFlowError(false);
    EXPECT_EQ(cc.Execute("q"), "<ZBRKF>stop\0"s);
    EXPECT_TRUE(dialogs.shown.empty());
}

// The message of the error a call raises, empty when it raises none.
std::string ConnectErrorText(const std::function<void()>& f) {
    try {
        f();
    } catch (const EMConnectError& e) {
        return e.what();
    }
    return {};
}

// A time-out is one error, raised where the request is, and no box shown in the request's middle
// (whose event loop would run handlers on the dead link).
TEST_F(ConnectionTest, LateReplyIsNeverTakenForTheNextAnswer) {
    Open();
    // SetTimeOut counts in minutes and goes no lower than 10 seconds, so short waits need the
    // setter in milliseconds.
    cc.SetTimeOutMilliseconds(300);
    server.On(request::Get("slow"), Reply().Pause(600).Send(reply::Value("stale")));
    server.On(request::Get("next"), reply::Value("fresh"));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ErrorCodeOf([&] { cc.GetValue("slow"); }),
              static_cast<int>(TConnectError::ceSocketNotConnected));
    auto waited = std::chrono::steady_clock::now() - start;
    // Slightly under 300 ms, to allow for the coarseness of timers.
    EXPECT_GE(waited, std::chrono::milliseconds(290));
    EXPECT_TRUE(dialogs.shown.empty());
    // The stale reply is still on its way at this point. Giving up the connection is what keeps it
    // from being read as the answer to the next request, which therefore fails as not connected.
    EXPECT_FALSE(cc.Active());
    EXPECT_TRUE(cc.LinkLost());
    EXPECT_EQ(ErrorCodeOf([&] { cc.GetValue("next"); }), static_cast<int>(TConnectError::ceNotConnected));
}

TEST_F(ConnectionTest, PiecesWithPausesWithinTheTimeOut) {
    Open();
    cc.SetTimeOutMilliseconds(400);
    // Each pause is shorter than the time-out; together they are longer.
    server.On(request::Get("p"), Reply::Split(reply::GoOn("0123456789") + reply::Ok(), 4, 150));
    EXPECT_EQ(cc.GetValue("p"), "0123456789");
    EXPECT_TRUE(dialogs.shown.empty());
}

// ---- what runs while a reply is awaited ----

class ReplyWaitTest : public ConnectionTest {
protected:
    // The handler is not tied to a connection object, and the tests' handlers refer to their local
    // variables. One left in place would be called by a later test after those are gone.
    void TearDown() override { SetReplyWaitHandler({}); }
};

TEST_F(ReplyWaitTest, TheHandlerRunsWhileTheReplyIsAwaitedAndTheTimeOutStillCounts) {
    Open();
    int runs = 0;
    bool waiting = false;
    SetReplyWaitHandler([&] {
        ++runs;
        waiting = cc.Waiting();
    });
    server.On(request::Get("slow"), Reply().Pause(200).Send(reply::Value("late")));
    EXPECT_EQ(cc.GetValue("slow"), "late");
    // How often the handler runs depends on timing, so just one run is demanded.
    EXPECT_GE(runs, 1);
    EXPECT_TRUE(waiting);
    EXPECT_FALSE(cc.Waiting());

    // The silences between the handler's runs add up to the time-out.
    cc.SetTimeOutMilliseconds(300);
    server.On(request::Get("stalled"), Reply().Pause(900).Send(reply::Value("stale")));
    runs = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ConnectErrorText([&] { cc.GetValue("stalled"); }), "Server does not response.");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(290));
    EXPECT_GE(runs, 1);
    EXPECT_TRUE(cc.LinkLost());
    EXPECT_TRUE(dialogs.shown.empty());
}

// Whatever the handler reaches (a timer, a focus check) cannot slip a request in: its reply would
// be taken for the waiting one's.
TEST_F(ReplyWaitTest, ARequestFromInsideTheWaitIsRefusedUnsent) {
    Open();
    server.On(request::Get("first"), Reply().Pause(200).Send(reply::Value("one")));
    server.On(request::Get("second"), reply::Value("two"));
    std::vector<std::string> refused;
    auto refusal = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const EReplyAwaited& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    SetReplyWaitHandler([&] {
        // The handler runs repeatedly during the wait; one round of attempts is enough, and more
        // would make the comparison below depend on timing.
        if (!refused.empty())
            return;
        refused.push_back(refusal([&] { cc.GetValue("second"); }));
        // Closing is refused like a request, since the call that is waiting still uses the
        // connection.
        refused.push_back(refusal([&] { cc.SetActive(false); }));
    });
    EXPECT_EQ(cc.GetValue("first"), "one");
    const std::string text = "The server has not answered the request before; try again when it has.";
    EXPECT_EQ(refused, (std::vector<std::string>{text, text}));
    // This copy is taken before "second" is asked for in earnest below, so a count of 0 means that
    // the refused attempt sent nothing.
    const auto sent = server.Requests();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), request::Get("second")), 0);
    EXPECT_TRUE(cc.Active());
    EXPECT_EQ(cc.GetValue("second"), "two");
}

// One group without <OK> is not a whole reply, so the partial data must not be returned as the
// value. An orderly close is reported with the same text as a time-out.
TEST_F(ConnectionTest, ServerClosingMidReplyDropsTheConnection) {
    Open();
    server.On(request::Get("c"), Reply(reply::GoOn("part")).Close());
    EXPECT_EQ(ConnectErrorText([&] { cc.GetValue("c"); }), "Server does not response.");
    EXPECT_FALSE(cc.Active());
    EXPECT_FALSE(cc.Socket().Active());
    EXPECT_TRUE(cc.LinkLost());
    EXPECT_TRUE(dialogs.shown.empty());
}

// Whether the session was lost: by a failure, not by the user's close; until a login succeeds.
TEST_F(ConnectionTest, ALinkIsLostByAFailureUntilALoginSucceeds) {
    EXPECT_FALSE(cc.LinkLost()) << "never opened";
    Open();
    EXPECT_FALSE(cc.LinkLost());
    cc.SetActive(false);
    EXPECT_FALSE(cc.LinkLost()) << "closed by the user";

    Open();
    server.Disconnect();
    // The idle read notification sees the close; the session is still marked active.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !cc.Socket().Active(); }));
    EXPECT_TRUE(cc.Active());
    EXPECT_TRUE(cc.LinkLost());
    // Closing it is no reopening, nor is a connect that fails.
    cc.SetActive(false);
    EXPECT_TRUE(cc.LinkLost());
    FakeServer refusing;
    refusing.On(request::Connect("%SYS"), reply::Plain("<NO JOB>"));
    // The port may be changed because the connection was closed above, even though the link counts
    // as lost.
    cc.SetServerPort(refusing.Port());
    EXPECT_EQ(ErrorCodeOf([&] { cc.SetActive(true); }), static_cast<int>(TConnectError::ceNoJob));
    EXPECT_TRUE(cc.LinkLost());
    cc.SetServerPort(server.Port());
    cc.SetActive(true);
    EXPECT_TRUE(cc.Active());
    EXPECT_FALSE(cc.LinkLost());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ConnectionTest, ClosedSocketIsNotReopenedSilently) {
    Open();
    server.Disconnect();
    // The idle read notification sees the close.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !cc.Socket().Active(); }));
    EXPECT_EQ(ErrorCodeOf([&] { cc.GetValue("1"); }), static_cast<int>(TConnectError::ceSocketNotConnected));
    EXPECT_FALSE(cc.Active());
    // Still a single connection: the failed request did not open a second one behind the caller's
    // back. A new socket would have had no login.
    EXPECT_EQ(server.Connections(), 1);
}

// A reset surfaces as a socket error with its Winsock code, unlike the orderly close, which ends
// in "Server does not response." Either way the connection is dropped.
TEST_F(ConnectionTest, ResetDuringARequestIsASocketError) {
    Open();
    server.On(request::Get("r"), Reply(reply::GoOn("part")).Pause(50).Reset());
    try {
        cc.GetValue("r");
        FAIL() << "no error";
    } catch (const ETarvelUserError& e) {
        EXPECT_EQ(std::string(e.what()), "Windows socket error. Code 10054: Connection reset by peer.");
    }
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(cc.Active());
    EXPECT_FALSE(cc.Socket().Active());
}

TEST_F(ConnectionTest, ResetWhileIdleIsShownAndDropsTheConnection) {
    Open();
    server.Push(Reply().Reset());
    ASSERT_TRUE(ProcessEventsUntil([&] { return !cc.Socket().Active(); }));
    EXPECT_FALSE(cc.Active());
    // Between requests there is no caller who could catch an exception, so here the error does go
    // to a dialog. The size is asserted first because the next line reads the element.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Windows socket error. Code 10054: Connection reset by peer.");
}

TEST(ConnectionLifetime, DestroyingAnActiveConnectionSaysGoodbye) {
    FakeServer server;
    server.AcceptLogin();
    {
        TMConnect cc;
        Connect(cc, server);
    }
    // The destructor returns without waiting for the server to record the quit. It is the fourth
    // request, after the three of the login.
    ASSERT_TRUE(server.WaitForRequests(4));
    EXPECT_EQ(server.Requests().back(), "qt");
}

TEST_F(ConnectionTest, DeactivatingSendsQuit) {
    Open();
    cc.SetActive(false);
    EXPECT_FALSE(cc.Active());
    ASSERT_TRUE(server.WaitForRequests(4));
    EXPECT_EQ(server.Requests().back(), "qt");
}

// A session asks once: its server does not change under it. Each answer below is a session of
// its own, so a version kept from the session before would show.
TEST_F(ConnectionTest, ServerVersionIsTheMajorOfTheFourthWordAskedOncePerSession) {
    // The text is split at spaces, and the number before the first dot of the fourth word counts:
    // "5.0.12" gives 5, "2008.2" gives 2008. A missing or non-numeric fourth word gives 4.
    const std::string ask = request::Get("$$GetVersion^%apiOBJ()");
    for (auto [answer, version] : {std::pair{"Cache Objects Version 5.0.12 (Build 600)", 5},
                                   {"a b c 2008.2", 2008},
                                   {"a b c", 4},
                                   {"a b c x.1", 4},
                                   {"", 4}}) {
        cc.SetActive(false);
        Open();
        // The reply is scripted for one use, and the record below must hold a single request, so a
        // second question to the server would show.
        server.On(ask, reply::Value(answer), 1);
        server.ClearRecord();
        EXPECT_EQ(cc.GetServerVersion(), version) << answer;
        EXPECT_EQ(cc.GetServerVersion(), version) << answer;
        EXPECT_EQ(cc.ServerVersionText(), answer);
        EXPECT_EQ(server.Requests(), std::vector<std::string>{ask}) << answer;
    }
}

// ---- pushes between requests ----

TEST_F(ConnectionTest, TwoPushesInOneRead) {
    Open();
    std::vector<std::string> seen;
    cc.OnServerEvent = [&](TMConnect&, const std::string& name, const std::string& params) {
        seen.push_back(name + "|" + params);
    };
    server.ClearRecord();
    // Both events go out in one send, so a single notification may have to serve both frames. The
    // one with id 0 gets no answer, the one with id 7 an empty one.
    server.Push(Reply(reply::Event(0, "E1", "p1") + reply::Event(7, "E2", "p2")));
    ASSERT_TRUE(ProcessEventsUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"E1|p1", "E2|p2"}));
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(server.Requests(), std::vector<std::string>{request::CallbackAnswer(7, "")});
}

TEST_F(ConnectionTest, PushSplitOverTwoReadsIsKeptUntilComplete) {
    Open();
    std::vector<std::string> seen;
    cc.OnServerEvent = [&](TMConnect&, const std::string& name, const std::string& params) {
        seen.push_back(name + "|" + params);
    };
    std::string push = reply::Event(0, "DEBUGEVENT", "line^3");
    // Half the length plus one always gives exactly two pieces. The 80 ms between them let the
    // first be read alone, and its bytes have to be kept for the next notification.
    server.Push(Reply::Split(push, push.size() / 2 + 1, 80));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !seen.empty(); }));
    ASSERT_TRUE(server.WaitPushed());
    // Runs the event loop for a further 50 ms, so that an event delivered twice would still be
    // caught by the comparison.
    ProcessEventsUntil([] { return false; }, 50);
    EXPECT_EQ(seen, std::vector<std::string>{"DEBUGEVENT|line^3"});
}

TEST_F(ConnectionTest, IdleCallbackIsAnswered) {
    Open();
    cc.OnCallback = [&](TMConnect&, const std::string& command, std::string& result) {
        result = "ok:" + command;
    };
    server.ClearRecord();
    server.Push(Reply(reply::Callback(4, "ping")));
    // The wait is on the server's record, not on the handler: the event loop must go on until the
    // answer has actually arrived there.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !server.Requests().empty(); }));
    EXPECT_EQ(server.Requests(), std::vector<std::string>{request::CallbackAnswer(4, "ok:ping")});
    EXPECT_FALSE(cc.IsBusy());
}

TEST_F(ConnectionTest, PushRightBehindAReplyIsHandledAfterIt) {
    Open();
    // Both are sent together, so the event may already lie in the reader's buffer when the request
    // ends. The socket would then have nothing new to announce, and the event must be handled all
    // the same.
    server.On(request::Get("v"), reply::Value("1") + reply::Event(0, "AFTER", ""));
    std::vector<std::string> seen;
    cc.OnServerEvent = [&](TMConnect&, const std::string& name, const std::string&) { seen.push_back(name); };
    EXPECT_EQ(cc.GetValue("v"), "1");
    EXPECT_TRUE(seen.empty()); // not inside the request that did not ask for it
    ASSERT_TRUE(ProcessEventsUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::vector<std::string>{"AFTER"});
}

} // namespace
} // namespace fenrik
