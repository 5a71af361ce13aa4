// The "Project Options" sheet offscreen, over a scripted window and scripted dialogs: the settings
// and forms it shows and writes back, the routine boxes, the read-only state, pictures and string
// tables.

// Before any Qt header, which makes a macro of a word the fixtures use.
#include "designer/PictureFixtures.h"

#include "documents/DocumentLifeCycle.h"
#include "projects/ui/NewLocaleForm.h"
#include "projects/ui/ProjectOptionsPage.h"
#include "projects/ui/StringResourceForm.h"
#include "serverlink/Connection.h"
#include "support/FeatureHostStub.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

using namespace fenrik;

namespace fenrik::test::options {

// Plays both host interfaces for the manager and the page: what they ask for is logged in "calls"
// and "events", and answers come from queues the test fills beforehand. The manager gets a
// reference to this object while the members declared after it do not exist yet, so its
// constructor must not call back into them.
class Window : public TProjectHost, public TProjectOptionsHost, public FeatureHostStub {
public:
    TMConnect cc;
    TProjectManager projects{*this};
    std::vector<std::string> events, calls;
    // One answer is taken per dialog, and nullopt stands for a cancelled one. The queues are read
    // without a check for empty, so a test must supply as many answers as the dialogs it opens.
    std::deque<std::optional<std::string>> routineChoices, locales;
    // Unlike the two queues above, this one may run dry: an empty queue means the user cancelled.
    std::deque<std::pair<std::string, std::string>> strings;
    std::set<std::string> serverRoutines;
    // Routine name to its lines, as LoadRoutineText hands them out.
    std::map<std::string, std::vector<std::string>> routineTexts;
    std::string savedText;
    // Stays -1 until the page reports a state, then holds 0 or 1, so a missing call differs from
    // both answers.
    int itemsReadOnly = -1;
    // The sheet shows its own locale and string dialogs instead of the scripted answers.
    bool ownDialogs = false;

    // TProjectHost.
    TMConnect& ProjectConnection() override { return cc; }
    // Decides by the name alone: "User.OrderForm" counts as a form, "User.Calc" does not.
    bool IsFormClass(const std::string& c) const override { return c.find("Form") != std::string::npos; }
    // Logged as event name, space, document name, for example "PostModify Sales".
    bool ProjectDocumentEvent(TDocumentEvent e, const std::string& name) override {
        events.push_back(DocumentEventName(e) + " " + name);
        return true;
    }
    std::optional<std::vector<std::string>> ChooseServerFiles(const TServerDialogSpec&) override {
        return {};
    }
    void SaveProjectClass(const std::string&) override {}
    void ShowProjectTab(bool) override {}
    TDocuments& Documents() override { return documents; }
    TDocuments documents;
    void ActivateLeftPage(TLeftPage) override {}

    // TProjectOptionsHost.
    TProjectManager& OptionsProjects() override { return projects; }
    int OptionsServerVersion() override { return 5; }
    std::optional<std::string> ChooseServerRoutine(const TServerDialogSpec& spec, bool create) override {
        // The log keeps the dialog's captions and filter, so a test can compare the whole request
        // as one string. It is written before the answer is taken, and so a cancelled dialog is
        // logged too.
        calls.push_back((create ? "save dialog " : "open dialog ") + spec.Caption + " / " + spec.OKCaption +
                        " / " + spec.Filter);
        auto answer = routineChoices.front();
        routineChoices.pop_front();
        return answer;
    }
    bool RoutineExists(const std::string& name) override { return serverRoutines.count(name) > 0; }
    void DeleteRoutineOnServer(const std::string& name) override {
        calls.push_back("delete " + name);
        // Later calls of RoutineExists then answer no, as they would after a real deletion.
        serverRoutines.erase(name);
    }
    bool LoadRoutineText(const std::string& name, std::vector<std::string>& lines) override {
        // A name without a scripted text yields no lines and still reports success.
        lines = routineTexts[name];
        return true;
    }
    void OpenProjectRoutine(const std::string& name, bool load) override {
        calls.push_back("open " + name + (load ? " from the server" : " empty"));
    }
    void SaveNewRoutine(const std::string& name, const std::string& text) override {
        calls.push_back("save " + name);
        savedText = text;
        // From here on the routine exists on the scripted server, so saving and RoutineExists
        // agree.
        serverRoutines.insert(name);
    }
    std::optional<std::string> AskNewLocale() override {
        // The qualified call goes past this override to the interface's own implementation, which
        // shows the real dialog.
        if (ownDialogs)
            return TProjectOptionsHost::AskNewLocale();
        auto answer = locales.front();
        locales.pop_front();
        return answer;
    }
    bool EditStringResource(std::string& id, std::string& value) override {
        if (ownDialogs)
            return TProjectOptionsHost::EditStringResource(id, value);
        calls.push_back("edit string " + id + "=" + value);
        if (strings.empty())
            return false;
        // Both arguments carry the current row in and the answer out. They are overwritten here
        // only, so a cancel leaves the caller's values as they were.
        std::tie(id, value) = strings.front();
        strings.pop_front();
        return true;
    }
    void SetProjectItemsReadOnly(bool readOnly) override { itemsReadOnly = readOnly; }

