// Hostile requests sent to the emulator program itself: indirections that lead nowhere, missing
// arguments, and calls of the server's routines and classes with arguments that once killed or hung
// it or got wrong answers. Each is answered (in the server's error form where it is wrong), the
// process stays up, and another session goes on being served.

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "emulator/EmulatorChild.h"
#include "emulator/WireClient.h"

using fenrik::test::EmulatorChild;
using fenrik::test::WireClient;
using fenrik::test::WireFrame;

namespace {

struct Hostile {
    char kind;          // 'x' execute, 'r' evaluate, 'w' set, 'k' kill
    const char* text;   // u is undefined throughout; a row may read what the one before it set
    const char* answer; // the reply's start: an error frame, or "=" and the value
};

const Hostile kHostile[] = {
    // MERGE: target, source and the whole argument by indirection
    {'x', "m @u", "!<UNDEFINED>"},
    {'x', "m @u=a", "!<UNDEFINED>"},
    {'x', "m a=@u", "!<UNDEFINED>"},
    {'x', "s e=\"\" m @e", "!<SYNTAX>"},
    {'x', "s e=\"a\" m @e", "!<SYNTAX>"},
    {'x', "s e=\"@e\" m @e", "!<FRAMESTACK>"},
    {'x', "s e=\"$H\" m a=@e", "!<SYNTAX>"},
    {'x', "s e=\"a=b\",b(1)=2 m @e", "="},
    {'r', "a(1)", "=2"},
    {'x', "m ", "!<SYNTAX>"},
    {'x', "m a=", "!<SYNTAX>"},
    {'x', "m =a", "!<SYNTAX>"},
    // SET
    {'x', "s @u", "!<UNDEFINED>"},
    {'x', "s @u=1", "!<UNDEFINED>"},
    {'x', "s @u@(1)=1", "!<UNDEFINED>"},
    {'x', "s (a,@u)=1", "!<UNDEFINED>"},
    {'x', "s $P(@u,\",\",2)=1", "!<UNDEFINED>"},
    {'x', "s e=\"\" s @e", "!<SYNTAX>"},
    {'x', "s e=\"@e\" s @e", "!<FRAMESTACK>"},
    {'x', "s e=\"1+1\" s @e=1", "!<SYNTAX>"},
    {'x', "s ", "!<SYNTAX>"},
    {'x', "s a=", "!<SYNTAX>"},
    // KILL and NEW
    {'x', "k @u", "!<UNDEFINED>"},
    {'x', "k @u@(1)", "!<UNDEFINED>"},
    {'x', "s e=\"\" k @e", "!<SYNTAX>"},
    {'x', "s e=\"$H\" k @e", "!<SYNTAX>"},
    {'x', "s e=\"@e\" k @e", "!<FRAMESTACK>"},
    {'x', "k (@u)", "!<SYNTAX>"},
    {'x', "k ,", "!<SYNTAX>"},
    {'x', "n @u", "!<UNDEFINED>"},
    {'x', "s e=\"^g\" n @e", "!<SYNTAX>"},
    {'x', "n (@u)", "!<SYNTAX>"},
    // LOCK
    {'x', "l @u", "!<UNDEFINED>"},
    {'x', "l +@u:0", "!<UNDEFINED>"},
    {'x', "l -@u", "!<UNDEFINED>"},
    {'x', "l +(@u):0", "!<UNDEFINED>"},
    {'x', "l +@u@(1):0", "!<UNDEFINED>"},
    {'x', "s e=\"\" l @e", "!<SYNTAX>"},
    {'x', "l +:0", "!<SYNTAX>"},
    // DO and XECUTE
    {'x', "d @u", "!<UNDEFINED>"},
    {'x', "s e=\"\" d @e", "!<SYNTAX>"},
    {'x', "s e=\"@e\" d @e", "!<FRAMESTACK>"},
    {'x', "d $$@u", "!<SYNTAX>"},
    {'x', "d ^", "!<SYNTAX>"},
    {'x', "x @u", "!<UNDEFINED>"},
    {'x', "s e=\"\" x @e", "!<SYNTAX>"},
    {'x', "s e=\"\"\"s a=7\"\"\" x @e", "="},
    {'r', "a", "=7"},
    {'x', "x \"\"", "="},
    {'x', "x u", "!<UNDEFINED>"},
    {'x', "s e=\"x e\" x e", "!<FRAMESTACK>"},
    {'x', "x ", "!<SYNTAX>"},
    // commands of one argument, without it or with one that leads nowhere
    {'x', "zn", "!<SYNTAX>"},
    {'x', "zn @u", "!<UNDEFINED>"},
    {'x', "hang @u", "!<UNDEFINED>"},
    {'x', "hang", "!<SYNTAX>"},
    {'x', "i @u", "!<UNDEFINED>"},
    {'x', "while @u {}", "!<UNDEFINED>"},
    {'x', "q @u", "!<UNDEFINED>"},
    // FOR and WRITE over an indirection
    {'x', "f @u=1:1:2 q", "!<UNDEFINED>"},
    {'x', "w @u", "!<UNDEFINED>"},
    {'x', "w @\"\"", "!<SYNTAX>"},
    // functions of an indirection, and missing arguments
    {'r', "$O(@u)", "!<UNDEFINED>"},
    {'r', "$O(@u@(\"\"))", "!<UNDEFINED>"},
    {'r', "$O(@\"\")", "!<SYNTAX>"},
    {'r', "$D(@u)", "!<UNDEFINED>"},
    {'r', "$D(@\"$H\")", "!<SYNTAX>"},
    {'r', "$G(@u)", "!<UNDEFINED>"},
    {'r', "$G(@u,1)", "!<UNDEFINED>"},
    {'r', "$G(@\"1+1\")", "!<SYNTAX>"},
    {'r', "$NAME(@u)", "!<UNDEFINED>"},
    {'r', "$I(@u)", "!<UNDEFINED>"},
    {'r', "$O()", "!<SYNTAX>"},
    {'r', "$D()", "!<SYNTAX>"},
    {'r', "$G()", "!<SYNTAX>"},
    {'r', "$G(,1)", "!<SYNTAX>"},
    {'r', "$P()", "!<SYNTAX>"},
    {'r', "$L(,)", "!<SYNTAX>"},
    {'r', "$$@u", "!<SYNTAX>"},
    {'r', "$$@u()", "!<SYNTAX>"},
    {'r', "$$^()", "!<SYNTAX>"},
    {'r', "$$()", "!<SYNTAX>"},
    {'r', "@u", "!<UNDEFINED>"},
    {'r', "@\"\"", "!<SYNTAX>"},
    {'r', "@u@(1)", "!<UNDEFINED>"},
    {'r', "$S()", "!<SYNTAX>"},
    {'r', "$CASE()", "!<SYNTAX>"},
    {'r', "", "!<SYNTAX>"},
    // the set and kill requests name their variable by text
    {'w', "@u", "!<UNDEFINED>"},
    {'w', "@u@(1)", "!<UNDEFINED>"},
    {'w', "", "!<SYNTAX>"},
    {'k', "@u", "!<UNDEFINED>"},
    {'k', "$H", "!<SYNTAX>"},
    {'k', "", "!<SYNTAX>"},
};

TEST(EmulatorProgram, StaysUpThroughIndirectionsAndMissingArguments) {
    EmulatorChild program;
    ASSERT_GT(program.Port(), 0) << "the program did not print its port";
    WireClient victim(program.Port()), witness(program.Port());
    victim.Login();
    witness.Login();
    for (const Hostile& h : kHostile) {
        SCOPED_TRACE(std::string(1, h.kind) + " " + h.text);
        std::string reply;
        try {
            reply = victim.Call(std::string(1, h.kind), {h.text});
        } catch (const std::runtime_error& e) {
            reply = std::string("no answer: ") + e.what();
        }
        ASSERT_TRUE(program.Running()) << "the process went down, status " << program.Status();
        const std::string answer = h.answer[0] == '=' ? std::string(h.answer + 1) : h.answer;
        if (h.answer[0] == '=')
            EXPECT_EQ(reply, answer);
        else
            EXPECT_EQ(reply.substr(0, answer.size()), answer) << reply;
        EXPECT_EQ(witness.Eval("1+1"), "2");
        if (reply.rfind("no answer", 0) == 0) { // the session is gone: go on in a new one
            victim.Open(program.Port());
            victim.Login();
        }
    }
    EXPECT_TRUE(program.Stop());
}

// ---- the server's routines and classes ----

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// A zlib stream of n zero bytes, made a piece at a time: some hundred times smaller than n.
std::string ZlibOfZeros(std::size_t n) {
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    std::string zeros(1 << 16, '\0'), out;
    char buf[1 << 16];
    for (std::size_t left = n;;) {
        const std::size_t take = std::min(left, zeros.size());
        left -= take;
        z.next_in = reinterpret_cast<Bytef*>(zeros.data());
        z.avail_in = static_cast<uInt>(take);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int r;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buf);
            z.avail_out = sizeof buf;
            r = deflate(&z, flush);
            out.append(buf, sizeof buf - z.avail_out);
        } while (z.avail_out == 0);
        if (r == Z_STREAM_END)
            break;
    }
    deflateEnd(&z);
    return out;
}

