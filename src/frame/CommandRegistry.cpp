/*
 * Keeps the callbacks that features supply and runs them on request. Command handlers sit in an
 * array indexed by command id, clipboard handlers in a map that holds no empty ones. Setting a
 * command handler or the class tree test calls HandlersChanged once the new value is stored;
 * setting a clipboard handler does not.
 */
#include "frame/CommandRegistry.h"

namespace fenrik {

void TCommandRegistry::SetHandler(TCommandId id, TCommandHandler handler) {
    handlers_.at(static_cast<std::size_t>(id)) = std::move(handler);
    HandlersChanged();
}

void TCommandRegistry::RemoveHandler(TCommandId id) {
    SetHandler(id, nullptr);
}

bool TCommandRegistry::HasHandler(TCommandId id) const {
    return static_cast<bool>(handlers_.at(static_cast<std::size_t>(id)));
}

bool TCommandRegistry::RunHandler(TCommandId id) const {
    // A copy: the handler may remove itself, which would free the one being run.
    const TCommandHandler handler = handlers_.at(static_cast<std::size_t>(id));
    if (!handler)
        return false;
    handler();
    return true;
}

void TCommandRegistry::SetClipboardHandler(TClipboardRoute route, TClipboardHandler handler) {
    if (handler)
        clipboardHandlers_[route] = std::move(handler);
    else
        clipboardHandlers_.erase(route);
}

bool TCommandRegistry::RunClipboardHandler(TClipboardRoute route, TClipboardOp op) const {
    const auto it = clipboardHandlers_.find(route);
    if (it == clipboardHandlers_.end())
        return false;
    // Copied as in RunHandler: the handler may erase its own map entry while it runs.
    const TClipboardHandler handler = it->second;
    handler(op);
    return true;
}

void TCommandRegistry::SetClassTreeTest(std::function<bool(const QObject*)> test) {
    classTreeTest_ = std::move(test);
    HandlersChanged();
}

} // namespace fenrik
