#pragma once
// Splitting a parameter-hint text into its parameters and laying them out in lines no wider than
// the screen. Widths come from the caller, so the layout is the same for measuring and painting.

#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace fenrik {

// Splits at each separator outside brackets; an empty text gives no pieces, a text ending in a
// separator gives an empty last piece.
QStringList SplitParamHint(const QString& text, QChar separator);

struct TParamHintPlace {
    int Line;
    int X; // from the line's start
};

struct TParamHintLayout {
    int Width = 0;
    int Height = 0;
    bool Wrapped = false;
    std::vector<TParamHintPlace> Places; // one per piece
};

// lineHeight is the text height of the first piece; each line adds it plus 4.
TParamHintLayout LayoutParamHint(const QStringList& pieces,
                                 const std::function<int(const QString&)>& textWidth, int lineHeight,
                                 int maxWidth);

} // namespace fenrik