    // A project whose tree and page are built, unmodified, as an opened project is.
    TTarvelProject& Open(TProjectOptionsPage& page, const std::function<void(TTarvelProject&)>& fill) {
        auto p = std::make_unique<TTarvelProject>("Sales", TProjectStorageMode::Global);
        fill(*p);
        // The reference is taken before the move, which leaves the pointer null; the project
        // itself stays at the same address.
        TTarvelProject& project = *p;
        projects.SetProject(std::move(p));
        // As Open builds the tree: its nodes mark nothing.
        project.Modified = true;
        projects.FillProjectTree();
        project.Modified = false;
        // Filling the page comes after the flag is cleared, so a fill that marked the project
        // would still show in Modified when the test starts. Events raised while opening are then
        // dropped.
        page.FillProjectOptions();
        events.clear();
        return project;
    }
};

// The page is built on the window and declared after it, so it is destroyed first.
class OptionsPage : public ::testing::Test {
protected:
    ScriptedDialogs dialogs;
    Window window;
    TProjectOptionsPage page{window};
};

// Texts in index order, with empty entries included, so a blank first choice shows up in the
// comparison.
std::vector<std::string> Items(const QComboBox* box) {
    std::vector<std::string> items;
    for (int i = 0; i < box->count(); ++i)
        items.push_back(box->itemText(i).toStdString());
    return items;
}

TEST_F(OptionsPage, ShowsTheSettingsWithoutMarkingTheProjectModified) {
    TTarvelProject& p = window.Open(page, [](TTarvelProject& p) {
        p.Title = "Sales desk";
        p.LogoTime = 2500;
        p.RunSingleCopy = true;
        p.Icons.Add().Name = "app.ico";
        p.StringTables.Add().Locale = "en";
        p.StringTables.Add().Locale = "ru";
        p.Locale = "ru";
        p.Classes.Add().Name = "User.OrderForm";
        p.Classes.Add().Name = "User.Calc";
        p.Classes.Add().Name = "User.MainForm";
        p.MainForm = "User.MainForm";
        p.AutoCreate.Add("User.MainForm=main");
    });
    // Setting widgets while filling can trigger the same handlers as a user's edit; this shows
    // that the fill does not pass for one.
    EXPECT_FALSE(p.Modified);
    EXPECT_TRUE(window.events.empty());
    EXPECT_EQ(page.edtTitle->text(), "Sales desk");
    EXPECT_EQ(page.edtLogoTime->text(), "2500");
    EXPECT_TRUE(page.cbSingleInstance->isChecked());
    // The icon box has a "(None)" entry of its own ahead of the project's icons, and that entry is
    // chosen while no main icon is set. The logo box has no such entry and stays empty without
    // images.
    EXPECT_EQ(Items(page.cmbMainIcon), (std::vector<std::string>{"(None)", "app.ico"}));
    EXPECT_EQ(page.cmbMainIcon->currentIndex(), 0);
    EXPECT_EQ(page.cmbLogoImage->count(), 0);
    EXPECT_EQ(page.cmbDefLocale->currentText(), "ru");
    // The main form box keeps the order of the project's classes and leaves out User.Calc, which
    // is no form. The list of all forms below holds the same two names in sorted order.
    EXPECT_EQ(Items(page.cmbMainForm), (std::vector<std::string>{"User.OrderForm", "User.MainForm"}));
    EXPECT_EQ(page.cmbMainForm->currentText(), "User.MainForm");
    ASSERT_EQ(page.lbAllForms->count(), 2);
    EXPECT_EQ(page.lbAllForms->item(0)->text(), "User.MainForm"); // sorted
    ASSERT_EQ(page.lwAutoCreate->topLevelItemCount(), 1);
    // The line "User.MainForm=main" is split at the equals sign, with the variable name in column
    // 1.
    EXPECT_EQ(page.lwAutoCreate->topLevelItem(0)->text(1), "main");

    // The user's edits write back, the first one raising "PostModify" once.
    page.cmbDefLocale->setCurrentIndex(0);
    // Text that is not a whole number is stored as -1; the "12" in front is not used.
    page.edtLogoTime->setText("12a");
    EXPECT_EQ(p.Locale, "");
    EXPECT_EQ(p.LogoTime, -1);
    // Two fields were changed but one event came: the first edit marks the project modified, and
    // the second finds it already marked.
    EXPECT_EQ(window.events, std::vector<std::string>{"PostModify Sales"});
}

TEST_F(OptionsPage, AutoCreateFormsRoundTripIntoTheModel) {
    TTarvelProject& p = window.Open(page, [](TTarvelProject& p) {
        p.Classes.Add().Name = "User.MainForm";
        p.Classes.Add().Name = "User.OrderForm";
    });
    page.lbAllForms->item(1)->setSelected(true); // User.OrderForm
    page.sbRight->click();
    // A second click must not add the form again: the model still has one line for it.
    page.sbRight->click();
    EXPECT_EQ(p.AutoCreate.Lines, std::vector<std::string>{"User.OrderForm="});
    ASSERT_EQ(page.lwAutoCreate->topLevelItemCount(), 1);

    // A variable set, then emptied: the line stays, as "class=".
    page.lwAutoCreate->setCurrentItem(page.lwAutoCreate->topLevelItem(0));
    // The answers serve the two double clicks in turn: the first names the variable "order", the
    // second clears it.
    dialogs.inputAnswers = {"order", ""};
    page.lwAutoCreateDblClick();
    EXPECT_EQ(p.AutoCreate.Lines, std::vector<std::string>{"User.OrderForm=order"});
    // The scripted dialogs record an input request as title, bar, prompt.
    EXPECT_EQ(dialogs.inputs.back(), "Input variable name|Variable name (oref) for User.OrderForm");
    page.lwAutoCreateDblClick();
    EXPECT_EQ(p.AutoCreate.Lines, std::vector<std::string>{"User.OrderForm="});
    EXPECT_EQ(page.lwAutoCreate->topLevelItem(0)->text(1), "");

    // Removing works on the selected row and has to take the line out of the model as well as the
    // row out of the list.
    page.lwAutoCreate->topLevelItem(0)->setSelected(true);
    page.sbLeft->click();
    EXPECT_TRUE(p.AutoCreate.Lines.empty());
    EXPECT_EQ(page.lwAutoCreate->topLevelItemCount(), 0);
}

TEST_F(OptionsPage, RoutineBoxesSetThePrePostAndOnlyValidHookRoutines) {
    TTarvelProject& p = window.Open(page, [](TTarvelProject& p) {
        p.Routines.Add().Name = "Hook.MAC";
        p.Routines.Add().Name = "Plain.MAC";
        p.Includes.Add().Name = "Defs.INC";
    });
    // Six labels that make a valid hook routine, in mixed order. A label still counts with an
    // argument list or code behind it, as in "PostClose(x) q 0" and "PreRead q".
    window.routineTexts["Hook.MAC"] = {"PostClose(x) q 0", "PreRead q", "PostRead",
                                       "PreSave",          "PostSave",  "PostModify"};
    // The same six names with a leading space. An indented word is a command and not a label, so
    // this routine fails the check although the names are all there.
    window.routineTexts["Plain.MAC"] = {" PostRead", " PreRead",    " PreSave",
                                        " PostSave", " PostModify", " PostClose"};
    page.edtPrepostRoutineDropDown(page.edtPrepostRoutine);
    // The list is built when the box drops down: an empty entry to clear the choice, then the
    // project's routines. The include file Defs.INC is not offered.
    EXPECT_EQ(Items(page.edtPrepostRoutine), (std::vector<std::string>{"", "Hook.MAC", "Plain.MAC"}));
    page.edtPrepostRoutine->setCurrentIndex(2);
    // Qt sends activated() for a user's choice but not for setCurrentIndex, so the test emits it
    // to run the page's handler.
    emit page.edtPrepostRoutine->activated(2);
    // The pre/post box takes Plain.MAC without looking for hook labels; the same routine is
    // refused in the hook box below.
    EXPECT_EQ(p.PrePostRoutine, "Plain.MAC");

    page.edtPrepostRoutineDropDown(page.edtHookRoutine);
    page.edtHookRoutine->setCurrentIndex(2); // labels indented: not found
    emit page.edtHookRoutine->activated(2);
    EXPECT_EQ(p.HookRoutine, "");
    // A refused routine is cleared from the box too, so the box and the empty model value agree.
    EXPECT_EQ(page.edtHookRoutine->currentIndex(), -1);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text, "This routine is not valid hook routine");
    page.edtHookRoutine->setCurrentIndex(1);
    emit page.edtHookRoutine->activated(1);
    EXPECT_EQ(p.HookRoutine, "Hook.MAC");

