// Saving a class in place: golden transcripts of the whole exchange over the socket connection (a
// designed form class that the server knows, and a class new to the dictionary), and focused
// cases of what the save removes, how it qualifies types, how a failed save leaves the class, and
// which lock it releases.

#include "classmodel/FormClassSave.h"
#include "Fixtures.h"
#include "classmodel/ClassServer.h"
#include "platform/Errors.h"
#include "serverlink/Connection.h"
#include "serverlink/ListCodec.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// ---- Answers -----------------------------------------------------------------------------------

std::string List(std::initializer_list<std::string> items) {
    std::vector<TListValue> values(items.begin(), items.end());
    TCacheList list;
    list.Build(values);
    return list.Text();
}

const char* const MethodBatch = "MemberNames_$lb(MethodName)";
const char* const PropertyBatch = "MemberNames_$lb(PropertyName)";
const char* const SaveStatus = "CacheConnectSaving";
const char* const SaveError = "$system.Status.GetErrorText(CacheConnectSaving)";

// ---- Golden transcripts ------------------------------------------------------------------------
//
// One request per line: "x <command>", "w <name>=<value>", "k <name>", "r <expression>" with its
// answer on the next line as "= <answer>". Bytes outside printable ASCII are written \r, \n, \t or
// \xNN, a backslash as \\.

// Answers evaluations from a table (a queue per expression, the last answer repeating), every
// other request with success, and records the exchange as a transcript.
class RecordingServer {
public:
    RecordingServer() {
        server.AcceptLogin();
        server.OnRequest([this](const Received& r) -> std::optional<Reply> {
            std::lock_guard lock(mutex_);
            if (r.command == "x" && r.args.size() == 1) {
                transcript_ += "x " + Escape(r.args[0]) + "\n";
                return Reply(reply::Ok());
            }
            if (r.command == "w" && r.args.size() == 2) {
                transcript_ += "w " + Escape(r.args[0]) + "=" + Escape(r.args[1]) + "\n";
                return Reply(reply::Ok());
            }
            if (r.command == "k" && r.args.size() == 1) {
                transcript_ += "k " + Escape(r.args[0]) + "\n";
                return Reply(reply::Value(""));
            }
            if (r.command == "r" && r.args.size() == 1) {
                transcript_ += "r " + Escape(r.args[0]) + "\n";
                auto it = answers_.find(r.args[0]);
                std::string value;
                if (it != answers_.end() && !it->second.empty()) {
                    value = it->second.front();
                    if (it->second.size() > 1)
                        it->second.pop_front();
                } else {
                    auto p = std::find_if(patterns_.begin(), patterns_.end(), [&](const auto& rule) {
                        return std::regex_search(r.args[0], std::regex(rule.first));
                    });
                    if (p == patterns_.end()) {
                        transcript_ += "= (unscripted)\n";
                        return Reply(reply::Plain("<UNDEFINED>"));
                    }
                    value = p->second;
                }
                transcript_ += "= " + Escape(value) + "\n";
                return Reply(reply::Value(value));
            }
            return std::nullopt;
        });
    }

    void Answer(const std::string& expression, const std::string& value) {
        std::lock_guard lock(mutex_);
        answers_[expression].push_back(value);
    }
    // Takes the answers a scripted sink would give, exact and by pattern.
    void AnswerAs(const ScriptedRequests& script) {
        std::lock_guard lock(mutex_);
        for (const auto& [expression, values] : script.answers)
            for (const std::string& v : values)
                answers_[expression].push_back(v);
        patterns_.insert(patterns_.end(), script.patterns.begin(), script.patterns.end());
    }
    std::string Transcript() const {
        std::lock_guard lock(mutex_);
        return transcript_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        transcript_.clear();
    }

    FakeServer server;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::deque<std::string>> answers_;
    std::vector<std::pair<std::string, std::string>> patterns_;
    std::string transcript_;
};

bool Contains(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

} // namespace

