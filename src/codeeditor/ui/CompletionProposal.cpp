/*
 * Runs a pop-up choice list from the keys of one bound editor while that editor keeps the focus.
 * An event filter, installed once per watched editor, acts only on the bound one. With the list
 * hidden, a key may arm the pause timer or be the shortcut, and both lead through ActivateFor to
 * Execute, where the owner's OnExecute fills the lists and may refuse. With the list shown,
 * ListKey lets the window's model judge the key, then accepts, closes or passes it on to the
 * editor.
 */
#include "codeeditor/ui/CompletionProposal.h"

#include "codeeditor/ui/CodeEditor.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace fenrik {

namespace {

// Other flags, such as the one Qt sets for keypad keys, are dropped so that they cannot spoil the
// comparison with ShortCut.
constexpr auto kModifierMask = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// These keys carry no text, so without this test pressing Shift for a capital letter would close
// the list in ListKey.
bool IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
}

bool IsListKey(int key) {
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

} // namespace

// The callbacks go through the virtual Accept and Cancel, so a double click in the window runs the
// derived class's Accept.
TSynBaseCompletionProposal::TSynBaseCompletionProposal(QObject* parent)
    : QObject(parent), form_(new TSynBaseCompletionProposalForm()) {
    form_->SetListWidth(width_);
    form_->OnAccept = [this](Qt::KeyboardModifiers m) { Accept(m); };
    form_->OnCancel = [this] { Cancel(); };
    // The list never outlives the application's attention.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s != Qt::ApplicationActive)
            Close();
    });
}

TSynBaseCompletionProposal::~TSynBaseCompletionProposal() {
    // The window was created without a parent, so nothing else deletes it.
    delete form_;
}

void TSynBaseCompletionProposal::SetWidth(int width) {
    width_ = width;
    form_->SetListWidth(width);
}

// The handler may change the prefix and the position. A refusal returns before the window is
// touched, so a list already open stays as it was. Without a handler the list opens with an empty
// prefix.
void TSynBaseCompletionProposal::Execute(int x, int y, SynCompletionType kind) {
    QString prefix;
    bool canExecute = true;
    if (OnExecute)
        OnExecute(kind, this, prefix, x, y, canExecute);
    if (!canExecute)
        return;
    // The lists are copied to the window only now, because the owner fills them during OnExecute.
    form_->Model().SetInsertList(InsertList);
    form_->SetItemList(ItemList);
    form_->move(x, y);
    form_->SetCurrentString(prefix);
    form_->SetListWidth(width_);
    form_->SetNbLinesInWindow(form_->Model().NbLinesInWindow());
    form_->show();
    form_->raise();
}

void TSynBaseCompletionProposal::Close() {
    form_->hide();
}

void TSynBaseCompletionProposal::Accept(Qt::KeyboardModifiers) {
    Close();
}

void TSynBaseCompletionProposal::Cancel() {
    Close();
}

TSynCompletionProposal::TSynCompletionProposal(QObject* parent) : TSynBaseCompletionProposal(parent) {
    timer_.setSingleShot(true);
    timer_.setInterval(delay_);
    connect(&timer_, &QTimer::timeout, this, &TSynCompletionProposal::OnTimer);
}

TSynCompletionProposal::~TSynCompletionProposal() {
    timer_.stop();
    // Unbinding has to happen here, while the window that SetEditor closes still exists; the base
    // destructor deletes it afterwards.
    SetEditor(nullptr);
}

// A delay of 0 turns opening after a pause off, since EditorKeyDown arms the timer only for a
// positive delay; the shortcut still works.
void TSynCompletionProposal::SetAutoActivateDelay(int ms) {
    delay_ = ms;
    timer_.setInterval(ms);
}

void TSynCompletionProposal::SetEditor(TSynEdit* editor) {
    if (editor_ == editor)
        return;
    // Otherwise the death of the former editor would later unbind the new one.
    if (editor_)
        disconnect(destroyed_);
    Close();
    editor_ = editor;
    form_->SetEditor(editor);
    if (editor_) {
        Watch(editor_);
        destroyed_ = connect(editor_, &QObject::destroyed, this, [this] {
            Close();
            editor_ = nullptr;
            form_->SetEditor(nullptr);
        });
    }
}

// The entry goes when the editor dies, so a later editor at the same address is hooked afresh
// instead of being taken for a watched one.
void TSynCompletionProposal::Watch(TSynEdit* editor) {
    if (!editor || watched_.count(editor))
        return;
    editor->installEventFilter(this);
    watched_[editor] = connect(editor, &QObject::destroyed, this, [this, editor] { watched_.erase(editor); });
}

void TSynCompletionProposal::Unwatch(TSynEdit* editor) {
    const auto it = watched_.find(editor);
    if (it == watched_.end())
        return;
    // Unbound first, because a bound editor without the filter would no longer bring any keys
    // here.
    if (editor_ == editor)
        SetEditor(nullptr);
    disconnect(it->second);
    watched_.erase(it);
    editor->removeEventFilter(this);
}

