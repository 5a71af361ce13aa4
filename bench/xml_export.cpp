// Classes through the XML export file: a project of 200 (and 400) classes, each with ten
// properties, twenty methods of thirty lines and an SQL storage, exported to bytes (written
// straight from the models by the text writer) against pugixml's own save of the same document,
// and imported (the parse and one class reader per element) against pugixml's parse of the same
// bytes. That parse keeps every text, the layout's too; a second figure takes a parse with the
// import's own options, which make no nodes of the layout.

#include "classmodel/CacheClass.h"
#include "projects/XmlClass.h"
#include "projects/XmlLayer.h"

#include "RatioReporter.h"

#include <malloc.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace fenrik;

std::unique_ptr<TCacheClass> MakeClass(int n) {
    auto c = std::make_unique<TCacheClass>();
    c->SetClassName("User.Bench" + std::to_string(n));
    c->ServerVersion = 5;
    c->Persistent = true;
    c->Super = "%Library.Persistent";
    c->Description = "Class number " + std::to_string(n) + " of the bench, with <markup> & \"quotes\"";
    for (int p = 0; p < 10; ++p) {
        TCacheProperty& prop = c->AddProperty("Prop" + std::to_string(p));
        prop.Type = "%Library.String";
        prop.Parameters = {"MAXLEN=50"};
        prop.Description = "Property " + std::to_string(p);
    }
    for (int m = 0; m < 20; ++m) {
        TCacheMethod& method = c->AddMethod("Method" + std::to_string(m));
        method.FormalSpec = "a:%String,b:%Integer=1";
        method.ReturnType = "%Library.Integer";
        for (int l = 0; l < 30; ++l)
            method.Code.push_back(" s x(" + std::to_string(l) + ")=\"line " + std::to_string(l) +
                                  "\" i x>1 q x");
    }
    TStorageDefinition& s = c->AddStorage("SQLStorage");
    s.Type = "%Library.CacheSQLStorage";
    s.DataLocation = "^Bench" + std::to_string(n);
    TSQLDefinition& b = s.EnsureSQLBinding();
    b.RowIdName = "ID";
    TSQLMapDefinition& map = s.AddSQLMap();
    map.Name = "Master";
    map.Global = "^Bench" + std::to_string(n);
    map.Type = "data";
    for (int f = 0; f < 10; ++f) {
        TSQLMapDataDefinition& d = map.Data.Add();
        d.Name = "Prop" + std::to_string(f);
        d.Node = "0";
        d.Piece = std::to_string(f + 1);
        d.Delimiter = "^";
    }
    TSQLMapSubscriptDefinition& sub = map.Subscripts.Add();
    sub.Name = "1";
    sub.Expression = "{ID}";
    return c;
}

struct TProjectOf {
    std::vector<std::unique_ptr<TCacheClass>> classes;
    pugi::xml_document doc;
    std::string bytes;
};

TProjectOf& Project(int count) {
    static std::map<int, std::unique_ptr<TProjectOf>> made;
    auto& slot = made[count];
    if (!slot) {
        slot = std::make_unique<TProjectOf>();
        for (int i = 0; i < count; ++i)
            slot->classes.push_back(MakeClass(i));
        TXmlElement root = XmlNewExportDocument(slot->doc, "1");
        for (auto& c : slot->classes) {
            XmlExportClass(XmlAddTopElement(root, "Class"), *c);
            XmlAddLineFeed(root);
        }
        slot->bytes = XmlSaveDocument(slot->doc);
    }
    return *slot;
}

// The export of every class, written straight from the models.
std::string ExportAll(const TProjectOf& p) {
    TXmlTextWriter out("1");
    const TXmlParent root = out.Root();
    for (auto& c : p.classes) {
        XmlExportClass(XmlAddTopElement(root, "Class"), *c);
        XmlAddLineFeed(root);
    }
    return out.Take();
}

void BM_Export(benchmark::State& state) {
    TProjectOf& p = Project(static_cast<int>(state.range(0)));
    // Once untimed: the first run of a size takes its memory from the kernel, page by page.
    std::string bytes = ExportAll(p);
    for (auto _ : state) {
        bytes = ExportAll(p);
        benchmark::DoNotOptimize(bytes.data());
    }
    if (bytes != p.bytes)
        state.SkipWithError("the export differs from the document's");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Export)->Arg(200)->Arg(400)->UseRealTime()->Unit(benchmark::kMillisecond);

