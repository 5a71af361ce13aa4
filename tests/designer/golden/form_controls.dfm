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
  object Label1: CLabel
    Left = 8
    Top = 12
    Width = 32
    Height = 13
    Caption = 'Name:'
    FocusControl = Edit1
  end
  object Edit1: CEdit
    Left = 48
    Top = 8
    Width = 121
    Height = 21
    Anchors = [akLeft, akTop, akRight]
    TabOrder = 0
    Text = 'Edit1'
    OnChange = Edit1Change
    OnKeyPress = Edit1KeyPress
  end
  object Button1: CButton
    Left = 176
    Top = 6
    Width = 75
    Height = 25
    Cursor = crHandPoint
    Caption = '&OK'
    Default = True
    ModalResult = 1
    PopupMenu = PopupMenu1
    TabOrder = 1
    OnClick = Button1Click
    Static = True
  end
  object PopupMenu1: CPopupMenu
    Left = 8
    Top = 240
    object N1: CMenuItem
      Caption = 'Open'
      ShortCut = 16463
      OnClick = N1Click
      object N2: CMenuItem
        Caption = '-'
      end
    end
  end
end
