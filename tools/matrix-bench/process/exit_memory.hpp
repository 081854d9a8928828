// The huge pages a program's memory held: one run outside the timed ones,
// traced (ptrace) so that it stops before each munmap and at its exit, and
// its /proc/<pid>/smaps read there. A program releases its matrices before
// it exits; before the first is released, all of them are mapped. Linux
// only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace matrix_bench {

struct ExitMemoryOptions {
    std::filesystem::path working_directory = ".";
    std::optional<int> cpu;       // pinned there before exec
    double timeout_seconds = 60;  // then the program is killed, and nothing read
};

// What an smaps says of huge pages: the kiB of its mappings' AnonHugePages
// together, and whether any mapping was advised to take them (the flag "hg"
// that madvise(MADV_HUGEPAGE) sets). Nothing for a text without a mapping.
struct HugePageUse {
    long huge_page_kib = 0;
    bool advised = false;
};
std::optional<HugePageUse> huge_page_use(const std::string& smaps);

// The most huge pages the program held at any of those stops, and whether
// it advised any mapping to take them; nothing where it could not be
// started, traced or read, or did not end in time. Its standard streams go
// to /dev/null.
std::optional<HugePageUse> huge_pages_held(const std::filesystem::path& program,
                                           const ExitMemoryOptions& options);

}  // namespace matrix_bench
