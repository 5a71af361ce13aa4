// The form design kept in a class: writing it as comment lines of DesignDefinition, the split of a
// long design over continuation methods, reading it back, the older ^BLOB store and deleting a
// class with its design.

#include "classmodel/StoredDesign.h"
#include "Fixtures.h"
#include "classmodel/ClassServer.h"
#include "platform/Errors.h"
#include "serverlink/Connection.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <map>

using namespace fenrik;
using namespace fenrik::test;
using fenrik::classmodel::DesignMethodLimit;

namespace {

// Fixture for the tests that need no server. The model is marked as fully loaded, so a design
// method that is not found is simply absent and no request is needed to make sure. Design() puts a
// ready stored method into the model, and MethodNames() shows which methods are left after a write
// or a split.
class DesignStore : public ::testing::Test {
protected:
    void SetUp() override { cls.FullyLoaded = true; } // every method is in the model

    TCacheMethod& Design(TStringList code) {
        TCacheMethod& m = cls.AddMethod("DesignDefinition");
        m.FormalSpec = "Args:%String";
        m.Code = std::move(code);
        return m;
    }

    // Lists the names in the model's own order, so the comparisons check the order of methods as
    // well as their presence.
    std::vector<std::string> MethodNames() const {
        std::vector<std::string> names;
        for (const TCacheMethod& m : cls.Methods)
            names.push_back(m.Name);
        return names;
    }

    TCacheClass cls;
};

} // namespace

TEST_F(DesignStore, ADesignIsWrittenAsCommentLinesUnderTheSurfaceObjectLine) {
    // The old argument list is there to be cleared: the existing method is reused, and its
    // FormalSpec must end up empty.
    cls.AddMethod("DesignDefinition").FormalSpec = "Old:%String";
    cls.AddMethod("DesignDefinition1");
    cls.AddMethod("DesignDefinition100");
    // One past the last continuation number, so it has to survive the clean-up.
    cls.AddMethod("DesignDefinition101");
    cls.AddMethod("Run");
    cls.Design = "object Form1: TForm1\r\n  Left = 10\r\nend\r\n";
    TCacheMethod& m = cls.StoreDesignInMethod(true);
    EXPECT_EQ(m.Name, "DesignDefinition");
    // The first line gets the fixed names whatever the form was called. The others take " ;" in
    // front and keep their own indentation, and the final line break adds no empty line.
    EXPECT_EQ(m.Code, (TStringList{" ;object DesignForm: TDesignForm", " ;  Left = 10", " ;end"}));
    EXPECT_EQ(m.FormalSpec, "");
    // Continuations 1 to 100 go; a short design makes none of its own.
    EXPECT_EQ(MethodNames(), (std::vector<std::string>{"DesignDefinition", "DesignDefinition101", "Run"}));
}

TEST_F(DesignStore, AClassWithoutTheMethodGetsOneWithTheDefaults) {
    // There is no line break after "end" here, and the stored lines still come out in the same
    // form.
    cls.Design = "object A: TA\r\nend";
    TCacheMethod& m = cls.StoreDesignInMethod(false);
    EXPECT_EQ(m.CodeMode, "code");
    EXPECT_EQ(m.Language, "cache");
    EXPECT_EQ(m.Code, (TStringList{" ;object DesignForm: TDesignForm", " ;end"}));
    EXPECT_EQ(cls.Methods.Count(), 1);
}

