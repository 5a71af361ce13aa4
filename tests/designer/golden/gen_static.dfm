object DesignForm: TDesignForm
  Caption = 'Static'
  object Label1: CLabel
    Left = 8
    Caption = 'Name:'
    Static = True
  end
  object PopupMenu1: CPopupMenu
    Static = True
  end
  object Edit1: CEdit
    Left = 64
    PopupMenu = PopupMenu1
    TabOrder = 0
  end
  object Label2: CLabel
    Left = 8
    Top = 40
    FocusControl = Edit1
  end
end
