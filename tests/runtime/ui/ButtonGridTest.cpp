/*
 * Drives the button grid and its locator through key presses, mouse events and direct calls, then
 * checks row order, current row, column widths and painted pixels. GridForm builds a shown form
 * with a filled grid and writes its rows as one string with the current one starred; LocatorForm
 * adds a search edit, a column list and the locator. Grid rows count the header while data rows do
 * not, so tests convert between the two by FixedRows. As with any Qt widgets, a QApplication must
 * exist before these are made.
 */
#include "runtime/ui/ButtonGrid.h"
#include "runtime/ui/Locator.h"
#include "serverlink/ListCodec.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

using namespace fenrik;

namespace {

std::string ListOf(const std::vector<std::string>& cells) {
    std::vector<TListValue> values(cells.begin(), cells.end());
    TCacheList list;
    list.Build(values);
    return list.Text();
}

// A grid on a form with typed columns; rows are filled as the host fills them, keyed by their
// first cell.
struct GridForm {
    // Parent of the grid, which Qt deletes together with it; the raw pointer below therefore needs
    // no delete.
    QWidget form;
    TButtonGrid* grid = new TButtonGrid(&form);

    GridForm(std::initializer_list<std::pair<const char*, TColumnType>> columns,
             std::initializer_list<std::vector<std::string>> rows) {
        form.resize(400, 300);
        // The locator test relies on these numbers: its controls are expected from x = 10 and at y
        // = 20 + 200.
        grid->setGeometry(10, 20, 300, 200);
        for (const auto& [caption, type] : columns) {
            TGridColumn* c = grid->Columns().Add();
            c->SetCaption(caption);
            c->SetColumnType(type);
        }
        grid->BeginUpdate();
        // The key is also the row's first cell, and front() needs every row to have at least one
        // cell.
        for (const auto& r : rows)
            grid->Cells().InsertRow(grid->Cells().Count(), ListOf(r)).RowKey = r.front();
        grid->EndUpdate();
        form.show();
    }

    // The keys of the rows in order, with the current data row marked by "*".
    std::string Rows() const {
        std::string text;
        // Row() counts the header, so FixedRows is taken off before comparing: with a header, grid
        // row 1 is data row 0. A row without a key, such as one just added by a key press, is
        // written as "_".
        for (int r = 0; r < grid->Cells().Count(); ++r) {
            const std::string key = grid->Cells().Row(r).RowKey;
            text += (r ? " " : "") + (key.empty() ? "_" : key) +
                    (r == grid->Row() - grid->FixedRows() ? "*" : "");
        }
        return text;
    }

    void Key(int key) { QTest::keyClick(grid, static_cast<Qt::Key>(key)); }
};

TEST(ButtonGrid, ANewGridShowsOnePlaceholderRowUnderItsHeader) {
    // RowCount is 1 although no row is stored, because an empty grid shows a placeholder.
    // GridRowCount adds the header to it, hence 2.
    TButtonGrid grid;
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.Columns().Count(), 0);
    EXPECT_TRUE(grid.ShowHeader());
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.GridRowCount(), 2);
    EXPECT_TRUE(grid.PlaceholderRow());
    EXPECT_EQ(grid.Delimiter(), '~');

    grid.SetRowCount(0); // ignored
    EXPECT_EQ(grid.RowCount(), 1);
    grid.SetRowCount(3);
    grid.SetShowHeader(false);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.GridRowCount(), 3);
    EXPECT_EQ(grid.FixedRows(), 0);
}

