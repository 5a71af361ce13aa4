object DesignForm: TDesignForm
  Caption = 'Menus'
  Menu = MainMenu1
  object MainMenu1: CMainMenu
    Left = 8
    object N1: CMenuItem
      Caption = 'File'
      object N2: CMenuItem
        Caption = 'Exit'
        OnClick = N2Click
      end
    end
    object N3: CMenuItem
      Caption = 'Help'
    end
  end
  object Button1: CButton
    Caption = 'OK'
  end
end
