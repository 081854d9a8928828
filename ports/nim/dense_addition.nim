## dense-addition: M3 = M1 + M2.

import matrix_run

proc elementwiseAdd(a, b: seq[float32], c: var seq[float32]) =
  for i in 0 ..< c.len:
    c[i] = a[i] + b[i]

run:
  var (a, b, c) = readTwoOperands()
  let ms = timeKernel:
    elementwiseAdd(a.values, b.values, c)
  finish(a.n, c, ms)