// Our serialiser alone, over the built document.
void BM_Serialise(benchmark::State& state) {
    TProjectOf& p = Project(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::string bytes = XmlSaveDocument(p.doc);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_Serialise)->Arg(200)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PugiSave(benchmark::State& state) {
    TProjectOf& p = Project(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::ostringstream out;
        p.doc.save(out, "", pugi::format_raw);
        benchmark::DoNotOptimize(out.str().data());
    }
}
BENCHMARK(BM_PugiSave)->Arg(200)->UseRealTime()->Unit(benchmark::kMillisecond);

// One import: the parse and one class reader per element; says how many classes read back.
std::size_t ImportAll(const TProjectOf& p) {
    pugi::xml_document doc;
    XmlParseDocument(p.bytes, doc);
    std::size_t read = 0;
    for (TXmlElement e = XmlExportRoot(doc).child("Class"); e; e = e.next_sibling("Class")) {
        TCacheClass c;
        TXmlLog log;
        read += XmlImportClass(e, c, &log) ? 1 : 0;
    }
    return read;
}

void PugiParse(const TProjectOf& p,
               unsigned options = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments) {
    pugi::xml_document doc;
    doc.load_buffer(p.bytes.data(), p.bytes.size(), options);
    benchmark::DoNotOptimize(doc.first_child());
}

void BM_Import(benchmark::State& state) {
    TProjectOf& p = Project(static_cast<int>(state.range(0)));
    std::size_t read = ImportAll(p); // untimed, as the export's first run
    for (auto _ : state)
        read = ImportAll(p);
    if (read != p.classes.size())
        state.SkipWithError("the classes did not read back");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p.bytes.size()));
}
BENCHMARK(BM_Import)->Arg(200)->Arg(400)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PugiParse(benchmark::State& state) {
    TProjectOf& p = Project(static_cast<int>(state.range(0)));
    for (auto _ : state)
        PugiParse(p);
}
BENCHMARK(BM_PugiParse)->Arg(200)->UseRealTime()->Unit(benchmark::kMillisecond);

// The figures above measured in turns (see RunInTurns).
void BM_InTurns(benchmark::State& state) {
    const TProjectOf& p200 = Project(200);
    const TProjectOf& p400 = Project(400);
    auto import200 = [&] { benchmark::DoNotOptimize(ImportAll(p200)); };
    auto import400 = [&] { benchmark::DoNotOptimize(ImportAll(p400)); };
    auto export200 = [&] { benchmark::DoNotOptimize(ExportAll(p200)); };
    auto export400 = [&] { benchmark::DoNotOptimize(ExportAll(p400)); };
    switch (state.range(0)) {
    case 0:
        fenrik::bench::RunInTurns(
            state, import200, [&] { PugiParse(p200); }, "import_per_parse");
        break;
    case 1:
        fenrik::bench::RunInTurns(state, import400, import200, "import_400_per_200");
        break;
    case 2:
        fenrik::bench::RunInTurns(state, export400, export200, "export_400_per_200");
        break;
    case 3:
        // A second figure: against a parse that, as the import's own, makes no nodes of the layout,
        // what the class readers cost beyond it.
        fenrik::bench::RunInTurns(
            state, import200, [&] { PugiParse(p200, kXmlParseOptions); }, "import_per_parse_as_read");
        break;
    }
}
BENCHMARK(BM_InTurns)->DenseRange(0, 3)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    // Freed memory stays with the process between iterations, as in the project-file bench:
    // otherwise whether a document's megabytes come back from the kernel, and pay a page fault per
    // page, depends on what ran before, not on the work measured.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    const int result = fenrik::bench::RunWithRatios(
        argc, argv,
        {{{"BM_Export/200/real_time", "BM_PugiSave/200/real_time"}, "export 200 classes / pugixml save"},
         {{"BM_Serialise/200/real_time", "BM_PugiSave/200/real_time"}, "our serialiser / pugixml save"},
         {{"BM_Import/200/real_time", "BM_PugiParse/200/real_time"}, "import 200 classes / pugixml parse"},
         {{"BM_Export/400/real_time", "BM_Export/200/real_time"}, "export 400 classes / 200 classes"},
         {{"BM_Import/400/real_time", "BM_Import/200/real_time"}, "import 400 classes / 200 classes"}});
    std::printf("file: 200 classes %zu bytes\n", Project(200).bytes.size());
    return result;
}
