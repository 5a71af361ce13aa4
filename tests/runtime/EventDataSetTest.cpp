/*
 * Tests a dataset that gets its records by calling event handlers. A scripted form supplies those
 * handlers and writes each call, along with the events its link receives, into one text trace;
 * most tests empty it with Take, act, and compare what was added. A table covers moving, editing
 * and closing, and separate tests cover master and detail, sources and links, whole records,
 * report reading, fields and names. The order of entries in a trace is part of what is checked.
 */
#include "ScriptedForm.h"

#include "platform/Errors.h"
#include "runtime/EventDataSet.h"
#include "serverlink/ListCodec.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace fenrik;
using enum fenrik::TFieldType;
using fenrik::testing::TScriptedForm;

namespace {

// The equals sign sets a result written by a test apart from the entries of the handlers.
std::string YesNo(bool value) {
    return value ? "=yes" : "=no";
}

// Each case opens a scripted form (unless its setup says otherwise), forgets the trace of the
// opening, runs its steps and compares what the handlers and the link saw.
struct NavigationCase {
    // Becomes part of the test's name, so it must be unique within the table and made of letters,
    // digits or underscores.
    const char* name;
    int rows;
    std::function<void(TScriptedForm&)> setup;
    std::function<void(TScriptedForm&)> act;
    const char* expected;
};

// Google Test finds this overload by its argument and prints the case's name in place of its raw
// bytes.
void PrintTo(const NavigationCase& c, std::ostream* os) {
    *os << c.name;
}

void Open(TScriptedForm& f) {
    f.data->Open();
}

// The quotes make the empty bookmark of the first record visible in the trace.
void Bookmark(TScriptedForm& f) {
    f.Write("bm'" + f.data->GetBookmark() + "'");
}

// In a trace, ev3/n carries the number of steps made and not the number asked for: MoveBy(3) over
// two rows ends with ev3/2. Handler entries such as "next" and "eof?" stand in the order of the
// calls.
const NavigationCase kNavigation[] = {
    {"OpenAsksOnOpenThenFirst", 3, [](TScriptedForm&) {}, Open, "ev6/0 open first ev1/0"},
    {"WithoutCheckEofTheEndComesAtOnceAndNextDoesNothing", 3,
     [](TScriptedForm& f) {
         // With no handler to ask, Eof answers yes straight after opening, so Next returns without
         // a step or an event.
         f.data->OnCheckEOF = nullptr;
         Open(f);
     },
     [](TScriptedForm& f) {
         f.Write(YesNo(f.data->Eof()));
         f.data->Next();
         f.Write(YesNo(f.data->Eof()));
     },
     "=yes =yes"},
    {"FirstOnTheFirstRecordAsksAndSendsNothing", 3, Open, [](TScriptedForm& f) { f.data->First(); }, ""},
    {"BookmarksCountFromTheFirstRecord", 3, Open,
     [](TScriptedForm& f) {
         // The bookmark is the count of steps from the first record, which itself has an empty one
         // and not "0"; Prior counts back down.
         Bookmark(f);
         f.data->Next();
         Bookmark(f);
         f.data->Next();
         Bookmark(f);
         f.data->Prior();
         Bookmark(f);
     },
     "bm'' next ev3/1 bm'1' next ev3/1 bm'2' prior eof? ev1/0 bm'1'"},
    {"PriorToTheFirstRecordIsBof", 3, Open,
     [](TScriptedForm& f) {
         f.data->Next();
         // One end test serves both directions: after a step back its yes is taken to mean the
         // start, and Bof turns true.
         f.row = 4; // the server's cursor says the prior step reached the start
         f.data->Prior();
         f.Write(YesNo(f.data->Bof()));
     },
     "next ev3/1 prior eof? ev1/0 =yes"},
    {"MoveByThatMeetsTheEndSendsTheCountThenRecordChanged", 2, Open,
     [](TScriptedForm& f) { f.data->MoveBy(3); }, "eof? next eof? next eof? ev3/2 ev1/0"},
    {"MoveByBackwardsStopsOnTheFirstRecord", 5, Open,
     [](TScriptedForm& f) {
         f.data->MoveBy(2);
         f.Take();
         // The end test says yes after the first step back, so one of the five steps is made and
         // the event carries -1.
         f.rows = 0; // the server's end test now answers that the start is reached
         f.data->MoveBy(-5);
     },
     "prior eof? ev3/-1 ev1/0"},
    {"GotoBookmarkWalksUntilTheBookmark", 5, Open,
     [](TScriptedForm& f) {
         f.data->GotoBookmark("2");
         Bookmark(f);
     },
     "next eof? next eof? ev3/0 bm'2'"},
    {"GotoBookmarkThatNoStepReachesStopsPastIt", 5, Open,
     [](TScriptedForm& f) {
         f.data->GotoBookmark("02"); // the number of "2", never equal to a bookmark
         Bookmark(f);
     },
     "next eof? next eof? ev3/0 bm'2'"},
    {"LastWalksToTheEnd", 3, Open, [](TScriptedForm& f) { f.data->Last(); },
     "eof? next ev3/1 eof? next ev3/1 eof? next ev3/1 eof?"},
    {"LastEndsWhenTheHostsModeMovesNothing", 3,
     [](TScriptedForm& f) {
         Open(f);
         // Set after opening, so that the opening runs as usual. In this mode a step leaves the
         // bookmark where it was, and Last has to stop on that, since the end test would go on
         // saying no.
         f.data->OnNavigationMode = [](QObject*) { return std::uint8_t{2}; };
     },
     [](TScriptedForm& f) {
         f.data->Last();
         Bookmark(f);
     },
     "eof? bm''"},
    {"PostWhenNotEditingAsksNothing", 3, Open,
     [](TScriptedForm& f) {
         f.Write(YesNo(f.data->Post()));
         f.Write(YesNo(f.data->IsEditing()));
     },
     "=no =no"},
    {"EditGrantedThenPostLeavesEditing", 3, Open,
     [](TScriptedForm& f) {
         f.Write(YesNo(f.data->Edit()));
         f.Write(YesNo(f.data->Edit())); // already editing: not asked again
         f.Write(YesNo(f.data->Post()));
         f.Write(YesNo(f.data->IsEditing()));
     },
     "edit =yes =yes post =yes =no"},
    {"NavigationPostsAnEditFirst", 3, Open,
     [](TScriptedForm& f) {
         // A pending edit is settled before the move, so "post" precedes "next" in the trace.
         f.data->Edit();
         f.data->Next();
     },
     "edit post next ev3/1"},
    {"NavigationCancelsWhenPostIsRefused", 3, Open,
     [](TScriptedForm& f) {
         // A refused post falls back to cancel, and once that is granted the move goes ahead.
         f.grantPost = false;
         f.data->Edit();
         f.data->Next();
     },
     "edit post cancel next ev3/1"},
    {"NothingMovesWhenPostAndCancelAreRefused", 3, Open,
     [](TScriptedForm& f) {
         f.grantPost = false;
         // With both refused the edit stays pending. Next and Close each ask post and then cancel,
         // and give up: the bookmark is unchanged and the dataset is still open.
         f.grantCancel = false;
         f.data->Edit();
         f.data->Next();
         f.data->Close();
         Bookmark(f);
         f.Write(YesNo(f.data->Active()));
     },
     "edit post cancel post cancel bm'' =yes"},
    {"CloseSendsStateChangedThenAsksOnClose", 3, Open,
     [](TScriptedForm& f) {
         f.data->Close();
         // The dataset is already closed here, so neither this call nor Exit adds to the trace.
         f.data->Close();
         f.data->Exit();
     },
     "ev6/0 close"},
    {"DeleteForgetsTheEndTest", 1, Open,
     [](TScriptedForm& f) {
         f.data->Next();
         f.Write(YesNo(f.data->Eof()));
         f.data->Delete();
         f.Write(YesNo(f.data->Eof()));
     },
     "next ev3/1 eof? =yes =yes"},
};

class Navigation : public ::testing::TestWithParam<NavigationCase> {};

// The row count is set before the setup, which may open the form, and Take then drops what the
// setup wrote.
TEST_P(Navigation, TraceMatches) {
    const NavigationCase& c = GetParam();
    TScriptedForm form;
    form.rows = c.rows;
    c.setup(form);
    form.Take();
    c.act(form);
    EXPECT_EQ(form.Take(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(EventDataSet, Navigation, ::testing::ValuesIn(kNavigation),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- master and detail ----

TEST(EventDataSetMaster, ACycleIsRefusedAndTheOldMasterStaysLinked) {
    TScriptedForm a, b, c;
    // Builds the chain a to b to c; linking c to a would close the ring.
    a.data->SetMasterSource(b.source);
    b.data->SetMasterSource(c.source);
    const struct {
        const char* name;
        TRDataSet* dataSet;
        TFDataSource* source;
    } refused[] = {{"a cycle through two datasets", c.data, a.source}, {"its own source", a.data, a.source}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        try {
            // The refusal has to come before the present link is given up, as the checks after the
            // loop show.
            r.dataSet->SetMasterSource(r.source);
            ADD_FAILURE() << "no exception";
        } catch (const ETarvelUserError& e) {
            EXPECT_STREQ(e.what(), "Cyclical dependence does not allowed.");
        }
    }
    EXPECT_EQ(c.data->MasterSource(), nullptr);
    ASSERT_EQ(a.data->MasterSource(), b.source);
    // The refused assignment left a's link to b in place: b's moves still reach a.
    a.data->Open();
    b.data->Open();
    // Opening b already made a reopen, so that part of the trace is dropped before the move under
    // test.
    a.Take();
    b.data->Next();
    EXPECT_EQ(a.Take(), "ev6/0 close ev6/0 open first ev1/0");
}

TEST(EventDataSetMaster, AnOpenDetailReopensOnMovesAndStateOfItsMaster) {
    // A reopening shows as a close and an open, each preceded by ev6/0, and then the first record.
    // A written field does not disturb the detail, and a closed detail is not opened by its
    // master.
    const struct {
        TDataEvent event;
        bool detailOpen;
        const char* expected;
    } cases[] = {
        {TDataEvent::RecordChanged, true, "ev6/0 close ev6/0 open first ev1/0"},
        {TDataEvent::DataSetChanged, true, "ev6/0 close ev6/0 open first ev1/0"},
        {TDataEvent::DataSetScrolled, true, "ev6/0 close ev6/0 open first ev1/0"},
        {TDataEvent::StateChanged, true, "ev6/0 close ev6/0 open first ev1/0"},
        {TDataEvent::FieldWritten, true, ""},
        {TDataEvent::RecordChanged, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.event));
        TScriptedForm master, detail;
        detail.data->SetMasterSource(master.source);
        if (c.detailOpen)
            detail.data->Open();
        detail.Take();
        // The event is sent by hand through the source, so the master dataset need not be open.
        master.source->NotifyLinks(c.event, 0);
        EXPECT_EQ(detail.Take(), c.expected);
        EXPECT_EQ(detail.data->Active(), c.detailOpen);
    }
}

TEST(EventDataSetMaster, FreeingTheMasterSourceDetachesTheDetail) {
    TScriptedForm master, detail;
    detail.data->SetMasterSource(master.source);
    // Makes sure there was a link to lose; otherwise the null checks below would prove nothing.
    ASSERT_NE(detail.data->MasterLink(), nullptr);
    delete master.source;
    EXPECT_EQ(detail.data->MasterSource(), nullptr);
    EXPECT_EQ(detail.data->MasterLink(), nullptr);
}

TEST(EventDataSetMaster, FreeingTheDetailLeavesTheMastersList) {
    TScriptedForm master;
    // Compared as a difference, because the form may have links of its own on this source.
    const int before = master.source->LinkCount();
    auto* detail = new TRDataSet(&master.owner);
    detail->SetMasterSource(master.source);
    EXPECT_EQ(master.source->LinkCount(), before + 1);
    // Deleting a QObject also takes it off its parent's list, so the owner will not delete it a
    // second time.
    delete detail;
    EXPECT_EQ(master.source->LinkCount(), before);
    master.source->NotifyLinks(TDataEvent::RecordChanged, 0); // reaches no freed link
}

// ---- data source and links ----

TEST(DataSource, DisabledSourcesDropEventsAndFreedSourcesFreeTheirLinksLastFirst) {
    QObject owner;
    auto* source = new TFDataSource(&owner);
    // The handlers hold a reference to this string, which is destroyed before the owner; the links
    // are gone by then because deleting the source frees them.
    std::string seen;
    // A QPointer turns null when its object is deleted, which is how the test sees that the links
    // were freed.
    std::vector<QPointer<TFDataLink>> links;
    for (int i = 0; i < 3; ++i) {
        auto* link = new TFDataLink(&owner);
        link->SetSource(source);
        link->SetSource(source); // once only
        link->OnDataEvent = [&seen, i](TFDataLink*, TDataEvent event, std::intptr_t info) {
            seen += std::to_string(i) + ":" + std::to_string(static_cast<int>(event)) + "/" +
                    std::to_string(info) + " ";
        };
        link->OnDestroy = [&seen, i](TFDataLink*) {
            seen += "free" + std::to_string(i) + " ";
            // An exception from this handler must not leave the source's destructor or keep the
            // remaining links from being freed.
            throw std::runtime_error("ignored");
        };
        links.emplace_back(link);
    }
    // Events sent while the controls are disabled are dropped and not queued: enabling them again
    // brings no late delivery, and the trace holds just the second event.
    source->DisableControls();
    source->NotifyLinks(TDataEvent::RecordChanged, 0);
    source->EnableControls();
    source->NotifyLinks(TDataEvent::DataSetScrolled, 4);
    delete source;
    EXPECT_EQ(seen, "0:3/4 1:3/4 2:3/4 free2 free1 free0 ");
    for (const auto& link : links)
        EXPECT_TRUE(link.isNull());
}

TEST(DataSource, ADataSetNotifiesTheSourceAssignedLast) {
    TScriptedForm form;
    auto* second = new TFDataSource(&form.owner);
    // Takes the dataset over from the form's source. The form's link hangs on the old source, so
    // opening leaves handler entries but no events in the trace.
    second->SetDataSet(form.data);
    EXPECT_EQ(form.data->LinkedSource(), second);
    form.source->SetDataSet(nullptr); // no longer the dataset's source: changes nothing there
    EXPECT_EQ(form.data->LinkedSource(), second);
    form.data->Open();
    EXPECT_EQ(form.Take(), "open first");
}

// ---- record mode ----

TEST(EventDataSetRecordMode, RecordsFillTheFieldsAndOneDeliveredWithTheEndIsLoaded) {
    TScriptedForm form;
    form.Define({{"A", ftString}, {"B", ftString}, {"C", ftString}});
    // A record travels as an encoded list with one element per field in order. The second holds a
    // single element, which leaves B and C empty: "x|||2".
    const std::string records[] = {
        TCacheList::CreateFrom({std::string("1"), std::string("2"), std::int64_t{3}}).Text(),
        TCacheList::CreateFrom({std::string("x")}).Text()};
    int served = 0;
    form.data->OnNavigationMode = [](QObject*) { return std::uint8_t{1}; };
    form.data->OnNextRecord = [&](QObject*, bool& eof, std::string& record) {
        record = records[served++];
        // The counter has already moved on, so the end is reported together with the second
        // record, whose values must still be loaded. A third request would read past the array,
        // which is why the dataset must not ask again.
        eof = served == 2;
    };
    form.data->Open();
    auto values = [&] {
        std::string text;
        for (const char* name : {"A", "B", "C"})
            text += form.data->FindField(name)->GetAsString() + "|";
        return text + form.data->GetBookmark();
    };
    form.Take();
    form.data->Next();
    EXPECT_EQ(values(), "1|2|3|1");
    form.data->Next();
    EXPECT_EQ(values(), "x|||2");
    EXPECT_TRUE(form.data->Eof());
    form.data->Next(); // past a known end: not asked
    EXPECT_EQ(served, 2);
    EXPECT_EQ(form.Take(), "ev3/1 ev3/1");
}

// ---- what a report engine reads ----

// Drives a dataset the way the report pack does and prints each row's values.
std::string PrintReport(TfrDataset& data, const std::vector<std::string>& names) {
    std::string out;
    if (!data.Active())
        data.Open();
    data.First();
    while (!data.Eof()) {
        for (const std::string& name : names) {
            // The field is used without a null check, so each name must belong to the dataset.
            const TfrField* field = data.FindField(name);
            const TReportValue value = field->ReportValue();
            // The value is a text, a flag or a whole number; std::get throws if it holds anything
            // else.
            if (const auto* text = std::get_if<std::string>(&value))
                out += "'" + *text + "'";
            else if (const auto* flag = std::get_if<bool>(&value))
                out += *flag ? "true" : "false";
            else
                out += std::to_string(std::get<std::int64_t>(value));
            out += ",";
        }
        out += ";";
        data.Next();
    }
    // Leaves the dataset closed, which the test checks after the report.
    data.Exit();
    return out;
}

TEST(EventDataSetReport, AReportEngineReadsEveryRowAndDefaultsForFieldsNeverSet) {
    TScriptedForm form;
    form.rows = 2;
    form.Define({{"Name", ftString}, {"Note", ftWideString}, {"Paid", ftBoolean}, {"Count", ftInteger}});
    const char* names[] = {"Ann", "Bob"};
    auto fill = [&] {
        // After the last step the row equals the row count, and there is no name to read for it.
        if (form.row < form.rows)
            form.data->FindField("name")->SetData(names[form.row]);
    };
    form.data->OnFirst = [&](QObject*) {
        form.row = 0;
        fill();
    };
    form.data->OnNext = [&](QObject*) {
        ++form.row;
        fill();
    };
    // Fields without a value print the default of their type: an empty text, false or 0.
    EXPECT_EQ(PrintReport(*form.data, {"Name", "Note", "Paid", "Count"}),
              "'Ann','',false,0,;'Bob','',false,0,;");
    EXPECT_FALSE(form.data->Active());

    // The old entry must vanish, since the call replaces the list and does not add to it.
    std::vector<std::string> list = {"stale"};
    form.data->GetFieldNames(list);
    EXPECT_EQ(list, (std::vector<std::string>{"Name", "Note", "Paid", "Count"}));
    const TfrField* paid = form.data->FindField("PAID");
    ASSERT_NE(paid, nullptr);
    EXPECT_EQ(paid->ReportDataSet(), form.data);
    EXPECT_EQ(paid->ReportFieldType(), ftBoolean);
    EXPECT_EQ(paid->DisplayLabel(), "Paid");
    EXPECT_EQ(paid->DisplayWidth(), 0);
}

TEST(EventDataSetFields, LookupsByName) {
    TScriptedForm form;
    form.Define({{"Name", ftString}, {"Age", ftInteger}});
    EXPECT_EQ(form.data->FindField("Name"), nullptr); // no fields before Init
    // Builds the fields from the definitions without opening the dataset.
    form.data->Init();
    EXPECT_EQ(form.data->FindField("age"), form.data->Fields().Items(1));
    EXPECT_EQ(form.data->FieldByName("missing"), nullptr);
    EXPECT_EQ(form.data->FieldIndex("Age"), 1);
    EXPECT_EQ(form.data->FieldNameOf("Name"), "Name");
    EXPECT_EQ(form.data->Fields().Items(2), nullptr);
    // FieldIndex distinguishes case, unlike FindField above, and raises where the other lookups
    // return null.
    for (const char* name : {"age", "X"}) {
        try {
            form.data->FieldIndex(name);
            ADD_FAILURE() << name;
        } catch (const ETarvelUserError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Field \"") + name + "\" not found");
        }
    }
    EXPECT_THROW(form.data->SetFieldValue("X", "1"), ETarvelUserError);
}

TEST(EventDataSetFields, RemovingADefinitionDropsTheFieldsBuiltFromIt) {
    TScriptedForm form;
    form.Define({{"A", ftString}, {"B", ftString}});
    form.data->Open();
    QPointer<TFField> field = form.data->FindField("A");
    // Removing one definition drops the whole set of fields, B's included, so field pointers must
    // not be kept across such a change.
    form.data->FieldDefs().Delete(0);
    EXPECT_TRUE(field.isNull());
    EXPECT_EQ(form.data->Fields().Count(), 0);
}

TEST(EventDataSetName, LogicalNameRenamesUnlessTakenOrInvalid) {
    QObject owner;
    auto* a = new TRDataSet(&owner);
    auto* b = new TRDataSet(&owner);
    a->SetLogicalName("Orders");
    // Both datasets have the same owner, within which the name has to be unique.
    b->SetLogicalName("orders"); // taken, without regard to case
    b->SetLogicalName("1st");    // no name
    EXPECT_EQ(a->LogicalName(), "Orders");
    EXPECT_EQ(b->LogicalName(), "");
    // Without an owner the name is not taken, and the dataset stays unnamed.
    TRDataSet orphan;
    orphan.SetLogicalName("Free");
    EXPECT_EQ(orphan.LogicalName(), "");
}

} // namespace
