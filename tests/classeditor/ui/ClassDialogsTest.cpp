// The compile options dialog over the setting it edits, and the overwrite prompt's answers.

#include "classeditor/ui/ClassDialogs.h"
#include "platform/UserDialogs.h"
#include "serverlink/Settings.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace fenrik;
using namespace fenrik::test;

namespace {

class CompileOptionsFormTest : public ::testing::Test {
protected:
    // The settings must be declared and loaded before a form is built, since the form reads
    // CompileOptions from them.
    CompileOptionsFormTest() {
        DeclareProgramSettings(settings);
        settings.Loaded();
    }
    std::string Setting() { return settings.GetValue("CompileOptions").AsString(); }
    // The names of the ticked boxes, in order.
    static std::string Ticked(const TCompileOptionsForm& form) {
        std::string names;
        for (const QCheckBox* box : form.Boxes)
            if (box->isChecked())
                names += (names.empty() ? "" : ",") + box->objectName().toStdString();
        return names;
    }
    // A name that matches no box ticks nothing and raises no error, so the names used must be
    // spelled as the object names are.
    static void Tick(TCompileOptionsForm& form, const char* name) {
        for (QCheckBox* box : form.Boxes)
            if (box->objectName() == QLatin1String(name))
                box->setChecked(true);
    }

    // Declared before the settings, so it is built first and destroyed last.
    TempHive hive;
    TVRegistry settings;
};

TEST_F(CompileOptionsFormTest, ShowsExactlyTheSettingAndStoresOnlyOnOK) {
    {
        TCompileOptionsForm form(settings);
        EXPECT_EQ(form.windowTitle().toStdString(), "Compile options");
        // A box is named cb plus its flag, so the setting u ticks cbu.
        EXPECT_EQ(Ticked(form), "cbu") << "the default";
        Tick(form, "cbk");
        form.Button2->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    EXPECT_EQ(Setting(), "u") << "Cancel keeps the setting";
    {
        TCompileOptionsForm form(settings);
        EXPECT_EQ(Ticked(form), "cbu") << "a box ticked before Cancel is not ticked again";
        form.Boxes[12]->setChecked(false); // u
        Tick(form, "cbk");
        Tick(form, "cbr");
        Tick(form, "cbo2");
        form.Button1->click();
    }
    // The flags are joined without a separator, so o2 stands as one flag of two characters after k
    // and r, and the cleared u is gone.
    EXPECT_EQ(Setting(), "kro2");
    settings.SetValue("CompileOptions", std::string("o2"));
    TCompileOptionsForm form(settings);
    // Reading takes o2 back as one flag and ticks no other box.
    EXPECT_EQ(Ticked(form), "cbo2");
}

TEST(OverwriteFormTest, EachButtonAnswersItsResultAndEscCancels) {
    struct Case {
        int button; // -1: Esc
        TModalResult result;
    };
    // The numbers are positions among the form's push buttons as findChildren returns them, so
    // adding or reordering buttons in the form changes what these rows click.
    const Case cases[] = {{0, TModalResult::mrYes},
                          {1, TModalResult::mrOk},
                          {2, TModalResult::mrNo},
                          {3, TModalResult::mrCancel},
                          {-1, TModalResult::mrCancel}};
    for (const Case& c : cases) {
        TOverwriteForm form;
        // Execute blocks in its own event loop, so the click is queued beforehand and runs once
        // that loop starts. The form is the timer's context object, which drops the call if the
        // form is gone.
        QTimer::singleShot(0, &form, [&] {
            if (c.button < 0)
                form.reject();
            else
                form.findChildren<QPushButton*>().at(c.button)->click();
        });
        EXPECT_EQ(form.Execute(QStringLiteral("Ostravine"), QStringLiteral("Are you sure?")), c.result)
            << c.button;
        // The form object outlives the dialog run, so the label can still be read after the answer
        // is in.
        EXPECT_EQ(form.lblMessage->text(), QStringLiteral("Are you sure?"));
    }
}

} // namespace
