object DesignForm: TDesignForm
  object Edit1: CEdit
    Left = 8
    Text = 'x'
    ControlClass = 'User.OrderEdit'
  end
end
