// Colouring speed of the ObjectScript highlighter against the editor's own C++ lexer on a text of
// the same size: a whole 50,000-line routine, and the restyle after one keystroke in its middle.
// And what a typed character costs the editor at the end of that routine against at its start.

#include "codeeditor/CacheHighlighter.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/Highlighters.h"

#include "RatioReporter.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <chrono>
#include <memory>

using namespace fenrik;
using Base = QsciScintillaBase;

namespace {

constexpr int kLines = 50000;
constexpr int kVisibleLines = 60; // what one repaint after a keystroke asks to have styled

QStringList RoutineLines() {
    const char* body[] = {
        " set x=$piece(^G(a,b),\"^\",2),y=$$Calc^MyRtn(x)+1.5E3",
        " if x'=\"\" do ##class(Pkg.Cls).Method(x,.y) quit:y>10",
        " &sql(select Name into :n from Sample.Person where (ID=:x))",
        " write !,\"Name: \",n,$char(13,10) ; a comment",
        " for i=1:1:10  set ^Data(i)=$get(^Data(i))+i",
        " /* a block comment",
        "    that continues */ kill x,y  quit",
        " set @ref=$$$Macro(x),z=$zdatetime($h,3)",
    };
    QStringList lines;
    for (int i = 0; lines.size() < kLines; ++i) {
        lines << QStringLiteral("Label%1(a,b) ; entry").arg(i);
        for (const char* l : body)
            if (lines.size() < kLines)
                lines << QString::fromLatin1(l);
    }
    return lines;
}

QString CppTextOfSize(qsizetype bytes) {
    const char* body[] = {
        "static int compute(const std::vector<int>& values, int limit) {",
        "    int total = 0; // running sum",
        "    for (std::size_t i = 0; i < values.size(); ++i) {",
        "        if (values[i] > limit && total != 0x1F) total += values[i] * 2;",
        "        /* a block comment",
        "           that continues */ else total -= 1;",
        "    }",
        "    return total + static_cast<int>(std::strlen(\"text\"));",
        "}",
    };
    QString text;
    while (text.size() < bytes)
        for (const char* l : body)
            text += QString::fromLatin1(l) + QLatin1Char('\n');
    text.truncate(bytes);
    return text;
}

struct Texts {
    QStringList routineLines = RoutineLines();
    QString routine = routineLines.join(QLatin1Char('\n'));
    QString cpp = CppTextOfSize(routine.size());
};

const Texts& TheTexts() {
    static const Texts t;
    return t;
}

void Colourise(QsciScintilla& e, long from, long to) {
    e.SendScintilla(Base::SCI_COLOURISE, static_cast<unsigned long>(from), to);
}

long LineStart(QsciScintilla& e, int line) {
    return e.SendScintilla(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
}

// The ObjectScript scanner alone over every line of the routine.
void BM_TokenizeRoutine(benchmark::State& state) {
    const auto& lines = TheTexts().routineLines;
    std::vector<std::u16string> text;
    for (const auto& l : lines)
        text.emplace_back(reinterpret_cast<const char16_t*>(l.utf16()), std::size_t(l.size()));
    TSynCacheSyn syn;
    for (auto _ : state) {
        syn.ResetRange();
        int tokens = 0;
        for (int i = 0; i < int(text.size()); ++i) {
            syn.SetLine(text[std::size_t(i)], i);
            while (!syn.GetEol()) {
                ++tokens;
                syn.Next();
            }
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(state.iterations() * TheTexts().routine.size());
}
BENCHMARK(BM_TokenizeRoutine)->Unit(benchmark::kMillisecond);

// Whole-document styling in the editor: our lexer on the routine, the C++ lexer on C++ text.
void BM_StyleWholeRoutine(benchmark::State& state) {
    TCacheHighlighter highlighter;
    TSynEdit editor;
    editor.SetHighLighter(&highlighter);
    editor.setText(TheTexts().routine);
    QsciLexer* lexer = editor.lexer();
    for (auto _ : state) {
        lexer->setEditor(&editor); // forget every line's state
        Colourise(editor, 0, -1);
    }
    state.SetBytesProcessed(state.iterations() * TheTexts().routine.size());
}
BENCHMARK(BM_StyleWholeRoutine)->Unit(benchmark::kMillisecond);

void BM_StyleWholeCppText(benchmark::State& state) {
    QsciScintilla editor;
    editor.setUtf8(true);
    QsciLexerCPP lexer;
    editor.setLexer(&lexer);
    editor.setText(TheTexts().cpp);
    for (auto _ : state)
        Colourise(editor, 0, -1);
    state.SetBytesProcessed(state.iterations() * TheTexts().cpp.size());
    editor.setLexer(nullptr);
}
BENCHMARK(BM_StyleWholeCppText)->Unit(benchmark::kMillisecond);

// One keystroke in the middle line, then styling of what a repaint shows; the character is typed
// and removed again, so each iteration is two keystrokes. Only the styling is timed: the editor's
// own work for an insertion is the same whichever lexer is set.
void Keystrokes(benchmark::State& state, QsciScintilla& editor) {
    const int mid = kLines / 2;
    const long at = LineStart(editor, mid) + 5;
    const long viewEnd = LineStart(editor, mid + kVisibleLines);
    auto timedColourise = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        Colourise(editor, LineStart(editor, mid), viewEnd);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    for (auto _ : state) {
        editor.SendScintilla(Base::SCI_INSERTTEXT, static_cast<unsigned long>(at), "x");
        double seconds = timedColourise();
        editor.SendScintilla(Base::SCI_DELETERANGE, static_cast<unsigned long>(at), 1L);
        seconds += timedColourise();
        state.SetIterationTime(seconds / 2); // per keystroke
    }
}

void BM_KeystrokeInRoutine(benchmark::State& state) {
    TCacheHighlighter highlighter;
    TSynEdit editor;
    editor.SetHighLighter(&highlighter);
    editor.setText(TheTexts().routine);
    Colourise(editor, 0, -1);
    auto* lexer = static_cast<TCacheLexer*>(editor.lexer());
    lexer->SetLogStyledLines(true);
    lexer->ClearStyledLines();
    Keystrokes(state, editor);
    state.counters["lines_scanned_per_key"] =
        double(lexer->StyledLines().size()) /
        double(std::max<benchmark::IterationCount>(1, state.iterations() * 2));
}
BENCHMARK(BM_KeystrokeInRoutine)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);

void BM_KeystrokeInCppText(benchmark::State& state) {
    QsciScintilla editor;
    editor.setUtf8(true);
    QsciLexerCPP lexer;
    editor.setLexer(&lexer);
    editor.setText(TheTexts().cpp);
    Colourise(editor, 0, -1);
    Keystrokes(state, editor);
    editor.setLexer(nullptr);
}
BENCHMARK(BM_KeystrokeInCppText)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);

// A character typed into the routine editor and taken back with Backspace, as key events reach
// the editor from the keyboard, at the given line; each iteration is two keystrokes.
void TypeAt(benchmark::State& state, bool atEnd) {
    TCacheHighlighter highlighter;
    TSynEdit editor;
    editor.SetHighLighter(&highlighter);
    editor.setText(TheTexts().routine);
    Colourise(editor, 0, -1);
    const int line = atEnd ? editor.lines() - 1 : 1;
    editor.setCursorPosition(line, 1);
    auto key = [&](int code, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(&editor, &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QApplication::sendEvent(&editor, &release);
    };
    const QString before = editor.text(line);
    for (auto _ : state) {
        key(Qt::Key_X, QStringLiteral("x"));
        key(Qt::Key_Backspace, QString());
    }
    if (editor.text(line) != before)
        state.SkipWithError("the keys did not type and take back one character");
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_KeystrokeAtStart(benchmark::State& state) {
    TypeAt(state, false);
}
BENCHMARK(BM_KeystrokeAtStart)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeAtEnd(benchmark::State& state) {
    TypeAt(state, true);
}
BENCHMARK(BM_KeystrokeAtEnd)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return fenrik::bench::RunWithRatios(
        argc, argv,
        {{{"BM_KeystrokeAtEnd", "BM_KeystrokeAtStart"}, "keystroke at end / at start (50,000 lines)"},
         {{"BM_StyleWholeRoutine", "BM_StyleWholeCppText"}, "whole routine / C++ lexer (same size)"},
         {{"BM_KeystrokeInRoutine/iterations:200/manual_time",
           "BM_KeystrokeInCppText/iterations:200/manual_time"},
          "restyle after a keystroke / C++ lexer"}});
}
