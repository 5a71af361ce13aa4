// The widgets of the class, property, method, parameter and query pages and of the class type on
// the Storage page, and the page control's own events.

#include "classeditor/ui/ClassPagesForm.h"

#include "classeditor/ClassEditorHost.h"
#include "classeditor/ClassExplorer.h"
#include "classeditor/DialogStrings.h"
#include "classeditor/PageStrings.h"
#include "classeditor/Strings.h"
#include "classeditor/ui/ClassDialogCommands.h"
#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/OverrideForm.h"
#include "classeditor/ui/StoragePageForm.h"
#include "classmodel/CacheClass.h"
#include "codeeditor/ui/CodeAssistFeature.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/EditorBuffer.h"
#include "codeeditor/ui/Highlighters.h"
#include "frame/CommandRegistry.h"
#include "frame/ui/ErrorGuard.h"
#include "frame/ui/LookUpComboBox.h"
#include "frame/ui/RadioGroup.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "platform/ui/MemoText.h"
#include "serverlink/ServerText.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fenrik {

namespace {

// Marks a combo entry that SetComboValue added for a value outside the fixed list. The next call
// finds the entry by this mark and removes it. It sits one past Qt::UserRole, so it does not clash
// with data kept under the plain role.
constexpr int kForeignRole = Qt::UserRole + 1;
// Height of the method extras panel while its fields are hidden. BuildMethodPages fixes the panel
// to it and ApplyServerVersionToPages lifts the limit from version 4.2 on.
constexpr int kPanel11CollapsedHeight = 8;

std::string S(const QString& text) {
    return FromQString(text);
}

// The array's length is deduced from its type, so this takes a real array and not a pointer. Each
// entry goes through UiText, and callers that look an item up later must pass its text through
// UiText as well, as CheckItem does.
template <std::size_t N> QStringList Items(const char* const (&items)[N]) {
    QStringList list;
    for (const char* item : items)
        list << UiText(item);
    return list;
}

// A combo that shows a stored value: the item of that text, or, for a value it has no item for,
// the value itself, kept as a passing item (a drop-down list) or as typed text (an edit box).
void SetComboValue(QComboBox* combo, const std::string& value) {
    // Drops the passing item of the previous value first, so that one record's odd value is not
    // offered for the next. The loop runs from the end because removeItem moves the later entries
    // down: removing entry 3 leaves entries 2, 1 and 0 where they were.
    for (int i = combo->count() - 1; i >= 0; --i)
        if (combo->itemData(i, kForeignRole).toBool())
            combo->removeItem(i);
    const QString text = ToQString(value);
    const int index = combo->findText(text, Qt::MatchExactly);
    if (index >= 0) {
        combo->setCurrentIndex(index);
    } else if (combo->isEditable()) {
        // Deselecting also empties the edit text of an editable combo, so the stored value has to
        // be set after this line, not before it.
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
    } else {
        // With items A and B and the stored value C, C becomes entry 2, gets the mark and is
        // selected, so ComboValue reads C back unchanged. When A is shown next, the loop at the
        // top takes C out again. An empty value with no empty item gets a blank entry in the same
        // way.
        combo->addItem(text);
        combo->setItemData(combo->count() - 1, true, kForeignRole);
        combo->setCurrentIndex(combo->count() - 1);
    }
}

// Reads the text and not the index, so a passing item or typed text comes back just as
// SetComboValue put it in. A drop-down list with nothing selected gives an empty string.
std::string ComboValue(const QComboBox* combo) {
    return S(combo->currentText());
}

void AddChecks(QListWidget* list, const QStringList& items) {
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // A list item has no check box until it is given a check state; the checkable flag alone
        // does not draw one. The list owns the item, since the constructor was given the list as
        // its parent.
        item->setCheckState(Qt::Unchecked);
    }
}

