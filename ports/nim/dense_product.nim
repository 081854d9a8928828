## dense-product: M3 = M1 * M2, in i-k-j order.

import matrix_run

type Row = ptr UncheckedArray[float32]
  ## A row of a matrix, indexed from its first element.

proc productIkj(n: int, a, b: seq[float32], c: var seq[float32]) =
  ## Adds a * b to c: for each a[i][k], row k of b scaled by it is added to
  ## row i of c. The rows are taken once, so that the inner loop indexes
  ## them by j alone.
  for i in 0 ..< n:
    let cRow = cast[Row](addr c[i * n])
    for k in 0 ..< n:
      let x = a[i * n + k]
      let bRow = cast[Row](unsafeAddr b[k * n])
      for j in 0 ..< n:
        cRow[j] = bRow[j] * x + cRow[j]

run:
  var (a, b, c) = readTwoOperands()
  let ms = timeKernel:
    productIkj(a.n, a.values, b.values, c)
  finish(a.n, c, ms)
