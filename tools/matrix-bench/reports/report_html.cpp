/*
 * Builds the whole report as a single HTML page. The comparison table and the charts are made once
 * in results_html and handed down; each section function turns its share of the results into an
 * Html value, and these are joined in page order. Whether an optional section appears is decided
 * by its data, and the navigation bar decides the same thing again for its links, so the two have
 * to be kept in step. The Results and program sections read the same table, which keeps their
 * figures from disagreeing.
 */
#include "report_html.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "cold_warm_markdown.hpp"
#include "comparison_table.hpp"
#include "html_elements.hpp"
#include "html_style.hpp"
#include "limits_html.hpp"
#include "limits_markdown.hpp"
#include "machines_table.hpp"
#include "report_markdown.hpp"
#include "svg_charts.hpp"

namespace matrix_bench {

namespace {

// Splits at newlines and drops empty lines, so that each remaining line can become a paragraph:
// "a\n\nb\n" gives "a" and "b", and an empty text gives no lines at all.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// Each program once, in the order its first case appears. The navigation links and the program
// sections both walk this list, which is what keeps them in the same order.
std::vector<Program> programs_of(const Comparison& comparison) {
    std::vector<Program> programs;
    for (const CaseComparison& one_case : comparison.cases)
        if (std::find(programs.begin(), programs.end(), one_case.program) == programs.end())
            programs.push_back(one_case.program);
    return programs;
}

// The one place where the id of a program's section is formed: the link in the navigation and the
// id in program_section both come from here, so a change of form keeps them matched.
std::string program_anchor(Program program) {
    return "program-" + std::string(program_name(program));
}

// A term and its definition for the "facts" list of the header. The definition is Html already,
// not a string, so that the status can carry a styled span.
Html fact(std::string_view term, Html definition) {
    return concatenated({element("dt", term), element("dd", {}, {definition})});
}

std::string what_was_run(const ResultSet& results, const Comparison& comparison) {
    // A set, because several cases share a size and may come in any order: cases with n = 512,
    // 256, 512 are shown as "256, 512".
    std::set<std::int32_t> sizes;
    for (const CaseComparison& one_case : comparison.cases) sizes.insert(one_case.n);
    std::string programs, sizes_text;
    for (Program program : programs_of(comparison))
        programs += (programs.empty() ? "" : ", ") + std::string(program_name(program));
    for (std::int32_t n : sizes) sizes_text += (sizes_text.empty() ? "" : ", ") + std::to_string(n);
    std::string files;
    for (const ResultSource& source : results.sources)
        files += (files.empty() ? "" : ", ") + source.file;
    // Results with sources were put together from saved files, so the files are named; without
    // sources they are described by the number of builds.
    const std::string what = results.sources.empty()
                                 ? fmt::format("a run of {} build(s)", results.builds.size())
                                 : "a comparison of " + files;
    // With no cases this reads "no cases; n = -", so neither half of the line is left blank.
    return fmt::format("{}: {}; n = {}", what, programs.empty() ? "no cases" : programs,
                       sizes_text.empty() ? "-" : sizes_text);
}

// The CPU the programs ran on and how it came to be chosen.
std::string cpu_text(const CpuRecord& record) {
    // The reason is optional: without one the text is just "not pinned", with no colon left
    // hanging. Past this point record.cpu holds a value and may be dereferenced.
    if (!record.cpu)
        return "not pinned" +
               (record.unpinned_reason.empty() ? std::string() : ": " + record.unpinned_reason);
    // Shows the CPU used beside what was asked for: a fixed request repeats its number, as in "CPU
    // 3 (--cpu 3)", and another mode gives its name, since no number was requested.
    std::string text = fmt::format("CPU {} (--cpu {})", *record.cpu,
                                   record.request.mode == CpuRequest::Mode::fixed
                                       ? std::to_string(record.request.cpu)
                                       : cpu_mode_name(record.request.mode));
    // The last choice is the one explained, as later choices replace earlier ones. The text of
    // why_chosen is appended directly after "chosen", so it has to bring its own separator.
    if (!record.choices.empty()) text += ", chosen" + why_chosen(record.choices.back());
    if (record.choices.size() > 1)
        text += fmt::format(" (chosen {} times: the probe drifted)", record.choices.size());
    return text;
}

// The machine's mean busy share before the first case and during the run.
std::optional<std::string> busy_text(const ResultSet& results) {
    // Either figure may be missing on its own, so the parts are gathered first and joined
    // afterwards; that way no comma is left without a neighbour.
    std::vector<std::string> parts;
    // The share is a fraction, printed as a whole percentage: 0.25 gives "25 % before the first
    // case".
    if (results.cpu)
        if (const auto start = mean_busy_share(results.cpu->busy_at_start))
            parts.push_back(fmt::format("{:.0f} % before the first case", 100 * *start));
    if (const auto during = mean_busy_share(results.busy_during_run))
        parts.push_back(fmt::format("{:.0f} % during the run", 100 * *during));
    // With neither figure the header leaves the line out. This return also guarantees that
    // parts.front() below has something to refer to.
    if (parts.empty()) return std::nullopt;
    std::string text = "mean busy share of the CPUs: " + parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) text += ", " + parts[i];
    return text;
}

// The facts are listed in reading order: what, when and where first, then the optional ones, each
// added only if the results hold it, and the status last. A fact with no data is left out, not
// shown empty.
Html header_section(const ResultSet& results, const Comparison& comparison) {
    const MachineDescription& machine = results.context.machine;
    std::vector<Html> facts{fact("What", text(what_was_run(results, comparison))),
                            fact("When", text(results.context.date)),
                            fact("Machine", text(machine_text(machine)))};
    if (results.system_before)
        facts.push_back(fact("System before", text(system_text(*results.system_before))));
    if (results.system_after)
        facts.push_back(fact("System after", text(system_text(*results.system_after))));
    if (results.cpu) facts.push_back(fact("CPU", text(cpu_text(*results.cpu))));
    if (const auto busy = busy_text(results)) facts.push_back(fact("How busy", text(*busy)));
    for (const ResultSource& source : results.sources)
        facts.push_back(fact("From " + source.file, text(machine_text(source.context.machine) +
                                                         ", measured " + source.context.date)));
    // The status is present in both cases, so a partial run can't be taken for a full one. The
    // reason comes from incompleteness_text, which words it the same way in the Markdown report.
    facts.push_back(fact("Status", results.complete
                                       ? element("span", {{"class", "good"}}, "complete")
                                       : element("span", {{"class", "status-incomplete"}},
                                                 "incomplete: " + incompleteness_text(results))));
    return element("header", {},
                   {element("h1", results.complete ? "matrix-bench results"
                                                   : "matrix-bench results (incomplete)"),
                    element("dl", {{"class", "facts"}}, facts)});
}

// Each conditional link repeats the test that decides whether its section is written. A section
// added to results_html under some condition needs the same condition here, or the link leads
// nowhere.
Html navigation(const ResultSet& results, const Comparison& comparison) {
    std::vector<Html> links{element("a", {{"href", "#builds"}}, "Builds")};
    if (results.across_machines) links.push_back(element("a", {{"href", "#machines"}}, "Machines"));
    links.push_back(element("a", {{"href", "#results"}}, "Results"));
    // Only the presence of a table matters here, so the cache size is given as 0.
    // cold_warm_section passes the real size, so link and section agree only while that size has
    // no say in whether there is a table.
    if (cold_warm_table(comparison, 0))
        links.push_back(element("a", {{"href", "#cold-and-warm"}}, "Cold and warm"));
    for (Program program : programs_of(comparison))
        links.push_back(
            // fmt, not "#" + string: g++ 12 gives a false -Wrestrict for the latter.
            element("a", {{"href", fmt::format("#{}", program_anchor(program))}},
                    program_name(program)));
    // The link depends on the limits table having rows, since an empty one would leave nothing to
    // jump to.
    if (!limits_table(results).rows.empty())
        links.push_back(element("a", {{"href", fmt::format("#{}", limits_anchor)}}, "Limits"));
    links.push_back(element("a", {{"href", "#notes"}}, "Notes"));
    return element("nav", {}, links);
}

// One row per build. The digests of its programs are stacked in the last cell, a div for each, so
// a build of several programs still takes a single row; a build with no executables gets an empty
// cell.
Html builds_section(const ResultSet& results) {
    std::vector<Html> rows{
        element("tr", {},
                {element("th", "build"), element("th", "directory"), element("th", "compiler"),
                 element("th", "flags"), element("th", "SHA-256 of each program")})};
    for (const BuildProvenance& build : results.builds) {
        std::vector<Html> digests;
        for (const auto& [program, digest] : build.executables)
            digests.push_back(element(
                "div", {}, {text(program + ": "), element("code", {{"class", "digest"}}, digest)}));
        rows.push_back(element(
            "tr", {},
            {element("td", build.name), element("td", {}, {element("code", build.directory)}),
             element("td", build.compiler), element("td", {}, {element("code", build.flags)}),
             element("td", {}, digests)}));
    }
    return element("section", {{"id", "builds"}},
                   {element("h2", "Builds"), element("table", {}, rows)});
}

// The verdict with a word and a symbol, so that it does not rest on colour.
Html verdict_cell(const TableRow& row, const Cell& cell) {
    // Rows without figures, such as the geometric means, belong to no single build and have no
    // verdict to mark.
    if (!row.figures) return element("td", cell.text);
    // The symbol is hidden from screen readers, which would otherwise read out its character name;
    // the words after it carry the verdict.
    const auto marked = [&](const char* css, const char* symbol) {
        return element("td", {{"class", css}},
                       {element("span", {{"class", "mark"}, {"aria-hidden", "true"}}, symbol),
                        text(" " + cell.text)});
    };
    // The order of these tests sets the priority: a cell that is both wrong and unchecked shows as
    // bad. The good mark is what remains, so a new kind of mark that isn't good has to be tested
    // before the last line.
    if (cell.marks.failed || cell.marks.wrong) return marked("bad", "✘");
    if (cell.marks.unchecked) return marked("warn", "?");
    if (cell.marks.not_measured) return element("td", cell.text);  // no result to judge
    return marked("good", "✔");
}

// A cell that carries the imprecision mark keeps it as it is, in plain
// text, with a tooltip: the footnote under the table says once what it
// means, so no row is painted as a warning.
Html figure_cell(const Cell& cell) {
    // Only numeric columns get the "number" class; a text column gets no attributes.
    const Attributes plain = numeric(cell.column) ? Attributes{{"class", "number"}} : Attributes{};
    if (!cell.marks.imprecise) return element("td", plain, marked_text(cell));
    // The mark is cleared on a copy so that marked_text doesn't write it as well; it is then added
    // once, in the span that holds the tooltip. The cell's other marks stay on the copy and are
    // still handled by marked_text.
    Cell unmarked = cell;
    unmarked.marks.imprecise = false;
    return element(
        "td", plain,
        {text(marked_text(unmarked) + " "),
         element("span", {{"class", "mark"}, {"title", "precision not reached"}}, imprecise_mark)});
}

// The columns that answer the question, as the terminal shows them, go to
// the first table; every other column of the table goes to a second one,
// keyed by the case and the build, so that the first fits a page 1280
// pixels wide with two builds.
bool figures_column(Column column) {
    // The named columns are taken whether or not the first table shows them: the keys because the
    // rows could not be told apart without them. The rest is the exact complement of
    // answers_the_question, so a new column lands in at least one of the two tables without a
    // change here.
    return column == Column::program || column == Column::n || column == Column::build ||
           column == Column::kernel_ms || !answers_the_question(column);
}

// The table of the columns that `wanted` picks; rows without a build's
// figures (the geometric means) only where `means`.
Html table_part(const Table& table, bool (*wanted)(Column), bool means, const std::string& css) {
    // The same `wanted` filters the heads and the cells of each row. Heads and cells line up only
    // because the rows hold their cells in the order of table.columns.
    std::vector<Html> header;
    for (const ColumnHead& head : table.columns)
        if (wanted(head.column)) header.push_back(element("th", head.title));
    std::vector<Html> rows{element("tr", {}, header)};
    for (const TableRow& row : table.rows) {
        // The second table is about single runs, where a mean row would have its cells empty of
        // meaning, so the caller can leave such rows out.
        if (!row.figures && !means) continue;
        std::vector<Html> cells;
        for (const Cell& cell : row.cells)
            if (wanted(cell.column))
                cells.push_back(cell.column == Column::verdict ? verdict_cell(row, cell)
                                                               : figure_cell(cell));
        rows.push_back(failed_row(row) ? element("tr", {{"class", "bad-row"}}, cells)
                                       : element("tr", {}, cells));
    }
    return element("table", {{"class", css}}, rows);
}

// Both parts are cut from one table, with the footnotes directly under the first. What failed
// programs printed follows at the end, where long output doesn't push the figures apart.
Html results_section(const Table& table) {
    std::vector<Html> footnotes;
    for (const std::string& line : lines_of(table.notes)) footnotes.push_back(element("p", line));
    std::vector<Html> parts{element("h2", "Results"),
                            table_part(table, answers_the_question, true, "answers"),
                            element("div", {{"class", "footnotes"}}, footnotes),
                            element("h3", "Runs, intervals, wall time and memory"),
                            table_part(table, figures_column, false, "figures")};
    std::vector<Html> outputs;
    for (const TableRow& row : table.rows) {
        // A mean row has a null pointer here, so it must be skipped before the result is read.
        if (!row.figures) continue;
        const CaseResult& result = row.figures->result;
        // One paragraph and one block for each stream that held anything, at most two per result;
        // a failure that printed nothing adds nothing.
        for (const auto& [stream, output] : failure_outputs(result)) {
            outputs.push_back(
                element("p", fmt::format("{} {} n={}, {}:", result.build,
                                         program_name(result.program), result.n, stream)));
            outputs.push_back(element("pre", {{"class", "output"}}, output));
        }
    }
    // The heading is added only once there is output to put under it, so a run without failure
    // output shows no empty section.
    if (!outputs.empty()) {
        parts.push_back(element("h3", "What the failed programs printed (first lines)"));
        parts.push_back(element("div", {{"class", "failure-output"}}, outputs));
    }
    return element("section", {{"id", "results"}}, parts);
}

// Each build's start, cold and warm kernel against the baseline, where the
// sizes climbed (cold_warm.hpp).
std::optional<Html> cold_warm_section(const ReportInput& input) {
    // Unlike the call in navigation, this one shows the table's contents, so it needs the
    // machine's actual last-level cache size.
    const auto table =
        cold_warm_table(input.comparison, last_level_cache_bytes(input.results.context.machine));
    if (!table) return std::nullopt;
    const ColdWarmCells cells = cold_warm_cells(*table, true);
    std::vector<Html> header;
    for (const std::string& column : cells.header) header.push_back(element("th", column));
    std::vector<Html> rows{element("tr", {}, header)};
    for (const auto& row : cells.rows) {
        // The first cell names the row and the others are figures, hence the different classes.
        // Each row must have at least one cell, as front() is called without a test.
        std::vector<Html> tds{element("td", row.front())};
        for (std::size_t c = 1; c < row.size(); ++c)
            tds.push_back(element("td", {{"class", "number"}}, row[c]));
        rows.push_back(element("tr", {}, tds));
    }
    std::vector<Html> footnotes;
    for (const std::string& note : cells.notes) footnotes.push_back(element("p", note));
    return element("section", {{"id", "cold-and-warm"}},
                   {element("h2", "Cold and warm"), element("table", {}, rows),
                    element("div", {{"class", "footnotes"}}, footnotes)});
}

// Saved runs from different machines: a row per case, a column per machine.
Html machines_section(const Comparison& comparison) {
    const Table table = machines_table(comparison);
    std::vector<Html> header;
    for (const ColumnHead& head : table.columns) header.push_back(element("th", head.title));
    std::vector<Html> rows{element("tr", {}, header)};
    for (const TableRow& row : table.rows) {
        std::vector<Html> cells;
        for (const Cell& cell : row.cells) {
            // A failed or wrong figure gets the cross and its bare text, while other cells go
            // through marked_text. The numeric test comes first below, so a text column is never
            // painted as bad, whatever its marks.
            const bool bad = cell.marks.failed || cell.marks.wrong;
            cells.push_back(
                !numeric(cell.column) ? element("td", marked_text(cell))
                : bad                 ? element("td", {{"class", "bad"}},
                                                {element("span", {{"class", "mark"}, {"aria-hidden", "true"}}, "✘"),
                                                 text(" " + cell.text)})
                                      : element("td", {{"class", "number"}}, marked_text(cell)));
        }
        rows.push_back(element("tr", {}, cells));
    }
    std::vector<Html> footnotes;
    for (const std::string& line : lines_of(table.notes)) footnotes.push_back(element("p", line));
    return element("section", {{"id", "machines"}},
                   {element("h2", "Machines side by side"), element("table", {}, rows),
                    element("div", {{"class", "footnotes"}}, footnotes)});
}

// Per program: the charts, and with several builds each case's speed
// against the baseline as the table gives it.
Html program_section(Program program, const Table& table, const SvgCharts& charts, bool several) {
    const std::string name(program_name(program));
    std::vector<Html> parts{element("h2", name)};
    // Side by side where the page is wide enough, so that the ratios show
    // beside the throughput, not a screen below it.
    std::vector<Html> figures;
    // The charts are looked up by kind and program name, and a chart that wasn't drawn is simply
    // skipped. The same prefix names the style class, so "climb-" gives "climb-chart"; a new kind
    // needs a key of this form and a style to match.
    for (const std::string& kind :
         {std::string("throughput-"), std::string("relative-"), std::string("climb-")}) {
        const auto chart = charts.svg.find(kind + name);
        if (chart != charts.svg.end())
            figures.push_back(
                element("figure", {{"class", kind + "chart"}}, {trusted_svg(chart->second)}));
    }
    if (!figures.empty()) parts.push_back(element("div", {{"class", "charts"}}, figures));
    // The problem belongs to the charts as a whole, so it is repeated in each program's section,
    // below any charts that were drawn.
    if (charts.problem) parts.push_back(element("p", {{"class", "warn"}}, *charts.problem));
    if (several) {
        // Generic, because it is applied both to the table's column heads and to the cells of a
        // row; each has a `column`.
        const auto is_versus = [](const auto& item) {
            return item.column == Column::versus_baseline;
        };
        // Dereferenced below without a test, so a table that compares several builds must have
        // this column, and so must each of its rows that has figures.
        const auto vs = std::find_if(table.columns.begin(), table.columns.end(), is_versus);
        std::vector<Html> rows{element(
            "tr", {}, {element("th", "n"), element("th", "build"), element("th", vs->title)})};
        for (const TableRow& row : table.rows) {
            const BuildFigures* figures = row.figures;
            // The null test comes first because the other two read through the pointer. The
            // baseline is left out since its speed relative to itself says nothing.
            if (!figures || figures->result.program != program ||
                figures->standing == Standing::baseline)
                continue;
            const auto cell = std::find_if(row.cells.begin(), row.cells.end(), is_versus);
            rows.push_back(
                element("tr", {},
                        {element("td", {{"class", "number"}}, std::to_string(figures->result.n)),
                         element("td", figures->result.build), element("td", marked_text(*cell))}));
        }
        // Without a second build's row the table would be a header alone.
        if (rows.size() > 1)
            parts.push_back(element("table", {{"class", "relative"}}, rows));
        else
            parts.push_back(element(
                "p", "Only the baseline measured " + name + ": no speed relative to it to show."));
    }
    return element("section", {{"id", program_anchor(program)}, {"class", "program"}}, parts);
}

Html notes_section(const ResultSet& results) {
    std::vector<Html> items;
    for (const std::string& note : results.notes) items.push_back(element("li", note));
    // A list with one placeholder item instead of no section, because the navigation links to the
    // notes unconditionally.
    if (items.empty()) items.push_back(element("li", "No notes."));
    return element("section", {{"id", "notes"}},
                   {element("h2", "Notes"), element("ul", {}, items)});
}

}  // namespace

