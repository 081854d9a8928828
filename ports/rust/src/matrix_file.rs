//! Matrix files: a little-endian i32 side length n, then n² little-endian
//! f32 values, row-major. Bytes after them are ignored.

use std::fs::File;
use std::io::{self, Read};

use crate::run::Failure;

pub struct Matrix {
    pub n: usize,
    pub values: Vec<f32>,
}

const HEADER_BYTES: u64 = 4;
const VALUE_BYTES: u64 = 4;

pub fn read_matrix(path: &str) -> Result<Matrix, Failure> {
    let mut file = File::open(path).map_err(|_| Failure::MissingInput)?;

    let mut header = [0u8; HEADER_BYTES as usize];
    file.read_exact(&mut header)?;
    let declared = i32::from_le_bytes(header);
    if declared <= 0 {
        return Err(Failure::Damaged);
    }
    let n = declared as usize;
    let data_bytes = (n as u64) * (n as u64) * VALUE_BYTES;

    // A regular file too short for its declared size is refused before any
    // memory is reserved for it. A pipe's length is not known in advance:
    // reading it grows the buffer with what actually arrives.
    let metadata = file.metadata()?;
    let capacity = if metadata.is_file() {
        if metadata.len().saturating_sub(HEADER_BYTES) < data_bytes {
            return Err(Failure::Damaged);
        }
        data_bytes as usize
    } else {
        0
    };
    let mut bytes = Vec::with_capacity(capacity);
    file.take(data_bytes).read_to_end(&mut bytes)?;
    if bytes.len() as u64 != data_bytes {
        return Err(Failure::Damaged);
    }

    let values = bytes
        .chunks_exact(VALUE_BYTES as usize)
        .map(|b| f32::from_le_bytes([b[0], b[1], b[2], b[3]]))
        .collect();
    Ok(Matrix { n, values })
}

pub fn write_matrix(path: &str, n: usize, values: &[f32]) -> io::Result<()> {
    let mut bytes = Vec::with_capacity(HEADER_BYTES as usize + values.len() * VALUE_BYTES as usize);
    bytes.extend_from_slice(&(n as i32).to_le_bytes());
    for value in values {
        bytes.extend_from_slice(&value.to_le_bytes());
    }
    std::fs::write(path, bytes)
}
