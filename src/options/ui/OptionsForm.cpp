/*
 * Builds the Options dialog page by page and runs the code template dialog it opens. FormShow
 * reads the settings into values_ and the controls, and Button1Click gathers the controls into a
 * new set of values and writes them; in between, the colour page edits the highlighters' schemes
 * directly and the template page edits the store's lists directly. Handlers on the colour page are
 * also set off by code that fills controls, which the showingAttribute_ flag holds back. FormShow
 * has to run before each exec, because showing the dialog does not call it.
 */
#include "options/ui/OptionsForm.h"

#include "codeeditor/CodeInsight.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/Highlighters.h"
#include "options/OptionsStrings.h"
#include "platform/CodePage.h"
#include "platform/SettingsHive.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "serverlink/Settings.h"
#include "serverlink/ui/WidgetHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fenrik {

// Lists sixteen fixed colours and the two system ones, each with its TColor as item data, which is
// what Color and SetColor go by; the names are only for show.
TColorComboBox::TColorComboBox(QWidget* parent) : QComboBox(parent) {
    struct Named {
        const char* name;
        TColor color;
    };
    static constexpr Named colors[] = {
        {"Black", RGBColor(0, 0, 0)},        {"Maroon", RGBColor(128, 0, 0)},
        {"Green", RGBColor(0, 128, 0)},      {"Olive", RGBColor(128, 128, 0)},
        {"Navy", RGBColor(0, 0, 128)},       {"Purple", RGBColor(128, 0, 128)},
        {"Teal", RGBColor(0, 128, 128)},     {"Gray", RGBColor(128, 128, 128)},
        {"Silver", RGBColor(192, 192, 192)}, {"Red", RGBColor(255, 0, 0)},
        {"Lime", RGBColor(0, 255, 0)},       {"Yellow", RGBColor(255, 255, 0)},
        {"Blue", RGBColor(0, 0, 255)},       {"Fuchsia", RGBColor(255, 0, 255)},
        {"Aqua", RGBColor(0, 255, 255)},     {"White", RGBColor(255, 255, 255)},
        {"Window Text", clWindowText},       {"Window", clWindow},
    };
    for (const Named& c : colors)
        AddColor(QString::fromLatin1(c.name), c.color);
}

TColor TColorComboBox::Color() const {
    // No selection reads as clNone rather than as the 0 an empty variant would give, which would
    // pass for a real colour.
    return currentIndex() < 0 ? clNone : currentData().toUInt();
}

void TColorComboBox::SetColor(TColor color) {
    // A colour outside the list is appended under its hex name and stays there, so setting it
    // again finds it. The first such entry gets index 18, after the eighteen fixed ones.
    int index = findData(QVariant::fromValue<uint>(color));
    if (index < 0) {
        AddColor(color == clNone ? QStringLiteral("None") : ToQColor(color, Qt::black).name(), color);
        index = count() - 1;
    }
    // Emits currentIndexChanged when the index really changes, which on the colour page runs
    // cbxAttrForegroundChange.
    setCurrentIndex(index);
}

void TColorComboBox::AddColor(const QString& name, TColor color) {
    QPixmap swatch(12, 12);
    swatch.fill(ToQColor(color, Qt::transparent));
    // A 12-pixel swatch has pixels 0 to 11, and drawRect with a one-pixel pen covers one more than
    // its width, so 11 frames it exactly.
    QPainter(&swatch).drawRect(0, 0, 11, 11);
    addItem(QIcon(swatch), name, QVariant::fromValue<uint>(color));
}

