// dense-product: M3 = M1 * M2, by the i-k-j loop.
import { guarded, runTwoOperand } from './timed-run.mjs';

// JavaScript computes in double precision; Math.fround rounds the product,
// then the sum, to single precision, as float arithmetic would.
function multiply(n, a, b, c) {
  for (let i = 0; i < n; i++) {
    const cRow = i * n;
    for (let k = 0; k < n; k++) {
      const x = a[cRow + k];
      const bRow = k * n;
      for (let j = 0; j < n; j++) {
        c[cRow + j] = Math.fround(Math.fround(b[bRow + j] * x) + c[cRow + j]);
      }
    }
  }
}

guarded(() => runTwoOperand(multiply));
