// The designer on a form of 2,000 controls: reading its text, opening it on the surface and painting
// it the first time, and one action (a move) with its undo step, each against reading the text.
// The open and first paint is also timed as a user meets it: in a process of its own that has
// started as the program starts but has opened and painted no design yet, with the selection and
// the object inspector following the design as the main window has them follow it.

#include "RatioReporter.h"
#include "classmodel/CacheClass.h"
#include "designer/ComponentMetadata.h"
#include "designer/DesignText.h"
#include "designer/FormDesigner.h"
#include "designer/ui/DesignSurface.h"
#include "designer/ui/ObjectInspector.h"

#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <string>

using namespace fenrik;

namespace {

constexpr int kControls = 2000;

class PlainSite : public TCodeDesignerSite {
public:
    TCacheClass* DesignedClass() override { return &cls; }
    bool MarkClassModified() override { return true; }
    TCacheClass cls;
};

const std::string& BigDesign() {
    static const std::string text = [] {
        std::string t = "object DesignForm: TDesignForm\r\n  Width = 1600\r\n  Height = 1200\r\n"
                        "  PixelsPerInch = 96\r\n  TextHeight = 13\r\n";
        const char* const classes[] = {"CButton", "CEdit", "CLabel", "CCheckBox"};
        for (int i = 0; i < kControls; ++i) {
            const std::string cls = classes[i % 4];
            const std::string name = cls.substr(1) + std::to_string(i + 1);
            t += "  object " + name + ": " + cls + "\r\n    Left = " + std::to_string(8 + (i % 20) * 78) +
                 "\r\n    Top = " + std::to_string(8 + (i / 20) * 11) +
                 "\r\n    Width = 75\r\n    Height = 25\r\n";
            if (cls != "CEdit")
                t += "    Caption = '" + name + "'\r\n";
            t += "  end\r\n";
        }
        return t + "end\r\n";
    }();
    return text;
}

void BM_ReadDesignText(benchmark::State& state) {
    const auto classifier = TComponentMetadata::Instance().Classifier();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadDesignText(BigDesign(), classifier));
}

// The format a shown window's backing store paints into, which is what a user waits for.
QImage::Format BackingStoreFormat() {
    static const QImage::Format format = [] {
        QWidget probe;
        probe.resize(16, 16);
        probe.show();
        QApplication::processEvents();
        if (QBackingStore* store = probe.backingStore())
            if (QPaintDevice* device = store->paintDevice(); device && device->devType() == QInternal::Image)
                return static_cast<QImage*>(device)->format();
        return QImage::Format_ARGB32_Premultiplied;
    }();
    return format;
}

void OpenAndFirstPaint(PlainSite& site, QImage::Format format) {
    TFormDesigner designer(TComponentMetadata::Instance(), site);
    designer.LoadDesign(BigDesign());
    TDesignSurface surface(designer);
    QImage image(surface.size(), format);
    surface.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

void BM_OpenAndFirstPaint(benchmark::State& state) {
    PlainSite site;
    const QImage::Format format = BackingStoreFormat();
    for (auto _ : state)
        OpenAndFirstPaint(site, format);
}

// The first figure measured in turns (see RunInTurns): the figure read. Run alone, one after
// another, the reads meet a heap their own frees left scattered and take about half as long again
// as in turns with the open and paint.
void BM_InTurns(benchmark::State& state) {
    PlainSite site;
    const QImage::Format format = BackingStoreFormat();
    const auto classifier = TComponentMetadata::Instance().Classifier();
    fenrik::bench::RunInTurns(
        state, [&] { OpenAndFirstPaint(site, format); },
        [&] { benchmark::DoNotOptimize(ReadDesignText(BigDesign(), classifier)); },
        "open_and_paint_per_read");
}

// The designer as the main window hosts it: the inspector and the surface follow the selection
// and the design.
class HostSite : public TCodeDesignerSite {
public:
    TCacheClass* DesignedClass() override { return &cls; }
    bool MarkClassModified() override { return true; }
    void SelectionChanged() override {
        if (inspector)
            inspector->SelectionChanged();
        if (surface)
            surface->update();
    }
    void DesignChanged() override {
        if (surface)
            surface->DesignChanged();
        if (inspector)
            inspector->Refresh();
    }
    TCacheClass cls;
    TObjectInspector* inspector = nullptr;
    TDesignSurface* surface = nullptr;
};

constexpr char kFreshSwitch[] = "--fresh-open-and-paint";

// In a process of its own: the program has started (its metadata read, a window shown) and its
// designer, surface and inspector stand empty; then the design is opened and painted once. Prints
// the seconds that took.
int FreshOpenAndFirstPaint() {
    const QImage::Format format = BackingStoreFormat();
    const std::string& text = BigDesign();
    TComponentMetadata::Instance();
    HostSite site;
    TFormDesigner designer(TComponentMetadata::Instance(), site);
    TDesignSurface surface(designer);
    TObjectInspector inspector(designer);
    inspector.resize(300, 600);
    site.surface = &surface;
    site.inspector = &inspector;
    QElapsedTimer timer;
    timer.start();
    designer.LoadDesign(text);
    site.DesignChanged();
    QImage image(surface.size(), format);
    surface.render(&image);
    const qint64 nanoseconds = timer.nsecsElapsed();
    benchmark::DoNotOptimize(image.constBits());
    std::printf("%.9f\n", static_cast<double>(nanoseconds) / 1e9);
    return 0;
}

void BM_FreshOpenAndFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kFreshSwitch)});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            state.SkipWithError("the fresh process failed");
            return;
        }
        state.SetIterationTime(child.readAllStandardOutput().trimmed().toDouble());
    }
}

void BM_MoveAndUndo(benchmark::State& state) {
    PlainSite site;
    TFormDesigner designer(TComponentMetadata::Instance(), site);
    designer.LoadDesign(BigDesign());
    for (auto _ : state) {
        designer.Select(designer.FindObject("Button1"));
        designer.MoveSelection(TFormDesigner::kGrid, 0);
        designer.Undo();
    }
    if (designer.SaveDesign() != BigDesign())
        state.SkipWithError("undo did not restore the design");
}

} // namespace

BENCHMARK(BM_ReadDesignText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveAndUndo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InTurns)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FreshOpenAndFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

int main(int argc, char** argv) {
    // Freed memory stays with the process between iterations, as in the XML benches.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], kFreshSwitch) == 0)
        return FreshOpenAndFirstPaint();
    const int result = fenrik::bench::RunWithRatios(
        argc, argv,
        {{{"BM_OpenAndFirstPaint", "BM_ReadDesignText"}, "open and first paint / read (2,000)"},
         {{"BM_MoveAndUndo", "BM_ReadDesignText"}, "one move and its undo / read (2,000)"},
         {{"BM_FreshOpenAndFirstPaint/iterations:15/manual_time", "BM_ReadDesignText"},
          "designer, fresh: open and first paint / read (2,000)"}});
    std::printf("painted into QImage format %d, the backing store's\n",
                static_cast<int>(BackingStoreFormat()));
    return result;
}
