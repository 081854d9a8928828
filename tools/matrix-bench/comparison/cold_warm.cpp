/*
 * Turns a finished comparison into one row per non-baseline build: its start time, its slowdown at
 * small sizes and its slowdown at cache-filling sizes. The cases are first grouped by program and
 * sorted by size, because the later steps read the first entry as the smallest and the last as the
 * largest. The baseline's own measurements then fix the warm size of each program, and each build
 * is read off at that size or the nearest smaller one it has. The grouped lists hold pointers into
 * the comparison, while the returned table holds values only.
 */
#include "cold_warm.hpp"

#include <algorithm>
#include <cmath>

#include "programs.hpp"
#include "statistics.hpp"

namespace matrix_bench {

namespace {

// Null when the build has no result in this case, so callers test the pointer first. The pointer
// refers into `one_case` and lives no longer than it.
const BuildFigures* figures_of(const CaseComparison& one_case, const std::string& build) {
    for (const BuildFigures& figures : one_case.builds)
        if (figures.result.build == build) return &figures;
    return nullptr;
}

// A program's cases, smallest first.
std::vector<const CaseComparison*> cases_of(const Comparison& comparison, Program program) {
    std::vector<const CaseComparison*> cases;
    for (const CaseComparison& one_case : comparison.cases)
        if (one_case.program == program) cases.push_back(&one_case);
    std::sort(cases.begin(), cases.end(),
              [](const CaseComparison* a, const CaseComparison* b) { return a->n < b->n; });
    return cases;
}

// The stored ratio is baseline over build, so its reciprocal says how many times as long the build
// took. Nothing comes back for the baseline itself, which has no ratio.
std::optional<TimeMultiple> multiple_in(const CaseComparison& one_case, const std::string& build) {
    const BuildFigures* figures = figures_of(one_case, build);
    if (!figures || !figures->ratio || *figures->ratio <= 0) return std::nullopt;
    TimeMultiple multiple{one_case.n, 1 / *figures->ratio, std::nullopt, std::nullopt};
    // Taking reciprocals swaps the ends: a ratio of 0.25 within 0.2 to 0.5 becomes 4 times within
    // 2 to 5. A low end of 0 would divide by zero, so the multiple then goes without an interval.
    if (figures->ratio_estimate && figures->ratio_estimate->low > 0) {
        multiple.low = 1 / figures->ratio_estimate->high;
        multiple.high = 1 / figures->ratio_estimate->low;
    }
    return multiple;
}

// The median over the programs of wall less kernel at each one's smallest
// size the build measured.
std::optional<double> start_of(const std::vector<std::vector<const CaseComparison*>>& by_program,
                               const std::string& build) {
    std::vector<double> starts;
    for (const auto& cases : by_program)
        for (const CaseComparison* one_case : cases) {
            const BuildFigures* figures = figures_of(*one_case, build);
            if (!figures || !figures->kernel_median || !figures->wall_median) continue;
            starts.push_back(std::max(*figures->wall_median - *figures->kernel_median, 0.0));
            // One value per program: the cases run smallest first, so the first size with both
            // medians ends the search.
            break;
        }
    if (starts.empty()) return std::nullopt;
    return median(starts);
}

// A cache size of 0 means unknown and lets every size through, which makes the largest measured
// size the warm one.
bool in_cache(Program program, std::int32_t n, std::uint64_t cache_bytes) {
    return cache_bytes == 0 ||
           program_facts(program).kernel_bytes.at(n) <= static_cast<double>(cache_bytes);
}

// The sizes the baseline measured within the cache, smallest first.
std::vector<std::int32_t> in_cache_sizes(const std::vector<const CaseComparison*>& cases,
                                         const std::string& baseline, std::uint64_t cache_bytes) {
    std::vector<std::int32_t> sizes;
    for (const CaseComparison* one_case : cases) {
        const BuildFigures* figures = figures_of(*one_case, baseline);
        if (figures && figures->kernel_median &&
            in_cache(one_case->program, one_case->n, cache_bytes))
            sizes.push_back(one_case->n);
    }
    return sizes;
}

// Geometric mean of the multiples, so 2 and 8 give 4. One program without a multiple voids the
// mean, since builds averaged over different programs could not be set side by side.
std::optional<double> mean_over_programs(const std::vector<ProgramColdWarm>& programs,
                                         std::optional<TimeMultiple> ProgramColdWarm::*which) {
    double log_sum = 0;
    for (const ProgramColdWarm& program : programs) {
        if (!(program.*which)) return std::nullopt;
        log_sum += std::log((program.*which)->times);
    }
    if (programs.empty()) return std::nullopt;
    return std::exp(log_sum / static_cast<double>(programs.size()));
}

ProgramColdWarm program_row(const std::vector<const CaseComparison*>& cases,
                            const std::vector<std::int32_t>& in_cache, const std::string& build) {
    ProgramColdWarm row;
    for (const CaseComparison* one_case : cases)
        if ((row.cold = multiple_in(*one_case, build))) break;
    const std::optional<std::int32_t> warm_n =
        in_cache.empty() ? std::nullopt : std::optional(in_cache.back());
    // Searches downwards from the warm size for the first case with a multiple. Without a warm
    // size no case is skipped and the build's largest one serves.
    for (auto it = cases.rbegin(); it != cases.rend(); ++it) {
        if (warm_n && (*it)->n > *warm_n) continue;
        if ((row.warm = multiple_in(**it, build))) break;
    }
    if (!row.warm) return row;
    row.below_warm_size = warm_n && row.warm->n < *warm_n;
    if (row.below_warm_size || in_cache.size() < 2) return row;
    // The last two in-cache sizes are compared. With 5 to 7 times at the smaller and 2.5 to 3.5 at
    // the warm size, 3.5 lies below 5 and the build counts as still warming up; overlapping
    // intervals, or a missing one, leave the flag false.
    const std::int32_t before_n = in_cache[in_cache.size() - 2];
    for (const CaseComparison* one_case : cases)
        if (one_case->n == before_n)
            if (const auto before = multiple_in(*one_case, build))
                row.still_warming_up =
                    before->low && row.warm->high && *row.warm->high < *before->low;
    return row;
}

}  // namespace

std::optional<ColdWarmTable> cold_warm_table(const Comparison& comparison,
                                             std::uint64_t last_level_cache_bytes) {
    if (comparison.builds.size() < 2) return std::nullopt;
    ColdWarmTable table;
    table.baseline = comparison.builds.front();
    table.last_level_cache_bytes = last_level_cache_bytes;
    for (const CaseComparison& one_case : comparison.cases)
        if (std::find(table.programs.begin(), table.programs.end(), one_case.program) ==
            table.programs.end())
            table.programs.push_back(one_case.program);
    // Both lists run parallel to `table.programs`, and the rows below index all three with the
    // same `p`.
    std::vector<std::vector<const CaseComparison*>> by_program;
    std::vector<std::vector<std::int32_t>> in_cache;
    // With a single size per program, cold and warm would be the same case, so at least one
    // program needs two sizes for a table.
    bool climbed = false;
    for (Program program : table.programs) {
        by_program.push_back(cases_of(comparison, program));
        climbed |= by_program.back().size() >= 2;
        in_cache.push_back(
            in_cache_sizes(by_program.back(), table.baseline, last_level_cache_bytes));
        table.warm_sizes.push_back(in_cache.back().empty() ? std::nullopt
                                                           : std::optional(in_cache.back().back()));
    }
    if (!climbed) return std::nullopt;
    table.baseline_start_ms = start_of(by_program, table.baseline);
    for (std::size_t b = 1; b < comparison.builds.size(); ++b) {
        ColdWarmRow row;
        row.build = comparison.builds[b];
        row.start_ms = start_of(by_program, row.build);
        for (std::size_t p = 0; p < table.programs.size(); ++p)
            row.programs.push_back(program_row(by_program[p], in_cache[p], row.build));
        row.mean_cold = mean_over_programs(row.programs, &ProgramColdWarm::cold);
        row.mean_warm = mean_over_programs(row.programs, &ProgramColdWarm::warm);
        table.rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace matrix_bench
