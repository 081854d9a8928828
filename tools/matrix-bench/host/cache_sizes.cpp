/*
 * Reads a CPU's cache directory, in which each "index" entry describes one cache by small text
 * files, and reduces it to one size per level. An entry that lacks a file or holds an unusable
 * value is passed over, so the result may skip levels but holds no zero size.
 */
#include "cache_sizes.hpp"

#include <cctype>
#include <map>
#include <string>

#include "text_file.hpp"

namespace matrix_bench {

namespace fs = std::filesystem;

namespace {

std::string trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

}  // namespace

std::uint64_t cache_size_bytes(const std::string& text) {
    std::size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
    // The cap on digits keeps stoull from throwing on a number too large for its type.
    if (digits == 0 || digits > 12) return 0;
    const std::uint64_t count = std::stoull(text.substr(0, digits));
    const std::string unit = text.substr(digits);
    if (unit.empty()) return count;
    // "48K" gives 48 << 10 = 49152. Units are matched whole and in upper case, so "48k" and "48KB"
    // give 0.
    if (unit == "K") return count << 10;
    if (unit == "M") return count << 20;
    if (unit == "G") return count << 30;
    return 0;
}

std::vector<CacheLevel> data_cache_levels(int cpu, const fs::path& root) {
    const fs::path caches =
        root / "sys/devices/system/cpu" / ("cpu" + std::to_string(cpu)) / "cache";
    // Keyed by level, which puts the result in ascending order whatever order the directory lists
    // its entries in.
    std::map<int, std::uint64_t> by_level;
    std::error_code error;
    // With the error code, a missing directory gives an empty loop instead of an exception.
    for (const auto& index : fs::directory_iterator(caches, error)) {
        if (index.path().filename().string().rfind("index", 0) != 0) continue;
        const auto type = read_text_file(index.path() / "type");
        const auto level = read_text_file(index.path() / "level");
        const auto size = read_text_file(index.path() / "size");
        // An instruction cache can share its level with a data cache and would overwrite that size
        // in the map.
        if (!type || !level || !size || trimmed(*type) == "Instruction") continue;
        const std::string level_text = trimmed(*level);
        if (!all_digits(level_text) || level_text.size() > 2) continue;
        if (const std::uint64_t bytes = cache_size_bytes(trimmed(*size)))
            by_level[std::stoi(level_text)] = bytes;
    }
    std::vector<CacheLevel> levels;
    for (const auto& [level, bytes] : by_level) levels.push_back({level, bytes});
    return levels;
}

}  // namespace matrix_bench
