#pragma once
// The Options dialog: one page per group of settings, filled from the settings at every show and
// written back by OK, and the code template dialog it opens. Colours of the highlighters change
// the live editors as they are edited and reach the settings only by OK; the global viewer's font
// reaches the viewer as soon as it is chosen.

#include "codeeditor/ColorScheme.h"
#include "options/OptionsValues.h"

#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QTabWidget;
class QTreeWidget;

namespace fenrik {

class TCodeInsightAdaptor;
struct TCodeInsight;
class THighlighter;
class THive;
class TSynEdit;
class TVRegistry;

// The standard colours and the two system colours the "use default" boxes stand for; a colour
// not in the list is added when shown.
class TColorComboBox : public QComboBox {
public:
    explicit TColorComboBox(QWidget* parent = nullptr);
    TColor Color() const;
    void SetColor(TColor color);

private:
    void AddColor(const QString& name, TColor color);
};

// One template being written or edited: OK only with a name and code.
class TCodeTemplateForm : public QDialog {
    Q_OBJECT
public:
    explicit TCodeTemplateForm(QWidget* parent = nullptr);

    void FormShow();
    void edtNameChange();
    // While the code has the focus Enter starts a new line instead of confirming.
    void mweCodeEnter();
    void mweCodeExit();

    QLineEdit* edtName = nullptr;
    QLineEdit* edtDescription = nullptr;
    TSynEdit* mweCode = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The font a page shows and writes: name, size as text and character set.
struct TFontChoice {
    std::string Name;
    std::string Size;
    int CharSet = 0;
};
QFont FontOf(const TFontChoice& choice);

class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    // The highlighters of the colour page, in the combo's order: ObjectScript ("Cache"), "SQL",
    // "Basic" and the HTML one ("CSP").
    struct THighlighters {
        THighlighter* Cache = nullptr;
        THighlighter* Sql = nullptr;
        THighlighter* Basic = nullptr;
        THighlighter* Csp = nullptr;
    };
    TOptionsForm(TVRegistry& settings, THive& hive, THighlighters highlighters, QWidget* parent = nullptr);
    ~TOptionsForm() override;

    // The monospaced font dialog; tests put their own chooser in. Nothing when cancelled.
    std::function<std::optional<QFont>(const QFont& initial, QWidget* parent)> ChooseFont;
    // The template store the "Code Templates" page edits; none shows empty lists.
    void SetTemplateStore(TCodeInsightAdaptor* store) { templates_ = store; }
    // Runs the template dialog; true on OK. Tests answer it themselves.
    std::function<bool(TCodeTemplateForm&)> RunTemplateDialog;
    // The global viewer takes a newly chosen font at once.
    std::function<void(const QFont&)> GlobalViewerFontChanged;

    const THighlighters& Highlighters() const { return highlighters_; }
    // Set by OK when a class explorer box differs from its setting.
    bool ClassExplorerChanged() const { return FClassExplorerChanged; }
    bool TemplatesChanged() const { return FTemplatesChanged; }

    void FormShow();
    void Button1Click();
    void cbHighlightersClick();
    void cbxAttrSelectClick();
    void cbxAttrForegroundChange();
    void chbxAttrForegroundClick();
    void chbxAttrBackgroundClick();
    void FontBtnClick();
    void Button3Click();
    void cbCodeInsightClick();
    void cbEnableCodeInsightClick();
    void lstTemplatesChange();
    void lstTemplatesDblClick();
    void sbNewCIClick();
    void sbDelCIClick();

    QTabWidget* Pages = nullptr;
    // "Class Editor".
    QCheckBox *cbSaveChanges, *cbCalculateEmptyLines, *cbDatatype, *cbSystem, *cbProject, *cbTRVCL,
        *cbClearEventLog, *cbGenerateOptimizedInitialization, *cbExportCDLWithoutHeader;
    // "Color".
    QComboBox* cbHighlighters = nullptr;
    QListWidget* cbxAttrSelect = nullptr;
    TSynEdit* ColorPreview = nullptr;
    TColorComboBox* cbxAttrForeground = nullptr;
    TColorComboBox* cbxAttrBackground = nullptr;
    QCheckBox *chbxAttrForeground, *chbxAttrBackground, *cbBold, *cbItalic, *cbUnderline;
    // "Code Templates".
    QCheckBox* cbEnableCodeInsight = nullptr;
    QComboBox* cbCodeInsight = nullptr;
    QGroupBox* gbTemplates = nullptr;
    QTreeWidget* lstTemplates = nullptr;
    QPushButton *sbNewCI, *sbDelCI;
    TSynEdit* TemplatePreview = nullptr;
    // "Code Complete".
    QCheckBox *cbCodeComplete, *cbParametersHint;
    QSlider* tbDelay = nullptr;
    // "Compile Options": in the flags' table order.
    std::vector<QCheckBox*> CompileFlagBoxes;
    // "Code Editor".
    QLabel* pnlFont = nullptr;
    QPushButton* FontBtn = nullptr;
    QCheckBox *cbAutoIndent, *cbSmartTab, *cbTabsToSpaces;
    QLineEdit* edtTabSize = nullptr;
    // "Global Editor".
    QLabel* pnlGlobalFont = nullptr;
    QPushButton* Button3 = nullptr;
    QLineEdit* edtFetchTimes = nullptr;
    QLineEdit* edtMaxLen = nullptr;
    QCheckBox* cbConfirmNodeDelete = nullptr;
    // "CSP".
    QLineEdit* edtCSPRoot = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    THighlighter* SelectedHighlighter() const;
    std::vector<TCodeInsight>* TemplateList() const;
    THighlighter* TemplateHighlighter() const;
    const TCodeInsight* SelectedTemplate() const;
    void ShowTemplates();
    TCodeTemplateForm& TemplateForm();
    void ShowFontPanel(QLabel* panel, const TFontChoice& font);
    QWidget* ClassEditorPage();
    QWidget* ColorPage();
    QWidget* TemplatesPage();
    QWidget* CodeCompletePage();
    QWidget* CompilePage();
    QWidget* CodeEditorPage();
    QWidget* GlobalEditorPage();
    QWidget* CSPPage();

    TVRegistry& settings_;
    THive& hive_;
    THighlighters highlighters_;
    TOptionsValues values_;
    TFontChoice codeFont_;
    TFontChoice globalFont_;
    TCodeInsightAdaptor* templates_ = nullptr;
    TCodeTemplateForm* templateForm_ = nullptr;
    bool FClassExplorerChanged = false;
    bool FTemplatesChanged = false;
    bool showingAttribute_ = false;
};

} // namespace fenrik
