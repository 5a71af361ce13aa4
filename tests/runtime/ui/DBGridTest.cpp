#include "runtime/ui/DBGrid.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "runtime/ClientDataSet.h"
#include "serverlink/ListCodec.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace fenrik;

namespace dbgrid_test {

// A dataset of records held in memory that counts what it is asked: Name, Amount (integer) and
// Price (float) per record; the bookmark is the record's index, Bof holds on the first record and
// Eof past the last, as a client dataset's do.
class TMemoryDataSet : public TFDataSet {
public:
    explicit TMemoryDataSet(int count, QObject* owner = nullptr) : TFDataSet(owner) {
        const std::pair<const char*, TFieldType> defs[] = {{"Name", TFieldType::ftString},
                                                           {"Amount", TFieldType::ftInteger},
                                                           {"Price", TFieldType::ftFloat}};
        for (const auto& [name, type] : defs) {
            TFFieldDef* def = FieldDefs().Add();
            def->FieldName = name;
            def->FieldType = type;
        }
        for (int i = 0; i < count; ++i)
            records_.push_back(
                TCacheList::CreateFrom({"R" + std::to_string(i), std::int64_t{i * 10}, 0.5}).Text());
    }

    int Steps() const { return nexts + priors; }
    void ResetCounts() { nexts = priors = firsts = moves = 0, gotos.clear(); }

    void First() override {
        ++firsts;
        Go(0, TDataEvent::RecordChanged);
    }
    void Next() override {
        ++nexts;
        Go(std::min(pos_ + 1, Count()), TDataEvent::DataSetScrolled);
    }
    void Prior() override {
        ++priors;
        if (failPrior)
            throw ETarvelUserError("no prior record");
        Go(std::max(pos_ - 1, 0), TDataEvent::RecordChanged);
    }
    bool Eof() override { return pos_ >= Count(); }
    bool Bof() const override { return pos_ == 0; }
    std::string GetBookmark() const override { return std::to_string(pos_); }
    void GotoBookmark(const std::string& bookmark) override {
        gotos.push_back(bookmark);
        Go(std::stoi(bookmark), TDataEvent::DataSetScrolled);
    }
    void MoveBy(int distance) override {
        ++moves;
        LinkedSource()->DisableControls();
        const int to = std::clamp(pos_ + distance, 0, Count());
        pos_ = to;
        Load();
        LinkedSource()->EnableControls();
        Notify(TDataEvent::DataSetScrolled, distance);
        Notify(TDataEvent::RecordChanged, 0);
    }
    // Moves without telling anyone, as another follower's walk under disabled controls would.
    void Place(int index) {
        pos_ = index;
        Load();
    }

    int nexts = 0, priors = 0, firsts = 0, moves = 0;
    std::vector<std::string> gotos;
    bool failPrior = false;

private:
    int Count() const { return static_cast<int>(records_.size()); }
    void Load() {
        if (!records_.empty())
            LoadRecord(records_[static_cast<std::size_t>(std::min(pos_, Count() - 1))]);
    }
    void Go(int index, TDataEvent event) {
        pos_ = index;
        Load();
        Notify(event, 0);
    }

    std::vector<std::string> records_;
    int pos_ = 0;
};

// A grid on a shown form, bound to a memory dataset of 1,000 records; columns Name=Customer and
// Amount=Total unless a test sets others.
struct GridForm {
    QWidget form;
    QObject owner;
    TMemoryDataSet* data = new TMemoryDataSet(1000, &owner);
    TFDataSource* source = new TFDataSource(&owner);
    TDBGrid* grid = new TDBGrid(&form);

    explicit GridForm(std::vector<std::string> columns = {"Name=Customer", "Amount=Total"}) {
        form.resize(400, 320);
        grid->setGeometry(0, 0, 300, 300);
        grid->SetColumns(std::move(columns));
        source->SetDataSet(data);
        grid->SetDataSource(source);
        form.show();
        data->Open();
        data->ResetCounts();
    }

