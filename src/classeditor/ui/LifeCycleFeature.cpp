/*
 * Connects the document life cycle to the class explorer, the lock panel and the left page
 * control. The constructor lends the explorer a pointer to the life cycle and the destructor
 * withdraws it, so explorer and panel must outlive this object. A page change updates the lock
 * state, while the event filter turns tooltip and double click events on the panel into guarded
 * life cycle calls.
 */
#include "classeditor/ui/LifeCycleFeature.h"

#include "classeditor/ClassExplorer.h"
#include "frame/ui/ErrorGuard.h"
#include "platform/CodePage.h"

#include <QHelpEvent>
#include <QTabWidget>
#include <QToolTip>
#include <QWidget>

namespace fenrik {

TLifeCycleFeature::TLifeCycleFeature(TLifeCycleHost& host, TClassExplorer& explorer, QWidget* lockPanel,
                                     QTabWidget* leftPages, QObject* parent)
    : QObject(parent), life_(host), explorer_(explorer), lockPanel_(lockPanel) {
    explorer_.SetLifeCycle(&life_);
    if (lockPanel_)
        lockPanel_->installEventFilter(this);
    if (leftPages)
        connect(leftPages, &QTabWidget::currentChanged, this,
                [this] { RunGuarded([this] { life_.UpdateLockState(); }); });
}

TLifeCycleFeature::~TLifeCycleFeature() {
    explorer_.SetLifeCycle(nullptr);
    if (lockPanel_)
        lockPanel_->removeEventFilter(this);
}

bool TLifeCycleFeature::eventFilter(QObject* watched, QEvent* event) {
    if (watched != lockPanel_)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ToolTip) {
        // Asked once per hint, not on every mouse move: the hint asks the server.
        std::string hint;
        // If the call fails, the hint stays empty and an old tooltip is hidden.
        RunGuarded([&] { hint = life_.LockPanelHint(); });
        if (hint.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), ToQString(hint), lockPanel_);
        // True ends the event here, so the panel's own tooltip handling does not follow.
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        RunGuarded([this] { life_.LockPanelDblClick(); });
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace fenrik
