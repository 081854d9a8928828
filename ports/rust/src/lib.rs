//! What the three programs share: the matrix files, the timed kernel, the
//! way a run ends, and the allocator that puts large arrays on huge pages.

pub mod huge_pages;
pub mod matrix_file;
pub mod run;

#[global_allocator]
static ALLOCATOR: huge_pages::HugePageAllocator = huge_pages::HugePageAllocator;
