#pragma once
// The read-only table of a form's dataset: one column per "FieldName=Caption" line, one row per
// record, a header row with the captions. The grid holds only a window of rows as large as its
// visible area (TDBGridRows) and moves the dataset itself when the user clicks, scrolls or
// presses a navigation key; the vertical scroll bar then only tells whether the dataset is at its
// start (0), its end (2) or between (1).
//
// A scroll area that draws its own cells: row 0 is the header, row r shows window row r - 1.

#include "runtime/DBGridRows.h"
#include "runtime/EventDataSet.h"

#include <QAbstractScrollArea>
#include <QPointer>

#include <string>
#include <vector>

namespace fenrik {

class TCustomDBGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kDefaultColWidth = 64;
    static constexpr int kDefaultRowHeight = 24;

    // What a scroll bar asks for, as the grid's navigation reads it.
    enum class TScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbPosition, Top, Bottom, EndScroll };

    explicit TCustomDBGrid(QWidget* parent = nullptr);
    ~TCustomDBGrid() override;

    // Not stored: the number of column lines, at least 1; writes are ignored.
    int ColCount() const;
    void SetColCount(int) {}
    // The grid's rows, the header included; writes are ignored while designing.
    int RowCount() const { return rowCount_; }
    void SetRowCount(int value);
    bool Designing() const { return designing_; }
    void SetDesigning(bool value) { designing_ = value; }

    // Set while the grid itself moves the dataset.
    bool Busy() const { return busy_; }
    const TDBGridRows& Rows() const { return rows_; }
    TFDataLink* DataLink() const { return link_; }
    // The records the grid shows at once: the viewport's height in default rows.
    int VisibleRows() const;
    // The selected cell; rows count the header as 0.
    int Row() const { return row_; }
    int Col() const { return col_; }

    // A cell's rectangle in the viewport.
    QRect CellRect(int column, int row) const;
    // The text a cell shows and where it starts (the baseline is Y + the font's ascent).
    struct TCellText {
        QString Text;
        int X = 0;
        int Y = 0;
        TAlignment Alignment = taCenter;
    };
    TCellText CellText(int column, int row) const;

    // Moves the dataset to the record of the selected row.
    void Click();
    // Refills the window when the current record is not in it, and selects its row.
    void Resynchronise();
    void VerticalScroll(TScrollCode code, int position = 0);

protected:
    const std::vector<std::string>& Columns() const { return columns_; }
    // Sets the column count to the lines (at least 1) and repaints.
    void SetColumns(std::vector<std::string> lines);
    TFDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TFDataSource* value);

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void DataChange(TDataEvent event, std::intptr_t info);
    TFDataSet* ActiveDataSet() const;
    void SetGridRowCount(int value);
    void SelectRow(int row);
    void RepaintRow(int row);
    void UpdateScrollBar();
    void UpdateHorizontalBar();
    void ScrollAction(int action);
    // The cell under a viewport point: column and row, -1 outside.
    QPoint CellAt(const QPoint& pos) const;
    int ColLeft(int column) const;

    std::vector<std::string> columns_;
    std::vector<std::string> fieldNames_{std::string()};
    QPointer<TFDataSource> dataSource_;
    QPointer<TFDataLink> link_;
    TDBGridRows rows_;
    int rowCount_ = 2;
    int row_ = 1;
    int col_ = 0;
    bool busy_ = false;
    bool designing_ = false;
    QPoint pressed_{-1, -1};
};

class TDBGrid : public TCustomDBGrid {
    Q_OBJECT
public:
    using TCustomDBGrid::TCustomDBGrid;

    using TCustomDBGrid::Columns;
    using TCustomDBGrid::DataSource;
    using TCustomDBGrid::SetColumns;
    using TCustomDBGrid::SetDataSource;

    // Kept with the design; the grid never edits.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }

private:
    bool readOnly_ = false;
};

} // namespace fenrik
