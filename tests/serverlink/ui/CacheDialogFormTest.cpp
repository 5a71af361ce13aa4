// The server file dialog's window over a scripted server: it shows what the model holds, hands
// the user's clicks and keys to it, shows failures instead of throwing them, and keeps its size.

#include "serverlink/ui/CacheDialogForm.h"

#include "serverlink/CacheDialogModel.h"
#include "serverlink/DataSetServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Each test gets a fresh fixture, with a scripted server holding two macro routines and an open
// dialog set up to list them. Tests either call Execute, after queuing a step with WhileShown, or
// build the model and form themselves and show the form without a modal loop.
class CacheDialogFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(QApplication::instance(), nullptr);
        fake.Answer("$znspace", "USER");
        // These answers chain: "" leads to Beta, Beta to Alpha, and Alpha to "", which ends the
        // walk. The server hands them out in reverse, so rows that come out as Alpha, Beta show
        // that the dialog's side sorts them.
        fake.Answer("$O(^rMAC(\"\"))", "Beta");
        fake.Answer("$O(^rMAC(\"Beta\"))", "Alpha");
        fake.Answer("$O(^rMAC(\"Alpha\"))", "");
        fake.Answer("$D(^rMAC(\"Alpha\"))'=0", "1");
        fake.Answer("$D(^rMAC(\"Beta\"))'=0", "1");
        open.CacheConnect = &fake.cc;
        // Label and pattern are separated by a bar. The type box shows only the label, and index 1
        // means the first pair.
        open.Filter = "Macro routines (*.MAC)|*.MAC";
        open.FilterIndex = 1;
        SetCacheDialogWindow(&window);
    }
    // The window is a member of the fixture, so the registered pointer must be dropped before the
    // fixture is destroyed.
    void TearDown() override { SetCacheDialogWindow(nullptr); }

    // Runs step inside the dialog's modal loop, on its window; a window the step left open is
    // cancelled so a failing step cannot hang the test.
    void WhileShown(std::function<void(TCustomCacheDialogForm&)> step) {
        // The form is created inside Execute and cannot be captured beforehand, so the step looks
        // it up as the active modal widget once the loop runs.
        QTimer::singleShot(0, [step] {
            auto* form = qobject_cast<TCustomCacheDialogForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            step(*form);
            if (form->isVisible())
                form->reject();
        });
    }
    // Gives one string per row, the first two columns joined by a bar, as in "Alpha.MAC|Macro
    // Routine".
    static QStringList Rows(const TCustomCacheDialogForm& form) {
        QStringList out;
        const QAbstractItemModel* m = form.lvDetails->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString() + "|" + m->index(r, 1).data().toString();
        return out;
    }
    static void ClickRow(TCustomCacheDialogForm& form, int row) {
        QAbstractItemView* view = form.ItemsView();
        // Forces the layout now; visualRect would otherwise depend on a layout that may still be
        // pending.
        view->doItemsLayout();
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        // Item views take mouse events on their viewport, and visualRect is in viewport
        // coordinates.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }

    ScriptedDialogs dialogs;
    TempHive hive;
    DataSetServer fake;
    TCacheOpenDialog open;
    TCacheDialogFormWindow window;
};

