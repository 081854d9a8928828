## gauss-jordan: M3 = the inverse of T, by Gauss-Jordan elimination with
## partial pivoting on an n-by-2n augmented matrix.

import matrix_run

type Row = ptr UncheckedArray[float32]
  ## A row of the augmented matrix, indexed from its first element.

const singularThreshold = 1e-12'f32
  ## Pivot magnitudes at or below this (the float nearest 1e-12) mean singular.

proc gaussJordanInverse(n: int, a: seq[float32], inverse: var seq[float32]): bool =
  ## Writes the inverse of a to inverse; false when a pivot column's best
  ## magnitude is at most singularThreshold. The augmented matrix is made
  ## here, so that its cost is timed with the elimination.
  let width = 2 * n
  var m = zeros(n * width)
  for r in 0 ..< n:
    for c in 0 ..< n: m[r * width + c] = a[r * n + c]
    m[r * width + n + r] = 1'f32

  for i in 0 ..< n:
    # Strictly greater: ties keep the upper row and a NaN never wins.
    var best = abs(m[i * width + i])
    var pivot = i
    for r in i + 1 ..< n:
      let magnitude = abs(m[r * width + i])
      if magnitude > best:
        best = magnitude
        pivot = r
    if best <= singularThreshold: # a NaN best carries on
      return false
    let p = i * width
    if pivot != i:
      let q = pivot * width
      for c in 0 ..< width: swap(m[p + c], m[q + c])

    let pivotValue = m[p + i]
    for c in 0 ..< width: m[p + c] = m[p + c] / pivotValue

    for r in 0 ..< n:
      if r == i: continue
      let o = r * width
      let factor = m[o + i]
      if factor == 0'f32: continue # also -0; a NaN factor is applied
      let row = cast[Row](addr m[o])
      let pivotRow = cast[Row](addr m[p])
      for c in 0 ..< width: row[c] = row[c] - pivotRow[c] * factor

  inverse = newSeqUninitialized[float32](n * n)
  for r in 0 ..< n:
    for c in 0 ..< n: inverse[r * n + c] = m[r * width + n + c]
  true

run:
  let t = readMatrix("T.dat")
  var inverse: seq[float32]
  var inverted: bool
  let ms = timeKernel:
    inverted = gaussJordanInverse(t.n, t.values, inverse)
  if not inverted: failRun()
  finish(t.n, inverse, ms)
