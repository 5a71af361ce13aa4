/*
 * A dialog that lists the series of one chart and adds, deletes or reorders them through the form
 * designer. The list is only a view: after an edit, Refresh rebuilds the rows from the design
 * model and the selection is found again by series name. The chart too is kept by name and looked
 * up at each use, so no pointer to it is held between calls. A kind is an index into SeriesKinds,
 * shared by the icons, the Add menu and AddSeries.
 */
#include "designer/ui/SeriesListEditor.h"

#include "designer/ChartSeries.h"
#include "designer/DesignModel.h"
#include "designer/FormDesigner.h"
#include "designer/Strings.h"
#include "frame/ui/ErrorGuard.h"
#include "platform/CodePage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

namespace fenrik {

namespace {

// A 16 by 16 drawing of each kind, in the kinds' order.
QPixmap KindPixmap(int kind) {
    // The case numbers are positions in SeriesKinds, so reordering that list means reordering
    // these cases; an index without a case gets the two circles at the end.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkBlue, 1));
    // Each kind turns the hue by 33 degrees and the remainder keeps it in range: kind 3 gives 99,
    // kind 11 gives 363 % 360 = 3.
    p.setBrush(QColor::fromHsv((kind * 33) % 360, 160, 230));
    switch (kind) {
    case 0:
    case 7:
        // Kinds 0 and 7 share one zigzag and are told apart by line width, 2 against 1.
        p.setPen(QPen(Qt::red, kind == 0 ? 2 : 1));
        p.drawPolyline(QPolygon({QPoint(1, 13), QPoint(5, 6), QPoint(9, 10), QPoint(14, 2)}));
        break;
    case 1:
        p.drawPolygon(QPolygon(
            {QPoint(1, 15), QPoint(1, 9), QPoint(6, 4), QPoint(10, 8), QPoint(15, 3), QPoint(15, 15)}));
        break;
    case 2:
        for (const QPoint& pt : {QPoint(3, 11), QPoint(7, 5), QPoint(12, 9)})
            p.drawRect(pt.x() - 2, pt.y() - 2, 4, 4);
        break;
    case 3:
        // Bars 6, 9 and 12 high, all standing on y = 14: the first starts at 14 - 6 = 8, the last
        // at 14 - 12 = 2.
        for (int i = 0; i < 3; ++i)
            p.drawRect(1 + i * 5, 14 - (i + 2) * 3, 4, (i + 2) * 3);
        break;
    case 4:
        // The same lengths laid sideways from x = 1, in rows at y = 1, 6 and 11.
        for (int i = 0; i < 3; ++i)
            p.drawRect(1, 1 + i * 5, (i + 2) * 3, 4);
        break;
    case 5:
        // Qt counts pie angles in sixteenths of a degree, counterclockwise from three o'clock.
        // Starting at the top and sweeping 270 degrees leaves the upper right quarter open.
        p.drawPie(QRect(1, 1, 14, 14), 90 * 16, 270 * 16);
        break;
    case 6:
        p.drawEllipse(QRect(2, 3, 12, 10));
        break;
    case 8:
        p.drawLine(2, 13, 12, 3);
        p.drawPolygon(QPolygon({QPoint(13, 2), QPoint(8, 4), QPoint(11, 7)}));
        break;
    case 9:
        p.drawRect(1, 2, 8, 3);
        p.drawRect(5, 7, 9, 3);
        p.drawRect(3, 12, 6, 3);
        break;
    default:
        p.drawEllipse(QPoint(5, 10), 4, 4);
        p.drawEllipse(QPoint(11, 5), 3, 3);
        break;
    }
    return pm;
}

const std::vector<QIcon>& KindIcons() {
    // Drawn once, on the first call, and kept. Pixmaps need a running GUI application, so this
    // must not be called during static initialisation.
    static const std::vector<QIcon> icons = [] {
        std::vector<QIcon> out;
        for (std::size_t i = 0; i < SeriesKinds().size(); ++i)
            out.emplace_back(KindPixmap(static_cast<int>(i)));
        return out;
    }();
    return icons;
}

} // namespace

QIcon TSeriesListEditor::KindIcon(int kind) {
    // An index outside the list, such as -1, gives an empty icon instead of reading past the
    // vector.
    return kind >= 0 && kind < static_cast<int>(KindIcons().size()) ? KindIcons()[kind] : QIcon();
}

TSeriesListEditor::TSeriesListEditor(TFormDesigner& designer, TDesignObject* chart, QWidget* parent)
    : QDialog(parent), designer_(designer) {
    setWindowTitle(UiText(text::kSeriesListEditorCaption));
    // Replaces the default flags with an explicit set that has no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint);
    AvailableLabel = new QLabel(UiText(text::kAvailableSeries), this);
    List = new QTreeWidget(this);
    List->setColumnCount(2);
    List->setHeaderLabels({UiText(text::kSeriesTypeColumn), UiText(text::kSeriesNameColumn)});
    List->setColumnWidth(0, 80);
    List->setColumnWidth(1, 100);
    List->setRootIsDecorated(false);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->header()->setSectionsClickable(false);
    AvailableLabel->setBuddy(List);

    AddButton = new QToolButton(this);
    AddButton->setText(UiText(text::kAddSeries));
    AddButton->setPopupMode(QToolButton::InstantPopup);
    AddButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    AddMenu = new QMenu(AddButton);
    for (std::size_t i = 0; i < SeriesKinds().size(); ++i) {
        QAction* action = AddMenu->addAction(KindIcon(static_cast<int>(i)), UiText(SeriesKinds()[i].Caption));
        action->setData(static_cast<int>(i));
        // The index is captured by value because the action fires long after the loop has ended;
        // the inner lambda may use a reference since it runs at once.
        connect(action, &QAction::triggered, this,
                [this, i] { RunGuarded([&] { AddSeries(static_cast<int>(i)); }); });
    }
    AddButton->setMenu(AddMenu);
    auto button = [this](const char* caption, QStyle::StandardPixmap glyph) {
        auto* b = new QPushButton(UiText(caption), this);
        // SP_CustomBase serves here as the mark for no icon, as the Close button passes it.
        if (glyph != QStyle::SP_CustomBase)
            b->setIcon(style()->standardIcon(glyph));
        // With auto-default off on the other buttons, Enter stays with Close, which is made the
        // default below.
        b->setAutoDefault(false);
        return b;
    };
    DeleteButton = button(text::kDeleteItem, QStyle::SP_TrashIcon);
    UpButton = button(text::kUp, QStyle::SP_ArrowUp);
    DownButton = button(text::kDown, QStyle::SP_ArrowDown);
    CloseButton = button(text::kCloseSeriesEditor, QStyle::SP_CustomBase);
    CloseButton->setDefault(true);
    connect(DeleteButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { DeleteSeries(); }); });
    connect(UpButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { MoveSeries(-1); }); });
    connect(DownButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { MoveSeries(1); }); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{AddButton, DeleteButton, UpButton, DownButton})
        buttons->addWidget(w);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    auto* list = new QVBoxLayout;
    list->addWidget(AvailableLabel);
    list->addWidget(List, 1);
    auto* row = new QHBoxLayout(this);
    row->addLayout(list, 1);
    row->addLayout(buttons);
    List->setMinimumSize(200, 180);
    // The dialog is held at its layout's size hint and the user cannot resize it, so the list's
    // minimum size above helps set the final size.
    row->setSizeConstraint(QLayout::SetFixedSize);
    // Comes last because it ends in Refresh, which needs List to exist.
    SetSeriesList(chart);
}

