#pragma once
// The form player stand-in's one window: titled with the class and [host,namespace], it says in
// plain words that it shows the design last saved on the server and not a run, and shows that
// design painted read-only by the designer's own painters; or it says why it cannot.

#include "designer/FormDesigner.h"

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QScrollArea;

namespace fenrik {

struct TFormPreview;
class TDesignSurface;

class TPlayerWindow : public QWidget, private TCodeDesignerSite {
    Q_OBJECT
public:
    explicit TPlayerWindow(TFormPreview& preview, QWidget* parent = nullptr);
    ~TPlayerWindow() override;

    // Paints the form once off-screen; the names of the objects painted, the form first. Empty
    // when there is nothing to paint.
    std::vector<std::string> PaintOnce();

    QLabel* Note = nullptr;
    QScrollArea* Box = nullptr;
    TDesignSurface* Surface = nullptr;

private:
    // Read-only: every action of the designer is refused.
    TCacheClass* DesignedClass() override { return class_; }
    bool MarkClassModified() override { return false; }

    TCacheClass* class_ = nullptr;
    std::unique_ptr<TFormDesigner> designer_;
};

} // namespace fenrik
