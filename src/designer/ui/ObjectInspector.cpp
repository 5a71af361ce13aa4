/*
 * Shows and edits the properties and events of the components selected in the designer, as a tree
 * of rows under a component list and two tabs. TInspectorModel holds the rows and does the
 * writing; the delegate makes an in-place editor for the kinds that have one, and RowDoubleClicked
 * opens a dialog, or binds a handler, for the rest. The designer's selection is the shared state:
 * picking a component changes it, and SelectionChanged then refills the list and rebuilds the
 * rows. Work that may fail on a user's action goes through Run, so that the owner's Guard receives
 * the exception. The owner's callbacks are tested when they are due, so they may be set after
 * construction.
 */
#include "designer/ui/ObjectInspector.h"

#include "designer/DesignModel.h"
#include "designer/FormDesigner.h"
#include "designer/InspectorModel.h"
#include "designer/NameRules.h"
#include "designer/PropertyEditors.h"
#include "designer/Strings.h"
#include "designer/ui/DesignerDialogs.h"
#include "designer/ui/SeriesListEditor.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/LocalPath.h"
#include "platform/TextConvert.h"
#include "platform/UserDialogs.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace fenrik {

namespace {

// One editor per kind of row: drop-downs for identifiers, references and handlers, a line edit
// for the rest; dialogs open on a double click.
class TInspectorDelegate : public QStyledItemDelegate {
public:
    // onEventDoubleClick: what a double click on an event's value does (the name cell's double
    // click); the editor open on the cell would otherwise take the click for itself.
    TInspectorDelegate(TInspectorModel& model, std::function<void(const QModelIndex&)> onEventDoubleClick,
                       QObject* parent)
        : QStyledItemDelegate(parent), model_(model), onEventDoubleClick_(std::move(onEventDoubleClick)) {}

