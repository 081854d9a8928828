/*
 * Sums the estimated time ranges of the cases that are not expected to be left out. case_times
 * drops those refused by the fit check or the run limit; long_run_warning adds up the rest,
 * remembers the case with the highest slow end and words the message.
 */
#include "run_estimate.hpp"

#include <fmt/format.h>

#include "case_fit.hpp"
#include "memory_available.hpp"

namespace matrix_bench {

namespace {

struct CaseTime {
    Program program{};
    std::int32_t n = 0;
    TimeRange seconds;
};

std::vector<CaseTime> case_times(const SuiteSettings& settings) {
    // Read once, so that every case is judged against the same figure.
    const auto available = memory_available();
    std::vector<CaseTime> result;
    for (Program program : settings.programs)
        for (std::int32_t n : settings.sizes) {
            const CaseFit fit = fit_case(program, n, settings.timeout_seconds, available,
                                         settings.ignore_estimates);
            if (fit.refusal) continue;  // refused at once
            // The ladder leaves out every build of a case whose run, even at
            // the fast end, would take longer than its limit.
            if (settings.run_limit_seconds &&
                program_run_seconds(program, n).low > *settings.run_limit_seconds)
                continue;
            result.push_back({program, n,
                              case_seconds(program, n, static_cast<int>(settings.builds.size()),
                                           settings.stop)});
        }
    return result;
}

}  // namespace

std::optional<std::string> long_run_warning(const SuiteSettings& settings) {
    const std::vector<CaseTime> cases = case_times(settings);
    TimeRange total;
    // Points into cases, which does not change while it is used; on a tie the earlier case stays.
    const CaseTime* longest = nullptr;
    for (const CaseTime& each : cases) {
        total = total + each.seconds;
        if (!longest || each.seconds.high > longest->seconds.high) longest = &each;
    }
    // With no case left there is nothing to announce. A slow end of exactly 600 s is announced, as
    // only less returns nothing.
    if (!longest || total.high < long_run_seconds) return std::nullopt;
    return fmt::format(
        "this run may take {} (the longest case, {} n={}: {}); stop it with Ctrl-C, or "
        "choose smaller sizes or fewer runs",
        describe_range(total), program_name(longest->program), longest->n,
        describe_range(longest->seconds));
}

}  // namespace matrix_bench
