// The Storage page's storage list and the storage editors it opens.

#include "classeditor/ui/StoragePageForm.h"

#include "classeditor/ClassEditorHost.h"
#include "classeditor/ClassExplorer.h"
#include "classeditor/ClassPages.h"
#include "classeditor/StorageStrings.h"
#include "classeditor/ui/SQLStorageForm.h"
#include "classeditor/ui/StorageForm.h"
#include "classmodel/CacheClass.h"
#include "frame/ui/ErrorGuard.h"
#include "frame/ui/RadioGroup.h"
#include "platform/CodePage.h"
#include "serverlink/ServerText.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace fenrik {

namespace {

// The grid's in-place editors: a pick list where the page asks for one, a plain edit elsewhere;
// what the user leaves in a cell goes to the page, which redraws the grid.
class TStorageGridDelegate : public QStyledItemDelegate {
public:
    // The form is passed as the QObject parent, so it deletes the delegate and form_ can't outlive
    // its target; setItemDelegate itself takes no ownership.
    explicit TStorageGridDelegate(TStoragePageForm& form) : QStyledItemDelegate(&form), form_(form) {}

    // The pick list is editable, so a type that is not among its entries can still be typed in.
    // Columns for which grdStoragesGetEditStyle returns false get the plain edit.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        if (form_.grdStoragesGetEditStyle(index.column())) {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            for (const std::string& name : form_.grdStoragesGetPicklist())
                combo->addItem(ToQString(name));
            return combo;
        }
        return new QLineEdit(parent);
    }
    // The starting text is read from the storage record through the page, not from the grid cell,
    // and goes in by setEditText so that a type outside the pick list shows as well.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QString text = ToQString(form_.grdStoragesGetEditText(index.row(), index.column()));
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setEditText(text);
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(text);
    }
    // The model argument is left unused: the text goes to the storage record, and the grid is then
    // refilled from the records. The redraw sits after the guarded call, so the cell ends up with
    // what the storage holds, whether or not the page took the new text.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        QString text;
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            text = combo->currentText();
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            text = edit->text();
        const int row = index.row(), col = index.column();
        RunGuarded([&] { form_.grdStoragesSetEditText(row, col, FromQString(text)); });
        form_.grdStoragesDrawCell();
    }

private:
    TStoragePageForm& form_;
};

QToolButton* SpeedButton(const char* name, const char* hint) {
    auto* button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(UiText(hint));
    button->setText(UiText(hint));
    return button;
}

// Gives ExecDialog its default value: a plain function with the signature the std::function member
// expects.
int Exec(QDialog& dialog) {
    return dialog.exec();
}

} // namespace

// Builds the page's controls inside shStorage and wires them up. rgClassType and cmbStorage are
// made elsewhere and are stored as plain pointers, so they must live as long as this object's
// handlers can run. The page, which the grid's callbacks ask for the storages, is constructed
// before the body touches the grid.
TStoragePageForm::TStoragePageForm(TClassEditorHost& host, TClassExplorer& explorer, TClassPageEditor& pages,
                                   QWidget* shStorage, TRadioGroup* rgClassType, QComboBox* cmbStorage,
                                   const THighlighter* codeHighlighter, QObject* parent)
    : QObject(parent), ExecDialog(Exec), rgClassType(rgClassType), cmbStorage(cmbStorage), host_(host),
      explorer_(explorer), pages_(pages), page_(host, explorer), codeHighlighter_(codeHighlighter) {
    auto* column = qobject_cast<QVBoxLayout*>(shStorage->layout());
    if (!column)
        column = new QVBoxLayout(shStorage);
    // A table already present under shStorage is reused; otherwise a new one is made. Either way
    // it is taken out of the column layout first, because it moves into the group box's layout
    // below.
    FStorageGrid = shStorage->findChild<QTableWidget*>();
    if (!FStorageGrid)
        FStorageGrid = new QTableWidget(2, 2);
    column->removeWidget(FStorageGrid);
    FStorageGrid->setColumnCount(2);
    FStorageGrid->setRowCount(2);
    FStorageGrid->setColumnWidth(0, 132);
    FStorageGrid->setColumnWidth(1, 136);
    // The grid's own headers are hidden because row 0 holds the column titles as ordinary cells.
    // That is why grid row and storage index differ by one throughout this class.
    FStorageGrid->horizontalHeader()->setVisible(false);
    FStorageGrid->verticalHeader()->setVisible(false);
    FStorageGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    FStorageGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FStorageGrid->setItemDelegate(new TStorageGridDelegate(*this));

    // The group box, the buttons and a new grid are created without a parent; adding them to
    // layouts that belong to a widget hands them over to that widget.
    GroupBox4 = new QGroupBox;
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    sbStorageNew = SpeedButton("sbStorageNew", text::kNewStorageHint);
    sbStorageDelete = SpeedButton("sbStorageDelete", text::kDeleteStorageHint);
    sbStorageEdit = SpeedButton("sbStorageEdit", text::kEditStorageHint);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sbStorageNew);
    buttons->addWidget(sbStorageDelete);
    buttons->addWidget(sbStorageEdit);
    buttons->addStretch();
    auto* box = new QVBoxLayout(GroupBox4);
    box->addLayout(buttons);
    box->addWidget(FStorageGrid);
    column->addWidget(GroupBox4, 1);

    rgClassType->setObjectName(QStringLiteral("rgClassType"));
    cmbStorage->setObjectName(QStringLiteral("cmbStorage"));
    // The casts give the braced list a single element type, without which the loop could not
    // deduce it from pointers to different classes.
    for (QObject* control : {static_cast<QObject*>(rgClassType), static_cast<QObject*>(cmbStorage),
                             static_cast<QObject*>(sbStorageNew), static_cast<QObject*>(sbStorageDelete)})
        explorer_.ReadOnlyControls().Register(control);

    connect(sbStorageNew, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { sbStorageNewClick(); }); });
    connect(sbStorageDelete, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { sbStorageDeleteClick(); }); });
    connect(sbStorageEdit, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { sbStorageEditClick(); }); });
    // Puts the title cells and the first rows in place before the page is shown for a node.
    grdStoragesDrawCell();
}

