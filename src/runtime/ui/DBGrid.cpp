/*
 * Draws a table of a dataset's records and keeps its selected row on the dataset's current record.
 * Clicks, scroll bar actions and navigation keys move the dataset, not the table. The data link
 * then reports the move to DataChange(), and Resynchronise() brings the window of rows, the
 * selection and the scroll bar into line. Grid row 0 is the header, so window row n is grid row n
 * + 1 throughout. busy_ is set while Click() or VerticalScroll() moves the dataset; it keeps those
 * moves from nesting and RecordChanged events from being followed.
 */
#include "runtime/ui/DBGrid.h"

#include "frame/ui/ErrorGuard.h"
#include "platform/CodePage.h"
#include "runtime/EventDataSet.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace fenrik {

namespace {

constexpr int kGridLine = 1;

// The grid's own moves: busy while they run, whatever they raise.
class TBusy {
public:
    explicit TBusy(bool& flag) : flag_(flag) { flag_ = true; }
    // Clears the flag rather than restoring its earlier value, so two of these must not nest: the
    // inner one would end the outer one's busy time. Click() and VerticalScroll() return early
    // while busy_ is set.
    ~TBusy() { flag_ = false; }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

private:
    bool& flag_;
};

} // namespace

TCustomDBGrid::TCustomDBGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    // The grid has to accept focus: VerticalScroll() moves nothing for a grid that has none.
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, 2);
    bar->setPageStep(0);
    bar->setValue(0);
    // The thumb moves the dataset only when it is let go.
    bar->setTracking(false);
    connect(bar, &QAbstractSlider::actionTriggered, this, [this](int action) { ScrollAction(action); });
    connect(bar, &QAbstractSlider::sliderReleased, this, [this] {
        // With tracking off, value() still holds the position from before the drag, so the place
        // where the thumb was dropped is read from sliderPosition().
        const int position = verticalScrollBar()->sliderPosition();
        RunGuarded([&] { VerticalScroll(TScrollCode::ThumbPosition, position); });
    });
    UpdateHorizontalBar();
}

TCustomDBGrid::~TCustomDBGrid() {
    // The link is a child freed after this body: it must not call back into the grid.
    if (link_) {
        link_->OnDataEvent = nullptr;
        link_->OnDestroy = nullptr;
        delete link_.data();
    }
}

// ---- properties ----------------------------------------------------------------------------------

int TCustomDBGrid::ColCount() const {
    // At least 1, so that col_ has a valid column even with no column lines; fieldNames_ starts
    // with one empty name to match.
    return std::max(1, static_cast<int>(columns_.size()));
}

void TCustomDBGrid::SetRowCount(int value) {
    if (!designing_)
        SetGridRowCount(value);
}

// Sets the count even while designing, which SetRowCount() refuses. The minimum of 2 is the header
// and one row; it also keeps the bounds of the clamp below in order. A value of 0 gives 2 rows and
// puts row_ at 1.
void TCustomDBGrid::SetGridRowCount(int value) {
    rowCount_ = std::max(2, value);
    row_ = std::clamp(row_, 1, rowCount_ - 1);
    viewport()->update();
}

int TCustomDBGrid::VisibleRows() const {
    // A partly visible row is dropped: 250 pixels give 10 rows. The minimum of 1 keeps the page
    // steps derived from it from turning negative.
    return std::max(1, viewport()->height() / kDefaultRowHeight);
}

void TCustomDBGrid::SetColumns(std::vector<std::string> lines) {
    columns_ = std::move(lines);
    fieldNames_ = DBGridFieldNames(columns_);
    // A shorter list may have removed the selected column. ColCount() reads columns_, so this
    // comes after the assignment.
    col_ = std::min(col_, ColCount() - 1);
    UpdateHorizontalBar();
    viewport()->update();
}

// Replaces the link as a whole. The old one loses its handlers before it is deleted, so its end
// cannot run OnDestroy and reset the grid halfway through the change.
void TCustomDBGrid::SetDataSource(TFDataSource* value) {
    if (link_) {
        link_->OnDataEvent = nullptr;
        link_->OnDestroy = nullptr;
        delete link_.data();
    }
    // Set before the link gets its source, because Resynchronise() reads dataSource_ when an event
    // arrives. The handlers are in place before SetSource() for the same reason.
    dataSource_ = value;
    SetGridRowCount(VisibleRows());
    if (!value)
        return;
    link_ = new TFDataLink(this);
    link_->OnDataEvent = [this](TFDataLink*, TDataEvent event, std::intptr_t info) {
        DataChange(event, info);
    };
    link_->OnDestroy = [this](TFDataLink*) {
        dataSource_ = nullptr;
        SetGridRowCount(VisibleRows());
    };
    link_->SetSource(value);
}

