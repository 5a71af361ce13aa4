#pragma once
// The window of the server file dialogs: the folder combo with its buttons, the list of server
// documents in four view styles, the file name box with its history and the file types. It
// mirrors the dialog's model and hands every action of the user to it.

#include "serverlink/CacheDialog.h"

#include <QDialog>
#include <QIcon>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QToolButton;
class QTreeView;
class QAbstractItemView;

namespace fenrik {

class TCacheDialogModel;

class TCustomCacheDialogForm : public QDialog {
    Q_OBJECT
public:
    explicit TCustomCacheDialogForm(TCacheDialogModel& model, QWidget* parent = nullptr);
    ~TCustomCacheDialogForm() override;

    // The list's view styles, in the order of the view menu.
    enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
    void SetViewStyle(TViewStyle style);
    TViewStyle ViewStyle() const { return viewStyle_; }
    // The view that shows the list in the current style.
    QAbstractItemView* ItemsView() const;
    // Item indices of the model in the order of the view's rows.
    const std::vector<int>& RowItems() const { return rowItems_; }

    QLabel* lblFolderLocation;
    QComboBox* cbFolderLocation;
    QToolButton* sbUpLevel;
    QToolButton* sbNewCSPFolder;
    QToolButton* sbViewType;
    QMenu* pmViewType;
    QAction* miLargeIcons;
    QAction* miSmallIcons;
    QAction* miList;
    QAction* miDetails;
    QStackedWidget* lvItems;
    QListView* lvIconsAndList;
    QTreeView* lvDetails;
    QLabel* lblFileName;
    QComboBox* cbFileName;
    QLabel* lblFileTypes;
    QComboBox* cbFileTypes;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnOptions;
    QCheckBox* cbDispSystemItems;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs an action of the user on the model with the wait cursor, shows its failure, then
    // brings the widgets up to date.
    template <typename F> void Act(F&& f);
    void Refresh();
    void RebuildItems();
    void ApplySelection();
    void SelectionChanged();
    void OkClicked();
    void DoubleClicked(int row);

    TCacheDialogModel& model_;
    QStandardItemModel* items_;
    std::vector<QIcon> icons_; // by image index, drawn once
    std::vector<int> rowItems_;
    unsigned shownGeneration_ = ~0u;
    TViewStyle viewStyle_ = vsList;
    bool updating_ = false;
};

// Shows the form above for every server file dialog; the program installs it at start.
class TCacheDialogFormWindow : public TCacheDialogWindow {
public:
    bool ShowModal(TCacheDialogModel& model) override;
};

} // namespace fenrik
