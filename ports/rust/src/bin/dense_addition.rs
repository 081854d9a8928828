//! dense-addition: M3 = M1 + M2.

use std::process::ExitCode;

use matrix_programs::run::{exit_code, finish, read_two_operands, time_kernel, Failure};

fn elementwise_add(a: &[f32], b: &[f32], c: &mut [f32]) {
    for ((sum, &x), &y) in c.iter_mut().zip(a).zip(b) {
        *sum = x + y;
    }
}

fn run() -> Result<(), Failure> {
    let (a, b, mut c) = read_two_operands()?;
    let ((), ms) = time_kernel(|| elementwise_add(&a.values, &b.values, &mut c));
    finish(a.n, &c, ms)
}

fn main() -> ExitCode {
    exit_code(run())
}
