// Refresh All and Save As through the program's window against the emulator's demo namespace,
// offscreen: the question about a changed class and what each answer leaves, and a class saved
// under another name that the tree then shows and selects.

#include "classmodel/CacheClass.h"
#include "integration/DemoWindow.h"
#include "mainwindow/ui/Commands.h"
#include "serverlink/CacheDialog.h"
#include "serverlink/CacheDialogModel.h"

#include <QAction>

using namespace fenrik;
using namespace fenrik::test;

namespace {

class ScriptedWindow : public TCacheDialogWindow {
public:
    bool ShowModal(TCacheDialogModel& model) override { return script ? script(model) : false; }
    std::function<bool(TCacheDialogModel&)> script;
};

class DemoDocumentCommands : public DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        SetCacheDialogWindow(&window);
    }
    void TearDown() override {
        SetCacheDialogWindow(nullptr);
        DemoWindowTest::TearDown();
    }
    void Run(TCommandId id) {
        QAction* action = form->Commands()->Action(id);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        QApplication::processEvents();
    }
    ScriptedWindow window;
};

TEST_F(DemoDocumentCommands, CtrlF5AsksAboutTheChangedClassAndRebuildsOnlyWhenNotCancelled) {
    TCacheClass* demo = form->FindClass("User.DemoForm");
    ASSERT_NE(demo, nullptr);
    ASSERT_TRUE(Explorer().SetClassModified(*demo, true));
    const int loads = Loads("User.DemoForm");

    dialogs.answers = {TModalResult::mrCancel};
    Run(TCommandId::RefreshAll);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find("User.DemoForm"), std::string::npos);
    EXPECT_EQ(form->FindClass("User.DemoForm"), demo);
    EXPECT_TRUE(demo->Modified);
    EXPECT_EQ(Loads("User.DemoForm"), loads);

    // No: the changes are dropped, the model and tree are built again and the first node loaded.
    dialogs.answers = {TModalResult::mrNo};
    Run(TCommandId::RefreshAll);
    TCacheClass* again = form->FindClass("User.DemoForm");
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->Modified);
    EXPECT_EQ(form->CurrentClassName(), "User.DemoForm");
    EXPECT_EQ(Loads("User.DemoForm"), loads + 1);
}

TEST_F(DemoDocumentCommands, SaveAsOfTheClassCopiesItAndSelectsTheCopy) {
    std::string offered;
    window.script = [&](TCacheDialogModel& m) {
        offered = m.FileNameText;
        m.FileNameText = "User.DemoCopy.cls";
        return m.OK();
    };
    form->DocumentCommands().miSaveAsClick();
    EXPECT_EQ(offered, "User.DemoForm.cls");
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
    EXPECT_NE(form->FindClass("User.DemoCopy"), nullptr);
    EXPECT_EQ(form->CurrentClassName(), "User.DemoCopy");
    EXPECT_EQ(dm->CC.GetValue("##class(%Dictionary.ClassDefinition).%ExistsId(\"User.DemoCopy\")"), "1");
}

} // namespace
