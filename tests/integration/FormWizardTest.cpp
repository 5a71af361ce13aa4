// New form classes in the main window against the emulator's demo namespace: New ClassForm takes
// the class's edit lock and shows an empty surface; the form wizard makes a form of User.Person
// with its name and date of birth into a new form class, saved and read back.

#include "designer/FormWizard.h"
#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "designer/DesignModel.h"
#include "designer/DesignText.h"
#include "designer/FormClassCommands.h"
#include "designer/FormDesigner.h"
#include "designer/ui/DesignerFeature.h"
#include "frame/CommandRegistry.h"
#include "frame/ui/ErrorGuard.h"
#include "integration/DemoWindow.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

using Lines = std::vector<std::string>;

// Adds a lookup in the wizard's property tree to the demo window fixture.
class WizardOnTheEmulator : public DemoWindowTest {
protected:
    // Searches direct children only. When the name is missing the test is marked as failed and the
    // node itself is returned, so callers can dereference the result.
    TWizardNode* Child(TWizardNode& node, const std::string& name) {
        for (auto& c : node.Children)
            if (c->Name == name)
                return c.get();
        ADD_FAILURE() << name;
        return &node;
    }
};

TEST_F(WizardOnTheEmulator, AFormOfPersonBecomesANewFormClassOnTheServer) {
    TServerWizardSource source(dm->CC, form->ServerMajorVersion());
    // The test takes the user's place and calls the page methods in order. The callback applies
    // the window's own rule for new class names.
    TWizardForm wizard(source, form->ServerMajorVersion(), [this](const std::string& typed) {
        return CheckNewFormClassName(*form, Explorer(), typed);
    });
    wizard.Page1Show();
    EXPECT_NE(std::find(wizard.ClassNames.begin(), wizard.ClassNames.end(), "User.Person"),
              wizard.ClassNames.end());

    // A class that exists only on the server is no new name.
    wizard.ChosenClass = "User.Person";
    // The name is taken on the server though the window has not registered the class, so the check
    // has to ask the server.
    wizard.NewClassName = "User.Person";
    EXPECT_THROW(wizard.Page1Next(), ETarvelUserError);
    // Given without a package; a successful Page1Next writes the completed name back into the
    // field.
    wizard.NewClassName = "PersonForm";
    ASSERT_TRUE(wizard.Page1Next());
    EXPECT_EQ(wizard.NewClassName, "User.PersonForm");

    wizard.ToggleCheck(*Child(wizard.Root, "Name"));
    wizard.ToggleCheck(*Child(wizard.Root, "DOB"));
    wizard.Page3Next();
    // Two ticked properties give two fields, and their order here decides the order of the
    // controls in the design.
    ASSERT_EQ(wizard.Fields.size(), 2U);
    if (wizard.Fields[0].Path != "Name") // the user puts the name first
        std::swap(wizard.Fields[0], wizard.Fields[1]);
    wizard.Finish();
    const auto design = ReadDesignText(wizard.FormText);
    std::string names;
    for (const TDesignObject* o : design->Objects())
        names += o->Name() + " ";
    // Each field yields a label and an edit control, followed by the two buttons. The loop puts a
    // space after every name, hence the one at the end.
    EXPECT_EQ(names, "DesignForm lblName edtName lblDOB edtDOB btnOK btnCancel ");
    EXPECT_EQ(wizard.LoadObjectData,
              (Lines{" s ..edtName.Text=ObjectRef.Name", " s ..edtDOB.Text=ObjectRef.DOB", " q"}));

    // The placeholder would survive if the callback were never called, and the check of the first
    // line would then fail.
    Lines imported{"stale"};
    CreateWizardFormClass(*form, Explorer(), wizard, [&](const Lines& lines) { imported = lines; });
    TCacheClass* cls = Explorer().FindRegisteredClass("User.PersonForm");
    ASSERT_NE(cls, nullptr);
    // The generator's warnings replace the "Import" list.
    ASSERT_FALSE(imported.empty());
    EXPECT_EQ(imported.front(),
              "[Warning]Initialization(4) Value of property TForm.Color converted to define value");
    // rfind with position 0 can match only at the start, so this tests for the prefix.
    for (const std::string& line : imported)
        EXPECT_EQ(line.rfind("[Warning]", 0), 0U) << line;
    EXPECT_TRUE(cls->HasDesign);
    // So far the class exists only in the window; it is the Save command below that writes it.
    EXPECT_TRUE(cls->Modified);
    EXPECT_EQ(cls->Design, wizard.FormText);
    EXPECT_EQ(form->CurrentClassName(), "User.PersonForm");
    ASSERT_NE(cls->FindProperty("edtName"), nullptr);
    EXPECT_EQ(cls->FindProperty("edtName")->Type, "%TMEdit");

    ASSERT_TRUE(form->CommandRegistry().RunHandler(TCommandId::Save));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    // Loaded into a fresh object, so the checks see what the server stored and not the window's
    // copy.
    TCacheClass back;
    back.SetClassName("User.PersonForm");
    classmodel::TClassServer(dm->CC, back).Load(false);
    EXPECT_EQ(back.Super, "%Library.TMFormClass");
    for (const char* method : {"LoadObjectData", "SaveObjectData"}) {
        const TCacheMethod* m = back.FindMethod(method);
        ASSERT_NE(m, nullptr) << method;
        EXPECT_EQ(m->FormalSpec, "ObjectRef:User.Person");
    }
    EXPECT_EQ(back.FindMethod("SaveObjectData")->Code,
              (Lines{" s ObjectRef.Name=..edtName.Text", " s ObjectRef.DOB=..edtDOB.Text", " q"}));
    // Initialization is generated code, so its lines are searched for the creation of the edit
    // control instead of being compared as a whole.
    const TCacheMethod* init = back.FindMethod("Initialization");
    ASSERT_NE(init, nullptr);
    bool createsEdit = false;
    for (std::string_view line : init->Code)
        createsEdit |= line.find("..edtName=##class(%TMEdit)") != std::string::npos;
    EXPECT_TRUE(createsEdit);
}

