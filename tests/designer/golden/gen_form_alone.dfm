object DesignForm: TDesignForm
  Left = 100
  Top = 50
  Caption = 'Alone'
  Color = clBtnFace
end
