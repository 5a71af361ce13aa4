// Published properties of the class library's classes that the palette classes extend, and of the
// persistent helpers that designs stream (fonts, pens, brushes, pictures, string lists, collections).
// Properties are in declaration order, the order in which stored designs list them.
#include "designer/ComponentMetadata.h"

namespace fenrik {

// Supplies, as one block of text, the ancestry and streaming rules of the class library types
// beneath the palette. Nothing is computed here: a reader of the text follows a class to its
// ancestor and gathers properties on the way, so TSaveDialog gets its properties from TOpenDialog
// and TCommonDialog. A line gives a property's type and the conditions for writing it to a stored
// design. Lines marked defined stand for data that a class streams through its own code. Ancestors
// stand above their descendants, and property order is significant.
const char* const kMetadataVclClasses = R"TABLE(
class TObject
class TPersistent: TObject
class TComponent: TPersistent
  Name: TComponentName stored False
  Tag: Longint = 0
  // The design position of a component that is not a control.
  defined Left: Integer
  defined Top: Integer
class TBasicAction: TComponent
class TCollectionItem: TPersistent
class TCollection: TPersistent items TCollectionItem
class TOwnedCollection: TCollection
class TStrings: TPersistent
  defined Strings: TStringsData
class TStringList: TStrings

// ---- Graphics ----
class TGraphicsObject: TPersistent
class TFont: TGraphicsObject
  Charset: TFontCharset
  Color: TColor
  Height: Integer
  Name: TFontName
  Pitch: TFontPitch = fpDefault
  Size: Integer stored False
  Style: TFontStyles
class TPen: TGraphicsObject
  Color: TColor = clBlack
  Mode: TPenMode = pmCopy
  Style: TPenStyle = psSolid
  Width: Integer = 1
class TBrush: TGraphicsObject
  Color: TColor = clWhite
  Style: TBrushStyle = bsSolid
class TCanvas: TPersistent
  Brush: TBrush
  CopyMode: TCopyMode = cmSrcCopy
  Font: TFont
  Pen: TPen
class TGraphic: TPersistent
class TBitmap: TGraphic
  defined Data: TBinaryData
class TIcon: TGraphic
  defined Data: TBinaryData
class TMetafile: TGraphic
  defined Data: TBinaryData
class TPicture: TPersistent
  defined Data: TBinaryData
class TJPEGImage: TGraphic
  defined Data: TBinaryData
// The GIF picture (TGIFImage), streamed like the other graphics.
class TGIFImage: TGraphic
  defined Data: TBinaryData

// ---- Controls ----
class TSizeConstraints: TPersistent
  MaxHeight: TConstraintSize = 0
  MaxWidth: TConstraintSize = 0
  MinHeight: TConstraintSize = 0
  MinWidth: TConstraintSize = 0
class TControl: TComponent
  Left: Integer
  Top: Integer
  Width: Integer
  Height: Integer
  Cursor: TCursor = crDefault
  Hint: string stored IsHintStored
  HelpType: THelpType = htContext
  HelpKeyword: string stored IsHelpContextStored
  HelpContext: THelpContext = 0 stored IsHelpContextStored
  // Written for the root of a frame or form that is used as a control.
  defined IsControl: Boolean
class TWinControl: TControl
  // The size the anchors of its children refer to.
  defined DesignSize: TStringsData
class TGraphicControl: TControl
class TCustomControl: TWinControl
class TDragObject: TObject
class TDragDockObject: TDragObject
class TCustomImageList: TComponent
class TDragImageList: TCustomImageList
class TImageList: TDragImageList
  BlendColor: TColor = clNone
  BkColor: TColor = clNone
  AllocBy: Integer = 4
  DrawingStyle: TDrawingStyle = dsNormal
  Height: Integer = 16
  ImageType: TImageType = itImage
  Masked: Boolean = True
  OnChange: TNotifyEvent
  ShareImages: Boolean = False
  Width: Integer = 16
  defined Bitmap: TBinaryData

// ---- Forms ----
class TControlScrollBar: TPersistent
  ButtonSize: Integer = 0
  Color: TColor = clBtnHighlight
  Increment: TScrollBarInc stored IsIncrementStored
  Margin: Word = 0
  ParentColor: Boolean = True
  Position: Integer = 0
  Range: Integer = 0
  Smooth: Boolean = False
  Size: Integer = 0
  Style: TScrollBarStyle = ssRegular
  ThumbSize: Integer = 0
  Tracking: Boolean = False
  Visible: Boolean = True
class TScrollingWinControl: TWinControl
class TScrollBox: TScrollingWinControl
  Align: TAlign = alNone
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  AutoScroll: Boolean = True
  AutoSize: Boolean = False
  BevelEdges: TBevelEdges = [beLeft, beTop, beRight, beBottom]
  BevelInner: TBevelCut = bvRaised
  BevelOuter: TBevelCut = bvLowered
  BevelKind: TBevelKind = bkNone
  BevelWidth: TBevelWidth = 1
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  BorderStyle: TBorderStyle = bsSingle
  Constraints: TSizeConstraints
  DockSite: Boolean = False
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  Color: TColor = clWindow stored IsColorStored
  Ctl3D: Boolean stored IsCtl3DStored
  Font: TFont stored IsFontStored
  HorzScrollBar: TControlScrollBar
  ParentBiDiMode: Boolean = True
  ParentColor: Boolean = False
  ParentCtl3D: Boolean = True
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  ShowHint: Boolean stored IsShowHintStored
  TabOrder: TTabOrder = -1
  TabStop: Boolean = False
  VertScrollBar: TControlScrollBar
  Visible: Boolean = True
  OnCanResize: Controls.TCanResizeEvent
  OnClick: TNotifyEvent
  OnConstrainedResize: TConstrainedResizeEvent
  OnContextPopup: TContextPopupEvent
  OnDblClick: TNotifyEvent
  OnDockDrop: TDockDropEvent
  OnDockOver: TDockOverEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnGetSiteInfo: TGetSiteInfoEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnMouseWheel: TMouseWheelEvent
  OnMouseWheelDown: TMouseWheelUpDownEvent
  OnMouseWheelUp: TMouseWheelUpDownEvent
  OnResize: TNotifyEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
  OnUnDock: TUnDockEvent
class TCustomForm: TScrollingWinControl
class TForm: TCustomForm
  Action: TBasicAction
  ActiveControl: TWinControl
  Align: TAlign = alNone
  AlphaBlend: Boolean = False
  AlphaBlendValue: Byte = 255
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  AutoScroll: Boolean stored IsAutoScrollStored
  AutoSize: Boolean = False
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  BorderIcons: TBorderIcons = [biSystemMenu, biMinimize, biMaximize]
  BorderStyle: TFormBorderStyle = bsSizeable
  BorderWidth: TBorderWidth = 0
  Caption: TCaption stored IsCaptionStored
  ClientHeight: Integer stored IsClientSizeStored
  ClientWidth: Integer stored IsClientSizeStored
  Color: TColor = clBtnFace stored IsColorStored
  TransparentColor: Boolean = False
  TransparentColorValue: TColor = 0
  Constraints: TSizeConstraints
  Ctl3D: Boolean = True
  UseDockManager: Boolean = False
  DefaultMonitor: TDefaultMonitor = dmActiveForm
  DockSite: Boolean = False
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  ParentFont: Boolean = False
  Font: TFont stored IsFontStored
  FormStyle: TFormStyle = fsNormal
  Height: Integer stored IsFormSizeStored
  HelpFile: string
  HorzScrollBar: TControlScrollBar stored IsForm
  Icon: TIcon stored IsIconStored
  KeyPreview: Boolean = False
  Menu: TMainMenu
  OldCreateOrder: Boolean
  ObjectMenuItem: TMenuItem
  ParentBiDiMode: Boolean = True
  PixelsPerInch: Integer stored False
  PopupMenu: TPopupMenu
  Position: TPosition = poDesigned stored IsForm
  PrintScale: TPrintScale = poProportional stored IsForm
  Scaled: Boolean = True stored IsForm
  ScreenSnap: Boolean = False
  ShowHint: Boolean stored IsShowHintStored
  SnapBuffer: Integer = 10
  VertScrollBar: TControlScrollBar stored IsForm
  Visible: Boolean = False
  Width: Integer stored IsFormSizeStored
  WindowState: TWindowState = wsNormal stored IsForm
  WindowMenu: TMenuItem stored IsForm
  OnActivate: TNotifyEvent
  OnCanResize: Controls.TCanResizeEvent
  OnClick: TNotifyEvent
  OnClose: TCloseEvent
  OnCloseQuery: TCloseQueryEvent
  OnConstrainedResize: TConstrainedResizeEvent
  OnContextPopup: TContextPopupEvent
  OnCreate: TNotifyEvent
  OnDblClick: TNotifyEvent
  OnDestroy: TNotifyEvent
  OnDeactivate: TNotifyEvent
  OnDockDrop: TDockDropEvent
  OnDockOver: TDockOverEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDock: TEndDragEvent
  OnGetSiteInfo: TGetSiteInfoEvent
  OnHide: TNotifyEvent
  OnHelp: THelpEvent
  OnKeyDown: TKeyEvent
  OnKeyPress: TKeyPressEvent
  OnKeyUp: TKeyEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnMouseWheel: TMouseWheelEvent
  OnMouseWheelDown: TMouseWheelUpDownEvent
  OnMouseWheelUp: TMouseWheelUpDownEvent
  OnPaint: TNotifyEvent
  OnResize: TNotifyEvent
  OnShortCut: TShortCutEvent
  OnShow: TNotifyEvent
  OnStartDock: TStartDockEvent
  OnUnDock: TUnDockEvent
  // Written by the form's own streaming code, after every published property.
  defined PixelsPerInch: Integer
  defined TextHeight: Integer

// ---- Menus ----
class TMenuItem: TComponent
  Action: TBasicAction
  AutoCheck: Boolean = False
  AutoHotkeys: TMenuItemAutoFlag = maParent
  AutoLineReduction: TMenuItemAutoFlag = maParent
  Bitmap: TBitmap stored IsBitmapStored
  Break: TMenuBreak = mbNone
  Caption: string stored IsCaptionStored
  Checked: Boolean = False stored IsCheckedStored
  SubMenuImages: TCustomImageList
  Default: Boolean = False
  Enabled: Boolean = True stored IsEnabledStored
  GroupIndex: Byte = 0
  HelpContext: THelpContext = 0 stored IsHelpContextStored
  Hint: string stored IsHintStored
  ImageIndex: TImageIndex = -1 stored IsImageIndexStored
  RadioItem: Boolean = False
  ShortCut: TShortCut = 0 stored IsShortCutStored
  Visible: Boolean = True stored IsVisibleStored
  OnClick: TNotifyEvent
  OnDrawItem: TMenuDrawItemEvent
  OnAdvancedDrawItem: TAdvancedMenuDrawItemEvent
  OnMeasureItem: TMenuMeasureItemEvent
class TMenu: TComponent
  Items: TMenuItem readonly
class TMainMenu: TMenu
  AutoHotkeys: TMenuAutoFlag = maAutomatic
  AutoLineReduction: TMenuAutoFlag = maAutomatic
  AutoMerge: Boolean = False
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  Images: TCustomImageList
  OwnerDraw: Boolean = False
  ParentBiDiMode: Boolean = True
  OnChange: TMenuChangeEvent
class TPopupMenu: TMenu
  Alignment: TPopupAlignment = paLeft
  AutoHotkeys: TMenuAutoFlag = maAutomatic
  AutoLineReduction: TMenuAutoFlag = maAutomatic
  AutoPopup: Boolean = True
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  HelpContext: THelpContext = 0
  Images: TCustomImageList
  MenuAnimation: TMenuAnimation = []
  OwnerDraw: Boolean = False
  ParentBiDiMode: Boolean = True
  TrackButton: TTrackButton = tbRightButton
  OnChange: TMenuChangeEvent
  OnPopup: TNotifyEvent

// ---- StdCtrls ----
class TCustomEdit: TWinControl
class TEdit: TCustomEdit
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  AutoSelect: Boolean = True
  AutoSize: Boolean = True
  BevelEdges: TBevelEdges = [beLeft, beTop, beRight, beBottom]
  BevelInner: TBevelCut = bvRaised
  BevelKind: TBevelKind = bkNone
  BevelOuter: TBevelCut = bvLowered
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  BorderStyle: TBorderStyle = bsSingle
  CharCase: TEditCharCase = ecNormal
  Color: TColor = clWindow stored IsColorStored
  Constraints: TSizeConstraints
  Ctl3D: Boolean stored IsCtl3DStored
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  Font: TFont stored IsFontStored
  HideSelection: Boolean = True
  ImeMode: TImeMode = imDontCare
  ImeName: TImeName
  MaxLength: Integer = 0
  OEMConvert: Boolean = False
  ParentBiDiMode: Boolean = True
  ParentColor: Boolean = False
  ParentCtl3D: Boolean = True
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PasswordChar: Char = #0
  PopupMenu: TPopupMenu
  ReadOnly: Boolean = False
  ShowHint: Boolean stored IsShowHintStored
  TabOrder: TTabOrder = -1
  TabStop: Boolean = True
  Text: TCaption
  Visible: Boolean = True
  OnChange: TNotifyEvent
  OnClick: TNotifyEvent
  OnContextPopup: TContextPopupEvent
  OnDblClick: TNotifyEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnKeyDown: TKeyEvent
  OnKeyPress: TKeyPressEvent
  OnKeyUp: TKeyEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
class TCustomMaskEdit: TCustomEdit
class TMaskEdit: TCustomMaskEdit
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  AutoSelect: Boolean = True
  AutoSize: Boolean = True
  BevelEdges: TBevelEdges = [beLeft, beTop, beRight, beBottom]
  BevelInner: TBevelCut = bvRaised
  BevelKind: TBevelKind = bkNone
  BevelOuter: TBevelCut = bvLowered
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  BorderStyle: TBorderStyle = bsSingle
  CharCase: TEditCharCase = ecNormal
  Color: TColor = clWindow stored IsColorStored
  Constraints: TSizeConstraints
  Ctl3D: Boolean stored IsCtl3DStored
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  EditMask: string
  Font: TFont stored IsFontStored
  ImeMode: TImeMode = imDontCare
  ImeName: TImeName
  MaxLength: Integer = 0
  ParentBiDiMode: Boolean = True
  ParentColor: Boolean = False
  ParentCtl3D: Boolean = True
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PasswordChar: Char = #0
  PopupMenu: TPopupMenu
  ReadOnly: Boolean = False
  ShowHint: Boolean stored IsShowHintStored
  TabOrder: TTabOrder = -1
  TabStop: Boolean = True
  Text: TCaption
  Visible: Boolean = True
  OnChange: TNotifyEvent
  OnClick: TNotifyEvent
  OnContextPopup: TContextPopupEvent
  OnDblClick: TNotifyEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnKeyDown: TKeyEvent
  OnKeyPress: TKeyPressEvent
  OnKeyUp: TKeyEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
class TCustomMemo: TCustomEdit
class TMemo: TCustomMemo
  Align: TAlign = alNone
  Alignment: TAlignment = taLeftJustify
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  BevelEdges: TBevelEdges = [beLeft, beTop, beRight, beBottom]
  BevelInner: TBevelCut = bvRaised
  BevelKind: TBevelKind = bkNone
  BevelOuter: TBevelCut = bvLowered
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  BorderStyle: TBorderStyle = bsSingle
  Color: TColor = clWindow stored IsColorStored
  Constraints: TSizeConstraints
  Ctl3D: Boolean stored IsCtl3DStored
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  Font: TFont stored IsFontStored
  HideSelection: Boolean = True
  ImeMode: TImeMode = imDontCare
  ImeName: TImeName
  Lines: TStrings
  MaxLength: Integer = 0
  OEMConvert: Boolean = False
  ParentBiDiMode: Boolean = True
  ParentColor: Boolean = False
  ParentCtl3D: Boolean = True
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  ReadOnly: Boolean = False
  ScrollBars: TScrollStyle = ssNone
  ShowHint: Boolean stored IsShowHintStored
  TabOrder: TTabOrder = -1
  TabStop: Boolean = True
  Visible: Boolean = True
  WantReturns: Boolean = True
  WantTabs: Boolean = False
  WordWrap: Boolean = True
  OnChange: TNotifyEvent
  OnClick: TNotifyEvent
  OnContextPopup: TContextPopupEvent
  OnDblClick: TNotifyEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnKeyDown: TKeyEvent
  OnKeyPress: TKeyPressEvent
  OnKeyUp: TKeyEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
class TCustomLabel: TGraphicControl
class TLabel: TCustomLabel
  Align: TAlign = alNone
  Alignment: TAlignment = taLeftJustify
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  AutoSize: Boolean = True
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  Caption: TCaption stored IsCaptionStored
  Color: TColor = clBtnFace stored IsColorStored
  Constraints: TSizeConstraints
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  FocusControl: TWinControl
  Font: TFont stored IsFontStored
  ParentBiDiMode: Boolean = True
  ParentColor: Boolean = True
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  ShowAccelChar: Boolean = True
  ShowHint: Boolean stored IsShowHintStored
  Transparent: Boolean stored IsTransparentStored
  Layout: TTextLayout = tlTop
  Visible: Boolean = True
  WordWrap: Boolean = False
  OnClick: TNotifyEvent
  OnContextPopup: TContextPopupEvent
  OnDblClick: TNotifyEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
class TButtonControl: TWinControl
class TButton: TButtonControl
  Action: TBasicAction
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  Cancel: Boolean = False
  Caption: TCaption stored IsCaptionStored
  Constraints: TSizeConstraints
  Default: Boolean = False
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  Font: TFont stored IsFontStored
  ModalResult: TModalResult = 0
  ParentBiDiMode: Boolean = True
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  ShowHint: Boolean stored IsShowHintStored
  TabOrder: TTabOrder = -1
  TabStop: Boolean = True
  Visible: Boolean = True
  OnClick: TNotifyEvent
  OnContextPopup: TContextPopupEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnKeyDown: TKeyEvent
  OnKeyPress: TKeyPressEvent
  OnKeyUp: TKeyEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
class TCustomCheckBox: TButtonControl
class TCheckBox: TCustomCheckBox
  Action: TBasicAction
  Alignment: TLeftRight = taRightJustify
  AllowGrayed: Boolean = False
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  Caption: TCaption stored IsCaptionStored
  Checked: Boolean stored IsCheckedStored
  Color: TColor = clBtnFace stored IsColorStored
  Constraints: TSizeConstraints
  Ctl3D: Boolean stored IsCtl3DStored
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  Font: TFont stored IsFontStored
  ParentBiDiMode: Boolean = True
  ParentColor: Boolean = True
  ParentCtl3D: Boolean = True
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  ShowHint: Boolean stored IsShowHintStored
  State: TCheckBoxState = cbUnchecked
  TabOrder: TTabOrder = -1
  TabStop: Boolean = True
  Visible: Boolean = True
  OnClick: TNotifyEvent
  OnContextPopup: TContextPopupEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnKeyDown: TKeyEvent
  OnKeyPress: TKeyPressEvent
  OnKeyUp: TKeyEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
class TRadioButton: TButtonControl
  Action: TBasicAction
  Alignment: TLeftRight = taRightJustify
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  Caption: TCaption stored IsCaptionStored
  Checked: Boolean = False
  Color: TColor = clBtnFace stored IsColorStored
  Constraints: TSizeConstraints
  Ctl3D: Boolean stored IsCtl3DStored
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  Font: TFont stored IsFontStored
  ParentBiDiMode: Boolean = True
  ParentColor: Boolean = True
  ParentCtl3D: Boolean = True
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  ShowHint: Boolean stored IsShowHintStored
  TabOrder: TTabOrder = -1
  TabStop: Boolean = False
  Visible: Boolean = True
  OnClick: TNotifyEvent
  OnContextPopup: TContextPopupEvent
  OnDblClick: TNotifyEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnKeyDown: TKeyEvent
  OnKeyPress: TKeyPressEvent
  OnKeyUp: TKeyEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
class TCustomListControl: TWinControl
class TCustomMultiSelectListControl: TCustomListControl
class TCustomListBox: TCustomMultiSelectListControl
class TListBox: TCustomListBox
  Style: TListBoxStyle = lbStandard
  AutoComplete: Boolean = True
  Align: TAlign = alNone
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  BevelEdges: TBevelEdges = [beLeft, beTop, beRight, beBottom]
  BevelInner: TBevelCut = bvRaised
  BevelKind: TBevelKind = bkNone
  BevelOuter: TBevelCut = bvLowered
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  BorderStyle: TBorderStyle = bsSingle
  Color: TColor = clWindow stored IsColorStored
  Columns: Integer = 0
  Constraints: TSizeConstraints
  Ctl3D: Boolean stored IsCtl3DStored
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  ExtendedSelect: Boolean = True
  Font: TFont stored IsFontStored
  ImeMode: TImeMode = imDontCare
  ImeName: TImeName
  IntegralHeight: Boolean = False
  ItemHeight: Integer stored IsItemHeightStored
  Items: TStrings
  MultiSelect: Boolean = False
  ParentBiDiMode: Boolean = True
  ParentColor: Boolean = False
  ParentCtl3D: Boolean = True
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  ScrollWidth: Integer = 0
  ShowHint: Boolean stored IsShowHintStored
  Sorted: Boolean = False
  TabOrder: TTabOrder = -1
  TabStop: Boolean = True
  TabWidth: Integer = 0
  Visible: Boolean = True
  OnClick: TNotifyEvent
  OnContextPopup: TContextPopupEvent
  OnData: TLBGetDataEvent
  OnDataFind: TLBFindDataEvent
  OnDataObject: TLBGetDataObjectEvent
  OnDblClick: TNotifyEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnDrawItem: TDrawItemEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnKeyDown: TKeyEvent
  OnKeyPress: TKeyPressEvent
  OnKeyUp: TKeyEvent
  OnMeasureItem: TMeasureItemEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
class TCustomCombo: TCustomListControl
class TCustomComboBox: TCustomCombo
class TComboBox: TCustomComboBox
  AutoComplete: Boolean = True
  AutoDropDown: Boolean = False
  AutoCloseUp: Boolean = False
  BevelEdges: TBevelEdges = [beLeft, beTop, beRight, beBottom]
  BevelInner: TBevelCut = bvRaised
  BevelKind: TBevelKind = bkNone
  BevelOuter: TBevelCut = bvLowered
  Style: TComboBoxStyle = csDropDown
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  CharCase: TEditCharCase = ecNormal
  Color: TColor = clWindow stored IsColorStored
  Constraints: TSizeConstraints
  Ctl3D: Boolean stored IsCtl3DStored
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  DropDownCount: Integer = 8
  Enabled: Boolean = True
  Font: TFont stored IsFontStored
  ImeMode: TImeMode = imDontCare
  ImeName: TImeName
  ItemHeight: Integer stored IsItemHeightStored
  ItemIndex: Integer = -1
  MaxLength: Integer = 0
  ParentBiDiMode: Boolean = True
  ParentColor: Boolean = False
  ParentCtl3D: Boolean = True
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  ShowHint: Boolean stored IsShowHintStored
  Sorted: Boolean = False
  TabOrder: TTabOrder = -1
  TabStop: Boolean = True
  Text: TCaption
  Visible: Boolean = True
  OnChange: TNotifyEvent
  OnClick: TNotifyEvent
  OnCloseUp: TNotifyEvent
  OnContextPopup: TContextPopupEvent
  OnDblClick: TNotifyEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnDrawItem: TDrawItemEvent
  OnDropDown: TNotifyEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnKeyDown: TKeyEvent
  OnKeyPress: TKeyPressEvent
  OnKeyUp: TKeyEvent
  OnMeasureItem: TMeasureItemEvent
  OnSelect: TNotifyEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
  Items: TStrings
class TCustomGroupBox: TCustomControl
class TGroupBox: TCustomGroupBox
  Align: TAlign = alNone
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  Caption: TCaption stored IsCaptionStored
  Color: TColor = clBtnFace stored IsColorStored
  Constraints: TSizeConstraints
  Ctl3D: Boolean stored IsCtl3DStored
  DockSite: Boolean = False
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  Font: TFont stored IsFontStored
  ParentBiDiMode: Boolean = True
  ParentBackground: Boolean = True
  ParentColor: Boolean = True
  ParentCtl3D: Boolean = True
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  ShowHint: Boolean stored IsShowHintStored
  TabOrder: TTabOrder = -1
  TabStop: Boolean = False
  Visible: Boolean = True
  OnClick: TNotifyEvent
  OnContextPopup: TContextPopupEvent
  OnDblClick: TNotifyEvent
  OnDragDrop: TDragDropEvent
  OnDockDrop: TDockDropEvent
  OnDockOver: TDockOverEvent
  OnDragOver: TDragOverEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnGetSiteInfo: TGetSiteInfoEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
  OnUnDock: TUnDockEvent
class TScrollBar: TWinControl
  Align: TAlign = alNone
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  Constraints: TSizeConstraints
  Ctl3D: Boolean stored IsCtl3DStored
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  Kind: TScrollBarKind = sbHorizontal
  LargeChange: TScrollBarInc = 1
  Max: Integer = 100
  Min: Integer = 0
  PageSize: Integer
  ParentBiDiMode: Boolean = True
  ParentCtl3D: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  Position: Integer = 0
  ShowHint: Boolean stored IsShowHintStored
  SmallChange: TScrollBarInc = 1
  TabOrder: TTabOrder = -1
  TabStop: Boolean = True
  Visible: Boolean = True
  OnContextPopup: TContextPopupEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnKeyDown: TKeyEvent
  OnKeyPress: TKeyPressEvent
  OnKeyUp: TKeyEvent
  OnChange: TNotifyEvent
  OnScroll: TScrollEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent

// ---- CheckLst ----
class TCheckListBox: TCustomListBox
  OnClickCheck: TNotifyEvent
  Align: TAlign = alNone
  AllowGrayed: Boolean = False
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  AutoComplete: Boolean = True
  BevelEdges: TBevelEdges = [beLeft, beTop, beRight, beBottom]
  BevelInner: TBevelCut = bvRaised
  BevelKind: TBevelKind = bkNone
  BevelOuter: TBevelCut = bvLowered
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  BorderStyle: TBorderStyle = bsSingle
  Color: TColor = clWindow stored IsColorStored
  Columns: Integer = 0
  Constraints: TSizeConstraints
  Ctl3D: Boolean stored IsCtl3DStored
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  Flat: Boolean = True
  Font: TFont stored IsFontStored
  ImeMode: TImeMode = imDontCare
  ImeName: TImeName
  IntegralHeight: Boolean = False
  ItemHeight: Integer stored IsItemHeightStored
  Items: TStrings
  ParentBiDiMode: Boolean = True
  ParentColor: Boolean = False
  ParentCtl3D: Boolean = True
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  ShowHint: Boolean stored IsShowHintStored
  Sorted: Boolean = False
  Style: TListBoxStyle = lbStandard
  TabOrder: TTabOrder = -1
  TabStop: Boolean = True
  TabWidth: Integer = 0
  Visible: Boolean = True
  OnClick: TNotifyEvent
  OnContextPopup: TContextPopupEvent
  OnDblClick: TNotifyEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnDrawItem: TDrawItemEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnKeyDown: TKeyEvent
  OnKeyPress: TKeyPressEvent
  OnKeyUp: TKeyEvent
  OnMeasureItem: TMeasureItemEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent

// ---- ExtCtrls ----
class TCustomPanel: TCustomControl
class TPanel: TCustomPanel
  Align: TAlign = alNone
  Alignment: TAlignment = taCenter
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  AutoSize: Boolean = False
  BevelInner: TBevelCut = bvNone
  BevelOuter: TBevelCut = bvRaised
  BevelWidth: TBevelWidth = 1
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  BorderWidth: TBorderWidth = 0
  BorderStyle: TBorderStyle = bsNone
  Caption: TCaption stored IsCaptionStored
  Color: TColor = clBtnFace stored IsColorStored
  Constraints: TSizeConstraints
  Ctl3D: Boolean stored IsCtl3DStored
  UseDockManager: Boolean = True
  DockSite: Boolean = False
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  FullRepaint: Boolean = True
  Font: TFont stored IsFontStored
  Locked: Boolean = False
  ParentBiDiMode: Boolean = True
  ParentBackground: Boolean stored FParentBackgroundSet
  ParentColor: Boolean = False
  ParentCtl3D: Boolean = True
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  ShowHint: Boolean stored IsShowHintStored
  TabOrder: TTabOrder = -1
  TabStop: Boolean = False
  Visible: Boolean = True
  OnCanResize: Controls.TCanResizeEvent
  OnClick: TNotifyEvent
  OnConstrainedResize: TConstrainedResizeEvent
  OnContextPopup: TContextPopupEvent
  OnDockDrop: TDockDropEvent
  OnDockOver: TDockOverEvent
  OnDblClick: TNotifyEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnGetSiteInfo: TGetSiteInfoEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnResize: TNotifyEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
  OnUnDock: TUnDockEvent
class TCustomRadioGroup: TCustomGroupBox
class TRadioGroup: TCustomRadioGroup
  Align: TAlign = alNone
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  Caption: TCaption stored IsCaptionStored
  Color: TColor = clBtnFace stored IsColorStored
  Columns: Integer = 1
  Constraints: TSizeConstraints
  Ctl3D: Boolean stored IsCtl3DStored
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  Font: TFont stored IsFontStored
  ItemIndex: Integer = -1
  Items: TStrings
  ParentBiDiMode: Boolean = True
  ParentBackground: Boolean = True
  ParentColor: Boolean = True
  ParentCtl3D: Boolean = True
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  ShowHint: Boolean stored IsShowHintStored
  TabOrder: TTabOrder = -1
  TabStop: Boolean = False
  Visible: Boolean = True
  OnClick: TNotifyEvent
  OnContextPopup: TContextPopupEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
class TBevel: TGraphicControl
  Align: TAlign = alNone
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  Constraints: TSizeConstraints
  ParentShowHint: Boolean = True
  Shape: TBevelShape = bsBox
  ShowHint: Boolean stored IsShowHintStored
  Style: TBevelStyle = bsLowered
  Visible: Boolean = True
class TShape: TGraphicControl
  Align: TAlign = alNone
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  Brush: TBrush
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  Constraints: TSizeConstraints
  ParentShowHint: Boolean = True
  Pen: TPen
  Shape: TShapeType = stRectangle
  ShowHint: Boolean stored IsShowHintStored
  Visible: Boolean = True
  OnContextPopup: TContextPopupEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
class TPaintBox: TGraphicControl
  Align: TAlign = alNone
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  Color: TColor = clBtnFace stored IsColorStored
  Constraints: TSizeConstraints
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  Font: TFont stored IsFontStored
  ParentColor: Boolean = True
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  ShowHint: Boolean stored IsShowHintStored
  Visible: Boolean = True
  OnClick: TNotifyEvent
  OnContextPopup: TContextPopupEvent
  OnDblClick: TNotifyEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnPaint: TNotifyEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
class TImage: TGraphicControl
  Align: TAlign = alNone
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  AutoSize: Boolean = False
  Center: Boolean = False
  Constraints: TSizeConstraints
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  IncrementalDisplay: Boolean = False
  ParentShowHint: Boolean = True
  Picture: TPicture
  PopupMenu: TPopupMenu
  Proportional: Boolean = False
  ShowHint: Boolean stored IsShowHintStored
  Stretch: Boolean = False
  Transparent: Boolean = False
  Visible: Boolean = True
  OnClick: TNotifyEvent
  OnContextPopup: TContextPopupEvent
  OnDblClick: TNotifyEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnProgress: TProgressEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
class TSplitter: TGraphicControl
  Align: TAlign = alLeft
  Color: TColor stored IsColorStored
  Constraints: TSizeConstraints
  Beveled: Boolean = False
  MinSize: Word = 30
  ParentColor: Boolean = True
  ResizeStyle: TResizeStyle = rsPattern
  Visible: Boolean = True
  OnCanResize: ExtCtrls.TCanResizeEvent
  OnMoved: TNotifyEvent
  OnPaint: TNotifyEvent
class TTimer: TComponent
  Enabled: Boolean = True
  Interval: Cardinal = 1000
  OnTimer: TNotifyEvent
class TPage: TCustomControl
  Caption: TCaption
  Height: Integer stored False
  TabOrder: TTabOrder stored False
  Visible: Boolean stored False
  Width: Integer stored False
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnResize: TNotifyEvent
class TNotebook: TCustomControl
  ActivePage: string stored False
  Align: TAlign = alNone
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  Color: TColor stored IsColorStored
  Constraints: TSizeConstraints
  Ctl3D: Boolean stored IsCtl3DStored
  DragCursor: TCursor = crDrag
  DragMode: TDragMode = dmManual
  Font: TFont stored IsFontStored
  Enabled: Boolean = True
  PageIndex: Integer = 0
  Pages: TStrings stored False
  ParentColor: Boolean = True
  ParentCtl3D: Boolean = True
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  ShowHint: Boolean stored IsShowHintStored
  TabOrder: TTabOrder = -1
  TabStop: Boolean = False
  Visible: Boolean = True
  OnClick: TNotifyEvent
  OnContextPopup: TContextPopupEvent
  OnDblClick: TNotifyEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnPageChanged: TNotifyEvent
  OnStartDrag: TStartDragEvent

// ---- Buttons ----
class TSpeedButton: TGraphicControl
  Action: TBasicAction
  Align: TAlign = alNone
  AllowAllUp: Boolean = False
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  Constraints: TSizeConstraints
  GroupIndex: Integer = 0
  Down: Boolean = False
  Caption: TCaption stored IsCaptionStored
  Enabled: Boolean = True
  Flat: Boolean = False
  Font: TFont stored IsFontStored
  Glyph: TBitmap
  Layout: TButtonLayout = blGlyphLeft
  Margin: Integer = -1
  NumGlyphs: TNumGlyphs = 1
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  ParentBiDiMode: Boolean = True
  PopupMenu: TPopupMenu
  ShowHint: Boolean stored IsShowHintStored
  Spacing: Integer = 4
  Transparent: Boolean = True
  Visible: Boolean = True
  OnClick: TNotifyEvent
  OnDblClick: TNotifyEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent

// ---- Tabs ----
class TTabSet: TCustomControl
  Align: TAlign = alNone
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  AutoScroll: Boolean = True
  BackgroundColor: TColor = clBtnFace
  Constraints: TSizeConstraints
  DitherBackground: Boolean = True
  DragCursor: TCursor = crDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  EndMargin: Integer = 5
  Font: TFont stored IsFontStored
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  ShowHint: Boolean stored IsShowHintStored
  StartMargin: Integer = 5
  SelectedColor: TColor = clBtnFace
  SoftTop: Boolean = False
  Style: Tabs.TTabStyle = tsStandard
  TabHeight: Integer = 20
  Tabs: TStrings
  TabIndex: Integer = -1
  UnselectedColor: TColor = clWindow
  Visible: Boolean = True
  OnClick: TNotifyEvent
  OnChange: TTabChangeEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnDrawTab: Tabs.TDrawTabEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnMeasureTab: TMeasureTabEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnStartDrag: TStartDragEvent

// ---- Grids ----
class TCustomGrid: TCustomControl
class TCustomDrawGrid: TCustomGrid
class TDrawGrid: TCustomDrawGrid
  Align: TAlign = alNone
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  BevelEdges: TBevelEdges = [beLeft, beTop, beRight, beBottom]
  BevelInner: TBevelCut = bvRaised
  BevelKind: TBevelKind = bkNone
  BevelOuter: TBevelCut = bvLowered
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  BorderStyle: TBorderStyle = bsSingle
  Color: TColor = clWindow stored IsColorStored
  ColCount: Longint = 5
  Constraints: TSizeConstraints
  Ctl3D: Boolean stored IsCtl3DStored
  DefaultColWidth: Integer = 64
  DefaultRowHeight: Integer = 24
  DefaultDrawing: Boolean = True
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  FixedColor: TColor = clBtnFace
  FixedCols: Integer = 1
  RowCount: Longint = 5
  FixedRows: Integer = 1
  Font: TFont stored IsFontStored
  GridLineWidth: Integer = 1
  Options: TGridOptions = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect]
  ParentBiDiMode: Boolean = True
  ParentColor: Boolean = False
  ParentCtl3D: Boolean = True
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  ScrollBars: TScrollStyle = ssBoth
  ShowHint: Boolean stored IsShowHintStored
  TabOrder: TTabOrder = -1
  TabStop: Boolean = True
  Visible: Boolean = True
  OnClick: TNotifyEvent
  OnColumnMoved: TMovedEvent
  OnContextPopup: TContextPopupEvent
  OnDblClick: TNotifyEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnDrawCell: TDrawCellEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnGetEditMask: TGetEditEvent
  OnGetEditText: TGetEditEvent
  OnKeyDown: TKeyEvent
  OnKeyPress: TKeyPressEvent
  OnKeyUp: TKeyEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnMouseWheelDown: TMouseWheelUpDownEvent
  OnMouseWheelUp: TMouseWheelUpDownEvent
  OnRowMoved: TMovedEvent
  OnSelectCell: TSelectCellEvent
  OnSetEditText: TSetEditEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
  OnTopLeftChanged: TNotifyEvent
  // Column widths and row heights that differ from the defaults.
  defined ColWidths: TStringsData
  defined RowHeights: TStringsData
