// The Options dialog over a temporary hive: what a show puts in the boxes, what OK writes and
// Cancel does not, the colour page's live change of the shared highlighters, the font choosers,
// the code template dialog's OK rule, and the Options command with the global viewer's limits.

#include "options/ui/OptionsForm.h"
#include "codeeditor/CodeInsight.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/Highlighters.h"
#include "frame/CommandRegistry.h"
#include "options/ui/OptionsFeature.h"
#include "serverlink/Settings.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Drives real option dialogs through their handlers and widgets, then compares the settings, the
// hive, the shared highlighters and the template store with what was expected. A typical test
// stores values, calls FormShow to fill the widgets, changes some and calls Button1Click for OK.
// Where the modal loop itself matters, a click is queued first and the dialog then run. The font
// and template choosers are replaced by callbacks that return an answer set by the test, so
// nothing waits for a user.
struct Fixture {
    Fixture() {
        // The form member already exists when this body runs, but it takes its values from the
        // settings in FormShow, so declaring and loading them here is early enough.
        DeclareProgramSettings(settings);
        settings.Loaded();
        // Stands in for the font chooser: it notes the family it was offered, even when cancelled,
        // and returns whatever the test has put in chosen.
        form.ChooseFont = [this](const QFont& initial, QWidget*) -> std::optional<QFont> {
            offered.push_back(initial.family());
            return chosen;
        };
    }
    // Lists the indices of the ticked boxes, each followed by a blank, so "ko2" reads as "6 16 "
    // with the blank at the end.
    std::string Checked() const {
        std::string out;
        for (std::size_t i = 0; i < form.CompileFlagBoxes.size(); ++i)
            if (form.CompileFlagBoxes[i]->isChecked())
                out += std::to_string(i) + " ";
        return out;
    }
    // The order of the members matters: the form is given the settings, the hive and the addresses
    // of the highlighters, so these are built before it and destroyed after it.
    TempHive hive;
    TVRegistry settings{hive.hive.get()};
    TCacheHighlighter cache;
    TSqlHighlighter sql;
    TBasicHighlighter basic;
    THtmlHighlighter csp;
    // The order of the highlighters is the order of the entries in cbHighlighters; index 1 there
    // selects sql.
    TOptionsForm form{settings, *hive, {&cache, &sql, &basic, &csp}};
    std::optional<QFont> chosen; // none: the chooser is cancelled
    QStringList offered;
};

// Box 12 is "u", and the written text gains the leading "c". In the last row 2000 is held at the
// bar's end, position 5, so OK writes (5 + 1) * 250 = 1500.
TEST(OptionsForm, ShowFillsFromTheSettingsAndOkWritesBack) {
    const struct {
        const char* name;
        const char* compileOptions;
        int timeOut;
        bool clearAll;
        std::string checked;
        int bar;
        const char* written;
        int writtenTimeOut;
    } rows[] = {
        {"the default flags", "u", 1000, false, "12 ", 3, "cu", 1000},
        {"every box cleared", "u", 1000, true, "12 ", 3, "c", 1000},
        {"a delay beyond the bar", "ko2", 2000, false, "6 16 ", 5, "cko2", 1500},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Fixture f;
        f.settings.SetValue("CompileOptions", std::string(r.compileOptions));
        f.settings.SetValue("CodeCompleteTimeOut", r.timeOut);
        f.form.FormShow();
        EXPECT_EQ(f.Checked(), r.checked);
        EXPECT_EQ(f.form.tbDelay->value(), r.bar);
        // With no box ticked only the lead remains, so "c" is written and not an empty text.
        if (r.clearAll)
            for (QCheckBox* box : f.form.CompileFlagBoxes)
                box->setChecked(false);
        // Called directly, without exec, the handler still has to leave the dialog's result at
        // Accepted.
        f.form.Button1Click();
        EXPECT_EQ(f.settings.GetValue("CompileOptions").AsString(), r.written);
        EXPECT_EQ(f.settings.GetValue("CodeCompleteTimeOut").AsInteger(), r.writtenTimeOut);
        EXPECT_EQ(f.form.result(), QDialog::Accepted);
    }
}

