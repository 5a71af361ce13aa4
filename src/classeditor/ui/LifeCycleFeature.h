#pragma once
// The document life cycle as a feature of the main window: it owns the life cycle and the class
// editor's site in it, checks the open documents when the application becomes active again, keeps
// the lock state when the left page changes, and serves the lock panel's hint and double click.

#include "classeditor/ClassDocuments.h"
#include "documents/DocumentLifeCycle.h"
#include "frame/FrameSeams.h"

#include <QObject>

class QTabWidget;
class QWidget;

namespace fenrik {

class TClassExplorer;

class TLifeCycleFeature : public QObject, public TFrameFeature {
    Q_OBJECT
public:
    // The lock panel of the status bar and the left page control are the window's.
    TLifeCycleFeature(TLifeCycleHost& host, TClassExplorer& explorer, QWidget* lockPanel,
                      QTabWidget* leftPages, QObject* parent = nullptr);
    ~TLifeCycleFeature() override;

    TLifeCycle& LifeCycle() { return life_; }

    // TFrameFeature.
    void ApplicationActivated() override { life_.CheckDocumentChanged(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TLifeCycle life_;
    TClassExplorer& explorer_;
    QWidget* lockPanel_;
};

} // namespace fenrik