class TStringGrid: TDrawGrid

// ---- ComCtrls ----
class TCustomTabControl: TWinControl
class TTabControl: TCustomTabControl
  Align: TAlign = alNone
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  Constraints: TSizeConstraints
  DockSite: Boolean = False
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  Font: TFont stored IsFontStored
  HotTrack: Boolean = False
  Images: TCustomImageList
  MultiLine: Boolean = False
  MultiSelect: Boolean = False
  OwnerDraw: Boolean = False
  ParentBiDiMode: Boolean = True
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  RaggedRight: Boolean = False
  ScrollOpposite: Boolean = False
  ShowHint: Boolean stored IsShowHintStored
  Style: ComCtrls.TTabStyle = tsTabs
  TabHeight: SmallInt = 0
  TabOrder: TTabOrder = -1
  TabPosition: TTabPosition = tpTop
  Tabs: TStrings
  TabIndex: Integer = -1
  TabStop: Boolean = True
  TabWidth: SmallInt = 0
  Visible: Boolean = True
  OnChange: TNotifyEvent
  OnChanging: TTabChangingEvent
  OnContextPopup: TContextPopupEvent
  OnDockDrop: TDockDropEvent
  OnDockOver: TDockOverEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnDrawTab: ComCtrls.TDrawTabEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnGetImageIndex: TTabGetImageEvent
  OnGetSiteInfo: TGetSiteInfoEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnResize: TNotifyEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
  OnUnDock: TUnDockEvent
