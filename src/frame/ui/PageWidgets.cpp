/*
 * Keeps tabs sorted by an order number stored on each page as a dynamic property.
 */
#include "frame/ui/PageWidgets.h"

#include <QTabWidget>

namespace fenrik {

namespace {

constexpr char kOrderProperty[] = "PageOrder";

} // namespace

int PlaceTab(QTabWidget* control, QWidget* page, const QString& caption, int order) {
    page->setProperty(kOrderProperty, order);
    int index = 0;
    // With orders 1, 3, 3 a new 2 goes to index 1 and a new 3 to index 3.
    while (index < control->count() && control->widget(index)->property(kOrderProperty).toInt() <= order)
        ++index;
    return control->insertTab(index, page, caption);
}

} // namespace fenrik
