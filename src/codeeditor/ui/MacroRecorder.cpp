/*
 * Records what keys do in the bound editor and replays it there. While recording, OnMessage adds
 * the editor's own messages and OnKey the keys the editor reports as handled, both to the one list
 * steps_, so their order is kept. PlaybackMacro walks a copy of that list and sends messages back
 * as messages and keys as key presses. The state guards all of this: recording and playback start
 * only from Stopped, and steps are added only while Recording.
 */
#include "codeeditor/ui/MacroRecorder.h"

#include "codeeditor/ui/CodeEditor.h"

#include <QApplication>
#include <QKeyEvent>

namespace fenrik {

namespace {

// Other flags, such as the keypad one, are masked out before the comparison, so they do not keep a
// shortcut from matching.
constexpr auto kModifierMask = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// The messages whose last argument is a text, as the editor records them.
bool CarriesText(unsigned int message) {
    return message == QsciScintillaBase::SCI_REPLACESEL || message == QsciScintillaBase::SCI_ADDTEXT ||
           message == QsciScintillaBase::SCI_INSERTTEXT || message == QsciScintillaBase::SCI_APPENDTEXT;
}

} // namespace

TSynMacroRecorder::TSynMacroRecorder(QObject* parent) : QObject(parent) {}

// Unbinding takes the key handler, which captures this object, out of the editor.
TSynMacroRecorder::~TSynMacroRecorder() {
    SetEditor(nullptr);
}

bool TSynMacroRecorder::OwnKey(int key, Qt::KeyboardModifiers modifiers) const {
    return (modifiers & kModifierMask) == (Qt::ControlModifier | Qt::ShiftModifier) &&
           (key == Qt::Key_R || key == Qt::Key_P);
}

void TSynMacroRecorder::Bind(TSynEdit* editor, bool on) {
    if (!editor)
        return;
    if (!on) {
        editor->RemoveKeyDownHandlers(this);
        for (const auto& c : connections_)
            disconnect(c);
        connections_.clear();
        return;
    }
    editor->AddKeyDownHandler(this, [this](TSynEdit*, QKeyEvent* e, bool& handled) {
        const int key = e->key();
        if (!OwnKey(key, e->modifiers()))
            return;
        // Set even when nothing follows, as for P during a recording.
        handled = true;
        if (key == Qt::Key_R)
            state_ == TState::Recording ? Stop() : RecordMacro();
        else if (state_ != TState::Recording)
            PlaybackMacro();
    });
    connections_.push_back(
        connect(editor, &QsciScintillaBase::SCN_MACRORECORD, this, &TSynMacroRecorder::OnMessage));
    connections_.push_back(connect(editor, &TSynEdit::KeyHandled, this, &TSynMacroRecorder::OnKey));
    // With the editor gone there is nothing to disconnect or to send SCI_STOPRECORD to, so the
    // state is set directly instead of through Stop().
    connections_.push_back(connect(editor, &QObject::destroyed, this, [this] {
        connections_.clear();
        if (state_ == TState::Recording)
            SetState(TState::Stopped);
    }));
}

void TSynMacroRecorder::SetEditor(TSynEdit* editor) {
    if (editor == editor_)
        return;
    // Must come before editor_ changes, because Stop() sends SCI_STOPRECORD to the editor the
    // recording began in.
    if (state_ == TState::Recording)
        Stop();
    Bind(editor_, false);
    editor_ = editor;
    Bind(editor, true);
}

void TSynMacroRecorder::SetState(TState state) {
    state_ = state;
    if (OnStateChange)
        OnStateChange(this);
}

void TSynMacroRecorder::RecordMacro() {
    if (!editor_ || state_ != TState::Stopped)
        return;
    steps_.clear();
    editor_->SendScintilla(QsciScintillaBase::SCI_STARTRECORD);
    SetState(TState::Recording);
}

void TSynMacroRecorder::Stop() {
    if (state_ == TState::Stopped)
        return;
    if (editor_ && state_ == TState::Recording)
        editor_->SendScintilla(QsciScintillaBase::SCI_STOPRECORD);
    SetState(TState::Stopped);
}

void TSynMacroRecorder::OnMessage(unsigned int message, unsigned long wParam, void* lParam) {
    // Only what keys do; a list's or a command's insert is no key of the user's.
    if (state_ != TState::Recording || !editor_ || !editor_->HandlingKey())
        return;
    TStep step;
    step.Message = message;
    step.WParam = wParam;
    if (CarriesText(message) && lParam) {
        step.HasText = true;
        step.Text = QByteArray(static_cast<const char*>(lParam));
    }
    steps_.push_back(std::move(step));
}

void TSynMacroRecorder::OnKey(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    if (state_ != TState::Recording || OwnKey(key, modifiers))
        return;
    TStep step;
    step.Key = key;
    step.Modifiers = modifiers;
    step.KeyText = text;
    steps_.push_back(std::move(step));
}

void TSynMacroRecorder::PlaybackMacro() {
    if (!editor_ || state_ != TState::Stopped || steps_.empty())
        return;
    SetState(TState::Playing);
    QPointer<TSynEdit> editor = editor_;
    // One undo action spans the whole macro, so a single undo takes it back.
    editor->beginUndoAction();
    // The copy keeps the loop valid if a handler run by a sent key changes steps_; the QPointer
    // check ends it if one deletes the editor.
    for (const TStep& step : std::vector<TStep>(steps_)) {
        if (!editor)
            break;
        // Steps made by OnMessage leave Key at 0, so a nonzero key marks a step from OnKey.
        if (step.Key) {
            QKeyEvent press(QEvent::KeyPress, step.Key, step.Modifiers, step.KeyText);
            QApplication::sendEvent(editor, &press);
        } else if (step.HasText) {
            editor->SendScintilla(step.Message, step.WParam, step.Text.constData());
        } else {
            editor->SendScintilla(step.Message, step.WParam, 0L);
        }
    }
    if (editor)
        editor->endUndoAction();
    SetState(TState::Stopped);
}

} // namespace fenrik
