/*
 * Builds the preview window from a loaded TFormPreview and paints its form on demand. The
 * constructor loads the class's stored design into a designer and puts a surface for it in the
 * scroll area. On a failure it shows only the message and leaves Surface null, which PaintOnce
 * answers with an empty list.
 */
#include "formrun/ui/PlayerWindow.h"

#include "designer/ComponentMetadata.h"
#include "designer/DesignModel.h"
#include "designer/ui/DesignSurface.h"
#include "formrun/FormPreview.h"
#include "formrun/PlayerStrings.h"
#include "platform/CodePage.h"
#include "platform/Text.h"

#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace fenrik {

namespace {

// Adds an object before its children, so the root's name comes first.
void Names(const TDesignObject* o, std::vector<std::string>& out) {
    out.push_back(o->Name());
    for (std::size_t i = 0; i < o->ChildCount(); ++i)
        Names(o->Child(i), out);
}

} // namespace

TPlayerWindow::TPlayerWindow(TFormPreview& preview, QWidget* parent) : QWidget(parent) {
    setWindowTitle(ToQString(PlayerWindowTitle(preview)));
    auto* column = new QVBoxLayout(this);
    Note = new QLabel(this);
    Note->setObjectName(QStringLiteral("Note"));
    Note->setWordWrap(true);
    Note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(Note);
    Box = new QScrollArea(this);
    Box->setBackgroundRole(QPalette::Dark);
    column->addWidget(Box, 1);

    std::string failure = preview.Failure;
    if (failure.empty() && preview.Class) {
        // Borrowed from the preview, so the class has to outlive this window. DesignedClass hands
        // it to the designer.
        class_ = preview.Class.get();
        designer_ = std::make_unique<TFormDesigner>(TComponentMetadata::Instance(),
                                                    static_cast<TCodeDesignerSite&>(*this));
        try {
            designer_->LoadDesign(class_->Design);
        } catch (const std::exception& e) {
            failure = Format(text::kPreviewFailed, {preview.ClassName, std::string(e.what())});
            // Drops the designer whose load threw; the message in failure then takes the early
            // return below.
            designer_.reset();
        }
    }
    if (!failure.empty()) {
        Note->setText(ToQString(failure));
        Box->hide();
        resize(480, 120);
        return;
    }
    Note->setText(ToQString(Format(text::kPreviewNote, {preview.ClassName})));
    // The form alone is selected, which draws no handles; the surface takes no mouse or keys.
    Surface = new TDesignSurface(*designer_);
    Surface->setAttribute(Qt::WA_TransparentForMouseEvents);
    Surface->setFocusPolicy(Qt::NoFocus);
    Box->setWidget(Surface);
    const QSize form = Surface->size();
    // Adds room for the margins and the note, within limits: a 600 by 400 form gives 640 by 520, a
    // 100 wide one still gives 520.
    resize(std::clamp(form.width() + 40, 520, 1000), std::min(form.height() + 120, 800));
}

TPlayerWindow::~TPlayerWindow() {
    // The surface refers to the designer, and members are destroyed before QWidget deletes its
    // children, so it must go first.
    delete Surface;
    Surface = nullptr;
}

std::vector<std::string> TPlayerWindow::PaintOnce() {
    std::vector<std::string> names;
    if (!Surface)
        return names;
    QImage image(Surface->size(), QImage::Format_RGB32);
    Surface->render(&image);
    Names(designer_->Root(), names);
    return names;
}

} // namespace fenrik
