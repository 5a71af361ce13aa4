#pragma once
// The widget of each page of a page control, registered where the page is placed: the widget of
// a page and the page a widget shows are look-ups.

#include <QWidget>
#include <utility>
#include <vector>

class QTabWidget;

namespace fenrik {

template <class Page> class TPageWidgets {
public:
    void Register(Page page, QWidget* widget) { widgets_.emplace_back(page, widget); }
    // None for a page never registered.
    QWidget* Widget(Page page) const {
        for (const auto& [p, widget] : widgets_)
            if (p == page)
                return widget;
        return nullptr;
    }
    // The page of the widget; otherwise for a widget registered for none.
    Page PageOf(const QWidget* widget, Page otherwise) const {
        for (const auto& [page, w] : widgets_)
            if (widget && w == widget)
                return page;
        return otherwise;
    }

private:
    std::vector<std::pair<Page, QWidget*>> widgets_;
};

// Adds the page as a tab after every tab of a lower or equal order and before the others, so the
// tabs stand in their order whatever order they are placed in. Returns the tab's index.
int PlaceTab(QTabWidget* control, QWidget* page, const QString& caption, int order);

} // namespace fenrik
