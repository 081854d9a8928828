# frozen_string_literal: true

# gauss-jordan: M3 = the inverse of T, by Gauss-Jordan elimination with
# partial pivoting on the n-by-2n augmented matrix [T | I].
require_relative 'matrix_run'

# A pivot column whose largest magnitude is at most this is singular.
SINGULAR_THRESHOLD = Single.round(1e-12)

# The inverse as rows, or nil when the matrix is singular. Each row
# operation runs over the whole row, rounded a row at a time: the quotients;
# the products, each rounded before it is subtracted; the differences.
def invert(n, matrix)
  rows = Array.new(n) do |r|
    row = matrix[r * n, n] + Array.new(n, 0.0)
    row[n + r] = 1.0
    row
  end
  width = 2 * n

  n.times do |i|
    # Strictly greater: ties keep the upper row and a NaN never wins.
    best = rows[i][i].abs
    pivot = i
    (i + 1).upto(n - 1) do |r|
      magnitude = rows[r][i].abs
      if magnitude > best
        best = magnitude
        pivot = r
      end
    end
    return nil if best <= SINGULAR_THRESHOLD # a NaN best carries on

    rows[i], rows[pivot] = rows[pivot], rows[i] if pivot != i

    pivot_value = rows[i][i]
    pivot_row = Single.round_all(rows[i].map { |value| value / pivot_value })
    rows[i] = pivot_row

    rows.each_with_index do |row, r|
      next if r == i

      factor = row[i]
      next if factor == 0.0 # also -0; a NaN factor is not zero

      products = Single.round_all(pivot_row.map { |value| value * factor })
      rows[r] = Single.round_all(Array.new(width) { |c| row[c] - products[c] })
    end
  end
  rows.map { |row| row[n, n] }
end

MatrixRun.run do
  n, matrix = MatrixRun.read_matrix('T.dat')
  inverse, ms = MatrixRun.time_kernel { invert(n, matrix) }
  raise MatrixRun::Failed if inverse.nil?

  MatrixRun.finish(n, inverse.flatten, ms)
end
