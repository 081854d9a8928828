// Whether a build's matrices were backed by huge pages in a case, as its
// last warm-up run read them (case_rounds.hpp, exit_memory.hpp): how much
// of them, and the notes where that differs from what the build asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "huge_page_settings.hpp"
#include "suite_run.hpp"

namespace matrix_bench {

// How much of a case's matrices huge pages backed: "all" (at least the
// bytes of the matrices it holds), "some", "none".
std::string_view huge_page_backing(Program program, std::int32_t n, long huge_page_kib);

// A note for each result whose huge pages differ from what its program
// asked for: asked and not all its matrices backed, or not asked and some
// backed (transparent huge pages "always").
std::vector<std::string> huge_page_notes(const std::vector<CaseResult>& results,
                                         const HugePageSettings& settings);

}  // namespace matrix_bench