TEST(OptionsForm, CancelWritesNothingAndTheNextShowHasTheStoredValues) {
    Fixture f;
    // An empty stored root is shown as the default address. The check after Cancel proves that
    // showing this default does not store it.
    f.settings.SetValue("CSPRoot", std::string());
    f.form.FormShow();
    EXPECT_EQ(f.form.Pages->currentIndex(), 0);
    EXPECT_EQ(f.form.edtCSPRoot->text(), QStringLiteral("http://localhost:1972/csp/"));
    EXPECT_FALSE(f.form.cbGenerateOptimizedInitialization->isHidden());
    EXPECT_EQ(f.form.Pages->tabText(7), QStringLiteral("CSP"));

    f.form.CompileFlagBoxes[0]->setChecked(true);
    f.form.cbSystem->setChecked(!f.form.cbSystem->isChecked());
    f.form.Pages->setCurrentIndex(4);
    // Queued before exec, because exec blocks; the click runs once the modal loop is turning.
    QTimer::singleShot(0, &f.form, [&] { f.form.Button2->click(); });
    EXPECT_EQ(f.form.exec(), QDialog::Rejected);
    EXPECT_EQ(f.settings.GetValue("CompileOptions").AsString(), "u");
    EXPECT_EQ(f.settings.GetValue("CSPRoot").AsString(), "");

    // The second show has to undo what the cancelled one left in the widgets: box 0 ticked and
    // page 4 in front.
    f.form.FormShow();
    EXPECT_EQ(f.Checked(), "12 ");
    EXPECT_EQ(f.form.Pages->currentIndex(), 0);
    EXPECT_FALSE(f.form.ClassExplorerChanged());
}

TEST(OptionsForm, ClassExplorerChangeIsReportedOnlyWhenABoxDiffers) {
    Fixture f;
    f.form.FormShow();
    f.form.Button1Click();
    EXPECT_FALSE(f.form.ClassExplorerChanged());
    // The answer belongs to one showing: the same form reports false after an OK without changes,
    // then true after one with a toggled box.
    f.form.FormShow();
    f.form.cbTRVCL->setChecked(!f.form.cbTRVCL->isChecked());
    f.form.Button1Click();
    EXPECT_TRUE(f.form.ClassExplorerChanged());
}

TEST(OptionsColorPage, EditsChangeTheLiveHighlighterAndReachTheHiveOnlyByOk) {
    Fixture f;
    f.form.FormShow();
    EXPECT_EQ(f.form.cbHighlighters->count(), 4);
    EXPECT_EQ(f.form.cbxAttrSelect->count(), static_cast<int>(f.cache.Scheme().Count()));
    EXPECT_TRUE(f.form.ColorPreview->text().startsWith(QStringLiteral("; some example")));

    // A live editor of the same highlighter sees the change at once.
    TSynHighlighterAttributes* first = f.cache.Scheme().Attribute(0);
    int repaints = 0;
    // The callback counts in a local variable that is gone before the fixture is, so it has to be
    // unsubscribed within the test.
    const int id = f.cache.Scheme().Subscribe([&] { ++repaints; });
    // Picking an explicit colour leaves the default colour box unticked. Clicking that box further
    // down ticks it and puts the foreground back to clWindowText.
    f.form.cbxAttrForeground->SetColor(RGBColor(255, 0, 0));
    EXPECT_EQ(first->Foreground(), RGBColor(255, 0, 0));
    EXPECT_FALSE(f.form.chbxAttrForeground->isChecked());
    f.form.cbBold->setChecked(!(first->Style() & fsBold));
    EXPECT_EQ(first->Style() & fsBold, f.form.cbBold->isChecked() ? fsBold : 0);
    f.form.chbxAttrForeground->click();
    EXPECT_EQ(first->Foreground(), clWindowText);
    // Three edits were made: the colour, the bold style and the return to the default. Each may
    // notify more than once, hence a lower bound.
    EXPECT_GE(repaints, 3);
    f.cache.Scheme().Unsubscribe(id);
    // The attributes have changed in memory by now, but no colour key may exist before OK.
    EXPECT_FALSE(f.hive->KeyExists("\\Software\\Tarvel Developer\\Color"));

    // Another highlighter and element show their own values.
    f.form.cbHighlighters->setCurrentIndex(1);
    EXPECT_TRUE(f.form.ColorPreview->text().startsWith(QStringLiteral("select ID, Number")));
    EXPECT_EQ(f.form.cbxAttrSelect->item(0)->text(),
              QString::fromStdString(f.sql.Scheme().Attribute(0)->Name()));

    f.form.Button1Click();
    // A new highlighter has nothing but what it loads from the hive, so this proves the colour was
    // saved and not just left in memory.
    TCacheHighlighter reread;
    reread.LoadColors(*f.hive);
    EXPECT_EQ(reread.Scheme().Attribute(0)->Foreground(), clWindowText);
    // OK writes the colours of the other highlighters too, although only the first one was edited.
    for (const char* key : {"\\Color\\SQL", "\\Color\\VB", "\\Color\\CSP"})
        EXPECT_TRUE(f.hive->KeyExists(std::string("\\Software\\Tarvel Developer") + key)) << key;
}