TEST(ButtonGrid, KeyboardEditingOfRows) {
    // Insert puts the empty row at the current position and pushes the old one down, so the
    // current index does not change. After Delete the following row moves up under the cursor;
    // when the last row goes, the one before it becomes current.
    const struct {
        const char* name;
        bool header;
        int startRow; // data row made current first
        std::vector<int> keys;
        const char* rows;
        int rowCount;
    } cases[] = {
        {"Down on the last row appends and moves there", true, 3, {Qt::Key_Down}, "a b c d _*", 5},
        {"Down elsewhere moves", true, 1, {Qt::Key_Down}, "a b c* d", 4},
        {"Insert on the third row with the header on", true, 2, {Qt::Key_Insert}, "a b _* c d", 5},
        {"Insert on the third row without a header", false, 2, {Qt::Key_Insert}, "a b _* c d", 5},
        {"Delete removes the current row", true, 1, {Qt::Key_Delete}, "a c* d", 3},
        {"Delete of the last row keeps the row before current", true, 3, {Qt::Key_Delete}, "a b c*", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridForm f({{"Key", ctString}}, {{"a"}, {"b"}, {"c"}, {"d"}});
        f.grid->SetShowHeader(c.header);
        f.grid->SetEditing(true);
        // Comes after SetShowHeader because FixedRows depends on it: data row 2 is grid row 3 with
        // a header and 2 without.
        f.grid->SetRow(c.startRow + f.grid->FixedRows());
        for (int key : c.keys)
            f.Key(key);
        EXPECT_EQ(f.Rows(), c.rows);
        EXPECT_EQ(f.grid->RowCount(), c.rowCount);
    }
}

TEST(ButtonGrid, NewRowsReadEmptyAndDeletingTheLastRowReturnsToThePlaceholder) {
    GridForm f({{"A", ctString}, {"B", ctString}}, {});
    f.grid->SetEditing(true);
    f.Key(Qt::Key_Delete); // only the placeholder: nothing to delete
    EXPECT_TRUE(f.grid->PlaceholderRow());
    // Down turns the placeholder into a stored row, so RowCount stays at 1 while the number of
    // stored rows goes from 0 to 1.
    f.Key(Qt::Key_Down); // on the last (placeholder) row: a row of its own
    EXPECT_FALSE(f.grid->PlaceholderRow());
    EXPECT_EQ(f.grid->RowCount(), 1);
    ASSERT_EQ(f.grid->Cells().Count(), 1);
    // For two columns the new row's text is two delimiters with nothing in the cells.
    EXPECT_EQ(f.grid->Cells().Row(0).List.Text(), "~~");
    EXPECT_EQ(f.grid->GetCellText(1, 1), "");
    f.Key(Qt::Key_Delete);
    EXPECT_TRUE(f.grid->PlaceholderRow());
    EXPECT_EQ(f.grid->Cells().Count(), 0);
    EXPECT_EQ(f.grid->RowCount(), 1);
}

TEST(ButtonGrid, WithoutEditingKeysOnlyMove) {
    GridForm f({{"Key", ctString}}, {{"a"}, {"b"}});
    // With the header, grid row 2 is "b", the last row. Down would append here if editing were on.
    f.grid->SetRow(2);
    f.Key(Qt::Key_Down);
    f.Key(Qt::Key_Insert);
    f.Key(Qt::Key_Delete);
    EXPECT_EQ(f.Rows(), "a b*");
    f.Key(Qt::Key_Up);
    EXPECT_EQ(f.Rows(), "a* b");
}

TEST(ButtonGrid, TheInPlaceEditorKeepsNoText) {
    GridForm f({{"Key", ctString}}, {{"a"}});
    f.grid->SetEditing(true);
    f.Key(Qt::Key_F2);
    ASSERT_NE(f.grid->InplaceEditor(), nullptr);
    EXPECT_FALSE(f.grid->InplaceEditor()->isHidden());
    EXPECT_EQ(f.grid->InplaceEditor()->text().toStdString(), "a");
    // The typed text goes to the editor itself. Return closes it and the cell still reads "a", so
    // changes made in the editor do not reach the row.
    QTest::keyClicks(f.grid->InplaceEditor(), "xyz");
    QTest::keyClick(f.grid->InplaceEditor(), Qt::Key_Return);
    EXPECT_TRUE(f.grid->InplaceEditor()->isHidden());
    // GetCellText counts columns from 1 and includes the header in the rows, so this is the first
    // cell of the first data row.
    EXPECT_EQ(f.grid->GetCellText(1, 1), "a");
}

TEST(ButtonGrid, HeaderClicksSortWithFixedButtonsAndKeepTheCurrentRow) {
    // The cells are chosen so that the two columns give different orders: by number c b a, by name
    // a b c.
    GridForm f({{"Name", ctString}, {"N", ctInteger}}, {{"b", "2"}, {"c", "1"}, {"a", "3"}});
    std::vector<int> clicked;
    f.grid->OnFixedCellClick = [&](QObject*, int col, int) { clicked.push_back(col); };
    // The current row follows its data, not its index: "b" starts in grid row 1 and is in row 2
    // after the first sort.
    f.grid->SetRow(1); // on "b"
    f.grid->FixedCellClick(1, 0);
    EXPECT_EQ(f.Rows(), "b* c a"); // without FixedButtons nothing sorts
    f.grid->SetFixedButtons(true);
    f.grid->FixedCellClick(1, 0);
    EXPECT_EQ(f.Rows(), "c b* a");
    const QRect header = f.grid->CellRect(0, 0);
    // A real click takes the same path as the direct calls. The event is raised for all three
    // clicks, even for the first one, which sorted nothing.
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, header.center());
    EXPECT_EQ(f.Rows(), "a b* c");
    EXPECT_EQ(clicked, (std::vector<int>{1, 1, 0}));
}

