/*
 * Lays out the recorded limits of one or more machines as a table of text, which limits_markdown
 * prints and the HTML section reuses. machines_of chooses the columns, and limits_table then asks
 * each machine for its cell, row by row, so that the cells of a row stay in the header's order.
 * Rows appear only if at least one machine has limits.
 */
#include "limits_markdown.hpp"

#include <fmt/format.h>

#include "limits_probe.hpp"

namespace matrix_bench {

namespace {

// Borrows the description from the ResultSet it was made from, which must outlive it.
struct LabelledMachine {
    std::string label;
    const MachineDescription* machine;
};

std::vector<LabelledMachine> machines_of(const ResultSet& results) {
    // Without sources the set is a single run, so its own context is the only column. With sources
    // each file is a column, and results.context is not used.
    if (results.sources.empty())
        return {{results.context.machine.host_name.empty() ? "this machine"
                                                           : results.context.machine.host_name,
                 &results.context.machine}};
    std::vector<LabelledMachine> machines;
    for (const ResultSource& source : results.sources)
        machines.push_back({source.file, &source.context.machine});
    return machines;
}

std::string rate_text(const std::optional<MeasuredRate>& rate) {
    if (!rate) return "-";
    // Three significant digits: a median of 12.345 shows as 12.3, and 1234.5 as 1.23e+03.
    return fmt::format("{:.3g} ({:.3g} to {:.3g})", rate->median, rate->low, rate->high);
}

// The mix in words, for a row's name.
std::string mix_words(AccessMix mix) {
    // With no default case, a compiler can warn when a new mix has no words here.
    switch (mix) {
        case AccessMix::two_reads_one_write:
            return "two reads, one write";
        case AccessMix::read_only:
            return "read only";
        case AccessMix::read_write:
            return "read and write back";
    }
    return "";
}

std::string caches_text(const MachineLimits& limits) {
    std::vector<std::string> sizes;
    // The shift rounds down: 49152 bytes show as 48 KiB, but 1310720 (1.25 MiB) as 1 MiB.
    for (const CacheLevel& cache : limits.caches)
        sizes.push_back(cache.bytes >= (1u << 20)
                            ? fmt::format("L{} {} MiB", cache.level, cache.bytes >> 20)
                            : fmt::format("L{} {} KiB", cache.level, cache.bytes >> 10));
    return sizes.empty() ? "unknown" : fmt::format("{}", fmt::join(sizes, ", "));
}

}  // namespace

LimitsTable limits_table(const ResultSet& results) {
    const std::vector<LabelledMachine> machines = machines_of(results);
    LimitsTable table;
    table.header = {"limit"};
    bool any = false;
    for (const LabelledMachine& machine : machines) {
        table.header.push_back(machine.label);
        any = any || machine.machine->limits.has_value();
    }
    // The header is filled by now even though there are no rows, so callers must test `rows` to
    // see whether there is anything to show.
    if (!any) return table;
    // One row: its name, and a cell per machine from its limits (or "-").
    const auto add_row = [&](const std::string& name, auto cell) {
        std::vector<std::string> row{name};
        // `cell` is called only for a machine that has limits, so the functions passed in need not
        // check for them.
        for (const LabelledMachine& machine : machines)
            row.push_back(machine.machine->limits ? cell(*machine.machine->limits) : "-");
        table.rows.push_back(std::move(row));
    };
    add_row("CPU measured on", [](const MachineLimits& limits) {
        return limits.cpu ? std::to_string(*limits.cpu) : "unpinned";
    });
    add_row("caches", caches_text);
    add_row("peak, GFLOP/s",
            [](const MachineLimits& limits) { return rate_text(limits.peak_gflops); });
    // One row for each pair of mix and level, with the levels of one mix kept together.
    for (AccessMix mix : all_access_mixes)
        for (MemoryLevel level : all_memory_levels)
            add_row(fmt::format("{} {}, GB/s", memory_level_name(level), mix_words(mix)),
                    [&](const MachineLimits& limits) {
                        return rate_text(level_bandwidth(limits, mix, level));
                    });
    add_row("measuring took, s",
            [](const MachineLimits& limits) { return fmt::format("{:.2f}", limits.seconds); });
    // Built without add_row, because these settings belong to the machine and not to its limits: a
    // machine whose other cells are all "-" still shows them here.
    std::vector<std::string> huge_pages{"transparent huge pages"};
    for (const LabelledMachine& machine : machines)
        huge_pages.push_back(fmt::format("enabled {}, defrag {}",
                                         machine.machine->huge_pages.enabled,
                                         machine.machine->huge_pages.defrag));
    table.rows.push_back(std::move(huge_pages));
    return table;
}

std::string limits_markdown(const ResultSet& results) {
    const LimitsTable table = limits_table(results);
    if (table.rows.empty()) return "";
    return fmt::format(
               "\n## The machine's limits\n\nMeasured on one core before the first case "
               "(each figure the faster of two medians of {} repetitions, a level's the median "
               "of its plateau's steps, with 95 % intervals; docs/roofline.md):\n\n",
               limit_repetitions) +
           markdown_table(table.header, table.rows);
}

}  // namespace matrix_bench
