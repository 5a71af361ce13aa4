#pragma once
// The user-dialog service on Qt's message boxes, input dialog and file dialogs.

#include "platform/UserDialogs.h"

#include <QStringList>

namespace fenrik {

class TQtUserDialogs : public TUserDialogs {
public:
    TModalResult MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons,
                            const std::string& caption) override;
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
    std::optional<std::string> OpenFileName(const std::string& caption, const std::string& filter) override;
    std::optional<std::string> SaveFileName(const std::string& caption, const std::string& filter,
                                            const std::string& suggested) override;
    std::optional<std::vector<std::string>> OpenFileNames(TFileDialogSpec& spec) override;
    std::optional<std::string> SaveFileAs(TFileDialogSpec& spec) override;
    std::optional<std::string> ChooseFolder(const std::string& caption, const std::string& start) override;
};

// The "description|masks|..." filter as the name filters of a Qt file dialog; "*.*" is every file.
QStringList QtNameFilters(const std::string& filter);

} // namespace fenrik
