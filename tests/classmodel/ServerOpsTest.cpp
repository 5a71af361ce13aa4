// The class model's server side (TClassServer): variable names, versions, checked close and save;
// the lazy load of one method; and the CDL text helpers.

#include "Fixtures.h"
#include "classmodel/ClassServer.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

using namespace fenrik;

namespace {

// Fixture for the server tests. The scripted connection records requests in sent with the prefixes
// "get ", "exec " and "set " and replies from the prepared answers. Objects() builds a new
// TClassServer on each call, so whatever has to last from one call to the next must live outside
// that short-lived object.
class ServerOps : public ::testing::Test {
protected:
    void SetUp() override { cls.SetClassName("User.Person"); }

    classmodel::TClassServer Objects() { return classmodel::TClassServer(server, cls); }

    test::ScriptedRequests server;
    TCacheClass cls;
};

} // namespace

// The name gets the prefix "CClass", loses its first "%", and has each dot and space turned into
// the letter "a": "My Class.X" becomes "CClassMyaClassaX". A second "%" survives, and Close and
// Save refuse that result, "CClassA%B", further down.
TEST(ClassServerVar, NameFollowsTheClassName) {
    const struct {
        const char* name;
        const char* var;
    } cases[] = {
        {"User.Person", "CClassUseraPerson"},
        {"%Library.TMForm", "CClassLibraryaTMForm"},
        {"My Class.X", "CClassMyaClassaX"},
        {"%A%B", "CClassA%B"}, // only the first "%" goes
        {"", "CClass"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classmodel::ClassVarName(c.name), c.var) << c.name;
}

TEST_F(ServerOps, VersionsAreAskedOnceAndKept) {
    // This single answer serves two requests, since Version and VersionEx keep their results
    // separately and each has to ask once.
    server.Answer("$$GetVersion^%apiOBJ()", "Cache Objects Version 5.0.21 Build 6408");
    EXPECT_EQ(classmodel::TClassServer(server, cls).Version(), 5);
    EXPECT_EQ(classmodel::TClassServer(server, cls).Version(), 5);
    EXPECT_DOUBLE_EQ(Objects().VersionEx(), 5.0);
    EXPECT_DOUBLE_EQ(Objects().VersionEx(), 5.0);
    EXPECT_EQ(server.sent.size(), 2u); // one for each, then kept
}

TEST_F(ServerOps, ProgressGoesToTheHandlerWithTheClassName) {
    Objects().Progress("Loading class '%s'...", 50); // no handler: nothing
    std::vector<std::string> seen;
    // The handler receives the text with its "%s" still unfilled; the class name comes as a
    // separate argument, so filling it in is the handler's job.
    cls.OnProgress = [&](TCacheClass& sender, const std::string& text, int progress,
                         const std::string& name) {
        EXPECT_EQ(&sender, &cls);
        seen.push_back(text + "|" + std::to_string(progress) + "|" + name);
    };
    Objects().Progress("Loading class '%s'...", 50);
    // One entry only: the call made before a handler was set is dropped, not held back for later.
    EXPECT_EQ(seen, std::vector<std::string>{"Loading class '%s'...|50|User.Person"});
}

TEST_F(ServerOps, ExtendedVersionFromTheFourthWord) {
    // Only the first two parts of the word count, so 4.2.1 reads as 4.2 and a bare 5 as 5.0. A
    // part that is not a number counts as 0, which makes x.3 into 0.3. With fewer than four words
    // the result is 0.
    const struct {
        const char* answer;
        double version;
    } cases[] = {
        {"Cache Objects Version 4.2.1 Build 1", 4.2},
        {"Cache Objects Version 5.0 Build 1", 5.0},
        {"Cache Objects Version 5 Build 1", 5.0},
        {"Cache Objects Version x.3 Build", 0.3},
        {"Cache Objects Version", 0.0},
        {"", 0.0},
    };
    for (const auto& c : cases) {
        // Each case needs its own connection and model, because a version once found is kept and
        // would answer for the later cases.
        test::ScriptedRequests s;
        s.Answer("$$GetVersion^%apiOBJ()", c.answer);
        TCacheClass model;
        EXPECT_DOUBLE_EQ(classmodel::TClassServer(s, model).VersionEx(), c.version) << c.answer;
    }

    // A result of 0 is asked again next time.
    server.Answer("$$GetVersion^%apiOBJ()", "garbage");
    // A second answer for the same expression is handed out on the second request. The value 0
    // doubles as "not known yet", so it cannot be kept as a result.
    server.Answer("$$GetVersion^%apiOBJ()", "Cache Objects Version 4.2");
    EXPECT_DOUBLE_EQ(Objects().VersionEx(), 0.0);
    EXPECT_DOUBLE_EQ(Objects().VersionEx(), 4.2);
}

TEST_F(ServerOps, MajorVersionFallsBackToFour) {
    // The same kind of answer that gives 0 from VersionEx gives 4 here, which puts an unreadable
    // server below the version 5 behaviour.
    server.Answer("$$GetVersion^%apiOBJ()", "no version here");
    EXPECT_EQ(classmodel::TClassServer(server, cls).Version(), 4);
}

TEST_F(ServerOps, CloseChecksTheStatusAndEmptiesTheVariableFromVersionFive) {
    // With the version set beforehand no version request is sent, so the list below holds the
    // close alone.
    cls.ServerVersion = 5;
    server.Answer("CacheConnectClosing", "1");
    Objects().Close("CClassUseraPerson");
    // The order matters: the status goes into a server variable, is read back, and only after a
    // good status is the object variable emptied.
    EXPECT_EQ(server.sent, (std::vector<std::string>{
                               "exec s CacheConnectClosing=CClassUseraPerson.%Close()",
                               "get CacheConnectClosing",
                               "set CClassUseraPerson=",
                           }));

    server.sent.clear();
    cls.ServerVersion = 4;
    Objects().Close("MOREFTEMP");
    EXPECT_EQ(server.sent.size(), 2u) << "below version 5 the variable is left as it is";
}

TEST_F(ServerOps, FailedCloseOrSaveRaisesWithTheServersText) {
    cls.ServerVersion = 5;
    const struct {
        // A pointer to member lets Close and Save run through the same checks; they differ in
        // status variable, command and message.
        void (classmodel::TClassServer::*call)(const std::string&);
        const char* status;
        const char* command;
        // The variable name and the server's text are joined without a separator, hence "V1ERROR".
        const char* message;
    } cases[] = {
        {&classmodel::TClassServer::Close, "CacheConnectClosing", "exec s CacheConnectClosing=V1.%Close()",
         "Cannot close object with reference V1ERROR #5001: locked"},
        {&classmodel::TClassServer::Save, "CacheConnectSaving", "exec s CacheConnectSaving=V1.%Save()",
         "Cannot save object with reference V1ERROR #5001: locked"},
    };
    for (const auto& c : cases) {
        // An empty status counts as a failure just like one starting with 0, so a missing reply is
        // not taken for success.
        for (const char* status : {"0 ERROR", ""}) {
            test::ScriptedRequests s;
            s.Answer(c.status, status);
            // The error text is asked for by the name of the status variable, so that variable
            // must still hold the failed status at this point.
            s.Answer(std::string("$system.Status.GetErrorText(") + c.status + ")", "ERROR #5001: locked");
            try {
                classmodel::TClassServer objects(s, cls);
                (objects.*c.call)("V1");
                // Reached only if the call returns normally; without it a missing exception would
                // go unnoticed.
                ADD_FAILURE() << "no error for status '" << status << "'";
            } catch (const ETarvelUserError& e) {
                EXPECT_EQ(std::string(e.what()), c.message);
            }
            // Stops the test before front() is called on an empty vector.
            ASSERT_FALSE(s.sent.empty());
            EXPECT_EQ(s.sent.front(), c.command);
            // The variable is left as it is for the caller.
            for (const std::string& r : s.sent)
                EXPECT_NE(r.rfind("set ", 0), 0u) << r;
        }
    }
}

TEST_F(ServerOps, SaveSetsNothingOnSuccess) {
    cls.ServerVersion = 5;
    server.Answer("CacheConnectSaving", "1");
    Objects().Save("CClassUseraPerson");
    // Even at version 5 the object variable is kept, unlike after Close, so the caller can go on
    // using the object.
    EXPECT_EQ(server.sent, (std::vector<std::string>{
                               "exec s CacheConnectSaving=CClassUseraPerson.%Save()",
                               "get CacheConnectSaving",
                           }));
}

TEST_F(ServerOps, VariableNamesThatAreNotNamesAreRefusedBeforeAnythingIsSent) {
    // The name is put into the command text as it is, so a space, quote or operator would change
    // the command itself. A leading digit, a lone "%" and a "%" after the first character are
    // refused too.
    for (const char* bad : {"", "a b", "x=1 k ^G", "V.%Close() d ^X", "1abc", "%", "a\"b", "CClassA%B"}) {
        EXPECT_THROW(Objects().Close(bad), ETarvelUserError) << bad;
        EXPECT_THROW(Objects().Save(bad), ETarvelUserError) << bad;
    }
    EXPECT_TRUE(server.sent.empty());
}

TEST_F(ServerOps, UnknownMethodIsOneExistenceTestAndNoChange) {
    // A name without a package is looked up under User, which is why the request below asks for
    // "User.Person||Run".
    cls.SetClassName("Person");
    cls.ServerVersion = 5;
    cls.AddMethod("Other");
    server.Answer("##class(%Dictionary.MethodDefinition).%Exists($lb(\"User.Person||Run\"))", "0");
    EXPECT_EQ(Objects().FindMethod("Run"), nullptr);
    EXPECT_EQ(server.sent,
              std::vector<std::string>{
                  "get ##class(%Dictionary.MethodDefinition).%Exists($lb(\"User.Person||Run\"))"});
    EXPECT_EQ(cls.Methods.Count(), 1);

    // A method the model has is found without asking; so is every method of a loaded class.
    server.sent.clear();
    // The model is searched first, and once FullyLoaded is set a miss there is final. Only a miss
    // in a partly loaded class costs a request.
    EXPECT_NE(Objects().FindMethod("Other"), nullptr);
    cls.FullyLoaded = true;
    EXPECT_EQ(Objects().FindMethod("Run"), nullptr);
    EXPECT_TRUE(server.sent.empty());
    // The model alone never asks.
    cls.FullyLoaded = false;
    EXPECT_EQ(cls.FindMethod("Run"), nullptr);
    EXPECT_TRUE(server.sent.empty());
}

TEST_F(ServerOps, NamesInTheExistenceTestStayInsideTheirLiteral) {
    // A leading "%" without a package expands to the %Library package in the request.
    cls.SetClassName("%Form");
    cls.ServerVersion = 5;
    // The quote inside the method name is doubled, so the rest of the name, brackets and command
    // included, stays part of the string.
    const std::string expr =
        "##class(%Dictionary.MethodDefinition).%Exists($lb(\"%Library.Form||A\"\")) k ^X //\"))";
    server.Answer(expr, "0");
    EXPECT_EQ(Objects().FindMethod("A\")) k ^X //"), nullptr);
    EXPECT_EQ(server.sent, std::vector<std::string>{"get " + expr});
}

TEST(ClassCdlText, KeywordHelpers) {
    EXPECT_EQ(TCacheClass::BoolKeyword("final", true), "final");
    EXPECT_EQ(TCacheClass::BoolKeyword("final", false), "not final");
    EXPECT_EQ(TCacheClass::BoolAssign("sqlproc", true), "sqlproc");
    EXPECT_EQ(TCacheClass::BoolAssign("sqlproc", false), "sqlproc = 0");
}

TEST(ClassCdlText, FormatValue) {
    // Text of one line becomes a quoted string: a trailing line break is dropped and inner quotes
    // are doubled. Several lines, empty text or the block flag give a bracketed block instead,
    // with brackets at the indent, text one tab deeper and quotes unchanged. Indent 1 therefore
    // puts one tab before "{" and two before "one".
    const struct {
        const char* text;
        int indent;
        const char* brackets;
        bool colons;
        bool block;
        const char* result;
    } cases[] = {
        {"abc", 0, "{}", false, false, "\"abc\";"},
        {"abc\r\n", 0, "{}", false, false, "\"abc\";"},
        {"abc\n", 0, "{}", false, false, "\"abc\";"},
        {"say \"hi\"", 0, "{}", false, false, "\"say \"\"hi\"\"\";"},
        {"one\r\ntwo", 1, "{}", false, false, "\r\n\t{\r\n\t\tone\r\n\t\ttwo\r\n\t}\r\n"},
        {"one\ntwo\n", 0, "()", true, false, "\r\n(\r\n\t:one\r\n\t:two\r\n)\r\n"},
        {"abc", 2, "{}", false, true, "\r\n\t\t{\r\n\t\t\tabc\r\n\t\t}\r\n"},
        {"", 0, "{}", false, false, "\r\n{\r\n}\r\n"},
        {"\"q\"\r\nx", 0, "{}", false, false, "\r\n{\r\n\t\"q\"\r\n\tx\r\n}\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TCacheClass::FormatCDLValue(c.text, c.indent, c.brackets, c.colons, c.block), c.result)
            << c.text;
}
