/*
 * Moves a QTabWidget to the next tab that is both shown and enabled, in place of the toolkit's own
 * stepping. An event filter on the page control and on its tab bar turns a key or a turn of the
 * wheel into a step of 1 or -1; the search for a fitting tab then changes the page or leaves it as
 * it is. The filter is a child of the page control and is deleted with it.
 */
#include "frame/ui/TabNavigation.h"

#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>
#include <utility>

namespace fenrik {

namespace {

class TTabStepper : public QObject {
public:
    TTabStepper(QTabWidget* pages, std::function<void()> userStep)
        : QObject(pages), pages_(pages), bar_(pages->tabBar()), userStep_(std::move(userStep)) {
        pages->installEventFilter(this);
        bar_->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only keys and the wheel: the page control may be on its way out for other events.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::Wheel)
            return false;
        QTabBar* bar = bar_;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool ctrl = key->modifiers() & Qt::ControlModifier;
            int step = 0;
            // In a left-to-right bar Right gives 1 and Left gives -1; in a right-to-left bar the
            // comparison swaps the two.
            if (watched == bar && !ctrl && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right))
                step = (key->key() == Qt::Key_Right) != (bar->layoutDirection() == Qt::RightToLeft) ? 1 : -1;
            else if (ctrl && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_PageDown))
                step = 1;
            else if (ctrl && (key->key() == Qt::Key_Backtab || key->key() == Qt::Key_PageUp))
                step = -1;
            if (step == 0)
                return false;
            // The key is consumed even when no tab fits, or the toolkit would still make its own
            // step. Ctrl keys that arrive at the bar itself stop at the ends; those that arrive at
            // the page control wrap.
            Step(step, watched != bar);
            return true;
        }
        if (watched == bar && event->type() == QEvent::Wheel) {
            const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
            const int amount = delta.y() != 0 ? delta.y() : delta.x();
            if (amount != 0)
                Step(amount > 0 ? -1 : 1, false);
            return true;
        }
        return false;
    }

private:
    // From the current tab to the next shown and enabled one in the direction; around the ends
    // only as the page control's own Ctrl+Tab goes.
    void Step(int step, bool wrap) {
        const int count = pages_->count();
        // At most count - 1 tabs are tried, so the search never comes back to the current one.
        // With 4 tabs and wrapping, a step back from tab 0 gives (-1 + 4) % 4 = 3; adding count
        // keeps the remainder from going negative.
        for (int n = 1, i = pages_->currentIndex() + step; n < count; ++n, i += step) {
            if (wrap)
                i = (i + count) % count;
            else if (i < 0 || i >= count)
                return;
            if (pages_->isTabVisible(i) && pages_->isTabEnabled(i)) {
                if (userStep_)
                    userStep_();
                pages_->setCurrentIndex(i);
                return;
            }
        }
    }

    QTabWidget* pages_;
    QTabBar* bar_;
    std::function<void()> userStep_;
};

} // namespace

void StepOverHiddenTabs(QTabWidget* pages, std::function<void()> userStep) {
    new TTabStepper(pages, std::move(userStep));
}

} // namespace fenrik
