/*
 * Draws a grid of stored rows with an optional header, and handles its keys, mouse, column widths
 * and in-place editor. Grid rows include the header, so a data row is the grid row less
 * fixedRows_; a grid column c shows cell c + 1, since cell 0 is the row's key. Column changes come
 * in through ColumnsUpdated and set the widths used for drawing, while widths dragged with the
 * mouse are written back to the columns. Changes of several rows belong between BeginUpdate and
 * EndUpdate, which takes the row count from the store and repaints.
 */
#include "runtime/ui/ButtonGrid.h"

#include "codeeditor/ui/Highlighters.h"
#include "platform/CodePage.h"
#include "runtime/DisplayText.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace fenrik {

namespace {
constexpr int kGridLine = 1;
// How near a header border the mouse must be to drag it.
constexpr int kBorderGrip = 3;
} // namespace

TButtonGrid::TButtonGrid(QWidget* parent) : QAbstractScrollArea(parent), colWidths_(1, kDefaultColWidth) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events would arrive only with a button down, and the cursor could not
    // change over a header border.
    viewport()->setMouseTracking(true);
    UpdateScrollBars();
}

TButtonGrid::~TButtonGrid() {
    // The editor loses its focus while it is freed; by then nothing must answer its signals.
    if (editor_) {
        editor_->disconnect();
        delete editor_;
    }
}

// ---- sizes and counts ----

void TButtonGrid::SetGridColCount(int value) {
    // The grid keeps at least one column even for an empty collection, so col_ has a valid value
    // and colWidths_ is not empty.
    value = std::max(1, value);
    if (value == gridColCount_)
        return;
    gridColCount_ = value;
    colWidths_.resize(static_cast<std::size_t>(value), kDefaultColWidth);
    col_ = std::min(col_, value - 1);
    UpdateScrollBars();
    Repaint();
}

void TButtonGrid::SetGridRowCount(int value) {
    // At least one row below the header remains, which also keeps the lower bound of the clamp of
    // row_ from exceeding its upper bound.
    value = std::max(fixedRows_ + 1, value);
    if (value == gridRowCount_)
        return;
    gridRowCount_ = value;
    row_ = std::clamp(row_, fixedRows_, value - 1);
    UpdateScrollBars();
    Repaint();
}

void TButtonGrid::SetColCount(int value) {
    SetGridColCount(value);
}

void TButtonGrid::SetRowCount(int value) {
    // A count of 0 leaves the grid as it is. After the last stored row is deleted, the one row
    // still shown thus stays as the placeholder.
    if (value < 1)
        return;
    SetGridRowCount(value + fixedRows_);
    Repaint();
}

void TButtonGrid::SetShowHeader(bool value) {
    if (value == ShowHeader())
        return;
    const int dataRows = RowCount();
    // The current row is remembered as a data row so that the same data stays current: grid row 3
    // with a header is data row 2 and becomes grid row 2 when the header goes.
    const int dataRow = row_ - fixedRows_;
    fixedRows_ = value ? 1 : 0;
    gridRowCount_ = dataRows + fixedRows_;
    row_ = dataRow + fixedRows_;
    UpdateScrollBars();
    Repaint();
}

void TButtonGrid::SetColumns(const TGridColumns& value) {
    if (&value == &columns_)
        return;
    SetColCount(value.Count());
    // Assign reports -1, for which ColumnsUpdated sets only the number of columns. The loop below
    // is therefore needed to bring over the widths and visibility.
    columns_.Assign(value);
    for (int i = 0; i < columns_.Count(); ++i)
        ApplyColumn(i);
}

int TButtonGrid::ColWidths(int column) const {
    return column >= 0 && column < gridColCount_ ? colWidths_[static_cast<std::size_t>(column)] : 0;
}

void TButtonGrid::ResizeColumn(int column, int width) {
    if (column < 0 || column >= gridColCount_)
        return;
    // A border dragged to the left of its column's left edge gives a negative width, which becomes
    // 0.
    colWidths_[static_cast<std::size_t>(column)] = std::max(0, width);
    UpdateScrollBars();
    viewport()->update();
    ColWidthsChanged();
}

