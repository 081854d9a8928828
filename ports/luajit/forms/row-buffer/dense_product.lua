-- dense-product, another form of the same loops: for each (i, k), the row
-- of products b[k][.] * x is first stored into a float row (each product
-- rounded by the store), then added to c's row.
local ffi = require("ffi")
local run = require("matrix_run")

local function multiply(n, a, b, c)
  local products = ffi.new("float[?]", n)
  for i = 0, n - 1 do
    local row_i = i * n
    for k = 0, n - 1 do
      local x = a[row_i + k]
      local row_k = k * n
      for j = 0, n - 1 do
        products[j] = b[row_k + j] * x
      end
      for j = 0, n - 1 do
        c[row_i + j] = products[j] + c[row_i + j]
      end
    end
  end
  return c
end

run.run(function()
  local n, a, b, c = run.read_two_operands()
  local result, ms = run.time_kernel(function() return multiply(n, a, b, c) end)
  run.finish(n, result, ms)
end)
