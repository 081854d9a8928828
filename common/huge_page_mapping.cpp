#include "huge_page_mapping.hpp"

#if MATRIX_HUGE_PAGE_MAPPINGS

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace matrix_memory {
namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;

std::size_t mapping_length(std::size_t bytes) {
    return (bytes + huge_page - 1) / huge_page * huge_page;
}

}  // namespace

// Maps whole huge pages for `bytes` and touches every page once. Huge
// pages make that cheap; touching, rather than only populating the mapping,
// matters on virtual machines whose host backs guest memory lazily: there
// the first write to a populated page still costs as much as a fault.
void* map_zeroed_huge_pages(std::size_t bytes) {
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
    std::memset(start, 0, bytes);
    return start;
}

void unmap_huge_pages(void* start, std::size_t bytes) noexcept {
    ::munmap(start, mapping_length(bytes));
}

}  // namespace matrix_memory

#endif