// Lines of n characters; with CR LF after each the code is n + 2 long.
TEST_F(DesignStore, ASplitHappensOnlyPastTheLimit) {
    // Two characters short of the limit, so that the line and its CR LF together reach it exactly.
    const std::string fill(DesignMethodLimit - 2, 'a');
    // The line that passes the limit still stays in the method, followed by " q"; only the lines
    // after it move on. In the next-to-last case fill reaches the limit, "x" passes it and stays,
    // and "y" goes to DesignDefinition1. When nothing follows the passing line, no continuation is
    // made.
    const struct {
        const char* name;
        TStringList code;
        TStringList method;       // the design method afterwards, beyond its first line
        TStringList continuation; // DesignDefinition1, when one is made
    } cases[] = {
        {"exactly the limit", {fill}, {}, {}},
        {"one more character", {fill + "b"}, {" q"}, {}},
        {"passed on the last line", {fill, "x"}, {"x", " q"}, {}},
        {"passed on the next-to-last line", {fill, "x", "y"}, {"x", " q"}, {" #if 0", "y"}},
        {"stopped at an empty line", {fill, "x", "", "z"}, {"x", " q"}, {}},
    };
    for (const auto& c : cases) {
        TCacheClass model;
        TCacheMethod& m = model.AddMethod("DesignDefinition");
        m.FormalSpec = "Args:%String";
        m.Code = c.code;
        // With true, a continuation begins with the " #if 0" line; the next test passes false and
        // gets none.
        model.SplitLongMethod(m, true);
        // Leaves out the first line, which is as long as the limit itself and would flood the
        // output of a failed comparison.
        TStringList rest(m.Code.begin() + 1, m.Code.end());
        EXPECT_EQ(rest, c.method) << c.name;
        const int cont = model.IndexOfMethod("DesignDefinition1");
        if (c.continuation.empty()) {
            EXPECT_EQ(model.Methods.Count(), 1) << c.name;
            continue;
        }
        ASSERT_GE(cont, 0) << c.name;
        const TCacheMethod& next = model.Methods[cont];
        EXPECT_EQ(next.Code, c.continuation) << c.name;
        // The continuation takes its argument list from the method being split.
        EXPECT_EQ(next.FormalSpec, "Args:%String") << c.name;
        EXPECT_EQ(next.PublicList, "MApplication") << c.name;
    }
}

TEST_F(DesignStore, ContinuationsWithoutTheIfZeroLineStartWithTheDesign) {
    // With its CR LF this line is two characters past the limit, so each copy of it forces a split
    // by itself.
    const std::string fill(DesignMethodLimit, 'a');
    // The split repeats on its own result: the first line stays, the second fills
    // DesignDefinition1 and passes the limit again, and "y" lands in DesignDefinition2. That last
    // part is short and gets no " q".
    TCacheMethod& m = Design({fill, fill, "y"});
    cls.SplitLongMethod(m, false);
    EXPECT_EQ(m.Code, (TStringList{fill, " q"}));
    EXPECT_EQ(MethodNames(),
              (std::vector<std::string>{"DesignDefinition", "DesignDefinition1", "DesignDefinition2"}));
    EXPECT_EQ(cls.Methods[1].Code, (TStringList{fill, " q"}));
    EXPECT_EQ(cls.Methods[2].Code, TStringList{"y"});
}

TEST_F(DesignStore, ALongDesignReadsBackAsItWasWritten) {
    // Counting the " ;" and line breaks, the code is about 8 million characters long after the B
    // line and 12 million after the C line. The limit lies between the two, so C is the last line
    // to stay and only "end" moves on.
    const std::string a(4000000, 'A'), b(4000000, 'B'), c(4000000, 'C');
    cls.Design = "object Form1: TForm1\r\n" + a + "\r\n" + b + "\r\n" + c + "\r\nend\r\n";
    cls.StoreDesignInMethod(true);
    ASSERT_EQ(MethodNames(), (std::vector<std::string>{"DesignDefinition", "DesignDefinition1"}));
    EXPECT_EQ(cls.Methods[1].Code, (TStringList{" #if 0", " ;end"}));
    // Longer leftovers make sure that loading replaces the old text and does not add to it.
    cls.Design = "stale text that is longer than nothing";
    // Cleared so that the check at the end proves loading sets it.
    cls.HasDesign = false;
    cls.LoadDesignFromMethods();
    // All lines come back unchanged except the first, which keeps the fixed surface names; the
    // original form name is not stored.
    EXPECT_EQ(cls.Design, "object DesignForm: TDesignForm\r\n" + a + "\r\n" + b + "\r\n" + c + "\r\nend\r\n");
    EXPECT_TRUE(cls.HasDesign);
}

