// Published properties of the chart control: the chart's walls, axes, titles, legend, pens and 3D
// options, the series classes that designs stream as children of a chart, and this program's chart
// control MChart, which publishes a chosen subset of the chart's properties in its own order.
#include "designer/ComponentMetadata.h"

namespace fenrik {

// Everything between the raw string's delimiters is data, so a C++ comment placed inside would
// become part of the text. A class line names its base after the colon, and indented lines give
// its properties with type and, where stated, default, stored condition or readonly. A derived
// class repeats a property to change its default, as TChartHiddenPen does with Visible. MChart
// descends from TCustomChart, which lists no properties here, and not from TChart, so a property
// added to TChart must be added to MChart separately if both need it. MChart also spells View3d
// and View3dWalls differently and omits DepthAxis.
const char* const kMetadataChart = R"TABLE(
ints TTeeColor = Integer: clTeeColor=$20000000
enum TPanningMode = pmNone pmHorizontal pmVertical pmBoth
enum TTeeBackImageMode = pbmStretch pbmTile pbmCenter
enum TGradientDirection = gdTopBottom gdBottomTop gdLeftRight gdRightLeft gdFromCenter gdFromTopLeft gdFromBottomLeft
enum TLegendStyle = lsAuto lsSeries lsValues lsLastValues
enum TLegendTextStyle = ltsPlain ltsLeftValue ltsRightValue ltsLeftPercent ltsRightPercent ltsXValue
enum TLegendAlignment = laLeft laRight laTop laBottom
enum TAxisLabelStyle = talAuto talNone talValue talMark talText
enum TSeriesMarksStyle = smsValue smsPercent smsLabel smsLabelPercent smsLabelValue smsLegend smsPercentTotal smsLabelPercentTotal smsXValue
enum TSeriesPointerStyle = psRectangle psCircle psTriangle psDownTriangle psCross psDiagCross psStar psDiamond psSmallDot
enum TChartListOrder = loNone loAscending loDescending
enum TBarStyle = bsRectangle bsPyramid bsInvPyramid bsCilinder bsEllipse bsArrow bsRectGradient
enum TMultiBar = mbNone mbSide mbStacked mbStacked100
enum TMultiArea = maNone maStacked maStacked100
enum TChartShapeStyle = chasRectangle chasCircle chasVertLine chasHorizLine chasTriangle chasInvertTriangle chasLine chasDiamond
enum TPieOtherStyle = poNone poBelowPercent poBelowValue
enum THorizontalAxis = aTopAxis aBottomAxis aBothHorizAxis
enum TVerticalAxis = aLeftAxis aRightAxis aBothVertAxis
event TAxisOnGetLabel = (Sender: TChartAxis; Series: TChartSeries; ValueIndex: Integer; var LabelText: string)
event TAxisOnGetNextLabel = (Sender: TChartAxis; LabelIndex: Integer; var LabelValue: Double; var Stop: Boolean)
event TOnGetLegendText = (Sender: TCustomAxisPanel; LegendStyle: TLegendStyle; Index: Integer; var LegendText: string)
event TChartAllowScrollEvent = (Sender: TChartAxis; var AMin, AMax: Double; var AllowScroll: Boolean)
event TChartClickAxis = (Sender: TCustomChart; Axis: TChartAxis; Button: TMouseButton; Shift: TShiftState; X, Y: Integer)
event TChartClick = (Sender: TCustomChart; Button: TMouseButton; Shift: TShiftState; X, Y: Integer)
event TChartClickSeries = (Sender: TCustomChart; Series: TChartSeries; ValueIndex: Integer; Button: TMouseButton; Shift: TShiftState; X, Y: Integer)
event TOnGetLegendPos = (Sender: TCustomChart; Index: Integer; var X, Y, XColor: Integer)
event TOnGetLegendRect = (Sender: TCustomChart; var Rect: TRect)
event TSeriesOnGetMarkText = (Sender: TChartSeries; ValueIndex: Integer; var MarkText: string)
event TSeriesClick = (Sender: TChartSeries; ValueIndex: Integer; Button: TMouseButton; Shift: TShiftState; X, Y: Integer)
event TSeriesOnAfterAdd = (Sender: TChartSeries; ValueIndex: Integer)
event TSeriesOnBeforeAdd = (Sender: TChartSeries): Boolean
event TSeriesOnClear = (Sender: TChartSeries)
event TSeriesClickPointerEvent = (Sender: TCustomSeries; ValueIndex, X, Y: Integer)

class TChartPen: TPen
  Visible: Boolean = True
class TChartHiddenPen: TChartPen
  Visible: Boolean = False
class TChartAxisPen: TChartPen
  Width: Integer = 2
class TDottedGrayPen: TChartPen
  Color: TColor = clGray
  Style: TPenStyle = psDot
class TDarkGrayPen: TChartPen
  Color: TColor = clDkGray
class TChartArrowPen: TChartPen
class TChartBrush: TBrush
class TChartGradient: TPersistent
  Direction: TGradientDirection = gdTopBottom
  EndColor: TColor = clYellow
  StartColor: TColor = clWhite
  Visible: Boolean = False
class TChartWall: TPersistent
  Brush: TChartBrush
  Color: TColor = clTeeColor
  Dark3D: Boolean = True
  Pen: TChartPen
  Size: Integer = 0
class TChartTitle: TPersistent
  AdjustFrame: Boolean = True
  Alignment: TAlignment = taCenter
  Brush: TChartBrush
  Color: TColor = clTeeColor
  Font: TFont
  Frame: TChartHiddenPen
  Text: TStrings
  Visible: Boolean = True
class TChartAxisTitle: TPersistent
  Angle: Integer
  Caption: string
  Font: TFont
class TChartAxis: TPersistent
  Automatic: Boolean = True
  AutomaticMaximum: Boolean = True
  AutomaticMinimum: Boolean = True
  Axis: TChartAxisPen
  AxisValuesFormat: string
  DateTimeFormat: string
  ExactDateTime: Boolean = True
  Grid: TDottedGrayPen
  Increment: Double
  Inverted: Boolean = False
  Labels: Boolean = True
  LabelsAngle: Integer = 0
  LabelsFont: TFont
  LabelsMultiLine: Boolean = False
  LabelsOnAxis: Boolean = True
  LabelsSeparation: Integer = 10
  LabelsSize: Integer = 0
  LabelStyle: TAxisLabelStyle = talAuto
  Logarithmic: Boolean = False
  LogarithmicBase: Integer = 10
  Maximum: Double
  Minimum: Double
  MinorGrid: TChartHiddenPen
  MinorTickCount: Integer = 3
  MinorTickLength: Integer = 2
  MinorTicks: TDarkGrayPen
  StartPosition: Double
  EndPosition: Double
  PositionPercent: Double
  TickInnerLength: Integer = 0
  TickLength: Integer = 4
  Ticks: TDarkGrayPen
  TicksInner: TDarkGrayPen
  TickOnLabelsOnly: Boolean = True
  Title: TChartAxisTitle
  TitleSize: Integer = 0
  Visible: Boolean = True
class TChartDepthAxis: TChartAxis
class TChartLegend: TPersistent
  Alignment: TLegendAlignment = laRight
  Brush: TChartBrush
  Color: TColor = clWhite
  ColorWidth: Integer = 12
  DividingLines: TChartHiddenPen
  FirstValue: Integer = 0
  Font: TFont
  Frame: TChartPen
  HorizMargin: Integer = 0
  Inverted: Boolean = False
  LegendStyle: TLegendStyle = lsAuto
  MaxNumRows: Integer = 10
  ResizeChart: Boolean = True
  ShadowColor: TColor = clBlack
  ShadowSize: Integer = 3
  TextStyle: TLegendTextStyle = ltsLeftValue
  TopPos: Integer = 10
  VertMargin: Integer = 0
  Visible: Boolean = True
class TView3DOptions: TPersistent
  Elevation: Integer = 345
  HorizOffset: Integer = 0
  Orthogonal: Boolean = True
  Perspective: Integer = 15
  Rotation: Integer = 345
  Tilt: Integer = 0
  VertOffset: Integer = 0
  Zoom: Integer = 100
  ZoomText: Boolean = True
class TSeriesMarks: TPersistent
  Arrow: TChartArrowPen
  ArrowLength: Integer = 8
  BackColor: TColor = clInfoBk
  Clip: Boolean = False
  Font: TFont
  Frame: TChartPen
  Style: TSeriesMarksStyle = smsLabel
  Transparent: Boolean = False
  Visible: Boolean = False
class TChartValueList: TPersistent
  DateTime: Boolean = False
  Name: string
  Multiplier: Double
  Order: TChartListOrder = loNone
  ValueSource: string
class TSeriesPointer: TPersistent
  Brush: TChartBrush
  Draw3D: Boolean = True
  HorizSize: Integer = 4
  InflateMargins: Boolean = True
  Pen: TChartPen
  Style: TSeriesPointerStyle = psRectangle
  VertSize: Integer = 4
  Visible: Boolean = True
class TPieOtherSlice: TPersistent
  Style: TPieOtherStyle = poNone
  Text: string
  Value: Double
class TChartSeriesList: TList
class TList: TObject
class TCustomAxisPanel: TCustomPanel
class TCustomChart: TCustomAxisPanel
class TChart: TCustomChart
  BackWall: TChartWall
  BottomWall: TChartWall
  LeftWall: TChartWall
  BorderStyle: TBorderStyle = bsNone
  SeriesList: TChartSeriesList readonly
  BottomAxis: TChartAxis
  LeftAxis: TChartAxis
  TopAxis: TChartAxis
  RightAxis: TChartAxis
  AllowPanning: TPanningMode = pmBoth
  AllowZoom: Boolean = True
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  AnimatedZoom: Boolean = False
  AnimatedZoomSteps: Integer = 8
  AutoSize: Boolean = False
  BackImage: TPicture
  BackImageInside: Boolean = False
  BackImageMode: TTeeBackImageMode = pbmStretch
  Constraints: TSizeConstraints
  Color: TColor = clBtnFace stored IsColorStored
  Foot: TChartTitle
  Frame: TChartPen
  Gradient: TChartGradient
  MarginBottom: Integer = 4
  MarginLeft: Integer = 3
  MarginRight: Integer = 3
  MarginTop: Integer = 4
  Title: TChartTitle
  Align: TAlign = alNone
  BevelInner: TBevelCut = bvNone
  BevelOuter: TBevelCut = bvRaised
  BevelWidth: TBevelWidth = 1
  BorderWidth: TBorderWidth = 0
  DragCursor: TCursor = crDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  ParentColor: Boolean = False
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  ShowHint: Boolean stored IsShowHintStored
  TabOrder: TTabOrder = -1
  TabStop: Boolean = False
  Visible: Boolean = True
  AxisVisible: Boolean = True
  BackColor: TColor = clTeeColor
  Chart3DPercent: Integer = 15
  ClipPoints: Boolean = True
  Legend: TChartLegend
  MaxPointsPerPage: Integer = 0
  Monochrome: Boolean = False
  Page: Integer = 1
  ScaleLastPage: Boolean = True
  View3D: Boolean = True
  View3DWalls: Boolean = True
  DepthAxis: TChartDepthAxis
  Locked: Boolean = False
  PrintProportional: Boolean = True
  View3DOptions: TView3DOptions
  OnAfterDraw: TNotifyEvent
  OnGetAxisLabel: TAxisOnGetLabel
  OnGetLegendText: TOnGetLegendText
  OnGetNextAxisLabel: TAxisOnGetNextLabel
  OnPageChange: TNotifyEvent
  OnAllowScroll: TChartAllowScrollEvent
  OnClickAxis: TChartClickAxis
  OnClickLegend: TChartClick
  OnClickSeries: TChartClickSeries
  OnClickBackground: TChartClick
  OnGetLegendPos: TOnGetLegendPos
  OnGetLegendRect: TOnGetLegendRect
  OnScroll: TNotifyEvent
  OnUndoZoom: TNotifyEvent
  OnZoom: TNotifyEvent
  OnBeforeDrawAxes: TNotifyEvent
  OnBeforeDrawSeries: TNotifyEvent
  OnClick: TNotifyEvent
  OnContextPopup: TContextPopupEvent
  OnDockDrop: TDockDropEvent
  OnDockOver: TDockOverEvent
  OnEndDock: TEndDragEvent
  OnGetSiteInfo: TGetSiteInfoEvent
  OnMouseWheel: TMouseWheelEvent
  OnStartDock: TStartDockEvent
  OnStartDrag: TStartDragEvent
  OnUnDock: TUnDockEvent
  OnCanResize: Controls.TCanResizeEvent
  OnConstrainedResize: TConstrainedResizeEvent
  OnDblClick: TNotifyEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnResize: TNotifyEvent
class MChart: TCustomChart
  BackWall: TChartWall
  BottomWall: TChartWall
  LeftWall: TChartWall
  BorderStyle: TBorderStyle = bsNone
  SeriesList: TChartSeriesList readonly
  BottomAxis: TChartAxis
  LeftAxis: TChartAxis
  TopAxis: TChartAxis
  RightAxis: TChartAxis
  AllowPanning: TPanningMode = pmBoth
  AllowZoom: Boolean = True
  Anchors: TAnchors = [akLeft, akTop] stored IsAnchorsStored
  AnimatedZoom: Boolean = False
  AnimatedZoomSteps: Integer = 8
  AutoSize: Boolean = False
  BackImage: TPicture
  BackImageInside: Boolean = False
  BackImageMode: TTeeBackImageMode = pbmStretch
  Constraints: TSizeConstraints
  Color: TColor = clBtnFace stored IsColorStored
  Foot: TChartTitle
  Frame: TChartPen
  Gradient: TChartGradient
  MarginBottom: Integer = 4
  MarginLeft: Integer = 3
  MarginRight: Integer = 3
  MarginTop: Integer = 4
  Title: TChartTitle
  Align: TAlign = alNone
  BevelInner: TBevelCut = bvNone
  BevelOuter: TBevelCut = bvRaised
  BevelWidth: TBevelWidth = 1
  BorderWidth: TBorderWidth = 0
  DragCursor: TCursor = crDrag
  DragMode: TDragMode = dmManual
  Enabled: Boolean = True
  ParentColor: Boolean = False
  ParentShowHint: Boolean = True
  PopupMenu: TPopupMenu
  ShowHint: Boolean stored IsShowHintStored
  TabOrder: TTabOrder = -1
  TabStop: Boolean = False
  Visible: Boolean = True
  AxisVisible: Boolean = True
  BackColor: TColor = clTeeColor
  Chart3DPercent: Integer = 15
  ClipPoints: Boolean = True
  Legend: TChartLegend
  MaxPointsPerPage: Integer = 0
  Monochrome: Boolean = False
  Page: Integer = 1
  ScaleLastPage: Boolean = True
  View3d: Boolean = True
  View3dWalls: Boolean = True
  View3DOptions: TView3DOptions
  OnAfterDraw: TNotifyEvent
  OnGetAxisLabel: TAxisOnGetLabel
  OnGetLegendText: TOnGetLegendText
  OnGetNextAxisLabel: TAxisOnGetNextLabel
  OnPageChange: TNotifyEvent
  OnAllowScroll: TChartAllowScrollEvent
  OnClickAxis: TChartClickAxis
  OnClickLegend: TChartClick
  OnClickSeries: TChartClickSeries
  OnClickBackground: TChartClick
  OnGetLegendPos: TOnGetLegendPos
  OnGetLegendRect: TOnGetLegendRect
  OnScroll: TNotifyEvent
  OnUndoZoom: TNotifyEvent
  OnZoom: TNotifyEvent
  OnClick: TNotifyEvent
  OnDblClick: TNotifyEvent
  OnDragDrop: TDragDropEvent
  OnDragOver: TDragOverEvent
  OnEndDrag: TEndDragEvent
  OnEnter: TNotifyEvent
  OnExit: TNotifyEvent
  OnMouseDown: TMouseEvent
  OnMouseMove: TMouseMoveEvent
  OnMouseUp: TMouseEvent
  OnResize: TNotifyEvent
class TCustomChartSeries: TComponent
class TChartSeries: TCustomChartSeries
  Active: Boolean = True
  ColorEachPoint: Boolean = False
  ColorSource: string
  Cursor: TCursor = crDefault
  HorizAxis: THorizontalAxis = aBottomAxis
  Marks: TSeriesMarks
  ParentChart: TCustomAxisPanel stored False
  DataSource: TComponent
  PercentFormat: string
  SeriesColor: TColor = clTeeColor
  ShowInLegend: Boolean = True
  Title: string
  ValueFormat: string
  VertAxis: TVerticalAxis = aLeftAxis
  XLabelsSource: string
  AfterDrawValues: TNotifyEvent
  BeforeDrawValues: TNotifyEvent
  OnAfterAdd: TSeriesOnAfterAdd
  OnBeforeAdd: TSeriesOnBeforeAdd
  OnClearValues: TSeriesOnClear
  OnClick: TSeriesClick
  OnDblClick: TSeriesClick
  OnGetMarkText: TSeriesOnGetMarkText
class TCustomSeries: TChartSeries
  Brush: TChartBrush
  ClickableLine: Boolean = True
  Dark3D: Boolean = True
  DrawArea: Boolean = False
  LinePen: TChartPen
  Pointer: TSeriesPointer
  Stairs: Boolean = False
  XValues: TChartValueList
  YValues: TChartValueList
  OnClickPointer: TSeriesClickPointerEvent
class TLineSeries: TCustomSeries
  LineBrush: TBrushStyle = bsSolid
class TAreaSeries: TCustomSeries
  AreaBrush: TBrushStyle = bsSolid
  AreaColor: TColor = clTeeColor
  AreaLinesPen: TChartPen
  MultiArea: TMultiArea = maNone
  UseYOrigin: Boolean = False
  YOrigin: Double
class TPointSeries: TCustomSeries
class TFastLineSeries: TChartSeries
  AutoRepaint: Boolean = True
  LinePen: TChartPen
  XValues: TChartValueList
  YValues: TChartValueList
class TCustomBarSeries: TChartSeries
  AutoBarSize: Boolean = False
  AutoMarkPosition: Boolean = True
  BarBrush: TChartBrush
  BarPen: TChartPen
  BarStyle: TBarStyle = bsRectangle
  BarWidthPercent: Integer = 70
  Dark3D: Boolean = True
  MultiBar: TMultiBar = mbSide
  OffsetPercent: Integer = 0
  SideMargins: Boolean = True
  UseYOrigin: Boolean = True
  XValues: TChartValueList
  YOrigin: Double
  YValues: TChartValueList
class TBarSeries: TCustomBarSeries
class THorizBarSeries: TCustomBarSeries
class TCircledSeries: TChartSeries
  Circled: Boolean = False
  CustomXRadius: Integer = 0
  CustomYRadius: Integer = 0
  RotationAngle: Integer = 0
  XValues: TChartValueList
  YValues: TChartValueList
class TPieSeries: TCircledSeries
  Dark3D: Boolean = True
  ExplodeBiggest: Integer = 0
  OtherSlice: TPieOtherSlice
  PiePen: TChartPen
  PieValues: TChartValueList
  UsePatterns: Boolean = False
class TChartShape: TChartSeries
  Alignment: TAlignment = taCenter
  Brush: TChartBrush
  Font: TFont
  Pen: TChartPen
  Style: TChartShapeStyle = chasCircle
  Text: TStrings
  Transparent: Boolean = False
  X0: Double
  X1: Double
  Y0: Double
  Y1: Double
  XValues: TChartValueList
  YValues: TChartValueList
class TArrowSeries: TPointSeries
  ArrowHeight: Integer = 4
  ArrowWidth: Integer = 4
  EndXValues: TChartValueList
  EndYValues: TChartValueList
  StartXValues: TChartValueList
  StartYValues: TChartValueList
class TGanttSeries: TPointSeries
  ConnectingPen: TChartPen
  EndValues: TChartValueList
  NextTask: TChartValueList
  StartValues: TChartValueList
class TBubbleSeries: TPointSeries
  RadiusValues: TChartValueList
  Squared: Boolean = True
)TABLE";

} // namespace fenrik
