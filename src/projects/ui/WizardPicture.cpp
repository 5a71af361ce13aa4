/*
 * Paints a fixed 164 by 300 picture in code: a vertical blue gradient first, then the box and the
 * arrow over it, since later strokes cover earlier ones.
 */
#include "projects/ui/WizardPicture.h"

#include <QLinearGradient>
#include <QPainter>

namespace fenrik {

QPixmap TarvelWizardPicture() {
    QPixmap picture(164, 300);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(16, 44, 96));
    sky.setColorAt(1, QColor(70, 130, 190));
    p.fillRect(picture.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    // A box along an arrow: a project moving from one server to another.
    p.setPen(QPen(QColor(240, 240, 240), 3));
    p.setBrush(QColor(200, 160, 60));
    p.drawRect(40, 190, 56, 44);
    // The box's depth: its back corners are the front ones moved 20 right and 18 up, as (40,190)
    // to (60,172).
    p.drawLine(40, 190, 60, 172);
    p.drawLine(96, 190, 116, 172);
    p.drawLine(60, 172, 116, 172);
    p.drawLine(116, 172, 116, 216);
    p.drawLine(116, 216, 96, 234);
    p.setPen(QPen(QColor(255, 255, 255), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(30, 120, 130, 120);
    p.drawLine(130, 120, 110, 104);
    p.drawLine(130, 120, 110, 136);
    return picture;
}

} // namespace fenrik
