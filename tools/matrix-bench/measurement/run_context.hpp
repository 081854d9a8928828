// What a set of results was measured on: the machine and the date.
#pragma once

#include <string>

namespace matrix_bench {

struct MachineDescription {
    std::string cpu;
    unsigned logical_cpus = 0;
    double memory_gib = 0;
    std::string operating_system;
};

struct RunContext {
    MachineDescription machine;
    std::string date;  // UTC, ISO 8601
};

RunContext describe_context();

}  // namespace matrix_bench