TEST(OptionsFonts, MonospacedChoicesAndTheGlobalViewerFontAppliedAtOnce) {
    Fixture f;
    QStringList applied;
    f.form.GlobalViewerFontChanged = [&](const QFont& font) { applied << font.family(); };
    f.form.FormShow();
    EXPECT_EQ(f.form.pnlFont->text(), QStringLiteral("Courier New 10"));

    // Cancelled: nothing changes.
    f.form.FontBtnClick();
    EXPECT_EQ(f.form.pnlFont->text(), QStringLiteral("Courier New 10"));

    // From here on the chooser answers with this font for both buttons.
    f.chosen = QFont(QStringLiteral("Monospace"), 12);
    // The global viewer's font goes out through the callback at once, yet its setting keeps the
    // old name until OK.
    f.form.Button3Click();
    EXPECT_EQ(applied, QStringList{QStringLiteral("Monospace")});
    EXPECT_EQ(f.form.pnlGlobalFont->text(), QStringLiteral("Monospace 12"));
    EXPECT_EQ(f.settings.GetValue("GlobalViewerFontName").AsString(), "Courier New");

    // The editor font has no such early effect: only the panel's text changes before OK.
    f.form.FontBtnClick();
    EXPECT_EQ(f.form.pnlFont->text(), QStringLiteral("Monospace 12"));
    EXPECT_EQ(f.settings.GetValue("FontName").AsString(), "Courier New");
    f.form.Button1Click();
    EXPECT_EQ(f.settings.GetValue("FontName").AsString(), "Monospace");
    EXPECT_EQ(f.settings.GetValue("FontSize").AsString(), "12");
    EXPECT_EQ(f.settings.GetValue("GlobalViewerFontName").AsString(), "Monospace");
    // Three chooser calls were made, the cancelled one included.
    EXPECT_EQ(f.offered.size(), 3);
}

TEST(CodeTemplateForm, OkNeedsANameAndCodeAndEnterStaysInTheCode) {
    TCodeTemplateForm form;
    const struct {
        const char* name;
        const char* code;
        bool ok;
    } rows[] = {
        {"fori", "f i=1:1:10 {\n}", true}, {"   ", "w 1", false}, {"x", " \n\t", false}, {"", "", false}};
    // The texts are set before FormShow, so the button's state is the one worked out when the
    // dialog opens.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        form.edtName->setText(QString::fromLatin1(r.name));
        form.mweCode->setText(QString::fromLatin1(r.code));
        form.FormShow();
        EXPECT_EQ(form.btnOK->isEnabled(), r.ok);
    }
    // While the code box has the focus the OK button is not the default one, so Enter adds a line
    // and does not close the dialog. Leaving the box makes it the default again.
    form.mweCodeEnter();
    EXPECT_FALSE(form.btnOK->isDefault());
    form.mweCodeExit();
    EXPECT_TRUE(form.btnOK->isDefault());
}