void TButtonGrid::ColWidthsChanged() {
    // The widths are taken first: writing one back updates the grid from every column's Width.
    const std::vector<int> widths = colWidths_;
    const int n = std::min(gridColCount_, columns_.Count());
    for (int c = 0; c < n; ++c)
        columns_.Items(c)->SetWidth(widths[static_cast<std::size_t>(c)]);
}

void TButtonGrid::SetCol(int value) {
    value = std::clamp(value, 0, gridColCount_ - 1);
    if (value == col_)
        return;
    // The editor lies over the old cell and is not moved with the selection, so it is hidden
    // before col_ changes.
    CloseEditor();
    col_ = value;
    ScrollToCurrent();
    viewport()->update();
}

void TButtonGrid::SetRow(int value) {
    // The lower bound is the first row below the header, so a header row cannot become current.
    // Callers may pass values out of range, as the key handling does.
    value = std::clamp(value, fixedRows_, gridRowCount_ - 1);
    if (value == row_)
        return;
    CloseEditor();
    row_ = value;
    ScrollToCurrent();
    viewport()->update();
}

// ---- updates ----

void TButtonGrid::Repaint() {
    if (!updating_)
        viewport()->update();
}

void TButtonGrid::EndUpdate() {
    // The flag is cleared before SetRowCount, whose calls of Repaint would otherwise do nothing.
    // It is a flag and not a count, so the first EndUpdate ends the update however often
    // BeginUpdate was called.
    updating_ = false;
    SetRowCount(cells_.Count());
    viewport()->update();
}

void TButtonGrid::ColumnsUpdated(int index) {
    // An index of -1 stops here, with the count adjusted and the widths of the existing columns
    // untouched.
    SetGridColCount(columns_.Count());
    if (index >= 0)
        ColumnChanged(index);
}

void TButtonGrid::ColumnChanged(int index) {
    if (columns_.Count() == 0)
        columns_.Add(); // updates the grid for the new column in turn
    // Comes before the loop so that colWidths_ has an entry for each column that is written.
    SetGridColCount(columns_.Count());
    for (int c = 0; c < columns_.Count(); ++c)
        colWidths_[static_cast<std::size_t>(c)] = columns_.Items(c)->Width();
    ApplyColumn(index);
    UpdateScrollBars();
    viewport()->update();
}

void TButtonGrid::ApplyColumn(int index) {
    if (index < 0)
        return;
    while (columns_.Count() <= index)
        columns_.Add();
    TGridColumn* column = columns_.Items(index);
    int width = 0;
    if (column->Visible()) {
        // A visible column whose Width is 0 is shown with the width saved while it was hidden.
        width = column->Width() != 0 ? column->Width() : column->SavedWidth;
    } else if (column->Width() != 0) {
        // A hidden column is shown with width 0 and its own width is kept: a column of 80 saves
        // 80. The test for 0 stops a zero Width, such as ColWidthsChanged may write back, from
        // replacing the saved 80.
        column->SavedWidth = column->Width();
    }
    if (index < gridColCount_)
        colWidths_[static_cast<std::size_t>(index)] = width;
    UpdateScrollBars();
    Repaint();
}

// ---- rows ----

std::string TButtonGrid::GetCellText(int column, int gridRow) const {
    // A header row reads as the first data row. The column is the store's, so 0 gives the row's
    // key.
    return cells_.GetCell(column, std::max(0, gridRow - fixedRows_));
}

std::string TButtonGrid::NewRowText() const {
    return std::string(static_cast<std::size_t>(gridColCount_), delimiter_);
}

void TButtonGrid::AppendRow() {
    // The placeholder already takes up a grid row, so the first real row fills it and the count
    // stays the same. Otherwise the count grows before SetRow below, whose clamp would not let the
    // new row be reached.
    if (!PlaceholderRow())
        SetRowCount(RowCount() + 1);
    const int dataRow = cells_.Count();
    cells_.InsertRow(dataRow, NewRowText());
    SetRow(dataRow + fixedRows_);
    placeholderRow_ = false;
}

