#pragma once
// A group box of radio buttons with the index of the checked one.

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

namespace fenrik {

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, int itemIndex, QWidget* parent = nullptr);
    int ItemIndex() const;
    void SetItemIndex(int index);
    // Replaces the buttons; none is checked then.
    void SetItems(const QStringList& items);
    QStringList Items() const;

signals:
    // The user checked a button (not SetItemIndex).
    void Clicked(int index);

private:
    QButtonGroup* buttons_;
};

} // namespace fenrik
