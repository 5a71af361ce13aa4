/*
 * Builds the dialogs that align, size, scale and order objects and edit menus, collections and
 * master fields, and passes the user's choices to the designer. The dialogs with OK and Cancel
 * change nothing while open: Apply reads their widgets, so it has to run while the dialog still
 * exists. The menu and collection editors change the design at once; they keep the name of what
 * they edit, look the object up again for each step and rebuild their views from the design after
 * a change. During a rebuild filling_ keeps their signal handlers from taking the refill for user
 * input.
 */
#include "designer/ui/DesignerDialogs.h"

#include "designer/ComponentMetadata.h"
#include "designer/DesignModel.h"
#include "designer/DesignText.h"
#include "designer/FormDesigner.h"
#include "designer/PropertyEditors.h"
#include "designer/Strings.h"
#include "frame/ui/ErrorGuard.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "serverlink/DataModuleStrings.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fenrik {

namespace {

// Both buttons only end the dialog with accepted or rejected; neither calls Apply. The box is a
// child of the dialog and is deleted with it.
QDialogButtonBox* OkCancel(QDialog* dialog) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

// A group of radio buttons, the first checked; the ids are the rows.
QGroupBox* RadioGroup(const char* caption, std::initializer_list<const char*> items, QButtonGroup*& group,
                      QWidget* parent) {
    auto* box = new QGroupBox(UiText(caption), parent);
    auto* column = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    // The ids are given explicitly because the Apply methods cast checkedId() to an enum. Left to
    // itself, QButtonGroup hands out negative ids starting at -2. The order of the captions
    // therefore has to follow the order of the enum's values.
    int id = 0;
    for (const char* item : items) {
        auto* radio = new QRadioButton(UiText(item), box);
        group->addButton(radio, id++);
        column->addWidget(radio);
    }
    // This needs at least one caption, since button(0) would be null for an empty list. With one
    // button checked the exclusive group keeps exactly one checked, so checkedId() does not return
    // -1 later.
    group->button(0)->setChecked(true);
    return box;
}

// The callback is copied into the connection, so the caller's lambda may be a temporary. What it
// captures has to live as long as parent, which is the context of the connection: Qt drops the
// connection when parent goes.
QPushButton* Button(const char* caption, QWidget* parent, const std::function<void()>& click) {
    auto* b = new QPushButton(UiText(caption), parent);
    QObject::connect(b, &QPushButton::clicked, parent, [click] { click(); });
    return b;
}

// An object named OK of class TButton reads "OK: TButton"; one without a name shows its class
// alone.
std::string DisplayName(const TDesignObject* o) {
    return o->Name().empty() ? o->ClassName() : o->Name() + ": " + o->ClassName();
}

} // namespace

// ---- Align ---------------------------------------------------------------------------------------

TAlignDialog::TAlignDialog(TFormDesigner& designer, QWidget* parent) : QDialog(parent), designer_(designer) {
    setWindowTitle(UiText(text::kAlignCaption));
    auto* grid = new QGridLayout(this);
    // Each caption's place in the list is its id: Centers, the third, has id 2 and reaches the
    // designer as the THorzAlign with value 2. Adding or moving a caption means changing the enum
    // to match, here and in the vertical group.
    grid->addWidget(RadioGroup(text::kHorizontal,
                               {text::kNoChange, text::kLeftSides, text::kCenters, text::kRightSides,
                                text::kSpaceEqually, text::kCenterInWindow},
                               Horizontal, this),
                    0, 0);
    grid->addWidget(RadioGroup(text::kVertical,
                               {text::kNoChange, text::kTops, text::kCenters, text::kBottoms,
                                text::kSpaceEqually, text::kCenterInWindow},
                               Vertical, this),
                    0, 1);
    grid->addWidget(OkCancel(this), 1, 0, 1, 2);
}

// Both directions go in one call, so a choice in both groups reaches the designer together. An
// untouched group sends id 0, its No change row.
void TAlignDialog::Apply() {
    designer_.AlignSelection(static_cast<TFormDesigner::THorzAlign>(Horizontal->checkedId()),
                             static_cast<TFormDesigner::TVertAlign>(Vertical->checkedId()));
}

// ---- Size ----------------------------------------------------------------------------------------