class TPageControl: TCustomTabControl
  ActivePage: TTabSheet
  Align: TAlign = alNone
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  Constraints: TSizeConstraints
  DockSite: Boolean = False
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  Font: TFont stored IsFontStored
  HotTrack: Boolean = False
  Images: TCustomImageList
  MultiLine: Boolean = False
  OwnerDraw: Boolean = False
  ParentBiDiMode: Boolean = True
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  RaggedRight: Boolean = False
  ScrollOpposite: Boolean = False
  ShowHint: Boolean stored IsShowHintStored
  Style: ComCtrls.TTabStyle = tsTabs
  TabHeight: SmallInt = 0
  TabIndex: Integer stored False
  TabOrder: TTabOrder = -1
  TabPosition: TTabPosition = tpTop
  TabStop: Boolean = True
  TabWidth: SmallInt = 0
  Visible: Boolean = True
  OnChange: TNotifyEvent
  OnChanging: TTabChangingEvent
  OnContextPopup: TContextPopupEvent
  OnDockDrop: TDockDropEvent
  OnDockOver: TDockOverEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnDrawTab: ComCtrls.TDrawTabEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnGetImageIndex: TTabGetImageEvent
  OnGetSiteInfo: TGetSiteInfoEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnResize: TNotifyEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
  OnUnDock: TUnDockEvent
