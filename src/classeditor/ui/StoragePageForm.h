#pragma once
// The Storage page's storage list: the buttons of "GroupBox4", the window's storage grid with its
// header row, in-place rename and the storage-type pick list, and the storage editors it opens
// (one dialog per use). The rules are the core page's (StoragePage.h).

#include "classeditor/StoragePage.h"

#include <QObject>
#include <functional>

class QComboBox;
class QDialog;
class QGroupBox;
class QTableWidget;
class QToolButton;
class QWidget;

namespace fenrik {

class TClassPageEditor;
class TClassTreeNode;
class THighlighter;
class TRadioGroup;
class TSQLStorageForm;
class TStorageForm;

class TStoragePageForm : public QObject {
    Q_OBJECT
public:
    TStoragePageForm(TClassEditorHost& host, TClassExplorer& explorer, TClassPageEditor& pages,
                     QWidget* shStorage, TRadioGroup* rgClassType, QComboBox* cmbStorage,
                     const THighlighter* codeHighlighter, QObject* parent = nullptr);
    ~TStoragePageForm() override;

    TStoragePage& Page() { return page_; }

    void ShowStoragePage(TClassTreeNode* node);
    void sbStorageNewClick();
    void sbStorageDeleteClick();
    void sbStorageEditClick();
    // The grid's events: its cells' texts, the editor a cell gets, the text it starts with, and
    // the text the user leaves in it.
    void grdStoragesDrawCell();
    bool grdStoragesGetEditStyle(int col) const; // true: a pick list
    std::string grdStoragesGetEditText(int row, int col) const;
    void grdStoragesSetEditText(int row, int col, const std::string& value);
    std::vector<std::string> grdStoragesGetPicklist() const;

    // Runs a storage editor modally and gives its result; tests put a driver in its place.
    std::function<int(QDialog&)> ExecDialog;

    TRadioGroup* rgClassType;
    QComboBox* cmbStorage;
    QGroupBox* GroupBox4;
    QToolButton *sbStorageNew, *sbStorageDelete, *sbStorageEdit;
    QTableWidget* FStorageGrid;

private:
    int StorageCount() const;
    int CurrentStorageIndex() const;
    void ShowCurrentClass();

    TClassEditorHost& host_;
    TClassExplorer& explorer_;
    TClassPageEditor& pages_;
    TStoragePage page_;
    const THighlighter* codeHighlighter_;
};

} // namespace fenrik