TSizeDialog::TSizeDialog(TFormDesigner& designer, QWidget* parent) : QDialog(parent), designer_(designer) {
    setWindowTitle(UiText(text::kSizeCaption));
    auto* grid = new QGridLayout(this);
    // Builds one direction's column. The group and the spin box come in as references to the
    // members, so the same code fills the width pair and the height pair that Apply reads.
    auto column = [&](const char* caption, const char* valueCaption, QButtonGroup*& group, QSpinBox*& value,
                      int at) {
        QGroupBox* box =
            RadioGroup(caption, {text::kNoChange, text::kShrink, text::kGrow, valueCaption}, group, this);
        value = new QSpinBox(box);
        // The range has to be set, because a QSpinBox stops at 99 by default and larger sizes
        // could not be entered.
        value->setRange(0, 32767);
        box->layout()->addWidget(value);
        grid->addWidget(box, 0, at);
    };
    column(text::kWidth, text::kSizeWidthValue, WidthMode, WidthValue, 0);
    column(text::kHeight, text::kSizeHeightValue, HeightMode, HeightValue, 1);
    grid->addWidget(OkCancel(this), 1, 0, 1, 2);
}

// The spin boxes' values are passed whichever mode is checked, so the mode alone has to tell the
// designer whether a value counts.
void TSizeDialog::Apply() {
    designer_.SizeSelection(
        static_cast<TFormDesigner::TSizeMode>(WidthMode->checkedId()), WidthValue->value(),
        static_cast<TFormDesigner::TSizeMode>(HeightMode->checkedId()), HeightValue->value());
}

// ---- Scale ---------------------------------------------------------------------------------------

TScaleDialog::TScaleDialog(TFormDesigner& designer, QWidget* parent) : QDialog(parent), designer_(designer) {
    setWindowTitle(UiText(text::kScaleCaption));
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(UiText(text::kScalingFactor), this));
    Factor = new QSpinBox(this);
    // The range comes before the value: with the default range of 0 to 99, setValue(100) would be
    // cut to 99 and the dialog would open with the wrong factor.
    Factor->setRange(25, 400);
    Factor->setValue(100);
    column->addWidget(Factor);
    column->addWidget(OkCancel(this));
}

void TScaleDialog::Apply() {
    designer_.ScaleSelection(Factor->value());
}

// ---- Creation Order and Tab Order ----------------------------------------------------------------

TOrderDialog::TOrderDialog(TFormDesigner& designer, TKind kind, QWidget* parent)
    : QDialog(parent), designer_(designer), kind_(kind) {
    setWindowTitle(UiText(kind == TKind::TabOrder ? text::kTabOrderCaption : text::kCreationOrderCaption));
    if (kind == TKind::TabOrder) {
        // The controls beside the selected one, or inside the selected container.
        TDesignObject* s = designer.Selection().empty() ? designer.Root() : designer.Selection().front();
        // The container is the parent of the first selected object. An empty selection, the root
        // itself and an object without a parent all lead to the root. Apply needs the same
        // container again, so it is kept.
        container_ = s == designer.Root() || !s->Parent() ? designer.Root() : s->Parent();
        objects_ = designer.TabOrderList(container_);
    } else {
        objects_ = designer.CreationOrder();
    }
    auto* row = new QHBoxLayout;
    List = new QListWidget(this);
    // Row i of the list shows objects_[i]. Apply sends objects_ and not the rows, so whatever
    // reorders the one has to reorder the other.
    for (const TDesignObject* o : objects_)
        List->addItem(ToQString(DisplayName(o)));
    if (List->count() > 0)
        List->setCurrentRow(0);
    row->addWidget(List, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Button(text::kUp, this, [this] { MoveCurrent(-1); }));
    buttons->addWidget(Button(text::kDown, this, [this] { MoveCurrent(1); }));
    buttons->addStretch(1);
    row->addLayout(buttons);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(OkCancel(this));
}

// Moves the current row by one place and keeps the list and objects_ in step. A swap matches
// taking a row out and putting it back only for neighbours, so delta has to be -1 or 1. Moving row
// 2 up swaps objects_[2] and objects_[1], then puts the row in at 1.
void TOrderDialog::MoveCurrent(int delta) {
    const int at = List->currentRow();
    const int to = at + delta;
    // The test of at is needed beside the one of to: with no current row at is -1, and moving down
    // would give to = 0, which is in range.
    if (at < 0 || to < 0 || to >= List->count())
        return;
    std::swap(objects_[static_cast<std::size_t>(at)], objects_[static_cast<std::size_t>(to)]);
    // takeItem hands the item over without deleting it and insertItem gives it back to the list.
    // The current row shifts to a neighbour meanwhile, so it is set again afterwards and repeated
    // clicks keep moving the same object.
    QListWidgetItem* item = List->takeItem(at);
    List->insertItem(to, item);
    List->setCurrentRow(to);
}