// A designed form class the dictionary knows: the design step replaces the old design methods,
// three methods and one property are written, the server's stale method, continuation and
// property are removed, and only the class's own lock is released.
TEST(FormClassSaveGolden, DesignedFormClassOnTheServer) {
    RecordingServer rs;
    rs.Answer("##class(%Dictionary.ClassDefinition).%ExistsId(\"App.Form1\")", "1");
    rs.Answer("CClassAppaForm1.Description", "Orders (draft)");
    rs.Answer(SaveStatus, "1");
    rs.Answer(MethodBatch,
              List({"Button1Click", "Calc", "DesignDefinition", "DesignDefinition1", "OldClick", ""}));
    rs.Answer(PropertyBatch, List({"Button1", "Edit1", ""}));
    ScriptedRequests writes;
    AnswerDictionaryWrites(writes);
    rs.AnswerAs(writes);
    EnsureCoreApplication();
    TMConnect cc;
    Connect(cc, rs.server);
    rs.Clear();

    TCacheClass c;
    c.SetClassName("App.Form1");
    c.OldName = "App.Form1";
    c.FullyLoaded = true;
    c.Modified = true;
    c.HasDesign = true;
    c.IsForm = true;
    c.Description = "Orders";
    c.Super = "%Library.TMFormClass";
    c.Design = "object Form1: TForm1\r\n  Left = 10\r\n  Caption = 'Orders'\r\nend\r\n";
    c.AddMethod("DesignDefinition").Code = {" ;object DesignForm: TDesignForm", " ;old"};
    c.AddMethod("DesignDefinition1").Code = {" #if 0", " ;old tail"};
    TCacheMethod& click = c.AddMethod("Button1Click");
    click.FormalSpec = "Args:%String";
    click.Code = {" ;Beginning of user code", " s ^Orders($i(^Orders))=\"new\"", " ;End of user code"};
    TCacheMethod& calc = c.AddMethod("Calc");
    calc.ReturnType = "Result";
    calc.Description = "Totals the order";
    calc.ClassMethod = calc.WebMethod = true;
    calc.Code = {" q 42"};
    c.AddProperty("Button1").Type = "%TMButton";

    std::vector<int> progress;
    c.OnProgress = [&](TCacheClass&, const std::string& text, int percent, const std::string& name) {
        EXPECT_EQ(text, "Saving class '%s'...");
        EXPECT_EQ(name, "App.Form1");
        progress.push_back(percent);
    };
    bool saved = false;
    try {
        saved = classmodel::TClassServer(cc, c).SaveForm();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "save failed: " << e.what();
    }
    EXPECT_TRUE(saved);
    const std::string transcript = rs.Transcript();
    ExpectGolden("save_form.transcript", transcript);

    EXPECT_EQ(progress, (std::vector<int>{25, 50, 75, 100}));
    EXPECT_FALSE(c.Modified);
    EXPECT_EQ(c.OldName, "App.Form1");
    ASSERT_EQ(c.Methods.Count(), 3);
    EXPECT_EQ(c.Methods[0].Name, "DesignDefinition");
    EXPECT_EQ(c.Methods[0].Code.front(), " ;object DesignForm: TDesignForm");
    EXPECT_EQ(c.Methods[2].ReturnType, "App.Result");
    EXPECT_EQ(c.Properties[0].Type, "%Library.TMButton");
    // The acceptance points, readable without the golden file: every node is staged in the job's
    // local, and one command saves the class object and puts them all in place.
    EXPECT_TRUE(Contains(transcript, "w CodeLine= ;object DesignForm: TDesignForm\nw IndLine=1\n"));
    EXPECT_TRUE(Contains(transcript, "x  s FormSaveNodes(\"m\",MethodName,40)=0 \n"));
    EXPECT_TRUE(Contains(transcript, "w MethodName=OldClick\nx k FormSaveNodes(\"m\",MethodName)\n"));
    EXPECT_TRUE(
        Contains(transcript, "w MethodName=DesignDefinition1\nx k FormSaveNodes(\"m\",MethodName)\n"));
    EXPECT_TRUE(Contains(transcript, "w PropertyName=Edit1\nx  k FormSaveNodes(\"a\",PropertyName)\n"));
    const std::size_t replace =
        transcript.find("x s CacheConnectSaving=CClassAppaForm1.%Save() i CacheConnectSaving=1 "
                        " k ^oddDEF(ClassName,\"m\"),");
    ASSERT_NE(replace, std::string::npos);
    const std::string before = transcript.substr(0, replace);
    EXPECT_FALSE(Contains(before, "s ^oddDEF(") || Contains(before, "k ^oddDEF(") ||
                 Contains(before, "%Save()"))
        << "the class changed before the last command";
    EXPECT_FALSE(Contains(transcript, "DeleteAllLocks"));
}

