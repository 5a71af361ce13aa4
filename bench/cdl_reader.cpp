// Reading CDL text of 200 and of 400 classes, each with ten properties, twenty methods of thirty
// lines and an SQL storage, as the writer writes them, against the scanner alone on the same
// bytes. Prints how much the walk adds to the scan, and how the read grows from 200 to 400 classes
// (twice the text should take about twice the time: no cut may look through the whole text).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "RatioReporter.h"
#include "classmodel/CacheClass.h"
#include "classmodel/CdlReader.h"
#include "classmodel/Scanner.h"

namespace {

using namespace fenrik;

// Builds one class of a fixed shape: only the name and the description depend on n, so the text
// grows almost exactly in step with the number of classes. That is what lets the 400 to 200 ratio
// be held against two.
void FillClass(TCacheClass& c, int n) {
    c.SetClassName("User.Bench" + std::to_string(n));
    c.ServerVersion = 5;
    c.ServerVersionEx = 5.0;
    c.Super = "%Library.Persistent";
    c.Persistent = true;
    c.Description = "Class number " + std::to_string(n);
    for (int p = 0; p < 10; ++p) {
        TCacheProperty& property = c.AddProperty("Property" + std::to_string(p));
        property.Type = "%Library.String";
        property.Parameters = {"MAXLEN=50"};
        // The quotes are part of the value: property 3 is described as Property "3", so the text
        // also holds quotes inside a string.
        property.Description = "Property \"" + std::to_string(p) + "\"";
    }
    for (int m = 0; m < 20; ++m) {
        TCacheMethod& method = c.AddMethod("Method" + std::to_string(m));
        method.FormalSpec = "a:%String,b:%Integer=1";
        method.ReturnType = "%Library.Status";
        // Twenty methods of thirty lines make 600 code lines a class, or 120,000 in the text of
        // 200 classes.
        for (int l = 0; l < 30; ++l)
            method.Code.push_back(" s ^Bench(" + std::to_string(m) + "," + std::to_string(l) +
                                  ")=$p(a,\";\",b)_\"line\" // note");
    }
    TStorageDefinition& s = c.AddStorage("SQLStorage");
    s.Type = "%Library.CacheSQLStorage";
    TSQLDefinition& binding = s.EnsureSQLBinding();
    binding.Global = "^Bench";
    binding.IdExpression = "{L1}";
    TSQLMapDefinition& map = s.AddSQLMap();
    map.Name = "Master";
    map.Global = "^Bench";
    map.Type = "data";
    // Pieces count from one: Property0 is piece 1 and Property9 is piece 10.
    for (int p = 0; p < 10; ++p) {
        TSQLMapDataDefinition& d = map.Data.Add();
        d.Name = "Property" + std::to_string(p);
        d.Delimiter = "^";
        d.Piece = std::to_string(p + 1);
    }
    TSQLMapSubscriptDefinition& sub = map.Subscripts.Add();
    sub.Name = "1";
    sub.Expression = "{ID}";
    sub.NextCode = " s {L1}=$o(^Bench({L1}))";
    sub.InvalidConditions.Add().Expression = "{L1}'>0";
}

// Keeps each text after the first call for its count. A reference to a std::map element stays
// valid when other counts are added, so callers may hold on to it.
const std::string& Text(int classes) {
    static std::map<int, std::string> texts;
    std::string& text = texts[classes];
    // A count seen for the first time gets an empty string from operator[], and that emptiness
    // marks the text as still to be built.
    if (text.empty()) {
        for (int n = 0; n < classes; ++n) {
            TCacheClass c;
            FillClass(c, n);
            TStringList lines;
            c.ExportCDL(lines);
            for (const std::string& line : lines)
                text += line + "\r\n";
        }
    }
    return text;
}

// The text is fetched before the loop, so building it is not timed. Each iteration makes a new
// parser and reads everything again.
void BM_Read(benchmark::State& state) {
    const std::string& text = Text(static_cast<int>(state.range(0)));
    std::size_t classes = 0;
    for (auto _ : state) {
        classmodel::TCDLParser parser(text, 5);
        parser.Parse();
        classes = parser.Classes.size();
    }
    // A read that lost classes would do less work and give a flattering ratio, so the count from
    // the last iteration must match.
    if (classes != static_cast<std::size_t>(state.range(0)))
        state.SkipWithError("the text did not read back");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
// The argument and UseRealTime become part of the name, as in BM_Read/200/real_time, and main must
// spell it the same way.
BENCHMARK(BM_Read)->Arg(200)->Arg(400)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ScanOnly(benchmark::State& state) {
    const std::string& text = Text(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        classmodel::TScanner scanner;
        // Takes the scanner settings from the parser itself, so that the scan alone is cut by the
        // same rules as the read it is compared with.
        classmodel::TCDLParser::ConfigureScanner(scanner);
        scanner.Scan(text);
        benchmark::DoNotOptimize(scanner.TokenCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ScanOnly)->Arg(200)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // A pair whose name matches no finished run prints no line, so a misspelt name shows only as a
    // missing ratio.
    const int result = fenrik::bench::RunWithRatios(
        argc, argv,
        {{{"BM_Read/200/real_time", "BM_ScanOnly/200/real_time"}, "read 200 classes / scan alone"},
         {{"BM_Read/400/real_time", "BM_Read/200/real_time"}, "read 400 classes / read 200 classes"}});
    // Reuses the kept texts; if a filter left the benchmarks out, they are built here.
    std::printf("text: 200 classes %zu bytes, 400 classes %zu bytes\n", Text(200).size(), Text(400).size());
    return result;
}
