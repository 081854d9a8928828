/*
 * Gathers the machine's state from /sys, /proc and system calls, with "unknown", 0 or an empty
 * optional for what cannot be read. read_system_state starts from read_system_files, then fills in
 * what files did not give: the CPU count, the macOS hypervisor flag and the load averages. The
 * parsers take text or a root directory, so they can work on files other than the live system's.
 * The CPU and host names are read separately and are not part of SystemState.
 */
#include "system_state.hpp"

#include <stdlib.h>
#include <unistd.h>

#include "text_file.hpp"

#if defined(__APPLE__)
#include <sys/sysctl.h>
#endif

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <sstream>

namespace matrix_bench {

namespace fs = std::filesystem;

namespace {

// Without a newline, find gives npos and the whole text is returned.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// The value of the first "key : value" line of /proc/cpuinfo with this key.
std::optional<std::string> cpuinfo_field(const std::string& cpuinfo, const std::string& key) {
    std::istringstream lines(cpuinfo);
    std::string line;
    while (std::getline(lines, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        // Keys are padded before the colon, so "model\t\t" becomes "model". The exact comparison
        // that follows then keeps "model" apart from "model name". An all-blank key gives npos + 1
        // = 0 and is erased whole.
        name.erase(name.find_last_not_of(" \t") + 1);
        if (name != key) continue;
        const auto start = line.find_first_not_of(" \t", colon + 1);
        // A key with no value returns an empty string, not nullopt, so callers that need a value
        // also test for empty.
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return std::nullopt;
}

std::string governor_of(const fs::path& root) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root / "sys/devices/system/cpu", error)) {
        const std::string name = entry.path().filename().string();
        // The length test rejects a bare "cpu", for which all_of over no characters would be true;
        // the digit test rejects entries such as "cpufreq" and "cpuidle".
        if (name.size() < 4 || name.rfind("cpu", 0) != 0 ||
            !std::all_of(name.begin() + 3, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        if (const auto governor = read_text_file(entry.path() / "cpufreq/scaling_governor")) {
            const std::string value = first_line(*governor);
            if (std::find(names.begin(), names.end(), value) == names.end()) names.push_back(value);
        }
    }
    if (names.empty()) return "unknown";
    // Sorting makes the joined text independent of directory order, for example
    // "performance,powersave".
    std::sort(names.begin(), names.end());
    return fmt::format("{}", fmt::join(names, ","));
}

std::string boost_of(const fs::path& root) {
    // A value other than 0 or 1 is not an answer here, and the search goes on to the intel_pstate
    // file.
    if (const auto boost = read_text_file(root / "sys/devices/system/cpu/cpufreq/boost")) {
        const std::string value = first_line(*boost);
        if (value == "1") return "on";
        if (value == "0") return "off";
    }
    if (const auto no_turbo =
            read_text_file(root / "sys/devices/system/cpu/intel_pstate/no_turbo")) {
        const std::string value = first_line(*no_turbo);
        // The sense is inverted against the boost file: 1 means that turbo is disabled.
        if (value == "1") return "off";
        if (value == "0") return "on";
    }
    return "unknown";
}

#if defined(__APPLE__)
std::optional<std::string> sysctl_text(const char* name) {
    std::size_t size = 0;
    // The call without a buffer only asks for the size, which the second call needs to fill the
    // string.
    if (::sysctlbyname(name, nullptr, &size, nullptr, 0) != 0 || size == 0) return std::nullopt;
    std::string value(size, '\0');
    if (::sysctlbyname(name, value.data(), &size, nullptr, 0) != 0) return std::nullopt;
    // The reported size counts the terminating NUL, so the string is cut there; otherwise the NUL
    // would be part of the name and break comparisons.
    value.resize(value.find('\0') == std::string::npos ? size : value.find('\0'));
    return value;
}

std::optional<int> sysctl_int(const char* name) {
    int value = 0;
    // The size passed in bounds the write to one int.
    std::size_t size = sizeof value;
    if (::sysctlbyname(name, &value, &size, nullptr, 0) != 0) return std::nullopt;
    return value;
}
#endif

}  // namespace

unsigned count_cpu_list(const std::string& list) {
    unsigned count = 0;
    // Only the first line counts, which also drops the file's trailing newline.
    std::istringstream ranges(first_line(list));
    std::string range;
    while (std::getline(ranges, range, ',')) {
        unsigned first = 0;
        unsigned last = 0;
        char dash = 0;
        std::istringstream parts(range);
        // One malformed part makes the whole list count as 0 rather than giving a partial figure.
        if (!(parts >> first)) return 0;
        // For a single number such as "6" nothing is left to read, so the range becomes 6 to 6.
        if (parts >> dash) {
            if (dash != '-' || !(parts >> last) || last < first) return 0;
        } else {
            last = first;
        }
        // Both ends are included: "0-3,6,8-9" adds 4, 1 and 2 to make 7.
        count += last - first + 1;
    }
    return count;
}

std::string cpu_name_from_cpuinfo(const std::string& cpuinfo) {
    for (const char* key : {"model name", "Hardware"}) {
        const auto value = cpuinfo_field(cpuinfo, key);
        // An empty "model name" falls through to "Hardware" instead of being returned.
        if (value && !value->empty()) return *value;
    }
    return "unknown";
}

std::string cpu_model_from_cpuinfo(const std::string& cpuinfo) {
    const std::string name = cpu_name_from_cpuinfo(cpuinfo);
    const auto family = cpuinfo_field(cpuinfo, "cpu family");
    const auto model = cpuinfo_field(cpuinfo, "model");
    const auto stepping = cpuinfo_field(cpuinfo, "stepping");
    // Family and model are required together, while the stepping is optional; without the pair the
    // plain name is the answer.
    if (!family || !model || family->empty() || model->empty()) return name;
    std::string text = fmt::format("{} (family {}, model {}", name, *family, *model);
    if (stepping && !stepping->empty()) text += ", stepping " + *stepping;
    return text + ")";
}

std::string hypervisor_from_cpuinfo(const std::string& cpuinfo) {
    const auto flags = cpuinfo_field(cpuinfo, "flags");
    if (!flags) return "unknown";
    std::istringstream words(*flags);
    std::string word;
    // Whole words are compared, so a longer flag that merely contains the word does not count.
    while (words >> word)
        if (word == "hypervisor") return "yes";
    return "no";
}

SystemState read_system_files(const fs::path& root) {
    SystemState state;
    if (const auto online = read_text_file(root / "sys/devices/system/cpu/online")) {
        const unsigned count = count_cpu_list(*online);
        // The list and its count are set together or not at all, and a count left at 0 is what
        // makes read_system_state try sysconf.
        if (count > 0) {
            state.online_cpus = first_line(*online);
            state.online_cpu_count = count;
        }
    }
    state.governor = governor_of(root);
    state.boost = boost_of(root);
    if (const auto cpuinfo = read_text_file(root / "proc/cpuinfo"))
        state.hypervisor = hypervisor_from_cpuinfo(*cpuinfo);
    return state;
}

SystemState read_system_state() {
    SystemState state = read_system_files("/");
    if (state.online_cpu_count == 0) {
        const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
        // Only the count is filled in here; online_cpus stays "unknown", as sysconf gives no list.
        if (online > 0) state.online_cpu_count = static_cast<unsigned>(online);
    }
#if defined(__APPLE__)
    // A failed query keeps the value that read_system_files left.
    if (const auto vmm = sysctl_int("kern.hv_vmm_present")) state.hypervisor = *vmm ? "yes" : "no";
#endif
    double load[3];
    // getloadavg returns how many averages it got, so fewer than three leaves the load empty
    // rather than partly filled.
    if (::getloadavg(load, 3) == 3) state.load = LoadAverages{load[0], load[1], load[2]};
    return state;
}

std::vector<std::string> noise_warnings(const SystemState& state) {
    std::vector<std::string> warnings;
    // CPUs that disagree, as in "performance,powersave", also give the warning, since the joined
    // text differs from "performance".
    if (state.governor != "unknown" && state.governor != "performance")
        warnings.push_back("the CPU frequency governor is " + state.governor +
                           ", not performance: clock speeds may vary between runs");
    return warnings;
}

std::string cpu_name() {
#if defined(__APPLE__)
    return sysctl_text("machdep.cpu.brand_string").value_or("unknown");
#else
    const auto cpuinfo = read_text_file("/proc/cpuinfo");
    return cpuinfo ? cpu_name_from_cpuinfo(*cpuinfo) : "unknown";
#endif
}

std::string cpu_model() {
#if defined(__APPLE__)
    return cpu_name();
#else
    const auto cpuinfo = read_text_file("/proc/cpuinfo");
    return cpuinfo ? cpu_model_from_cpuinfo(*cpuinfo) : "unknown";
#endif
}

std::string host_name() {
    char name[256] = {};
    // The zeroed buffer and the length one short of its size keep a final NUL even if a long name
    // is cut off without one.
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "unknown";
    return name;
}

}  // namespace matrix_bench
