#pragma once
// "SQL Storage Editor": the editor of an SQL storage: its SQL binding and the maps that lay rows
// out in globals (data fields, RowID specifications, subscript levels with their invalid
// conditions and access variables). It edits a copy that lives apart from the class; the opener
// writes the copy back after OK.

#include "classmodel/Storage.h"

#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace fenrik {

class THighlighter;
class TSynEdit;

class TSQLStorageForm : public QDialog {
    Q_OBJECT
public:
    TSQLStorageForm(double serverVersion, const THighlighter* codeHighlighter, QWidget* parent = nullptr);
    ~TSQLStorageForm() override;

    // "name=kind" per property of the class and its supers; set before SetStorage.
    std::vector<std::string> PropertyList;
    void SetTypeItems(const std::vector<std::string>& types, const std::string& current);
    void SetStorage(const TStorageDefinition& storage);
    const TStorageDefinition& Copy() const { return *copy_; }

    void FormShow();
    void treeStorageChange();
    void OKClick();
    void sbNewConditionClick();
    void sbDeleteConditionClick();
    void SpeedButton2Click(); // new access variable
    void SpeedButton1Click(); // delete access variable
    void cbUseRetreivalCodeClick();
    // The form leaves these unconnected.
    void sbNewDataClick();
    void sbDeleteDataClick();
    void sbNewSubscriptClick();
    void sbDeleteSubscriptClick();
    void sbNewRowIDClick();
    void sbDeleteRowIDClick();
    void sbNewMapClick();
    void sbDeleteMapClick();
    void lstDataDblClick();
    static bool lstDataCompare(const std::string& piece1, const std::string& piece2);
    void grdInvCondSetEditText(int row, int col, const std::string& value);

    QTreeWidget* treeStorage;
    QStackedWidget* Notebook;
    // Storage page.
    QLineEdit *edtName, *edDataLocation, *edIndexLocation, *edStreamLocation, *edDefaultData, *edIDExpression,
        *edIdLocation;
    QComboBox* cmbType;
    QPlainTextEdit* MemoDescription;
    QCheckBox* cbFinal;
    QWidget *Panel6, *Panel7, *Panel8;
    // Binding page.
    QComboBox *cmbStorageType, *cmbNodeStructure;
    QLineEdit *edtGlobalname, *edtTableNumber, *edtRowIDName, *edtIDExpression;
    QLineEdit *edSQLChildSub, *edSQLIDExpression, *edSqlRowIdName, *edSqlRowIdProperty, *edSqlTableNumber,
        *edState;
    // Lists of the folders.
    QTreeWidget *lstMaps, *lstData, *lstRowId, *lstSubscripts;
    // Map page.
    QLineEdit *edtMName, *edtMGlobalName, *edtMPopulationPerc, *edtMPopulationType;
    QComboBox *cmbMType, *cmbMNodeStructure;
    // Data field page.
    QComboBox* cmbDName;
    QLineEdit *edtDNode, *edtDDelimiter, *edtDPiece;
    QCheckBox* cbUseRetreivalCode;
    TSynEdit* mwRetreivalCode;
    // RowID page.
    QLineEdit *edtRName, *edtRField, *edtRExpression;
    // Subscript page.
    QLineEdit *edtSName, *edtSExpression, *edtSDelimiter, *edtSStartValue, *edtSStopExpression,
        *edtSStopValue;
    QLineEdit *edDataAccess, *edLoopInitValue, *edNullMarker;
    QWidget* Panel42; // the fields from 4.2
    QComboBox* cmbSAccessType;
    TSynEdit* mweNextCode;
    QTableWidget *grdInvCond, *grdAccessvars;
    QToolButton *sbNewCondition, *sbDeleteCondition, *SpeedButton1, *SpeedButton2;
    QWidget* tsAccessvars;
    QPushButton *OK, *Cancel;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void BuildTree();
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const std::string& caption, int state, void* object);
    void AddMapNode(QTreeWidgetItem* mapsNode, TSQLMapDefinition& map);
    void StorePendingNode();
    void ShowNodePage(QTreeWidgetItem* node);
    void FillStoragePage();
    void FillSubscriptGrids(TSQLMapSubscriptDefinition& subscript);
    TSQLMapSubscriptDefinition* PendingSubscript() const;
    QTreeWidgetItem* FolderChild(const QString& caption) const;
    void DeleteListItem(QTreeWidget* list, const char* question);
    bool V42() const { return version_ >= 4.2; }

    double version_;
    TStorageDefinitions copies_; // holds the copy apart from the class's storages
    TStorageDefinition* copy_ = nullptr;
    QTreeWidgetItem* pending_ = nullptr;
    bool filling_ = false;
};

} // namespace fenrik
