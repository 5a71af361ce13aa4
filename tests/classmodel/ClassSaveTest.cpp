// The full class save: golden transcripts of a class new to the server at each generation of the
// dictionary, the edge cases of the values it sends, the in-place save of a class the server
// holds (nothing deleted before it is replaced, what the model lacks deleted last), and a table of
// failure points: wherever the server refuses, nothing the model has is gone and the class stays
// modified.

#include "classmodel/ClassSave.h"
#include "EveryKind.h"
#include "Fixtures.h"
#include "classmodel/ClassServer.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

using namespace fenrik;
using namespace fenrik::test;

namespace {

const char* const V5 = "Cache Objects Version 5.0 Build 1";
const char* const V42 = "Cache Objects Version 4.2 Build 1";
const char* const V40 = "Cache Objects Version 4.0 Build 1";
const char* const V3 = "Cache Objects Version 3.2 Build 1";

// A server that knows nothing of the class and accepts everything.
void AnswerNewClass(ScriptedRequests& s, const std::string& version, const std::string& name) {
    AnswerDictionaryWrites(s, version);
    s.Answer("CacheConnectSaving", "1");
    s.Answer("##class(%Dictionary.ClassDefinition).%ExistsId(\"" + name + "\")", "0");
    s.Answer("##class(%ClassDefinition).%ExistsId(\"" + name + "\")", "0");
}

bool Contains(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

std::vector<std::string> Matching(const std::vector<std::string>& sent, const std::string& piece) {
    std::vector<std::string> out;
    for (const std::string& r : sent)
        if (Contains(r, piece))
            out.push_back(r);
    return out;
}

std::ptrdiff_t Position(const std::vector<std::string>& sent, const std::string& request) {
    return std::find(sent.begin(), sent.end(), request) - sent.begin();
}

} // namespace

// ---- Golden transcripts ------------------------------------------------------------------------

TEST(ClassSaveGolden, ANewClassWithEveryKindAtEachVersion) {
    const struct {
        const char* version;
        const char* golden;
    } cases[] = {
        {V3, "save_full_v3.transcript"},
        {V40, "save_full_v40.transcript"},
        {V42, "save_full_v42.transcript"},
        {V5, "save_full_v5.transcript"},
    };
    for (const auto& t : cases) {
        ScriptedRequests s;
        AnswerNewClass(s, t.version, "User.Every");
        TCacheClass c;
        FillEveryKind(c);
        c.Modified = true;
        try {
            EXPECT_TRUE(classmodel::TClassServer(s, c).Save()) << t.version;
        } catch (const std::exception& e) {
            ADD_FAILURE() << t.version << ": " << e.what();
        }
        ExpectGolden(t.golden, s.transcript);
        EXPECT_FALSE(c.Modified) << t.version;
        EXPECT_EQ(c.OldName, "User.Every") << t.version;
        // A new class: nothing listed, nothing deleted, no existing item opened.
        EXPECT_FALSE(Contains(s.transcript, "%DeleteId")) << t.version;
        EXPECT_FALSE(Contains(s.transcript, "Delete^%apiOBJ")) << t.version;
        EXPECT_FALSE(Contains(s.transcript, "%OpenId(")) << t.version;
        EXPECT_FALSE(Contains(s.transcript, "Storages.Clear()")) << t.version;
        EXPECT_FALSE(Contains(s.transcript, "SQLMaps.Clear()")) << t.version;
    }
}

// ---- Values and versions -----------------------------------------------------------------------

TEST(ClassSave, ProgressAfterTheHeaderEachMemberAndTheStorages) {
    ScriptedRequests s;
    AnswerNewClass(s, V5, "User.P");
    TCacheClass c;
    c.SetClassName("User.P");
    for (const char* p : {"A", "B", "C", "D"})
        c.AddProperty(p);
    c.AddMethod("M1");
    c.AddMethod("M2");
    c.AddStorage("Default");
    std::vector<int> progress;
    c.OnProgress = [&](TCacheClass&, const std::string& text, int percent, const std::string& name) {
        EXPECT_EQ(text, "Saving class '%s'...");
        EXPECT_EQ(name, "User.P");
        progress.push_back(percent);
    };
    classmodel::TClassServer(s, c).Save();
    // Eight steps; halves round to the even number.
    EXPECT_EQ(progress, (std::vector<int>{12, 25, 38, 50, 62, 75, 88, 100}));
}

TEST(ClassSave, MethodCodeGoesInPiecesOfSixteenThousandCharacters) {
    const struct {
        std::size_t length;
        std::vector<std::size_t> writes;
    } cases[] = {
        {40000, {16000, 16000, 8000}}, {16000, {16000}}, {0, {0}}, // an empty text sends one empty piece
    };
    for (const auto& t : cases) {
        ScriptedRequests s;
        AnswerNewClass(s, V5, "User.Long");
        TCacheClass c;
        c.SetClassName("User.Long");
        TCacheMethod& m = c.AddMethod("Big");
        if (t.length)
            m.Code = {std::string(t.length, 'x')};
        classmodel::TClassServer(s, c).Save();
        std::vector<std::size_t> writes;
        for (std::size_t i = 0; i + 1 < s.sent.size(); ++i)
            if (s.sent[i].starts_with("set TmpMethodVar=") &&
                s.sent[i + 1] == "get MOREFTEMP.Implementation.Write(TmpMethodVar)")
                writes.push_back(s.sent[i].size() - std::string("set TmpMethodVar=").size());
        EXPECT_EQ(writes, t.writes) << t.length;
        for (const std::string& r : s.sent)
            EXPECT_LT(r.size(), 32768u);
    }
}

// Values that would make a request pass 32,768 bytes travel in pieces through a server variable,
// whatever field holds them, and arrive whole.
TEST(ClassSave, LongValuesTravelInPiecesAndNoRequestGrowsPastTheLimit) {
    for (const char* version : {V3, V5}) {
        ScriptedRequests s;
        AnswerNewClass(s, version, "User.Long");
        TCacheClass c;
        c.SetClassName("User.Long");
        const std::string description(20000, '"');
        c.Description = description;
        c.ViewQuery = std::string(20000, 'q');
        auto text = c.NewUDLText("Doc");
        text->Content = {std::string(40000, 'u')};
        c.UDLTexts.Append(std::move(text));
        c.AddQuery("Q").SqlQuery = std::string(33000, 's');
        TCacheMethod& old = c.AddMethod("Old");
        old.Code = {std::string(40000, 'c')};
        classmodel::TClassServer(s, c).Save();
        std::string pieces;
        for (const std::string& r : s.sent) {
            EXPECT_LT(r.size(), 32768u) << version << ": " << r.substr(0, 80);
            if (r.starts_with("set TmpMethodVar(1)=") || r.starts_with("set TmpMethodVar(2)="))
                pieces += r.substr(r.find('=') + 1);
        }
        // The description's quotes arrive as they are, not doubled, through the variable.
        EXPECT_TRUE(Contains(pieces, description)) << version;
        EXPECT_FALSE(Matching(s.sent, "CClassUseraLong.Description=TmpMethodVar(1)_TmpMethodVar(2)").empty())
            << version;
    }
}

TEST(ClassSave, ExpressionCodeBelowFourPointTwoIsTrimmedOntoOneLine) {
    const struct {
        const char* mode;
        const char* sent;
    } cases[] = {
        {"expression", "set MOREFTEMP.Expression=1+2"},
        {"call", "set MOREFTEMP.Call=1+2"},
        {"code", "set MOREFTEMP.Code=  1+\r\n2 "},
        {"objectgenerator", "set MOREFTEMP.Generator=  1+\r\n2 "},
        {"mystery", "set MOREFTEMP.Code=  1+\r\n2 "},
    };
    for (const auto& t : cases) {
        ScriptedRequests s;
        AnswerNewClass(s, V40, "User.E");
        TCacheClass c;
        c.SetClassName("User.E");
        TCacheMethod& m = c.AddMethod("Sum");
        m.CodeMode = t.mode;
        m.Code = {"  1+", "2 "};
        classmodel::TClassServer(s, c).Save();
        EXPECT_EQ(Matching(s.sent, "set MOREFTEMP."), std::vector<std::string>{t.sent}) << t.mode;
    }
}

TEST(ClassSave, InnerQuotesArriveDoubledInTheLiteral) {
    ScriptedRequests s;
    AnswerNewClass(s, V5, "User.Q");
    TCacheClass c;
    c.SetClassName("User.Q");
    c.Description = "say \"hi\"";
    TCacheProperty& p = c.AddProperty("P");
    p.InitialExpression = "\"x\"";
    c.AddIndex("I").Condition = "{P}=\"y\"";
    classmodel::TClassServer(s, c).Save();
    EXPECT_FALSE(Matching(s.sent, "CClassUseraQ.Description=\"say \"\"hi\"\"\"").empty());
    EXPECT_FALSE(Matching(s.sent, "MOREFTEMP.InitialExpression=\"\"\"x\"\"\"").empty());
    EXPECT_FALSE(Matching(s.sent, "MOREFTEMP.Condition=\"{P}=\"\"y\"\"\"").empty());
}

TEST(ClassSave, StorageStepChangesTheModelAsTheInterfaceNeeds) {
    for (const char* version : {V40, V5}) {
        ScriptedRequests s;
        AnswerNewClass(s, version, "User.Every");
        TCacheClass c;
        FillEveryKind(c);
        classmodel::TClassServer(s, c).Save();
        const TStorageDefinition& sql = c.Storages.GetItem(1);
        EXPECT_EQ(sql.State, "") << "a storage without data definitions sends its state empty";
        const std::string stateField = version == V40 ? "StateSerial" : "State";
        EXPECT_FALSE(Matching(s.sent, "CClassStorage." + stateField + "=\"\"").empty()) << version;
        // %%CLASSNAME is the server's own below 4.2 and written like any value from it.
        EXPECT_EQ(Contains(s.transcript, "%%CLASSNAME"), version == V5) << version;
    }
    // From 4.2 an empty attribute takes the value text, and an empty structure becomes listnode.
    ScriptedRequests s;
    AnswerNewClass(s, V5, "User.D");
    TCacheClass c;
    c.SetClassName("User.D");
    TStorageDataDefinition& d = c.AddStorage("Default").DataDefinitions.Add();
    d.Name = "DData";
    d.Value = "Name";
    classmodel::TClassServer(s, c).Save();
    EXPECT_EQ(d.Attribute, "Name");
    EXPECT_EQ(d.Structure, "listnode");
    EXPECT_FALSE(Matching(s.sent, "CClassStorageData.Structure=\"listnode\"").empty());
}

TEST(ClassSave, MapsGoThroughTheBindingBelowFiveAndIntoTheStorageFromFive) {
    {
        ScriptedRequests s;
        AnswerNewClass(s, V40, "User.Every");
        TCacheClass c;
        FillEveryKind(c);
        classmodel::TClassServer(s, c).Save();
        EXPECT_FALSE(
            Matching(s.sent, "exec s CClassSQLStorage=##class(%StorageSQLDefinition).%New(").empty());
        EXPECT_FALSE(Matching(s.sent, "exec s CClassStorage.SQLBinding=CClassSQLStorage").empty());
        EXPECT_TRUE(Matching(s.sent, "SQLMaps.Insert").empty());
    }
    ScriptedRequests s;
    AnswerNewClass(s, V5, "User.Every");
    TCacheClass c;
    FillEveryKind(c);
    classmodel::TClassServer(s, c).Save();
    EXPECT_EQ(Matching(s.sent, "get CClassStorage.SQLMaps.Insert(CClassStorageSqlMap)").size(), 1u);
    EXPECT_TRUE(Matching(s.sent, "SQLBinding").empty());
}

// ---- In place ----------------------------------------------------------------------------------

namespace {

// A server that holds User.Every with some members the model has and some it lacks.
class InPlace : public ::testing::Test {
protected:
    void SetUp() override {
        AnswerDictionaryWrites(server, V5);
        server.Answer("CacheConnectSaving", "1");
        server.Answer("##class(%Dictionary.ClassDefinition).%ExistsId(\"User.Every\")", "1");
        Holds("CClassUseraEvery.Properties", {"Owner", "Gone"});
        Holds("CClassUseraEvery.Methods", {"Run", "Renamed"});
        Holds("CClassUseraEvery.Queries", {"Old"});
        Holds("CClassUseraEvery.Storages", {"Default"});
        Holds("CClassStorage.Data", {"EveryDefaultData"});
        Holds("CClassStorageData.Values", {"1", "2", "3"});
        Holds("MOREFTEMP.UDLTexts", {"Note"});
        FillEveryKind(c);
        c.FullyLoaded = true;
        c.OldName = "User.Every";
        c.Modified = true;
    }
    void Holds(const std::string& collection, std::initializer_list<std::string> names) {
        std::vector<std::string> items(names);
        items.emplace_back();
        std::vector<TListValue> values(items.begin(), items.end());
        TCacheList list;
        list.Build(values);
        server.Answer("MemberNames_$lb($s(MemberPos<" + collection + ".Count():MemberPos,1:\"\"))",
                      list.Text());
    }

