# frozen_string_literal: true

# dense-product: M3 = M1 * M2, with the i-k-j loops.
require_relative 'matrix_run'

# For each (i, k), the row of products b[k][j] * x is rounded to single
# before it is added (the exact double product added unrounded would be a
# fused multiply-add), and then the row of sums; a row at a time, so that
# the rounding runs in pack's C loop and not once a call per element.
def multiply(n, a_rows, b_rows, c_rows)
  c_rows.each_with_index do |c_row, i|
    a_row = a_rows[i]
    k = 0
    while k < n
      x = a_row[k]
      products = Single.round_all(b_rows[k].map { |value| value * x })
      sums = Array.new(n) { |j| products[j] + c_row[j] }
      c_row.replace(Single.round_all(sums))
      k += 1
    end
  end
  c_rows
end

MatrixRun.run do
  n, a, b = MatrixRun.read_two_operands
  a_rows = a.each_slice(n).to_a
  b_rows = b.each_slice(n).to_a
  c_rows = Array.new(n) { Array.new(n, 0.0) }
  result, ms = MatrixRun.time_kernel { multiply(n, a_rows, b_rows, c_rows) }
  MatrixRun.finish(n, result.flatten, ms)
end
