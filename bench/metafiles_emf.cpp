// Enhanced metafiles against the goal: any file up to 1 MB drawn or refused in under 2 s and
// 512 MB, any up to 10 MB in under 10 s. Each row is a hostile or heavy file made from a real one
// (tests/designer/metafiles/emf) and drawn in a fresh process of its own, as the program draws a
// picture it is given, so that one row's memory never hides another's: its time is the child's
// draw (and its CPU time), its peak the child's maxrss.
//
//   bench_metafiles_emf                     the rows, three runs each
//   bench_metafiles_emf --compare DIR       each DIR/F.emf drawn and compared with DIR/F.emf.png
//                                           (the vector editor's rendering): RMSE on a 0..1 scale

#include "designer/Metafiles.h"

#include "designer/EmfFixtures.h"
#include "platform/Errors.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace fenrik;
using namespace fenrik::test;

const std::string kFixtures = std::string(FENRIK_SOURCE_DIR) + "/tests/designer/metafiles/emf";

struct TRow {
    std::string Name;
    std::string Data;
};

// The hostile rows of the tests, and files at the limits that are drawn.
std::vector<TRow> Rows() {
    std::vector<TRow> rows;
    for (THostileFile& f : HostileEmfFiles(kFixtures))
        rows.push_back({f.what, std::move(f.data)});
    const std::string holes = EmfFixture(kFixtures, "ink-small-holes.emf");
    const auto rectangles = [&](std::uint32_t count) {
        std::string records;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string r("\x2b\0\0\0\x18\0\0\0", 8);
            for (std::uint32_t v : {i * 7 % 2000, i * 13 % 2000, i * 7 % 2000 + 50, i * 13 % 2000 + 40})
                for (int k = 0; k < 4; ++k)
                    r += static_cast<char>((v >> (8 * k)) & 0xFF);
            records += r;
        }
        return WithRecords(holes, records, count);
    };
    rows.push_back({"1 MB of rectangles", rectangles(43000)});
    rows.push_back({"2.4 MB of rectangles, the most shapes drawn", rectangles(99990)});
    rows.push_back({"10 MB of rectangles", rectangles(436000)});
    std::string saves;
    for (int i = 0; i < 1300000; ++i)
        saves += std::string("\x21\0\0\0\x08\0\0\0", 8);
    rows.push_back({"10 MB of saved states", WithRecords(holes, saves, 1300000)});
    // One line of text as long as 1 MB holds.
    const std::string text = EmfFixture(kFixtures, "lo-small-text.emf");
    rows.push_back({"1 MB of text in one record", WithRecordChanged(text, 84, [](std::string r) {
                        return WithText(std::move(r), std::u16string(100000, u'W'));
                    })});
    // The office suite's mask record made the largest bitmap of 1 bit a pixel that is drawn.
    const std::string clear = EmfFixture(kFixtures, "lo-clear-bitmap.emf");
    const std::size_t at = FindRecord(clear, 81);
    std::string dib = clear.substr(at, Get32(clear, at + 4));
    const std::size_t bmi = Get32(dib, 48);
    const std::uint32_t side = 2176;
    Put32(dib, bmi + 4, side);
    Put32(dib, bmi + 8, side);
    dib[bmi + 14] = 1;
    Put32(dib, bmi + 16, 0);
    dib.resize(Get32(dib, 56));
    std::string bits(side / 8 * side, '\0');
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = static_cast<char>(i * 2654435761u >> 13);
    dib += bits;
    Put32(dib, 60, static_cast<std::uint32_t>(bits.size()));
    Put32(dib, 4, static_cast<std::uint32_t>(dib.size()));
    rows.push_back({"a bitmap of 4.7 million pixels in 0.6 MB", WithRecords(clear, dib, 1)});
    return rows;
}

// In the child: the row drawn once; prints the seconds it took and the peak in kB.
int DrawRow(int argc, char** argv, std::size_t index) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::vector<TRow> rows = Rows();
    if (index >= rows.size())
        return 2;
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const double startCpu = static_cast<double>(before.ru_utime.tv_sec + before.ru_stime.tv_sec) +
                            static_cast<double>(before.ru_utime.tv_usec + before.ru_stime.tv_usec) / 1e6;
    const auto start = std::chrono::steady_clock::now();
    std::string outcome = "drawn";
    try {
        ReadMetafilePicture(rows[index].Data);
    } catch (const ETarvelUserError& e) {
        outcome = e.what();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::printf("%.6f %.6f %ld %s\n", seconds, cpu - startCpu, usage.ru_maxrss, outcome.c_str());
    return 0;
}