class TTabSheet: TWinControl
  BorderWidth: TBorderWidth = 0
  Caption: TCaption stored IsCaptionStored
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  Font: TFont stored IsFontStored
  Height: Integer stored False
  Highlighted: Boolean = False
  ImageIndex: TImageIndex = 0
  Left: Integer stored False
  Constraints: TSizeConstraints
  PageIndex: Integer stored False
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  ShowHint: Boolean stored IsShowHintStored
  TabVisible: Boolean = True
  Top: Integer stored False
  Visible: Boolean stored False
  Width: Integer stored False
  OnContextPopup: TContextPopupEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnHide: TNotifyEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnResize: TNotifyEvent
  OnShow: TNotifyEvent
  OnStartDrag: TStartDragEvent
class TTrackBar: TWinControl
  Align: TAlign = alNone
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  BorderWidth: TBorderWidth = 0
  Constraints: TSizeConstraints
  Ctl3D: Boolean stored IsCtl3DStored
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  Frequency: Integer = 1
  LineSize: Integer = 1
  Max: Integer = 10
  Min: Integer = 0
  Orientation: TTrackBarOrientation = trHorizontal
  PageSize: Integer = 2
  ParentCtl3D: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  Position: Integer = 0
  SelEnd: Integer = 0
  SelStart: Integer = 0
  ShowHint: Boolean stored IsShowHintStored
  SliderVisible: Boolean = True
  TabOrder: TTabOrder = -1
  TabStop: Boolean = True
  ThumbLength: Integer = 20
  TickMarks: TTickMark = tmBottomRight
  TickStyle: TTickStyle = tsAuto
  Visible: Boolean = True
  OnContextPopup: TContextPopupEvent
  OnChange: TNotifyEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnKeyDown: TKeyEvent
  OnKeyPress: TKeyPressEvent
  OnKeyUp: TKeyEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
