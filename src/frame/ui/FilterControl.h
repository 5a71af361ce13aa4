#pragma once
// The filter box above a list: a history combo box for a name mask and a toggle button that
// switches the filter on and off. Not a widget itself: it puts its two controls on a panel.

#include "frame/FilterState.h"

#include <QObject>
#include <QPixmap>
#include <string>

class QComboBox;
class QToolButton;
class QWidget;

namespace fenrik {

class TFilterControl : public QObject, public TFilterState {
    Q_OBJECT
public:
    // The combo box takes the panel's width less the button's.
    TFilterControl(QObject* owner, QWidget* panel, const QPixmap& glyph);
    ~TFilterControl() override;

    // Adds the text to the history unless it holds it already (compared without case).
    void AddHistory(const std::string& text);
    void ClearHistory();
    std::vector<std::string> History() const;

    QComboBox* ComboBox;
    QToolButton* Button;

protected:
    void UpdateControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ButtonClick();
    void ComboClick(int index);

    QPixmap glyph_;
};

// A list page's filter with the funnel on its button: the page gets a column without margins
// with the filter's panel at the top, for its list to go below.
TFilterControl* AddFilterPanel(QWidget* page);

} // namespace fenrik
