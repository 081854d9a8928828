# frozen_string_literal: true

# dense-addition: M3 = M1 + M2, element by element.
require_relative 'matrix_run'

# The double sums of two singles, each rounded once to single.
def add(a, b, c)
  c.replace(Single.round_all(Array.new(a.size) { |index| a[index] + b[index] }))
end

MatrixRun.run do
  n, a, b = MatrixRun.read_two_operands
  c = Array.new(n * n, 0.0)
  result, ms = MatrixRun.time_kernel { add(a, b, c) }
  MatrixRun.finish(n, result, ms)
end
