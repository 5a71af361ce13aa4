#pragma once
// The text of a memo as the user sees it. QPlainTextEdit::toPlainText() turns every no-break space
// into a plain one, so byte 0xA0 of the code page would not come back from a memo shown and
// applied unchanged; every memo's text is read here instead.

#include <QString>

class QPlainTextEdit;

namespace fenrik {

// Lines joined with "\n"; every other character as it stands in the memo.
QString MemoText(const QPlainTextEdit* memo);

} // namespace fenrik
