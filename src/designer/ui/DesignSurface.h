#pragma once
// The design surface: the designed form drawn as a classic window frame with its controls, the
// grid, the selection's handles and the rubber band. It only paints and reports the mouse and the
// keys; every change goes through the designer as one action.

#include "designer/FormDesigner.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>

namespace fenrik {

class TCaptionLayouts;
class TDesignObject;

class TDesignSurface : public QWidget {
    Q_OBJECT
public:
    TDesignSurface(TFormDesigner& designer, QWidget* parent = nullptr);
    ~TDesignSurface() override;

    // The design changed: size and paint again.
    void DesignChanged();
    // Where the root's client area starts on the widget.
    QPoint ClientOrigin() const;
    // The object's rectangle on the widget (a component that is no control: its tile).
    QRect WidgetRect(const TDesignObject* object) const;
    // The object under a point of the widget.
    TDesignObject* ObjectAt(const QPoint& pos) const;
    // The font an object's text is drawn with, and its colour (invalid: the palette's text colour).
    QFont FontOf(const TDesignObject* object) const;
    QColor TextColorOf(const TDesignObject* object) const;

    // Errors of the user's actions go here instead of crossing the event loop.
    std::function<void(const std::function<void()>&)> Guard;
    // A double click on an object (its default event's handler).
    std::function<void(TDesignObject*)> OnDoubleClick;
    // A mouse button went up (the keyboard focus comes here).
    std::function<void()> OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    enum class TDrag { None, Move, Size, Band, Insert };
    // faceTo, when given, lays the surface under the children down to a row before a child there
    // is painted.
    void PaintChildren(QPainter& painter, const TDesignObject* container, const QPoint& origin,
                       const QFont& parentFont, const QColor& parentColor,
                       const std::function<void(int)>* faceTo = nullptr) const;
    QColor ObjectTextColor(const TDesignObject* object, const QColor& parentColor) const;
    QPoint OriginOf(const TDesignObject* container) const;
    int HandleAt(const QPoint& pos) const;
    void Run(const std::function<void()>& work);

    TFormDesigner& designer_;
    TDrag drag_ = TDrag::None;
    QPoint pressPos_;
    QPoint currentPos_;
    int handle_ = -1;
    TDesignObject* pressContainer_ = nullptr;
    // The captions' layouts, kept from one paint to the next.
    std::unique_ptr<TCaptionLayouts> captions_;
};

} // namespace fenrik
