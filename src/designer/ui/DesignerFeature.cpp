/*
 * Connects the form designer to the class editor's window: the design surface page, the object
 * inspector page, the component palette, and the menu commands and clipboard operations that act
 * on the selection. User input arrives as Qt signals, registry commands or widget hooks and is
 * passed to the designer held by the hosting object; DesignChanged and SelectionChanged then bring
 * the surface and inspector up to date. The chosen palette class, the current selection and the
 * previously shown editor page are the state that ties the handlers together. The pages must be
 * built before the feature registers itself as view, and FrameShown must run before the palette
 * has categories to offer.
 */
#include "designer/ui/DesignerFeature.h"

#include "classeditor/ClassEditorHost.h"
#include "classeditor/ClassExplorer.h"
#include "classmodel/FormClassTest.h"
#include "designer/ComponentMetadata.h"
#include "designer/DesignModel.h"
#include "designer/NameRules.h"
#include "designer/PaletteClasses.h"
#include "designer/StoredReports.h"
#include "designer/Strings.h"
#include "designer/ui/ControlPainters.h"
#include "designer/ui/DesignSurface.h"
#include "designer/ui/DesignerDialogs.h"
#include "designer/ui/ObjectInspector.h"
#include "designer/ui/ReportDesignerDialog.h"
#include "frame/CommandRegistry.h"
#include "frame/ui/ErrorGuard.h"
#include "platform/CodePage.h"
#include "platform/UserDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace fenrik {

namespace {

constexpr int kPaletteButtonSize = 27;
// Passed with the start class in both forms of the web question in FrameShown, so either way of
// asking uses the same base.
constexpr char kWebBaseClass[] = "%Library.TMCSPpage";

// A plain function, so it can be assigned directly to the Guard hooks of the surface and the
// inspector as well as wrap slot bodies. Qt does not support exceptions leaving a slot, so
// handlers that can raise go through here.
void Guarded(const std::function<void()>& work) {
    RunGuarded(work);
}

// A page's widgets stacked edge to edge.
QVBoxLayout* Column(QWidget* page) {
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    return box;
}

} // namespace

TDesignerFeature::TDesignerFeature(TClassEditorHost& host, TClassExplorer& explorer, QTabWidget* editorPages,
                                   QObject* parent)
    : QObject(parent), host_(host), explorer_(explorer), editorPages_(editorPages),
      hosting_(std::make_unique<TDesignerHosting>(host, explorer)) {
    // The order matters: the design page creates DesignSurface, which the inspector's hooks use,
    // and the inspector page must exist before it is handed to the report designer below.
    CreateDesignPage();
    CreateInspectorPage();
    // The report designer, made once; the reports it opens and saves are the current class's.
    FReportDesigner = new TReportDesignerDialog(
        host_.Server(), [this] { return host_.CurrentClassName(); }, inspectorPage_);
    CreatePalette();
    if (editorPages_)
        connect(editorPages_, &QTabWidget::currentChanged, this,
                [this] { Guarded([this] { EditorPageChanged(); }); });

    // The window answers the pack's question whether it is a tool form.
    busListener_ = hosting_->Bus().AddListener([](TDesignerMessage& m) {
        if (m.Msg == cmToolBarForm)
            m.Result = 1;
    });

    // From here on the hosting object can call back into this one. DesignChanged and
    // SelectionChanged use DesignSurface and FInspector without a null check, so both pages have
    // to be built by now.
    hosting_->SetView(this);
    explorer.SetDesigner(hosting_.get());
    TCommandRegistry& registry = host_.CommandRegistry();
    registry.SetHandler(TCommandId::DesignWindow, [this] { miDesignWindowClick(); });
    registry.SetHandler(TCommandId::Align, [this] { miAlignClick(); });
    registry.SetHandler(TCommandId::Size, [this] { miSizeClick(); });
    registry.SetHandler(TCommandId::Scale, [this] { miScaleClick(); });
    registry.SetHandler(TCommandId::CreationOrder, [this] { miCreationOrderClick(); });
    registry.SetHandler(TCommandId::TabOrder, [this] { miEditTabOrderClick(); });
    registry.SetClipboardHandler(TClipboardRoute::Designer,
                                 [this](TClipboardOp op) { DesignerClipboard(op); });
    // Seeds the comparison in EditorPageChanged, which needs to know the page being left, while
    // currentChanged only tells which page is now shown.
    previousPage_ = editorPages_ ? editorPages_->currentWidget() : nullptr;
}