// A class new to the dictionary, in no package, without a design: created with %New and a stamped
// description, its types qualified with "User.", node 4 killed for the empty description.
TEST(FormClassSaveGolden, NewClassWithoutPackage) {
    RecordingServer rs;
    rs.Answer("##class(%Dictionary.ClassDefinition).%ExistsId(\"Form2\")", "0");
    rs.Answer(SaveStatus, "1");
    rs.Answer(MethodBatch, List({"Run", ""}));
    rs.Answer(PropertyBatch, List({"Home", ""}));
    ScriptedRequests writes;
    AnswerDictionaryWrites(writes);
    rs.AnswerAs(writes);
    EnsureCoreApplication();
    TMConnect cc;
    Connect(cc, rs.server);
    rs.Clear();

    TCacheClass c;
    c.SetClassName("Form2");
    c.FullyLoaded = true;
    c.Modified = true;
    TCacheMethod& run = c.AddMethod("Run");
    run.ReturnType = "Result";
    run.Language.clear();
    TCacheProperty& home = c.AddProperty("Home");
    home.Type = "Address";
    home.Description = "Where \"home\" is";
    home.InitialExpression = "##class(Address).%New()";

    EXPECT_TRUE(classmodel::TClassServer(cc, c).SaveForm());
    ExpectGolden("save_new.transcript", rs.Transcript());
    EXPECT_EQ(c.IndexOfMethod("DesignDefinition"), -1);
    EXPECT_EQ(run.ReturnType, "User.Result");
    EXPECT_EQ(home.Type, "User.Address");
    EXPECT_FALSE(c.Modified);
    EXPECT_EQ(c.OldName, "Form2");
}

// ---- Focused cases -----------------------------------------------------------------------------

namespace {

class FormClassSave : public ::testing::Test {
protected:
    void SetUp() override {
        c.SetClassName("App.Form1");
        c.OldName = "App.Form1";
        c.FullyLoaded = true;
        c.Modified = true;
        c.Description = "Orders";
        server.Answer("##class(%Dictionary.ClassDefinition).%ExistsId(\"App.Form1\")", "1");
        server.Answer("CClassAppaForm1.Description", "Old");
        server.Answer(SaveStatus, "1");
        server.Answer(MethodBatch, List({""}));
        server.Answer(PropertyBatch, List({""}));
        AnswerDictionaryWrites(server);
    }

    // Requests sent from the first one that equals from (inclusive), up to the end.
    std::vector<std::string> SentFrom(const std::string& from) const {
        auto it = std::find(server.sent.begin(), server.sent.end(), from);
        return {it, server.sent.end()};
    }
    bool Sent(const std::string& request) const {
        return std::find(server.sent.begin(), server.sent.end(), request) != server.sent.end();
    }
    // The one command that writes the property's nodes.
    std::string PropertyCommand() const {
        for (const std::string& r : server.sent)
            if (r.starts_with("exec  s FormSaveNodes(\"a\",PropertyName)="))
                return r;
        return {};
    }

    ScriptedRequests server;
    TCacheClass c;
};

} // namespace

