/*
 * Joins the class explorer and its commands to the window: the tree, the four member lists, the
 * pop-up menu and the page documents. User actions go through the explorer or the commands, mostly
 * under RunGuarded, and the widgets then follow what the explorer reports through ShowSelection
 * and FillMemberList. The flags restoring_ and filling_ mark changes made by the code itself, so
 * that the widgets' signals do not send them back as user input. Construction and destruction
 * depend on order, since the parts hold references to each other.
 */
#include "classeditor/ui/ClassEditor.h"

#include "classeditor/ClassCommandStrings.h"
#include "classeditor/ClassDocuments.h"
#include "classeditor/ClassEditorHost.h"
#include "classeditor/PageStrings.h"
#include "classeditor/Strings.h"
#include "classeditor/ui/ClassBookmarks.h"
#include "classeditor/ui/ClassDialogs.h"
#include "classeditor/ui/ClassTreeView.h"
#include "frame/CommandRegistry.h"
#include "frame/ui/ErrorGuard.h"
#include "frame/ui/FilterControl.h"
#include "platform/CodePage.h"

#include "classeditor/ui/ClassDialogs.h"
#include "platform/Errors.h"
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

namespace fenrik {

// Saves the class and then judges success by its Modified flag, throwing when the flag is still
// set. A name with no registered class passes without an error.
void TClassEditor::SaveClass(const std::string& className) {
    // A save that was refused or cancelled leaves the class modified: the compile stops before it
    // sends anything.
    commands_->SaveClass(className, true);
    if (const TCacheClass* cls = explorer_->FindRegisteredClass(className); cls && cls->Modified)
        throw ETarvelUserError(text::kErrorSavingClass);
}

void TClassEditor::ShowCompileOptions() {
    // The namespace has to be written out: inside the class the plain name finds this method,
    // which hides the free function.
    fenrik::ShowCompileOptions(host_.Settings(), nullptr);
}

// The class editor under the class pages' document objects.
class TClassEditor::TPages : public TClassPageSeam {
public:
    explicit TPages(TClassEditor& editor) : editor_(editor) {}