// Finds a keyword by its whole text and returns null when the list does not have it. That is a
// normal result: some keywords are added only for newer servers, so callers must allow for null.
QListWidgetItem* CheckItem(const QListWidget* list, const char* text) {
    const QList<QListWidgetItem*> found = list->findItems(UiText(text), Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// A null item is ignored, so callers can pass the result of CheckItem or of item(i) straight in.
void SetChecked(QListWidgetItem* item, bool on) {
    if (item)
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

bool Checked(const QListWidgetItem* item) {
    return item && item->checkState() == Qt::Checked;
}

// Without a value the box is left as it stands, and a keyword the list does not have is skipped.
// It is the counterpart of ReadOptional.
void SetOptional(const QListWidget* list, const char* text, const std::optional<bool>& value) {
    if (value)
        SetChecked(CheckItem(list, text), *value);
}

// Keeps "not offered" apart from "off": no value means that the list has no such item, while false
// means that the item is there and unticked. The code that saves can tell the two cases apart.
std::optional<bool> ReadOptional(const QListWidget* list, const char* text) {
    if (const QListWidgetItem* item = CheckItem(list, text))
        return Checked(item);
    return std::nullopt;
}

// Looks before it adds, so that a second connection to a newer server does not put the same
// keyword in the list twice.
void AddCheckIfMissing(QListWidget* list, const char* text) {
    if (!CheckItem(list, text))
        AddChecks(list, {UiText(text)});
}

// Tall enough for every item.
void FitCheckList(QListWidget* list) {
    // The first row's height stands for the whole list, so the rows are taken to be equally tall.
    // Ten rows of 17 pixels give 10 * 17 + 5 = 175. An empty list has no row to measure, since
    // sizeHintForRow would answer -1, and gets just the 5 pixels. Call this again after adding
    // items, because the height is fixed.
    const int row = list->count() ? list->sizeHintForRow(0) : 0;
    list->setFixedHeight(list->count() * row + 5);
}

// Puts the widgets side by side without margins, so the row lines up with the single fields of the
// form. The layout makes the row their parent, and a hidden widget leaves its space to the others.
QWidget* Row(std::initializer_list<QWidget*> widgets) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    return row;
}

// A page's form.
QFormLayout* PageForm(QWidget* page) {
    // The page must not have a layout yet, as Qt refuses a second one. The form that is returned
    // belongs to the inner widget of the scroll area and not to the page itself, so rows added to
    // it scroll.
    auto* column = new QVBoxLayout(page);
    // The page scrolls rather than holding the window to its fields' height.
    auto* scroll = new QScrollArea;
    // Lets the inner widget follow the width of the view. Without it the fields would stay at
    // their preferred width when the window grows.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    auto* form = new QFormLayout(inner);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    scroll->setWidget(inner);
    column->addWidget(scroll);
    return form;
}

// A description memo: Tab moves on to the next field, as on the rest of the page, instead of
// typing a tab into the text (which would leave the page modified by merely passing through).
QPlainTextEdit* Memo() {
    auto* memo = new QPlainTextEdit;
    memo->setTabChangesFocus(true);
    return memo;
}

// Tab visits the fields in this order. The type boxes are made before the fields around them, so
// creation order alone would put them first.
void ChainTabOrder(std::initializer_list<QWidget*> widgets) {
    QWidget* previous = nullptr;
    for (QWidget* w : widgets) {
        // Links neighbours in pairs: for A, B and C it sets A before B, then B before C. Qt needs
        // both widgets in the same window for this, so the chain is set after the form rows have
        // taken the widgets in.
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

// A page's type box; it is made first on its page.
TLookUpComboBox* TypeBox(QWidget* page, bool alwaysComplete) {
    // The page is the parent only until the form row takes the box in. Property types are made
    // with alwaysComplete on, return types and query types with it off.
    auto* combo = new TLookUpComboBox(page);
    combo->SetDropListCount(8);
    combo->SetAlwaysComplete(alwaysComplete);
    return combo;
}

TSynEdit* MakeEditor(QWidget* page, const char* name) {
    auto* editor = new TSynEdit(page);
    editor->setObjectName(QString::fromLatin1(name));
    return editor;
}

} // namespace

TClassPagesForm::TClassPagesForm(TClassEditorHost& host, TClassEditor& editor,
                                 const TClassPagesPlaces& places, QObject* parent)
    : QObject(parent), TClassPageEditor(host, editor.Explorer()), editor_(editor), places_(places),
      cacheHighlighter_(std::make_unique<TCacheHighlighter>()),
      basicHighlighter_(std::make_unique<TBasicHighlighter>()),
      sqlHighlighter_(std::make_unique<TSqlHighlighter>()) {
    // The window's ObjectScript highlighter starts with the stock colours; saved ones load later.
    cacheHighlighter_->Attributes().ApplyDefaultColors();
    // The order of these calls matters. PlacePages makes the empty page widgets and the storage
    // grid, and the Build methods then fill those pages, so none of them can run before it.
    PlacePages();
    BuildClassPage();
    BuildStoragePart();
    BuildPropertyPage();
    BuildMethodPages();
    BuildParameterPage();
    BuildQueryPages();
    // Takes over the storage page, the class type group and the strategy box, so it comes after
    // PlacePages and BuildStoragePart have made them.
    storagePage_ = std::make_unique<TStoragePageForm>(host, Explorer(), *this, shStorage, rgClassType,
                                                      cmbStorage, cacheHighlighter_.get());
    dialogCommands_ = std::make_unique<TClassDialogCommands>(host, Explorer(), *this);
    // From here on the explorer can reach this form, and its Show and Read methods use the widgets
    // without checking for null. That is why the pages are handed over after the whole form is
    // built.
    Explorer().SetPages(this);
    host.CommandRegistry().SetHandler(TCommandId::ApplyChanges, [this] { miApplyChangesClick(); });
    {
        // Nothing was shown yet, so nothing is left: the class's page starts in front unannounced.
        const QSignalBlocker quiet(places_.PC);
        places_.PC->setCurrentWidget(tsClass);
    }
    // The tab widget reports a change after it has happened and does not say which page was left.
    // This field remembers the page that was in front, so that the handler below can ask whether
    // it may be left.
    shownPage_ = places_.PC->currentWidget();
    connect(places_.PC, &QTabWidget::currentChanged, this, [this] {
        RunGuarded([this] {
            // Moving back to the old page raises the same signal again, inside the
            // setCurrentWidget call below. The flag makes that inner call return at once; without
            // it the user would be asked about leaving a second time.
            if (reverting_)
                return;
            QWidget* now = places_.PC->currentWidget();
            QWidget* leaving = shownPage_;
            // The new page is already in front at this point, so a refusal cannot stop the change
            // and has to undo it. shownPage_ keeps its value then. With no page remembered, or
            // when the same page is reported again, there is nothing to ask.
            if (leaving && leaving != now && !PCChanging(leaving)) {
                reverting_ = true;
                places_.PC->setCurrentWidget(leaving);
                reverting_ = false;
                return;
            }
            // Updated only after the change was accepted, and before PCChange, so that a page
            // change started from there is judged against the page now in front.
            shownPage_ = now;
            PCChange();
        });
    });
}

TClassPagesForm::~TClassPagesForm() {
    // The boxes live on in the window's page control a while longer: a focus change there must
    // not reach the pages.
    TypeCombo->QualifyTyped = nullptr;
    ReturnTypeCombo->QualifyTyped = nullptr;
    // Takes back what the constructor registered. The explorer holds a plain pointer to this form
    // and the command handler captures it, so neither may stay in place once the form is gone.
    Explorer().SetPages(nullptr);
    Host().CommandRegistry().RemoveHandler(TCommandId::ApplyChanges);
    // The counterpart of the AttachCodeEditor calls in BuildMethodPages and BuildQueryPages. Both
    // callbacks are optional, and an editor that is attached at build time has to be detached
    // here.
    if (places_.DetachCodeEditor) {
        places_.DetachCodeEditor(CodeEditor);
        places_.DetachCodeEditor(QueryEditor);
    }
}

void TClassPagesForm::ClassModelCleared() {
    // The base class drops its own state first. FQueryTypes goes with it because ShowQueryValues
    // fills the type box from that list, and the storage page is told last.
    TClassPageEditor::ClassModelCleared();
    FQueryTypes.clear();
    storagePage_->Page().ClassModelCleared();
}

void TClassPagesForm::ShowStoragePage(TClassTreeNode* classNode) {
    storagePage_->ShowStoragePage(classNode);
}

void TClassPagesForm::Watch(QObject* control) {
    // Connects a field to ValueChanged by its widget type; an object of another type is passed
    // over silently. Line edits, check boxes and combos use signals that come from the user alone,
    // so filling them from code reports nothing. Memos, check lists and code editors also report
    // changes made by code. That is why methods that touch the code editor outside a normal fill
    // save and restore the modified flag.
    auto changed = [this] { ValueChanged(); };
    if (auto* e = qobject_cast<QLineEdit*>(control))
        connect(e, &QLineEdit::textEdited, this, changed);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(control))
        connect(m, &QPlainTextEdit::textChanged, this, changed);
    else if (auto* c = qobject_cast<QCheckBox*>(control))
        connect(c, &QCheckBox::clicked, this, changed);
    else if (auto* l = qobject_cast<QListWidget*>(control))
        connect(l, &QListWidget::itemChanged, this, changed);
    else if (auto* s = qobject_cast<TSynEdit*>(control))
        connect(s, &QsciScintilla::textChanged, this, changed);
    else if (auto* b = qobject_cast<QComboBox*>(control)) {
        // Sent when the user picks an entry, even the one already selected, but not when
        // setCurrentIndex is called. An editable combo needs its line edit watched too, because
        // typing does not raise this signal.
        connect(b, &QComboBox::activated, this, changed);
        if (b->isEditable())
            connect(b->lineEdit(), &QLineEdit::textEdited, this, changed);
    }
}

// ---- Building ----------------------------------------------------------------------------------

void TClassPagesForm::PlacePages() {
    // Makes an empty page and hands it to the host, which places it in the page control. The tag
    // groups pages by what they edit: 0 for the class and its storage, 1 for a property, 2 for
    // both method pages, 3 for a parameter and 4 for both query pages.
    auto place = [this](TEditorTab tab, const char* caption, int tag) {
        auto* page = new QWidget;
        Host().PlaceEditorPage(tab, page, caption, tag);
        return page;
    };
    tsProperty = place(TEditorTab::PropertyBasic, text::kBasicPage, 1);
    tsMethod = place(TEditorTab::MethodBasic, text::kBasicPage, 2);
    tsParameter = place(TEditorTab::ParameterBasic, text::kBasicPage, 3);
    tsClass = place(TEditorTab::ClassBasic, text::kBasicPage, 0);
    tsMethodCode = place(TEditorTab::MethodCode, text::kCodePage, 2);
    tsQuery = place(TEditorTab::QueryBasic, text::kBasicPage, 4);
    QTextSheet = place(TEditorTab::QueryText, text::kQueryTextPage, 4);
    shStorage = place(TEditorTab::Storage, text::kStoragePage, 0);

    // The storage list's grid; the storage page puts the class type and its buttons above it.
    auto* grid = new QTableWidget(2, 2, shStorage);
    (new QVBoxLayout(shStorage))->addWidget(grid);
    // The grid is used as a plain two-column list of names and values: 132 and 136 pixels wide,
    // with no headers and no scroll bars.
    grid->horizontalHeader()->setVisible(false);
    grid->verticalHeader()->setVisible(false);
    grid->setColumnWidth(0, 132);
    grid->setColumnWidth(1, 136);
    grid->verticalHeader()->setDefaultSectionSize(16);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TClassPagesForm::BuildClassPage() {
    QWidget* page = tsClass;
    QFormLayout* form = PageForm(page);
    CNameEdit = new QLineEdit;
    // The name stays closed to typing until SetClassNameReadOnly(false) opens it.
    CNameEdit->setReadOnly(true);
    SuperEdit = new QLineEdit;
    auto* superButton = new QToolButton;
    superButton->setObjectName(QStringLiteral("sbSelectSuperClasses"));
    superButton->setText(UiText(text::kEllipsisButton));
    sbSelectSuperClasses = superButton;
    // The button has a panel of its own so that it can be shown or hidden as a unit. While the
    // panel is hidden, SuperEdit takes the whole width of the row.
    Panel23 = Row({sbSelectSuperClasses});
    Panel23->setVisible(false);
    CodeIncEdit = new QLineEdit;
    GenIncEdit = new QLineEdit;
    CompileAfterEdit = new QLineEdit;
    // Hidden, but still in use: ShowClassValues puts the stored value in and ReadClassValues takes
    // it out again, so the value survives a save without being visible. Do not remove the box
    // because it is not seen. edImport works in the same way.
    CompileAfterEdit->setVisible(false);
    auto* btnCompileAfter = new QToolButton;
    btnCompileAfter->setText(UiText(text::kEllipsisButton));
    Panel24 = Row({btnCompileAfter});
    Panel24->setVisible(false);
    CDescriptionMemo = Memo();
    ClassChecks = new QListWidget;
    AddChecks(ClassChecks, Items(text::kClassCheckItems));
    FitCheckList(ClassChecks);

    Panel26 = new QWidget;
    auto* extras = new QFormLayout(Panel26);
    extras->setContentsMargins(0, 0, 0, 0);
    cbClassLanguage = new QComboBox;
    cbClassLanguage->addItems(Items(text::kClassLanguages));
    edImport = new QLineEdit;
    edImport->setVisible(false);
    auto* sbImport = new QToolButton;
    sbImport->setText(UiText(text::kEllipsisButton));
    Panel28 = Row({sbImport});
    Panel28->setVisible(false);
    edTimeCreated = new QLineEdit;
    // The two time boxes are for display. They are not watched, and ReadClassValues does not
    // return them.
    edTimeCreated->setReadOnly(true);
    edTimeChanged = new QLineEdit;
    edTimeChanged->setReadOnly(true);
    cbClassSoapBodyUse = new QComboBox;
    cbClassSoapBodyUse->addItems(Items(text::kSoapBodyUses));
    cbClassSoapBindingStyle = new QComboBox;
    cbClassSoapBindingStyle->addItems(Items(text::kSoapBindingStyles));
    extras->addRow(UiText(text::kLanguage), cbClassLanguage);
    extras->addRow(Row({edImport, Panel28}));
    extras->addRow(UiText(text::kTimeCreated), edTimeCreated);
    extras->addRow(UiText(text::kTimeChanged), edTimeChanged);
    extras->addRow(UiText(text::kSoapBodyUse), cbClassSoapBodyUse);
    extras->addRow(UiText(text::kSoapBindingStyle), cbClassSoapBindingStyle);
    // Stays hidden until ApplyServerVersionToPages finds a server of version 4.2 or later, which
    // is also when ShowClassValues starts to fill most of these fields.
    Panel26->setVisible(false);

    treeHierarchy = new QTreeWidget;
    treeHierarchy->setHeaderHidden(true);
    treeHierarchy->setEditTriggers(QAbstractItemView::NoEditTriggers);

    form->addRow(UiText(text::kName), CNameEdit);
    form->addRow(UiText(text::kSuperClasses), Row({SuperEdit, Panel23}));
    form->addRow(UiText(text::kIncludeCode), CodeIncEdit);
    form->addRow(UiText(text::kIncludeGenerator), GenIncEdit);
    form->addRow(Row({CompileAfterEdit, Panel24}));
    form->addRow(UiText(text::kDescription), CDescriptionMemo);
    form->addRow(ClassChecks);
    form->addRow(Panel26);
    form->addRow(UiText(text::kHierarchy), treeHierarchy);

    // A field that is read in ReadClassValues has to be watched as well, or an edit to it would go
    // unreported. The class type group and the strategy box are connected in BuildStoragePart.
    for (QObject* c : std::initializer_list<QObject*>{SuperEdit, CodeIncEdit, GenIncEdit, CompileAfterEdit,
                                                      CDescriptionMemo, ClassChecks, cbClassLanguage,
                                                      edImport, cbClassSoapBodyUse, cbClassSoapBindingStyle})
        Watch(c);
    connect(CNameEdit, &QLineEdit::textEdited, this, [this] { ValueChanged(); });
    connect(treeHierarchy, &QTreeWidget::itemDoubleClicked, this,
            [this] { RunGuarded([this] { treeHierarchyDblClick(); }); });
    connect(superButton, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { sbSelectSuperClassesClick(); }); });
    connect(btnCompileAfter, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { btnCompileAfterClick(); }); });
    connect(sbImport, &QToolButton::clicked, this, [this] { RunGuarded([this] { sbImportClick(); }); });
}

