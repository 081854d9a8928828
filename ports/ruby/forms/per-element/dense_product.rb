# frozen_string_literal: true

# dense-product, another form of the same loops: plain while loops over flat
# arrays, each product and each sum rounded on its own through pack('f').
require_relative 'matrix_run'

def multiply(n, a, b, c)
  i = 0
  while i < n
    row_i = i * n
    k = 0
    while k < n
      x = a[row_i + k]
      row_k = k * n
      j = 0
      while j < n
        c[row_i + j] = Single.round(Single.round(b[row_k + j] * x) + c[row_i + j])
        j += 1
      end
      k += 1
    end
    i += 1
  end
  c
end

MatrixRun.run do
  n, a, b = MatrixRun.read_two_operands
  c = Array.new(n * n, 0.0)
  result, ms = MatrixRun.time_kernel { multiply(n, a, b, c) }
  MatrixRun.finish(n, result, ms)
end
