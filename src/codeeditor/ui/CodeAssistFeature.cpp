/*
 * Connects the code editors to the completion engine and to one shared popup list. An editor is
 * registered with a kind, which decides its hint handlers and whether the list may serve it; after
 * that, focus events seen by the event filter move the list from editor to editor. List and hint
 * events carry a sender, which is resolved to an editor, wrapped in a TSynEditBuffer and handed to
 * assist_, and the answer is copied into the caller's out parameters. Settings read when the
 * window is shown switch completion and hints on or off.
 */
#include "codeeditor/ui/CodeAssistFeature.h"

#include "codeeditor/CodeAssistHost.h"
#include "codeeditor/CompletionText.h"
#include "codeeditor/Strings.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/EditorBuffer.h"
#include "codeeditor/ui/Highlighters.h"
#include "codeeditor/ui/ParamHintWindow.h"
#include "serverlink/DataModule.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace fenrik {

// Member order matters: functions_ is declared before assist_, so it is already built when assist_
// is constructed with it.
TCodeAssistFeature::TCodeAssistFeature(TCodeAssistHost& host, TGuard guard, QObject* parent)
    : QObject(parent), host_(host), guard_(std::move(guard)), assist_(host, functions_), proposal_(this) {
    // The completion list of the window's code editors.
    proposal_.SetWidth(350);
    proposal_.SetNbLinesInWindow(8);
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(13);
    proposal_.SetFont(font);
    proposal_.OnExecute = [this](SynCompletionType kind, QObject* sender, QString& s, int& x, int& y,
                                 bool& can) { SynCompletionProposalExecute(kind, sender, s, x, y, can); };
    proposal_.OnCodeCompletion = [this](QObject* sender, QString& value, QString& item,
                                        Qt::KeyboardModifiers m) {
        SynCompletionProposalCodeCompletion(sender, value, item, m);
    };
    proposal_.SetOnPaintItem([this](const QString& key, QPainter& canvas, int x, int y, int& length) {
        return SynCompletionProposalPaintItem(key, canvas, x, y, length);
    });
    // Qt stacks override cursors, so each call with true needs exactly one with false, or the wait
    // cursor stays.
    assist_.OnWait = [](bool waiting) {
        if (waiting)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };
}

// The loop may use the keys of kinds_ because an editor that dies first takes itself out of the
// map through the destroyed connection.
TCodeAssistFeature::~TCodeAssistFeature() {
    proposal_.SetEditor(nullptr);
    for (auto& [editor, kind] : kinds_)
        editor->removeEventFilter(this);
}

// The highlighter's dynamic type decides. Casting a null pointer gives null, so a missing editor
// or highlighter ends as Other, which gets no completion list.
TCodeLanguage TCodeAssistFeature::LanguageOf(const TSynEdit* editor) {
    const THighlighter* h = editor ? editor->HighLighter() : nullptr;
    if (dynamic_cast<const TBasicHighlighter*>(h))
        return TCodeLanguage::Basic;
    if (dynamic_cast<const TCacheHighlighter*>(h))
        return TCodeLanguage::ObjectScript;
    return TCodeLanguage::Other;
}

// A second call for an attached editor overwrites its kind and handlers, and Qt keeps a single
// copy of an event filter installed twice. The highlighter should be set beforehand, because
// LanguageOf is asked below.
void TCodeAssistFeature::AttachCodeEditor(TSynEdit* editor, TCodeEditorKind kind) {
    if (!editor)
        return;
    // Connected just for an editor not yet in the map, so a change of kind adds no second
    // connection. The lambda uses the pointer purely as a key: when destroyed is emitted, the
    // TSynEdit part is already gone.
    if (!kinds_.count(editor))
        connect(editor, &QObject::destroyed, this, [this, editor] {
            // An editor that died without being detached is forgotten all the same.
            kinds_.erase(editor);
        });
    kinds_[editor] = kind;
    editor->installEventFilter(this);
    proposal_.Watch(editor);
    // Virtual space past the line's end: completion pads the line up to the caret.
    editor->SendScintilla(QsciScintillaBase::SCI_SETVIRTUALSPACEOPTIONS,
                          QsciScintillaBase::SCVS_RECTANGULARSELECTION |
                              QsciScintillaBase::SCVS_USERACCESSIBLE);
    if (kind == TCodeEditorKind::MethodCode)
        methodCodeEditor_ = editor;
    if (kind == TCodeEditorKind::MethodCode || kind == TCodeEditorKind::Routine) {
        editor->OnGetParamHint = [this](TSynEdit* s, QString& p, QChar& sep, bool& show, int& h) {
            CodeEditorGetParamHint(s, p, sep, show, h);
        };
        editor->OnGetParamHintChange = [this](TSynEdit* s, int& h, bool& show) {
            CodeEditorGetParamHintChange(s, h, show);
        };
        // An editor that already has the focus sends no new FocusIn, so without this it would stay
        // without the list until left and entered again.
        if (LanguageOf(editor) != TCodeLanguage::Other && codeComplete_)
            proposal_.SetEditor(editor);
    } else {
        editor->OnGetParamHint = [this](TSynEdit* s, QString& p, QChar& sep, bool& show, int& h) {
            edtClassViewQueryGetParamHint(s, p, sep, show, h);
        };
        editor->OnGetParamHintChange = nullptr;
    }
}

