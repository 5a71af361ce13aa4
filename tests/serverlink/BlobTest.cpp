/*
 * Tests the transfer of BLOBs between a Qt stream and the server, including compression, locking,
 * hooks, named BLOBs and stream objects. A scripted server passes each request to BlobServer,
 * which parses the command text and keeps chunks, names and local variables in maps. Tests prepare
 * that state, call the transfer, then compare three things: the stream, the stored chunks and the
 * exact list of requests. The request order carries much of the meaning, since a lock surrounds
 * the work and staged chunks replace a BLOB in one command.
 */
#include "serverlink/Blob.h"

#include "platform/Errors.h"
#include "serverlink/Connection.h"
#include "support/FakeServer.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryFile>

#include <algorithm>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <zlib.h>

namespace fenrik {
namespace {

using namespace fenrik::test;
using namespace std::string_literals;

// ---- a server that keeps BLOBs the way the server's BLOB routines do ----

bool Take(std::string_view& s, std::string_view lit) {
    // The view is shortened only on a full match, so after a false result the caller can try
    // another form on the same text.
    if (s.substr(0, lit.size()) != lit)
        return false;
    s.remove_prefix(lit.size());
    return true;
}

std::optional<int> TakeInt(std::string_view& s) {
    // Accepts plain digits without a sign. With no digit at the front it returns nothing and
    // leaves s as it was.
    std::size_t i = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    if (i == 0)
        return std::nullopt;
    int v = std::stoi(std::string(s.substr(0, i)));
    s.remove_prefix(i);
    return v;
}

// A string literal at the start of s: quotes inside must be doubled.
std::optional<std::string> TakeLiteral(std::string_view& s) {
    if (!Take(s, "\""))
        return std::nullopt;
    std::string v;
    // For the input "a""b",7 the result is a"b and the view is left at ,7. Text without a closing
    // quote gives no value.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '"') {
            v += s[i];
        } else if (i + 1 < s.size() && s[i + 1] == '"') {
            v += '"';
            ++i;
        } else {
            s.remove_prefix(i + 1);
            return v;
        }
    }
    return std::nullopt;
}

// Stands in for the server's BLOB storage. Requests arrive in Answer, which sorts them by command
// letter: w sets a variable, k kills one, r evaluates an expression and x runs a command. A
// request it does not recognise gets no reply from here, and a malformed one mostly gets a server
// error text.
class BlobServer {
public:
    explicit BlobServer(FakeServer& server) {
        // The handler holds a pointer to this object, so the object must stay at its address for
        // as long as requests come in.
        server.OnRequest([this](const Received& r) { return Answer(r); });
    }

    struct Blob {
        std::vector<std::string> chunks;
        bool compressed = false;
    };

    // Put, Chunks and Answer hold this for their whole run. The private helpers count on Answer
    // holding it and must not lock again, because a std::mutex cannot be taken twice by one
    // thread.
    std::mutex mutex;
    std::map<int, Blob> blobs;
    // BLOB numbers under each name, in rising order because $$CreateBLOB counts upwards; the $o
    // search depends on that order.
    std::map<std::string, std::vector<int>> names;
    std::set<int> lockedElsewhere;
    // Local variables of the session, keyed by their full text with subscript, such as
    // BlobChunks(1).
    std::map<std::string, std::string> vars;
    std::optional<std::string> compressionAnswer; // the answer of every $$ReadBLOBCompression
    // Compared with the first argument of a request, so it can be a variable name, an expression
    // or a whole command.
    std::string failing;                          // a request answered with a server error
    int nextNumber = 100;
    std::string createAnswer;             // when set, the answer of $$CreateBLOB
    // Used in step with streamCounts: each read takes the front entry of both lists, so they need
    // the same length.
    std::vector<std::string> streamReads; // answers of a stream object's reads, in order
    std::vector<std::string> streamCounts;
    std::string streamSize;

