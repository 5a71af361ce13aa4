/*
 * Runs the reading, writing and address lookup of TCacheCSP against a FakeServer and checks both
 * the result and the exact requests sent. FileServer stands behind that server: it parses the text
 * of each expression, keeps file contents in a map and remembers one current file name, piece and
 * read position between requests. A call under test therefore has to create the file object, open
 * it, move the data and close it in that order, or the answers turn into errors. The tests arrange
 * files and failures through the public fields of FileServer, then compare its contents and the
 * record of requests afterwards.
 */
#include "serverlink/CacheCSP.h"

#include "platform/Errors.h"
#include "serverlink/Connection.h"
#include "support/FakeServer.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>

namespace fenrik {
namespace {

using namespace fenrik::test;
using namespace std::string_literals;

// Consumes lit only on a match. On a mismatch s is left as it was, so a caller can try one form
// after another on the same view.
bool Take(std::string_view& s, std::string_view lit) {
    if (s.substr(0, lit.size()) != lit)
        return false;
    s.remove_prefix(lit.size());
    return true;
}

// The literal that makes up the rest of s up to `tail`: inner quotes must be doubled.
std::optional<std::string> LiteralBefore(std::string_view s, std::string_view tail) {
    // The shortest input that can pass is two quotes plus the tail, which stands for the empty
    // literal.
    if (s.size() < tail.size() + 2 || s.substr(s.size() - tail.size()) != tail || s.front() != '"')
        return std::nullopt;
    // With tail ) the input "a""b") has 7 characters; 5 are kept from index 1, giving a""b" and,
    // once the closing quote is dropped, a""b. The loop then turns the doubled quote into one and
    // returns a"b.
    s = s.substr(1, s.size() - tail.size() - 1);
    if (s.empty() || s.back() != '"')
        return std::nullopt;
    s.remove_suffix(1);
    std::string v;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The bound is tested before ++i reads the next character. On a proper pair i already
        // stands on the second quote, which is the one appended, so each pair yields one
        // character.
        if (s[i] == '"' && (i + 1 >= s.size() || s[++i] != '"'))
            return std::nullopt;
        v += s[i];
    }
    return v;
}

// Server files through %File: a read stops after 16,000 characters or at a line end, which it
// takes (CR LF, CR or LF), as the server's sequential files do.
class FileServer {
public:
    // The handler keeps this, so the object must stay at its address for as long as the server can
    // call it.
    explicit FileServer(FakeServer& server) {
        server.OnRequest([this](const Received& r) { return Answer(r); });
    }

    // Answer holds this for a whole request, and std::mutex is not recursive, so Answer must reach
    // the map directly and not through File().
    std::mutex mutex;
    std::map<std::string, std::string> files;
    std::vector<std::string> writes; // the pieces written, as received
    bool openFails = false;
    bool renameFails = false;
    // The default of -1 matches no write, since the indexes compared with it start at 0.
    int failingWrite = -1;      // this write (from 0) answers an error status text
    // Compared with the whole first argument of an r or x request, so it must be spelled exactly
    // as sent, without the command letter.
    std::string failingCommand; // this command is answered with a server error frame