    // A refill keeps the choice while it is listed.
    page.edtPrepostRoutineDropDown(page.edtHookRoutine);
    EXPECT_EQ(page.edtHookRoutine->currentText(), "Hook.MAC");
}

TEST_F(OptionsPage, ANewPrePostRoutineReplacesTheServerRoutineTheProjectListed) {
    TTarvelProject& p = window.Open(page, [](TTarvelProject& p) { p.Routines.Add().Name = "PP.MAC"; });
    window.serverRoutines = {"PP.MAC"};
    // The first click gets a cancel, the second the name of a routine that is both on the server
    // and in the project.
    window.routineChoices = {std::nullopt, "PP.MAC"};
    page.sbCreateNewPrePostRoutine->click(); // cancelled
    // A cancel ends after the dialog: nothing is deleted, opened or saved.
    EXPECT_EQ(window.calls.size(), 1u);
    page.sbCreateNewPrePostRoutine->click();
    // The order matters: the old routine is deleted first, then the new one is opened empty, so
    // nothing is loaded from the server, and then its text is saved.
    EXPECT_EQ(
        window.calls,
        (std::vector<std::string>{
            "save dialog Create routine / OK / Macro routines (*.MAC)|*.MAC|Include  files (*.INC)|*.INC",
            "save dialog Create routine / OK / Macro routines (*.MAC)|*.MAC|Include  files (*.INC)|*.INC",
            "delete PP.MAC", "open PP.MAC empty", "save PP.MAC"}));
    // The routine was listed before, and replacing it must not leave a second entry under the same
    // name.
    ASSERT_EQ(p.Routines.Count(), 1);
    EXPECT_EQ(p.PrePostRoutine, "PP.MAC");
    EXPECT_EQ(page.edtPrepostRoutine->currentText(), "PP.MAC");
    // The starting text has four entry points, each with an indented "q 0" under it. Lines are
    // joined by CR LF, with none after the last.
    EXPECT_EQ(window.savedText, "PreImport(ProjectName)\r\n q 0\r\nPostImport(ProjectName)\r\n q 0\r\n"
                                "PreExport(ProjectName)\r\n q 0\r\nPostExport(ProjectName)\r\n q 0");
    // The replaced routine must still have its node in the project tree.
    EXPECT_NE(window.projects.Tree().FindProjectNodeOfKind(TProjectNodeKind::Routine, "PP.MAC"), nullptr);

    // Choosing an existing hook routine checks it first.
    window.routineTexts["Bad.MAC"] = {"PostRead"};
    window.routineChoices = {"Bad.MAC"};
    page.sbSelectHookRoutine->click();
    EXPECT_EQ(p.HookRoutine, "");
    // A routine that fails the check is not added to the project either: one label of the six is
    // not enough.
    EXPECT_EQ(p.Routines.Count(), 1);
}

