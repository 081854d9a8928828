/*
 * Judges how far huge pages backed each result's matrices and words a note where that disagrees
 * with what the program asked for. The notes take their verdict from the same byte comparison that
 * callers can ask for directly.
 */
#include "huge_page_check.hpp"

#include <fmt/format.h>

namespace matrix_bench {

std::string_view huge_page_backing(Program program, std::int32_t n, long huge_page_kib) {
    // The 4.0 makes the whole product a double, so a large n cannot overflow the 32-bit integer.
    // One resident matrix at n = 1024 needs 4194304 bytes: 4096 KiB gives "all", 2048 KiB "some".
    const double matrix_bytes = program_facts(program).resident_matrices * 4.0 * n * n;
    const double huge_bytes = static_cast<double>(huge_page_kib) * 1024;
    if (huge_bytes <= 0) return "none";
    return huge_bytes >= matrix_bytes ? "all" : "some";
}

std::vector<std::string> huge_page_notes(const std::vector<CaseResult>& results,
                                         const HugePageSettings& settings) {
    std::vector<std::string> notes;
    for (const CaseResult& result : results) {
        // Without both readings there is nothing to compare, so the result gets no note.
        if (!result.huge_page_kib || !result.huge_pages_asked) continue;
        const std::string_view backing =
            huge_page_backing(result.program, result.n, *result.huge_page_kib);
        const bool asked = *result.huge_pages_asked;
        // Asked with "all" and not asked with "none" pass silently. The second half is needed for
        // not asked with "some", which the first half alone would let through.
        if (asked == (backing == "all") && (asked || backing == "none")) continue;
        notes.push_back(fmt::format(
            "{} n={}, build {}: its matrices {} huge pages and {} {} ({:.1f} MiB of {:.1f}); "
            "transparent huge pages: enabled {}, defrag {}",
            program_name(result.program), result.n, result.build,
            asked ? "asked for" : "did not ask for", asked ? "got" : "yet got", backing,
            static_cast<double>(*result.huge_page_kib) / 1024,
            program_facts(result.program).resident_matrices * 4.0 * result.n * result.n / (1 << 20),
            settings.enabled, settings.defrag));
    }
    return notes;
}

}  // namespace matrix_bench
