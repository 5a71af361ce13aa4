/*
 * Ties a grid, an edit and a combo box together so that typing searches the grid and choosing a
 * column changes what is searched. The controls are not owned: each is held by a QPointer with its
 * connections stored beside it, and a Forget method undoes the link before another control takes
 * its place. searchColumn_ is the shared state, set from the combo box in ColumnChosen or from the
 * header in HeaderClicked, and used for each Locate call. userChoice_ tells ColumnChosen which of
 * the two it is serving.
 */
#include "runtime/ui/Locator.h"

#include "platform/CodePage.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace fenrik {

namespace {

void DisconnectAll(std::vector<QMetaObject::Connection>& connections) {
    for (const QMetaObject::Connection& c : connections)
        QObject::disconnect(c);
    connections.clear();
}

} // namespace

TLocator::TLocator(QObject* owner) : TRuntimeComponent(owner) {}

TLocator::~TLocator() {
    BeginDestroy();
    ForgetGrid();
    ForgetEdit();
    ForgetComboBox();
}

// ---- the linked controls ----

// A control that is freed is forgotten: its pointer empties itself and its connections go.

void TLocator::ForgetGrid() {
    DisconnectAll(gridConnections_);
    // The grid's handlers capture this locator, so they must be emptied before it lets go of the
    // grid, or the grid would call into a freed object.
    if (grid_) {
        grid_->OnFixedCellClick = nullptr;
        grid_->OnClearGrid = nullptr;
        grid_->OnResize = nullptr;
    }
    grid_ = nullptr;
}

void TLocator::ForgetEdit() {
    DisconnectAll(editConnections_);
    if (edit_)
        edit_->removeEventFilter(this);
    edit_ = nullptr;
}

void TLocator::ForgetComboBox() {
    DisconnectAll(comboConnections_);
    comboBox_ = nullptr;
}

void TLocator::SetGrid(TButtonGrid* value) {
    if (value == grid_)
        return;
    ForgetGrid();
    grid_ = value;
    if (value) {
        // This takes over the grid's own handler. Code that wants the header clicks sets the
        // locator's OnFixedCellClick, which HeaderClicked raises.
        value->OnFixedCellClick = [this](QObject* sender, int aCol, int aRow) {
            HeaderClicked(sender, aCol, aRow);
        };
        value->OnClearGrid = [this](QObject*) { GridCleared(); };
        value->OnResize = [this](QObject*) { ArrangeControls(); };
        gridConnections_.push_back(
            connect(value, &QObject::destroyed, this, [this] { DisconnectAll(gridConnections_); }));
    }
    ArrangeControls();
}

void TLocator::SetEdit(QLineEdit* value) {
    if (value == edit_)
        return;
    ForgetEdit();
    edit_ = value;
    if (value) {
        editConnections_.push_back(connect(value, &QLineEdit::textChanged, this, [this] { EditChanged(); }));
        editConnections_.push_back(
            connect(value, &QObject::destroyed, this, [this] { DisconnectAll(editConnections_); }));
        value->installEventFilter(this);
    }
    ArrangeControls();
}

void TLocator::SetComboBox(QComboBox* value) {
    if (value == comboBox_)
        return;
    ForgetComboBox();
    comboBox_ = value;
    if (value) {
        comboConnections_.push_back(
            connect(value, &QComboBox::currentIndexChanged, this, [this, value] { ColumnChosen(value); }));
        comboConnections_.push_back(
            connect(value, &QObject::destroyed, this, [this] { DisconnectAll(comboConnections_); }));
        value->setEditable(false); // a drop-down list
        // SetGrid does not fill the list, so a grid linked after the combo box shows its columns
        // only once FillColumns is called.
        FillColumns();
    }
    ArrangeControls();
}

bool TLocator::eventFilter(QObject* watched, QEvent* event) {
    // The type first: the edit passes events here while it is freed, when it is no edit any more.
    if (event->type() == QEvent::FocusIn && watched == edit_.data())
        EditEntered();
    return TRuntimeComponent::eventFilter(watched, event);
}

// ---- handlers ----

