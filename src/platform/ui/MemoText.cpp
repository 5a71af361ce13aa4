/*
 * Reads a memo's raw document text, where Qt marks paragraph and line breaks with special
 * separator characters, and turns both into "\n".
 */
#include "platform/ui/MemoText.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace fenrik {

QString MemoText(const QPlainTextEdit* memo) {
    QString text = memo->document()->toRawText();
    for (QChar& c : text) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            c = QLatin1Char('\n');
            break;
        default:
            break;
        }
    }
    return text;
}

} // namespace fenrik
