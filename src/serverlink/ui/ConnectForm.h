#pragma once
// The connection dialog: the connection values from a stored alias ("Connections") or typed in
// ("User connect"), plus the user name and password. It keeps the values for the data module and
// maintains the aliases with its alias editor.

#include "serverlink/Aliases.h"
#include "serverlink/ConnectionValues.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace fenrik {

class TEditForm;

class TConForm : public QDialog {
    Q_OBJECT
public:
    explicit TConForm(QWidget* parent = nullptr);
    ~TConForm() override;

    TConnectionValues& Values() { return values_; }
    const TConnectionValues& Values() const { return values_; }
    TEditForm& EditForm() const { return *editForm_; }
    // The aliases as loaded, in the order of the alias box.
    const std::vector<TAlias>& Aliases() const { return aliases_; }

    QTabWidget* PageControl;
    QWidget* ConnectionsPage;
    QWidget* UserConnectPage;
    QLabel* ConnectionLabel;
    QComboBox* AliasCB;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QGroupBox* DescriptionGroup;
    QLabel* AddressLbl;
    QLabel* HostLbl;
    QLabel* PortLbl;
    QLabel* NamespaceLbl;
    QLabel* TimeOutLbl;
    QLabel* AppNameLbl;
    QLabel* ClassNameLbl;
    QLineEdit* AddressEdit;
    QLineEdit* HostEdit;
    QLineEdit* PortEdit;
    QLineEdit* NamespaceEdit;
    QLineEdit* TimeOutEdit;
    QLineEdit* AppNameEdit;
    QLineEdit* ClassNameEdit;
    QLineEdit* LoginEdit;
    QLineEdit* PasswordEdit;
    QPushButton* ConnectBtn;
    QPushButton* CancelBtn;

public slots:
    void ConnectBtnClick();
    void AliasCBChange();
    void SpeedButton1Click(); // new connection
    void SpeedButton2Click(); // edit connection
    void SpeedButton3Click(); // delete connection
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void FormClose();
    void EnableAliasControls(bool enable);
    void ClearDescription();

    TConnectionValues values_;
    TAliasStore store_;
    std::vector<TAlias> aliases_;
    TEditForm* editForm_;
};

} // namespace fenrik