    // The bookmarks of the window's rows, space separated.
    std::string Window() const {
        std::string out;
        for (int i = 0; i < grid->Rows().Count(); ++i)
            out += (i ? " " : "") + grid->Rows().Row(i).Bookmark;
        return out;
    }
    std::string Expected(int from, int count) const {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += (i ? " " : "") + std::to_string(from + i);
        return out;
    }
    void Key(Qt::Key key) { QTest::keyClick(grid, key); }
};

TEST(DBGrid, ShowsTheCaptionsAndPlacesEachTextByItsFieldsType) {
    GridForm f({"Name=Customer", "Amount=Total", "Name=Again", "Price=A caption far wider than its column"});
    const int v = f.grid->VisibleRows();
    ASSERT_GE(v, 5);
    EXPECT_EQ(f.grid->ColCount(), 4);
    EXPECT_EQ(f.grid->RowCount(), v + 1);
    EXPECT_EQ(f.Window(), f.Expected(0, v));
    const QFontMetrics metrics(f.grid->font());

    // Amount=Total: the header says Total, the cells hold Amount's values, right-aligned.
    const auto header = f.grid->CellText(1, 0);
    const QRect headerRect = f.grid->CellRect(1, 0);
    EXPECT_EQ(header.Text, "Total");
    EXPECT_EQ(header.X, headerRect.left() + (headerRect.width() + 1) / 2 -
                            (metrics.horizontalAdvance("Total") + 1) / 2);
    const auto amount = f.grid->CellText(1, 4);
    const QRect amountRect = f.grid->CellRect(1, 4);
    EXPECT_EQ(amount.Text, "30");
    EXPECT_EQ(amount.Alignment, taRightJustify);
    EXPECT_EQ(amount.X, amountRect.left() + amountRect.width() - metrics.horizontalAdvance("30") - 1);
    EXPECT_EQ(amount.Y, amountRect.top() + 1);
    // A text field is centred; a second line naming the same field shows the first line's caption.
    EXPECT_EQ(f.grid->CellText(0, 2).Text, "R1");
    EXPECT_EQ(f.grid->CellText(0, 2).Alignment, taCenter);
    EXPECT_EQ(f.grid->CellText(2, 0).Text, "Customer");
    // A caption wider than its column starts at Left + 4, its cells right-aligned as numbers.
    EXPECT_EQ(f.grid->CellText(3, 0).X, f.grid->CellRect(3, 0).left() + 4);
    EXPECT_EQ(f.grid->CellText(3, 1).Alignment, taRightJustify);
    // Beyond the window a cell is empty.
    EXPECT_EQ(f.grid->CellText(0, v + 3).Text, "");

    QImage image(f.grid->viewport()->size(), QImage::Format_ARGB32);
    f.grid->viewport()->render(&image);
    EXPECT_FALSE(image.isNull());
}

TEST(DBGrid, LinesWithoutAFieldAndNoLinesAtAllShowEmptyColumns) {
    GridForm f(std::vector<std::string>{});
    EXPECT_EQ(f.grid->ColCount(), 1);
    EXPECT_EQ(f.grid->CellText(0, 0).Text, "");
    EXPECT_EQ(f.grid->CellText(0, 1).Text, "");
    EXPECT_EQ(f.grid->CellText(0, 1).Alignment, taCenter);
    f.grid->SetColumns({"Amount", "Nowhere=Missing"});
    f.grid->SetColCount(7); // ignored
    EXPECT_EQ(f.grid->ColCount(), 2);
    EXPECT_EQ(f.grid->CellText(0, 0).Text, "");
    EXPECT_EQ(f.grid->CellText(1, 0).Text, "Missing");
}

TEST(DBGrid, AClickMovesTheDatasetByTheRowsBookmarkAndThenOnlyTheSelection) {
    GridForm f;
    const std::string window = f.Window();
    const std::string fifth = f.grid->Rows().Row(4).Bookmark;
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.grid->CellRect(0, 5).center());
    EXPECT_EQ(f.data->gotos, std::vector<std::string>{fifth});
    EXPECT_EQ(f.data->Steps(), 0);
    EXPECT_EQ(f.data->GetBookmark(), fifth);
    EXPECT_EQ(f.Window(), window);
    EXPECT_EQ(f.grid->Row(), 5);
    EXPECT_FALSE(f.grid->Busy());
    // The header row is no record.
    f.data->ResetCounts();
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.grid->CellRect(0, 0).center());
    EXPECT_TRUE(f.data->gotos.empty());
}