TEST_F(OptionsPage, AReadOnlyProjectDisablesItsControls) {
    window.Open(page, [](TTarvelProject&) {});
    // The project page's own class list, placed on page 4, is one of them.
    auto* classes = new QListWidget;
    // Placing the list gives it a Qt parent, which owns it from then on; the test must not delete
    // it.
    page.PlaceItemList(4, classes);
    EXPECT_EQ(page.listClasses, classes);
    EXPECT_EQ(classes->parentWidget()->objectName(), "Page4");
    // The pointers are copied here, so the table has to come after PlaceItemList, which sets
    // page.listClasses.
    const std::vector<QWidget*> controls{page.edtProjectName,
                                         page.edtPrepostRoutine,
                                         page.sbCreateNewPrePostRoutine,
                                         page.edtHookRoutine,
                                         page.sbCreateNewHookRoutine,
                                         page.edtTitle,
                                         page.edtHelpFile,
                                         page.SpeedButton4,
                                         page.cmbLogoImage,
                                         page.edtLogoTime,
                                         page.cmbMainIcon,
                                         page.cmbDefLocale,
                                         page.cbSingleInstance,
                                         page.GroupBox6,
                                         page.GroupBox7,
                                         page.GroupBox8,
                                         page.cmbLocales,
                                         page.sbNewLocale,
                                         page.sbDeleteLocale,
                                         page.GroupBox10,
                                         page.listClasses,
                                         page.listIncludes,
                                         page.listRoutines,
                                         page.listCSP,
                                         page.listGlobals};
    // A line edit may be locked by its read-only flag while it stays enabled, so it counts as
    // editable only when it is enabled and not read-only. For other widgets the enabled state
    // decides.
    auto editable = [](QWidget* w) {
        auto* edit = qobject_cast<QLineEdit*>(w);
        return edit ? !edit->isReadOnly() && edit->isEnabled() : w->isEnabled();
    };
    // Locking comes first, so the second pass proves that unlocking gives back what the first one
    // took away.
    for (bool readOnly : {true, false}) {
        page.SetProjectReadOnly(readOnly);
        for (QWidget* w : controls)
            EXPECT_EQ(editable(w), !readOnly) << w->objectName().toStdString() << " read-only " << readOnly;
        // The page has to pass the state on to its host both times: a skipped call would leave the
        // -1 or the value of the pass before.
        EXPECT_EQ(window.itemsReadOnly, readOnly);
    }
    // The buttons that only look stay usable.
    page.SetProjectReadOnly(true);
    EXPECT_TRUE(page.sbEditPrePost->isEnabled());
}