    bool QuerySaveChangedClasses() override { return editor_.Commands().QuerySaveChangedClasses(); }
    // The hook runs before InitClassModel, while the old model can still be used.
    void RebuildClassModel() override {
        if (editor_.beforeRebuild_)
            editor_.beforeRebuild_();
        editor_.Explorer().InitClassModel();
    }
    int SelectedClassNodeKind() const override {
        return KindNumber(NodeKind(editor_.Explorer().ClassTree().Selected()));
    }
    // Maps the requested item to the command that makes it; None does nothing.
    void NewClassItem(TClassNewItem item) override {
        TClassCommands& c = editor_.Commands();
        switch (item) {
        case TClassNewItem::Class:
            c.miNewClassClick();
            break;
        case TClassNewItem::Property:
            c.miNewPropertyClick();
            break;
        case TClassNewItem::Method:
            c.miNewMethodClick();
            break;
        case TClassNewItem::Parameter:
            c.miNewParameterClick();
            break;
        case TClassNewItem::Query:
            c.miNewQueryClick();
            break;
        case TClassNewItem::None:
            break;
        }
    }
    bool CopyClass(const std::string& source, const std::string& target, std::string& error) override {
        return editor_.Commands().CopyClass(source, target, error);
    }
    // An empty string means that there is no current class node.
    std::string CurrentClassNodeName() const override {
        const TClassTreeNode* node = editor_.Explorer().CurrentClassNode();
        return node ? node->Text() : std::string();
    }
    // Selects the class and nothing more; an unknown name is ignored without a word. ShowClass is
    // the variant that reports the miss and brings the tree's page to the front.
    void SelectClass(const std::string& name) override {
        TClassExplorer& explorer = editor_.Explorer();
        if (TClassTreeNode* node = explorer.ClassNode(name))
            explorer.SelectNode(node);
    }
    // Returns false for an unknown class before any page has changed. Otherwise the Classes page
    // comes forward, the node is selected and the classShown_ hook, if set, runs last.
    bool ShowClass(const std::string& name) override {
        TClassExplorer& explorer = editor_.Explorer();
        TClassTreeNode* node = explorer.FindClassTreeNode(TClassNodeKind::Class, name, nullptr, name);
        if (!node)
            return false;
        editor_.host_.ShowLeftPage(TLeftPage::Classes);
        explorer.SelectNode(node);
        if (editor_.classShown_)
            editor_.classShown_();
        return true;
    }
    void SaveClass() override { editor_.Commands().tbSaveClick(); }
    void DeleteSelected() override { editor_.Commands().tbDeleteClick(); }
    void RefreshClass() override { editor_.Commands().miRefreshClassClick(); }
    bool DeleteOnDesign() override { return editor_.Commands().DeleteOnDesign(); }

private:
    TClassEditor& editor_;
};

TClassEditor::TClassEditor(TClassEditorHost& host, QObject* parent) : QObject(parent), host_(host) {
    // The explorer hooks the filter box as it is made.
    PlaceClassesPage();
    // The commands are built on the explorer, and the member clipboard on both, hence this order
    // of creation.
    explorer_ = std::make_unique<TClassExplorer>(host);
    explorer_->SetView(this);
    commands_ = std::make_unique<TClassCommands>(host, *explorer_);
    commands_->SetWindow(this);
    memberClipboard_ = std::make_unique<TClassMemberClipboard>(*explorer_, *commands_, clipboard_);
    explorer_->SetMemberClipboard(memberClipboard_.get());
    explorer_->SetClassCreation(this);
    // Gives the clipboard its way of reading members from CDL text. The server version is asked
    // for at each read, not fixed here.
    memberClipboard_->SetReader([this](const std::string& text, TCacheClass& into) {
        TClassMemberClipboard::ReadCdlMembers(text, into, explorer_->Classes().ServerMajorVersion());
    });

    ClassTree = new TClassTreeView(ClassesPage);
    ClassTree->setObjectName(QStringLiteral("ClassTree"));
    // Below the filter panel, taking the rest of the page.
    static_cast<QBoxLayout*>(ClassesPage->layout())->addWidget(ClassTree, 1);
    model_ = new TClassTreeModel(explorer_->ClassTree(), this);
    // setModel gives the view a fresh selection model of its own, so the guarded one has to be set
    // after it; in the opposite order it would be replaced.
    ClassTree->setModel(model_);
    selection_ = new TGuardedSelectionModel(model_, this);
    ClassTree->setSelectionModel(selection_);

    // A selection asked for in the view goes to the explorer, which decides. The highlight is
    // moved by ShowSelection when the model reports the new node.
    selection_->Request = [this](const QModelIndex& index) {
        RunGuarded([&] { explorer_->SelectNode(TClassTreeModel::NodeOf(index)); });
    };
    model_->OnSelectionChanged = [this](TClassTreeNode* node) { ShowSelection(node); };
    // A model reset makes the view forget its open branches and its selection, so both are put
    // back from the explorer's tree.
    model_->OnReset = [this] {
        RestoreExpanded();
        ShowSelection(explorer_->ClassTree().Selected());
    };
    // Records the open state in the node itself, from where RestoreExpanded reads it after a
    // reset. While restoring, the signal comes from that method's own expand calls and is ignored.
    connect(ClassTree, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (restoring_)
            return;
        RunGuarded([&] {
            TClassTreeNode* node = TClassTreeModel::NodeOf(index);
            explorer_->ClassTree().SetExpanded(node, true);
            explorer_->ClassTreeExpanding(node);
        });
    });
    connect(ClassTree, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (!restoring_)
            explorer_->ClassTree().SetExpanded(TClassTreeModel::NodeOf(index), false);
    });
    connect(ClassTree, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        RunGuarded([&] { explorer_->ClassTreeDblClick(TClassTreeModel::NodeOf(index)); });
    });
    ClassTree->OnRightClick = [this](const QModelIndex& index, const QPoint& pos) {
        RunGuarded([&] { ClassTreeMouseDown(TClassTreeModel::NodeOf(index), pos); });
    };

    // The lists have to exist before BuildListActions attaches menus and rename handling to them.
    // Each call there names the kind of member that its list creates, deletes and renames.
    PropsView = MakeList(TEditorTab::Properties, text::kPropertiesPage, 10, "PropsView");
    MethodsView = MakeList(TEditorTab::Methods, text::kMethodsPage, 11, "MethodsView");
    ParamView = MakeList(TEditorTab::Parameters, text::kParametersPage, 12, "ParamView");
    QueryView = MakeList(TEditorTab::Queries, text::kQueriesPage, 13, "QueryView");
    BuildListActions(PropsView, TClassNodeKind::Property);
    BuildListActions(MethodsView, TClassNodeKind::Method);
    BuildListActions(ParamView, TClassNodeKind::Parameter);
    BuildListActions(QueryView, TClassNodeKind::Query);
    // Makes the actions that the read-only registration and RegisterCommands use below, so it has
    // to come before both.
    BuildPopupMenu();
    // A read-only class offers no new members; the lists stay usable for moving around, they
    // never edit captions anyway.
    for (QObject* item : {static_cast<QObject*>(Property1), static_cast<QObject*>(Method1),
                          static_cast<QObject*>(Parameter1), static_cast<QObject*>(Query1)})
        explorer_->ReadOnlyControls().Register(item);

    TCommandRegistry& registry = host_.CommandRegistry();
    registry.SetClassTreeTest([this](const QObject* control) { return control == ClassTree; });
    // The selected node is read when the clipboard command runs, not when the handler is set.
    registry.SetClipboardHandler(TClipboardRoute::ClassTree, [this](TClipboardOp op) {
        explorer_->MemberClipboard().ClassTreeClipboard(op, explorer_->ClassTree().Selected());
    });
    RegisterCommands();

    // Built from the inside out: the classes document refers to the page seam and the class site,
    // and the inspector document to the classes document.
    pages_ = std::make_unique<TPages>(*this);
    classSite_ = std::make_unique<TClassDocuments>(*explorer_);
    classesDocument_ = std::make_unique<TClassesDocument>(host_, *pages_, classSite_.get());
    inspectorDocument_ = std::make_unique<TInspectorDocument>(*classesDocument_, *pages_);
    host_.Documents().Register(TLeftPage::Classes, classesDocument_.get());
    host_.Documents().Register(TLeftPage::ObjectInspector, inspectorDocument_.get());
}

