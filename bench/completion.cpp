// Completion as the user waits for it, offscreen, each figure a ratio to a 100 ms limit measured in
// the same run: the key that opens the list until the list is shown, for obj. in a 300-line method
// on a class of 500 members, (a) known from the class list and (b) read as a member summary from
// the emulator; the "$" list; and a cold "$$$" over three include routines of 1,000 lines, beside the
// line-by-line read as its peer. Request counts are counters.

#include "RatioReporter.h"
#include "codeeditor/ClassCatalog.h"
#include "codeeditor/ClassSummary.h"
#include "codeeditor/CodeAssistHost.h"
#include "codeeditor/ui/CodeAssistFeature.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/Highlighters.h"
#include "emulator/Emulator.h"
#include "serverlink/Connection.h"
#include "serverlink/RoutineText.h"
#include "serverlink/ServerRequests.h"
#include "support/FeatureHostStub.h"

#include <QApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

using namespace fenrik;

namespace {

// Split into halves, 250 properties and 250 methods. The server's class is seeded with the bound
// 249 written out, so a change here must be made there too.
constexpr int kMembers = 500;
constexpr int kMethodLines = 300;
constexpr int kIncludeLines = 1000;
const char* const kIncludes[] = {"BenchA", "BenchB", "BenchC"};

// Counts the requests that reach the server.
class CountingRequests : public TServerRequests {
public:
    explicit CountingRequests(TServerRequests& inner) : inner_(inner) {}
    // The comma operator counts first and then forwards, so a request that throws is counted as
    // well.
    std::string GetValue(const std::string& e) override { return ++count, inner_.GetValue(e); }
    std::string SetValue(const std::string& n, const std::string& v) override {
        return ++count, inner_.SetValue(n, v);
    }
    std::string Execute(const std::string& c) override { return ++count, inner_.Execute(c); }
    std::string Kill(const std::string& n) override { return ++count, inner_.Kill(n); }
    std::string ExecuteTerminal(const std::string& c) override { return ++count, inner_.ExecuteTerminal(c); }
    long count = 0;

private:
    TServerRequests& inner_;
};

// A class the class list holds: its members are in memory.
class ListedCatalog : public TClassCatalog {
public:
    // Gives the class the same member names as Bench.Big on the server, Prop0 to Prop249 and
    // Method0 to Method249, so both member lists are opened on the same names.
    ListedCatalog() {
        big_.Name = "Bench.Big";
        for (int i = 0; i < kMembers / 2; ++i) {
            big_.Properties.push_back({QStringLiteral("Prop%1").arg(i), QStringLiteral("%Library.String")});
            big_.Methods.push_back({QStringLiteral("Method%1").arg(i), QStringLiteral("a:%String,b:%Integer"),
                                    QStringLiteral("%Library.Status"), i % 2 == 0});
        }
    }
    // The pointer is to the catalog's own member, so it is good only while the catalog lives. Any
    // other name gets null.
    const TClassSummary* FindClass(const QString& name) override {
        return name == big_.Name ? &big_ : nullptr;
    }
    QStringList ClassListNames() const override { return {big_.Name}; }

private:
    TClassSummary big_;
};

// The feature's surroundings, with fixed answers except for the catalog and the connection, which
// each benchmark sets after the Editor is built.
class Host : public TCodeAssistHost, public test::FeatureHostStub {
public:
    TEditedClass EditedClass() const override { return {"User.Form", "", false}; }
    QString NodeMethodFormalSpec() const override { return {}; }
    bool MethodCodePageShown() const override { return true; }
    bool ActiveEditorIsCodeEditor() const override { return true; }
    QStringList AutoCreateLines() const override { return {}; }
    double GetServerVersionNumber() override { return 5.0; }
    // Dereferences without a check, so a catalog must be set before the first list is opened, even
    // for a list such as "$" that names no class.
    TClassCatalog& ClassCatalog() override { return *catalog; }
    // Stays null in the benchmarks that work from the listed catalog alone.
    TServerRequests* Connection() override { return connection; }
    TClassCatalog* catalog = nullptr;
    TServerRequests* connection = nullptr;
};

// One emulator with the big class and the three includes, for the whole run.
struct Server {
    // Declared before the connection, so that it is destroyed after it and is still there when the
    // connection closes.
    emu::Emulator emulator;
    TMConnect cc;
    Server() {
        emulator.Start();
        cc.SetHost("127.0.0.1");
        cc.SetServerPort(emulator.Port());
        cc.SetNameSpace("USER");
        cc.SetTimeOutMilliseconds(60000);
        cc.SetActive(true);
        // The variable c stays on the server between requests: the next two insert members into it
        // and the one after saves it, so their order matters.
        cc.Execute("s c=##class(%Dictionary.ClassDefinition).%New(\"Bench.Big\")");
        cc.Execute("f i=0:1:249 s p=##class(%Dictionary.PropertyDefinition).%New(),p.Name=\"Prop\"_i,"
                   "p.Type=\"%Library.String\" d c.Properties.Insert(p)");
        cc.Execute(
            "f i=0:1:249 s m=##class(%Dictionary.MethodDefinition).%New(),m.Name=\"Method\"_i,"
            "m.FormalSpec=\"a:%String,b:%Integer\",m.ReturnType=\"%Library.Status\",m.ClassMethod=i#2=0 "
            "d c.Methods.Insert(m)");
        cc.Execute("s sc=c.%Save() k c,p,m");
        for (const char* inc : kIncludes)
            cc.Execute(std::string("f i=1:1:") + std::to_string(kIncludeLines) + " s ^rINC(\"" + inc +
                       "\",0,i)=\"#define " + inc + "\"_i_\"(%a,%b) ((%a)+(%b)*\"_i_\")\" s ^rINC(\"" + inc +
                       "\",0,0)=" + std::to_string(kIncludeLines));
    }
};

// Made at the first call and shared from then on, so the class and the includes are seeded once
// however many benchmarks run.
Server& TheServer() {
    static Server s;
    return s;
}

// A key as the window system delivers it: press and release.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    // sendEvent returns only when the event has been handled, so work done in the key handler
    // falls inside the time OpenList measures.
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

// An offscreen window with one attached editor.
struct Editor {
    // The feature holds on to the host, so the host is declared first and destroyed last.
    Host host;
    // Runs the work at once on the calling thread and reports success, so nothing is put off past
    // the key that asked for it.
    TCodeAssistFeature feature{host, [](const std::function<void()>& work) {
                                   work();
                                   return true;
                               }};
    TCacheHighlighter highlighter;
    TSynEdit editor;
    Editor(TCodeEditorKind kind, const QString& text) {
        editor.SetHighLighter(&highlighter);
        feature.AttachCodeEditor(&editor, kind);
        feature.ApplySettings(true, 500, true);
        editor.resize(800, 600);
        editor.show();
        editor.setFocus();
        editor.setText(text);
        // Puts the cursor at the very end. The texts have no closing line break, so it lands right
        // after "obj.", "$" or "$$$", where the list is to open.
        const int last = editor.lines() - 1;
        editor.setCursorPosition(last, editor.text(last).size());
    }
    // The body runs before the members are destroyed, so the editor is detached while both it and
    // the feature still exist.
    ~Editor() { feature.DetachCodeEditor(&editor); }
    // Ctrl+Space until the list is shown; the list is closed again untimed.
    double OpenList(benchmark::State& state) {
        const auto t0 = std::chrono::steady_clock::now();
        Key(&editor, Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" "));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Checked straight after the key with no event loop run between, so the list has to be up
        // by the time the key has been handled. Otherwise the time would be that of a key that
        // opened nothing.
        if (!feature.SynCompletionProposal().Visible())
            state.SkipWithError("the list did not open");
        // Sent after the clock is read. It also readies the next iteration, whose Ctrl+Space must
        // meet a closed list.
        Key(&editor, Qt::Key_Escape, Qt::NoModifier);
        return seconds;
    }
};

