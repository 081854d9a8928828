-- dense-addition: M3 = M1 + M2, element by element.
local run = require("matrix_run")

-- The double sum of two singles, rounded once to single by the store, is
-- the single sum.
local function add(count, a, b, c)
  for index = 0, count - 1 do
    c[index] = a[index] + b[index]
  end
  return c
end

run.run(function()
  local n, a, b, c = run.read_two_operands()
  local result, ms = run.time_kernel(function() return add(n * n, a, b, c) end)
  run.finish(n, result, ms)
end)