// Until this is called there is no bookmark part. The services have to live as long as this
// editor, because the bookmark part signs off from them when the destructor drops it.
void TClassEditor::SetEditorServices(TEditorServices& services, TSynEdit* methodCode) {
    bookmarks_ = std::make_unique<TClassEditorBookmarks>(host_, *explorer_, services, methodCode);
}

TClassEditor::~TClassEditor() {
    // First of all, because its destructor still calls the explorer and the editor services.
    bookmarks_.reset();
    TCommandRegistry& registry = host_.CommandRegistry();
    // What the host's registries hold points into this object, so it is taken back before the
    // parts it uses are freed.
    registry.SetClassTreeTest(nullptr);
    registry.SetClipboardHandler(TClipboardRoute::ClassTree, nullptr);
    host_.Documents().Register(TLeftPage::Classes, nullptr);
    host_.Documents().Register(TLeftPage::ObjectInspector, nullptr);
    // These are the ids that RegisterCommands sets. Their handlers hold this or the raw commands_
    // pointer, so they have to go before commands_ does; a handler added there needs its id here
    // too.
    for (TCommandId id :
         {TCommandId::NewClass, TCommandId::Undo, TCommandId::DeleteClasses, TCommandId::NewIndex})
        registry.RemoveHandler(id);
    // The explorer lets go of the clipboard before it is freed, and the clipboard goes before the
    // commands it refers to.
    explorer_->SetMemberClipboard(nullptr);
    memberClipboard_.reset();
    commands_.reset();
    // The widgets go with the feature, the views before the node model they show.
    delete ClassTree;
    for (QTreeWidget* list : {PropsView, MethodsView, ParamView, QueryView})
        delete list;
    // The model is also a child of this object, but Qt would delete it only after the explorer
    // whose tree it shows. Deleting it here takes it out of the child list, so it is not deleted
    // twice.
    delete model_;
    model_ = nullptr;
    explorer_.reset();
}