void TClassPagesForm::BuildStoragePart() {
    QWidget* page = shStorage;
    // PlacePages has already given this page a layout that holds the grid, and Qt refuses a second
    // layout on the same widget. So the existing one is reused, and a new one is made only if
    // there is none.
    auto* column = qobject_cast<QVBoxLayout*>(page->layout());
    if (!column)
        column = new QVBoxLayout(page);
    // Starts with no button chosen. ApplyServerVersionToPages replaces the list of types later,
    // with one more entry from version 4.2 on.
    rgClassType = new TRadioGroup(UiText(text::kClassType), Items(text::kFormClassTypes), -1);
    cmbStorage = new QComboBox;
    cmbStorage->setEditable(true);
    auto* top = new QFormLayout;
    top->addRow(rgClassType);
    top->addRow(UiText(text::kStorageStrategy), cmbStorage);
    // Position 0 puts the class type and the strategy above the grid, which is already in the
    // layout.
    column->insertLayout(0, top);
    connect(rgClassType, &TRadioGroup::Clicked, this, [this] {
        // Notes that the user chose a type, as opposed to one merely being shown. ShowClassValues
        // clears the flag and ReadClassValues passes it on as ClassTypeChanged.
        classTypeChosen_ = true;
        ValueChanged();
    });
    Watch(cmbStorage);
}

void TClassPagesForm::BuildPropertyPage() {
    TypeCombo = TypeBox(tsProperty, true);
    QFormLayout* form = PageForm(tsProperty);
    PNameEdit = new QLineEdit;
    CollectionCB = new QComboBox;
    CollectionCB->addItems(Items(text::kCollections));
    InitValueEdit = new QLineEdit;
    DescriptionMemo = Memo();
    ChracteristicsLB = new QListWidget;
    AddChecks(ChracteristicsLB, Items(text::kPropertyCheckItems));
    FitCheckList(ChracteristicsLB);
    cbRelationship = new QCheckBox(UiText(text::kRelationship));
    cmbCardinality = new QComboBox;
    cmbCardinality->addItems(Items(text::kCardinalities));
    cmbInverse = new QComboBox;
    cmbInverse->setEditable(true);
    edPropSequenceNumber = new QLineEdit;
    Panel25 = new QWidget;
    edPropUDLTexts = new QLineEdit;
    // Display only: ReadPropertyValues does not return the text.
    edPropUDLTexts->setReadOnly(true);
    auto* udl = new QFormLayout(Panel25);
    udl->setContentsMargins(0, 0, 0, 0);
    udl->addRow(UiText(text::kUdlTexts), edPropUDLTexts);
    Panel25->setVisible(false);
    ParamsView = new QTreeWidget;
    ParamsView->setColumnCount(2);
    ParamsView->setHeaderLabels({UiText(text::kParameterColumn), UiText(text::kValueColumn)});
    ParamsView->setColumnWidth(0, text::kParameterColumnWidth);
    ParamsView->setColumnWidth(1, text::kValueColumnWidth);
    ParamsView->setRootIsDecorated(false);
    ParamsView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    form->addRow(UiText(text::kName), PNameEdit);
    form->addRow(UiText(text::kType), TypeCombo);
    form->addRow(UiText(text::kCollection), CollectionCB);
    form->addRow(UiText(text::kInitialValue), InitValueEdit);
    form->addRow(UiText(text::kDescription), DescriptionMemo);
    form->addRow(ChracteristicsLB);
    form->addRow(cbRelationship);
    form->addRow(UiText(text::kCardinality), cmbCardinality);
    form->addRow(UiText(text::kInverse), cmbInverse);
    form->addRow(UiText(text::kSequenceNumber), edPropSequenceNumber);
    form->addRow(Panel25);
    form->addRow(ParamsView);
    ChainTabOrder({PNameEdit, TypeCombo, CollectionCB, InitValueEdit, DescriptionMemo, ChracteristicsLB,
                   cbRelationship, cmbCardinality, cmbInverse, edPropSequenceNumber, ParamsView});

    // TypeCombo, cbRelationship and ParamsView are not in this list because their own handlers
    // below call ValueChanged after doing more work. Adding them here would report the same change
    // twice.
    for (QObject* c :
         std::initializer_list<QObject*>{PNameEdit, CollectionCB, InitValueEdit, DescriptionMemo,
                                         ChracteristicsLB, cmbCardinality, cmbInverse, edPropSequenceNumber})
        Watch(c);
    // Lets the box complete a short typed name with the package of the current class. The function
    // captures this form, so the destructor has to clear it.
    TypeCombo->QualifyTyped = [this](const QString& typed) { return QualifiedTypeName(typed); };
    // Both signals are needed to catch typed text as well as a pick from the list, and they lead
    // to the same handler.
    connect(TypeCombo, &TLookUpComboBox::Changed, this, [this] { TypeCBChange(); });
    connect(TypeCombo, &QComboBox::activated, this, [this] { TypeCBChange(); });
    connect(cbRelationship, &QCheckBox::clicked, this, [this] { cbRelationshipClick(); });
    connect(ParamsView, &QTreeWidget::itemDoubleClicked, this,
            [this] { RunGuarded([this] { ParamsViewDblClick(); }); });
}

