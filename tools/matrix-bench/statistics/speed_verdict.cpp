/*
 * Judges a ratio by its interval against an outer and an inner pair of bounds, both symmetric
 * around 1 in log space, and converts the verdicts to and from their names.
 */
#include "speed_verdict.hpp"

namespace matrix_bench {

SpeedVerdict judge_speed(const RatioEstimate& ratio, double margin) {
    const double upper = 1 + margin;
    const double lower = 1 / upper;
    const double clear_above = 1 + margin / 2;
    const double clear_below = 1 / clear_above;
    if (lower <= ratio.low && ratio.high <= upper) return SpeedVerdict::same;
    if (ratio.low > clear_above && ratio.ratio > upper) return SpeedVerdict::faster;
    // With margin 0.03 the bounds here are about 0.985 and 0.971: 0.94 to 0.98 around 0.96 is
    // slower.
    if (ratio.high < clear_below && ratio.ratio < lower) return SpeedVerdict::slower;
    return SpeedVerdict::undecided;
}

const char* speed_verdict_name(SpeedVerdict verdict) {
    switch (verdict) {
        case SpeedVerdict::faster:
            return "faster";
        case SpeedVerdict::slower:
            return "slower";
        case SpeedVerdict::same:
            return "same";
        case SpeedVerdict::undecided:
            return "undecided";
    }
    return "";
}

std::optional<SpeedVerdict> speed_verdict_named(std::string_view name) {
    // The lookup goes through speed_verdict_name, so each spelling stands in one place; a new
    // verdict must join this list to be found.
    for (SpeedVerdict verdict :
         {SpeedVerdict::faster, SpeedVerdict::slower, SpeedVerdict::same, SpeedVerdict::undecided})
        if (name == speed_verdict_name(verdict)) return verdict;
    return std::nullopt;
}

}  // namespace matrix_bench
