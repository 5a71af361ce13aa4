/*
 * Builds a modal-style dialog that collects connection values and credentials, and keeps the
 * stored aliases up to date on the way. Each fresh show reloads the aliases and fills both pages;
 * pressing Connect copies the page in front, with the login and password, into values_ and
 * accepts. Accepting and cancelling both pass through done, which writes the last user name and
 * alias back to the store. The alias list and the rows of the alias box share one index, so each
 * handler that adds or removes an alias changes both together. Handlers change the box with its
 * signals blocked and then refresh the description themselves.
 */
#include "serverlink/ui/ConnectForm.h"

#include "platform/CodePage.h"
#include "platform/UserDialogs.h"
#include "serverlink/DataModuleStrings.h"
#include "serverlink/ui/AliasEditForm.h"
#include "serverlink/ui/WidgetHelpers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

namespace fenrik {
namespace {

// A caption of the typed-in page without its mnemonic, for the description rows.
QString Plain(const char* s) {
    // The form layout makes the text label the buddy of its value, so an ampersand left in would
    // turn into a shortcut to a read-only row. A caption such as "&Port" becomes "Port".
    return UiText(s).remove(QLatin1Char('&'));
}

// The password shows as "*", whatever the style's own mask character is.
class StarPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Only this one hint is answered here; every other goes on to the base style, so the box
        // otherwise looks like the rest of the program.
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

// Builds the widgets and wires them up, but loads nothing: aliases and values come in with
// FormShow, so they are fresh at each show.
TConForm::TConForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ConForm"));
    setWindowTitle(UiText(text::kConFormCaption));

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));

    // "Connections": the alias box, its buttons and the chosen alias's values.
    ConnectionsPage = new QWidget;
    ConnectionsPage->setObjectName(QStringLiteral("ConnectionsPage"));
    ConnectionLabel = new QLabel(UiText(text::kConnectionLabel), ConnectionsPage);
    AliasCB = new QComboBox(ConnectionsPage);
    AliasCB->setObjectName(QStringLiteral("AliasCB"));
    // The aliases come in after the box is first shown; it grows to the longest name.
    AliasCB->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ConnectionLabel->setBuddy(AliasCB);
    // Makes one tool button of the alias row. The hint doubles as the accessible name because the
    // button shows only an icon, and strong focus lets it be reached by click as well as by Tab.
    auto makeButton = [&](const char* hint, const char* name, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(ConnectionsPage);
        b->setObjectName(UiText(name));
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(UiText(hint));
        b->setAccessibleName(UiText(hint));
        b->setFocusPolicy(Qt::StrongFocus);
        return b;
    };
    SpeedButton1 = makeButton(text::kNewConnection, "SpeedButton1", QStyle::SP_FileDialogNewFolder);
    SpeedButton2 = makeButton(text::kEditConnection, "SpeedButton2", QStyle::SP_FileDialogDetailedView);
    SpeedButton3 = makeButton(text::kDeleteConnection, "SpeedButton3", QStyle::SP_TrashIcon);
    auto* aliasRow = new QHBoxLayout;
    aliasRow->addWidget(ConnectionLabel);
    aliasRow->addWidget(AliasCB, 1);
    aliasRow->addWidget(SpeedButton1);
    aliasRow->addWidget(SpeedButton2);
    aliasRow->addWidget(SpeedButton3);

    DescriptionGroup = new QGroupBox(UiText(text::kDescriptionGroup), ConnectionsPage);
    auto* description = new QFormLayout(DescriptionGroup);
    auto addDescription = [&](const char* caption, const char* name) {
        auto* value = new QLabel(DescriptionGroup);
        value->setObjectName(UiText(name));
        // Lets the user mark a value with the mouse and copy it, though it can't be edited here.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        description->addRow(Plain(caption), value);
        return value;
    };
    AddressLbl = addDescription(text::kAddressLabel, "AddressLbl");
    HostLbl = addDescription(text::kHostLabel, "HostLbl");
    PortLbl = addDescription(text::kPortLabel, "PortLbl");
    NamespaceLbl = addDescription(text::kNamespaceLabel, "NamespaceLbl");
    TimeOutLbl = addDescription(text::kTimeOutLabel, "TimeOutLbl");
    AppNameLbl = addDescription(text::kAppNameLabel, "AppNameLbl");
    ClassNameLbl = addDescription(text::kClassNameLabel, "ClassNameLbl");
    auto* connectionsLayout = new QVBoxLayout(ConnectionsPage);
    connectionsLayout->addLayout(aliasRow);
    connectionsLayout->addWidget(DescriptionGroup);
    connectionsLayout->addStretch();

    // "User connect": the values typed in.
    UserConnectPage = new QWidget;
    UserConnectPage->setObjectName(QStringLiteral("UserConnectPage"));
    auto* typed = new QFormLayout(UserConnectPage);
    // Takes the layout and owner as parameters because it serves both the typed-in page and the
    // credentials below the pages. The label is made by hand, unlike in the description rows, so
    // that its mnemonic stays and moves the focus to the edit.
    auto addEdit = [&](QFormLayout* layout, QWidget* owner, const char* caption, const char* name) {
        auto* edit = new QLineEdit(owner);
        edit->setObjectName(UiText(name));
        auto* label = new QLabel(UiText(caption), owner);
        label->setBuddy(edit);
        layout->addRow(label, edit);
        return edit;
    };
    AddressEdit = addEdit(typed, UserConnectPage, text::kAddressLabel, "AddressEdit");
    HostEdit = addEdit(typed, UserConnectPage, text::kHostLabel, "HostEdit");
    PortEdit = addEdit(typed, UserConnectPage, text::kPortLabel, "PortEdit");
    NamespaceEdit = addEdit(typed, UserConnectPage, text::kNamespaceLabel, "NamespaceEdit");
    TimeOutEdit = addEdit(typed, UserConnectPage, text::kTimeOutLabel, "TimeOutEdit");
    AppNameEdit = addEdit(typed, UserConnectPage, text::kAppNameLabel, "AppNameEdit");
    ClassNameEdit = addEdit(typed, UserConnectPage, text::kClassNameLabel, "ClassNameEdit");

    // The two pages were created without a parent; adding them as tabs hands them to the tab
    // widget, which then deletes them with itself. It also brings their widgets into this window,
    // which the tab order below depends on.
    PageControl->addTab(ConnectionsPage, UiText(text::kConnectionsPage));
    PageControl->addTab(UserConnectPage, UiText(text::kUserConnectPage));

    // Below the pages: the credentials and the buttons.
    auto* login = new QFormLayout;
    LoginEdit = addEdit(login, this, text::kLoginLabel, "LoginEdit");
    PasswordEdit = addEdit(login, this, text::kPasswordLabel, "PasswordEdit");
    PasswordEdit->setEchoMode(QLineEdit::Password);
    auto* starStyle = new StarPasswordStyle;
    // setStyle doesn't take ownership, so the edit is made the style's parent and the two are
    // destroyed together.
    starStyle->setParent(PasswordEdit);
    PasswordEdit->setStyle(starStyle);

    ConnectBtn = new QPushButton(UiText(text::kConnectButton), this);
    ConnectBtn->setObjectName(QStringLiteral("ConnectBtn"));
    // Enter in one of the edits then acts as a click on this button.
    ConnectBtn->setDefault(true);
    CancelBtn = new QPushButton(UiText(text::kConFormCancelButton), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ConnectBtn);
    buttons->addWidget(CancelBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(login);
    layout->addLayout(buttons);

    // Tab order follows the layout: pages, credentials, buttons.
    setTabOrder(PageControl, AliasCB);
    setTabOrder(AliasCB, SpeedButton1);
    setTabOrder(SpeedButton1, SpeedButton2);
    setTabOrder(SpeedButton2, SpeedButton3);
    // One chain runs through both pages. Tab skips widgets that aren't visible, so with the alias
    // page in front it goes from SpeedButton3 straight to LoginEdit.
    setTabOrder(SpeedButton3, AddressEdit);
    setTabOrder(AddressEdit, HostEdit);
    setTabOrder(HostEdit, PortEdit);
    setTabOrder(PortEdit, NamespaceEdit);
    setTabOrder(NamespaceEdit, TimeOutEdit);
    setTabOrder(TimeOutEdit, AppNameEdit);
    setTabOrder(AppNameEdit, ClassNameEdit);
    setTabOrder(ClassNameEdit, LoginEdit);
    setTabOrder(LoginEdit, PasswordEdit);
    setTabOrder(PasswordEdit, ConnectBtn);
    setTabOrder(ConnectBtn, CancelBtn);

    // Connected only now that all widgets exist, so no handler runs while the form is half built.
    connect(ConnectBtn, &QPushButton::clicked, this, &TConForm::ConnectBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TConForm::reject);
    connect(AliasCB, &QComboBox::currentIndexChanged, this, &TConForm::AliasCBChange);
    connect(SpeedButton1, &QToolButton::clicked, this, &TConForm::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TConForm::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TConForm::SpeedButton3Click);

    // One editor is kept for the life of the dialog and serves both new and existing aliases.
    editForm_ = new TEditForm(this);
}

