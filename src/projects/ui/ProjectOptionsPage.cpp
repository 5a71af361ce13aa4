/*
 * Builds an eight-page widget for editing a project's settings, pictures, locales and strings, and
 * carries data both ways between its controls and the project held by the host's manager. The
 * constructor creates the controls first and connects their signals last. From then on the Fill
 * methods copy project data into the controls, and the change handlers copy user edits back. The
 * flag filling_ keeps the two directions apart: while it is set, handlers wrapped by Connect are
 * skipped. Handlers that write project settings fetch the project anew and return when none is
 * open. Server routines and project-wide changes go through host_.
 */
#include "projects/ui/ProjectOptionsPage.h"

#include "designer/Strings.h"
#include "frame/CommandTable.h"
#include "frame/ui/ErrorGuard.h"
#include "platform/CodePage.h"
#include "platform/ControlProperties.h"
#include "platform/Errors.h"
#include "platform/LocalPath.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "projects/OptionsStrings.h"
#include "projects/ProjectItems.h"
#include "projects/ProjectOptions.h"
#include "projects/Strings.h"
#include "projects/ui/NewLocaleForm.h"
#include "projects/ui/StringResourceForm.h"
#include "serverlink/HookRoutineTemplate.h"
#include "serverlink/ServerText.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QSaveFile>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fenrik {

using K = TProjectNodeKind;

namespace {

// The button has no parent yet; the layout it is added to later gives it one. One hint string
// serves two places: its short part becomes the tooltip and its long part the status text. Without
// a hint both stay unset.
QToolButton* SpeedButton(const char* name, const char* caption, const char* hint = nullptr) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setText(UiText(caption));
    if (hint) {
        b->setToolTip(UiText(ShortHint(hint)));
        b->setStatusTip(UiText(LongHint(hint)));
    }
    return b;
}

// Hands back the same pointer with its own type, so a control can be created, named and stored in
// its member in one expression.
template <class W> W* Named(W* w, const char* name) {
    w->setObjectName(name);
    return w;
}

std::string Text(const QLineEdit* e) {
    return FromQString(e->text());
}
// Gives an empty string when no entry is selected, which the callers read as no choice.
std::string Text(const QComboBox* b) {
    return FromQString(b->currentText());
}

// Leaves an edit that already shows the text alone, so its caret stays where the user left it.
void SetText(QLineEdit* edit, const std::string& text) {
    const QString t = ToQString(text);
    if (edit->text() != t)
        edit->setText(t);
}

// Clearing and adding entries can change the current one and so emit signals, since Qt selects the
// first entry added to an empty box. Callers therefore set filling_ around this call. A selected
// value of -1 leaves the box without a choice.
void SetItems(QComboBox* box, const std::vector<std::string>& items, int selected) {
    box->clear();
    for (const std::string& item : items)
        box->addItem(ToQString(item));
    box->setCurrentIndex(selected);
}

