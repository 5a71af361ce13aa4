#pragma once
// "Query Viewer": runs a class query of a loaded class with typed arguments and lists the chosen
// result columns.

#include <QDialog>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace fenrik {

class TClassExplorer;
class TMListQuery;
class TMObjectHolder;

class TQueryViewForm : public QDialog {
    Q_OBJECT
public:
    TQueryViewForm(TClassExplorer& explorer, TMObjectHolder& holder, TMListQuery& rows,
                   QWidget* parent = nullptr);

    void FormShow();
    void FillClasses();
    void FillQueries();
    void FillFields();
    void cmbQueryClassChange();
    void cmbQueryNameChange();
    void btnExecuteClick();
    void Button1Click();

    QComboBox *cmbQueryClass, *cmbQueryName;
    QLabel* lblParameters;
    QLineEdit* edtParameters;
    QListWidget* clbFields;
    QTreeWidget* listResults;
    QPushButton *btnExecute, *Button1, *btnClose;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TClassExplorer& explorer_;
    TMObjectHolder& holder_;
    TMListQuery& rows_;
};

} // namespace fenrik