TEST(DesignLines, OnlyCommentLinesCarryDesignText) {
    // A design line is one space or tab followed by ";". The text after it keeps its leading
    // spaces and loses trailing ones. A bare " ;" is an empty design line, which is not the same
    // as a skipped line, and a ";" behind code does not count.
    const struct {
        const char* stored;
        const char* read; // none: the line is skipped
    } cases[] = {
        {" ;  Left = 10", "  Left = 10"},
        {" ;x  ", "x"},
        {"\t;tabbed", "tabbed"},
        {" ;", ""},
        {" #if 0", nullptr},
        {" q", nullptr},
        {"", nullptr},
        {" s x=1 ;not design", nullptr},
    };
    for (const auto& c : cases) {
        std::string design;
        classmodel::AppendDesignLines({c.stored}, design);
        EXPECT_EQ(design, c.read ? std::string(c.read) + "\r\n" : "") << c.stored;
    }
}

TEST_F(DesignStore, ReadingStopsAtTheFirstMissingContinuation) {
    // The " #if 0" line carries no text and is skipped while reading.
    Design({" ;object DesignForm: TDesignForm", " #if 0"});
    cls.AddMethod("DesignDefinition1").Code = {" #if 0", " ;one"};
    // DesignDefinition2 does not exist, so the walk ends after number 1 and never gets here.
    // Continuations must be numbered without gaps to be read.
    cls.AddMethod("DesignDefinition3").Code = {" #if 0", " ;three"};
    cls.LoadDesignFromMethods();
    EXPECT_EQ(cls.Design, "object DesignForm: TDesignForm\r\none\r\n");
}

TEST_F(DesignStore, WithoutTheDesignMethodNothingChanges) {
    // Neither the text nor the flag may change: a missing method means there is nothing to load,
    // not that the design is empty.
    cls.Design = "kept";
    cls.LoadDesignFromMethods();
    EXPECT_EQ(cls.Design, "kept");
    EXPECT_FALSE(cls.HasDesign);
}

TEST(DesignLoad, AClassWithADesignButNoMethodLooksInTheOlderStore) {
    ScriptedRequests server;
    TCacheClass cls;
    cls.SetClassName("User.Form");
    cls.HasDesign = true;
    // Old text that has to be gone after the load, although neither store has a design to put in
    // its place.
    cls.Design = "left from before";
    server.Answer("$$GetVersion^%apiOBJ()", "Cache Objects Version 4.0 Build 1");
    server.Answer("CClassUseraForm", "1@x");
    server.Answer("MITEMINFO", "");
    server.Answer("CacheConnectClosing", "1");
    server.Answer("$o(^BLOB(\"User.Form\",\"\"))", ""); // no BLOB of that name
    server.Answer("isForm", "1");
    server.Answer("isWebForm", "0");
    classmodel::TClassServer(server, cls).Load(false);
    EXPECT_EQ(cls.Design, "");
    // The empty Design alone would not prove that the older store was asked, so the request itself
    // is looked for.
    EXPECT_NE(std::find(server.sent.begin(), server.sent.end(), "get $o(^BLOB(\"User.Form\",\"\"))"),
              server.sent.end());
}

// ---- The older ^BLOB store over the socket connection ------------------------------------------

namespace {

// Answers evaluations from a table, every other request with success; records the requests.
class BlobServer {
public:
    // The handler reads values and classes through this when a request arrives, so a test can fill
    // them after construction. It also means that the object must stay where it was built.
    BlobServer() {
        // The second login value comes back in the tests as the key of LockResult("4242").
        server.AcceptLogin("17", "4242");
        server.OnRequest([this](const Received& r) -> std::optional<Reply> {
            if (r.command == "r" && r.args.size() == 1) {
                // Who else claims a BLOB name: the first test is for a class of that very name.
                if (r.args[0].starts_with("$lb(##class(%Dictionary.ClassDefinition).%ExistsId(")) {
                    for (const std::string& name : classes)
                        if (r.args[0].find("%ExistsId(\"" + name + "\"),") != std::string::npos)
                            return Reply(reply::Value(TCacheList::CreateFrom({"1"}).Text()));
                    return Reply(reply::Value(""));
                }
                auto it = values.find(r.args[0]);
                // A read that the test did not list is answered with an error, so an unexpected
                // expression does not pass as an empty value.
                if (it == values.end())
                    return Reply(reply::Plain("<UNDEFINED>"));
                return Reply(reply::Value(it->second));
            }
            if (r.command == "k")
                return Reply(reply::Value(""));
            if (r.command == "x" || r.command == "w")
                return Reply(reply::Ok());
            return std::nullopt;
        });
        EnsureCoreApplication();
        // The handler has to be in place before connecting. The record is cleared afterwards so
        // that requests from the connection setup are not counted as the test's own.
        Connect(cc, server);
        server.ClearRecord();
    }