// AddFilterPanel has to leave a box layout on the page: the constructor casts the page's layout to
// one when it adds the tree below the filter.
void TClassEditor::PlaceClassesPage() {
    ClassesPage = new QWidget;
    ClassFilter = AddFilterPanel(ClassesPage);
    host_.SetClassFilter(ClassFilter);
    host_.PlaceLeftPage(TLeftPage::Classes, ClassesPage, text::kClassesPage);
    host_.ShowLeftPage(TLeftPage::Classes);
}

QTreeWidget* TClassEditor::MakeList(TEditorTab tab, const char* caption, int tag, const char* name) {
    auto* sheet = new QWidget;
    host_.PlaceEditorPage(tab, sheet, caption, tag);
    auto* list = new QTreeWidget(sheet);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    list->setColumnCount(2);
    list->setHeaderLabels({UiText(text::kNameColumn), UiText(text::kSummaryColumn)});
    list->setColumnWidth(0, text::kNameColumnWidth);
    list->setColumnWidth(1, text::kSummaryColumnWidth);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Lists start without editing; BuildListActions switches it on for those whose members can be
    // renamed.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    // Finds the clicked row's data by its position, since rows_ runs parallel to the list's items.
    // A position out of range, such as -1, is ignored.
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this, list](QTreeWidgetItem* item) {
        const int i = list->indexOfTopLevelItem(item);
        const auto& rows = rows_[list];
        if (i < 0 || i >= static_cast<int>(rows.size()))
            return;
        // A copy, because opening the member can lead to FillMemberList, which replaces the stored
        // rows while the call is still running.
        const TMemberListRow row = rows[static_cast<std::size_t>(i)];
        RunGuarded([&] { explorer_->PropsViewDblClick(row); });
    });
    return list;
}

// Rebuilds one member list and its entry in rows_, which have to stay equal in length and order,
// because the click, rename and delete handlers find a member by row number. A folder kind other
// than the three tested goes to the query list.
void TClassEditor::FillMemberList(TClassNodeKind folderKind, const std::vector<TMemberListRow>& rows) {
    QTreeWidget* list = folderKind == TClassNodeKind::Properties   ? PropsView
                        : folderKind == TClassNodeKind::Methods    ? MethodsView
                        : folderKind == TClassNodeKind::Parameters ? ParamView
                                                                   : QueryView;
    // Holds back repainting until the new rows are in place.
    list->setUpdatesEnabled(false);
    // Keeps itemChanged from being taken for a rename while the rows are replaced.
    filling_ = true;
    list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<int>(rows.size()));
    for (const TMemberListRow& row : rows) {
        auto* item = new QTreeWidgetItem({ToQString(row.Caption), ToQString(row.Summary)});
        item->setIcon(0, ClassTreeIcon(row.Image));
        if (list->editTriggers() != QAbstractItemView::NoEditTriggers && IsMemberKind(row.Kind))
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        items.append(item);
    }
    list->addTopLevelItems(items);
    rows_[list] = rows;
    filling_ = false;
    list->setUpdatesEnabled(true);
}

// Moves the view's highlight to the explorer's node. A node without a valid index still reaches
// Follow, but there is nothing to scroll to.
void TClassEditor::ShowSelection(TClassTreeNode* node) {
    const QModelIndex index = model_->IndexOf(node);
    selection_->Follow(index);
    if (index.isValid())
        ClassTree->scrollTo(index);
}

// Walks the whole tree and opens the nodes marked as expanded. restoring_ keeps the resulting
// signals from reaching the explorer as if the user had opened them.
void TClassEditor::RestoreExpanded() {
    restoring_ = true;
    const TClassTree& tree = explorer_->ClassTree();
    for (TClassTreeNode* node = tree.First(); node; node = TClassTree::Next(node))
        if (node->Expanded())
            ClassTree->expand(model_->IndexOf(node));
    restoring_ = false;
}

// ---- Pop-up menu -------------------------------------------------------------------------------

