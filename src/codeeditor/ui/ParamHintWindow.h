#pragma once
// The small window under the caret line that lists the parameters of the call being typed, the
// current one in bold. It never takes the focus and hides itself 50 s after it was last shown.

#include "codeeditor/ParamHintText.h"

#include <QFont>
#include <QPoint>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace fenrik {

class TPopupCacheHint : public QWidget {
    Q_OBJECT
public:
    // The owner is the editor; the window is a tool tip of its own above it.
    explicit TPopupCacheHint(QWidget* editor);

    void SetSeparator(QChar separator) { separator_ = separator; }
    QChar Separator() const { return separator_; }
    void SetAnchor(const QPoint& screenPos) { anchor_ = screenPos; }
    QPoint Anchor() const { return anchor_; }

    // Splits the text into parameters and measures the window.
    void SetParams(const QString& text);
    // Shows the window with parameter n (from 1) in bold, or hides it when n is beyond the
    // parameters; 0 shows none in bold.
    void ShowParam(int n);
    void HideHint();

    int ParamCount() const { return int(params_.size()); }
    const QStringList& Params() const { return params_; }
    int HighlightedParam() const { return highlighted_; }
    bool Shown() const { return shown_; }
    int MaxWidth() const { return maxWidth_; }
    // Tests narrow the screen to see wrapping.
    void SetMaxWidth(int width) { maxWidth_ = width; }
    int HideInterval() const { return hideInterval_; }
    const QTimer& HideTimer() const { return hideTimer_; }
    QSize HintSize() const { return {width_, height_}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool NoParameters() const;
    int ScreenRight() const;
    QFont BoldFont() const;

    QStringList params_;
    QChar separator_ = QLatin1Char(',');
    QPoint anchor_;
    int highlighted_ = 0;
    int width_ = 0;
    int height_ = 0;
    int maxWidth_ = 0;
    int hideInterval_ = 0;
    bool shown_ = false;
    QTimer hideTimer_;
    QFont font_;
    TParamHintLayout layout_;
    int lineHeight_ = 0;
};

} // namespace fenrik