    void Put(int n, std::vector<std::string> chunks, bool compressed = false) {
        std::lock_guard lock(mutex);
        blobs[n] = {std::move(chunks), compressed};
    }
    std::vector<std::string> Chunks(int n) {
        std::lock_guard lock(mutex);
        // Looks before indexing, because operator[] would create an empty BLOB for an unknown
        // number.
        return blobs.count(n) ? blobs[n].chunks : std::vector<std::string>{};
    }

private:
    std::optional<Reply> Answer(const Received& r) {
        std::lock_guard lock(mutex);
        if (r.args.empty())
            return std::nullopt;
        // Comes before any state changes, so a set request that fails stores nothing.
        if (r.args[0] == failing)
            return Reply(reply::Plain("<FRAMESTACK>"));
        std::string_view a = r.args[0];
        if (r.command == "w") {
            vars[r.args[0]] = r.args.at(1);
            return Reply(reply::Ok());
        }
        if (r.command == "k") {
            KillLocal(r.args[0]);
            return Reply(reply::Ok());
        }
        if (r.command == "r")
            return Evaluate(a);
        if (r.command == "x")
            return ExecuteCommand(a);
        return std::nullopt;
    }

    void KillLocal(const std::string& name) {
        // Killing a name takes its subscripted entries too: BlobChunks removes BlobChunks(1) but
        // would leave BlobChunk alone, as the parenthesis is part of the prefix.
        for (auto it = vars.begin(); it != vars.end();)
            it = it->first == name || it->first.starts_with(name + "(") ? vars.erase(it) : std::next(it);
    }

    std::optional<Reply> Evaluate(std::string_view a) {
        // Variables win over expressions; this is how the lock result and TempStream are read
        // back.
        if (vars.count(std::string(a)))
            return Reply(reply::Value(vars[std::string(a)]));
        std::string_view s = a;
        if (Take(s, "^BLOB(")) {
            auto n = TakeInt(s);
            if (!n || !blobs.count(*n))
                return Reply(reply::Plain("<UNDEFINED>"));
            // Without a second subscript the answer is a header whose middle piece is the chunk
            // count: a BLOB of two chunks gives x~2~y. With one, as in ^BLOB(8,1), the answer is
            // the chunk itself.
            if (Take(s, ")") && s.empty())
                return Reply(reply::Value("x~" + std::to_string(blobs[*n].chunks.size()) + "~y"));
            auto i = Take(s, ",") ? TakeInt(s) : std::nullopt;
            // Chunks are numbered from 1, so 0 and anything above the count are undefined, and the
            // vector index is one less.
            if (!i || !Take(s, ")") || !s.empty() || *i < 1 || *i > int(blobs[*n].chunks.size()))
                return Reply(reply::Plain("<UNDEFINED>"));
            return Reply(reply::Value(blobs[*n].chunks[*i - 1]));
        }
        s = a;
        if (Take(s, "$$ReadBLOBCompression(")) {
            auto n = TakeInt(s);
            // A preset answer takes precedence over the BLOB's own flag, so tests can send a reply
            // that is neither 0 nor 1.
            if (compressionAnswer)
                return Reply(reply::Value(*compressionAnswer));
            return Reply(reply::Value(n && blobs.count(*n) && blobs[*n].compressed ? "1" : "0"));
        }
        s = a;
        if (Take(s, "$$CreateBLOB(")) {
            auto kind = TakeLiteral(s);
            if (!kind || s != ")")
                return Reply(reply::Plain("<SYNTAX>"));
            if (!createAnswer.empty())
                return Reply(reply::Value(createAnswer));
            int n = nextNumber++;
            blobs[n] = {};
            names[*kind].push_back(n);
            return Reply(reply::Value(std::to_string(n)));
        }
        s = a;
        // Finds the next BLOB number under a name. An empty second subscript starts before the
        // first number; with 100 and 101 stored, "" gives 100, 100 gives 101 and 101 gives an
        // empty answer.
        if (Take(s, "$o(^BLOB(")) {
            auto name = TakeLiteral(s);
            if (!name || !Take(s, ","))
                return Reply(reply::Plain("<SYNTAX>"));
            int after = 0;
            if (!Take(s, "\"\"")) {
                auto n = TakeInt(s);
                if (!n)
                    return Reply(reply::Plain("<SYNTAX>"));
                after = *n;
            }
            if (s != "))")
                return Reply(reply::Plain("<SYNTAX>"));
            for (int n : names[*name])
                if (n > after)
                    return Reply(reply::Value(std::to_string(n)));
            return Reply(reply::Value(""));
        }
        s = a;
        if (Take(s, "$zobjref(")) {
            if (streamReads.empty())
                return Reply(reply::Value(""));
            std::string piece = streamReads.front();
            streamReads.erase(streamReads.begin());
            // The read returns its piece as the reply and leaves the length in TempStream, the
            // variable passed by reference, which the client fetches with a second request.
            vars["TempStream"] = streamCounts.front();
            streamCounts.erase(streamCounts.begin());
            return Reply(reply::Value(piece));
        }
        return std::nullopt;
    }

