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
constexpr std::size_t mapping_threshold = std::size_t{1} << 20;
#endif

// Maps `bytes` and touches every page once. Huge pages make that cheap
// (one fault per 2 MiB); touching, rather than only populating the mapping,
// matters on virtual machines whose host backs guest memory lazily: there
// the first write to a populated page still costs as much as a fault.
void* map_touched(std::size_t bytes) {
    void* mapping =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) throw std::bad_alloc();
    ::madvise(mapping, bytes, MADV_HUGEPAGE);  // advice only: ignored where unsupported
    std::memset(mapping, 0, bytes);
    return mapping;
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
        ::munmap(base, total);
    else
        ::operator delete (base, std::align_val_t{alignment});
}

}  // namespace matrix_memory
