/*
 * Shows the class tree's nodes as a Qt item model and lets the tree's owner decide on selection
 * moves. The model keeps no copy of the nodes: each valid index carries a node pointer, and the
 * tree's observer calls become Qt's row, data and reset notifications. The selection model hands a
 * user's move to Request instead of carrying it out, and Follow then applies the decided
 * selection. The view leaves right clicks and the menu key to OnRightClick. Selection and
 * expansion changes of the node tree leave the model through callbacks, because an item model has
 * no signals for them.
 */
#include "classeditor/ui/ClassTreeView.h"

#include "platform/CodePage.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace fenrik {

// Looks the number up in a fixed table and paints a new 16 by 16 pixmap on each call. A number
// without an entry gives a null icon.
QIcon ClassTreeIcon(int image) {
    // Our own small pictures: a coloured tile with a letter for each image number.
    struct TPicture {
        int image;
        QColor colour;
        char letter;
    };
    static const TPicture pictures[] = {
        {imgClass, QColor(0x2f, 0x6f, 0xb3), 'C'},
        {imgPropertiesFolder, QColor(0xc8, 0x9b, 0x2c), 'P'},
        {imgMethodsFolder, QColor(0xc8, 0x9b, 0x2c), 'M'},
        {imgNewMember, QColor(0x3c, 0x9a, 0x4a), '+'},
        {imgInheritedFolder, QColor(0x88, 0x88, 0x88), 'I'},
        {imgModifiedClass, QColor(0xc0, 0x39, 0x2b), 'C'},
        {imgMethod, QColor(0x6a, 0x3d, 0x9a), 'm'},
        {imgProperty, QColor(0x1f, 0x8a, 0x8a), 'p'},
    };
    for (const TPicture& p : pictures) {
        if (p.image != image)
            continue;
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(p.colour);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(QChar(p.letter)));
        return QIcon(pixmap);
    }
    return {};
}

// ---- Model -------------------------------------------------------------------------------------

TClassTreeModel::TClassTreeModel(TClassTree& tree, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree) {
    // The tree reports to this model from here on; the destructor unregisters it, so the tree must
    // outlive the model.
    tree_.SetObserver(this);
}

TClassTreeModel::~TClassTreeModel() {
    tree_.SetObserver(nullptr);
}

TClassTreeNode* TClassTreeModel::NodeOf(const QModelIndex& index) {
    return index.isValid() ? static_cast<TClassTreeNode*>(index.internalPointer()) : nullptr;
}

// The root has no index of its own: it is the invalid index, as Qt expects of an invisible root.
// The root's third child therefore gets row 2 and an invalid parent, and index() and rowCount()
// turn an invalid parent back into the root.
QModelIndex TClassTreeModel::IndexOf(const TClassTreeNode* node) const {
    if (!node || node == tree_.Root() || !node->Parent())
        return {};
    return createIndex(node->Index(), 0, const_cast<TClassTreeNode*>(node));
}

QModelIndex TClassTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const TClassTreeNode* node = parent.isValid() ? NodeOf(parent) : tree_.Root();
    if (column != 0 || row < 0 || row >= node->Count())
        return {};
    return createIndex(row, 0, node->Child(row));
}

QModelIndex TClassTreeModel::parent(const QModelIndex& child) const {
    const TClassTreeNode* node = NodeOf(child);
    return node ? IndexOf(node->Parent()) : QModelIndex();
}

int TClassTreeModel::rowCount(const QModelIndex& parent) const {
    // By Qt's convention only column 0 has children.
    if (parent.column() > 0)
        return 0;
    const TClassTreeNode* node = parent.isValid() ? NodeOf(parent) : tree_.Root();
    return node->Count();
}

int TClassTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant TClassTreeModel::data(const QModelIndex& index, int role) const {
    const TClassTreeNode* node = NodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return ToQString(node->Text());
    case Qt::DecorationRole:
        return ClassTreeIcon(node->ImageIndex());
    case KindRole:
        return KindNumber(NodeKind(node));
    case ImageRole:
        return node->ImageIndex();
    default:
        return {};
    }
}

// Must arrive before the tree changes, with NodesAdded after it, since Qt adjusts persistent
// indexes between the two calls. first and last are both inclusive. Removal follows the same
// pairing.
void TClassTreeModel::NodesAboutToBeAdded(TClassTreeNode* parent, int first, int last) {
    beginInsertRows(IndexOf(parent), first, last);
}

void TClassTreeModel::NodesAdded() {
    endInsertRows();
}