struct TChild {
    double Seconds = -1;
    double CpuSeconds = -1;
    double PeakMb = -1;
    std::string Outcome;
};

TChild RunChild(std::size_t index) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFd[1], STDOUT_FILENO);
        close(pipeFd[0]);
        const std::string row = std::to_string(index);
        execl("/proc/self/exe", "bench_metafiles_emf", "--row", row.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFd[1]);
    std::string out;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFd[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(pipeFd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    TChild child;
    double seconds = 0, cpu = 0;
    long kb = 0;
    int used = 0;
    if (std::sscanf(out.c_str(), "%lf %lf %ld %n", &seconds, &cpu, &kb, &used) >= 3) {
        child.Seconds = seconds;
        child.CpuSeconds = cpu;
        child.PeakMb = static_cast<double>(kb) / 1024;
        child.Outcome = out.substr(static_cast<std::size_t>(used));
        while (!child.Outcome.empty() && child.Outcome.back() == '\n')
            child.Outcome.pop_back();
    }
    return child;
}

void BM_EmfRow(benchmark::State& state) {
    const auto index = static_cast<std::size_t>(state.range(0));
    static const std::vector<TRow> rows = Rows();
    const std::size_t bytes = rows[index].Data.size();
    double peak = 0, cpu = 0;
    TChild last;
    for (auto _ : state) {
        last = RunChild(index);
        if (last.Seconds < 0) {
            state.SkipWithError("the child drew nothing");
            return;
        }
        state.SetIterationTime(last.Seconds);
        peak = std::max(peak, last.PeakMb);
        cpu = std::max(cpu, last.CpuSeconds);
    }
    const bool large = bytes > (1u << 20);
    state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["peak_MB"] = peak;
    // The machine is shared: the draw's own CPU time is the figure a busy machine does not inflate.
    state.counters["cpu_s"] = cpu;
    state.counters["goal_s"] = large ? 10 : 2;
    state.counters["goal_MB"] = large ? 0 : 512;
    state.SetLabel(rows[index].Name + ": " + last.Outcome.substr(0, 60));
}

// Each EMF of a folder against its reference rendering; those above 0.1 named with their figure.
int Compare(const char* folder) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "compare";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    const QDir dir(QString::fromLocal8Bit(folder));
    int files = 0, close = 0;
    for (const QString& file : dir.entryList({QStringLiteral("*.emf")}, QDir::Files, QDir::Name)) {
        QFile in(dir.filePath(file));
        const QImage reference =
            QImage(dir.filePath(file + QStringLiteral(".png"))).convertToFormat(QImage::Format_RGB32);
        if (!in.open(QIODevice::ReadOnly) || reference.isNull())
            continue;
        ++files;
        const std::string data = in.readAll().toStdString();
        try {
            const TPixelImage image = ReadMetafilePicture(data);
            double sum = 0;
            long count = 0;
            for (int y = 0; y < std::min(image.Height, reference.height()); ++y)
                for (int x = 0; x < std::min(image.Width, reference.width()); ++x)
                    for (int shift : {16, 8, 0}) {
                        const double d = (static_cast<int>((image.At(x, y) >> shift) & 0xFF) -
                                          static_cast<int>((reference.pixel(x, y) >> shift) & 0xFF)) /
                                         255.0;
                        sum += d * d;
                        ++count;
                    }
            const double rmse = count ? std::sqrt(sum / static_cast<double>(count)) : 1;
            close += rmse <= 0.1;
            std::printf("%-44s %5dx%-5d ref %5dx%-5d rmse %.4f%s\n", file.toLocal8Bit().constData(),
                        image.Width, image.Height, reference.width(), reference.height(), rmse,
                        rmse <= 0.1 ? "" : "  *");
        } catch (const ETarvelUserError& e) {
            std::printf("%-44s refused: %s\n", file.toLocal8Bit().constData(), e.what());
        }
    }
    std::printf("%d of %d EMF drawn within RMSE 0.1 of the reference\n", close, files);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--row") == 0)
        return DrawRow(1, argv, static_cast<std::size_t>(std::atoi(argv[2])));
    if (argc == 3 && std::strcmp(argv[1], "--compare") == 0)
        return Compare(argv[2]);
    const std::size_t count = Rows().size();
    for (std::size_t i = 0; i < count; ++i)
        benchmark::RegisterBenchmark(("BM_EmfRow/" + std::to_string(i)).c_str(), BM_EmfRow)
            ->Arg(static_cast<std::int64_t>(i))
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(3)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