TEST(ButtonGrid, AResizedColumnGetsItsWidthBackWhenShownAgain) {
    GridForm f({{"A", ctString}, {"B", ctString}}, {{"x", "y"}});
    TGridColumn* b = f.grid->Columns().Items(1);
    // The width 120 is remembered apart from Width. Hiding B makes its grid width 0, and resizing
    // A then copies that 0 into B's Width; showing B again still brings back 120.
    f.grid->ResizeColumn(1, 120);
    EXPECT_EQ(b->Width(), 120);
    b->SetVisible(false);
    EXPECT_EQ(f.grid->ColWidths(1), 0);
    f.grid->ResizeColumn(0, 70); // writes the hidden column's 0 back into its Width
    EXPECT_EQ(b->Width(), 0);
    b->SetVisible(true);
    EXPECT_EQ(f.grid->ColWidths(1), 120);
    EXPECT_EQ(f.grid->ColWidths(0), 70);
}

TEST(ButtonGrid, ResizingTheHeaderBorderWithTheMouse) {
    GridForm f({{"A", ctString}}, {{"x"}});
    const QRect cell = f.grid->CellRect(0, 0);
    // QRect::right() is the last pixel inside the cell, so one more is the border itself.
    const QPoint border(cell.right() + 1, cell.center().y());
    QTest::mousePress(f.grid->viewport(), Qt::LeftButton, {}, border);
    // A drag needs the left button in the set of pressed buttons, while the button causing the
    // event is none for a move. The 30 pixels take the column to 80.
    QMouseEvent move(QEvent::MouseMove, QPointF(border + QPoint(30, 0)), QPointF(border + QPoint(30, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.grid->viewport(), &move);
    QTest::mouseRelease(f.grid->viewport(), Qt::LeftButton, {}, border + QPoint(30, 0));
    EXPECT_EQ(f.grid->Columns().Items(0)->Width(), 80);
}

// ---- drawing ----

QColor PixelOfCell(TButtonGrid* grid, int column, int gridRow) {
    // Grabbing the viewport paints it at once, and CellRect is in viewport coordinates, so the two
    // match.
    const QImage image = grid->viewport()->grab().toImage();
    const QRect rect = grid->CellRect(column, gridRow);
    return image.pixelColor(rect.right() - 1, rect.bottom() - 1); // a corner no text reaches
}

TEST(ButtonGridDrawing, TheCellsColourComesFromCellThenRowThenColumnThenGrid) {
    const TColor red = RGBColor(255, 0, 0), green = RGBColor(0, 255, 0), blue = RGBColor(0, 0, 255),
                 grey = RGBColor(128, 128, 128);
    // Each case clears one more level to clNone, which makes the next one show through; the grid's
    // own grey is left when all three are unset.
    const struct {
        const char* name;
        TColor cell, row, column;
        QColor expected;
    } cases[] = {
        {"cell", red, green, blue, Qt::red},
        {"row", clNone, green, blue, Qt::green},
        {"column", clNone, clNone, blue, Qt::blue},
        {"grid", clNone, clNone, clNone, QColor(128, 128, 128)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridForm f({{"A", ctString}, {"B", ctString}}, {{"x", "y"}, {"z", "w"}});
        f.grid->Color = grey;
        // Grid row 2 and column 0 are away from the cell read below, whose highlight would
        // otherwise cover the colour under test.
        f.grid->SetRow(2); // the cell looked at is not selected
        f.grid->SetCol(0);
        TCellRow& row = f.grid->Cells().Row(0);
        row.CellColors.Set(1, c.cell);
        row.RowColor = c.row;
        f.grid->Columns().Items(1)->ColumnColor = c.column;
        EXPECT_EQ(PixelOfCell(f.grid, 1, 1), c.expected);
    }
}

TEST(ButtonGridDrawing, TheCurrentCellIsHighlighted) {
    GridForm f({{"A", ctString}}, {{"x"}, {"y"}});
    // A cell colour is the strongest of the four levels, so seeing the highlight proves that
    // selection goes before all of them.
    f.grid->Cells().Row(0).CellColors.Set(0, RGBColor(255, 0, 0));
    f.grid->SetRow(1);
    EXPECT_EQ(PixelOfCell(f.grid, 0, 1), f.grid->palette().color(QPalette::Highlight));
}

TEST(ButtonGridDrawing, TextPlacementInACell) {
    // Left and right keep one pixel from the edge: 10 + 1 = 11 and 60 - 20 - 1 = 39. Centring adds
    // half the cell's width to left and takes off half the text's, each half rounded to even by
    // itself: for 10 to 65 and a text of 23, 27.5 becomes 28 and 11.5 becomes 12, giving 10 + 28 -
    // 12 = 26.
    const struct {
        TAlignment alignment;
        int left, right, textWidth;
        int x;
    } cases[] = {
        {taLeftJustify, 10, 60, 20, 11}, {taRightJustify, 10, 60, 20, 39},
        {taCenter, 10, 60, 20, 25},      {taCenter, 10, 61, 20, 26}, // 25.5 to 26, 10
        {taCenter, 10, 63, 21, 26},                                  // 26.5 to 26, 10.5 to 10
        {taCenter, 10, 65, 23, 26},                                  // 27.5 to 28, 11.5 to 12
    };
    for (const auto& c : cases)
        EXPECT_EQ(CellTextX(c.alignment, c.left, c.right, c.textWidth), c.x)
            << c.alignment << " " << c.right << " " << c.textWidth;
}

// ---- the locator ----

struct LocatorForm : GridForm {
    // The GridForm base is built before these members, so form already exists as their parent.
    QLineEdit* edit = new QLineEdit(&form);
    QComboBox* combo = new QComboBox(&form);
    TLocator* locator = new TLocator(&form);

    LocatorForm()
        : GridForm({{"Name", ctString}, {"Born", ctDate}, {"City", ctString}, {"Secret", ctString}},
                   {{"Bob", "60000", "Oslo", "s1"},
                    {"alice", "60001", "Rome", "s2"},
                    {"Al", "60002", "Paris", "s3"}}) {
        // Hidden before the locator gets the grid, so it is already out of the choice when the
        // column list is filled.
        grid->Columns().Items(3)->SetVisible(false);
        locator->SetGrid(grid);
        locator->SetEdit(edit);
        locator->SetComboBox(combo);
    }
    std::vector<std::string> Items() const {
        std::vector<std::string> items;
        for (int i = 0; i < combo->count(); ++i)
            items.push_back(combo->itemText(i).toStdString());
        return items;
    }
};

TEST(Locator, ListsTheVisibleColumnsThatAreNoDates) {
    LocatorForm f;
    // "Born" drops out as a date and "Secret" as hidden. No column is chosen to begin with.
    EXPECT_EQ(f.Items(), (std::vector<std::string>{"Name", "City"}));
    EXPECT_EQ(f.combo->currentIndex(), -1);
    EXPECT_FALSE(f.combo->isEditable());
}

TEST(Locator, TypingMovesToTheFirstRowStartingWithTheText) {
    const struct {
        const char* column;
        const char* typed;
        const char* rows;
    } cases[] = {
        {"Name", "AL", "Al* alice Bob"}, // sorted by Name; the first match, ignoring case
        {"Name", "b", "Al alice Bob*"},
        {"Name", "x", "Al alice Bob*"}, // no match: the row stays
        {"City", "r", "Bob Al alice*"}, // sorted by City: Oslo Paris Rome
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed);
        LocatorForm f;
        // "Bob" is current at first, which is why a search without a match leaves the star on it
        // even after the sort has moved it.
        f.grid->SetRow(1);
        // Choosing a column sorts by it, and the text set next searches in that order. The entry
        // is looked up by its text because its index differs from the column's: "City" is entry 1
        // but column 2.
        f.combo->setCurrentIndex(f.combo->findText(c.column));
        f.edit->setText(c.typed);
        EXPECT_EQ(f.Rows(), c.rows);
    }
}

TEST(Locator, AHeaderClickChoosesTheColumnAndSearchesAgainWithoutSortingTwice) {
    LocatorForm f;
    std::vector<int> clicks;
    // The handler is set on the locator, which keeps the grid's own event for itself and passes
    // clicks on.
    f.locator->OnFixedCellClick = [&](QObject*, int col, int) { clicks.push_back(col); };
    int changes = 0;
    f.locator->OnChange = [&](QObject*) { ++changes; };
    f.grid->SetFixedButtons(true);
    // Typed before any column is chosen, so the click must run the search again to reach "Paris".
    f.edit->setText("p");
    f.grid->FixedCellClick(2, 0); // City
    EXPECT_EQ(f.combo->currentText().toStdString(), "City");
    // SearchColumn counts from 1 while the click's column counts from 0.
    EXPECT_EQ(f.locator->SearchColumn(), 3);
    // A second sort of the same column would turn it to descending and give alice, Al, Bob.
    EXPECT_EQ(f.Rows(), "Bob Al* alice"); // Oslo Paris Rome, ascending: sorted once
    EXPECT_TRUE(f.locator->UserChoice());
    EXPECT_EQ(clicks, std::vector<int>{2});
    EXPECT_EQ(changes, 1);
}

TEST(Locator, ControlsSitUnderTheGridAndAreForgottenWhenFreed) {
    LocatorForm f;
    // Edit and list share the grid's width below it: 300 / 2 = 150 each, with the list starting at
    // 10 + 150.
    EXPECT_EQ(f.edit->geometry().topLeft(), QPoint(10, 220));
    EXPECT_EQ(f.edit->width(), 150);
    EXPECT_EQ(f.combo->geometry().topLeft(), QPoint(160, 220));
    EXPECT_EQ(f.combo->width(), 150);
    // An odd width is halved downwards: 201 gives 100 for each control, and the list starts at 10
    // + 100.
    f.grid->resize(201, 100);
    EXPECT_EQ(f.edit->geometry().topLeft(), QPoint(10, 120));
    EXPECT_EQ(f.combo->geometry().left(), 110);
    EXPECT_EQ(f.combo->width(), 100);

    f.combo->setCurrentIndex(0);
    f.edit->setText("x");
    // Called by hand as the grid would raise it; the locator's handler drops both the chosen
    // column and the text.
    f.grid->OnClearGrid(f.grid);
    EXPECT_EQ(f.combo->currentIndex(), -1);
    EXPECT_EQ(f.edit->text(), "");

    // The controls go before the locator, which must notice and clear its pointers; the resize
    // below would otherwise arrange freed widgets.
    delete f.edit;
    delete f.combo;
    EXPECT_EQ(f.locator->Edit(), nullptr);
    EXPECT_EQ(f.locator->ComboBox(), nullptr);
    f.grid->resize(300, 100); // arranges nothing freed
    // The grid outlives the locator here, so its events have to be empty afterwards, or the next
    // resize or header click would call into a deleted object.
    delete f.locator;
    EXPECT_FALSE(static_cast<bool>(f.grid->OnResize));
    EXPECT_FALSE(static_cast<bool>(f.grid->OnFixedCellClick));
}

} // namespace