// Selects the entry of that text; none when it is not listed.
void SelectText(QComboBox* box, const std::string& text) {
    // findText returns -1 for a missing text, and setting index -1 clears the selection. Case
    // counts, so "Main" does not select "main".
    box->setCurrentIndex(box->findText(ToQString(text), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace

void TDropDownComboBox::showPopup() {
    // The signal goes out before the base class opens the list, so a slot that refills the box has
    // finished by the time the popup is laid out.
    emit dropDown();
    QComboBox::showPopup();
}

// Returns the chosen path, or nothing when the dialog is cancelled. A path typed without an
// extension gets the one of the proposed FileName: with "logo.bmp" proposed, "pic" becomes
// "pic.bmp", while "pic.old" already has a suffix and stays as it is.
std::optional<std::string> TImageSaveDialog::Execute() const {
    auto chosen = UserDialogs().SaveFileName(Title, LocalFileFilter(Filter), LocalFileName(FileName));
    if (chosen && QFileInfo(LocalPath(*chosen)).suffix().isEmpty()) {
        // The proposed name's extension, as a default extension gives it.
        const QString ext = QFileInfo(ToQString(FileName)).suffix();
        if (!ext.isEmpty())
            *chosen += "." + LocalPathText(ext);
    }
    return chosen;
}

// Pages are numbered from 1 in their names but from 0 in the stack, so Page4 is widget(3). Pages 4
// to 8 share one plain layout, and PlaceItemList depends on their order here.
TProjectOptionsPage::TProjectOptionsPage(TProjectOptionsHost& host, QWidget* parent)
    : QWidget(parent), host_(host) {
    FImageSaveDialog.Title = text::kExportImageCaption;
    FImageSaveDialog.DefaultExt = text::kExportImageDefaultExt;
    FImageSaveDialog.Filter = text::kBitmapFileFilter;
    nbProject = Named(new QStackedWidget, "nbProject");
    for (int i = 1; i <= 8; ++i) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("Page%1").arg(i));
        nbProject->addWidget(page);
    }
    CreatePage1(nbProject->widget(0));
    CreatePage2(nbProject->widget(1));
    CreatePage3(nbProject->widget(2));
    listClasses = CreateListPage(nbProject->widget(3), text::kClassesListLabel, "listClasses");
    listIncludes = CreateListPage(nbProject->widget(4), text::kIncludesListLabel, "listIncludes");
    listRoutines = CreateListPage(nbProject->widget(5), text::kRoutinesListLabel, "listRoutines");
    listCSP = CreateListPage(nbProject->widget(6), text::kCSPListLabel, "listCSP");
    listGlobals = CreateListPage(nbProject->widget(7), text::kGlobalsListLabel, "listGlobals");
    // The sheet scrolls rather than set the window's smallest size.
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(nbProject);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    // Must come last: it connects to controls that the page builders above have just created, and
    // initial values set while building reach no handler.
    Connect();
}

void TProjectOptionsPage::CreatePage1(QWidget* page) {
    GroupBox1 = Named(new QGroupBox(UiText(text::kProjectSettingsGroup)), "GroupBox1");
    edtProjectName = Named(new QLineEdit, "edtProjectName");
    edtPrepostRoutine = Named(new TDropDownComboBox, "edtPrepostRoutine");
    sbCreateNewPrePostRoutine =
        SpeedButton("sbCreateNewPrePostRoutine", text::kNewButton, text::kCreateRoutineHint);
    sbSelectPrePost = SpeedButton("sbSelectPrePost", text::kSelectButton, text::kSelectPrePostHint);
    sbEditPrePost = SpeedButton("sbEditPrePost", text::kEditButton, text::kEditPrePostHint);
    edtHookRoutine = Named(new TDropDownComboBox, "edtHookRoutine");
    sbCreateNewHookRoutine =
        SpeedButton("sbCreateNewHookRoutine", text::kNewButton, text::kCreateRoutineHint);
    sbSelectHookRoutine = SpeedButton("sbSelectHookRoutine", text::kSelectButton, text::kSelectHookHint);
    sbEditHookRoutine = SpeedButton("sbEditHookRoutine", text::kEditButton, text::kEditHookHint);
    auto* g1 = new QGridLayout(GroupBox1);
    // Puts a caption in column 0, the control in column 1 and the buttons from column 2 on. The
    // buddy link lets a shortcut in the caption move the focus to the control. Adding to a layout
    // that already sits on a group box also makes the box the widgets' parent, which then deletes
    // them.
    auto row = [](QGridLayout* g, int r, const char* label, QWidget* control,
                  std::initializer_list<QWidget*> buttons = {}) {
        auto* l = new QLabel(UiText(label));
        l->setBuddy(control);
        g->addWidget(l, r, 0);
        g->addWidget(control, r, 1);
        int c = 2;
        for (QWidget* b : buttons)
            g->addWidget(b, r, c++);
    };
    row(g1, 0, text::kProjectNameLabel, edtProjectName);
    row(g1, 1, text::kPrePostRoutineLabel, edtPrepostRoutine,
        {sbCreateNewPrePostRoutine, sbSelectPrePost, sbEditPrePost});
    row(g1, 2, text::kHookRoutineLabel, edtHookRoutine,
        {sbCreateNewHookRoutine, sbSelectHookRoutine, sbEditHookRoutine});

    GroupBox2 = Named(new QGroupBox(UiText(text::kApplicationSettingsGroup)), "GroupBox2");
    edtTitle = Named(new QLineEdit, "edtTitle");
    edtHelpFile = Named(new QLineEdit, "edtHelpFile");
    SpeedButton4 = SpeedButton("SpeedButton4", "...", text::kSelectHelpFileHint);
    cmbMainIcon = Named(new QComboBox, "cmbMainIcon");
    cmbDefLocale = Named(new QComboBox, "cmbDefLocale");
    cmbLogoImage = Named(new QComboBox, "cmbLogoImage");
    edtLogoTime = Named(new QLineEdit, "edtLogoTime");
    cbSingleInstance = Named(new QCheckBox(UiText(text::kSingleInstanceCaption)), "cbSingleInstance");
    auto* g2 = new QGridLayout(GroupBox2);
    row(g2, 0, text::kTitleLabel, edtTitle);
    row(g2, 1, text::kHelpFileLabel, edtHelpFile, {SpeedButton4});
    row(g2, 2, text::kIconLabel, cmbMainIcon);
    row(g2, 3, text::kDefaultLocaleLabel, cmbDefLocale);
    row(g2, 4, text::kLogoImageLabel, cmbLogoImage);
    row(g2, 5, text::kLogoTimeLabel, edtLogoTime);
    g2->addWidget(cbSingleInstance, 6, 0, 1, 3);

    GroupBox6 = Named(new QGroupBox(UiText(text::kApplicationFormsGroup)), "GroupBox6");
    cmbMainForm = Named(new QComboBox, "cmbMainForm");
    lbAllForms = Named(new QListWidget, "lbAllForms");
    lbAllForms->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The form list sorts itself, so a row number says nothing about the order in which forms were
    // added. lwAutoCreate below is left unsorted and keeps the order of the project's AutoCreate
    // lines.
    lbAllForms->setSortingEnabled(true);
    lwAutoCreate = Named(new QTreeWidget, "lwAutoCreate");
    lwAutoCreate->setRootIsDecorated(false);
    lwAutoCreate->setColumnCount(2);
    lwAutoCreate->setHeaderLabels({UiText(text::kAutoCreateColumn), UiText(text::kVariableColumn)});
    lwAutoCreate->setColumnWidth(0, 96);
    lwAutoCreate->setColumnWidth(1, 118);
    lwAutoCreate->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lwAutoCreate->setSelectionBehavior(QAbstractItemView::SelectRows);
    lwAutoCreate->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sbRight = SpeedButton("sbRight", ">", text::kAddAutoCreateHint);
    sbLeft = SpeedButton("sbLeft", "<", text::kRemoveAutoCreateHint);
    sbNewForm = SpeedButton("sbNewForm", text::kNewButton, text::kAddClassesHint);
    sbDeleteForm = SpeedButton("sbDeleteForm", text::kRemoveButton, text::kDeleteClassesHint);
    auto* g6 = new QGridLayout(GroupBox6);
    auto* mainLabel = new QLabel(UiText(text::kMainFormLabel));
    mainLabel->setBuddy(cmbMainForm);
    g6->addWidget(mainLabel, 0, 0);
    g6->addWidget(cmbMainForm, 0, 1, 1, 3);
    auto* formsLabel = new QLabel(UiText(text::kAvailableFormsLabel));
    formsLabel->setBuddy(lbAllForms);
    g6->addWidget(formsLabel, 1, 0, 1, 2);
    g6->addWidget(lbAllForms, 2, 0, 1, 2);
    auto* moves = new QVBoxLayout;
    for (QToolButton* b : {sbRight, sbLeft, sbNewForm, sbDeleteForm})
        moves->addWidget(b);
    moves->addStretch();
    g6->addLayout(moves, 2, 2);
    g6->addWidget(lwAutoCreate, 2, 3);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addWidget(GroupBox6, 1);
}

void TProjectOptionsPage::CreatePage2(QWidget* page) {
    GroupBox7 = Named(new QGroupBox(UiText(text::kAvailableImagesGroup)), "GroupBox7");
    sbNewImage = SpeedButton("sbNewImage", text::kNewButton);
    sbDeleteImage = SpeedButton("sbDeleteImage", text::kRemoveButton);
    sbSaveImage = SpeedButton("sbSaveImage", text::kSaveButton);
    listImages = Named(new QListWidget, "listImages");
    listImages->setSortingEnabled(true);
    listImages->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* buttons = new QHBoxLayout;
    for (QToolButton* b : {sbNewImage, sbDeleteImage, sbSaveImage})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* g7 = new QVBoxLayout(GroupBox7);
    g7->addLayout(buttons);
    g7->addWidget(listImages);

    GroupBox8 = Named(new QGroupBox(UiText(text::kPreviewGroup)), "GroupBox8");
    imgPreview = Named(new QLabel, "imgPreview");
    imgScroll = new QScrollArea;
    imgScroll->setWidget(imgPreview);
    // The label keeps its own size inside the scroll area, so a large picture gets scroll bars
    // rather than being cut to the view. listImagesChange has to resize the label after each new
    // picture for this to work.
    imgScroll->setWidgetResizable(false);
    cbPreview = Named(new QCheckBox(UiText(text::kShowPreview)), "cbPreview");
    cbPreview->setChecked(true);
    auto* g8 = new QVBoxLayout(GroupBox8);
    g8->addWidget(imgScroll, 1);
    g8->addWidget(cbPreview);

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(GroupBox7, 1);
    layout->addWidget(GroupBox8, 2);
}

void TProjectOptionsPage::CreatePage3(QWidget* page) {
    cmbLocales = Named(new QComboBox, "cmbLocales");
    sbNewLocale = SpeedButton("sbNewLocale", text::kNewButton);
    sbDeleteLocale = SpeedButton("sbDeleteLocale", text::kRemoveButton);
    GroupBox10 = Named(new QGroupBox(UiText(text::kStringsGroup)), "GroupBox10");
    sbNewString = SpeedButton("sbNewString", text::kNewButton);
    sbDeleteString = SpeedButton("sbDeleteString", text::kRemoveButton);
    lstResStrings = Named(new QTreeWidget, "lstResStrings");
    lstResStrings->setRootIsDecorated(false);
    lstResStrings->setColumnCount(2);
    lstResStrings->setHeaderLabels({UiText(text::kStringIdColumn), UiText(text::kStringColumn)});
    lstResStrings->setColumnWidth(0, 100);
    lstResStrings->setColumnWidth(1, 235);
    lstResStrings->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstResStrings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are kept in order of the string id, so a row added or renamed moves to its sorted place
    // at once. Code must hold on to the item pointer, not to a row number.
    lstResStrings->setSortingEnabled(true);
    lstResStrings->sortByColumn(0, Qt::AscendingOrder);

    auto* top = new QHBoxLayout;
    auto* label = new QLabel(UiText(text::kLocalesLabel));
    label->setBuddy(cmbLocales);
    top->addWidget(label);
    top->addWidget(cmbLocales, 1);
    top->addWidget(sbNewLocale);
    top->addWidget(sbDeleteLocale);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sbNewString);
    buttons->addWidget(sbDeleteString);
    buttons->addStretch();
    auto* g10 = new QVBoxLayout(GroupBox10);
    g10->addLayout(buttons);
    g10->addWidget(lstResStrings);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(GroupBox10, 1);
}