    // Returns a copy made under the lock. Asking for an unknown name adds an empty entry to the
    // map, so check files.count for absence instead.
    std::string File(const std::string& name) {
        std::lock_guard lock(mutex);
        return files[name];
    }

private:
    // Returns nullopt for requests that do not concern files, such as the version and address
    // lookups, whose answers the tests register with server.On.
    std::optional<Reply> Answer(const Received& r) {
        std::lock_guard lock(mutex);
        // The piece travels in a request of its own. The later Write expression only names the
        // variable, so the text has to be held here until then.
        if (r.command == "w" && r.args.size() == 2 && r.args[0] == "csppiece") {
            piece_ = r.args[1];
            return Reply(reply::Ok());
        }
        if (r.command == "k" && r.args.size() == 1 && r.args[0] == "csppiece")
            return Reply(reply::Ok());
        if (r.args.empty() || (r.command != "r" && r.command != "x"))
            return std::nullopt;
        const std::string& a = r.args[0];
        // Tested before any file state changes: a close that is made to fail leaves open_ set and
        // the file as it was.
        if (a == failingCommand)
            return Reply(reply::Plain("<WRITE>Close+3^%Library.File.1"));
        // Take shortens s, while a stays whole for the exact comparisons further down.
        std::string_view s = a;
        if (a == "n cspage" || a == "d cspage.%Close()")
            return Reply(reply::Ok());
        if (Take(s, "s cspage=##class(%File).%New(")) {
            auto name = LiteralBefore(s, ")");
            if (!name)
                return Reply(reply::Plain("<SYNTAX>"));
            // Later requests name only the cspage object, so they all act on this name until the
            // next %New. A new object starts closed.
            name_ = *name;
            open_ = false;
            return Reply(reply::Ok());
        }
        if (Take(s, "cspage.Exists(")) {
            auto name = LiteralBefore(s, ")");
            // The name asked for must be the one given to %New; a different or badly quoted one is
            // answered as a syntax error.
            if (!name || *name != name_)
                return Reply(reply::Plain("<SYNTAX>"));
            return Reply(reply::Value(files.count(name_) ? "1" : "0"));
        }
        if (a == "d cspage.Open(\"R\")") {
            if (!files.count(name_))
                return Reply(reply::Plain("<NOTOPEN>"));
            open_ = true;
            at_ = 0;
            return Reply(reply::Ok());
        }
        // A file that is not open counts as being at its end, so a reading loop stops instead of
        // spinning.
        if (a == "cspage.AtEnd")
            return Reply(reply::Value(open_ && at_ < files[name_].size() ? "0" : "1"));
        // For A CR LF B the first read returns A and moves at_ from 0 to 3, past the line end. The
        // second returns B and moves it to 4, the size, after which AtEnd answers 1.
        if (a == "cspage.Read(16000)") {
            const std::string& f = files[name_];
            std::size_t end = at_;
            while (end < f.size() && end - at_ < 16000 && f[end] != '\r' && f[end] != '\n')
                ++end;
            std::string piece = f.substr(at_, end - at_);
            at_ = end;
            // A piece of exactly 16,000 characters leaves a line end that follows it for the next
            // read. A shorter piece with text left must have stopped at a line end, so that is
            // skipped here.
            if (piece.size() < 16000 && at_ < f.size()) {
                if (f[at_] == '\r')
                    ++at_;
                if (at_ < f.size() && f[at_] == '\n')
                    ++at_;
            }
            return Reply(reply::Value(piece));
        }
        if (a == "cspage.Open(\"WN\")") {
            if (openFails)
                return Reply(reply::Value("0"));
            // Opening for writing empties the file or creates it, but only once the open has
            // succeeded.
            files[name_].clear();
            open_ = true;
            return Reply(reply::Value("1"));
        }
        // The answer is the error text of the write's status, so an empty value means success.
        if (a == "$System.Status.GetErrorText(cspage.Write(csppiece))") {
            if (!open_)
                return Reply(reply::Plain("<SYNTAX>"));
            // Recorded before the failure check, so a failing write is counted too: with
            // failingWrite = 1 the list ends up holding 2 pieces.
            writes.push_back(piece_);
            if (int(writes.size()) - 1 == failingWrite)
                return Reply(reply::Value("ERROR #5005: Cannot write file"));
            files[name_] += piece_;
            return Reply(reply::Value(""));
        }
        if (Take(s, "##class(%File).Rename(")) {
            // Two literals: the written file and the one it replaces.
            const std::size_t comma = s.find("\",\"");
            // The separator is found at the closing quote of the first literal. In "a","b") that
            // is index 2, so the first 3 characters are "a" and the text from index 4 is "b") with
            // its opening quote.
            auto from = LiteralBefore(s.substr(0, comma + 1), "");
            auto to = LiteralBefore(s.substr(comma + 2), ")");
            if (!from || !to || !files.count(*from))
                return Reply(reply::Plain("<SYNTAX>"));
            if (renameFails)
                return Reply(reply::Value("0"));
            // Replaces whatever the target held, then removes the source, so no .partial entry is
            // left after a successful rename.
            files[*to] = files[*from];
            files.erase(*from);
            return Reply(reply::Value("1"));
        }
        if (Take(s, "##class(%File).Delete(")) {
            auto name = LiteralBefore(s, ")");
            if (!name)
                return Reply(reply::Plain("<SYNTAX>"));
            return Reply(reply::Value(files.erase(*name) ? "1" : "0"));
        }
        if (a == "d cspage.Close()") {
            // A Write that comes after this is refused, because it needs open_.
            open_ = false;
            return Reply(reply::Ok());
        }
        return std::nullopt;
    }