TEST_F(FormClassSave, TypesWithoutAPackageTakeTheSavingClassesPackage) {
    const struct {
        const char* className;
        const char* type;
        const char* written; // as a property type and as a return type
    } cases[] = {
        {"App.Form1", "Address", "App.Address"},     {"User.Form1", "Address", "User.Address"},
        {"Form1", "Address", "User.Address"},        {"App.Form1", "%String", "%Library.String"},
        {"App.Form1", "Lib.Address", "Lib.Address"}, {"App.Sub.Form1", "Address", "App.Sub.Address"},
    };
    for (const auto& t : cases) {
        ScriptedRequests s;
        s.Answer(std::string("##class(%Dictionary.ClassDefinition).%ExistsId(\"") + t.className + "\")", "1");
        TCacheClass k;
        k.SetClassName(t.className);
        k.FullyLoaded = true;
        s.Answer(classmodel::ClassVarName(k.Name) + ".Description", "");
        s.Answer(SaveStatus, "1");
        s.Answer(MethodBatch, List({""}));
        s.Answer(PropertyBatch, List({""}));
        AnswerDictionaryWrites(s);
        TCacheMethod& m = k.AddMethod("Run");
        m.ReturnType = t.type;
        k.AddProperty("P").Type = t.type;
        classmodel::TClassServer(s, k).SaveForm();
        EXPECT_EQ(k.Properties[0].Type, t.written) << t.className << " " << t.type;
        EXPECT_EQ(m.ReturnType, t.written) << t.className << " " << t.type;
        EXPECT_NE(std::find(s.sent.begin(), s.sent.end(), std::string("set ClassType=") + t.written),
                  s.sent.end());
        EXPECT_NE(std::find(s.sent.begin(), s.sent.end(), std::string("set MethodClassType=") + t.written),
                  s.sent.end());
    }
}

TEST_F(FormClassSave, ShrunkCodeLosesItsOldLinesAndResetMethodsAreRewrittenWhole) {
    c.AddMethod("Calc").Code = {" s a=1", " s b=2", " s c=3", " q a+b+c"};
    c.AddMethod("LoadResources").Code = {" q"};
    c.AddMethod("Empty");
    classmodel::TClassServer(server, c).SaveForm();

    // An ordinary method: its node count, then every line after the fourth killed.
    // The nodes are staged in the job's local, a copy of the stored ones.
    EXPECT_EQ(server.sent[1], "exec  k FormSaveNodes m FormSaveNodes(\"m\")=^oddDEF(ClassName,\"m\"),"
                              "FormSaveNodes(\"a\")=^oddDEF(ClassName,\"a\")");
    std::vector<std::string> calc = SentFrom("set MethodName=Calc");
    ASSERT_GT(calc.size(), 5u);
    EXPECT_EQ(calc[1], "exec  s FormSaveNodes(\"m\",MethodName)=\"\" ");
    EXPECT_EQ(calc[2], "exec  s FormSaveNodes(\"m\",MethodName,30)=4 ");
    const std::string killAfter4 =
        "exec  s IndLine=4 f  s IndLine=$o(FormSaveNodes(\"m\",MethodName,30,IndLine)) "
        "q:IndLine=\"\"  k FormSaveNodes(\"m\",MethodName,30,IndLine)";
    const auto kill = std::find(calc.begin(), calc.end(), killAfter4);
    ASSERT_NE(kill, calc.end());
    EXPECT_EQ(*(kill - 1), "exec  s FormSaveNodes(\"m\",MethodName,30,IndLine)=CodeLine ")
        << "old lines go after the new ones are written";
    EXPECT_EQ(*(kill - 2), "set IndLine=4");
    // A method without code keeps none of its old lines.
    EXPECT_TRUE(Sent("exec  s IndLine=0 f  s IndLine=$o(FormSaveNodes(\"m\",MethodName,30,IndLine)) "
                     "q:IndLine=\"\"  k FormSaveNodes(\"m\",MethodName,30,IndLine)"));

    // A reset method: its whole node killed first, node 40 written, no line-by-line removal.
    std::vector<std::string> load = SentFrom("set MethodName=LoadResources");
    ASSERT_GT(load.size(), 5u);
    EXPECT_EQ(load[1], "exec k FormSaveNodes(\"m\",MethodName)");
    EXPECT_EQ(load[4], "exec  s FormSaveNodes(\"m\",MethodName,40)=0 ");
    const auto next = std::find(load.begin(), load.end(), "set MethodName=Empty");
    EXPECT_EQ(
        std::count_if(load.begin(), next, [](const std::string& r) { return Contains(r, "s IndLine="); }), 0);
}

