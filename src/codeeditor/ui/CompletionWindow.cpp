/*
 * Draws the choice list and the small hint that shows an overlong item in full. Rows, selection
 * and scrolling live in the model; the setters change it, then bring the scroll bar into line and
 * repaint. Neither window takes the focus, so keys reach the model from outside, through the
 * proposal, while the mouse is handled here. A click selects, a double click reports through
 * OnAccept, and hovering may open the hint.
 */
#include "codeeditor/ui/CompletionWindow.h"

#include "codeeditor/ui/CodeEditor.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QWheelEvent>

namespace fenrik {

namespace {

// The editor must keep the focus: its keys drive the list, and its loss of focus closes it.
constexpr Qt::WindowFlags kPopupFlags = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;

} // namespace

TOwnerDrawHintWindow::TOwnerDrawHintWindow(TSynBaseCompletionProposalForm* list)
    : QWidget(list, kPopupFlags), list_(list) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

void TOwnerDrawHintWindow::ShowItem(const QString& text, const QRect& screenRect) {
    text_ = text;
    setGeometry(screenRect);
    show();
    // If the hint is already visible in the same place, show and setGeometry cause no repaint, so
    // the new text needs this one.
    update();
}

void TOwnerDrawHintWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), list_->ClBackground);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setFont(list_->ListFont());
    p.setPen(list_->ClText);
    int width = 0;
    // A handler that returns true has drawn the item itself; otherwise the plain text is drawn.
    if (!list_->OnPaintItem || !list_->OnPaintItem(text_, p, 0, 0, width))
        p.drawText(2, QFontMetrics(list_->ListFont()).ascent(), text_);
}

TSynBaseCompletionProposalForm::TSynBaseCompletionProposalForm(QWidget* parent)
    : QWidget(parent, kPopupFlags), scrollBar_(new QScrollBar(Qt::Vertical, this)),
      itemHint_(new TOwnerDrawHintWindow(this)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    scrollBar_->setFocusPolicy(Qt::NoFocus);
    const QPalette pal = QApplication::palette();
    ClSelect = pal.color(QPalette::Highlight);
    ClSelectedText = pal.color(QPalette::HighlightedText);
    ClBackground = pal.color(QPalette::Base);
    ClText = pal.color(QPalette::Text);
    // The row height is measured once, on the window's own font.
    QFont rowFont(QStringLiteral("Sans"));
    rowFont.setPointSize(10);
    rowHeight_ = QFontMetrics(rowFont).height();
    font_ = QFont(QStringLiteral("Sans"));
    font_.setPixelSize(13);
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int v) {
        // Only the user's scrolling may move the model; changes made by SyncScrollBar come from
        // the model already.
        if (syncing_)
            return;
        model_.SetTopRow(v);
        update();
    });
    hide();
    LayOut();
}

TSynBaseCompletionProposalForm::~TSynBaseCompletionProposalForm() = default;

void TSynBaseCompletionProposalForm::SyncScrollBar() {
    // Setting the range can clamp the old value and emit valueChanged. With the bar at 20, a new
    // maximum of 5 and the model at row 0, the handler would otherwise move the model to row 5
    // before setValue reads it.
    syncing_ = true;
    scrollBar_->setRange(0, model_.ScrollMax());
    scrollBar_->setPageStep(model_.NbLinesInWindow());
    scrollBar_->setValue(model_.TopRow());
    syncing_ = false;
}

void TSynBaseCompletionProposalForm::LayOut() {
    // The 2 extra pixels are the border above and below: 8 rows of 16 pixels give a height of 130.
    resize(width(), rowHeight_ * model_.NbLinesInWindow() + 2);
}

void TSynBaseCompletionProposalForm::resizeEvent(QResizeEvent*) {
    const int w = scrollBar_->sizeHint().width();
    // Kept inside the border: in a window 262 wide, a bar of 16 starts at 245 and leaves the last
    // column free.
    scrollBar_->setGeometry(width() - w - 1, 1, w, height() - 2);
}

void TSynBaseCompletionProposalForm::Refresh() {
    SyncScrollBar();
    update();
}

void TSynBaseCompletionProposalForm::SetItemList(const QStringList& items) {
    model_.SetItemList(items);
    SyncScrollBar();
    update();
}

void TSynBaseCompletionProposalForm::SetCurrentString(const QString& prefix) {
    model_.SetCurrentString(prefix);
    SyncScrollBar();
    update();
}

void TSynBaseCompletionProposalForm::SetPosition(int position) {
    model_.SetPosition(position);
    SyncScrollBar();
    update();
}

void TSynBaseCompletionProposalForm::SetNbLinesInWindow(int rows) {
    model_.SetNbLinesInWindow(rows);
    LayOut();
    SyncScrollBar();
}

void TSynBaseCompletionProposalForm::SetListWidth(int width) {
    resize(width, height());
}

