/*
 * Tests the way from a class or query name to server requests, and from the answers back to
 * columns, rows and class members. The first tests cover argument and comma-text formatting alone;
 * the rest run a TMObjectHolder with a list query and a connection to a scripted server that
 * answers by request text. Query and member lookups open their item into the server variable
 * MOREFTEMP and then read its properties, so successive lookups share that variable and the order
 * of requests matters. Proxies added to the holder read members one by one or, with AutoLoad set,
 * load the whole class when they are given its name. The last two tests play a complete class
 * through that loader.
 */
#include "serverlink/ObjectHolder.h"

#include "platform/Errors.h"
#include "platform/TextConvert.h"
#include "serverlink/DataSetServer.h"
#include "serverlink/ListQuery.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <tuple>

namespace fenrik {
namespace {

using namespace fenrik::test;
using namespace std::string_literals;

const std::string kNode = R"(MCode("CLQ"))";
const std::string kCall = R"($$CallFunc($na(MCode("CLQ")),"CLQ"))";

TEST(FormatQueryArgs, EachKindInItsServerForm) {
    // The settings are global to the program: here a point groups thousands and a comma marks
    // decimals, so a number formatted the local way would come out as "1,5" and look like two
    // arguments.
    SetFormatSettings({'.', ','}); // a decimal comma must not reach the server
    EXPECT_EQ(FormatQueryArgs({std::int64_t{5}, true, "a\"b"s, 1.5}), R"(5,1,"a""b",1.5)");
    // Booleans travel as 1 and 0; a single character and a class reference travel as quoted
    // strings.
    EXPECT_EQ(FormatQueryArgs({false, -2.25, 'q', TClassRef{"User.Person"}}), R"(0,-2.25,"q","User.Person")");
    // Undefined arguments vanish together with their commas, so the string in the middle ends up
    // as the first argument. The line feed leaves the quotes and is joined on as $C(10), since it
    // cannot stand inside the literal.
    EXPECT_EQ(FormatQueryArgs({std::monostate{}, "x\ny"s, std::monostate{}}), R"("x"_$C(10)_"y")");
    EXPECT_EQ(FormatQueryArgs({}), "");
    // Puts the default settings back for the tests that follow.
    SetFormatSettings({});
}

TEST(SplitCommaText, CommasAndBlanksOutsideQuotes) {
    struct Case {
        std::string text;
        std::vector<std::string> items;
    };
    // A comma with blanks after it is one separator, so ", Age" gives no empty item, while two
    // commas in a row do. A comma at the end opens one more, empty item, but an empty text has no
    // items at all. A blank splits as well: "Row ID" falls into the end of one item and the whole
    // of the next.
    for (const Case& c : std::vector<Case>{
             {"Name:%String,Super:%String", {"Name:%String", "Super:%String"}},
             {"  ID:%Integer:Row ID, Age", {"ID:%Integer:Row", "ID", "Age"}},
             {R"(a,"b ""c"" d",e)", {"a", R"(b "c" d)", "e"}},
             {"a,,b", {"a", "", "b"}},
             {"a,", {"a", ""}},
             {"", {}},
             {"one", {"one"}},
         })
        EXPECT_EQ(SplitCommaText(c.text), c.items) << c.text;
}

TEST(JoinCommaText, QuotesWhatTheReaderWouldSplitAndReadsBack) {
    struct Case {
        std::vector<std::string> items;
        std::string text;
    };
    // An item is quoted when it holds a comma, a blank, a tab or a quote, and quotes inside are
    // doubled. Empty items stay bare, because two commas in a row already read back as one.
    for (const Case& c : std::vector<Case>{
             {{"MAXLEN=50", "TRUNCATE=1"}, "MAXLEN=50,TRUNCATE=1"},
             {{"ROWSPEC=ID,Name", "SELECTMODE=ODBC"}, "\"ROWSPEC=ID,Name\",SELECTMODE=ODBC"},
             {{"a b", "say \"hi\"", "x\ty"}, "\"a b\",\"say \"\"hi\"\"\",\"x\ty\""},
             {{"a", "", "b"}, "a,,b"},
             {{}, ""},
         }) {
        EXPECT_EQ(JoinCommaText(c.items), c.text);
        // Reading the text back proves that the quoting was enough for the splitter.
        EXPECT_EQ(SplitCommaText(c.text), c.items) << c.text;
    }
}

class ObjectHolderTest : public ::testing::Test {
protected:
    // The version question needs an answer before a query is run, as the holder asks for it first.
    // Tests of the older dictionary replace this answer.
    void SetUp() override {
        lq.SetCacheConnect(&fake.cc);
        holder.CacheConnect = &fake.cc;
        holder.CacheListQuery = &lq;
        fake.Answer("$$GetVersion^%apiOBJ()", "Cache for Linux 5.0.21 (Build 6408)");
    }

    // A compiled query the server knows.
    void Query(const std::string& id, const std::string& name, const std::string& rowSpec, bool containId) {
        fake.Answer("MOREFTEMP", "1@%Library.CompiledQuery");
        fake.Answer("MOREFTEMP.Name", name);
        // The class name is the id up to its last dot: "User.Person.ByName" gives "User.Person".
        fake.Answer("MOREFTEMP.ClassName", id.substr(0, id.rfind('.')));
        fake.Answer("MOREFTEMP.RowSpec", rowSpec);
        fake.Answer("MOREFTEMP.ContainId", containId ? "1" : "0");
    }
    std::vector<std::string> FieldNames() {
        std::vector<std::string> out;
        for (int i = 0; i < lq.FieldCount(); ++i)
            out.push_back(lq.Fields(i).FieldName());
        return out;
    }
    // Takes the first write to the code variable, so a test that runs two queries sees the code of
    // the first one. Without any write the result is empty.
    std::string SelectSet() {
        for (const auto& r : fake.server.ReceivedRequests())
            if (r.command == "w" && r.args.at(0) == kNode)
                return r.args.at(1);
        return {};
    }

