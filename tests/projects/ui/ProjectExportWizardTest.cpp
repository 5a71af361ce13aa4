// The export wizard on the offscreen platform: a walk from the welcome page to a written XML
// file, the jumps of "without data", the file page's refusals, and the select buttons of every
// item page.

#include "projects/ui/ProjectExportWizard.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "projects/ExportFixture.h"
#include "projects/Project.h"
#include "projects/ProjectFile.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Members are destroyed in reverse order, so form, declared last, goes first, while the host and
// the project it was given by reference still exist. Keep it last when adding members.
struct Wizard {
    ScriptedDialogs dialogs;
    ExportHost host;
    TTarvelProject project{"Demo", TProjectStorageMode::Global};
    std::unique_ptr<TProjectExportForm> form;

    // A project of one class and one picture; no routines, includes, globals or CSP files.
    Wizard() {
        // The class must be in the host's list before SetProject runs, which throws for a project
        // class it cannot find there. The items are likewise added first, so that the form meets a
        // filled project.
        host.classList.Add("User.A", true);
        project.FindOrAddClassItem("User.A");
        project.FindOrAddImageItem("a.bmp").Stream = "BM";
        form = std::make_unique<TProjectExportForm>(host);
        form->SetProject(project);
        form->show();
    }
    int Page() const { return form->nbPages->currentIndex(); }
    // Clicks the real button, and Qt ignores a click on a disabled one. A Next() that the wizard
    // does not allow therefore leaves the page as it was instead of failing, which is why the
    // tests check Page() afterwards.
    void Next() { form->btnNext->click(); }
    void Back() { form->btnBack->click(); }
    QString Memo() const { return form->moPrePostResults->toPlainText(); }
};

TEST(ProjectExportWizard, WalksToTheFileAndWritesTheProjectAsXml) {
    Wizard w;
    EXPECT_EQ(w.Page(), epWelcome);
    EXPECT_FALSE(w.form->btnBack->isEnabled());
    w.Next();
    ASSERT_EQ(w.Page(), epFile);
    // The proposed name is the project's name with the extension of the chosen format, in the
    // host's folder.
    const std::string file = w.host.Path("Demo.xml");
    EXPECT_EQ(w.form->edtFileName->text().toStdString(), file);
    EXPECT_TRUE(w.form->rbXML->isChecked());
    w.Next();
    EXPECT_EQ(w.Page(), epClasses);
    w.Next();
    EXPECT_EQ(w.Page(), epPictures) << "the empty item pages are passed over";
    w.Next();
    ASSERT_EQ(w.Page(), epSummary);
    // Only the kinds that have items get a heading; routines, includes, globals and CSP files do
    // not appear at all.
    EXPECT_EQ(w.form->memoSummary->toPlainText(),
              "Project name: Demo\n\nClasses for export:\n\tUser.A\n\nImages for export:\n\ta.bmp\n");
    w.Next();
    EXPECT_EQ(w.Page(), epProgress);
    // The result is checked straight after the click that opens the progress page, so the export
    // has to be finished by the time that click returns.
    EXPECT_EQ(w.form->Label10->text(), "Project was exported successfully!");
    EXPECT_EQ(w.form->btnCancel->text(), "Exit");
    EXPECT_TRUE(w.form->btnCancel->isEnabled());
    EXPECT_FALSE(w.form->btnNext->isEnabled());
    EXPECT_FALSE(w.form->btnBack->isEnabled());
    EXPECT_EQ(w.Memo(), "Pre-post routine is not specified.");
    QFile written(QString::fromStdString(file));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.contains("<Project") && text.contains("<Class name=\"User.A\">")) << text.toStdString();
    EXPECT_TRUE(w.dialogs.shown.empty());

    // Exit closes without a question.
    w.form->btnCancel->click();
    EXPECT_FALSE(w.form->isVisible());
    EXPECT_TRUE(w.dialogs.shown.empty());
}