class TProgressBar: TWinControl
  Align: TAlign = alNone
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  BorderWidth: TBorderWidth = 0
  Constraints: TSizeConstraints
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  Min: Integer = 0
  Max: Integer = 100
  Orientation: TProgressBarOrientation = pbHorizontal
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  Position: Integer = 0
  Smooth: Boolean = False
  Step: Integer = 10
  ShowHint: Boolean stored IsShowHintStored
  TabOrder: TTabOrder = -1
  TabStop: Boolean = False
  Visible: Boolean = True
  OnContextPopup: TContextPopupEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
class TTextAttributes: TPersistent
class TParaAttributes: TPersistent
class TCustomRichEdit: TCustomMemo
class TRichEdit: TCustomRichEdit
  Align: TAlign = alNone
  Alignment: TAlignment = taLeftJustify
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  BevelEdges: TBevelEdges = [beLeft, beTop, beRight, beBottom]
  BevelInner: TBevelCut = bvRaised
  BevelOuter: TBevelCut = bvLowered
  BevelKind: TBevelKind = bkNone
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  BorderStyle: TBorderStyle = bsSingle
  BorderWidth: TBorderWidth = 0
  Color: TColor = clWindow stored IsColorStored
  Ctl3D: Boolean stored IsCtl3DStored
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  Font: TFont stored IsFontStored
  HideSelection: Boolean = True
  HideScrollBars: Boolean = True
  ImeMode: TImeMode = imDontCare
  ImeName: TImeName
  Constraints: TSizeConstraints
  Lines: TStrings
  MaxLength: Integer = 0
  ParentBiDiMode: Boolean = True
  ParentColor: Boolean = False
  ParentCtl3D: Boolean = True
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PlainText: Boolean = False
  PopupMenu: TPopupMenu
  ReadOnly: Boolean = False
  ScrollBars: TScrollStyle = ssNone
  ShowHint: Boolean stored IsShowHintStored
  TabOrder: TTabOrder = -1
  TabStop: Boolean = True
  Visible: Boolean = True
  WantTabs: Boolean = False
  WantReturns: Boolean = True
  WordWrap: Boolean = True
  OnChange: TNotifyEvent
  OnContextPopup: TContextPopupEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnKeyDown: TKeyEvent
  OnKeyPress: TKeyPressEvent
  OnKeyUp: TKeyEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnMouseWheel: TMouseWheelEvent
  OnMouseWheelDown: TMouseWheelUpDownEvent
  OnMouseWheelUp: TMouseWheelUpDownEvent
  OnProtectChange: TRichEditProtectChange
  OnResizeRequest: TRichEditResizeEvent
  OnSaveClipboard: TRichEditSaveClipboard
  OnSelectionChange: TNotifyEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