    std::string name_;
    std::string piece_;
    bool open_ = false;
    std::size_t at_ = 0;
};

// Members are destroyed in reverse order: the connection goes first, then the file handler, and
// the server it is registered with goes last.
class CacheCSPTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureCoreApplication();
        server.AcceptLogin();
        Connect(cc, server);
        // Drops the requests of the login, so that Sent() lists only what the call under test
        // sends.
        server.ClearRecord();
    }

    std::vector<std::string> Sent() { return server.Requests(); }

    ScriptedDialogs dialogs;
    FakeServer server;
    FileServer fs{server};
    TMConnect cc;
};

// The name contains a quote on purpose: each request built from it also checks that quotes are
// doubled inside a server literal.
const std::string kName = "/csp/user/a\"b.csp";
const std::string kNew = request::Exec("s cspage=##class(%File).%New(\"/csp/user/a\"\"b.csp\")");
const std::string kClose = request::Exec("d cspage.Close()");
const std::string kRelease = request::Exec("d cspage.%Close()");

// The file has no line end after B, yet the result has one. AtEnd is asked before each read and
// once more to end the loop, which makes 3 questions for 2 reads.
TEST_F(CacheCSPTest, ReadGivesEveryLineWithCRLF) {
    fs.files[kName] = "A\r\nB";
    EXPECT_EQ(TCacheCSP::ReadFile(cc, kName), "A\r\nB\r\n");
    const std::string atEnd = request::Get("cspage.AtEnd"), read = request::Get("cspage.Read(16000)");
    EXPECT_EQ(Sent(), (std::vector<std::string>{request::Exec("n cspage"), kNew,
                                                request::Get("cspage.Exists(\"/csp/user/a\"\"b.csp\")"),
                                                request::Exec("d cspage.Open(\"R\")"), atEnd, read, atEnd,
                                                read, atEnd, kClose, kRelease}));
}

TEST_F(CacheCSPTest, ReadOfNoFile) {
    EXPECT_EQ(TCacheCSP::ReadFile(cc, ""), "");
    EXPECT_TRUE(Sent().empty());
    // When Exists answers 0 the Open and the reads are left out, but the object is still closed
    // and released.
    EXPECT_EQ(TCacheCSP::ReadFile(cc, kName), "");
    EXPECT_EQ(Sent().back(), kRelease);
    EXPECT_EQ(Sent().size(), 5u); // n, %New, Exists, Close, %Close
}

// The error frame arrives in the middle of the loop. The exception must reach the caller, and the
// two closing requests must still go out first.
TEST_F(CacheCSPTest, FailedReadStillClosesTheFile) {
    fs.files[kName] = "A\r\n";
    fs.failingCommand = "cspage.Read(16000)";
    EXPECT_THROW(TCacheCSP::ReadFile(cc, kName), EMConnectError);
    auto sent = Sent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2], kClose);
    EXPECT_EQ(sent.back(), kRelease);
}

TEST_F(CacheCSPTest, FortyThousandCharactersRoundTripInThreePieces) {
    // Lines of CR LF with quotes, and one line longer than a piece.
    std::string text;
    for (int i = 0; text.size() < 20000; ++i)
        text += "<p class=\"x" + std::to_string(i) + "\">\"\"</p>\r\n";
    // This line has 17,001 characters before its CR LF, so it reads back as 16,000 and then 1,001.
    // ReadFile must join the two without putting a line end between them.
    text += std::string(17000, 'q') + "\"\r\n";
    while (text.size() < 39998)
        text += 'z';
    text.resize(39998);
    text += "\r\n";
    ASSERT_EQ(text.size(), 40000u);

    // The old text proves that a successful write clears the caller's error string.
    std::string error = "stale";
    ASSERT_TRUE(TCacheCSP::WriteFile(cc, kName, text, &error));
    EXPECT_EQ(error, "");
    // 40,000 characters make pieces of 16,000, 16,000 and 8,000.
    ASSERT_EQ(fs.writes.size(), 3u);
    EXPECT_EQ(fs.writes[0], text.substr(0, 16000));
    EXPECT_EQ(fs.writes[1], text.substr(16000, 16000));
    EXPECT_EQ(fs.writes[2], text.substr(32000));
    EXPECT_EQ(fs.File(kName), text);
    // Written beside the file, then renamed over it.
    EXPECT_EQ(
        Sent().back(),
        request::Get("##class(%File).Rename(\"/csp/user/a\"\"b.csp.partial\",\"/csp/user/a\"\"b.csp\")"));
    EXPECT_EQ(fs.files.count(kName + ".partial"), 0u);

    EXPECT_EQ(TCacheCSP::ReadFile(cc, kName), text);
}