struct Step {
    enum Who { Victim, Witness } who;
    char kind; // 'x' execute, 'r' evaluate, 'w' set (text is the name), 'f' group fetch
    std::string text;
    // The reply's start: an error frame, or "=" and the value; for 'f' "=" and one of the rows.
    std::string answer;
    std::string value = {}; // what 'w' sets
};

struct PartCase {
    const char* what;
    std::vector<std::string> switches;
    std::string witnessNamespace;
    std::vector<Step> steps;
};

constexpr Step::Who V = Step::Victim;
constexpr Step::Who W = Step::Witness;
const std::string kBig = "9223372036854775807";

std::vector<PartCase> ServerPartCases() {
    std::vector<PartCase> cases;
    // 1. A BLOB kind holding "~" supplied the chunk count, and the count overflowed.
    cases.push_back(
        {"blob kind with a tilde",
         {},
         "USER",
         {{V, 'r', "$$CreateBLOB(\"k~" + kBig + "\")", "=1"},
          {V, 'x', "d AddBLOBBlock(1,\"abc\")", "="},
          {V, 'r', "$p(^BLOB(1),\"~\",2)_^BLOB(1,1)_$o(^BLOB(\"k~" + kBig + "\",\"\"))", "=1abc1"},
          {V, 'x', "d DeleteBLOB(1)", "="},
          {V, 'r', "$d(^BLOB(\"k~" + kBig + "\"))_$d(^BLOB(1))", "=00"},
          {V, 'x', "s ^BLOB(2)=\"k~" + kBig + "~0~x\"", "="},
          {V, 'x', "d AddBLOBBlock(2,\"a\")", "!<STORE>"}}});
    // 2. Chains nested to the left as deep as the text is long.
    cases.push_back({"long chains",
                     {},
                     "USER",
                     {{V, 'r', "1" + Repeat("+1", 20000), "=20001"},
                      {V, 'r', "$j(\"\",20000)" + Repeat("_\"a\"", 15000), "!<MAXSTRING>"},
                      {V, 'r', "u" + Repeat(".p", 20000), "!<UNDEFINED>"},
                      {V, 'r', Repeat("@", 20000) + "u", "!<SYNTAX>"}}});
    // 3. A day count past any date.
    cases.push_back(
        {"routine stamp of no date",
         {},
         "USER",
         {{V, 'x', "s ^rMAC(\"HX\",0)=\"99999999999999999999,0\",^rMAC(\"HY\",0)=\"47117,61\"", "="},
          {V, 'r', "##class(%RoutineMgr).TS(\"HX.MAC\")", "="},
          {V, 'r', "##class(%RoutineMgr).TS(\"HY.MAC\")", "=1970-01-01 00:01:01"}}});
    // 4. Collection steps from the largest key.
    cases.push_back(
        {"collection steps at the largest key",
         {"--seed", "demo"},
         "USER",
         {{V, 'x', "s l=##class(%ListOfDataTypes).%New() d l.Insert(\"a\")", "="},
          {V, 'r', "l.Next(" + kBig + ")_\"/\"_l.Previous(-" + kBig + "-1)_\"/\"_l.Next(0)", "=//1"},
          {V, 'x', "s k=" + kBig + ",v=l.GetNext(.k)", "="},
          {V, 'r', "k_\"/\"_v", "=/"},
          {V, 'x', "s c=##class(%Dictionary.ClassDefinition).%OpenId(\"User.Person\")", "="},
          {V, 'r', "c.Properties.Next(" + kBig + ")_\"/\"_c.Properties.Next(0)", "=/1"},
          {V, 'x', "s k=" + kBig + ",v=c.Properties.GetNext(.k)", "="},
          {V, 'r', "k_\"/\"_v", "=/"}}});
    // 5. Loops bounded only by a stored count.
    cases.push_back(
        {"stored counts of no end",
         {"--seed", "demo"},
         "USER",
         {{V, 'x', "s ^BLOB(77)=\"k~1E18~0~x\"", "="},
          {V, 'x', "d ClearBLOB(77)", "="},
          {V, 'r', "^BLOB(77)", "=k~0~0~x"},
          {V, 'x',
           "s p=##class(%TarvProject).%New(\"P~99999999999999\") d p.SetPicturesList($lb(\"pic\")) "
           "s s=stream(\"pic\") d s.Write(\"abc\"),p.Save()",
           "="},
          {V, 'x', "s q=##class(%TarvProject).%New(\"P~99999999999999\") d q.Load(),q.Save()", "="},
          {V, 'r', "q.Images.GetAt(\"pic\").Read()", "=abc"},
          {V, 'x', "s ^ROUTINE(\"HUGE\",0,0)=1E15,^ROUTINE(\"HUGE\",0,1)=\"HUGE q 7\"", "="},
          {V, 'r', "$$^HUGE", "=7"},
          {V, 'x', "s sc=##class(%Routine).%New(\"HUGE.INT\").Compile()", "="},
          {V, 'r', "sc", "=1"},
          {V, 'x', "s ^oddDEF(\"User.Person\",\"m\",\"Big\",30)=1E15", "="},
          {V, 'r', "##class(%Dictionary.MethodDefinition).%OpenId(\"User.Person||Big\").Implementation.Size",
           "=0"},
          {V, 'r', "$$Compile^%apiOBJ(\"User.Person\",\"-d\")", "=1"}}});
    // 6. A mask of many stars against a name it does not match.
    cases.push_back({"global directory mask of many stars",
                     {},
                     "USER",
                     {{V, 'x', "s ^" + std::string(30, 'a') + "=1", "="},
                      {V, 'x', "d Fetch^%GD(\"" + std::string(30, '*') + "b\",0,0)", "="},
                      {V, 'r', "$d(^%utility($j))", "=0"},
                      {V, 'x', "d Fetch^%GD(\"**a*?\",0,0)", "="},
                      {V, 'r', "$o(^%utility($j,\"\"))", "=^" + std::string(30, 'a')}}});
    // 8. A compressed BLOB that inflates past what a BLOB holds.
    {
        const std::string bomb = ZlibOfZeros(80u << 20);
        const std::size_t chunks = (bomb.size() + 2047) / 2048;
        PartCase c{"compressed BLOB of no bound",
                   {},
                   "USER",
                   {{V, 'x', "s ^BLOB(77)=\"z~" + std::to_string(chunks) + "~1~x\"", "="}}};
        for (std::size_t i = 0; i < chunks; ++i)
            c.steps.push_back(
                {V, 'w', "^BLOB(77," + std::to_string(i + 1) + ")", "=", bomb.substr(i * 2048, 2048)});
        c.steps.push_back({V, 'r', "$$ListBLOB^%ZADOZAD(77)", "!<STORE>"});
        c.steps.push_back({V, 'x', "d AddBLOBBlock(77,\"a\")", "!<STORE>"});
        cases.push_back(std::move(c));
    }
    // 9. A project without a name.
    cases.push_back({"project of no name",
                     {},
                     "USER",
                     {{V, 'x', "s ^TarvProject(\"Kept\")=1,p=##class(%TarvProject).%New(\"\")", "="},
                      {V, 'x', "d p.Save()", "!<SUBSCRIPT>"},
                      {V, 'x', "d p.Load()", "!<SUBSCRIPT>"},
                      {V, 'r', "$o(^TarvProject(\"\"))", "=Kept"}}});
    // 10. "%" routines are one for every namespace, and so are their edit locks.
    cases.push_back({"edit lock of a shared routine",
                     {"--namespace", "USER", "--namespace", "OTHER"},
                     "OTHER",
                     {{V, 'r', "##class(%Routine).LockRoutine(\"%ZEdit\",1)", "=1"},
                      {W, 'r', "##class(%Routine).LockRoutine(\"%ZEdit\",1)", "=0"},
                      {W, 'r', "##class(%Routine).LockRoutine(\"ZEdit\",1)", "=1"},
                      {V, 'r', "##class(%Routine).LockRoutine(\"ZEdit\",1)", "=1"}}});
    // 11. A job number past 32 bits named another job.
    cases.push_back(
        {"lock removal for a job number past 32 bits",
         {},
         "USER",
         {{W, 'x', "s ^%J=$j l +^w", "="},
          {V, 'x', "zn \"%SYS\"", "="},
          {V, 'r', "$system.Status.IsError(##class(SYS.Lock).DeleteAllLocks(^%J+4294967296))", "=1"},
          {V, 'x', "zn \"USER\" l +^w:0 s t=$t", "="},
          {V, 'r', "t", "=0"}}});
    // 12. Every field of a class-query row keeps its "~" out.
    cases.push_back(
        {"class query row of a super class with a tilde",
         {},
         "USER",
         {{V, 'x', "s ^oddDEF(\"User.Q\",60)=\"a~b\",^oddDEF(\"User.Q\",\"TimeChanged\")=\"6~7\"", "="},
          {V, 'f', " $$RunQuery^%ZQORLS(\"%ClassDefinition\",\"ClassInfo\")", "=User.Q~a b~~6 7"}}});
    // 13. References and local names of another form.
    cases.push_back({"references of another form",
                     {},
                     "USER",
                     {{V, 'x', "s n=$$CreateBLOB(\"x\"),a(1)=2,^a.b(1)=3", "="},
                      {V, 'r', "$$ExportToBLOB^%ZADOZAD(n,\"a.b.c\")", "=0"},
                      {V, 'r', "$$ExportToBLOB^%ZADOZAD(n,\"a..\")", "=0"},
                      {V, 'r', "$$ExportToBLOB^%ZADOZAD(n,\"^a..\")", "=0"},
                      {V, 'r', "$$ExportToBLOB^%ZADOZAD(n,\"a\")_$$ExportToBLOB^%ZADOZAD(n,\"^a.b\")", "=11"},
                      {V, 'x', "d GetDirNSP^%SYS.GD(\"USER\",\"a b\")", "!<UNDEFINED>"},
                      {V, 'x', "d GetDir^%GD(\"USER\",\"a.b\")", "!<UNDEFINED>"},
                      {V, 'x', "d GetDir^%GD(\"USER\",\"dir\")", "="},
                      {V, 'r', "$o(dir(\"a\"))", "=a.b"}}});
    // 14. A list element past two bytes of length, past the string limit.
    cases.push_back(
        {"bit string past the string limit",
         {},
         "USER",
         {{V, 'r', "$ll(##class(%TarvProject).GetGlobalNodeAsBitString($j(\"\",8192)))", "!<MAXSTRING>"},
          {V, 'r', "$li(##class(%TarvProject).GetGlobalNodeAsBitString(\"A\"),3)", "=10000010"}}});
    return cases;
}