void TClassPagesForm::BuildMethodPages() {
    // The method type box is filled by FillTypeCombo each time a method is shown, so it starts
    // empty here.
    ReturnTypeCombo = TypeBox(tsMethod, false);
    QFormLayout* form = PageForm(tsMethod);
    MNameEdit = new QLineEdit;
    isClientMethod = new QCheckBox(UiText(text::kClientMethod));
    isWebMethod = new QCheckBox(UiText(text::kWebMethod));
    isClassMethod = new QCheckBox(UiText(text::kClassMethod));
    MDescriptionMemo = Memo();
    ParamsEdit = new QLineEdit;
    CodeModeCB = new QComboBox;
    ChecksLB = new QListWidget;
    AddChecks(ChecksLB, Items(text::kMethodCheckItems));
    FitCheckList(ChecksLB);

    // The method extras panel, between the name and the return type: the three check boxes and
    // the fields of later servers.
    Panel11 = new QWidget;
    Panel11->setObjectName(QStringLiteral("Panel11"));
    auto* panel = new QVBoxLayout(Panel11);
    panel->setContentsMargins(0, 0, 0, 0);
    methodExtras_ = new QWidget;
    panel->addWidget(methodExtras_);
    auto* extras = new QFormLayout(methodExtras_);
    extras->setContentsMargins(0, 0, 0, 0);
    extras->addRow(Row({isClientMethod, isWebMethod, isClassMethod}));
    pnlLanguagePlace = new QWidget;
    cbMethodLang = new QComboBox;
    cbMethodLang->addItems(Items(text::kMethodLanguages));
    auto* language = new QFormLayout(pnlLanguagePlace);
    language->setContentsMargins(0, 0, 0, 0);
    language->addRow(UiText(text::kLanguage), cbMethodLang);
    edtSQLName = new QLineEdit;
    edtGenerateAfter = new QLineEdit;
    // This box and edtPlaceAfter are hidden but carry their stored values from ShowMethodValues to
    // ReadMethodValues, so a save does not lose them.
    edtGenerateAfter->setVisible(false);
    edtPlaceAfter = new QLineEdit;
    edtPlaceAfter->setVisible(false);
    auto* speedButton2 = new QToolButton;
    speedButton2->setText(UiText(text::kEllipsisButton));
    auto* speedButton3 = new QToolButton;
    speedButton3->setText(UiText(text::kEllipsisButton));
    Panel2 = Row({speedButton2});
    Panel2->setVisible(false);
    Panel27 = Row({speedButton3});
    Panel27->setVisible(false);
    edClientName = new QLineEdit;
    edPublicList = new QLineEdit;
    edSequenceNumber = new QLineEdit;
    edSoapBindingStyle = new QComboBox;
    edSoapBindingStyle->addItems(Items(text::kSoapBindingStyles));
    edSoapBodyUse = new QComboBox;
    edSoapBodyUse->addItems(Items(text::kSoapBodyUses));
    extras->addRow(pnlLanguagePlace);
    extras->addRow(UiText(text::kSqlName), edtSQLName);
    extras->addRow(Row({edtGenerateAfter, Panel2}));
    extras->addRow(Row({edtPlaceAfter, Panel27}));
    extras->addRow(UiText(text::kClientName), edClientName);
    extras->addRow(UiText(text::kPublicList), edPublicList);
    extras->addRow(UiText(text::kSequenceNumber), edSequenceNumber);
    extras->addRow(UiText(text::kSoapBindingStyle), edSoapBindingStyle);
    extras->addRow(UiText(text::kSoapBodyUse), edSoapBodyUse);
    // Collapsed as the form was designed, until a reconnect finds a server that has these fields;
    // nothing in it takes the focus meanwhile.
    Panel11->setFixedHeight(kPanel11CollapsedHeight);
    methodExtras_->setVisible(false);

    form->addRow(UiText(text::kName), MNameEdit);
    form->addRow(Panel11);
    form->addRow(UiText(text::kReturnType), ReturnTypeCombo);
    form->addRow(UiText(text::kArguments), ParamsEdit);
    form->addRow(UiText(text::kCodeMode), CodeModeCB);
    form->addRow(UiText(text::kDescription), MDescriptionMemo);
    form->addRow(ChecksLB);
    ChainTabOrder({MNameEdit, isClientMethod, isWebMethod, isClassMethod, cbMethodLang, edtSQLName,
                   edtGenerateAfter, edtPlaceAfter, edClientName, edPublicList, edSequenceNumber,
                   edSoapBindingStyle, edSoapBodyUse, ReturnTypeCombo, ParamsEdit, CodeModeCB,
                   MDescriptionMemo, ChecksLB});
    // The check boxes and the keyword list edit two copies of the same keywords, and the save
    // writes the check box's copy last: each follows the other, so what the user changes is kept.
    auto follow = [this](QCheckBox* box, const char* item) {
        // The toggled signal also comes from setChecked, so the two copies stay in step when code
        // changes a box, as cbMethodLangChange does, and not just when the user clicks.
        connect(box, &QCheckBox::toggled, this, [this, item](bool on) {
            // Looked up at each change and not once at build time, because
            // ApplyServerVersionToPages may add the keyword to the list later. Until then the box
            // has no partner and the lookup gives null.
            QListWidgetItem* listItem = CheckItem(ChecksLB, item);
            // The comparison ends the exchange. Ticking the box ticks the list item, the item's
            // signal then finds the box already ticked, and nothing more happens. Without the test
            // on both sides the two handlers would keep calling on each other for no purpose.
            if (listItem && Checked(listItem) != on)
                SetChecked(listItem, on);
        });
    };
    follow(isClassMethod, text::kClassMethod);
    follow(isWebMethod, text::kWebMethod);
    connect(ChecksLB, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // Finds which box belongs to the changed item. Other keywords in the list have no box, so
        // they give null and are left alone here; Watch still reports their change.
        QCheckBox* box = item == CheckItem(ChecksLB, text::kClassMethod) ? isClassMethod
                         : item == CheckItem(ChecksLB, text::kWebMethod) ? isWebMethod
                                                                         : nullptr;
        if (box && box->isChecked() != Checked(item))
            box->setChecked(Checked(item));
    });

    QWidget* code = tsMethodCode;
    auto* column = new QVBoxLayout(code);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    lblPrototype = new QLabel;
    lblPrototype->setObjectName(QStringLiteral("lblPrototype"));
    lblPrototype->setTextFormat(Qt::PlainText);
    CodeEditor = MakeEditor(code, "CodeEditor");
    // The editor borrows the highlighter, which this form owns. SetMethodHighlighter swaps it for
    // the Basic one when the method's language calls for it.
    CodeEditor->SetHighLighter(cacheHighlighter_.get());
    column->addWidget(lblPrototype);
    // The stretch factor gives the editor the height that is left below the one-line prototype.
    column->addWidget(CodeEditor, 1);
    if (places_.AttachCodeEditor)
        places_.AttachCodeEditor(CodeEditor, TCodeEditorKind::MethodCode);

    // ReturnTypeCombo and cbMethodLang are absent because they are connected separately below. A
    // click on a box that has a partner in the list can report twice, once for the box and once
    // for the list item, so ValueChanged has to cope with repeated calls.
    for (QObject* c : std::initializer_list<QObject*>{
             MNameEdit, isClientMethod, isWebMethod, isClassMethod, MDescriptionMemo, ParamsEdit, CodeModeCB,
             ChecksLB, edtSQLName, edtGenerateAfter, edtPlaceAfter, edClientName, edPublicList,
             edSequenceNumber, edSoapBindingStyle, edSoapBodyUse, CodeEditor})
        Watch(c);
    ReturnTypeCombo->QualifyTyped = [this](const QString& typed) { return QualifiedTypeName(typed); };
    connect(ReturnTypeCombo, &TLookUpComboBox::Changed, this, [this] { ValueChanged(); });
    connect(ReturnTypeCombo, &QComboBox::activated, this, [this] { ValueChanged(); });
    // The first call picks the highlighter for the new language. The second reports the change and
    // sets the boxes that go with the language. Since activated comes from the user alone, showing
    // a method runs neither.
    connect(cbMethodLang, &QComboBox::activated, this, [this] {
        cbMethodLangClick();
        cbMethodLangChange();
    });
    connect(speedButton2, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { edtGenerateAfterButtonClick(); }); });
    connect(speedButton3, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { edtPlaceAfterButtonClick(); }); });
}

void TClassPagesForm::BuildParameterPage() {
    QFormLayout* form = PageForm(tsParameter);
    ParamNameEdit = new QLineEdit;
    FinalCB = new QCheckBox(UiText(text::kFinal));
    ValueEdit = new QLineEdit;
    ParamDMemo = Memo();
    // Panel20 and Panel32 group the fields that ApplyServerVersionToPages shows from version 4.2
    // on, so they can be switched without touching the rest of the form.
    Panel20 = new QWidget;
    cbParamFlags = new QComboBox;
    // Editable, so a stored value outside the listed ones is shown as typed text instead of as an
    // extra entry.
    cbParamFlags->setEditable(true);
    cbParamFlags->addItems(Items(text::kParamFlagItems));
    cbParamType = new QComboBox;
    cbParamType->setEditable(true);
    cbParamType->addItems(Items(text::kParamTypeItems));
    auto* flags = new QFormLayout(Panel20);
    flags->setContentsMargins(0, 0, 0, 0);
    flags->addRow(UiText(text::kFlags), cbParamFlags);
    flags->addRow(UiText(text::kType), cbParamType);
    Panel32 = new QWidget;
    edParamSequenceNumber = new QLineEdit;
    edtParamConstraint = new QLineEdit;
    auto* sequence = new QFormLayout(Panel32);
    sequence->setContentsMargins(0, 0, 0, 0);
    sequence->addRow(UiText(text::kSequenceNumber), edParamSequenceNumber);
    sequence->addRow(UiText(text::kConstraint), edtParamConstraint);
    form->addRow(UiText(text::kName), ParamNameEdit);
    form->addRow(FinalCB);
    form->addRow(UiText(text::kDefaultValue), ValueEdit);
    form->addRow(Panel20);
    form->addRow(Panel32);
    form->addRow(UiText(text::kDescription), ParamDMemo);
    for (QObject* c :
         std::initializer_list<QObject*>{ParamNameEdit, FinalCB, ValueEdit, ParamDMemo, cbParamFlags,
                                         cbParamType, edParamSequenceNumber, edtParamConstraint})
        Watch(c);
}