    // The commands executed, in order.
    std::vector<std::string> Executed() const {
        std::vector<std::string> out;
        for (const Received& r : server.ReceivedRequests())
            if (r.command == "x" && r.args.size() == 1)
                out.push_back(r.args[0]);
        return out;
    }

    std::map<std::string, std::string> values;
    // Classes the dictionary knows under exactly a BLOB's name.
    std::vector<std::string> classes;
    // Declared before the connection, so it is destroyed after it and still exists while the
    // connection shuts down.
    FakeServer server;
    TMConnect cc;
};

} // namespace

TEST(DesignBlob, TheOlderDesignIsReadFromTheBlobOfTheClassName) {
    BlobServer s;
    // The name leads to number 12, the lock result 0 allows the read, and pieces 1 and 2 are
    // joined with nothing between them. Line breaks come from the pieces themselves.
    s.values = {{"$o(^BLOB(\"User.Form\",\"\"))", "12"}, {"$$ReadBLOBCompression(12)", "0"},
                {"LockResult(\"4242\")", "0"},           {"^BLOB(12)", "x~2"},
                {"^BLOB(12,1)", "object F: TF\r\n"},     {"^BLOB(12,2)", "end\r\n"}};
    TCacheClass cls;
    std::string design = "old";
    classmodel::TClassServer(s.cc, cls).ReadDesignBlob("User.Form", design);
    EXPECT_EQ(design, "object F: TF\r\nend\r\n");
}

TEST(DesignBlob, ALockedBlobIsAnErrorNotAnEmptyDesign) {
    BlobServer s;
    // A lock result of -1 means the BLOB could not be locked. Neither the header nor a piece is
    // listed, since the read must stop before them.
    s.values = {{"$o(^BLOB(\"User.Form\",\"\"))", "12"},
                {"$$ReadBLOBCompression(12)", "0"},
                {"LockResult(\"4242\")", "-1"}};
    TCacheClass cls;
    std::string design = "old";
    EXPECT_THROW(classmodel::TClassServer(s.cc, cls).ReadDesignBlob("User.Form", design), ETarvelUserError);
    // The caller's text is untouched after the error, so a locked design cannot be mistaken for an
    // empty one.
    EXPECT_EQ(design, "old");
}

TEST(DesignBlob, NoNumberUnderTheNameMeansNoOlderDesign) {
    ScriptedRequests server;
    TCacheClass cls;
    // The reply is not a number, so it does not identify a BLOB. The quote in the class name is
    // doubled inside the expression.
    server.Answer("$o(^BLOB(\"A\"\"B\",\"\"))", "A\"B.x");
    server.AnswerPattern("^\\$lb\\(##class", "");
    std::string design = "kept";
    classmodel::TClassServer(server, cls).ReadDesignBlob("A\"B", design);
    classmodel::TClassServer(server, cls).DeleteDesignBlob("A\"B");
    EXPECT_EQ(design, "kept");
    // Finding no number ends both calls before any command is executed, the delete included.
    for (const std::string& sent : server.sent)
        EXPECT_FALSE(sent.starts_with("exec")) << sent;
}

