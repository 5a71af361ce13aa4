// The document life cycle: the read-only list, the hook routine's events with the exact texts
// sent, server edit locks, the protection test, the lock panel and the changed-on-server check.

#include "LifeCycleFixture.h"
#include "documents/LockItems.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fenrik;
using namespace fenrik::test;

namespace {

using T = TDocumentType;
using E = TDocumentEvent;

TEST(LockItemsList, RecordsByTypeNameAndKind) {
    TLockItemsList list;
    // Add answers the index of the new record, or -1 when type, name and kind are all in the list
    // already. New records go at the end, so the five accepted here get 0 to 4.
    EXPECT_EQ(list.Add(T::Class, "User.A", 1, ""), 0);
    EXPECT_EQ(list.Add(T::Class, "User.A", 1, ""), -1) << "the same record twice";
    EXPECT_EQ(list.Add(T::Class, "User.A", 2, ""), 1) << "another lock kind is another record";
    EXPECT_EQ(list.Add(T::Macro, "A.MAC", 1, ""), 2);
    EXPECT_EQ(list.Add(T::CSPPage, "A.MAC", 1, ""), 3) << "a CSP address named like a routine";
    EXPECT_EQ(list.Add(T::Class, "user.a", 1, ""), 4) << "names compare exactly";
    EXPECT_EQ(list.IndexOf(T::CSPPage, "A.MAC"), 3);
    EXPECT_EQ(list.IndexOfId(T::Class, "User.A", 2), 1);
    EXPECT_EQ(list.IndexOfId(T::Macro, "A.MAC", 2), -1);

    // Both records of User.A go, one after the other in the list.
    EXPECT_EQ(list.Remove(T::Class, "User.A"), -1);
    // Remove takes a document's records of both kinds. Records 0 and 1 go, three are left and the
    // macro A.MAC moves from index 2 to 0, so an index kept from before a Remove no longer fits.
    EXPECT_EQ(list.IndexOf(T::Class, "User.A"), -1);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.IndexOf(T::Macro, "A.MAC"), 0);
    EXPECT_EQ(list.Remove(T::Macro, "Missing.MAC"), -1);
    EXPECT_EQ(list.Count(), 3);
}

