/*
 * Drives the Find and Replace dialogs through their public controls and checks the result fields,
 * modal results and text histories. Some tests run the dialog modally and press a button from a
 * timer, others set the controls and call the OK handler directly. OK copies the controls into the
 * result fields and moves the text to the top of its history, while Cancel leaves the history
 * alone.
 */
#include "frame/ui/RadioGroup.h"
#include "search/ui/FindForm.h"
#include "search/ui/ReplaceForm.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace fenrik;

namespace {

QStringList Items(const QComboBox& box) {
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}

// Runs the dialog modally, types the text and presses the button.
int ExecWith(QDialog& dialog, QComboBox* box, const QString& text, QPushButton* button) {
    // exec() blocks, so the click has to be queued beforehand; the zero timer fires once the
    // dialog's event loop runs. The lambda copies its captures, because it runs later than this
    // statement.
    QTimer::singleShot(0, &dialog, [=] {
        box->setEditText(text);
        button->click();
    });
    return dialog.exec();
}

TEST(FindForm, OkMovesTheTextToTheTopOfItsHistoryWithoutCaseDuplicates) {
    TFindForm find;
    // The third run finds "Alpha" despite the case, so the list holds two entries and shows the
    // latest spelling.
    for (const char* text : {"Alpha", "beta", "ALPHA"})
        ASSERT_EQ(ExecWith(find, find.TextCB, QString::fromLatin1(text), find.btnOK), QDialog::Accepted);
    EXPECT_EQ(Items(*find.TextCB), (QStringList{"ALPHA", "beta"}));
    EXPECT_EQ(find.Text(), QStringLiteral("ALPHA"));

    // Texts w0 to w(size + 1) are two more than fit, and they also push out the entries of the
    // first half.
    for (int i = 0; i < kSearchHistorySize + 2; ++i) {
        find.TextCB->setEditText(QStringLiteral("w%1").arg(i));
        find.btnOKClick();
    }
    EXPECT_EQ(find.TextCB->count(), kSearchHistorySize);
    EXPECT_EQ(find.TextCB->itemText(0), QStringLiteral("w%1").arg(kSearchHistorySize + 1));
}

TEST(FindForm, ResultsComeFromTheBoxesAndGroups) {
    TFindForm find;
    // The defaults are checked first, so that the values set below are known to differ from them
    // and the results cannot match by chance.
    EXPECT_EQ(find.rgDirection->ItemIndex(), 0);
    EXPECT_EQ(find.rgScope->ItemIndex(), 1);
    EXPECT_EQ(find.rgOrigin->ItemIndex(), 0);
    find.rgDirection->SetItemIndex(1);
    find.rgScope->SetItemIndex(0);
    find.rgOrigin->SetItemIndex(1);
    find.cbCaseSensitive->setChecked(true);
    find.TextCB->setEditText(QStringLiteral("x"));
    find.btnOKClick();
    EXPECT_EQ(find.Direction, 1);
    EXPECT_EQ(find.Scope, 0);
    EXPECT_EQ(find.Origin, 1);
    EXPECT_TRUE(find.CaseSensitive);
    EXPECT_FALSE(find.WholeWords);
    EXPECT_EQ(find.result(), QDialog::Accepted);
}

TEST(FindForm, CancelKeepsTheHistory) {
    TFindForm find;
    EXPECT_EQ(ExecWith(find, find.TextCB, QStringLiteral("gone"), find.btnCancel), QDialog::Rejected);
    EXPECT_EQ(find.TextCB->count(), 0);
}

TEST(ReplaceForm, OkKeepsOriginAndReplaceAllStartsFromTheCursor) {
    TReplaceForm replace;
    EXPECT_EQ(replace.rgOrigin->ItemIndex(), 1);
    EXPECT_TRUE(replace.cbPromptOnReplace->isChecked());
    // Capturing by reference works here because exec() below returns only after the click, while
    // the form is still in scope.
    QTimer::singleShot(0, &replace, [&] {
        replace.TextCB->setEditText(QStringLiteral("old"));
        replace.ReplaceCB->setEditText(QStringLiteral("new"));
        replace.rbBackward->setChecked(true);
        replace.btnOK->click();
    });
    EXPECT_EQ(replace.exec(), mrYes);
    EXPECT_EQ(replace.Origin, 1);
    EXPECT_TRUE(replace.Backward);
    EXPECT_TRUE(replace.PromptOnReplace);
    EXPECT_EQ(Items(*replace.ReplaceCB), QStringList{"new"});

    // The same form runs again with its histories kept: "OLD" replaces "old", whereas "newer" is a
    // new entry above "new".
    QTimer::singleShot(0, &replace, [&] {
        replace.TextCB->setEditText(QStringLiteral("OLD"));
        replace.ReplaceCB->setEditText(QStringLiteral("newer"));
        replace.cbPromptOnReplace->setChecked(false);
        replace.btnReplaceAll->click();
    });
    EXPECT_EQ(replace.exec(), mrYesToAll);
    // Replace All reports origin 0 without touching the radio group, so the user's own choice of 1
    // is still there for the next run.
    EXPECT_EQ(replace.Origin, 0);
    EXPECT_EQ(replace.rgOrigin->ItemIndex(), 1);
    EXPECT_FALSE(replace.PromptOnReplace);
    EXPECT_EQ(Items(*replace.TextCB), QStringList{"OLD"});
    EXPECT_EQ(Items(*replace.ReplaceCB), (QStringList{"newer", "new"}));

    QTimer::singleShot(0, &replace, [&] { replace.btnCancel->click(); });
    EXPECT_EQ(replace.exec(), mrCancel);
}

TEST(ReplaceForm, HelpAsksForTheSearchContext) {
    TReplaceForm replace;
    int context = 0;
    replace.OnHelp = [&](int c) { context = c; };
    replace.btnHelp->click();
    EXPECT_EQ(context, 1066);
}

} // namespace
