#include "codeeditor/ParamHintText.h"

#include <algorithm>

namespace fenrik {

QStringList SplitParamHint(const QString& text, QChar separator) {
    QStringList pieces;
    if (text.isEmpty())
        return pieces;
    int depth = 0;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == separator && depth == 0) {
            pieces << text.mid(start, i - start);
            start = i + 1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        }
    }
    pieces << text.mid(start);
    return pieces;
}

TParamHintLayout LayoutParamHint(const QStringList& pieces,
                                 const std::function<int(const QString&)>& textWidth, int lineHeight,
                                 int maxWidth) {
    TParamHintLayout layout;
    layout.Height = lineHeight + 4;
    int running = 0;
    int widest = 0;
    int line = 0;
    for (const QString& piece : pieces) {
        const int w = textWidth(piece);
        // A piece wider than a whole line starts no empty line before it.
        if (running > 0 && w + running + 3 > maxWidth) {
            widest = std::max(widest, running);
            running = 0;
            layout.Height += lineHeight + 4;
            ++line;
            layout.Wrapped = true;
        }
        layout.Places.push_back({line, running});
        running += w + 4;
    }
    // After a wrap the last line may be the widest one; the window must hold it too.
    layout.Width = layout.Wrapped ? std::max(widest, running) : running + 4;
    return layout;
}

} // namespace fenrik
