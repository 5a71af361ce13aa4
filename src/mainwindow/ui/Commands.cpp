/*
 * Builds the actions of the main window's commands, runs them and keeps them enabled or disabled
 * to match the window. Build makes or takes over one action per command and leads it to Trigger,
 * which tries a registered handler before the built-in clipboard, exit, about and help code.
 * UpdateCommandState combines the window's reported state with the kind of the focused widget, and
 * Apply passes the result on to the actions and their followers. This happens once after Build,
 * then on focus and handler changes. The clipboard commands look at the focus again when they run.
 */
#include "mainwindow/ui/Commands.h"

#include "frame/CommandStrings.h"
#include "frame/ui/ErrorGuard.h"
#include "mainwindow/DialogStrings.h"
#include "mainwindow/ui/AboutForm.h"
#include "platform/CodePage.h"
#include "platform/LocalFiles.h"
#include "platform/LocalPath.h"
#include "serverlink/ui/WidgetHelpers.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTreeWidget>

namespace fenrik {

namespace {

constexpr char kHintProperty[] = "Hint";

// A combo box that cannot be typed into has no line edit and gives null, just like an unrelated
// widget.
QLineEdit* EditOf(QWidget* w) {
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit;
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->lineEdit();
    return nullptr;
}

// A template because Qt's edit classes share these method names but no base class that declares
// them.
template <class Edit> void DoSelection(Edit* edit, TClipboardOp op) {
    switch (op) {
    case TClipboardOp::Cut:
        edit->cut();
        break;
    case TClipboardOp::Copy:
        edit->copy();
        break;
    case TClipboardOp::Paste:
        edit->paste();
        break;
    }
}

// These are the names of Qt's own slots, looked up by text in Clipboard for controls whose type is
// not known here.
const char* SlotName(TClipboardOp op) {
    switch (op) {
    case TClipboardOp::Cut:
        return "cut";
    case TClipboardOp::Copy:
        return "copy";
    case TClipboardOp::Paste:
        return "paste";
    }
    return "";
}

} // namespace

TMainCommands::TMainCommands(QMainWindow& window, TCommandWindowHooks hooks)
    : QObject(&window), window_(window), hooks_(std::move(hooks)) {}

// The window becomes the parent of the new object and destroys it, so the caller must not delete
// the result.
TMainCommands* TMainCommands::Install(QMainWindow& window, TCommandWindowHooks hooks,
                                      const std::map<TCommandId, QAction*>& existing) {
    auto* commands = new TMainCommands(window, std::move(hooks));
    commands->Build(existing);
    // The commands object is the connection's context, so focus changes stop reaching it once it
    // is gone. Without a windowState hook they are ignored.
    connect(qApp, &QApplication::focusChanged, commands, [commands] {
        if (commands->hooks_.windowState)
            commands->UpdateCommandState();
    });
    commands->UpdateCommandState();
    return commands;
}

void TMainCommands::Build(const std::map<TCommandId, QAction*>& existing) {
    // The window's File menu when it has one, else a new one.
    for (QAction* a : window_.menuBar()->actions())
        if (a->menu() && a->text() == UiText(text::kMenuHints[0].caption))
            fileMenu_ = a->menu();
    if (!fileMenu_)
        fileMenu_ = window_.menuBar()->addMenu(UiText(text::kMenuHints[0].caption));
    fileMenu_->menuAction()->setProperty(kHintProperty, UiText(text::kMenuHints[0].hint));
    connect(window_.menuBar(), &QMenuBar::hovered, this, &TMainCommands::ShowHint);
    connect(fileMenu_, &QMenu::hovered, this, &TMainCommands::ShowHint);

    for (int i = 0; i < kCommandCount; ++i) {
        const TCommandInfo& info = CommandInfo(static_cast<TCommandId>(i));
        QAction* action = nullptr;
        // An entry with a null action counts as absent, and a new action is made.
        if (auto it = existing.find(info.id); it != existing.end() && it->second) {
            action = it->second;
            // Taken over: what the command does now comes from the handlers alone.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
        } else {
            action = new QAction(UiText(info.caption), &window_);
            action->setObjectName(UiText(info.name));
            if (info.visibility == TCommandVisibility::Visible) {
                // Before the separator that precedes Exit, Exit itself last.
                QAction* before = nullptr;
                // Into an empty menu, two commands and then Exit give first, second, separator,
                // Exit; a command built later goes before that separator. While there is no
                // separator, before stays null and insertAction appends.
                const auto items = fileMenu_->actions();
                if (info.id != TCommandId::Exit)
                    for (QAction* a : items)
                        if (a->isSeparator()) {
                            before = a;
                            break;
                        }
                if (info.id == TCommandId::Exit && !items.isEmpty() && !items.last()->isSeparator())
                    fileMenu_->addSeparator();
                fileMenu_->insertAction(before, action);
            }
        }
        // An empty shortcut text leaves a taken-over action with the shortcut it already has.
        if (*info.shortcut)
            action->setShortcut(QKeySequence(UiText(info.shortcut)));
        action->setShortcutContext(Qt::WindowShortcut);
        // Such an action is in no menu, and Qt fires a shortcut only for an action that belongs to
        // a widget.
        if (info.visibility == TCommandVisibility::ShortcutOnly)
            window_.addAction(action);
        action->setProperty(kHintProperty, UiText(info.hint));
        action->setStatusTip(UiText(LongHint(info.hint)));
        if (info.helpContext)
            action->setProperty("HelpContext", info.helpContext);
        if (info.id == TCommandId::ViewClasses)
            action->setCheckable(true);
        connect(action, &QAction::hovered, this, [this, action] { ShowHint(action); });
        connect(action, &QAction::triggered, this, [this, id = info.id] { Trigger(id); });
        // The slot number equals the command's value, which Apply relies on when it goes through
        // the commands.
        actions_[static_cast<std::size_t>(i)] = action;
    }
}

// Ties a second action to a command: it triggers the same code and starts with the command's
// present state, then follows each Apply. The action must stay alive as long as Apply can run.
void TMainCommands::AddFollower(TCommandId id, QAction* action) {
    followers_.emplace(id, action);
    action->setEnabled(Action(id)->isEnabled());
    connect(action, &QAction::triggered, this, [this, id] { Trigger(id); });
}

// An action without the hint property, such as one other code put into the menu, leaves the status
// text unchanged.
void TMainCommands::ShowHint(QAction* action) {
    if (!action || !hooks_.showStatusHint)
        return;
    const QVariant hint = action->property(kHintProperty);
    if (!hint.isValid())
        return;
    hooks_.showStatusHint(UiText(LongHint(hint.toString().toStdString())));
}

// The commands listed here have built-in code in Trigger and need no handler. The two switches
// belong together: a built-in command missing here would stay disabled while it has no handler.
bool TMainCommands::Available(TCommandId id) const {
    switch (id) {
    case TCommandId::Cut:
    case TCommandId::Copy:
    case TCommandId::Paste:
    case TCommandId::Exit:
    case TCommandId::About:
    case TCommandId::Contents:
        return true;
    default:
        return HasHandler(id);
    }
}

void TMainCommands::HandlersChanged() {
    // Registrations made while the actions are being built are applied once they stand.
    if (actions_.back())
        UpdateCommandState();
}

void TMainCommands::Trigger(TCommandId id) {
    // A shortcut of a disabled action never gets here; a direct call may.
    if (!state_.Enabled(id) || !Available(id))
        return;
    RunGuarded([&] {
        // A handler that reports true ends the command, so one registered for About replaces the
        // built-in box.
        if (RunHandler(id))
            return;
        switch (id) {
        case TCommandId::Cut:
            return Clipboard(TClipboardOp::Cut);
        case TCommandId::Copy:
            return Clipboard(TClipboardOp::Copy);
        case TCommandId::Paste:
            return Clipboard(TClipboardOp::Paste);
        case TCommandId::Exit:
            return miExitClick();
        case TCommandId::About:
            return miAboutClick();
        case TCommandId::Contents:
            return miContentsClick();
        default:
            return;
        }
    });
}

void TMainCommands::UpdateCommandState() {
    TCommandWindowState state = hooks_.windowState ? hooks_.windowState() : TCommandWindowState{};
    // The focus is always determined here, whatever the hook put into the state.
    state.focus = FocusKindOf(QApplication::focusWidget(), ClassTreeTest());
    // The qualifier selects the free function; without it the name would mean this method.
    Apply(fenrik::UpdateCommandState(state));
}

void TMainCommands::Apply(const TCommandState& state) {
    // Kept because Trigger checks it again before running a command.
    state_ = state;
    for (int i = 0; i < kCommandCount; ++i) {
        const auto id = static_cast<TCommandId>(i);
        const bool on = state.Enabled(id) && Available(id);
        actions_[static_cast<std::size_t>(i)]->setEnabled(on);
        auto [from, to] = followers_.equal_range(id);
        for (auto it = from; it != to; ++it)
            it->second->setEnabled(on);
    }
    // setChecked does not emit triggered, so bringing the mark up to date does not run the
    // command.
    Action(TCommandId::ViewClasses)->setChecked(state.viewClassesChecked);
}

// The order matters: the class tree is asked for first, before the general list and tree tests
// could claim it. The code editor is recognised by class name, which needs no header of its
// library. A combo box without text entry ends up as Other.
TFocusKind TMainCommands::FocusKindOf(const QWidget* w,
                                      const std::function<bool(const QWidget*)>& isClassTree) {
    if (!w)
        return TFocusKind::None;
    if (isClassTree && isClassTree(w))
        return TFocusKind::ClassTree;
    if (w->inherits("QsciScintilla"))
        return TFocusKind::CodeEditor;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w))
        return TFocusKind::EditBox;
    if (auto* combo = qobject_cast<const QComboBox*>(w); combo && combo->isEditable())
        return TFocusKind::EditBox;
    if (qobject_cast<const QListWidget*>(w))
        return TFocusKind::ListBox;
    if (qobject_cast<const QTreeWidget*>(w))
        return TFocusKind::ListView;
    return TFocusKind::Other;
}