std::string Answer(WireClient& c, const Step& s) {
    if (s.kind == 'w')
        return c.Call("w", {s.text, s.value});
    if (s.kind != 'f')
        return c.Call(std::string(1, s.kind), {s.text});
    c.SendRequest("fl", {s.text});
    std::vector<WireFrame> frames = c.Reply();
    if (frames.back().tag != "<OK>")
        return "!" + frames.back().text;
    std::string rows;
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) // the last is the request's own value
        rows += "\n" + frames[i].data;
    return rows + "\n";
}

// Waits until the process stays idle (under 5% of a core) over half a second; false when it does
// not within the time.
bool Idle(EmulatorChild& program, std::chrono::seconds within) {
    const auto end = std::chrono::steady_clock::now() + within;
    const long tick = ::sysconf(_SC_CLK_TCK);
    do {
        const long long before = program.CpuTicks();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if ((program.CpuTicks() - before) * 1000 < tick * 25) // 5% of 500 ms
            return true;
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// The sanitizer's leak check at exit scans the whole heap, for longer than the emulator takes to
// stop on a loaded machine: the program whose stop is timed runs without it (the fuzz target of the
// server parts and the in-process tests check these paths for leaks).
std::string WithoutLeakCheck() {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : std::string()) + "detect_leaks=0";
}

// One case in a program of its own: every step answered as the table says, the witness still
// served, the victim's job gone once its client drops, and the program ending within a second.
void RunPartCase(const PartCase& c) {
    EmulatorChild program(c.switches, {WithoutLeakCheck()});
    ASSERT_GT(program.Port(), 0) << "the program did not print its port";
    WireClient victim(program.Port()), witness(program.Port());
    victim.Login();
    witness.Login(c.witnessNamespace);
    for (const Step& s : c.steps) {
        SCOPED_TRACE(std::string(1, s.kind) + " " + s.text.substr(0, 200));
        std::string reply;
        try {
            reply = Answer(s.who == Step::Victim ? victim : witness, s);
        } catch (const std::runtime_error& e) {
            reply = std::string("no answer: ") + e.what();
        }
        ASSERT_TRUE(program.Running()) << "the process went down, status " << program.Status();
        if (s.kind == 'f' && s.answer[0] == '=')
            EXPECT_NE(reply.find("\n" + s.answer.substr(1) + "\n"), std::string::npos) << reply;
        else if (s.answer[0] == '=')
            EXPECT_EQ(reply, s.answer.substr(1));
        else
            EXPECT_EQ(reply.substr(0, s.answer.size()), s.answer) << reply;
        if (reply.rfind("no answer", 0) == 0)
            break; // the job is stuck: what follows is whether dropping it ends it
    }
    EXPECT_EQ(witness.Eval("1+1"), "2");
    victim.Close();
    EXPECT_TRUE(Idle(program, std::chrono::seconds(10))) << "a dropped job kept a core busy";
    EXPECT_TRUE(program.StopWithin(std::chrono::seconds(1)));
}

TEST(EmulatorProgram, ServerPartsAnswerHostileCallsAndDroppedJobsEnd) {
    for (const PartCase& c : ServerPartCases()) {
        SCOPED_TRACE(c.what);
        RunPartCase(c);
    }
}

} // namespace
