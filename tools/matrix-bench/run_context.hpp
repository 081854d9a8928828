// What a set of results was measured on: the machine and the build.
#pragma once

#include <string>

struct RunContext {
    std::string cpu;
    unsigned logical_cpus = 0;
    double memory_gib = 0;
    std::string operating_system;
    std::string compiler;       // of the programs measured, when known
    std::string compile_flags;  // likewise
    std::string program_directory;
    std::string date;  // UTC, ISO 8601
};

// `own_build` says whether the programs are the ones built beside this tool,
// whose compiler and flags are known.
RunContext describe_context(const std::string& program_directory, bool own_build);
