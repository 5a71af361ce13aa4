/*
 * Drives the frame's input widgets with simulated keys, clicks and focus changes, then reads back
 * text, selection, callbacks and signals. The filter tests follow a mask from the edit line to
 * OnApplyFilter. The combo tests type into a shown, active window, because completion, Esc and the
 * choice made on leaving depend on real key and focus events. The tab tests call PlaceTab directly
 * and need no visible window.
 */
#include "frame/ui/FilterControl.h"
#include "frame/ui/LookUpComboBox.h"
#include "frame/ui/PageWidgets.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace fenrik;

namespace {

class FilterControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(200, 40);
        filter = new TFilterControl(&window, &window, QPixmap(16, 16));
        // Each callback is stored as mask plus state, so one vector comparison covers the number,
        // order and content of the calls.
        filter->OnApplyFilter = [this](TFilterState&, const std::string& mask, bool active) {
            fired.push_back(mask + (active ? "|on" : "|off"));
        };
        window.show();
    }
    QWidget window;
    TFilterControl* filter;
    std::vector<std::string> fired;
};

TEST_F(FilterControlTest, EnterSwitchesOnAndTheButtonSwitchesOff) {
    QTest::keyClicks(filter->ComboBox->lineEdit(), "*.MAC");
    // Typing alone applies nothing; the mask takes effect with Return, which also checks the
    // button.
    EXPECT_TRUE(fired.empty());
    QTest::keyClick(filter->ComboBox->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(fired, (std::vector<std::string>{"*.MAC|on"}));
    EXPECT_TRUE(filter->Button->isChecked());
    QTest::mouseClick(filter->Button, Qt::LeftButton);
    EXPECT_EQ(fired, (std::vector<std::string>{"*.MAC|on", "*.MAC|off"}));
    EXPECT_FALSE(filter->Active());
}

TEST_F(FilterControlTest, SettingTheFilterShowsItAndTheHistoryHasNoCaseDuplicates) {
    filter->SetFilter("User.*");
    EXPECT_EQ(filter->ComboBox->currentText(), "User.*");
    EXPECT_TRUE(fired.empty());
    filter->AddHistory("b.*");
    filter->AddHistory("A.*");
    filter->AddHistory("B.*");
    // "B.*" equals "b.*" without regard to case, so no third entry appears and the spelling added
    // first stays.
    EXPECT_EQ(filter->History(), (std::vector<std::string>{"A.*", "b.*"}));
    EXPECT_EQ(filter->ComboBox->currentText(), "User.*"); // the history does not change the text
    filter->ClearHistory();
    EXPECT_TRUE(filter->History().empty());
}

class LookUpComboTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        combo = new TLookUpComboBox(&window);
        other = new QLineEdit(&window);
        layout->addWidget(combo);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // Keyboard focus needs an active window. Focus then starts in the other field, so that a
        // later Focus(combo) really enters the box and lets it note its text on entry.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        Focus(other);
    }
    // Items as the window fills them: the box starts without text.
    void Fill(const QStringList& items) {
        combo->addItems(items);
        combo->SetText(QString());
    }
    void Focus(QWidget* w) {
        w->setFocus();
        // Lets pending events run, so the effects of entering or leaving a box are in place before
        // the next check.
        QApplication::processEvents();
    }
    QLineEdit* edit() { return combo->lineEdit(); }

    QWidget window;
    TLookUpComboBox* combo;
    QLineEdit* other;
};

TEST_F(LookUpComboTest, TypingCompletesAndSelectsTheRest) {
    Fill({"Alpha", "Beta", "Betamax"});
    Focus(combo);
    QSignalSpy changed(combo, &TLookUpComboBox::Changed);
    // The key yields a lower case "b", which is kept: item "Beta" completes it to "beta" with
    // "eta" selected. The next letters type over that selection, and at "betam" only "Betamax"
    // still fits.
    QTest::keyClick(edit(), Qt::Key_B);
    EXPECT_EQ(combo->Text(), "beta");
    EXPECT_EQ(edit()->selectedText(), "eta");
    QTest::keyClicks(edit(), "etam");
    EXPECT_EQ(combo->Text(), "betamax");
    EXPECT_EQ(edit()->selectedText(), "ax");
    // The count is taken just before Backspace, so the later comparison isolates that one key from
    // the changes made by typing.
    const int changes = changed.count();
    EXPECT_GT(changes, 0);
    // Backspace removes the completion without completing again and without a change event.
    QTest::keyClick(edit(), Qt::Key_Backspace);
    EXPECT_EQ(combo->Text(), "betam");
    EXPECT_EQ(changed.count(), changes);
}

TEST_F(LookUpComboTest, EscRestoresTheTextTheBoxHadOnEntry) {
    Fill({"Alpha", "Beta"});
    combo->SetText("Alpha");
    Focus(combo);
    // Selecting everything makes the key replace "Alpha"; otherwise the letter would be added to
    // it and no item would match.
    edit()->selectAll();
    QTest::keyClick(edit(), Qt::Key_B);
    EXPECT_EQ(combo->Text(), "beta");
    QTest::keyClick(edit(), Qt::Key_Escape);
    EXPECT_EQ(combo->Text(), "Alpha");
}

TEST_F(LookUpComboTest, OnlyItemsBelowTheDelimiterComplete) {
    Fill({"Local", "Lower", combo->Delimiter(), "Label", "Last"});
    Focus(combo);
    QTest::keyClick(edit(), Qt::Key_L);
    // "Label" is the first item below the delimiter that begins with "l"; "Local" and "Lower" come
    // earlier but are not searched.
    EXPECT_EQ(combo->Text(), "label");
    QTest::keyClicks(edit(), "o");
    EXPECT_EQ(combo->Text(), "lo"); // "Local" is above the delimiter
}

