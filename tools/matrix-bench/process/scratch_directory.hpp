// A fresh private directory, removed with everything in it when the object
// goes. Every live one is also listed in a registry, so that a run that
// stops without unwinding (an interrupt handled in main, an early exit) can
// still remove them with remove_live_scratch_directories().
#pragma once

#include <filesystem>
#include <string>

namespace matrix_bench {

// $TMPDIR when it is set and not empty, otherwise /tmp.
std::filesystem::path default_scratch_parent();

class ScratchDirectory {
public:
    // Creates matrix-bench-XXXXXX under `parent`; throws std::system_error
    // naming the directory when that fails.
    explicit ScratchDirectory(const std::filesystem::path& parent = default_scratch_parent());
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Removes every scratch directory still alive; their objects then remove
// nothing. Not async-signal-safe: call it from the main flow, never from a
// signal handler.
void remove_live_scratch_directories();

}  // namespace matrix_bench