void TDesignerFeature::CreateDesignPage() {
    // The surface in its scroll box.
    designPage_ = new QWidget;
    DesignBox = new QScrollArea(designPage_);
    DesignBox->setObjectName(QStringLiteral("DesignBox"));
    DesignBox->setBackgroundRole(QPalette::Dark);
    // The surface keeps its own size and the box scrolls over it, instead of stretching it to the
    // viewport.
    DesignBox->setWidgetResizable(false);
    DesignSurface = new TDesignSurface(hosting_->Designer());
    DesignBox->setWidget(DesignSurface);
    DesignBox->horizontalScrollBar()->setTracking(true);
    DesignBox->verticalScrollBar()->setTracking(true);
    Column(designPage_)->addWidget(DesignBox);
    DesignSurface->Guard = Guarded;
    DesignSurface->OnDoubleClick = [this](TDesignObject* o) { DefaultEvent(o); };
    // Not once the click has left the page: the release that ends a double click comes after
    // the handler it opened took the focus to its code.
    DesignSurface->OnMouseUp = [this] {
        if (DesignSurface->isVisible())
            DesignSurface->setFocus();
    };
    DesignSurface->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DesignSurface, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        Guarded([&] {
            TDesignObject* o = DesignSurface->ObjectAt(at);
            if (!o)
                return;
            // A right click on an object that is already selected keeps the whole selection; one
            // on an unselected object selects it first, so the menu and the selection agree.
            if (!hosting_->Designer().IsSelected(o))
                hosting_->Designer().Select(o);
            // Null means the object has no verbs and no menu appears. Otherwise the menu belongs
            // to this handler: exec blocks until it closes, and a chosen verb runs before the
            // delete.
            if (QMenu* menu = ComponentMenu(o, DesignSurface)) {
                menu->exec(DesignSurface->mapToGlobal(at));
                delete menu;
            }
        });
    });
    host_.PlaceEditorPage(TEditorTab::Design, designPage_, text::kDesignPage, 0);
}

void TDesignerFeature::CreateInspectorPage() {
    inspectorPage_ = new QWidget;
    QVBoxLayout* column = Column(inspectorPage_);
    // The help panel is made before the inspector, so Tab reaches it first.
    pnlDescription = new QWidget(inspectorPage_);
    pnlDescription->setFixedHeight(66);
    column->addWidget(pnlDescription);
    FDescriptionEdit = new QTextEdit(pnlDescription);
    auto* description = new QVBoxLayout(pnlDescription);
    description->setContentsMargins(3, 1, 3, 1);
    description->addWidget(FDescriptionEdit);
    FDescriptionEdit->setReadOnly(true);
    FDescriptionEdit->setFrameShape(QFrame::NoFrame);
    FDescriptionEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FDescriptionEdit->setBackgroundRole(QPalette::Button);
    pnlDescription->setVisible(false);

    FInspector = new TObjectInspector(hosting_->Designer(), inspectorPage_);
    // Created after the help panel but inserted above it. Stretch 1 gives the inspector all the
    // spare height, while the panel keeps its fixed 66 pixels when shown.
    column->insertWidget(0, FInspector, 1);
    FInspector->Guard = Guarded;
    FInspector->OnActivePropertyChanged = [this](const std::string& path) { ShowPropertyHelp(path); };
    FInspector->OnHelpModeClick = [this](bool down) {
        pnlDescription->setVisible(down);
        // Fills the panel for the property that is already active; otherwise it would keep its old
        // text until another property was activated.
        ShowPropertyHelp(FInspector->ActiveProperty());
    };
    FInspector->OnMessage = [this](const std::string& message) {
        host_.Dialogs().MessageDlg(message, TMsgDlgType::mtInformation, mbOK, std::string());
    };
    FInspector->OnChangedPropValue = [this](const std::string&, const std::string&) {
        DesignSurface->update();
    };
    // FReportDesigner is still unset when this hook is installed. The lambda reads the member when
    // it runs, after the constructor has assigned it.
    FInspector->OnEditReport = [this](TDesignObject* report) {
        if (report)
            EditReportDesign(hosting_->Designer(), *report, *FReportDesigner);
    };
    host_.PlaceLeftPage(TLeftPage::ObjectInspector, inspectorPage_, text::kObjectInspectorPage);
}

