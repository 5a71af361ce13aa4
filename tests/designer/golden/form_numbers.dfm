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
  object Chart1: CChart
    Left = 8
    Top = 8
    Width = 300
    Height = 200
    Tag = -5
    BackWall.Brush.Style = bsClear
    LeftAxis.Maximum = 100.000000000000000000
    LeftAxis.Minimum = -2.500000000000000000
    BottomAxis.Increment = 0.100000000000000000
    View3DOptions.Zoom = 1.5s
    Title.Font.Style = [fsBold, fsItalic]
    Price = 12.5c
    StartDate = 37500d
    Big = 9223372036854775807
    Small = -9223372036854775808
    Items = <>
  end
end