// Null without a link, without a dataset or with a closed one; callers test for it before they
// move anything.
TFDataSet* TCustomDBGrid::ActiveDataSet() const {
    TFDataSet* dataSet = link_ ? link_->LinkedDataSet() : nullptr;
    return dataSet && dataSet->Active() ? dataSet : nullptr;
}

// ---- following the dataset -----------------------------------------------------------------------

void TCustomDBGrid::DataChange(TDataEvent event, std::intptr_t info) {
    // An event that carries this grid's own link as its info is skipped. The test for 0 is needed
    // because a null link_ also converts to 0 and would swallow ordinary events.
    if (info != 0 && info == reinterpret_cast<std::intptr_t>(link_.data()))
        return;
    switch (event) {
    case TDataEvent::RecordChanged:
        // Only this event is held back while busy. DataSetScrolled still goes through, and that is
        // how the selection follows a move made by Click() or VerticalScroll().
        if (busy_)
            return;
        Resynchronise();
        // SelectRow() paints nothing when the row stays the same, yet the record's values may have
        // changed.
        RepaintRow(row_);
        break;
    case TDataEvent::DataSetScrolled:
        Resynchronise();
        viewport()->update();
        break;
    case TDataEvent::StateChanged:
        Resynchronise();
        break;
    default:
        // A written field shows at the next move.
        break;
    }
}

void TCustomDBGrid::Resynchronise() {
    const TDBGridSync sync = rows_.Resynchronise(dataSource_, fieldNames_, VisibleRows());
    if (!sync.Done)
        return;
    // The extra row is the header. The count must be set before SelectRow(), which clamps to it:
    // when a window grows from 1 record to 10, entry 9 needs row 10, but the old count of 2 would
    // stop it at row 1.
    if (sync.Refilled)
        SetGridRowCount(rows_.Count() + 1);
    if (sync.Entry >= 0)
        SelectRow(sync.Entry + 1);
    UpdateScrollBar();
}

// Row 1 is the lowest choice, so the header is never selected. Only the row left and the row
// entered are repainted.
void TCustomDBGrid::SelectRow(int row) {
    row = std::clamp(row, 1, rowCount_ - 1);
    if (row == row_)
        return;
    RepaintRow(row_);
    row_ = row;
    RepaintRow(row_);
}

void TCustomDBGrid::RepaintRow(int row) {
    viewport()->update(QRect(0, CellRect(0, row).top(), viewport()->width(), kDefaultRowHeight + kGridLine));
}

void TCustomDBGrid::UpdateScrollBar() {
    int position = 0;
    // Bof is asked first, so a dataset that reports both ends shows as 0.
    if (TFDataSet* dataSet = ActiveDataSet())
        position = dataSet->Bof() ? 0 : dataSet->Eof() ? 2 : 1;
    QScrollBar* bar = verticalScrollBar();
    if (bar->minimum() != 0 || bar->maximum() != 2 || bar->pageStep() != 0) {
        bar->setRange(0, 2);
        bar->setPageStep(0);
    }
    // The slider can stand away from the value after a drag, so both are compared; setValue()
    // brings them together.
    if (bar->value() != position || bar->sliderPosition() != position)
        bar->setValue(position);
}

