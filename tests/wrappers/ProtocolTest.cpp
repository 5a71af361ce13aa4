// The conventions every client object wrapper shares: identities, names that travel, the method
// guard, events and destruction. The string-list wrapper stands in for the family.
#include "runtime/wrappers/ClientComponent.h"
#include "runtime/wrappers/StringListWrappers.h"
#include "support/ScriptedDialogs.h"
#include "wrappers/WrapperCalls.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QVariant>

#include <memory>
#include <string>
#include <vector>

using namespace fenrik;
using namespace fenrik::test;

namespace wrappers_test {

// Records every event a wrapper reports.
struct EventLog {
    struct Event {
        std::int64_t sender;
        std::string name;
        std::string args;
    };
    std::vector<Event> events;
    // The handler keeps a pointer to this log, so the wrapper must not report events after the log
    // is gone.
    void Listen(TMComponent& w) {
        w.OnEvent = [this](std::int64_t sender, const std::string& name, std::string& args) {
            events.push_back({sender, name, args});
        };
    }
};

} // namespace wrappers_test

using namespace wrappers_test;

TEST(WrapperNames, TextsTravelAsTheProtocolSpellsThem) {
    struct Row {
        std::string oref, kept;
    };
    // Only the part before the @ is kept, and it may be empty. The getter and the Qt property must
    // agree on it.
    for (const Row& r : std::vector<Row>{{"5@%Library.GlobalCharacterStream", "5"}, {"5", "5"}, {"@X", ""}}) {
        auto made = Make<TMStringList>();
        TMStringList& w = *made;
        w.SetOref(r.oref);
        EXPECT_EQ(w.Oref(), r.kept) << r.oref;
        EXPECT_EQ(w.property("Oref").toByteArray().toStdString(), r.kept) << r.oref;
    }

    struct Bool {
        const char* text;
        bool value;
    };
    // Exactly "False" and "0" mean false; everything else is true, even "false", "no" and the
    // empty text.
    for (const Bool& b : {Bool{"False", false}, Bool{"0", false}, Bool{"false", true}, Bool{"no", true},
                          Bool{"", true}, Bool{"True", true}})
        EXPECT_EQ(TextToBoolean(b.text), b.value) << b.text;
    EXPECT_EQ(BooleanName(true), "True");
    EXPECT_EQ(BooleanName(false), "False");

    EXPECT_EQ(ShiftStateList(0), "");
    EXPECT_EQ(ShiftStateList(ssShift | ssCtrl), L({"ssShift", "ssCtrl"}));
    // The names come in a fixed order, ssLeft before ssDouble, however the flags were combined.
    EXPECT_EQ(ShiftStateList(ssDouble | ssLeft), L({"ssLeft", "ssDouble"}));
    EXPECT_EQ(MouseButtonName(mbMiddle), "mbMiddle");
    EXPECT_EQ(DragStateName(dsDragMove), "dsDragMove");
    EXPECT_EQ(ProgressStageName(psEnding), "psEnding");
    EXPECT_EQ(FillStyleFromName("fsBorder"), fsBorder);
    // Names are matched with their letter case, and an unknown one falls back to fsSurface.
    EXPECT_EQ(FillStyleFromName("fsborder"), fsSurface);
    EXPECT_EQ(FillStyleFromName("fsSomething"), fsSurface);
    EXPECT_EQ(TTypeConverter::EnumName("GridDrawState", 2), "gdFixed");
    // A position without a name gives an empty text, not an error.
    EXPECT_EQ(TTypeConverter::EnumName("Shift", 7), "");

    EXPECT_EQ(ListToRect(L({std::int64_t{1}, std::int64_t{-2}, std::int64_t{3}, std::int64_t{4}})),
              (TWrapperRect{1, -2, 3, 4}));
    // Items that are missing or not numbers count as 0, so a short list still gives a rectangle.
    EXPECT_EQ(ListToRect(L({"7", "x"})), (TWrapperRect{7, 0, 0, 0}));
    EXPECT_EQ(ListToRect("not a list at all"), TWrapperRect{});
    EXPECT_EQ(TMComponent::IntArg("12"), 12);
    // The whole text has to be a number that fits an int; a numeric start such as 12 is not taken,
    // and a value out of range is neither cut nor clamped.
    EXPECT_EQ(TMComponent::IntArg("12abc"), 0);
    EXPECT_EQ(TMComponent::IntArg("99999999999"), 0);
}