std::string results_html(const ReportInput& input) {
    const Table table = comparison_table(input.comparison);
    // Drawn once for all programs; each program section then picks its own charts from the result
    // by name.
    const SvgCharts charts = svg_charts(input.comparison, input.results.context.machine.caches,
                                        input.results.context.machine.limits);
    // With a single build there is nothing to compare against, so the program sections leave out
    // the table of relative speeds.
    const bool several = input.comparison.builds.size() > 1;
    std::vector<Html> body{header_section(input.results, input.comparison),
                           navigation(input.results, input.comparison),
                           builds_section(input.results)};
    // The same flag as in navigation, so the link and the section come and go together.
    if (input.results.across_machines) body.push_back(machines_section(input.comparison));
    body.push_back(results_section(table));
    if (auto cold_warm = cold_warm_section(input)) body.push_back(std::move(*cold_warm));
    // The order of this loop is the order of the links, as both use programs_of.
    for (Program program : programs_of(input.comparison))
        body.push_back(program_section(program, table, charts, several));
    if (auto limits = limits_section(input.results, charts)) body.push_back(std::move(*limits));
    body.push_back(notes_section(input.results));
    // The character set is declared first, because a browser has to know it before it meets text
    // outside ASCII, such as the verdict symbols. The style sheet is put in the page itself, so
    // the report needs no second file.
    const Html head = concatenated(
        {Html{"<meta charset=\"utf-8\">"},
         Html{"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"},
         element("title", input.results.complete ? "matrix-bench results"
                                                 : "matrix-bench results (incomplete)"),
         element("style", {}, {Html{std::string(html_page_style)}})});
    // The doctype is not an element, so it is put before the finished markup as plain text.
    return "<!DOCTYPE html>\n" +
           element("html", {{"lang", "en"}},
                   {element("head", {}, {head}), element("body", {}, body)})
               .markup +
           "\n";
}

}  // namespace matrix_bench
