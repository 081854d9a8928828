#include "matrix_allocator.hpp"

#include <cstring>

#include "huge_page_mapping.hpp"

#ifndef MATRIX_ARRAY_OFFSET
#define MATRIX_ARRAY_OFFSET 0
#endif

namespace matrix_memory {
namespace {

constexpr std::size_t alignment = 64;
constexpr std::size_t offset = MATRIX_ARRAY_OFFSET;
static_assert(offset < alignment);

// From this size up, arrays get their own huge-page mapping where there is
// one. Mappings are whole huge pages, so that even an array of a few hundred
// KiB costs one page fault instead of a hundred. Sanitized builds keep every
// array on the heap, where AddressSanitizer guards its bounds.
#ifdef MATRIX_SANITIZED
constexpr std::size_t mapping_threshold = static_cast<std::size_t>(-1);
#else
constexpr std::size_t mapping_threshold = std::size_t{64} << 10;
#endif

}  // namespace

void* allocate_zeroed(std::size_t bytes) {
    if (bytes > static_cast<std::size_t>(-1) - alignment) throw std::bad_alloc();
    const std::size_t total = bytes + offset;
    if constexpr (huge_page_mappings) {
        if (total >= mapping_threshold) return static_cast<char*>(map_huge_pages(total)) + offset;
    }
    char* const base = static_cast<char*>(::operator new (total, std::align_val_t{alignment}));
    std::memset(base, 0, total);
    return base + offset;
}

void populate_for_writing(void* memory, std::size_t bytes) noexcept {
    if constexpr (huge_page_mappings) {
        const std::size_t total = bytes + offset;
        if (total >= mapping_threshold)
            populate_huge_pages(static_cast<char*>(memory) - offset, total);
    }
}

void release(void* memory, std::size_t bytes) noexcept {
    char* const base = static_cast<char*>(memory) - offset;
    const std::size_t total = bytes + offset;
    if constexpr (huge_page_mappings) {
        if (total >= mapping_threshold) {
            unmap_huge_pages(base, total);
            return;
        }
    }
    ::operator delete (base, std::align_val_t{alignment});
}

}  // namespace matrix_memory
