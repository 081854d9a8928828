/*
 * Weighs a case's estimated memory and time against the machine and the timeout, and later uses
 * the same figures to explain a failed run. fit_case fills in the byte counts and the limit before
 * it judges, so that a refused case carries them too; memory is tested before time, and the first
 * test to fail gives the refusal. likely_out_of_memory then reads the stored CaseFit.
 */
#include "case_fit.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "case_estimate.hpp"

namespace matrix_bench {

namespace {

std::string where(const MemoryAvailable& available) {
    return available.source == "MemAvailable" ? "" : " (" + available.source + ")";
}

}  // namespace

CaseFit fit_case(Program program, std::int32_t n, std::optional<double> timeout_seconds,
                 const std::optional<MemoryAvailable>& available, bool ignore_estimates) {
    CaseFit fit;
    fit.program_bytes = program_memory_bytes(program, n);
    fit.needed_bytes = std::max(fit.program_bytes, verification_memory_bytes(program, n));
    fit.available = available;
#if !defined(MATRIX_SANITIZED)
    if (available) fit.address_space_limit = available->bytes;
#endif
    if (ignore_estimates) return fit;
    if (available && fit.needed_bytes > available->bytes) {
        fit.refusal = CaseRefusal{
            FailureKind::refused_memory,
            fmt::format("needs {} of memory, {} available{}", describe_memory(fit.needed_bytes),
                        describe_memory(available->bytes), where(*available))};
        return fit;
    }
    const TimeRange run = program_run_seconds(program, n);
    // Only the low end counts: with a timeout of 60 s, a run estimated at 130 s to 40 min is
    // refused, one at 100 s to 40 min is not. Without a timeout, time refuses nothing.
    if (timeout_seconds && run.low > timeout_refusal_factor * *timeout_seconds)
        fit.refusal =
            CaseRefusal{FailureKind::refused_time,
                        fmt::format("one run is estimated at {}, far beyond the timeout of {:g} s",
                                    describe_range(run), *timeout_seconds)};
    return fit;
}

std::optional<std::string> likely_out_of_memory(const CaseFit& fit, bool killed) {
    if (!fit.available) return std::nullopt;
    // Doubling avoids a rounded half: with 24 GiB available, a killed program that needs 12 GiB
    // gets this explanation, one that needs 11 GiB gets none.
    if (killed && 2 * fit.program_bytes >= fit.available->bytes)
        return fmt::format("likely the out-of-memory killer: the case needs {}",
                           describe_memory(fit.program_bytes));
    // A program within its limit that fails has other reasons.
    if (killed || fit.program_bytes <= fit.available->bytes) return std::nullopt;
    return fmt::format("likely out of memory: the case needs {}, the limit is {}",
                       describe_memory(fit.program_bytes), describe_memory(fit.available->bytes));
}

}  // namespace matrix_bench