TConForm::~TConForm() = default;

void TConForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only when the dialog is shown, not when the window system restores it.
    if (!event->spontaneous())
        Guarded([this] { FormShow(); });
}

// SpeedButton1 is left out on purpose of the switch: with no aliases it must stay usable, as it is
// the way to create the first one.
void TConForm::EnableAliasControls(bool enable) {
    ConnectionLabel->setEnabled(enable);
    AliasCB->setEnabled(enable);
    DescriptionGroup->setEnabled(enable);
    SpeedButton2->setEnabled(enable);
    SpeedButton3->setEnabled(enable);
}

void TConForm::ClearDescription() {
    for (QLabel* l : {AddressLbl, HostLbl, PortLbl, NamespaceLbl, TimeOutLbl, AppNameLbl, ClassNameLbl})
        l->clear();
}

// Brings the dialog to its starting state: empties what an earlier show left, loads the aliases,
// fills the edits, then picks the page, the row and the focus. The old content goes first, so if
// loading throws, no stale aliases remain on display.
void TConForm::FormShow() {
    aliases_.clear();
    {
        // Clearing the box moves its index to -1, which would otherwise call AliasCBChange in the
        // middle of the reset.
        const QSignalBlocker block(AliasCB);
        AliasCB->clear();
    }
    ClearDescription();
    aliases_ = store_.Load();
    // The typed-in page shows the values the dialog holds: those the program was started with, or
    // the connection's on a reconnect. Connect reads them back, so they are not lost to empty boxes.
    const std::pair<QLineEdit*, const std::string*> shown[] = {
        {AddressEdit, &values_.Address},     {HostEdit, &values_.Host},       {PortEdit, &values_.Port},
        {NamespaceEdit, &values_.NameSpace}, {TimeOutEdit, &values_.TimeOut}, {AppNameEdit, &values_.AppName},
        {ClassNameEdit, &values_.ClassName}};
    // The edits are filled whichever page comes up, so the user finds the values there after
    // switching tabs too.
    for (const auto& [edit, value] : shown)
        edit->setText(ToQString(*value));
    // Values given without an alias are connected with as given, on the page that shows them.
    const bool typedValues =
        values_.AliasName.empty() && (!values_.Address.empty() || !values_.Host.empty() ||
                                      !values_.Port.empty() || !values_.NameSpace.empty());
    if (!aliases_.empty()) {
        EnableAliasControls(true);
        PageControl->setCurrentWidget(ConnectionsPage);
        {
            const QSignalBlocker block(AliasCB);
            for (const TAlias& a : aliases_)
                AliasCB->addItem(ToQString(a.Name));
        }
        // A negative result counts as not found, and the first row is taken instead. With three
        // aliases, a result of 2 selects the third row and -1 selects row 0.
        const int last = FindAlias(aliases_, store_.LastAlias());
        {
            const QSignalBlocker block(AliasCB);
            AliasCB->setCurrentIndex(last >= 0 ? last : 0);
        }
        // Called directly rather than left to the signal: adding the first item already put the
        // index at 0, so choosing row 0 again would signal nothing and the description would stay
        // empty.
        AliasCBChange();
        // The alias row stays selected behind the typed-in page, so the user can still switch back
        // to it. Only address, host, port or namespace bring this page forward; a time-out,
        // application name or class name alone does not.
        if (typedValues)
            PageControl->setCurrentWidget(UserConnectPage);
    } else {
        EnableAliasControls(false);
        PageControl->setCurrentWidget(UserConnectPage);
    }
    // A user name the program was started with stays; otherwise the last one that logged on.
    if (values_.UserName.empty())
        values_.UserName = store_.LastLogon();
    LoginEdit->setText(ToQString(values_.UserName));
    // The first keys go to the first field of the page shown.
    if (PageControl->currentWidget() == UserConnectPage)
        AddressEdit->setFocus();
    else
        AliasCB->setFocus();
}

