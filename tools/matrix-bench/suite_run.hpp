// `matrix-bench run`: for each program and size, generate inputs, run the
// program a warm-up and then R times, verify the result and collect figures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "programs.hpp"
#include "verification.hpp"

struct SuiteSettings {
    std::vector<Program> programs;
    std::vector<std::int32_t> sizes;
    int repetitions = 5;
    std::uint64_t seed = 1;
    std::filesystem::path program_directory;  // where the programs' binaries are
};

struct CaseResult {
    Program program{};
    std::int32_t n = 0;
    std::vector<double> kernel_ms;  // one per measured run
    std::vector<double> wall_ms;
    long peak_resident_kib = 0;
    std::string failure;  // empty when every run succeeded
    Verdict verdict;

    bool succeeded() const {
        return failure.empty() && verdict.outcome != Verdict::Outcome::wrong;
    }
};

// Parses the one line a successful run prints; nothing when it differs in
// any byte from {"execution_time_ms": <number>} and a line feed.
std::optional<double> parse_timing_line(const std::string& output);

double median(std::vector<double> values);

// Runs every case; `progress` receives one line of text as each step starts.
std::vector<CaseResult> run_suite(const SuiteSettings& settings,
                                  const std::function<void(const std::string&)>& progress);