TStoragePageForm::~TStoragePageForm() = default;

int TStoragePageForm::StorageCount() const {
    const TStorageDefinitions* storages = page_.GetCurrentStorageDefinitions();
    return storages ? storages->Count() : 0;
}

// Turns the grid's current row into a storage index. No current row (-1) and the title row (0)
// both fall back to the first storage, while row 3 gives index 2. The result is 0 for an empty
// list too, so callers test the count before they use it.
int TStoragePageForm::CurrentStorageIndex() const {
    return std::max(FStorageGrid->currentRow(), 1) - 1;
}

// Loads the class type, the storage combo and the grid. A node that carries no class leaves the
// page as it was. The combo is filled from the node's class, but the grid asks the page for the
// current storages, so the node should be the explorer's current one for the two to agree.
void TStoragePageForm::ShowStoragePage(TClassTreeNode* node) {
    const TCacheClass* cls = node ? NodeClass(node->Data()) : nullptr;
    if (!cls)
        return;
    rgClassType->SetItemIndex(StorageClassType(*cls, page_.VersionNumber()));
    cmbStorage->clear();
    for (int i = 0; i < cls->Storages.Count(); ++i)
        cmbStorage->addItem(ToQString(cls->Storages.GetItem(i).Name));
    // A lone storage is selected whatever StorageStrategy says; with none or several, the
    // strategy's name decides, compared exactly.
    if (cls->Storages.Count() == 1) {
        cmbStorage->setCurrentIndex(0);
    } else {
        const int index = cmbStorage->findText(ToQString(cls->StorageStrategy), Qt::MatchExactly);
        cmbStorage->setCurrentIndex(index);
        // A strategy that names no storage of this class (an inherited one) stays as it is.
        if (index < 0)
            cmbStorage->setEditText(ToQString(cls->StorageStrategy));
    }
    grdStoragesDrawCell();
}

void TStoragePageForm::ShowCurrentClass() {
    ShowStoragePage(explorer_.CurrentClassNode());
}

// Brings the whole grid in line with the current storage list, so it is called after a change to
// that list. Three storages give four rows; an empty or absent list gives two, the titles and one
// blank row.
void TStoragePageForm::grdStoragesDrawCell() {
    const TStorageDefinitions* storages = page_.GetCurrentStorageDefinitions();
    const int count = storages ? storages->Count() : 0;
    FStorageGrid->setRowCount(std::max(count, 1) + 1);
    auto set = [this](int row, int col, const std::string& value, bool editable) {
        // Existing items are reused and get new text and flags; a missing one is created and then
        // belongs to the table.
        QTableWidgetItem* item = FStorageGrid->item(row, col);
        if (!item) {
            item = new QTableWidgetItem;
            FStorageGrid->setItem(row, col, item);
        }
        item->setText(ToQString(value));
        // Title and blank cells stay enabled but can be neither selected nor edited, so no editor
        // opens on a row that has no storage behind it.
        item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                : Qt::ItemIsEnabled);
    };
    set(0, 0, text::kStorageNameColumn, false);
    set(0, 1, text::kStorageTypeColumn, false);
    // Row 1 may still hold the texts of the last storage just deleted, so it is blanked and made
    // read-only.
    if (count == 0) {
        set(1, 0, {}, false);
        set(1, 1, {}, false);
    }
    for (int i = 0; i < count; ++i) {
        set(i + 1, 0, storages->GetItem(i).Name, true);
        set(i + 1, 1, storages->GetItem(i).Type, true);
    }
    FStorageGrid->setEditTriggers(count
                                      ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                            QAbstractItemView::AnyKeyPressed
                                      : QAbstractItemView::NoEditTriggers);
}

// Column 1 is the storage type. With no storages there is nothing to choose a type for, so the
// answer is false there as well.
bool TStoragePageForm::grdStoragesGetEditStyle(int col) const {
    return col == 1 && StorageCount() > 0;
}