// Each case breaks a later step of the write. The old file survives all of them because the pieces
// go to the .partial file, and only a successful rename touches the real name.
TEST_F(CacheCSPTest, AFailedWriteReportsWhyAndLeavesTheOldFileWhole) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string error;
        // Pieces sent before the write gives up: none if the open fails, 2 if the second is
        // refused, and all 3 if only the close or the rename fails.
        std::size_t writes;
    } cases[] = {
        {"open", [&] { fs.openFails = true; },
         "The server could not open the file " + kName + ".partial for writing.", 0},
        {"write status", [&] { fs.failingWrite = 1; }, "ERROR #5005: Cannot write file", 2},
        {"close", [&] { fs.failingCommand = "d cspage.Close()"; }, "<WRITE>Close+3^%Library.File.1", 3},
        {"rename", [&] { fs.renameFails = true; }, "The server could not replace the file " + kName + ".", 3},
    };
    const std::string text(40000, 'w');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one server, so each failure switch is reset before the next case sets
        // its own.
        fs.openFails = fs.renameFails = false;
        fs.failingWrite = -1;
        fs.failingCommand.clear();
        fs.writes.clear();
        fs.files = {{kName, "old text\r\n"}};
        c.arrange();
        server.ClearRecord();
        std::string error;
        EXPECT_FALSE(TCacheCSP::WriteFile(cc, kName, text, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(fs.writes.size(), c.writes);
        auto sent = Sent();
        EXPECT_NE(std::find(sent.begin(), sent.end(), kRelease), sent.end());
        // The partial file is deleted last, after the object is released, and the request goes out
        // even when the open failed and no such file exists.
        EXPECT_EQ(sent.back(), request::Get("##class(%File).Delete(\"/csp/user/a\"\"b.csp.partial\")"));
        EXPECT_EQ(fs.File(kName), "old text\r\n");
        EXPECT_EQ(fs.files.count(kName + ".partial"), 0u);
    }
}

// The error argument is left out as well, so the refusal must work without a place to report it.
TEST_F(CacheCSPTest, WriteOfNoNameSendsNothing) {
    EXPECT_FALSE(TCacheCSP::WriteFile(cc, "", "text"));
    EXPECT_TRUE(Sent().empty());
}

// Version 5.0.21 must lead to the class with the %Library package and 3.2.1 to the short name. The
// returned path is passed on unchanged, quote included.
TEST_F(CacheCSPTest, FileNameOfAddressAsksTheProjectClassOfTheServerVersion) {
    struct Case {
        const char* version;
        const char* cls;
    } cases[] = {{"Cache for UNIX 5.0.21 (Build 6408)", "%Library.TarvProject"},
                 {"Cache for Windows 3.2.1", "%TarvProject"}};
    for (const Case& c : cases) {
        // A session asks its server's version once: each version is another session.
        cc.SetActive(false);
        cc.SetActive(true);
        server.On(request::Get("$$GetVersion^%apiOBJ()"), reply::Value(c.version), 1);
        const std::string ask =
            request::Get("##class("s + c.cls + ").GetFileNameByUrl(\"/csp/user/a\"\"b.csp\")");
        server.On(ask, reply::Value("/srv/csp/user/a\"b.csp"), 1);
        EXPECT_EQ(TCacheCSP::GetFileNameByUrl(cc, kName), "/srv/csp/user/a\"b.csp") << c.version;
    }
}

} // namespace
} // namespace fenrik
