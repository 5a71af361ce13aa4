// Types of the class library's published properties and events: enumerations, sets, integer
// identifier maps and event signatures, as the stored designs the program reads use them.
#include "designer/ComponentMetadata.h"

namespace fenrik {

// Holds one raw string in which each declaration takes a line led by its kind: alias, enum, set,
// ints or event. The section lines starting with slashes are part of the string too, so whatever
// reads the table meets them as text. A set names its element enum, which stands earlier in the
// table. Type names declared by two units carry the unit as prefix, as Controls.TCanResizeEvent
// and ExtCtrls.TCanResizeEvent do. Member names repeat across enums (bsNone, maAutomatic), so one
// means something only with its type. Values in ints lines may be negative or shared:
// clBtnFace=-2147483633 is $8000000F as signed 32 bits, and crSizeAll and crSize are both -22.
const char* const kMetadataVclTypes = R"TABLE(
// ---- Classes, SysUtils ----
alias TComponentName = string
alias TCaption = string
alias THelpContext = Integer
alias TTabOrder = SmallInt
alias TImageIndex = Integer
alias TShortCut = Word
alias TModalResult = Integer
alias TFileName = string
alias TWidth = Integer
alias TFontName = string
alias TColorRef = Cardinal
alias TBorderWidth = Integer
alias TBevelWidth = Integer
alias TScrollBarInc = SmallInt
alias TConstraintSize = Integer
alias TLinkObject = string
enum TAlignment = taLeftJustify taRightJustify taCenter
enum TLeftRight = taLeftJustify taRightJustify
enum TBiDiMode = bdLeftToRight bdRightToLeft bdRightToLeftNoAlign bdRightToLeftReadingOnly
enum TShiftStateElement = ssShift ssAlt ssCtrl ssLeft ssRight ssMiddle ssDouble
set TShiftState = of TShiftStateElement
enum TSeekOrigin = soBeginning soCurrent soEnd

// ---- Graphics ----
ints TColor = Integer: clBlack=$000000 clMaroon=$000080 clGreen=$008000 clOlive=$008080 clNavy=$800000 clPurple=$800080 clTeal=$808000 clGray=$808080 clSilver=$C0C0C0 clRed=$0000FF clLime=$00FF00 clYellow=$00FFFF clBlue=$FF0000 clFuchsia=$FF00FF clAqua=$FFFF00 clWhite=$FFFFFF clMoneyGreen=$C0DCC0 clSkyBlue=$F0CAA6 clCream=$F0FBFF clMedGray=$A4A0A0 clActiveBorder=-2147483638 clActiveCaption=-2147483646 clAppWorkSpace=-2147483636 clBackground=-2147483647 clBtnFace=-2147483633 clBtnHighlight=-2147483628 clBtnShadow=-2147483632 clBtnText=-2147483630 clCaptionText=-2147483639 clDefault=$20000000 clGradientActiveCaption=-2147483621 clGradientInactiveCaption=-2147483620 clGrayText=-2147483631 clHighlight=-2147483635 clHighlightText=-2147483634 clHotLight=-2147483622 clInactiveBorder=-2147483637 clInactiveCaption=-2147483645 clInactiveCaptionText=-2147483629 clInfoBk=-2147483624 clInfoText=-2147483625 clMenu=-2147483644 clMenuBar=-2147483618 clMenuHighlight=-2147483619 clMenuText=-2147483641 clNone=$1FFFFFFF clScrollBar=-2147483648 cl3DDkShadow=-2147483627 cl3DLight=-2147483626 clWindow=-2147483643 clWindowFrame=-2147483642 clWindowText=-2147483640
ints TFontCharset = Byte: ANSI_CHARSET=0 DEFAULT_CHARSET=1 SYMBOL_CHARSET=2 MAC_CHARSET=77 SHIFTJIS_CHARSET=128 HANGEUL_CHARSET=129 JOHAB_CHARSET=130 GB2312_CHARSET=134 CHINESEBIG5_CHARSET=136 GREEK_CHARSET=161 TURKISH_CHARSET=162 VIETNAMESE_CHARSET=163 HEBREW_CHARSET=177 ARABIC_CHARSET=178 BALTIC_CHARSET=186 RUSSIAN_CHARSET=204 THAI_CHARSET=222 EASTEUROPE_CHARSET=238 OEM_CHARSET=255
enum TFontPitch = fpDefault fpVariable fpFixed
enum TFontStyle = fsBold fsItalic fsUnderline fsStrikeOut
set TFontStyles = of TFontStyle
enum TPenStyle = psSolid psDash psDot psDashDot psDashDotDot psClear psInsideFrame
enum TPenMode = pmBlack pmWhite pmNop pmNot pmCopy pmNotCopy pmMergePenNot pmMaskPenNot pmMergeNotPen pmMaskNotPen pmMerge pmNotMerge pmMask pmNotMask pmXor pmNotXor
enum TBrushStyle = bsSolid bsClear bsHorizontal bsVertical bsFDiagonal bsBDiagonal bsCross bsDiagCross
ints TCopyMode = Longint: cmBlackness=66 cmDstInvert=5570569 cmMergeCopy=12583114 cmMergePaint=12255782 cmNotSrcCopy=3342344 cmNotSrcErase=1114278 cmPatCopy=15728673 cmPatInvert=5898313 cmPatPaint=16452105 cmSrcAnd=8913094 cmSrcCopy=13369376 cmSrcErase=4457256 cmSrcInvert=6684742 cmSrcPaint=15597702 cmWhiteness=16711778
enum TScrollBarStyle = ssRegular ssFlat ssHotTrack
enum TTransparentMode = tmAuto tmFixed
enum TProgressStage = psStarting psRunning psEnding
event TProgressEvent = (Sender: TObject; Stage: TProgressStage; PercentDone: Byte; RedrawNow: Boolean; const R: TRect; const Msg: string)

// ---- Controls ----
ints TCursor = SmallInt: crDefault=0 crNone=-1 crArrow=-2 crCross=-3 crIBeam=-4 crSizeNESW=-6 crSizeNS=-7 crSizeNWSE=-8 crSizeWE=-9 crUpArrow=-10 crHourGlass=-11 crDrag=-12 crNoDrop=-13 crHSplit=-14 crVSplit=-15 crMultiDrag=-16 crSQLWait=-17 crNo=-18 crAppStart=-19 crHelp=-20 crHandPoint=-21 crSizeAll=-22 crSize=-22
enum TAlign = alNone alTop alBottom alLeft alRight alClient alCustom
enum TAnchorKind = akLeft akTop akRight akBottom
set TAnchors = of TAnchorKind
enum TDragMode = dmManual dmAutomatic
enum TDragKind = dkDrag dkDock
enum TDragState = dsDragEnter dsDragLeave dsDragMove
enum THelpType = htKeyword htContext
enum TBevelCut = bvNone bvLowered bvRaised bvSpace
enum TBevelEdge = beLeft beTop beRight beBottom
set TBevelEdges = of TBevelEdge
enum TBevelKind = bkNone bkTile bkSoft bkFlat
enum TImeMode = imDisable imClose imOpen imDontCare imSAlpha imAlpha imHira imSKata imKata imChinese imSHanguel imHanguel
alias TImeName = string
enum TMouseButton = mbLeft mbRight mbMiddle
enum TBorderStyle = bsNone bsSingle
enum TCaptionButton = biSystemMenu biMinimize biMaximize biHelp
event TNotifyEvent = (Sender: TObject)
event TContextPopupEvent = (Sender: TObject; MousePos: TPoint; var Handled: Boolean)
event TDragDropEvent = (Sender, Source: TObject; X, Y: Integer)
event TDragOverEvent = (Sender, Source: TObject; X, Y: Integer; State: TDragState; var Accept: Boolean)
event TEndDragEvent = (Sender, Target: TObject; X, Y: Integer)
event TStartDragEvent = (Sender: TObject; var DragObject: TDragObject)
event TStartDockEvent = (Sender: TObject; var DragObject: TDragDockObject)
event TDockDropEvent = (Sender: TObject; Source: TDragDockObject; X, Y: Integer)
event TDockOverEvent = (Sender: TObject; Source: TDragDockObject; X, Y: Integer; State: TDragState; var Accept: Boolean)
event TUnDockEvent = (Sender: TObject; Client: TControl; NewTarget: TWinControl; var Allow: Boolean)
event TGetSiteInfoEvent = (Sender: TObject; DockClient: TControl; var InfluenceRect: TRect; MousePos: TPoint; var CanDock: Boolean)
event TKeyEvent = (Sender: TObject; var Key: Word; Shift: TShiftState)
event TKeyPressEvent = (Sender: TObject; var Key: Char)
event TMouseEvent = (Sender: TObject; Button: TMouseButton; Shift: TShiftState; X, Y: Integer)
event TMouseMoveEvent = (Sender: TObject; Shift: TShiftState; X, Y: Integer)
event TMouseWheelEvent = (Sender: TObject; Shift: TShiftState; WheelDelta: Integer; MousePos: TPoint; var Handled: Boolean)
event TMouseWheelUpDownEvent = (Sender: TObject; Shift: TShiftState; MousePos: TPoint; var Handled: Boolean)
event Controls.TCanResizeEvent = (Sender: TObject; var NewWidth, NewHeight: Integer; var Resize: Boolean)
event TConstrainedResizeEvent = (Sender: TObject; var MinWidth, MinHeight, MaxWidth, MaxHeight: Integer)

// ---- Forms ----
enum TFormBorderStyle = bsNone bsSingle bsSizeable bsDialog bsToolWindow bsSizeToolWin
set TBorderIcons = of TCaptionButton
enum TFormStyle = fsNormal fsMDIChild fsMDIForm fsStayOnTop
enum TPosition = poDesigned poDefault poDefaultPosOnly poDefaultSizeOnly poScreenCenter poDesktopCenter poMainFormCenter poOwnerFormCenter
enum TPrintScale = poNone poProportional poPrintToFit
enum TWindowState = wsNormal wsMinimized wsMaximized
enum TDefaultMonitor = dmDesktop dmPrimary dmMainForm dmActiveForm
enum TCloseAction = caNone caHide caFree caMinimize
enum TScrollBarKind = sbHorizontal sbVertical
event TCloseEvent = (Sender: TObject; var Action: TCloseAction)
event TCloseQueryEvent = (Sender: TObject; var CanClose: Boolean)
event THelpEvent = (Command: Word; Data: Longint; var CallHelp: Boolean): Boolean
event TShortCutEvent = (var Msg: TWMKey; var Handled: Boolean)

// ---- StdCtrls ----
enum TEditCharCase = ecNormal ecUpperCase ecLowerCase
enum TScrollStyle = ssNone ssHorizontal ssVertical ssBoth
enum TTextLayout = tlTop tlCenter tlBottom
enum TCheckBoxState = cbUnchecked cbChecked cbGrayed
enum TListBoxStyle = lbStandard lbOwnerDrawFixed lbOwnerDrawVariable lbVirtual lbVirtualOwnerDraw
enum TComboBoxStyle = csDropDown csSimple csDropDownList csOwnerDrawFixed csOwnerDrawVariable
enum TScrollCode = scLineUp scLineDown scPageUp scPageDown scPosition scTrack scTop scBottom scEndScroll
enum TOwnerDrawStateElement = odSelected odGrayed odDisabled odChecked odFocused odDefault odHotLight odInactive odNoAccel odNoFocusRect odReserved1 odReserved2 odComboBoxEdit
set TOwnerDrawState = of TOwnerDrawStateElement
event TDrawItemEvent = (Control: TWinControl; Index: Integer; Rect: TRect; State: TOwnerDrawState)
event TMeasureItemEvent = (Control: TWinControl; Index: Integer; var Height: Integer)
event TScrollEvent = (Sender: TObject; ScrollCode: TScrollCode; var ScrollPos: Integer)
event TLBGetDataEvent = (Control: TWinControl; Index: Integer; var Data: string)
event TLBGetDataObjectEvent = (Control: TWinControl; Index: Integer; var DataObject: TObject)
event TLBFindDataEvent = (Control: TWinControl; FindString: string): Integer

// ---- ExtCtrls ----
enum TShapeType = stRectangle stSquare stRoundRect stRoundSquare stEllipse stCircle
enum TBevelStyle = bsLowered bsRaised
enum TBevelShape = bsBox bsFrame bsTopLine bsBottomLine bsLeftLine bsRightLine bsSpacer
enum TResizeStyle = rsNone rsLine rsUpdate rsPattern
event ExtCtrls.TCanResizeEvent = (Sender: TObject; var NewSize: Integer; var Accept: Boolean)
event TSectionEvent = (HeaderControl: TObject; Section: TObject)

// ---- Grids ----
enum TGridOption = goFixedVertLine goFixedHorzLine goVertLine goHorzLine goRangeSelect goDrawFocusSelected goRowSizing goColSizing goRowMoving goColMoving goEditing goTabs goRowSelect goAlwaysShowEditor goThumbTracking
set TGridOptions = of TGridOption
enum TGridDrawStateElement = gdSelected gdFocused gdFixed
set TGridDrawState = of TGridDrawStateElement
event TDrawCellEvent = (Sender: TObject; ACol, ARow: Longint; Rect: TRect; State: TGridDrawState)
event TSelectCellEvent = (Sender: TObject; ACol, ARow: Longint; var CanSelect: Boolean)
event TGetEditEvent = (Sender: TObject; ACol, ARow: Longint; var Value: string)
event TSetEditEvent = (Sender: TObject; ACol, ARow: Longint; const Value: string)
event TMovedEvent = (Sender: TObject; FromIndex, ToIndex: Longint)

// ---- Menus ----
enum TMenuBreak = mbNone mbBreak mbBarBreak
enum TMenuItemAutoFlag = maAutomatic maManual maParent
enum TMenuAutoFlag = maAutomatic maManual
enum TPopupAlignment = paLeft paRight paCenter
enum TTrackButton = tbRightButton tbLeftButton
enum TMenuAnimations = maLeftToRight maRightToLeft maTopToBottom maBottomToTop maNone
set TMenuAnimation = of TMenuAnimations
event TMenuChangeEvent = (Sender: TObject; Source: TMenuItem; Rebuild: Boolean)
event TMenuDrawItemEvent = (Sender: TObject; ACanvas: TCanvas; ARect: TRect; Selected: Boolean)
event TAdvancedMenuDrawItemEvent = (Sender: TObject; ACanvas: TCanvas; ARect: TRect; State: TOwnerDrawState)
event TMenuMeasureItemEvent = (Sender: TObject; ACanvas: TCanvas; var Width, Height: Integer)

// ---- ComCtrls ----
enum ComCtrls.TTabStyle = tsTabs tsButtons tsFlatButtons
enum TTabPosition = tpTop tpBottom tpLeft tpRight
event TTabChangingEvent = (Sender: TObject; var AllowChange: Boolean)
event ComCtrls.TDrawTabEvent = (Control: TCustomTabControl; TabIndex: Integer; const Rect: TRect; Active: Boolean)
event TTabGetImageEvent = (Sender: TObject; TabIndex: Integer; var ImageIndex: Integer)
enum TTrackBarOrientation = trHorizontal trVertical
enum TTickMark = tmBottomRight tmTopLeft tmBoth
enum TTickStyle = tsNone tsAuto tsManual
enum TProgressBarOrientation = pbHorizontal pbVertical
enum TSortType = stNone stData stText stBoth
enum TMultiSelectStyles = msControlSelect msShiftSelect msVisibleOnly msSiblingOnly
set TMultiSelectStyle = of TMultiSelectStyles
enum TViewStyle = vsIcon vsSmallIcon vsList vsReport
enum TListArrangement = arAlignBottom arAlignLeft arAlignRight arAlignTop arDefault arSnapToGrid
enum TIconArrangement = iaTop iaLeft
enum TListHotTrackStyle = htHandPoint htUnderlineCold htUnderlineHot
set TListHotTrackStyles = of TListHotTrackStyle
enum TItemChange = ctText ctImage ctState
enum TItemState = isNone isCut isDropHilited isFocused isSelected isActivating
set TItemStates = of TItemState
enum TItemFind = ifData ifPartialString ifExactString ifNearest
enum TSearchDirection = sdLeft sdRight sdAbove sdBelow sdAll
enum TCustomDrawTarget = dtControl dtItem dtSubItem
enum TCustomDrawStage = cdPrePaint cdPostPaint cdPreErase cdPostErase
enum TCustomDrawStateElement = cdsSelected cdsGrayed cdsDisabled cdsChecked cdsFocused cdsDefault cdsHot cdsMarked cdsIndeterminate
set TCustomDrawState = of TCustomDrawStateElement
enum TAttributeType = atSelected atDefaultText
enum TNumberingStyle = nsNone nsBullet
enum TConsistentAttribute = caBold caColor caFace caItalic caSize caStrikeOut caUnderline caProtected
set TConsistentAttributes = of TConsistentAttribute
enum TSearchType = stWholeWord stMatchCase
set TSearchTypes = of TSearchType
event TTVChangingEvent = (Sender: TObject; Node: TTreeNode; var AllowChange: Boolean)
event TTVChangedEvent = (Sender: TObject; Node: TTreeNode)
event TTVEditingEvent = (Sender: TObject; Node: TTreeNode; var AllowEdit: Boolean)
event TTVEditedEvent = (Sender: TObject; Node: TTreeNode; var S: string)
event TTVExpandingEvent = (Sender: TObject; Node: TTreeNode; var AllowExpansion: Boolean)
event TTVCollapsingEvent = (Sender: TObject; Node: TTreeNode; var AllowCollapse: Boolean)
event TTVExpandedEvent = (Sender: TObject; Node: TTreeNode)
event TTVCompareEvent = (Sender: TObject; Node1, Node2: TTreeNode; Data: Integer; var Compare: Integer)
event TTVCustomDrawEvent = (Sender: TCustomTreeView; const ARect: TRect; var DefaultDraw: Boolean)
event TTVCustomDrawItemEvent = (Sender: TCustomTreeView; Node: TTreeNode; State: TCustomDrawState; var DefaultDraw: Boolean)
event TTVAdvancedCustomDrawEvent = (Sender: TCustomTreeView; const ARect: TRect; Stage: TCustomDrawStage; var DefaultDraw: Boolean)
event TTVAdvancedCustomDrawItemEvent = (Sender: TCustomTreeView; Node: TTreeNode; State: TCustomDrawState; Stage: TCustomDrawStage; var PaintImages, DefaultDraw: Boolean)
event TTVCreateNodeClassEvent = (Sender: TCustomTreeView; var NodeClass: TTreeNodeClass)
event TLVChangeEvent = (Sender: TObject; Item: TListItem; Change: TItemChange)
event TLVChangingEvent = (Sender: TObject; Item: TListItem; Change: TItemChange; var AllowChange: Boolean)
event TLVColumnClickEvent = (Sender: TObject; Column: TListColumn)
event TLVColumnRClickEvent = (Sender: TObject; Column: TListColumn; Point: TPoint)
event TLVCompareEvent = (Sender: TObject; Item1, Item2: TListItem; Data: Integer; var Compare: Integer)
event TLVDeletedEvent = (Sender: TObject; Item: TListItem)
event TLVEditingEvent = (Sender: TObject; Item: TListItem; var AllowEdit: Boolean)
event TLVEditedEvent = (Sender: TObject; Item: TListItem; var S: string)
event TLVSelectItemEvent = (Sender: TObject; Item: TListItem; Selected: Boolean)
event TLVNotifyEvent = (Sender: TObject; Item: TListItem)
event TLVOwnerDataEvent = (Sender: TObject; Item: TListItem)
event TLVOwnerDataFindEvent = (Sender: TObject; Find: TItemFind; const FindString: string; const FindPosition: TPoint; FindData: Pointer; StartIndex: Integer; Direction: TSearchDirection; Wrap: Boolean; var Index: Integer)
event TLVOwnerDataHintEvent = (Sender: TObject; StartIndex, EndIndex: Integer)
event TLVOwnerDataStateChangeEvent = (Sender: TObject; StartIndex, EndIndex: Integer; OldState, NewState: TItemStates)
event TLVCustomDrawEvent = (Sender: TCustomListView; const ARect: TRect; var DefaultDraw: Boolean)
event TLVCustomDrawItemEvent = (Sender: TCustomListView; Item: TListItem; State: TCustomDrawState; var DefaultDraw: Boolean)
event TLVCustomDrawSubItemEvent = (Sender: TCustomListView; Item: TListItem; SubItem: Integer; State: TCustomDrawState; var DefaultDraw: Boolean)
event TLVAdvancedCustomDrawEvent = (Sender: TCustomListView; const ARect: TRect; Stage: TCustomDrawStage; var DefaultDraw: Boolean)
event TLVAdvancedCustomDrawItemEvent = (Sender: TCustomListView; Item: TListItem; State: TCustomDrawState; Stage: TCustomDrawStage; var DefaultDraw: Boolean)
event TLVAdvancedCustomDrawSubItemEvent = (Sender: TCustomListView; Item: TListItem; SubItem: Integer; State: TCustomDrawState; Stage: TCustomDrawStage; var DefaultDraw: Boolean)
event TLVDrawItemEvent = (Sender: TCustomListView; Item: TListItem; Rect: TRect; State: TOwnerDrawState)
event TLVInfoTipEvent = (Sender: TObject; Item: TListItem; var InfoTip: string)
event TLVSubItemImageEvent = (Sender: TObject; Item: TListItem; SubItem: Integer; var ImageIndex: Integer)
event TLVCreateItemClassEvent = (Sender: TCustomListView; var ItemClass: TListItemClass)
event TLVDataEvent = (Sender: TObject; Item: TListItem)
event TRichEditResizeEvent = (Sender: TObject; Rect: TRect)
event TRichEditProtectChange = (Sender: TObject; StartPos, EndPos: Integer; var AllowChange: Boolean)
event TRichEditSaveClipboard = (Sender: TObject; NumObjects, NumChars: Integer; var SaveClipboard: Boolean)

// ---- ImgList ----
enum TDrawingStyle = dsFocus dsSelected dsNormal dsTransparent
enum TImageType = itImage itMask
enum TResType = rtBitmap rtCursor rtIcon

// ---- Buttons ----
alias TNumGlyphs = Integer

// ---- Tabs ----
enum Tabs.TTabStyle = tsStandard tsOwnerDraw
event TTabChangeEvent = (Sender: TObject; NewTab: Integer; var AllowChange: Boolean)
event Tabs.TDrawTabEvent = (Sender: TObject; TabCanvas: TCanvas; R: TRect; Index: Integer; Selected: Boolean)
event TMeasureTabEvent = (Sender: TObject; Index: Integer; var TabWidth: Integer)

// ---- Dialogs ----
enum TFontDialogOption = fdAnsiOnly fdTrueTypeOnly fdEffects fdFixedPitchOnly fdForceFontExist fdNoFaceSel fdNoOEMFonts fdNoSimulations fdNoSizeSel fdNoStyleSel fdNoVectorFonts fdShowHelp fdWysiwyg fdLimitSize fdScalableOnly fdApplyButton
set TFontDialogOptions = of TFontDialogOption
enum TFontDialogDevice = fdScreen fdPrinter fdBoth
enum TColorDialogOption = cdFullOpen cdPreventFullOpen cdShowHelp cdSolidColor cdAnyColor
set TColorDialogOptions = of TColorDialogOption
enum TPrintRange = prAllPages prSelection prPageNums
enum TPrintDialogOption = poPrintToFile poPageNums poSelection poWarning poHelp poDisablePrintToFile
set TPrintDialogOptions = of TPrintDialogOption
enum TOpenOption = ofReadOnly ofOverwritePrompt ofHideReadOnly ofNoChangeDir ofShowHelp ofNoValidate ofAllowMultiSelect ofExtensionDifferent ofPathMustExist ofFileMustExist ofCreatePrompt ofShareAware ofNoReadOnlyReturn ofNoTestFileCreate ofNoNetworkButton ofNoLongNames ofOldStyleDialog ofNoDereferenceLinks ofEnableIncludeNotify ofEnableSizing ofDontAddToRecent ofForceShowHidden
set TOpenOptions = of TOpenOption
enum TOpenOptionEx = ofExNoPlacesBar
set TOpenOptionsEx = of TOpenOptionEx
event TFDApplyEvent = (Sender: TObject; Wnd: HWND)
event TIncludeItemEvent = (const OFN: TOFNotifyEx; var Include: Boolean)

// ---- OleCtnrs ----
enum TAutoActivate = aaManual aaGetFocus aaDoubleClick
enum TSizeMode = smClip smCenter smScale smStretch smAutoSize
enum TOleState = osEmpty osLoaded osRunning osOpen osInPlaceActive osUIActive
event TObjectMoveEvent = (OleContainer: TOleContainer; const Bounds: TRect)
)TABLE";

} // namespace fenrik