void TClassEditor::BuildPopupMenu() {
    // The tree view owns the menu, so deleting ClassTree in the destructor removes the menu and
    // its actions too.
    PopupMenu2 = new QMenu(ClassTree);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // Adds one entry and sends its click to RunPopupItem, which looks up the handler at that
    // moment. Handlers can therefore be filled in later, as RegisterCommands does.
    auto item = [this](QMenu* menu, const char* caption, const char* name) {
        QAction* a = menu->addAction(UiText(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, a] { RunGuarded([&] { RunPopupItem(a); }); });
        return a;
    };
    Newclass1 = item(PopupMenu2, text::kPopupNewClass, "Newclass1");
    NewMethod2 = item(PopupMenu2, text::kPopupNewMethod, "NewMethod2");
    NewProperty2 = item(PopupMenu2, text::kPopupNewProperty, "NewProperty2");
    New2 = PopupMenu2->addMenu(UiText(text::kPopupNew));
    New2->setObjectName(QStringLiteral("New2"));
    Class1 = item(New2, text::kPopupNewSubClass, "Class1");
    Property1 = item(New2, text::kPopupNewSubProperty, "Property1");
    Method1 = item(New2, text::kPopupNewSubMethod, "Method1");
    Parameter1 = item(New2, text::kPopupNewSubParameter, "Parameter1");
    Query1 = item(New2, text::kPopupNewSubQuery, "Query1");
    PopupMenu2->addSeparator()->setVisible(false);
    Save3 = item(PopupMenu2, text::kPopupSave, "Save3");
    Compile2 = item(PopupMenu2, text::kPopupCompile, "Compile2");
    Delete3 = item(PopupMenu2, text::kPopupDelete, "Delete3");
    HideInherited1 = item(PopupMenu2, text::kPopupHideInherited, "HideInherited1");
    Addtoproject3 = item(PopupMenu2, text::kPopupAddToProject, "Addtoproject3");
    ShowDocumentation2 = item(PopupMenu2, text::kPopupShowDocumentation, "ShowDocumentation2");
    // This edition shows five items.
    for (QAction* hidden : {New2->menuAction(), Compile2, HideInherited1, Addtoproject3, ShowDocumentation2})
        hidden->setVisible(false);

    // The items that are commands of the window run them.
    auto command = [this](TCommandId id) { return [this, id] { host_.CommandRegistry().RunHandler(id); }; };
    // These entries store only the command id. The registry is asked at the click, so a handler
    // that is registered or exchanged later takes effect without touching the menu.
    popupHandlers_[Newclass1] = command(TCommandId::NewClassForm);
    popupHandlers_[Save3] = command(TCommandId::Save);
    popupHandlers_[Delete3] = command(TCommandId::Delete);
    popupHandlers_[Compile2] = command(TCommandId::Compile);
    popupHandlers_[Class1] = command(TCommandId::NewClass);
    popupHandlers_[HideInherited1] = [this] { explorer_->HideInheritedClick(); };
}

// An item without a handler does nothing.
void TClassEditor::RunPopupItem(QAction* item) {
    const auto it = popupHandlers_.find(item);
    if (it == popupHandlers_.end())
        return;
    // The copy keeps the function alive should popupHandlers_ change while it runs.
    const std::function<void()> handler = it->second;
    handler();
}

// Sets what can be clicked just before the menu opens. Command items depend on the registry: with
// no handler for Save, Save3 is greyed. The others need an entry in popupHandlers_.
void TClassEditor::PopupMenu2Popup() {
    const TCommandRegistry& registry = host_.CommandRegistry();
    auto commandItem = [&](QAction* item, TCommandId id) { item->setEnabled(registry.HasHandler(id)); };
    commandItem(Newclass1, TCommandId::NewClassForm);
    commandItem(Save3, TCommandId::Save);
    commandItem(Delete3, TCommandId::Delete);
    commandItem(Compile2, TCommandId::Compile);
    commandItem(Class1, TCommandId::NewClass);
    for (QAction* a : {NewMethod2, NewProperty2, Property1, Method1, Parameter1, Query1, ShowDocumentation2})
        a->setEnabled(popupHandlers_.count(a) > 0);
    const TClassTreePopupState state = explorer_->PopupMenu2Popup();
    HideInherited1->setEnabled(state.HideInherited);
    // Needs both the explorer's consent and a handler.
    Addtoproject3->setEnabled(state.AddToProject && popupHandlers_.count(Addtoproject3) > 0);
}

