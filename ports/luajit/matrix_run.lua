-- What the three programs share: the matrix files, the monotonic clock, the
-- timing line and the one way a run fails (exit status 1, nothing on
-- standard output, M3.dat untouched).
--
-- Matrices are FFI float arrays: reading an element gives a Lua number (a
-- double) holding the single exactly, and each store rounds a double to
-- single once.
local ffi = require("ffi")

ffi.cdef([[
typedef struct { long tv_sec; long tv_nsec; } matrix_timespec;
int clock_gettime(int clock, matrix_timespec *now);
]])

local M = {}

local CLOCK_MONOTONIC = 1
-- The most read at once: a pipe's length is not known in advance, so a
-- damaged header cannot make the reader ask for gigabytes before they arrive.
local READ_CHUNK_BYTES = 16 * 1024 * 1024

assert(ffi.abi("le"), "matrix files are little-endian and are copied straight into memory")

-- Raised (as this table) where the run fails silently.
local failed = {}

function M.fail()
  error(failed, 0)
end

local function side_length(header)
  local b1, b2, b3, b4 = header:byte(1, 4)
  local n = b1 + b2 * 0x100 + b3 * 0x10000 + b4 * 0x1000000
  if n >= 0x80000000 then n = n - 0x100000000 end
  return n
end

-- The length of a regular file, or nil where seeking fails (a pipe).
local function file_length(file)
  local here = file:seek("cur")
  if not here then return nil end
  local length = file:seek("end")
  file:seek("set", here)
  return length
end

function M.zeros(count)
  return ffi.new("float[?]", count) -- zero-filled, so its pages are written
end

-- Reads one matrix file: returns n and its n * n elements as a float array.
function M.read_matrix(path)
  local file = io.open(path, "rb")
  if not file then
    io.stderr:write("Error: File not found\n")
    M.fail()
  end
  local header = file:read(4)
  if not header or #header < 4 then M.fail() end
  local n = side_length(header)
  if n <= 0 then M.fail() end
  local size = 4 * n * n
  local length = file_length(file)
  if length and length < 4 + size then M.fail() end -- before taking memory

  local chunks, got = {}, 0
  while got < size do
    local chunk = file:read(math.min(READ_CHUNK_BYTES, size - got))
    if not chunk then M.fail() end
    chunks[#chunks + 1] = chunk
    got = got + #chunk
  end
  file:close()
  local values = ffi.new("float[?]", n * n)
  local bytes = ffi.cast("char *", values)
  local offset = 0
  for _, chunk in ipairs(chunks) do
    ffi.copy(bytes + offset, chunk, #chunk)
    offset = offset + #chunk
  end
  return n, values
end

-- M1.dat and M2.dat, of one side length, and a zeroed result for them.
function M.read_two_operands()
  local n, a = M.read_matrix("M1.dat")
  local m, b = M.read_matrix("M2.dat")
  if n ~= m then M.fail() end
  return n, a, b, M.zeros(n * n)
end

local function now_ns()
  local now = ffi.new("matrix_timespec")
  ffi.C.clock_gettime(CLOCK_MONOTONIC, now)
  return tonumber(now.tv_sec) * 1e9 + tonumber(now.tv_nsec)
end

-- Runs kernel() once; returns its result and its wall time in ms.
function M.time_kernel(kernel)
  local start = now_ns()
  local result = kernel()
  local elapsed = now_ns() - start
  return result, elapsed / 1e6
end

local function write_matrix(path, n, values)
  local file = io.open(path, "wb")
  if not file then M.fail() end
  local header = string.char(n % 0x100, math.floor(n / 0x100) % 0x100,
    math.floor(n / 0x10000) % 0x100, math.floor(n / 0x1000000) % 0x100)
  local written = file:write(header, ffi.string(values, 4 * n * n))
  -- close flushes what is still buffered, so a full device shows here.
  if not file:close() or not written then M.fail() end
end

-- The shortest decimal that reads back as ms itself.
local function shortest(ms)
  for digits = 1, 17 do
    local text = string.format("%." .. digits .. "g", ms)
    if tonumber(text) == ms then return text end
  end
end

-- Writes M3.dat, then the timing line.
function M.finish(n, result, ms)
  write_matrix("M3.dat", n, result)
  io.stdout:write('{"execution_time_ms": ', shortest(ms), "}\n")
  if not io.stdout:flush() then M.fail() end
end

-- Runs body() and exits with 1, silently, on any failure it raises.
function M.run(body)
  local ok = pcall(body)
  os.exit(ok and 0 or 1)
end

return M