// The list must stay directly in the layout of the page widget, because PlaceItemList later looks
// it up through the parent's layout to exchange it for another list.
QListWidget* TProjectOptionsPage::CreateListPage(QWidget* page, const char* label, const char* name) {
    auto* list = Named(new QListWidget, name);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* caption = new QLabel(UiText(label));
    caption->setBuddy(list);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(caption);
    layout->addWidget(list, 1);
    return list;
}

void TProjectOptionsPage::Connect() {
    // The user's changes only: filling the page writes nothing back.
    auto on = [this](auto handler) {
        return [this, handler] {
            if (!filling_)
                RunGuarded([&] { (this->*handler)(); });
        };
    };
    using P = TProjectOptionsPage;
    connect(edtProjectName, &QLineEdit::textChanged, this, on(&P::edtProjectNameChange));
    connect(edtTitle, &QLineEdit::textChanged, this, on(&P::edtTitleChange));
    connect(edtHelpFile, &QLineEdit::textChanged, this, on(&P::edtHelpFileChange));
    connect(edtLogoTime, &QLineEdit::textChanged, this, on(&P::edtLogoTimeChange));
    connect(cmbMainIcon, &QComboBox::currentTextChanged, this, on(&P::cmbMainIconChange));
    connect(cmbDefLocale, &QComboBox::currentTextChanged, this, on(&P::cmbDefLocaleChange));
    connect(cmbLogoImage, &QComboBox::currentTextChanged, this, on(&P::cmbLogoImageChange));
    connect(cmbMainForm, &QComboBox::currentTextChanged, this, on(&P::cmbMainFormChange));
    // clicked is emitted for a user's click but not for setChecked, so FillProjectOptions can set
    // this box without starting its handler.
    connect(cbSingleInstance, &QCheckBox::clicked, this, on(&P::cbSingleInstanceClick));
    connect(sbRight, &QToolButton::clicked, this, on(&P::sbRightClick));
    connect(sbLeft, &QToolButton::clicked, this, on(&P::sbLeftClick));
    connect(lwAutoCreate, &QTreeWidget::itemDoubleClicked, this, on(&P::lwAutoCreateDblClick));
    // Both routine boxes share one handler, which receives the box that is opening. This path does
    // not test filling_; FillRoutineCombo sets and restores the flag itself.
    for (TDropDownComboBox* box : {edtPrepostRoutine, edtHookRoutine})
        connect(box, &TDropDownComboBox::dropDown, this,
                [this, box] { RunGuarded([&] { edtPrepostRoutineDropDown(box); }); });
    // activated comes only from a user's choice, and it comes even when the entry already shown is
    // chosen again. The two click handlers therefore compare the name with the stored one first.
    connect(edtPrepostRoutine, &QComboBox::activated, this, on(&P::edtPrepostRoutineClick));
    connect(edtHookRoutine, &QComboBox::activated, this, on(&P::edtHookRoutineClick));
    connect(sbCreateNewPrePostRoutine, &QToolButton::clicked, this, on(&P::sbCreateNewPrePostRoutineClick));
    connect(sbCreateNewHookRoutine, &QToolButton::clicked, this, on(&P::sbCreateNewHookRoutineClick));
    connect(sbSelectPrePost, &QToolButton::clicked, this, on(&P::sbSelectPrePostClick));
    connect(sbSelectHookRoutine, &QToolButton::clicked, this, on(&P::sbSelectHookRoutineClick));
    connect(sbEditPrePost, &QToolButton::clicked, this, on(&P::sbEditPrePostClick));
    connect(sbEditHookRoutine, &QToolButton::clicked, this, on(&P::sbEditHookRoutineClick));
    connect(SpeedButton4, &QToolButton::clicked, this, on(&P::SpeedButton4Click));
    connect(sbNewForm, &QToolButton::clicked, this,
            [this] { RunGuarded([&] { host_.NewApplicationForms(); }); });
    connect(sbDeleteForm, &QToolButton::clicked, this, [this] {
        RunGuarded([&] {
            // The selected names are copied out before the host is called, so the request does not
            // depend on list items that a refill may delete.
            std::vector<std::string> forms;
            for (int i = 0; i < lbAllForms->count(); ++i)
                if (lbAllForms->item(i)->isSelected())
                    forms.push_back(FromQString(lbAllForms->item(i)->text()));
            host_.DeleteApplicationForms(forms);
        });
    });
    connect(sbNewImage, &QToolButton::clicked, this, on(&P::sbNewImageClick));
    connect(sbDeleteImage, &QToolButton::clicked, this, on(&P::sbDeleteImageClick));
    connect(sbSaveImage, &QToolButton::clicked, this, on(&P::sbSaveImageClick));
    connect(listImages, &QListWidget::currentItemChanged, this, on(&P::listImagesChange));
    connect(cbPreview, &QCheckBox::toggled, this, on(&P::cbPreviewClick));
    connect(sbNewLocale, &QToolButton::clicked, this, on(&P::sbNewLocaleClick));
    connect(sbDeleteLocale, &QToolButton::clicked, this, on(&P::sbDeleteLocaleClick));
    connect(cmbLocales, &QComboBox::currentIndexChanged, this, on(&P::cmbLocalesChange));
    connect(sbNewString, &QToolButton::clicked, this, on(&P::sbNewStringClick));
    connect(sbDeleteString, &QToolButton::clicked, this, on(&P::sbDeleteStringClick));
    connect(lstResStrings, &QTreeWidget::itemDoubleClicked, this, on(&P::lstResStringsDblClick));
}

