#include "matrix_allocator.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>

#ifndef MATRIX_ARRAY_OFFSET
#define MATRIX_ARRAY_OFFSET 0
#endif

namespace matrix_memory {
namespace {

constexpr std::size_t alignment = 64;
constexpr std::size_t offset = MATRIX_ARRAY_OFFSET;
static_assert(offset < alignment);

// Below this, memory comes from the heap; above, from its own mapping.
// Sanitized builds keep every array on the heap, where AddressSanitizer
// guards its bounds.
#ifdef MATRIX_SANITIZED
constexpr std::size_t mapping_threshold = static_cast<std::size_t>(-1);
#else
constexpr std::size_t mapping_threshold = std::size_t{64} << 10;
#endif

// Mappings are whole, aligned transparent huge pages, so that even an array
// of a few hundred KiB costs one page fault instead of a hundred.
constexpr std::size_t huge_page = std::size_t{2} << 20;

std::size_t mapping_length(std::size_t bytes) {
    return (bytes + huge_page - 1) / huge_page * huge_page;
}

// Maps whole huge pages for `bytes` and touches every page once. Huge
// pages make that cheap; touching, rather than only populating the mapping,
// matters on virtual machines whose host backs guest memory lazily: there
// the first write to a populated page still costs as much as a fault.
void* map_touched(std::size_t bytes) {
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

}  // namespace

void* allocate_zeroed(std::size_t bytes) {
    if (bytes > static_cast<std::size_t>(-1) - alignment) throw std::bad_alloc();
    const std::size_t total = bytes + offset;
    char* base;
    if (total >= mapping_threshold) {
        base = static_cast<char*>(map_touched(total));
    } else {
        base = static_cast<char*>(::operator new (total, std::align_val_t{alignment}));
        std::memset(base, 0, total);
    }
    return base + offset;
}

void release(void* memory, std::size_t bytes) noexcept {
    char* base = static_cast<char*>(memory) - offset;
    const std::size_t total = bytes + offset;
    if (total >= mapping_threshold)
        ::munmap(base, mapping_length(total));
    else
        ::operator delete (base, std::align_val_t{alignment});
}

}  // namespace matrix_memory
