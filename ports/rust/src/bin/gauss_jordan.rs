//! gauss-jordan: M3 = T⁻¹ by Gauss-Jordan elimination with partial pivoting.

use std::process::ExitCode;

use matrix_programs::matrix_file::read_matrix;
use matrix_programs::run::{exit_code, finish, time_kernel, Failure};

/// A pivot column whose best magnitude is at most this is singular.
const SINGULAR_THRESHOLD: f32 = 1e-12;

/// Clears column `column` of `row`: row - pivot_row · row[column], each
/// product rounded before its difference.
fn subtract_scaled_row(row: &mut [f32], pivot_row: &[f32], column: usize) {
    let factor = row[column];
    if factor == 0.0 {
        return; // also -0; a NaN factor is not zero
    }
    for (value, &p) in row.iter_mut().zip(pivot_row) {
        *value -= p * factor;
    }
}

/// The inverse of the n × n `matrix`, or None when it is singular. Works on
/// the n × 2n matrix [matrix | identity], created here so that its cost is
/// timed with the elimination.
fn gauss_jordan_inverse(n: usize, matrix: &[f32]) -> Option<Vec<f32>> {
    let width = 2 * n;
    let mut augmented = vec![0.0f32; n * width];
    for (r, (row, source)) in augmented
        .chunks_exact_mut(width)
        .zip(matrix.chunks_exact(n))
        .enumerate()
    {
        row[..n].copy_from_slice(source);
        row[n + r] = 1.0;
    }

    for i in 0..n {
        // Strictly greater: ties keep the upper row and a NaN never wins.
        let mut best = augmented[i * width + i].abs();
        let mut pivot = i;
        for r in i + 1..n {
            let magnitude = augmented[r * width + i].abs();
            if magnitude > best {
                best = magnitude;
                pivot = r;
            }
        }
        if best <= SINGULAR_THRESHOLD {
            return None; // a NaN best carries on
        }
        if pivot != i {
            let (upper, lower) = augmented.split_at_mut(pivot * width);
            upper[i * width..(i + 1) * width].swap_with_slice(&mut lower[..width]);
        }

        let (before, rest) = augmented.split_at_mut(i * width);
        let (pivot_row, after) = rest.split_at_mut(width);
        let pivot_value = pivot_row[i];
        for value in pivot_row.iter_mut() {
            *value /= pivot_value;
        }

        let eliminate = |row: &mut [f32]| subtract_scaled_row(row, pivot_row, i);
        before.chunks_exact_mut(width).for_each(eliminate);
        after.chunks_exact_mut(width).for_each(eliminate);
    }

    let mut inverse = Vec::with_capacity(n * n);
    for row in augmented.chunks_exact(width) {
        inverse.extend_from_slice(&row[n..]);
    }
    Some(inverse)
}

fn run() -> Result<(), Failure> {
    let t = read_matrix("T.dat")?;
    let (inverse, ms) = time_kernel(|| gauss_jordan_inverse(t.n, &t.values));
    let inverse = inverse.ok_or(Failure::Singular)?;
    finish(t.n, &inverse, ms)
}

fn main() -> ExitCode {
    exit_code(run())
}