// May be null when no project is open. Callers should not keep the pointer beyond the current
// operation but ask again.
TTarvelProject* TProjectOptionsPage::Project() const {
    return host_.OptionsProjects().GetProject();
}

void TProjectOptionsPage::Modify() {
    host_.OptionsProjects().SetProjectModified();
}

// Takes page numbers from 1 to 8, matching the page names; number 1 shows stack index 0.
// OptionsPageShown converts back the same way and gives 0 when the stack has no current page.
void TProjectOptionsPage::ShowOptionsPage(int number) {
    nbProject->setCurrentIndex(number - 1);
}

int TProjectOptionsPage::OptionsPageShown() const {
    return nbProject->currentIndex() + 1;
}

// Replaces the plain list of one of the pages 4 to 8 by a list made elsewhere. Page 4 maps to
// lists[0], which is listClasses, and page 8 to lists[4], which is listGlobals. Other numbers, a
// null pointer or a widget that is not a QListWidget change nothing.
void TProjectOptionsPage::PlaceItemList(int number, QWidget* list) {
    QListWidget** lists[] = {&listClasses, &listIncludes, &listRoutines, &listCSP, &listGlobals};
    auto* placed = qobject_cast<QListWidget*>(list);
    if (number < 4 || number > 8 || !placed)
        return;
    // A reference to the member pointer itself, so the assignment at the end updates listClasses
    // or its neighbours and later uses, such as SetProjectReadOnly, reach the new list.
    QListWidget*& slot = *lists[number - 4];
    // Placing the same list twice must stop here, since the code below would delete the very list
    // it was given.
    if (slot == placed)
        return;
    // replaceWidget hands the old layout item to the caller, who has to delete it. That item does
    // not own the widget it held, so the old list needs a delete of its own.
    delete slot->parentWidget()->layout()->replaceWidget(slot, placed);
    delete slot;
    slot = placed;
}

// ---- Page1 ----

void TProjectOptionsPage::FillProjectOptions() {
    TTarvelProject* p = Project();
    if (!p)
        return;
    // Sets filling_ for the rest of the method and clears it on the way out, also when an
    // exception leaves early. Without it, each box refilled below would run its change handler and
    // write a half-filled state into the project.
    struct Filling {
        bool& f;
        explicit Filling(bool& flag) : f(flag) { f = true; }
        ~Filling() { f = false; }
    } filling(filling_);
    SetText(edtProjectName, p->Name);
    // The order matters: the refill tries to keep the text the box showed before, and SelectText
    // then replaces it with the project's routine. A routine that is not in the list leaves the
    // box blank while the stored setting stays as it is.
    FillRoutineCombo(edtPrepostRoutine);
    SelectText(edtPrepostRoutine, p->PrePostRoutine);
    FillRoutineCombo(edtHookRoutine);
    SelectText(edtHookRoutine, p->HookRoutine);
    SetText(edtTitle, p->Title);
    SetText(edtHelpFile, p->HelpFile);
    // ChoiceEntries supplies both the entries and the index to select for the stored value. The
    // change handlers use ChoiceSetting for the way back from shown text to stored setting, so the
    // two must be changed together.
    for (const auto& [box, entries] : {std::pair{cmbMainIcon, ChoiceEntries(IconNames(*p), p->Icon)},
                                       std::pair{cmbLogoImage, ChoiceEntries(ImageNames(*p), p->LogoImage)},
                                       std::pair{cmbDefLocale, ChoiceEntries(LocaleNames(*p), p->Locale)}})
        SetItems(box, entries.Items, entries.Selected);
    SetText(edtLogoTime, std::to_string(p->LogoTime));
    cbSingleInstance->setChecked(p->RunSingleCopy);
    lbAllForms->clear();
    cmbMainForm->clear();
    for (const std::string& form : host_.OptionsProjects().FormClassNames()) {
        lbAllForms->addItem(ToQString(form));
        cmbMainForm->addItem(ToQString(form));
    }
    // Adding the first form made it the current one. This selects the project's main form in its
    // place, or nothing when the normalized name matches no listed class exactly.
    SelectText(cmbMainForm, NormalizeClassName(p->MainForm, host_.OptionsServerVersion()));
    lwAutoCreate->clear();
    // Each line has the form "class=variable": "Main=frm" fills the first column with "Main" and
    // the second with "frm". The tree given as parent takes ownership of the row.
    for (const std::string& line : p->AutoCreate.Lines)
        new QTreeWidgetItem(lwAutoCreate, {ToQString(TNameValueList::NameOf(line)),
                                           ToQString(TNameValueList::ValueOf(line))});
    if (lwAutoCreate->topLevelItemCount() > 0)
        lwAutoCreate->setCurrentItem(lwAutoCreate->topLevelItem(0));
    // Drops the picture shown last, which may belong to a project that is no longer open.
    imgPreview->setPixmap(QPixmap());
}