TEST_F(CacheDialogFormTest, TheWindowShowsTheDialogAndItsList) {
    // The model is filled before the form is built over it, and no modal loop is involved.
    TCacheDialogModel model(open);
    model.Fill();
    model.Show();
    TCustomCacheDialogForm form(model);
    // Needed for the visibility checks below: children of a hidden window report isVisible as
    // false whatever their own setting.
    form.show();
    EXPECT_EQ(form.windowTitle(), "Open File");
    EXPECT_EQ(form.btnOK->text(), "&Open");
    EXPECT_TRUE(form.btnOK->isDefault());
    EXPECT_EQ(form.btnCancel->text(), "Cancel");
    EXPECT_FALSE(form.btnOptions->isVisible());
    EXPECT_FALSE(form.sbNewCSPFolder->isVisible());
    EXPECT_FALSE(form.sbUpLevel->isEnabled());
    EXPECT_TRUE(form.cbDispSystemItems->isVisible());
    EXPECT_EQ(form.cbDispSystemItems->text(), "Do not display items from other namespaces");
    EXPECT_EQ(form.cbFolderLocation->currentText(), "USER");
    EXPECT_EQ(form.cbFileTypes->currentText(), "Macro routines (*.MAC)");
    EXPECT_EQ(Rows(form), (QStringList{"Alpha.MAC|Macro Routine", "Beta.MAC|Macro Routine"}));
    EXPECT_EQ(form.ItemsView()->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(CacheDialogFormTest, AClickedRowIsTheNameAndEnterChoosesIt) {
    WhileShown([&](TCustomCacheDialogForm& form) {
        form.activateWindow();
        // QApplication::focusWidget is null until one of the application's windows is active, so
        // the focus check has to wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        EXPECT_EQ(QApplication::focusWidget(), form.cbFileName);
        ClickRow(form, 1);
        EXPECT_EQ(form.cbFileName->currentText(), "Beta.MAC");
        // Return goes to the name box, not to the list, so this covers the path from clicked row
        // to name to default button.
        QTest::keyClick(form.cbFileName->lineEdit(), Qt::Key_Return);
    });
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(open.Files(), std::vector<std::string>{"Beta.MAC"});
}

TEST_F(CacheDialogFormTest, ViewStylesShowTheSameRowsAndSelection) {
    TCacheDialogModel model(open);
    model.Fill();
    model.Show();
    TCustomCacheDialogForm form(model);
    form.show();
    EXPECT_TRUE(form.miList->isChecked());
    ClickRow(form, 0);
    struct Case {
        QAction* action;
        QWidget* page;
        QListView::ViewMode mode;
    };
    // The details case expects ListMode because the icon view keeps the mode it had before; the
    // later cases then set it themselves.
    for (const Case& c : std::vector<Case>{{form.miDetails, form.lvDetails, QListView::ListMode},
                                           {form.miLargeIcons, form.lvIconsAndList, QListView::IconMode},
                                           {form.miSmallIcons, form.lvIconsAndList, QListView::ListMode}}) {
        c.action->trigger();
        EXPECT_TRUE(c.action->isChecked());
        EXPECT_EQ(form.lvItems->currentWidget(), c.page);
        EXPECT_EQ(form.lvIconsAndList->viewMode(), c.mode);
        QStringList selected;
        // A selected row can yield an index for each column, so only column 0 counts, giving one
        // name per row.
        for (const QModelIndex& i : form.ItemsView()->selectionModel()->selectedIndexes())
            if (i.column() == 0)
                selected << i.data().toString();
        EXPECT_EQ(selected, QStringList{"Alpha.MAC"});
    }
    EXPECT_EQ(form.lvDetails->header()->sectionSize(0), 200);
    EXPECT_EQ(form.lvDetails->header()->sectionSize(1), 170);
}

TEST_F(CacheDialogFormTest, AFailureIsShownAndTheWindowStaysOpen) {
    WhileShown([&](TCustomCacheDialogForm& form) {
        // A name with a wildcard is treated as a filter, and its extension is refused with a
        // message instead of an exception leaving the click.
        form.cbFileName->setEditText("*.txt");
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        ASSERT_FALSE(dialogs.shown.empty());
        EXPECT_EQ(dialogs.shown.back().text, "Filter string contains invalid filter extension (.txt)");
        form.reject();
    });
    EXPECT_FALSE(open.Execute());
}

TEST_F(CacheDialogFormTest, TheNextWindowOfTheRunOpensWithTheLastSize) {
    WhileShown([](TCustomCacheDialogForm& form) {
        form.resize(700, 520);
        form.reject();
    });
    open.Execute();
    QSize seen;
    WhileShown([&](TCustomCacheDialogForm& form) {
        seen = form.size();
        form.reject();
    });
    // A second dialog object shows that the size is not kept in the first one.
    TCacheOpenDialog again;
    again.CacheConnect = &fake.cc;
    again.Filter = open.Filter;
    again.Execute();
    EXPECT_EQ(seen, QSize(700, 520));
}

} // namespace
