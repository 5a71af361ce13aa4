#pragma once
// The completion list's window: a frameless list under the caret that never takes the focus. The
// editor keeps the focus and hands the list its keys; the list draws its rows (through the owner's
// paint handler) and shows an item too wide for it in an item hint.

#include "codeeditor/CompletionList.h"
#include "codeeditor/ui/CodeEditor.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <functional>

class QPainter;
class QScrollBar;

namespace fenrik {

// Draws one item at x, y; sets the width it needs. False lets the list draw the plain text.
using TSynBaseCompletionProposalPaintItem =
    std::function<bool(const QString& AKey, QPainter& ACanvas, int X, int Y, int& ItemLength)>;

class TSynBaseCompletionProposalForm;

// The full text of one item over its row.
class TOwnerDrawHintWindow : public QWidget {
    Q_OBJECT
public:
    explicit TOwnerDrawHintWindow(TSynBaseCompletionProposalForm* list);
    void ShowItem(const QString& text, const QRect& screenRect);
    const QString& Text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TSynBaseCompletionProposalForm* list_;
    QString text_;
};

class TSynBaseCompletionProposalForm : public QWidget {
    Q_OBJECT
public:
    explicit TSynBaseCompletionProposalForm(QWidget* parent = nullptr);
    ~TSynBaseCompletionProposalForm() override;

    TCompletionListModel& Model() { return model_; }
    const TCompletionListModel& Model() const { return model_; }

    void SetItemList(const QStringList& items);
    void SetCurrentString(const QString& prefix);
    void SetPosition(int position);
    void SetNbLinesInWindow(int rows);
    void SetListWidth(int width);
    void SetListFont(const QFont& font);
    const QFont& ListFont() const { return font_; }
    int RowHeight() const { return rowHeight_; }

    QColor ClSelect, ClSelectedText, ClBackground, ClText;
    TSynBaseCompletionProposalPaintItem OnPaintItem;
    // What the list reports: accept with the modifier keys, and cancel.
    std::function<void(Qt::KeyboardModifiers)> OnAccept;
    std::function<void()> OnCancel;

    // The editor the list serves; its caret stays drawn while the list is shown.
    void SetEditor(TSynEdit* editor) { editor_ = editor; }
    TSynEdit* Editor() const { return editor_; }

    // The model changed: the scroll bar follows and the rows are drawn again.
    void Refresh();

    TOwnerDrawHintWindow* ItemHint() const { return itemHint_; }
    QScrollBar* ScrollBar() const { return scrollBar_; }
    void HideItemHint();
    // The row's rectangle in list coordinates.
    QRect RowRect(int visibleRow) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void SyncScrollBar();
    void LayOut();

    TCompletionListModel model_;
    QFont font_;
    int rowHeight_ = 0;
    QScrollBar* scrollBar_;
    TOwnerDrawHintWindow* itemHint_;
    int hintIndex_ = -1;
    QPointer<TSynEdit> editor_;
    bool syncing_ = false;
};

} // namespace fenrik
