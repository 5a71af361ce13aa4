// The routine store over the scripted server: the exact texts of a save at versions 4 and 5
// (golden transcripts), a save that the server refuses at each of its requests, copies and
// moves, the listers' masks and the names they are given, and the routine compile at both compiler
// generations.

#include "serverlink/RoutineStore.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "serverlink/CacheRoutine.h"
#include "serverlink/Connection.h"
#include "serverlink/RoutineText.h"
#include "serverlink/ServerText.h"
#include "support/FakeServer.h"
#include "support/Transcript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

using namespace fenrik;
using namespace fenrik::test;

namespace {

std::string Escape(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c < 0x20 || c >= 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

// Answers evaluations from a table (a missing one is an <UNDEFINED> error), refuses the request
// numbered refuse (from 1, login excluded) with a server error, accepts the rest, and keeps the
// exchange as transcript lines.
class RecordingServer {
public:
    RecordingServer() {
        server.AcceptLogin();
        server.OnRequest([this](const Received& r) -> std::optional<Reply> {
            const std::string line = TranscriptLine(r);
            if (line.empty())
                return std::nullopt;
            std::lock_guard lock(mutex_);
            lines_.push_back(Escape(line));
            if (static_cast<int>(lines_.size()) == refuse)
                return Reply(reply::Plain("<PROTECT>"));
            if (r.command == "r") {
                auto it = answers.find(r.args[0]);
                if (it == answers.end())
                    return Reply(reply::Plain("<UNDEFINED>"));
                lines_.push_back("= " + Escape(it->second));
                return Reply(reply::Value(it->second));
            }
            if (r.command == "k")
                return Reply(reply::Value(""));
            if (r.command == "t")
                return Reply(std::string("compiled") + std::string(1, '\0') + reply::Value(""));
            return Reply(reply::Ok());
        });
        Connect(cc, server);
    }

    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::string Transcript() {
        std::string text;
        for (const std::string& l : Lines())
            text += l + "\n";
        return text;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

    std::map<std::string, std::string> answers;
    int refuse = 0;
    FakeServer server;
    TMConnect cc;

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

void ExpectGolden(const std::string& name, const std::string& actual) {
    std::ifstream in(std::string(FENRIK_TEST_DATA) + "/golden/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    if (s.str() == actual)
        return;
    std::ofstream(std::string(FENRIK_BINARY_DIR) + "/" + name + ".actual", std::ios::binary) << actual;
    std::istringstream a(s.str()), b(actual);
    std::string x, y;
    for (int line = 1;; ++line) {
        const bool ga = static_cast<bool>(std::getline(a, x));
        const bool gb = static_cast<bool>(std::getline(b, y));
        if (!ga || !gb || x != y) {
            ADD_FAILURE() << name << " differs at line " << line << "\n  expected: " << (ga ? x : "(end)")
                          << "\n  actual:   " << (gb ? y : "(end)");
            return;
        }
    }
}

bool Touches(const std::string& line, const std::string& what) {
    return line.find(what) != std::string::npos;
}

} // namespace

// A Basic routine of the lines A and B: count 2, LANG 9, SIZE 6, and the index entry only on
// version 5. Every node changes in the one last command; a tab travels as a blank.
TEST(RoutineStore, SaveWritesTheStorageTableInOneLastCommand) {
    for (int version : {4, 5}) {
        SCOPED_TRACE(version);
        RecordingServer rs;
        TRoutineStore store(rs.cc, version);
        store.Write("Tab.BAS", {"A", "B"});
        const std::vector<std::string> lines = rs.Lines();
        ExpectGolden("routine_save_v" + std::to_string(version) + ".transcript", rs.Transcript());
        ASSERT_FALSE(lines.empty());
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            EXPECT_FALSE(Touches(lines[i], "^ROUTINE") || Touches(lines[i], "^rINDEX")) << lines[i];
        const std::string& last = lines.back();
        EXPECT_TRUE(Touches(last, "^ROUTINE(\"Tab\",0,0)=2,")) << last;
        EXPECT_TRUE(Touches(last, "^ROUTINE(\"Tab\",\"LANG\")=9")) << last;
        EXPECT_TRUE(Touches(last, "^ROUTINE(\"Tab\",\"0\",\"SIZE\")=6")) << last;
        EXPECT_EQ(Touches(last, "^rINDEX(\"Tab\",\"BAS\")=$lb($zdt($h,3),6)"), version == 5) << last;
        rs.Clear();
        store.Write("Tab.MAC", {"a\tb"});
        EXPECT_FALSE(Touches(rs.Transcript(), "\\x09")) << "a tab is stored as a blank";
        EXPECT_TRUE(Touches(rs.Transcript(), "a b"));
    }
}

// Whatever request the server refuses, the save raises and sends nothing after it; only the last
// request touches the routine, so a refusal leaves the old routine whole.
TEST(RoutineStore, ARefusedRequestStopsTheSaveBeforeTheRoutineChanges) {
    const std::vector<std::string> big = {"Big ; three lines", " s x=1", " q"};
    int total = 0;
    {
        RecordingServer rs;
        TRoutineStore(rs.cc, 5).Write("Big.MAC", big);
        total = static_cast<int>(rs.Lines().size());
    }
    ASSERT_EQ(total, 5) << "a kill, a set a line, the command";
    for (int k = 1; k <= total; ++k) {
        SCOPED_TRACE(k);
        RecordingServer rs;
        rs.refuse = k;
        EXPECT_THROW(TRoutineStore(rs.cc, 5).Write("Big.MAC", big), std::exception);
        const std::vector<std::string> lines = rs.Lines();
        EXPECT_EQ(static_cast<int>(lines.size()), k);
        for (int i = 0; i + 1 < k; ++i)
            EXPECT_FALSE(Touches(lines[i], "^rMAC")) << lines[i];
    }
}

TEST(RoutineStore, NamesThatAreNoRoutineNamesAreRefusedBeforeAnythingIsSent) {
    RecordingServer rs;
    TRoutineStore store(rs.cc, 5);
    for (const char* name : {"X\") k ^Y s Z=(\"1.MAC", "NoExt", "a.mac", "A B.INT", ".MAC"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(store.Write(name, {"x"}), ETarvelUserError);
        EXPECT_THROW(store.Copy("Good.MAC", name, true), ETarvelUserError);
        EXPECT_THROW(store.Delete(name), ETarvelUserError);
    }
    EXPECT_TRUE(rs.Lines().empty());
}

// A move kills the source only after the target is written; one storage node shared by both names
// (A.INT to A.BAS) is not killed after its own rewrite.
TEST(RoutineStore, MoveKillsTheSourceAfterTheTargetIsWritten) {
    struct Case {
        const char* from;
        const char* to;
        const char* sourceKill; // empty: none
    } cases[] = {
        {"Old.MAC", "New.INT", "k ^rMAC(\"Old\")"},
        {"Same.INT", "Same.BAS", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        RecordingServer rs;
        const std::string base = RemoveExtension(c.from);
        const std::string g = RoutineTypeByExt(c.from).Global;
        rs.answers["CROUTINE"] = "1";
        rs.answers["CROUTINE(1)"] = std::string("\x03\x01") + "x";
        TRoutineStore(rs.cc, 5).Copy(c.from, c.to, true);
        const std::vector<std::string> lines = rs.Lines();
        const auto write =
            std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return Touches(l, " m ^"); });
        ASSERT_NE(write, lines.end());
        const auto kill = std::find(lines.begin(), lines.end(), std::string(c.sourceKill));
        if (*c.sourceKill) {
            ASSERT_NE(kill, lines.end());
            EXPECT_GT(kill, write);
        } else {
            EXPECT_EQ(kill, lines.end());
            EXPECT_EQ(
                std::count_if(lines.begin(), lines.end(),
                              [&](const std::string& l) { return l == "k ^" + g + "(\"" + base + "\")"; }),
                0);
        }
        EXPECT_EQ(lines.back(), "k ^rINDEX(\"" + base + "\",\"" + TextAfterLastChar(c.from, '.') + "\")");
    }
}

// Each mask runs its listers; the names of all masks come sorted and once each.
TEST(RoutineStore, MasksChooseTheListersAndTheNamesComeOnce) {
    RecordingServer rs;
    auto walk = [&](const std::string& global, std::vector<std::string> names) {
        std::string prev;
        for (const std::string& n : names) {
            rs.answers["$O(^" + global + "(\"" + prev + "\"))"] = n;
            prev = n;
        }
        rs.answers["$O(^" + global + "(\"" + prev + "\"))"] = "";
    };
    walk("rINC", {"AInc"});
    walk("rMAC", {"ABC", "Zed"});
    walk("ROUTINE", {"ABC", "Bas"});
    rs.answers["$G(^ROUTINE(\"ABC\",\"LANG\"))"] = "0";
    rs.answers["$G(^ROUTINE(\"Bas\",\"LANG\"))"] = "9";
    TRoutineStore store(rs.cc, 5);

    struct Case {
        const char* filter;
        std::vector<std::string> names;
    } cases[] = {
        {"A*.MAC;AB*.MAC", {"ABC.MAC"}},
        {"*.mac", {"ABC.INT", "ABC.MAC", "AInc.INC", "Bas.BAS", "Zed.MAC"}},
        {"*.bas", {"Bas.BAS"}},
        {"*.INT", {"ABC.INT"}},
        {"B*", {"Bas.BAS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(store.ListRoutines(c.filter), c.names);
    }
}

// A server that names a routine it named before would keep the listing going for ever: the
// listing stops at the repeated name with a message.
TEST(RoutineStore, AServerThatRepeatsANameStopsTheListingWithAMessage) {
    struct Case {
        const char* what;
        std::vector<std::string> names; // the answers in turn, from the empty name on
    } cases[] = {
        {"the same name again", {"Again", "Again"}},
        {"round in a circle", {"Again", "B", "C", "Again"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingServer rs;
        std::string previous;
        for (const std::string& n : c.names) {
            rs.answers["$O(^rMAC(\"" + previous + "\"))"] = n;
            previous = n;
        }
        try {
            TRoutineStore(rs.cc, 5).ListRoutines("*.MAC");
            ADD_FAILURE() << "not stopped";
        } catch (const ETarvelUserError& e) {
            EXPECT_STREQ(e.what(),
                         "The server named \"Again\" a second time while listing; the listing was stopped.");
        }
        // A request and its answer a name.
        EXPECT_EQ(rs.Lines().size(), 2 * c.names.size());
    }
}

// A name the server answers may hold any byte: the next question names it by its literal, so no
// control byte travels raw inside a string.
TEST(RoutineStore, NamesFromTheServerGoBackAsLiterals) {
    const std::string names[] = {
        "line one\rline two",
        "line one\nline two",
        std::string("before\0after", 12),
        "\xFF\xFFme",
        std::string("\"quoted\"\r\n\0\xFF\"", 14),
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(Escape(name));
        RecordingServer rs;
        rs.answers["$O(^rMAC(\"\"))"] = name;
        rs.answers["$O(^rMAC(" + ServerValueLiteral(name) + "))"] = "";
        try {
            EXPECT_EQ(TRoutineStore(rs.cc, 5).ListRoutines("*.MAC"), std::vector<std::string>{name + ".MAC"});
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << "\n" << rs.Transcript();
        }
    }
}

// Version 3 and below read the compiler's list of errors; later versions print them as terminal
// output. A routine the server class cannot open compiles nothing.
TEST(RoutineStore, CompileUsesTheCompilerOfTheServersGeneration) {
    {
        RecordingServer rs;
        rs.answers["RtnObj"] = "1@%Routine";
        EXPECT_TRUE(TCacheRoutine::Compile(rs.cc, "R.MAC", 5));
        EXPECT_EQ(rs.Lines(),
                  (std::vector<std::string>{"x s RtnObj=##class(%Routine).%New(\"R.MAC\")", "r RtnObj",
                                            "= 1@%Routine", "t s TmpRes=RtnObj.Compile()", "k RtnObj"}));
    }
    {
        RecordingServer rs;
        rs.answers["RtnObj"] = "1@%Routine";
        rs.answers["$G(errmsgs(0),0)"] = "2";
        rs.answers["$G(errmsgs(1),\"\")"] = "first";
        rs.answers["$G(errmsgs(2),\"\")"] = "second";
        std::vector<std::string> messages;
        EXPECT_TRUE(TCacheRoutine::Compile(rs.cc, "R.INT", 3, &messages));
        EXPECT_EQ(messages, (std::vector<std::string>{"first", "second"}));
        const std::vector<std::string> lines = rs.Lines();
        EXPECT_EQ(lines.back(), "k RtnObj");
        EXPECT_NE(std::find(lines.begin(), lines.end(), "x d RtnObj.%Close()"), lines.end());
    }
    {
        RecordingServer rs;
        rs.answers["RtnObj"] = "";
        EXPECT_FALSE(TCacheRoutine::Compile(rs.cc, "R.MAC", 5));
        EXPECT_EQ(rs.Lines().back(), "k RtnObj");
    }
}
