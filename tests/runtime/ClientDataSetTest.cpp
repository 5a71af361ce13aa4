/*
 * Runs a client dataset through small scenarios and compares what it did as one line of text. A
 * form wires the dataset through a source to a link, whose data events go into a trace together
 * with open and close and with snapshots of the current record. A table supplies a setup and an
 * action for each scenario; the setup's trace is thrown away, so the expected text covers the
 * action alone. A separate test feeds in records that do not fit the fields.
 */
#include "runtime/ClientDataSet.h"
#include "serverlink/ListCodec.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace fenrik;

namespace {

// A client dataset whose host may also grant or refuse editing (the palette's class does not
// publish those events; a host that runs the form can still answer them).
class TEditableClientDataSet : public TClientDataSet {
public:
    using TClientDataSet::OnCancel;
    using TClientDataSet::OnEdit;
    using TClientDataSet::OnPost;
    using TClientDataSet::TClientDataSet;
};

// One field N; records are one-element lists. Data events and the field's value go to the trace.
struct ClientForm {
    // Qt parent of the three objects below, which are created with plain new and deleted along
    // with it.
    QObject owner;
    TEditableClientDataSet* data = new TEditableClientDataSet(&owner);
    TFDataSource* source = new TFDataSource(&owner);
    TFDataLink* link = new TFDataLink(&owner);
    std::vector<std::string> trace;

    ClientForm() {
        // Fields take a record's values by position, so a one-element record fills N and leaves M
        // empty.
        data->FieldDefs().Add()->FieldName = "N";
        data->FieldDefs().Add()->FieldName = "M";
        source->SetDataSet(data);
        link->SetSource(source);
        // The handlers are attached after the wiring, so events sent while connecting stay out of
        // the trace. An entry reads "ev", event number, slash, info, for example "ev3/-2".
        link->OnDataEvent = [this](TFDataLink*, TDataEvent event, std::intptr_t info) {
            trace.push_back("ev" + std::to_string(static_cast<int>(event)) + "/" + std::to_string(info));
        };
        data->OnOpen = [this](QObject*) { trace.push_back("open"); };
        data->OnClose = [this](QObject*) { trace.push_back("close"); };
    }