// Shows the values of the selected alias, or blanks when no row is selected. It reads only the
// current index and the list, so the other handlers can call it at any time to bring the
// description in line.
void TConForm::AliasCBChange() {
    const int i = AliasCB->currentIndex();
    // An empty box reports index -1, which must not reach the vector as a subscript.
    if (i < 0 || i >= static_cast<int>(aliases_.size())) {
        ClearDescription();
        return;
    }
    const TAlias& a = aliases_[static_cast<std::size_t>(i)];
    AddressLbl->setText(ToQString(a.Address));
    HostLbl->setText(ToQString(a.Host));
    PortLbl->setText(ToQString(a.Port));
    NamespaceLbl->setText(ToQString(a.NameSpace));
    TimeOutLbl->setText(ToQString(a.TimeOut));
    AppNameLbl->setText(ToQString(a.AppName));
    ClassNameLbl->setText(ToQString(a.ClassName));
}

// The page in front decides where the values come from; what the other page holds is ignored.
// values_ must be complete before accept, because accept runs done and FormClose, which store the
// user name and alias from it.
void TConForm::ConnectBtnClick() {
    if (PageControl->currentWidget() == UserConnectPage) {
        // Every box of the page counts: the class name typed in is the start class.
        values_.AliasName.clear();
        values_.Address = FromQString(AddressEdit->text());
        values_.Host = FromQString(HostEdit->text());
        values_.Port = FromQString(PortEdit->text());
        values_.NameSpace = FromQString(NamespaceEdit->text());
        values_.TimeOut = FromQString(TimeOutEdit->text());
        values_.AppName = FromQString(AppNameEdit->text());
        values_.ClassName = FromQString(ClassNameEdit->text());
    } else {
        const int i = AliasCB->currentIndex();
        // With no alias selected there is nothing to connect with, so the dialog stays open and
        // values_ is unchanged.
        if (i < 0 || i >= static_cast<int>(aliases_.size()))
            return;
        const TAlias& a = aliases_[static_cast<std::size_t>(i)];
        // The values are copied, so editing or deleting the alias later doesn't alter what was
        // chosen here.
        values_.AliasName = a.Name;
        values_.Address = a.Address;
        values_.Host = a.Host;
        values_.Port = a.Port;
        values_.NameSpace = a.NameSpace;
        values_.TimeOut = a.TimeOut;
        values_.AppName = a.AppName;
        values_.ClassName = a.ClassName;
    }
    values_.UserName = FromQString(LoginEdit->text());
    // text() gives the characters as typed; the echo mode and the star style change only what is
    // drawn.
    values_.Password = FromQString(PasswordEdit->text());
    accept();
}

