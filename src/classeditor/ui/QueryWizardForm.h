#pragma once
// The query wizard: the name and parameters of a new class query, its columns from the class's
// property tree, its conditions and its order, in four steps. The SQL text comes from the
// generator (QueryWizardCode.h).

#include "classeditor/QueryWizardCode.h"

#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace fenrik {

class TClassExplorer;

class TQueryWizardForm : public QDialog {
    Q_OBJECT
public:
    explicit TQueryWizardForm(TClassExplorer& explorer, QWidget* parent = nullptr);

    void SetQueryClass(const std::string& className);
    void ShowStep(int step);
    int Step() const { return step_; }
    void NextBtnClick();
    void BackBtnClick();
    void CancelBtnClick();
    void FormShow();
    void SpeedButton1Click();   // Add Property
    void SpeedButton2Click();   // Remove Property
    void SpeedButton3Click();   // Add All Properties
    void SpeedButton4Click();   // Remove All Properties
    void SpeedButton5Click();   // Move Up
    void SpeedButton6Click();   // Move Down
    void Button2Click(int tag); // AND (2) and OR (1)
    void Delete1Click();
    void Button1Click();
    void Delete2Click();
    void ColumnsTreeExpanding(QTreeWidgetItem* node);

    // What the steps hold, for the generator.
    std::vector<TWizardColumn> Columns() const;
    std::vector<TWizardCondition> Conditions() const;
    std::vector<TWizardOrder> Orders() const;

    QStackedWidget* NB;
    QLineEdit *QNameEdit, *QDecription, *QParamsEdit;
    QTreeWidget* ColumnsTree;
    QListWidget* ColumnsList;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5, *SpeedButton6;
    QTreeWidget* ConditionList;
    QComboBox *FieldNameCB, *ConditionCB, *ExpressionCB;
    QPushButton *Button2, *Button3;
    QTreeWidget* OrderList;
    QComboBox *OrderFNCB, *DirectionCB;
    QPushButton* Button1;
    QPushButton *BackBtn, *NextBtn, *CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AddPropertyNodes(QTreeWidgetItem* parent, const std::string& className, const std::string& prefix);
    void MoveToColumns(QTreeWidgetItem* node, const QString& prefix);
    void BuildTree();

    TClassExplorer& explorer_;
    std::string className_;
    int step_ = 0;
};

} // namespace fenrik
