// The allocator behind every matrix array. Fresh memory costs a page fault
// per 4 KiB page on first touch, which on virtual machines dominates a whole
// run (a zero-filled 256 MiB std::vector can take close to a second). On
// Linux, large arrays therefore get their own mapping, backed by transparent
// huge pages where the system allows (huge_page_mapping.hpp): zero as the
// system maps it, its pages brought in by the first write, which for an
// input array is the read that fills it. Elsewhere arrays come from aligned
// operator new and are zeroed when allocated. Either way, sizing the vector
// leaves the elements as they are instead of zeroing them again.
#pragma once

#include <cstddef>
#include <new>

namespace matrix_memory {

// Returns `bytes` of zeroed memory aligned to 64 bytes, shifted from that
// boundary by MATRIX_ARRAY_OFFSET bytes (0 unless a benchmark build asks
// otherwise). Throws std::bad_alloc.
void* allocate_zeroed(std::size_t bytes);
// Brings in now every page of an array from allocate_zeroed that a kernel
// will write, so that the kernel meets no page faults; the zeros stay.
// Memory from operator new was brought in when it was zeroed.
void populate_for_writing(void* memory, std::size_t bytes) noexcept;
void release(void* memory, std::size_t bytes) noexcept;

}  // namespace matrix_memory

template <class T>
struct MatrixAllocator {
    using value_type = T;

    MatrixAllocator() = default;
    template <class U>
    MatrixAllocator(const MatrixAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(matrix_memory::allocate_zeroed(count * sizeof(T)));
    }
    void deallocate(T* memory, std::size_t count) noexcept {
        matrix_memory::release(memory, count * sizeof(T));
    }

    // Default-initialisation: new elements keep the zeros the memory came with.
    template <class U>
    void construct(U* element) noexcept {
        ::new (static_cast<void*>(element)) U;
    }
    template <class U, class... Args>
    void construct(U* element, Args&&... args) {
        ::new (static_cast<void*>(element)) U(static_cast<Args&&>(args)...);
    }

    friend bool operator==(const MatrixAllocator&, const MatrixAllocator&) { return true; }
};