TEST(ProjectExportWizard, TheBinaryFormatWritesTheProjectFile) {
    Wizard w;
    // The scripted answers must agree with each other: the 7 returned here is the key under which
    // the blob's content is stored and the first argument of the export call below. They have to
    // be in place before the walk reaches the export.
    w.host.fake.Answer("$$CreateBLOB(\"EXIMBLOB\")", "7");
    w.host.fake.blobs[7] = "global";
    w.host.fake.Answer("$$ExportToBLOB^%ZADOZAD(7,\"^TarvProject(\"\"Demo\"\")\")", "1");
    w.Next();
    w.form->rbSPF->click();
    // The step count bounds the loop, so a page that refuses to go on ends in a failed check
    // rather than an endless loop.
    for (int i = 0; i < kExportStepCount && w.Page() != epProgress; ++i)
        w.Next();
    EXPECT_EQ(w.form->Label10->text(), "Project was exported successfully!");
    QFile written(QString::fromStdString(w.host.Path("Demo.spf")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    std::vector<TFileItem> records;
    ReadSPFRecords(written, records);
    // One record for the project itself, holding the blob's content, then one for each of the two
    // items. The count is fatal because the records are indexed next.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], (TFileItem{0, "Demo", "", "global"}));
    EXPECT_EQ(records[1].Name, "User.A");
    EXPECT_EQ(records[2].Name, "a.bmp");
}

TEST(ProjectExportWizard, WithoutDataJumpsToTheSummaryAndBack) {
    Wizard w;
    w.Next();
    w.form->chWithoutData->setChecked(true);
    w.Next();
    EXPECT_EQ(w.Page(), epSummary);
    // Back has to undo the jump as a whole: it returns to the file page, not to the pictures page
    // that comes before the summary in a full walk.
    w.Back();
    EXPECT_EQ(w.Page(), epFile);
    // Back to the welcome page and forward again: XML is chosen anew.
    w.form->rbSPF->click();
    EXPECT_TRUE(w.form->edtFileName->text().endsWith(".spf"));
    // The option is open to XML only; choosing the binary format disables it, and the return to
    // XML below enables it again.
    EXPECT_FALSE(w.form->chWithoutData->isEnabled());
    w.Back();
    w.Next();
    EXPECT_TRUE(w.form->rbXML->isChecked());
    EXPECT_TRUE(w.form->edtFileName->text().endsWith(".xml"));
    EXPECT_TRUE(w.form->chWithoutData->isEnabled());
}

TEST(ProjectExportWizard, TheFilePageRefusesUnknownExtensionsAndStaysOnCancelOfTheSaveQuestion) {
    Wizard w;
    w.Next();
    w.form->edtFileName->setText(QString::fromStdString(w.host.Path("Demo.txt")));
    w.Next();
    EXPECT_EQ(w.Page(), epFile);
    // Exactly one message is expected, and the fatal check guards the access to shown[0].
    ASSERT_EQ(w.dialogs.shown.size(), 1u);
    EXPECT_NE(w.dialogs.shown[0].text.find(".spf"), std::string::npos);

    w.form->edtFileName->clear();
    EXPECT_FALSE(w.form->btnNext->isEnabled());

    // A modified project before a binary export: Cancel of the save question stays.
    w.form->rbSPF->click();
    w.project.Modified = true;
    w.host.saveAnswer = false;
    w.Next();
    EXPECT_EQ(w.Page(), epFile);
    EXPECT_EQ(w.host.saveQuestions, 1);
    // The project is still marked as modified, so the second attempt asks again and the count goes
    // from 1 to 2.
    w.host.saveAnswer = true;
    w.Next();
    EXPECT_EQ(w.Page(), epClasses);
    EXPECT_EQ(w.host.saveQuestions, 2);
}

TEST(ProjectExportWizard, TheFileChooserSetsTheFormatByItsFilterAndRemembersTheFolder) {
    Wizard w;
    w.Next();
    const std::string folder = w.host.Path("out");
    // The chooser opens on the filter of the format chosen.
    w.dialogs.files = {folder + "/a.xml", folder + "/b"};
    // Filter numbers start at 1, the binary format, with 2 for XML. The filter wins over the typed
    // extension: a.xml under filter 1 becomes a.spf, and b under filter 2 gains .xml.
    w.dialogs.filterChoices = {1, 2};
    w.form->sbSelectFile->click();
    EXPECT_EQ(w.form->edtFileName->text().toStdString(), folder + "/a.spf");
    EXPECT_TRUE(w.form->rbSPF->isChecked());
    // The folder is remembered with a closing slash, but the next chooser gets it without one, as
    // the last check of this test shows.
    EXPECT_EQ(w.host.eximPath, folder + "/");
    w.form->sbSelectFile->click();
    EXPECT_EQ(w.form->edtFileName->text().toStdString(), folder + "/b.xml");
    EXPECT_TRUE(w.form->rbXML->isChecked());
    ASSERT_EQ(w.dialogs.fileSpecs.size(), 2u);
    EXPECT_EQ(w.dialogs.fileSpecs[0].FilterIndex, 2) << "XML is the format chosen first";
    EXPECT_EQ(w.dialogs.fileSpecs[0].FileName, "Demo.xml");
    EXPECT_EQ(w.dialogs.fileSpecs[1].FilterIndex, 1) << "the binary format chosen with the file";
    EXPECT_EQ(w.dialogs.fileSpecs[1].FileName, "a.spf");
    EXPECT_EQ(w.dialogs.fileSpecs[1].InitialDir, folder);
}

TEST(ProjectExportWizard, SelectButtonsTickAndUntickTheirWholeList) {
    Wizard w;
    w.project.FindOrAddRoutineItem("R.MAC");
    w.project.FindOrAddIncludeItem("I.INC");
    w.project.FindOrAddGlobalItem("^G");
    w.project.FindOrAddCSPPageItem("/csp/a.csp");
    w.project.FindOrAddIconItem("i.ico");
    // The form was filled when the fixture was built, so the project is handed over again to bring
    // the new items into the lists.
    w.form->SetProject(w.project);
    for (QTreeWidget* list : {w.form->lstClasses, w.form->lstPictures, w.form->lvIncludes, w.form->lvRoutines,
                              w.form->lvGlobals, w.form->lvCSP}) {
        SCOPED_TRACE(list->objectName().toStdString());
        auto ticked = [&] {
            int n = 0;
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                n += list->topLevelItem(i)->checkState(0) == Qt::Checked;
            return n;
        };
        // An empty list would pass the checks below with 0 equal to 0, so each list must hold
        // something first.
        ASSERT_GT(list->topLevelItemCount(), 0);
        EXPECT_EQ(ticked(), list->topLevelItemCount());
        // The buttons are found by the list's object name plus a suffix. findChild returns null
        // when no such button exists, so renaming a list or its buttons breaks this line at run
        // time, not at compile time.
        w.form->findChild<QPushButton*>(list->objectName() + "DeselectAll")->click();
        EXPECT_EQ(ticked(), 0);
        w.form->findChild<QPushButton*>(list->objectName() + "SelectAll")->click();
        EXPECT_EQ(ticked(), list->topLevelItemCount());
    }
}

// Does without the Wizard fixture, whose constructor already calls SetProject. Here the class is
// added to the project but not to the host's class list.
TEST(ProjectExportWizard, AClassMissingFromTheClassListStopsTheWizardBeforeItShows) {
    ScriptedDialogs dialogs;
    ExportHost host;
    TTarvelProject project("Demo", TProjectStorageMode::Global);
    project.FindOrAddClassItem("User.Gone");
    TProjectExportForm form(host);
    // Caught by hand so that the message can be compared as well as the type. ADD_FAILURE covers
    // the case where nothing is thrown; an exception of another type leaves the test and is
    // reported by the framework.
    try {
        form.SetProject(project);
        ADD_FAILURE() << "no error";
    } catch (const ETarvelUserError& e) {
        EXPECT_STREQ(e.what(), "Class 'User.Gone' not found!");
    }
}

} // namespace