TEST_F(LookUpComboTest, ChoosingTheDelimiterRestoresTheTypedText) {
    Fill({"Alpha", combo->Delimiter(), "Beta"});
    Focus(combo);
    QTest::keyClicks(edit(), "zz");
    combo->showPopup();
    combo->hidePopup();
    // Row 1 is the delimiter. The signal is emitted by hand to stand for the user's choice, after
    // the popup has been opened and closed as it would be in real use.
    emit combo->activated(1);
    EXPECT_EQ(combo->Text(), "zz");
}

TEST_F(LookUpComboTest, AlwaysCompleteTakesAnItemWhenLeft) {
    Fill({"Alpha", "Beta"});
    combo->SetAlwaysComplete(true);
    Focus(combo);
    QTest::keyClicks(edit(), "zz");
    Focus(other);
    EXPECT_EQ(combo->Text(), "Alpha"); // nothing matched: the first item

    Focus(combo);
    edit()->selectAll();
    QTest::keyClick(edit(), Qt::Key_B); // matches Beta
    // Delete removes the selected "eta" and leaves "b"; the "x" then makes "bx", which no item
    // begins with. The box therefore falls back on the earlier match, Beta, and not on the first
    // item.
    QTest::keyClick(edit(), Qt::Key_Delete);
    QTest::keyClicks(edit(), "x");
    Focus(other);
    EXPECT_EQ(combo->Text(), "Beta"); // the last matched item
}

// A type box with no datatype loaded starts with the delimiter: neither leaving the box nor
// stepping through the list makes it the value.
TEST_F(LookUpComboTest, TheDelimiterNeverBecomesTheValue) {
    Fill({combo->Delimiter(), "User.A", "User.B"});
    combo->SetAlwaysComplete(true);
    Focus(combo);
    QTest::keyClicks(edit(), "User.Typed");
    Focus(other);
    // "User." still matches User.A on the way, but "User.T" matches nothing, so leaving takes
    // User.A, the first item below the delimiter.
    EXPECT_EQ(combo->Text(), "User.A");

    // With forced completion off, a typed text that is no item may stay, so the last check shows
    // that the delimiter step did not disturb it.
    combo->SetAlwaysComplete(false);
    Focus(combo);
    edit()->selectAll();
    QTest::keyClicks(edit(), "User.Own");
    combo->setCurrentIndex(0); // what an arrow key or the wheel does
    EXPECT_EQ(combo->Text(), "User.Own");
    Focus(other);
    EXPECT_EQ(combo->Text(), "User.Own");
}

TEST_F(LookUpComboTest, DelimiterRenameAndTheCompletionList) {
    Fill({"Alpha", combo->Delimiter(), "Beta", "Betamax", "Bravo"});
    combo->SetDelimiter("");
    EXPECT_EQ(combo->Delimiter(), "-------------------");
    combo->SetDelimiter("==");
    // Renaming also rewrites the delimiter row already in the list, so the row is still recognised
    // as the boundary.
    EXPECT_EQ(combo->itemText(1), "==");
    combo->SetAutoDropList(true);
    combo->OnGetLookUpItems = [](TLookUpComboBox&, QStringList& strings) { strings << "Extra"; };
    Focus(combo);
    QTest::keyClick(edit(), Qt::Key_B);
    QTest::keyClick(edit(), Qt::Key_E);
    // Stops the test here if there is no list, since the next line dereferences the pointer.
    ASSERT_NE(combo->CompletionList(), nullptr);
    EXPECT_EQ(combo->CompletionList()->count(), 3); // Beta, Betamax and the handler's item
}

} // namespace

// Pages placed in any order stand in theirs; pages of one order keep the order they came in.
TEST(PlaceTab, TabsStandInTheirOrderWhateverOrderTheyArePlacedIn) {
    QTabWidget control;
    // "d1" and "d2" share order 40 and must keep their arrival order, while "z" comes last with
    // the lowest order and must move to the front.
    const std::pair<const char*, int> placed[] = {{"c", 30},  {"a", 10},  {"e", 50}, {"b", 20},
                                                  {"d1", 40}, {"d2", 40}, {"z", 0}};
    for (const auto& [caption, order] : placed)
        PlaceTab(&control, new QWidget, QString::fromLatin1(caption), order);
    std::vector<std::string> captions;
    for (int i = 0; i < control.count(); ++i)
        captions.push_back(control.tabText(i).toStdString());
    EXPECT_EQ(captions, (std::vector<std::string>{"z", "a", "b", "c", "d1", "d2", "e"}));
}

// A page placed before the current one leaves the current page current and says nothing.
TEST(PlaceTab, APagePlacedBeforeTheCurrentLeavesItCurrent) {
    QTabWidget control;
    auto* later = new QWidget;
    PlaceTab(&control, later, QStringLiteral("later"), 5);
    // The spy starts after the first page is in, because a tab widget reports a change when its
    // first page becomes current.
    QSignalSpy changed(&control, &QTabWidget::currentChanged);
    const int index = PlaceTab(&control, new QWidget, QStringLiteral("first"), 1);
    EXPECT_EQ(index, 0);
    // The current index goes from 0 to 1 while the page stays the same, so the check compares
    // widgets and not indexes.
    EXPECT_EQ(control.currentWidget(), later);
    EXPECT_EQ(changed.count(), 0);
}
