/*
 * Shows a TCacheDialogModel as a modal chooser window and passes the user's actions back to it.
 * Most actions go through Act, which runs one model call and then Refresh, which copies the
 * model's state into the widgets. A list view and a tree view show the same item model and share
 * one selection. While Refresh works, updating_ is set, so that the signals its own changes cause
 * are not taken for the user's. The model decides whether OK or a double click closes the window.
 */
#include "serverlink/ui/CacheDialogForm.h"

#include "platform/CodePage.h"
#include "serverlink/CacheDialogModel.h"
#include "serverlink/CacheDialogStrings.h"
#include "serverlink/ui/WidgetHelpers.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace fenrik {

namespace {

// The size the last dialog window closed with; every later one of the run opens with it.
QSize g_lastSize;

// The name cell of a row keeps its item's index in model_.Items() under this role, because rows
// stand in display order and their numbers differ from those indexes.
constexpr int kItemRole = Qt::UserRole + 1;

// The pictures of the list: a folder, or a badge with the kind's mark.
QIcon DialogIcon(const QStyle* style, int image) {
    if (image == ciFolder)
        return style->standardIcon(QStyle::SP_DirIcon);
    struct TMark {
        const char* text;
        QColor color;
    };
    // The image number is the index here, so the order of the marks must follow the ci constants.
    // The empty first entry only makes the marks start at 1; the range check below keeps it from
    // being drawn.
    static const TMark marks[] = {
        {"", QColor()},
        {"B", QColor(0x8e, 0x44, 0xad)},  // Basic routine
        {"C", QColor(0x27, 0x60, 0xae)},  // class
        {"H", QColor(0x7f, 0x8c, 0x8d)},  // include file
        {"I", QColor(0x16, 0xa0, 0x85)},  // intermediate routine
        {"M", QColor(0x2e, 0x8b, 0x57)},  // macro routine
        {"P", QColor(0xd3, 0x54, 0x00)},  // CSP page
        {"R", QColor(0xc0, 0x39, 0x2b)},  // CSR file
        {"G", QColor(0xb7, 0x95, 0x0b)},  // global
        {"Pr", QColor(0x34, 0x49, 0x5e)}, // project
    };
    if (image < 1 || image >= static_cast<int>(std::size(marks)))
        return style->standardIcon(QStyle::SP_FileIcon);
    QIcon icon;
    // The two sizes are those SetViewStyle asks for, 16 for the lists and 32 for large icons, so
    // the badges need not be scaled from one to the other.
    for (int side : {16, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(marks[image].color);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(1, 1, side - 2, side - 2), side / 6.0, side / 6.0);
        QFont font = painter.font();
        font.setBold(true);
        // Two-letter marks get a smaller font to fit the badge. In integer arithmetic, side 16
        // gives 11 pixels for "B" and 8 for "Pr"; side 32 gives 22 and 16.
        font.setPixelSize(side * (marks[image].text[1] ? 5 : 7) / 10);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromLatin1(marks[image].text));
        // Painting has to end before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// A combo's entries as texts, for comparing with what the model holds.
QStringList Entries(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

QStringList ToQStrings(const std::vector<std::string>& texts) {
    QStringList out;
    for (const std::string& t : texts)
        out << ToQString(t);
    return out;
}

} // namespace

// The model is held by reference and must outlive the form. The widgets are built first and then
// connected; Refresh comes last because it touches nearly all of them.
TCustomCacheDialogForm::TCustomCacheDialogForm(TCacheDialogModel& model, QWidget* parent)
    : QDialog(parent), model_(model) {
    setObjectName(QStringLiteral("CustomCacheDialogForm"));
    setWindowTitle(UiText(text::kDialogFormCaption));
    const TCustomCacheDialog& dialog = model.Dialog();

    // "Look in:" with the folders and the buttons beside it.
    lblFolderLocation = new QLabel(UiText(text::kLookIn), this);
    cbFolderLocation = new QComboBox(this);
    cbFolderLocation->setObjectName(QStringLiteral("cbFolderLocation"));
    lblFolderLocation->setBuddy(cbFolderLocation);
    // The buttons show a picture without text, so the hint also serves as the name that screen
    // readers announce.
    auto toolButton = [this](const char* hint, const char* name, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(UiText(hint));
        b->setAccessibleName(UiText(hint));
        b->setAutoRaise(true);
        return b;
    };
    sbUpLevel = toolButton(text::kUpOneLevel, "sbUpLevel", QStyle::SP_FileDialogToParent);
    sbNewCSPFolder = toolButton(text::kNewCSPFolder, "sbNewCSPFolder", QStyle::SP_FileDialogNewFolder);
    sbViewType = toolButton(text::kViewMenu, "sbViewType", QStyle::SP_FileDialogListView);
    sbUpLevel->setEnabled(false);
    sbNewCSPFolder->setEnabled(false);

    pmViewType = new QMenu(this);
    auto* styles = new QActionGroup(this);
    // The action group is exclusive, so checking one style unchecks the others. triggered is not
    // sent by setChecked, so SetViewStyle can check the action without being called again.
    auto styleAction = [&](const char* caption, TViewStyle s) {
        QAction* a = pmViewType->addAction(UiText(caption));
        a->setCheckable(true);
        styles->addAction(a);
        connect(a, &QAction::triggered, this, [this, s] { SetViewStyle(s); });
        return a;
    };
    miLargeIcons = styleAction(text::kLargeIcons, vsIcon);
    miSmallIcons = styleAction(text::kSmallIcons, vsSmallIcon);
    miList = styleAction(text::kListView, vsList);
    miDetails = styleAction(text::kDetailsView, vsReport);
    miList->setChecked(true);
    sbViewType->setMenu(pmViewType);
    sbViewType->setPopupMode(QToolButton::InstantPopup);

    // The list: one model shown by a list view (icons and list) or a tree view (details), which
    // share their selection.
    items_ = new QStandardItemModel(0, 2, this);
    items_->setHorizontalHeaderLabels({UiText(text::kNameColumn), UiText(text::kTypeColumn)});
    lvIconsAndList = new QListView(this);
    lvIconsAndList->setObjectName(QStringLiteral("lvItems"));
    lvIconsAndList->setModel(items_);
    lvDetails = new QTreeView(this);
    lvDetails->setObjectName(QStringLiteral("lvDetails"));
    lvDetails->setModel(items_);
    // This must come after setModel, which gives a view a new selection model of its own. Sharing
    // one keeps the selection when the user changes between the list and the details.
    lvDetails->setSelectionModel(lvIconsAndList->selectionModel());
    lvDetails->setRootIsDecorated(false);
    lvDetails->setItemsExpandable(false);
    lvDetails->setUniformRowHeights(true);
    lvDetails->header()->setStretchLastSection(false);
    lvDetails->header()->resizeSection(0, 200);
    lvDetails->header()->resizeSection(1, 170);
    const auto mode =
        dialog.MultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(lvIconsAndList), static_cast<QAbstractItemView*>(lvDetails)}) {
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSelectionMode(mode);
        connect(view, &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex& index) { DoubleClicked(index.row()); });
    }
    lvItems = new QStackedWidget(this);
    lvItems->setObjectName(QStringLiteral("lvItemsPages"));
    lvItems->addWidget(lvIconsAndList);
    lvItems->addWidget(lvDetails);
    // One connection serves both views, since they share this selection model. Without the
    // updating_ test, ApplySelection would report the model's own selection back to it as a choice
    // of the user.
    connect(lvIconsAndList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!updating_)
            SelectionChanged();
    });

    // The name, the types and the buttons.
    lblFileName = new QLabel(UiText(text::kFileNameLabel), this);
    cbFileName = new QComboBox(this);
    cbFileName->setObjectName(QStringLiteral("cbFileName"));
    // The entries mirror the model's history, so the box must not insert typed texts itself.
    // Without a completer, the typed name is not extended to a similar entry.
    cbFileName->setEditable(true);
    cbFileName->setInsertPolicy(QComboBox::NoInsert);
    cbFileName->setCompleter(nullptr);
    lblFileName->setBuddy(cbFileName);
    lblFileTypes = new QLabel(UiText(text::kFileTypesLabel), this);
    cbFileTypes = new QComboBox(this);
    cbFileTypes->setObjectName(QStringLiteral("cbFileTypes"));
    lblFileTypes->setBuddy(cbFileTypes);
    btnOK = new QPushButton(UiText(dialog.OKCaption), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(UiText(text::kDialogCancel), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOptions = new QPushButton(UiText(text::kDialogOptions), this);
    btnOptions->setObjectName(QStringLiteral("btnOptions"));
    btnOptions->setVisible(static_cast<bool>(dialog.OptionsForm));
    cbDispSystemItems = new QCheckBox(UiText(text::kHideOtherNamespaces), this);
    cbDispSystemItems->setObjectName(QStringLiteral("cbDispSystemItems"));
    cbDispSystemItems->setVisible(dialog.ShowsNamespaceBox());

    auto* top = new QHBoxLayout;
    top->addWidget(lblFolderLocation);
    top->addWidget(cbFolderLocation, 1);
    top->addWidget(sbUpLevel);
    top->addWidget(sbNewCSPFolder);
    top->addWidget(sbViewType);
    auto* bottom = new QGridLayout;
    bottom->addWidget(lblFileName, 0, 0);
    bottom->addWidget(cbFileName, 0, 1);
    bottom->addWidget(btnOK, 0, 2);
    bottom->addWidget(lblFileTypes, 1, 0);
    bottom->addWidget(cbFileTypes, 1, 1);
    bottom->addWidget(btnCancel, 1, 2);
    bottom->addWidget(cbDispSystemItems, 2, 1);
    bottom->addWidget(btnOptions, 2, 2);
    bottom->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lvItems, 1);
    layout->addLayout(bottom);

    setWindowTitle(UiText(dialog.Caption));
    resize(560, 380);

    // activated is sent for the user's choices and not for setCurrentIndex, so Refresh can set the
    // index without starting another Act.
    connect(cbFileTypes, &QComboBox::activated, this,
            [this](int index) { Act([&] { model_.ChooseFileType(index); }); });
    connect(cbFolderLocation, &QComboBox::activated, this,
            [this](int index) { Act([&] { model_.ChooseFolder(index); }); });
    connect(cbFileName, &QComboBox::textActivated, this,
            [this](const QString& entry) { Act([&] { model_.ChooseHistoryEntry(FromQString(entry)); }); });
    // editTextChanged is also sent when the program changes the text, hence the test. Typing just
    // stores the text and skips Act, so there is no refresh on a keystroke.
    connect(cbFileName, &QComboBox::editTextChanged, this, [this](const QString& typed) {
        if (!updating_)
            model_.FileNameText = FromQString(typed);
    });
    // Enter in the name box is OK, not a choice from the history.
    cbFileName->lineEdit()->installEventFilter(this);
    connect(sbUpLevel, &QToolButton::clicked, this, [this] { Act([&] { model_.UpOneLevel(); }); });
    connect(sbNewCSPFolder, &QToolButton::clicked, this, [this] { Act([&] { model_.NewCSPFolder(); }); });
    // clicked, unlike toggled, is not sent by the setChecked call in Refresh.
    connect(cbDispSystemItems, &QCheckBox::clicked, this,
            [this](bool on) { Act([&] { model_.SetNamespaceFilter(on); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { OkClicked(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The options callback runs without the wait cursor and without a refresh afterwards, unlike
    // the actions that go through Act.
    connect(btnOptions, &QPushButton::clicked, this, [this] {
        if (model_.Dialog().OptionsForm)
            Guarded([&] { model_.Dialog().OptionsForm(); });
    });

    SetViewStyle(vsList);
    Refresh();
    cbFileName->setFocus();
}

TCustomCacheDialogForm::~TCustomCacheDialogForm() = default;

// Runs a model call under the wait cursor, then refreshes the widgets. They therefore show what
// the model settled on, even where that differs from what the user picked.
template <typename F> void TCustomCacheDialogForm::Act(F&& f) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Guarded(std::forward<F>(f));
    QApplication::restoreOverrideCursor();
    Refresh();
}

QAbstractItemView* TCustomCacheDialogForm::ItemsView() const {
    return viewStyle_ == vsReport ? static_cast<QAbstractItemView*>(lvDetails)
                                  : static_cast<QAbstractItemView*>(lvIconsAndList);
}

void TCustomCacheDialogForm::SetViewStyle(TViewStyle style) {
    viewStyle_ = style;
    switch (style) {
    case vsIcon:
        lvIconsAndList->setViewMode(QListView::IconMode);
        lvIconsAndList->setIconSize(QSize(32, 32));
        lvIconsAndList->setFlow(QListView::LeftToRight);
        break;
    case vsSmallIcon:
        lvIconsAndList->setViewMode(QListView::ListMode);
        lvIconsAndList->setIconSize(QSize(16, 16));
        lvIconsAndList->setFlow(QListView::LeftToRight);
        break;
    // The details style shows the tree view, so for it these settings merely put the hidden list
    // view in a definite state.
    case vsList:
    case vsReport:
        lvIconsAndList->setViewMode(QListView::ListMode);
        lvIconsAndList->setIconSize(QSize(16, 16));
        lvIconsAndList->setFlow(QListView::TopToBottom);
        break;
    }
    // Wrapping with Adjust lays the items out again when the window is resized. Static stops the
    // user from dragging icons out of their order, which icon mode would otherwise allow.
    lvIconsAndList->setWrapping(true);
    lvIconsAndList->setResizeMode(QListView::Adjust);
    lvIconsAndList->setMovement(QListView::Static);
    lvItems->setCurrentWidget(ItemsView());
    // The style is used as the index, so this array must keep the order of the TViewStyle values.
    QAction* checked[] = {miLargeIcons, miSmallIcons, miList, miDetails};
    checked[style]->setChecked(true);
}

// ---- Mirroring the model -------------------------------------------------------------------------

void TCustomCacheDialogForm::RebuildItems() {
    // removeRows keeps the column headers, which clear() would drop. Removing selected rows
    // changes the selection, so this must run while updating_ is set, as it does from Refresh.
    items_->removeRows(0, items_->rowCount());
    // Maps a row to its item index: with the order 2, 0, 1, row 0 shows item 2.
    rowItems_ = model_.DisplayOrder();
    const auto& all = model_.Items();
    for (int index : rowItems_) {
        const TCacheDialogItem& item = all[static_cast<std::size_t>(index)];
        // The pictures are drawn once, when the first item is listed, and then kept. Looking them
        // up by ImageIndex relies on ciFolder being 0, since the loop puts that picture first. An
        // index outside the list gives an item without an icon.
        if (icons_.empty())
            for (int image = ciFolder; image <= ciProject; ++image)
                icons_.push_back(DialogIcon(style(), image));
        const QIcon icon = item.ImageIndex >= 0 && item.ImageIndex < static_cast<int>(icons_.size())
                               ? icons_[static_cast<std::size_t>(item.ImageIndex)]
                               : QIcon();
        auto* name = new QStandardItem(icon, ToQString(item.Caption));
        name->setData(index, kItemRole);
        auto* type = new QStandardItem(ToQString(item.TypeText));
        items_->appendRow({name, type});
    }
    // Remembering the generation lets Refresh skip the rebuild until the model's list changes
    // again.
    shownGeneration_ = model_.ListGeneration();
}

void TCustomCacheDialogForm::ApplySelection() {
    QItemSelectionModel* selection = lvIconsAndList->selectionModel();
    QItemSelection wanted;
    const auto& all = model_.Items();
    for (std::size_t row = 0; row < rowItems_.size(); ++row) {
        if (all[static_cast<std::size_t>(rowItems_[row])].Selected) {
            const QModelIndex i = items_->index(static_cast<int>(row), 0);
            wanted.select(i, i);
        }
    }
    // The wanted ranges cover the name column; the Rows flag widens them to whole rows, so the
    // details view highlights the type too. ClearAndSelect drops rows the model no longer marks.
    if (wanted != selection->selection())
        selection->select(wanted, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Copies the model's state into the widgets. The list is rebuilt before the selection is applied,
// because rowItems_ must hold indexes of the current items; old ones could point past the end of a
// shorter list.
void TCustomCacheDialogForm::Refresh() {
    updating_ = true;
    if (model_.ListGeneration() != shownGeneration_)
        RebuildItems();
    ApplySelection();
    // The target is an item index, so its row has to be searched for. The visible view scrolls
    // there, and NoUpdate moves the current item, from which the arrow keys go on, without
    // changing the selection.
    if (std::optional<int> target = model_.TakeScrollTarget()) {
        for (std::size_t row = 0; row < rowItems_.size(); ++row) {
            if (rowItems_[row] == *target) {
                const QModelIndex i = items_->index(static_cast<int>(row), 0);
                ItemsView()->scrollTo(i);
                lvIconsAndList->selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
            }
        }
    }

    const QStringList types = ToQStrings(model_.FileTypes());
    // The entries are replaced only when they differ. The index is set after that, because
    // clearing and filling a combo box changes its current index.
    if (Entries(cbFileTypes) != types) {
        cbFileTypes->clear();
        cbFileTypes->addItems(types);
    }
    cbFileTypes->setCurrentIndex(model_.FileTypeIndex());

    const QStringList folders = ToQStrings(model_.Folders());
    if (Entries(cbFolderLocation) != folders) {
        cbFolderLocation->clear();
        cbFolderLocation->addItems(folders);
    }
    cbFolderLocation->setCurrentIndex(model_.FolderIndex());
    sbUpLevel->setEnabled(model_.UpLevelEnabled());
    sbNewCSPFolder->setEnabled(model_.NewFolderEnabled());
    sbNewCSPFolder->setVisible(model_.CSPMode());

    // Refilling the box changes its edit text, but updating_ keeps those changes out of
    // FileNameText. The model's text is then put back, and only if it differs, since setting it
    // moves the cursor to the end and would disturb typing in the middle of a name.
    const QString typed = ToQString(model_.FileNameText);
    const QStringList history = ToQStrings(model_.HistoryDropDown());
    if (Entries(cbFileName) != history) {
        cbFileName->clear();
        cbFileName->addItems(history);
    }
    if (cbFileName->currentText() != typed)
        cbFileName->setEditText(typed);
    cbDispSystemItems->setChecked(model_.NamespaceFilter());
    updating_ = false;
}

// ---- The user's actions --------------------------------------------------------------------------

void TCustomCacheDialogForm::SelectionChanged() {
    // The flags are gathered for the whole list first, so that items no longer selected are
    // cleared as well. A row selected in the details view yields two cells, but both look up the
    // name cell and set the same flag. The model's SelectionChanged follows once, when the flags
    // are complete.
    Act([&] {
        // The list view selects the name column alone, the details view whole rows.
        const QModelIndexList cells = lvIconsAndList->selectionModel()->selectedIndexes();
        std::vector<bool> selected(model_.Items().size(), false);
        for (const QModelIndex& i : cells)
            selected[static_cast<std::size_t>(items_->item(i.row(), 0)->data(kItemRole).toInt())] = true;
        for (std::size_t i = 0; i < selected.size(); ++i)
            model_.SetSelected(static_cast<int>(i), selected[i]);
        model_.SelectionChanged();
    });
}

// The text is read from the box once more, so the model judges exactly what is shown. close starts
// as false, so a model call that fails before it returns does not accept the dialog.
void TCustomCacheDialogForm::OkClicked() {
    model_.FileNameText = FromQString(cbFileName->currentText());
    bool close = false;
    Act([&] { close = model_.OK(); });
    if (close)
        accept();
}

// The row is a display position, while the model expects an item index, hence the lookup in
// rowItems_. As with OK, the model's answer decides whether the window closes.
void TCustomCacheDialogForm::DoubleClicked(int row) {
    if (row < 0 || row >= static_cast<int>(rowItems_.size()))
        return;
    bool close = false;
    Act([&] { close = model_.DoubleClick(rowItems_[static_cast<std::size_t>(row)]); });
    if (close)
        accept();
}

// Returning true keeps the key from the line edit. Otherwise the combo box could report the text
// as a chosen history entry, and the default button could run OK a second time.
bool TCustomCacheDialogForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cbFileName->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OkClicked();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TCustomCacheDialogForm::showEvent(QShowEvent* event) {
    // A default QSize is not valid, so the first dialog of the run keeps the size set in the
    // constructor.
    if (g_lastSize.isValid())
        resize(g_lastSize);
    QDialog::showEvent(event);
}

// accept and reject both end here, so the size is remembered after OK and Cancel alike.
void TCustomCacheDialogForm::done(int result) {
    g_lastSize = size();
    QDialog::done(result);
}

// The form lives just for this call, and the result says only whether it was accepted. What the
// user chose stays in the model, where the caller can read it.
bool TCacheDialogFormWindow::ShowModal(TCacheDialogModel& model) {
    TCustomCacheDialogForm form(model, QApplication::activeWindow());
    return form.exec() == QDialog::Accepted;
}

} // namespace fenrik
