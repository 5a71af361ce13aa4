/*
 * Holds the captions, labels and sample texts for the Options dialog and the code template dialog,
 * together with the table that ties each compile flag's letters to its box. Captions and labels
 * affect only what is shown, but the flag letters and the lead before them go into the stored
 * "CompileOptions" text. The flag table's order is shared by index with the array of flag values
 * and with the boxes on the compile page.
 */
#pragma once
// The texts of the Options dialog and its settings, each written once here and used letter for
// letter.

#include "serverlink/CommonStrings.h"

namespace fenrik::text {

// The compiler's flags: the letters the "CompileOptions" text is made of, in the order it is
// written, and the caption of each flag's box.
struct TCompileFlag {
    // Looked up with case as one piece of the text, so "cbo2" checks the boxes for "b" and "o2"
    // but not those for "o1" and "o3".
    const char* letters;
    // Seen only on the box; the stored text and the box's object name are built from the letters.
    const char* caption;
};
// Position i here, in TCompileFlags and among the page's boxes means the same flag, and
// OptionsValues.cpp fails to compile when the number of entries differs from kCompileFlagCount. No
// entry's letters may occur inside another's or in the lead: with an added "o", the stored text
// "co2" would check that box as well.
inline constexpr TCompileFlag kCompileFlags[] = {
    {"a", "Include application classes"},
    {"b", "Include sub classes"},
    {"d", "Display"},
    {"e", "Delete extent"},
    {"f", "Force a compilation even when classes instances are in use"},
    {"h", "Generate help"},
    {"k", "Keep source"},
    {"l", "Use lock while compilation classes"},
    {"p", "Include percent classes"},
    {"q", "SQL-only compilation"},
    {"r", "Recursive.  It means include all the classes that are dependency predecessors"},
    {"s", "Include system classes"},
    {"u", "Update only.  It means do not compile classes that are up-to-date"},
    {"v", "Keep objects valid"},
    {"y", "Include classes that are related to the current class in the way that they either reference to or "
          "are referenced by the current class in SQL usage"},
    {"o1", "Optimize ..Property to i%Property where possible"},
    {"o2", "Optimize calls within this class, no incremental compile support"},
    {"o3", "Optimize calls within this class and to system classes"},
};
// What OK writes before the letters of the checked boxes.
inline constexpr char kCompileFlagsLead[] = "c";

// The dialog and its pages.
inline constexpr char kOptionsCaption[] = "Options";
// Tab captions; the order of the tabs comes from the form's constructor, not from the order here.
inline constexpr char kPageClassEditor[] = "Class Editor";
inline constexpr char kPageColor[] = "Color";
inline constexpr char kPageCodeTemplates[] = "Code Templates";
inline constexpr char kPageCodeComplete[] = "Code Complete";
inline constexpr char kPageCompileOptions[] = "Compile Options";
inline constexpr char kPageCodeEditor[] = "Code Editor";
inline constexpr char kPageGlobalEditor[] = "Global Editor";
inline constexpr char kPageCSP[] = "CSP";
inline constexpr char kOptionsOK[] = "OK";
inline constexpr char kOptionsCancel[] = "Cancel";

inline constexpr char kSaveChangesBox[] = "Apply class changes automatically";
inline constexpr char kCalculateEmptyLinesBox[] = "Calculate code line numbers including empty lines";
// The blanks around the words are part of the group's title and so are shown with it.
inline constexpr char kClassExplorerGroup[] = " Class Explorer ";
inline constexpr char kDatatypeBox[] = "Show system datatype classes";
inline constexpr char kSystemBox[] = "Show system classes";
inline constexpr char kProjectBox[] = "Show only project classes (if project is opened)";
inline constexpr char kTRVCLBox[] = "Show Tarvel Controls Library classes";
inline constexpr char kClearEventLogBox[] = "Automatically clear Event Log when running application";
inline constexpr char kGenerateOptimizedBox[] = "Generate optimized Initialization method code";
inline constexpr char kExportCDLBox[] = "Export classes into CDL without header";

inline constexpr char kUseDefaultBox[] = "use default";
inline constexpr char kForegroundLabel[] = "Foreground:";
inline constexpr char kBackgroundLabel[] = "Background:";
inline constexpr char kElementLabel[] = "Element:";
inline constexpr char kTextAttributesGroup[] = " Text attributes: ";
// The ampersand makes the next letter the Alt shortcut in Qt and is not itself drawn; a literal
// one would have to be doubled.
inline constexpr char kBoldBox[] = "&Bold";
inline constexpr char kItalicBox[] = "&Italic";
inline constexpr char kUnderlineBox[] = "&Underline";
// The highlighters of the colour page and the template lists, in their combos' order.
inline constexpr char kHighlighterCache[] = "Cache";
// Only the colour page lists SQL. The template combo goes from the first entry straight to Basic,
// so Basic is index 2 in one combo and index 1 in the other.
inline constexpr char kHighlighterSQL[] = "SQL";
inline constexpr char kHighlighterBasic[] = "Basic";
inline constexpr char kHighlighterCSP[] = "CSP";

// What the preview shows for each highlighter.
inline constexpr char kSampleCache[] = "; some example\n"
                                       "s $ZT=\"ProcErr\"\n"
                                       "i $LL(parList)<2  d\n"
                                       ". s Number=1.5\n"
                                       "e  s str=\"CallProc^\"_$$$AS\n"
                                       "q";
// Adjacent literals join into one string, so every line but the last carries its own line break.
inline constexpr char kSampleBasic[] = "' Some example\n"
                                       "Function Total(Price, Count)\n"
                                       "    Dim Sum\n"
                                       "    Sum = Price * Count  ' no discount\n"
                                       "    If Sum > 100 Then Sum = Sum - 1.5\n"
                                       "    Total = \"Sum: \" & Sum\n"
                                       "End Function";
inline constexpr char kSampleCSP[] = "<%@ PAGE LANGUAGE=\"BASIC\" %>\n"
                                     "<html>\n"
                                     "<head><title>Example</title></head>\n"
                                     "<body bgcolor=\"#FFFFFF\">\n"
                                     "<!-- some example -->\n"
                                     "<b>Today is #(Date)#</b>\n"
                                     "</body>\n"
                                     "</html>";
// The form only puts this text in a read-only preview, so its table and parameters need not exist.
inline constexpr char kSampleSQL[] = "select ID, Number, ProjectID, Subject from TRJob\n"
                                     "where (ProjectID like :PID) and (Subject like :SJ)\n"
                                     "group by ProjectID";

inline constexpr char kEnableCodeInsightBox[] = "Enable Code Insight";
inline constexpr char kTemplateNameColumn[] = "Name";
inline constexpr char kTemplateDescriptionColumn[] = "Description";
inline constexpr char kNewTemplateButton[] = "New";
inline constexpr char kDeleteTemplateButton[] = "Delete";

inline constexpr char kCodeCompleteGroup[] = " Code Complete ";
inline constexpr char kEnableCodeCompleteBox[] = "Enable Code Complete";
inline constexpr char kDelayLabel[] = "Delay:";
// The ends of the delay bar: position 1 stands for 500 ms and position 5 for 1,500 ms, so these
// texts must follow any change to the step or base in OptionsValues.cpp.
inline constexpr char kDelayMinLabel[] = "0,5 sec";
inline constexpr char kDelayMaxLabel[] = "1,5 sec";
inline constexpr char kParametersHintGroup[] = "Parameters Hint";
inline constexpr char kEnableParameterHintsBox[] = "Enable Parameter Hints";

inline constexpr char kCodeEditorFontLabel[] = "Code Editor Font:";
// Shared by the font buttons of the code editor page and the global editor page.
inline constexpr char kChangeFontButton[] = "Change...";
inline constexpr char kSourceOptionsGroup[] = " Source Options ";
inline constexpr char kAutoIndentBox[] = "&Auto Indent Mode";
inline constexpr char kSmartTabBox[] = "S&mart Tab";
inline constexpr char kTabsToSpacesBox[] = "&Replace Tabs With Spaces";
// Shown by a label whose buddy is the size box, so Alt+S puts the cursor in that box.
inline constexpr char kTabSizeLabel[] = "Tab &Size";

inline constexpr char kGlobalEditorFontLabel[] = "Global Editor Font:";
inline constexpr char kFetchTimesLabel[] = "Number of rows to fetch for single query:";
inline constexpr char kMaxLenLabel[] = "Number of characters to display for node content:";
inline constexpr char kConfirmNodeDeleteBox[] = "Confirm node delete";

inline constexpr char kCSPRootLabel[] = "HTTP address to run CSP pages:";

// The code template dialog.
inline constexpr char kCodeTemplateCaption[] = "Code Template";
inline constexpr char kTemplateGroup[] = "Template";
inline constexpr char kTemplateNameLabel[] = "Name:";
inline constexpr char kTemplateDescriptionLabel[] = "Description:";
inline constexpr char kTemplateCodeLabel[] = "Template:";

} // namespace fenrik::text