class TTreeNode: TPersistent
class TTreeNodes: TPersistent
  // The nodes, written by the node list's own streaming code.
  defined Data: TBinaryData
  defined NodeData: TBinaryData
class TCustomTreeView: TWinControl
class TTreeView: TCustomTreeView
  Align: TAlign = alNone
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  AutoExpand: Boolean = False
  BevelEdges: TBevelEdges = [beLeft, beTop, beRight, beBottom]
  BevelInner: TBevelCut = bvRaised
  BevelOuter: TBevelCut = bvLowered
  BevelKind: TBevelKind = bkNone
  BevelWidth: TBevelWidth = 1
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  BorderStyle: TBorderStyle = bsSingle
  BorderWidth: TBorderWidth = 0
  ChangeDelay: Integer = 0
  Color: TColor = clWindow stored IsColorStored
  Ctl3D: Boolean stored IsCtl3DStored
  Constraints: TSizeConstraints
  DragKind: TDragKind = dkDrag
  DragCursor: TCursor = crDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  Font: TFont stored IsFontStored
  HideSelection: Boolean = True
  HotTrack: Boolean = False
  Images: TCustomImageList
  Indent: Integer
  MultiSelect: Boolean = False
  MultiSelectStyle: TMultiSelectStyle = [msControlSelect]
  ParentBiDiMode: Boolean = True
  ParentColor: Boolean = False
  ParentCtl3D: Boolean = True
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  ReadOnly: Boolean = False
  RightClickSelect: Boolean = False
  RowSelect: Boolean = False
  ShowButtons: Boolean = True
  ShowHint: Boolean stored IsShowHintStored
  ShowLines: Boolean = True
  ShowRoot: Boolean = True
  SortType: TSortType = stNone
  StateImages: TCustomImageList
  TabOrder: TTabOrder = -1
  TabStop: Boolean = True
  ToolTips: Boolean = True
  Visible: Boolean = True
  OnAddition: TTVChangedEvent
  OnAdvancedCustomDraw: TTVAdvancedCustomDrawEvent
  OnAdvancedCustomDrawItem: TTVAdvancedCustomDrawItemEvent
  OnChange: TTVChangedEvent
  OnChanging: TTVChangingEvent
  OnClick: TNotifyEvent
  OnCollapsed: TTVExpandedEvent
  OnCollapsing: TTVCollapsingEvent
  OnCompare: TTVCompareEvent
  OnContextPopup: TContextPopupEvent
  OnCreateNodeClass: TTVCreateNodeClassEvent
  OnCustomDraw: TTVCustomDrawEvent
  OnCustomDrawItem: TTVCustomDrawItemEvent
  OnDblClick: TNotifyEvent
  OnDeletion: TTVExpandedEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEdited: TTVEditedEvent
  OnEditing: TTVEditingEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnExpanding: TTVExpandingEvent
  OnExpanded: TTVExpandedEvent
  OnGetImageIndex: TTVExpandedEvent
  OnGetSelectedIndex: TTVExpandedEvent
  OnKeyDown: TKeyEvent
  OnKeyPress: TKeyPressEvent
  OnKeyUp: TKeyEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
  Items: TTreeNodes