    // A null return means that the cell has no in-place editor, so a double click on it reaches
    // the view and RowDoubleClicked. The kinds without a case of their own fall to the standard
    // editor of QStyledItemDelegate.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        switch (model_.Editor(index)) {
        case TInspectorEditor::Choice:
        case TInspectorEditor::List:
        case TInspectorEditor::Reference:
        case TInspectorEditor::Color:
        case TInspectorEditor::Event: {
            auto* box = new QComboBox(parent);
            const TInspectorEditor kind = model_.Editor(index);
            // Field names may be typed before the dataset has them; a page only chosen.
            box->setEditable(kind == TInspectorEditor::Color || kind == TInspectorEditor::Event ||
                             (kind == TInspectorEditor::List &&
                              model_.EditorKind(index) != TPropertyEditorKind::ActivePage));
            // Filled here, before the view calls setEditorData, which looks the current value up
            // among these items.
            box->addItems(model_.Choices(index));
            box->setFrame(false);
            if (kind == TInspectorEditor::Event)
                WatchDoubleClick(box, index);
            return box;
        }
        case TInspectorEditor::Strings:
        case TInspectorEditor::Font:
        case TInspectorEditor::Picture:
        case TInspectorEditor::Collection:
        case TInspectorEditor::Dialog:
        case TInspectorEditor::ReadOnly:
            return nullptr;
        default:
            return QStyledItemDelegate::createEditor(parent, option, index);
        }
    }
    // findText wants the whole text in the same case. A value that the list lacks can only be
    // shown by an editable box, for example a field name typed before the dataset has it.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const int at = box->findText(text);
            if (at >= 0)
                box->setCurrentIndex(at);
            else if (box->isEditable())
                box->setEditText(text);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    // currentText is the chosen item, or what was typed if the box is editable, so both ways of
    // entering a value end in the same setData call.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, box->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // A double click anywhere on the event's editor: the editor goes without writing its text (the
    // handler's name is bound by the create path), then the handler is created or shown.
    void WatchDoubleClick(QComboBox* box, const QModelIndex& index) const {
        // createEditor is const and so is this method, but closeEditor is a signal of the
        // non-const object; the cast is there to emit it.
        auto* delegate = const_cast<TInspectorDelegate*>(this);
        // A plain QModelIndex must not be kept across changes of the model, and the double click
        // may come long after the editor opened. The persistent one follows its row, or turns
        // invalid if the row goes.
        const QPersistentModelIndex row(index);
        auto* filter = new TDoubleClickFilter(box, [delegate, box, row] {
            // The click may have come from the open drop-down list, which is a window of its own
            // and would otherwise stay up while its box is closed.
            box->hidePopup();
            // Without a commitData before it, closeEditor makes the view drop the editor with no
            // call to setModelData.
            emit delegate->closeEditor(box, QAbstractItemDelegate::NoHint);
            if (row.isValid() && delegate->onEventDoubleClick_)
                delegate->onEventDoubleClick_(row);
        });
        // Mouse events go to the innermost widget under the pointer, so the frame of the box, its
        // line edit and the list's viewport each need the filter. It is a child of the box and is
        // destroyed with it.
        box->installEventFilter(filter);
        if (box->lineEdit())
            box->lineEdit()->installEventFilter(filter);
        box->view()->viewport()->installEventFilter(filter);
    }

    // Runs its callback on the first double click and swallows that click and later ones; other
    // events pass through untouched.
    class TDoubleClickFilter : public QObject {
    public:
        TDoubleClickFilter(QObject* parent, std::function<void()> onDoubleClick)
            : QObject(parent), onDoubleClick_(std::move(onDoubleClick)) {}
        bool eventFilter(QObject*, QEvent* event) override {
            // A double click arrives as an event type of its own, so single clicks still place the
            // cursor or open the list.
            if (event->type() != QEvent::MouseButtonDblClick)
                return false;
            // Once: the editor is on its way out.
            if (auto run = std::exchange(onDoubleClick_, nullptr))
                run();
            // True ends the event here, so the line edit doesn't select a word and the list
            // doesn't take the item.
            return true;
        }

    private:
        // Empty once it has run. eventFilter moves it into a local first, so the running function
        // doesn't depend on this member.
        std::function<void()> onDoubleClick_;
    };

    TInspectorModel& model_;
    std::function<void(const QModelIndex&)> onEventDoubleClick_;
};

} // namespace