// container_ is set only for the tab order; the creation order covers the designer's whole list
// and needs none.
void TOrderDialog::Apply() {
    if (kind_ == TKind::TabOrder)
        designer_.SetTabOrder(container_, objects_);
    else
        designer_.SetCreationOrder(objects_);
}

// ---- the menu designer ---------------------------------------------------------------------------

TMenuDesigner::TMenuDesigner(TFormDesigner& designer, TDesignObject* menu, QWidget* parent)
    : QDialog(parent), designer_(designer), menu_(menu ? menu->Name() : std::string()) {
    setWindowTitle(UiText(text::kMenuDesignerCaption).arg(ToQString(menu_)));
    auto* row = new QHBoxLayout;
    Tree = new QTreeWidget(this);
    Tree->setHeaderHidden(true);
    row->addWidget(Tree, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Button(text::kInsertItem, this, [this] { Run([this] { InsertItem(); }); }));
    buttons->addWidget(Button(text::kAddSubItem, this, [this] { Run([this] { AddSubItem(); }); }));
    buttons->addWidget(Button(text::kDeleteItem, this, [this] { Run([this] { DeleteItem(); }); }));
    buttons->addWidget(Button(text::kUp, this, [this] { Run([this] { MoveItem(-1); }); }));
    buttons->addWidget(Button(text::kDown, this, [this] { Run([this] { MoveItem(1); }); }));
    buttons->addStretch(1);
    row->addLayout(buttons);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    auto* captionRow = new QHBoxLayout;
    captionRow->addWidget(new QLabel(UiText(text::kCaptionLabel), this));
    Caption = new QLineEdit(this);
    captionRow->addWidget(Caption, 1);
    column->addLayout(captionRow);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(close);
    // editingFinished comes on Return and also when the field loses the focus, so leaving the
    // field is enough to store the caption.
    connect(Caption, &QLineEdit::editingFinished, this,
            [this] { Run([this] { SetCaption(Caption->text()); }); });
    // Shows the caption of the newly current item, read from the design and not from the tree,
    // because the tree shows the object's name when the caption is empty.
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this] {
        if (filling_)
            return;
        const TDesignObject* o = CurrentObject();
        const TDesignValue* v = o ? o->Value("Caption") : nullptr;
        Caption->setText(v ? ToQString(v->Text) : QString());
    });
    Fill();
}

void TMenuDesigner::Run(const std::function<void()>& work) {
    RunGuarded(work);
}

// Goes from the tree item to the object by the name stored under Qt::UserRole. The tree holds no
// object pointers, so the result is null with no current item or when the designer finds no object
// of that name.
TDesignObject* TMenuDesigner::CurrentObject() const {
    QTreeWidgetItem* item = Tree->currentItem();
    return item ? designer_.FindObject(FromQString(item->data(0, Qt::UserRole).toString())) : nullptr;
}

void TMenuDesigner::Fill() {
    filling_ = true;
    // The name has to be read before clear(), which removes the current item it is taken from.
    const std::string current = CurrentObject() ? CurrentObject()->Name() : std::string();
    Tree->clear();
    std::function<void(const TDesignObject*, QTreeWidgetItem*)> add = [&](const TDesignObject* parent,
                                                                          QTreeWidgetItem* under) {
        for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
            const TDesignObject* c = parent->Child(i);
            // Skipping a child also skips everything below it, since the recursion starts only
            // further down. The tree's row numbers can therefore differ from the child indexes in
            // the design.
            if (!designer_.Metadata().InheritsFrom(c->ClassName(), "TMenuItem"))
                continue;
            const TDesignValue* caption = c->Value("Caption");
            auto* item = under ? new QTreeWidgetItem(under) : new QTreeWidgetItem(Tree);
            item->setText(0, ToQString(caption && !caption->Text.empty() ? caption->Text : c->Name()));
            item->setData(0, Qt::UserRole, ToQString(c->Name()));
            add(c, item);
        }
    };
    if (const TDesignObject* menu = designer_.FindObject(menu_))
        add(menu, nullptr);
    Tree->expandAll();
    // The flag is cleared before an item is made current, so that currentItemChanged gets through
    // and loads the Caption field for it.
    filling_ = false;
    if (TDesignObject* o = designer_.FindObject(current))
        Select(o);
    else if (Tree->topLevelItemCount() > 0)
        Tree->setCurrentItem(Tree->topLevelItem(0));
}