// Selects the clicked node before the menu's state is worked out, because the explorer and the
// commands go by the selection. A click on empty space brings a null node and keeps the selection
// as it is.
void TClassEditor::ClassTreeMouseDown(TClassTreeNode* node, const QPoint& globalPos) {
    if (node && node != explorer_->ClassTree().Selected())
        explorer_->SelectNode(node);
    PopupMenu2Popup();
    PopupMenu2->popup(globalPos);
}

// ---- List page actions -------------------------------------------------------------------------

void TClassEditor::BuildListActions(QTreeWidget* list, TClassNodeKind kind) {
    auto* menu = new QMenu(list);
    menu->setObjectName(QStringLiteral("pmListActions"));
    QAction* pmiNew = menu->addAction(UiText(text::kListNew));
    pmiNew->setObjectName(QStringLiteral("pmiNew"));
    pmiNew->setShortcut(QKeySequence(Qt::Key_Insert));
    // Limits the key to the list that has the focus. The lists share Insert and Delete, and a
    // wider context would make the keys ambiguous or take them from other editors.
    pmiNew->setShortcutContext(Qt::WidgetShortcut);
    QAction* pmiDelete = menu->addAction(UiText(text::kListDelete));
    pmiDelete->setObjectName(QStringLiteral("pmiDelete"));
    pmiDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    pmiDelete->setShortcutContext(Qt::WidgetShortcut);
    // The shortcuts work only for a widget that holds the actions, so the list gets them in
    // addition to the menu.
    list->addAction(pmiNew);
    list->addAction(pmiDelete);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view the position is relative to its viewport, so the viewport, not the
    // list, converts it to screen coordinates.
    connect(list, &QWidget::customContextMenuRequested, this,
            [list, menu](const QPoint& pos) { menu->popup(list->viewport()->mapToGlobal(pos)); });
    connect(pmiNew, &QAction::triggered, this, [=, this] { RunGuarded([&] { pmiNewClick(list, kind); }); });
    connect(pmiDelete, &QAction::triggered, this,
            [=, this] { RunGuarded([&] { pmiDeleteClick(list, kind); }); });
    // Queries are not renamed on their list.
    if (!TClassCommands::QueryViewEditing() && kind == TClassNodeKind::Query)
        return;
    list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // Only a change of the name column made by the user counts as a rename; filling_ filters out
    // those made by the code.
    connect(list, &QTreeWidget::itemChanged, this, [=, this](QTreeWidgetItem* item, int column) {
        if (column == 0 && !filling_)
            PropsViewEdited(list, kind, item);
    });
}

// Makes a member, refreshes the page so that it gets a row, then finds that row by caption and
// opens its name for editing. Without a node from the command nothing was made and the list stays
// as it is.
void TClassEditor::pmiNewClick(QTreeWidget* list, TClassNodeKind kind) {
    TClassTreeNode* node = commands_->pmiNewClick(kind);
    if (!node)
        return;
    // A member the class did not have: the class is changed whatever the caption becomes.
    if (TCacheClass* cls = NodeClass(node->Data()))
        commands_->SetClassModified(*cls, true);
    // Taken before the refresh, as the key for finding the new row among the rebuilt items.
    const std::string caption = node->Text();
    explorer_->ShowNodePage(explorer_->PageNode());
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        if (FromQString(item->text(0)) == caption) {
            list->setCurrentItem(item);
            // A list without renaming only gets the new row selected.
            if (list->editTriggers() != QAbstractItemView::NoEditTriggers)
                list->editItem(item, 0);
            break;
        }
    }
}

void TClassEditor::pmiDeleteClick(QTreeWidget* list, TClassNodeKind kind) {
    std::vector<std::string> names;
    // Collects the selected names before anything is deleted, and from rows_ rather than the
    // item's text, so a caption still being edited cannot name the wrong member.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->isSelected())
            names.push_back(rows_[list][static_cast<std::size_t>(i)].Caption);
    // The page is rebuilt only when the command reports that it deleted something.
    if (commands_->pmiDeleteClick(kind, names))
        explorer_->ShowNodePage(explorer_->PageNode());
}

