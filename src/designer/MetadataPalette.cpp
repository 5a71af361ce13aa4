// The palette classes: the thin descendants of the controls that a designed form holds, with the
// two properties every one of them adds for the form-class generator (ControlClass, a server class to
// create instead of the wrapper class; Static, stored only when True), the properties some of them
// publish again or add, the server class-query description of the list controls, and the design
// surface, the root object of every design.
#include "designer/ComponentMetadata.h"

namespace fenrik {

// Supplies one block of plain text that declares the palette's event type, its classes with their
// ancestors, and the properties they add or redeclare. The C++ here does no work: the text has to
// be parsed before it means anything. A class starts from the properties of the class after its
// colon, so CLabel brings little of its own and gets Caption, Font and the rest through TLabel. A
// property named again under a palette class replaces the inherited rule for storing it. Spelling,
// indentation and order inside the text are therefore data, not layout.
const char* const kMetadataPalette = R"TABLE(
event TPicklistEvent = (Sender: TObject; ACol, ARow: Integer; PickList: String)

class TDesignForm: TForm
  // Stored only when the form's value right after construction was True.
  ParentFont: Boolean stored IsParentFontStored
  Left: Integer nodefault

class CQuery: TPersistent
  QueryClass: string
  QueryName: string
  QueryFields: string
  IdField: string

class CMenuItem: TMenuItem
  ControlClass: string
  Static: Boolean = False
class CTabSheet: TTabSheet
  ControlClass: string
  Static: Boolean = False
class CDBGrid: TDBGrid
  OnGetPicklist: TPicklistEvent
  ControlClass: string
  Static: Boolean = False
class CDBNumberEdit: TDBNumberEdit
  ControlClass: string
  Static: Boolean = False
class CDBDateEdit: TDBDateEdit
  ControlClass: string
  Static: Boolean = False
class CNumberEdit: TRxCalcEdit
  ControlClass: string
  Static: Boolean = False
class CDBRadioGroup: TDBRadioGroup
  ControlClass: string
  Static: Boolean = False
class CDBLookupComboBox: TDBLookupComboBox
  ControlClass: string
  Static: Boolean = False
class CDBLookupListBox: TDBLookupListBox
  ControlClass: string
  Static: Boolean = False
class CDBMemo: TDBMemo
  ControlClass: string
  Static: Boolean = False
class CDBListBox: TDBListBox
  ControlClass: string
  Static: Boolean = False
class CDBComboBox: TDBComboBox
  ControlClass: string
  Static: Boolean = False
class CDBCheckBox: TDBCheckBox
  ControlClass: string
  Static: Boolean = False
class CDBImage: TDBImage
  ControlClass: string
  Static: Boolean = False
class CDBLabel: TDBLabel
  ControlClass: string
  Static: Boolean = False
class CDBEdit: TDBEdit
  ControlClass: string
  Static: Boolean = False
class CCompositeReport: TfrReport
  ControlClass: string
  Static: Boolean = False
class CClientDataSet: TClientDataSet
  ControlClass: string
  Static: Boolean = False
class CBevel: TBevel
  ControlClass: string
  Static: Boolean = False
class CChart: MChart
  ControlClass: string
  Static: Boolean = False
class CScrollBox: TScrollBox
  ControlClass: string
  Static: Boolean = False
class CFontDialog: TFontDialog
  ControlClass: string
  Static: Boolean = False
class CColorDialog: TColorDialog
  ControlClass: string
  Static: Boolean = False
class CPrintDialog: TPrintDialog
  ControlClass: string
  Static: Boolean = False
class CPrinterSetupDialog: TPrinterSetupDialog
  ControlClass: string
  Static: Boolean = False
class COleContainer: TOleContainer
  ControlClass: string
  Static: Boolean = False
class CMainMenu: TMainMenu
  ControlClass: string
  Static: Boolean = False
class CPopupMenu: TPopupMenu
  ControlClass: string
  Static: Boolean = False
class CLabel: TLabel
  ControlClass: string
  Static: Boolean = False
class CEdit: TEdit
  ControlClass: string
  Static: Boolean = False
class CMemo: TMemo
  ControlClass: string
  Static: Boolean = False
class CButton: TButton
  TabOrder: TTabOrder nodefault
  ControlClass: string
  Static: Boolean = False
class CCheckBox: TCheckBox
  ControlClass: string
  Static: Boolean = False
class CRadioButton: TRadioButton
  ControlClass: string
  Static: Boolean = False
class CListBox: TListBox
  ControlClass: string
  Static: Boolean = False
  Query: CQuery
class CComboBox: TComboBox
  ControlClass: string
  Static: Boolean = False
  Query: CQuery
class CGroupBox: TGroupBox
  ControlClass: string
  Static: Boolean = False
class CRadioGroup: TRadioGroup
  ControlClass: string
  Static: Boolean = False
class CPanel: TPanel
  ControlClass: string
  Static: Boolean = False
class CStringGrid: TStringGrid
  ControlClass: string
  Static: Boolean = False
class CButtonGrid: TButtonGrid
  OnGetPicklist: TPicklistEvent
  ControlClass: string
  Static: Boolean = False
  Query: CQuery
class CLocator: TLocator
  ControlClass: string
  Static: Boolean = False
class CTimer: TTimer
  ControlClass: string
  Static: Boolean = False
class CTreeView: TTreeView
  ControlClass: string
  Static: Boolean = False
class CSplitter: TSplitter
  Align: TAlign nodefault
  ControlClass: string
  Static: Boolean = False
class CListView: TListView
  ReadOnly: Boolean = False
  MultiSelect: Boolean = False
  ColumnClick: Boolean = False
  ControlClass: string
  Static: Boolean = False
  Query: CQuery
class CImageList: TImageList
  ControlClass: string
  Static: Boolean = False
class CNotebook: TNotebook
  ControlClass: string
  Static: Boolean = False
class CTabControl: TTabControl
  ControlClass: string
  Static: Boolean = False
class CPageControl: TPageControl
  ControlClass: string
  Static: Boolean = False
class CTabSet: TTabSet
  ControlClass: string
  Static: Boolean = False
class CStatusBar: TdfsStatusBar
  ControlClass: string
  Static: Boolean = False
class CDataSet: TRDataSet
  ControlClass: string
  Static: Boolean = False
class CFReport: TfrReport
  OnGetValue: TDetailEvent
  OnBeginBand: TBeginBandEvent
  OnEndBand: TEndBandEvent
  OnBeforePrint: TEnterRectEvent
  OnObjectClick: TObjectClickEvent
  ControlClass: string
  Static: Boolean = False
class CFDesigner: TfrDesigner
  DesignerRestrictions: TfrDesignerRestrictions
  ControlClass: string
  Static: Boolean = False
class CSpeedButton: TToolbarButton97
  ControlClass: string
  Static: Boolean = False
class CDock: TDock97
  ControlClass: string
  Static: Boolean = False
class CToolbar: TToolbar97
  ControlClass: string
  Static: Boolean = False
class CToolbarSep: TToolbarSep97
  ControlClass: string
  Static: Boolean = False
class CCheckListBox: TCheckListBox
  ControlClass: string
  Static: Boolean = False
class CDateEdit: TDateEdit
  ControlClass: string
  Static: Boolean = False
class CDataSource: TFDataSource
  ControlClass: string
  Static: Boolean = False
class CScrollBar: TScrollBar
  ControlClass: string
  Static: Boolean = False
class CRichEdit: TRichEdit
  ControlClass: string
  Static: Boolean = False
class CTrackBar: TTrackBar
  ControlClass: string
  Static: Boolean = False
class CProgressBar: TProgressBar
  ControlClass: string
  Static: Boolean = False
class CShape: TShape
  ControlClass: string
  Static: Boolean = False
class CPaintBox: TPaintBox
  ControlClass: string
  Static: Boolean = False
class CImage: TImage
  ControlClass: string
  Static: Boolean = False
class CRxDrawGrid: TRxDrawGrid
  OnGetPicklist: TPicklistEvent
  ControlClass: string
  Static: Boolean = False
class COpenDialog: TOpenDialog
  ControlClass: string
  Static: Boolean = False
class CComPort: TsComPort
  ControlClass: string
  Static: Boolean = False
class CSaveDialog: TSaveDialog
  ControlClass: string
  Static: Boolean = False
)TABLE";

} // namespace fenrik