// Makes the item with the object's name current. The wildcard with the recursive flag returns the
// items of all levels, which a walk over the top level would miss.
void TMenuDesigner::Select(const TDesignObject* object) {
    const auto found = Tree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
    for (QTreeWidgetItem* item : found)
        if (FromQString(item->data(0, Qt::UserRole).toString()) == object->Name())
            Tree->setCurrentItem(item);
}

// Passes the current item's own index as the new item's position. With children A, B, C and B
// current, at is 1. With no current item the parent is the menu and at is its child count.
void TMenuDesigner::InsertItem() {
    TDesignObject* menu = designer_.FindObject(menu_);
    TDesignObject* current = CurrentObject();
    TDesignObject* parent = current ? current->Parent() : menu;
    std::size_t at = parent ? parent->ChildCount() : 0;
    // The index is counted over all the parent's children, not over the tree's rows, because the
    // tree leaves out children that are no menu items. The test of current also keeps the loop
    // from running with a null menu.
    for (std::size_t i = 0; current && i < parent->ChildCount(); ++i)
        if (parent->Child(i) == current)
            at = i;
    if (TDesignObject* item = designer_.InsertMenuItem(parent, at, std::string())) {
        Fill();
        Select(item);
    }
}

void TMenuDesigner::AddSubItem() {
    TDesignObject* parent = CurrentObject() ? CurrentObject() : designer_.FindObject(menu_);
    // SIZE_MAX is larger than any child index, so it names no existing place among the children.
    if (TDesignObject* item = designer_.InsertMenuItem(parent, SIZE_MAX, std::string())) {
        Fill();
        Select(item);
    }
}

// The tree item still carries the deleted object's name when Fill runs. If that name is no longer
// found, Fill falls back to the first top-level item.
void TMenuDesigner::DeleteItem() {
    if (TDesignObject* o = CurrentObject()) {
        designer_.DeleteMenuItem(o);
        Fill();
    }
}

void TMenuDesigner::MoveItem(int delta) {
    if (TDesignObject* o = CurrentObject()) {
        designer_.MoveMenuItem(o, delta);
        Fill();
        Select(o);
    }
}

void TMenuDesigner::SetCaption(const QString& caption) {
    TDesignObject* o = CurrentObject();
    if (!o)
        return;
    const TDesignValue* now = o->Value("Caption");
    const std::string text = FromQString(caption);
    // An unchanged text has to stop here, because editingFinished also fires when the user merely
    // passes through the field; each pass would otherwise set the value and rebuild the tree. A
    // missing Caption counts as empty text.
    if ((now ? now->Text : std::string()) == text)
        return;
    designer_.SetValueOf(o, "Caption", TDesignValue::FromString(text));
    Fill();
}

// ---- the collection editor -----------------------------------------------------------------------

