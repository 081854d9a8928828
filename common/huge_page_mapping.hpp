// Whole, aligned transparent huge pages for large matrix arrays: a Linux
// speed-up, and the only part of the programs beyond the standard library.
// Everywhere else, and in builds with MATRIX_PORTABLE_MEMORY, every array
// comes from aligned operator new.
#pragma once

#include <cstddef>

#if defined(__linux__) && !defined(MATRIX_PORTABLE_MEMORY)
#define MATRIX_HUGE_PAGE_MAPPINGS 1
#else
#define MATRIX_HUGE_PAGE_MAPPINGS 0
#endif

namespace matrix_memory {

inline constexpr bool huge_page_mappings = MATRIX_HUGE_PAGE_MAPPINGS;

// Defined only where huge_page_mappings is true.

// Returns `bytes` of fresh, zero memory at the start of a huge page, without
// pages yet: the first write to each page brings it in. Throws
// std::bad_alloc.
void* map_huge_pages(std::size_t bytes);
// Brings in every page of `bytes` at `start` (a mapping's start) for writing.
void populate_huge_pages(void* start, std::size_t bytes) noexcept;
void unmap_huge_pages(void* start, std::size_t bytes) noexcept;

}  // namespace matrix_memory
