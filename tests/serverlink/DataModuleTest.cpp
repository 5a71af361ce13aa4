#include "serverlink/DataModule.h"

#include "DataSetServer.h"

#include "serverlink/DataModuleStrings.h"
#include "serverlink/ListCodec.h"
#include "support/FakeServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace fenrik;
using namespace fenrik::test;
using namespace std::string_literals;

namespace {

// Flattens the arguments of a call into one string joined with '|', so a test can compare whole
// calls at once, such as "10:15:02|Shop|Order 7 saved".
class RecordingSink : public TOutputSink {
public:
    void AppendMessageText(const std::string& text) override { messages.push_back(text); }
    void AddEventLogRow(const std::string& time, const std::string& application,
                        const std::string& message) override {
        events.push_back(time + "|" + application + "|" + message);
    }
    void ShowProgress(const std::string& text, int position) override {
        progress.push_back(text + "|" + std::to_string(position));
    }
    std::vector<std::string> messages, events, progress;
};

// The connect request with credentials, as the listener gets it.
std::string ConnectWithCredentials(const std::string& nameSpace, const std::string& user,
                                   const std::string& password) {
    TCacheList list;
    list.Build({user, password, "Developer"});
    // The length counts only the list bytes, not the separator. '\0' is appended as a char because
    // a "\0" literal would add nothing.
    return "QX:cr:" + nameSpace + ":" + std::to_string(list.Text().size()) + '\0' + list.Text();
}

TConnectionValues ValuesFor(const FakeServer& server) {
    TConnectionValues v;
    v.Host = "127.0.0.1";
    v.Port = std::to_string(server.Port());
    v.NameSpace = "USER";
    v.TimeOut = "5";
    v.UserName = "me";
    v.Password = "secret";
    return v;
}

// The module under test is a local of the test body, so it is destroyed before the server, dialogs
// and hive held here.
class DataModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureCoreApplication();
        server.AcceptLogin();
        // Has to be scripted before a TDM exists, since the constructor sends this request itself.
        server.On(request::Exec(sent::kSubscribeDebugEvents), reply::Ok());
        values = ValuesFor(server);
    }

    bool HiveHolds(const std::string& text) {
        // Flushes pending settings first, because the check below reads the raw bytes of the file.
        hive->Sync();
        QFile f(QString::fromStdString(hive->FileName()));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        return f.readAll().contains(QByteArray::fromStdString(text));
    }

    TempHive hive;
    ScriptedDialogs dialogs;
    FakeServer server;
    TConnectionValues values;
    RecordingSink sink;
};

TEST_F(DataModuleTest, CreatingConnectsLogsInAndSubscribesToDebugEvents) {
    TDM dm(values);
    // The global DM points at the live module; the next test checks that it is null again after
    // destruction.
    EXPECT_EQ(DM, &dm);
    EXPECT_TRUE(dm.CC.Active());
    // The s suffix keeps the embedded NUL bytes. In the "si" entry the literal is split before the
    // address, as the \x01 escape would otherwise swallow the digits that follow; its length 11 is
    // the two prefix bytes plus the nine characters of 127.0.0.1.
    EXPECT_EQ(server.Requests(),
              (std::vector<std::string>{
                  ConnectWithCredentials("USER", "me", "secret"), "lg:17\0"s,
                  "si:11\0\x0b\x01"s
                  "127.0.0.1",
                  request::Exec(R"(d SubsMsgs^%ZQORLS("DEBUGEVENT",1,0,"OnMsgCallBack^%ZQORLS"))")}));
    EXPECT_EQ(dm.CC.ServerPort(), server.Port());
    EXPECT_EQ(dm.CC.NameSpace(), "USER");
    // Settings hold minutes, the connection holds milliseconds: "5" becomes 300000.
    EXPECT_EQ(dm.CC.TimeOut(), 5 * 60000);
    EXPECT_EQ(dm.CC.Authorization().Application, "Developer");
    EXPECT_TRUE(dm.CC.RaiseBreakFlowError());
    EXPECT_EQ(dm.VR.RootKey, "Software\\Tarvel Developer");
    EXPECT_EQ(dm.VR.GetValue("CompileOptions").AsString(), "u");
    EXPECT_TRUE(dialogs.shown.empty());
    // The password travels in the connect request but must not end up in the settings file.
    EXPECT_FALSE(HiveHolds("secret"));
}