class TListColumn: TCollectionItem
  Alignment: TAlignment = taLeftJustify
  AutoSize: Boolean = False
  Caption: string
  ImageIndex: TImageIndex = -1
  MaxWidth: TWidth = 0
  MinWidth: TWidth = 0
  Tag: Integer = 0
  Width: TWidth = 50
class TListColumns: TCollection items TListColumn
class TListItem: TPersistent
class TListItems: TPersistent
  // The items, written by the item list's own streaming code.
  defined Data: TBinaryData
  defined ItemData: TBinaryData
class TIconOptions: TPersistent
  Arrangement: TIconArrangement = iaTop
  AutoArrange: Boolean = False
  WrapText: Boolean = True
class TCustomListView: TWinControl
class TCustomMultiSelectListView: TCustomListView
class TListView: TCustomListView
  Action: TBasicAction
  Align: TAlign = alNone
  AllocBy: Integer = 0
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  BevelEdges: TBevelEdges = [beLeft, beTop, beRight, beBottom]
  BevelInner: TBevelCut = bvRaised
  BevelOuter: TBevelCut = bvLowered
  BevelKind: TBevelKind = bkNone
  BevelWidth: TBevelWidth = 1
  BiDiMode: TBiDiMode stored IsBiDiModeStored
  BorderStyle: TBorderStyle = bsSingle
  BorderWidth: TBorderWidth = 0
  Checkboxes: Boolean = False
  Color: TColor = clWindow stored IsColorStored
  Columns: TListColumns
  ColumnClick: Boolean = True
  Constraints: TSizeConstraints
  Ctl3D: Boolean stored IsCtl3DStored
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  Font: TFont stored IsFontStored
  FlatScrollBars: Boolean = False
  FullDrag: Boolean = False
  GridLines: Boolean = False
  HideSelection: Boolean = True
  HotTrack: Boolean = False
  HotTrackStyles: TListHotTrackStyles = []
  HoverTime: Integer = -1
  IconOptions: TIconOptions
  Items: TListItems
  LargeImages: TCustomImageList
  MultiSelect: Boolean = False
  OwnerData: Boolean = False
  OwnerDraw: Boolean = False
  ReadOnly: Boolean = False
  RowSelect: Boolean = False
  ParentBiDiMode: Boolean = True
  ParentColor: Boolean = False
  ParentFont: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  ShowColumnHeaders: Boolean = True
  ShowWorkAreas: Boolean = False
  ShowHint: Boolean stored IsShowHintStored
  SmallImages: TCustomImageList
  SortType: TSortType = stNone
  StateImages: TCustomImageList
  TabOrder: TTabOrder = -1
  TabStop: Boolean = True
  ViewStyle: TViewStyle = vsIcon
  Visible: Boolean = True
  OnAdvancedCustomDraw: TLVAdvancedCustomDrawEvent
  OnAdvancedCustomDrawItem: TLVAdvancedCustomDrawItemEvent
  OnAdvancedCustomDrawSubItem: TLVAdvancedCustomDrawSubItemEvent
  OnChange: TLVChangeEvent
  OnChanging: TLVChangingEvent
  OnClick: TNotifyEvent
  OnColumnClick: TLVColumnClickEvent
  OnColumnDragged: TNotifyEvent
  OnColumnRightClick: TLVColumnRClickEvent
  OnCompare: TLVCompareEvent
  OnContextPopup: TContextPopupEvent
  OnCustomDraw: TLVCustomDrawEvent
  OnCustomDrawItem: TLVCustomDrawItemEvent
  OnCustomDrawSubItem: TLVCustomDrawSubItemEvent
  OnData: TLVOwnerDataEvent
  OnDataFind: TLVOwnerDataFindEvent
  OnDataHint: TLVOwnerDataHintEvent
  OnDataStateChange: TLVOwnerDataStateChangeEvent
  OnDblClick: TNotifyEvent
  OnDeletion: TLVDeletedEvent
  OnDrawItem: TLVDrawItemEvent
  OnEdited: TLVEditedEvent
  OnEditing: TLVEditingEvent
  OnEndDock: TEndDragEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnGetImageIndex: TLVNotifyEvent
  OnGetSubItemImage: TLVSubItemImageEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnInfoTip: TLVInfoTipEvent
  OnInsert: TLVDeletedEvent
  OnKeyDown: TKeyEvent
  OnKeyPress: TKeyPressEvent
  OnKeyUp: TKeyEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnResize: TNotifyEvent
  OnSelectItem: TLVSelectItemEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
  OnCreateItemClass: TLVCreateItemClassEvent

