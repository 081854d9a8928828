// Whether a case fits the machine before its inputs are written: the memory
// it needs against the memory available now, and the time of one run
// against the timeout. A case that cannot fit is refused with both figures
// in its message; one that fits gets the memory limit its program runs
// under, so that an allocation beyond it fails inside the program (exit
// status 1) instead of waking the kernel's out-of-memory killer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "failure_kind.hpp"
#include "memory_available.hpp"
#include "programs.hpp"

namespace matrix_bench {

struct CaseRefusal {
    FailureKind kind;  // refused_memory or refused_time
    std::string text;  // "needs 24.0 GiB of memory, 22.8 GiB available"
};

struct CaseFit {
    std::optional<CaseRefusal> refusal;
    std::uint64_t needed_bytes = 0;  // the larger of the program's and the verification's
    std::uint64_t program_bytes = 0;
    std::optional<MemoryAvailable> available;
    // The address-space limit of each program run; none where memory could
    // not be read, or in a sanitized build (whose shadow memory needs a vast
    // address space).
    std::optional<std::uint64_t> address_space_limit;
};

// How far beyond the timeout one run must be estimated, at the fast end,
// before the case is refused: the estimate is rough, the refusal sure.
inline constexpr double timeout_refusal_factor = 2;

// Judges a case. With `ignore_estimates` nothing is refused, but the limit
// stays.
CaseFit fit_case(Program program, std::int32_t n, std::optional<double> timeout_seconds,
                 const std::optional<MemoryAvailable>& available, bool ignore_estimates);

// Why a run likely failed, where the memory figures make it likely, else
// nothing. `killed`: by signal 9 that matrix-bench did not send, "likely the
// out-of-memory killer: the case needs 24.0 GiB" when the program needs at
// least half of what was available. Otherwise (exit status 1): "likely out
// of memory: the case needs 24.0 GiB, the limit is 22.8 GiB" when the
// program needs more than its limit, as only --ignore-estimates allows.
std::optional<std::string> likely_out_of_memory(const CaseFit& fit, bool killed);

}  // namespace matrix_bench