TEST(DBGrid, NavigationKeysMoveTheDatasetAndEndDoesNothing) {
    GridForm f;
    const int v = f.grid->VisibleRows();
    f.Key(Qt::Key_End);
    EXPECT_EQ(f.data->moves + f.data->firsts + f.data->Steps(), 0);
    EXPECT_EQ(f.grid->Row(), 1);

    // Down stays within the window; Up back onto its first row refills nothing.
    f.Key(Qt::Key_Down);
    EXPECT_EQ(f.grid->Row(), 2);
    f.Key(Qt::Key_Up);
    EXPECT_EQ(f.grid->Row(), 1);
    EXPECT_EQ(f.data->Steps(), 0);
    EXPECT_EQ(f.Window(), f.Expected(0, v));

    // Page Down: V - 1 records on, to the last row; again: past the window, which follows.
    f.Key(Qt::Key_PageDown);
    EXPECT_EQ(f.data->GetBookmark(), std::to_string(v - 1));
    EXPECT_EQ(f.grid->Row(), v);
    f.Key(Qt::Key_PageDown);
    EXPECT_EQ(f.data->GetBookmark(), std::to_string(2 * v - 2));
    EXPECT_EQ(f.Window(), f.Expected(2 * v - 2, v));
    EXPECT_EQ(f.grid->Row(), 1);
    EXPECT_EQ(f.grid->verticalScrollBar()->value(), 1);
    f.Key(Qt::Key_PageUp);
    EXPECT_EQ(f.data->GetBookmark(), std::to_string(v - 1));

    f.data->ResetCounts();
    f.Key(Qt::Key_Home);
    EXPECT_EQ(f.data->firsts, 1);
    EXPECT_EQ(f.data->GetBookmark(), "0");
    EXPECT_EQ(f.Window(), f.Expected(0, v));
    EXPECT_EQ(f.grid->verticalScrollBar()->value(), 0);
}

TEST(DBGrid, FieldWrittenRepaintsNothingAndTheGridsOwnEventsAreIgnored) {
    GridForm f;
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    QApplication::processEvents();
    f.grid->viewport()->installEventFilter(&counter);
    const std::string window = f.Window();

    f.source->NotifyLinks(TDataEvent::FieldWritten, 0);
    f.source->NotifyLinks(TDataEvent::DataSetChanged, 0);
    f.data->Place(600);
    f.source->NotifyLinks(TDataEvent::DataSetScrolled, reinterpret_cast<std::intptr_t>(f.grid->DataLink()));
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(f.Window(), window);

    f.source->NotifyLinks(TDataEvent::DataSetScrolled, 0);
    QApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
    EXPECT_EQ(f.grid->Rows().Row(0).Bookmark, "600");
}

// Resynchronising from where the dataset stands: the window holds the current record, its rows are
// consecutive records, and the walk costs no more steps than the window has rows (one more when
// it reaches the first record).
TEST(DBGrid, ResynchronisingWalksNoFurtherThanTheWindow) {
    GridForm f;
    const int v = f.grid->VisibleRows();
    struct Case {
        int at;
        int first; // of the window
        int row;   // selected
    };
    // Past the last record (where a move forwards may stop) the last row is selected.
    for (const Case& c : {Case{500, 500, 1}, Case{995, 1000 - v, v - 4}, Case{999, 1000 - v, v},
                          Case{1000, 1000 - v, v}, Case{0, 0, 1}, Case{3, 3, 1}}) {
        SCOPED_TRACE(c.at);
        f.data->Place(c.at == 3 ? 900 : 400); // away from the case, then back without telling
        f.grid->Resynchronise();
        f.data->Place(c.at);
        f.data->ResetCounts();
        f.grid->Resynchronise();
        EXPECT_EQ(f.Window(), f.Expected(c.first, v));
        EXPECT_EQ(f.grid->Row(), c.row);
        EXPECT_EQ(f.data->GetBookmark(), std::to_string(c.at));
        EXPECT_LE(f.data->Steps(), v + 1);
        EXPECT_LE(f.data->gotos.size(), 2u);
        EXPECT_EQ(f.source->DisableCount(), 0);
        EXPECT_EQ(f.grid->verticalScrollBar()->value(), c.at == 0 ? 0 : c.at == 1000 ? 2 : 1);
    }
}

TEST(DBGrid, AnErrorWhileResynchronisingEnablesTheSourceAgainAndKeepsTheRows) {
    GridForm f;
    const std::string window = f.Window();
    f.source->DisableControls();
    f.source->DisableControls();
    f.source->EnableControls(); // one disable of another follower stays
    f.data->Place(998);
    f.data->failPrior = true;
    EXPECT_THROW(f.grid->Resynchronise(), ETarvelUserError);
    EXPECT_EQ(f.source->DisableCount(), 1);
    EXPECT_EQ(f.Window(), window);
    f.source->EnableControls();

    // A move the user asks for raises the same way; the grid is not left busy.
    f.data->failPrior = false;
    f.data->Place(0);
    f.grid->Resynchronise();
    f.data->failPrior = true;
    f.data->Place(999);
    EXPECT_THROW(f.source->NotifyLinks(TDataEvent::DataSetScrolled, 0), ETarvelUserError);
    EXPECT_EQ(f.source->DisableCount(), 0);
    EXPECT_FALSE(f.grid->Busy());
}

