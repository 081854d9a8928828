/*
 * Gathers the machine's description and the current UTC time into one context, and renders a
 * machine as a single line of text.
 */
#include "run_context.hpp"

#include <fmt/format.h>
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
    // The format yields 20 characters and a terminator, which fits.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

}  // namespace

RunContext describe_context() {
    RunContext context;
    MachineDescription& machine = context.machine;
    machine.host_name = host_name();
    machine.cpu = cpu_name();
    machine.cpu_model = cpu_model();
    // The standard lets this be 0 when the count cannot be determined.
    machine.logical_cpus = std::thread::hardware_concurrency();
    // Both factors become doubles before they are multiplied, so the byte count cannot overflow an
    // integer.
    machine.memory_gib = static_cast<double>(::sysconf(_SC_PHYS_PAGES)) *
                         static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024 * 1024);
    utsname system{};
    // When uname fails, the operating system keeps its initial value and the rest is still filled
    // in.
    if (::uname(&system) == 0)
        machine.operating_system =
            std::string(system.sysname) + " " + system.release + " " + system.machine;
    machine.caches = data_cache_levels();
    machine.huge_pages = read_huge_page_settings();
    context.date = utc_now();
    return context;
}

std::string machine_text(const MachineDescription& machine) {
    // The model is preferred, and the other CPU name stands in only when the model is empty.
    const std::string cpu = machine.cpu_model.empty() ? machine.cpu : machine.cpu_model;
    return fmt::format("{}{}, {} logical CPUs, {:.1f} GiB, {}",
                       machine.host_name.empty() ? "" : machine.host_name + ": ", cpu,
                       machine.logical_cpus, machine.memory_gib, machine.operating_system);
}

std::string machine_text(const std::string& label, const MachineDescription& machine) {
    // The text already starts with the host name, so a label equal to it is dropped: label "a" on
    // host "a" gives "a: ...", label "b" gives "b: a: ...".
    return (label == machine.host_name ? "" : label + ": ") + machine_text(machine);
}

}  // namespace matrix_bench
