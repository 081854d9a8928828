// The climb of one program's sizes: each build's kernel time per unit of
// the program's work (a flop, or a byte for the addition) against n, both
// axes logarithmic, a line per build with its 95 % intervals, and the sizes
// where the kernel's arrays outgrow each cache level marked. A flat line is
// a build running its loop at one speed; a line that falls is a runtime
// still warming up or a start that dwarfs the kernel; a step up is the
// working set leaving a cache.
#pragma once

#include <string>
#include <vector>

#include "cache_sizes.hpp"
#include "comparison.hpp"

namespace matrix_bench {

struct ClimbPlot {
    std::string data;    // the data file's text
    std::string script;  // gnuplot commands that plot it, for both_terminals
};

// Nothing where the program has fewer than two sizes with a time.
std::optional<ClimbPlot> climb_plot(const Comparison& comparison, Program program,
                                    const std::string& data_file,
                                    const std::vector<CacheLevel>& caches);

// The side length at which the program's kernel arrays fill `bytes`.
double side_length_filling(Program program, double bytes);

}  // namespace matrix_bench
