// Internal checks, apart from user errors: conditions the code relies on
// because a check made elsewhere guarantees them (a median exists because
// the runs were counted before, a timeout is set because a run timed out).
// A failed one is a mistake in matrix-bench, never bad input: it names the
// condition, the file and the line on standard error and aborts, instead of
// reading an empty std::optional, which is undefined behaviour.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <source_location>
#include <utility>

namespace matrix_bench {

[[noreturn]] inline void internal_check_failed(const char* condition,
                                               const std::source_location& where) {
    std::fprintf(stderr, "matrix-bench: internal check failed: %s at %s:%u\n", condition,
                 where.file_name(), static_cast<unsigned>(where.line()));
    std::abort();
}

// The value of an optional that must hold one here.
template <typename T>
const T& checked(const std::optional<T>& value,
                 const std::source_location& where = std::source_location::current()) {
    if (!value) internal_check_failed("optional holds a value", where);
    return *value;
}

template <typename T>
T checked(std::optional<T>&& value,
          const std::source_location& where = std::source_location::current()) {
    if (!value) internal_check_failed("optional holds a value", where);
    return std::move(*value);
}

}  // namespace matrix_bench

#define MATRIX_BENCH_CHECK(condition) \
    ((condition)                      \
         ? void(0)                    \
         : ::matrix_bench::internal_check_failed(#condition, std::source_location::current()))
