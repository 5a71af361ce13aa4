object DesignForm : TDesignForm

  Left=262
  Top = $10
     Caption = 'It''s'#13#10'mine' +
       ' and more'
  Font.Style = [ fsBold ]
  Hint = #1040#1041'x'#$42
  object Button1: CButton Left = 8 Top = 8
    TabOrder = 0   
  end
end