void TDesignerFeature::CreatePalette() {
    tbCategories = new QToolButton;
    tbCategories->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbCategories->setMinimumSize(95, 27);
    tbCategories->setToolTip(UiText(text::kCategoriesHint));
    pmCategories = new QMenu(tbCategories);
    tbCategories->setMenu(pmCategories);
    tbCategories->setPopupMode(QToolButton::InstantPopup);
    QFont bold = tbCategories->font();
    bold.setBold(true);
    tbCategories->setFont(bold);
    host_.PlacePaletteWidget(tbCategories);
    tbArrow = new QToolButton;
    tbArrow->setCheckable(true);
    // The arrow being down stands for no palette class being chosen, which is the starting state.
    tbArrow->setChecked(true);
    tbArrow->setAutoExclusive(false);
    tbArrow->setIcon(tbArrow->style()->standardIcon(QStyle::SP_ArrowUp));
    host_.PlacePaletteWidget(tbArrow);
    // A click on the checked arrow would raise it, since it is checkable; tbArrowClick presses it
    // again, so it cannot be switched off by clicking it.
    connect(tbArrow, &QToolButton::clicked, this, [this] { Guarded([this] { tbArrowClick(); }); });
    auto* page = new QScrollArea;
    page->setMinimumHeight(27);
    page->setFrameShape(QFrame::NoFrame);
    page->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pnlControls = new QWidget;
    // Only a starting size: ShowPalettePage resizes the panel to fit the buttons of the page it
    // shows.
    pnlControls->resize(860, 27);
    page->setWidget(pnlControls);
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    host_.PlacePaletteWidget(page);
}

// Undoes the constructor's registrations first, because the command and clipboard handlers capture
// this object and must not be reachable once it is gone.
TDesignerFeature::~TDesignerFeature() {
    TCommandRegistry& registry = host_.CommandRegistry();
    for (TCommandId id : {TCommandId::DesignWindow, TCommandId::Align, TCommandId::Size, TCommandId::Scale,
                          TCommandId::CreationOrder, TCommandId::TabOrder})
        registry.RemoveHandler(id);
    registry.SetClipboardHandler(TClipboardRoute::Designer, nullptr);
    hosting_->SetView(nullptr);
    explorer_.SetDesigner(nullptr);
    // Deleting the box also deletes the surface inside it. The surface and inspector were built on
    // the designer owned by hosting_, and members are destroyed only after this body, so these
    // widgets go while their designer still exists.
    delete DesignBox;
    delete FInspector;
    delete FReportDesigner;
}

void TDesignerFeature::FrameShown() {
    // The palette follows the kind of the start class. What start-up has asked already is not
    // asked again: the form question the class list's registration asked, and the web question
    // with this palette's base the start class's load asked.
    const std::string start = host_.StartClassName();
    const std::string& formAnswer = explorer_.StartClassKind().FormAnswer;
    TFormClassTest test(host_.Server());
    bool form = false;
    // An empty answer means the form question has not been asked yet. Send then asks it together
    // with the web question, and the result of both is read from test.
    if (formAnswer.empty()) {
        test.Send(start, kWebBaseClass);
        form = test.IsForm();
    } else {
        form = TFormClassTest::IsYes(formAnswer);
    }
    bool web = false;
    if (!form) {
        const TCacheClass* loaded = explorer_.FindRegisteredClass(start);
        // The loaded class is used only when it is complete and its name is exactly the start
        // class's; otherwise its web flag is not relied on.
        if (loaded && loaded->FullyLoaded && loaded->Name == start) {
            web = loaded->IsWebForm;
        } else {
            // Needed only when the form answer was already known, because Send was skipped then.
            // If Send ran, test already holds the web answer and a second request would be wasted.
            if (!formAnswer.empty())
                test.SendWebForm(start, kWebBaseClass);
            web = test.IsWebForm();
        }
    }
    // A form takes precedence: the web question is not even considered for one, so web stays
    // false.
    if (form)
        FPalettePages = BuildFormPalette();
    else if (web)
        FPalettePages = BuildWebPalette();
    else
        FPalettePages = BuildEmptyPalette();
    BuildPaletteCategoryMenu();
}