void TButtonGrid::InsertEmptyRow(int dataRow) {
    if (!PlaceholderRow())
        SetRowCount(RowCount() + 1);
    // An index outside the store puts the row at the nearest end. The current row keeps its
    // number, so after the Insert key the new row is the current one and the old row follows it.
    cells_.InsertRow(std::clamp(dataRow, 0, cells_.Count()), NewRowText());
    placeholderRow_ = false;
}

void TButtonGrid::DeleteRow(int gridRow) {
    // Only the placeholder shows: there is no row to delete.
    if (PlaceholderRow())
        return;
    // Noted before the store is touched, while the count still tells that this is the last row.
    if (RowCount() == 1)
        placeholderRow_ = true;
    const int dataRow = gridRow - fixedRows_;
    if (dataRow >= 0 && dataRow < cells_.Count())
        cells_.Delete(dataRow);
    // When the last of several rows goes, the smaller count also pulls row_ back to the new last
    // row.
    SetRowCount(cells_.Count());
    Repaint();
}

// Moves to the first row whose cell begins with the text under the collation, and leaves the
// current row alone when there is none. The column counts as in the store: 0 searches the row keys
// and 1 the first grid column.
void TButtonGrid::Locate(int column, const std::string& text) {
    const TTextCollation collation;
    for (int r = 0; r < cells_.Count(); ++r) {
        if (collation.StartsWith(cells_.GetCell(column, r), text)) {
            SetRow(r + fixedRows_);
            return;
        }
    }
}

int TButtonGrid::FindRowByKey(const std::string& key) const {
    for (int r = 0; r < cells_.Count(); ++r)
        if (cells_.Row(r).RowKey == key)
            return r;
    // A missing key gives the same result as a key found in the first row.
    return 0;
}

void TButtonGrid::SortByColumn(int column) {
    if (column == -1 || RowCount() == 1)
        return;
    // An outer update must stay open until its own EndUpdate, so this one is closed only if it was
    // opened here.
    const bool wasUpdating = updating_;
    BeginUpdate();
    std::string key;
    const bool rows = cells_.Count() > 0;
    if (rows) {
        // The key is read before the sort because row numbers change with it. If data row 2 with
        // key B sorts to the top, FindRowByKey gives 0 and, under a header, grid row 1 becomes
        // current. Where rows share a key, the first of them is chosen.
        key = cells_.GetCell(0, std::clamp(row_ - fixedRows_, 0, cells_.Count() - 1));
        cells_.Sort(column, columns_);
    }
    if (!wasUpdating)
        EndUpdate();
    if (rows)
        SetRow(FindRowByKey(key) + fixedRows_);
}

// ---- header clicks, keys and the mouse ----

void TButtonGrid::FixedCellClick(int column, int gridRow) {
    // The sort comes before the event, so the handler already sees the new order.
    if (fixedButtons_)
        SortByColumn(column);
    if (OnFixedCellClick)
        OnFixedCellClick(this, column, gridRow);
}