namespace {

// Made without a parent; the layout it is put in hands it to the page. The object name lets the
// widget be found with findChild.
QCheckBox* Box(const char* caption, const char* name) {
    auto* box = new QCheckBox(UiText(caption));
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QPushButton* Button(const char* caption, const char* name) {
    auto* button = new QPushButton(UiText(caption));
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// A number box with an up-down beside it, 0 to 1,000 without wrapping; the box itself takes any
// text, which the Options command reads as a number when it is one.
QWidget* NumberWithUpDown(QLineEdit* edit) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    // The step is captured by value for each button, so the up arrow adds 1 and the down arrow
    // takes 1 off.
    for (int step : {1, -1}) {
        auto* b = new QToolButton;
        b->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setFixedSize(15, 11);
        b->setAutoRepeat(true);
        QObject::connect(b, &QToolButton::clicked, edit, [edit, step] {
            // Works from the text as it stands, so typed numbers are used and then limited: 1000
            // stays at 1000 on Up, 0 stays at 0 on Down, and a typed 5000 becomes 1000 on either
            // arrow.
            const int value = ServerTextToIntDef(FromQString(edit->text()), 0) + step;
            edit->setText(QString::number(value < 0 ? 0 : value > 1000 ? 1000 : value));
        });
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    layout->addStretch();
    return row;
}

std::optional<QFont> MonospacedFontDialog(const QFont& initial, QWidget* parent) {
    // getFont returns the initial font on Cancel, so only ok tells a cancelled dialog from the
    // same font chosen again.
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parent, QString(), QFontDialog::MonospacedFonts);
    if (!ok)
        return std::nullopt;
    return font;
}

// QFont keeps no character set, so the caller's value is passed through unchanged. A font sized in
// pixels has a point size of -1, which FontOf later leaves out.
TFontChoice ChoiceOf(const QFont& font, int charSet) {
    return {FromQString(font.family()), std::to_string(font.pointSize()), charSet};
}

const char* SampleOf(int index) {
    // Same order as the entries of cbHighlighters; index -1, an empty combo, gives an empty
    // preview.
    static const char* samples[] = {text::kSampleCache, text::kSampleSQL, text::kSampleBasic,
                                    text::kSampleCSP};
    return index >= 0 && index < 4 ? samples[index] : "";
}

} // namespace

// The size is text in the settings. Text that yields no positive number leaves Qt's default size,
// since setPointSize accepts only values above zero.
QFont FontOf(const TFontChoice& choice) {
    QFont font(ToQString(choice.Name));
    const int size = ServerTextToIntDef(choice.Size, 0);
    if (size > 0)
        font.setPointSize(size);
    // If the named family is missing, the hint steers Qt towards a typewriter-like substitute
    // instead of a proportional one.
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// ---- Code template dialog ------------------------------------------------------------------------

TCodeTemplateForm::TCodeTemplateForm(QWidget* parent) : QDialog(parent) {
    // The form is kept and reused by TOptionsForm, so the callers reset the fields, the
    // highlighter and the code before each run.
    setObjectName(QStringLiteral("CodeTemplateForm"));
    setWindowTitle(UiText(text::kCodeTemplateCaption));
    edtName = new QLineEdit;
    edtName->setObjectName(QStringLiteral("edtName"));
    edtDescription = new QLineEdit;
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    mweCode = new TSynEdit;
    mweCode->setObjectName(QStringLiteral("mweCode"));
    btnOK = Button(text::kOptionsOK, "btnOK");
    btnCancel = Button(text::kOptionsCancel, "btnCancel");
    btnOK->setDefault(true);

    auto* group = new QGroupBox(UiText(text::kTemplateGroup));
    auto* form = new QFormLayout(group);
    form->addRow(UiText(text::kTemplateNameLabel), edtName);
    form->addRow(UiText(text::kTemplateDescriptionLabel), edtDescription);
    form->addRow(new QLabel(UiText(text::kTemplateCodeLabel)));
    form->addRow(mweCode);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    resize(420, 360);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Name and code both decide whether OK is available; the description does not.
    connect(edtName, &QLineEdit::textChanged, this, [this] { edtNameChange(); });
    connect(mweCode, &QsciScintilla::textChanged, this, [this] { edtNameChange(); });
    // Focus changes of the editor arrive through eventFilter, which switches the default button.
    mweCode->installEventFilter(this);
}

void TCodeTemplateForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TCodeTemplateForm::FormShow() {
    // Needed even though the edits call it on change: clearing boxes that are already empty emits
    // nothing, so on a first new template OK would still be enabled.
    edtNameChange();
    edtName->setFocus();
}

void TCodeTemplateForm::edtNameChange() {
    // A disabled default button also ignores Enter, so an incomplete template cannot be accepted
    // from the keyboard.
    btnOK->setEnabled(TemplateCanConfirm(FromQString(edtName->text()), FromQString(mweCode->text())));
}

void TCodeTemplateForm::mweCodeEnter() {
    // While the code editor has focus, Enter belongs to the text, so OK gives up its default role.
    // Auto-default goes too, since QDialog can make an auto-default button the default by itself.
    btnOK->setDefault(false);
    btnOK->setAutoDefault(false);
}

void TCodeTemplateForm::mweCodeExit() {
    btnOK->setDefault(true);
}

bool TCodeTemplateForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mweCode) {
        if (event->type() == QEvent::FocusIn)
            mweCodeEnter();
        else if (event->type() == QEvent::FocusOut)
            mweCodeExit();
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Options dialog --------------------------------------------------------------------------------

TOptionsForm::TOptionsForm(TVRegistry& settings, THive& hive, THighlighters highlighters, QWidget* parent)
    : QDialog(parent), settings_(settings), hive_(hive), highlighters_(highlighters) {
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(UiText(text::kOptionsCaption));
    // A callable member that both font buttons use; it returns no font when the choice is
    // cancelled.
    ChooseFont = MonospacedFontDialog;
    Pages = new QTabWidget;
    Pages->setObjectName(QStringLiteral("PageControl1"));
    // The page builders create the controls FormShow and Button1Click use, so all of them have to
    // run before either does. The order of adding sets the tab index, and FormShow returns to
    // index 0.
    Pages->addTab(ClassEditorPage(), UiText(text::kPageClassEditor));
    Pages->addTab(ColorPage(), UiText(text::kPageColor));
    Pages->addTab(TemplatesPage(), UiText(text::kPageCodeTemplates));
    Pages->addTab(CodeCompletePage(), UiText(text::kPageCodeComplete));
    Pages->addTab(CompilePage(), UiText(text::kPageCompileOptions));
    Pages->addTab(CodeEditorPage(), UiText(text::kPageCodeEditor));
    Pages->addTab(GlobalEditorPage(), UiText(text::kPageGlobalEditor));
    Pages->addTab(CSPPage(), UiText(text::kPageCSP));
    Button1 = Button(text::kOptionsOK, "Button1");
    Button1->setDefault(true);
    Button2 = Button(text::kOptionsCancel, "Button2");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    layout->addLayout(buttons);
    setMinimumSize(375, 403);
    resize(367 + 8, 500);

    // Button1Click closes the dialog itself as its last step, so an exception on the way does not
    // accept it.
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
    // Cancel writes nothing.
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Closing empties the list; the templates stay in the store.
    connect(this, &QDialog::finished, this, [this] {
        lstTemplates->clear();
        TemplatePreview->clear();
    });
    RunTemplateDialog = [](TCodeTemplateForm& form) { return form.exec() == QDialog::Accepted; };
}

TOptionsForm::~TOptionsForm() = default;

// Like the other page builders, fills a bare widget and returns it; the tab widget becomes its
// owner in addTab. No setting is loaded here, that is FormShow's part.
QWidget* TOptionsForm::ClassEditorPage() {
    auto* page = new QWidget;
    cbSaveChanges = Box(text::kSaveChangesBox, "cbSaveChanges");
    cbCalculateEmptyLines = Box(text::kCalculateEmptyLinesBox, "cbCalculateEmptyLines");
    cbDatatype = Box(text::kDatatypeBox, "cbDatatype");
    cbSystem = Box(text::kSystemBox, "cbSystem");
    cbProject = Box(text::kProjectBox, "cbProject");
    cbTRVCL = Box(text::kTRVCLBox, "cbTRVCL");
    cbClearEventLog = Box(text::kClearEventLogBox, "cbClearEventLog");
    cbGenerateOptimizedInitialization = Box(text::kGenerateOptimizedBox, "cbGenerateOptimizedInitialization");
    // Shown by FormShow, as the dialog always did.
    cbGenerateOptimizedInitialization->setVisible(false);
    cbExportCDLWithoutHeader = Box(text::kExportCDLBox, "cbExportCDLWithoutHeader");
    auto* explorer = new QGroupBox(UiText(text::kClassExplorerGroup));
    auto* explorerLayout = new QVBoxLayout(explorer);
    // Only these four boxes decide the result of WriteOptions, which tells whether the class
    // explorer has to be filtered again.
    for (QCheckBox* box : {cbDatatype, cbSystem, cbProject, cbTRVCL})
        explorerLayout->addWidget(box);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(cbSaveChanges);
    layout->addWidget(cbCalculateEmptyLines);
    layout->addWidget(explorer);
    layout->addWidget(cbClearEventLog);
    layout->addWidget(cbGenerateOptimizedInitialization);
    layout->addWidget(cbExportCDLWithoutHeader);
    layout->addStretch();
    return page;
}

QWidget* TOptionsForm::ColorPage() {
    auto* page = new QWidget;
    cbHighlighters = new QComboBox;
    cbHighlighters->setObjectName(QStringLiteral("cbHighlighters"));
    cbxAttrSelect = new QListWidget;
    cbxAttrSelect->setObjectName(QStringLiteral("cbxAttrSelect"));
    ColorPreview = new TSynEdit;
    ColorPreview->setObjectName(QStringLiteral("ColorPreview"));
    ColorPreview->setReadOnly(true);
    cbxAttrForeground = new TColorComboBox;
    cbxAttrForeground->setObjectName(QStringLiteral("cbxAttrForeground"));
    cbxAttrBackground = new TColorComboBox;
    cbxAttrBackground->setObjectName(QStringLiteral("cbxAttrBackground"));
    chbxAttrForeground = Box(text::kUseDefaultBox, "chbxAttrForeground");
    chbxAttrBackground = Box(text::kUseDefaultBox, "chbxAttrBackground");
    cbBold = Box(text::kBoldBox, "cbBold");
    cbItalic = Box(text::kItalicBox, "cbItalic");
    cbUnderline = Box(text::kUnderlineBox, "cbUnderline");

    auto* colours = new QGridLayout;
    colours->addWidget(new QLabel(UiText(text::kForegroundLabel)), 0, 0);
    colours->addWidget(cbxAttrForeground, 1, 0);
    colours->addWidget(chbxAttrForeground, 1, 1);
    colours->addWidget(new QLabel(UiText(text::kBackgroundLabel)), 2, 0);
    colours->addWidget(cbxAttrBackground, 3, 0);
    colours->addWidget(chbxAttrBackground, 3, 1);
    auto* styles = new QGroupBox(UiText(text::kTextAttributesGroup));
    auto* stylesLayout = new QVBoxLayout(styles);
    for (QCheckBox* box : {cbBold, cbItalic, cbUnderline})
        stylesLayout->addWidget(box);
    auto* right = new QVBoxLayout;
    right->addLayout(colours);
    right->addWidget(styles);
    right->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(UiText(text::kElementLabel)));
    left->addWidget(cbxAttrSelect);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(cbHighlighters);
    layout->addLayout(top);
    layout->addWidget(ColorPreview, 1);

    // Also fires when code changes the index, so FormShow blocks the combo's signals while it
    // refills it.
    connect(cbHighlighters, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { cbHighlightersClick(); });
    connect(cbxAttrSelect, &QListWidget::currentRowChanged, this, [this] { cbxAttrSelectClick(); });
    // One handler serves both combos and the three style boxes, because it writes the whole
    // attribute from the controls each time.
    for (TColorComboBox* combo : {cbxAttrForeground, cbxAttrBackground})
        connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this] { cbxAttrForegroundChange(); });
    for (QCheckBox* box : {cbBold, cbItalic, cbUnderline})
        connect(box, &QCheckBox::toggled, this, [this] { cbxAttrForegroundChange(); });
    // clicked, unlike toggled, is not emitted by setChecked, so showing an element that uses the
    // default colour does not run these handlers.
    connect(chbxAttrForeground, &QCheckBox::clicked, this, [this] { chbxAttrForegroundClick(); });
    connect(chbxAttrBackground, &QCheckBox::clicked, this, [this] { chbxAttrBackgroundClick(); });
    return page;
}

