/*
 * Shows a list of strings as exclusive radio buttons, using each item's position as its button's
 * id in the group. Setting, reading and the Clicked signal all rely on these ids running from 0
 * without gaps.
 */
#include "frame/ui/RadioGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace fenrik {

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, int itemIndex, QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)) {
    new QVBoxLayout(this);
    connect(buttons_, &QButtonGroup::idClicked, this, &TRadioGroup::Clicked);
    SetItems(items);
    SetItemIndex(itemIndex);
}

void TRadioGroup::SetItems(const QStringList& items) {
    // buttons() returns a copy of the list, so removing buttons in the loop does not disturb it.
    for (QAbstractButton* b : buttons_->buttons()) {
        buttons_->removeButton(b);
        delete b;
    }
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        buttons_->addButton(button, i);
        layout()->addWidget(button);
    }
}

QStringList TRadioGroup::Items() const {
    QStringList items;
    // Ends at the first id without a button.
    for (int i = 0; QAbstractButton* b = buttons_->button(i); ++i)
        items << b->text();
    return items;
}

int TRadioGroup::ItemIndex() const {
    // This is -1 when no button is checked.
    return buttons_->checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
    if (QAbstractButton* b = buttons_->button(index)) {
        b->setChecked(true);
    } else if (QAbstractButton* checked = buttons_->checkedButton()) {
        // An index without a button checks none.
        buttons_->setExclusive(false);
        checked->setChecked(false);
        buttons_->setExclusive(true);
    }
}

} // namespace fenrik