TCollectionEditor::TCollectionEditor(TFormDesigner& designer, TDesignObject* object, const std::string& path,
                                     QWidget* parent)
    : QDialog(parent), designer_(designer), object_(object ? object->Name() : std::string()), path_(path) {
    itemClass_ = object ? designer.Metadata().CollectionItemClass(object->ClassName(), path) : std::string();
    setWindowTitle(UiText(text::kCollectionEditorCaption).arg(ToQString(object_ + "." + path_)));
    auto* row = new QHBoxLayout;
    Items = new QListWidget(this);
    row->addWidget(Items, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Button(text::kAddItem, this, [this] { Run([this] { AddItem(); }); }));
    buttons->addWidget(Button(text::kDeleteItem, this, [this] { Run([this] { DeleteItem(); }); }));
    buttons->addWidget(Button(text::kUp, this, [this] { Run([this] { MoveItem(-1); }); }));
    buttons->addWidget(Button(text::kDown, this, [this] { Run([this] { MoveItem(1); }); }));
    buttons->addStretch(1);
    row->addLayout(buttons);
    Values = new QTableWidget(0, 2, this);
    Values->horizontalHeader()->setStretchLastSection(true);
    Values->horizontalHeader()->hide();
    Values->verticalHeader()->hide();
    row->addWidget(Values, 1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(close);
    connect(Items, &QListWidget::currentRowChanged, this, [this] {
        if (!filling_)
            FillValues();
    });
    // Only the value column is an edit. Both texts are copied before the work starts, because
    // SetItemValue ends in a refill that deletes the table's items.
    connect(Values, &QTableWidget::cellChanged, this, [this](int r, int c) {
        if (filling_ || c != 1)
            return;
        const std::string name = FromQString(Values->item(r, 0)->text());
        const std::string value = FromQString(Values->item(r, 1)->text());
        Run([&] { SetItemValue(name, value); });
        // When SetItemValue stored nothing, this fill puts the value from the design back into the
        // cell in place of the typed text.
        FillValues();
    });
    Fill();
}

void TCollectionEditor::Run(const std::function<void()>& work) {
    RunGuarded(work);
}

// Rebuilds the list and then the values of the current row. The flag is a plain bool and not a
// counter, so it is cleared before FillValues, which sets and clears it itself.
void TCollectionEditor::Fill() {
    filling_ = true;
    const int current = Items->currentRow();
    Items->clear();
    const TDesignObject* o = designer_.FindObject(object_);
    const auto items = designer_.CollectionItems(o, path_);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Named by its FieldName, Caption or Text when it has one.
        std::string name;
        // The first of these properties with a non-empty text wins, in the order the item stores
        // them. An empty Caption followed by FieldName ID gives "0 - ID"; with none the item's
        // class stands in.
        for (const TDesignProperty& p : items[i].Properties)
            if (name.empty() &&
                (SameText(p.Name, "FieldName") || SameText(p.Name, "Caption") || SameText(p.Name, "Text")))
                name = p.Value.Text;
        Items->addItem(ToQString(std::to_string(i) + " - " + (name.empty() ? itemClass_ : name)));
    }
    // Keeps the row number, cut to the last row: with row 2 current and two items left it becomes
    // 1. An empty collection gives -1, which means no current row.
    Items->setCurrentRow(std::min(current < 0 ? 0 : current, Items->count() - 1));
    filling_ = false;
    FillValues();
}

// Lists the properties the item's class has, not just the stored ones: each row starts with the
// metadata's default, and a stored value of the same name, compared without case, replaces it.
void TCollectionEditor::FillValues() {
    filling_ = true;
    Values->setRowCount(0);
    const TDesignObject* o = designer_.FindObject(object_);
    const auto items = designer_.CollectionItems(o, path_);
    const int at = Items->currentRow();
    if (at >= 0 && at < static_cast<int>(items.size())) {
        const TComponentMetadata& meta = designer_.Metadata();
        for (const TPropInfo& p : meta.Properties(itemClass_)) {
            const TTypeKind kind = meta.KindOf(p.TypeKey);
            // Classes, methods and sets get no row, so SetItemValue is not asked to parse them
            // from a cell.
            if (p.Defined || kind == TTypeKind::tkClass || kind == TTypeKind::tkMethod ||
                kind == TTypeKind::tkSet)
                continue;
            std::string value = p.Default;
            for (const TDesignProperty& stored : items[static_cast<std::size_t>(at)].Properties)
                if (SameText(stored.Name, p.Name))
                    value = stored.Value.Kind == TDesignValueKind::vkInteger
                                ? std::to_string(stored.Value.Integer)
                            : stored.Value.Kind == TDesignValueKind::vkFloat
                                ? FormatDesignFloat(stored.Value.Float, stored.Value.Suffix)
                                : stored.Value.Text;
            const int row = Values->rowCount();
            Values->insertRow(row);
            auto* name = new QTableWidgetItem(ToQString(p.Name));
            // Without the editable flag the name cell stays as it is, which matters because
            // cellChanged reads the property's name back from it.
            name->setFlags(Qt::ItemIsEnabled);
            Values->setItem(row, 0, name);
            Values->setItem(row, 1, new QTableWidgetItem(ToQString(value)));
        }
    }
    filling_ = false;
}

void TCollectionEditor::AddItem() {
    designer_.AddCollectionItem(designer_.FindObject(object_), path_);
    Fill();
    // Fill went back to the old row number, so the last row is chosen afterwards, and that change
    // also fills the values.
    Items->setCurrentRow(Items->count() - 1);
}

void TCollectionEditor::DeleteItem() {
    const int at = Items->currentRow();
    if (at < 0)
        return;
    designer_.DeleteCollectionItem(designer_.FindObject(object_), path_, static_cast<std::size_t>(at));
    Fill();
}