    ScriptedRequests server;
    TCacheClass c;
};

} // namespace

TEST_F(InPlace, HeldItemsAreOpenedAndOverwrittenAndWhatTheModelLacksGoesLast) {
    ASSERT_TRUE(classmodel::TClassServer(server, c).Save());
    const std::vector<std::string>& sent = server.sent;
    EXPECT_EQ(sent[1], "get ##class(%Dictionary.ClassDefinition).%ExistsId(\"User.Every\")");
    EXPECT_EQ(sent[2],
              "exec s CClassUseraEvery=##class(%Dictionary.ClassDefinition).%OpenId(\"User.Every\",0)");
    for (const char* opened : {
             "exec s MOREFTEMP=##class(%Dictionary.PropertyDefinition).%OpenId(\"User.Every||Owner\")",
             "exec s MOREFTEMP=##class(%Dictionary.MethodDefinition).%OpenId(\"User.Every||Run\")",
             "exec s CClassStorage=##class(%Dictionary.StorageDefinition).%OpenId(\"User.Every||Default\")",
             "exec s "
             "CClassStorageData=##class(%Dictionary.StorageDataDefinition).%OpenId(\"User.Every||Default||"
             "EveryDefaultData\")",
             "exec s "
             "MOREFTEMPUDL=##class(%Dictionary.PropertyUDLTextDefinition).%OpenId(\"User.Every||Owner||"
             "Note\")",
         })
        EXPECT_LT(Position(sent, opened), static_cast<std::ptrdiff_t>(sent.size())) << opened;
    // What is opened is cleared before it is written again, and saved with its status checked.
    const std::ptrdiff_t run =
        Position(sent, "exec s MOREFTEMP=##class(%Dictionary.MethodDefinition).%OpenId(\"User.Every||Run\")");
    EXPECT_LT(Position(sent, "get MOREFTEMP.Implementation.Clear()"),
              Position(sent, "get MOREFTEMP.Implementation.Write(TmpMethodVar)"));
    EXPECT_GT(Position(sent, "get MOREFTEMP.Implementation.Clear()"), run);
    EXPECT_FALSE(Matching(sent, "get MOREFTEMP.Parameters.Clear()").empty());
    EXPECT_FALSE(Matching(sent, "get MOREFTEMPUDL.Content.Clear()").empty());
    // Every field is assigned, the empty and the clear ones too.
    EXPECT_FALSE(
        Matching(sent, "MOREFTEMP.Relationship=1,MOREFTEMP.Cardinality=\"one\",MOREFTEMP.Inverse=").empty());

    // The deletions, each by id with its status read, after the class object's checked save and
    // close; nothing the model has is deleted.
    const std::vector<std::string> deletes = Matching(sent, "%DeleteId(");
    EXPECT_EQ(deletes,
              (std::vector<std::string>{
                  "get ##class(%Dictionary.PropertyDefinition).%DeleteId(\"User.Every||Gone\")",
                  "get ##class(%Dictionary.MethodDefinition).%DeleteId(\"User.Every||Renamed\")",
                  "get ##class(%Dictionary.QueryDefinition).%DeleteId(\"User.Every||Old\")",
                  "get ##class(%Dictionary.StorageDataValueDefinition).%DeleteId(\"User.Every||Default||"
                  "EveryDefaultData||3\")",
              }));
    const std::ptrdiff_t close = Position(sent, "exec s CacheConnectClosing=CClassUseraEvery.%Close()");
    EXPECT_LT(close, Position(sent, deletes.front()));
    EXPECT_LT(Position(sent, "exec s CacheConnectSaving=CClassUseraEvery.%Save()"), close);
    EXPECT_TRUE(Matching(sent, "Delete^%apiOBJ").empty());
    EXPECT_TRUE(Matching(sent, "Storages.Clear").empty());
    EXPECT_FALSE(c.Modified);
}

TEST_F(InPlace, AModelNotFullyLoadedDeletesNothing) {
    c.FullyLoaded = false;
    ASSERT_TRUE(classmodel::TClassServer(server, c).Save());
    EXPECT_TRUE(Matching(server.sent, "%DeleteId").empty());
    // It still writes what the server holds in place.
    EXPECT_FALSE(Matching(server.sent, "%OpenId(\"User.Every||Owner\")").empty());
}

TEST_F(InPlace, ARenamedClassIsWrittenWholeBeforeTheOldOneIsDeleted) {
    c.SetClassName("User.Renamed");
    server.Answer("##class(%Dictionary.ClassDefinition).%ExistsId(\"User.Renamed\")", "0");
    ASSERT_TRUE(classmodel::TClassServer(server, c).Save());
    const std::vector<std::string>& sent = server.sent;
    const std::ptrdiff_t drop = Position(sent, "get $$Delete^%apiOBJ(\"User.Every\")");
    ASSERT_LT(drop, static_cast<std::ptrdiff_t>(sent.size()));
    EXPECT_LT(Position(sent, "exec s CacheConnectClosing=CClassUseraRenamed.%Close()"), drop);
    EXPECT_EQ(c.OldName, "User.Renamed");

    // The old class's delete refused: the server's text, and the class stays modified.
    ScriptedRequests s;
    s.answers = server.answers;
    s.patterns = server.patterns;
    s.Answer("$$Delete^%apiOBJ(\"User.Renamed\")", "0 refused");
    s.Answer("$system.Status.GetErrorText(CacheConnectSaving)", "ERROR #5351: locked");
    TCacheClass k;
    FillEveryKind(k, "User.Other");
    k.OldName = "User.Renamed";
    k.Modified = true;
    s.Answer("##class(%Dictionary.ClassDefinition).%ExistsId(\"User.Other\")", "0");
    try {
        classmodel::TClassServer(s, k).Save();
        ADD_FAILURE() << "no error";
    } catch (const ETarvelUserError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot delete class User.RenamedERROR #5351: locked");
    }
    EXPECT_TRUE(k.Modified);
    EXPECT_EQ(k.OldName, "User.Renamed");
}

// A server that refuses request k: an error frame for a command, a failing status for a status
// read. Wherever that is, the save stops there with the server's error, nothing the model still has
// was deleted before it, nothing more is written after it, and the class stays modified.
TEST_F(InPlace, WhereverTheServerRefusesNothingTheModelHasIsLost) {
    class Refusing : public ScriptedRequests {
    public:
        int refuse = 0;
        int count = 0;
        std::size_t refusedAt = 0;
        // Called after the request is recorded.
        bool Refuses() {
            if (++count != refuse)
                return false;
            refusedAt = sent.size() - 1;
            return true;
        }
        std::string GetValue(const std::string& expression) override {
            std::string value = ScriptedRequests::GetValue(expression);
            if (!Refuses())
                return value;
            // A status read answers a refusing status; anything else an error frame.
            static const std::regex status(
                R"(^CacheConnect(Saving|Closing)$|\.(Insert|InsertAt|Clear|Write|SetAt)\(|%DeleteId\(|Delete\^%apiOBJ)");
            if (std::regex_search(expression, status))
                return "0 refused";
            throw EMConnectError("<UNDEFINED>", 0);
        }
        std::string SetValue(const std::string& name, const std::string& value) override {
            ScriptedRequests::SetValue(name, value);
            if (Refuses())
                throw EMConnectError("<STORE>", 0);
            return {};
        }
        std::string Execute(const std::string& command) override {
            ScriptedRequests::Execute(command);
            if (Refuses())
                throw EMConnectError("<SYNTAX>", 0);
            return {};
        }
        std::string Kill(const std::string& name) override {
            ScriptedRequests::Kill(name);
            if (Refuses())
                throw EMConnectError("<UNDEFINED>", 0);
            return {};
        }
    };

    // The whole exchange once, to know how many requests there are.
    ASSERT_TRUE(classmodel::TClassServer(server, c).Save());
    const std::size_t total = server.sent.size();
    ASSERT_GT(total, 100u);

    // Ids of what the model has, which nothing may delete.
    const std::vector<std::string> kept = {
        "\"User.Every||Owner\"", "\"User.Every||Run\"", "\"User.Every||Default\"",
        "\"User.Every||Default||EveryDefaultData\"", "\"User.Every||Default||EveryDefaultData||2\""};
    for (std::size_t k = 1; k <= total; ++k) {
        Refusing s;
        s.answers = server.answers;
        s.patterns = server.patterns;
        s.Answer("$system.Status.GetErrorText(CacheConnectSaving)", "ERROR #5002: refused");
        s.Answer("$system.Status.GetErrorText(CacheConnectClosing)", "ERROR #5002: refused");
        s.refuse = static_cast<int>(k);
        TCacheClass m;
        FillEveryKind(m);
        m.FullyLoaded = true;
        m.OldName = "User.Every";
        m.Modified = true;
        bool failed = false;
        try {
            classmodel::TClassServer(s, m).Save();
        } catch (const ETarvelUserError&) {
            failed = true;
        } catch (const EMConnectError&) {
            failed = true;
        }
        // The last requests kill temporaries; refusing those still fails the save.
        EXPECT_TRUE(failed) << "request " << k << ": " << s.sent[s.refusedAt];
        EXPECT_TRUE(m.Modified) << k;
        for (std::size_t i = 0; i < s.refusedAt; ++i)
            for (const std::string& id : kept)
                EXPECT_FALSE(Contains(s.sent[i], "%DeleteId(" + id + ")") ||
                             Contains(s.sent[i], "Delete^%apiOBJ"))
                    << "request " << k << " deletes before the refusal: " << s.sent[i];
        // After the refusal only the error's text is read and the temporaries are dropped.
        for (std::size_t i = s.refusedAt + 1; i < s.sent.size(); ++i) {
            const std::string& r = s.sent[i];
            const bool allowed = r.starts_with("get $system.Status.GetErrorText(") ||
                                 r.starts_with("set CacheConnectSaving=") ||
                                 r.starts_with("exec k MOREFTEMP,") || r.starts_with("kill CClassUseraEvery");
            EXPECT_TRUE(allowed) << "request " << k << " goes on after the refusal with: " << r;
        }
    }
}