// Makes 300 lines: the one that sets obj, 298 in the middle and the open "obj." at the end. The
// line that tells the class of obj is thus as far as it can be from the cursor. For i = 251 the
// middle line uses piece 6 and Prop1, as the property numbers start again at 250.
QString MethodText() {
    QStringList lines{" s obj=##class(Bench.Big).%OpenId(1)"};
    for (int i = 1; i < kMethodLines - 1; ++i)
        lines << QStringLiteral(" s x%1=$p(y,\",\",%2)_obj.Prop%3").arg(i).arg(i % 7).arg(i % 250);
    lines << " w obj.";
    return lines.join('\n');
}

// Reports a tenth of a second without waiting for it, as the divisor of every ratio here: a list
// shown in 25 ms comes out as 0.25.
void BM_Limit100ms(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(0.1);
}
// The fixed iteration count and the manual time both enter the name, as
// /iterations:10/manual_time, so a change here must be repeated in main's pairs.
BENCHMARK(BM_Limit100ms)->UseManualTime()->Iterations(10);

void BM_MemberListOfListedClass(benchmark::State& state) {
    // Declared before the Editor, whose host keeps a pointer to it, so it is destroyed later.
    ListedCatalog catalog;
    Editor e(TCodeEditorKind::MethodCode, MethodText());
    e.host.catalog = &catalog;
    for (auto _ : state)
        state.SetIterationTime(e.OpenList(state));
    state.counters["items"] = e.feature.SynCompletionProposal().Form()->Model().ItemList().size();
    // Written as a constant: the host has no connection here, so there is nothing to count.
    state.counters["requests"] = 0;
}
BENCHMARK(BM_MemberListOfListedClass)->UseManualTime()->Iterations(50);

