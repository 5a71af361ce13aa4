#pragma once
// "Add New Locale": one locale name for the project pages, which read the box after OK.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace fenrik {

class TNewLocaleForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewLocaleForm(QWidget* parent = nullptr);

    QLineEdit* edtLocaleName;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

} // namespace fenrik
