#pragma once
// The form wizard's pages and the lookup options dialog over their models (FormWizard.h), and the
// feature that runs the wizard for the designer and makes the new form class on Finish.

#include "designer/FormWizard.h"
#include "frame/FrameSeams.h"
#include "platform/UserDialogs.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace fenrik {

class TClassEditorHost;
class TClassExplorer;
class TDesignerHosting;

class TLookupOptionsDialog : public QDialog {
    Q_OBJECT
public:
    TLookupOptionsDialog(TLookupOptionsForm& form, QWidget* parent = nullptr);
    // Shows the dialog on the incoming query; true on OK with the choices in the form's Value.
    bool Execute(const TWizardQuery& in);
    void btnOKClick();
    void btnClearClick();

    QComboBox* cbQueryClass;
    QComboBox* cbQueryName;
    QComboBox* cbIdField;
    QComboBox* cbLookupField;

private:
    void ShowLists();

    TLookupOptionsForm& form_;
    bool filling_ = false;
};

class TWizardDialog : public QDialog {
    Q_OBJECT
public:
    TWizardDialog(TWizardForm& wizard, QWidget* parent = nullptr);

    enum TPage { Page1, Page3, Page4, Page5, Page6, Page7 };
    TPage CurrentPage() const;
    void btnBackClick();
    void btnNextClick();
    // Cancel asks first; Finish on the last page builds the form.
    void btnCancelClick();

    QComboBox* cbClass;
    QLineEdit* edtNewClass;
    QTreeWidget* tvFields;
    QListWidget* lbOrder;
    QListWidget* lbSubOrder;
    QWidget* pnlSubOrder;
    QTreeWidget* tvAppearance;
    QLineEdit* edtDisplayName;
    QLineEdit* edtDisplayWidth;
    QCheckBox* chkReference;
    QComboBox* cbRefClass;
    QComboBox* cbRefField;
    QCheckBox* chkLookup;
    QPushButton* btnLookupOptions;
    QRadioButton* rbLabelLeft;
    QRadioButton* rbLabelTop;
    QRadioButton* rbHorizontal;
    QRadioButton* rbVertical;
    QSpinBox* edtLabelColor;
    QComboBox* cbListControl;
    QLineEdit* edtLBCaptions;
    QComboBox* cbLBVPosition;
    QComboBox* cbLBHPosition;
    QLineEdit* edtMBCaptions;
    QComboBox* cbMBPosition;
    QPushButton* btnBack;
    QPushButton* btnNext;
    QPushButton* btnCancel;
    QPushButton* btnHelp;
    // The help of a context number, when the window has help to show.
    std::function<void(int)> OnHelp;

private:
    QWidget* MakePage1();
    QWidget* MakePage3();
    QWidget* MakePage4();
    QWidget* MakePage5();
    QWidget* MakePage6();
    QWidget* MakePage7();
    void ShowPage(TPage page);
    void FillTree();
    void AddTreeItems(QTreeWidgetItem* parent, TWizardNode& node);
    void ShowCheckStates();
    void FillOrder();
    void MoveField(int step);
    void MoveSubField(int step);
    void FillAppearance();
    void StoreAppearance();
    void ShowAppearance();
    void ShowSettings();
    void StoreSettings();

    TWizardForm& wizard_;
    QStackedWidget* pages_;
    QHash<QTreeWidgetItem*, TWizardNode*> nodes_;
    QHash<QTreeWidgetItem*, TPropData*> fields_;
    TPropData* shownField_ = nullptr;
    bool updating_ = false;
};

// Runs the wizard for the designer: the dialog, then the new form class.
class TFormWizardFeature : public TFrameFeature {
public:
    TFormWizardFeature(TClassEditorHost& host, TClassExplorer& explorer, TDesignerHosting& designer,
                       std::function<void(const std::vector<std::string>&)> importLines, QWidget* parent);
    ~TFormWizardFeature() override;

    TModalResult RunFormWizard();

private:
    TClassEditorHost& host_;
    TClassExplorer& explorer_;
    TDesignerHosting& designer_;
    std::function<void(const std::vector<std::string>&)> importLines_;
    QWidget* parent_;
};

} // namespace fenrik