TEST_F(DataModuleTest, ModuleGoneLeavesNoDM) {
    { TDM dm(values); }
    EXPECT_EQ(DM, nullptr);
}

TEST(DataModuleValues, PortAndTimeOutFallBackWhenEmptyOrNotANumber) {
    // Surrounding blanks and a single plus sign are accepted, but the rest must be a number in
    // full: " 5 " gives 5, while "5x" and "+-8" fall back to 7000 and 10. So does 99999999999,
    // which does not fit a 32-bit int. The minutes are not capped at this stage, as 1972 shows.
    struct Case {
        std::string text;
        int port, minutes;
    } cases[] = {{"", 7000, 10}, {"abc", 7000, 10}, {"1972", 1972, 1972},
                 {"5", 5, 5},    {" 5 ", 5, 5},     {"5x", 7000, 10},
                 {"+8", 8, 8},   {"+-8", 7000, 10}, {"99999999999", 7000, 10}};
    for (const Case& c : cases) {
        TConnectionValues v;
        v.Port = c.text;
        v.TimeOut = c.text;
        EXPECT_EQ(PortOf(v), c.port) << c.text;
        EXPECT_EQ(TimeOutMinutesOf(v), c.minutes) << c.text;
    }
}

TEST_F(DataModuleTest, EmptyTimeOutIsTenMinutesAndLongOnesAreCut) {
    // The cap of 100 minutes shows on the connection: "500" ends as 6000000 ms, and an empty text
    // as the default 600000 ms.
    for (auto [text, ms] : {std::pair{"", 10 * 60000}, {"500", 100 * 60000}}) {
        values.TimeOut = text;
        TDM dm(values);
        EXPECT_EQ(dm.CC.TimeOut(), ms) << text;
    }
}