TEST(WrapperIdentities, AnIdNamesOnlyALiveObjectOfItsKind) {
    auto* first = CreateWrapper<TMStringList>();
    const std::int64_t id = first->Id();
    EXPECT_GT(id, 0);
    EXPECT_EQ(first->Id(), id);
    EXPECT_EQ(TClientObjects::Find(id), first);
    delete first;
    EXPECT_EQ(TClientObjects::Find(id), nullptr);
    // A new object at the same address gets a new id; the old one stays dead.
    auto made = Make<TMStringList>();
    TMStringList& second = *made;
    EXPECT_NE(second.Id(), id);
    EXPECT_EQ(TClientObjects::Find(id), nullptr);
    EXPECT_EQ(TClientObjects::Find(0), nullptr);
    EXPECT_EQ(TClientObjects::Find(-id), nullptr);
    // Twenty digits do not fit 64 bits. The next check uses a live object's id with a letter
    // behind it, which must not be found by its leading digits.
    EXPECT_EQ(TMComponent::ObjectArg("99999999999999999999"), nullptr);
    EXPECT_EQ(TMComponent::ObjectArg(std::to_string(second.Id()) + "x"), nullptr);
}

TEST(WrapperIdentities, FreedAndHugeIdsAsArgumentsAreNoObject) {
    auto made = Make<TMStringList>();
    TMStringList& w = *made;
    // Two lines, so that the line added in each round below gets index 2.
    Call(w, "SetText", L({"a\r\nb"}));
    auto* gone = CreateWrapper<TMStringList>();
    Call(*gone, "Add", L({"other"}));
    // The id has to be read while the object still lives.
    const std::string goneId = std::to_string(gone->Id());
    delete gone;
    // Three ways to name no object: an id that was freed, a number too large for 64 bits, and the
    // largest number that fits but was not given to an object here.
    for (const std::string& id :
         {goneId, std::string("99999999999999999999"), std::string("9223372036854775807")}) {
        EXPECT_EQ(Call(w, "Assign", L({id})), "") << id;
        EXPECT_EQ(Call(w, "Equals", L({id})), "False") << id;
        // The line is added all the same, only without an object, which is why GetObjects then
        // answers 0.
        EXPECT_EQ(Call(w, "AddObject", L({"c", id})), "2") << id;
        EXPECT_EQ(Call(w, "GetObjects", L({std::int64_t{2}})), "0") << id;
        // Takes the added line away again, so the next round starts from the same two lines.
        Call(w, "Delete", L({std::int64_t{2}}));
    }
    // Assign with a dead id must not have emptied the list. The text read back ends each line,
    // also the last, which was set without an ending.
    EXPECT_EQ(w.Lines()->Text(), "a\r\nb\r\n");

    // A live object keeps its id on the line, and is found by it.
    auto otherMade = Make<TMStringList>();
    TMStringList& other = *otherMade;
    const std::string otherId = std::to_string(other.Id());
    EXPECT_EQ(Call(w, "AddObject", L({"c", otherId})), "2");
    EXPECT_EQ(Call(w, "GetObjects", L({std::int64_t{2}})), otherId);
    EXPECT_EQ(Call(w, "IndexOfObject", L({otherId})), "2");
}

