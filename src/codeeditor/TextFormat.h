#pragma once
// Fills the system's own format texts ("%s=property : %s") with texts that are already QString,
// so completion texts are made in one place from the string table.

#include <QString>
#include <initializer_list>

namespace fenrik {

// "%s" takes the next argument, "%%" is one percent sign; missing arguments leave "%s" empty.
QString FormatText(const char* format, std::initializer_list<QString> args);

} // namespace fenrik