TEST_F(FormClassSave, PropertyNodesFollowTheModel) {
    const struct {
        const char* name;
        const char* initial;
        const char* tail; // what the command ends with after the type node
    } cases[] = {
        {"Edit1", "",
         " s FormSaveNodes(\"a\",PropertyName,5)=ClassType  k FormSaveNodes(\"a\",PropertyName,31)"},
        {"Edit1", "\"x\"",
         " s FormSaveNodes(\"a\",PropertyName,5)=ClassType  s FormSaveNodes(\"a\",PropertyName,31)="
         "InitialExpression  "},
        {"StaticControl", "",
         " k FormSaveNodes(\"a\",PropertyName,31) s FormSaveNodes(\"a\",PropertyName,33)=1   "},
    };
    for (const auto& t : cases) {
        server.sent.clear();
        c.Properties.Clear();
        TCacheProperty& p = c.AddProperty(t.name);
        p.Type = "%String";
        p.InitialExpression = t.initial;
        classmodel::TClassServer(server, c).SaveForm();
        const std::string command = PropertyCommand();
        EXPECT_TRUE(command.starts_with("exec  s FormSaveNodes(\"a\",PropertyName)=\"\"  s "
                                        "FormSaveNodes(\"a\",PropertyName,4)=Description "))
            << command;
        EXPECT_TRUE(command.ends_with(t.tail)) << t.name << " '" << t.initial << "': " << command;
        // The value travels in its variable, also when empty; never in the command.
        EXPECT_TRUE(Sent(std::string("set InitialExpression=") + t.initial));
        // A property stages its nodes only: no object of the class is saved for it.
        const auto at = std::find(server.sent.begin(), server.sent.end(), command);
        ASSERT_NE(at, server.sent.end());
        EXPECT_FALSE(Contains(*(at + 1), "%Save()")) << *(at + 1);
    }
}

TEST_F(FormClassSave, WhatTheModelNoLongerHasIsRemovedInBatches) {
    c.AddMethod("Keep");
    c.AddProperty("Kept");
    // The server lists its names in two batches: the first ends with a cursor to go on from.
    server.answers[MethodBatch] = {List({"Gone", "Keep", "Keep"}), List({"Renamed", ""})};
    server.answers[PropertyBatch] = {List({"Kept", "Old", ""})};
    classmodel::TClassServer(server, c).SaveForm();

    const std::vector<std::string> removal = SentFrom("set MethodName=");
    const std::vector<std::string> want = {
        "set MethodName=",
        "exec  s MemberNames=\"\" f  s MethodName=$o(FormSaveNodes(\"m\",MethodName)) q:MethodName=\"\"  "
        "s "
        "MemberNames=MemberNames_$lb(MethodName) q:$l(MemberNames)>16000",
        "get MemberNames_$lb(MethodName)",
        "exec  s MemberNames=\"\" f  s MethodName=$o(FormSaveNodes(\"m\",MethodName)) q:MethodName=\"\"  "
        "s "
        "MemberNames=MemberNames_$lb(MethodName) q:$l(MemberNames)>16000",
        "get MemberNames_$lb(MethodName)",
        "set MethodName=Gone",
        "exec k FormSaveNodes(\"m\",MethodName)",
        "set MethodName=Renamed",
        "exec k FormSaveNodes(\"m\",MethodName)",
        "set PropertyName=",
        "exec  s MemberNames=\"\" f  s PropertyName=$o(FormSaveNodes(\"a\",PropertyName)) "
        "q:PropertyName=\"\"  "
        "s MemberNames=MemberNames_$lb(PropertyName) q:$l(MemberNames)>16000",
        "get MemberNames_$lb(PropertyName)",
        "set PropertyName=Old",
        "exec  k FormSaveNodes(\"a\",PropertyName)",
    };
    ASSERT_GE(removal.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(removal.begin(), removal.begin() + static_cast<long>(want.size())),
              want);
    // In the staged nodes, which the one last command puts in place with the class object's save.
    const auto replace = std::find_if(server.sent.begin(), server.sent.end(), [](const std::string& r) {
        return r.starts_with("exec s CacheConnectSaving=CClassAppaForm1.%Save() i CacheConnectSaving=1 ");
    });
    ASSERT_NE(replace, server.sent.end());
    EXPECT_GT(replace - server.sent.begin(),
              std::find(server.sent.begin(), server.sent.end(), "set PropertyName=Old") -
                  server.sent.begin());
}