// One event through the hook routine: what is sent, what the event answers, what it leaves in the
// read-only list and what the user is shown.
TEST(DocumentEvent, HookRoutineTable) {
    // The leading dot passes a variable by reference, so the hook can write the open mode and the
    // message into variables of the server process. They are read by requests of their own after
    // the call, which is why HookCall expects them to be set first and killed last.
    const std::string preRead =
        "$$PreRead^MKovrinHooks(\"jdoe\", \"User.F\", \"CLS\", .TarvOpenMode, .TarvMessage)";
    const std::string postRead =
        "$$PostRead^MKovrinHooks(\"jdoe\", \"User.F\", \"CLS\", .TarvOpenMode, .TarvMessage)";
    const std::string preSave =
        "$$PreSave^MKovrinHooks(\"jdoe\", \"User.F\", \"CLS\", .TarvOpenMode, .TarvMessage)";
    // Puts two scripts together for the failing hook: after the error the mode and message are not
    // read, but both variables are still killed, so neither stays behind on the server.
    auto join = [](std::vector<TExchange> a, const std::vector<TExchange>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The meaning of the mode depends on the event, and it counts when the hook's result is 0. For
    // PreRead, 2 refuses the document; for PostRead, 1 makes it read-only, 0 makes it editable and
    // 2 leaves the list as it was; for PreSave, 1 refuses and 2 goes on. With the result 5 the
    // mode 2 is ignored: the message is shown, PreRead answers true and the earlier read-only mark
    // goes.
    const struct {
        const char* name;
        E event;
        // Empty means the routine MKovrinHooks. A project's own routine takes its place, asked for
        // without its extension: Proj.Hooks.MAC becomes Proj.Hooks. Text that is no routine name
        // gives a box and no request, because the name would become part of the expression sent to
        // the server.
        std::string projectHook;
        bool lockedBefore; // User.F is in the read-only list before the event
        std::vector<TExchange> script;
        bool answer;
        bool lockedAfter;
        std::vector<std::string> shown;
    } cases[] = {
        {"PreRead mode 2 refuses", E::PreRead, "", false, HookCall(preRead, "0", "2", ""), false, false, {}},
        {"PostRead mode 2 changes nothing",
         E::PostRead,
         "",
         true,
         HookCall(postRead, "0", "2", ""),
         true,
         true,
         {}},
        {"PostRead mode 1 makes it read-only",
         E::PostRead,
         "",
         false,
         HookCall(postRead, "0", "1", ""),
         true,
         true,
         {}},
        {"PostRead mode 0 makes it editable",
         E::PostRead,
         "",
         true,
         HookCall(postRead, "0", "0", ""),
         true,
         false,
         {}},
        {"PreSave mode 1 refuses silently",
         E::PreSave,
         "",
         false,
         HookCall(preSave, "0", "1", ""),
         false,
         false,
         {}},
        {"PreSave mode 2 saves", E::PreSave, "", false, HookCall(preSave, "0", "2", ""), true, false, {}},
        {"a result other than 0 shows the message and opens read-write",
         E::PreRead,
         "",
         true,
         HookCall(preRead, "5", "2", "Ask \"Bob\" first"),
         true,
         false,
         {"Ask \"Bob\" first"}},
        {"a failing hook is shown and the document opens read-write",
         E::PreRead,
         "",
         false,
         join({{"r $d(^rMAC(\"MKovrinHooks\"))", "1"},
               {"r $d(^rOBJ(\"MKovrinHooks\"))", "1"},
               {"x s TarvOpenMode=0", ""},
               {"x s TarvMessage=\"\"", ""},
               {"r " + preRead, "!<UNDEFINED>zPreRead+3^MKovrinHooks *x"}},
              {{"x k TarvOpenMode", ""}, {"x k TarvMessage", ""}}),
         true,
         false,
         {"~<UNDEFINED>zPreRead+3^MKovrinHooks *x"}},
        {"a missing hook routine is not called", E::PreRead, "", false, {NoHookRoutine()}, true, false, {}},
        {"an uncompiled hook routine is not called",
         E::PreRead,
         "",
         false,
         {{"r $d(^rMAC(\"MKovrinHooks\"))", "1"}, {"r $d(^rOBJ(\"MKovrinHooks\"))", "0"}},
         true,
         false,
         {}},
        {"the open project's hook routine",
         E::PreRead,
         "Proj.Hooks.MAC",
         false,
         {{"r $d(^rMAC(\"Proj.Hooks\"))", "0"}},
         true,
         false,
         {}},
        {"a project hook that is no routine name sends nothing",
         E::PreRead,
         "X\") k ^Y s Z=(\"",
         false,
         {},
         true,
         false,
         {"*"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LifeCycleRun run(c.script);
        FakeSite site("User.F", T::Class);
        run.SetSite(TLeftPage::Classes, &site);
        // The panel follows the document of the page shown, and the host starts on Routines.
        // Without this line User.F would not be current and its read-only mark would not reach the
        // panel.
        run.host.leftPage = TLeftPage::Classes;
        run.host.hookRoutine = c.projectHook;
        // Replaces the host's starting text "(untouched)". Cases that leave the list alone would
        // otherwise compare that text with the empty panel expected below.
        run.life.UpdateLockPanel();
        if (c.lockedBefore)
            run.life.MarkObjectLocked("User.F", T::Class, 1);
        EXPECT_EQ(run.life.DocumentEvent(c.event, "User.F", T::Class), c.answer);
        // The comparison runs to the end of the longer list, so a request left out fails as much
        // as an extra one. An empty script therefore proves that nothing was sent.
        EXPECT_EQ(run.FirstDifference(), "");
        EXPECT_EQ(run.life.IsObjectReadOnly("User.F", T::Class), c.lockedAfter);
        EXPECT_EQ(run.host.lockPanel, c.lockedAfter ? "RO" : "");
        ASSERT_EQ(run.dialogs.shown.size(), c.shown.size());
        // "*" any text, "~text" a text holding it.
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            if (c.shown[i].starts_with("~")) {
                EXPECT_NE(run.dialogs.shown[i].text.find(c.shown[i].substr(1)), std::string::npos);
            } else if (c.shown[i] != "*") {
                EXPECT_EQ(run.dialogs.shown[i].text, c.shown[i]);
            }
        }
    }
}

TEST(DocumentEvent, ANameWithAQuoteIsALiteralInTheHookCall) {
    // In the server's language a quote inside a string literal is written twice. The user o"brien
    // is sent as "o""brien"; an undoubled quote would end the literal and turn the rest of the
    // name into code.
    LifeCycleRun run(HookCall(
        "$$PostClose^MKovrinHooks(\"o\"\"brien\", \"/csp/a\"\"b.csp\", \"CSP\", .TarvOpenMode, .TarvMessage)",
        "0", "0", ""));
    run.host.user = "o\"brien";
    EXPECT_TRUE(run.life.DocumentEvent(E::PostClose, "/csp/a\"b.csp", T::CSPPage));
    EXPECT_EQ(run.FirstDifference(), "");
}

// The first change of a document takes its server edit lock; another user's lock refuses it.
TEST(DocumentEvent, EditLocksByType) {
    const struct {
        const char* name;
        T type;
        std::string doc;
        // A class is locked with a plain Lock whose :0 timeout gives up at once instead of waiting
        // for the other user. $T then tells whether the lock was taken; it is stored in the same
        // command line because later commands can change it, then read and killed. Routines and
        // CSP files use one method call, with 1 to take the lock and 0 to release it.
        std::vector<TExchange> lock;
        bool taken;
        std::string message; // shown when refused
        // UnlockDocument sends this whether or not the lock was taken: the cases held by another
        // user expect it too. It is empty for a project, for which nothing is sent.
        std::string unlock;  // sent by UnlockDocument and PostSave
    } cases[] = {
        {"class taken",
         T::Class,
         "User.F",
         {{"x Lock +^oddDEF(\"User.F\"):0 s lockresult=$T", ""}, {"r lockresult", "1"}, {"k lockresult", ""}},
         true,
         "",
         "x Lock -^oddDEF(\"User.F\")"},
        {"class held by another user",
         T::Class,
         "User.F",
         {{"x Lock +^oddDEF(\"User.F\"):0 s lockresult=$T", ""}, {"r lockresult", "0"}, {"k lockresult", ""}},
         false,
         "Can not edit class \"User.F\" - it is being edited by another user.",
         "x Lock -^oddDEF(\"User.F\")"},
        {"routine taken",
         T::Macro,
         "A.MAC",
         {{"r ##class(%Routine).LockRoutine(\"A.MAC\",1)", "1"}},
         true,
         "",
         "x d ##class(%Routine).LockRoutine(\"A.MAC\",0)"},
        {"include routine held",
         T::Include,
         "A.INC",
         {{"r ##class(%Routine).LockRoutine(\"A.INC\",1)", "0"}},
         false,
         "Can not edit routine \"A.INC\" - it is being edited by another user.",
         "x d ##class(%Routine).LockRoutine(\"A.INC\",0)"},
        {"CSP page held",
         T::CSPPage,
         "/csp/user/a.csp",
         {{"r ##class(%CSP.Routine).LockRoutine(\"/csp/user/a.csp\",1)", "0"}},
         false,
         "Can not edit CSP File \"/csp/user/a.csp\" - it is being edited by another user.",
         "x d ##class(%CSP.Routine).LockRoutine(\"/csp/user/a.csp\",0)"},
        {"CSP rule file taken",
         T::CSPRule,
         "/csp/user/a.csr",
         {{"r ##class(%CSP.Routine).LockRoutine(\"/csp/user/a.csr\",1)", "1"}},
         true,
         "",
         "x d ##class(%CSP.Routine).LockRoutine(\"/csp/user/a.csr\",0)"},
        {"a project has no edit lock", T::Project, "Proj", {}, false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TExchange> script{NoHookRoutine()};
        script.insert(script.end(), c.lock.begin(), c.lock.end());
        if (!c.unlock.empty())
            script.push_back({c.unlock, ""});
        LifeCycleRun run(script);
        FakeSite site(c.doc, c.type);
        for (TLeftPage page : {TLeftPage::Classes, TLeftPage::Routines, TLeftPage::CSP, TLeftPage::Project})
            run.SetSite(page, &site);
        EXPECT_EQ(run.life.DocumentEvent(E::PostModify, c.doc, c.type), c.taken);
        run.life.UnlockDocument(c.doc, c.type);
        EXPECT_EQ(run.FirstDifference(), "");
        if (c.message.empty()) {
            EXPECT_TRUE(run.dialogs.shown.empty());
            EXPECT_TRUE(site.calls.empty());
        } else {
            ASSERT_EQ(run.dialogs.shown.size(), 1u);
            EXPECT_EQ(run.dialogs.shown[0].text, c.message);
            EXPECT_EQ(site.calls, std::vector<std::string>{"undo"});
        }
    }
}

TEST(DocumentEvent, PostSaveReleasesTheLockAndPostModifyOfAReadOnlyOpenModeTakesNone) {
    // PostSave finds no hook routine and then releases the lock. PostModify looks for the routine
    // again and finds it this time, so the earlier answer is not kept. The hook's mode 1 makes
    // PostModify answer false, and the script ends with the hook's two kills: no request to take a
    // lock follows.
    std::vector<TExchange> script{NoHookRoutine(), {"x d ##class(%Routine).LockRoutine(\"A.MAC\",0)", ""}};
    const auto hook = HookCall(
        "$$PostModify^MKovrinHooks(\"jdoe\", \"A.MAC\", \"MAC\", .TarvOpenMode, .TarvMessage)", "0", "1", "");
    script.insert(script.end(), hook.begin(), hook.end());
    LifeCycleRun run(script);
    EXPECT_TRUE(run.life.DocumentEvent(E::PostSave, "A.MAC", T::Macro));
    EXPECT_FALSE(run.life.DocumentEvent(E::PostModify, "A.MAC", T::Macro));
    EXPECT_TRUE(run.life.DocumentEvent(E::PostModify, "Anything", T::None)) << "type 0 asks nothing";
    EXPECT_EQ(run.FirstDifference(), "");
    EXPECT_TRUE(run.dialogs.shown.empty());
}

TEST(Protection, AskedOfServersFromVersion5ForClassesAndRoutines) {
    {
        // Classes are asked about through a routine function and routines through a class method;
        // the answer 1 means protected. The CSP page and the project have no entry in the script,
        // so they must answer false without a request.
        LifeCycleRun run({{"r $$CheckProtect^%qccServer(\"User.Mapped\")", "1"},
                          {"r $$CheckProtect^%qccServer(\"User.Own\")", "0"},
                          {"r ##class(%Routine).CheckProtect(\"%Z.MAC\")", "1"}});
        EXPECT_TRUE(run.life.IsDocumentProtected("User.Mapped", T::Class));
        EXPECT_FALSE(run.life.IsDocumentProtected("User.Own", T::Class));
        EXPECT_TRUE(run.life.IsDocumentProtected("%Z.MAC", T::Macro));
        EXPECT_FALSE(run.life.IsDocumentProtected("/csp/a.csp", T::CSPPage));
        EXPECT_FALSE(run.life.IsDocumentProtected("Proj", T::Project));
        EXPECT_EQ(run.FirstDifference(), "");
    }
    LifeCycleRun old({});
    old.host.versionNumber = 4.2;
    EXPECT_FALSE(old.life.IsDocumentProtected("User.Mapped", T::Class));
    EXPECT_FALSE(old.life.IsDocumentProtected("%Z.MAC", T::Macro));
    EXPECT_EQ(old.FirstDifference(), "");
}

// The lock panel follows the current document; its hint asks the server when asked for; a double
// click locks or unlocks for this run only.
TEST(LockPanel, ShowsHintsAndTogglesTheCurrentDocument) {
    // One answer for each LockPanelHint call below, in order: 0 while A.MAC is editable gives an
    // empty hint, 1 while it is locked gives the mapped text, 0 while it is locked gives the other
    // user's text. The hint is thus worked out afresh each time and not kept.
    LifeCycleRun run({{"r ##class(%Routine).CheckProtect(\"A.MAC\")", "0"},
                      {"r ##class(%Routine).CheckProtect(\"A.MAC\")", "1"},
                      {"r ##class(%Routine).CheckProtect(\"A.MAC\")", "0"}});
    FakeSite routines("A.MAC", T::Macro);
    FakeSite classes("User.F", T::Class);
    run.SetSite(TLeftPage::Routines, &routines);
    run.SetSite(TLeftPage::Classes, &classes);

    run.life.MarkObjectLocked("User.F", T::Class, 1);
    EXPECT_EQ(run.host.lockPanel, "") << "User.F is not the current document";
    EXPECT_TRUE(classes.calls.empty());
    run.host.leftPage = TLeftPage::Classes;
    run.life.UpdateLockState();
    EXPECT_EQ(run.host.lockPanel, "RO");
    EXPECT_EQ(classes.calls, std::vector<std::string>{"read-only User.F"});

    run.host.leftPage = TLeftPage::Routines;
    run.life.UpdateLockState();
    EXPECT_EQ(run.host.lockPanel, "");
    EXPECT_EQ(routines.calls, std::vector<std::string>{"editable A.MAC"});
    EXPECT_EQ(run.life.LockPanelHint(), "");

    run.dialogs.answers = {TModalResult::mrYes, TModalResult::mrNo, TModalResult::mrYes};
    run.life.LockPanelDblClick();
    EXPECT_EQ(run.dialogs.shown.back().text, "Do you really want to lock object?");
    EXPECT_EQ(run.host.lockPanel, "RO");
    EXPECT_EQ(run.life.LockPanelHint(), "Object is mapped from another namespace");
    EXPECT_EQ(run.life.LockPanelHint(), "Object is locked by another user");
    run.life.LockPanelDblClick();
    EXPECT_EQ(run.dialogs.shown.back().text, "Do you really want to unlock object?");
    EXPECT_EQ(run.host.lockPanel, "RO") << "answered No";
    run.life.LockPanelDblClick();
    EXPECT_EQ(run.host.lockPanel, "");
    EXPECT_FALSE(run.life.IsObjectReadOnly("A.MAC", T::Macro));
    EXPECT_TRUE(run.life.IsObjectReadOnly("User.F", T::Class));

    run.host.leftPage = TLeftPage::Globals;
    run.life.LockPanelDblClick();
    EXPECT_EQ(run.dialogs.shown.size(), 3u) << "no current document on the Globals page";
    EXPECT_EQ(run.FirstDifference(), "");
}

// The changed-on-server check of a routine whose remembered stamp is "2024-05-02 10:00:00".
TEST(ChangedOnServer, StampTable) {
    const std::string ts = "r ##class(%RoutineMgr).TS(\"A.MAC\")";
    auto distance = [](const std::string& server) {
        // The server takes the part after the space from both stamps, turns it into seconds and
        // answers the distance without its sign. The date plays no part in it, so the dates have
        // to be compared first: one day later at the same time would give 0.
        return "r $zabs($zth($p(\"" + server + "\",\" \",2),3)-$zth($p(\"2024-05-02 10:00:00\",\" \",2),3))";
    };
    // A stamp 8 seconds away counts as the same version and one 9 seconds away asks the user,
    // earlier or later alike. Equal stamps, a different date and an empty stamp are decided
    // without the second request. The remembered stamp moves on when the user was asked; after a
    // tolerated 8 seconds it stays at 10:00:00, so the next distance is measured from there again.
    const struct {
        const char* name;
        std::vector<TExchange> script;
        bool asked;
        std::string remembered; // afterwards
    } cases[] = {
        {"the same stamp", {{ts, "2024-05-02 10:00:00"}}, false, "2024-05-02 10:00:00"},
        {"8 seconds later",
         {{ts, "2024-05-02 10:00:08"}, {distance("2024-05-02 10:00:08"), "8"}},
         false,
         "2024-05-02 10:00:00"},
        {"9 seconds later",
         {{ts, "2024-05-02 10:00:09"}, {distance("2024-05-02 10:00:09"), "9"}},
         true,
         "2024-05-02 10:00:09"},
        {"9 seconds earlier",
         {{ts, "2024-05-02 09:59:51"}, {distance("2024-05-02 09:59:51"), "9"}},
         true,
         "2024-05-02 09:59:51"},
        {"the next day at the same time", {{ts, "2024-05-03 10:00:00"}}, true, "2024-05-03 10:00:00"},
        {"no stamp on the server", {{ts, ""}}, false, "2024-05-02 10:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LifeCycleRun run(c.script);
        FakeSite site("A.MAC", T::Macro);
        site.stamp = "2024-05-02 10:00:00";
        run.SetSite(TLeftPage::Routines, &site);
        run.life.CheckDocumentChanged();
        EXPECT_EQ(run.FirstDifference(), "");
        ASSERT_EQ(run.dialogs.shown.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(run.dialogs.shown[0].text,
                      "Routine \"A.MAC\" has changed, would you like to reload it?");
        }
        EXPECT_TRUE(site.calls.empty()) << "answered No";
        EXPECT_EQ(site.stamp, c.remembered);
    }
}

TEST(ChangedOnServer, AfterNoTheSameVersionIsNotOfferedAgain) {
    const std::string ts = "r ##class(%RoutineMgr).TS(\"/csp/user/a.csp\")";
    LifeCycleRun run({{ts, "2024-05-03 10:00:00"}, {ts, "2024-05-03 10:00:00"}});
    FakeSite site("/csp/user/a.csp", T::CSPPage);
    site.stamp = "2024-05-02 10:00:00";
    run.SetSite(TLeftPage::CSP, &site);
    run.host.leftPage = TLeftPage::CSP;
    // The date differs, so the first check asks; the answer is No and 2024-05-03 10:00:00 is
    // remembered. The second check still fetches the stamp, finds it equal and shows no box, which
    // leaves one box for two requests.
    run.life.CheckDocumentChanged();
    run.life.CheckDocumentChanged();
    EXPECT_EQ(run.FirstDifference(), "");
    ASSERT_EQ(run.dialogs.shown.size(), 1u);
    EXPECT_EQ(run.dialogs.shown[0].text,
              "CSP File \"/csp/user/a.csp\" has changed, would you like to reload it?");
}

TEST(ChangedOnServer, NothingIsAskedWhileBusyOrWithoutADocumentEditorOrKnownVersion) {
    LifeCycleRun run({});
    FakeSite site("A.MAC", T::Macro);
    site.stamp = "2024-05-02 10:00:00";
    run.SetSite(TLeftPage::Routines, &site);
    // Busy and then the missing editor are undone before the next condition is set, so each of the
    // first three checks has a reason of its own to stop. One that went through would send a
    // request the empty script does not hold.
    run.host.busy = true;
    run.life.CheckDocumentChanged();
    run.host.busy = false;
    site.editor = false;
    run.life.CheckDocumentChanged();
    site.editor = true;
    site.shown = false;
    run.life.CheckDocumentChanged();
    run.host.leftPage = TLeftPage::Globals;
    run.life.CheckDocumentChanged();
    // A document whose version is not known, such as a class the hook kept unloaded.
    run.host.leftPage = TLeftPage::Routines;
    site.shown = true;
    site.stamp.clear();
    run.life.CheckDocumentChanged();
    EXPECT_EQ(run.FirstDifference(), "");
    EXPECT_TRUE(run.dialogs.shown.empty());
}

// A reload clears the read-only mark through the read events; the check puts it back.
TEST(ChangedOnServer, AReadOnlyDocumentStaysReadOnlyAfterAReload) {
    LifeCycleRun run(std::vector<TExchange>{{"r ##class(%RoutineMgr).TS(\"A.MAC\")", "2024-05-03 10:00:00"}});
    FakeSite site("A.MAC", T::Macro);
    site.stamp = "2024-05-02 10:00:00";
    // Drops the mark in the middle of the reload, as the read events do. The check has to note the
    // mark before it reloads and set it again afterwards, hence the calls below: read-only from
    // the first lock, reload, editable from this callback, read-only from the check.
    site.onReload = [&] { run.life.MarkObjectUnlocked("A.MAC", T::Macro); };
    run.SetSite(TLeftPage::Routines, &site);
    run.life.MarkObjectLocked("A.MAC", T::Macro, 1);
    run.dialogs.answers = {TModalResult::mrYes};
    run.life.CheckDocumentChanged();
    EXPECT_EQ(run.FirstDifference(), "");
    EXPECT_EQ(site.calls, (std::vector<std::string>{"read-only A.MAC", "reload A.MAC", "editable A.MAC",
                                                    "read-only A.MAC"}));
    EXPECT_EQ(run.host.lockPanel, "RO");
    EXPECT_EQ(site.stamp, "2024-05-03 10:00:00");
}

// Below version 5 the stamp comes from the product's project class when it has a TS method.
TEST(ChangedOnServer, StampsOfOlderServers) {
    // The project class exists, so its two methods are gone through by number. Ts is not taken for
    // TS, as the names are compared with their case, and the second one matches; tmpcd is killed
    // before TS is called. The second GetObjectTimeStamp looks for the class again, is told 0 and
    // answers an empty stamp without sending more.
    LifeCycleRun run({{"r ##class(%Library.CompiledClass).%ExistsId(\"%Library.TarvProject\")", "1"},
                      {"x n tmpcd", ""},
                      {"x s tmpcd=##class(%Library.ClassDefinition).%OpenId(\"%Library.TarvProject\")", ""},
                      {"r tmpcd.Methods.Count()", "2"},
                      {"r tmpcd.Methods.GetAt(1).Name", "Ts"},
                      {"r tmpcd.Methods.GetAt(2).Name", "TS"},
                      {"k tmpcd", ""},
                      {"r ##class(%TarvProject).TS(\"A.MAC\")", "2024-05-02 10:00:00"},
                      {"r ##class(%Library.CompiledClass).%ExistsId(\"%Library.TarvProject\")", "0"}});
    run.host.versionNumber = 4.0;
    EXPECT_EQ(run.life.GetObjectTimeStamp("A.MAC"), "2024-05-02 10:00:00");
    EXPECT_EQ(run.life.GetObjectTimeStamp("A.MAC"), "");
    EXPECT_EQ(run.FirstDifference(), "");
}

// The message a call raises, empty when it raises nothing.
std::string RaisedText(const std::function<void()>& call) {
    // Exceptions of other types go on to the test and fail it. A variable assigned inside the call
    // keeps its old value when the call raises, so the tests set saves to false beforehand.
    try {
        call();
    } catch (const ETarvelUserError& e) {
        return e.what();
    }
    return {};
}

// A save of A.MAC after the link was lost: the connection opens again once, the edit locks of the
// modified routines A.MAC and B.INC (remembered stamp "2024-05-02 10:00:00") are taken again and
// their versions compared, before the hook hears of the save. Then a second save.
TEST(LostLink, ASaveReopensRelocksAndComparesBeforeItWrites) {
    const std::string same = "2024-05-02 10:00:00";
    auto lock = [](const std::string& name, const std::string& taken) {
        return TExchange{"r ##class(%Routine).LockRoutine(\"" + name + "\",1)", taken};
    };
    auto ts = [](const std::string& name, const std::string& stamp) {
        return TExchange{"r ##class(%RoutineMgr).TS(\"" + name + "\")", stamp};
    };
    const std::string lockedMeanwhile =
        "Routine \"B.INC\" was locked by another user while the connection was lost.\r\n"
        "Your changes are kept; nothing was saved.";
    // The member first holds the requests of the first save and then those of the second. When
    // B.INC's lock is refused, the first save stops before the hook. Saving B.INC next asks for
    // that lock again and compares the stamp, whereas saving A.MAC sends the hook lookup alone,
    // because its own lock was taken. When B.INC has a newer stamp, its lock is already held and
    // the user has been told, so the next save neither locks nor compares again.
    const struct {
        const char* name;
        std::string refusal; // what the reopen raises
        std::vector<TExchange> first;
        std::string told;   // by the first save
        std::string second; // the document saved next
        std::vector<TExchange> then;
        bool secondSaves;
    } cases[] = {
        {"both locked again and unchanged",
         "",
         {lock("A.MAC", "1"), ts("A.MAC", same), lock("B.INC", "1"), ts("B.INC", same), NoHookRoutine()},
         "",
         "A.MAC",
         {NoHookRoutine()},
         true},
        {"the server is still away: nothing is sent, the next save tries again",
         "Windows socket error. Code 10061: Connection refused.",
         {},
         "The connection to the server was lost and could not be opened again:\r\n"
         "Windows socket error. Code 10061: Connection refused.\r\nYour changes are kept; nothing was saved.",
         "A.MAC",
         {},
         false},
        {"another user took a lock meanwhile: saving that document asks for it again",
         "",
         {lock("A.MAC", "1"), ts("A.MAC", same), lock("B.INC", "0")},
         lockedMeanwhile,
         "B.INC",
         {lock("B.INC", "1"), ts("B.INC", same), NoHookRoutine()},
         true},
        {"another user took a lock meanwhile: saving another document goes on",
         "",
         {lock("A.MAC", "1"), ts("A.MAC", same), lock("B.INC", "0")},
         lockedMeanwhile,
         "A.MAC",
         {NoHookRoutine()},
         true},
        {"another user saved meanwhile: told once, the next save writes over it",
         "",
         {lock("A.MAC", "1"), ts("A.MAC", same), lock("B.INC", "1"), ts("B.INC", "2024-05-03 10:00:00")},
         "Routine \"B.INC\" was changed on the server while the connection was lost; save again to "
         "replace that version with yours.\r\nYour changes are kept; nothing was saved.",
         "B.INC",
         {NoHookRoutine()},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TExchange> script = c.first;
        script.insert(script.end(), c.then.begin(), c.then.end());
        LifeCycleRun run(script);
        FakeSite site("A.MAC", T::Macro);
        site.stamp = same;
        // Noname1 has no document type: it is among the modified documents, yet the script holds
        // no lock or stamp request for it.
        site.modified = {{"A.MAC", T::Macro}, {"B.INC", T::Include}, {"Noname1", T::None}};
        run.SetSite(TLeftPage::Routines, &site);
        run.host.linkLost = true;
        // A reopen that raises leaves linkLost set, so the second save tries again and the count
        // reaches 2. One that succeeds clears it, and the count stays at 1.
        run.host.reopenRefusal = c.refusal;

        bool saves = false;
        EXPECT_EQ(RaisedText([&] { saves = run.life.DocumentEvent(E::PreSave, "A.MAC", T::Macro); }), c.told);
        EXPECT_EQ(saves, c.told.empty());
        EXPECT_EQ(run.host.reopened, 1);
        saves = false;
        const T secondType = c.second == "A.MAC" ? T::Macro : T::Include;
        const std::string again =
            RaisedText([&] { saves = run.life.DocumentEvent(E::PreSave, c.second, secondType); });
        EXPECT_EQ(saves, c.secondSaves) << again;
        EXPECT_EQ(run.host.reopened, c.refusal.empty() ? 1 : 2) << "once per save while it is lost";
        EXPECT_EQ(run.FirstDifference(), "");
        EXPECT_TRUE(run.dialogs.shown.empty()) << "the save's guard shows what it raised";
        EXPECT_TRUE(site.calls.empty()) << "the edits stay: nothing is reloaded";
    }
}

// Nothing the user did not ask for goes to a link known lost or runs under a box; a lock of the
// lost session is not released (it went with the session), and dropping a document's edits drops
// it from those whose lock is to be taken again.
TEST(LostLink, NothingUnaskedGoesToALostLinkNorUnderABox) {
    // The first three requests belong to the save of B.INC: A.MAC's lock is refused, yet B.INC is
    // still locked and compared before the error is raised. The release comes from dropping
    // A.MAC's edits and the hook lookup from saving A.MAC. No second request for A.MAC's lock
    // stands between them.
    LifeCycleRun run({{"r ##class(%Routine).LockRoutine(\"A.MAC\",1)", "0"},
                      {"r ##class(%Routine).LockRoutine(\"B.INC\",1)", "1"},
                      {"r ##class(%RoutineMgr).TS(\"B.INC\")", "2024-05-02 10:00:00"},
                      {"x d ##class(%Routine).LockRoutine(\"A.MAC\",0)", ""},
                      NoHookRoutine()});
    FakeSite site("A.MAC", T::Macro);
    site.stamp = "2024-05-02 10:00:00";
    site.modified = {{"A.MAC", T::Macro}, {"B.INC", T::Include}};
    run.SetSite(TLeftPage::Routines, &site);
    run.host.linkLost = true;
    // With the link known lost, the check, the hint and the unlock below must send nothing; a
    // request from one of them would come first and break the script at its first step.
    run.life.CheckDocumentChanged();
    EXPECT_EQ(run.life.LockPanelHint(), "");
    run.life.UnlockDocument("C.MAC", T::Macro);

    // A box is up: the check that its event loop runs (activation, focus) waits.
    run.host.linkLost = false;
    // The link is up again, so the open box is what has to hold this check back. The callback is
    // cleared after the box, so it cannot run during a later one.
    run.dialogs.whileShown = [&](const ScriptedDialogs::Shown&) { run.life.CheckDocumentChanged(); };
    ShowMessage("Something else went wrong.");
    run.dialogs.whileShown = nullptr;

    run.host.linkLost = true;
    EXPECT_NE(RaisedText([&] { run.life.DocumentEvent(E::PreSave, "B.INC", T::Include); }), "");
    // The user drops A.MAC's edits: its lock is not asked again, not even when it is saved later
    // (after a new first change took a new lock).
    run.life.UnlockDocument("A.MAC", T::Macro);
    site.modified = {{"B.INC", T::Include}};
    EXPECT_TRUE(run.life.DocumentEvent(E::PreSave, "A.MAC", T::Macro));
    EXPECT_EQ(run.FirstDifference(), "");
    EXPECT_EQ(run.dialogs.shown.size(), 1u);
}
} // namespace
