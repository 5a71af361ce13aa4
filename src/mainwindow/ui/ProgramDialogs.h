#pragma once
// The program's user-dialog service: Qt's message boxes, except that the question with Yes, Yes to
// All, No and Cancel is the program's own overwrite window, so core code asks it as any question.

#include "platform/ui/QtUserDialogs.h"

namespace fenrik {

class TProgramDialogs : public TQtUserDialogs {
public:
    // "Yes to All" answers mrYesToAll, as a message box with that button does.
    TModalResult MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons,
                            const std::string& caption) override;
};

} // namespace fenrik