TEST(OptionsCommand, LimitsReachTheViewerAndTheKeyOnlyWhenItExists) {
    for (bool keyExists : {false, true}) {
        SCOPED_TRACE(keyExists);
        TempHive hive;
        TVRegistry settings{hive.hive.get()};
        DeclareProgramSettings(settings);
        settings.Loaded();
        // Written before the feature is built. The box shows 40 in both rounds, so the key's
        // presence shows only in what OK writes.
        if (keyExists)
            hive->WriteInteger("Software\\Tarvel\\GlobalViewer", "FetchTimes", 40);
        TCommandRegistry commands;
        TCacheHighlighter cache;
        std::vector<std::string> calls;
        TOptionsHooks hooks;
        hooks.classExplorerChanged = [&] { calls.push_back("explorer"); };
        hooks.completionChanged = [&](bool on, int delay, bool hints) {
            calls.push_back("completion " + std::to_string(on) + " " + std::to_string(delay) + " " +
                            std::to_string(hints));
        };
        hooks.editorSettingsChanged = [&](const TOptionsValues&) { calls.push_back("editors"); };
        // Only the first highlighter is supplied; the form has to work with null for the other
        // three.
        TOptionsFeature feature(commands, settings, *hive, {&cache, nullptr, nullptr, nullptr}, hooks,
                                nullptr);
        // The limits are shared by the whole program and would carry 100 and 500 from one round
        // into the next. They are reset again after the loop for the sake of later tests.
        GlobalViewerLimits() = {};
        feature.FrameShown();
        TOptionsForm& form = feature.OptionsForm();
        // Has to be queued before RunHandler, which does not return until the dialog is closed.
        QTimer::singleShot(0, &form, [&] {
            EXPECT_EQ(form.edtFetchTimes->text(), QStringLiteral("40"));
            form.edtFetchTimes->setText(QStringLiteral("100"));
            form.edtMaxLen->setText(QStringLiteral("500"));
            // A class explorer setting; toggling it is what brings the "explorer" call.
            form.cbDatatype->setChecked(!form.cbDatatype->isChecked());
            form.Button1->click();
        });
        ASSERT_TRUE(commands.RunHandler(TCommandId::Options));
        // The viewer gets the new limits in both rounds, with or without the key.
        EXPECT_EQ(GlobalViewerLimits().FetchTimes, 100);
        EXPECT_EQ(GlobalViewerLimits().MaxLen, 500);
        // OK updates an existing key but does not create a missing one, so without it the limits
        // are not kept in the hive.
        EXPECT_EQ(hive->KeyExists("Software\\Tarvel\\GlobalViewer"), keyExists);
        if (keyExists) {
            EXPECT_EQ(hive->ReadInteger("Software\\Tarvel\\GlobalViewer", "FetchTimes"), 100);
            EXPECT_EQ(hive->ReadInteger("Software\\Tarvel\\GlobalViewer", "MaxLen"), 500);
        }
        // The order of the hooks is checked as well: explorer, completion, editors. The completion
        // values are on, the unchanged delay of 1000 and hints on.
        EXPECT_EQ(calls, (std::vector<std::string>{"explorer", "completion 1 1000 1", "editors"}));

        // Cancelled: nothing is applied.
        calls.clear();
        QTimer::singleShot(0, &form, [&] { form.Button2->click(); });
        commands.RunHandler(TCommandId::Options);
        EXPECT_TRUE(calls.empty());
    }
    GlobalViewerLimits() = {};
}

} // namespace

