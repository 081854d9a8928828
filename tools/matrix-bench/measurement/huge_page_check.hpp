// Whether a build's matrices were backed by huge pages in a case: its last
// warm-up run, outside the timed ones, is traced and its huge pages read
// before it releases memory and as it exits (exit_memory.hpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "case_run.hpp"
#include "huge_page_settings.hpp"

namespace matrix_bench {

// Runs the build's program once, traced, in its directory and keeps in its
// result the most huge pages it held and whether it advised any
// mapping to take them, as the build asks for (none where they could not
// be read).
void check_huge_pages(BuildCase& entry, Program program, std::optional<int> cpu,
                      std::optional<double> timeout_seconds);

// How much of a case's matrices huge pages backed: "all" (at least the
// bytes of the matrices it holds), "some", "none".
std::string_view huge_page_backing(Program program, std::int32_t n, long huge_page_kib);

// A note for each result whose huge pages differ from what its program
// asked for: asked and not all its matrices backed, or not asked and some
// backed (transparent huge pages "always").
std::vector<std::string> huge_page_notes(const std::vector<CaseResult>& results,
                                         const HugePageSettings& settings);

}  // namespace matrix_bench
