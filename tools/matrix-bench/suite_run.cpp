/*
 * Runs each program at each size with every build and collects times, peak memory and a verdict.
 * run_suite walks the cases; run_case generates the inputs once, gives each build its own
 * directory of them, warms each build up, then measures in rounds that take one run from each
 * build in turn. A non-empty failure in a build's result drops it from the rest of the case while
 * the others go on. Checking starts only when all runs are over.
 */
#include "suite_run.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <regex>

#include "child_process.hpp"
#include "input_generation.hpp"
#include "provenance.hpp"
#include "scratch_directory.hpp"

namespace {

namespace fs = std::filesystem;

// What went wrong with one run, or nothing when it went right.
std::string run_failure(const ChildRun& run) {
    // The specific causes come before the general ones, otherwise 127 would read as a plain exit
    // status. An empty return also promises that the output parses, which run_once depends on.
    if (run.exit_status == 127) return "could not be executed";
    if (run.signal != 0) return "killed by signal " + std::to_string(run.signal);
    if (run.exit_status != 0) return "exit status " + std::to_string(run.exit_status);
    if (!run.err.empty()) return "unexpected standard error";
    if (!parse_timing_line(run.out)) return "unexpected output";
    return {};
}

// Gives `directory` the inputs: hard links to the generated files, so that
// every build reads the very same bytes, or copies where links fail.
void place_inputs(const fs::path& inputs, const fs::path& directory,
                  const std::vector<std::string>& files) {
    fs::create_directory(directory);
    for (const std::string& file : files) {
        std::error_code error;
        // A hard link shares the file's content, so a program that writes to its input in place
        // alters the generated file and the other builds' inputs too. run_case checks for this at
        // the end.
        fs::create_hard_link(inputs / file, directory / file, error);
        if (error) fs::copy_file(inputs / file, directory / file);
    }
}

// The inputs' digests, to tell afterwards whether a run altered them.
std::map<std::string, std::string> digests(const fs::path& directory,
                                           const std::vector<std::string>& files) {
    std::map<std::string, std::string> result;
    for (const std::string& file : files) {
        std::error_code error;
        // A missing file gets an empty digest, so a deleted input shows up as a difference in the
        // comparison instead of an exception.
        result[file] = fs::exists(directory / file, error) ? sha256_of_file(directory / file) : "";
    }
    return result;
}

// The state of one build during a case.
struct BuildCase {
    // Points into settings.builds, which must stay unchanged while the case runs.
    const Build* build = nullptr;
    fs::path directory;
    CaseResult result;
};

void run_once(BuildCase& entry, Program program, bool measured) {
    ChildOptions options;
    options.working_directory = entry.directory;
    const ChildRun run = run_child(entry.build->directory / program_name(program), options);
    // Overwrites any earlier failure, so callers must not run a build again once it has failed.
    entry.result.failure = run_failure(run);
    if (!entry.result.failure.empty()) return;
    // The warm-up counts towards peak memory but not towards the times.
    entry.result.peak_resident_kib =
        std::max(entry.result.peak_resident_kib, run.peak_resident_kib);
    if (!measured) return;
    entry.result.kernel_ms.push_back(*parse_timing_line(run.out));
    entry.result.wall_ms.push_back(run.wall_ms);
}

std::vector<CaseResult> run_case(const SuiteSettings& settings, Program program, std::int32_t n,
                                 const std::function<void(const std::string&)>& progress) {
    const ScratchDirectory scratch;
    const std::vector<std::string> files = input_files(program);
    const fs::path inputs = scratch / "inputs";
    fs::create_directory(inputs);
    progress("generating inputs");
    generate_inputs(program, n, default_input_kind(program), settings.seed, inputs);
    // Taken before any program runs; both checks after the last round compare against it.
    const auto generated = digests(inputs, files);

    std::vector<BuildCase> entries;
    for (std::size_t b = 0; b < settings.builds.size(); ++b) {
        BuildCase entry;
        entry.build = &settings.builds[b];
        entry.directory = scratch / ("build-" + std::to_string(b));
        entry.result.build = entry.build->name;
        entry.result.program = program;
        entry.result.n = n;
        place_inputs(inputs, entry.directory, files);
        entries.push_back(std::move(entry));
    }
    const auto still_running = [](const BuildCase& entry) { return entry.result.failure.empty(); };

    for (BuildCase& entry : entries) {
        progress(entry.build->name + " warm-up");
        run_once(entry, program, false);
    }
    for (int round = 0; round < settings.repetitions; ++round) {
        // Interleaving the builds spreads a slow drift in the machine's speed over all of them
        // rather than loading it onto one.
        for (std::size_t b : round_order(entries.size(), round)) {
            BuildCase& entry = entries[b];
            // A build that fails midway keeps the times it already has, so it can hold fewer than
            // `repetitions`.
            if (!still_running(entry)) continue;
            progress(
                fmt::format("{} run {}/{}", entry.build->name, round + 1, settings.repetitions));
            run_once(entry, program, true);
        }
    }

    // Only now, with every run done: check the inputs and verify the results.
    progress("verifying");
    const bool generated_intact = digests(inputs, files) == generated;
    std::vector<CaseResult> results;
    for (BuildCase& entry : entries) {
        if (still_running(entry)) {
            // With linked files there is no telling which build made the change, so every build
            // still running fails. If the generated files are intact but a build's directory
            // differs, that build replaced or removed its own copy.
            if (!generated_intact)
                entry.result.failure = "an input file was changed during the runs";
            else if (digests(entry.directory, files) != generated)
                entry.result.failure = "the program changed its input files";
            else
                entry.result.verdict = verify_result(program, entry.directory);
        }
        results.push_back(std::move(entry.result));
    }
    return results;
}

}  // namespace

std::optional<double> parse_timing_line(const std::string& output) {
    // Accepts forms such as 12, 12., .5 and 1.5e+02; an exponent needs its sign, and inf or nan do
    // not match. Being static, the pattern is compiled once.
    static const std::regex line(
        R"(\{"execution_time_ms": (-?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:e[+-][0-9]+)?)\}\n)");
    std::smatch match;
    if (!std::regex_match(output, match, line)) return std::nullopt;
    return std::stod(match[1].str());
}

std::vector<CaseResult> run_suite(const SuiteSettings& settings, const SuiteCallbacks& callbacks) {
    std::vector<CaseResult> results;
    const std::size_t total = settings.programs.size() * settings.sizes.size();
    std::size_t done = 0;
    for (Program program : settings.programs) {
        for (std::int32_t n : settings.sizes) {
            const std::string label =
                fmt::format("[{}/{}] {} n={}: ", ++done, total, program_name(program), n);
            const std::vector<CaseResult> case_results =
                run_case(settings, program, n,
                         [&](const std::string& step) { callbacks.progress(label + step); });
            results.insert(results.end(), case_results.begin(), case_results.end());
            // Called after each case, so the caller has its results before the suite ends.
            callbacks.case_finished(case_results);
        }
    }
    return results;
}