void TProjectOptionsPage::edtProjectNameChange() {
    TTarvelProject* p = Project();
    if (!p)
        return;
    Modify();
    // The name goes through the manager rather than straight into the project's field, unlike the
    // simpler settings below. The pointer fetched above only tells whether a project is open.
    host_.OptionsProjects().RenameProject(Text(edtProjectName));
}

void TProjectOptionsPage::edtTitleChange() {
    if (TTarvelProject* p = Project()) {
        Modify();
        p->Title = Text(edtTitle);
    }
}

void TProjectOptionsPage::edtHelpFileChange() {
    if (TTarvelProject* p = Project()) {
        Modify();
        p->HelpFile = Text(edtHelpFile);
    }
}

void TProjectOptionsPage::cmbMainIconChange() {
    if (TTarvelProject* p = Project()) {
        Modify();
        // The shown text is not stored as it is: ChoiceSetting turns the entry into the value kept
        // by the project. The locale and logo image boxes follow the same rule.
        p->Icon = ChoiceSetting(Text(cmbMainIcon));
    }
}

void TProjectOptionsPage::cmbDefLocaleChange() {
    if (TTarvelProject* p = Project()) {
        Modify();
        p->Locale = ChoiceSetting(Text(cmbDefLocale));
    }
}

void TProjectOptionsPage::cmbLogoImageChange() {
    if (TTarvelProject* p = Project()) {
        Modify();
        p->LogoImage = ChoiceSetting(Text(cmbLogoImage));
    }
}

void TProjectOptionsPage::edtLogoTimeChange() {
    if (TTarvelProject* p = Project()) {
        Modify();
        // Runs at each change of the text, so the conversion also meets unfinished input, such as
        // an empty edit while the user is replacing the number.
        p->LogoTime = LogoTimeOfText(Text(edtLogoTime));
    }
}

void TProjectOptionsPage::cbSingleInstanceClick() {
    if (TTarvelProject* p = Project()) {
        Modify();
        p->RunSingleCopy = cbSingleInstance->isChecked();
    }
}

void TProjectOptionsPage::cmbMainFormChange() {
    if (TTarvelProject* p = Project()) {
        Modify();
        p->MainForm = Text(cmbMainForm);
    }
}

// ---- auto-create forms ----

void TProjectOptionsPage::sbRightClick() {
    TTarvelProject* p = Project();
    if (!p)
        return;
    Modify();
    // AddAutoCreateForms gets the forms already in the tree along with the selected ones and
    // returns those to show. Only these get a new row, with an empty variable name, and the last
    // one added becomes current.
    std::vector<std::string> rows, chosen;
    for (int i = 0; i < lwAutoCreate->topLevelItemCount(); ++i)
        rows.push_back(FromQString(lwAutoCreate->topLevelItem(i)->text(0)));
    for (int i = 0; i < lbAllForms->count(); ++i)
        if (lbAllForms->item(i)->isSelected())
            chosen.push_back(FromQString(lbAllForms->item(i)->text()));
    for (const std::string& form : AddAutoCreateForms(*p, rows, chosen))
        lwAutoCreate->setCurrentItem(new QTreeWidgetItem(lwAutoCreate, {ToQString(form), QString()}));
    Modify();
}

void TProjectOptionsPage::sbLeftClick() {
    TTarvelProject* p = Project();
    if (!p)
        return;
    Modify();
    // Runs from the end because deleting a row shifts the ones after it. With rows 1 and 2
    // selected, going upward would delete row 1, move the old row 2 into its place and then step
    // past it.
    for (int i = lwAutoCreate->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* row = lwAutoCreate->topLevelItem(i);
        if (!row->isSelected())
            continue;
        // The project's line is found by the name in the row, so it has to be removed while the
        // row still exists. Deleting the item then takes it out of the tree.
        p->AutoCreate.DeleteName(FromQString(row->text(0)));
        delete row;
    }
    // Makes the last remaining row current; an emptied tree skips this.
    if (const int n = lwAutoCreate->topLevelItemCount())
        lwAutoCreate->setCurrentItem(lwAutoCreate->topLevelItem(n - 1));
    Modify();
}

// Asks for the variable name of the current form, starting from the present one. The string is
// both input and result; when the dialog is cancelled, neither the row nor the project changes.
void TProjectOptionsPage::lwAutoCreateDblClick() {
    QTreeWidgetItem* row = lwAutoCreate->currentItem();
    if (!Project() || !row)
        return;
    const std::string form = FromQString(row->text(0));
    std::string variable = FromQString(row->text(1));
    if (!UserDialogs().InputQuery(text::kInputVariableCaption, text::kInputVariablePrompt + form, variable))
        return;
    row->setText(1, ToQString(variable));
    // An empty name keeps the form's line as "class=".
    host_.OptionsProjects().SetAutoCreateVariable(form, variable);
}

// ---- routines ----

void TProjectOptionsPage::FillRoutineCombo(QComboBox* box) {
    const std::string remembered = Text(box);
    // The earlier value is put back rather than false, because FillProjectOptions calls this while
    // its own filling is still under way. Clearing the flag here would let the signals of its
    // later steps through.
    const bool wasFilling = filling_;
    filling_ = true;
    SetItems(box, RoutineChoices(Project()), -1);
    SelectText(box, remembered);
    filling_ = wasFilling;
}

void TProjectOptionsPage::edtPrepostRoutineDropDown(QComboBox* box) {
    FillRoutineCombo(box);
}

void TProjectOptionsPage::edtPrepostRoutineClick() {
    TTarvelProject* p = Project();
    const std::string name = Text(edtPrepostRoutine);
    // Choosing the same routine again returns here, so it does not mark the project as modified.
    if (!p || name == p->PrePostRoutine)
        return;
    p->PrePostRoutine = name;
    Modify();
}

