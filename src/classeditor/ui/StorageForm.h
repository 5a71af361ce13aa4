#pragma once
// "Storage Properties": the editor of a default or serial storage: its globals, its data nodes
// (which properties go into which node of the data global) and its index nodes. It edits a copy
// that lives apart from the class; the opener writes the copy back after OK.

#include "classmodel/Storage.h"

#include <QDialog>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace fenrik {

class TStorageForm : public QDialog {
    Q_OBJECT
public:
    explicit TStorageForm(double serverVersion, QWidget* parent = nullptr);
    ~TStorageForm() override;

    // "name=kind" per property of the class and its supers; set before SetStorage.
    std::vector<std::string> PropertyList;
    void SetTypeItems(const std::vector<std::string>& types, const std::string& current);
    // The property choices ("One Property:", "Array Property:") are for the default storage only.
    void SetPropertyControlsEnabled(bool enabled);
    void SetStorage(const TStorageDefinition& storage);
    // The edited copy; after OK it holds what the user chose.
    const TStorageDefinition& Copy() const { return *copy_; }

    void FormShow();
    void treeStorageChange();
    void btnOKClick();
    void btnCancelClick();
    void pmDataNodesPopup();
    void pmiNewClick();
    void pmiDeleteClick();
    void sbNewClick();
    void sbDeleteClick();
    void snNewIndexClick();
    void sbDelIndexClick();
    void listDataNodesDblClick();
    void lvIndexDblClick();
    void sbUpClick();
    void sbDownClick();
    void edtNodeNameChange();
    void edtIndexNameChange();
    void edtSubscriptChange();
    void ReferenceChangeTimerTimer();

    QTreeWidget* treeStorage;
    QStackedWidget* Notebook;
    QLineEdit *edtName, *edtData, *edtIndex, *edtCounter;
    QComboBox* cmbType;
    QPlainTextEdit* MemoDescription;
    QTreeWidget *listDataNodes, *lvIndex;
    QToolButton *sbNew, *sbDelete, *snNewIndex, *sbDelIndex, *sbUp, *sbDown;
    QLineEdit *edtNodeName, *edtSubscript, *edtIndexName, *edtIndexLocation;
    QRadioButton *rbOne, *rbArray, *rbSeveral;
    QComboBox *cmbOne, *cmbArray;
    QListWidget* clbSeveral;
    QLabel* lblGlobalReference;
    QMenu* pmDataNodes;
    QAction *pmiNew, *pmiDelete;
    QPushButton *btnOK, *btnCancel;
    QTimer* ReferenceChangeTimer;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildTree();
    void StorePendingNode();
    void ShowNodePage(QTreeWidgetItem* node);
    void ShowDataNode(const TStorageDataDefinition& node);
    void FillPickers();
    void RefreshReference();
    void AddDataNode();
    void AddIndexNode();
    void DeleteTreeNode(QTreeWidgetItem* node);
    QTreeWidgetItem* NodeOf(const void* object) const;
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const std::string& caption, int state, void* object);

    double version_;
    TStorageDefinitions copies_; // holds the copy apart from the class's storages
    TStorageDefinition* copy_ = nullptr;
    QTreeWidgetItem* pending_ = nullptr;
    QTreeWidgetItem *dataFolder_ = nullptr, *indexFolder_ = nullptr;
    bool filling_ = false;
};

} // namespace fenrik
