#pragma once
// The editor pages of a class and its members as widgets: the class page with its hierarchy, the
// property page with its parameters, the method page and its code editor, the parameter and query
// pages, and the class type and storage strategy of the Storage page. The rules and the model's
// side are the page editor's (ClassPages.h); this moves values between it and the controls and
// installs itself as the class explorer's pages.

#include "classeditor/ClassPages.h"
#include "frame/FrameSeams.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace fenrik {

class TBasicHighlighter;
class TCacheHighlighter;
class TClassEditor;
class TLookUpComboBox;
class TRadioGroup;
class TSqlHighlighter;
class TStoragePageForm;
class TClassDialogCommands;
class TSynEdit;
enum class TCodeEditorKind;

// What stays the window's: its editor page control, and how a code editor gets its completion.
struct TClassPagesPlaces {
    QTabWidget* PC = nullptr;
    std::function<void(TSynEdit*, TCodeEditorKind)> AttachCodeEditor;
    std::function<void(TSynEdit*)> DetachCodeEditor;
};

class TClassPagesForm : public QObject, public TFrameFeature, public TClassPageEditor {
    Q_OBJECT
public:
    // Places the pages of a class and its members, with the class's "Basic" page in front.
    TClassPagesForm(TClassEditorHost& host, TClassEditor& editor, const TClassPagesPlaces& places,
                    QObject* parent = nullptr);
    ~TClassPagesForm() override;

    // TFrameFeature: a reconnect adapts the pages to the new server.
    void Reconnected() override { ApplyServerVersionToPages(); }

    // TClassPages.
    int MethodCaretOffset() const override;
    void SetMethodCaretOffset(int offset) override;
    void SetMethodCaret(std::pair<int, int> lineAndColumn) override;
    void FocusMethodCode() override;
    void OfferMethodCodeLine(int line, const std::string& text) override;
    void SetMethodHighlighter(TMethodHighlighter highlighter) override;
    void SetClassNameReadOnly(bool readOnly) override;
    std::vector<QObject*> ClassControls() const override;

    void ApplyServerVersionToPages();
    // The page control's change: the left page that goes with the right page and the highlighter
    // of the code page. Leaving a page first asks the class tree, and leaving Design writes the
    // design into the class.
    void PCChange();
    bool PCChanging(QWidget* leaving);

    void UpdateRelationshipControls(const std::string& typeName);
    void TypeCBChange();
    void cbRelationshipClick();
    void ParamsViewDblClick();
    void treeHierarchyDblClick();
    void cbMethodLangClick();
    void cbMethodLangChange();
    void tsMethodCodeShow();
    void UpdateMethodPrototype(const TCacheMethod& method);
    void sbSelectSuperClassesClick();
    // The server's classes with those of the Super text checked; the text unchanged on Cancel.
    std::string SelectSuperClasses(const std::string& current);
    void edtGenerateAfterButtonClick() { PickMethods(edtGenerateAfter); }
    void edtPlaceAfterButtonClick() { PickMethods(edtPlaceAfter); }
    void btnCompileAfterClick();
    void sbImportClick();