TEST_F(DataModuleTest, RefusedConnectIsShownAndLeavesTheConnectionInactive) {
    FakeServer refusing;
    refusing.OnPattern("^QX:", reply::Plain("<NO JOB>"));
    // A refused connect does not throw out of the constructor; it is reported in a dialog and the
    // module stays usable but inactive.
    TDM dm(ValuesFor(refusing));
    EXPECT_FALSE(dm.CC.Active());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Can't create new job.");
    EXPECT_EQ(dialogs.shown[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(refusing.Requests().size(), 1u); // no subscription without a connection
}

TEST_F(DataModuleTest, NoListenerIsShownToo) {
    int port = 0;
    {
        // Opened and closed again just to obtain a port on which nothing listens any more.
        FakeServer gone;
        port = gone.Port();
    }
    values.Port = std::to_string(port);
    TDM dm(values);
    EXPECT_FALSE(dm.CC.Active());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_FALSE(dialogs.shown[0].text.empty());
}

TEST_F(DataModuleTest, TerminalOutputReachesTheMessages) {
    TDM dm(values);
    dm.SetOutputSink(&sink);
    // The 150 ms pauses make it likely, but not certain, that the pieces arrive in separate reads.
    server.On(
        request::Terminal("d ^C"),
        Reply("\r\nCompiling").Pause(150).Send("ok").Pause(150).Send("\0"s + reply::GoOn("") + reply::Ok()));
    dm.CC.ExecuteTerminal("d ^C");
    // The two-character piece is dropped when it comes in a read of its own.
    ASSERT_EQ(sink.messages.size(), 1u);
    // Both results are valid: if the two pieces share a read, they are handled as one text and
    // "ok" survives.
    EXPECT_TRUE(sink.messages[0] == "Compiling" || sink.messages[0] == "Compilingok") << sink.messages[0];
}

TEST_F(DataModuleTest, TerminalTextsShortOnesDroppedLeadingLineBreakRemoved) {
    TDM dm(values);
    dm.SetOutputSink(&sink);
    // Texts of up to two characters vanish, including a bare "\r\n", and three are enough to pass.
    // Only one leading "\r\n" is removed, so "\r\n\r\nx" keeps its second one, and a lone "\n"
    // does not count as a line break.
    struct Case {
        std::string in;
        std::vector<std::string> out;
    } cases[] = {
        {"\r\nCompiling", {"Compiling"}},
        {"ok", {}},
        {"\r\n", {}},
        {"abc", {"abc"}},
        {"\r\n\r\nx", {"\r\nx"}},
        {"a\r\nb", {"a\r\nb"}},
        {"\nab", {"\nab"}},
    };
    for (const Case& c : cases) {
        sink.messages.clear();
        // Calls the handler directly, so the result does not depend on how the socket splits the
        // data.
        dm.CCTerminalOutput(dm.CC, c.in);
        EXPECT_EQ(sink.messages, c.out) << c.in;
    }
}

TEST_F(DataModuleTest, PushedDebugEventBecomesAnEventLogRow) {
    TDM dm(values);
    dm.SetOutputSink(&sink);
    TCacheList params;
    params.Build({"10:15:02", "Shop", "Order 7 saved"});
    // The unrelated event goes first in the same push, so it must be skipped without stopping the
    // DEBUGEVENT behind it.
    server.Push(
        Reply(reply::Event(0, "OTHEREVENT", params.Text()) + reply::Event(0, "DEBUGEVENT", params.Text())));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !sink.events.empty(); }));
    ASSERT_TRUE(server.WaitPushed());
    // The condition is never met, so this keeps processing events for 50 ms and gives an unwanted
    // extra row time to appear.
    ProcessEventsUntil([] { return false; }, 50);
    EXPECT_EQ(sink.events, std::vector<std::string>{"10:15:02|Shop|Order 7 saved"});
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(DataModuleTest, EventsWithoutASinkAreDropped) {
    // No sink is attached here; the three calls below pass simply by returning.
    TDM dm(values);
    TCacheList params;
    params.Build({"t", "a", "m"});
    dm.CCServerEvent(dm.CC, "DEBUGEVENT", params.Text());
    dm.CCTerminalOutput(dm.CC, "some output");
    dm.ShowClassProgress("Loading %s", "User.A", 10);
    SUCCEED();
}

TEST_F(DataModuleTest, ClassProgressFillsTheClassIntoTheText) {
    TDM dm(values);
    dm.SetOutputSink(&sink);
    dm.ShowClassProgress("Loading class %s...", "User.Form1", 40);
    EXPECT_EQ(sink.progress, std::vector<std::string>{"Loading class User.Form1...|40"});
    EXPECT_EQ(dm.FindEventHandler(nullptr, "OnClick"), 0);
}

// ---- reconnecting ----

TEST_F(DataModuleTest, ReconnectOpensTheNewConnection) {
    TDM dm(values);
    FakeServer other;
    other.AcceptLogin("3", "77");
    other.On(request::Exec(sent::kSubscribeDebugEvents), reply::Ok());
    // Reconnect takes no arguments: it picks up the new settings from the object the module was
    // built with, so the test edits that object in place.
    values = ValuesFor(other);
    values.NameSpace = "SAMPLES";
    values.UserName = "you";
    values.Password = "other";
    // Forgets the first login, leaving only the quit to be compared below.
    server.ClearRecord();
    EXPECT_TRUE(dm.Reconnect());
    EXPECT_TRUE(dm.CC.Active());
    EXPECT_EQ(dm.CC.ServerPort(), other.Port());
    EXPECT_EQ(dm.CC.JobName(), "77");
    // Connect, "lg", "si" and the subscription, as on first creation.
    ASSERT_EQ(other.Requests().size(), 4u);
    EXPECT_EQ(other.Requests()[0], ConnectWithCredentials("SAMPLES", "you", "other"));
    EXPECT_EQ(other.Requests()[3], request::Exec(sent::kSubscribeDebugEvents));
    // The old server may record the quit only after Reconnect has returned.
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(server.Requests(), std::vector<std::string>{request::Quit()});
    EXPECT_TRUE(dialogs.shown.empty());
}