void TCustomDBGrid::UpdateHorizontalBar() {
    // The range is what does not fit: 3 columns take 195 pixels, so a viewport of 150 scrolls from
    // 0 to 45.
    const int width = ColCount() * (kDefaultColWidth + kGridLine);
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

// ---- the user's moves ----------------------------------------------------------------------------

void TCustomDBGrid::Click() {
    if (!ActiveDataSet() || busy_ || row_ < 1 || row_ > rows_.Count())
        return;
    // Grid row 3 is window row 2. The bookmark is copied first, since a scroll event during the
    // move can make Resynchronise() refill rows_.
    const std::string bookmark = rows_.Row(row_ - 1).Bookmark;
    TBusy busy(busy_);
    ActiveDataSet()->GotoBookmark(bookmark);
}

// Takes the focus first and gives up if the grid does not get it. The busy block ends before the
// scroll bar is set.
void TCustomDBGrid::VerticalScroll(TScrollCode code, int position) {
    if (!ActiveDataSet() || busy_)
        return;
    if (focusPolicy() != Qt::NoFocus && isEnabled())
        setFocus(Qt::OtherFocusReason);
    if (!hasFocus())
        return;
    {
        TBusy busy(busy_);
        TFDataSet* dataSet = ActiveDataSet();
        // A page keeps one row in common with the one before: 10 visible rows move by 9. With a
        // single visible row the step is 0.
        const int p = VisibleRows() - 1;
        switch (code) {
        case TScrollCode::LineUp:
            dataSet->MoveBy(-1);
            break;
        case TScrollCode::LineDown:
            dataSet->MoveBy(1);
            break;
        case TScrollCode::PageUp:
            dataSet->MoveBy(-p);
            break;
        case TScrollCode::PageDown:
            dataSet->MoveBy(p);
            break;
        case TScrollCode::ThumbPosition:
            // Position 0 goes to the first record. Position 1 moves one page away from the end the
            // dataset is at, and does nothing if it is already between the ends. Position 2 moves
            // one page on, not to the last record. With 10 visible rows, dropping the thumb at 1
            // from the start moves by 9.
            if (position == 0)
                dataSet->First();
            else if (position == 1 && dataSet->Bof())
                dataSet->MoveBy(p);
            else if (position == 1 && dataSet->Eof())
                dataSet->MoveBy(-p);
            else if (position == 2)
                dataSet->MoveBy(p);
            viewport()->update();
            break;
        case TScrollCode::Top:
            dataSet->First();
            break;
        // Bottom and EndScroll move nothing, in line with the End key.
        default:
            break;
        }
    }
    // Needed even when the dataset stayed put: a thumb dropped at 2 goes back to 1 if the dataset
    // is still between its ends.
    UpdateScrollBar();
}

// Qt has already shifted the slider when this signal arrives and takes the slider's position as
// the value afterwards. Putting the slider back first keeps that step from changing the bar on its
// own.
void TCustomDBGrid::ScrollAction(int action) {
    QScrollBar* bar = verticalScrollBar();
    // The bar only shows where the dataset is: the grid decides, not the slider.
    bar->setSliderPosition(bar->value());
    TScrollCode code = TScrollCode::EndScroll;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        code = TScrollCode::LineUp;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        code = TScrollCode::LineDown;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = TScrollCode::PageUp;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = TScrollCode::PageDown;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = TScrollCode::Top;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = TScrollCode::Bottom;
        break;
    default:
        return; // the thumb: when it is let go
    }
    RunGuarded([&] { VerticalScroll(code); });
}

void TCustomDBGrid::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool navigation = key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home ||
                            key == Qt::Key_End || key == Qt::Key_Up || key == Qt::Key_Down;
    // With a modifier held, without an active dataset or while busy, these keys fall through to
    // the second switch, which moves only the selection. The moves here do not set busy_, so
    // RecordChanged events are followed too.
    if (navigation && event->modifiers() == Qt::NoModifier && link_ && ActiveDataSet() && !busy_) {
        TFDataSet* dataSet = ActiveDataSet();
        const int v = VisibleRows();
        RunGuarded([&] {
            switch (key) {
            case Qt::Key_PageUp:
                dataSet->MoveBy(1 - v);
                break;
            case Qt::Key_PageDown:
                dataSet->MoveBy(v - 1);
                break;
            case Qt::Key_Home:
                dataSet->First();
                break;
            case Qt::Key_Up:
                dataSet->MoveBy(-1);
                break;
            case Qt::Key_Down:
                dataSet->MoveBy(1);
                break;
            default:
                break; // End: the dataset's end may be far; nothing
            }
        });
        event->accept();
        return;
    }
    // The plain grid's own keys: the selection moves within the rows shown.
    switch (key) {
    case Qt::Key_Left:
        col_ = std::max(0, col_ - 1);
        break;
    case Qt::Key_Right:
        col_ = std::min(ColCount() - 1, col_ + 1);
        break;
    case Qt::Key_Up:
        SelectRow(row_ - 1);
        break;
    case Qt::Key_Down:
        SelectRow(row_ + 1);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_Home:
        SelectRow(1);
        break;
    case Qt::Key_PageDown:
    case Qt::Key_End:
        SelectRow(rowCount_ - 1);
        break;
    default:
        event->ignore();
        return;
    }
    viewport()->update();
    event->accept();
}

void TCustomDBGrid::mousePressEvent(QMouseEvent* event) {
    // Forgets the last press first, so that a press on the header, outside the cells or with
    // another button cannot pair with a later release.
    pressed_ = QPoint(-1, -1);
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    const QPoint cell = CellAt(event->position().toPoint());
    if (cell.x() < 0 || cell.y() < 1)
        return;
    col_ = cell.x();
    SelectRow(cell.y());
    viewport()->update();
    pressed_ = cell;
}

void TCustomDBGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || pressed_.y() < 1)
        return;
    // The press only selects the row; the dataset moves on release, and only if the pointer is
    // still on the same cell.
    const bool same = CellAt(event->position().toPoint()) == pressed_;
    pressed_ = QPoint(-1, -1);
    if (same)
        RunGuarded([&] { Click(); });
}

void TCustomDBGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateHorizontalBar();
    RunGuarded([&] { UpdateScrollBar(); });
}

void TCustomDBGrid::scrollContentsBy(int dx, int) {
    // Only the columns scroll; the vertical bar is the dataset's position.
    if (dx != 0)
        viewport()->update();
}

// ---- drawing -------------------------------------------------------------------------------------

int TCustomDBGrid::ColLeft(int column) const {
    return column * (kDefaultColWidth + kGridLine) - horizontalScrollBar()->value();
}

QRect TCustomDBGrid::CellRect(int column, int row) const {
    return QRect(ColLeft(column), row * (kDefaultRowHeight + kGridLine), kDefaultColWidth, kDefaultRowHeight);
}

QPoint TCustomDBGrid::CellAt(const QPoint& pos) const {
    const int column = (pos.x() + horizontalScrollBar()->value()) / (kDefaultColWidth + kGridLine);
    const int row = pos.y() / (kDefaultRowHeight + kGridLine);
    // The point itself is tested for being negative because integer division rounds towards zero:
    // -5 / 65 would count as column 0. A grid line belongs to the cell before it: x = 64 gives
    // column 0 when not scrolled.
    if (pos.x() < 0 || pos.y() < 0 || column >= ColCount() || row >= rowCount_)
        return {-1, -1};
    return {column, row};
}

TCustomDBGrid::TCellText TCustomDBGrid::CellText(int column, int row) const {
    TCellText out;
    const QRect rect = CellRect(column, row);
    const int left = rect.left(), right = rect.left() + rect.width();
    const QFontMetrics metrics(font());
    out.Y = rect.top() + 1;
    if (row == 0) {
        out.Text = ToQString(DBGridCaption(columns_, column));
        const int width = metrics.horizontalAdvance(out.Text);
        // A caption wider than its column starts past a two-pixel margin.
        out.X = DBGridTextX(taCenter, width > right - left ? left + 2 : left, right, width);
        return out;
    }
    const std::string field =
        column >= 0 && column < static_cast<int>(fieldNames_.size()) ? fieldNames_[column] : std::string();
    out.Text = ToQString(rows_.CellText(column, row - 1));
    out.Alignment = DBGridAlignment(dataSource_ ? dataSource_->DataSet() : nullptr, field);
    out.X = DBGridTextX(out.Alignment, left, right, metrics.horizontalAdvance(out.Text));
    return out;
}

void TCustomDBGrid::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Window));
    const QFontMetrics metrics(font());
    // Stops at the viewport's lower edge, with one row to spare for a partly visible one: a height
    // of 240 ends at row 10, or earlier if the grid has fewer rows.
    const int lastRow = std::min(rowCount_ - 1, viewport()->height() / (kDefaultRowHeight + kGridLine) + 1);
    for (int r = 0; r <= lastRow; ++r) {
        for (int c = 0; c < ColCount(); ++c) {
            const QRect rect = CellRect(c, r);
            if (rect.right() < 0 || rect.left() > viewport()->width())
                continue;
            QColor background = palette().color(r == 0 ? QPalette::Button : QPalette::Base);
            QColor foreground = palette().color(r == 0 ? QPalette::ButtonText : QPalette::Text);
            // The whole row is highlighted; col_ plays no part in the drawing.
            if (r == row_ && r > 0) {
                background = palette().color(QPalette::Highlight);
                foreground = palette().color(QPalette::HighlightedText);
            }
            painter.fillRect(rect, background);
            const TCellText text = CellText(c, r);
            painter.save();
            // Cuts long text at the cell's edge. The grid lines lie one pixel outside this
            // rectangle, so they are drawn after restore() has lifted the clip: unscrolled, cell 0
            // ends at x = 63, its line is at 64 and the next cell starts at 65.
            painter.setClipRect(rect);
            painter.setPen(foreground);
            painter.drawText(text.X, text.Y + metrics.ascent(), text.Text);
            painter.restore();
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawLine(rect.right() + 1, rect.top(), rect.right() + 1, rect.bottom() + 1);
            painter.drawLine(rect.left(), rect.bottom() + 1, rect.right() + 1, rect.bottom() + 1);
        }
    }
}

} // namespace fenrik
