object DesignForm: TDesignForm
  Left = 262
  Top = 296
  Width = 327
  Height = 302
  Caption = 'DesignForm'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object ListView1: CListView
    Left = 8
    Top = 8
    Width = 250
    Height = 150
    Columns = <
      item
        Caption = 'Name'
        Width = 120
      end
      item
        Alignment = taRightJustify
        Caption = 'Size'
      end
      item
      end>
    TabOrder = 0
    ViewStyle = vsReport
  end
  object StatusBar1: CStatusBar
    Left = 0
    Top = 256
    Width = 319
    Height = 19
    Panels = <>
    SimplePanel = False
  end
  object DBGrid1: CDBGrid
    Left = 8
    Top = 160
    Width = 250
    Height = 90
    Columns.Strings = (
      'ID=Number'
      'NAME=Name')
    ColWidths = (
      64
      30
      40)
  end
end