TEST_F(FormClassSave, AModelNotFullyLoadedRemovesOnlyStaleDesignContinuations) {
    c.FullyLoaded = false;
    c.HasDesign = true;
    c.IsForm = true;
    c.Design = "object F: TF\r\nend\r\n";
    c.AddMethod("DesignDefinition");
    server.answers[MethodBatch] = {List({"DesignDefinition", "DesignDefinition1", "DesignDefinition12",
                                         "DesignDefinitionX", "DesignDefinition01", "NeverRead", ""})};
    classmodel::TClassServer(server, c).SaveForm();
    EXPECT_TRUE(Sent("set MethodName=DesignDefinition1"));
    EXPECT_TRUE(Sent("set MethodName=DesignDefinition12"));
    for (const char* kept : {"DesignDefinitionX", "DesignDefinition01", "NeverRead"})
        EXPECT_FALSE(Sent(std::string("set MethodName=") + kept)) << kept;
    EXPECT_FALSE(Sent("get MemberNames_$lb(PropertyName)")) << "properties not known are not listed";

    // Without a design there is nothing known to be stale: nothing is listed.
    server.sent.clear();
    c.HasDesign = false;
    classmodel::TClassServer(server, c).SaveForm();
    EXPECT_FALSE(Sent("get MemberNames_$lb(MethodName)"));
}

TEST_F(FormClassSave, OnlyTheClassesOwnLockIsReleased) {
    classmodel::TClassServer(server, c).SaveForm();
    const std::vector<std::string> tail = SentFrom("exec Lock -^oddDEF(ClassName)");
    ASSERT_EQ(tail.size(), 2u);
    EXPECT_EQ(tail[1],
              "exec k CClassAppaForm1,tt,ClassName,ClassDescription,SupperClass,MethodName,"
              "MethodFormalSpec,MethodClassType,Description,MethodLanguage,CodeLine,IndLine,PropertyName,"
              "ClassType,InitialExpression,MemberNames,FormSaveNodes");
    for (const std::string& r : server.sent) {
        EXPECT_FALSE(Contains(r, "DeleteAllLocks")) << r;
        EXPECT_FALSE(Contains(r, "$zu(5")) << r;
    }

    // A class renamed since it was changed also gives up the lock under the earlier name.
    server.sent.clear();
    c.OldName = "App.OldForm";
    classmodel::TClassServer(server, c).SaveForm();
    const std::vector<std::string> renamed = SentFrom("exec Lock -^oddDEF(ClassName)");
    ASSERT_GE(renamed.size(), 3u);
    EXPECT_EQ(renamed[1], "set ClassName=App.OldForm");
    EXPECT_EQ(renamed[2], "exec Lock -^oddDEF(ClassName)");
    EXPECT_EQ(c.OldName, "App.Form1");
}

