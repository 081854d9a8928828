/*
 * Builds the page's section from the same limits_table that limits_markdown prints, so the page
 * and results.md show the same rows. Parts are collected in page order: heading, optional chart
 * figure, table. The table decides whether there is a section: without rows nothing is returned,
 * even if a chart was drawn.
 */
#include "limits_html.hpp"

#include "limits_markdown.hpp"

namespace matrix_bench {

std::optional<Html> limits_section(const ResultSet& results, const SvgCharts& charts) {
    const LimitsTable table = limits_table(results);
    if (table.rows.empty()) return std::nullopt;
    std::vector<Html> parts{element("h2", "The machine's limits")};
    // Without a "roofline" entry the section goes straight from its heading to the table.
    if (const auto chart = charts.svg.find("roofline"); chart != charts.svg.end())
        parts.push_back(element(
            "figure", {{"class", "roofline-chart"}},
            {trusted_svg(chart->second),
             element("figcaption",
                     "Each point is a case and build: its flops per byte streamed from the "
                     "level that holds its arrays, and its GFLOP/s (the addition's bytes turned "
                     "into its flops). The sizes of a program share one intensity; they stand "
                     "a quarter of an octave apart, in size order, each under the tick of its "
                     "own limit (its access mix's bandwidth, its loop's loads, or the peak; "
                     "the dashed roofs are the read-only ones). A point above its tick beats "
                     "the model, and shows its percentage: arrays that straddle two levels, a "
                     "loop that keeps part of its traffic in registers, or two streams that "
                     "the prefetchers serve better than the probe's one (docs/roofline.md).")}));
    std::vector<Html> header;
    for (const std::string& column : table.header) header.push_back(element("th", column));
    std::vector<Html> rows{element("tr", {}, header)};
    for (const auto& row : table.rows) {
        // The first cell names the limit and the rest are figures, hence the "number" class on
        // those alone. front() relies on limits_table starting each row with its name.
        std::vector<Html> cells{element("td", row.front())};
        for (std::size_t c = 1; c < row.size(); ++c)
            cells.push_back(element("td", {{"class", "number"}}, row[c]));
        rows.push_back(element("tr", {}, cells));
    }
    parts.push_back(element("table", {{"class", "limits"}}, rows));
    return element("section", {{"id", limits_anchor}}, parts);
}

}  // namespace matrix_bench
