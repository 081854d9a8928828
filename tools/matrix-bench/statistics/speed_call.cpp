/*
 * Sorts a ratio and its interval into one of four calls, and maps calls to names and back. The
 * bounds below 1 are reciprocals of those above, so swapping the two builds turns faster into
 * slower.
 */
#include "speed_call.hpp"

namespace matrix_bench {

SpeedCall call_speed(const RatioEstimate& ratio, double margin) {
    const double upper = 1 + margin;
    const double lower = 1 / upper;
    const double clear_above = 1 + margin / 2;
    const double clear_below = 1 / clear_above;
    // With margin 0.03, 1.02 to 1.06 around 1.04 is faster; 1.01 to 1.07 around 1.04 is undecided,
    // since its low end does not clear 1.015.
    if (lower <= ratio.low && ratio.high <= upper) return SpeedCall::same;
    if (ratio.low > clear_above && ratio.ratio > upper) return SpeedCall::faster;
    if (ratio.high < clear_below && ratio.ratio < lower) return SpeedCall::slower;
    return SpeedCall::undecided;
}

const char* speed_call_name(SpeedCall call) {
    switch (call) {
        case SpeedCall::faster:
            return "faster";
        case SpeedCall::slower:
            return "slower";
        case SpeedCall::same:
            return "same";
        case SpeedCall::undecided:
            return "undecided";
    }
    return "";
}

std::optional<SpeedCall> speed_call_named(std::string_view name) {
    for (SpeedCall call :
         {SpeedCall::faster, SpeedCall::slower, SpeedCall::same, SpeedCall::undecided})
        if (name == speed_call_name(call)) return call;
    return std::nullopt;
}

bool called_different(SpeedCall call) {
    return call == SpeedCall::faster || call == SpeedCall::slower;
}

}  // namespace matrix_bench