void TLocator::FillColumns() {
    if (Designing() || !grid_ || !comboBox_)
        return;
    // Clearing the list and adding its first item both change the current index; unblocked, that
    // would run ColumnChosen and sort the grid.
    const QSignalBlocker blocker(comboBox_);
    const QString previous = comboBox_->currentText();
    comboBox_->clear();
    const TGridColumns& columns = grid_->Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        const TGridColumn* column = columns.Items(i);
        if (column->Visible() && column->ColumnType() != ctDate)
            comboBox_->addItem(ToQString(column->Caption()));
    }
    // Keeps the user's column if its caption is still listed; findText gives -1 if not. An empty
    // previous text goes straight to -1 so that it cannot match a column without a caption.
    comboBox_->setCurrentIndex(previous.isEmpty() ? -1 : comboBox_->findText(previous));
}

void TLocator::ColumnChosen(QObject* sender) {
    if (!comboBox_ || comboBox_->currentIndex() < 0)
        return;
    // After a header click searchColumn_ is already set and the grid is not sorted from here.
    if (userChoice_ && grid_) {
        const std::string caption = FromQString(comboBox_->currentText());
        const TGridColumns& columns = grid_->Columns();
        // The item's index is no column index, as hidden and date columns are left out of the
        // list. With the columns Date, Name and City, item 0 is "Name", found at i = 1:
        // searchColumn_ becomes 2 and the grid sorts by column 1.
        for (int i = 0; i < columns.Count(); ++i) {
            if (columns.Items(i)->Caption() == caption) {
                searchColumn_ = i + 1;
                break;
            }
        }
        grid_->SortByColumn(searchColumn_ - 1);
    }
    if (edit_) {
        // The focus-in event reaches EditEntered, which selects the text, so typing starts a new
        // search. The text already there is first looked up in the new column.
        edit_->setFocus();
        if (grid_ && !edit_->text().isEmpty())
            grid_->Locate(searchColumn_, FromQString(edit_->text()));
    }
    if (OnChange)
        OnChange(sender);
}

void TLocator::EditChanged() {
    if (comboBox_ && grid_ && edit_ && !edit_->text().isEmpty() && comboBox_->currentIndex() >= 0)
        grid_->Locate(searchColumn_, FromQString(edit_->text()));
}

void TLocator::EditEntered() {
    if (edit_)
        edit_->selectAll();
}

void TLocator::HeaderClicked(QObject* sender, int aCol, int aRow) {
    // Stays false until OnFixedCellClick returns, so that handler and OnChange can both tell a
    // header click from a choice in the combo box.
    userChoice_ = false;
    searchColumn_ = aCol + 1;
    if (comboBox_ && grid_) {
        const TGridColumn* column = grid_->Columns().Items(aCol);
        const int item = column ? comboBox_->findText(ToQString(column->Caption())) : -1;
        if (item >= 0) {
            {
                // The signal would come only if the index changed. Blocking it and calling
                // ColumnChosen directly runs it exactly once, also when the same header is clicked
                // again.
                const QSignalBlocker blocker(comboBox_);
                comboBox_->setCurrentIndex(item);
            }
            ColumnChosen(comboBox_);
        }
    }
    if (OnFixedCellClick)
        OnFixedCellClick(sender, aCol, aRow);
    userChoice_ = true;
}

void TLocator::GridCleared() {
    if (comboBox_) {
        const QSignalBlocker blocker(comboBox_);
        comboBox_->setCurrentIndex(-1);
    }
    // This runs EditChanged, which ignores an empty text, so the grid does not move.
    if (edit_)
        edit_->clear();
}

void TLocator::ArrangeControls() {
    if (Destroying() || !grid_)
        return;
    // The geometry is relative to the grid's parent, so the controls line up only if they share
    // that parent. A grid at 10, 20 that is 301 wide and 100 high puts the edit at 10, 120 and the
    // combo box at 160, 120, each 150 wide.
    const QRect g = grid_->geometry();
    const int top = g.top() + g.height();
    const int half = g.width() / 2;
    if (edit_)
        edit_->setGeometry(g.left(), top, half, edit_->height());
    if (comboBox_)
        comboBox_->setGeometry(g.left() + half, top, half, comboBox_->height());
}

} // namespace fenrik
