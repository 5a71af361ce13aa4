// Moving a whole string list to and from the server: a stream object through the two server
// variables in pieces, and BLOBs, against the fake server (exact texts) and the emulator.
#include "emulator/Emulator.h"
#include "runtime/wrappers/StringListWrappers.h"
#include "serverlink/Blob.h"
#include "serverlink/Connection.h"
#include "support/FakeServer.h"
#include "support/ScriptedDialogs.h"
#include "support/Transcript.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace fenrik;
using namespace fenrik::test;

namespace wrappers_test {

namespace {

std::string Arg1(const std::string& value) {
    return TCacheList::CreateFrom({value}).Text();
}

// A string-list wrapper on a connection to a transcript server; every failure is recorded.
struct TransferBench {
    // The event handler holds this, so the bench has to stay at the address where it was built.
    explicit TransferBench(std::vector<TStep> steps) : transcript(std::move(steps)) {
        Connect(cc, transcript.server);
        w.reset(CreateWrapper<TMStringList>());
        w->SetConnection(&cc);
        w->OnEvent = [this](std::int64_t, const std::string& name, std::string& args) {
            // The event's arguments are a $LIST text whose fourth element is the error message,
            // after the object reference, the method and the exception class.
            TCacheList l;
            l.SetText(args);
            if (name == "OnException")
                failures.push_back(name + ": " + l.GetItem(4));
        };
    }
    std::string Call(const std::string& method, const std::string& arg) {
        std::string args = Arg1(arg), result;
        w->CallMethod(method, args, result);
        return result;
    }
    // Members are destroyed in reverse order, so the wrapper goes before the connection it was
    // given, and the connection before the transcript server.
    TranscriptServer transcript;
    TMConnect cc;
    std::unique_ptr<TMStringList> w;
    std::vector<std::string> failures;
};

} // namespace

TEST(StringListTransfer, LoadFromStreamReadsPiecesUntilAnEmptyReadAndKillsBothVariables) {
    // 40,000 characters whose first line break straddles the first piece's end.
    std::string content = std::string(16383, 'a') + "\r\n";
    // Adding 100000 and dropping the first digit pads the number to five digits, so every line
    // takes 12 characters. From 16385 the loop stops at 39989, which leaves room for nine z's and
    // the closing line break.
    for (int i = 0; content.size() < 40000 - 12; ++i)
        content += "line " + std::to_string(100000 + i).substr(1) + "\r\n";
    content += std::string(40000 - 2 - content.size(), 'z') + "\r\n";
    ASSERT_EQ(content.size(), 40000u);

    std::vector<TStep> steps = {{"x s TmpVarName=##class(%TMPersistent).GetObjOref(5)", ""},
                                {"x d TmpVarName.Rewind()", ""}};
    std::size_t at = 0;
    // The first three sizes add up to 40000, and the final zero is the empty read that ends the
    // loop. At that point at equals the content's size, where substr still gives an empty text
    // instead of throwing.
    for (std::size_t n : {16384u, 16384u, 7232u, 0u}) {
        // Read takes the length variable by reference and leaves the count read in it, or -1 at
        // the end, so 16384 has to be written again before each piece.
        steps.push_back({"w TmpVarName22=16384", ""});
        steps.push_back({"r TmpVarName.Read(.TmpVarName22)", content.substr(at, n)});
        steps.push_back({"r TmpVarName22", n ? std::to_string(n) : "-1"});
        at += n;
    }
    steps.push_back({"k TmpVarName", ""});
    steps.push_back({"k TmpVarName22", ""});
    TransferBench bench(steps);
    bench.w->Lines()->SetText("old");

    EXPECT_EQ(bench.Call("LoadFromStream", "5"), "");
    EXPECT_EQ(bench.transcript.FirstDifference(), "");
    EXPECT_TRUE(bench.failures.empty());
    EXPECT_EQ(bench.w->Lines()->Text(), content);
    // The carriage return ends the first piece and the line feed starts the second. A clean first
    // line shows that the pieces are joined before they are split into lines.
    EXPECT_EQ(bench.w->Lines()->Get(0), std::string(16383, 'a'));
}

TEST(StringListTransfer, SaveToStreamOfAnEmptyListClearsAndRewindsAndWritesNothing) {
    TransferBench bench(ReadTranscript(std::string(FENRIK_TEST_DATA) + "/golden/save_empty_list.transcript"));
    EXPECT_EQ(bench.Call("SaveToStream", "5"), "");
    EXPECT_EQ(bench.transcript.FirstDifference(), "");
    EXPECT_TRUE(bench.failures.empty());
}

TEST(StringListTransfer, AReferenceThatIsNoNumberFailsBeforeAnythingIsSent) {
    // With no steps in the transcript, a command that did get sent would show up as a difference.
    TransferBench bench({});
    // The reference ends up inside the command text, as in GetObjOref(5), so anything but a whole
    // number has to be refused beforehand. Four references through two methods make the eight
    // failures counted below.
    for (const char* reference : {"5@%Library.GlobalCharacterStream", "1) k ^X d $zf(-1,\"rm\"", "", "5 5"}) {
        bench.Call("SaveToStream", reference);
        bench.Call("LoadFromStream", reference);
    }
    EXPECT_EQ(bench.transcript.FirstDifference(), "");
    ASSERT_EQ(bench.failures.size(), 8u);
    EXPECT_EQ(bench.failures[0],
              "OnException: '5@%Library.GlobalCharacterStream' is not a valid integer value");
}

TEST(StringListTransfer, AServerErrorInTheMiddleIsReportedAndTheListKept) {
    // The script ends where the first Read would follow, so the load breaks off after the stream
    // has been opened and rewound but before any content arrives.
    TransferBench bench({{"x s TmpVarName=##class(%TMPersistent).GetObjOref(7)", ""},
                         {"x d TmpVarName.Rewind()", ""},
                         {"w TmpVarName22=16384", ""}});
    bench.w->Lines()->SetText("kept");
    bench.Call("LoadFromStream", "7");
    ASSERT_EQ(bench.failures.size(), 1u);
    EXPECT_EQ(bench.w->Lines()->Text(), "kept\r\n");
}

TEST(StringListTransfer, AgainstTheEmulatorWhatIsSavedLoadsBackLineForLine) {
    emu::Emulator emulator;
    emulator.Start();
    TMConnect cc;
    cc.SetHost("127.0.0.1");
    cc.SetServerPort(emulator.Port());
    cc.SetTimeOutMilliseconds(10000);
    cc.SetActive(true);
    cc.Execute("s S=##class(%Library.GlobalCharacterStream).%New()");
    // The unary plus reduces the object reference to its leading number, the form in which the
    // transfer methods take it. Zero would mean that no object was created.
    const std::string reference = cc.GetValue("+S");
    ASSERT_NE(reference, "0");

    std::unique_ptr<TMStringList> out(CreateWrapper<TMStringList>());
    std::unique_ptr<TMStringList> in(CreateWrapper<TMStringList>());
    out->SetConnection(&cc);
    in->SetConnection(&cc);
    std::vector<std::string> failures;
    for (TMStringList* w : {out.get(), in.get()})
        w->OnEvent = [&](std::int64_t, const std::string& name, std::string& args) {
            if (name == "OnException")
                failures.push_back(args);
        };
    // More than two pieces, with quotes, blank lines and code-page letters.
    for (int i = 0; i < 3000; ++i)
        out->Lines()->Add(i % 7 == 0 ? std::string() : "line \"" + std::to_string(i) + "\" \xc4\xe0");
    std::string args = Arg1(reference), result;
    out->CallMethod("SaveToStream", args, result);
    // The same argument text serves both calls, so saving must leave the reference in it
    // unchanged.
    in->CallMethod("LoadFromStream", args, result);
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(in->Lines()->Equals(*out->Lines()));
    EXPECT_EQ(in->Lines()->Count(), 3000);
    // $d gives 0 for an undefined variable, so the sum is 0 only when both transfer variables have
    // been killed.
    EXPECT_EQ(cc.GetValue("$d(TmpVarName)+$d(TmpVarName22)"), "0");
    EXPECT_EQ(cc.GetValue("S.Size"), std::to_string(out->Lines()->Text().size()));

    // A number that names no object makes the server refuse the first use of it.
    args = Arg1("999999");
    in->CallMethod("LoadFromStream", args, result);
    EXPECT_EQ(failures.size(), 1u);
    // The failed load must not have cleared or shortened what the earlier one brought in.
    EXPECT_TRUE(in->Lines()->Equals(*out->Lines()));
    cc.SetActive(false);
}

TEST(StringListTransfer, BlobsRoundTripThroughTheEmulator) {
    emu::Emulator emulator;
    emulator.Start();
    TMConnect cc;
    cc.SetHost("127.0.0.1");
    cc.SetServerPort(emulator.Port());
    cc.SetTimeOutMilliseconds(10000);
    cc.SetActive(true);
    const std::string blob = std::to_string(TBlobTransfer(cc).CreateBlob("Resources"));
    std::unique_ptr<TMStringList> out(CreateWrapper<TMStringList>());
    std::unique_ptr<TMStringList> in(CreateWrapper<TMStringList>());
    out->SetConnection(&cc);
    in->SetConnection(&cc);
    // A long line, a blank line and a last line without a break all have to survive the trip.
    out->Lines()->SetText(std::string(5000, 'q') + "\r\nsecond\r\n\r\nlast");
    std::string args = Arg1(blob), result;
    out->CallMethod("SaveToBLOB", args, result);
    in->CallMethod("LoadFromBLOB", args, result);
    EXPECT_TRUE(in->Lines()->Equals(*out->Lines()));
    cc.SetActive(false);
}

} // namespace wrappers_test
