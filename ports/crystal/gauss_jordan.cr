# gauss-jordan: M3 = the inverse of T, by Gauss-Jordan elimination with
# partial pivoting on an n-by-2n augmented matrix.
require "./matrix_run"

# Pivot magnitudes at or below this (the float nearest 1e-12) mean singular.
SINGULAR_THRESHOLD = 1e-12_f32

# The inverse of the n-by-n matrix a, or nil when a pivot column's best
# magnitude is at most SINGULAR_THRESHOLD. The augmented matrix is made here,
# so that its cost is timed with the elimination. Its rows are slices of
# one length, indexed without bounds checks.
def gauss_jordan_inverse(n : Int32, a : Slice(Float32)) : Slice(Float32)?
  width = 2 * n
  m = MatrixRun.zeros(n * width)
  n.times do |r|
    m[r * width, n].copy_from(a[r * n, n])
    m[r * width + n + r] = 1_f32
  end

  n.times do |i|
    # Strictly greater: ties keep the upper row and a NaN never wins.
    best = m.unsafe_fetch(i * width + i).abs
    pivot = i
    (i + 1).upto(n - 1) do |r|
      magnitude = m.unsafe_fetch(r * width + i).abs
      if magnitude > best
        best = magnitude
        pivot = r
      end
    end
    return nil if best <= SINGULAR_THRESHOLD # a NaN best carries on

    pivot_row = m[i * width, width]
    if pivot != i
      other = m[pivot * width, width]
      width.times do |c|
        kept = pivot_row.unsafe_fetch(c)
        pivot_row.unsafe_put(c, other.unsafe_fetch(c))
        other.unsafe_put(c, kept)
      end
    end

    pivot_value = pivot_row.unsafe_fetch(i)
    width.times { |c| pivot_row.unsafe_put(c, pivot_row.unsafe_fetch(c) / pivot_value) }

    n.times do |r|
      next if r == i
      row = m[r * width, width]
      factor = row.unsafe_fetch(i)
      next if factor == 0_f32 # also -0; a NaN factor is applied
      width.times { |c| row.unsafe_put(c, row.unsafe_fetch(c) - pivot_row.unsafe_fetch(c) * factor) }
    end
  end

  inverse = Slice(Float32).new(n * n)
  n.times { |r| inverse[r * n, n].copy_from(m[r * width + n, n]) }
  inverse
end

MatrixRun.run do
  t = MatrixRun.read_matrix("T.dat")
  inverse = nil
  ms = MatrixRun.time_kernel { inverse = gauss_jordan_inverse(t.n, t.values) }
  raise MatrixRun::RunFailed.new unless inverse
  MatrixRun.finish(t.n, inverse, ms)
end
