object DesignForm: TDesignForm
  Left = 262
  Top = 296
  Caption = 'Orders'
  object Button1: CButton
    Left = 8
    Caption = 'OK'
  end
end
