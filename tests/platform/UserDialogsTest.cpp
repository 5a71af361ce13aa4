/*
 * Exercises the free dialog functions, which hand their boxes to whichever dialog service is
 * installed. A ScriptedDialogs object serves for the scope of a test: it gives out the queued
 * answers, records the boxes in shown and can run a callback while one is up. The second test
 * creates none, so it sees the answers given without a service.
 */
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace fenrik;

TEST(UserDialogs, QuestionsGoThroughTheInstalledServiceWithTheApplicationTitle) {
    test::ScriptedDialogs dialogs;
    // Answers are used in call order: mrYes goes to AskYesNo, mrCancel to AskYesNoCancel.
    // ShowInfoMsg needs none.
    dialogs.answers = {TModalResult::mrYes, TModalResult::mrCancel};
    EXPECT_TRUE(AskYesNo("Delete it?"));
    EXPECT_EQ(AskYesNoCancel("Save changes?", "Class"), TModalResult::mrCancel);
    ShowInfoMsg("Done");
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[0].caption, ApplicationTitle());
    EXPECT_EQ(dialogs.shown[0].buttons, unsigned(mbYes | mbNo));
    EXPECT_EQ(dialogs.shown[1].caption, "Class");
    EXPECT_EQ(dialogs.shown[2].type, TMsgDlgType::mtInformation);
}

TEST(UserDialogs, WithoutAServiceQuestionsAnswerNoAndNeverBlock) {
    EXPECT_FALSE(AskYesNo("Proceed?"));
    EXPECT_EQ(AskYesNoCancel("Save?"), TModalResult::mrCancel);
    // The text set beforehand shows that a refused query leaves the caller's string alone.
    std::string v = "kept";
    EXPECT_FALSE(UserDialogs().InputQuery("c", "p", v));
    EXPECT_EQ(v, "kept");
}

TEST(UserDialogs, ADialogIsKnownToBeUpWhileItsServiceRunsIt) {
    test::ScriptedDialogs dialogs;
    std::vector<bool> upInside;
    dialogs.whileShown = [&](const test::ScriptedDialogs::Shown&) { upInside.push_back(UserDialogShown()); };
    EXPECT_FALSE(UserDialogShown());
    ShowErrorMsg("Broken");
    EXPECT_FALSE(UserDialogShown());
    // A box that raises (a handler failing inside its loop) is gone all the same.
    dialogs.whileShown = [&](const test::ScriptedDialogs::Shown&) { throw std::runtime_error("inside"); };
    EXPECT_THROW(AskYesNo("Again?"), std::runtime_error);
    EXPECT_FALSE(UserDialogShown());
    // One entry, from the error box: the second callback throws without adding to the list.
    EXPECT_EQ(upInside, std::vector<bool>{true});
}

TEST(UserDialogs, ShowMessageDlgUsesTheDialogServiceAndTheApplicationTitle) {
    test::ScriptedDialogs dialogs;
    SetApplicationTitle("Fenrik");
    dialogs.answers.push_back(TModalResult::mrYes);
    EXPECT_EQ(ShowMessageDlg("Delete?", mbYes | mbNo, TMsgDlgType::mtConfirmation), TModalResult::mrYes);
    // The single queued answer is used up by now, and a box with only mbOK gives mrOk.
    EXPECT_EQ(ShowMessageDlg("Note", mbOK, TMsgDlgType::mtWarning, "Own caption"), TModalResult::mrOk);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].caption, "Fenrik");
    EXPECT_EQ(dialogs.shown[0].buttons, unsigned(mbYes | mbNo));
    EXPECT_EQ(dialogs.shown[1].caption, "Own caption");
    EXPECT_EQ(dialogs.shown[1].type, TMsgDlgType::mtWarning);
}
