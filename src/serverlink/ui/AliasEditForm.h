#pragma once
// The alias editor: one connection alias's name and values. A new alias's name must not be empty
// or taken; an existing alias keeps its name.

#include "serverlink/Aliases.h"

#include <QDialog>
#include <vector>

class QLineEdit;
class QPushButton;

namespace fenrik {

class TEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditForm(QWidget* parent = nullptr);

    // Shows the editor empty with the caption "Add Alias"; on OK fills alias and answers true.
    // The name is refused while it is empty or one of existing.
    bool EditNew(const std::vector<TAlias>& existing, TAlias& alias);
    // Shows the alias with the caption "Edit Alias" and its name read-only; on OK copies the seven
    // other values into alias and answers true.
    bool EditExisting(TAlias& alias);

    bool EditMode() const { return editMode_; }

    QLineEdit* AliasEdit;
    QLineEdit* AddressEdit;
    QLineEdit* HostEdit;
    QLineEdit* PortEdit;
    QLineEdit* NamespaceEdit;
    QLineEdit* TimeoutEdit;
    QLineEdit* AppNameEdit;
    QLineEdit* ClassNameEdit;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetEditMode(bool editing);
    void Show(const TAlias& alias);
    TAlias Edited() const;

    bool editMode_ = false;
    std::vector<TAlias> existing_;
};

} // namespace fenrik
