// Published properties of this program's own designable classes: the event-driven datasets, the
// data source, the data-aware controls, the data grid, the button grid and its locator, and the
// settings store, with the grid's column classes (TColumn, TColumnTitle) registered for streaming
// alongside them.
#include "designer/ComponentMetadata.h"

namespace fenrik {

// Holds, as one block of text, a description of Delphi classes that ties datasets, data-aware
// controls, grids and a settings store together. Each class line names its parent, and the
// indented lines below add to or override what the parent contributes, so a full property list
// comes from walking up the ancestors. Data links run from a control's DataSource to a
// TFDataSource and on to its DataSet, while MasterSource ties one dataset to another through the
// same class. Parents and event types such as TfrDataset, TRxDrawGrid and TFixedCellClickEvent are
// declared in kMetadataPacks, so names must be resolved across both tables.
const char* const kMetadataDataClasses = R"TABLE(
enum TFieldType = ftUnknown ftString ftSmallint ftInteger ftWord ftBoolean ftFloat ftCurrency ftBCD ftDate ftTime ftDateTime ftBytes ftVarBytes ftAutoInc ftBlob ftMemo ftGraphic ftFmtMemo ftParadoxOle ftDBaseOle ftTypedBinary ftCursor ftFixedChar ftWideString ftLargeint ftADT ftArray ftReference ftDataSet ftOraBlob ftOraClob ftVariant ftInterface ftIDispatch ftGuid ftTimeStamp ftFMTBcd
event TCheckEOFEvent = (Sender: TObject; var Eof: Boolean)
event TGetBookmarkEvent = (Sender: TObject): string
event TGotoBookmarkEvent = (Sender: TObject; const Bookmark: string)
event TCompareBookmarkEvent = (Sender: TObject; const Bookmark1, Bookmark2: string): Integer
event TFreeBookmarkEvent = (Sender: TObject; const Bookmark: string)
event TFCompleteEvent = (Sender: TObject; var Complete: Boolean)
enum TColumnType = ctString ctInteger ctDouble ctDate ctCurrency
enum TColumnState = csRead csWrite
enum TRegEntryType = etBool etCurrency etDate etDateTime etFloat etInteger etString etTime
enum TColumnButtonStyle = cbsAuto cbsEllipsis cbsNone

// ---- datasets ----
class TFFieldDef: TCollectionItem
  FieldName: string
  FieldType: TFieldType = ftString
  Size: Integer = 50
class TFFieldDefs: TOwnedCollection items TFFieldDef
class TFDataSet: TfrDataset
class TRDataSet: TFDataSet
  LogicalName: string
  MasterSource: TFDataSource
  MasterFields: string
  FieldDefs: TFFieldDefs
  OnCheckEOF: TCheckEOFEvent
  OnFirst: TNotifyEvent
  OnNext: TNotifyEvent
  OnPrior: TNotifyEvent
  OnOpen: TNotifyEvent
  OnClose: TNotifyEvent
  OnGetBookmark: TGetBookmarkEvent
  OnGotoBookmark: TGotoBookmarkEvent
  OnCompareBookmark: TCompareBookmarkEvent
  OnFreeBookmark: TFreeBookmarkEvent
  OnEdit: TFCompleteEvent
  OnPost: TFCompleteEvent
  OnAppend: TFCompleteEvent
  OnCancel: TFCompleteEvent
  OnDelete: TFCompleteEvent
class TClientDataSet: TFDataSet
  LogicalName: string
  MasterSource: TFDataSource
  MasterFields: string
  FieldDefs: TFFieldDefs
  OnOpen: TNotifyEvent
  OnClose: TNotifyEvent
class TFDataSource: TComponent
  DataSet: TFDataSet

// ---- data-aware controls ----
class TDBEdit: TCustomMaskEdit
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
  DataField: string
  DataSource: TFDataSource
  DragCursor: TCursor = crDrag
  DragKind: TDragKind = dkDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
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
class TDBLabel: TLabel
  DataField: string
  DataSource: TFDataSource
  // Always reads False; writes are ignored.
  ShowAccelChar: Boolean = True
class TDBMemo: TMemo
  DataField: string
  DataSource: TFDataSource
class TDBListBox: TListBox
  DataField: string
  DataSource: TFDataSource
  ReadOnly: Boolean = True
class TDBComboBox: TComboBox
  DataField: string
  DataSource: TFDataSource
  ReadOnly: Boolean = True
class TDBCheckBox: TCheckBox
  DataField: string
  DataSource: TFDataSource
  ReadOnly: Boolean stored IsReadOnlyStored
  ValueChecked: string stored IsValueCheckedStored
  ValueUnchecked: string stored IsValueUncheckedStored
class TDBImage: TImage
  DataField: string
  DataSource: TFDataSource
  ReadOnly: Boolean stored IsReadOnlyStored
class TDBLookupListBox: TDBListBox
  ListSource: TFDataSource
  ListField: string
  KeyField: string
class TDBLookupComboBox: TDBComboBox
  ListSource: TFDataSource
  ListField: string
  KeyField: string
class TDBRadioGroup: TRadioGroup
  DataField: string
  DataSource: TFDataSource
  ReadOnly: Boolean = True
  Values: TStrings
  OnChange: TNotifyEvent
class TDBNumberEdit: TRxCalcEdit
  DataField: string
  DataSource: TFDataSource
class TDBDateEdit: TDateEdit
  DataField: string
  DataSource: TFDataSource

// ---- grids ----
class TCustomDBGrid: TRxDrawGrid
  ColCount: Longint stored False
  RowCount: Longint stored False
class TDBGrid: TCustomDBGrid
  Columns: TStrings
  DataSource: TFDataSource
  ReadOnly: Boolean = False
class TGridColumn: TCollectionItem
  Caption: string
  Alignment: TAlignment = taLeftJustify
  ColumnType: TColumnType = ctString
  Width: Integer = 50
  Visible: Boolean = True
  State: TColumnState = csRead
class TGridColumns: TOwnedCollection items TGridColumn
class TButtonGrid: TRxDrawGrid
  Delimiter: Char = '~'
  ShowHeader: Boolean
  ColCount: Longint nodefault
  RowCount: Longint nodefault
  Columns: TGridColumns
  OnClearGrid: TNotifyEvent
  OnResize: TNotifyEvent
  Align: TAlign nodefault
class TLocator: TComponent
  Grid: TButtonGrid
  Edit: TEdit
  ComboBox: TComboBox
  OnFixedCellClick: TFixedCellClickEvent
  OnChange: TNotifyEvent
class TColumnTitle: TPersistent
  Alignment: TAlignment stored IsAlignmentStored
  Caption: string stored IsCaptionStored
  Color: TColor stored IsColorStored
  Font: TFont stored IsFontStored
class TColumn: TCollectionItem
  Alignment: TAlignment stored IsAlignmentStored
  ButtonStyle: TColumnButtonStyle = cbsAuto
  Color: TColor stored IsColorStored
  DropDownRows: Cardinal = 7
  Expanded: Boolean = True
  FieldName: string
  Font: TFont stored IsFontStored
  ImeMode: TImeMode stored IsImeModeStored
  ImeName: TImeName stored IsImeNameStored
  PickList: TStrings
  PopupMenu: TPopupMenu
  ReadOnly: Boolean stored IsReadOnlyStored
  Title: TColumnTitle
  Width: Integer stored IsWidthStored
  Visible: Boolean = True

// ---- settings store ----
class TRegEntry: TCollectionItem
  Name: string
  SubKey: string
  DefaultValue: string
  EntryType: TRegEntryType = etString
class TRegEntries: TOwnedCollection items TRegEntry
class TVRegistry: TComponent
  Items: TRegEntries
  RootKey: string
  IniFileName: string
)TABLE";

} // namespace fenrik
