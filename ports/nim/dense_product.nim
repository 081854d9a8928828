## dense-product: M3 = M1 * M2, in i-k-j order.

import matrix_run

proc productIkj(n: int, a, b: seq[float32], c: var seq[float32]) =
  ## Adds a * b to c: for each a[i][k], row k of b scaled by it is added to
  ## row i of c.
  for i in 0 ..< n:
    for k in 0 ..< n:
      let x = a[i * n + k]
      for j in 0 ..< n:
        c[i * n + j] = b[k * n + j] * x + c[i * n + j]

run:
  var (a, b, c) = readTwoOperands()
  let ms = timeKernel:
    productIkj(a.n, a.values, b.values, c)
  finish(a.n, c, ms)
