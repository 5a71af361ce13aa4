#pragma once
// The series list editor of a chart, opened from the inspector's SeriesList row: the chart's
// series in drawing order, each with its class, name and kind icon; a series of any of the
// eleven kinds is added from the "Add series" menu, and the selected one deleted or moved. Every
// change is made at once, as a designer action; "Close" only closes.

#include <QDialog>
#include <QIcon>

#include <string>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace fenrik {

class TDesignObject;
class TFormDesigner;

class TSeriesListEditor : public QDialog {
    Q_OBJECT
public:
    TSeriesListEditor(TFormDesigner& designer, TDesignObject* chart, QWidget* parent = nullptr);

    // The chart whose series are edited; the list follows it.
    void SetSeriesList(TDesignObject* chart);
    void Refresh();
    // A series of the kind (its index in SeriesKinds) at the end of the chart's series.
    void AddSeries(int kind);
    void DeleteSeries();
    void MoveSeries(int delta);

    // The icon of a series kind.
    static QIcon KindIcon(int kind);

    QLabel* AvailableLabel = nullptr;
    QTreeWidget* List = nullptr;
    QToolButton* AddButton = nullptr;
    QMenu* AddMenu = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* UpButton = nullptr;
    QPushButton* DownButton = nullptr;
    QPushButton* CloseButton = nullptr;

private:
    // Undo rebuilds the design's objects: the chart and its series are looked up by name.
    TDesignObject* Chart() const;
    TDesignObject* SelectedSeries() const;
    void SelectSeries(const std::string& name);

    TFormDesigner& designer_;
    std::string chart_;
};

} // namespace fenrik