    std::optional<Reply> ExecuteCommand(std::string_view a) {
        std::string_view s = a;
        if (Take(s, "l +^BLOB(")) {
            auto n = TakeInt(s);
            const std::string tail = ")"
                                     ":10 e  s ";
            if (!n || !Take(s, tail))
                return Reply(reply::Plain("<SYNTAX>"));
            // Keeps the rest of the command, for example LockResult("4242")=-1, before the checks
            // below consume it.
            std::string_view var = s;
            if (!Take(s, "LockResult(") || !TakeLiteral(s) || !Take(s, ")=-1") || !s.empty())
                return Reply(reply::Plain("<SYNTAX>"));
            // Dropping the last three characters, =-1, leaves the variable name. Only a lock held
            // elsewhere stores -1; otherwise the client's earlier 0 stays, which means success.
            if (lockedElsewhere.count(*n))
                vars[std::string(var.substr(0, var.size() - 3))] = "-1";
            return Reply(reply::Ok());
        }
        if (Take(s, "l -^BLOB("))
            return Reply(reply::Ok());
        if (Take(s, "d ClearBLOB(")) {
            // The staged chunks, appended by the same command.
            auto n = TakeInt(s);
            if (!n || !Take(s, ",0) f BlobChunk=1:1:"))
                return Reply(reply::Plain("<SYNTAX>"));
            auto count = TakeInt(s);
            if (!count || s != " d AddBLOBBlock(" + std::to_string(*n) + ",BlobChunks(BlobChunk))")
                return Reply(reply::Plain("<SYNTAX>"));
            // Clearing and appending happen within one request, so no other request can see a
            // half-written BLOB. With a count of 0 the loop does not run and the BLOB ends up
            // empty.
            blobs[*n].chunks.clear();
            blobs[*n].compressed = false;
            for (int i = 1; i <= *count; ++i)
                blobs[*n].chunks.push_back(vars.at("BlobChunks(" + std::to_string(i) + ")"));
            return Reply(reply::Ok());
        }
        if (a == "k BlobChunks,BlobChunk" || a == "k BlobUnlinked,BlobOld") {
            // Cuts out the name between "k " and the comma. The second name is a loop variable
            // that is never stored here, so there is nothing to kill for it.
            KillLocal(std::string(a.substr(2, a.find(',') - 2)));
            return Reply(reply::Ok());
        }
        if (a == "s BlobOld=\"\" f  s BlobOld=$o(BlobUnlinked(BlobOld)) q:BlobOld=\"\"  "
                 "k ^BLOB(BlobUnlinked(BlobOld),BlobOld)") {
            for (const auto& [var, name] : vars)
                if (var.starts_with("BlobUnlinked(")) {
                    // The prefix BlobUnlinked( has 13 characters, so BlobUnlinked(100) yields 100;
                    // stoi stops at the closing parenthesis.
                    const int n = std::stoi(var.substr(13));
                    // Only the link from the name goes. The chunks stay until a separate
                    // DeleteBLOB, and the tests check that order.
                    std::erase(names[name], n);
                }
            return Reply(reply::Ok());
        }
        if (Take(s, "d AddBLOBBlock(")) {
            auto n = TakeInt(s);
            std::optional<std::string> chunk;
            if (!n || !Take(s, ",") || !(chunk = TakeLiteral(s)) || s != ")")
                return Reply(reply::Plain("<SYNTAX>"));
            blobs[*n].chunks.push_back(*chunk);
            return Reply(reply::Ok());
        }
        if (Take(s, "d DeleteBLOB(")) {
            auto n = TakeInt(s);
            if (!n || s != ")")
                return Reply(reply::Plain("<SYNTAX>"));
            // Removes the chunks and also the number from whichever name still lists it.
            blobs.erase(*n);
            for (auto& [name, numbers] : names)
                std::erase(numbers, *n);
            return Reply(reply::Ok());
        }
        if (Take(s, "s TempStream=$zobjref(")) {
            // The object reference is not looked at; whatever stream is asked for, its size is the
            // one the test has set.
            vars["TempStream"] = streamSize;
            return Reply(reply::Ok());
        }
        return std::nullopt;
    }
};

