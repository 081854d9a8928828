-- dense-product: M3 = M1 * M2, with the i-k-j loops.
local ffi = require("ffi")
local run = require("matrix_run")

-- The double product of two singles is exact; storing it in a float rounds
-- it, so the sum adds the single product, not the exact one (which would be
-- a fused multiply-add).
local function multiply(n, a, b, c)
  local rounded = ffi.new("float[1]")
  for i = 0, n - 1 do
    local row_i = i * n
    for k = 0, n - 1 do
      local x = a[row_i + k]
      local row_k = k * n
      for j = 0, n - 1 do
        rounded[0] = b[row_k + j] * x
        c[row_i + j] = rounded[0] + c[row_i + j]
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
