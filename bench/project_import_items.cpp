// Reading a project file's item list for the job wizard against pugixml parsing the same
// bytes, and how the reading grows from 2,000 to 4,000 items: each item's content test must be one
// lookup, not a walk over every content element. The parse keeps every text, the layout's too; a
// second figure takes a parse with the reader's own options, which make no nodes of the layout.

#include "RatioReporter.h"

#include "projects/ProjectImport.h"
#include "projects/XmlLayer.h"
#include "serverlink/Connection.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <map>
#include <string>

using namespace fenrik;

namespace {

struct TProjectFile {
    std::string bytes;
    std::string fileName;
};

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

// Items of four kinds in turn, each with its content element after the Project element.
TProjectFile& File(int items) {
    static std::map<int, TProjectFile> files;
    TProjectFile& f = files[items];
    if (!f.bytes.empty())
        return f;
    std::string list, content;
    for (int i = 0; i < items; ++i) {
        const std::string n = std::to_string(i);
        switch (i % 4) {
        case 0:
            list += "      <ProjectItem name=\"User.C" + n + "\" type=\"CLS\" folder=\"F\"></ProjectItem>\n";
            content += "  <Class name=\"User.C" + n + "\">\n    <Description>class " + n +
                       "</Description>\n    <Super>%Persistent</Super>\n  </Class>\n";
            break;
        case 1:
            list += "      <ProjectItem name=\"R" + n + ".MAC\" type=\"MAC\"></ProjectItem>\n";
            content += "  <Routine name=\"R" + n + "\" type=\"MAC\" languagemode=\"0\"><![CDATA[R" + n +
                       "\t; routine\n q 1\n]]></Routine>\n";
            break;
        case 2:
            list += "      <ProjectItem name=\"^G" + n + "\" type=\"GLB\"></ProjectItem>\n";
            content +=
                "  <Global>\n    <Node><Sub>^G" + n + "</Sub><Data>" + n + "</Data></Node>\n  </Global>\n";
            break;
        default:
            list += "      <ProjectItem name=\"P" + n + "\" type=\"IMG\"></ProjectItem>\n";
            content += "  <Image name=\"P" + n + "\">\n424D0000FFFF\r\n</Image>\n";
            break;
        }
    }
    f.bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Export generator=\"Cache\" version=\"8\" "
              "exporter=\"Ostravine\">\n  <Project name=\"Bench\">\n    <Items>\n" +
              list + "    </Items>\n  </Project>\n" + content + "</Export>\n";
    f.fileName = Folder().filePath(QString("items%1.xml").arg(items)).toStdString();
    std::ofstream(f.fileName, std::ios::binary) << f.bytes;
    return f;
}

// One read of the file's item list; says how many items were offered.
std::size_t ReadItems(TMConnect& cc, const TProjectFile& f) {
    TProjectImport job(cc, 5);
    if (!job.ReadProjectFile(f.fileName))
        return 0;
    return job.Classes.size() + job.Routines.size() + job.Globals.size() + job.Pictures.size();
}

void PugiParse(const TProjectFile& f,
               unsigned options = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments) {
    pugi::xml_document doc;
    doc.load_buffer(f.bytes.data(), f.bytes.size(), options);
    benchmark::DoNotOptimize(doc.first_child());
}

void BM_ReadXMLProjectItems(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    TProjectFile& f = File(items);
    TMConnect cc;
    std::size_t offered = 0;
    for (auto _ : state)
        offered = ReadItems(cc, f);
    if (offered != static_cast<std::size_t>(items))
        state.SkipWithError("not every item was offered");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}
BENCHMARK(BM_ReadXMLProjectItems)->Arg(2000)->Arg(4000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PugiParse(benchmark::State& state) {
    TProjectFile& f = File(static_cast<int>(state.range(0)));
    for (auto _ : state)
        PugiParse(f);
}
BENCHMARK(BM_PugiParse)->Arg(2000)->UseRealTime()->Unit(benchmark::kMillisecond);

// The figures above measured in turns (see RunInTurns).
void BM_InTurns(benchmark::State& state) {
    const TProjectFile& f2000 = File(2000);
    const TProjectFile& f4000 = File(4000);
    TMConnect cc;
    auto read2000 = [&] { benchmark::DoNotOptimize(ReadItems(cc, f2000)); };
    auto read4000 = [&] { benchmark::DoNotOptimize(ReadItems(cc, f4000)); };
    switch (state.range(0)) {
    case 0:
        fenrik::bench::RunInTurns(
            state, read2000, [&] { PugiParse(f2000); }, "read_per_parse");
        break;
    case 1:
        fenrik::bench::RunInTurns(state, read4000, read2000, "read_4000_per_2000");
        break;
    default:
        // A second figure: against a parse that, as the read's own, makes no nodes of the layout.
        fenrik::bench::RunInTurns(
            state, read2000, [&] { PugiParse(f2000, kXmlParseOptions); }, "read_per_parse_as_read");
        break;
    }
}
BENCHMARK(BM_InTurns)->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    // Freed memory stays with the process between iterations. Otherwise, depending on where the
    // heap's top happens to lie, glibc hands the file's buffers back to the kernel after each read
    // and every next read pays hundreds of page faults, which hides the reading behind the layout.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    const int result = fenrik::bench::RunWithRatios(
        argc, argv,
        {{{"BM_ReadXMLProjectItems/2000/real_time", "BM_PugiParse/2000/real_time"},
          "2,000 items read / pugixml parse"},
         {{"BM_ReadXMLProjectItems/4000/real_time", "BM_ReadXMLProjectItems/2000/real_time"},
          "4,000 items / 2,000 items"}});
    std::printf("file: 2,000 items %zu bytes\n", File(2000).bytes.size());
    return result;
}
