inherited DesignForm: TDesignForm
  Caption = 'Derived'
  inline Frame1: TFrame1
    Left = 0
    Top = 0
    Width = 100
    Height = 40
  end
  inherited Button1: CButton [0]
    Caption = 'Changed'
  end
end