// Must run while the editor is alive, since it calls into it. The list is released only when it
// sits on this editor; a list serving another one stays there.
void TCodeAssistFeature::DetachCodeEditor(TSynEdit* editor) {
    if (!editor)
        return;
    proposal_.Unwatch(editor);
    if (proposal_.Editor() == editor)
        proposal_.SetEditor(nullptr);
    editor->removeEventFilter(this);
    editor->OnGetParamHint = nullptr;
    editor->OnGetParamHintChange = nullptr;
    kinds_.erase(editor);
    // The QPointer clears itself when the editor dies, but a detached editor lives on and has to
    // be dropped by hand.
    if (methodCodeEditor_ == editor)
        methodCodeEditor_ = nullptr;
}

// Switching completion off takes the list from its editor at once. Switching it on assigns none
// here; the next FocusIn or attach does.
void TCodeAssistFeature::ApplySettings(bool codeComplete, int delayMs, bool parametersHint) {
    codeComplete_ = codeComplete;
    parametersHint_ = parametersHint;
    proposal_.AutoActivate = codeComplete;
    proposal_.SetAutoActivateDelay(delayMs);
    if (!codeComplete)
        proposal_.SetEditor(nullptr);
}

void TCodeAssistFeature::FrameShown() {
    const TVRegistry& settings = host_.DataModule().VR;
    ApplySettings(settings.GetValue(text::kSettingCodeComplete).AsBool(),
                  settings.GetValue(text::kSettingCodeCompleteTimeOut).AsInteger(),
                  settings.GetValue(text::kSettingParametersHint).AsBool());
}

bool TCodeAssistFeature::IsMethodCodeEditor(const QObject* widget) const {
    // Without the null test, a null widget would equal the empty pointer while no method editor is
    // attached, and the answer would be true.
    return widget && widget == methodCodeEditor_.data();
}

// Only observes: the event goes on to the editor in either case. The language is asked at each
// FocusIn, so a highlighter set after attaching counts from then on.
bool TCodeAssistFeature::eventFilter(QObject* watched, QEvent* e) {
    auto* editor = qobject_cast<TSynEdit*>(watched);
    if (editor && kinds_.count(editor)) {
        const TCodeEditorKind kind = kinds_[editor];
        const bool methodOrRoutine = kind == TCodeEditorKind::MethodCode || kind == TCodeEditorKind::Routine;
        if (e->type() == QEvent::FocusIn && methodOrRoutine && codeComplete_ &&
            LanguageOf(editor) != TCodeLanguage::Other)
            proposal_.SetEditor(editor);
        // The macros are read again after the editor was left: the includes may have changed.
        if (e->type() == QEvent::FocusOut && methodOrRoutine)
            assist_.DropMacroDictionary();
    }
    return QObject::eventFilter(watched, e);
}

// Resolves in order: an attached editor, the editor the list is on, the method code editor. The
// last may be null, so callers check the result.
TSynEdit* TCodeAssistFeature::EditorFor(QObject* sender) const {
    auto* editor = qobject_cast<TSynEdit*>(sender);
    if (editor && kinds_.count(editor))
        return editor;
    if (sender == &proposal_ && proposal_.Editor())
        return proposal_.Editor();
    return methodCodeEditor_;
}

// Uses find rather than operator[], which would register an unknown editor merely by asking.
TCodeEditorKind TCodeAssistFeature::KindOf(TSynEdit* editor) const {
    auto it = kinds_.find(editor);
    return it == kinds_.end() ? TCodeEditorKind::Routine : it->second;
}

void TCodeAssistFeature::SynCompletionProposalExecute(SynCompletionType, QObject* Sender, QString& AString,
                                                      int& x, int&, bool& CanExecute) {
    // Set first so that each early return below answers no.
    CanExecute = false;
    if (!codeComplete_)
        return;
    TSynEdit* editor = EditorFor(Sender);
    if (!editor)
        return;
    // A list that would cross the right edge is moved left by its own width: with the edge at 1919
    // and x at 1700, 1700 + 350 is 2050, so x becomes 1350.
    const QScreen* screen = editor->screen();
    if (screen && screen->geometry().right() < x + proposal_.Width())
        x -= proposal_.Width();
    proposal_.ItemList.clear();
    proposal_.InsertList.clear();
    if (editor->HintShown())
        editor->ParamHint()->HideHint();
    TSynEditBuffer buffer(*editor);
    TCompletionResult r;
    const TCodeEditorKind kind = KindOf(editor);
    // If Execute throws, r keeps its default values, and those are what the list receives below.
    guard_([&] { r = assist_.Execute(buffer, kind == TCodeEditorKind::MethodCode, LanguageOf(editor)); });
    proposal_.ItemList = r.ItemList;
    proposal_.InsertList = r.InsertList;
    AString = r.CurrentInput;
    CanExecute = r.CanExecute;
}