namespace {

// The template page over a store on a temporary file; the template dialog is answered by the test.
struct TemplatesFixture : Fixture {
    // The Fixture base is complete before store is built, so the hive's directory can already hold
    // its file name. The templates are added in memory only and the file does not exist yet.
    TemplatesFixture() : store(hive.dir.filePath(QStringLiteral("kovrin.dci")).toStdString()) {
        store.AddTemplate(store.ListOf(clObjectScript), "fori", "for loop", "f i=1:1:10 {\n}");
        store.AddTemplate(store.ListOf(clObjectScript), "wr", "write", "w !,|");
        store.AddTemplate(store.ListOf(clBasic), "ifb", "if block", "If | Then\nEnd If");
        form.SetTemplateStore(&store);
        // Replaces the modal template dialog. It notes the name the dialog was opened with, then
        // either reports a cancel or fills in the three answers and reports OK. The dialog's own
        // OK button is not used here.
        form.RunTemplateDialog = [this](TCodeTemplateForm& dialog) {
            shownName = dialog.edtName->text();
            if (!answer)
                return false;
            dialog.edtName->setText(answer->at(0));
            dialog.edtDescription->setText(answer->at(1));
            dialog.mweCode->setText(answer->at(2));
            return true;
        };
    }
    QStringList Names() const {
        QStringList out;
        for (int i = 0; i < form.lstTemplates->topLevelItemCount(); ++i)
            out << form.lstTemplates->topLevelItem(i)->text(0);
        return out;
    }
    TCodeInsightAdaptor store;
    std::optional<QStringList> answer; // none: the dialog is cancelled
    QString shownName;
};

TEST(OptionsTemplates, NewEditDeleteChangeTheStoreAndOnlyOkWritesTheFile) {
    TemplatesFixture f;
    f.form.FormShow();
    EXPECT_EQ(f.Names(), (QStringList{"fori", "wr"}));
    f.form.lstTemplates->setCurrentItem(f.form.lstTemplates->topLevelItem(1));
    EXPECT_EQ(f.form.TemplatePreview->text(), QStringLiteral("w !,|"));
    // Index 1 is the Basic list. Switching leaves nothing selected, so the preview of "wr" has to
    // be cleared.
    f.form.cbCodeInsight->setCurrentIndex(1);
    EXPECT_EQ(f.Names(), QStringList{"ifb"});
    EXPECT_TRUE(f.form.TemplatePreview->text().isEmpty());

    // New on the Basic list, then an edit whose code loses its surrounding blanks.
    f.answer = QStringList{"sub", "a sub", "Sub |\nEnd Sub"};
    // The new template goes to the end of the list shown and becomes the selected one, which the
    // double click below then edits.
    f.form.sbNewCIClick();
    EXPECT_EQ(f.Names(), (QStringList{"ifb", "sub"}));
    EXPECT_EQ(f.form.lstTemplates->currentItem()->text(0), QStringLiteral("sub"));
    f.answer = QStringList{"sub2", "", "  \n Sub x\n\n "};
    f.form.lstTemplatesDblClick();
    // An edit opens with the stored name, which shows that the selected template was loaded into
    // the dialog.
    EXPECT_EQ(f.shownName, QStringLiteral("sub"));
    EXPECT_EQ(f.store.ListOf(clBasic).back().Name, "sub2");
    EXPECT_EQ(f.store.ListOf(clBasic).back().Code, "Sub x");
    EXPECT_EQ(f.form.lstTemplates->currentItem()->text(0), QStringLiteral("sub2"));

    // A cancelled dialog changes nothing; Delete removes the selected one.
    f.answer.reset();
    f.form.sbNewCIClick();
    EXPECT_EQ(f.store.ListOf(clBasic).size(), 2u);
    f.form.lstTemplates->setCurrentItem(f.form.lstTemplates->topLevelItem(0));
    f.form.sbDelCIClick();
    EXPECT_EQ(f.Names(), QStringList{"sub2"});
    EXPECT_TRUE(f.form.TemplatesChanged());

    // Cancel keeps the edits in memory only; OK of a later showing does not write them either,
    // since nothing changed in that showing.
    QTimer::singleShot(0, &f.form, [&] { f.form.Button2->click(); });
    f.form.exec();
    // Closing empties the list widget but not the store; the next FormShow fills the list from it
    // again.
    EXPECT_EQ(f.form.lstTemplates->topLevelItemCount(), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(f.store.FileName())));
    f.form.FormShow();
    f.form.Button1Click();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(f.store.FileName())));

    // An edit and OK in the same showing write the file.
    f.form.FormShow();
    f.form.lstTemplates->setCurrentItem(f.form.lstTemplates->topLevelItem(0));
    // The language is back at the first list here, so this removes "fori" and leaves one
    // ObjectScript template.
    f.form.sbDelCIClick();
    f.form.Button1Click();
    // Read back through a second store, so the counts come from the file. Basic had two entries
    // after New and one after Delete, an edit made in the cancelled showing.
    TCodeInsightAdaptor reread(f.store.FileName());
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.ListOf(clObjectScript).size(), 1u);
    EXPECT_EQ(reread.ListOf(clBasic).size(), 1u);
}

// The tick box governs the language choice and the template group at once, before OK; only the
// stored setting waits for OK.
TEST(OptionsTemplates, CodeInsightSwitchesTheLanguageAndTheList) {
    TemplatesFixture f;
    f.settings.SetValue("CodeInsight", false);
    f.form.FormShow();
    EXPECT_FALSE(f.form.cbCodeInsight->isEnabled());
    EXPECT_FALSE(f.form.gbTemplates->isEnabled());
    f.form.cbEnableCodeInsight->setChecked(true);
    EXPECT_TRUE(f.form.cbCodeInsight->isEnabled());
    EXPECT_TRUE(f.form.gbTemplates->isEnabled());
    f.form.Button1Click();
    EXPECT_TRUE(f.settings.GetValue("CodeInsight").AsBool());
}

} // namespace