// Every save status is checked. A failure reports the server's text and keeps the class modified;
// the class's nodes are put in place only by the class object's own save, and only when that
// succeeded; the class's lock is released and the variables dropped.
TEST_F(FormClassSave, AFailedSaveReportsTheServerKeepsTheClassModifiedAndReleasesItsLock) {
    const struct {
        const char* what;
        bool exists;
        std::vector<std::string> statuses; // answers to the status checks in order
        const char* object;
    } cases[] = {
        {"new class", false, {"0 E"}, "CClassAppaForm1"},
        {"class object with the nodes", true, {"0 E"}, "CClassAppaForm1"},
        {"dictionary object after the nodes", true, {"1", "0 E"}, "tt"},
    };
    for (const auto& t : cases) {
        ScriptedRequests s;
        TCacheClass k;
        k.SetClassName("App.Form1");
        k.OldName = "App.Form1";
        k.FullyLoaded = true;
        k.Modified = true;
        k.Description = "Orders";
        k.AddProperty("Edit1");
        s.Answer("##class(%Dictionary.ClassDefinition).%ExistsId(\"App.Form1\")", t.exists ? "1" : "0");
        for (const std::string& status : t.statuses)
            s.Answer(SaveStatus, status);
        s.Answer(SaveError, "ERROR #5802: Datatype validation failed");
        s.Answer(MethodBatch, List({""}));
        s.Answer(PropertyBatch, List({""}));
        AnswerDictionaryWrites(s);
        try {
            classmodel::TClassServer(s, k).SaveForm();
            ADD_FAILURE() << t.what << ": no error";
        } catch (const ETarvelUserError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Cannot save object with reference ") + t.object +
                                                 "ERROR #5802: Datatype validation failed")
                << t.what;
        }
        EXPECT_TRUE(k.Modified) << t.what;
        // The server runs the node replacement only after a successful save of the class object.
        EXPECT_NE(std::find_if(s.sent.begin(), s.sent.end(),
                               [](const std::string& r) {
                                   return r.starts_with("exec s CacheConnectSaving=CClassAppaForm1.%Save() i "
                                                        "CacheConnectSaving=1  k ^oddDEF(ClassName,\"m\"),");
                               }),
                  s.sent.end())
            << t.what;
        const std::vector<std::string> want = {
            "set ClassName=App.Form1", "exec Lock -^oddDEF(ClassName)",
            "exec k CClassAppaForm1,tt,ClassName,ClassDescription,SupperClass,MethodName,"
            "MethodFormalSpec,MethodClassType,Description,MethodLanguage,CodeLine,IndLine,PropertyName,"
            "ClassType,InitialExpression,MemberNames,FormSaveNodes"};
        ASSERT_GE(s.sent.size(), want.size()) << t.what;
        EXPECT_EQ(std::vector<std::string>(s.sent.end() - static_cast<long>(want.size()), s.sent.end()), want)
            << t.what;
    }
}

TEST_F(FormClassSave, ARequestRefusedBeforeTheLastCommandChangesNothingOfTheClass) {
    // The server refuses a command half way: its error is reported, and nothing of the class was
    // written: every write so far went into the job's local.
    class Refusing : public ScriptedRequests {
    public:
        std::string Execute(const std::string& command) override {
            ScriptedRequests::Execute(command);
            if (command.starts_with(" s FormSaveNodes(\"m\",MethodName,30,IndLine)="))
                throw EMConnectError("<UNDEFINED>", 0);
            return {};
        }
    } s;
    s.answers = server.answers;
    s.patterns = server.patterns;
    c.AddMethod("Run").Code = {" q"};
    EXPECT_THROW(classmodel::TClassServer(s, c).SaveForm(), EMConnectError);
    EXPECT_TRUE(c.Modified);
    for (const std::string& r : s.sent) {
        EXPECT_FALSE(Contains(r, "s ^oddDEF(") || Contains(r, "k ^oddDEF(") || Contains(r, "%Save()")) << r;
    }
    ASSERT_GE(s.sent.size(), 2u);
    EXPECT_EQ(s.sent[s.sent.size() - 2], "exec Lock -^oddDEF(ClassName)");
}

