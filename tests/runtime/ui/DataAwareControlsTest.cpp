/*
 * Binds data-aware controls to the fields of one open scripted dataset and checks both directions:
 * a value loaded into a field must appear in the control, and a user's change must reach the field
 * in its stored form. Controls added to the same field share it, so a write through one shows up
 * in the others. The dataset keeps a log of what it was asked, which a test reads and empties to
 * prove when editing was requested. The calculator edit at the end needs no dataset and is driven
 * on its own.
 */
#include "../ScriptedForm.h"

#include "runtime/DataFields.h"
#include "runtime/ui/DataAwareControls.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QBuffer>
#include <QTest>

#include <memory>
#include <string>

using namespace fenrik;
using enum fenrik::TFieldType;
using fenrik::testing::TScriptedForm;

namespace fenrik::testing::dataawarecontrols {

// An open scripted form on a shown window that holds the controls.
struct ControlForm : TScriptedForm {
    // A member of the derived struct, so the window and the controls it parents are destroyed
    // before the TScriptedForm base.
    QWidget window;
    ControlForm() {
        Define({{"Name", ftString},
                {"Flag", ftString},
                {"Count", ftInteger},
                {"Day", ftDate},
                {"Picture", ftBlob}});
        data->Open();
        window.resize(400, 400);
        window.show();
        // Empties the log filled by opening, so that a test's next Take returns just what happened
        // since.
        Take();
    }
    std::string Value(const char* name) { return data->FindField(name)->ValueText(); }
    // Sets the field without going through a control. Where controls are already bound, the choice
    // test calls Refresh afterwards to make them show the value.
    void Load(const char* name, const std::string& value) { data->FindField(name)->SetData(value); }
    template <class C> C* Add(const char* field) {
        auto* control = new C(&window);
        control->SetDataSource(source);
        control->SetDataField(field);
        control->show();
        return control;
    }
};

TEST(DataAwareControls, TypingInOneEditShowsInTheOtherAtEachKeystroke) {
    ControlForm f;
    f.Load("Name", "ab");
    auto* typing = f.Add<TDBEdit>("Name");
    auto* other = f.Add<TDBEdit>("Name");
    typing->setFocus();
    // Puts the caret after "ab" with nothing selected, so the typed keys append instead of
    // replacing the text.
    typing->end(false);
    int otherChanges = 0;
    QObject::connect(other, &QLineEdit::textChanged, [&] { ++otherChanges; });

    QTest::keyClicks(typing, "cd");
    EXPECT_EQ(typing->text(), "abcd");
    EXPECT_EQ(other->text(), "abcd");
    EXPECT_EQ(otherChanges, 2);
    EXPECT_EQ(f.Value("Name"), "abcd");
    EXPECT_EQ(typing->cursorPosition(), 4) << "the typing edit was not refreshed";

    // A refusing dataset drops the keys; moving the caret is no change and passes.
    f.Take();
    // Posting ends the edit begun by typing, so the next change has to ask the dataset for
    // permission again, and grantEdit then refuses it.
    f.data->Post();
    f.grantEdit = false;
    QTest::keyClicks(typing, "x");
    QTest::keyClick(typing, Qt::Key_Backspace);
    QTest::keyClick(typing, Qt::Key_Home);
    EXPECT_EQ(typing->text(), "abcd");
    EXPECT_EQ(typing->cursorPosition(), 0);
    // One "edit" is for the x and one for Backspace; Home asked for none.
    EXPECT_EQ(f.Take(), "post edit edit");
}

TEST(DataAwareControls, ChoiceControlsShowAndWriteTheirItems) {
    ControlForm f;
    f.Load("Name", "other");
    auto* editable = f.Add<TDBComboBox>("Name");
    auto* list = new TDBComboBox(&f.window);
    list->setEditable(false);
    // "other" is in neither item list, so both boxes must end with nothing chosen even though
    // index 1 was set beforehand.
    for (TDBComboBox* c : {editable, list}) {
        c->SetItems({"one", "two"});
        c->setCurrentIndex(1);
    }
    list->SetReadOnly(false);
    list->SetDataSource(f.source);
    list->SetDataField("Name");
    EXPECT_EQ(editable->currentText(), "");
    EXPECT_EQ(list->currentIndex(), -1);

    list->setCurrentIndex(0); // the user's choice
    EXPECT_EQ(f.Value("Name"), "one");
    EXPECT_EQ(editable->currentText(), "one");

    auto* check = f.Add<TDBCheckBox>("Flag");
    // The semicolon separates the values that count as checked. They match regardless of case, so
    // "YES" checks the box, while checking it by hand writes the first one, "Y".
    check->SetValueChecked("Y;Yes");
    check->SetReadOnly(false);
    f.Load("Flag", "YES");
    check->Refresh();
    EXPECT_TRUE(check->isChecked());
    // Clicks about 8 pixels from the left edge, on the box itself, since the centre of a check box
    // without text may not react. Two clicks uncheck and check again, which replaces "YES" with
    // "Y".
    QTest::mouseClick(check, Qt::LeftButton, {}, check->rect().center() - QPoint(check->width() / 2 - 8, 0));
    QTest::mouseClick(check, Qt::LeftButton, {}, check->rect().center() - QPoint(check->width() / 2 - 8, 0));
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(f.Value("Flag"), "Y");

    auto* radio = f.Add<TDBRadioGroup>("Flag");
    radio->SetItems({"Yes", "No"});
    // Values pair with the items by index: "Y" in the field selects item 0, "Yes".
    radio->Values() = {"Y", "N"};
    radio->Refresh();
    EXPECT_EQ(radio->ItemIndex(), 0);
    radio->Buttons(1)->click(); // read-only by default: refused
    EXPECT_EQ(radio->ItemIndex(), 0);
    // Qt checks a clicked radio button by itself, so a refusal also has to put the old button
    // back.
    EXPECT_TRUE(radio->Buttons(0)->isChecked());
    radio->SetReadOnly(false);
    int changes = 0;
    radio->OnChange = [&](QObject*) { ++changes; };
    radio->Buttons(1)->click();
    EXPECT_EQ(f.Value("Flag"), "N");
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(changes, 1);

    auto* label = f.Add<TDBLabel>("Name");
    f.Load("Name", "R&D");
    label->Refresh();
    EXPECT_EQ(label->text(), "R&D");
    EXPECT_FALSE(label->ShowAccelChar());
}

TEST(DataAwareControls, TheLookupComboBoxFillsFromItsListAndWritesKeys) {
    ControlForm f;
    TScriptedForm list;
    list.Define({{"Caption", ftString}, {"Key", ftString}});
    const char* const captions[] = {"Red", "Green", "Blue"};
    list.data->OnFirst = [&](QObject*) { list.row = 0; };
    list.data->OnNext = [&](QObject*) { ++list.row; };
    // Testing for the end also loads the row. The fields are set just while row is below 3,
    // because captions has no entry past "Blue".
    list.data->OnCheckEOF = [&](QObject*, bool& eof) {
        eof = list.row >= 3;
        if (!eof) {
            list.data->FindField("Caption")->SetData(captions[list.row]);
            list.data->FindField("Key")->SetData(std::string(1, "rgb"[list.row]));
        }
    };
    auto* lookup = f.Add<TDBLookupComboBox>("Flag");
    lookup->SetReadOnly(false);
    lookup->SetListSource(list.source);
    lookup->SetListField("Caption");
    lookup->SetKeyField("Key");
    f.Load("Flag", "b");
    // The list opens after the lookup is bound, so the items have to arrive through the list
    // source. Key "b" belongs to the third row and shows as "Blue"; choosing index 1 writes "g",
    // the key of "Green".
    list.data->Open();
    list.data->Init();
    EXPECT_EQ(lookup->Items(), (std::vector<std::string>{"Red", "Green", "Blue"}));
    EXPECT_EQ(lookup->currentText(), "Blue");
    lookup->setCurrentIndex(1);
    EXPECT_EQ(f.Value("Flag"), "g");
}

TEST(DataAwareControls, MemoImageNumberAndDateEditsWriteTheirFieldsForms) {
    ControlForm f;
    QByteArray savedBlob;
    f.data->OnSaveBlob = [&](TFDataSet*, const std::string&, QIODevice& stream) {
        savedBlob = stream.readAll();
    };
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    // Every load yields the 4 by 3 red bitmap whatever the field holds, so the size alone shows
    // that the picture came through this handler.
    f.data->OnLoadBlob = [&](TFDataSet*, const std::string&, QIODevice& stream) { red.save(&stream, "BMP"); };
    f.Load("Picture", "pic:1");

    auto* image = f.Add<TDBImage>("Picture");
    EXPECT_EQ(image->Picture().size(), QSize(4, 3));
    image->SetReadOnly(false);
    QImage blue(2, 2, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    image->SetPicture(blue);
    EXPECT_TRUE(savedBlob.startsWith("BM"));
    EXPECT_EQ(QImage::fromData(savedBlob, "BMP").pixelColor(1, 1), QColor(Qt::blue));

    auto* memo = f.Add<TDBMemo>("Name");
    memo->setFocus();
    QTest::keyClicks(memo, "a");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "b");
    // Return is stored as carriage return plus line feed, not as the single line feed Qt uses in
    // its text.
    EXPECT_EQ(f.Value("Name"), "a\r\nb");

    // Not a whole number, so the integer field's edit reads it as 0, and zero shows as empty text.
    f.Load("Count", "12.5");
    auto* number = f.Add<TDBNumberEdit>("Count");
    EXPECT_EQ(number->Value(), 0);
    EXPECT_EQ(number->text(), "");
    number->setFocus();
    QTest::keyClicks(number, "7x");
    EXPECT_EQ(number->text(), "7") << "no letters in a number";
    EXPECT_EQ(f.Value("Count"), "7");

    // The stored number runs 21548 ahead of the control's: 21550 reads as 2, and a cleared date,
    // 0, is written back as "21548,0".
    f.Load("Day", "21550,0");
    auto* date = f.Add<TDBDateEdit>("Day");
    EXPECT_EQ(date->Date(), 2);
    date->setFocus();
    date->selectAll();
    QTest::keyClick(date, Qt::Key_Delete);
    EXPECT_EQ(f.Value("Day"), "21548,0");
}

TEST(DataAwareControls, DestroyingTheSourceUnbindsEveryControlQuietly) {
    auto f = std::make_unique<ControlForm>();
    std::vector<TDataControlBinding*> all = {
        f->Add<TDBEdit>("Name"),       f->Add<TDBLabel>("Name"),         f->Add<TDBMemo>("Name"),
        f->Add<TDBListBox>("Name"),    f->Add<TDBComboBox>("Name"),      f->Add<TDBCheckBox>("Flag"),
        f->Add<TDBImage>("Picture"),   f->Add<TDBLookupListBox>("Name"), f->Add<TDBLookupComboBox>("Name"),
        f->Add<TDBRadioGroup>("Flag"), f->Add<TDBNumberEdit>("Count"),   f->Add<TDBDateEdit>("Day"),
    };
    // f->source dangles from here on, so the loop questions the controls alone.
    EXPECT_NO_THROW(delete f->source);
    for (TDataControlBinding* c : all) {
        EXPECT_EQ(c->DataSource(), nullptr);
        EXPECT_EQ(c->DataField(), "");
    }
    // And controls that go before their source leave it.
    auto g = std::make_unique<ControlForm>();
    delete g->Add<TDBEdit>("Name");
    // The edit was the sole control added to g, so the link that remains is not a control's.
    EXPECT_EQ(g->source->LinkCount(), 1);
}

TEST(CalcEdit, TheCalculatorWorksOnTheValueAndEnterTakesTheResult) {
    QWidget window;
    auto* edit = new TRxCalcEdit(&window);
    window.show();
    EXPECT_EQ(edit->text(), "") << "zero shows empty";
    edit->SetValue(12.5);
    EXPECT_EQ(edit->text(), "12.50");
    edit->SetMinValue(0);
    // The new maximum applies at once to the value already held: 12.5 becomes 10.
    edit->SetMaxValue(10);
    EXPECT_EQ(edit->Value(), 10);
    // With both bounds at 0 the range is not enforced; otherwise the 25 computed below could not
    // stand.
    edit->SetMaxValue(0);

    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    ASSERT_NE(edit->Calculator(), nullptr);
    EXPECT_EQ(edit->Calculator()->Value(), 10);
    // The calculator starts from the edit's 10, so these keys make 10 * 2.5 = 25. Enter then
    // closes it and hands the result to the edit.
    for (char key : std::string("*2.5"))
        edit->CalculatorKey(key);
    edit->CalculatorKey('\r');
    EXPECT_EQ(edit->Calculator(), nullptr);
    EXPECT_EQ(edit->Value(), 25);
    EXPECT_EQ(edit->text(), "25.00");
}

} // namespace fenrik::testing::dataawarecontrols