// A null chart stores an empty name, which Chart turns back into null, and the list is then left
// empty.
void TSeriesListEditor::SetSeriesList(TDesignObject* chart) {
    chart_ = chart ? chart->Name() : std::string();
    Refresh();
}

// Callers must allow for null, both when no chart is set and when the lookup finds nothing.
TDesignObject* TSeriesListEditor::Chart() const {
    return chart_.empty() ? nullptr : designer_.FindObject(chart_);
}

void TSeriesListEditor::Refresh() {
    // The name in column 1 is what identifies a row. It is copied before clear, which destroys the
    // items.
    const QString selected = List->currentItem() ? List->currentItem()->text(1) : QString();
    // Painting is held back so the half-filled list is not drawn during the rebuild.
    List->setUpdatesEnabled(false);
    List->clear();
    if (const TDesignObject* chart = Chart()) {
        for (const TDesignObject* s : ChartSeriesOf(designer_.Metadata(), *chart)) {
            auto* item = new QTreeWidgetItem(List, {ToQString(s->ClassName()), ToQString(s->Name())});
            const int kind = SeriesKindIndex(designer_.Metadata(), s->ClassName());
            item->setIcon(0, KindIcon(kind));
            item->setData(0, Qt::UserRole, kind);
        }
    }
    List->setUpdatesEnabled(true);
    // If that series is no longer listed, SelectSeries finds no match and changes nothing.
    if (!selected.isEmpty())
        SelectSeries(FromQString(selected));
}

TDesignObject* TSeriesListEditor::SelectedSeries() const {
    const QTreeWidgetItem* item = List->currentItem();
    // A row can be current without being selected, so both are required before Delete, Up or Down
    // acts on it.
    return item && item->isSelected() ? designer_.FindObject(FromQString(item->text(1))) : nullptr;
}

void TSeriesListEditor::SelectSeries(const std::string& name) {
    for (int i = 0; i < List->topLevelItemCount(); ++i)
        if (FromQString(List->topLevelItem(i)->text(1)) == name) {
            List->setCurrentItem(List->topLevelItem(i));
            return;
        }
}

// The range check guards the index into SeriesKinds below; a bad kind or an absent chart makes the
// call do nothing.
void TSeriesListEditor::AddSeries(int kind) {
    TDesignObject* chart = Chart();
    if (!chart || kind < 0 || kind >= static_cast<int>(SeriesKinds().size()))
        return;
    const TDesignObject* series = designer_.AddSeries(chart, SeriesKinds()[kind].ClassName);
    const std::string name = series ? series->Name() : std::string();
    // Refresh first brings back the earlier selection, then the new series takes it over. When the
    // designer returns null, the earlier selection simply stays.
    Refresh();
    if (!name.empty())
        SelectSeries(name);
}

void TSeriesListEditor::DeleteSeries() {
    if (TDesignObject* series = SelectedSeries()) {
        designer_.DeleteSeries(series);
        // Clearing the current row first means Refresh has no name to restore, so nothing is
        // reselected and a second click on Delete does not remove a neighbour.
        List->setCurrentItem(nullptr);
        Refresh();
    }
}

// Up passes -1 and Down passes 1. Without a selected series the call does nothing.
void TSeriesListEditor::MoveSeries(int delta) {
    TDesignObject* series = SelectedSeries();
    if (!series)
        return;
    // The name is copied before the move and used to find the row again, so repeated clicks keep
    // moving the same series wherever it now stands in the list.
    const std::string name = series->Name();
    designer_.MoveSeries(series, delta);
    Refresh();
    SelectSeries(name);
}

} // namespace fenrik