TEST_F(OptionsPage, TheHelpFileComesFromTheBrowseDialog) {
    TTarvelProject& p = window.Open(page, [](TTarvelProject&) {});
    dialogs.files = {"/home/u/help/sales.hlp"};
    // The chosen path has to reach the edit box and the model without any further action by the
    // user.
    page.SpeedButton4->click();
    EXPECT_EQ(page.edtHelpFile->text(), "/home/u/help/sales.hlp");
    EXPECT_EQ(p.HelpFile, "/home/u/help/sales.hlp");
}

TEST_F(OptionsPage, AJpegIsStoredAsBitmapBytesAndSavedAsABitmapFile) {
    TTarvelProject& p = window.Open(page, [](TTarvelProject&) {});
    QTemporaryDir dir;
    // The colour grows with both coordinates, so the twelve pixels differ: x=3, y=2 gives 0xC0 +
    // 0x8000 = 0x80C0.
    const std::string jpeg = JpegData(Picture(4, 3, [](int x, int y) { return x * 0x40 + y * 0x4000; }));
    auto write = [&](const QString& name, const std::string& bytes) {
        QFile f(dir.filePath(name));
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a lambda that returns a string.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return dir.filePath(name).toStdString();
    };
    dialogs.files = {write("logo.jpg", jpeg)};
    page.sbNewImageClick();
    ASSERT_EQ(p.Images.Count(), 1);
    const TImageItem& logo = p.Images.GetItem(0);
    // The item keeps the name of the chosen file although its bytes are now a bitmap; "BM" are the
    // first two bytes of a BMP file.
    EXPECT_EQ(logo.Name, "logo.jpg");
    EXPECT_EQ(logo.Stream.substr(0, 2), "BM");
    ASSERT_NE(page.listImages->currentItem(), nullptr);
    EXPECT_EQ(page.listImages->currentItem()->text(), "logo.jpg");
    EXPECT_FALSE(page.imgPreview->pixmap().isNull());

    const std::string saved = dir.filePath("exported").toStdString();
    dialogs.files = {saved};
    page.sbSaveImageClick();
    // The name proposed for saving follows the stored format and not the item's name: "logo.jpg"
    // becomes "logo.bmp".
    EXPECT_EQ(page.FImageSaveDialog.FileName, "logo.bmp");
    EXPECT_EQ(page.FImageSaveDialog.Filter, "Bitmaps (*.bmp)|*.bmp");
    // The path chosen in the dialog had no extension, so ".bmp" is appended: "exported" is written
    // as "exported.bmp".
    QFile out(QString::fromStdString(saved + ".bmp"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // Saving writes the stored bytes unchanged, without encoding the picture again.
    EXPECT_EQ(out.readAll().toStdString(), logo.Stream);

    // A damaged metafile: the decoder's message, and nothing added.
    dialogs.files = {write("chart.wmf", std::string("\xD7\xCD\xC6\x9A", 4))};
    page.sbNewImage->click();
    EXPECT_EQ(p.Images.Count(), 1);
    EXPECT_EQ(dialogs.shown.back().text, "The WMF picture cannot be read: its header is damaged");
}

TEST_F(OptionsPage, AStringIdDifferingOnlyInCaseIsRefused) {
    TTarvelProject& p = window.Open(page, [](TTarvelProject&) {});
    page.ShowOptionsPage(3);
    window.locales = {"en"};
    page.sbNewLocale->click();
    ASSERT_EQ(p.StringTables.Count(), 1);
    EXPECT_EQ(page.cmbLocales->currentText(), "en");
    // One answer for each of the three clicks: "Hello" is added, "HELLO" is refused with a
    // message, "Bye" is added.
    window.strings = {{"Hello", "Hello, world"}, {"HELLO", "again"}, {"Bye", "bye"}};
    page.sbNewString->click();
    page.sbNewString->click();
    EXPECT_EQ(dialogs.shown.back().text, "Resource with such ID already exists!");
    page.sbNewString->click();
    const TNameValueList& table = p.StringTables.GetItem(0).Strings;
    // The refused entry leaves no trace, and the text keeps its comma and space after the first
    // equals sign.
    EXPECT_EQ(table.Lines, (std::vector<std::string>{"Hello=Hello, world", "Bye=bye"}));
    ASSERT_EQ(page.lstResStrings->topLevelItemCount(), 2);

    // An edit onto another ID in other letters is refused, and so is one changing only the letters
    // of the row's own ID; the same ID takes a new text.
    page.lstResStrings->setCurrentItem(page.lstResStrings->findItems("Bye", Qt::MatchExactly).front());
    window.strings = {{"hello", "x"}, {"BYE", "x"}, {"Bye", "ciao"}};
    // Cleared so that the count below covers the three edits alone: two refusals and one accepted
    // change.
    dialogs.shown.clear();
    // The signal is emitted directly in place of a mouse double click. A refusal must leave the
    // current row in place, since the next round edits it again.
    for (int i = 0; i < 3; ++i)
        emit page.lstResStrings->itemDoubleClicked(page.lstResStrings->currentItem(), 0);
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(table.Lines, (std::vector<std::string>{"Hello=Hello, world", "Bye=ciao"}));
    EXPECT_EQ(page.lstResStrings->currentItem()->text(1), "ciao");
}

// Answers the dialog of type Form that the next modal loop shows.
template <class Form> void AnswerDialog(std::function<void(Form&)> answer) {
    // Must be called before the click that opens the dialog. That click does not return while the
    // dialog is modal, and its nested event loop is what runs this timer. The answer is captured
    // by copy because AnswerDialog has returned by then.
    QTimer::singleShot(0, [answer] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<Form*>(widget); form && form->isVisible())
                return answer(*form);
        ADD_FAILURE() << "no dialog shown";
    });
}

