-- An integer while loop of 1,000,000 passes.
local i, k = 0, 0
while i < 1000000 do
  k = i * 3 - k; i = i + 1
end
print(k)
