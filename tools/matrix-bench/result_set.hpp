// Everything a report is made from: where and when, which builds, their
// results, and notes to show above the table.
#pragma once

#include <string>
#include <vector>

#include "provenance.hpp"
#include "run_context.hpp"
#include "suite_run.hpp"

// A saved results file that a comparison drew on.
struct ResultSource {
    std::string file;
    RunContext context;
};

struct ResultSet {
    RunContext context;                   // of the baseline
    std::vector<BuildProvenance> builds;  // the baseline first
    std::vector<CaseResult> results;
    std::vector<ResultSource> sources;  // empty for a run
    std::vector<std::string> notes;     // for instance differences between saved files
};
