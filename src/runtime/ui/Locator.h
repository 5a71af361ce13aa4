#pragma once
// Incremental search over a button grid: an edit box and a combo box of the searchable columns,
// placed under the grid. Typing in the edit moves the grid to the first row whose cell of the
// chosen column starts with the text; choosing a column sorts the grid by it.

#include "runtime/RuntimeComponent.h"
#include "runtime/ui/ButtonGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>

#include <vector>

namespace fenrik {

class TLocator : public TRuntimeComponent {
    Q_OBJECT
public:
    explicit TLocator(QObject* owner = nullptr);
    ~TLocator() override;

    TButtonGrid* Grid() const { return grid_; }
    void SetGrid(TButtonGrid* value);
    QLineEdit* Edit() const { return edit_; }
    void SetEdit(QLineEdit* value);
    QComboBox* ComboBox() const { return comboBox_; }
    void SetComboBox(QComboBox* value);

    TFixedCellClickEvent OnFixedCellClick;
    TNotifyEvent OnChange;

    // The column searched, counted from 1.
    int SearchColumn() const { return searchColumn_; }
    // False only while a header click chooses the column.
    bool UserChoice() const { return userChoice_; }

    // The combo box lists the captions of the visible columns that are not dates, in order.
    void FillColumns();
    void ColumnChosen(QObject* sender);
    void EditChanged();
    void EditEntered();
    void HeaderClicked(QObject* sender, int aCol, int aRow);
    void GridCleared();
    // The edit under the grid's left half, the combo box under its right half.
    void ArrangeControls();

protected:
    // The edit's focus-in is its enter event.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ForgetGrid();
    void ForgetEdit();
    void ForgetComboBox();

    QPointer<TButtonGrid> grid_;
    QPointer<QLineEdit> edit_;
    QPointer<QComboBox> comboBox_;
    std::vector<QMetaObject::Connection> gridConnections_;
    std::vector<QMetaObject::Connection> editConnections_;
    std::vector<QMetaObject::Connection> comboConnections_;
    int searchColumn_ = 1;
    bool userChoice_ = true;
};

} // namespace fenrik
