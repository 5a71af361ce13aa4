/*
 * Supplies the wording that the class commands show in dialogs, message boxes and the status
 * panel, plus a few server class names and numbers they share. Texts containing %s are templates:
 * the commands pass them through Format with one value for each placeholder, so a changed text
 * must keep its placeholders. The server class names are passed through Normalized before they are
 * used or compared.
 */
#pragma once
// Texts of the class commands (new class, new members, delete, save, refresh, the class dialogs),
// used letter for letter.

#include "serverlink/CommonStrings.h"

namespace fenrik::text {

// New class.
inline constexpr char kNewClassCaption[] = "Add New Class";
inline constexpr char kNewClassTypeLabel[] = "Choose class type:";
inline constexpr char kNewClassSuperLabel[] = "Super Classes:";
inline constexpr char kNewClassNameLabel[] = "Name:";
inline constexpr char kNewClassDescriptionGroup[] = "Description";
inline constexpr char kNewClassFormType[] = "Form";
inline constexpr char kNewClassFormDescription[] =
    "Form classes can be used to create interface object, such as windows, dialogs and so on.";
// The ampersand marks the letter that works as the keyboard shortcut and is not shown itself.
inline constexpr char kButtonOK[] = "&OK";
inline constexpr char kButtonCancel[] = "&Cancel";
inline constexpr char kButtonHelp[] = "&Help";
inline constexpr char kButtonWizard[] = "&Wizard...";
inline constexpr int kNewClassHelpContext = 1040;
inline constexpr char kControlsLibraryMissing[] =
    "Unable to create form. Tarvel controls library is not installed.";
// When the missing parent is the form base class, the message about the controls library is shown
// first and this one follows it.
inline constexpr char kSuperClassNotFound[] = "Super class \"%s\" not found. Class will not be created.";
inline constexpr char kClassAlreadyExists[] = "Class with the same name is already exist!";
// Filled with a package name to make a class filter: "User" gives "User.*".
inline constexpr char kPackageFilter[] = "%s.*";
// The percent sign is part of the class name here and in the next two constants, not a
// placeholder.
inline constexpr char kSerialObjectClass[] = "%Library.SerialObject";
inline constexpr char kStringType[] = "%Library.String";
inline constexpr char kSQLQueryType[] = "%Library.SQLQuery";

// Delete.
inline constexpr char kDeleteClassQuestion[] = "Are you sure you want to delete class \"%s\"?";
inline constexpr char kDeletePropertyQuestion[] = "Are you sure you want to delete property \"%s\"?";
inline constexpr char kDeleteMethodQuestion[] = "Are you sure you want to delete method \"%s\"?";
inline constexpr char kDeleteParameterQuestion[] = "Are you sure you want to delete parameter \"%s\"?";
// Also the fallback of DeleteQuestion for a kind it does not list.
inline constexpr char kDeleteQueryQuestion[] = "Are you sure you want to delete query \"%s\"?";
inline constexpr char kListNew[] = "New";
inline constexpr char kListDelete[] = "Delete";
inline constexpr char kRemoveSelectedItems[] = "Remove selected item(s)?";
inline constexpr char kItemNameExists[] = "Item with the same name already exists!";
inline constexpr char kClassEditedByOther[] =
    "Can not edit class \"%s\" - it is being edited by another user.";
inline constexpr char kDeleteClassesCaption[] = "Delete classes...";
inline constexpr char kDeleteClassesOkCaption[] = "Delete";
// Must stay in lower case: ClassOfFileName lowers the end of the file name before comparing it
// with this.
inline constexpr char kClassFileExtension[] = ".cls";
inline constexpr char kSaveClassAsCaption[] = "Save Class %s As";
inline constexpr char kOverwriteYes[] = "&Yes";
// The shortcut is A because the plain Yes button already uses Y.
inline constexpr char kOverwriteYesToAll[] = "Yes to &All";
inline constexpr char kOverwriteNo[] = "&No";
inline constexpr char kOverwriteCancel[] = "&Cancel";

// Save and refresh.
inline constexpr char kCantSaveSystemClasses[] = "Can't save system classes!";
inline constexpr char kRemovingPreviousDefinition[] = "Removing previous class definition...";
// Asked both on closing and before a refresh, with Yes, No and Cancel as answers.
inline constexpr char kClassChangedQuestion[] = "Class '%s' was changed. Do\r\nyou want to save changes?";
inline constexpr char kNoObjectForLock[] = "Unable to get object \"%s\" type for lock/unlock operation";
// CopyClass reports this when the save gave no text of its own.
inline constexpr char kErrorSavingClass[] = "Error while saving class!";

// Compile options.
inline constexpr char kCompileOptionsCaption[] = "Compile options";
inline constexpr char kCompileOptionsValue[] = "CompileOptions";

// Rename or copy.
inline constexpr char kRenameOrCopyQuestion[] =
    "You've changed class name. Do you want to rename it or copy?";
inline constexpr char kRenameButton[] = "Rename";
inline constexpr char kCopyButton[] = "Copy";

} // namespace fenrik::text