// ---- helpers ----

std::string Deflate(const std::string& data) {
    // compressBound gives the worst-case length for the buffer; compress2 then overwrites size
    // with the real length, to which the result is cut.
    uLongf size = compressBound(data.size());
    std::string out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                        reinterpret_cast<const Bytef*>(data.data()), data.size(), Z_BEST_COMPRESSION),
              Z_OK);
    out.resize(size);
    return out;
}

// The same seed gives the same bytes on every run. Such bytes hardly compress, which the tests use
// to get packed data of a known rough size.
std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(gen() & 0xff);
    return s;
}

// Every byte value, twice over, so that quotes and NULs sit on both sides of a chunk border.
std::string AllByteValues() {
    std::string s;
    // Nine rounds make 2,304 bytes, that is one chunk of 2,048 and one of 256, and each of them
    // contains every byte value.
    for (int round = 0; round < 9; ++round)
        for (int b = 0; b < 256; ++b)
            s += static_cast<char>(b);
    return s;
}

std::string Contents(QBuffer& b) {
    return b.data().toStdString();
}

// The last piece may be shorter, and an empty string gives no pieces at all, matching a BLOB
// without chunks.
std::vector<std::string> Split(const std::string& s, std::size_t piece) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size(); i += piece)
        out.push_back(s.substr(i, piece));
    return out;
}

const std::string kLockVar = "LockResult(\"4242\")";

// The requests of the lock handshake around the work of BLOB n.
std::vector<std::string> Locked(int n, const std::vector<std::string>& work) {
    const std::string node = "^BLOB(" + std::to_string(n) + ")";
    // The variable is set to 0 first because the lock command writes to it only on a time-out.
    // Reading it back then tells the two outcomes apart.
    std::vector<std::string> r = {request::Set(kLockVar, "0"),
                                  request::Exec("l +" + node + ":10 e  s " + kLockVar + "=-1"),
                                  request::Get(kLockVar)};
    r.insert(r.end(), work.begin(), work.end());
    r.push_back(request::Kill(kLockVar));
    r.push_back(request::Exec("l -" + node));
    return r;
}

// The handshake with no work in it. The variable is killed and the unlock sent even though the
// lock was not obtained.
std::vector<std::string> LockedOut(int n) {
    const std::string node = "^BLOB(" + std::to_string(n) + ")";
    return {request::Set(kLockVar, "0"), request::Exec("l +" + node + ":10 e  s " + kLockVar + "=-1"),
            request::Get(kLockVar), request::Kill(kLockVar), request::Exec("l -" + node)};
}

class BlobTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureCoreApplication();
        // The login has to be scripted before Connect uses it. Clearing the record afterwards
        // drops the login traffic, so that Sent starts with the test's own requests.
        server.AcceptLogin();
        Connect(cc, server);
        server.ClearRecord();
        buffer.open(QIODevice::ReadWrite);
    }

    // Requests since the connection was opened.
    std::vector<std::string> Sent() { return server.Requests(); }

    ScriptedDialogs dialogs;
    FakeServer server;
    // Takes a reference to the server and transfer takes one to cc, so the declaration order of
    // these members matters for construction and for the reverse order of destruction.
    BlobServer blobs{server};
    TMConnect cc;
    TBlobTransfer transfer{cc};
    QBuffer buffer;
};

// ---- writing ----