    // The pages.
    QWidget *tsClass, *tsProperty, *tsMethod, *tsMethodCode, *tsParameter, *tsQuery, *QTextSheet, *shStorage;
    // Class page.
    QLineEdit *CNameEdit, *SuperEdit, *CodeIncEdit, *GenIncEdit, *CompileAfterEdit, *edImport;
    QLineEdit *edTimeCreated, *edTimeChanged;
    QPlainTextEdit* CDescriptionMemo;
    QListWidget* ClassChecks;
    QComboBox *cbClassLanguage, *cbClassSoapBodyUse, *cbClassSoapBindingStyle;
    QTreeWidget* treeHierarchy;
    QWidget *Panel26, *Panel23, *Panel24, *Panel28;
    QWidget* sbSelectSuperClasses;
    // Storage page.
    TRadioGroup* rgClassType;
    QComboBox* cmbStorage;
    // Property page.
    QLineEdit *PNameEdit, *InitValueEdit, *edPropSequenceNumber, *edPropUDLTexts;
    TLookUpComboBox* TypeCombo;
    QComboBox *CollectionCB, *cmbCardinality, *cmbInverse;
    QPlainTextEdit* DescriptionMemo;
    QListWidget* ChracteristicsLB;
    QCheckBox* cbRelationship;
    QTreeWidget* ParamsView;
    QWidget* Panel25;
    // Method page.
    QLineEdit *MNameEdit, *ParamsEdit, *edtSQLName, *edtGenerateAfter, *edtPlaceAfter, *edClientName,
        *edPublicList, *edSequenceNumber;
    TLookUpComboBox* ReturnTypeCombo;
    QCheckBox *isClientMethod, *isWebMethod, *isClassMethod;
    QPlainTextEdit* MDescriptionMemo;
    QComboBox *CodeModeCB, *cbMethodLang, *edSoapBindingStyle, *edSoapBodyUse;
    QListWidget* ChecksLB;
    QWidget *Panel11, *pnlLanguagePlace, *Panel2, *Panel27;
    QLabel* lblPrototype;
    TSynEdit* CodeEditor;
    // Parameter page.
    QLineEdit *ParamNameEdit, *ValueEdit, *edtParamConstraint, *edParamSequenceNumber;
    QCheckBox* FinalCB;
    QPlainTextEdit* ParamDMemo;
    QComboBox *cbParamFlags, *cbParamType;
    QWidget *Panel20, *Panel32;
    // Query pages.
    QLineEdit *QNameEdit, *QParamsEdit, *IDColumnEdit, *RowSpecEdit, *SQLViewEdit, *edtQuerySQLName;
    TLookUpComboBox* FQueryTypeCombo;
    QPlainTextEdit* QDescription;
    QCheckBox *SQLViewCB, *SQLStoredProcCB;
    QWidget* gbProjection;
    TSynEdit* QueryEditor;
    // Always empty in this edition: the query types offered.
    QStringList FQueryTypes;

    TCacheHighlighter& CacheHighlighter() const { return *cacheHighlighter_; }
    // The storage list of the Storage page, and the class dialogs' handlers.
    TStoragePageForm& StoragePage() const { return *storagePage_; }
    TClassDialogCommands& DialogCommands() const { return *dialogCommands_; }
    TBasicHighlighter& BasicHighlighter() const { return *basicHighlighter_; }
    TSqlHighlighter& SqlHighlighter() const { return *sqlHighlighter_; }

protected:
    void ShowClassValues(const TClassPageValues& values, const THierarchyNode& hierarchy) override;
    TClassPageValues ReadClassValues() const override;
    void ShowPropertyValues(const TPropertyPageValues& values) override;
    TPropertyPageValues ReadPropertyValues() const override;
    void ShowMethodValues(const TMethodPageValues& values, TMethodHighlighter highlighter) override;
    TMethodPageValues ReadMethodValues() const override;
    void ShowParameterValues(const TParameterPageValues& values) override;
    TParameterPageValues ReadParameterValues() const override;
    void ShowQueryValues(const TQueryPageValues& values) override;
    TQueryPageValues ReadQueryValues() const override;
    void ShowParameterError(const std::string& message) override;
    void ClassModelCleared() override;
    void ShowStoragePage(TClassTreeNode* classNode) override;
    bool DeferPropertyParameters() const override { return true; }

private:
    void PlacePages();
    void BuildClassPage();
    void BuildStoragePart();
    void BuildPropertyPage();
    void BuildMethodPages();
    void BuildParameterPage();
    void BuildQueryPages();
    void Watch(QObject* control);
    void FillTypeCombo(TLookUpComboBox* combo);
    // What a short name typed into a type box stands for.
    QString QualifiedTypeName(const QString& typed) const;
    void FillParamsView(const std::vector<TParamRow>& rows);
    void PickMethods(QLineEdit* edit);
    void PickNames(QLineEdit* edit, const std::string& title, const TPickerLists& lists);
    bool CurrentObjectLocked() const;

    TClassEditor& editor_;
    TClassPagesPlaces places_;
    std::unique_ptr<TCacheHighlighter> cacheHighlighter_;
    std::unique_ptr<TBasicHighlighter> basicHighlighter_;
    std::unique_ptr<TSqlHighlighter> sqlHighlighter_;
    std::vector<TParamRow> paramRows_;
    bool classTypeChosen_ = false;
    QPointer<QWidget> shownPage_;
    bool reverting_ = false;
    QWidget* methodExtras_ = nullptr; // what the method extras panel shows once it opens
    std::unique_ptr<TStoragePageForm> storagePage_;
    std::unique_ptr<TClassDialogCommands> dialogCommands_;
};

} // namespace fenrik