std::function<bool(const QWidget*)> TMainCommands::ClassTreeTest() const {
    return [this](const QWidget* w) { return IsClassTree(w); };
}

void TMainCommands::Clipboard(TClipboardOp op) {
    // Asked for at the moment of the command, not taken from the state stored at the last update.
    const TEditorPage page = hooks_.windowState ? hooks_.windowState().editorPage : TEditorPage::None;
    QWidget* w = QApplication::focusWidget();
    const TClipboardRoute route = RouteClipboard(page, FocusKindOf(w, ClassTreeTest()), op);
    switch (route) {
    case TClipboardRoute::None:
        return;
    case TClipboardRoute::Designer:
    case TClipboardRoute::ClassTree:
        RunClipboardHandler(route, op);
        return;
    case TClipboardRoute::Selection:
        if (QLineEdit* edit = EditOf(w))
            return DoSelection(edit, op);
        if (auto* edit = qobject_cast<QTextEdit*>(w))
            return DoSelection(edit, op);
        if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
            return DoSelection(edit, op);
        break; // a code editor has the same slots
    case TClipboardRoute::AllItems:
        ListToClipboard(w);
        return;
    case TClipboardRoute::ControlMessage:
        break;
    }
    // The control handles it itself when it can.
    const char* slot = SlotName(op);
    // The slot is looked up first, so a control without it is left alone; for Copy the signature
    // is "copy()".
    if (w->metaObject()->indexOfMethod(
            QMetaObject::normalizedSignature((std::string(slot) + "()").c_str())) >= 0)
        QMetaObject::invokeMethod(w, slot);
}

// All items are shown first because an earlier popup may have hidden some. The left page then
// decides about the first two, which are found by position, so they must stay at the top of the
// menu.
void TMainCommands::EditorPopupMenuPopup(QMenu& popup, TLeftPage leftPage) {
    const auto items = popup.actions();
    for (QAction* a : items)
        a->setVisible(true);
    const bool closeVisible = EditorPopupCloseVisible(leftPage);
    for (int i = 0; i < items.size() && i < 2; ++i)
        items[i]->setVisible(closeVisible);
}

void TMainCommands::miExitClick() {
    // Goes through the window's close event, so the window can still refuse to end.
    window_.close();
}

void TMainCommands::miAboutClick() {
    TAboutForm about; // made for this one showing, gone when it closes
    about.exec();
}

void TMainCommands::miContentsClick() {
    // The index page's path is written with a backslash; this file system wants slashes.
    QString path = UiText(text::kDocumentationIndex);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Resolved against the program's folder, so the directory the program was started from does
    // not matter.
    OpenDocument(LocalPathText(QDir(QCoreApplication::applicationDirPath()).filePath(path)));
}

} // namespace fenrik