TEST(DesignBlob, AClassDeletesOnlyItsOwnReportsNeverANameThatOnlyBeginsWithIt) {
    // The walk starts at the class's report names: "A.Picture1" or "A.X" (a class of the package A,
    // a picture of a project named A) are never visited; a report name that a class also has is left.
    BlobServer s;
    // The names run from R1 to R2 to "AB", which lacks the prefix and ends the walk. Under R1 the
    // numbers go 3, 5 and then empty. R2 has number 4, but it must not be deleted because a class
    // of that name exists.
    s.values = {{"$o(^BLOB(\"A.TRVReport.\"))", "A.TRVReport.R1"},
                {"$o(^BLOB(\"A.TRVReport.R1\"))", "A.TRVReport.R2"},
                {"$o(^BLOB(\"A.TRVReport.R2\"))", "AB"},
                {"$o(^BLOB(\"A.TRVReport.R1\",\"\"))", "3"},
                {"$o(^BLOB(\"A.TRVReport.R1\",3))", "5"},
                {"$o(^BLOB(\"A.TRVReport.R1\",5))", ""},
                {"$o(^BLOB(\"A.TRVReport.R2\",\"\"))", "4"},
                {"LockResult(\"4242\")", "0"}};
    s.classes = {"A.TRVReport.R2"};
    TCacheClass cls;
    cls.SetClassName("A");
    classmodel::TClassServer(s.cc, cls).DeleteAllDesignBlobs();
    std::vector<std::string> deletes;
    // Other commands are executed as well, so only the deletions are compared.
    for (const std::string& x : s.Executed())
        if (x.starts_with("d DeleteBLOB("))
            deletes.push_back(x);
    EXPECT_EQ(deletes, (std::vector<std::string>{"d DeleteBLOB(3)", "d DeleteBLOB(5)"}));
}

TEST(DesignBlob, ARenamedClassIsDeletedUnderItsLoadedNameAndThenItsDesign) {
    BlobServer s;
    s.values = {{"$o(^BLOB(\"Old.Form.TRVReport.\"))", ""},
                {"$o(^BLOB(\"Old.Form\",\"\"))", "9"},
                {"$o(^BLOB(\"Old.Form\",9))", ""},
                {"LockResult(\"4242\")", "0"}};
    TCacheClass cls;
    cls.SetClassName("New.Form");
    // OldName is the name the class was loaded under, so both the class and its BLOBs are still
    // stored under it. No expression in the table uses the new name.
    cls.OldName = "Old.Form";
    cls.HasDesign = true;
    classmodel::TClassServer(s.cc, cls).DeleteClass(true);
    const std::vector<std::string> executed = s.Executed();
    ASSERT_FALSE(executed.empty());
    EXPECT_EQ(executed.front(), "d Delete^%apiOBJ(\"Old.Form\")") << "the class goes first";
    EXPECT_NE(std::find(executed.begin(), executed.end(), "d DeleteBLOB(9)"), executed.end());
}

TEST(DesignBlob, WithoutTheDesignFlagOnlyTheClassIsDeleted) {
    ScriptedRequests server;
    TCacheClass cls;
    cls.SetClassName("A\"B");
    // HasDesign is set on purpose: the argument alone decides here, and with false no BLOB is even
    // looked up.
    cls.HasDesign = true;
    classmodel::TClassServer(server, cls).DeleteClass(false);
    EXPECT_EQ(server.sent, std::vector<std::string>{"exec d Delete^%apiOBJ(\"A\"\"B\")"});
}

TEST(DesignBlob, ALockedDesignBlobIsLeftBehindTheDeletedClass) {
    BlobServer s;
    s.values = {{"$o(^BLOB(\"A.TRVReport.\"))", ""},
                {"$o(^BLOB(\"A\",\"\"))", "9"},
                {"$o(^BLOB(\"A\",9))", ""},
                {"LockResult(\"4242\")", "-1"}};
    TCacheClass cls;
    cls.SetClassName("A");
    cls.HasDesign = true;
    EXPECT_NO_THROW(classmodel::TClassServer(s.cc, cls).DeleteClass(true));
    const std::vector<std::string> executed = s.Executed();
    ASSERT_FALSE(executed.empty());
    EXPECT_EQ(executed.front(), "d Delete^%apiOBJ(\"A\")");
    // The BLOB stays in the store: without the lock no delete command is sent for it.
    EXPECT_EQ(std::find(executed.begin(), executed.end(), "d DeleteBLOB(9)"), executed.end());
}
