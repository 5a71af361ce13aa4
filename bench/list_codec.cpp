// Encoding and walking a full 32,768-byte list of mixed elements, against memcpy of the same
// bytes in the same run. Reports bytes per second and the ratio to memcpy.
#include "RatioReporter.h"
#include "serverlink/ListCodec.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace fenrik;

namespace {

// Fills one list with strings, integers and fractions up to the length limit, then times building
// it, reading it and copying its bytes. MixedValues encodes an element alone to learn its size and
// stops before the first one that would take the sum past MaxListLength. Values keeps the result,
// so the three benchmarks work on the same elements and report bytes of the same list, which makes
// their rates comparable.
std::vector<TListValue> MixedValues() {
    std::vector<TListValue> values;
    std::size_t bytes = 0;
    for (int i = 0;; ++i) {
        TListValue v;
        switch (i % 4) {
        case 0:
            // i is a multiple of 4 here, so the lengths run 5, 9, up to 41 and then start over.
            v = std::string(static_cast<std::size_t>(5 + i % 40), static_cast<char>('a' + i % 26));
            break;
        case 1:
            // Both signs occur: i = 1 gives -42081 and i = 9 gives 21271.
            v = static_cast<std::int64_t>(i) * 7919 - 50000;
            break;
        case 2:
            // Multiples of 0.125 are exact in binary: i = 2 gives -3.25 and i = 30 gives 0.25.
            v = i * 0.125 - 3.5;
            break;
        default:
            v = std::string(300, 'L');
            break;
        }
        const std::string one = TCacheList::CreateFrom({v}).Text();
        if (bytes + one.size() > TCacheList::MaxListLength)
            break;
        bytes += one.size();
        values.push_back(std::move(v));
    }
    return values;
}

const std::vector<TListValue>& Values() {
    static const std::vector<TListValue> v = MixedValues();
    return v;
}

void BM_ListEncode(benchmark::State& state) {
    const auto& values = Values();
    std::size_t size = 0;
    for (auto _ : state) {
        // A new list per iteration, so creating and freeing it counts as part of encoding.
        TCacheList l;
        l.Build(values);
        size = l.Text().size();
        benchmark::DoNotOptimize(l.Text().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.counters["list_bytes"] = static_cast<double>(size);
}

// What a reader of a reply does: every element once, texts as views, numbers read from the bytes.
void BM_ListWalk(benchmark::State& state) {
    TCacheList l;
    l.Build(Values());
    const std::string& bytes = l.Text();
    for (auto _ : state) {
        std::size_t textBytes = 0;
        std::int64_t integers = 0;
        double decimals = 0;
        TCacheList::Walk(bytes, [&](const TListElement& e) {
            switch (e.kind) {
            case TListElement::String:
                textBytes += e.data.size();
                break;
            case TListElement::Integer:
                // An element that yields no value adds 0 and the walk goes on.
                integers += e.AsInteger().value_or(0);
                break;
            case TListElement::Decimal:
                decimals += e.AsNumber().value_or(0);
                break;
            default:
                break;
            }
            return true;
        });
        // The sums are handed over so that the compiler cannot drop the reads that produce them.
        benchmark::DoNotOptimize(textBytes);
        benchmark::DoNotOptimize(integers);
        benchmark::DoNotOptimize(decimals);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_Memcpy(benchmark::State& state) {
    TCacheList l;
    l.Build(Values());
    const std::string& src = l.Text();
    std::string dst(src.size(), '\0');
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        // Makes the compiler assume the copied bytes are read, so it has to carry out the copy in
        // every iteration.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.size()));
}

} // namespace

BENCHMARK(BM_ListEncode);
BENCHMARK(BM_ListWalk);
BENCHMARK(BM_Memcpy);
int main(int argc, char** argv) {
    return fenrik::bench::RunWithRatios(argc, argv,
                                        {{{"BM_ListEncode", "BM_Memcpy"}, "encode 32 KB list / memcpy"},
                                         {{"BM_ListWalk", "BM_Memcpy"}, "walk 32 KB list / memcpy"}});
}
