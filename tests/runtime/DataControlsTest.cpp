/*
 * Drives data-bound control bindings against a scripted form, using fakes whose screen state is
 * plain members. Bind attaches a fake to the form's source and a field, and the refresh that
 * follows copies the field into the fake. In the other direction a fake changes its own state
 * first and then calls WriteTrigger, which writes the field or puts the old display back. Tests
 * read the outcome from the fake, from the field's text and from the form's trace, which Take
 * returns and empties, so a Take before the step under test decides what the next one shows.
 */
#include "ScriptedForm.h"

#include "platform/Errors.h"
#include "runtime/DataControls.h"
#include "runtime/DataFields.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace fenrik;
using enum fenrik::TFieldType;
using fenrik::testing::TScriptedForm;

namespace fenrik::testing::datacontrols {

// Views of each binding kind that keep their screen state in plain members and count refreshes.
struct FakeEdit : TTextBinding {
    explicit FakeEdit(bool memo = false) : TTextBinding(memo) {}
    // The starting text matches no loaded value and is not empty, so a view that was never written
    // can be told from one that was cleared.
    std::string text = "stale";
    bool readOnly = false;
    int shows = 0;
    std::string ViewText() const override { return text; }
    void SetViewText(const std::string& v) override {
        text = v;
        // Counts each push from the binding; an unchanged count shows that an edit did not refresh
        // itself while the user typed.
        ++shows;
    }
    bool IsReadOnly() const override { return readOnly; }
    // A key press: it takes effect only when the binding lets the text change.
    void Type(char c) {
        // The question comes before the text changes. On a refusal the character is dropped and
        // WriteTrigger is not reached, so there is nothing to undo.
        if (!MayModify())
            return;
        text += c;
        WriteTrigger();
    }
    // A change that bypasses the key test, as a paste from a menu would.
    void Change(const std::string& v) {
        // The text is already replaced when the binding hears of it, so a refused write has to
        // restore the field's text through SetViewText: "xyz" goes back to "ab".
        text = v;
        WriteTrigger();
    }
};

struct FakeLabel : TLabelBinding {
    std::string caption = "stale";
    void SetViewText(const std::string& v) override { caption = v; }
};

struct FakeCheck : TCheckBinding {
    bool checked = false;
    bool ViewChecked() const override { return checked; }
    void SetViewChecked(bool v) override { checked = v; }
    // The box flips before the binding is told, as a real one does. When the write is refused the
    // binding has to flip it back through SetViewChecked.
    void Click() {
        checked = !checked;
        WriteTrigger();
    }
};

// A list or combo box; the lookup's members published as the lookup controls do.
struct FakeItems : TLookupBinding {
    explicit FakeItems(TKind kind, bool editable = false) : TLookupBinding(kind), editable(editable) {}
    std::vector<std::string> items;
    int index = -1;
    std::string text = "typed";
    bool editable;
    int ViewItemCount() const override { return static_cast<int>(items.size()); }
    // There is no bounds check, so the index must lie between 0 and ViewItemCount() - 1.
    std::string ViewItem(int i) const override { return items[static_cast<std::size_t>(i)]; }
    int ViewItemIndex() const override { return index; }
    void SetViewItemIndex(int i) override {
        index = i;
        // Index -1 leaves the text alone. Text that becomes empty after a failed match therefore
        // shows that the binding called ClearViewText.
        if (i >= 0)
            text = items[static_cast<std::size_t>(i)];
    }
    bool ViewEditable() const override { return editable; }
    void ClearViewText() override { text.clear(); }
    void SetViewItems(const std::vector<std::string>& v) override { items = v; }
    // Sets the index directly, as a user's choice would, and leaves the text as it was; -1 stands
    // for nothing chosen.
    void Choose(int i) {
        index = i;
        WriteTrigger();
    }
    using TLookupBinding::KeyField;
    using TLookupBinding::Keys;
    using TLookupBinding::ListSource;
    using TLookupBinding::SetKeyField;
    using TLookupBinding::SetListField;
    using TLookupBinding::SetListSource;
};

struct FakeImage : TImageBinding {
    QByteArray bitmap = "stale";
    QByteArray ViewBitmap() const override { return bitmap; }
    void SetViewBitmap(const QByteArray& b) override { bitmap = b; }
};

struct FakeRadio : TRadioBinding {
    int index = -1;
    int ViewItemIndex() const override { return index; }
    void SetViewItemIndex(int i) override { index = i; }
    // The index is not checked against the binding's values, which lets a test choose a button
    // that has no value.
    void Choose(int i) {
        index = i;
        WriteTrigger();
    }
};

struct FakeNumber : TNumberBinding {
    // No field text in these tests reads as 99, so a refresh that did not happen would show.
    double value = 99;
    double ViewValue() const override { return value; }
    void SetViewValue(double v) override { value = v; }
    bool IsReadOnly() const override { return false; }
    void Enter(double v) {
        value = v;
        WriteTrigger();
    }
};

struct FakeDate : TDateBinding {
    TDateTime date = 99;
    TDateTime ViewDate() const override { return date; }
    void SetViewDate(TDateTime v) override { date = v; }
    bool IsReadOnly() const override { return false; }
    void Enter(TDateTime v) {
        date = v;
        WriteTrigger();
    }
};

// A scripted form with the fields the controls bind to, open, its opening trace forgotten.
struct BoundForm : TScriptedForm {
    BoundForm() {
        // The definitions come before Open because the fields are built from them; afterwards
        // FindField has something to return.
        Define({{"Name", ftString},
                {"Flag", ftString},
                {"Count", ftInteger},
                {"Day", ftDate},
                {"Picture", ftBlob}});
        data->Open();
        Take();
    }
    TFField* Field(const char* name) { return data->FindField(name); }
    // The result of the lookup is used without a null check, so the name must be one of those
    // defined above.
    std::string Value(const char* name) { return Field(name)->ValueText(); }
    // A value as the server writes it, without asking to edit.
    void Load(const char* name, const std::string& value) { Field(name)->SetData(value); }
};

// With the source set first, an unknown field name raises from SetDataField. In the reverse order
// the error comes from SetDataSource, which a later test relies on.
template <class C> void Bind(C& control, TFDataSource* source, const char* field) {
    control.SetDataSource(source);
    control.SetDataField(field);
}

TEST(DataControls, TwoEditsOnOneFieldFollowEachKeystrokeWhileTheDataSetGrantsEditing) {
    BoundForm f;
    f.Load("Name", "ab");
    FakeEdit typing, other;
    Bind(typing, f.source, "Name");
    Bind(other, f.source, "Name");
    EXPECT_EQ(other.text, "ab");
    // Read after both binds, since binding itself pushes text into the edit and raises the count.
    const int typingShows = typing.shows;

    typing.Type('c');
    EXPECT_EQ(f.Value("Name"), "abc");
    EXPECT_EQ(other.text, "abc");
    typing.Type('d');
    EXPECT_EQ(other.text, "abcd");
    EXPECT_EQ(typing.shows, typingShows) << "the typing edit never refreshes itself";
    // Edit is asked once, then the dataset edits; every keystroke tells the other links.
    EXPECT_EQ(f.Take(), "edit ev5/" + std::to_string(reinterpret_cast<std::intptr_t>(typing.DataLink())) +
                            " ev5/" + std::to_string(reinterpret_cast<std::intptr_t>(typing.DataLink())));
}

TEST(DataControls, AnEditDropsKeysWhenTheDataSetRefusesOrTheEditIsReadOnly) {
    BoundForm f;
    f.Load("Name", "ab");
    // The handler still writes "edit" to the trace when it refuses, so the test can tell a refused
    // request from one not made.
    f.grantEdit = false;
    FakeEdit edit;
    Bind(edit, f.source, "Name");
    edit.Type('c');
    EXPECT_EQ(edit.text, "ab");
    EXPECT_EQ(f.Take(), "edit");

    // A read-only edit still asks, and a change that got past the keys is undone.
    f.grantEdit = true;
    edit.readOnly = true;
    edit.Type('c');
    EXPECT_EQ(f.Take(), "edit");
    // The key before this was granted editing, so what undoes the change here is the edit's own
    // read-only state and not a refusal by the dataset.
    edit.Change("xyz");
    EXPECT_EQ(edit.text, "ab");
    EXPECT_EQ(f.Value("Name"), "ab");

    // With no source there is nothing to ask, and the key is dropped: the text keeps its starting
    // value.
    FakeEdit unbound;
    unbound.Type('c');
    EXPECT_EQ(unbound.text, "stale");
}

TEST(DataControls, UnboundAndClosedControlsShowNothingButALabelKeepsItsCaptionWhileClosed) {
    BoundForm f;
    f.Load("Name", "R&D");
    FakeEdit edit;
    FakeLabel label;
    FakeCheck check;
    FakeImage image;
    FakeItems list(TItemsBinding::ListBox);
    // Filled before the bind, because the refresh looks the field's text up among the items; "R&D"
    // is found at index 0.
    list.items = {"R&D"};
    Bind(edit, f.source, "Name");
    Bind(label, f.source, "Name");
    Bind(check, f.source, "Name");
    Bind(list, f.source, "Name");
    EXPECT_EQ(label.caption, "R&D");
    EXPECT_EQ(list.index, 0);

    f.data->Close();
    EXPECT_EQ(edit.text, "");
    EXPECT_EQ(label.caption, "R&D");
    EXPECT_EQ(list.index, 0) << "a list keeps its display";
    // Taking the source away clears the stored field name as well as the caption, unlike closing
    // the dataset, which leaves the caption.
    label.SetDataSource(nullptr);
    EXPECT_EQ(label.caption, "");
    EXPECT_EQ(label.DataField(), "");

    // The image has no source yet, and naming a field is enough to refresh it to an empty bitmap.
    image.SetDataField("Picture");
    EXPECT_TRUE(image.bitmap.isEmpty());
}

TEST(DataControls, ACheckBoxMatchesItsItemsWithoutCaseAndWritesTheFirstOne) {
    BoundForm f;
    FakeCheck check;
    // Bindings start read-only, so this must precede the clicks below or they would be undone.
    check.SetReadOnly(false);
    check.SetValueChecked("Y;Yes");
    check.SetValueUnchecked("");
    EXPECT_EQ(check.ValueUnchecked(), TCheckBinding::kDefaultUnchecked) << "an empty text is ignored";
    // Stored means that the text differs from its default: the checked text was replaced, while
    // the ignored empty text left the unchecked one as it was.
    EXPECT_TRUE(check.IsValueCheckedStored());
    EXPECT_FALSE(check.IsValueUncheckedStored());
    Bind(check, f.source, "Flag");

    // Any item of "Y;Yes" matches, but as a whole: "Yess" fails. Text that matches nothing, even
    // "True" or an empty string, shows as unchecked.
    const std::pair<const char*, bool> rows[] = {{"y", true}, {"YES", true},   {"Yes", true},  {"N", false},
                                                 {"", false}, {"Yess", false}, {"True", false}};
    for (const auto& [value, checked] : rows) {
        f.Load("Flag", value);
        // Load sends no event to the links, so the box must be refreshed by hand.
        check.Refresh();
        EXPECT_EQ(check.checked, checked) << value;
    }
    // The last row left the box unchecked, so this click checks it and writes "Y", the first item
    // of "Y;Yes". The next click writes the default unchecked text.
    check.Click();
    EXPECT_EQ(f.Value("Flag"), "Y");
    check.Click();
    EXPECT_EQ(f.Value("Flag"), "False");

    FakeCheck spaced;
    // Blanks around the items do not count: " Ja " matches the field's "ja".
    spaced.SetValueChecked(" On ; Ja ");
    Bind(spaced, f.source, "Flag");
    f.Load("Flag", "ja");
    spaced.Refresh();
    EXPECT_TRUE(spaced.checked);
    spaced.Click(); // read-only by default: the click is undone
    EXPECT_TRUE(spaced.checked);
    EXPECT_EQ(f.Value("Flag"), "ja");
}

TEST(DataControls, AComboBoxWithAValueOutsideItsItemsEmptiesItsTextOnlyWhenEditable) {
    BoundForm f;
    f.Load("Name", "other");
    for (const bool editable : {true, false}) {
        FakeItems combo(TItemsBinding::ComboBox, editable);
        combo.items = {"one", "two"};
        // Starts on a real item, so the -1 expected below must come from the refresh.
        combo.index = 1;
        Bind(combo, f.source, "Name");
        EXPECT_EQ(combo.index, -1) << editable;
        EXPECT_EQ(combo.text, editable ? "" : "typed") << editable;
    }

    // Writes: the combo box tells the others even when nothing is chosen, the list box only
    // after writing.
    FakeItems combo(TItemsBinding::ComboBox), list(TItemsBinding::ListBox);
    for (FakeItems* c : {&combo, &list}) {
        c->items = {"one", "two"};
        c->SetReadOnly(false);
        Bind(*c, f.source, "Name");
    }
    f.Take();
    combo.Choose(-1);
    list.Choose(-1);
    // The trace holds no "edit": with nothing chosen neither control asks the dataset, and the
    // single entry names the combo box's link.
    EXPECT_EQ(f.Take(), "ev5/" + std::to_string(reinterpret_cast<std::intptr_t>(combo.DataLink())));
    list.Choose(1);
    EXPECT_EQ(f.Value("Name"), "two");
    EXPECT_EQ(combo.index, 1) << "the other control follows";
}

TEST(DataControls, AMemoWritesAnOrdinaryFieldAsTextAndABlobThroughItsStream) {
    BoundForm f;
    std::string saved;
    // The handler gets the field's own text as the value and the memo's new text in the stream,
    // hence "memo:7=new".
    f.data->OnSaveBlob = [&](TFDataSet*, const std::string& value, QIODevice& stream) {
        saved = value + "=" + stream.readAll().toStdString();
    };
    f.data->OnLoadBlob = [](TFDataSet*, const std::string&, QIODevice& stream) {
        stream.write("old\r\ntext");
    };
    // Set before the bind, whose refresh fetches the memo's text through OnLoadBlob. The field
    // itself holds just this reference and keeps it after a write.
    f.Load("Picture", "memo:7");
    // Both are memos; the type of the bound field decides whether a write goes to the field or to
    // the stream.
    FakeEdit text(true), blob(true);
    Bind(text, f.source, "Name");
    Bind(blob, f.source, "Picture");
    EXPECT_EQ(blob.text, "old\r\ntext");

    text.Change("line 1\r\nline 2");
    EXPECT_EQ(f.Value("Name"), "line 1\r\nline 2");
    blob.Change("new");
    EXPECT_EQ(saved, "memo:7=new");
    EXPECT_EQ(f.Value("Picture"), "memo:7");
}

TEST(DataControls, NumberAndDateEditsReadWhatTheyCanAndWriteServerForms) {
    BoundForm f;
    FakeNumber number;
    FakeDate date;
    Bind(number, f.source, "Count");
    Bind(date, f.source, "Day");

    // "12.5" is no whole number and shows 0, not 12; unreadable and empty texts also show 0.
    const std::pair<const char*, double> numbers[] = {
        {"12", 12}, {"12.5", 0}, {"", 0}, {"abc", 0}, {"-3", -3}};
    for (const auto& [value, shown] : numbers) {
        f.Load("Count", value);
        number.Refresh();
        EXPECT_EQ(number.value, shown) << value;
    }
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; other values go to the
    // nearest whole number, -1.6 to -2.
    const std::pair<double, const char*> rounded[] = {{2.5, "2"}, {3.5, "4"}, {-1.6, "-2"}};
    for (const auto& [entered, stored] : rounded) {
        number.Enter(entered);
        EXPECT_EQ(f.Value("Count"), stored) << entered;
    }

    // The server form is a day and the seconds within it. Day 21548 corresponds to date 0, so
    // 21550 reads as 2, and 43200 of 86400 seconds add 0.5.
    const std::pair<const char*, double> dates[] = {
        {"21550,0", 2}, {"21550,43200", 2.5}, {"", 0}, {"abc", 0}};
    for (const auto& [value, shown] : dates) {
        f.Load("Day", value);
        date.Refresh();
        EXPECT_EQ(date.date, shown) << value;
    }
    // Zero is written as day 21548 with no seconds, not as an empty text, although an empty field
    // also displays as 0.
    date.Enter(0); // cleared by the user
    EXPECT_EQ(f.Value("Day"), "21548,0");
    date.Enter(3.5);
    EXPECT_EQ(f.Value("Day"), "21551,43200");
}

TEST(DataControls, DestroyingTheSourceLeavesEveryControlUnboundWithoutAnError) {
    auto f = std::make_unique<BoundForm>();
    FakeEdit edit;
    FakeLabel label;
    FakeCheck check;
    FakeItems lookup(TItemsBinding::ComboBox);
    FakeImage image;
    FakeRadio radio;
    FakeNumber number;
    FakeDate date;
    std::vector<TDataControlBinding*> all = {&edit, &label, &check, &lookup, &image, &radio, &number, &date};
    Bind(edit, f->source, "Name");
    Bind(label, f->source, "Name");
    Bind(check, f->source, "Flag");
    Bind(lookup, f->source, "Name");
    // The lookup now hangs on the same source twice, once for its data and once for its list, and
    // both links have to go with the source.
    lookup.SetListSource(f->source);
    Bind(image, f->source, "Picture");
    Bind(radio, f->source, "Name");
    Bind(number, f->source, "Count");
    Bind(date, f->source, "Day");

    // The source is deleted ahead of the form that owns it while all the controls are still bound;
    // the form's own destruction below must then cope without it.
    EXPECT_NO_THROW(delete f->source);
    for (TDataControlBinding* c : all) {
        EXPECT_EQ(c->DataSource(), nullptr);
        EXPECT_EQ(c->DataLink(), nullptr);
        EXPECT_EQ(c->DataField(), "");
    }
    EXPECT_EQ(lookup.ListSource(), nullptr);
    EXPECT_EQ(edit.text, "");
    EXPECT_NO_THROW(f.reset());
    EXPECT_NO_THROW(edit.Refresh());
}

TEST(DataControls, AFieldNameThatNamesNoFieldRaisesAtEveryRefresh) {
    BoundForm f;
    FakeEdit edit;
    edit.SetDataSource(f.source);
    try {
        edit.SetDataField("Nope");
        FAIL() << "no error";
    } catch (const ETarvelUserError& e) {
        EXPECT_STREQ(e.what(), "Field \"Nope\" not found.");
    }
    // From inside the operation that sent the event, after it has moved.
    EXPECT_THROW(f.data->Next(), ETarvelUserError);
    // The bookmark has advanced although the call raised, so a caller that catches the error must
    // not repeat the move.
    EXPECT_EQ(f.data->GetBookmark(), "1");
    f.data->Close();
    EXPECT_NO_THROW(edit.Refresh()) << "a closed dataset is not asked";

    // A valid name goes in before Open, because the events of opening reach the edit as well.
    edit.SetDataField("Name");
    f.data->Open();
    FakeImage image;
    image.SetDataSource(f.source);
    EXPECT_THROW(image.SetDataField("Name"), ETarvelUserError) << "an image needs a blob field";
    // Unbound so that the events of the writes below do not reach an image still tied to a text
    // field.
    image.SetDataSource(nullptr);
    FakeRadio radio;
    radio.SetReadOnly(false);
    // One value makes 0 the sole valid index. Choosing 1 raises before anything is written, and
    // the field stays empty.
    radio.Values() = {"a"};
    Bind(radio, f.source, "Name");
    EXPECT_THROW(radio.Choose(1), ETarvelUserError);
    EXPECT_EQ(f.Value("Name"), "");
    radio.Choose(0);
    EXPECT_EQ(f.Value("Name"), "a");
}

TEST(DataControls, AChangeTheDataSetRefusesIsUndoneAndARaisingBindStillLinks) {
    BoundForm f;
    f.Load("Flag", "False");
    f.Load("Name", "ab");
    f.grantEdit = false;
    FakeCheck check;
    check.SetReadOnly(false);
    FakeEdit edit;
    Bind(check, f.source, "Flag");
    Bind(edit, f.source, "Name");
    f.Take();
    check.Click();
    edit.Change("pasted");
    EXPECT_FALSE(check.checked);
    EXPECT_EQ(edit.text, "ab");
    EXPECT_EQ(f.Take(), "edit edit") << "asked, refused, and no other control told";

    // A blob written through its stream needs no editing.
    FakeEdit memo(true);
    std::string saved;
    f.data->OnSaveBlob = [&](TFDataSet*, const std::string&, QIODevice& stream) {
        saved = stream.readAll().toStdString();
    };
    f.Load("Picture", "memo:1");
    Bind(memo, f.source, "Picture");
    // Editing is still refused at this point, yet the stream is saved and the memo keeps its new
    // text.
    memo.Change("kept");
    EXPECT_EQ(saved, "kept");
    EXPECT_EQ(memo.text, "kept");

    FakeEdit late;
    // Without a source the unknown name is accepted silently; it is looked up when the source
    // arrives.
    late.SetDataField("Nope");
    EXPECT_THROW(late.SetDataSource(f.source), ETarvelUserError);
    // The link exists despite the exception, so correcting the field name is enough for later
    // moves to reach the edit.
    ASSERT_NE(late.DataLink(), nullptr);
    late.SetDataField("Name");
    f.Load("Name", "moved");
    f.data->Next();
    EXPECT_EQ(late.text, "moved");
}

// The list dataset of a lookup: rows of a name and a key, kept in the fields as the server
// would write them on each move.
struct ListForm : TScriptedForm {
    std::vector<std::pair<std::string, std::string>> rowsData = {{"Red", "r"}, {"Green", "g"}, {"Blue", "b"}};
    ListForm() {
        Define({{"Caption", ftString}, {"Key", ftString}});
        // Must equal the size of rowsData, since Fill uses this count as the bound for its index.
        rows = 3;
        // These handlers replace the form's own, so they write the trace entries themselves; the
        // expected walk depends on them.
        data->OnFirst = [this](QObject*) {
            Write("first");
            row = 0;
            Fill();
        };
        data->OnNext = [this](QObject*) {
            Write("next");
            ++row;
            Fill();
        };
    }
    void Fill() {
        // Past the last row the fields keep the values of that row, so a reader has to ask the end
        // test before it takes them.
        if (row < rows) {
            data->FindField("Caption")->SetData(rowsData[static_cast<std::size_t>(row)].first);
            data->FindField("Key")->SetData(rowsData[static_cast<std::size_t>(row)].second);
        }
    }
    // A state change from the open dataset: the fields are made again and the lookups rebuild.
    void Restate() { data->Init(); }
};

TEST(DataControls, TheLookupRebuildWalksTheListFromFirstToItsEndAndKeysTheChoice) {
    BoundForm f;
    ListForm list;
    FakeItems box(TItemsBinding::ListBox), combo(TItemsBinding::ComboBox);
    for (FakeItems* c : {&box, &combo}) {
        c->SetReadOnly(false);
        Bind(*c, f.source, "Flag");
        c->SetListSource(list.source);
        c->SetListField("Caption");
        // The key field needs a data field in place, which is why Bind comes first in this loop;
        // the end of the test shows the error raised otherwise.
        c->SetKeyField("Key");
    }
    list.data->Open();
    EXPECT_TRUE(box.items.empty()) << "opening only empties the keys";
    list.Take();

    // Loaded before the rebuild, which then looks the key up: "g" is the second key, so both
    // controls land on index 1.
    f.Load("Flag", "g");
    list.Restate();
    // Each lookup walks the list once; the trace's own link sees the moves.
    const std::string walk = " first ev1/0 eof? next ev3/1 eof? next ev3/1 eof? next ev3/1 eof?";
    EXPECT_EQ(list.Take(), "ev6/0" + walk + walk);
    EXPECT_EQ(box.items, (std::vector<std::string>{"Red", "Green", "Blue"}));
    EXPECT_EQ(combo.Keys(), (std::vector<std::string>{"r", "g", "b"}));
    EXPECT_EQ(box.index, 1);
    EXPECT_EQ(combo.index, 1);

    // The write takes the key of the chosen row, "b", and not its caption "Blue".
    box.Choose(2);
    EXPECT_EQ(f.Value("Flag"), "b");
    EXPECT_EQ(combo.index, 2);
    f.Load("Flag", "none");
    combo.text = "typed";
    combo.Refresh();
    EXPECT_EQ(combo.index, -1);
    EXPECT_EQ(combo.text, "") << "a keyed combo box empties its text in any style";

    // Closing the list drops the keys but leaves the items on display.
    list.data->Close();
    EXPECT_TRUE(box.Keys().empty());
    EXPECT_EQ(box.items.size(), 3u);

    // The wrong name goes unnoticed while the list is closed and while it opens, which just
    // empties the keys; the rebuild is what looks the field up.
    combo.SetListField("Missing");
    list.data->Open();
    EXPECT_THROW(list.Restate(), ETarvelUserError);
    FakeItems keyed(TItemsBinding::ListBox);
    keyed.SetDataSource(f.source);
    keyed.SetListSource(list.source);
    EXPECT_THROW(keyed.SetKeyField("Key"), ETarvelUserError) << "a key field without a data field";
}

} // namespace fenrik::testing::datacontrols
