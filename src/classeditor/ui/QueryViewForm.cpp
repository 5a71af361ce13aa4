// The query viewer.

#include "classeditor/ui/QueryViewForm.h"

#include "classeditor/ClassExplorer.h"
#include "classeditor/DialogStrings.h"
#include "classeditor/QueryViewerRules.h"
#include "classeditor/StorageStrings.h"
#include "classmodel/CacheClass.h"
#include "frame/ui/ErrorGuard.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "serverlink/DataSetStrings.h"
#include "serverlink/ListQuery.h"
#include "serverlink/ObjectHolder.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fenrik {

namespace {

std::string S(const QString& text) {
    return FromQString(text);
}

} // namespace

// The three references are only stored, so the explorer, the holder and the row source must
// outlive the dialog. The widgets are created without a parent and get one when their layout is
// installed on a group box or on the dialog, which then deletes them.
TQueryViewForm::TQueryViewForm(TClassExplorer& explorer, TMObjectHolder& holder, TMListQuery& rows,
                               QWidget* parent)
    : QDialog(parent), explorer_(explorer), holder_(holder), rows_(rows) {
    setWindowTitle(UiText(text::kQueryViewerCaption));
    auto* query = new QGroupBox(UiText(text::kQueryGroup));
    auto* form = new QFormLayout(query);
    cmbQueryClass = new QComboBox;
    cmbQueryName = new QComboBox;
    lblParameters = new QLabel(UiText(text::kParametersLabel));
    edtParameters = new QLineEdit;
    clbFields = new QListWidget;
    form->addRow(UiText(text::kQueryClassLabel), cmbQueryClass);
    form->addRow(UiText(text::kQueryNameLabel), cmbQueryName);
    form->addRow(lblParameters, edtParameters);
    form->addRow(UiText(text::kFieldsForDisplayingLabel), clbFields);
    auto* results = new QGroupBox(UiText(text::kResultsGroup));
    listResults = new QTreeWidget;
    listResults->setRootIsDecorated(false);
    (new QVBoxLayout(results))->addWidget(listResults);
    btnExecute = new QPushButton(UiText(text::kExecuteButton));
    btnExecute->setDefault(true);
    Button1 = new QPushButton(UiText(text::kClearButton));
    btnClose = new QPushButton(UiText(text::kCloseButton));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnExecute, Button1, btnClose})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(query);
    layout->addWidget(results, 1);
    layout->addLayout(buttons);

    // activated fires only on a choice by the user. The clear() and setCurrentIndex(-1) calls in
    // the fill methods therefore don't run these handlers again. The handlers run inside
    // RunGuarded because they can throw, as btnExecuteClick does on missing input, and Qt does not
    // support exceptions leaving a slot.
    connect(cmbQueryClass, &QComboBox::activated, this,
            [this] { RunGuarded([this] { cmbQueryClassChange(); }); });
    connect(cmbQueryName, &QComboBox::activated, this,
            [this] { RunGuarded([this] { cmbQueryNameChange(); }); });
    connect(btnExecute, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnExecuteClick(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button1Click(); }); });
    // Closing is the dialog's OK.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TQueryViewForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Runs at each showing: the state left from the last use is reset first, then the class list is
// read anew, so classes loaded in the meantime are offered.
void TQueryViewForm::FormShow() {
    Button1Click();
    FillClasses();
}

void TQueryViewForm::FillClasses() {
    cmbQueryClass->clear();
    for (const std::string& name : explorer_.LoadedClassNames())
        cmbQueryClass->addItem(ToQString(name));
    // A combo box that is not editable selects its first item as soon as one is added. Index -1
    // undoes that, so currentText() stays empty until the user picks a class, which is what
    // btnExecuteClick tests.
    cmbQueryClass->setCurrentIndex(-1);
}

void TQueryViewForm::Button1Click() {
    lblParameters->setText(UiText(text::kParametersLabel));
    cmbQueryClass->setCurrentIndex(-1);
    cmbQueryName->setCurrentIndex(-1);
    clbFields->clear();
    listResults->clear();
    // clear() removes the rows but leaves the columns, so the headings of the last query go only
    // with the column count.
    listResults->setColumnCount(0);
    cmbQueryName->setEnabled(false);
    clbFields->setEnabled(false);
}

// Whatever depended on the former class is dropped before the new query names are read: fields,
// parameter spec, arguments and results.
void TQueryViewForm::cmbQueryClassChange() {
    clbFields->clear();
    lblParameters->setText(UiText(text::kParametersLabel));
    edtParameters->clear();
    listResults->clear();
    listResults->setColumnCount(0);
    FillQueries();
}