void TDesignerFeature::BuildPaletteCategoryMenu() {
    // Clearing deletes the menu's own actions and with them their connections, so no handler from
    // an earlier build keeps an outdated page index or item pointer.
    pmCategories->clear();
    for (std::size_t i = 0; i < FPalettePages.size(); ++i) {
        QAction* item = pmCategories->addAction(ToQString(FPalettePages[i].Caption));
        const int page = static_cast<int>(i);
        connect(item, &QAction::triggered, this, [this, page, item] {
            Guarded([&] {
                tbCategories->setText(item->text());
                tbArrow->setChecked(true);
                // Drops the chosen class before the page changes. Otherwise the designer would
                // still hold a class whose pressed button is about to be deleted.
                tbArrowClick();
                ShowPalettePage(page);
            });
        });
    }
    if (!pmCategories->actions().isEmpty())
        tbCategories->setText(pmCategories->actions().front()->text());
}

void TDesignerFeature::ShowPalettePage(int page) {
    QWidget* panel = pnlControls;
    // The index was captured when the menu was built, so it is checked against the pages as they
    // are now.
    if (page < 0 || page >= static_cast<int>(FPalettePages.size()))
        return;
    for (auto it = FPaletteButtons.rbegin(); it != FPaletteButtons.rend(); ++it)
        delete *it;
    // The deleted pointers must leave the list at once, since tbArrowClick and PaletteButtonClick
    // walk it and dereference each entry.
    FPaletteButtons.clear();
    const TPalletePage& p = FPalettePages[static_cast<std::size_t>(page)];
    // The panel is exactly as wide as its buttons: 10 items give 270 by 27 pixels, with the fourth
    // button starting at x = 81.
    panel->resize(kPaletteButtonSize * static_cast<int>(p.Items.size()), kPaletteButtonSize);
    panel->setMinimumWidth(panel->width());
    for (std::size_t i = 0; i < p.Items.size(); ++i) {
        auto* button = new QToolButton(panel);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setGeometry(static_cast<int>(i) * kPaletteButtonSize, 0, kPaletteButtonSize,
                            kPaletteButtonSize);
        button->setIcon(QIcon(PaletteGlyph(p.Items[i].ClassName, p.Items[i].ImageIndex)));
        button->setIconSize(QSize(24, 24));
        // The tooltip is also data: PaletteButtonClick reads the class name back from it. Changing
        // its text or adding a description here would change which class gets placed.
        button->setToolTip(ToQString(ServerClassName(p.Items[i].ClassName)));
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        button->show();
        connect(button, &QToolButton::clicked, this,
                [this, button] { Guarded([&] { PaletteButtonClick(button); }); });
        FPaletteButtons.push_back(button);
    }
}

// Runs after Qt has toggled the clicked button, so a click on a raised button finds it down, and a
// click on the pressed one finds it up. The second case leaves no button down and falls back to
// the arrow.
void TDesignerFeature::PaletteButtonClick(QToolButton* button) {
    // One button down at a time (group 1, all may be up).
    for (QToolButton* b : FPaletteButtons)
        if (b != button)
            b->setChecked(false);
    tbArrow->setChecked(false);
    QToolButton* down = nullptr;
    for (QToolButton* b : FPaletteButtons)
        if (b->isChecked() && !down)
            down = b;
    if (!down) {
        tbArrowClick();
        tbArrow->setChecked(true);
        return;
    }
    // Turns the server name shown in the tooltip back into the palette's class name, the reverse
    // of ServerClassName in ShowPalettePage.
    hosting_->SetPaletteClass(PaletteClassName(FromQString(down->toolTip())));
}

// The common way back to plain selection, used by the arrow, a category change, a raised palette
// button and PaletteReset. setChecked does not emit clicked, so it does not re-enter the click
// handlers.
void TDesignerFeature::tbArrowClick() {
    hosting_->SetPaletteClass(std::string());
    for (QToolButton* b : FPaletteButtons)
        b->setChecked(false);
    tbArrow->setChecked(true);
}