void TClassTreeModel::NodesAboutToBeRemoved(TClassTreeNode* parent, int first, int last) {
    beginRemoveRows(IndexOf(parent), first, last);
}

void TClassTreeModel::NodesRemoved() {
    endRemoveRows();
}

void TClassTreeModel::NodeChanged(TClassTreeNode* node) {
    const QModelIndex i = IndexOf(node);
    emit dataChanged(i, i);
}

void TClassTreeModel::AboutToReset() {
    beginResetModel();
}

void TClassTreeModel::Reset() {
    endResetModel();
    // Runs after the reset has ended, so the callback can already ask for indexes of the new
    // nodes.
    if (OnReset)
        OnReset();
}

void TClassTreeModel::SelectionChanged(TClassTreeNode* node) {
    if (OnSelectionChanged)
        OnSelectionChanged(node);
}

void TClassTreeModel::ExpandedChanged(TClassTreeNode* node) {
    if (OnExpandedChanged)
        OnExpandedChanged(node);
}

// ---- Selection ---------------------------------------------------------------------------------

bool TGuardedSelectionModel::PassThrough(const QModelIndex& index) const {
    // Moves made by Follow, moves without a Request handler, clearing, and the current index go
    // straight to Qt. The last case lets the select() that follows an accepted move through
    // without asking again.
    return following_ || !Request || !index.isValid() || index == currentIndex();
}

void TGuardedSelectionModel::Ask(const QModelIndex& index) {
    // A press asks with the current index first and then selects the same index: a refused move
    // is not asked about twice.
    if (refused_.isValid() && refused_ == index) {
        refused_ = QPersistentModelIndex();
        return;
    }
    // Request may add or remove rows, which would leave a plain index stale; a persistent one
    // follows its node or becomes invalid.
    const QPersistentModelIndex wanted(index);
    Request(index);
    // If the current index did not reach the wanted node, the move counts as refused. For a press
    // on B while A is current, setCurrentIndex(B) asks and stores B, then select(B) finds it,
    // clears it and returns silently.
    refused_ = wanted.isValid() && currentIndex() != wanted ? wanted : QPersistentModelIndex();
}

void TGuardedSelectionModel::Follow(const QModelIndex& index) {
    // Qt's setCurrentIndex calls the virtual select(), which would end up in Request again without
    // this flag.
    following_ = true;
    if (index.isValid())
        QItemSelectionModel::setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        QItemSelectionModel::clear();
    following_ = false;
}

void TGuardedSelectionModel::setCurrentIndex(const QModelIndex& index,
                                             QItemSelectionModel::SelectionFlags command) {
    if (PassThrough(index))
        return QItemSelectionModel::setCurrentIndex(index, command);
    // A new move forgets the earlier refusal, so clicking the same node again asks again.
    refused_ = QPersistentModelIndex();
    Ask(index);
}

void TGuardedSelectionModel::select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) {
    if (PassThrough(index))
        return QItemSelectionModel::select(index, command);
    Ask(index);
}

void TGuardedSelectionModel::select(const QItemSelection& selection,
                                    QItemSelectionModel::SelectionFlags command) {
    const QModelIndexList indexes = selection.indexes();
    // The first index stands for the whole selection, which fits the view's single selection mode.
    // An empty selection only clears, so it needs no question.
    if (indexes.isEmpty() || PassThrough(indexes.first()))
        return QItemSelectionModel::select(selection, command);
    Ask(indexes.first());
}

// ---- View --------------------------------------------------------------------------------------

TClassTreeView::TClassTreeView(QWidget* parent) : QTreeView(parent) {
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
}

void TClassTreeView::mousePressEvent(QMouseEvent* event) {
    // The right button never reaches QTreeView, so the press itself moves no selection; the
    // handler gets an invalid index over empty space.
    if (event->button() != Qt::RightButton)
        return QTreeView::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    if (OnRightClick)
        OnRightClick(indexAt(event->position().toPoint()), event->globalPosition().toPoint());
}

void TClassTreeView::contextMenuEvent(QContextMenuEvent* event) {
    // The right button is handled on press; the menu key shows the pop-up at the selected node.
    if (event->reason() == QContextMenuEvent::Mouse || !OnRightClick)
        return;
    const QModelIndex current = currentIndex();
    const QRect rect = visualRect(current);
    // Without a visible current node the rectangle is invalid, and the pop-up goes to the
    // viewport's top left corner.
    OnRightClick(current, viewport()->mapToGlobal(rect.isValid() ? rect.center() : QPoint(0, 0)));
}

} // namespace fenrik
