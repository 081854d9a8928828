/*
 * Creates the directory with mkdtemp, which picks an unused name and makes it for the owner alone,
 * and removes the tree on destruction.
 */
#include "scratch_directory.hpp"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() {
    std::string pattern = (fs::temp_directory_path() / "matrix-bench-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so the string must be mutable.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "cannot create " + pattern);
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}
