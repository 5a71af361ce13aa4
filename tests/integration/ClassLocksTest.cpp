// The class commands' edit locks against the emulator, with a second session standing for another
// user: a save, a No to the close question and a No to Refresh each release the class's lock; a
// cancelled close keeps every change and lock; a class another session holds is not deleted.

#include "classeditor/ClassCommands.h"
#include "classmodel/ClassServer.h"
#include "frame/CommandRegistry.h"
#include "integration/DemoWindow.h"
#include "serverlink/Connection.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

class DemoClassLocks : public DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        OpenOtherSession(other, *emulator);
    }
    void TearDown() override {
        other.SetActive(false);
        DemoWindowTest::TearDown();
    }
    TClassCommands& Commands() { return form->ClassEditor().Commands(); }
    // The other user tries the class's edit lock and lets it go again at once.
    bool OtherCanLock(const std::string& name) {
        other.Execute("Lock +^oddDEF(\"" + name + "\"):0 s r=$T");
        const bool got = other.GetValue("r") == "1";
        if (got)
            other.Execute("Lock -^oddDEF(\"" + name + "\")");
        return got;
    }
    // User.Person selected, loaded and changed by this session, which holds its lock.
    TCacheClass& ChangedPerson() {
        Explorer().LoadClass("User.Person", false);
        TClassTreeNode* node = Explorer().ClassNode("User.Person");
        EXPECT_NE(node, nullptr);
        Explorer().SelectNode(node);
        TCacheClass& person = *Explorer().FindRegisteredClass("User.Person");
        original = person.Description;
        EXPECT_TRUE(Explorer().SetClassModified(person, true));
        person.Description = "Changed here";
        EXPECT_FALSE(OtherCanLock("User.Person"));
        return person;
    }

    TMConnect other;
    std::string original;
};

TEST_F(DemoClassLocks, SaveCloseQuestionAndRefreshReleaseTheLock) {
    struct Case {
        const char* what;
        TModalResult answer;
        bool refresh; // else the close questions
        bool saved;
    } cases[] = {
        {"a save", TModalResult::mrYes, false, true},
        {"No to the close question", TModalResult::mrNo, false, false},
        {"No to Refresh", TModalResult::mrNo, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCacheClass& person = ChangedPerson();
        dialogs.answers = {c.answer};
        if (c.refresh) {
            ASSERT_TRUE(form->CommandRegistry().RunHandler(TCommandId::Refresh));
        } else {
            ASSERT_TRUE(Commands().AskToClose());
            Commands().CarryOutClose();
        }
        EXPECT_TRUE(OtherCanLock("User.Person"));
        TCacheClass* now = Explorer().FindRegisteredClass("User.Person");
        ASSERT_NE(now, nullptr);
        EXPECT_FALSE(now->Modified);
        if (c.refresh) {
            EXPECT_EQ(now->Description, original) << "read again from the server";
        }
        TCacheClass stored;
        stored.SetClassName("User.Person");
        classmodel::TClassServer(other, stored).Load(false);
        EXPECT_EQ(stored.Description, c.saved ? "Changed here" : original);
        (void)person;
    }
}

TEST_F(DemoClassLocks, ACancelledCloseKeepsEveryChangeAndLock) {
    TCacheClass& person = ChangedPerson();
    dialogs.answers = {TModalResult::mrCancel};
    EXPECT_FALSE(Commands().AskToClose());
    EXPECT_TRUE(person.Modified);
    EXPECT_EQ(person.Description, "Changed here");
    EXPECT_FALSE(OtherCanLock("User.Person"));
}

TEST_F(DemoClassLocks, AClassAnotherSessionHoldsIsNotDeleted) {
    Explorer().LoadClass("User.Person", false);
    Explorer().SelectNode(Explorer().ClassNode("User.Person"));
    other.Execute("Lock +^oddDEF(\"User.Person\"):0");
    dialogs.answers = {TModalResult::mrYes};
    ASSERT_TRUE(form->CommandRegistry().RunHandler(TCommandId::Delete));
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text,
              "Can not edit class \"User.Person\" - it is being edited by another user.");
    EXPECT_TRUE(Commands().ServerClassDefinitionExists("User.Person"));
    EXPECT_NE(Explorer().FindRegisteredClass("User.Person"), nullptr);
    other.Execute("Lock -^oddDEF(\"User.Person\")");
}

} // namespace
