// The system's transparent-huge-page settings, which decide whether the
// programs' matrices get huge pages: "always", "madvise" (only mappings
// that ask, as the programs' do), "never"; and when the kernel makes them
// at a fault (defrag). Many clusters set "never".
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace matrix_bench {

struct HugePageSettings {
    std::string enabled = "unknown";
    std::string defrag = "unknown";
};

// From /sys/kernel/mm/transparent_hugepage below `root`; "unknown" for a
// setting the system does not have.
HugePageSettings read_huge_page_settings(const std::filesystem::path& root = "/");

// The choice in brackets of a sysfs setting: "madvise" from
// "always [madvise] never"; nothing when none is bracketed.
std::optional<std::string> selected_choice(const std::string& text);

}  // namespace matrix_bench
