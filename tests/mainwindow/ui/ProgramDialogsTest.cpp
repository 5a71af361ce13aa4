// The program's dialog service asks Yes / Yes to All / No / Cancel in the overwrite window with
// the question as its message; any other question stays a message box.

#include "mainwindow/ui/ProgramDialogs.h"
#include "classeditor/ui/ClassDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace fenrik;

namespace {

TEST(ProgramDialogs, TheFourButtonQuestionIsTheOverwriteWindow) {
    TProgramDialogs dialogs;
    QString message;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TOverwriteForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        message = form->lblMessage->text();
        form->findChildren<QPushButton*>().at(1)->click(); // "Yes to &All"
    });
    EXPECT_EQ(dialogs.MessageDlg("Are you sure you want to delete routine \"A.MAC\"?",
                                 TMsgDlgType::mtConfirmation, mbYes | mbYesToAll | mbNo | mbCancel, {}),
              TModalResult::mrYesToAll);
    EXPECT_EQ(message, QStringLiteral("Are you sure you want to delete routine \"A.MAC\"?"));

    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(dialogs.MessageDlg("Save?", TMsgDlgType::mtConfirmation, mbYes | mbNo, {}), TModalResult::mrNo);
}

} // namespace