QWidget* TOptionsForm::TemplatesPage() {
    auto* page = new QWidget;
    cbEnableCodeInsight = Box(text::kEnableCodeInsightBox, "cbEnableCodeInsight");
    cbCodeInsight = new QComboBox;
    cbCodeInsight->setObjectName(QStringLiteral("cbCodeInsight"));
    gbTemplates = new QGroupBox;
    gbTemplates->setObjectName(QStringLiteral("gbTemplates"));
    lstTemplates = new QTreeWidget;
    lstTemplates->setObjectName(QStringLiteral("lstTemplates"));
    lstTemplates->setRootIsDecorated(false);
    lstTemplates->setHeaderLabels(
        {UiText(text::kTemplateNameColumn), UiText(text::kTemplateDescriptionColumn)});
    lstTemplates->setColumnWidth(0, 100);
    lstTemplates->setColumnWidth(1, 179);
    sbNewCI = Button(text::kNewTemplateButton, "sbNewCI");
    sbDelCI = Button(text::kDeleteTemplateButton, "sbDelCI");
    TemplatePreview = new TSynEdit;
    TemplatePreview->setObjectName(QStringLiteral("TemplatePreview"));
    TemplatePreview->setReadOnly(true);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(sbNewCI);
    buttons->addWidget(sbDelCI);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(lstTemplates, 1);
    top->addLayout(buttons);
    auto* groupLayout = new QVBoxLayout(gbTemplates);
    groupLayout->addLayout(top, 1);
    groupLayout->addWidget(TemplatePreview, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(cbEnableCodeInsight);
    layout->addWidget(cbCodeInsight);
    layout->addWidget(gbTemplates, 1);
    // toggled does not fire when FormShow sets the state the box already has, which is why
    // FormShow calls the handler itself.
    connect(cbEnableCodeInsight, &QCheckBox::toggled, this, [this] { cbEnableCodeInsightClick(); });
    connect(cbCodeInsight, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { cbCodeInsightClick(); });
    connect(lstTemplates, &QTreeWidget::currentItemChanged, this, [this] { lstTemplatesChange(); });
    connect(lstTemplates, &QTreeWidget::itemDoubleClicked, this, [this] { lstTemplatesDblClick(); });
    connect(sbNewCI, &QPushButton::clicked, this, [this] { Guarded([this] { sbNewCIClick(); }); });
    connect(sbDelCI, &QPushButton::clicked, this, [this] { sbDelCIClick(); });
    return page;
}

QWidget* TOptionsForm::CodeCompletePage() {
    auto* page = new QWidget;
    cbCodeComplete = Box(text::kEnableCodeCompleteBox, "cbCodeComplete");
    tbDelay = new QSlider(Qt::Horizontal);
    tbDelay->setObjectName(QStringLiteral("tbDelay"));
    // The same 1 to 5 that DelayBarPosition is limited to. A narrower range would clamp the value
    // in setValue and so change the stored delay on OK.
    tbDelay->setRange(1, 5);
    tbDelay->setPageStep(1);
    auto* delay = new QWidget;
    auto* delayLayout = new QGridLayout(delay);
    delayLayout->addWidget(new QLabel(UiText(text::kDelayLabel)), 0, 0);
    delayLayout->addWidget(tbDelay, 0, 1, 1, 2);
    delayLayout->addWidget(new QLabel(UiText(text::kDelayMinLabel)), 1, 1);
    delayLayout->addWidget(new QLabel(UiText(text::kDelayMaxLabel)), 1, 2, Qt::AlignRight);
    // The bar and its labels stay hidden: the delay keeps the value derived from the setting.
    delay->setVisible(false);
    auto* complete = new QGroupBox(UiText(text::kCodeCompleteGroup));
    auto* completeLayout = new QVBoxLayout(complete);
    completeLayout->addWidget(cbCodeComplete);
    completeLayout->addWidget(delay);
    cbParametersHint = Box(text::kEnableParameterHintsBox, "cbParametersHint");
    auto* hints = new QGroupBox(UiText(text::kParametersHintGroup));
    (new QVBoxLayout(hints))->addWidget(cbParametersHint);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(complete);
    layout->addWidget(hints);
    layout->addStretch();
    return page;
}

QWidget* TOptionsForm::CompilePage() {
    auto* page = new QWidget;
    auto* group = new QGroupBox(UiText(text::kCompileFlagsGroup));
    auto* groupLayout = new QVBoxLayout(group);
    // Boxes are collected in table order, which lets FormShow and Button1Click use one index for
    // box and flag. The object names follow the letters, as in cbFlag_a and cbFlag_o1.
    for (const text::TCompileFlag& flag : text::kCompileFlags) {
        auto* box = new QCheckBox(UiText(flag.caption));
        box->setObjectName(QStringLiteral("cbFlag_") + QString::fromLatin1(flag.letters));
        CompileFlagBoxes.push_back(box);
        groupLayout->addWidget(box);
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget* TOptionsForm::CodeEditorPage() {
    auto* page = new QWidget;
    // A label used as a sample: ShowFontPanel writes the font's name and size in that font.
    pnlFont = new QLabel;
    pnlFont->setObjectName(QStringLiteral("pnlFont"));
    pnlFont->setFrameShape(QFrame::StyledPanel);
    pnlFont->setAlignment(Qt::AlignCenter);
    pnlFont->setMinimumHeight(40);
    FontBtn = Button(text::kChangeFontButton, "FontBtn");
    cbAutoIndent = Box(text::kAutoIndentBox, "cbAutoIndent");
    cbSmartTab = Box(text::kSmartTabBox, "cbSmartTab");
    cbTabsToSpaces = Box(text::kTabsToSpacesBox, "cbTabsToSpaces");
    edtTabSize = new QLineEdit;
    edtTabSize->setObjectName(QStringLiteral("edtTabSize"));
    // Turns away typing that cannot lead to a number from 1 to 64, such as letters or 650; the
    // validator belongs to the edit and is deleted with it.
    edtTabSize->setValidator(new QIntValidator(1, 64, edtTabSize));
    auto* tabLabel = new QLabel(UiText(text::kTabSizeLabel));
    tabLabel->setBuddy(edtTabSize);
    auto* source = new QGroupBox(UiText(text::kSourceOptionsGroup));
    auto* sourceLayout = new QGridLayout(source);
    sourceLayout->addWidget(cbAutoIndent, 0, 0, 1, 2);
    sourceLayout->addWidget(cbSmartTab, 1, 0, 1, 2);
    sourceLayout->addWidget(cbTabsToSpaces, 2, 0, 1, 2);
    sourceLayout->addWidget(tabLabel, 3, 0);
    sourceLayout->addWidget(edtTabSize, 3, 1);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(pnlFont, 1);
    fontRow->addWidget(FontBtn);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(UiText(text::kCodeEditorFontLabel)));
    layout->addLayout(fontRow);
    layout->addWidget(source);
    layout->addStretch();
    connect(FontBtn, &QPushButton::clicked, this, [this] { FontBtnClick(); });
    return page;
}

QWidget* TOptionsForm::GlobalEditorPage() {
    auto* page = new QWidget;
    pnlGlobalFont = new QLabel;
    pnlGlobalFont->setObjectName(QStringLiteral("pnlGlobalFont"));
    pnlGlobalFont->setFrameShape(QFrame::StyledPanel);
    pnlGlobalFont->setAlignment(Qt::AlignCenter);
    pnlGlobalFont->setMinimumHeight(40);
    Button3 = Button(text::kChangeFontButton, "Button3");
    // This box and edtMaxLen are filled and read by TOptionsFeature::miOptionsClick rather than by
    // FormShow and Button1Click, because the limits are not part of TOptionsValues.
    edtFetchTimes = new QLineEdit;
    edtFetchTimes->setObjectName(QStringLiteral("edtFetchTimes"));
    edtMaxLen = new QLineEdit;
    edtMaxLen->setObjectName(QStringLiteral("edtMaxLen"));
    cbConfirmNodeDelete = Box(text::kConfirmNodeDeleteBox, "cbConfirmNodeDelete");
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(pnlGlobalFont, 1);
    fontRow->addWidget(Button3);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(UiText(text::kGlobalEditorFontLabel)));
    layout->addLayout(fontRow);
    layout->addWidget(new QLabel(UiText(text::kFetchTimesLabel)));
    layout->addWidget(NumberWithUpDown(edtFetchTimes));
    layout->addWidget(new QLabel(UiText(text::kMaxLenLabel)));
    layout->addWidget(NumberWithUpDown(edtMaxLen));
    layout->addWidget(cbConfirmNodeDelete);
    layout->addStretch();
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    return page;
}

QWidget* TOptionsForm::CSPPage() {
    auto* page = new QWidget;
    // Button1Click stores this text as typed, and an empty one makes ReadOptions show the built-in
    // address next time.
    edtCSPRoot = new QLineEdit;
    edtCSPRoot->setObjectName(QStringLiteral("edtCSPRoot"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(UiText(text::kCSPRootLabel)));
    layout->addWidget(edtCSPRoot);
    layout->addStretch();
    return page;
}

void TOptionsForm::showEvent(QShowEvent* event) {
    // Nothing is loaded here: unlike the template form, this dialog is filled by miOptionsClick
    // calling FormShow before exec.
    QDialog::showEvent(event);
}

void TOptionsForm::ShowFontPanel(QLabel* panel, const TFontChoice& font) {
    // A name "Monospace" and size "10" read "Monospace 10". The text keeps the size as stored,
    // even where FontOf falls back to the default size.
    panel->setText(ToQString(font.Name + " " + font.Size));
    panel->setFont(FontOf(font));
}

void TOptionsForm::FormShow() {
    values_ = ReadOptions(settings_);
    const TOptionsValues& v = values_;
    cbDatatype->setChecked(v.Datatype);
    cbSystem->setChecked(v.System);
    cbProject->setChecked(v.Project);
    cbTRVCL->setChecked(v.TRVCL);
    cbSaveChanges->setChecked(v.SaveChanges);
    cbCalculateEmptyLines->setChecked(v.CalculateEmptyLines);
    cbClearEventLog->setChecked(v.ClearEventLog);
    cbExportCDLWithoutHeader->setChecked(v.ExportCDLWithoutHeader);
    cbConfirmNodeDelete->setChecked(v.GlobalConfirmNodeDelete);

    // clear and the first addItem can each emit a changed index and run cbHighlightersClick
    // against a half-filled combo; the single call after the refill replaces them.
    cbHighlighters->blockSignals(true);
    cbHighlighters->clear();
    for (const char* name :
         {text::kHighlighterCache, text::kHighlighterSQL, text::kHighlighterBasic, text::kHighlighterCSP})
        cbHighlighters->addItem(UiText(name));
    cbHighlighters->setCurrentIndex(0);
    cbHighlighters->blockSignals(false);
    cbHighlightersClick();

    // The font panels only display, so the chosen fonts live in codeFont_ and globalFont_ until
    // Button1Click copies them into the values.
    codeFont_ = {v.FontName, v.FontSize, v.FontCharSet};
    ShowFontPanel(pnlFont, codeFont_);
    ColorPreview->SetEditorFont(FontOf(codeFont_));
    cbAutoIndent->setChecked(v.AutoIndent);
    cbSmartTab->setChecked(v.SmartTab);
    cbTabsToSpaces->setChecked(v.TabsToSpaces);
    edtTabSize->setText(ToQString(v.TabSize));
    globalFont_ = {v.GlobalViewerFontName, v.GlobalViewerFontSize, v.GlobalViewerFontCharSet};
    ShowFontPanel(pnlGlobalFont, globalFont_);

    // Refilled with signals off like the highlighter combo. The three entries must keep the order
    // of the store's lists, as TemplateList passes the index straight to ListOf.
    cbCodeInsight->blockSignals(true);
    cbCodeInsight->clear();
    for (const char* name : {text::kHighlighterCache, text::kHighlighterBasic, text::kHighlighterCSP})
        cbCodeInsight->addItem(UiText(name));
    cbCodeInsight->setCurrentIndex(0);
    cbCodeInsight->blockSignals(false);
    cbCodeInsightClick();
    FTemplatesChanged = false;

    cbCodeComplete->setChecked(v.CodeComplete);
    tbDelay->setValue(v.DelayPosition);
    cbParametersHint->setChecked(v.ParametersHint);
    cbEnableCodeInsight->setChecked(v.CodeInsight);
    // setChecked emits nothing when the state is unchanged: at the first show with the setting
    // off, the combo and the group would stay enabled without this call.
    cbEnableCodeInsightClick();
    // Box count and flag count agree because both come from the table whose size is checked at
    // compile time.
    for (std::size_t i = 0; i < CompileFlagBoxes.size(); ++i)
        CompileFlagBoxes[i]->setChecked(v.CompileFlags[i]);
    Pages->setCurrentIndex(0);
    // Holds the built-in address when the setting was empty, so a plain OK writes that address
    // into the store.
    edtCSPRoot->setText(ToQString(v.CSPRoot));
    cbGenerateOptimizedInitialization->setVisible(true);
    cbGenerateOptimizedInitialization->setChecked(v.GenerateOptimizedInitialization);
}

void TOptionsForm::Button1Click() {
    // A copy is filled first, so values_ still holds the old set if WriteOptions throws.
    TOptionsValues v = values_;
    v.Datatype = cbDatatype->isChecked();
    v.System = cbSystem->isChecked();
    v.Project = cbProject->isChecked();
    v.TRVCL = cbTRVCL->isChecked();
    v.FontName = codeFont_.Name;
    v.FontSize = codeFont_.Size;
    v.FontCharSet = codeFont_.CharSet;
    v.AutoIndent = cbAutoIndent->isChecked();
    v.SmartTab = cbSmartTab->isChecked();
    v.TabsToSpaces = cbTabsToSpaces->isChecked();
    v.TabSize = FromQString(edtTabSize->text());
    v.GlobalViewerFontName = globalFont_.Name;
    v.GlobalViewerFontSize = globalFont_.Size;
    v.GlobalViewerFontCharSet = globalFont_.CharSet;
    v.SaveChanges = cbSaveChanges->isChecked();
    v.CalculateEmptyLines = cbCalculateEmptyLines->isChecked();
    v.ClearEventLog = cbClearEventLog->isChecked();
    v.ExportCDLWithoutHeader = cbExportCDLWithoutHeader->isChecked();
    v.CodeComplete = cbCodeComplete->isChecked();
    v.DelayPosition = tbDelay->value();
    v.ParametersHint = cbParametersHint->isChecked();
    v.CodeInsight = cbEnableCodeInsight->isChecked();
    v.GlobalConfirmNodeDelete = cbConfirmNodeDelete->isChecked();
    for (std::size_t i = 0; i < CompileFlagBoxes.size(); ++i)
        v.CompileFlags[i] = CompileFlagBoxes[i]->isChecked();
    v.GenerateOptimizedInitialization = cbGenerateOptimizedInitialization->isChecked();
    v.CSPRoot = FromQString(edtCSPRoot->text());

    // The colours are kept even when their key cannot be written; the other settings still are.
    for (THighlighter* h : {highlighters_.Cache, highlighters_.Sql, highlighters_.Basic, highlighters_.Csp})
        if (h)
            try {
                // The try is inside the loop, so one failure does not keep the remaining
                // highlighters from being saved.
                h->SaveColors(hive_);
            } catch (const std::exception&) {
            }
    // Compared with the store, not with values_, and kept for use after exec has returned.
    FClassExplorerChanged = WriteOptions(settings_, v);
    values_ = v;
    // The store is saved only when a template was added, changed or deleted since FormShow cleared
    // the flag.
    if (FTemplatesChanged && templates_)
        templates_->Save();
    // Last, because accept ends exec and miOptionsClick then reads the settings back.
    accept();
}

// ---- Colour page ---------------------------------------------------------------------------------

THighlighter* TOptionsForm::SelectedHighlighter() const {
    // The indexes follow the order in which FormShow adds the names. An empty combo has index -1
    // and gives no highlighter.
    switch (cbHighlighters->currentIndex()) {
    case 0:
        return highlighters_.Cache;
    case 1:
        return highlighters_.Sql;
    case 2:
        return highlighters_.Basic;
    case 3:
        return highlighters_.Csp;
    default:
        return nullptr;
    }
}

// Runs on a new choice and once from FormShow. It hands the highlighter to the preview, lists the
// elements of its scheme and selects the first.
void TOptionsForm::cbHighlightersClick() {
    THighlighter* h = SelectedHighlighter();
    ColorPreview->SetHighLighter(h);
    ColorPreview->setText(UiText(SampleOf(cbHighlighters->currentIndex())));
    cbxAttrSelect->blockSignals(true);
    cbxAttrSelect->clear();
    if (h)
        for (std::size_t i = 0; i < h->Scheme().Count(); ++i)
            cbxAttrSelect->addItem(ToQString(h->Scheme().Attribute(i)->Name()));
    cbxAttrSelect->blockSignals(false);
    if (cbxAttrSelect->count() > 0)
        cbxAttrSelect->setCurrentRow(0);
    // For an empty list setCurrentRow is not called, and this clears the controls.
    cbxAttrSelectClick();
}

void TOptionsForm::cbxAttrSelectClick() {
    THighlighter* h = SelectedHighlighter();
    const int row = cbxAttrSelect->currentRow();
    // With no highlighter or no row the pointer is null, and the controls fall back to clNone and
    // unticked boxes.
    const TSynHighlighterAttributes* a = h && row >= 0 && static_cast<std::size_t>(row) < h->Scheme().Count()
                                             ? h->Scheme().Attribute(row)
                                             : nullptr;
    // Showing an element changes the controls, not the element.
    showingAttribute_ = true;
    // Without the flag set above, changing the foreground combo would already run
    // cbxAttrForegroundChange, which would write the previous element's background and style into
    // this one.
    cbxAttrForeground->SetColor(a ? a->Foreground() : clNone);
    cbxAttrBackground->SetColor(a ? a->Background() : clNone);
    // A colour counts as default when it equals the system window text colour, or the window
    // colour for the background.
    chbxAttrForeground->setChecked(a && a->Foreground() == clWindowText);
    chbxAttrBackground->setChecked(a && a->Background() == clWindow);
    const int style = a ? a->Style() : 0;
    cbBold->setChecked(style & fsBold);
    cbItalic->setChecked(style & fsItalic);
    cbUnderline->setChecked(style & fsUnderline);
    showingAttribute_ = false;
}

void TOptionsForm::cbxAttrForegroundChange() {
    if (showingAttribute_)
        return;
    THighlighter* h = SelectedHighlighter();
    const int row = cbxAttrSelect->currentRow();
    if (!h || row < 0 || static_cast<std::size_t>(row) >= h->Scheme().Count())
        return;
    const TColor foreground = cbxAttrForeground->Color();
    const TColor background = cbxAttrBackground->Color();
    showingAttribute_ = true;
    // Choosing Window Text as foreground or Window as background ticks the "use default" box
    // beside it, and any other colour clears it.
    chbxAttrForeground->setChecked(foreground == clWindowText);
    chbxAttrBackground->setChecked(background == clWindow);
    showingAttribute_ = false;
    TSynHighlighterAttributes* a = h->Scheme().Attribute(row);
    // One repaint of the editors for the whole change.
    h->Scheme().BeginUpdate();
    a->SetForeground(foreground);
    a->SetBackground(background);
    // Strikeout has no box on the page, so that bit is carried over from the old style: ticking
    // Bold on a struck-out element gives fsBold | fsStrikeOut.
    a->SetStyle((cbBold->isChecked() ? fsBold : 0) | (cbItalic->isChecked() ? fsItalic : 0) |
                (cbUnderline->isChecked() ? fsUnderline : 0) | (a->Style() & fsStrikeOut));
    h->Scheme().EndUpdate();
}

void TOptionsForm::chbxAttrForegroundClick() {
    // The change goes through the combo: SetColor moves its index, and that signal lets
    // cbxAttrForegroundChange write the element. Clearing the box leaves the colour alone.
    if (chbxAttrForeground->isChecked())
        cbxAttrForeground->SetColor(clWindowText);
}

void TOptionsForm::chbxAttrBackgroundClick() {
    if (chbxAttrBackground->isChecked())
        cbxAttrBackground->SetColor(clWindow);
}

// ---- Code templates --------------------------------------------------------------------------------

TCodeInsightList* TOptionsForm::TemplateList() const {
    // Null until a store has been set; callers test for it before they touch the lists.
    if (!templates_ || cbCodeInsight->currentIndex() < 0)
        return nullptr;
    // The combo's order is the store's: ObjectScript, Basic, CSP.
    return &templates_->ListOf(cbCodeInsight->currentIndex());
}

// Index 1 is Basic here but SQL in SelectedHighlighter, as the two combos hold different entries.
THighlighter* TOptionsForm::TemplateHighlighter() const {
    switch (cbCodeInsight->currentIndex()) {
    case 1:
        return highlighters_.Basic;
    case 2:
        return highlighters_.Csp;
    default:
        return highlighters_.Cache;
    }
}

// Rebuilds all rows from the chosen list and selects none itself, so the preview is emptied as
// well.
void TOptionsForm::ShowTemplates() {
    lstTemplates->clear();
    if (const TCodeInsightList* list = TemplateList())
        for (std::size_t i = 0; i < list->size(); ++i) {
            auto* row = new QTreeWidgetItem(lstTemplates,
                                            {ToQString((*list)[i].Name), ToQString((*list)[i].Description)});
            // The row remembers its place in the list; SelectedTemplate and the edit handlers find
            // the template by this number, not by name, so templates with equal names stay apart.
            row->setData(0, Qt::UserRole, static_cast<int>(i));
        }
    TemplatePreview->clear();
}

void TOptionsForm::cbCodeInsightClick() {
    ShowTemplates();
    TemplatePreview->SetHighLighter(TemplateHighlighter());
}

void TOptionsForm::cbEnableCodeInsightClick() {
    cbCodeInsight->setEnabled(cbEnableCodeInsight->isChecked());
    gbTemplates->setEnabled(cbEnableCodeInsight->isChecked());
}

// Points into the store's list, so the result must not be kept across an added or deleted
// template.
const TCodeInsight* TOptionsForm::SelectedTemplate() const {
    const TCodeInsightList* list = TemplateList();
    const QTreeWidgetItem* row = lstTemplates->currentItem();
    if (!list || !row)
        return nullptr;
    const int index = row->data(0, Qt::UserRole).toInt();
    return index >= 0 && static_cast<std::size_t>(index) < list->size() ? &(*list)[index] : nullptr;
}

void TOptionsForm::lstTemplatesChange() {
    const TCodeInsight* t = SelectedTemplate();
    TemplatePreview->setText(t ? ToQString(t->Code) : QString());
}

void TOptionsForm::sbNewCIClick() {
    TCodeInsightList* list = TemplateList();
    if (!list)
        return;
    // The form may still hold an earlier template, so every field is emptied and the highlighter
    // set for the chosen list.
    TCodeTemplateForm& form = TemplateForm();
    form.edtName->clear();
    form.edtDescription->clear();
    form.mweCode->SetHighLighter(TemplateHighlighter());
    form.mweCode->clear();
    if (!RunTemplateDialog(form))
        return;
    templates_->AddTemplate(*list, FromQString(form.edtName->text()),
                            FromQString(form.edtDescription->text()), FromQString(form.mweCode->text()));
    // Relies on AddTemplate putting the new entry at the end of the list; both the row's text and
    // its number are taken from there.
    const TCodeInsight& added = list->back();
    auto* row = new QTreeWidgetItem(lstTemplates, {ToQString(added.Name), ToQString(added.Description)});
    row->setData(0, Qt::UserRole, static_cast<int>(list->size() - 1));
    // After setData, because selecting the row runs lstTemplatesChange, which reads that number
    // for the preview.
    lstTemplates->setCurrentItem(row);
    FTemplatesChanged = true;
}

void TOptionsForm::sbDelCIClick() {
    TCodeInsightList* list = TemplateList();
    if (!list || !SelectedTemplate())
        return;
    // SelectedTemplate has already shown that there is a current row and that its number is in
    // range.
    const int index = lstTemplates->currentItem()->data(0, Qt::UserRole).toInt();
    list->erase(list->begin() + index);
    // The rows after it refer to one place earlier now.
    ShowTemplates();
    FTemplatesChanged = true;
}

void TOptionsForm::lstTemplatesDblClick() {
    TCodeInsightList* list = TemplateList();
    if (!list || !SelectedTemplate())
        return;
    QTreeWidgetItem* row = lstTemplates->currentItem();
    // A reference to the entry in the store, so the assignments below edit it in place without
    // changing the list's size or the row numbers.
    TCodeInsight& t = (*list)[row->data(0, Qt::UserRole).toInt()];
    TCodeTemplateForm& form = TemplateForm();
    form.edtName->setText(ToQString(t.Name));
    form.edtDescription->setText(ToQString(t.Description));
    form.mweCode->SetHighLighter(TemplateHighlighter());
    form.mweCode->setText(ToQString(t.Code));
    if (!RunTemplateDialog(form))
        return;
    t.Name = FromQString(form.edtName->text());
    t.Description = FromQString(form.edtDescription->text());
    // The code loses its surrounding blanks; name and description are stored as typed.
    t.Code = std::string(Trim(FromQString(form.mweCode->text())));
    row->setText(0, ToQString(t.Name));
    row->setText(1, ToQString(t.Description));
    // The current row has not changed, so no signal refreshes the preview.
    lstTemplatesChange();
    FTemplatesChanged = true;
}

TCodeTemplateForm& TOptionsForm::TemplateForm() {
    // Built at first use and then kept; as a child of this dialog it is destroyed with it.
    if (!templateForm_)
        templateForm_ = new TCodeTemplateForm(this);
    return *templateForm_;
}

// ---- Fonts ---------------------------------------------------------------------------------------

void TOptionsForm::FontBtnClick() {
    const std::optional<QFont> font = ChooseFont(FontOf(codeFont_), this);
    if (!font)
        return;
    codeFont_ = ChoiceOf(*font, codeFont_.CharSet);
    ColorPreview->SetEditorFont(*font);
    ShowFontPanel(pnlFont, codeFont_);
}

// Works as FontBtnClick does, on its own font and panel; through the callback the font also passes
// to the hook in TOptionsFeature, if one is set.
void TOptionsForm::Button3Click() {
    const std::optional<QFont> font = ChooseFont(FontOf(globalFont_), this);
    if (!font)
        return;
    globalFont_ = ChoiceOf(*font, globalFont_.CharSet);
    // The viewer takes it now, before the dialog's OK.
    if (GlobalViewerFontChanged)
        GlobalViewerFontChanged(*font);
    ShowFontPanel(pnlGlobalFont, globalFont_);
}

} // namespace fenrik