void TClassPagesForm::BuildQueryPages() {
    FQueryTypeCombo = TypeBox(tsQuery, false);
    QFormLayout* form = PageForm(tsQuery);
    QNameEdit = new QLineEdit;
    QParamsEdit = new QLineEdit;
    IDColumnEdit = new QLineEdit;
    RowSpecEdit = new QLineEdit;
    QDescription = Memo();
    gbProjection = new QGroupBox(UiText(text::kProjection));
    SQLViewCB = new QCheckBox(UiText(text::kSqlView));
    SQLViewEdit = new QLineEdit;
    SQLStoredProcCB = new QCheckBox(UiText(text::kSqlStoredProcedure));
    edtQuerySQLName = new QLineEdit;
    auto* projection = new QFormLayout(gbProjection);
    projection->addRow(SQLViewCB);
    projection->addRow(UiText(text::kSqlViewName), SQLViewEdit);
    projection->addRow(SQLStoredProcCB);
    projection->addRow(UiText(text::kSqlName), edtQuerySQLName);
    form->addRow(UiText(text::kName), QNameEdit);
    form->addRow(UiText(text::kArguments), QParamsEdit);
    form->addRow(UiText(text::kType), FQueryTypeCombo);
    form->addRow(UiText(text::kIdColumn), IDColumnEdit);
    form->addRow(UiText(text::kRowSpec), RowSpecEdit);
    form->addRow(UiText(text::kDescription), QDescription);
    form->addRow(gbProjection);

    QWidget* sheet = QTextSheet;
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    // The query text has a page of its own, like the method code, and goes through the same
    // optional attach and detach callbacks. Its highlighter stays the SQL one.
    QueryEditor = MakeEditor(sheet, "QueryEditor");
    QueryEditor->SetHighLighter(sqlHighlighter_.get());
    column->addWidget(QueryEditor);
    if (places_.AttachCodeEditor)
        places_.AttachCodeEditor(QueryEditor, TCodeEditorKind::Query);
    for (QObject* c : std::initializer_list<QObject*>{QNameEdit, QParamsEdit, IDColumnEdit, RowSpecEdit,
                                                      QDescription, SQLViewCB, SQLViewEdit, SQLStoredProcCB,
                                                      edtQuerySQLName, QueryEditor})
        Watch(c);
    // The list of this box is filled in ShowQueryValues from FQueryTypes. The two signals cover
    // typing and picking, as for the other type boxes.
    connect(FQueryTypeCombo, &TLookUpComboBox::Changed, this, [this] { ValueChanged(); });
    connect(FQueryTypeCombo, &QComboBox::activated, this, [this] { ValueChanged(); });
}

// ---- Class page --------------------------------------------------------------------------------

void TClassPagesForm::ShowClassValues(const TClassPageValues& v, const THierarchyNode& hierarchy) {
    CNameEdit->setText(ToQString(v.Name));
    SuperEdit->setText(ToQString(v.Super));
    CodeIncEdit->setText(ToQString(v.IncludeCode));
    GenIncEdit->setText(ToQString(v.IncludeGenerator));
    CompileAfterEdit->setText(ToQString(v.CompileAfter));
    CDescriptionMemo->setPlainText(ToQString(v.Description));
    // The first five boxes are matched by position, so the order of kClassCheckItems has to agree
    // with the order of Checks. Keywords that depend on the server version are matched by their
    // text below, because they are appended later.
    for (int i = 0; i < 5; ++i)
        SetChecked(ClassChecks->item(i), v.Checks[static_cast<std::size_t>(i)]);
    // On an older server these fields keep what they had; their panel is hidden then.
    if (VersionNumber() >= 4.2) {
        SetComboValue(cbClassLanguage, v.Language);
        edImport->setText(ToQString(v.Import));
        SetOptional(ClassChecks, text::kNoContext, v.NoContext);
        SetOptional(ClassChecks, text::kDynamic, v.Dynamic);
        SetOptional(ClassChecks, text::kProcedureBlock, v.ProcedureBlock);
        edTimeCreated->setText(ToQString(v.TimeCreated));
        edTimeChanged->setText(ToQString(v.TimeChanged));
        SetComboValue(cbClassSoapBodyUse, v.SoapBodyUse);
        SetComboValue(cbClassSoapBindingStyle, v.SoapBindingStyle);
    }
    // The Storage page's part.
    rgClassType->SetItemIndex(v.ClassType);
    // Cleared after the index is set, so that showing a class does not count as choosing a type,
    // even if setting the index should raise a signal.
    classTypeChosen_ = false;
    SetComboValue(cmbStorage, v.StorageStrategy);

    treeHierarchy->clear();
    // The function calls itself for the children, which is why it is a std::function that captures
    // itself by reference. A null parent makes a top-level item, and that is used once, for the
    // root. The captions matter beyond display: treeHierarchyDblClick opens the class whose name
    // is the item's text.
    const std::function<void(QTreeWidgetItem*, const THierarchyNode&)> add = [&](QTreeWidgetItem* parent,
                                                                                 const THierarchyNode& node) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(treeHierarchy);
        item->setText(0, ToQString(node.Caption));
        for (const THierarchyNode& child : node.Children)
            add(item, child);
    };
    add(nullptr, hierarchy);
    treeHierarchy->expandAll();
}

// Reads the widgets whatever the server version is. Keywords that the list does not offer come
// back without a value, so they can be told from keywords that are switched off.
TClassPageValues TClassPagesForm::ReadClassValues() const {
    TClassPageValues v;
    v.Name = S(CNameEdit->text());
    v.Super = S(SuperEdit->text());
    v.IncludeCode = S(CodeIncEdit->text());
    v.IncludeGenerator = S(GenIncEdit->text());
    v.CompileAfter = S(CompileAfterEdit->text());
    // Splitting and joining gives the text the line ends that JoinLines writes, whatever kind the
    // memo returned.
    v.Description = JoinLines(SplitLines(S(MemoText(CDescriptionMemo))));
    for (int i = 0; i < 5; ++i)
        v.Checks[static_cast<std::size_t>(i)] = Checked(ClassChecks->item(i));
    v.Language = ComboValue(cbClassLanguage);
    v.Import = S(edImport->text());
    v.NoContext = ReadOptional(ClassChecks, text::kNoContext);
    v.Dynamic = ReadOptional(ClassChecks, text::kDynamic);
    v.ProcedureBlock = ReadOptional(ClassChecks, text::kProcedureBlock);
    v.SoapBodyUse = ComboValue(cbClassSoapBodyUse);
    v.SoapBindingStyle = ComboValue(cbClassSoapBindingStyle);
    v.ClassType = rgClassType->ItemIndex();
    v.ClassTypeChanged = classTypeChosen_;
    v.StorageStrategy = ComboValue(cmbStorage);
    return v;
}

void TClassPagesForm::SetClassNameReadOnly(bool readOnly) {
    CNameEdit->setReadOnly(readOnly);
}

void TClassPagesForm::treeHierarchyDblClick() {
    if (QTreeWidgetItem* item = treeHierarchy->currentItem())
        OpenHierarchyClass(S(item->text(0)));
}

// ---- Property page -----------------------------------------------------------------------------

QString TClassPagesForm::QualifiedTypeName(const QString& typed) const {
    // As the page shows a stored type: a short name in the package of the class it belongs to.
    return ToQString(
        QualifyClassName(S(typed), MajorVersion(), ExtractPackageName(Host().CurrentClassName())));
}

void TClassPagesForm::FillTypeCombo(TLookUpComboBox* combo) {
    QStringList items;
    for (const std::string& line : ClassTypeList(S(combo->Delimiter())))
        items << ToQString(line);
    // Clearing the combo also empties its edit text, and adding items to an empty combo selects
    // the first one. Without saving and restoring the text, refilling the list would replace the
    // type that is shown with the first class in the list.
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(items);
    combo->setEditText(text);
}

