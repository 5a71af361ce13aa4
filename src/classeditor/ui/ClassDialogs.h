#pragma once
// The class editor's small dialogs: "Add New Class", the compile options, the rename-or-copy
// question and the overwrite prompt that the delete and import commands share.

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace fenrik {

class TVRegistry;
enum class TModalResult;

class TNewClassForm : public QDialog {
    Q_OBJECT
public:
    // runWizard runs the form wizard; OK there means the wizard made the class itself.
    TNewClassForm(int serverMajorVersion, std::function<bool()> runWizard, QWidget* parent = nullptr);

    void FormShow();
    void cmbTypeChange();
    void btnWizardClick();

    QComboBox* cmbType = nullptr;
    QLineEdit* edtSuper = nullptr;
    QLineEdit* edtName = nullptr;
    QLabel* DescriptionLabel = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* btnWizard = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int major_;
    std::function<bool()> runWizard_;
};

// Edits the setting "CompileOptions"; the owner reads nothing back.
class TCompileOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TCompileOptionsForm(TVRegistry& settings, QWidget* parent = nullptr);

    void FormShow();
    void Button1Click();

    std::vector<QCheckBox*> Boxes; // in the table's order
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

private:
    TVRegistry& settings_;
};

// Shows the compile options modally; what the compile dialog and the project import wizard call.
void ShowCompileOptions(TVRegistry& settings, QWidget* parent);

// "Rename" answers mrYes, "Copy" mrNo, closing the window mrCancel.
class TRenameClassForm : public QDialog {
    Q_OBJECT
public:
    explicit TRenameClassForm(QWidget* parent = nullptr);
    TModalResult Execute();

    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

private:
    int result_ = 0;
};

// "&Yes" (mrYes), "Yes to &All" (mrOk), "&No" (mrNo), "&Cancel" and Esc (mrCancel).
class TOverwriteForm : public QDialog {
    Q_OBJECT
public:
    explicit TOverwriteForm(QWidget* parent = nullptr);
    TModalResult Execute(const QString& caption, const QString& message);

    QLabel* lblMessage = nullptr;

private:
    int result_ = 0;
};

} // namespace fenrik