TEST_F(FormClassSave, AClassWithoutADesignGetsNoDesignMethodAndNoMembersNoProgress) {
    int events = 0;
    c.OnProgress = [&](TCacheClass&, const std::string&, int, const std::string&) { ++events; };
    EXPECT_TRUE(classmodel::TClassServer(server, c).SaveForm());
    EXPECT_EQ(c.Methods.Count(), 0);
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(c.Modified);
}

TEST_F(FormClassSave, AFormClassWithALongDesignIsSplitAndAnotherClassKeepsItWhole) {
    // Enough lines to pass the limit of one design method once.
    std::string design = "object F: TF\r\n";
    const std::string line(1000000, 'x');
    for (int i = 0; i < 12; ++i)
        design += line + "\r\n";
    for (bool form : {true, false}) {
        TCacheClass k;
        ScriptedRequests s;
        s.answers = server.answers;
        s.patterns = server.patterns;
        k.SetClassName("App.Form1");
        k.FullyLoaded = true;
        k.HasDesign = true;
        k.IsForm = form;
        k.Design = design;
        classmodel::TClassServer(s, k).SaveForm();
        EXPECT_EQ(k.IndexOfMethod("DesignDefinition1") >= 0, form);
    }
}

TEST_F(FormClassSave, NamesThatCannotBeClassNamesAreRefusedBeforeAnythingIsSent) {
    for (const char* bad : {"", "App.Form 1", "App.\"x\")", "App..Form", "1App"}) {
        c.SetClassName(bad);
        EXPECT_THROW(classmodel::TClassServer(server, c).SaveForm(), ETarvelUserError) << bad;
    }
    EXPECT_TRUE(server.sent.empty());
    EXPECT_TRUE(c.Modified);
}

TEST(FormClassSaveNames, ResetMethodsAndDesignContinuations) {
    for (const char* name : {"Initialization", "%OnNew", "DesignDefinition", "LoadResources"})
        EXPECT_TRUE(classmodel::IsResetMethod(name)) << name;
    for (const char* name : {"initialization", "OnNew", "DesignDefinition1", ""})
        EXPECT_FALSE(classmodel::IsResetMethod(name)) << name;
    for (const char* name : {"DesignDefinition1", "DesignDefinition100", "DesignDefinition1000"})
        EXPECT_TRUE(classmodel::IsDesignContinuationName(name)) << name;
    for (const char* name : {"DesignDefinition", "DesignDefinition0", "DesignDefinition01",
                             "DesignDefinition1a", "designDefinition1", "XDesignDefinition1"})
        EXPECT_FALSE(classmodel::IsDesignContinuationName(name)) << name;
}

// A server that answers a batch ending where an earlier one did would be listed for ever: the save
// stops with a message. Listing the staged members comes before anything of the class is written.
TEST_F(FormClassSave, AListingThatDoesNotMoveOnStopsTheSave) {
    const struct {
        const char* name;
        const char* batch;
        std::string answer;
        bool classWritten;
    } cases[] = {
        {"staged methods", MethodBatch, List({"A", "cursor"}), false},
        {"dictionary members", "MemberNames_$lb($s(MemberPos<tt.Projections.Count():MemberPos,1:\"\"))",
         List({"P1", "1"}), true},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        ScriptedRequests s;
        s.answers = server.answers;
        s.patterns = server.patterns;
        s.answers[t.batch] = {t.answer}; // the last answer repeats
        TCacheClass k;
        k.SetClassName("App.Form1");
        k.FullyLoaded = true;
        k.Modified = true;
        try {
            classmodel::TClassServer(s, k).SaveForm();
            ADD_FAILURE() << "no error";
        } catch (const ETarvelUserError& e) {
            EXPECT_TRUE(Contains(e.what(), "a second time")) << e.what();
        }
        const bool written = std::any_of(s.sent.begin(), s.sent.end(), [](const std::string& r) {
            return r.starts_with("exec s CacheConnectSaving=CClassAppaForm1.%Save()");
        });
        EXPECT_EQ(written, t.classWritten);
        EXPECT_TRUE(k.Modified);
    }
}