TEST_F(OptionsPage, ItsOwnDialogsAddALocaleAndEditAString) {
    TTarvelProject& p = window.Open(page, [](TTarvelProject&) {});
    page.ShowOptionsPage(3);
    window.ownDialogs = true;

    AnswerDialog<TNewLocaleForm>([](TNewLocaleForm& form) { form.btnCancel->click(); });
    page.sbNewLocale->click();
    // Cancelling the locale dialog creates no string table.
    EXPECT_EQ(p.StringTables.Count(), 0);
    AnswerDialog<TNewLocaleForm>([](TNewLocaleForm& form) {
        form.edtLocaleName->setText(QStringLiteral("de"));
        form.btnOK->click();
    });
    page.sbNewLocale->click();
    ASSERT_EQ(p.StringTables.Count(), 1);
    EXPECT_EQ(page.cmbLocales->currentText(), "de");

    // A new string starts empty; an edit shows the row's ID and text, and Cancel keeps them.
    std::vector<std::string> presets;
    // The answer runs later, inside the dialog's loop, so "presets" must outlive that loop and the
    // two texts must be literals or live as long.
    auto edit = [&presets](const char* id, const char* value, bool ok) {
        AnswerDialog<TStringResourceForm>([&presets, id, value, ok](TStringResourceForm& form) {
            // Read before the fields are overwritten, so it holds what the page put into the
            // dialog.
            presets.push_back(form.edtId->text().toStdString() + "=" + form.edtValue->text().toStdString());
            form.edtId->setText(QString::fromLatin1(id));
            form.edtValue->setText(QString::fromLatin1(value));
            (ok ? form.btnOK : form.btnCancel)->click();
        });
    };
    edit("Hi", "Hallo", true);
    page.sbNewString->click();
    ASSERT_EQ(page.lstResStrings->topLevelItemCount(), 1);
    page.lstResStrings->setCurrentItem(page.lstResStrings->topLevelItem(0));
    edit("Hi", "Servus", true);
    emit page.lstResStrings->itemDoubleClicked(page.lstResStrings->currentItem(), 0);
    // The fields are changed and then cancelled, so neither the new ID nor the new text may reach
    // the table.
    edit("Bye", "Tschau", false);
    emit page.lstResStrings->itemDoubleClicked(page.lstResStrings->currentItem(), 0);
    // The third entry also proves the second edit: the dialog opens with "Servus", the text just
    // accepted.
    EXPECT_EQ(presets, (std::vector<std::string>{"=", "Hi=Hallo", "Hi=Servus"}));
    EXPECT_EQ(p.StringTables.GetItem(0).Strings.Lines, (std::vector<std::string>{"Hi=Servus"}));
    EXPECT_EQ(page.lstResStrings->currentItem()->text(1), "Servus");
}

} // namespace fenrik::test::options