void TDesignerFeature::PaletteReset() {
    tbArrowClick();
}

void TDesignerFeature::miDesignWindowClick() {
    QTabWidget* pages = editorPages_;
    if (!pages)
        return;
    const int design = pages->indexOf(designPage_);
    // With the Design page absent or its tab hidden, the command does nothing.
    if (design < 0 || !pages->isTabVisible(design))
        return;
    if (pages->currentIndex() == design) {
        // Toggles away from Design to the next visible tab, wrapping at the end. With four tabs
        // and Design at index 2 it tries 3, 0, then 1; if none is visible, Design stays current.
        for (int i = 1; i < pages->count(); ++i) {
            const int next = (design + i) % pages->count();
            if (pages->isTabVisible(next)) {
                pages->setCurrentIndex(next);
                break;
            }
        }
    } else {
        pages->setCurrentIndex(design);
        DesignSurface->setFocus();
    }
}

void TDesignerFeature::EditorPageChanged() {
    QWidget* now = editorPages_->currentWidget();
    // Leaving the Design page writes the design into the class.
    if (previousPage_ == designPage_ && now != designPage_)
        hosting_->SaveDesignToClass();
    // Updated after the save on purpose of order: if the save raises, this line is skipped and the
    // Design page still counts as the one left, so the next switch to another non-design page
    // saves again.
    previousPage_ = now;
}

void TDesignerFeature::DesignerClipboard(TClipboardOp op) {
    TFormDesigner& designer = hosting_->Designer();
    if (op == TClipboardOp::Paste) {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        if (!data)
            return;
        const QString type = QString::fromLatin1(text::kDesignerClipboardFormat);
        // The designer's own format is preferred; plain text is the fallback, so a design copied
        // as text can also be pasted.
        const std::string text =
            data->hasFormat(type) ? data->data(type).toStdString() : FromQString(data->text());
        // A target is named only for a single selected object. If that object cannot hold children
        // its parent is used, so pasting with a button selected on a panel goes into the panel.
        // With none or several selected, Paste receives null.
        TDesignObject* container = designer.Selection().size() == 1 ? designer.Selection().front() : nullptr;
        if (container && !TFormDesigner::IsContainer(designer.Metadata(), container->ClassName()))
            container = container->Parent();
        designer.Paste(text, container);
        return;
    }
    const std::string text = designer.CopySelection();
    // Nothing to copy leaves the clipboard's present contents alone, and for Cut it also returns
    // before anything is removed.
    if (text.empty())
        return;
    auto* data = new QMimeData;
    data->setText(ToQString(text));
    data->setData(QString::fromLatin1(text::kDesignerClipboardFormat), QByteArray::fromStdString(text));
    // The clipboard takes ownership of data, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(data);
    // Removal comes last, once the copied text has been handed to the clipboard.
    if (op == TClipboardOp::Cut)
        designer.CutSelection();
}

void TDesignerFeature::DefaultEvent(TDesignObject* object) {
    if (!object)
        return;
    TFormDesigner& designer = hosting_->Designer();
    // A menu's component editor is its designer.
    if (TFormDesigner::IsMenu(designer.Metadata(), object->ClassName())) {
        ExecuteVerb(object, text::kVerbMenuDesigner);
        return;
    }
    const auto events = designer.Metadata().Events(object->ClassName());
    if (events.empty())
        return;
    // The form's creation, else a click, else a change, else the first event.
    std::string event = events.front().Name;
    const std::vector<const char*> preferred = object == designer.Root()
                                                   ? std::vector<const char*>{"OnCreate"}
                                                   : std::vector<const char*>{"OnClick", "OnChange"};
    // Walks the preferences from last to first so that the strongest match is written last. A
    // class with OnEnter, OnChange and OnClick gets OnClick; one with OnEnter and OnChange gets
    // OnChange; one with only OnEnter keeps it as its first event.
    for (auto it = preferred.rbegin(); it != preferred.rend(); ++it)
        for (const TPropInfo& e : events)
            if (e.Name == *it)
                event = e.Name;
    designer.CreateEventHandler(object, event);
}

