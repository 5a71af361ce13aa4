#pragma once
// The logo window shown while the main window and the dialogs are created: borderless, sized
// to the logo bitmap and centred on the desktop. It frees itself when closed.

#include <QWidget>

class QLabel;

namespace fenrik {

class TLogoForm : public QWidget {
    Q_OBJECT
public:
    explicit TLogoForm(QWidget* owner = nullptr);

    QLabel* Image;
};

} // namespace fenrik
