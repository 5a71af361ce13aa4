#pragma once
// The one place where byte strings (Windows-1251) and QString meet, and where the program's own
// texts become QString. Every byte value maps to a character and back, so text shown and edited is
// written back unchanged.

#include <QString>
#include <string>
#include <string_view>

namespace fenrik {

QString ToQString(std::string_view bytes);
// Characters outside the code page become '?'.
std::string FromQString(const QString& text);

// The program's own texts (string tables and literals of the source, which is UTF-8) as a person
// sees them. Server texts and file bytes go through ToQString instead.
QString UiText(std::string_view text);

} // namespace fenrik
