#pragma once
// The object inspector on its page: the component list above, the "Properties" and "Events" tabs,
// the rows of the inspector model with an editor per type, and the property help below.

#include <QWidget>
#include <functional>
#include <string>

class QComboBox;
class QTabBar;
class QTreeView;
class QToolButton;

namespace fenrik {

class TDesignObject;
class TFormDesigner;
class TInspectorModel;

class TObjectInspector : public QWidget {
    Q_OBJECT
public:
    TObjectInspector(TFormDesigner& designer, QWidget* parent = nullptr);
    ~TObjectInspector() override;

    TInspectorModel& Model() const { return *model_; }
    // The designer's selection changed: the rows and the component list follow.
    void SelectionChanged();
    // Values changed by an action elsewhere.
    void Refresh();
    // The component list and the rows show nothing.
    void ClearInspector();

    // Guards the user's edits (errors shown, never raised into the view).
    std::function<void(const std::function<void()>&)> Guard;
    // An edit changed a value (the modified mark follows).
    std::function<void(const std::string& path, const std::string& text)> OnChangedPropValue;

    // The row of the active property changed (its property path), and the help button.
    std::function<void(const std::string& path)> OnActivePropertyChanged;
    std::function<void(bool down)> OnHelpModeClick;
    // A message for the user (an editor that cannot run here).
    std::function<void(const std::string& text)> OnMessage;
    // The "Data" button of a report: the report designer runs on it.
    std::function<void(TDesignObject* report)> OnEditReport;
    // The property path of the active row, empty without one.
    std::string ActiveProperty() const;

    QComboBox* FComponentList = nullptr;
    QToolButton* sbHelpMode = nullptr;
    QTabBar* tcObjectInspector = nullptr;
    QTreeView* FInspector = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The name column takes what the names need of the width the inspector has.
    void FitNameColumn();
    void tcObjectInspectorChange(int tab);
    void ComponentsListChange(int index);
    void RowDoubleClicked(const QModelIndex& index);
    void FillComponentList();
    void EditWithDialog(const QModelIndex& value);
    void Run(const std::function<void()>& work);

    TFormDesigner& designer_;
    TInspectorModel* model_ = nullptr;
    bool filling_ = false;
};

} // namespace fenrik