void TProjectOptionsPage::edtHookRoutineClick() {
    TTarvelProject* p = Project();
    const std::string name = Text(edtHookRoutine);
    if (!p || name == p->HookRoutine)
        return;
    // The routine's text is loaded and checked only after the name has proved to be a new one. A
    // rejected name blanks the box and leaves the stored HookRoutine unchanged; setting the index
    // from code emits no activated signal, so this handler does not run again.
    if (!IsValidHookRoutine(name)) {
        ShowInfoMsg(text::kNotValidHookRoutine);
        edtHookRoutine->setCurrentIndex(-1);
        return;
    }
    p->HookRoutine = name;
    Modify();
}

// An empty name and a routine whose text cannot be loaded both count as not valid. The check of
// the lines is the free function of the same name; the namespace prefix is needed because this
// member hides it.
bool TProjectOptionsPage::IsValidHookRoutine(const std::string& routineName) {
    std::vector<std::string> lines;
    if (routineName.empty() || !host_.LoadRoutineText(routineName, lines))
        return false;
    return fenrik::IsValidHookRoutine(lines);
}

// Shows the server's routine dialog with captions for creating or for opening. The name is
// overwritten in either case and is empty after a cancel, so callers must test the result before
// using it.
TModalResult TProjectOptionsPage::SelectServerRoutine(std::string& name, bool create) {
    TServerDialogSpec spec{create ? text::kCreateRoutineCaption : text::kOpenRoutineCaption,
                           create ? text::kCreateRoutineOK : text::kOpenRoutineOK,
                           text::kProjectRoutineFilter,
                           1,
                           false,
                           false};
    const auto chosen = host_.ChooseServerRoutine(spec, create);
    name = chosen ? *chosen : std::string();
    return chosen ? TModalResult::mrOk : TModalResult::mrCancel;
}

// Needs an open project, which both callers test beforehand. A routine already in the project is
// not added a second time.
void TProjectOptionsPage::AddProjectRoutine(const std::string& name) {
    if (!Project()->FindRoutineItem(name))
        host_.OptionsProjects().AddRoutines({name});
}

// The list is rebuilt first, so a routine just added to the project can be found in it. For that
// reason AddProjectRoutine has to run before this.
void TProjectOptionsPage::SelectRoutine(QComboBox* box, const std::string& name) {
    FillRoutineCombo(box);
    const bool wasFilling = filling_;
    filling_ = true;
    SelectText(box, name);
    filling_ = wasFilling;
}

// Shared by both routine settings: the member pointer says which field of the project receives the
// name, and text is the content of the new routine. A cancelled dialog leaves everything as it
// was.
void TProjectOptionsPage::CreateRoutine(QComboBox* box, std::string TTarvelProject::*setting,
                                        const std::string& text) {
    if (!Project())
        return;
    std::string name;
    if (SelectServerRoutine(name, true) != TModalResult::mrOk)
        return;
    TProjectManager& projects = host_.OptionsProjects();
    if (host_.RoutineExists(name)) {
        // The new routine takes the old one's place, in the project too.
        if (Project()->DeleteRoutineItem(name) >= 0)
            if (TProjectNode* node = projects.Tree().FindProjectNodeOfKind(K::Routine, name))
                projects.Tree().DeleteNode(*node);
        host_.DeleteRoutineOnServer(name);
    }
    AddProjectRoutine(name);
    SelectRoutine(box, name);
    Project()->*setting = name;
    Modify();
    // The routine is opened first and its starting text saved afterwards, when the project already
    // lists the routine and the setting points to it.
    host_.OpenProjectRoutine(name, false);
    host_.SaveNewRoutine(name, text);
}

void TProjectOptionsPage::sbCreateNewPrePostRoutineClick() {
    CreateRoutine(edtPrepostRoutine, &TTarvelProject::PrePostRoutine, text::kPrePostRoutineTemplate);
}

void TProjectOptionsPage::sbCreateNewHookRoutineClick() {
    CreateRoutine(edtHookRoutine, &TTarvelProject::HookRoutine, HookRoutineTemplate());
}

// Links an existing server routine to one of the two settings. With hook set, the routine is
// checked before anything is changed, so a rejected one leaves the project and the box as they
// were.
void TProjectOptionsPage::ChooseRoutine(QComboBox* box, std::string TTarvelProject::*setting, bool hook) {
    if (!Project())
        return;
    std::string name;
    if (SelectServerRoutine(name, false) != TModalResult::mrOk)
        return;
    if (hook && !IsValidHookRoutine(name)) {
        ShowInfoMsg(text::kNotValidHookRoutine);
        return;
    }
    AddProjectRoutine(name);
    SelectRoutine(box, name);
    Project()->*setting = name;
    Modify();
}

void TProjectOptionsPage::sbSelectPrePostClick() {
    ChooseRoutine(edtPrepostRoutine, &TTarvelProject::PrePostRoutine, false);
}

void TProjectOptionsPage::sbSelectHookRoutineClick() {
    ChooseRoutine(edtHookRoutine, &TTarvelProject::HookRoutine, true);
}

void TProjectOptionsPage::EditRoutine(QComboBox* box) {
    // Opens the routine shown in the box, not the one stored in the project. A blank box does
    // nothing.
    const std::string name = Text(box);
    if (!name.empty())
        host_.OpenProjectRoutine(name, true);
}

void TProjectOptionsPage::sbEditPrePostClick() {
    EditRoutine(edtPrepostRoutine);
}

void TProjectOptionsPage::sbEditHookRoutineClick() {
    EditRoutine(edtHookRoutine);
}

void TProjectOptionsPage::SpeedButton4Click() {
    if (const auto file =
            UserDialogs().OpenFileName(text::kBrowseCaption, LocalFileFilter(text::kHelpFileFilter)))
        edtHelpFile->setText(LocalPath(*file));
}

// ---- read-only state ----

