/*
 * Measures, places and paints the parameter hint. SetParams splits the text and computes the
 * layout, ShowParam picks the bold parameter, fits the window to the screen and restarts the hide
 * timer, and paintEvent draws from the stored layout. The anchor and the parameters must therefore
 * be set before ShowParam.
 */
#include "codeeditor/ui/ParamHintWindow.h"

#include "codeeditor/Strings.h"
#include "platform/CodePage.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>

namespace fenrik {

TPopupCacheHint::TPopupCacheHint(QWidget* editor)
    : QWidget(editor, Qt::ToolTip | Qt::FramelessWindowHint), font_(QApplication::font()) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ToolTipText));
    setPalette(pal);
    hideTimer_.setSingleShot(true);
    // A timeout only hides the widget; shown_ stays true until HideHint() runs.
    connect(&hideTimer_, &QTimer::timeout, this, [this] { hide(); });
}

QFont TPopupCacheHint::BoldFont() const {
    QFont f = font_;
    f.setBold(true);
    return f;
}

// The first x beyond the screen: a screen at x 1920 that is 1280 wide gives 3200. Without a screen
// it is 0.
int TPopupCacheHint::ScreenRight() const {
    const QScreen* s = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().x() + s->geometry().width() : 0;
}

void TPopupCacheHint::SetParams(const QString& text) {
    params_ = SplitParamHint(text, separator_);
    if (params_.isEmpty())
        return;
    // Measured in bold, since any parameter may become the current one; moving the highlight then
    // needs no new layout.
    const QFontMetrics fm(BoldFont());
    lineHeight_ = fm.height();
    if (maxWidth_ == 0)
        maxWidth_ = ScreenRight();
    layout_ = LayoutParamHint(
        params_, [&fm](const QString& s) { return fm.horizontalAdvance(s); }, lineHeight_, maxWidth_);
    width_ = layout_.Width;
    height_ = layout_.Height;
}

bool TPopupCacheHint::NoParameters() const {
    return params_.isEmpty() || (params_.size() == 1 && params_.front().isEmpty());
}

void TPopupCacheHint::ShowParam(int n) {
    // With three parameters, n = 3 still shows the window and n = 4 hides it. An empty list skips
    // this test and gets the text for no parameters.
    if (!params_.isEmpty() && n > params_.size()) {
        if (shown_)
            HideHint();
        return;
    }
    shown_ = true;
    highlighted_ = n;
    if (NoParameters()) {
        const QFontMetrics fm(BoldFont());
        width_ = fm.horizontalAdvance(UiText(text::kNoParametersExpected)) + 10;
        height_ = fm.height() + 4;
    }
    int x = anchor_.x();
    const int right = ScreenRight();
    // Shifts the window left to end at the screen edge: with right 1920 and width 300, x 1700
    // becomes 1620.
    if (x + width_ > right)
        x = right - width_;
    setGeometry(x, anchor_.y() + 2, width_, height_);
    if (hideInterval_ == 0)
        hideInterval_ = 50000;
    hideTimer_.start(hideInterval_);
    show();
    update();
}

void TPopupCacheHint::HideHint() {
    shown_ = false;
    hideTimer_.stop();
    hide();
}

void TPopupCacheHint::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const QPoint origin(2 + 1, 2 + 1);
    if (NoParameters()) {
        p.setFont(BoldFont());
        p.drawText(origin.x(), origin.y() + QFontMetrics(BoldFont()).ascent(),
                   UiText(text::kNoParametersExpected));
        return;
    }
    for (int i = 0; i < params_.size(); ++i) {
        QFont f = font_;
        // highlighted_ counts from 1 and i from 0, so 0 matches no parameter.
        f.setBold(i + 1 == highlighted_);
        p.setFont(f);
        const QString text = i + 1 < params_.size() ? params_[i] + QLatin1Char(',') : params_[i];
        const auto& place = layout_.Places[std::size_t(i)];
        const int y = origin.y() + place.Line * (lineHeight_ + 2) + QFontMetrics(f).ascent();
        p.drawText(origin.x() + place.X, y, text);
    }
}

} // namespace fenrik