void TClassPagesForm::ShowPropertyValues(const TPropertyPageValues& v) {
    // The list is filled before the type is set further down, so that the box can match the stored
    // type against current entries.
    FillTypeCombo(TypeCombo);
    PNameEdit->setText(ToQString(v.Name));
    TypeCombo->SetText(ToQString(v.Type));
    // An index outside the list shows as no selection instead of being passed on to Qt. With four
    // items, 0 to 3 are accepted, while -1 and 4 both give -1. ReadPropertyValues turns -1 into
    // ckNone.
    CollectionCB->setCurrentIndex(v.Collection >= 0 && v.Collection < CollectionCB->count() ? v.Collection
                                                                                            : -1);
    InitValueEdit->setText(ToQString(v.InitialExpression));
    DescriptionMemo->setPlainText(ToQString(v.Description));
    for (int i = 0; i < 6; ++i)
        SetChecked(ChracteristicsLB->item(i), v.Checks[static_cast<std::size_t>(i)]);
    cbRelationship->setChecked(v.Relationship);
    SetComboValue(cmbCardinality, v.Cardinality);
    cmbInverse->setEditText(ToQString(v.Inverse));
    // The three controls are enabled first because UpdateRelationshipControls changes nothing for
    // a class it cannot find. Without this reset they would keep the state left by the property
    // shown before.
    cbRelationship->setEnabled(true);
    cmbCardinality->setEnabled(true);
    cmbInverse->setEnabled(true);
    UpdateRelationshipControls(v.Type);
    // A relationship and a collection exclude each other, so the collection box is closed while
    // the property is a relationship.
    CollectionCB->setEnabled(!v.Relationship);
    if (VersionNumber() >= 4.2) {
        SetOptional(ChracteristicsLB, text::kNotInheritable, v.NotInheritable);
        SetOptional(ChracteristicsLB, text::kReadOnly, v.ReadOnly);
        edPropSequenceNumber->setText(ToQString(v.SequenceNumber));
        edPropUDLTexts->setText(ToQString(v.UdlTexts));
    }
    FillParamsView(v.Parameters);
    // Once the selection has settled: reading the type class may add nodes to the class tree.
    QTimer::singleShot(0, this, [this] {
        RunGuarded([this] {
            // The selection is read again because it may have moved since the timer was set. A
            // node that is not a property gives null and nothing is filled.
            const TClassTreeNode* node = Explorer().ClassTree().Selected();
            const TCacheProperty* p =
                NodeKind(node) == TClassNodeKind::Property ? NodeProperty(node->Data()) : nullptr;
            // Reads the parameters from the type class only when the values passed in had none, so
            // rows already shown are not replaced.
            if (p && ParamsView->topLevelItemCount() == 0)
                FillParamsView(PropertyParameters(*p));
        });
    });
}

TPropertyPageValues TClassPagesForm::ReadPropertyValues() const {
    TPropertyPageValues v;
    v.Name = S(PNameEdit->text());
    v.Type = S(TypeCombo->Text());
    v.Collection = CollectionCB->currentIndex() < 0 ? ckNone : CollectionCB->currentIndex();
    v.InitialExpression = S(InitValueEdit->text());
    v.Description = JoinLines(SplitLines(S(MemoText(DescriptionMemo))));
    for (int i = 0; i < 6; ++i)
        v.Checks[static_cast<std::size_t>(i)] = Checked(ChracteristicsLB->item(i));
    v.Relationship = cbRelationship->isChecked();
    v.Cardinality = ComboValue(cmbCardinality);
    v.Inverse = S(cmbInverse->currentText());
    v.NotInheritable = ReadOptional(ChracteristicsLB, text::kNotInheritable);
    v.ReadOnly = ReadOptional(ChracteristicsLB, text::kReadOnly);
    v.SequenceNumber = S(edPropSequenceNumber->text());
    // Taken from the stored rows and not from the tree, because a row also carries its record and
    // its override mark. ParamsViewDblClick keeps both copies up to date.
    v.Parameters = paramRows_;
    return v;
}

void TClassPagesForm::FillParamsView(const std::vector<TParamRow>& rows) {
    // The rows are kept in the order of the tree items, so item 2 of the view is paramRows_[2].
    // ParamsViewDblClick relies on this, so do not sort or filter the view on its own.
    paramRows_ = rows;
    ParamsView->clear();
    const QIcon overridden = ParamsView->style()->standardIcon(QStyle::SP_DialogApplyButton);
    for (const TParamRow& row : paramRows_) {
        auto* item = new QTreeWidgetItem(ParamsView);
        item->setText(0, ToQString(row.Caption));
        item->setText(1, ToQString(row.Value));
        // Image 1 means that the property overrides the parameter's value, and such a row gets the
        // icon. The number is also stored under Qt::UserRole.
        item->setIcon(0, row.Image == 1 ? overridden : QIcon());
        item->setData(0, Qt::UserRole, row.Image);
    }
}

void TClassPagesForm::ShowParameterError(const std::string& message) {
    Host().Dialogs().MessageDlg(message, TMsgDlgType::mtError, mbOK, S(places_.PC->window()->windowTitle()));
}

void TClassPagesForm::UpdateRelationshipControls(const std::string& typeName) {
    const TCacheClass* cls = Explorer().FindRegisteredClass(typeName);
    // A type whose class is not known leaves the controls as they are. For a known class they are
    // open only if the class is persistent.
    if (!cls)
        return;
    for (QWidget* w : std::initializer_list<QWidget*>{cbRelationship, cmbCardinality, cmbInverse})
        w->setEnabled(cls->Persistent);
}

void TClassPagesForm::TypeCBChange() {
    // Runs first because the next line depends on whether cbRelationship is enabled for the new
    // type.
    UpdateRelationshipControls(S(TypeCombo->Text()));
    // A ticked relationship closes the collection box only while the tick counts. If the new type
    // is not persistent, cbRelationship is disabled though still ticked, and the collection opens
    // again: !(true && false) is true.
    CollectionCB->setEnabled(!(cbRelationship->isChecked() && cbRelationship->isEnabled()));
    ValueChanged();
}

void TClassPagesForm::cbRelationshipClick() {
    CollectionCB->setEnabled(!cbRelationship->isChecked());
    ValueChanged();
}

bool TClassPagesForm::CurrentObjectLocked() const {
    return Explorer().LifeCycle().IsCurrentObjectLocked();
}

void TClassPagesForm::ParamsViewDblClick() {
    QTreeWidgetItem* item = ParamsView->currentItem();
    // Nothing opens without a current row, or while the object is locked.
    if (!item || CurrentObjectLocked())
        return;
    const int index = ParamsView->indexOfTopLevelItem(item);
    if (index < 0 || index >= static_cast<int>(paramRows_.size()))
        return;
    TParamRow& row = paramRows_[static_cast<std::size_t>(index)];
    // Stands in for a row that has no record. It is declared here, and not inside the expression
    // below, so that the reference stays valid until the method ends. Its own default is then what
    // a removed override falls back to.
    const TCacheParameter empty;
    const TCacheParameter& record = row.Record ? *row.Record : empty;
    TOverrideForm dialog(places_.PC->window());
    dialog.setWindowTitle(UiText(Format(text::kValueOf, {row.Caption})));
    dialog.OverrideCB->setChecked(row.Image == 1);
    dialog.SetParameterType(ParamTypeIndex(record, VersionNumber()), record.Flags, record.Constraint);
    dialog.SetValue(row.Value);
    // Setting the box from code does not raise its clicked signal, so the handler is run by hand,
    // after the type and the value are in place, to bring the dialog in line with the box.
    dialog.OverrideCBClick();
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Accepting the dialog counts as a change even if the value stayed the same; cancelling
    // returned above. The row and the item are used again from here on, so the list must not be
    // refilled while the dialog is open.
    ValueChanged();
    if (dialog.OverrideCB->isChecked()) {
        row.Value = dialog.GetValue();
        row.Image = 1;
    } else {
        // Without an override the row shows the parameter's own default again, and a value typed
        // in the dialog is dropped.
        row.Value = record.Default;
        row.Image = 0;
    }
    item->setText(1, ToQString(row.Value));
    item->setIcon(0,
                  row.Image == 1 ? ParamsView->style()->standardIcon(QStyle::SP_DialogApplyButton) : QIcon());
    item->setData(0, Qt::UserRole, row.Image);
}

// ---- Method pages ------------------------------------------------------------------------------

