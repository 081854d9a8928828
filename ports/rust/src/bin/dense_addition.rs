//! dense-addition: M3 = M1 + M2.

use std::process::ExitCode;

use matrix_programs::matrix_file::read_matrix;
use matrix_programs::run::{exit_code, finish, time_kernel, zeros_touched, Failure};

fn elementwise_add(a: &[f32], b: &[f32], c: &mut [f32]) {
    for ((sum, &x), &y) in c.iter_mut().zip(a).zip(b) {
        *sum = x + y;
    }
}

fn run() -> Result<(), Failure> {
    let a = read_matrix("M1.dat")?;
    let b = read_matrix("M2.dat")?;
    if a.n != b.n {
        return Err(Failure::DifferentSideLengths);
    }
    let mut c = zeros_touched(a.values.len());
    let ((), ms) = time_kernel(|| elementwise_add(&a.values, &b.values, &mut c));
    finish(a.n, &c, ms)
}

fn main() -> ExitCode {
    exit_code(run())
}
