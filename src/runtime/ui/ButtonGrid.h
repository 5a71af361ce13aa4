#pragma once
// The table control of designed forms whose rows are $LIST texts held on the client (TCells), one
// element per column. Columns are typed and each cell is shown formatted by its column's type; a
// click on a header cell sorts by that column (with FixedButtons on), remembering earlier sort
// columns; with editing on, the keyboard appends, inserts and deletes rows. The host that runs the
// form fills the rows; the grid itself only makes empty ones.
//
// The grid is a scroll area that draws its own cells: an optional header row, then one grid row
// per data row. While the store holds no row the grid still shows one empty data row (the
// placeholder).

#include "runtime/GridColumns.h"
#include "runtime/RowStore.h"
#include "runtime/RuntimeComponent.h"

#include <QAbstractScrollArea>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;

namespace fenrik {

using TFixedCellClickEvent = std::function<void(QObject* Sender, int ACol, int ARow)>;

class TButtonGrid : public QAbstractScrollArea, public TGridColumnsHost {
    Q_OBJECT
public:
    static constexpr int kDefaultColWidth = 64;
    static constexpr int kDefaultRowHeight = 24;

    explicit TButtonGrid(QWidget* parent = nullptr);
    ~TButtonGrid() override;

    char Delimiter() const { return delimiter_; }
    void SetDelimiter(char value) { delimiter_ = value; }
    bool ShowHeader() const { return fixedRows_ > 0; }
    void SetShowHeader(bool value);
    int ColCount() const { return gridColCount_; }
    void SetColCount(int value);
    // Data rows, not counting the header.
    int RowCount() const { return gridRowCount_ - fixedRows_; }
    // Values below 1 are ignored.
    void SetRowCount(int value);
    TGridColumns& Columns() { return columns_; }
    const TGridColumns& Columns() const { return columns_; }
    // Copies the columns and applies each.
    void SetColumns(const TGridColumns& value);
    // The grid is never aligned to its parent: the value is ignored.
    void SetAlign(int) {}

    // Raised by the host when it empties the rows (a locator listens to it), never by the grid.
    TNotifyEvent OnClearGrid;
    TNotifyEvent OnResize;
    // A click on a header cell.
    TFixedCellClickEvent OnFixedCellClick;

    // Options of the grid: editing lets the keyboard add and delete rows and opens the in-place
    // editor; FixedButtons makes the header cells buttons that sort.
    bool Editing() const { return editing_; }
    void SetEditing(bool value) { editing_ = value; }
    bool FixedButtons() const { return fixedButtons_; }
    void SetFixedButtons(bool value) { fixedButtons_ = value; }
    // The grid's own colours; a cell, its row or its column may override them.
    TColor Color = clWindow;
    TColor FontColor = clWindowText;

    TCells& Cells() { return cells_; }
    const TCells& Cells() const { return cells_; }
    // The one data row shown has no row behind it. Rows the host puts into the store end it too.
    bool PlaceholderRow() const { return placeholderRow_ && cells_.Count() == 0; }

    // While updating, nothing is repainted; EndUpdate sets RowCount to the rows of the store (none
    // leaves it) and repaints.
    void BeginUpdate() { updating_ = true; }
    void EndUpdate();
    bool Updating() const { return updating_; }

    // The cell of the data row that the grid row shows (the first for the header row).
    std::string GetCellText(int column, int gridRow) const;
    void AppendRow();
    void InsertEmptyRow(int dataRow);
    void DeleteRow(int gridRow);
    // Makes current the first row whose cell of the column begins with text, without regard to
    // case; nothing when none does. Columns count from 1.
    void Locate(int column, const std::string& text);
    // The first data row with the key; 0 when none has it.
    int FindRowByKey(const std::string& key) const;
    // Sorts the rows by the column (see TCells::Sort) and keeps the current row current.
    void SortByColumn(int column);
    void ColumnChanged(int index);
    void ApplyColumn(int index);

    // The cells of the grid, the header row included.
    int GridColCount() const { return gridColCount_; }
    int GridRowCount() const { return gridRowCount_; }
    int FixedRows() const { return fixedRows_; }
    int ColWidths(int column) const;
    // As the user's resizing does: the widths are then written back into the columns.
    void ResizeColumn(int column, int width);
    int Col() const { return col_; }
    int Row() const { return row_; }
    void SetCol(int value);
    void SetRow(int value);
    // The cell's rectangle in the viewport; empty when the cell does not exist.
    QRect CellRect(int column, int gridRow) const;
    // What a click on a header cell does.
    void FixedCellClick(int column, int gridRow);

    // The in-place editor, while one is open.
    QLineEdit* InplaceEditor() const { return editor_; }

protected:
    void ColumnsUpdated(int index) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetGridColCount(int value);
    void SetGridRowCount(int value);
    void Repaint();
    void UpdateScrollBars();
    void ColWidthsChanged();
    void DrawCell(QPainter& painter, int column, int gridRow, const QRect& rect);
    std::string NewRowText() const;
    int ColLeft(int column) const;
    int RowTop(int gridRow) const;
    // The cell under a viewport point: column and grid row, -1 outside.
    QPoint CellAt(const QPoint& pos) const;
    // The column whose right border is under the header point, -1 for none.
    int BorderAt(const QPoint& pos) const;
    void OpenEditor(const QString& text);
    void CloseEditor();
    void ScrollToCurrent();

    char delimiter_ = '~';
    int gridColCount_ = 1;
    int gridRowCount_ = 2;
    int fixedRows_ = 1;
    std::vector<int> colWidths_;
    int col_ = 0;
    int row_ = 1;
    bool editing_ = false;
    bool fixedButtons_ = false;
    bool placeholderRow_ = true;
    bool updating_ = false;
    TGridColumns columns_{this};
    TCells cells_;
    // Owned by the viewport; made on first use.
    QLineEdit* editor_ = nullptr;
    // A header border being dragged, or the header cell pressed.
    int resizing_ = -1;
    QPoint pressedHeader_{-1, -1};
};

} // namespace fenrik