void TButtonGrid::keyPressEvent(QKeyEvent* event) {
    // While editing is on, these keys are tried first. A case that returns has used up the key;
    // one that breaks, such as Down above the last row, goes on to the plain navigation below.
    if (editing_) {
        switch (event->key()) {
        case Qt::Key_Down:
            if (row_ == gridRowCount_ - 1) {
                AppendRow();
                return;
            }
            break;
        case Qt::Key_Insert:
            BeginUpdate();
            InsertEmptyRow(row_ - fixedRows_);
            EndUpdate();
            return;
        case Qt::Key_Delete:
            BeginUpdate();
            DeleteRow(row_);
            EndUpdate();
            return;
        case Qt::Key_F2:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Opens with the cell's stored text, not the formatted one. A printable key below
            // opens the editor with just the typed character instead.
            OpenEditor(ToQString(GetCellText(col_ + 1, row_)));
            return;
        default:
            if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
                OpenEditor(event->text());
                return;
            }
            break;
        }
    }
    // A page is one row less than the height holds, so with room for 10 rows it moves by 9; in a
    // very low window it still moves by 1.
    const int page = std::max(1, viewport()->height() / kDefaultRowHeight - 1);
    switch (event->key()) {
    case Qt::Key_Up:
        SetRow(row_ - 1);
        break;
    case Qt::Key_Down:
        SetRow(row_ + 1);
        break;
    case Qt::Key_Left:
        SetCol(col_ - 1);
        break;
    case Qt::Key_Right:
        SetCol(col_ + 1);
        break;
    case Qt::Key_Home:
        SetCol(0);
        break;
    case Qt::Key_End:
        SetCol(gridColCount_ - 1);
        break;
    case Qt::Key_PageUp:
        SetRow(row_ - page);
        break;
    case Qt::Key_PageDown:
        SetRow(row_ + page);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void TButtonGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const QPoint cell = CellAt(pos);
    if (cell.y() >= 0 && cell.y() < fixedRows_) {
        // A press near a border starts a resize and clears pressedHeader_, so that releasing the
        // button after a drag does not count as a header click and sort the grid.
        resizing_ = BorderAt(pos);
        pressedHeader_ = resizing_ >= 0 ? QPoint(-1, -1) : cell;
        return;
    }
    if (cell.x() >= 0 && cell.y() >= 0) {
        SetCol(cell.x());
        SetRow(cell.y());
    }
}

void TButtonGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (resizing_ >= 0) {
        // The new width runs from the column's left edge to the mouse. With the edge at 100 and
        // the mouse at 180 it is 80; ColLeft already allows for horizontal scrolling.
        ResizeColumn(resizing_, pos.x() - ColLeft(resizing_));
        return;
    }
    viewport()->setCursor(BorderAt(pos) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void TButtonGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (resizing_ >= 0) {
        resizing_ = -1;
        return;
    }
    const QPoint pressed = pressedHeader_;
    // Cleared before the click is passed on, so each press can lead to one click at most.
    pressedHeader_ = QPoint(-1, -1);
    // A click counts only when the button is released over the cell where it was pressed. The test
    // of x leaves out presses to the right of the last column.
    if (pressed.x() >= 0 && CellAt(event->position().toPoint()) == pressed)
        FixedCellClick(pressed.x(), pressed.y());
}

void TButtonGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
    if (OnResize)
        OnResize(this);
}

void TButtonGrid::scrollContentsBy(int, int) {
    // The editor's position was computed for the old scroll values, so it is hidden instead of
    // being left over another cell.
    CloseEditor();
    viewport()->update();
}

// ---- the in-place editor ----