// Accept and reject both end here, so this one override covers every such way out. The store is
// written before the base class hides the dialog and reports the result to its listeners.
void TConForm::done(int result) {
    Guarded([this] { FormClose(); });
    QDialog::done(result);
}

void TConForm::FormClose() {
    // The user name only: the password is never stored.
    store_.SetLastLogon(values_.UserName);
    // A connection typed in has no alias and leaves the remembered one alone, so the next show
    // selects the same row as before.
    if (PageControl->currentWidget() == ConnectionsPage && !values_.AliasName.empty())
        store_.SetLastAlias(values_.AliasName);
}

void TConForm::SpeedButton1Click() {
    TAlias alias;
    if (!editForm_->EditNew(aliases_, alias))
        return;
    Guarded([&] {
        // The store comes first: if writing throws, the list and the box are left as they were and
        // still match.
        store_.Write(alias);
        aliases_.push_back(alias);
        // The new alias may be the first, in which case the controls were disabled until now.
        EnableAliasControls(true);
        const QSignalBlocker block(AliasCB);
        AliasCB->addItem(ToQString(alias.Name));
        // The alias was appended to the list and the box alike, so the last row is its index: with
        // two aliases before, it is aliases_[2] and row 2.
        AliasCB->setCurrentIndex(AliasCB->count() - 1);
    });
    AliasCBChange();
}

void TConForm::SpeedButton2Click() {
    const int i = AliasCB->currentIndex();
    if (i < 0 || i >= static_cast<int>(aliases_.size()))
        return;
    // The editor works on a copy, so cancelling it leaves the list entry untouched.
    TAlias alias = aliases_[static_cast<std::size_t>(i)];
    if (!editForm_->EditExisting(alias))
        return;
    Guarded([&] {
        store_.Write(alias);
        aliases_[static_cast<std::size_t>(i)] = alias;
    });
    // The row doesn't change in an edit, so the box sends no signal and the new values must be
    // shown from here.
    AliasCBChange();
}

void TConForm::SpeedButton3Click() {
    const int i = AliasCB->currentIndex();
    if (i < 0 || i >= static_cast<int>(aliases_.size()))
        return;
    // Only a clear yes deletes: a box closed without an answer keeps the alias.
    if (!AskYesNo(text::kRemoveConnection, ApplicationTitle()))
        return;
    Guarded([&] {
        // The name is read from the list entry before that entry is erased, and the store is
        // changed before the list, so a failed removal keeps the alias on display.
        store_.Remove(aliases_[static_cast<std::size_t>(i)].Name);
        aliases_.erase(aliases_.begin() + i);
        // Removing a row can move the box's current index by itself; the block keeps AliasCBChange
        // from running until the new selection is settled.
        const QSignalBlocker block(AliasCB);
        // Drops the same position as the erase above, so later entries move up alike in both.
        // Deleting row 1 of three turns the old row 2 into row 1 on each side, and the selection
        // then goes to row 0.
        AliasCB->removeItem(i);
        if (aliases_.empty()) {
            EnableAliasControls(false);
            AliasCB->setCurrentIndex(-1);
        } else {
            AliasCB->setCurrentIndex(0);
        }
    });
    // With the last alias gone the index is -1 and this blanks the description; otherwise it shows
    // the first alias.
    AliasCBChange();
}

} // namespace fenrik