void TProjectOptionsPage::SetProjectReadOnly(bool readOnly) {
    SetControlsReadOnly({edtProjectName,
                         edtPrepostRoutine,
                         sbCreateNewPrePostRoutine,
                         edtHookRoutine,
                         sbCreateNewHookRoutine,
                         edtTitle,
                         edtHelpFile,
                         SpeedButton4,
                         cmbLogoImage,
                         edtLogoTime,
                         cmbMainIcon,
                         cmbDefLocale,
                         cbSingleInstance,
                         GroupBox6,
                         GroupBox7,
                         GroupBox8,
                         cmbLocales,
                         sbNewLocale,
                         sbDeleteLocale,
                         GroupBox10,
                         listClasses,
                         listIncludes,
                         listRoutines,
                         listCSP,
                         listGlobals},
                        readOnly);
    // The host is told too, so that it can apply the same state to the project items it manages.
    host_.SetProjectItemsReadOnly(readOnly);
}

// ---- pictures ----

QListWidgetItem* TProjectOptionsPage::AddPictureRow(const std::string& name) {
    // Giving the list as parent inserts the row and passes ownership to it. The list is sorted, so
    // the row need not land at the end.
    auto* row = new QListWidgetItem(ToQString(name), listImages);
    return row;
}

void TProjectOptionsPage::FillProjectPicturesList() {
    TTarvelProject* p = Project();
    if (!p)
        return;
    listImages->clear();
    // Images and icons share one sorted list, so a row number matches an index in neither
    // collection. SelectedPicture therefore finds the item again by its name.
    for (const TImageItems* pictures : {&p->Images, &p->Icons})
        for (const auto& item : *pictures)
            AddPictureRow(item->Name);
}

// Selects the first row whose text begins with the given start, in sorted order. With rows "Logo"
// and "Logo2", "Logo" picks the first; if only "Logo2" were listed, it would pick that one. No
// match clears the current row. A change of row reaches listImagesChange, which updates the
// preview.
void TProjectOptionsPage::SelectPicture(const std::string& captionStart) {
    for (int i = 0; i < listImages->count(); ++i)
        if (FromQString(listImages->item(i)->text()).starts_with(captionStart)) {
            listImages->setCurrentRow(i);
            return;
        }
    listImages->setCurrentRow(-1);
}

// Returns null without a project or a current row, and icon is then left untouched, so callers
// initialize it. A name found among the images counts as an image; only other names are looked up
// as icons.
TImageItem* TProjectOptionsPage::SelectedPicture(bool& icon) const {
    TTarvelProject* p = Project();
    QListWidgetItem* row = listImages->currentItem();
    if (!p || !row)
        return nullptr;
    const std::string name = FromQString(row->text());
    icon = p->IndexOfImage(name) < 0;
    return icon ? p->FindIconItem(name) : p->FindImageItem(name);
}

void TProjectOptionsPage::listImagesChange() {
    bool icon = false;
    const TImageItem* item = SelectedPicture(icon);
    if (!item)
        return;
    // A picture that cannot be read shows nothing.
    QImage image;
    // The stored bytes are a complete picture file, decoded with the format that fits the item's
    // kind. A failed decode leaves the image null, which turns into an empty pixmap.
    image.loadFromData(reinterpret_cast<const uchar*>(item->Stream.data()),
                       static_cast<int>(item->Stream.size()), icon ? "ICO" : "BMP");
    imgPreview->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its label, so the label has to take the size of the new
    // picture itself.
    imgPreview->adjustSize();
}

void TProjectOptionsPage::cbPreviewClick() {
    // Only hides or shows the label. The pixmap keeps following the selection while hidden, so
    // turning the preview on again shows the current picture without a reload.
    imgPreview->setVisible(cbPreview->isChecked());
}

void TProjectOptionsPage::sbNewImageClick() {
    if (!Project())
        return;
    const auto file = UserDialogs().OpenFileName(text::kPictureEditorCaption, text::kPictureFilter);
    if (!file || file->empty())
        return;
    const QString path = LocalPath(*file);
    QFile in(path);
    // An unreadable file ends in an exception with the path and the system's reason; since the
    // slot runs inside RunGuarded, no handling is needed here.
    if (!in.open(QIODevice::ReadOnly))
        throw ETarvelUserError(
            Format(text::kPictureUnreadable, {FromQString(path), FromQString(in.errorString())}));
    const QByteArray bytes = in.readAll();
    // The string is built with an explicit length because picture data contains zero bytes, at
    // which a plain C string would end. A null result means that no picture was added, and the
    // list stays as it is.
    const TImageItem* item = host_.OptionsProjects().AddPicture(
        FromQString(path), std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!item)
        return;
    // The list is rebuilt from the project, after which the new row is selected by the name the
    // item carries. That selection also brings up its preview.
    FillProjectPicturesList();
    SelectPicture(item->Name);
}

void TProjectOptionsPage::sbDeleteImageClick() {
    QListWidgetItem* row = listImages->currentItem();
    if (!Project() || !row)
        return;
    Modify();
    // Cleared before the row goes: if deleting the row makes another one current, listImagesChange
    // shows that picture, and clearing afterwards would wipe it again.
    imgPreview->setPixmap(QPixmap());
    const std::string name = FromQString(row->text());
    // The project's item is removed by the name copied from the row, and only then is the row
    // deleted, since its text is no longer available after that.
    host_.OptionsProjects().DeletePicture(name);
    delete row;
}

void TProjectOptionsPage::sbSaveImageClick() {
    bool icon = false;
    const TImageItem* item = SelectedPicture(icon);
    if (!item)
        return;
    // Filter and proposed name are set for each save because the same dialog object serves images
    // and icons. The extension of the proposed name is also what Execute appends to a path typed
    // without one.
    FImageSaveDialog.Filter = icon ? text::kIconFileFilter : text::kBitmapFileFilter;
    FImageSaveDialog.FileName = PictureSaveName(item->Name, icon);
    const auto file = FImageSaveDialog.Execute();
    if (!file)
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit. The conditions
    // run in order, so a failed open or a short write, say 4 of 10 bytes, never reaches commit and
    // an existing file keeps its old content.
    QSaveFile out(LocalPath(*file));
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(item->Stream.data(), static_cast<qint64>(item->Stream.size())) !=
            static_cast<qint64>(item->Stream.size()) ||
        !out.commit())
        throw ETarvelUserError(
            Format(text::kPictureUnwritable, {FromQString(out.fileName()), FromQString(out.errorString())}));
}

// ---- string tables ----

std::string TProjectOptionsPage::SelectedLocale() const {
    return cmbLocales->currentIndex() < 0 ? std::string() : Text(cmbLocales);
}

