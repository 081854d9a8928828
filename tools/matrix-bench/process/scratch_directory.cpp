/*
 * Makes scratch directories with mkdtemp and lists their paths in one vector that a mutex guards.
 * The listing decides who deletes: the destructor and remove_live_scratch_directories() remove
 * only what is still listed and take it off the list under the same lock, so neither repeats the
 * other's work.
 */
#include "scratch_directory.hpp"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <vector>

namespace matrix_bench {

namespace fs = std::filesystem;

namespace {

std::mutex registry_mutex;
std::vector<fs::path>& live_directories() {
    static std::vector<fs::path> directories;
    return directories;
}

void remove_directory(const fs::path& path) {
    // Errors are dropped because this also runs in a destructor, where an escaping exception would
    // end the program.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

}  // namespace

fs::path default_scratch_parent() {
    const char* tmpdir = ::getenv("TMPDIR");
    return (tmpdir != nullptr && *tmpdir != '\0') ? fs::path(tmpdir) : fs::path("/tmp");
}

ScratchDirectory::ScratchDirectory(const fs::path& parent) {
    std::string pattern = (parent / "matrix-bench-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so pattern must be writable and holds the real
    // path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(),
                                "cannot create a scratch directory in " + parent.string());
    path_ = pattern;
    const std::lock_guard lock(registry_mutex);
    live_directories().push_back(path_);
}

ScratchDirectory::~ScratchDirectory() {
    const std::lock_guard lock(registry_mutex);
    auto& live = live_directories();
    const auto entry = std::find(live.begin(), live.end(), path_);
    if (entry == live.end()) return;  // already removed
    live.erase(entry);
    remove_directory(path_);
}

void remove_live_scratch_directories() {
    const std::lock_guard lock(registry_mutex);
    for (const fs::path& path : live_directories()) remove_directory(path);
    live_directories().clear();
}

}  // namespace matrix_bench