void TQueryViewForm::FillQueries() {
    // Cleared ahead of the test below, so that without a chosen class the list ends up empty and
    // doesn't keep another class's queries.
    cmbQueryName->clear();
    if (cmbQueryClass->currentIndex() < 0)
        return;
    cmbQueryName->setEnabled(true);
    std::vector<std::string> names;
    explorer_.GetInheritedMembers(S(cmbQueryClass->currentText()), TClassNodeKind::Query, true, true, names);
    for (const std::string& name : names)
        cmbQueryName->addItem(ToQString(name));
    cmbQueryName->setCurrentIndex(-1);
}

void TQueryViewForm::cmbQueryNameChange() {
    listResults->clear();
    listResults->setColumnCount(0);
    FillFields();
    edtParameters->clear();
}

// Offers the result columns of the chosen query as check boxes. An ordinary query supplies them
// from its own definition; the extent query has them read from a class parameter instead. If the
// class or that definition isn't found, entries stays empty and the list is enabled but blank, so
// executing ends in kNoFields.
void TQueryViewForm::FillFields() {
    const std::string queryName = S(cmbQueryName->currentText());
    if (queryName.empty())
        return;
    clbFields->clear();
    clbFields->setEnabled(true);
    TCacheClass* cls = explorer_.FindRegisteredClass(S(cmbQueryClass->currentText()));
    std::vector<std::string> entries;
    if (queryName != text::kExtentQuery) {
        if (const TCacheQuery* q = cls ? cls->FindQuery(queryName) : nullptr) {
            // The formal spec goes into the label to show which arguments the edit box expects.
            lblParameters->setText(UiText(
                Format(text::kParametersWithSpec, {std::string(text::kParametersLabel), q->FormalSpec})));
            entries = QueryFieldEntries(*q);
        }
    } else {
        if (const TCacheParameter* spec = cls ? cls->FindParameter(text::kExtentQuerySpec) : nullptr)
            entries = ExtentFieldEntries(*spec);
        lblParameters->setText(UiText(text::kParametersLabel));
    }
    for (const std::string& entry : entries) {
        auto* item = new QListWidgetItem(ToQString(entry), clbFields);
        // The item shows a check box only once it has a check state too, which the next line sets.
        // Starting unchecked means the user must choose at least one column.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TQueryViewForm::btnExecuteClick() {
    const std::string className = S(cmbQueryClass->currentText());
    const std::string queryName = S(cmbQueryName->currentText());
    std::vector<std::string> fields;
    for (int i = 0; i < clbFields->count(); ++i)
        if (clbFields->item(i)->checkState() == Qt::Checked)
            fields.push_back(S(clbFields->item(i)->text()));
    // These checks come before the result list is touched, so a refused execution leaves the
    // earlier results on screen.
    if (className.empty())
        throw ETarvelUserError(text::kNoQueryClass);
    if (queryName.empty())
        throw ETarvelUserError(text::kNoQueryName);
    if (fields.empty())
        throw ETarvelUserError(text::kNoFields);
    listResults->setUpdatesEnabled(false);
    listResults->clear();
    QStringList headers;
    for (const std::string& field : fields)
        headers << ToQString(field);
    // Set explicitly because setHeaderLabels can add columns but doesn't remove any: going from
    // five fields to two would otherwise leave three old columns.
    listResults->setColumnCount(static_cast<int>(fields.size()));
    listResults->setHeaderLabels(headers);
    listResults->setUpdatesEnabled(true);
    // RunQuery's result isn't taken from a return value; the rows are read through rows_ right
    // afterwards. If the call throws, the new headings stand over an empty list.
    holder_.RunQuery(className, queryName, QueryViewerArguments(S(edtParameters->text())));
    for (rows_.First(); !rows_.Eof(); rows_.Next()) {
        QStringList cells;
        // Walks the same vector as the headings, so cell i belongs to heading i. The heading shows
        // the whole entry, while QueryFieldName gets from it the column name used for the lookup.
        for (const std::string& field : fields)
            cells << ToQString(rows_.FieldByName(QueryFieldName(field)).AsString());
        new QTreeWidgetItem(listResults, cells);
    }
    // Done once the rows are in, because the widths are measured from the contents present at the
    // time of the call.
    listResults->header()->resizeSections(QHeaderView::ResizeToContents);
}

} // namespace fenrik
