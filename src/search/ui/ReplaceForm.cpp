/*
 * Builds the replace dialog and closes it with a result that tells the caller which button was
 * used: one replacement, Replace All or cancel. Both accepting buttons share one handler, which
 * updates the two histories and copies the controls into the result fields before the dialog
 * closes. Callers should read those fields only after an accepting result.
 */
#include "search/ui/ReplaceForm.h"

#include "frame/ui/RadioGroup.h"
#include "platform/CodePage.h"
#include "search/Strings.h"
#include "search/ui/FindForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace fenrik {

namespace {
// Both boxes take their lists from a history, so Enter must not insert entries on its own.
QComboBox* HistoryBox(const char* name) {
    auto* box = new QComboBox;
    box->setObjectName(UiText(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}
} // namespace

TReplaceForm::TReplaceForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(UiText(text::kReplaceCaption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    resize(392, 253);

    TextCB = HistoryBox("TextCB");
    ReplaceCB = HistoryBox("ReplaceCB");
    rgScope = new TRadioGroup(UiText(text::kScopeGroup),
                              {UiText(text::kScopeGlobal), UiText(text::kScopeSelectedMethod)}, 1);
    // The entire scope is preselected here, whereas the find dialog starts from the cursor.
    rgOrigin = new TRadioGroup(UiText(text::kOriginGroup),
                               {UiText(text::kOriginFromCursor), UiText(text::kOriginEntireScope)}, 1);
    auto* options = new QGroupBox(UiText(text::kOptionsGroup));
    cbCaseSensitive = new QCheckBox(UiText(text::kCaseSensitive));
    cbWholeWords = new QCheckBox(UiText(text::kWholeWordsOnly));
    cbPromptOnReplace = new QCheckBox(UiText(text::kPromptOnReplace));
    // Matches the default of PromptOnReplace, so replacements are confirmed unless the user turns
    // this off.
    cbPromptOnReplace->setChecked(true);
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(cbCaseSensitive);
    optionsLayout->addWidget(cbWholeWords);
    optionsLayout->addWidget(cbPromptOnReplace);
    auto* direction = new QGroupBox(UiText(text::kDirectionGroupPlain));
    rbForward = new QRadioButton(UiText(text::kForward));
    rbForward->setChecked(true);
    rbBackward = new QRadioButton(UiText(text::kBackward));
    auto* directionLayout = new QVBoxLayout(direction);
    directionLayout->addWidget(rbForward);
    directionLayout->addWidget(rbBackward);

    btnOK = new QPushButton(UiText(text::kOkButton));
    btnOK->setDefault(true);
    btnReplaceAll = new QPushButton(UiText(text::kReplaceAllButton));
    btnCancel = new QPushButton(UiText(text::kCancelButton));
    btnHelp = new QPushButton(UiText(text::kHelpButton));

    auto* findLabel = new QLabel(UiText(text::kTextToFind));
    findLabel->setBuddy(TextCB);
    auto* replaceLabel = new QLabel(UiText(text::kReplaceWith));
    replaceLabel->setBuddy(ReplaceCB);
    auto* texts = new QGridLayout;
    texts->addWidget(findLabel, 0, 0);
    texts->addWidget(TextCB, 0, 1);
    texts->addWidget(replaceLabel, 1, 0);
    texts->addWidget(ReplaceCB, 1, 1);
    auto* groups = new QGridLayout;
    groups->addWidget(options, 0, 0);
    groups->addWidget(direction, 0, 1);
    groups->addWidget(rgScope, 1, 0);
    groups->addWidget(rgOrigin, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnOK, btnReplaceAll, btnCancel, btnHelp})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(texts);
    layout->addLayout(groups);
    layout->addLayout(buttons);

    // The number passed tells the shared handler which button was pressed: 1 replaces once, 2
    // replaces all.
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(1); });
    connect(btnReplaceAll, &QPushButton::clicked, this, [this] { btnOKClick(2); });
    connect(btnCancel, &QPushButton::clicked, this, &TReplaceForm::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TReplaceForm::btnHelpClick);
}

QString TReplaceForm::Text() const {
    return TextCB->currentText();
}
QString TReplaceForm::ReplaceText() const {
    return ReplaceCB->currentText();
}

void TReplaceForm::btnOKClick(int tag) {
    // The find and replacement texts have separate histories, and neither changes when the dialog
    // is cancelled.
    MoveTextToHistoryTop(*TextCB, findHistory_);
    MoveTextToHistoryTop(*ReplaceCB, replaceHistory_);
    CaseSensitive = cbCaseSensitive->isChecked();
    WholeWords = cbWholeWords->isChecked();
    // The two radio buttons share a group box and exclude each other, so forward being off means
    // backward.
    Backward = !rbForward->isChecked();
    Origin = rgOrigin->ItemIndex();
    Scope = rgScope->ItemIndex();
    PromptOnReplace = cbPromptOnReplace->isChecked();
    if (tag == 2) {
        // Replace All always starts from the cursor.
        Origin = 0;
        // Only the result field was overridden. The radio group keeps the user's choice, which
        // applies again when OK is used next time.
        done(mrYesToAll);
    } else {
        done(mrYes);
    }
}

void TReplaceForm::btnHelpClick() {
    // Calling an empty std::function would throw, so without a handler the button does nothing.
    // The dialog stays open either way.
    if (OnHelp)
        OnHelp(text::kFindHelpContext);
}

// QDialog sends Escape and the window's close button through reject() as well, so overriding it
// gives all of them the same result as Cancel. The base version would close with 0 instead of
// mrCancel, which is 2.
void TReplaceForm::reject() {
    done(mrCancel);
}

void TReplaceForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Puts the focus back on the find text each time, because the same dialog is shown again and
    // again.
    TextCB->setFocus();
}

} // namespace fenrik
