// The request corpus: the server texts of the program's main road, each file run in one session
// of a seeded emulator. Every request must run without an error unless the file expects one, and
// gives the answer where the file states it. This is the check that catches gaps in the parser
// and in the catalogue of classes and routines.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "emulator/Emulator.h"
#include "emulator/WireClient.h"

using namespace fenrik::emu;
using fenrik::test::WireClient;
using fenrik::test::WireFrame;

namespace {

namespace fs = std::filesystem;

// \r \n \t \\ \xNN as in the golden transcripts.
std::string Unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        if (c == 'r')
            out += '\r';
        else if (c == 'n')
            out += '\n';
        else if (c == 't')
            out += '\t';
        else if (c == 'x' && i + 2 < s.size()) {
            // For "\x41" i stands on the x, the two digits after it give "A", and i skips them.
            // With fewer than two characters left the last branch emits a plain x. That branch
            // also turns a doubled backslash into one.
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else
            out += c;
    }
    return out;
}

// Directory order is unspecified, so the sort keeps the order of the tests stable.
std::vector<fs::path> CorpusFiles() {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(FENRIK_TEST_DATA) / "corpus"))
        if (e.path().extension() == ".txt")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The parameter is one corpus file, and each file gets its own emulator, so nothing set by one
// file reaches another.
class Corpus : public ::testing::TestWithParam<fs::path> {};

// A line is a comment (#), an expected answer (=) or a request, written as kind, space, argument.
// Requests of a file share one session, so later lines may rely on what earlier ones set.
TEST_P(Corpus, RunsWithoutErrorsAndGivesTheStatedAnswers) {
    fs::path root = fs::temp_directory_path() / ("fenrik-corpus-" + std::to_string(::getpid()));
    fs::create_directories(root / "csp" / "user");
    EmulatorOptions o;
    o.seed = "demo";
    o.filesRoot = root.string();
    Emulator emu(o);
    emu.Start();
    WireClient c(emu.Port());
    ASSERT_FALSE(c.Login().empty());

    std::ifstream in(GetParam());
    ASSERT_TRUE(in) << GetParam();
    std::string line, lastRequest, lastAnswer;
    int requests = 0;
    // n also counts blank and comment lines, so the place in a failure message is the real line
    // number.
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.empty() || line[0] == '#')
            continue;
        std::string where = GetParam().filename().string() + ":" + std::to_string(n);
        // A bare "=" expects an empty answer.
        if (line.rfind("= ", 0) == 0 || line == "=") {
            std::string want = line.size() > 2 ? Unescape(line.substr(2)) : std::string{};
            // An expected error is compared as a prefix: "= !<UNDEFINED>" also accepts an answer
            // with more detail behind it.
            if (want.rfind("!", 0) == 0)
                EXPECT_EQ(lastAnswer.substr(0, want.size()), want) << where << " after " << lastRequest;
            else
                EXPECT_EQ(lastAnswer, want) << where << " after " << lastRequest;
            continue;
        }
        std::size_t sp = line.find(' ');
        ASSERT_NE(sp, std::string::npos) << where;
        std::string kind = line.substr(0, sp);
        std::string arg = Unescape(line.substr(sp + 1));
        lastRequest = line;
        ++requests;
        if (kind == "w") {
            // The split is at the first equals sign: "^A(1)=x=y" sends "^A(1)" and "x=y". A
            // reference with an equals sign in a subscript would be cut too early.
            std::size_t eq = arg.find('=');
            ASSERT_NE(eq, std::string::npos) << where;
            lastAnswer = c.Call("w", {arg.substr(0, eq), arg.substr(eq + 1)});
        } else if (kind == "t") {
            // The output up to the NUL has to be read off before the frames of the reply.
            c.SendRequest("t", {arg});
            c.ReadToNul();
            std::vector<WireFrame> frames = c.Reply();
            // The last frame decides. Anything but <OK> becomes "!" plus its text, the same form
            // the error check below looks for.
            lastAnswer = frames.back().tag == "<OK>" ? "" : "!" + frames.back().text;
        } else if (kind == "fl") {
            c.SendRequest("fl", {arg});
            std::vector<WireFrame> frames = c.Reply();
            lastAnswer = frames.back().tag == "<OK>" ? "" : "!" + frames.back().text;
        } else if (kind == "r" || kind == "x" || kind == "k") {
            lastAnswer = c.Call(kind, {arg});
        } else {
            ADD_FAILURE() << where << ": unknown request kind " << kind;
            continue;
        }
        // An error is only right where the next line expects it.
        if (!lastAnswer.empty() && lastAnswer[0] == '!') {
            // Peeks at the next line and then goes back, so the loop still handles it as an
            // expectation. It must follow directly, since a blank or comment line between them
            // counts as no expectation.
            std::streampos at = in.tellg();
            std::string next;
            std::getline(in, next);
            in.seekg(at);
            if (next.rfind("= !", 0) != 0)
                ADD_FAILURE() << where << ": " << line << "\n  gives " << lastAnswer;
        }
    }
    // Keeps a nearly empty file from passing: at least 11 requests must have run.
    EXPECT_GT(requests, 10);
    std::error_code ec;
    fs::remove_all(root, ec);
}

// The file's stem becomes the test name, and googletest accepts only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(Files, Corpus, ::testing::ValuesIn(CorpusFiles()),
                         [](const ::testing::TestParamInfo<fs::path>& p) { return p.param.stem().string(); });

} // namespace