// The order matters in places: the model must exist before the delegate that refers to it, and the
// view gets its selection model from setModel, so currentChanged is connected after that. The
// closing SelectionChanged fills the panel while the owner's callbacks are still empty.
TObjectInspector::TObjectInspector(TFormDesigner& designer, QWidget* parent)
    : QWidget(parent), designer_(designer) {
    setObjectName(QStringLiteral("FInspectorPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    FComponentList = new QComboBox(this);
    FComponentList->setObjectName(QStringLiteral("FComponentList"));
    layout->addWidget(FComponentList);
    tcObjectInspector = new QTabBar(this);
    tcObjectInspector->setObjectName(QStringLiteral("tcObjectInspector"));
    // tcObjectInspectorChange goes by position: Properties is tab 0 and Events is tab 1.
    tcObjectInspector->addTab(UiText(text::kPropertiesTab));
    tcObjectInspector->addTab(UiText(text::kEventsTab));
    sbHelpMode = new QToolButton(this);
    sbHelpMode->setObjectName(QStringLiteral("sbHelpMode"));
    sbHelpMode->setCheckable(true);
    sbHelpMode->setText(QStringLiteral("?"));
    sbHelpMode->setToolTip(UiText(text::kShowPropertiesHelp));
    auto* tabs = new QHBoxLayout;
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->addWidget(tcObjectInspector, 1);
    tabs->addWidget(sbHelpMode);
    layout->addLayout(tabs);
    FInspector = new QTreeView(this);
    FInspector->setObjectName(QStringLiteral("FInspector"));
    model_ = new TInspectorModel(designer_, this);
    FInspector->setModel(model_);
    FInspector->setItemDelegate(new TInspectorDelegate(
        *model_, [this](const QModelIndex& index) { RowDoubleClicked(index); }, FInspector));
    // CurrentChanged opens the editor as soon as a row becomes current. The second click of a
    // double click can therefore land in the editor instead of the view, which is why event
    // editors carry a filter of their own.
    FInspector->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                                QAbstractItemView::EditKeyPressed);
    FInspector->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    FInspector->header()->resizeSection(0, 110);
    // The name column follows the width the inspector is given (the splitter beside it).
    FInspector->viewport()->installEventFilter(this);
    // The value column takes what the name column leaves, so FitNameColumn only has to size
    // section 0.
    FInspector->header()->setStretchLastSection(true);
    // Names and values share the width given; a value too long for it is cut, not scrolled to.
    FInspector->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FInspector->header()->hide();
    FInspector->setAlternatingRowColors(true);
    FInspector->setUniformRowHeights(true);
    layout->addWidget(FInspector, 1);

    // The model reports a refused edit by a call; throwing it inside Run sends it down the same
    // path as the exceptions of the dialogs.
    model_->OnError = [this](const std::string& error) { Run([error] { throw ETarvelUserError(error); }); };
    // The owner's callback is read at each call, not copied here, so one set later is still found.
    model_->OnChangedPropValue = [this](const std::string& path, const std::string& text) {
        if (OnChangedPropValue)
            OnChangedPropValue(path, text);
    };
    connect(tcObjectInspector, &QTabBar::currentChanged, this,
            [this](int tab) { tcObjectInspectorChange(tab); });
    // activated is emitted for a choice by the user and not for setCurrentIndex, so filling the
    // list doesn't select a component.
    connect(FComponentList, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { ComponentsListChange(i); });
    connect(FInspector->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (OnActivePropertyChanged)
            Run([this] { OnActivePropertyChanged(ActiveProperty()); });
    });
    connect(sbHelpMode, &QToolButton::toggled, this, [this](bool down) {
        if (OnHelpModeClick)
            Run([&] { OnHelpModeClick(down); });
    });
    // Handles the name cells and the values without an open editor; an event's open editor gets to
    // the same method through the delegate.
    connect(FInspector, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { RowDoubleClicked(index); });
    // Opening or closing a row changes which names are visible, and the indented ones below it may
    // need more width.
    for (auto signal : {&QTreeView::expanded, &QTreeView::collapsed})
        connect(FInspector, signal, this, [this] { FitNameColumn(); });
    SelectionChanged();
}

// Watches the viewport, not the tree, since the viewport also narrows when the vertical scroll bar
// appears. The event is passed on, so the view still handles its own resize.
bool TObjectInspector::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FInspector->viewport() && event->type() == QEvent::Resize)
        FitNameColumn();
    return QWidget::eventFilter(watched, event);
}

void TObjectInspector::FitNameColumn() {
    // Before the first layout there may be no width to share out; the resize that follows brings
    // the call back.
    const int available = FInspector->viewport()->width();
    if (available <= 0)
        return;
    // As wide as the widest name shown, while the values keep a third of the width.
    const int names = static_cast<QAbstractItemView*>(FInspector)->sizeHintForColumn(0) +
                      FInspector->fontMetrics().averageCharWidth();
    // With 300 pixels the names get at most 200. If the widest name needs 240 the column stays at
    // 200 and the values keep 100.
    const int most = available * 2 / 3;
    // A floor of the word "Caption" and two indents keeps the column usable when the rows are few
    // or short. It is capped at most because std::clamp requires its lower bound not to exceed the
    // upper one, which a very narrow panel would otherwise break.
    const int least = std::min(most, FInspector->fontMetrics().horizontalAdvance(QStringLiteral("Caption")) +
                                         2 * FInspector->indentation());
    FInspector->header()->resizeSection(0, std::clamp(names, least, most));
}

