#include "huge_page_mapping.hpp"

#if MATRIX_HUGE_PAGE_MAPPINGS

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>

// Linux 5.14's value, for C libraries whose headers predate it.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace matrix_memory {
namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;

std::size_t mapping_length(std::size_t bytes) {
    return (bytes + huge_page - 1) / huge_page * huge_page;
}

}  // namespace

// Maps whole huge pages for `bytes`. The pages are not touched here: an
// array that read() fills gets its pages as it is read, and zeroing it first
// would only write every byte twice. Arrays the kernels write into are
// populated separately. MAP_POPULATE is no substitute: it brings in 4 KiB
// pages before the huge-page advice can take effect, which made whole runs
// ten times slower.
void* map_huge_pages(std::size_t bytes) {
    const std::size_t length = mapping_length(bytes);
    // Map one huge page more than needed and trim both ends to an aligned range.
    void* mapping = ::mmap(nullptr, length + huge_page, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) throw std::bad_alloc();
    char* const raw = static_cast<char*>(mapping);
    const auto address = reinterpret_cast<std::uintptr_t>(raw);
    char* const start = raw + ((huge_page - address % huge_page) % huge_page);
    if (start != raw) ::munmap(raw, static_cast<std::size_t>(start - raw));
    const std::size_t tail = static_cast<std::size_t>(raw + length + huge_page - (start + length));
    if (tail != 0) ::munmap(start + length, tail);

    ::madvise(start, length, MADV_HUGEPAGE);  // advice only: ignored where unsupported
    return start;
}

// The system zeroes the pages as it brings them in (Linux 5.14 and later),
// which is cheaper than faulting them in by a memset. Older systems refuse
// the advice; the memset then does it.
void populate_huge_pages(void* start, std::size_t bytes) noexcept {
    if (::madvise(start, mapping_length(bytes), MADV_POPULATE_WRITE) != 0)
        std::memset(start, 0, bytes);
}

void unmap_huge_pages(void* start, std::size_t bytes) noexcept {
    ::munmap(start, mapping_length(bytes));
}

}  // namespace matrix_memory

#endif
