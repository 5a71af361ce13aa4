#pragma once
// The main window's commands as actions: the visible File menu, the hidden commands that still
// answer their shortcuts, their enabled state, their hints in the status bar, Cut, Copy and Paste
// for the focused control, the code editor pop-up's Close item, Exit, About and Contents.

#include "frame/CommandRegistry.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <map>

class QAction;
class QMainWindow;
class QMenu;
class QWidget;

namespace fenrik {

// What the commands read of the window.
struct TCommandWindowHooks {
    // The window's state; read on every UpdateCommandState and whenever the focus moves.
    std::function<TCommandWindowState()> windowState;
    // Shows the long part of a hint in status panel 0.
    std::function<void(const QString&)> showStatusHint;
};

// Features register what the commands do through TCommandRegistry, at any time. A command without
// a handler stays disabled, except the ones the commands carry out themselves: Cut, Copy, Paste,
// Exit, About and Contents.
class TMainCommands : public QObject, public TCommandRegistry {
    Q_OBJECT
public:
    // Builds every command on the window. Actions the window made already (its File items and
    // toolbar buttons) are taken over by id: they keep their place, icon and tool tip and get
    // the command's shortcut, hint and handler; their earlier triggered connections are dropped.
    // The window owns the result.
    static TMainCommands* Install(QMainWindow& window, TCommandWindowHooks hooks,
                                  const std::map<TCommandId, QAction*>& existing = {});

    QAction* Action(TCommandId id) const { return actions_.at(static_cast<std::size_t>(id)); }
    QMenu* FileMenu() const { return fileMenu_; }
    // Extra actions that follow a command's enabled state and run it (the toolbar's Compile).
    void AddFollower(TCommandId id, QAction* action);

    // Recomputes the enabled state from hooks.windowState and applies it.
    void UpdateCommandState();
    void Apply(const TCommandState& state);
    const TCommandState& State() const { return state_; }

    // Cut, Copy and Paste for the page shown and the control with the focus.
    void Clipboard(TClipboardOp op);
    static TFocusKind FocusKindOf(const QWidget* widget,
                                  const std::function<bool(const QWidget*)>& isClassTree);

    // Every item visible, then Close and the separator after it only for documents.
    static void EditorPopupMenuPopup(QMenu& popup, TLeftPage leftPage);

    void miExitClick();
    void miAboutClick();
    void miContentsClick();

protected:
    void HandlersChanged() override;

private:
    TMainCommands(QMainWindow& window, TCommandWindowHooks hooks);
    void Build(const std::map<TCommandId, QAction*>& existing);
    void Trigger(TCommandId id);
    bool Available(TCommandId id) const;
    std::function<bool(const QWidget*)> ClassTreeTest() const;
    void ShowHint(QAction* action);

    QMainWindow& window_;
    TCommandWindowHooks hooks_;
    std::array<QAction*, kCommandCount> actions_{};
    std::multimap<TCommandId, QAction*> followers_;
    QMenu* fileMenu_ = nullptr;
    TCommandState state_;
};

} // namespace fenrik