TEST(WrapperCalls, UnknownNamesAndOtherLetterCaseDoNothing) {
    auto made = Make<TMStringList>();
    TMStringList& w = *made;
    EventLog log;
    log.Listen(w);
    for (const char* name : {"NoSuchMethod", "add", "ADD", "assign", ""}) {
        std::string args = L({"x"});
        const std::string before = args;
        // A value left from before shows that CallMethod clears the result even for a name it does
        // not know, while the arguments stay untouched.
        std::string result = "stale";
        w.CallMethod(name, args, result);
        EXPECT_EQ(result, "") << name;
        EXPECT_EQ(args, before) << name;
    }
    EXPECT_EQ(w.Lines()->Count(), 0);
    EXPECT_TRUE(log.events.empty());
}

TEST(WrapperCalls, AFailedMethodIsReportedOnceAndTheWrapperStaysUsable) {
    test::ScriptedDialogs dialogs;
    auto made = Make<TMStringList>();
    TMStringList& w = *made;
    w.SetOref("12@User.Strings");
    EventLog log;
    log.Listen(w);
    // The list is empty, so index 5 makes the method raise inside the guard, and the caller sees
    // only an empty result.
    EXPECT_EQ(Call(w, "Delete", L({std::int64_t{5}})), "");
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].sender, w.Id());
    EXPECT_EQ(log.events[0].name, "OnException");
    // The event carries the oref without its class, the method, the exception's class and its
    // message.
    EXPECT_EQ(log.events[0].args, L({"12", "Delete", "EStringListError", "List index out of bounds (5)"}));
    // A listener took the report, so no message box may come up as well.
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(Call(w, "Add", L({"still here"})), "0");

    // Nobody listening: the failure is shown, not lost.
    w.OnEvent = nullptr;
    EXPECT_EQ(Call(w, "GetStrings", L({std::int64_t{-1}})), "");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "MethodName: GetStrings ExceptionMessage: List index out of bounds (-1)");
}

TEST(WrapperCalls, AWrapperWithoutAListReportsInsteadOfCrashing) {
    test::ScriptedDialogs dialogs;
    auto made = Make<TMStrings>();
    TMStrings& w = *made;
    EventLog log;
    log.Listen(w);
    // Each of the five calls must fail on its own and report exactly one event, hence the count
    // below.
    for (const char* method : {"Add", "GetText", "Clear", "SaveToStream", "LoadFromBLOB"})
        EXPECT_EQ(Call(w, method, L({"1"})), "") << method;
    EXPECT_EQ(log.events.size(), 5u);
    EXPECT_EQ(w.property("Count").toInt(), 0);
    // Qt returns true when the property is declared and takes the value; it does not tell whether
    // a text was kept.
    EXPECT_TRUE(w.setProperty("Text", QByteArray("x")));
}

TEST(WrapperEvents, ChangesAreReportedAroundEachChangeAndNotAfterTheWrapperGoes) {
    // Declared outside the block so that it outlives the wrapper attached to it.
    TLineList shared;
    {
        auto made = Make<TMStringList>();
        TMStringList& w = *made;
        w.SetOref("3");
        EventLog log;
        log.Listen(w);
        Call(w, "Add", L({"a"}));
        // One change makes a pair of events: OnChanging before it and OnChange after it.
        ASSERT_EQ(log.events.size(), 2u);
        EXPECT_EQ(log.events[0].name, "OnChanging");
        EXPECT_EQ(log.events[1].name, "OnChange");
        EXPECT_EQ(log.events[1].args, L({"3"}));

        log.events.clear();
        // Between BeginUpdate and EndUpdate the two additions count as one change, giving two
        // events instead of four.
        Call(w, "BeginUpdate", "");
        Call(w, "Add", L({"b"}));
        Call(w, "Add", L({"c"}));
        Call(w, "EndUpdate", "");
        ASSERT_EQ(log.events.size(), 2u);

        w.Attach(&shared);
        EXPECT_TRUE(w.Attached());
        // Cleared after attaching, so that only the change made directly on the shared list is
        // counted.
        log.events.clear();
        shared.Add("x");
        EXPECT_EQ(log.events.size(), 2u);
    }
    // The attached list outlived its wrapper: it is alive, and changing it reaches nobody.
    shared.Add("y");
    EXPECT_EQ(shared.Count(), 2);
}