// The bounds are tested before the casts, as -1 turned into a size_t would be a huge index. Moving
// row 0 up gives to = -1 and stops here.
void TCollectionEditor::MoveItem(int delta) {
    const int at = Items->currentRow();
    const int to = at + delta;
    if (at < 0 || to < 0 || to >= Items->count())
        return;
    designer_.MoveCollectionItem(designer_.FindObject(object_), path_, static_cast<std::size_t>(at),
                                 static_cast<std::size_t>(to));
    Fill();
    // Fill keeps the row number, which now belongs to another item, so the selection is moved
    // along with the item.
    Items->setCurrentRow(to);
}

// Turns the cell's text into a value of the property's type and stores it. Text that does not fit
// an integer, float or enumeration throws before the design is touched, which is why the call goes
// through Run.
void TCollectionEditor::SetItemValue(const std::string& name, const std::string& text) {
    const int at = Items->currentRow();
    const TComponentMetadata& meta = designer_.Metadata();
    const TPropInfo* p = meta.FindProperty(itemClass_, name);
    if (at < 0 || !p)
        return;
    const std::string t(Trim(text));
    TDesignValue v;
    switch (meta.KindOf(p->TypeKey)) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64: {
        // Identifiers of the type are tried before plain numbers, and either way the number is
        // what gets stored.
        auto n = meta.IdentToInt(p->TypeKey, t);
        if (!n)
            n = ServerTextToInteger(t);
        if (!n)
            throw ETarvelUserError(text::kInvalidPropertyValue);
        v = TDesignValue::FromInteger(*n);
        break;
    }
    case TTypeKind::tkFloat: {
        const auto f = ServerTextToFloat(t);
        if (!f)
            throw ETarvelUserError(text::kInvalidPropertyValue);
        v = TDesignValue::FromFloat(*f);
        break;
    }
    case TTypeKind::tkEnumeration: {
        const TTypeInfo* type = meta.FindType(p->TypeKey);
        std::string ident;
        if (type)
            for (const std::string& e : type->EnumNames)
                if (SameText(e, t))
                    ident = e;
        if (ident.empty())
            throw ETarvelUserError(text::kInvalidPropertyValue);
        v = TDesignValue::FromIdent(ident);
        break;
    }
    default:
        // The untrimmed text is used here, so leading and trailing blanks in a string survive; the
        // other cases parse the trimmed copy.
        v = TDesignValue::FromString(text);
    }
    designer_.SetCollectionItemValue(designer_.FindObject(object_), path_, static_cast<std::size_t>(at),
                                     p->Name, v);
    const int keep = at;
    Fill();
    Items->setCurrentRow(keep);
}

// ---- MasterFields --------------------------------------------------------------------------------

TMasterFieldsEdit::TMasterFieldsEdit(TFormDesigner& designer, TDesignObject* dataSet, QWidget* parent)
    : QDialog(parent), designer_(designer), dataSet_(dataSet) {
    // The data set is dereferenced here and again in Apply, so it must not be null and has to
    // outlive the dialog. Names and Checked run in parallel: entry i of both describes one field.
    const TMasterFieldsChoice choice = MasterFieldsChoice(designer, *dataSet);
    setWindowTitle(UiText(text::kMasterFieldsCaption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto* column = new QVBoxLayout(this);
    auto* label = new QLabel(UiText(text::kAvailableFields), this);
    column->addWidget(label);
    Fields = new QListWidget(this);
    label->setBuddy(Fields);
    for (std::size_t i = 0; i < choice.Names.size(); ++i) {
        auto* item = new QListWidgetItem(ToQString(choice.Names[i]), Fields);
        // The checkable flag lets the user toggle the box; the editable flag is left out, so Apply
        // reads the names back unchanged.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(choice.Checked[i] ? Qt::Checked : Qt::Unchecked);
    }
    column->addWidget(Fields);
    auto* box = new QDialogButtonBox(this);
    box->addButton(UiText(text::kOkButton), QDialogButtonBox::AcceptRole)->setDefault(true);
    box->addButton(UiText(text::kCancelButton), QDialogButtonBox::RejectRole);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(box);
}

// Builds a fresh choice from the rows, unchecked ones included, so the two lists again have one
// entry for each field in the order shown.
void TMasterFieldsEdit::Apply() {
    TMasterFieldsChoice choice;
    for (int i = 0; i < Fields->count(); ++i) {
        choice.Names.push_back(FromQString(Fields->item(i)->text()));
        choice.Checked.push_back(Fields->item(i)->checkState() == Qt::Checked);
    }
    ApplyMasterFields(designer_, *dataSet_, choice);
}

} // namespace fenrik
