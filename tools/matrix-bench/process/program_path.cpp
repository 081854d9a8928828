/*
 * Joins the name to the entries of PATH from left to right and returns the first result this
 * process may execute; an unset PATH, like an empty one, gives nothing.
 */
#include "program_path.hpp"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace matrix_bench {

std::optional<std::filesystem::path> find_in_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream entries(path ? path : "");
    std::string entry;
    while (std::getline(entries, entry, ':')) {
        const std::filesystem::path candidate =
            std::filesystem::path(entry.empty() ? "." : entry) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

}  // namespace matrix_bench
