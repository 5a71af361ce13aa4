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
  object Memo1: CMemo
    Left = 8
    Top = 8
    Width = 185
    Height = 89
    Hint = 
      'This hint is long enough that the class library breaks it over m' +
      'ore than one line of text'
    Lines.Strings = (
      'First line'
      ''
      'It'#39's quoted'
      'Привет, мир'
      
        'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx' +
        'xxxxxx')
    TabOrder = 0
  end
  object Label1: CLabel
    Left = 8
    Top = 104
    Width = 3
    Height = 13
    Caption = 'Line one'#13#10'Line two'#9'tab'
  end
  object Label2: CLabel
    Left = 8
    Top = 124
    Width = 3
    Height = 13
    Caption = ''
    ControlClass = 'User.MyLabel'
  end
  object Label3: CLabel
    Left = 8
    Top = 140
    Width = 3
    Height = 13
    Caption = 
      #39#39#39'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa' +
      'aaaaaaaaaaaaaaaaaaa'#7
  end
end