TEST_F(BlobTest, WriteStagesChunksOfAtMost2048ThenReplacesTheBlobInOneCommand) {
    // 5,000 bytes split into 2,048 + 2,048 + 904. The other sizes are the borders: no data means
    // no chunk, an exact 2,048 leaves no empty chunk behind, and one byte more starts a second
    // one.
    struct Case {
        std::size_t size;
        std::vector<std::size_t> chunks;
    } cases[] = {{5000, {2048, 2048, 904}}, {0, {}}, {2048, {2048}}, {2049, {2048, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        server.ClearRecord();
        const std::string data = RandomBytes(c.size, 7);
        buffer.buffer() = QByteArray::fromStdString(data);
        // Starting in the middle shows that the write takes the whole stream and not just the part
        // after the current position.
        buffer.seek(c.size / 2);
        ASSERT_EQ(transfer.WriteBlob(12, buffer), 12);

        // Every chunk goes by a set request: its bytes never become code.
        std::vector<std::string> work = {request::Kill("BlobChunks")};
        std::size_t at = 0;
        int i = 0;
        for (std::size_t len : c.chunks) {
            work.push_back(request::Set("BlobChunks(" + std::to_string(++i) + ")", data.substr(at, len)));
            at += len;
        }
        // The replacing command is sent for empty data too, with an upper bound of 0, since the
        // old chunks still have to be cleared.
        work.push_back(request::Exec("d ClearBLOB(12,0) f BlobChunk=1:1:" + std::to_string(c.chunks.size()) +
                                     " d AddBLOBBlock(12,BlobChunks(BlobChunk))"));
        work.push_back(request::Exec("k BlobChunks,BlobChunk"));
        EXPECT_EQ(Sent(), Locked(12, work));
        EXPECT_EQ(blobs.Chunks(12), Split(data, 2048));
        EXPECT_EQ(buffer.pos(), 0);
        EXPECT_FALSE(cc.IsBusy());
    }
}

TEST_F(BlobTest, EveryByteValueSurvivesTheRoundTrip) {
    const std::string data = AllByteValues();
    buffer.buffer() = QByteArray::fromStdString(data);
    ASSERT_EQ(transfer.WriteBlob(3, buffer), 3);
    ASSERT_EQ(blobs.Chunks(3), Split(data, 2048));

    QBuffer back;
    back.open(QIODevice::ReadWrite);
    ASSERT_EQ(transfer.ReadBlob(3, back), 3);
    EXPECT_EQ(Contents(back), data);
    EXPECT_EQ(back.pos(), 0);
}

// ---- reading ----

TEST_F(BlobTest, CompressedBlobOfTwoChunksInflates) {
    // The 3,000 random bytes stay close to their size and the 20,000 equal ones shrink to little,
    // so the packed data needs exactly two chunks; the two assertions below guard that.
    const std::string data = RandomBytes(3000, 1) + std::string(20000, 'a');
    const std::string packed = Deflate(data);
    ASSERT_GT(packed.size(), 2048u);
    ASSERT_LE(packed.size(), 4096u);
    blobs.Put(8, Split(packed, 2048), true);

    EXPECT_EQ(transfer.ReadBlob(8, buffer), 8);
    EXPECT_EQ(Contents(buffer), data);
    EXPECT_EQ(buffer.pos(), 0);
    // The compression flag is asked for before the lock is taken, so it stands outside the locked
    // sequence.
    std::vector<std::string> expected = {request::Get("$$ReadBLOBCompression(8)")};
    auto locked =
        Locked(8, {request::Get("^BLOB(8)"), request::Get("^BLOB(8,1)"), request::Get("^BLOB(8,2)")});
    expected.insert(expected.end(), locked.begin(), locked.end());
    EXPECT_EQ(Sent(), expected);
}

TEST_F(BlobTest, CompressionFlagThatIsNotANumberMeansCompressed) {
    // The BLOB itself is not flagged as compressed; only the preset empty answer can lead to the
    // inflating path.
    blobs.Put(8, {Deflate("hello")});
    blobs.compressionAnswer = "";
    EXPECT_EQ(transfer.ReadBlob(8, buffer), 8);
    EXPECT_EQ(Contents(buffer), "hello");
}

TEST_F(BlobTest, DamagedCompressedDataRaisesAndLeavesTheStreamAlone) {
    const std::string packed = Deflate(RandomBytes(3000, 2));
    // A zlib stream ends with a checksum of its data, so one changed byte is noticed even where
    // the stream still decodes.
    std::string flipped = packed;
    flipped[100] ^= 0x55;
    const std::vector<std::vector<std::string>> cases = {
        {"not a zlib stream at all"},
        {packed.substr(0, 2048)}, // the second chunk is missing
        Split(flipped, 2048),
    };
    for (const auto& chunks : cases) {
        blobs.Put(9, chunks, true);
        buffer.buffer() = "keep";
        server.ClearRecord();
        try {
            transfer.ReadBlob(9, buffer);
            // Reached only when no exception came, and so turns a silent success into a failure.
            ADD_FAILURE() << "no error for chunks of " << chunks.front().size() << " bytes";
        } catch (const ETarvelUserError& e) {
            EXPECT_NE(std::string(e.what()).find("compressed data of BLOB 9 is damaged"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(Contents(buffer), "keep");
        // The unlock is the last request even though the read ended in an error.
        EXPECT_EQ(Sent().back(), request::Exec("l -^BLOB(9)"));
        EXPECT_FALSE(cc.IsBusy());
    }
}

TEST_F(BlobTest, ReadReplacesTheWholeContentAndKeepsLongChunks) {
    // A chunk longer than 2,048 bytes is data; a stream longer than the BLOB is cut to it.
    const std::vector<std::string> chunks = {RandomBytes(3000, 3), "\"tail\""};
    blobs.Put(4, chunks);
    buffer.buffer() = QByteArray(10000, 'x');
    ASSERT_EQ(transfer.ReadBlob(4, buffer), 4);
    EXPECT_EQ(Contents(buffer), chunks[0] + chunks[1]);

    // A file is resized differently from a memory buffer, so it is checked as well: its 10,000
    // bytes must shrink to 3,000 + 6.
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(QByteArray(10000, 'x'));
    ASSERT_EQ(transfer.ReadPlainBlob(4, file), 4);
    file.seek(0);
    EXPECT_EQ(file.readAll().toStdString(), chunks[0] + chunks[1]);
}

TEST_F(BlobTest, EmptyBlobReadsAsNothing) {
    // Flagged as compressed but without chunks. No bytes at all are not a valid zlib stream, so
    // this case must not end in the damaged-data error.
    blobs.Put(5, {}, true);
    buffer.buffer() = "old";
    EXPECT_EQ(transfer.ReadBlob(5, buffer), 5);
    EXPECT_EQ(Contents(buffer), "");
}

// ---- the lock ----

TEST_F(BlobTest, LockHeldElsewhereGivesMinusOneChangesNothingAndStillUnlocks) {
    const std::string packed = Deflate("compressed");
    // The reads call the compressed and plain variants directly, because ReadBlob would first ask
    // for the compression flag and the requests would no longer equal the bare handshake.
    struct Case {
        const char* name;
        std::function<int()> run;
    } cases[] = {
        {"read compressed", [&] { return transfer.ReadCompressedBlob(6, buffer); }},
        {"read plain", [&] { return transfer.ReadPlainBlob(6, buffer); }},
        {"write", [&] { return transfer.WriteBlob(6, buffer); }},
        {"delete", [&] { return transfer.DeleteBlob(6); }},
    };
    blobs.lockedElsewhere.insert(6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restored for every case, so that a change made by one operation cannot hide behind the
        // next.
        blobs.Put(6, {packed}, true);
        buffer.buffer() = "unchanged";
        buffer.seek(0);
        server.ClearRecord();
        EXPECT_EQ(c.run(), -1);
        EXPECT_EQ(Contents(buffer), "unchanged");
        EXPECT_EQ(blobs.Chunks(6), std::vector<std::string>{packed});
        EXPECT_EQ(Sent(), LockedOut(6));
        EXPECT_FALSE(cc.IsBusy());
    }
}

TEST_F(BlobTest, ServerErrorMidWriteLeavesTheBlobWholeAndStillUnlocks) {
    blobs.Put(2, {"old"});
    // The data needs two chunks and the second set request fails. The first is only staged in a
    // variable by then, and the replacing command is never sent, so "old" survives.
    blobs.failing = "BlobChunks(2)";
    buffer.buffer() = QByteArray::fromStdString(std::string(2048, 'a') + "b");
    EXPECT_THROW(transfer.WriteBlob(2, buffer), EMConnectError);
    EXPECT_EQ(blobs.Chunks(2), std::vector<std::string>{"old"});
    auto sent = Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), request::Exec("l -^BLOB(2)"));
    EXPECT_FALSE(cc.IsBusy());
    EXPECT_EQ(buffer.pos(), 0);
}

TEST_F(BlobTest, DeleteRunsTheServerRoutineUnderTheLock) {
    blobs.Put(11, {"x"});
    EXPECT_EQ(transfer.DeleteBlob(11), 11);
    EXPECT_EQ(Sent(), Locked(11, {request::Exec("d DeleteBLOB(11)")}));
    EXPECT_TRUE(blobs.Chunks(11).empty());
}

TEST_F(BlobTest, NothingIsSentWhileNotConnected) {
    TMConnect idle;
    TBlobTransfer t(idle);
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    EXPECT_THROW(t.ReadBlob(1, b), EMConnectError);
    EXPECT_THROW(t.WriteBlob(1, b), EMConnectError);
    // The failure is reported by the exception alone, without a message box.
    EXPECT_TRUE(dialogs.shown.empty());
}

// ---- hooks ----

TEST_F(BlobTest, HooksSeeTheRawBytesAndMayReplaceTheStream) {
    QBuffer own;
    own.setData("replacement");
    own.open(QIODevice::ReadOnly);
    std::string seen;
    // The stream pointer is passed by reference, so the hook can point it at another device. What
    // is written then comes from that device, and the caller's buffer keeps its content.
    transfer.OnBlobWrite = [&](TMConnect& sender, QIODevice*& stream) {
        EXPECT_EQ(&sender, &cc);
        seen = stream->readAll().toStdString();
        stream = &own;
    };
    buffer.buffer() = "original";
    ASSERT_EQ(transfer.WriteBlob(1, buffer), 1);
    EXPECT_EQ(seen, "original");
    EXPECT_EQ(blobs.Chunks(1), std::vector<std::string>{"replacement"});
    EXPECT_EQ(Contents(buffer), "original");

    // The read hook gets the compressed bytes, before they are inflated.
    const std::string packed = Deflate("inflated");
    blobs.Put(1, {packed}, true);
    transfer.OnBlobRead = [&](TMConnect&, QIODevice*& stream) { seen = stream->readAll().toStdString(); };
    ASSERT_EQ(transfer.ReadBlob(1, buffer), 1);
    EXPECT_EQ(seen, packed);
    EXPECT_EQ(Contents(buffer), "inflated");
}

// ---- named BLOBs ----

TEST_F(BlobTest, ANamedBlobIsReplacedByANewBlobAndTheOldOneGoesAfterTheSwitch) {
    // The quote in the name has to arrive doubled inside the request text, which the expected
    // strings below spell out.
    const std::string name = "Pro\"ject.logo";
    const std::string firstUnder = request::Get("$o(^BLOB(\"Pro\"\"ject.logo\",\"\"))");

    buffer.buffer() = "as it was";
    // A name without a BLOB gives 0 after a single lookup and leaves the stream as it was.
    EXPECT_EQ(ReadNamedBlob(transfer, name, buffer), 0);
    EXPECT_EQ(Contents(buffer), "as it was");
    EXPECT_EQ(Sent(), std::vector<std::string>{firstUnder});

    buffer.buffer() = "picture";
    server.ClearRecord();
    // The first number BlobServer hands out is 100, and the second write below therefore gets 101.
    ASSERT_EQ(WriteNamedBlob(transfer, name, buffer), 100);
    auto sent = Sent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], firstUnder);
    EXPECT_EQ(sent[1], request::Get("$$CreateBLOB(\"Pro\"\"ject.logo\")"));

    // The new bytes go into a new BLOB; the one switch command takes the old one out of the name,
    // and only then is it deleted.
    buffer.buffer() = "picture 2";
    server.ClearRecord();
    ASSERT_EQ(WriteNamedBlob(transfer, name, buffer), 101);
    sent = Sent();
    // Gives the position of the first matching request, or the length of the list when there is
    // none.
    const auto at = [&](const std::string& r) {
        return std::find(sent.begin(), sent.end(), r) - sent.begin();
    };
    const auto create = at(request::Get("$$CreateBLOB(\"Pro\"\"ject.logo\")"));
    const auto handOver = at(request::Set("BlobUnlinked(100)", name));
    const auto switched =
        at(request::Exec("s BlobOld=\"\" f  s BlobOld=$o(BlobUnlinked(BlobOld)) q:BlobOld=\"\"  "
                         "k ^BLOB(BlobUnlinked(BlobOld),BlobOld)"));
    const auto deleted = at(request::Exec("d DeleteBLOB(100)"));
    // A missing request would have the position sent.size(). Checking the last of the four against
    // the size is enough, because the comparisons below place the other three before it.
    ASSERT_LT(deleted, static_cast<long>(sent.size()));
    EXPECT_LT(create, handOver);
    EXPECT_LT(handOver, switched);
    EXPECT_LT(switched, deleted);

    QBuffer back;
    back.open(QIODevice::ReadWrite);
    EXPECT_EQ(ReadNamedBlob(transfer, name, back), 101);
    EXPECT_EQ(Contents(back), "picture 2");
}

TEST_F(BlobTest, ANamedBlobWhoseWriteFailsKeepsLeadingToTheOldBytes) {
    const std::string name = "Shop.logo.bmp";
    buffer.buffer() = "old";
    ASSERT_EQ(WriteNamedBlob(transfer, name, buffer), 100);
    // Set only after the first write has succeeded, so the failure hits the second write after
    // BLOB 101 has been created but before it holds any data.
    blobs.failing = "BlobChunks(1)";
    buffer.buffer() = "new";
    EXPECT_THROW(WriteNamedBlob(transfer, name, buffer), EMConnectError);
    blobs.failing.clear();
    QBuffer back;
    back.open(QIODevice::ReadWrite);
    // The lookup takes the lowest number under the name, which is still 100.
    EXPECT_EQ(ReadNamedBlob(transfer, name, back), 100);
    EXPECT_EQ(Contents(back), "old");
    EXPECT_EQ(blobs.names[name], std::vector<int>{100}) << "the new BLOB is deleted again";
}

TEST_F(BlobTest, CreateAnswerThatIsNotANumber) {
    // CreateBlob turns an answer that is no number into 0, and WriteNamedBlob raises on it before
    // any chunk is appended.
    blobs.createAnswer = "<no number>";
    EXPECT_EQ(transfer.CreateBlob("Resources"), 0);
    buffer.buffer() = "data";
    EXPECT_THROW(WriteNamedBlob(transfer, "x", buffer), ETarvelUserError);
    for (const std::string& r : Sent())
        EXPECT_EQ(r.find("AddBLOBBlock"), std::string::npos);
}

// ---- server stream objects ----

TEST_F(BlobTest, StreamObjectIsReadUntilItsSize) {
    // The three reads return 4, 4 and 2 characters, which add up to the size of 10; the quote
    // counts as one character like the others.
    blobs.streamSize = "10";
    blobs.streamReads = {"abcd", "ef\"h", "ij"};
    blobs.streamCounts = {"4", "4", "2"};
    // At 16 characters this is longer than the 10 to come, so leftovers at the end would show.
    buffer.buffer() = "older and longer";
    transfer.ReadStreamObject("5@%Library.GlobalCharacterStream", buffer);
    EXPECT_EQ(Contents(buffer), "abcdef\"hij");
    EXPECT_EQ(buffer.pos(), 0);
    auto sent = Sent();
    // Two requests set and fetch the size; after that each of the three reads takes two, one for
    // the piece and one for its count.
    ASSERT_EQ(sent.size(), 8u);
    EXPECT_EQ(sent[0], request::Exec("s TempStream=$zobjref(\"5@%Library.GlobalCharacterStream\").Size"));
    EXPECT_EQ(sent[1], request::Get("TempStream"));
    EXPECT_EQ(sent[2], request::Get("$zobjref(\"5@%Library.GlobalCharacterStream\").Read(.TempStream)"));
    EXPECT_EQ(sent[3], request::Get("TempStream"));
}

TEST_F(BlobTest, StreamObjectThatStopsShortRaisesInsteadOfLooping) {
    blobs.streamSize = "10";
    // The second read returns nothing with 6 characters still to come. Waiting for the total alone
    // would never end, so a count of 0 has to raise.
    blobs.streamReads = {"abcd", ""};
    blobs.streamCounts = {"4", "0"};
    buffer.buffer() = "kept";
    try {
        transfer.ReadStreamObject("7@x", buffer);
        ADD_FAILURE() << "no error";
    } catch (const ETarvelUserError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The server stream 7@x returned nothing after 4 of its 10 characters.");
    }
    EXPECT_EQ(Contents(buffer), "kept");
    EXPECT_FALSE(cc.IsBusy());
}

TEST_F(BlobTest, EmptyStreamObjectIsNotRead) {
    // With a size of 0 the two requests are the ones that set and fetch the size, and no Read
    // follows.
    blobs.streamSize = "0";
    transfer.ReadStreamObject("7@x", buffer);
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Contents(buffer), "");
}

} // namespace
} // namespace fenrik