struct FailedReconnect {
    const char* name;
    std::string reply;
    std::string message;
};

// Makes GoogleTest print the case name in its output instead of the struct's raw bytes.
void PrintTo(const FailedReconnect& c, std::ostream* os) { *os << c.name; }

class DataModuleReconnect : public DataModuleTest, public ::testing::WithParamInterface<FailedReconnect> {};

TEST_P(DataModuleReconnect, FailureSaysWhyAndRestoresThePreviousConnection) {
    // Differs from both the fixture's "5" and the "2" of the failed attempt, so 420000 ms
    // afterwards can only come from restoring the earlier connection.
    values.TimeOut = "7";
    TDM dm(values);
    FakeServer other;
    other.OnPattern("^QX:", reply::Plain(GetParam().reply));
    TConnectionValues before = values;
    values = ValuesFor(other);
    values.NameSpace = "SAMPLES";
    values.TimeOut = "2";
    values.UserName = "you";
    values.Password = "other";
    server.ClearRecord();

    EXPECT_FALSE(dm.Reconnect());

    // Only the failed attempt is reported; going back to the old server is silent.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, GetParam().message);
    EXPECT_TRUE(dm.CC.Active());
    EXPECT_EQ(dm.CC.ServerPort(), server.Port());
    EXPECT_EQ(dm.CC.NameSpace(), "USER");
    EXPECT_EQ(dm.CC.TimeOut(), 7 * 60000);
    EXPECT_EQ(dm.CC.Authorization().UserName, "me");
    EXPECT_EQ(dm.CC.Authorization().Application, "Developer");
    // Restoring is a full new login: quit, connect, "lg", "si", then the subscription.
    ASSERT_TRUE(server.WaitForRequests(5));
    auto reqs = server.Requests();
    ASSERT_GE(reqs.size(), 5u);
    EXPECT_EQ(reqs[0], request::Quit());
    EXPECT_EQ(reqs[1], ConnectWithCredentials("USER", "me", "secret"));
    EXPECT_EQ(reqs.back(), request::Exec(sent::kSubscribeDebugEvents));
}

