#pragma once
// Where features say what their commands do. A feature registers its handlers when it is created
// and may remove them again; whether a command is enabled stays the one rule of CommandState, and
// a command without a handler stays disabled.

#include "frame/CommandState.h"

#include <array>
#include <functional>
#include <map>

class QObject;

namespace fenrik {

using TCommandHandler = std::function<void()>;
using TClipboardHandler = std::function<void(TClipboardOp)>;

class TCommandRegistry {
public:
    virtual ~TCommandRegistry() = default;

    // What the command does from now on, in place of an earlier handler; an empty one removes it.
    void SetHandler(TCommandId id, TCommandHandler handler);
    void RemoveHandler(TCommandId id);
    bool HasHandler(TCommandId id) const;
    // Runs the command's handler; false when it has none. The handler may remove or replace itself.
    bool RunHandler(TCommandId id) const;

    // Cut, Copy and Paste of what only a feature can reach (the designer's components, the class
    // tree's members), by the route RouteClipboard chooses.
    void SetClipboardHandler(TClipboardRoute route, TClipboardHandler handler);
    bool RunClipboardHandler(TClipboardRoute route, TClipboardOp op) const;

    // Tells the class tree from the window's other controls, for the focus the commands read;
    // the class editor registers it with its tree.
    void SetClassTreeTest(std::function<bool(const QObject*)> test);
    bool IsClassTree(const QObject* control) const { return classTreeTest_ && classTreeTest_(control); }

protected:
    // A registration changed, so what is enabled may have changed with it.
    virtual void HandlersChanged() {}

private:
    std::array<TCommandHandler, kCommandCount> handlers_;
    std::map<TClipboardRoute, TClipboardHandler> clipboardHandlers_;
    std::function<bool(const QObject*)> classTreeTest_;
};

} // namespace fenrik
