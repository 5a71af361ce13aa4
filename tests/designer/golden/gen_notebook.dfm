object DesignForm: TDesignForm
  Caption = 'Pages'
  object Notebook1: CNotebook
    Left = 0
    Top = 0
    object TPage
      Caption = 'First'
      object Button1: CButton
        Caption = 'On page'
      end
    end
    object TPage
      Caption = 'Second'
    end
  end
end