// The lambda turns the case name into the test name suffix, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    DataModule, DataModuleReconnect,
    ::testing::Values(FailedReconnect{"Refused", "<NO SESSION>", "Can't create session."},
                      // An answer the connection cannot read ends inactive
                      // without an error: still not a success.
                      FailedReconnect{"Unreadable", "<OK>:1:2:3", "The connection was not opened."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataModuleTest, ErrorOfTheRestoringConnectionGoesToTheCaller) {
    TDM dm(values);
    FakeServer other;
    other.OnPattern("^QX:", reply::Plain("<NO JOB>"));
    values = ValuesFor(other);
    // The previous connection's listener is gone too: nothing to go back to.
    int gonePort = 0;
    {
        FakeServer gone;
        gonePort = gone.Port();
    }
    dm.CC.SetActive(false);
    // The settings to go back to are taken from dm.CC, not from values, so changing the port here
    // makes the restoring attempt fail as well.
    dm.CC.SetServerPort(gonePort);
    // The first failure ends in a dialog, but the second has no fallback left and is thrown.
    EXPECT_ANY_THROW(dm.Reconnect());
    EXPECT_FALSE(dm.CC.Active());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Can't create new job.");
}

TEST_F(DataModuleTest, ListQueryAndQueryRunnerAreBoundToTheConnection) {
    TDM dm(values);
    EXPECT_EQ(dm.CLQ.CacheConnect(), &dm.CC);
    EXPECT_EQ(dm.CLQ.Delimiter(), "~");
    for (const std::string* code : {&dm.CLQ.CacheQueries().SelectQuery, &dm.CLQ.CacheQueries().CreateQuery,
                                    &dm.CLQ.CacheQueries().UpdateQuery, &dm.CLQ.CacheQueries().DeleteQuery})
        EXPECT_EQ(*code, " q \"\"");
    ASSERT_EQ(dm.CLQ.FieldDefs().Count(), 10);
    EXPECT_EQ(dm.CLQ.FieldDefs()[9].Name, "F9");
    EXPECT_EQ(dm.CLQ.FieldDefs()[0].Size, 40);
    EXPECT_EQ(dm.COH.CacheConnect, &dm.CC);
    EXPECT_EQ(dm.COH.CacheListQuery, &dm.CLQ);
}

// ---- subclasses ----

TEST(DataModuleSubclasses, ReadFromTheClassDictionaryThroughTheQueryRunner) {
    ScriptedDialogs dialogs;
    TempHive hive;
    DataSetServer fake;
    fake.cc.SetActive(false); // the data module makes its own connection
    fake.Answer("$$GetVersion^%apiOBJ()", "Cache for Linux 5.0.21 (Build 6408)");
    fake.Answer("MOREFTEMP", "1@%Library.CompiledQuery");
    fake.Answer("MOREFTEMP.Name", "ClassInfo");
    fake.Answer("MOREFTEMP.ClassName", "%Library.ClassDefinition");
    fake.Answer("MOREFTEMP.RowSpec", "Name:%String,Super:%String");
    fake.Answer("MOREFTEMP.ContainId", "0");
    // Four rows of class and superclass split by "~", the delimiter of CLQ, followed by "1" as the
    // function's own result.
    fake.Groups(
        R"($$CallFunc($na(MCode("CLQ")),"CLQ"))",
        {"User.Base~%Library.Persistent", "User.Child~User.Base", "User.Grand~Child", "User.Other~", "1"});
    TDM dm(ValuesFor(fake.server));
    ASSERT_TRUE(dm.CC.Active());
    std::vector<std::string> strings;
    dm.GetSubclasses(strings, "User.Base", 5);
    // The base class itself is listed. "Child" is matched as User.Child, which brings in
    // User.Grand, while User.Other has an empty superclass and stays out.
    EXPECT_EQ(strings, (std::vector<std::string>{"User.Base", "User.Child", "User.Grand"}));
}

TEST(DataModuleSubclasses, DirectAndIndirectSubclassesByNormalisedName) {
    // User.Grand has two superclasses separated by a comma, and a match on the second is enough.
    // User.Great is then found through User.Grand, three levels below the base.
    const std::vector<TClassInfoRow> rows = {
        {"User.Base", "%Library.Persistent"},
        {"User.Child", "User.Base"},
        {"User.Grand", "Other.Mixin,User.Child"},
        {"User.Great", "Grand"}, // unqualified: normalised for version 5 to User.Grand
        {"User.Unrelated", "%Library.Persistent"},
    };
    EXPECT_EQ(SubclassesOf(rows, "User.Base", 5),
              (std::vector<std::string>{"User.Base", "User.Child", "User.Grand", "User.Great"}));
    // A base class that is not among the rows gives an empty list, not a list with just its name.
    EXPECT_EQ(SubclassesOf(rows, "User.Missing", 5), std::vector<std::string>{});

    // Version 3 names are short.
    const std::vector<TClassInfoRow> old = {
        {"Base", "%Persistent"}, {"Child", "User.Base"}, {"Grand", "Child"}};
    // Here normalising works the other way: the superclass "User.Base" is shortened to "Base", so
    // Child matches.
    EXPECT_EQ(SubclassesOf(old, "Base", 3), (std::vector<std::string>{"Base", "Child", "Grand"}));
}

} // namespace
