object A: TB
  X = {0A}
  Y = <
    item [1]
    Z = #39#$41
    end>
end