void TClassPagesForm::ShowMethodValues(const TMethodPageValues& v, TMethodHighlighter highlighter) {
    FillTypeCombo(ReturnTypeCombo);
    MNameEdit->setText(ToQString(v.Name));
    isClientMethod->setChecked(v.ClientMethod);
    isWebMethod->setChecked(v.WebMethod);
    isClassMethod->setChecked(v.ClassMethod);
    ReturnTypeCombo->SetText(ToQString(v.ReturnType));
    MDescriptionMemo->setPlainText(ToQString(v.Description));
    ParamsEdit->setText(ToQString(v.FormalSpec));
    SetComboValue(CodeModeCB, v.CodeMode);
    // Replacing the text raises the editor's change signal, which Watch passes on to ValueChanged
    // although the user typed nothing.
    CodeEditor->setText(ToQString(v.Code));
    // These four are matched by position, as on the class page, so kMethodCheckItems has to keep
    // the order of Checks.
    for (int i = 0; i < 4; ++i)
        SetChecked(ChecksLB->item(i), v.Checks[static_cast<std::size_t>(i)]);
    if (VersionNumber() >= 4.2) {
        SetComboValue(cbMethodLang, v.Language);
        edtSQLName->setText(ToQString(v.SqlName));
        edtGenerateAfter->setText(ToQString(v.GenerateAfter));
        edtPlaceAfter->setText(ToQString(v.PlaceAfter));
        edClientName->setText(ToQString(v.ClientName));
        edPublicList->setText(ToQString(v.PublicList));
        edSequenceNumber->setText(ToQString(v.SequenceNumber));
        SetComboValue(edSoapBindingStyle, v.SoapBindingStyle);
        SetComboValue(edSoapBodyUse, v.SoapBodyUse);
        SetOptional(ChecksLB, text::kNotForProperty, v.NotForProperty);
        SetOptional(ChecksLB, text::kNotInheritable, v.NotInheritable);
        // The list item is set after the check box, and the two follow each other, so the item's
        // value wins if they differ. With WebMethod true and WebMethodItem false, the box is
        // ticked at the top and unticked here.
        SetOptional(ChecksLB, text::kWebMethod, v.WebMethodItem);
        SetOptional(ChecksLB, text::kAbstractMethod, v.Abstract);
        SetOptional(ChecksLB, text::kProcedureBlock, v.ProcedureBlock);
        SetOptional(ChecksLB, text::kServerOnly, v.ServerOnly);
    }
    lblPrototype->setText(ToQString(v.Prototype));
    SetMethodHighlighter(highlighter);
}

TMethodPageValues TClassPagesForm::ReadMethodValues() const {
    TMethodPageValues v;
    v.Name = S(MNameEdit->text());
    v.ClientMethod = isClientMethod->isChecked();
    v.WebMethod = isWebMethod->isChecked();
    v.ClassMethod = isClassMethod->isChecked();
    v.ReturnType = S(ReturnTypeCombo->Text());
    v.Description = JoinLines(SplitLines(S(MemoText(MDescriptionMemo))));
    v.FormalSpec = S(ParamsEdit->text());
    v.CodeMode = ComboValue(CodeModeCB);
    v.Code = S(CodeEditor->text());
    // The check boxes and the list are returned as separate values although they show the same
    // keywords. The links made in BuildMethodPages keep them equal.
    for (int i = 0; i < 4; ++i)
        v.Checks[static_cast<std::size_t>(i)] = Checked(ChecksLB->item(i));
    v.Language = ComboValue(cbMethodLang);
    v.SqlName = S(edtSQLName->text());
    v.GenerateAfter = S(edtGenerateAfter->text());
    v.PlaceAfter = S(edtPlaceAfter->text());
    v.ClientName = S(edClientName->text());
    v.PublicList = S(edPublicList->text());
    v.SequenceNumber = S(edSequenceNumber->text());
    v.SoapBindingStyle = ComboValue(edSoapBindingStyle);
    v.SoapBodyUse = ComboValue(edSoapBodyUse);
    v.NotForProperty = ReadOptional(ChecksLB, text::kNotForProperty);
    v.NotInheritable = ReadOptional(ChecksLB, text::kNotInheritable);
    v.WebMethodItem = ReadOptional(ChecksLB, text::kWebMethod);
    v.Abstract = ReadOptional(ChecksLB, text::kAbstractMethod);
    v.ProcedureBlock = ReadOptional(ChecksLB, text::kProcedureBlock);
    v.ServerOnly = ReadOptional(ChecksLB, text::kServerOnly);
    return v;
}

// The offset is QScintilla's position in the text, which counts bytes, so it can be larger than
// the number of characters. It is meant to be given back to SetMethodCaretOffset, which uses the
// same unit.
int TClassPagesForm::MethodCaretOffset() const {
    int line = 0, index = 0;
    CodeEditor->getCursorPosition(&line, &index);
    return CodeEditor->positionFromLineIndex(line, index);
}

void TClassPagesForm::SetMethodCaretOffset(int offset) {
    const int length = CodeEditor->length();
    int line = 0, index = 0;
    // An offset beyond the text goes to its end and a negative one to its start: in a text of 120,
    // 500 becomes 120 and -3 becomes 0. This matters when the code became shorter after the offset
    // was taken.
    CodeEditor->lineIndexFromPosition(std::clamp(offset, 0, length), &line, &index);
    // The flag is saved and put back around the move, so that placing the caret does not count as
    // an edit.
    const bool modified = PageModified();
    CodeEditor->setCursorPosition(line, index);
    SetModifiedFlag(modified);
}

void TClassPagesForm::SetMethodCaret(std::pair<int, int> lineAndColumn) {
    const auto [wantLine, wantChar] = lineAndColumn;
    TSynEditBuffer buffer(*CodeEditor);
    // Lines and columns count from 1 here, while buffer.Line counts from 0. The inner max keeps
    // the upper bound at 1 or more even without lines, since clamp needs its bounds in order.
    const int line = std::clamp(wantLine, 1, std::max(1, buffer.LineCount()));
    const int chars = static_cast<int>(buffer.Line(line - 1).size());
    const bool modified = PageModified();
    // SetCaretXY takes the column first and the line second, the reverse of this method's
    // argument. A column may go one past the last character: on a line of 10 characters, 50
    // becomes 11, the place behind the text.
    buffer.SetCaretXY({std::clamp(wantChar, 1, chars + 1), line});
    SetModifiedFlag(modified);
}

void TClassPagesForm::FocusMethodCode() {
    CodeEditor->setFocus();
}

void TClassPagesForm::OfferMethodCodeLine(int line, const std::string& text) {
    TSynEditBuffer buffer(*CodeEditor);
    const int index = std::clamp(line - 1, 0, buffer.LineCount());
    // A blank line already at that place is enough and nothing is inserted. The count is tested
    // first, since there is no line to read at the appending position.
    if (index < buffer.LineCount() && buffer.Line(index).trimmed().isEmpty())
        return;
    // The inserted line raises the editor's change signal. Restoring the flag keeps a method that
    // was merely opened from being treated as edited.
    const bool modified = PageModified();
    buffer.InsertLine(index, ToQString(text));
    SetModifiedFlag(modified);
}

void TClassPagesForm::SetMethodHighlighter(TMethodHighlighter highlighter) {
    // The highlighter is set only when it differs from the current one, which spares the editor
    // needless work when methods of the same language follow one another. Keep leaves whichever is
    // in place.
    switch (highlighter) {
    case TMethodHighlighter::Basic:
        if (CodeEditor->HighLighter() != basicHighlighter_.get())
            CodeEditor->SetHighLighter(basicHighlighter_.get());
        break;
    case TMethodHighlighter::Cache:
        if (CodeEditor->HighLighter() != cacheHighlighter_.get())
            CodeEditor->SetHighLighter(cacheHighlighter_.get());
        break;
    case TMethodHighlighter::Keep:
        break;
    }
}

void TClassPagesForm::cbMethodLangClick() {
    // Basic is the one language with a highlighter of its own here; the others, JavaScript
    // included, get the ObjectScript one.
    SetMethodHighlighter(SameText(ComboValue(cbMethodLang), text::kLanguageBasic)
                             ? TMethodHighlighter::Basic
                             : TMethodHighlighter::Cache);
}

void TClassPagesForm::cbMethodLangChange() {
    ValueChanged();
    // A JavaScript method is made a client and web method and not a class method. The list items
    // of the web and class keywords follow through the links made in BuildMethodPages. Going back
    // to another language does not restore the earlier ticks.
    if (ComboValue(cbMethodLang) == text::kLanguageJavaScript) {
        isClientMethod->setChecked(true);
        isWebMethod->setChecked(true);
        isClassMethod->setChecked(false);
    }
}

void TClassPagesForm::UpdateMethodPrototype(const TCacheMethod& method) {
    lblPrototype->setText(ToQString(MethodPrototype(method, MajorVersion())));
}

void TClassPagesForm::tsMethodCodeShow() {
    // The prototype is built from the method in the class model, not from the fields of the basic
    // page. If the selected node is not a method, the label keeps its text.
    const TClassTreeNode* node = Explorer().ClassTree().Selected();
    if (const TCacheMethod* m = NodeKind(node) == TClassNodeKind::Method ? NodeMethod(node->Data()) : nullptr)
        UpdateMethodPrototype(*m);
}

// ---- Parameter and query pages -----------------------------------------------------------------

void TClassPagesForm::ShowParameterValues(const TParameterPageValues& v) {
    ParamNameEdit->setText(ToQString(v.Name));
    FinalCB->setChecked(v.Final);
    ValueEdit->setText(ToQString(v.Default));
    ParamDMemo->setPlainText(ToQString(v.Description));
    SetComboValue(cbParamFlags, v.Flags);
    SetComboValue(cbParamType, v.Type);
    edtParamConstraint->setText(ToQString(v.Constraint));
    // Below version 4.2 the panel with this box is hidden, and the box keeps its earlier text.
    if (VersionNumber() >= 4.2)
        edParamSequenceNumber->setText(ToQString(v.SequenceNumber));
}