    void Add(std::initializer_list<const char*> values) {
        for (const char* v : values)
            data->AddRecord(TCacheList::CreateFrom({std::string(v)}).Text());
    }
    // The current values, the record index and the bookmark.
    void Show() {
        const TFField* n = data->FindField("N");
        const TFField* m = data->FindField("M");
        // A "!" after the value of N means that M is not empty or does not exist; a missing N
        // shows as "?".
        trace.push_back("N=" + (n ? n->GetAsString() : "?") + (m && m->GetAsString().empty() ? "" : "!") +
                        " rec=" + std::to_string(data->RecNo()) + " bm=" + data->BookmarkText());
    }
    // Joins the entries with spaces and empties the trace, so the next call returns just what
    // happened since.
    std::string Take() {
        std::string text;
        for (const std::string& entry : trace)
            text += (text.empty() ? "" : " ") + entry;
        trace.clear();
        return text;
    }
};

struct ClientCase {
    const char* name;
    std::function<void(ClientForm&)> setup;
    std::function<void(ClientForm&)> act;
    const char* expected;
};

// GoogleTest finds this by its name and prints the case's name in place of the raw bytes of the
// struct.
void PrintTo(const ClientCase& c, std::ostream* os) {
    *os << c.name;
}

void ThreeRecords(ClientForm& f) {
    f.Add({"a", "b", "c"});
}

const ClientCase kCases[] = {
    {"TheFirstRecordOpensAClosedDataSet", [](ClientForm&) {},
     [](ClientForm& f) {
         f.Add({"a"});
         f.Show();
     },
     "ev6/0 open ev1/0 ev1/0 ev1/0 N=a rec=0 bm="},
    {"TwoRecordsAfterClearRecordsSendRecordChangedOnce",
     [](ClientForm& f) {
         // The set is open but holds no records, so adding two raises no open event and sends one
         // event, not two.
         f.data->Open();
         f.data->ClearRecords();
     },
     [](ClientForm& f) {
         f.Add({"a", "b"});
         f.Show();
     },
     "ev1/0 N=a rec=0 bm="},
    {"RecordsAddedToAnOpenEmptyDataSetShowAtTheNextMove", [](ClientForm& f) { f.data->Open(); },
     [](ClientForm& f) {
         // Adding to a set opened empty leaves the fields blank and sends nothing; First() then
         // loads "a".
         f.Add({"a", "b"});
         f.Show();
         f.data->First();
         f.Show();
     },
     "N= rec=0 bm= ev1/0 N=a rec=0 bm="},
    {"NextOnTheLastRecordKeepsItsValuesAndSendsNothing", ThreeRecords,
     [](ClientForm& f) {
         // Last() stands on rec=2. Next() sends no event and keeps "c", yet the index becomes 4
         // and the bookmark counts 1.
         f.data->Last();
         f.data->Next();
         f.Show();
         f.trace.push_back(f.data->Eof() ? "eof" : "more");
     },
     "ev1/0 N=c rec=4 bm=1 eof"},
    {"NextAndPriorCountTheBookmark", ThreeRecords,
     [](ClientForm& f) {
         f.data->Next();
         f.Show();
         f.data->Next();
         f.data->Prior();
         f.Show();
     },
     "ev1/0 N=b rec=1 bm=1 ev1/0 ev1/0 N=b rec=1 bm=1"},
    {"PriorAfterTheEndLandsOnTheLastRecord", ThreeRecords,
     [](ClientForm& f) {
         // The third step goes past the last record and brings the counter to 3; Prior() returns
         // to index 2 and counts back to 2.
         for (int i = 0; i < 3; ++i)
             f.data->Next();
         f.Take();
         f.data->Prior();
         f.Show();
     },
     "ev1/0 N=c rec=2 bm=2"},
    {"PriorOnTheFirstRecordOnlyCountsTheBookmark", ThreeRecords,
     [](ClientForm& f) {
         // The index cannot go below 0, but the bookmark counter still drops to -1.
         f.data->Prior();
         f.Show();
         f.trace.push_back(f.data->Bof() ? "bof" : "-");
     },
     "N=a rec=0 bm=-1 bof"},
    {"LastTwiceSendsOnce", ThreeRecords,
     [](ClientForm& f) {
         f.data->Last();
         f.data->Last();
         f.Show();
     },
     "ev1/0 N=c rec=2 bm="},
    {"CloseEmptiesTheRecords", ThreeRecords,
     [](ClientForm& f) {
         f.data->Close();
         f.Show();
         f.trace.push_back(std::to_string(f.data->Records().size()));
     },
     "ev6/0 close N= rec=-1 bm= 0"},
    {"CloseOfAClosedDataSetEmptiesIt",
     [](ClientForm& f) {
         ThreeRecords(f);
         // Closed while the guard kept the records: both Post and Cancel refuse.
         f.data->OnEdit = [](QObject*, bool& complete) { complete = true; };
         f.data->Edit();
         f.data->SetActive(false);
     },
     [](ClientForm& f) {
         f.trace.push_back(std::to_string(f.data->Records().size()));
         // The leading "3" shows that SetActive(false) kept the records. Close() drops them here
         // without sending an event.
         f.data->Close();
         f.Show();
         f.trace.push_back(std::to_string(f.data->Records().size()));
     },
     "3 N= rec=-1 bm= 0"},
    {"CloseRefusedByTheEditingGuardKeepsTheRecords",
     [](ClientForm& f) {
         ThreeRecords(f);
         f.data->Next();
         f.data->OnEdit = [](QObject*, bool& complete) { complete = true; };
         // Neither handler sets its flag, which counts as a refusal: Close() tries to post, then
         // to cancel, and then leaves the set active on its record.
         f.data->OnPost = [&f](QObject*, bool&) { f.trace.push_back("post"); };
         f.data->OnCancel = [&f](QObject*, bool&) { f.trace.push_back("cancel"); };
         f.data->Edit();
     },
     [](ClientForm& f) {
         f.data->Close();
         f.Show();
         f.trace.push_back(f.data->Active() ? "active" : "closed");
     },
     "post cancel N=b rec=1 bm=1 active"},
    {"ClearRecordsEmptiesTheFields", ThreeRecords,
     [](ClientForm& f) {
         f.data->ClearRecords();
         f.Show();
         f.trace.push_back(f.data->Eof() ? "eof" : "more");
     },
     "ev1/0 N= rec=-1 bm= eof"},
    {"GotoBookmarkWalksByTheCounter", ThreeRecords,
     [](ClientForm& f) {
         f.data->GotoBookmark("2");
         f.Show();
         // An empty bookmark counts as 0, so this walks back from index 2 to the first record.
         f.data->GotoBookmark("");
         f.Show();
     },
     "ev3/0 N=c rec=2 bm=2 ev3/0 N=a rec=0 bm=0"},
    {"MoveByBackwardsTakesEveryStep", ThreeRecords,
     [](ClientForm& f) {
         // The two steps back are counted although the index stays at 0, and the record event is
         // sent once after the move event.
         f.data->MoveBy(-2);
         f.Show();
     },
     "ev3/-2 ev1/0 N=a rec=0 bm=-2"},
};

class ClientDataSet : public ::testing::TestWithParam<ClientCase> {};

TEST_P(ClientDataSet, TraceMatches) {
    const ClientCase& c = GetParam();
    ClientForm form;
    c.setup(form);
    // Drops what the setup caused, such as the opening events of the first record.
    form.Take();
    c.act(form);
    EXPECT_EQ(form.Take(), c.expected);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Records, ClientDataSet, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClientDataSetRecords, ShortAndMalformedRecordsLeaveFieldsEmpty) {
    ClientForm form;
    // One value more than there are fields: the third is ignored, and "m" fills M, which gives the
    // "!" in the trace.
    TCacheList wide = TCacheList::CreateFrom({std::string("n"), std::string("m"), std::string("extra")});
    form.data->AddRecord(wide.Text());
    form.data->AddRecord("\x05\x01"); // cut short
    form.Take();
    form.Show();
    form.data->Next();
    form.Show();
    // The record cut short still counts as a record: Next() reaches it at index 1, with both
    // fields empty.
    EXPECT_EQ(form.Take(), "N=n! rec=0 bm= ev1/0 N= rec=1 bm=1");
}

} // namespace