TObjectInspector::~TObjectInspector() = default;

// Without a Guard the work runs bare and its exceptions go on to the caller, here mostly a Qt
// signal.
void TObjectInspector::Run(const std::function<void()>& work) {
    if (Guard)
        Guard(work);
    else
        work();
}

std::string TObjectInspector::ActiveProperty() const {
    const QModelIndex current = FInspector->currentIndex();
    if (!current.isValid())
        return {};
    // A set element's row names its set.
    return model_->Path(current);
}

void TObjectInspector::tcObjectInspectorChange(int tab) {
    // The filter replaces the rows on show, so the column is measured again below.
    model_->SetFilter(tab == 1 ? kEventsFilter : kPropertiesFilter);
    // Levels count from 0, so a depth of -1 opens none of them and the new rows start closed.
    FInspector->expandToDepth(-1);
    FitNameColumn();
}

// Objects with an empty display name are left out, so a position in the list is not a position in
// Objects().
void TObjectInspector::FillComponentList() {
    filling_ = true;
    FComponentList->clear();
    const auto& selection = designer_.Selection();
    // Stays -1 with no selection or with several components selected, and the box then shows no
    // item.
    int current = -1;
    for (TDesignObject* o : designer_.Design().Objects()) {
        const std::string name = DesignerDisplayName(o);
        if (name.empty())
            continue;
        if (selection.size() == 1 && selection.front() == o)
            current = FComponentList->count();
        // The object's own name travels as item data, because the text shown is a display name
        // that need not equal it.
        FComponentList->addItem(ToQString(name), ToQString(o->Name()));
    }
    FComponentList->setCurrentIndex(current);
    filling_ = false;
}

void TObjectInspector::ComponentsListChange(int index) {
    // Nothing is selected while the list is being rebuilt, nor for the -1 of an empty box.
    if (filling_ || index < 0)
        return;
    const std::string name = FromQString(FComponentList->itemData(index).toString());
    // Looked up by name rather than by a stored pointer, so an item whose object has since gone
    // selects nothing.
    if (TDesignObject* o = designer_.FindObject(name))
        designer_.Select(o);
}

// A full rebuild: the rows depend on what is selected. Refresh is for the case where the selection
// stays and values alone have changed.
void TObjectInspector::SelectionChanged() {
    FillComponentList();
    model_->Rebuild();
    FInspector->expandToDepth(-1);
    FitNameColumn();
}

void TObjectInspector::Refresh() {
    model_->Refresh();
}

void TObjectInspector::ClearInspector() {
    filling_ = true;
    FComponentList->clear();
    filling_ = false;
    // The selection is emptied before the rebuild, so the rows are made for no component.
    designer_.SelectList({});
    model_->Rebuild();
}

