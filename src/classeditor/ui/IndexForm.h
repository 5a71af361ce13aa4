#pragma once
// The index dialog: an index's name, type, properties, flags, data and parameters. The opener sets
// the index and its class before showing it.

#include "classmodel/ClassMembers.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

namespace fenrik {

class TCacheClass;

class TIndexForm : public QDialog {
    Q_OBJECT
public:
    explicit TIndexForm(double serverVersion, QWidget* parent = nullptr);

    // The index and its class; the controls show the index.
    void SetIndex(TCacheIndex& index, TCacheClass& cls);

    void FormShow();
    void Button1Click();
    void Button2Click();
    void ExtentRBClick();
    void AttributeRBClick();
    void DataYesRBClick();
    void DataNoRBClick();
    void BtnNewParameterClick();
    void lvParamsViewDblClick();
    void BtnDelParameterClick();
    void lvParamsViewEnter();
    void lvParamsViewExit();
    // Esc: ignored while the parameter list has the focus.
    void reject() override;

    QTabWidget* PageControl;
    QWidget* tsParameters;
    QLineEdit *IndexNameEdit, *edtSQLName, *AttributeEdit, *DataEdit;
    QLabel *lblIndexType, *lblSQLName;
    QComboBox* cmbIndexType;
    QRadioButton *AttributeRB, *ExtentRB, *DataYesRB, *DataNoRB;
    QCheckBox *UniqueCB, *IDKeyCB, *PrimaryKeyCB;
    QTreeWidget* lvParamsView;
    QPushButton *BtnNewParameter, *BtnEditParameter, *BtnDelParameter;
    QPlainTextEdit* DescriptionMemo;
    QPushButton *Button1, *Button2;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double version_;
    TCacheIndex* index_ = nullptr;
    TCacheClass* class_ = nullptr;
    bool cancelIsEscape_ = true;
};

} // namespace fenrik