void TDesignerFeature::ShowPropertyHelp(const std::string& path) {
    const auto& selection = hosting_->Designer().Selection();
    if (selection.empty() || path.empty())
        return;
    // With several objects selected, the help is looked up for the class of the first one.
    const auto help = hosting_->ObjectInspectorActivePropertyChanged(selection.front()->ClassName(), path,
                                                                     FInspector->sbHelpMode->isChecked());
    // No answer leaves the previous text standing, because the edit is cleared only below this
    // check.
    if (!help)
        return;
    FDescriptionEdit->clear();
    // Both parts are escaped so that markup characters in them show as text. The two-argument arg
    // fills both places in one pass, so a "%2" inside the property name is not replaced.
    FDescriptionEdit->setHtml(
        QStringLiteral("<b>%1</b><br>%2")
            .arg(ToQString(help->Property).toHtmlEscaped(), ToQString(help->Text).toHtmlEscaped()));
}

void TDesignerFeature::DesignChanged() {
    DesignSurface->DesignChanged();
    FInspector->Refresh();
}

// A selection change alters no component, so the surface only repaints, unlike DesignChanged,
// which has it take in the changed design.
void TDesignerFeature::SelectionChanged() {
    FInspector->SelectionChanged();
    DesignSurface->update();
}

// ---- dialogs and component editors ---------------------------------------------------------------

namespace {

// Runs a dialog modally and applies it only after OK, so Cancel skips Apply. The parent comes
// before the extra arguments here because the pack must be last, but it is passed last to the
// dialog, as the constructors expect.
template <class TDialog, class... TArgs>
void RunDialog(TDesignerHosting& hosting, QWidget* parent, TArgs&&... args) {
    TDialog dialog(hosting.Designer(), std::forward<TArgs>(args)..., parent);
    if (dialog.exec() == QDialog::Accepted)
        dialog.Apply();
}

} // namespace

void TDesignerFeature::miAlignClick() {
    RunDialog<TAlignDialog>(*hosting_, DesignSurface);
}

void TDesignerFeature::miSizeClick() {
    RunDialog<TSizeDialog>(*hosting_, DesignSurface);
}

void TDesignerFeature::miScaleClick() {
    RunDialog<TScaleDialog>(*hosting_, DesignSurface);
}

void TDesignerFeature::miCreationOrderClick() {
    RunDialog<TOrderDialog>(*hosting_, DesignSurface, TOrderDialog::TKind::CreationOrder);
}

void TDesignerFeature::miEditTabOrderClick() {
    RunDialog<TOrderDialog>(*hosting_, DesignSurface, TOrderDialog::TKind::TabOrder);
}

// Builds a menu of the object's verbs, or returns null when there are none. The caller deletes the
// menu.
QMenu* TDesignerFeature::ComponentMenu(TDesignObject* object, QWidget* parent) {
    const std::vector<std::string> verbs = hosting_->Designer().Verbs(object);
    if (verbs.empty())
        return nullptr;
    auto* menu = new QMenu(parent);
    // The actions keep the name, not the pointer, and look the object up when triggered; if it no
    // longer exists by then, the verb is dropped.
    const std::string name = object->Name();
    for (const std::string& verb : verbs)
        connect(menu->addAction(UiText(verb)), &QAction::triggered, this, [this, name, verb] {
            Guarded([&] {
                if (TDesignObject* o = hosting_->Designer().FindObject(name))
                    ExecuteVerb(o, verb);
            });
        });
    return menu;
}

// Double clicks on menus and context menu choices both arrive here. The menu designer verb is
// handled in place because it opens a window; the other verbs go to the designer.
void TDesignerFeature::ExecuteVerb(TDesignObject* object, const std::string& verb) {
    TFormDesigner& designer = hosting_->Designer();
    if (verb == text::kVerbMenuDesigner) {
        TMenuDesigner dialog(designer, object, DesignSurface);
        // No Apply follows, unlike in RunDialog, because this dialog changes the menu while it is
        // open and its result does not matter.
        dialog.exec();
        return;
    }
    designer.ExecuteVerb(object, verb);
}

} // namespace fenrik
