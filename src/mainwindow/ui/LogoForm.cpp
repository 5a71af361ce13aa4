#include "mainwindow/ui/LogoForm.h"

#include "mainwindow/MainStrings.h"
#include "platform/CodePage.h"
#include "serverlink/ui/WidgetHelpers.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace fenrik {

TLogoForm::TLogoForm(QWidget* owner) : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    Image = new QLabel(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image);
    // The window is as large as its picture.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const QPixmap logo = LoadBitmapResource(UiText(text::kLogoResource));
    if (!logo.isNull()) {
        Image->setPixmap(logo);
    } else {
        // Without the bitmap the window shows the program's name instead of nothing.
        Image->setText(UiText(text::kProgramTitle));
        Image->setMargin(24);
        QFont font = Image->font();
        font.setPointSize(font.pointSize() * 2);
        Image->setFont(font);
    }
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace fenrik
