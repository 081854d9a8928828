//! What the three programs share: the matrix files, the timed kernel and
//! the way a run ends.

pub mod matrix_file;
pub mod run;
