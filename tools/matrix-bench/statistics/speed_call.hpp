// What a ratio of speeds (baseline time / build time, above 1 faster) is
// called, given its 95 % interval and an equivalence margin m (0.03 for
// ±3 %):
// - same:      the whole interval lies within [1 / (1 + m), 1 + m];
// - faster:    the interval lies above 1 + m/2 and the ratio beyond 1 + m;
// - slower:    the interval lies below 1 / (1 + m/2) and the ratio below
//              1 / (1 + m);
// - undecided: anything else.
// A difference smaller than the margin is never called faster or slower,
// however narrow its interval: on a machine whose speed moves by per cents
// between occasions such a difference does not carry to the next run, and
// across nine cases a test at 5 % alone would call one in twenty by chance.
// The interval must also clear the inner half of the margin, not merely 1,
// so that a difference near the margin reads same in one run and undecided
// in the next, never same in one and faster in the next.
// The reports and results.json call this the speed verdict; in the code a
// verdict is only a result's correctness (verification/).
#pragma once

#include <optional>
#include <string_view>

#include "ratio_interval.hpp"

namespace matrix_bench {

enum class SpeedCall { faster, slower, same, undecided };

SpeedCall call_speed(const RatioEstimate& ratio, double margin);

// "faster", "slower", "same", "undecided": words that scripts parse.
const char* speed_call_name(SpeedCall call);
std::optional<SpeedCall> speed_call_named(std::string_view name);

// Faster or slower: a difference beyond the margin, which no narrower
// interval would undo.
bool called_different(SpeedCall call);

}  // namespace matrix_bench
