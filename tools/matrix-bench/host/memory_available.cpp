#include "memory_available.hpp"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "text_file.hpp"

namespace matrix_bench {

namespace {

namespace fs = std::filesystem;

std::optional<std::uint64_t> parse_count(const std::string& text) {
    std::istringstream in(text);
    std::uint64_t value = 0;
    if (!(in >> value)) return std::nullopt;
    return value;
}

// Version 1 writes "no limit" as the largest page-aligned signed value.
constexpr std::uint64_t no_limit_from = std::uint64_t{1} << 60;

struct Hierarchy {
    fs::path mount;    // where the controller's tree is mounted
    std::string path;  // this process's group within it
    const char* limit_file;
    const char* usage_file;
};

// The groups of /proc/self/cgroup that limit memory: the v2 line "0::/path"
// and the v1 line "N:memory:/path" (or one that lists memory among others).
std::vector<Hierarchy> memory_hierarchies() {
    std::vector<Hierarchy> result;
    const auto text = read_text_file("/proc/self/cgroup");
    if (!text) return result;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        const auto first = line.find(':');
        const auto second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        if (controllers.empty())
            result.push_back({"/sys/fs/cgroup", path, "memory.max", "memory.current"});
        else if (("," + controllers + ",").find(",memory,") != std::string::npos)
            result.push_back(
                {"/sys/fs/cgroup/memory", path, "memory.limit_in_bytes", "memory.usage_in_bytes"});
    }
    return result;
}

// The least headroom over the group and its ancestors. In a container the
// group's own path may not exist under the mount, whose root is then the
// container's group.
void tighten_by_group(const Hierarchy& hierarchy, std::optional<MemoryAvailable>& best) {
    for (fs::path group = hierarchy.path;; group = group.parent_path()) {
        const fs::path directory = hierarchy.mount / group.relative_path();
        const auto limit = read_text_file(directory / hierarchy.limit_file);
        const auto usage = read_text_file(directory / hierarchy.usage_file);
        if (limit && usage)
            if (const auto room = headroom(*limit, *usage); room && (!best || *room < best->bytes))
                best = MemoryAvailable{*room, "control group " + group.string()};
        if (group == group.parent_path() || group.empty()) break;
    }
}

}  // namespace

std::optional<std::uint64_t> parse_mem_available(const std::string& meminfo) {
    std::istringstream lines(meminfo);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("MemAvailable:", 0) != 0) continue;
        if (const auto kib = parse_count(line.substr(13))) return *kib * 1024;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> headroom(const std::string& limit, const std::string& usage) {
    const auto limit_bytes = parse_count(limit);
    const auto usage_bytes = parse_count(usage);
    if (!limit_bytes || !usage_bytes || *limit_bytes >= no_limit_from) return std::nullopt;
    return *limit_bytes > *usage_bytes ? *limit_bytes - *usage_bytes : 0;
}

std::optional<MemoryAvailable> memory_available() {
    if (const char* lowered = std::getenv(memory_available_variable))
        if (const auto bytes = parse_count(lowered))
            return MemoryAvailable{*bytes, memory_available_variable};
    std::optional<MemoryAvailable> best;
    if (const auto meminfo = read_text_file("/proc/meminfo"))
        if (const auto bytes = parse_mem_available(*meminfo))
            best = MemoryAvailable{*bytes, "MemAvailable"};
    for (const Hierarchy& hierarchy : memory_hierarchies()) tighten_by_group(hierarchy, best);
    return best;
}

}  // namespace matrix_bench