TEST(WrapperLifetime, OnDestroyRunsBeforeWhatTheWrapperOwnsIsFreed) {
    auto* w = CreateWrapper<TMStringList>();
    auto* sub = CreateWrapper<TMStringList>(w);
    // A QPointer turns null when its object is destroyed, so these tell what is still alive
    // without touching freed memory.
    QPointer<TMStringList> subAlive(sub);
    QPointer<TLineList> ownList(w->Lines());
    bool subSeen = false, listSeen = false;
    int calls = 0;
    w->OnDestroy = [&](QObject* sender) {
        ++calls;
        EXPECT_EQ(sender, w);
        // Kept in flags because the pointers will be null by the time the test can look at them
        // after the delete.
        subSeen = !subAlive.isNull();
        listSeen = !ownList.isNull();
        // The exception must not leave the destructor, or the program would end here; the checks
        // below also show that the owned objects were still freed.
        throw std::runtime_error("a handler that fails does not stop the destruction");
    };
    delete w;
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(subSeen);
    EXPECT_TRUE(listSeen);
    EXPECT_TRUE(subAlive.isNull());
    EXPECT_TRUE(ownList.isNull());
}

TEST(WrapperLifetime, AttachKeepsTheOwnershipRule) {
    TLineList outside;
    QPointer<TLineList> own;
    {
        auto made = Make<TMStringList>();
        TMStringList& w = *made;
        own = w.Lines();
        // Attaching nothing keeps the wrapper's own list in place instead of leaving it without
        // one.
        w.Attach(nullptr);
        EXPECT_FALSE(w.Attached());
        EXPECT_EQ(w.Lines(), own.data());
        w.Attach(&outside);
        // The own list is freed as soon as another takes its place; an attached list stays its
        // owner's.
        EXPECT_TRUE(own.isNull());
        EXPECT_EQ(w.Lines(), &outside);
        TLineList second;
        w.Attach(&second);
        EXPECT_EQ(w.Lines(), &second);
        // second goes out of scope before the wrapper does, so the wrapper is moved off it first.
        w.Attach(&outside);
    }
    outside.Add("alive");
    EXPECT_EQ(outside.Count(), 1);
}

TEST(WrapperOrefs, OnlyATagThatNamesAWrapperGivesAnOref) {
    auto made = Make<TMStringList>();
    TMStringList& w = *made;
    w.SetOref("44@Cls");
    // Plain lists serve here as any object that can carry a Tag.
    TLineList component, foreign;
    EXPECT_EQ(WrapperOref(nullptr), "");
    EXPECT_EQ(WrapperOref(&component), "");
    component.setProperty("Tag", 0);
    EXPECT_EQ(WrapperOref(&component), "");
    // This id belongs to a live object, but not to a wrapper, so being found is not enough to give
    // an oref.
    component.setProperty("Tag", QVariant::fromValue<qlonglong>(TClientObjects::IdOf(&foreign)));
    EXPECT_EQ(WrapperOref(&component), "");
    SetWrapperTag(&component, &w);
    EXPECT_EQ(WrapperOref(&component), "44");
}

TEST(WrapperClasses, TheFactoryMakesHookedWrappersByName) {
    // The classes must be registered before the factory can make one by name.
    RegisterCoreWrapperClasses();
    // Created without a parent, so the unique_ptr is the sole owner.
    std::unique_ptr<TMComponent> w(TWrapperClasses::Create("TMStringList", nullptr));
    ASSERT_NE(w, nullptr);
    EventLog log;
    log.Listen(*w);
    Call(*w, "Add", L({"a"}));
    // The pair of events shows that the factory also connected the list's changes to the wrapper,
    // not just constructed it.
    EXPECT_EQ(log.events.size(), 2u);
    // TMStrings can be constructed directly, as above, but not by name; an unknown name or other
    // letter case also gives null.
    EXPECT_EQ(TWrapperClasses::Create("TMStrings", nullptr), nullptr);
    EXPECT_EQ(TWrapperClasses::Create("tmstringlist", nullptr), nullptr);
}