void TCodeAssistFeature::SynCompletionProposalCodeCompletion(QObject* Sender, QString&, QString& ItemValue,
                                                             Qt::KeyboardModifiers) {
    TSynEdit* editor = EditorFor(Sender);
    if (!editor)
        return;
    TSynEditBuffer buffer(*editor);
    guard_([&] { TCodeAssist::CodeCompletion(buffer, ItemValue); });
}

// The layout is measured with the same two fonts that paint it: the name in bold, the kind and
// details in normal weight. Measuring with one font and painting with the other would make the
// columns overlap or drift apart.
bool TCodeAssistFeature::SynCompletionProposalPaintItem(const QString& AKey, QPainter& ACanvas, int X, int Y,
                                                        int& ItemLength) {
    QFont normal = ACanvas.font();
    normal.setBold(false);
    QFont bold = normal;
    bold.setBold(true);
    const QFontMetrics fn(normal), fb(bold);
    const TCompletionItemLayout l = LayoutCompletionItem(
        AKey, X, [&](const QString& s) { return fn.horizontalAdvance(s); },
        [&](const QString& s) { return fb.horizontalAdvance(s); });
    // drawText takes a baseline while Y is used as the row's top: Y 40 with an ascent of 12 paints
    // at 52. One baseline serves both weights, which keeps the words level.
    const int baseline = Y + fn.ascent();
    ACanvas.setFont(normal);
    ACanvas.drawText(l.KindX, baseline, l.KindWord);
    ACanvas.setFont(bold);
    ACanvas.drawText(l.NameX, baseline, l.Name);
    ACanvas.setFont(normal);
    ACanvas.drawText(l.DetailsX, baseline, l.Details);
    ItemLength = l.Width;
    return true;
}

// A null editor takes the second branch on purpose, as AnswerParamHint turns it into "no hint".
void TCodeAssistFeature::CodeEditorGetParamHint(TSynEdit* Sender, QString& Parametrs, QChar& ParamSeparator,
                                                bool& ShowHint, int& HighLigthParam) {
    TSynEdit* editor = EditorFor(Sender);
    if (editor && LanguageOf(editor) == TCodeLanguage::Basic)
        GetBasicParamHint(editor, Parametrs, ParamSeparator, ShowHint, HighLigthParam);
    else
        AnswerParamHint(editor, false, Parametrs, ParamSeparator, ShowHint, HighLigthParam);
}

void TCodeAssistFeature::GetBasicParamHint(TSynEdit* Sender, QString& Parametrs, QChar& ParamSeparator,
                                           bool& ShowHint, int& HighLigthParam) {
    AnswerParamHint(EditorFor(Sender), true, Parametrs, ParamSeparator, ShowHint, HighLigthParam);
}

// With no editor or with hints switched off, only ShowHint is written and the other out parameters
// keep the caller's values. Otherwise all four come from the answer, which holds its defaults if
// the guarded call threw.
void TCodeAssistFeature::AnswerParamHint(TSynEdit* editor, bool basic, QString& Parametrs,
                                         QChar& ParamSeparator, bool& ShowHint, int& HighLigthParam) {
    ShowHint = false;
    if (!editor || !parametersHint_)
        return;
    TSynEditBuffer buffer(*editor);
    const bool methodCode = KindOf(editor) == TCodeEditorKind::MethodCode;
    TParamHintAnswer a;
    guard_([&] {
        a = basic ? assist_.GetBasicParamHint(buffer, methodCode) : assist_.GetParamHint(buffer, methodCode);
    });
    Parametrs = a.Parametrs;
    ParamSeparator = a.ParamSeparator;
    ShowHint = a.ShowHint;
    HighLigthParam = a.HighLigthParam;
}

// HighLigthParam comes in as the parameter now highlighted and is passed on by name, so it keeps
// that value when no editor is found.
void TCodeAssistFeature::CodeEditorGetParamHintChange(TSynEdit* Sender, int& HighLigthParam, bool& ShowHint) {
    TSynEdit* editor = EditorFor(Sender);
    ShowHint = false;
    if (!editor)
        return;
    TSynEditBuffer buffer(*editor);
    ShowHint = assist_.GetParamHintChange(buffer, LanguageOf(editor), HighLigthParam);
}

// Csp and Query editors are given this handler, so a request for a hint there ends with the hint
// hidden.
void TCodeAssistFeature::edtClassViewQueryGetParamHint(TSynEdit*, QString&, QChar&, bool& ShowHint, int&) {
    ShowHint = false;
}

} // namespace fenrik
