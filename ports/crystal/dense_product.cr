# dense-product: M3 = M1 * M2, in i-k-j order.
require "./matrix_run"

# Adds a * b to c: for each a[i][k], row k of b scaled by it is added to row
# i of c. The rows are taken once as slices and indexed without bounds
# checks (every index lies in 0...n by the loops).
def product_ikj(n : Int32, a : Slice(Float32), b : Slice(Float32), c : Slice(Float32)) : Nil
  n.times do |i|
    c_row = c[i * n, n]
    n.times do |k|
      x = a.unsafe_fetch(i * n + k)
      b_row = b[k * n, n]
      n.times do |j|
        c_row.unsafe_put(j, b_row.unsafe_fetch(j) * x + c_row.unsafe_fetch(j))
      end
    end
  end
end

MatrixRun.run do
  a, b, c = MatrixRun.read_two_operands
  ms = MatrixRun.time_kernel { product_ikj(a.n, a.values, b.values, c) }
  MatrixRun.finish(a.n, c, ms)
end
