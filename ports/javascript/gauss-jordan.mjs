// gauss-jordan: M3 = inverse of T, by Gauss-Jordan elimination with partial pivoting.
import { readMatrix } from './matrix-file.mjs';
import { Failure, finish, guarded, readClock } from './timed-run.mjs';

// Pivot magnitudes at or below this (the float nearest 1e-12) mean singular.
const SINGULAR_THRESHOLD = Math.fround(1e-12);

// The inverse of the n-by-n matrix a, or null when it is singular.
// JavaScript computes in double precision; Math.fround rounds every
// quotient, product and difference to single precision.
function invert(n, a) {
  const width = 2 * n;
  const m = new Float32Array(n * width);
  for (let r = 0; r < n; r++) {
    m.set(a.subarray(r * n, (r + 1) * n), r * width);
    m[r * width + n + r] = 1;
  }

  for (let i = 0; i < n; i++) {
    const rowI = i * width;
    // Strictly greater: ties keep the upper row and a NaN never wins.
    let best = Math.abs(m[rowI + i]);
    let pivot = i;
    for (let r = i + 1; r < n; r++) {
      const magnitude = Math.abs(m[r * width + i]);
      if (magnitude > best) {
        best = magnitude;
        pivot = r;
      }
    }
    if (best <= SINGULAR_THRESHOLD) return null; // a NaN best carries on
    if (pivot !== i) swapRows(m, rowI, pivot * width, width);

    divideRow(m, rowI, m[rowI + i], width);

    for (let r = 0; r < n; r++) {
      if (r === i) continue;
      const factor = m[r * width + i];
      if (factor === 0) continue; // also -0; a NaN is not zero
      subtractScaledRow(m, r * width, rowI, factor, width);
    }
  }

  const inverse = new Float32Array(n * n);
  for (let r = 0; r < n; r++) inverse.set(m.subarray(r * width + n, (r + 1) * width), r * n);
  return inverse;
}

function swapRows(m, first, second, width) {
  for (let c = 0; c < width; c++) {
    const kept = m[first + c];
    m[first + c] = m[second + c];
    m[second + c] = kept;
  }
}

// A true division per element, never a multiplication by the reciprocal.
function divideRow(m, row, pivot, width) {
  for (let c = 0; c < width; c++) m[row + c] = Math.fround(m[row + c] / pivot);
}

function subtractScaledRow(m, row, pivotRow, factor, width) {
  for (let c = 0; c < width; c++) {
    m[row + c] = Math.fround(m[row + c] - Math.fround(m[pivotRow + c] * factor));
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
