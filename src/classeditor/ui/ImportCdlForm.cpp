// The import selection dialog.

#include "classeditor/ui/ImportCdlForm.h"

#include "classeditor/ImportStrings.h"
#include "platform/CodePage.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <iterator>

namespace fenrik {

namespace {

// The size comes from the caption table, so a kind number is also an index into kImportKinds;
// AddItem and ItemKind test their kinds against this bound.
constexpr int kKindCount = static_cast<int>(std::size(text::kImportKinds));
// The kind is kept as a number under this role in column 0, so ItemKind need not read it back from
// the displayed caption.
constexpr int kKindRole = Qt::UserRole;

// One small picture per kind: a square of the kind's colour with its initial.
QIcon KindIcon(int kind) {
    // Indexed by the same kind number as the captions, 0 to 4, so a new kind needs a colour at its
    // own position here too.
    static const QColor colours[] = {QColor(0x30, 0x60, 0xb0), QColor(0x20, 0x90, 0x40),
                                     QColor(0xb0, 0x60, 0x10), QColor(0x80, 0x30, 0x90),
                                     QColor(0x70, 0x70, 0x70)};
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // From 1 to 14 in a 16 pixel picture: one transparent pixel stays free on each side.
    painter.fillRect(1, 1, 14, 14, colours[kind]);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString(QLatin1Char(text::kImportKinds[kind][0])));
    return QIcon(pixmap);
}

} // namespace

TImportCDLForm::TImportCDLForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ImportCDLForm"));
    setWindowTitle(UiText(text::kImportCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setMinimumSize(340, 270);
    setMaximumSize(800, 600);
    Label1 = new QLabel(UiText(text::kImportCheckLabel));
    lvItems = new QTreeWidget;
    lvItems->setObjectName(QStringLiteral("lvItems"));
    lvItems->setRootIsDecorated(false);
    lvItems->setColumnCount(3);
    lvItems->setHeaderLabels({UiText(text::kImportItemColumn), UiText(text::kImportTypeColumn),
                              UiText(text::kImportSourceColumn)});
    lvItems->header()->setSectionsClickable(false);
    // The spare width belongs to the first column, which FitFirstColumn sets; a stretched last
    // section would compete with it.
    lvItems->header()->setStretchLastSection(false);
    lvItems->setColumnWidth(0, 160);
    lvItems->setColumnWidth(1, 52);
    lvItems->setColumnWidth(2, 150);
    lvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list's own resize events arrive in eventFilter, which refits the first column.
    lvItems->installEventFilter(this);

    Button3 = new QPushButton(UiText(text::kImportOK));
    Button3->setDefault(true);
    Button4 = new QPushButton(UiText(text::kImportCancel));
    Button1 = new QPushButton(UiText(text::kImportSelectAll));
    Button2 = new QPushButton(UiText(text::kImportDeselectAll));
    // OK goes through Button3Click because Names must be reduced before the dialog closes; Cancel
    // goes straight to reject and leaves Names as it was.
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch();
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(lvItems, 1);
    layout->addLayout(buttons);
    resize(400, 300);
}

// A kind outside the table is stored and shown as a class. The row starts checked, whatever its
// kind.
void TImportCDLForm::AddItem(const QString& name, int kind, const QString& source) {
    const int k = kind >= 0 && kind < kKindCount ? kind : ikClass;
    auto* item = new QTreeWidgetItem({name, UiText(text::kImportKinds[k]), source});
    item->setIcon(0, KindIcon(k));
    item->setData(0, kKindRole, k);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Checked);
    // Projects go to the end and are counted; other rows go in just above that block. With 5 rows
    // of which 2 are projects, a new class is inserted at 5 - 2 = 3 and the projects move to 4 and
    // 5.
    if (k == ikProject) {
        lvItems->addTopLevelItem(item);
        ++projectRows_;
    } else {
        lvItems->insertTopLevelItem(lvItems->topLevelItemCount() - projectRows_, item);
    }
}

// A row number out of range finds no item and gives ikClass, the same answer as for a real class
// row, so callers should keep to 0 up to ItemCount() - 1.
int TImportCDLForm::ItemKind(int row) const {
    const QTreeWidgetItem* item = lvItems->topLevelItem(row);
    const int kind = item ? item->data(0, kKindRole).toInt() : 0;
    return kind >= 1 && kind < kKindCount ? kind : ikClass;
}

QString TImportCDLForm::ItemSource(int row) const {
    const QTreeWidgetItem* item = lvItems->topLevelItem(row);
    return item ? item->text(2) : QString();
}

// Name, kind and source must all match, as the same name may appear with another kind or source.
// Among equal rows one checked row is enough; an item that is not listed counts as unchecked.
bool TImportCDLForm::IsItemChecked(const QString& name, int kind, const QString& source) const {
    for (int i = 0; i < lvItems->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvItems->topLevelItem(i);
        if (item->text(0) == name && ItemKind(i) == kind && item->text(2) == source &&
            item->checkState(0) == Qt::Checked)
            return true;
    }
    return false;
}

int TImportCDLForm::ItemCount() const {
    return lvItems->topLevelItemCount();
}

// The project count has to go together with the rows: a count left at 2 over an empty list would
// make AddItem compute position -2 for the next class.
void TImportCDLForm::Clear() {
    lvItems->clear();
    Names.clear();
    projectRows_ = 0;
}

// With Names empty, the rows added through AddItem stay untouched. Otherwise the list is rebuilt
// from Names on each show, so earlier rows and check marks are lost and all names start checked.
void TImportCDLForm::FormShow() {
    if (Names.isEmpty())
        return;
    lvItems->clear();
    projectRows_ = 0;
    for (const QString& name : Names)
        AddItem(name, ikClass, QString());
}

// Unchecked rows are taken out of Names by their text; rows added without Names are left for the
// caller to query with IsItemChecked.
void TImportCDLForm::Button3Click() {
    if (!Names.isEmpty())
        for (int i = 0; i < lvItems->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = lvItems->topLevelItem(i);
            if (item->checkState(0) != Qt::Checked)
                Names.removeAll(item->text(0));
        }
    accept();
}

void TImportCDLForm::CheckAll(bool checked) {
    for (int i = 0; i < lvItems->topLevelItemCount(); ++i)
        lvItems->topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

// Gives column 0 what the other two columns leave, less a fixed 24. For a list 400 wide with
// columns of 52 and 150 that is 174.
void TImportCDLForm::FitFirstColumn() {
    if (lvItems->columnCount() > 1)
        lvItems->setColumnWidth(0, lvItems->width() - lvItems->columnWidth(1) - lvItems->columnWidth(2) - 24);
}

// Runs pending events after the fit, so other handlers may run before this returns.
void TImportCDLForm::lvItemsResize() {
    FitFirstColumn();
    QApplication::processEvents();
}

void TImportCDLForm::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

bool TImportCDLForm::eventFilter(QObject* watched, QEvent* event) {
    // Inside the resize itself the message loop is not run again.
    if (watched == lvItems && event->type() == QEvent::Resize)
        FitFirstColumn();
    // The event is only observed; the base class passes it on, so the tree still does its own
    // resize work.
    return QDialog::eventFilter(watched, event);
}

} // namespace fenrik
