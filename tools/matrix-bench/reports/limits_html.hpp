// The report page's section on the machine's limits: the roofline chart,
// what it shows and where a point can stand above its roof, and the
// machines' limits side by side (limits_markdown.hpp).
#pragma once

#include <optional>

#include "html_elements.hpp"
#include "result_set.hpp"
#include "svg_charts.hpp"

namespace matrix_bench {

// The section's id, for the page's navigation.
inline constexpr const char* limits_anchor = "limits";

// Nothing where no machine has its limits recorded.
std::optional<Html> limits_section(const ResultSet& results, const SvgCharts& charts);

}  // namespace matrix_bench
