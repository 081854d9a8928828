# dense-addition: M3 = M1 + M2.
require "./matrix_run"

def elementwise_add(a : Slice(Float32), b : Slice(Float32), c : Slice(Float32)) : Nil
  c.size.times do |i|
    c.unsafe_put(i, a.unsafe_fetch(i) + b.unsafe_fetch(i))
  end
end

MatrixRun.run do
  a, b, c = MatrixRun.read_two_operands
  ms = MatrixRun.time_kernel { elementwise_add(a.values, b.values, c) }
  MatrixRun.finish(a.n, c, ms)
end
