/*
 * Maps failure kinds to the names saved in results and back through one table searched in both
 * directions, and sorts the kinds by whether the program is to blame.
 */
#include "failure_kind.hpp"

#include <array>
#include <utility>

namespace matrix_bench {

namespace {

// The size is written out: a kind added without raising it does not compile, and raising it
// without a row leaves a {none, ""} pair that would turn empty text into none.
constexpr std::array<std::pair<FailureKind, std::string_view>, 15> names{{
    {FailureKind::none, "none"},
    {FailureKind::timed_out, "timed_out"},
    {FailureKind::output_overflow, "output_overflow"},
    {FailureKind::not_executable, "not_executable"},
    {FailureKind::killed_by_signal, "killed_by_signal"},
    {FailureKind::exit_status, "exit_status"},
    {FailureKind::unexpected_standard_error, "unexpected_standard_error"},
    {FailureKind::unexpected_output, "unexpected_output"},
    {FailureKind::inputs_changed, "inputs_changed"},
    {FailureKind::inputs_changed_by_program, "inputs_changed_by_program"},
    {FailureKind::no_room, "no_room"},
    {FailureKind::case_setup, "case_setup"},
    {FailureKind::refused_memory, "refused_memory"},
    {FailureKind::refused_time, "refused_time"},
    {FailureKind::unknown, "unknown"},
}};

}  // namespace

bool failed_by_the_program(FailureKind kind) {
    switch (kind) {
        case FailureKind::none:
        case FailureKind::inputs_changed:
        case FailureKind::no_room:
        case FailureKind::case_setup:
        case FailureKind::refused_memory:
        case FailureKind::refused_time:
            return false;
        // A kind added to the enum lands here, blamed on the program, until it is listed above.
        default:
            return true;
    }
}

std::string_view failure_kind_name(FailureKind kind) {
    for (const auto& [each, name] : names)
        if (each == kind) return name;
    // Reached by a kind without a row, which then reads back as FailureKind::unknown.
    return "unknown";
}

std::optional<FailureKind> failure_kind_named(std::string_view name) {
    for (const auto& [kind, each] : names)
        if (each == name) return kind;
    return std::nullopt;
}

}  // namespace matrix_bench
