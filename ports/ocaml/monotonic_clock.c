/* The monotonic clock, which OCaml's standard library does not offer. */
#define _POSIX_C_SOURCE 200809L
#include <caml/alloc.h>
#include <caml/mlvalues.h>
#include <stdint.h>
#include <time.h>

/* Nanoseconds on CLOCK_MONOTONIC, unboxed: no allocation, no boxing. */
int64_t matrix_monotonic_ns(value unit) {
    (void)unit;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}

value matrix_monotonic_ns_boxed(value unit) { return caml_copy_int64(matrix_monotonic_ns(unit)); }
