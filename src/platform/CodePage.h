#pragma once
// The one place where byte strings (Windows-1251) and QString meet. Every byte value maps to a
// character and back, so text shown and edited is written back unchanged.

#include <QString>
#include <string>
#include <string_view>

namespace fenrik {

QString ToQString(std::string_view bytes);
// Characters outside the code page become '?'.
std::string FromQString(const QString& text);

} // namespace fenrik
