/*
 * Runs a move after asking whether leaving is allowed, with a count of running calls that lets
 * nested moves through without asking again.
 */
#include "classeditor/NavigationGuard.h"

namespace fenrik {

bool TNavigationGuard::Navigate(const std::function<bool()>& mayLeave, const std::function<void()>& move) {
    struct Moving {
        int& n;
        explicit Moving(int& count) : n(count) { ++n; }
        ~Moving() { --n; }
    };
    if (moving_ == 0 && mayLeave) {
        // Counted while asking too, so a move started by the question does not ask again; the
        // destructor lowers the count even on an exception.
        Moving asking(moving_);
        if (!mayLeave())
            return false;
    }
    Moving moving(moving_);
    if (move)
        move();
    return true;
}

} // namespace fenrik
