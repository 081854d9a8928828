-- gauss-jordan: M3 = the inverse of T, by Gauss-Jordan elimination with
-- partial pivoting on the n-by-2n augmented matrix [T | I].
local ffi = require("ffi")
local run = require("matrix_run")

-- A pivot column whose largest magnitude is at most this is singular.
local SINGULAR_THRESHOLD = tonumber(ffi.new("float", 1e-12))

-- The inverse as a float array, or nil when the matrix is singular.
local function invert(n, a)
  local width = 2 * n
  local w = ffi.new("float[?]", n * width)
  for r = 0, n - 1 do
    ffi.copy(w + r * width, a + r * n, 4 * n)
    w[r * width + n + r] = 1
  end
  local rounded = ffi.new("float[1]") -- a store rounds a double product to single
  local abs = math.abs

  for i = 0, n - 1 do
    -- Strictly greater: ties keep the upper row and a NaN never wins.
    local best, pivot = abs(w[i * width + i]), i
    for r = i + 1, n - 1 do
      local magnitude = abs(w[r * width + i])
      if magnitude > best then best, pivot = magnitude, r end
    end
    if best <= SINGULAR_THRESHOLD then return nil end -- a NaN best carries on
    local row_i = i * width
    if pivot ~= i then
      local row_p = pivot * width
      for c = 0, width - 1 do
        w[row_i + c], w[row_p + c] = w[row_p + c], w[row_i + c]
      end
    end

    local pivot_value = w[row_i + i]
    for c = 0, width - 1 do
      w[row_i + c] = w[row_i + c] / pivot_value
    end

    for r = 0, n - 1 do
      local row_r = r * width
      local factor = w[row_r + i]
      -- also -0; a NaN factor is not zero and is applied
      if r ~= i and factor ~= 0 then
        for c = 0, width - 1 do
          rounded[0] = w[row_i + c] * factor
          w[row_r + c] = w[row_r + c] - rounded[0]
        end
      end
    end
  end

  local inverse = ffi.new("float[?]", n * n)
  for r = 0, n - 1 do
    ffi.copy(inverse + r * n, w + r * width + n, 4 * n)
  end
  return inverse
end

run.run(function()
  local n, t = run.read_matrix("T.dat")
  local inverse, ms = run.time_kernel(function() return invert(n, t) end)
  if not inverse then run.fail() end
  run.finish(n, inverse, ms)
end)