void TSynCompletionProposal::ActivateFor(TSynEdit* editor) {
    if (!editor)
        return;
    if (editor != editor_)
        SetEditor(editor);
    const QPoint at = editor->CaretScreenPoint();
    // Set before Execute so that the owner's handler can already see it. The timer and shortcut
    // paths clear it right afterwards; for other callers it lasts until the list gets its next key
    // that is not a bare modifier.
    justOpened_ = true;
    Execute(at.x(), at.y(), DefaultType);
}

void TSynCompletionProposal::OnTimer() {
    timer_.stop();
    // The editor in which the key was typed; null if it has died or another key has disarmed it.
    TSynEdit* editor = armedEditor_;
    if (!editor || editor->isReadOnly())
        return;
    ActivateFor(editor);
    justOpened_ = false;
}

void TSynCompletionProposal::Accept(Qt::KeyboardModifiers shift) {
    // The component inserts nothing itself: the owner edits the editor.
    const int selected = form_->Model().Position();
    const QStringList& items = form_->Model().ItemList();
    // With nothing validly selected, as in an empty list, accepting just closes.
    if (selected >= 0 && selected < items.size()) {
        QString item = items[selected];
        const QStringList& inserts = form_->Model().InsertList();
        // InsertList runs parallel to the full item list, so a position in a list limited to
        // matches must be mapped back first. An index past its end yields an empty insert text.
        const int index = LimitToMatchedText() ? form_->Model().SelectedFullIndex() : selected;
        QString insert = UseInsertList ? inserts.value(index) : item;
        if (OnCodeCompletion)
            OnCodeCompletion(this, insert, item, shift);
    }
    Close();
}

// Keys while the list is shown; true when the key is the list's alone.
bool TSynCompletionProposal::ListKey(QKeyEvent* e) {
    if (IsModifierKey(e->key()))
        return false;
    justOpened_ = false;
    const auto mods = e->modifiers() & kModifierMask;
    form_->HideItemHint();
    if (IsListKey(e->key())) {
        // The reaction's parts are independent: a key can accept the choice and, with PassOn,
        // still reach the editor.
        const TListReaction r = form_->Model().Key(e->key(), mods);
        form_->Refresh();
        if (r.Accept)
            Accept(mods);
        if (r.Cancel)
            Close();
        if (r.DeleteChar)
            return false; // the editor deletes the character before the caret
        return !r.PassOn;
    }
    // Other commands (Ctrl, Alt, arrows sideways) close the list and reach the editor.
    const QString text = e->text();
    if ((mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) || text.isEmpty()) {
        Close();
        return false;
    }
    // The model also gets the end-of-token characters, by default ()[]. and its reaction says
    // whether the character accepts the choice and whether the editor receives it too.
    const TListReaction r = form_->Model().Char(text.front(), EndOfTokenChr, mods);
    form_->Refresh();
    if (r.Accept)
        Accept(mods);
    if (r.Cancel)
        Close();
    return !r.PassOn;
}

void TSynCompletionProposal::EditorKeyDown(QKeyEvent* e, bool& consumed) {
    // "." (with AutoActivate) and "$" open the list after a pause; any other key stops that.
    const QString text = e->text();
    const bool arms = (text == QLatin1String(".") && AutoActivate) || text == QLatin1String("$");
    if (arms && delay_ > 0) {
        armedEditor_ = editor_;
        // Starting again restarts the pause, so of two quick dots the second one counts.
        timer_.start(delay_);
    } else {
        armedEditor_ = nullptr;
        timer_.stop();
    }
    const auto mods = e->modifiers() & kModifierMask;
    // In a read-only editor the shortcut is not consumed and goes on to the editor.
    if (editor_ && !editor_->isReadOnly() && QKeyCombination(mods, Qt::Key(e->key())) == ShortCut) {
        ActivateFor(editor_);
        consumed = true;
    }
}

bool TSynCompletionProposal::eventFilter(QObject* watched, QEvent* e) {
    // Editors bound earlier keep their filter, so their events arrive here too and must pass
    // untouched.
    if (watched != editor_)
        return QObject::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::ShortcutOverride: {
        // The list's keys and the shortcut belong to the editor, not to the window's commands.
        auto* ke = static_cast<QKeyEvent*>(e);
        const auto mods = ke->modifiers() & kModifierMask;
        if ((Visible() && IsListKey(ke->key())) || QKeyCombination(mods, Qt::Key(ke->key())) == ShortCut) {
            // Accepting the override makes Qt deliver the key as an ordinary key press, which the
            // case below then handles; otherwise a window shortcut on the same key would take it.
            ke->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (Visible())
            return ListKey(ke);
        bool consumed = false;
        EditorKeyDown(ke, consumed);
        if (consumed) {
            // The shortcut's own character (the space of Ctrl+Space) reaches no text.
            justOpened_ = false;
            return true;
        }
        break;
    }
    // The event still goes on to the editor, which needs it for its own focus handling.
    case QEvent::FocusOut:
        timer_.stop();
        Close();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, e);
}

} // namespace fenrik
