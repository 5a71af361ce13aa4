/*
 * Keeps the wizard's wording in compile-time constants, so that pages, checks and code generation
 * share one spelling. Three sorts stand side by side: texts for the user, templates whose %s marks
 * are filled in by position, and server or resource names that act as identifiers. Rewording the
 * first changes what is read on screen, while the other two are bound to code. The report rename
 * and copy dialogs keep their texts here as well.
 */
#pragma once
// The texts of the form wizard and its lookup options dialog, letter for letter.

#include "serverlink/CommonStrings.h"

namespace fenrik::text {

inline constexpr char kFormWizardCaption[] = "Form Wizard";
inline constexpr char kWizardTreeRoot[] = "Properties";
inline constexpr char kWizardPlaceholder[] = "Temporary Empty Property";
// Takes two texts: "Orders" and "List" give "Orders {List}".
inline constexpr char kWizardCollectionCaption[] = "%s {%s}";
// The % belongs to the server's type name and is no format mark, so this must not be used as a
// template.
inline constexpr char kWizardReferenceType[] = "%CacheString";
inline constexpr char kWizardCaptionParameter[] = "CAPTION";
inline constexpr char kWizardFormResource[] = "TDesignForm";
// This and the next name match the two line lists that TWizardForm::Finish fills.
inline constexpr char kWizardLoadMethod[] = "LoadObjectData";
inline constexpr char kWizardSaveMethod[] = "SaveObjectData";
inline constexpr char kWizardMethodSpec[] = "%s:%s";
// AddField writes the same name into its lines from a constant of its own; changing one without
// the other leaves those lines referring to an unknown variable.
inline constexpr char kWizardObjectRef[] = "ObjectRef";

// Collection kind names, by the property's collection kind.
inline constexpr const char* kWizardKindNames[] = {"Array", "Binary Stream", "Character Stream", "List"};

// Checks and messages.
inline constexpr char kFormClassNameMissing[] = "Form class name must be specified!";
inline constexpr char kWizardClassMissing[] = "Class name must be specified!";
// Takes the class name. Unlike the two messages before it, it goes with a false result of
// Page1Next and not with a raised error.
inline constexpr char kNoPropertiesToUse[] = "Class %s has no properties to use in Form Wizard.";
inline constexpr char kNoSelectedProperties[] = "No selected properties!";
inline constexpr char kExitWizard[] = "Are you sure you want to exit Form Wizard?";
// This and the next two belong to the OK of the lookup options. The ID field has no such message,
// since it may stay empty.
inline constexpr char kQueryClassMissing[] = "Query class must be specified!";
inline constexpr char kQueryNameMissing[] = "Query name must be specified!";
inline constexpr char kLookupFieldMissing[] = "Lookup field must be specified!";

// The pages.
inline constexpr char kWizardBack[] = "<< &Back";
// The & marks the next letter as the access key, here N; it is not shown as a character.
inline constexpr char kWizardNext[] = "&Next >>";
inline constexpr char kWizardCancel[] = "Cancel";
inline constexpr char kWizardFinish[] = "Finish";
inline constexpr char kWizardHelp[] = "&Help";
inline constexpr int kWizardHelpContext = 1089;
inline constexpr char kPage1Class[] = "Select class, which objects you want to display:";
inline constexpr char kPage1NewClass[] =
    "Enter the name of new class (class, that will be created by Form Wizard):";
inline constexpr char kPage3Fields[] = "Check fields you want to display in your form:";
inline constexpr char kPage4Order[] = "Select order of fields as they will appear on form:";
inline constexpr char kPage5Appearance[] = "Select appearance of corresponding controls on the form:";
inline constexpr char kDisplayNameLabel[] = "Display name:";
inline constexpr char kDisplayWidthLabel[] = "Display width:";
// The blanks at both ends are part of the caption, as in the other group titles.
inline constexpr char kReferenceOptions[] = " Reference options ";
inline constexpr char kCurrentIsReference[] = "Current value is reference";
inline constexpr char kReferenceClassLabel[] = "Classname:";
inline constexpr char kReferenceFieldLabel[] = "Field:";
inline constexpr char kLookupOptionsBox[] = " Lookup options ";
inline constexpr char kCurrentIsLookup[] = "Current field is lookup";
inline constexpr char kLookupOptionsButton[] = "Lookup Options...";
inline constexpr char kPage6Options[] = "Select options for generating form controls:";
inline constexpr char kBooleanAsCheckbox[] = "Display Boolean values as checkboxes";
inline constexpr char kLabelPosition[] = " Label position ";
// Matches LabelPlacement 0, and the text after it 1.
inline constexpr char kLabelLeft[] = "Left side of edit control";
inline constexpr char kLabelTop[] = "Top side of edit control";
inline constexpr char kFieldsPlacement[] = " Fields placement ";
// Matches FieldsPlacement 0, where fields share a row while they fit; the next text matches 1, a
// row for each.
inline constexpr char kHorizontally[] = "Horizontally";
inline constexpr char kVertically[] = "Vertically";
inline constexpr char kLabelColor[] = "Label color:";
inline constexpr char kListControl[] = "List Control:";
inline constexpr char kListButtons[] = " List Buttons ";
inline constexpr char kFormButtons[] = " Form Buttons ";
// These four words serve several settings. Bottom is 0 for both LBVPosition and MBPosition, and
// Right is 1 for both LBHPosition and MBPosition.
inline constexpr char kBottom[] = "Bottom";
inline constexpr char kTop[] = "Top";
inline constexpr char kLeft[] = "Left";
inline constexpr char kRight[] = "Right";
inline constexpr char kPage7Title[] = "Congratulations!";
// The two literals join into one text, so the blank that ends the first part is needed.
inline constexpr char kPage7Text[] = "You've done everything, that is necessary to create form. Press Finish "
                                     "button and corresponding class will be created.";
inline constexpr char kWizardAddToProject[] = "Automatically add current class to project";

// The lookup options dialog.
inline constexpr char kLookupCaption[] = "Lookup options";
inline constexpr char kQueryClassLabel[] = "Query class:";
inline constexpr char kQueryNameLabel[] = "Query name:";
inline constexpr char kIdFieldLabel[] = "ID field name:";
inline constexpr char kLookupFieldLabel[] = "Lookup field:";
inline constexpr char kLookupOK[] = "&OK";
// The access key is L, the second letter.
inline constexpr char kLookupClear[] = "C&lear";

// The report rename and copy dialogs.
inline constexpr char kRenameReportCaption[] = "Rename report";
inline constexpr char kOldNameLabel[] = "Old name:";
inline constexpr char kNewNameLabel[] = "New name:";
inline constexpr char kCopyReportsCaption[] = "Tarvel Developer";
// The \n breaks the label into two lines at a fixed place.
inline constexpr char kCopyReportsLabel[] =
    "Please check reports what do you want to copy. Double-click to change new\nreport name.";
inline constexpr char kOldNameColumn[] = "Old name";
inline constexpr char kNewNameColumn[] = "New name";

} // namespace fenrik::text