// The row height does not follow the font, so a larger font needs to fit the existing rows.
void TSynBaseCompletionProposalForm::SetListFont(const QFont& font) {
    font_ = font;
    update();
}

// Takes a row counted from the top of the window, not an item index; with rows of 16 pixels, row 3
// starts at y 49.
QRect TSynBaseCompletionProposalForm::RowRect(int visibleRow) const {
    return QRect(1, 1 + visibleRow * rowHeight_, width() - 2 - scrollBar_->width(), rowHeight_);
}

void TSynBaseCompletionProposalForm::paintEvent(QPaintEvent*) {
    // The model can be changed directly through Form(), without Refresh, so the bar is matched
    // again before painting.
    SyncScrollBar();
    QPainter p(this);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect area(1, 1, width() - 2 - scrollBar_->width(), height() - 2);
    p.fillRect(area, ClBackground);
    p.setClipRect(area);
    p.setFont(font_);
    const QStringList& items = model_.ItemList();
    const QFontMetrics fm(font_);
    for (int row = 0; row < model_.NbLinesInWindow(); ++row) {
        const int index = model_.TopRow() + row;
        if (index >= items.size())
            break;
        const QRect r = RowRect(row);
        const bool selected = index == model_.Position();
        p.fillRect(r, selected ? ClSelect : ClBackground);
        p.setPen(selected ? ClSelectedText : ClText);
        p.save();
        // The handler paints each item at 0, 0; save and restore keep this shift and its pen or
        // font changes from the next row.
        p.translate(r.topLeft());
        int width = 0;
        // The baseline centres the text: a row of 20 with ascent 12 and descent 4 gives 14, so the
        // text spans 2 to 18.
        if (!OnPaintItem || !OnPaintItem(items[index], p, 0, 0, width))
            p.drawText(2, (rowHeight_ + fm.ascent() - fm.descent()) / 2, items[index]);
        p.restore();
    }
}

void TSynBaseCompletionProposalForm::mousePressEvent(QMouseEvent* e) {
    HideItemHint();
    SetPosition(model_.RowAt(int(e->position().y()), rowHeight_));
    if (editor_)
        editor_->viewport()->update();
}

void TSynBaseCompletionProposalForm::mouseDoubleClickEvent(QMouseEvent*) {
    if (OnAccept)
        OnAccept(QGuiApplication::keyboardModifiers());
}

void TSynBaseCompletionProposalForm::wheelEvent(QWheelEvent* e) {
    model_.Wheel(e->angleDelta().y(), e->modifiers() & Qt::ControlModifier,
                 QApplication::styleHints()->wheelScrollLines());
    SyncScrollBar();
    update();
    e->accept();
}

void TSynBaseCompletionProposalForm::mouseMoveEvent(QMouseEvent* e) {
    const int index = model_.RowAt(int(e->position().y()), rowHeight_);
    // Movement within the hinted row changes nothing, which spares measuring the item on every
    // mouse event.
    if (index == hintIndex_)
        return;
    const QStringList& items = model_.ItemList();
    if (index < 0 || index >= items.size() || e->position().x() >= width() - scrollBar_->width()) {
        HideItemHint();
        return;
    }
    // Only an item wider than the list gets its full text shown.
    int needed = QFontMetrics(font_).horizontalAdvance(items[index]) + 2;
    if (OnPaintItem) {
        // A handler reports an item's width only by painting it, so it paints into a throwaway
        // pixmap; its width replaces the plain text's.
        QPixmap scratch(1, 1);
        QPainter p(&scratch);
        p.setFont(font_);
        int width = 0;
        if (OnPaintItem(items[index], p, 0, 0, width))
            needed = width;
    }
    // With a list 262 wide and a bar of 16 the limit is 246: an item needing 245 gets no hint, one
    // needing 246 gets a hint 251 wide.
    if (needed < width() - scrollBar_->width()) {
        HideItemHint();
        return;
    }
    hintIndex_ = index;
    // The index counts from the start of the list, so the top row is subtracted to lay the hint
    // exactly over its row.
    const QRect row = RowRect(index - model_.TopRow());
    itemHint_->ShowItem(items[index], QRect(mapToGlobal(row.topLeft()), QSize(needed + 5, rowHeight_)));
}

void TSynBaseCompletionProposalForm::leaveEvent(QEvent*) {
    HideItemHint();
}

void TSynBaseCompletionProposalForm::HideItemHint() {
    // Resetting the index lets the same row show its hint again on the next mouse move.
    hintIndex_ = -1;
    itemHint_->hide();
}

void TSynBaseCompletionProposalForm::showEvent(QShowEvent*) {
    SyncScrollBar();
}

// The hint is a separate window and must not stay behind when the list closes.
void TSynBaseCompletionProposalForm::hideEvent(QHideEvent*) {
    HideItemHint();
}

} // namespace fenrik
