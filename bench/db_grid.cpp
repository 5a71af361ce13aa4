// The data grid over a client dataset of 10,000 records: paging from the first record to the end
// with Page Down (each page a move of the dataset and a refill of the grid's window of rows),
// against walking the same dataset from First to Eof with Next alone.
#include "RatioReporter.h"
#include "runtime/ClientDataSet.h"
#include "runtime/ui/DBGrid.h"
#include "serverlink/ListCodec.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

#include <memory>
#include <string>

using namespace fenrik;

namespace {

constexpr int kRecords = 10'000;

// The dataset and its source are handed `owner` and the grid is a child of `form`, so nothing here
// deletes them by hand. Members go in reverse order, `owner` before `form`.
struct GridForm {
    QWidget form;
    QObject owner;
    TClientDataSet* data = new TClientDataSet(&owner);
    TFDataSource* source = new TFDataSource(&owner);
    TDBGrid* grid = new TDBGrid(&form);

    GridForm() {
        const std::pair<const char*, TFieldType> defs[] = {{"Name", TFieldType::ftString},
                                                           {"Amount", TFieldType::ftInteger},
                                                           {"Price", TFieldType::ftFloat}};
        // Definitions come before Open, and each record below gives its values in this same order:
        // record 4 is "Customer 4", 28, 1.0.
        for (const auto& [name, type] : defs) {
            TFFieldDef* def = data->FieldDefs().Add();
            def->FieldName = name;
            def->FieldType = type;
        }
        source->SetDataSet(data);
        data->Open();
        // The grid has no data source yet, so it does not follow the 10,000 additions.
        for (int i = 0; i < kRecords; ++i)
            data->AddRecord(
                TCacheList::CreateFrom({"Customer " + std::to_string(i), std::int64_t{i * 7}, i * 0.25})
                    .Text());
        form.resize(400, 500);
        grid->setGeometry(0, 0, 400, 500);
        grid->SetColumns({"Name=Customer", "Amount=Total", "Price=Price"});
        form.show();
    }
};

std::unique_ptr<GridForm> theForm;

// Built on first use, because a QWidget needs the QApplication that main creates; later calls,
// from either benchmark, share the one form.
GridForm& Form() {
    if (!theForm)
        theForm = std::make_unique<GridForm>();
    return *theForm;
}

void BM_PageDownThroughGrid(benchmark::State& state) {
    GridForm& f = Form();
    f.grid->SetDataSource(f.source);
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    int pages = 0;
    for (auto _ : state) {
        f.data->First();
        // Only the key event moves the dataset here, so the loop ends only if the grid handles
        // Page Down.
        while (!f.data->Eof()) {
            QApplication::sendEvent(f.grid, &pageDown);
            ++pages;
        }
    }
    // The total is divided by the iterations: 1,200 pages over 3 passes would read 400.
    state.counters["pages"] = benchmark::Counter(pages, benchmark::Counter::kAvgIterations);
    f.grid->SetDataSource(nullptr);
}

void BM_NextThroughDataset(benchmark::State& state) {
    GridForm& f = Form();
    // With the grid detached, the loop times the dataset alone.
    f.grid->SetDataSource(nullptr);
    for (auto _ : state) {
        f.data->First();
        while (!f.data->Eof())
            f.data->Next();
    }
}

} // namespace

BENCHMARK(BM_PageDownThroughGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextThroughDataset)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Qt picks its platform plugin as QApplication is constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int result = fenrik::bench::RunWithRatios(
        argc, argv,
        {{{"BM_PageDownThroughGrid", "BM_NextThroughDataset"}, "Page Down through 10,000 / Next alone"}});
    // The global would otherwise outlive `app`, and widgets must be destroyed before it.
    theForm.reset();
    return result;
}
