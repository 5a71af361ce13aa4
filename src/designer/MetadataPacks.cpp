// Published properties of the add-on controls the palette extends: the calculator and date edits
// and the draw grid, the docks, toolbars and toolbar buttons, the status bar and its panels, the
// serial port component and its option objects, and the report, its designer and its dataset.
#include "designer/ComponentMetadata.h"

namespace fenrik {

// Describes add-on Delphi controls and components as text: enumerations, sets, aliases and event
// signatures come first in a section, and the class lines that use them follow. Some classes serve
// as parents in kMetadataDataClasses: TRxDrawGrid underlies its grids, TRxCalcEdit and TDateEdit
// its number and date editors, and TfrDataset its datasets. A change to one of these therefore
// reaches descendants in the other table. Option objects such as TComParity and TdfsGaugeAttrs are
// described as classes of their own and attached through a property of that type, giving nested
// properties beneath the owning component.
const char* const kMetadataPacks = R"TABLE(
// ---- calculator and date edits, draw grid ----
enum TGlyphKind = gkCustom gkDefault gkDropDown gkEllipsis
enum TPopupAlign = epaRight epaLeft
enum TCalendarStyle = csPopup csDialog
enum TDayOfWeekName = Sun Mon Tue Wed Thu Fri Sat
set TDaysOfWeek = of TDayOfWeekName
enum TYearDigits = dyDefault dyFour dyTwo
event TExecDateDialog = (Sender: TObject; var ADate: TDateTime; var Action: Boolean)
event TFixedCellClickEvent = (Sender: TObject; ACol, ARow: Longint)
event TFixedCellCheckEvent = (Sender: TObject; ACol, ARow: Longint; var Enabled: Boolean)
event TEditShowEvent = (Sender: TObject; ACol, ARow: Longint; var AllowEdit: Boolean)
event TEditLimitEvent = (Sender: TObject; var MaxLength: Integer)
event TEditAlignEvent = (Sender: TObject; ACol, ARow: Longint; var Alignment: TAlignment)
class TCustomComboEdit: TCustomMaskEdit
class TCustomNumEdit: TCustomComboEdit
class TRxCalcEdit: TCustomNumEdit
  Alignment: TAlignment = taRightJustify
  AutoSelect: Boolean = True
  AutoSize: Boolean = True
  BeepOnError: Boolean = True
  BorderStyle: TBorderStyle = bsSingle
  ButtonHint: string
  CheckOnExit: Boolean = False
  ClickKey: TShortCut
  Color: TColor = clWindow stored IsColorStored
  Ctl3D: Boolean stored IsCtl3DStored
  DecimalPlaces: Cardinal = 2
  DirectInput: Boolean = True
  DisplayFormat: string
  DragCursor: TCursor = crDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  Font: TFont stored IsFontStored
  FormatOnEditing: Boolean = False
  GlyphKind: TGlyphKind = gkDefault
  ButtonWidth: Integer = 21
  HideSelection: Boolean = True
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  Constraints: TSizeConstraints
  DragKind: TDragKind = dkDrag
  ParentBiDiMode: Boolean = True
  ImeMode: TImeMode = imDontCare
  ImeName: TImeName
  MaxLength: Integer = 0
  MaxValue: Extended
  MinValue: Extended
  NumGlyphs: Integer
  ParentColor: Boolean = False
  ParentCtl3D: Boolean = True
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PopupAlign: TPopupAlign = epaRight
  PopupMenu: TPopupMenu
  ReadOnly: Boolean = False
  ShowHint: Boolean stored IsShowHintStored
  TabOrder: TTabOrder = -1
  TabStop: Boolean = True
  Text: TCaption stored False
  Value: Extended
  Visible: Boolean = True
  ZeroEmpty: Boolean = True
  OnButtonClick: TNotifyEvent
  OnChange: TNotifyEvent
  OnClick: TNotifyEvent
  OnDblClick: TNotifyEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnKeyDown: TKeyEvent
  OnKeyPress: TKeyPressEvent
  OnKeyUp: TKeyEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnStartDrag: TStartDragEvent
  OnContextPopup: TContextPopupEvent
  OnEndDock: TEndDragEvent
  OnStartDock: TStartDockEvent
class TCustomDateEdit: TCustomComboEdit
class TDateEdit: TCustomDateEdit
  BlanksChar: Char = #32
  CalendarHints: TStrings
  CheckOnExit: Boolean = False
  ClickKey: TShortCut
  DefaultToday: Boolean = False
  DialogTitle: string
  DirectInput: Boolean = True
  MaxLength: Integer stored False
  NumGlyphs: Integer = 2
  PopupAlign: TPopupAlign = epaRight
  ReadOnly: Boolean = False
  StartOfWeek: TDayOfWeekName = Mon
  Weekends: TDaysOfWeek = [Sun]
  WeekendColor: TColor = clRed
  YearDigits: TYearDigits = dyDefault
  BorderStyle: TBorderStyle = bsSingle
  AutoSelect: Boolean = True
  ButtonHint: string
  CalendarStyle: TCalendarStyle = csPopup
  Color: TColor = clWindow stored IsColorStored
  Ctl3D: Boolean stored IsCtl3DStored
  DragCursor: TCursor = crDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  Font: TFont stored IsFontStored
  GlyphKind: TGlyphKind = gkDefault
  ButtonWidth: Integer = 21
  HideSelection: Boolean = True
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  Constraints: TSizeConstraints
  DragKind: TDragKind = dkDrag
  ParentBiDiMode: Boolean = True
  ImeMode: TImeMode = imDontCare
  ImeName: TImeName
  ParentColor: Boolean = False
  ParentCtl3D: Boolean = True
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PopupColor: TColor = clBtnFace
  PopupMenu: TPopupMenu
  ShowHint: Boolean stored IsShowHintStored
  TabOrder: TTabOrder = -1
  TabStop: Boolean = True
  Text: TCaption
  Visible: Boolean = True
  OnAcceptDate: TExecDateDialog
  OnButtonClick: TNotifyEvent
  OnChange: TNotifyEvent
  OnClick: TNotifyEvent
  OnDblClick: TNotifyEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnKeyDown: TKeyEvent
  OnKeyPress: TKeyPressEvent
  OnKeyUp: TKeyEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnStartDrag: TStartDragEvent
  OnContextPopup: TContextPopupEvent
  OnEndDock: TEndDragEvent
  OnStartDock: TStartDockEvent
class TRxDrawGrid: TDrawGrid
  DefaultRowHeight: Integer = 18
  FixedButtons: Boolean = False
  OnAcceptEditKey: TKeyPressEvent
  OnCancelEdit: TNotifyEvent
  OnCheckButton: TFixedCellCheckEvent
  OnChangeFocus: TNotifyEvent
  OnEditChange: TNotifyEvent
  OnFixedCellClick: TFixedCellClickEvent
  OnGetEditAlign: TEditAlignEvent
  OnGetEditLimit: TEditLimitEvent
  OnShowEditor: TEditShowEvent
  OnEditButtonClick: TNotifyEvent

// ---- docks, toolbars and toolbar buttons ----
enum TButtonDisplayMode = dmBoth dmGlyphOnly dmTextOnly
enum TButtonLayout = blGlyphLeft blGlyphRight blGlyphTop blGlyphBottom
enum TNumGlyphs97 = ng1 ng2 ng3 ng4
enum TDockPosition = dpTop dpBottom dpLeft dpRight
enum TDockBoundLine = blTop blBottom blLeft blRight
set TDockBoundLines = of TDockBoundLine
enum TDockType = dtNormal dtTopBottom dtLeftRight
set TDockableTo = of TDockPosition
enum TToolWindowDockMode = dmCanFloat dmCannotFloat dmCannotFloatOrChangeDocks
enum TToolWindowFloatingMode = fmOnTopOfParentForm fmOnTopOfAllForms
enum TDragHandleStyle = dhDouble dhNone dhSingle
enum TToolWindowBorderStyle = tbsNone tbsSingle
event TDockChangingExEvent = (Sender: TObject; DockingTo: TDock97)
event TRequestDockEvent = (Sender: TObject; Bar: TCustomToolWindow97; var Accept: Boolean)
event TInsertRemoveEvent = (Sender: TObject; Inserting: Boolean; Bar: TCustomToolWindow97)
event TToolWindowMoveEvent = (Sender: TObject)
class TToolbarButton97: TGraphicControl
  Action: TBasicAction
  Alignment: TAlignment = taCenter
  AllowAllUp: Boolean = False
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  Constraints: TSizeConstraints
  GroupIndex: Integer = 0
  Down: Boolean = False
  DisplayMode: TButtonDisplayMode = dmBoth
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  DropdownAlways: Boolean = False
  DropdownArrow: Boolean = True
  DropdownArrowWidth: Integer = 9
  DropdownCombo: Boolean = False
  DropdownMenu: TPopupMenu
  Caption: TCaption stored IsCaptionStored
  Enabled: Boolean = True
  Flat: Boolean = True
  Font: TFont stored IsFontStored
  Glyph: TBitmap
  GlyphMask: TBitmap
  HelpContext: THelpContext = 0
  HighlightWhenDown: Boolean = True
  ImageIndex: TImageIndex = -1
  Images: TCustomImageList
  Layout: TButtonLayout = blGlyphLeft
  Margin: Integer = -1
  NoBorder: Boolean = False
  NumGlyphs: TNumGlyphs97 = ng1
  OldDisabledStyle: Boolean = False
  Opaque: Boolean = True
  ParentBiDiMode: Boolean = True
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  RepeatDelay: Integer = 400
  RepeatInterval: Integer = 100
  ShowBorderWhenInactive: Boolean = False
  ShowHint: Boolean stored IsShowHintStored
  Spacing: Integer = 4
  Visible: Boolean = True
  WordWrap: Boolean = False
  OnClick: TNotifyEvent
  OnDblClick: TNotifyEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnMouseDown: TMouseEvent
  OnMouseEnter: TNotifyEvent
  OnMouseExit: TNotifyEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
class TDock97: TCustomControl
  AllowDrag: Boolean = True
  BackgroundOnToolbars: Boolean = True
  BackgroundTransparent: Boolean = False
  Background: TBitmap
  BoundLines: TDockBoundLines = []
  Color: TColor = clBtnFace stored IsColorStored
  FixAlign: Boolean = False
  LimitToOneRow: Boolean = False
  PopupMenu: TPopupMenu
  Position: TDockPosition = dpTop
  Visible: Boolean = True
  OnInsertRemoveBar: TInsertRemoveEvent
  OnRequestDock: TRequestDockEvent
  OnResize: TNotifyEvent
class TCustomToolWindow97: TCustomControl
class TCustomToolbar97: TCustomToolWindow97
class TToolbar97: TCustomToolbar97
  ActivateParent: Boolean = True
  BorderStyle: TToolWindowBorderStyle = tbsSingle
  Caption: TCaption stored IsCaptionStored
  CloseButton: Boolean = True
  CloseButtonWhenDocked: Boolean = False
  Color: TColor = clBtnFace stored IsColorStored
  DefaultDock: TDock97
  DockableTo: TDockableTo = [dpTop, dpBottom, dpLeft, dpRight]
  DockedTo: TDock97 stored False
  DockMode: TToolWindowDockMode = dmCanFloat
  DockPos: Integer = -1
  DockRow: Integer = 0
  DragHandleStyle: TDragHandleStyle = dhDouble
  FloatingMode: TToolWindowFloatingMode = fmOnTopOfParentForm
  Font: TFont stored IsFontStored
  FullSize: Boolean = False
  HideWhenInactive: Boolean = True
  LastDock: TDock97
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  ShowCaption: Boolean = True
  ShowHint: Boolean stored IsShowHintStored
  UseLastDock: Boolean = True
  Visible: Boolean = True
  OnClose: TNotifyEvent
  OnCloseQuery: TCloseQueryEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnDockChanged: TNotifyEvent
  OnDockChanging: TNotifyEvent
  OnDockChangingEx: TDockChangingExEvent
  OnDockChangingHidden: TDockChangingExEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnMove: TToolWindowMoveEvent
  OnRecreated: TNotifyEvent
  OnRecreating: TNotifyEvent
  OnResize: TNotifyEvent
  OnVisibleChanged: TNotifyEvent
class TToolbarSep97: TGraphicControl
  Blank: Boolean = False
  SizeHorz: Integer = 6
  SizeVert: Integer = 6
  Visible: Boolean = True

// ---- status bar with panels ----
enum TdfsStatusPanelType = sptNormal sptCapsLock sptNumLock sptScrollLock sptDate sptTime sptDateTime sptTimeDate sptEllipsisText sptEllipsisPath sptGlyph sptGauge sptOwnerDraw
enum TStatusPanelBevel = pbNone pbLowered pbRaised
enum TdfsGaugeStyle = gsPercent gsIndeterminate gsIndeterminate2
event TdfsDrawPanelEvent = (StatusBar: TdfsStatusBar; Panel: TdfsStatusPanel; const Rect: TRect)
event TdfsPanelHintTextEvent = (StatusBar: TdfsStatusBar; Panel: TdfsStatusPanel; var Hint: string)
event TdfsPanelClickEvent = (StatusBar: TdfsStatusBar; Panel: TdfsStatusPanel)
enum TStatusPanelStyle = psText psOwnerDraw
event TDrawPanelEvent = (StatusBar: TStatusBar; Panel: TStatusPanel; const Rect: TRect)
event TSBCreatePanelClassEvent = (Sender: TCustomStatusBar; var PanelClass: TStatusPanelClass)
class TdfsGaugeAttrs: TPersistent
  Style: TdfsGaugeStyle = gsPercent
  Position: Integer = 0
  Speed: Integer = 4
  Color: TColor = clHighlight
  TextColor: TColor = clHighlightText
// The class library's own status panels, which the add-on panels stand in for.
class TStatusPanel: TCollectionItem
  Alignment: TAlignment = taLeftJustify
  Bevel: TStatusPanelBevel = pbLowered
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  ParentBiDiMode: Boolean = True
  Style: TStatusPanelStyle = psText
  Text: string
  Width: Integer
class TStatusPanels: TCollection items TStatusPanel
class TdfsStatusPanel: TCollectionItem
  GaugeAttrs: TdfsGaugeAttrs
  Alignment: TAlignment = taLeftJustify
  Bevel: TStatusPanelBevel = pbLowered
  BorderWidth: TBorderWidth = 0
  Glyph: TPicture
  PanelType: TdfsStatusPanelType = sptNormal
  Text: string
  DateFormat: string
  TimeFormat: string
  Enabled: Boolean nodefault
  Width: Integer nodefault
  AutoFit: Boolean nodefault
  Hint: string
  OnDrawPanel: TdfsDrawPanelEvent
  OnHintText: TdfsPanelHintTextEvent
  OnClick: TdfsPanelClickEvent
class TdfsStatusPanels: TCollection items TdfsStatusPanel
// The class library's status bar, in its declaration order; the add-on bar publishes its own panels
// in the same place.
class TCustomStatusBar: TWinControl
class TStatusBar: TCustomStatusBar
  Action: TBasicAction
  AutoHint: Boolean = False
  Align: TAlign = alBottom
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  BorderWidth: TBorderWidth = 0
  Color: TColor = clBtnFace stored IsColorStored
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  Font: TFont stored IsFontStored
  Constraints: TSizeConstraints
  Panels: TStatusPanels
  ParentColor: Boolean = False
  ParentBiDiMode: Boolean = True
  ParentFont: Boolean = False
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  ShowHint: Boolean stored IsShowHintStored
  SimplePanel: Boolean = False
  SimpleText: string
  SizeGrip: Boolean = True
  UseSystemFont: Boolean = True
  Visible: Boolean = True
  OnClick: TNotifyEvent
  OnContextPopup: TContextPopupEvent
  OnCreatePanelClass: TSBCreatePanelClassEvent
  OnDblClick: TNotifyEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnHint: TNotifyEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnDrawPanel: TDrawPanelEvent
  OnResize: TNotifyEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
class TdfsStatusBar: TStatusBar
  Panels: TdfsStatusPanels
  SimplePanel: Boolean nodefault
  OnDrawPanel: TdfsDrawPanelEvent
  OnPanelHintText: TdfsPanelHintTextEvent
  Version: string stored False

// ---- serial port ----
enum TBaudRate = brCustom br110 br300 br600 br1200 br2400 br4800 br9600 br14400 br19200 br38400 br56000 br57600 br115200 br128000 br256000
enum TStopBits = sbOneStopBit sbOne5StopBits sbTwoStopBits
enum TDataBits = dbFive dbSix dbSeven dbEight
enum TParityBits = prNone prOdd prEven prMark prSpace
enum TDTRFlowControl = dtrDisable dtrEnable dtrHandshake
enum TRTSFlowControl = rtsDisable rtsEnable rtsHandshake rtsToggle
enum TSyncMethod = smThreadSync smWindowSync smNone
enum TComEvent = evRxChar evTxEmpty evRxFlag evRing evBreak evCTS evDSR evError evRLSD evRx80Full
set TComEvents = of TComEvent
enum TStoreType = stRegistry stIniFile
enum TStoredProp = spBasic spFlowControl spBuffer spTimeouts spParity spOthers
set TStoredProps = of TStoredProp
enum TComError = ceFrame ceRxParity ceOverrun ceBreak ceIO ceMode ceRxOver ceTxFull
set TComErrors = of TComError
alias TPort = string
event TRxCharEvent = (Sender: TObject; Count: Integer)
event TRxBufEvent = (Sender: TObject; const Buffer; Count: Integer)
event TComErrorEvent = (Sender: TObject; Errors: TComErrors)
event TComSignalEvent = (Sender: TObject; OnOff: Boolean)
class TComParity: TPersistent
  Bits: TParityBits = prNone
  Check: Boolean = False
  Replace: Boolean = False
  ReplaceChar: Char = #0
class TComBuffer: TPersistent
  InputSize: Integer = 1024
  OutputSize: Integer = 1024
class TComTimeouts: TPersistent
  ReadInterval: Integer = -1
  ReadTotalMultiplier: Integer = 0
  ReadTotalConstant: Integer = 0
  WriteTotalMultiplier: Integer = 100
  WriteTotalConstant: Integer = 1000
class TComFlowControl: TPersistent
  OutCTSFlow: Boolean = False
  OutDSRFlow: Boolean = False
  ControlDTR: TDTRFlowControl = dtrDisable
  ControlRTS: TRTSFlowControl = rtsDisable
  XonXoffOut: Boolean = False
  XonXoffIn: Boolean = False
  DSRSensitivity: Boolean = False
  TxContinueOnXoff: Boolean = False
  XonChar: Char = #17
  XoffChar: Char = #19
class TCustomComPort: TComponent
class TsComPort: TCustomComPort
  BaudRate: TBaudRate
  Port: TPort
  Parity: TComParity
  StopBits: TStopBits
  DataBits: TDataBits
  DiscardNull: Boolean = False
  EventChar: Char = #0
  Events: TComEvents
  Buffer: TComBuffer
  FlowControl: TComFlowControl
  Timeouts: TComTimeouts
  SyncMethod: TSyncMethod = smThreadSync
  CustomBaudRate: Integer
  StoredProps: TStoredProps
  TriggersOnRxChar: Boolean = True
  OnAfterOpen: TNotifyEvent
  OnAfterClose: TNotifyEvent
  OnBeforeOpen: TNotifyEvent
  OnBeforeClose: TNotifyEvent
  OnRxChar: TRxCharEvent
  OnRxBuf: TRxBufEvent
  OnTxEmpty: TNotifyEvent
  OnBreak: TNotifyEvent
  OnRing: TNotifyEvent
  OnCTSChange: TComSignalEvent
  OnDSRChange: TComSignalEvent
  OnRLSDChange: TComSignalEvent
  OnRxFlag: TNotifyEvent
  OnError: TComErrorEvent
  OnRx80Full: TNotifyEvent

// ---- reports ----
enum TfrReportType = rtSimple rtMultiple
enum TfrPreviewZoom = pzDefault pz100 pzPageWidth pzOnePage pzTwoPages
enum TfrPreviewButton = pbZoom pbLoad pbSave pbPrint pbFind pbHelp pbExit pbPageSetup
set TfrPreviewButtons = of TfrPreviewButton
enum TfrDesignerRestriction = frdrDontEditObj frdrDontDeleteObj frdrDontCreateObj frdrDontLoadReport frdrDontSaveReport frdrDontPreviewReport frdrDontEditVariables frdrDontChangeReportOptions
set TfrDesignerRestrictions = of TfrDesignerRestriction
enum TfrRangeBegin = rbFirst rbCurrent
enum TfrRangeEnd = reLast reCurrent reCount
event TBeginDocEvent = ()
event TEndDocEvent = ()
event TBeginPageEvent = (pgNo: Integer)
event TEndPageEvent = (pgNo: Integer)
event TBeginBandEvent = (Band: TfrBand)
event TEndBandEvent = (Band: TfrBand)
event TDetailEvent = (const ParName: string; var ParValue: Variant)
event TEnterRectEvent = (Memo: TStringList; View: TfrView)
event TBeginColumnEvent = (Band: TfrBand)
event TPrintColumnEvent = (ColNo: Integer; var Width: Integer)
event TManualBuildEvent = (Page: TfrPage)
event TObjectClickEvent = (View: TfrView)
event TMouseOverObjectEvent = (View: TfrView; var Cursor: TCursor)
event TFunctionEvent = (const Name: string; p1, p2, p3: Variant; var Val: Variant)
event FR_Class.TProgressEvent = (n: Integer)
event TLoadReportEvent = (Report: TfrReport; var ReportName: string; var Opened: Boolean)
event TSaveReportEvent = (Report: TfrReport; var ReportName: string; SaveAs: Boolean; var Saved: Boolean)
class TfrDataset: TComponent
class TfrView: TObject
class TfrBand: TObject
class TfrPage: TObject
class TfrPreview: TPanel
class TfrReport: TComponent
  Dataset: TfrDataset
  DefaultCopies: Integer = 1
  GrayedButtons: Boolean = False
  InitialZoom: TfrPreviewZoom = pzDefault
  ModalPreview: Boolean = True
  ModifyPrepared: Boolean = True
  Preview: TfrPreview
  PreviewButtons: TfrPreviewButtons = [pbZoom, pbLoad, pbSave, pbPrint, pbFind, pbHelp, pbExit]
  ReportType: TfrReportType = rtSimple
  ShowPrintDialog: Boolean = True
  ShowProgress: Boolean = True
  StoreInDFM: Boolean = False
  Title: string
  // The name the report is stored under; the report designer's document name.
  Data: string
  OnBeginDoc: TBeginDocEvent
  OnEndDoc: TEndDocEvent
  OnBeginPage: TBeginPageEvent
  OnEndPage: TEndPageEvent
  OnBeginBand: TBeginBandEvent
  OnEndBand: TEndBandEvent
  OnGetValue: TDetailEvent
  OnBeforePrint: TEnterRectEvent
  OnUserFunction: TFunctionEvent
  OnProgress: FR_Class.TProgressEvent
  OnBeginColumn: TBeginColumnEvent
  OnPrintColumn: TPrintColumnEvent
  OnManualBuild: TManualBuildEvent
  OnObjectClick: TObjectClickEvent
  OnMouseOverObject: TMouseOverObjectEvent
  // The report's own form, with StoreInDFM; this program also keeps it by name.
  defined ReportForm: TBinaryData
class TfrDesigner: TComponent
  CloseQuery: Boolean = True
  TemplateDir: string
  Restrictions: TfrDesignerRestrictions = []
  OnLoadReport: TLoadReportEvent
  OnSaveReport: TSaveReportEvent
)TABLE";

} // namespace fenrik
