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
  object Image1: CImage
    Left = 8
    Top = 8
    Width = 105
    Height = 105
    Picture.Data = {
      07544269746D61703E000000424D000102030405060708090A0B0C0D0E0F1011
      12131415161718191A1B1C1D1E1F202122232425262728292A2B2C2D2E2F3031
      32333435363738393A3B}
  end
  object ImageList1: CImageList
    Left = 120
    Top = 8
    Bitmap = {}
  end
end
