-- A string array of 10,000 elements: filled, measured element by element, joined.
local parts, text, i, letters = {}, "", 0, 0
while i < 10000 do i = i + 1; parts[i] = "Eintrag " .. tostring(i) end
i = 0
while i < 10000 do i = i + 1; letters = letters + #parts[i] end
i = 0
while i < 10000 do i = i + 1; text = text .. parts[i] .. ", " end
print(letters + #text)
