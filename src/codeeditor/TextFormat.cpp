/*
 * Copies a format text character by character while an iterator hands out the arguments in order;
 * inserted arguments are not scanned again for "%".
 */
#include "codeeditor/TextFormat.h"

namespace fenrik {

QString FormatText(const char* format, std::initializer_list<QString> args) {
    QString out;
    auto next = args.begin();
    for (const char* p = format; *p; ++p) {
        // A "%" before any other character, or at the end, is copied as it stands.
        if (*p == '%' && (p[1] == 's' || p[1] == '%')) {
            if (p[1] == '%')
                out += QLatin1Char('%');
            else if (next != args.end())
                out += *next++;
            ++p;
            continue;
        }
        out += QLatin1Char(*p);
    }
    return out;
}

} // namespace fenrik
