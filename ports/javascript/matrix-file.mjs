// The matrix files: a little-endian int32 side length n, then n * n
// little-endian binary32 values, row-major. Bytes after them are ignored.
import fs from 'node:fs';
import os from 'node:os';

// Thrown when an input file cannot be opened.
export class MissingInput extends Error {}

// Thrown for a damaged input: its outcome is a silent failure.
export class DamagedInput extends Error {}

// Float32Array holds the machine's byte order; the files are little-endian.
const bigEndian = os.endianness() === 'BE';

// readSync and writeSync move at most this many bytes per call.
const CHUNK_BYTES = 1 << 30;

export function readMatrix(name) {
  let fd;
  try {
    fd = fs.openSync(name, 'r');
  } catch {
    throw new MissingInput(name);
  }
  try {
    const header = Buffer.alloc(4);
    readFully(fd, header);
    const n = header.readInt32LE(0);
    if (n <= 0) throw new DamagedInput(`side length ${n}`);
    // A regular file too short for its side length is refused before the
    // array is allocated; a pipe's reading alone finds it short.
    const stat = fs.fstatSync(fd);
    if (stat.isFile() && stat.size < 4 + 4 * n * n) throw new DamagedInput('short data');
    const values = new Float32Array(n * n);
    const bytes = Buffer.from(values.buffer);
    readFully(fd, bytes);
    if (bigEndian) bytes.swap32();
    return { n, values };
  } finally {
    fs.closeSync(fd);
  }
}

export function writeMatrix(name, { n, values }) {
  const header = Buffer.alloc(4);
  header.writeInt32LE(n, 0);
  let bytes = Buffer.from(values.buffer, values.byteOffset, values.byteLength);
  if (bigEndian) bytes = Buffer.from(bytes).swap32();
  const fd = fs.openSync(name, 'w');
  try {
    writeFully(fd, header);
    writeFully(fd, bytes);
  } finally {
    fs.closeSync(fd);
  }
}

function readFully(fd, bytes) {
  for (let done = 0; done < bytes.length; ) {
    const got = fs.readSync(fd, bytes, done, Math.min(bytes.length - done, CHUNK_BYTES), null);
    if (got === 0) throw new DamagedInput('short data');
    done += got;
  }
}

function writeFully(fd, bytes) {
  for (let done = 0; done < bytes.length; ) {
    done += fs.writeSync(fd, bytes, done, Math.min(bytes.length - done, CHUNK_BYTES));
  }
}