// Enter and Escape close the editor and stay there, so the grid does not take them as its own.
bool TButtonGrid::eventFilter(QObject* watched, QEvent* event) {
    if (editor_ && watched == editor_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            CloseEditor();
            setFocus();
            return true;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void TButtonGrid::OpenEditor(const QString& text) {
    if (!editor_) {
        // Created on first use and then kept. As a child of the viewport it shares the coordinates
        // that CellRect returns.
        editor_ = new QLineEdit(viewport());
        editor_->setFrame(false);
        // What is typed is not kept: the grid stores no text from its editor.
        editor_->installEventFilter(this);
        // The signal also comes when the editor loses its focus, so a click elsewhere closes it
        // too.
        connect(editor_, &QLineEdit::editingFinished, this, &TButtonGrid::CloseEditor);
    }
    editor_->setGeometry(CellRect(col_, row_));
    editor_->setText(text);
    editor_->show();
    editor_->setFocus();
}

// The editor is hidden and not deleted, since this runs inside its own signal and event filter,
// where it is still in use.
void TButtonGrid::CloseEditor() {
    if (editor_)
        editor_->hide();
}

// ---- geometry ----

int TButtonGrid::ColLeft(int column) const {
    int x = -horizontalScrollBar()->value();
    // Each column takes its width and one grid line. With widths 50 and 80 and no scrolling,
    // column 2 starts at 51 + 81 = 132.
    for (int c = 0; c < column && c < gridColCount_; ++c)
        x += colWidths_[static_cast<std::size_t>(c)] + kGridLine;
    return x;
}

int TButtonGrid::RowTop(int gridRow) const {
    if (gridRow < fixedRows_)
        return gridRow * (kDefaultRowHeight + kGridLine);
    return (gridRow - verticalScrollBar()->value()) * (kDefaultRowHeight + kGridLine);
}

QRect TButtonGrid::CellRect(int column, int gridRow) const {
    if (column < 0 || column >= gridColCount_ || gridRow < 0 || gridRow >= gridRowCount_)
        return {};
    return QRect(ColLeft(column), RowTop(gridRow), colWidths_[static_cast<std::size_t>(column)],
                 kDefaultRowHeight);
}

QPoint TButtonGrid::CellAt(const QPoint& pos) const {
    int column = -1;
    for (int c = 0; c < gridColCount_; ++c) {
        const int left = ColLeft(c);
        // The line to the right of a column belongs to it, so no gap lies between two columns. To
        // the right of the last one the column stays -1.
        if (pos.x() >= left && pos.x() < left + colWidths_[static_cast<std::size_t>(c)] + kGridLine) {
            column = c;
            break;
        }
    }
    const int step = kDefaultRowHeight + kGridLine;
    int row = pos.y() / step;
    // Integer division rounds toward zero, so a point just above the view would otherwise fall
    // into row 0.
    if (pos.y() < 0)
        row = -1;
    else if (row >= fixedRows_)
        row += verticalScrollBar()->value();
    if (row >= gridRowCount_)
        row = -1;
    return {column, row};
}

int TButtonGrid::BorderAt(const QPoint& pos) const {
    if (pos.y() < 0 || pos.y() >= fixedRows_ * (kDefaultRowHeight + kGridLine))
        return -1;
    for (int c = 0; c < gridColCount_; ++c) {
        const int right = ColLeft(c) + colWidths_[static_cast<std::size_t>(c)];
        // With a border at 100, positions from 97 to 103 grab it. The result is the column to the
        // left of the border, the one a drag resizes; where borders lie close together, the
        // leftmost match wins.
        if (std::abs(pos.x() - right) <= kBorderGrip)
            return c;
    }
    return -1;
}

void TButtonGrid::UpdateScrollBars() {
    int width = 0;
    for (int w : colWidths_)
        width += w + kGridLine;
    // Widths of 50 and 80 need 132 pixels, so a view 100 wide can scroll by 32. When everything
    // fits, the range is 0 to 0.
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    const int step = kDefaultRowHeight + kGridLine;
    const int visibleRows = std::max(1, viewport()->height() / step - fixedRows_);
    verticalScrollBar()->setRange(fixedRows_, std::max(fixedRows_, gridRowCount_ - visibleRows));
    verticalScrollBar()->setPageStep(visibleRows);
}

void TButtonGrid::ScrollToCurrent() {
    const int step = kDefaultRowHeight + kGridLine;
    const int visibleRows = std::max(1, viewport()->height() / step - fixedRows_);
    QScrollBar* v = verticalScrollBar();
    // Scrolls only as far as needed. With the bar at 1 and 5 visible rows, row 3 changes nothing,
    // while row 8 sets the bar to 8 - 5 + 1 = 4.
    if (row_ < v->value())
        v->setValue(row_);
    else if (row_ >= v->value() + visibleRows)
        v->setValue(row_ - visibleRows + 1);
}

// ---- drawing ----

void TButtonGrid::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Window));
    if (gridColCount_ < 1 || gridRowCount_ < 1)
        return;
    const int step = kDefaultRowHeight + kGridLine;
    const int firstRow = std::max(fixedRows_, verticalScrollBar()->value());
    // One row more than the height holds is included, so a partly visible row at the bottom is
    // drawn as well.
    const int lastRow = std::min(gridRowCount_ - 1, firstRow + viewport()->height() / step + 1);
    std::vector<int> rows;
    for (int r = 0; r < fixedRows_; ++r)
        rows.push_back(r);
    for (int r = firstRow; r <= lastRow; ++r)
        rows.push_back(r);
    painter.setPen(palette().color(QPalette::Mid));
    for (int r : rows) {
        for (int c = 0; c < gridColCount_; ++c) {
            const QRect rect = CellRect(c, r);
            // Hidden columns have width 0 and are skipped with their grid lines, as are columns
            // scrolled out of view.
            if (rect.width() <= 0 || rect.right() < 0 || rect.left() > viewport()->width())
                continue;
            DrawCell(painter, c, r, rect);
            painter.setPen(palette().color(QPalette::Mid));
            // QRect's right and bottom are the last pixels inside the cell, so the grid lines lie
            // one pixel beyond them.
            painter.drawLine(rect.right() + 1, rect.top(), rect.right() + 1, rect.bottom() + 1);
            painter.drawLine(rect.left(), rect.bottom() + 1, rect.right() + 1, rect.bottom() + 1);
        }
    }
}

