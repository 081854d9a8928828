/*
 * Reads the kernel's two huge-page settings from sysfs text and keeps the bracketed choice of
 * each.
 */
#include "huge_page_settings.hpp"

#include "text_file.hpp"

namespace matrix_bench {

std::optional<std::string> selected_choice(const std::string& text) {
    const auto open = text.find('[');
    const auto close = text.find(']', open);
    if (open == std::string::npos || close == std::string::npos || close == open + 1)
        return std::nullopt;
    // In "always [madvise] never" the brackets are at 7 and 15, so 7 characters from position 8
    // are taken.
    return text.substr(open + 1, close - open - 1);
}

HugePageSettings read_huge_page_settings(const std::filesystem::path& root) {
    // The path has no leading slash, since appending an absolute path would discard root.
    const std::filesystem::path directory = root / "sys/kernel/mm/transparent_hugepage";
    HugePageSettings settings;
    if (const auto text = read_text_file(directory / "enabled"))
        settings.enabled = selected_choice(*text).value_or("unknown");
    if (const auto text = read_text_file(directory / "defrag"))
        settings.defrag = selected_choice(*text).value_or("unknown");
    return settings;
}

}  // namespace matrix_bench
