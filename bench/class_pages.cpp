// The class pages at size: showing a property page while 2,000 classes are loaded (the type combos
// are filled with every class name), against sorting those names alone; and showing a method of
// 20,000 lines, against setting the same text into a bare editor.

#include "RatioReporter.h"
#include "classeditor/ExplorerFixture.h"
#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/ClassPagesForm.h"
#include "frame/ui/LookUpComboBox.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "support/ClassPagesOnControl.h"

#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabWidget>
#include <algorithm>
#include <memory>

using namespace fenrik;
using namespace fenrik::test;

namespace {

constexpr int kClasses = 2000;
constexpr int kCodeLines = 20000;

// Everything the four benchmarks share: 2,000 loaded classes, one form class with a property and a
// long method, and the tree nodes of those two.
struct Pages {
    Pages() {
        tsDesign = PlaceEditorPagesOn(host, PC);
        // The form takes a reference to the editor, so the editor is made first and, in the
        // destructor, goes last.
        editor = std::make_unique<TClassEditor>(host);
        pages = std::make_unique<TClassPagesForm>(host, *editor, TClassPagesPlaces{&PC, {}, {}});
        TClassExplorer& explorer = editor->Explorer();
        // Spreads the classes over 40 packages, 50 in each: number 41 becomes Pkg1.Class41. Every
        // tenth is a datatype, 200 in all.
        for (int i = 0; i < kClasses; ++i) {
            TCacheClass& cls =
                AddLoadedClass(explorer, "Pkg" + std::to_string(i % 40) + ".Class" + std::to_string(i));
            cls.Datatype = i % 10 == 0;
            names.push_back(cls.Name);
        }
        TCacheClass& form = AddLoadedClass(explorer, "User.Form1", {"Edit1"}, {"Long"});
        // This is the class made for i = 1, so the property's type is one of the loaded names.
        form.Properties[0].Type = "Pkg1.Class1";
        for (int i = 0; i < kCodeLines; ++i)
            form.Methods[0].Code.push_back(" set x(" + std::to_string(i) +
                                           ")=$piece(^G(a,b),\"^\",2) ; line");
        // Taken from the method's own lines, so the bare editor is given the same text as the
        // method page.
        code = ToQString(form.Methods[0].Code.Text());
        explorer.BuildClassTree();
        // Looked up once the tree is built, and kept, so that the benchmarks time the showing and
        // not the search.
        property = explorer.FindClassTreeNode(TClassNodeKind::Property, "User.Form1", nullptr, "Edit1");
        method = explorer.FindClassTreeNode(TClassNodeKind::Method, "User.Form1", nullptr, "Long");
    }
    // Both users of the widgets go before the loop deletes the pages left outside the tab widget.
    ~Pages() {
        pages.reset();
        editor.reset();
        // The Classes page; the editor pages go with the page control.
        for (QWidget* page : host.placedPages)
            if (PC.indexOf(page) < 0)
                delete page;
    }
    FakeHost host;
    QTabWidget PC;
    QWidget* tsDesign;
    std::unique_ptr<TClassEditor> editor;
    std::unique_ptr<TClassPagesForm> pages;
    std::vector<std::string> names;
    QString code;
    TClassTreeNode* property = nullptr;
    TClassTreeNode* method = nullptr;
};

// Made once, gone before the application is.
std::unique_ptr<Pages> thePages;

// Built on first use, because widgets need the QApplication that main makes. The benchmarks call
// it before their loops, so the building is not timed.
Pages& ThePages() {
    if (!thePages)
        thePages = std::make_unique<Pages>();
    return *thePages;
}

void BM_ShowPropertyPage(benchmark::State& state) {
    Pages& p = ThePages();
    for (auto _ : state)
        p.pages->ShowNodePage(p.property);
}

void BM_SortClassNames(benchmark::State& state) {
    Pages& p = ThePages();
    for (auto _ : state) {
        // A fresh copy each time, since later iterations would otherwise sort names already in
        // order. The copy is part of the timed work, as is the lower-casing in each comparison.
        std::vector<std::string> names = p.names;
        std::stable_sort(names.begin(), names.end(),
                         [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
        benchmark::DoNotOptimize(names.data());
    }
}

void BM_ShowLongMethod(benchmark::State& state) {
    Pages& p = ThePages();
    for (auto _ : state)
        p.pages->ShowNodePage(p.method);
}

void BM_SetTextBareEditor(benchmark::State& state) {
    Pages& p = ThePages();
    QsciScintilla bare;
    for (auto _ : state)
        bare.setText(p.code);
}

} // namespace

// GetAdjustedRealTime gives the time in the benchmark's own unit and the ratio divides the figures
// as they are, so both benchmarks of a pair must keep the same unit.
BENCHMARK(BM_ShowPropertyPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortClassNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowLongMethod)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetTextBareEditor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Qt reads the platform name when the application is constructed, so it must be set before
    // that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int result = fenrik::bench::RunWithRatios(
        argc, argv,
        {{{"BM_ShowPropertyPage", "BM_SortClassNames"}, "property page / sort 2,000 names"},
         {{"BM_ShowLongMethod", "BM_SetTextBareEditor"}, "method of 20,000 lines / bare setText"}});
    // A global would be destroyed only after main returns, when app is already gone, and widgets
    // must not outlive it. If no benchmark asked for the pages, this does nothing.
    thePages.reset();
    return result;
}