void TProjectOptionsPage::FillProjectLocales() {
    TTarvelProject* p = Project();
    if (!p)
        return;
    const bool wasFilling = filling_;
    // Kept quiet because the first entry added becomes current at once and would run
    // cmbLocalesChange in the middle of the filling. The strings are loaded once, by SelectLocale
    // below, for that first entry.
    filling_ = true;
    cmbLocales->clear();
    for (const std::string& locale : LocaleNames(*p))
        cmbLocales->addItem(ToQString(locale));
    filling_ = wasFilling;
    if (cmbLocales->count() > 0)
        SelectLocale(Text(cmbLocales));
    else
        lstResStrings->clear();
}

// Loads the strings itself rather than wait for the box: its signal is suppressed here, and Qt
// emits none anyway when the index stays the same. An unlisted locale clears the selection, so the
// lookup then runs with an empty name.
void TProjectOptionsPage::SelectLocale(const std::string& locale) {
    const bool wasFilling = filling_;
    filling_ = true;
    SelectText(cmbLocales, locale);
    filling_ = wasFilling;
    FillStringTableList(SelectedLocale());
}

void TProjectOptionsPage::cmbLocalesChange() {
    FillStringTableList(SelectedLocale());
}

void TProjectOptionsPage::FillStringTableList(const std::string& locale) {
    TTarvelProject* p = Project();
    if (!p)
        return;
    // Cleared before the lookup, so a locale without a string table shows an empty list rather
    // than the strings of the one before.
    lstResStrings->clear();
    const int i = p->IndexOfStringTable(locale);
    if (i < 0)
        return;
    for (const std::string& line : p->StringTables.GetItem(i).Strings.Lines)
        AddStringListItem(TNameValueList::NameOf(line), TNameValueList::ValueOf(line));
}

// The tree owns the new row and sorts it in by id. The pointer is returned so that a caller can
// select the row wherever it ended up.
QTreeWidgetItem* TProjectOptionsPage::AddStringListItem(const std::string& id, const std::string& value) {
    return new QTreeWidgetItem(lstResStrings, {ToQString(id), ToQString(value)});
}

// Distinguishes a cancelled dialog, which gives no value, from an accepted one with an empty name,
// which gives an empty string. sbNewLocaleClick ignores both.
std::optional<std::string> TProjectOptionsHost::AskNewLocale() {
    TNewLocaleForm form(QApplication::activeWindow());
    form.edtLocaleName->clear();
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return FromQString(form.edtLocaleName->text());
}

// Both strings are input and output: they fill the form, and they are overwritten only when it is
// accepted. After a false result the caller's values are unchanged.
bool TProjectOptionsHost::EditStringResource(std::string& id, std::string& value) {
    TStringResourceForm form(QApplication::activeWindow());
    form.edtId->setText(ToQString(id));
    form.edtValue->setText(ToQString(value));
    if (form.exec() != QDialog::Accepted)
        return false;
    id = FromQString(form.edtId->text());
    value = FromQString(form.edtValue->text());
    return true;
}

void TProjectOptionsPage::sbNewLocaleClick() {
    if (!Project())
        return;
    const auto locale = host_.AskNewLocale();
    // Besides a cancel and an empty name, a locale already in the box is refused. The comparison
    // respects case, so "en" and "EN" count as different names here.
    if (!locale || locale->empty() ||
        cmbLocales->findText(ToQString(*locale), Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return;
    // The manager creates the locale first, and the box gets its entry only on success, so the two
    // stay in step.
    if (!host_.OptionsProjects().NewLocale(*locale))
        return;
    const bool wasFilling = filling_;
    // Adding an entry to an empty box changes its index and would load the strings too early.
    // SelectLocale does that once, after the entry is in place.
    filling_ = true;
    cmbLocales->addItem(ToQString(*locale));
    filling_ = wasFilling;
    SelectLocale(*locale);
}

void TProjectOptionsPage::sbDeleteLocaleClick() {
    // The name is taken before the entry is removed, as the box shows a different locale or none
    // afterwards.
    const std::string locale = SelectedLocale();
    if (!Project() || locale.empty())
        return;
    const bool wasFilling = filling_;
    // Removing the current entry moves the selection to another one. The flag keeps that from
    // loading strings while the locale is still being deleted from the project.
    filling_ = true;
    cmbLocales->removeItem(cmbLocales->currentIndex());
    filling_ = wasFilling;
    host_.OptionsProjects().DeleteLocale(locale);
    // Falls back to the first remaining locale and loads its strings; after the last one is gone
    // the string list is emptied.
    if (cmbLocales->count() > 0)
        SelectLocale(FromQString(cmbLocales->itemText(0)));
    else
        lstResStrings->clear();
}

void TProjectOptionsPage::sbNewStringClick() {
    const std::string locale = SelectedLocale();
    if (!Project() || locale.empty())
        return;
    // The form starts with an empty id and value. On acceptance the string goes to the table of
    // the selected locale, and its new row becomes current at its sorted place.
    std::string id, value;
    if (!host_.EditStringResource(id, value))
        return;
    host_.OptionsProjects().NewString(locale, id, value);
    lstResStrings->setCurrentItem(AddStringListItem(id, value));
}

void TProjectOptionsPage::lstResStringsDblClick() {
    const std::string locale = SelectedLocale();
    QTreeWidgetItem* row = lstResStrings->currentItem();
    if (!Project() || locale.empty() || !row)
        return;
    // The former id is kept apart because the user may change it, and EditString needs it to find
    // the entry being edited.
    const std::string oldId = FromQString(row->text(0));
    std::string id = oldId, value = FromQString(row->text(1));
    if (!host_.EditStringResource(id, value))
        return;
    host_.OptionsProjects().EditString(locale, oldId, id, value);
    // A new id can move the row, as the list sorts by this column. The item pointer stays valid
    // through the move, so the value below still goes to the same row.
    row->setText(0, ToQString(id));
    row->setText(1, ToQString(value));
}

void TProjectOptionsPage::sbDeleteStringClick() {
    const std::string locale = SelectedLocale();
    QTreeWidgetItem* row = lstResStrings->currentItem();
    if (!Project() || locale.empty() || !row)
        return;
    // The id is read from the row for the project's table first; the row is deleted afterwards,
    // which also removes it from the tree.
    host_.OptionsProjects().DeleteString(locale, FromQString(row->text(0)));
    delete row;
}

} // namespace fenrik
