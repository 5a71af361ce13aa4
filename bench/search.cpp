// Replace All in a code editor: 10,000 occurrences in a 50,000-line routine, without questions,
// against one replace of the whole text handed to the editor at once, and against the editor's own
// find-and-replace loop over the same text in the same run.

#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/EditorReplace.h"

#include "RatioReporter.h"

#include <QApplication>
#include <QStringList>

using namespace fenrik;

namespace {

constexpr int kLines = 50000;
constexpr int kEvery = 5; // one occurrence in every fifth line: 10,000 in all

QString RoutineText() {
    QStringList lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i)
        lines << (i % kEvery == 0 ? QStringLiteral(" set ^Old(%1)=$get(^Data(%1))+1").arg(i)
                                  : QStringLiteral(" write !,\"line %1\",x,y ; comment").arg(i));
    return lines.join(QStringLiteral("\r\n"));
}

const QString& Text() {
    static const QString text = RoutineText();
    return text;
}

void BM_ReplaceAllInEditor(benchmark::State& state) {
    TSynEdit editor;
    editor.setEolMode(QsciScintilla::EolWindows);
    int replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        editor.setText(Text());
        editor.setCursorPosition(0, 0);
        state.ResumeTiming();
        bool cancelled = false;
        replaced =
            ReplaceInSynEdit(editor, {QStringLiteral("^Old("), QStringLiteral("^New("), false, true, false},
                             0, int(Text().size()), true, {}, cancelled);
    }
    if (replaced != kLines / kEvery)
        state.SkipWithError("not every occurrence was replaced");
}
BENCHMARK(BM_ReplaceAllInEditor)->Unit(benchmark::kMillisecond);

// The least an editor can do: the text replaced as one string and set as the editor's text.
void BM_ReplaceWholeTextOnce(benchmark::State& state) {
    TSynEdit editor;
    editor.setEolMode(QsciScintilla::EolWindows);
    for (auto _ : state) {
        state.PauseTiming();
        editor.setText(Text());
        editor.setCursorPosition(0, 0);
        state.ResumeTiming();
        QString replaced = Text();
        replaced.replace(QStringLiteral("^Old("), QStringLiteral("^New("));
        editor.setText(replaced);
    }
    if (!editor.text().contains(QStringLiteral("^New(")))
        state.SkipWithError("nothing was replaced");
}
BENCHMARK(BM_ReplaceWholeTextOnce)->Unit(benchmark::kMillisecond);

void BM_EditorOwnFindReplaceLoop(benchmark::State& state) {
    TSynEdit editor;
    editor.setEolMode(QsciScintilla::EolWindows);
    int replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        editor.setText(Text());
        editor.setCursorPosition(0, 0);
        state.ResumeTiming();
        replaced = 0;
        editor.beginUndoAction();
        for (bool found =
                 editor.findFirst(QStringLiteral("^Old("), false, true, false, false, true, 0, 0, false);
             found; found = editor.findNext()) {
            editor.replace(QStringLiteral("^New("));
            ++replaced;
        }
        editor.endUndoAction();
    }
    if (replaced != kLines / kEvery)
        state.SkipWithError("not every occurrence was replaced");
}
BENCHMARK(BM_EditorOwnFindReplaceLoop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return fenrik::bench::RunWithRatios(
        argc, argv,
        {{{"BM_ReplaceAllInEditor", "BM_ReplaceWholeTextOnce"},
          "Replace All / one replace of the whole text"},
         {{"BM_ReplaceAllInEditor", "BM_EditorOwnFindReplaceLoop"}, "Replace All / editor's own loop"}});
}
