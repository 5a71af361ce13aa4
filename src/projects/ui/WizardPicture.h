#pragma once
// The picture on the left of the project wizards, drawn here instead of shipped as a bitmap.

#include <QPixmap>

namespace fenrik {

QPixmap TarvelWizardPicture();

} // namespace fenrik
