// gauss-jordan: M3 = inverse of T, by Gauss-Jordan elimination with partial pivoting.
import { readMatrix } from './matrix-file.mjs';
import { Failure, finish, guarded, readClock } from './timed-run.mjs';

// Pivot magnitudes at or below this (the float nearest 1e-12) mean singular.
const SINGULAR_THRESHOLD = Math.fround(1e-12);

// The inverse of the n-by-n matrix a, or null when it is singular. The
// augmented matrix is one Float32Array seen as its rows, each a view held in
// a local, so that the row operations index by the column alone and a row
// swap swaps two views. JavaScript computes in double precision;
// Math.fround rounds every quotient, product and difference to single.
function invert(n, a) {
  const width = 2 * n;
  const m = new Float32Array(n * width);
  const rows = [];
  for (let r = 0; r < n; r++) {
    const row = m.subarray(r * width, (r + 1) * width);
    row.set(a.subarray(r * n, (r + 1) * n));
    row[n + r] = 1;
    rows.push(row);
  }

  for (let i = 0; i < n; i++) {
    // Strictly greater: ties keep the upper row and a NaN never wins.
    let best = Math.abs(rows[i][i]);
    let pivot = i;
    for (let r = i + 1; r < n; r++) {
      const magnitude = Math.abs(rows[r][i]);
      if (magnitude > best) {
        best = magnitude;
        pivot = r;
      }
    }
    if (best <= SINGULAR_THRESHOLD) return null; // a NaN best carries on
    if (pivot !== i) [rows[i], rows[pivot]] = [rows[pivot], rows[i]];

    const pivotRow = rows[i];
    divideRow(pivotRow, pivotRow[i]);

    for (let r = 0; r < n; r++) {
      if (r === i) continue;
      const row = rows[r];
      const factor = row[i];
      if (factor === 0) continue; // also -0; a NaN is not zero
      subtractScaledRow(row, pivotRow, factor);
    }
  }

  const inverse = new Float32Array(n * n);
  for (let r = 0; r < n; r++) inverse.set(rows[r].subarray(n), r * n);
  return inverse;
}

// A true division per element, never a multiplication by the reciprocal.
function divideRow(row, pivot) {
  for (let c = 0; c < row.length; c++) row[c] = Math.fround(row[c] / pivot);
}

function subtractScaledRow(row, pivotRow, factor) {
  for (let c = 0; c < row.length; c++) {
    row[c] = Math.fround(row[c] - Math.fround(pivotRow[c] * factor));
  }
}

guarded(() => {
  const { n, values } = readMatrix('T.dat');
  // The augmented matrix is created inside the timed call.
  const start = readClock();
  const inverse = invert(n, values);
  const end = readClock();
  if (inverse === null) throw new Failure('singular');
  finish({ n, values: inverse }, start, end);
});
