//! The allocator of the programs: the system's, but arrays from 64 KiB up
//! lie on whole 2 MiB pages advised as transparent huge pages, as the C++
//! programs' do: one page fault and one TLB entry per 2 MiB instead of 512.
//! Linux's `madvise` is declared here, as std links the C library anyway;
//! elsewhere, and where the system ignores the advice, the arrays are merely
//! aligned.

use std::alloc::{GlobalAlloc, Layout, System};

const HUGE_PAGE_BYTES: usize = 2 << 20;
const THRESHOLD_BYTES: usize = 64 << 10;

pub struct HugePageAllocator;

/// The layout asked of the system: a large array rounded up to whole huge
/// pages and aligned to one. The same layout in gives the same layout out,
/// so `dealloc` frees what `alloc` took.
fn system_layout(layout: Layout) -> Layout {
    if layout.size() < THRESHOLD_BYTES || layout.align() > HUGE_PAGE_BYTES {
        return layout;
    }
    let pages = layout.size().saturating_add(HUGE_PAGE_BYTES - 1) / HUGE_PAGE_BYTES;
    let size = pages * HUGE_PAGE_BYTES;
    Layout::from_size_align(size, HUGE_PAGE_BYTES).unwrap_or(layout)
}

#[cfg(target_os = "linux")]
fn advise_huge_pages(start: *mut u8, bytes: usize) {
    const MADV_HUGEPAGE: i32 = 14; // the same on every Linux architecture
    extern "C" {
        fn madvise(start: *mut u8, bytes: usize, advice: i32) -> i32;
    }
    // Advice only: a refusal leaves ordinary pages.
    unsafe { madvise(start, bytes, MADV_HUGEPAGE) };
}

#[cfg(not(target_os = "linux"))]
fn advise_huge_pages(_start: *mut u8, _bytes: usize) {}

unsafe impl GlobalAlloc for HugePageAllocator {
    unsafe fn alloc(&self, layout: Layout) -> *mut u8 {
        let system = system_layout(layout);
        let memory = System.alloc(system);
        if !memory.is_null() && system.align() == HUGE_PAGE_BYTES {
            advise_huge_pages(memory, system.size());
        }
        memory
    }

    // The zeros are written after the advice, so that the pages they bring
    // in are huge ones (the system's zeroed allocation would write them first).
    unsafe fn alloc_zeroed(&self, layout: Layout) -> *mut u8 {
        let memory = self.alloc(layout);
        if !memory.is_null() {
            std::ptr::write_bytes(memory, 0, layout.size());
        }
        memory
    }

    unsafe fn dealloc(&self, memory: *mut u8, layout: Layout) {
        System.dealloc(memory, system_layout(layout));
    }
}