// Runs after the item has taken the typed text, so the old name has to come from rows_. A rename
// that fails under RunGuarded puts the old caption back.
void TClassEditor::PropsViewEdited(QTreeWidget* list, TClassNodeKind kind, QTreeWidgetItem* item) {
    const int i = list->indexOfTopLevelItem(item);
    auto& rows = rows_[list];
    if (i < 0 || i >= static_cast<int>(rows.size()))
        return;
    const std::string oldName = rows[static_cast<std::size_t>(i)].Caption;
    const std::string newName = FromQString(item->text(0));
    const bool renamed = RunGuarded([&] { commands_->PropsViewEdited(kind, oldName, newName); });
    if (renamed) {
        // Keeps the stored name in step for the next action. After A became B, renaming B to C has
        // to pass B as the old name, and a delete has to name B.
        rows[static_cast<std::size_t>(i)].Caption = newName;
        return;
    }
    // Refused: the row shows the member's name again.
    filling_ = true;
    // Without filling_ this change would come back through itemChanged as a second rename.
    item->setText(0, ToQString(oldName));
    filling_ = false;
}

// ---- Class commands ----------------------------------------------------------------------------

void TClassEditor::RegisterCommands() {
    TCommandRegistry& registry = host_.CommandRegistry();
    // The handlers below capture this raw pointer, so they must not run once the destructor has
    // reset commands_.
    TClassCommands* c = commands_.get();
    registry.SetHandler(TCommandId::NewClass, [c] { c->miNewClassClick(); });
    registry.SetHandler(TCommandId::Undo, [this] { UndoClick(); });
    registry.SetHandler(TCommandId::DeleteClasses, [c] { c->mmiDeleteClassesClick(); });
    registry.SetHandler(TCommandId::NewIndex, [c] { c->mmiNewIndexClick(); });
    // Unlike the registry's handlers, these live in the menu's own map and end with this object.
    popupHandlers_[NewMethod2] = [c] { c->kmAddNewMethodClick(); };
    popupHandlers_[NewProperty2] = [c] { c->Newproperti1Click(); };
    popupHandlers_[Property1] = [c] { c->miNewPropertyClick(); };
    popupHandlers_[Method1] = [c] { c->miNewMethodClick(); };
    popupHandlers_[Parameter1] = [c] { c->miNewParameterClick(); };
    popupHandlers_[Query1] = [c] { c->miNewQueryClick(); };
}

void TClassEditor::UndoClick() {
    // An edit box or a code editor with the focus undoes its own last edit, except on the design.
    if (host_.EditorPageShown() != TEditorPage::Design) {
        // Can be null when no widget has the focus; the casts then give null as well and the class
        // command runs.
        QWidget* focus = QApplication::focusWidget();
        if (auto* line = qobject_cast<QLineEdit*>(focus)) {
            line->undo();
            return;
        }
        if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
            plain->undo();
            return;
        }
        // QTextEdit and QPlainTextEdit are separate Qt classes, neither derived from the other, so
        // each needs its own test.
        if (auto* rich = qobject_cast<QTextEdit*>(focus)) {
            rich->undo();
            return;
        }
        if (auto* code = qobject_cast<QsciScintilla*>(focus)) {
            code->undo();
            return;
        }
    }
    // Reached on the design page, or when the focus is on none of the editors tested above.
    commands_->miUndoClick();
}

// Fills name and super only after OK; on mrCancel both keep what the caller put in. A wizard that
// ended with OK also arrives here as mrCancel, because the form rejects itself then, so the caller
// adds no class of its own.
TModalResult TClassEditor::NewClassDialog(std::string& name, std::string& super) {
    TClassExplorer& explorer = *explorer_;
    TNewClassForm form(
        host_.ServerMajorVersion(),
        [&explorer] { return explorer.Designer().RunFormWizard() == TModalResult::mrOk; },
        ClassTree ? ClassTree->window() : nullptr);
    if (form.exec() != QDialog::Accepted)
        return TModalResult::mrCancel;
    name = FromQString(form.edtName->text());
    super = FromQString(form.edtSuper->text());
    return TModalResult::mrOk;
}

// Asks with a new form each time, placed over the tree's window if the tree exists. mrOk stands
// for "Yes to All", so a caller must not read it as a plain yes.
TModalResult TClassEditor::OverwritePrompt(const std::string& message) {
    TOverwriteForm form(ClassTree ? ClassTree->window() : nullptr);
    return form.Execute(UiText(ApplicationTitle()), ToQString(message));
}

} // namespace fenrik