    ScriptedDialogs dialogs;
    DataSetServer fake;
    TMListQuery lq{"CLQ"};
    // Members are destroyed in reverse order, so the holder goes before the list query and the
    // connection it points to.
    TMObjectHolder holder;
};

TEST_F(ObjectHolderTest, RunQueryDefinesTheRowSpecColumnsAndCallsTheRunner) {
    Query("%Library.ClassDefinition.ClassInfo", "ClassInfo", "Name:%String,Super:%String", false);
    // Two rows and the function's result. The second row has an empty Super.
    fake.Groups(kCall, {"User.A~%Persistent", "User.B~", "1"});
    EXPECT_TRUE(holder.RunQuery("%ClassDefinition", "ClassInfo", {}));

    const auto sent = fake.Sent();
    // Guards the indexed reads below against a short record.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], "r:$$GetVersion^%apiOBJ()");
    // The short name "%ClassDefinition" has been filled out to the %Library package before the
    // lookup is sent.
    EXPECT_EQ(sent[1],
              R"(x:s MOREFTEMP=##class(%CompiledQuery).%OpenId("%Library.ClassDefinition.ClassInfo"))");
    EXPECT_EQ(SelectSet(), "CLQ()\n q $$RunQuery^%ZQORLS(\"%Library.ClassDefinition\",\"ClassInfo\")");
    // The columns carry the names of the row spec without their types, in place of the default F0
    // to F9.
    EXPECT_EQ(FieldNames(), (std::vector<std::string>{"Name", "Super"}));
    EXPECT_TRUE(lq.Active());
    EXPECT_EQ(lq.RecNo(), 1);
    EXPECT_EQ(lq.FieldByName("Super").AsString(), "%Persistent");
    EXPECT_EQ(lq.RecordCount(), 2);
    // Running a query leaves no proxy behind in the holder.
    EXPECT_EQ(holder.Objects().Count(), 0);
}

TEST_F(ObjectHolderTest, ArgumentsFollowTheClassAndQueryNames) {
    Query("User.Person.ByName", "ByName", "ID,Name", false);
    holder.RunQuery("Person", "ByName", {std::int64_t{5}, true, "a\"b"s, 1.5});
    // The caller gave "Person", and the call names "User.Person". Quotes in the argument are
    // doubled inside the literal, so a"b arrives whole.
    EXPECT_EQ(SelectSet(), "CLQ()\n q $$RunQuery^%ZQORLS(\"User.Person\",\"ByName\",5,1,\"a\"\"b\",1.5)");
}

TEST_F(ObjectHolderTest, ExtentColumnsComeFromTheClassParameter) {
    Query("User.Person.Extent", "Extent", "ignored", true);
    // The parameter's lookup answers from the same variable after its own open.
    holder.CacheListQuery = &lq;
    // The query and the class parameter are both opened into MOREFTEMP, and one fixed set of
    // answers could not serve both. The observer sees the parameter being opened and swaps the
    // answers at that moment, before its properties are read.
    fake.Observe([this](const Received& r) {
        if (r.command == "x" && r.args.at(0).find("%ParameterDefinition") != std::string::npos) {
            fake.Answer("MOREFTEMP.Name", "EXTENTQUERYSPEC");
            fake.Answer("MOREFTEMP.Default", "Name,Age:%Integer");
        }
    });
    holder.RunQuery("User.Person", "Extent", {});
    // ID stands in front of the parameter's columns although neither spec names it, and the
    // "ignored" of the query's own row spec is gone.
    EXPECT_EQ(FieldNames(), (std::vector<std::string>{"ID", "Name", "Age"}));
    const auto sent = fake.Sent();
    EXPECT_NE(
        std::find(sent.begin(), sent.end(),
                  R"(x:s MOREFTEMP=##class(%ParameterDefinition).%OpenId("User.Person.EXTENTQUERYSPEC"))"),
        sent.end());
}

TEST_F(ObjectHolderTest, UnknownQueryLeavesTheListQueryAsItWas) {
    Query("User.P.Q", "Q", "A,B", false);
    fake.Groups(kCall, {"1~2", ""});
    holder.RunQuery("User.P", "Q", {});
    // An empty reference after the open means the server has no such query. It is set after a good
    // run, so that there is an open list query to be preserved.
    fake.Answer("MOREFTEMP", "");
    try {
        holder.RunQuery("User.P", "Nope", {});
        FAIL() << "no error";
    } catch (const ETarvelUserError& e) {
        EXPECT_STREQ(e.what(), "Can't find compiled query 'Nope'");
    }
    // The lookup must be finished before the list query is closed or its fields are replaced;
    // otherwise a mistyped name would cost the user the rows on show.
    EXPECT_TRUE(lq.Active());
    EXPECT_EQ(FieldNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(holder.Objects().Count(), 0);
}

TEST_F(ObjectHolderTest, NamesReachTheServerOnlyAsLiterals) {
    fake.Answer("MOREFTEMP", "");
    // The quote after X would end the literal if it were sent as it is, and the rest would run as
    // commands.
    const std::string evil = "X\").%Kill() k ^ALL s y=(\"";
    EXPECT_THROW(holder.RunQuery("User.A", evil, {}), ETarvelUserError);
    const auto sent = fake.Sent();
    // Each of the two inner quotes is doubled, so the whole name stays within one literal. The
    // three quotes near the end are one doubled quote and the closing one.
    EXPECT_EQ(sent[1],
              "x:s MOREFTEMP=##class(%CompiledQuery).%OpenId(\"User.A.X\"\").%Kill() k ^ALL s y=(\"\"\")");
}

// ---- proxies ----

class ProxyTest : public ObjectHolderTest {
protected:
    void SetUp() override {
        // The base must run first, so that the holder already has its connection and list query
        // when the proxy is added.
        ObjectHolderTest::SetUp();
        proxy = &holder.Objects().Add();
    }
    // Belongs to the holder's collection; tests use it and do not delete it.
    TMObject* proxy = nullptr;
};

TEST_F(ProxyTest, ServerVariableNameHasNoDotsBlanksOrFirstPercent) {
    proxy->SetClassName("%Library.My Class");
    // The leading percent sign becomes M, and the dot and the blank each become a. The id at the
    // end keeps two proxies of the same class from sharing one server variable.
    EXPECT_EQ(proxy->GetServerVarName(), "MLibraryaMyaClass" + std::to_string(proxy->ID()));
    EXPECT_EQ(proxy->Connection, &fake.cc);
    EXPECT_EQ(proxy->ListQuery, &lq);
    EXPECT_FALSE(proxy->AutoLoad);
}

TEST_F(ProxyTest, LoaderRefusesAClassNameThatWouldBecomeCode) {
    // With AutoLoad set, giving the class name starts the loader, so the refusal comes out of
    // SetClassName itself.
    proxy->AutoLoad = true;
    try {
        proxy->SetClassName("User.A=1 k ^ALL s B");
        FAIL() << "no error";
    } catch (const ECacheObjectError& e) {
        EXPECT_STREQ(e.what(), "'User.A=1 k ^ALL s B' is not a valid class or member name");
    }
    // The check is for "x:" at the start of a request: other requests may have gone out, but
    // nothing was executed.
    for (const std::string& sent : fake.Sent())
        EXPECT_EQ(sent.rfind("x:", 0), std::string::npos) << sent;
}

TEST_F(ProxyTest, MethodIsLookedUpOnceThenKept) {
    proxy->SetClassName("User.P");
    // The parts of the answer that matter are that it is not empty, which means found, and the
    // properties that follow.
    fake.Answer("MOREFTEMP", "3@%CompiledMethod");
    fake.Answer("MOREFTEMP.Name", "Calc");
    fake.Answer("MOREFTEMP.ClassMethod", "1");
    fake.Answer("MOREFTEMP.WebMethod", "x"); // not a number: clear
    fake.Answer("MOREFTEMP.ReturnType", "%Integer");
    const auto* m = proxy->FindMethod("Calc");
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->ClassMethod);
    EXPECT_TRUE(m->ClassMethodItem);
    EXPECT_FALSE(m->WebMethod);
    EXPECT_TRUE(m->HasReturnType);
    // The kind is a number derived from the type name: %Integer gives 1. The loader tests below
    // show 3 for %String and 4 for %Date.
    EXPECT_EQ(m->ReturnKind, 1);
    EXPECT_TRUE(proxy->MembersLoaded);
    EXPECT_EQ(fake.Sent().front(), R"(x:s MOREFTEMP=##class(%CompiledMethod).%OpenId("User.P.Calc"))");
    fake.server.ClearRecord();
    // The same pointer and no further request: the second search is served from the proxy's own
    // list.
    EXPECT_EQ(proxy->FindMethod("Calc"), m);
    EXPECT_TRUE(fake.server.Requests().empty());

    fake.Answer("MOREFTEMP", "");
    // Without AutoLoad a missing member is a null pointer and not an error, so the caller has to
    // test for it.
    EXPECT_EQ(proxy->FindParameter("NONE"), nullptr);

    // A new class name drops what was read.
    proxy->SetClassName("User.Q");
    EXPECT_TRUE(proxy->Methods.empty());
}

TEST_F(ProxyTest, AutoLoadedProxyRefusesUnknownMembers) {
    // The class name is still empty, so nothing has been loaded and every search must fail. In
    // this mode a proxy relies on its loaded lists and does not ask the server, which the last
    // check confirms.
    proxy->AutoLoad = true;
    struct Case {
        std::function<void()> find;
        const char* message;
    };
    for (const Case& c : std::vector<Case>{
             {[&] { proxy->FindMethod("M"); }, "Can't find method 'M' within class ''"},
             {[&] { proxy->FindParameter("P"); }, "Can't find parameter 'P' within class ''"},
             {[&] { proxy->FindQuery("Q"); }, "Can't find query 'Q' within class ''"},
         }) {
        try {
            c.find();
            ADD_FAILURE() << c.message;
        } catch (const ECacheObjectError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_TRUE(fake.server.Requests().empty());
}

TEST_F(ProxyTest, FailedStatusBringsItsErrorTexts) {
    // A status that begins with 0 is a failure. Its texts are then unpacked into MOREFERROR, which
    // holds the count at its root and the texts under 1 and 2.
    fake.Answer("MOREFTEMP", "0 ...");
    fake.Answer("MOREFERROR", "2");
    fake.Answer("MOREFERROR(1)", "ERROR #5803");
    fake.Answer("MOREFERROR(2)", "ERROR #5002");
    EXPECT_FALSE(proxy->CheckStatus());
    EXPECT_EQ(proxy->Errors, (std::vector<std::string>{"ERROR #5803", "ERROR #5002"}));
    // The order is fixed: the variable is emptied before the call fills it, the count is read
    // before the texts, and the kill comes last so that nothing is left on the server.
    EXPECT_EQ(fake.Sent(), (std::vector<std::string>{
                               "r:MOREFTEMP",
                               "x:s MOREFERROR=\"\"",
                               "x:d DecomposeStatus^%occSystem(MOREFTEMP,.MOREFERROR)",
                               "r:MOREFERROR",
                               "r:MOREFERROR(1)",
                               "r:MOREFERROR(2)",
                               "k:MOREFERROR",
                           }));
    fake.server.ClearRecord();
    fake.Answer("MOREFTEMP", "1");
    EXPECT_TRUE(proxy->CheckStatus());
    // A good status costs the one read of MOREFTEMP; no error text is asked for.
    EXPECT_EQ(fake.Sent().size(), 1u);
}

TEST_F(ProxyTest, CloseObjectCallsTheCloseMethodAndKillsTheReference) {
    // There is no object reference to close yet, so this is refused.
    EXPECT_THROW(proxy->CloseObject(), ECacheObjectError);
    proxy->SetClassName("User.P");
    proxy->ObjectRef = "MUseraP0";
    proxy->ChildIds = {7};
    // This one answer serves twice: as the reference of the opened %Close definition, where not
    // being empty is enough, and as the status that %Close returns, where 1 means success.
    fake.Answer("MOREFTEMP", "1");
    fake.Answer("MOREFTEMP.Name", "%Close");
    EXPECT_TRUE(proxy->CloseObject());
    const auto sent = fake.Sent();
    EXPECT_EQ(sent.front(), R"(x:s MOREFTEMP=##class(%CompiledMethod).%OpenId("User.P.%Close"))");
    EXPECT_NE(std::find(sent.begin(), sent.end(), "x:s MOREFTEMP=MUseraP0.%Close()"), sent.end());
    // The reference is killed after the close call that still needs it, and then the proxy forgets
    // both the reference and its children.
    EXPECT_EQ(sent.back(), "k:MUseraP0");
    EXPECT_TRUE(proxy->ObjectRef.empty());
    EXPECT_TRUE(proxy->ChildIds.empty());
}

TEST_F(ProxyTest, DeletingAProxyDeletesItsChildren) {
    TMObject& child = holder.Objects().Add();
    TMObject& other = holder.Objects().Add();
    proxy->ChildIds = {child.ID()};
    // Taken before the delete, so that the check needs no reference into a collection that has
    // changed.
    const int otherId = other.ID();
    holder.Objects().Delete(*proxy);
    ASSERT_EQ(holder.Objects().Count(), 1);
    // The child went with its parent, though just the parent was named, and the unrelated proxy
    // stayed.
    EXPECT_EQ(holder.Objects().Items(0).ID(), otherId);
}

TEST(ClassInfoCache, KeepsTheTenNewest) {
    TClassInfoCache cache;
    // Twelve entries go into a cache that keeps ten, so C0 and C1, the oldest, drop out and C2 to
    // C11 remain.
    for (int i = 0; i < 12; ++i)
        cache.Add({"C" + std::to_string(i), {}, {}, {}, {}});
    EXPECT_EQ(cache.Count(), 10);
    EXPECT_FALSE(cache.Find("C1"));
    EXPECT_TRUE(cache.Find("C11"));
}

// ---- the full class loader ----

// Answers the loader's item lists: the list a "s MITEMINFO=$lb(...)" builds is the one given for
// the item last opened into MOREFTEMP (or for the class itself).
class ClassServer {
public:
    ClassServer(DataSetServer& fake, std::string var) : var_(std::move(var)) {
        // The callback holds this object and the fake by reference and answers while a request is
        // being handled, so the object must stay alive and in place as long as the loader runs.
        fake.Observe([this, &fake](const Received& r) {
            if (r.command != "x" || r.args.empty())
                return;
            const std::string& a = r.args[0];
            const std::string openTemp = "s MOREFTEMP=";
            if (a.rfind(openTemp, 0) == 0) {
                // What follows the equals sign is the path of the item, such as the class variable
                // with ".Methods.GetAt(1)", and that same text is the key into the lists.
                current_ = a.substr(openTemp.size());
                // An item the class does not have (such as a missing SQL binding) opens as "".
                fake.Answer("MOREFTEMP", lists.count(current_) ? current_ : std::string());
            } else if (a.rfind("s MITEMINFO=$lb(", 0) == 0) {
                // The order of the tests matters. A request that reads from the class variable
                // itself wants the class's list. The relationship part of a property is read from
                // MOREFTEMP while the current path still names the property, so without its own
                // key it would get the property's list again.
                const std::string key = a.find(var_ + ".") != std::string::npos ? std::string("class")
                                        : a.find("MOREFTEMP.Relationship") != std::string::npos
                                            ? std::string("relationship")
                                            : current_;
                auto it = lists.find(key);
                fake.Answer("MITEMINFO", it == lists.end() ? "" : it->second);
            }
        });
    }
    // Keyed by item path, with "class" and "relationship" as the two special keys. Entries are
    // looked up when a request comes, so they may be added up to the moment the class name is set.
    std::map<std::string, std::string> lists;

private:
    std::string var_;
    // Path of the item last opened into MOREFTEMP, kept even when the class has no such item.
    std::string current_;
};

// Encodes with the real codec, so the loader has to decode true list bytes.
std::string L(std::initializer_list<TListValue> values) {
    return TCacheList::CreateFrom(values).Text();
}

TEST_F(ProxyTest, FullLoaderReadsTheClassFromTheOlderDictionary) {
    // Replaces the fixture's newer version, which makes the loader take the path through
    // %ClassDefinition.
    fake.Answer("$$GetVersion^%apiOBJ()", "Cache for Windows 4.1.9 (Build 1)");
    TMObject& p = *proxy;
    // Must follow the proxy's naming rule for server variables, as all keys below start with it.
    const std::string var = "MUseraPerson" + std::to_string(p.ID());
    ClassServer server(fake, var);
    // Not empty, so the class counts as found.
    fake.Answer(var, "2@%ClassDefinition");
    using S = std::string;
    using N = std::int64_t;
    // The loader reads these by position alone. The third element is the superclass and the
    // seventeenth the DDL flag, both checked below.
    server.lists["class"] = L({N{1},          N{0},  S("%Persistent"),
                               S("A person"), N{0},  N{0},
                               N{0},          N{0},  S(""),
                               S(""),         S(""), S(""),
                               S(""),         S(""), N{0},
                               S("Person"),   N{1},  N{1},
                               N{1},          N{0},  N{0},
                               N{0},          N{1},  N{0},
                               S(""),         N{0},  N{0}});
    server.lists[var + ".Methods.GetAt(1)"] = L(
        {S("Age"), S(""), S(""), N{0}, N{0}, N{0}, N{0}, S("%Integer"), S(""), S("code"), N{0}, N{0}, N{0}});
    // The text of a method is not part of its list: code mode "code" makes the loader read .Code,
    // and the CR LF inside splits it into two lines.
    fake.Answer(var + ".Methods.GetAt(1).Code", " q 1\r\n q 2");
    server.lists[var + ".Properties.GetAt(1)"] =
        L({S("Name"), S("The name"), S(""), S("none"), S("%String")});
    server.lists["relationship"] = L({N{0}, S(""), S("")});
    // Parameters are walked by key: Next("") gives the first one, and the missing answer for the
    // key after MAXLEN ends the walk. Key and value are joined to "MAXLEN=50".
    fake.Answer(var + ".Properties.GetAt(1).Parameters.Next(\"\")", "MAXLEN");
    fake.Answer(var + ".Properties.GetAt(1).Parameters.GetAt(\"MAXLEN\")", "50");
    // No list is given for this storage's SQLBinding, so opening it yields an empty reference and
    // the binding must stay unset.
    server.lists[var + ".Storages.GetAt(1)"] = L({S(""), N{1}, S("^PD"), S("PDefault"), S(""), S("^PD"), N{0},
                                                  S("^PI"), S("Default"), S(""), S("%Storage")});
    server.lists[var + ".Storages.GetAt(1).DataDefinitions.GetAt(1)"] =
        L({S(""), S(""), S("PDefault"), S(""), S("listnode"), S(""), S(""), S(""), N{1}});
    server.lists[var + ".Storages.GetAt(1).DataDefinitions.GetAt(1).ValueList.GetAt(1)"] =
        L({S(""), S(""), S("1"), S(""), S("Name")});

    std::vector<int> progress;
    // Has to be in place before the class name is set, since the whole load happens inside that
    // call.
    holder.OnLoadProgress = [&](TMObjectHolder&, int percent, const std::string& name) {
        progress.push_back(percent);
        EXPECT_EQ(name, "User.Person");
    };
    // Must come before SetClassName: the flag is what turns the naming of the proxy into a load.
    p.AutoLoad = true;
    p.SetClassName("User.Person");

    EXPECT_TRUE(p.MembersLoaded);
    EXPECT_TRUE(p.Persistent);
    EXPECT_EQ(p.Header.Super, "%Persistent");
    EXPECT_TRUE(p.Header.DdlAllowed);
    ASSERT_EQ(p.Methods.size(), 1u);
    EXPECT_EQ(p.Methods[0].Code, (std::vector<std::string>{" q 1", " q 2"}));
    EXPECT_EQ(p.Methods[0].ReturnKind, 1);
    ASSERT_EQ(p.Properties.size(), 1u);
    EXPECT_EQ(p.Properties[0].Parameters, (std::vector<std::string>{"MAXLEN=50"}));
    EXPECT_EQ(p.Properties[0].TypeKind, 3);
    ASSERT_EQ(p.Storages.size(), 1u);
    ASSERT_EQ(p.Storages[0].DataDefinitions.size(), 1u);
    EXPECT_EQ(p.Storages[0].DataDefinitions[0].Values[0].Value, "Name");
    EXPECT_FALSE(p.Storages[0].SqlBinding);
    // One method, one property and one storage make three steps, reported as rounded percentages:
    // two thirds give 67, not 66.
    EXPECT_EQ(progress, (std::vector<int>{33, 67, 100}));
    const auto sent = fake.Sent();
    EXPECT_EQ(sent[1], "x:s " + var + "=##class(%ClassDefinition).%OpenId(\"User.Person\")");
    // The class is opened on the server for the load, and the loader has to close it again. The
    // kill of MITEMINFO ends the exchange.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "x:d " + var + ".%Close()"), sent.end());
    EXPECT_EQ(sent.back(), "k:MITEMINFO");
    // Members of an auto-loaded proxy come from the lists only.
    EXPECT_TRUE(p.FindMethod("Age"));
    EXPECT_THROW(p.FindMethod("Missing"), ECacheObjectError);
}

// Every node kind of the older dictionary, each element a value of its own, so that a field read
// from the wrong position shows; and the exact requests, in order.
TEST_F(ProxyTest, FullLoaderReadsEveryNodeKindAtItsPosition) {
    fake.Answer("$$GetVersion^%apiOBJ()", "Cache for Windows 4.1.9 (Build 1)");
    TMObject& p = *proxy;
    const std::string v = "MUseraAddress" + std::to_string(p.ID());
    ClassServer server(fake, v);
    fake.Answer(v, "2@%ClassDefinition");
    using S = std::string;
    using N = std::int64_t;
    // Neighbouring flags often differ and the texts are distinct, so a read that slips by one
    // position brings a wrong value. To add a field, put its value at the position where the
    // loader's request asks for it.
    server.lists["class"] = L({N{0},         N{1},       S("%SerialObject"),
                               S("Address"), N{1},       N{0},
                               N{1},         N{0},       S("IncC"),
                               S("IncG"),    S("Other"), S("Default"),
                               S("STRING"),  S("RID"),   N{1},
                               S("Addr"),    N{0},       N{1},
                               N{1},         N{1},       N{1},
                               N{1},         N{1},       N{1},
                               S("_SYSTEM"), N{0},       N{1}});
    // Paths are built up from their parents, and each is both the text the loader sends and the
    // key of the list that answers it.
    const S m = v + ".Methods.GetAt(1)";
    server.lists[m] = L({S("Show"), S("md"), S(""), N{1}, N{0}, N{1}, N{0}, S("%Date"), S("a:%String"),
                         S("expression"), N{1}, N{0}, N{1}});
    // Code mode "expression" is read from .Expression where "code" is read from .Code; the result
    // lands in the same Code field, as one line.
    fake.Answer(m + ".Expression", "a+1");
    const S pr = v + ".Properties.GetAt(1)";
    // The Relationship flag, cardinality and inverse are not in this list; they come from the one
    // below, which the loader asks for while the same property is open.
    server.lists[pr] =
        L({S("Street"), S("pd"),     S(""),  S("list"),      S("%String"), S("\"Main\""), N{1},      N{0},
           N{1},        N{0},        N{1},   N{0},           S("EXACT"),   S("3"),        S("code"), S("Zip"),
           N{1},        S("STREET"), S(","), S("DELIMITED"), S(""),        S(""),         S("")});
    server.lists["relationship"] = L({N{1}, S("one"), S("Owner")});
    fake.Answer(pr + ".Parameters.Next(\"\")", "MAXLEN");
    fake.Answer(pr + ".Parameters.GetAt(\"MAXLEN\")", "80");
    const S q = v + ".Queries.GetAt(1)";
    server.lists[q] = L({S("ByZip"), S("qd"), S(""), S("%SQLQuery"), S("z:%String"), N{1}, S("SELECT 1"),
                         N{1}, S("ZipView")});
    // Query parameters are walked by key in the same way as those of a property.
    fake.Answer(q + ".Parameters.Next(\"\")", "ROWSPEC");
    fake.Answer(q + ".Parameters.GetAt(\"ROWSPEC\")", "Zip:%String");
    server.lists[v + ".Parameters.GetAt(1)"] = L({S("VERSION"), S("vd"), S(""), S("2"), N{1}});
    server.lists[v + ".Indices.GetAt(1)"] =
        L({S("ZipIdx"), S("id"), S(""), S("Zip"), S("cond"), S("Street"), N{0}, N{1}, N{0}, N{1}});
    server.lists[v + ".Triggers.GetAt(1)"] =
        L({S(""), S("tc"), S("td"), S("INSERT"), S("Log"), S("2"), S("AFTER"), N{1}, S("LogTrig"), S("")});
    const S st = v + ".Storages.GetAt(1)";
    server.lists[st] = L({S(""), N{1}, S("^AD"), S("ADefault"), S("sd"), S("^AID"), N{1}, S("^AI"),
                          S("Default"), S("AState"), S("%Storage"), N{0}});
    server.lists[st + ".IndexDefinitions.GetAt(1)"] = L({S(""), S("^AI(\"Zip\")"), S("ZipLoc"), S("")});
    server.lists[st + ".DataDefinitions.GetAt(1)"] =
        L({S(""), S("^AD"), S("ADefault"), S(""), S("listnode"), S("sub"), S("dtype"), S("dval"), N{1}});
    server.lists[st + ".DataDefinitions.GetAt(1).ValueList.GetAt(1)"] =
        L({S(""), S(""), S("1"), S(""), S("Street")});
    const S b = st + ".SQLBinding";
    // With a list under this path the binding opens, so its maps are read too, down to the
    // conditions of a subscript three levels further in.
    server.lists[b] = L({S(""), S("^AG"), S("idexpr"), N{1}, S("nodes"), S("RowId"), S(""), S(""), S("7")});
    const S mp = b + ".Maps.GetAt(1)";
    server.lists[mp] = L({S(""), N{1}, S("^AM"), S("Master"), S("50"), S("ptype"), N{1}, S(""), S("mstruct"),
                          N{1}, S("data")});
    server.lists[mp + ".Data.GetAt(1)"] =
        L({S(""), S("~"), S(""), S("Street"), S("0"), S("1"), S("rc"), S("")});
    server.lists[mp + ".RowIdSpec.GetAt(1)"] = L({S(""), S("{L1}"), S("ID"), S(""), S("1"), S("")});
    const S sub = mp + ".Subscript.GetAt(1)";
    server.lists[sub] = L({S("Sub"), S(""), S("|"), S("{ID}"), N{1}, S(""), S("1"), S("next"), S("start"),
                           S("stopx"), S("stopv"), S("")});
    server.lists[sub + ".InvalidCondition.GetAt(1)"] = L({S(""), S("{ID}<0"), S(""), S("1"), S(""), S("")});

    p.AutoLoad = true;
    p.SetClassName("User.Address");

    // The superclass %SerialObject sets the one mark and clears the other; in the test above
    // %Persistent did the reverse for Persistent.
    EXPECT_FALSE(p.Persistent);
    EXPECT_TRUE(p.Serial);
    const proxy::TClassHeader& h = p.Header;
    // Tuples compare many fields in one statement. The flags further down are compared with
    // make_tuple, because tie needs objects it can refer to: a string literal is one, but true and
    // false are not.
    EXPECT_EQ(std::tie(h.Super, h.Description, h.IncludeCode, h.IncludeGenerator, h.CompileAfter,
                       h.StorageStrategy, h.SqlCategory, h.SqlRowIdName, h.SqlTableName, h.Owner),
              std::tie("%SerialObject", "Address", "IncC", "IncG", "Other", "Default", "STRING", "RID",
                       "Addr", "_SYSTEM"));
    EXPECT_EQ(std::tie(h.Final, h.Datatype, h.Abstract, h.System, h.SqlRowIdPrivate, h.DdlAllowed, h.Hidden),
              std::make_tuple(true, false, true, false, true, false, true));

    // The count is asserted before the first element is used, here and for each list below, so
    // that an empty list ends the test and is not read out of bounds.
    ASSERT_EQ(p.Methods.size(), 1u);
    const proxy::TCacheMethod& me = p.Methods[0];
    // No list carries a ClassName; the loader itself stamps the members with the class they were
    // read for.
    EXPECT_EQ(std::tie(me.Name, me.Description, me.ReturnType, me.FormalSpec, me.CodeMode, me.ClassName),
              std::tie("Show", "md", "%Date", "a:%String", "expression", "User.Address"));
    EXPECT_EQ(std::tie(me.ClassMethodItem, me.Private, me.Final, me.SqlProc, me.HasReturnType, me.WebMethod,
                       me.ClientMethod, me.ClassMethod),
              std::make_tuple(true, false, true, false, true, true, false, true));
    EXPECT_EQ(me.ReturnKind, 4);
    // The expression arrives as the single line of Code.
    EXPECT_EQ(me.Code, (std::vector<std::string>{"a+1"}));

    ASSERT_EQ(p.Properties.size(), 1u);
    const proxy::TCacheProperty& pp = p.Properties[0];
    EXPECT_EQ(std::tie(pp.Name, pp.Description, pp.ClassName, pp.Collection, pp.Type, pp.InitialExpression,
                       pp.SqlCollation, pp.SqlColumnNumber, pp.SqlComputeCode, pp.SqlComputeOnChange,
                       pp.SqlFieldName, pp.SqlListDelimiter, pp.SqlListType, pp.Cardinality, pp.Inverse),
              std::tie("Street", "pd", "User.Address", "list", "%String", "\"Main\"", "EXACT", "3", "code",
                       "Zip", "STREET", ",", "DELIMITED", "one", "Owner"));
    EXPECT_EQ(std::tie(pp.Private, pp.Calculated, pp.Required, pp.Final, pp.MultiDimensional, pp.Transient,
                       pp.SqlComputed, pp.Relationship),
              std::make_tuple(true, false, true, false, true, false, true, true));
    EXPECT_EQ(pp.TypeKind, 3);
    // The key and the value came in two requests and are stored as one text.
    EXPECT_EQ(pp.Parameters, (std::vector<std::string>{"MAXLEN=80"}));

    ASSERT_EQ(p.Queries.size(), 1u);
    const proxy::TCacheQuery& qq = p.Queries[0];
    EXPECT_EQ(
        std::tie(qq.Name, qq.Description, qq.ClassName, qq.Type, qq.FormalSpec, qq.SqlQuery, qq.SqlViewName),
        std::tie("ByZip", "qd", "User.Address", "%SQLQuery", "z:%String", "SELECT 1", "ZipView"));
    EXPECT_TRUE(qq.SqlProc);
    EXPECT_TRUE(qq.SqlView);
    EXPECT_EQ(qq.Parameters, (std::vector<std::string>{"ROWSPEC=Zip:%String"}));

    ASSERT_EQ(p.Parameters.size(), 1u);
    const proxy::TCacheParameter& pa = p.Parameters[0];
    EXPECT_EQ(std::tie(pa.Name, pa.Description, pa.ClassName, pa.Default),
              std::tie("VERSION", "vd", "User.Address", "2"));
    EXPECT_TRUE(pa.Final);

    ASSERT_EQ(p.Indices.size(), 1u);
    const proxy::TCacheIndex& ix = p.Indices[0];
    EXPECT_EQ(std::tie(ix.Name, ix.Description, ix.Properties, ix.Condition, ix.Data, ix.ClassName),
              std::tie("ZipIdx", "id", "Zip", "cond", "Street", "User.Address"));
    // Alternating values show a swap between any two neighbours of the four.
    EXPECT_EQ(std::tie(ix.Extent, ix.IdKey, ix.PrimaryKey, ix.Unique),
              std::make_tuple(false, true, false, true));

    ASSERT_EQ(p.Triggers.size(), 1u);
    const proxy::TCacheTrigger& t = p.Triggers[0];
    EXPECT_EQ(std::tie(t.Code, t.Description, t.Event, t.Name, t.Order, t.Time, t.SqlName, t.ClassName),
              std::tie("tc", "td", "INSERT", "Log", "2", "AFTER", "LogTrig", "User.Address"));
    EXPECT_TRUE(t.Final);

    ASSERT_EQ(p.Storages.size(), 1u);
    const proxy::TStorageDefinition& sd = p.Storages[0];
    EXPECT_EQ(
        std::tie(sd.ClassName, sd.DataLocation, sd.DefaultData, sd.Description, sd.IdLocation,
                 sd.IndexLocation, sd.Name, sd.State, sd.Type),
        std::tie("User.Address", "^AD", "ADefault", "sd", "^AID", "^AI", "Default", "AState", "%Storage"));
    ASSERT_EQ(sd.IndexLocations.size(), 1u);
    EXPECT_EQ(std::tie(sd.IndexLocations[0].Location, sd.IndexLocations[0].Name),
              std::tie("^AI(\"Zip\")", "ZipLoc"));
    ASSERT_EQ(sd.DataDefinitions.size(), 1u);
    const proxy::TDataDefinition& dd = sd.DataDefinitions[0];
    EXPECT_EQ(std::tie(dd.Location, dd.Name, dd.Structure, dd.Subscript, dd.Type, dd.Value),
              std::tie("^AD", "ADefault", "listnode", "sub", "dtype", "dval"));
    ASSERT_EQ(dd.Values.size(), 1u);
    // For a stored value the name is the third element of its list and the value the fifth; the
    // empty ones between them are skipped.
    EXPECT_EQ(std::tie(dd.Values[0].Name, dd.Values[0].Value), std::tie("1", "Street"));
    // The binding is optional and is tested before it is dereferenced. The load above left it
    // unset.
    ASSERT_TRUE(sd.SqlBinding);
    const proxy::TSqlBinding& sb = *sd.SqlBinding;
    EXPECT_EQ(std::tie(sb.Global, sb.IdExpression, sb.NodeStructure, sb.RowIdName, sb.TableNumber),
              std::tie("^AG", "idexpr", "nodes", "RowId", "7"));
    ASSERT_EQ(sb.Maps.size(), 1u);
    const proxy::TSqlMap& map = sb.Maps[0];
    EXPECT_EQ(std::tie(map.Global, map.Name, map.PopulationPct, map.PopulationType, map.Structure, map.Type),
              std::tie("^AM", "Master", "50", "ptype", "mstruct", "data"));
    ASSERT_EQ(map.Data.size(), 1u);
    EXPECT_EQ(std::tie(map.Data[0].Delimiter, map.Data[0].Name, map.Data[0].Node, map.Data[0].Piece,
                       map.Data[0].RetrievalCode),
              std::tie("~", "Street", "0", "1", "rc"));
    ASSERT_EQ(map.RowIdSpecs.size(), 1u);
    // The source order of a list need not match the order of the fields: here "{L1}" is the second
    // element, "ID" the third and the name "1" the fifth.
    EXPECT_EQ(std::tie(map.RowIdSpecs[0].Expression, map.RowIdSpecs[0].Field, map.RowIdSpecs[0].Name),
              std::tie("{L1}", "ID", "1"));
    ASSERT_EQ(map.Subscripts.size(), 1u);
    const proxy::TSubscript& ss = map.Subscripts[0];
    EXPECT_EQ(std::tie(ss.AccessType, ss.Delimiter, ss.Expression, ss.Name, ss.NextCode, ss.StartValue,
                       ss.StopExpression, ss.StopValue),
              std::tie("Sub", "|", "{ID}", "1", "next", "start", "stopx", "stopv"));
    ASSERT_EQ(ss.InvalidConditions.size(), 1u);
    EXPECT_EQ(std::tie(ss.InvalidConditions[0].Expression, ss.InvalidConditions[0].Name),
              std::tie("{ID}<0", "1"));

    // The exact requests, from the version question to the last kill.
    std::ifstream file(std::string(FENRIK_TEST_DATA) + "/golden/proxy_load.sent", std::ios::binary);
    // Opened in binary mode, so the lines are compared as they are stored. A missing file must
    // stop the test here, or the expected list would be empty and the error below misleading.
    ASSERT_TRUE(file) << "golden/proxy_load.sent";
    std::vector<std::string> want;
    for (std::string line; std::getline(file, line);)
        want.push_back(line);
    const std::vector<std::string> sent = fake.Sent();
    // Stops at the first difference or at the end of the shorter list. Both iterators must reach
    // their ends, so a missing last request fails as surely as a surplus one.
    const auto [w, g] = std::mismatch(want.begin(), want.end(), sent.begin(), sent.end());
    // On failure it prints the position counted from 1 and both requests, with "(end)" for the
    // side that ran out, since that iterator must not be dereferenced. A deliberate change to the
    // loader's requests needs the golden file changed with it.
    EXPECT_TRUE(w == want.end() && g == sent.end())
        << "request " << (w - want.begin() + 1) << "\n  expected: " << (w == want.end() ? "(end)" : *w)
        << "\n  sent:     " << (g == sent.end() ? "(end)" : *g);
}

} // namespace
} // namespace fenrik
