object DesignForm: TDesignForm
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Style = [fsBold]
  object ButtonGrid1: CButtonGrid
    Left = 8
    Columns = <
      item
        Caption = 'Name'
        Width = 120
      end
      item
        Alignment = taRightJustify
        Caption = 'Sum'
      end>
    ColWidths = (
      64
      30
      40)
  end
  object Memo1: CMemo
    Left = 8
    Lines.Strings = (
      'first'
      'say "hi"'
      '')
    ScrollBars = ssVertical
  end
end