// Each iteration reads the summary afresh (the cache is cleared), the first completion on the class.
void BM_MemberListOfSummarisedClass(benchmark::State& state) {
    // The cache and the host both get this wrapper, so requests made by either are counted
    // together.
    CountingRequests counting(TheServer().cc);
    TClassSummaryCache summaries(&counting, 5);
    Editor e(TCodeEditorKind::MethodCode, MethodText());
    e.host.catalog = &summaries;
    e.host.connection = &counting;
    for (auto _ : state) {
        // Done before OpenList starts its clock, so emptying the cache is not in the figure.
        summaries.Clear();
        state.SetIterationTime(e.OpenList(state));
    }
    state.counters["items"] = e.feature.SynCompletionProposal().Form()->Model().ItemList().size();
    // The mean for one iteration. The host has no connection until the Editor is built, so setting
    // up the editor adds nothing to it.
    state.counters["requests"] = double(counting.count) / double(state.iterations());
}
BENCHMARK(BM_MemberListOfSummarisedClass)->UseManualTime()->Iterations(20);

void BM_DollarList(benchmark::State& state) {
    ListedCatalog catalog;
    Editor e(TCodeEditorKind::MethodCode, " w $");
    e.host.catalog = &catalog;
    for (auto _ : state)
        state.SetIterationTime(e.OpenList(state));
    state.counters["requests"] = 0;
}
BENCHMARK(BM_DollarList)->UseManualTime()->Iterations(50);

// The macro dictionary is dropped before each iteration, as when the editor was left.
void BM_ColdMacroList(benchmark::State& state) {
    // Wraps the shared connection anew, so the count starts at zero and covers this benchmark
    // alone.
    CountingRequests counting(TheServer().cc);
    ListedCatalog catalog;
    // The three includes stand at the top of a routine and the cursor after "$$$" on its last
    // line, so the list draws on macros from the server.
    Editor e(TCodeEditorKind::Routine, "#include BenchA\n#include BenchB\n#include BenchC\nStart\n w $$$");
    e.host.catalog = &catalog;
    e.host.connection = &counting;
    for (auto _ : state) {
        e.feature.Assist().DropMacroDictionary();
        state.SetIterationTime(e.OpenList(state));
    }
    state.counters["items"] = e.feature.SynCompletionProposal().Form()->Model().ItemList().size();
    state.counters["requests"] = double(counting.count) / double(state.iterations());
}
BENCHMARK(BM_ColdMacroList)->UseManualTime()->Iterations(10);

// The peer: the same three includes read a line a request.
void BM_IncludesLineByLine(benchmark::State& state) {
    CountingRequests counting(TheServer().cc);
    // No editor takes part: the time is that of the three loads alone, with the list of lines made
    // afresh in each iteration.
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<std::string> lines;
        for (const char* inc : kIncludes)
            LoadRoutineText(counting, std::string(inc) + ".INC", lines);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["requests"] = double(counting.count) / double(state.iterations());
}
BENCHMARK(BM_IncludesLineByLine)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Seeds the server before any benchmark starts, so none of them carries that cost.
    TheServer();
    // Each pair divides by the same limit, so a figure below one means the work took less than 100
    // ms.
    return bench::RunWithRatios(
        argc, argv,
        {
            {{"BM_MemberListOfListedClass/iterations:50/manual_time",
              "BM_Limit100ms/iterations:10/manual_time"},
             "obj. on a listed class / 100 ms"},
            {{"BM_MemberListOfSummarisedClass/iterations:20/manual_time",
              "BM_Limit100ms/iterations:10/manual_time"},
             "obj. on a summarised class / 100 ms"},
            {{"BM_DollarList/iterations:50/manual_time", "BM_Limit100ms/iterations:10/manual_time"},
             "\"$\" list / 100 ms"},
            {{"BM_ColdMacroList/iterations:10/manual_time", "BM_Limit100ms/iterations:10/manual_time"},
             "cold \"$$$\", three includes / 100 ms"},
            {{"BM_IncludesLineByLine/iterations:3/manual_time", "BM_Limit100ms/iterations:10/manual_time"},
             "line-by-line read of the includes / 100 ms"},
        });
}
