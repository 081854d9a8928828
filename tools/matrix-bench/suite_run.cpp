#include "suite_run.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <regex>

#include "child_process.hpp"
#include "input_generation.hpp"
#include "scratch_directory.hpp"

namespace {

namespace fs = std::filesystem;

// What went wrong with one run, or nothing when it went right.
std::string run_failure(const ChildRun& run) {
    if (run.exit_status == 127) return "could not be executed";
    if (run.signal != 0) return "killed by signal " + std::to_string(run.signal);
    if (run.exit_status != 0) return "exit status " + std::to_string(run.exit_status);
    if (!run.err.empty()) return "unexpected standard error";
    if (!parse_timing_line(run.out)) return "unexpected output";
    return {};
}

CaseResult run_case(const SuiteSettings& settings, Program program, std::int32_t n,
                    const std::function<void(const std::string&)>& progress) {
    CaseResult result;
    result.program = program;
    result.n = n;
    const ScratchDirectory directory;
    generate_inputs(program, n, default_input_kind(program), settings.seed, directory.path());

    const fs::path binary = settings.program_directory / program_name(program);
    ChildOptions options;
    options.working_directory = directory.path();
    for (int run_index = 0; run_index <= settings.repetitions; ++run_index) {
        progress(run_index == 0 ? std::string("warm-up")
                                : fmt::format("run {}/{}", run_index, settings.repetitions));
        const ChildRun run = run_child(binary, options);
        result.failure = run_failure(run);
        if (!result.failure.empty()) return result;
        result.peak_resident_kib = std::max(result.peak_resident_kib, run.peak_resident_kib);
        if (run_index == 0) continue;
        result.kernel_ms.push_back(*parse_timing_line(run.out));
        result.wall_ms.push_back(run.wall_ms);
    }
    progress("verifying");
    result.verdict = verify_result(program, directory.path());
    return result;
}

}  // namespace

std::optional<double> parse_timing_line(const std::string& output) {
    static const std::regex line(
        R"(\{"execution_time_ms": (-?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:e[+-][0-9]+)?)\}\n)");
    std::smatch match;
    if (!std::regex_match(output, match, line)) return std::nullopt;
    return std::stod(match[1].str());
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::vector<CaseResult> run_suite(const SuiteSettings& settings,
                                  const std::function<void(const std::string&)>& progress) {
    std::vector<CaseResult> results;
    const std::size_t total = settings.programs.size() * settings.sizes.size();
    for (Program program : settings.programs) {
        for (std::int32_t n : settings.sizes) {
            const std::string label = fmt::format("[{}/{}] {} n={}: ", results.size() + 1, total,
                                                  program_name(program), n);
            results.push_back(run_case(settings, program, n,
                                       [&](const std::string& step) { progress(label + step); }));
        }
    }
    return results;
}
