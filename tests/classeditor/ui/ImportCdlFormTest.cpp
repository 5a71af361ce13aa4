// The import selection dialog: where rows go, what is read back from them, and what OK, Cancel,
// the two select buttons and a resize do.

#include "classeditor/ui/ImportCdlForm.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace fenrik;

namespace {

// Exercises the import selection dialog directly, without a caller around it. Rows turns the tree
// into strings such as "P1|Project|p.xml|x", so one comparison covers order, kind text, source and
// check mark. Rows get into the form in two ways: through AddItem, or from Names when the dialog
// is shown, and the tests cover both. The check marks then decide what IsItemChecked answers and
// which names are left after OK.
QStringList Rows(const TImportCDLForm& form) {
    QStringList rows;
    for (int i = 0; i < form.lvItems->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = form.lvItems->topLevelItem(i);
        rows << item->text(0) + "|" + item->text(1) + "|" + item->text(2) +
                    (item->checkState(0) == Qt::Checked ? "|x" : "|-");
    }
    return rows;
}

TEST(ImportCdlForm, RowsKeepProjectsLastAndAreReadBack) {
    TImportCDLForm form;
    EXPECT_EQ(form.windowTitle(), "Import classes");
    form.AddItem("P1", TImportCDLForm::ikProject, "p.xml");
    form.AddItem("A.Cls", TImportCDLForm::ikClass, "a.xml");
    form.AddItem("P2", TImportCDLForm::ikProject, "");
    form.AddItem("R", TImportCDLForm::ikRoutine, "");
    form.AddItem("^G", TImportCDLForm::ikGlobal, "g.xml");
    form.AddItem("page.csp", TImportCDLForm::ikCSP, "");
    EXPECT_EQ(Rows(form), (QStringList{"A.Cls|Class|a.xml|x", "R|Routine||x", "^G|Global|g.xml|x",
                                       "page.csp|CSP||x", "P1|Project|p.xml|x", "P2|Project||x"}));
    // Expected kinds follow the order on screen, not the order of the AddItem calls: row 2 is ^G
    // with kind 4, row 3 is page.csp with kind 2, and both projects, kind 3, close the list.
    const int kinds[] = {0, 1, 4, 2, 3, 3};
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(form.ItemKind(row), kinds[row]) << row;
    EXPECT_EQ(form.ItemKind(99), 0) << "no row: kind 0";
    EXPECT_EQ(form.ItemSource(0), "a.xml");
    EXPECT_EQ(form.ItemSource(99), "");

    EXPECT_TRUE(form.IsItemChecked("^G", 4, "g.xml"));
    EXPECT_FALSE(form.IsItemChecked("^G", 4, "")) << "the source must match";
    EXPECT_FALSE(form.IsItemChecked("^G", 1, "g.xml")) << "the kind must match";
    // Button2Click takes the check marks off and Button1Click sets them again; IsItemChecked reads
    // the present state, so the same row changes its answer.
    form.Button2Click();
    EXPECT_FALSE(form.IsItemChecked("^G", 4, "g.xml"));
    form.Button1Click();
    EXPECT_TRUE(form.IsItemChecked("A.Cls", 0, "a.xml"));

    form.Clear();
    EXPECT_EQ(form.ItemCount(), 0);
    form.AddItem("Q", TImportCDLForm::ikClass, "");
    // The project goes in between two classes on purpose: S, added after it, must still land above
    // it.
    form.AddItem("P", TImportCDLForm::ikProject, "");
    form.AddItem("S", TImportCDLForm::ikClass, "");
    EXPECT_EQ(Rows(form), (QStringList{"Q|Class||x", "S|Class||x", "P|Project||x"}))
        << "Clear forgets the project rows too";
}

TEST(ImportCdlForm, NamesBecomeRowsAndOkTakesTheUncheckedOnesOut) {
    struct Case {
        const char* what;
        bool ok;
        QStringList names;
    } cases[] = {{"OK", true, {"A.One", "A.Three"}}, {"Cancel", false, {"A.One", "A.Two", "A.Three"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TImportCDLForm form;
        // This row must vanish: once Names is filled, showing the dialog replaces the rows with
        // one checked class row for each name.
        form.AddItem("stale", TImportCDLForm::ikRoutine, "");
        form.Names = {"A.One", "A.Two", "A.Three"};
        // exec blocks until the dialog closes, so the steps are queued first and run inside its
        // event loop, after the rows have been built.
        QTimer::singleShot(0, &form, [&] {
            EXPECT_EQ(Rows(form), (QStringList{"A.One|Class||x", "A.Two|Class||x", "A.Three|Class||x"}));
            // Unchecks A.Two. OK then leaves A.One and A.Three in Names, while Cancel leaves all
            // three.
            form.lvItems->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
            (c.ok ? form.Button3 : form.Button4)->click();
        });
        EXPECT_EQ(form.exec(), c.ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(form.Names, c.names);
    }

    // Without names the caller's rows stay as they are.
    TImportCDLForm form;
    form.AddItem("R", TImportCDLForm::ikRoutine, "x");
    form.FormShow();
    EXPECT_EQ(Rows(form), QStringList{"R|Routine|x|x"});
}

TEST(ImportCdlForm, TheFirstColumnTakesTheRestOfTheWidth) {
    TImportCDLForm form;
    form.show();
    for (const int width : {500, 700}) {
        form.resize(width, 400);
        // Called by hand so that the column is computed for the present width without waiting for
        // a resize event.
        form.lvItemsResize();
        EXPECT_GT(form.lvItems->width(), 300);
        // The deductions add up to 226, so a list 480 wide gives its first column 254.
        EXPECT_EQ(form.lvItems->columnWidth(0), form.lvItems->width() - 52 - 150 - 24) << width;
    }
    // Both test sizes lie inside these limits, so neither resize above is clamped.
    EXPECT_EQ(form.minimumSize(), QSize(340, 270));
    EXPECT_EQ(form.maximumSize(), QSize(800, 600));
}

} // namespace
