object DesignForm: TDesignForm
  Int8 = -5
  Int16 = 300
  Int32 = -70000
  Int64 = 5000000000
  Ext = 1.500000000000000000
  Dbl = 2.250000000000000000
  Sgl = 0.5s
  Cur = 12.34c
  Dt = 45000.5d
  Str = 'it'#39's'
  LStr = 
    'LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL' +
    'LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL' +
    'LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL' +
    'LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL' +
    'LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL'
  WStr = 'Привет'
  U8Str = 'Ёж'
  Align = alClient
  No = False
  Yes = True
  Ref = nil
  Data = {
    000102FEFF626262626262626262626262626262626262626262626262626262
    62626262626262626262626262}
  Anchors = [akLeft, akTop]
  Empty = []
  Lines = (
    'a'
    1)
  Columns = <
    item
      Width = 64
    end
    item [3]
      Title = 'T'
    end>
  object Button1: CButton [2]
    Caption = 'OK'
  end
  inherited Panel1: CPanel
  end
  inline CFrame
  end
end