TParameterPageValues TClassPagesForm::ReadParameterValues() const {
    TParameterPageValues v;
    v.Name = S(ParamNameEdit->text());
    v.Final = FinalCB->isChecked();
    v.Default = S(ValueEdit->text());
    v.Description = JoinLines(SplitLines(S(MemoText(ParamDMemo))));
    v.Flags = ComboValue(cbParamFlags);
    v.Type = ComboValue(cbParamType);
    v.Constraint = S(edtParamConstraint->text());
    v.SequenceNumber = S(edParamSequenceNumber->text());
    return v;
}

void TClassPagesForm::ShowQueryValues(const TQueryPageValues& v) {
    QNameEdit->setText(ToQString(v.Name));
    QParamsEdit->setText(ToQString(v.FormalSpec));
    // Cleared and refilled before the type is set, since clearing would wipe the text. An empty
    // FQueryTypes gives an empty list, and the stored type is still set as text.
    FQueryTypeCombo->clear();
    FQueryTypeCombo->addItems(FQueryTypes);
    FQueryTypeCombo->SetText(ToQString(v.Type));
    IDColumnEdit->setText(ToQString(v.ContainId));
    RowSpecEdit->setText(ToQString(v.RowSpec));
    QDescription->setPlainText(ToQString(v.Description));
    SQLViewCB->setChecked(v.SqlView);
    SQLViewEdit->setText(ToQString(v.SqlViewName));
    SQLStoredProcCB->setChecked(v.SqlProc);
    QueryEditor->setText(ToQString(v.SqlQuery));
    if (VersionNumber() >= 4.2)
        edtQuerySQLName->setText(ToQString(v.SqlName));
}

TQueryPageValues TClassPagesForm::ReadQueryValues() const {
    TQueryPageValues v;
    v.Name = S(QNameEdit->text());
    v.FormalSpec = S(QParamsEdit->text());
    v.Type = S(FQueryTypeCombo->Text());
    v.ContainId = S(IDColumnEdit->text());
    v.RowSpec = S(RowSpecEdit->text());
    v.Description = S(MemoText(QDescription));
    v.SqlView = SQLViewCB->isChecked();
    v.SqlViewName = S(SQLViewEdit->text());
    v.SqlProc = SQLStoredProcCB->isChecked();
    v.SqlQuery = S(QueryEditor->text());
    v.SqlName = S(edtQuerySQLName->text());
    return v;
}

std::vector<QObject*> TClassPagesForm::ClassControls() const {
    // The list is built from the widget pointers at each call, so it is valid once the constructor
    // has built the pages. It joins the fields of several pages in one list; the display boxes
    // edTimeCreated, edTimeChanged and edPropUDLTexts are not in it.
    return {PNameEdit,
            TypeCombo,
            ChracteristicsLB,
            CollectionCB,
            InitValueEdit,
            cbRelationship,
            cmbCardinality,
            cmbInverse,
            edPropSequenceNumber,
            ParamsView,
            DescriptionMemo,
            MNameEdit,
            ReturnTypeCombo,
            ChecksLB,
            ParamsEdit,
            CodeModeCB,
            cbMethodLang,
            edtGenerateAfter,
            edtPlaceAfter,
            edtSQLName,
            edClientName,
            edSequenceNumber,
            edPublicList,
            edSoapBindingStyle,
            edSoapBodyUse,
            MDescriptionMemo,
            ParamNameEdit,
            FinalCB,
            ValueEdit,
            cbParamFlags,
            cbParamType,
            sbSelectSuperClasses,
            edParamSequenceNumber,
            edtParamConstraint,
            ParamDMemo,
            CNameEdit,
            ClassChecks,
            SuperEdit,
            CodeIncEdit,
            GenIncEdit,
            CompileAfterEdit,
            edImport,
            cbClassSoapBodyUse,
            cbClassSoapBindingStyle,
            cbClassLanguage,
            CDescriptionMemo,
            treeHierarchy,
            CodeEditor,
            rgClassType,
            cmbStorage,
            QNameEdit,
            QParamsEdit,
            IDColumnEdit,
            SQLViewCB,
            SQLViewEdit,
            SQLStoredProcCB,
            edtQuerySQLName,
            RowSpecEdit,
            QDescription,
            QueryEditor};
}

// ---- The server version and the page control ---------------------------------------------------

void TClassPagesForm::ApplyServerVersionToPages() {
    const double version = VersionNumber();
    const bool v42 = version >= 4.2;
    if (v42) {
        // setFixedHeight had set both the minimum and the maximum, so both have to be released.
        // Lifting just one would keep the panel at 8 pixels or stop it from shrinking below that.
        Panel11->setMinimumHeight(0);
        Panel11->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    methodExtras_->setVisible(v42);
    for (QWidget* panel : {Panel11, Panel25, Panel32, Panel26, pnlLanguagePlace, Panel20})
        panel->setVisible(v42);
    QStringList types = Items(text::kClassTypes);
    // The view type is appended last, so the indexes of the other class types are the same for
    // both kinds of server.
    if (v42)
        types << UiText(text::kViewClassType);
    rgClassType->SetItems(types);
    // The projection box needs 110 pixels when it also has the SQL name and 82 when it does not.
    gbProjection->setFixedHeight(v42 ? 110 : 82);
    edtQuerySQLName->setVisible(v42);
    // Keywords are appended and not inserted, so the items made with the pages keep the positions
    // that the Show and Read methods use for Checks.
    if (v42) {
        for (const char* item : {text::kDynamic, text::kNoContext, text::kProcedureBlock})
            AddCheckIfMissing(ClassChecks, item);
        AddCheckIfMissing(ChracteristicsLB, text::kNotInheritable);
        for (const char* item : {text::kNotForProperty, text::kNotInheritable, text::kWebMethod,
                                 text::kAbstractMethod, text::kProcedureBlock, text::kServerOnly})
            AddCheckIfMissing(ChecksLB, item);
    }
    for (QListWidget* list : {ClassChecks, ChracteristicsLB, ChecksLB})
        FitCheckList(list);
    // Refilled from scratch, so that connecting again does not double the entries. This also drops
    // a passing item and the current choice; ShowMethodValues sets the choice for the next method.
    CodeModeCB->clear();
    CodeModeCB->addItems(Items(text::kCodeModes));
    if (MajorVersion() >= 5) {
        CodeModeCB->addItem(UiText(text::kObjectGenerator));
        AddCheckIfMissing(ChracteristicsLB, text::kReadOnly);
    }
}

bool TClassPagesForm::PCChanging(QWidget* leaving) {
    TClassExplorer& explorer = Explorer();
    // Asks whether the selected node may be left, and a refusal keeps the user on the old page.
    // While a navigation is moving between places the question is skipped. It comes before the
    // design is written back, so a refusal leaves the design as it was.
    if (!explorer.Navigation().Moving() && !explorer.ClassTreeChanging(explorer.ClassTree().Selected()))
        return false;
    // The design is written back only when its own page is being left and it was changed. Leaving
    // another page does not touch it.
    if (leaving == Host().PlacedEditorPage(TEditorTab::Design) && explorer.Designer().DesignModified()) {
        // An editor window left open would go on editing a design already written back.
        explorer.Designer().CloseEditorWindows();
        explorer.Designer().SaveDesignToClass();
    }
    return true;
}

void TClassPagesForm::PCChange() {
    QWidget* page = places_.PC->currentWidget();
    // Brings the left page that belongs to the new editor page forward. Project options and an
    // empty page control leave the left side alone, and pages without a case of their own, such as
    // the class pages, go with the class tree.
    switch (Host().EditorPageShown()) {
    case TEditorPage::Design:
        Host().ShowLeftPage(TLeftPage::ObjectInspector);
        break;
    case TEditorPage::ProjectOptions:
    case TEditorPage::None:
        break;
    case TEditorPage::GlobalView:
        Host().ShowLeftPage(TLeftPage::Globals);
        break;
    case TEditorPage::RoutinesView:
        Host().ShowLeftPage(TLeftPage::Routines);
        break;
    case TEditorPage::CSPsView:
        Host().ShowLeftPage(TLeftPage::CSP);
        break;
    default:
        // Asked first so that a class tree already in front is not shown again.
        if (Host().LeftPageShown() != TLeftPage::Classes)
            Host().ShowLeftPage(TLeftPage::Classes);
        if (page == tsMethodCode) {
            const TClassTreeNode* node = Explorer().ClassTree().Selected();
            // The highlighter follows the language stored in the class model, so it is right even
            // if the code page is opened without the basic page. If the selection is not a method,
            // the highlighter stays as it is.
            if (const TCacheMethod* m =
                    NodeKind(node) == TClassNodeKind::Method ? NodeMethod(node->Data()) : nullptr)
                SetMethodHighlighter(HighlighterForLanguage(m->Language));
            tsMethodCodeShow();
        }
        break;
    }
}

} // namespace fenrik