void TObjectInspector::RowDoubleClicked(const QModelIndex& index) {
    // The click may be on the name cell, while editors and values belong to column 1.
    const QModelIndex value = index.siblingAtColumn(1);
    Run([&] {
        switch (model_->Editor(value)) {
        case TInspectorEditor::Event:
            model_->CreateEventHandler(value);
            break;
        case TInspectorEditor::Strings: {
            bool ok = false;
            QStringList lines;
            for (const std::string& l : model_->Lines(value))
                lines << ToQString(l);
            const QString text = QInputDialog::getMultiLineText(
                this, UiText(text::kStringListEditor), QString(), lines.join(QLatin1Char('\n')), &ok);
            // Leaving the switch on a cancelled dialog writes nothing, as in the other dialog
            // cases here.
            if (!ok)
                break;
            std::vector<std::string> out;
            for (const QString& l : text.split(QLatin1Char('\n')))
                out.push_back(FromQString(l));
            // A final line break is not a further line: "a\nb\n" splits into "a", "b" and "", and
            // the last is dropped. Cleared text splits into a single "" and so becomes an empty
            // list. Blank lines further up stay.
            if (!out.empty() && out.back().empty())
                out.pop_back();
            model_->SetLines(value, out);
            break;
        }
        case TInspectorEditor::Color: {
            const QColor c = QColorDialog::getColor(Qt::white, this);
            // A cancelled colour dialog returns an invalid colour. Red 255, green 128, blue 0
            // gives (0 << 16) | (128 << 8) | 255 = 33023, which is $000080FF.
            if (!c.isValid())
                break;
            // The class library's number: $00BBGGRR.
            model_->SetValueText(value, ColorNumberText((c.blue() << 16) | (c.green() << 8) | c.red()));
            break;
        }
        case TInspectorEditor::Font: {
            bool ok = false;
            // Kept as text because the parts of the font are rows of their own, found by path;
            // each write below looks its row up afresh.
            const std::string path = model_->Path(value);
            QFont current(ToQString(model_->ValueText(model_->FindPath(path + ".Name"))));
            // A size that is no number counts as 8, and zero or less is raised to 1, since QFont
            // takes only point sizes above zero.
            current.setPointSize(
                std::max(1, ServerTextToIntDef(model_->ValueText(model_->FindPath(path + ".Size")), 8)));
            const QFont f = QFontDialog::getFont(&ok, current, this);
            if (!ok)
                break;
            model_->SetValueText(model_->FindPath(path + ".Name"), FromQString(f.family()));
            model_->SetValueText(model_->FindPath(path + ".Size"), std::to_string(f.pointSize()));
            break;
        }
        case TInspectorEditor::Picture: {
            const auto file = UserDialogs().OpenFileName(text::kLoadPicture, text::kPicturePropertyFilter);
            // No file name means that the user cancelled, which is no error; a file that can't be
            // opened is one, and goes to the Guard with Qt's text.
            if (!file || file->empty())
                break;
            QFile in(LocalPath(*file));
            if (!in.open(QIODevice::ReadOnly))
                throw ETarvelUserError(FromQString(in.errorString()));
            const QByteArray bytes = in.readAll();
            // The view points into bytes, which lives until the end of this case, so the data is
            // there for the whole call.
            model_->SetPicture(value,
                               std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            break;
        }
        case TInspectorEditor::Collection: {
            // The collection editor works on one component, so a multiple selection opens nothing.
            if (designer_.Selection().size() != 1)
                break;
            TCollectionEditor editor(designer_, designer_.Selection().front(), model_->Path(value), this);
            editor.exec();
            // Done whatever the dialog returned, since the editor was given the designer and may
            // have changed the object while open.
            model_->Refresh();
            break;
        }
        case TInspectorEditor::Dialog:
            EditWithDialog(value);
            break;
        default:
            break;
        }
    });
}

// Called from RowDoubleClicked and so already inside Run. The empty check must come before
// front(), which is undefined on an empty list.
void TObjectInspector::EditWithDialog(const QModelIndex& value) {
    if (designer_.Selection().empty())
        return;
    // The editors work on the first selected component.
    TDesignObject* first = designer_.Selection().front();
    switch (model_->EditorKind(value)) {
    case TPropertyEditorKind::MasterFields: {
        TMasterFieldsEdit editor(designer_, first, this);
        // This dialog hands over its result by Apply, called on acceptance only. The menu and
        // series editors have no such step here, so their results are not looked at.
        if (editor.exec() == QDialog::Accepted)
            editor.Apply();
        break;
    }
    case TPropertyEditorKind::MenuItems: {
        TMenuDesigner editor(designer_, first, this);
        editor.exec();
        break;
    }
    case TPropertyEditorKind::SeriesList: {
        TSeriesListEditor editor(designer_, first, this);
        editor.exec();
        break;
    }
    case TPropertyEditorKind::ReportDesign:
        if (OnEditReport)
            OnEditReport(first);
        break;
    default:
        break;
    }
    model_->Refresh();
}

} // namespace fenrik
