// The button grid's row store and the client dataset at 100,000 rows: sorting by three keys (a
// text, an integer and a float column) against one std::stable_sort of the same row texts in the
// same run, and filling a client dataset record by record.
#include "RatioReporter.h"
#include "runtime/ClientDataSet.h"
#include "runtime/GridColumns.h"
#include "runtime/RowStore.h"
#include "serverlink/ListCodec.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace fenrik;

namespace {

constexpr int kRows = 100'000;

// Rows of three cells: a name from a small vocabulary (so many rows share it), an integer with
// repeats and a float; the same rows, in the same order, every run.
const std::vector<std::string>& RowTexts() {
    static const std::vector<std::string> rows = [] {
        static const char* const kNames[] = {"Ivanov", "petrov", "Sidorov", "adams", "Brown", "clark",
                                             "Davis",  "evans",  "Fisher",  "green", "Hall",  "irwin"};
        std::mt19937 random(12345);
        std::vector<std::string> out;
        out.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            const std::string name = std::string(kNames[random() % 12]) + std::to_string(random() % 50);
            const std::int64_t number = static_cast<std::int64_t>(random() % 1000);
            const std::string amount =
                std::to_string(random() % 100000) + "." + std::to_string(random() % 100);
            out.push_back(TCacheList::CreateFrom({name, std::to_string(number), amount}).Text());
        }
        return out;
    }();
    return rows;
}

void Fill(TCells& cells) {
    const auto& rows = RowTexts();
    for (int i = 0; i < kRows; ++i)
        cells.InsertRow(i, rows[static_cast<std::size_t>(i)]);
}

// One sort of 100,000 rows with three sort keys: the float column, then the integer column, then
// the name column were clicked, so the last sort orders by name, integer and float.
void BM_SortThreeKeys(benchmark::State& state) {
    TGridColumns columns;
    columns.Add()->SetColumnType(ctString);
    columns.Add()->SetColumnType(ctInteger);
    columns.Add()->SetColumnType(ctDouble);
    for (auto _ : state) {
        state.PauseTiming();
        TCells cells;
        Fill(cells);
        cells.Sort(2, columns);
        cells.Sort(1, columns);
        state.ResumeTiming();
        cells.Sort(0, columns);
        benchmark::DoNotOptimize(cells.GetCell(1, 0));
        state.PauseTiming();
        cells = TCells();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_StableSortTexts(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> texts = RowTexts();
        state.ResumeTiming();
        std::stable_sort(texts.begin(), texts.end());
        benchmark::DoNotOptimize(texts.front().data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// A client dataset of three fields filled with 100,000 records, as a host hands them over.
void BM_AddRecord(benchmark::State& state) {
    const auto& rows = RowTexts();
    for (auto _ : state) {
        TClientDataSet data;
        for (const char* name : {"Name", "Number", "Amount"})
            data.FieldDefs().Add()->FieldName = name;
        for (const std::string& row : rows)
            data.AddRecord(row);
        benchmark::DoNotOptimize(data.Records().size());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

BENCHMARK(BM_SortThreeKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StableSortTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddRecord)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
    return fenrik::bench::RunWithRatios(
        argc, argv,
        {{{"BM_SortThreeKeys", "BM_StableSortTexts"}, "sort 100,000 rows by 3 keys / stable_sort"}});
}
