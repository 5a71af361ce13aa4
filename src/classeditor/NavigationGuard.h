#pragma once
// Leaving what is shown may be refused: the class tree's selection and the editor pages ask first
// and move only when leaving is allowed, and code that moves them asks too. Qt's views have no
// such veto, so their adapters (ui/) route every move through one guard. A move that causes
// another (a selection that turns the pages) is not asked about twice.

#include <functional>

namespace fenrik {

class TNavigationGuard {
public:
    // Asks mayLeave (which may ask the user and apply pending edits), unless a move is being
    // carried out already; then runs move. True when the move ran.
    bool Navigate(const std::function<bool()>& mayLeave, const std::function<void()>& move);
    // A move is being carried out.
    bool Moving() const { return moving_ > 0; }

private:
    int moving_ = 0;
};

} // namespace fenrik
