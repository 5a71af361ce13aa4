#pragma once
// "String resource editor": an ID and its value for the project pages. OK needs an ID.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace fenrik {

class TStringResourceForm : public QDialog {
    Q_OBJECT
public:
    explicit TStringResourceForm(QWidget* parent = nullptr);

    QLineEdit* edtId;
    QLineEdit* edtValue;
    QPushButton* btnOK;
    QPushButton* btnCancel;

public slots:
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace fenrik