TEST_F(WizardOnTheEmulator, NewClassFormTakesTheEditLockAndShowsAnEmptySurface) {
    // The answer is queued beforehand, because the command asks for the class name while it runs.
    dialogs.inputAnswers = {"RoadForm"};
    ASSERT_TRUE(form->CommandRegistry().RunHandler(TCommandId::NewClassForm));
    TCacheClass* cls = Explorer().FindRegisteredClass("User.RoadForm");
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->Modified);
    EXPECT_NE(cls->FindMethod("OnCreate"), nullptr);
    EXPECT_EQ(form->CurrentClassName(), "User.RoadForm");
    TFormDesigner& design = form->Designer().Hosting().Designer();
    // The designer has a root for the form itself, but no controls on it yet.
    EXPECT_EQ(design.Root()->ChildCount(), 0U);
    EXPECT_EQ(design.Bounds(design.Root()).Width, 327);
    EXPECT_EQ(design.Bounds(design.Root()).Height, 302);

    // A session can lock again what it already holds, so only a second session can show that the
    // lock is taken. With a timeout of 0 the attempt returns at once, and $T is 0 when it was
    // refused.
    TMConnect other;
    OpenOtherSession(other, *emulator);
    other.Execute("Lock +^oddDEF(\"User.RoadForm\"):0 s r=$T");
    EXPECT_EQ(other.GetValue("r"), "0");

    // A class only the server has is refused, and nothing is made.
    dialogs.inputAnswers = {"User.Person"};
    // Run under the guard because the refusal is expected as a message on screen, not as an
    // exception leaving the test.
    RunGuarded([&] { form->CommandRegistry().RunHandler(TCommandId::NewClassForm); });
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text, "Class with the same name is already exist!");
    EXPECT_EQ(Explorer().FindRegisteredClass("User.Person"), nullptr);
}

} // namespace
