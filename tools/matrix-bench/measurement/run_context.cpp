#include "run_context.hpp"

#include <sys/utsname.h>
#include <unistd.h>

#include <ctime>
#include <thread>

#include "system_state.hpp"

namespace matrix_bench {

namespace {

std::string utc_now() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

}  // namespace

RunContext describe_context() {
    RunContext context;
    MachineDescription& machine = context.machine;
    machine.cpu = cpu_name();
    machine.logical_cpus = std::thread::hardware_concurrency();
    machine.memory_gib = static_cast<double>(::sysconf(_SC_PHYS_PAGES)) *
                         static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024 * 1024);
    utsname system{};
    if (::uname(&system) == 0)
        machine.operating_system =
            std::string(system.sysname) + " " + system.release + " " + system.machine;
    context.date = utc_now();
    return context;
}

}  // namespace matrix_bench
