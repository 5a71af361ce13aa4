#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace fenrik;

TEST(UserDialogs, QuestionsGoThroughTheInstalledServiceWithTheApplicationTitle) {
    test::ScriptedDialogs dialogs;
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
    std::string v = "kept";
    EXPECT_FALSE(UserDialogs().InputQuery("c", "p", v));
    EXPECT_EQ(v, "kept");
}
