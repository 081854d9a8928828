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
#include <utility>

namespace matrix_bench {

// The file and line of a call, taken as default arguments. Not
// std::source_location: clang 14 has no <source_location> that works with
// libstdc++ 12, while both compilers have these builtins.
struct CallSite {
    const char* file;
    unsigned line;

    static constexpr CallSite here(const char* file = __builtin_FILE(),
                                   unsigned line = __builtin_LINE()) {
        return {file, line};
    }
};

[[noreturn]] inline void internal_check_failed(const char* condition, const CallSite& where) {
    std::fprintf(stderr, "matrix-bench: internal check failed: %s at %s:%u\n", condition,
                 where.file, where.line);
    std::abort();
}

// The value of an optional that must hold one here.
template <typename T>
const T& checked(const std::optional<T>& value, const CallSite& where = CallSite::here()) {
    if (!value) internal_check_failed("optional holds a value", where);
    return *value;
}

template <typename T>
T checked(std::optional<T>&& value, const CallSite& where = CallSite::here()) {
    if (!value) internal_check_failed("optional holds a value", where);
    return std::move(*value);
}

}  // namespace matrix_bench
