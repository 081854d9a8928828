// The frame every program shares: read the inputs, time the kernel and
// nothing else, write M3.dat, print one timing line. Any failure ends the
// run with status 1 and nothing on standard output; only a missing input
// says so, on standard error.
import fs from 'node:fs';
import { MissingInput, readMatrix, writeMatrix } from './matrix-file.mjs';

// Ends the run with status 1 and no message.
export class Failure extends Error {}

// Runs a program's body, turning every failure into status 1.
export function guarded(body) {
  try {
    body();
  } catch (error) {
    if (error instanceof MissingInput) fs.writeSync(2, 'Error: File not found\n');
    process.exitCode = 1;
  }
}

// The clock: a monotonic nanosecond count.
export const readClock = () => process.hrtime.bigint();

// kernel(n, a, b, c) fills c, which holds n * n zeros on entry.
export function runTwoOperand(kernel) {
  const a = readMatrix('M1.dat');
  const b = readMatrix('M2.dat');
  if (a.n !== b.n) throw new Failure('different side lengths');
  // A large new typed array lies on fresh pages, which the system maps only
  // when they are first written: filling it writes them now, so that their
  // page faults fall before the clock starts.
  const c = new Float32Array(a.values.length).fill(0);
  const start = readClock();
  kernel(a.n, a.values, b.values, c);
  const end = readClock();
  finish({ n: a.n, values: c }, start, end);
}

// Writes the result to M3.dat, then the timing line. writeSync throws when
// standard output cannot be written, which fails the run.
export function finish(result, start, end) {
  writeMatrix('M3.dat', result);
  const ms = Number(end - start) / 1e6;
  fs.writeSync(1, `{"execution_time_ms": ${ms}}\n`);
}
