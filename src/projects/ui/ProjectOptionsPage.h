#pragma once
// The "Project Options" sheet: the notebook nbProject with the project's settings and forms
// (Page1), pictures (Page2), string tables (Page3) and the item lists (Page4 to Page8). The page
// edits the open project through TProjectManager; what it needs of the window (server routines,
// the routine editors) goes through TProjectOptionsHost.

#include "projects/ProjectManager.h"

#include <QComboBox>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace fenrik {

class TProjectOptionsHost {
public:
    virtual ~TProjectOptionsHost() = default;
    virtual TProjectManager& OptionsProjects() = 0;
    virtual int OptionsServerVersion() = 0;
    // A server routine dialog, the save dialog when create; none when cancelled.
    virtual std::optional<std::string> ChooseServerRoutine(const TServerDialogSpec& spec, bool create) = 0;
    virtual bool RoutineExists(const std::string& name) = 0;
    virtual void DeleteRoutineOnServer(const std::string& name) = 0;
    // The routine's lines with the read events; false when it was not read.
    virtual bool LoadRoutineText(const std::string& name, std::vector<std::string>& lines) = 0;
    // Turns the left page control to "Routines" and opens the routine, read from the server when
    // load.
    virtual void OpenProjectRoutine(const std::string& name, bool load) = 0;
    // The routine just opened without reading gets the text and its list row, and is saved.
    virtual void SaveNewRoutine(const std::string& name, const std::string& text) = 0;
    // The sheet's own dialogs, "Add New Locale" (none when cancelled) and the "String resource
    // editor" preset with id and value (false when cancelled).
    virtual std::optional<std::string> AskNewLocale();
    virtual bool EditStringResource(std::string& id, std::string& value);
    // The project tree's pop-up items follow the read-only state.
    virtual void SetProjectItemsReadOnly(bool /*readOnly*/) {}
    // The Application Forms group's class buttons (the project's item commands).
    virtual void NewApplicationForms() {}
    virtual void DeleteApplicationForms(const std::vector<std::string>& /*forms*/) {}
};

// A drop-down list that says when it is about to drop down.
class TDropDownComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void dropDown();
};

// The window's save-picture dialog, as the page sets it before each use.
struct TImageSaveDialog {
    std::string Title;
    std::string DefaultExt;
    std::string Filter;
    std::string FileName;
    // The chosen file; none when cancelled.
    std::optional<std::string> Execute() const;
};

class TProjectOptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit TProjectOptionsPage(TProjectOptionsHost& host, QWidget* parent = nullptr);

    // Shows the open project's settings and forms.
    void FillProjectOptions();
    // Every control that edits the project becomes read-only or editable.
    void SetProjectReadOnly(bool readOnly);
    // Turns the notebook to "Page1" .. "Page8".
    void ShowOptionsPage(int number);
    int OptionsPageShown() const;
    // The project page's own list takes the place of the item list of page 4 to 8 (the sheet
    // keeps it for the read-only state); the sheet's list goes.
    void PlaceItemList(int number, QWidget* list);

    void FillRoutineCombo(QComboBox* box);
    // A server routine dialog: OK with the chosen name, or Cancel with the name empty.
    TModalResult SelectServerRoutine(std::string& name, bool create);
    bool IsValidHookRoutine(const std::string& routineName);

    void FillProjectPicturesList();
    void FillProjectLocales();
    void FillStringTableList(const std::string& locale);
    QTreeWidgetItem* AddStringListItem(const std::string& id, const std::string& value);
    // Selects the first picture row whose caption begins with the text.
    void SelectPicture(const std::string& captionStart);
    // Selects the locale in the box and shows its strings.
    void SelectLocale(const std::string& locale);

    // Handlers.
    void edtProjectNameChange();
    void edtTitleChange();
    void edtHelpFileChange();
    void cmbMainIconChange();
    void cmbDefLocaleChange();
    void cmbLogoImageChange();
    void edtLogoTimeChange();
    void cbSingleInstanceClick();
    void cmbMainFormChange();
    void sbRightClick();
    void sbLeftClick();
    void lwAutoCreateDblClick();
    void edtPrepostRoutineDropDown(QComboBox* box);
    void edtPrepostRoutineClick();
    void edtHookRoutineClick();
    void sbCreateNewPrePostRoutineClick();
    void sbCreateNewHookRoutineClick();
    void sbSelectPrePostClick();
    void sbSelectHookRoutineClick();
    void sbEditPrePostClick();
    void sbEditHookRoutineClick();
    void SpeedButton4Click();
    void sbNewImageClick();
    void sbDeleteImageClick();
    void sbSaveImageClick();
    void listImagesChange();
    void cbPreviewClick();
    void sbNewLocaleClick();
    void sbDeleteLocaleClick();
    void cmbLocalesChange();
    void sbNewStringClick();
    void sbDeleteStringClick();
    void lstResStringsDblClick();

    QStackedWidget* nbProject;
    // Page1.
    QGroupBox *GroupBox1, *GroupBox2;
    QLineEdit* edtProjectName;
    TDropDownComboBox* edtPrepostRoutine;
    QToolButton *sbCreateNewPrePostRoutine, *sbSelectPrePost, *sbEditPrePost;
    TDropDownComboBox* edtHookRoutine;
    QToolButton *sbCreateNewHookRoutine, *sbSelectHookRoutine, *sbEditHookRoutine;
    QLineEdit* edtTitle;
    QLineEdit* edtHelpFile;
    QToolButton* SpeedButton4;
    QComboBox* cmbMainIcon;
    QComboBox* cmbDefLocale;
    QComboBox* cmbLogoImage;
    QLineEdit* edtLogoTime;
    QCheckBox* cbSingleInstance;
    QGroupBox* GroupBox6;
    QComboBox* cmbMainForm;
    QListWidget* lbAllForms;
    QTreeWidget* lwAutoCreate;
    QToolButton *sbRight, *sbLeft, *sbNewForm, *sbDeleteForm;
    // Page2.
    QGroupBox* GroupBox7;
    QToolButton *sbNewImage, *sbDeleteImage, *sbSaveImage;
    QListWidget* listImages;
    QGroupBox* GroupBox8;
    QScrollArea* imgScroll;
    QLabel* imgPreview;
    QCheckBox* cbPreview;
    // Page3.
    QComboBox* cmbLocales;
    QToolButton *sbNewLocale, *sbDeleteLocale;
    QGroupBox* GroupBox10;
    QToolButton *sbNewString, *sbDeleteString;
    QTreeWidget* lstResStrings;
    // Pages 4 to 8: the item lists, which the project page fills or replaces by its own.
    QListWidget *listClasses, *listIncludes, *listRoutines, *listCSP, *listGlobals;

    TImageSaveDialog FImageSaveDialog;

private:
    TTarvelProject* Project() const;
    void Modify();
    void CreatePage1(QWidget* page);
    void CreatePage2(QWidget* page);
    void CreatePage3(QWidget* page);
    QListWidget* CreateListPage(QWidget* page, const char* label, const char* name);
    void Connect();
    void SelectRoutine(QComboBox* box, const std::string& name);
    void CreateRoutine(QComboBox* box, std::string TTarvelProject::*setting, const std::string& text);
    void ChooseRoutine(QComboBox* box, std::string TTarvelProject::*setting, bool hook);
    void EditRoutine(QComboBox* box);
    // Adds the routine item and its tree node unless the project has it.
    void AddProjectRoutine(const std::string& name);
    QListWidgetItem* AddPictureRow(const std::string& name);
    // The picture of the selected row, none without one; icon tells which collection holds it.
    TImageItem* SelectedPicture(bool& icon) const;
    std::string SelectedLocale() const;

    TProjectOptionsHost& host_;
    bool filling_ = false; // the page shows the project: the controls' changes are its own
};

} // namespace fenrik