// Row 1 is storage 0. The title row, and the blank row of an empty list, fall outside the range
// and give an empty text.
std::string TStoragePageForm::grdStoragesGetEditText(int row, int col) const {
    const TStorageDefinitions* storages = page_.GetCurrentStorageDefinitions();
    if (!storages || row < 1 || row > storages->Count())
        return {};
    const TStorageDefinition& s = storages->GetItem(row - 1);
    return col == 0 ? s.Name : s.Type;
}

void TStoragePageForm::grdStoragesSetEditText(int row, int col, const std::string& value) {
    TStorageDefinitions* storages = page_.GetCurrentStorageDefinitions();
    if (!storages || row < 1 || row > storages->Count())
        return;
    const int index = row - 1;
    if (col == 0) {
        // The old name is copied, not referenced, because the rename changes the record and the
        // combo entry can be found only under the old name.
        const std::string old = storages->GetItem(index).Name;
        if (page_.RenameStorage(index, value)) {
            const int at = cmbStorage->findText(ToQString(old), Qt::MatchExactly);
            // After an accepted rename the matching combo entry takes the new name and becomes the
            // current one. A refused rename leaves the combo alone.
            if (at >= 0) {
                cmbStorage->setItemText(at, ToQString(value));
                cmbStorage->setCurrentIndex(at);
            }
        }
    } else {
        // The class type chosen in the radio group goes along with the new type, as it does when
        // the pick list is built.
        page_.ChangeStorageType(index, value, rgClassType->ItemIndex());
    }
}

std::vector<std::string> TStoragePageForm::grdStoragesGetPicklist() const {
    return page_.StorageTypePickList(rgClassType->ItemIndex());
}

// The page may decline by returning null, and then nothing is redrawn. Otherwise the new name is
// added at the end of the combo, which leaves its other entries in place.
void TStoragePageForm::sbStorageNewClick() {
    TStorageDefinition* storage = page_.NewStorage();
    if (!storage)
        return;
    cmbStorage->addItem(ToQString(storage->Name));
    grdStoragesDrawCell();
}

// The count is tested first, since CurrentStorageIndex gives 0 even for an empty list. After a
// deletion the whole page is reloaded, not just the grid, because the name must leave the combo
// too and the strategy has to be matched again.
void TStoragePageForm::sbStorageDeleteClick() {
    if (StorageCount() == 0 || !page_.DeleteStorage(CurrentStorageIndex()))
        return;
    ShowCurrentClass();
    pages_.SetModifiedFlag(true);
}

// Edits the current storage in a modal dialog. The dialog works on a copy, so the class changes
// only when CommitStorage takes that copy; leaving the dialog without OK returns before the
// commit.
void TStoragePageForm::sbStorageEditClick() {
    TStorageDefinitions* storages = page_.GetCurrentStorageDefinitions();
    if (!storages || storages->Count() == 0)
        return;
    // Inherited properties are filled in before CollectStorageProperties gathers the list for the
    // dialog, which includes those of the supers.
    page_.FillInheritedProperties();
    // The index is capped at the last storage. The reference is used again for the commit after
    // the dialog closes, so the record must stay in the list while the dialog is open.
    TStorageDefinition& storage = storages->GetItem(std::min(CurrentStorageIndex(), storages->Count() - 1));
    const TStorageEditorKind kind = page_.EditorFor(storage);
    if (kind == TStorageEditorKind::None)
        return;
    const std::vector<std::string> properties = page_.CollectStorageProperties(host_.CurrentClassName());
    const int classType = rgClassType->ItemIndex();
    if (kind == TStorageEditorKind::Storage) {
        // The order matters: the property list has to be set before SetStorage, as the form
        // requires.
        TStorageForm form(host_.GetServerVersionNumber());
        form.PropertyList = properties;
        form.SetTypeItems(page_.StorageTypes(classType), storage.Type);
        // Both names are normalized for the server's major version before the comparison, so that
        // two spellings of the same class name count as equal.
        form.SetPropertyControlsEnabled(NormalizeClassName(storage.Type, page_.MajorVersion()) ==
                                        NormalizeClassName(text::kCacheStorage, page_.MajorVersion()));
        form.SetStorage(storage);
        // The lock is looked at after the dialog closes, so an accepted copy is dropped if the
        // object is locked by then.
        if (ExecDialog(form) != QDialog::Accepted || explorer_.LifeCycle().IsCurrentObjectLocked())
            return;
        // The copy belongs to the dialog, so it is committed before the form goes out of scope.
        // The modified flag is set only if the commit reports true.
        if (page_.CommitStorage(storage, form.Copy(), false))
            pages_.SetModifiedFlag(true);
    } else {
        TSQLStorageForm form(host_.GetServerVersionNumber(), codeHighlighter_);
        form.PropertyList = properties;
        // The type list is always asked for with class type 2 here, whatever the radio group
        // holds.
        form.SetTypeItems(page_.StorageTypes(2), storage.Type);
        form.SetStorage(storage);
        if (ExecDialog(form) != QDialog::Accepted)
            return;
        if (page_.CommitStorage(storage, form.Copy(), true))
            pages_.SetModifiedFlag(true);
    }
    // Reached after a commit attempt in either editor, to show a changed name or type.
    grdStoragesDrawCell();
}

} // namespace fenrik
