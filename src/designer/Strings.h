/*
 * Holds the designer's fixed texts: messages and captions, names in the design text, and lines of
 * server code. Three kinds stand side by side: templates with %s and %d, where a literal percent
 * sign is doubled; templates with %1; and plain text whose single percent signs are meant as they
 * stand, as in "%Library.TMForm". Using a constant as the wrong kind garbles it, and arguments
 * must follow the order of its placeholders. The server code lines also depend on one another
 * through the variable and member names spelled in them.
 */
#pragma once
// The texts of the designer's core: messages shown to the user and the names and lines of the
// design text, each written once here and used letter for letter.

#include "serverlink/CommonStrings.h"

namespace fenrik::text {

// Design text.
inline constexpr char kDesignRootName[] = "DesignForm";
inline constexpr char kDesignRootClass[] = "TDesignForm";
inline constexpr char kDefaultLineBreak[] = "\r\n";

// Parse errors: the class library's form-text messages, "%s on line %d".
inline constexpr char kParseError[] = "%s on line %d";
inline constexpr char kIdentifierExpected[] = "Identifier expected";
inline constexpr char kStringExpected[] = "String expected";
inline constexpr char kNumberExpected[] = "Number expected";
inline constexpr char kCharExpected[] = "'%s' expected";
inline constexpr char kInvalidBinary[] = "Invalid binary value";
inline constexpr char kInvalidPropertyValue[] = "Invalid property value";
inline constexpr char kParseInvalidInteger[] = "Invalid integer value";
inline constexpr char kInvalidString[] = "Invalid string constant";
inline constexpr char kUnterminatedString[] = "Unterminated string";
inline constexpr char kTooDeep[] = "Design nested too deeply";
// Reads as kCharExpected would for the word object, but is complete and takes no argument.
inline constexpr char kObjectExpected[] = "'object' expected";

// Binary forms: "%s at byte %d", the offset counted from the start of the stored stream. A bad
// value and too deep a nesting read as in the design text.
inline constexpr char kBinaryFormError[] = "%s at byte %d";
inline constexpr char kBinaryNoSignature[] = "Not a binary form";
inline constexpr char kBinaryBadHeader[] = "Invalid form resource header";
inline constexpr char kBinaryCutShort[] = "Form data ends too early";
inline constexpr char kBinaryTrailingBytes[] = "Data after the end of the form";
inline constexpr char kBinaryBadName[] = "Invalid name";
inline constexpr char kNilIdent[] = "nil";

// Model errors.
inline constexpr char kInvalidName[] = "'%s' is not a valid component name";
inline constexpr char kDuplicateName[] = "A component named %s already exists";

// The designer.
inline constexpr char kNoActiveClassDesign[] = "Cannnot load design because of null active class!";
inline constexpr char kFormHandlerPrefix[] = "Form";
inline constexpr char kCannotPaste[] = "Cannot paste a component of class %s";
// Ends in a question, so it needs a prompt that returns an answer and not a plain error box.
inline constexpr char kReferencedMethodMissing[] =
    "Referenced method %s does not exist. Remove the reference?";
inline constexpr char kCantFindMethod[] = "Can't find method '%s'";
inline constexpr char kWebFormBase[] = "%Library.TMCSPpage";
inline constexpr char kPersistentBase[] = "%Library.TMPersistent";
inline constexpr char kShowPropertiesHelp[] = "Show properties help";
inline constexpr char kPropertiesTab[] = "Properties";
inline constexpr char kEventsTab[] = "Events";
inline constexpr char kStringListEditor[] = "String list editor";
// Copy and paste meet only under the same spelling; a change here makes components copied under
// the old name invisible to a paste.
inline constexpr char kDesignerClipboardFormat[] = "application/x-fenrik-design-components";
inline constexpr char kObjectInspectorPage[] = "Object Inspector";
inline constexpr char kDesignPage[] = "Design";
inline constexpr char kCategoriesHint[] = "Components categories";

// Server wrapper class names.
inline constexpr char kServerClassFormat[] = "%%TM%s";
inline constexpr char kPaletteClassFormat[] = "C%s";
inline constexpr char kDisplayNameFormat[] = "%s: %s";
inline constexpr char kFormClassForHelp[] = "CForm";

// Palette page captions.
inline constexpr char kPageStandard[] = "Standard";
inline constexpr char kPageAdditional[] = "Additional";
inline constexpr char kPageWin32[] = "Win32";
inline constexpr char kPageReport[] = "Report";
inline constexpr char kPageDataControls[] = "Data Controls";
inline constexpr char kPageDialogs[] = "Dialogs";
inline constexpr char kPageHtml[] = "HTML";

// Event-handler methods, as stored ("%%" is one percent sign).
inline constexpr char kHandlerFormalSpec[] = "Args:%String";
// The three dots let args take a variable number of arguments, so a web handler's signature
// differs from that of the Args list above.
inline constexpr char kWebHandlerFormalSpec[] = "args...";
inline constexpr char kWebHandlerLine[] = "   ";
inline constexpr char kHandlerArgsFormat[] = " ; Args format: $lb(%s)";
inline constexpr char kHandlerNew[] = " n %s";
// Passes the list element through GetObjOref, where kHandlerParam takes it as it is. Positions in
// $lg count from 1: a first parameter Sender gives " s
// Sender=##class(%TMPersistent).GetObjOref($lg(Args,1))".
inline constexpr char kHandlerObjectParam[] = " s %s=##class(%%TMPersistent).GetObjOref($lg(Args,%d))";
inline constexpr char kHandlerParam[] = " s %s=$lg(Args,%d)";
// Rebuilds Args from the variables. The names must stand in the order of their $lg positions, or a
// value comes back in another parameter's place.
inline constexpr char kHandlerArgsBack[] = " s Args=$lb(%s)";
inline constexpr char kObjectParamType[] = "TObject";
// The line an empty handler's code is shown with to type on: a code line starts after a blank.
inline constexpr char kUserCodeTypingLine[] = " ";

// The form-class generator: member names and fields as stored.
inline constexpr char kInitializationMethod[] = "Initialization";
// Number 2 gives "Initialization2"; the method without a number is kInitializationMethod.
inline constexpr char kInitializationContinuation[] = "Initialization%d";
inline constexpr char kDestroyMethod[] = "Destroy";
inline constexpr char kOnNewMethod[] = "%OnNew";
inline constexpr char kOnCreateMethod[] = "OnCreate";
inline constexpr char kLoadResourcesMethod[] = "LoadResources";
inline constexpr char kFormProperty[] = "Form";
inline constexpr char kStaticControlProperty[] = "StaticControl";
inline constexpr char kNotebookPageProperty[] = "NotebookPage%d";
inline constexpr char kDesignVersionProperty[] = "TarvelDesignVersion";
inline constexpr char kDesignVersion[] = "3";
// One formal argument as name:type=default. The name initvalue is spelled again in kLineNewForm
// and kOnNewBody, so a change here has to be made there too.
inline constexpr char kInitValueSpec[] = "initvalue:%String=\"\"";
// The same variable as in the ClientState lines. In a server procedure a name outside the public
// list is private, and those lines would then not reach the caller's object.
inline constexpr char kInitPublicList[] = "MApplication";
inline constexpr char kStatusType[] = "%Status";
// Two quote characters, the server's literal for an empty string; the constant itself is not
// empty.
inline constexpr char kEmptyLiteral[] = "\"\"";
inline constexpr char kFormServerClass[] = "%Library.TMForm";
inline constexpr char kStringServerClass[] = "%Library.String";
// The short and the full spelling of one prefix: on the server a class name with a leading percent
// sign and no package belongs to %Library. A test for wrapper classes has to reckon with both.
inline constexpr char kWrapperPrefix[] = "%TM";
inline constexpr char kLibraryWrapperPrefix[] = "%Library.TM";
inline constexpr char kRootClass[] = "TForm";
// The two parts are joined without a separator: Tabs and 3 give "NotebookTabs3".
inline constexpr char kNotebookPageName[] = "Notebook%s%d";

// Lines of Initialization, and the last line of every generated method ("%%" is one percent sign).
inline constexpr char kLineLoading[] = " s MApplication.ClientState=\"Loading\"";
inline constexpr char kLineLoadResources[] = " d ..LoadResources()";
// Opens what kLineFinishBinding closes, so the two belong in one method in this order. Names with
// "$$$" are macros, expanded when the server compiles the class.
inline constexpr char kLineStartBinding[] = " $$$STARTBINDING";
inline constexpr char kLineCreateForm[] = " $$$CREATECONTROL(%s,..Form,0,TRVCLParentAddress,0)";
inline constexpr char kLineNewForm[] = " s ..Form=##class(%s).%%New(initvalue)";
inline constexpr char kLineFinishBinding[] = " $$$FINISHBINDING";
inline constexpr char kLineNoWait[] = " s MApplication.ClientState=\"NoWait\"";
inline constexpr char kLineWait[] = " s MApplication.ClientState=\"Wait\"";
inline constexpr char kLineQuit[] = " q";
// The second and third names are members of the generated class, reached through "..". The menu
// item line below has Form fixed in the third place and so takes one argument fewer.
inline constexpr char kLineCreateControl[] = " $$$CREATECONTROL(%s,..%s,..%s,0,%d)";
inline constexpr char kLineCreateMenuItem[] = " $$$CREATECONTROL(%s,..%s,..Form,0,%d)";
// Button1 of class %TMButton on Panel1 gives " s
// ..Button1=##class(%TMButton).%New($lb(..Panel1.Address,0))". Panel1's Address is read when the
// line runs, so a parent's line has to come before those of its children.
inline constexpr char kLineNewControl[] = " s ..%s=##class(%s).%%New($lb(..%s.Address,0))";
inline constexpr char kLineNewMenuItem[] = " s ..%s=##class(%s).%%New($lb(..Form.Address,0))";
// Stops before the argument list, so with the same names it is the beginning of a line made from
// kLineNewControl or kLineNewMenuItem.
inline constexpr char kLineNewPrefix[] = " s ..%s=##class(%s).%%New";
inline constexpr char kLineNewReplaced[] = " s ..%s=##class(%s).%%New";
// The menu comes first, then the item. A submenu's entry goes through kLineAddSubItem, which calls
// Add on the parent item itself and not on an Items member.
inline constexpr char kLineAddMenuItem[] = " d ..%s.Items.Add(..%s)";
inline constexpr char kLineAddSubItem[] = " d ..%s.Add(..%s)";
// The semicolon turns the assignment into a server comment: it can be read in the method but does
// not run.
inline constexpr char kLineComment[] = " ;s %s.%s=%s";
// This and kLineSetMultiPrefix both have four placeholders, but here three of them are arguments
// of the call and there only two. One used for the other still formats, and gives a different
// call.
inline constexpr char kLineSetMulti[] = " d %s.SetMultiProperty(%s,%s,%s)";
inline constexpr char kLineSetMultiPrefix[] = " d %s.%s.SetMultiProperty(%s,%s)";
// The variable has to be spelled as in kItemReference. The next such line points it at a new item,
// so the lines that set one item's properties must come before the next Add.
inline constexpr char kLineAddItem[] = " n item s item=%s.%s.Add()";
// Drops the entry that kLoadResourcesSetAt stored and kResourceValue reads. The three must be
// given the same key, and the removal has to follow the last read.
inline constexpr char kLineRemoveResource[] = " d ..Resources.RemoveAt(\"%s\")";
inline constexpr char kStaticReference[] = "StaticControl(\"%s\")";
inline constexpr char kReferencePrefix[] = "..";
inline constexpr char kItemReference[] = "item";
// Left open on purpose of its use: whoever writes it adds the elements and the closing
// parenthesis.
inline constexpr char kListOpen[] = "$lb(";
inline constexpr char kResourceValue[] = "..Resources.GetAt(\"%s\")";
// A list of the current object and a method's name: for Button1Click it is
// $lb(##this,"Button1Click").
inline constexpr char kHandlerValue[] = "$lb(##this,\"%s\")";
inline constexpr char kMacroPrefix[] = "$$$";
// Stands between two finished literals; the constants below are put inside one.
inline constexpr char kStringListJoin[] = "_$C(13,10)_";
// Closes the literal, appends the characters and opens it again, so a line break between a and b
// gives "a"_$c(13,10)_"b". Handled as a separate CR and LF, the pair would give the same value
// with an empty literal in the middle.
inline constexpr char kLiteralCrLf[] = "\"_$c(13,10)_\"";
inline constexpr char kLiteralCr[] = "\"_$c(13)_\"";
inline constexpr char kLiteralLf[] = "\"_$c(10)_\"";
// User.test, TRVReport and Bill give "User.test.TRVReport.Bill", the form of a stored report's
// key.
inline constexpr char kStreamName[] = "%s.%s.%s";
inline constexpr char kReportStreamClass[] = "TRVReport";
inline constexpr char kReportStreamName[] = "%s.%s";
inline constexpr char kStreamPrefix[] = "Stream";

// Bodies of %OnNew and OnCreate.
inline constexpr const char* kOnNewBody[] = {
    " n result",
    " i $d(initvalue)=0 q $$$OK",
    " i initvalue=\"\" q $$$OK",
    " d ..Initialization(initvalue)",
    " s result=..OnCreate(initvalue)",
    " i result'=$$$OK  d",
    " e  d ..Form.SetContainer(+##this)",
    " q result",
};
// Returns the value kOnNewBody tests for, so an OnCreate with this body lets the container be set.
inline constexpr char kOnCreateBody[] = " q $$$OK";

// LoadResources: the head, one block a stream, the end.
inline constexpr const char* kLoadResourcesHead[] = {
    " ; Method is generated by Tarvel. Do not modify the code.",
    " n stream,str,str1,method,len,div,i,n",
};
// The server's id of a method definition is the class and the method joined by "||", so the class
// name comes first: "User.test||Load" for method Load.
inline constexpr char kLoadResourcesOpen[] =
    " s method=##class(%%Dictionary.MethodDefinition).%%OpenId(\"%s||%s\")";
inline constexpr char kLoadResourcesStream[] = " ;Extracting resource for %s stream";
// Written as it stands, with single percent signs; as a format string it would be misread.
inline constexpr char kLoadResourcesNewStream[] = " s stream=##class(%GlobalCharacterStream).%New()";
// Sets where the loop below starts reading. The loop takes what it finds as hex digits, so the
// position must lie past any other text at the head of the method.
inline constexpr char kLoadResourcesMoveTo[] = " d method.Implementation.MoveTo(%d)";
// Reads the method's text line by line up to a closing brace. Blanks, semicolons and line ends are
// stripped, then two hex digits at a time become one character: "4D5A" gives 77 and 90, "MZ".
// Pairs are counted afresh on each line, so a line must hold an even number of digits. The write
// stands before the quit, so digits in front of the brace on the last line are kept.
inline constexpr const char* kLoadResourcesLoop[] = {
    "  s isBreack=0      ",
    "  While 'method.Implementation.AtEnd {",
    "      s str=method.Implementation.ReadLine()",
    "      if $l(str,\"}\")>1 { s isBreack=1    s str=$p(str,\"}\",1)} ",
    "      s str=$TR(str,\" ;\"_$c(10)_$c(13),\"\"),str1=\"\"  ",
    "      /*  w !,str */ ",
    "      f n=1:2:$l(str) s str1=str1_$C($ZH($E(str,n,n+1))) ;Hex to Binary conversion ",
    "      d stream.Write(str1) ",
    "      q:isBreack=1 ",
    "  } ",
};
inline constexpr char kLoadResourcesSetAt[] = " d ..Resources.SetAt(stream,\"%s\")";

// Pictures in designs.
inline constexpr char kPictureData[] = "Picture.Data";
inline constexpr char kGlyphData[] = "Glyph.Data";
inline constexpr char kGlyphMaskData[] = "GlyphMask.Data";
inline constexpr char kIconData[] = "Icon.Data";
inline constexpr char kBitmapProperty[] = "Bitmap";
inline constexpr char kReportFormProperty[] = "ReportForm";
inline constexpr char kReportClass[] = "CFReport";
// These class names are also stored at the head of picture data, after a length byte. A bitmap of
// 1000 bytes starts with 7, "TBitmap" and the size E8 03 00 00, 12 bytes before the file's own.
// Changing a letter changes the stored format.
inline constexpr char kBitmapClass[] = "TBitmap";
inline constexpr char kIconClass[] = "TIcon";
inline constexpr char kJpegClass[] = "TJPEGImage";
inline constexpr char kGifClass[] = "TGIFImage";
inline constexpr char kMetafileClass[] = "TMetafile";
// Differs from kMetafileClass in the capital F alone, so a comparison that ignores case cannot
// tell them apart.
inline constexpr char kMetafileClassUpgrade[] = "TMetaFile";

// Messages of the generator.
inline constexpr char kClassNotRegistered[] = "Error converting design definition. Class '%s' not registered";
// Takes four arguments: a text, a number in the brackets, then the two halves of the dotted
// property name.
inline constexpr char kConvertedToDefine[] =
    "[Warning]%s(%d) Value of property %s.%s converted to define value";
inline constexpr char kImageNotFound[] =
    "[Warning]Image '%s' named by %s.%s was not found; the property is left out";
inline constexpr char kBadIdentifier[] = "'%s' is not a valid identifier";
inline constexpr char kBadValue[] = "Invalid value of property %s";
inline constexpr char kBadPictureData[] = "The picture data of %s cannot be read";
inline constexpr char kPropertyNotAControl[] =
    "Control %s cannot be kept in the class: its property %s is of type %s, not a control's";
// Takes a kind and a reason: "The WMF picture cannot be read: a record is damaged". The metafile
// reasons below therefore start in lower case and have no full stop.
inline constexpr char kPictureNotDecoded[] = "The %s picture cannot be read: %s";
// Metafiles: the kinds and the reasons one is refused.
inline constexpr char kWmfKind[] = "WMF";
inline constexpr char kEmfKind[] = "EMF";
inline constexpr char kMetafileKind[] = "metafile";
inline constexpr char kMetafileUnknown[] =
    "it is neither a placeable Windows metafile nor an enhanced metafile";
inline constexpr char kMetafileNotPlaceable[] = "it is not a placeable metafile";
inline constexpr char kMetafileBadHeader[] = "its header is damaged";
inline constexpr char kMetafileBadRecord[] = "a record is damaged";
inline constexpr char kMetafileNoEnd[] = "it has no end record";
inline constexpr char kMetafileNoSize[] = "it has no size";
inline constexpr char kMetafileNotDrawn[] = "it cannot be drawn";
inline constexpr char kMetafileOutside[] = "it refers to something outside it";
inline constexpr char kMetafileNoDisplay[] = "drawing it needs the program's display";
// This limit and the two below have a number of their own, to be filled in before the text serves
// as a reason in another message.
inline constexpr char kMetafileTooManyPixels[] = "its bitmaps hold more than %d pixels";
inline constexpr char kMetafileTooManyRecords[] = "it holds more than %d records";
inline constexpr char kMetafileTooManyShapes[] = "it draws more than %d shapes";

// Bitmaps and image lists.
inline constexpr char kBitmapUnreadable[] = "The data is not a bitmap that can be read.";
inline constexpr char kBitmapUnwritable[] = "The picture is too large to be written as a bitmap.";
inline constexpr char kImageListUnreadable[] = "The data is not an image list that can be read.";
inline constexpr char kImageListUnwritable[] = "The image list cannot be written.";
// New ClassForm: the input box (its prompt is Russian: "Give the class name") and the new class.
inline constexpr char kNewFormClassCaption[] = "Class name";
// The Cyrillic letters take two bytes each in UTF-8, so the array's length is not a count of
// letters.
inline constexpr char kNewClassPrompt[] = "Укажите имя класса (User.test):";
inline constexpr char kOnCreateReturnType[] = "%Library.Status";
inline constexpr char kOnCreateFormalSpec[] = "initvalue As %String=\"\"";
// Not the same text as kOnCreateBody: the blanks differ, so an exact comparison with one does not
// match the other.
inline constexpr char kOnCreateCode[] = "  q $$$OK ";
inline constexpr char kWebMainMethod[] = "main";
inline constexpr char kWebMainFormalSpec[] = "args...";
inline constexpr char kWebMainCode[] = "   ";

// Stored reports.
inline constexpr char kUntitledReport[] = "Untitled";
// The number is a random one or, after many clashes, one counted up from 0; see
// frDesigner1SaveReport.
inline constexpr char kNewReportName[] = "Report%d";
// Raised by the reports dialog's OK in editable mode and by the rename and copy tests, so the
// wording has to suit all three.
inline constexpr char kReportExists[] = "Report with the same name already exists!";
inline constexpr char kReportsCaption[] = "Tarvel Reports";
inline constexpr char kAvailableReports[] = "Available reports:";
inline constexpr char kReportNameLabel[] = "Report name:";
inline constexpr char kNewReportCaption[] = "Input new report name";
inline constexpr char kNewReportPrompt[] = "Name:";
// The property that holds the report's name, not its layout, which is under kReportFormProperty.
// EditReportDesign reads and writes it.
inline constexpr char kReportDataProperty[] = "Data";
// The report designer stand-in: the report's layout is kept as it was read, never drawn.
inline constexpr char kReportDesignerCaption[] = "Report designer - %1";
inline constexpr char kReportOpen[] = "&Open...";
inline constexpr char kReportSave[] = "&Save";
// The ampersand marks the access key. It stands before the A because kReportSave already uses the
// S.
inline constexpr char kReportSaveAs[] = "Save &As...";
inline constexpr char kReportDocument[] = "Report: %1";
inline constexpr char kReportLayoutItem[] = "Layout: %1 bytes, kept as read";
// The pieces are joined without anything between them, so the blank at the end of a piece is what
// separates the words.
inline constexpr char kReportLayoutNote[] =
    "The layout's format is not known to this program: it is kept as it was read and reaches the "
    "server with the form, but it is neither drawn nor edited here. Open names a stored report; Save "
    "and Save As name this one.";

// Layout dialogs and component editors.
inline constexpr char kScaleRange[] = "Scaling factor must be between 25 and 400 percent";
inline constexpr char kVerbNewPage[] = "New Page";
inline constexpr char kVerbNextPage[] = "Next Page";
inline constexpr char kVerbPreviousPage[] = "Previous Page";
inline constexpr char kVerbDeletePage[] = "Delete Page";
inline constexpr char kVerbMenuDesigner[] = "Menu Designer...";
// Takes text and not a number, unlike kNotebookPageProperty, so the number has to be converted
// first.
inline constexpr char kNewNotebookPage[] = "Page%s";

// Design-time property editors.
inline constexpr char kMasterFieldsValue[] = "(MasterFields)";
inline constexpr char kNoneValue[] = "(None)";
inline constexpr char kMenuValue[] = "(Menu)";
inline constexpr char kUnknownPage[] = "Unknown";
// Two separate cases for the MasterFields editor: no source is named at all, or the named source
// leads to no dataset.
inline constexpr char kMasterSourceEmpty[] = "MasterSource property is empty.";
inline constexpr char kMasterSourceNoDataSet[] = "MasterSource property should point to dataset object.";
inline constexpr char kMasterFieldsCaption[] = "MasterFields editor";
inline constexpr char kAvailableFields[] = "&Available fields:";
// Concerns the file's contents: PictureDesignData goes by the data, so a wrong extension alone
// does not lead here.
inline constexpr char kPictureFileUnknown[] =
    "The file is not a bitmap, JPEG, GIF, icon or metafile picture.";

// The designer's dialogs.
inline constexpr char kAlignCaption[] = "Alignment";
inline constexpr char kSizeCaption[] = "Size";
inline constexpr char kScaleCaption[] = "Scale";
inline constexpr char kCreationOrderCaption[] = "Creation Order";
inline constexpr char kTabOrderCaption[] = "Edit Tab Order";
inline constexpr char kHorizontal[] = "Horizontal";
inline constexpr char kVertical[] = "Vertical";
inline constexpr char kNoChange[] = "No change";
inline constexpr char kLeftSides[] = "Left sides";
inline constexpr char kCenters[] = "Centers";
inline constexpr char kRightSides[] = "Right sides";
inline constexpr char kTops[] = "Tops";
inline constexpr char kBottoms[] = "Bottoms";
inline constexpr char kSpaceEqually[] = "Space equally";
inline constexpr char kCenterInWindow[] = "Center in window";
inline constexpr char kWidth[] = "Width";
inline constexpr char kHeight[] = "Height";
inline constexpr char kShrink[] = "Shrink to smallest";
inline constexpr char kGrow[] = "Grow to largest";
inline constexpr char kSizeWidthValue[] = "Width:";
inline constexpr char kSizeHeightValue[] = "Height:";
// The percent sign is single because this is a plain caption; a formatter would take it for the
// start of a placeholder.
inline constexpr char kScalingFactor[] = "Scaling factor (%):";
inline constexpr char kUp[] = "Up";
inline constexpr char kDown[] = "Down";
inline constexpr char kMenuDesignerCaption[] = "%1 menu designer";
inline constexpr char kInsertItem[] = "Insert";
inline constexpr char kAddSubItem[] = "Create Submenu";
inline constexpr char kDeleteItem[] = "Delete";
inline constexpr char kAddItem[] = "Add New";
inline constexpr char kCaptionLabel[] = "Caption:";
inline constexpr char kCollectionEditorCaption[] = "Editing %1";
// Leaves out metafiles, which the property filter below includes. Either way "All files" lets
// other files through, so the filter does not replace a check of the data.
inline constexpr char kPictureFilter[] = "Pictures (*.bmp *.jpg *.jpeg *.gif *.ico);;All files (*)";
inline constexpr char kPicturePropertyFilter[] =
    "Pictures (*.bmp *.jpg *.jpeg *.gif *.ico *.wmf *.emf);;All files (*)";
inline constexpr char kLoadPicture[] = "Load picture";

// The chart's series list editor and its property editor.
inline constexpr char kSeriesListValue[] = "(TMChartSeriesList)";
inline constexpr char kSeriesListEditorCaption[] = "Series List Editor";
inline constexpr char kAvailableSeries[] = "Available series:";
inline constexpr char kSeriesTypeColumn[] = "Type";
inline constexpr char kSeriesNameColumn[] = "Name";
inline constexpr char kAddSeries[] = "Add series";
inline constexpr char kCloseSeriesEditor[] = "Close";
// Compare these names whole: "Line Series" is also the end of "Fast Line Series", and "Bar Series"
// the end of "Horizontal Bar Series".
inline constexpr char kLineSeries[] = "Line Series";
inline constexpr char kAreaSeries[] = "Area Series";
inline constexpr char kPointSeries[] = "Point Series";
inline constexpr char kBarSeries[] = "Bar Series";
inline constexpr char kHorizBarSeries[] = "Horizontal Bar Series";
inline constexpr char kPieSeries[] = "Pie Series";
inline constexpr char kShapeSeries[] = "Shape Series";
inline constexpr char kFastLineSeries[] = "Fast Line Series";
inline constexpr char kArrowSeries[] = "Arrow Series";
inline constexpr char kGanttSeries[] = "Gantt Series";
inline constexpr char kBubbleSeries[] = "Bubble Series";

} // namespace fenrik::text