TEST(DBGrid, TheScrollBarTellsStartMiddleAndEndAndMovesTheDataset) {
    GridForm f;
    QApplication::setActiveWindow(&f.form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.form));
    const int p = f.grid->VisibleRows() - 1;
    QScrollBar* bar = f.grid->verticalScrollBar();
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 2);
    EXPECT_EQ(bar->value(), 0);
    using C = TCustomDBGrid::TScrollCode;
    struct Step {
        C code;
        int position;
        int expected; // the dataset's record after the step
        int bar;
    };
    const Step steps[] = {
        {C::LineDown, 0, 1, 1},      {C::PageDown, 0, 1 + p, 1},  {C::LineUp, 0, p, 1},
        {C::PageUp, 0, 0, 0},        {C::ThumbPosition, 1, p, 1}, {C::ThumbPosition, 2, 2 * p, 1},
        {C::ThumbPosition, 0, 0, 0}, {C::Bottom, 0, 0, 0},        {C::Top, 0, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.code));
        f.grid->VerticalScroll(s.code, s.position);
        EXPECT_EQ(f.data->GetBookmark(), std::to_string(s.expected));
        EXPECT_EQ(bar->value(), s.bar);
        EXPECT_FALSE(f.grid->Busy());
    }
    f.data->Place(1000);
    f.grid->Resynchronise();
    EXPECT_EQ(bar->value(), 2);
    // At the end, the thumb in the middle goes back a page.
    f.grid->VerticalScroll(C::ThumbPosition, 1);
    EXPECT_EQ(f.data->GetBookmark(), std::to_string(1000 - p));
    // The bar's own buttons ask the grid, which moves the dataset.
    f.data->First();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(f.data->GetBookmark(), "1");
    EXPECT_EQ(bar->value(), 1);
}

TEST(DBGrid, AGoneSourceLeavesTheGridUnboundAndAClosedDatasetItsLastRows) {
    GridForm f;
    const std::string window = f.Window();
    f.data->Close();
    EXPECT_EQ(f.Window(), window);
    delete f.source;
    EXPECT_EQ(f.grid->DataSource(), nullptr);
    EXPECT_EQ(f.grid->DataLink(), nullptr);
    EXPECT_EQ(f.grid->RowCount(), f.grid->VisibleRows());
    f.grid->Resynchronise(); // nothing to follow
    f.grid->SetDesigning(true);
    f.grid->SetRowCount(40);
    EXPECT_EQ(f.grid->RowCount(), f.grid->VisibleRows());
    f.grid->SetDesigning(false);
    f.grid->SetRowCount(40);
    EXPECT_EQ(f.grid->RowCount(), 40);
}

// A client dataset holds Bof on its first record: a window filled backwards still shows it.
TEST(DBGrid, AWindowFilledBackwardsFromAClientDatasetsEndShowsItsFirstRecord) {
    QWidget form;
    QObject owner;
    auto* data = new TClientDataSet(&owner);
    data->FieldDefs().Add()->FieldName = "N";
    auto* source = new TFDataSource(&owner);
    source->SetDataSet(data);
    auto* grid = new TDBGrid(&form);
    grid->setGeometry(0, 0, 200, 300);
    grid->SetColumns({"N=Number"});
    grid->SetDataSource(source);
    form.show();
    ASSERT_GE(grid->VisibleRows(), 6);
    data->Open();
    for (const char* n : {"a", "b", "c", "d", "e"})
        data->AddRecord(TCacheList::CreateFrom({std::string(n)}).Text());
    source->DisableControls();
    for (int i = 0; i < 4; ++i)
        data->Next();
    source->EnableControls();
    grid->Resynchronise();
    std::string shown;
    for (int r = 1; r <= grid->Rows().Count(); ++r)
        shown += FromQString(grid->CellText(0, r).Text);
    EXPECT_EQ(shown, "abcde");
    EXPECT_EQ(grid->Row(), 5);
    EXPECT_EQ(data->RecNo(), 4);
}

} // namespace dbgrid_test
