// dense-product: M3 = M1 * M2, by the i-k-j loop.
import { guarded, runTwoOperand } from './timed-run.mjs';

// Each row a view of its own, held in a local: the loop indexes it by j alone.
function rowsOf(values, n) {
  const rows = [];
  for (let i = 0; i < n; i++) rows.push(values.subarray(i * n, i * n + n));
  return rows;
}

// JavaScript computes in double precision; Math.fround rounds the product,
// then the sum, to single precision, as float arithmetic would.
function multiply(n, a, b, c) {
  const aRows = rowsOf(a, n), bRows = rowsOf(b, n), cRows = rowsOf(c, n);
  for (let i = 0; i < n; i++) {
    const aRow = aRows[i], cRow = cRows[i];
    for (let k = 0; k < n; k++) {
      const x = aRow[k];
      const bRow = bRows[k];
      for (let j = 0; j < n; j++) {
        cRow[j] = Math.fround(Math.fround(bRow[j] * x) + cRow[j]);
      }
    }
  }
}

guarded(() => runTwoOperand(multiply));
