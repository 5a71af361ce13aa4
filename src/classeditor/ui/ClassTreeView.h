#pragma once
// The class tree on screen: an item model over the class explorer's node model, a selection model
// that asks the navigation guard before the selection moves, and the tree view with the right
// button's selection and pop-up. Every user move goes to the class explorer, which decides.

#include "classeditor/ClassTree.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QItemSelectionModel>
#include <QTreeView>
#include <functional>

namespace fenrik {

// The picture of an image number of the class tree.
QIcon ClassTreeIcon(int image);

class TClassTreeModel : public QAbstractItemModel, public TClassTreeObserver {
    Q_OBJECT
public:
    explicit TClassTreeModel(TClassTree& tree, QObject* parent = nullptr);
    ~TClassTreeModel() override;

    // Kind number and image number of a node.
    static constexpr int KindRole = Qt::UserRole;
    static constexpr int ImageRole = Qt::UserRole + 1;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    QModelIndex IndexOf(const TClassTreeNode* node) const;
    static TClassTreeNode* NodeOf(const QModelIndex& index);

    // The view follows the selection and the expanded nodes of the node model.
    std::function<void(TClassTreeNode*)> OnSelectionChanged;
    std::function<void(TClassTreeNode*)> OnExpandedChanged;
    std::function<void()> OnReset;

private:
    void NodesAboutToBeAdded(TClassTreeNode* parent, int first, int last) override;
    void NodesAdded() override;
    void NodesAboutToBeRemoved(TClassTreeNode* parent, int first, int last) override;
    void NodesRemoved() override;
    void NodeChanged(TClassTreeNode* node) override;
    void AboutToReset() override;
    void Reset() override;
    void SelectionChanged(TClassTreeNode* node) override;
    void ExpandedChanged(TClassTreeNode* node) override;

    TClassTree& tree_;
};

// A selection model that never moves on its own: a move the view asks for is handed to Request,
// which moves the node model's selection (or refuses); Follow then shows what was decided.
class TGuardedSelectionModel : public QItemSelectionModel {
    Q_OBJECT
public:
    using QItemSelectionModel::QItemSelectionModel;

    std::function<void(const QModelIndex&)> Request;
    void Follow(const QModelIndex& index);

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;

private:
    // Whether the move to index is the view's own business.
    bool PassThrough(const QModelIndex& index) const;
    void Ask(const QModelIndex& index);

    bool following_ = false;
    QPersistentModelIndex refused_;
};

class TClassTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TClassTreeView(QWidget* parent = nullptr);

    // A right click (or the menu key): the node under the mouse, or none over empty space, and
    // where the pop-up goes.
    std::function<void(const QModelIndex&, const QPoint& globalPos)> OnRightClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

} // namespace fenrik