// ---- Dialogs ----
class TCommonDialog: TComponent
  Ctl3D: Boolean = True
  HelpContext: THelpContext = 0
  OnClose: TNotifyEvent
  OnShow: TNotifyEvent
class TFontDialog: TCommonDialog
  Font: TFont
  Device: TFontDialogDevice = fdScreen
  MinFontSize: Integer = 0
  MaxFontSize: Integer = 0
  Options: TFontDialogOptions = [fdEffects]
  OnApply: TFDApplyEvent
class TColorDialog: TCommonDialog
  Color: TColor = clBlack
  CustomColors: TStrings
  Options: TColorDialogOptions = []
class TPrintDialog: TCommonDialog
  Collate: Boolean = False
  Copies: Integer = 0
  FromPage: Integer = 0
  MinPage: Integer = 0
  MaxPage: Integer = 0
  Options: TPrintDialogOptions = []
  PrintToFile: Boolean = False
  PrintRange: TPrintRange = prAllPages
  ToPage: Integer = 0
class TPrinterSetupDialog: TCommonDialog
class TOpenDialog: TCommonDialog
  DefaultExt: string
  FileName: TFileName
  Filter: string
  FilterIndex: Integer = 1
  InitialDir: string
  Options: TOpenOptions = [ofHideReadOnly, ofEnableSizing]
  OptionsEx: TOpenOptionsEx = []
  Title: string
  OnCanClose: TCloseQueryEvent
  OnFolderChange: TNotifyEvent
  OnSelectionChange: TNotifyEvent
  OnTypeChange: TNotifyEvent
  OnIncludeItem: TIncludeItemEvent
class TSaveDialog: TOpenDialog

// ---- OleCtnrs ----
class TOleContainer: TCustomControl
  AllowInPlace: Boolean = True
  AllowActiveDoc: Boolean = True
  AutoActivate: TAutoActivate = aaDoubleClick
  AutoVerbMenu: Boolean = True
  Align: TAlign = alNone
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  BorderStyle: TBorderStyle = bsSingle
  Caption: TCaption stored IsCaptionStored
  Color: TColor = clWindow stored IsColorStored
  Constraints: TSizeConstraints
  CopyOnSave: Boolean = True
  Ctl3D: Boolean stored IsCtl3DStored
  DragCursor: TCursor = crDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  Iconic: Boolean = False
  OldStreamFormat: Boolean = False
  ParentColor: Boolean = False
  ParentCtl3D: Boolean = True
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  ShowHint: Boolean stored IsShowHintStored
  SizeMode: TSizeMode = smClip
  TabOrder: TTabOrder = -1
  TabStop: Boolean = True
  Visible: Boolean = True
  OnActivate: TNotifyEvent
  OnClick: TNotifyEvent
  OnContextPopup: TContextPopupEvent
  OnDeactivate: TNotifyEvent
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
  OnObjectMove: TObjectMoveEvent
  OnResize: TNotifyEvent
  OnStartDrag: TStartDragEvent
  // The embedded object, written by the container's own streaming code.
  defined Data: TBinaryData
)TABLE";

} // namespace fenrik
