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
  object Panel1: CPanel
    Left = 0
    Top = 0
    Width = 319
    Height = 120
    Align = alTop
    TabOrder = 0
    object GroupBox1: CGroupBox
      Left = 8
      Top = 8
      Width = 200
      Height = 100
      Caption = 'Choice'
      TabOrder = 0
      object RadioButton1: CRadioButton
        Left = 8
        Top = 16
        Width = 113
        Height = 17
        Caption = 'One'
        Checked = True
        TabOrder = 0
        TabStop = True
      end
    end
  end
  object Notebook1: CNotebook
    Left = 0
    Top = 120
    Width = 319
    Height = 100
    object TPage
      Left = 0
      Top = 0
      Caption = 'Default'
    end
    object TPage
      Left = 0
      Top = 0
      Caption = 'Second'
    end
  end
  object Frob1: TFrobnicator [3]
    Wibble = Wobble
    Things = <
      item [2]
        Caption = 'second'
      end>
    Unheard.Of.Path = 'kept'
    Mystery = (
      1
      'two'
      [three]
      <>
      {
        0A0B})
  end
end
