//! The frame of a run: the clock around the kernel, zeroed result arrays,
//! and the end of the process with its message and exit status.

use std::io::{self, Write};
use std::process::ExitCode;
use std::time::Instant;

use crate::matrix_file::{read_matrix, write_matrix, Matrix};

/// Why a run failed. Only a missing input is told, on standard error; every
/// failure ends with exit status 1 and nothing on standard output.
#[derive(Debug)]
pub enum Failure {
    MissingInput,
    Damaged,
    DifferentSideLengths,
    Singular,
    Io(io::Error),
}

impl From<io::Error> for Failure {
    fn from(error: io::Error) -> Self {
        Failure::Io(error)
    }
}

/// Runs `kernel` and returns its result with its time in milliseconds.
pub fn time_kernel<T>(kernel: impl FnOnce() -> T) -> (T, f64) {
    let start = Instant::now();
    let result = kernel();
    let elapsed = start.elapsed();
    (result, elapsed.as_nanos() as f64 / 1e6)
}

/// n zeros whose pages have been written. `vec![0.0; n]` maps fresh zero
/// pages without touching them, so their page faults would land in the
/// timed kernel; resizing writes every element.
pub fn zeros_touched(count: usize) -> Vec<f32> {
    let mut values = Vec::with_capacity(count);
    values.resize(count, 0.0f32);
    values
}

/// The inputs of dense-product and dense-addition, M1.dat then M2.dat, with
/// their zeroed result. Operands of different sides are refused before the
/// result is made.
pub fn read_two_operands() -> Result<(Matrix, Matrix, Vec<f32>), Failure> {
    let a = read_matrix("M1.dat")?;
    let b = read_matrix("M2.dat")?;
    if a.n != b.n {
        return Err(Failure::DifferentSideLengths);
    }
    let c = zeros_touched(a.values.len());
    Ok((a, b, c))
}

/// Writes M3.dat, then the timing line: only a run that got this far prints.
pub fn finish(n: usize, result: &[f32], ms: f64) -> Result<(), Failure> {
    write_matrix("M3.dat", n, result)?;
    let mut out = io::stdout().lock();
    writeln!(out, "{{\"execution_time_ms\": {}}}", ms)?;
    out.flush()?;
    Ok(())
}

/// The process's exit status for a run's outcome.
pub fn exit_code(outcome: Result<(), Failure>) -> ExitCode {
    match outcome {
        Ok(()) => ExitCode::SUCCESS,
        Err(failure) => {
            if let Failure::MissingInput = failure {
                eprintln!("Error: File not found");
            }
            ExitCode::FAILURE
        }
    }
}
