#include "mainwindow/ui/ProgramDialogs.h"

#include "classeditor/ui/ClassDialogs.h"
#include "platform/CodePage.h"

#include <QApplication>

namespace fenrik {

TModalResult TProgramDialogs::MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons,
                                         const std::string& caption) {
    if (buttons != (mbYes | mbYesToAll | mbNo | mbCancel))
        return TQtUserDialogs::MessageDlg(text, type, buttons, caption);
    TOverwriteForm form(QApplication::activeWindow());
    const TModalResult answer =
        form.Execute(ToQString(caption.empty() ? ApplicationTitle() : caption), ToQString(text));
    // The window closes with OK on "Yes to All"; the question asked for that button's answer.
    return answer == TModalResult::mrOk ? TModalResult::mrYesToAll : answer;
}

} // namespace fenrik