void TButtonGrid::DrawCell(QPainter& painter, int column, int gridRow, const QRect& rect) {
    // The clip keeps long text out of neighbouring cells. Both ways out must restore the painter,
    // or the caller's grid lines, which lie outside the cell, would be cut off.
    painter.save();
    painter.setClipRect(rect);
    const QFontMetrics metrics(font());
    const int baseline = rect.top() + 1 + metrics.ascent();
    if (gridRow < fixedRows_) {
        painter.fillRect(rect, palette().color(QPalette::Button));
        if (const TGridColumn* c = columns_.Items(column)) {
            const QString caption = ToQString(c->Caption());
            const int textWidth = metrics.horizontalAdvance(caption);
            painter.setPen(palette().color(QPalette::ButtonText));
            // A caption wider than its column starts at the left, so that its beginning stays
            // readable; one that fits is centred. CellTextX takes the edge after the last pixel,
            // hence right + 1.
            if (c->Width() < textWidth)
                painter.drawText(CellTextX(taLeftJustify, rect.left() + 2, rect.right() + 1, textWidth),
                                 baseline, caption);
            else
                painter.drawText(CellTextX(taCenter, rect.left(), rect.right() + 1, textWidth), baseline,
                                 caption);
        }
        painter.restore();
        return;
    }
    const int dataRow = gridRow - fixedRows_;
    const bool selected = gridRow == row_ && column == col_;
    QColor background = ToQColor(Color, palette().color(QPalette::Base));
    QColor foreground = ToQColor(FontColor, palette().color(QPalette::Text));
    const TGridColumn* c = columns_.Items(column);
    if (selected) {
        background = palette().color(QPalette::Highlight);
        foreground = palette().color(QPalette::HighlightedText);
    } else if (cells_.Count() > 0) {
        // The first colour set wins, in the order cell, row, column, grid; if none is set, the
        // default chosen above remains. Colours are stored by grid column from 0, unlike the
        // texts, which are read at column + 1. The selected cell ignores them all.
        background = ToQColor(FirstColor({cells_.CellBackground(dataRow, column),
                                          cells_.RowBackground(dataRow), c ? c->ColumnColor : clNone, Color}),
                              background);
        foreground = ToQColor(FirstColor({cells_.CellFontColor(dataRow, column), cells_.RowFontColor(dataRow),
                                          c ? c->ColumnFontColor : clNone, FontColor}),
                              foreground);
    }
    painter.fillRect(rect, background);
    // With an empty store only the background is drawn, so the placeholder row appears blank.
    if (cells_.Count() > 0) {
        const TColumnType type = c ? c->ColumnType() : ctString;
        const std::string raw = GetCellText(column + 1, gridRow);
        const QString text = ToQString(type == ctString ? raw : FormatCell(type, raw));
        const int textWidth = metrics.horizontalAdvance(text);
        painter.setPen(foreground);
        painter.drawText(
            CellTextX(c ? c->Alignment() : taLeftJustify, rect.left(), rect.right() + 1, textWidth), baseline,
            text);
    }
    painter.restore();
}

} // namespace fenrik
